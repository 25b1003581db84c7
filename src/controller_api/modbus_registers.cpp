// Raw Modbus access to the controller's coils ("0x") and holding registers ("4x") with the
// link's master requests, on the same connection as the controller commands. 32-bit values
// occupy register pairs (controller_commands/modbus_registers.h).
#include <algorithm>
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_commands/modbus_registers.h"
#include "link/connect.h"
#include "link/modbus_master.h"
#include "motionhost/tob.h"
#include "wire/bytes.h"

namespace mh::ctrlapi {

namespace {

// The _float and _int register calls carry at most 49 values (98 registers).
constexpr uint16_t kMaxValues32 = 49;

link::ModbusMConnect* master_record(uint16_t connect_no) { return &link::g_aModbusMConnect[connect_no]; }

// The checks of a raw access: the connection number (9), then data for a non-zero count (2).
template <class T, class Access>
uint16_t checked_access(uint16_t connect_no, uint16_t inum, T* pdata, Access&& access) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (inum != 0 && pdata == nullptr) return kBadArgument;
    return access(master_record(connect_no));
}

// The connection number is checked first, as the readers check it: a bad one is refused (9) and
// logged by the register write, whatever the count; then the count and the values (2).
uint16_t set_values32(uint16_t connect_no, uint16_t start, uint16_t count, const void* values) {
    const bool fits = count <= kMaxValues32 && values != nullptr;
    if (!fits && connect_no_valid(connect_no)) return kBadArgument;
    uint16_t regs[2 * kMaxValues32] = {};
    if (!fits) return set_modbus_4x(connect_no, start, wire::low_bits<16>(2 * count), nullptr);
    for (uint16_t k = 0; k < count; ++k) {
        uint32_t bits;
        // not a reply: the caller's 32-bit values split into registers
        std::memcpy(&bits, static_cast<const uint8_t*>(values) + 4 * k, 4);
        regs[2 * k] = ctrlcmd::low_register(bits);
        regs[2 * k + 1] = ctrlcmd::high_register(bits);
    }
    return set_modbus_4x(connect_no, start, wire::low_bits<16>(2 * count), regs);
}

uint16_t get_values32(uint16_t connect_no, uint16_t start, uint16_t count, void* values) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (count > kMaxValues32 || values == nullptr) return kBadArgument;
    uint16_t regs[2 * kMaxValues32] = {};
    const uint16_t status = get_modbus_4x(connect_no, start, wire::low_bits<16>(2 * count), regs);
    if (status != kOk) return status;
    for (uint16_t k = 0; k < count; ++k) {
        const uint32_t bits = ctrlcmd::u32_of_registers(regs[2 * k], regs[2 * k + 1]);
        // not a reply: a composed word into the caller's untyped buffer
        std::memcpy(static_cast<uint8_t*>(values) + 4 * k, &bits, 4);
    }
    return kOk;
}

}  // namespace

using mh::link::ModbusMConnect;

MH_API uint16_t tob_set_modbus_0x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint8_t* pdata) {
    const uint16_t status = checked_access(ConnectNo, inum, pdata, [&](ModbusMConnect* record) {
        return mh::link::ModbusMConnect_WriteCoils(record, start, inum, pdata);
    });
    const bool have_data = pdata != nullptr && inum != 0;
    TOB_CALL_LOG(status, "tob_set_modbus_0x:ConnectNo:%d,start:%d,inum:%d,pdata[0]=%d", ConnectNo, start, inum,
                 have_data ? pdata[0] : 0);
    // One line per byte of coils, also for a count the master refused: pdata holds them all.
    for (int i = 0; have_data && i < (inum + 7) / 8; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_set_modbus_0x:pdata[%d]=%d", i, pdata[i]);
    return status;
}

MH_API uint16_t tob_get_modbus_0x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint8_t* pdata) {
    return checked_access(ConnectNo, inum, pdata, [&](ModbusMConnect* record) {
        return mh::link::ModbusMConnect_ReadCoils(record, start, inum, pdata);
    });
}

uint16_t set_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint16_t* pdata) {
    const uint16_t status = ctrlcmd::QXTOB_Modbus_WriteRegisters(ConnectNo, start, inum, pdata);
    const bool have_data = pdata != nullptr && inum != 0;
    TOB_CALL_LOG(status, "tob_set_modbus_4x:ConnectNo:%d,start:%d,inum:%d,pdata[0]=%d", ConnectNo, start, inum,
                 have_data ? pdata[0] : 0);
    // One line per register, also for a count the master refused: pdata holds them all.
    for (int i = 0; have_data && i < inum; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_set_modbus_4x:pdata[%d]=%d", i, pdata[i]);
    return status;
}

MH_API uint16_t tob_set_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, const uint16_t* pdata) {
    return set_modbus_4x(ConnectNo, start, inum, pdata);
}

uint16_t get_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint16_t* pdata) {
    return checked_access(ConnectNo, inum, pdata, [&](ModbusMConnect* record) {
        // The master hands registers over as i16; the bits are the same.
        return mh::link::ModbusMConnect_ReadRegisters(record, start, inum, reinterpret_cast<int16_t*>(pdata));
    });
}

MH_API uint16_t tob_get_modbus_4x(uint16_t ConnectNo, uint16_t start, uint16_t inum, uint16_t* pdata) {
    return get_modbus_4x(ConnectNo, start, inum, pdata);
}

MH_API uint16_t tob_set_modbus_4x_float(uint16_t ConnectNo, uint16_t start, uint16_t count, const float* values) {
    return set_values32(ConnectNo, start, count, wire::passing_nonfinite(values));
}

MH_API uint16_t tob_set_modbus_4x_int(uint16_t ConnectNo, uint16_t start, uint16_t count, const int32_t* values) {
    return set_values32(ConnectNo, start, count, values);
}

MH_API uint16_t tob_get_modbus_4x_float(uint16_t ConnectNo, uint16_t start, uint16_t count, float* values) {
    return get_values32(ConnectNo, start, count, values);
}

MH_API uint16_t tob_get_modbus_4x_int(uint16_t ConnectNo, uint16_t start, uint16_t count, int32_t* values) {
    return get_values32(ConnectNo, start, count, values);
}

}  // namespace mh::ctrlapi
