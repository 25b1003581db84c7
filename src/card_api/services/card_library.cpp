// Card services beside the persistent registers: the Ethernet connect time-out, persistent
// parameter settings, the engineering version and boot type, the user library that runs inside
// the card, PID gains and coordinate-system axis lists, function switches, the soft reset with
// its recovery of a bus card, encoder speeds and the raw reads used in diagnosis (register
// window 2 and the PCI block test).
#include <algorithm>
#include <cstring>

#include "card_access/card_lock.h"
#include "card_access/card_window.h"
#include "card_api/export_prelude.h"
#include "card_api/fieldbus/bus_errcodes.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/card_params.h"
#include "card_commands/card_services.h"
#include "card_commands/motion_extended.h"
#include "card_commands/param_ids.h"
#include "link/log.h"
#include "link/settings.h"

using mh::cardapi::axis_io_status;
using mh::cardapi::bus_port_errcode;
using mh::cardapi::clear_axis_errcode;

namespace {

using mh::cardcmd::Axis_GetEncoderSpeed;
using mh::cardcmd::Card_GetBootType;
using mh::cardcmd::Card_GetEngineerVersion;
using mh::cardcmd::Card_GetPersistentParamConfig;
using mh::cardcmd::Card_SetPersistentParamConfig;
using mh::cardcmd::kServiceBytesMax;
using mh::cardcmd::kServiceI32BytesMax;
using mh::cardcmd::UserLib_GetParameter;
using mh::cardcmd::UserLib_ImdStop;
using mh::cardcmd::UserLib_Load;
using mh::cardcmd::UserLib_SetParameter;

// A bus card's information word 0, the bus port whose error word tells that the bus is up again,
// and the polls of the recovery.
constexpr uint32_t kInfoBusCard = 2;
constexpr uint16_t kRecoveryPort = 4;
constexpr uint32_t kRecoveryPolls = 10000;
constexpr uint32_t kAxisAlarmBit = 0x1;

// After a bus card's reset: wait until the bus reports no error, then until an axis shows its
// alarm, and clear the axis errors of the card for every axis that does. A failed error-word
// query counts as the 0 its reader gives on a failure: it ends the wait, so a card that does not
// answer is not asked 10,000 times.
void recover_bus_card(uint16_t CardNo, const CardContext& c) {
    bool bus_clear = false;
    for (uint32_t i = 0; i < kRecoveryPolls && !bus_clear; ++i) {
        int16_t code = 0;
        if (bus_port_errcode(CardNo, kRecoveryPort, &code) != kOk) code = 0;
        bus_clear = code == 0;
    }
    if (!bus_clear) return;
    if (const uint16_t axes = c.m_byAxisNum; axes != 0) {
        uint16_t axis = 0;  // the card's axes in turn
        for (uint32_t i = 0; i < kRecoveryPolls; ++i) {
            if (axis_io_status(CardNo, axis) & kAxisAlarmBit) break;
            if (++axis == axes) axis = 0;
        }
    }
    for (uint16_t k = 0; k < c.m_byAxisMapCount; ++k)
        if (axis_io_status(CardNo, k) & kAxisAlarmBit) clear_axis_errcode(CardNo, kAllAxes);
}

}  // namespace

// ---- time-out, persistent settings, identity ----

MH_API uint16_t kar_set_eth_timeout(int32_t eth_timeout) {
    mh::link::set_connect_timeout_ms(static_cast<uint32_t>(std::max(eth_timeout, 0)));
    return kOk;
}

MH_API uint16_t kar_set_persistent_param_config(uint16_t CardNo, uint16_t axis, int32_t item) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Card_SetPersistentParamConfig(&c, axis, item); });
    KAR_LOG(status, "kar_set_persistent_param_config:CardNo:%d,axis:%d,item:%d", CardNo, axis, item);
    return status;
}

MH_API uint16_t kar_get_persistent_param_config(uint16_t CardNo, uint16_t axis, int32_t* item) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (item == nullptr) return kBadArgument;
        return Card_GetPersistentParamConfig(&c, axis, item);
    });
    KAR_LOG(status, "kar_get_persistent_param_config:CardNo:%d,axis:%d,item:%d", CardNo, axis, log_out(item));
    return status;
}

MH_API uint16_t kar_get_ec_engineer_version(uint16_t CardNo, uint32_t* ec_engineer_version) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (ec_engineer_version == nullptr) return kBadArgument;
        *ec_engineer_version = 0;
        return Card_GetEngineerVersion(&c, ec_engineer_version);
    });
    KAR_LOG(status, "kar_get_ec_engineer_version:CardNo:%d,ec_engineer_version:%d", CardNo,
            static_cast<int32_t>(log_out(ec_engineer_version)));
    return status;
}

MH_API uint16_t kar_get_firmware_boot_type(uint16_t CardNo, uint16_t* boot_type) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (boot_type == nullptr) return kBadArgument;
        return Card_GetBootType(&c, boot_type);
    });
    KAR_LOG(status, "kar_get_firmware_boot_type:CardNo:%d,boot_type:%d", CardNo, log_out(boot_type));
    return status;
}

// ---- the card's user library ----

MH_API uint16_t kar_userlib_loadlibrary(uint16_t CardNo, const char* pLibname) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (pLibname == nullptr) return kBadArgument;
        // The name and its terminator must fit the request.
        const size_t n = strnlen(pLibname, kServiceBytesMax);
        if (n >= kServiceBytesMax) return kBadArgument;
        return UserLib_Load(&c, pLibname, static_cast<uint32_t>(n + 1));
    });
    // The name as far as the call reads it, on one line.
    KAR_LOG(status, "kar_userlib_loadlibrary:CardNo:%d,pLibname:%s", CardNo,
            mh::link::one_line(pLibname, kServiceBytesMax).c_str());
    return status;
}

MH_API uint16_t kar_userlib_set_parameter(uint16_t CardNo, int32_t type, const uint8_t* pParameter, int32_t length) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (length < 0 || static_cast<uint32_t>(length) > kServiceI32BytesMax) return kBadArgument;
        if (length > 0 && pParameter == nullptr) return kBadArgument;
        return UserLib_SetParameter(&c, type, pParameter, static_cast<uint32_t>(length));
    });
    KAR_LOG(status, "kar_userlib_set_parameter:CardNo:%d,type:%d,pParameter:%x,length:%d", CardNo, type,
            length > 0 && pParameter != nullptr ? pParameter[0] : 0u, length);
    return status;
}

MH_API uint16_t kar_userlib_get_parameter(uint16_t CardNo, int32_t type, uint8_t* pParameter, int32_t length) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // A length of 0 would let the answer run past the caller's buffer.
        if (pParameter == nullptr || length <= 0) return kBadArgument;
        return UserLib_GetParameter(&c, type, pParameter, length);
    });
    KAR_LOG(status, "kar_userlib_get_parameter:CardNo:%d,type:%d,length:%d", CardNo, type, length);
    return status;
}

MH_API uint16_t kar_userlib_imd_stop(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!axis_valid(*c, axis)) return kBadArgument;
    const uint16_t status = UserLib_ImdStop(c, axis);
    KAR_LOG(status, "kar_userlib_imd_stop:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

// ---- PID gains, coordinate systems, switches ----

MH_API uint16_t kar_set_pid(uint16_t CardNo, uint16_t axis, double p1, double p2, double p3, double p4, double p5,
                            double p6, double p7) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_set_pid(CardNo, axis, p1, p2, p3, p4, p5, p6, p7);
}

MH_API uint16_t kar_get_pid(uint16_t CardNo, uint16_t axis, double* p1, double* p2, double* p3, double* p4, double* p5,
                            double* p6, double* p7) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_pid(CardNo, axis, p1, p2, p3, p4, p5, p6, p7);
}

MH_API uint16_t kar_set_crd(uint16_t CardNo, uint16_t Crd, uint16_t count, const uint16_t* axes) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_set_crd(CardNo, Crd, count, axes);
}

MH_API uint16_t kar_get_crd(uint16_t CardNo, uint16_t Crd, uint16_t* count, uint16_t* axes) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_crd(CardNo, Crd, count, axes);
}

MH_API uint16_t kar_set_func_enable(uint16_t CardNo, uint16_t mode, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return mh::card::MSetting_SetParamU16(&c, cardcmd::param::kFuncEnable, mode, enable);
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_func_enable:CardNo:%d,mode:%d,enable:%d", CardNo, mode, enable);
    return status;
}

MH_API uint16_t kar_get_func_enable(uint16_t CardNo, uint16_t mode, uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (enable == nullptr) return kBadArgument;
        uint16_t v = 0;
        const uint16_t s = mh::card::MSetting_ReadParamU16(&c, cardcmd::param::kFuncEnable, mode, &v);
        if (s == kOk) *enable = v;
        return s;
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_func_enable:CardNo:%d,mode:%d,enable:%d", CardNo, mode, log_out(enable));
    return status;
}

// ---- soft reset ----

MH_API uint16_t kar_soft_reset(uint16_t CardNo) {
    const CardContext* c = card_ctx(CardNo);
    uint16_t status = kBadCard;
    if (c != nullptr) {
        status = models::q7216_soft_reset(CardNo);
        if (c->m_info[0] == kInfoBusCard) {
            if (status != kOk) return status;
            recover_bus_card(CardNo, *c);
        }
    }
    // Written whatever the log switches say; the writer itself drops it when logging is off.
    KAR_LOG_IF_(true, status, "kar_soft_reset:CardNo:%d", CardNo);
    return status;
}

// ---- encoder speeds ----

MH_API uint16_t kar_read_encoder_speed(uint16_t CardNo, uint16_t axis, double* speed) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (speed == nullptr) return kBadArgument;
    int32_t v = 0;
    const uint16_t status = mh::card::MSetting_ReadParamI32(c, cardcmd::param::kEncoderSpeed, axis, &v);
    if (status == kOk) *speed = static_cast<double>(v);
    return status;
}

MH_API uint16_t kar_get_encoder_speed(uint16_t CardNo, uint16_t axis, double* vel) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (vel == nullptr) return kBadArgument;
        return Axis_GetEncoderSpeed(&c, axis, vel);
    });
    KAR_LOG(status, "kar_get_encoder_speed:CardNo:%d,axis:%d,vel:%f", CardNo, axis, log_elem(vel, 0));
    return status;
}

// ---- raw reads ----

MH_API void get_bar2_value(uint16_t CardNo, uint16_t offset, uint16_t length, uint8_t* value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr || value == nullptr || length == 0) return;
    // One 32-bit word is read: never more than four bytes, whatever length says.
    const uint32_t n = std::min<uint32_t>(length, sizeof(uint32_t));
    uint32_t word = 0;
    {
        const mh::card::CardCommandLock lock;
        mh::card::card_mem_read_bar2(c, offset, &word, n);
    }
    // not a reply: bytes of the card's memory window, copied as read
    std::memcpy(value, &word, n);
}

// The PCI block test: the status of the block access is not reported.
template <uint16_t (*Test)(mh::card::CardContext*, uint32_t)>
uint16_t pci_mass(uint16_t CardNo, uint16_t length) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    Test(c, length);
    return kOk;
}

MH_API uint16_t kar_read_pci_mass(uint16_t CardNo, uint16_t, uint16_t length) {
    return pci_mass<mh::card::card_mass_read>(CardNo, length);
}

MH_API uint16_t kar_write_pci_mass(uint16_t CardNo, uint16_t, uint16_t length) {
    return pci_mass<mh::card::card_mass_write>(CardNo, length);
}

MH_API uint16_t kar_check_pci_mass(uint16_t CardNo, uint16_t, uint16_t length) {
    return pci_mass<mh::card::card_mass_check>(CardNo, length);
}
