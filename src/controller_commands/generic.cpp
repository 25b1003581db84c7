/*
 * Sends controller commands whose arguments and replies follow a few plain shapes: single values,
 * arrays, counted lists and byte blocks. A call builds a NetRequest from the command number,
 * appends its arguments in wire order and passes it to transact; where an answer is expected, the
 * helpers at the top check the size of the reply before they copy it to the caller. A refusal by
 * transact is handed back unchanged, so callers see link, controller and local argument errors
 * through one status. The general functions leave the choice of command and its matching shape to
 * the caller, while the last group fixes the command itself. Nothing is kept between calls.
 */
#include "controller_commands/generic.h"

#include <type_traits>

#include <algorithm>
#include <array>
#include <cstring>

#include "controller_commands/system.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {

namespace {

// A request built from a count of equal elements must stay within the link's payload limit.
bool list_fits(size_t fixed, size_t each, uint32_t n) { return n <= (kMaxNetPayload - fixed) / each; }

// All reply data, read through the one reply path (never short: it takes what came).
struct ReplyData {
    // Sized for the largest reply data, 2044 - 10 = 2034 bytes, and zeroed, so bytes past `size`
    // read as 0.
    std::array<uint8_t, kMaxReplyData> bytes{};
    size_t size = 0;
};
ReplyData whole_data(const NetReplyBuffer& reply) {
    // Only the value of decode is used: the reader asks for no more than r.size() bytes, so there
    // is no short reply to report.
    return decode(reply,
                  [](const Fields& r) {
                      ReplyData d;
                      d.size = std::min(r.size(), d.bytes.size());
                      r.copy(0, d.bytes.data(), d.size);
                      return d;
                  })
        .value;
}
void copy_out(const ReplyData& d, uint8_t* out) {
    // The size test also covers a null `out`, which get_block lets through when the reply is
    // empty; memcpy must not be given a null pointer even for zero bytes.
    if (d.size != 0) std::memcpy(out, d.bytes.data(), d.size);
}

// One scalar at reply data byte 0; stored only when the reply carries it.
template <class T, class Read>
int32_t get_scalar(uint16_t connect_no, NetRequest& request, T* out, Read read) {
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // decode gives a status beside the value, and the status has to be looked at first: on a short
    // reply the value is not the controller's answer.
    const auto [short_reply, value] = decode(reply, read);
    if (short_reply != kOk) return short_reply;
    // A null `out` is accepted: the command has been sent and its reply checked, and only the
    // value is dropped.
    if (out != nullptr) *out = value;
    return kOk;
}

// All reply data into `out`; `capacity` 0 means the buffer holds the largest reply.
int32_t get_block(uint16_t connect_no, NetRequest& request, uint8_t* out, uint32_t capacity, bool zero_is_unlimited,
                  uint32_t* count) {
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const size_t n = reply.data_size();
    // With `zero_is_unlimited`, capacity 0 raises the limit to 2034 bytes, so the caller's buffer
    // must really be that large. Without it, capacity 0 is taken literally and only an empty reply
    // passes.
    const size_t limit = (capacity == 0 && zero_is_unlimited) ? kMaxReplyData : capacity;
    // The controller has already answered at this point, so a too long reply means the command
    // went out but neither `out` nor `count` is touched. Nothing is cut to fit: 9 bytes for a
    // capacity of 8 fail as a whole.
    if (n > limit) return kReplyTooLong;
    // A null buffer matters only once there is data to store, so this test has to wait for the
    // reply.
    if (n != 0 && out == nullptr) return kBadArgument;
    copy_out(whole_data(reply), out);
    if (count != nullptr) *count = static_cast<uint32_t>(n);
    return kOk;
}

// u32 count at data byte 0, then that many 32-bit values (wire::read_counted_words): a count
// above the capacity gives 2 whatever the reply carries, then one the reply does not carry 18;
// either way nothing is stored.
int32_t get_dword_list(uint16_t connect_no, NetRequest& request, uint32_t* values, uint32_t capacity, uint32_t* count) {
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    return read_word_list(reply, values, capacity, count);
}

// The word-list readers with one argument (a u8 or a u32 field) after the header.
template <class Field, class Arg>
int32_t get_dword_list_by(uint16_t connect_no, uint16_t cmd, Arg arg, uint32_t* values, uint32_t capacity,
                          uint32_t* count) {
    // The checks come before the request is built, so a refused call sends nothing. The connection
    // is tested first: a bad number together with a bad pointer gives kNotOpen.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // Null is allowed with capacity 0; such a call can succeed only when the controller's count is
    // 0.
    if (values == nullptr && capacity != 0) return kBadArgument;
    NetRequest request(cmd);
    // Field sets the width on the wire and is named by the caller, while Arg is deduced from the
    // argument. The u8 variant therefore passes a uint16_t here but writes a one-byte field.
    if constexpr (std::is_same_v<Field, uint8_t>) request.args().u8(arg);
    else request.args().u32(arg);
    return get_dword_list(connect_no, request, values, capacity, count);
}

}  // namespace

// --- commands without reply data ---------------------------------------------------------------

int32_t QXTOB_System_SendCmd(uint16_t connect_no, uint16_t cmd) {
    // The request is the bare header. The connection number is not looked at here but goes to
    // transact as given, as in the other senders of no value or one value.
    NetRequest request(cmd);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdU8(uint16_t connect_no, uint16_t cmd, uint16_t value) {
    NetRequest request(cmd);
    request.args().u8(value);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdU16(uint16_t connect_no, uint16_t cmd, uint16_t value) {
    NetRequest request(cmd);
    request.args().u16(value);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdU16Array(uint16_t connect_no, uint16_t cmd, const uint16_t* values, uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // list_fits divides the room left instead of multiplying `n`, so a huge count cannot wrap
    // around and pass. Here (2044 - 6) / 2 = 1019 values fit, which fills the payload exactly. An
    // empty list may come with a null pointer.
    if ((n != 0 && values == nullptr) || !list_fits(kNetHeaderSize, 2, n)) return kBadArgument;
    NetRequest request(cmd);
    request.args().list<uint16_t>(values, n);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdI32(uint16_t connect_no, uint16_t cmd, int32_t value) {
    NetRequest request(cmd);
    request.args().i32(value);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdI32Array(uint16_t connect_no, uint16_t cmd, const int32_t* values, uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The limit is (2044 - 6) / 4 = 509 values: 6 + 509 * 4 = 2042 bytes, and one more would need
    // 2046.
    if ((n != 0 && values == nullptr) || !list_fits(kNetHeaderSize, 4, n)) return kBadArgument;
    NetRequest request(cmd);
    request.args().list<int32_t>(values, n);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdBytes(uint16_t connect_no, uint16_t cmd, const void* bytes, uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // Two limits apply to `n`. Above 2044 it is a bad argument; from 2039 to 2044 the block alone
    // would fit but not with the 6 header bytes, so the next test answers with the link's own
    // status; up to 2038 it is sent. Testing the larger limit first also keeps the sums below
    // small.
    if (n > kMaxNetPayload || (n != 0 && bytes == nullptr)) return kBadArgument;
    // A block the encoder takes but the link does not carry: the link's refusal (501).
    if (kNetHeaderSize + n > kMaxNetPayload) return transact_past_link_limit(connect_no, cmd, kNetHeaderSize + n);
    NetRequest request(cmd);
    request.args().bytes(bytes, n);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdI32Bytes(uint16_t connect_no, uint16_t cmd, uint32_t value, const void* bytes, uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n > kMaxNetPayload || (n != 0 && bytes == nullptr)) return kBadArgument;
    // The value takes four bytes more than in QXTOB_System_SendCmdBytes, so sending stops at 2034
    // bytes: 6 + 4 + 2034 = 2044. Sizes from 2035 to 2044 get the link's refusal.
    if (kNetHeaderSize + 4 + n > kMaxNetPayload)
        return transact_past_link_limit(connect_no, cmd, kNetHeaderSize + 4 + n);
    NetRequest request(cmd);
    request.args().u32(value).bytes(bytes, n);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdI32Dwords(uint16_t connect_no, uint16_t cmd, uint32_t value, const uint32_t* values,
                                      uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The leading value counts as fixed size, which leaves (2044 - 10) / 4 = 508 values.
    if ((n != 0 && values == nullptr) || !list_fits(kNetHeaderSize + 4, 4, n)) return kBadArgument;
    NetRequest request(cmd);
    request.args().u32(value);
    request.args().list<uint32_t>(values, n);
    return transact(connect_no, request);
}

int32_t QXTOB_System_SendCmdU16Doubles(uint16_t connect_no, uint16_t cmd, uint16_t axis, const double* values,
                                       uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The axis adds two fixed bytes to the header, so (2044 - 8) / 8 = 254 doubles fit.
    if ((n != 0 && values == nullptr) || !list_fits(kNetHeaderSize + 2, 8, n)) return kBadArgument;
    NetRequest request(cmd);
    request.args().u16(axis);
    request.args().list<double>(values, n);
    return transact(connect_no, request);
}

// --- single values -----------------------------------------------------------------------------

int32_t QXTOB_System_GetU8(uint16_t connect_no, uint16_t cmd, uint8_t* value) {
    NetRequest request(cmd);
    // The reader passed in fixes both the width and the signedness taken from data byte 0, and it
    // must match the type `value` points to. The other single-value functions differ in this
    // reader and in the argument they append.
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.u8(0); });
}

int32_t QXTOB_System_GetU8ByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint8_t* value) {
    NetRequest request(cmd);
    request.args().u8(arg);
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.u8(0); });
}

int32_t QXTOB_System_GetI16(uint16_t connect_no, uint16_t cmd, int16_t* value) {
    NetRequest request(cmd);
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.i16(0); });
}

int32_t QXTOB_System_GetU16ByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint16_t* value) {
    NetRequest request(cmd);
    request.args().u8(arg);
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.u16(0); });
}

int32_t QXTOB_System_GetU16ByU16(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint16_t* value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The variants with a u16 argument refuse a null `value` before anything is sent. The other
    // single-value functions go through get_scalar with it, so there the command still reaches the
    // controller.
    if (value == nullptr) return kBadArgument;
    NetRequest request(cmd);
    request.args().u16(arg);
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.u16(0); });
}

int32_t QXTOB_System_GetI32(uint16_t connect_no, uint16_t cmd, int32_t* value) {
    NetRequest request(cmd);
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.i32(0); });
}

int32_t QXTOB_System_GetI32ByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, int32_t* value) {
    NetRequest request(cmd);
    request.args().u8(arg);
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.i32(0); });
}

int32_t QXTOB_System_GetU32ByU16(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint32_t* value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (value == nullptr) return kBadArgument;
    NetRequest request(cmd);
    request.args().u16(arg);
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.u32(0); });
}

int32_t QXTOB_System_GetDoubleByU16(uint16_t connect_no, uint16_t cmd, uint16_t arg, double* value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (value == nullptr) return kBadArgument;
    NetRequest request(cmd);
    request.args().u16(arg);
    return get_scalar(connect_no, request, value, [](const Fields& r) { return r.f64(0); });
}

// --- lists and byte blocks ---------------------------------------------------------------------

int32_t QXTOB_System_GetU16ArrayByU16(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint16_t* values,
                                      uint32_t capacity, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (values == nullptr) return kBadArgument;
    NetRequest request(cmd);
    request.args().u16(arg);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // The element count comes from the reply's size, not from a count field. An odd last byte is
    // dropped: 7 data bytes give 3 values.
    const size_t n = reply.data_size() / 2;
    if (n > capacity) return kReplyTooLong;
    const auto [short_reply, words] = decode(reply, [n](const Fields& r) {
        std::array<uint16_t, kMaxReplyData / 2> v{};
        // Values lie two bytes apart from data byte 0. The second bound keeps the index inside the
        // local array, which has room for 2034 / 2 = 1017 values.
        for (size_t i = 0; i < n && i < v.size(); ++i) v[i] = r.u16(2 * i);
        return v;
    });
    if (short_reply != kOk) return short_reply;
    // The values pass through a local array so that the caller's stays untouched when decoding
    // reports a short reply.
    std::copy_n(words.begin(), n, values);
    if (count != nullptr) *count = static_cast<uint32_t>(n);
    return kOk;
}

int32_t QXTOB_System_QueryBytesByU16Array(uint16_t connect_no, uint16_t cmd, const uint16_t* args, uint32_t n,
                                          uint8_t* out, uint32_t capacity, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if ((n != 0 && args == nullptr) || out == nullptr || !list_fits(kNetHeaderSize, 2, n)) return kBadArgument;
    NetRequest request(cmd);
    request.args().list<uint16_t>(args, n);
    // The `false` makes capacity 0 literal here, unlike in QXTOB_System_QueryBytesByI32Array,
    // where it stands for a buffer of the largest reply size.
    return get_block(connect_no, request, out, capacity, false, count);
}

int32_t QXTOB_System_GetDwordList(uint16_t connect_no, uint16_t cmd, uint32_t* values, uint32_t capacity,
                                  uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (values == nullptr && capacity != 0) return kBadArgument;
    NetRequest request(cmd);
    return get_dword_list(connect_no, request, values, capacity, count);
}

int32_t QXTOB_System_GetDwordListByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint32_t* values,
                                      uint32_t capacity, uint32_t* count) {
    return get_dword_list_by<uint8_t>(connect_no, cmd, arg, values, capacity, count);
}

int32_t QXTOB_System_GetDwordListByU32(uint16_t connect_no, uint16_t cmd, uint32_t arg, uint32_t* values,
                                       uint32_t capacity, uint32_t* count) {
    return get_dword_list_by<uint32_t>(connect_no, cmd, arg, values, capacity, count);
}

int32_t QXTOB_System_GetBytes(uint16_t connect_no, uint16_t cmd, uint8_t* out, uint32_t capacity, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // A null buffer is allowed with capacity 0. Since get_block also takes that 0 literally, such
    // a call succeeds on an empty reply and gives kReplyTooLong on any data.
    if (out == nullptr && capacity != 0) return kBadArgument;
    NetRequest request(cmd);
    return get_block(connect_no, request, out, capacity, false, count);
}

int32_t QXTOB_System_GetBytesByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint8_t* out, uint32_t capacity,
                                  uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (out == nullptr) return kBadArgument;
    NetRequest request(cmd);
    request.args().u8(arg);
    // The `true` lets a caller pass capacity 0 for a buffer of at least 2034 bytes; any other
    // capacity is a strict limit.
    return get_block(connect_no, request, out, capacity, true, count);
}

int32_t QXTOB_System_GetBytesByU16(uint16_t connect_no, uint16_t cmd, int64_t arg, uint8_t* out, uint32_t capacity,
                                   uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (out == nullptr) return kBadArgument;
    NetRequest request(cmd);
    request.args().u16(arg);
    return get_block(connect_no, request, out, capacity, true, count);
}

int32_t QXTOB_System_QueryBytesByI32Array(uint16_t connect_no, uint16_t cmd, const int32_t* args, uint32_t n,
                                          uint8_t* out, uint32_t capacity, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if ((n != 0 && args == nullptr) || out == nullptr || !list_fits(kNetHeaderSize, 4, n)) return kBadArgument;
    NetRequest request(cmd);
    request.args().list<int32_t>(args, n);
    return get_block(connect_no, request, out, capacity, true, count);
}

int32_t QXTOB_System_QueryBytes(uint16_t connect_no, uint16_t cmd, const void* in, uint32_t n, uint8_t* out,
                                uint16_t capacity, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if ((capacity != 0 && out == nullptr) || (n != 0 && in == nullptr)) return kBadArgument;
    NetRequest request(cmd);
    request.args().bytes(in, n);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const size_t data = reply.data_size();
    // Capacity 0 has a third meaning in this function: the data is ignored whatever its size, and
    // `count` still reports how many bytes came. That is why `out` may be null in this case.
    if (capacity != 0) {
        if (data > capacity) return kReplyTooLong;
        copy_out(whole_data(reply), out);
    }
    if (count != nullptr) *count = static_cast<uint32_t>(data);
    return kOk;
}

// --- fixed commands ----------------------------------------------------------------------------

namespace {
constexpr uint16_t kCmdChangePosSpeedInbit = 568;
constexpr uint16_t kCmdControllerInfo = 1043;
constexpr size_t kVersionTextSize = kReleaseTextSize;
// Compared with the reply's length(), not with its data_size(), to tell the long form of the
// information reply from the short one.
constexpr size_t kInfoLongReplyLength = 102;
}  // namespace

int32_t QXTOB_Motion_GetChangePosSpeedInbit(uint16_t connect_no, uint16_t axis, int32_t values[2], uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (values == nullptr) return kBadArgument;
    NetRequest request(kCmdChangePosSpeedInbit);
    request.args().u16(axis);
    // The unsigned scratch array takes the list first, so a failed call leaves `values` alone. Its
    // size of 2 is also the capacity passed on, and a larger count from the controller is refused.
    uint32_t raw[2] = {};
    uint32_t n = 0;
    const int32_t status = get_dword_list(connect_no, request, raw, 2, &n);
    if (status != kOk) return status;
    // Only the values received are written. If the controller sends one, values[1] keeps what the
    // caller had in it, so `count` tells which entries are valid.
    for (uint32_t i = 0; i < n; ++i) values[i] = static_cast<int32_t>(raw[i]);
    if (count != nullptr) *count = n;
    return kOk;
}

// Works in two passes over a local copy: the first only decides whether the text has a version's
// shape, the second picks the digits. Text without the shape gives a default triple rather than a
// partly filled one. A null `text` counts as empty.
VersionTriple parse_version_triple(const char* text, size_t length) {
    // Zero-terminated copy of at most 100 bytes: the text the controller's release reply holds.
    char t[kVersionTextSize + 1] = {};
    if (text != nullptr) std::memcpy(t, text, length < kVersionTextSize ? length : kVersionTextSize);

    // Shape: a 'V' (re)starts the test, then a first and a second '.'.
    int dots = -1;
    // `dots` is -1 until a 'V' is seen, so dots before it do not count, and each further 'V' sets
    // it back to 0. "1.2.3" is therefore refused, while "V1.2.3" passes at its second dot.
    bool shaped = false;
    for (size_t i = 0; i < kVersionTextSize && !shaped; ++i) {
        if (t[i] == 'V' || t[i] == 'v') dots = 0;
        else if (t[i] == '.' && dots >= 0 && ++dots == 2) shaped = true;
    }
    if (!shaped) return {};

    // One digit per number: the last character before each '.' (and the last digit of the patch).
    const auto digit = [](char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; };
    VersionTriple v;
    // States: 0 before a 'V', 1 in the major number, 2 in the minor, 3 in the patch. For "V12.3.45
    // " the major becomes 2, the last character before its dot, the minor 3 and the patch 5.
    int state = 0;
    char remembered = 0;
    // The loop has no bound of its own. It ends at the zero byte kept after the copied text, which
    // also ends the patch number in state 3.
    for (const char* p = t;; ++p) {
        const char c = *p;
        if (state == 3) {
            // The patch has no closing dot, so it runs until the first character that is not a
            // digit. With no digit at all, `remembered` is still 0 and the patch becomes 0.
            if (c >= '0' && c <= '9') {
                remembered = c;
                continue;
            }
            v.patch = digit(remembered);
            break;
        }
        if (c == 0) break;
        // A later 'V' starts the numbers over, and the values found after it replace the earlier
        // ones: "V1.V2.3.4" gives 2, 3, 4. Once the patch has begun, a 'V' merely ends it.
        if (c == 'V' || c == 'v') {
            state = 1;
            remembered = 0;
        } else if (state == 1 || state == 2) {
            if (c == '.') {
                (state == 1 ? v.major : v.minor) = digit(remembered);
                remembered = 0;
                ++state;
            } else {
                remembered = c;
            }
        }
    }
    return v;
}

VersionTriple QXTOB_System_ReadVersionTriple(uint16_t connect_no) {
    NetRequest request(cmd::kReleaseText);
    NetReplyBuffer reply;
    // A failed command, a reply longer than the version text and text without the right shape all
    // give the same default triple; the caller cannot tell them apart.
    if (transact(connect_no, request, reply) != kOk) return {};
    const size_t n = reply.data_size();
    if (n > kVersionTextSize) return {};
    const ReplyData text = whole_data(reply);
    return parse_version_triple(reinterpret_cast<const char*>(text.bytes.data()), text.size);
}

int32_t QXTOB_System_GetControllerInfo(uint16_t connect_no, int32_t record[kControllerInfoWords]) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (record == nullptr) return kBadArgument;
    NetRequest request(kCmdControllerInfo);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    // These two statuses are returned as they are, yet the record has been partly written: word 0
    // and the words from 11 on are set, while words 1 to 10 keep the caller's contents. A caller
    // must not take a failing status to mean an untouched record.
    if (status == kUnknownCommand || status == kNotSupported) {
        // A controller without the information command: the older identity, no feature levels.
        record[0] = 3;
        for (size_t w = 11; w < kControllerInfoWords; ++w) record[w] = 0;
        return status;
    }
    if (status != kOk) return status;
    // Record words 11-18 are the feature levels in the host's field order, carried only by the
    // long form of the reply.
    static constexpr size_t kLevelWord[8] = {11, 15, 16, 12, 13, 14, 17, 18};
    const bool long_form = reply.length() == kInfoLongReplyLength;
    // Both forms must carry the first 11 words, 44 bytes; a shorter reply stores nothing.
    const auto [short_reply, words] = decode(reply, [long_form](const Fields& r) {
        std::array<int32_t, kControllerInfoWords> v{};
        for (size_t w = 0; w < 11; ++w) v[w] = r.i32(4 * w);
        // The table maps record order to reply order: for k = 1, record word 12 is read from reply
        // word 15, at byte 60. In the short form the loop does not run and the levels stay 0.
        for (size_t k = 0; k < 8 && long_form; ++k) v[11 + k] = r.i32(4 * kLevelWord[k]);
        return v;
    });
    if (short_reply != kOk) return short_reply;
    std::copy(words.begin(), words.end(), record);
    return kOk;
}

}  // namespace mh::ctrlcmd
