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

}  // namespace mh::ctrlcmd
