// The scratch folder of a test program: a child started for a role works in its parent's folder
// and leaves it to the parent, which removes it when it ends, so a run leaves no folder behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "support/child_process.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr const char* kReportVariable = "MOTIONHOST_TEST_FOLDER_REPORT";

// Writes the child's scratch and drive folders to the file its parent named.
MH_TEST_CHILD_ROLE(report_scratch_folder) {
    std::ofstream out(mh::platform::environment_value(kReportVariable));
    out << mh::test::scratch_dir() << '\n' << mh::test::drive_c() << '\n';
    return out ? 0 : 1;
}

TEST(ScratchFolder, AChildWorksInItsParentsFolderAndLeavesIt) {
    const std::string report = mh::test::scratch_dir() + "/child_folders.txt";
    mh::test::set_env(kReportVariable, report);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(report);
        mh::test::ChildProcess child("report_scratch_folder");
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.wait(60000), 0);
        std::ifstream in(report);
        std::string scratch, drive;
        std::getline(in, scratch);
        std::getline(in, drive);
        EXPECT_EQ(scratch, mh::test::scratch_dir());
        EXPECT_EQ(drive, mh::test::drive_c());
        // The child ended and the folder is still the parent's.
        EXPECT_TRUE(std::filesystem::is_directory(mh::test::scratch_dir()));
        EXPECT_TRUE(std::filesystem::is_directory(mh::test::drive_c()));
    }
    mh::test::unset_env(kReportVariable);
}

}  // namespace MH_TEST_UNIT
}  // namespace
