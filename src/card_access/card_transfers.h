// Files larger than one packet, moved between host and card in numbered chunks: the file,
// firmware and configuration downloads and the two upload forms. Chunk 0 is the header request,
// then 1, 2, ..., and the chunk with the last bytes is numbered 0xFFFF. While a transfer runs the
// card's m_fProgress holds the fraction done (0..1) for other threads to read; it is 0 again when
// the transfer ends, however it ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "card_access/card_context.h"

namespace mh::card {

// Statuses of the transfers (besides 2 and the exchange's own).
inline constexpr uint16_t kTransferNoMemory = 6;  // buffer not available, short host read or write
inline constexpr uint16_t kTransferCrc = 12;      // package or header CRC, package too short
inline constexpr uint16_t kTransferNameTooLong = 13;
inline constexpr uint16_t kTransferIdMismatch = 14;  // package made for another card
inline constexpr uint16_t kTransferOverflow = 15;    // the card offered more than the buffer holds
inline constexpr uint16_t kTransferRefused = 10014;  // the card refused the firmware announcement

inline constexpr size_t kTransferNameMax = 16;        // names of downloads and short uploads
inline constexpr size_t kTransferLongNameMax = 2950;  // names of long uploads
// Largest upload a card may announce: a card stating more is not believed.
inline constexpr uint32_t kUploadMaxBytes = 64u * 1024u * 1024u;

// Progress of a card's running transfer, readable from any thread.
void card_set_progress(CardContext* ctx, float fraction);
float card_progress(const CardContext* ctx);

// Data bytes per chunk of a file download of this type: the card's own size where the request
// fits the card's request limit, else the largest that fits.
size_t card_file_chunk_size(const CardContext* ctx, uint8_t file_type);

// Downloads (header, then chunks). 2 no data; 13 name over 16 characters; else the first failing
// request's status, 0 when every chunk was taken.
uint16_t card_send_file_chunks(CardContext* ctx, uint16_t command, const uint8_t* data, size_t length, const char* name,
                               uint8_t file_type);
// Chunks of at most 256 bytes with their CRC-16; a failing chunk is sent again, up to 10 times.
uint16_t card_send_firmware_chunks(CardContext* ctx, uint16_t command, const uint8_t* data, size_t length,
                                   const char* name);
// Chunks of at most 100 bytes over the standard exchange.
uint16_t card_send_config_chunks(CardContext* ctx, uint16_t command, const uint8_t* data, size_t length,
                                 const char* name);

// Uploads: the header states the size, written only on success in both forms (a header reply
// without it gives 18). The chunks are gathered apart and fill the buffer when the upload ends:
// a card offering more than `size` bytes gets the end request, the part that fits is copied and
// the result is 15 (or that request's failure); a reply stating more bytes than it carries, or a
// chunk without data before the end, gives 18 after the end request. Any failure other than 15
// leaves the buffer (and `received`) as they were.
uint16_t card_upload_begin(CardContext* ctx, uint16_t command, uint32_t* size, const char* name);
uint16_t card_upload_chunks(CardContext* ctx, uint16_t command, uint8_t* buffer, uint32_t size);
// Long uploads. `slot` replaces the first name byte for file type 202.
uint16_t card_upload_begin_long(CardContext* ctx, uint16_t command, uint32_t* size, const char* name, uint8_t file_type,
                                uint8_t slot);
// `received` holds the bytes taken (the buffer size on overflow, with 15).
uint16_t card_upload_chunks_long(CardContext* ctx, uint16_t command, uint8_t* buffer, uint32_t size, uint32_t* received,
                                 uint8_t file_type);

}  // namespace mh::card
