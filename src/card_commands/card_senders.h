// Generic card senders and queries by packet shape, called with the command id, and the fixed
// commands built on them. Requests: u16 length at 0, u16 command id at 2, parameters from byte
// 6 (from 8 where noted); reply data from byte 12. The result is the exchange status unless a
// function says otherwise.
//
// Reads come in two kinds. Where the caller names the amount (a scalar, m values), a reply too
// short to carry it gives 18 and the out-values stay unchanged. Where the reply names the amount,
// it is checked against the caller's capacity: 2 for the counted arrays (then 18, nothing copied,
// when the reply carries fewer values than its count), 100 for the byte forms (whose amount is
// the reply's own length). A capacity of 0 turns
// that check off for the byte forms; the buffer must then take a whole mailbox reply
// (kCardReplyDataMax bytes; kByteQueryDataMax for card_query_id_u8_bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/packet_codec.h"

namespace mh::card {

inline constexpr uint32_t kSendBytesMax = 1252;
inline constexpr uint32_t kSendI32BytesMax = 1248;
inline constexpr uint32_t kSendValuesMax = 313;
// Axes of one synchronous move (its block is assembled in 256 bytes).
inline constexpr uint32_t kSynMoveAxesMax = 42;
// Data bytes of the largest ordinary reply.
inline constexpr uint32_t kCardReplyDataMax =
    exchange_limits(ExchangeVariant::kStandard).reply_bytes - kReplyDataOffset;
// card_query_id_u8_bytes counts its data as the reply length less 8, four bytes more than the
// reply carries from byte 12; the most it counts.
inline constexpr size_t kByteQueryOverhead = 8;
inline constexpr uint32_t kByteQueryDataMax =
    exchange_limits(ExchangeVariant::kStandard).reply_bytes - kByteQueryOverhead;
// Returned by card_query_errcode and card_query_axis_errcode when the exchange fails.
inline constexpr uint16_t kErrcodeUnknown = 0xFFFF;

// ---- generic senders ----
uint16_t card_send_id(CardContext* ctx, uint16_t id);
uint16_t card_send_id_u8(CardContext* ctx, uint16_t id, uint16_t value);
uint16_t card_send_id_u16(CardContext* ctx, uint16_t id, uint16_t value);
// i32 at 8, bytes 6-7 zero.
uint16_t card_send_id_u16_i32(CardContext* ctx, uint16_t id, int32_t value);
// n bytes at 6 and a zero byte; length 6 + n rounded up to even, at least 8. n above 1252: 2.
// A request beyond the mailbox's 1256-byte buffers (n of 1251 or 1252) goes to a card over
// Ethernet only; a card in the PCI slot gives 2 with nothing sent.
uint16_t card_send_id_bytes(CardContext* ctx, uint16_t id, const void* block, uint32_t n);
// i32 at 6, n bytes at 10 and a zero byte; length n + 11. n above 1248: 2.
uint16_t card_send_id_i32_bytes(CardContext* ctx, uint16_t id, int32_t value, const void* block, uint32_t n);
// n i32 from byte 8; length 8 + 4n. n above 313: 2.
uint16_t card_send_id_i32s(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n);
// n u16 from byte 6; length 6 + 2n, and 8 when n is below 2. n above 313: 2.
uint16_t card_send_id_u16s(CardContext* ctx, uint16_t id, const uint16_t* values, uint32_t n);

// ---- generic queries: scalars (a null out-value is allowed) ----
uint16_t card_query_id_u8(CardContext* ctx, uint16_t id, uint8_t* out);
uint16_t card_query_id_u8_u8(CardContext* ctx, uint16_t id, uint16_t arg, uint8_t* out);
uint16_t card_query_id_u16(CardContext* ctx, uint16_t id, uint16_t* out);
uint16_t card_query_id_u8_u16(CardContext* ctx, uint16_t id, uint16_t arg, uint16_t* out);
uint16_t card_query_id_u32(CardContext* ctx, uint16_t id, uint32_t* out);
uint16_t card_query_id_u8_u32(CardContext* ctx, uint16_t id, uint16_t arg, uint32_t* out);
// i32 at 8 (length 12), u16 reply.
uint16_t card_query_id_i32_u16(CardContext* ctx, uint16_t id, int32_t arg, uint16_t* out);
// u16 at 6, i32 from reply byte 16.
uint16_t card_query_id_u16_i32at16(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* out);
uint16_t card_query_id_f32(CardContext* ctx, uint16_t id, float* out);

// ---- generic queries: counted i32 arrays (u32 count at 12, values from 16) ----
// A count above `capacity` gives 2 and copies nothing; a reply shorter than its count states
// gives 18 and copies nothing; `count` (optional) gets the count.
uint16_t card_query_id_u8_i32s(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* values, uint32_t capacity,
                               uint32_t* count);
uint16_t card_query_id_u16_i32s(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* values, uint32_t capacity,
                                uint32_t* count);
// i32 at 8, bytes 6-7 zero (length 12).
uint16_t card_query_id_u16_i32_i32s(CardContext* ctx, uint16_t id, int32_t arg, int32_t* values, uint32_t capacity,
                                    uint32_t* count);
// The plain form also notes a count above `capacity` in the diagnostic log
// ("pack->m_Length <count> over sendlength <capacity> err").
uint16_t card_query_id_i32s(CardContext* ctx, uint16_t id, int32_t* values, uint32_t capacity, uint32_t* count);

// ---- generic queries: fixed records through the counted replies ----
// The forms above for a record of a fixed number of values: the caller reads the first `read`
// values, so a count below it gives 18 (a count above `capacity` gives 2, as above) and nothing
// is copied either way. A record of n values is RecordWords{n}; one the card may send longer
// than what is read gives both.
struct RecordWords {
    constexpr RecordWords(uint32_t n) : read(n), capacity(n) {}  // NOLINT(google-explicit-constructor)
    constexpr RecordWords(uint32_t n, uint32_t room) : read(n), capacity(room < n ? n : room) {}
    uint32_t read;
    uint32_t capacity;
};
uint16_t card_query_id_u8_i32_record(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* values, RecordWords n);
uint16_t card_query_id_u16_i32_record(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* values, RecordWords n);
uint16_t card_query_id_u16_i32_i32_record(CardContext* ctx, uint16_t id, int32_t arg, int32_t* values, RecordWords n);
// Also notes a count above the capacity in the diagnostic log, as card_query_id_i32s does.
uint16_t card_query_id_i32_record(CardContext* ctx, uint16_t id, int32_t* values, RecordWords n);

// ---- generic queries: blocks ----
// Reply data of (reply length - 14) bytes from 12; a reply shorter than 14 is short
// (`short_status`: 18 unless the caller reads it otherwise) and copies nothing. A block larger
// than `capacity_words` words gives 100. `word_count` gets the number of 16-bit words.
uint16_t card_query_id_u16_words(CardContext* ctx, uint16_t id, uint16_t arg, uint16_t* words, uint32_t capacity_words,
                                 uint32_t* word_count, uint16_t short_status = kCardBadReplyLength);
// One u16 per entry of the card's bus-axis map from 12; `byte_count` gets the bytes copied.
uint16_t card_query_id_u16_axis_words(CardContext* ctx, uint16_t id, uint16_t arg, uint16_t* words,
                                      uint32_t capacity_words, uint32_t* byte_count);
// a bytes at 6 (length a + 7); b bytes from reply byte 12; `out_count` gets b.
uint16_t card_query_id_bytes_bytes(CardContext* ctx, uint16_t id, const void* block, uint32_t a, void* out, uint32_t b,
                                   uint32_t* out_count);
// n u16 at 6 (length 6 + 2n); m u16 from reply byte 12; `out_bytes` gets 2m.
uint16_t card_query_id_u16s_bytes(CardContext* ctx, uint16_t id, const uint16_t* values, uint32_t n, uint16_t* out,
                                  uint32_t m, uint32_t* out_bytes);
// n i32 from 8 (length 8 + 4n); m i32 from reply byte 16; `out_m` gets m.
uint16_t card_query_id_i32s_i32s(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n, int32_t* out,
                                 uint32_t m, uint32_t* out_m);
// u8 at 6; available = reply length - 8, the bytes from 12: the count runs four bytes past the
// reply's end, and those four read as 0 (the reply buffer is cleared before every exchange and no
// channel delivers bytes past the length word). A non-zero capacity above the available bytes
// gives 100; `capacity` bytes are copied (the available ones for 0, 100 above kByteQueryDataMax).
uint16_t card_query_id_u8_bytes(CardContext* ctx, uint16_t id, uint16_t arg, void* out, uint32_t capacity,
                                uint32_t* available);
// n i32 from 8; available = reply length - 15 (block19: - 19). A non-zero capacity below the
// available bytes gives 100; the available bytes are copied from 12.
uint16_t card_query_id_i32s_block(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n, void* out,
                                  uint32_t capacity, uint32_t* available);
uint16_t card_query_id_i32s_block19(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n, void* out,
                                    uint32_t capacity, uint32_t* available);
// u16 at 6; as card_query_id_i32s_block.
uint16_t card_query_id_u16_bytes(CardContext* ctx, uint16_t id, uint16_t arg, void* out, uint32_t capacity,
                                 uint32_t* available);
// No parameters. Newer cards: available = reply length - 12, a non-zero capacity above it gives
// 100 (18 for a reply with no data) and `capacity` bytes are copied; other cards: available =
// reply length - 14, a non-zero capacity below it gives 100 and the available bytes are copied.
uint16_t card_query_id_text(CardContext* ctx, uint16_t id, char* out, uint32_t capacity, uint32_t* available);

// ---- axis and list commands (u8 axis, coordinate system or unit at 6) ----
// Their ids are named in the topic files: fieldbus.h (106, 113, 1010, 1031, 1032), latch.h (96,
// 97, 98) and card_services.h (210).
uint16_t card_query_errcode(CardContext* ctx, uint16_t axis);                     // 106; kErrcodeUnknown on failure
uint16_t card_query_bus_errcode(CardContext* ctx, uint16_t port, uint16_t* out);  // 1010; out 0 on failure
uint16_t card_query_axis_errcode(CardContext* ctx, uint16_t axis);                // 1031, from reply byte 16
uint16_t card_send_clear_axis_errcode(CardContext* ctx, uint16_t axis);           // 1032
// The counter flag of an axis (97, u8 at 12; 0 when the exchange fails) and the resets of the
// clear flag (96) and the counter flag (98), each with the axis byte.
uint8_t card_query_counter_flag(CardContext* ctx, uint16_t axis);
uint16_t card_send_reset_clear_flag(CardContext* ctx, uint16_t axis);
uint16_t card_send_reset_counter_flag(CardContext* ctx, uint16_t axis);
// 113: u8 axis count, then per axis u8 axis, u8 position mode, i32 (or f32) distance, sent as a
// byte block. An axis named twice, more than 42 axes, a null array or (unit form) a distance
// beyond the f32 range gives 2 and sends nothing.
uint16_t card_send_syn_move(CardContext* ctx, uint32_t count, const uint8_t* axes, const uint8_t* modes,
                            const int32_t* distances);
uint16_t card_send_syn_move_unit(CardContext* ctx, uint32_t count, const uint8_t* axes, const uint8_t* modes,
                                 const double* distances);
// 210 release text: 2 when "_P_" starts within its first 98 characters; -1 otherwise and on failure.
int32_t card_release_has_p_tag(CardContext* ctx);

// ---- list commands chosen by the command-set rules (command_set.h) ----
// The command ids the two list rules choose between; the list commands themselves are the
// encoders' (card_commands/conti_control.h).
uint16_t card_list_command(const CardContext& c, uint16_t crd, uint16_t older, uint16_t newer);
uint16_t card_stop_list_command(const CardContext& c, uint16_t crd, uint16_t base, uint16_t list);

}  // namespace mh::card
