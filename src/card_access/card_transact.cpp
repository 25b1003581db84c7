/*
 * Four overloads let the type of the caller's reply select the exchange variant at compile time:
 * each binds the card to a CardExchange of that variant and passes request and reply to
 * transact_with, adding no check of its own.
 */
#include "card_access/card_transact.h"

namespace mh::card {

uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::kStandard>& reply) {
    return transact_with(CardExchange<ExchangeVariant::kStandard>{ctx}, request, reply);
}
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::k2k>& reply) {
    return transact_with(CardExchange<ExchangeVariant::k2k>{ctx}, request, reply);
}
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::k4k>& reply) {
    return transact_with(CardExchange<ExchangeVariant::k4k>{ctx}, request, reply);
}
uint16_t card_transact(CardContext* ctx, PacketWriter& request, Reply<ExchangeVariant::kLong>& reply) {
    return transact_with(CardExchange<ExchangeVariant::kLong>{ctx}, request, reply);
}

}  // namespace mh::card
