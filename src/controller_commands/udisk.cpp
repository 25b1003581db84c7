/*
 * Checks, lists and copies files on the USB storage device. The calls that send names build a
 * zeroed block on the stack, with the kind byte first and the text behind it, and the zeros left
 * over supply the terminator. First and next file share one helper and differ only in the command.
 * Replies are decoded into a local value first, and the caller's outputs are written after the
 * status and size checks have passed.
 */
#include "controller_commands/udisk.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {
namespace {

// 98 characters plus the kind byte and the terminator make 100.
constexpr size_t kBlock = kUdiskMaxText + 2;
constexpr size_t kListing = 100;
constexpr size_t kNameAt = 8;
// The most data bytes of the file check's answer.
constexpr size_t kCheckFileBytes = 4;

// Names are read up to one character past their limit, never further.
size_t bounded(const char* text, size_t longest) { return strnlen(text, longest + 1); }

// The reply of 5401 and 5402: i32 first value, i32 second value, then the name, zero-terminated
// or to the end of the reply. More than 100 data bytes give 100; fewer than 8 give 18.
int32_t listing(uint16_t connect_no, uint16_t command, uint16_t kind, char* filename, int32_t* first, int32_t* second) {
    // Receives the kind as a u16 but sends it as one byte.
    NetRequest request(command);
    request.args().u8(kind);
    struct Entry {
        size_t size;
        int32_t first;
        int32_t second;
        size_t name_length;
        std::array<char, kListing> name;
    };
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        Entry got{};
        // The size is carried out of the decoder so that an overlong reply can be told apart from
        // a short one afterwards.
        got.size = r.size();
        got.first = r.i32(0);
        got.second = r.i32(4);
        // The name gets at most 100 - 8 = 92 characters, so with its terminator it fills at most
        // 93 bytes of the caller's buffer.
        const size_t avail = std::min(r.room(kNameAt), kListing - kNameAt);
        // The length is tested before the byte is read, so a name that runs to the end of the
        // reply ends there without counting as a short reply.
        while (got.name_length < avail && r.u8(kNameAt + got.name_length) != 0) {
            got.name[got.name_length] = static_cast<char>(r.u8(kNameAt + got.name_length));
            ++got.name_length;
        }
        return got;
    });
    if (status != kOk) return status;
    if (v.size > kListing) return kReplyTooLong;
    if (first != nullptr) *first = v.first;
    if (second != nullptr) *second = v.second;
    if (filename != nullptr) {
        std::memcpy(filename, v.name.data(), v.name_length);
        // The copied characters exclude the terminator, so it is added here; an empty name gives
        // an empty string.
        filename[v.name_length] = 0;
    }
    return kOk;
}

}  // namespace

int32_t QXTOB_Udisk_CheckFile(uint16_t connect_no, const char* filename, uint16_t filetype, int32_t* filesize) {
    if (filename == nullptr) return kBadArgument;
    const size_t len = bounded(filename, kUdiskMaxText);
    // A longer name measures 99 here, however long it really is, which is enough to refuse it.
    if (len > kUdiskMaxText) return kBadArgument;
    uint8_t block[kBlock] = {};
    // The kind must fit one byte; otherwise the call ends before anything is sent.
    if (!wire::ByteWriter(block, sizeof block).u8(0, filetype).ok()) return kBadArgument;
    std::memcpy(block + 1, filename, len);
    NetRequest request(cmd::kUdiskCheckFile);
    // Kind, name and one zero: a name of 4 characters sends 6 bytes.
    request.args().bytes(block, len + 2);
    // Up to four data bytes, little-endian, the bytes the reply does not carry 0 (no data: 0);
    // more than four give 100.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        uint32_t value = 0;
        // Each byte is widened to uint32_t before the shift, since a shift by 24 could otherwise
        // reach the sign bit of int.
        for (size_t i = 0; i < kCheckFileBytes && i < r.size(); ++i) value |= uint32_t{r.u8(i)} << (8 * i);
        return std::pair{r.size(), value};
    });
    if (status != kOk) return status;
    if (v.first > kCheckFileBytes) return kReplyTooLong;
    if (filesize != nullptr) *filesize = static_cast<int32_t>(v.second);
    return kOk;
}

int32_t QXTOB_Udisk_GetFirstFile(uint16_t connect_no, uint16_t filetype, char* filename, int32_t* filesize,
                                 int32_t* fileid) {
    return listing(connect_no, cmd::kUdiskFirstFile, filetype, filename, filesize, fileid);
}

int32_t QXTOB_Udisk_GetNextFile(uint16_t connect_no, uint16_t filetype, char* filename, int32_t* filesize,
                                int32_t* fileid) {
    return listing(connect_no, cmd::kUdiskNextFile, filetype, filename, filesize, fileid);
}

int32_t QXTOB_Udisk_CopyFile(uint16_t connect_no, const char* source, const char* destination, uint16_t filetype,
                             uint16_t mode) {
    if (source == nullptr || destination == nullptr) return kBadArgument;
    const size_t src = bounded(source, kUdiskMaxText);
    const size_t dst = bounded(destination, kUdiskMaxText);
    // The limit applies to both names together and leaves out the separator. At 98 characters the
    // block is full: 2 + 98 + '>' + terminator = 102 bytes.
    if (src + dst > kUdiskMaxText) return kBadArgument;
    uint8_t block[kBlock + 2] = {};
    if (!wire::ByteWriter(block, sizeof block).u8(0, filetype).u8(1, mode).ok()) return kBadArgument;
    std::memcpy(block + 2, source, src);
    block[2 + src] = '>';
    std::memcpy(block + 3 + src, destination, dst);
    // The 4 stands for kind, mode, '>' and terminator: copying "a" to "b" sends 6 bytes.
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kUdiskCopy, block, static_cast<uint32_t>(src + dst + 4));
}

MH_CTRL_ROW(QXTOB_Udisk_GetState, cmd::kUdiskState, 6, out(10, Wire::kU8, 0));
}  // namespace mh::ctrlcmd
