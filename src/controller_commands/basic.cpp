#include "controller_commands/basic.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"
#include "link/modbus_master.h"

namespace mh::ctrlcmd {

namespace {

constexpr uint16_t kLastChunk = 0xFFFF;
constexpr uint32_t kMaxBreakLines = 255;
// ReadMessage asks again only while a whole reply buffer still fits behind the text.
constexpr size_t kMessageReserve = 2048;
// ReadMessage asks again after a reply that says more text waits but brings none, at most this
// many times in a row; then the text ends where it stands.
constexpr uint32_t kMessageEmptyRepeats = 16;

// Names are read up to one character past the longest a request can carry, never further: a
// caller's text need not be terminated within any longer span.
size_t name_length(const char* name) { return strnlen(name, kMaxNetPayload + 1); }

// A name is a text like any other: when the request's other fields (`fixed` bytes, header
// included) fit but the name carries the request past what the link takes, the link refuses it
// (501), whatever the name's length. Anything else goes on to be built and sent.
bool name_passes_link(size_t fixed, size_t name_len) {
    return fixed <= kNetBufferSize && fixed + name_len > kMaxNetPayload;
}

// The most 8-byte values a reply carries behind its count.
constexpr size_t kMaxReplyValues = (kMaxReplyData - 4) / 8;

// i32 count at data byte 0, then that many 8-byte values: the reply of 335 and 339. A negative
// count, or one the reply does not carry, is short (18); one beyond `capacity` gives 100 with
// the `capacity` places filled and the count stored.
int32_t unpack_values(const NetReplyBuffer& reply, int64_t* values, uint32_t capacity, int32_t* count) {
    struct Values {
        int32_t n;
        std::array<int64_t, kMaxReplyValues> v;
    };
    const auto [status, got] = decode(reply, [](const Fields& r) {
        Values out{};
        out.n = r.i32(0);
        r.require(out.n >= 0);
        if (out.n < 0) return out;
        const size_t n = r.count(static_cast<size_t>(out.n), 4, 8);
        for (size_t i = 0; i < n && i < out.v.size(); ++i) out.v[i] = r.i64(4 + 8 * i);
        return out;
    });
    if (status != kOk) return status;
    const size_t n = static_cast<size_t>(got.n);
    std::copy_n(got.v.begin(), std::min<size_t>(n, capacity), values);
    *count = got.n;
    return n > capacity ? kReplyTooLong : kOk;
}

}  // namespace

int32_t QXTOB_System_GetMaxSpecs(uint16_t connect_no, SysMaxInfo* info) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (info == nullptr) return kBadArgument;
    NetRequest request(kCmdMaxSpecs);
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        SysMaxInfo got{};
        for (size_t i = 0; i < 4; ++i) got.words_a[i] = r.u16(2 * i);
        got.value_8 = r.u32(8);
        for (size_t i = 0; i < 6; ++i) got.words_b[i] = r.u16(12 + 2 * i);
        got.value_24 = r.u32(24);
        got.value_28 = r.u32(28);
        return got;
    });
    if (status != kOk) return status;
    *info = v;
    return kOk;
}

int32_t QXTOB_Basic_ReadMessage(uint16_t connect_no, char* buffer, uint32_t capacity, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (buffer == nullptr) return kBadArgument;
    // Each reply's text goes straight behind the text before it: a later failure keeps what the
    // earlier replies brought.
    size_t pos = 0;
    uint32_t empty = 0;
    struct Piece {
        bool more;
        size_t length;
        std::array<char, kMaxReplyData> text;
    };
    for (;;) {
        NetRequest request(kCmdBasicMessage);
        // The end flag (0 while more text waits), then the text to the end of the reply.
        const auto [status, piece] = ask(connect_no, request, [](const Fields& r) {
            Piece got{};
            got.more = r.u8(0) == 0;
            got.length = std::min(r.room(1), got.text.size());
            r.copy(1, got.text.data(), got.length);
            return got;
        });
        if (status != kOk) return status;
        const size_t n = piece.length;
        if (pos + n > capacity) return kNoRoom;
        if (n != 0) std::memcpy(buffer + pos, piece.text.data(), n);
        pos += n;
        // A controller that keeps saying more text waits but sends none is asked a bounded
        // number of times in a row.
        empty = n == 0 ? empty + 1 : 0;
        if (!piece.more || empty > kMessageEmptyRepeats || pos + kMessageReserve > capacity) break;
    }
    if (count != nullptr) *count = static_cast<uint32_t>(pos);
    return kOk;
}

int32_t QXTOB_Basic_SetBreakInfo(uint16_t connect_no, const int32_t* lines, uint32_t count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (lines == nullptr || count > kMaxBreakLines) return kBadArgument;
    NetRequest request(kCmdBreakInfo);
    request.args().counted<uint8_t, uint16_t>(lines, count);
    return transact(connect_no, request);
}

int32_t QXTOB_Basic_GetCurrentLine(uint16_t connect_no, uint16_t selector, int32_t* line, char* text,
                                   uint32_t capacity) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (line == nullptr || text == nullptr) return kBadArgument;
    NetRequest request(kCmdCurrentLine);
    request.args().u8(selector);
    struct Line {
        uint16_t number;
        size_t length;
        std::array<char, kMaxReplyData> text;
    };
    // The text runs to its terminator, or to the end of the reply when the controller sent none.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        Line got{};
        got.number = r.u16(0);
        const size_t avail = r.room(2);
        while (got.length < avail && got.length < got.text.size()) {
            const char c = static_cast<char>(r.u8(2 + got.length));
            if (c == 0) break;
            got.text[got.length++] = c;
        }
        return got;
    });
    if (status != kOk) return status;
    if (v.length + 1 > capacity) return kReplyTooLong;
    *line = v.number;
    std::memcpy(text, v.text.data(), v.length);
    text[v.length] = 0;
    return kOk;
}

int32_t QXTOB_Basic_ReadVar(uint16_t connect_no, const char* name, int64_t* values, uint32_t capacity, int32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (name == nullptr || values == nullptr || count == nullptr) return kBadArgument;
    const size_t len = name_length(name);
    if (name_passes_link(kNetHeaderSize, len))
        return transact_past_link_limit(connect_no, kCmdReadVar, kNetHeaderSize + len);
    NetRequest request(kCmdReadVar);
    request.args().bytes(name, len);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    return unpack_values(reply, values, capacity, count);
}

int32_t QXTOB_Basic_ModifyVar(uint16_t connect_no, const char* name, const int64_t* values, uint32_t count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (values == nullptr || name == nullptr) return kBadArgument;
    if (count == 0) return kOk;
    if (count > kNetBufferSize / 8) return kBadArgument;
    // i32 count, the values, then the name, its zero and a pad byte.
    const size_t fixed = kNetHeaderSize + 4 + 8 * size_t{count} + 2;
    const size_t len = name_length(name);
    if (name_passes_link(fixed, len)) return transact_past_link_limit(connect_no, kCmdModifyVar, fixed + len);
    NetRequest request(kCmdModifyVar);
    request.args().counted<int32_t, int64_t>(values, count);
    request.args().bytes(name, len).u8(0).u8(0);
    return transact(connect_no, request);
}

int32_t QXTOB_Basic_GetStringType(uint16_t connect_no, const char* name, int32_t* type, int32_t* second) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (name == nullptr || type == nullptr) return kBadArgument;
    const size_t len = name_length(name);
    if (name_passes_link(kNetHeaderSize, len))
        return transact_past_link_limit(connect_no, kCmdStringType, kNetHeaderSize + len);
    NetRequest request(kCmdStringType);
    request.args().bytes(name, len);
    // The second value is read only when asked for.
    const bool both = second != nullptr;
    const auto [status, v] = ask(connect_no, request, [both](const Fields& r) {
        return std::pair{r.i32(0), both ? r.i32(4) : 0};
    });
    if (status != kOk) return status;
    *type = v.first;
    if (both) *second = v.second;
    return kOk;
}

int32_t QXTOB_Basic_ReadArray(uint16_t connect_no, const char* name, int32_t start, int64_t* values, uint32_t capacity,
                              int32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (name == nullptr || values == nullptr || count == nullptr) return kBadArgument;
    // i32 start, then the name and its zero.
    const size_t fixed = kNetHeaderSize + 4 + 1;
    const size_t len = name_length(name);
    if (name_passes_link(fixed, len)) return transact_past_link_limit(connect_no, kCmdReadArray, fixed + len);
    NetRequest request(kCmdReadArray);
    request.args().i32(start).bytes(name, len).u8(0);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    return unpack_values(reply, values, capacity, count);
}

int32_t QXTOB_Basic_ModifyArray(uint16_t connect_no, const char* name, int32_t start, const int64_t* values,
                                uint32_t count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (name == nullptr || values == nullptr || count == 0 || count > kNetBufferSize / 8) return kBadArgument;
    NetRequest request(kCmdModifyArray);
    request.args().i32(start).i32(static_cast<int32_t>(count));
    request.args().list<int64_t>(values, count);
    request.args().bytes(name, name_length(name)).u8(0);
    return transact(connect_no, request);
}

int32_t QXTOB_Basic_WriteArray(uint16_t connect_no, const char* name, const int64_t* values, uint32_t count) {
    const uint8_t link = link_type(connect_no);
    if (link == 0) return kNotOpen;
    if (values == nullptr || count == 0 || name == nullptr) return kBadArgument;
    // Every chunk names its first value by a 16-bit index.
    if (count > kMaxArrayWrite) return kBadArgument;
    if (name_length(name) > kMaxArrayName) return kNameTooLong;

    {
        NetRequest header(kCmdWriteArray);
        header.args().u16(0).bytes(name, name_length(name)).u8(0);
        const int32_t status = transact(connect_no, header);
        if (status != kOk) return status;
    }

    const uint32_t chunk = link == mh::link::kLinkTypeSerial ? kArrayChunkSerial : kArrayChunkOther;
    uint32_t sent = 0;
    uint16_t packet = 0;
    while (sent < count) {
        set_transfer_progress(connect_no, static_cast<float>(sent) / static_cast<float>(count));
        ++packet;
        const bool last = count - sent <= chunk;
        const uint32_t n = last ? count - sent : chunk;
        NetRequest request(kCmdWriteArray);
        request.args().u16(last ? kLastChunk : packet).u16(sent).u16(n);
        request.args().list<int64_t>(values + sent, n);
        const int32_t status = transact(connect_no, request);
        if (status != kOk) {
            set_transfer_progress(connect_no, 0.0f);
            return status;
        }
        sent += n;
    }
    set_transfer_progress(connect_no, 0.0f);
    return kOk;
}

int32_t QXTOB_Basic_GetSubProgramLine(uint16_t connect_no, const void* block, uint16_t n, uint8_t* out) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (block == nullptr || out == nullptr || n > kMaxNetPayload) return kBadArgument;
    // A block that carries the request past what the link takes gets the link's 501, nothing sent.
    if (kNetHeaderSize + n > kMaxNetPayload)
        return transact_past_link_limit(connect_no, kCmdSubProgramLine, kNetHeaderSize + n);
    NetRequest request(kCmdSubProgramLine);
    request.args().bytes(block, n);
    struct Line {
        size_t length;
        std::array<uint8_t, kSubProgramLineMax> bytes;
    };
    // The line is as long as the reply, up to 200 bytes.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        Line got{};
        got.length = std::min(r.size(), kSubProgramLineMax);
        r.copy(0, got.bytes.data(), got.length);
        return got;
    });
    if (status != kOk) return status;
    std::memcpy(out, v.bytes.data(), v.length);
    return kOk;
}

}  // namespace mh::ctrlcmd
