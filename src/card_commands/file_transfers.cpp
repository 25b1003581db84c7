/*
 * Moves files between the host and the card: plain files, memory blocks, packages, firmware,
 * configuration files and files of a bus slave. A download reads the host file whole, checks any
 * framing and id its type carries against what the card reports, and then hands the payload to the
 * chunk senders. An upload starts with a begin request that announces a size, collects the chunks
 * in memory and writes the host file last. The FoE calls combine one such transfer with a request
 * naming the slave's file, and the order of the two depends on the direction. Each step returns a
 * status, and the first one that is not kCardOk normally ends the call. No state is kept here
 * between calls.
 */
#include "card_commands/file_transfers.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "card_access/card_lock.h"
#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/card_window.h"
#include "card_access/command_set.h"
#include "card_commands/card_senders.h"
#include "card_commands/card_services.h"
#include "card_commands/identity.h"
#include "link/crc.h"
#include "link/log.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace mh::cardcmd {

namespace {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;
using card::kTransferCrc;
using card::kTransferIdMismatch;
using card::kTransferNameTooLong;
using card::kTransferNoMemory;

// Package layouts.
constexpr size_t kPackageIdBytes = 6;  // ASCII decimal id at 0, the rest from 6
constexpr size_t kTwoPartHeader = 10;  // id, u32 length of part 1
// The MD5 text fills bytes 10 to 41, so the image starts at 10 + 32 = 42. These three offsets have
// to change together.
constexpr size_t kBootMd5At = 10;
constexpr size_t kBootMd5Bytes = 32;
constexpr size_t kBootImageAt = 42;
constexpr size_t kCheckedHeader = link::kCheckedHeadBytes;  // hardware id text at 0, CRC at 18, text from 20
constexpr size_t kCheckedCrcAt = link::kCheckedHeadCrcAt;
constexpr uint8_t kTrailer[4] = {0x0F, 0x0E, 0x0F, 0x0E};
// Four mark bytes and a two-byte CRC.
constexpr size_t kTrailerBytes = 6;
constexpr uint32_t kPackageIdTagged = 0x20000;

// Slot words of a type-202 file, window 0.
constexpr uint32_t kFileSlotWords[3] = {4130, 4132, 4134};
// Which of the two offset sets is read depends on card_newer_by_type_or_info, and only for uploads
// into memory; uploads to a host file use kFileSlotWords.
constexpr uint32_t kMemfileSlotsNewer[3] = {7400, 7402, 7404};
constexpr uint32_t kMemfileSlotsOlder[3] = {1400, 1402, 1404};

// FoE request.
constexpr size_t kFoeRequestBytes = 80;
// With 80 request bytes and the name from 16, 64 bytes are left for the name.
constexpr size_t kFoeNameAt = 16;
constexpr char kFoeCardName[] = "foe";

// not sent: a word read from the file
uint16_t le16(const std::vector<uint8_t>& b, size_t off) { return static_cast<uint16_t>(b[off] | b[off + 1] << 8); }
// Low half first: the bytes 34 12 01 00 give 0x00011234. Neither reader tests the size, so the
// caller must have made sure that off + 3 lies inside the buffer.
uint32_t le32(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<uint32_t>(le16(b, off)) | static_cast<uint32_t>(le16(b, off + 2)) << 16;
}

// 2 no such file; 6 unreadable or too large.
uint16_t read_host_file(const char* host_name, std::vector<uint8_t>& out) {
    std::string path;
    if (!card_host_path(host_name, &path)) return kCardBadArgument;
    if (!platform::file_exists(path)) return kCardBadArgument;
    if (!platform::read_file(path, out, card::kUploadMaxBytes)) return kTransferNoMemory;
    return kCardOk;
}

// 2 the file cannot be created (a folder it names is missing: none is made); 6 it could not be
// written whole. `host_name` is the name as the caller gave it, `path` its mapped form.
uint16_t write_host_file(const char* host_name, const std::string& path, const uint8_t* data, size_t n) {
    // Looks at the name as given, before anything is written, so a missing folder is reported as a
    // bad argument and not as a failed write.
    if (!platform::parent_folder_present(host_name)) return kCardBadArgument;
    // An empty vector may hand over a null pointer, so a zero-length file is written from an empty
    // literal instead. After a failure, a file present at the path means it could not be written
    // whole (6); none there means it could not be created (2).
    if (!platform::replace_file(path, n ? data : reinterpret_cast<const uint8_t*>(""), n))
        return platform::file_exists(path) ? kTransferNoMemory : kCardBadArgument;
    return kCardOk;
}

// The package id: the decimal digits at the start of its 6-byte field.
uint32_t package_id(const std::vector<uint8_t>& f) {
    uint32_t id = 0;
    // Stops at the first character that is not a digit, so a field without leading digits gives 0.
    // Six digits reach at most 999999, which cannot overflow the 32-bit id.
    for (size_t i = 0; i < kPackageIdBytes && i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
        id = id * 10 + (f[i] - '0');
    return id;
}

// Checks and drops the trailer (0F 0E 0F 0E, CRC-16 of everything before it) when present.
uint16_t strip_trailer(std::vector<uint8_t>& f) {
    // The trailer is optional: a file too short for one, or without the mark bytes, passes
    // unchanged with kCardOk.
    if (f.size() < kTrailerBytes) return kCardOk;
    const size_t at = f.size() - kTrailerBytes;
    if (std::memcmp(f.data() + at, kTrailer, sizeof kTrailer) != 0) return kCardOk;
    if (card::card_crc16(f.data(), at) != le16(f, at + 4)) return kTransferCrc;
    // The callers work out payload lengths from f.size(), so the trailer has to be cut off here or
    // it would be sent as payload.
    f.resize(at);
    return kCardOk;
}

// Over Ethernet the low four bits of the package id are dropped before it is compared: 74565
// (0x12345) becomes 4660 (0x1234). Other connections use the number as it stands.
uint32_t card_package_id(const CardContext* ctx, const std::vector<uint8_t>& f) {
    const uint32_t id = package_id(f);
    return ctx->m_byConnectType == card::kConnectEthernet ? id >> 4 : id;
}

// Layout: id text at 0, length of part 1 at 6, part 1 from 10, and part 2 up to the end. The
// trailer goes first because part 2 has no length field of its own and is simply what remains.
uint16_t download_two_part(CardContext* ctx, std::vector<uint8_t>& f) {
    if (const uint16_t s = strip_trailer(f); s != kCardOk) return s;
    if (f.size() < kTwoPartHeader) return kTransferCrc;
    const size_t first = le32(f, kPackageIdBytes);
    // The size test above keeps this subtraction from wrapping. Comparing against the remainder
    // also avoids a sum that a large length field could overflow.
    if (first > f.size() - kTwoPartHeader) return kTransferCrc;
    const uint32_t id = card_package_id(ctx, f);
    uint32_t type = 0;
    if (const uint16_t s = card_query_type_word(ctx, &type); s != kCardOk) return s;
    // For a type word whose low half is 0x1234, the expected id is 0x21234 (135732) when
    // card_release_has_p_tag gives 2, and 0x1234 (4660) otherwise.
    const uint32_t expected =
        // not sent: the package id expected of the card's type word
        card::card_release_has_p_tag(ctx) == 2 ? kPackageIdTagged + (type & 0xFFFF) : type & 0xFFFF;
    if (id != expected) return kTransferIdMismatch;
    const uint8_t* part1 = f.data() + kTwoPartHeader;
    // Both parts go under fixed card names, and part 2 follows only once part 1 has been accepted.
    // Neither may be empty, since card_download_checked answers a zero length with
    // kCardBadArgument.
    const uint16_t s = card_download_checked(ctx, kCmdFileDownload, part1, first, "tob_etc_control", kFileTypePackage);
    if (s != kCardOk) return s;
    return card_download_checked(ctx, kCmdFileDownload, part1 + first, f.size() - kTwoPartHeader - first, "libbasic.so",
                                 kFileTypePackage);
}

// Layout: id text at 0, image length at 6, MD5 text at 10, image from 42. The length field decides
// how much is sent, so bytes after the image are ignored and no trailer is looked for.
uint16_t download_boot(CardContext* ctx, const std::vector<uint8_t>& f) {
    if (f.size() < kBootImageAt) return kTransferCrc;
    const size_t image = le32(f, kPackageIdBytes);
    if (image > f.size() - kBootImageAt) return kTransferCrc;
    uint32_t type = 0;
    if (const uint16_t s = card_query_type_word(ctx, &type); s != kCardOk) return s;
    // not sent: the package ids compared on the host
    if ((card_package_id(ctx, f) & 0xFFFF) != (type & 0xFFFF)) return kTransferIdMismatch;
    // The MD5 text goes ahead of the image; if the card refuses it, the image is not sent.
    const uint16_t s = card::card_send_file_chunks(ctx, kCmdFileDownload, f.data() + kBootMd5At, kBootMd5Bytes,
                                                   "Boot_MD5_Code", kFileTypeBoot);
    if (s != kCardOk) return s;
    return card::card_send_file_chunks(ctx, kCmdFileDownload, f.data() + kBootImageAt, image, "BOOT.bin",
                                       kFileTypeBoot);
}

// Finds "RP" at characters 8 and 9, as in "V1.02.03RP", or at the very end of the text. The size
// tests come first because substr throws when its start lies past the end.
bool has_rp(std::string_view text) {
    return (text.size() >= 10 && text.substr(8, 2) == "RP") ||
           (text.size() >= 2 && text.substr(text.size() - 2) == "RP");
}

// The package id rules of the older command set.
uint16_t check_older_firmware(CardContext* ctx, uint32_t c, uint32_t type) {
    // Cards with 3 in m_info[1] carry the type above the low four bits of the id. With type
    // 0x2345, a package id of 144479 (0x2345F) shifts down to 0x2345 and matches.
    const uint32_t shifted = ctx->m_info[1] == 3 ? c >> 4 : c;
    // not sent: the package id compared with the card's type word
    if ((shifted & 0xFFFF) != type) return kTransferIdMismatch;
    // One byte longer than what is asked for, and zeroed, so the text stays terminated even when
    // the reply fills it.
    char text[kVersionTextBytes + 1] = {};
    uint32_t available = 0;
    const uint16_t s = card::card_query_id_text(ctx, kCmdReleaseVersion, text, kVersionTextBytes, &available);
    // Tagged ids run from 65536 to 131071, which is a 1 above the low 16 bits.
    const bool tagged = (c >> 16) == 1;
    if (s == card::kCardUnknownCommand) {
        // A card that does not know the release query counts as having no "RP" in its text, so the
        // comparison at the end accepts only an unmarked package for it.
        if (tagged) return kTransferIdMismatch;
        text[0] = '\0';
    } else if (s != kCardOk) {
        return s;
    }
    // When both info words are 3, the mark is the low four bits all set, the same bits the shift
    // above removed: 0x2345F is marked, 0x23450 is not. Other cards use the tag above bit 15.
    const bool both_older = ctx->m_info[0] == 3 && ctx->m_info[1] == 3;
    const bool marked = both_older ? (c & 0xF) == 0xF : tagged;
    // The match is required both ways: a marked package needs a card with "RP", and an unmarked
    // one needs a card without it.
    return marked == has_rp(std::string_view(text, strnlen(text, kVersionTextBytes))) ? kCardOk : kTransferIdMismatch;
}

// Status of a slot probe; `slot` stays 3 when every slot is empty.
template <class Read>
uint16_t probe_slot(const uint32_t (&offsets)[3], uint8_t* slot, Read read) {
    *slot = 3;
    // The first non-zero word wins: for 0, 7, 9 the slot is 1 and the third word is not read. A
    // failed read ends the probe with its status. All words empty still returns kCardOk, so
    // callers must test for slot 3 themselves.
    for (uint8_t i = 0; i < 3; ++i) {
        uint32_t value = 0;
        if (const uint16_t s = read(offsets[i], &value); s != kCardOk) return s;
        if (value != 0) {
            *slot = i;
            return kCardOk;
        }
    }
    return kCardOk;
}

// The name's length is taken with strlen and not limited here, so callers must run foe_name_fits
// first.
uint16_t foe_request(CardContext* ctx, uint16_t command, uint16_t v1, uint32_t v2, uint32_t v3,
                     const char* slave_name) {
    card::Request<> request(command, kFoeRequestBytes);
    request.u16(6, v1).u32(8, v2).u32(12, v3);
    request.bytes(kFoeNameAt, slave_name, std::strlen(slave_name));
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

// Reads at most one character past the limit, enough to tell a name that is too long without
// looking for its terminator any further.
bool foe_name_fits(const char* name) { return strnlen(name, kFoeNameMax + 1) <= kFoeNameMax; }

}  // namespace

bool card_host_path(const char* name, std::string* out) {
    // The name is read no further than a path may run: one without its terminator within it is
    // refused, not measured into the caller's neighbouring memory.
    if (!name || !out || name[0] == '\0' || strnlen(name, kHostPathMax + 1) > kHostPathMax) return false;
    *out = platform::map_path(name);
    // The mapped path must keep to the same limit as the name. On false, *out may already hold the
    // mapped text, so it is usable only after true.
    return !out->empty() && out->size() <= kHostPathMax;
}

// Sends a block from memory in chunks. For the checked type it first verifies the head, compares
// the hardware id written there with the card's, and removes the head; other types go out
// unchanged. An empty block is refused before any exchange.
uint16_t card_download_checked(CardContext* ctx, uint16_t command, const uint8_t* data, size_t length, const char* name,
                               uint8_t file_type) {
    if (!ctx || !data || length == 0) return kCardBadArgument;
    if (file_type == kFileTypeCheckedMemfile) {
        // The head is checked as a controller checks it, so one file serves both.
        if (!link::checked_head_crc_matches(data, length)) return kTransferCrc;
        uint32_t header_id = 0;
        // Reads decimal digits up to the first other character, and no further than the CRC field;
        // a head that starts with "4660" and a zero byte gives 4660.
        for (size_t i = 0; i < kCheckedCrcAt && data[i] >= '0' && data[i] <= '9'; ++i)
            header_id = header_id * 10 + (data[i] - '0');
        uint32_t hardware_id = 0;
        if (const uint16_t s = TOBGetHardwareId(ctx, &hardware_id); s != kCardOk) return s;
        if (header_id != hardware_id) return kTransferIdMismatch;
        // The card receives only what follows the 20-byte head, so a block of 1020 bytes is sent
        // as 1000.
        data += kCheckedHeader;
        length -= kCheckedHeader;
    }
    return card::card_send_file_chunks(ctx, command, data, length, name, file_type);
}

uint16_t card_download_memfile(CardContext* ctx, const uint8_t* data, size_t length, const char* name,
                               uint8_t file_type) {
    return card_download_checked(ctx, kCmdFileDownload, data, length, name, file_type);
}

uint16_t card_download_file(CardContext* ctx, const char* host_path, const char* name, uint8_t file_type) {
    if (!ctx) return kCardBadArgument;
    // The caller's card name is used (and measured) only by the types stored under it: packages
    // go under their own names and take any name, a null one among them. The host file is read
    // before the name is measured.
    const bool own_names = file_type == kFileTypePackage || file_type == kFileTypeBoot;
    if (!own_names && name == nullptr) return kCardBadArgument;
    std::vector<uint8_t> f;
    if (const uint16_t s = read_host_file(host_path, f); s != kCardOk) return s;
    if (file_type == kFileTypePackage) return download_two_part(ctx, f);
    if (file_type == kFileTypeBoot) return download_boot(ctx, f);
    // Other types go to the card exactly as read, under the caller's name.
    return card::card_send_file_chunks(ctx, kCmdFileDownload, f.data(), f.size(), name, file_type);
}

// Reads the package, drops its trailer, matches its id with the card, announces it and then sends
// the payload. The file is opened here and not through read_host_file so that a bad path or
// missing file can be logged.
uint16_t card_download_firmware(CardContext* ctx, const char* host_path) {
    if (!ctx) return kCardBadArgument;
    std::vector<uint8_t> f;
    std::string path;
    if (!card_host_path(host_path, &path) || !platform::file_exists(path)) {
        link::write_diag_log("open fail");
        return kCardBadArgument;
    }
    if (!platform::read_file(path, f, card::kUploadMaxBytes)) return kTransferNoMemory;
    if (const uint16_t s = strip_trailer(f); s != kCardOk) return s;
    // Requires at least one byte after the id field, so the payload sent at the end is never
    // empty.
    if (f.size() <= kPackageIdBytes) return kTransferCrc;
    const uint32_t c = package_id(f);
    uint32_t type = 0;
    if (const uint16_t s = card_query_type_word(ctx, &type); s != kCardOk) return s;
    // Newer cards need the whole id to equal the low 16 bits of the type word, with no shift and
    // no tag; any id above 65535 is therefore refused.
    if (card::card_newer_by_type_or_info(*ctx)) {
        // not sent: the package id compared with the card's type word
        if (c != (type & 0xFFFF)) return kTransferIdMismatch;
    } else if (const uint16_t s = check_older_firmware(ctx, c, type); s != kCardOk) {
        return s;
    }
    // A card that does not know the announcement is still sent the firmware. Any other failure is
    // reported as kTransferRefused, not with its own status.
    const uint16_t announced = card::card_send_id_u16_i32(ctx, kCmdFirmwareAnnounce, static_cast<int32_t>(c));
    if (announced != kCardOk && announced != card::kCardUnknownCommand) return card::kTransferRefused;
    // The six-byte id field stays on the host; the card gets the bytes from 6 on.
    return card::card_send_firmware_chunks(ctx, kCmdFirmwareDownload, f.data() + kPackageIdBytes,
                                           f.size() - kPackageIdBytes, nullptr);
}

uint16_t card_download_configfile(CardContext* ctx, const char* host_path, const char* name) {
    if (!ctx) return kCardBadArgument;
    std::vector<uint8_t> f;
    if (const uint16_t s = read_host_file(host_path, f); s != kCardOk) return s;
    return card::card_send_config_chunks(ctx, kCmdConfigDownload, f.data(), f.size(), name);
}

// The path is checked before the card is asked, and the host file is written only after every
// chunk has arrived, so a failed transfer leaves an existing file as it was.
uint16_t card_upload_configfile(CardContext* ctx, const char* host_path, const char* name) {
    if (!ctx) return kCardBadArgument;
    std::string path;
    if (!card_host_path(host_path, &path)) return kCardBadArgument;
    uint32_t size = 0;
    if (const uint16_t s = card::card_upload_begin(ctx, kCmdConfigUpload, &size, name); s != kCardOk) return s;
    // Checked before the buffer is allocated, because the size comes from the card.
    if (size > card::kUploadMaxBytes) return kTransferNoMemory;
    std::vector<uint8_t> buffer(size);
    if (const uint16_t s = card::card_upload_chunks(ctx, kCmdConfigUpload, buffer.data(), size); s != kCardOk) return s;
    return write_host_file(host_path, path, buffer.data(), buffer.size());
}

// As the configuration upload, but with a file type, a slot and a received count. Types other than
// the slotted one skip the probe and ask for slot 0.
uint16_t card_upload_file_by_cmd(CardContext* ctx, uint16_t command, const char* host_path, const char* name,
                                 uint8_t file_type) {
    if (!ctx) return kCardBadArgument;
    std::string path;
    if (!card_host_path(host_path, &path)) return kCardBadArgument;
    uint8_t slot = 0;
    if (file_type == kFileTypeSlotted) {
        const uint16_t s = probe_slot(kFileSlotWords, &slot, [&](uint32_t off, uint32_t* v) {
            // The lock covers a single memory read and is released before the next probe and
            // before the upload begins.
            card::CardCommandLock lock;
            return card::card_mem_read(ctx, off, v, 4);
        });
        if (s != kCardOk) return s;
        // With every slot empty the call succeeds without creating or changing the host file, so
        // kCardOk alone does not prove that a file was written.
        if (slot == 3) return kCardOk;
    }
    uint32_t size = 0;
    if (const uint16_t s = card::card_upload_begin_long(ctx, command, &size, name, file_type, slot); s != kCardOk)
        return s;
    if (size > card::kUploadMaxBytes) return kTransferNoMemory;
    std::vector<uint8_t> buffer(size);
    uint32_t received = 0;
    const uint16_t s = card::card_upload_chunks_long(ctx, command, buffer.data(), size, &received, file_type);
    if (s != kCardOk) return s;
    // Writes the bytes counted as received, which need not equal the announced size the buffer was
    // made for.
    return write_host_file(host_path, path, buffer.data(), received);
}

uint16_t card_upload_file(CardContext* ctx, const char* host_path, const char* name, uint8_t file_type) {
    return card_upload_file_by_cmd(ctx, kCmdFileUpload, host_path, name, file_type);
}

// Uploads into the caller's memory. A null buffer is accepted only together with size 0, and
// out_size is required.
uint16_t card_upload_memfile_by_cmd(CardContext* ctx, uint16_t command, uint8_t* buffer, uint32_t size,
                                    const char* name, uint32_t* out_size, uint8_t file_type) {
    if (!ctx || !out_size || (!buffer && size != 0)) return kCardBadArgument;
    uint8_t slot = 0;
    if (file_type == kFileTypeSlotted) {
        const uint16_t s = probe_slot(card::card_newer_by_type_or_info(*ctx) ? kMemfileSlotsNewer : kMemfileSlotsOlder,
                                      &slot, [&](uint32_t off, uint32_t* v) {
                                          // The slot words are read here as 16 bits and widened
                                          // for probe_slot, while the upload to a host file reads
                                          // 32 bits.
                                          uint16_t word = 0;
                                          card::CardCommandLock lock;
                                          const uint16_t st = card::card_mem_read_long(ctx, off, &word, 2);
                                          *v = word;
                                          return st;
                                      });
        if (s != kCardOk) return s;
        if (slot == 3) {  // no slot holds the file: nothing received
            *out_size = 0;
            return kCardOk;
        }
    }
    uint32_t announced = 0;
    if (const uint16_t s = card::card_upload_begin_long(ctx, command, &announced, name, file_type, slot); s != kCardOk)
        return s;
    // The limit passed on is the caller's buffer size, not the size the card announced.
    return card::card_upload_chunks_long(ctx, command, buffer, size, out_size, file_type);
}

uint16_t card_upload_memfile(CardContext* ctx, uint8_t* buffer, uint32_t size, const char* name, uint32_t* out_size,
                             uint8_t file_type) {
    return card_upload_memfile_by_cmd(ctx, kCmdFileUpload, buffer, size, name, out_size, file_type);
}

// Stores the file on the card under the fixed FoE name first, then asks the card to pass it on
// with the slave's name. If storing fails, the request is not made.
uint16_t card_download_foe(CardContext* ctx, uint16_t v1, uint32_t v2, uint32_t v3, const char* host_path,
                           const char* slave_name) {
    if (!ctx || !slave_name) return kCardBadArgument;
    std::vector<uint8_t> f;
    if (const uint16_t s = read_host_file(host_path, f); s != kCardOk) return s;
    // The slave name is checked before the file goes to the card, so a refused name leaves no
    // file behind.
    if (!foe_name_fits(slave_name)) return kTransferNameTooLong;
    // An empty host file is refused here with kCardBadArgument, before the FoE request.
    const uint16_t s = card_download_checked(ctx, kCmdFileDownload, f.data(), f.size(), kFoeCardName, kFileTypeFoe);
    if (s != kCardOk) return s;
    return foe_request(ctx, kCmdFoeDownload, v1, v2, v3, slave_name);
}

// The reverse order of the download: the card is asked to fetch the file from the slave, and only
// then is the card's copy uploaded to the host.
uint16_t card_upload_foe(CardContext* ctx, uint16_t v1, uint32_t v2, uint32_t v3, const char* host_path,
                         const char* slave_name) {
    if (!ctx || !slave_name) return kCardBadArgument;
    if (!foe_name_fits(slave_name)) return kTransferNameTooLong;
    // Mapped here only to refuse a bad host name before the slave is involved; card_upload_file
    // maps the name again for the write.
    std::string path;
    if (!card_host_path(host_path, &path)) return kCardBadArgument;
    if (const uint16_t s = foe_request(ctx, kCmdFoeUpload, v1, v2, v3, slave_name); s != kCardOk) return s;
    // The card keeps what it fetched from the slave as its FoE file, whatever the slave calls it.
    return card_upload_file(ctx, host_path, kFoeCardName, kFileTypeFoe);
}

}  // namespace mh::cardcmd
