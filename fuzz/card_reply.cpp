// Card replies as the card (or the link relaying it) delivers them, read through decode and
// unpacked by every fixed-layout row of the card command table.
//
// Input: byte 0 picks the row, byte 1 a count of 32-bit values a reader asks for, the rest is
// the reply packet as it lands in the reply buffer (length word first). Out-values are typed
// like their wire fields, each in its own exactly sized object, so a store of the wrong width
// is caught.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "card_access/packet_codec.h"
#include "card_commands/layout.h"
#include "card_commands/layout_table.h"

using namespace mh;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// One out-value of the wire field's own type.
struct OutSlot {
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    float f32 = 0;
    double f64 = 0;

    cardcmd::OutRef ref(const cardcmd::Field& f) {
        if (f.conv == cardcmd::Conv::kDiv1000) return &f64;
        switch (f.wire) {
            case cardcmd::Wire::kU8:
            case cardcmd::Wire::kI8: return &u8;
            case cardcmd::Wire::kU16:
            case cardcmd::Wire::kI16: return &u16;
            case cardcmd::Wire::kU32:
            case cardcmd::Wire::kI32: return &u32;
            case cardcmd::Wire::kF32: return &f32;
            case cardcmd::Wire::kF64: return &f64;
            case cardcmd::Wire::kU64:
            case cardcmd::Wire::kI64: break;
        }
        return &u64;
    }
};

// A counted read of `wanted` values from byte 12: decode gives 0 exactly when the reply
// carries them all, and then hands back every one of them.
void read_counted(const card::Reply<>& reply, size_t wanted) {
    check(reply.length() <= sizeof(card::CardReply));
    const auto [status, values] = card::decode(reply, [wanted](const card::Fields& r) {
        std::vector<uint32_t> v;
        const size_t n = r.count(wanted, card::kReplyDataOffset, 4);
        for (size_t i = 0; i < n && !r.ran_short(); ++i) v.push_back(r.u32(card::kReplyDataOffset + 4 * i));
        (void)r.u32(card::kReplyStatusOffset);
        return v;
    });
    const bool carried =
        reply.length() >= card::kReplyDataOffset && wanted <= (reply.length() - card::kReplyDataOffset) / 4;
    check((status == 0) == carried);
    check(status != 0 || values.size() == wanted);
    check(status == 0 || values.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto rows = cardcmd::card_layouts();
    const cardcmd::Layout& layout = *rows[data[0] % rows.size()];
    const uint8_t* packet = data + 2;
    const size_t packet_size = size - 2;

    // The reply buffer as the exchange leaves it: zeroed, then the packet (as much as fits).
    auto reply = std::make_unique<card::CardReply>();
    std::memset(reply.get(), 0, sizeof *reply);
    std::memcpy(reply.get(), packet, std::min(packet_size, sizeof *reply));
    card::Reply<> whole;
    std::memcpy(whole.data(), reply.get(), sizeof *reply);
    read_counted(whole, data[1]);

    // The row's out-values through the same path its named function takes.
    std::vector<std::unique_ptr<OutSlot>> slots;
    std::vector<cardcmd::OutRef> outs;
    const size_t out_count = cardcmd::count_slots(layout, cardcmd::Dir::kOut);
    std::vector<const cardcmd::Field*> by_slot(out_count, nullptr);
    for (const cardcmd::Field& f : layout.fields)
        if (f.dir == cardcmd::Dir::kOut) by_slot[f.slot] = &f;
    for (const cardcmd::Field* f : by_slot) {
        slots.push_back(std::make_unique<OutSlot>());
        outs.push_back(slots.back()->ref(*f));
    }
    std::vector<cardcmd::Value> args(cardcmd::count_slots(layout, cardcmd::Dir::kIn), cardcmd::Value(0));
    const auto exchange = [&](const uint8_t*, uint8_t* reply_bytes) {
        std::memcpy(reply_bytes, reply.get(), sizeof *reply);
        uint32_t status = 0;
        std::memcpy(&status, reinterpret_cast<const uint8_t*>(reply.get()) + card::kReplyStatusOffset, sizeof status);
        return static_cast<uint16_t>(status);
    };
    cardcmd::run_layout_any(exchange, layout, args, outs);
    return 0;
}
