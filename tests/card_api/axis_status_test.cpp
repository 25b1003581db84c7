// Stop reasons, IO status words, the planner state, the link state, the coordinate-system state
// record, the in-position routes and the factor and band exports, against the simulated card's
// list and axis-state models.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "card/axis_state_model.h"
#include "card_access/card_registers.h"
#include "card_models/in_position.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "platform/clock.h"
#include "support/wire_bytes.h"

using mh::sim::AxisStateWords;
using mh::sim::CardAnswer;
using mh::test::CardKind;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

std::atomic<uint32_t> g_now{0};
uint32_t fake_clock() { return g_now.load(); }

class AxisStatus : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        ListCardTest::SetUp();
        mh::models::g_checkDonePosClock = &fake_clock;
        plug_kind(CardKind::kOlder);
    }
    void TearDown() override {
        mh::models::g_checkDonePosClock = &mh::platform::tick_count;
        ListCardTest::TearDown();
    }
    void plug_kind(CardKind kind, uint32_t type = 0) {
        unplug();
        plug(kind, 4);
        if (type != 0) ctx().m_dwCardType = type;
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        state_.attach(firmware());
        ctx().m_byCrdNum = 4;
    }
    Ids ids() { return commands(); }

    mh::sim::AxisStateModel state_;
};

// Reply data of command 69: `n` bytes of 1 (every signal inactive) with the given bytes 0.
std::vector<uint8_t> io_record(size_t n, std::initializer_list<size_t> active) {
    std::vector<uint8_t> d(n, 1);
    for (size_t i : active) d[i] = 0;
    return d;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisStatus, StopReasonIsReadAndCleared) {
    state_.set(2, AxisStateWords{.stop_reason = 17});
    int32_t reason = -1;
    ASSERT_EQ(kar_get_stop_reason(kCard, 2, &reason), 0);
    EXPECT_EQ(reason, 17);
    ASSERT_EQ(kar_clear_stop_reason(kCard, 2), 0);
    ASSERT_EQ(kar_get_stop_reason(kCard, 2, &reason), 0);
    EXPECT_EQ(reason, 0);
    // A card that does not answer reads as no reason; the status stays 0.
    state_.set(2, AxisStateWords{.stop_reason = 17});
    firmware().script_once(8, CardAnswer{5, {}});
    reason = -1;
    EXPECT_EQ(kar_get_stop_reason(kCard, 2, &reason), 0);
    EXPECT_EQ(reason, 0);
    clear_requests();
    EXPECT_EQ(kar_get_stop_reason(kCard, 4, &reason), 2);
    EXPECT_EQ(kar_clear_stop_reason(kCard, 4), 2);
    EXPECT_EQ(kar_get_stop_reason(16, 0, &reason), 9);
    EXPECT_EQ(kar_clear_stop_reason(16, 0), 9);
    EXPECT_TRUE(ids().empty());
}

TEST_F(AxisStatus, IoStatusWordByKindOfCard) {
    // Newer firmware answers the word itself.
    plug_kind(CardKind::kNewer);
    state_.set(1, AxisStateWords{.io_status = 0x2A5});
    EXPECT_EQ(kar_axis_io_status(kCard, 1), 0x2A5u);
    EXPECT_EQ(ids(), (Ids{812}));
    // Without it the select word is composed from the signal record: bit 0 from byte 2 (reply
    // 13), bit 12 from byte 14 (reply 29, only in a 40-byte reply).
    state_.set_knows_status_word(false);
    firmware().script_once(69, CardAnswer{0, io_record(28, {1, 17})});
    EXPECT_EQ(kar_axis_io_status(kCard, 1), 0x1001u);
    firmware().script_once(69, CardAnswer{0, io_record(20, {1})});
    EXPECT_EQ(kar_axis_io_status(kCard, 1), 0x0001u);
    // A read that fails shows no signal: the word 0, never the read's status as a word (5 would
    // read as bits 0 and 2, 9 as the alarm bit, 18 as two signals).
    for (const uint16_t failure : {5, 9, 18}) {
        SCOPED_TRACE(failure);
        firmware().script_once(69, CardAnswer{failure, {}});
        EXPECT_EQ(kar_axis_io_status(kCard, 1), 0u);
    }
    // A status-0 reply of 12 or 20 bytes carries no signal record: the word 0, never "every
    // signal on".
    for (const size_t carried : {0u, 8u, 16u}) {
        SCOPED_TRACE(carried);
        firmware().script_once(69, CardAnswer{0, std::vector<uint8_t>(carried, 0)});
        EXPECT_EQ(kar_axis_io_status(kCard, 1), 0u);
    }

    // Older cards: the select word, or the plain word on the cards that keep that layout (bit 3
    // the card status byte, bit 10 when byte 16 is 1).
    plug_kind(CardKind::kOlder, 0x9D14);
    firmware().script(69, CardAnswer{0, io_record(28, {1, 2})});
    EXPECT_EQ(kar_axis_io_status(kCard, 0), 0x0021u);  // record bytes 2 and 3: bits 0 and 5
    plug_kind(CardKind::kOlder, 0x9862);
    firmware().script(69, CardAnswer{0, io_record(16, {1})});
    firmware().script(70, CardAnswer{0, {0}});
    EXPECT_EQ(kar_axis_io_status(kCard, 0), 0x0409u);
    EXPECT_EQ(kar_axis_io_status(16, 0), 9u);
    EXPECT_EQ(kar_axis_io_status(kCard, 4), 0u);
}

TEST_F(AxisStatus, IoStatusWordsOfEveryAxis) {
    std::vector<uint32_t> words(128, 0xEEEE);
    firmware().script_once(69, CardAnswer{0, io_record(28, {1})});
    ASSERT_EQ(kar_axis_io_status_ex(kCard, 1, words.data()), 0);
    EXPECT_EQ(words[0], 0x0001u);
    EXPECT_EQ(words[1], 0xEEEEu);  // one word, into element 0
    // Axis 255: command 69 (8 bytes, 255 at +6) answers a u32 count at +12, then one word per
    // axis from +16. The card maps 4 axes: every one of them must be carried, else 18 with the
    // array as it was; a count above the 128 the request holds gives 2.
    // A status-0 reply of 12 or 20 bytes to the one-axis read: 18, the word untouched.
    words[0] = 0xEEEE;
    for (const size_t carried : {0u, 8u, 16u}) {
        SCOPED_TRACE(carried);
        firmware().script_once(69, CardAnswer{0, std::vector<uint8_t>(carried, 0)});
        EXPECT_EQ(kar_axis_io_status_ex(kCard, 1, words.data()), 18);
        EXPECT_EQ(words[0], 0xEEEEu);
    }
    const auto counted = [](uint32_t count, std::initializer_list<uint32_t> values) {
        std::vector<uint8_t> d;
        for (int k = 0; k < 4; ++k) d.push_back(static_cast<uint8_t>(count >> (8 * k)));
        for (uint32_t v : values)
            for (int k = 0; k < 4; ++k) d.push_back(static_cast<uint8_t>(v >> (8 * k)));
        return d;
    };
    const uint32_t kWords[] = {0x80000001u, 0x7FFF1234u, 0xFFFFFFFEu, 0x00A5C3E1u, 0x13579BDFu, 0x2468ACE0u};
    const struct Case {
        const char* what;
        std::vector<uint8_t> reply;
        uint16_t status;
        size_t written;  // words written from element 0
    } cases[] = {
        {"one word per mapped axis", counted(4, {kWords[0], kWords[1], kWords[2], kWords[3]}), 0, 4},
        {"more than mapped: the mapped ones",
         counted(6, {kWords[0], kWords[1], kWords[2], kWords[3], kWords[4], kWords[5]}), 0, 4},
        {"count short of the mapped axes", counted(3, {kWords[0], kWords[1], kWords[2]}), 18, 0},
        {"count 4, three words carried", counted(4, {kWords[0], kWords[1], kWords[2]}), 18, 0},
        {"count only", counted(0, {}), 18, 0},
        {"count above 128", counted(129, {kWords[0], kWords[1], kWords[2], kWords[3]}), 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::fill(words.begin(), words.end(), 0xEEEE);
        firmware().script_once(69, CardAnswer{0, k.reply});
        clear_requests();
        ASSERT_EQ(kar_axis_io_status_ex(kCard, 255, words.data()), k.status);
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(words[i], i < k.written ? kWords[i] : 0xEEEEu) << i;
        ASSERT_EQ(ids(), (Ids{69}));
        EXPECT_EQ(firmware().requests()[0].bytes, (std::vector<uint8_t>{8, 0, 69, 0, firmware().requests()[0].bytes[4],
                                                                        firmware().requests()[0].bytes[5], 255, 0}));
    }
    firmware().script_once(69, CardAnswer{5, {}});
    EXPECT_EQ(kar_axis_io_status_ex(kCard, 255, words.data()), 5);
    EXPECT_EQ(words[0], 0xEEEEu);
    EXPECT_EQ(kar_axis_io_status_ex(kCard, 0, nullptr), 2);
    EXPECT_EQ(kar_axis_io_status_ex(16, 0, words.data()), 9);
}

// A card that keeps its IO status words in register window 2, numbering its axes as bus axes:
// with axis 255 element i is the word of the axis number map entry i names (its slot i), as for
// every export that serves all axes.
TEST_F(AxisStatus, RegisterIoStatusWordsOfAllBusAxes) {
    ctx().m_byBar2AxisIoStatus = 1;
    ctx().m_byBusAxisMode = 1;
    ctx().m_byAxisMapCount = 3;
    const int32_t map[] = {2, 0, 1};
    const uint32_t slot_words[] = {0x1001, 0x2002, 0x3003};
    for (uint32_t slot = 0; slot < 3; ++slot) {
        ctx().m_nAxisMap[slot] = map[slot];
        const auto at = mh::card::card_register_address(ctx(), mh::card::CardRegister::kAxisIoStatus, slot);
        sim_->set_register_word(static_cast<uint32_t>(at.offset), slot_words[slot]);
    }
    std::vector<uint32_t> words(128, 0xEEEE);
    clear_requests();
    ASSERT_EQ(kar_axis_io_status_ex(kCard, 255, words.data()), 0);
    EXPECT_EQ(words[0], 0x1001u);
    EXPECT_EQ(words[1], 0x2002u);
    EXPECT_EQ(words[2], 0x3003u);
    EXPECT_EQ(words[3], 0xEEEEu);
    // A single bus axis: axis 0 sits in slot 1.
    ASSERT_EQ(kar_axis_io_status_ex(kCard, 0, words.data()), 0);
    EXPECT_EQ(words[0], 0x2002u);
    EXPECT_TRUE(ids().empty());
}

// The newer command set reads one axis's word with 812 (u32 at reply byte 12): a refusal or a
// short reply is the export's status, and the caller's word stays as it was.
TEST_F(AxisStatus, NewerIoStatusWordReadFailures) {
    plug_kind(CardKind::kNewer);
    uint32_t word = 0xEEEE;
    firmware().script_once(812, CardAnswer{0, mh::test::Data().u32(0x00A5C3E1)});
    ASSERT_EQ(kar_axis_io_status_ex(kCard, 2, &word), 0);
    EXPECT_EQ(word, 0x00A5C3E1u);
    word = 0xEEEE;
    firmware().script_once(812, CardAnswer{5, {}});
    EXPECT_EQ(kar_axis_io_status_ex(kCard, 2, &word), 5);
    EXPECT_EQ(word, 0xEEEEu);
    firmware().script_once(812, CardAnswer{0, {1, 2}});
    EXPECT_EQ(kar_axis_io_status_ex(kCard, 2, &word), 18);
    EXPECT_EQ(word, 0xEEEEu);
    // Firmware without 812 (it answers 24) is read through the select record (69): a refusal or a
    // reply short of the record leaves the word as it was too, never a 0 that reads as "no
    // signal"; a full record gives the composed word (record bytes 2 and 14: bits 0 and 12).
    state_.set_knows_status_word(false);
    const struct Case {
        const char* what;
        CardAnswer answer;
        uint16_t status;
        uint32_t word;
    } fallbacks[] = {
        {"record refused", CardAnswer{7, {}}, 7, 0xEEEE},
        {"two bytes of the record", CardAnswer{0, {1, 2}}, 18, 0xEEEE},
        {"no record", CardAnswer{0, {}}, 18, 0xEEEE},
        {"full record", CardAnswer{0, io_record(28, {1, 17})}, 0, 0x1001},
    };
    for (const Case& k : fallbacks) {
        SCOPED_TRACE(k.what);
        word = 0xEEEE;
        firmware().script_once(69, k.answer);
        clear_requests();
        EXPECT_EQ(kar_axis_io_status_ex(kCard, 2, &word), k.status);
        EXPECT_EQ(word, k.word);
        EXPECT_EQ(ids(), (Ids{812, 69}));
    }
}

// A card of the 0x8153 kind reads one axis's word by its command set in the _ex form: 812 on the
// newer set, the plain record (69) and the card status byte (70) on the older; only
// kar_axis_io_status takes its registers.
TEST_F(AxisStatus, IoStatusExOfA8153CardAsksTheCard) {
    plug_kind(CardKind::kNewer, 0x8153);
    state_.set(1, AxisStateWords{.io_status = 0x2A5});
    uint32_t word = 0xEEEE;
    clear_requests();
    ASSERT_EQ(kar_axis_io_status_ex(kCard, 1, &word), 0);
    EXPECT_EQ(word, 0x2A5u);
    EXPECT_EQ(ids(), (Ids{812}));
    plug_kind(CardKind::kOlder, 0x8153);
    firmware().script(69, CardAnswer{0, io_record(28, {1})});
    firmware().script(70, CardAnswer{0, {0}});
    word = 0xEEEE;
    clear_requests();
    ASSERT_EQ(kar_axis_io_status_ex(kCard, 0, &word), 0);
    EXPECT_EQ(word, 0x0409u);  // record byte 2 (bit 0), the card status byte (bit 3), byte 16 of 1 (bit 10)
    EXPECT_EQ(ids(), (Ids{69, 70}));
    clear_requests();
    kar_axis_io_status(kCard, 0);
    EXPECT_TRUE(ids().empty());
}

TEST_F(AxisStatus, PlannerStateAndLinkState) {
    state_.set(3, AxisStateWords{.plan_state = 2, .fpga_busy = 1, .pulse_errors = -40});
    state_.set_link_state(6);
    uint16_t plan = 9, busy = 9;
    int32_t pulses = 9;
    ASSERT_EQ(kar_get_axis_status_advance(kCard, 3, 1, &plan, &pulses, &busy), 0);
    EXPECT_EQ(plan, 2);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(pulses, -40);
    EXPECT_EQ(firmware().requests().back().bytes[7], 1);  // motion number
    firmware().script_once(488, CardAnswer{5, {}});
    EXPECT_EQ(kar_get_axis_status_advance(kCard, 3, 1, &plan, &pulses, &busy), 5);
    EXPECT_EQ(plan, 2);  // a failed read leaves all three as they were
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(pulses, -40);
    EXPECT_EQ(kar_get_axis_status_advance(16, 3, 1, &plan, &pulses, &busy), 9);
    int16_t link = -1;
    ASSERT_EQ(kar_LinkState(kCard, &link), 0);
    EXPECT_EQ(link, 6);
    firmware().script_once(139, CardAnswer{5, {}});
    EXPECT_EQ(kar_LinkState(kCard, &link), 5);
    EXPECT_EQ(link, 6);  // kept on failure
    EXPECT_EQ(kar_LinkState(16, &link), 9);
}

TEST_F(AxisStatus, CoordinateSystemStateRecord) {
    plug_kind(CardKind::kNewer);
    list_->set_crd_state(1, 3, -2);
    uint16_t state = 0;
    int32_t reason = 0;
    double record[8] = {};
    ASSERT_EQ(kar_check_done_multicoor_extern(kCard, 1, &state, &reason, record), 0);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(reason, -2);
    EXPECT_EQ(firmware().requests().back().command, 682);
    // A failure, or a reply that counts (or carries) fewer than its eighteen values, leaves
    // every output as it was.
    record[0] = 1.0;
    std::vector<uint8_t> two = {2, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};
    std::vector<uint8_t> carried17 = {18, 0, 0, 0};
    carried17.resize(4 + 17 * 4, 0x11);
    for (const CardAnswer& a : {CardAnswer{5, {}}, CardAnswer{0, two}, CardAnswer{0, carried17}}) {
        SCOPED_TRACE(a.data.size());
        firmware().script_once(682, a);
        EXPECT_EQ(kar_check_done_multicoor_extern(kCard, 1, &state, &reason, record), a.status == 0 ? 18 : 5);
        EXPECT_EQ(state, 3);
        EXPECT_EQ(reason, -2);
        EXPECT_EQ(record[0], 1.0);
    }
    // More values than the record holds are refused.
    std::vector<uint8_t> many = {19, 0, 0, 0};
    many.resize(4 + 19 * 4, 0);
    firmware().script_once(682, CardAnswer{0, many});
    EXPECT_EQ(kar_check_done_multicoor_extern(kCard, 1, &state, &reason, record), 2);
    EXPECT_EQ(kar_check_done_multicoor_extern(16, 1, &state, &reason, record), 9);
}

// The in-position checks read the target, the position and the encoder as the exported readers
// do. On the newest platform those are 8-byte values in units (target 15, position 11, encoder
// 12, each an f64 at reply byte 12); on the platform's older set (a legacy information record)
// the platform's own readers (target 711, position 17, encoder 712). Every reply here holds the
// same value, so each check is within a band of 0 at once.
TEST_F(AxisStatus, InPositionReadsAsTheExportedReaders) {
    mh::models::g_checkDonePosClock = &mh::platform::tick_count;  // a check that misses ends in 100 ms
    struct Case {
        const char* name;
        uint32_t info0;
        double value;
        Ids reads;   // target, position, encoder
        Ids unsent;  // the integer forms of the older set, which this card does not read
    };
    const Case cases[] = {
        {"platform, unit check", 2, 12.5, {15, 11, 12}, {}},
        {"platform older set, pulse check", mh::card::kInfoKindLegacy, 1000.0, {711, 17, 712}, {15, 11, 12}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plug_kind(CardKind::kPlatform7339);
        ctx().m_info[0] = k.info0;
        ASSERT_EQ(kar_set_factor_error(kCard, 1, 1.0, 0), 0);
        // Each check reads the target and one value; the replies go before the card's own.
        auto arm = [&] {
            for (uint16_t id : k.reads) firmware().script_once(id, CardAnswer{0, mh::test::Data().f64(k.value)});
        };
        arm();
        EXPECT_EQ(kar_check_done_pos(kCard, 1, 0), 1);
        arm();
        EXPECT_EQ(kar_check_done_pos(kCard, 1, 1), 1);
        arm();
        EXPECT_EQ(kar_check_success_pulse(kCard, 1), 1);
        arm();
        EXPECT_EQ(kar_check_success_encoder(kCard, 1), 1);
        // The exported back-end of the route reads the same way.
        arm();
        EXPECT_EQ(k.info0 == 2 ? q9623_check_done_pos_ex(kCard, 1, 1, 100) : q7216_check_done_pos(kCard, 1, 1), 1);
        for (uint16_t id : k.reads) EXPECT_TRUE(sent(id)) << id;
        for (uint16_t id : k.unsent) EXPECT_FALSE(sent(id)) << id;
    }
}

TEST_F(AxisStatus, InPositionRoutesAndTheFactorExports) {
    axes_.set_position(1, 1000);
    axes_.publish();
    ASSERT_EQ(kar_set_factor_error(kCard, 1, 1.0, 5), 0);
    EXPECT_EQ(kar_check_done_pos(kCard, 1, 0), 1);
    EXPECT_EQ(kar_check_success_pulse(kCard, 1), 1);
    EXPECT_EQ(kar_check_done_pos(16, 1, 0), 0);
    EXPECT_EQ(kar_check_success_encoder(kCard, 9), 0);
    EXPECT_EQ(kar_check_success_pulse_ex(kCard, 1, 0), 0);  // a zero window reads nothing

    ASSERT_EQ(kar_set_factor(kCard, 1, 0.001), 0);
    ASSERT_EQ(kar_set_error(kCard, 1, 12), 0);
    double factor = 0;
    int32_t error = 0;
    ASSERT_EQ(kar_get_factor_error(kCard, 1, &factor, &error), 0);
    EXPECT_DOUBLE_EQ(factor, 0.01);  // raised to the smallest factor; the band set apart kept it
    EXPECT_EQ(error, 12);
    ASSERT_EQ(kar_set_pos_error(kCard, 1, 30), 0);
    int32_t max_error = 0;
    ASSERT_EQ(kar_get_pos_error(kCard, 1, &max_error), 0);
    EXPECT_EQ(max_error, 30);
    ASSERT_EQ(kar_set_factor_error_unit(kCard, 1, 2.0, 0.5), 0);
    double band = 0;
    ASSERT_EQ(kar_get_factor_error_unit(kCard, 1, &factor, &band), 0);
    EXPECT_DOUBLE_EQ(factor, 2.0);
    EXPECT_DOUBLE_EQ(band, 0.5);

    plug_kind(CardKind::kNewer);
    EXPECT_EQ(kar_set_factor(kCard, 1, 1.0), 24);
    EXPECT_EQ(kar_set_error(kCard, 1, 1), 24);
    EXPECT_EQ(kar_set_pos_error(kCard, 1, 1), 24);
    EXPECT_EQ(kar_get_pos_error(kCard, 1, &max_error), 24);
    EXPECT_EQ(kar_set_factor(16, 1, 1.0), 9);
    EXPECT_EQ(kar_set_factor_error(kCard, 1, 1.0, 1), 0);  // the pair works on every card
}
}  // namespace MH_TEST_UNIT
}  // namespace
