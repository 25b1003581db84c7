// The command buffer and the multi-segment lists against the simulated card: every segment export
// checked against the entry it sends, the wait and delay conversions of both command sets, the
// counts refused before sending, the readers, the irregular log lines, and a list opened, filled,
// started and polled to its end.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "motion_lists_fixture.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::MotionListsTest;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class CmdBuf : public MotionListsTest {};

using mh::test::at;

// The sample values are chosen so that an argument written to the wrong place of an entry shows up
// as a mismatch. The fractions are halves, which a double holds exactly, so they can be compared
// for equality. Rows with one axis, one trigger or one input pass element 0 of these arrays as a
// plain number: axis 3, target 10.5, trigger axis 5 at 100.5, input 11.
const uint16_t kAxes[2] = {3, 4};
const double kTargets[2] = {10.5, 20.5};
const double kSoftPos[2] = {1.5, 2.5};
const double kSoftVel[2] = {3.5, 4.5};
const double kSoftEnd[2] = {5.5, 6.5};
const double kSafe[2] = {7.5, 8.5};
const uint16_t kTrigAxes[3] = {5, 6, 7};
const double kTrigPos[3] = {100.5, 200.5, 300.5};
const uint16_t kTrigType[3] = {1, 2, 3};
const uint16_t kTrigMode[3] = {4, 5, 6};
const uint16_t kInputs[2] = {11, 12};
const uint16_t kLevels[2] = {1, 0};

// What one segment export must put into the entry.
struct Row {
    std::string name;
    // Makes the whole export call with its arguments fixed, so the test loop can treat exports of
    // different signatures alike.
    std::function<uint16_t()> call;
    uint8_t cmd_type;
    // Byte 13 of the entry. Exports that take a process mode are called with 7 and must pass it
    // on; the others fill in a value themselves, for example 0 for the up rows and 1 for the down
    // rows without a mode argument.
    uint8_t process_mode;
    uint16_t axes;  // axis count
    // When true, the soft landing flag of each axis must be 1 and its three soft landing values
    // filled; otherwise flag and values must be 0.
    bool two_stage;
    // Byte 104, the kind of trigger. Kind 3 serves one trigger axis as well as three, so it does
    // not tell their number, which has a field of its own.
    uint8_t trig_kind;
    uint16_t trig_axes;                // trigger axis count
    uint16_t inputs;                   // trigger input count
    // Set for the down rows that name their trigger axes but take no positions, types or modes;
    // the axis numbers still have to be in the entry.
    bool zero_trigger_values = false;  // commanded axes: positions, types and modes 0
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Each row calls one export and compares the 2018 request it leaves with the row's values. These
// segments share one fixed entry of 172 bytes, with room for two axes, three trigger axes and five
// trigger inputs, and differ in what they fill in. A new export of this family is covered by
// adding a row.
TEST_F(CmdBuf, EverySegmentRowFillsItsEntry) {
    const std::vector<Row> rows = {
        {"sigaxis", [] { return kar_m_add_sigaxis_moveseg_data(0, 1, 3, 10.5, 7, 99); }, 0, 7, 1, false, 0, 0, 0},
        {"sigaxis twoseg", [] { return kar_m_add_sigaxis_move_twoseg_data(0, 1, 3, 10.5, 1.5, 3.5, 5.5, 7, 99); }, 0, 7,
         1, true, 0, 0, 0},
        {"mutiaxis", [] { return kar_m_add_mutiaxis_moveseg_data(0, 1, 2, kAxes, kTargets, 7, 99); }, 0, 7, 2, false, 0,
         0, 0},
        {"mutiaxis twoseg",
         [] {
             return kar_m_add_mutiaxis_move_twoseg_data(0, 1, 2, kAxes, kTargets, kSoftPos, kSoftVel, kSoftEnd, 7, 99);
         },
         0, 7, 2, true, 0, 0, 0},
        {"up", [] { return kar_m_add_upseg_data(0, 1, 3, 10.5, 99); }, 0, 0, 1, false, 0, 0, 0},
        {"up twoseg", [] { return kar_m_add_up_twoseg_data(0, 1, 3, 10.5, 1.5, 3.5, 5.5, 99); }, 0, 0, 1, true, 0, 0,
         0},
        {"ioTrig", [] { return kar_m_add_ioTrig_movseg_data(0, 1, 2, kAxes, kTargets, 7, 11, 1, 99); }, 0, 7, 2, false,
         1, 0, 1},
        {"ioPosTrig",
         [] {
             // One trigger axis is given by plain values, axis 5 at 100.5 with type 1 and mode 4,
             // while the two inputs come as arrays; hence the counts 1 and 2.
             return kar_m_add_ioPosTrig_movseg_data(0, 1, 2, kAxes, kTargets, 7, 5, 100.5, 1, 4, 2, kInputs, kLevels,
                                                    99);
         },
         0, 7, 2, false, 2, 1, 2},
        {"ioPosTrig twoseg",
         [] {
             return kar_m_add_ioPosTrig_mov_twoseg_data(0, 1, 2, kAxes, kTargets, kSoftPos, kSoftVel, kSoftEnd, 7, 5,
                                                        100.5, 1, 4, 2, kInputs, kLevels, 99);
         },
         0, 7, 2, true, 2, 1, 2},
        {"posTrig", [] { return kar_m_add_posTrig_movseg_data(0, 1, 2, kAxes, kTargets, 7, 5, 100.5, 1, 4, 99); }, 0, 7,
         2, false, 3, 1, 0},
        {"posTrig twoseg",
         [] {
             return kar_m_add_posTrig_mov_twoseg_data(0, 1, 2, kAxes, kTargets, kSoftPos, kSoftVel, kSoftEnd, 7, 5,
                                                      100.5, 1, 4, 99);
         },
         0, 7, 2, true, 3, 1, 0},
        {"mutiposTrig",
         [] {
             return kar_m_add_mutiposTrig_movseg_data(0, 1, 3, 10.5, 7, 3, kTrigAxes, kTrigPos, kTrigType, kTrigMode,
                                                      99);
         },
         0, 7, 1, false, 3, 3, 0},
        {"mutiposTrig twoseg",
         [] {
             return kar_m_add_mutiposTrig_mov_twoseg_data(0, 1, 3, 10.5, 1.5, 3.5, 5.5, 7, 3, kTrigAxes, kTrigPos,
                                                          kTrigType, kTrigMode, 99);
         },
         0, 7, 1, true, 3, 3, 0},
        {"down",
         [] {
             // The safe position 7.5 comes before the target 10.5. No process mode is passed, yet
             // the entry has to hold 1.
             return kar_m_add_posTrig_down_seg_data(0, 1, 3, 7.5, 10.5, 3, kTrigAxes, kTrigPos, kTrigType, kTrigMode,
                                                    99);
         },
         0, 1, 1, false, 9, 3, 0},
        {"down twoseg",
         [] {
             return kar_m_add_posTrig_down_twoseg_data(0, 1, 3, 7.5, 10.5, 1.5, 3.5, 5.5, 3, kTrigAxes, kTrigPos,
                                                       kTrigType, kTrigMode, 99);
         },
         0, 1, 1, true, 9, 3, 0},
        {"io down",
         [] {
             // Adds input 11 at level 1 to the lowering segment. The trigger kind stays 9, so the
             // input fields are what tells the two apart.
             return kar_m_add_ioPosTrig_down_seg_data(0, 1, 3, 7.5, 10.5, 3, kTrigAxes, kTrigPos, kTrigType, kTrigMode,
                                                      11, 1, 99);
         },
         0, 1, 1, false, 9, 3, 1},
        {"io down twoseg",
         [] {
             return kar_m_add_ioPosTrig_down_twoseg_data(0, 1, 3, 7.5, 10.5, 1.5, 3.5, 5.5, 3, kTrigAxes, kTrigPos,
                                                         kTrigType, kTrigMode, 11, 1, 99);
         },
         0, 1, 1, true, 9, 3, 1},
        {"down on command", [] { return kar_m_add_posTrig_down_seg_cmd_data(0, 1, 3, 7.5, 10.5, 3, kTrigAxes, 99); }, 0,
         1, 1, false, 5, 3, 0, true},
        {"down on command twoseg",
         [] { return kar_m_add_posTrig_down_twoseg_cmd_data(0, 1, 3, 7.5, 10.5, 1.5, 3.5, 5.5, 3, kTrigAxes, 99); }, 0,
         1, 1, true, 5, 3, 0, true},
        {"single down",
         [] {
             // Kind 8 takes the process mode from the caller, here 7, where the kind 9 rows have a
             // fixed 1.
             return kar_m_add_mutiposTrig_singledown_seg_data(0, 1, 3, 7.5, 10.5, 7, 3, kTrigAxes, kTrigPos, kTrigType,
                                                              kTrigMode, 99);
         },
         0, 7, 1, false, 8, 3, 0},
        {"multi down",
         [] {
             return kar_m_add_mutiposTrig_mutidown_seg_data(0, 1, 2, kAxes, kSafe, kTargets, 7, 3, kTrigAxes, kTrigPos,
                                                            kTrigType, kTrigMode, 99);
         },
         0, 7, 2, false, 8, 3, 0},
        {"posTrig outbit", [] { return kar_m_posTrig_outbit(0, 1, 9, 1, 5, 100.5, 1, 4, 99); }, 1, 0, 0, false, 3, 1,
         0},
        {"mutiposTrig outbit",
         [] { return kar_m_mutiposTrig_outbit(0, 1, 9, 1, 7, 3, kTrigAxes, kTrigPos, kTrigType, kTrigMode, 99); }, 1, 7,
         0, false, 3, 3, 0},
        {"immediate outbit", [] { return kar_m_immediate_write_outbit(0, 1, 9, 1, 99); }, 1, 0, 0, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared per row so that last(2018) cannot return the entry of the row before.
        firmware().clear_requests();
        ASSERT_EQ(row.call(), 0);
        const Bytes r = last(2018);
        ASSERT_EQ(r.size(), 172u);
        EXPECT_EQ(at<uint16_t>(r, 6), 1);
        EXPECT_EQ(at<int32_t>(r, 8), 99);
        EXPECT_EQ(r[12], row.cmd_type);
        EXPECT_EQ(r[13], row.process_mode);
        EXPECT_EQ(at<uint16_t>(r, 14), row.axes);
        // Per-axis fields are arrays of two laid end to end: axis numbers from 16, targets from
        // 20, then the soft landing values from 36, 52 and 68. The target of the second axis is
        // thus at 20 + 8 = 28.
        for (uint16_t i = 0; i < row.axes; ++i) {
            EXPECT_EQ(at<uint16_t>(r, 16 + 2 * i), kAxes[i] + (row.axes == 1 ? 0 : 0));
            EXPECT_EQ(at<double>(r, 20 + 8 * i), kTargets[i]);
            EXPECT_EQ(r[100 + i], row.two_stage ? 1 : 0) << "soft landing flag of axis " << i;
            EXPECT_EQ(r[102 + i], 1) << "position mode of axis " << i;
            EXPECT_EQ(at<double>(r, 36 + 8 * i), row.two_stage ? kSoftPos[i] : 0.0);
            EXPECT_EQ(at<double>(r, 52 + 8 * i), row.two_stage ? kSoftVel[i] : 0.0);
            EXPECT_EQ(at<double>(r, 68 + 8 * i), row.two_stage ? kSoftEnd[i] : 0.0);
        }
        EXPECT_EQ(r[104], row.trig_kind);
        EXPECT_EQ(at<uint16_t>(r, 118), row.trig_axes);
        EXPECT_EQ(at<uint16_t>(r, 116), row.inputs);
        // Trigger axis numbers lie from 120 and positions from 136; types and modes are single
        // bytes from 110 and 113, three of each. The third trigger axis therefore has its position
        // at 136 + 16 = 152, its type at 112 and its mode at 115.
        for (uint16_t i = 0; i < row.trig_axes; ++i) {
            EXPECT_EQ(at<uint16_t>(r, 120 + 2 * i), kTrigAxes[i]);
            EXPECT_EQ(at<double>(r, 136 + 8 * i), row.zero_trigger_values ? 0.0 : kTrigPos[i]);
            EXPECT_EQ(r[110 + i], row.zero_trigger_values ? 0 : kTrigType[i]);
            EXPECT_EQ(r[113 + i], row.zero_trigger_values ? 0 : kTrigMode[i]);
        }
        // Input numbers take two bytes each from 126, their levels one byte each from 105.
        for (uint16_t i = 0; i < row.inputs; ++i) {
            EXPECT_EQ(at<uint16_t>(r, 126 + 2 * i), kInputs[i]);
            EXPECT_EQ(r[105 + i], kLevels[i]);
        }
        // Bytes 160 and 168 hold the output number and its level, which the rows of command type 1
        // pass as 9 and 1. In a motion segment both must stay 0.
        EXPECT_EQ(at<uint16_t>(r, 160), row.cmd_type == 1 ? 9 : 0);
        EXPECT_EQ(r[168], row.cmd_type == 1 ? 1 : 0);
        EXPECT_EQ(r[169], 0);
    }
}

// The safe positions start at byte 84, eight bytes per axis, which puts the second at 92; the row
// test leaves these bytes out.
TEST_F(CmdBuf, LoweringSegmentsCarryTheirSafePositions) {
    ASSERT_EQ(kar_m_add_mutiposTrig_mutidown_seg_data(0, 1, 2, kAxes, kSafe, kTargets, 0, 1, kTrigAxes, kTrigPos,
                                                      kTrigType, kTrigMode, 5),
              0);
    Bytes r = last(2018);
    EXPECT_EQ(at<double>(r, 84), 7.5);
    EXPECT_EQ(at<double>(r, 92), 8.5);
    // With a count of zero trigger axes the four trigger arrays may be null, and the segment is
    // still sent as kind 9.
    ASSERT_EQ(kar_m_add_posTrig_down_seg_data(0, 1, 3, 2.25, 10.5, 0, nullptr, nullptr, nullptr, nullptr, 5), 0);
    r = last(2018);
    EXPECT_EQ(at<double>(r, 84), 2.25);
    EXPECT_EQ(r[104], 9);
}

// A torque segment reuses the positioning fields: torque 35.5 goes where a target would be, at
// byte 20, and its limit 12.5 where the soft landing position would be, at 36. The arguments 1 and
// 2 that follow land in bytes 100 and 102. The field at 52 stays 0, and the trigger is filled as
// for a plain position trigger, kind 3.
TEST_F(CmdBuf, TorqueSegmentCarriesTorqueAndItsLimit) {
    ASSERT_EQ(kar_m_add_posTrig_torque_movseg_data(0, 2, 3, 35.5, 12.5, 1, 2, 5, 100.5, 1, 4, 8), 0);
    const Bytes r = last(2018);
    EXPECT_EQ(r[12], 4);
    EXPECT_EQ(r[13], 0);
    EXPECT_EQ(at<double>(r, 20), 35.5);
    EXPECT_EQ(at<double>(r, 36), 12.5);
    EXPECT_EQ(r[100], 1);
    EXPECT_EQ(r[102], 2);
    EXPECT_EQ(at<double>(r, 52), 0.0);
    EXPECT_EQ(r[104], 3);
    EXPECT_EQ(at<uint16_t>(r, 120), 5);
}

// Each case breaks one rule: a count larger than the request can hold, or a null array that its
// count needs. The answer must be 18 with nothing sent.
TEST_F(CmdBuf, SegmentsBeyondTheEntryAreRefused) {
    const uint16_t three[3] = {1, 2, 3};
    const double d3[3] = {1, 2, 3};
    const uint16_t four[4] = {1, 2, 3, 4};
    const double d4[4] = {1, 2, 3, 4};
    const uint16_t six[6] = {1, 2, 3, 4, 5, 6};
    // The lambdas hold references to the local arrays, so they have to run within this test.
    const std::vector<std::pair<std::string, std::function<uint16_t()>>> cases = {
        {"mutiaxis", [&] { return kar_m_add_mutiaxis_moveseg_data(0, 1, 3, three, d3, 0, 1); }},
        {"mutiaxis twoseg", [&] { return kar_m_add_mutiaxis_move_twoseg_data(0, 1, 3, three, d3, d3, d3, d3, 0, 1); }},
        {"ioTrig", [&] { return kar_m_add_ioTrig_movseg_data(0, 1, 3, three, d3, 0, 1, 1, 1); }},
        {"ioPosTrig",
         [&] { return kar_m_add_ioPosTrig_movseg_data(0, 1, 3, three, d3, 0, 1, 1, 1, 1, 1, six, six, 1); }},
        {"ioPosTrig twoseg",
         [&] {
             return kar_m_add_ioPosTrig_mov_twoseg_data(0, 1, 3, three, d3, d3, d3, d3, 0, 1, 1, 1, 1, 1, six, six, 1);
         }},
        {"posTrig", [&] { return kar_m_add_posTrig_movseg_data(0, 1, 3, three, d3, 0, 1, 1, 1, 1, 1); }},
        {"posTrig twoseg",
         [&] { return kar_m_add_posTrig_mov_twoseg_data(0, 1, 3, three, d3, d3, d3, d3, 0, 1, 1, 1, 1, 1); }},
        {"multi down, three axes",
         [&] {
             return kar_m_add_mutiposTrig_mutidown_seg_data(0, 1, 3, three, d3, d3, 0, 1, four, d4, four, four, 1);
         }},
        {"multi down, four trigger axes",
         [&] {
             // One motion axis fits, so the refusal comes from the four trigger axes; the entry
             // has room for three.
             return kar_m_add_mutiposTrig_mutidown_seg_data(0, 1, 1, three, d3, d3, 0, 4, four, d4, four, four, 1);
         }},
        {"six trigger inputs",
         [&] { return kar_m_add_ioPosTrig_movseg_data(0, 1, 1, three, d3, 0, 1, 1, 1, 1, 6, six, six, 1); }},
        {"missing targets", [&] { return kar_m_add_mutiaxis_moveseg_data(0, 1, 2, three, nullptr, 0, 1); }},
        {"missing trigger positions",
         [&] { return kar_m_add_posTrig_down_seg_data(0, 1, 1, 0, 0, 2, four, nullptr, four, four, 1); }},
        {"raw entry of 13 axes",
         [&] {
             // The arrays are shorter than 13 elements, so the count has to be refused before an
             // element beyond their end is read.
             return kar_cmd_buf_add_cmd(0, 1, 0, 0, 0, 13, six, d4, d4, six, d4, d4, six, d4, 0, 0, nullptr, nullptr,
                                        nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0);
         }},
        {"raw entry missing safePos",
         [&] {
             return kar_cmd_buf_add_cmd(0, 1, 0, 0, 0, 1, six, d4, d4, six, d4, d4, six, nullptr, 0, 0, nullptr,
                                        nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0);
         }},
        {"line of 17 axes",
         [&] {
             // These arrays really have 17 elements. The request has sixteen axis slots, so it is
             // the count and not missing data that is refused.
             uint16_t axes[17] = {};
             double targets[17] = {};
             return kar_m_add_line_moveseg_data_multi(0, 1, 17, axes, targets, 1);
         }},
        {"line missing its axes", [&] { return kar_m_add_line_moveseg_data_multi(0, 1, 2, nullptr, d3, -5); }},
        {"line missing its targets", [&] { return kar_m_add_line_moveseg_data_multi(0, 1, 2, three, nullptr, -5); }},
        {"axis moves missing their marks",
         [&] { return kar_m_add_sigaxis_moveseg_data_multi(0, 1, 3, three, d3, nullptr); }},
        {"axis moves missing their targets",
         [&] {
             // Valid marks leave the null targets as the one reason for the refusal.
             const int32_t marks[3] = {1, 2, 3};
             return kar_m_add_sigaxis_moveseg_data_multi(0, 1, 3, three, nullptr, marks);
         }},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), 18);
    }
    // Checked once after the loop, since the log is not cleared between the cases: a request sent
    // by one of them would still be in it.
    EXPECT_TRUE(requests().empty());
    // A command of type 1 needs no motion arrays.
    EXPECT_EQ(kar_cmd_buf_add_cmd(0, 1, 0, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 3, 1, 0),
              0);
    EXPECT_EQ(kar_cmd_buf_add_cmd(16, 1, 0, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 3, 1, 0),
              9);
    // The accepted type 1 command is the one request; the call for card 16 added none.
    EXPECT_EQ(requests().size(), 1u);
}

// Seconds are turned into whole card ticks: milliseconds with the newer command set, quarters of a
// millisecond with the older one. 1.5 s is 1.5 * 1000 = 1500 or 1.5 * 4000 = 6000. Fractions are
// cut and not rounded: 0.0004 s is 0.4 or 1.6 ticks and gives 0 or 1. A negative time keeps its
// sign.
TEST_F(CmdBuf, WaitAndDelayTimesInCardTicks) {
    struct Tick {
        double seconds;
        int32_t newer, older;
    };
    const Tick ticks[] = {{1.5, 1500, 6000}, {0.0004, 0, 1}, {0.5, 500, 2000}, {-0.25, -250, -1000}};
    for (bool newer : {true, false}) {
        if (newer) make_newer();
        else make_older();
        for (const Tick& t : ticks) {
            SCOPED_TRACE(t.seconds);
            const int32_t want = newer ? t.newer : t.older;
            // The wait is a command of type 2 that shares fields with the output commands: input
            // number 7 at byte 160 and level 1 at 168. Its time is a 32-bit tick count at 164.
            ASSERT_EQ(kar_m_wait_input(0, 1, 7, 1, t.seconds, 3), 0);
            Bytes r = last(2018);
            EXPECT_EQ(r[12], 2);
            EXPECT_EQ(r[13], 1);
            EXPECT_EQ(at<uint16_t>(r, 160), 7);
            EXPECT_EQ(r[168], 1);
            EXPECT_EQ(at<int32_t>(r, 164), want);
            // The delay has type 3 and keeps its time in the same field as the wait.
            ASSERT_EQ(kar_m_delay_time(0, 1, t.seconds, 3), 0);
            r = last(2018);
            EXPECT_EQ(r[12], 3);
            EXPECT_EQ(at<int32_t>(r, 164), want);
        }
    }
    // Times that are no number or do not fit the tick count send nothing.
    firmware().clear_requests();
    // The older set is still selected here, so 1e9 s would be 4e12 ticks, far beyond the
    // 2147483647 of a 32-bit count. Casting such a double, a NaN or an infinity to an integer is
    // undefined in C++, so these times have to be sorted out before the conversion.
    for (double bad : {std::nan(""), 1e9, -1e9, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(kar_m_wait_input(0, 1, 7, 1, bad, 3), 2);
        EXPECT_EQ(kar_m_delay_time(0, 1, bad, 3), 2);
    }
    EXPECT_TRUE(requests().empty());
}

// The readers must stay within the caller's arrays, refuse a missing output before sending, and
// leave the outputs alone when the card fails.
TEST_F(CmdBuf, GroupReadersAndTheirRefusals) {
    groups_.script_config(2, std::vector<uint16_t>(14, 0));
    {
        std::vector<uint16_t> fourteen(14);
        for (uint16_t i = 0; i < 14; ++i) fourteen[i] = static_cast<uint16_t>(20 + i);
        groups_.script_config(2, fourteen);
    }
    int16_t state = 0, list[13] = {};
    // One element more than the twelve that may be copied; the 77 in it must survive.
    list[12] = 77;
    uint16_t n = 0;
    ASSERT_EQ(kar_cmd_buf_get_group_config(0, 2, &state, &n, list), 0);
    // The count is reported as the card gives it, 14, although the list receives twelve entries,
    // so n is not the number of entries written. Entry 11, the last one copied, is 20 + 11 = 31.
    EXPECT_EQ(n, 14);
    EXPECT_EQ(list[11], 31);
    EXPECT_EQ(list[12], 77);
    EXPECT_EQ(kar_cmd_buf_get_group_config(0, 2, nullptr, &n, list), 18);
    uint16_t enable = 0, phase = 0, st = 0;
    int32_t mark = 0, reason = 0;
    EXPECT_EQ(kar_cmd_buf_get_group_run_info(0, 2, &enable, &mark, &reason, &phase, nullptr), 18);
    double allow = 0;
    log_everything();
    EXPECT_EQ(kar_cmd_buf_get_allow_error(0, 2, nullptr), 18);
    EXPECT_EQ(kar_m_get_encoder_error_allow(0, 2, nullptr), 18);
    EXPECT_EQ(kar_m_remain_space(0, 2, nullptr), 18);
    EXPECT_EQ(kar_m_get_wait_flag(0, 2, 1, nullptr), 18);
    // The sizes are added, so a single request of one of these commands would make the sum
    // non-zero.
    EXPECT_EQ(sent(2021).size() + sent(2025).size() + sent(998).size() + sent(818).size(), 0u);
    // The refusals of the logged readers are logged, the missing output shown as 0.
    EXPECT_EQ(
        call_lines(),
        (std::vector<std::string>{
            "Dll_Source\\KAR,L:#,kar_cmd_buf_get_allow_error:CardNo:0,group:2,allow_error:0.000000,return:18\r\n",
            "Dll_Source\\KAR,L:#,kar_m_get_encoder_error_allow:CardNo:0,group:2,allow_error:0.000000,return:18\r\n",
            "Dll_Source\\KAR,L:#,kar_m_remain_space:CardNo:0,Crd:2, data:0, enable:0,return:18\r\n",
            "Dll_Source\\KAR,L:#,kar_m_get_wait_flag:CardNo:0,Group:2,FlagNo:1,Wait_Flag:0,return:18\r\n",
        }));
    // Round trips through the card.
    ASSERT_EQ(kar_m_set_encoder_error_allow(0, 2, 0.125), 0);
    // Written through one export name and read through the other: both reach the same allowed
    // error of the group.
    ASSERT_EQ(kar_cmd_buf_get_allow_error(0, 2, &allow), 0);
    EXPECT_EQ(allow, 0.125);
    ASSERT_EQ(kar_m_set_wait_flag(0, 2, 3, 9), 0);
    uint16_t flag = 0;
    ASSERT_EQ(kar_m_get_wait_flag(0, 2, 3, &flag), 0);
    EXPECT_EQ(flag, 9);
    EXPECT_EQ(last(818), Bytes(Packet(10, 818).u16(6, 2).u16(8, 3)));
    // A failing card leaves the outputs alone.
    firmware().script_once(2020, CardAnswer{5, {}});
    // A marker value: the failed read must return the card's 5 and not touch n.
    n = 1234;
    EXPECT_EQ(kar_cmd_buf_get_group_config(0, 2, &state, &n, list), 5);
    EXPECT_EQ(n, 1234);
    (void)st;
}

// The calls follow the working order of a list: it is opened with its axes, given their profiles,
// filled, started, polled until it ends, stopped and closed. The model's group is looked at on the
// way to see what each call left in it.
TEST_F(CmdBuf, ListFromOpenToEnd) {
    // With a newer card the delay of 0.25 s below is counted in milliseconds, hence 250.
    make_newer_card();
    const uint16_t axes[2] = {1, 2};
    ASSERT_EQ(kar_m_open_list(0, 4, 2, axes), 0);
    const double start[2] = {1, 2}, max[2] = {10, 20}, tacc[2] = {0.1, 0.2}, tdec[2] = {0.3, 0.4}, stop[2] = {0.5, 0.6};
    ASSERT_EQ(kar_m_set_muti_profile_unit(0, 4, 2, axes, start, max, tacc, tdec, stop), 0);
    // Axis 2 already got a profile from the call before; this one, sent as command 2032, replaces
    // it, while axis 1 keeps the earlier values.
    ASSERT_EQ(kar_m_set_profile_unit_acc(0, 4, 2, 5, 50, 100, 200, 1), 0);
    ASSERT_EQ(kar_m_add_mutiaxis_moveseg_data(0, 4, 2, axes, kTargets, 0, 11), 0);
    ASSERT_EQ(kar_m_delay_time(0, 4, 0.25, 12), 0);
    // The delay above travels as a 2018 entry with a tick count, this one as command 2030 with the
    // seconds as a double.
    ASSERT_EQ(kar_m_add_time_delay(0, 4, 0.5, 13), 0);
    int32_t room = 0;
    ASSERT_EQ(kar_m_remain_space(0, 4, &room), 0);
    // The move of two axes takes one place, as does each delay, so three are gone.
    EXPECT_EQ(room, mh::sim::CmdBufModel::kCapacity - 3);
    ASSERT_EQ(kar_m_start_list(0, 4), 0);
    const mh::sim::CmdBufGroup g = groups_.group(4);
    EXPECT_EQ(g.axes, (std::vector<uint16_t>{1, 2}));
    ASSERT_EQ(g.items.size(), 3u);
    EXPECT_EQ(g.items[0].targets, (std::vector<double>{10.5, 20.5}));
    EXPECT_EQ(g.items[1].time_value, 250);
    EXPECT_EQ(g.items[2].command, 2030);
    EXPECT_EQ(g.profiles.at(1).tacc, 0.1);
    EXPECT_EQ(g.profiles.at(1).stop_vel, 0.5);
    EXPECT_EQ(g.profiles.at(2).command, 2032);
    EXPECT_EQ(g.profiles.at(2).tacc, 100);
    std::vector<int32_t> marks;
    // Each poll reports a mark, and the loop ends at state 0. Five rounds are more than the three
    // entries need, and the bound keeps a list that does not end from hanging the test. state
    // starts at 9 so that a 0 has to come from the reply.
    for (int i = 0; i < 5; ++i) {
        uint16_t state = 9, enable = 0, phase = 0;
        int32_t reason = 0, mark = 0;
        ASSERT_EQ(kar_m_get_run_state(0, 4, &state, &enable, &reason, &phase, &mark), 0);
        // Stored before the state is looked at, so the mark that comes with state 0, here 13, is
        // kept.
        marks.push_back(mark);
        if (state == 0) break;
    }
    EXPECT_EQ(marks, (std::vector<int32_t>{11, 12, 13}));
    ASSERT_EQ(kar_m_stop_list(0, 4, 1), 0);
    ASSERT_EQ(kar_m_close_list(0, 4), 0);
    EXPECT_FALSE(groups_.group(4).open);
    // Group and stop mode go as single bytes at 6 and 7, unlike the 16-bit group of the segment
    // entries.
    EXPECT_EQ(last(2019), Bytes(Packet(8, 2019).u8(6, 4).u8(7, 1)));
}

// Covers lines that cannot be derived from an export's own name and arguments. The whole sequence
// is compared, so a changed order or an extra line fails as well as a changed text.
TEST_F(CmdBuf, IrregularLogLines) {
    log_everything();
    const uint16_t axes[2] = {3, 4};
    const double targets[2] = {1.5, 2.5};
    const int32_t marks[2] = {7, 8};
    int32_t room = 0;
    ASSERT_EQ(kar_cmd_buf_temp_delete(0, 1, 2, 3, 4), 24);  // the card does not know 2026 here
    // Logged under a name ending in _fifo, not its own, with a head line and then one line for
    // each of the two axes.
    ASSERT_EQ(kar_m_add_sigaxis_moveseg_data_multi(0, 1, 2, axes, targets, marks), 0);
    // Logs under the name kar_cmd_buf_set_allow_error, so this call and the next leave identical
    // lines.
    ASSERT_EQ(kar_m_set_encoder_error_allow(0, 1, 0.5), 0);
    ASSERT_EQ(kar_cmd_buf_set_allow_error(0, 1, 0.5), 0);
    ASSERT_EQ(kar_m_remain_space(0, 1, &room), 0);
    // The mode 3 is passed but does not appear in the line.
    ASSERT_EQ(kar_m_pause_list(0, 1, 3), 0);
    // Sends two axes but shows just the first entry of each array, axis 3 and target 1.5, in a
    // single line.
    ASSERT_EQ(kar_m_add_line_moveseg_data_multi(0, 1, 2, axes, targets, 6), 0);
    ASSERT_EQ(kar_m_add_sigaxis_moveseg_data(0, 1, 3, 10.5, 7, 99), 0);
    ASSERT_EQ(kar_m_add_mutiaxis_moveseg_data(0, 1, 2, axes, targets, 0, 5), 0);
    const std::vector<std::string> want = {
        "Dll_Source\\KAR,L:#,kar_cmd_buf_temp_delete:CardNo:0,group:1,addr:2,num:3,delete_mode = 4,return:24\r\n",
        "Dll_Source\\KAR,L:#,kar_m_add_sigaxis_moveseg_data_fifo:CardNo:0,group:1,AxisNum:2,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_m_add_sigaxis_moveseg_data_fifo:i:0,AxisList[i]:3,Target_Pos[i]:1.500000,mark[i]:"
        "7\r\n",
        "Dll_Source\\KAR,L:#,kar_m_add_sigaxis_moveseg_data_fifo:i:1,AxisList[i]:4,Target_Pos[i]:2.500000,mark[i]:"
        "8\r\n",
        "Dll_Source\\KAR,L:#,kar_cmd_buf_set_allow_error:CardNo:0,group:1,allow_error:0.500000,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_cmd_buf_set_allow_error:CardNo:0,group:1,allow_error:0.500000,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_m_remain_space:CardNo:0,Crd:1, data:997, enable:0,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_m_pause_list:CardNo:0,group:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_m_add_line_moveseg_data_multi:CardNo:0,group:1,AxisNum:2,AxisList:3,Target_pos:1."
        "500000,"
        "mark:6,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_m_add_sigaxis_moveseg_data:CardNo:0,group:1,axis:3,Target_pos:10.500000,process_mode:"
        "7,"
        "mark:99,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_m_add_mutiaxis_moveseg_data:CardNo:0,group:1,axisnum:2,process_mode:0,mark:5,return:"
        "0\r\n",
        "Dll_Source\\KAR,L:#,kar_m_add_mutiaxis_moveseg_data:i:0,axis_list[i]:3,Target_pos[i]:1.500000\r\n",
        "Dll_Source\\KAR,L:#,kar_m_add_mutiaxis_moveseg_data:i:1,axis_list[i]:4,Target_pos[i]:2.500000\r\n",
    };
    EXPECT_EQ(call_lines(), want);
    // Both allowed-error exports send the same request.
    const auto sets = sent(2024);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].bytes, sets[1].bytes);
    // A line of 17 axes is refused; its line still shows entry 0 of each array.
    log_everything();
    std::vector<uint16_t> axes17(17, 1);
    std::vector<double> targets17(17, 1.0);
    EXPECT_EQ(kar_m_add_line_moveseg_data_multi(0, 1, 17, axes17.data(), targets17.data(), 6), 18);
    EXPECT_EQ(call_lines(), (std::vector<std::string>{
                                "Dll_Source\\KAR,L:#,kar_m_add_line_moveseg_data_multi:CardNo:0,group:1,AxisNum:17,"
                                "AxisList:1,Target_pos:1.000000,mark:6,return:18\r\n"}));
}

// Two exports with the same arguments, each logging under its own name: a head line with the count
// and status, then one line per axis with the plan mode and seven values.
TEST_F(CmdBuf, ExtendedProfileLogsEveryAxis) {
    log_everything();
    const uint16_t axes[1] = {3}, plan[1] = {2};
    const double v[1] = {1.5};
    ASSERT_EQ(kar_cmd_buf_set_axis_profile_ext(0, 1, 1, axes, plan, v, v, v, v, v, v, v), 0);
    ASSERT_EQ(kar_m_cmd_buf_set_profile_extern(0, 1, 1, axes, plan, v, v, v, v, v, v, v), 0);
    const std::vector<std::string> want = {
        "Dll_Source\\KAR,L:#,kar_cmd_buf_set_axis_profile_ext:CardNo:0,group:1,axis_num:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_cmd_buf_set_axis_profile_ext:i:0,axis_list[i]:3,plan_mode[i]:2,start_vel[i]:1.500000,"
        "max_vel[i]:1.500000,stop_vel[i]:1.500000,tacc[i]:1.500000,tdec[i]:1.500000,ja[i]:1.500000,jd[i]:1.500000\r\n",
        "Dll_Source\\KAR,L:#,kar_m_cmd_buf_set_profile_extern:CardNo:0,group:1,axis_num:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_m_cmd_buf_set_profile_extern:i:0,axis_list[i]:3,plan_mode[i]:2,start_vel[i]:1.500000,"
        "max_vel[i]:1.500000,stop_vel[i]:1.500000,tacc[i]:1.500000,tdec[i]:1.500000,ja[i]:1.500000,jd[i]:1.500000\r\n",
    };
    EXPECT_EQ(call_lines(), want);
}

// The list calls built on the command-buffer bodies log a failure the card or channel reports,
// 9 included (a card that is not open answers 9 from the channel); only a card number above 15
// returns at once without a line.
TEST_F(CmdBuf, ListCallsLogTheCardsNine) {
    mh::test::set_output_enable(mh::test::OutputEnable::kAbsent);  // failures only
    const uint16_t axes[1] = {6};
    const double v[1] = {1.5};
    uint16_t state = 0, enable = 0, phase = 0;
    int32_t reason = 0, mark = 0;
    struct Case {
        uint16_t command;
        // Takes the card number, since each case runs twice: with card 0, where the 9 comes from
        // the card, and with 16, where the call itself returns it.
        std::function<uint16_t(uint16_t)> call;
        std::vector<std::string> lines;  // with "#" for the card number
    };
    const std::vector<Case> cases = {
        {2015,
         [&](uint16_t card) { return kar_m_open_list(card, 2, 1, axes); },
         {"kar_m_open_list:CardNo:#,group:2,axis_num:1,return:9\r\n", "kar_m_open_list:i:0,axis_list[i]:6\r\n"}},
        {2016,
         [&](uint16_t card) { return kar_m_close_list(card, 2); },
         {"kar_m_close_list:CardNo:#,group:2,return:9\r\n"}},
        {2017,
         [&](uint16_t card) { return kar_m_start_list(card, 2); },
         {"kar_m_start_list:CardNo:#,group:2,return:9\r\n"}},
        {2019,
         [&](uint16_t card) { return kar_m_stop_list(card, 2, 1); },
         {"kar_m_stop_list:CardNo:#,group:2,stopMode:1,return:9\r\n"}},
        {2023,
         [&](uint16_t card) { return kar_m_pause_list(card, 2, 1); },
         {"kar_m_pause_list:CardNo:#,group:2,return:9\r\n"}},
        {2021,
         [&](uint16_t card) { return kar_m_get_run_state(card, 2, &state, &enable, &reason, &phase, &mark); },
         {"kar_m_get_run_state:CardNo:#,group:2,state:0,enable:0,stop_reason:0,trig_phase:0,mark:0,return:9\r\n"}},
        {2022,
         [&](uint16_t card) { return kar_m_set_muti_profile_unit(card, 2, 1, axes, v, v, v, v, v); },
         {"kar_m_set_muti_profile_unit:CardNo:#,group:2,axis_num:1,return:9\r\n",
          "kar_m_set_muti_profile_unit:i:0,axis_list[i]:6,start_vel[i]:1.500000,max_vel[i]:1.500000,tacc[i]:1.500000,"
          "tdec[i]:1.500000,stop_vel[i]:1.500000\r\n"}},
        {2022,
         [&](uint16_t card) { return kar_m_set_profile_unit(card, 2, 6, 1, 2, 3, 4, 5); },
         {"kar_m_set_profile_unit:CardNo:#,group:2,axis:6,start_vel:1.000000,max_vel:2.000000,tacc:3.000000,"
          "tdec:4.000000,stop_vel:5.000000,return:9\r\n"}},
        {2032,
         [&](uint16_t card) { return kar_m_set_profile_unit_acc(card, 2, 6, 1, 2, 3, 4, 5); },
         {"kar_m_set_profile_unit_acc:CardNo:#,group:2,axis:6,start_vel:1.000000,max_vel:2.000000,tacc:3.000000,"
          "tdec:4.000000,stop_vel:5.000000,return:9\r\n"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lines.front());
        // The card answers 9: the failure is logged like any other.
        firmware().script_once(k.command, CardAnswer{9, {}});
        output_.clear();
        ASSERT_EQ(k.call(0), 9);
        std::vector<std::string> want;
        // A copy, as the stored line is changed. Its first # becomes the card number 0 before the
        // prefix goes in front; the prefix has a # of its own that must stay. Per-axis lines have
        // no card number and pass unchanged.
        for (std::string l : k.lines) {
            const size_t hash = l.find('#');
            if (hash != std::string::npos) l.replace(hash, 1, "0");
            want.push_back("Dll_Source\\KAR,L:#," + l);
        }
        EXPECT_EQ(call_lines(), want);
        // A number above 15: 9 at once, no line, nothing sent.
        output_.clear();
        // The call for card 0 did send its request, so the log has to be emptied before the check
        // below.
        firmware().clear_requests();
        EXPECT_EQ(k.call(16), 9);
        EXPECT_TRUE(call_lines().empty());
        EXPECT_TRUE(requests().empty());
    }
}

// A lowering segment of several axes needs their safe positions: a missing array is a failure
// of the call, logged under the card log rule, with nothing sent.
TEST_F(CmdBuf, MultiAxisLoweringWithoutSafePositionsIsLogged) {
    mh::test::set_output_enable(mh::test::OutputEnable::kAbsent);
    output_.clear();
    firmware().clear_requests();
    EXPECT_EQ(kar_m_add_mutiposTrig_mutidown_seg_data(0, 1, 2, kAxes, nullptr, kTargets, 7, 1, kTrigAxes, kTrigPos,
                                                      kTrigType, kTrigMode, 5),
              18);
    EXPECT_TRUE(requests().empty());
    const std::vector<std::string> lines = call_lines();
    // front() on an empty vector is undefined, so the test stops here when nothing was logged.
    // Just the head line is compared.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "Dll_Source\\KAR,L:#,kar_m_add_mutiposTrig_mutidown_seg_data:CardNo:0,group:1,axisnum:2,process_mode:7,"
              "trigAxisNum:1,mark:5,return:18\r\n");
}

// The multi-segment readers on a reply one byte short of their last field: 18, outputs as they were.
TEST_F(CmdBuf, ListReadersRefuseShortReplies) {
    // Markers that are added up below: four times 7 is 28, three times 7 is 21. The reply is
    // filled with 0x5A, so a field copied from it would change a sum.
    uint16_t state = 7, enable = 7, phase = 7, flag = 7;
    int32_t reason = 7, mark = 7, room = 7;
    double allow = 7.5;
    struct Case {
        uint16_t command;
        // Offset just past the last field the reader needs, counted from the start of the reply;
        // for 818 a 16-bit flag at 12 ends at 14.
        size_t end;
        std::function<uint16_t()> call;
    };
    const std::vector<Case> cases = {
        {2021, 26, [&] { return kar_m_get_run_state(0, 2, &state, &enable, &reason, &phase, &mark); }},
        {998, 16, [&] { return kar_m_remain_space(0, 2, &room); }},
        {2025, 20, [&] { return kar_m_get_encoder_error_allow(0, 2, &allow); }},
        {818, 14, [&] { return kar_m_get_wait_flag(0, 2, 3, &flag); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        // The scripted data start at byte 12 of the reply, so end - 12 bytes would be complete and
        // end - 13 is one short: 7 bytes instead of 8 for the double of 2025.
        firmware().script_once(k.command, CardAnswer{0, Bytes(k.end - 13, 0x5A)});
        EXPECT_EQ(k.call(), 18);
    }
    EXPECT_EQ(state + enable + phase + flag, 28);
    EXPECT_EQ(reason + mark + room, 21);
    EXPECT_EQ(allow, 7.5);
}

// The segment kinds and list settings with commands of their own, each request laid out by hand
// from its table: distinct values in every field, in the export's argument order.
TEST_F(CmdBuf, OwnCommandRequestsByHand) {
    // A plain success without data is scripted for each of these commands, so the result does not
    // depend on what the group model holds.
    for (uint16_t id : {2027, 2028, 2029, 2030, 2031, 2034, 909, 997, 999, 817})
        firmware().script(id, CardAnswer{0, {}});
    const uint16_t axes[3] = {0x0A01, 0x0A02, 0x0A03};
    // Three of sixteen slots are used. Axis numbers start at byte 10 and targets at 44, and 44 +
    // 16 * 8 = 172 is where the marks begin. The unused slots are part of the comparison too.
    const double targets[3] = {-1.25, 2.5e9, 0.0625};
    // One mark is negative and one wider than 16 bits, which would expose a mark sent without its
    // sign or too narrow. Command 2031 has a mark for each of the sixteen slots, 172 + 64 = 236
    // bytes in total, while a line, 2034, has a single one and ends at 176.
    const int32_t marks[3] = {-7, 70000, 0x01020304};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        // Written field by field at byte offsets, after the size and command number. The -2 passed
        // for 997 goes out as its low 16 bits, 0xFFFE.
        Bytes request;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"2027", [] { return kar_m_add_sigaxis_moveseg_data_ex(0, 0x0102, 0x0304, -12.75, -5); },
         Packet(24, 2027).u16(6, 0x0102).u16(8, 0x0304).f64(12, -12.75).i32(20, -5)},
        {"2028", [] { return kar_m_add_wait_event_data(0, 0x0102, 0x0304, 0x0506, 0x0708, 3.5e-3, -99); },
         Packet(28, 2028).u16(6, 0x0102).u16(8, 0x0304).u16(10, 0x0506).u16(12, 0x0708).f64(16, 3.5e-3).i32(24, -99)},
        {"2029", [] { return kar_m_add_trigger_data(0, 0x0102, 0x0304, 0x0506, -8.5, 123456); },
         Packet(24, 2029).u16(6, 0x0102).u16(8, 0x0304).u16(10, 0x0506).f64(12, -8.5).i32(20, 123456)},
        {"2030", [] { return kar_m_add_time_delay(0, 0x0102, 0.0015, -3); },
         Packet(20, 2030).u16(6, 0x0102).f64(8, 0.0015).i32(16, -3)},
        {"2031", [&] { return kar_m_add_sigaxis_moveseg_data_multi(0, 0x0102, 3, axes, targets, marks); },
         Packet(236, 2031).u16(6, 0x0102).u16(8, 3).u16(10, 0x0A01).u16(12, 0x0A02).u16(14, 0x0A03)
             .f64(44, -1.25).f64(52, 2.5e9).f64(60, 0.0625).i32(172, -7).i32(176, 70000).i32(180, 0x01020304)},
        {"2034", [&] { return kar_m_add_line_moveseg_data_multi(0, 0x0102, 3, axes, targets, -42); },
         Packet(176, 2034).u16(6, 0x0102).u16(8, 3).u16(10, 0x0A01).u16(12, 0x0A02).u16(14, 0x0A03)
             .f64(44, -1.25).f64(52, 2.5e9).f64(60, 0.0625).i32(172, -42)},
        {"909", [] { return kar_m_add_trigger_set_od(0, 0x0102, 0x0304, 0x6040, 0x0506, 0x0020, -70000, 0x0A0B0C0D); },
         Packet(24, 909).u16(6, 0x0102).u16(8, 0x0304).u16(10, 0x6040).u16(12, 0x0506).u16(14, 0x0020)
             .i32(16, -70000).i32(20, 0x0A0B0C0D)},
        {"997", [] { return kar_m_add_trigger_set_rxpdo_extra(0, 0x02, 0xF0E1, 0x0304, 0x0506, 0x0708, -2, 0x2345); },
         Packet(28, 997).u8(6, 0x02).u32(8, 0xF0E1).u16(12, 0x0304).u16(14, 0x0506).u16(16, 0x0708).u16(18, 0xFFFE)
             .u16(22, 0x2345)},
        {"999", [] { return kar_m_set_factor_error(0, 0x0102, 0x0304, 1.5, -2.25, 0x0506); },
         Packet(32, 999).u16(6, 0x0102).u16(8, 0x0304).f64(12, 1.5).f64(20, -2.25).u16(28, 0x0506)},
        {"817", [] { return kar_m_set_wait_flag(0, 0x0102, 0x0304, 0x0506); },
         Packet(12, 817).u16(6, 0x0102).u16(8, 0x0304).u16(10, 0x0506)},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        firmware().clear_requests();
        ASSERT_EQ(k.call(), 0);
        const auto all = requests();
        // Exactly one request: an export that asked the card something first, or sent twice, would
        // fail here.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].bytes, k.request);
    }
}

// A 0x7339-platform card counts the wait and delay times in milliseconds, also when its
// information record marks the older command set.
TEST_F(CmdBuf, PlatformCardTicksInMilliseconds) {
    // The older set alone would give quarter-millisecond ticks; the platform number set next has
    // to win over it.
    make_older();
    ctx().m_dwPlatform = mh::card::kPlatform7339;
    ASSERT_EQ(kar_m_wait_input(0, 1, 7, 1, 1.5, 3), 0);
    EXPECT_EQ(at<int32_t>(last(2018), 164), 1500);
    // 0.4 of a millisecond is cut to 0. With the platform back at 0 the same call gives 0.4 * 4 =
    // 1.6, cut to 1, which shows that the platform number alone made the difference.
    ASSERT_EQ(kar_m_delay_time(0, 1, 0.0004, 3), 0);
    EXPECT_EQ(at<int32_t>(last(2018), 164), 0);
    ctx().m_dwPlatform = 0;
    ASSERT_EQ(kar_m_delay_time(0, 1, 0.0004, 3), 0);
    EXPECT_EQ(at<int32_t>(last(2018), 164), 1);
}

// Card numbers run from 0 to 15, so 16 is the first one refused and 255 lies far above. The 9 has
// to come before a request is sent, for the older kar_cmd_buf names and the kar_m names alike.
TEST_F(CmdBuf, BadCardNumberSendsNothing) {
    const uint16_t axes[1] = {1};
    int32_t room = 0;
    EXPECT_EQ(kar_cmd_buf_open(16, 1, 1, axes), 9);
    EXPECT_EQ(kar_m_open_list(16, 1, 1, axes), 9);
    EXPECT_EQ(kar_m_add_sigaxis_moveseg_data(16, 1, 1, 0, 0, 0), 9);
    EXPECT_EQ(kar_m_remain_space(255, 1, &room), 9);
    EXPECT_EQ(kar_m_delay_time(16, 1, 0.1, 0), 9);
    EXPECT_TRUE(requests().empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
