// Card services: the mailbox time-out, the persistent register space in its byte, integer and
// float areas, the version texts, the CRC probe and the card's IP address.
#include <cstring>

#include "card_api/export_prelude.h"
#include "card_commands/card_services.h"
#include "wire/bytes.h"

namespace {

using mh::cardcmd::Card_GetCrcSupport;
using mh::cardcmd::Card_GetIpAddr;
using mh::cardcmd::Card_GetReleaseVersion;
using mh::cardcmd::Card_GetSystemVersion;
using mh::cardcmd::Card_GetTrajAlgorithmVersion;
using mh::cardcmd::Card_PersistentRead;
using mh::cardcmd::Card_PersistentWrite;
using mh::cardcmd::Card_SetIpAddr;
using mh::cardcmd::kIpAddrTextBytes;
using mh::cardcmd::kPersistentByteCountMax;
using mh::cardcmd::kPersistentBytes;
using mh::cardcmd::kPersistentFloatBase;
using mh::cardcmd::kPersistentIntBase;
using mh::cardcmd::kPersistentWordCountMax;
using mh::cardcmd::kPersistentWords;

// The byte area: start 0..4095, at most 256 bytes, not past the area's end.
bool byte_range_ok(int32_t start, int32_t count) {
    // Both values are bounded before they are added, so the sum cannot overflow: it is at most
    // 4095 + 256. Start 4000 with count 96 ends exactly at 4096 and passes, while count 97 is
    // refused. A count of 0 passes, but only with a start inside the area.
    return start >= 0 && start < kPersistentBytes && count >= 0 && count <= kPersistentByteCountMax &&
           start + count <= kPersistentBytes;
}

// The 32-bit areas: index 0..1023, at most 128 values, not past the area's end.
bool word_range_ok(int32_t index, int32_t count) {
    // The same order of tests as for bytes, counted in values: index 1000 with count 24 reaches
    // 1024 and passes, count 25 does not.
    return index >= 0 && index < kPersistentWords && count >= 0 && count <= kPersistentWordCountMax &&
           index + count <= kPersistentWords;
}

// Runs transfer on the card only once the range holds, so a refused range returns kBadArgument
// with no request made and no persistent-read line logged.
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
        // From here on everything is in bytes: index 10 with count 3 becomes address base + 40 and
        // length 12. The largest block is 128 values, or 512 bytes.
        return transfer(c, base + index * 4, count * 4);
    });
}

// The plain persistent read: the block at a byte address and its line under the card log rule;
// the byte, integer and float readers make this read, and so write its line.
uint16_t persistent_read(CardContext& c, uint16_t CardNo, int32_t start, int32_t length, void* data) {
    const uint16_t status = Card_PersistentRead(&c, start, length, data);
    // The line carries the byte address and byte length, not the index and count of the typed
    // call, and names kar_get_persistent_reg whichever reader was used.
    KAR_LOG(status, "kar_get_persistent_reg:CardNo:%d,start:%d,length:%d", CardNo, start, length);
    return status;
}

// The version exports: the text read, then the call's own log line with the text (empty after a
// failure).
template <class Log>
uint16_t version_export(uint16_t CardNo, uint16_t (*read)(CardContext*, char*), char* out, Log&& log) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return read(&c, out); });
    // After a failure nothing here guarantees a terminated string in out, so it is not handed on
    // to be printed.
    log(status, status == kOk && out != nullptr ? out : "");
    return status;
}

}  // namespace

MH_API uint16_t kar_set_timeout(uint16_t CardNo, int32_t timems) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // Only the context's field changes; nothing is sent to the card here. The cast keeps the
        // bits, so -1 is stored as 4294967295.
        c.m_dwTimeoutMs = static_cast<uint32_t>(timems);
        return kOk;
    });
    // Logged outside with_card, so a call refused for its card number reaches the log macro too.
    KAR_LOG(status, "kar_set_timeout:CardNo:%d,timems:%d", CardNo, timems);
    return status;
}

// ---- persistent registers ----

MH_API uint16_t kar_set_persistent_reg(uint16_t CardNo, int32_t start, int32_t length, const uint8_t* data) {
    // Start and length go on unchanged as a byte address and byte count, without the area limits
    // that the byte, integer and float calls apply.
    return with_card(CardNo, [&](CardContext& c) { return Card_PersistentWrite(&c, start, length, data); });
}

MH_API uint16_t kar_get_persistent_reg(uint16_t CardNo, int32_t start, int32_t length, uint8_t* data) {
    return with_card(CardNo, [&](CardContext& c) { return persistent_read(c, CardNo, start, length, data); });
}

MH_API uint16_t kar_set_persistent_reg_byte(uint16_t CardNo, int32_t start, int32_t count, const uint8_t* data) {
    // The byte area starts at address 0, so start needs no base added, unlike the two 32-bit
    // areas.
    return in_bytes(CardNo, start, count,
                    [&](CardContext& c, int32_t at, int32_t n) { return Card_PersistentWrite(&c, at, n, data); });
}

MH_API uint16_t kar_get_persistent_reg_byte(uint16_t CardNo, int32_t start, int32_t count, uint8_t* data) {
    return in_bytes(CardNo, start, count,
                    [&](CardContext& c, int32_t at, int32_t n) { return persistent_read(c, CardNo, at, n, data); });
}

MH_API uint16_t kar_set_persistent_reg_int(uint16_t CardNo, int32_t index, int32_t count, const int32_t* data) {
    // The caller counts in values, while n is already in bytes; passing count to the write instead
    // would send a quarter of the data.
    return in_words(CardNo, kPersistentIntBase, index, count,
                    [&](CardContext& c, int32_t at, int32_t n) { return Card_PersistentWrite(&c, at, n, data); });
}

MH_API uint16_t kar_get_persistent_reg_int(uint16_t CardNo, int32_t index, int32_t count, int32_t* data) {
    // The buffer must hold count values, that is count * 4 bytes.
    return in_words(CardNo, kPersistentIntBase, index, count,
                    [&](CardContext& c, int32_t at, int32_t n) { return persistent_read(c, CardNo, at, n, data); });
}

MH_API uint16_t kar_set_persistent_reg_float(uint16_t CardNo, int32_t index, int32_t count, const float* data) {
    // Evaluated before the card and range checks, so it runs for refused calls too. The write
    // takes the pointer returned here, and this function itself does not test the values for NaN
    // or infinity.
    const void* bits = mh::wire::passing_nonfinite(data);
    return in_words(CardNo, kPersistentFloatBase, index, count,
                    [&](CardContext& c, int32_t at, int32_t n) { return Card_PersistentWrite(&c, at, n, bits); });
}

MH_API uint16_t kar_get_persistent_reg_float(uint16_t CardNo, int32_t index, int32_t count, float* data) {
    return in_words(CardNo, kPersistentFloatBase, index, count,
                    [&](CardContext& c, int32_t at, int32_t n) { return persistent_read(c, CardNo, at, n, data); });
}

// ---- versions, CRC probe, IP address ----

MH_API uint16_t kar_get_release_version(uint16_t CardNo, char* ReleaseVersion) {
    // The log line is passed in as a callable so that each version export keeps its own call name
    // and label while sharing the read and the failure handling.
    return version_export(CardNo, Card_GetReleaseVersion, ReleaseVersion, [&](uint16_t status, const char* text) {
        KAR_LOG_WHEN_ENABLED(status, "kar_get_release_version:CardNo:%d,ReleaseVersion:%s", CardNo, text);
    });
}

MH_API uint16_t kar_get_system_version(uint16_t CardNo, char* SystemVersion) {
    return version_export(CardNo, Card_GetSystemVersion, SystemVersion, [&](uint16_t status, const char* text) {
        KAR_LOG_WHEN_ENABLED(status, "kar_get_system_version:CardNo:%d,SystemVersion:%s", CardNo, text);
    });
}

MH_API uint16_t kar_get_traj_algorithm_version(uint16_t CardNo, char* ReleaseVersion) {
    return version_export(CardNo, Card_GetTrajAlgorithmVersion, ReleaseVersion, [&](uint16_t status, const char* text) {
        // The label is ReleaseVersion here as well, so only the call name tells this line from
        // that of kar_get_release_version.
        KAR_LOG_WHEN_ENABLED(status, "kar_get_traj_algorithm_version:CardNo:%d,ReleaseVersion:%s", CardNo, text);
    });
}

// The result is an answer, not a status code, so it must not be compared with kOk. An unknown card
// or one that reports kNotSupported gives 0, another failed query gives 255, and a successful one
// gives the card's own byte, such as 1.
MH_API uint16_t kar_check_if_crc_support(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return 0;
    uint8_t v = 0;
    const uint16_t s = Card_GetCrcSupport(c, &v);
    if (s == kNotSupported) return 0;
    return s == kOk ? v : 255;
}

MH_API uint16_t kar_set_ipaddr(uint16_t CardNo, const char* ipaddr) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (ipaddr == nullptr) return kBadArgument;
        // The bounded scan stops at the limit even when no terminator is found, and reaching the
        // limit means refusal. The longest accepted text is therefore kIpAddrTextBytes - 1
        // characters, and n + 1 sends the terminator along.
        const size_t n = strnlen(ipaddr, kIpAddrTextBytes);
        if (n >= kIpAddrTextBytes) return kBadArgument;
        return Card_SetIpAddr(&c, ipaddr, static_cast<uint32_t>(n + 1));
    });
}

MH_API uint16_t kar_get_ipaddr(uint16_t CardNo, char* ipaddr) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (ipaddr == nullptr) return kBadArgument;
        // No buffer size is passed, so the caller must provide room for the whole address text.
        return Card_GetIpAddr(&c, ipaddr);
    });
}
