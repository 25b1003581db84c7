// Text that goes into a call-log line: one line per call, so line breaks in a text from a
// caller or a controller become spaces.
#pragma once

#include <cstddef>
#include <string>

namespace mh::ctrlapi {

inline std::string log_text(const char* text, size_t max = 1024) {
    std::string out;
    if (text == nullptr) return out;
    for (size_t i = 0; i < max && text[i] != '\0'; ++i) out += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
    return out;
}

}  // namespace mh::ctrlapi
