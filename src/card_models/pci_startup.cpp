// The PCI start-up: every card with the model's vendor and device id is opened, asked for its
// identity, number and capabilities, sorted by the number on its switch and published in the
// main array. Ethernet-attached cards known before survive it through the save array.
#include <cstring>

#include "card_access/card_attach.h"
#include "card_access/card_context.h"
#include "card_access/card_status.h"
#include "card_access/command_set.h"
#include "card_access/debug_log.h"
#include "card_commands/card_info.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/identity.h"
#include "card_commands/model_board.h"
#include "card_models/card_interface.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "link/log.h"
#include "motionhost/kar.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;
using card::g_aCardMain;
using card::g_aCardSave;
using card::g_aCardScan;
using card::kCardCount;
using card::kCardOk;

// The spare record of the exchange sort (a record is too large for the stack).
CardContext g_spareRecord;

// The bus-axis query (1102) and, in bus-axis mode, the map of the card's fieldbus axes.
void read_bus_axis_map(CardContext& r) {
    uint16_t words[cardcmd::kBusAxisModeWords] = {};
    uint32_t count = 0;
    const uint16_t status = cardcmd::Card_GetBusAxisMode(&r, words, &count);
    if (status == card::kCardUnknownCommand) {
        r.m_byBusAxisMode = 0;
        r.m_bySubVariant = 0;
        return;
    }
    r.m_bySubVariant = 1;
    if (words[0] != 1) return;
    r.m_byAxisNum = 255;
    r.m_byBusAxisMode = 1;
    for (uint32_t i = 0; i < cached_axes(r.m_byAxisMapCount); ++i) r.m_nAxisMap[i] = -1;
    uint32_t next = 0;
    for (uint16_t slave = 0; slave < kBusSlavePages; ++slave) {
        cardcmd::BusSlaveInfo info{};
        if (cardcmd::Bus_GetSlaveInfo(&r, slave, &info) != kCardOk || info.presence == cardcmd::kBusSlaveAbsent) break;
        if (info.kind == 1 && next < card::kMaxAxes) r.m_nAxisMap[next++] = info.alias;
    }
}

// The type word from commands 73 and the hardware id; a 0x9647 hardware id makes the card a
// 0x9647 card of the newer command set.
uint32_t query_type_word(CardContext& r, uint32_t hardware_id, bool keep_8003) {
    uint32_t type = 0;
    if (cardcmd::card_query_type_word(&r, &type) == kCardOk && !(keep_8003 && type == card::kCardType8003))
        type = type_with_hardware_digit(type, hardware_id);
    if ((hardware_id >> 16) == card::kCardType9647) {
        type = card::kCardType9647;
        r.m_info[0] = 1;
        if (debug_output()) link::write_diag_log("cardType =%d\r\n", static_cast<int>(type));
    }
    return type;
}

uint16_t query_hardware_id(CardContext& r, uint32_t* id) {
    const uint16_t status = cardcmd::TOBGetHardwareId(&r, id);
    if (debug_output())
        link::write_diag_log("TOBGetHardwareId hard_id=%d result=%d\r\n", static_cast<int>(*id),
                             static_cast<int>(status));
    return status;
}

uint16_t query_platform(CardContext& r, uint32_t* platform) {
    const uint16_t status = cardcmd::TOBGetSoftPlatformVersion(&r, platform);
    if (debug_output())
        link::write_diag_log("TOBGetSoftPlatformVersion uValue=%d result=%d\r\n", static_cast<int>(*platform),
                             static_cast<int>(status));
    return status;
}

// The platform word into the record (0 from a card that does not know the query), then the
// hardware id; false when either query fails otherwise.
bool query_platform_and_hardware_id(CardContext& r, uint32_t* hardware_id) {
    uint32_t platform = 0;
    const uint16_t platform_status = query_platform(r, &platform);
    if (platform_status == kCardOk) r.m_dwPlatform = platform;
    else if (refused_as_unknown(platform_status)) r.m_dwPlatform = 0;
    else return false;
    return query_hardware_id(r, hardware_id) == kCardOk;
}

// Steps of one card of the PCI start-up; false gives the start-up up.
bool identify_card(CardContext& r, int32_t& zero_numbers) {
    r.m_byCrcMode = 0;
    const uint16_t info_status = cardcmd::System_GetCardInfoRecord(&r, &r.m_info);
    if (info_status == kCardOk) {
        r.m_byCrcMode = static_cast<uint8_t>(r.m_info[card::kInfoWordCrcMode] & 1);  // not sent: host state
    } else if (refused_as_unknown(info_status)) {
        make_legacy_info(r.m_info);  // 17 too: an older card, never a newer one by accident
    } else {
        return false;
    }

    uint32_t hardware_id = 0;
    if (!query_platform_and_hardware_id(r, &hardware_id)) return false;

    const uint8_t dip = cardcmd::card_query_dip_byte(&r);
    const uint16_t number = switch_number(dip, r.m_info[0]);
    if (number == 0) ++zero_numbers;
    cardcmd::card_query_byte237(&r, &r.m_byCmd237);

    uint32_t type = query_type_word(r, hardware_id, true);
    if (info_status == kCardOk) type = r.m_info[0] == card::kInfoKindLegacy ? r.m_info[2] : type_from_info(r.m_info);
    r.m_dwCardType = type;
    r.m_wCardNo = number;
    r.m_bySwitchState = static_cast<uint8_t>(dip >> 4);  // not sent: host state

    cardcmd::System_GetCardHardwareInfo(&r, r.m_byConfig);
    cardcmd::System_CopyBoardConfigBytes(&r, nullptr);

    const bool newer = card::card_newer_by_type_or_info(r);
    r.m_byAxisNum = query_axis_total(r, newer);

    cardcmd::card_query_firmware_version(&r, &r.m_dwFirmwareVersion);
    uint32_t hardware_id_again = 0;
    cardcmd::TOBGetHardwareId(&r, &hardware_id_again);
    r.m_dwHardwareId = hardware_id_again;
    r.m_byAxisMapCount = r.m_byAxisNum;

    if (!newer) {
        r.m_byCrdNum = 4;
    } else {
        if (r.m_info[1] == 1) r.m_byAxisNum = 128;
        read_bus_axis_map(r);
        r.m_byCrdNum = 16;
    }
    r.m_byPosDecimals = 3;

    const AxisCacheOptions options{
        newer || card::card_on_platform_7339(r) || card::card_type_keeps_equivalent(r.m_dwCardType), true};
    for (uint32_t a = 0; a < cached_axes(r.m_byAxisMapCount); ++a) {
        const uint8_t card_axis = r.m_byBusAxisMode == 1 ? wire::low_bits<8>(r.m_nAxisMap[a]) : wire::low_bits<8>(a);
        fill_axis_caches(r, a, card_axis, options);
    }
    read_firmware_version_text(&r, r.m_dwVersion);
    ++card::g_nCardIdCount;
    return true;
}

// Latch, vector, 699 and arc-mode caches, asked once every card is identified.
void second_pass(CardContext& r) {
    fill_latch_caches(r, !card::card_on_platform_7339(r) && card::card_type_in_group_k(r.m_dwCardType));
    fill_vector_caches(r, 2);
    uint32_t value = 0;
    r.m_dwCmd699 = cardcmd::Card_GetWord699(&r, &value) == kCardOk ? value : 0;
    char text[kVersionTextSize] = {};
    uint32_t available = 0;
    const uint16_t status = cardcmd::Card_GetReleaseVersion(&r, text, sizeof text, &available);
    r.m_byArcMode = status == card::kCardUnknownCommand || !version_text_has_form(text, sizeof text) ? 1 : 0;
}

// The Ethernet cards of the main array, kept aside while the PCI cards are rebuilt.
int32_t save_ethernet_cards() {
    int32_t saved = 0;
    for (int i = 0; i < kCardCount; ++i) {
        if (g_aCardMain[i].m_byConnectType == card::kConnectEthernet) g_aCardSave[saved++] = g_aCardMain[i];
    }
    return saved;
}

// Back into the main array at their numbers and onto the card list.
void restore_ethernet_cards(int32_t saved) {
    for (int32_t i = 0; i < saved; ++i) {
        const uint16_t number = g_aCardSave[i].m_wCardNo;
        if (!card::card_no_valid(number)) continue;
        g_aCardMain[number] = g_aCardSave[i];
        card_list_append(g_aCardSave[i].m_dwCardType, number);
    }
}

// The card list (held in the scan records) as it stood before a start-up, to be put back when
// the start-up finds or opens no card.
struct CardListCopy {
    int32_t count = 0;
    uint32_t types[kCardCount] = {};
    uint16_t numbers[kCardCount] = {};
};

CardListCopy copy_card_list() {
    CardListCopy copy;
    for (int32_t i = 0; card::CardIdList::valid(i); ++i) {
        copy.types[i] = card::CardIdList::card_type(i);
        copy.numbers[i] = card::CardIdList::card_no(i);
        copy.count = i + 1;
    }
    return copy;
}

void put_back_card_list(const CardListCopy& copy) {
    card::g_nCardIdCount = 0;
    for (int32_t i = 0; i < copy.count; ++i) card_list_append(copy.types[i], copy.numbers[i]);
}

// A start-up that cannot finish closes the cards it opened, and the Ethernet cards stay listed.
void close_opened_cards(int32_t saved) {
    card::close_cards(g_aCardScan);
    card::g_nCardIdCount = 0;
    restore_ethernet_cards(saved);
}

void exchange_records(CardContext& a, CardContext& b) {
    g_spareRecord = a;
    a = b;
    b = g_spareRecord;
}

// Numbers the identified cards and publishes them in the main array: by enumeration order when
// every switch reads 0, else sorted by switch number. 0, or -1 - n for two cards numbered n (the
// main array is then not touched).
int16_t publish_by_number(int32_t count, int32_t zero_numbers) {
    if (zero_numbers == count) {
        for (int32_t i = 0; i < count; ++i) {
            card::g_anCardNoList[i] = i;
            // not sent: the host's record of the scanned cards
            g_aCardScan[i].m_wCardNo = static_cast<uint16_t>(i);
            // not sent: the host's record of the scanned cards
            g_aCardScan[i].m_wCardCount = static_cast<uint16_t>(count);
            g_aCardMain[i] = g_aCardScan[i];
        }
        return 0;
    }
    for (int32_t i = 0; i < count - 1; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            if (g_aCardScan[j].m_wCardNo < g_aCardScan[i].m_wCardNo) exchange_records(g_aCardScan[i], g_aCardScan[j]);
        }
    }
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (g_aCardScan[i].m_wCardNo == g_aCardScan[i + 1].m_wCardNo)
            return static_cast<int16_t>(-1 - g_aCardScan[i].m_wCardNo);  // not sent: the result
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t number = g_aCardScan[i].m_wCardNo;
        card::g_anCardNoList[i] = number;
        // not sent: the host's record of the scanned cards
        g_aCardScan[i].m_wCardCount = static_cast<uint16_t>(count);
        g_aCardMain[number] = g_aCardScan[i];
        g_aCardMain[number].m_byConnectType = card::kConnectPci;
    }
    return 0;
}

int16_t pci_board_init(uint32_t device) {
    // 1.
    const CardListCopy list_before = copy_card_list();
    std::memset(g_aCardScan, 0, sizeof g_aCardScan);
    const int32_t saved = save_ethernet_cards();

    // 2. and 3.
    ++card::g_nBoardInitNum;
    const uint16_t n = card::count_cards(kCardVendor, device);
    link::write_diag_log("count_cards result=%d\r\n", static_cast<int>(n));
    // Nothing found or nothing opened: the card list and the attached Ethernet cards stay as they
    // were (a card attached but not listed stays unlisted).
    if (n == 0) {
        put_back_card_list(list_before);
        return 0;
    }
    const int32_t opened = card::open_cards(g_aCardScan, kCardVendor, device);
    link::write_diag_log("open_cards result=%d\r\n", static_cast<int>(opened));
    if (opened < 1) {
        card::close_cards(g_aCardScan);
        put_back_card_list(list_before);
        return 0;
    }
    const int32_t count = n < kCardCount ? n : kCardCount;

    // 4. and 5.
    card::g_nCardIdCount = 0;
    int32_t zero_numbers = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!identify_card(g_aCardScan[i], zero_numbers)) {
            close_opened_cards(saved);
            return 0;
        }
    }
    // 6.
    for (int32_t i = 0; i < count; ++i) second_pass(g_aCardScan[i]);

    // 7.
    if (const int16_t numbered = publish_by_number(count, zero_numbers); numbered < 0) {
        close_opened_cards(saved);
        return numbered;
    }

    // 8. An Ethernet card on the number of a PCI card: the PCI cards give way.
    int16_t clash = 0;
    for (int32_t s = 0; s < saved; ++s) {
        for (int32_t i = 0; i < count; ++i) {
            if (g_aCardSave[s].m_wCardNo == card::g_anCardNoList[i])
                clash = static_cast<int16_t>(-1 - g_aCardSave[s].m_wCardNo);  // not sent: the result
        }
    }
    if (clash != 0) {
        models::q7216_board_close();
        card::g_nCardIdCount = 0;
    }
    restore_ethernet_cards(saved);
    if (clash != 0) return clash;

    // 9.
    return static_cast<int16_t>(card::g_nCardIdCount - saved);  // not sent: the result
}

// One card of the 0x6399 and 0x6271 models: platform first, the information record read around
// the switch byte and the type, no CRC mode, hardware information or bus-axis map.
bool identify_model_card(CardContext& r, int32_t& zero_numbers) {
    r.m_byCrcMode = 0;
    uint32_t hardware_id = 0;
    if (!query_platform_and_hardware_id(r, &hardware_id)) return false;

    const uint8_t dip = cardcmd::card_query_dip_byte(&r);
    const uint16_t first_info = cardcmd::System_GetCardInfoRecord(&r, &r.m_info);
    if (refused_as_unknown(first_info)) make_legacy_info(r.m_info);
    // A record the card did not send says nothing of its switch: the legacy decoding then.
    const uint16_t number = first_info == kCardOk ? switch_number(dip, r.m_info[0]) : switch_number_legacy(dip);
    if (number == 0) ++zero_numbers;
    cardcmd::card_query_byte237(&r, &r.m_byCmd237);
    r.m_dwCardType = query_type_word(r, hardware_id, true);
    r.m_wCardNo = number;
    r.m_bySwitchState = static_cast<uint8_t>(dip >> 4);  // not sent: host state
    const uint16_t info_status = cardcmd::System_GetCardInfoRecord(&r, &r.m_info);
    if (info_status == kCardOk) r.m_dwCardType = type_from_info(r.m_info);
    else if (refused_as_unknown(info_status)) make_legacy_info(r.m_info);

    const bool newer = card::card_newer_by_type_or_info(r);
    r.m_byAxisNum = query_axis_total(r, newer);
    if (newer) {
        cardcmd::card_query_firmware_version(&r, &r.m_dwFirmwareVersion);
        if (r.m_info[1] == 1) r.m_byAxisNum = 128;
    }
    r.m_byCrdNum = newer ? 16 : 4;
    r.m_byPosDecimals = 3;
    const AxisCacheOptions options{
        newer || card::card_on_platform_7339(r) || card::card_type_keeps_equivalent(r.m_dwCardType), false};
    for (uint16_t a = 0; a < cached_axes(r.m_byAxisNum); ++a) fill_axis_caches(r, a, a, options);
    ++card::g_nCardIdCount;
    return true;
}

int16_t model_board_init(uint32_t device) {
    ++card::g_nBoardInitNum;
    const uint16_t n = card::count_cards(kCardVendor, device);
    if (n == 0 || card::open_cards(g_aCardScan, kCardVendor, device) < 1) return 0;
    const int32_t count = n < kCardCount ? n : kCardCount;
    card::g_nCardIdCount = 0;
    int32_t zero_numbers = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!identify_model_card(g_aCardScan[i], zero_numbers)) {
            close_opened_cards(0);
            return 0;
        }
    }
    for (int32_t i = 0; i < count; ++i) second_pass(g_aCardScan[i]);
    const int16_t numbered = publish_by_number(count, zero_numbers);
    if (numbered < 0) close_opened_cards(0);
    return numbered < 0 ? numbered : static_cast<int16_t>(card::g_nCardIdCount);  // not sent: the result
}

}  // namespace
}  // namespace mh::models

MH_API int16_t mh::models::q6399_board_init_ex(void) { return mh::models::model_board_init(mh::models::kDevice6399); }
MH_API int16_t mh::models::q6271_board_init_ex(void) { return mh::models::model_board_init(mh::models::kDevice6271); }

MH_API int16_t mh::models::q7216_board_init_ex(void) { return mh::models::pci_board_init(mh::models::kDevice7216); }

int16_t mh::models::board_init() {
    using namespace mh;
    card::load_debug_config();
    int16_t result = 0;
    if (card::g_nBoardInitCount == 0) {
        result = models::q7216_board_init_ex();
        if (result <= 0) {
            card::g_nBoardInitCount = 0;
            return result;
        }
    }
    ++card::g_nBoardInitCount;
    if (!models::open_card_mutex()) return -1;
    return result;
}
