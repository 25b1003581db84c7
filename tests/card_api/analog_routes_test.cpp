// The DA and AD exports on each kind of card, with the card's answers laid out by hand: the route
// each kind takes, the DA words of both DA kinds and the short replies of the readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "card_api/front_fixture.h"
#include "motionhost/kar.h"

using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Bytes = std::vector<uint8_t>;

uint16_t u16_at(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }

class AnalogRoutes : public FrontCardTest {
protected:
    // An older card on the 0x7339 platform: its legacy information record keeps the older set.
    void make_platform_older() {
        make_older();
        ctx().m_dwPlatform = mh::card::kPlatform7339;
    }
};

// An older card, a platform card with an older information record and a platform card with a
// newer one: DA writes go to parameter 141 on the first two and to 515 on the third.
TEST_F(AnalogRoutes, DaOutputRouteByKind) {
    struct Case {
        const char* name;
        int kind;  // 0 older, 1 platform with older record, 2 platform with newer record
        bool newer;
    };
    const Case cases[] = {{"older", 0, false}, {"platform, older record", 1, false}, {"platform, newer", 2, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.kind == 0) make_older();
        if (k.kind == 1) make_platform_older();
        if (k.kind == 2) make_platform(1);
        ctx().m_byCmd237 = 0;
        firmware().clear_requests();
        answer_once(515);
        answer_once(0);
        EXPECT_EQ(kar_set_da_output(kCard, 1, 2.5), 0);
        EXPECT_EQ(sent(515).size(), k.newer ? 1u : 0u);
        EXPECT_EQ(sent(0).size(), k.newer ? 0u : 1u);
    }
}

// DA kind 4 writes the signed millivolts; any other kind the 12-bit code with the flag and the
// channel. Read back from a reply laid out by hand.
TEST_F(AnalogRoutes, OlderDaWordsAndReadBack) {
    make_older();
    struct Case {
        uint8_t kind;
        uint16_t channel;
        double volts;
        uint16_t word;
        Bytes reply;  // parameter 141 as the card answers it
        double back;
    };
    const Case cases[] = {
        {4, 0, -1.5, 0xFA24, {0x24, 0xFA, 0, 0}, -1.5},
        {4, 2, 32.767, 0x7FFF, {0x18, 0xFC, 0, 0}, -1.0},  // 0xFC18 = -1000 mV
        {0, 0, 5.0, 0x1800, {0x00, 0x18, 0, 0}, 5.0},
        {0, 2, -5.0, 0x9800, {0x00, 0x98, 0, 0}, 5.0},      // channel 2 in bits 14-15
        {0, 1, 0.0024, 0x5000, {0xFF, 0x5F, 0, 0}, 9.997},  // 4095 * 10000 / 4096 = 9997.5 -> 9997
        {0, 1, 10.0, 0x5FFF, {0x01, 0x50, 0, 0}, 0.002},    // 10000 / 4096 = 2.44 -> 2 mV
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.volts);
        ctx().m_byCmd237 = k.kind;
        firmware().clear_requests();
        EXPECT_EQ(kar_set_da_output(kCard, k.channel, k.volts), 0);
        const auto set = sent(0);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(u16_at(set[0], 6), 141);
        EXPECT_EQ(u16_at(set[0], 8), k.channel);
        EXPECT_EQ(u16_at(set[0], 12), k.word);
        answer_once(1, k.reply);
        if (k.kind == 4) answer_once(1, k.reply);  // a millivolt DA is read twice
        double v = 123;
        EXPECT_EQ(kar_get_da_output(kCard, k.channel, &v), 0);
        EXPECT_DOUBLE_EQ(v, k.back);
    }
}

// Short replies give 18 and leave the caller's value alone.
TEST_F(AnalogRoutes, ShortRepliesLeaveOutputs) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        if (kind == 0) make_older();
        if (kind == 1) make_platform_older();
        if (kind == 2) make_newer();
        double v = 77;
        answer_once(kind == 2 ? 516 : 1, {1, 2});
        EXPECT_EQ(kar_get_da_output(kCard, 0, &v), 18);
        EXPECT_EQ(v, 77);
        answer_once(349, {1});
        EXPECT_EQ(kar_get_ad_input(kCard, 0, &v), 18);
        if (kind != 2) {
            EXPECT_EQ(v, 77);
        }
        double all[8] = {5, 5, 5, 5, 5, 5, 5, 5};
        answer_once(483, Bytes(14, 1));
        EXPECT_EQ(kar_get_ad_input_all(kCard, all), 18);
        EXPECT_EQ(all[0], 5);
        v = 77;
        answer_once(905, {1, 2});
        EXPECT_EQ(kar_get_ad_input_append(kCard, 0, &v), 18);
    }
}

// Older AD readings: raw words laid out by hand at their edges.
TEST_F(AnalogRoutes, OlderAdVolts) {
    make_platform_older();
    answer_once(349, {0xFF, 0x0F});
    double v = 0;
    EXPECT_EQ(kar_get_ad_input(kCard, 3, &v), 0);
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_EQ(sent(349).back().at(6), 3);
    answer_once(483, {0, 0, 0xFF, 0x07, 0xFF, 0x0F, 1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0xFF});
    double all[8] = {};
    EXPECT_EQ(kar_get_ad_input_all(kCard, all), 0);
    EXPECT_NEAR(all[0], -12.4939, 1e-4);
    EXPECT_DOUBLE_EQ(all[1], 0.0);
    EXPECT_DOUBLE_EQ(all[2], 12.5);
    EXPECT_DOUBLE_EQ(all[7], 65536.0 * 25 / 4096 - 12.5);
    make_newer();
    answer_once(349, {0x18, 0xFC, 0xFF, 0xFF});
    EXPECT_EQ(kar_get_ad_input(kCard, 3, &v), 0);
    EXPECT_DOUBLE_EQ(v, -1.0);
}

// The immediate PWM output: the request laid out by hand, the reply read back, a short reply.
TEST_F(AnalogRoutes, PwmOutputBytes) {
    make_platform_older();
    answer_once(180);
    EXPECT_EQ(kar_set_pwm_output(kCard, 11, 0.75, 2.5), 0);
    const Bytes expected = {32, 0, 180,  0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 11, 0, 0,
                            0,  0, 0x40, 0x3F, 0xC4, 0x09, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0};
    ASSERT_EQ(sent(180).size(), 1u);
    EXPECT_EQ(sent(180)[0], expected);
    // duty 0.5 at 16, frequency 1234567 / 1000 at 20
    answer_once(181, {0, 0, 0, 0, 0, 0, 0, 0x3F, 0x87, 0xD6, 0x12, 0x00});
    double duty = 9, fre = 9;
    EXPECT_EQ(kar_get_pwm_output(kCard, 4, &duty, &fre), 0);
    EXPECT_EQ(sent(181).back().at(6), 4);
    EXPECT_DOUBLE_EQ(duty, 0.5);
    EXPECT_DOUBLE_EQ(fre, 1234.567);
    answer_once(181, {0, 0, 0, 0, 0, 0, 0, 0x3F, 0x87, 0xD6});
    EXPECT_EQ(kar_get_pwm_output(kCard, 4, &duty, &fre), 18);
    EXPECT_DOUBLE_EQ(fre, 1234.567);
}

}  // namespace MH_TEST_UNIT
}  // namespace
