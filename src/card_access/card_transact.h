// One request and its reply through the card channel, with the buffers of packet_codec.h:
// a request that failed to build gives 2 and is not sent, and the reply buffer is zeroed before
// the exchange, so a short reply never leaves stale bytes to be read.
#pragma once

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

// A request with no parameters (length 6) and its reply.
inline uint16_t card_transact_id(CardContext* ctx, uint16_t command_id, Reply<>& reply) {
    Request<> request(command_id, kRequestHeaderBytes);
    return card_transact(ctx, request, reply);
}

}  // namespace mh::card
