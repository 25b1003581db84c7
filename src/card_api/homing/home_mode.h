// The home mode of an axis as the exports write and read it, shared by the home search
// (home_search.cpp, which defines them) and the whole-setting names of home_profile.cpp. Each
// logs its line as the export kar_set_homemode / kar_get_homemode does.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardapi {

// The highest axis number a homing call takes (bus axes included).
inline constexpr uint16_t kAxisNumberMax = 254;

// Whether the home mode fits the field it travels in on this card (2 before anything is sent
// where it does not).
bool home_mode_fits(const card::CardContext& c, uint16_t mode);
uint16_t set_homemode(uint16_t CardNo, uint16_t axis, uint16_t home_dir, double vel_mode, uint16_t mode,
                      uint16_t EZ_count);
uint16_t get_homemode(uint16_t CardNo, uint16_t axis, uint16_t* home_dir, double* vel_mode, uint16_t* mode,
                      uint16_t* EZ_count);

}  // namespace mh::cardapi
