// Whole files between the host and the controller: the chunked download into the file store
// (302) or RAM (301), the chunked upload (306), the checks a firmware package (type 3) and a
// hardware-bound file (type 222) pass before anything is sent, the firmware version check (189),
// the G-code file lookup and listing (311, 312) and the deletion of a file by type (323).
//
// A transfer is a header packet 0, then chunks 1, 2, ... with the last one numbered 0xFFFF;
// the connection's progress fraction runs from 0 towards 1 before each chunk and returns to 0
// when the transfer ends. Local files are opened by the path exactly as the caller gives it;
// nothing the controller sends ever becomes a local path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kFileToRam = 301;
inline constexpr uint16_t kFileToStore = 302;
inline constexpr uint16_t kFileUpload = 306;
inline constexpr uint16_t kGcodeCheckFile = 311;
inline constexpr uint16_t kGcodeFileName = 312;
inline constexpr uint16_t kFileDelete = 323;
inline constexpr uint16_t kVersionCheck = 189;
}  // namespace cmd

inline constexpr uint16_t kFileTypePackage = 3;
inline constexpr uint16_t kFileTypeHardwareBound = 222;
// Statuses of the transfers beside the shared ones.
inline constexpr int32_t kNoMemory = 6;        // allocation, or a local file not read or written whole
inline constexpr int32_t kBadPackage = 12;     // CRC, trailer or header of a package or type-222 file
inline constexpr int32_t kWrongHardware = 14;  // type id or hardware version differs from the controller's
// Longest name on the controller (longer gives 13).
inline constexpr size_t kMaxControllerName = 1024;
// Longest local path a transfer takes, the platform's longest path (longer gives 2, and nothing
// past it and the terminator is read).
inline constexpr size_t kMaxLocalPath = 4095;
// True when `path` is there and ends within kMaxLocalPath characters.
bool local_path_fits(const char* path);
// Chunk sizes: a serial chunk stays short, a TCP chunk request (2011 bytes) fits the payload limit.
inline constexpr uint32_t kFileChunkSerial = 200;
inline constexpr uint32_t kFileChunkOther = 2000;
// Packet numbers are 16-bit and 0xFFFF marks the last chunk (and the abort of an upload).
inline constexpr uint32_t kMaxChunks = 0xFFFF;
inline constexpr uint16_t kLastPacket = 0xFFFF;
// Largest file an upload accepts from a controller's header (larger gives 6, nothing allocated).
inline constexpr uint32_t kMaxUploadSize = 128u * 1024u * 1024u;
// Largest local file a download reads: as many full TCP chunks as packet numbers allow.
inline constexpr size_t kMaxDownloadSize = size_t{kMaxChunks} * kFileChunkOther;
// G-code file names of command 312 are copied into buffers of this many bytes (the name and its
// terminator; a longer name gives 100 with nothing stored).
inline constexpr size_t kGcodeNameSize = 256;
// Longest G-code name command 311 takes.
inline constexpr size_t kMaxGcodeLookupName = 2040;
// The G-code lookup's answer: at most this many data bytes (more: 100).
inline constexpr size_t kGcodeLookupReply = 4;

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR).
uint16_t QXTOB_File_Crc16Xmodem(const uint8_t* data, size_t length);

// The leading decimal number of a fixed-size text field (blanks and a sign accepted; the scan
// never passes the field).
int32_t leading_number(const uint8_t* field, size_t size);

struct PackageVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
};
// The version a package's path names: "v<major>.<minor>.<patch>", one character per number, the
// last 'v' or 'V' that starts it winning; the whole text counts, directories too.
PackageVersion parse_package_version(const char* text);

extern const RowCommand<int32_t(int32_t major, int32_t minor, int32_t patch)> QXTOB_File_SendVersionCheck;
extern const RowCommand<int32_t(uint16_t type)> QXTOB_File_Delete;

// Parses the version of `text` and sends it; a controller that does not know the check (17, 24)
// counts as success.
int32_t QXTOB_File_CheckPackageVersion(uint16_t connect_no, const char* text);

// Header and chunks of `length` bytes under `command` (301 or 302). More than 65535 chunks: 2.
int32_t QXTOB_File_SendChunked(uint16_t connect_no, uint16_t command, const uint8_t* data, uint32_t length,
                               const char* name /* optional */, uint16_t type);
// The type-222 check (then bytes 20 onward are sent), else the data unchanged.
int32_t QXTOB_File_SendFile(uint16_t connect_no, uint16_t command, const uint8_t* data, uint32_t length,
                            const char* name /* optional */, uint16_t type);
// Memory blocks sent that way: into the file store (302) under `name`, or into RAM (301).
int32_t QXTOB_File_SendBlockToStore(uint16_t connect_no, const uint8_t* data, uint32_t length, const char* name,
                                    uint16_t type);
int32_t QXTOB_File_SendBlockToRam(uint16_t connect_no, const uint8_t* data, uint32_t length, uint16_t type);
// A local file into the file store (302). Type 3 is a firmware package: its layout checked before
// anything is sent, then the version check (189), its CRC trailer and type id (73), then sent in
// two parts, the first under the control-program name of `bus_kind`.
int32_t QXTOB_File_Download(uint16_t connect_no, const char* path, const char* name, uint16_t type, int32_t bus_kind);
// A local file into RAM (301), without a name.
int32_t QXTOB_File_DownloadToRam(uint16_t connect_no, const char* path, uint16_t type);

// The upload header: the controller's file size.
int32_t QXTOB_File_UploadBegin(uint16_t connect_no, uint32_t* size, const char* name /* optional */, uint16_t type);
// Chunks into `buffer` until the controller marks the last one. More data than `capacity`: the
// buffer filled, the upload aborted, 15. A reply that does not carry what it announces, or no
// end in sight: aborted, 18.
int32_t QXTOB_File_UploadChunks(uint16_t connect_no, uint8_t* buffer, uint32_t capacity,
                                uint32_t* received /* optional */, uint16_t type);
// A controller file into a local file, written only once the whole upload has come in, with
// exactly the bytes received.
int32_t QXTOB_File_Upload(uint16_t connect_no, const char* path, const char* name, uint16_t type);

// Command 311: exists 0 when the controller answers -1, else 1 and the id; a reply of fewer than
// four bytes gives 18, a longer one 100, both with nothing stored.
int32_t QXTOB_Gcode_CheckFile(uint16_t connect_no, const char* name, uint8_t* exists, int32_t* id /* optional */);
// Command 312: the name (into kGcodeNameSize bytes, terminated) and the number beside it; a reply
// without the number gives 18 with nothing stored.
int32_t QXTOB_Gcode_GetFileName(uint16_t connect_no, uint16_t selector, char* name /* optional */,
                                int32_t* number /* optional */);

}  // namespace mh::ctrlcmd
