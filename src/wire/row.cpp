#include "wire/row.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace mh::wire {
namespace {

template <class T>
void put(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The integer an argument puts on an integer wire field.
int64_t integer_for(const Field& f, const Value& v) {
    switch (f.conv) {
        case Conv::kTruncate: return platform::saturating_trunc<int64_t>(v.as_f64());
        case Conv::kTimes1000: return platform::round_half_away<int64_t>(v.as_f64() * 1000.0);
        case Conv::kAsIs:
        case Conv::kDiv1000: break;
    }
    return v.as_i64();
}

int32_t saturate_i32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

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
        store_int(platform::saturating_trunc<int64_t>(v));
        return;
    }
    if (size_ == sizeof(float)) {
        put(p_, static_cast<float>(v));
    } else {
        put(p_, v);
    }
}

void pack_fields(ByteWriter& w, const Row& row, std::span<const Value> args) {
    for (const Field& f : row.fields) {
        if (f.dir != Dir::kIn) continue;
        if (f.slot >= args.size()) {
            // A call with fewer arguments than its row is a build fault, never sent.
            w.fail();
            return;
        }
        const Value& v = args[f.slot];
        switch (f.wire) {
            case Wire::kF32: w.f32(f.offset, v.as_f64()); break;  // fails when it does not fit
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

uint16_t unpack_fields(const uint8_t* data, size_t length, const Row& row, std::span<const OutRef> outs) {
    // One raw value per field, read first; stored only once the reply carried them all.
    struct Raw {
        int64_t i = 0;
        double d = 0;
    };
    const auto [status, raw] = decode(data, length, [&](const FieldReader& r) {
        std::array<Raw, kMaxRowFields> got{};
        for (size_t k = 0; k < row.fields.size() && k < got.size(); ++k) {
            const Field& f = row.fields[k];
            if (f.dir != Dir::kOut) continue;
            switch (f.wire) {
                case Wire::kF32: got[k].d = r.f32(f.offset); break;
                case Wire::kF64: got[k].d = r.f64(f.offset); break;
                case Wire::kU8: got[k].i = r.u8(f.offset); break;
                case Wire::kI8: got[k].i = r.i8(f.offset); break;
                case Wire::kU16: got[k].i = r.u16(f.offset); break;
                case Wire::kI16: got[k].i = r.i16(f.offset); break;
                case Wire::kU32: got[k].i = r.u32(f.offset); break;
                case Wire::kI32: got[k].i = r.i32(f.offset); break;
                case Wire::kU64:
                case Wire::kI64: got[k].i = r.i64(f.offset); break;
            }
        }
        return got;
    });
    if (status != 0) return status;
    for (size_t k = 0; k < row.fields.size(); ++k) {
        const Field& f = row.fields[k];
        if (f.dir != Dir::kOut || f.slot >= outs.size()) continue;
        const OutRef& o = outs[f.slot];
        if (wire_is_float(f.wire)) {
            o.store_float(raw[k].d);
        } else if (f.conv == Conv::kDiv1000) {
            o.store_float(static_cast<double>(raw[k].i) / 1000.0);
        } else {
            o.store_int(raw[k].i);
        }
    }
    return 0;
}

}  // namespace mh::wire
