#include "card_commands/layout_table.h"

#include "card_commands/card_info.h"
#include "card_commands/extended_settings.h"

namespace mh::cardcmd {

namespace {
// Add each new row here; the table test checks every one.
constexpr const Layout* kLayouts[] = {
    &Comp_GetLeadscrew2dEnable_layout,
    &Bus_GetSlaveInfoFields_layout,
    &Axis_GetPositionEx_layout,
    &Axis_GetEncoderEx_layout,
};
}  // namespace

std::span<const Layout* const> card_layouts() { return kLayouts; }

}  // namespace mh::cardcmd
