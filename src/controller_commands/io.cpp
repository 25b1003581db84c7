/*
 * Binds each IO command to a row: its id, the request length, and the offset, wire type and
 * argument index of each field.
 */
#include "controller_commands/io.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Io_WriteOutBit, cmd::kWriteOutBit, 9, in(6, Wire::kU16, 0), in(8, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Io_ReadOutBit, cmd::kReadOutBit, 8, in(6, Wire::kU16, 0), out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Io_ReadOutPort, cmd::kReadOutPort, 10, in(6, Wire::kU32, 0), out(10, Wire::kU32, 0));
MH_CTRL_ROW(QXTOB_Io_ReadInBit, cmd::kReadInBit, 8, in(6, Wire::kU16, 0), out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Io_ReadInPort, cmd::kReadInPort, 10, in(6, Wire::kU32, 0), out(10, Wire::kU32, 0));
MH_CTRL_ROW(QXTOB_Io_WriteOutPort, cmd::kWriteOutPort, 14, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1));
// The i64 time precedes the bit, so argument 1 is placed before argument 0; 6 + 8 + 1 gives length
// 15.
MH_CTRL_ROW(QXTOB_Io_ReverseOutBit, cmd::kReverseOutBit, 15, in(6, Wire::kI64, 1), in(14, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Io_SetCountValue, cmd::kSetCountValue, 15, in(6, Wire::kI64, 1), in(14, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Io_GetCountValue, cmd::kGetCountValue, 7, in(6, Wire::kU8, 0), out(10, Wire::kI32, 0));

}  // namespace mh::ctrlcmd
