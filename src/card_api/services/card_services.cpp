// Card services: the mailbox time-out, the persistent register space in its byte, integer and
// float areas, the version texts, the CRC probe and the card's IP address.
#include <cstring>

#include "card_api/export_prelude.h"
#include "card_commands/card_senders.h"
#include "card_commands/card_services.h"

namespace {

using namespace mh::cardcmd;

// One persistent transfer: start and length, then for a write the data padded to length / 4 + 1
// words.
uint16_t persistent_write(CardContext& c, int32_t start, int32_t length, const void* data) {
    if (length < 0 || length > kPersistentTransferMax || (length > 0 && data == nullptr)) return kBadArgument;
    int32_t slots[2 + kPersistentTransferMax / 4 + 1] = {start, length};
    if (length > 0) std::memcpy(&slots[2], data, static_cast<size_t>(length));
    return mh::card::card_send_id_i32s(&c, kCmdPersistentSet, slots, 2u + static_cast<uint32_t>(length / 4 + 1));
}

// A read copies at most `length` bytes: a card answering more gives 100.
uint16_t persistent_read(CardContext& c, int32_t start, int32_t length, void* data) {
    if (length <= 0 || length > kPersistentTransferMax || data == nullptr) return kBadArgument;
    const int32_t slots[] = {start, length};
    uint32_t available = 0;
    return mh::card::card_query_id_i32s_block(&c, kCmdPersistentGet, slots, 2, data, static_cast<uint32_t>(length),
                                              &available);
}

// The byte area: start 0..4095, at most 256 bytes, not past the area's end.
bool byte_range_ok(int32_t start, int32_t count) {
    return start >= 0 && start < kPersistentBytes && count >= 0 && count <= kPersistentByteCountMax &&
           start + count <= kPersistentBytes;
}

// The 32-bit areas: index 0..1023, at most 128 values, not past the area's end.
bool word_range_ok(int32_t index, int32_t count) {
    return index >= 0 && index < kPersistentWords && count >= 0 && count <= kPersistentWordCountMax &&
           index + count <= kPersistentWords;
}

template <class Transfer>
uint16_t in_bytes(uint16_t CardNo, int32_t start, int32_t count, Transfer&& transfer) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!byte_range_ok(start, count)) return kBadArgument;
        return transfer(c, start, count);
    });
}

template <class Transfer>
uint16_t in_words(uint16_t CardNo, int32_t base, int32_t index, int32_t count, Transfer&& transfer) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!word_range_ok(index, count)) return kBadArgument;
        return transfer(c, base + index * 4, count * 4);
    });
}

// A version text: read into a zeroed buffer, then the text and its terminating zero copied.
uint16_t version_text(CardContext& c, uint16_t id, char* out) {
    if (out == nullptr) return kBadArgument;
    char text[kVersionTextBytes] = {};
    uint32_t available = 0;
    const uint16_t s = mh::card::card_query_id_text(&c, id, text, kVersionTextBytes, &available);
    text[kVersionTextBytes - 1] = '\0';
    std::memcpy(out, text, strnlen(text, kVersionTextBytes - 1) + 1);
    return s;
}

// The version exports: the text read, then the call's own log line with the text (empty after a
// failure).
template <class Log>
uint16_t version_export(uint16_t CardNo, uint16_t id, char* out, Log&& log) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return version_text(c, id, out); });
    log(status, status == kOk && out != nullptr ? out : "");
    return status;
}

}  // namespace

MH_API uint16_t kar_set_timeout(uint16_t CardNo, int32_t timems) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        c.m_dwTimeoutMs = static_cast<uint32_t>(timems);
        return kOk;
    });
    KAR_LOG(status, "kar_set_timeout:CardNo:%d,timems:%d", CardNo, timems);
    return status;
}

// ---- persistent registers ----

MH_API uint16_t kar_set_persistent_reg(uint16_t CardNo, int32_t start, int32_t length, const uint8_t* data) {
    return with_card(CardNo, [&](CardContext& c) { return persistent_write(c, start, length, data); });
}

MH_API uint16_t kar_get_persistent_reg(uint16_t CardNo, int32_t start, int32_t length, uint8_t* data) {
    return with_card(CardNo, [&](CardContext& c) { return persistent_read(c, start, length, data); });
}

MH_API uint16_t kar_set_persistent_reg_byte(uint16_t CardNo, int32_t start, int32_t count, const uint8_t* data) {
    return in_bytes(CardNo, start, count, [&](CardContext& c, int32_t at, int32_t n) {
        return persistent_write(c, at, n, data);
    });
}

MH_API uint16_t kar_get_persistent_reg_byte(uint16_t CardNo, int32_t start, int32_t count, uint8_t* data) {
    return in_bytes(CardNo, start, count, [&](CardContext& c, int32_t at, int32_t n) {
        return persistent_read(c, at, n, data);
    });
}

MH_API uint16_t kar_set_persistent_reg_int(uint16_t CardNo, int32_t index, int32_t count, const int32_t* data) {
    return in_words(CardNo, kPersistentIntBase, index, count, [&](CardContext& c, int32_t at, int32_t n) {
        return persistent_write(c, at, n, data);
    });
}

MH_API uint16_t kar_get_persistent_reg_int(uint16_t CardNo, int32_t index, int32_t count, int32_t* data) {
    return in_words(CardNo, kPersistentIntBase, index, count, [&](CardContext& c, int32_t at, int32_t n) {
        return persistent_read(c, at, n, data);
    });
}

MH_API uint16_t kar_set_persistent_reg_float(uint16_t CardNo, int32_t index, int32_t count, const float* data) {
    return in_words(CardNo, kPersistentFloatBase, index, count, [&](CardContext& c, int32_t at, int32_t n) {
        return persistent_write(c, at, n, data);
    });
}

MH_API uint16_t kar_get_persistent_reg_float(uint16_t CardNo, int32_t index, int32_t count, float* data) {
    return in_words(CardNo, kPersistentFloatBase, index, count, [&](CardContext& c, int32_t at, int32_t n) {
        return persistent_read(c, at, n, data);
    });
}

// ---- versions, CRC probe, IP address ----

MH_API uint16_t kar_get_release_version(uint16_t CardNo, char* ReleaseVersion) {
    return version_export(CardNo, kCmdReleaseVersion, ReleaseVersion, [&](uint16_t status, const char* text) {
        KAR_LOG_WHEN_ENABLED(status, "kar_get_release_version:CardNo:%d,ReleaseVersion:%s", CardNo, text);
    });
}

MH_API uint16_t kar_get_system_version(uint16_t CardNo, char* SystemVersion) {
    return version_export(CardNo, kCmdSystemVersion, SystemVersion, [&](uint16_t status, const char* text) {
        KAR_LOG_WHEN_ENABLED(status, "kar_get_system_version:CardNo:%d,SystemVersion:%s", CardNo, text);
    });
}

MH_API uint16_t kar_get_traj_algorithm_version(uint16_t CardNo, char* ReleaseVersion) {
    return version_export(CardNo, kCmdTrajAlgorithmVersion, ReleaseVersion, [&](uint16_t status, const char* text) {
        KAR_LOG_WHEN_ENABLED(status, "kar_get_traj_algorithm_version:CardNo:%d,ReleaseVersion:%s", CardNo, text);
    });
}

MH_API uint16_t kar_check_if_crc_support(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    uint8_t v = 0;
    const uint16_t s = mh::card::card_query_id_u8(c, kCmdCrcSupport, &v);
    if (s == kNotSupported) return 0;
    return s == kOk ? v : 255;
}

MH_API uint16_t kar_set_ipaddr(uint16_t CardNo, const char* ipaddr) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (ipaddr == nullptr) return kBadArgument;
        const size_t n = strnlen(ipaddr, kIpAddrTextBytes);
        if (n >= kIpAddrTextBytes) return kBadArgument;
        return mh::card::card_send_id_bytes(&c, kCmdSetIpAddr, ipaddr, static_cast<uint32_t>(n + 1));
    });
}

MH_API uint16_t kar_get_ipaddr(uint16_t CardNo, char* ipaddr) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (ipaddr == nullptr) return kBadArgument;
        uint32_t available = 0;
        return mh::card::card_query_id_text(&c, kCmdGetIpAddr, ipaddr, kIpAddrTextBytes, &available);
    });
}
