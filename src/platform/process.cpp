/*
 * Asks the system for the calling process's id through getpid().
 */
#include "platform/process.h"

#include <unistd.h>

namespace mh::platform {

uint32_t current_process_id() { return static_cast<uint32_t>(::getpid()); }

}  // namespace mh::platform
