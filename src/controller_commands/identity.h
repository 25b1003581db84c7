// What a controller's identity says about it: the family of its type id (command 73), the id
// its firmware packages carry, and the firmware version (the controller variable "g_Version", a
// date yyyymmdd) from which it counts its network's axes and IO. Each fact is written here once
// and asked through its predicate; tests/source_rules refuses a second copy in controller_api.
#pragma once

#include <cstdint>

namespace mh::ctrlcmd {

// The family of a type id: bits 8-11.
inline constexpr int32_t kTypeFamilyMask = 0xF00;
// The 0x9xx controllers, which want look-ahead switched on before a list of one segment.
inline constexpr int32_t kTypeFamily9xx = 0x900;
inline bool type_in_family_9xx(int32_t type_id) { return (type_id & kTypeFamilyMask) == kTypeFamily9xx; }

// The id a firmware package names for the controller whose type word (command 73) is
// `type_word`: a negative word with 1 in bits 16-19 is a bus controller, numbered by its low 16
// bits times 16 plus 14; any other stands for its low 12 bits.
inline int32_t firmware_id_of(int32_t type_word) {
    const auto u = static_cast<uint32_t>(type_word);
    if (type_word < 0 && (u & 0xF0000u) == 0x10000u) return static_cast<int32_t>((u & 0xFFFFu) * 16u + 14u);
    return static_cast<int32_t>(u & 0xFFFu);
}

// Firmware after this version keeps the network's axis and IO counts in the variables
// "g_AxisNumNet", "g_InputNumNet" and "g_OutputNumNet", and numbers the extension's IO ports
// after its own in one sequence.
inline constexpr int32_t kNetIoVersion = 20160811;
inline bool firmware_has_net_io(int32_t var_version) { return var_version > kNetIoVersion; }

}  // namespace mh::ctrlcmd
