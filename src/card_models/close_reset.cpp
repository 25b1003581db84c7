// Closing the cards (all, or one), the hardware resets through the control registers, and the
// resets by command.
#include "card_access/card_attach.h"
#include "card_access/card_context.h"
#include "card_access/card_device.h"
#include "card_access/card_status.h"
#include "card_access/card_window.h"
#include "card_access/debug_log.h"
#include "card_commands/card_senders.h"
#include "card_commands/model_board.h"
#include "card_commands/motion.h"
#include "card_models/card_interface.h"
#include "card_models/host_threads.h"
#include "card_models/models.h"
#include "card_models/startup.h"
#include "link/connect.h"
#include "motionhost/kar.h"
#include "platform/clock.h"

namespace mh::models {
namespace {

using card::CardContext;
using card::g_aCardMain;
using card::g_aCardScan;
using card::kCardOk;

constexpr uint32_t kResetPulseMs = 10;
constexpr uint32_t kResetRegister = 0;
constexpr uint16_t kResetAllCards = 255;
constexpr uint16_t kResetNoCard = 102;
constexpr uint16_t kResetRegisterBase = 100;
constexpr uint32_t kRestoreWordOffset = 0x3FF0;
constexpr uint32_t kRestoreWord = 0x5A5A;

bool any_device_open() {
    for (const card::CardDevice* device : card::g_apCardDevice) {
        if (device != nullptr) return true;
    }
    return false;
}

// The Ethernet cards of the main array back on the card list (after a reset emptied it).
void relist_ethernet_cards() {
    card::g_nCardIdCount = 0;
    for (int n = 0; n < card::kCardCount; ++n) {
        if (g_aCardMain[n].m_byConnectType == card::kConnectEthernet)
            card_list_append(g_aCardMain[n].m_dwCardType, static_cast<uint16_t>(n));  // not sent: host list
    }
}

// The reset register of one card: 1, 10 ms, then 0. 0, or 100 + the register's status.
uint16_t pulse_reset_register(CardContext* ctx) {
    if (const uint16_t s = card::card_reset_reg_set(ctx, kResetRegister, 1); s != kCardOk)
        return static_cast<uint16_t>(kResetRegisterBase + s);  // not sent: the result
    platform::sleep_ms(kResetPulseMs);
    if (const uint16_t s = card::card_reset_reg_set(ctx, kResetRegister, 0); s != kCardOk)
        return static_cast<uint16_t>(kResetRegisterBase + s);  // not sent: the result
    return kCardOk;
}

// Opens every card of the model into the scan array; the card count, or 0.
int32_t open_model_cards(uint32_t device) {
    const uint16_t n = card::count_cards(kCardVendor, device);
    if (n == 0 || card::open_cards(g_aCardScan, kCardVendor, device) < 1) return 0;
    return n < card::kCardCount ? n : card::kCardCount;
}

// Closes what a reset of every card opened; the start-up must run again after it.
void close_model_cards() {
    card::close_cards(g_aCardScan);
    relist_ethernet_cards();
}

uint16_t board_reset(uint16_t card_no, uint32_t device) {
    if (card::card_no_valid(card_no)) return pulse_reset_register(&g_aCardMain[card_no]);
    if (card_no != kResetAllCards) return card::kCardNotOpen;
    const int32_t count = open_model_cards(device);
    if (count == 0) return kResetNoCard;
    for (int32_t i = 0; i < count; ++i) {
        if (const uint16_t s = pulse_reset_register(&g_aCardScan[i]); s != kCardOk) {
            close_model_cards();  // closed on failure as well: nothing else would close them
            return s;
        }
    }
    close_model_cards();
    return kCardOk;
}

// Stops every axis of an Ethernet card and closes its connection; a PCI card is left alone. A
// failing step's status is kept in `result`.
void close_ethernet_card(uint16_t number, uint16_t& result) {
    CardContext& c = g_aCardMain[number];
    if (c.m_byConnectType == card::kConnectPci) return;
    if (const uint16_t s = cardcmd::Motion_EmgStop(&c); s != kCardOk) result = s;
    if (const uint16_t s = link::ModbusMConnect_CloseByNo(number); s != kCardOk) result = s;
    c.m_byConnectType = card::kConnectPci;
}

uint16_t send_to_card(uint16_t card_no, uint16_t (*send)(CardContext*)) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    return send(&g_aCardMain[card_no]);
}

}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_board_close(void) {
    // The host threads go first, joined with no lock held, so none sends to a closed card.
    models::stop_all_host_threads();
    const int32_t first = card::g_anCardNoList[0];
    const int32_t count = card::card_no_valid(static_cast<uint32_t>(first)) ? card::g_aCardMain[first].m_wCardCount : 0;
    for (int32_t i = 0; i < count && i < card::kCardCount; ++i) {
        const int32_t number = card::g_anCardNoList[i];
        if (card::card_no_valid(static_cast<uint32_t>(number)) &&
            card::g_aCardMain[number].m_byConnectType == card::kConnectPci)
            cardcmd::Motion_EmgStop(&card::g_aCardMain[number]);
    }
    // The attach record counts one attach per open; a close with nothing open detaches nothing.
    if (models::any_device_open()) card::close_cards(card::g_aCardScan);
    if (card::card_no_valid(static_cast<uint32_t>(first))) card::g_aCardMain[first].m_wCardCount = 0;
    return card::kCardOk;
}

uint16_t mh::models::board_close() {
    uint16_t result = card::kCardOk;
    models::stop_all_host_threads();
    const int32_t listed = card::CardIdList::count();
    for (int32_t i = 0; card::CardIdList::valid(i) && i < listed; ++i) {
        const uint16_t number = card::CardIdList::card_no(i);
        if (card::card_no_valid(number)) models::close_ethernet_card(number, result);
    }
    // An Ethernet card that was attached but never listed (it gave no information record) is
    // closed as well, or its connection would stay open and block the number's next attach.
    for (uint16_t number = 0; number < card::kCardCount; ++number) models::close_ethernet_card(number, result);
    if (card::g_nBoardInitCount > 0) {
        if (const uint16_t s = models::q7216_board_close(); s != card::kCardOk) result = s;
        --card::g_nBoardInitCount;
    } else if (models::any_device_open()) {
        // Cards started one by one are not counted as a start-up; the close releases them too.
        for (card::CardContext& c : card::g_aCardMain) {
            if (c.m_pDevice != nullptr && c.m_byConnectType == card::kConnectPci) cardcmd::Motion_EmgStop(&c);
        }
        card::close_cards(card::g_aCardScan);
    }
    models::q7216_reset_CardIdList();
    return result;
}

MH_API uint16_t mh::models::q7216_one_board_close(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    const uint16_t closed[1] = {card_no};
    models::stop_host_threads(closed);
    for (int32_t i = 0; card::CardIdList::valid(i); ++i) {
        card::CardContext& r = card::g_aCardScan[i];
        if (r.m_wCardNo != card_no || r.m_pDevice == nullptr) continue;
        cardcmd::Motion_EmgStop(&r);
        card::close_card_record(&r);
        break;
    }
    return card::kCardOk;
}

uint16_t mh::models::board_close_onecard(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return card::kCardNotOpen;
    card::CardContext& c = card::g_aCardMain[card_no];
    if (c.m_byConnectType == card::kConnectPci) return models::q7216_one_board_close(card_no);
    const uint16_t closed[1] = {card_no};
    models::stop_host_threads(closed);
    const uint16_t status = link::ModbusMConnect_CloseByNo(card_no);
    c.m_byConnectType = card::kConnectPci;
    return status;
}

MH_API uint16_t mh::models::q7216_board_reset(uint16_t card_no) {
    return models::board_reset(card_no, models::kDevice7216);
}
MH_API uint16_t mh::models::q6399_board_reset(uint16_t card_no) {
    return models::board_reset(card_no, models::kDevice6399);
}
MH_API uint16_t mh::models::q6271_board_reset(uint16_t card_no) {
    return models::board_reset(card_no, models::kDevice6271);
}

uint16_t mh::models::board_reset_all() {
    models::q7216_board_close();
    card::g_nBoardInitCount = 0;
    return models::q7216_board_reset(models::kResetAllCards);
}

uint16_t mh::models::board_reset_onecard(uint16_t card_no) { return models::q7216_board_reset(card_no); }

MH_API uint16_t mh::models::q7216_soft_reset(uint16_t card_no) {
    return models::send_to_card(card_no, cardcmd::Card_SoftReset);
}
MH_API uint16_t mh::models::Q9647_CardPara_Init(uint16_t card_no) { return models::q7216_soft_reset(card_no); }
MH_API uint16_t mh::models::q9623_cool_reset(uint16_t card_no) {
    return models::send_to_card(card_no, cardcmd::Card_CoolReset);
}
MH_API uint16_t mh::models::q9623_original_reset(uint16_t card_no) {
    return models::send_to_card(card_no, cardcmd::Card_OriginalReset);
}
MH_API uint16_t mh::models::q7216_test_hardware(uint16_t card_no) {
    return models::send_to_card(card_no, cardcmd::Card_HardwareTest);
}

uint16_t mh::models::cool_reset_logged(uint16_t card_no) {
    if (card::card_log_wanted(card::kCardOk))
        card::write_card_log("%s,L:%u,kar_cool_reset:CardNo:%d\r\n", card::kBackendLogSource,
                             static_cast<unsigned>(__LINE__), static_cast<int>(card_no));
    return models::q9623_cool_reset(card_no);
}

uint16_t mh::models::original_reset_logged(uint16_t card_no) {
    uint16_t status = card::kCardNotOpen;
    if (card::card_no_valid(card_no)) status = cardcmd::Card_SetOriginalResetMode(&card::g_aCardMain[card_no], 1);
    MH_CARD_CALL_LOG(status, "kar_original_reset:CardNo:%d", static_cast<int>(card_no));
    return status;
}

MH_API uint16_t mh::models::q9623_Original_Reset(void) {
    const int32_t count = models::open_model_cards(models::kDevice7216);
    if (count == 0) return models::kResetNoCard;
    for (int32_t i = 0; i < count; ++i) {
        card::CardContext* c = &card::g_aCardScan[i];
        uint32_t back = 0;
        for (int attempt = 0; attempt < 2 && back != models::kRestoreWord; ++attempt) {
            card::card_reg_write_dword(c, models::kRestoreWordOffset, models::kRestoreWord);
            back = card::card_reg_read_dword(c, models::kRestoreWordOffset);
        }
        // The line reports the word read back as its result, under the card rule.
        if (back != models::kRestoreWord && card::card_log_wanted(back))
            card::write_card_log("%s,L:%u,TOB_Original_Reset,return:%d\r\n", card::kBackendLogSource,
                                 static_cast<unsigned>(__LINE__), static_cast<int>(back));
    }
    models::close_model_cards();
    return card::kCardOk;
}
