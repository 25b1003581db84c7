// Compensation tables of the card: the one-dimensional leadscrew tables of an axis (positive and
// negative travel) in their four request forms and three read forms, the 2-D compensation grids
// (by axis, or by table index in the extended family) with their angles and enables, the pulse/encoder count-error
// check and the distance to a path's start. Each takes the card first and returns the exchange status.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdLeadscrewPositive = 194;
inline constexpr uint16_t kCmdLeadscrewNegative = 195;
inline constexpr uint16_t kCmdCountErrorCheck = 258;
inline constexpr uint16_t kCmdCountErrorCheckUnit = 259;
inline constexpr uint16_t kCmdCountErrorActionSet = 263;
inline constexpr uint16_t kCmdCountErrorActionGet = 264;
inline constexpr uint16_t kCmdLeadscrewReadPositive = 455;
inline constexpr uint16_t kCmdLeadscrewReadNegative = 456;
inline constexpr uint16_t kCmdLeadscrewUnitPositive = 457;
inline constexpr uint16_t kCmdLeadscrewUnitNegative = 458;
inline constexpr uint16_t kCmdLeadscrewUnitReadPositive = 459;
inline constexpr uint16_t kCmdLeadscrewUnitReadNegative = 460;
inline constexpr uint16_t kCmdDistanceToStart = 558;
inline constexpr uint16_t kCmdLeadscrewDatasheetEnableSet = 632;
inline constexpr uint16_t kCmdLeadscrewDatasheetEnableGet = 633;
inline constexpr uint16_t kCmdPosCalibrateSet = 634;
inline constexpr uint16_t kCmdPosCalibrateGet = 635;
inline constexpr uint16_t kCmdLeadscrewDatasheetPositive = 636;
inline constexpr uint16_t kCmdLeadscrewDatasheetNegative = 637;
inline constexpr uint16_t kCmdGrid2dConfigSet = 890;
inline constexpr uint16_t kCmdGrid2dBlockSet = 891;
inline constexpr uint16_t kCmdGrid2dConfigGet = 892;
inline constexpr uint16_t kCmdGrid2dBlockGet = 893;
inline constexpr uint16_t kCmdGrid2dAngleSet = 894;
inline constexpr uint16_t kCmdGrid2dAngleGet = 895;
inline constexpr uint16_t kCmdGrid2dEnableSet = 896;
inline constexpr uint16_t kCmdLeadscrewBlockWritePositive = 917;
inline constexpr uint16_t kCmdLeadscrewBlockWriteNegative = 918;
inline constexpr uint16_t kCmdLeadscrewBlockReadPositive = 919;
inline constexpr uint16_t kCmdLeadscrewBlockReadNegative = 920;
inline constexpr uint16_t kCmdGrid2dConfigSetEx = 932;
inline constexpr uint16_t kCmdGrid2dBlockSetEx = 933;
inline constexpr uint16_t kCmdGrid2dConfigGetEx = 934;
inline constexpr uint16_t kCmdGrid2dBlockGetEx = 935;
inline constexpr uint16_t kCmdGrid2dAngleSetEx = 936;
inline constexpr uint16_t kCmdGrid2dAngleGetEx = 937;
inline constexpr uint16_t kCmdGrid2dEnableSetEx = 938;
inline constexpr uint16_t kCmdGrid2dEnableGetEx = 939;

// ---- one-dimensional leadscrew tables ----
// Most values one single request carries, by form (the request must fit 1252 bytes).
inline constexpr uint32_t kLeadscrewLegacyMax = 256;
inline constexpr uint32_t kLeadscrewWideMax = 152;
// Most values a read reply carries, by form.
inline constexpr uint32_t kLeadscrewReadMax = 307;
inline constexpr uint32_t kLeadscrewUnitReadMax = 305;
// Values per block of the block commands.
inline constexpr uint32_t kLeadscrewBlock = 128;

// (id 194 or 195, axis, n, startpos, lenpos, values i32[n]) as given; n above 256 gives 2, since
// +14 announces n and the card would take n values.
uint16_t Comp_SetLeadscrewConfigLegacy(card::CardContext* ctx, uint16_t id, uint16_t axis, uint16_t n, int32_t startpos,
                                       int32_t lenpos, const int32_t* values);
// (id 194 or 195, ...) with startpos, lenpos and values as i64 thousandths; n above 152 gives 2.
uint16_t Comp_SetLeadscrewConfig(card::CardContext* ctx, uint16_t id, uint16_t axis, uint16_t n, int32_t startpos,
                                 int32_t lenpos, const int32_t* values);
// Most values one 457/458 request (28 + 4n bytes) carries on this card's link: 306 through the
// PCI mailbox (1,252 bytes), 504 over Ethernet (2,044 bytes in one frame).
uint32_t Comp_SetLeadscrewUnitsMax(const card::CardContext* ctx);
// (id 457 or 458, ...) values narrowed to f32; n above Comp_SetLeadscrewUnitsMax or a non-finite
// value gives 2.
uint16_t Comp_SetLeadscrewConfigUnit(card::CardContext* ctx, uint16_t id, uint16_t axis, uint16_t n, double startpos,
                                     double lenpos, const double* values);
// 917 / 918: the table in blocks of 128 f32 values; the first failing block ends the transfer.
uint16_t Comp_WriteLeadscrewTablePositive(card::CardContext* ctx, uint16_t axis, uint16_t n, double startpos,
                                          double lenpos, const double* values);
uint16_t Comp_WriteLeadscrewTableNegative(card::CardContext* ctx, uint16_t axis, uint16_t n, double startpos,
                                          double lenpos, const double* values);
// (id 455 or 456, axis, &n, &startpos, &lenpos, values): *n is the card's count; min(n, 307)
// values are copied, and a count above 307 (more than a reply carries) gives 100 with them. A
// reply that stops before them gives 18 and writes nothing.
uint16_t Comp_GetLeadscrewConfig(card::CardContext* ctx, uint16_t id, uint16_t axis, uint16_t* n, int32_t* startpos,
                                 int32_t* lenpos, int32_t* values);
// (id 459 or 460, ...) f32 widened; at most 305 values (100 above, as above), and 18 as above for a
// short reply.
uint16_t Comp_GetLeadscrewConfigUnit(card::CardContext* ctx, uint16_t id, uint16_t axis, uint16_t* n, double* startpos,
                                     double* lenpos, double* values);
// 919 / 920: blocks 0, 1, ... until the block holding value n-1 (block 0 alone for n 0). A block
// claiming more than 128 values, more than n leaves or its reply carries, a total other than block
// 0's or a block index other than the one asked gives 18; nothing is written past n. Block b's
// values go to 128 b on; a block may carry fewer than 128, and `carried` (when given) gets the
// count of each block, so the positions no block carried can be told apart.
uint16_t Comp_ReadLeadscrewTablePositive(card::CardContext* ctx, uint16_t axis, uint16_t* n, double* startpos,
                                         double* lenpos, double* values, std::vector<uint16_t>* carried = nullptr);
uint16_t Comp_ReadLeadscrewTableNegative(card::CardContext* ctx, uint16_t axis, uint16_t* n, double* startpos,
                                         double* lenpos, double* values, std::vector<uint16_t>* carried = nullptr);

// Copies the values of a table read in blocks of `block`: block b's carried[b] values from
// b x block on, in `from` and in `to` alike. A position no block carried keeps its value in `to`.
template <class T>
void copy_carried(const T* from, const std::vector<uint16_t>& carried, uint32_t block, T* to) {
    for (size_t b = 0; b < carried.size(); ++b)
        for (size_t k = 0; k < carried[b]; ++k) to[b * block + k] = from[b * block + k];
}

// The single-request forms above by table side: pulses (194/195, i64 on the wide form; 455/456)
// and units (457/458; 459/460).
enum class LeadscrewSide : uint8_t { kPositive, kNegative };
uint16_t Comp_SetLeadscrewPulses(card::CardContext* ctx, LeadscrewSide side, bool wide, uint16_t axis, uint16_t n,
                                 int32_t startpos, int32_t lenpos, const int32_t* values);
uint16_t Comp_GetLeadscrewPulses(card::CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t* n,
                                 int32_t* startpos, int32_t* lenpos, int32_t* values);
uint16_t Comp_SetLeadscrewUnits(card::CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t n, double startpos,
                                double lenpos, const double* values);
uint16_t Comp_GetLeadscrewUnits(card::CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t* n,
                                double* startpos, double* lenpos, double* values);

// 632: i32 axis, enable and point count from 8. 633: i32 axis at 8; a counted i32 list of at most
// two words: the enable (its low 16 bits) and the point count, 0 for a word the count leaves out.
// A count above 2 gives 2, a reply short of its count 18; nothing is written on failure.
MH_CARD_SETTER(Comp_SetLeadscrewDatasheetEnable, kCmdLeadscrewDatasheetEnableSet, 20, kStandard,
               (int32_t, int32_t, int32_t), in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(16, Wire::kI32, 2));
struct LeadscrewDatasheetEnable {
    uint16_t enable = 0;
    int32_t point_num = 0;
};
uint16_t Comp_GetLeadscrewDatasheetEnable(card::CardContext* ctx, uint16_t axis, LeadscrewDatasheetEnable* out);
// 634: i32 axis, settle time and enable, the f64 error band over two slots, from 8. 635: i32 axis
// at 8; a counted i32 list of at most four words: the settle time and the enable (low 16 bits
// each), then the error band as an f64 over words 2 and 3. A value is present only when the count
// reaches its last word (1, 2, 4). A count above 4 gives 2, a reply short of its count 18; nothing
// is written on failure.
MH_CARD_SETTER(Comp_SetPosCalibrate, kCmdPosCalibrateSet, 28, kStandard, (int32_t, int32_t, double, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(20, Wire::kF64, 2), in(16, Wire::kI32, 3));
struct PosCalibrate {
    std::optional<uint16_t> settle_time;
    std::optional<uint16_t> enable;
    std::optional<double> err_band;
};
uint16_t Comp_GetPosCalibrate(card::CardContext* ctx, uint16_t axis, PosCalibrate* out);

// ---- the card's table store (datasheet) ----
// A block as 32-bit words: axis, n, block index, c, startpos, lenpos, then c values.
inline constexpr uint32_t kDatasheetHeadWords = 6;
inline constexpr uint32_t kDatasheetWriteBlock = 300;
inline constexpr uint32_t kDatasheetReadBlock = 100;
// 636 / 637 by side: one block of c values (at most 300, else 2), words from request +8.
uint16_t Comp_WriteLeadscrewDatasheetBlock(card::CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t n,
                                           uint16_t block, uint32_t c, int32_t startpos, int32_t lenpos,
                                           const int32_t* values);
// 455 / 456 by side with (axis, block) as two words: the six head words from +16 and the c values the head
// counts (word 3, 0 to 100) into `words` (at most 106); `carried` gets 6 + c (6 alone for a c out
// of that range, which the caller refuses). A reply short of the head or of its c values gives 18
// and writes nothing.
uint16_t Comp_ReadLeadscrewDatasheetBlock(card::CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t block,
                                          int32_t* words, uint32_t* carried);

// ---- 2-D compensation grids ----
// The grid description: two reference values, the two point counts, the first and second pairs.
struct Grid2dConfig {
    uint16_t ref_axis[2];
    uint16_t count[2];
    double first[2];
    double second[2];
};
struct Grid2dAngle {
    uint16_t ref_axis[2];
    double angle;
    double first[2];
    double second[2];
};
// Values per table block: plain set 128, `_ex` 490 (over the 4 KB exchange).
inline constexpr uint32_t kGrid2dBlock = 128;
inline constexpr uint32_t kGrid2dBlockEx = 490;

MH_CARD_LAYOUT(Comp_Set2dConfig, kCmdGrid2dConfigSet, 48, kStandard, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kF64, 5),
               in(24, Wire::kF64, 6), in(32, Wire::kF64, 7), in(40, Wire::kF64, 8));
MH_CARD_LAYOUT(Comp_Get2dConfig, kCmdGrid2dConfigGet, 8, kStandard, in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
               out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3), out(20, Wire::kF64, 4),
               out(28, Wire::kF64, 5), out(36, Wire::kF64, 6), out(44, Wire::kF64, 7));
MH_CARD_LAYOUT(Comp_Set2dAngle, kCmdGrid2dAngleSet, 52, kStandard, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kF64, 3), in(20, Wire::kF64, 4), in(28, Wire::kF64, 5),
               in(36, Wire::kF64, 6), in(44, Wire::kF64, 7));
MH_CARD_LAYOUT(Comp_Get2dAngle, kCmdGrid2dAngleGet, 8, kStandard, in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
               out(14, Wire::kU16, 1), out(16, Wire::kF64, 2), out(24, Wire::kF64, 3), out(32, Wire::kF64, 4),
               out(40, Wire::kF64, 5), out(48, Wire::kF64, 6));
MH_CARD_LAYOUT(Comp_Set2dConfigEx, kCmdGrid2dConfigSetEx, 52, kStandard, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kU16, 5),
               in(20, Wire::kF64, 6), in(28, Wire::kF64, 7), in(36, Wire::kF64, 8), in(44, Wire::kF64, 9));
MH_CARD_LAYOUT(Comp_Get2dConfigEx, kCmdGrid2dConfigGetEx, 8, kStandard, in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
               out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3), out(20, Wire::kU16, 4),
               out(24, Wire::kF64, 5), out(32, Wire::kF64, 6), out(40, Wire::kF64, 7), out(48, Wire::kF64, 8));
MH_CARD_LAYOUT(Comp_Set2dAngleEx, kCmdGrid2dAngleSetEx, 56, kStandard, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF64, 4), in(24, Wire::kF64, 5),
               in(32, Wire::kF64, 6), in(40, Wire::kF64, 7), in(48, Wire::kF64, 8));
MH_CARD_LAYOUT(Comp_Get2dAngleEx, kCmdGrid2dAngleGetEx, 8, kStandard, in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
               out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(20, Wire::kF64, 3), out(28, Wire::kF64, 4),
               out(36, Wire::kF64, 5), out(44, Wire::kF64, 6), out(52, Wire::kF64, 7));

// 890 / 932 (table_index, axis, ...) and their reads 892 / 934 (the `_ex` read gives the axis).
uint16_t Comp_Set2dConfig(card::CardContext* ctx, uint16_t axis, const Grid2dConfig& g);
uint16_t Comp_Get2dConfig(card::CardContext* ctx, uint16_t axis, Grid2dConfig* g);
uint16_t Comp_Set2dConfigEx(card::CardContext* ctx, uint16_t table_index, uint16_t axis, const Grid2dConfig& g);
uint16_t Comp_Get2dConfigEx(card::CardContext* ctx, uint16_t table_index, uint16_t* axis, Grid2dConfig* g);
// 894 / 936 and their reads 895 / 937.
uint16_t Comp_Set2dAngle(card::CardContext* ctx, uint16_t axis, const Grid2dAngle& a);
uint16_t Comp_Get2dAngle(card::CardContext* ctx, uint16_t axis, Grid2dAngle* a);
uint16_t Comp_Set2dAngleEx(card::CardContext* ctx, uint16_t table_index, uint16_t comp_axis, const Grid2dAngle& a);
uint16_t Comp_Get2dAngleEx(card::CardContext* ctx, uint16_t table_index, uint16_t* comp_axis, Grid2dAngle* a);
// 891 / 933: (key, count, first index, last index, values[count]) copied bit for bit; a count
// above the block (128 / 490) gives 2.
uint16_t Comp_Set2dTableBlock(card::CardContext* ctx, uint16_t axis, uint32_t count, uint32_t first, uint32_t last,
                              const double* values);
uint16_t Comp_Set2dTableBlockEx(card::CardContext* ctx, uint16_t table_index, uint32_t count, uint32_t first,
                                uint32_t last, const double* values);
// What the card's exchange answers a 891 / 933 block before anything is sent (every block has
// the same length): 0 when it fits, else the exchange's refusal (2 beyond the mailbox, the
// link's 501 beyond what a card attached over Ethernet carries).
uint16_t Comp_Set2dTableBlockRefusal(const card::CardContext* ctx);
uint16_t Comp_Set2dTableBlockExRefusal(const card::CardContext* ctx);
// 893 / 935: `count` values from reply +12; a count above what the exchange's reply holds gives
// 2, a reply shorter than the values asked gives 18 and writes nothing.
uint16_t Comp_Get2dTableBlock(card::CardContext* ctx, uint16_t axis, uint32_t count, uint32_t first, uint32_t last,
                              double* values);
uint16_t Comp_Get2dTableBlockEx(card::CardContext* ctx, uint16_t table_index, uint32_t count, uint32_t first,
                                uint32_t last, double* values);
// Most values a read block holds in one reply (plain, `_ex`).
uint32_t Comp_Get2dTableBlockMax();
uint32_t Comp_Get2dTableBlockExMax();

// (axis, mode, enable); the `_ex` form keys by whatever the caller passes (axis or table index).
MH_CARD_SETTER(Comp_SetLeadscrew2dEnable, kCmdGrid2dEnableSet, 12, kStandard, (uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2));
MH_CARD_SETTER(Comp_Set2dEnableEx, kCmdGrid2dEnableSetEx, 12, kStandard, (uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2));
MH_CARD_QUERY(Comp_Get2dEnableEx, kCmdGrid2dEnableGetEx, 8, kStandard, (uint16_t), (uint16_t*, uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kU16, 1));

// ---- count error and distance ----
// (axis) -> result, two values.
MH_CARD_QUERY(Axis_CheckPulseEncoderCountError, kCmdCountErrorCheck, 24, kStandard, (uint16_t),
              (uint16_t*, int32_t*, int32_t*), in(12, Wire::kU16, 0), out(14, Wire::kU16, 0), out(16, Wire::kI32, 1),
              out(20, Wire::kI32, 2));
MH_CARD_QUERY(Axis_CheckPulseEncoderCountErrorUnit, kCmdCountErrorCheckUnit, 32, kStandard, (uint16_t),
              (uint16_t*, double*, double*), in(12, Wire::kU16, 0), out(14, Wire::kU16, 0), out(16, Wire::kF64, 1),
              out(24, Wire::kF64, 2));
MH_CARD_SETTER(Axis_SetCountErrorActionConfig, kCmdCountErrorActionSet, 8, kStandard, (uint16_t, uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));
// The read declares 16 bytes and sends nothing after the header.
MH_CARD_QUERY(Axis_GetCountErrorActionConfig, kCmdCountErrorActionGet, 16, kStandard, (), (uint8_t*, uint8_t*),
              out(12, Wire::kU8, 0), out(13, Wire::kU8, 1));
// (crd as the card numbers it, the caller's last argument) -> two distances from thousandths.
MH_CARD_QUERY(Motion_GetDistanceToStart, kCmdDistanceToStart, 28, kStandard, (uint16_t, int32_t), (double*, double*),
              in(12, Wire::kU8, 0), in(16, Wire::kI32, 1), out(20, Wire::kI32, 0, Conv::kDiv1000),
              out(24, Wire::kI32, 1, Conv::kDiv1000));

}  // namespace mh::cardcmd
