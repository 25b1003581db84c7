// Digital and analog IO back-ends: single bits and 32-bit ports (the older command set numbers
// its bits from 1, so its calls send bitno + 1), the output pulse, the input counters, the axis
// and virtual IO maps with their filters, the CAN extension IO (node bits and ports inside the
// card's own bit and port space, levels inverted), PWM outputs immediate and in a list, the DA
// outputs and AD inputs, and the single-axis point move queued into a list.
#include <bit>
#include <cmath>
#include <optional>

#include "card_access/card_attach.h"
#include "card_access/command_set.h"
#include "card_commands/card_params.h"
#include "card_commands/io.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

using cardcmd::kOlderBitBase;
constexpr uint32_t kOlderPort0Shadow = 0xFFFFFFFF;
constexpr uint16_t kMaxVirtualBit = 15;
constexpr uint8_t kIoTypes = 8;  // PEL, NEL, ORG, EMG, DSTP, ALM, RDY, INP
using card::kCardType9A1E;
constexpr uint32_t kCardMutexWaitMs = 1000;
constexpr uint32_t kLow16 = 0xFFFF;

// CAN extension IO.
constexpr uint16_t kCanNodeFirst = 1;
constexpr uint16_t kCanNodeLast = 9;
constexpr uint16_t kCanBitsPerNode = 16;
constexpr uint16_t kCanBitBase = 64;
constexpr uint16_t kCanStateNumberMax = 10;
constexpr uint16_t kCanCodeMax = 5;
constexpr uint16_t kCanStateValueSet = 1;
constexpr uint16_t kCanStateFailed = 2;

// PWM and DA.
constexpr uint16_t kPwmChannels = 12;

// Parameters.

// The card bit of an application bit: + 1 on the older command set. False when it does not fit
// the 16-bit field.
bool older_card_bit(uint16_t bitno, uint16_t* card_bit) {
    const std::optional<uint16_t> b = wire::checked_field<uint16_t>(uint32_t{bitno} + kOlderBitBase);
    if (!b) return false;
    *card_bit = *b;
    return true;
}

// Reads one bit through `read`; 0 when the read fails or the card number is bad.
template <class Read>
uint16_t level_of(uint16_t card_no, Read read) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return 0;
    uint8_t v = 0;
    return read(c, &v) == kStatusOk ? v : 0;
}

uint32_t port_of(uint16_t card_no, uint16_t (*read)(CardContext*, uint32_t, uint32_t*), uint32_t portno) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return 0;
    uint32_t v = 0;
    return read(c, portno, &v) == kStatusOk ? v : 0;
}

// The older set's pair of writes of port 0 (to port 0 and its shadow 0xFFFFFFFF); their
// statuses are not looked at.
template <class Write>
uint16_t write_port0_twice(CardContext* c, uint32_t value, Write write) {
    write(c, 0u, value);
    write(c, kOlderPort0Shadow, value);
    return kStatusOk;
}

bool can_node_valid(uint16_t node) { return node >= kCanNodeFirst && node <= kCanNodeLast; }
bool can_bit_valid(uint16_t node, uint16_t bit) { return can_node_valid(node) && bit < kCanBitsPerNode; }
uint16_t can_card_bit(uint16_t node, uint16_t bit) {
    return wire::low_bits<16>(kCanBitsPerNode * node + bit + kCanBitBase);  // node and bit checked: at most 223
}
uint16_t can_card_port(uint16_t node) { return wire::low_bits<16>(node + 1); }  // node checked: at most 10

// The io filter commands exist on the 0x9A1E card outside the 0x7339 platform.
bool io_filter_card(const CardContext& c) { return c.m_dwCardType == kCardType9A1E && !card::card_on_platform_7339(c); }

// The latch calls' axis rule: any axis in bus-axis mode, else one below the axis count of a card
// with at most 128 axes.
bool latch_axis_valid(const CardContext& c, uint16_t axis) {
    return c.m_byBusAxisMode == 1 || (axis < c.m_byAxisNum && c.m_byAxisNum <= kNonBusAxesMax);
}

// A u8 parameter into a caller's u16: 2 for a null output; the value only on success.
uint16_t read_u8_param(CardContext* c, uint16_t id, uint16_t index, uint16_t* out) {
    if (out == nullptr) return kStatusBadArgument;
    uint8_t v = 0;
    const uint16_t s = card::MSetting_ReadParamU8(c, id, index, &v);
    if (s == kStatusOk) *out = v;
    return s;
}

// An on/off parameter: a value above 1 gives 2.
uint16_t set_switch(uint16_t card_no, uint16_t id, uint16_t index, uint16_t enable) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (enable > 1) return kStatusBadArgument;
    return card::MSetting_SetParamU8(c, id, index, enable);
}
uint16_t get_switch(uint16_t card_no, uint16_t id, uint16_t index, uint16_t* enable) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return read_u8_param(c, id, index, enable);
}

// One signal map into the caller's outputs (each may be null); written only on success.
uint16_t read_map(CardContext* c, uint16_t axis, uint16_t type_or_bit, uint16_t* map_type, uint16_t* map_index,
                  int32_t* filter) {
    uint8_t t = 0, i = 0;
    int32_t f = 0;
    const uint16_t s = cardcmd::Io_GetAxisIoMap(c, axis, type_or_bit, &t, &i, &f);
    if (s != kStatusOk) return s;
    if (map_type != nullptr) *map_type = t;
    if (map_index != nullptr) *map_index = i;
    if (filter != nullptr) *filter = f;
    return s;
}

bool finite_all(std::initializer_list<double> v) {
    for (double d : v)
        if (!std::isfinite(d)) return false;
    return true;
}

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
using card::CardContext;
namespace io = mh::cardcmd;

// ---- bits and ports ----

MH_API uint16_t mh::models::q7216_read_inbit(uint16_t card_no, uint16_t bitno) {
    uint16_t b = 0;
    if (!older_card_bit(bitno, &b)) return card_of(card_no) == nullptr ? 0 : kStatusBadArgument;
    return level_of(card_no, [&](CardContext* c, uint8_t* v) { return io::Io_ReadInbit(c, b, v); });
}
MH_API uint16_t mh::models::q9623_read_inbit(uint16_t card_no, uint16_t bitno) {
    return level_of(card_no, [&](CardContext* c, uint8_t* v) { return io::Io_ReadInbit(c, bitno, v); });
}
MH_API uint16_t mh::models::q9623_read_inbit_virtual(uint16_t card_no, uint16_t bitno) {
    if (bitno > UINT8_MAX) return card_of(card_no) == nullptr ? 0 : kStatusBadArgument;
    return level_of(card_no, [&](CardContext* c, uint8_t* v) {
        return io::Io_ReadPinSignal(c, io::kPinSignalVirtualInput, bitno, v);
    });
}
MH_API uint16_t mh::models::q7216_read_outbit(uint16_t card_no, uint16_t bitno) {
    uint16_t b = 0;
    if (!older_card_bit(bitno, &b)) return card_of(card_no) == nullptr ? 0 : kStatusBadArgument;
    return level_of(card_no, [&](CardContext* c, uint8_t* v) { return io::Io_ReadOutbit(c, b, v); });
}
MH_API uint16_t mh::models::q9623_read_outbit(uint16_t card_no, uint16_t bitno) {
    return level_of(card_no, [&](CardContext* c, uint8_t* v) { return io::Io_ReadOutbit(c, bitno, v); });
}
MH_API uint16_t mh::models::q7216_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    uint16_t b = 0;
    if (!older_card_bit(bitno, &b)) return kStatusBadArgument;
    return io::Io_WriteOutbit(c, b, on_off);
}
MH_API uint16_t mh::models::q9623_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return io::Io_WriteOutbit(c, bitno, on_off);
}

MH_API uint32_t mh::models::q7216_read_inport(uint16_t card_no, uint16_t portno) {
    return port_of(card_no, &io::Io_ReadInport, portno);
}
MH_API uint32_t mh::models::q7216_read_outport(uint16_t card_no, uint16_t portno) {
    return port_of(card_no, &io::Io_ReadOutport, portno);
}

MH_API uint16_t mh::models::q7216_write_outport(uint16_t card_no, uint16_t portno, uint32_t outport_val) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (portno == 0 && older_set(*c))
        return write_port0_twice(c, outport_val,
                                 [](CardContext* x, uint32_t p, uint32_t v) { return io::Io_WriteOutport(x, p, v); });
    return io::Io_WriteOutport(c, portno, outport_val);
}

// Keeps the high half of port `portno` and writes the merged word to port 0 and its shadow,
// under the card mutex (waited for at most 1 s; the call goes on without it, and releases it
// only when it took it). Without a card mutex (no card started) nothing is sent: 9. A failed
// read writes nothing and returns its status; both writes are sent whatever the first answered,
// and the first failure is the status.
MH_API uint16_t mh::models::q7216_write_outport_16X(uint16_t card_no, uint16_t portno, uint32_t value) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    const uint32_t mutex = card::g_hCardMutex;
    if (mutex == 0) return kStatusNotOpen;
    const bool held = card::card_mutex_lock(mutex, kCardMutexWaitMs) == 0;
    uint32_t current = 0;
    const uint16_t read = io::Io_ReadOutport(c, portno, &current);
    FirstFailure first;
    first.take(read);
    if (read == kStatusOk) {
        const uint32_t merged = (current & ~kLow16) | (value & kLow16);
        first.take(io::Io_WriteOutport(c, 0, merged));
        first.take(io::Io_WriteOutport(c, kOlderPort0Shadow, merged));
    }
    if (held) card::card_mutex_unlock(mutex);
    return first.status;
}

// ---- output pulse and counters ----

MH_API uint16_t mh::models::q7216_IO_TurnOutDelay(uint16_t card_no, uint16_t bitno, int32_t reverse_time) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (bitno > UINT8_MAX) return kStatusBadArgument;
    return io::Io_SetTurnOutDelay(c, bitno, reverse_time);
}

MH_API uint16_t mh::models::q7216_SetIoCountMode(uint16_t card_no, uint16_t bitno, uint16_t mode, int32_t filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (bitno > UINT8_MAX) return kStatusBadArgument;  // the parameters' index is a byte
    return io::Io_SetIoCountModeWide(c, bitno, mode, filter);
}
MH_API uint16_t mh::models::q7216_GetIoCountMode(uint16_t card_no, uint16_t bitno, uint16_t* mode, int32_t* filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (bitno > UINT8_MAX) return kStatusBadArgument;  // the parameters' index is a byte
    if (!all_given(mode, filter)) return kStatusBadArgument;
    uint8_t m = 0;
    const uint16_t s = io::Io_GetIoCountModeWide(c, bitno, &m, filter);
    *mode = m;
    return s;
}
MH_API uint16_t mh::models::q7216_SetIoCountValue(uint16_t card_no, uint16_t bitno, int32_t value) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (bitno > UINT8_MAX) return kStatusBadArgument;
    return io::Io_SetIoCountValue(c, bitno, value);
}
MH_API uint16_t mh::models::q7216_GetIoCountValue(uint16_t card_no, uint16_t bitno, int32_t* value) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (bitno > UINT8_MAX || value == nullptr) return kStatusBadArgument;
    // A count that cannot be read reads 0; the call itself succeeded.
    *value = io::Io_ReadIoCount(c, bitno);
    return kStatusOk;
}
MH_API uint16_t mh::models::q9623_GetIoCountValue(uint16_t card_no, uint16_t bitno, uint32_t* value) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (bitno > UINT8_MAX) return kStatusBadArgument;
    uint32_t v = 0;
    const uint16_t s = io::Io_QueryIoCountU32(c, bitno, &v);
    if (s == kStatusOk && value != nullptr) *value = v;
    return s;
}

// ---- IO maps and filters ----

MH_API uint16_t mh::models::q7216_set_AxisIoMap(uint16_t card_no, uint16_t axis, uint16_t reserved, uint16_t IoType,
                                                uint16_t MapIoType, uint16_t MapIoIndex, int32_t Filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (axis >= c->m_byAxisNum) return kStatusBadArgument;
    return io::Io_SetAxisIoMap(c, axis, IoType, MapIoType, MapIoIndex, Filter);
}
MH_API uint16_t mh::models::q7216_get_AxisIoMap(uint16_t card_no, uint16_t axis, uint16_t reserved, uint16_t IoType,
                                                uint16_t* MapIoType, uint16_t* MapIoIndex, int32_t* Filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (axis >= c->m_byAxisNum) return kStatusBadArgument;
    return read_map(c, axis, IoType, MapIoType, MapIoIndex, Filter);
}
MH_API uint16_t mh::models::q7216_set_VirtualIoMap(uint16_t card_no, uint16_t bitno, uint16_t MapIoType,
                                                   uint16_t MapIoIndex, int32_t Filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (bitno > kMaxVirtualBit) return kStatusBadArgument;
    return io::Io_SetAxisIoMap(c, io::kVirtualInputAxis, bitno, MapIoType, MapIoIndex, Filter);
}
MH_API uint16_t mh::models::q7216_get_VirtualIoMap(uint16_t card_no, uint16_t bitno, uint16_t* MapIoType,
                                                   uint16_t* MapIoIndex, int32_t* Filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (bitno > kMaxVirtualBit) return kStatusBadArgument;
    return read_map(c, io::kVirtualInputAxis, bitno, MapIoType, MapIoIndex, Filter);
}

// Rewrites every signal map of every axis with the new filter. A map that cannot be read is
// left alone (writing it back would replace its source by zeros); every other map is still
// tried, and the first failure is the status.
MH_API uint16_t mh::models::q7216_set_input_filter(uint16_t card_no, int32_t input_filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    FirstFailure first;
    for (uint16_t axis = 0; axis < c->m_byAxisNum; ++axis) {
        for (uint8_t type = 0; type < kIoTypes; ++type) {
            uint8_t map_type = 0, map_index = 0;
            int32_t filter = 0;
            const uint16_t read = io::Io_GetAxisIoMap(c, axis, type, &map_type, &map_index, &filter);
            first.take(read);
            if (read != kStatusOk) continue;
            first.take(io::Io_SetAxisIoMap(c, axis, type, map_type, map_index, input_filter));
        }
    }
    return first.status;
}

MH_API uint16_t mh::models::q7216_set_IoFilter(uint16_t card_no, uint16_t bitno, int32_t filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!io_filter_card(*c)) return kStatusOk;
    if (bitno > UINT8_MAX) return kStatusBadArgument;
    return io::Io_SetIoFilter(c, bitno, filter);
}
MH_API uint16_t mh::models::q7216_get_IoFilter(uint16_t card_no, uint16_t bitno, int32_t* filter) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!all_given(filter)) return kStatusBadArgument;
    if (!io_filter_card(*c)) return kStatusOk;
    if (bitno > UINT8_MAX) return kStatusBadArgument;
    return io::Io_GetIoFilter(c, bitno, filter);
}

// ---- CAN extension IO ----

MH_API uint16_t mh::models::q7216_write_can_outbit(uint16_t card_no, uint16_t node, uint16_t bitno, uint16_t on_off) {
    if (card_of(card_no) == nullptr) return kStatusNotOpen;
    if (!can_bit_valid(node, bitno) || on_off > 1) return kStatusBadArgument;
    return models::q7216_write_outbit(card_no, can_card_bit(node, bitno), on_off == 0 ? 1 : 0);
}
MH_API uint16_t mh::models::q7216_read_can_outbit(uint16_t card_no, uint16_t node, uint16_t bitno) {
    if (card_of(card_no) == nullptr) return 0;
    if (!can_bit_valid(node, bitno)) return kStatusBadArgument;
    // not sent: read back
    return static_cast<uint16_t>(1 - models::q7216_read_outbit(card_no, can_card_bit(node, bitno)));
}
MH_API uint16_t mh::models::q7216_read_can_inbit(uint16_t card_no, uint16_t node, uint16_t bitno) {
    if (card_of(card_no) == nullptr) return 0;
    if (!can_bit_valid(node, bitno)) return kStatusBadArgument;
    // not sent: read back
    return static_cast<uint16_t>(1 - models::q7216_read_inbit(card_no, can_card_bit(node, bitno)));
}
MH_API uint16_t mh::models::q7216_write_can_outport(uint16_t card_no, uint16_t node, uint16_t unused, uint32_t value) {
    if (card_of(card_no) == nullptr) return kStatusNotOpen;
    if (!can_node_valid(node)) return kStatusBadArgument;
    return models::q7216_write_outport(card_no, can_card_port(node), ~value);
}
MH_API uint32_t mh::models::q7216_read_can_outport(uint16_t card_no, uint16_t node) {
    if (card_of(card_no) == nullptr) return 0;
    if (!can_node_valid(node)) return kStatusBadArgument;
    return ~models::q7216_read_outport(card_no, can_card_port(node));
}
MH_API uint32_t mh::models::q7216_read_can_inport(uint16_t card_no, uint16_t node) {
    if (card_of(card_no) == nullptr) return 0;
    if (!can_node_valid(node)) return kStatusBadArgument;
    return ~models::q7216_read_inport(card_no, can_card_port(node));
}

// ---- PWM ----

MH_API uint16_t mh::models::q7216_set_pwm_enable(uint16_t card_no, uint16_t enable) {
    return set_switch(card_no, cardcmd::param::kPwmEnable, 0, enable);
}
MH_API uint16_t mh::models::q7216_get_pwm_enable(uint16_t card_no, uint16_t* enable) {
    return get_switch(card_no, cardcmd::param::kPwmEnable, 0, enable);
}
MH_API uint16_t mh::models::q7216_set_pwm_enable_extern(uint16_t card_no, uint16_t channel, uint16_t enable) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return card::MSetting_SetParamU8(c, cardcmd::param::kPwmEnableChannel, channel, enable);
}
MH_API uint16_t mh::models::q7216_get_pwm_enable_extern(uint16_t card_no, uint16_t channel, uint16_t* enable) {
    return get_switch(card_no, cardcmd::param::kPwmEnableChannel, channel, enable);
}
MH_API uint16_t mh::models::q7216_set_pwm_output(uint16_t card_no, uint16_t PwmNo, double fDuty, double fFre) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (PwmNo >= kPwmChannels || !(fDuty >= 0.0 && fDuty <= 1.0) || !(fFre >= 0.0) || !std::isfinite(fFre))
        return kStatusBadArgument;
    return io::Io_SetPwmOutput(c, PwmNo, fDuty, fFre);
}
MH_API uint16_t mh::models::q7216_get_pwm_output(uint16_t card_no, uint16_t PwmNo, double* fDuty, double* fFre) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (PwmNo >= kPwmChannels || fDuty == nullptr || fFre == nullptr) return kStatusBadArgument;
    return io::Io_GetPwmOutput(c, PwmNo, fDuty, fFre);
}
MH_API uint16_t mh::models::q7216_conti_set_pwm_output(uint16_t card_no, uint16_t crd, uint16_t PwmNo, double fDuty,
                                                       double fFre) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!crd_masked_ok(*c, crd) || PwmNo >= kPwmChannels || !finite_all({fDuty, fFre})) return kStatusBadArgument;
    return io::Conti_SetPwmOutput(c, map_legacy_crd(*c, crd), PwmNo, fDuty, fFre);
}
MH_API uint16_t mh::models::q7216_conti_set_pwm_follow_speed(uint16_t card_no, uint16_t crd, uint16_t pwm_no,
                                                             uint16_t mode, double MaxVel, double MaxValue,
                                                             double OutValue) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!crd_masked_ok(*c, crd) || pwm_no >= kPwmChannels) return kStatusBadArgument;
    return io::Conti_SetPwmFollowSpeed(c, map_legacy_crd(*c, crd), pwm_no, {mode, MaxVel, MaxValue, OutValue});
}
MH_API uint16_t mh::models::q7216_conti_get_pwm_follow_speed(uint16_t card_no, uint16_t crd, uint16_t pwm_no,
                                                             uint16_t* mode, double* MaxVel, double* MaxValue,
                                                             double* OutValue) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!crd_masked_ok(*c, crd) || pwm_no >= kPwmChannels) return kStatusBadArgument;
    if (!all_given(mode, MaxVel, MaxValue, OutValue)) return kStatusBadArgument;
    io::PwmFollowSpeed f{};
    const uint16_t s = io::Conti_GetPwmFollowSpeed(c, map_legacy_crd(*c, crd), pwm_no, &f);
    if (s != kStatusOk) return s;
    *mode = f.mode;
    *MaxVel = f.max_vel;
    *MaxValue = f.max_value;
    *OutValue = f.out_value;
    return s;
}
MH_API uint16_t mh::models::q7216_set_pwm_onoff_duty(uint16_t card_no, uint16_t PwmNo, double fOnDuty,
                                                     double fOffDuty) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // Both values are checked before the first is sent.
    if (PwmNo >= kPwmChannels || !finite_all({fOnDuty, fOffDuty}) || !wire::fits_f32(fOnDuty) ||
        !wire::fits_f32(fOffDuty))
        return kStatusBadArgument;
    const uint16_t s = card::MSetting_SetParamF32(c, cardcmd::param::kPwmOnDuty, PwmNo, fOnDuty);
    if (s != kStatusOk) return s;
    return card::MSetting_SetParamF32(c, cardcmd::param::kPwmOffDuty, PwmNo, fOffDuty);
}
MH_API uint16_t mh::models::q7216_get_pwm_onoff_duty(uint16_t card_no, uint16_t PwmNo, double* fOnDuty,
                                                     double* fOffDuty) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (PwmNo >= kPwmChannels) return kStatusBadArgument;
    const double on = card::MSetting_GetParamF32(c, cardcmd::param::kPwmOnDuty, PwmNo);
    const double off = card::MSetting_GetParamF32(c, cardcmd::param::kPwmOffDuty, PwmNo);
    if (fOnDuty != nullptr) *fOnDuty = on;
    if (fOffDuty != nullptr) *fOffDuty = off;
    return kStatusOk;
}

// ---- the point move in a list ----

MH_API uint16_t mh::models::q7216_conti_pmove_unit(uint16_t card_no, uint16_t crd, uint16_t axis, double dist,
                                                   uint16_t posi_mode, uint16_t mode, int32_t imark) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    const uint16_t axis_limit = c->m_byBusAxisMode == 1 ? 255 : card::kMaxAxes;
    if (axis >= axis_limit || !crd_masked_ok(*c, crd)) return kStatusBadArgument;
    int32_t value = 0;
    if (card::card_info_is_legacy(*c)) {
        if (axis >= card::kMaxAxes) return kStatusBadArgument;  // the equivalent table
        if (!rounded_i32(dist * models::equiv_as_repaired(*c, axis), &value)) return kStatusBadArgument;
        return models::repair_unless_refused(
            *c, axis, io::Conti_AddAxisMove(c, imark, map_legacy_crd(*c, crd), axis, value, posi_mode, mode));
    } else {
        const std::optional<float> f = wire::checked_f32(dist);
        if (!std::isfinite(dist) || !f) return kStatusBadArgument;
        // not a reply: the checked f32 sent as its bits
        value = std::bit_cast<int32_t>(*f);
    }
    return io::Conti_AddAxisMove(c, imark, map_legacy_crd(*c, crd), axis, value, posi_mode, mode);
}

// ---- DA and AD ----

MH_API uint16_t mh::models::q7216_set_da_enable(uint16_t card_no, uint16_t enable) {
    return set_switch(card_no, cardcmd::param::kDaEnable, 0, enable);
}
MH_API uint16_t mh::models::q7216_get_da_enable(uint16_t card_no, uint16_t* enable) {
    return get_switch(card_no, cardcmd::param::kDaEnable, 0, enable);
}
MH_API uint16_t mh::models::q7216_set_da_output(uint16_t card_no, uint16_t channel, double Vout) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (channel > kDaChannelMax) return kStatusBadArgument;
    uint16_t word = 0;
    const uint16_t s = io::Io_DaOutputWord(c->m_byCmd237, channel, Vout, &word);
    if (s != kStatusOk) return s;
    return card::MSetting_SetParamU16(c, cardcmd::param::kDaOutput, channel, word);
}
MH_API uint16_t mh::models::q7216_get_da_output(uint16_t card_no, uint16_t channel, double* Vout) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (channel > kDaChannelMax || Vout == nullptr) return kStatusBadArgument;
    uint16_t word = 0;
    uint16_t s = card::MSetting_ReadParamU16(c, cardcmd::param::kDaOutput, channel, &word);
    if (c->m_byCmd237 == io::kDaKindMillivolts) {
        // A millivolt DA is read a second time, as a signed word: the volts come from that read,
        // and the first failure of the two is the result.
        int16_t millivolts = 0;
        const uint16_t again = card::MSetting_ReadParamU16_copy2(c, cardcmd::param::kDaOutput, channel, &millivolts);
        word = static_cast<uint16_t>(millivolts);  // not sent: read back
        if (s == kStatusOk) s = again;
    }
    if (s == kStatusOk) *Vout = io::Io_DaWordVolts(c->m_byCmd237, word);
    return s;
}
MH_API uint16_t mh::models::q7216_get_ad_input(uint16_t card_no, uint16_t channel, double* Vout) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (Vout == nullptr || channel > UINT8_MAX) return kStatusBadArgument;
    uint16_t raw = 0;
    const uint16_t s = io::Io_GetAdInput(c, channel, &raw);
    if (s == kStatusOk) *Vout = io::Io_AdVolts(raw);
    return s;
}

MH_API uint16_t mh::models::q7216_set_encoder_da_follow_enable(uint16_t card_no, uint16_t axis, uint16_t enable) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!latch_axis_valid(*c, axis)) return kStatusBadArgument;
    return card::MSetting_SetParamU8(c, cardcmd::param::kEncoderDaFollow, axis, enable);
}
MH_API uint16_t mh::models::q7216_get_encoder_da_follow_enable(uint16_t card_no, uint16_t axis, uint16_t* enable) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!latch_axis_valid(*c, axis)) return kStatusBadArgument;
    return read_u8_param(c, cardcmd::param::kEncoderDaFollow, axis, enable);
}
