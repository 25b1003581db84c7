#include "controller_commands/udisk.h"

#include <cstring>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {
namespace {

constexpr size_t kBlock = kUdiskMaxText + 2;
constexpr size_t kListing = 100;
constexpr size_t kNameAt = 8;

// Names are read up to one character past their limit, never further.
size_t bounded(const char* text, size_t longest) { return strnlen(text, longest + 1); }

int32_t listing(uint16_t connect_no, uint16_t command, uint16_t kind, char* filename, int32_t* first, int32_t* second) {
    uint8_t data[kListing] = {};
    uint32_t n = 0;
    const uint8_t arg = static_cast<uint8_t>(kind);
    int32_t status = QXTOB_System_QueryBytes(connect_no, command, &arg, 1, data, kListing, &n);
    // A reply short of the two values is a failure like any other.
    if (status == kOk && n < kNameAt) status = kBadReplyLength;
    if (status != kOk) n = 0;
    const WireReader d(data, n);
    if (first != nullptr) *first = d.i32(0);
    if (second != nullptr) *second = d.i32(4);
    if (filename != nullptr) {
        size_t len = 0;
        while (kNameAt + len < n && data[kNameAt + len] != 0) ++len;
        std::memcpy(filename, data + kNameAt, len);
        filename[len] = 0;
    }
    return status;
}

}  // namespace

int32_t QXTOB_Udisk_CheckFile(uint16_t connect_no, const char* filename, uint16_t filetype, int32_t* filesize) {
    if (filename == nullptr) return kBadArgument;
    const size_t len = bounded(filename, kUdiskMaxText);
    if (len > kUdiskMaxText) return kBadArgument;
    uint8_t block[kBlock] = {};
    block[0] = static_cast<uint8_t>(filetype);
    std::memcpy(block + 1, filename, len);
    uint8_t answer[4] = {};
    const int32_t status = QXTOB_System_QueryBytes(connect_no, cmd::kUdiskCheckFile, block,
                                                   static_cast<uint32_t>(len + 2), answer, 4, nullptr);
    if (filesize != nullptr) *filesize = status == kOk ? WireReader(answer, sizeof answer).i32(0) : 0;
    return status;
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
                             uint8_t mode) {
    if (source == nullptr || destination == nullptr) return kBadArgument;
    const size_t src = bounded(source, kUdiskMaxText);
    const size_t dst = bounded(destination, kUdiskMaxText);
    if (src + dst > kUdiskMaxText) return kBadArgument;
    uint8_t block[kBlock + 2] = {};
    block[0] = static_cast<uint8_t>(filetype);
    block[1] = mode;
    std::memcpy(block + 2, source, src);
    block[2 + src] = '>';
    std::memcpy(block + 3 + src, destination, dst);
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kUdiskCopy, block, static_cast<uint32_t>(src + dst + 4));
}

int32_t QXTOB_Udisk_GetState(uint16_t connect_no, uint8_t* state) {
    return QXTOB_System_GetU8(connect_no, cmd::kUdiskState, state);
}
}  // namespace mh::ctrlcmd
