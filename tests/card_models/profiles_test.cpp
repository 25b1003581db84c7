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
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "platform/debug_output.h"
#include "support/wire_bytes.h"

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
    // 4,000,000 x 1000 needs all 32 bits: the speed travels unsigned.
    EXPECT_EQ(param(5, 1), 4000000000u);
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

// A parameter write as the card takes it: length 16, command 0, id at 6, index at 8, u32 value at 12.
Bytes set_request(uint16_t id, uint16_t index, uint32_t value) {
    return Packet(16, 0).u16(6, id).u16(8, index).u32(12, value);
}

// Speeds (45, 5, 62) and rates (3, 4) are unsigned 32-bit parameters: truncated, sent as their
// bit pattern up to 0xFFFFFFFF; a negative value or one beyond 32 bits (in the card's scale), or
// beyond an f32 in a record, gives 2 before the done test, so nothing at all is sent.
TEST_F(Profiles, SpeedsAndRatesTravelAsUnsigned32) {
    struct Case {
        const char* what;
        CardKind kind;
        std::function<uint16_t()> call;
        uint16_t status;
        std::vector<Bytes> writes;
    };
    const Case cases[] = {
        {"older: the maximum cut to 4,000,000 goes as 4,000,000,000",
         CardKind::kOlder,
         [] { return q7216_set_profile(kCard, 2, 1.5, 5000000, 1, 2, 2.25); },
         0,
         {set_request(45, 2, 1500), set_request(5, 2, 0xEE6B2800), set_request(3, 2, 3999998),
          set_request(4, 2, 1999998), set_request(62, 2, 2250)}},
        {"newer: every value in thousandths, rates above 2^31",
         CardKind::kNewer,
         [] { return q7216_set_profile(kCard, 2, 1.5, 5000000, 1, 2, 2.25); },
         0,
         {set_request(45, 2, 1500), set_request(5, 2, 0xEE6B2800), set_request(3, 2, 3999998500u),
          set_request(4, 2, 1999998875u), set_request(62, 2, 2250)}},
        {"older rates: truncated up to the top of 32 bits",
         CardKind::kOlder,
         [] { return q7216_set_profile_acc(kCard, 2, 1.9999, 1000, 4294967295.75, 4294967294.25, 2.2509); },
         0,
         {set_request(45, 2, 1999), set_request(5, 2, 1000000), set_request(3, 2, 0xFFFFFFFF),
          set_request(4, 2, 0xFFFFFFFE), set_request(62, 2, 2250)}},
        {"older: a start of -0.0005 truncates to 0",
         CardKind::kOlder,
         [] { return q7216_set_profile_acc(kCard, 2, -0.0005, 1000, 300, 400, 2.25); },
         0,
         {set_request(45, 2, 0), set_request(5, 2, 1000000), set_request(3, 2, 300), set_request(4, 2, 400),
          set_request(62, 2, 2250)}},
        {"older: a rate of 2^32",
         CardKind::kOlder,
         [] { return q7216_set_profile_acc(kCard, 2, 1.5, 1000, 4294967296.0, 400, 2.25); },
         2,
         {}},
        {"older: a negative start",
         CardKind::kOlder,
         [] { return q7216_set_profile_acc(kCard, 2, -0.002, 1000, 300, 400, 2.25); },
         2,
         {}},
        {"older: a negative stop",
         CardKind::kOlder,
         [] { return q7216_set_profile(kCard, 2, 1.5, 1000, 1, 1, -1); },
         2,
         {}},
        {"newer: a rate beyond 32 bits in thousandths",
         CardKind::kNewer,
         [] { return q7216_set_profile(kCard, 2, 0.5, 4000000, 0.001, 1, 0.5); },
         2,
         {}},
        {"extern: a negative start sends not even the smoothing time",
         CardKind::kOlder,
         [] { return q7216_set_profile_extern(kCard, 2, -1, 1000, 100, 100, 1000, 1000, 2.25); },
         2,
         {}},
        {"unit: a negative stop in units",
         CardKind::kOlder,
         [] { return q7216_set_profile_unit(kCard, 2, 1, 10, 0.1, 0.1, -0.5); },
         2,
         {}},
        {"a maximum below 1 is refused before the done test",
         CardKind::kOlder,
         [] { return q7216_set_profile(kCard, 2, 0, -1e300, 1, 1, 0); },
         2,
         {}},
        {"extern: a rate beyond 32 bits",
         CardKind::kOlder,
         [] { return q7216_set_profile_extern(kCard, 2, 0, 1000, 1e300, 100, 1, 1, 0); },
         2,
         {}},
        {"q7339: a rate whose whole part passes 32 bits",
         CardKind::kOlder,
         [] { return q7339_set_profile_acc(kCard, 2, 0, 1000, 3.5e38, 100, 0); },
         2,
         {}},
        {"record: a time beyond an f32",
         CardKind::kNewer,
         [] { return q9623_set_profile_unit(kCard, 2, 0, 1000, 1e300, 0.1, 0); },
         2,
         {}},
        {"record: a start beyond an f32 below a maximum beyond it",
         CardKind::kNewer,
         [] { return q9623_set_profile_new(kCard, 2, -3.5e38, 1000, 0.1, 0.1, 0); },
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug(c.kind);
        ctx().m_adPmvMaxVel[2] = 77;
        clear_requests();
        EXPECT_EQ(c.call(), c.status);
        // A refusal comes before the done test: nothing at all is sent.
        if (c.status == 2) {
            EXPECT_TRUE(firmware().requests().empty());
        }
        std::vector<Bytes> writes;
        for (const auto& r : firmware().requests())
            if (r.command == 0) writes.push_back(r.bytes);
        EXPECT_EQ(writes, c.writes);
        // A refused profile leaves the host copy as it was.
        if (c.status != 0) {
            EXPECT_EQ(ctx().m_adPmvMaxVel[2], 77);
        }
    }
}

// The profile readers take the five parameters as unsigned 32-bit values; speeds / 1000, rates
// as they are. Replies laid out by hand: the u32 value at 12.
TEST_F(Profiles, ReadersTakeUnsigned32Values) {
    const auto script_reads = [&] {
        // In the readers' order: 5, 3, 4, 45, 62.
        for (const uint32_t v : {0xEE6B2800u, 0x00A1B2C3u, 0x0F1E2D3Cu, 0x89ABCDEFu, 0x80000001u})
            firmware().script_once(1, mh::sim::CardAnswer{0, mh::test::Data().u32(v)});
    };
    script_reads();
    clear_requests();
    double v[5] = {};
    ASSERT_EQ(q7216_get_profile_acc(kCard, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_DOUBLE_EQ(v[0], 2309737.967);
    EXPECT_DOUBLE_EQ(v[1], 4000000.0);
    EXPECT_DOUBLE_EQ(v[2], 10597059.0);
    EXPECT_DOUBLE_EQ(v[3], 253635900.0);
    EXPECT_DOUBLE_EQ(v[4], 2147483.649);
    std::vector<Bytes> gets;
    for (const auto& r : firmware().requests())
        if (r.command == 1) gets.push_back(r.bytes);
    EXPECT_EQ(gets, (std::vector<Bytes>{Packet(10, 1).u16(6, 5).u16(8, 2), Packet(10, 1).u16(6, 3).u16(8, 2),
                                        Packet(10, 1).u16(6, 4).u16(8, 2), Packet(10, 1).u16(6, 45).u16(8, 2),
                                        Packet(10, 1).u16(6, 62).u16(8, 2)}));
    // The time form: |delta / rate| cut to three decimals.
    script_reads();
    ASSERT_EQ(q7216_get_profile(kCard, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_DOUBLE_EQ(v[1], 4000000.0);
    EXPECT_DOUBLE_EQ(v[2], 0.159);  // (4,000,000 - 2,309,737.967) / 10,597,059
    EXPECT_DOUBLE_EQ(v[3], 0.007);  // (4,000,000 - 2,147,483.649) / 253,635,900
    EXPECT_DOUBLE_EQ(v[4], 2147483.649);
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
    EXPECT_EQ(ta, 0.3);    // 900 / 3000
    EXPECT_EQ(td, 0.001);  // a rate of 0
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
            // clang-format off
            EXPECT_EQ(sent, Bytes(Packet(52, 390).i32(8, 2).f64(12, 10.5).f64(20, 1000.25).f64(28, 0.1234)
                                      .f64(36, 0.2345).f64(44, 20.75)));
        } else {
            Packet p(32, 390);
            p.i32(8, 2).u32(12, std::bit_cast<uint32_t>(10.5f)).u32(16, std::bit_cast<uint32_t>(1000.25f))
                .u32(20, std::bit_cast<uint32_t>(0.1234f)).u32(24, std::bit_cast<uint32_t>(0.2345f))
                // clang-format on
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

// The record readers of the newer cards on replies laid out by hand: the axis as a byte at 6
// (length 8); a u32 count of 32-bit words at 12, then five f32 (narrow) or five f64 (wide, ten
// words) from 16. A count above the form's words gives 2 with nothing written; a count below them
// (the whole record is read) gives 18 with nothing written, in both forms and both readers. Times
// (and the wide rates) are cut to three decimals.
TEST_F(Profiles, RecordReadersFromHandLaidReplies) {
    using mh::test::Data;
    using Reader = uint16_t (*)(uint16_t, uint16_t, double*, double*, double*, double*, double*);
    struct Case {
        const char* what;
        bool wide_card;
        Reader read;
        uint16_t command;
        Bytes reply;
        uint16_t status;
        double expected[5];
    };
    const double f1 = static_cast<double>(1234.5678f);
    const Case cases[] = {
        {"narrow times",
         false,
         q9623_get_profile_unit,
         391,
         Data().u32(5).f32(1.5f).f32(1000.25f).f32(0.1239f).f32(0.2345f).f32(20.75f).u32(0x7F7F7F7F),
         0,
         {1.5, 1000.25, 0.123, 0.234, 20.75}},
        {"wide times",
         true,
         q9623_get_profile_unit,
         391,
         Data().u32(10).f64(-2.5).f64(5e9).f64(1.23456).f64(2.3459).f64(7.25).u32(0x7F7F7F7F),
         0,
         {-2.5, 5e9, 1.234, 2.345, 7.25}},
        {"narrow rates are not cut",
         false,
         q9623_get_profile_unit_acc,
         393,
         Data().u32(5).f32(3.5f).f32(600.5f).f32(1234.5678f).f32(2345.5f).f32(4.75f),
         0,
         {3.5, 600.5, f1, 2345.5, 4.75}},
        {"wide rates are cut",
         true,
         q9623_get_profile_unit_acc,
         393,
         Data().u32(10).f64(3.5).f64(600.5).f64(1234.5678).f64(2345.6789).f64(4.75),
         0,
         {3.5, 600.5, 1234.567, 2345.678, 4.75}},
        {"the 0x7339 record is narrow on any card",
         true,
         q9623_get_profile_new,
         701,
         Data().u32(5).f32(9.5f).f32(800.5f).f32(0.5f).f32(0.25f).f32(11.5f).f64(99.0),
         0,
         {9.5, 800.5, 0.5, 0.25, 11.5}},
        {"a narrow count of two, five values behind it",
         false,
         q9623_get_profile_unit,
         391,
         Data().u32(2).f32(1.5f).f32(2.5f).f32(3.5f).f32(4.5f).f32(5.5f),
         18,
         {-1, -1, -1, -1, -1}},
        {"a narrow count of four, rates",
         false,
         q9623_get_profile_unit_acc,
         393,
         Data().u32(4).f32(1.5f).f32(2.5f).f32(3.5f).f32(4.5f).f32(5.5f),
         18,
         {-1, -1, -1, -1, -1}},
        {"a narrow count of 0", false, q9623_get_profile_unit, 391, Data().u32(0), 18, {-1, -1, -1, -1, -1}},
        {"a wide count of eight (four values and half of the stop speed)",
         true,
         q9623_get_profile_unit,
         391,
         Data().u32(8).f64(1).f64(2).f64(3).f64(4).f64(5),
         18,
         {-1, -1, -1, -1, -1}},
        {"a wide count of five (the narrow form's count)",
         true,
         q9623_get_profile_unit_acc,
         393,
         Data().u32(5).f64(1).f64(2).f64(3).f64(4).f64(5),
         18,
         {-1, -1, -1, -1, -1}},
        {"the 0x7339 record counting four",
         true,
         q9623_get_profile_new,
         701,
         Data().u32(4).f32(9.5f).f32(800.5f).f32(0.5f).f32(0.25f).f32(11.5f),
         18,
         {-1, -1, -1, -1, -1}},
        {"narrow count above five",
         false,
         q9623_get_profile_unit,
         391,
         Data().u32(6).f32(1.5f).f32(2.5f).f32(3.5f).f32(4.5f).f32(5.5f).f32(6.5f),
         2,
         {-1, -1, -1, -1, -1}},
        {"wide count above ten",
         true,
         q9623_get_profile_unit_acc,
         393,
         Data().u32(11).f64(1).f64(2).f64(3).f64(4).f64(5).u32(6),
         2,
         {-1, -1, -1, -1, -1}},
        {"a count word of 0xFFFFFFFF",
         true,
         q9623_get_profile_unit,
         391,
         Data().u32(0xFFFFFFFF).f64(1).f64(2).f64(3).f64(4).f64(5),
         2,
         {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug(CardKind::kNewer);
        ctx().m_info[15] = c.wide_card ? 0x1001 : 0x1000;
        firmware().script_once(c.command, mh::sim::CardAnswer{0, c.reply});
        clear_requests();
        double v[5] = {-1, -1, -1, -1, -1};
        EXPECT_EQ(c.read(kCard, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), c.status);
        for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(v[i], c.expected[i]) << i;
        EXPECT_EQ(request_of(c.command), Bytes(Packet(8, c.command).u8(6, 2)));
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
    // The platform's form keeps the sign and has no 1 s limit; beyond 32 bits of ms it sends nothing.
    ASSERT_EQ(q7158_set_s_profile(kCard, 2, 0, -0.05), 0);
    EXPECT_EQ(param(63, 2), 0xFFFFFFCEu);
    ASSERT_EQ(q7158_set_s_profile(kCard, 2, 0, 3), 0);
    EXPECT_EQ(param(63, 2), 3000u);
    const uint64_t before = params_.writes();
    EXPECT_EQ(q7158_set_s_profile(kCard, 2, 0, 2147483.648), 2);
    EXPECT_EQ(q7158_set_s_profile(kCard, 2, 0, -1e300), 2);
    EXPECT_EQ(params_.writes(), before);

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
