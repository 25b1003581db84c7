// Card interrupts: the application's handler registered per card over the PCI device layer,
// the interrupt control and status registers, and the card's interrupt-mode slots.
#include <cstdio>
#include <string_view>

#include "card_access/card_device.h"
#include "card_access/card_interrupt.h"
#include "card_access/card_window.h"
#include "card_api/export_prelude.h"
#include "card_commands/card_params.h"
#include "card_commands/interrupts.h"
#include "card_commands/param_ids.h"
#include "platform/debug_output.h"
#include "platform/sync.h"

namespace {

using mh::cardcmd::kIntModeSlots;
using mh::cardcmd::System_GetIntModeConfig;
using mh::cardcmd::System_ResetIntStatus;
using mh::cardcmd::System_SetIntModeConfig;

// Window-1 registers: the interrupt control register (0 then 1 arms, 1 acknowledges) and the
// interrupt status word.
constexpr uint32_t kIntControlReg = 4;
constexpr uint32_t kIntStatusReg = 8;

constexpr uint16_t kIntRefused = 11;

// Enable and disable of one card check and change its registration under one lock, so two
// callers never both register a handler. The lock is recursive: a handler may disable its own
// card.
mh::platform::CriticalSection g_csCardInt[mh::card::kCardCount];

// Arms the interrupt: 0, then 1 into the control register.
void arm_interrupt(CardContext& c) {
    mh::card::card_ctrl_reg_write(&c, kIntControlReg, 0);
    mh::card::card_ctrl_reg_write(&c, kIntControlReg, 1);
}

}  // namespace

MH_API uint16_t kar_int_enable(uint16_t CardNo, kar_int_handler handler, void* user_arg) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The handler is called on every interrupt passed on: a null one is refused before the card is
    // touched. user_arg is only handed to it.
    if (handler == nullptr) return kBadArgument;
    const mh::platform::Guard guard(g_csCardInt[CardNo]);
    mh::card::CardDevice* device = c->m_pDevice;
    if (device == nullptr || mh::card::card_dev_int_enabled(device)) return kBadCard;
    arm_interrupt(*c);
    mh::card::g_pfnCardIntHandler[CardNo] = handler;
    mh::card::g_pCardIntUserData[CardNo] = user_arg;
    mh::card::card_dev_set_index(device, CardNo);
    if (!mh::card::card_dev_int_enable(device, mh::card::card_int_callback)) {
        char text[128];
        const int n = std::snprintf(text, sizeof text, "InterruptEnable() failed with status 0x%x - %s\n", 1u,
                                    "the driver refused the interrupt");
        mh::platform::debug_output(std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0));
        return kIntRefused;
    }
    return kOk;
}

MH_API uint16_t kar_int_disable(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const mh::platform::Guard guard(g_csCardInt[CardNo]);
    mh::card::CardDevice* device = c->m_pDevice;
    if (device == nullptr || !mh::card::card_dev_int_enabled(device)) return kBadCard;
    mh::card::card_ctrl_reg_write(c, kIntControlReg, 1);
    // Stops the bus's interrupt thread: once this returns no handler call runs or starts (from
    // inside the handler it returns at once and the thread ends after the handler).
    mh::card::card_dev_int_disable(device);
    return kOk;
}

MH_API uint16_t kar_set_intmode_enable(uint16_t CardNo, uint16_t index, uint16_t enable) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (index >= kIntModeSlots) return kBadArgument;
        return mh::card::MSetting_SetParamU16(&c, cardcmd::param::kIntModeEnable, index, enable);
    });
}

MH_API uint16_t kar_get_intmode_enable(uint16_t CardNo, uint16_t index, uint16_t* enable) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (index >= kIntModeSlots || enable == nullptr) return kBadArgument;
        *enable = mh::card::MSetting_GetParamU16(&c, cardcmd::param::kIntModeEnable, index);
        return kOk;
    });
}

MH_API uint16_t kar_set_intmode_config(uint16_t CardNo, uint16_t index, uint8_t mode, uint16_t value1, uint16_t value2,
                                       uint8_t level) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (index >= kIntModeSlots) return kBadArgument;
        return System_SetIntModeConfig(&c, index, mode, value1, value2, level);
    });
}

MH_API uint16_t kar_get_intmode_config(uint16_t CardNo, uint16_t index, uint16_t* mode, uint16_t* value1,
                                       uint16_t* value2, uint16_t* level) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(mode, value1, value2, level)) return kBadArgument;
        if (index >= kIntModeSlots) return kBadArgument;
        uint8_t m = 0;
        uint8_t l = 0;
        uint16_t v1 = 0;
        uint16_t v2 = 0;
        const uint16_t status = System_GetIntModeConfig(&c, index, &m, &v1, &v2, &l);
        if (status != kOk) return status;
        if (mode != nullptr) *mode = m;
        if (value1 != nullptr) *value1 = v1;
        if (value2 != nullptr) *value2 = v2;
        if (level != nullptr) *level = l;
        return kOk;
    });
}

MH_API uint16_t kar_get_int_status(uint16_t CardNo, uint32_t* status) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (status == nullptr) return kBadArgument;
        uint32_t word = 0;
        const uint16_t s = mh::card::card_ctrl_reg_read(&c, kIntStatusReg, &word);
        if (s != kOk) return s;  // nothing acknowledged after a failed read
        *status = word;
        return mh::card::card_ctrl_reg_write(&c, kIntControlReg, 1);
    });
}

MH_API uint16_t kar_reset_int_status(uint16_t CardNo, uint16_t value) {
    return with_card(CardNo, [&](CardContext& c) {
        mh::card::card_ctrl_reg_write(&c, kIntControlReg, 1);
        return System_ResetIntStatus(&c, value);
    });
}

MH_API uint16_t kar_set_pci_int(uint16_t CardNo) {
    return with_card(CardNo, [&](CardContext& c) {
        arm_interrupt(c);
        return kOk;
    });
}
