// Every card call made with card number 16, and every controller call made with a connection
// number beyond the table (255), every call logged (card log mode 1, controller log mode 1): the
// lines each writes against its header's rule (log_on_refusal.h lists the calls the rule names).
//
//   - A card call writes no line, unless it presets its status to 9 and logs that refusal (its
//     own line, naming card 16), or its line comes another way (kCardRefusalOtherLine).
//   - A controller call that logs at all (it writes its line when called on a connection number
//     that is in the table but not open) writes its line for 255 too, showing ConnectNo:255 and
//     the status it returned; a call that returns such a number at once (kConnRefusalSilent)
//     writes none. A call that writes no line for a number in the table is not judged here.
//
// A refused number touches no table and opens nothing, so the calls run in the test's own
// process, one after another, in a fraction of a second.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "card_access/debug_log.h"
#include "link/settings.h"
#include "motionhost/tob.h"
#include "robust/call_builder.h"
#include "robust/call_states.h"
#include "robust/export_table.h"
#include "robust/log_on_refusal.h"
#include "support/debug_capture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::robust;

constexpr int64_t kRefusedCard = 16;
constexpr int64_t kRefusedConn = 255;

// A line's text after its "<source>,L:<n>," head (a free-form diagnostic line has none), without
// its line end.
std::string_view body_of(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const size_t l = line.find(",L:");
    if (l == std::string_view::npos) return line;
    size_t k = l + 3;
    while (k < line.size() && line[k] >= '0' && line[k] <= '9') ++k;
    return k < line.size() && line[k] == ',' ? line.substr(k + 1) : line;
}

// Whether the line is one of `name`'s: its body begins with the name and a separator.
bool names(std::string_view line, std::string_view name) {
    const std::string_view b = body_of(line);
    return b.size() > name.size() && b.substr(0, name.size()) == name &&
           std::string_view(":, (=").find(b[name.size()]) != std::string_view::npos;
}

// Whether the line shows `key` with `value` ("key:value" or "key=value", ended by a separator).
bool shows(std::string_view line, std::string_view key, const std::string& value) {
    const std::string_view b = body_of(line);
    for (const char sep : {':', '='}) {
        const std::string field = std::string(key) + sep + value;
        for (size_t at = b.find(field); at != std::string_view::npos; at = b.find(field, at + 1)) {
            const bool starts = at == 0 || std::string_view(":, (").find(b[at - 1]) != std::string_view::npos;
            const size_t end = at + field.size();
            if (starts && (end == b.size() || std::string_view(",; )").find(b[end]) != std::string_view::npos))
                return true;
        }
    }
    return false;
}

template <class Row, size_t N>
const Row* row_of(const Row (&rows)[N], const char* name) {
    for (const Row& r : rows)
        if (std::strcmp(r.export_name, name) == 0) return &r;
    return nullptr;
}
bool card_preset(const char* name) {
    for (const char* n : kCardRefusalLogged)
        if (std::strcmp(n, name) == 0) return true;
    return false;
}

// The card family's calls that take a card number, the controller family's that take a
// connection number.
bool card_call(const ExportInfo& e) {
    return (header_is(e, "kar.h") || header_is(e, "fex.h") || header_is(e, "card_models.h")) &&
           has_class(e, ArgClass::kCard);
}
bool controller_call(const ExportInfo& e) {
    return (header_is(e, "tob.h") || header_is(e, "fexs.h")) && has_class(e, ArgClass::kConn);
}

struct Made {
    int64_t result = 0;
    std::vector<std::string> lines;
};

// The call with benign arguments, `number` in each argument of class `cls`, every call logged.
Made call_with(const ExportInfo& e, ArgClass cls, int64_t number, mh::test::DebugCapture& capture) {
    Call c;
    build_call(e, State::kNothingOpen, kBenignAxis, c);
    for (uint32_t i = 0; i < e.param_count; ++i)
        if (e.params[i].cls == cls) c.args[i].i = number;
    mh::card::g_nDebugOutputEnable = 1;
    mh::card::g_bDebugLogNothing = false;
    mh::link::g_nCtrlLogMode = 1;
    capture.clear();
    Made m;
    m.result = e.invoke(c.args.data());
    m.lines = capture.lines();
    return m;
}

std::string shown(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n    " + std::string(body_of(l));
    return out.empty() ? " none" : out;
}

class RefusalLog : public ::testing::Test {
protected:
    void SetUp() override {
        tob_set_connect_timeout(kLinkTimeoutMs);
        tob_set_send_recv_timeout(kLinkTimeoutMs, kLinkTimeoutMs);
    }
    void TearDown() override {
        mh::card::g_nDebugOutputEnable = 0;
        mh::link::g_nCtrlLogMode = 0;
    }
    mh::test::DebugCapture capture_;
};

TEST_F(RefusalLog, CardNumberAbove15LogsOnlyWhereTheCallPresetsItsStatus) {
    size_t called = 0, logged = 0;
    for (const ExportInfo& e : exports()) {
        if (e.problems[0] != '\0' || !card_call(e)) continue;
        ++called;
        const Made m = call_with(e, ArgClass::kCard, kRefusedCard, capture_);
        const RefusalLine* other = row_of(kCardRefusalOtherLine, e.name);
        if (other != nullptr) {
            const bool found = !m.lines.empty() && names(m.lines.front(), other->line_name);
            EXPECT_TRUE(found) << e.name << "(card 16): its line is " << other->line_name << "'s (" << other->why
                               << "); it wrote" << shown(m.lines);
            logged += found;
        } else if (card_preset(e.name)) {
            // The first line is the call's own, naming the refused card; element lines may follow.
            const bool found = !m.lines.empty() && names(m.lines.front(), e.name) &&
                               (shows(m.lines.front(), "CardNo", "16") || shows(m.lines.front(), "ConnectNo", "16"));
            EXPECT_TRUE(found) << e.name << "(card 16) presets 9 and logs that refusal; it wrote" << shown(m.lines);
            EXPECT_EQ(m.result, 9) << e.name << "(card 16)";
            logged += found;
        } else {
            EXPECT_TRUE(m.lines.empty()) << e.name << "(card 16) returns at once without a line; it wrote"
                                         << shown(m.lines);
        }
    }
    EXPECT_GT(called, 0u);
    std::printf("%zu card calls with card 16, %zu of them logged the refusal\n", called, logged);
}

TEST_F(RefusalLog, ConnectionBeyondTheTableIsLoggedUnlessTheCallReturnsAtOnce) {
    size_t called = 0, judged = 0;
    for (const ExportInfo& e : exports()) {
        if (e.problems[0] != '\0' || !controller_call(e)) continue;
        ++called;
        const Made refused = call_with(e, ArgClass::kConn, kRefusedConn, capture_);
        if (const SilentRefusal* s = row_of(kConnRefusalSilent, e.name)) {
            EXPECT_TRUE(refused.lines.empty())
                << e.name << "(255) returns at once (" << s->why << "); it wrote" << shown(refused.lines);
            continue;
        }
        if (const RefusalLine* other = row_of(kCardRefusalOtherLine, e.name)) {
            EXPECT_TRUE(!refused.lines.empty() && names(refused.lines.front(), other->line_name))
                << e.name << "(255): its line is " << other->line_name << "'s (" << other->why << "); it wrote"
                << shown(refused.lines);
            continue;
        }
        // Whether the call logs at all: its line for a connection in the table that is not open.
        const Made closed = call_with(e, ArgClass::kConn, kConn, capture_);
        bool logs = false;
        for (const std::string& l : closed.lines) logs = logs || names(l, e.name);
        if (!logs) continue;
        ++judged;
        const std::string* own = nullptr;
        for (const std::string& l : refused.lines)
            if (own == nullptr && names(l, e.name)) own = &l;
        EXPECT_TRUE(own != nullptr) << e.name << "(255) is logged like any refusal; it wrote" << shown(refused.lines);
        if (own == nullptr) continue;
        // (a few lines name the number CardNo, as their contract writes it)
        EXPECT_TRUE(shows(*own, "ConnectNo", "255") || shows(*own, "CardNo", "255"))
            << e.name << "(255): " << body_of(*own);
        if (body_of(*own).find("return:") != std::string_view::npos && e.returns_integer) {
            const int64_t status = static_cast<uint16_t>(refused.result);
            // A reader that returns a value (1 or 0 for a refused number) logs the status 9.
            EXPECT_TRUE(shows(*own, "return", std::to_string(status)) ||
                        shows(*own, "return", std::to_string(static_cast<int16_t>(status))) ||
                        shows(*own, "return", "9"))
                << e.name << "(255) returned " << status << "; its line: " << body_of(*own);
        }
    }
    EXPECT_GT(judged, 0u);
    std::printf("%zu controller calls with connection 255, %zu of them logged calls judged\n", called, judged);
}

}  // namespace MH_TEST_UNIT
}  // namespace
