// Text that goes into a call-log line: one line per call, so line breaks in a text from a
// caller or a controller become spaces.
#pragma once

#include <cstddef>
#include <string>

#include "link/log.h"

namespace mh::ctrlapi {

inline std::string log_text(const char* text, size_t max = 1024) { return link::one_line(text, max); }

}  // namespace mh::ctrlapi
