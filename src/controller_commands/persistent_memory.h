// The typed areas of the controller's retained memory, by byte address: the persistent
// commands (QXTOB_System_WritePersistent, QXTOB_System_ReadPersistent in system.h) address
// element i of an area at base + i x size.
#pragma once

#include <cstdint>

namespace mh::ctrlcmd {

struct PersistentArea {
    uint32_t base;   // byte address of element 0
    uint32_t size;   // bytes per element
    uint32_t count;  // elements in the area
};
inline constexpr PersistentArea kPersistentBytes{0x0, 1, 0x8000};
inline constexpr PersistentArea kPersistentFloats{0x8000, 4, 8192};
inline constexpr PersistentArea kPersistentInts{0x10000, 4, 8192};
inline constexpr PersistentArea kPersistentShorts{0x18000, 2, 0x4000};

}  // namespace mh::ctrlcmd
