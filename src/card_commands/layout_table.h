// Every card row, gathered by the linker from the section the row macros place them in (see
// MH_CARD_LAYOUT in layout.h), for the table test and for tools. Only rows of linked objects
// are seen: a test links every object of the library. Nothing in the library calls these.
#pragma once

#include <span>
#include <vector>

#include "card_commands/layout.h"

namespace mh::cardcmd {

// Each row once, with the source that declares it.
MH_WIRE_ROW_TABLE(mh_card_rows, Layout, card_rows)

// The same rows as a plain list.
inline std::span<const Layout* const> card_layouts() {
    static const std::vector<const Layout*> list = [] {
        std::vector<const Layout*> v;
        for (const auto& e : card_rows()) v.push_back(e.row);
        return v;
    }();
    return list;
}

}  // namespace mh::cardcmd
