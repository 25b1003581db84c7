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
        const auto* packet = reinterpret_cast<const CardPacket*>(request);
        auto* out = reinterpret_cast<CardReply*>(reply);
        switch (V) {
            case ExchangeVariant::k2k: return card_exchange_2k(ctx, packet, out);
            case ExchangeVariant::k4k: return card_exchange_4k(ctx, packet, out);
            case ExchangeVariant::kLong: return card_exchange_long(ctx, packet, out);
            case ExchangeVariant::kStandard: break;
        }
        return card_exchange(ctx, packet, out);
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
