/*
 * Sends text to the debugger and, on request, to stderr, copying it first because
 * OutputDebugStringA needs a terminating NUL.
 */
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/debug_output_os.h"

namespace mh::platform::detail {

void write_debug_text(std::string_view text, bool to_stderr) {
    const std::string terminated(text);
    OutputDebugStringA(terminated.c_str());
    if (to_stderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace mh::platform::detail
