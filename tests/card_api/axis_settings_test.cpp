// Axis-setting exports against the simulated card: soft limits on each route, speed limits as
// parameters and in units (exact request bytes), the by-axis switches, backlash by card kind, the
// cached pulse equivalent, move curves, the count source, the interpolation speed limit and the
// irregular log lines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "card/profile_store.h"
#include "card_api/front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;
using mh::test::field;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class AxisSettings : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        store_.attach(firmware());
        firmware().script(49, CardAnswer{0, {1}});  // coordinate systems idle
    }
    uint32_t param(uint16_t id, uint16_t index) { return params_.get(id, index).first; }
    float param_f32(uint16_t id, uint16_t index) { return std::bit_cast<float>(param(id, index)); }
    // An older-set card of the newest platform.
    void make_platform_older() {
        make_platform(mh::card::kInfoKindLegacy);
        ctx().m_dwCardType = 0x7339;
        set_width(mh::sim::AxisWidth::kPulses32);
    }

    mh::sim::ProfileStore store_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisSettings, SoftLimitRoutes) {
    // Older set: pulses into 11, 10, 16, 241, 9.
    ASSERT_EQ(kar_set_softlimit(kCard, 1, 1, 1, 2, -500, 700), 0);
    EXPECT_EQ(static_cast<int32_t>(param(11, 1)), -500);
    EXPECT_EQ(param(10, 1), 700u);
    EXPECT_EQ(param(16, 1), 2u);
    EXPECT_EQ(param(241, 1), 1u);
    EXPECT_EQ(param(9, 1), 1u);
    uint16_t en = 0, src = 0, act = 0;
    int32_t n = 0, p = 0;
    ASSERT_EQ(kar_get_softlimit(kCard, 1, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(en, 1);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(act, 2);
    EXPECT_EQ(n, -500);
    EXPECT_EQ(p, 700);

    // Newer set: thousandths, 64 bits.
    make_newer();
    ASSERT_EQ(kar_set_softlimit(kCard, 2, 1, 0, 1, -5, 6), 0);
    EXPECT_EQ(static_cast<int64_t>(params_.get64(11, 2)), -5000);
    EXPECT_EQ(params_.get64(10, 2), 6000u);
    ASSERT_EQ(kar_get_softlimit(kCard, 2, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(n, -5);
    EXPECT_EQ(p, 6);

    // Enabled with N_limit not below P_limit: 2 on both routes, nothing written.
    for (int k = 0; k < 2; ++k) {
        if (k == 0) make_older();
        else make_newer();
        const uint64_t before = params_.writes();
        EXPECT_EQ(kar_set_softlimit(kCard, 1, 1, 0, 0, 100, 100), 2) << k;
        EXPECT_EQ(params_.writes(), before) << k;
    }
    // The platform's older set sends one request in units and takes the pair as it is.
    make_platform_older();
    firmware().clear_requests();
    ASSERT_EQ(kar_set_softlimit(kCard, 3, 1, 0, 1, 100, 100), 0);
    EXPECT_EQ(last_request().command, 477);
    ASSERT_EQ(kar_get_softlimit(kCard, 3, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(last_request().command, 478);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(kar_set_softlimit(16, 1, 0, 0, 0, 0, 1), 9);
}

// The enable, the source (older set) and the action are bytes on the card: a number past its
// byte is refused before the done test, so nothing is sent and the card keeps its limits. The
// newer set sends the source as 0 or 1, so any source passes there.
TEST_F(AxisSettings, SoftLimitBytesPastTheirFieldSendNothing) {
    struct Case {
        const char* what;
        bool newer;
        uint16_t enable, source, action;
        uint16_t status;
    };
    const Case cases[] = {
        {"older, enable 256", false, 256, 1, 2, 2},
        {"older, source 256", false, 1, 256, 2, 2},
        {"older, action 300", false, 1, 1, 300, 2},
        {"newer, enable 256", true, 256, 0, 1, 2},
        {"newer, action 256", true, 1, 0, 256, 2},
        {"newer, source 300 goes as 1", true, 1, 300, 1, 0},
        {"older, every byte at 255", false, 255, 255, 255, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.newer) make_newer();
        else make_older();
        firmware().clear_requests();
        EXPECT_EQ(kar_set_softlimit(kCard, 3, k.enable, k.source, k.action, -1000, 2000), k.status);
        if (k.status != 0) EXPECT_TRUE(requests().empty());
        else EXPECT_FALSE(requests().empty());
    }
}

// Read back after replies without data, per route: the older set hands back the failure values
// of its five parameter reads (255, a source of 0, -1) and 0; the newer set sets the outputs to 0
// and gives the first read's 18; the platform's older set gives 18 with the outputs as they were.
TEST_F(AxisSettings, SoftLimitReadBackAfterHollowReplies) {
    struct Case {
        const char* what;
        std::function<void()> route;
        uint16_t command;
        int hollow_replies;
        uint16_t status;
        uint16_t en, src, act;
        int32_t n, p;
    };
    const Case cases[] = {
        {"older", [&] { make_older(); }, 1, 5, 0, 255, 0, 255, -1, -1},
        {"newer", [&] { make_newer(); }, 1, 1, 18, 0, 0, 0, 0, 0},
        {"platform, older set", [&] { make_platform_older(); }, 478, 1, 18, 7, 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.route();
        for (int k = 0; k < c.hollow_replies; ++k) firmware().script_once(c.command, CardAnswer{0, {}});
        uint16_t en = 7, src = 7, act = 7;
        int32_t n = 7, p = 7;
        EXPECT_EQ(kar_get_softlimit(kCard, 1, &en, &src, &act, &n, &p), c.status);
        EXPECT_EQ(en, c.en);
        EXPECT_EQ(src, c.src);
        EXPECT_EQ(act, c.act);
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(p, c.p);
    }
}

TEST_F(AxisSettings, SoftLimitInUnits) {
    ASSERT_EQ(kar_set_softlimit_unit(kCard, 2, 1, 1, 3, -1.5, 2.25), 0);
    const auto r = last_request();
    ASSERT_EQ(r.command, 479);
    ASSERT_EQ(r.bytes.size(), 28u);
    EXPECT_EQ(r.bytes[6], 2);
    EXPECT_EQ(r.bytes[7], 1);
    EXPECT_EQ(r.bytes[8], 1);
    EXPECT_EQ(r.bytes[9], 3);
    EXPECT_EQ(field<double>(r.bytes, 12), -1.5);
    EXPECT_EQ(field<double>(r.bytes, 20), 2.25);
    uint16_t en = 0, src = 0, act = 0;
    double n = 0, p = 0;
    ASSERT_EQ(kar_get_softlimit_unit(kCard, 2, &en, &src, &act, &n, &p), 0);
    EXPECT_EQ(last_request().command, 480);
    EXPECT_EQ(en, 1);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(act, 3);
    EXPECT_EQ(n, -1.5);
    EXPECT_EQ(p, 2.25);

    firmware().clear_requests();
    EXPECT_EQ(kar_set_softlimit_unit(kCard, 8, 1, 1, 3, -1, 1), 2);
    EXPECT_EQ(kar_set_softlimit_unit(kCard, 1, 1, 1, 3, kNaN, 1), 2);
    EXPECT_EQ(kar_get_softlimit_unit(kCard, 8, &en, &src, &act, &n, &p), 2);
    EXPECT_TRUE(requests().empty());
    // A failed read leaves the outputs alone.
    firmware().script_once(480, CardAnswer{7, {}});
    n = -9;
    EXPECT_EQ(kar_get_softlimit_unit(kCard, 2, &en, &src, &act, &n, &p), 7);
    EXPECT_EQ(n, -9);
}

TEST_F(AxisSettings, SpeedLimits) {
    ASSERT_EQ(kar_set_profile_limit(kCard, 1, -1234.5678, 5e5, 0.02), 0);
    EXPECT_EQ(param(118, 1), 1234567u);
    EXPECT_EQ(param(117, 1), 500000u);
    EXPECT_EQ(param(111, 1), 20u);
    // The ceilings are fixed; EvenTime is left as it is.
    double v = 0, a = 0, t = -3;
    firmware().clear_requests();
    ASSERT_EQ(kar_get_profile_limit(kCard, 1, &v, &a, &t), 0);
    EXPECT_EQ(v, 2000000.0);
    EXPECT_EQ(a, 200000000.0);
    EXPECT_EQ(t, -3);
    EXPECT_TRUE(requests().empty());
    // Thousandths past 32 bits: 2.
    EXPECT_EQ(kar_set_profile_limit(kCard, 1, 3e6, 1, 1), 2);

    // Coordinate system 1 of an 8-axis card is index 9.
    ASSERT_EQ(kar_set_vector_profile_limit(kCard, 1, 300, 4000, 0.005), 0);
    EXPECT_EQ(param(118, 9), 300000u);
    ASSERT_EQ(kar_get_vector_profile_limit(kCard, 1, &v, &a, &t), 0);
    EXPECT_EQ(v, 300);
    EXPECT_EQ(a, 4000);
    EXPECT_EQ(t, 0.005);
    // The number is checked by its low four bits (a card of more than 16 systems is refused), and
    // its index is the axis count plus the whole number; an index past 16 bits would land on an
    // axis and is refused.
    struct Crd {
        uint16_t crd;
        uint8_t count;
        uint16_t status;
        uint16_t index;
    };
    for (const Crd& k :
         {Crd{4, 4, 2, 0}, Crd{17, 4, 0, 25}, Crd{1, 17, 2, 0}, Crd{0xFFF8, 16, 2, 0}, Crd{0xFFF7, 16, 0, 0xFFFF}}) {
        SCOPED_TRACE(k.crd);
        ctx().m_byCrdNum = k.count;
        firmware().clear_requests();
        EXPECT_EQ(kar_set_vector_profile_limit(kCard, k.crd, 77, 88, 0.009), k.status);
        v = a = t = -1;
        EXPECT_EQ(kar_get_vector_profile_limit(kCard, k.crd, &v, &a, &t), k.status);
        if (k.status != 0) {
            EXPECT_TRUE(requests().empty());
            continue;
        }
        EXPECT_EQ(param(118, k.index), 77000u);
        EXPECT_EQ(param(111, k.index), 9u);
        EXPECT_EQ((std::vector<double>{v, a, t}), (std::vector<double>{77, 88, 0.009}));
    }
    ctx().m_byCrdNum = 4;
}

TEST_F(AxisSettings, SpeedLimitsInUnits) {
    ASSERT_EQ(kar_set_profile_limit_unit(kCard, 3, 12.5, 250.25, 0.01), 0);
    auto r = last_request();
    ASSERT_EQ(r.command, 800);
    ASSERT_EQ(r.bytes.size(), 36u);
    EXPECT_EQ(field<uint16_t>(r.bytes, 6), 0);
    EXPECT_EQ(field<uint32_t>(r.bytes, 8), 3u);
    EXPECT_EQ(field<double>(r.bytes, 12), 12.5);
    EXPECT_EQ(field<double>(r.bytes, 20), 250.25);
    EXPECT_EQ(field<double>(r.bytes, 28), 0.01);
    double v = 0, a = 0, t = 0;
    ASSERT_EQ(kar_get_profile_limit_unit(kCard, 3, &v, &a, &t), 0);
    r = last_request();
    EXPECT_EQ(r.command, 801);
    EXPECT_EQ(r.bytes[6], 3);
    EXPECT_EQ(v, 12.5);
    EXPECT_EQ(a, 250.25);
    EXPECT_EQ(t, 0.01);

    ASSERT_EQ(kar_set_vector_profile_limit_unit(kCard, 2, 7, 8, 9), 0);
    EXPECT_EQ(last_request().command, 802);
    ASSERT_EQ(kar_get_vector_profile_limit_unit(kCard, 2, &v, &a, &t), 0);
    EXPECT_EQ(last_request().command, 803);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(t, 9);
    // The axis and the coordinate system have stores of their own.
    ASSERT_EQ(kar_get_profile_limit_unit(kCard, 2, &v, &a, &t), 0);
    EXPECT_EQ(v, 0);

    firmware().clear_requests();
    EXPECT_EQ(kar_set_profile_limit_unit(kCard, 3, kNaN, 1, 1), 2);
    EXPECT_EQ(kar_set_vector_profile_limit_unit(16, 3, 1, 1, 1), 9);
    EXPECT_EQ(kar_get_profile_limit_unit(16, 3, &v, &a, &t), 9);
    EXPECT_TRUE(requests().empty());
}

TEST_F(AxisSettings, ByAxisSwitches) {
    ASSERT_EQ(kar_set_profile_limit_by_axis(kCard, 2, 1), 0);
    EXPECT_EQ(param(523, 2), 1u);
    uint16_t e = 7;
    ASSERT_EQ(kar_get_profile_limit_by_axis(kCard, 2, &e), 0);
    EXPECT_EQ(e, 1);
    ASSERT_EQ(kar_set_vector_profile_limit_by_axis(kCard, 3, 1), 0);
    EXPECT_EQ(param(450, 3), 1u);
    ASSERT_EQ(kar_get_vector_profile_limit_by_axis(kCard, 3, &e), 0);
    EXPECT_EQ(e, 1);
    // A bad card number gives 2 for the vector pair, like a coordinate system the card lacks.
    firmware().clear_requests();
    EXPECT_EQ(kar_set_vector_profile_limit_by_axis(16, 0, 1), 2);
    EXPECT_EQ(kar_set_vector_profile_limit_by_axis(kCard, 4, 1), 2);
    EXPECT_EQ(kar_get_vector_profile_limit_by_axis(16, 0, &e), 2);
    EXPECT_EQ(kar_set_profile_limit_by_axis(16, 0, 1), 9);
    EXPECT_TRUE(requests().empty());
    // The card does not answer: its status, and the axis switch as the caller held it.
    params_.fail_with(5);
    e = 0x5A5A;
    EXPECT_EQ(kar_get_profile_limit_by_axis(kCard, 2, &e), 5);
    EXPECT_EQ(e, 0x5A5A);
}

TEST_F(AxisSettings, BacklashByCardKind) {
    struct Case {
        const char* name;
        uint32_t type;
        bool set_new;  // parameter 400 (f32) rather than 2 (i32)
        bool get_new;
    };
    const Case cases[] = {
        {"0x9D14", 0x9D14, true, true},
        {"0x9E14 sets the newer form, reads the older", 0x9E14, true, false},
        {"0x9862", 0x9862, false, false},
    };
    for (const Case& k : cases) {
        make_older(k.type);
        params_.clear();
        ASSERT_EQ(kar_set_backlash(kCard, 1, 40), 0) << k.name;
        EXPECT_EQ(params_.has(400, 1), k.set_new) << k.name;
        if (k.set_new) {
            EXPECT_EQ(param_f32(400, 1), 40.0f) << k.name;
        } else {
            EXPECT_EQ(param(2, 1), 40u) << k.name;
        }
        params_.set(2, 1, 11);
        params_.set(400, 1, std::bit_cast<uint32_t>(22.75f));
        int32_t b = 0;
        ASSERT_EQ(kar_get_backlash(kCard, 1, &b), 0) << k.name;
        EXPECT_EQ(b, k.get_new ? 22 : 11) << k.name;
    }
    // The platform keeps the newer form too.
    make_platform_older();
    params_.clear();
    ASSERT_EQ(kar_set_backlash(kCard, 1, -3), 0);
    EXPECT_EQ(param_f32(400, 1), -3.0f);
}

TEST_F(AxisSettings, BacklashTimeUnitsAndMove) {
    make_older(0x9862);
    ASSERT_EQ(kar_set_backlashTime(kCard, 1, -0.25), 0);
    EXPECT_EQ(param(98, 1), 250u);
    double t = 0;
    ASSERT_EQ(kar_get_backlashTime(kCard, 1, &t), 0);
    EXPECT_EQ(t, 0.25);
    // Newer cards have no backlash time: 24, nothing sent.
    make_newer();
    firmware().clear_requests();
    EXPECT_EQ(kar_set_backlashTime(kCard, 1, 0.1), 24);
    EXPECT_EQ(kar_get_backlashTime(kCard, 1, &t), 24);
    EXPECT_TRUE(requests().empty());

    ASSERT_EQ(kar_set_backlash_unit(kCard, 2, 0.125), 0);
    EXPECT_EQ(param_f32(2, 2), 0.125f);
    double u = 0;
    ASSERT_EQ(kar_get_backlash_unit(kCard, 2, &u), 0);
    EXPECT_EQ(u, 0.125);

    ASSERT_EQ(kar_set_backlash_unit_extern(kCard, 3, 0.5, 2, -1, 100.5, 2000.25, 300), 0);
    const auto r = last_request();
    ASSERT_EQ(r.command, 819);
    ASSERT_EQ(r.bytes.size(), 40u);
    EXPECT_EQ(field<uint16_t>(r.bytes, 6), 3);
    EXPECT_EQ(field<double>(r.bytes, 8), 0.5);
    EXPECT_EQ(field<uint16_t>(r.bytes, 16), 2);
    EXPECT_EQ(field<int16_t>(r.bytes, 18), -1);
    EXPECT_EQ(field<double>(r.bytes, 20), 100.5);
    EXPECT_EQ(field<double>(r.bytes, 28), 2000.25);
    EXPECT_EQ(field<uint16_t>(r.bytes, 36), 300);
    double b = 0, vel = 0, acc = 0;
    uint16_t mode = 0, ms = 0;
    int16_t dir = 0;
    ASSERT_EQ(kar_get_backlash_unit_extern(kCard, 3, &b, &mode, &dir, &vel, &acc, &ms), 0);
    EXPECT_EQ(b, 0.5);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(dir, -1);
    EXPECT_EQ(vel, 100.5);
    EXPECT_EQ(acc, 2000.25);
    EXPECT_EQ(ms, 300);
    EXPECT_EQ(kar_set_backlash_unit_extern(kCard, 3, kNaN, 2, -1, 1, 1, 1), 2);
}

TEST_F(AxisSettings, PulseEquivalent) {
    // An older card outside the 0x9A14 family keeps the equivalent on the host only.
    make_older(0x9862);
    firmware().clear_requests();
    ASSERT_EQ(kar_set_equiv(kCard, 1, 2.5), 0);
    EXPECT_TRUE(requests().empty());
    double e = 0;
    ASSERT_EQ(kar_get_equiv(kCard, 1, &e), 0);
    EXPECT_EQ(e, 2.5);

    // A newer card keeps it in parameter 106, and the host copy follows a successful call only.
    make_newer();
    ASSERT_EQ(kar_set_equiv(kCard, 2, 4), 0);
    EXPECT_EQ(param_f32(106, 2), 4.0f);
    EXPECT_EQ(ctx().m_dfEquiv[2], 4);
    params_.fail_with(5);
    EXPECT_EQ(kar_set_equiv(kCard, 2, 8), 5);
    EXPECT_EQ(ctx().m_dfEquiv[2], 4);
    params_.fail_with(0);
    params_.set(106, 2, std::bit_cast<uint32_t>(6.0f));
    ASSERT_EQ(kar_get_equiv(kCard, 2, &e), 0);
    EXPECT_EQ(e, 6);
    EXPECT_EQ(ctx().m_dfEquiv[2], 6);

    // Axis 200 of a bus-axis card lies past the host table: 2, nothing touched.
    ctx().m_byAxisNum = 250;
    ctx().m_byBusAxisMode = 1;
    firmware().clear_requests();
    EXPECT_EQ(kar_set_equiv(kCard, 200, 3), 2);
    EXPECT_EQ(kar_get_equiv(kCard, 200, &e), 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_set_equiv(16, 0, 3), 9);
}

// Axis 10 of an eight-axis card, inside the host table: the host-only cards keep its equivalent,
// the others answer with their back-end's code and send nothing.
TEST_F(AxisSettings, EquivalentPastTheAxisCount) {
    enum class Kind { kHostOnly, kKeepsOnCard, kPlatformLegacy, kPlatformNewer, kNewer };
    struct Case {
        const char* name;
        Kind kind;
        uint16_t set_status;
        uint16_t get_status;
    };
    const Case cases[] = {
        {"older, host only", Kind::kHostOnly, 0, 0},
        {"older, kept on the card", Kind::kKeepsOnCard, 2, 2},
        {"0x7339, legacy record", Kind::kPlatformLegacy, 2, 2},
        {"0x7339, newer record", Kind::kPlatformNewer, 22, 2},
        {"newer", Kind::kNewer, 22, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        switch (k.kind) {
            case Kind::kHostOnly: make_older(0x9862); break;
            case Kind::kKeepsOnCard: make_older(0x9A14); break;
            case Kind::kPlatformLegacy: make_platform_older(); break;
            case Kind::kPlatformNewer: make_platform(1); break;
            case Kind::kNewer: make_newer(); break;
        }
        ctx().m_dfEquiv[10] = 1.0;
        firmware().clear_requests();
        EXPECT_EQ(kar_set_equiv(kCard, 10, 3.5), k.set_status);
        double e = -1;
        EXPECT_EQ(kar_get_equiv(kCard, 10, &e), k.get_status);
        EXPECT_TRUE(requests().empty());
        EXPECT_EQ(ctx().m_dfEquiv[10], k.set_status == 0 ? 3.5 : 1.0);
        EXPECT_EQ(e, k.get_status == 0 ? 3.5 : -1);
    }
}

TEST_F(AxisSettings, MoveCurvesAndCountSource) {
    ASSERT_EQ(kar_set_move_curve(kCard, 1, 2, 0.3), 0);
    int16_t type = 0;
    double time = 0;
    ASSERT_EQ(kar_get_move_curve(kCard, 1, &type, &time), 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(time, 0.3);
    ASSERT_EQ(kar_set_move_vector_curve(kCard, 1, 1, 0.02), 0);
    EXPECT_EQ(param(112, 9), 1u);
    ASSERT_EQ(kar_get_move_vector_curve(kCard, 1, &type, &time), 0);
    EXPECT_EQ(time, 0.02);
    EXPECT_EQ(kar_set_move_curve(16, 1, 2, 0.3), 2);
    EXPECT_EQ(kar_get_move_curve(16, 1, &type, &time), 2);
    EXPECT_EQ(kar_set_move_vector_curve(16, 1, 2, 0.3), 9);
    // The curve type is a byte on the card: past it, 2 before the done test asks anything.
    for (const int32_t curve_type : {256, 0x102, 65535, 65536, -1}) {
        SCOPED_TRACE(curve_type);
        firmware().clear_requests();
        EXPECT_EQ(kar_set_move_curve(kCard, 1, curve_type, 0.3), 2);
        EXPECT_EQ(kar_set_move_vector_curve(kCard, 1, curve_type, 0.3), 2);
        EXPECT_TRUE(requests().empty());
    }
    EXPECT_EQ(kar_set_move_curve(kCard, 1, 255, 0.3), 0);
    EXPECT_EQ(param(112, 1), 255u);

    ASSERT_EQ(kar_set_count_source(kCard, 3, 1), 0);
    EXPECT_EQ(param(113, 3), 1u);
    uint16_t src = 0;
    ASSERT_EQ(kar_get_count_source(kCard, 3, &src), 0);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(kar_set_count_source(kCard, 8, 1), 2);
    // In bus-axis mode the axis is not checked here.
    ctx().m_byBusAxisMode = 1;
    EXPECT_EQ(kar_set_count_source(kCard, 8, 1), 0);
}

TEST_F(AxisSettings, InterpolationSpeedLimit) {
    ASSERT_EQ(kar_set_axis_max_interpo_speed(kCard, 2, 1500.5), 0);
    const auto r = last_request();
    ASSERT_EQ(r.command, 605);
    EXPECT_EQ(field<uint16_t>(r.bytes, 6), 2);
    EXPECT_EQ(field<double>(r.bytes, 8), 1500.5);
    double s = 0;
    ASSERT_EQ(kar_get_axis_max_interpo_speed(kCard, 2, &s), 0);
    EXPECT_EQ(s, 1500.5);

    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_set_axis_max_interpo_speed_enable(kCard, 2, 1), 0);
    EXPECT_EQ(param(271, 2), 1u);
    uint16_t en = 0;
    ASSERT_EQ(kar_get_axis_max_interpo_speed_enable(kCard, 2, &en), 0);
    EXPECT_EQ(en, 1);
    // No answer from the card: still 0, the switch reads 255.
    params_.fail_with(5);
    ASSERT_EQ(kar_get_axis_max_interpo_speed_enable(kCard, 2, &en), 0);
    EXPECT_EQ(en, 255);
    EXPECT_EQ(kar_get_axis_max_interpo_speed_enable(16, 2, &en), 9);
    const auto lines = output_.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "kar_set_axis_max_interpo_speed_enable CardNo=0,axis=2,enable=1,return=0\n");
    EXPECT_EQ(lines[1], "kar_get_axis_max_interpo_speed_enable CardNo=0,Crd=2,enable=1,return=0\n");
    EXPECT_EQ(lines[2], "kar_get_axis_max_interpo_speed_enable CardNo=0,Crd=2,enable=255,return=0\n");
    EXPECT_EQ(lines[3], "kar_get_axis_max_interpo_speed_enable CardNo=16,Crd=2,enable=255,return=9\n");
}

// The switch's two calls write their free-form diagnostic line under the card log rule: every
// call with OutputEnable 1, failures only with it absent, nothing with it 2.
TEST_F(AxisSettings, InterpolationSpeedSwitchLinesFollowTheLogRule) {
    struct Case {
        OutputEnable mode;
        std::vector<std::string> expected;
    };
    const std::string set_ok = "kar_set_axis_max_interpo_speed_enable CardNo=0,axis=2,enable=1,return=0\n";
    const std::string set_bad = "kar_set_axis_max_interpo_speed_enable CardNo=16,axis=2,enable=1,return=9\n";
    const std::string get_ok = "kar_get_axis_max_interpo_speed_enable CardNo=0,Crd=2,enable=1,return=0\n";
    const std::string get_bad = "kar_get_axis_max_interpo_speed_enable CardNo=16,Crd=2,enable=7,return=9\n";
    const Case cases[] = {
        {OutputEnable::kOne, {set_ok, set_bad, get_ok, get_bad}},
        {OutputEnable::kAbsent, {set_bad, get_bad}},
        {OutputEnable::kTwo, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        mh::test::set_output_enable(c.mode);
        output_.clear();
        EXPECT_EQ(kar_set_axis_max_interpo_speed_enable(kCard, 2, 1), 0);
        EXPECT_EQ(kar_set_axis_max_interpo_speed_enable(16, 2, 1), 9);
        uint16_t en = 0;
        EXPECT_EQ(kar_get_axis_max_interpo_speed_enable(kCard, 2, &en), 0);
        en = 7;
        EXPECT_EQ(kar_get_axis_max_interpo_speed_enable(16, 2, &en), 9);
        EXPECT_EQ(output_.lines(), c.expected);
    }
}

// A bad card number: 9 without a line from the calls that do not preset their status, a logged 9
// from those that do.
TEST_F(AxisSettings, BadCardNumberLines) {
    uint16_t u = 0;
    double d = 0;
    expect_bad_card_lines({
        {"soft limit in units", [] { return kar_set_softlimit_unit(16, 1, 1, 0, 0, -1, 1); }, false},
        {"soft limit in units, read", [&] { return kar_get_softlimit_unit(16, 1, &u, &u, &u, &d, &d); }, false},
        {"by-axis switch", [] { return kar_set_profile_limit_by_axis(16, 1, 1); }, false},
        {"by-axis switch, read", [&] { return kar_get_profile_limit_by_axis(16, 1, &u); }, false},
        {"limits in units", [] { return kar_set_profile_limit_unit(16, 1, 1, 2, 3); }, true},
    });
}

TEST_F(AxisSettings, IrregularLogLines) {
    mh::test::set_output_enable(OutputEnable::kOne);
    double v = 0, a = 0, t = 0;
    output_.clear();
    kar_set_profile_limit_unit(kCard, 1, 1, 2, 3);
    kar_get_profile_limit(kCard, 1, &v, &a, &t);
    kar_set_axis_max_interpo_speed(kCard, 1, 5);
    kar_get_profile_limit_unit(kCard, 1, &v, &a, &t);  // not logged
    kar_set_move_curve(kCard, 1, 1, 0.1);              // not logged
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_set_limit_profile_unit:CardNo:0,axis:1,Limit_Max_Vel:1.000000,"
              "Limit_Max_Acc:2.000000,EvenTime:3.000000,return:0\r\n");
    EXPECT_EQ(lines[1],
              "Dll_Source\\KAR,L:#,q7216_get_profile_limit:CardNo:0,axis:1,Max_Vel:2000000.000000,"
              "Max_Acc:200000000.000000,EvenTime:0.000000,return:0\r\n");
    EXPECT_EQ(lines[2],
              "Dll_Source\\KAR,L:#,_set_axis_max_interpo_speed:CardNo:0,axis:1,max_speed:5.000000,return:0\r\n");

    // The vector limit reader: a failure writes no line even with logging on.
    output_.clear();
    EXPECT_EQ(kar_get_vector_profile_limit(kCard, 9, &v, &a, &t), 2);
    EXPECT_TRUE(output_.lines().empty());
    ASSERT_EQ(kar_get_vector_profile_limit(kCard, 1, &v, &a, &t), 0);
    EXPECT_EQ(output_.lines().size(), 1u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
