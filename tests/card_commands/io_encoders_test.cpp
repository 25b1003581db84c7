// IO encoders against the simulated card: request bytes per layout and command set, replies
// unpacked, null outputs and failed exchanges, the DA and AD numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/analog_io.h"
#include "card_commands/io.h"
#include "card_commands/node_io.h"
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

// Sends IO encoder calls to a simulated card, either to compare the request bytes or to feed back
// a prepared reply and check what is unpacked. The base class switches between the older and newer
// command set, which changes some layouts, and sets the answer for a command.
class IoEncoders : public mh::test::SimCardTest {
protected:
    // Makes one call and returns the last packet it sent, or an empty vector if it sent none. That
    // makes a refusal visible without a separate check. The status goes out through the pointer
    // for tests that need it.
    Bytes sent(const std::function<uint16_t(CardContext*)>& call, uint16_t* status = nullptr) {
        firmware().clear_requests();
        const uint16_t s = call(card());
        if (status != nullptr) *status = s;
        const auto all = requests();
        return all.empty() ? Bytes{} : all.back().bytes;
    }
};

// One expected request. The newer flag picks the command set the card is given before the call,
// since the same function can produce two layouts.
struct Golden {
    const char* name;
    bool newer;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(IoEncoders, RequestBytesOfEveryShape) {
    // Output targets the lambdas capture. They must be real because these reads refuse null before
    // sending, which would leave no packet to compare.
    uint8_t u8 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    uint16_t u16 = 0;
    uint8_t rec[17] = {};
    // Packet takes the total length and the command, then fields by offset. The newer set widens
    // the i32 of commands 136 and 137 to i64, which moves the byte behind it from 12 to 16 and the
    // length from 16 to 20. The pin signal request goes the other way, from 9 bytes to 8. Node
    // output levels are inverted on the wire: 0 is sent as 1 and 5 as 0, while the extern form
    // sends 0 as 0.
    const Golden cases[] = {
        {"write_outbit", false, [](CardContext* c) { return Io_WriteOutbit(c, 0x123, 1); },
         Packet(10, 63).u16(6, 0x123).u8(8, 1)},
        {"read_outbit", false, [&](CardContext* c) { return Io_ReadOutbit(c, 0x203, &u8); }, Packet(8, 64).u16(6, 0x203)},
        {"read_outport", false, [&](CardContext* c) { return Io_ReadOutport(c, 0xFFFFFFFF, &u32); },
         Packet(12, 65).u32(8, 0xFFFFFFFF)},
        {"read_inbit", false, [&](CardContext* c) { return Io_ReadInbit(c, 1023, &u8); }, Packet(8, 66).u16(6, 1023)},
        {"read_inport", false, [&](CardContext* c) { return Io_ReadInport(c, 3, &u32); }, Packet(12, 67).u32(8, 3)},
        {"write_outport", false, [](CardContext* c) { return Io_WriteOutport(c, 2, 0xA5A5F00F); },
         Packet(16, 68).u32(8, 2).u32(12, 0xA5A5F00F)},
        {"read_inport_append", false, [&](CardContext* c) { return Io_ReadInportAppend(c, 4, &u32); },
         Packet(12, 535).u32(8, 4)},
        {"read_outport_append", false, [&](CardContext* c) { return Io_ReadOutportAppend(c, 4, &u32); },
         Packet(12, 536).u32(8, 4)},
        {"write_outport_append", false, [](CardContext* c) { return Io_WriteOutportAppend(c, 4, 7); },
         Packet(16, 537).u32(8, 4).u32(12, 7)},
        {"read_inbit_append", false, [&](CardContext* c) { return Io_ReadInbitAppend(c, 300, &u8); },
         Packet(8, 538).u16(6, 300)},
        {"write_outbit_append", false, [](CardContext* c) { return Io_WriteOutbitAppend(c, 300, 1); },
         Packet(10, 539).u16(6, 300).u8(8, 1)},
        {"read_outbit_append", false, [&](CardContext* c) { return Io_ReadOutbitAppend(c, 300, &u8); },
         Packet(8, 540).u16(6, 300)},
        {"pin_signal_older", false, [&](CardContext* c) { return Io_ReadPinSignal(c, 255, 3, &u8); },
         Packet(9, 506).u8(6, 255).u8(7, 3)},
        {"pin_signal_newer", true, [&](CardContext* c) { return Io_ReadPinSignal(c, 6, 2, &u8); },
         Packet(8, 506).u8(6, 6).u8(7, 2)},
        {"turn_out_delay_older", false, [](CardContext* c) { return Io_SetTurnOutDelay(c, 5, -300); },
         Packet(16, 136).i32(8, -300).u8(12, 5)},
        {"turn_out_delay_newer", true, [](CardContext* c) { return Io_SetTurnOutDelay(c, 5, -300); },
         Packet(20, 136).i64(8, -300).u8(16, 5)},
        {"count_value_older", false, [](CardContext* c) { return Io_SetIoCountValue(c, 9, -7); },
         Packet(16, 137).i32(8, -7).u8(12, 9)},
        {"count_value_newer", true, [](CardContext* c) { return Io_SetIoCountValue(c, 9, -7); },
         Packet(20, 137).i64(8, -7).u8(16, 9)},
        {"read_io_count", false, [](CardContext* c) { return static_cast<uint16_t>(Io_ReadIoCount(c, 9)); },
         Packet(8, 138).u8(6, 9)},
        {"io_status", false, [&](CardContext* c) { return Axis_ReadIoStatus(c, 3, rec); }, Packet(8, 69).u8(6, 3)},
        {"axis_io_map", false, [](CardContext* c) { return Io_SetAxisIoMap(c, 2, 5, 9, 17, 12); },
         Packet(24, 133).u8(12, 2).u8(14, 5).u8(15, 9).u8(16, 17).i32(20, 12)},
        {"virtual_io_map", false,
         [](CardContext* c) { return Io_SetAxisIoMap(c, kVirtualInputAxis, 7, 9, 3, -1); },
         Packet(24, 133).u8(12, 15).u8(14, 7).u8(15, 9).u8(16, 3).i32(20, -1)},
        {"axis_io_map_wide", false, [](CardContext* c) { return Io_SetAxisIoMapWide(c, 2, 5, 9, 0x1234, 12); },
         Packet(24, 133).u8(12, 2).u8(14, 5).u8(15, 9).u16(16, 0x1234).i32(20, 12)},
        {"get_axis_io_map", false,
         [&](CardContext* c) {
             // The read request carries the same two selectors at the same offsets as the write,
             // 12 and 14, and nothing of the outputs.
             uint8_t t = 0, i = 0;
             return Io_GetAxisIoMap(c, 2, 5, &t, &i, &i32);
         },
         Packet(16, 134).u8(12, 2).u8(14, 5)},
        {"io_filter", false, [](CardContext* c) { return Io_SetIoFilter(c, 4, 2); },
         Packet(20, 133).u8(12, 4).i32(16, 2)},
        {"get_io_filter", false, [&](CardContext* c) { return Io_GetIoFilter(c, 4, &i32); }, Packet(20, 134).u8(12, 4)},
        {"node_outbit_inverted", false, [](CardContext* c) { return Io_WriteNodeOutbit(c, 3, 7, 0); },
         Packet(12, 222).u8(6, 3).u8(7, 7).u8(8, 1)},
        {"node_outbit_inverted_high", false, [](CardContext* c) { return Io_WriteNodeOutbit(c, 3, 7, 5); },
         Packet(12, 222).u8(6, 3).u8(7, 7).u8(8, 0)},
        {"node_read_outbit", false, [&](CardContext* c) { return Io_ReadNodeOutbit(c, 3, 7, &u8); },
         Packet(8, 223).u8(6, 3).u8(7, 7)},
        {"node_read_inbit", false, [&](CardContext* c) { return Io_ReadNodeInbit(c, 3, 7, &u8); },
         Packet(8, 224).u8(6, 3).u8(7, 7)},
        {"node_outbit_extern", false, [](CardContext* c) { return Io_WriteNodeOutbitExtern(c, 2, 0x102, 0x203, 0); },
         Packet(14, 222).u8(6, 0x02).u8(7, 0x03).u8(8, 0).u8(9, 2).u16(10, 0x102).u16(12, 0x203)},
        {"node_read_outbit_extern", false,
         [&](CardContext* c) { return Io_ReadNodeOutbitExtern(c, 2, 0x102, 0x203, &u8); },
         Packet(14, 223).u8(6, 0x02).u8(7, 0x03).u8(8, 2).u16(10, 0x102).u16(12, 0x203)},
        {"node_read_inbit_extern", false,
         [&](CardContext* c) { return Io_ReadNodeInbitExtern(c, 2, 0x102, 0x203, &u8); },
         Packet(14, 224).u8(6, 0x02).u8(7, 0x03).u8(8, 2).u16(10, 0x102).u16(12, 0x203)},
        {"node_da", false, [](CardContext* c) { return Io_SetNodeDaOutput(c, 3, 1, -5000); },
         Packet(12, 225).u8(6, 3).u8(7, 1).i32(8, -5000)},
        {"node_get_da", false, [&](CardContext* c) { return Io_GetNodeDaOutput(c, 3, 1, &i32); },
         Packet(8, 226).u8(6, 3).u8(7, 1)},
        {"node_ad", false, [&](CardContext* c) { return Io_GetNodeAdInput(c, 3, 1, &i32); },
         Packet(8, 227).u8(6, 3).u8(7, 1)},
        {"node_outport", false, [](CardContext* c) { return Io_WriteNodeOutport(c, 3, 0x102, 0xDEADBEEF); },
         Packet(16, 270).u8(6, 3).u16(8, 0x102).u32(12, 0xDEADBEEF)},
        {"node_read_outport", false, [&](CardContext* c) { return Io_ReadNodeOutport(c, 3, 0x102, &u32); },
         Packet(10, 271).u8(6, 3).u16(8, 0x102)},
        {"node_read_inport", false, [&](CardContext* c) { return Io_ReadNodeInport(c, 3, 0x102, &u32); },
         Packet(10, 272).u8(6, 3).u16(8, 0x102)},
        {"node_outport_extern", false,
         [](CardContext* c) { return Io_WriteNodeOutportExtern(c, 2, 0x103, 0x102, 0xDEADBEEF); },
         Packet(20, 270).u16(6, 0x102).u8(8, 3).u8(9, 2).u32(12, 0xDEADBEEF).u16(16, 0x103)},
        {"node_read_outport_extern", false,
         [&](CardContext* c) { return Io_ReadNodeOutportExtern(c, 2, 0x103, 0x102, &u32); },
         Packet(12, 271).u16(6, 0x102).u8(8, 3).u8(9, 2).u16(10, 0x103)},
        {"node_read_inport_extern", false,
         [&](CardContext* c) { return Io_ReadNodeInportExtern(c, 2, 0x103, 0x102, &u32); },
         Packet(12, 272).u16(6, 0x102).u8(8, 3).u8(9, 2).u16(10, 0x103)},
        {"ad_input", false, [&](CardContext* c) { return Io_GetAdInput(c, 5, &u16); }, Packet(8, 349).u8(6, 5)},
        {"ad_input_all", false,
         [](CardContext* c) {
             // The call fills eight words, so the array needs all eight even though only the
             // request is checked here.
             uint16_t raw[8] = {};
             return Io_GetAdInputAll(c, raw);
         },
         Packet(8, 483)},
        {"pwm_output", false, [](CardContext* c) { return Io_SetPwmOutput(c, 3, 0.25, -2.5); },
         Packet(32, 180).u8(13, 3).f32(16, 0.25f).i32(20, 2500)},
        {"pwm_output_in_list", false,
         [](CardContext* c) { return Conti_SetPwmOutput(c, 1, 3, 0.5, 1000.0); },
         Packet(32, 176).u8(12, 1).u8(13, 3).f32(16, 0.5f).i32(20, 1000000)},
        {"get_pwm_output", false,
         [](CardContext* c) {
             // The PWM rows around this one show the scaling: the duty goes out as f32 and the
             // frequency in whole thousandths without its sign, so -2.5 becomes 2500.
             double d = 0, f = 0;
             return Io_GetPwmOutput(c, 3, &d, &f);
         },
         Packet(8, 181).u8(6, 3)},
        {"axis_move_in_list", false,
         [](CardContext* c) { return Conti_AddAxisMove(c, 77, 1, 4, -2, 1, 0); },
         Packet(32, 182).i32(12, 77).u8(16, 1).u8(17, 4).i32(20, -2).i32(24, 1)},
        {"da_in_list", false, [](CardContext* c) { return Conti_SetDaOutput(c, 1, 2, 0x9800); },
         Packet(16, 521).u8(12, 1).u8(13, 2).u16(14, 0x9800)},
        {"da_enable_in_list", false, [](CardContext* c) { return Conti_SetDaEnable(c, -4, 1, 2, 1); },
         Packet(20, 531).i32(12, -4).u8(16, 1).u8(17, 2).u8(18, 1)},
        {"da_follow_speed", false,
         [](CardContext* c) {
             // Values go out in thousandths. The first and the two offsets keep their sign, -1.5
             // to -1500 and -0.5 to -500; the speed and the times lose it, -100.25 to 100250 and
             // -0.2 to 200.
             return Conti_SetDaFollowSpeed(c, 1, 2, {-1.5, -100.25, -0.5, 0.75, -0.2, 0.3});
         },
         Packet(36, 524).u8(12, 1).u8(13, 2).i16(14, -1500).i32(16, 100250).i32(20, -500).i32(24, 750)
             .i32(28, 200).i32(32, 300)},
        {"get_da_follow_speed", false,
         [](CardContext* c) {
             // A read request is as long as the write, 36 bytes, but sets only the two selectors.
             DaFollowSpeed f{};
             return Conti_GetDaFollowSpeed(c, 1, 2, &f);
         },
         Packet(36, 525).u8(12, 1).u8(13, 2)},
        {"node_da_follow_speed", false,
         [](CardContext* c) {
             // The node form sends the first value as i32 instead of i16, so -40.0 can travel as
             // -40000, which the form above could not hold. Signs are treated the same way: -1.0
             // becomes 1000 and -3.0 stays -3000.
             return Conti_SetNodeDaFollowSpeed(c, 0x101, 0x202, 3, {-40.0, -1.0, 2.0, -3.0, -4.0, 5.0});
         },
         Packet(40, 827).u16(8, 0x101).u16(10, 0x202).u16(12, 3).i32(16, -40000).i32(20, 1000).i32(24, 2000)
             .i32(28, -3000).i32(32, 4000).i32(36, 5000)},
        {"get_node_da_follow_speed", false,
         [](CardContext* c) {
             DaFollowSpeed f{};
             return Conti_GetNodeDaFollowSpeed(c, 0x101, 0x202, 3, &f);
         },
         Packet(40, 828).u16(8, 0x101).u16(10, 0x202).u16(12, 3)},
    };
    for (const Golden& g : cases) {
        // Set before every case, as the choice would otherwise carry over from the case before.
        if (g.newer) make_newer();
        else make_older();
        EXPECT_EQ(sent(g.call), g.bytes) << g.name;
    }
}

TEST_F(IoEncoders, NullOutputsAndUnfitValuesSendNothing) {
    // Null outputs are caught before the exchange, so a wrong call never reaches the card. Numbers
    // are checked after scaling: 2 to the 40th does not fit the i32 delay, and 1e12 becomes 1e15
    // thousandths, far beyond 32 bits.
    const std::function<uint16_t(CardContext*)> refused[] = {
        [](CardContext* c) { return Io_ReadOutbit(c, 0, nullptr); },
        [](CardContext* c) { return Io_ReadInbit(c, 0, nullptr); },
        [](CardContext* c) { return Io_ReadOutport(c, 0, nullptr); },
        [](CardContext* c) { return Io_ReadInport(c, 0, nullptr); },
        [](CardContext* c) { return Io_ReadInportAppend(c, 0, nullptr); },
        [](CardContext* c) { return Io_ReadOutbitAppend(c, 0, nullptr); },
        [](CardContext* c) { return Io_ReadPinSignal(c, 255, 0, nullptr); },
        [](CardContext* c) { return Axis_ReadIoStatus(c, 0, nullptr); },
        [](CardContext* c) { return Axis_ReadIoStatusSelect(c, 0, nullptr); },
        [](CardContext* c) { return Io_GetIoFilter(c, 0, nullptr); },
        [](CardContext* c) { return Io_ReadNodeInbit(c, 1, 0, nullptr); },
        [](CardContext* c) { return Io_GetAdInputAll(c, nullptr); },
        // the older form's i32 cannot hold the time
        [](CardContext* c) { return Io_SetTurnOutDelay(c, 0, int64_t{1} << 40); },
        [](CardContext* c) { return Io_SetPwmOutput(c, 0, 0.5, NAN); },
        [](CardContext* c) { return Io_SetPwmOutput(c, 0, 0.5, 1e12); },
        // MaxValue in i16 thousandths: 32.768 V is one step too many
        [](CardContext* c) {
            return Conti_SetDaFollowSpeed(c, 0, 0, {32.768, 0, 0, 0, 0, 0});
        },
        [](CardContext* c) {
            // A NAN has no integer value, so it must be stopped before the conversion.
            return Conti_SetDaFollowSpeed(c, 0, 0, {1, NAN, 0, 0, 0, 0});
        },
        [](CardContext* c) {
            // The last of the six values is checked as well as the first.
            return Conti_SetNodeDaFollowSpeed(c, 0, 0, 0, {1, 0, 0, 0, 0, INFINITY});
        },
    };
    // The delay case depends on this: the newer set sends the time as i64, which would hold it.
    make_older();
    for (size_t i = 0; i < std::size(refused); ++i) {
        // Starts at 0, so the 2 has to come from the call.
        uint16_t status = 0;
        EXPECT_TRUE(sent(refused[i], &status).empty()) << i;
        EXPECT_EQ(status, 2) << i;
    }
    uint16_t status = 1;
    EXPECT_FALSE(sent(
                     [](CardContext* c) {
                         // -32.768 scales to -32768, the lowest i16, and is sent, while +32.768 is
                         // refused: the range reaches one step further down than up.
                         return Conti_SetDaFollowSpeed(c, 0, 0, {-32.768, 0, 0, 0, 0, 0});
                     },
                     &status)
                     .empty());
}

TEST_F(IoEncoders, RepliesUnpackedAndFailuresLeaveOutputs) {
    // An answer stays in force until the next one for the same command, so several reads below
    // share one reply. The data starts at reply byte 12.
    answer(64, Data().u8(1));
    uint8_t bit = 0;
    EXPECT_EQ(Io_ReadOutbit(card(), 1, &bit), 0);
    EXPECT_EQ(bit, 1);
    answer(67, Data().u32(0x80000001));
    uint32_t port = 0;
    // The top bit is set to show that the port word is handed over as unsigned.
    EXPECT_EQ(Io_ReadInport(card(), 0, &port), 0);
    EXPECT_EQ(port, 0x80000001u);
    answer(67, {}, 24);
    // A recognisable value that must survive the failed read: the card's status 24 is passed on
    // and the output is not written.
    port = 5;
    EXPECT_EQ(Io_ReadInport(card(), 0, &port), 24);
    EXPECT_EQ(port, 5u);

    // The counter reads 0 on failure; both signednesses of the same word.
    answer(138, Data().i32(-3));
    // This form returns the count directly and drops the status.
    EXPECT_EQ(Io_ReadIoCount(card(), 1), -3);
    uint32_t raw = 0;
    // The same reply through the form that keeps the status: -3 read as unsigned is 0xFFFFFFFD.
    EXPECT_EQ(Io_QueryIoCountU32(card(), 1, &raw), 0);
    EXPECT_EQ(raw, 0xFFFFFFFDu);
    answer(138, {}, 3);
    // A failed read looks like a count of zero here. Where the difference matters, the form that
    // returns a status is needed.
    EXPECT_EQ(Io_ReadIoCount(card(), 1), 0);

    // Node levels come back inverted; the extern form passes them through.
    answer(224, Data().u8(0));
    // Neither 0 nor 1, so the 1 below has to have been written by the call.
    uint8_t level = 9;
    EXPECT_EQ(Io_ReadNodeInbit(card(), 1, 0, &level), 0);
    EXPECT_EQ(level, 1);
    answer(224, Data().u8(7));
    EXPECT_EQ(Io_ReadNodeInbit(card(), 1, 0, &level), 0);
    // Inversion works on zero or not zero, not on one bit: 7 gives 0, just as 5 was sent as 0 when
    // writing.
    EXPECT_EQ(level, 0);
    EXPECT_EQ(Io_ReadNodeInbitExtern(card(), 1, 0, 0, &level), 0);
    EXPECT_EQ(level, 7);

    // Maps: narrow and wide index widths.
    answer(134, Data().zeros(3).u8(9).u16(0x0123).zeros(2).i32(-2));
    // The reply holds the type at byte 15, a 16-bit index at 16 and the filter at 20, the same
    // offsets as in the write request.
    uint8_t type = 0, index = 0;
    int32_t filter = 0;
    EXPECT_EQ(Io_GetAxisIoMap(card(), 0, 0, &type, &index, &filter), 0);
    EXPECT_EQ(type, 9);
    // The narrow form keeps only the low byte of 0x0123. The wide form below reads both bytes from
    // the same reply.
    EXPECT_EQ(index, 0x23);
    EXPECT_EQ(filter, -2);
    uint16_t wide = 0;
    uint32_t ufilter = 0;
    EXPECT_EQ(Io_GetAxisIoMapWide(card(), 0, 0, &type, &wide, &ufilter), 0);
    EXPECT_EQ(wide, 0x0123);
    // The same four bytes as above, -2, read as unsigned.
    EXPECT_EQ(ufilter, 0xFFFFFFFEu);
    answer(134, Data().zeros(4).i32(25));
    // Here the filter value is at byte 16, where the full map has its index, and not at 20.
    EXPECT_EQ(Io_GetIoFilter(card(), 0, &filter), 0);
    EXPECT_EQ(filter, 25);

    // PWM read-back.
    answer(181, Data().zeros(4).f32(0.75f).u32(2500));
    double duty = 0, freq = 0;
    // The inverse of the write: the duty is taken as it stands and 2500 thousandths become 2.5.
    EXPECT_EQ(Io_GetPwmOutput(card(), 0, &duty, &freq), 0);
    EXPECT_DOUBLE_EQ(duty, 0.75);
    EXPECT_DOUBLE_EQ(freq, 2.5);

    // Follow speed: i16 MaxValue, u32 speed and times.
    answer(525, Data().zeros(2).i16(-1500).u32(100250).i32(-500).i32(750).u32(200).u32(300));
    // The reply uses the offsets of the write request, from 14 on. Dividing by 1000 restores the
    // sign only where the wire kept one, so speed and times come back as magnitudes.
    DaFollowSpeed f{};
    EXPECT_EQ(Conti_GetDaFollowSpeed(card(), 0, 0, &f), 0);
    EXPECT_DOUBLE_EQ(f.max_value, -1.5);
    EXPECT_DOUBLE_EQ(f.max_vel, 100.25);
    EXPECT_DOUBLE_EQ(f.acc_offset, -0.5);
    EXPECT_DOUBLE_EQ(f.dec_offset, 0.75);
    EXPECT_DOUBLE_EQ(f.acc_time, 0.2);
    EXPECT_DOUBLE_EQ(f.dec_time, 0.3);
    answer(828, Data().zeros(4).i32(-40000).u32(1000).i32(2000).i32(-3000).u32(4000).u32(5000));
    // The node reply starts its values at byte 16 and its first one is an i32, so -40000 comes
    // back as -40.0.
    EXPECT_EQ(Conti_GetNodeDaFollowSpeed(card(), 0, 0, 0, &f), 0);
    EXPECT_DOUBLE_EQ(f.max_value, -40.0);
    EXPECT_DOUBLE_EQ(f.dec_time, 5.0);

    // All AD inputs: a reply too short for eight words gives 18 and leaves the array.
    answer(483, Data().u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u16(7).u16(8));
    uint16_t ad[8] = {};
    EXPECT_EQ(Io_GetAdInputAll(card(), ad), 0);
    EXPECT_EQ(ad[7], 8);
    answer(483, Data().u16(9));
    // Two bytes arrive where sixteen are needed. The length is checked before anything is copied,
    // so ad[0] keeps the 1 from the read before.
    EXPECT_EQ(Io_GetAdInputAll(card(), ad), 18);
    EXPECT_EQ(ad[0], 1);
}

// Reply data laid out by hand at reply offsets (data from 12); unlisted bytes hold 0x5A.
template <class T>
void put_at(Bytes& data, size_t at, T v) {
    // Offsets are reply offsets as in the layout notes, so 12 is the start of the data and the
    // lowest one allowed: the subtraction is unsigned. The buffer grows when a field reaches past
    // its end, and the new bytes are filled with 0x5A, so a read at a wrong offset gives an odd
    // value instead of a harmless 0.
    if (data.size() < at - 12 + sizeof v) data.resize(at - 12 + sizeof v, 0x5A);
    // Copied bytewise because a field need not be aligned in the buffer.
    std::memcpy(data.data() + (at - 12), &v, sizeof v);
}

TEST_F(IoEncoders, HandLaidCounterProfileAndCurveReplies) {
    // 2001: count at 14, the list from 16, the word at 144, i64 at 148, bytes at 156 and 157, u32 at 160.
    Bytes profile(152, 0x5A);
    // Byte 12 is not part of the result; a list or count read two bytes too early would pick up
    // this value.
    put_at<uint16_t>(profile, 12, 0x1212);
    put_at<uint16_t>(profile, 14, 3);
    for (uint16_t i = 0; i < 3; ++i) put_at<uint16_t>(profile, 16 + 2 * i, static_cast<uint16_t>(0xA100 + i));
    put_at<uint16_t>(profile, 144, 0xBEEF);
    // Too large for 32 bits, so a read that cuts the value would show.
    put_at<int64_t>(profile, 148, -5'000'000'000LL);
    // Both bytes have their top bit set, so reading them as signed would turn them negative.
    put_at<uint8_t>(profile, 156, 0x81);
    put_at<uint8_t>(profile, 157, 0x92);
    put_at<uint32_t>(profile, 160, 0xF0000001u);
    answer(kCmdGetIoCountProfile, profile);
    IoCountProfile p{};
    // Room for one more than the reply announces; the fourth 7 must still be there afterwards, as
    // only the announced entries are written.
    uint16_t list[4] = {7, 7, 7, 7};
    uint16_t n = 0;
    ASSERT_EQ(Io_GetIoCountProfile(card(), 0x0102, &p, list, 4, &n), 0);
    EXPECT_EQ(requests().back().bytes, Bytes(Packet(8, 2001).u16(6, 0x0102)));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(list[0], 0xA100);
    EXPECT_EQ(list[2], 0xA102);
    EXPECT_EQ(list[3], 7);
    EXPECT_EQ(p.word_param, 0xBEEFu);
    // The 64-bit value is handed out as a double, which holds a whole number of this size exactly.
    EXPECT_DOUBLE_EQ(p.long_param, -5.0e9);
    EXPECT_EQ(p.flag_param, 0x81);
    EXPECT_EQ(p.byte_param, 0x92);
    EXPECT_DOUBLE_EQ(p.int_param, 4026531841.0);  // read as unsigned

    // 839: mode at 12, count at 14, points (f32 value, f32 time) from 16.
    Bytes da(24, 0x5A);
    // A negative mode, because this one is signed; the PWM curve below has an unsigned mode.
    put_at<int16_t>(da, 12, -2);
    put_at<uint16_t>(da, 14, 2);
    put_at<float>(da, 16, -1.5f);
    put_at<float>(da, 20, 10.25f);
    put_at<float>(da, 24, 2.5f);
    put_at<float>(da, 28, 20.5f);
    answer(839, da);
    int16_t da_mode = 0;
    // Zeroed and one longer than the curve, so the third point shows that the copy stops at the
    // announced count.
    CurvePoint points[3] = {};
    ASSERT_EQ(Io_GetDaCurve(card(), 4, 5, &da_mode, &n, points, 3), 0);
    EXPECT_EQ(requests().back().bytes, Bytes(Packet(12, 839).u16(6, 4).u16(8, 5)));
    EXPECT_EQ(da_mode, -2);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(points[0].value, -1.5f);
    // A point is eight bytes, value then time, so the second begins at 24 and its time is at 28.
    EXPECT_EQ(points[1].t_ms, 20.5f);
    EXPECT_EQ(points[2].value, 0.0f);

    // 841: mode at 14, count at 20, points from 24 (fl_mode and the constant are not read).
    Bytes pwm(28, 0x5A);
    // Bytes 12 and 16 to 19 keep the 0x5A fill, so a mode taken from the wrong place would read
    // 0x5A5A.
    put_at<uint16_t>(pwm, 14, 6);
    put_at<uint16_t>(pwm, 20, 1);
    put_at<float>(pwm, 24, 0.75f);
    put_at<float>(pwm, 28, 3.0f);
    answer(841, pwm);
    uint16_t pwm_mode = 0;
    ASSERT_EQ(Io_GetPwmCurve(card(), 1, 2, &pwm_mode, &n, points, 3), 0);
    EXPECT_EQ(pwm_mode, 6);
    EXPECT_EQ(n, 1);
    // The same array is used again, and this overwrites the -1.5 from the curve before.
    EXPECT_EQ(points[0].value, 0.75f);
    EXPECT_EQ(points[0].t_ms, 3.0f);
}

TEST_F(IoEncoders, StatusRecords) {
    Bytes data(28);
    // Each byte holds its own index, so a result tells where it came from: value 0x10 + i is reply
    // byte 12 + i.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0x10 + i);  // reply byte 12 + i
    answer(69, data);
    uint8_t rec[17] = {};
    ASSERT_EQ(Axis_ReadIoStatus(card(), 6, rec), 0);
    // Byte 0 is the axis that was asked for, not reply data. The other 16 are reply bytes 12 to 27
    // in order.
    EXPECT_EQ(rec[0], 6);
    for (int i = 1; i < 17; ++i) EXPECT_EQ(rec[i], 0x10 + i - 1) << i;

    // Select record from a 40-byte reply: remapped, byte 12 untouched, byte 14 from reply 29.
    uint8_t sel[15];
    // 0xEE is above every value in the reply, so it marks the bytes the call leaves alone.
    std::fill(std::begin(sel), std::end(sel), 0xEE);
    ASSERT_EQ(Axis_ReadIoStatusSelect(card(), 6, sel), 0);
    // Bytes 1 to 6 are reply bytes 12 to 17. Then the order changes: byte 7 is reply 22, byte 8 is
    // reply 24 and byte 9 is reply 23, so those two are crossed. Reply 27 is left out, and byte 13
    // comes from reply 28.
    const uint8_t expect40[15] = {6,    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x1A,
                                  0x1C, 0x1B, 0x1D, 0x1E, 0xEE, 0x20, 0x21};
    EXPECT_EQ(Bytes(sel, sel + 15), Bytes(expect40, expect40 + 15));

    // From a 36-byte reply byte 14 stays as the caller set it.
    data.resize(24);
    // 24 data bytes make a 36-byte reply. It still reaches past byte 29, so the length decides
    // whether byte 14 is filled, not whether the source byte is there.
    answer(69, data);
    std::fill(std::begin(sel), std::end(sel), 0xEE);
    ASSERT_EQ(Axis_ReadIoStatusSelect(card(), 6, sel), 0);
    EXPECT_EQ(sel[13], 0x20);
    EXPECT_EQ(sel[14], 0xEE);
    // The bytes before the optional one are mapped as in the longer reply.
    EXPECT_EQ(sel[11], 0x1E);
}

TEST(IoNumbers, DaWordsAndAdVolts) {
    struct Case {
        uint8_t kind;
        uint16_t channel;
        double vout;
        uint16_t status;
        uint16_t word;
    };
    // Kind 0 takes up to 10 V and uses the magnitude only, so 5 and -5 give the same 0x1800;
    // channel 2 has bit 15 set on top, 0x9800. Kind 4 is a signed 16-bit count of thousandths:
    // -1.5 becomes -1500, which is 0xFA24. Its limits are those of an i16, so 32.767 passes and
    // 32.768 does not.
    const Case cases[] = {
        {0, 0, 5.0, 0, 0x1800}, {0, 2, 5.0, 0, 0x9800},   {0, 0, -5.0, 0, 0x1800}, {0, 0, 10.0, 0, 0x1FFF},
        {0, 0, 0.0, 0, 0x1000}, {0, 0, 10.01, 2, 0},      {0, 0, NAN, 2, 0},       {4, 0, -1.5, 0, 0xFA24},
        {4, 0, 5.0, 0, 5000},   {4, 0, 32.767, 0, 32767}, {4, 0, 32.768, 2, 0},    {4, 0, -32.769, 2, 0},
    };
    for (const Case& c : cases) {
        uint16_t word = 0;
        EXPECT_EQ(Io_DaOutputWord(c.kind, c.channel, c.vout, &word), c.status) << c.vout;
        // Rows with a refusal carry 0 as filler, so the word is compared only after success.
        if (c.status == 0) {
            EXPECT_EQ(word, c.word) << c.vout;
        }
    }
    // The way back from the words above: 5 V gave 0x1800 and 0x1800 gives 5 V. For kind 4 the word
    // has to be read as signed, or 0xFA24 would come out as 64.036.
    EXPECT_DOUBLE_EQ(Io_DaWordVolts(0, 0x1800), 5.0);
    EXPECT_DOUBLE_EQ(Io_DaWordVolts(4, 0xFA24), -1.5);

    // The raw value is counted from one: (2047 + 1) * 5 / 4096 is 2.5, and taking 2.5 away leaves
    // exactly zero.
    EXPECT_DOUBLE_EQ(Io_AdVolts(2047), 0.0);
    EXPECT_DOUBLE_EQ(Io_AdVolts(0), ((1.0 * 5 / 4096) - 2.5) * 5);
    // The top of the range: 4096 * 5 / 4096 - 2.5 is 2.5, times 5 is 12.5. The bottom is one step
    // short of -12.5, about -12.494, because of the same added one.
    EXPECT_NEAR(Io_AdVolts(4095), 12.5, 1e-12);
}
}  // namespace MH_TEST_UNIT
}  // namespace
