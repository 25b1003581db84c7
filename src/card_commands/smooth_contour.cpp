/*
 * Sends a contour the host has already computed to the card as a run of requests. Arguments and
 * the whole point table are checked first; the chunk loop then calls a lambda that builds each
 * request from the repeated header and its slice of points, and exchanges it. Nothing is kept
 * between calls.
 */
#include "card_commands/smooth_contour.h"

#include <cmath>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/chunked.h"

namespace mh::cardcmd {
namespace {

constexpr uint8_t kNotLast = 0;
constexpr uint8_t kLast = 0xFF;
constexpr uint8_t kContourFlag = 3;
constexpr size_t kPointsAt = 64;
constexpr size_t kContourPointBytes = 32;

bool points_sound(const ContourPoints& p, uint32_t total) {
    if (total == 0) return true;
    // The whole table is scanned before the first request, so a NaN at point 31 cannot surface
    // once points 0 to 29 are on the card.
    for (const double* v : p.values) {
        if (v == nullptr) return false;
        for (uint32_t i = 0; i < total; ++i)
            if (!std::isfinite(v[i])) return false;
    }
    return true;
}

}  // namespace

uint16_t Conti_SmoothContourChunk(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes, int32_t mark,
                                  double third, uint32_t total, const ContourPoints& points, double first,
                                  double second) {
    if (n > kContourAxesMax || (n != 0 && axes == nullptr) || !points_sound(points, total) || !std::isfinite(first) ||
        !std::isfinite(second) || !std::isfinite(third) || total > INT32_MAX)
        return card::kCardBadArgument;
    const card::ChunkPlan plan{kCmdContiSmoothContour, 0, total, kContourChunkPoints};
    return card::for_each_chunk(plan, [&](const card::ChunkInfo& chunk) -> uint16_t {
        card::Request<> r(kCmdContiSmoothContour, kPointsAt + kContourPointBytes * chunk.item_count);
        r.u8(6, chunk.last ? kLast : kNotLast).u8(7, crd).u8(8, n);
        for (uint16_t a = 0; a < n; ++a) r.u8(9 + a, axes[a]);
        r.i32(24, mark).u8(28, kContourFlag).i32(32, static_cast<int32_t>(total));
        r.i32(36, static_cast<int32_t>(chunk.item_count)).f64(40, first).f64(48, second).f64(56, third);
        // Four separate arrays become 32-byte records: in the second chunk, k = 2 and j = 1 put
        // values[1][32] at 64 + 64 + 8 = 136.
        for (size_t k = 0; k < chunk.item_count; ++k)
            for (size_t j = 0; j < 4; ++j)
                r.f64(kPointsAt + kContourPointBytes * k + 8 * j, points.values[j][chunk.first_item + k]);
        // Catches a crd or axis too large for its byte; both repeat in each request, so the first
        // one already stops here.
        if (!r.ok()) return card::kCardBadArgument;
        card::Reply<> reply;
        return card::card_transact(ctx, r, reply);
    });
}

}  // namespace mh::cardcmd
