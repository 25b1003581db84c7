// Speed-profile back-ends against the simulated card: the parameters each setter writes and in
// which scale, the clamps, the host profile cache, both record widths of the newer cards, the
// readers' three-decimal cut and the smoothing rules.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <string>

#include "card/profile_store.h"
#include "card_commands/axis_wire.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "platform/debug_output.h"

using mh::test::AxisCardTest;
using mh::test::CardKind;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kCard = 3;  // the fixture's card number
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Profiles : public AxisCardTest {
protected:
    // The card with a profile store of the given width attached.
    void plug_with_store(CardKind kind, bool wide, uint32_t axes = 4) {
        plug(kind, axes);
        store_ = std::make_unique<mh::sim::ProfileStore>(wide);
        store_->attach(firmware());
        if (wide) ctx().m_info[15] = 0x1001;
    }
    uint32_t param(uint16_t id, uint16_t index) { return params_.get(id, index).first; }
    int32_t param_i32(uint16_t id, uint16_t index) { return static_cast<int32_t>(param(id, index)); }

    std::unique_ptr<mh::sim::ProfileStore> store_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(Profiles, OlderSetProfileWritesSpeedsInThousandthsAndRates) {
    ASSERT_EQ(q7216_set_profile(kCard, 1, 100, 1000, 0.5, 0.25, 200), 0);
    EXPECT_EQ(param(45, 1), 100000u);
    EXPECT_EQ(param(5, 1), 1000000u);
    EXPECT_EQ(param(3, 1), 1800u);  // (1000 - 100) / 0.5
    EXPECT_EQ(param(4, 1), 3200u);  // (1000 - 200) / 0.25
    EXPECT_EQ(param(62, 1), 200000u);
    // The order on the wire: 45, 5, 3, 4, 62.
    std::vector<uint16_t> ids;
    for (const auto& r : firmware().requests())
        if (r.command == 0) ids.push_back(static_cast<uint16_t>(r.bytes[6] | r.bytes[7] << 8));
    EXPECT_EQ(ids, (std::vector<uint16_t>{45, 5, 3, 4, 62}));
    // The cache holds the values of the profile, unscaled.
    EXPECT_EQ(ctx().m_adPmvMinVel[1], 100);
    EXPECT_EQ(ctx().m_adPmvMaxVel[1], 1000);
    EXPECT_EQ(ctx().m_adPmvStopVel[1], 200);
    EXPECT_EQ(ctx().m_adPmvAcc[1], 1800);
    EXPECT_EQ(ctx().m_adPmvDec[1], 3200);
}

TEST_F(Profiles, NewerSetProfileScalesEverythingByAThousand) {
    plug(CardKind::kNewer);
    ASSERT_EQ(q7216_set_profile(kCard, 1, 100, 1000, 0.5, 0.25, 200), 0);
    EXPECT_EQ(param(45, 1), 100000u);
    EXPECT_EQ(param(5, 1), 1000000u);
    EXPECT_EQ(param(3, 1), 1800000u);
    EXPECT_EQ(param(4, 1), 3200000u);
    EXPECT_EQ(param(62, 1), 200000u);
    EXPECT_EQ(ctx().m_adPmvAcc[1], 1800);
}

TEST_F(Profiles, SetProfileClamps) {
    // A maximum below 1 writes nothing.
    clear_requests();
    EXPECT_EQ(q7216_set_profile(kCard, 1, 0, 0.5, 0.1, 0.1, 0), 2);
    EXPECT_EQ(params_.writes(), 0u);
    // Above 4,000,000 the maximum is cut.
    ASSERT_EQ(q7216_set_profile(kCard, 1, 0, 5000000, 1, 1, 0), 0);
    EXPECT_EQ(ctx().m_adPmvMaxVel[1], 4000000);
    // 4,000,000 x 1000 passes the 32-bit parameter's range: the parameter layer saturates it.
    EXPECT_EQ(param(5, 1), 2147483647u);
    // A rate below 1 makes the start speed the maximum.
    ASSERT_EQ(q7216_set_profile(kCard, 1, 100, 100.5, 1, 1, 0), 0);
    EXPECT_EQ(param(45, 1), 100500u);
    // A time of 0 counts as 0.001 s.
    ASSERT_EQ(q7216_set_profile(kCard, 2, 0, 10, 0, 0, 0), 0);
    EXPECT_EQ(param(3, 2), 10000u);
    // Bad card, bad axis, values that are not numbers.
    EXPECT_EQ(q7216_set_profile(16, 1, 0, 10, 1, 1, 0), 9);
    EXPECT_EQ(q7216_set_profile(kCard, 4, 0, 10, 1, 1, 0), 2);
    const uint64_t before = params_.writes();
    EXPECT_EQ(q7216_set_profile(kCard, 1, 0, kNaN, 1, 1, 0), 2);
    EXPECT_EQ(q7216_set_profile_acc(kCard, 1, 0, 10, INFINITY, 1, 0), 2);
    EXPECT_EQ(q7216_set_profile_extern(kCard, 1, 0, 10, 1, 1, kNaN, 1, 0), 2);
    EXPECT_EQ(q9623_set_s_profile(kCard, 1, 0, kNaN), 2);
    EXPECT_EQ(params_.writes(), before);
}

TEST_F(Profiles, MovingAxisGetsFourAndALine) {
    std::string seen;
    std::mutex seen_mutex;
    mh::platform::set_debug_output_capture([&](std::string_view text) {
        std::lock_guard lock(seen_mutex);
        seen.append(text);
    });
    hold_moving(1);
    EXPECT_EQ(q7216_set_profile(kCard, 1, 0, 10, 1, 1, 0), 4);
    EXPECT_EQ(q7216_set_profile_acc(kCard, 1, 0, 10, 1, 1, 0), 4);
    EXPECT_EQ(q7216_set_smoothtime(kCard, 1, 100), 4);
    mh::platform::set_debug_output_capture({});
    EXPECT_EQ(params_.writes(), 0u);
    EXPECT_NE(seen.find("q7216_set_profile run CardNo=3,axis=1,CurPos="), std::string::npos) << seen;
    EXPECT_NE(seen.find("Err4 q7216_set_smoothtime 运动中不允许设置 CardNo=3 axis=1\r\n"), std::string::npos) << seen;
}

TEST_F(Profiles, CacheUntouchedInBusAxisMode) {
    ctx().m_adPmvMaxVel[1] = 77;
    ctx().m_byBusAxisMode = 1;
    // In bus-axis mode axes are addressed through the map; axis 1 is its own slot here.
    ctx().m_nAxisMap[1] = 1;
    ASSERT_EQ(q7216_set_profile_acc(kCard, 1, 0, 1000, 100, 100, 0), 0);
    EXPECT_EQ(ctx().m_adPmvMaxVel[1], 77);
    EXPECT_EQ(param(5, 1), 1000000u);
}

TEST_F(Profiles, RateFormsClampAndCache) {
    ASSERT_EQ(q7216_set_profile_acc(kCard, 1, 2000, 1000, 0.5, 0, 3000), 0);
    EXPECT_EQ(param(45, 1), 1000000u);
    EXPECT_EQ(param(62, 1), 1000000u);
    EXPECT_EQ(param(3, 1), 1u);
    EXPECT_EQ(param(4, 1), 1u);
    EXPECT_EQ(ctx().m_adPmvAcc[1], 1);

    // The extern form derives the smoothing time: max(dec / djerk, acc / ajerk) x 1000, at most 500.
    ASSERT_EQ(q7216_set_profile_extern(kCard, 2, 0, 1000, 100, 100, 1000, 400, 0), 0);
    EXPECT_EQ(param(63, 2), 250u);
    EXPECT_EQ(ctx().m_awPmvSPara[2], 250);
    ASSERT_EQ(q7216_set_profile_extern(kCard, 2, 0, 1000, 10000, 100, 1, 1, 0), 0);
    EXPECT_EQ(param(63, 2), 500u);
    EXPECT_EQ(param(3, 2), 10000u);
    // 0x9A15 keeps start and stop speeds and its smoothing.
    ctx().m_dwCardType = 0x9A15;
    ASSERT_EQ(q7216_set_profile_extern(kCard, 2, 2000, 1000, 100, 100, 1, 1, 2000), 0);
    EXPECT_EQ(param(45, 2), 2000000u);
    EXPECT_EQ(param(63, 2), 500u);
}

TEST_F(Profiles, Platform7339KeepsWholeNumbers) {
    plug(CardKind::kPlatform7339, 150);
    ASSERT_EQ(q7339_set_profile_acc(kCard, 1, 10.9, 1000.7, 500.5, 600.5, 20.2), 0);
    EXPECT_EQ(param(45, 1), 10u);
    EXPECT_EQ(param(5, 1), 1000u);
    EXPECT_EQ(param(3, 1), 500u);
    EXPECT_EQ(param(62, 1), 20u);
    EXPECT_EQ(ctx().m_adPmvMaxVel[1], 1000.7);
    double v[5] = {};
    ASSERT_EQ(q7339_get_profile_acc(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[1], 1000);
    EXPECT_EQ(v[2], 500);
    EXPECT_EQ(v[3], 600);
    EXPECT_EQ(v[4], 20);
    // Axis 144 and on: the request goes out, the 144-entry caches are left alone.
    ASSERT_EQ(q7339_set_profile_acc(kCard, 145, 0, 100, 10, 10, 0), 0);
    EXPECT_EQ(param(5, 145), 100u);
}

TEST_F(Profiles, ReadersCutTimesToThreeDecimals) {
    params_.set(45, 1, 100000);
    params_.set(5, 1, 1000000);
    params_.set(62, 1, 0);
    params_.set(3, 1, 3000);
    params_.set(4, 1, 0);
    double mn = 0, mx = 0, ta = 0, td = 0, st = 0;
    ASSERT_EQ(q7216_get_profile(kCard, 1, &mn, &mx, &ta, &td, &st), 0);
    EXPECT_EQ(mn, 100);
    EXPECT_EQ(mx, 1000);
    EXPECT_EQ(ta, 0.3);     // 900 / 3000
    EXPECT_EQ(td, 0.001);   // a rate of 0
    params_.set(3, 1, 7);
    ASSERT_EQ(q7216_get_profile(kCard, 1, &mn, &mx, &ta, &td, &st), 0);
    EXPECT_EQ(ta, 128.571);
    // The unit form divides the speeds by the pulse equivalent.
    ctx().m_dfEquiv[1] = 4;
    ASSERT_EQ(q7216_get_profile_unit(kCard, 1, &mn, &mx, &ta, &td, &st), 0);
    EXPECT_EQ(mx, 250);
    // The extern form reports jerks from the smoothing time.
    params_.set(63, 1, 200);
    double acc = 0, dec = 0, aj = 0, dj = 0;
    ASSERT_EQ(q7216_get_profile_extern(kCard, 1, &mn, &mx, &acc, &dec, &aj, &dj, &st), 0);
    EXPECT_EQ(acc, 7);
    EXPECT_EQ(aj, 35);
    EXPECT_EQ(dj, 0);
}

TEST_F(Profiles, UnitProfileMultipliesSpeedsOnTheOlderSet) {
    ctx().m_dfEquiv[1] = 0;  // repaired to 1.0 and stored
    ASSERT_EQ(q7216_set_profile_unit(kCard, 1, 1, 10, 0.1, 0.1, 2), 0);
    EXPECT_EQ(ctx().m_dfEquiv[1], 1.0);
    ctx().m_dfEquiv[1] = 100;
    ASSERT_EQ(q7216_set_profile_unit(kCard, 1, 1, 10, 0.1, 0.1, 2), 0);
    EXPECT_EQ(param(5, 1), 1000000u);
    EXPECT_EQ(param(45, 1), 100000u);
    EXPECT_EQ(q7216_set_profile_unit(kCard, 9, 1, 10, 0.1, 0.1, 2), 2);
}

TEST_F(Profiles, RecordsInBothWidths) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        plug_with_store(CardKind::kNewer, wide);
        clear_requests();
        ASSERT_EQ(q9623_set_profile_unit(kCard, 2, 10.5, 1000.25, 0.1234, 0.2345, 20.75), 0);
        const Bytes sent = request_of(390);
        if (wide) {
            EXPECT_EQ(sent, Bytes(Packet(52, 390).i32(8, 2).f64(12, 10.5).f64(20, 1000.25).f64(28, 0.1234)
                                      .f64(36, 0.2345).f64(44, 20.75)));
        } else {
            Packet p(32, 390);
            p.i32(8, 2).u32(12, std::bit_cast<uint32_t>(10.5f)).u32(16, std::bit_cast<uint32_t>(1000.25f))
                .u32(20, std::bit_cast<uint32_t>(0.1234f)).u32(24, std::bit_cast<uint32_t>(0.2345f))
                .u32(28, std::bit_cast<uint32_t>(20.75f));
            EXPECT_EQ(sent, p.bytes());
        }
        double v[5] = {};
        ASSERT_EQ(q9623_get_profile_unit(kCard, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
        EXPECT_EQ(request_of(391), Bytes(Packet(8, 391).u8(6, 2)));
        EXPECT_EQ(v[0], 10.5);
        EXPECT_EQ(v[1], 1000.25);
        EXPECT_EQ(v[2], 0.123);
        EXPECT_EQ(v[3], 0.234);
        EXPECT_EQ(v[4], 20.75);

        // Rates: the narrow read is not cut.
        ASSERT_EQ(q9623_set_profile_unit_acc(kCard, 1, 5, 500, 1234.5678, 2345.6789, 6), 0);
        double r[5] = {};
        ASSERT_EQ(q9623_get_profile_unit_acc(kCard, 1, &r[0], &r[1], &r[2], &r[3], &r[4]), 0);
        EXPECT_EQ(r[2], wide ? 1234.567 : static_cast<double>(1234.5678f));
        // Only the outputs given are written.
        ASSERT_EQ(q9623_get_profile_unit_acc(kCard, 1, nullptr, &r[1], nullptr, nullptr, nullptr), 0);
    }
}

TEST_F(Profiles, RecordRulesOfTheNewerCards) {
    plug_with_store(CardKind::kNewer, true);
    // The 0x7339 record is always narrow, with start and stop limited to the maximum.
    ASSERT_EQ(q9623_set_profile_new(kCard, 1, 900, 800, 0.1, 0.2, 950), 0);
    EXPECT_EQ(request_of(700).size(), 32u);
    EXPECT_EQ(store_->record(700, 1)[0], 800);
    EXPECT_EQ(store_->record(700, 1)[4], 800);
    double v[5] = {};
    ASSERT_EQ(q9623_get_profile_new(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[1], 800);
    EXPECT_EQ(v[2], 0.1);
    // A maximum of 0 or less: the rate and new forms give 2, nothing sent.
    clear_requests();
    EXPECT_EQ(q9623_set_profile_new(kCard, 1, 0, 0, 0.1, 0.2, 0), 2);
    EXPECT_EQ(q9623_set_profile_unit_acc(kCard, 1, 0, -1, 1, 1, 0), 2);
    EXPECT_TRUE(firmware().requests().empty());
    // A bad axis is 2, not "moving".
    EXPECT_EQ(q9623_set_profile_unit(kCard, 4, 0, 10, 1, 1, 0), 2);
    EXPECT_EQ(q9623_set_profile_unit(16, 1, 0, 10, 1, 1, 0), 9);
    hold_moving(2);
    EXPECT_EQ(q9623_set_profile_unit(kCard, 2, 0, 10, 1, 1, 0), 4);
    // A card that does not know the record: its status.
    EXPECT_EQ(q9623_get_profile_unit(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    firmware().script_once(391, mh::sim::CardAnswer{24, {}});
    EXPECT_EQ(q9623_get_profile_unit(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 24);
}

TEST_F(Profiles, Smoothing) {
    ASSERT_EQ(q7216_set_smoothtime(kCard, 1, 800), 0);
    EXPECT_EQ(param(63, 1), 500u);
    EXPECT_EQ(ctx().m_awPmvSPara[1], 500);
    uint32_t t = 0;
    ASSERT_EQ(q7216_get_smoothtime(kCard, 1, &t), 0);
    EXPECT_EQ(t, 500u);
    // A failed write keeps the cache.
    params_.fail_with(33);
    EXPECT_EQ(q7216_set_smoothtime(kCard, 1, 100), 33);
    params_.fail_with(0);
    EXPECT_EQ(ctx().m_awPmvSPara[1], 500);

    plug(CardKind::kNewer);
    ASSERT_EQ(q9623_set_s_profile(kCard, 1, 0, -0.25), 0);
    EXPECT_EQ(param(63, 1), 250u);
    ASSERT_EQ(q9623_set_s_profile(kCard, 1, 0, 3), 0);
    EXPECT_EQ(param(63, 1), 1000u);
    double s = 0;
    ASSERT_EQ(q9623_get_s_profile(kCard, 1, 0, &s), 0);
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(q9623_get_s_profile(kCard, 255, 0, &s), 2);
    EXPECT_EQ(q9623_set_s_profile(kCard, 6, 0, 0.1), 2);
    ASSERT_EQ(q7158_set_s_profile(kCard, 2, 0, 0.0425), 0);
    EXPECT_EQ(param(63, 2), 42u);

    ASSERT_EQ(q9623_set_smoothtime_multicoor(kCard, 2, 120), 0);
    EXPECT_EQ(param(63, 130), 120u);
    ASSERT_EQ(q9623_get_smoothtime_multicoor(kCard, 2, &t), 0);
    EXPECT_EQ(t, 120u);
    EXPECT_EQ(q9623_set_smoothtime_multicoor(kCard, 4, 120), 2);
}

TEST_F(Profiles, GetSProfileLogsZeroWithoutAnOutput) {
    plug(CardKind::kNewer);
    std::string seen;
    std::mutex seen_mutex;
    mh::platform::set_debug_output_capture([&](std::string_view text) {
        std::lock_guard lock(seen_mutex);
        seen.append(text);
    });
    params_.set(63, 1, 300);
    mh::card::g_nDebugOutputEnable = 1;
    EXPECT_EQ(q9623_get_s_profile(kCard, 1, 2, nullptr), 0);
    mh::card::g_nDebugOutputEnable = 0;
    mh::platform::set_debug_output_capture({});
    EXPECT_NE(seen.find("kar_get_s_profile:ConnectNo:3,axis:1,s_mode:2,s_para:0.000000,return:0\r\n"),
              std::string::npos)
        << seen;
}
}  // namespace MH_TEST_UNIT
}  // namespace
