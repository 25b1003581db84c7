/*
 * Lays out a family of controller commands byte by byte, mostly as set and get pairs, plus three
 * exchanges that send five f64 values and take five back. Calling a row packs its arguments at the
 * request offsets, runs one exchange and stores the reply fields through the trailing pointers.
 * All rows but one start with a u16 at byte 6. The joints direction read is a function instead,
 * handing its work to a shared list reader. Nothing is cached here, so each get asks the
 * controller again.
 */
#include "controller_commands/rtcp.h"

#include "controller_commands/generic.h"

namespace mh::ctrlcmd {

MH_CTRL_ROW(QXTOB_Rtcp_SetKinematicType, cmd::kRtcpSetKinematicType, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
// `in` and `out` indexes count separately: out 0 is the first pointer of the signature, not the
// first argument. Their offsets also belong to different payloads, with request fields from byte 6
// and reply fields from byte 10.
MH_CTRL_ROW(QXTOB_Rtcp_GetKinematicType, cmd::kRtcpGetKinematicType, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Rtcp_SetEnable, cmd::kRtcpSetEnable, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Rtcp_GetEnable, cmd::kRtcpGetEnable, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Rtcp_SetPositionType, cmd::kRtcpSetPositionType, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Rtcp_GetPositionType, cmd::kRtcpGetPositionType, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Rtcp_SetWorkpieceMode, cmd::kRtcpSetWorkpieceMode, 12, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2));
// The reply must reach byte 14 to carry both values; if it is shorter, neither is stored.
MH_CTRL_ROW(QXTOB_Rtcp_GetWorkpieceMode, cmd::kRtcpGetWorkpieceMode, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0),
            out(12, Wire::kU16, 1));

// The u16 ends at byte 8, where three f64 follow without padding: 8 + 3 * 8 = 32.
MH_CTRL_ROW(QXTOB_Rtcp_SetVectorA, cmd::kRtcpSetVectorA, 32, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2), in(24, Wire::kF64, 3));
// The reply doubles start at 10, 18 and 26, so they are not 8-byte aligned within the payload and
// cannot be read by overlaying a struct with default alignment.
MH_CTRL_ROW(QXTOB_Rtcp_GetVectorA, cmd::kRtcpGetVectorA, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0),
            out(18, Wire::kF64, 1), out(26, Wire::kF64, 2));
MH_CTRL_ROW(QXTOB_Rtcp_SetVectorB, cmd::kRtcpSetVectorB, 32, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2), in(24, Wire::kF64, 3));
MH_CTRL_ROW(QXTOB_Rtcp_GetVectorB, cmd::kRtcpGetVectorB, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0),
            out(18, Wire::kF64, 1), out(26, Wire::kF64, 2));
MH_CTRL_ROW(QXTOB_Rtcp_SetVectorC, cmd::kRtcpSetVectorC, 32, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2), in(24, Wire::kF64, 3));
MH_CTRL_ROW(QXTOB_Rtcp_GetVectorC, cmd::kRtcpGetVectorC, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0),
            out(18, Wire::kF64, 1), out(26, Wire::kF64, 2));
MH_CTRL_ROW(QXTOB_Rtcp_SetRotateJointOffset, cmd::kRtcpSetRotateJointOffset, 32, in(6, Wire::kU16, 0),
            in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3));
MH_CTRL_ROW(QXTOB_Rtcp_GetRotateJointOffset, cmd::kRtcpGetRotateJointOffset, 8, in(6, Wire::kU16, 0),
            out(10, Wire::kF64, 0), out(18, Wire::kF64, 1), out(26, Wire::kF64, 2));

MH_CTRL_ROW(QXTOB_Rtcp_SetToolLength, cmd::kRtcpSetToolLength, 16, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1));
MH_CTRL_ROW(QXTOB_Rtcp_GetToolLength, cmd::kRtcpGetToolLength, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0));
// Two f64 after the u16 give 8 + 2 * 8 = 24 bytes.
MH_CTRL_ROW(QXTOB_Rtcp_SetMaxRotateParam, cmd::kRtcpSetMaxRotateParam, 24, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2));
MH_CTRL_ROW(QXTOB_Rtcp_GetMaxRotateParam, cmd::kRtcpGetMaxRotateParam, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0),
            out(18, Wire::kF64, 1));

// Unlike its neighbours, this row sends its first argument as four bytes, which puts the next
// value at 10 rather than 8.
MH_CTRL_ROW(QXTOB_Rtcp_SetJointsDirection, cmd::kRtcpSetJointsDirection, 30, in(6, Wire::kI32, 0),
            in(10, Wire::kI32, 1), in(14, Wire::kI32, 2), in(18, Wire::kI32, 3), in(22, Wire::kI32, 4),
            in(26, Wire::kI32, 5));

// Two u16 come first, so the doubles start at 10 and the request ends at 10 + 5 * 8 = 50.
MH_CTRL_ROW(QXTOB_Rtcp_SetWorkpieceOffset, cmd::kRtcpSetWorkpieceOffset, 50, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kF64, 2), in(18, Wire::kF64, 3), in(26, Wire::kF64, 4), in(34, Wire::kF64, 5),
            in(42, Wire::kF64, 6));
// The read repeats both leading u16 values of the write, which makes its request 10 bytes long
// instead of 8.
MH_CTRL_ROW(QXTOB_Rtcp_GetWorkpieceOffset, cmd::kRtcpGetWorkpieceOffset, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            out(10, Wire::kF64, 0), out(18, Wire::kF64, 1), out(26, Wire::kF64, 2), out(34, Wire::kF64, 3),
            out(42, Wire::kF64, 4));

// Request and reply each carry five doubles but start them at 8 and 10, so the request is 48 bytes
// and the reply must reach 50. Ranges such as in(8) and out(10) overlap only as numbers, since
// they lie in separate payloads.
MH_CTRL_ROW(QXTOB_Rtcp_Forward, cmd::kRtcpForward, 48, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4), in(40, Wire::kF64, 5),
            out(10, Wire::kF64, 0), out(18, Wire::kF64, 1), out(26, Wire::kF64, 2), out(34, Wire::kF64, 3),
            out(42, Wire::kF64, 4));
MH_CTRL_ROW(QXTOB_Rtcp_ForwardSecond, cmd::kRtcpForwardSecond, 48, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4), in(40, Wire::kF64, 5),
            out(10, Wire::kF64, 0), out(18, Wire::kF64, 1), out(26, Wire::kF64, 2), out(34, Wire::kF64, 3),
            out(42, Wire::kF64, 4));
// The layout equals that of the two rows above; only the command id tells the controller which
// operation to run.
MH_CTRL_ROW(QXTOB_Rtcp_Inverse, cmd::kRtcpInverse, 48, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4), in(40, Wire::kF64, 5),
            out(10, Wire::kF64, 0), out(18, Wire::kF64, 1), out(26, Wire::kF64, 2), out(34, Wire::kF64, 3),
            out(42, Wire::kF64, 4));

int32_t QXTOB_Rtcp_GetJointsDirection(uint16_t connect_no, uint16_t crd, uint32_t values[kRtcpJoints],
                                      uint32_t* count) {
    // The array bound in the signature is not enforced by the language, so kRtcpJoints is passed
    // on as the capacity. The caller's array must hold that many entries.
    return QXTOB_System_GetDwordListByU8(connect_no, cmd::kRtcpGetJointsDirection, crd, values, kRtcpJoints, count);
}
}  // namespace mh::ctrlcmd
