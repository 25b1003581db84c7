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

// Puts argument v on the integer field f of wire type F, or fails the writer when it does not
// fit: an integer of the field's own width travels as its bits, any other integer must lie in
// F's range, and a double (or a converted argument) must give an integer in F's range.
template <class F>
void put_integer(ByteWriter& w, const Field& f, const Value& v) {
    int64_t i = 0;
    bool ok = false;
    if (v.is_float() || f.conv != Conv::kAsIs) {
        const double d = v.as_f64();
        ok = f.conv == Conv::kTimes1000 ? platform::checked_round_half_away(d * 1000.0, &i)
                                        : platform::checked_trunc(d, &i);
        ok = ok && fits_field<F>(i);
    } else if (v.width() == sizeof(F)) {
        ok = true;
        i = v.is_signed() ? v.signed_value() : static_cast<int64_t>(v.unsigned_value());
    } else if (v.is_signed()) {
        i = v.signed_value();
        ok = fits_field<F>(i);
    } else {
        ok = fits_field<F>(v.unsigned_value());
        i = static_cast<int64_t>(v.unsigned_value());
    }
    if (!ok) {
        w.fail();
        return;
    }
    // In F's range, or the caller's own bits of F's width.
    w.field<F>(f.offset, static_cast<F>(i));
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
            // Both fail on a NaN or an infinity, and the f32 on a finite value beyond its range.
            case Wire::kF32: w.f32(f.offset, v.as_f64()); break;
            case Wire::kF64: w.f64(f.offset, v.as_f64()); break;
            case Wire::kU8: put_integer<uint8_t>(w, f, v); break;
            case Wire::kI8: put_integer<int8_t>(w, f, v); break;
            case Wire::kU16: put_integer<uint16_t>(w, f, v); break;
            case Wire::kI16: put_integer<int16_t>(w, f, v); break;
            case Wire::kU32: put_integer<uint32_t>(w, f, v); break;
            case Wire::kI32: put_integer<int32_t>(w, f, v); break;
            case Wire::kU64: put_integer<uint64_t>(w, f, v); break;
            case Wire::kI64: put_integer<int64_t>(w, f, v); break;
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
