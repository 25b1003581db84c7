/*
 * Checks on the real file system which permissions new files and folders get, and that links and
 * fifos are refused. Tests give drive-letter paths to the functions under test and pass the same
 * path through host() for direct system calls, so both sides meet at one file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;
using mh::test::read_text;
using mh::test::write_text;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

std::string host(const std::string& system_path) { return map_path(system_path); }

// lstat reports on a symbolic link itself, not on its target. The failure value lies above 07777,
// the largest masked mode, so a missing file cannot match an expected mode.
uint32_t mode_of(const std::string& host_path) {
    struct stat st {};
    if (lstat(host_path.c_str(), &st) != 0) return 0xFFFFFFFFu;
    return st.st_mode & 07777;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Files, CreatedFilesAndFoldersArePrivate) {
    const std::string p = "c:\\private\\basic\\data.bin";
    ASSERT_TRUE(write_text(p, "hello"));
    EXPECT_EQ(mode_of(host(p)), 0600u);
    EXPECT_EQ(mode_of(host("c:\\private\\basic")), 0700u);

    const std::string log = "c:\\private-logs\\nested\\DebugLog.txt";
    AppendFile f;
    // Opening has to create both missing folder levels, and each is checked for its mode below.
    ASSERT_TRUE(f.open(log));
    EXPECT_TRUE(f.write("abc", 3));
    EXPECT_EQ(mode_of(host(log)), 0600u);
    EXPECT_EQ(mode_of(host("c:\\private-logs")), 0700u);
    EXPECT_EQ(mode_of(host("c:\\private-logs\\nested")), 0700u);
}

TEST(AppendFile, RefusesASymbolicLink) {
    const std::string target = mh::test::scratch_dir() + "/victim.txt";
    ASSERT_TRUE(write_text(target, "keep"));
    // Touching a placeholder creates the folder, which symlink() would not do by itself.
    ASSERT_TRUE(touch_file("c:\\linkdir\\placeholder"));
    ASSERT_EQ(symlink(target.c_str(), host("c:\\linkdir\\log.txt").c_str()), 0);
    AppendFile f;
    EXPECT_FALSE(f.open("c:\\linkdir\\log.txt"));
    EXPECT_FALSE(write_text("c:\\linkdir\\log.txt", "overwrite"));
    EXPECT_FALSE(touch_file("c:\\linkdir\\log.txt"));
    EXPECT_FALSE(copy_file(target, "c:\\linkdir\\log.txt"));
    // The target's unchanged text shows that none of the four refused calls wrote through the link
    // before failing.
    EXPECT_EQ(read_text(target), "keep");
}

TEST(Files, AFifoAtThePathNeitherBlocksNorCounts) {
    const std::string p = "c:\\fifo\\pipe";
    ASSERT_TRUE(touch_file("c:\\fifo\\placeholder"));
    ASSERT_EQ(mkfifo(host(p).c_str(), 0600), 0);
    std::vector<uint8_t> out;
    // Nothing has the fifo's other end open, so an ordinary blocking open would hang the test here
    // instead of failing.
    EXPECT_FALSE(read_file(p, out, 10));
    EXPECT_FALSE(write_text(p, "x"));
    AppendFile f;
    EXPECT_FALSE(f.open(p));
    EXPECT_FALSE(file_exists(p));
}

TEST(Files, ReplaceFileKeepsTheMode) {
    const std::string p = "c:\\replace-mode\\cfg.ini";
    ASSERT_TRUE(replace_file(p, "one", 3));
    EXPECT_EQ(mode_of(host(p)), 0600u);
    // 0640 differs from the 0600 of a new file, so the last check can tell a kept mode from a
    // fresh one.
    ASSERT_EQ(chmod(host(p).c_str(), 0640), 0);
    ASSERT_TRUE(replace_file(p, "two!", 4));
    EXPECT_EQ(read_text(p), "two!");
    EXPECT_EQ(mode_of(host(p)), 0640u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
