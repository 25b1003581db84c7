// Card files from and to host files: packages checked against the card before they are sent
// (firmware, two-part and boot packages, memory files with a header), the configuration file,
// uploads into host files, and FoE transfers to a fieldbus slave behind the card.
//
// Host file names go through the system's path mapping (a bare name is taken from the
// executable's directory); a mapped path over 260 characters gives 2 before anything is read or
// sent. Card file names are only ever sent to the card. Host files are written whole (under a
// temporary name, then renamed) and never through a symbolic link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "card_access/card_context.h"
#include "card_access/card_transfers.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdFirmwareDownload = 79;
inline constexpr uint16_t kCmdConfigDownload = 99;
inline constexpr uint16_t kCmdConfigUpload = 100;
inline constexpr uint16_t kCmdFirmwareAnnounce = 268;
inline constexpr uint16_t kCmdFileDownload = 302;
inline constexpr uint16_t kCmdFileUpload = 306;
inline constexpr uint16_t kCmdFoeDownload = 1123;
inline constexpr uint16_t kCmdFoeUpload = 1125;

inline constexpr uint8_t kFileTypePackage = 3;
inline constexpr uint8_t kFileTypeMemfile = 201;
inline constexpr uint8_t kFileTypeSlotted = 202;
inline constexpr uint8_t kFileTypeBoot = 204;
inline constexpr uint8_t kFileTypeFoe = 209;
inline constexpr uint8_t kFileTypeCheckedMemfile = 222;

inline constexpr size_t kHostPathMax = 260;
inline constexpr size_t kFoeNameMax = 64;

// Status 2 data missing; 12 header too short or its CRC wrong (type 222); 14 hardware id of
// the header differs from the card's; else the download's.
uint16_t card_download_checked(card::CardContext* ctx, uint16_t command, const uint8_t* data, size_t length,
                               const char* name, uint8_t file_type);
uint16_t card_download_memfile(card::CardContext* ctx, const uint8_t* data, size_t length, const char* name,
                               uint8_t file_type);
// A host file under the card name; type 3 and 204 are packages checked against the card and
// stored under their own names (the card name is then not read, and may be null). For the other
// types a null card name gives 2 before the host file is read; 2 or 6 for the host file come
// before 13 for a card name over 16 characters.
uint16_t card_download_file(card::CardContext* ctx, const char* host_path, const char* name, uint8_t file_type);
// A firmware package: trailer CRC, package id rules, announcement (10014 refused), image.
uint16_t card_download_firmware(card::CardContext* ctx, const char* host_path);
uint16_t card_download_configfile(card::CardContext* ctx, const char* host_path, const char* name);
uint16_t card_upload_configfile(card::CardContext* ctx, const char* host_path, const char* name);
// Card file into a host file (type 202: the slot probe picks the slot; no file in any slot: 0,
// nothing written).
uint16_t card_upload_file_by_cmd(card::CardContext* ctx, uint16_t command, const char* host_path, const char* name,
                                 uint8_t file_type);
uint16_t card_upload_file(card::CardContext* ctx, const char* host_path, const char* name, uint8_t file_type);
// Card file into a buffer of `size` bytes; `out_size` holds the bytes received (0 when no slot
// holds a file of type 202). A failed upload leaves the buffer and `out_size` as they were.
uint16_t card_upload_memfile_by_cmd(card::CardContext* ctx, uint16_t command, uint8_t* buffer, uint32_t size,
                                    const char* name, uint32_t* out_size, uint8_t file_type);
uint16_t card_upload_memfile(card::CardContext* ctx, uint8_t* buffer, uint32_t size, const char* name,
                             uint32_t* out_size, uint8_t file_type);
// FoE: the three caller values go to the card as they are. The download reads its host file (2,
// 6) before it checks the slave name (13), and checks the name before it sends anything.
uint16_t card_download_foe(card::CardContext* ctx, uint16_t v1, uint32_t v2, uint32_t v3, const char* host_path,
                           const char* slave_name);
uint16_t card_upload_foe(card::CardContext* ctx, uint16_t v1, uint32_t v2, uint32_t v3, const char* host_path,
                         const char* slave_name);

// The host path a system file name maps to; false when the name is missing, maps nowhere or is
// longer than kHostPathMax.
bool card_host_path(const char* name, std::string* out);

}  // namespace mh::cardcmd
