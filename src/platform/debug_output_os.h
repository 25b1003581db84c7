// The system's half of debug_output (one source per system): hands the text to the debugger
// where the system has one, and to standard error when `to_stderr` is set.
#pragma once

#include <string_view>

namespace mh::platform::detail {

void write_debug_text(std::string_view text, bool to_stderr);

}  // namespace mh::platform::detail
