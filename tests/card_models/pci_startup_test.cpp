// The PCI start-up against each kind of card: what it asks, in which order, what it keeps, how
// it numbers and sorts the cards, and how it gives up.
#include <functional>

#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "startup_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::CardAnswer;

// Requests of one axis's caches: the equivalent (when the card keeps one), the five profile
// values, the leadscrew enable, the 2-D leadscrew enable and the backlash.
constexpr std::initializer_list<uint16_t> kAxisWithEquiv = {1, 1, 1, 1, 1, 1, 1, 897, 1};
constexpr std::initializer_list<uint16_t> kAxisNoEquiv = {1, 1, 1, 1, 1, 1, 897, 1};
// The second pass: latch mode and count of axes 0 and 4, vector profile of systems 0 and 1,
// 699 and the release text.
constexpr std::initializer_list<uint16_t> kLatchByGroup = {1, 93, 1, 93};
constexpr std::initializer_list<uint16_t> kVectorAnd699AndText = {1, 1, 1, 1, 699, 210};

struct PersonaCase {
    const char* name;
    sim::Persona (*make)(uint8_t);
    uint8_t switch_number;
    std::vector<uint16_t> commands;
    std::function<void(const card::CardContext&)> check;
};

void PrintTo(const PersonaCase& c, std::ostream* os) { *os << c.name; }

void check_profile_caches(const card::CardContext& c) {
    EXPECT_DOUBLE_EQ(c.m_adPmvMaxVel[0], 10000.0);
    EXPECT_DOUBLE_EQ(c.m_adPmvMaxVel[3], 10003.0);
    EXPECT_DOUBLE_EQ(c.m_adPmvAcc[0], 100.0);
    EXPECT_DOUBLE_EQ(c.m_adPmvDec[0], 120.0);
    EXPECT_DOUBLE_EQ(c.m_adPmvMinVel[0], 50.0);
    EXPECT_DOUBLE_EQ(c.m_adPmvStopVel[0], 80.0);
    EXPECT_DOUBLE_EQ(c.m_adPosErrFactor[0], 1.0);
    EXPECT_EQ(c.m_abyLeadscrewEnable[1], 1);
    EXPECT_EQ(c.m_wLeadscrew2DEnable[0], 1);
    EXPECT_FLOAT_EQ(c.m_afBacklashUnit[2], 0.25f);
    EXPECT_DOUBLE_EQ(c.m_dfVectorMaxVel[0], 40.0);
    EXPECT_DOUBLE_EQ(c.m_dfVectorMaxVel[1], 41.0);
    EXPECT_DOUBLE_EQ(c.m_dfVectorAcc[1], 201.0);
    EXPECT_EQ(c.m_byPosDecimals, 3);
    EXPECT_EQ(c.m_wCardCount, 1);
    EXPECT_NE(c.m_pDevice, nullptr);
}

void check_latch_by_group(const card::CardContext& c) {
    for (int a = 0; a < 4; ++a) {
        EXPECT_EQ(c.m_anLatchMode[a], 1) << a;         // parameter 54 of axis 0
        EXPECT_EQ(c.m_nLatchHistoryCount[a], 3) << a;  // latch flag of axis 0
        EXPECT_EQ(c.m_anLatchMode[a + 4], 2) << a;     // of axis 4
        EXPECT_EQ(c.m_nLatchHistoryCount[a + 4], 7) << a;
    }
}

std::vector<PersonaCase> persona_cases() {
    return {
        {"OlderSet", sim::older_set_persona, 3,
         Commands()
             .then({1043, 500, 74, 81, 237, 73, 266, 76, 75, 74})
             .repeat(4, kAxisNoEquiv)
             .then({210})
             .then(kLatchByGroup)
             .then(kVectorAnd699AndText),
         [](const card::CardContext& c) {
             EXPECT_EQ(c.m_dwCardType, 0x9414u);  // the 16-bit type, axis digit from the hardware id
             EXPECT_EQ(c.m_info[0], card::kInfoKindLegacy);
             EXPECT_EQ(c.m_bySwitchState, 5);
             EXPECT_EQ(c.m_byCmd237, 0x37);
             EXPECT_EQ(c.m_dwHardwareId, 4012u);
             EXPECT_EQ(c.m_dwFirmwareVersion, 0x00020A03u);
             EXPECT_EQ(c.m_byAxisNum, 4);
             EXPECT_EQ(c.m_byAxisMapCount, 4);
             EXPECT_EQ(c.m_byCrdNum, 4);
             EXPECT_EQ(c.m_byCrcMode, 0);
             EXPECT_DOUBLE_EQ(c.m_dfEquiv[0], 1.0);
             EXPECT_EQ(c.m_byFastPosEnc, 1);
             EXPECT_EQ(c.m_byRegLayout, 0);
             EXPECT_EQ(c.m_dwVersion[0], 2u);
             EXPECT_EQ(c.m_dwVersion[1], 10u);
             EXPECT_EQ(c.m_dwVersion[2], 3u);
             EXPECT_EQ(c.m_byArcMode, 0);
             EXPECT_EQ(c.m_dwCmd699, 0u);
             check_profile_caches(c);
             check_latch_by_group(c);
         }},
        {"NewerSet", sim::newer_set_persona, 1,
         Commands()
             .then({1043, 500, 74, 81, 237, 73, 266, 266, 76, 1000, 75, 74, 1102})
             .repeat(8, kAxisWithEquiv)
             .then({210})
             .then(kLatchByGroup)
             .then(kVectorAnd699AndText),
         [](const card::CardContext& c) {
             EXPECT_EQ(c.m_dwCardType, 0x16A21u);  // (kind 1 << 16) | card id
             EXPECT_EQ(c.m_info[11], 0x1001u);
             EXPECT_EQ(c.m_byCrcMode, 1);
             EXPECT_EQ(c.m_byAxisNum, 8);  // 6 axes and 2 bus axes
             EXPECT_EQ(c.m_byAxisMapCount, 8);
             EXPECT_EQ(c.m_byCrdNum, 16);
             EXPECT_EQ(c.m_bySubVariant, 0);
             EXPECT_DOUBLE_EQ(c.m_dfEquiv[7], 1007.0);
             EXPECT_EQ(c.m_dwCmd699, 0x699u);
             EXPECT_EQ(c.m_byRegLayout, 1);
             EXPECT_EQ(c.m_byBar2OutputWrite, 1);
             EXPECT_EQ(c.m_byBar2BusErrcode, 1);
             EXPECT_EQ(c.m_byBar2Torque, 1);
             EXPECT_EQ(c.m_byFastStatusArea, 1);
             EXPECT_EQ(c.m_byConfig[12], 0xAB);  // only the second hardware read carries it
             check_profile_caches(c);
             check_latch_by_group(c);
         }},
        {"HardwareId9647", sim::hardware_9647_persona, 2,
         Commands()
             .then({1043, 500, 74, 81, 237, 73, 266, 76, 1000, 75, 74, 1102})
             .repeat(4, kAxisWithEquiv)
             .then({210})
             .then(kLatchByGroup)
             .then(kVectorAnd699AndText),
         [](const card::CardContext& c) {
             EXPECT_EQ(c.m_dwCardType, card::kCardType9647);
             EXPECT_EQ(c.m_info[0], 1u);  // forced: the newer command set
             EXPECT_EQ(c.m_dwHardwareId, 0x96470003u);
             EXPECT_EQ(c.m_dwWindowSize, 0x400000u);
             EXPECT_EQ(c.m_byCrdNum, 16);
             EXPECT_DOUBLE_EQ(c.m_dfEquiv[0], 1000.0);
             check_profile_caches(c);
         }},
        {"Platform7339", sim::platform_7339_persona, 5,
         Commands()
             .then({1043, 500, 499, 81, 237, 73, 266, 76, 1000, 75, 499, 1102})
             .repeat(8, kAxisWithEquiv)
             .then({210})
             .then(kLatchByGroup)
             .then(kVectorAnd699AndText),
         [](const card::CardContext& c) {
             EXPECT_EQ(c.m_dwPlatform, 0x7339u);
             EXPECT_EQ(c.m_dwCardType, 0x27339u);
             EXPECT_EQ(c.m_dwHardwareId, 0x73390008u);
             EXPECT_EQ(c.m_bySwitchState, 3);
             EXPECT_EQ(c.m_byArcMode, 1);  // its release text has no V.x.y
             EXPECT_EQ(c.m_dwVersion[0], 0u);
             EXPECT_EQ(c.m_dwCmd699, 7u);
         }},
        {"BusAxes", sim::bus_axis_persona, 4,
         Commands()
             .then({1043, 500, 74, 81, 237, 73, 266, 76, 1000, 75, 74, 1102, 1085, 1085, 1085, 1085})
             .repeat(4, kAxisWithEquiv)
             .then({210})
             .then(kLatchByGroup)
             .then(kVectorAnd699AndText),
         [](const card::CardContext& c) {
             EXPECT_EQ(c.m_byBusAxisMode, 1);
             EXPECT_EQ(c.m_bySubVariant, 1);
             EXPECT_EQ(c.m_byAxisNum, 255);
             EXPECT_EQ(c.m_byAxisMapCount, 4);
             EXPECT_EQ(c.m_nAxisMap[0], 5);  // the slaves of kind 1, the IO slave skipped
             EXPECT_EQ(c.m_nAxisMap[1], 7);
             EXPECT_EQ(c.m_nAxisMap[2], -1);
             EXPECT_EQ(c.m_nAxisMap[3], -1);
             EXPECT_DOUBLE_EQ(c.m_dfEquiv[0], 1005.0);  // card axis 5
             EXPECT_DOUBLE_EQ(c.m_dfEquiv[1], 1007.0);
         }},
        {"GroupK", sim::group_k_persona, 6,
         Commands()
             .then({1043, 500, 74, 81, 237, 73, 266, 76, 75, 74})
             .repeat(4, kAxisNoEquiv)
             .then({210})
             .repeat(4, {1, 93})
             .then(kVectorAnd699AndText),
         [](const card::CardContext& c) {
             EXPECT_EQ(c.m_dwCardType, 0x8152u);
             const int32_t modes[4] = {1, 2, 3, 1};
             const int32_t counts[4] = {3, 4, 5, 6};
             for (int a = 0; a < 4; ++a) {  // each of axes 0..3 from itself
                 EXPECT_EQ(c.m_anLatchMode[a], modes[a]) << a;
                 EXPECT_EQ(c.m_nLatchHistoryCount[a], counts[a]) << a;
                 EXPECT_EQ(c.m_anLatchMode[a + 4], 0) << a;
             }
         }},
    };
}

class PersonaStartup : public StartupTest, public testing::WithParamInterface<PersonaCase> {};

TEST_P(PersonaStartup, AsksInOrderAndFillsTheCardContext) {
    const PersonaCase& p = GetParam();
    sim::SimPersonaCard& sim_card = plug(p.make(p.switch_number));
    ASSERT_EQ(kar_board_init(), 1);
    EXPECT_EQ(sim_card.command_ids(), p.commands);

    const card::CardContext& c = main_card(p.switch_number);
    EXPECT_EQ(c.m_wCardNo, p.switch_number);
    EXPECT_EQ(c.m_byConnectType, card::kConnectPci);
    p.check(c);
    uint16_t count = 0;
    uint32_t types[16] = {};
    uint16_t numbers[16] = {};
    kar_get_CardInfList(&count, types, numbers);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(types[0], c.m_dwCardType);
    EXPECT_EQ(numbers[0], p.switch_number);
    EXPECT_EQ(card::g_anCardNoList[0], p.switch_number);
}

INSTANTIATE_TEST_SUITE_P(Cards, PersonaStartup, testing::ValuesIn(persona_cases()),
                         [](const testing::TestParamInfo<PersonaCase>& info) { return std::string(info.param.name); });

// ---- numbering ----

sim::Persona older_with_id(uint8_t number, uint32_t hardware_id) {
    sim::Persona p = sim::older_set_persona(number);
    p.identity.hardware_id = hardware_id;
    return p;
}

TEST_F(StartupTest, CardsAreSortedByTheirSwitchNumber) {
    sim::SimPersonaCard& three = plug(older_with_id(3, 4001));
    sim::SimPersonaCard& one = plug(older_with_id(1, 4002));
    EXPECT_EQ(kar_board_init(), 2);
    // The raw register access takes the place in the sorted list: index 0 is card 1, the second
    // card on the bus, and index 1 card 3.
    EXPECT_EQ(write_dword_pci_register(0, 0x40, 0x11111111), 0);
    EXPECT_EQ(write_dword_pci_register(1, 0x40, 0x33333333), 0);
    EXPECT_EQ(one.pci().mailbox_word(0x40), 0x11111111u);
    EXPECT_EQ(three.pci().mailbox_word(0x40), 0x33333333u);
    EXPECT_EQ(read_dword_pci_register(0, 0x40), 0x11111111u);
    EXPECT_EQ(main_card(1).m_dwHardwareId, 4002u);  // the second card on the bus
    EXPECT_EQ(main_card(3).m_dwHardwareId, 4001u);
    EXPECT_EQ(card::g_anCardNoList[0], 1);
    EXPECT_EQ(card::g_anCardNoList[1], 3);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{1, 3}));
    EXPECT_EQ(main_card(1).m_wCardCount, 2);
    EXPECT_EQ(q7216_get_card_num(), 0);  // card 0's record is not a started card
}

TEST_F(StartupTest, SwitchesAllAtZeroNumberTheCardsInBusOrder) {
    plug(older_with_id(0, 4001));
    plug(older_with_id(0, 4002));
    EXPECT_EQ(kar_board_init(), 2);
    EXPECT_EQ(main_card(0).m_dwHardwareId, 4001u);
    EXPECT_EQ(main_card(1).m_dwHardwareId, 4002u);
    EXPECT_EQ(main_card(1).m_wCardNo, 1);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(q7216_get_card_num(), 2);
}

TEST_F(StartupTest, DuplicateNumberClosesEveryCardAndLeavesTheMainArray) {
    plug(older_with_id(0, 4001));
    plug(older_with_id(2, 4002));
    plug(older_with_id(0, 4003));
    main_card(0).m_dwCardType = 0x1234;  // a mark the failed start-up must leave alone
    EXPECT_EQ(kar_board_init(), -1);
    EXPECT_FALSE(any_device_open());
    EXPECT_EQ(main_card(0).m_dwCardType, 0x1234u);
    EXPECT_EQ(main_card(2).m_pDevice, nullptr);
    EXPECT_EQ(card::g_nBoardInitCount, 0);
    EXPECT_TRUE(card_list_numbers().empty());
}

TEST_F(StartupTest, DuplicateNumberResultNamesTheNumber) {
    plug(older_with_id(5, 4001));
    plug(older_with_id(5, 4002));
    EXPECT_EQ(kar_board_init(), -6);
    EXPECT_FALSE(any_device_open());
}

// ---- the CRC mode and the start-up counter ----

TEST_F(StartupTest, NewerCardIsAskedWithACrcOnceItsRecordSaysSo) {
    sim::SimPersonaCard& sim_card = plug(sim::newer_set_persona(0));
    ASSERT_EQ(kar_board_init(), 1);
    EXPECT_EQ(main_card(0).m_byCrcMode, 1);
    EXPECT_TRUE(sim_card.pci().crc_mode());
    // Every request but the first (the information query) carried a CRC the card checked.
    EXPECT_EQ(sim_card.pci().crc_requests(), sim_card.pci().requests_taken() - 1);

    // After a close the host knows nothing of the mode: it starts again with a plain 1043.
    EXPECT_EQ(kar_board_close(), 0);
    sim_card.firmware().clear_requests();
    ASSERT_EQ(kar_board_init(), 1);
    EXPECT_EQ(sim_card.command_ids().front(), 1043);
    EXPECT_EQ(main_card(0).m_byCrcMode, 1);
}

TEST_F(StartupTest, OlderCardIsNeverAskedWithACrc) {
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(0));
    ASSERT_EQ(kar_board_init(), 1);
    EXPECT_EQ(sim_card.pci().crc_requests(), 0u);
    EXPECT_EQ(main_card(0).m_byCrcMode, 0);
}

TEST_F(StartupTest, OnlyTheFirstInitStartsTheCardsAndAsManyClosesUndoIt) {
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(1));
    ASSERT_EQ(kar_board_init(), 1);
    const size_t asked = sim_card.firmware().request_count();
    EXPECT_EQ(kar_board_init(), 0);  // counted only
    EXPECT_EQ(card::g_nBoardInitCount, 2);
    EXPECT_EQ(sim_card.firmware().request_count(), asked);
    EXPECT_NE(main_card(1).m_pDevice, nullptr);

    EXPECT_EQ(kar_board_close(), 0);  // the first close closes the cards
    EXPECT_EQ(card::g_nBoardInitCount, 1);
    EXPECT_EQ(main_card(1).m_pDevice, nullptr);
    EXPECT_EQ(main_card(1).m_dwCardType, 0x9414u);  // identity kept
    EXPECT_EQ(kar_board_init(), 0);                 // still counted: no start-up
    EXPECT_EQ(kar_board_close(), 0);
    EXPECT_EQ(kar_board_close(), 0);
    EXPECT_EQ(card::g_nBoardInitCount, 0);
    EXPECT_EQ(kar_board_init(), 1);  // back at 0: the start-up runs again
    EXPECT_NE(main_card(1).m_pDevice, nullptr);
}

TEST_F(StartupTest, NoCardOnTheBusGivesZeroAndCountsNothing) {
    EXPECT_EQ(kar_board_init(), 0);
    EXPECT_EQ(card::g_nBoardInitCount, 0);
    EXPECT_EQ(q7216_get_num(), card::g_nBoardInitNum);
}

// ---- giving up part way ----

TEST_F(StartupTest, FailurePartWayClosesEveryCardItOpened) {
    const uint16_t attached = attach_count();
    plug(sim::older_set_persona(1));
    sim::SimPersonaCard& second = plug(sim::older_set_persona(2));
    second.firmware().script_once(500, CardAnswer{5, {}});  // neither success nor "unknown"
    EXPECT_EQ(kar_board_init(), 0);
    EXPECT_FALSE(any_device_open());
    EXPECT_EQ(card::g_nBoardInitCount, 0);
    EXPECT_TRUE(card_list_numbers().empty());
    EXPECT_EQ(attach_count(), attached);
    // The second card was given up after its platform query.
    EXPECT_EQ(second.command_ids(), (std::vector<uint16_t>{1043, 500}));
}

TEST_F(StartupTest, InformationQueryFailureOtherThanUnknownGivesUp) {
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(1));
    sim_card.firmware().script_once(1043, CardAnswer{7, {}});
    EXPECT_EQ(kar_board_init(), 0);
    EXPECT_FALSE(any_device_open());
}

TEST_F(StartupTest, UnreadableHardwareIdGivesUp) {
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(1));
    sim_card.model().identity().switch_off(74);
    EXPECT_EQ(kar_board_init(), 0);
    EXPECT_FALSE(any_device_open());
}

TEST_F(StartupTest, Answer17ToTheInformationQueryMakesALegacyCard) {
    sim::Persona p = sim::newer_set_persona(0);
    p.crc_after_info = false;
    p.identity.switch_byte = sim::switch_byte_legacy(4);
    sim::SimPersonaCard& sim_card = plug(p);
    sim_card.firmware().script_once(1043, CardAnswer{17, {}});
    ASSERT_EQ(kar_board_init(), 1);
    const card::CardContext& c = main_card(4);  // the legacy switch decoding
    EXPECT_EQ(c.m_info[0], card::kInfoKindLegacy);
    EXPECT_EQ(c.m_info[11], 0u);
    EXPECT_EQ(c.m_byCrdNum, 4);
    EXPECT_EQ(c.m_byCrcMode, 0);
    EXPECT_EQ(c.m_dwCardType, 0x9614u);  // the type word with the hardware id's digit (6021 -> 6)
    EXPECT_EQ(c.m_byAxisNum, 6);         // no bus axes on a legacy card
}

TEST_F(StartupTest, PlatformAnswer24IsPlatformZero) {
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(1));
    sim_card.firmware().script_once(500, CardAnswer{24, {}});
    ASSERT_EQ(kar_board_init(), 1);
    EXPECT_EQ(main_card(1).m_dwPlatform, 0u);
}

// ---- Ethernet cards across a PCI start-up ----

TEST_F(StartupTest, EthernetCardIsKeptAcrossAPciStartUp) {
    listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
    plug(sim::older_set_persona(0));
    ASSERT_EQ(kar_board_init(), 1);  // the PCI cards only
    EXPECT_EQ(main_card(2).m_byConnectType, card::kConnectEthernet);
    EXPECT_EQ(main_card(0).m_byConnectType, card::kConnectPci);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{0, 2}));
    uint16_t connect_type = 0;
    EXPECT_EQ(kar_get_connect_type(2, &connect_type), 0);
    EXPECT_EQ(connect_type, card::kConnectEthernet);
}

TEST_F(StartupTest, PciCardOnAnEthernetCardsNumberGivesWay) {
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
    sim::SimPersonaCard& pci = plug(sim::older_set_persona(2));
    EXPECT_EQ(kar_board_init(), -3);
    EXPECT_FALSE(any_device_open());
    EXPECT_EQ(card::g_nBoardInitCount, 0);
    EXPECT_EQ(main_card(2).m_byConnectType, card::kConnectEthernet);  // the Ethernet card is back
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{2}));
    EXPECT_TRUE(link::g_aModbusMConnect[2].IsOpen());
    // The PCI card was stopped before it was closed; the Ethernet card was not.
    EXPECT_EQ(pci.command_ids().back(), 5);
    const auto eth_ids = eth.command_ids();
    EXPECT_EQ(std::count(eth_ids.begin(), eth_ids.end(), uint16_t{5}), 0);
}

TEST_F(StartupTest, EthernetCardStaysListedWhenThePciStartUpFails) {
    listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(3, loopback_ip().c_str()), 0);
    EXPECT_EQ(kar_board_init(), 0);  // no PCI card
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{3}));
    EXPECT_EQ(main_card(3).m_byConnectType, card::kConnectEthernet);
    EXPECT_EQ(kar_board_close(), 0);  // so the close still reaches it
    EXPECT_FALSE(link::g_aModbusMConnect[3].IsOpen());
}

// A card attached over Ethernet that refused its information query is attached but not listed; a
// PCI start-up that finds no PCI card leaves the list as it was, so it is not listed (type 0) then.
TEST_F(StartupTest, UnlistedEthernetCardStaysUnlistedWhenNoPciCardIsFound) {
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    eth.firmware().script_once(1043, CardAnswer{24, {}});
    ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
    ASSERT_TRUE(card_list_numbers().empty());
    EXPECT_EQ(q7216_board_init_ex(), 0);
    EXPECT_TRUE(card_list_numbers().empty());
    EXPECT_EQ(kar_board_init(), 0);
    EXPECT_TRUE(card_list_numbers().empty());
    EXPECT_EQ(main_card(2).m_byConnectType, card::kConnectEthernet);  // still attached
    EXPECT_TRUE(link::g_aModbusMConnect[2].IsOpen());
}

// ---- the model variants ----

TEST_F(StartupTest, ModelVariantStartsOnlyItsOwnDeviceId) {
    plug(sim::older_set_persona(1));  // a 0xB64C card
    EXPECT_EQ(q6399_board_init_ex(), 0);
    sim::Persona p = sim::older_set_persona(2);
    p.device = 0x6399;
    sim::SimPersonaCard& variant = plug(p);
    EXPECT_EQ(q6399_board_init_ex(), 1);
    // Platform first, the information record around the switch byte and the type, no hardware
    // information, no compensation caches, no version text.
    EXPECT_EQ(variant.command_ids(), (std::vector<uint16_t>(Commands()
                                                                .then({500, 74, 81, 1043, 237, 73, 1043, 76})
                                                                .repeat(4, {1, 1, 1, 1, 1})
                                                                .then(kLatchByGroup)
                                                                .then(kVectorAnd699AndText))));
    EXPECT_EQ(main_card(2).m_dwCardType, 0x9414u);
    EXPECT_EQ(main_card(2).m_byCrdNum, 4);
    EXPECT_EQ(main_card(2).m_dwHardwareId, 0u);  // not kept by the variant
    EXPECT_EQ(q6271_board_init_ex(), 0);
}

// The variants keep no card attached over Ethernet on the card list: it holds their own cards
// after a start-up, and nothing after one that fails on a number carried twice.
TEST_F(StartupTest, ModelVariantListsItsOwnCardsAlone) {
    listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(3, loopback_ip().c_str()), 0);
    ASSERT_EQ(card_list_numbers(), (std::vector<uint16_t>{3}));
    sim::Persona p = sim::older_set_persona(1);
    p.device = 0x6399;
    plug(p);
    ASSERT_EQ(q6399_board_init_ex(), 1);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(main_card(3).m_byConnectType, card::kConnectEthernet);  // attached, not listed

    sim::Persona twin = sim::older_set_persona(1);
    twin.device = 0x6399;
    twin.identity.hardware_id = 4009;
    plug(twin);
    EXPECT_EQ(q6399_board_init_ex(), -2);
    EXPECT_TRUE(card_list_numbers().empty());
}

// A variant card whose information query fails otherwise goes on, its switch read the legacy
// way whatever kind the record kept from before says.
TEST_F(StartupTest, ModelVariantCardWithoutItsRecordReadsTheSwitchTheLegacyWay) {
    sim::Persona p = sim::older_set_persona(0);
    p.device = 0x6399;
    p.identity.switch_byte = 0x0C;  // legacy decoding: 4; inverted bits 0 to 2 (kind 2): 3
    sim::SimPersonaCard& variant = plug(p);
    variant.firmware().script_once(1043, CardAnswer{5, {}});
    variant.firmware().script_once(1043, CardAnswer{5, {}});
    card::g_aCardScan[0].m_info[0] = 2;  // left by an earlier start-up
    ASSERT_EQ(q6399_board_init_ex(), 1);
    EXPECT_EQ(card::g_anCardNoList[0], 4);
    EXPECT_EQ(main_card(4).m_wCardNo, 4);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
