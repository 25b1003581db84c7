/*
 * Holds the process-wide controller table with its loaded flag and open count, and hands out one
 * shared named mutex. Two converters move a controller's information between its table entry and a
 * flat array of words, while two lookups derive a bus kind and default sizes from type codes. The
 * converters and lookups take no lock themselves.
 */
#include "controller_api/controller_info.h"

namespace mh::ctrlapi {

ControllerInfo g_aControllerInfo[kControllerCount];
std::atomic<uint8_t> g_bDeviceTableLoaded{0};
std::atomic<int32_t> g_nCtrlOpenCount{0};

// Concurrent first callers get the same object, because a local static is initialized only once.
platform::NamedMutex& ctrl_mutex() {
    // Built on first use and never destroyed: it stays open until the process ends.
    static auto* mutex = new platform::NamedMutex;
    return *mutex;
}

// Word positions must stay identical to those in load_info_record, or a round trip would swap
// fields.
void store_info_record(ControllerInfo& info, const int32_t (&record)[ctrlcmd::kControllerInfoWords]) {
    for (size_t w = 0; w < 11; ++w) info.m_anInfoWords[w] = record[w];
    info.m_nIoMapLevel = record[11];
    info.m_nProfileLevel = record[12];
    info.m_nExtraEncoderLevel = record[13];
    info.m_nTableLevel = record[14];
    info.m_nContiIoLevel = record[15];
    info.m_nSpareLevel = record[16];
    info.m_nSegmentLevel = record[17];
    info.m_nUnitLevel = record[18];
}

void load_info_record(const ControllerInfo& info, int32_t (&record)[ctrlcmd::kControllerInfoWords]) {
    for (size_t w = 0; w < 11; ++w) record[w] = info.m_anInfoWords[w];
    record[11] = info.m_nIoMapLevel;
    record[12] = info.m_nProfileLevel;
    record[13] = info.m_nExtraEncoderLevel;
    record[14] = info.m_nTableLevel;
    record[15] = info.m_nContiIoLevel;
    record[16] = info.m_nSpareLevel;
    record[17] = info.m_nSegmentLevel;
    record[18] = info.m_nUnitLevel;
}

int32_t bus_kind_of(int32_t type_word) {
    const auto word = static_cast<uint32_t>(type_word);
    // With the top bit set, bits 16-19 carry the kind directly: 0x80050000 gives 5.
    if (type_word < 0) return static_cast<int32_t>((word >> 16) & 0xF);
    // not sent: host state kept for this connection
    const uint32_t model = word & 0xFFFF;
    // 0x765 must match the whole word, the others just the low 16 bits: 0x10757 gives 1, but
    // 0x10765 gives 3.
    if (word == 0x765 || model == 0x257 || model == 0x757 || model == 0x957) return 1;
    return 3;
}

TypeDefaults type_defaults(int32_t type_id, int32_t hardware_version) {
    switch (type_id) {
        case 0x251: return {2, 8, 1, 8, 1, 1};
        case 0x253: return {4, 20, 2, 20, 2, 2};
        case 0x255:
        case 0x755: return {6, 16, 2, 12, 2, 4};
        case 0x753: return {4, 32, 2, 28, 2, 4};
        case 0x757:
        case 0x957: return {8, 16, 1, 12, 1, 4};
        case 0x953: {
            // The IO expansion board shows in bits 16-19 of the hardware version.
            const bool expanded = (static_cast<uint32_t>(hardware_version) & 0xF0000u) != 0;
            // not sent: host state kept for this connection
            return {4, static_cast<uint16_t>(expanded ? 46 : 30), 2, static_cast<uint16_t>(expanded ? 24 : 18), 2, 4};
        }
        case 0x955: return {6, 24, 2, 18, 2, 4};
        // An unlisted type gets the largest second and fourth values, 64 and 48.
        default: return {6, 64, 2, 48, 2, 4};
    }
}

}  // namespace mh::ctrlapi
