// Readers of one exchange: `ask` runs a request and reads its reply through decode,
// `ask_word_record` reads a fixed record behind its word count, and `value_or_zero` gives the
// value itself, 0 when the command fails in any way (a count or a flag whose failure looks like
// no points or a flag that is not set).
#pragma once

#include <algorithm>
#include <array>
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

// The most words a fixed record behind a word count holds (the jog profile's 13 among them).
inline constexpr uint32_t kMaxRecordWords = 16;

// A reply of a u32 word count at data byte 0, then that many 32-bit words, read by
// wire::read_counted_words: a count above `capacity` gives 2 whatever the reply carries, then
// words counted and not carried give 18. `values` (the words counted) and `count` (optional) are
// written only on success.
inline int32_t read_word_list(const NetReplyBuffer& reply, uint32_t* values, uint32_t capacity, uint32_t* count) {
    const auto [status, v] =
        decode(reply, [capacity](const Fields& r) { return wire::read_counted_words(r, 0, 4, capacity); });
    if (status != kOk) return status;
    if (v.over) return kBadArgument;
    std::copy(v.words.begin(), v.words.end(), values);
    if (count != nullptr) *count = v.count;
    return kOk;
}

// How a counted record may end: with exactly the words it holds, or after any count up to them.
enum class RecordCount { kExact, kUpTo };

// One transaction of `request` whose reply is a u32 word count at data byte 0, then up to
// `words` 32-bit words: a count above `words` gives 2 (whatever the reply carries), words counted
// and not carried give 18, and with kExact a count below `words` (the record would end early)
// gives 18 too. `record` is written only on success: the words counted, zeros for the rest.
inline int32_t ask_counted_words(uint16_t connect_no, NetRequest& request, uint32_t* record, uint32_t words,
                                 RecordCount how) {
    if (record == nullptr || words > kMaxRecordWords) return kBadArgument;
    const auto [status, v] = ask(connect_no, request, [words, how](const Fields& r) {
        wire::CountedWords got = wire::read_counted_words(r, 0, 4, words);
        if (!got.over) r.require(how == RecordCount::kUpTo || got.count == words);
        return got;
    });
    if (status != kOk) return status;
    if (v.over) return kBadArgument;
    std::fill_n(record, words, 0u);
    std::copy(v.words.begin(), v.words.end(), record);
    return kOk;
}

// A fixed record of exactly `words` words behind its count (see ask_counted_words).
inline int32_t ask_word_record(uint16_t connect_no, NetRequest& request, uint32_t* record, uint32_t words) {
    return ask_counted_words(connect_no, request, record, words, RecordCount::kExact);
}

// `get(connect_no, command, arg, &value)` is one of the generic single-value readers.
template <class T, class Get>
T value_or_zero(Get get, uint16_t connect_no, uint16_t command, uint16_t arg) {
    T value = 0;
    return get(connect_no, command, arg, &value) == kOk ? value : T{0};
}

}  // namespace mh::ctrlcmd
