// The cam point packets; every other gear and cam command is a row of gear_cam.h.
#include "card_commands/gear_cam.h"

#include <algorithm>
#include <array>

#include "card_access/card_transact.h"
#include "card_commands/table_chunks.h"

namespace mh::cardcmd {
namespace {

constexpr uint16_t kPacketLength = 452;
// Chunk number at 10, table at 6 (u16), points in the chunk at 12 (u16).
constexpr ChunkLayout kCamPoints{kCmdCamPointsWrite, kPacketLength, kCamPacketPoints,
                                 ChunkHeader{10, 6, Wire::kU16, 12, Wire::kU16}};

constexpr uint16_t kReadRequestLength = 10;
constexpr size_t kReadTotalAt = 14;
constexpr size_t kReadCountAt = 18;
constexpr size_t kReadFirstAt = 20;
constexpr size_t kReadSecondAt = 28;
constexpr size_t kReadArraysAt = 36;  // five f64[10], then u16[10]
constexpr size_t kReadTypeAt = kReadArraysAt + 5 * 8 * kCamPacketPoints;

}  // namespace

uint16_t Cam_WritePointsPacket(card::CardContext* ctx, uint16_t table, uint16_t n, double first, double second,
                               const CamPointInputs& p) {
    const ChunkColumn cols[] = {{32, Wire::kF64, nullptr, p.master_pos},  {112, Wire::kF64, nullptr, p.slave_pos},
                                {192, Wire::kF64, nullptr, p.slave_vel},  {272, Wire::kF64, nullptr, p.slave_acc},
                                {352, Wire::kF64, nullptr, p.slave_jerk}, {432, Wire::kU16, nullptr, nullptr, p.type}};
    const ChunkScalar scalars[] = {
        {8, Wire::kU16, static_cast<double>(n)}, {16, Wire::kF64, first}, {24, Wire::kF64, second}};
    return send_table_chunks(ctx, kCamPoints, table, n, cols, scalars);
}

uint16_t Cam_ReadPointsPacket(card::CardContext* ctx, uint16_t table, uint16_t* total, double* first, double* second,
                              const CamPointArrays& p) {
    if (total == nullptr || first == nullptr || second == nullptr || p.master_pos == nullptr ||
        p.slave_pos == nullptr || p.slave_vel == nullptr || p.slave_acc == nullptr || p.slave_jerk == nullptr ||
        p.type == nullptr)
        return card::kCardBadArgument;
    double* const arrays[] = {p.master_pos, p.slave_pos, p.slave_vel, p.slave_acc, p.slave_jerk};
    struct Packet {
        uint16_t stated = 0;
        uint16_t k = 0;
        double first = 0;
        double second = 0;
        std::array<std::array<double, kCamPacketPoints>, 5> columns{};
        std::array<uint16_t, kCamPacketPoints> types{};
    };
    // Each reply is checked whole before any of it reaches the caller: the first one's total and
    // table values, then every reply's points appended after those read before. A read that
    // fails later keeps what the earlier replies delivered.
    uint32_t expected = 0;
    uint32_t got = 0;
    for (uint16_t number = 0;; ++number) {
        card::Request<> request(kCmdCamPointsRead, kReadRequestLength);
        request.u16(6, table).u16(8, number);
        // The total, the count and the two table values come in every reply.
        const auto [status, pk] = card::card_transact_read(ctx, request, [](const card::Fields& r) {
            Packet pk;
            pk.stated = r.u16(kReadTotalAt);
            pk.k = r.u16(kReadCountAt);
            pk.first = r.f64(kReadFirstAt);
            pk.second = r.f64(kReadSecondAt);
            if (pk.k > kCamPacketPoints) return pk;  // refused below
            r.count(pk.k, kReadTypeAt, 2);
            for (uint16_t i = 0; i < pk.k; ++i) {
                for (size_t a = 0; a < 5; ++a) pk.columns[a][i] = r.f64(kReadArraysAt + a * 80 + 8u * i);
                pk.types[i] = r.u16(kReadTypeAt + 2u * i);
            }
            return pk;
        });
        if (status != card::kCardOk) return status;
        if (number > 0 && pk.stated != expected) return card::kCardBadReplyLength;
        const uint32_t stated = number == 0 ? pk.stated : expected;
        // No more than ten points, within the total; a packet before the total is in brings some.
        if (pk.k > kCamPacketPoints || pk.k > stated - got || (pk.k == 0 && got < stated))
            return card::kCardBadReplyLength;
        if (number == 0) {
            expected = stated;
            *total = pk.stated;
            *first = pk.first;
            *second = pk.second;
        }
        for (size_t a = 0; a < 5; ++a) std::copy_n(pk.columns[a].begin(), pk.k, arrays[a] + got);
        std::copy_n(pk.types.begin(), pk.k, p.type + got);
        got += pk.k;
        if (got >= expected) break;
    }
    return card::kCardOk;
}

}  // namespace mh::cardcmd
