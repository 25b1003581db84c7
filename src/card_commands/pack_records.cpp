#include "card_commands/pack_records.h"

#include <cstring>

namespace mh::cardcmd {
namespace {

using F = PackField;

constexpr size_t field_bytes(F f) {
    switch (f) {
        case F::kU16:
        case F::kCount: return 2;
        case F::kI32: return 4;
        case F::kF64: return 8;
        case F::kAxes:
        case F::kPerAxis: return 0;
    }
    return 0;
}
constexpr size_t per_axis_bytes(F f) { return f == F::kAxes ? 2 : f == F::kPerAxis ? 8 : 0; }

template <class T>
uint8_t* put_record_field(uint8_t* out, T v) {
    std::memcpy(out, &v, sizeof v);
    return out + sizeof v;
}

}  // namespace

size_t pack_record_bytes(const PackRow& row, uint16_t n) {
    size_t bytes = 2;
    for (F f : row.fields) bytes += field_bytes(f) + per_axis_bytes(f) * n;
    return bytes;
}

void write_pack_record(uint8_t* out, const PackRow& row, const PackRecordValues& v) {
    out = put_record_field<uint16_t>(out, row.opcode);
    auto scalar = v.scalars.begin();
    auto array = v.per_axis.begin();
    for (F f : row.fields) {
        switch (f) {
            case F::kU16: out = put_record_field(out, static_cast<uint16_t>(static_cast<int64_t>(*scalar++))); break;
            case F::kI32: out = put_record_field(out, static_cast<int32_t>(static_cast<int64_t>(*scalar++))); break;
            case F::kF64: out = put_record_field(out, *scalar++); break;
            case F::kCount: out = put_record_field(out, v.n); break;
            case F::kAxes:
                for (uint16_t i = 0; i < v.n; ++i) out = put_record_field(out, v.axes[i]);
                break;
            case F::kPerAxis: {
                const double* values = *array++;
                for (uint16_t i = 0; i < v.n; ++i) out = put_record_field(out, values[i]);
                break;
            }
        }
    }
}

}  // namespace mh::cardcmd
