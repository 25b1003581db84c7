/*
 * Moves byte blocks to and from a card as a header request followed by numbered chunk requests,
 * each answered before the next goes out. The downloads share send_download, where a DownloadForm
 * gives the field offsets, the optional CRC and the number of tries, and send_chunks cuts up the
 * data. An upload takes two calls in order: a begin call sends chunk 0 and returns the size, then
 * a chunks call asks for data until the card marks a chunk as last. Progress is published in the
 * context along the way.
 */
#include "card_access/card_transfers.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

#include "card_access/card_mailbox.h"
#include "card_access/card_transact.h"
#include "card_access/chunked.h"
#include "card_access/command_set.h"
#include "card_access/packet_codec.h"
#include "platform/clock.h"

namespace mh::card {

namespace {

using enum ExchangeVariant;

// Data bytes per chunk by the card's own rules.
constexpr size_t kChunkEthernet = 1024;
constexpr size_t kChunkNewer = 2950;
constexpr size_t kChunkMemfileKind2 = 256;
constexpr size_t kChunkOlder = 100;
constexpr size_t kChunkFirmware = 256;
constexpr size_t kChunkConfig = 100;
constexpr uint8_t kFileTypeMemfile = 201;
// Counts the first send too, so a chunk is repeated at most nine times.
constexpr int kFirmwareTries = 10;

// Header request of every download: packet 0, name length + 5, total length, name.
constexpr size_t kHeaderNameAt = 16;
// The name's offset 16 plus one byte after the name: a 3-character name makes a request of 20
// bytes.
constexpr size_t kHeaderOverhead = 17;

// Bytes around the data of a chunk request.
constexpr size_t kFileChunkOverhead = 13;
// Both overheads are the form's data offset plus one byte: 12 + 1 for file and firmware chunks, 10
// + 1 here.
constexpr size_t kConfigChunkOverhead = 11;

// The request limit of the card's mailbox, less the CRC bytes a CRC-mode card appends; a card
// attached over Ethernet takes what its link carries.
size_t request_room(const CardContext* ctx, ExchangeVariant v) {
    const size_t variant_room = exchange_limits(v).request_bytes;
    if (ctx->m_byConnectType != kConnectPci) return variant_room;
    const size_t crc = ctx->m_byCrcMode == 1 ? 2 : 0;
    // The CRC bytes come off after the minimum, so they are reserved whichever of the two limits
    // is the smaller.
    return std::min<size_t>(card_mailbox_layout(ctx->m_dwWindowSize).request_limit, variant_room) - crc;
}

// With room for 1000 bytes and an overhead of 13, a wanted 2950 becomes 987, while a wanted 256
// stays 256.
size_t fit_chunk(const CardContext* ctx, ExchangeVariant v, size_t wanted, size_t overhead) {
    return std::min(wanted, request_room(ctx, v) - overhead);
}

// A name's length, reading no more than `longest` characters and the terminator: a longer name
// reads as longest + 1.
size_t name_length(const char* name, size_t longest) { return name ? strnlen(name, longest + 1) : 0; }

// The header request of a download; the caller places the file type where its form has one.
template <ExchangeVariant V>
void write_download_header(Request<V>& request, uint16_t command, size_t packet_at, size_t length, const char* name,
                           size_t name_len) {
    request.reset(command, name_len + kHeaderOverhead);
    request.u16(packet_at, 0);
    // Counts the bytes from offset 12 to the end of the request: 4 of total length, the name and
    // one more. A 3-character name gives 8.
    request.u16(packet_at + 2, static_cast<uint16_t>(name_len + 5));
    request.u32(12, static_cast<uint32_t>(length));
    if (name_len) request.bytes(kHeaderNameAt, name, name_len);
}

// Which of the three forms a download takes.
struct DownloadForm {
    ExchangeVariant variant;
    // The byte count always follows two bytes later, so a typed form, with its type at 6, has to
    // start at 8.
    size_t packet_at;  // chunk number
    bool typed;        // u8 file type at 6
    bool crc;          // CRC-16 of the chunk's data at 10, data from 12
    size_t data_at;
    size_t overhead;  // request length = n + overhead
    int tries;
};

constexpr DownloadForm kFileForm{kLong, 8, true, false, 12, kFileChunkOverhead, 1};
constexpr DownloadForm kFirmwareForm{kLong, 6, false, true, 12, kFileChunkOverhead, kFirmwareTries};
constexpr DownloadForm kConfigForm{kStandard, 6, false, false, 10, kConfigChunkOverhead, 1};

template <ExchangeVariant V>
uint16_t send_download(CardContext* ctx, const DownloadForm& form, uint16_t command, const uint8_t* data, size_t length,
                       const char* name, uint8_t file_type, size_t chunk) {
    if (!data || length == 0) return kCardBadArgument;
    const size_t name_len = name_length(name, kTransferNameMax);
    if (name_len > kTransferNameMax) return kTransferNameTooLong;
    // A chunk size of zero could never carry the data forward.
    if (chunk == 0) return kCardBadArgument;

    Request<V> request(command, kRequestHeaderBytes);
    Reply<V> reply;
    write_download_header(request, command, form.packet_at, length, name, name_len);
    // Must follow write_download_header, which resets the request.
    if (form.typed) request.u8(6, file_type);
    // The header is sent once whatever form.tries says. A failure here returns before progress was
    // touched, so there is nothing to reset.
    uint16_t status = card_transact(ctx, request, reply);
    if (status != kCardOk) return status;

    // A chunk whose exchange fails is sent again unchanged, as often as the form allows.
    auto exchange = [&](const uint8_t* req, uint8_t* rep) -> uint16_t {
        uint16_t s = kCardOk;
        // Any nonzero status leads to another try, and the status of the last try is what the
        // caller sees. The request bytes are not rebuilt between tries, so chunk number and CRC
        // stay the same.
        for (int attempt = 0; attempt < form.tries; ++attempt) {
            s = CardExchange<V>{ctx}(req, rep);
            if (s == kCardOk) break;
        }
        return s;
    };
    const ChunkPlan plan{command, 1, length, chunk};
    status = send_chunks(exchange, plan, request, reply, [&](PacketWriter& w, const ChunkInfo& info) {
        // The fraction counts bytes before this chunk: at item 200 of 400 it is 0.5. It therefore
        // stays below 1 even while the last chunk is on its way.
        card_set_progress(ctx, static_cast<float>(info.first_item) / static_cast<float>(length));
        platform::sleep_ms(1);
        const uint8_t* bytes = data + info.first_item;
        // The request object is reused, so the length is set anew for each chunk; the last one is
        // usually shorter. 50 bytes in the file form give a request of 63.
        w.length(info.item_count + form.overhead);
        w.u16(4, 0);
        if (form.typed) w.u8(6, file_type);
        w.u16(form.packet_at, info.number);
        w.u16(form.packet_at + 2, static_cast<uint16_t>(info.item_count));
        // Covers the data bytes alone, not the chunk number or count in front of them.
        if (form.crc) w.u16(10, card_crc16(bytes, info.item_count));
        w.bytes(form.data_at, bytes, info.item_count);
    });
    card_set_progress(ctx, 0.0f);
    return status;
}

// Replies of both upload forms: packet at 12, n at 14, n data bytes from 16.
constexpr size_t kUploadPacketAt = 12;
constexpr size_t kUploadCountAt = 14;
constexpr size_t kUploadDataAt = 16;
// Same offset as the data: the reply to the header request carries the total size where later
// replies carry bytes.
constexpr size_t kUploadSizeAt = 16;

struct UploadForm {
    // Selects the request layout and also whether progress is published; short uploads leave the
    // progress value alone.
    bool long_form;
    uint8_t file_type;
};

// The number is the last field in both layouts, so the length is its offset plus 2: 10 with the
// file type, 8 without.
template <ExchangeVariant V>
void write_upload_chunk(Request<V>& request, uint16_t command, const UploadForm& form, uint16_t number) {
    if (form.long_form) {
        request.reset(command, 10);
        request.u8(6, form.file_type);
        request.u16(8, number);
    } else {
        request.reset(command, 8);
        request.u16(6, number);
    }
}

// One upload chunk as its reply carries it.
struct UploadChunk {
    uint16_t packet = 0;
    std::vector<uint8_t> data;
};

// The chunks are gathered apart and reach the caller's buffer only when the upload ends well (or
// with 15, the part that fits): a failed upload leaves the buffer as it was.
template <ExchangeVariant V>
uint16_t upload_chunks(CardContext* ctx, uint16_t command, const UploadForm& form, uint8_t* buffer, uint32_t size,
                       uint32_t* received) {
    // A null buffer is accepted with size 0; the upload then succeeds only if the card sends no
    // data, and otherwise ends with 15.
    if (!buffer && size != 0) return kCardBadArgument;
    Request<V> request(command, kRequestHeaderBytes);
    Reply<V> reply;
    // Ends the card's side of the transfer; `result` unless the end request itself fails.
    auto finish = [&](uint16_t result) {
        // Asking for chunk 0xFFFF is the end request. It reuses request and reply, so whatever is
        // needed from the last reply must have been copied out before.
        write_upload_chunk(request, command, form, kLastChunk);
        const uint16_t s = card_transact(ctx, request, reply);
        return s != kCardOk ? s : result;
    };
    std::vector<uint8_t> got;
    uint16_t status = kCardOk;
    // The counter is 32 bits wide and stops at 0xFFFF, so ordinary requests use 1 to 0xFFFE and
    // never send the end number by accident.
    for (uint32_t number = 1;; ++number) {
        if (number >= kLastChunk) {  // the card never ends the run
            status = finish(kCardBadReplyLength);
            break;
        }
        // Testing size avoids a division by zero.
        if (form.long_form && size) card_set_progress(ctx, static_cast<float>(got.size()) / static_cast<float>(size));
        write_upload_chunk(request, command, form, static_cast<uint16_t>(number));
        status = card_transact(ctx, request, reply);
        // A failed exchange ends the run without an end request; the finish calls below are for
        // replies that arrived but cannot be used.
        if (status != kCardOk) break;
        const auto [read_status, chunk] = decode(reply, [](const Fields& r) {
            UploadChunk c;
            c.packet = r.u16(kUploadPacketAt);
            const size_t count = r.count(r.u16(kUploadCountAt), kUploadDataAt, 1);
            // Checked before the resize, so a count larger than the reply never leads to a read
            // past its end. The read status then ends the upload.
            if (count == 0 || count > r.room(kUploadDataAt)) return c;
            c.data.resize(count);
            r.copy(kUploadDataAt, c.data.data(), count);
            return c;
        });
        if (read_status != kCardOk) {  // states more bytes than it carries
            status = finish(read_status);
            break;
        }
        // got never grows beyond size, so the subtraction cannot wrap. With size 1000, 900 bytes
        // gathered and a chunk of 250, fits is 100 and the upload ends with 15.
        const size_t fits = std::min<size_t>(chunk.data.size(), size - got.size());
        got.insert(got.end(), chunk.data.begin(), chunk.data.begin() + static_cast<std::ptrdiff_t>(fits));
        // Tested before the last-chunk mark, so a final chunk that is too long is still reported
        // as overflow.
        if (fits < chunk.data.size()) {
            status = finish(kTransferOverflow);
            break;
        }
        // The card's mark ends the run, not the announced size, so fewer bytes than size is still
        // a success. It comes before the empty test because a last chunk may carry no data.
        if (chunk.packet == kLastChunk) break;
        if (chunk.data.empty()) {  // a card sending nothing would be asked for ever
            status = finish(kCardBadReplyLength);
            break;
        }
    }
    if (status == kCardOk || status == kTransferOverflow) {
        // With nothing gathered the buffer may be null, which memcpy does not allow even for zero
        // bytes.
        if (!got.empty()) std::memcpy(buffer, got.data(), got.size());
        if (received) *received = status == kTransferOverflow ? size : static_cast<uint32_t>(got.size());
    }
    if (form.long_form) card_set_progress(ctx, 0.0f);
    return status;
}

}  // namespace

void card_set_progress(CardContext* ctx, float fraction) {
    // Relaxed order is enough: the value stands alone and no other data is published through it.
    std::atomic_ref<float>(ctx->m_fProgress).store(fraction, std::memory_order_relaxed);
}

float card_progress(const CardContext* ctx) {
    // atomic_ref is made on a non-const object, hence the cast; the load changes nothing.
    return std::atomic_ref<float>(const_cast<CardContext*>(ctx)->m_fProgress).load(std::memory_order_relaxed);
}

// Ethernet is tested first, so such a card gets 1024 whatever its type. Of the others, newer cards
// get 2950, or 256 for type 201 when information word 0 is 2, and the rest 100. The room is that
// of kLong, the variant card_send_file_chunks sends with.
size_t card_file_chunk_size(const CardContext* ctx, uint8_t file_type) {
    size_t wanted = kChunkOlder;
    if (ctx->m_byConnectType == kConnectEthernet) wanted = kChunkEthernet;
    else if (card_newer_by_type_or_info(*ctx))
        wanted = file_type == kFileTypeMemfile && ctx->m_info[0] == 2 ? kChunkMemfileKind2 : kChunkNewer;
    return fit_chunk(ctx, kLong, wanted, kFileChunkOverhead);
}

uint16_t card_send_file_chunks(CardContext* ctx, uint16_t command, const uint8_t* data, size_t length, const char* name,
                               uint8_t file_type) {
    // Must come first, as the chunk size is worked out from the context before send_download runs.
    if (!ctx) return kCardBadArgument;
    return send_download<kLong>(ctx, kFileForm, command, data, length, name, file_type,
                                card_file_chunk_size(ctx, file_type));
}

uint16_t card_send_firmware_chunks(CardContext* ctx, uint16_t command, const uint8_t* data, size_t length,
                                   const char* name) {
    if (!ctx) return kCardBadArgument;
    return send_download<kLong>(ctx, kFirmwareForm, command, data, length, name, 0,
                                fit_chunk(ctx, kLong, kChunkFirmware, kFileChunkOverhead));
}

uint16_t card_send_config_chunks(CardContext* ctx, uint16_t command, const uint8_t* data, size_t length,
                                 const char* name) {
    if (!ctx) return kCardBadArgument;
    // The variant given to fit_chunk must match the template argument, or chunks could outgrow the
    // request.
    return send_download<kStandard>(ctx, kConfigForm, command, data, length, name, 0,
                                    fit_chunk(ctx, kStandard, kChunkConfig, kConfigChunkOverhead));
}

uint16_t card_upload_begin(CardContext* ctx, uint16_t command, uint32_t* size, const char* name) {
    if (!ctx || !size) return kCardBadArgument;
    const size_t name_len = name_length(name, kTransferNameMax);
    if (name_len > kTransferNameMax) return kTransferNameTooLong;
    // The name starts at 8 and one byte follows it, so 3 characters give a length of 12.
    Request<> request(command, name_len + 9);
    request.u16(6, 0);
    if (name_len) request.bytes(8, name, name_len);
    Reply<> reply;
    const uint16_t status = card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [read_status, total] = decode(reply, [](const Fields& r) { return r.u32(kUploadSizeAt); });
    if (read_status != kCardOk) return read_status;
    *size = total;
    return kCardOk;
}

uint16_t card_upload_chunks(CardContext* ctx, uint16_t command, uint8_t* buffer, uint32_t size) {
    if (!ctx) return kCardBadArgument;
    // No received count is asked for, so a short upload that ends early with success does not tell
    // the caller how many bytes arrived.
    return upload_chunks<kStandard>(ctx, command, UploadForm{false, 0}, buffer, size, nullptr);
}

uint16_t card_upload_begin_long(CardContext* ctx, uint16_t command, uint32_t* size, const char* name, uint8_t file_type,
                                uint8_t slot) {
    if (!ctx || !size) return kCardBadArgument;
    const size_t name_len = name_length(name, kTransferLongNameMax);
    if (name_len > kTransferLongNameMax) return kTransferNameTooLong;
    Request<kLong> request(command, name_len + 11);
    request.u8(6, file_type);
    request.u16(8, 0);
    if (name_len) request.bytes(10, name, name_len);
    // Written after the name so that it wins over the first character. With an empty name the
    // length is 11, which still takes in byte 10.
    if (file_type == 202) request.u8(10, slot);
    Reply<kLong> reply;
    const auto [status, total] =
        card_transact_read(ctx, request, reply, [](const Fields& r) { return r.u32(kUploadSizeAt); });
    if (status == kCardOk) *size = total;
    return status;
}

uint16_t card_upload_chunks_long(CardContext* ctx, uint16_t command, uint8_t* buffer, uint32_t size, uint32_t* received,
                                 uint8_t file_type) {
    if (!ctx) return kCardBadArgument;
    return upload_chunks<kLong>(ctx, command, UploadForm{true, file_type}, buffer, size, received);
}

}  // namespace mh::card
