/*
 * Sends the controller's fieldbus commands and unpacks their replies, from object dictionary
 * access and scans to drive registers and PDO traces. Commands with a fixed layout are one-row
 * tables of field offsets; those with lists, blocks or extra checks are written out by hand. The
 * written-out ones check the arguments, fill a NetRequest, exchange it through transact or a
 * generic list reader and, where the reply carries data, decode it into a local copy. The caller's
 * memory is filled from that copy only after decoding succeeds, so a short reply leaves it
 * untouched. No state is kept here between calls.
 */
#include "controller_commands/bus.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "controller_commands/generic.h"
#include "wire/bytes.h"

namespace mh::ctrlcmd {

// --- object dictionaries ------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_SetManagerOd, cmd::kBusSetManagerOd, 15, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU8, 2), in(10, Wire::kU8, 3), in(11, Wire::kU32, 4));
// In a row, the number after the command is the request length, and in() and out() give byte
// offset, wire type and argument position. Request data starts at byte 6 and reply data at byte
// 10. Here the last input is one byte at 10, so the length is 10 + 1 = 11. Output positions count
// from 0 again, and the caller passes them after the inputs.
MH_CTRL_ROW(QXTOB_Bus_GetManagerOd, cmd::kBusGetManagerOd, 11, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU8, 2), in(10, Wire::kU8, 3), out(10, Wire::kU32, 0));
// The node takes two bytes at 9, so every later field sits two bytes further than in the manager
// row, and the length grows from 15 to 17.
MH_CTRL_ROW(QXTOB_Bus_SetNodeOd, cmd::kBusSetNodeOd, 17, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU16, 2), in(11, Wire::kU8, 3), in(12, Wire::kU8, 4), in(13, Wire::kU32, 5));
// The same five address fields as the write, without the value: the last byte is at 12, which
// makes 13 bytes. The argument order matters to the float variant below, which calls this row
// directly.
MH_CTRL_ROW(QXTOB_Bus_GetNodeOd, cmd::kBusGetNodeOd, 13, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU16, 2), in(11, Wire::kU8, 3), in(12, Wire::kU8, 4), out(10, Wire::kU32, 0));

// Reads the object as a plain 32-bit word through the row above and reinterprets its bits as a
// float. No numeric conversion takes place: the word 0x3F800000 becomes 1.0.
int32_t QXTOB_Bus_GetNodeOdF32(uint16_t connect_no, uint16_t port, uint16_t node, uint16_t index, uint16_t sub_index,
                               uint16_t bits, float* value) {
    uint32_t word = 0;
    const int32_t status = QXTOB_Bus_GetNodeOd(connect_no, port, node, index, sub_index, bits, &word);
    // `value` is written only on success and may be null; the request is sent and its status
    // returned either way.
    if (status == kOk && value != nullptr) *value = std::bit_cast<float>(word);
    return status;
}

namespace {

// The header both byte-array commands start with.
void node_od_header(NetRequest& request, uint16_t port, uint32_t node, uint16_t index, uint16_t sub_index,
                    uint32_t bytes) {
    // These are 1 + 4 + 2 + 1 + 3 + 4 = 15 bytes, so a payload appended afterwards starts at
    // request byte 21. The skipped three bytes are part of the layout: without them the length
    // field would move. The node is 32 bits wide here, against 16 in the rows above.
    request.args().u8(port).u32(node).u16(index).u8(sub_index).skip(3).u32(bytes);
}

// A u16 count at data 0 and the bytes behind it, as one reply carries them. With `record` not
// 0 the bytes must hold `count` records of that size (18 otherwise).
struct CountedBytes {
    uint16_t count = 0;
    size_t size = 0;
    std::array<uint8_t, kMaxReplyData> bytes{};
};
// Splits a reply into its count and everything behind it. `size` is the number of bytes that
// really arrived, which can be more than `count` records take, so callers must bound their copy by
// `size` and not by the count.
wire::Decoded<CountedBytes> counted_bytes(const NetReplyBuffer& reply, size_t record) {
    return decode(reply, [record](const Fields& r) {
        CountedBytes c;
        c.count = r.u16(0);
        // Ties the count to the data: with records of 20 bytes, a count of 3 would need 60 bytes
        // from data byte 2 on. With `record` 0 the count is handed on unchecked.
        if (record != 0) r.count(c.count, 2, record);
        c.size = r.room(2);
        r.copy(2, c.bytes.data(), c.size);
        return c;
    });
}

// `n` bytes from data byte `off` into `out`, once the reply carried them all (18 otherwise).
int32_t copy_bytes(const NetReplyBuffer& reply, size_t off, uint8_t* out, size_t n) {
    // The bytes go through a local array first, so `out` stays as it was when the reply turns out
    // short.
    const auto [short_reply, got] = decode(reply, [off, n](const Fields& r) {
        std::array<uint8_t, kMaxReplyData> b{};
        r.require(n <= b.size());
        // The size test is repeated because this copy must stay inside `b` even when the
        // requirement before it has failed.
        if (n <= b.size()) r.copy(off, b.data(), n);
        return b;
    });
    if (short_reply != kOk) return short_reply;
    std::copy_n(got.begin(), n, out);
    return kOk;
}

}  // namespace

int32_t QXTOB_Bus_SetNodeOdBytes(uint16_t connect_no, uint16_t port, uint32_t node, uint16_t index, uint16_t sub_index,
                                 const uint8_t* data, uint32_t bytes) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The size limit is tested before anything is built. A null `data` is accepted only together
    // with a length of 0.
    if (bytes > kBusNodeOdBytesMax || (bytes != 0 && data == nullptr)) return kBadArgument;
    NetRequest request(cmd::kBusSetNodeOdBytes);
    // The header must come before the payload, since fields are appended in the order of the calls
    // and the header's last field announces how many bytes follow.
    node_od_header(request, port, node, index, sub_index, bytes);
    request.args().bytes(data, bytes);
    return transact(connect_no, request);
}

// Asks for `bytes` bytes and hands back exactly that many. A reply with fewer gives 18; one with
// more, up to kBusNodeOdBytesMax, has its surplus ignored.
int32_t QXTOB_Bus_GetNodeOdBytes(uint16_t connect_no, uint16_t port, uint32_t node, uint16_t index, uint16_t sub_index,
                                 uint8_t* data, uint32_t bytes) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (bytes > kBusNodeOdBytesMax || (bytes != 0 && data == nullptr)) return kBadArgument;
    NetRequest request(cmd::kBusGetNodeOdBytes);
    node_od_header(request, port, node, index, sub_index, bytes);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // This bound is on what the controller sent, not on what was asked for, and is tested before
    // `data` is touched.
    if (reply.data_size() > kBusNodeOdBytesMax) return kReplyTooLong;
    return copy_bytes(reply, 0, data, bytes);
}

// --- master, node IO and analog channels ----------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_SendNmt, cmd::kBusNmt, 9, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2));
MH_CTRL_ROW(QXTOB_Bus_SetMasterPara, cmd::kBusSetMasterPara, 11, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kU16, 2), in(10, Wire::kU8, 3));
// The first output is at reply byte 11, not 10: the first data byte of the reply is passed over.
MH_CTRL_ROW(QXTOB_Bus_GetMasterPara, cmd::kBusGetMasterPara, 8, in(6, Wire::kU8, 0), out(11, Wire::kU8, 0),
            out(12, Wire::kU16, 1), out(14, Wire::kU8, 2));
MH_CTRL_ROW(QXTOB_Bus_WriteExternOut, cmd::kBusWriteExternOut, 15, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU16, 2), in(11, Wire::kU32, 3));
MH_CTRL_ROW(QXTOB_Bus_ReadExternOut, cmd::kBusReadExternOut, 11, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU16, 2), out(10, Wire::kU32, 0));
MH_CTRL_ROW(QXTOB_Bus_ReadExternIn, cmd::kBusReadExternIn, 11, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU16, 2), out(10, Wire::kU32, 0));
MH_CTRL_ROW(QXTOB_Bus_SetDaOutput, cmd::kBusSetDaOutput, 14, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU8, 2), in(10, Wire::kU32, 3));
// The value comes back as 16 bits, although the matching write sends it as 32 bits at byte 10.
MH_CTRL_ROW(QXTOB_Bus_GetDaOutput, cmd::kBusGetDaOutput, 10, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU8, 2), out(10, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Bus_GetAdInput, cmd::kBusGetAdInput, 10, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU8, 2), out(10, Wire::kU16, 0));
// The first argument is a 32-bit field here, whereas the two axis IO reads further down carry
// theirs in 16 bits.
MH_CTRL_ROW(QXTOB_Bus_SetAxisIoOut, cmd::kBusSetAxisIoOut, 14, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1));

// Sends one request that holds a count byte and then 6 bytes for each axis: axis, mode and a
// 4-byte float target. Two axes make 6 + 1 + 12 = 19 bytes. Everything is checked before building,
// so a bad entry stops the whole group and no axis is sent alone.
int32_t QXTOB_Bus_SynMove(uint16_t connect_no, uint16_t n, const uint16_t* axes, const double* targets,
                          const uint16_t* modes) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n != 0 && (axes == nullptr || targets == nullptr || modes == nullptr)) return kBadArgument;
    for (uint32_t i = 0; i < n; ++i) {
        // Rejects NaN and infinity, which a float field could otherwise carry to the controller as
        // a target.
        if (!std::isfinite(targets[i])) return kBadArgument;
        // Compares each axis with those after it, so that no axis gets two targets in one command.
        // For axes 3, 5, 3 the match is found at i = 0, j = 2.
        for (uint32_t j = i + 1; j < n; ++j)
            if (axes[i] == axes[j]) return kBadArgument;
    }
    NetRequest request(cmd::kBusSynMove);
    // The count is a one-byte field, as are axis and mode below, so a value above 255 does not fit
    // even though the parameters are 16 bits wide.
    request.args().u8(n);
    // Targets are narrowed from double to a 4-byte float, which keeps about seven significant
    // digits.
    for (uint32_t i = 0; i < n; ++i) request.args().u8(axes[i]).u8(modes[i]).f32(targets[i]);
    return transact(connect_no, request);
}

// --- bus state, work mode and cycle times ----------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_ClearAlarm, cmd::kBusClearAlarm, 7, in(6, Wire::kU8, 0));
// A length of 6 is the bare header: this request has no arguments, and its result is a signed
// 16-bit value at the start of the reply data.
MH_CTRL_ROW(QXTOB_Bus_Stop, cmd::kBusStop, 6, out(10, Wire::kI16, 0));
MH_CTRL_ROW(QXTOB_Bus_GetWorkMode, cmd::kBusGetWorkMode, 6, out(10, Wire::kI16, 0));
MH_CTRL_ROW(QXTOB_Bus_SetWorkMode, cmd::kBusSetWorkMode, 8, in(6, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Bus_SetCycleTime, cmd::kBusSetCycleTime, 10, in(6, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Bus_GetCycleTime, cmd::kBusGetCycleTime, 6, out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Bus_SetCmdCycleTime, cmd::kBusSetCmdCycleTime, 10, in(6, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Bus_GetCmdCycleTime, cmd::kBusGetCmdCycleTime, 6, out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Bus_ClearConsumeTime, cmd::kBusClearConsumeTime, 6);
MH_CTRL_ROW(QXTOB_Bus_DriverReset, cmd::kBusDriverReset, 8, in(6, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Bus_AxisEnable, cmd::kBusAxisEnable, 8, in(6, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Bus_AxisDisable, cmd::kBusAxisDisable, 8, in(6, Wire::kU16, 0));
// Takes a one-byte channel field and returns 32 bits; the older command below has the same request
// but only a 16-bit result.
MH_CTRL_ROW(QXTOB_Bus_GetErrcode, cmd::kBusGetErrcode, 7, in(6, Wire::kU8, 0), out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Bus_ClearErrcode, cmd::kBusClearErrcode, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Bus_ClearAxisErrcode, cmd::kBusClearAxisErrcode, 8, in(6, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Bus_GetTotalSlaves, cmd::kBusTotalSlaves, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Bus_GetSlaveState, cmd::kBusGetSlaveState, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));

// --- timing, error codes, axis information ----------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_GetConsumeTime, cmd::kBusGetConsumeTime, 6, out(10, Wire::kI32, 0), out(14, Wire::kI32, 1),
            out(18, Wire::kU64, 2));
// The reply has the same three fields as the row above, 4 + 4 + 8 bytes from byte 10 on. Only the
// request differs, by a 16-bit argument that makes it 8 bytes long.
MH_CTRL_ROW(QXTOB_Bus_GetPerLineTime, cmd::kBusGetPerLineTime, 8, in(6, Wire::kU16, 0), out(10, Wire::kI32, 0),
            out(14, Wire::kI32, 1), out(18, Wire::kU64, 2));
MH_CTRL_ROW(QXTOB_Bus_GetErrcodeOld, cmd::kBusGetErrcodeOld, 7, in(6, Wire::kU8, 0), out(10, Wire::kU16, 0));

// Reads a list of 32-bit codes through the generic list reader. The command is a parameter, so a
// caller can use it with any command that has this request and reply shape.
int32_t QXTOB_Bus_GetAxisErrcode(uint16_t connect_no, uint16_t command, int32_t axis, uint32_t* codes,
                                 uint32_t capacity, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // Null `codes` has to be caught here: the last line turns the reader's kBadArgument into
    // kReplyTooLong, which would hide a caller's mistake.
    if (codes == nullptr && capacity != 0) return kBadArgument;
    // The list reader refuses a count beyond the caller's room with 2; here that is a reply
    // longer than the codes of one axis can be.
    const int32_t status =
        QXTOB_System_GetDwordListByU32(connect_no, command, static_cast<uint32_t>(axis), codes, capacity, count);
    return status == kBadArgument ? kReplyTooLong : status;
}

// Fetches however many 16-bit words the reply holds. All `capacity` places are written on success,
// with zeros behind the last word received. The call succeeds even if `count` is larger than
// `capacity`, so a caller with a small buffer must compare the two.
int32_t QXTOB_Bus_GetAxisWords(uint16_t connect_no, uint16_t command, uint16_t axis, uint16_t* words, uint32_t capacity,
                               uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (words == nullptr) return kBadArgument;
    NetRequest request(command);
    request.args().u16(axis);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // The number of words follows from the reply length alone. An odd last byte is dropped: 7 data
    // bytes give 3 words.
    const size_t n = reply.data_size() / 2;
    // Must stay ahead of the decoding, which indexes an array of kBusAxisWordsMax places by `n`.
    if (n > kBusAxisWordsMax) return kReplyTooLong;
    const auto [short_reply, got] = decode(reply, [n](const Fields& r) {
        std::array<uint16_t, kBusAxisWordsMax> w{};
        for (size_t i = 0; i < n; ++i) w[i] = r.u16(2 * i);
        return w;
    });
    if (short_reply != kOk) return short_reply;
    // The test on `i` also keeps the read inside `got` when `capacity` is larger than that array.
    for (uint32_t i = 0; i < capacity; ++i) words[i] = i < n ? got[i] : 0;
    if (count != nullptr) *count = static_cast<uint32_t>(n);
    return kOk;
}

// --- PDO extra words ----------------------------------------------------------------------------

int32_t QXTOB_Bus_WriteRxPdoExtra(uint16_t connect_no, uint16_t port, uint32_t address, uint16_t words,
                                  uint32_t value) {
    // The width of the value follows `words`: up to 1 it takes two bytes and the request is 15
    // bytes long, from 2 on it takes four and the request is 17.
    NetRequest request(cmd::kBusWriteRxPdoExtra);
    request.args().u8(port).u32(address).u16(words);
    if (words <= 1) request.args().u16(value);  // one word: a value above 65535 does not fit (2)
    else request.args().u32(value);
    return transact(connect_no, request);
}

namespace {

// Shared by the receive and transmit reads, which differ only in their command number. The
// caller's `words` decides how much is taken from the reply: 3 words need 6 data bytes, a shorter
// reply gives 18 and a longer one has its rest ignored.
int32_t read_pdo_extra(uint16_t connect_no, uint16_t command, uint16_t port, uint32_t address, uint16_t words,
                       uint16_t* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // `words` indexes the fixed array in the decoder below, so this limit must hold before the
    // loop runs.
    if (words > kBusPdoExtraWordsMax) return kBadArgument;
    NetRequest request(command);
    request.args().u8(port).u32(address).u16(words);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const auto [short_reply, got] = decode(reply, [words](const Fields& r) {
        std::array<uint16_t, kBusPdoExtraWordsMax> w{};
        for (size_t i = 0; i < words; ++i) w[i] = r.u16(2 * i);
        return w;
    });
    if (short_reply != kOk) return short_reply;
    // `data` may be null: the exchange and the length check still take place, and only the result
    // is dropped.
    if (data != nullptr) std::copy_n(got.begin(), words, data);
    return kOk;
}

}  // namespace

int32_t QXTOB_Bus_ReadRxPdoExtra(uint16_t connect_no, uint16_t port, uint32_t address, uint16_t words, uint16_t* data) {
    return read_pdo_extra(connect_no, cmd::kBusReadRxPdoExtra, port, address, words, data);
}

int32_t QXTOB_Bus_ReadTxPdoExtra(uint16_t connect_no, uint16_t port, uint32_t address, uint16_t words, uint16_t* data) {
    return read_pdo_extra(connect_no, cmd::kBusReadTxPdoExtra, port, address, words, data);
}

// --- scans and slave information ------------------------------------------------------------------

namespace {

// A u16 count at data 0 and the bytes behind it, for the scan and the information commands
// (`record` as in counted_bytes).
int32_t counted_block(uint16_t connect_no, uint16_t command, uint16_t port, uint8_t* buffer, uint16_t* count,
                      size_t capacity, bool empty_is_none, size_t record, uint32_t* bytes = nullptr) {
    // The buffer receives the bytes behind the count, not the count itself. `capacity` is the room
    // the caller vouches for, and each of the three outputs may be null.
    NetRequest request(command);
    request.args().u16(port);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // An answer without any data counts as an empty list only when the command asks for that.
    // Otherwise it reaches the decoder, where the missing count makes it a short reply.
    if (empty_is_none && reply.data_size() == 0) {
        // Two bytes are cleared, so even for an empty result a buffer that is given must have room
        // for them.
        if (buffer != nullptr) std::memset(buffer, 0, 2);
        if (count != nullptr) *count = 0;
        if (bytes != nullptr) *bytes = 0;
        return kOk;
    }
    const auto [short_reply, block] = counted_bytes(reply, record);
    if (short_reply != kOk) return short_reply;
    // The whole block is measured, including bytes beyond the counted records, because the whole
    // block is copied.
    if (block.size > capacity) return kReplyTooLong;
    if (buffer != nullptr) std::copy_n(block.bytes.begin(), block.size, buffer);
    if (count != nullptr) *count = block.count;
    if (bytes != nullptr) *bytes = static_cast<uint32_t>(block.size);
    return kOk;
}

// Serves the three slave text commands. The text is copied as it arrives, with no terminator
// added, and the count is the controller's own, not compared with the number of bytes.
int32_t slave_text(uint16_t connect_no, uint16_t command, uint16_t port, uint8_t* buffer, uint16_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (buffer == nullptr || count == nullptr) return kBadArgument;
    NetRequest request(command);
    request.args().u16(port);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    constexpr size_t kShortest = kNetReplyHeaderSize + 1;
    constexpr size_t kLongest = kNetReplyHeaderSize + 2 + kBusSlaveTextBytesMax;
    // Works on the full reply length, header included. Ten bytes, a bare header, counts as no
    // information and succeeds; eleven gets past this test but lacks half of the count, so the
    // decoding below reports it as short.
    if (reply.length() < kShortest || reply.length() > kLongest) {
        // No information: the text "0".
        buffer[0] = '0';
        buffer[1] = 0;
        *count = 0;
        return kOk;
    }
    const auto [short_reply, block] = counted_bytes(reply, 0);
    if (short_reply != kOk) return short_reply;
    if (block.size > kBusSlaveTextBytesMax) return kReplyTooLong;
    std::copy_n(block.bytes.begin(), block.size, buffer);
    *count = block.count;
    return kOk;
}

}  // namespace

// Reads the scan in one reply. `buffer`, when given, must have room for kBusInfoBytesMax bytes,
// since no size is passed in. An empty reply means no slaves, and every counted record must be
// present in full.
int32_t QXTOB_Bus_StartConnect(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count, uint32_t* bytes) {
    return counted_block(connect_no, cmd::kBusStartConnect, port, buffer, count, kBusInfoBytesMax, true,
                         kBusScanRecordBytes, bytes);
}

// Here `count` is required while `buffer` is optional, so the count can be fetched alone. Unlike
// the scan, an empty reply is an error, and the count is not checked against the bytes.
int32_t QXTOB_Bus_GetVendorInfo(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (count == nullptr) return kBadArgument;
    return counted_block(connect_no, cmd::kBusVendorInfo, port, buffer, count, kBusInfoBytesMax, false, 0);
}

int32_t QXTOB_Bus_GetSlaveTypeInfo(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count) {
    return slave_text(connect_no, cmd::kBusSlaveTypeInfo, port, buffer, count);
}
int32_t QXTOB_Bus_GetSlaveNameInfo(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count) {
    return slave_text(connect_no, cmd::kBusSlaveNameInfo, port, buffer, count);
}
int32_t QXTOB_Bus_GetSlaveVersionInfo(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count) {
    return slave_text(connect_no, cmd::kBusSlaveVersionInfo, port, buffer, count);
}

// Scans in several packets. Packet 0 brings only the total; packets 1, 2 and so on bring the
// records, which are joined in order. A total of 0 ends after the first exchange, needs no buffer
// and succeeds.
int32_t QXTOB_Bus_StartConnectEx(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    uint32_t total = 0;
    {
        NetRequest request(cmd::kBusStartConnectEx);
        // The middle field is the packet number; 0 asks for the total.
        request.args().u16(port).u16(0).u16(0);  // the request is 12 bytes: two zero bytes close it
        NetReplyBuffer reply;
        const int32_t status = transact(connect_no, request, reply);
        if (status != kOk) return status;
        const auto [short_reply, t] = decode(reply, [](const Fields& r) { return r.u16(0); });
        if (short_reply != kOk) return short_reply;
        total = t;
    }
    // More records than the buffer holds: the packets that fill it are read and the total is
    // handed back with 100.
    const bool beyond = total > kBusScanExRecordsMax;
    // `wanted` is what will be stored and `total` what the controller announced. The loop, the
    // buffer check and the final completeness check use the first, while the caller is told the
    // second.
    const uint32_t wanted = beyond ? kBusScanExRecordsMax : total;
    // Can only be decided now, because whether a buffer is needed depends on the total from the
    // first reply.
    if (wanted != 0 && buffer == nullptr) return kBadArgument;
    // The records are gathered here and reach the caller only once every packet came whole.
    const size_t limit = size_t{wanted} * kBusScanRecordBytes;
    // Sized for the wanted records only, so a large announced total cannot make this allocation
    // grow past kBusScanExRecordsMax records.
    std::vector<uint8_t> records(limit);
    // Rounds up, so a partly filled last packet is still fetched. If a packet held 10 records, a
    // total of 25 would give (25 + 9) / 10 = 3 packets.
    const uint32_t packets = (total + kBusScanExPacketRecords - 1) / kBusScanExPacketRecords;
    size_t copied = 0;
    // Signed, because the last packet may count more records than are still wanted and take this
    // below zero, which ends the loop.
    int64_t remaining = wanted;
    for (uint32_t k = 0; k < packets && remaining > 0; ++k) {
        NetRequest request(cmd::kBusStartConnectEx);
        request.args().u16(port).u16(k + 1).u16(0);  // packets count from 1
        NetReplyBuffer reply;
        const int32_t status = transact(connect_no, request, reply);
        if (status != kOk) return status;
        // The packet's record count at data 0, its records from data byte 4 (reply byte 14).
        const auto [short_reply, page] = decode(reply, [&](const Fields& r) {
            CountedBytes c;
            c.count = r.u16(0);
            // Records start at data byte 4 here, not 2 as in the single-reply scan, so
            // counted_bytes cannot be used.
            r.count(c.count, 4, kBusScanRecordBytes);
            // Within the total, records past it are a reply that contradicts itself; beyond the
            // buffer, what does not fit is left out.
            if (!beyond) r.require(copied + r.room(4) <= limit);
            // Keeps the write inside `records` even when the requirement above has failed.
            // `copied` never passes `limit`, so the subtraction cannot wrap around.
            c.size = std::min(r.room(4), limit - copied);
            r.copy(4, records.data() + copied, c.size);
            return c;
        });
        if (short_reply != kOk) return short_reply;
        copied += page.size;
        // Progress is measured by the packet's own count and not by its bytes. A packet counting 0
        // records makes no progress, but the loop still ends after `packets` rounds.
        remaining -= page.count;
    }
    // Packets that together carry fewer records than the total announced are short.
    if (remaining > 0) return kBadReplyLength;
    // Reached also when the total is beyond the buffer: the buffer is then full and valid although
    // the call returns 100.
    std::copy_n(records.begin(), copied, buffer);
    if (count != nullptr) *count = total;
    return beyond ? kReplyTooLong : kOk;
}

// --- drive parameters and logs -------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_WriteParameter, cmd::kBusWriteParameter, 26, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), in(12, Wire::kI32, 3));
// Same three address fields as the write above, but this request ends with them at 12 bytes, while
// the write is declared 26 bytes long with its last field ending at 16.
MH_CTRL_ROW(QXTOB_Bus_ReadParameter, cmd::kBusReadParameter, 12, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Bus_ReadParameterAttributes, cmd::kBusReadParameterAttributes, 12, in(6, Wire::kU16, 0),
            in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), out(10, Wire::kI32, 0));
// The length is 10 although the only field ends at 8; the declared length, not the field list,
// sets the size of the request.
MH_CTRL_ROW(QXTOB_Bus_WriteSlaveEeprom, cmd::kBusWriteSlaveEeprom, 10, in(6, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Bus_ConfigAutoLog, cmd::kBusConfigAutoLog, 20, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kU32, 5));
MH_CTRL_ROW(QXTOB_Bus_StartLog, cmd::kBusStartLog, 12, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2));
// As above, the request is longer than its fields, 12 bytes against 10. The four 64-bit results
// lie back to back, so the reply must reach byte 42.
MH_CTRL_ROW(QXTOB_Bus_GetLog, cmd::kBusGetLog, 12, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), out(10, Wire::kU64, 0),
            out(18, Wire::kU64, 1), out(26, Wire::kU64, 2), out(34, Wire::kU64, 3));
MH_CTRL_ROW(QXTOB_Bus_GetLogState, cmd::kBusGetLogState, 7, in(6, Wire::kU8, 0), out(10, Wire::kI32, 0));

// --- bus settings --------------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_SetSlaveState, cmd::kBusSetSlaveState, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Bus_SetErrorSwitch, cmd::kBusSetErrorSwitch, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Bus_GetErrorSwitch, cmd::kBusGetErrorSwitch, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));
// The double starts at byte 14 and takes 8 bytes, which puts the last field at 22 and the end at
// 26.
MH_CTRL_ROW(QXTOB_Bus_SetElStopMode, cmd::kBusElStopMode, 26, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1),
            in(14, Wire::kF64, 2), in(22, Wire::kI32, 3));
MH_CTRL_ROW(QXTOB_Bus_SetAxisRunMode, cmd::kBusAxisRunMode, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Bus_SyncPosChangeMode, cmd::kBusSyncPosChangeMode, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
// The scaled 64-bit value comes first and the one-byte field after it, the reverse of the
// axis-first order in most rows. The factor here and the division in the row below belong
// together: 2 travels as 2000 and is read back as 2.
MH_CTRL_ROW(QXTOB_Bus_SetOffsetPos, cmd::kBusSetOffsetPos, 15, in(6, Wire::kI64, 0, Conv::kTimes1000),
            in(14, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Bus_GetOffsetPos, cmd::kBusGetOffsetPos, 8, in(6, Wire::kU16, 0),
            out(10, Wire::kI64, 0, Conv::kDiv1000));

// --- bus error state -----------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_GetCurrentStateInfo, cmd::kBusCurrentStateInfo, 7, in(6, Wire::kU8, 0), out(10, Wire::kU16, 0),
            out(12, Wire::kU16, 1), out(14, Wire::kU16, 2), out(16, Wire::kI32, 3));

// Fetches a window of state records from `start` on and spreads them over four parallel arrays, so
// entry i of each array belongs to the same record. All four must have `capacity` places.
int32_t QXTOB_Bus_GetDetailStateInfo(uint16_t connect_no, uint16_t channel, uint32_t start, int32_t* total, uint32_t* n,
                                     uint16_t* axis, uint16_t* type, uint16_t* slave, int32_t* code,
                                     uint32_t capacity) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (total == nullptr || n == nullptr || axis == nullptr || type == nullptr || slave == nullptr || code == nullptr)
        return kBadArgument;
    NetRequest request(cmd::kBusDetailStateInfo);
    request.args().u8(channel).u32(start);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    struct Record {
        uint16_t axis, type, slave;
        int32_t code;
    };
    struct State {
        int32_t total = 0;
        uint32_t n = 0;
        // A record takes 10 bytes on the wire, so no reply can carry more than fit here.
        std::array<Record, kMaxReplyData / 10> records{};
    };
    const auto [short_reply, got] = decode(reply, [](const Fields& r) {
        constexpr size_t kRecord = 10;
        State st;
        st.total = r.i32(0);
        st.n = r.u32(4);
        // Checks that all announced records are present behind the 8 bytes of total and count.
        // Because a larger count fails here, the later loop can index `records` by the announced
        // number.
        const size_t carried = r.count(st.n, 8, kRecord);
        for (size_t i = 0; i < carried && i < st.records.size(); ++i) {
            const size_t at = 8 + i * kRecord;
            // The offsets add up to 2 + 2 + 2 + 4 = 10 bytes. Record 2 starts at data byte 28 and
            // has its code at 34. The wire layout is read field by field, since the struct in
            // memory may be padded.
            st.records[i] = {r.u16(at), r.u16(at + 2), r.u16(at + 4), r.i32(at + 6)};
        }
        return st;
    });
    if (short_reply != kOk) return short_reply;
    // More records than the arrays hold: the arrays are filled and the count handed back (100).
    const uint32_t stored = std::min(got.n, capacity);
    for (uint32_t i = 0; i < stored; ++i) {
        axis[i] = got.records[i].axis;
        type[i] = got.records[i].type;
        slave[i] = got.records[i].slave;
        code[i] = got.records[i].code;
    }
    *total = got.total;
    *n = got.n;
    // Both counts are already stored at this point, so after 100 the caller can see how many
    // records there were.
    return got.n > capacity ? kReplyTooLong : kOk;
}

// --- PDO trace -------------------------------------------------------------------------------------

int32_t QXTOB_Bus_StartPdoTrace(uint16_t connect_no, uint16_t port, uint16_t node, uint16_t n, uint32_t option,
                                const uint16_t* item1, const uint16_t* item2) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The two item arrays are needed only when there are items; with `n` 0 both may be null.
    if (n > kBusPdoTraceItemsMax || (n != 0 && (item1 == nullptr || item2 == nullptr))) return kBadArgument;
    NetRequest request(cmd::kBusStartPdoTrace);
    request.args().u8(port).u16(node).u16(n).u32(option);
    // Items travel as interleaved pairs, 4 bytes each, behind 9 bytes of fixed fields. Three pairs
    // make a request of 6 + 9 + 12 = 27 bytes.
    for (uint32_t i = 0; i < n; ++i) request.args().u16(item1[i]).u16(item2[i]);
    return transact(connect_no, request);
}

// Reads back the trace setup and splits the interleaved pairs into two arrays. Nothing is stored
// when the reply holds fewer pairs than it counts.
int32_t QXTOB_Bus_GetPdoTrace(uint16_t connect_no, uint16_t port, uint16_t node, uint16_t* n, int32_t* option,
                              uint16_t* item1, uint16_t* item2, uint32_t capacity) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n == nullptr || option == nullptr || item1 == nullptr || item2 == nullptr) return kBadArgument;
    NetRequest request(cmd::kBusGetPdoTrace);
    request.args().u8(port).u16(node);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    struct Trace {
        uint16_t n = 0;
        int32_t option = 0;
        std::array<uint16_t, kMaxReplyData / 4> item1{}, item2{};
    };
    const auto [short_reply, got] = decode(reply, [](const Fields& r) {
        Trace t;
        t.n = r.u16(0);
        t.option = r.i32(2);
        // Pairs start at data byte 6, behind a two-byte count and a four-byte option. Pair 3 is
        // therefore read from bytes 18 and 20.
        const size_t carried = r.count(t.n, 6, 4);
        for (size_t i = 0; i < carried && i < t.item1.size(); ++i) {
            t.item1[i] = r.u16(6 + 4 * i);
            t.item2[i] = r.u16(8 + 4 * i);
        }
        return t;
    });
    if (short_reply != kOk) return short_reply;
    // More pairs than the arrays hold: the arrays are filled and the count handed back (100).
    const uint32_t stored = std::min<uint32_t>(got.n, capacity);
    std::copy_n(got.item1.begin(), stored, item1);
    std::copy_n(got.item2.begin(), stored, item2);
    *n = got.n;
    *option = got.option;
    return got.n > capacity ? kReplyTooLong : kOk;
}

// Three 16-bit fields follow the port byte, so the 32-bit one lands on 13 and the last byte on 17.
// None of these offsets is aligned.
MH_CTRL_ROW(QXTOB_Bus_SetPdoTraceTrigPara, cmd::kBusSetPdoTraceTrig, 18, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            in(9, Wire::kU16, 2), in(11, Wire::kU16, 3), in(13, Wire::kU32, 4), in(17, Wire::kU8, 5));
MH_CTRL_ROW(QXTOB_Bus_GetPdoTraceTrigPara, cmd::kBusGetPdoTraceTrig, 9, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            out(10, Wire::kU16, 0), out(12, Wire::kU16, 1), out(14, Wire::kI32, 2), out(18, Wire::kU8, 3));
MH_CTRL_ROW(QXTOB_Bus_StopPdoTrace, cmd::kBusStopPdoTrace, 9, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Bus_ClearPdoTraceData, cmd::kBusClearPdoTrace, 9, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1));
// The results start at reply byte 14; the first four data bytes are passed over.
MH_CTRL_ROW(QXTOB_Bus_GetPdoTraceNum, cmd::kBusGetPdoTraceNum, 9, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            out(14, Wire::kI32, 0), out(18, Wire::kI32, 1));
MH_CTRL_ROW(QXTOB_Bus_GetPdoTraceState, cmd::kBusGetPdoTraceState, 9, in(6, Wire::kU8, 0), in(7, Wire::kU16, 1),
            out(10, Wire::kU16, 0));

// Reads `n` records from index `start` on, as one block. The size comes from the caller and not
// from the reply: 10 records of 12 bytes need 120 bytes behind the first four, and a shorter reply
// gives 18 with `out` untouched. `out` must hold n * record_size bytes.
int32_t QXTOB_Bus_ReadPdoTraceChunk(uint16_t connect_no, uint16_t port, uint16_t node, int32_t start, int32_t n,
                                    uint32_t record_size, uint8_t* out) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // Records of 0 bytes copy nothing: `out` may then be null.
    if (n < 0 || record_size > kBusPdoTraceRecordMax || (n != 0 && record_size != 0 && out == nullptr))
        return kBadArgument;
    // A negative `n` has been refused by now, which matters for the cast at the end: -1 would turn
    // into an enormous size.
    NetRequest request(cmd::kBusReadPdoTraceData);
    request.args().u8(port).u16(node).i32(start).i32(n);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // The records from data byte 4, behind the byte count.
    return copy_bytes(reply, 4, out, static_cast<size_t>(n) * record_size);
}

// --- EtherCAT ------------------------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_GetPdoBitOffset, cmd::kBusPdoBitOffset, 16, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), out(10, Wire::kU32, 0));

// Sends the wanted length and insists on getting it: fewer bytes than `len` give 18, and extra
// ones are ignored.
int32_t QXTOB_Bus_ReadSlaveRegister(uint16_t connect_no, uint16_t slave, uint16_t offset, uint16_t len, uint8_t* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (len > kBusRegisterReadMax || (len != 0 && data == nullptr)) return kBadArgument;
    NetRequest request(cmd::kBusReadSlaveRegister);
    request.args().u16(slave).u16(offset).u16(len);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    return copy_bytes(reply, 0, data, len);
}

int32_t QXTOB_Bus_WriteSlaveRegister(uint16_t connect_no, uint16_t slave, uint16_t offset, uint16_t len,
                                     const uint8_t* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (len > kBusRegisterWriteMax || (len != 0 && data == nullptr)) return kBadArgument;
    NetRequest request(cmd::kBusWriteSlaveRegister);
    // The length field keeps the caller's value even when a fill byte follows. With `len` 3 the
    // request says 3 but carries 4 data bytes, 16 bytes in all.
    request.args().u16(slave).u16(offset).u16(len).bytes(data, len);
    // Whole words: an odd count gets one zero byte.
    if (len % 2 != 0) request.args().skip(1);
    return transact(connect_no, request);
}

// --- node IO, node lists and drive words -----------------------------------------------------------

MH_CTRL_ROW(QXTOB_Bus_GetAxisIoOut, cmd::kBusGetAxisIoOut, 8, in(6, Wire::kU16, 0), out(10, Wire::kU32, 0));

MH_CTRL_ROW(QXTOB_Bus_GetAxisIoIn, cmd::kBusGetAxisIoIn, 8, in(6, Wire::kU16, 0), out(10, Wire::kU32, 0));

// Either output may be null when only the other is of interest; neither is written unless both
// bytes arrived.
int32_t QXTOB_Bus_GetAnalogCounts(uint16_t connect_no, uint16_t node, uint16_t* adc, uint16_t* dac) {
    uint8_t counts[2] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetBytesByU8(connect_no, cmd::kBusAnalogCounts, node, counts, 2, &n);
    if (status != kOk) return status;
    // A one-byte reply is refused here; otherwise the second count would be the zero the array
    // started with.
    if (n < 2) return kBadReplyLength;
    if (adc != nullptr) *adc = counts[0];
    if (dac != nullptr) *dac = counts[1];
    return kOk;
}

namespace {

// A node list: each data byte one i16 entry, as many as `capacity` holds; the count is the
// controller's, and a list beyond the capacity gives 100 with the places filled.
int32_t store_nodes(const uint8_t* bytes, uint32_t n, int16_t* nodes, uint32_t capacity, uint16_t* count) {
    // Each byte is widened without a sign, so entries range from 0 to 255 and never come out
    // negative.
    const uint32_t stored = std::min(n, capacity);
    for (uint32_t i = 0; i < stored; ++i) nodes[i] = bytes[i];
    // not sent: a count handed back to the caller (a reply holds fewer than 65536 bytes)
    if (count != nullptr) *count = static_cast<uint16_t>(n);
    return n > capacity ? kReplyTooLong : kOk;
}

}  // namespace

// `nodes` must have kBusSlaveNodesMax places, as no capacity is passed in. A longer list still
// fills them and returns 100, with `count` giving the full number.
int32_t QXTOB_Bus_GetSlaveNodes(uint16_t connect_no, uint16_t port, uint16_t selector, int16_t* nodes,
                                uint16_t* count) {
    if (nodes == nullptr) return kBadArgument;
    // The whole reply is taken (capacity 0: the largest), so that a longer list fills the places.
    uint8_t bytes[kMaxReplyData] = {};
    uint32_t n = 0;
    // The selector and the port are one byte each of the u16 argument.
    if (!wire::fits_field<uint8_t>(port) || !wire::fits_field<uint8_t>(selector)) return kBadArgument;
    // The selector goes in the high byte: selector 2 and port 1 give 0x0201. The range checks
    // before it keep a port above 255 from spilling into the selector.
    const uint16_t arg = wire::low_bits<16>(selector << 8 | port);
    const int32_t status = QXTOB_System_GetBytesByU16(connect_no, cmd::kBusSlaveNodes, arg, bytes, 0, &n);
    if (status != kOk) return status;
    return store_nodes(bytes, n, nodes, kBusSlaveNodesMax, count);
}

// Works like the slave node list, but with a one-byte argument and kBusNodeListMax places in
// `nodes`.
int32_t QXTOB_Bus_GetLostHeartbeatNodes(uint16_t connect_no, uint16_t port, int16_t* nodes, uint16_t* count) {
    if (nodes == nullptr) return kBadArgument;
    uint8_t bytes[kMaxReplyData] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetBytesByU8(connect_no, cmd::kBusLostHeartbeat, port, bytes, 0, &n);
    if (status != kOk) return status;
    return store_nodes(bytes, n, nodes, kBusNodeListMax, count);
}

// Turns the byte list into 32-bit messages. `messages` needs kBusNodeListMax / 4 places, because
// that limit counts bytes and every message takes four.
int32_t QXTOB_Bus_GetEmergencyMessages(uint16_t connect_no, uint16_t port, uint32_t* messages, uint16_t* count) {
    if (messages == nullptr) return kBadArgument;
    uint8_t bytes[kMaxReplyData] = {};
    uint32_t n = 0;
    const int32_t status = QXTOB_System_GetBytesByU8(connect_no, cmd::kBusEmergencyNodes, port, bytes, 0, &n);
    if (status != kOk) return status;
    // A partial message: nothing is stored.
    if (n % 4 != 0) return kReplyTooLong;
    // Each message arrives most significant byte first; more than the places hold fills them.
    const uint32_t messages_max = kBusNodeListMax / 4;
    const uint32_t stored = std::min(n / 4, messages_max);
    // The bytes 01 02 03 04 become 0x01020304. They are widened to unsigned before shifting, since
    // a byte of 0x80 or more shifted by 24 would not fit a signed int.
    for (uint32_t i = 0; i < stored; ++i)
        messages[i] = static_cast<uint32_t>(bytes[4 * i]) << 24 | static_cast<uint32_t>(bytes[4 * i + 1]) << 16 |
                      static_cast<uint32_t>(bytes[4 * i + 2]) << 8 | bytes[4 * i + 3];
    // not sent: a count handed back to the caller
    if (count != nullptr) *count = static_cast<uint16_t>(n / 4);
    // The test uses the number received, not the number stored, so a cut-off list is reported even
    // though the first places are valid.
    return n / 4 > messages_max ? kReplyTooLong : kOk;
}

// The array size in the parameter is not enforced by the language; the caller must really supply 8
// bytes.
int32_t QXTOB_Bus_EnableAxisBlock(uint16_t connect_no, const uint8_t block[8]) {
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kBusEnableAxisBlock, block, 8);
}

MH_CTRL_ROW(QXTOB_Bus_GetControlWord, cmd::kBusGetControlWord, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));

MH_CTRL_ROW(QXTOB_Bus_GetStatusWord, cmd::kBusGetStatusWord, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));

MH_CTRL_ROW(QXTOB_Bus_GetControlMode, cmd::kBusGetControlMode, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));

// Fixes both the command and the capacity, so `codes` must have kBusErrcodesMax places; a longer
// list is reported as 100.
int32_t QXTOB_Bus_GetAxisErrcodes(uint16_t connect_no, int32_t axis, uint32_t codes[kBusErrcodesMax], uint32_t* count) {
    return QXTOB_Bus_GetAxisErrcode(connect_no, cmd::kBusGetAxisErrcode, axis, codes, kBusErrcodesMax, count);
}

// With the capacity at its maximum, `count` can never exceed the array, and places behind the last
// word are set to zero. The same holds for the two calls that follow.
int32_t QXTOB_Bus_GetAxisType(uint16_t connect_no, uint16_t axis, uint16_t words[kBusAxisWordsMax], uint32_t* count) {
    return QXTOB_Bus_GetAxisWords(connect_no, cmd::kBusAxisType, axis, words, kBusAxisWordsMax, count);
}

int32_t QXTOB_Bus_GetAxisStateMachine(uint16_t connect_no, uint16_t axis, uint16_t words[kBusAxisWordsMax],
                                      uint32_t* count) {
    return QXTOB_Bus_GetAxisWords(connect_no, cmd::kBusAxisStateMachine, axis, words, kBusAxisWordsMax, count);
}

int32_t QXTOB_Bus_GetAxisNodeAddress(uint16_t connect_no, uint16_t axis, uint16_t words[kBusAxisWordsMax],
                                     uint32_t* count) {
    return QXTOB_Bus_GetAxisWords(connect_no, cmd::kBusAxisNodeAddress, axis, words, kBusAxisWordsMax, count);
}

// Runs the single-reply scan and picks four fields out of each raw record. A small `slaves` array
// is not an error: `n` tells how many entries were stored and `announced` how many slaves were
// counted, so the caller finds a cut-off list by comparing them. With capacity 0, `slaves` may be
// null and only the count is fetched.
int32_t QXTOB_Bus_ScanSlaves(uint16_t connect_no, uint16_t port, BusScanSlave* slaves, uint32_t capacity, uint32_t* n,
                             uint16_t* announced) {
    if ((slaves == nullptr && capacity != 0) || n == nullptr || announced == nullptr) return kBadArgument;
    // Has exactly the size StartConnect requires of its buffer.
    uint8_t records[kBusInfoBytesMax] = {};
    uint16_t count = 0;
    uint32_t bytes = 0;
    const int32_t status = QXTOB_Bus_StartConnect(connect_no, port, records, &count, &bytes);
    if (status != kOk) return status;
    // The scan carried every record it counts (StartConnect held it to that).
    const uint32_t stored = std::min(uint32_t{count}, capacity);
    const auto [short_reply, got] = decode(records, bytes, [stored](const Fields& r) {
        // Holds as many records as the raw buffer can, so it is large enough for any count the
        // scan accepts.
        std::array<BusScanSlave, kBusInfoBytesMax / kBusScanRecordBytes> v{};
        const size_t want = r.count(stored, 0, kBusScanRecordBytes);
        for (size_t i = 0; i < want && i < v.size(); ++i) {
            const size_t at = i * kBusScanRecordBytes;
            // Filled by position, so the order must match the members of BusScanSlave. Bytes 0 to
            // 3 and 16 to 19 of each record are not used.
            v[i] = {r.u32(at + 4), r.u32(at + 8), r.u32(at + 12), r.u16(at + 20)};
        }
        return v;
    });
    if (short_reply != kOk) return short_reply;
    std::copy_n(got.begin(), stored, slaves);
    *announced = count;
    *n = stored;
    return kOk;
}
}  // namespace mh::ctrlcmd
