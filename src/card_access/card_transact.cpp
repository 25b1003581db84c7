#include "card_access/card_transact.h"

#include "card_access/card_mailbox.h"

namespace mh::card {
namespace {

using ExchangeFn = uint16_t (*)(CardContext*, const CardPacket*, CardReply*);

template <ExchangeVariant V>
uint16_t transact(CardContext* ctx, ExchangeFn exchange, PacketWriter& request, Reply<V>& reply) {
    return transact_with(
        [&](const uint8_t*, uint8_t*) { return exchange(ctx, packet_of(request), reply.get()); }, request, reply);
}

}  // namespace

uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::kStandard>& reply) {
    return transact(ctx, card_exchange, request, reply);
}
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::k2k>& reply) {
    return transact(ctx, card_exchange_2k, request, reply);
}
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::k4k>& reply) {
    return transact(ctx, card_exchange_4k, request, reply);
}
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::kLong>& reply) {
    return transact(ctx, card_exchange_long, request, reply);
}

}  // namespace mh::card
