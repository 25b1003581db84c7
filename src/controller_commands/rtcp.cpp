#include "controller_commands/rtcp.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Rtcp_GetWorkpieceOffset, cmd::kRtcpGetWorkpieceOffset, 10, in(6, Wire::kU16, 0),
            in(8, Wire::kU16, 1), out(10, Wire::kF64, 0), out(18, Wire::kF64, 1), out(26, Wire::kF64, 2),
            out(34, Wire::kF64, 3), out(42, Wire::kF64, 4));

}  // namespace mh::ctrlcmd
