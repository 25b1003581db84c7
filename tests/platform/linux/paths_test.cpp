/*
 * Checks how drive-letter paths become host paths, how environment variables and defaults place
 * the drives, and how missing parent folders are made. Path mapping is driven by a table whose
 * expected results are put together at run time, since the base folders differ from run to run.
 * Tests that change the environment do so through an EnvGuard.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/env_guard.h"
#include "platform/paths.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;
using mh::test::EnvGuard;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

struct MapCase {
    const char* system_path;
    const char* base;  // "C" drive c:, "D" drive d:, "X" executable dir, "" none
    const char* rest;  // appended to the base; nullptr means an empty (absent) result
};

// An empty rest and a null one differ: "c:" expects the bare folder of drive c, while ".." expects
// no path at all. The rest for a drive starts with its own slash, but the one for "X" does not,
// because executable_dir() already ends in one. With an empty base, rest is the whole expected
// path.
std::string expected(const MapCase& c, const std::string& d_dir) {
    if (c.rest == nullptr) return {};
    const std::string b = c.base;
    if (b == "C") return mh::test::drive_c() + c.rest;
    if (b == "D") return d_dir + c.rest;
    if (b == "X") return executable_dir() + c.rest;
    return c.rest;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(MapPath, TableOfSystemPaths) {
    EnvGuard env;
    const std::string d_dir = mh::test::scratch_dir() + "/d";
    env.set("MOTIONHOST_DRIVE_D", d_dir + "/");  // a trailing slash is not doubled
    // The drive letter may have either case, while the case of names is kept. ".." may climb
    // within a drive but not out of it: c:\a\..\b.txt gives /b.txt under the drive,
    // c:\a\..\..\escape.txt gives nothing. A bare file name lands beside the executable, yet a
    // relative path with a folder in it stays relative.
    const MapCase cases[] = {
        {"c:\\CardConfig.ini", "C", "/CardConfig.ini"},
        {"C:\\Logs\\TOBDebugLog.txt", "C", "/Logs/TOBDebugLog.txt"},
        {"C:/logs/a.txt", "C", "/logs/a.txt"},
        {"c:\\a\\\\b\\.\\c.txt", "C", "/a/b/c.txt"},
        {"c:\\a\\..\\b.txt", "C", "/b.txt"},
        {"c:\\..\\escape.txt", "", nullptr},
        {"c:\\a\\..\\..\\escape.txt", "", nullptr},
        {"c:relative.txt", "C", "/relative.txt"},
        {"c:", "C", ""},
        {"c:\\", "C", "/"},
        {"c:\\dir\\", "C", "/dir/"},
        {"d:\\DebugLog.txt", "D", "/DebugLog.txt"},
        {"D:/x/y.ini", "D", "/x/y.ini"},
        {"e:\\data.bin", "", nullptr},
        {"Z:/data.bin", "", nullptr},
        {"\\rooted.txt", "C", "/rooted.txt"},
        {"\\\\server\\share\\f.txt", "", nullptr},
        {"/var/tmp/abs.txt", "", "/var/tmp/abs.txt"},
        {"mylog.txt", "X", "mylog.txt"},
        {"para.ini", "X", "para.ini"},
        {"logs\\a.txt", "", "logs/a.txt"},
        {"logs/a.txt", "", "logs/a.txt"},
        {".\\a.txt", "", "./a.txt"},
        {".", "", nullptr},
        {"..", "", nullptr},
        {"", "", nullptr},
    };
    for (const MapCase& c : cases) EXPECT_EQ(map_path(c.system_path), expected(c, d_dir)) << c.system_path;
    // The explicit length of 6 keeps the NUL and the b after it in the view; built from the
    // pointer alone, it would end at "c:\a" and test an ordinary path.
    EXPECT_EQ(map_path(std::string_view("c:\\a\0b", 6)), "") << "embedded NUL";
}

TEST(MapPath, DriveDAbsentWhenUnset) {
    EnvGuard env;
    env.unset("MOTIONHOST_DRIVE_D");
    EXPECT_FALSE(drive_present('d'));
    EXPECT_EQ(map_path("d:\\CardConfig.ini"), "");
    // A variable that is set but empty counts as no drive, just like an unset one.
    env.set("MOTIONHOST_DRIVE_D", "");
    EXPECT_FALSE(drive_present('D'));
    env.set("MOTIONHOST_DRIVE_D", mh::test::scratch_dir() + "/d");
    EXPECT_TRUE(drive_present('d'));
    EXPECT_TRUE(drive_present('c'));
    EXPECT_FALSE(drive_present('e'));
}

TEST(MapPath, DriveCDefaultsToTheStateDirectory) {
    EnvGuard env;
    env.unset("MOTIONHOST_DRIVE_C");
    env.set("XDG_STATE_HOME", "/xdg/state");
    // HOME is set from the start, so the first check also shows that XDG_STATE_HOME goes before
    // it.
    env.set("HOME", "/home/someone");
    EXPECT_EQ(map_path("c:\\a.ini"), "/xdg/state/motionhost/c/a.ini");
    env.unset("XDG_STATE_HOME");
    EXPECT_EQ(map_path("c:\\a.ini"), "/home/someone/.local/state/motionhost/c/a.ini");
    env.set("XDG_STATE_HOME", "relative/state");  // not absolute: ignored as XDG says
    EXPECT_EQ(map_path("c:\\a.ini"), "/home/someone/.local/state/motionhost/c/a.ini");
}

TEST(MapPath, ExecutableDirIsWhereThisTestRuns) {
    const std::string dir = executable_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    // Callers append a file name directly, as the next check does, so the closing slash must be
    // there.
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(access((dir + "test_platform").c_str(), X_OK), 0);
}

// Only host paths count here: "C:/dir/f.ini" and "\f.ini" are not absolute, although map_path()
// places such paths on a drive.
TEST(IsAbsolutePath, OnlyALeadingSlash) {
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"/var/tmp/f.ini", true}, {"/", true},          {"f.ini", false},   {"dir/f.ini", false},
        {"C:/dir/f.ini", false},  {"c:\\f.ini", false}, {"\\f.ini", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
}

TEST(EnsureParentDirs, CreatesMissingLevelsPrivately) {
    const std::string base = mh::test::scratch_dir() + "/mk";
    // The last component is taken as a file name and not created, which lets fopen() make file.txt
    // as a regular file further down.
    ASSERT_TRUE(ensure_parent_dirs(base + "/one/two/file.txt"));
    for (const std::string& d : {base, base + "/one", base + "/one/two"}) {
        struct stat st {};
        ASSERT_EQ(stat(d.c_str(), &st), 0) << d;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
    }
    EXPECT_TRUE(ensure_parent_dirs(base + "/one/two/other.txt"));  // already there
    // With no folder in the path there is nothing to create, and that counts as success.
    EXPECT_TRUE(ensure_parent_dirs("relative-file.txt"));
    // A regular file in the way is not a directory.
    const std::string blocker = base + "/one/two/file.txt";
    FILE* f = fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_FALSE(ensure_parent_dirs(blocker + "/below.txt"));
}
}  // namespace MH_TEST_UNIT
}  // namespace
