// What the judged tables of the generated tests quote: a row's words must stand in the header
// comment that speaks for its export.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "robust/export_table.h"

namespace mh::robust {

// The text with line breaks, tabs and the comment's line-start stars folded into single spaces.
inline std::string flat(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
        if (ch == '*' && (out.empty() || out.back() == ' ')) continue;
        if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += ch;
    }
    return out;
}

inline const ExportInfo* export_named(const char* name) {
    for (const ExportInfo& e : exports())
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

// Whether `comment` says `words`: " ... " joins pieces that stand in the comment in that order.
inline bool says(std::string_view comment, std::string_view words) {
    const std::string text = flat(comment);
    const std::string quote = flat(words);
    size_t at = 0, from = 0;
    while (from <= quote.size()) {
        const size_t gap = quote.find(" ... ", from);
        const std::string piece = quote.substr(from, gap == std::string::npos ? std::string::npos : gap - from);
        const size_t found = text.find(piece, at);
        if (found == std::string::npos) return false;
        at = found + piece.size();
        if (gap == std::string::npos) break;
        from = gap + 5;
    }
    return true;
}

}  // namespace mh::robust
