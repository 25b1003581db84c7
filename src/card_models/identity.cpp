// The card list and the small identity and capability calls around the start-ups.
#include <cstring>

#include "card_access/card_context.h"
#include "card_access/card_status.h"
#include "card_access/command_set.h"
#include "card_commands/card_senders.h"
#include "card_commands/identity.h"
#include "card_models/card_interface.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "motionhost/kar.h"
#include "wire/given.h"

namespace mh::models {
namespace {

using card::CardContext;

// Handed out unsigned by q7216_get_lib_version and cast to int32_t by lib_version, so the value
// has to stay within the signed 32-bit range to read the same through both.
constexpr uint32_t kLibraryVersion = 20240124;
// The largest count set_eth_init_para accepts, and the number of slots in the table.
constexpr uint16_t kEthInitParaCount = 16;
constexpr size_t kEthInitParaText = 16;  // bytes per text, terminator included

// Texts kept for the application by kar_set_eth_init_para.
uint16_t g_nEthInitParaCount;
// Zero before the first set, so every slot starts as an empty text. The setter ends each text
// inside its slot, which lets the getter copy whole slots without measuring them.
char g_aszEthInitPara[kEthInitParaCount][kEthInitParaText];

// Indexes the table without a range check; callers pass card_no through card_no_valid first.
CardContext* main_card(uint16_t card_no) { return &card::g_aCardMain[card_no]; }

bool is_legacy_card(const CardContext& c) { return !card::card_newer_by_type_or_info(c); }

// The identity reads with their status: the value is written only when the card answered it.
uint16_t read_switch_number(CardContext* c, uint16_t* number) {
    uint8_t byte = 0;
    const uint16_t status = cardcmd::card_query_dip_switch(c, &byte);
    // On failure the caller's variable keeps what it held, so callers preset it or look at the
    // status.
    if (status == card::kCardOk) *number = switch_number_legacy(byte);
    return status;
}

// A legacy card whose hardware id can be read counts (id / 1000) mod 256 axes; any other card,
// or a legacy card whose id cannot be read, answers its axis count (command 76).
uint16_t read_total_axes(CardContext* c, uint32_t* axes) {
    uint32_t hardware_id = 0;
    // The order of the two tests matters: only a legacy card is asked for its hardware id, and a
    // failed read drops through to the count query below instead of ending the call. An id of 8123
    // gives 8 axes; 300000 gives 300 mod 256, which is 44.
    if (is_legacy_card(*c) && cardcmd::TOBGetHardwareId(c, &hardware_id) == card::kCardOk) {
        *axes = (hardware_id / 1000) % 256;
        return card::kCardOk;
    }
    uint8_t count = 0;
    const uint16_t status = cardcmd::card_query_axis_count(c, &count);
    if (status == card::kCardOk) *axes = count;
    return status;
}

// 1 unless the card's type is one of `types`; 9 for a bad card number.
template <size_t N>
uint16_t capability(uint16_t card_no, const uint32_t (&types)[N]) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    for (const uint32_t t : types) {
        // 0 means the card type is listed, so the result reads as a status and not as a boolean.
        if (main_card(card_no)->m_dwCardType == t) return 0;
    }
    return 1;
}

}  // namespace
}  // namespace mh::models

namespace models = mh::models;
using models::main_card;

// ---- Card list ----

MH_API uint16_t mh::models::q7216_get_CardIdList(uint16_t* count, uint32_t* types, uint16_t* numbers) {
    // The loop is bounded by the list alone, so a non-null array must have room for every listed
    // card. Passing null for both arrays fetches just the count, which can then be used to size
    // them.
    for (int32_t i = 0; card::CardIdList::valid(i); ++i) {
        if (types != nullptr) types[i] = card::CardIdList::card_type(i);
        if (numbers != nullptr) numbers[i] = card::CardIdList::card_no(i);
    }
    // not sent: an output handed to the caller
    if (count != nullptr) *count = static_cast<uint16_t>(card::CardIdList::count());
    return card::kCardOk;
}

MH_API uint16_t mh::models::q7216_add_CardIdList(uint16_t n, const uint32_t* types, const uint16_t* numbers) {
    const int32_t first = card::g_nCardIdCount;
    // The whole batch is refused before a row is written, so a list that cannot take all n entries
    // is left unchanged.
    if (first < 0 || first + n > card::kCardCount) return card::kCardBadArgument;
    for (uint16_t k = 0; k < n; ++k) {
        // New rows go after the existing ones, with no search for duplicates. A null array leaves
        // that field of the row as it was, though the row is still counted.
        if (types != nullptr) card::g_aCardScan[first + k].m_dwCardType = types[k];
        if (numbers != nullptr) card::g_aCardScan[first + k].m_wCardNo = numbers[k];
    }
    // Raised only after the rows are filled, so the count does not cover a row still being
    // written.
    card::g_nCardIdCount = first + n;
    return card::kCardOk;
}

MH_API uint16_t mh::models::q7216_reset_CardIdList(void) {
    for (int32_t i = 0; card::CardIdList::valid(i); ++i) {
        card::g_aCardScan[i].m_dwCardType = 0;
        card::g_aCardScan[i].m_wCardNo = 0;
    }
    // Zeroed after the loop, which still has to find the rows in use. The next
    // q7216_add_CardIdList then starts again at row 0.
    card::g_nCardIdCount = 0;
    return card::kCardOk;
}

uint16_t mh::models::card_inf_list(uint16_t* count, uint32_t* types, uint16_t* numbers) {
    return models::q7216_get_CardIdList(count, types, numbers);
}

uint16_t mh::models::card_id_list(uint16_t* numbers) {
    // The numbers are the only output here, and their count is not returned, so the caller must
    // already know how large the array has to be.
    if (numbers == nullptr) return card::kCardBadArgument;
    return models::q7216_get_CardIdList(nullptr, nullptr, numbers);
}

// ---- Identity ----

MH_API uint16_t mh::models::q7216_get_card_ID(uint16_t card_no) {
    // The error code and the switch number share one return value; card_switch_id returns them
    // separately.
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    return models::switch_number_legacy(cardcmd::card_query_dip_byte(main_card(card_no)));
}

uint16_t mh::models::card_switch_id(uint16_t card_no, int32_t* switch_number) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    if (switch_number == nullptr) return card::kCardBadArgument;
    // A local of the reader's 16-bit type, widened into the caller's 32-bit output only after a
    // good read.
    uint16_t number = 0;
    const uint16_t status = read_switch_number(main_card(card_no), &number);
    if (status == card::kCardOk) *switch_number = number;
    return status;
}

MH_API uint16_t mh::models::q7216_get_sw_state(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    // Keeps the bits above the low four: a byte of 0xA5 gives 10.
    return static_cast<uint16_t>(cardcmd::card_query_dip_byte(main_card(card_no)) >> 4);  // not sent: read back
}

MH_API uint32_t mh::models::q7216_get_card_version(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    uint32_t id = 0;
    // The status is dropped here, which is why id starts at 0; card_hardware_version is the form
    // that reports a failed read.
    cardcmd::TOBGetHardwareId(main_card(card_no), &id);
    return id;
}

uint16_t mh::models::card_hardware_version(uint16_t card_no, int32_t* hardware_id) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    if (hardware_id == nullptr) return card::kCardBadArgument;
    uint32_t id = 0;
    const uint16_t status = cardcmd::TOBGetHardwareId(main_card(card_no), &id);
    // The bits are kept, so an id of 0x80000000 or more comes out negative and has to be cast back
    // to uint32_t.
    if (status == card::kCardOk) *hardware_id = static_cast<int32_t>(id);
    return status;
}

MH_API uint16_t mh::models::q7216_get_card_soft_version(uint16_t card_no, uint32_t* firmware_type,
                                                        uint32_t* firmware_version) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    if (!wire::all_given(firmware_type, firmware_version)) return card::kCardBadArgument;
    card::CardContext* c = main_card(card_no);
    // Everything is read first; the result is the type query's (and on a legacy card the
    // hardware id's), and the outputs are written only when it is 0 (the version only when its
    // own read succeeded).
    uint32_t version = 0;
    // Kept in a status of its own, so a failed version read does not stop the type from being read
    // and returned.
    const uint16_t version_status = cardcmd::card_query_firmware_version(c, &version);
    uint32_t type = 0;
    uint16_t status = cardcmd::card_query_type_word(c, &type);
    if (status == card::kCardOk && models::is_legacy_card(*c)) {
        uint32_t hardware_id = 0;
        // This replaces the type query's status. If it fails, the type worked out on the next line
        // is discarded by the check after the branches.
        status = cardcmd::TOBGetHardwareId(c, &hardware_id);
        type = models::type_with_hardware_digit(type, hardware_id);
    } else {
        // Only the low 16 bits are reported for a card that is not legacy: 0x00121234 becomes
        // 0x1234.
        type &= 0xFFFF;
    }
    if (status != card::kCardOk) return status;
    // The call still returns kCardOk when the version is skipped, so a caller that must notice
    // this presets firmware_version.
    if (version_status == card::kCardOk) *firmware_version = version;
    *firmware_type = type;
    return card::kCardOk;
}

uint16_t mh::models::card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version) {
    return models::q7216_get_card_soft_version(card_no, firmware_type, firmware_version);
}

MH_API uint32_t mh::models::q7216_get_lib_version(void) { return models::kLibraryVersion; }

uint16_t mh::models::lib_version(int32_t* version) {
    if (version == nullptr) return card::kCardBadArgument;
    *version = static_cast<int32_t>(models::q7216_get_lib_version());
    return card::kCardOk;
}

MH_API uint16_t mh::models::q7216_get_client_ID(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    uint16_t id = 0;
    // A failed query gives 0, not its status.
    return cardcmd::card_query_client_id(main_card(card_no), &id) == card::kCardOk ? id : 0;
}

MH_API uint32_t mh::models::q7216_get_total_axes(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    uint32_t axes = 0;  // 0 when the card does not answer
    // The status can be ignored because read_total_axes writes axes only on success, leaving the 0
    // in place otherwise.
    read_total_axes(main_card(card_no), &axes);
    return axes;
}

uint16_t mh::models::card_axis_total(uint16_t card_no, int32_t* axes) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    if (axes == nullptr) return card::kCardBadArgument;
    uint32_t count = 0;
    const uint16_t status = read_total_axes(main_card(card_no), &count);
    // The cast cannot change the value, since both paths of read_total_axes give at most 255.
    if (status == card::kCardOk) *axes = static_cast<int32_t>(count);
    return status;
}

MH_API uint16_t mh::models::q7216_get_total_liners(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    uint8_t count = 0;
    cardcmd::card_query_crd_count(main_card(card_no), &count);  // 2 when the card does not answer
    return count;
}

uint16_t mh::models::card_crd_total(uint16_t card_no, int32_t* count) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    if (count == nullptr) return card::kCardBadArgument;
    // The total is chosen from the card's context without a count query, unlike
    // q7216_get_total_liners. The newer test comes first, so a card passing both tests gets 8, not
    // 4.
    const card::CardContext& c = *main_card(card_no);
    *count = card::card_newer_by_type_or_info(c) ? 8 : card::card_on_platform_7339(c) ? 4 : 3;
    return card::kCardOk;
}

MH_API int32_t mh::models::q7216_get_num(void) { return card::g_nBoardInitNum; }

MH_API uint16_t mh::models::q7216_set_num(int32_t num) {
    // Stored as given, negative values included, and handed back by q7216_get_num.
    card::g_nBoardInitNum = num;
    return card::kCardOk;
}

// not sent: a host count handed back
MH_API int32_t mh::models::q7216_get_card_num(void) { return static_cast<int16_t>(card::g_aCardMain[0].m_wCardCount); }

uint16_t mh::models::platform_version(uint16_t card_no, uint32_t* platform) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    if (platform == nullptr) return card::kCardBadArgument;
    uint32_t value = 0;
    const uint16_t status = cardcmd::TOBGetSoftPlatformVersion(main_card(card_no), &value);
    if (status == card::kCardOk) *platform = value;
    return status;
}

uint16_t mh::models::card_connect_type(uint16_t card_no, uint16_t* connect_type) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    if (connect_type == nullptr) return card::kCardBadArgument;
    *connect_type = main_card(card_no)->m_byConnectType;
    return card::kCardOk;
}

uint16_t mh::models::set_eth_init_para(uint16_t count, const char* const* texts) {
    // Checked before any slot changes, so a refused call keeps the earlier texts. A count of 0 is
    // accepted even with null texts and empties the list.
    if (count > models::kEthInitParaCount || (texts == nullptr && count != 0)) return card::kCardBadArgument;
    for (uint16_t i = 0; i < count; ++i) {
        char* slot = models::g_aszEthInitPara[i];
        // A null entry is stored as an empty text, so later texts keep their positions.
        const char* text = texts[i] != nullptr ? texts[i] : "";
        // Stops at 15 characters to leave room for the terminator: a 20-character text keeps its
        // first 15.
        const size_t n = strnlen(text, models::kEthInitParaText - 1);
        // not a reply: a caller's text kept by the host
        std::memcpy(slot, text, n);
        slot[n] = '\0';
    }
    // Slots past the new count keep their old texts, but the getter stops at this count and does
    // not hand them out.
    models::g_nEthInitParaCount = count;
    return card::kCardOk;
}

uint16_t mh::models::get_eth_init_para(uint16_t* count, char* const* texts) {
    // The pointer array must cover the stored count, so 16 entries always suffice. Each non-null
    // entry needs room for 16 bytes however short its text is, because whole slots are copied.
    if (count == nullptr || texts == nullptr) return card::kCardBadArgument;
    *count = models::g_nEthInitParaCount;
    for (uint16_t i = 0; i < models::g_nEthInitParaCount; ++i) {
        // not a reply: a text the host keeps, copied to the caller
        if (texts[i] != nullptr) std::memcpy(texts[i], models::g_aszEthInitPara[i], models::kEthInitParaText);
    }
    return card::kCardOk;
}

MH_API uint16_t mh::models::q7216_test_software(uint16_t card_no, uint16_t value0, uint16_t value1, uint16_t value2,
                                                uint16_t value3) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    return cardcmd::card_send_test_software(main_card(card_no), value0, value1, value2, value3);
}

uint16_t mh::models::firmware_version_at_least(uint16_t card_no, const uint32_t required[3]) {
    // A bad card or a null requirement answers 0, the same as firmware that is too old.
    if (!card::card_no_valid(card_no) || required == nullptr) return 0;
    const uint32_t* have = main_card(card_no)->m_dwVersion;
    for (int i = 0; i < 3; ++i) {
        // The first word that differs decides and later ones are ignored: 2,1,0 meets 1,9,9, while
        // 1,2,9 does not meet 1,3,0.
        if (have[i] != required[i]) return have[i] > required[i] ? 1 : 0;
    }
    // All three words are equal, which meets the requirement.
    return 1;
}

// ---- Capabilities ----

MH_API uint16_t mh::models::q7216_pwm_valid(uint16_t card_no) {
    return models::capability(card_no, {card::kCardType9862, card::kCardType9A1E});
}
MH_API uint16_t mh::models::q7216_can_io_valid(uint16_t card_no) {
    return models::capability(card_no, {card::kCardType9862, card::kCardType9A1E});
}
// Shares the type list of q7216_can_io_valid, so a type added there is reported here too.
MH_API uint16_t mh::models::q7216_home_latch_valid(uint16_t card_no) { return models::q7216_can_io_valid(card_no); }
MH_API uint16_t mh::models::q7216_conti_liner_valid(uint16_t card_no) {
    // A different set from the checks above: a kCardType9A1E card gets 0 from those and 1 here.
    return models::capability(card_no, {card::kCardType9862, card::kCardType9E14, card::kCardType9F14});
}
