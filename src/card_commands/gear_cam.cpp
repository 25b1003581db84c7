// The cam point packets; every other gear and cam command is a row of gear_cam.h.
#include "card_commands/gear_cam.h"

#include <algorithm>
#include <array>
#include <vector>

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
        std::array<std::vector<double>, 5> columns;
        std::vector<uint16_t> types;
    };
    // The points are gathered apart and reach the caller once the whole table was read.
    std::array<std::vector<double>, 5> columns;
    std::vector<uint16_t> types;
    uint32_t expected = 0;
    double first_value = 0;
    double second_value = 0;
    for (uint16_t number = 0;; ++number) {
        card::Request<> request(kCmdCamPointsRead, kReadRequestLength);
        request.u16(6, table).u16(8, number);
        const uint32_t got = static_cast<uint32_t>(types.size());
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
                for (size_t a = 0; a < 5; ++a) pk.columns[a].push_back(r.f64(kReadArraysAt + a * 80 + 8u * i));
                pk.types.push_back(r.u16(kReadTypeAt + 2u * i));
            }
            return pk;
        });
        if (status != card::kCardOk) return status;
        if (number == 0) {
            expected = pk.stated;
            first_value = pk.first;
            second_value = pk.second;
        } else if (pk.stated != expected) {
            return card::kCardBadReplyLength;
        }
        // A packet before the total is in must bring points, no more than ten, within the total.
        if (got < expected && (pk.k == 0 || pk.k > kCamPacketPoints || pk.k > expected - got))
            return card::kCardBadReplyLength;
        if (got < expected) {
            for (size_t a = 0; a < 5; ++a)
                columns[a].insert(columns[a].end(), pk.columns[a].begin(), pk.columns[a].end());
            types.insert(types.end(), pk.types.begin(), pk.types.end());
        }
        if (types.size() >= expected) break;
    }
    // not sent: the count of points handed to the caller
    *total = static_cast<uint16_t>(expected);
    *first = first_value;
    *second = second_value;
    for (size_t a = 0; a < 5; ++a) std::copy(columns[a].begin(), columns[a].end(), arrays[a]);
    std::copy(types.begin(), types.end(), p.type);
    return card::kCardOk;
}

}  // namespace mh::cardcmd
