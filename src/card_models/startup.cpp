/*
 * Turns a card's start-up replies into host state. The number, type-word and version-text helpers
 * are pure conversions that send nothing, while the query and fill functions ask the card through
 * the context they are given, and the fill functions store the answers in that same context. The
 * mutex handle and the card list are globals instead, shared by every card, so list entries
 * outlive any one call.
 */
#include "card_models/startup.h"

#include <cctype>

#include "card_access/card_attach.h"
#include "card_access/card_status.h"
#include "card_commands/card_info.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/identity.h"
#include "card_commands/model_board.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"

namespace mh::models {

using card::CardContext;

namespace {

constexpr uint32_t kLatchGroup = 4;

bool is_v(char c) { return c == 'V' || c == 'v'; }

}  // namespace

// With switch byte 0xF3, kind 1 gives 3 and kind 2 gives 4. The legacy decoding inverts it to
// 0x0C, where bits 3 and 2 are set and become bits 0 and 1, giving 3.
uint16_t switch_number(uint8_t switch_byte, uint32_t info_kind) {
    switch (info_kind) {
        case 1: return switch_byte & 7;
        case 2: return ~switch_byte & 7;
        default: {
            // not sent: the card number read from the switches
            const uint8_t d = static_cast<uint8_t>(~switch_byte);
            // not sent: as above
            return static_cast<uint16_t>(((d >> 3) & 1) | (((d >> 2) & 1) << 1) | (((d >> 1) & 1) << 2));
        }
    }
}

// Type 0x5032 with hardware id 3100 gives 0x5332; an id of 16000 wraps to digit 0.
uint32_t type_with_hardware_digit(uint32_t type, uint32_t hardware_id) {
    return (type & ~0xF00u) | (((hardware_id / 1000) % 16) << 8);
}

// Words outside the feature range, apart from the kind, keep what the caller had in them.
void make_legacy_info(card::CardInfoRecord& info) {
    info[0] = card::kInfoKindLegacy;
    for (int i = card::kFeatureWordFirst; i <= card::kFeatureWordLast; ++i) info[i] = 0;
}

uint8_t query_bus_axis_count(CardContext* ctx) {
    char count[1] = {};
    uint32_t available = 0;
    return cardcmd::Card_GetBusAxisCount(ctx, count, sizeof count, &available) == card::kCardOk
               ? static_cast<uint8_t>(count[0])  // not sent: the count the card gave
               : 0;
}

uint8_t query_axis_total(CardContext& r, bool with_bus_axes) {
    uint8_t axes = 0;
    cardcmd::card_query_axis_count(&r, &axes);
    // Summed in 32 bits so that 200 + 100 is capped at 255; in a byte it would wrap to 44.
    uint32_t total = axes;
    if (with_bus_axes) total += query_bus_axis_count(&r);
    return static_cast<uint8_t>(total < 255 ? total : 255);  // not sent: host state
}

// The caches are indexed by `a` and the card is asked about `card_axis`, so the two may differ. An
// `a` past the caches returns before any request.
void fill_axis_caches(CardContext& r, uint32_t a, uint16_t card_axis, AxisCacheOptions options) {
    if (a >= card::kMaxAxes) return;
    r.m_dfEquiv[a] = options.equivalent_from_card ? card::MSetting_GetEquiv(&r, card_axis) : 1.0;
    r.m_adPosErrBand[a] = 0.0;
    r.m_adPosErrFactor[a] = 1.0;
    r.m_abCheckDonePosBusy[a] = 0;
    r.m_awPmvSPara[a] = 0;
    r.m_adPmvMaxVel[a] = card::MSetting_GetMaxVel(&r, card_axis);
    r.m_adPmvAcc[a] = card::MSetting_GetAcc(&r, card_axis);
    r.m_adPmvDec[a] = card::MSetting_GetDec(&r, card_axis);
    r.m_adPmvMinVel[a] = card::MSetting_GetMinVel(&r, card_axis);
    r.m_adPmvStopVel[a] = card::MSetting_GetStopVel(&r, card_axis);
    // Without compensation the leadscrew and backlash caches keep their earlier values.
    if (!options.compensation) return;
    r.m_abyLeadscrewEnable[a] = card::MSetting_GetParamU8(&r, cardcmd::param::kLeadscrewEnable, card_axis);
    uint16_t mode = 0;
    uint16_t enable = 0;
    cardcmd::Comp_GetLeadscrew2dEnable(&r, card_axis, &mode, &enable);
    r.m_wLeadscrew2DEnable[a] = enable;
    r.m_afBacklashUnit[a] = static_cast<float>(card::MSetting_GetParamF32(&r, cardcmd::param::kBacklashNew, card_axis));
}

void fill_latch_caches(CardContext& r, bool own_axis) {
    if (own_axis) {
        for (uint8_t a = 0; a < kLatchGroup; ++a) {
            r.m_anLatchMode[a] = card::MSetting_GetLatchMode(&r, a);
            r.m_nLatchHistoryCount[a] = cardcmd::Latch_GetLatchFlag(&r, a);
        }
        return;
    }
    // One answer per group is copied to its four axes. kLatchAxes has to be a multiple of
    // kLatchGroup, or the last group would index past it.
    for (uint8_t group = 0; group < card::kLatchAxes; group += kLatchGroup) {
        const int32_t mode = card::MSetting_GetLatchMode(&r, group);
        const int32_t count = cardcmd::Latch_GetLatchFlag(&r, group);
        for (uint32_t k = 0; k < kLatchGroup; ++k) {
            r.m_anLatchMode[group + k] = mode;
            r.m_nLatchHistoryCount[group + k] = count;
        }
    }
}

void fill_vector_caches(CardContext& r, uint32_t crd_count) {
    for (uint8_t c = 0; c < crd_count && c < card::kMaxCrd; ++c) {
        r.m_dfVectorMaxVel[c] = card::MSetting_GetVectorMaxVel(&r, c) / 1000.0;  // parameter 20 / 1,000,000
        r.m_dfVectorAcc[c] = card::MSetting_GetVectorAcc(&r, c);
    }
}

// Only a V and two later dots are required, not digits: "V.." passes, "1.2.3" does not.
bool version_text_has_form(const char* text, size_t size) {
    size_t i = 0;
    while (i < size && text[i] != '\0' && !is_v(text[i])) ++i;
    int dots = 0;
    for (; i < size && text[i] != '\0' && dots < 2; ++i) dots += text[i] == '.' ? 1 : 0;
    return dots == 2;
}

// The form test must come first, because the search for the V below has no bound of its own.
void parse_version_text(const char* text, size_t size, uint32_t out[3]) {
    out[0] = out[1] = out[2] = 0;
    if (!version_text_has_form(text, size)) return;
    size_t i = 0;
    while (!is_v(text[i])) ++i;
    ++i;
    // Major and minor: the digits up to the next '.'; patch: the digits that follow.
    for (int part = 0; part < 2; ++part) {
        for (; i < size && text[i] != '.'; ++i) {
            // Non-digits are skipped here, so "V1a2.0.7b4" gives 12, 0 and 7; the patch loop
            // instead stops at the first one.
            if (std::isdigit(static_cast<unsigned char>(text[i]))) out[part] = out[part] * 10 + (text[i] - '0');
        }
        ++i;
    }
    for (; i < size && std::isdigit(static_cast<unsigned char>(text[i])); ++i) out[2] = out[2] * 10 + (text[i] - '0');
}

// Text without the expected form also leaves zeros, but with a success status.
uint16_t read_firmware_version_text(CardContext* ctx, uint32_t out[3]) {
    out[0] = out[1] = out[2] = 0;
    char text[kVersionTextSize] = {};
    uint32_t available = 0;
    const uint16_t status = cardcmd::Card_GetReleaseVersion(ctx, text, sizeof text, &available);
    if (status == card::kCardOk) parse_version_text(text, sizeof text, out);
    return status;
}

bool open_card_mutex() {
    card::g_hCardMutex = card::card_mutex_open();
    return card::g_hCardMutex != 0;
}

// A full list drops the entry silently, and duplicates are not tested here; card_list_contains
// answers that.
void card_list_append(uint32_t type, uint16_t number) {
    const int32_t i = card::g_nCardIdCount;
    if (i < 0 || i >= card::kCardCount) return;
    card::g_aCardScan[i].m_dwCardType = type;
    card::g_aCardScan[i].m_wCardNo = number;
    card::g_nCardIdCount = i + 1;
}

bool card_list_contains(uint16_t number) {
    for (int32_t i = 0; card::CardIdList::valid(i); ++i) {
        if (card::CardIdList::card_no(i) == number) return true;
    }
    return false;
}

}  // namespace mh::models
