// The IO back-ends against started persona cards: bit numbering per command set, the port-0
// double write, the 16-bit port merge under the card mutex, CAN node IO, maps and filters,
// counters, PWM, DA words and AD volts, the list point move.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "card_access/card_status.h"
#include "card_models/io_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using sim::CardAnswer;

class IoBackends : public PersonaIoTest {
protected:
    sim::SimPersonaCard& start(sim::Persona persona) { return start_persona(std::move(persona)); }
    // Whether some thread other than the caller holds the card mutex now.
    static bool mutex_held_elsewhere() {
        return std::async(std::launch::async,
                          [] {
                              const uint32_t m = card::g_hCardMutex;
                              if (card::card_mutex_lock(m, 0) != 0) return true;
                              card::card_mutex_unlock(m);
                              return false;
                          })
            .get();
    }
};

TEST_F(IoBackends, BitNumbersPerCommandSet) {
    sim::SimPersonaCard& older = start(sim::older_set_persona(0));
    EXPECT_EQ(q7216_write_outbit(0, 0, 1), 0);
    EXPECT_EQ(le16(sent(older, 63).at(0).bytes, 6), 1);  // the older set numbers from 1
    EXPECT_EQ(older.model().io().output_port(0), 0x2u);
    EXPECT_EQ(q7216_read_outbit(0, 0), 1);
    older.model().io().set_input_bit(6, true);
    EXPECT_EQ(q7216_read_inbit(0, 5), 1);
    EXPECT_EQ(q7216_read_inbit(0, 6), 0);
    EXPECT_EQ(q9623_write_outbit(0, 0, 1), 0);  // sent as given
    EXPECT_EQ(le16(sent(older, 63).back().bytes, 6), 0);
    EXPECT_EQ(q7216_read_inbit(16, 0), 0);
    EXPECT_EQ(q7216_write_outbit(16, 0, 1), 9);
    // The last bit has no card bit on the older set: 2 from the writer and the readers alike,
    // with nothing sent; the bit before it is card bit 0xFFFF.
    older.firmware().clear_requests();
    EXPECT_EQ(q7216_write_outbit(0, 0xFFFF, 1), 2);
    EXPECT_EQ(q7216_read_inbit(0, 0xFFFF), 2);
    EXPECT_EQ(q7216_read_outbit(0, 0xFFFF), 2);
    EXPECT_TRUE(older.firmware().requests().empty());
    EXPECT_EQ(q7216_read_inbit(0, 0xFFFE), 0);
    EXPECT_EQ(le16(sent(older, 66).at(0).bytes, 6), 0xFFFF);

    // A failed read reads 0.
    fail(older, 66, 3);
    older.model().io().set_input_bit(1, true);
    EXPECT_EQ(q7216_read_inbit(0, 0), 0);
}

TEST_F(IoBackends, VirtualInputsOfTheNewerSet) {
    sim::SimPersonaCard& c = start(sim::newer_set_persona(0));
    c.model().io().set_virtual_input(3, true);
    EXPECT_EQ(q9623_read_inbit_virtual(0, 3), 1);
    const Bytes req = sent(c, 506).at(0).bytes;
    EXPECT_EQ(le16(req, 0), 8);  // the newer layout's length
    EXPECT_EQ(req[6], 255);
    EXPECT_EQ(req[7], 3);
    EXPECT_EQ(q9623_read_inbit_virtual(0, 2), 0);
    // The bit travels in a byte: 256 is refused with nothing sent.
    c.firmware().clear_requests();
    EXPECT_EQ(q9623_read_inbit_virtual(0, 256), 2);
    EXPECT_TRUE(c.firmware().requests().empty());
    EXPECT_EQ(q9623_read_inbit_virtual(16, 256), 0);
}

TEST_F(IoBackends, PortZeroOfTheOlderSetIsWrittenTwice) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    fail(c, 68, 3, 2);
    EXPECT_EQ(q7216_write_outport(0, 0, 0x55), 0);  // both failures hidden
    const auto writes = sent(c, 68);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(le32(writes[0].bytes, 8), 0u);
    EXPECT_EQ(le32(writes[1].bytes, 8), 0xFFFFFFFFu);
    EXPECT_EQ(le32(writes[1].bytes, 12), 0x55u);
    c.firmware().clear_requests();
    fail(c, 68, 3);
    EXPECT_EQ(q7216_write_outport(0, 1, 0x55), 3);
    EXPECT_EQ(sent(c, 68).size(), 1u);
}

TEST_F(IoBackends, PortZeroOfTheNewerSetIsWrittenOnce) {
    sim::SimPersonaCard& c = start(sim::newer_set_persona(0));
    EXPECT_EQ(q7216_write_outport(0, 0, 0x55), 0);
    EXPECT_EQ(sent(c, 68).size(), 1u);
    EXPECT_EQ(q7216_read_outport(0, 0), 0x55u);
}

TEST_F(IoBackends, SixteenBitMergeUnderTheCardMutex) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    ASSERT_NE(card::g_hCardMutex, 0u);
    c.model().io().set_output_port(3, 0xABCD1234);
    // A handler on 65 and both 68s looks at the mutex from the card's side.
    std::atomic<int> seen_held{0}, seen{0};
    auto probe = [&] {
        ++seen;
        if (card::card_mutex_lock(card::g_hCardMutex, 0) != 0) ++seen_held;
        else card::card_mutex_unlock(card::g_hCardMutex);
    };
    c.firmware().on_command(65, [&](std::span<const uint8_t>) {
        probe();
        return CardAnswer{0, {0x34, 0x12, 0xCD, 0xAB}};
    });
    c.firmware().on_command(68, [&](std::span<const uint8_t>) {
        probe();
        return CardAnswer{0, {}};
    });
    EXPECT_EQ(q7216_write_outport_16X(0, 3, 0x77770042), 0);
    EXPECT_EQ(seen.load(), 3);
    EXPECT_EQ(seen_held.load(), 3);
    EXPECT_FALSE(mutex_held_elsewhere());
    const auto writes = sent(c, 68);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(le32(writes[0].bytes, 8), 0u);
    EXPECT_EQ(le32(writes[0].bytes, 12), 0xABCD0042u);  // port 3's high half kept
    EXPECT_EQ(le32(writes[1].bytes, 8), 0xFFFFFFFFu);

    // A failed write still releases it; both writes go and the first failure is the status; a
    // failed read sends no write and returns its status.
    const struct {
        const char* what;
        std::vector<int32_t> answers;  // of the two writes
        uint16_t status;
    } refused[] = {
        {"port 0 refused", {3, 0}, 3},
        {"its shadow refused", {0, 5}, 5},
        {"both refused", {3, 5}, 3},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        c.firmware().clear_requests();
        for (const int32_t a : r.answers) c.firmware().script_once(68, CardAnswer{a, {}});
        EXPECT_EQ(q7216_write_outport_16X(0, 3, 1), r.status);
        EXPECT_EQ(sent(c, 68).size(), 2u);
        EXPECT_FALSE(mutex_held_elsewhere());
    }
    c.firmware().clear_requests();
    c.firmware().script_once(65, CardAnswer{3, {}});
    EXPECT_EQ(q7216_write_outport_16X(0, 3, 1), 3);
    EXPECT_TRUE(sent(c, 68).empty());
    EXPECT_FALSE(mutex_held_elsewhere());

    // Another thread holds it: the call goes on after about a second and leaves it held there.
    std::promise<void> taken, release;
    std::thread holder([&] {
        card::card_mutex_lock(card::g_hCardMutex);
        taken.set_value();
        release.get_future().wait();
        card::card_mutex_unlock(card::g_hCardMutex);
    });
    taken.get_future().wait();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(q7216_write_outport_16X(0, 3, 2), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900));
    EXPECT_TRUE(mutex_held_elsewhere());
    release.set_value();
    holder.join();
    EXPECT_FALSE(mutex_held_elsewhere());

    // No card mutex (no card started): nothing sent, 9.
    const uint32_t saved = card::g_hCardMutex;
    card::g_hCardMutex = 0;
    c.firmware().clear_requests();
    EXPECT_EQ(q7216_write_outport_16X(0, 3, 2), 9);
    EXPECT_TRUE(c.firmware().requests().empty());
    card::g_hCardMutex = saved;
    EXPECT_EQ(q7216_write_outport_16X(16, 3, 2), 9);
}

TEST_F(IoBackends, CanNodeIoIsInvertedInTheCardsSpace) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    EXPECT_EQ(q7216_write_can_outbit(0, 1, 0, 1), 0);
    const Bytes req = sent(c, 63).at(0).bytes;
    EXPECT_EQ(le16(req, 6), 81);  // 16 + 0 + 64, + 1 on the card
    EXPECT_EQ(req[8], 0);
    EXPECT_EQ(q7216_read_can_outbit(0, 1, 0), 1);
    c.model().io().set_input_port(3, 0x0000FFF0);  // node 2 is card port 3
    EXPECT_EQ(q7216_read_can_inport(0, 2), 0xFFFF000Fu);
    EXPECT_EQ(q7216_write_can_outport(0, 2, 0, 0x0F), 0);
    EXPECT_EQ(c.model().io().output_port(3), 0xFFFFFFF0u);
    EXPECT_EQ(q7216_read_can_outport(0, 2), 0x0Fu);
    const struct { uint16_t node, bit, level; } bad[] = {{0, 0, 0}, {10, 0, 0}, {1, 16, 0}, {1, 0, 2}};
    c.firmware().clear_requests();
    for (const auto& b : bad) EXPECT_EQ(q7216_write_can_outbit(0, b.node, b.bit, b.level), 2);
    EXPECT_EQ(q7216_read_can_inbit(0, 10, 0), 2);
    EXPECT_EQ(q7216_read_can_inport(0, 0), 2u);
    EXPECT_TRUE(c.firmware().requests().empty());

    EXPECT_EQ(q7216_set_can_state(0, 11, 1, 0), 2);
    EXPECT_EQ(q7216_set_can_state(0, 3, 1, 2), 0);
    EXPECT_EQ(c.model().params().get(132, 3 | (2 << 8)).first, 1u);
    int16_t value = 9;
    uint16_t state = 9;
    c.model().params().set(132, 0, 0x85);
    EXPECT_EQ(q7216_get_can_state(0, &value, &state), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(state, 2);
    c.model().params().set(132, 0, 4);
    EXPECT_EQ(q7216_get_can_state(0, &value, &state), 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(q7216_get_can_state(0, &value, nullptr), 2);
}

TEST_F(IoBackends, MapsFiltersAndTheInputFilterOfEveryAxis) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    sim::IoModel& io = c.model().io();
    EXPECT_EQ(q7216_set_AxisIoMap(0, 1, 0, 5, 9, 17, 3), 0);
    uint16_t type = 0, index = 0;
    int32_t filter = 0;
    EXPECT_EQ(q7216_get_AxisIoMap(0, 1, 0, 5, &type, &index, &filter), 0);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(index, 17);
    EXPECT_EQ(filter, 3);
    EXPECT_EQ(q7216_set_AxisIoMap(0, main_card(0).m_byAxisNum, 0, 5, 9, 17, 3), 2);

    EXPECT_EQ(q7216_set_VirtualIoMap(0, 15, 9, 4, 2), 0);
    EXPECT_EQ(io.map(15, 15).index, 4);
    EXPECT_EQ(q7216_set_VirtualIoMap(0, 16, 9, 4, 2), 2);

    // Every signal of every axis gets the filter; a map the card does not answer is left alone.
    io.set_map(0, 2, {9, 33, 1});
    c.firmware().clear_requests();
    EXPECT_EQ(q7216_set_input_filter(0, 40), 0);
    EXPECT_EQ(io.map(0, 2).filter, 40);
    EXPECT_EQ(io.map(0, 2).index, 33);
    EXPECT_EQ(sent(c, 133).size(), 8u * main_card(0).m_byAxisNum);
    c.firmware().clear_requests();
    fail(c, 134, 3, 8 * main_card(0).m_byAxisNum);
    EXPECT_EQ(q7216_set_input_filter(0, 50), 3);
    EXPECT_TRUE(sent(c, 133).empty());
    EXPECT_EQ(io.map(0, 2).filter, 40);
    // Every map is tried whatever the others answered; the first failure is the status.
    const struct {
        const char* what;
        uint16_t command;  // 134 the read, 133 the write
        int32_t first, second;
        size_t writes;  // sent in all
    } some_refused[] = {
        {"the first read", 134, 3, 0, 8u * main_card(0).m_byAxisNum - 1},
        {"the first write", 133, 3, 0, 8u * main_card(0).m_byAxisNum},
        {"two writes", 133, 4, 6, 8u * main_card(0).m_byAxisNum},
    };
    for (const auto& r : some_refused) {
        SCOPED_TRACE(r.what);
        c.firmware().clear_requests();
        fail(c, r.command, r.first);
        if (r.second != 0) fail(c, r.command, r.second);
        EXPECT_EQ(q7216_set_input_filter(0, 60), r.first);
        EXPECT_EQ(sent(c, 133).size(), r.writes);
    }

    // Input filters exist only on the 0x9A1E card.
    c.firmware().clear_requests();
    EXPECT_EQ(q7216_set_IoFilter(0, 3, 7), 0);
    EXPECT_TRUE(c.firmware().requests().empty());
    main_card(0).m_dwCardType = 0x9A1E;
    EXPECT_EQ(q7216_set_IoFilter(0, 3, 7), 0);
    EXPECT_EQ(io.filter(3), 7);
    EXPECT_EQ(le16(sent(c, 133).at(0).bytes, 0), 20);
}

TEST_F(IoBackends, CountersAndPulses) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    sim::IoModel& io = c.model().io();
    EXPECT_EQ(q7216_SetIoCountValue(0, 4, -9), 0);
    EXPECT_EQ(io.counter(4), -9);
    int32_t v = 1;
    EXPECT_EQ(q7216_GetIoCountValue(0, 4, &v), 0);
    EXPECT_EQ(v, -9);
    // A count that cannot be read reads 0 and the older reader returns 0; the newer reader
    // returns the card's status and leaves the value alone.
    fail(c, 138, 3, 2);
    v = 77;
    EXPECT_EQ(q7216_GetIoCountValue(0, 4, &v), 0);
    EXPECT_EQ(v, 0);
    uint32_t u = 5;
    EXPECT_EQ(q9623_GetIoCountValue(0, 4, &u), 3);
    EXPECT_EQ(u, 5u);
    c.firmware().script_once(138, CardAnswer{0, {0x12, 0x34}});  // too short for the count
    v = 77;
    EXPECT_EQ(q7216_GetIoCountValue(0, 4, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(q7216_GetIoCountValue(0, 4, nullptr), 2);
    EXPECT_EQ(q7216_GetIoCountValue(0, 256, &v), 2);

    // Command 138: length 8, the bit byte at +6; the count at +12, signed for the older reader
    // and unsigned for the newer one.
    const struct {
        Bytes reply;
        int32_t count;
        uint32_t ucount;
    } counts[] = {
        {{0x78, 0x56, 0x34, 0x92}, static_cast<int32_t>(0x92345678u), 0x92345678u},
        {{0x9C, 0xFF, 0xFF, 0xFF, 0x21}, -100, 0xFFFFFF9Cu},
        {{0x81, 0x6B, 0x5A, 0x49}, 0x495A6B81, 0x495A6B81u},
    };
    for (const auto& k : counts) {
        c.firmware().clear_requests();
        c.firmware().script_once(138, CardAnswer{0, k.reply});
        c.firmware().script_once(138, CardAnswer{0, k.reply});
        v = 0;
        u = 0;
        EXPECT_EQ(q7216_GetIoCountValue(0, 0xC7, &v), 0);
        EXPECT_EQ(v, k.count);
        EXPECT_EQ(q9623_GetIoCountValue(0, 0xC7, &u), 0);
        EXPECT_EQ(u, k.ucount);
        for (const auto& r : sent(c, 138)) {
            EXPECT_EQ(r.bytes.size(), 8u);
            EXPECT_EQ(le16(r.bytes, 0), 8);
            EXPECT_EQ(r.bytes[6], 0xC7);
        }
    }

    EXPECT_EQ(q7216_IO_TurnOutDelay(0, 2, -100), 0);
    EXPECT_EQ(io.turn_out_delay(2), -100);

    EXPECT_EQ(q7216_SetIoCountMode(0, 5, 2, 30), 0);
    EXPECT_EQ(c.model().params().get(85, 5).first, 2u);
    EXPECT_EQ(c.model().params().get(86, 5).first, 30u);
    uint16_t mode = 0;
    int32_t f = 0;
    EXPECT_EQ(q7216_GetIoCountMode(0, 5, &mode, &f), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(f, 30);
    c.model().params().fail_with(3);
    EXPECT_EQ(q7216_GetIoCountMode(0, 5, &mode, &f), 0);  // the markers
    EXPECT_EQ(mode, 255);
    EXPECT_EQ(f, -1);

    // The mode calls carry the bit in a byte: one past it gives 2 and nothing is sent or read
    // (bit 0x105 never reaches bit 5).
    const struct {
        const char* name;
        std::function<uint16_t()> call;
    } beyond[] = {
        {"set mode bit 0x105", [] { return q7216_SetIoCountMode(0, 0x105, 2, 30); }},
        {"set mode 0x100", [] { return q7216_SetIoCountMode(0, 5, 0x100, 30); }},
        {"get mode bit 0x105", [&] { return q7216_GetIoCountMode(0, 0x105, &mode, &f); }},
    };
    mode = 9;
    f = 9;
    for (const auto& r : beyond) {
        c.firmware().clear_requests();
        EXPECT_EQ(r.call(), 2) << r.name;
        EXPECT_TRUE(c.firmware().requests().empty()) << r.name;
    }
    EXPECT_EQ(mode, 9);
    EXPECT_EQ(f, 9);
}

TEST_F(IoBackends, PwmDaAndAd) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    EXPECT_EQ(q7216_set_pwm_output(0, 11, 0.5, 2.5), 0);
    EXPECT_EQ(c.model().io().pwm(11).frequency_milli, 2500u);
    double duty = 0, fre = 0;
    EXPECT_EQ(q7216_get_pwm_output(0, 11, &duty, &fre), 0);
    EXPECT_DOUBLE_EQ(duty, 0.5);
    EXPECT_DOUBLE_EQ(fre, 2.5);
    for (auto [no, d, f] :
         {std::tuple{12, 0.5, 1.0}, {0, 1.01, 1.0}, {0, -0.1, 1.0}, {0, 0.5, -1.0}, {0, NAN, 1.0}, {0, 0.5, INFINITY}})
        EXPECT_EQ(q7216_set_pwm_output(0, static_cast<uint16_t>(no), d, f), 2);
    EXPECT_EQ(q7216_get_pwm_output(0, 0, nullptr, &fre), 2);

    EXPECT_EQ(q7216_set_pwm_onoff_duty(0, 3, 0.25, 0.75), 0);
    double on = 0, off = 0;
    EXPECT_EQ(q7216_get_pwm_onoff_duty(0, 3, &on, &off), 0);
    EXPECT_DOUBLE_EQ(on, 0.25);
    EXPECT_DOUBLE_EQ(off, 0.75);

    // DA words: 12-bit codes, or millivolts on cards that take them.
    EXPECT_EQ(q7216_set_da_output(0, 2, 5.0), 0);
    EXPECT_EQ(c.model().params().get(141, 2).first, 0x9800u);
    double vout = 0;
    EXPECT_EQ(q7216_get_da_output(0, 2, &vout), 0);
    EXPECT_DOUBLE_EQ(vout, 5.0);
    EXPECT_EQ(q7216_set_da_output(0, 0, 10.01), 2);
    EXPECT_EQ(q7216_set_da_output(0, 3, 1.0), 2);
    main_card(0).m_byCmd237 = 4;
    EXPECT_EQ(q7216_set_da_output(0, 0, -1.5), 0);
    EXPECT_EQ(c.model().params().get(141, 0).first, 0xFA24u);
    EXPECT_EQ(q7216_get_da_output(0, 0, &vout), 0);
    EXPECT_DOUBLE_EQ(vout, -1.5);

    c.model().io().set_ad(1, 2047);
    EXPECT_EQ(q7216_get_ad_input(0, 1, &vout), 0);
    EXPECT_DOUBLE_EQ(vout, 0.0);
    EXPECT_EQ(q7216_get_ad_input(0, 1, nullptr), 2);
}

// The IO readers against replies laid out by hand: each reply carries other values than the
// card models would, and the request is checked byte by byte.
TEST_F(IoBackends, ReadersFromHandLaidReplies) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    auto request = [&](uint16_t id) {
        const auto all = sent(c, id);
        return all.empty() ? Bytes{} : all.back().bytes;
    };

    // Bits and ports: 64 / 66 (length 8, the card bit u16 at +6) answer a byte at +12, passed on
    // as the level; 65 / 67 (length 12, the port u32 at +8) a u32 at +12; the CAN forms invert.
    c.firmware().script_once(66, CardAnswer{0, {0x01, 0xFF}});
    EXPECT_EQ(q7216_read_inbit(0, 0x1233), 1);
    EXPECT_EQ(request(66), (Bytes{8, 0, 66, 0, 0, 0, 0x34, 0x12}));
    c.firmware().script_once(64, CardAnswer{0, {0x5B}});
    EXPECT_EQ(q9623_read_outbit(0, 0x1234), 0x5B);
    EXPECT_EQ(le16(request(64), 6), 0x1234);
    c.firmware().script_once(67, CardAnswer{0, {0x0D, 0xF0, 0xAD, 0xFB, 0x99}});
    EXPECT_EQ(q7216_read_inport(0, 0xABCD), 0xFBADF00Du);
    EXPECT_EQ(request(67), (Bytes{12, 0, 67, 0, 0, 0, 0, 0, 0xCD, 0xAB, 0, 0}));
    c.firmware().script_once(65, CardAnswer{0, {0x0D, 0xF0, 0xAD, 0xFB}});
    EXPECT_EQ(q7216_read_can_outport(0, 9), 0x04520FF2u);
    EXPECT_EQ(le32(request(65), 8), 10u);  // node 9 is card port 10
    c.firmware().script_once(67, CardAnswer{3, {}});
    EXPECT_EQ(q7216_read_inport(0, 1), 0u);

    // The input filter of a bit exists on the 0x9A1E card only: 134 (20 bytes, the bit at +12)
    // answers the filter as i32 at +16; other cards send nothing and return 0.
    int32_t filter = 55;
    c.firmware().clear_requests();
    ASSERT_EQ(q7216_get_IoFilter(0, 9, &filter), 0);
    EXPECT_EQ(filter, 55);
    EXPECT_TRUE(c.firmware().requests().empty());
    const uint32_t type = main_card(0).m_dwCardType;
    main_card(0).m_dwCardType = 0x9A1E;
    c.firmware().script_once(134, CardAnswer{0, {0x11, 0x22, 0x33, 0x44, 0xF0, 0xD8, 0xFF, 0xFF}});
    ASSERT_EQ(q7216_get_IoFilter(0, 9, &filter), 0);
    EXPECT_EQ(filter, -10000);
    ASSERT_EQ(request(134).size(), 20u);
    EXPECT_EQ(request(134)[12], 9);
    c.firmware().script_once(134, CardAnswer{5, {}});
    EXPECT_EQ(q7216_get_IoFilter(0, 9, &filter), 5);
    main_card(0).m_dwCardType = type;

    // 349: length 8, the channel at +6; the raw word at +12, Vout = ((raw + 1) x 5 / 4096 - 2.5) x 5.
    const struct {
        Bytes reply;
        double volts;
    } ad[] = {{{0x34, 0x12, 0x77}, 15.948486328125}, {{0x00, 0x00}, -12.493896484375}, {{0xFF, 0xFF}, 387.5}};
    for (const auto& k : ad) {
        c.firmware().script_once(349, CardAnswer{0, k.reply});
        double v = 0;
        ASSERT_EQ(q7216_get_ad_input(0, 0xA5, &v), 0);
        EXPECT_DOUBLE_EQ(v, k.volts);
        const Bytes req = request(349);
        ASSERT_EQ(req.size(), 8u);
        EXPECT_EQ(req[6], 0xA5);
    }
    c.firmware().script_once(349, CardAnswer{5, {}});
    double vout = 42;
    EXPECT_EQ(q7216_get_ad_input(0, 1, &vout), 5);
    EXPECT_EQ(vout, 42);

    // 181: length 8, the channel at +6; the duty as f32 at +16, the frequency as u32 at +20 in
    // thousandths (above i32 here).
    c.firmware().script_once(181,
                             CardAnswer{0, {0x11, 0x22, 0x33, 0x44, 0x00, 0x00, 0x20, 0x3F, 0x90, 0xA1, 0xB2, 0xC3}});
    double duty = 0, fre = 0;
    ASSERT_EQ(q7216_get_pwm_output(0, 7, &duty, &fre), 0);
    EXPECT_EQ(duty, 0.625);
    EXPECT_DOUBLE_EQ(fre, 3283263.888);
    const Bytes pwm_req = request(181);
    ASSERT_EQ(pwm_req.size(), 8u);
    EXPECT_EQ(pwm_req[6], 7);

    // Parameters through command 1 (length 10, id at +6, index at +8), value at +12.
    struct ParamReply {
        uint16_t id, index;
        Bytes reply;
    };
    auto expect_param_requests = [&](std::initializer_list<std::pair<uint16_t, uint16_t>> want) {
        const auto all = sent(c, 1);
        ASSERT_EQ(all.size(), want.size());
        size_t i = 0;
        for (const auto& [id, index] : want) {
            EXPECT_EQ(all[i].bytes.size(), 10u);
            EXPECT_EQ(le16(all[i].bytes, 6), id);
            EXPECT_EQ(le16(all[i].bytes, 8), index);
            ++i;
        }
    };

    // PWM on and off duty: f32 in 135 and 136 at the channel; an unreadable one reads 2^32.
    c.firmware().clear_requests();
    c.firmware().script_once(1, CardAnswer{0, {0xCD, 0xCC, 0xCC, 0x3D}});
    c.firmware().script_once(1, CardAnswer{0, {0x00, 0x00, 0xC0, 0xBF}});
    double on = 0, off = 0;
    ASSERT_EQ(q7216_get_pwm_onoff_duty(0, 9, &on, &off), 0);
    EXPECT_EQ(on, static_cast<double>(0.1f));
    EXPECT_EQ(off, -1.5);
    expect_param_requests({{135, 9}, {136, 9}});
    c.firmware().script_once(1, CardAnswer{3, {}});
    c.firmware().script_once(1, CardAnswer{0, {0x01, 0x02}});
    ASSERT_EQ(q7216_get_pwm_onoff_duty(0, 9, &on, &off), 0);
    EXPECT_EQ(on, 4294967296.0);
    EXPECT_EQ(off, 4294967296.0);

    // DA read-back of 141: the 12-bit code to volts, truncated to millivolts, from one read. A
    // millivolt DA is read a second time as a signed word, which gives the volts; the first of
    // the two reads that fails gives the status, Vout as it was.
    c.firmware().clear_requests();
    c.firmware().script_once(1, CardAnswer{0, {0xA3, 0xB5, 0x66, 0x77}});
    ASSERT_EQ(q7216_get_da_output(0, 2, &vout), 0);
    EXPECT_DOUBLE_EQ(vout, 3.522);
    expect_param_requests({{141, 2}});
    main_card(0).m_byCmd237 = 4;
    const struct {
        CardAnswer first, second;
        uint16_t status;
        double volts;
    } da[] = {
        {CardAnswer{0, {0x34, 0x12, 0x66, 0x77}}, CardAnswer{0, {0xA3, 0xB5, 0x66, 0x77}}, 0, -19.037},
        {CardAnswer{0, {0x34, 0x12, 0x66, 0x77}}, CardAnswer{3, {}}, 3, 42.0},
        {CardAnswer{5, {}}, CardAnswer{0, {0xA3, 0xB5, 0x66, 0x77}}, 5, 42.0},
        {CardAnswer{0, {0x34, 0x12, 0x66, 0x77}}, CardAnswer{0, {0xA3}}, 18, 42.0},
    };
    for (const auto& k : da) {
        SCOPED_TRACE(testing::Message() << "statuses " << k.first.status << ", " << k.second.status);
        c.firmware().clear_requests();
        c.firmware().script_once(1, k.first);
        c.firmware().script_once(1, k.second);
        vout = 42.0;
        EXPECT_EQ(q7216_get_da_output(0, 1, &vout), k.status);
        EXPECT_DOUBLE_EQ(vout, k.volts);
        expect_param_requests({{141, 1}, {141, 1}});
    }
    main_card(0).m_byCmd237 = 0;

    // CAN state: 132 at index 0 read as a signed byte; a failed read is a fault state.
    const struct {
        CardAnswer answer;
        int16_t value;
        uint16_t state;
    } can[] = {
        {CardAnswer{0, {0x7E, 0x11, 0x22, 0x33}}, 126, 1},
        {CardAnswer{0, {0x00, 0x44, 0x55, 0x66}}, 0, 0},
        {CardAnswer{0, {0x81, 0x00, 0x00, 0x00}}, 0, 2},
        {CardAnswer{3, {}}, 0, 2},
    };
    for (const auto& k : can) {
        c.firmware().script_once(1, k.answer);
        int16_t value = 99;
        uint16_t state = 99;
        ASSERT_EQ(q7216_get_can_state(0, &value, &state), 0);
        EXPECT_EQ(value, k.value);
        EXPECT_EQ(state, k.state);
        EXPECT_EQ(le16(request(1), 6), 132);
        EXPECT_EQ(le16(request(1), 8), 0);
    }
}

TEST_F(IoBackends, PointMoveInAList) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    main_card(0).m_byCrdNum = 4;
    main_card(0).m_dfEquiv[1] = 0.0;  // repaired to 1.0
    c.firmware().script(182, CardAnswer{0, {}});
    EXPECT_EQ(q7216_conti_pmove_unit(0, 0, 1, -1.5, 1, 0, 9), 0);
    const Bytes req = sent(c, 182).at(0).bytes;
    EXPECT_EQ(req[16], 2);  // list 0 of the older set
    EXPECT_EQ(req[17], 1);
    EXPECT_EQ(static_cast<int32_t>(le32(req, 20)), -2);
    EXPECT_EQ(main_card(0).m_dfEquiv[1], 1.0);
    EXPECT_EQ(q7216_conti_pmove_unit(0, 4, 1, 1.0, 1, 0, 9), 2);
    EXPECT_EQ(q7216_conti_pmove_unit(0, 0, 128, 1.0, 1, 0, 9), 2);
    EXPECT_EQ(q7216_conti_pmove_unit(0, 0, 1, NAN, 1, 0, 9), 2);
}

// The list actions reach the list the segments of crd reach: on the older command set 0 is list
// 2, 1 list 3, 128 and 129 lists 4 and 5, but on the 0x7339 platform every number stays as it is.
// The kar_ forms take the same road outside pack mode.
TEST_F(IoBackends, ListActionsNumberTheListAsTheSegmentsDo) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    main_card(0).m_byCrdNum = 4;
    for (uint16_t id : {176, 178, 179, 182}) c.firmware().script(id, CardAnswer{0, Bytes(20, 0)});
    struct Call {
        const char* name;
        uint16_t command;
        size_t crd_at;
        uint16_t (*call)(uint16_t crd);
    };
    static uint16_t mode = 0;
    static double v1 = 0, v2 = 0, v3 = 0;
    const Call calls[] = {
        {"q7216_conti_set_pwm_output", 176, 12,
         [](uint16_t crd) { return q7216_conti_set_pwm_output(0, crd, 2, 0.5, 9); }},
        {"q7216_conti_set_pwm_follow_speed", 178, 12,
         [](uint16_t crd) { return q7216_conti_set_pwm_follow_speed(0, crd, 2, 1, 9, 9, 1.5); }},
        {"q7216_conti_get_pwm_follow_speed", 179, 12,
         [](uint16_t crd) { return q7216_conti_get_pwm_follow_speed(0, crd, 2, &mode, &v1, &v2, &v3); }},
        {"q7216_conti_pmove_unit", 182, 16,
         [](uint16_t crd) { return q7216_conti_pmove_unit(0, crd, 1, 1.5, 1, 0, 9); }},
        {"kar_conti_set_pwm_output", 176, 12, [](uint16_t crd) { return kar_conti_set_pwm_output(0, crd, 2, 0.5, 9); }},
        {"kar_conti_set_pwm_follow_speed", 178, 12,
         [](uint16_t crd) { return kar_conti_set_pwm_follow_speed(0, crd, 2, 1, 9, 9, 1.5); }},
        {"kar_conti_get_pwm_follow_speed", 179, 12,
         [](uint16_t crd) { return kar_conti_get_pwm_follow_speed(0, crd, 2, &mode, &v1, &v2, &v3); }},
        {"kar_conti_pmove_unit", 182, 16, [](uint16_t crd) { return kar_conti_pmove_unit(0, crd, 1, 1.5, 1, 0, 9); }},
    };
    struct Case {
        uint32_t platform;
        uint16_t crd;
        uint8_t list;
    };
    const Case cases[] = {{0, 0, 2}, {0, 1, 3}, {0, 129, 5}, {0x7339, 0, 0}, {0x7339, 1, 1}, {0x7339, 129, 129}};
    for (const Case& k : cases) {
        main_card(0).m_dwPlatform = k.platform;
        for (const Call& call : calls) {
            SCOPED_TRACE(testing::Message()
                         << call.name << ", platform 0x" << std::hex << k.platform << std::dec << ", crd " << k.crd);
            c.firmware().clear_requests();
            ASSERT_EQ(call.call(k.crd), 0);
            const Bytes r = last(c, call.command);
            ASSERT_GT(r.size(), call.crd_at);
            EXPECT_EQ(r[call.crd_at], k.list);
        }
    }
}

TEST_F(IoBackends, PwmFollowingTheListSpeed) {
    sim::SimPersonaCard& c = start(sim::older_set_persona(0));
    main_card(0).m_byCrdNum = 4;
    c.firmware().script(178, CardAnswer{0, {}});
    EXPECT_EQ(q7216_conti_set_pwm_follow_speed(0, 1, 2, 3, -100.5, 0.75, -2.5), 0);
    Bytes r = last(c, 178);
    EXPECT_EQ(r[12], 3);  // list 1 of the older set
    EXPECT_EQ(r[13], 2);
    EXPECT_EQ(r[24], 3);
    float f = 0;
    std::memcpy(&f, r.data() + 16, 4);
    EXPECT_EQ(f, 0.75f);
    EXPECT_EQ(le32(r, 20), 2500u);
    EXPECT_EQ(le32(r, 28), 100500u);
    EXPECT_EQ(q7216_conti_set_pwm_follow_speed(0, 1, 2, 1, 9, 9, 1.5), 0);
    r = last(c, 178);
    EXPECT_EQ(le32(r, 20), 1500u);
    EXPECT_EQ(le32(r, 28), 0u);
    EXPECT_EQ(q7216_conti_set_pwm_follow_speed(0, 1, 12, 3, 1, 1, 1), 2);
    EXPECT_EQ(q7216_conti_set_pwm_follow_speed(0, 1, 2, 3, NAN, 1, 1), 2);

    // Mode 5 answers only the output value.
    Bytes reply(20, 0);
    reply[8] = 0xC4;  // 2500 at reply byte 20
    reply[9] = 0x09;
    reply[12] = 5;
    reply[16] = 1;
    c.firmware().script_once(179, CardAnswer{0, reply});
    uint16_t mode = 0;
    double max_vel = 9, max_value = 9, out = 0;
    EXPECT_EQ(q7216_conti_get_pwm_follow_speed(0, 1, 2, &mode, &max_vel, &max_value, &out), 0);
    EXPECT_EQ(mode, 5);
    EXPECT_DOUBLE_EQ(out, 2.5);
    EXPECT_EQ(max_vel, 0.0);
    EXPECT_EQ(max_value, 0.0);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
