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

/* ---- Start-up and close ----
 * A simulated card plugged into the virtual PCI bus is found like a real one; without one the
 * bus is empty and no card is found. */

/* Finds, opens and identifies every PCI card and sorts the cards into card numbers by the
 * number on their switch: the number of PCI cards; 0 when there is none, on failure, and when
 * the cards were already started (the call is then counted, and undone by kar_board_close);
 * -1 - n when two cards, or a PCI card and an Ethernet card, carry card number n; -1 when the
 * card mutex cannot be had. */
MH_API int16_t kar_board_init(void);
/* Starts the one PCI card switched to card_no: the number of PCI cards on the bus, 0 when it is
 * not found (or the cards were already started), -1 when the card mutex cannot be had. */
MH_API int16_t kar_board_init_onecard(uint16_t card_no);
/* Adds a card attached over Ethernet (TCP port 5064 of ip_address) as card_no: 0 attached; -2
 * the number is already on the card list; -1 card_no above 15; else the link's or the card's
 * status. A card that does not answer its information query stays attached but not listed. */
MH_API int16_t kar_board_init_eth(uint16_t card_no, const char* ip_address);
/* Stops the axes of every card, closes the Ethernet links and the PCI devices and empties the
 * card list: 0 or the last failing stop or close status. */
MH_API uint16_t kar_board_close(void);
MH_API uint16_t kar_board_close_onecard(uint16_t card_no);
/* Closes the cards and pulses the reset register of every card; start the cards again after it. */
MH_API uint16_t kar_board_reset(void);
MH_API uint16_t kar_board_reset_onecard(uint16_t card_no);
MH_API uint16_t kar_cool_reset(uint16_t card_no);
MH_API uint16_t kar_original_reset(uint16_t card_no);

/* ---- Card list and identity ---- */

/* The card list: its length and each entry's card type and card number (arrays of 16; any
 * pointer may be null). 0. */
MH_API uint16_t kar_get_CardInfList(uint16_t* count, uint32_t* types, uint16_t* numbers);
/* The card numbers of the list (an array of 16). 0. */
MH_API uint16_t kar_get_CardIdList(uint16_t* numbers);
MH_API uint16_t kar_get_card_ID(uint16_t card_no, int32_t* switch_number);
MH_API uint16_t kar_get_card_version(uint16_t card_no, int32_t* hardware_id);
MH_API uint16_t kar_get_card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version);
MH_API uint16_t kar_get_card_lib_version(int32_t* version);
MH_API uint16_t kar_get_total_axes(uint16_t card_no, int32_t* axes);
/* 8 on a card of the newer command set, 4 on the newest platform, else 3. */
MH_API uint16_t kar_get_total_liners(uint16_t card_no, int32_t* count);
MH_API uint16_t kar_read_platform_version(uint16_t card_no, uint32_t* platform);
/* 0 card in a PCI slot, 2 attached over Ethernet. */
MH_API uint16_t kar_get_connect_type(uint16_t card_no, uint16_t* connect_type);
/* Up to 16 texts kept for the application (each cut to 15 characters): 0; 2 for more than 16
 * or a null array. */
MH_API uint16_t kar_set_eth_init_para(uint16_t count, const char* const* texts);
/* The kept texts into buffers of 16 bytes each (null buffers skipped). 0; 2 for a null count. */
MH_API uint16_t kar_get_eth_init_para(uint16_t* count, char* const* texts);

#endif
