// What a call's own log line shows for its outputs, against what the caller holds after the call.
// The card and controller log rules print each output as the caller holds it: the value the call
// wrote, or, where it wrote none (a failed call), the caller's own. The tests over every export log
// every call of both families, capture the lines through the debugger output, and read back the
// line of each call: "<source>,L:<n>,<export>:<key>:<value>,...,return:<status>" (a back-end's
// own line has a ',' after the name). A field whose key is an output's parameter name shows that
// output (its first entry for an array); the outputs are filled with sentinels of their own, so a
// line that shows a 0 the caller does not hold, or another output's value, tells from it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "card_access/debug_log.h"
#include "link/settings.h"
#include "robust/call_builder.h"
#include "robust/export_table.h"
#include "support/debug_capture.h"

namespace mh::robust {

// One output a log line shows otherwise than the caller holds it.
struct LogMismatch {
    uint32_t param = 0;
    std::string shown;
    std::string held;
};

// The value of a numeric output's first element as the caller holds it.
struct Held {
    bool real = false;
    double d = 0.0;
    uint64_t bits = 0;  // the integer's bytes, zero-extended
    size_t width = 0;   // bytes
};

inline std::optional<Held> held_value(const ParamInfo& p, const Output& o) {
    if (is_text(p) || o.stated < o.elem || (o.elem != 1 && o.elem != 2 && o.elem != 4 && o.elem != 8))
        return std::nullopt;
    Held h;
    h.width = o.elem;
    if (p.is_real) {
        h.real = true;
        if (o.elem == sizeof(double)) std::memcpy(&h.d, o.bytes.data(), sizeof h.d);
        else if (o.elem == sizeof(float)) {
            float f = 0;
            std::memcpy(&f, o.bytes.data(), sizeof f);
            h.d = f;
        } else return std::nullopt;
        return h;
    }
    for (size_t k = o.elem; k-- > 0;) h.bits = (h.bits << 8) | o.bytes[k];
    return h;
}

inline std::string held_text(const Held& h) {
    char b[64];
    if (h.real) std::snprintf(b, sizeof b, "%f", h.d);
    else std::snprintf(b, sizeof b, "%llu", static_cast<unsigned long long>(h.bits));
    return b;
}

// Whether a log field's text shows the held value under any of the lines' conversions: "%d" of a
// 16-bit or 32-bit integer (signed or not), a 64-bit one in full, "%f" (or fewer decimals) of a
// double, and a double printed as an integer (truncated toward zero, saturated to 32 bits). A
// text that reads as no number (a name, a list) is not judged.
inline bool shows_value(std::string_view text, const Held& h) {
    const std::string t(text);
    if (t.empty()) return true;
    const bool fraction = t.find_first_of(".eEnN") != std::string::npos;
    char* end = nullptr;
    if (fraction) {
        const double x = std::strtod(t.c_str(), &end);
        if (end == t.c_str() || *end != '\0') return true;
        double want = h.d;
        if (!h.real) {
            // an integer output printed as a double: either reading of its bytes
            const uint64_t mask = h.width >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * h.width)) - 1;
            const uint64_t sign = uint64_t{1} << (8 * h.width - 1);
            const uint64_t v = h.bits & mask;
            const double as_signed = (v & sign) != 0 ? -static_cast<double>((~v & mask) + 1) : static_cast<double>(v);
            return x == static_cast<double>(v) || x == as_signed;
        }
        if (std::isnan(want)) return std::isnan(x);
        if (std::isinf(want)) return x == want;
        const size_t dot = t.find('.');
        const size_t decimals =
            dot == std::string::npos || t.find_first_of("eE") != std::string::npos ? 0 : t.size() - dot - 1;
        const double step = decimals == 0 ? 1e-6 * std::max(1.0, std::fabs(want)) : std::pow(10.0, -double(decimals));
        return std::fabs(x - want) <= step / 2 + 1e-9 * std::max(1.0, std::fabs(want));
    }
    const bool negative = t[0] == '-';
    const uint64_t x = negative ? static_cast<uint64_t>(std::strtoll(t.c_str(), &end, 0))
                                : static_cast<uint64_t>(std::strtoull(t.c_str(), &end, 0));
    if (end == t.c_str() || *end != '\0') return true;
    if (h.real) {
        // a double printed as an integer: truncated, saturated to 32 bits
        const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        const double d = std::isnan(h.d) ? 0.0 : std::trunc(std::min(hi, std::max(lo, h.d)));
        return static_cast<double>(static_cast<int64_t>(x)) == d;
    }
    // the same low bits, at the output's width or the 32 bits a "%d" prints; digits alone may
    // also be a "%x"
    const size_t bits = std::min<size_t>(8 * h.width, 32);
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    const auto same = [&](uint64_t v) { return v == h.bits || ((v ^ h.bits) & mask) == 0; };
    if (same(x)) return true;
    const bool hex_digits = !negative && t.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    return hex_digits && same(std::strtoull(t.c_str(), nullptr, 16));
}

// The fields of a call's own line of `name`, or nothing when `line` is no such line.
inline std::optional<std::vector<std::pair<std::string, std::string>>> call_fields(std::string_view line,
                                                                                   std::string_view name) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.find(",return:") == std::string_view::npos) return std::nullopt;  // an element line
    const size_t l = line.find(",L:");
    if (l != std::string_view::npos) {
        size_t k = l + 3;
        while (k < line.size() && line[k] >= '0' && line[k] <= '9') ++k;
        if (k < line.size() && line[k] == ',') line.remove_prefix(k + 1);
    }
    if (line.substr(0, name.size()) != name || line.size() <= name.size() ||
        (line[name.size()] != ':' && line[name.size()] != ','))
        return std::nullopt;
    line.remove_prefix(name.size() + 1);
    std::vector<std::pair<std::string, std::string>> out;
    while (!line.empty()) {
        const size_t comma = line.find(',');
        const std::string_view field = line.substr(0, comma);
        const size_t colon = field.find(':');
        if (colon != std::string_view::npos)
            out.emplace_back(std::string(field.substr(0, colon)), std::string(field.substr(colon + 1)));
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return out;
}

// Logs every call of both families while it lives and checks each call's own lines.
class CallLogWatch {
public:
    // Before each call: every call logged (a call may have changed the switches), no lines kept.
    void before_call() {
        card::g_nDebugOutputEnable = 1;
        card::g_bDebugLogNothing = false;
        link::g_nCtrlLogMode = 1;
        capture_.clear();
    }

    // After the call: each output its own lines name, shown otherwise than the caller holds it.
    std::vector<LogMismatch> check(const ExportInfo& e, const Call& c) {
        std::vector<LogMismatch> out;
        for (const std::string& line : capture_.lines()) {
            const auto fields = call_fields(line, e.name);
            if (!fields) continue;
            ++lines_;
            uint32_t last_param = UINT32_MAX;
            for (const Output& o : c.outputs) {
                if (o.param == last_param) continue;  // the text buffers of one list
                last_param = o.param;
                const ParamInfo& p = e.params[o.param];
                const std::optional<Held> h = held_value(p, o);
                if (!h) continue;
                for (const auto& [key, value] : *fields) {
                    if (key != p.name) continue;
                    ++shown_;
                    if (!shows_value(value, *h)) out.push_back({o.param, value, held_text(*h)});
                    break;
                }
            }
        }
        return out;
    }

    size_t lines_read() const { return lines_; }
    size_t outputs_shown() const { return shown_; }

private:
    test::DebugCapture capture_;
    size_t lines_ = 0;
    size_t shown_ = 0;
};

// The words of a result line: "<n> {<param> <shown> <held>}" (a shown text with a space is cut there).
inline std::string log_words(const std::vector<LogMismatch>& m) {
    std::string out = std::to_string(m.size());
    for (const LogMismatch& x : m) {
        std::string shown = x.shown.substr(0, x.shown.find(' '));
        if (shown.empty()) shown = "\"\"";
        out += " " + std::to_string(x.param) + " " + shown + " " + x.held;
    }
    return out;
}

inline void read_log_words(std::istream& in, std::vector<LogMismatch>& m) {
    m.clear();
    int n = 0;
    if (!(in >> n)) return;
    for (int k = 0; k < n; ++k) {
        LogMismatch x;
        in >> x.param >> x.shown >> x.held;
        m.push_back(x);
    }
}

inline std::string describe_log(const ExportInfo& e, const std::vector<LogMismatch>& m) {
    std::string out;
    for (const LogMismatch& x : m)
        out += std::string(out.empty() ? "" : "; ") + "its log line shows " + e.params[x.param].name + ":" + x.shown +
               " where the caller holds " + x.held;
    return out;
}

}  // namespace mh::robust
