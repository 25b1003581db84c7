// Guards and raw access of the controller: the communication watchdogs (the main one and indexed
// further ones: the action on expiry, the timer period and the reset), the IO check, the FPGA
// registers and the data-acquisition reads. Every call is logged.
#include <cmath>
#include <cstdint>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/services/sized_read.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "controller_commands/services.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// What the always-0 getters store when the read failed.
constexpr uint16_t kEventMaskFailed = 255;
constexpr uint32_t kFpga32Failed = 0xFFFFFFFFu;
constexpr uint16_t kFpga16Failed = 0xFFFF;

// A 4-byte parameter value, little-endian.
struct Value4 {
    uint8_t bytes[4] = {};
    explicit Value4(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[i] = wire::low_bits<8>(v >> (8 * i));
    }
    Value4() = default;
    uint32_t u32() const {
        return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | static_cast<uint32_t>(bytes[3]) << 24;
    }
};

// The register address selects the parameter index by its low 16 bits.
uint16_t register_index(uint32_t regaddr) { return wire::low_bits<16>(regaddr); }

uint16_t set_action_event(uint16_t ConnectNo, uint16_t index, uint16_t event_mask) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The mask travels as one byte in an otherwise zero value (a mask beyond the byte gives 2).
    if (event_mask > 0xFF) return kBadArgument;
    const Value4 value(event_mask);
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kWatchdogActionEvent, index, value.bytes));
}

// Returns 0 (9 for a bad number); the mask is the reply's first byte, 255 when the read failed.
uint16_t get_action_event(uint16_t ConnectNo, uint16_t index, uint16_t* event_mask) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (event_mask == nullptr) return kOk;
    Value4 value;
    const int32_t status = ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kWatchdogActionEvent, index, value.bytes);
    *event_mask = status == ctrlcmd::kOk ? value.bytes[0] : kEventMaskFailed;
    return kOk;
}

uint16_t reset_timer(uint16_t ConnectNo, uint16_t index) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const Value4 zero(0);
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kWatchdogReset, index, zero.bytes));
}

// The register getters return 0 whatever the read gave, so they log only where every call is
// logged (not in mode 0, which logs failures, nor in mode 2); a refused number is logged there too.
bool register_getter_logs() { return every_call_logged(); }

// The enable setters: the period must be finite, the enable travels as one byte (a larger value
// would arrive cut, 256 as "off", so it gives 2).
template <class Write>
uint16_t set_enable(uint16_t ConnectNo, double timer_period, uint16_t enable, Write&& write) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!std::isfinite(timer_period)) return kBadArgument;
    return to_status(write(enable));
}

// The enable readers store both outputs on success only; a missing output gives 2 with nothing
// sent, and the call is logged as any other refusal.
template <class Read>
uint16_t get_enable(uint16_t ConnectNo, double* timer_period, uint16_t* enable, Read&& read) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(timer_period, enable)) return kBadArgument;
    double period = 0;
    uint8_t on = 0;
    const uint16_t status = to_status(read(&period, &on));
    if (status != kOk) return status;
    if (timer_period != nullptr) *timer_period = period;
    if (enable != nullptr) *enable = on;
    return status;
}

uint16_t write_register(uint16_t ConnectNo, uint16_t id, uint32_t regaddr, uint32_t value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const Value4 v(value);
    return to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, id, register_index(regaddr), v.bytes));
}

// Returns 0 and the register's value, or `failed` when the read failed; a bad number gives 9 and
// leaves `out` as it was.
uint16_t read_register(uint16_t ConnectNo, uint16_t id, uint32_t regaddr, uint32_t failed, uint32_t* out) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    *out = failed;
    Value4 v;
    if (ctrlcmd::QXTOB_Param_Get32(ConnectNo, id, register_index(regaddr), v.bytes) == ctrlcmd::kOk) *out = v.u32();
    return kOk;
}

}  // namespace

namespace param = param;

// --- watchdogs --------------------------------------------------------------------------------------

MH_API uint16_t tob_set_watchdog_action_event(uint16_t ConnectNo, uint16_t event_mask) {
    const uint16_t status = set_action_event(ConnectNo, 0, event_mask);
    TOB_CALL_LOG(status, "tob_set_watchdog_action_event:ConnectNo:%d,event_mask:%d", ConnectNo, event_mask);
    return status;
}

MH_API uint16_t tob_get_watchdog_action_event(uint16_t ConnectNo, uint16_t* event_mask) {
    const uint16_t status = get_action_event(ConnectNo, 0, event_mask);
    TOB_CALL_LOG(status, "tob_get_watchdog_action_event:ConnectNo:%d,event_mask:%d", ConnectNo,
                 event_mask ? *event_mask : 0);
    return status;
}

MH_API uint16_t tob_set_watchdog_enable(uint16_t ConnectNo, double timer_period, uint16_t enable) {
    const uint16_t status = set_enable(ConnectNo, timer_period, enable, [&](uint16_t on) {
        return ctrlcmd::QXTOB_Watchdog_SetEnable(ConnectNo, timer_period, on);
    });
    TOB_CALL_LOG(status, "tob_set_watchdog_enable:ConnectNo:%d,timer_period:%f,enable:%d", ConnectNo, timer_period,
                 enable);
    return status;
}

MH_API uint16_t tob_get_watchdog_enable(uint16_t ConnectNo, double* timer_period, uint16_t* enable) {
    const uint16_t status = get_enable(ConnectNo, timer_period, enable, [&](double* period, uint8_t* on) {
        return ctrlcmd::QXTOB_Watchdog_GetEnable(ConnectNo, period, on);
    });
    TOB_CALL_LOG(status, "tob_get_watchdog_enable:ConnectNo:%d,timer_period:%f,enable:%d", ConnectNo,
                 timer_period ? *timer_period : 0.0, enable ? *enable : 0);
    return status;
}

MH_API uint16_t tob_reset_watchdog_timer(uint16_t ConnectNo) {
    const uint16_t status = reset_timer(ConnectNo, 0);
    TOB_CALL_LOG(status, "tob_reset_watchdog_timer:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_set_watchdog_action_event_extern(uint16_t ConnectNo, uint16_t index, uint16_t event_mask) {
    const uint16_t status = set_action_event(ConnectNo, index, event_mask);
    TOB_CALL_LOG(status, "tob_set_watchdog_action_event_extern:ConnectNo:%d,index:%d,event_mask:%d", ConnectNo, index,
                 event_mask);
    return status;
}

MH_API uint16_t tob_get_watchdog_action_event_extern(uint16_t ConnectNo, uint16_t index, uint16_t* event_mask) {
    const uint16_t status = get_action_event(ConnectNo, index, event_mask);
    TOB_CALL_LOG(status, "tob_get_watchdog_action_event_extern:ConnectNo:%d,index:%d,event_mask:%d", ConnectNo, index,
                 event_mask ? *event_mask : 0);
    return status;
}

MH_API uint16_t tob_set_watchdog_enable_extern(uint16_t ConnectNo, uint16_t index, double timer_period,
                                               uint16_t enable) {
    const uint16_t status = set_enable(ConnectNo, timer_period, enable, [&](uint16_t on) {
        return ctrlcmd::QXTOB_Watchdog_SetEnableExtern(ConnectNo, index, timer_period, on);
    });
    TOB_CALL_LOG(status, "tob_set_watchdog_enable_extern:ConnectNo:%d,index:%d,timer_period:%f,enable:%d", ConnectNo,
                 index, timer_period, enable);
    return status;
}

MH_API uint16_t tob_get_watchdog_enable_extern(uint16_t ConnectNo, uint16_t index, double* timer_period,
                                               uint16_t* enable) {
    const uint16_t status = get_enable(ConnectNo, timer_period, enable, [&](double* period, uint8_t* on) {
        return ctrlcmd::QXTOB_Watchdog_GetEnableExtern(ConnectNo, index, period, on);
    });
    TOB_CALL_LOG(status, "tob_get_watchdog_enable_extern:ConnectNo:%d,index:%d,timer_period:%f,enable:%d", ConnectNo,
                 index, timer_period ? *timer_period : 0.0, enable ? *enable : 0);
    return status;
}

MH_API uint16_t tob_reset_watchdog_timer_extern(uint16_t ConnectNo, uint16_t index) {
    const uint16_t status = reset_timer(ConnectNo, index);
    TOB_CALL_LOG(status, "tob_reset_watchdog_timer_extern:ConnectNo:%d,index:%d", ConnectNo, index);
    return status;
}

// --- IO check ---------------------------------------------------------------------------------------

MH_API uint16_t tob_set_io_check_control(uint16_t ConnectNo, uint16_t Check1, uint16_t Check2, uint16_t Check3,
                                         uint16_t Check4, uint16_t Check5, uint16_t Check6) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else
        status =
            to_status(ctrlcmd::QXTOB_Io_SetCheckControl(ConnectNo, Check1, Check2, Check3, Check4, Check5, Check6));
    TOB_CALL_LOG(status, "tob_set_io_check_control:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_get_io_check_control(uint16_t ConnectNo, int16_t* Check1, int16_t* Check2, int16_t* Check3,
                                         int16_t* Check4, int16_t* Check5, int16_t* Check6) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!Check1 || !Check2 || !Check3 || !Check4 || !Check5 || !Check6) {
        status = kBadArgument;
    } else {
        uint16_t a = 0, c = 0, d = 0, e = 0;
        uint8_t b = 0, f = 0;
        status = to_status(ctrlcmd::QXTOB_Io_GetCheckControl(ConnectNo, &a, &b, &c, &d, &e, &f));
        if (status == kOk) {
            // not sent: a value read from the reply, handed to the caller
            *Check1 = static_cast<int16_t>(a);
            *Check2 = b;
            // not sent: a value read from the reply, handed to the caller
            *Check3 = static_cast<int16_t>(c);
            // not sent: a value read from the reply, handed to the caller
            *Check4 = static_cast<int16_t>(d);
            // not sent: a value read from the reply, handed to the caller
            *Check5 = static_cast<int16_t>(e);
            *Check6 = f;
        }
    }
    TOB_CALL_LOG(status, "tob_get_io_check_control:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_stop_io_check_control(uint16_t ConnectNo) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        const Value4 zero(0);
        status = to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kStopIoCheck, 0, zero.bytes));
    }
    TOB_CALL_LOG(status, "tob_stop_io_check_control:ConnectNo:%d", ConnectNo);
    return status;
}

// --- FPGA registers ---------------------------------------------------------------------------------

MH_API uint16_t tob_fpga_set_uint32(uint16_t ConnectNo, uint32_t regaddr, uint32_t regvalue) {
    const uint16_t status = write_register(ConnectNo, param::kFpgaU32, regaddr, regvalue);
    TOB_CALL_LOG(status, "tob_fpga_set_uint32:ConnectNo:%d,regaddr:%x,regvalue:%x", ConnectNo, regaddr, regvalue);
    return status;
}

MH_API uint16_t tob_fpga_get_uint32(uint16_t ConnectNo, uint32_t regaddr, uint32_t* regvalue) {
    if (connect_no_valid(ConnectNo) && !all_given(regvalue)) return kBadArgument;
    uint32_t value = regvalue != nullptr ? *regvalue : 0;
    const uint16_t status = read_register(ConnectNo, param::kFpgaU32, regaddr, kFpga32Failed, &value);
    if (regvalue != nullptr) *regvalue = value;
    if (register_getter_logs())
        TOB_CALL_LOG(status, "tob_fpga_get_uint32:ConnectNo:%d,regaddr:%x,regvalue:%x", ConnectNo, regaddr,
                     regvalue ? *regvalue : 0u);
    return status;
}

MH_API uint16_t tob_fpga_set_uint16(uint16_t ConnectNo, uint32_t regaddr, uint16_t regvalue) {
    // The 16-bit value in the low half of the 4-byte value.
    const uint16_t status = write_register(ConnectNo, param::kFpgaU16, regaddr, regvalue);
    TOB_CALL_LOG(status, "tob_fpga_set_uint16:ConnectNo:%d,regaddr:%x,regvalue:%x", ConnectNo, regaddr,
                 static_cast<unsigned>(regvalue));
    return status;
}

MH_API uint16_t tob_fpga_get_uint16(uint16_t ConnectNo, uint32_t regaddr, uint16_t* regvalue) {
    if (connect_no_valid(ConnectNo) && !all_given(regvalue)) return kBadArgument;
    uint32_t value = regvalue != nullptr ? *regvalue : 0;
    const uint16_t status = read_register(ConnectNo, param::kFpgaU16, regaddr, kFpga16Failed, &value);
    // not sent: a value read from the reply, handed to the caller
    if (regvalue != nullptr) *regvalue = static_cast<uint16_t>(value);
    if (register_getter_logs())
        TOB_CALL_LOG(status, "tob_fpga_get_uint16:ConnectNo:%d,regaddr:%x,regvalue:%x", ConnectNo, regaddr,
                     regvalue ? static_cast<unsigned>(*regvalue) : 0u);
    return status;
}

// --- data acquisition -------------------------------------------------------------------------------

TOB_SIZED_READ_CALL(tob_daq_get_data, ctrlcmd::QXTOB_Daq_GetData, BufSize, pData, RecvSize)

TOB_SIZED_READ_CALL(tob_daq_get_data_smaller, ctrlcmd::QXTOB_Daq_GetDataSmaller, BufSize, pData, RecvSize)

}  // namespace mh::ctrlapi
