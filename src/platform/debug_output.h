// The system's debugger output. Off by default; MOTIONHOST_DEBUG_OUTPUT=stderr sends it to
// standard error, and tests can capture it. On Windows the text always goes to the debugger
// too (OutputDebugStringA).
#pragma once

#include <functional>
#include <string_view>

namespace mh::platform {

// Writes text as it is (no line break added) to the capture sink and, when enabled, stderr.
void debug_output(std::string_view text);

// Installs a sink that receives every debug_output text; an empty function removes it.
// Thread-safe; the sink may be called from any thread.
void set_debug_output_capture(std::function<void(std::string_view)> sink);

}  // namespace mh::platform
