// Closing the cards and resetting them: what reaches each card, what is released, what is kept.
#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "card_access/card_status.h"
#include "platform/debug_output.h"
#include "platform/paths.h"
#include "startup_fixture.h"
#include "support/test_env.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::CardAnswer;
using sim::CardRequestRecord;

// The stop of every axis: command 5 with axis 255 in an 8-byte request.
bool is_emergency_stop(const CardRequestRecord& r) {
    // The size test comes before the read of byte 6, so a shorter request is rejected without
    // indexing past its end. The first 16-bit word must repeat the size, 8.
    return r.command == 5 && r.bytes.size() == 8 && le16(r.bytes, 0) == 8 && r.bytes[6] == 255;
}

size_t emergency_stops(const std::vector<CardRequestRecord>& requests) {
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), is_emergency_stop));
}

TEST_F(StartupTest, CloseStopsEveryCardAndRestoresTheAttachRecord) {
    sim::SimPersonaCard& first = plug(sim::older_set_persona(0));
    sim::SimPersonaCard& second = plug(sim::newer_set_persona(1));
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    // A first round, so the attach record holds this process's steady count.
    ASSERT_EQ(kar_board_init(), 2);
    ASSERT_EQ(kar_board_close(), 0);
    const uint16_t attached = attach_count();

    ASSERT_EQ(kar_board_init(), 2);
    ASSERT_EQ(kar_board_init_eth(3, loopback_ip().c_str()), 0);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{0, 1, 3}));
    // The start-up traffic is dropped here, so the counts after the close cover only what the
    // close itself sent: one stop for each of the three cards.
    for (auto* f : {&first.firmware(), &second.firmware(), &eth.firmware()}) f->clear_requests();

    EXPECT_EQ(kar_board_close(), 0);
    EXPECT_EQ(emergency_stops(first.firmware().requests()), 1u);
    EXPECT_EQ(emergency_stops(second.firmware().requests()), 1u);
    EXPECT_EQ(emergency_stops(eth.firmware().requests()), 1u);
    // Both PCI cards were attached again by the second start, so the count matches the earlier
    // figure only if the close gives back exactly what that start took.
    EXPECT_EQ(attach_count(), attached);
    EXPECT_FALSE(any_device_open());
    EXPECT_FALSE(link::g_aModbusMConnect[3].IsOpen());
    // Card 3 was an Ethernet card until now. Its record falls back to the PCI connection type once
    // the link is closed.
    EXPECT_EQ(main_card(3).m_byConnectType, card::kConnectPci);
    EXPECT_TRUE(card_list_numbers().empty());
    EXPECT_EQ(card::g_nBoardInitCount, 0);
    EXPECT_EQ(main_card(0).m_wCardCount, 0);
    // The records keep their identity: only the devices and the list are gone.
    EXPECT_EQ(main_card(1).m_dwCardType, 0x16A21u);
    EXPECT_EQ(main_card(1).m_pDevice, nullptr);
    EXPECT_EQ(main_card(1).m_wOpened, 0);
}

// The Ethernet card answers its next command 5 with status 7. That status becomes the result of
// the whole close, yet the link and the PCI device are released all the same, so a caller that
// gets 7 has nothing left open.
TEST_F(StartupTest, CloseReportsAFailingStopButClosesAnyway) {
    plug(sim::older_set_persona(0));
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    ASSERT_EQ(kar_board_init(), 1);
    ASSERT_EQ(kar_board_init_eth(3, loopback_ip().c_str()), 0);
    eth.firmware().script_once(5, CardAnswer{7, {}});
    EXPECT_EQ(kar_board_close(), 7);
    EXPECT_FALSE(link::g_aModbusMConnect[3].IsOpen());
    EXPECT_FALSE(any_device_open());
}

TEST_F(StartupTest, CloseWithNothingOpenDetachesNothing) {
    plug(sim::older_set_persona(0));
    ASSERT_EQ(kar_board_init(), 1);
    // A second start while the card is already open returns 0 cards, not 1, and the single close
    // below is enough to undo both starts.
    ASSERT_EQ(kar_board_init(), 0);
    ASSERT_EQ(kar_board_close(), 0);
    const uint16_t attached = attach_count();
    EXPECT_EQ(kar_board_close(), 0);  // the second close has no device left to release
    EXPECT_EQ(attach_count(), attached);
    EXPECT_EQ(q7216_board_close(), 0);
    EXPECT_EQ(attach_count(), attached);
}

// The cards are plugged in the order 3, 1 but listed in the order 1, 3. Closing card 1 must
// therefore find its device by card number: going by bus position would stop or release card 3.
TEST_F(StartupTest, OneCardCloseClosesThatCardOnly) {
    sim::Persona a = sim::older_set_persona(3);
    a.identity.hardware_id = 4001;
    sim::Persona b = sim::older_set_persona(1);
    b.identity.hardware_id = 4002;
    plug(a);
    sim::SimPersonaCard& second = plug(b);
    ASSERT_EQ(kar_board_init(), 2);
    second.firmware().clear_requests();
    // Card 1 is the second card on the bus but the first record after the sort.
    EXPECT_EQ(kar_board_close_onecard(1), 0);
    EXPECT_EQ(emergency_stops(second.firmware().requests()), 1u);
    EXPECT_EQ(main_card(1).m_pDevice, nullptr);
    EXPECT_NE(main_card(3).m_pDevice, nullptr);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{1, 3}));  // the list entry stays
    // A null output is refused with the bad-argument status even though card 3 is open, so the
    // valid call that follows is what proves the card still answers.
    EXPECT_EQ(kar_get_total_axes(3, nullptr), card::kCardBadArgument);
    int32_t axes = 0;
    EXPECT_EQ(kar_get_total_axes(3, &axes), 0);  // card 3 still answers
    EXPECT_EQ(axes, 4);
    EXPECT_EQ(kar_board_close_onecard(16), card::kCardNotOpen);
    EXPECT_EQ(q7216_one_board_close(16), card::kCardNotOpen);
}

// Here the card number leads to a network link instead of a PCI device, and the one-card close has
// to pick the right one from the record's connection type, which it then sets back to PCI.
TEST_F(StartupTest, OneCardCloseOfAnEthernetCardClosesItsLink) {
    listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(4, loopback_ip().c_str()), 0);
    EXPECT_EQ(kar_board_close_onecard(4), 0);
    EXPECT_FALSE(link::g_aModbusMConnect[4].IsOpen());
    EXPECT_EQ(main_card(4).m_byConnectType, card::kConnectPci);
}

// ---- resets ----

std::vector<uint32_t> reset_register_writes(sim::SimPersonaCard& c) {
    // Keeps the values written to control offset 0 in the order they were written, so a reset
    // pulse shows up as {1, 0}; writes to other offsets are left out.
    std::vector<uint32_t> values;
    for (const auto& [offset, value] : c.pci().control_writes()) {
        if (offset == 0) values.push_back(value);
    }
    return values;
}

TEST_F(StartupTest, ResetOfOneCardPulsesItsResetRegister) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(2));
    ASSERT_EQ(kar_board_init(), 1);
    EXPECT_EQ(kar_board_reset_onecard(2), 0);
    EXPECT_EQ(reset_register_writes(sim_card), (std::vector<uint32_t>{1, 0}));
    // The register must end at 0, so the pulse is finished when the call returns.
    EXPECT_EQ(sim_card.pci().control_word(0), 0u);
}

TEST_F(StartupTest, ResetRegisterThatDoesNotTakeItsValueGives110) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(2));
    ASSERT_EQ(kar_board_init(), 1);
    sim::MailboxFaults faults;
    faults.control_stuck = true;
    // The fault is set after the start-up, so the card opens normally and only the reset meets a
    // register that keeps its old value.
    sim_card.pci().set_faults(faults);
    EXPECT_EQ(q7216_board_reset(2), 110);
    EXPECT_EQ(q7216_board_reset(5), 110);  // no card there: its register never answers either
    // Card number 16 is refused as not open, whereas the empty slot 5 gets as far as the register
    // and gives 110.
    EXPECT_EQ(q7216_board_reset(16), card::kCardNotOpen);
}

// After this reset the start count is 0 and the list is empty. That is why the next start finds
// both cards and returns 2; a start on top of an open one returns 0.
TEST_F(StartupTest, ResetOfEveryCardClosesThemAndNeedsANewStartUp) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    sim::SimPersonaCard& a = plug(sim::older_set_persona(0));
    sim::SimPersonaCard& b = plug(sim::older_set_persona(1));
    ASSERT_EQ(kar_board_init(), 2);
    EXPECT_EQ(kar_board_reset(), 0);
    EXPECT_EQ(reset_register_writes(a), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(reset_register_writes(b), (std::vector<uint32_t>{1, 0}));
    EXPECT_FALSE(any_device_open());
    EXPECT_EQ(card::g_nBoardInitCount, 0);
    EXPECT_TRUE(card_list_numbers().empty());
    EXPECT_EQ(kar_board_init(), 2);  // the cards start again
}

TEST_F(StartupTest, ResetOfEveryCardWithNoCardGives102) {
    // Card number 255 selects every card. With none plugged in the result is 102, not a success
    // with nothing done.
    EXPECT_EQ(q7216_board_reset(255), 102);
    EXPECT_EQ(q6399_board_reset(255), 102);
    EXPECT_EQ(q9623_Original_Reset(), 102);
}

TEST_F(StartupTest, ResetOfEveryCardKeepsTheEthernetCardsListed) {
    plug(sim::older_set_persona(0));
    listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(5, loopback_ip().c_str()), 0);
    // The PCI card was never started by this test, so the reset has to find and open it by itself.
    // Afterwards only Ethernet card 5 is listed: the PCI card does not stay behind.
    EXPECT_EQ(q7216_board_reset(255), 0);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{5}));
}

TEST_F(StartupTest, FailingResetOfEveryCardClosesWhatItOpened) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(0));
    sim::MailboxFaults faults;
    faults.control_stuck = true;
    // The fault is in place before anything opens the card, so the device that must be released
    // after the 110 is the one the reset opened.
    sim_card.pci().set_faults(faults);
    EXPECT_EQ(q7216_board_reset(255), 110);
    EXPECT_FALSE(any_device_open());
}

struct CommandReset {
    const char* name;
    uint16_t (*call)(uint16_t);
    uint16_t command;
    // The bytes expected after the 6-byte request header; empty when the command carries none.
    std::vector<uint8_t> parameters;
};

TEST_F(StartupTest, ResetsByCommandSendTheirCommand) {
    sim::SimPersonaCard& sim_card = plug(sim::newer_set_persona(0));
    ASSERT_EQ(kar_board_init(), 1);
    const CommandReset cases[] = {
        {"q7216_soft_reset", q7216_soft_reset, 80, {}},
        {"Q9647_CardPara_Init", Q9647_CardPara_Init, 80, {}},
        {"q9623_cool_reset", q9623_cool_reset, 82, {}},
        {"kar_cool_reset", kar_cool_reset, 82, {}},
        {"q9623_original_reset", q9623_original_reset, 115, {}},
        {"kar_original_reset", kar_original_reset, 482, {1, 0}},
        {"q7216_test_hardware", q7216_test_hardware, 77, {}},
    };
    for (const CommandReset& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the single request expected below belongs to this call and not
        // to the start-up or the case before.
        sim_card.firmware().clear_requests();
        EXPECT_EQ(c.call(0), 0);
        const auto seen = sim_card.firmware().requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].command, c.command);
        // A command without parameters is 6 bytes long; command 482 with {1, 0} is 6 + 2 = 8.
        EXPECT_EQ(seen[0].bytes.size(), 6 + c.parameters.size());
        EXPECT_TRUE(std::equal(c.parameters.begin(), c.parameters.end(), seen[0].bytes.begin() + 6));
        EXPECT_EQ(c.call(16), card::kCardNotOpen);
    }
}

TEST_F(StartupTest, OriginalResetOfEveryCardWritesTheRestoreWord) {
    sim::Persona p = sim::older_set_persona(0);
    // 0x3FF0 is 16 bytes below the end of a 0x4000 window, while a 2 KB window ends at 0x800 and
    // does not reach it.
    p.window_size = 0x4000;  // the restore word lies inside a 16 KB window
    sim::SimPersonaCard& sim_card = plug(p);
    EXPECT_EQ(q9623_Original_Reset(), 0);
    EXPECT_EQ(sim_card.pci().mailbox_word(0x3FF0), 0x5A5Au);
    EXPECT_FALSE(any_device_open());
}

TEST_F(StartupTest, OriginalResetLogsACardWhoseWindowHasNoRestoreWord) {
    card::g_nDebugOutputEnable = 1;
    plug(sim::older_set_persona(0));  // 2 KB window
    // The call succeeds even though the word cannot be stored, so the log line is the only place
    // where the value read back, 0, can be seen.
    EXPECT_EQ(q9623_Original_Reset(), 0);
    // Opened in binary mode so that the \r\n searched for below is not changed by newline
    // translation.
    std::ifstream log(platform::map_path(card::debug_log_path()), std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find(",TOB_Original_Reset,return:0\r\n"), std::string::npos) << text.str();
}

// The restore-word line is a card-log line like any other: written under the card rule, not
// whatever the switches say.
TEST_F(StartupTest, OriginalResetLineFollowsTheCardLogRule) {
    // One setting of the two log switches and whether the line must appear. With errors only, a
    // value of 0 counts as a call that did not fail, so nothing is written.
    struct Case {
        const char* what;
        int32_t output_enable;
        int32_t log_errors;
        bool written;
    };
    const Case cases[] = {
        {"log every call", 1, 1, true},
        {"failing calls only: the word read back is 0", 0, 1, false},
        {"switches off", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug(sim::older_set_persona(0));  // 2 KB window: the restore word reads back 0
        card::g_nDebugOutputEnable = c.output_enable;
        card::g_nDebugLogErrors = c.log_errors;
        std::string seen;
        std::mutex seen_mutex;
        platform::set_debug_output_capture([&](std::string_view text) {
            std::lock_guard lock(seen_mutex);
            seen.append(text);
        });
        EXPECT_EQ(q9623_Original_Reset(), 0);
        // The capture refers to the two locals of this iteration, so it must be removed before
        // they go out of scope. Removing it here also comes before the text is read without the
        // lock.
        platform::set_debug_output_capture({});
        EXPECT_EQ(seen.find(",TOB_Original_Reset,return:0\r\n") != std::string::npos, c.written) << seen;
        // Called by hand so the next case can plug card 0 again from a clean state. The framework
        // runs it once more after the test body, so TearDown has to tolerate repeated calls.
        TearDown();
    }
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
