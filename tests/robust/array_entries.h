// The numbers inside arrays, for the tests over every export that vary numbers: each numeric
// input array whose capacity the header states (`x holds N entries.`) has its first and its last
// entry varied as those tests vary a scalar argument of the entry's type, the other entries and
// arguments benign. An entry that sizes a later buffer (`grid holds counts[0] * counts[1]
// entries.`) resizes that buffer with it, so the call gets what its header says it reads.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "robust/benign_values.h"
#include "robust/call_builder.h"
#include "robust/export_table.h"

namespace mh::robust {

// An input array of integers (not characters) or of floating-point values whose capacity the
// header states.
inline bool numeric_array(const ParamInfo& p) {
    if (p.cls != ArgClass::kIn || (p.capacity != Capacity::kFixed && p.capacity != Capacity::kExpr)) return false;
    if (p.is_real) return p.elem_size == 4 || p.elem_size == 8;
    return std::strstr(p.type, "char") == nullptr && std::strstr(p.type, "int") != nullptr &&
           (p.elem_size == 1 || p.elem_size == 2 || p.elem_size == 4 || p.elem_size == 8);
}

inline bool has_numeric_array(const ExportInfo& e) {
    for (uint32_t i = 0; i < e.param_count; ++i)
        if (numeric_array(e.params[i])) return true;
    return false;
}

// The entries of array `i` that are varied: the first and the last of those the benign call's
// arguments state (one when it holds one, none when it holds none).
inline std::vector<size_t> varied_entries(const ExportInfo& e, uint32_t i) {
    Call c;
    build_call(e, State::kNothingOpen, kBenignAxis, c);
    const size_t n = std::min<size_t>(stated_entries(e.params[i], c.args.data(), 1), kMaxBufferBytes);
    if (n == 0) return {};
    if (n == 1) return {0};
    return {0, n - 1};
}

// The buffer of pointer argument `i` of a built call: its bytes and its stated size.
inline std::vector<uint8_t>* buffer_of(Call& c, uint32_t i, size_t** stated) {
    *stated = nullptr;
    for (auto& in : c.inputs)
        if (in.data() == c.args[i].p) return &in;
    for (Output& o : c.outputs)
        if (o.param == i && o.bytes.data() == c.args[i].p) {
            *stated = &o.stated;
            return &o.bytes;
        }
    return nullptr;
}

// After an entry changed, the buffers whose stated size follows it grow to that size: inputs
// filled by their element rule, outputs with their sentinel.
inline void resize_followers(const ExportInfo& e, Call& c) {
    uint32_t pointer_ordinal = 0;
    for (uint32_t j = 0; j < e.param_count; ++j) {
        const ParamInfo& p = e.params[j];
        if (std::strchr(p.type, '*') != nullptr) ++pointer_ordinal;
        if (p.capacity != Capacity::kExpr || (p.cls != ArgClass::kIn && p.cls != ArgClass::kOut)) continue;
        size_t* stated = nullptr;
        std::vector<uint8_t>* buffer = buffer_of(c, j, &stated);
        if (buffer == nullptr) continue;
        const size_t bytes = stated_bytes(p, c.args.data(), 1, p.unit_bytes);
        if (p.cls == ArgClass::kIn) {
            if (bytes <= buffer->size()) continue;
            buffer->assign(bytes, uint8_t{0});
            fill_elements(p, buffer->data(), bytes, pointer_ordinal);
        } else {
            if (bytes <= *stated) continue;
            for (Output& o : c.outputs)
                if (stated == &o.stated) {
                    o.stated = bytes;
                    fill_output(o, p, static_cast<size_t>(&o - c.outputs.data()));
                }
        }
        c.args[j].p = buffer->data();
    }
}

// Writes `v` (an integer, at the entry's width) into entry `k` of array `i`.
inline void set_entry(const ExportInfo& e, Call& c, uint32_t i, size_t k, int64_t v) {
    const ParamInfo& p = e.params[i];
    uint8_t bytes[8];
    for (size_t b = 0; b < 8; ++b) bytes[b] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b));
    std::memcpy(static_cast<uint8_t*>(c.args[i].p) + k * p.elem_size, bytes, p.elem_size);
    resize_followers(e, c);
}

// Writes `v` into entry `k` of a floating-point array `i` (a float entry gets the nearest float).
inline void set_entry(const ExportInfo& e, Call& c, uint32_t i, size_t k, double v) {
    const ParamInfo& p = e.params[i];
    uint8_t* at = static_cast<uint8_t*>(c.args[i].p) + k * p.elem_size;
    if (p.elem_size == sizeof(double)) {
        std::memcpy(at, &v, sizeof v);
    } else {
        const float f = static_cast<float>(v);
        std::memcpy(at, &f, sizeof f);
    }
}

// Entry `k` of array `i` as the benign call has it.
inline int64_t entry_int(const ExportInfo& e, const Call& c, uint32_t i, size_t k) {
    const ParamInfo& p = e.params[i];
    uint64_t u = 0;
    std::memcpy(&u, static_cast<const uint8_t*>(c.args[i].p) + k * p.elem_size, p.elem_size);
    if (p.is_signed && p.elem_size < 8 && (u >> (8 * p.elem_size - 1)) != 0) u |= ~uint64_t{0} << (8 * p.elem_size);
    return static_cast<int64_t>(u);
}
inline double entry_real(const ExportInfo& e, const Call& c, uint32_t i, size_t k) {
    const ParamInfo& p = e.params[i];
    const uint8_t* at = static_cast<const uint8_t*>(c.args[i].p) + k * p.elem_size;
    if (p.elem_size == sizeof(double)) {
        double d;
        std::memcpy(&d, at, sizeof d);
        return d;
    }
    float f;
    std::memcpy(&f, at, sizeof f);
    return f;
}

// Array entries whose findings are still open: the call sends points it computes from the entry
// (a spiral's arcs, a spline's points, a direction from measured points), so what travels is not
// the entry itself, and where the header should say a bound is not yet written. Their calls are
// made and not judged; each row says what the test saw.
struct OpenArrayRow {
    const char* name;
    const char* param;
    const char* seen;
};
// (none now: every array entry is judged)
inline constexpr std::array<OpenArrayRow, 0> kArraysNotRuledYet{};
inline const OpenArrayRow* array_not_ruled_yet(const char* name, const char* param) {
    for (const OpenArrayRow& r : kArraysNotRuledYet)
        if (std::strcmp(r.name, name) == 0 && std::strcmp(r.param, param) == 0) return &r;
    return nullptr;
}

// "AxisList[3]" in a failure.
inline std::string array_entry_text(const ParamInfo& p, int32_t entry) {
    return std::string(p.name) + "[" + std::to_string(entry) + "]";
}

}  // namespace mh::robust
