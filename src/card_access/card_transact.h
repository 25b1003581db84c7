// One request and its reply through the card channel, with the buffers of packet_codec.h:
// a request that failed to build gives 2 and is not sent, and the reply buffer is zeroed before
// the exchange, so a short reply never leaves stale bytes to be read.
#pragma once

#include <utility>

#include "card_access/card_context.h"
#include "card_access/card_mailbox.h"
#include "card_access/packet_codec.h"

namespace mh::card {

// The channel variant V bound to one card, as the exchange function of transact_with and
// send_chunks. The buffers it is given are a Request's CardPacket and a Reply's CardReply.
template <ExchangeVariant V>
struct CardExchange {
    CardContext* ctx;
    uint16_t operator()(const uint8_t* request, uint8_t* reply) const {
        return card_exchange_as(V, ctx, reinterpret_cast<const CardPacket*>(request),
                                reinterpret_cast<CardReply*>(reply));
    }
};

uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::kStandard>& reply);
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::k2k>& reply);
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::k4k>& reply);
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::kLong>& reply);

// One exchange and the reading of its reply through decode: the exchange's status when it failed,
// else what decode gives (18 when the reply stops before what `read` reads). The caller writes
// its outputs from the value only when the status is 0.
template <ExchangeVariant V, class F>
auto card_transact_read(CardContext* ctx, PacketWriter& request, Reply<V>& reply, F&& read) {
    using Result = decltype(decode(reply, read));
    const uint16_t status = card_transact(ctx, request, reply);
    if (status != kCardOk) return Result{status, {}};
    return decode(reply, std::forward<F>(read));
}
// The same with a reply of the request's own exchange variant.
template <ExchangeVariant V, class F>
auto card_transact_read(CardContext* ctx, Request<V>& request, F&& read) {
    Reply<V> reply;
    return card_transact_read(ctx, request, reply, std::forward<F>(read));
}

// A request with no parameters (length 6) and its reply.
inline uint16_t card_transact_id(CardContext* ctx, uint16_t command_id, Reply<>& reply) {
    Request<> request(command_id, kRequestHeaderBytes);
    return card_transact(ctx, request, reply);
}

}  // namespace mh::card
