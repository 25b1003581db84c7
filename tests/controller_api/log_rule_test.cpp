// The call log: which calls write a line, and the exact text of a line.
#include "../controller_commands/controller_fixture.h"
#include "controller_api/call_template.h"
#include "link/settings.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Restores the log mode after each test.
class LogRule : public testing::Test {
protected:
    void TearDown() override { mh::link::g_nCtrlLogMode = saved_; }
    DebugCapture capture;

private:
    uint32_t saved_ = mh::link::g_nCtrlLogMode;
};

uint16_t logged_call(uint16_t status) {
    TOB_CALL_LOG(status, "tob_pmove_unit:ConnectNo:%d,axis:%d,Dist:%f,posi_mode:%d", 0, 2, 10.5, 0);
    return status;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(LogRule, ModeAndStatusDecideTheLine) {
    struct Case {
        uint32_t mode;
        uint16_t status;
        bool line;
    } cases[] = {
        {0, 0, false}, {0, 4, true},   // failures only
        {1, 0, true},  {1, 4, true},   // every call
        {2, 0, false}, {2, 4, false},  // nothing
        {7, 0, true},  {7, 9, true},   // any other value: every call
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " status " << c.status);
        mh::link::g_nCtrlLogMode = c.mode;
        capture.clear();
        logged_call(c.status);
        EXPECT_EQ(capture.call_lines().size(), c.line ? 1u : 0u);
    }
}

TEST_F(LogRule, TheLineOfAPointToPointMoveOnAMovingAxis) {
    mh::link::g_nCtrlLogMode = 0;
    const unsigned line = __LINE__ + 1;
    TOB_CALL_LOG(4, "tob_pmove_unit:ConnectNo:%d,axis:%d,Dist:%f,posi_mode:%d", 0, 2, 10.5, 0);
    const auto lines = capture.call_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "src\\tobxxx,L:" + std::to_string(line) +
                            ",tob_pmove_unit:ConnectNo:0,axis:2,Dist:10.500000,posi_mode:0,return:4\r\n");
}

TEST(CallTemplate, FormChoiceAndGates) {
    using namespace mh::ctrlapi;
    EXPECT_EQ(choose_form(true, true, 0x253, 0x1001), Form::kPack);
    EXPECT_EQ(choose_form(false, true, 0x253, 0x1001), Form::kHostFifo);
    EXPECT_EQ(choose_form(false, false, 0x1253, 0x1001), Form::kIntegerThousandths);  // low 12 bits
    EXPECT_EQ(choose_form(false, false, 0x955, 0x1000), Form::kOlder);
    EXPECT_EQ(choose_form(false, false, 0x955, 0x1001), Form::kDouble);
    EXPECT_TRUE(type_gate_dated(0x253, 20180904, 20180903));
    EXPECT_FALSE(type_gate_dated(0x253, 20180903, 20180903));
    EXPECT_FALSE(type_gate_dated(0x1253, 20200101, 20180903));  // the whole id counts here

    EXPECT_EQ(extension_axis(3, 6), std::nullopt);
    EXPECT_EQ(extension_axis(8, 6), 2);

    const auto moving = [](uint16_t, uint16_t, int16_t* done) -> uint16_t {
        *done = 0;
        return 0;
    };
    const auto idle = [](uint16_t, uint16_t, int16_t* done) -> uint16_t {
        *done = 1;
        return 0;
    };
    const auto failing = [](uint16_t, uint16_t, int16_t*) -> uint16_t { return 258; };
    EXPECT_EQ(gate_axis_idle(0, 1, kAxisBusy, moving), kAxisBusy);
    EXPECT_EQ(gate_axis_idle(0, 1, kRefusedWhileMoving, moving), kRefusedWhileMoving);
    EXPECT_EQ(gate_axis_idle(0, 1, kAxisBusy, idle), kOk);
    EXPECT_EQ(gate_axis_idle(0, 1, kAxisBusy, failing), 258);
    EXPECT_EQ(gate_axis_moving(0, 1, idle), kRefusedWhileMoving);
    EXPECT_EQ(gate_axis_moving(0, 1, moving), kOk);
}
}  // namespace MH_TEST_UNIT
}  // namespace
