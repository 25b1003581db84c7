/*
 * Turns calls about compare points and compare units into card requests and unpacks the replies. A
 * typical call lists its values in `args` and its destinations in `outs`, and run_layout pairs
 * them by index with the in() and out() entries of a layout from the header, so array order and
 * layout must change together. Where the wire format depends on the card, compare_newer_layout
 * makes the choice. Tables too long for one packet are sent in pieces, and counted replies arrive
 * as 32-bit words that are unpacked here. Nothing is kept between calls apart from the card
 * context passed through.
 */
#include "card_commands/compare.h"

#include <algorithm>
#include <cstring>

#include "card_access/card_transact.h"
#include "card_access/chunked.h"
#include "card_access/command_set.h"
#include "card_commands/card_senders.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

// The single test behind every layout choice below, so a reader and a writer of the same card
// cannot disagree about its format.
bool compare_newer_layout(const CardContext& c) { return card::card_newer_by_type_or_info(c); }

uint16_t Compare_GetCurrentPointExtern(CardContext* ctx, uint16_t axis, int64_t points[2]) {
    const Value args[] = {axis};
    if (compare_newer_layout(*ctx)) {
        const OutRef outs[] = {&points[0], &points[1]};
        return run_layout(ctx, Compare_CurrentPointNewer_layout, args, outs);
    }
    // The older reply holds 32-bit values, so they land in a pair of that width first and are
    // widened by assignment, which keeps the sign: -5 stays -5. On failure the caller's array is
    // left alone.
    int32_t narrow[2] = {};
    const OutRef outs[] = {&narrow[0], &narrow[1]};
    const uint16_t status = run_layout(ctx, Compare_CurrentPointOlder_layout, args, outs);
    if (status == kCardOk) {
        points[0] = narrow[0];
        points[1] = narrow[1];
    }
    return status;
}

// The result is i32 on both layouts. On the newer one just four of the eight bytes of each
// position are read, so a position outside 32 bits does not come through whole;
// Compare_GetCurrentPointExtern is the reader for those.
uint16_t Compare_GetCurrentPoint(CardContext* ctx, uint16_t axis, int32_t points[2]) {
    const Value args[] = {axis};
    const OutRef outs[] = {&points[0], &points[1]};
    return run_layout(
        ctx, compare_newer_layout(*ctx) ? Compare_CurrentPointNarrowNewer_layout : Compare_CurrentPointOlder_layout,
        args, outs);
}

// Both branches list the same eight values in the same order; the layout alone sets their widths
// and offsets. A value added or moved here has to be changed in both arrays and both layouts.
uint16_t Compare_AddPointExtern(CardContext* ctx, const uint16_t axis[2], const int64_t pos[2], int32_t actpara,
                                const uint16_t dir[2], uint16_t action) {
    if (compare_newer_layout(*ctx)) {
        const Value args[] = {axis[0], axis[1], pos[0], pos[1], actpara, dir[0], dir[1], action};
        return run_layout(ctx, Compare_AddPointExternNewer_layout, args, {});
    }
    // The older layout carries each position as an i32: one beyond it gives 2, nothing sent.
    if (!wire::all_fit<int32_t>(pos, 2)) return kCardBadArgument;
    const Value args[] = {axis[0], axis[1], pos[0], pos[1], actpara, dir[0], dir[1], action};
    return run_layout(ctx, Compare_AddPointExternOlder_layout, args, {});
}

// One layout serves both kinds of card because the positions travel as f64, so there is no choice
// of format and no range check.
uint16_t Compare_AddPointExternUnit(CardContext* ctx, const uint16_t axis[2], const double pos[2], int32_t actpara,
                                    const uint16_t dir[2], uint16_t action) {
    const Value args[] = {axis[0], axis[1], pos[0], pos[1], actpara, dir[0], dir[1], action};
    return run_layout(ctx, Compare_AddPointExternUnitRow_layout, args, {});
}

// The directions come before `level`, as the row's indexes 4 to 6 expect. `bitno` is a 32-bit
// parameter but travels as a u16, so only its low 16 bits can reach the card.
uint16_t Compare_AddPointCycle2d(CardContext* ctx, const uint16_t axis[2], const int64_t pos[2], const uint16_t dir[2],
                                 uint16_t level, int32_t bitno, int32_t cycle) {
    const Value args[] = {axis[0], axis[1], pos[0], pos[1], dir[0], dir[1], level, bitno, cycle};
    return run_layout(ctx, Compare_AddPointCycle2dRow_layout, args, {});
}

// `para` must have eight readable entries even when `para_num` is smaller, since the copy below
// takes all of them.
uint16_t Compare_AddPointExtend(CardContext* ctx, uint16_t axis, int32_t pos, uint16_t para_num, const int64_t para[8],
                                uint16_t dir, uint16_t action, int32_t compare_time) {
    if (para == nullptr) return kCardBadArgument;
    int64_t p[kCompareExtendParams] = {};
    std::copy(para, para + kCompareExtendParams, p);
    // The eight parameters fill indexes 3 to 10, which puts `dir` at 11, `action` at 12 and
    // `compare_time` at 13, as the row numbers them.
    const Value args[] = {axis, pos,  para_num, p[0], p[1], p[2],   p[3],
                          p[4], p[5], p[6],     p[7], dir,  action, compare_time};
    return run_layout(ctx, Compare_AddPointExtendRow_layout, args, {});
}

// Serves three readers with one body. The remained count has its own path because its reply field
// is narrower; the other commands share a layout with a u32 at offset 12.
uint32_t Compare_MultiValue(CardContext* ctx, uint16_t command, uint16_t axis) {
    uint32_t v = 0;
    uint16_t status = 0;
    if (command == kCmdCompareMultiRemained) {
        // This reply carries a u16. Reading it through the u32 layout would take in the two bytes
        // after it as the upper half of the count.
        uint16_t narrow = 0;
        status = Compare_GetMultiPointsRemained(ctx, axis, &narrow);
        v = narrow;
    } else {
        const Value args[] = {axis};
        const OutRef outs[] = {&v};
        // The layout belongs to command 207, and `command` is passed beside it so that 209, whose
        // request and reply have the same shape, can use it too.
        status = run_layout_as(ctx, Compare_GetCurrentMultiPoint_layout, command, args, outs);
    }
    return status != kCardOk ? status : v;
}

// A null table is accepted only with a count of 0. The argument check comes before the connection
// check, so a missing table gives 2 on an Ethernet card as well.
uint16_t Compare_WriteHcmpFifoTable(CardContext* ctx, uint16_t hcmp, uint32_t count, const int32_t* table) {
    constexpr size_t kUnitAt = 12;
    constexpr size_t kCountAt = 16;
    constexpr size_t kPositionsAt = 20;
    if (table == nullptr && count != 0) return kCardBadArgument;
    if (ctx->m_byConnectType == card::kConnectEthernet) return card::kCardUnknownCommand;
    // The plan cuts the table into pieces: 120 positions become packets of 50, 50 and 20. The
    // callback below is run to fill in each packet.
    const card::ChunkPlan plan{kCmdHcmpFifoTable, 0, count, kHcmpFifoChunk};
    card::Request<> request(kCmdHcmpFifoTable, kPositionsAt);
    card::Reply<> reply;
    return card::send_chunks(card::CardExchange<card::ExchangeVariant::kStandard>{ctx}, plan, request, reply,
                             [&](card::PacketWriter& w, const card::ChunkInfo& info) {
                                 // The length is set for each packet, since the last may be
                                 // shorter: 220, 220 and 100 bytes for 120 positions.
                                 w.length(kPositionsAt + 4 * info.item_count);
                                 w.u8(kUnitAt, hcmp);
                                 // This is the count of the current packet, unlike the linear runs
                                 // further down, which repeat the total in each packet.
                                 w.u32(kCountAt, static_cast<uint32_t>(info.item_count));
                                 // `first_item` is the piece's offset in the whole table, so the
                                 // second packet starts at table[50].
                                 for (size_t k = 0; k < info.item_count; ++k)
                                     w.i32(kPositionsAt + 4 * k, table[info.first_item + k]);
                             });
}

// The outputs follow the exported call, not the wire, where the current position comes first. On
// the older layout the values need no conversion and go directly to the caller's pointers.
uint16_t Compare_GetHcmpState(CardContext* ctx, uint16_t hcmp, int32_t* remained, int32_t* current, int32_t* state) {
    const Value args[] = {hcmp};
    if (!compare_newer_layout(*ctx)) {
        const OutRef outs[] = {remained, current, state};
        return run_layout(ctx, Compare_HcmpStateRow_layout, args, outs);
    }
    // The newer layout goes through locals because the position must be scaled before it is handed
    // over.
    int32_t r = 0, cur = 0, s = 0;
    const OutRef outs[] = {&r, &cur, &s};
    const uint16_t status = run_layout(ctx, Compare_HcmpStateRow_layout, args, outs);
    if (status != kCardOk) return status;
    if (remained != nullptr) *remained = r;
    // Integer division drops the fraction towards zero: 12345 gives 12 and -1999 gives -1. As
    // `cur` has only 32 bits, the result stays within 2147483 either side of zero; the 64-bit
    // reader covers positions beyond that.
    if (current != nullptr) *current = cur / 1000;
    if (state != nullptr) *state = s;
    return status;
}

// The position is returned in thousandths without scaling, so where the narrow reader gives 12
// this one may give 12345.
uint16_t Compare_GetHcmpState64(CardContext* ctx, uint16_t hcmp, int32_t* remained, int64_t* current, int32_t* state) {
    if (!compare_newer_layout(*ctx)) return card::kCardUnknownCommand;
    const Value args[] = {hcmp};
    const OutRef outs[] = {remained, current, state};
    return run_layout(ctx, Compare_HcmpState64Row_layout, args, outs);
}

uint16_t Compare_AddHcmpLinearRuns(CardContext* ctx, int32_t hcmp, uint32_t count, const HcmpLinearRun* runs) {
    // A lambda without captures converts to the plain function pointer HcmpLinearRunAt, which
    // selects the overload below. That overload sees records only through this accessor, so
    // callers with another record shape can supply their own.
    return Compare_AddHcmpLinearRuns(ctx, hcmp, count, runs, [](const void* records, uint32_t i) {
        return static_cast<const HcmpLinearRun*>(records)[i];
    });
}

// Runs are checked and packed one packet at a time, so an error part way leaves the earlier
// packets with the card. A count of 0 sends nothing and returns 0, whereas the position table
// above sends one empty packet.
uint16_t Compare_AddHcmpLinearRuns(CardContext* ctx, int32_t hcmp, uint32_t count, const void* runs,
                                   HcmpLinearRunAt at) {
    constexpr uint32_t kWordsPerRun = 5;
    if (runs == nullptr && count != 0) return kCardBadArgument;
    // The total travels as a signed word, so a count above INT32_MAX could not be represented.
    if (count > static_cast<uint32_t>(INT32_MAX)) return kCardBadArgument;
    // Room for a full packet: 2 header words and 50 runs of 5 words, 252 in all. The buffer is
    // reused, and the word count given to the sender keeps leftovers of a longer packet out of a
    // shorter one.
    int32_t words[2 + kWordsPerRun * kHcmpLinearChunk] = {};
    for (uint32_t sent = 0; sent < count;) {
        const uint32_t n = std::min(kHcmpLinearChunk, count - sent);
        words[0] = hcmp;
        words[1] = static_cast<int32_t>(count);
        for (uint32_t k = 0; k < n; ++k) {
            const HcmpLinearRun r = at(runs, sent + k);
            // A NaN or an infinity never reaches the card: its packet is not sent (the packets
            // before it were; the table is read no further than the caller's count allows).
            if (!platform::all_finite({r.start, r.increment})) return kCardBadArgument;
            // Run k starts at word 2 + 5k, so run 1 starts at word 7. Each double is copied bit
            // for bit into two words and the count takes the fifth. Fields are copied one by one
            // because the struct may be padded to 24 bytes while the wire record is 20.
            int32_t* rec = &words[2 + kWordsPerRun * k];
            std::memcpy(&rec[0], &r.start, sizeof r.start);
            std::memcpy(&rec[2], &r.increment, sizeof r.increment);
            rec[4] = r.count;
        }
        const uint16_t status = card::card_send_id_i32s(ctx, kCmdHcmpLinearRuns, words, 2 + kWordsPerRun * n);
        if (status != kCardOk) return status;
        // Advances only after a successful send; 120 runs go out as 252, 252 and 102 words.
        sent += n;
    }
    return kCardOk;
}

uint16_t Compare_SetHcmpExternConfig(CardContext* ctx, uint16_t hcmp, const Hcmp2dPulseConfig& cfg) {
    // The product is formed in 64 bits so that the range test sees the true value. The largest
    // time that passes is 26843545, which gives 2147483600; one more would exceed INT32_MAX.
    const int64_t scaled = int64_t{cfg.time} * kHcmp2dTimeScale;
    if (scaled < INT32_MIN || scaled > INT32_MAX) return kCardBadArgument;
    const Value args[] = {hcmp,
                          cfg.cmp_mode,
                          cfg.x_axis,
                          cfg.x_cmp_source,
                          cfg.y_axis,
                          cfg.y_cmp_source,
                          cfg.error,
                          cfg.cmp_logic,
                          static_cast<int32_t>(scaled),
                          cfg.p1,
                          cfg.p2,
                          cfg.p3,
                          cfg.p4,
                          cfg.p5};
    return run_layout(ctx, Compare_SetHcmpExternConfigRow_layout, args, {});
}

uint16_t Compare_GetHcmpExternConfig(CardContext* ctx, uint16_t hcmp, Hcmp2dPulseConfig* cfg) {
    // Filled locally and copied out at the end, so a failed exchange leaves the caller's
    // configuration as it was.
    Hcmp2dPulseConfig v{};
    uint32_t time = 0;  // the card answers the count unsigned
    const Value args[] = {hcmp};
    // The reply's indexes start at `cmp_mode`, one lower than in the setter, where index 0 is
    // `hcmp`.
    const OutRef outs[] = {&v.cmp_mode, &v.x_axis, &v.x_cmp_source, &v.y_axis, &v.y_cmp_source, &v.error, &v.cmp_logic,
                           &time,       &v.p1,     &v.p2,           &v.p3,     &v.p4,           &v.p5};
    const uint16_t status = run_layout(ctx, Compare_GetHcmpExternConfigRow_layout, args, outs);
    if (status != kCardOk) return status;
    // Undoes the setter's scaling and drops any remainder: 4000 and 4039 both give 50. Dividing
    // while still unsigned keeps large replies positive, and the largest quotient, 53687091, fits
    // an i32.
    v.time = static_cast<int32_t>(time / kHcmp2dTimeScale);
    *cfg = v;
    return status;
}

namespace {
// Shared by the f32 and f64 setters: both rows index the same ten values in this order and differ
// in offsets and in the width of the two error fields.
uint16_t set_2d_unit(CardContext* ctx, const Layout& layout, uint16_t hcmp, const Hcmp2dUnitConfig& c) {
    const Value args[] = {hcmp,     c.cmp_mode,     c.x_axis,      c.x_cmp_source, c.x_cmp_error,
                          c.y_axis, c.y_cmp_source, c.y_cmp_error, c.cmp_logic,    c.time};
    return run_layout(ctx, layout, args, {});
}
// The reading counterpart, again with one value order for both rows. The caller's structure is
// replaced as a whole on success and otherwise untouched.
uint16_t get_2d_unit(CardContext* ctx, const Layout& layout, uint16_t hcmp, Hcmp2dUnitConfig* cfg) {
    Hcmp2dUnitConfig v{};
    const Value args[] = {hcmp};
    const OutRef outs[] = {&v.cmp_mode,     &v.x_axis,      &v.x_cmp_source, &v.x_cmp_error, &v.y_axis,
                           &v.y_cmp_source, &v.y_cmp_error, &v.cmp_logic,    &v.time};
    const uint16_t status = run_layout(ctx, layout, args, outs);
    if (status == kCardOk) *cfg = v;
    return status;
}
}  // namespace

// The two error fields are narrowed to f32 on the wire, so 0.1 travels as about 0.1000000015. The
// F64 pair below carries them at full precision.
uint16_t Compare_SetHcmp2dConfigUnit(CardContext* ctx, uint16_t hcmp, const Hcmp2dUnitConfig& cfg) {
    return set_2d_unit(ctx, Compare_SetHcmp2dConfigUnitRow_layout, hcmp, cfg);
}
uint16_t Compare_GetHcmp2dConfigUnit(CardContext* ctx, uint16_t hcmp, Hcmp2dUnitConfig* cfg) {
    return get_2d_unit(ctx, Compare_GetHcmp2dConfigUnitRow_layout, hcmp, cfg);
}
uint16_t Compare_SetHcmp2dConfigUnitF64(CardContext* ctx, uint16_t hcmp, const Hcmp2dUnitConfig& cfg) {
    return set_2d_unit(ctx, Compare_SetHcmp2dConfigUnitF64Row_layout, hcmp, cfg);
}
uint16_t Compare_GetHcmp2dConfigUnitF64(CardContext* ctx, uint16_t hcmp, Hcmp2dUnitConfig* cfg) {
    return get_2d_unit(ctx, Compare_GetHcmp2dConfigUnitF64Row_layout, hcmp, cfg);
}

uint16_t Compare_GetHcmp2dPwmWords(CardContext* ctx, uint16_t hcmp, uint16_t* enable, double* duty, double* freq,
                                   uint16_t* number) {
    int32_t w[kHcmp2dPwmWords] = {};
    const uint16_t s = card::card_query_id_u8_i32_record(ctx, kCmdHcmp2dGetPwm, hcmp, w, kHcmp2dPwmWords);
    if (s != kCardOk) return s;
    float d = 0, f = 0;
    // Words 1 and 2 hold float bit patterns, so they are copied as bits. A numeric cast would turn
    // the pattern of 0.5, 0x3F000000, into 1056964608.
    std::memcpy(&d, &w[1], sizeof d);
    std::memcpy(&f, &w[2], sizeof f);
    // not sent: an output handed to the caller
    if (enable != nullptr) *enable = static_cast<uint16_t>(w[0]);
    if (duty != nullptr) *duty = d;
    if (freq != nullptr) *freq = f;
    // not sent: an output handed to the caller
    if (number != nullptr) *number = static_cast<uint16_t>(w[3]);
    return kCardOk;
}

// Uses the same counted read as the PWM reader, but all six words are integers, so no bit copy is
// needed. The last two are cut to 16 bits: a word of 0x00010003 gives 3. A null pointer skips that
// output.
uint16_t Compare_GetHcmp2dStateWords(CardContext* ctx, uint16_t hcmp, int32_t* remained, int32_t* x, int32_t* y,
                                     int32_t* runned, uint16_t* state, uint16_t* outbit) {
    int32_t w[kHcmp2dStateWords] = {};
    const uint16_t s = card::card_query_id_u8_i32_record(ctx, kCmdHcmp2dState, hcmp, w, kHcmp2dStateWords);
    if (s != kCardOk) return s;
    if (remained != nullptr) *remained = w[0];
    if (x != nullptr) *x = w[1];
    if (y != nullptr) *y = w[2];
    if (runned != nullptr) *runned = w[3];
    // not sent: an output handed to the caller
    if (state != nullptr) *state = static_cast<uint16_t>(w[4]);
    // not sent: an output handed to the caller
    if (outbit != nullptr) *outbit = static_cast<uint16_t>(w[5]);
    return kCardOk;
}

}  // namespace mh::cardcmd
