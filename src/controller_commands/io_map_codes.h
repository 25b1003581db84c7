// The map codes of the axis IO map (commands 133 and 134): the kinds of input an axis signal
// can be mapped to, as the interface numbers them (MapIoType 0 to 8) and as the controller does.
#pragma once

#include <cstdint>

namespace mh::ctrlcmd {

inline constexpr uint16_t kMaxMapIoType = 8;
// The interface's MapIoType 0..8 as the controller's map code.
inline constexpr uint8_t kMapCodeOfType[kMaxMapIoType + 1] = {0, 1, 2, 5, 6, 7, 9, 3, 10};
// The IoType of the origin signal, and the MapIoTypes of an axis's own limit and origin inputs.
inline constexpr uint16_t kIoTypeOrigin = 2;
inline constexpr uint16_t kMapPositiveLimit = 0;
inline constexpr uint16_t kMapNegativeLimit = 1;
inline constexpr uint16_t kMapOrigin = 2;

// The MapIoType of a controller map code. A code the interface has no name for gives a default
// chosen by the signal (IoType 0, 1, 2 keep their own input; 5 gives 4; 6 gives 5; 3, 4 and 7
// give 6); a signal above 7 keeps `current`.
constexpr uint16_t map_io_type_of(uint16_t code, uint16_t IoType, uint16_t current) {
    for (uint16_t t = 0; t <= kMaxMapIoType; ++t)
        if (kMapCodeOfType[t] == code) return t;
    switch (IoType) {
        case 0:
        case 1:
        case 2: return IoType;
        case 5: return 4;
        case 6: return 5;
        case 3:
        case 4:
        case 7: return 6;
        default: return current;
    }
}

}  // namespace mh::ctrlcmd
