// Captures every text the library sends to the debugger output (every log line goes there too,
// without its time stamp), for as long as the capture lives.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_output.h"

namespace mh::test {

// `line` with every ",L:<digits>," written ",L:#,".
std::string without_line_number(std::string_view line);

class DebugCapture {
public:
    DebugCapture() {
        platform::set_debug_output_capture([this](std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(text);
        });
    }
    ~DebugCapture() { platform::set_debug_output_capture({}); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines that begin with `prefix`.
    std::vector<std::string> lines_starting_with(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // The lines with the call site's line number replaced by "#", so a golden line does not
    // change when code moves.
    std::vector<std::string> normalised() const {
        std::vector<std::string> out;
        for (const std::string& l : lines()) out.push_back(without_line_number(l));
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace mh::test
