#include "card_commands/layout.h"

#include <algorithm>
#include <cstring>

namespace mh::cardcmd {
namespace {

template <class T>
void put(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The integer an argument puts on an integer wire field.
int64_t integer_for(const Field& f, const Value& v) {
    switch (f.conv) {
        case Conv::kTruncate: return card::truncate_to_i64(v.as_f64());
        case Conv::kTimes1000: return card::round_half_away_to_i64(v.as_f64() * 1000.0);
        case Conv::kAsIs:
        case Conv::kDiv1000: break;
    }
    return v.as_i64();
}

int32_t saturate_i32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void OutRef::store_int(int64_t v) const {
    if (p_ == nullptr) return;
    if (float_) {
        store_float(static_cast<double>(v));
        return;
    }
    switch (size_) {
        case 1: put(p_, static_cast<uint8_t>(v)); break;
        case 2: put(p_, static_cast<uint16_t>(v)); break;
        case 4: put(p_, static_cast<uint32_t>(v)); break;
        default: put(p_, static_cast<uint64_t>(v)); break;
    }
}

void OutRef::store_float(double v) const {
    if (p_ == nullptr) return;
    if (!float_) {
        store_int(card::truncate_to_i64(v));
        return;
    }
    if (size_ == sizeof(float)) {
        put(p_, static_cast<float>(v));
    } else {
        put(p_, v);
    }
}

void pack_layout(card::PacketWriter& w, const Layout& layout, std::span<const Value> args) {
    w.command(layout.command);
    w.length(layout.length);
    for (const Field& f : layout.fields) {
        if (f.dir != Dir::kIn) continue;
        if (f.slot >= args.size()) {
            // A call with fewer arguments than its row is a build fault, never sent.
            w.length(0);
            return;
        }
        const Value& v = args[f.slot];
        switch (f.wire) {
            case Wire::kF32: w.f32(f.offset, static_cast<float>(v.as_f64())); break;
            case Wire::kF64: w.f64(f.offset, v.as_f64()); break;
            case Wire::kU8:
            case Wire::kI8: w.u8(f.offset, static_cast<uint8_t>(integer_for(f, v))); break;
            case Wire::kU16:
            case Wire::kI16: w.u16(f.offset, static_cast<uint16_t>(integer_for(f, v))); break;
            case Wire::kU32: w.u32(f.offset, static_cast<uint32_t>(integer_for(f, v))); break;
            case Wire::kI32: {
                // A signed 32-bit field saturates instead of wrapping a scaled double.
                const int64_t i = integer_for(f, v);
                const bool from_double = v.is_float() || f.conv != Conv::kAsIs;
                w.i32(f.offset, from_double ? saturate_i32(i) : static_cast<int32_t>(i));
                break;
            }
            case Wire::kU64:
            case Wire::kI64: w.u64(f.offset, static_cast<uint64_t>(integer_for(f, v))); break;
        }
    }
}

uint16_t unpack_layout(const card::ReplyReader& r, const Layout& layout, std::span<const OutRef> outs) {
    for (const Field& f : layout.fields) {
        if (f.dir == Dir::kOut && !r.has(f.offset, wire_size(f.wire))) return card::kCardBadReplyLength;
    }
    for (const Field& f : layout.fields) {
        if (f.dir != Dir::kOut || f.slot >= outs.size()) continue;
        const OutRef& o = outs[f.slot];
        int64_t i = 0;
        switch (f.wire) {
            case Wire::kF32: o.store_float(r.f32(f.offset)); continue;
            case Wire::kF64: o.store_float(r.f64(f.offset)); continue;
            case Wire::kU8: i = r.u8(f.offset); break;
            case Wire::kI8: i = static_cast<int8_t>(r.u8(f.offset)); break;
            case Wire::kU16: i = r.u16(f.offset); break;
            case Wire::kI16: i = r.i16(f.offset); break;
            case Wire::kU32: i = r.u32(f.offset); break;
            case Wire::kI32: i = r.i32(f.offset); break;
            case Wire::kU64:
            case Wire::kI64: i = r.i64(f.offset); break;
        }
        if (f.conv == Conv::kDiv1000) {
            o.store_float(static_cast<double>(i) / 1000.0);
        } else {
            o.store_int(i);
        }
    }
    return card::kCardOk;
}

uint16_t run_layout(card::CardContext* ctx, const Layout& layout, std::span<const Value> args,
                    std::span<const OutRef> outs) {
    const auto exchange = [&]<ExchangeVariant V>(card::Request<V>& request, card::Reply<V>& reply) {
        pack_layout(request, layout, args);
        const uint16_t status = card::card_transact(ctx, request, reply);
        if (status != card::kCardOk || outs.empty()) return status;
        return unpack_layout(reply.reader(), layout, outs);
    };
    switch (layout.variant) {
        case ExchangeVariant::k2k: {
            card::Request<ExchangeVariant::k2k> request(layout.command, layout.length);
            card::Reply<ExchangeVariant::k2k> reply;
            return exchange(request, reply);
        }
        case ExchangeVariant::k4k: {
            card::Request<ExchangeVariant::k4k> request(layout.command, layout.length);
            card::Reply<ExchangeVariant::k4k> reply;
            return exchange(request, reply);
        }
        case ExchangeVariant::kLong: {
            card::Request<ExchangeVariant::kLong> request(layout.command, layout.length);
            card::Reply<ExchangeVariant::kLong> reply;
            return exchange(request, reply);
        }
        case ExchangeVariant::kStandard: break;
    }
    card::Request<> request(layout.command, layout.length);
    card::Reply<> reply;
    return exchange(request, reply);
}

}  // namespace mh::cardcmd
