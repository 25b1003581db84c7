// Call-timing statistics: slot maxima, the records of the timed calls and the CSV table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "card_access/call_timing.h"
#include "motionhost/kar.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

namespace fs = std::filesystem;
using namespace mh::card;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class CallTiming : public testing::Test {
protected:
    void SetUp() override {
        timing_reset_for_tests();
        old_ = fs::current_path();
        dir_ = fs::path(mh::test::scratch_dir()) / "timing";
        fs::create_directories(dir_);
        fs::current_path(dir_);
        std::error_code ec;
        fs::remove(dir_ / kTimingCsvName, ec);
    }
    void TearDown() override {
        fs::current_path(old_);
        timing_reset_for_tests();
    }
    std::string csv() {
        std::ifstream f(dir_ / kTimingCsvName, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    fs::path old_;
    fs::path dir_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CallTiming, EmptyTableHasAHeaderAndZeroRows) {
    ASSERT_EQ(kar_printall_time(), 0);
    // Exactly these 19 rows, in this order.
    std::string expected = "函数名称,指令执行时间(us),调用系统时间\n";
    for (const char* name :
         {"kar_clear_stop_reason", "kar_get_profile_unit", "kar_set_profile_unit", "kar_pmove_unit", "kar_check_done",
          "kar_pmove_extern_unit", "kar_get_encoder_unit", "kar_check_success_encoder", "fex_clear_errcode",
          "fex_clear_card_errcode", "kar_get_stop_reason", "kar_read_inbit", "kar_read_outbit", "kar_write_outbit",
          "fex_read_inport_extern", "fex_read_outport_extern", "fex_write_outport_extern", "kar_get_position_unit",
          "kar_axis_io_status"})
        expected += std::string(name) + ",0.000000,\n";
    expected += "\n\n";
    EXPECT_EQ(csv(), expected);
    // A second table goes below the first, without a second header.
    ASSERT_EQ(kar_printall_time(), 0);
    EXPECT_EQ(csv(), expected + expected.substr(expected.find('\n') + 1));
}

// A table that cannot be opened (here a folder holds its name): the message goes to standard
// output and the call returns what printing it returned, its 22 bytes, never 0.
TEST_F(CallTiming, TableThatCannotBeOpenedReturnsThePrintedMessagesLength) {
    fs::create_directories(dir_ / kTimingCsvName);
    testing::internal::CaptureStdout();
    const int32_t result = kar_printall_time();
    [[maybe_unused]] const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 22);
#ifndef _WIN32  // there the library's runtime keeps a standard output of its own
    EXPECT_EQ(printed, "无法打开文件。\n");
#endif
    EXPECT_TRUE(fs::is_directory(dir_ / kTimingCsvName));
    fs::remove(dir_ / kTimingCsvName);
}

TEST_F(CallTiming, ALongerCallRaisesItsMaximumAndStampsItsTime) {
    const uint64_t start = timing_start() - 5'000'000;  // 5 ms ago
    timing_record(TimedCall::kPmoveUnit, start);
    const float first = timing_call_max(TimedCall::kPmoveUnit);
    EXPECT_GE(first, 5000.0f);
    const std::string stamp = timing_call_time_text(TimedCall::kPmoveUnit);
    ASSERT_EQ(stamp.size(), 25u);  // "Thu Jan  1 00:00:00 1970\n"
    EXPECT_EQ(stamp.back(), '\n');
    // A shorter call changes neither.
    timing_record(TimedCall::kPmoveUnit, timing_start());
    EXPECT_EQ(timing_call_max(TimedCall::kPmoveUnit), first);
    // The row carries the time text with its own newline.
    kar_printall_time();
    EXPECT_NE(csv().find("kar_pmove_unit," + std::to_string(first).substr(0, 4)), std::string::npos);
    EXPECT_NE(csv().find(stamp), std::string::npos);
}

TEST_F(CallTiming, SharedAndOwnSlots) {
    // The stop-reason reader and its clear share a maximum.
    timing_elapsed_max(0, timing_start() - 3'000'000);
    EXPECT_GE(timing_elapsed_max(10, timing_start()), 3000.0f);
    EXPECT_STREQ(timed_call_name(TimedCall::kGetProfileUnitAcc), "");
    EXPECT_EQ(kTimedCallCount, 19u);
    // A slot outside the table keeps nothing.
    EXPECT_LT(timing_elapsed_max(kTimingSlots, timing_start()), 3000.0f);
}

TEST_F(CallTiming, TheAccelerationProfileReaderMeasuresInTheCardErrorClearSlot) {
    // No row of its own: it raises the slot of fex_clear_card_errcode, and that slot's maximum
    // becomes the maximum shown in the row of kar_get_profile_unit, with no time text. The plain
    // reader's own slot and the card error clear's row stay as they were.
    constexpr size_t kCardErrcodeSlot = static_cast<size_t>(TimedCall::kFexClearCardErrcode);
    constexpr size_t kProfileSlot = static_cast<size_t>(TimedCall::kGetProfileUnit);
    timing_record(TimedCall::kGetProfileUnitAcc, timing_start() - 4'000'000);
    const float acc = timing_call_max(TimedCall::kGetProfileUnit);
    EXPECT_GE(acc, 4000.0f);
    EXPECT_EQ(timing_call_time_text(TimedCall::kGetProfileUnit), "");
    EXPECT_EQ(timing_call_max(TimedCall::kFexClearCardErrcode), 0.0f);
    EXPECT_LT(timing_elapsed_max(kProfileSlot, timing_start()), 4000.0f);
    EXPECT_GE(timing_elapsed_max(kCardErrcodeSlot, timing_start()), acc);
    // The card error clear then shows that maximum as its own, stamped.
    timing_record(TimedCall::kFexClearCardErrcode, timing_start());
    EXPECT_GE(timing_call_max(TimedCall::kFexClearCardErrcode), acc);
    EXPECT_NE(timing_call_time_text(TimedCall::kFexClearCardErrcode), "");
    // A plain read shows its own slot's maximum again and stamps its time.
    timing_record(TimedCall::kGetProfileUnit, timing_start());
    EXPECT_LT(timing_call_max(TimedCall::kGetProfileUnit), 4000.0f);
    EXPECT_NE(timing_call_time_text(TimedCall::kGetProfileUnit), "");
}

TEST_F(CallTiming, ClearZeroesTheMaxima) {
    timing_record(TimedCall::kCheckDone, timing_start() - 1'000'000);
    ASSERT_GT(timing_call_max(TimedCall::kCheckDone), 0.0f);
    EXPECT_EQ(kar_clear_time(), 0);
    EXPECT_EQ(timing_call_max(TimedCall::kCheckDone), 0.0f);
    EXPECT_LT(timing_elapsed_max(static_cast<size_t>(TimedCall::kCheckDone), timing_start()), 1000.0f);
}
}  // namespace MH_TEST_UNIT
}  // namespace
