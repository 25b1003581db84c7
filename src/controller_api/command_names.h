// The command-layer names the controller front end calls, declared once for the layer (both
// layers name their statuses alike, so the statuses are not among them: the front end's own are
// in call_template.h).
#pragma once

#include "controller_commands/basic.h"
#include "controller_commands/convert.h"
#include "controller_commands/generic.h"
#include "controller_commands/motion.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "controller_commands/wire.h"

namespace mh::ctrlapi {

using ctrlcmd::NetReplyBuffer;
using ctrlcmd::NetRequest;
using ctrlcmd::QXTOB_Basic_ReadVar;
using ctrlcmd::QXTOB_Io_GetAxisIoStatusRecord;
using ctrlcmd::QXTOB_Motion_CheckDoneEx;
using ctrlcmd::QXTOB_Motion_CheckDown;
using ctrlcmd::QXTOB_Motion_GetChangePosSpeedInbit;
using ctrlcmd::QXTOB_Motion_GetDistanceToStart;
using ctrlcmd::QXTOB_Motion_GetEncoderValues;
using ctrlcmd::QXTOB_Motion_GetPositionValues;
using ctrlcmd::QXTOB_Motion_GetStopReason;
using ctrlcmd::QXTOB_Motion_GetTargetPositionValues;
using ctrlcmd::QXTOB_Motion_PmoveExtern;
using ctrlcmd::QXTOB_Motion_PmoveExternMid;
using ctrlcmd::QXTOB_Motion_SetAbsoluteTarget;
using ctrlcmd::QXTOB_Motion_SetChangePosSpeedConfig;
using ctrlcmd::QXTOB_Motion_SetPositionValue;
using ctrlcmd::QXTOB_Motion_SetRelativeDistance;
using ctrlcmd::QXTOB_Motion_Vmove;
using ctrlcmd::QXTOB_Param_Get32;
using ctrlcmd::QXTOB_Param_Set32;
using ctrlcmd::QXTOB_System_GetBytes;
using ctrlcmd::QXTOB_System_GetBytesByU8;
using ctrlcmd::QXTOB_System_GetControllerInfo;
using ctrlcmd::QXTOB_System_GetDwordListByU8;
using ctrlcmd::QXTOB_System_GetI32;
using ctrlcmd::QXTOB_System_GetU16ArrayByU16;
using ctrlcmd::QXTOB_System_GetU16ByU8;
using ctrlcmd::QXTOB_System_GetU32ByU16;
using ctrlcmd::QXTOB_System_GetU8;
using ctrlcmd::QXTOB_System_GetU8ByU8;
using ctrlcmd::QXTOB_System_PingIp;
using ctrlcmd::QXTOB_System_QueryBytesByI32Array;
using ctrlcmd::QXTOB_System_ReadVersionTriple;
using ctrlcmd::QXTOB_System_SendCmd;
using ctrlcmd::QXTOB_System_SendCmdBytes;
using ctrlcmd::QXTOB_System_SendCmdI32Array;
using ctrlcmd::QXTOB_System_SendCmdU16Array;
using ctrlcmd::QXTOB_System_SendCmdU16Doubles;
using ctrlcmd::QXTOB_System_SendCmdU8;
using ctrlcmd::VersionTriple;
using ctrlcmd::WireReader;
using ctrlcmd::WireWriter;
using ctrlcmd::basic_fixed_to_double;
using ctrlcmd::kAllAxesByte;
using ctrlcmd::kAxisIoEnableFlag;
using ctrlcmd::kAxisIoRecordSize;
using ctrlcmd::kBadReplyLength;
using ctrlcmd::kControllerInfoWords;
using ctrlcmd::kMaxNetPayload;
using ctrlcmd::kMaxReplyData;
using ctrlcmd::kNetHeaderSize;
using ctrlcmd::kUnknownCommand;
using ctrlcmd::narrow_to_f32;
using ctrlcmd::saturating_trunc;
using ctrlcmd::thousandths_rounded;
using ctrlcmd::thousandths_truncated;
using ctrlcmd::transact;
namespace cmd = ctrlcmd::cmd;
namespace param = ctrlcmd::param;

}  // namespace mh::ctrlapi
