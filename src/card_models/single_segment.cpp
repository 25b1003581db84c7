// Single-segment moves on both command sets: open a list on the coordinate system, start it,
// append one segment (mark 0) and close it. The newer set may use one interpolation command
// instead of the list (cards whose command word 699 reads 0x7349); the older set refuses while
// the coordinate system still runs a list and restores the list's smoothing time first.
#include "card_models/single_segment.h"
#include "card_commands/card_params.h"
#include "card_commands/conti_segments.h"
#include "card_commands/multi_axis.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/conti_newer.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"

namespace mh::models {
namespace {

using card::CardContext;

constexpr uint32_t kOneCommandMoves = 0x7349;
constexpr uint8_t kLookaheadCentre = 0;  // centre arcs and circles
constexpr uint8_t kLookaheadPoints = 2;  // radius and three-point arcs, the ellipse

// Asked in two places that must agree: when the values are checked for their width and when the
// segment is sent. Both read the same context field, so the check matches the form in which the
// segment goes out.
bool one_command(const CardContext& c) { return c.m_dwCmd699 == kOneCommandMoves; }

// Steps 3 to 5 of a newer-set single move: open, start, the segment, close.
template <class Segment>
uint16_t newer_sequence(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list, Segment segment) {
    // Each step runs only if the one before it answered OK, and the first failure is returned. The
    // list is started before the segment is added, so the order open, start, segment, close must
    // stay. A failure after the open returns without closing, which is why the callers close the
    // list themselves.
    uint16_t s = models::qxtob_conti_open_list(card_no, crd, axis_num, axis_list);
    if (s == kStatusOk) s = models::qxtob_conti_start_list(card_no, crd);
    if (s == kStatusOk) s = segment();
    if (s == kStatusOk) s = models::qxtob_conti_close_list(card_no, crd);
    return s;
}

// The segment of an arc move (mark 0), and whether it can carry its values: f32 as a list item
// off the 0x7339 platform, f64 as one command or on the platform.
cardcmd::ContiArcUnit arc_segment(uint16_t crd, uint16_t n, const uint16_t* axes, uint16_t type, uint16_t dir,
                                  uint16_t posi_mode, double radius, int32_t turns, const double* ends,
                                  const double* centres) {
    // The braces fill the fields by position. type, dir and posi_mode are all uint16_t, so
    // swapping two of them would still compile; keep this order in step with ContiArcUnit.
    return {crd, n, axes, 0, type, dir, posi_mode, radius, turns, ends, centres};
}
// The flag asks for the f32 check only when the card takes list items and is off the platform. A
// value such as 1e39 lies beyond f32 but within f64, so whether it can be sent depends on the
// card.
bool newer_arc_fits(const CardContext& c, const cardcmd::ContiArcUnit& a) {
    return cardcmd::Conti_ArcUnitFits(a, !one_command(c) && !card::card_on_platform_7339(c));
}

// The arcs and the ellipse: the crd check of the list (below 16, as the close checks it), the
// look-ahead parameter first, then the sequence; the
// list is closed once more in every case, except when one of the caller's arrays is missing
// (`given`) or a value of the segment does not fit its field (`fits`, asked before the first
// request): then nothing is sent.
template <class Fits, class Segment>
uint16_t newer_arc_move(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list, bool given,
                        uint8_t lookahead, Fits fits, Segment segment) {
    // A closed card and a bad crd only set s, which skips the sequence but still leads to the
    // close at the end. Missing arrays and values that do not fit return at once. given is tested
    // before fits, because fits looks at the values of the arrays.
    uint16_t s = kStatusOk;
    CardContext* c = card_of(card_no);
    if (c == nullptr) s = kStatusNotOpen;
    else if (!newer_crd_ok(*c, crd)) s = kStatusBadArgument;
    else if (!given || !fits(*c)) return kStatusBadArgument;
    // s can only be OK here if c is not null, so the dereferences below need no further check.
    if (s == kStatusOk) {
        card::MSetting_SetParamU8(c, cardcmd::param::kLookaheadEnable, crd, lookahead);  // its answer is not used
        // Whether the card takes one command is asked when the segment's turn comes, after open
        // and start have succeeded.
        s = newer_sequence(card_no, crd, axis_num, axis_list, [&] { return segment(one_command(*c)); });
    }
    // After a successful sequence this is a second close. Its answer is dropped, so the caller
    // gets the status of the move, or of the check that stopped it, and not that of the clean-up.
    models::qxtob_conti_close_list(card_no, crd);
    return s;
}

// The older-set single move with the list's smoothing time restored after the start; the
// caller's arrays (`given`), their values (`arrays`, axis_num each, with the segment's
// rounding), the axes and the segment's bytes (`bytes_fit`) are checked before the run-state
// query.
template <class BytesFit, class Segment>
uint16_t older_move(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list, bool given,
                    std::initializer_list<const double*> arrays, cardcmd::Rounding rounding, BytesFit bytes_fit,
                    Segment segment) {
    // With a closed card c is null, all checks are skipped and older_list_move is left to deal
    // with the card number. For an open card the order counts: given comes first, so the values
    // and axes are not looked at when an array is missing.
    if (const CardContext* c = card_of(card_no);
        c != nullptr && (!given || !older_values_fit(*c, axis_num, arrays, rounding) ||
                         !older_axes_fit(*c, axis_num, axis_list) || !bytes_fit(*c)))
        return kStatusBadArgument;
    // older_list_move takes two steps besides the segment. The first has nothing to do for a
    // single move and answers OK; the second puts back the smoothing time.
    return older_list_move(
        card_no, crd, axis_num, axis_list, [](CardContext&, uint16_t) { return kStatusOk; },
        [](CardContext& c, uint16_t k) {
            // The time comes from the context's own copy, not from the card, and k selects both
            // the parameter index and the entry of that copy.
            return card::MSetting_SetParamI32(&c, cardcmd::param::kCrdSmoothTime, k, c.m_nVectorSmoothTime[k]);
        },
        segment);
}

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
namespace models = mh::models;
using card::CardContext;
using models::kStatusBadArgument;
using models::kStatusOk;

// ---- newer command set ----

MH_API uint16_t mh::models::q9623_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* pos, uint16_t posi_mode) {
    // Differs from the arc moves in its early exits: a closed card, a bad crd, a missing array or
    // a value that does not fit returns at once, with no close sent. No look-ahead parameter is
    // written either.
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::crd_masked_ok(*c, crd) || !models::arrays_given(axis_num, axis_list, pos)) return kStatusBadArgument;
    // Every value of the segment fits its field before the list is opened for it: f32 as a list
    // item off the 0x7339 platform, f64 as one command or on the platform.
    const bool f32 = !models::one_command(*c) && !card::card_on_platform_7339(*c);
    // Uses the same f32 rule as newer_arc_fits. The check must come before newer_sequence, or a
    // value that cannot be carried would be noticed only with the list already open and started.
    if (!cardcmd::Conti_LineUnitFits(crd, posi_mode, axis_num, axis_list, pos, f32)) return kStatusBadArgument;
    const uint16_t s = models::newer_sequence(card_no, crd, axis_num, axis_list, [&] {
        // Both forms are sent at the same point, between start and close, so a one-command card
        // still gets the list opened and closed around the command. The trailing 0 is the mark.
        return models::one_command(*c)
                   ? models::qxtob_line_unit(card_no, crd, axis_num, axis_list, pos, posi_mode, 0)
                   : models::qxtob_conti_line_unit(card_no, crd, axis_num, axis_list, pos, posi_mode, 0);
    });
    // Needed only on failure, as newer_sequence has closed the list itself when it succeeds. A
    // failing start or segment would otherwise leave the list open. The close's answer is dropped
    // so that s still names the first failure.
    if (s != kStatusOk) models::qxtob_conti_close_list(card_no, crd);
    return s;
}

// The segment is described once in a for the width check and then sent from the same arguments, so
// a change to one must be made in the other. The radius field is 0.0 because the centre defines
// this arc.
MH_API uint16_t mh::models::q9623_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                       const uint16_t* axis_list, const double* Target_Pos,
                                                       const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                       uint16_t posi_mode) {
    const cardcmd::ContiArcUnit a = models::arc_segment(crd, axis_num, axis_list, cardcmd::kArcByCentre, Arc_Dir,
                                                        posi_mode, 0.0, Circle, Target_Pos, Cen_Pos);
    const auto fits = [&](const CardContext& c) { return models::newer_arc_fits(c, a); };
    // The array check is worked out here and handed over as a bool; newer_arc_move looks at it
    // before it calls fits, so the values in a are not judged when an array is missing.
    return models::newer_arc_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, Target_Pos, Cen_Pos),
        models::kLookaheadCentre, fits, [&](bool one) {
            return one ? models::qxtob_arc_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos,
                                                            Arc_Dir, Circle, posi_mode, 0)
                       : models::qxtob_conti_arc_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos,
                                                                  Cen_Pos, Arc_Dir, Circle, posi_mode, 0);
        });
}

// Follows the same path as the centre arc, with the same look-ahead value. The differences are the
// segment type in the check and the pair of senders, and these must name the same kind of segment.
MH_API uint16_t mh::models::q9623_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                          const uint16_t* axis_list, const double* Target_Pos,
                                                          const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                          uint16_t posi_mode) {
    const cardcmd::ContiArcUnit a = models::arc_segment(crd, axis_num, axis_list, cardcmd::kCircleByCentre, Arc_Dir,
                                                        posi_mode, 0.0, Circle, Target_Pos, Cen_Pos);
    const auto fits = [&](const CardContext& c) { return models::newer_arc_fits(c, a); };
    return models::newer_arc_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, Target_Pos, Cen_Pos),
        models::kLookaheadCentre, fits, [&](bool one) {
            return one ? models::qxtob_circle_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos,
                                                               Arc_Dir, Circle, posi_mode, 0)
                       : models::qxtob_conti_circle_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos,
                                                                     Cen_Pos, Arc_Dir, Circle, posi_mode, 0);
        });
}

MH_API uint16_t mh::models::q9623_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                       const uint16_t* axis_list, const double* Target_Pos,
                                                       double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                                       uint16_t posi_mode) {
    // A radius arc has no centre array. Target_Pos stands in both array places, so the check has
    // real values to look at in the centre's place and gives the same verdict as for the target
    // alone.
    const cardcmd::ContiArcUnit a = models::arc_segment(crd, axis_num, axis_list, cardcmd::kArcByRadius, Arc_Dir,
                                                        posi_mode, Arc_Radius, Circle, Target_Pos, Target_Pos);
    const auto fits = [&](const CardContext& c) { return models::newer_arc_fits(c, a); };
    // Only the target is required of the caller's position arrays, and the look-ahead value is the
    // one for radius and point arcs.
    return models::newer_arc_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, Target_Pos),
        models::kLookaheadPoints, fits, [&](bool one) {
            return one ? models::qxtob_arc_move_radius_unit(card_no, crd, axis_num, axis_list, Target_Pos, Arc_Radius,
                                                            Arc_Dir, Circle, posi_mode, 0)
                       : models::qxtob_conti_arc_move_radius_unit(card_no, crd, axis_num, axis_list, Target_Pos,
                                                                  Arc_Radius, Arc_Dir, Circle, posi_mode, 0);
        });
}

MH_API uint16_t mh::models::q9623_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                        const uint16_t* axis_list, const double* Target_Pos,
                                                        const double* Mid_Pos, int32_t Circle, uint16_t posi_mode) {
    // The middle point takes the place of the centre in the check. The direction is 0 because
    // three points already fix which way the arc runs; the senders take no direction either.
    const cardcmd::ContiArcUnit a = models::arc_segment(crd, axis_num, axis_list, cardcmd::kArcThreePoints, 0,
                                                        posi_mode, 0.0, Circle, Target_Pos, Mid_Pos);
    const auto fits = [&](const CardContext& c) { return models::newer_arc_fits(c, a); };
    return models::newer_arc_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, Target_Pos, Mid_Pos),
        models::kLookaheadPoints, fits, [&](bool one) {
            return one ? models::qxtob_arc_move_3points_unit(card_no, crd, axis_num, axis_list, Target_Pos, Mid_Pos,
                                                             Circle, posi_mode, 0)
                       : models::qxtob_conti_arc_move_3points_unit(card_no, crd, axis_num, axis_list, Target_Pos,
                                                                   Mid_Pos, Circle, posi_mode, 0);
        });
}

// Neither lambda depends on the card: the fit check ignores the context and the segment ignores
// the one-command flag. Every card on this path therefore gets the same newer_ellipse call between
// start and close.
MH_API uint16_t mh::models::q9623_ellipse_move(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                               const uint16_t* axis_list, const double* target, const double* centre,
                                               double A_Axis_Len, double B_Axis_Len, uint16_t dir, uint16_t posi_mode) {
    const auto fits = [&](const CardContext&) {
        return cardcmd::Motion_EllipseFits(crd, axis_num, axis_list, target, centre, A_Axis_Len, B_Axis_Len, dir,
                                           posi_mode);
    };
    // The lambdas hold references to this function's parameters. That works because newer_arc_move
    // calls them before it returns; they must not be kept for later.
    return models::newer_arc_move(card_no, crd, axis_num, axis_list,
                                  models::arrays_given(axis_num, axis_list, target, centre), models::kLookaheadPoints,
                                  fits, [&](bool) {
                                      return models::newer_ellipse(card_no, crd, axis_num, axis_list, target, centre,
                                                                   A_Axis_Len, B_Axis_Len, dir, posi_mode, nullptr);
                                  });
}

// ---- older command set ----

namespace mh::models {
namespace {
// A line's segment carries no byte of the caller's (its posi_mode byte is always 1).
bool line_bytes_fit(const CardContext&) { return true; }
}  // namespace
}  // namespace mh::models

// The values are checked with kBiased rounding while the follow variant uses kTruncated. The
// rounding named here has to stay the one its segment call applies, or the check would judge other
// integers than those sent. posi_mode is passed on but takes no part in the check.
MH_API uint16_t mh::models::q7216_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* pos, uint16_t posi_mode) {
    return models::older_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, pos), {pos},
        cardcmd::Rounding::kBiased, models::line_bytes_fit,
        [&] { return models::q7216_conti_line_unit(card_no, crd, axis_num, axis_list, pos, posi_mode, 0); });
}

// Same route as q7216_line_unit, but both the rounding of the check and the segment sender change
// together.
MH_API uint16_t mh::models::q7216_line_unit_follow(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                   const uint16_t* axis_list, const double* pos, uint16_t posi_mode) {
    return models::older_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, pos), {pos},
        cardcmd::Rounding::kTruncated, models::line_bytes_fit,
        [&] { return models::q7216_conti_line_unit_follow(card_no, crd, axis_num, axis_list, pos, posi_mode, 0); });
}

// Target and centre are both in the array list, so each of their axis_num values is checked before
// the run-state query. Arc_Dir is covered by the byte check; Circle and posi_mode are in neither
// check and go straight to the segment call.
MH_API uint16_t mh::models::q7216_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                       const uint16_t* axis_list, const double* Target_Pos,
                                                       const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                       uint16_t posi_mode) {
    return models::older_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, Target_Pos, Cen_Pos),
        {Target_Pos, Cen_Pos}, cardcmd::Rounding::kTruncated,
        [&](const CardContext& c) {
            // The segment type is part of the question, so it must match the sender in the next
            // lambda.
            return models::older_arc_bytes_fit(c, crd, axis_num, cardcmd::kArcByCentre, Arc_Dir);
        },
        [&] {
            return models::q7216_conti_arc_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos,
                                                            Arc_Dir, Circle, posi_mode, 0);
        });
}

// Shares the checks of the centre arc, with kCircleByCentre as the type and the circle's own
// sender. Both position arrays need axis_num entries.
MH_API uint16_t mh::models::q7216_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                          const uint16_t* axis_list, const double* Target_Pos,
                                                          const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                          uint16_t posi_mode) {
    return models::older_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, Target_Pos, Cen_Pos),
        {Target_Pos, Cen_Pos}, cardcmd::Rounding::kTruncated,
        [&](const CardContext& c) {
            return models::older_arc_bytes_fit(c, crd, axis_num, cardcmd::kCircleByCentre, Arc_Dir);
        },
        [&] {
            return models::q7216_conti_circle_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos,
                                                               Arc_Dir, Circle, posi_mode, 0);
        });
}

MH_API uint16_t mh::models::q7216_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                       const uint16_t* axis_list, const double* Target_Pos,
                                                       double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                                       uint16_t posi_mode) {
    // The radius is checked before the run-state query.
    if (const CardContext* c = models::card_of(card_no); c != nullptr && !models::older_radius_fits(*c, Arc_Radius))
        return kStatusBadArgument;
    // The radius is a single value and cannot join the array list, which is read as axis_num
    // values each; that is why it has a check of its own before this call. A closed card skips
    // that check and is dealt with in here.
    return models::older_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, Target_Pos), {Target_Pos},
        cardcmd::Rounding::kTruncated,
        [&](const CardContext& c) {
            return models::older_arc_bytes_fit(c, crd, axis_num, cardcmd::kArcByRadius, Arc_Dir);
        },
        [&] {
            return models::q7216_conti_arc_move_radius_unit(card_no, crd, axis_num, axis_list, Target_Pos, Arc_Radius,
                                                            Arc_Dir, Circle, posi_mode, 0);
        });
}

// Target and middle point both pass the array check with truncating rounding.
MH_API uint16_t mh::models::q7216_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                        const uint16_t* axis_list, const double* Target_Pos,
                                                        const double* Mid_Pos, int32_t Circle, uint16_t posi_mode) {
    return models::older_move(
        card_no, crd, axis_num, axis_list, models::arrays_given(axis_num, axis_list, Target_Pos, Mid_Pos),
        {Target_Pos, Mid_Pos}, cardcmd::Rounding::kTruncated,
        [&](const CardContext& c) {
            // No direction comes from the caller for a three-point arc, so 0 fills that place in
            // the byte check, as in the newer set.
            return models::older_arc_bytes_fit(c, crd, axis_num, cardcmd::kArcThreePoints, 0);
        },
        [&] {
            return models::q7216_conti_arc_move_3points_unit(card_no, crd, axis_num, axis_list, Target_Pos, Mid_Pos,
                                                             Circle, posi_mode, 0);
        });
}
