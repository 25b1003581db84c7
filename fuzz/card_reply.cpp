// Card replies as the card (or the link relaying it) delivers them, read through the reply
// reader and unpacked by every fixed-layout row of the card command table.
//
// Input: byte 0 picks the row, byte 1 a capacity for the reader's clamped copies, the rest is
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
    if (!ok)
        __builtin_trap();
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
        if (f.conv == cardcmd::Conv::kDiv1000)
            return &f64;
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

void read_with_reader(const card::ReplyReader& r, size_t capacity) {
    check(r.length() <= sizeof(card::CardReply));
    const size_t count = r.clamp_count(SIZE_MAX, card::kReplyDataOffset, 4, capacity / 4);
    check(count <= capacity / 4 && count * 4 <= r.room(card::kReplyDataOffset));
    std::vector<uint8_t> out(capacity);
    const size_t taken = r.copy(card::kReplyDataOffset, out.data(), out.size());
    check(taken == std::min(capacity, r.room(card::kReplyDataOffset)));
    (void)r.card_status();
    (void)r.f64(r.length() >= 8 ? r.length() - 8 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const auto rows = cardcmd::card_layouts();
    const cardcmd::Layout& layout = *rows[data[0] % rows.size()];
    const size_t capacity = data[1] * 8u;
    const uint8_t* packet = data + 2;
    const size_t packet_size = size - 2;

    // The reply buffer as the exchange leaves it: zeroed, then the packet (as much as fits).
    auto reply = std::make_unique<card::CardReply>();
    std::memset(reply.get(), 0, sizeof *reply);
    std::memcpy(reply.get(), packet, std::min(packet_size, sizeof *reply));
    const card::ReplyReader reader(reinterpret_cast<const uint8_t*>(reply.get()), sizeof *reply);
    read_with_reader(reader, capacity);

    // The row's out-values through the same path its named function takes.
    std::vector<std::unique_ptr<OutSlot>> slots;
    std::vector<cardcmd::OutRef> outs;
    const size_t out_count = cardcmd::count_slots(layout, cardcmd::Dir::kOut);
    std::vector<const cardcmd::Field*> by_slot(out_count, nullptr);
    for (const cardcmd::Field& f : layout.fields)
        if (f.dir == cardcmd::Dir::kOut)
            by_slot[f.slot] = &f;
    for (const cardcmd::Field* f : by_slot) {
        slots.push_back(std::make_unique<OutSlot>());
        outs.push_back(slots.back()->ref(*f));
    }
    std::vector<cardcmd::Value> args(cardcmd::count_slots(layout, cardcmd::Dir::kIn), cardcmd::Value(0));
    const auto exchange = [&](const uint8_t*, uint8_t* reply_bytes) {
        std::memcpy(reply_bytes, reply.get(), sizeof *reply);
        return reader.card_status();
    };
    cardcmd::run_layout_any(exchange, layout, args, outs);
    return 0;
}
