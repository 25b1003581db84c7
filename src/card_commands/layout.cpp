/*
 * Turns a layout row and its values into a request packet, and a reply back into out-values,
 * through the shared row code.
 */
#include "card_commands/layout.h"

namespace mh::cardcmd {

void pack_layout(card::PacketWriter& w, const Layout& layout, std::span<const Value> args) {
    w.command(layout.command);
    w.length(layout.length);
    wire::pack_fields(w.writer(), as_row(layout), args);
}

uint16_t unpack_layout(const uint8_t* reply, size_t length, const Layout& layout, std::span<const OutRef> outs) {
    return wire::unpack_fields(reply, length, as_row(layout), outs);
}

uint16_t run_layout(card::CardContext* ctx, const Layout& layout, std::span<const Value> args,
                    std::span<const OutRef> outs) {
    // The row holds its variant as a run-time value, while the buffers take it as a template
    // argument; this call bridges the two.
    return card::with_variant(layout.variant, [&](auto v) {
        constexpr ExchangeVariant V = decltype(v)::value;
        return run_layout_with<V>(card::CardExchange<V>{ctx}, layout, args, outs);
    });
}

}  // namespace mh::cardcmd
