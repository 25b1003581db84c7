/* motionhost: controller interface (tob_*). Every call returns 0 on success. */
#ifndef MOTIONHOST_TOB_H
#define MOTIONHOST_TOB_H

#include "motionhost/export.h"

/* Link settings, process-wide; they apply to links opened afterwards. */

/* TCP connect time-out in ms; 0 restores the default of 5000 ms. Returns 0. */
MH_API uint16_t tob_set_connect_timeout(uint32_t timeout_ms);
/* Send and receive time-outs of TCP sockets in ms; 0 keeps the socket's default. Returns 0. */
MH_API uint16_t tob_set_send_recv_timeout(uint32_t send_timeout_ms, uint32_t recv_timeout_ms);

/* Controller call log: mode 0 logs failed calls only, 2 nothing, any other value every call.
 * pFileName is the log file ("c:\\TOBDebugLog.txt" by default); a name without a backslash is
 * taken relative to the application's directory. The mode is also stored as OutputEnable in
 * [DebugConfig] of "c:\\CardConfig.ini". Returns 2, changing nothing, when the path (with the
 * application's directory in front where that applies) is longer than 254 characters. */
MH_API uint16_t tob_set_debug_mode(uint16_t mode, const char* pFileName);
/* Copies the mode and the log path (a 256-byte buffer); either pointer may be NULL. Returns 0. */
MH_API uint16_t tob_get_debug_mode(uint16_t* mode, char* pFileName);

/* Reply time-out in ms of every request on an open connection (5000 after open).
 * 9 when the connection number is above 254 or the connection is not open. */
MH_API uint16_t tob_set_timeout(uint16_t ConnectNo, int32_t timeout);

#endif
