// The Ethernet, one-card and fieldbus start-ups.
#include <bit>
#include <cstdio>

#include "card_access/card_status.h"
#include "controller/controller_sim.h"
#include "link/status.h"
#include "startup_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::CardAnswer;

// ---- Ethernet ----

TEST_F(StartupTest, EthernetCardIsAttachedAndListed) {
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
    EXPECT_EQ(eth.command_ids(), (std::vector<uint16_t>{500, 76, 1000, 1043}));
    const card::CardContext& c = main_card(2);
    EXPECT_EQ(c.m_byConnectType, card::kConnectEthernet);
    EXPECT_EQ(c.m_wCardNo, 2);
    EXPECT_EQ(c.m_dwPlatform, 0x7339u);
    EXPECT_EQ(c.m_byAxisNum, 6);  // 4 axes and 2 bus axes
    EXPECT_EQ(c.m_byAxisMapCount, 6);
    EXPECT_EQ(c.m_byCrdNum, 8);
    EXPECT_EQ(c.m_dwCardType, 0x21E64u);
    EXPECT_EQ(c.m_byPosDecimals, 3);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{2}));
    EXPECT_TRUE(link::g_aModbusMConnect[2].IsOpen());
    int32_t liners = 0;
    EXPECT_EQ(kar_get_total_liners(2, &liners), 0);
    EXPECT_EQ(liners, 8);
}

// The coordinate-system count follows the command set the card's record tells: 8 on the newer
// set, 4 for an older card of the platform, 3 for any other older card (it answers 24 to the
// record); a record that cannot be read leaves the card on the newer set. The coordinate-system
// checks of the older card then take its own count: 3 is refused with nothing sent, 2 goes out.
TEST_F(StartupTest, EthernetCoordinateSystemsFollowTheCardsCommandSet) {
    struct Case {
        const char* what;
        int32_t platform_answer;  // 0: the card's platform word
        int32_t record_answer;    // 0: the card's record
        uint8_t crds;
    };
    const Case cases[] = {
        {"newer card of the platform", 0, 0, 8},  {"newer card off the platform", 24, 0, 8},
        {"older card of the platform", 0, 24, 4}, {"older card off the platform", 24, 24, 3},
        {"a record that fails", 24, 5, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        sim::SimPersonaEthernetCard& eth = listen_ethernet();
        if (k.platform_answer != 0) eth.firmware().script_once(500, CardAnswer{k.platform_answer, {}});
        if (k.record_answer != 0) eth.firmware().script_once(1043, CardAnswer{k.record_answer, {}});
        ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
        EXPECT_EQ(main_card(2).m_byCrdNum, k.crds);
        int32_t liners = 0;
        EXPECT_EQ(kar_get_total_liners(2, &liners), 0);
        EXPECT_EQ(liners, k.crds);
        if (k.crds == 3) {
            eth.firmware().clear_requests();
            EXPECT_EQ(kar_set_vector_profile_limit(2, 3, 100.5, 200.5, 0.003), 2);
            EXPECT_EQ(kar_set_vector_profile_unit(2, 3, 3.5, 20.25, 0.125, 0.25, 4.5), 2);
            EXPECT_EQ(kar_set_move_curve(2, static_cast<uint16_t>(main_card(2).m_byAxisNum + 3), 2, 0.5), 2);
            EXPECT_TRUE(eth.command_ids().empty());
            // Parameter 118 of coordinate system 2: index axis count + 2, speed x 1000.
            ASSERT_EQ(kar_set_vector_profile_limit(2, 2, 100.5, 200.5, 0.003), 0);
            std::vector<uint8_t> first = eth.firmware().requests().at(0).bytes;
            ASSERT_EQ(first.size(), 16u);
            first[4] = first[5] = 0;  // the exchange's sequence number
            EXPECT_EQ(first, std::vector<uint8_t>(Packet(16, 2)
                                                      .u16(6, 118)
                                                      .u16(8, static_cast<uint16_t>(main_card(2).m_byAxisNum + 2))
                                                      .i32(12, 100500)));
        }
        TearDown();
    }
}

// An older card over Ethernet (off the platform: its lists take integer positions) sends them in
// thousandths, as any started card: a line of coordinate system 0 (list 2) to (1.5, -2.25) carries
// decimals 3 and the targets 1500 and -2250.
TEST_F(StartupTest, EthernetOlderCardSendsListPositionsInThousandths) {
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    eth.firmware().script_once(500, CardAnswer{24, {}});
    eth.firmware().script_once(1043, CardAnswer{24, {}});
    ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
    eth.firmware().set_accept_all(true);
    const uint16_t axes[] = {0, 1};
    ASSERT_EQ(kar_set_crd(2, 2, 2, axes), 0);
    const double targets[] = {1.5, -2.25};
    eth.firmware().clear_requests();
    ASSERT_EQ(kar_conti_line_unit(2, 0, 2, axes, targets, 1, 7), 0);
    ASSERT_EQ(eth.firmware().requests().size(), 1u);
    std::vector<uint8_t> got = eth.firmware().requests().at(0).bytes;
    ASSERT_EQ(got.size(), 28u);
    got[4] = got[5] = 0;  // the exchange's sequence number
    EXPECT_EQ(got, std::vector<uint8_t>(
                       Packet(28, 174).u8(6, 2).u8(7, 1).u8(8, 2).i32(12, 7).u8(16, 3).i32(20, 1500).i32(24, -2250)));
}

// A request beyond the mailbox's 1256-byte buffers goes to a card over Ethernet, whose link
// carries it whole: the start of 125 continuous tables is 1258 bytes (126 tables are refused
// with nothing sent).
TEST_F(StartupTest, EthernetCardTakesTheLongestContinuousStart) {
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
    eth.firmware().set_accept_all(true);
    uint16_t axes[126] = {};
    double delays[126] = {};
    Packet expected(1258, 561);
    expected.u16(6, 125);
    for (uint16_t i = 0; i < 125; ++i) {
        axes[i] = static_cast<uint16_t>(i + 1);
        delays[i] = 0.25 * i;
        expected.u16(8 + 2 * size_t{i}, static_cast<uint16_t>(i + 1)).f64(258 + 8 * size_t{i}, 0.25 * i);
    }
    eth.firmware().clear_requests();
    EXPECT_EQ(kar_pvt_continuous_start(2, 126, axes, delays), 2);
    EXPECT_TRUE(eth.firmware().requests().empty());
    ASSERT_EQ(kar_pvt_continuous_start(2, 125, axes, delays), 0);
    ASSERT_EQ(eth.firmware().requests().size(), 1u);
    std::vector<uint8_t> got = eth.firmware().requests().at(0).bytes;
    ASSERT_EQ(got.size(), 1258u);
    got[4] = got[5] = 0;  // the exchange's sequence number
    EXPECT_EQ(got, expected.bytes());
}

TEST_F(StartupTest, EthernetStartUpRefusesAListedOrBadNumberWithoutOpening) {
    listen_ethernet();
    ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
    EXPECT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), -2);
    EXPECT_EQ(kar_board_init_eth(16, loopback_ip().c_str()), -1);
    EXPECT_FALSE(link::g_aModbusMConnect[16].IsOpen());
    EXPECT_EQ(kar_board_init_eth(3, nullptr), link::status::kBadArgument);
    EXPECT_FALSE(link::g_aModbusMConnect[3].IsOpen());
}

TEST_F(StartupTest, EthernetPlatformAnswers) {
    struct Case {
        int32_t status;
        uint32_t platform;
    };
    for (const Case& k : {Case{24, 0}, Case{17, 0}, Case{5, 0x7339}}) {
        SCOPED_TRACE(k.status);
        sim::SimPersonaEthernetCard& eth = listen_ethernet();
        eth.firmware().script_once(500, CardAnswer{k.status, {}});
        ASSERT_EQ(kar_board_init_eth(1, loopback_ip().c_str()), 0);
        EXPECT_EQ(main_card(1).m_dwPlatform, k.platform);
        TearDown();
    }
}

TEST_F(StartupTest, EthernetCardRefusingItsRecordStaysAttachedButUnlisted) {
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    eth.model().identity().switch_off(1043);
    EXPECT_EQ(kar_board_init_eth(4, loopback_ip().c_str()), 0);
    EXPECT_EQ(main_card(4).m_byConnectType, card::kConnectEthernet);
    EXPECT_TRUE(link::g_aModbusMConnect[4].IsOpen());
    EXPECT_TRUE(card_list_numbers().empty());
}

TEST_F(StartupTest, EthernetCardWithoutBusAxesKeepsItsOwnAxisCount) {
    // A card that does not know command 1000 (24) has no bus axes: nothing is added and the
    // start-up goes on to its record.
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    eth.firmware().script_once(1000, CardAnswer{24, {}});
    ASSERT_EQ(kar_board_init_eth(2, loopback_ip().c_str()), 0);
    EXPECT_EQ(eth.command_ids(), (std::vector<uint16_t>{500, 76, 1000, 1043}));
    EXPECT_EQ(main_card(2).m_byAxisNum, 4);
    EXPECT_EQ(main_card(2).m_byAxisMapCount, 4);
    EXPECT_EQ(main_card(2).m_byConnectType, card::kConnectEthernet);
    EXPECT_EQ(card_list_numbers(), (std::vector<uint16_t>{2}));
}

TEST_F(StartupTest, EthernetStartUpFailingLateClosesItsOwnConnection) {
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    eth.firmware().script_once(1000, CardAnswer{7, {}});
    EXPECT_EQ(kar_board_init_eth(4, loopback_ip().c_str()), 7);
    EXPECT_FALSE(link::g_aModbusMConnect[4].IsOpen());
    EXPECT_EQ(main_card(4).m_byConnectType, card::kConnectPci);
    EXPECT_TRUE(card_list_numbers().empty());
}

TEST_F(StartupTest, EthernetStartUpLeavesAControllerConnectionOnTheNumberOpen) {
    sim::ControllerSim controller;
    ASSERT_TRUE(controller.listen_tcp(loopback_ip(), 502));
    ASSERT_EQ(link::ModbusMConnect_OpenController(0x82, loopback_ip().c_str(), 0, 0, 0, 0, 6), 0);
    EXPECT_EQ(kar_board_init_eth(6, loopback_ip().c_str()), link::status::kAlreadyOpen);
    EXPECT_TRUE(link::g_aModbusMConnect[6].IsOpen());  // still the controller's
    EXPECT_EQ(link::g_aModbusMConnect[6].m_nTcpPort.load(), 502);
    EXPECT_EQ(main_card(6).m_byConnectType, card::kConnectPci);
    link::ModbusMConnect_CloseByNo(6);
}

TEST_F(StartupTest, EthernetCardThatDoesNotListenGivesTheLinkStatus) {
    const int16_t status = kar_board_init_eth(5, loopback_ip().c_str());  // nothing on port 5064
    EXPECT_GT(status, 0);
    EXPECT_FALSE(link::g_aModbusMConnect[5].IsOpen());
    EXPECT_EQ(main_card(5).m_byConnectType, card::kConnectPci);
}

// ---- one card ----

TEST_F(StartupTest, OneCardStartUpStartsOnlyTheCardWithTheNumber) {
    sim::SimPersonaCard& first = plug(sim::older_set_persona(1));
    sim::SimPersonaCard& second = plug(sim::older_set_persona(3));
    EXPECT_EQ(kar_board_init_onecard(3), 2);
    EXPECT_EQ(first.command_ids(), (std::vector<uint16_t>{81}));  // opened, asked, closed again
    EXPECT_EQ(second.command_ids(), (std::vector<uint16_t>(Commands()
                                                               .then({81, 74, 237, 73, 1043, 266, 76})
                                                               .repeat(4, {1, 1, 1, 1, 1})
                                                               .then({1, 93, 1, 93, 1, 1, 1, 1}))));
    const card::CardContext& c = main_card(3);
    EXPECT_NE(c.m_pDevice, nullptr);
    EXPECT_EQ(c.m_wCardNo, 3);
    EXPECT_EQ(c.m_dwCardType, 0x9414u);
    EXPECT_EQ(c.m_byCrdNum, 4);
    EXPECT_EQ(c.m_byAxisNum, 4);
    EXPECT_EQ(c.m_wCardCount, 2);
    EXPECT_DOUBLE_EQ(c.m_adPmvMaxVel[1], 10001.0);
    EXPECT_EQ(c.m_nLatchHistoryCount[0], 3);
    EXPECT_EQ(card::g_anCardNoList[3], 3);
    EXPECT_EQ(card::g_nBoardInitCount, 0);  // not counted as a start-up
    EXPECT_EQ(card::g_apCardDevice[0], nullptr);
    EXPECT_NE(card::g_apCardDevice[1], nullptr);
}

// The one-card start-up reads OutputEnable alone: 2 logs nothing at all (the mode reads 2), any
// other value but 0 every call.
TEST_F(StartupTest, OneCardStartUpReadsTheLogSwitchAlone) {
    struct Case {
        const char* ini;  // body of [DebugConfig], nullptr for no file
        uint16_t mode;
        bool writes;  // a line handed to the log is written
    };
    const Case cases[] = {
        {nullptr, 0, true},
        {"OutputEnable=0\r\n", 0, true},
        {"OutputEnable=1\r\n", 1, true},
        {"OutputEnable=7\r\n", 1, true},
        {"OutputEnable=2\r\n", 2, false},
    };
    const std::string ini = drive_c() + "/CardConfig.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        std::remove(ini.c_str());
        if (c.ini != nullptr) {
            std::FILE* f = std::fopen(ini.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs("[DebugConfig]\r\n", f);
            std::fputs(c.ini, f);
            std::fclose(f);
        }
        kar_board_init_onecard(2);  // no card on the bus: the switch is read all the same
        uint16_t mode = 77;
        char path[288] = {};
        ASSERT_EQ(kar_get_debug_mode(&mode, path), 0);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(card::write_card_log("x\r\n") != 2, c.writes);
    }
    std::remove(ini.c_str());
    std::remove((drive_c() + "/DebugLog.txt").c_str());
}

TEST_F(StartupTest, CloseReleasesACardStartedAlone) {
    sim::SimPersonaCard& c = plug(sim::older_set_persona(2));
    ASSERT_EQ(kar_board_init_onecard(2), 1);
    c.firmware().clear_requests();
    EXPECT_EQ(kar_board_close(), 0);
    EXPECT_FALSE(any_device_open());
    EXPECT_EQ(c.command_ids(), (std::vector<uint16_t>{5}));
}

TEST_F(StartupTest, OneCardStartUpWithoutTheNumberGivesZero) {
    sim::SimPersonaCard& c = plug(sim::older_set_persona(1));
    EXPECT_EQ(q7216_one_board_init(2), 0);
    EXPECT_FALSE(any_device_open());
    // A number above 15 is counted and scanned for too: the card is opened, its switch byte
    // read, and closed again.
    const int32_t starts = q7216_get_num();
    c.firmware().clear_requests();
    EXPECT_EQ(q7216_one_board_init(16), 0);
    EXPECT_EQ(q7216_get_num(), starts + 1);
    EXPECT_FALSE(c.command_ids().empty());
    EXPECT_FALSE(any_device_open());
}

TEST_F(StartupTest, OneCardStartUpClosesACardWithoutHardwareId) {
    sim::SimPersonaCard& c = plug(sim::older_set_persona(1));
    c.model().identity().switch_off(74);
    EXPECT_EQ(q7216_one_board_init(1), 0);
    EXPECT_FALSE(any_device_open());
}

TEST_F(StartupTest, OneCardStartUpOfACrcCardAsksWithACrcAfterTheRecord) {
    sim::Persona p = sim::newer_set_persona(0);
    p.identity.switch_byte = sim::switch_byte_legacy(2);  // read the legacy way by this start-up
    sim::SimPersonaCard& c = plug(p);
    EXPECT_EQ(q7216_one_board_init(2), 1);
    EXPECT_EQ(main_card(2).m_byCrcMode, 1);
    EXPECT_EQ(main_card(2).m_byAxisNum, 6);  // the card counts its bus axes only as type 0x9647
    EXPECT_GT(c.pci().crc_requests(), 0u);
    const auto ids = c.command_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), uint16_t{266}), 2);
}

// ---- fieldbus ----

TEST_F(StartupTest, FieldbusStartUpRefreshesANewerCard) {
    sim::SimPersonaCard& c = plug(sim::newer_set_persona(0));
    ASSERT_EQ(kar_board_init(), 1);
    c.model().params().set(106, 0, std::bit_cast<uint32_t>(2.5f));
    c.model().params().set(20, 7, 9000000);
    c.model().identity().set_identity([&] {
        sim::CardIdentity id = c.model().identity().identity();
        id.axis_count = 10;
        return id;
    }());
    c.firmware().clear_requests();
    fex_board_init(0);
    const auto ids = c.command_ids();
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[0], 76);
    EXPECT_EQ(ids[1], 1000);
    EXPECT_EQ(ids[2], 75);
    const card::CardContext& r = main_card(0);
    EXPECT_EQ(r.m_byAxisNum, 12);
    EXPECT_EQ(r.m_byAxisMapCount, 12);
    EXPECT_EQ(r.m_byCrdNum, 8);
    EXPECT_DOUBLE_EQ(r.m_dfEquiv[0], 2.5);
    EXPECT_DOUBLE_EQ(r.m_dfVectorMaxVel[7], 9.0);
    uint32_t bus_axes = 0;
    EXPECT_EQ(fex_get_total_axes(0, &bus_axes), 0);
    EXPECT_EQ(bus_axes, 2u);
    EXPECT_EQ(fex_get_total_axes(16, &bus_axes), card::kCardNotOpen);
}

TEST_F(StartupTest, FieldbusStartUpLeavesALegacyCardAlone) {
    sim::SimPersonaCard& c = plug(sim::older_set_persona(0));
    ASSERT_EQ(kar_board_init(), 1);
    c.firmware().clear_requests();
    fex_board_init(0);
    fex_board_init(16);
    EXPECT_TRUE(c.command_ids().empty());
    EXPECT_EQ(main_card(0).m_byCrdNum, 4);
}

TEST_F(StartupTest, FieldbusStartUpInBusAxisModeStaysInsideTheCaches) {
    sim::SimPersonaCard& c = plug(sim::bus_axis_persona(0));
    ASSERT_EQ(kar_board_init(), 1);
    ASSERT_EQ(main_card(0).m_byAxisNum, 255);
    c.firmware().clear_requests();
    fex_board_init(0);
    EXPECT_EQ(main_card(0).m_byAxisNum, 255);
    // 128 axes of six parameter reads each, no more; then the latch modes of axes 0 and 4 and
    // the vector profiles of 8 coordinate systems.
    const auto ids = c.command_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), uint16_t{1}), 128 * 6 + 2 + 16);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
