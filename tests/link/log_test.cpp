// The link's log writers: line format, debugger output before the file, the 40959-character
// cut, rotation of the controller log at its cap, whole lines under concurrent writers, and no
// symbolic link followed.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/log.h"
#include "link/settings.h"
#include "platform/debug_output.h"
#include "support/test_env.h"

namespace mh::link {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

namespace fs = std::filesystem;

std::string on_c(const std::string& name) { return test::drive_c() + "/" + name; }

std::string read_all(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::regex kStamp(R"(\d{2}/\d{2}/\d{4}  \d{2}:\d{2}:\d{2}:\d{3})");
constexpr size_t kStampLength = 24;  // "dd/mm/yyyy  hh:mm:ss:mmm"

// Today as the stamp writes it, day first, from the C library's own clock.
std::string local_date() {
    const std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", std::localtime(&now));
    return text;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the writers' own files go: on Windows drive c: is the machine's, not a folder of
        // this process.
        for (const char* name : {"KARxFEXx.txt", "KAR_disgnosis.txt", "TOBDebugLog.txt", "TOBDebugLog.txt.bak"})
            fs::remove(on_c(name));
        set_ctrl_log_path(kCtrlLogDefaultPath);
        g_nCtrlLogMaxSize = kCtrlLogMinMaxSize;
    }
    void TearDown() override { platform::set_debug_output_capture({}); }

    // Plants a symbolic link; skips the test where this system's C++ library cannot make one
    // (the MinGW one on Windows).
    static void plant_symlink(const std::string& target, const std::string& link) {
        std::error_code ec;
        fs::create_symlink(target, link, ec);
#ifdef _WIN32
        if (ec == std::errc::function_not_supported || ec == std::errc::operation_not_permitted)
            GTEST_SKIP() << "no symbolic link can be made here: " << ec.message();
#endif
        ASSERT_FALSE(ec) << ec.message();
    }
};

TEST_F(LogTest, EachWriterAppendsStampedLinesToItsFile) {
    const std::string date_before = local_date();
    write_diag_log("diag %d\n", 1);
    write_diagnosis_log("dump %s\r\n", "x");
    write_controller_log("ctl %u,return:%d\r\n", 7u, -3);
    write_diag_log("diag %d\n", 2);

    const struct {
        const char* file;
        std::vector<std::string> messages;
    } expected[] = {
        {"KARxFEXx.txt", {"diag 1\n", "diag 2\n"}},
        {"KAR_disgnosis.txt", {"dump x\r\n"}},
        {"TOBDebugLog.txt", {"ctl 7,return:-3\r\n"}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.file);
        std::string text = read_all(on_c(e.file));
        for (const auto& m : e.messages) {
            ASSERT_GE(text.size(), kStampLength + m.size());
            EXPECT_TRUE(std::regex_match(text.substr(0, kStampLength), kStamp)) << text;
            // The day comes first, then the month (a date written month first fails here).
            const std::string date = text.substr(0, 10);
            EXPECT_TRUE(date == date_before || date == local_date()) << text;
            EXPECT_EQ(text.substr(kStampLength, m.size()), m);
            text.erase(0, kStampLength + m.size());
        }
        EXPECT_EQ(text, "");
    }
}

TEST_F(LogTest, DebuggerOutputComesFirstAndWithoutStamp) {
    std::vector<std::pair<std::string, bool>> seen;  // message, file already held it
    platform::set_debug_output_capture([&](std::string_view text) {
        const bool in_file = read_all(on_c("KARxFEXx.txt")).find("first") != std::string::npos;
        seen.emplace_back(std::string(text), in_file);
    });
    write_diag_log("first %s\n", "line");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "first line\n");
    EXPECT_FALSE(seen[0].second);
}

TEST_F(LogTest, LongMessageIsCutTo40959Characters) {
    const std::string big(50000, 'x');
    std::string captured;
    platform::set_debug_output_capture([&](std::string_view text) { captured = text; });
    write_diag_log("%s", big.c_str());
    EXPECT_EQ(captured, std::string(kLogMessageMax - 1, 'x'));
    const std::string text = read_all(on_c("KARxFEXx.txt"));
    EXPECT_EQ(text.size(), kStampLength + kLogMessageMax - 1);
    EXPECT_EQ(text.substr(kStampLength), captured);
}

TEST_F(LogTest, ControllerLogRotatesOnceItHasGrownPastTheCap) {
    const std::string log = on_c("TOBDebugLog.txt");
    const std::string bak = log + ".bak";
    std::ofstream(bak) << "older backup";

    // At the cap exactly nothing moves.
    std::ofstream(log, std::ios::binary) << std::string(kCtrlLogMinMaxSize, 'a');
    write_controller_log("at cap\n");
    EXPECT_EQ(read_all(bak), "older backup");
    EXPECT_EQ(fs::file_size(log), kCtrlLogMinMaxSize + kStampLength + 7);

    // Past it, the whole log becomes the backup and the line starts a fresh log.
    const std::string before = read_all(log);
    write_controller_log("fresh\n");
    EXPECT_EQ(read_all(bak), before);
    const std::string now = read_all(log);
    EXPECT_EQ(now.size(), kStampLength + 6);
    EXPECT_EQ(now.substr(kStampLength), "fresh\n");
}

TEST_F(LogTest, LogIsKeptWhenItsBackupCannotBeWritten) {
    // A symbolic link planted at the backup name is not followed, so the copy fails; the log
    // must not be deleted without its copy.
    const std::string log = on_c("TOBDebugLog.txt");
    const std::string target = test::scratch_dir() + "/victim.txt";
    std::ofstream(target) << "untouched";
    plant_symlink(target, log + ".bak");
    if (HasFatalFailure() || IsSkipped()) return;
    std::ofstream(log, std::ios::binary) << std::string(kCtrlLogMinMaxSize + 1, 'a');
    write_controller_log("still here\n");
    EXPECT_EQ(read_all(target), "untouched");
    EXPECT_EQ(fs::file_size(log), kCtrlLogMinMaxSize + 1 + kStampLength + 11);
}

TEST_F(LogTest, ConcurrentWritersNeverSplitALine) {
    // A small cap makes rotations happen while others write.
    g_nCtrlLogMaxSize = 2000;
    constexpr int kThreads = 6;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                write_controller_log("thread %d line %03d %s\n", t, i, "payload-payload-payload");
                write_diag_log("thread %d line %03d\n", t, i);
            }
        });
    for (auto& th : threads) th.join();

    const std::regex ctl_line(
        R"(\d{2}/\d{2}/\d{4}  \d{2}:\d{2}:\d{2}:\d{3}thread \d line \d{3} payload-payload-payload)");
    for (const std::string file : {"TOBDebugLog.txt", "TOBDebugLog.txt.bak"}) {
        std::istringstream in(read_all(on_c(file)));
        int lines = 0;
        for (std::string line; std::getline(in, line); ++lines)
            ASSERT_TRUE(std::regex_match(line, ctl_line)) << file << ": " << line;
        EXPECT_GT(lines, 0) << file;
    }
    std::istringstream diag(read_all(on_c("KARxFEXx.txt")));
    int diag_lines = 0;
    for (std::string line; std::getline(diag, line); ++diag_lines) ASSERT_EQ(line.size(), kStampLength + 17) << line;
    EXPECT_EQ(diag_lines, kThreads * kLines);
}

TEST_F(LogTest, SymbolicLinkAtTheLogPathIsNotFollowed) {
    const std::string target = test::scratch_dir() + "/elsewhere.txt";
    std::ofstream(target) << "untouched";
    plant_symlink(target, on_c("KARxFEXx.txt"));
    if (HasFatalFailure() || IsSkipped()) return;
    write_diag_log("through the link?\n");
    EXPECT_EQ(read_all(target), "untouched");
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::link
