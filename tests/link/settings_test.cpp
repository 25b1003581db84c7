// The exported link settings and the controller log configuration.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/log.h"
#include "link/settings.h"
#include "motionhost/tob.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace mh::link {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

namespace fs = std::filesystem;
namespace ini = platform::ini;

// Binary mode keeps each \r\n as it is on disk, which the exact comparisons below depend on. A
// file that can't be opened gives an empty string, not an error.
std::string read_all(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The fallback of -1 lies outside the uint16_t modes the cases use, so a missing key can't pass
// for a stored mode, 0 included.
int32_t config_value(const char* config, const char* key) { return ini::get_int(config, kDebugConfigSection, key, -1); }

class SettingsTest : public ::testing::Test {
protected:
    // Also called by hand inside SetDebugMode, so it has to bring back the full starting state
    // however often it runs.
    void SetUp() override {
        // Only the files these cases make go: on Windows drive c: is the machine's, not a folder
        // of this process.
        for (const char* name : {"CardConfig.ini", "TOBDebugLog.txt", "before.txt", "custom.txt", "logs/ctl.txt"})
            fs::remove(test::drive_c() + "/" + name);
        // This path and mode 5 are markers: no SetDebugMode case passes either, so finding both
        // after a refused call shows that it changed nothing.
        set_ctrl_log_path("c:\\before.txt");
        g_nCtrlLogMode = 5;
        g_nCtrlLogMaxSize = kCtrlLogMinMaxSize;
    }
    // Runs after a failed ASSERT too, so the drive mapping made by StartUpConfiguration doesn't
    // reach a later test in the same process.
    void TearDown() override { test::unset_env("MOTIONHOST_DRIVE_D"); }

    static uint16_t mode_now() {
        // Preset to a value no case expects, so a call that leaves the output unwritten fails the
        // comparison.
        uint16_t mode = 0xFFFF;
        tob_get_debug_mode(&mode, nullptr);
        return mode;
    }
    static std::string path_now() {
        char path[256];
        // Non-zero filler means the terminator that ends the returned string has to come from the
        // call, not from the buffer.
        std::memset(path, 0x7F, sizeof path);
        tob_get_debug_mode(nullptr, path);
        return path;
    }
};

TEST_F(SettingsTest, Timeouts) {
    EXPECT_EQ(tob_set_connect_timeout(1234), 0);
    EXPECT_EQ(connect_timeout_ms(), 1234u);
    // Zero selects the 5000 ms default for connecting, whereas the send and receive timeouts below
    // take zero literally.
    EXPECT_EQ(tob_set_connect_timeout(0), 0);
    EXPECT_EQ(connect_timeout_ms(), 5000u);

    EXPECT_EQ(tob_set_send_recv_timeout(300, 400), 0);
    EXPECT_EQ(g_dwSendTimeoutMs.load(), 300u);
    EXPECT_EQ(g_dwRecvTimeoutMs.load(), 400u);
    EXPECT_EQ(tob_set_send_recv_timeout(0, 0), 0);
    EXPECT_EQ(g_dwSendTimeoutMs.load(), 0u);
}

// One call and its outcome: status 0 means path and mode are taken over, 2 means the path is
// refused and `stored` is still the marker from SetUp.
struct DebugModeCase {
    const char* name;
    uint16_t mode;
    std::string path;
    uint16_t status;
    std::string stored;  // the log path afterwards
};

TEST_F(SettingsTest, SetDebugMode) {
    const std::string app = platform::executable_dir();
    ASSERT_FALSE(app.empty());
    // Keeps the unsigned subtraction 254 - app.size() from wrapping and leaves at least 55
    // characters for the relative name.
    ASSERT_LT(app.size(), 200u);
    // 3 characters of "c:\" plus 251 make 254, the longest path accepted; one more is refused.
    const std::string c254 = "c:\\" + std::string(251, 'p');
    // The limit applies to the joined path: with a directory of 40 characters this is 214 long,
    // and 40 + 214 = 254 just fits.
    const std::string rel_fits(254 - app.size(), 'r');
    const std::vector<DebugModeCase> cases = {
        {"relative name goes to the application's directory", 1, "mylog.txt", 0, app + "mylog.txt"},
        {"relative name with a folder", 1, "logs/mylog.txt", 0, app + "logs/mylog.txt"},
        {"system path kept as given", 0, "c:\\logs\\ctl.txt", 0, "c:\\logs\\ctl.txt"},
        {"host absolute path kept as given", 3, "/tmp/ctl.txt", 0, "/tmp/ctl.txt"},
        {"254 characters", 3, c254, 0, c254},
        {"255 characters", 3, c254 + "p", 2, "c:\\before.txt"},
        {"300 characters, no terminator within 255", 2, "c:\\" + std::string(297, 'q'), 2, "c:\\before.txt"},
        {"relative name that just fits with the directory", 4, rel_fits, 0, app + rel_fits},
        {"relative name too long with the directory", 4, rel_fits + "r", 2, "c:\\before.txt"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each case needs the markers back and the configuration file gone, or the previous case's
        // results would show through.
        SetUp();
        EXPECT_EQ(tob_set_debug_mode(tc.mode, tc.path.c_str()), tc.status);
        EXPECT_EQ(path_now(), tc.stored);
        if (tc.status == 0) {
            EXPECT_EQ(mode_now(), tc.mode);
            EXPECT_EQ(config_value(kDebugConfigPath, "OutputEnable"), tc.mode);
        } else {
            EXPECT_EQ(mode_now(), 5);
            // SetUp deleted the file, so one found here could only have been written by the
            // refused call.
            EXPECT_FALSE(platform::file_exists(kDebugConfigPath)) << "configuration written for a refused path";
        }
    }
    SetUp();
    // A null path is refused like an overlong one, while the getter accepts null for either output
    // or both.
    EXPECT_EQ(tob_set_debug_mode(1, nullptr), 2);
    EXPECT_EQ(mode_now(), 5);
    EXPECT_EQ(tob_get_debug_mode(nullptr, nullptr), 0);
}

TEST_F(SettingsTest, SetDebugModeKeepsTheRestOfTheConfiguration) {
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the call reads it.
    std::ofstream(test::drive_c() + "/CardConfig.ini", std::ios::binary)
        << "[DebugConfig]\r\nOutputEnable=1\r\nFileSize=4194304\r\n"
        << "[Other]\r\nKey=value\r\n";
    EXPECT_EQ(tob_set_debug_mode(2, "c:\\TOBDebugLog.txt"), 0);
    // Only the OutputEnable value may differ: FileSize, the other section, the order and the line
    // ends must survive.
    EXPECT_EQ(read_all(test::drive_c() + "/CardConfig.ini"),
              "[DebugConfig]\r\nOutputEnable=2\r\nFileSize=4194304\r\n[Other]\r\nKey=value\r\n");
}

TEST_F(SettingsTest, ControllerLogFollowsTheSetPath) {
    ASSERT_EQ(tob_set_debug_mode(1, "c:\\logs\\ctl.txt"), 0);
    write_controller_log("call,return:%d\r\n", 0);
    const std::string text = read_all(test::drive_c() + "/logs/ctl.txt");
    // The first 24 characters come before the message and aren't compared. This check also keeps
    // substr from throwing on a shorter file.
    ASSERT_GE(text.size(), 24u);
    EXPECT_EQ(text.substr(24), "call,return:0\r\n");
}

TEST_F(SettingsTest, LogModeDecidesWhichCallsAreLogged) {
    // Mode 0 logs failures only, 2 logs nothing, and 1 and 7 log both.
    const struct {
        uint32_t mode;
        bool ok_logged;
        bool failure_logged;
    } cases[] = {{0, false, true}, {1, true, true}, {2, false, false}, {7, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        g_nCtrlLogMode = c.mode;
        EXPECT_EQ(ctrl_log_wanted(0), c.ok_logged);
        EXPECT_EQ(ctrl_log_wanted(9), c.failure_logged);
    }
}

TEST_F(SettingsTest, StartUpConfiguration) {
#ifdef _WIN32
    GTEST_SKIP() << "drive d: is the machine's own";
#endif
    const std::string drive_d = test::scratch_dir() + "/d";
    fs::create_directories(drive_d);
    test::set_env("MOTIONHOST_DRIVE_D", drive_d);

    // Nothing configured: failures only and the default cap; without the key on c: the log goes
    // to d: when a folder stands for d:, and stays on c: when none does.
    ctrl_log_load_config();
    EXPECT_EQ(g_nCtrlLogMode.load(), 0u);
    EXPECT_EQ(g_nCtrlLogMaxSize.load(), kCtrlLogMinMaxSize);
    EXPECT_EQ(ctrl_log_path(), "d:\\TOBDebugLog.txt");
    test::unset_env("MOTIONHOST_DRIVE_D");
    ctrl_log_load_config();
    EXPECT_EQ(g_nCtrlLogMode.load(), 0u);
    EXPECT_EQ(ctrl_log_path(), "c:\\TOBDebugLog.txt");
    test::set_env("MOTIONHOST_DRIVE_D", drive_d);

    // Only d: configured: its values, and the log moves to d:.
    std::ofstream(drive_d + "/CardConfig.ini") << "[DebugConfig]\nOutputEnable=3\nFileSize=4194304\n";
    ctrl_log_load_config();
    EXPECT_EQ(g_nCtrlLogMode.load(), 3u);
    EXPECT_EQ(g_nCtrlLogMaxSize.load(), 4194304);
    EXPECT_EQ(ctrl_log_path(), "d:\\TOBDebugLog.txt");

    // c: wins when it has the key; a small FileSize is raised to the minimum; the path resets.
    set_ctrl_log_path("c:\\custom.txt");
    // The file on d: still holds mode 3 and 4194304, so reading mode 1 and the minimum size proves
    // that neither value came from there.
    std::ofstream(test::drive_c() + "/CardConfig.ini") << "[DebugConfig]\nOutputEnable=1\nFileSize=100\n";
    ctrl_log_load_config();
    EXPECT_EQ(g_nCtrlLogMode.load(), 1u);
    EXPECT_EQ(g_nCtrlLogMaxSize.load(), kCtrlLogMinMaxSize);
    EXPECT_EQ(ctrl_log_path(), "c:\\TOBDebugLog.txt");
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::link
