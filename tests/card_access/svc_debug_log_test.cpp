// The card family's debug configuration and call log: which calls are logged for each
// OutputEnable, the d: fallback, rotation past FileSize, and the debug-mode exports.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "card_access/debug_log.h"
#include "motionhost/kar.h"
#include "platform/debug_output.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

namespace fs = std::filesystem;
using namespace mh::card;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Checks the card log end to end through real files: a test writes CardConfig.ini, has
// load_debug_config() read it, sends lines through write_card_log() and reads DebugLog.txt back.
// The settings and the log path live in process-wide state, so the CardDebugLog fixture deletes
// the files and resets that state before and after a test. Within a test the INI must be written
// before it is loaded, and loaded before a line is logged. The later tests set the same state
// through kar_set_debug_mode(), which also stores the mode in the INI file.
std::string read_all(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Replaces the whole file and creates its directory when needed. Binary mode keeps each "\r\n" as
// two bytes, which the size checks of the rotation test count on.
void write_all(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
}

class CardDebugLog : public testing::Test {
protected:
    // d_ is only a scratch directory here; it stands for drive d: once a test sets
    // MOTIONHOST_DRIVE_D.
    void SetUp() override {
        c_ = mh::test::drive_c();
        d_ = fs::path(mh::test::scratch_dir()) / "d";
        clean();
        reset_debug_log_state();
    }
    // The environment variable and the log globals outlast a test in the same process, so both are
    // undone here or the next test would start with them.
    void TearDown() override {
        mh::test::unset_env("MOTIONHOST_DRIVE_D");
        clean();
        reset_debug_log_state();
    }
    // The error_code form of remove lets a file that does not exist pass without an exception.
    // Only these three names are covered: a test that logs under another name has to delete that
    // file itself.
    void clean() {
        for (const fs::path& dir : {c_, d_}) {
            std::error_code ec;
            for (const char* name : {"CardConfig.ini", "DebugLog.txt", "DebugLogCopy.txt"}) fs::remove(dir / name, ec);
        }
    }
    // The file is written anew, so keys from an earlier call in the same test are gone.
    void config(const fs::path& dir, const std::string& body) {
        write_all(dir / "CardConfig.ini", "[DebugConfig]\r\n" + body);
    }
    // One successful and one failing call, each logged when the card rule asks for it.
    void log_two_calls() {
        // The rule is asked with the call's return code: 0 counts as success, 9 stands for a
        // failure.
        if (card_log_wanted(0)) write_card_log("%s,L:%u,kar_ok,return:%d\r\n", "kar.cpp", 10u, 0);
        if (card_log_wanted(9)) write_card_log("%s,L:%u,kar_fail,return:%d\r\n", "kar.cpp", 11u, 9);
    }

    fs::path c_;
    fs::path d_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CardDebugLog, OutputEnableDecidesWhatIsLogged) {
    struct Case {
        const char* ini;  // body of [DebugConfig], nullptr for no file
        bool logs_success;
        bool logs_failure;
    };
    // Three outcomes: 1 and 5 log both calls, 2 logs neither, and 0, -1, a missing key or a
    // missing file log the failure only.
    const Case cases[] = {
        {nullptr, false, true},
        {"LockMode=0\r\n", false, true},  // key absent
        {"OutputEnable=0\r\n", false, true},
        {"OutputEnable=-1\r\n", false, true},
        {"OutputEnable=1\r\n", true, true},
        {"OutputEnable=5\r\n", true, true},
        {"OutputEnable=2\r\n", false, false},
    };
    for (const Case& c : cases) {
        // Without this the lines of the row before would still be in DebugLog.txt and be found
        // again.
        clean();
        if (c.ini != nullptr) config(c_, c.ini);
        load_debug_config();
        log_two_calls();
        // A log that was not created reads as an empty string, so both searches below then report
        // nothing found.
        const std::string log = read_all(c_ / "DebugLog.txt");
        EXPECT_EQ(log.find("kar_ok") != std::string::npos, c.logs_success) << (c.ini ? c.ini : "no file");
        EXPECT_EQ(log.find("kar_fail,return:9\r\n") != std::string::npos, c.logs_failure)
            << (c.ini ? c.ini : "no file");
    }
}

TEST_F(CardDebugLog, LineCarriesTimeStampAndGoesToDebugOutput) {
    config(c_, "OutputEnable=1\r\nLockMode=7\r\n");
    load_debug_config();
    std::string captured;
    const auto local_date = [] {  // day, month, four-digit year of the local time
        const std::time_t now = std::time(nullptr);
        char text[16];
        std::strftime(text, sizeof text, "%d/%m/%Y", std::localtime(&now));
        return std::string(text);
    };
    // The date is taken on both sides of the write, so a run that crosses midnight still matches
    // one of the two.
    const std::string date_before = local_date();
    mh::platform::set_debug_output_capture([&](std::string_view t) { captured.append(t); });
    // The expected 7 is the LockMode loaded above; OutputEnable is 1 here, so the two cannot be
    // confused.
    EXPECT_EQ(write_card_log("%s,L:%u,kar_x,axis:%d,return:%d\r\n", "a.cpp", 5u, 2, 0), 7);
    // The capture refers to a local string and has to be removed before that string goes out of
    // scope.
    mh::platform::set_debug_output_capture({});
    const std::string date_after = local_date();
    EXPECT_EQ(captured, "a.cpp,L:5,kar_x,axis:2,return:0\r\n");
    const std::string log = read_all(c_ / "DebugLog.txt");
    // "dd/mm/yyyy  hh:mm:ss:mmm" then the text, no separator.
    ASSERT_EQ(log.size(), 24 + captured.size()) << log;
    // The stamp's 24 characters are a 10-character date, two spaces and a 12-character time, so
    // the date has its slashes at 2 and 5.
    EXPECT_EQ(log[2], '/');
    EXPECT_EQ(log[5], '/');
    EXPECT_TRUE(log.substr(0, 10) == date_before || log.substr(0, 10) == date_after) << log;
    EXPECT_EQ(log.substr(10, 2), "  ");
    // The time begins at 12: hours at 12 and 13, a colon at 14, and the colon before the
    // milliseconds at 20.
    EXPECT_EQ(log[14], ':');
    EXPECT_EQ(log[20], ':');
    EXPECT_EQ(log.substr(24), captured);
}

TEST_F(CardDebugLog, FileSizeIsRaisedToTheMinimumAndReturnedAsRead) {
    config(c_, "OutputEnable=1\r\nFileSize=4096\r\nDebugTimeMode=1\r\n");
    // The return value is the number in the file, 4096, while the global in use is lifted to the
    // minimum.
    EXPECT_EQ(load_debug_config(), 4096);
    EXPECT_EQ(g_nDebugFileSize.load(), kDebugFileSizeMin);
    EXPECT_EQ(g_nDebugTimeMode.load(), 1);
    // A size above the minimum is taken as it is, so the return value and the global agree.
    config(c_, "OutputEnable=1\r\nFileSize=3145728\r\n");
    EXPECT_EQ(load_debug_config(), 3145728);
    EXPECT_EQ(g_nDebugFileSize.load(), 3145728);
}

TEST_F(CardDebugLog, FallsBackToDriveDAndMovesTheLogThere) {
#ifdef _WIN32
    GTEST_SKIP() << "drive d: is the machine's own";
#endif
    // Makes the d: of the log paths resolve to the scratch directory.
    mh::test::set_env("MOTIONHOST_DRIVE_D", d_.string());
    fs::create_directories(d_);
    // A c: file without OutputEnable is passed over for the d: file, so LockMode ends as 6 and not
    // 4, and this FileSize is not used.
    config(c_, "FileSize=3000000\r\nLockMode=4\r\n");  // no OutputEnable on c:
    config(d_, "OutputEnable=1\r\nLockMode=6\r\nDebugTimeMode=1\r\n");
    EXPECT_EQ(load_debug_config(), kDebugFileSizeMin);  // FileSize comes from d:, default there
    EXPECT_EQ(g_nDebugOutputEnable.load(), 1);
    EXPECT_EQ(g_nDebugLockMode.load(), 6);
    EXPECT_EQ(g_nDebugTimeMode.load(), 1);
    EXPECT_EQ(debug_log_path(), "d:\\DebugLog.txt");
    log_two_calls();
    EXPECT_NE(read_all(d_ / "DebugLog.txt").find("kar_ok"), std::string::npos);
    EXPECT_FALSE(fs::exists(c_ / "DebugLog.txt"));
}

TEST_F(CardDebugLog, NeitherDriveHasTheKey) {
#ifdef _WIN32
    GTEST_SKIP() << "drive d: is the machine's own";
#endif
    mh::test::set_env("MOTIONHOST_DRIVE_D", d_.string());
    fs::create_directories(d_);
    // With OutputEnable on neither drive, the FileSize of c: still counts, but the LockMode of
    // both files and the DebugTimeMode are dropped to 0.
    config(c_, "FileSize=3000000\r\nLockMode=4\r\nDebugTimeMode=1\r\n");
    config(d_, "LockMode=6\r\n");
    EXPECT_EQ(load_debug_config(), 3000000);
    EXPECT_EQ(g_nDebugOutputEnable.load(), 0);
    // Output mode 0 still leaves failures logged, which this flag carries.
    EXPECT_EQ(g_nDebugLogErrors.load(), 1);
    EXPECT_EQ(g_nDebugLockMode.load(), 0);
    EXPECT_EQ(g_nDebugTimeMode.load(), 0);
    EXPECT_EQ(g_nDebugFileSize.load(), 3000000);
    EXPECT_EQ(debug_log_path(), "c:\\DebugLog.txt");
}

TEST_F(CardDebugLog, RotatesPastTheCapIntoTheCopyFile) {
    config(c_, "OutputEnable=1\r\n");
    load_debug_config();
    const std::string at_cap(kDebugFileSizeMin, 'a');
    write_all(c_ / "DebugLog.txt", at_cap);
    write_card_log("first\r\n");
    EXPECT_FALSE(fs::exists(c_ / "DebugLogCopy.txt"));  // exactly the cap: not over it
    // The old content plus a 24-character stamp and the 7 bytes of "first\r\n".
    EXPECT_EQ(fs::file_size(c_ / "DebugLog.txt"), at_cap.size() + 24 + 7);

    const std::string over = at_cap + "b";
    // One byte more than the cap is enough to rotate. The check comes before the write, so the
    // full old text moves to the copy and the new line starts a fresh log.
    write_all(c_ / "DebugLog.txt", over);
    write_all(c_ / "DebugLogCopy.txt", "old copy");
    write_card_log("second\r\n");
    // The copy is replaced, not appended to: "old copy" is gone.
    EXPECT_EQ(read_all(c_ / "DebugLogCopy.txt"), over);
    const std::string log = read_all(c_ / "DebugLog.txt");
    EXPECT_EQ(log.size(), 24u + 8u);
    EXPECT_EQ(log.substr(24), "second\r\n");
}

// Only a dot in the last path component starts an extension: the one in "logs.d" is left alone,
// and "a.b.log" loses just ".log".
TEST_F(CardDebugLog, CopyNameReplacesTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\DebugLog.txt", "c:\\DebugLogCopy.txt"},
        {"c:\\logs.d\\trace", "c:\\logs.d\\traceCopy.txt"},
        {"/var/log/a.b.log", "/var/log/a.bCopy.txt"},
        {"trace", "traceCopy.txt"},
    };
    for (const auto& [log, copy] : cases) EXPECT_EQ(debug_log_copy_path(log), copy) << log;
}

TEST_F(CardDebugLog, LongLineIsCutToTheBuffer) {
    config(c_, "OutputEnable=1\r\n");
    load_debug_config();
    const std::string big(50000, 'x');
    write_card_log("%s", big.c_str());
    // The text is cut to one less than the buffer, which leaves room for the terminating zero; the
    // 24 characters of the stamp come on top of that.
    EXPECT_EQ(fs::file_size(c_ / "DebugLog.txt"), 24 + kDebugLineBufferSize - 1);
}

// Before any start-up has read the configuration the log keeps the default cap: lines turned on
// by the export accumulate instead of each one rotating the file.
TEST_F(CardDebugLog, LogTurnedOnBeforeStartUpKeepsItsLines) {
    // The fixture has just reset the state and no INI has been loaded, so this is the cap the log
    // starts with.
    EXPECT_EQ(g_nDebugFileSize.load(), kDebugFileSizeMin);
    ASSERT_EQ(kar_set_debug_mode(1, "c:\\DebugLog.txt"), 0);
    write_card_log("one\r\n");
    write_card_log("two\r\n");
    EXPECT_FALSE(fs::exists(c_ / "DebugLogCopy.txt"));
    const std::string log = read_all(c_ / "DebugLog.txt");
    EXPECT_NE(log.find("one\r\n"), std::string::npos);
    EXPECT_NE(log.find("two\r\n"), std::string::npos);
}

TEST_F(CardDebugLog, ModeTwoFromTheExportWritesNothing) {
    EXPECT_EQ(kar_set_debug_mode(2, "c:\\DebugLog.txt"), 0);
    // In mode 2 the call returns 2 and does not even create the file, though the mode itself is
    // still stored in the INI.
    EXPECT_EQ(write_card_log("x\r\n"), 2);
    EXPECT_FALSE(fs::exists(c_ / "DebugLog.txt"));
    EXPECT_NE(read_all(c_ / "CardConfig.ini").find("OutputEnable=2"), std::string::npos);
}

TEST_F(CardDebugLog, SetDebugModeWithABareNameLogsBesideTheExecutable) {
    // The process id keeps test runs that share the executable's directory from using one
    // another's file.
    const std::string name = "svc_trace_" + std::to_string(mh::platform::current_process_id()) + ".txt";
    const std::string expected = mh::platform::executable_dir() + name;
    ASSERT_EQ(kar_set_debug_mode(1, name.c_str()), 0);
    uint16_t mode = 0;
    // kar_get_debug_mode() is given no buffer size, so the caller has to supply the full
    // kDebugLogPathSize.
    char path[kDebugLogPathSize] = {};
    ASSERT_EQ(kar_get_debug_mode(&mode, path), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(std::string(path), expected);
    EXPECT_NE(read_all(c_ / "CardConfig.ini").find("OutputEnable=1"), std::string::npos);
    write_card_log("beside\r\n");
    EXPECT_EQ(read_all(expected).substr(24), "beside\r\n");
    // The fixture's clean() does not know this name.
    fs::remove(expected);

    // Modes other than 0 and 2 are kept as given and stored as 1.
    const std::string other = mh::test::test_file("x.txt");
    ASSERT_EQ(kar_set_debug_mode(7, other.c_str()), 0);
    ASSERT_EQ(kar_get_debug_mode(&mode, path), 0);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(std::string(path), other);
    ASSERT_EQ(kar_set_debug_mode(0, other.c_str()), 0);
    EXPECT_NE(read_all(c_ / "CardConfig.ini").find("OutputEnable=0"), std::string::npos);
}

// A name that cannot become the log path gives 2 after the mode has been taken and kept in the
// INI file (the mode comes first); the log path stays the one before.
TEST_F(CardDebugLog, RefusedNameKeepsThePathButTakesTheMode) {
    const std::string keep = mh::test::test_file("keep.txt");
    const std::string dir = mh::platform::executable_dir();
    const std::string long_name(256, 'n');
    const std::string composed_too_long(kDebugLogPathSize - dir.size(), 'n');  // dir + name = 288
    // One character shorter than the refused name: directory and name fill the path buffer and
    // leave one place for the terminating zero.
    const std::string composed_fits(kDebugLogPathSize - 1 - dir.size(), 'n');
    for (const std::string* refused : {&long_name, &composed_too_long}) {
        // When the directory is short, the composed name reaches the name limit by itself and
        // would only repeat the long_name case.
        if (refused->size() >= kDebugLogNameLimit && refused != &long_name) continue;  // covered by the first
        ASSERT_EQ(kar_set_debug_mode(1, keep.c_str()), 0);
        // The two 2s are unrelated: the first is the mode, which is taken, the second the status
        // for the refused name.
        EXPECT_EQ(kar_set_debug_mode(2, refused->c_str()), 2) << refused->size();
        uint16_t mode = 0;
        char path[kDebugLogPathSize] = {};
        kar_get_debug_mode(&mode, path);
        EXPECT_EQ(mode, 2);
        EXPECT_EQ(std::string(path), keep);
        EXPECT_NE(read_all(c_ / "CardConfig.ini").find("OutputEnable=2"), std::string::npos);
    }
    // No name at all changes nothing.
    ASSERT_EQ(kar_set_debug_mode(1, keep.c_str()), 0);
    const std::string ini_before = read_all(c_ / "CardConfig.ini");
    // Unlike a name that is too long, a null name is refused before the mode is taken, so the mode
    // and the INI stay as they were.
    EXPECT_EQ(kar_set_debug_mode(2, nullptr), 2);
    uint16_t kept_mode = 0;
    char kept_path[kDebugLogPathSize] = {};
    kar_get_debug_mode(&kept_mode, kept_path);
    EXPECT_EQ(kept_mode, 1);
    EXPECT_EQ(read_all(c_ / "CardConfig.ini"), ini_before);
    if (composed_fits.size() < kDebugLogNameLimit) {
        EXPECT_EQ(kar_set_debug_mode(1, composed_fits.c_str()), 0);
        EXPECT_EQ(debug_log_path().size(), kDebugLogPathSize - 1);
    }
    uint16_t mode = 0;
    // Both output pointers are required; leaving out either one gives 2.
    EXPECT_EQ(kar_get_debug_mode(&mode, nullptr), 2);
    char path[kDebugLogPathSize];
    EXPECT_EQ(kar_get_debug_mode(nullptr, path), 2);
}

TEST_F(CardDebugLog, CallLogMacroFollowsTheCardRule) {
    load_debug_config();  // no file: failures only
    std::string captured;
    mh::platform::set_debug_output_capture([&](std::string_view t) { captured.append(t); });
    // This must stay directly above the first macro call, because the logged text carries that
    // call's line number.
    const unsigned line = __LINE__ + 1;
    MH_CARD_CALL_LOG(9, "kar_x,CardNo:%u,Dist:%.3f", 3u, 1.5);
    // With no INI file only failures are logged, so this return code of 0 must add nothing to the
    // captured text.
    MH_CARD_CALL_LOG(0, "kar_quiet");
    mh::platform::set_debug_output_capture({});
    // The back-ends name their source by its fixed text, never by a path of the build tree.
    EXPECT_EQ(captured, "Dll_Source\\KARsrc,L:" + std::to_string(line) + ",kar_x,CardNo:3,Dist:1.500,return:9\r\n");
    EXPECT_EQ(captured.find('/'), std::string::npos);
}
}  // namespace MH_TEST_UNIT
}  // namespace
