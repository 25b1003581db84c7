/*
 * Encodes the serial pass-through commands as lists of 16-bit words; the byte answers come back
 * through one shared query helper.
 */
#include "controller_commands/serial_port.h"

#include "controller_commands/generic.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Com_SetMode, cmd::kComSetMode, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));

int32_t QXTOB_Com_Read(uint16_t connect_no, uint16_t com, uint16_t len, uint8_t* buf, uint32_t* count) {
    const uint16_t words[] = {com, len};
    return QXTOB_System_QueryBytesByU16Array(connect_no, cmd::kComRead, words, 2, buf, len, count);
}

int32_t QXTOB_Com_Write(uint16_t connect_no, uint16_t com, uint16_t len, const uint8_t* data, uint8_t* answer,
                        uint32_t* count) {
    // This bound keeps the packing loop inside `words`: byte 511 lands in word 257, the last one.
    if (len > kComMaxBytes || (data == nullptr && len > 0)) return kBadArgument;
    uint16_t words[2 + kComMaxBytes / 2] = {com, len};
    for (uint16_t i = 0; i < len; ++i)
        words[2 + i / 2] = wire::low_bits<16>(words[2 + i / 2] | (data[i] << (8 * (i % 2))));
    // Three bytes b0, b1, b2 go out as four words: com, 3, b0 | b1 << 8, b2.
    return QXTOB_System_QueryBytesByU16Array(connect_no, cmd::kComWrite, words, 2u + (len + 1u) / 2u, answer,
                                             kComMaxBytes, count);
}

}  // namespace mh::ctrlcmd
