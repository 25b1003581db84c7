// Vector-profile back-ends against the simulated card: which list profile each family sends, the
// host copy of the last vector profile (kept only after success, at the mapped or the given
// number), the reader's fall-back on it, the vector smoothing pair, the older cards' parameter
// form with its clamps and answers, and the move-curve setters.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <string>

#include "card/profile_store.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "platform/debug_output.h"

using mh::sim::CardAnswer;
using mh::test::AxisCardTest;
using mh::test::CardKind;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kCard = 3;  // the fixture's card number
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// List parameters of the older set, at the mapped coordinate system.
constexpr uint16_t kListMaxVel = 126, kListAccTime = 127, kListStartVel = 142, kListStopVel = 143;

class VectorProfiles : public AxisCardTest {
protected:
    void SetUp() override {
        AxisCardTest::SetUp();
        store_.attach(firmware());
    }
    void plug_kind(CardKind kind) {
        plug(kind);
        store_.attach(firmware());
    }
    uint32_t param(uint16_t id, uint16_t index) { return params_.get(id, index).first; }
    float param_f32(uint16_t id, uint16_t index) { return std::bit_cast<float>(param(id, index)); }
    // Coordinate systems report done (or moving) to commands 49 and 170.
    void crd_done(bool done) {
        firmware().script(49, CardAnswer{0, {static_cast<uint8_t>(done ? 1 : 0)}});
        firmware().script(170, CardAnswer{0, {static_cast<uint8_t>(done ? 1 : 0)}});
    }

    mh::sim::ProfileStore store_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(VectorProfiles, OlderListProfileCachesAtTheMappedNumber) {
    // Coordinate system 1 is list 3 on the older set.
    ASSERT_EQ(q7216_set_vector_profile_unit(kCard, 1, 10, 500, 0.2, 0.3, 20), 0);
    EXPECT_EQ(param_f32(kListMaxVel, 3), 500.0f);
    EXPECT_EQ(param(kListAccTime, 3), 200u);
    EXPECT_EQ(param_f32(kListStartVel, 3), 10.0f);
    EXPECT_EQ(param_f32(kListStopVel, 3), 20.0f);
    EXPECT_EQ(ctx().m_dfVectorMaxVel[3], 500);
    EXPECT_EQ(ctx().m_dfVectorAcc[3], 0.2);
    EXPECT_EQ(ctx().m_dfVectorMaxVel[1], 0);

    double v[5] = {};
    ASSERT_EQ(q7216_get_vector_profile_unit(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[1], 500);
    EXPECT_EQ(v[2], 0.2);

    // The card cannot answer: the card's status, the maximum speed and Tacc from the host copy of
    // the last profile taken, the other outputs as they were.
    params_.fail_with(5);
    double w[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(q7216_get_vector_profile_unit(kCard, 1, &w[0], &w[1], &w[2], &w[3], &w[4]), 5);
    EXPECT_EQ(w[0], -1);
    EXPECT_EQ(w[1], 500);
    EXPECT_EQ(w[2], 0.2);
    EXPECT_EQ(w[3], -1);
    EXPECT_EQ(w[4], -1);
    params_.fail_with(0);
    // The same when any one of the five reads fails; every read is still sent.
    for (int failing = 0; failing < 5; ++failing) {
        for (int i = 0; i < failing; ++i) firmware().script_once(1, CardAnswer{0, {1, 0, 0, 0}});
        firmware().script_once(1, CardAnswer{7, {}});
        double f[5] = {-1, -1, -1, -1, -1};
        clear_requests();
        EXPECT_EQ(q7216_get_vector_profile_unit(kCard, 1, &f[0], &f[1], &f[2], &f[3], &f[4]), 7) << failing;
        EXPECT_EQ(firmware().requests().size(), 5u) << failing;
        const double want[5] = {-1, 500, 0.2, -1, -1};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i], want[i]) << failing << " " << i;
    }
    // A reply short of its u32 at +12, or hollow, on any of the five reads: 18 and every output as
    // it was, also after an earlier read that failed with a status.
    for (double& x : w) x = -1;
    firmware().script_once(1, CardAnswer{7, {}});
    firmware().script_once(1, CardAnswer{0, {1, 0}});
    EXPECT_EQ(q7216_get_vector_profile_unit(kCard, 1, &w[0], &w[1], &w[2], &w[3], &w[4]), 18);
    for (const double x : w) EXPECT_EQ(x, -1);
    for (int failing = 0; failing < 5; ++failing) {
        for (int i = 0; i < failing; ++i) firmware().script_once(1, CardAnswer{0, {1, 0, 0, 0}});
        firmware().script_once(1, CardAnswer{0, std::vector<uint8_t>(failing % 2 == 0 ? 3 : 0, 0x42)});
        EXPECT_EQ(q7216_get_vector_profile_unit(kCard, 1, &w[0], &w[1], &w[2], &w[3], &w[4]), 18) << failing;
        for (const double x : w) EXPECT_EQ(x, -1) << failing;
    }
    params_.fail_with(5);

    // A failed set keeps the copy.
    EXPECT_EQ(q7216_set_vector_profile_unit(kCard, 1, 10, 900, 0.5, 0.3, 20), 5);
    EXPECT_EQ(ctx().m_dfVectorMaxVel[3], 500);
}

TEST_F(VectorProfiles, RefusalsSendNothing) {
    clear_requests();
    struct Case {
        const char* name;
        uint16_t want;
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"bad card", 9, [] { return q7216_set_vector_profile_unit(16, 0, 0, 10, 1, 1, 0); }},
        {"crd past count", 2, [] { return q7216_set_vector_profile_unit(kCard, 4, 0, 10, 1, 1, 0); }},
        {"get crd past count", 2,
         [] {
             double v = 0;
             return q7216_get_vector_profile_unit(kCard, 4, &v, &v, &v, &v, &v);
         }},
        {"rate form crd", 2, [] { return q9623_set_vector_profile_unit_acc(kCard, 4, 0, 10, 1, 1, 0); }},
        {"smoothing crd", 2, [] { return q7216_set_smoothtime_multicoor(kCard, 4, 0, 10); }},
        {"parameter form not finite", 2, [] { return q7216_set_vector_profile_multicoor(kCard, 0, 0, kNaN, 1, 1, 0); }},
        {"rate parameter form not finite", 2,
         [] { return q7216_set_vector_profile_multicoor_acc(kCard, 0, 0, 10, INFINITY); }},
        {"list profile not finite", 2, [] { return q7216_set_vector_profile_unit(kCard, 0, 0, 10, kNaN, 1, 0); }},
        {"list profile time beyond 32-bit ms", 2,
         [] { return q7216_set_vector_profile_unit(kCard, 0, 0, 10, 1e300, 1, 0); }},
        {"parameter form acceleration beyond 32 bits", 2,
         [] { return q7216_set_vector_profile_multicoor(kCard, 0, -1e300, 10, 1, 1, 0); }},
        {"parameter form deceleration beyond 32 bits", 2,
         [] { return q7216_set_vector_profile_multicoor(kCard, 0, 0, 10, 1, 1, -3.5e38); }},
        {"rate parameter form 1e300", 2, [] { return q7216_set_vector_profile_multicoor_acc(kCard, 0, 0, 10, 1e300); }},
        {"rate parameter form -1e300", 2,
         [] { return q7216_set_vector_profile_multicoor_acc(kCard, 0, 0, 10, -1e300); }},
        {"rate parameter form one past 32 bits", 2,
         [] { return q7216_set_vector_profile_multicoor_acc(kCard, 0, 0, 10, 2147483648.0); }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.want) << c.name;
    EXPECT_TRUE(firmware().requests().empty());
    EXPECT_EQ(ctx().m_dfVectorMaxVel[2], 0);
}

TEST_F(VectorProfiles, NewerFamiliesSendTheListRecord) {
    plug_kind(CardKind::kNewer);
    ASSERT_EQ(q9623_set_vector_profile_unit(kCard, 2, 10, 500, 0.2, 0.3, 20), 0);
    EXPECT_EQ(commands().back(), 394);
    EXPECT_EQ(store_.record(394, 2)[1], 500);
    EXPECT_EQ(ctx().m_dfVectorMaxVel[2], 500);
    EXPECT_EQ(ctx().m_dfVectorAcc[2], 0.2);

    ASSERT_EQ(q9623_set_vector_profile_unit_acc(kCard, 1, 10, 600, 3000, 4000, 20), 0);
    EXPECT_EQ(commands().back(), 396);
    EXPECT_EQ(store_.record(396, 1)[2], 3000);
    EXPECT_EQ(ctx().m_dfVectorMaxVel[1], 600);
    EXPECT_EQ(ctx().m_dfVectorAcc[1], 3000);

    // The q7158 family keeps its copy at the number as given, on any card.
    plug_kind(CardKind::kOlder);
    ASSERT_EQ(q7158_set_vector_profile_unit(kCard, 1, 10, 700, 0.4, 0.3, 20), 0);
    EXPECT_EQ(ctx().m_dfVectorMaxVel[1], 700);
    EXPECT_EQ(ctx().m_dfVectorMaxVel[3], 0);

    // A card that refuses the record leaves the copy alone.
    plug_kind(CardKind::kNewer);
    firmware().script_once(394, CardAnswer{7, {}});
    EXPECT_EQ(q9623_set_vector_profile_unit(kCard, 2, 10, 800, 0.2, 0.3, 20), 7);
    EXPECT_EQ(ctx().m_dfVectorMaxVel[2], 0);
}

TEST_F(VectorProfiles, SmoothingPairAndItsCopy) {
    ASSERT_EQ(q7216_set_smoothtime_multicoor(kCard, 0, 1, 40), 0);
    // Coordinate system 0 is list 2: the pair (time, mode) at index 2.
    EXPECT_EQ(params_.get(128, 2).first, 40u);
    EXPECT_EQ(params_.get(128, 2).second, 1u);
    uint32_t ms = 0;
    clear_requests();
    ASSERT_EQ(q7216_get_smoothtime_multicoor(kCard, 0, &ms), 0);
    EXPECT_EQ(ms, 40u);
    EXPECT_TRUE(firmware().requests().empty());  // the host copy only
}

TEST_F(VectorProfiles, OlderParameterForm) {
    crd_done(true);
    // Start 100, maximum 1000, Tacc 0.5 (acc 1800), stop 200 and Tdec 0 (taken as 0.001).
    ASSERT_EQ(q7216_set_vector_profile_multicoor(kCard, 1, 100, 1000, 0.5, 0, 200), 0);
    EXPECT_EQ(param(20, 1), 1000000u);
    EXPECT_EQ(param(21, 1), 1800u);
    EXPECT_EQ(param(22, 1), 800000u);
    // The copy at the number as given: the maximum and its acceleration time.
    EXPECT_EQ(ctx().m_dfVectorMaxVel[1], 1000);
    EXPECT_DOUBLE_EQ(ctx().m_dfVectorAcc[1], 1000.0 / 1800.0);

    // Beyond their fields: a maximum held to 4,000,000, a start above it counting as the maximum
    // (no acceleration), a time far below 0.001 s as 0.001 s, and a time so long that the rate
    // truncates to 0.
    ASSERT_EQ(q7216_set_vector_profile_multicoor(kCard, 1, 1e300, 1e300, 0.5, -1e300, 3999000), 0);
    EXPECT_EQ(param(20, 1), 4000000000u);
    EXPECT_EQ(param(21, 1), 0u);
    EXPECT_EQ(param(22, 1), 1000000u);  // (4,000,000 - 3,999,000) / 0.001
    ASSERT_EQ(q7216_set_vector_profile_multicoor(kCard, 1, 0, 1000, 3.5e38, -3.5e38, 1e300), 0);
    EXPECT_EQ(param(20, 1), 1000000u);
    EXPECT_EQ(param(21, 1), 0u);
    EXPECT_EQ(param(22, 1), 0u);

    // The highest speed needs all 32 bits of parameter 20.
    ASSERT_EQ(q7216_set_vector_profile_multicoor(kCard, 0, 0, 5e6, 1, 1, 0), 0);
    EXPECT_EQ(param(20, 0), 4000000000u);
    // A start at the maximum has no acceleration: its time is kept as 0, not max / 0.
    ASSERT_EQ(q7216_set_vector_profile_multicoor(kCard, 2, 500, 500, 1, 1, 0), 0);
    EXPECT_EQ(ctx().m_dfVectorAcc[2], 0);

    // Every parameter is sent whatever the card answered the ones before; the first refusal is the
    // answer: a refused speed is not a profile taken.
    firmware().script_once(0, CardAnswer{7, {}});
    EXPECT_EQ(q7216_set_vector_profile_multicoor(kCard, 1, 100, 2000, 0.5, 0, 200), 7);
    EXPECT_EQ(param(20, 1), 1000000u);
    EXPECT_EQ(param(21, 1), 3800u);
    EXPECT_EQ(param(22, 1), 1800000u);
    firmware().script_once(0, CardAnswer{7, {}});
    EXPECT_EQ(q7216_set_vector_profile_multicoor_acc(kCard, 1, 0, 3000, 4000), 7);
    EXPECT_EQ(param(20, 1), 1000000u);
    EXPECT_EQ(param(21, 1), 4000u);

    // A card without the deceleration parameter (24) has taken the profile.
    params_.remove_id(22);
    EXPECT_EQ(q7216_set_vector_profile_multicoor(kCard, 1, 0, 10, 1, 1, 0), 0);

    ASSERT_EQ(q7216_set_vector_profile_multicoor_acc(kCard, 3, 12345, 2000, 5000.7), 0);
    EXPECT_EQ(param(20, 3), 2000000u);
    EXPECT_EQ(param(21, 3), 5000u);
    EXPECT_DOUBLE_EQ(ctx().m_dfVectorAcc[3], 2000 / 5000.7);
    double max = 0, tacc = 0;
    ASSERT_EQ(q7216_get_vector_profile_multicoor_acc(kCard, 3, nullptr, &max, &tacc), 0);
    EXPECT_EQ(max, 2000);
    EXPECT_EQ(tacc, 5000);
    // Its answer is the acceleration's.
    params_.fail_with(6);
    EXPECT_EQ(q7216_set_vector_profile_multicoor_acc(kCard, 3, 0, 2000, 5000), 6);
}

TEST_F(VectorProfiles, MovingCoordinateSystemGetsFourAndALine) {
    std::string seen;
    std::mutex seen_mutex;
    mh::platform::set_debug_output_capture([&](std::string_view text) {
        std::lock_guard lock(seen_mutex);
        seen.append(text);
    });
    crd_done(false);
    EXPECT_EQ(q7216_set_vector_profile_multicoor(kCard, 1, 0, 10, 1, 1, 0), 4);
    EXPECT_EQ(q7216_set_vector_profile_multicoor_acc(kCard, 1, 0, 10, 100), 4);
    // A coordinate system the card does not have is refused the same way, without asking.
    EXPECT_EQ(q7216_set_vector_profile_multicoor(kCard, 9, 0, 10, 1, 1, 0), 4);
    mh::platform::set_debug_output_capture({});
    EXPECT_EQ(params_.writes(), 0u);
    EXPECT_NE(seen.find("Err4  q7216_set_vector_profile_multicoor"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Err4  q7216_set_vector_profile_multicoor_acc"), std::string::npos) << seen;
}

TEST_F(VectorProfiles, MoveCurveOfAxesAndCoordinateSystems) {
    crd_done(true);
    // Axis 1: mode to 112, time in ms to 111; read back in seconds.
    ASSERT_EQ(q7216_set_move_curve(kCard, 1, 2, 0.3), 0);
    EXPECT_EQ(param(112, 1), 2u);
    EXPECT_EQ(param(111, 1), 300u);
    int16_t mode = 0;
    double time = 0;
    ASSERT_EQ(q7216_get_move_curve(kCard, 1, &mode, &time), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(time, 0.3);
    // Coordinate system 1 of a 4-axis card is number 5, for both setters.
    ASSERT_EQ(q7216_set_move_vector_curve(kCard, 1, 1, 0.05), 0);
    EXPECT_EQ(param(112, 5), 1u);
    EXPECT_EQ(param(111, 5), 50u);
    clear_requests();
    ASSERT_EQ(q7216_set_move_curve(kCard, 6, 3, 0.01), 0);
    EXPECT_EQ(param(112, 6), 3u);
    EXPECT_EQ(request_of(49)[6], 2);  // coordinate system 2 was asked

    const uint64_t before = params_.writes();
    struct Case {
        const char* name;
        uint16_t want;
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"bad card gives 2", 2, [] { return q7216_set_move_curve(16, 0, 1, 0.1); }},
        {"vector bad card gives 9", 9, [] { return q7216_set_move_vector_curve(16, 0, 1, 0.1); }},
        {"past axes and systems", 2, [] { return q7216_set_move_curve(kCard, 8, 1, 0.1); }},
        {"crd past count", 2, [] { return q7216_set_move_vector_curve(kCard, 4, 1, 0.1); }},
        // 4 axes + 65533 would wrap onto axis 1 in 16 bits and onto axis 1 in 8 bits (+253).
        {"crd that would wrap", 2, [] { return q7216_set_move_vector_curve(kCard, 65533, 1, 0.1); }},
        {"crd that would wrap in a byte", 2, [] { return q7216_set_move_vector_curve(kCard, 253, 1, 0.1); }},
        {"time not finite", 2, [] { return q7216_set_move_curve(kCard, 1, 1, kNaN); }},
        {"time past 32 bits of ms", 2, [] { return q7216_set_move_curve(kCard, 1, 1, 3e6); }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.want) << c.name;
    EXPECT_EQ(params_.writes(), before);

    // Moving axis or coordinate system: 4, nothing written.
    crd_done(false);
    EXPECT_EQ(q7216_set_move_vector_curve(kCard, 1, 1, 0.1), 4);
    hold_moving(2);
    EXPECT_EQ(q7216_set_move_curve(kCard, 2, 1, 0.1), 4);
    EXPECT_EQ(params_.writes(), before);
}

TEST_F(VectorProfiles, SoftLimitReadBack) {
    // Older set: parameters 9, 16, 241, 11, 10; a source above 1 reads 0.
    params_.set(9, 1, 1);
    params_.set(16, 1, 2);
    params_.set(241, 1, 3);
    params_.set(11, 1, static_cast<uint32_t>(-500));
    params_.set(10, 1, 700);
    uint16_t en = 9, src = 9, act = 9;
    int32_t n = 0, p = 0;
    ASSERT_EQ(q7216_get_config_softlimit(kCard, 1, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(en, 1);
    EXPECT_EQ(act, 2);
    EXPECT_EQ(src, 0);
    EXPECT_EQ(n, -500);
    EXPECT_EQ(p, 700);
    EXPECT_EQ(q7216_get_config_softlimit(kCard, 4, &en, &src, &act, &n, &p), 2);

    // Newer set: limits from 64-bit thousandths, truncated; source from parameter 1.
    plug_kind(CardKind::kNewer);
    ASSERT_EQ(q9623_config_softlimit(kCard, 1, 1, 1, 2, -1500, 2500), 0);
    ASSERT_EQ(q9623_get_config_softlimit(kCard, 1, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(en, 1);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(act, 2);
    EXPECT_EQ(n, -1500);
    EXPECT_EQ(p, 2500);
    params_.set64(10, 1, 2999);  // 2.999 pulses: truncated
    ASSERT_EQ(q9623_get_config_softlimit(kCard, 1, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(p, 2);
    // A failing read clears every output first.
    params_.fail_with(5);
    EXPECT_EQ(q9623_get_config_softlimit(kCard, 1, &en, &src, &act, &n, &p), 5);
    EXPECT_EQ(en, 0);
    EXPECT_EQ(n, 0);

    // The platform: one request in units, limits truncated.
    plug_kind(CardKind::kPlatform7339);
    ASSERT_EQ(q7216_config_softlimit(kCard, 2, 1, 0, 1, -30, 40), 0);
    EXPECT_EQ(request_of(477)[6], 2);
    ASSERT_EQ(q7216_get_config_softlimit(kCard, 2, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(request_of(478)[6], 2);
    EXPECT_EQ(en, 1);
    EXPECT_EQ(act, 1);
    EXPECT_EQ(n, -30);
    EXPECT_EQ(p, 40);
}

// The soft-limit readers against words laid out by hand. Older set: command 1 reads of 9, 16,
// 241, 11, 10 in that order (id at +6, axis at +8; the word at +12). Newer set: 9, 16, then 11
// and 10 as 64-bit thousandths (truncated to pulses, saturated to i32), then 1. Platform:
// command 478 with +13 enable, +14 source, +15 action, +16 and +24 the f64 limits, truncated.
TEST_F(VectorProfiles, SoftLimitReadersFromHandLaidReplies) {
    auto word = [](uint64_t v, size_t n) {
        std::vector<uint8_t> b(n);
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    auto ids_read = [&] {
        std::vector<uint16_t> out;
        for (const auto& r : firmware().requests())
            if (r.command == 1) out.push_back(mh::test::field_at<uint16_t>(r.bytes, 6));
        return out;
    };
    clear_requests();
    for (uint64_t v : {0x01A0B0C1ull, 0x02D0E0F2ull, 0x11223301ull, 0x80000000ull, 0x7FFFFFFFull})
        firmware().script_once(1, CardAnswer{0, word(v, 4)});
    uint16_t en = 0, src = 0, act = 0;
    int32_t n = 0, p = 0;
    ASSERT_EQ(q7216_get_config_softlimit(kCard, 3, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(en, 0xC1);
    EXPECT_EQ(act, 0xF2);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_EQ(p, INT32_MAX);
    EXPECT_EQ(ids_read(), (std::vector<uint16_t>{9, 16, 241, 11, 10}));
    EXPECT_EQ(mh::test::field_at<uint16_t>(firmware().requests().back().bytes, 8), 3);

    plug_kind(CardKind::kNewer);
    clear_requests();
    firmware().script_once(1, CardAnswer{0, word(0x77000003, 4)});
    firmware().script_once(1, CardAnswer{0, word(0x66000005, 4)});
    firmware().script_once(1, CardAnswer{0, word(static_cast<uint64_t>(-2999999999999ll), 8)});  // -2999999999.999
    firmware().script_once(1, CardAnswer{0, word(1999999999, 8)});                               // 1999999.999
    firmware().script_once(1, CardAnswer{0, word(0x55000001, 4)});
    ASSERT_EQ(q9623_get_config_softlimit(kCard, 2, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(en, 3);
    EXPECT_EQ(act, 5);
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_EQ(p, 1999999);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(ids_read(), (std::vector<uint16_t>{9, 16, 11, 10, 1}));

    plug_kind(CardKind::kPlatform7339);
    std::vector<uint8_t> reply(20, 0);
    reply[1] = 0xE1;
    reply[2] = 0xE2;
    reply[3] = 0xE3;
    const std::vector<uint8_t> lo = word(std::bit_cast<uint64_t>(-12345.9), 8);
    const std::vector<uint8_t> hi = word(std::bit_cast<uint64_t>(5e12), 8);
    std::copy(lo.begin(), lo.end(), reply.begin() + 4);
    std::copy(hi.begin(), hi.end(), reply.begin() + 12);
    firmware().script_once(478, CardAnswer{0, reply});
    ASSERT_EQ(q7216_get_config_softlimit(kCard, 1, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(en, 0xE1);
    EXPECT_EQ(src, 0xE2);
    EXPECT_EQ(act, 0xE3);
    EXPECT_EQ(n, -12345);
    EXPECT_EQ(p, INT32_MAX);
    EXPECT_EQ(request_of(478).size(), 8u);
    firmware().script_once(478, CardAnswer{6, {}});
    EXPECT_EQ(q7216_get_config_softlimit(kCard, 1, &en, &src, &act, &n, &p), 6);
}
}  // namespace MH_TEST_UNIT
}  // namespace
