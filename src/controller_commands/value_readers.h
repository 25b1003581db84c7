// Readers of one exchange: `ask` runs a request and reads its reply through decode, and
// `value_or_zero` gives the value itself, 0 when the command fails in any way (a count or a
// flag whose failure looks like no points or a flag that is not set).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "controller_commands/net_frame.h"
#include "controller_commands/status.h"

namespace mh::ctrlcmd {

// What `ask` gives: the first failure (the template's, or 18 for a reply short of what `read`
// reads), and the value read when the status is 0.
template <class T>
struct Answer {
    int32_t status;
    T value;
};

// One transaction of `request` on `connect_no`, its reply data read by `read(const Fields&)`
// through decode. The caller writes its outputs from the value only when the status is 0.
template <class F>
auto ask(uint16_t connect_no, NetRequest& request, F&& read) {
    using Value = std::invoke_result_t<F&, const Fields&>;
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return Answer<Value>{status, Value{}};
    auto decoded = decode(reply, std::forward<F>(read));
    return Answer<Value>{decoded.status, std::move(decoded.value)};
}

// `get(connect_no, command, arg, &value)` is one of the generic single-value readers.
template <class T, class Get>
T value_or_zero(Get get, uint16_t connect_no, uint16_t command, uint16_t arg) {
    T value = 0;
    return get(connect_no, command, arg, &value) == kOk ? value : T{0};
}

}  // namespace mh::ctrlcmd
