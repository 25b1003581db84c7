// Arrays written into a request field by field: element i at the field's offset plus i times the
// element size, through the request's bounds-checked writer (a write past the request's limit
// fails the request, which then is not sent).
#pragma once

#include <cstddef>
#include <cstdint>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/packet_codec.h"
#include "wire/given.h"

namespace mh::cardcmd {

inline void put_u16s(card::PacketWriter& w, size_t off, const uint16_t* v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) w.u16(off + 2 * i, v[i]);
}
// Each value in its byte; one beyond a byte fails the request (2, nothing sent).
inline void put_u8s(card::PacketWriter& w, size_t off, const uint16_t* v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) w.u8(off + i, v[i]);
}
inline void put_i32s(card::PacketWriter& w, size_t off, const int32_t* v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) w.i32(off + 4 * i, v[i]);
}
inline void put_f64s(card::PacketWriter& w, size_t off, const double* v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) w.f64(off + 8 * i, v[i]);
}

// Stores v at array[i] where the caller gave an array.
template <class T>
inline void put(T* array, size_t i, T v) {
    if (array != nullptr) array[i] = v;
}

// One exchange of a built request; its status.
inline uint16_t send_request(card::CardContext* ctx, card::PacketWriter& request) {
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

// The same for a request whose fields may have overflowed it: 2 then, and nothing is sent.
inline uint16_t send_checked(card::CardContext* ctx, card::PacketWriter& request) {
    if (!request.ok()) return card::kCardBadArgument;
    return send_request(ctx, request);
}

}  // namespace mh::cardcmd
