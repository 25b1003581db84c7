// The command-buffer, group-segment, special-motion and shaping encoders against the simulated
// card: request bytes per layout, the 172-byte entry's slots and refusals, counts beyond a
// request's slots refused before anything is sent, and replies unpacked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/analog_io.h"
#include "card_commands/cmd_buf.h"
#include "card_commands/conti_pause.h"
#include "card_commands/gear_cam.h"
#include "card_commands/segment_lists.h"
#include "card_commands/shaping.h"
#include "card_commands/special_motion.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Calls the encoders and compares the request that reached the simulated card, byte for byte, with
// one written out at explicit offsets. An expected packet names the slots that are filled and the
// rest count as zero, so stray data fails as well. The fixture scripts an empty success for the
// set commands, while reads script their own reply data. Refused calls are checked for their
// status and for an empty request log, which is why tests clear the log before they go from
// accepted calls to refused ones.
constexpr uint16_t kRefused = 18;
// Which of the two comes back depends on the function. The 172-byte entry gives 18 for a bad count
// or a missing array and 2 for a value too wide for its byte, while the encoders in
// CountsBeyondTheSlotsAreRefused give 2 for a count.
constexpr uint16_t kBadArg = 2;

// One accepted call: a label for failures, the call with its arguments bound, and the whole
// expected request with its header. Many calls capture locals of the test by reference, so those
// must stay alive and unchanged until run_cases returns.
struct Case {
    std::string name;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

class CmdBufEncoders : public mh::test::SimCardTest {
protected:
    // Each call succeeds with exactly its one request.
    void run_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Without this the log would still hold the case before, and index 0 below would be
            // the wrong request.
            firmware().clear_requests();
            ASSERT_EQ(c.call(card()), 0);
            // This has to be an ASSERT: the next line reads the first request, which does not
            // exist if nothing was sent.
            ASSERT_EQ(requests().size(), 1u);
            EXPECT_EQ(requests()[0].bytes, c.bytes);
        }
    }
    // The base set-up runs first because the firmware scripted here belongs to the card it
    // prepares. Reads such as 2020, 487 or 798 are not in the list: their answers must carry data,
    // so the tests script them.
    void SetUp() override {
        SimCardTest::SetUp();
        for (uint16_t id :
             {2015, 2016, 2017, 2018, 2019, 2022, 2023, 2024, 2027, 2028, 2029, 2030, 2031, 2032, 2033, 484,
              486,  491,  492,  498,  675,  782,  787,  790,  793,  794,  795,  796,  806,  902,  904,  910,
              913,  915,  277,  983,  785,  590,  594,  596,  797,  804,  966,  817,  791,  780,  788})
            firmware().script(id, CardAnswer{0, {}});
    }
};

// The arrays of one entry: two axes, five inputs, three trigger axes, all given.
struct EntryArrays {
    // Each array has one element more than an entry has slots for, so the refusal tests can ask
    // for 3 axes, 4 trigger axes or 6 inputs without pointing past the end. In accepted entries, a
    // surplus element that reached the wire would show in the comparison.
    uint16_t axes[3] = {4, 5, 6};
    double target[3] = {10.5, -20.25, 1};
    double soft_pos[3] = {1.5, 2.5, 3};
    // The arrays that shrink to bytes on the wire each start with a value above 0x7F that no other
    // uses: 0xA1, 0xB2, 0xC3, 0xD4, 0xE5. A byte placed in a neighbour's slot is then easy to see.
    uint16_t flag[3] = {0xA1, 0, 1};
    double soft_vel[3] = {3.5, 4.5, 5};
    double soft_end[3] = {5.5, 6.5, 7};
    uint16_t pos_mode[3] = {0xB2, 1, 1};
    double safe[3] = {7.5, 8.5, 9};
    uint16_t trig_axes[4] = {7, 8, 9, 10};
    uint16_t trig_type[4] = {0xC3, 2, 3, 4};
    uint16_t trig_mode[4] = {0xD4, 5, 6, 7};
    double trig_pos[4] = {100.5, 200.5, 300.5, 400.5};
    uint16_t in_state[6] = {0xE5, 0, 1, 0, 1, 0};
    uint16_t in_list[6] = {11, 12, 13, 14, 15, 16};

    // Fills in every array, needed or not, and leaves it to the encoder to choose by kind. The
    // entry holds pointers into this object, so the EntryArrays must outlive it. A test takes an
    // array away by setting the pointer to null in its own entry.
    CmdBufEntry entry(uint8_t kind, uint16_t axis_num, uint16_t trig_kind, uint16_t trig_axis_num,
                      uint16_t in_num) const {
        CmdBufEntry e;
        e.group = 0x0102;
        e.mark = -77;
        e.kind = kind;
        e.process_mode = 3;
        e.axis_num = axis_num;
        e.axis_list = axes;
        e.target_pos = target;
        e.softland_pos = soft_pos;
        e.softland_flag = flag;
        e.softland_vel = soft_vel;
        e.softland_endvel = soft_end;
        e.pos_mode = pos_mode;
        e.safe_pos = safe;
        e.trig_kind = trig_kind;
        e.trig_axis_num = trig_axis_num;
        e.trig_axis_list = trig_axes;
        e.trig_pos_type = trig_type;
        e.trig_mode = trig_mode;
        e.trig_pos = trig_pos;
        e.trig_in_num = in_num;
        e.trig_in_state = in_state;
        e.trig_in_list = in_list;
        e.time_value = 123456;
        // Bit and level are set for each kind, but the wire carries them for the output action: 9
        // at byte 160 and 0xF6 at byte 168 must be missing from motion and delay entries.
        e.bitno = 9;
        e.on_off = 0xF6;
        e.aux_byte = 0xAB;
        return e;
    }
};

// The part that each kind of entry sends: group at 6, mark at 8, kind at 12 and process mode at
// 13, in a packet of the full 172 bytes. The chained calls return a reference to the temporary
// packet, so the move carries its contents into the result before the temporary ends.
Packet entry_header(uint8_t kind) {
    return std::move(Packet(172, 2018).u16(6, 0x0102).i32(8, -77).u8(12, kind).u8(13, 3));
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// ---- the 172-byte entry ----

TEST_F(CmdBufEncoders, EntryRefusesWhatItCannotHold) {
    const EntryArrays a;
    struct Refusal {
        std::string name;
        CmdBufEntry e;
    };
    // Each count is one above what fits. The last two use a delay (kind 3) with no axes, so that
    // the trigger count and not a rule about axes is what refuses them.
    std::vector<Refusal> cases = {
        {"three axes", a.entry(0, 3, 0, 0, 0)},
        {"six inputs", a.entry(3, 0, 1, 0, 6)},
        {"four trigger axes", a.entry(3, 0, 3, 4, 0)},
    };
    // Each axis array missing in a motion (0) and a torque (4) entry.
    for (uint8_t kind : {0, 4}) {
        // A single axis is enough to make all eight arrays required. Each pass starts from a
        // complete entry and takes one array away, so the refusal can have no other cause.
        for (int missing = 0; missing < 8; ++missing) {
            CmdBufEntry e = a.entry(kind, 1, 0, 0, 0);
            switch (missing) {
                case 0: e.axis_list = nullptr; break;
                case 1: e.target_pos = nullptr; break;
                case 2: e.softland_pos = nullptr; break;
                case 3: e.softland_flag = nullptr; break;
                case 4: e.softland_vel = nullptr; break;
                case 5: e.softland_endvel = nullptr; break;
                case 6: e.pos_mode = nullptr; break;
                default: e.safe_pos = nullptr; break;
            }
            cases.push_back({"kind " + std::to_string(kind) + " axis array " + std::to_string(missing), e});
        }
    }
    // Each trigger array missing, even with counts of 0.
    for (int missing = 0; missing < 6; ++missing) {
        // An output action with trigger kind 2 and nothing to list. The six pointers are still
        // required, so a caller with no inputs or trigger axes has to pass arrays all the same.
        CmdBufEntry e = a.entry(1, 0, 2, 0, 0);
        switch (missing) {
            case 0: e.trig_in_list = nullptr; break;
            case 1: e.trig_in_state = nullptr; break;
            case 2: e.trig_axis_list = nullptr; break;
            case 3: e.trig_pos = nullptr; break;
            case 4: e.trig_mode = nullptr; break;
            default: e.trig_pos_type = nullptr; break;
        }
        cases.push_back({"trigger array " + std::to_string(missing), e});
    }
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CmdBuf_AddCmd(card(), r.e), kRefused);
    }
    // No call in this test may send anything, so the log is not cleared between cases and one look
    // at the end covers them all.
    EXPECT_TRUE(requests().empty());
}

// The kind decides which slots are filled, not which fields the caller has set. A motion fills its
// axis slots as far as the axis count, an output action adds bit and level, and a delay sends
// neither. The trigger lists are filled as far as their own counts.
TEST_F(CmdBufEncoders, EntrySlotsByKind) {
    const EntryArrays a;
    CmdBufEntry delay = a.entry(3, 0, 0, 0, 0);
    delay.axis_list = nullptr;  // not needed by a delay
    // The arrays hold more than one element, but the count is 1, so the second slot of each axis
    // pair, such as bytes 18 and 28, must stay zero.
    CmdBufEntry one_input = a.entry(0, 1, 1, 0, 1);
    CmdBufEntry output = a.entry(1, 0, 0, 0, 0);
    // An output action moves no axis, so it is accepted with null axis arrays that would get a
    // motion entry refused.
    output.axis_list = nullptr;
    output.target_pos = nullptr;
    output.safe_pos = nullptr;
    // The fullest entry, with every list at its limit. The real pairs start 16 bytes apart from 20
    // to 84, so the second axis has its target at 28 and its safe position at 92. Elements that
    // are 0, such as the second input state at byte 106, are sent too but need no mention in the
    // expected packet.
    const CmdBufEntry both = a.entry(0, 2, 3, 3, 5);
    struct Slots {
        std::string name;
        CmdBufEntry e;
        Bytes bytes;
    };
    // clang-format off
    const std::vector<Slots> cases = {
        {"a delay sends header, value and last flag only", delay,
         entry_header(3).i32(164, 123456).u8(169, 0xAB)},
        {"one axis with one input", one_input,
         entry_header(0).u16(14, 1).u16(16, 4).f64(20, 10.5).f64(36, 1.5).f64(52, 3.5).f64(68, 5.5).f64(84, 7.5)
             .u8(100, 0xA1).u8(102, 0xB2).u8(104, 1).u8(105, 0xE5).u16(116, 1).u16(126, 11).i32(164, 123456)
             .u8(169, 0xAB)},
        {"an output action carries bit and level", output,
         entry_header(1).u16(160, 9).i32(164, 123456).u8(168, 0xF6).u8(169, 0xAB)},
        {"two axes, three trigger axes, five inputs", both,
         entry_header(0).u16(14, 2).u16(16, 4).u16(18, 5).f64(20, 10.5).f64(28, -20.25).f64(36, 1.5).f64(44, 2.5)
             .f64(52, 3.5).f64(60, 4.5).f64(68, 5.5).f64(76, 6.5).f64(84, 7.5).f64(92, 8.5).u8(100, 0xA1)
             .u8(102, 0xB2).u8(103, 1).u8(104, 3).u8(105, 0xE5).u8(107, 1).u8(109, 1).u8(110, 0xC3).u8(111, 2)
             .u8(112, 3).u8(113, 0xD4)
             .u8(114, 5).u8(115, 6).u16(116, 5).u16(118, 3).u16(120, 7).u16(122, 8).u16(124, 9).u16(126, 11)
             .u16(128, 12).u16(130, 13).u16(132, 14).u16(134, 15).f64(136, 100.5).f64(144, 200.5).f64(152, 300.5)
             .i32(164, 123456).u8(169, 0xAB)},
    };
    // clang-format on
    for (const Slots& s : cases) {
        SCOPED_TRACE(s.name);
        firmware().clear_requests();
        ASSERT_EQ(CmdBuf_AddCmd(card(), s.e), 0);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].bytes, s.bytes);
    }
    // A byte field given a number above 255 would carry another kind, flag or level: each is
    // refused before anything is sent.
    auto wide = [](CmdBufEntry e, auto change) {
        // The entry came in by value, so the change is made to a copy, and one_input, both and
        // output stay as they were for the next row.
        change(e);
        return e;
    };
    // Cut to a byte, 0x101 would become 1 and 0x100 would become 0, both ordinary values that
    // nothing later could tell from real ones. They stand at index 0 because an entry with one
    // axis or one input reads no further.
    uint16_t wide_flag[3] = {0x101, 0, 1};
    uint16_t wide_state[6] = {0x100, 0, 1, 0, 1, 0};
    const std::pair<const char*, CmdBufEntry> refused[] = {
        {"trigger kind 256", a.entry(3, 0, 256, 3, 5)},
        {"softland flag 0x101", wide(one_input, [&](CmdBufEntry& e) { e.softland_flag = wide_flag; })},
        {"pos mode 0x101", wide(one_input, [&](CmdBufEntry& e) { e.pos_mode = wide_flag; })},
        {"input level 0x100", wide(one_input, [&](CmdBufEntry& e) { e.trig_in_state = wide_state; })},
        {"trigger position type 0x101", wide(both, [&](CmdBufEntry& e) { e.trig_pos_type = wide_flag; })},
        {"trigger mode 0x101", wide(both, [&](CmdBufEntry& e) { e.trig_mode = wide_flag; })},
        {"output level 0x101", wide(output, [](CmdBufEntry& e) { e.on_off = 0x101; })},
    };
    for (const auto& [name, e] : refused) {
        SCOPED_TRACE(name);
        firmware().clear_requests();
        EXPECT_EQ(CmdBuf_AddCmd(card(), e), 2);
        EXPECT_TRUE(requests().empty());
    }
}

// ---- group requests ----

TEST_F(CmdBufEncoders, OpenDeclaresTheAxesItCarries) {
    // There are 17 elements so that even the refused count of 17 stays within the array.
    uint16_t axes[17];
    for (uint16_t i = 0; i < 17; ++i) axes[i] = static_cast<uint16_t>(i + 1);
    EXPECT_EQ(CmdBuf_Open(card(), 3, 0, axes), kRefused);
    EXPECT_EQ(CmdBuf_Open(card(), 3, 17, axes), kRefused);
    // The group travels in a 16-bit field the card reads as a byte: 0x105 would open group 5.
    EXPECT_EQ(CmdBuf_Open(card(), 0x0105, 1, axes), 2);
    EXPECT_TRUE(requests().empty());
    // 0xF5 is above 127 but fits a byte, so it goes through: the limit is the width of the field,
    // with no sign involved.
    ASSERT_EQ(CmdBuf_Open(card(), 0x00F5, 1, axes), 0);
    ASSERT_EQ(CmdBuf_Open(card(), 3, 16, axes), 0);
    ASSERT_EQ(requests().size(), 2u);
    // The length is 10 bytes plus 2 for each axis, 12 for one and 42 for sixteen. The request is
    // cut to the axes it carries and not padded to sixteen slots.
    EXPECT_EQ(requests()[0].bytes, Bytes(Packet(12, 2015).u16(6, 0xF5).u16(8, 1).u16(10, 1)));
    Packet sixteen(42, 2015);
    sixteen.u16(6, 3).u16(8, 16);
    for (uint16_t i = 0; i < 16; ++i) sixteen.u16(10 + 2 * i, static_cast<uint16_t>(i + 1));
    EXPECT_EQ(requests()[1].bytes, Bytes(sixteen));
}

// The reply is a first value, a count and then the values. The card reports 20 and sends 20, yet
// the caller's array receives twelve while count still says 20. A caller that loops over the
// values must therefore stop at 12 whatever count says.
TEST_F(CmdBufEncoders, ConfigurationCopiesTwelveAndReportsTheCardsCount) {
    Data reply;
    reply.u16(7).u16(20);
    for (uint16_t i = 0; i < 20; ++i) reply.u16(static_cast<uint16_t>(100 + i));
    firmware().script(2020, CardAnswer{0, reply});
    uint16_t first = 0, count = 0;
    uint16_t values[13] = {};
    // One element beyond the twelve, to catch a copy that follows the card's count.
    values[12] = 0xBEEF;
    ASSERT_EQ(CmdBuf_GetGroupConfig(card(), 2, &first, &count, values), 0);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[11], 111);
    EXPECT_EQ(values[12], 0xBEEF);
    EXPECT_EQ(requests()[0].bytes, Bytes(Packet(8, 2020).u8(6, 2)));
}

// The pointers are checked before the exchange, so a null costs no request. The first and the last
// output are tried, which shows that the check reaches both ends of the list.
TEST_F(CmdBufEncoders, RunInformationNeedsEveryOutput) {
    // The second u16 of the reply has no output of its own; the two i32 begin after it, and the
    // closing two bytes are widened to u16.
    firmware().script(2021, CardAnswer{0, Data().u16(1).u16(0).i32(-5).i32(6).u8(2).u8(3)});
    uint16_t state = 0, b1 = 0, b2 = 0;
    int32_t v1 = 0, v2 = 0;
    EXPECT_EQ(CmdBuf_GetGroupRunInfo(card(), 1, nullptr, &v1, &v2, &b1, &b2), kRefused);
    EXPECT_EQ(CmdBuf_GetGroupRunInfo(card(), 1, &state, &v1, &v2, &b1, nullptr), kRefused);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(CmdBuf_GetGroupRunInfo(card(), 1, &state, &v1, &v2, &b1, &b2), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(v1, -5);
    EXPECT_EQ(v2, 6);
    EXPECT_EQ(b1, 2);
    EXPECT_EQ(b2, 3);
}

// The request does not follow the order of the struct: it takes acc, dec, max, start and then
// stop. The values make that visible. The first five arrays hold n for axis 0 and 10 + n for axis
// 1, so acc, the fourth, must appear as 4 and 14 at bytes 16 and 24.
TEST_F(CmdBufEncoders, ProfileArraysLandInTheRequestsOrder) {
    const uint16_t axes[17] = {3, 4, 5};
    const uint16_t plan[17] = {1, 2};
    const double start[17] = {1, 11}, max[17] = {2, 12}, stop[17] = {3, 13}, acc[17] = {4, 14}, dec[17] = {5, 15};
    const double ja[17] = {6, 16}, jd[17] = {7, 17};
    // The plan and the last two arrays are null, and the call still succeeds: commands 2022 and
    // 2032 have no slots for them.
    CmdBufProfile two{9, 2, axes, nullptr, start, max, stop, acc, dec, nullptr, nullptr};
    CmdBufProfile one = two;
    one.axis_num = 1;
    // The extended request has sixteen slots per block. The axes start at 10 and the plan at 10 +
    // 32 = 42; the reals start at 76 and each block lies 128 bytes after the one before. dec
    // therefore begins at 204, and the last block ends at 844 + 128 = 972, the length of the
    // request.
    CmdBufProfile ext{9, 2, axes, plan, start, max, stop, acc, dec, ja, jd};
    // clang-format off
    const std::vector<Case> cases = {
        {"times, two axes", [&](CardContext* c) { return CmdBuf_SetAxisProfile(c, two); },
         Packet(96, 2022).u16(6, 9).u16(8, 2).u16(10, 3).u16(12, 4).f64(16, 4).f64(24, 14).f64(32, 5).f64(40, 15)
             .f64(48, 2).f64(56, 12).f64(64, 1).f64(72, 11).f64(80, 3).f64(88, 13)},
        {"rates, one axis leaves slot 1 zero", [&](CardContext* c) { return CmdBuf_SetAxisProfileAcc(c, one); },
         Packet(96, 2032).u16(6, 9).u16(8, 1).u16(10, 3).f64(16, 4).f64(32, 5).f64(48, 2).f64(64, 1).f64(80, 3)},
        {"extended", [&](CardContext* c) { return CmdBuf_SetAxisProfileExt(c, ext); },
         Packet(972, 2033).u16(6, 9).u16(8, 2).u16(10, 3).u16(12, 4).u16(42, 1).u16(44, 2).f64(76, 4).f64(84, 14)
             .f64(204, 5).f64(212, 15).f64(332, 6).f64(340, 16).f64(460, 7).f64(468, 17).f64(588, 2).f64(596, 12)
             .f64(716, 1).f64(724, 11).f64(844, 3).f64(852, 13)},
    };
    // clang-format on
    run_cases(cases);
    firmware().clear_requests();
    // The calls above hold two and ext by reference, so their counts may change only after
    // run_cases. The variable one is a copy and keeps its count of 1.
    two.axis_num = 3;
    ext.axis_num = 17;
    EXPECT_EQ(CmdBuf_SetAxisProfile(card(), two), kRefused);
    EXPECT_EQ(CmdBuf_SetAxisProfileAcc(card(), two), kRefused);
    EXPECT_EQ(CmdBuf_SetAxisProfileExt(card(), ext), kRefused);
    EXPECT_TRUE(requests().empty());
}

// Wire order and call order differ in several of these. In the velocity move 30.0 is passed before
// 40.0 but lands after it, at byte 24, and the mark, passed last, is at byte 8. In the pause-mode
// move the last argument goes to byte 7, ahead of all the reals.
TEST_F(CmdBufEncoders, SingleCommandsBesideTheBuffer) {
    const uint16_t guard_axes[2] = {0x82, 0xF3};
    const uint16_t dirs[2] = {0x01, 0};
    const std::vector<Case> cases = {
        {"conflict guard sends its bytes",
         [&](CardContext* c) { return Axis_SetConflictConfig(c, guard_axes, dirs, 1.5, 2.5, 4); },
         Packet(28, 486).u8(6, 0x82).u8(7, 0xF3).u8(8, 1).u8(9, 0).u8(10, 4).f64(12, 1.5).f64(20, 2.5)},
        {"list point move with pause handling",
         [](CardContext* c) { return Conti_PmoveUnitPauseMode(c, 2, 10, 1, 2, 3, 4, 5, 6, 1); },
         Packet(64, 484).u8(6, 2).u8(7, 1).f64(8, 10).f64(16, 1).f64(24, 2).f64(32, 3).f64(40, 4).f64(48, 5).f64(56,
                                                                                                                 6)},
        {"list velocity move", [](CardContext* c) { return Conti_VmoveUnit(c, 1, 2, 30.0, 40.0, 1, 99); },
         Packet(36, 491).i32(8, 99).u8(12, 1).u8(13, 2).f64(16, 40.0).f64(24, 30.0).u8(32, 1)},
        {"list velocity stop", [](CardContext* c) { return Conti_VmoveStop(c, 1, 2, 5.0, 98); },
         Packet(24, 492).i32(8, 98).u8(12, 1).u8(13, 2).f64(16, 5.0)},
        {"list axis stop", [](CardContext* c) { return Conti_StopAxis(c, 1, 2, 5.0, 97); },
         Packet(24, 498).i32(8, 97).u8(12, 1).u8(13, 2).f64(16, 5.0)},
        {"wait flag", [](CardContext* c) { return CmdBuf_SetWaitFlag(c, 1, 2, 3); },
         Packet(12, 817).u16(6, 1).u16(8, 2).u16(10, 3)},
    };
    run_cases(cases);
    // Five bytes and three of padding bring the first f64 to data offset 8. The reply has the mode
    // before the two reals, while the call takes its pointer last, and the axis and direction
    // bytes are widened to u16.
    firmware().script(487, CardAnswer{0, Data().u8(5).u8(6).u8(1).u8(0).u8(2).zeros(3).f64(7.5).f64(8.5)});
    uint16_t axes[2] = {}, d[2] = {}, mode = 0;
    double home = 0, dist = 0;
    ASSERT_EQ(Axis_GetConflictConfig(card(), axes, d, &home, &dist, &mode), 0);
    EXPECT_EQ(axes[0], 5);
    EXPECT_EQ(axes[1], 6);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(home, 7.5);
    EXPECT_EQ(dist, 8.5);
}

// ---- list and group segments ----

TEST_F(CmdBufEncoders, SegmentRequests) {
    // All six values differ because some encoders copy the full six and others stop at the count.
    // For those that copy six, a caller with two axes must still supply six readable elements.
    const uint16_t six_axes[6] = {1, 2, 3, 4, 5, 6};
    const double v1[6] = {1, 2, 3, 4, 5, 6}, v2[6] = {11, 12, 13, 14, 15, 16};
    // The gantry request ends after its slaves, rounded up to a multiple of four: 14 bytes plus 2
    // per slave gives 16 for one, 18 raised to 20 for two, and 20 for three. With two slaves the
    // last two bytes are therefore zero.
    const uint16_t slaves[3] = {7, 8, 9};
    // clang-format off
    std::vector<Case> cases = {
        {"gantry, one slave", [&](CardContext* c) { return Conti_GantryMove(c, 1, 2, 1, 1, slaves); },
         Packet(16, 795).u16(6, 1).u16(8, 2).u16(10, 1).u8(12, 1).u16(14, 7)},
        {"gantry, two slaves", [&](CardContext* c) { return Conti_GantryMove(c, 1, 2, 2, 1, slaves); },
         Packet(20, 795).u16(6, 1).u16(8, 2).u16(10, 2).u8(12, 1).u16(14, 7).u16(16, 8)},
        {"gantry, three slaves", [&](CardContext* c) { return Conti_GantryMove(c, 1, 2, 3, 0, slaves); },
         Packet(20, 795).u16(6, 1).u16(8, 2).u16(10, 3).u16(14, 7).u16(16, 8).u16(18, 9)},
        // Two valid axes, yet all six entries of each array travel.
        {"forced positions copy six", [&](CardContext* c) { return Conti_ForceSetPosition(c, 3, 2, six_axes, v1); },
         Packet(72, 790).u16(6, 3).u16(8, 2).u16(10, 1).u16(12, 2).u16(14, 3).u16(16, 4).u16(18, 5).u16(20, 6)
             .f64(24, 1).f64(32, 2).f64(40, 3).f64(48, 4).f64(56, 5).f64(64, 6)},
        {"axis segment", [](CardContext* c) { return CmdBuf_AddSigAxisMoveSegEx(c, 1, 2, 3.5, 4); },
         Packet(24, 2027).u16(6, 1).u16(8, 2).f64(12, 3.5).i32(20, 4)},
        {"wait event", [](CardContext* c) { return CmdBuf_AddWaitEventData(c, 1, 2, 3, 4, 5.5, 6); },
         Packet(28, 2028).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).f64(16, 5.5).i32(24, 6)},
        {"trigger", [](CardContext* c) { return CmdBuf_AddTriggerData(c, 1, 2, 3, 4.5, 5); },
         Packet(24, 2029).u16(6, 1).u16(8, 2).u16(10, 3).f64(12, 4.5).i32(20, 5)},
        {"time delay", [](CardContext* c) { return CmdBuf_AddTimeDelay(c, 1, 0.25, 5); },
         Packet(20, 2030).u16(6, 1).f64(8, 0.25).i32(16, 5)},
        {"node DA in a list", [](CardContext* c) { return Conti_SetNodeDaOutput(c, 1, 2, 3, 2.5); },
         Packet(20, 794).u16(6, 1).u16(8, 2).u16(10, 3).f64(12, 2.5)},
        {"node DA enable in a list",
         [](CardContext* c) { return Conti_SetNodeDaEnable(c, 0x0102, 0x0304, 0x0506, 0xA7); },
         Packet(14, 793).u16(6, 0x0102).u16(8, 0x0304).u16(10, 0x0506).u8(12, 0xA7)},
        {"gantry error protection",
         [](CardContext* c) { return Conti_SetGantryErrorProtectUnit(c, 0x0A01, 0x0B02, 0.375, -4.5e9, 0xC3); },
         Packet(32, 796).u16(6, 0x0A01).u16(8, 0x0B02).f64(12, 0.375).f64(20, -4.5e9).u8(28, 0xC3)},
        // The rows take the wire order: pwm_no, axis, mode, min_ctl_mode, then the five reals.
        {"axis PWM follows speed",
         [](CardContext* c) {
             // Both bytes of each word are unique within the call, so swapped arguments and
             // swapped bytes fail alike. The reals all differ too, and 3e9 would not survive a
             // detour through an i32.
             return Io_SetAxisPwmFollowSpeed(c, 0x1101, 0x1202, 0x1303, 0x1404, 0.875, 3e9, -2.5, 0.125, 0.0625);
         },
         Packet(56, 780).u16(6, 0x1101).u16(8, 0x1202).u16(10, 0x1303).u16(12, 0x1404).f64(16, 0.875)
             .f64(24, 3e9).f64(32, -2.5).f64(40, 0.125).f64(48, 0.0625)},
        {"axis DA follows speed",
         [](CardContext* c) {
             // Three words come first here and not four, so the reals begin at byte 12, where the
             // PWM form has them at 16. The offsets cannot be carried over from one form to the
             // other.
             return Io_SetAxisDaFollowSpeed(c, 0x2101, 0x2202, 0x2303, 9.5, -9.5, 5e9, -1.25, 0.03125);
         },
         Packet(52, 788).u16(6, 0x2101).u16(8, 0x2202).u16(10, 0x2303).f64(12, 9.5).f64(20, -9.5).f64(28, 5e9)
             .f64(36, -1.25).f64(44, 0.03125)},
        {"spline move puts cur_as at 84",
         [](CardContext* c) { return Motion_SplinePmove(c, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13.5, 14.5, 1); },
         Packet(104, 675).u16(6, 1).f64(8, 2).f64(16, 3).f64(24, 4).f64(32, 5).f64(40, 6).f64(48, 7).f64(56, 8)
             .f64(64, 9).i32(72, 10).i32(76, 11).i32(80, 12).f64(84, 13.5).f64(92, 14.5).u16(100, 1)},
    };
    // clang-format on
    const int32_t marks[2] = {5, -6};
    cases.push_back(
        {"one segment per axis",
         [&](CardContext* c) { return CmdBuf_AddSigAxisMoveSegMulti(c, 1, 2, six_axes, v1, marks); },
         Packet(236, 2031).u16(6, 1).u16(8, 2).u16(10, 1).u16(12, 2).f64(44, 1).f64(52, 2).i32(172, 5).i32(176, -6)});
    // The last argument, 1, goes to byte 16, ahead of the sixth, which goes to 18. The axis count
    // of 2 is at byte 36, but six axes and six values of both tables travel after it.
    const UmoveArgs u{1, 2, 3, 4, 5, 6, 7.5, 8.5, 2, six_axes, v1, v2, 9, 10.5, 1};
    Packet umove(160, 782);
    // clang-format off
    umove.u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).u16(14, 5).u16(16, 1).u16(18, 6).f64(20, 7.5).f64(28, 8.5)
        .u16(36, 2).u16(148, 9).f64(152, 10.5);
    for (uint16_t i = 0; i < 6; ++i)
        umove.u16(38 + 2 * i, six_axes[i]).f64(52 + 8 * i, v1[i]).f64(100 + 8 * i, v2[i]);
    // clang-format on
    cases.push_back({"U-move copies six", [&](CardContext* c) { return Motion_UmoveUnit(c, u); }, umove});
    // 791 narrows each table entry to the nearest f32, ties to even: 1 + 2^-24 goes to 1, and
    // 1 + 3 * 2^-24 to 1 + 2^-22; the first table at 16, the second at 272, the rest zero.
    const FollowTable follow{0x0A0B, 0x0C0D, 3};
    const double first[3] = {1.0 + 0x1p-24, -(1.0 + 0x3p-24), 2.5};
    // Each table has 64 slots of four bytes: 16 + 256 = 272 for the second one, and 272 + 256 =
    // 528 for the end of the request. The 3 at byte 12 tells how many of them are in use.
    const double second[3] = {3e9, 1e-3, -0.75};
    cases.push_back({"follow tables as floats",
                     [&](CardContext* c) { return Io_SetAxisDaFollowSpeedExtern(c, 0x0102, follow, first, second); },
                     // clang-format off
                     Packet(528, 791).u16(6, 0x0102).u16(8, 0x0A0B).u16(10, 0x0C0D).u16(12, 3).u32(16, 0x3F800000)
                         .u32(20, 0xBF800002).u32(24, 0x40200000).u32(272, 0x4F32D05E).u32(276, 0x3A83126F)
                         // clang-format on
                         .u32(280, 0xBF400000)});
    run_cases(cases);
}

TEST_F(CmdBufEncoders, CountsBeyondTheSlotsAreRefused) {
    // These are static so that the calls written without a capture can name them.
    static const uint16_t axes[20] = {};
    static const double values[20] = {};
    static const int32_t marks[20] = {};
    static const double points[11][8] = {};
    const double table[65] = {};
    const FollowTable follow{1, 0, 65};
    const UmoveArgs u{1, 2, 3, 4, 5, 6, 7.5, 8.5, 7, axes, values, values, 9, 10.5, 1};
    const ContiSafePause pause{axes, values, values, values, values, values, values};
    struct Refusal {
        std::string name;
        std::function<uint16_t(CardContext*)> call;
    };
    // These counts are refused with status 2 before the request is filled, so the zero arrays
    // behind them do not matter. The first row is one above the 64 floats a follow table holds.
    const std::vector<Refusal> cases = {
        {"follow table of 65 segments",
         [&](CardContext* c) { return Io_SetAxisDaFollowSpeedExtern(c, 0, follow, table, table); }},
        {"17 segments per axis",
         [](CardContext* c) { return CmdBuf_AddSigAxisMoveSegMulti(c, 1, 17, axes, values, marks); }},
        {"9 line axes", [](CardContext* c) { return Motion_LineMultiLine(c, 0, 0, 9, axes, 1, points); }},
        {"11 line points", [](CardContext* c) { return Motion_LineMultiLine(c, 0, 0, 2, axes, 11, points); }},
        {"7 U-move axes", [&](CardContext* c) { return Motion_UmoveUnit(c, u); }},
        {"7 safe-pause axes", [&](CardContext* c) { return Conti_SafePauseList(c, 1, 7, pause, 0); }},
        {"7 forced positions", [](CardContext* c) { return Conti_ForceSetPosition(c, 0, 7, axes, values); }},
        {"6 shaper entries", [](CardContext* c) { return Comp_InputShaperOn(c, 1, values, marks, 6); }},
        {"12 tracking slaves",
         [](CardContext* c) {
             // Eleven slaves is the most a tracking request can hold: its word blocks start 22
             // bytes apart and its real blocks 88 bytes apart.
             const TrackConfig t{12, axes, axes, axes, values, values, values, values, values};
             return Motion_SetTrackConfigUnit(c, t);
         }},
        {"128 displacement axes", [](CardContext* c) { return Conti_SetAxisFollowDisplacement(c, 0, 128, axes); }},
        {"a gantry too long for one request",
         [](CardContext* c) {
             // The limit is asked from the encoder and raised by one, so the case still tests the
             // edge if the gantry's slot count changes.
             return Conti_GantryMove(c, 0, 0, static_cast<uint16_t>(Conti_GantryMoveSlavesMax() + 1), 1, axes);
         }},
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.call(card()), kBadArg);
    }
    EXPECT_TRUE(requests().empty());
}

TEST_F(CmdBufEncoders, MultiLineCopiesEightSlotsPerPoint) {
    const uint16_t axes[2] = {3, 4};
    // Two axes are named, but each point has eight places on the wire and all eight are copied, so
    // a caller must supply full rows. Point k starts at 36 + 64 * k, which puts the second at 100,
    // and ten points fill the 676 bytes.
    const double points[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
    ASSERT_EQ(Motion_LineMultiLine(card(), 1, 1, 2, axes, 2, points), 0);
    Packet p(676, 806);
    p.u16(6, 1).u16(8, 1).u16(10, 2).u16(12, 3).u16(14, 4).u16(28, 2);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 8; ++j) p.f64(36 + 64 * k + 8 * j, points[k][j]);
    EXPECT_EQ(requests()[0].bytes, Bytes(p));
}

// ---- shaping and path settings ----

TEST_F(CmdBufEncoders, ShaperAndPathRequests) {
    // Several of these commands carry wider values as 16-bit words, low word first. The torque
    // limit of -2 is the 32-bit 0xFFFFFFFE and so goes out as 0xFFFE at byte 8 and 0xFFFF at byte
    // 10.
    const double values[5] = {1.5, 2.5, 3.5, 4.5, 5.5};
    // The shaper call passes the reals before the integers, but the request has the integers
    // first, from byte 12, and the reals from byte 32. The five entries here fill it completely.
    const int32_t ints[5] = {-1, -2, -3, -4, -5};
    const uint16_t list[2] = {4, 5};
    GapParams gap{1, 2, 3, 4, 5, -6, {7.5, 8.5, 9.5}};
    // The fields follow one another without padding: five words, an i32 at 18 and the reals from
    // 22, so 6 + 40 bytes make 46. A struct with natural alignment would place the i32 and the
    // reals elsewhere.
    Packet gap_words(46, 596);
    gap_words.u16(6, 2).u16(8, 1).u16(10, 2).u16(12, 3).u16(14, 4).u16(16, 5).i32(18, -6).f64(22, 7.5).f64(30, 8.5).f64(
        38, 9.5);
    // clang-format off
    const std::vector<Case> cases = {
        {"shaper on, five entries", [&](CardContext* c) { return Comp_InputShaperOn(c, 3, values, ints, 5); },
         Packet(72, 910).u16(8, 3).u16(10, 5).i32(12, -1).i32(16, -2).i32(20, -3).i32(24, -4).i32(28, -5)
             .f64(32, 1.5).f64(40, 2.5).f64(48, 3.5).f64(56, 4.5).f64(64, 5.5)},
        {"compensation puts the axis at 8",
         [](CardContext* c) { return Comp_SetInputShaperCompensation(c, 3, 1, 2, 3, 4); },
         Packet(44, 913).u16(8, 3).f64(12, 1).f64(20, 2).f64(28, 3).f64(36, 4)},
        {"feedforward as five words", [](CardContext* c) { return Motion_SetFeedforwardProfile(c, 2, 0.5, 0.25); },
         Packet(28, 797).i32(8, 2).f64(12, 0.5).f64(20, 0.25)},
        {"modulo as four words", [](CardContext* c) { return Motion_SetModuloProfile(c, 2, 1, 360.0); },
         Packet(24, 804).i32(8, 2).i32(12, 1).f64(16, 360.0)},
        {"minimum travel time as five words", [](CardContext* c) { return Conti_SetTrajMinTravelTime(c, 1, 0.75); },
         Packet(16, 966).u16(6, 1).f64(8, 0.75)},
        {"normal direction", [](CardContext* c) { return Conti_SetNormalDirection(c, 1, 2, 3); },
         Packet(12, 594).u16(6, 1).u16(8, 2).u16(10, 3)},
        {"gap as twenty words", [&](CardContext* c) { return Comp_SetGapParam(c, 2, gap); }, gap_words},
        {"displacement axes", [&](CardContext* c) { return Conti_SetAxisFollowDisplacement(c, 1, 2, list); },
         Packet(14, 590).u16(6, 1).u16(8, 2).u16(10, 4).u16(12, 5)},
        {"vector speed following", [&](CardContext* c) { return Motion_FollowVectorSpeedMove(c, 3, 1.5, 2, list); },
         Packet(22, 277).u16(6, 3).f64(8, 1.5).u16(16, 2).u16(18, 4).u16(20, 5)},
        {"torque limit as three words", [](CardContext* c) { return Motion_SetPtSoftLandPosTorLimit(c, 2, -2); },
         Packet(12, 983).u16(6, 2).u16(8, 0xFFFE).u16(10, 0xFFFF)},
        {"knife positioning as two values", [](CardContext* c) { return Motion_SetKnifePositioned(c, 1, 2.5, 3.5); },
         Packet(24, 785).u16(6, 1).f64(8, 2.5).f64(16, 3.5)},
        {"tracking", [&](CardContext* c) {
             const double d[1] = {2.5};
             // list + 1 points at the 5, so the second word block gets 5 between two blocks that
             // get 4. With one slave, just the first slot of each block is filled.
             const TrackConfig t{1, list, list + 1, list, d, d, d, d, d};
             return Motion_SetTrackConfigUnit(c, t);
         },
         Packet(516, 902).u16(6, 1).u16(8, 4).u16(30, 5).u16(52, 4).f64(76, 2.5).f64(164, 2.5).f64(252, 2.5)
             .f64(340, 2.5).f64(428, 2.5)},
    };
    // clang-format on
    run_cases(cases);
    // The compensation read puts the axis at 6 and declares the set form's length.
    firmware().clear_requests();
    firmware().script(914, CardAnswer{0, Data().f64(1).f64(2).f64(3).f64(4)});
    double t = 0, f = 0, z = 0, al = 0;
    ASSERT_EQ(Comp_GetInputShaperCompensation(card(), 3, &t, &f, &z, &al), 0);
    EXPECT_EQ(requests()[0].bytes, Bytes(Packet(44, 914).u16(6, 3)));
    // The fourth value sits at data offset 24, so it comes out right if the three before it were
    // counted as eight bytes each.
    EXPECT_EQ(al, 4);
}

TEST_F(CmdBufEncoders, WordCountedReadsCheckTheirCounts) {
    // Feedforward: a count of 4 words carries both values; fewer than promised is refused.
    firmware().script(798, CardAnswer{0, Data().u32(4).f64(0.5).f64(0.25)});
    double vel = 9, tor = 9;
    // Two f64 take 16 bytes, or four 32-bit words, which is the count this reply states.
    ASSERT_EQ(Motion_GetFeedforwardProfile(card(), 2, &vel, &tor), 0);
    EXPECT_EQ(vel, 0.5);
    EXPECT_EQ(tor, 0.25);
    // The five words are all present, an i32 after the two reals, so it is the count of 5 itself
    // that is turned down, and with 2, not with the 18 of a short reply.
    firmware().script(798, CardAnswer{0, Data().u32(5).f64(0.5).f64(0.25).i32(0)});
    EXPECT_EQ(Motion_GetFeedforwardProfile(card(), 2, &vel, &tor), kBadArg);
    // Displacement: a count promising more axes than the reply carries is short; nothing written.
    firmware().script(591, CardAnswer{0, Data().u16(40).u16(7).u16(8).u16(0)});
    uint16_t num = 0x5555;
    // 127 is the most axes the command takes; the set form refuses 128.
    uint16_t list[127] = {};
    // The marker at index 0 shows that a refused reply writes nothing. The one at index 2 shows
    // that an accepted count of 2 stops there, although the reply holds a third word.
    list[0] = list[2] = 0xAAAA;
    // Forty axes would need 80 bytes after the count and the reply has 6. The count is checked
    // against the reply before num is stored, so the caller is not left with a 40 that nothing
    // backs.
    EXPECT_EQ(Conti_GetAxisFollowDisplacement(card(), 1, &num, list), 18);
    EXPECT_EQ(num, 0x5555);
    EXPECT_EQ(list[0], 0xAAAA);
    firmware().script(591, CardAnswer{0, Data().u16(2).u16(7).u16(8).u16(0)});
    ASSERT_EQ(Conti_GetAxisFollowDisplacement(card(), 1, &num, list), 0);
    EXPECT_EQ(num, 2);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(list[1], 8);
    EXPECT_EQ(list[2], 0xAAAA);
}
}  // namespace MH_TEST_UNIT
}  // namespace
