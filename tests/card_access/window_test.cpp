/*
 * Checks the card access calls against a simulated PCI card from both sides: a test plants or
 * inspects bytes directly in the simulator's mailbox and registers, while the call under test goes
 * through a card context opened on the same card. Each test starts with a new card, a 0x1000-byte
 * window and the firmware off. The context is one static object shared by the tests, so it has to
 * be opened after the card exists and closed before that card is destroyed. Expected values are
 * mostly statuses at the edge of a limit, plus the bytes just beside the range that was moved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "card/pci_card.h"
#include "card_access/card_device.h"
#include "card_access/card_status.h"
#include "card_access/card_window.h"
#include "motionhost/kar.h"
#include "support/card_fixture.h"
#include "support/test_env.h"

extern "C" int kar_header_compiles_as_c(void);

namespace mh::card {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::SimPciCard;
using sim::SimPciCardConfig;

class WindowTest : public testing::Test {
protected:
    // Built on first use and then kept for the whole run, so whatever a test leaves in it is still
    // there for the next one until the window is closed.
    static CardContext& ctx() {
        static CardContext c;
        return c;
    }

    void SetUp() override {
        SimPciCardConfig config;
        config.window_size = 0x1000;
        config.run_firmware = false;
        card_ = std::make_unique<SimPciCard>(config);
        ASSERT_TRUE(card_->plugged());
        // Takes the same config as the card, so the context and the simulator agree on the window
        // size that the limit tests count up to.
        mh::test::open_card_window(ctx(), config);
    }

    void TearDown() override {
        // The window goes first, while the card behind it still exists. Slot 0 of the scan table
        // is then zeroed because one test copies the open context there, and that copy would
        // outlive the card.
        mh::test::close_card_window(ctx());
        std::memset(&g_aCardScan[0], 0, sizeof(CardContext));
        card_.reset();
    }

    std::unique_ptr<SimPciCard> card_;
};

TEST_F(WindowTest, ReadsHandBackExactlyTheCountAndWritesZeroPadTheLastWord) {
    uint8_t* m = card_->mailbox();
    // Byte 100 + i holds 0xA0 + i, so a read of 6 must end with 0xA5; an overrun would show as
    // 0xA6 in place of the 0xEE filler.
    for (int i = 0; i < 16; ++i) m[100 + i] = static_cast<uint8_t>(0xA0 + i);
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(card_mem_read(&ctx(), 100, out, 6), kCardOk);
    EXPECT_EQ(out[5], 0xA5);
    EXPECT_EQ(out[6], 0xEE);  // nothing past the count reaches the caller

    // The 0xFF filler makes the padding visible: the second word must read 0x00000605, where
    // untouched upper bytes would give 0xFFFF0605.
    std::memset(m + 200, 0xFF, 8);
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(card_mem_write(&ctx(), 200, six, 6), kCardOk);  // two words
    EXPECT_EQ(card_->mailbox_word(200), 0x04030201u);
    EXPECT_EQ(card_->mailbox_word(204), 0x00000605u);

    double d = 0;
    const double value = -2.5;
    std::memcpy(m + 0x800, &value, 8);
    ASSERT_EQ(card_mem_read_double(&ctx(), 0x800, &d), kCardOk);
    EXPECT_EQ(d, -2.5);

    std::memcpy(card_->registers() + 0x44, six, 4);
    uint32_t word = 0;
    ASSERT_EQ(card_mem_read_bar2(&ctx(), 0x44, &word, 4), kCardOk);
    EXPECT_EQ(word, 0x04030201u);
    ASSERT_EQ(card_mem_write_bar2(&ctx(), 0x144, six, 6), kCardOk);
    // Six bytes from 0x144 end at 0x149, so the last one, 6, has to arrive although it lies in a
    // partial word.
    EXPECT_EQ(card_->registers()[0x149], 6);
}

TEST_F(WindowTest, CountsBeyondTheBufferOrTheWindowAreRefused) {
    // Larger than the biggest count below, 4097, so each refusal concerns the call's own limit or
    // the window and not the room in this vector.
    std::vector<uint8_t> big(5000);
    struct Case {
        const char* name;
        uint16_t status;
        uint16_t expected;
    };
    // The calls run while the table is being filled, top to bottom; the loop only compares. Window
    // edges are sums against 0x1000: 0xFFC + 4 just fits and 0xFFD + 4 is one over. A read of 2 at
    // 0xFFE would fit by bytes, but its whole word would end at 0x1002. Mass reads start at 1500,
    // so 2596 bytes are the most that fit.
    const Case cases[] = {
        {"read 1264", card_mem_read(&ctx(), 0, big.data(), 1264), kCardOk},
        {"read 1265", card_mem_read(&ctx(), 0, big.data(), 1265), kCardBadArgument},
        {"read_2k 2048", card_mem_read_2k(&ctx(), 0, big.data(), 2048), kCardOk},
        {"read_2k 2049", card_mem_read_2k(&ctx(), 0, big.data(), 2049), kCardBadArgument},
        {"read_4k 4096", card_mem_read_4k(&ctx(), 0, big.data(), 4096), kCardOk},
        {"read_4k past the window", card_mem_read_4k(&ctx(), 4, big.data(), 4096), kCardBadArgument},
        {"read_long 3601", card_mem_read_long(&ctx(), 0, big.data(), 3601), kCardBadArgument},
        {"write 1265", card_mem_write(&ctx(), 0, big.data(), 1265), kCardBadArgument},
        {"write_4k 4097", card_mem_write_4k(&ctx(), 0, big.data(), 4097), kCardBadArgument},
        {"write_long 3600", card_mem_write_long(&ctx(), 0, big.data(), 3600), kCardOk},
        {"last word of the window", card_mem_write(&ctx(), 0xFFC, big.data(), 4), kCardOk},
        {"one byte past the window", card_mem_write(&ctx(), 0xFFD, big.data(), 4), kCardBadArgument},
        {"partial word past the window", card_mem_read(&ctx(), 0xFFE, big.data(), 2), kCardBadArgument},
        {"block read past the window", card_mem_block_read(&ctx(), 0xF00, big.data(), 0x101), kCardBadArgument},
        {"block write 1265", card_mem_block_write(&ctx(), 0, big.data(), 1265), kCardBadArgument},
        {"mass read to the end of the window", card_mass_read(&ctx(), 0x1000 - 1500), kCardOk},
        {"mass read past the window", card_mass_read(&ctx(), 0x1000 - 1500 + 1), kCardBadArgument},
        {"mass read 3001", card_mass_read(&ctx(), 3001), kCardBadArgument},
        {"mass write 1264", card_mass_write(&ctx(), 1264), kCardOk},
        {"mass check 1265", card_mass_check(&ctx(), 1265), kCardBadArgument},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.name;
}

// The request's read-back: the window is compared with the caller's bytes where it stands, the
// count exactly (a byte of the last word past the count does not count), on a memory window
// and on an IO window alike.
TEST_F(WindowTest, ReadBackCheckComparesExactlyTheCount) {
    struct Case {
        const char* name;
        uint32_t count;
        int32_t altered;  // window byte changed after the write, -1 none
        bool holds;
    };
    // With a count of 10 the last word covers bytes 8 to 11, so byte 9 must matter and byte 10
    // must not. With a count of 8 the same border falls between two words, at 7 and 8.
    const Case cases[] = {
        {"as written", 10, -1, true},
        {"first byte", 10, 0, false},
        {"a middle word", 10, 5, false},
        {"last byte of a partial word", 10, 9, false},
        {"past the count in the last word", 10, 10, true},
        {"whole words, the next word", 8, 8, true},
        {"whole words, the last byte", 8, 7, false},
        {"one byte", 1, 1, true},
        {"one byte, altered", 1, 0, false},
    };
    for (const bool io : {false, true}) {
        if (io) {  // the same on a mailbox of IO ports
            // Closed before the assignment below destroys the card this window was opened on. The
            // fixture then owns the IO card, and TearDown closes that one.
            mh::test::close_card_window(ctx());
            SimPciCardConfig config;
            config.window_size = 0x1000;
            config.run_firmware = false;
            config.mailbox_io = true;
            card_ = std::make_unique<SimPciCard>(config);
            ASSERT_TRUE(card_->plugged());
            mh::test::open_card_window(ctx(), config);
        }
        uint8_t bytes[12];
        for (uint32_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(0x31 + i);
        for (const Case& c : cases) {
            // Refilled for each case, so a byte altered by the previous one cannot decide the
            // next.
            std::memset(card_->mailbox() + 64, 0xEE, 16);
            ASSERT_EQ(card_window_write(&ctx(), kSpaceMailbox, 64, bytes, c.count, kWindowBuffer), kCardOk);
            // Flipping one bit guarantees a different value whatever was there: byte 0 goes from
            // 0x31 to 0x71.
            if (c.altered >= 0) card_->mailbox()[64 + c.altered] ^= 0x40;
            EXPECT_EQ(card_window_holds(&ctx(), kSpaceMailbox, 64, bytes, c.count, kWindowBuffer), c.holds)
                << c.name << (io ? " (IO)" : "");
        }
        card_->mailbox()[64] = bytes[0];
        EXPECT_FALSE(card_window_holds(&ctx(), kSpaceMailbox, 64, bytes, 8, 4)) << "beyond the capacity";
        EXPECT_FALSE(card_window_holds(&ctx(), kSpaceMailbox, 0xFFC, bytes, 5, kWindowBuffer)) << "past the window";
    }
}

TEST_F(WindowTest, ClosedCardGives9OnReadsAnd1OnWrites) {
    static CardContext closed;
    // An all-zero context is what the calls take as a card that is not open.
    std::memset(&closed, 0, sizeof closed);
    uint8_t b[8] = {};
    uint32_t word = 0;
    double d = 0;
    EXPECT_EQ(card_mem_read(&closed, 0, b, 4), kCardNotOpen);
    EXPECT_EQ(card_mem_read_bar2(&closed, 0, b, 4), kCardNotOpen);
    EXPECT_EQ(card_mem_read_double(&closed, 0, &d), kCardNotOpen);
    EXPECT_EQ(card_mem_block_read(&closed, 0, b, 4), kCardNotOpen);
    EXPECT_EQ(card_mem_write(&closed, 0, b, 4), kCardWriteNotOpen);
    EXPECT_EQ(card_mem_write_bar2(&closed, 0, b, 4), kCardWriteNotOpen);
    EXPECT_EQ(card_mem_block_write(&closed, 0, b, 4), kCardWriteNotOpen);
    EXPECT_EQ(card_ctrl_reg_write(&closed, 0, 1), kCardWriteNotOpen);
    // Control register access answers with the write status in both directions, unlike the memory
    // reads above.
    EXPECT_EQ(card_ctrl_reg_read(&closed, 0, &word), kCardWriteNotOpen);
    // This call returns the register value itself and so has no status to give; a closed card
    // reads as 0.
    EXPECT_EQ(card_reg_read_dword(&closed, 0), 0u);
    EXPECT_EQ(card_mass_read(&closed, 16), kCardNotOpen);
}

TEST_F(WindowTest, ResetRegisterMustReadBack) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    EXPECT_EQ(card_reset_reg_set(&ctx(), 8, 0x5A), kCardOk);
    EXPECT_EQ(card_->control_word(8), 0x5Au);
    // From here the control register ignores writes. Setting 0x77 reads back the earlier 0x5A, and
    // that mismatch is what turns the result into kCardNotVerified.
    card_->set_faults(sim::MailboxFaults{.control_stuck = true});
    EXPECT_EQ(card_reset_reg_set(&ctx(), 8, 0x77), kCardNotVerified);
    EXPECT_EQ(card_->control_word(8), 0x5Au);
}

TEST_F(WindowTest, MassTestRunsAtTheReplyArea) {
    // 16 zero bytes from 1500: the bytes on either side keep what they held.
    std::memset(card_->mailbox() + 1499, 0xCC, 18);
    // The filler covers 1499 to 1516 and the 16 zero bytes cover 1500 to 1515, which leaves one
    // filler byte on each side as a guard.
    ASSERT_EQ(card_mass_write(&ctx(), 16), kCardOk);  // a zeroed buffer
    EXPECT_EQ(card_->mailbox()[1499], 0xCC);
    EXPECT_EQ(card_->mailbox_word(1500), 0u);
    EXPECT_EQ(card_->mailbox_word(1512), 0u);
    EXPECT_EQ(card_->mailbox()[1515], 0);
    EXPECT_EQ(card_->mailbox()[1516], 0xCC);
    EXPECT_EQ(card_mass_check(&ctx(), 16), kCardOk);
}

TEST_F(WindowTest, RawRegisterExportsTakeAnEnumerationIndex) {
    EXPECT_EQ(kar_header_compiles_as_c(), 1);
    // The exports find their card by index in this table, so the open context is copied into slot
    // 0 first; without it index 0 would meet a closed entry.
    g_aCardScan[0] = ctx();
    EXPECT_EQ(write_dword_pci_register(0, 0x40, 0xCAFEF00D), 0);
    EXPECT_EQ(card_->mailbox_word(0x40), 0xCAFEF00Du);
    EXPECT_EQ(read_dword_pci_register(0, 0x40), 0xCAFEF00Du);
    // Index 16 gives kCardNotOpen even for a write, whereas index 1 is accepted as a slot whose
    // card is closed and gives the write status.
    EXPECT_EQ(write_dword_pci_register(16, 0x40, 1), kCardNotOpen);
    EXPECT_EQ(read_dword_pci_register(16, 0x40), 0u);
    EXPECT_EQ(write_dword_pci_register(1, 0x40, 1), kCardWriteNotOpen);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::card
