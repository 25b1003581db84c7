// IO of the nodes on a card's fieldbus: single bits and 32-bit ports in their plain forms (byte
// node and bit numbers) and their extern forms (a bus channel, node and bit as 16-bit words,
// which carry them whole, and their low bytes beside them), the timed reversal of an output bit,
// DA output and AD input in thousandths. One
// command id serves both forms of a bit or port request; the card tells them apart by length.
//
// The plain bit forms carry levels inverted (the node bits are active low in that form): a
// written 0 goes out as 1 and any other level as 0; a read byte 0 comes back as 1 and any other
// byte as 0. The extern forms and every port form carry values unchanged; complementing the
// plain ports on the older command set is the caller's.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/card_status.h"
#include "card_commands/layout.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdNodeReverseOutbit = 149;
inline constexpr uint16_t kCmdNodeWriteOutbit = 222;
inline constexpr uint16_t kCmdNodeReadOutbit = 223;
inline constexpr uint16_t kCmdNodeReadInbit = 224;
inline constexpr uint16_t kCmdNodeSetDa = 225;
inline constexpr uint16_t kCmdNodeGetDa = 226;
inline constexpr uint16_t kCmdNodeGetAd = 227;
inline constexpr uint16_t kCmdNodeWriteOutport = 270;
inline constexpr uint16_t kCmdNodeReadOutport = 271;
inline constexpr uint16_t kCmdNodeReadInport = 272;

// The level of the plain bit forms on the wire and back.
inline constexpr uint8_t node_level_to_wire(uint16_t level) { return level == 0 ? 1 : 0; }
inline constexpr uint8_t node_level_from_wire(uint8_t wire) { return wire == 0 ? 1 : 0; }

// ---- plain bit forms ----
MH_CARD_LAYOUT(Io_WriteNodeOutbitRow, kCmdNodeWriteOutbit, 12, kStandard, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kU8, 2));
MH_CARD_QUERY(Io_ReadNodeOutbitRaw, kCmdNodeReadOutbit, 8, kStandard, (uint16_t, uint16_t), (uint8_t*),
              in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), out(12, Wire::kU8, 0));
MH_CARD_QUERY(Io_ReadNodeInbitRaw, kCmdNodeReadInbit, 8, kStandard, (uint16_t, uint16_t), (uint8_t*),
              in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), out(12, Wire::kU8, 0));

inline uint16_t Io_WriteNodeOutbit(card::CardContext* ctx, uint16_t node, uint16_t bit, uint16_t level) {
    const Value args[] = {node, bit, node_level_to_wire(level)};
    return run_layout(ctx, Io_WriteNodeOutbitRow_layout, args, {});
}
// The level is written only after a successful exchange; a null output gives 2 and sends nothing.
template <class RawRead>
inline uint16_t read_inverted_bit(RawRead raw, card::CardContext* ctx, uint16_t node, uint16_t bit, uint8_t* level) {
    if (level == nullptr) return card::kCardBadArgument;
    uint8_t wire = 0;
    const uint16_t status = raw(ctx, node, bit, &wire);
    if (status == card::kCardOk) *level = node_level_from_wire(wire);
    return status;
}
inline uint16_t Io_ReadNodeOutbit(card::CardContext* ctx, uint16_t node, uint16_t bit, uint8_t* level) {
    return read_inverted_bit(Io_ReadNodeOutbitRaw, ctx, node, bit, level);
}
inline uint16_t Io_ReadNodeInbit(card::CardContext* ctx, uint16_t node, uint16_t bit, uint8_t* level) {
    return read_inverted_bit(Io_ReadNodeInbitRaw, ctx, node, bit, level);
}

// ---- extern bit forms: (channel, node, bit, ...) ----
MH_CARD_LAYOUT(Io_WriteNodeOutbitExternRow, kCmdNodeWriteOutbit, 14, kStandard, in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kU8, 2), in(9, Wire::kU8, 3), in(10, Wire::kU16, 4),
               in(12, Wire::kU16, 5));
MH_CARD_LAYOUT(Io_ReadNodeOutbitExternRow, kCmdNodeReadOutbit, 14, kStandard, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kU8, 2), in(10, Wire::kU16, 3), in(12, Wire::kU16, 4), out(12, Wire::kU8, 0));
MH_CARD_LAYOUT(Io_ReadNodeInbitExternRow, kCmdNodeReadInbit, 14, kStandard, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kU8, 2), in(10, Wire::kU16, 3), in(12, Wire::kU16, 4), out(12, Wire::kU8, 0));

inline uint16_t Io_WriteNodeOutbitExtern(card::CardContext* ctx, uint16_t channel, uint16_t node, uint16_t bit,
                                         uint16_t level) {
    const Value args[] = {wire::low_bits<8>(node), wire::low_bits<8>(bit), level, channel, node, bit};
    return run_layout(ctx, Io_WriteNodeOutbitExternRow_layout, args, {});
}
inline uint16_t read_extern_bit(const Layout& row, card::CardContext* ctx, uint16_t channel, uint16_t node,
                                uint16_t bit, uint8_t* level) {
    if (level == nullptr) return card::kCardBadArgument;
    const Value args[] = {wire::low_bits<8>(node), wire::low_bits<8>(bit), channel, node, bit};
    const OutRef outs[] = {level};
    return run_layout(ctx, row, args, outs);
}
inline uint16_t Io_ReadNodeOutbitExtern(card::CardContext* ctx, uint16_t channel, uint16_t node, uint16_t bit,
                                        uint8_t* level) {
    return read_extern_bit(Io_ReadNodeOutbitExternRow_layout, ctx, channel, node, bit, level);
}
inline uint16_t Io_ReadNodeInbitExtern(card::CardContext* ctx, uint16_t channel, uint16_t node, uint16_t bit,
                                       uint8_t* level) {
    return read_extern_bit(Io_ReadNodeInbitExternRow_layout, ctx, channel, node, bit, level);
}

// 149: (channel, node, bit, reverse time in seconds).
MH_CARD_LAYOUT(Io_ReverseNodeOutbitRow, kCmdNodeReverseOutbit, 24, kStandard, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(9, Wire::kU8, 2), in(10, Wire::kU16, 3), in(12, Wire::kU16, 4), in(16, Wire::kF64, 5));
inline uint16_t Io_ReverseNodeOutbit(card::CardContext* ctx, uint16_t channel, uint16_t node, uint16_t bit,
                                     double reverse_time) {
    const Value args[] = {wire::low_bits<8>(node), wire::low_bits<8>(bit), channel, node, bit, reverse_time};
    return run_layout(ctx, Io_ReverseNodeOutbitRow_layout, args, {});
}

// ---- DA and AD in thousandths ----
MH_CARD_SETTER(Io_SetNodeDaOutput, kCmdNodeSetDa, 12, kStandard, (uint16_t, uint16_t, int32_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kI32, 2));
// The 16-bit reading taken as signed.
MH_CARD_QUERY(Io_GetNodeDaOutput, kCmdNodeGetDa, 8, kStandard, (uint16_t, uint16_t), (int32_t*), in(6, Wire::kU8, 0),
              in(7, Wire::kU8, 1), out(12, Wire::kI16, 0));
MH_CARD_QUERY(Io_GetNodeAdInput, kCmdNodeGetAd, 8, kStandard, (uint16_t, uint16_t), (int32_t*), in(6, Wire::kU8, 0),
              in(7, Wire::kU8, 1), out(12, Wire::kI16, 0));

// ---- ports ----
MH_CARD_SETTER(Io_WriteNodeOutport, kCmdNodeWriteOutport, 16, kStandard, (uint16_t, uint16_t, uint32_t),
               in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), in(12, Wire::kU32, 2));
MH_CARD_QUERY(Io_ReadNodeOutport, kCmdNodeReadOutport, 10, kStandard, (uint16_t, uint16_t), (uint32_t*),
              in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), out(12, Wire::kU32, 0));
MH_CARD_QUERY(Io_ReadNodeInport, kCmdNodeReadInport, 10, kStandard, (uint16_t, uint16_t), (uint32_t*),
              in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), out(12, Wire::kU32, 0));

// Extern ports: (channel, node, port, ...).
MH_CARD_LAYOUT(Io_WriteNodeOutportExternRow, kCmdNodeWriteOutport, 20, kStandard, in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1), in(9, Wire::kU8, 2), in(12, Wire::kU32, 3), in(16, Wire::kU16, 4));
MH_CARD_LAYOUT(Io_ReadNodeOutportExternRow, kCmdNodeReadOutport, 12, kStandard, in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1), in(9, Wire::kU8, 2), in(10, Wire::kU16, 3), out(12, Wire::kU32, 0));
MH_CARD_LAYOUT(Io_ReadNodeInportExternRow, kCmdNodeReadInport, 12, kStandard, in(6, Wire::kU16, 0), in(8, Wire::kU8, 1),
               in(9, Wire::kU8, 2), in(10, Wire::kU16, 3), out(12, Wire::kU32, 0));

inline uint16_t Io_WriteNodeOutportExtern(card::CardContext* ctx, uint16_t channel, uint16_t node, uint16_t port,
                                          uint32_t value) {
    const Value args[] = {port, wire::low_bits<8>(node), channel, value, node};
    return run_layout(ctx, Io_WriteNodeOutportExternRow_layout, args, {});
}
inline uint16_t read_extern_port(const Layout& row, card::CardContext* ctx, uint16_t channel, uint16_t node,
                                 uint16_t port, uint32_t* value) {
    if (value == nullptr) return card::kCardBadArgument;
    const Value args[] = {port, wire::low_bits<8>(node), channel, node};
    const OutRef outs[] = {value};
    return run_layout(ctx, row, args, outs);
}
inline uint16_t Io_ReadNodeOutportExtern(card::CardContext* ctx, uint16_t channel, uint16_t node, uint16_t port,
                                         uint32_t* value) {
    return read_extern_port(Io_ReadNodeOutportExternRow_layout, ctx, channel, node, port, value);
}
inline uint16_t Io_ReadNodeInportExtern(card::CardContext* ctx, uint16_t channel, uint16_t node, uint16_t port,
                                        uint32_t* value) {
    return read_extern_port(Io_ReadNodeInportExternRow_layout, ctx, channel, node, port, value);
}

}  // namespace mh::cardcmd
