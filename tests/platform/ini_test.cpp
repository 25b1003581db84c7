// The INI module against the behaviours of the Windows private-profile functions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/ini.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Raised before use, so the first file is case1.ini. It has no lock: call fresh_path() and
// make_file() from the test's main thread only.
int g_file_counter = 0;

// A fresh system path on drive c: for each case.
std::string fresh_path() { return "c:\\ini\\case" + std::to_string(++g_file_counter) + ".ini"; }

// Without content no file is made and only the unused path comes back, which is how a case asks
// for a missing file. An empty string is different: it makes a file of zero bytes.
std::string make_file(const std::optional<std::string>& content) {
    const std::string p = fresh_path();
    if (content) {
        EXPECT_TRUE(write_file(p, content->data(), content->size()));
    }
    return p;
}

// Gives the exact bytes, line ends and byte order mark included, or nullopt when the file cannot
// be read. That lets a write case compare "no file" and "this content" in one step. Files above 1
// MiB also count as unreadable.
std::optional<std::string> contents(const std::string& p) {
    std::vector<uint8_t> bytes;
    if (!read_file(p, bytes, 1 << 20)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

// Reads through the buffer interface and also checks its count: the returned number must be the
// length without the closing zero, so "value" gives 5. Expected strings must stay below 256
// characters, or they would be cut.
std::string get(const std::string& p, const char* section, const char* key, const char* dflt = "<default>") {
    char buf[256];
    const uint32_t n = ini::get_string(p, section, key, dflt, buf, sizeof buf);
    EXPECT_EQ(n, std::string(buf).size());
    return buf;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// One read from one file. A file of nullopt means that none exists, and "<default>" as the
// expected text means that the lookup found nothing, which keeps a missing key apart from an empty
// value.
struct ReadCase {
    const char* behaviour;
    std::optional<std::string> file;
    const char* section;
    const char* key;
    const char* expected;  // GetPrivateProfileString with default "<default>"
};

TEST(IniRead, StringTable) {
    // The two duplicate rules differ in what they stop at. For keys, k=1 wins over a later k=2.
    // For sections, [s] and [S] are the same name, so the search ends in the first one, and a k
    // that stands only in the second is not found.
    const ReadCase cases[] = {
        {"plain key", "[A]\r\nkey=value\r\n", "A", "key", "value"},
        {"section and key match without case", "[DebugConfig]\nOutputEnable=1\n", "debugconfig", "OUTPUTENABLE", "1"},
        {"names are trimmed before matching", "[s]\n  k  = v\n", " s ", " k ", "v"},
        {"value trimmed on both sides", "[s]\nk =  \t spaced value \t \n", "s", "k", "spaced value"},
        {"double quotes stripped", "[s]\nk=\"quoted text\"\n", "s", "k", "quoted text"},
        {"single quotes stripped", "[s]\nk='x'\n", "s", "k", "x"},
        {"quotes that differ stay", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        {"a lone quote stays", "[s]\nk=\"\n", "s", "k", "\""},
        {"empty quotes give empty", "[s]\nk=\"\"\n", "s", "k", ""},
        {"empty value is empty, not default", "[s]\nk=\n", "s", "k", ""},
        {"value keeps '=' after the first", "[s]\nk=a=b\n", "s", "k", "a=b"},
        {"no inline comments", "[s]\nk=5 ; note\n", "s", "k", "5 ; note"},
        {"missing key gives default", "[s]\nother=1\n", "s", "k", "<default>"},
        {"missing section gives default", "[t]\nk=1\n", "s", "k", "<default>"},
        {"missing file gives default", std::nullopt, "s", "k", "<default>"},
        {"key line without '=' gives default", "[s]\nk\n", "s", "k", "<default>"},
        {"comment line is not a key", "[s]\n;k=1\n", "s", "k", "<default>"},
        {"indented comment is not a key", "[s]\n   ; k=1\n", "s", "k", "<default>"},
        {"keys before any section belong to none", "k=1\n[s]\n", "s", "k", "<default>"},
        {"first of duplicate keys wins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        {"first of duplicate sections is searched", "[s]\na=1\n[S]\nk=2\n", "s", "k", "<default>"},
        {"key of a later section not seen", "[s]\n[t]\nk=1\n", "s", "k", "<default>"},
        {"last line without line end", "[s]\nk=last", "s", "k", "last"},
        {"byte order mark skipped", "\xEF\xBB\xBF[s]\r\nk=1\r\n", "s", "k", "1"},
        {"section header with trailing text", "[s] ; comment\nk=1\n", "s", "k", "1"},
        {"header without ']' is no section", "[s\nk=1\n", "s", "k", "<default>"},
        {"non-ASCII bytes kept", "[s]\nk=\xce\xb4\xd5\xd2\n", "s", "k", "\xce\xb4\xd5\xd2"},
        {"empty key name reads default", "[s]\n=1\n", "s", "", "<default>"},
    };
    for (const ReadCase& c : cases) {
        // A new file for each row, so no row can see what another left behind.
        const std::string p = make_file(c.file);
        EXPECT_EQ(get(p, c.section, c.key), c.expected) << c.behaviour;
    }
}

TEST(IniRead, DefaultLosesTrailingSpacesOnly) {
    const std::string p = make_file(std::nullopt);
    // A value from the file loses blanks on both sides, but the caller's default keeps its leading
    // ones: two spaces, "dflt", two spaces comes back as two spaces and "dflt".
    EXPECT_EQ(get(p, "s", "k", "  dflt  "), "  dflt");
    EXPECT_EQ(get(p, "s", "k", ""), "");
}

TEST(IniRead, StringIsCutToTheBuffer) {
    const std::string p = make_file(std::string("[s]\nk=abcdef\n"));
    // Filled with a visible letter so that a missing closing zero would show in the comparisons
    // below.
    char buf[8] = "zzzzzzz";
    // The size includes the closing zero: 4 leaves room for "abc", and the count is 3, the
    // characters stored rather than the full length of 6.
    EXPECT_EQ(ini::get_string(p, "s", "k", "", buf, 4), 3u);
    EXPECT_STREQ(buf, "abc");
    // Size 1 has room for the closing zero alone, so the result is an empty string.
    EXPECT_EQ(ini::get_string(p, "s", "k", "", buf, 1), 0u);
    EXPECT_STREQ(buf, "");
    // With size 0 not even the closing zero may be written; the marker must survive the next call.
    buf[0] = 'q';
    EXPECT_EQ(ini::get_string(p, "s", "k", "", buf, 0), 0u);
    EXPECT_EQ(buf[0], 'q');
    EXPECT_EQ(ini::get_string(p, "s", "k", "", nullptr, 10), 0u);
    // A default is cut by the same rule as a value: "defaulted" in 5 bytes becomes "defa" with
    // count 4.
    EXPECT_EQ(ini::get_string(p, "s", "missing", "defaulted", buf, 5), 4u);
    EXPECT_STREQ(buf, "defa");
}

// One value text and the number read from it, with -1 as the caller's default.
struct IntCase {
    const char* value;  // nullptr: no key at all
    int32_t expected;
};

TEST(IniRead, IntTable) {
    // The default is for a missing key only. A key that is there but holds no number, such as
    // "abc", "0x" or an empty value, gives 0. Large numbers wrap at 32 bits: 4294967295 is 2^32 -
    // 1 and reads as -1, and 4294967296 reads as 0.
    const IntCase cases[] = {
        {nullptr, -1},  // missing key: the default
        {"42", 42},
        {"-7", -7},
        {"+9", 9},
        {"  17  ", 17},
        {"12abc", 12},  // leading digits only
        {"3.9", 3},
        {"abc", 0},    // not a number
        {"", 0},       // empty value
        {"\"5\"", 5},  // quotes stripped first
        {"0x1F", 31},  // hex with 0x
        {"0X200000", 0x200000},
        {"-0x10", -16},
        {"0x", 0},
        {"2147483647", 2147483647},
        {"4294967295", -1},  // wraps at 32 bits
        {"4294967296", 0},
        {"0010", 10},                                        // leading zeros are decimal
        {"1234567890123456789012345678901234", 1234567890},  // only the first 29 characters: wrapped
    };
    for (const IntCase& c : cases) {
        // A null value must not reach the std::string constructor, so that row gets a file with
        // the section header alone.
        const std::string p = make_file(c.value ? "[s]\r\nk=" + std::string(c.value) + "\r\n" : std::string("[s]\r\n"));
        const int32_t got = ini::get_int(p, "s", "k", -1);
        // A row longer than 29 characters is compared with the figure computed here and not with
        // its table entry; the 34-digit row is the one that comes this way.
        if (std::string(c.value ? c.value : "").size() > 29) {
            // The reference figure: the 29-character prefix taken modulo 2^32.
            uint32_t r = 0;
            // Unsigned arithmetic wraps modulo 2^32 by definition; the same sum in a signed type
            // would overflow, which is undefined.
            for (char ch : std::string(c.value).substr(0, 29)) r = r * 10u + static_cast<uint32_t>(ch - '0');
            EXPECT_EQ(got, static_cast<int32_t>(r)) << c.value;
        } else {
            EXPECT_EQ(got, c.expected) << (c.value ? c.value : "(missing)");
        }
    }
    EXPECT_EQ(ini::get_int(make_file(std::nullopt), "DebugConfig", "OutputEnable", -1), -1);
    EXPECT_EQ(ini::get_int(make_file(std::nullopt), "DebugConfig", "FileSize", 0x200000), 0x200000);
}

TEST(IniRead, Enumeration) {
    const std::string p =
        make_file(std::string("; top\r\nloose=0\r\n[A]\r\nk1=1\r\n;x=2\r\nflag\r\n\r\n"
                              "=nameless\r\n[B]\r\n[a]\r\nz=9\r\n"));
    // Sections come in file order with their own spelling, and a repeated one is listed again: "A"
    // and "a" both appear although lookups treat them as one name. B is listed although it has no
    // keys.
    EXPECT_EQ(ini::sections(p), (std::vector<std::string>{"A", "B", "a"}));
    // The line "flag" counts as a key even without '=', while the comment and the line with no
    // name before '=' are left out. z belongs to the second [a] and is not seen.
    EXPECT_EQ(ini::keys(p, "a"), (std::vector<std::string>{"k1", "flag"}));  // first [A]
    // A section without keys and a section that does not exist give the same empty list.
    EXPECT_TRUE(ini::keys(p, "B").empty());
    EXPECT_TRUE(ini::keys(p, "C").empty());
    EXPECT_TRUE(ini::sections(make_file(std::nullopt)).empty());
    EXPECT_TRUE(ini::keys(make_file(std::nullopt), "A").empty());
}

// Selects which of the three changing functions a row calls.
enum class Op { Write, DeleteKey, DeleteSection };

// One change to one file, given as the whole content before and after. Deleting a key leaves value
// null, and deleting a section leaves key null too; those fields are not passed on.
struct WriteCase {
    const char* behaviour;
    std::optional<std::string> before;
    Op op;
    const char* section;
    const char* key;
    const char* value;
    bool result;
    std::optional<std::string> after;  // nullopt: no file
};

TEST(IniWrite, Table) {
    // A change touches as little as it can. Writing KEY=new over "  Key = old  " gives "Key=new":
    // the file's spelling of the name stays, and the blanks around it go. A new key goes after the
    // section's last line that is not blank, so c=3 lands below "; c" and above the empty line.
    // Added lines take the file's own line end, and a last line without one gets it first.
    const WriteCase cases[] = {
        {"new file gets CRLF", std::nullopt, Op::Write, "s", "k", "v", true, "[s]\r\nk=v\r\n"},
        {"empty file", "", Op::Write, "s", "k", "v", true, "[s]\r\nk=v\r\n"},
        {"key replaced in place, other lines kept", "; top\n[s]\n; note\n  Key = old  \n\n[t]\nkey=x\n", Op::Write, "S",
         "KEY", "new", true, "; top\n[s]\n; note\nKey=new\n\n[t]\nkey=x\n"},
        {"only the first duplicate replaced", "[s]\r\nk=1\r\nk=2\r\n", Op::Write, "s", "k", "3", true,
         "[s]\r\nk=3\r\nk=2\r\n"},
        {"key added after the section's last line", "[s]\r\na=1\r\n; c\r\n\r\n[t]\r\nb=2\r\n", Op::Write, "s", "c", "3",
         true, "[s]\r\na=1\r\n; c\r\nc=3\r\n\r\n[t]\r\nb=2\r\n"},
        {"key added to an empty section", "[s]\n[t]\n", Op::Write, "s", "k", "1", true, "[s]\nk=1\n[t]\n"},
        {"key added where the file has no final line end", "[s]\nk=1", Op::Write, "s", "a", "2", true,
         "[s]\nk=1\na=2\n"},
        {"section appended in the file's LF style", "[s]\nk=1", Op::Write, "t", "a", "2", true, "[s]\nk=1\n[t]\na=2\n"},
        {"section appended after comments", "[s]\r\nk=1\r\n; end\r\n", Op::Write, "DebugConfig", "OutputEnable", "1",
         true, "[s]\r\nk=1\r\n; end\r\n[DebugConfig]\r\nOutputEnable=1\r\n"},
        {"key line without '=' gets its value", "[s]\r\nflag\r\n", Op::Write, "s", "flag", "1", true,
         "[s]\r\nflag=1\r\n"},
        {"empty value written", "[s]\r\nk=1\r\n", Op::Write, "s", "k", "", true, "[s]\r\nk=\r\n"},
        {"names trimmed, value kept", std::nullopt, Op::Write, " s ", " k ", " v ", true, "[s]\r\nk= v \r\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[s]\r\nk=1\r\n", Op::Write, "s", "k", "2", true,
         "\xEF\xBB\xBF[s]\r\nk=2\r\n"},
        {"comment that looks like the key untouched", "[s]\n;k=1\n", Op::Write, "s", "k", "2", true,
         "[s]\n;k=1\nk=2\n"},
        {"line break in value refused", "[s]\r\n", Op::Write, "s", "k", "a\r\n[x]", false, "[s]\r\n"},
        {"line break in key refused", std::nullopt, Op::Write, "s", "k\nx", "1", false, std::nullopt},
        {"line break in section refused", std::nullopt, Op::Write, "s\r[t]", "k", "1", false, std::nullopt},
        {"'=' in key refused", std::nullopt, Op::Write, "s", "a=b", "1", false, std::nullopt},
        {"key starting with '[' refused", std::nullopt, Op::Write, "s", "[x]", "1", false, std::nullopt},
        {"key starting with ';' refused", std::nullopt, Op::Write, "s", ";x", "1", false, std::nullopt},
        {"empty section refused", std::nullopt, Op::Write, "", "k", "1", false, std::nullopt},
        {"empty key refused", std::nullopt, Op::Write, "s", " ", "1", false, std::nullopt},
        {"delete key", "[s]\r\na=1\r\nB=2\r\nc=3\r\n", Op::DeleteKey, "S", "b", nullptr, true, "[s]\r\na=1\r\nc=3\r\n"},
        {"delete the last key without line end", "[s]\na=1\nb=2", Op::DeleteKey, "s", "b", nullptr, true, "[s]\na=1\n"},
        {"delete missing key changes nothing", "[s]\na=1\n", Op::DeleteKey, "s", "z", nullptr, true, "[s]\na=1\n"},
        {"delete key of missing file creates none", std::nullopt, Op::DeleteKey, "s", "k", nullptr, true, std::nullopt},
        {"delete section with its comments", "[a]\r\nx=1\r\n; c\r\n\r\n[b]\r\ny=2\r\n", Op::DeleteSection, "A", nullptr,
         nullptr, true, "[b]\r\ny=2\r\n"},
        {"delete last section", "; top\n[a]\nx=1\n[b]\ny=2", Op::DeleteSection, "b", nullptr, nullptr, true,
         "; top\n[a]\nx=1\n"},
        {"delete only the first duplicate section", "[a]\nx=1\n[a]\ny=2\n", Op::DeleteSection, "a", nullptr, nullptr,
         true, "[a]\ny=2\n"},
        {"delete first section keeps the byte order mark", "\xEF\xBB\xBF[a]\nx=1\n[b]\n", Op::DeleteSection, "a",
         nullptr, nullptr, true, "\xEF\xBB\xBF[b]\n"},
        {"delete missing section", "[a]\n", Op::DeleteSection, "b", nullptr, nullptr, true, "[a]\n"},
    };
    for (const WriteCase& c : cases) {
        const std::string p = make_file(c.before);
        bool result = false;
        switch (c.op) {
            case Op::Write: result = ini::write_string(p, c.section, c.key, c.value); break;
            case Op::DeleteKey: result = ini::delete_key(p, c.section, c.key); break;
            case Op::DeleteSection: result = ini::delete_section(p, c.section); break;
        }
        EXPECT_EQ(result, c.result) << c.behaviour;
        // The content is compared after refused calls as well: false must also mean that nothing
        // was changed and no file was created.
        EXPECT_EQ(contents(p), c.after) << c.behaviour;
    }
}

TEST(IniWrite, WrittenValuesReadBack) {
    // A fixed path in a folder of its own. The file must not exist yet, since the first read
    // expects the default.
    const std::string p = "c:\\ini\\roundtrip\\CardConfig.ini";
    EXPECT_EQ(ini::get_int(p, "DebugConfig", "OutputEnable", -1), -1);
    ASSERT_TRUE(ini::write_string(p, "DebugConfig", "OutputEnable", "1"));
    ASSERT_TRUE(ini::write_string(p, "DebugConfig", "FileSize", "4194304"));
    ASSERT_TRUE(ini::write_string(p, "ParaAxis1", "Speed", "100.000"));
    EXPECT_EQ(ini::get_int(p, "DebugConfig", "OutputEnable", -1), 1);
    EXPECT_EQ(ini::get_int(p, "debugconfig", "filesize", 0), 4194304);
    EXPECT_EQ(get(p, "ParaAxis1", "Speed"), "100.000");
    // Keys stand in the order they were written, and a new section follows the last one with no
    // blank line between.
    EXPECT_EQ(contents(p),
              std::string("[DebugConfig]\r\nOutputEnable=1\r\nFileSize=4194304\r\n[ParaAxis1]\r\nSpeed=100.000\r\n"));
    // The write has to report failure when the drive is absent, not just do nothing.
    EXPECT_FALSE(ini::write_string("e:\\absent.ini", "s", "k", "v"));
}

// Four threads add 25 keys each, every thread to its own section of one file. A write based on an
// older copy of the file would drop keys that another thread had just added, so reading and
// writing back must be one step for the whole file.
TEST(IniWrite, ThreadsWritingOneFileLoseNoKey) {
    const std::string p = "c:\\ini\\threads.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                EXPECT_TRUE(ini::write_string(p, "T" + std::to_string(t), "k" + std::to_string(i), std::to_string(i)));
        });
    // The threads use p by reference, and the checks need the finished file, so the join comes
    // first.
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) {
        // The count shows lost or doubled keys; the loop below then checks each value, such as 7
        // for k7.
        EXPECT_EQ(ini::keys(p, "T" + std::to_string(t)).size(), 25u);
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(ini::get_int(p, "T" + std::to_string(t), "k" + std::to_string(i), -1), i);
    }
}

TEST(IniWrite, ManyKeysAtOnceAsKeyByKey) {
    // Picked so that entries affect each other: "Map1" and "map1" are one section, "a" is written
    // twice and must end as 3, "k=v" is refused in the middle with good entries after it, and "
    // Other " has to be trimmed to meet the section made before it.
    const std::vector<ini::KeyValue> entries = {
        {"Map1", "a", "1"},     {"map1", "B", "2"}, {"Other", "x", "y"},          {"Map1", "a", "3"},
        {"Map2", "k=v", "bad"}, {"New", "n", "4"},  {" Other ", "z", " spaced "},
    };
    // The starting points: no file, an empty one, one with CRLF whose names differ in case, and
    // one with LF and no final line end.
    const std::optional<std::string> files[] = {
        std::nullopt,
        std::string(""),
        std::string("; head\r\n[map1]\r\nA=old\r\n\r\n[Other]\r\nx=1\r\n"),
        std::string("[Map1]\nb=0\n[Keep]\nk=1"),
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.value_or("<missing>"));
        const std::string one_by_one = make_file(file);
        bool all = true;
        // The write stands left of && so that it runs even after a refusal; the other way round,
        // the entries after "k=v" would never be written.
        for (const auto& e : entries) all = ini::write_string(one_by_one, e.section, e.key, e.value) && all;
        const std::string at_once = make_file(file);
        EXPECT_EQ(ini::write_strings(at_once, entries), all);
        EXPECT_FALSE(all);  // the entry with '=' in its key is refused either way
        // Byte for byte, so the order of new sections and keys has to agree too, not only their
        // values.
        EXPECT_EQ(contents(at_once), contents(one_by_one));
    }
    EXPECT_FALSE(ini::write_strings("q:\\absent\\drive.ini", entries));
}
}  // namespace MH_TEST_UNIT
}  // namespace
