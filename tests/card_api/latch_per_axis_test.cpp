// The per-axis latch exports end to end against a simulated card with latch queues: captures of
// a moving axis in latch mode 2 read back in order (raw and in units), the newer cards' unit
// values and their truncation, axis 255, the history's range, bad numbers, and calls that
// complete while another thread holds the card mutex.

#include "card/latch_model.h"
#include "card_access/card_attach.h"
#include "card_mutex_holder.h"
#include "front_fixture.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

class LatchPerAxis : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        sim::SimPciCardConfig config;
        config.window_size = 0x4000;  // room for the all-axes reply
        plug(config);
        latches_ = std::make_unique<sim::LatchModel>();
        latches_->attach(firmware());
        card::g_hCardMutex = card::card_mutex_open();
        ASSERT_NE(card::g_hCardMutex, 0u);
    }
    std::unique_ptr<sim::LatchModel> latches_;
};

}  // namespace

TEST_F(LatchPerAxis, CapturesOfAMovingAxisReadBackInOrder) {
    ASSERT_EQ(kar_set_latch_mode(kCard, 2, 2, 1, 7), 0);
    uint16_t mode = 0, source = 0, chunnel = 9;
    EXPECT_EQ(kar_get_latch_mode(kCard, 2, &mode, &source, &chunnel), 0);
    EXPECT_EQ((std::vector<uint16_t>{mode, source, chunnel}), (std::vector<uint16_t>{2, 1, 0}));
    ASSERT_EQ(kar_vmove(kCard, 2, 1), 0);
    for (int32_t p : {1000, 2500, 4000}) latches_->capture(2, p);
    EXPECT_EQ(kar_get_latch_flag(kCard, 2), 3);
    EXPECT_EQ(kar_get_latch_flag_extern(kCard, 2), 3);
    EXPECT_EQ(kar_get_latch_value_extern(kCard, 2, 1), 2500);
    ctx().m_dfEquiv[2] = 100.0;
    double pos = -1;
    EXPECT_EQ(kar_get_latch_value_extern_unit(kCard, 2, 2, &pos), 0);
    EXPECT_DOUBLE_EQ(pos, 40.0);
    EXPECT_EQ(kar_get_latch_value_extern_unit(kCard, 2, 0, &pos), 0);
    EXPECT_DOUBLE_EQ(pos, 10.0);
    pos = -1;
    EXPECT_EQ(kar_get_latch_value_extern_unit(kCard, 2, 10000, &pos), 0);  // out of range: untouched
    EXPECT_EQ(kar_get_latch_value_extern_unit(kCard, 2, 3, &pos), 0);
    EXPECT_EQ(pos, -1);
    // The count of captures waiting on the card (93) refused, or a reply short of its word: that
    // status (18 for the short reply), pos as it was, though the history holds entry 0.
    struct Unanswered {
        sim::CardAnswer answer;
        uint16_t status;
    };
    for (const Unanswered& u : {Unanswered{{31, {}}, 31}, Unanswered{{0, {}}, 18}, Unanswered{{0, {0x01}}, 18}}) {
        firmware().script_once(93, u.answer);
        EXPECT_EQ(kar_get_latch_value_extern_unit(kCard, 2, 0, &pos), u.status);
        EXPECT_EQ(pos, -1);
    }
    EXPECT_EQ(kar_get_latch_value(kCard, 2), 4000);  // nothing waiting: the newest
    EXPECT_EQ(kar_reset_latch_flag(kCard, 2), 0);
    EXPECT_EQ(kar_get_latch_value(kCard, 2), -1);
    EXPECT_EQ(kar_stop(kCard, 2, 0), 0);
}

TEST_F(LatchPerAxis, UnitValuesOfTheNewerCards) {
    make_newer();
    latches_->set_wide(true);
    latches_->capture(1, -2700);
    latches_->capture(1, -2700);
    double pos = 0;
    EXPECT_EQ(kar_get_latch_value_unit(kCard, 1, &pos), 0);
    EXPECT_DOUBLE_EQ(pos, -2.7);
    EXPECT_EQ(kar_get_latch_value(kCard, 1), -2);  // truncated toward zero

    // Axis 255: one value per mapped axis.
    for (uint8_t a = 0; a < 8; ++a) latches_->capture(a, 1000 * (a + 1));
    double all[128] = {};
    EXPECT_EQ(kar_get_latch_value_unit(kCard, 255, all), 0);
    EXPECT_DOUBLE_EQ(all[0], 1.0);
    EXPECT_DOUBLE_EQ(all[7], 8.0);
    EXPECT_EQ(all[8], 0.0);

    firmware().script_once(92, sim::CardAnswer{31, {}});
    pos = 5;
    EXPECT_EQ(kar_get_latch_value_unit(kCard, 1, &pos), 31);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(kar_get_latch_value_unit(kCard, 256, &pos), 2);
    EXPECT_EQ(kar_get_latch_value_unit(kCard, 1, nullptr), 2);
}

// Off the platform 92 answers one i64 of thousandths per axis from 12; axis 255 asks for one per
// mapped axis, and a reply without all of them is refused whole. Replies laid out by hand.
TEST_F(LatchPerAxis, LatchValueRepliesLaidOutByHand) {
    make_newer();
    ctx().m_byAxisMapCount = 3;
    struct Case {
        const char* name;
        uint16_t axis;
        std::vector<uint8_t> reply;
        uint16_t status;
        std::vector<double> pos;  // the first four entries; -9 left as it was
    };
    const Case cases[] = {
        {"one axis, negative", 2, Data().i64(-2700), 0, {-2.7, -9, -9, -9}},
        {"one axis, above u32", 2, Data().i64(4'294'967'296'500LL), 0, {4294967296.5, -9, -9, -9}},
        {"all mapped axes",
         255,
         Data().i64(-2700).i64(4'294'967'296'500LL).i64(1).i64(77'000),
         0,
         {-2.7, 4294967296.5, 0.001, -9}},
        {"all axes, one missing", 255, Data().i64(-2700).i64(5000), 18, {-9, -9, -9, -9}},
        {"all axes, a value cut short", 255, Data().i64(-2700).i64(5000).i32(7), 18, {-9, -9, -9, -9}},
        {"one axis, cut short", 2, Data().i32(-2700), 18, {-9, -9, -9, -9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        firmware().clear_requests();
        firmware().script_once(92, sim::CardAnswer{0, k.reply});
        double pos[128];
        for (double& p : pos) p = -9;
        EXPECT_EQ(kar_get_latch_value_unit(kCard, k.axis, pos), k.status);
        EXPECT_EQ(std::vector<double>(pos, pos + 4), k.pos);
        ASSERT_EQ(sent(92).size(), 1u);
        EXPECT_EQ(sent(92).at(0), std::vector<uint8_t>(Packet(8, 92).u8(6, static_cast<uint8_t>(k.axis))));
    }
}

// The value form of axis 255 reads every mapped axis into room of its own and returns the
// first, truncated.
TEST_F(LatchPerAxis, LatchValueOfAllAxesReturnsTheFirst) {
    make_newer();
    ctx().m_byAxisMapCount = 100;
    Data d;
    d.i64(-2700);
    for (int i = 1; i < 100; ++i) d.i64(1'000'000LL * i);
    firmware().script_once(92, sim::CardAnswer{0, d});
    EXPECT_EQ(kar_get_latch_value(kCard, 255), -2);
    EXPECT_EQ(sent(92).at(0), std::vector<uint8_t>(Packet(8, 92).u8(6, 255)));
}

// The integer reader follows the command set alone: a 0x7339-platform card with a legacy
// information record reads the older 32-bit value (command 92), one with a newer record goes
// through the unit reader (the f64 value of command 463, truncated).
TEST_F(LatchPerAxis, IntegerValueOnEachKindOfCard) {
    struct Case {
        const char* name;
        uint32_t type;
        uint32_t platform;
        uint32_t info0;
        uint16_t command;
        int32_t value;
    };
    const Case cases[] = {
        {"older", 0x9D14, 0, 3, 92, -123456},
        {"0x7339, legacy record", 0x7339, 0x7339, 3, 92, -123456},
        {"0x7339, newer record", 0x9647, 0x7339, 1, 463, -77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_route_words(c.type, c.platform, c.info0);
        firmware().clear_requests();
        firmware().script_once(92, sim::CardAnswer{0, Data().i32(-123456)});
        firmware().script_once(463, sim::CardAnswer{0, Data().f64(-77.9)});
        EXPECT_EQ(kar_get_latch_value(kCard, 3), c.value);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].command, c.command);
        firmware().clear_scripts();
    }
}

// The value form takes the card's pulse read on every card of the older command set, a card of
// the 0x7339 platform whose information record is of the legacy kind among them; the others read
// the unit value and cut it toward zero. Replies laid out by hand.
TEST_F(LatchPerAxis, LatchValueFormByKindOfCard) {
    struct Case {
        const char* name;
        uint32_t type, platform, info0;
        uint16_t command;
        std::vector<uint8_t> reply;
        std::vector<uint8_t> request;
        int32_t value;
    };
    const Case cases[] = {
        {"older set", 0x9D14, 0, 3, 92, Data().i32(-123457), Packet(8, 92).u8(6, 2), -123457},
        {"platform, legacy record", 0x9D14, card::kPlatform7339, 3, 92, Data().i32(-123457), Packet(8, 92).u8(6, 2),
         -123457},
        {"newer set: thousandths", 0x9647, 0, 1, 92, Data().i64(-2700), Packet(8, 92).u8(6, 2), -2},
        {"platform, newer record: units", 0x9D14, card::kPlatform7339, 1, 463, Data().f64(-7.9),
         Packet(8, 463).u16(6, 2), -7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ctx().m_dwCardType = k.type;
        ctx().m_dwPlatform = k.platform;
        ctx().m_info[0] = k.info0;
        ctx().m_anLatchMode[2] = 0;
        firmware().clear_requests();
        firmware().script_once(k.command, sim::CardAnswer{0, k.reply});
        EXPECT_EQ(kar_get_latch_value(kCard, 2), k.value);
        EXPECT_EQ(sent(k.command), std::vector<std::vector<uint8_t>>{k.request});
        EXPECT_TRUE(sent(k.command == 92 ? 463 : 92).empty());
    }
}

TEST_F(LatchPerAxis, LtcPinStopTimeAndBadNumbers) {
    EXPECT_EQ(kar_set_ltc_mode(kCard, 1, 1, 5, 0.004), 0);
    uint16_t logic = 0, mode = 9;
    double filter = 0;
    EXPECT_EQ(kar_get_ltc_mode(kCard, 1, &logic, &mode, &filter), 0);
    EXPECT_EQ(logic, 1);
    EXPECT_EQ(mode, 0);
    EXPECT_DOUBLE_EQ(filter, 0.004);
    EXPECT_EQ(kar_set_latch_stop_time(kCard, 1, 250), 0);
    int32_t t = 0;
    EXPECT_EQ(kar_get_latch_stop_time(kCard, 1, &t), 0);
    EXPECT_EQ(t, 250);

    double pos = 0;
    struct Case {
        const char* name;
        int64_t result;
        int64_t expected;
    };
    const Case cases[] = {
        {"set mode", kar_set_latch_mode(16, 0, 2, 0, 0), 9},
        {"flag", kar_get_latch_flag(16, 0), 0},
        {"flag extern", kar_get_latch_flag_extern(16, 0), 0},
        {"value", kar_get_latch_value(16, 0), 0},
        {"value extern", kar_get_latch_value_extern(16, 0, 0), 0},
        {"value unit", kar_get_latch_value_unit(16, 0, &pos), 9},
        {"extern unit", kar_get_latch_value_extern_unit(16, 0, 0, &pos), 9},
        {"extern unit axis", kar_get_latch_value_extern_unit(kCard, 8, 0, &pos), 2},
        {"ltc", kar_set_ltc_mode(16, 0, 0, 0, 0.0), 9},
        {"stop time", kar_set_latch_stop_time(16, 0, 0), 9},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST_F(LatchPerAxis, CompleteWhileAnotherThreadHoldsTheCardMutex) {
    const auto ok = while_card_mutex_held([&] {
        latches_->capture(3, 42);
        return kar_set_latch_mode(kCard, 3, 2, 0, 0) == 0 && kar_get_latch_flag(kCard, 3) == 1 &&
               kar_get_latch_value(kCard, 3) == 42 && kar_reset_latch_flag(kCard, 3) == 0;
    });
    ASSERT_TRUE(ok.has_value());
    EXPECT_TRUE(*ok);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
