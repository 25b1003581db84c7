#include <unistd.h>

#include "platform/debug_output_os.h"
#include "platform/linux/descriptor_io.h"

namespace mh::platform::detail {

// No debugger listens here: the text goes to standard error only when asked for.
void write_debug_text(std::string_view text, bool to_stderr) {
    if (to_stderr) write_all(STDERR_FILENO, text.data(), text.size());
}

}  // namespace mh::platform::detail
