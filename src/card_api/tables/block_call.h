// The frame of the block exports of gears and cams: the card-number check (9, no log line),
// then 2 for an output pointer that is missing or a double that is not finite, then the
// encoder with the export's own arguments.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "card_api/frame.h"
#include "card_api/status.h"

namespace mh::cardapi {

template <class T>
inline bool block_arg_ok(T v) {
    if constexpr (std::is_pointer_v<T>) return v != nullptr;
    else if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    else return true;
}

template <class Encoder, class... Args>
inline uint16_t block_call(uint16_t card_no, const Encoder& encoder, Args... args) {
    CardContext* c = card_ctx(card_no);
    if (c == nullptr) return kBadCard;
    if (!(block_arg_ok(args) && ...)) return kBadArgument;
    return encoder(c, args...);
}

// The same with every output set to zero before the request (for readers whose outputs read 0
// after a failure).
template <class T>
inline void zero_out(T v) {
    if constexpr (std::is_pointer_v<T>) *v = {};
}
template <class Encoder, class... Args>
inline uint16_t block_call_zeroed(uint16_t card_no, const Encoder& encoder, Args... args) {
    CardContext* c = card_ctx(card_no);
    if (c == nullptr) return kBadCard;
    if (!(block_arg_ok(args) && ...)) return kBadArgument;
    (zero_out(args), ...);
    return encoder(c, args...);
}

}  // namespace mh::cardapi
