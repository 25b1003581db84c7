// Argument checks shared by the calculator exports.
#pragma once

namespace mh::calcapi {

// True when every pointer the caller passed is set: a calculator refuses a missing table or
// point before it reads or writes anything.
template <class... T>
constexpr bool all_given(const T*... pointers) {
    return ((pointers != nullptr) && ...);
}

}  // namespace mh::calcapi
