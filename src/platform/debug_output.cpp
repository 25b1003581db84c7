/*
 * Passes each text first to an optional process-wide capture sink, then to the system's writer;
 * the mutex guards only the sink pointer, so sink calls from several threads can overlap.
 */
#include "platform/debug_output.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/debug_output_os.h"

namespace mh::platform {

namespace {

using Sink = std::function<void(std::string_view)>;

std::mutex g_sink_mutex;
std::shared_ptr<const Sink> g_sink;

bool stderr_enabled() {
    const char* v = std::getenv("MOTIONHOST_DEBUG_OUTPUT");
    return v && std::strcmp(v, "stderr") == 0;
}

}  // namespace

void debug_output(std::string_view text) {
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard lock(g_sink_mutex);
        // The shared copy keeps the sink alive through the call, even when another thread replaces
        // it meanwhile; a replaced sink can therefore still receive a text already under way.
        sink = g_sink;
    }
    // Called outside the lock so a sink may itself log or swap the sink.
    if (sink) (*sink)(text);
    detail::write_debug_text(text, stderr_enabled());
}

void set_debug_output_capture(std::function<void(std::string_view)> sink) {
    std::shared_ptr<const Sink> next;
    // An empty function leaves `next` null, the state debug_output tests before calling.
    if (sink) next = std::make_shared<const Sink>(std::move(sink));
    std::lock_guard lock(g_sink_mutex);
    g_sink = std::move(next);
}

}  // namespace mh::platform
