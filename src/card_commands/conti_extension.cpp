/*
 * Sends process-data writes for a list or a group, and reads an analog input through a request of
 * variable length. The two writes check that their wide arguments fit the 16-bit fields before
 * they fill a fixed row. The read has no row: it sizes and fills its request by hand.
 */
#include "card_commands/conti_extension.h"

#include "card_access/card_status.h"
#include "card_access/card_transact.h"

namespace mh::cardcmd {
namespace {

// The 16-bit value field of 996/997 (and the mark of 997) takes signed and unsigned words alike.
bool fits_value_word(int32_t v) { return v >= -32768 && v <= 65535; }

}  // namespace

uint16_t Conti_SetRxPdoExtra(card::CardContext* ctx, uint16_t crd, int32_t address, uint16_t data_len, uint16_t mode,
                             uint16_t mode_val, int32_t value) {
    if (!fits_value_word(value)) return card::kCardBadArgument;
    // The order must match the value indexes of the row. Narrowing keeps the bit pattern, so -1
    // and 65535 both travel as 65535, while 65536 was refused above.
    const Value values[] = {Value(crd),  Value(address),  Value(data_len),
                            Value(mode), Value(mode_val), Value(wire::low_bits<16>(value))};
    return run_layout(ctx, Conti_SetRxPdoExtraRow_layout, values, {});
}

uint16_t CmdBuf_AddTriggerSetRxPdoExtra(card::CardContext* ctx, uint16_t group, int32_t address, uint16_t data_len,
                                        uint16_t mode, uint16_t mode_val, int32_t value, int32_t mark) {
    // Both words are checked before sending, so a bad mark also stops the value.
    if (!fits_value_word(value) || !fits_value_word(mark)) return card::kCardBadArgument;
    const Value values[] = {Value(group),
                            Value(address),
                            Value(data_len),
                            Value(mode),
                            Value(mode_val),
                            Value(wire::low_bits<16>(value)),
                            Value(wire::low_bits<16>(mark))};
    return run_layout(ctx, CmdBuf_AddTriggerSetRxPdoExtraRow_layout, values, {});
}

uint16_t Io_GetAdInputAppend(card::CardContext* ctx, uint16_t command, const uint16_t* channels, uint16_t n,
                             double* value) {
    constexpr size_t kRoom = card::exchange_limits(card::ExchangeVariant::kStandard).request_bytes;
    // The length is checked before the request is built: three channels need 6 + 2 * 3 = 12 bytes.
    if (n == 0 || channels == nullptr || 6 + 2 * static_cast<size_t>(n) > kRoom) return card::kCardBadArgument;
    card::Request<> request(command, 6 + 2 * static_cast<size_t>(n));
    for (uint16_t i = 0; i < n; ++i) request.u16(6 + 2 * static_cast<size_t>(i), channels[i]);
    if (!request.ok()) return card::kCardBadArgument;
    const auto [status, v] =
        card::card_transact_read(ctx, request, [](const card::Fields& r) { return r.f32(card::kReplyDataOffset); });
    // A null value pointer is allowed; the exchange still runs and its status is returned.
    if (status == card::kCardOk && value != nullptr) *value = static_cast<double>(v);
    return status;
}

}  // namespace mh::cardcmd
