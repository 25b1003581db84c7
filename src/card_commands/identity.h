// What a card says about itself: switch byte, client id, type word, hardware id, firmware and
// platform versions, axis and coordinate-system counts, and the test-software write. The
// queries carry no parameters (length 6) and read one value from reply byte 12; a null
// out-value is allowed, and a reply too short for the value gives 18.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/command_set.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdCardStatusByte = 70;
inline constexpr uint16_t kCmdCrdCount = 71;
inline constexpr uint16_t kCmdClientId = 72;
inline constexpr uint16_t kCmdTypeWord = 73;
inline constexpr uint16_t kCmdHardwareId = 74;
inline constexpr uint16_t kCmdFirmwareVersion = 75;
inline constexpr uint16_t kCmdAxisCount = 76;
inline constexpr uint16_t kCmdTestSoftware = 78;
inline constexpr uint16_t kCmdDipByte = 81;
inline constexpr uint16_t kCmdByte237 = 237;
inline constexpr uint16_t kCmdHardwareIdPlatform = 499;
inline constexpr uint16_t kCmdSoftPlatformVersion = 500;

MH_CARD_QUERY(card_query_card_status_byte, kCmdCardStatusByte, 6, kStandard, (), (uint8_t*), out(12, Wire::kU8, 0));
MH_CARD_QUERY(card_query_client_id, kCmdClientId, 6, kStandard, (), (uint16_t*), out(12, Wire::kU16, 0));
MH_CARD_QUERY(card_query_type_word, kCmdTypeWord, 6, kStandard, (), (uint32_t*), out(12, Wire::kU32, 0));
MH_CARD_QUERY(card_query_firmware_version, kCmdFirmwareVersion, 6, kStandard, (), (uint32_t*), out(12, Wire::kU32, 0));
MH_CARD_QUERY(card_query_axis_count, kCmdAxisCount, 6, kStandard, (), (uint8_t*), out(12, Wire::kU8, 0));
MH_CARD_QUERY(card_query_byte237, kCmdByte237, 6, kStandard, (), (uint8_t*), out(12, Wire::kU8, 0));
MH_CARD_QUERY(TOBGetSoftPlatformVersion, kCmdSoftPlatformVersion, 6, kStandard, (), (uint32_t*),
              out(12, Wire::kU32, 0));
MH_CARD_QUERY(card_query_dip_switch, kCmdDipByte, 6, kStandard, (), (uint8_t*), out(12, Wire::kU8, 0));
MH_CARD_QUERY(card_query_crd_byte, kCmdCrdCount, 6, kStandard, (), (uint8_t*), out(12, Wire::kU8, 0));
MH_CARD_QUERY(card_query_hardware_id_wide, kCmdHardwareId, 6, kStandard, (), (uint32_t*), out(12, Wire::kU32, 0));
MH_CARD_QUERY(card_query_hardware_id_narrow, kCmdHardwareId, 6, kStandard, (), (uint16_t*), out(12, Wire::kU16, 0));
MH_CARD_QUERY(card_query_hardware_id_platform, kCmdHardwareIdPlatform, 6, kStandard, (), (uint32_t*),
              out(12, Wire::kU32, 0));
MH_CARD_SETTER(card_send_test_software, kCmdTestSoftware, 14, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));

// The switch byte; 0 when the exchange fails.
inline uint8_t card_query_dip_byte(card::CardContext* ctx) {
    uint8_t v = 0;
    return card_query_dip_switch(ctx, &v) == card::kCardOk ? v : 0;
}

// The number of coordinate systems; when the exchange fails the out-value is 2 and the result 1.
inline uint16_t card_query_crd_count(card::CardContext* ctx, uint8_t* out) {
    uint8_t v = 0;
    if (card_query_crd_byte(ctx, &v) != card::kCardOk) {
        if (out != nullptr) *out = 2;
        return 1;
    }
    if (out != nullptr) *out = v;
    return card::kCardOk;
}

// 499 on the 0x7339 platform; else 74, a u32 on 0x4000 and 0x400000 windows, else a u16.
inline uint16_t TOBGetHardwareId(card::CardContext* ctx, uint32_t* out) {
    if (card::card_on_platform_7339(*ctx)) return card_query_hardware_id_platform(ctx, out);
    if (ctx->m_dwWindowSize == 0x4000 || ctx->m_dwWindowSize == 0x400000) return card_query_hardware_id_wide(ctx, out);
    uint16_t narrow = 0;
    const uint16_t status = card_query_hardware_id_narrow(ctx, &narrow);
    if (status == card::kCardOk && out != nullptr) *out = narrow;
    return status;
}

}  // namespace mh::cardcmd
