// A text handed to a call as an application that forgot its terminator would: `bytes`
// characters and no terminator, ending exactly where an inaccessible page begins. A call that
// reads one byte past its stated room faults there, in every build.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "support/test_system.h"

namespace mh::test {

class GuardedText {
public:
    // `bytes` copies of `fill`, or `text` followed by copies of `fill` up to `bytes`.
    explicit GuardedText(size_t bytes, char fill = 'c', std::string_view text = {})
        : bytes_(bytes), data_(sys::map_guarded(bytes)) {
        if (data_ == nullptr) return;
        std::memset(data_, fill, bytes_);
        std::memcpy(data_, text.data(), text.size() < bytes_ ? text.size() : bytes_);
    }
    ~GuardedText() { sys::release_guarded(data_, bytes_); }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    const char* get() const { return data_; }
    // A terminator at `at` (a text of `at` characters within the same room).
    void terminate_at(size_t at) { data_[at] = '\0'; }

private:
    size_t bytes_;
    char* data_;
};

}  // namespace mh::test
