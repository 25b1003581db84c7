// Position, encoder, target, speed and unit back-ends against the simulated card: the unit
// rules per command set, the register paths and what selects them, the pulse-equivalent store,
// the position-error band and the handwheel encoder's command forms.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "card_commands/values64_by_id.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::AxisCardTest;
using mh::test::CardKind;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class AxisPositions : public AxisCardTest {};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisPositions, OlderCardConvertsPulsesWithTheEquivalent) {
    axes_.set_encoder(1, 1234);
    axes_.set_position(1, -1234);
    ctx().m_dfEquiv[1] = 3;
    double units = 0;
    EXPECT_EQ(q7216_get_encoder_unit(kCard, 1, &units), 0);
    EXPECT_DOUBLE_EQ(units, 411.333);
    EXPECT_EQ(q7216_get_position_unit(kCard, 1, &units), 0);
    EXPECT_DOUBLE_EQ(units, -411.333);
    EXPECT_EQ(q7216_get_encoder(kCard, 1), 1234);
    EXPECT_EQ(q7216_get_position(kCard, 1), -1234);
    EXPECT_EQ(request_of(11), Bytes(Packet(8, 11).u8(6, 1)));
    // 0 stays 0 (never -0).
    axes_.set_position(1, -0.0001);
    EXPECT_EQ(q7216_get_position_unit(kCard, 1, &units), 0);
    EXPECT_FALSE(std::signbit(units));
}

TEST_F(AxisPositions, EquivalentOfZeroIsRepairedToOneAndStored) {
    axes_.set_position(2, 7);
    ctx().m_dfEquiv[2] = 0;
    double units = 0;
    EXPECT_EQ(q7216_get_position_unit(kCard, 2, &units), 0);
    EXPECT_DOUBLE_EQ(units, 7.0);
    EXPECT_EQ(ctx().m_dfEquiv[2], 1.0);
    ctx().m_dfEquiv[3] = -5;
    EXPECT_EQ(q7216_read_current_speed_unit(kCard, 3, &units), 0);
    EXPECT_EQ(ctx().m_dfEquiv[3], 1.0);
}

TEST_F(AxisPositions, NewerCardAnswersThousandths) {
    plug(CardKind::kNewer);
    set_card_equiv(0, 2.0f);
    axes_.set_position(0, 5.0);  // 2.5 units
    axes_.set_encoder(0, -3.0);  // -1.5 units
    double units = 0;
    EXPECT_EQ(q7216_get_position_unit(kCard, 0, &units), 0);
    EXPECT_DOUBLE_EQ(units, 2.5);
    EXPECT_EQ(q7216_get_encoder_unit(kCard, 0, &units), 0);
    EXPECT_DOUBLE_EQ(units, -1.5);
    EXPECT_EQ(q9623_get_encoder_unit(kCard, 0, &units), 0);
    EXPECT_DOUBLE_EQ(units, -1.5);
    EXPECT_EQ(q7339_get_encoder(kCard, 0), -1);
    // A failed read comes back as its status, the value untouched.
    firmware().script_once(11, CardAnswer{3, {}});
    units = 99;
    EXPECT_EQ(q7216_get_position_unit(kCard, 0, &units), 3);
    EXPECT_EQ(units, 99);
}

TEST_F(AxisPositions, FirmwareDigitSelectsTheRegisterRead) {
    struct Case {
        uint32_t firmware;
        bool by_register;
    };
    for (const Case& c : {Case{60000, true}, Case{1070000, true}, Case{50000, false}, Case{80000, false}}) {
        SCOPED_TRACE(c.firmware);
        plug(CardKind::kNewer);
        ctx().m_dwFirmwareVersion = c.firmware;
        axes_.set_position(1, 2.5);
        axes_.publish();
        clear_requests();
        EXPECT_EQ(q7216_get_position(kCard, 1), 2500);
        EXPECT_EQ(sent(11), !c.by_register);
    }
    // The register lies outside a 2 KB window: the command is used.
    mh::sim::SimPciCardConfig small;
    small.window_size = 0x800;
    plug(CardKind::kNewer, 4, small, false);
    ctx().m_dwFirmwareVersion = 60000;
    clear_requests();
    q7216_get_position(kCard, 1);
    EXPECT_TRUE(sent(11));
    // The older command set never reads it.
    plug(CardKind::kOlder);
    ctx().m_dwFirmwareVersion = 60000;
    clear_requests();
    q7216_get_position(kCard, 1);
    EXPECT_TRUE(sent(11));
}

TEST_F(AxisPositions, EncoderSetters) {
    ctx().m_dfEquiv[1] = 3;
    EXPECT_EQ(q7216_set_encoder_unit(kCard, 1, 1.5), 0);
    EXPECT_EQ(request_of(14), Bytes(Packet(16, 14).i32(8, 5).u8(12, 1)));
    EXPECT_DOUBLE_EQ(axes_.encoder(1), 5);
    // A moving axis keeps its encoder, except axis 8, which is never tested.
    plug(CardKind::kOlder, 10);
    hold_moving(1);
    hold_moving(8);
    EXPECT_EQ(q7216_set_encoder(kCard, 1, 9), 4);
    EXPECT_FALSE(sent(14));
    EXPECT_EQ(q7216_set_encoder(kCard, 8, 9), 0);
    EXPECT_TRUE(sent(14));

    plug(CardKind::kNewer);
    EXPECT_EQ(q7216_set_encoder_unit(kCard, 1, -0.0625), 0);
    EXPECT_EQ(request_of(14), Bytes(Packet(20, 14).i64(8, -63).u8(16, 1)));
    EXPECT_EQ(q7216_set_position_new(kCard, 1, 1.0), 24);
    EXPECT_EQ(q7216_set_encoder_new(kCard, 1, 1.0), 24);
    EXPECT_FALSE(sent(709));
    EXPECT_FALSE(sent(713));

    plug(CardKind::kPlatform7339);
    EXPECT_EQ(q7216_set_encoder_unit(kCard, 1, 1.5), 0);
    EXPECT_EQ(request_of(14), Bytes(Packet(16, 14).u16(6, 1).f64(8, 1.5)));
    ctx().m_dfEquiv[2] = 0;
    EXPECT_EQ(q7216_set_encoder_new(kCard, 2, 0.5), 0);
    EXPECT_EQ(ctx().m_dfEquiv[2], 1.0);
    EXPECT_EQ(request_of(713), Bytes(Packet(16, 713).u16(6, 2).f64(8, 0.5)));
    EXPECT_EQ(q7216_set_position_new(kCard, 2, -0.5), 0);
    EXPECT_EQ(request_of(709), Bytes(Packet(16, 709).u16(6, 2).f64(8, -0.5)));
    double units = 0;
    EXPECT_EQ(mh::cardcmd::Axis_ReadF64(&ctx(), 11, 2, &units), 0);
    EXPECT_DOUBLE_EQ(units, -0.5);
}

TEST_F(AxisPositions, TargetReaders) {
    hold_moving(1);
    EXPECT_EQ(q7216_reset_target_position(kCard, 1, -77, 0), 0);
    EXPECT_EQ(q7216_get_target_position(kCard, 1), -77);

    plug(CardKind::kNewer);
    hold_moving(1);
    EXPECT_EQ(q7216_reset_target_position(kCard, 1, 2999, 0), 0);  // thousandths on the wire
    EXPECT_EQ(q9623_get_target_position(kCard, 1), 2);
    double target = 0;
    EXPECT_EQ(q9623_get_target_positionEx(kCard, 1, &target), 0);
    EXPECT_DOUBLE_EQ(target, 2.999);
    // All axes. The values come only from a read that succeeded: a refused read still reports 0,
    // a reply short of the values 18; the targets stay as they were in both.
    double all[128] = {};
    EXPECT_EQ(q9623_get_target_positionEx(kCard, 255, all), 0);
    EXPECT_DOUBLE_EQ(all[1], 2.999);
    const std::pair<CardAnswer, uint16_t> failures[] = {{CardAnswer{3, {}}, 0}, {CardAnswer{0, {}}, 18}};
    for (const auto& [answer, status] : failures) {
        for (const uint16_t axis : {uint16_t{1}, uint16_t{255}}) {
            SCOPED_TRACE(testing::Message() << "status " << answer.status << ", axis " << axis);
            firmware().script_once(15, answer);
            std::fill(std::begin(all), std::end(all), 5.0);
            EXPECT_EQ(q9623_get_target_positionEx(kCard, axis, all), status);
            EXPECT_TRUE(std::all_of(std::begin(all), std::end(all), [](double v) { return v == 5.0; }));
        }
    }

    plug(CardKind::kPlatform7339);
    hold_moving(2);
    EXPECT_EQ(q7216_reset_target_position_new(kCard, 2, 1.25, 0), 0);
    EXPECT_EQ(q9623_get_target_positionEx(kCard, 2, &target), 0);
    EXPECT_DOUBLE_EQ(target, 1.25);
    EXPECT_EQ(request_of(15), Bytes(Packet(8, 15).u16(6, 2)));
    firmware().script_once(15, CardAnswer{3, {}});
    EXPECT_EQ(q9623_get_target_positionEx(kCard, 2, &target), 3) << "the platform's read reports its status";
}

TEST_F(AxisPositions, TargetReaderTakesTheFastPathsTheSelectorNames) {
    plug(CardKind::kNewer);
    ctx().m_byFastTarget = 1;
    ctx().m_byRegLayout = 1;
    auto model = axes_.config();
    model.bar2_map = mh::sim::Bar2AxisMap::kNewerLayout;
    axes_.set_config(model);
    hold_moving(1);
    EXPECT_EQ(q7216_reset_target_position(kCard, 1, 7000, 0), 0);
    axes_.publish();
    clear_requests();
    double target = 0;
    EXPECT_EQ(q9623_get_target_positionEx(kCard, 1, &target), 0);
    EXPECT_DOUBLE_EQ(target, 7.0) << "the register block's pulses at equivalent 1";
    EXPECT_FALSE(sent(15));
    // An equivalent other than 1.0 needs the command.
    ctx().m_dfEquiv[1] = 2;
    EXPECT_EQ(q9623_get_target_positionEx(kCard, 1, &target), 0);
    EXPECT_TRUE(sent(15));
}

TEST_F(AxisPositions, CurrentSpeed) {
    // Older: the first word as i32 / 1000; the unit form divides by the equivalent.
    firmware().script_once(18, CardAnswer{0, Data().i32(-1500).u32(0)});
    EXPECT_DOUBLE_EQ(q7216_read_current_speed(kCard, 1), -1.5);
    ctx().m_dfEquiv[1] = 2;
    firmware().script_once(18, CardAnswer{0, Data().i32(3000).u32(0)});
    double speed = 0;
    EXPECT_EQ(q7216_read_current_speed_unit(kCard, 1, &speed), 0);
    EXPECT_DOUBLE_EQ(speed, 1.5);
    EXPECT_FALSE(sent(190)) << "only cards that keep the equivalent ask the run mode";

    // A card that keeps the equivalent, in run mode 10: two reads, the unsigned word x equivalent.
    ctx().m_dwCardType = 0x9A14;
    firmware().script_once(190, CardAnswer{0, {10}});
    firmware().script_once(18, CardAnswer{0, Data().u32(1).u32(0)});
    firmware().script_once(18, CardAnswer{0, Data().u32(0xFFFFF000u).u32(0)});
    clear_requests();
    EXPECT_DOUBLE_EQ(q7216_read_current_speed(kCard, 1), 4294963200.0 * 2 / 1000);
    EXPECT_EQ(commands(), (Ids{190, 18, 18}));
    firmware().script_once(18, CardAnswer{3, {}});
    EXPECT_EQ(q7216_read_current_speed(kCard, 1), 0.0);

    // Newer: f32 words; axis 255 copies one per axis, no more than the card has.
    plug(CardKind::kNewer, 3);
    firmware().script_once(18, CardAnswer{0, Data().f32(1.5f).f32(2.5f).f32(3.5f).f32(4.5f).f32(5.5f)});
    double all[128];
    std::fill(std::begin(all), std::end(all), -1.0);
    EXPECT_EQ(q9623_read_current_speed_unit(kCard, 255, all), 0);
    EXPECT_EQ(all[2], 3.5);
    EXPECT_EQ(all[3], -1.0);
    firmware().script_once(18, CardAnswer{0, Data().f32(-2.25f).u32(0)});
    EXPECT_EQ(q9623_read_current_speed_unit(kCard, 1, &speed), 0);
    EXPECT_EQ(speed, -2.25);
    firmware().script_once(18, CardAnswer{0, Data().u32(0xFFFFFFFF).u32(0)});
    EXPECT_EQ(q9623_read_current_speed(kCard, 1), 4294967295.0);
    firmware().script_once(710, CardAnswer{0, Data().f32(6.5f).u32(0)});
    EXPECT_EQ(q9623_read_current_speed_new(kCard, 1, &speed), 0);
    EXPECT_EQ(speed, 6.5);
    EXPECT_EQ(q9623_read_current_speed_new(kCard, 255, &speed), 0);
    EXPECT_EQ(speed, 0.0) << "all axes: sent, the value stays 0";
    // Its answer is not kept: a reply shorter than a word per axis still gives 0 and 0.0.
    speed = -7.25;
    firmware().script_once(710, CardAnswer{0, Data().f32(6.5f).u32(0)});
    clear_requests();
    EXPECT_EQ(q9623_read_current_speed_new(kCard, 255, &speed), 0);
    EXPECT_EQ(speed, 0.0);
    EXPECT_EQ(request_of(710), Bytes(Packet(8, 710).u8(6, 255)));
    // Outside bus-axis mode: axis 128 and up, or more than 128 axes, give 2.
    EXPECT_EQ(q9623_read_current_speed_unit(kCard, 128, &speed), 2);
    ctx().m_byAxisNum = 129;
    EXPECT_EQ(q9623_read_current_speed_unit(kCard, 1, &speed), 2);
    ctx().m_byBusAxisMode = 1;
    EXPECT_EQ(q9623_read_current_speed_unit(kCard, 1, &speed), 0);
}

// Position, encoder and target readers on replies laid out by hand: command 11, 12 or 15 with
// the axis as a byte at +6 (length 8); the value at +12, i32 on the older command set and i64 on
// the newer, with the bytes after it filled so that a wider read would show.
struct ReplyCase {
    const char* what;
    CardKind kind;
    double equiv;
    uint16_t command;
    Bytes reply;
};

TEST_F(AxisPositions, IntegerReadersFromHandLaidReplies) {
    struct Case {
        ReplyCase r;
        std::function<int64_t()> call;
        int64_t expected;
    };
    const Case cases[] = {
        {{"older position, i32 low edge", CardKind::kOlder, 1, 11, Data().i32(-2147483647).u32(0x5A5A5A5A)},
         [] { return q7216_get_position(kCard, 2); },
         -2147483647},
        {{"older encoder, i32 high edge", CardKind::kOlder, 1, 12, Data().i32(0x7FFFFFFF).u32(0x7F7F7F7F)},
         [] { return q7216_get_encoder(kCard, 2); },
         0x7FFFFFFF},
        {{"older target, i32", CardKind::kOlder, 1, 15, Data().i32(-77).u32(0x7F7F7F7F)},
         [] { return q7216_get_target_position(kCard, 2); },
         -77},
        {{"newer position, i64 above i32", CardKind::kNewer, 1, 11, Data().i64(0x0123456789ABCDEF).u32(0x5A5A5A5A)},
         [] { return q7216_get_position(kCard, 2); },
         0x0123456789ABCDEF},
        {{"newer encoder, i64 below i32", CardKind::kNewer, 1, 12, Data().i64(-0x123456789A).u32(0x5A5A5A5A)},
         [] { return q7216_get_encoder(kCard, 2); },
         -0x123456789A},
        {{"newer target in whole units, truncated", CardKind::kNewer, 1, 15, Data().i64(-2999).u32(0x5A5A5A5A)},
         [] { return q9623_get_target_position(kCard, 2); },
         -2},
        {{"newer target beyond i32 units", CardKind::kNewer, 1, 15, Data().i64(5000000123456).u32(0x5A5A5A5A)},
         [] { return q9623_get_target_position(kCard, 2); },
         2147483647},
        {{"newer target below i32 units", CardKind::kNewer, 1, 15, Data().i64(-5000000123456).u32(0x5A5A5A5A)},
         [] { return q9623_get_target_position(kCard, 2); },
         -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r.what);
        plug(c.r.kind);
        firmware().script_once(c.r.command, CardAnswer{0, c.r.reply});
        clear_requests();
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_EQ(request_of(c.r.command), Bytes(Packet(8, c.r.command).u8(6, 2)));
    }
}

TEST_F(AxisPositions, UnitReadersFromHandLaidReplies) {
    struct Case {
        ReplyCase r;
        uint16_t (*call)(uint16_t, uint16_t, double*);
        double expected;
    };
    const Case cases[] = {
        // pulses x 1000 / equivalent, rounded half away from zero to thousandths.
        {{"older position, 62.5 thousandths up", CardKind::kOlder, 16, 11, Data().i32(1).u32(0x11223344)},
         q7216_get_position_unit,
         0.063},
        {{"older position, -62.5 thousandths down", CardKind::kOlder, 16, 11, Data().i32(-1).u32(0x11223344)},
         q7216_get_position_unit,
         -0.063},
        {{"older encoder", CardKind::kOlder, 3, 12, Data().i32(-1234).u32(0x11223344)},
         q7216_get_encoder_unit,
         -411.333},
        {{"older encoder, i32 high edge", CardKind::kOlder, 2, 12, Data().i32(0x7FFFFFFF).u32(0x11223344)},
         q7216_get_encoder_unit,
         1073741823.5},
        {{"newer position, thousandths beyond i32", CardKind::kNewer, 1, 11,
          Data().i64(-5000000000123).u32(0x11223344)},
         q7216_get_position_unit,
         -5000000000.123},
        {{"newer encoder", CardKind::kNewer, 1, 12, Data().i64(3000000000500).u32(0x11223344)},
         q7216_get_encoder_unit,
         3000000000.5},
        {{"newer encoder, wide form", CardKind::kNewer, 1, 12, Data().i64(-3000000000500).u32(0x11223344)},
         q9623_get_encoder_unit,
         -3000000000.5},
        {{"newer target", CardKind::kNewer, 1, 15, Data().i64(-1500).u32(0x11223344)},
         q9623_get_target_positionEx,
         -1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r.what);
        plug(c.r.kind);
        ctx().m_dfEquiv[2] = c.r.equiv;
        firmware().script_once(c.r.command, CardAnswer{0, c.r.reply});
        clear_requests();
        double value = 0;
        EXPECT_EQ(c.call(kCard, 2, &value), 0);
        EXPECT_DOUBLE_EQ(value, c.expected);
        EXPECT_EQ(request_of(c.r.command), Bytes(Packet(8, c.r.command).u8(6, 2)));
    }
}

TEST_F(AxisPositions, RunMode) {
    firmware().script_once(190, CardAnswer{0, {7}});
    int16_t mode = -1;
    EXPECT_EQ(q7216_get_run_mode(kCard, 2, &mode), 0);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(request_of(190), Bytes(Packet(8, 190).u8(6, 2)));
    EXPECT_EQ(q7216_get_run_mode(kCard, 2, nullptr), 2);
    // A failed query, or a reply without its byte at +12: the status, mode untouched.
    expect_failures_keep(190, {{5, {}}, {0, {}}}, int16_t{-3},
                         [](int16_t* out) { return q7216_get_run_mode(kCard, 2, out); });
}

TEST_F(AxisPositions, PulseEquivalentStore) {
    // A card that does not keep it: the cache only.
    clear_requests();
    EXPECT_EQ(q7216_set_equiv(kCard, 1, 2.5), 0);
    EXPECT_EQ(ctx().m_dfEquiv[1], 2.5);
    EXPECT_TRUE(commands().empty());
    double equiv = 0;
    EXPECT_EQ(q7216_get_equiv(kCard, 1, &equiv), 0);
    EXPECT_EQ(equiv, 2.5);

    // A card of the 0x9A14 family keeps it in parameter 106, written only while the axis is at rest.
    ctx().m_dwCardType = 0x9A14;
    firmware().script_once(190, CardAnswer{0, {0}});
    EXPECT_EQ(q7216_set_equiv(kCard, 1, 4.0), 0);
    EXPECT_EQ(std::bit_cast<float>(params_.get(106, 1).first), 4.0f);
    EXPECT_EQ(ctx().m_dfEquiv[1], 4.0);
    firmware().script_once(190, CardAnswer{0, {3}});
    EXPECT_EQ(q7216_set_equiv(kCard, 1, 8.0), 22);
    EXPECT_EQ(ctx().m_dfEquiv[1], 4.0);
    set_card_equiv(1, 6.0f);
    EXPECT_EQ(q7216_get_equiv(kCard, 1, &equiv), 0);
    EXPECT_EQ(equiv, 6.0);
    EXPECT_EQ(ctx().m_dfEquiv[1], 6.0);
    // A failed read gives its status: the cache and the output stay as they were.
    params_.fail_with(24);
    equiv = -3.0;
    EXPECT_EQ(q7216_get_equiv(kCard, 1, &equiv), 24);
    EXPECT_EQ(equiv, -3.0);
    EXPECT_EQ(ctx().m_dfEquiv[1], 6.0);
    EXPECT_EQ(q9623_get_equiv(kCard, 1, &equiv), 24);
    params_.fail_with(0);
    // A reply short of the f32 at +12, or hollow, is 18 the same way.
    expect_failures_keep(1, {{0, {0x40, 0x40, 0x40}}, {0, {}}}, -3.0,
                         [](double* out) { return q7216_get_equiv(kCard, 1, out); });
    EXPECT_EQ(ctx().m_dfEquiv[1], 6.0);

    // q9623: parameter 106 only, refused while the axis moves.
    plug(CardKind::kNewer);
    EXPECT_EQ(q9623_set_equiv(kCard, 1, 0.5), 0);
    EXPECT_EQ(std::bit_cast<float>(params_.get(106, 1).first), 0.5f);
    EXPECT_EQ(ctx().m_dfEquiv[1], 1.0) << "the cache is not touched";
    EXPECT_EQ(q9623_get_equiv(kCard, 1, &equiv), 0);
    EXPECT_EQ(equiv, 0.5);
    hold_moving(1);
    EXPECT_EQ(q9623_set_equiv(kCard, 1, 0.25), 22);
    EXPECT_EQ(q9623_set_equiv(16, 1, 0.25), 22);
    EXPECT_EQ(q9623_set_equiv(kCard, 4, 0.25), 22);
}

TEST_F(AxisPositions, PositionErrorFactorAndBand) {
    ctx().m_adPosErrFactor[1] = 1.0;
    ctx().m_adPosErrBand[1] = 0;
    EXPECT_EQ(q7216_set_PosError(kCard, 1, 0.001, 20), 0);
    double factor = 0;
    int32_t band = 0;
    EXPECT_EQ(q7216_get_PosError(kCard, 1, &factor, &band), 0);
    EXPECT_EQ(factor, 0.01);
    EXPECT_EQ(band, 20);
    EXPECT_EQ(q7216_set_PosError(kCard, 1, -255.5, -255), 0);
    EXPECT_EQ(q7216_get_PosError(kCard, 1, &factor, &band), 0);
    EXPECT_EQ(factor, 0.01) << "kept";
    EXPECT_EQ(band, 20) << "kept";
    EXPECT_EQ(q7216_set_PosErrorUnit(kCard, 1, 2.5, 0.75), 0);
    double band_units = 0;
    EXPECT_EQ(q7216_get_PosErrorUnit(kCard, 1, &factor, &band_units), 0);
    EXPECT_EQ(factor, 2.5);
    EXPECT_EQ(band_units, 0.75);
    EXPECT_EQ(q7216_get_PosError(kCard, 1, &factor, &band), 0);
    EXPECT_EQ(band, 0) << "truncated";
    // A value that is not a finite number is refused and changes nothing.
    EXPECT_EQ(q7216_set_PosErrorUnit(kCard, 1, std::nan(""), -255.0), 2);
    EXPECT_EQ(q7216_set_PosErrorUnit(kCard, 1, 1.0, std::numeric_limits<double>::infinity()), 2);
    EXPECT_EQ(q7216_set_PosError(kCard, 1, std::nan(""), 5), 2);
    EXPECT_EQ(q7216_get_PosErrorUnit(kCard, 1, &factor, &band_units), 0);
    EXPECT_EQ(factor, 2.5);
    EXPECT_EQ(band_units, 0.75);
    EXPECT_EQ(q7216_set_PosError(kCard, 4, 1, 1), 2);
    EXPECT_EQ(q7216_get_PosError(16, 0, &factor, &band), 9);
}

TEST_F(AxisPositions, HandwheelEncoderForms) {
    struct Case {
        const char* name;
        uint32_t firmware;
        uint32_t word16;
        uint32_t platform;
        std::vector<int32_t> v2_answers;  // queued answers of 1081 (none: the model answers)
        Ids ids;
        double value;
    };
    const Case cases[] = {
        {"V2", 1, 0x1001, 0, {}, {1081}, -5000},
        {"V2 answered 24", 1, 0x1001, 0, {24}, {1081, 1026}, -5000},
        {"V2 failing", 1, 0x1001, 0, {3}, {1081}, 0},
        {"thousandths", 1, 0x1000, 0, {}, {1026}, -5.0},
        {"firmware in the range", 300400500, 0x1000, 0, {}, {1026}, -5000},
        {"platform", 1, 0x1001, 0x7339, {}, {1026}, -5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plug(CardKind::kNewer);
        ctx().m_dwFirmwareVersion = c.firmware;
        ctx().m_info[16] = c.word16;
        ctx().m_dwPlatform = c.platform;
        firmware().handle(Bytes(Packet(20, 1082).i64(8, -5000).u8(16, 1)));
        for (int32_t a : c.v2_answers) firmware().script_once(1081, CardAnswer{a, {}});
        clear_requests();
        double value = 1;
        EXPECT_EQ(q9623_get_handwheel_encoder_unit(kCard, 1, &value), 0);
        EXPECT_EQ(commands(), c.ids);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

// The handwheel encoder readers on replies laid out by hand: command 1026 or 1081 with the axis
// as a u16 at 6 (length 8), the i64 count at 12; divided by 1000 only off the platform, outside
// the firmware range and below feature word 16's newer form.
TEST_F(AxisPositions, HandwheelEncoderReadersFromHandLaidReplies) {
    struct Case {
        const char* name;
        uint32_t firmware;
        uint32_t word16;
        uint32_t platform;
        bool ex;
        uint16_t command;
        int64_t count;
        double value;
    };
    const Case cases[] = {
        {"thousandths beyond i32", 1, 0x1000, 0, false, 1026, -5000000000123, -5000000000.123},
        {"V2, whole counts", 1, 0x1001, 0, false, 1081, 0x123456789A, 78187493530.0},
        {"firmware in the range", 300400500, 0x1000, 0, false, 1026, -7, -7.0},
        {"platform", 1, 0x1000, 0x7339, false, 1026, 0x7FFFFFFFFFFF, 140737488355327.0},
        {"ex form", 1, 0x1000, 0, true, 1081, -0x7FFFFFFFFFFF, -140737488355327.0},
        {"ex form on the platform", 1, 0x1000, 0x7339, true, 1026, 4097, 4097.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plug(CardKind::kNewer);
        ctx().m_dwFirmwareVersion = c.firmware;
        ctx().m_info[16] = c.word16;
        ctx().m_dwPlatform = c.platform;
        firmware().script_once(c.command, CardAnswer{0, Data().i64(c.count).u32(0x7E7E7E7E)});
        clear_requests();
        double value = 1;
        EXPECT_EQ((c.ex ? q9623_get_handwheel_encoder_unit_ex : q9623_get_handwheel_encoder_unit)(kCard, 2, &value), 0);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(request_of(c.command), Bytes(Packet(8, c.command).u16(6, 2)));
    }
}

TEST_F(AxisPositions, HandwheelEncoderSetters) {
    plug(CardKind::kNewer);
    ctx().m_dwFirmwareVersion = 1;
    ctx().m_info[16] = 0x1000;
    EXPECT_EQ(q9623_set_handwheelencoder_unit(kCard, 1, -1.0625), 0);
    EXPECT_EQ(commands(), Ids{1027});
    EXPECT_EQ(axes_.handwheel(1), -1063) << "x 1000, rounded half away from zero";
    ctx().m_info[16] = 0x1001;
    firmware().script_once(1082, CardAnswer{24, {}});
    clear_requests();
    EXPECT_EQ(q9623_set_handwheelencoder_unit(kCard, 1, 7), 0);
    EXPECT_EQ(commands(), (Ids{1082, 1027}));
    EXPECT_EQ(axes_.handwheel(1), 7);
    EXPECT_EQ(q9623_set_handwheelencoder_unit(kCard, 1, 3e9), 2) << "does not fit its field";
    EXPECT_EQ(q9623_set_handwheelencoder_unit(16, 1, 0), 9);
    // The _ex forms: no scaling, 1082 (1027 on the platform), 1081 (1026 on the platform).
    clear_requests();
    EXPECT_EQ(q9623_set_handwheelencoder_unit_ex(kCard, 2, 2.5), 0);
    EXPECT_EQ(request_of(1082), Bytes(Packet(20, 1082).i64(8, 3).u8(16, 2)));
    double value = 0;
    EXPECT_EQ(q9623_get_handwheel_encoder_unit_ex(kCard, 2, &value), 0);
    EXPECT_EQ(value, 3);
    ctx().m_dwPlatform = 0x7339;
    clear_requests();
    EXPECT_EQ(q9623_set_handwheelencoder_unit_ex(kCard, 2, -2.5), 0);
    EXPECT_EQ(q9623_get_handwheel_encoder_unit_ex(kCard, 2, &value), 0);
    EXPECT_EQ(commands(), (Ids{1027, 1026}));
    EXPECT_EQ(value, -3);
}

TEST_F(AxisPositions, BusAxisCardsStayWithinTheHostTables) {
    plug(CardKind::kNewer, mh::sim::AxisModel::kMaxAxes);
    ctx().m_byBusAxisMode = 1;
    ctx().m_byAxisNum = 255;
    ctx().m_byAxisMapCount = 8;
    for (int32_t i = 0; i < 8; ++i) ctx().m_nAxisMap[i] = i;
    ctx().m_nAxisMap[7] = 200;
    double value = 0;
    int32_t band = 0;
    clear_requests();
    // Axis 200 exists on the card: the calls that keep no host entry for it go to the card, its
    // equivalent reading 1.0 (and none is stored).
    EXPECT_EQ(q7216_pmove_unit(kCard, 200, 1.0, 0), 0);
    EXPECT_TRUE(sent(21)) << "the point move went to the card";
    EXPECT_EQ(q7216_get_position_unit(kCard, 200, &value), 0);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(q7216_get_encoder_unit(kCard, 200, &value), 0);
    EXPECT_EQ(q7216_read_current_speed_unit(kCard, 200, &value), 0);
    clear_requests();
    // The calls that keep it in the 128-entry host tables refuse it.
    EXPECT_EQ(q7216_set_PosError(kCard, 200, 1, 1), 2);
    EXPECT_EQ(q7216_get_PosError(kCard, 200, &value, &band), 2);
    EXPECT_EQ(q7216_set_equiv(kCard, 200, 1), 2);
    EXPECT_EQ(q7216_get_equiv(kCard, 200, &value), 2);
    // The profile caches hold 144: axis 143 passes their check, 144 does not.
    EXPECT_EQ(q7216_t_pmove(kCard, 144, 1, 0), 2);
    EXPECT_TRUE(commands().empty());
    // Axis 255 readers copy no more than the axis count, 128 and the reply.
    plug(CardKind::kNewer, 8);
    ctx().m_byBusAxisMode = 1;
    ctx().m_byAxisNum = 255;
    ctx().m_byAxisMapCount = 8;
    double all[128];
    std::fill(std::begin(all), std::end(all), -1.0);
    EXPECT_EQ(q9623_get_encoder_unit(kCard, 255, all), 0);
    EXPECT_EQ(all[7], 0.0);
    EXPECT_EQ(all[8], -1.0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
