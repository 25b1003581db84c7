// The start-ups beside the PCI one: a single PCI card by the number on its switch, a card
// attached over Ethernet, and the refresh of a card's axis data once its fieldbus is up.
#include <cstring>

#include "card_access/card_attach.h"
#include "card_access/card_context.h"
#include "card_access/card_status.h"
#include "card_access/command_set.h"
#include "card_access/debug_log.h"
#include "card_commands/card_info.h"
#include "card_commands/card_senders.h"
#include "card_commands/identity.h"
#include "card_commands/model_board.h"
#include "card_models/card_interface.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "link/connect.h"
#include "link/log.h"
#include "link/status.h"
#include "motionhost/kar.h"

namespace mh::models {
namespace {

using card::CardContext;
using card::kCardOk;

constexpr uint8_t kOneCardCrdNum9647 = 8;
constexpr uint8_t kOneCardCrdNum = 4;
constexpr uint8_t kFieldbusCrdNum = 8;
constexpr uint16_t kEthernetOpenFlags = 0x82;  // TCP, no probe

bool equivalent_on_card(const CardContext& r) {
    return card::card_on_platform_7339(r) || r.m_dwCardType == card::kCardType9647 ||
           card::card_type_keeps_equivalent(r.m_dwCardType);
}

// Steps 3 to 7 of the one-card start-up on an opened record; false when the hardware id
// cannot be read.
bool start_one_card(CardContext& r, uint16_t card_no, uint8_t dip) {
    uint32_t hardware_id = 0;
    const uint16_t id_status = cardcmd::TOBGetHardwareId(&r, &hardware_id);
    if (debug_output())
        link::write_diag_log("TOBGetHardwareId hard_id=%d result=%d\r\n", static_cast<int>(hardware_id),
                             static_cast<int>(id_status));
    if (id_status != kCardOk) return false;

    cardcmd::card_query_byte237(&r, &r.m_byCmd237);
    uint32_t type = 0;
    if (cardcmd::card_query_type_word(&r, &type) == kCardOk) type = type_with_hardware_digit(type, hardware_id);
    if ((hardware_id >> 16) == card::kCardType9647) {
        type = card::kCardType9647;
        r.m_info[0] = 1;
        if (debug_output()) link::write_diag_log("cardType =%d\r\n", static_cast<int>(type));
    }
    r.m_wCardNo = card_no;
    r.m_dwCardType = type;
    r.m_bySwitchState = static_cast<uint8_t>(dip >> 4);  // not sent: host state
    const uint16_t info_status = cardcmd::System_GetCardInfoRecord(&r, &r.m_info);
    if (info_status == kCardOk) {
        r.m_dwCardType = type_from_info(r.m_info);
        // A card that checks a CRC takes no other request from here on.
        r.m_byCrcMode = static_cast<uint8_t>(r.m_info[card::kInfoWordCrcMode] & 1);  // not sent: host state
    } else if (refused_as_unknown(info_status)) {
        make_legacy_info(r.m_info);
    }
    cardcmd::System_GetCardHardwareInfo(&r, r.m_byConfig);

    const bool is_9647 = r.m_dwCardType == card::kCardType9647;
    r.m_byAxisNum = query_axis_total(r, is_9647);
    if (is_9647) cardcmd::card_query_firmware_version(&r, &r.m_dwFirmwareVersion);
    r.m_byCrdNum = is_9647 ? kOneCardCrdNum9647 : kOneCardCrdNum;
    r.m_byPosDecimals = 3;

    const AxisCacheOptions options{equivalent_on_card(r), false};
    for (uint16_t a = 0; a < cached_axes(r.m_byAxisNum); ++a) fill_axis_caches(r, a, a, options);
    fill_latch_caches(r, !card::card_on_platform_7339(r) && card::card_type_in_group_k(r.m_dwCardType));
    fill_vector_caches(r, 2);
    return true;
}

// The Ethernet start-up's own connection, closed again when a later step fails.
int16_t drop_ethernet_card(uint16_t card_no, uint16_t status) {
    link::ModbusMConnect_CloseByNo(card_no);
    card::g_aCardMain[card_no].m_byConnectType = card::kConnectPci;
    return static_cast<int16_t>(status);  // not sent: the result
}

}  // namespace
}  // namespace mh::models

MH_API int16_t mh::models::q7216_one_board_init(uint16_t card_no) {
    // A number above 15 is counted and scanned for like any other; no card answers to it, so
    // every card opened is closed again and no table of the numbered cards is touched.
    // 1.
    ++card::g_nBoardInitNum;
    const uint16_t n = card::count_cards(models::kCardVendor, models::kDevice7216);
    if (n == 0) return 0;
    card::g_nCardIdCount = n < card::kCardCount ? n : card::kCardCount;

    // 2. Every card is opened until the one switched to the number turns up.
    for (uint32_t i = 0; i < static_cast<uint32_t>(card::g_nCardIdCount); ++i) {
        card::CardContext& r = card::g_aCardScan[i];
        if (r.m_pDevice == nullptr) std::memset(&r, 0, sizeof r);
        if (card::open_card(card::g_aCardScan, i, models::kCardVendor, models::kDevice7216) != 1) continue;
        const uint8_t dip = cardcmd::card_query_dip_byte(&r);
        if (models::switch_number_legacy(dip) != card_no || !card::card_no_valid(card_no)) {
            card::close_card(card::g_aCardScan, i);
            continue;
        }
        // 3. to 7.
        if (!models::start_one_card(r, card_no, dip)) {
            card::close_card(card::g_aCardScan, i);
            return 0;
        }
        // 8.
        card::g_anCardNoList[card_no] = card_no;
        r.m_wCardCount = n;
        card::g_aCardMain[card_no] = r;
        return static_cast<int16_t>(n);  // not sent: the result
    }
    return 0;
}

int16_t mh::models::board_init_onecard(uint16_t card_no) {
    card::load_output_enable_only();
    int16_t result = 0;
    if (card::g_nBoardInitCount == 0) result = models::q7216_one_board_init(card_no);
    if (!models::open_card_mutex()) return -1;
    return result;
}

int16_t mh::models::board_init_eth(uint16_t card_no, const char* ip_address) {
    // 1. and 2.
    card::load_debug_config();
    if (!card::card_no_valid(card_no)) return -1;
    if (models::card_list_contains(card_no)) return -2;

    // 3. A connection that was open on the number already is someone else's: left alone.
    link::ModbusMConnect_SetCardPort(link::kControllerTcpPort);
    const uint16_t opened =
        link::ModbusMConnect_OpenForCard(card_no, models::kEthernetOpenFlags, ip_address, 0, 0, 0, 0);
    if (opened == link::status::kAlreadyOpen) return opened;
    if (opened != card::kCardOk) {
        card::g_aCardMain[card_no].m_byConnectType = card::kConnectPci;  // nothing was opened to undo
        return static_cast<int16_t>(opened);                             // not sent: the result
    }

    // 4. A fresh record: nothing of a card that held the number before carries over.
    card::CardContext& c = card::g_aCardMain[card_no];
    std::memset(&c, 0, sizeof c);
    c.m_byConnectType = card::kConnectEthernet;
    c.m_wCardNo = card_no;
    c.m_dwPlatform = card::kPlatform7339;
    c.m_byPosDecimals = 3;  // list positions travel in thousandths, as after every start-up
    uint32_t platform = 0;
    const uint16_t platform_status = cardcmd::TOBGetSoftPlatformVersion(&c, &platform);
    if (platform_status == card::kCardOk) c.m_dwPlatform = platform;
    else if (models::refused_as_unknown(platform_status)) c.m_dwPlatform = 0;

    // 5.
    uint32_t axes = models::q7216_get_total_axes(card_no);
    uint32_t bus_axes = 0;
    const uint16_t bus_status = mh::models::bus_total_axes(card_no, &bus_axes);
    if (bus_status == card::kCardOk) axes += bus_axes;
    else if (bus_status != card::kCardUnknownCommand) return models::drop_ethernet_card(card_no, bus_status);
    c.m_byAxisNum = static_cast<uint8_t>(axes < 255 ? axes : 255);  // not sent: host state
    c.m_byAxisMapCount = c.m_byAxisNum;

    // 6 and 7. The coordinate-system count follows the card's command set, which only its
    // information record tells (an older card answers 24 and is marked so): it is taken once the
    // record is read, whatever the read gave, so an older card gets its own count rather than the
    // newer set's. A card that does not give its information record stays attached but unlisted.
    const uint16_t info_status = cardcmd::System_GetCardInfoRecord(&c, &c.m_info);
    int32_t liners = 0;
    mh::models::card_crd_total(card_no, &liners);
    c.m_byCrdNum = static_cast<uint8_t>(liners);  // not sent: host state, the count the card gave
    if (info_status != card::kCardOk) return 0;
    c.m_dwCardType = models::type_from_info(c.m_info);
    const uint32_t type = c.m_dwCardType;
    models::q7216_add_CardIdList(1, &type, &card_no);
    return 0;
}

uint16_t mh::models::bus_total_axes(uint16_t card_no, uint32_t* count) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    if (count == nullptr) return card::kCardBadArgument;
    uint8_t first[2] = {};
    uint32_t available = 0;
    card::CardContext& c = card::g_aCardMain[card_no];
    const uint16_t status = cardcmd::Card_GetBusAxisCount(&c, reinterpret_cast<char*>(first), sizeof first, &available);
    // A card read by the newer rule refuses the capacity only when its reply carries fewer bytes
    // than asked for: short of the count.
    if (status == card::kCardBufferTooSmall && card::card_newer_by_type_or_info(c)) return card::kCardBadReplyLength;
    if (status != card::kCardOk) return status;
    // An older card's text reply may carry fewer bytes than the count's word: nothing is stored.
    if (available < sizeof first) return card::kCardBadReplyLength;
    if (count != nullptr) *count = static_cast<uint32_t>(first[0] | (first[1] << 8));
    return status;
}

void mh::models::bus_board_init(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return;
    card::CardContext& r = card::g_aCardMain[card_no];
    if (!card::card_newer_by_type_or_info(r)) return;
    r.m_byAxisNum = models::query_axis_total(r, true);
    r.m_byAxisMapCount = r.m_byAxisNum;
    if (r.m_info[1] == 1) r.m_byAxisNum = 128;
    if (r.m_byBusAxisMode == 1) r.m_byAxisNum = 255;
    cardcmd::card_query_firmware_version(&r, &r.m_dwFirmwareVersion);
    r.m_byCrdNum = models::kFieldbusCrdNum;
    r.m_byPosDecimals = 3;
    // In bus-axis mode the count is 255: the caches hold 128 axes.
    for (uint16_t a = 0; a < models::cached_axes(r.m_byAxisNum); ++a) models::fill_axis_caches(r, a, a, {true, false});
    models::fill_latch_caches(r, false);
    models::fill_vector_caches(r, models::kFieldbusCrdNum);
}
