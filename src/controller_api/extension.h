// The extension-axis register protocol as the controller exports see it: the protocol itself is
// in controller_commands/extension.h (register map, presence, mailbox commands, direct reads);
// this header names it in the exports' namespace. What stays here is the export that loads the
// register map (tob_config_can_profile, in extension.cpp).
#pragma once

#include "controller_commands/extension.h"

namespace mh::ctrlapi {

using ctrlcmd::ext_axis_io_status;
using ctrlcmd::ext_check_done;
using ctrlcmd::ext_emg_stop;
using ctrlcmd::ext_f32_of;
using ctrlcmd::ext_get_alm_mode;
using ctrlcmd::ext_get_backlash;
using ctrlcmd::ext_get_el_mode;
using ctrlcmd::ext_get_emg_mode;
using ctrlcmd::ext_get_equiv;
using ctrlcmd::ext_get_home_pin_logic;
using ctrlcmd::ext_get_home_profile;
using ctrlcmd::ext_get_homemode;
using ctrlcmd::ext_get_position;
using ctrlcmd::ext_get_profile;
using ctrlcmd::ext_get_pulse_outmode;
using ctrlcmd::ext_get_s_profile;
using ctrlcmd::ext_get_softlimit;
using ctrlcmd::ext_home_move;
using ctrlcmd::ext_load_register_map;
using ctrlcmd::ext_mailbox_timeout_ms;
using ctrlcmd::ext_pmove;
using ctrlcmd::ext_present;
using ctrlcmd::ext_probe;
using ctrlcmd::ext_read_axis_status;
using ctrlcmd::ext_read_check_register;
using ctrlcmd::ext_read_incoil;
using ctrlcmd::ext_read_inport;
using ctrlcmd::ext_read_outcoil;
using ctrlcmd::ext_read_outport;
using ctrlcmd::ext_reset_register_map;
using ctrlcmd::ext_run_command;
using ctrlcmd::ext_run_query;
using ctrlcmd::ext_set_alm_mode;
using ctrlcmd::ext_set_backlash;
using ctrlcmd::ext_set_el_mode;
using ctrlcmd::ext_set_emg_mode;
using ctrlcmd::ext_set_equiv;
using ctrlcmd::ext_set_home_pin_logic;
using ctrlcmd::ext_set_home_profile;
using ctrlcmd::ext_set_homemode;
using ctrlcmd::ext_set_mailbox_timeout_ms;
using ctrlcmd::ext_set_position;
using ctrlcmd::ext_set_profile;
using ctrlcmd::ext_set_pulse_outmode;
using ctrlcmd::ext_set_s_profile;
using ctrlcmd::ext_set_softlimit;
using ctrlcmd::ext_stop;
using ctrlcmd::ext_u32_of;
using ctrlcmd::ext_vmove;
using ctrlcmd::ext_write_outbit;
using ctrlcmd::ExtImage;
using ctrlcmd::g_AxisStatusAddr;
using ctrlcmd::g_CheckAddr;
using ctrlcmd::g_CmdAddr;
using ctrlcmd::g_IoInAddr;
using ctrlcmd::g_IoOutAddr;
using ctrlcmd::g_PosAddr;
using ctrlcmd::g_StateAddr;
using ctrlcmd::kExtAxisStatusAddrDefault;
using ctrlcmd::kExtCheckAddrDefault;
using ctrlcmd::kExtCmdAddrDefault;
using ctrlcmd::kExtErrorFlag;
using ctrlcmd::kExtIoInAddrDefault;
using ctrlcmd::kExtIoOutAddrDefault;
using ctrlcmd::kExtMailboxTimeoutDefaultMs;
using ctrlcmd::kExtPosAddrDefault;
using ctrlcmd::kExtPresentMark;
using ctrlcmd::kExtStateAddrDefault;
using ctrlcmd::kExtTimedOut;
namespace extcode = ctrlcmd::extcode;

}  // namespace mh::ctrlapi
