#include "controller_commands/program_control.h"

#include <cstring>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {
namespace {

// The block a name pair travels in, and the most both names may take beside '>' and the terminator.
constexpr size_t kPairBlock = 100;
constexpr size_t kPairMaxText = kPairBlock - 2;

int32_t send_pair(uint16_t connect_no, uint16_t command, const char* source, const char* destination) {
    if (source == nullptr || destination == nullptr) return kBadArgument;
    const size_t a = strnlen(source, kPairMaxText + 1);
    const size_t b = strnlen(destination, kPairMaxText + 1);
    if (a + b > kPairMaxText) return kBadArgument;
    char block[kPairBlock] = {};
    std::memcpy(block, source, a);
    block[a] = '>';
    std::memcpy(block + a + 1, destination, b);
    return QXTOB_System_SendCmdBytes(connect_no, command, block, static_cast<uint32_t>(a + b + 2));
}

}  // namespace

int32_t QXTOB_Gcode_CopyFile(uint16_t connect_no, const char* source, const char* destination) {
    return send_pair(connect_no, cmd::kGcodeCopyFile, source, destination);
}

int32_t QXTOB_Gcode_RenameFile(uint16_t connect_no, const char* source, const char* destination) {
    return send_pair(connect_no, cmd::kGcodeRenameFile, source, destination);
}

int32_t QXTOB_Gcode_FileById(uint16_t connect_no, uint8_t file_id, char* name, size_t name_capacity, int32_t* size,
                             int32_t* lines) {
    uint32_t words[kGcodeFileByIdWords] = {};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetDwordListByU8(connect_no, cmd::kGcodeFileById, file_id, words, kGcodeFileByIdWords, &n);
    if (status != kOk) return status;
    // A list short of the two values carries neither: nothing is stored.
    if (n < 2) return kBadReplyLength;
    // The name is checked before anything is stored: a refused name leaves every output as it was.
    const size_t avail = n > 2 ? (n - 2) * 4 : 0;
    const auto* text = reinterpret_cast<const char*>(words + 2);
    const size_t len = strnlen(text, avail);
    if (name != nullptr && len >= name_capacity) return kReplyTooLong;
    if (size != nullptr) *size = static_cast<int32_t>(words[0]);
    if (lines != nullptr) *lines = static_cast<int32_t>(words[1]);
    if (name != nullptr) {
        std::memcpy(name, text, len);
        name[len] = 0;
    }
    return kOk;
}

int32_t QXTOB_Gcode_FileByName(uint16_t connect_no, const char* name, int16_t* file_id, int32_t* size, int32_t* lines) {
    if (name == nullptr) return kBadArgument;
    const size_t len = strnlen(name, kGcodeNameMax);
    if (len + 1 > kGcodeNameMax) return kBadArgument;
    uint8_t data[12] = {};
    const int32_t status = QXTOB_System_QueryBytes(connect_no, cmd::kGcodeFileByName, name,
                                                   static_cast<uint32_t>(len + 1), data, sizeof data, nullptr);
    if (status != kOk) std::memset(data, 0, sizeof data);
    const WireReader d(data, sizeof data);
    if (file_id != nullptr) *file_id = static_cast<int16_t>(d.u16(0));
    if (size != nullptr) *size = d.i32(4);
    if (lines != nullptr) *lines = d.i32(8);
    return status;
}

int32_t QXTOB_System_GetCpuMemState(uint16_t connect_no, float* cpu_used, int32_t* mem_used) {
    uint8_t data[8] = {};
    uint32_t count = 0;
    const int32_t status = QXTOB_System_GetBytes(connect_no, cmd::kCpuMemState, data, sizeof data, &count);
    if (status != kOk) return status;
    // Both values or neither: a reply short of the eight bytes stores nothing.
    if (count < sizeof data) return kBadReplyLength;
    const WireReader d(data, sizeof data);
    if (cpu_used != nullptr) *cpu_used = d.f32(0);
    if (mem_used != nullptr) *mem_used = d.i32(4);
    return kOk;
}

}  // namespace mh::ctrlcmd
