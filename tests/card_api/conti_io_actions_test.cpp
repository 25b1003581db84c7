// Output, PWM, DA, wait and fieldbus-node actions of a continuous list through the card
// interface: the record each kind of card receives (the older back-ends, the narrow and the wide
// form), the time and value conversions, the mode checks, pack mode, the one-off failure code of
// the encoder-following DA read, the irregular log lines, and a list run with actions on an older
// and a newer card.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "card_models/conti_pack.h"
#include "conti_actions_fixture.h"

using mh::sim::CardAnswer;
using mh::sim::ListItem;
using mh::test::at;
using mh::test::Bytes;
using mh::test::CardKind;
using mh::test::kAxes2;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiIoActions : public mh::test::ContiActionsTest {};

// The fields of a wide action record (length 28).
struct Wide {
    // The type follows from the call and its mode: delay to start gives 0 or 1 for modes 0 and 1,
    // ahead to stop gives 2 or 3, delay to stop 4, the output at a position 5 and the immediate
    // write 6. The path forms use numbers from 9 upwards, so a path delay in mode 1 is type 10.
    uint8_t crd, type;
    uint32_t bit;
    // In the records checked below, axis and source are non-zero for the position output alone;
    // the other calls leave both bytes at zero.
    uint8_t on_off, axis, source;
    // Milliseconds for the calls that take seconds, so 0.2 becomes 200. The position output is the
    // exception: its number is stored without scaling and loses its fraction.
    int32_t time;
    float value;
};
// Offsets count from the start of the whole request, not from the action data. The initialiser is
// positional, so its order must stay that of the struct members; a swap of two byte fields would
// still compile.
Wide wide_of(const Bytes& b) {
    return {b[6], b[7], at<uint32_t>(b, 12), b[16], b[17], b[18], at<int32_t>(b, 20), at<float>(b, 24)};
}

TEST_F(ContiIoActions, FeatureWordChoosesNarrowOrWideRecord) {
    // Narrow: one byte for the output; a number above 255 is refused instead of cut (300 would
    // switch output 44).
    plug_kind(CardKind::kNewer, 0x1000);
    EXPECT_EQ(kar_conti_write_outbit(kCard, 1, 300, 1, 1.9), 2);
    EXPECT_TRUE(firmware().requests().empty());
    // 44 is what 300 would become if it were cut to one byte, so this accepted call shows what the
    // refused one would have switched. Its 1.9 seconds are sent as 1900 milliseconds.
    ASSERT_EQ(kar_conti_write_outbit(kCard, 1, 44, 1, 1.9), 0);
    Bytes b = last();
    ASSERT_EQ(last_command(), 172);
    ASSERT_EQ(b.size(), 24u);
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[7], 6);
    EXPECT_EQ(b[12], 44);
    EXPECT_EQ(b[13], 1);
    EXPECT_EQ(at<int32_t>(b, 16), 1900);

    // The same kind of card with the lowest bit of the feature word set takes the wide record. The
    // output number then fills four bytes, so 300 fits, and the time moves from offset 16 to
    // offset 20.
    plug_kind(CardKind::kNewer, 0x1001);
    ASSERT_EQ(kar_conti_write_outbit(kCard, 1, 300, 1, 1.9), 0);
    b = last();
    ASSERT_EQ(b.size(), 28u);
    EXPECT_EQ(wide_of(b).bit, 300u);
    EXPECT_EQ(wide_of(b).time, 1900);
}

// Each row pairs a call with the request number and the complete record expected for it. Output
// and DA actions travel under command 172 and PWM actions under 159, while the layout of the
// record is the same for both.
TEST_F(ContiIoActions, OwnRouteRecordsCarryTypeTimeAndValue) {
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t command;
        Wide want;
    };
    // Two rows have their own scaling. The plain output delay turns 0.25 seconds into 250 in the
    // float field and shares type 4 with delay to stop, which stores its value unscaled. The
    // position output stores 1.9 as 1 in the time field, where the other rows would give 1900.
    const Case cases[] = {
        {"delay to start",
         [] { return kar_conti_delay_outbit_to_start(kCard, 1, 5, 1, 0.5, 1, 0.2); },
         172,
         {1, 1, 5, 1, 0, 0, 200, 0.5f}},
        {"delay to stop",
         [] { return kar_conti_delay_outbit_to_stop(kCard, 1, 5, 0, 0.25, 0.2); },
         172,
         {1, 4, 5, 0, 0, 0, 200, 0.25f}},
        {"ahead",
         [] { return kar_conti_ahead_outbit_to_stop(kCard, 1, 6, 1, 3.0, 1, 0.0); },
         172,
         {1, 3, 6, 1, 0, 0, 0, 3.0f}},
        {"delay in ms",
         [] { return kar_conti_delay_outbit(kCard, 1, 7, 1, 0.25); },
         172,
         {1, 4, 7, 1, 0, 0, 0, 250.0f}},
        {"at position, time as given",
         [] { return kar_conti_accurate_outbit_unit(kCard, 1, 2, 1, 3, 12.5, 1, 1.9); },
         172,
         {1, 5, 2, 1, 3, 1, 1, 12.5f}},
        {"path delay",
         [] { return kar_conti_delay_outbit_to_start_path(kCard, 1, 8, 1, 4.0, 1, 0.001); },
         172,
         {1, 10, 8, 1, 0, 0, 1, 4.0f}},
        {"path after end",
         [] { return kar_conti_delay_outbit_to_stop_path(kCard, 1, 8, 0, 2.0, 0.0); },
         172,
         {1, 13, 8, 0, 0, 0, 0, 2.0f}},
        {"path ahead",
         [] { return kar_conti_ahead_outbit_to_stop_path(kCard, 1, 8, 1, 1.5, 0, 0.0); },
         172,
         {1, 11, 8, 1, 0, 0, 0, 1.5f}},
        {"DA value", [] { return kar_conti_set_da_action(kCard, 1, 1, 3, 2.5); }, 172, {1, 8, 3, 0, 0, 0, 0, 2.5f}},
        {"PWM delay",
         [] { return kar_conti_delay_pwm_to_start(kCard, 1, 2, 1, 0.5, 0, 0.0); },
         159,
         {1, 0, 2, 1, 0, 0, 0, 0.5f}},
        {"PWM ahead",
         [] { return kar_conti_ahead_pwm_to_stop(kCard, 1, 2, 1, 0.5, 1, 0.0); },
         159,
         {1, 3, 2, 1, 0, 0, 0, 0.5f}},
        {"PWM at once", [] { return kar_conti_write_pwm(kCard, 1, 2, 0, 0.01); }, 159, {1, 6, 2, 0, 0, 0, 10, 0.0f}},
    };
    plug_kind(CardKind::kNewer, 0x1001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before the call keeps last() from handing back the previous row's record when a
        // call returns 0 but sends nothing.
        clear_requests();
        ASSERT_EQ(c.call(), 0);
        ASSERT_EQ(last_command(), c.command);
        const Bytes b = last();
        ASSERT_EQ(b.size(), 28u);
        const Wide w = wide_of(b);
        EXPECT_EQ(w.crd, c.want.crd);
        EXPECT_EQ(w.type, c.want.type);
        EXPECT_EQ(w.bit, c.want.bit);
        EXPECT_EQ(w.on_off, c.want.on_off);
        EXPECT_EQ(w.axis, c.want.axis);
        EXPECT_EQ(w.source, c.want.source);
        EXPECT_EQ(w.time, c.want.time);
        // Exact comparison of floats works here because the expected values, such as 0.25 and
        // 12.5, are exactly representable in binary. A new row with 0.1 would need its expected
        // value written as a float as well.
        EXPECT_EQ(w.value, c.want.value);
    }
}

TEST_F(ContiIoActions, RefusalsSendNothing) {
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
    };
    // Several rows sit just outside a range. 3e6 seconds would be 3,000,000,000 ms, above the
    // signed 32-bit limit of 2,147,483,647; 1e300 exceeds the largest float; sub-index 256 no
    // longer fits one byte. A refused argument gives 2, while card number 16 gives 9.
    const Case cases[] = {
        {"delay mode 2", [] { return kar_conti_delay_outbit_to_start(kCard, 1, 5, 1, 0.5, 2, 0.0); }, 2},
        {"ahead mode 2", [] { return kar_conti_ahead_outbit_to_stop(kCard, 1, 5, 1, 0.5, 2, 0.0); }, 2},
        {"path crd", [] { return kar_conti_delay_outbit_to_start_path(kCard, 4, 5, 1, 0.5, 0, 0.0); }, 2},
        {"DA action mode", [] { return kar_conti_set_da_action(kCard, 1, 2, 3, 1.0); }, 2},
        {"time beyond 32 bits", [] { return kar_conti_write_outbit(kCard, 1, 5, 1, 3e6); }, 2},
        {"NaN value", [] { return kar_conti_delay_outbit_to_stop(kCard, 1, 5, 1, NAN, 0.0); }, 2},
        {"value beyond f32", [] { return kar_conti_delay_outbit_to_stop(kCard, 1, 5, 1, 1e300, 0.0); }, 2},
        {"wait crd", [] { return kar_conti_wait_input_action(kCard, 16, 1, 1, 1.0, 0, 0); }, 2},
        {"node mode", [] { return kar_conti_delay_node_outbit_to_start(kCard, 1, 2, 3, 1, 0.5, 2, 0.0); }, 2},
        {"node time NaN", [] { return kar_conti_write_node_outbit(kCard, 1, 2, 3, 1, NAN); }, 2},
        {"sub-index", [] { return kar_conti_set_node_od(kCard, 1, 2, 0x6040, 256, 2, 1); }, 2},
        {"rxpdo value", [] { return kar_conti_set_rxpdo_extra(kCard, 1, 10, 2, 0, 0, 70000); }, 2},
        {"curve NaN", [] { return kar_conti_pwm_curve_control_to_start(kCard, 1, 0, 0, 0, NAN, 0); }, 2},
        {"bad card", [] { return kar_conti_write_outbit(16, 1, 5, 1, 0.0); }, 9},
        {"bad card, node", [] { return kar_conti_set_node_da_follow_speed(16, 0, 0, 0, 1, 1, 0, 0, 0, 0); }, 9},
    };
    plug_kind(CardKind::kNewer, 0x1001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.status);
        // The request log is not cleared between rows, so one request sent by mistake makes the
        // later rows fail too. The first failing trace names the row that sent it.
        EXPECT_TRUE(firmware().requests().empty());
    }
}

TEST_F(ContiIoActions, OlderRecordGoesThroughTheListBackEnds) {
    plug_kind(CardKind::kOlder, 0x1001);  // the record kind decides, not the feature word
    // crd 0 is the card's list 2; a PWM output is digital output 70 + n.
    ASSERT_EQ(kar_conti_delay_pwm_to_start(kCard, 0, 2, 1, 0.5, 1, 0.0), 0);
    Bytes b = last();
    ASSERT_EQ(last_command(), 172);
    ASSERT_EQ(b.size(), 24u);
    // The list number is already mapped here, and the type byte carries delay mode 1 just as in
    // the wide record.
    EXPECT_EQ(b[6], 2);
    EXPECT_EQ(b[7], 1);
    EXPECT_EQ(b[12], 72);
    // The back-end checks the mode itself.
    clear_requests();
    EXPECT_EQ(kar_conti_delay_outbit_to_start(kCard, 0, 5, 1, 0.5, 2, 0.0), 2);
    EXPECT_TRUE(firmware().requests().empty());
    // A PWM channel whose output number no byte carries.
    EXPECT_EQ(kar_conti_write_pwm(kCard, 0, 190, 1, 0.0), 2);
    // 65500 + 70 is 65570, which wraps to 34 in 16 bits and would then look like a valid output.
    // The sum has to be checked before it is narrowed; the value 190 above gives 260 and tests the
    // plain overflow of a byte.
    EXPECT_EQ(kar_conti_write_pwm(kCard, 0, 65500, 1, 0.0), 2);
    EXPECT_TRUE(firmware().requests().empty());

    // On a newer card the PWM record itself.
    plug_kind(CardKind::kNewer);
    ASSERT_EQ(kar_conti_delay_pwm_to_start(kCard, 0, 2, 1, 0.5, 1, 0.0), 0);
    EXPECT_EQ(last_command(), 159);
    // Neither translation of the older route applies here: the PWM channel stays 2 instead of
    // becoming output 72, and crd 0 stays 0 instead of becoming list 2.
    EXPECT_EQ(last()[12], 2);
    EXPECT_EQ(last()[6], 0);
}

// The older back-ends serve every card with an older information record, whatever its type:
// the same narrow record into the mapped list (crd 1 is list 3) on each of them.
TEST_F(ContiIoActions, OlderRouteIsTheRecordKindOnEveryType) {
    for (const uint32_t type : {0x9A14u, 0x9D14u, 0x9862u, 0x8152u}) {
        SCOPED_TRACE(testing::Message() << std::hex << type);
        plug_kind(CardKind::kOlder, 0x1001);
        // Only the type changes while the information record stays the older one, so a route
        // chosen by card type would show up as a different command, length or list number.
        ctx().m_dwCardType = type;
        ASSERT_EQ(kar_conti_delay_pwm_to_start(kCard, 1, 2, 1, 0.5, 1, 0.0), 0);
        ASSERT_EQ(last_command(), 172);
        const Bytes b = last();
        ASSERT_EQ(b.size(), 24u);
        EXPECT_EQ(b[6], 3);
        EXPECT_EQ(b[12], 72);
        clear_requests();
        ASSERT_EQ(kar_conti_write_outbit(kCard, 1, 5, 1, 0.0), 0);
        // The record is read on the next line, so the test must stop here if the call succeeded
        // without sending anything.
        ASSERT_FALSE(firmware().requests().empty());
        EXPECT_EQ(last()[6], 3);
    }
}

TEST_F(ContiIoActions, PathActionsMapTheCrdInTheNarrowRecordOnly) {
    // The path actions have no older back-end: an older card gets the narrow record with its own
    // list number (crd 0 is list 2), a card with the wide record the number as given.
    plug_kind(CardKind::kOlder);
    ASSERT_EQ(kar_conti_delay_outbit_to_start_path(kCard, 0, 3, 1, 1.0, 0, 0.0), 0);
    EXPECT_EQ(last().size(), 24u);
    EXPECT_EQ(last()[6], 2);
    // Type 9 is the path delay in mode 0; mode 1 gives 10.
    EXPECT_EQ(last()[7], 9);
    ASSERT_EQ(kar_conti_set_da_action(kCard, 0, 0, 3, 1.0), 0);
    const Bytes mode0 = last();
    EXPECT_EQ(mode0[6], 2);
    ASSERT_EQ(kar_conti_set_da_action(kCard, 0, 1, 3, 1.0), 0);
    // Comparing the complete requests shows that the narrow record carries no trace of the DA
    // action's mode: modes 0 and 1 produce identical bytes.
    EXPECT_EQ(last(), mode0);
    // Unlike the PWM delay, which keeps to the older back-end whatever the feature word says, the
    // path actions follow the feature word even on an older card.
    plug_kind(CardKind::kOlder, 0x1001);
    ASSERT_EQ(kar_conti_delay_outbit_to_start_path(kCard, 0, 3, 1, 1.0, 0, 0.0), 0);
    EXPECT_EQ(last().size(), 28u);
    EXPECT_EQ(last()[6], 0);
}

// The waits and the pause share the conversion from seconds to whole milliseconds, but each record
// places the mark and the time differently, so the offsets below can't be carried over from one
// call to another.
TEST_F(ContiIoActions, WaitsAndDelays) {
    plug_kind(CardKind::kNewer, 0x1000);
    ASSERT_EQ(kar_conti_wait_input(kCard, 1, 9, 1, 0.5, 77), 0);
    Bytes b = last();
    ASSERT_EQ(b.size(), 20u);
    // The narrow wait holds the input number in one byte at 12, the mark before it at 8 and the
    // time-out at 16.
    EXPECT_EQ(b[12], 9);
    EXPECT_EQ(at<int32_t>(b, 8), 77);
    EXPECT_EQ(at<int32_t>(b, 16), 500);
    plug_kind(CardKind::kNewer, 0x1001);
    // Input 300 needs the wide form, whose four-byte input number pushes the time-out to offset
    // 20. The time-out of 0.0015 seconds is 1.5 ms and is cut to 1, not rounded to 2.
    ASSERT_EQ(kar_conti_wait_input(kCard, 1, 300, 1, 0.0015, 77), 0);
    b = last();
    ASSERT_EQ(b.size(), 24u);
    EXPECT_EQ(at<int32_t>(b, 12), 300);
    EXPECT_EQ(at<int32_t>(b, 20), 1);

    ASSERT_EQ(kar_conti_wait_input_action(kCard, 2, 9, 0, 1.25, 3, 88), 0);
    b = last();
    ASSERT_EQ(last_command(), 160);
    // Six 32-bit fields follow from offset 8 in the order of the arguments, the crd included. Only
    // the time-out is converted, from 1.25 to 1250.
    const int32_t want[] = {2, 9, 0, 1250, 3, 88};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(at<int32_t>(b, 8 + 4 * i), want[i]) << i;

    // A negative pause is not refused: its sign is dropped, so -0.25 seconds is sent as 250 ms.
    ASSERT_EQ(kar_conti_delay(kCard, 1, -0.25, 5), 0);
    b = last();
    ASSERT_EQ(last_command(), 171);
    EXPECT_EQ(at<int32_t>(b, 8), 5);
    EXPECT_EQ(at<int32_t>(b, 12), 250);
}

TEST_F(ContiIoActions, DaAndPwmRecords) {
    plug_kind(CardKind::kNewer);
    // The feature word is written straight into the card's information record here instead of
    // being passed to plug_kind.
    ctx().m_info[15] = 0x1001;
    ASSERT_EQ(kar_conti_set_da_output(kCard, 1, 1, -2.5), 0);
    Bytes b = last();
    ASSERT_EQ(last_command(), 521);
    EXPECT_EQ(b[12], 1);
    EXPECT_EQ(b[13], 1);
    // The output value is a signed 16-bit number of thousandths, so -2.5 becomes -2500. The call
    // below asks for 100.0, which would be 100000 and is past 32767, so it is refused rather than
    // wrapped.
    EXPECT_EQ(at<int16_t>(b, 14), -2500);
    EXPECT_EQ(kar_conti_set_da_output(kCard, 1, 1, 100.0), 2);

    ASSERT_EQ(kar_conti_da_curve_control_to_stop(kCard, 1, 2, 3, 0, 1.5f, 9), 0);
    b = last();
    ASSERT_EQ(last_command(), 838);
    // The DA curve record has the first number after the crd at offset 12, while the PWM record
    // further down has the channel there. The two layouts must not be treated as one.
    EXPECT_EQ(at<uint16_t>(b, 12), 2);
    // An ahead mode of 5 is accepted here, whereas the output and node delays refuse a mode of 2.
    // The float and the mark go into the record unconverted.
    ASSERT_EQ(kar_conti_pwm_curve_control_to_stop(kCard, 1, 2, 3, 5, 1.5f, 9), 0);
    b = last();
    ASSERT_EQ(last_command(), 842);
    EXPECT_EQ(at<uint16_t>(b, 12), 3);
    EXPECT_EQ(at<float>(b, 16), 1.5f);
    EXPECT_EQ(at<int32_t>(b, 20), 9);

    ASSERT_EQ(kar_conti_set_pwm_output_extern(kCard, 1, 4, 1, 12.5, 1000.0, 50), 0);
    b = last();
    ASSERT_EQ(last_command(), 921);
    // The double starts at offset 12, which is not a multiple of eight. Fields in these records
    // are packed, so they have to be read by offset and not through an aligned structure.
    EXPECT_EQ(at<double>(b, 12), 12.5);
    EXPECT_EQ(at<int32_t>(b, 28), 50);

    ASSERT_EQ(kar_clear_io_action(kCard, 7, 1), 0);
    b = last();
    ASSERT_EQ(last_command(), 229);
    // This call takes a table index instead of a crd, and the index fills the two bytes at 6 and
    // 7, where the other actions keep the crd and the type.
    EXPECT_EQ(at<uint16_t>(b, 6), 7);
    EXPECT_EQ(b[8], 1);
}

TEST_F(ContiIoActions, EncoderDaFollowReadFailsWithOneCode) {
    plug_kind(CardKind::kNewer);
    ASSERT_EQ(kar_conti_set_encoder_da_follow_enable(kCard, 1, 1, 2), 0);
    // Both outputs start at 7 so that a write on the failing path would be noticed.
    int16_t enable = 7;
    uint8_t source = 7;
    firmware().script_once(1, CardAnswer{5, {}});
    // The card's own status 5 does not reach the caller. A refused read, a bad card number, which
    // elsewhere gives 9, and a null pointer are all reported as 0xFFFF.
    EXPECT_EQ(kar_conti_get_encoder_da_follow_enable(kCard, 1, &enable, &source), 0xFFFF);
    EXPECT_EQ(enable, 7);
    EXPECT_EQ(source, 7);
    EXPECT_EQ(kar_conti_get_encoder_da_follow_enable(16, 1, &enable, &source), 0xFFFF);
    EXPECT_EQ(kar_conti_get_encoder_da_follow_enable(kCard, 1, nullptr, &source), 0xFFFF);
}

// The encoder-following DA switch is card parameter 225 of the crd as given: the set and get
// requests and a reply laid out by hand (the enable at 16, the source byte at 20).
TEST_F(ContiIoActions, EncoderDaFollowIsParameter225) {
    plug_kind(CardKind::kNewer);
    ASSERT_EQ(kar_conti_set_encoder_da_follow_enable(kCard, 3, 0x8123, 0xC7), 0);
    EXPECT_EQ(last_command(), 0);
    // The high bit of the enable and the odd source value must arrive unchanged, so neither may be
    // reduced to 0 or 1 on the way. Comparing the complete request also proves that the bytes not
    // named here are zero.
    EXPECT_EQ(last(), Bytes(mh::test::Packet(20, 0).u16(6, 225).u8(8, 3).u16(12, 0x8123).u8(16, 0xC7)));
    // The answer given to the script starts at byte 12 of the reply, so index 4 is reply byte 16
    // and index 8 is reply byte 20. The enable is little-endian: 0x34 followed by 0x92 reads as
    // 0x9234.
    Bytes reply(12, 0);
    reply[4] = 0x34;
    reply[5] = 0x92;  // enable 0x9234: negative as i16
    reply[8] = 0x5D;
    firmware().script_once(1, CardAnswer{0, reply});
    int16_t enable = 0;
    uint8_t source = 0;
    ASSERT_EQ(kar_conti_get_encoder_da_follow_enable(kCard, 3, &enable, &source), 0);
    EXPECT_EQ(last(), Bytes(mh::test::Packet(20, 1).u16(6, 225).u8(8, 3)));
    EXPECT_EQ(enable, static_cast<int16_t>(0x9234));
    EXPECT_EQ(source, 0x5D);
    // A reply without the source byte is a failure: one code, values kept.
    firmware().script_once(1, CardAnswer{0, Bytes(6, 0x11)});
    // Six bytes do contain an enable, 0x1111, but end before the source byte at index 8. The
    // enable must not be stored on its own, so the two outputs change together or not at all.
    EXPECT_EQ(kar_conti_get_encoder_da_follow_enable(kCard, 3, &enable, &source), 0xFFFF);
    EXPECT_EQ(enable, static_cast<int16_t>(0x9234));
    EXPECT_EQ(source, 0x5D);
}

// The DA follow read against a reply laid out by hand: MaxValue a signed word at 14, MaxVel and
// the times unsigned, the offsets signed, each in thousandths.
TEST_F(ContiIoActions, DaFollowSpeedReadsThousandths) {
    plug_kind(CardKind::kOlder);
    // 3000000001 is above the signed 32-bit limit; read as signed it would come out as
    // -1294967.295 instead of 3000000.001. The value comes before the velocity in the reply, while
    // the call returns the velocity first.
    const Bytes reply = mh::test::Data().u8(0).u8(0).i16(-1250).u32(3000000001u).i32(-4321).i32(765).u32(2500).u32(125);
    firmware().script_once(525, CardAnswer{0, reply});
    double v[6] = {};
    ASSERT_EQ(kar_conti_get_da_follow_speed(kCard, 1, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    ASSERT_EQ(last_command(), 525);
    EXPECT_EQ(last()[13], 2);
    // Exact equality holds for a division by 1000, which gives the double nearest to the true
    // quotient, the same one as the literal. Multiplying by 0.001 could differ in the last bit.
    EXPECT_EQ(v[0], 3000000.001);  // MaxVel
    EXPECT_EQ(v[1], -1.25);        // MaxValue
    EXPECT_EQ(v[2], -4.321);
    EXPECT_EQ(v[3], 0.765);
    EXPECT_EQ(v[4], 2.5);
    EXPECT_EQ(v[5], 0.125);
    // DA number 4 is refused with 2, where number 2 above was accepted.
    EXPECT_EQ(kar_conti_get_da_follow_speed(kCard, 1, 4, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 2);
}

// The PWM follow read: the mode byte at 24 decides which fields the reply carries.
TEST_F(ContiIoActions, PwmFollowSpeedReadsByMode) {
    plug_kind(CardKind::kOlder);
    auto reply = [](uint8_t mode) {
        // The two middle fields differ in form: a plain float at reply byte 16 and an unsigned
        // count of thousandths at 20. The count is the largest 32-bit value, so a signed read
        // would give -0.001.
        return mh::test::Data().u8(0).u8(0).u16(0).f32(37.5f).u32(4294967295u).u8(mode).zeros(3).u32(1500);
    };
    uint16_t mode = 0;
    double max_vel = -1, max_value = -1, out_value = -1;
    firmware().script_once(179, CardAnswer{0, reply(3)});
    ASSERT_EQ(kar_conti_get_pwm_follow_speed(kCard, 1, 5, &mode, &max_vel, &max_value, &out_value), 0);
    ASSERT_EQ(last_command(), 179);
    EXPECT_EQ(last()[13], 5);
    // In mode 3 the float is the maximum value and the thousandths are the output value. Mode 4
    // swaps the two, and the velocity at byte 28 is read alike in both.
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(max_value, 37.5);
    EXPECT_EQ(out_value, 4294967.295);
    EXPECT_EQ(max_vel, 1.5);
    firmware().script_once(179, CardAnswer{0, reply(4)});
    ASSERT_EQ(kar_conti_get_pwm_follow_speed(kCard, 1, 5, &mode, &max_vel, &max_value, &out_value), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(out_value, 37.5);
    EXPECT_EQ(max_value, 4294967.295);
    EXPECT_EQ(max_vel, 1.5);
    firmware().script_once(179, CardAnswer{0, reply(1)});
    // Mode 1 uses the thousandths alone. The two maxima are set to zero although the reply holds
    // numbers in those places, so the results of the mode 4 read before it do not survive.
    ASSERT_EQ(kar_conti_get_pwm_follow_speed(kCard, 1, 5, &mode, &max_vel, &max_value, &out_value), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(out_value, 4294967.295);
    EXPECT_EQ(max_value, 0.0);
    EXPECT_EQ(max_vel, 0.0);
}

TEST_F(ContiIoActions, NodeRecords) {
    plug_kind(CardKind::kNewer);
    ASSERT_EQ(kar_conti_wait_node_input_ahead_to_stop(kCard, 1, 4, 9, 1, 2.5, 1, 0.75), 0);
    auto items = list_->list(1).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].command, 585);
    // Type 3 is the ahead action in mode 1, the same numbering as for the card's own outputs.
    EXPECT_EQ(items[0].kind, 3);
    EXPECT_EQ(items[0].values, (std::vector<int64_t>{4, 9, 1}));
    // Node actions carry their times as real numbers in the caller's units, without the conversion
    // to milliseconds. The last argument comes first in the record: 0.75, then the ahead value
    // 2.5.
    EXPECT_EQ(items[0].reals, (std::vector<double>{0.75, 2.5}));

    ASSERT_EQ(kar_conti_clear_node_io_action(kCard, 1, 4, 0x30), 0);
    ASSERT_EQ(kar_conti_delay_node_outbit_to_stop(kCard, 1, 4, 2, 1, 0.5, 0.25), 0);
    // The items were copied earlier, so they are fetched again after the new calls. The first
    // record is still in the list, which makes three.
    items = list_->list(1).items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].command, 586);
    EXPECT_EQ(items[1].kind, 7);
    EXPECT_EQ(items[1].values, (std::vector<int64_t>{4, 0x30, 0}));
    EXPECT_EQ(items[2].kind, 4);
    EXPECT_EQ(items[2].reals, (std::vector<double>{0.25, 0.5}));

    ASSERT_EQ(kar_conti_set_node_od(kCard, 1, 2, 0x6040, 1, 2, 15), 0);
    EXPECT_EQ(list_->list(1).items.back().values, (std::vector<int64_t>{2, 0x6040, 1, 2, 15}));

    ASSERT_EQ(kar_conti_set_node_da_follow_speed(kCard, 1, 2, 1, 100, 5, 0.1, 0.2, 0.3, 0.4), 0);
    double v[6] = {};
    // Thousandths from reply byte 16: MaxValue, MaxVel, the offsets, the times.
    Bytes reply(28, 0);
    // The card puts the maximum value first and the velocity second, the reverse of the call's
    // outputs: 5000 becomes v[1] = 5.0 and 100000 becomes v[0] = 100.0.
    const int32_t thousandths[] = {5000, 100000, 100, 200, 300, 400};
    std::memcpy(reply.data() + 4, thousandths, sizeof thousandths);
    firmware().script_once(828, CardAnswer{0, reply});
    ASSERT_EQ(kar_conti_get_node_da_follow_speed(kCard, 1, 2, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(v[0], 100.0);
    EXPECT_EQ(v[1], 5.0);
    EXPECT_EQ(v[5], 0.4);
    firmware().script_once(828, CardAnswer{6, {}});
    v[0] = 42;
    // Unlike the encoder-following read, this one hands the card's status 6 straight to the
    // caller. It shares the rule that the outputs keep their old contents on failure.
    EXPECT_EQ(kar_conti_get_node_da_follow_speed(kCard, 1, 2, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6);
    EXPECT_EQ(v[0], 42);
}

TEST_F(ContiIoActions, PackModeAppendsEveryPackableRecord) {
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t opcode;
    };
    // Two rows use modes that the sending route refuses: 2 for delay to start and 5 for the DA
    // action. Both return 0 here, so appending does not apply the mode check.
    const Case cases[] = {
        {"wait input", [] { return kar_conti_wait_input(kCard, 1, 1, 1, 0.5, 1); }, 257},
        {"delay to start", [] { return kar_conti_delay_outbit_to_start(kCard, 1, 1, 1, 0.5, 2, 0.0); }, 258},
        {"delay to stop", [] { return kar_conti_delay_outbit_to_stop(kCard, 1, 1, 1, 0.5, 0.0); }, 259},
        {"ahead", [] { return kar_conti_ahead_outbit_to_stop(kCard, 1, 1, 1, 0.5, 0, 0.0); }, 260},
        {"accurate", [] { return kar_conti_accurate_outbit_unit(kCard, 1, 1, 1, 0, 1.0, 0, 0.0); }, 261},
        {"write", [] { return kar_conti_write_outbit(kCard, 1, 1, 1, 0.0); }, 262},
        {"clear", [] { return kar_conti_clear_io_action(kCard, 1, 3); }, 263},
        {"delay", [] { return kar_conti_delay(kCard, 1, 0.5, 1); }, 265},
        {"reverse", [] { return kar_conti_reverse_outbit(kCard, 1, 1, 0.5); }, 266},
        {"delay outbit", [] { return kar_conti_delay_outbit(kCard, 1, 1, 1, 0.5); }, 267},
        {"pwm output", [] { return kar_conti_set_pwm_output(kCard, 1, 1, 0.5, 1000); }, 273},
        {"pwm follow", [] { return kar_conti_set_pwm_follow_speed(kCard, 1, 1, 3, 1, 2, 3); }, 274},
        {"pwm delay", [] { return kar_conti_delay_pwm_to_start(kCard, 1, 1, 1, 0.5, 0, 0.0); }, 275},
        {"pwm ahead", [] { return kar_conti_ahead_pwm_to_stop(kCard, 1, 1, 1, 0.5, 0, 0.0); }, 277},
        {"pwm write", [] { return kar_conti_write_pwm(kCard, 1, 1, 1, 0.0); }, 278},
        {"da output", [] { return kar_conti_set_da_output(kCard, 1, 1, 2.0); }, 279},
        {"da enable", [] { return kar_conti_set_da_enable(kCard, 1, 1, 1, 4); }, 280},
        {"da follow", [] { return kar_conti_set_da_follow_speed(kCard, 1, 1, 1, 2, 3, 4, 5, 6); }, 281},
        {"da action", [] { return kar_conti_set_da_action(kCard, 1, 5, 1, 2.0); }, 283},
        {"encoder da", [] { return kar_conti_set_encoder_da_follow_enable(kCard, 1, 1, 2); }, 285},
        {"path delay", [] { return kar_conti_delay_outbit_to_start_path(kCard, 1, 1, 1, 0.5, 0, 0.0); }, 290},
        {"path stop", [] { return kar_conti_delay_outbit_to_stop_path(kCard, 1, 1, 1, 0.5, 0.0); }, 291},
        {"path ahead", [] { return kar_conti_ahead_outbit_to_stop_path(kCard, 1, 1, 1, 0.5, 0, 0.0); }, 292},
        {"node wait delay", [] { return kar_conti_wait_node_input_delay_to_start(kCard, 1, 1, 1, 1, 0.5, 0, 1); }, 297},
        {"node wait ahead", [] { return kar_conti_wait_node_input_ahead_to_stop(kCard, 1, 1, 1, 1, 0.5, 0, 1); }, 298},
        {"node delay", [] { return kar_conti_delay_node_outbit_to_start(kCard, 1, 1, 1, 1, 0.5, 0, 0); }, 299},
        {"node stop", [] { return kar_conti_delay_node_outbit_to_stop(kCard, 1, 1, 1, 1, 0.5, 0); }, 300},
        {"node ahead", [] { return kar_conti_ahead_node_outbit_to_stop(kCard, 1, 1, 1, 1, 0.5, 0, 0); }, 301},
        {"node write", [] { return kar_conti_write_node_outbit(kCard, 1, 1, 1, 1, 0); }, 302},
        {"node clear", [] { return kar_conti_clear_node_io_action(kCard, 1, 1, 3); }, 303},
        {"node da enable", [] { return kar_conti_set_node_da_enable(kCard, 1, 1, 1, 1); }, 321},
        {"node da output", [] { return kar_conti_set_node_da_output(kCard, 1, 1, 1, 2.0); }, 322},
    };
    plug_kind(CardKind::kNewer, 0x1001);
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 0);
    }
    // Not packable: sent at once.
    ASSERT_EQ(kar_conti_set_node_da_follow_speed(kCard, 1, 2, 1, 100, 5, 0, 0, 0, 0), 0);
    // A count of one also shows that neither switching pack mode on nor any of the appended
    // actions sent a request by itself.
    EXPECT_EQ(firmware().requests().size(), 1u);
    EXPECT_EQ(last_command(), 827);
    ASSERT_EQ(kar_conti_pack_off(kCard), 0);
    const auto records = pack_->records();
    EXPECT_FALSE(pack_->fault());
    // The count must match before the loop, which indexes the table by record number. It relies on
    // one record per row, in the order of the calls.
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(records[i].opcode, cases[i].opcode);
        // The crd is a 16-bit number at offset 2 of each packed record, after the opcode.
        EXPECT_EQ(at<uint16_t>(records[i].bytes, 2), 1);  // the crd as given
    }
}

// In pack mode an action given a NaN or an infinity is refused as on the sending route: 2 and
// nothing appended.
TEST_F(ContiIoActions, PackModeRefusesValuesThatAreNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"write, NaN ReverseTime", [&] { return kar_conti_write_outbit(kCard, 1, 3, 1, nan); }},
        {"delay, infinite time", [&] { return kar_conti_delay(kCard, 1, inf, 3); }},
        {"delay to start, NaN value", [&] { return kar_conti_delay_outbit_to_start(kCard, 1, 1, 1, nan, 0, 0.0); }},
        {"delay outbit, -inf time", [&] { return kar_conti_delay_outbit(kCard, 1, 1, 1, -inf); }},
        {"wait input, NaN time-out", [&] { return kar_conti_wait_input(kCard, 1, 1, 1, nan, 1); }},
        {"da output, infinite value", [&] { return kar_conti_set_da_output(kCard, 1, 1, inf); }},
        {"pwm output, NaN duty", [&] { return kar_conti_set_pwm_output(kCard, 1, 1, nan, 1000); }},
        {"node write, NaN time", [&] { return kar_conti_write_node_outbit(kCard, 1, 1, 1, 1, nan); }},
    };
    plug_kind(CardKind::kNewer, 0x1001);
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 2);
        // The fill is checked after each row, so a record that was begun before the bad value was
        // found is blamed on the right call.
        EXPECT_EQ(mh::models::conti_pack_fill(kCard), 0u);
    }
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(ContiIoActions, LogLines) {
    plug_kind(CardKind::kNewer, 0x1001);
    mh::test::DebugCapture capture;
    mh::card::g_nDebugOutputEnable = 1;
    ASSERT_EQ(kar_conti_write_outbit(kCard, 1, 5, 1, 0.5), 0);
    ASSERT_EQ(kar_conti_set_da_action(kCard, 1, 0, 3, 2.5), 0);
    firmware().script_once(229, CardAnswer{7, {}});
    EXPECT_EQ(kar_clear_io_action(kCard, 2, 1), 7);
    ASSERT_EQ(kar_conti_delay_node_da_follow_to_start(kCard, 1, 2, 3, 0, 0.5, 1, 2, 0.1), 0);
    ASSERT_EQ(kar_conti_pwm_curve_control_to_stop(kCard, 1, 2, 3, 1, 0.5f, 4), 0);
    // The lines are compared with their irregular spacing. The DA action prints no status, the
    // clear prints its status 7 a second time as "enable", and the PWM curve prints ahead mode 3
    // although 1 was passed.
    EXPECT_EQ(call_lines(capture),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_conti_write_outbit:CardNo:3,Crd:1,bitno:5,on_off:1,ReverseTime:0.500000,"
                  "return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_set_da_action:CardNo:3,Crd:1,mode:0,portno:3,dvalue:2.500000\r\n",
                  "Dll_Source\\KAR,L:#,kar_clear_io_action:CardNo:3,table_index:2, mode:1, enable:7,return:7\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_delay_node_da_follow_to_start:CardNo:3,Crd:1, node_id:2,da_no:3,"
                  "delay_mode:0, delay_value:0.500000, min_value:1.000000,max_value:2.000000, period:0.100000,"
                  "return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_pwm_curve_control_to_stop:CardNo:3,Crd:1,curve_no:2,pwm_channel:3,"
                  "ahead_mode:3,ahead_value:0.500000,mark:4,return:0\r\n",
              }));
    // The pulse-width PWM output is logged on failure even with logging off.
    mh::card::g_nDebugOutputEnable = 0;
    mh::card::g_nDebugLogErrors = 0;
    capture.clear();
    firmware().script_once(921, CardAnswer{3, {}});
    EXPECT_EQ(kar_conti_set_pwm_output_extern(kCard, 1, 4, 1, 12.5, 1000.0, 50), 3);
    // The capture was emptied before the call, so the single line left belongs to the refused PWM
    // output.
    EXPECT_EQ(call_lines(capture).size(), 1u);
}

// A list with a line, outputs before and after it, a path output, a wait, a DA value and a pause
// runs to its end; the card keeps the records in the order they were added.
TEST_F(ContiIoActions, ListRunsWithItsActionsInOrder) {
    for (CardKind kind : {CardKind::kOlder, CardKind::kNewer}) {
        SCOPED_TRACE(static_cast<int>(kind));
        plug_kind(kind, kind == CardKind::kNewer ? 0x1001 : 0);
        ASSERT_EQ(kar_conti_open_list(kCard, 0, 2, kAxes2), 0);
        const double a[] = {10, 0};
        ASSERT_EQ(kar_conti_delay_outbit_to_start(kCard, 0, 1, 1, 0.1, 0, 0.0), 0);
        ASSERT_EQ(kar_conti_ahead_outbit_to_stop(kCard, 0, 2, 1, 0.1, 0, 0.0), 0);
        ASSERT_EQ(kar_conti_line_unit(kCard, 0, 2, kAxes2, a, 1, 1), 0);
        ASSERT_EQ(kar_conti_delay_outbit_to_stop(kCard, 0, 3, 0, 0.1, 0.0), 0);
        ASSERT_EQ(kar_conti_wait_input(kCard, 0, 4, 1, 1.0, 2), 0);
        ASSERT_EQ(kar_conti_set_da_output(kCard, 0, 0, 1.0), 0);
        ASSERT_EQ(kar_conti_delay(kCard, 0, 0.01, 3), 0);
        // The test looks in the list the card really fills: crd 0 is list 2 on the older card and
        // list 0 on the newer one.
        const uint8_t list_no = kind == CardKind::kOlder ? 2 : 0;
        std::vector<uint16_t> commands;
        for (const ListItem& item : list_->list(list_no).items) commands.push_back(item.command);
        // Both cards must show the same sequence: 172 for the outputs, 174 for the line, 173 for
        // the wait, 521 for the DA value and 171 for the pause. Index 2 is the line, which is why
        // the type checks below skip it.
        EXPECT_EQ(commands, (std::vector<uint16_t>{172, 172, 174, 172, 173, 521, 171}));
        const auto items = list_->list(list_no).items;
        EXPECT_EQ(items[0].kind, 0);
        EXPECT_EQ(items[1].kind, 2);
        EXPECT_EQ(items[3].kind, 4);
        EXPECT_EQ(items[4].values[0], 4);
        ASSERT_EQ(kar_conti_start_list(kCard, 0), 0);
        // State 4 marks the end of the run. The bound of 100 polls turns a list that never gets
        // there into a failed test instead of an endless loop.
        int polls = 0;
        while (kar_conti_get_run_state(kCard, 0) != 4 && polls < 100) ++polls;
        EXPECT_LT(polls, 100);
        ASSERT_EQ(kar_conti_close_list(kCard, 0), 0);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
