#include <gtest/gtest.h>
#include <windows.h>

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

TEST(Files, ADeviceNameAtThePathIsNoFile) {
    // "NUL" and "CON" name devices in any folder; nothing is written to them nor read from them.
    const std::string dir = mh::test::scratch_dir() + "\\devices\\";
    ASSERT_TRUE(touch_file(dir + "placeholder"));
    for (const char* name : {"NUL", "nul.txt", "CON"}) {
        const std::string p = dir + name;
        std::vector<uint8_t> out;
        EXPECT_FALSE(read_file(p, out, 10)) << p;
        EXPECT_FALSE(write_text(p, "x")) << p;
        AppendFile f;
        EXPECT_FALSE(f.open(p)) << p;
        EXPECT_FALSE(file_exists(p)) << p;
        EXPECT_EQ(write_local_file(p, "x", 1), LocalFile::kCannotOpen) << p;
    }
}

TEST(AppendFile, RefusesALinkAtThePath) {
    const std::string target = mh::test::scratch_dir() + "\\victim.txt";
    ASSERT_TRUE(write_text(target, "keep"));
    const std::string link = mh::test::scratch_dir() + "\\linkdir\\log.txt";
    ASSERT_TRUE(touch_file(mh::test::scratch_dir() + "\\linkdir\\placeholder"));
    // Creating a link needs a privilege (or developer mode), and Wine reports success without
    // making one: the test runs where a link really stands at the path.
    const bool made = CreateSymbolicLinkA(link.c_str(), target.c_str(), 0);
    const DWORD attributes = GetFileAttributesA(link.c_str());
    if (!made || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << "no symbolic link could be made here";
    AppendFile f;
    EXPECT_FALSE(f.open(link));
    EXPECT_FALSE(write_text(link, "overwrite"));
    EXPECT_FALSE(touch_file(link));
    EXPECT_FALSE(copy_file(target, link));
    EXPECT_EQ(read_text(target), "keep");
}
}  // namespace MH_TEST_UNIT
}  // namespace
