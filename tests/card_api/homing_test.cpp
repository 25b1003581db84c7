// The home search exports against the simulated card: the start on bus axes (the drive's homing
// mode first, a moving axis refused), the home speed's bounds and conversions, the profile routes
// by card, the drive's homing objects, the fieldbus chains and the soft limits stopping at the
// first failure, the log lines, and whole home searches polled to their result and latch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "card/fieldbus_model.h"
#include "card/homing_model.h"
#include "card_access/card_attach.h"
#include "card_api/front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::OutputEnable;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kBadCardNo = 16;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint16_t kCmdParamSet = 0;
constexpr uint16_t kCmdParamGet = 1;
constexpr uint16_t kCmdRunMode = 1004;
constexpr uint16_t kCmdHomeMove = 36;

class Homing : public mh::test::FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        homing_.attach(firmware(), axes_.get());
        bus_.attach(firmware());
    }
    uint32_t param(uint16_t id, uint16_t index) { return params_.get(id, index).first; }
    // Waits until the card shows the axis done (a home search takes the model's move time).
    bool wait_done(uint16_t axis) {
        for (int i = 0; i < 200; ++i) {
            if (kar_check_done(kCard, axis) == 1) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Makes the axis busy on the card until released.
    void start_busy(uint16_t axis) {
        axes_->hold(axis, true);
        axes_->run_to(axis, 5000);
        axes_->publish();
    }

    mh::sim::HomingModel homing_;
    mh::sim::FieldbusModel bus_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// ---- the start on bus axes ----

TEST_F(Homing, BusStartSwitchesTheDriveThenStarts) {
    make_newer();
    ASSERT_EQ(kar_home_move(kCard, 2), 0);
    const auto ids = command_ids();
    const auto run = std::find(ids.begin(), ids.end(), kCmdRunMode);
    const auto start = std::find(ids.begin(), ids.end(), kCmdHomeMove);
    ASSERT_NE(run, ids.end());
    ASSERT_NE(start, ids.end());
    EXPECT_LT(run, start);
    EXPECT_EQ(sent(kCmdRunMode)[0], Bytes(Packet(10, kCmdRunMode).u16(6, 2).u16(8, 6)));
    EXPECT_EQ(sent(kCmdHomeMove)[0], Bytes(Packet(8, kCmdHomeMove).u8(6, 2)));
    EXPECT_EQ(homing_.home_moves(2), 1u);
    ASSERT_TRUE(wait_done(2));
}

TEST_F(Homing, BusStartRefusals) {
    make_newer();
    start_busy(1);
    firmware().clear_requests();
    EXPECT_EQ(q9623_home_move(kCard, 1), 4);
    EXPECT_TRUE(sent(kCmdRunMode).empty());  // the drive keeps its mode
    EXPECT_TRUE(sent(kCmdHomeMove).empty());
    axes_->hold(1, false);

    firmware().clear_requests();
    EXPECT_EQ(q9623_home_move(kCard, 8), 2);  // the card has 8 axes
    EXPECT_EQ(q9623_home_move(kBadCardNo, 0), 9);
    EXPECT_EQ(kar_home_move(kBadCardNo, 0), 9);
    EXPECT_TRUE(requests().empty());

    // Bus-axis mode: an axis the card does not list is never shown done; nothing is sent.
    ctx().m_byBusAxisMode = 1;
    EXPECT_EQ(q9623_home_move(kCard, 9), 4);
    EXPECT_TRUE(sent(kCmdRunMode).empty());
    EXPECT_TRUE(sent(kCmdHomeMove).empty());

    // A refused run-mode switch does not stop the start.
    ctx().m_byBusAxisMode = 0;
    firmware().script_once(kCmdRunMode, CardAnswer{24, {}});
    EXPECT_EQ(q9623_home_move(kCard, 3), 0);
    EXPECT_EQ(sent(kCmdHomeMove).size(), 1u);
}

TEST_F(Homing, OlderStartChecksTheAxis) {
    EXPECT_EQ(kar_home_move(kCard, 8), 2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_home_move(kCard, 1), 0);
    EXPECT_TRUE(sent(kCmdRunMode).empty());
    EXPECT_EQ(sent(kCmdHomeMove).size(), 1u);
}

// ---- speed and mode ----

TEST_F(Homing, HomeSpeedBounds) {
    struct Case {
        double speed;
        uint16_t status;
        uint32_t stored;
    };
    const Case cases[] = {
        {4294967.0, 0, 4294967000u},
        {12.5, 0, 12500u},
        {0.001, 0, 1u},
        {4294967.5, 2, 0},
        {0.0, 2, 0},
        {-1.0, 2, 0},
        {kNaN, 2, 0},
        {std::numeric_limits<double>::infinity(), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        params_.set(6, 1, 0);
        firmware().clear_requests();
        EXPECT_EQ(kar_set_homespeed_unit(kCard, 1, c.speed), c.status);
        EXPECT_EQ(param(6, 1), c.stored);
        if (c.status != 0) {
            EXPECT_TRUE(requests().empty());
        }
    }
    EXPECT_EQ(kar_set_homespeed_unit(kCard, 8, 1.0), 2);
    EXPECT_EQ(kar_set_homespeed_unit(kBadCardNo, 0, 1.0), 9);
}

TEST_F(Homing, HomeSpeedReadsWholeUnits) {
    ASSERT_EQ(kar_set_homespeed_unit(kCard, 2, 12.5), 0);
    double speed = 0;
    ASSERT_EQ(kar_get_homespeed_unit(kCard, 2, &speed), 0);
    EXPECT_EQ(speed, 12.0);
    // A failed read is reported and leaves the caller's value.
    firmware().script_once(1, CardAnswer{36, {}});
    speed = -5;
    EXPECT_EQ(kar_get_homespeed_unit(kCard, 2, &speed), 36);
    EXPECT_EQ(speed, -5.0);
    firmware().clear_requests();
    EXPECT_EQ(kar_get_homespeed_unit(kCard, 2, nullptr), 0);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_get_homespeed_unit(kCard, 255, &speed), 2);
}

TEST_F(Homing, NewerModeSpeedFollowsTheAxisType) {
    struct Case {
        const char* name;
        uint32_t info0;
        int type;  // -1: the type query fails
        uint32_t stored;
    };
    const Case cases[] = {
        {"type-3 bus axis", 1, 3, 12},
        {"other axis type", 1, 1, 1000},
        {"type query fails", 1, -1, 1000},
        {"whole-unit card", 2, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_newer();
        ctx().m_info[0] = c.info0;
        homing_.set_axis_type(3, static_cast<uint16_t>(std::max(c.type, 0)));
        if (c.type < 0) firmware().script_once(1009, CardAnswer{24, {}});
        ASSERT_EQ(kar_set_homemode(kCard, 3, 1, 12.5, 2, 0), 0);
        EXPECT_EQ(param(6, 3), c.stored);
        EXPECT_EQ(param(13, 3), 3u);  // mode + 1, in the byte parameter on firmware without 154
    }
    uint16_t dir = 0, mode = 0, source = 0;
    double vel = 0;
    ASSERT_EQ(kar_get_homemode(kCard, 3, &dir, &vel, &mode, &source), 0);
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(mode, 2);
}

// The newer command set reads only the settings asked for and fills those outputs (all null:
// the checks alone, 0); the older set's reader wants every output (2, nothing sent).
TEST_F(Homing, NewerModeReaderFillsTheOutputsGiven) {
    make_newer();
    ASSERT_EQ(kar_set_homemode(kCard, 3, 1, 12.5, 2, 5), 0);
    struct Case {
        const char* name;
        bool dir, vel, mode, source;
        std::vector<uint16_t> read;  // parameter ids read, in order
    };
    const Case cases[] = {
        {"none", false, false, false, false, {}},
        {"direction", true, false, false, false, {12}},
        {"mode", false, false, true, false, {154, 13}},  // this card has only the byte mode
        {"speed and source", false, true, false, true, {6, 217}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t dir = 77, mode = 77, source = 77;
        double vel = 77;
        firmware().clear_requests();
        EXPECT_EQ(kar_get_homemode(kCard, 3, c.dir ? &dir : nullptr, c.vel ? &vel : nullptr, c.mode ? &mode : nullptr,
                                   c.source ? &source : nullptr),
                  0);
        std::vector<uint16_t> read;
        for (const auto& r : sent(kCmdParamGet)) read.push_back(mh::test::at<uint16_t>(r, 6));
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(dir, c.dir ? 1 : 77);
        EXPECT_EQ(vel, c.vel ? param(6, 3) / 1000.0 : 77);
        EXPECT_EQ(mode, c.mode ? 2 : 77);
        EXPECT_EQ(source, c.source ? 5 : 77);
    }
    make_older();
    firmware().clear_requests();
    uint16_t dir = 0, mode = 0;
    double vel = 0;
    EXPECT_EQ(kar_get_homemode(kCard, 1, &dir, &vel, &mode, nullptr), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(Homing, OlderModeGoesToTheOlderParameters) {
    ASSERT_EQ(kar_set_homemode(kCard, 1, 1, 12.5, 12, 3), 0);
    EXPECT_EQ(param(13, 1), 13u);
    EXPECT_EQ(param(6, 1), 12u);
    EXPECT_EQ(param(122, 1), 3u);
    uint16_t dir = 0, mode = 0, ez = 0;
    double vel = 0;
    ASSERT_EQ(kar_get_homemode(kCard, 1, &dir, &vel, &mode, &ez), 0);
    EXPECT_EQ(mode, 12);
    EXPECT_EQ(ez, 3);
    EXPECT_EQ(kar_set_homemode(kBadCardNo, 1, 1, 1, 1, 0), 9);
    EXPECT_EQ(kar_get_homemode(kBadCardNo, 1, &dir, &vel, &mode, &ez), 9);
}

TEST_F(Homing, ElHomePicksTheInput) {
    EXPECT_EQ(kar_set_el_home(kCard, 2, 3), 0);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_set_el_home(kBadCardNo, 2, 0), 9);
    // Each type is the IO map entry of the home input with its input kind.
    const uint16_t kinds[] = {2, 0, 1};
    for (uint16_t type = 0; type < 3; ++type) {
        firmware().clear_requests();
        const uint16_t status = kar_set_el_home(kCard, 2, type);
        const auto by_type = requests();
        firmware().clear_requests();
        EXPECT_EQ(kar_set_axis_io_map(kCard, 2, 2, kinds[type], 2, 0.0), status);
        ASSERT_EQ(by_type.size(), requests().size());
        ASSERT_FALSE(by_type.empty());
        EXPECT_EQ(by_type.back().bytes, last_request().bytes);
    }
}

// ---- profile ----

TEST_F(Homing, ProfileRoutesByCard) {
    // Feature word 15 in the newer form: f64 values.
    make_newer();
    ctx().m_info[15] = 0x1001;
    ASSERT_EQ(kar_set_home_profile_unit(kCard, 1, 100, 2000, 0.12345, 0.2), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(44, 371).i32(8, 1).f64(12, 100).f64(20, 2000).f64(28, 0.12345).f64(36, 0.2)));
    double low = 0, high = 0, tacc = 0, tdec = 0;
    ASSERT_EQ(kar_get_home_profile_unit(kCard, 1, &low, &high, &tacc, &tdec), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 372).u8(6, 1)));
    EXPECT_EQ(low, 100.0);
    EXPECT_EQ(high, 2000.0);
    EXPECT_DOUBLE_EQ(tacc, 0.123);
    EXPECT_DOUBLE_EQ(tdec, 0.2);
    // Null outputs are skipped.
    high = 7;
    ASSERT_EQ(kar_get_home_profile_unit(kCard, 1, nullptr, &high, nullptr, nullptr), 0);
    EXPECT_EQ(high, 2000.0);

    // Other newer cards: f32 values.
    ctx().m_info[15] = 0;
    ASSERT_EQ(kar_set_home_profile_unit(kCard, 2, 10, 300, 0.5, 0.25), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(28, 371).i32(8, 2).f32(12, 10).f32(16, 300).f32(20, 0.5f).f32(24, 0.25f)));
    ASSERT_EQ(kar_get_home_profile_unit(kCard, 2, &low, &high, &tacc, &tdec), 0);
    EXPECT_EQ(high, 300.0);
    EXPECT_EQ(tacc, 0.5);

    // An axis not below the axis count: the setter sends nothing and gives 0, the reader gives 2;
    // a value that is not finite: 2, nothing sent.
    firmware().clear_requests();
    EXPECT_EQ(kar_set_home_profile_unit(kCard, 8, 10, 300, 0.5, 0.25), 0);
    EXPECT_EQ(kar_get_home_profile_unit(kCard, 8, &low, &high, &tacc, &tdec), 2);
    EXPECT_EQ(kar_set_home_profile_unit(kCard, 1, kNaN, 300, 0.5, 0.25), 2);
    EXPECT_EQ(kar_set_home_profile_unit(kCard, 8, kNaN, 300, 0.5, 0.25), 2);
    EXPECT_TRUE(requests().empty());
}

// A card number that no start-up opened is not a card with no axes: the profile calls give 2, as
// the axis's own profile setter does there, and nothing is sent.
TEST_F(Homing, ProfileOfACardNumberNoStartUpOpened) {
    constexpr uint16_t kUnopened = 9;
    std::memset(&mh::card::g_aCardMain[kUnopened], 0, sizeof mh::card::g_aCardMain[kUnopened]);
    double low = 1, high = 2, tacc = 3, tdec = 4;
    const struct {
        const char* name;
        std::function<uint16_t()> call;
    } calls[] = {
        {"home profile, axis 0", [] { return kar_set_home_profile_unit(kUnopened, 0, 10, 300, 0.5, 0.25); }},
        {"home profile, axis 200", [] { return kar_set_home_profile_unit(kUnopened, 200, 10, 300, 0.5, 0.25); }},
        {"home profile read", [&] { return kar_get_home_profile_unit(kUnopened, 0, &low, &high, &tacc, &tdec); }},
        {"profile", [] { return kar_set_profile_unit(kUnopened, 0, 10, 300, 0.5, 0.25, 10); }},
        {"drive run mode", [] { return fex_set_axis_run_mode(kUnopened, 1, 6); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests().empty());
    }
    EXPECT_EQ(low, 1.0);
}

// In bus-axis mode a bus axis at or above the card's axis count is a legal homing axis: the whole
// setting gives 0, the mode and the profile send nothing for it, and the position offset is sent.
TEST_F(Homing, WholeSettingOfABusAxisBeyondTheAxisCount) {
    for (const uint32_t feature15 : {0x1001u, 0u}) {
        SCOPED_TRACE(feature15);
        make_newer();
        ctx().m_info[15] = feature15;
        ctx().m_byBusAxisMode = 1;
        firmware().clear_requests();
        EXPECT_EQ(fex_set_home_profile(kCard, 9, 4, 10, 200, 0.1, 0.1, -12.5), 0);
        EXPECT_TRUE(sent(kCmdParamSet).empty());
        EXPECT_TRUE(sent(371).empty());
        EXPECT_EQ(sent(373), std::vector<Bytes>{Packet(16, 373).u8(6, 9).u8(7, 1).f64(8, -12.5)});
    }
}

// The profile read answers a count of 32-bit words at 12 and the four values from 16: f64 where
// feature word 15 has the newer form, f32 on the other newer cards. A reply with fewer words than
// the four values need is a failure: 18, the outputs as they were. Replies laid out by hand.
TEST_F(Homing, ProfileReplyLaidOutByHand) {
    struct Case {
        const char* name;
        uint32_t feature15;
        Bytes reply;
        uint16_t status;
        std::vector<double> out;  // Low_Vel, High_Vel, Tacc, Tdec; -9 left as it was
    };
    const Case cases[] = {
        {"f64 values, times cut to three decimals toward zero",
         0x1001,
         mh::test::Data().u32(8).f64(1.5).f64(250.25).f64(0.12345).f64(-0.2079),
         0,
         {1.5, 250.25, 0.123, -0.207}},
        {"f32 values",
         0,
         mh::test::Data().u32(4).f32(1.5f).f32(250.25f).f32(0.5f).f32(0.125f),
         0,
         {1.5, 250.25, 0.5, 0.125}},
        {"f64: four words only", 0x1001, mh::test::Data().u32(4).f64(1.5).f64(250.25), 18, {-9, -9, -9, -9}},
        {"f32: count of four, two carried", 0, mh::test::Data().u32(4).f32(1.5f).f32(250.25f), 18, {-9, -9, -9, -9}},
        {"f32: count of two",
         0,
         mh::test::Data().u32(2).f32(1.5f).f32(250.25f).f32(0.5f).f32(0.125f),
         18,
         {-9, -9, -9, -9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        make_newer();
        ctx().m_info[15] = k.feature15;
        firmware().clear_requests();
        firmware().script_once(372, CardAnswer{0, k.reply});
        double v[4] = {-9, -9, -9, -9};
        EXPECT_EQ(kar_get_home_profile_unit(kCard, 3, &v[0], &v[1], &v[2], &v[3]), k.status);
        for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(v[i], k.out[i]) << i;
        EXPECT_EQ(sent(372), std::vector<Bytes>{Bytes(Packet(8, 372).u8(6, 3))});
    }
}

TEST_F(Homing, OlderProfileIsTheAxisProfile) {
    ASSERT_EQ(kar_set_home_profile_unit(kCard, 1, 100, 2000, 0.1, 0.2), 0);
    EXPECT_TRUE(sent(371).empty());
    double min = 0, max = 0, tacc = 0, tdec = 0, stop = 0;
    ASSERT_EQ(q7216_get_profile_unit(kCard, 1, &min, &max, &tacc, &tdec, &stop), 0);
    EXPECT_EQ(min, 100.0);
    EXPECT_EQ(max, 2000.0);
    EXPECT_EQ(stop, 100.0);  // stops at the low speed
    double low = 0, high = 0;
    ASSERT_EQ(kar_get_home_profile_unit(kCard, 1, &low, &high, &tacc, &tdec), 0);
    EXPECT_EQ(low, 100.0);
    EXPECT_EQ(high, 2000.0);
    // A speed read that comes back short fails the call, the outputs as they were.
    firmware().script_once(1, CardAnswer{0, {}});
    EXPECT_EQ(kar_get_home_profile_unit(kCard, 1, &low, &high, &tacc, &tdec), 18);
    EXPECT_EQ(low, 100.0);
    EXPECT_EQ(high, 2000.0);
}

TEST_F(Homing, DriveHomingObjects) {
    make_newer();
    homing_.set_node_address(1, 3);
    ASSERT_EQ(kar_set_home_profile_unit_acc(kCard, 1, 100.9, 2000, 50000), 0);
    EXPECT_EQ(bus_.object(2, 3, 0x6099, 2), 100);
    EXPECT_EQ(bus_.object(2, 3, 0x6099, 1), 2000);
    EXPECT_EQ(bus_.object(2, 3, 0x609A, 0), 50000);
    double low = 0, high = 0, tacc = 0, tdec = 0;
    ASSERT_EQ(kar_get_home_profile_unit_acc(kCard, 1, &low, &high, &tacc, &tdec), 0);
    EXPECT_EQ(std::vector<double>({low, high, tacc, tdec}), std::vector<double>({100, 2000, 50000, 50000}));

    // Values that do not fit: 2 before anything is sent.
    firmware().clear_requests();
    EXPECT_EQ(kar_set_home_profile_unit_acc(kCard, 1, kNaN, 2000, 1), 2);
    EXPECT_EQ(kar_set_home_profile_unit_acc(kCard, 1, 1, 3e9, 1), 2);
    EXPECT_TRUE(requests().empty());

    // The first refused write ends the call.
    firmware().script_once(103, CardAnswer{0, {}});
    firmware().script_once(103, CardAnswer{36, {}});
    EXPECT_EQ(kar_set_home_profile_unit_acc(kCard, 1, 1, 2, 3), 36);
    EXPECT_EQ(sent(103).size(), 2u);
    firmware().script_once(104, CardAnswer{36, {}});
    low = -1;
    EXPECT_EQ(kar_get_home_profile_unit_acc(kCard, 1, &low, &high, &tacc, &tdec), 36);
    EXPECT_EQ(low, -1.0);
    EXPECT_EQ(kar_get_home_profile_unit_acc(kCard, 8, &low, &high, &tacc, &tdec), 2);
    EXPECT_EQ(kar_set_home_profile_unit_acc(kBadCardNo, 1, 1, 2, 3), 9);
}

// The whole-setting readers write nothing unless every read came: a profile, a position or a
// drive object whose reply stops short gives 18 with every output as the caller held it (the
// mode, read first, and the values read before the failure included); whole replies give the
// values.
TEST_F(Homing, FieldbusReadersWriteNothingAfterAShortReply) {
    make_newer();
    homing_.set_node_address(1, 5);
    ASSERT_EQ(fex_set_home_profile(kCard, 1, 4, 10, 200, 0.1, 0.1, 12.5), 0);
    ASSERT_EQ(kar_set_home_profile_unit_acc(kCard, 1, 30, 400, 5000), 0);
    const Bytes drive_low = mh::test::Data().i32(31), drive_high = mh::test::Data().i32(401);
    struct Case {
        const char* name;
        bool acc;
        std::vector<std::pair<uint16_t, CardAnswer>> answers;  // scripted in order
    };
    const Case cases[] = {
        {"profile without data", false, {{372, CardAnswer{0, {}}}}},
        {"position without its value", false, {{374, CardAnswer{0, {0x01, 0x00, 0x03}}}}},
        {"drive acceleration one byte short",
         true,
         {{104, CardAnswer{0, drive_low}}, {104, CardAnswer{0, drive_high}}, {104, CardAnswer{0, {0x01, 0x02, 0x03}}}}},
        {"position without its value, drive form", true, {{374, CardAnswer{0, {}}}}},
    };
    const auto read = [](bool acc, uint16_t* mode, double* v) {
        return acc ? fex_get_home_profile_acc(kCard, 1, mode, &v[0], &v[1], &v[2], &v[3], &v[4])
                   : fex_get_home_profile(kCard, 1, mode, &v[0], &v[1], &v[2], &v[3], &v[4]);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const auto& [command, answer] : k.answers) firmware().script_once(command, answer);
        uint16_t mode = 0x5A5A;
        double v[5] = {-9, -9, -9, -9, -9};
        EXPECT_EQ(read(k.acc, &mode, v), 18);
        EXPECT_EQ(mode, 0x5A5A);
        for (double x : v) EXPECT_EQ(x, -9.0);
    }
    uint16_t mode = 0;
    double v[5] = {};
    ASSERT_EQ(read(true, &mode, v), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(std::vector<double>(v, v + 5), (std::vector<double>{30, 400, 5000, 5000, 12.5}));
}

TEST_F(Homing, FieldbusChainsStopAtTheFirstFailure) {
    make_newer();
    ASSERT_EQ(fex_set_home_profile(kCard, 1, 4, 10, 200, 0.1, 0.1, 12.5), 0);
    EXPECT_EQ(sent(371).size(), 1u);
    EXPECT_EQ(sent(373).back(), Bytes(Packet(16, 373).u8(6, 1).u8(7, 1).f64(8, 12.5)));
    uint16_t mode = 0;
    double low = 0, high = 0, tacc = 0, tdec = 0, pos = 0;
    ASSERT_EQ(fex_get_home_profile(kCard, 1, &mode, &low, &high, &tacc, &tdec, &pos), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(high, 200.0);
    EXPECT_EQ(pos, 12.5);

    firmware().clear_requests();
    firmware().script_once(371, CardAnswer{36, {}});
    EXPECT_EQ(fex_set_home_profile(kCard, 1, 4, 10, 200, 0.1, 0.1, 12.5), 36);
    EXPECT_TRUE(sent(373).empty());

    // The drive form goes on after a refused mode, and stops at a refused object.
    homing_.set_node_address(1, 5);
    firmware().clear_requests();
    params_.fail_with(36);
    firmware().script_once(103, CardAnswer{36, {}});
    EXPECT_EQ(fex_set_home_profile_acc(kCard, 1, 4, 10, 200, 500, 0, 1.0), 36);
    EXPECT_EQ(sent(103).size(), 1u);
    EXPECT_TRUE(sent(373).empty());
    params_.fail_with(0);
    ASSERT_EQ(fex_set_home_profile_acc(kCard, 1, 4, 10, 200, 500, 0, 1.0), 0);
    EXPECT_EQ(bus_.object(2, 5, 0x609A, 0), 500);
    ASSERT_EQ(fex_get_home_profile_acc(kCard, 1, &mode, &low, &high, &tacc, &tdec, &pos), 0);
    EXPECT_EQ(tdec, 500.0);
    EXPECT_EQ(pos, 1.0);
    EXPECT_EQ(fex_set_home_profile(kBadCardNo, 1, 4, 10, 200, 0.1, 0.1, 12.5), 9);
    EXPECT_EQ(fex_get_home_profile_acc(kBadCardNo, 1, &mode, &low, &high, &tacc, &tdec, &pos), 9);
}

// An axis beyond the offset command's byte, or a mode beyond the field kar_set_homemode sends it
// in, is refused before the mode is sent (the _acc form would otherwise go on past the refused
// mode); on the newer command set kar_set_homemode checks the mode and the position source before
// it asks the axis type. Nothing is sent.
TEST_F(Homing, FieldsAreCheckedBeforeTheFirstRequest) {
    struct Case {
        const char* name;
        bool newer;
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"whole setting, axis 257, newer", true,
         [] { return fex_set_home_profile(kCard, 257, 4, 10, 200, 0.1, 0.1, 12.5); }},
        {"drive form, axis 257, newer", true,
         [] { return fex_set_home_profile_acc(kCard, 257, 4, 10, 200, 500, 0, 1.0); }},
        {"drive form, axis 257, older", false,
         [] { return fex_set_home_profile_acc(kCard, 257, 4, 10, 200, 500, 0, 1.0); }},
        {"drive form, mode 256, older", false,
         [] { return fex_set_home_profile_acc(kCard, 1, 256, 10, 200, 500, 0, 1.0); }},
        {"drive form, mode 65535, newer", true,
         [] { return fex_set_home_profile_acc(kCard, 1, 65535, 10, 200, 500, 0, 1.0); }},
        {"home mode, mode 65535, newer", true, [] { return kar_set_homemode(kCard, 1, 1, 12.5, 65535, 0); }},
        {"home mode, position source 256, newer", true, [] { return kar_set_homemode(kCard, 1, 1, 12.5, 2, 256); }},
        {"home mode, mode 256, older", false, [] { return kar_set_homemode(kCard, 1, 1, 12.5, 256, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newer) make_newer();
        else make_older();
        firmware().clear_requests();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests().empty());
    }
}

// The whole-setting reader asks the mode setting for the mode alone: on each command set only the
// mode's parameter is read (id at 6 of the parameter read), none of direction, speed or index count.
TEST_F(Homing, FieldbusReaderReadsOnlyTheModeParameter) {
    struct Case {
        const char* name;
        bool newer;
        std::vector<uint16_t> ids;
    };
    const Case cases[] = {{"newer set: the 16-bit mode", true, {154}}, {"older set: the 8-bit mode", false, {13}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.newer) make_newer();
        else make_older();
        ASSERT_EQ(fex_set_home_profile(kCard, 1, 4, 10, 200, 0.1, 0.1, 12.5), 0);
        firmware().clear_requests();
        firmware().script_once(1, CardAnswer{0, mh::test::Data().u32(5)});  // the card's mode 5
        uint16_t mode = 0;
        double low = 0, high = 0, tacc = 0, tdec = 0, pos = 0;
        ASSERT_EQ(fex_get_home_profile(kCard, 1, &mode, &low, &high, &tacc, &tdec, &pos), 0);
        std::vector<uint16_t> ids;  // the home mode settings read (the older profile reads its own)
        for (const Bytes& r : sent(1)) {
            const auto id = static_cast<uint16_t>(r.at(6) | r.at(7) << 8);
            if (id == 154 || id == 13 || id == 12 || id == 6 || id == 217 || id == 122) ids.push_back(id);
        }
        EXPECT_EQ(ids, k.ids);
        EXPECT_EQ(mode, 4);
        EXPECT_EQ(pos, 12.5);
    }
}

// ---- further settings ----

TEST_F(Homing, SettingsReachTheCard) {
    ASSERT_EQ(kar_set_home_position_unit(kCard, 2, 1, -3.25), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(16, 373).u8(6, 2).u8(7, 1).f64(8, -3.25)));
    uint16_t enable = 0;
    double position = 0;
    ASSERT_EQ(kar_get_home_position(kCard, 2, &enable, &position), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(position, -3.25);
    EXPECT_EQ(kar_set_home_position(kCard, 2, 1, kNaN), 2);

    ASSERT_EQ(kar_set_home_pin_logic(kCard, 1, 1, 5.9), 0);
    EXPECT_EQ(param(26, 1), 1u);
    EXPECT_EQ(param(44, 1), 5u);
    uint16_t logic = 0;
    double filter = 0;
    ASSERT_EQ(kar_get_home_pin_logic(kCard, 1, &logic, &filter), 0);
    EXPECT_EQ(filter, 5.0);
    EXPECT_EQ(kar_set_home_pin_logic(kCard, 1, 1, kNaN), 2);
    EXPECT_EQ(kar_set_home_pin_logic(kCard, 1, 1, 70000), 2);

    ASSERT_EQ(kar_set_home_el_return(kCard, 3, 1), 0);
    EXPECT_EQ(param(240, 3), 1u);
    ASSERT_EQ(kar_get_home_el_return(kCard, 3, &enable), 0);
    EXPECT_EQ(enable, 1);
    firmware().script_once(1, CardAnswer{36, {}});
    ASSERT_EQ(kar_get_home_el_return(kCard, 3, &enable), 0);
    EXPECT_EQ(enable, 255);

    ASSERT_EQ(kar_set_home_search_limit_unit(kCard, 1, 1, 2, 100.5, 20, 3), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(36, 957).u16(6, 1).u16(8, 1).u16(10, 2).f64(12, 100.5).f64(20, 20).f64(28, 3)));
    EXPECT_EQ(homing_.stored(957, 1), last_request().bytes);
    ASSERT_EQ(kar_set_home_search_limit(kCard, 1, 1, 2, 1000, -200, 30), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(24, 956).u16(6, 1).u16(8, 1).u16(10, 2).i32(12, 1000).i32(16, -200).i32(20, 30)));
    EXPECT_EQ(kar_set_home_search_limit_unit(kCard, 1, 1, 2, kNaN, 20, 3), 2);

    ASSERT_EQ(kar_set_home_shift_param(kCard, 1, 1, 2.5), 0);
    uint8_t shift_mode = 0;
    double shift = 0;
    firmware().script_once(1, CardAnswer{36, {}});
    EXPECT_EQ(kar_get_home_shift_param(kCard, 1, &shift_mode, &shift), 0xFFFF);
}

// Parameter 240 keeps a byte: the largest goes out as it is, one more gives 2 with nothing sent,
// whatever the 16 bits of the argument could carry.
TEST_F(Homing, ElReturnIsAByteParameter) {
    struct Row {
        uint16_t enable;
        uint16_t status;
    };
    const Row rows[] = {{255, 0}, {256, 2}, {0x101, 2}, {65535, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.enable);
        firmware().clear_requests();
        EXPECT_EQ(kar_set_home_el_return(kCard, 3, r.enable), r.status);
        if (r.status != 0) {
            EXPECT_TRUE(requests().empty());
            continue;
        }
        EXPECT_EQ(last_request().bytes, Bytes(Packet(16, kCmdParamSet).u16(6, 240).u16(8, 3).u32(12, r.enable)));
    }
}

TEST_F(Homing, FinishMapNeedsEveryOutput) {
    ASSERT_EQ(kar_set_home_finish_map(kCard, 2, 1, 2, 0x6041, 0, 12, 1), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(20, 642).u16(6, 2).u16(8, 1).u16(10, 2).u16(12, 0x6041).u16(14, 0).u16(16, 12).u16(18, 1)));
    uint16_t v[6] = {};
    ASSERT_EQ(kar_get_home_finish_map(kCard, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(std::vector<uint16_t>(v, v + 6), std::vector<uint16_t>({1, 2, 0x6041, 0, 12, 1}));

    // A null output: 2 before anything is sent, no output written and no line.
    uint16_t w[4] = {9, 9, 9, 9};
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    firmware().clear_requests();
    EXPECT_EQ(kar_get_home_finish_map(kCard, 2, &w[0], &w[1], &w[2], &w[3], nullptr, &v[5]), 2);
    EXPECT_EQ(std::vector<uint16_t>(w, w + 4), std::vector<uint16_t>({9, 9, 9, 9}));
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(output_.lines().empty());
}

TEST_F(Homing, SoftLimitStopsAfterARefusedNegativeLimit) {
    ASSERT_EQ(kar_set_home_soft_limit(kCard, 1, -500, 800), 0);
    EXPECT_EQ(static_cast<int32_t>(param(232, 1)), -500);
    EXPECT_EQ(param(231, 1), 800u);
    int32_t n = 0, p = 0;
    ASSERT_EQ(kar_get_home_soft_limit(kCard, 1, &n, &p), 0);
    EXPECT_EQ(n, -500);
    EXPECT_EQ(p, 800);

    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    firmware().clear_requests();
    firmware().script_once(kCmdParamSet, CardAnswer{36, {}});
    EXPECT_EQ(kar_set_home_soft_limit(kCard, 1, -1, 1), 36);
    EXPECT_EQ(sent(kCmdParamSet).size(), 1u);
    EXPECT_EQ(param(231, 1), 800u);
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_set_home_soft_limit_1:CardNo:0,axis:1,N_limit:-1,P_limit:1,return:36\r\n");

    firmware().script_once(1, CardAnswer{36, {}});
    ASSERT_EQ(kar_get_home_soft_limit(kCard, 1, &n, &p), 0);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(p, 800);
}

TEST_F(Homing, LogLines) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_set_homemode(kCard, 1, 1, 2.0, 3, 0), 0);
    uint16_t dir = 0, mode = 0, ez = 0, enable = 0;
    double vel = 0;
    ASSERT_EQ(kar_get_homemode(kCard, 1, &dir, &vel, &mode, &ez), 0);
    ASSERT_EQ(kar_set_home_el_return(kCard, 1, 1), 0);
    int32_t n = 0, p = 0;
    ASSERT_EQ(kar_get_home_soft_limit(kCard, 1, &n, &p), 0);
    ASSERT_EQ(kar_get_home_el_return(kCard, 1, &enable), 0);
    EXPECT_EQ(output_.normalised(),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_set_homemode:CardNo:0,axis:1,home_dir:1,vel_mode:2.000000,mode:3,"
                  "EZ_count:0,return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_get_homemode:CardNo:0,axis:1,home_dir:1,vel_mode:0.000000,mode:3,"
                  "EZ_count:0,return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_set_home_el_return:CardNo:0,axis:1,enable:1\r\n",
                  "Dll_Source\\KAR,L:#,kar_get_home_soft_limit:CardNo:0,axis:1,N_limit:0,P_limit:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_get_home_el_return:CardNo:0,axis:1,enable:1,return:0\r\n",
              }));

    // The bus-axis start writes its own line under the back-ends' source, then the export's.
    make_newer();
    output_.clear();
    ASSERT_EQ(kar_home_move(kCard, 2), 0);
    const auto lines = output_.normalised();
    const auto starts = output_.lines_starting_with("Dll_Source\\KARsrc,");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find(",kar_home_move:ConnectNo:0,axis:2,return:0\r\n"), std::string::npos);
    EXPECT_EQ(lines.back(), "Dll_Source\\KAR,L:#,kar_home_move:CardNo:0,axis:2,return:0\r\n");

    // With logging off, q9623_home_move writes nothing even when it fails.
    mh::test::set_output_enable(OutputEnable::kAbsent);
    output_.clear();
    EXPECT_EQ(q9623_home_move(kCard, 8), 2);
    EXPECT_TRUE(output_.lines_starting_with("Dll_Source\\KARsrc,").empty());
}

TEST_F(Homing, BadCardNumbers) {
    uint16_t u = 0;
    double d = 0;
    int32_t i = 0;
    uint8_t b = 0;
    const std::function<uint16_t()> nines[] = {
        [&] { return kar_get_home_result(kBadCardNo, 0, &u); },
        [&] { return kar_set_home_profile_unit(kBadCardNo, 0, 1, 2, 0.1, 0.1); },
        [&] { return kar_get_home_profile_unit(kBadCardNo, 0, &d, &d, &d, &d); },
        [&] { return kar_set_home_position_unit(kBadCardNo, 0, 1, 0); },
        [&] { return kar_get_home_position(kBadCardNo, 0, &u, &d); },
        [&] { return kar_set_home_pin_logic(kBadCardNo, 0, 1, 0); },
        [&] { return kar_get_home_pin_logic(kBadCardNo, 0, &u, &d); },
        [&] { return kar_set_home_shift_param(kBadCardNo, 0, 1, 0); },
        [&] { return kar_get_home_shift_param(kBadCardNo, 0, &b, &d); },
        [&] { return kar_set_home_soft_limit(kBadCardNo, 0, 1, 2); },
        [&] { return kar_get_home_soft_limit(kBadCardNo, 0, &i, &i); },
        [&] { return kar_set_home_el_return(kBadCardNo, 0, 1); },
        [&] { return kar_get_home_el_return(kBadCardNo, 0, &u); },
        [&] { return kar_set_home_search_limit(kBadCardNo, 0, 1, 1, 1, 1, 1); },
        [&] { return kar_set_home_finish_map(kBadCardNo, 0, 1, 1, 1, 1, 1, 1); },
        [&] { return kar_get_home_finish_map(kBadCardNo, 0, &u, &u, &u, &u, &u, &u); },
        [&] { return kar_set_homelatch_mode(kBadCardNo, 0, 1, 1, 1); },
        [&] { return kar_get_ezlatch_mode(kBadCardNo, 0, &u, &u, &u); },
        [&] { return kar_reset_homelatch_flag(kBadCardNo, 0); },
        [&] { return kar_get_homelatch_value_unit(kBadCardNo, 0, &d); },
        [&] { return kar_get_ezlatch_value_unit(kBadCardNo, 0, &d); },
        [&] { return fex_home_move(kBadCardNo, 0); },
    };
    for (const auto& call : nines) EXPECT_EQ(call(), 9);
    EXPECT_EQ(kar_get_homelatch_flag(kBadCardNo, 0), 0);
    EXPECT_EQ(kar_get_homelatch_value(kBadCardNo, 0), 0);
    EXPECT_EQ(kar_get_ezlatch_flag(kBadCardNo, 0), 0);
    EXPECT_EQ(kar_get_ezlatch_value(kBadCardNo, 0), 0);
    EXPECT_TRUE(requests().empty());
}

// ---- whole home searches ----

TEST_F(Homing, OlderCardSearchToItsLatch) {
    homing_.set_home_switch(1, -250);
    axes_->set_position(1, 4000);
    ASSERT_EQ(kar_set_homemode(kCard, 1, 0, 1, 2, 0), 0);
    ASSERT_EQ(kar_set_home_profile_unit(kCard, 1, 100, 2000, 0.1, 0.1), 0);
    ASSERT_EQ(kar_set_homelatch_mode(kCard, 1, 1, 0, 0), 0);
    ASSERT_EQ(kar_reset_homelatch_flag(kCard, 1), 0);
    ASSERT_EQ(kar_home_move(kCard, 1), 0);
    ASSERT_TRUE(wait_done(1));
    uint16_t result = 0;
    ASSERT_EQ(kar_get_home_result(kCard, 1, &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(kar_get_homelatch_flag(kCard, 1), 1);
    EXPECT_EQ(kar_get_homelatch_value(kCard, 1), -250);
    EXPECT_EQ(axes_->position(1), -250.0);
    ASSERT_EQ(kar_reset_homelatch_flag(kCard, 1), 0);
    EXPECT_EQ(kar_get_homelatch_flag(kCard, 1), 0);
}

TEST_F(Homing, BusAxisSearchToItsLatch) {
    make_newer();
    homing_.set_wide_latch(true);
    homing_.set_home_switch(3, 1250);
    homing_.set_axis_type(3, 3);
    ASSERT_EQ(kar_set_homemode(kCard, 3, 1, 20, 34, 0), 0);
    ASSERT_EQ(kar_set_home_profile_unit(kCard, 3, 5, 50, 0.1, 0.1), 0);
    ASSERT_EQ(kar_home_move(kCard, 3), 0);
    uint16_t result = 9;
    ASSERT_EQ(kar_get_home_result(kCard, 3, &result), 0);
    EXPECT_EQ(result, 0);  // still searching
    ASSERT_TRUE(wait_done(3));
    ASSERT_EQ(kar_get_home_result(kCard, 3, &result), 0);
    EXPECT_EQ(result, 1);
    double pos = 0;
    ASSERT_EQ(kar_get_homelatch_value_unit(kCard, 3, &pos), 0);
    EXPECT_EQ(pos, 1250.0);
    EXPECT_EQ(kar_get_homelatch_value(kCard, 3), 1250);
    EXPECT_EQ(kar_get_homelatch_value_unit(kCard, 8, &pos), 2);
}

TEST_F(Homing, EzLatch) {
    homing_.capture_ez(2, -77);
    EXPECT_EQ(kar_get_ezlatch_flag(kCard, 2), 1);
    EXPECT_EQ(kar_get_ezlatch_value(kCard, 2), -77);
    ASSERT_EQ(kar_reset_ezlatch_flag(kCard, 2), 0);
    EXPECT_EQ(kar_get_ezlatch_flag(kCard, 2), 0);
    // The platform answers the EZ latch in units.
    make_platform();
    homing_.set_ez_units(true);
    homing_.capture_ez(2, -12.75);
    firmware().clear_requests();
    EXPECT_EQ(kar_get_ezlatch_value(kCard, 2), -12);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 201).u16(6, 2)));
    homing_.capture_ez(2, 3.5);
    double pos = 0;
    ASSERT_EQ(kar_get_ezlatch_value_unit(kCard, 2, &pos), 0);
    EXPECT_EQ(pos, 3.5);
}

TEST_F(Homing, NoCallTakesTheCardMutex) {
    if (mh::card::g_hCardMutex == 0) mh::card::g_hCardMutex = mh::card::card_mutex_open();
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        mh::card::card_mutex_lock(mh::card::g_hCardMutex, 1000);
        held = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mh::card::card_mutex_unlock(mh::card::g_hCardMutex);
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    make_newer();
    uint16_t u = 0;
    double d = 0;
    EXPECT_EQ(kar_set_homemode(kCard, 1, 0, 1, 2, 0), 0);
    EXPECT_EQ(kar_set_home_profile_unit(kCard, 1, 1, 2, 0.1, 0.1), 0);
    EXPECT_EQ(kar_home_move(kCard, 1), 0);
    EXPECT_EQ(kar_get_home_result(kCard, 1, &u), 0);
    EXPECT_EQ(kar_get_homelatch_value_unit(kCard, 1, &d), 0);
    EXPECT_EQ(fex_set_home_profile(kCard, 1, 1, 1, 2, 0.1, 0.1, 0), 0);
    EXPECT_EQ(kar_set_check_target_encoder(kCard, 1, 1, 0.1, 0.1), 0);
    release = true;
    holder.join();
}
}  // namespace MH_TEST_UNIT
}  // namespace
