/* motionhost: card interface (kar_*). Every call returns 0 on success unless stated. */
#ifndef MOTIONHOST_KAR_H
#define MOTIONHOST_KAR_H

#include "motionhost/export.h"

/* Raw 32-bit access to window 0 of the card at PCI enumeration index `index` (0..15), under the
 * card command lock. The write returns 0; 9 for an index above 15; 1 when no card is open at
 * that index; 2 for an offset beyond the window. The read returns the word (0 for an index
 * above 15, a card that is not open or an offset beyond the window). */
MH_API uint16_t write_dword_pci_register(uint16_t index, uint16_t offset, uint32_t value);
MH_API uint32_t read_dword_pci_register(uint16_t index, uint16_t offset);

/* Debug log of the card calls. mode 1 logs every call, 0 failing calls only, 2 nothing; the mode
 * is kept in "c:\CardConfig.ini". A file name without a path separator is placed beside the
 * executable. Returns 2 (and changes nothing) for a null name or one of 256 characters or more. */
MH_API uint16_t kar_set_debug_mode(uint16_t mode, const char* file_name);
/* The mode and the log file's path; file_name must hold 288 characters. 2 for a null pointer. */
MH_API uint16_t kar_get_debug_mode(uint16_t* mode, char* file_name);

#endif
