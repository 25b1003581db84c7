// The pointers a call reads or writes, checked before its first request: a missing one refuses
// the call (2) with nothing sent, unless the call's header lets that pointer be null.
#pragma once

#include <cstdint>

namespace mh::wire {

// Every pointer is set: all_given(a, b, c).
template <class... T>
constexpr bool all_given(const T*... pointers) {
    return ((pointers != nullptr) && ...);
}

// Arrays of `count` entries: each set, or none read (a count of 0 or less).
template <class... T>
constexpr bool arrays_given(int64_t count, const T*... arrays) {
    return count <= 0 || all_given(arrays...);
}

}  // namespace mh::wire
