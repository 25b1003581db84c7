// The values a working application would pass, picked by a parameter's name, so a call gets
// past its argument checks to the code that writes its outputs: a profile that can be run, a
// curve that can be drawn. Anything else is 1.0 or 0.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "robust/export_table.h"

namespace mh::robust {

inline bool name_has(const ParamInfo& p, const char* part) {
    std::string low(p.name);
    for (char& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return low.find(part) != std::string::npos;
}

inline double benign_real(const ParamInfo& p) {
    if (name_has(p, "max_vel") || name_has(p, "speed")) return 100.0;
    if (name_has(p, "vel")) return 10.0;
    if (name_has(p, "acc") || name_has(p, "dec")) return 0.1;
    if (name_has(p, "dist") || name_has(p, "total")) return 1000.0;
    if (name_has(p, "end_angle")) return 90.0;
    if (name_has(p, "angle") || name_has(p, "slope")) return 0.0;
    if (name_has(p, "radius")) return 10.0;
    return 1.0;
}

inline int64_t benign_int(const ParamInfo& p) {
    if (name_has(p, "total")) return 1000;
    if (name_has(p, "acc")) return 100;
    if (name_has(p, "length") || name_has(p, "amplitude") || name_has(p, "minor") || name_has(p, "height")) return 100;
    if (name_has(p, "size")) return 1;  // a buffer size of 0 would end a read before its request
    return 0;
}

// A benign count, and the axis every axis call names.
inline constexpr int64_t kBenignCount = 4;
inline constexpr int64_t kBenignAxis = 1;

// Buffers hold ascending values, scaled by the buffer's place among the pointer arguments, so
// two point arguments are distinct points and table inputs are strictly increasing.
template <class T>
inline void fill_ascending(void* data, size_t bytes, uint32_t scale) {
    T* v = static_cast<T*>(data);
    for (size_t i = 0; i < bytes / sizeof(T); ++i) v[i] = static_cast<T>((i + 1) * scale * 10);
}

inline void fill_elements(const ParamInfo& p, void* data, size_t bytes, uint32_t scale) {
    if (p.is_real) {
        if (p.elem_size == 8) fill_ascending<double>(data, bytes, scale);
        else fill_ascending<float>(data, bytes, scale);
        return;
    }
    switch (p.elem_size) {
        case 1:
            if (std::strstr(p.type, "char") == nullptr) fill_ascending<uint8_t>(data, bytes, 1);
            break;
        case 2: fill_ascending<uint16_t>(data, bytes, 1); break;
        case 4: fill_ascending<uint32_t>(data, bytes, scale); break;
        case 8: fill_ascending<uint64_t>(data, bytes, scale); break;
    }
}

// Entries of a buffer as the header states them; `unstated` for an input whose size it does not.
inline size_t stated_entries(const ParamInfo& p, const Arg* args, size_t unstated) {
    switch (p.capacity) {
        case Capacity::kFixed: return static_cast<size_t>(p.value);
        case Capacity::kExpr: {
            // Stated over other arguments: as the callee sees them (a hostile count sizes it too).
            const int64_t n = p.capacity_of(args);
            return n > 0 ? static_cast<size_t>(n) : 0;
        }
        case Capacity::kInput: return unstated;
        case Capacity::kUnsized:
        case Capacity::kNone: break;
    }
    return 0;
}

}  // namespace mh::robust
