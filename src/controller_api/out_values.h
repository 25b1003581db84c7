// Out-parameters of the exports: written only when the caller gave them, and logged as the value
// they received (a stand-in value for one not given).
#pragma once

namespace mh::ctrlapi {

template <class T>
void deliver(T* out, T value) {
    if (out != nullptr) *out = value;
}

template <class T>
T logged(const T* p, T none = T{}) {
    return p != nullptr ? *p : none;
}

}  // namespace mh::ctrlapi
