/*
 * Checks the platform file helpers by working on real files: a test writes below its own folder,
 * then reads the result back through the same helpers. Paths start as system paths from sys();
 * host() maps one to a path that the standard directory iterator and the local-file functions
 * take. No test uses another's files, so their order is free, but several expect their files to be
 * missing at the start and need a fresh folder for each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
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

// A system path of this test process's own: on drive c: (a folder per process) on POSIX, below
// the scratch folder on Windows, where drive c: is the system's.
std::string sys(const std::string& rest) {
#ifdef _WIN32
    return mh::test::scratch_dir() + "\\" + rest;
#else
    return "c:\\" + rest;
#endif
}

// A drive letter that names no drive.
std::string absent_drive_path() {
#ifdef _WIN32
    // Tries y down to d and takes the first letter without a drive; c is never tried.
    for (char letter = 'y'; letter > 'c'; --letter)
        if (!drive_present(letter)) return std::string{letter, ':', '\\', 'x', '.', 't', 'x', 't'};
    // With d to y all in use, a network path stands in, which is expected to fail the same way.
    return "\\\\server\\share\\x.txt";
#else
    return "e:\\x.txt";
#endif
}

// For calls that do not map system paths themselves.
std::string host(const std::string& system_path) { return map_path(system_path); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Files, WriteReadSizeExistsDelete) {
    // Nothing here makes the folders, so the first write has to create them.
    const std::string p = sys("files\\basic\\data.bin");
    EXPECT_FALSE(file_exists(p));
    // -1 means no file; an empty file has size 0, as the touch test shows.
    EXPECT_EQ(file_size(p), -1);
    ASSERT_TRUE(write_text(p, "hello"));
    EXPECT_TRUE(file_exists(p));
    EXPECT_EQ(file_size(p), 5);
    EXPECT_EQ(read_text(p), "hello");
    ASSERT_TRUE(write_text(p, "hi"));  // truncates
    EXPECT_EQ(read_text(p), "hi");
    EXPECT_TRUE(delete_file(p));
    EXPECT_FALSE(delete_file(p));
    EXPECT_FALSE(file_exists(p));
    EXPECT_FALSE(file_exists(sys("files\\basic")));  // a directory is not a file
}

TEST(Files, ReadFileRefusesMoreThanTheLimit) {
    const std::string p = sys("files\\limit.txt");
    ASSERT_TRUE(write_text(p, "0123456789"));
    // Starts with three bytes so that leftovers would show: a good read must give size 10, not 13,
    // and a refused one must leave the vector empty.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_TRUE(read_file(p, out, 10));
    EXPECT_EQ(out.size(), 10u);
    // The limit is inclusive: ten bytes pass with 10 and fail with 9.
    EXPECT_FALSE(read_file(p, out, 9));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(read_file(sys("files\\missing.txt"), out, 100));
}

TEST(Files, AbsentDriveFails) {
    const std::string p = absent_drive_path();
    std::vector<uint8_t> out;
    EXPECT_FALSE(write_text(p, "x"));
    EXPECT_FALSE(read_file(p, out, 10));
    EXPECT_FALSE(touch_file(p));
    AppendFile f;
    EXPECT_FALSE(f.open(p));
    EXPECT_FALSE(f.is_open());
}

TEST(AppendFile, AppendsAndReportsSize) {
    const std::string p = sys("logs\\nested\\DebugLog.txt");
    AppendFile f;
    ASSERT_TRUE(f.open(p));
    EXPECT_TRUE(f.is_open());
    EXPECT_EQ(f.size(), 0);
    EXPECT_TRUE(f.write("abc", 3));
    f.close();
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(f.size(), -1);
    EXPECT_FALSE(f.write("x", 1));

    AppendFile again;
    ASSERT_TRUE(again.open(p));
    // Opening again keeps the three bytes, and size() counts them as well as what this handle
    // adds.
    EXPECT_EQ(again.size(), 3);
    EXPECT_TRUE(again.write("def", 3));
    EXPECT_EQ(again.size(), 6);
    // The move hands over the open file: the source reads as closed, and the new owner goes on at
    // the end.
    AppendFile moved(std::move(again));
    EXPECT_FALSE(again.is_open());
    EXPECT_TRUE(moved.write("g", 1));
    moved.close();
    EXPECT_EQ(read_text(p), "abcdefg");

    ASSERT_TRUE(moved.open(p));
    EXPECT_TRUE(moved.truncate());
    EXPECT_TRUE(moved.write("new", 3));
    // The file is still open here, so written bytes must reach a second reader without a close.
    EXPECT_EQ(read_text(p), "new");
}

TEST(AppendFile, TwoWritersBothAppend) {
    // Each log line lands at the end even when another handle wrote since: none overwrites.
    const std::string p = sys("logs\\shared.txt");
    // Both are open before either writes. With a private offset for each handle, "two," would land
    // on "one," and "three" after it, giving "two,three".
    AppendFile a, b;
    ASSERT_TRUE(a.open(p));
    ASSERT_TRUE(b.open(p));
    EXPECT_TRUE(a.write("one,", 4));
    EXPECT_TRUE(b.write("two,", 4));
    EXPECT_TRUE(a.write("three", 5));
    a.close();
    b.close();
    EXPECT_EQ(read_text(p), "one,two,three");
}

TEST(Files, CopyReplacesTheTarget) {
    ASSERT_TRUE(write_text(sys("copy\\src.txt"), "source text"));
    // The old target has 29 characters and the source 11, so a copy that did not shorten the
    // target would leave a tail.
    ASSERT_TRUE(write_text(sys("copy\\dst.txt"), "a much longer old target text"));
    EXPECT_TRUE(copy_file(sys("copy\\src.txt"), sys("copy\\dst.txt")));
    EXPECT_EQ(read_text(sys("copy\\dst.txt")), "source text");
    EXPECT_TRUE(copy_file(sys("copy\\src.txt"), sys("copy\\new\\dir\\fresh.txt")));
    EXPECT_EQ(read_text(sys("copy\\new\\dir\\fresh.txt")), "source text");
    // A missing source must fail before the target is emptied; the next line checks that.
    EXPECT_FALSE(copy_file(sys("copy\\missing.txt"), sys("copy\\dst.txt")));
    EXPECT_EQ(read_text(sys("copy\\dst.txt")), "source text");
}

TEST(Files, CopyOntoItselfKeepsTheContent) {
    ASSERT_TRUE(write_text(sys("self\\a.txt"), "content"));
    // The same file written another way: the drive letter in capitals, '/' for '\'.
    std::string alias = sys("self\\a.txt");
    std::replace(alias.begin(), alias.end(), '\\', '/');
    alias[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(alias[0])));
    // Emptying the target before seeing that it is the source would lose the content, so the copy
    // is refused.
    EXPECT_FALSE(copy_file(sys("self\\a.txt"), alias));
    EXPECT_EQ(read_text(sys("self\\a.txt")), "content");
}

TEST(Files, TouchCreatesEmptyAndKeepsExisting) {
    const std::string p = sys("touch\\CardConfig.ini");
    ASSERT_TRUE(touch_file(p));
    EXPECT_EQ(file_size(p), 0);
    ASSERT_TRUE(write_text(p, "[s]\r\n"));
    ASSERT_TRUE(touch_file(p));
    EXPECT_EQ(read_text(p), "[s]\r\n");
}

TEST(Files, ReplaceFileLeavesNoTemporary) {
    const std::string p = sys("replace\\cfg.ini");
    ASSERT_TRUE(replace_file(p, "one", 3));
    ASSERT_TRUE(replace_file(p, "two!", 4));
    EXPECT_EQ(read_text(p), "two!");
    // Null data is accepted with length 0 and empties the file; with length 1 it is refused.
    ASSERT_TRUE(replace_file(p, nullptr, 0));
    EXPECT_EQ(file_size(p), 0);
    EXPECT_FALSE(replace_file(p, nullptr, 1));
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(host(sys("replace")))) {
        (void)e;
        ++entries;
    }
    // Only cfg.ini may remain, after the refused call too.
    EXPECT_EQ(entries, 1u);
}

TEST(LocalFile, ReadsAndWritesByThePathAsGiven) {
    const std::string path = local_absolute_path(host(sys("local\\f.bin")));
    ASSERT_TRUE(ensure_parent_dirs(path));
    EXPECT_EQ(write_local_file(path, "abcdef", 6), LocalFile::kOk);
    std::vector<uint8_t> out;
    EXPECT_EQ(read_local_file(path, out, 6), LocalFile::kOk);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcdef");
    // Too large is told apart from cannot open, and the earlier six bytes are cleared from the
    // vector.
    EXPECT_EQ(read_local_file(path, out, 5), LocalFile::kTooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(write_local_file(path, "x", 1), LocalFile::kOk);  // truncates
    EXPECT_EQ(read_local_file(path, out, 6), LocalFile::kOk);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(read_local_file(host(sys("local")), out, 6), LocalFile::kCannotOpen);  // a directory
    EXPECT_EQ(read_local_file(host(sys("local\\missing")), out, 6), LocalFile::kCannotOpen);
    EXPECT_EQ(read_local_file("", out, 6), LocalFile::kCannotOpen);
}
}  // namespace MH_TEST_UNIT
}  // namespace
