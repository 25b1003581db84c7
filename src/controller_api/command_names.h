// The command-layer names the controller front end calls, declared once for the layer. The
// front end's own statuses are in call_template.h; of the command layer's it names only the
// controller's "unknown command" answer, which some exports test for.
#pragma once

#include "controller_commands/basic.h"
#include "controller_commands/convert.h"
#include "controller_commands/fieldbus.h"
#include "controller_commands/frame_limits.h"
#include "controller_commands/motion.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "controller_commands/system.h"

namespace mh::ctrlapi {

using ctrlcmd::basic_fixed_to_double;
using ctrlcmd::kAllAxesByte;
using ctrlcmd::kBusCanopen;
using ctrlcmd::kBusEthercat;
using ctrlcmd::kBusRtex;
using ctrlcmd::kControllerInfoWords;
using ctrlcmd::kExtraAxes;
using ctrlcmd::kIpAddrSize;
using ctrlcmd::kMaxReplyData;
using ctrlcmd::kOwnAxes;
using ctrlcmd::kReleaseTextSize;
using ctrlcmd::kUnknownCommand;
using ctrlcmd::PositionForm;
using ctrlcmd::PositionKind;
using ctrlcmd::QXTOB_Basic_ReadVar;
using ctrlcmd::QXTOB_Fieldbus_ChangeTorque;
using ctrlcmd::QXTOB_Fieldbus_GetAxisCount;
using ctrlcmd::QXTOB_Fieldbus_GetIoCounts;
using ctrlcmd::QXTOB_Fieldbus_GetTorque;
using ctrlcmd::QXTOB_Fieldbus_Reset;
using ctrlcmd::QXTOB_Fieldbus_SetTorqueDelayCycle;
using ctrlcmd::QXTOB_Fieldbus_TorqueMove;
using ctrlcmd::QXTOB_Io_GetAxisIoStatusWord;
using ctrlcmd::QXTOB_Motion_CheckDoneEx;
using ctrlcmd::QXTOB_Motion_CheckDown;
using ctrlcmd::QXTOB_Motion_ClearStopReason;
using ctrlcmd::QXTOB_Motion_DecelStop;
using ctrlcmd::QXTOB_Motion_FollowVectorSpeed;
using ctrlcmd::QXTOB_Motion_GetChangePosSpeedConfig;
using ctrlcmd::QXTOB_Motion_GetChangePosSpeedInbit;
using ctrlcmd::QXTOB_Motion_GetChangePosSpeedState;
using ctrlcmd::QXTOB_Motion_GetDistanceToStart;
using ctrlcmd::QXTOB_Motion_GetPositions;
using ctrlcmd::QXTOB_Motion_GetRunMode;
using ctrlcmd::QXTOB_Motion_GetRunModes;
using ctrlcmd::QXTOB_Motion_GetStopReason;
using ctrlcmd::QXTOB_Motion_ImmediateStop;
using ctrlcmd::QXTOB_Motion_PmoveAbsolute;
using ctrlcmd::QXTOB_Motion_PmoveDist;
using ctrlcmd::QXTOB_Motion_PmoveExternAcc;
using ctrlcmd::QXTOB_Motion_PmoveExternMid;
using ctrlcmd::QXTOB_Motion_PmoveExternTime;
using ctrlcmd::QXTOB_Motion_PmovePrepare;
using ctrlcmd::QXTOB_Motion_PmoveRelative;
using ctrlcmd::QXTOB_Motion_PmoveStart;
using ctrlcmd::QXTOB_Motion_SetAbsoluteTarget;
using ctrlcmd::QXTOB_Motion_SetChangePosSpeedConfig;
using ctrlcmd::QXTOB_Motion_SetChangePosSpeedInbit;
using ctrlcmd::QXTOB_Motion_SetPosition;
using ctrlcmd::QXTOB_Motion_SetRelativeDistance;
using ctrlcmd::QXTOB_Motion_SineOscillate;
using ctrlcmd::QXTOB_Motion_SineOscillateStop;
using ctrlcmd::QXTOB_Motion_SineSetAmplitudeTacc;
using ctrlcmd::QXTOB_Motion_UpdateTargetMid;
using ctrlcmd::QXTOB_Motion_UserlibImdStop;
using ctrlcmd::QXTOB_Motion_Vmove;
using ctrlcmd::QXTOB_Motion_VmoveAfter;
using ctrlcmd::QXTOB_Motion_VmoveBefore;
using ctrlcmd::QXTOB_Motion_VmoveDir;
using ctrlcmd::QXTOB_Param_Get32;
using ctrlcmd::QXTOB_Param_Set32;
using ctrlcmd::QXTOB_Param_SetF32;
using ctrlcmd::QXTOB_System_BoardReset;
using ctrlcmd::QXTOB_System_FormatFlash;
using ctrlcmd::QXTOB_System_GetAxisCount;
using ctrlcmd::QXTOB_System_GetCom;
using ctrlcmd::QXTOB_System_GetControllerInfo;
using ctrlcmd::QXTOB_System_GetFirmwareDate;
using ctrlcmd::QXTOB_System_GetHardwareVersion;
using ctrlcmd::QXTOB_System_GetIpAddr;
using ctrlcmd::QXTOB_System_GetReleaseText;
using ctrlcmd::QXTOB_System_GetTotalLiners;
using ctrlcmd::QXTOB_System_GetTypeWord;
using ctrlcmd::QXTOB_System_PingIp;
using ctrlcmd::QXTOB_System_ReadPersistent;
using ctrlcmd::QXTOB_System_ReadVersionTriple;
using ctrlcmd::QXTOB_System_SendKeepAlive;
using ctrlcmd::QXTOB_System_SetCom;
using ctrlcmd::QXTOB_System_SetIpAddr;
using ctrlcmd::QXTOB_System_SoftReset;
using ctrlcmd::QXTOB_System_WritePersistent;
using ctrlcmd::thousandths_rounded;
using ctrlcmd::VersionTriple;
namespace param = ctrlcmd::param;

}  // namespace mh::ctrlapi
