// The cam point packets; every other gear and cam command is a row of gear_cam.h.
#include "card_commands/gear_cam.h"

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
    const ChunkScalar scalars[] = {{8, Wire::kU16, static_cast<double>(n)},
                                   {16, Wire::kF64, first},
                                   {24, Wire::kF64, second}};
    return send_table_chunks(ctx, kCamPoints, table, n, cols, scalars);
}

uint16_t Cam_ReadPointsPacket(card::CardContext* ctx, uint16_t table, uint16_t* total, double* first,
                              double* second, const CamPointArrays& p) {
    if (total == nullptr || first == nullptr || second == nullptr || p.master_pos == nullptr ||
        p.slave_pos == nullptr || p.slave_vel == nullptr || p.slave_acc == nullptr || p.slave_jerk == nullptr ||
        p.type == nullptr)
        return card::kCardBadArgument;
    double* const arrays[] = {p.master_pos, p.slave_pos, p.slave_vel, p.slave_acc, p.slave_jerk};
    uint32_t got = 0;
    uint32_t expected = 0;
    for (uint16_t number = 0;; ++number) {
        card::Request<> request(kCmdCamPointsRead, kReadRequestLength);
        request.u16(6, table).u16(8, number);
        card::Reply<> reply;
        const uint16_t status = card::card_transact(ctx, request, reply);
        if (status != card::kCardOk) return status;
        const card::ReplyReader r = reply.reader();
        // The total, the count and the two table values come in every reply: a shorter one
        // ends the read before anything of it is written.
        if (!r.has(kReadTotalAt, kReadArraysAt - kReadTotalAt)) return card::kCardBadReplyLength;
        const uint16_t stated = r.u16(kReadTotalAt);
        const uint16_t k = r.u16(kReadCountAt);
        if (number == 0) {
            expected = stated;
        } else if (stated != expected) {
            return card::kCardBadReplyLength;
        }
        // A packet before the total is in must bring points, no more than ten, all inside the
        // reply and the total; a reply that does not is refused before anything of it is written.
        if (got < expected && (k == 0 || k > kCamPacketPoints || !r.has(kReadTypeAt, 2u * k) || k > expected - got))
            return card::kCardBadReplyLength;
        if (number == 0) {
            *total = stated;
            *first = r.f64(kReadFirstAt);
            *second = r.f64(kReadSecondAt);
        }
        if (got >= expected) return card::kCardOk;
        for (uint16_t i = 0; i < k; ++i) {
            for (size_t a = 0; a < 5; ++a) arrays[a][got + i] = r.f64(kReadArraysAt + a * 80 + 8u * i);
            p.type[got + i] = r.u16(kReadTypeAt + 2u * i);
        }
        got += k;
        if (got >= expected) return card::kCardOk;
    }
}

}  // namespace mh::cardcmd
