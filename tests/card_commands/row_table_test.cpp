// The card row table through the registry: every row sound and named once, every topic file
// of src/card_commands that declares rows seen, and the validator's faults on card rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "card_commands/card_info.h"
#include "card_commands/extended_settings.h"
#include "card_commands/layout_table.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::ExchangeVariant;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Cuts after the last '/', so "src/card_commands/sorting.h" gives "sorting.h"; a path without a
// slash comes back whole. Registered files and files found on disk are compared by this short
// name.
std::string base_name(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Topic files of the card command layer that declare rows, by their text.
std::set<std::string> topic_files_with_rows() {
    std::set<std::string> files;
    // The directory is read from the source tree when the test runs, so the sources must still be
    // where the build saw them; directory_iterator throws if the directory is missing. It does not
    // descend into subdirectories.
    const std::filesystem::path dir = std::filesystem::path(MOTIONHOST_SOURCE_DIR) / "src" / "card_commands";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "layout.h" || entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // A plain text search, open parenthesis included: a macro call quoted in a comment also
        // counts, and rows declared through a macro of another name are not noticed here.
        if (s.find("MH_CARD_SETTER(") != std::string::npos || s.find("MH_CARD_QUERY(") != std::string::npos ||
            s.find("MH_CARD_LAYOUT(") != std::string::npos)
            files.insert(name);
    }
    return files;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(CardRowRegistry, EveryRowIsSoundAndNamedOnce) {
    std::set<std::string_view> names;
    ASSERT_FALSE(card_rows().empty());
    for (const auto& e : card_rows()) {
        // Asserted rather than expected, because the lines below dereference the row.
        ASSERT_NE(e.row, nullptr);
        SCOPED_TRACE(std::string(e.row->name) + " from " + e.file);
        // insert() reports false in second when the name is already in the set, so the later of
        // two rows with one name is the one that fails.
        EXPECT_TRUE(names.insert(e.row->name).second) << "row registered twice";
        EXPECT_EQ(layout_fault(*e.row), "");
        EXPECT_GE(e.row->length, mh::card::kRequestHeaderBytes);
    }
    // The two views of the registry must list the same number of rows; the tests here use both.
    EXPECT_EQ(card_layouts().size(), card_rows().size());
}

TEST(CardRowRegistry, SeesTheRowsOfEveryTopicFile) {
    std::map<std::string, size_t> rows_by_file;
    for (const auto& e : card_rows()) {
        const std::string_view file = e.file;
        // Test sources under tests/card_commands/ also contain "card_commands/", so the second
        // condition is what keeps their rows out of the tally.
        if (file.find("card_commands/") != std::string_view::npos && file.find("tests/") == std::string_view::npos)
            ++rows_by_file[base_name(file)];
    }
    const std::set<std::string> topics = topic_files_with_rows();
    // Without a lower bound, a scan that found nothing would leave the next loop empty and let it
    // pass.
    ASSERT_GE(topics.size(), 5u);
    // operator[] adds a zero entry for a topic with no row. That entry fails here but not in the
    // loop below, since its name is a known topic.
    for (const std::string& topic : topics) EXPECT_GT(rows_by_file[topic], 0u) << topic << " has no registered row";
    // The opposite direction: a header that registered rows must also have been found by the text
    // search.
    for (const auto& [file, count] : rows_by_file) EXPECT_TRUE(topics.count(file)) << file << ": " << count;
}

TEST(CardRowRegistry, RowsOfOneTopicCarryTheirIds) {
    std::map<std::string_view, const Layout*> by_name;
    for (const Layout* l : card_layouts()) by_name[l->name] = l;
    struct Case {
        std::string_view name;
        uint16_t command;
        uint16_t length;
    };
    // Command 22 appears twice, with lengths 16 and 20, so rows are looked up by name and not by
    // command id.
    const Case cases[] = {
        {"Motion_Vmove", 32, 8},
        {"Motion_PmoveRelativeOlder", 22, 16},
        {"Motion_PmoveRelativeNewer", 22, 20},
        {"Motion_TPmoveExternSoft", 265, 88},
        {"Axis_GetPositionEx", mh::cardcmd::kCmdGetPositionEx, 8},
        {"Comp_GetLeadscrew2dEnable", mh::cardcmd::kCmdLeadscrew2dEnable, 8},
    };
    for (const Case& c : cases) {
        // Must stop the test on a missing name: operator[] below would insert a null pointer and
        // then dereference it.
        ASSERT_TRUE(by_name.count(c.name)) << c.name;
        EXPECT_EQ(by_name[c.name]->command, c.command) << c.name;
        EXPECT_EQ(by_name[c.name]->length, c.length) << c.name;
    }
}

TEST(CardRowValidator, FaultsOnCardRows) {
    struct Case {
        const char* what;
        std::vector<Field> fields;
        uint16_t length;
        ExchangeVariant variant;
        std::string_view fault;
    };
    // Offsets count from the start of the packet. An i32 at 8 takes bytes 8 to 11 and so passes
    // length 10; a u32 at 6 takes 6 to 9 and meets the u8 at 9; slots 0 and 2 leave 1 unused. The
    // reply offset 1250 and the request length 1300 each appear twice, refused under one variant
    // and accepted under a larger one.
    const Case cases[] = {
        {"field past the length",
         {in(6, Wire::kU8, 0), in(8, Wire::kI32, 1)},
         10,
         ExchangeVariant::kStandard,
         "request field outside the length"},
        {"overlap", {in(6, Wire::kU32, 0), in(9, Wire::kU8, 1)}, 12, ExchangeVariant::kStandard, "fields overlap"},
        {"slot unused", {in(6, Wire::kU8, 0), in(7, Wire::kU8, 2)}, 8, ExchangeVariant::kStandard, "slot unused"},
        {"conversion onto a float field",
         {in(8, Wire::kF64, 0, Conv::kTimes1000)},
         16,
         ExchangeVariant::kStandard,
         "integer conversion onto a float field"},
        {"reply field before the data",
         {out(10, Wire::kU16, 0)},
         6,
         ExchangeVariant::kStandard,
         "reply field outside the reply"},
        {"reply field past the standard reply",
         {out(1250, Wire::kU32, 0)},
         6,
         ExchangeVariant::kStandard,
         "reply field outside the reply"},
        {"request longer than the variant takes",
         {in(6, Wire::kU8, 0)},
         1300,
         ExchangeVariant::k2k,
         "length outside the limit"},
        {"the same request on the 4k exchange", {in(6, Wire::kU8, 0)}, 1300, ExchangeVariant::k4k, ""},
        {"a reply field the 2k exchange carries", {out(1250, Wire::kU32, 0)}, 6, ExchangeVariant::k2k, ""},
    };
    for (const Case& c : cases) {
        const Layout row{"x", 1, c.length, c.variant, c.fields};
        // The fault is compared as exact text, with empty text meaning a sound row, so rewording a
        // message in the validator means changing it here too.
        EXPECT_EQ(layout_fault(row), c.fault) << c.what;
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
