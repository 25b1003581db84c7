// The register readers and writers against the simulated card's windows, for the older layout
// (window 2), the newer layout (window 2) and the newer layout of 4 MB cards (window 0). The
// offsets are written out here from the cards' register map, not taken from the library.
#include <thread>

#include "card_access/card_registers.h"
#include "card_access/card_status.h"
#include "startup_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// Where a layout keeps each value: window and offsets of port p / axis slot a.
struct Layout {
    const char* name;
    sim::Persona (*make)(uint8_t);
    bool window0;  // the registers sit in the mailbox window
    uint32_t input, output_read, output_write, position, encoder, target, speed, io_status, errcode;
};

const Layout kLayouts[] = {
    {"older", sim::older_set_persona, false, 0x08, 0x28, 0x18, 0x40, 0x44, 0x54, 0x58, 0x48, 0x4C},
    {"newer", sim::newer_set_persona, false, 0x44, 0xC4, 0x144, 0x200, 0x208, 0x210, 0x218, 0x220, 0x224},
    {"newer 4 MB", sim::hardware_9647_persona, true, 0x3F8044, 0x3F80C4, 0x3F8144, 0x3F8200, 0x3F8208, 0x3F8210,
     0x3F8218, 0x3F8220, 0x3F8224},
};

class RegisterTest : public StartupTest {
protected:
    sim::SimPersonaCard& start(sim::Persona persona) {
        sim::SimPersonaCard& c = plug(std::move(persona));
        EXPECT_EQ(kar_board_init(), 1);
        return c;
    }

    static void poke(sim::SimPersonaCard& c, bool window0, uint32_t offset, uint32_t value) {
        if (window0) c.pci().set_mailbox_word(offset, value);
        else c.pci().set_register_word(offset, value);
    }
    static uint32_t peek(sim::SimPersonaCard& c, bool window0, uint32_t offset) {
        return window0 ? c.pci().mailbox_word(offset) : c.pci().register_word(offset);
    }
};

TEST_F(RegisterTest, PortsAndAxisWordsOfEachLayout) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        sim::SimPersonaCard& c = start(l.make(0));
        EXPECT_EQ(main_card(0).m_byRegLayout, l.window0 || l.input == 0x44 ? 1 : 0);

        poke(c, l.window0, l.input + 4, 0x00000005);  // input port 1
        EXPECT_EQ(q9647_read_inport_bar2(0, 1), 5u);
        EXPECT_EQ(q9647_read_inbit_bar2(0, 32), 1u);  // bit 32: bit 0 of port 1
        EXPECT_EQ(q9647_read_inbit_bar2(0, 33), 0u);
        EXPECT_EQ(q9647_read_inbit_bar2(0, 34), 1u);

        poke(c, l.window0, l.output_read, 0xF0);
        EXPECT_EQ(q9647_read_outport_bar2(0, 0), 0xF0u);
        EXPECT_EQ(q9647_read_outbit_bar2(0, 4), 1u);
        EXPECT_EQ(q9647_read_outbit_bar2(0, 3), 0u);

        EXPECT_EQ(q9647_write_outport_bar2(0, 2, 0xABCD), 0);
        EXPECT_EQ(peek(c, l.window0, l.output_write + 8), 0xABCDu);

        // A bit write reads the port first (the older layout from the read register, the newer
        // from the write register), changes one bit and writes the port.
        poke(c, l.window0, l.output_write, 0x10);
        EXPECT_EQ(q9647_write_outbit_bar2(0, 1, 1), 0);
        EXPECT_EQ(peek(c, l.window0, l.output_write), l.output_read == 0x28 ? 0xF2u : 0x12u);
        EXPECT_EQ(q9647_write_outbit_bar2(0, 4, 0), 0);
        EXPECT_EQ(peek(c, l.window0, l.output_write), l.output_read == 0x28 ? 0xE0u : 0x02u);

        const uint32_t axis = 2;
        poke(c, l.window0, l.position + 64 * axis, static_cast<uint32_t>(-1234));
        poke(c, l.window0, l.encoder + 64 * axis, 5678);
        poke(c, l.window0, l.target + 64 * axis, 9000);
        poke(c, l.window0, l.speed + 64 * axis, static_cast<uint32_t>(-50));
        poke(c, l.window0, l.io_status + 64 * axis, 0x0102);
        poke(c, l.window0, l.errcode + 64 * axis, 0x33);
        EXPECT_EQ(q9647_get_position_bar2(0, axis), -1234);
        EXPECT_EQ(q9647_get_encoder_bar2(0, axis), 5678);
        EXPECT_EQ(q9647_get_target_position_bar2(0, axis), 9000);
        EXPECT_EQ(q9647_get_speed_bar2(0, axis), -50);
        EXPECT_EQ(q9647_axis_io_status_bar2(0, axis), 0x0102u);
        EXPECT_EQ(q9647_get_axis_errcode_bar2(0, axis), 0x33u);
        TearDown();
    }
}

TEST_F(RegisterTest, TorqueStateAndBusErrorFollowTheWindowNotTheLayout) {
    sim::SimPersonaCard& older = start(sim::older_set_persona(0));
    card::CardContext* c = &main_card(0);
    older.pci().set_register_word(0x22C + 64, 77);  // torque of slot 1: the newer offsets in window 2
    older.pci().set_register_word(4, 0xE1);
    older.pci().set_register_word(0x50 + 64, 0x637);  // drive state of slot 1: the older offset
    EXPECT_EQ(card::card_reg_get_torque(c, 1), 77u);
    EXPECT_EQ(card::card_reg_get_bus_errcode(c), 0xE1u);
    EXPECT_EQ(card::card_reg_get_state_machine(c, 1), 0x637u);
    TearDown();

    sim::SimPersonaCard& big = start(sim::hardware_9647_persona(0));
    c = &main_card(0);
    big.pci().set_mailbox_word(0x3F822C + 64, 88);
    big.pci().set_mailbox_word(0x3F8004, 0xE2);
    big.pci().set_mailbox_word(0x3F8228 + 64, 0x1637);
    EXPECT_EQ(card::card_reg_get_torque(c, 1), 88u);
    EXPECT_EQ(card::card_reg_get_bus_errcode(c), 0xE2u);
    EXPECT_EQ(card::card_fast_get_state_machine(c, 1), 0x1637u);
    EXPECT_EQ(card::card_fast_get_torque(c, 1), 88u);
}

TEST_F(RegisterTest, StatusBlockDoublesOfA4MbCard) {
    sim::SimPersonaCard& sim_card = start(sim::hardware_9647_persona(0));
    card::CardContext* c = &main_card(0);
    const uint32_t slot = 3;
    sim_card.pci().set_mailbox_double(0x3F8200 + 64 * slot, 12.5);
    sim_card.pci().set_mailbox_double(0x3F8208 + 64 * slot, -7.25);
    sim_card.pci().set_mailbox_double(0x3F8210 + 64 * slot, 100.0);
    sim_card.pci().set_mailbox_double(0x3F8218 + 64 * slot, 3.5);
    EXPECT_DOUBLE_EQ(card::card_fast_get_position(c, slot), 12.5);
    EXPECT_DOUBLE_EQ(card::card_fast_get_encoder(c, slot), -7.25);
    EXPECT_DOUBLE_EQ(card::card_fast_get_target_position(c, slot), 100.0);
    EXPECT_DOUBLE_EQ(card::card_fast_get_speed(c, slot), 3.5);
    // Past the window, or without a card, nothing is read.
    EXPECT_DOUBLE_EQ(card::card_fast_get_position(c, 0x10000), 0.0);
    EXPECT_DOUBLE_EQ(card::card_reg_get_position(nullptr, 0), 0.0);
}

TEST_F(RegisterTest, BusAxesAreLookedUpInTheAxisMap) {
    sim::SimPersonaCard& sim_card = start(sim::bus_axis_persona(0));  // map {5, 7, -1, -1}, older layout
    const card::CardContext& c = main_card(0);
    uint32_t slot = 0;
    EXPECT_EQ(card::card_axis_to_slot(c, 7, &slot), 1);
    EXPECT_EQ(slot, 1u);
    EXPECT_EQ(card::card_axis_to_slot(c, 9, &slot), 0);  // not in the map: the number itself
    EXPECT_EQ(slot, 9u);
    EXPECT_EQ(card::card_axis_to_slot(c, 0xFFFF, &slot), 1);  // -1 compared as 16 bits
    EXPECT_EQ(slot, 2u);
    sim_card.pci().set_register_word(64 * 2, 700);   // slot 1's position
    sim_card.pci().set_register_word(64 * 10, 900);  // slot 9's
    EXPECT_EQ(q9647_get_position_bar2(0, 7), 700);
    EXPECT_EQ(q9647_get_position_bar2(0, 9), 900);
}

TEST_F(RegisterTest, DoneWordsOfTheMailboxWindow) {
    sim::SimPersonaCard& older = start(sim::older_set_persona(0));  // 2 KB window: words from 1450
    older.pci().set_mailbox_word(1448, 0x0102u << 16);              // axis 0 is the upper half: the 16 bits at 1450
    older.pci().set_mailbox_word(1456, 0x0304);                     // axis 3: the 16 bits at 1456
    card::CardContext* c = &main_card(0);
    EXPECT_EQ(card::card_read_done_byte(c, 0), 0x02);
    EXPECT_EQ(card::card_read_done_word(c, 0), 0x02);  // older command set: the low byte
    EXPECT_EQ(card::card_read_done_word(c, 3), 0x04);
    TearDown();

    sim::SimPersonaCard& newer = start(sim::newer_set_persona(0));  // 4 KB window: words from 2012
    newer.pci().set_mailbox_word(2012, 0x0506u << 16 | 0x0201u);
    c = &main_card(0);
    EXPECT_EQ(card::card_read_done_word(c, 1), 0x0506);
    EXPECT_EQ(card::card_read_done_word(c, 0), 0x0201);  // newer command set: the whole word
    EXPECT_EQ(card::card_read_done_byte(c, 1), 0x06);

    EXPECT_EQ(card::card_done_word_base(0x400), 450u);
    EXPECT_EQ(card::card_done_word_base(0x4000), 4002u);
    EXPECT_EQ(card::card_done_word_base(0x400000), 4002u);
    EXPECT_EQ(card::card_read_done_word(c, 60000), 0);  // beyond the window
}

TEST_F(RegisterTest, Family8153) {
    sim::SimPersonaCard& sim_card = start(sim::group_k_persona(0));
    sim_card.pci().set_register_word(0x14, 0x2);   // input port 0
    sim_card.pci().set_register_word(0x18, 0x77);  // input port 1
    EXPECT_EQ(q8153_read_inbit(0, 33), 1u);        // bit 33: bit 1 of port 0
    EXPECT_EQ(q8153_read_inbit(0, 0), 0u);
    EXPECT_EQ(q8153_read_inport(0, 1), 0x77u);

    sim_card.pci().set_register_word(0x08, 0x100);  // output port 0: read and written at 8
    EXPECT_EQ(q8153_read_outbit(0, 40), 1u);
    EXPECT_EQ(q8153_write_outbit(0, 2, 1), 0);
    EXPECT_EQ(sim_card.pci().register_word(0x08), 0x104u);
    EXPECT_EQ(q8153_write_outport(0, 1, 0x55), 0);
    EXPECT_EQ(sim_card.pci().register_word(0x0C), 0x55u);
    EXPECT_EQ(q8153_read_outport(0, 1), 0x55u);

    sim_card.pci().set_register_word(64 * 2, static_cast<uint32_t>(-9));  // axis 1 position
    sim_card.pci().set_register_word(0x44 + 64, 44);
    sim_card.pci().set_register_word(0x48 + 64, 0x8);
    EXPECT_EQ(q8153_get_position(0, 1), -9);
    EXPECT_EQ(q8153_get_encoder(0, 1), 44);
    EXPECT_EQ(q8153_axis_io_status(0, 1), 0x8u);
}

TEST_F(RegisterTest, CardNumberAndWindowAreChecked) {
    start(sim::older_set_persona(0));
    // Beyond the 64 KB register window: nothing is read or written.
    EXPECT_EQ(q9647_write_outport_bar2(0, 0xFFFF, 1), card::kCardBadArgument);
    EXPECT_EQ(q9647_get_position_bar2(0, 0xFFFF), 0);
    EXPECT_EQ(q8153_write_outport(0, 0xFFFF, 1), card::kCardBadArgument);
    // A card number above 15, and a card that is not open.
    EXPECT_EQ(q9647_read_inport_bar2(16, 0), 0u);
    EXPECT_EQ(q9647_write_outport_bar2(16, 0, 1), card::kCardNotOpen);
    EXPECT_EQ(q9647_write_outbit_bar2(16, 0, 1), card::kCardNotOpen);
    EXPECT_EQ(q8153_read_inbit(16, 0), 0u);
    EXPECT_EQ(q8153_write_outbit(16, 0, 1), card::kCardNotOpen);
    EXPECT_EQ(q8153_get_position(16, 0), 0);
    EXPECT_EQ(q9647_read_inport_bar2(7, 0), 0u);
    EXPECT_EQ(q9647_write_outport_bar2(7, 0, 1), card::kCardWriteNotOpen);
}

// Input ports are numbered 0..255: a larger port number (or bit number / 32) is taken modulo
// 256, so it reads a port of the card, never another register of the window.
TEST_F(RegisterTest, InputPortNumbersAreEightBits) {
    sim::SimPersonaCard& older = start(sim::older_set_persona(0));  // input port p at 0x08 + 4p
    older.pci().set_register_word(0x08 + 4 * 1, 0x11);
    older.pci().set_register_word(0x08 + 4 * 255, 0x80000000u);
    older.pci().set_register_word(0x08 + 4 * 257, 0xBAD0);  // what an uncut port 257 would read
    struct Case {
        const char* name;
        uint32_t got;
        uint32_t expected;
    };
    const Case cases[] = {
        {"port 257 is port 1", q9647_read_inport_bar2(0, 257), 0x11},
        {"port 0xFFFF is port 255", q9647_read_inport_bar2(0, 0xFFFF), 0x80000000u},
        {"bit 257 * 32 is bit 0 of port 1", q9647_read_inbit_bar2(0, 257 * 32), 1},
        {"bit 0xFFFF is bit 31 of port 255", q9647_read_inbit_bar2(0, 0xFFFF), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
    TearDown();

    sim::SimPersonaCard& k = start(sim::group_k_persona(0));  // input port p at 0x14 + 4p
    k.pci().set_register_word(0x14 + 4 * 2, 0x22);
    k.pci().set_register_word(0x14 + 4 * 258, 0xBAD0);
    EXPECT_EQ(q8153_read_inport(0, 258), 0x22u);
}

TEST_F(RegisterTest, BitWritesOfManyThreadsAreNotLost) {
    sim::SimPersonaCard& sim_card = start(sim::group_k_persona(0));
    std::vector<std::thread> threads;
    for (uint16_t bit = 0; bit < 8; ++bit) {
        threads.emplace_back([bit] {
            for (int i = 0; i < 200; ++i) {
                q8153_write_outbit(0, bit, 1);
                q8153_write_outbit(0, bit, 0);
            }
            q8153_write_outbit(0, bit, 1);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(sim_card.pci().register_word(0x08), 0xFFu);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
