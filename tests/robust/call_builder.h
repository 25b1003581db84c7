// The arguments of one benign call of an export, as the tests over every export make it: the
// numbers the robustness test calls benign, a text for each text, inputs filled by their element
// rule, and each output buffer filled with a sentinel value of its own and followed by a sentinel
// tail, so a test can tell what the call wrote, whether it wrote past a buffer's stated size and
// what a log line shows for an output the call left alone.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "robust/benign_values.h"
#include "robust/call_states.h"
#include "robust/export_table.h"
#include "support/test_env.h"

namespace mh::robust {

inline constexpr uint8_t kSentinel = 0xA5;
inline constexpr size_t kTail = 64;             // sentinel bytes after each output buffer
inline constexpr size_t kUnsizedBytes = 65536;  // array outputs whose capacity the header does not state
inline constexpr size_t kMinInputBytes = 4096;  // inputs hold at least this much (ascending, then zeros)
inline constexpr size_t kMaxBufferBytes = 16u << 20;
inline constexpr size_t kTextBuffers = 64;  // entries of an array of text buffers without a stated count
inline constexpr size_t kTextBufferBytes = 256;

// One output buffer as the call got it.
struct Output {
    uint32_t param = 0;
    std::vector<uint8_t> bytes;  // stated size, then the tail
    size_t stated = 0;
    size_t elem = 1;
    std::vector<uint8_t> fill;  // the sentinel of each element, `elem` bytes
};

inline bool is_text(const ParamInfo& p) { return std::strstr(p.type, "char") != nullptr; }

// The sentinel element of the `ordinal`-th output of a call. Texts keep the 0xA5 byte; each
// number gets a value of its own per output, so a log line that shows another output's value, or
// a 0 the caller does not hold, tells from it: integers the 0xA5 pattern with the ordinal added
// to its low byte, doubles and floats -(4242.125 + ordinal), which a byte pattern cannot give
// (0xA5 bytes print as -0.000000).
inline std::vector<uint8_t> sentinel_of(const ParamInfo& p, size_t elem, size_t ordinal) {
    std::vector<uint8_t> out(std::max<size_t>(1, elem), kSentinel);
    if (is_text(p)) return out;
    const double real = -(4242.125 + static_cast<double>(ordinal % 64));
    if (p.is_real && elem == sizeof(double)) {
        std::memcpy(out.data(), &real, sizeof real);
    } else if (p.is_real && elem == sizeof(float)) {
        const float f = static_cast<float>(real);
        std::memcpy(out.data(), &f, sizeof f);
    } else {
        out[0] = static_cast<uint8_t>(kSentinel + ordinal % 64);
    }
    return out;
}

// Fills the stated part of an output with its sentinel and the tail with 0xA5.
inline void fill_output(Output& o, const ParamInfo& p, size_t ordinal) {
    o.fill = sentinel_of(p, o.elem, ordinal);
    o.bytes.assign(o.stated + kTail, kSentinel);
    for (size_t at = 0; at + o.fill.size() <= o.stated; at += o.fill.size())
        std::memcpy(&o.bytes[at], o.fill.data(), o.fill.size());
}

// The arguments of a benign call; the buffers live here.
struct Call {
    std::vector<Arg> args;
    std::vector<std::string> texts;
    std::vector<std::vector<const char*>> text_lists;
    std::vector<std::vector<uint8_t>> inputs;
    std::vector<Output> outputs;
    std::vector<std::vector<char*>> out_text_lists;
};

inline size_t stated_bytes(const ParamInfo& p, const Arg* args, size_t unstated_entries, size_t unit) {
    const size_t entries = stated_entries(p, args, unstated_entries);
    return entries > kMaxBufferBytes / (unit ? unit : 1) ? kMaxBufferBytes : entries * unit;
}

inline std::string benign_text(const ParamInfo& p) {
    std::string low(p.name);
    for (char& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return low.find("ip") != std::string::npos || low.find("connect") != std::string::npos
               ? mh::test::loopback_ip()
               : std::string("c:\\hollow.txt");
}

inline void build_call(const ExportInfo& e, State s, int64_t axis, Call& c) {
    c.args.assign(e.param_count + 2, Arg{});
    for (uint32_t i = 0; i < e.param_count; ++i) {  // the numbers first: capacities are stated over them
        const ParamInfo& p = e.params[i];
        switch (p.cls) {
            case ArgClass::kCard: c.args[i].i = card_number(s); break;
            case ArgClass::kConn: c.args[i].i = kConn; break;
            case ArgClass::kAxis: c.args[i].i = axis; break;
            case ArgClass::kCount: c.args[i].i = kBenignCount; break;
            case ArgClass::kInt: c.args[i].i = benign_int(p); break;
            case ArgClass::kReal: c.args[i].d = benign_real(p); break;
            default: break;
        }
    }
    c.texts.reserve(e.param_count);
    c.inputs.reserve(e.param_count);
    c.outputs.reserve(e.param_count);
    uint32_t pointer_ordinal = 0;
    for (uint32_t i = 0; i < e.param_count; ++i) {
        const ParamInfo& p = e.params[i];
        if (std::strchr(p.type, '*') != nullptr) ++pointer_ordinal;
        switch (p.cls) {
            case ArgClass::kText:
                c.texts.push_back(benign_text(p));
                c.args[i].p = c.texts.back().data();
                break;
            case ArgClass::kTexts: {
                c.texts.push_back(benign_text(p));
                const size_t n = std::max<size_t>(1, std::min<size_t>(stated_entries(p, c.args.data(), 1), 65536));
                c.text_lists.emplace_back(n, c.texts.back().c_str());
                c.args[i].p = c.text_lists.back().data();
                break;
            }
            case ArgClass::kIn: {
                const size_t bytes =
                    stated_bytes(p, c.args.data(), 1, p.capacity == Capacity::kInput ? p.elem_size : p.unit_bytes);
                c.inputs.emplace_back(std::max(bytes, kMinInputBytes), uint8_t{0});
                fill_elements(p, c.inputs.back().data(), bytes, pointer_ordinal);
                c.args[i].p = c.inputs.back().data();
                break;
            }
            case ArgClass::kOut: {
                Output o;
                o.param = i;
                o.elem = p.elem_size;
                o.stated =
                    p.capacity == Capacity::kUnsized ? kUnsizedBytes : stated_bytes(p, c.args.data(), 1, p.unit_bytes);
                fill_output(o, p, c.outputs.size());
                c.outputs.push_back(std::move(o));
                c.args[i].p = c.outputs.back().bytes.data();
                break;
            }
            case ArgClass::kOuttexts: {
                const size_t n = p.capacity == Capacity::kUnsized
                                     ? kTextBuffers
                                     : std::min<size_t>(stated_entries(p, c.args.data(), 1), 4096);
                std::vector<char*> list(n, nullptr);
                for (size_t k = 0; k < n && k < kTextBuffers; ++k) {
                    Output o;
                    o.param = i;
                    o.stated = kTextBufferBytes;
                    fill_output(o, p, c.outputs.size());
                    c.outputs.push_back(std::move(o));
                    list[k] = reinterpret_cast<char*>(c.outputs.back().bytes.data());
                }
                c.out_text_lists.push_back(std::move(list));
                c.args[i].p = c.out_text_lists.back().data();
                break;
            }
            default: break;
        }
    }
}

// The bytes of one value as written (little-endian), most significant first.
inline std::string hex(const uint8_t* p, size_t n) {
    std::string out;
    char b[4];
    for (size_t i = n; i-- > 0;) {
        std::snprintf(b, sizeof b, "%02X", p[i]);
        out += b;
    }
    return out;
}

// What a call wrote, as a line's words: "<outputs changed> {<param> <first changed value>}
// <param written past its stated size, or -1>".
inline std::string outputs_written(const Call& c) {
    int32_t overrun = -1;
    std::ostringstream changed;
    int n = 0;
    for (const Output& o : c.outputs) {
        bool any = false;
        std::string first;
        const size_t elem = std::max<size_t>(1, o.elem);
        for (size_t at = 0; at + elem <= o.stated; at += elem) {
            bool differs = false;
            for (size_t k = 0; k < elem; ++k) differs = differs || o.bytes[at + k] != o.fill[k % o.fill.size()];
            if (!differs) continue;
            if (!any) first = hex(&o.bytes[at], elem);
            any = true;
        }
        for (size_t k = o.stated; k < o.bytes.size(); ++k)
            if (o.bytes[k] != kSentinel) overrun = static_cast<int32_t>(o.param);
        if (!any) continue;
        ++n;
        changed << ' ' << o.param << ' ' << first;
    }
    return std::to_string(n) + changed.str() + ' ' + std::to_string(overrun);
}

// One output a call changed: the parameter and the first value it wrote there.
struct Changed {
    uint32_t param = 0;
    std::string first;
};

// Reads the words outputs_written() gave after their count `n`.
inline void read_written(std::istream& in, int n, std::vector<Changed>& changed, int32_t& overrun) {
    changed.clear();
    for (int k = 0; k < n; ++k) {
        Changed c;
        in >> c.param >> c.first;
        changed.push_back(c);
    }
    in >> overrun;
}

}  // namespace mh::robust
