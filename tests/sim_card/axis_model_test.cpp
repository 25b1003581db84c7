// The simulator's moving axes: moves in each command-set width, stops, target updates, the
// generic value store, and the registers it mirrors into the card's windows.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "card/axis_model.h"
#include "card/param_store.h"
#include "card/pci_card.h"
#include "sim_card/card_answer.h"
#include "support/wire_bytes.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using test::Packet;

// Sends wire requests through one firmware model to which both the axis model and the parameter
// store are attached. Nothing is attached until make() has run, so a test calls it before its
// first request.
class AxisModelTest : public testing::Test {
protected:
    void make(AxisModelConfig config) {
        model_ = std::make_unique<AxisModel>(config);
        model_->attach(firmware_);
        model_->use_params(&params_);
        params_.attach(firmware_);
    }
    Answer send(const Packet& p) { return answer_of(firmware_, p); }
    Answer axis_cmd(uint16_t id, uint8_t axis) { return send(Packet(8, id).u8(6, axis)); }
    // Command 3 answers one byte, 1 at rest and 0 while moving. An answer without data also reads
    // as not done, because Answer::at gives zero past the end.
    bool done(uint8_t axis) { return axis_cmd(3, axis).at<uint8_t>(0) == 1; }
    // Parameter 106 holds the axis equivalent, in pulses per unit, as the bit pattern of a float.
    // It has to be bit-cast, since a numeric conversion would store another value.
    void set_equiv(uint16_t axis, float e) { params_.set(106, axis, std::bit_cast<uint32_t>(e)); }

    ParamStore params_;
    CardFirmwareModel firmware_;
    // Declared last so that it is destroyed first, while the firmware and the parameter store it
    // was given still exist.
    std::unique_ptr<AxisModel> model_;
};

// With a move time of zero a point move is finished as soon as its axis is not held, so position
// checks need no sleeps.
AxisModelConfig instant(AxisWidth width) {
    AxisModelConfig c;
    c.width = width;
    c.move_time_ms = 0;
    return c;
}

}  // namespace

TEST_F(AxisModelTest, OlderCardPointMoveInPulses) {
    make(instant(AxisWidth::kPulses32));
    // The hold keeps the axis busy; without it the move would be over before done() could see it
    // running.
    model_->hold(1, true);
    EXPECT_EQ(axis_cmd(21, 1).status, 0);
    // 21 prepares the move, 22 gives a relative distance and 26 starts it. While the axis is held,
    // command 15 already answers the target.
    EXPECT_EQ(send(Packet(16, 22).i32(8, -1500).u8(12, 1)).status, 0);
    EXPECT_EQ(axis_cmd(26, 1).status, 0);
    EXPECT_FALSE(done(1));
    EXPECT_EQ(axis_cmd(15, 1).at<int32_t>(0), -1500);
    model_->hold(1, false);
    EXPECT_TRUE(done(1));
    EXPECT_EQ(axis_cmd(11, 1).at<int32_t>(0), -1500);
    EXPECT_EQ(axis_cmd(11, 1).data.size(), 4u);
    // Absolute target, then the encoder.
    axis_cmd(21, 1);
    // 23 is absolute: from -1500 the axis must land on 200, where a relative move would end at
    // -1300.
    send(Packet(16, 23).i32(8, 200).u8(12, 1));
    axis_cmd(26, 1);
    EXPECT_EQ(axis_cmd(11, 1).at<int32_t>(0), 200);
    EXPECT_EQ(axis_cmd(12, 1).at<int32_t>(0), 200);
    // 14 sets the encoder and 13 the commanded position. Each write is followed by both reads, to
    // show that the other count stays as it was.
    send(Packet(16, 14).i32(8, 7).u8(12, 1));
    EXPECT_EQ(axis_cmd(12, 1).at<int32_t>(0), 7);
    EXPECT_EQ(axis_cmd(11, 1).at<int32_t>(0), 200);
    send(Packet(16, 13).i32(8, 0).u8(12, 1));
    EXPECT_EQ(axis_cmd(11, 1).at<int32_t>(0), 0);
    EXPECT_EQ(axis_cmd(12, 1).at<int32_t>(0), 7);
    // A start without a distance moves nothing.
    axis_cmd(21, 1);
    axis_cmd(26, 1);
    EXPECT_TRUE(done(1));
    EXPECT_EQ(axis_cmd(11, 9).status, 2);
}

TEST_F(AxisModelTest, NewerCardAnswersThousandthsWithTheEquivalent) {
    make(instant(AxisWidth::kThousandths64));
    set_equiv(0, 2.0f);
    // 1500 thousandths are 1.5 units, and at 2 pulses per unit that makes 3 pulses. The answer is
    // divided back to 1500.
    EXPECT_EQ(send(Packet(20, 450).i64(8, 1500).u8(16, 0)).status, 0);  // 1.5 units absolute
    EXPECT_DOUBLE_EQ(model_->position(0), 3.0);                         // pulses
    EXPECT_EQ(axis_cmd(11, 0).at<int64_t>(0), 1500);
    // 451 is relative in this form: 1500 - 500 = 1000 thousandths.
    send(Packet(20, 451).i64(8, -500).u8(16, 0));
    EXPECT_EQ(axis_cmd(11, 0).at<int64_t>(0), 1000);
    // All axes at once.
    const Answer all = axis_cmd(11, 255);
    // Axis 255 asks for every axis, here four by default, at 8 bytes each.
    ASSERT_EQ(all.data.size(), 4 * 8u);
    EXPECT_EQ(all.at<int64_t>(0), 1000);
    // The 20-byte two-form commands.
    send(Packet(20, 13).i64(8, -2000).u8(16, 2));
    // Axis 2 was given no equivalent, so one unit counts as one pulse and -2000 thousandths become
    // -2 pulses.
    EXPECT_DOUBLE_EQ(model_->position(2), -2.0);
}

TEST_F(AxisModelTest, PlatformCardTakesAndAnswersUnits) {
    make(instant(AxisWidth::kUnits64));
    set_equiv(3, 4.0f);
    // In this width the axis is a 16-bit field at 6 and the distance a double in units: 2.5 units
    // at 4 pulses per unit are 10 pulses.
    EXPECT_EQ(send(Packet(16, 451).u16(6, 3).f64(8, 2.5)).status, 0);
    EXPECT_DOUBLE_EQ(model_->position(3), 10.0);
    EXPECT_DOUBLE_EQ(send(Packet(8, 11).u16(6, 3)).at<double>(0), 2.5);
    send(Packet(16, 702).u16(6, 3).f64(8, -1.0));
    EXPECT_DOUBLE_EQ(send(Packet(8, 17).u16(6, 3)).at<double>(0), -1.0);
    send(Packet(16, 713).u16(6, 3).f64(8, 0.25));
    EXPECT_DOUBLE_EQ(send(Packet(8, 712).u16(6, 3)).at<double>(0), 0.25);
}

TEST_F(AxisModelTest, VelocityMoveRunsUntilStopped) {
    AxisModelConfig c = instant(AxisWidth::kPulses32);
    c.velocity = 1e6;
    make(c);
    axis_cmd(29, 0);
    // Byte 7 is the direction: 0 runs negative, which the position check below relies on.
    send(Packet(8, 32).u8(6, 0).u8(7, 0));
    axis_cmd(30, 0);
    EXPECT_FALSE(done(0));
    // A velocity move advances with real time, so some must pass before the position can differ
    // from zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LT(model_->position(0), 0.0);
    EXPECT_EQ(axis_cmd(4, 0).status, 0);
    EXPECT_TRUE(done(0));
    const double stopped = model_->position(0);
    // A second pause shows that the stop froze the position and did not merely report the axis as
    // done.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(model_->position(0), stopped);
    // 452 and the stop of every axis.
    send(Packet(8, 452).u8(6, 1).u8(7, 1));
    EXPECT_FALSE(done(1));
    axis_cmd(5, 255);
    EXPECT_TRUE(done(1));
}

// A move the card runs on its own (a started table): busy on the way, done at its target, and
// ended where it stands by the immediate stop.
TEST_F(AxisModelTest, CardRunMoveEndsAtItsTargetOrOnStop) {
    make(instant(AxisWidth::kPulses32));
    model_->hold(2, true);
    model_->run_to(2, 300);
    EXPECT_FALSE(done(2));
    model_->hold(2, false);
    EXPECT_TRUE(done(2));
    EXPECT_EQ(axis_cmd(11, 2).at<int32_t>(0), 300);

    // The hold must come before run_to, or the move would reach 900 at once and leave nothing to
    // stop.
    model_->hold(2, true);
    model_->run_to(2, 900);
    EXPECT_FALSE(done(2));
    EXPECT_EQ(axis_cmd(5, 2).status, 0);
    EXPECT_TRUE(done(2));
    model_->hold(2, false);
    // The held axis had made no way towards 900, so it stays at 300. Releasing the hold after the
    // stop must not resume the move.
    EXPECT_EQ(axis_cmd(11, 2).at<int32_t>(0), 300);
}

TEST_F(AxisModelTest, TargetUpdatesOnlyWhileMoving) {
    make(instant(AxisWidth::kPulses32));
    // With the axis at rest there is no move to retarget, and 28 is refused with status 1.
    EXPECT_EQ(send(Packet(16, 28).i32(8, 50).u8(12, 0)).status, 1);
    model_->hold(0, true);
    axis_cmd(21, 0);
    send(Packet(16, 22).i32(8, 100).u8(12, 0));
    axis_cmd(26, 0);
    EXPECT_EQ(send(Packet(16, 28).i32(8, 50).u8(12, 0)).status, 0);
    // During a move, 23 changes the running target as 28 does. The last one wins, so the axis ends
    // at 60, not at 100 or 50.
    EXPECT_EQ(send(Packet(16, 23).i32(8, 60).u8(12, 0)).status, 0);
    EXPECT_EQ(axis_cmd(15, 0).at<int32_t>(0), 60);
    model_->hold(0, false);
    EXPECT_EQ(axis_cmd(11, 0).at<int32_t>(0), 60);
}

TEST_F(AxisModelTest, SpeedWordsPerWidth) {
    AxisModelConfig c;
    c.width = AxisWidth::kPulses32;
    c.velocity = 2000;
    make(c);
    send(Packet(8, 452).u8(6, 0).u8(7, 1));
    Answer a = axis_cmd(18, 0);
    ASSERT_EQ(a.data.size(), 8u);
    // The older card answers speed in thousandths of a pulse: 2000 * 1000 = 2000000.
    EXPECT_EQ(a.at<int32_t>(0), 2000000);
    c.width = AxisWidth::kThousandths64;
    // The velocity move started above must survive the change of configuration, as the next reads
    // still expect its speed.
    model_->set_config(c);
    set_equiv(0, 4.0f);
    // 2000 pulses at 4 pulses per unit give 500 units, answered as a float.
    EXPECT_FLOAT_EQ(axis_cmd(710, 0).at<float>(0), 500.0f);
    EXPECT_EQ(axis_cmd(18, 255).data.size(), 4 * 4u);
}

TEST_F(AxisModelTest, GenericValueStore) {
    make(instant(AxisWidth::kUnits64));
    EXPECT_EQ(send(Packet(24, 592).u16(6, 2).f64(8, 1.5).f64(16, -2.0)).status, 0);
    // 593 reads back what 592 stored for the same axis; the second double lies at byte 8 of the
    // data.
    const Answer back = send(Packet(8, 593).u16(6, 2));
    ASSERT_EQ(back.data.size(), 16u);
    EXPECT_DOUBLE_EQ(back.at<double>(8), -2.0);
    // Nothing stored: zeros, one set per axis for index 255.
    EXPECT_EQ(send(Packet(8, 625).u16(6, 0)).data, Bytes(16, 0));
    EXPECT_EQ(send(Packet(8, 201).u16(6, 255)).data.size(), 4 * 8u);
    // Values are kept as raw 64-bit words, so a double goes in as its bit pattern.
    model_->set_values(967, 1, {std::bit_cast<uint64_t>(3.25)});
    EXPECT_DOUBLE_EQ(send(Packet(8, 967).u16(6, 1)).at<double>(0), 3.25);
}

TEST_F(AxisModelTest, HandwheelEncoder) {
    make(instant(AxisWidth::kThousandths64));
    send(Packet(20, 1082).i64(8, -77).u8(16, 1));
    // The count is stored as sent, with no scaling by thousandths or equivalent.
    EXPECT_EQ(model_->handwheel(1), -77);
    EXPECT_EQ(send(Packet(8, 1026).u16(6, 1)).at<int64_t>(0), -77);
}

TEST(AxisModelRegisters, OlderCardDoneBytesAndRegisterBlocks) {
    ParamStore params;
    AxisModelConfig c;
    c.width = AxisWidth::kPulses32;
    // With 32 axes the done words from 450 would run into the reply flag: axis 31 falls on 450 + 2
    // * 31 = 512. The model must leave that one out.
    c.axis_count = 32;
    c.move_time_ms = 0;
    c.bar2_map = Bar2AxisMap::kOlderLayout;
    AxisModel model(c);
    SimPciCardConfig pc;
    pc.window_size = 0x400;
    SimPciCard card(pc);
    ASSERT_TRUE(card.plugged());
    model.attach(card);
    model.set_position(2, -42);
    model.hold(29, true);
    card.firmware().handle(Packet(8, 21).u8(6, 29).bytes());
    card.firmware().handle(Packet(16, 22).i32(8, 5).u8(12, 29).bytes());
    card.firmware().handle(Packet(8, 26).u8(6, 29).bytes());
    // The windows show the axis state as of this call, so it follows the position, the hold and
    // the started move.
    model.publish();
    auto u16_at = [&](uint32_t off) {
        uint16_t v;
        std::memcpy(&v, card.mailbox() + off, 2);
        return v;
    };
    auto i32_bar2 = [&](uint32_t off) {
        int32_t v;
        std::memcpy(&v, card.registers() + off, 4);
        return v;
    };
    EXPECT_EQ(u16_at(450), 1);
    EXPECT_EQ(u16_at(450 + 2 * 29), 0) << "moving";
    EXPECT_EQ(u16_at(450 + 2 * 30), 1) << "the last done word below the reply flag";
    EXPECT_EQ(u16_at(512), 0) << "the reply flag is not touched";
    // Axis 2's block starts at 64 + 64 * 2 = 192 with the position; its encoder follows 4 bytes
    // later.
    EXPECT_EQ(i32_bar2(64 * 3), -42);
    EXPECT_EQ(i32_bar2(0x44 + 64 * 2), 0);  // the encoder kept its count
}

TEST(AxisModelRegisters, NewerCardDoneWordsAndPositionRegister) {
    ParamStore params;
    AxisModelConfig c;
    c.width = AxisWidth::kThousandths64;
    c.move_time_ms = 0;
    c.done_style = DoneWordStyle::kWord5A5A;
    c.position_register = true;
    c.bar2_map = Bar2AxisMap::kNewerLayout;
    AxisModel model(c);
    model.use_params(&params);
    params.set(106, 1, std::bit_cast<uint32_t>(0.5f));
    SimPciCardConfig pc;
    pc.window_size = 0x4000;
    SimPciCard card(pc);
    ASSERT_TRUE(card.plugged());
    model.attach(card);
    // 3 pulses at 0.5 pulses per unit are 6 units, so the mailbox register must read 6000
    // thousandths.
    model.set_position(1, 3);  // 6 units
    model.publish();
    uint16_t done = 0;
    std::memcpy(&done, card.mailbox() + 4002 + 2, 2);
    EXPECT_EQ(done, 0x5A5A);
    int64_t reg = 0;
    // Copied with memcpy because 0x1022 + 8 is not a multiple of 8.
    std::memcpy(&reg, card.mailbox() + 0x1022 + 8, 8);
    EXPECT_EQ(reg, 6000);
    int32_t bar2 = 0;
    std::memcpy(&bar2, card.registers() + 0x200 + 64, 4);
    // The second window carries raw pulses, not thousandths, so the same position reads 3 here.
    EXPECT_EQ(bar2, 3);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// On a 4 KB window the done words lie in the tail of the reply area: they are written only
// where no reply the host may still be reading lies.
TEST(AxisModelRegisters, DoneWordsNeverOverwriteALiveReply) {
    AxisModelConfig c;
    c.width = AxisWidth::kThousandths64;
    c.done_style = DoneWordStyle::kWord5A5A;
    AxisModel model(c);
    SimPciCardConfig pc;
    pc.window_size = 0x1000;
    SimPciCard card(pc);
    ASSERT_TRUE(card.plugged());
    uint8_t* m = card.mailbox();
    // A 600-byte reply is live (flag set): it reaches past the first done words at 2012.
    const uint16_t length = 600;
    // The reply covers 1504 to 2103, and the done words of four axes, 2012 to 2019, lie wholly
    // inside it. The 0xAB fill makes any overwritten byte visible.
    std::memset(m + 1504, 0xAB, length);
    std::memcpy(m + 1504, &length, 2);
    card.set_mailbox_word(1500, 0xFEFE);
    model.attach(card);
    EXPECT_EQ(model.done_words_at(), 2012u);
    model.publish();
    EXPECT_EQ(m[2012], 0xAB);
    // The last axis is checked as well, since a guard on the first word alone would not protect
    // the rest.
    EXPECT_EQ(m[2012 + 2 * 3], 0xAB);
    // The host's next request clears the flag: the words are the card's again.
    card.set_mailbox_word(1500, 0);
    model.publish();
    uint16_t done = 0;
    std::memcpy(&done, m + 2012 + 2 * 3, 2);
    EXPECT_EQ(done, 0x5A5A);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
