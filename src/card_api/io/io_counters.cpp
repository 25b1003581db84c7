// Counters on input bits (mode, filter, value) and the table-driven IO count profiles. The newer
// requests (807/808) are tried first where the calls allow both; a card that answers them 24 or
// 17 (it does not know them) gets the older requests (parameters 85/86 and commands 137/138).
// The older command set numbers its bits from 1.
#include "card_api/export_prelude.h"
#include "card_api/io/older_bit.h"
#include "card_commands/io.h"
#include "platform/numeric.h"

namespace {

namespace io = mh::cardcmd;

using mh::cardapi::older_card_bit;
constexpr uint16_t kCounterBitMax = 15;
constexpr uint16_t kAnswerUnknown = 24;
constexpr uint16_t kAnswerUnknownOlder = 17;

// The bit as the card's command set numbers it; none for a bit the older set cannot name.
std::optional<uint16_t> card_bit(const CardContext& c, uint16_t bitno) {
    return newer_set(c) ? std::optional<uint16_t>(bitno) : older_card_bit(bitno);
}

// The card does not know the newer request.
bool fall_back(uint16_t status) { return status == kAnswerUnknown || status == kAnswerUnknownOlder; }

// Probes the newer counter request for the bit; true when the older requests must be used.
bool older_counter_requests(CardContext& c, uint16_t bit) {
    int32_t unused = 0;
    return fall_back(io::Io_GetIoCountValue(&c, bit, &unused));
}

}  // namespace

// ---- mode and filter ----

uint16_t kar_SetIoCountMode(uint16_t CardNo, uint16_t bitno, uint16_t mode, int32_t filter) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const std::optional<uint16_t> bit = card_bit(*c, bitno);
    if (!bit || (!newer_set(*c) && bitno > kCounterBitMax)) return kBadArgument;
    return models::q7216_SetIoCountMode(CardNo, *bit, mode, filter);
}

uint16_t kar_GetIoCountMode(uint16_t CardNo, uint16_t bitno, uint16_t* mode, int32_t* filter) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(mode)) return kBadArgument;
    const std::optional<uint16_t> bit = card_bit(*c, bitno);
    if (!bit || bitno > kCounterBitMax || filter == nullptr) return kBadArgument;
    models::q7216_GetIoCountMode(CardNo, *bit, mode, filter);
    return kOk;
}

uint16_t kar_set_io_count_mode(uint16_t CardNo, uint16_t bitno, uint16_t mode, double filter) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int32_t ms = 0;
        const std::optional<uint16_t> bit = card_bit(c, bitno);
        if (!bit || !mh::wire::fits_field<uint8_t>(mode) || !mh::platform::checked_trunc<int32_t>(filter * 1000.0, &ms))
            return kBadArgument;
        // The probe decides the accessor only: 24 or 17 the older one, any other answer (a failure
        // too) the newer one; both set the two parameters.
        if (older_counter_requests(c, *bit)) return models::q7216_SetIoCountMode(CardNo, *bit, mode, ms);
        return io::MSetting_SetIoCountModeFilter(&c, *bit, mode, ms);
    });
    KAR_LOG(status, "kar_set_io_count_mode:CardNo:%d,bitno:%d,mode:%d,filter:%f", CardNo, bitno, mode, filter);
    return status;
}

uint16_t kar_get_io_count_mode(uint16_t CardNo, uint16_t bitno, uint16_t* mode, double* filter) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        const std::optional<uint16_t> bit = card_bit(c, bitno);
        if (!bit || mode == nullptr || filter == nullptr) return kBadArgument;
        int32_t ms = 0;
        uint16_t s = kOk;
        if (older_counter_requests(c, *bit)) {
            s = models::q7216_GetIoCountMode(CardNo, *bit, mode, &ms);
        } else {
            uint8_t m = 0;
            s = io::MSetting_GetIoCountModeFilter(&c, *bit, &m, &ms);
            *mode = m;
        }
        // A refused bit writes nothing; every read itself answers (its failure values) with 0.
        if (s == kOk) *filter = ms / 1000.0;
        return s;
    });
    KAR_LOG(status, "kar_get_io_count_mode:CardNo:%d,bitno:%d,mode:%d,filter:%f", CardNo, bitno, log_out(mode),
            log_out(filter));
    return status;
}

// ---- count values ----

uint16_t kar_GetIoCountValue(uint16_t CardNo, uint16_t bitno, int32_t* CountValue) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (newer_set(*c)) return models::q9623_GetIoCountValue(CardNo, bitno, reinterpret_cast<uint32_t*>(CountValue));
    if (bitno > kCounterBitMax) return kBadArgument;
    int32_t dropped = 0;  // a null CountValue: the count is read and dropped, as on the newer set
    return models::q7216_GetIoCountValue(CardNo, *older_card_bit(bitno), CountValue != nullptr ? CountValue : &dropped);
}

uint16_t kar_get_io_count_value(uint16_t CardNo, uint16_t bitno, int32_t* CountValue) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!newer_set(*c)) {
        if (bitno > kCounterBitMax) return kBadArgument;
        return models::q7216_GetIoCountValue(CardNo, *older_card_bit(bitno), CountValue);
    }
    if (CountValue == nullptr) return kBadArgument;
    const uint16_t status = io::Io_GetIoCountValue(c, bitno, CountValue);
    if (fall_back(status)) return models::q9623_GetIoCountValue(CardNo, bitno, reinterpret_cast<uint32_t*>(CountValue));
    return status;
}

namespace {
// The newer command set's counter write; the older-set form hands over to it.
uint16_t set_io_count_value(uint16_t CardNo, uint16_t bitno, int32_t CountValue) {
    uint16_t bit = bitno;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        const std::optional<uint16_t> b = card_bit(c, bitno);
        if (!b) return kBadArgument;
        bit = *b;
        const uint16_t s = io::Io_PresetIoCountValue(&c, bit, CountValue);
        return fall_back(s) ? models::q7216_SetIoCountValue(CardNo, bit, CountValue) : s;
    });
    KAR_LOG(status, "kar_set_io_count_value:CardNo:%d,bitno:%d,CountValue:%d", CardNo, bit, CountValue);
    return status;
}
}  // namespace
uint16_t kar_set_io_count_value(uint16_t CardNo, uint16_t bitno, int32_t CountValue) {
    return set_io_count_value(CardNo, bitno, CountValue);
}

uint16_t kar_SetIoCountValue(uint16_t CardNo, uint16_t bitno, int32_t CountValue) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (newer_set(*c)) return set_io_count_value(CardNo, bitno, CountValue);
    if (bitno > kCounterBitMax) return kBadArgument;
    return models::q7216_SetIoCountValue(CardNo, *older_card_bit(bitno), CountValue);
}

// ---- IO count profiles ----

uint16_t kar_set_io_count_profile(uint16_t CardNo, uint16_t channel, uint16_t word_param, uint8_t byte_param,
                                  double int_param, double long_param, const uint16_t* list, uint16_t list_len,
                                  uint8_t flag_param) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const io::IoCountProfile p{word_param, byte_param, int_param, long_param, flag_param};
    return io::Io_SetIoCountProfile(c, channel, p, list, list_len);
}

uint16_t kar_get_io_count_profile(uint16_t CardNo, uint16_t channel, uint16_t* word_param, uint16_t* byte_param,
                                  double* int_param, double* long_param, uint16_t* list, uint16_t* list_len,
                                  uint16_t* flag_param) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(word_param, byte_param, int_param, long_param, flag_param)) return kBadArgument;
    if (list == nullptr || list_len == nullptr) return kBadArgument;
    io::IoCountProfile p{};
    uint16_t n = 0;
    const uint16_t status = io::Io_GetIoCountProfile(c, channel, &p, list, io::kIoCountProfileReplyListMax, &n);
    if (status != kOk && status != mh::card::kCardBufferTooSmall) return status;
    // not sent: an output handed to the caller
    *list_len = static_cast<uint16_t>(n < io::kIoCountProfileReplyListMax ? n : io::kIoCountProfileReplyListMax);
    // not sent: an output handed to the caller
    if (word_param != nullptr) *word_param = static_cast<uint16_t>(p.word_param);
    if (byte_param != nullptr) *byte_param = p.byte_param;
    if (int_param != nullptr) *int_param = p.int_param;
    if (long_param != nullptr) *long_param = p.long_param;
    if (flag_param != nullptr) *flag_param = p.flag_param;
    return status;
}

uint16_t kar_set_io_count_enable(uint16_t CardNo, uint16_t channel, uint16_t enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return io::Io_SetIoCountEnable(c, channel, enable);
}

uint16_t kar_clear_io_count(uint16_t CardNo, uint16_t channel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return io::Io_ClearIoCount(c, channel);
}

uint16_t kar_get_io_count_value_extern(uint16_t CardNo, uint16_t channel, int32_t* CountValue) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return io::query_into(io::Io_GetIoCountValueExtern, c, CountValue, channel);
}
