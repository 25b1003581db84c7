/* motionhost: card interface (kar_*). Every call returns 0 on success. */
#ifndef MOTIONHOST_KAR_H
#define MOTIONHOST_KAR_H

#include "motionhost/export.h"

/* Debug log of the card calls. mode 1 logs every call, 0 failing calls only, 2 nothing; the mode
 * is kept in "c:\CardConfig.ini". A file name without a path separator is placed beside the
 * executable. Returns 2 (and changes nothing) for a null name or one of 256 characters or more. */
MH_API uint16_t kar_set_debug_mode(uint16_t mode, const char* file_name);
/* The mode and the log file's path; file_name must hold 288 characters. 2 for a null pointer. */
MH_API uint16_t kar_get_debug_mode(uint16_t* mode, char* file_name);

#endif
