#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

std::string host(const std::string& system_path) { return map_path(system_path); }

std::string read_text(const std::string& system_path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_file(system_path, bytes, 1 << 20)) << system_path;
    return std::string(bytes.begin(), bytes.end());
}

bool write_text(const std::string& system_path, const std::string& text) {
    return write_file(system_path, text.data(), text.size());
}

uint32_t mode_of(const std::string& host_path) {
    struct stat st {};
    if (lstat(host_path.c_str(), &st) != 0)
        return 0xFFFFFFFFu;
    return st.st_mode & 07777;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Files, WriteReadSizeExistsDelete) {
    const std::string p = "c:\\files\\basic\\data.bin";
    EXPECT_FALSE(file_exists(p));
    EXPECT_EQ(file_size(p), -1);
    ASSERT_TRUE(write_text(p, "hello"));
    EXPECT_TRUE(file_exists(p));
    EXPECT_EQ(file_size(p), 5);
    EXPECT_EQ(read_text(p), "hello");
    EXPECT_EQ(mode_of(host(p)), 0600u);
    EXPECT_EQ(mode_of(host("c:\\files\\basic")), 0700u);
    ASSERT_TRUE(write_text(p, "hi"));  // truncates
    EXPECT_EQ(read_text(p), "hi");
    EXPECT_TRUE(delete_file(p));
    EXPECT_FALSE(delete_file(p));
    EXPECT_FALSE(file_exists(p));
    EXPECT_FALSE(file_exists("c:\\files\\basic"));  // a directory is not a file
}

TEST(Files, ReadFileRefusesMoreThanTheLimit) {
    const std::string p = "c:\\files\\limit.txt";
    ASSERT_TRUE(write_text(p, "0123456789"));
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_TRUE(read_file(p, out, 10));
    EXPECT_EQ(out.size(), 10u);
    EXPECT_FALSE(read_file(p, out, 9));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(read_file("c:\\files\\missing.txt", out, 100));
}

TEST(Files, AbsentDriveFails) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(write_text("e:\\x.txt", "x"));
    EXPECT_FALSE(read_file("e:\\x.txt", out, 10));
    EXPECT_FALSE(touch_file("e:\\x.txt"));
    AppendFile f;
    EXPECT_FALSE(f.open("e:\\x.txt"));
    EXPECT_FALSE(f.is_open());
}

TEST(AppendFile, AppendsAndReportsSize) {
    const std::string p = "c:\\logs\\nested\\DebugLog.txt";
    AppendFile f;
    ASSERT_TRUE(f.open(p));
    EXPECT_TRUE(f.is_open());
    EXPECT_EQ(f.size(), 0);
    EXPECT_TRUE(f.write("abc", 3));
    EXPECT_EQ(mode_of(host(p)), 0600u);
    EXPECT_EQ(mode_of(host("c:\\logs")), 0700u);
    EXPECT_EQ(mode_of(host("c:\\logs\\nested")), 0700u);
    f.close();
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(f.size(), -1);
    EXPECT_FALSE(f.write("x", 1));

    AppendFile again;
    ASSERT_TRUE(again.open(p));
    EXPECT_EQ(again.size(), 3);
    EXPECT_TRUE(again.write("def", 3));
    EXPECT_EQ(again.size(), 6);
    AppendFile moved(std::move(again));
    EXPECT_FALSE(again.is_open());
    EXPECT_TRUE(moved.write("g", 1));
    moved.close();
    EXPECT_EQ(read_text(p), "abcdefg");

    ASSERT_TRUE(moved.open(p));
    EXPECT_TRUE(moved.truncate());
    EXPECT_TRUE(moved.write("new", 3));
    EXPECT_EQ(read_text(p), "new");
}

TEST(AppendFile, RefusesASymbolicLink) {
    const std::string target = mh::test::scratch_dir() + "/victim.txt";
    ASSERT_TRUE(write_text(target, "keep"));
    ASSERT_TRUE(touch_file("c:\\linkdir\\placeholder"));
    ASSERT_EQ(symlink(target.c_str(), host("c:\\linkdir\\log.txt").c_str()), 0);
    AppendFile f;
    EXPECT_FALSE(f.open("c:\\linkdir\\log.txt"));
    EXPECT_FALSE(write_text("c:\\linkdir\\log.txt", "overwrite"));
    EXPECT_FALSE(touch_file("c:\\linkdir\\log.txt"));
    EXPECT_FALSE(copy_file(target, "c:\\linkdir\\log.txt"));
    EXPECT_EQ(read_text(target), "keep");
}

TEST(Files, AFifoAtThePathNeitherBlocksNorCounts) {
    const std::string p = "c:\\fifo\\pipe";
    ASSERT_TRUE(touch_file("c:\\fifo\\placeholder"));
    ASSERT_EQ(mkfifo(host(p).c_str(), 0600), 0);
    std::vector<uint8_t> out;
    EXPECT_FALSE(read_file(p, out, 10));
    EXPECT_FALSE(write_text(p, "x"));
    AppendFile f;
    EXPECT_FALSE(f.open(p));
    EXPECT_FALSE(file_exists(p));
}

TEST(Files, CopyReplacesTheTarget) {
    ASSERT_TRUE(write_text("c:\\copy\\src.txt", "source text"));
    ASSERT_TRUE(write_text("c:\\copy\\dst.txt", "a much longer old target text"));
    EXPECT_TRUE(copy_file("c:\\copy\\src.txt", "c:\\copy\\dst.txt"));
    EXPECT_EQ(read_text("c:\\copy\\dst.txt"), "source text");
    EXPECT_TRUE(copy_file("c:\\copy\\src.txt", "c:\\copy\\new\\dir\\fresh.txt"));
    EXPECT_EQ(read_text("c:\\copy\\new\\dir\\fresh.txt"), "source text");
    EXPECT_FALSE(copy_file("c:\\copy\\missing.txt", "c:\\copy\\dst.txt"));
    EXPECT_EQ(read_text("c:\\copy\\dst.txt"), "source text");
}

TEST(Files, CopyOntoItselfKeepsTheContent) {
    ASSERT_TRUE(write_text("c:\\self\\a.txt", "content"));
    EXPECT_FALSE(copy_file("c:\\self\\a.txt", "C:/self/a.txt"));
    EXPECT_EQ(read_text("c:\\self\\a.txt"), "content");
}

TEST(Files, TouchCreatesEmptyAndKeepsExisting) {
    const std::string p = "c:\\touch\\CardConfig.ini";
    ASSERT_TRUE(touch_file(p));
    EXPECT_EQ(file_size(p), 0);
    ASSERT_TRUE(write_text(p, "[s]\r\n"));
    ASSERT_TRUE(touch_file(p));
    EXPECT_EQ(read_text(p), "[s]\r\n");
}

TEST(Files, ReplaceFileKeepsTheModeAndLeavesNoTemporary) {
    const std::string p = "c:\\replace\\cfg.ini";
    ASSERT_TRUE(replace_file(p, "one", 3));
    EXPECT_EQ(mode_of(host(p)), 0600u);
    ASSERT_EQ(chmod(host(p).c_str(), 0640), 0);
    ASSERT_TRUE(replace_file(p, "two!", 4));
    EXPECT_EQ(read_text(p), "two!");
    EXPECT_EQ(mode_of(host(p)), 0640u);
    ASSERT_TRUE(replace_file(p, nullptr, 0));
    EXPECT_EQ(file_size(p), 0);
    EXPECT_FALSE(replace_file(p, nullptr, 1));
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(host("c:\\replace"))) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
