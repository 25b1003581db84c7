/*
 * Checks the platform's path functions against the Windows system the test runs on: mapping a
 * system path to a local one, drives, the executable's folder, completing relative names and
 * creating parent folders. The mapping test is table-driven, and its rows name a base instead of a
 * full path because the current drive and the executable's folder are known only at run time;
 * expected() joins them as each row is checked. The machine must have a C: drive and at least one
 * free letter from D to Y.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

struct MapCase {
    // A std::string because one row builds its path at run time from the absent drive letter.
    std::string system_path;
    const char* base;  // "R" the current drive ("X:"), "X" the executable dir, "" none
    const char* rest;  // appended to the base; nullptr means an empty (absent) result
};

// Needs a current directory on a lettered drive; in a network folder these two characters would be
// "\\".
std::string current_drive() { return std::filesystem::current_path().string().substr(0, 2); }

// With the current directory on D:, base "R" and rest "\rooted.txt" give "D:\rooted.txt". Base "X"
// needs no separator added, since executable_dir() ends with one.
std::string expected(const MapCase& c) {
    // Comes first because a null rest must not reach the string appends below.
    if (c.rest == nullptr) return {};
    const std::string b = c.base;
    if (b == "R") return current_drive() + c.rest;
    if (b == "X") return executable_dir() + c.rest;
    return c.rest;
}

// A drive letter that names no drive here.
char absent_letter() {
    const DWORD drives = GetLogicalDrives();
    // Bit 0 of the mask is A:, so 'y' tests bit 24. The loop ends at 'd' and does not try Z:.
    for (char letter = 'y'; letter > 'c'; --letter)
        if ((drives & (DWORD{1} << (letter - 'a'))) == 0) return letter;
    return 0;
}

bool is_directory(const std::string& path) {
    // The failure value has all bits set, the directory bit included, so it must be ruled out
    // before that bit counts.
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(MapPath, DrivePathsAreTheSystemsOwn) {
    const char absent = absent_letter();
    // With 0 the absent-drive row would begin with a NUL and no longer test a missing drive.
    ASSERT_NE(absent, 0);
    const MapCase cases[] = {
        {"c:\\CardConfig.ini", "", "c:\\CardConfig.ini"},
        {"C:\\Logs\\TOBDebugLog.txt", "", "C:\\Logs\\TOBDebugLog.txt"},
        {"C:/logs/a.txt", "", "C:\\logs\\a.txt"},
        {"c:\\a\\\\b\\.\\c.txt", "", "c:\\a\\b\\c.txt"},
        {"c:\\a\\..\\b.txt", "", "c:\\b.txt"},
        {"c:\\..\\escape.txt", "", nullptr},
        {"c:\\a\\..\\..\\escape.txt", "", nullptr},
        // The system drops trailing dots and blanks: these would climb after the check.
        {"c:\\a\\...\\b.txt", "", nullptr},
        {"c:\\a\\.. \\..\\b.txt", "", nullptr},
        {"c:\\. \\b.txt", "", nullptr},
        {"c:relative.txt", "", "c:\\relative.txt"},
        {"c:", "", "c:\\"},
        {"c:\\", "", "c:\\"},
        {"c:\\dir\\", "", "c:\\dir\\"},
        {"c:\\a.txt:stream", "", nullptr},
        {"c:\\a:b\\c.txt", "", nullptr},
        {std::string{absent, ':', '\\'} + "data.bin", "", nullptr},
        {"\\rooted.txt", "R", "\\rooted.txt"},
        {"/rooted/a.txt", "R", "\\rooted\\a.txt"},
        {"\\..\\rooted.txt", "", nullptr},
        {"\\\\server\\share\\f.txt", "", nullptr},
        {"//server/share/f.txt", "", nullptr},
        {"\\\\?\\c:\\f.txt", "", nullptr},
        {"\\\\.\\COM1", "", nullptr},
        {"mylog.txt", "X", "mylog.txt"},
        {"para.ini", "X", "para.ini"},
        {"logs\\a.txt", "", "logs\\a.txt"},
        {"logs/a.txt", "", "logs\\a.txt"},
        {".\\a.txt", "", ".\\a.txt"},
        {"COM1:", "", nullptr},
        {".", "", nullptr},
        {"..", "", nullptr},
        {"", "", nullptr},
    };
    for (const MapCase& c : cases) EXPECT_EQ(map_path(c.system_path), expected(c)) << c.system_path;
    // The explicit length of 6 carries the NUL and the 'b' into the view; without it the path
    // would end at "c:\a".
    EXPECT_EQ(map_path(std::string_view("c:\\a\0b", 6)), "") << "embedded NUL";
}

TEST(MapPath, DrivesPresentAreTheSystemsDrives) {
    EXPECT_TRUE(drive_present('c'));
    EXPECT_TRUE(drive_present('C'));
    EXPECT_TRUE(drive_present(current_drive()[0]));
    EXPECT_FALSE(drive_present(absent_letter()));
    EXPECT_FALSE(drive_present('1'));
    EXPECT_FALSE(drive_present('\0'));
}

TEST(MapPath, ExecutableDirIsWhereThisTestRuns) {
    const std::string dir = executable_dir();
    // Stops here on a shorter result, since substr() and back() below need the characters; the
    // shortest valid folder is a root such as "C:\".
    ASSERT_GE(dir.size(), 3u);
    EXPECT_EQ(dir.substr(1, 2), ":\\");
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_NE(GetFileAttributesA((dir + "test_platform.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(LocalAbsolutePath, CompletesARelativeNameFromTheCurrentDirectory) {
    EXPECT_EQ(local_absolute_path("c:\\dir\\f.txt"), "c:\\dir\\f.txt");
    // Forward slashes stay as given here, whereas map_path turns them round.
    EXPECT_EQ(local_absolute_path("D:/f.txt"), "D:/f.txt");
    const std::string cwd = std::filesystem::current_path().string();
    // A drive root such as "C:\" already ends with a separator; "C:\work" needs one added.
    EXPECT_EQ(local_absolute_path("rel\\f.txt"), cwd + (cwd.back() == '\\' ? "" : "\\") + "rel\\f.txt");
    EXPECT_EQ(local_absolute_path(""), "");
}

TEST(IsAbsolutePath, DriveWithSeparatorOrALeadingSeparator) {
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"c:\\dir\\f.ini", true},
        {"C:/dir/f.ini", true},
        {"z:\\", true},
        {"\\rooted.ini", true},
        {"/rooted.ini", true},
        {"\\\\server\\share", true},
        {"c:relative.ini", false},
        {"c:", false},
        {"f.ini", false},
        {"dir\\f.ini", false},
        {"dir/f.ini", false},
        {"1:\\f.ini", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
}

TEST(EnsureParentDirs, CreatesMissingLevels) {
    const std::string base = mh::test::scratch_dir() + "\\mk";
    // The last name is taken as a file and not created as a folder, which is what lets fopen
    // create file.txt below.
    ASSERT_TRUE(ensure_parent_dirs(base + "\\one/two\\file.txt"));
    for (const std::string& d : {base, base + "\\one", base + "\\one\\two"}) EXPECT_TRUE(is_directory(d)) << d;
    EXPECT_TRUE(ensure_parent_dirs(base + "\\one\\two\\other.txt"));  // already there
    // No folder is named, so there is nothing to create and the call succeeds.
    EXPECT_TRUE(ensure_parent_dirs("relative-file.txt"));
    EXPECT_TRUE(ensure_parent_dirs("c:\\at-the-root.txt"));
    // A regular file in the way is not a directory.
    const std::string blocker = base + "\\one\\two\\file.txt";
    FILE* f = fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // First the file is the direct parent, then it sits one level higher, where a folder would
    // have to be created inside it.
    EXPECT_FALSE(ensure_parent_dirs(blocker + "\\below.txt"));
    EXPECT_FALSE(ensure_parent_dirs(blocker + "\\deeper\\below.txt"));
}
}  // namespace MH_TEST_UNIT
}  // namespace
