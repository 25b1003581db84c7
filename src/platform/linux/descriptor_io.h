// Small pieces of descriptor I/O shared by the platform modules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os_error.h"

namespace mh::platform::detail {

// What is left of a budget of `ms` milliseconds that started at tick `start`, as a poll()
// time-out: -1 for kInfinite (no limit), 0 once it is spent.
int poll_budget(uint32_t start, uint32_t ms);

// Writes all n bytes to a blocking descriptor, retrying after signals; false on any error.
bool write_all(int fd, const void* data, size_t n);

// The platform's name for an errno value (0 gives OsError::none).
OsError os_error_of(int errno_value);

}  // namespace mh::platform::detail
