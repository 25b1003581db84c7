// Continuous lists on the newer command set. The host keeps no list state here: every segment
// carries its own axis list and its values in user units (f32, or f64 on the 0x7339 platform),
// and coordinate-system numbers are sent as given. A coordinate system is stopped and asked for
// done through the single-axis commands 3, 4 and 5 with its number and bit 7 set. Also the
// list profile (394-397, narrow or wide by the card's information word 15), blend and speed
// ratio of these cards.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "card_access/debug_log.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/conti_control.h"
#include "card_commands/conti_segments.h"
#include "card_commands/interp_older.h"
#include "card_commands/model_lists.h"
#include "card_commands/motion.h"
#include "card_commands/multi_axis.h"
#include "card_commands/param_ids.h"
#include "card_commands/param_widths.h"
#include "card_models/axis_common.h"
#include "card_models/conti_newer.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

// The one answer on which newer_open_list sends the open again; with anything else, success or
// refusal, its loop ends.
constexpr uint16_t kStatusOpenBusy = 10000;
// Counts sends, not repeats: 20 sends have 19 pauses between them.
constexpr int kOpenSendsMax = 20;
// Marks a number sent through a single-axis command as a coordinate system. It is ORed in after
// crd has been checked to be below 16, so it cannot collide with the number's own bits: crd 3
// becomes 0x83.
constexpr uint8_t kCrdFlag = 0x80;
// Compared with >=, so 0x1001 itself already selects the wide form.
constexpr uint32_t kWideProfileInfo = 0x1001;
constexpr size_t kInfoWordProfile = 15;
// Lower limit of the third and fourth profile values in the narrow form, applied when the caller
// of send_profile asks for floors. In the acceleration form it bounds the accelerations in the
// same way.
constexpr double kProfileTimeFloor = 0.001;
// Upper limit of max_vel in the narrow acceleration form; the time form has no such ceiling.
constexpr double kProfileAccCeiling = 4000000.0;

// The checks of these back-ends: the card, then crd below 16 on a card of at most 16 systems.
CardContext* crd_card(uint16_t card_no, uint16_t crd, uint16_t* status) {
    // *status is set on each path, so a caller may return it as it stands when the result is null.
    // The card is tested first: with a bad card and a bad crd together the answer is
    // kStatusNotOpen.
    CardContext* c = card_of(card_no);
    if (c == nullptr) {
        *status = kStatusNotOpen;
        return nullptr;
    }
    if (!newer_crd_ok(*c, crd)) {
        *status = kStatusBadArgument;
        return nullptr;
    }
    *status = kStatusOk;
    return c;
}

// Runs the card and crd checks, then hands over to a sender that needs nothing but those two. The
// sender's own status comes back unchanged, so the caller gets a refusal by the checks and the
// result of the send through the same value.
uint16_t checked_send(uint16_t card_no, uint16_t crd, uint16_t (*send)(CardContext*, uint16_t)) {
    uint16_t s = 0;
    CardContext* c = crd_card(card_no, crd, &s);
    return c == nullptr ? s : send(c, crd);
}

// The return type is taken from the query itself; the call with nullptr stands in decltype and is
// never run. One helper therefore serves 8-bit and 32-bit answers. A failed card or crd check
// becomes 0 of that type, with no status beside it, so a caller cannot tell it from a real 0.
template <class Query>
auto checked_query(uint16_t card_no, uint16_t crd, Query query) -> decltype(query(nullptr, uint16_t{})) {
    uint16_t s = 0;
    CardContext* c = crd_card(card_no, crd, &s);
    return c == nullptr ? 0 : query(c, crd);
}

// The f32 form of the list profile clamps as the narrow firmware expects; the wide form sends as given.
bool wide_profile(const CardContext& c) { return c.m_info.m_adwWord[kInfoWordProfile] >= kWideProfileInfo; }

// Sends the five profile values in one of two forms. With acc set, t1 and t2 are accelerations,
// otherwise times. The clamps below belong to the narrow form; floors adds the lower limit on t1
// and t2 to them.
uint16_t send_profile(CardContext* c, bool acc, uint16_t crd, double min_vel, double max_vel, double t1, double t2,
                      double stop_vel, bool wide, bool floors) {
    // Tested before the two forms part, since the wide one has no further check here. The narrow
    // one needs it as well: comparisons with NaN are false, so a NaN could pass std::min and
    // std::max, and an infinite max_vel would quietly become the ceiling.
    for (double v : {min_vel, max_vel, t1, t2, stop_vel})
        if (!std::isfinite(v)) return kStatusBadArgument;
    if (wide) return cardcmd::Conti_SetProfileWide(c, acc, crd, {min_vel, max_vel, t1, t2, stop_vel});
    // This has to come before the array is built, because min_vel and stop_vel are capped by the
    // lowered value. In the acceleration form, min_vel 4500000 with max_vel 5000000 gives 4000000
    // for both.
    if (acc) max_vel = std::min(max_vel, kProfileAccCeiling);
    // Minus infinity turns the std::max calls below into no-ops, so zero and negative times then
    // pass unchanged.
    const double floor = floors ? kProfileTimeFloor : -HUGE_VAL;
    // Start and stop speed are pulled down to max_vel, never the other way round. With floors on,
    // min 500, max 200, times 0 and 0.1, stop 300 become 200, 200, 0.001, 0.1, 200. The order of
    // the entries is the one in which the sender receives them.
    const double given[] = {std::min(min_vel, max_vel), max_vel, std::max(t1, floor), std::max(t2, floor),
                            std::min(stop_vel, max_vel)};
    // All five values are converted before anything is sent, so one that does not fit an f32
    // refuses the whole profile and leaves the card's settings as they were.
    float v[std::size(given)] = {};
    for (size_t i = 0; i < std::size(given); ++i) {
        const std::optional<float> f = wire::checked_f32(given[i]);
        if (!f) return kStatusBadArgument;
        v[i] = *f;
    }
    return cardcmd::Conti_SetProfileNarrow(c, acc, crd, v);
}

// Reads the five values in the order min, max, t1, t2, stop and hands them out through the
// caller's pointers. In the wide form entries 2 and 3 are truncated, not rounded: 0.0259 becomes
// 25.9, then 25, and comes back as 0.025. The speeds are left as read.
uint16_t read_profile(uint16_t card_no, uint16_t crd, bool acc, double* out[5]) {
    uint16_t s = 0;
    CardContext* c = crd_card(card_no, crd, &s);
    if (c == nullptr) return s;
    double v[5] = {};
    // The same test that the q9623 setters use, so a profile is read back in the form in which
    // they wrote it.
    const bool wide = wide_profile(*c);
    s = cardcmd::Conti_GetProfile(c, acc, crd, wide, v);
    if (s != kStatusOk) return s;
    // The times (or accelerations) of the wide form come back cut to thousandths.
    if (wide)
        for (int i : {2, 3}) v[i] = std::trunc(v[i] * 1000.0) / 1000.0;
    // Reached after a successful read, so on any error the caller's variables keep their old
    // values. A null pointer skips that one value, which lets a caller ask for a part of the
    // profile.
    for (int i = 0; i < 5; ++i)
        if (out[i] != nullptr) *out[i] = v[i];
    return s;
}

}  // namespace

// Two separate conditions: crd is within the common limit, and the card reports no more systems
// than that limit. A card reporting more fails for every crd, even 0. crd is not compared with the
// card's own count, so on a card of 4 systems crd 10 passes this test.
bool newer_crd_ok(const card::CardContext& c, uint16_t crd) {
    return crd < card::kMaxCrd && c.m_byCrdNum <= card::kMaxCrd;
}

// Checks the card and the axis list but not crd; a caller that wants crd refused on the host has
// to test it first, as qxtob_conti_open_list does. The call blocks its thread while the card stays
// busy, for 19 pauses plus the time of the sends at the longest.
uint16_t newer_open_list(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!list_axes_ok(*c, axis_num, axis_list)) return kStatusBadArgument;
    constexpr uint32_t kResendPauseMs = 1;
    // Starting from the busy status lets the loop condition hold on the first pass, so at least
    // one open is sent.
    uint16_t s = kStatusOpenBusy;
    // The card answers 10000 while it is still closing the previous list.
    for (int i = 0; i < kOpenSendsMax && s == kStatusOpenBusy; ++i) {
        // No pause before the first send: a card that is ready is opened without delay.
        if (i > 0) platform::sleep_ms(kResendPauseMs);
        s = cardcmd::Conti_OpenListExtern(c, crd, axis_num, axis_list);
    }
    // Holds the last answer. If all 20 sends met a busy card, the caller receives 10000 itself and
    // may try again later.
    return s;
}

// Stops a whole coordinate system with the commands that stop a single axis. Mode 0 decelerates,
// mode 1 stops at once.
uint16_t newer_stop_crd(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    uint16_t s = 0;
    CardContext* c = crd_card(card_no, crd, &s);
    if (c == nullptr) return s;
    // Without the flag the number would name a plain axis: crd 2 has to go out as 0x82, since 2
    // alone would stop axis 2.
    const uint16_t flagged = crd | kCrdFlag;
    switch (stop_mode) {
        case 0: return cardcmd::Motion_DecelStop(c, flagged);
        case 1: return cardcmd::Motion_ImdStop(c, flagged);
        default: return kStatusBadArgument;  // nothing is sent for an unknown mode
    }
}

// Gives 1 when the card answered the query and its byte is exactly 1. Everything else gives 0:
// still moving, a failed check, a failed query or another byte. A loop that waits for 1 therefore
// needs a time limit of its own, because it cannot tell a running system from a card that is not
// open.
uint8_t newer_crd_done(uint16_t card_no, uint16_t crd) {
    // The explicit uint8_t return type matters: checked_query takes its own result type from it.
    return checked_query(card_no, crd, [](CardContext* c, uint16_t k) -> uint8_t {
        uint8_t done = 0;
        if (cardcmd::Motion_QueryCheckDone(c, k | kCrdFlag, &done) != kStatusOk) return 0;
        return done == 1 ? 1 : 0;
    });
}

// Picks one of three senders for the same line: the single command, the f64 segment or the f32
// segment. Only the card is checked here; crd, the axis list and the positions go to the sender as
// given.
uint16_t newer_line(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list, const double* pos,
                    uint16_t posi_mode, int32_t mark, bool one_command) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    const auto k = crd;
    const auto pm = posi_mode;
    // Tested before the platform, so a line sent as one command takes this route on the 0x7339
    // platform too.
    if (one_command) return cardcmd::Motion_MoveLine(c, k, pm, axis_num, axis_list, mark, pos);
    if (card::card_on_platform_7339(*c)) return cardcmd::Conti_AddLineUnitF64(c, k, pm, axis_num, axis_list, mark, pos);
    return cardcmd::Conti_AddLineUnit(c, k, pm, axis_num, axis_list, mark, pos);
}

// Answers whether a line would be accepted, without sending it. The value width comes from the
// same platform test as in newer_line, so the two must be changed together; otherwise a line could
// pass here in one width and be sent in the other.
uint16_t newer_line_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                           const double* pos, uint16_t posi_mode) {
    const CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    const bool f32 = !card::card_on_platform_7339(*c);
    return cardcmd::Conti_LineUnitFits(crd, posi_mode, axis_num, axis_list, pos, f32) ? kStatusOk : kStatusBadArgument;
}

// Serves all the arc kinds; arc_type in the record tells them apart. Both arrays are required
// whatever the kind, which is why the radius arcs pass their end array a second time.
uint16_t newer_arc(uint16_t card_no, const NewerArc& a, bool one_command) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (a.ends == nullptr || a.centres == nullptr) return kStatusBadArgument;
    // Filled by position, so the order must follow the fields of ContiArcUnit. Swapping two
    // neighbours of the same type, such as arc_type and arc_dir, would still compile.
    const cardcmd::ContiArcUnit u{a.crd,       a.n,      a.axes,  a.mark, a.arc_type, a.arc_dir,
                                  a.posi_mode, a.radius, a.turns, a.ends, a.centres};
    if (one_command) return cardcmd::Motion_MoveArc(c, u);
    return card::card_on_platform_7339(*c) ? cardcmd::Conti_AddArcUnitF64(c, u) : cardcmd::Conti_AddArcUnit(c, u);
}

// Unlike newer_line and newer_arc, this checks crd itself, so its callers need no check of their
// own.
uint16_t newer_ellipse(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                       const double* target, const double* centre, double a_len, double b_len, uint16_t dir,
                       uint16_t posi_mode, const int32_t* mark) {
    uint16_t s = 0;
    CardContext* c = crd_card(card_no, crd, &s);
    if (c == nullptr) return s;
    // The ellipse runs in a plane: more than three axes are refused (and nothing is copied).
    if (axis_num > cardcmd::kEllipseAxesMax || (axis_num > 0 && axis_list == nullptr)) return kStatusBadArgument;
    // The pointer is the switch, not the value behind it: null sends the ellipse as one command,
    // while a mark of 0 given by address still makes a list segment.
    if (mark == nullptr)
        return cardcmd::Motion_EllipseMove(c, crd, axis_num, axis_list, target, centre, a_len, b_len, dir, posi_mode);
    return cardcmd::Conti_EllipseMoveUnit(c, crd, axis_num, axis_list, target, centre, a_len, b_len, dir, posi_mode,
                                          *mark);
}

}  // namespace mh::models

namespace card = mh::card;
namespace models = mh::models;
using card::CardContext;
using models::kStatusBadArgument;
using models::kStatusOk;

// ---- life cycle ----

MH_API uint16_t mh::models::q9623_conti_open_list_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                         const uint16_t* axis_list) {
    // crd reaches the sender without a range check on this path; the qxtob form below adds one.
    return models::newer_open_list(card_no, crd, axis_num, axis_list);
}

MH_API uint16_t mh::models::qxtob_conti_open_list(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                  const uint16_t* axis_list) {
    // The status runs through one if chain instead of early returns, so that refused calls reach
    // the log line as well.
    uint16_t status = 0;
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) status = models::kStatusNotOpen;
    else if (!models::newer_crd_ok(*c, crd)) status = kStatusBadArgument;
    else status = models::newer_open_list(card_no, crd, axis_num, axis_list);
    // Logging must not touch a missing list: with no axes or a null axis_list the first axis is
    // written as 0. A call refused for just that reason still comes through here.
    if (models::output_enabled())
        card::write_card_log("%s,L:%u,kar_conti_open_list:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,return:%d\r\n",
                             card::kBackendLogSource, __LINE__, card_no, crd, axis_num,
                             axis_num > 0 && axis_list != nullptr ? axis_list[0] : 0, status);
    return status;
}

MH_API uint16_t mh::models::qxtob_conti_start_list(uint16_t card_no, uint16_t crd) {
    // Kept in a variable so the log can show the final status, a refusal by the checks included.
    const uint16_t status = models::checked_send(card_no, crd, cardcmd::Conti_StartList);
    if (models::output_enabled())
        card::write_card_log("%s,L:%u,kar_conti_start_list:ConnectNo:%d,Crd:%d,return:%d\r\n", card::kBackendLogSource,
                             __LINE__, card_no, crd, status);
    return status;
}

// Checks the card alone and leaves crd to the sender, while qxtob_conti_start_list refuses a bad
// crd beforehand. The two can thus differ in their answer for crd 16 and above.
MH_API uint16_t mh::models::q9623_conti_start_list_extern(uint16_t card_no, uint16_t crd) {
    CardContext* c = models::card_of(card_no);
    return c == nullptr ? models::kStatusNotOpen : cardcmd::Conti_StartList(c, crd);
}

MH_API uint16_t mh::models::q9623_conti_pause_list_extern(uint16_t card_no, uint16_t crd) {
    return models::checked_send(card_no, crd, cardcmd::Conti_PauseList);
}

MH_API uint16_t mh::models::qxtob_conti_close_list(uint16_t card_no, uint16_t crd) {
    const uint16_t status = models::checked_send(card_no, crd, cardcmd::Conti_CloseList);
    if (models::output_enabled())
        card::write_card_log("%s,L:%u,kar_conti_close_list:ConnectNo:%d,Crd:%d,return:%d\r\n", card::kBackendLogSource,
                             __LINE__, card_no, crd, status);
    return status;
}

// As with the start, the extern form passes crd on unchecked and writes no log line here.
MH_API uint16_t mh::models::q9623_conti_close_list_extern(uint16_t card_no, uint16_t crd) {
    CardContext* c = models::card_of(card_no);
    return c == nullptr ? models::kStatusNotOpen : cardcmd::Conti_CloseList(c, crd);
}

// ---- state ----

MH_API uint32_t mh::models::q9623_conti_check_remain_space_extern(uint16_t card_no, uint16_t crd) {
    // A 0 may mean that no space is left or that the card or crd check failed; the return value
    // has no room for a status.
    return models::checked_query(card_no, crd, cardcmd::Conti_RemainSpace);
}

// The cast gives the mark back as the signed number that the segment calls take. A failed check
// reads as mark 0, so a list that uses 0 as a mark cannot be told from an error.
MH_API int32_t mh::models::q9623_conti_read_current_mark_extern(uint16_t card_no, uint16_t crd) {
    return static_cast<int32_t>(models::checked_query(card_no, crd, cardcmd::Conti_CurrentMark));
}

// A failed card or crd check also comes back as state 0.
MH_API uint8_t mh::models::q9623_conti_check_run_state(uint16_t card_no, uint16_t crd) {
    return models::checked_query(card_no, crd, cardcmd::Conti_RunState);
}

// This and the two calls after it give the same answer for the same crd; they are separate entry
// points to newer_crd_done.
MH_API uint8_t mh::models::q9623_conti_check_done(uint16_t card_no, uint16_t crd) {
    return models::newer_crd_done(card_no, crd);
}
MH_API uint8_t mh::models::qxtob_check_done_crd(uint16_t card_no, uint16_t crd) {
    return models::newer_crd_done(card_no, crd);
}
MH_API uint8_t mh::models::qxtob_check_done_multicoor(uint16_t card_no, uint16_t crd) {
    return models::newer_crd_done(card_no, crd);
}

// ---- stops ----

MH_API uint16_t mh::models::qxtob_stop_multicoor(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    // Same path as q9623_conti_stop_list: there is no separate stop for the list, the coordinate
    // system itself is stopped.
    return models::newer_stop_crd(card_no, crd, stop_mode);
}

MH_API uint16_t mh::models::q9623_conti_stop_list(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    return models::newer_stop_crd(card_no, crd, stop_mode);
}

MH_API uint16_t mh::models::qxtob_stop_crd(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    // An unknown stop_mode is logged too, with the refusal as its status.
    const uint16_t status = models::newer_stop_crd(card_no, crd, stop_mode);
    if (models::output_enabled())
        card::write_card_log("%s,L:%u,kar_stop_crd:ConnectNo:%d,Crd:%d,stop_mode:%d,return:%d\r\n",
                             card::kBackendLogSource, __LINE__, card_no, crd, stop_mode, status);
    return status;
}

// ---- segments of a list, and the same as one command ----

MH_API uint16_t mh::models::qxtob_conti_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* pos, uint16_t posi_mode,
                                                  int32_t mark) {
    // The last argument, false, makes this a segment of the list. crd is not checked on the host
    // here, unlike in qxtob_line_unit.
    return models::newer_line(card_no, crd, axis_num, axis_list, pos, posi_mode, mark, false);
}

MH_API uint16_t mh::models::qxtob_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* pos, uint16_t posi_mode,
                                            int32_t mark) {
    // newer_line looks at the card alone, so the crd check has to happen first. The context found
    // here is dropped, and newer_line fetches it again by card_no.
    uint16_t s = 0;
    if (models::crd_card(card_no, crd, &s) == nullptr) return s;
    return models::newer_line(card_no, crd, axis_num, axis_list, pos, posi_mode, mark, true);
}

namespace {

// The centre arcs and circles (no crd check in the list form), the radius arcs (the end array
// serves as the centre array) and the three-point arcs, each as a list segment or one command.
uint16_t arc_of(uint16_t card_no, uint16_t crd, bool check_crd, bool one_command, mh::models::NewerArc a) {
    // Takes the arc by value, so filling in crd changes a private copy. The callers below leave a
    // 0 in that first field, and it is overwritten before newer_arc reads it. s stays unused when
    // check_crd is false.
    uint16_t s = 0;
    if (check_crd && mh::models::crd_card(card_no, crd, &s) == nullptr) return s;
    a.crd = crd;
    return mh::models::newer_arc(card_no, a, one_command);
}

using mh::cardcmd::kArcByCentre;
using mh::cardcmd::kArcByRadius;
using mh::cardcmd::kArcThreePoints;
using mh::cardcmd::kCircleByCentre;

}  // namespace

MH_API uint16_t mh::models::qxtob_conti_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                             const uint16_t* axis_list, const double* Target_Pos,
                                                             const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                             uint16_t posi_mode, int32_t mark) {
    // The two flags are check_crd and one_command, in that order. The radius slot is 0.0 because a
    // centre arc has its geometry in the two arrays.
    return arc_of(card_no, crd, false, false,
                  {0, axis_num, axis_list, mark, kArcByCentre, Arc_Dir, posi_mode, 0.0, Circle, Target_Pos, Cen_Pos});
}

MH_API uint16_t mh::models::qxtob_conti_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                                const uint16_t* axis_list, const double* Target_Pos,
                                                                const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                                uint16_t posi_mode, int32_t mark) {
    // Differs from the centre arc in the arc type alone.
    return arc_of(
        card_no, crd, false, false,
        {0, axis_num, axis_list, mark, kCircleByCentre, Arc_Dir, posi_mode, 0.0, Circle, Target_Pos, Cen_Pos});
}

MH_API uint16_t mh::models::qxtob_conti_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                             const uint16_t* axis_list, const double* Target_Pos,
                                                             double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                                             uint16_t posi_mode, int32_t mark) {
    // A radius arc has no centre to give. Target_Pos goes in twice because newer_arc refuses a
    // null centre array; passing nullptr there would make each of these calls fail.
    return arc_of(
        card_no, crd, true, false,
        {0, axis_num, axis_list, mark, kArcByRadius, Arc_Dir, posi_mode, Arc_Radius, Circle, Target_Pos, Target_Pos});
}

MH_API uint16_t mh::models::qxtob_conti_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                              const uint16_t* axis_list, const double* Target_Pos,
                                                              const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                              int32_t mark) {
    // The middle point travels in the centre slot, and kArcThreePoints tells the card side how to
    // read it. The direction is a fixed 0, as the caller has no parameter for it: three points
    // already settle the way round.
    return arc_of(card_no, crd, true, false,
                  {0, axis_num, axis_list, mark, kArcThreePoints, 0, posi_mode, 0.0, Circle, Target_Pos, Mid_Pos});
}

MH_API uint16_t mh::models::qxtob_conti_ellipse_move_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                          const uint16_t* axis_list, const double* target,
                                                          const double* centre, double A_Axis_Len, double B_Axis_Len,
                                                          uint16_t dir, uint16_t posi_mode, int32_t mark) {
    // Passing the address of mark selects the list form in newer_ellipse, whatever the value of
    // mark.
    return models::newer_ellipse(card_no, crd, axis_num, axis_list, target, centre, A_Axis_Len, B_Axis_Len, dir,
                                 posi_mode, &mark);
}

MH_API uint16_t mh::models::qxtob_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                       const uint16_t* axis_list, const double* Target_Pos,
                                                       const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                       uint16_t posi_mode, int32_t mark) {
    // With both flags true the arc goes out as a single command after the crd check. The mark is
    // still carried in the record.
    return arc_of(card_no, crd, true, true,
                  {0, axis_num, axis_list, mark, kArcByCentre, Arc_Dir, posi_mode, 0.0, Circle, Target_Pos, Cen_Pos});
}

MH_API uint16_t mh::models::qxtob_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                          const uint16_t* axis_list, const double* Target_Pos,
                                                          const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                          uint16_t posi_mode, int32_t mark) {
    return arc_of(
        card_no, crd, true, true,
        {0, axis_num, axis_list, mark, kCircleByCentre, Arc_Dir, posi_mode, 0.0, Circle, Target_Pos, Cen_Pos});
}

MH_API uint16_t mh::models::qxtob_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                       const uint16_t* axis_list, const double* Target_Pos,
                                                       double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                                       uint16_t posi_mode, int32_t mark) {
    // As in the list form, the end array fills the centre slot to satisfy the null check in
    // newer_arc.
    return arc_of(
        card_no, crd, true, true,
        {0, axis_num, axis_list, mark, kArcByRadius, Arc_Dir, posi_mode, Arc_Radius, Circle, Target_Pos, Target_Pos});
}

MH_API uint16_t mh::models::qxtob_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                        const uint16_t* axis_list, const double* Target_Pos,
                                                        const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                        int32_t mark) {
    return arc_of(card_no, crd, true, true,
                  {0, axis_num, axis_list, mark, kArcThreePoints, 0, posi_mode, 0.0, Circle, Target_Pos, Mid_Pos});
}

// ---- list settings ----

MH_API uint16_t mh::models::q9623_conti_set_blend(uint16_t card_no, uint16_t crd, uint16_t enable) {
    // Neither crd nor enable is checked at this level; both go to the parameter setter as given,
    // and its status is returned.
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    return card::MSetting_SetParamU8(c, cardcmd::param::kBlend, crd, enable);
}

MH_API uint16_t mh::models::q9623_conti_get_blend(uint16_t card_no, uint16_t crd, uint16_t* enable) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::crd_masked_ok(*c, crd) || enable == nullptr) return kStatusBadArgument;
    // The read below returns a bare byte with no status, so an index that does not fit has to be
    // refused here, while an error can still be reported.
    if (!cardcmd::param::index_fits(cardcmd::param::kBlend, crd)) return kStatusBadArgument;
    // As on the older set: the byte read, or 255 when the card does not answer; 0.
    *enable = card::MSetting_GetParamU8(c, cardcmd::param::kBlend, crd);
    return kStatusOk;
}

MH_API uint16_t mh::models::q9623_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                                    double tacc, double tdec, double stop_vel) {
    uint16_t s = 0;
    CardContext* c = models::crd_card(card_no, crd, &s);
    if (c == nullptr) return s;
    // The first flag, false, says that tacc and tdec are times; the last turns on the 0.001 floor,
    // which has an effect in the narrow form alone.
    return models::send_profile(c, false, crd, min_vel, max_vel, tacc, tdec, stop_vel, models::wide_profile(*c), true);
}

MH_API uint16_t mh::models::q9623_conti_set_profile_acc(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                                        double acc, double dec, double stop_vel) {
    uint16_t s = 0;
    CardContext* c = models::crd_card(card_no, crd, &s);
    if (c == nullptr) return s;
    // The true after c switches to accelerations, and with it to the speed ceiling of the narrow
    // form.
    return models::send_profile(c, true, crd, min_vel, max_vel, acc, dec, stop_vel, models::wide_profile(*c), true);
}

// Always sends the narrow form, whatever the card's information word says, and without floors: a
// tacc of 0 goes out as 0. Start and stop speed are still capped by max_vel in send_profile. crd
// is not checked here.
MH_API uint16_t mh::models::q7158_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                                    double tacc, double tdec, double stop_vel) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    return models::send_profile(c, false, crd, min_vel, max_vel, tacc, tdec, stop_vel, false, false);
}

MH_API uint16_t mh::models::q9623_conti_get_profile(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel,
                                                    double* tacc, double* tdec, double* stop_vel) {
    // The order is fixed by read_profile, which treats entries 2 and 3 as the times; any of the
    // pointers may be null.
    double* out[5] = {min_vel, max_vel, tacc, tdec, stop_vel};
    return models::read_profile(card_no, crd, false, out);
}

MH_API uint16_t mh::models::q9623_conti_get_profile_acc(uint16_t card_no, uint16_t crd, double* min_vel,
                                                        double* max_vel, double* acc, double* dec, double* stop_vel) {
    double* out[5] = {min_vel, max_vel, acc, dec, stop_vel};
    return models::read_profile(card_no, crd, true, out);
}

MH_API uint16_t mh::models::q9623_conti_change_speed_ratio(uint16_t card_no, uint16_t crd, double percent) {
    uint16_t status = 0;
    CardContext* c = models::crd_card(card_no, crd, &status);
    int32_t hundredths = 0;
    // With a null card, status already holds the reason from crd_card; skipping the send instead
    // of returning lets that refusal reach the log.
    if (c != nullptr) {
        status = std::isfinite(percent) && platform::checked_trunc(percent * 100.0, &hundredths)
                     ? card::MSetting_SetParamI32(c, cardcmd::param::kSpeedRatio, crd, hundredths)
                     : kStatusBadArgument;
    }
    if (models::output_enabled())
        card::write_card_log("%s,L:%u,kar_conti_change_speed_ratio:ConnectNo:%d,Crd:%d,percent:%f,return:%d\r\n",
                             card::kBackendLogSource, __LINE__, card_no, crd, percent, status);
    return status;
}
