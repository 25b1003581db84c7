// The calling process.
#pragma once

#include <cstdint>

namespace mh::platform {

// The process id (GetCurrentProcessId).
uint32_t current_process_id();

}  // namespace mh::platform
