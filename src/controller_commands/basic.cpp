#include "controller_commands/basic.h"

#include <cstring>

#include "controller_commands/net_frame.h"
#include "link/modbus_master.h"

namespace mh::ctrlcmd {

namespace {

constexpr uint16_t kLastChunk = 0xFFFF;
constexpr uint32_t kMaxBreakLines = 255;
// ReadMessage asks again only while a whole reply buffer still fits behind the text.
constexpr size_t kMessageReserve = 2048;

// Names are read up to one character past the longest a request can carry, never further: a
// caller's text need not be terminated within any longer span.
size_t name_length(const char* name) { return strnlen(name, kMaxNetPayload + 1); }

// A name is a text like any other: when the request's other fields (`fixed` bytes, header
// included) fit but the name carries the request past what the link takes, the link refuses it
// (501), whatever the name's length. Anything else goes on to be built and sent.
bool name_passes_link(size_t fixed, size_t name_len) {
    return fixed <= kNetBufferSize && fixed + name_len > kMaxNetPayload;
}

// i32 count at data byte 0, then that many 8-byte values: the reply of 335 and 339.
int32_t unpack_values(const NetReplyBuffer& reply, int64_t* values, uint32_t capacity, int32_t* count) {
    const WireReader data = reply.data();
    if (!data.has(0, 4)) return kBadReplyLength;
    const int32_t n = data.i32(0);
    if (n < 0 || !data.has(4, static_cast<size_t>(n) * 8)) return kBadReplyLength;
    if (static_cast<uint32_t>(n) > capacity) return kReplyTooLong;
    for (int32_t i = 0; i < n; ++i) values[i] = data.i64(4 + 8 * static_cast<size_t>(i));
    *count = n;
    return kOk;
}

}  // namespace

int32_t QXTOB_System_GetMaxSpecs(uint16_t connect_no, SysMaxInfo* info) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (info == nullptr) return kBadArgument;
    NetRequest request(kCmdMaxSpecs);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const WireReader d = reply.data();
    if (!d.has(0, sizeof(SysMaxInfo))) return kBadReplyLength;
    for (size_t i = 0; i < 4; ++i) info->words_a[i] = d.u16(2 * i);
    info->value_8 = d.u32(8);
    for (size_t i = 0; i < 6; ++i) info->words_b[i] = d.u16(12 + 2 * i);
    info->value_24 = d.u32(24);
    info->value_28 = d.u32(28);
    return kOk;
}

int32_t QXTOB_Basic_ReadMessage(uint16_t connect_no, char* buffer, uint32_t capacity, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (buffer == nullptr) return kBadArgument;
    size_t pos = 0;
    for (;;) {
        NetRequest request(kCmdBasicMessage);
        NetReplyBuffer reply;
        const int32_t status = transact(connect_no, request, reply);
        if (status != kOk) return status;
        const size_t n = reply.data_size();  // at most kMaxReplyData: the buffer always holds it
        // A reply without even the end flag ends the text.
        if (n == 0) break;
        const size_t text = n - 1;
        if (pos + text > capacity) return kNoRoom;
        reply.data().copy(1, buffer + pos, text);
        pos += text;
        const bool more = reply.data().u8(0) == 0;
        // A reply that brings no text cannot be followed by more: a controller that keeps
        // saying otherwise would be asked forever.
        if (!more || text == 0 || pos + kMessageReserve > capacity) break;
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

int32_t QXTOB_Basic_GetCurrentLine(uint16_t connect_no, uint8_t selector, int32_t* line, char* text,
                                   uint32_t capacity) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (line == nullptr || text == nullptr) return kBadArgument;
    NetRequest request(kCmdCurrentLine);
    request.args().u8(selector);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const WireReader d = reply.data();
    if (!d.has(0, 2)) return kBadReplyLength;
    // The text runs to its terminator, or to the end of the reply when the controller sent none.
    const size_t avail = d.size() - 2;
    const void* zero = std::memchr(d.data() + 2, 0, avail);
    const size_t len = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - (d.data() + 2)) : avail;
    if (len + 1 > capacity) return kReplyTooLong;
    *line = d.u16(0);
    d.copy(2, text, len);
    text[len] = 0;
    return kOk;
}

int32_t QXTOB_Basic_ReadVar(uint16_t connect_no, const char* name, int64_t* values, uint32_t capacity,
                            int32_t* count) {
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
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const WireReader d = reply.data();
    if (!d.has(0, second != nullptr ? 8 : 4)) return kBadReplyLength;
    *type = d.i32(0);
    if (second != nullptr) *second = d.i32(4);
    return kOk;
}

int32_t QXTOB_Basic_ReadArray(uint16_t connect_no, const char* name, int32_t start, int64_t* values,
                              uint32_t capacity, int32_t* count) {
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
        request.args().u16(last ? kLastChunk : packet).u16(static_cast<uint16_t>(sent)).u16(static_cast<uint16_t>(n));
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
    NetRequest request(kCmdSubProgramLine);
    request.args().bytes(block, n);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const size_t len = reply.data_size() < kSubProgramLineMax ? reply.data_size() : kSubProgramLineMax;
    reply.data().copy(0, out, len);
    return kOk;
}

}  // namespace mh::ctrlcmd
