/*
 * Moves files between the host and a controller in numbered packets and answers two G-code file
 * lookups. Downloads pass through QXTOB_File_SendFile, which checks and strips a hardware-bound
 * head, into QXTOB_File_SendChunked, which sends a header as packet 0 and then the data. Uploads
 * run the other way: packet 0 asks for the size, numbered requests fill a buffer, and the local
 * file is written last. Both chunk loops publish a progress fraction for the connection and set it
 * back to 0 on success and on failure.
 */
#include "controller_commands/file_transfer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "controller_commands/generic.h"
#include "controller_commands/identity.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/system.h"
#include "controller_commands/value_readers.h"
#include "link/crc.h"
#include "link/modbus_master.h"
#include "platform/files.h"

namespace mh::ctrlcmd {

// The three numbers are 32-bit fields at offsets 6, 10 and 14, so the request ends at 14 + 4 = 18
// bytes.
MH_CTRL_ROW(QXTOB_File_SendVersionCheck, cmd::kVersionCheck, 18, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1),
            in(14, Wire::kI32, 2));
MH_CTRL_ROW(QXTOB_File_Delete, cmd::kFileDelete, 8, in(6, Wire::kU16, 0));

namespace {

constexpr size_t kPackageHeader = 10;  // type id text (6) and the first part's length (4)
constexpr size_t kPackageIdField = 6;
constexpr uint8_t kTrailerMarker[4] = {0x0F, 0x0E, 0x0F, 0x0E};
// Four marker bytes, then a 16-bit CRC with its low byte first.
constexpr size_t kTrailerSize = 6;
constexpr size_t kBoundHeader = link::kCheckedHeadBytes;  // hardware version text (18) and the CRC of the text (2)
constexpr size_t kBoundVersionField = link::kCheckedHeadCrcAt;
constexpr char kSecondPartName[] = "libbasic.so";

// Names are looked at up to one character past the longest allowed, never further.
size_t bounded_length(const char* text, size_t longest) { return text == nullptr ? 0 : strnlen(text, longest + 1); }

bool record_open(uint16_t connect_no) { return link_type(connect_no) != 0; }

// The packet size depends on the link type, so the packet count of the same data can differ
// between connections.
uint32_t chunk_size(uint16_t connect_no) {
    return link_type(connect_no) == link::kLinkTypeSerial ? kFileChunkSerial : kFileChunkOther;
}

// Anything but a digit counts as 0, including the zero character that stands for a number not yet
// seen.
int32_t digit_value(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// The controller-side name of a package's first part; a bus kind other than 1 or 2 gets the plain
// name.
const char* control_program_name(int32_t bus_kind) {
    switch (bus_kind) {
        case 1: return "tob_etc_control";
        case 2: return "tob_rtex_control";
        default: return "tob_control";
    }
}

// Reads the whole file into `data`. A path that is null or too long is refused before the file
// system is touched, and kIoError leaves the switch to become kNoMemory.
int32_t read_local(const char* path, std::vector<uint8_t>& data) {
    if (!local_path_fits(path)) return kBadArgument;
    switch (platform::read_local_file(path, data, kMaxDownloadSize)) {
        case platform::LocalFile::kOk: return kOk;
        // A file beyond the packet numbering could never be sent.
        case platform::LocalFile::kCannotOpen:
        case platform::LocalFile::kTooLarge: return kBadArgument;
        case platform::LocalFile::kIoError: break;
    }
    return kNoMemory;
}

// The upload's abort packet; its answer is not looked at.
void abort_upload(uint16_t connect_no, uint16_t type) {
    NetRequest request(cmd::kFileUpload);
    request.args().u8(type).u16(kLastPacket);
    (void)transact(connect_no, request);
}

// Ends an upload the controller still considers running. The caller's status is passed through, so
// the outcome of the abort cannot hide the first error.
int32_t upload_failed(uint16_t connect_no, uint16_t type, int32_t status) {
    abort_upload(connect_no, type);
    set_transfer_progress(connect_no, 0.0f);
    return status;
}

// The chunk loop of an upload; `got` is the number of bytes in `buffer` in every outcome.
int32_t upload_chunks(uint16_t connect_no, uint8_t* buffer, uint32_t capacity, uint32_t& got, uint16_t type,
                      bool& marked) {
    // Both results are set before the first request, so they are valid on an early failure too.
    got = 0;
    marked = false;
    // Packet 0 belongs to QXTOB_File_UploadBegin; the increment before use makes the first chunk
    // request number 1.
    uint32_t k = 0;
    while (got < capacity) {
        set_transfer_progress(connect_no, static_cast<float>(got) / static_cast<float>(capacity));
        // Packet 0xFFFF is the abort: a controller that never ends is stopped before it.
        if (++k >= kMaxChunks) return upload_failed(connect_no, type, kBadReplyLength);
        NetRequest request(cmd::kFileUpload);
        request.args().u8(type).u16(k);
        NetReplyBuffer reply;
        const int32_t status = transact(connect_no, request, reply);
        // When the exchange itself fails no abort packet is sent; only the progress is put back.
        if (status != kOk) {
            set_transfer_progress(connect_no, 0.0f);
            return status;
        }
        struct Chunk {
            bool last;
            size_t length;
            std::array<uint8_t, kMaxReplyData> bytes;
        };
        // u16 packet marker, u16 length, then that many bytes; only the last may be empty.
        const auto [read, chunk] = decode(reply, [](const Fields& r) {
            Chunk c{};
            c.last = r.u16(0) == kLastPacket;
            // The length the controller states is held to the room in `bytes`, so the copy below
            // stays inside the array.
            c.length = std::min(r.count(r.u16(2), 4, 1), c.bytes.size());
            // An empty chunk that is not the last would leave `got` where it was, so it is
            // rejected as a bad reply.
            r.require(c.length != 0 || c.last);
            r.copy(4, c.bytes.data(), c.length);
            return c;
        });
        if (read != kOk) return upload_failed(connect_no, type, read);
        const bool last = chunk.last;
        const uint32_t n = static_cast<uint32_t>(chunk.length);
        // Comparing with the room left, rather than adding to `got`, cannot overflow. With
        // capacity 100, 90 bytes held and a chunk of 20, the first 10 are kept, `got` becomes 100
        // and the upload is aborted with kNoRoom.
        if (n > capacity - got) {
            std::memcpy(buffer + got, chunk.bytes.data(), capacity - got);
            got = capacity;
            return upload_failed(connect_no, type, kNoRoom);
        }
        std::memcpy(buffer + got, chunk.bytes.data(), n);
        got += n;
        // `marked` tells an end announced by the controller from a loop that stopped because the
        // buffer was full; both return kOk.
        if (last) {
            marked = true;
            break;
        }
    }
    set_transfer_progress(connect_no, 0.0f);
    return kOk;
}

}  // namespace

uint16_t QXTOB_File_Crc16Xmodem(const uint8_t* data, size_t length) { return link::crc16_xmodem(data, length); }

// Reads a decimal number from a field that needs no terminator: leading white space, one optional
// sign, then digits up to the first other character. " 12ab" gives 12 and a field without digits
// gives 0.
int32_t leading_number(const uint8_t* field, size_t size) {
    size_t i = 0;
    while (i < size && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < size && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int64_t v = 0;
    // Digits past the 32-bit range are still skipped but no longer added, so the 64-bit value
    // cannot overflow however long the field is. The limits below then clamp it: "-3000000000"
    // gives the smallest int32_t.
    for (; i < size && field[i] >= '0' && field[i] <= '9'; ++i)
        if (v <= std::numeric_limits<int32_t>::max()) v = v * 10 + (field[i] - '0');
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A small state machine over the text: 1 reads major, 2 minor, 3 patch, and 4 means patch is
// complete. "tob_v1.2.3.bin" gives 1, 2 and 3. Each number is a single digit, the last character
// before its dot.
PackageVersion parse_package_version(const char* text) {
    PackageVersion v;
    if (text == nullptr) return v;
    int state = 0;
    char major = 0, minor = 0, patch = 0;
    for (const char* p = text; *p != 0; ++p) {
        const char c = *p;
        if (state == 1 || state == 2) {
            char& number = state == 1 ? major : minor;
            if (c == '.') {
                (state == 1 ? v.major : v.minor) = digit_value(number);
                ++state;
                continue;
            }
            number = c;
        } else if (state == 3) {
            if (c >= '0' && c <= '9') {
                patch = c;
            } else {
                v.patch = digit_value(patch);
                state = 4;
            }
        }
        // A 'v' restarts the scan at major in any state, so one in an earlier folder name does not
        // stop a later version from being found.
        if (c == 'v' || c == 'V') state = 1;
        else if (state == 4) return v;
    }
    // Text that ends right after the patch digit never reaches state 4, so patch is stored here.
    if (state == 3) v.patch = digit_value(patch);
    return v;
}

// The version is taken from `text`, which QXTOB_File_Download fills with the local path, not from
// the file's contents.
int32_t QXTOB_File_CheckPackageVersion(uint16_t connect_no, const char* text) {
    const PackageVersion v = parse_package_version(text);
    const int32_t status = QXTOB_File_SendVersionCheck(connect_no, v.major, v.minor, v.patch);
    // A controller that does not know or support the check must still be able to take the package,
    // so those two answers count as passed.
    return status == kUnknownCommand || status == kNotSupported ? kOk : status;
}

int32_t QXTOB_File_SendChunked(uint16_t connect_no, uint16_t command, const uint8_t* data, uint32_t length,
                               const char* name, uint16_t type) {
    if (!connect_no_valid(connect_no) || !record_open(connect_no)) return kNotOpen;
    if (data == nullptr || length == 0) return kBadArgument;
    const size_t name_len = bounded_length(name, kMaxControllerName);
    if (name_len > kMaxControllerName) return kNameTooLong;
    const uint32_t chunk = chunk_size(connect_no);
    // Rounds the packet count up without adding to `length`, which could wrap: at a chunk size of
    // 1000, 2001 bytes need 3 packets. The limit also keeps the packet number within its 16-bit
    // field.
    if ((length - 1) / chunk + 1 > kMaxChunks) return kBadArgument;

    NetRequest header(command);
    // The length field covers the u32 file size, the name and its terminator: "libbasic.so" has 11
    // characters, giving 4 + 11 + 1 = 16.
    header.args().u8(type).u16(0).u16(4 + name_len + 1).u32(length);
    header.args().bytes(name, name_len).u8(0);
    int32_t status = transact(connect_no, header);
    if (status != kOk) return status;

    uint32_t sent = 0;
    for (uint32_t k = 1; sent < length; ++k) {
        set_transfer_progress(connect_no, static_cast<float>(sent) / static_cast<float>(length));
        const uint32_t remaining = length - sent;
        const uint32_t n = remaining > chunk ? chunk : remaining;
        NetRequest request(command);
        // The final packet carries kLastPacket in place of its number. At a chunk size of 1000,
        // 2500 bytes go as packet 1, packet 2 and a last one of 500; 2000 bytes go as packet 1 and
        // a last one of 1000.
        request.args().u8(type).u16(remaining > chunk ? wire::low_bits<16>(k) : kLastPacket);
        request.args().u16(n);
        // The chunk goes from the caller's data straight into the link's frame.
        status = transact_with_block(connect_no, request, data + sent, n);
        // Leaves the loop instead of returning, so that the progress is still put back to 0.
        if (status != kOk) break;
        sent += n;
    }
    set_transfer_progress(connect_no, 0.0f);
    return status;
}

int32_t QXTOB_File_SendFile(uint16_t connect_no, uint16_t command, const uint8_t* data, uint32_t length,
                            const char* name, uint16_t type) {
    if (data == nullptr || length == 0) return kBadArgument;
    if (type == kFileTypeHardwareBound) {
        if (!link::checked_head_crc_matches(data, length)) return kBadPackage;
        int32_t hardware = 0;
        const int32_t status = QXTOB_System_GetHardwareVersion(connect_no, &hardware);
        if (status != kOk) return status;
        // The version text in the head must equal the number the connected controller reports;
        // this is settled before any file data goes out.
        if (leading_number(data, kBoundVersionField) != hardware) return kWrongHardware;
        // The head is for the host only and is not sent. A file with nothing after it is left with
        // length 0, which QXTOB_File_SendChunked refuses.
        data += kBoundHeader;
        length -= static_cast<uint32_t>(kBoundHeader);
    }
    return QXTOB_File_SendChunked(connect_no, command, data, length, name, type);
}

bool local_path_fits(const char* path) {
    return path != nullptr && bounded_length(path, kMaxLocalPath) <= kMaxLocalPath;
}

// Sends a local file to the controller's store. A package is split into two parts sent as separate
// files; any other type goes out in one piece.
int32_t QXTOB_File_Download(uint16_t connect_no, const char* path, const char* name, uint16_t type, int32_t bus_kind) {
    std::vector<uint8_t> file;
    int32_t status = read_local(path, file);
    if (status != kOk) return status;
    const uint32_t size = static_cast<uint32_t>(file.size());
    if (type != kFileTypePackage)
        return QXTOB_File_SendFile(connect_no, cmd::kFileToStore, file.data(), size, name, type);

    // The package's layout is checked before anything is sent: a part that is missing or reaches
    // past the file could never be sent whole.
    if (size < kPackageHeader) return kBadPackage;
    // The size test comes first because the subtraction would wrap on a shorter file.
    const bool trailer = size > kTrailerSize && std::memcmp(file.data() + size - kTrailerSize, kTrailerMarker, 4) == 0;
    const uint32_t end = trailer ? size - static_cast<uint32_t>(kTrailerSize) : size;
    // Removing the trailer can cut into the header: a 12-byte file with a trailer leaves only 6
    // bytes.
    if (end < kPackageHeader) return kBadPackage;
    // Low byte first. The top byte is widened to unsigned before its shift, since shifting it by
    // 24 as an int could reach the sign bit.
    const uint32_t first = static_cast<uint32_t>(file[6] | file[7] << 8 | file[8] << 16) | uint32_t{file[9]} << 24;
    // `end` is at least kPackageHeader here, so the subtraction cannot wrap. With `end` 5000 and a
    // first part of 3000, the second part is 1990 bytes.
    if (first > end - kPackageHeader) return kBadPackage;
    const uint32_t second = end - static_cast<uint32_t>(kPackageHeader) - first;
    if (first == 0 || second == 0) return kBadArgument;

    // Then, in this order: the controller's version check, the CRC trailer, the type id.
    status = QXTOB_File_CheckPackageVersion(connect_no, path);
    if (status != kOk) return status;
    if (trailer) {
        // not sent: the CRC stored in the uploaded file, compared on the host
        const uint16_t crc = static_cast<uint16_t>(file[size - 2] | file[size - 1] << 8);
        // The CRC runs over the header and both parts, but not over the trailer with its marker.
        if (QXTOB_File_Crc16Xmodem(file.data(), size - kTrailerSize) != crc) return kBadPackage;
    }
    int32_t id = 0;
    status = QXTOB_System_GetTypeWord(connect_no, &id);
    if (status != kOk) return status;
    if (leading_number(file.data(), kPackageIdField) != firmware_id_of(id)) return kWrongHardware;

    status = QXTOB_File_SendFile(connect_no, cmd::kFileToStore, file.data() + kPackageHeader, first,
                                 control_program_name(bus_kind), kFileTypePackage);
    // A failed first part stops here. If the second part fails, the first has already been sent.
    if (status != kOk) return status;
    return QXTOB_File_SendFile(connect_no, cmd::kFileToStore, file.data() + kPackageHeader + first, second,
                               kSecondPartName, kFileTypePackage);
}

// No controller-side name is given, so the header packet carries just the terminator.
int32_t QXTOB_File_DownloadToRam(uint16_t connect_no, const char* path, uint16_t type) {
    std::vector<uint8_t> file;
    const int32_t status = read_local(path, file);
    if (status != kOk) return status;
    return QXTOB_File_SendFile(connect_no, cmd::kFileToRam, file.data(), static_cast<uint32_t>(file.size()), nullptr,
                               type);
}

// Packet 0 of an upload names the file; the answer holds its size at offset 4. `size` is written
// only on success.
int32_t QXTOB_File_UploadBegin(uint16_t connect_no, uint32_t* size, const char* name, uint16_t type) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (size == nullptr) return kBadArgument;
    const size_t name_len = bounded_length(name, kMaxControllerName);
    if (name_len > kMaxControllerName) return kNameTooLong;
    NetRequest request(cmd::kFileUpload);
    request.args().u8(type).u16(0).bytes(name, name_len).u8(0);
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) { return r.u32(4); });
    if (status != kOk) return status;
    *size = v;
    return kOk;
}

int32_t QXTOB_File_UploadChunks(uint16_t connect_no, uint8_t* buffer, uint32_t capacity, uint32_t* received,
                                uint16_t type) {
    if (!connect_no_valid(connect_no) || !record_open(connect_no)) return kNotOpen;
    if (buffer == nullptr || capacity == 0) return kBadArgument;
    uint32_t got = 0;
    bool marked = false;
    const int32_t status = upload_chunks(connect_no, buffer, capacity, got, type, marked);
    // The count is reported only when the controller marked the end or the buffer was too small;
    // otherwise `received` keeps its old value.
    if (received != nullptr && (marked || status == kNoRoom)) *received = got;
    return status;
}

int32_t QXTOB_File_Upload(uint16_t connect_no, const char* path, const char* name, uint16_t type) {
    if (!local_path_fits(path)) return kBadArgument;
    uint32_t size = 0;
    int32_t status = QXTOB_File_UploadBegin(connect_no, &size, name, type);
    if (status != kOk) return status;
    if (!record_open(connect_no)) return kNotOpen;
    if (size == 0) return kBadArgument;
    std::vector<uint8_t> buffer;
    // The controller has already begun the upload, so giving up from here on must also send the
    // abort.
    if (size > kMaxUploadSize) return upload_failed(connect_no, type, kNoMemory);
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return upload_failed(connect_no, type, kNoMemory);
    }
    uint32_t got = 0;
    bool marked = false;
    // The buffer is exactly the announced size, so a controller that sends more ends in kNoRoom
    // and no local file is written.
    status = upload_chunks(connect_no, buffer.data(), size, got, type, marked);
    if (status != kOk) return status;
    // The local file is touched only now, with exactly what came.
    switch (platform::write_local_file(path, buffer.data(), got)) {
        case platform::LocalFile::kOk: return kOk;
        case platform::LocalFile::kIoError: return kNoMemory;
        default: return kBadArgument;
    }
}

int32_t QXTOB_Gcode_CheckFile(uint16_t connect_no, const char* name, uint8_t* exists, int32_t* id) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (exists == nullptr || name == nullptr) return kBadArgument;
    const size_t len = bounded_length(name, kMaxGcodeLookupName);
    if (len > kMaxGcodeLookupName) return kBadArgument;
    NetRequest request(cmd::kGcodeCheckFile);
    // The name goes without a terminator, unlike in the file transfer headers.
    request.args().bytes(name, len);
    // An i32: -1 when there is no such file, else its id; more data than the four bytes gives 100.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) { return std::pair{r.size(), r.i32(0)}; });
    if (status != kOk) return status;
    if (v.first > kGcodeLookupReply) return kReplyTooLong;
    const int32_t value = v.second;
    if (value == -1) {
        *exists = 0;
        return kOk;
    }
    *exists = 1;
    // `id` is optional and stays unchanged when the file does not exist.
    if (id != nullptr) *id = value;
    return kOk;
}

// Both outputs are optional, but a non-null `name` must have room for kGcodeNameSize bytes.
int32_t QXTOB_Gcode_GetFileName(uint16_t connect_no, uint16_t selector, char* name, int32_t* number) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(cmd::kGcodeFileName);
    request.args().u16(selector);
    struct Entry {
        int32_t number;
        size_t length;
        std::array<char, kMaxReplyData> name;
    };
    // i32 number, then the name to the end of the reply (a reply of 4 bytes carries none).
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        Entry got{};
        got.number = r.i32(0);
        got.length = r.room(4);
        r.copy(4, got.name.data(), got.length);
        return got;
    });
    if (status != kOk) return status;
    if (name != nullptr) {
        // A name the buffer cannot take leaves the buffer as it was.
        if (v.length >= kGcodeNameSize) return kReplyTooLong;
        // The length is below kGcodeNameSize here, which leaves a byte for the terminator. A name
        // that is too long has already returned, so `number` is not stored either.
        std::memcpy(name, v.name.data(), v.length);
        name[v.length] = 0;
    }
    if (number != nullptr) *number = v.number;
    return kOk;
}

// Takes data from memory rather than a local file, yet a hardware-bound block is still checked and
// stripped of its head by QXTOB_File_SendFile.
int32_t QXTOB_File_SendBlockToStore(uint16_t connect_no, const uint8_t* data, uint32_t length, const char* name,
                                    uint16_t type) {
    return QXTOB_File_SendFile(connect_no, cmd::kFileToStore, data, length, name, type);
}

int32_t QXTOB_File_SendBlockToRam(uint16_t connect_no, const uint8_t* data, uint32_t length, uint16_t type) {
    return QXTOB_File_SendFile(connect_no, cmd::kFileToRam, data, length, nullptr, type);
}
}  // namespace mh::ctrlcmd
