// Extended list lines: an open that remembers where the list axes start, a line that overshoots
// its end point by a given length along its own direction (the next segment's direction is
// measured from that overshoot point), and the combined line and IO segment.
//
// Per connection and coordinate system the host keeps the list axes, the last target of each
// axis and where the last segment really ended. A relative segment sent while an overshoot is
// pending goes out as its absolute target: the controller stands at the overshoot point, and a
// relative move from there would miss the target the host computed.
#include <algorithm>
#include <array>
#include <mutex>

#include "calc/extended_line.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "link/connect.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

struct ContiLineExState {
    uint16_t m_wAxisCount = 0;
    std::array<uint16_t, kMaxListAxes> m_awAxis{};
    std::array<double, kMaxListAxes> m_adTarget{};
    std::array<double, kMaxListAxes> m_adExtEnd{};
};

constexpr size_t kCoords = kMaxCrd + 1;
constexpr double kNoExtension = 0.00001;
constexpr uint16_t kMinExtendedAxes = 2;
constexpr uint16_t kMaxExtendedAxes = 3;
constexpr uint16_t kMaxIoUnionAxes = 20;

std::array<std::array<ContiLineExState, kCoords>, mh::link::kMaxConnections> g_ContiLineExState{};
std::array<std::mutex, mh::link::kMaxConnections> g_ContiLineExLock;

// The new absolute target of each axis (axes below kMaxListAxes, already checked).
void targets_of(const ContiLineExState& s, uint16_t n, const uint16_t* axes, const double* pos, uint16_t posi_mode,
                double* target) {
    for (uint16_t k = 0; k < n; ++k) target[k] = posi_mode == kAbsolute ? pos[k] : s.m_adTarget[axes[k]] + pos[k];
}

bool overshoot_pending(const ContiLineExState& s, uint16_t n, const uint16_t* axes) {
    for (uint16_t k = 0; k < n; ++k)
        if (s.m_adExtEnd[axes[k]] != s.m_adTarget[axes[k]]) return true;
    return false;
}

bool listed(const ContiLineExState& s, uint16_t axis) {
    for (uint16_t i = 0; i < s.m_wAxisCount && i < kMaxListAxes; ++i)
        if (s.m_awAxis[i] == axis) return true;
    return false;
}

// A line without overshoot. Once the controller has taken it, the axes take their new targets in
// list order up to the first axis the host cannot follow (at or above the axis count), which
// ends the update with 2; nothing is stored when the send fails.
uint16_t plain_line(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* pPosList,
                    uint16_t posi_mode, int32_t mark) {
    const uint16_t most = std::min(kMaxListAxes, conti_line_axes_max());
    if (!connect_no_valid(c) || Crd > kMaxCrd || AxisNum > most || AxisNum == 0 || AxisList == nullptr ||
        pPosList == nullptr)
        return conti_line_unit(c, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
    std::lock_guard lock(g_ContiLineExLock[c]);
    ContiLineExState& s = g_ContiLineExState[c][Crd];
    const uint16_t total = controller_info(c).m_wTotalAxes;
    uint16_t followed = 0;
    while (followed < AxisNum && AxisList[followed] < total && AxisList[followed] < kMaxListAxes) ++followed;
    std::array<double, kMaxListAxes> target{};
    targets_of(s, followed, AxisList, pPosList, posi_mode, target.data());
    const bool all_followed = followed == AxisNum;
    const uint16_t status = all_followed && posi_mode != kAbsolute && overshoot_pending(s, AxisNum, AxisList)
                                ? conti_line_unit(c, Crd, AxisNum, AxisList, target.data(), kAbsolute, mark)
                                : conti_line_unit(c, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
    if (status != kOk) return status;
    for (uint16_t k = 0; k < followed; ++k) s.m_adTarget[AxisList[k]] = s.m_adExtEnd[AxisList[k]] = target[k];
    return all_followed ? kOk : kBadArgument;
}

uint16_t extended_line(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* pPosList,
                       uint16_t posi_mode, int32_t mark, double ExtendLength) {
    if (!connect_no_valid(c)) return kNotOpen;
    if (!crd_ok(c, Crd) || AxisList == nullptr || !array_finite(AxisNum, pPosList) || !finite_value(ExtendLength))
        return kBadArgument;
    std::lock_guard lock(g_ContiLineExLock[c]);
    ContiLineExState& s = g_ContiLineExState[c][Crd];
    const uint16_t total = controller_info(c).m_wTotalAxes;
    for (uint16_t k = 0; k < AxisNum; ++k)
        if (AxisList[k] >= total || AxisList[k] >= kMaxListAxes || !listed(s, AxisList[k])) return kBadArgument;
    double start[kMaxExtendedAxes], target[kMaxExtendedAxes], end[kMaxExtendedAxes];
    const bool pending = overshoot_pending(s, AxisNum, AxisList);
    for (uint16_t k = 0; k < AxisNum; ++k) start[k] = s.m_adExtEnd[AxisList[k]];
    targets_of(s, AxisNum, AxisList, pPosList, posi_mode, target);
    for (uint16_t k = 0; k < AxisNum; ++k) s.m_adTarget[AxisList[k]] = target[k];
    if (!mh::calc::conti_extend_segment(AxisNum, start, target, ExtendLength, end)) return kBadArgument;
    const bool as_absolute = posi_mode != kAbsolute && pending;
    const double* first = as_absolute ? target : pPosList;
    const uint16_t first_mode = as_absolute ? kAbsolute : posi_mode;
    // The overshoot point is asked before the segment goes out: one the line cannot carry must
    // not leave the segment in the list without its overshoot. (A segment the line cannot carry
    // is refused by the line itself, before anything is sent.)
    if (!conti_line_values_fit(c, Crd, AxisNum, AxisList, end, kAbsolute)) return kBadArgument;
    uint16_t status = conti_line_unit(c, Crd, AxisNum, AxisList, first, first_mode, mark);
    if (status != kOk) return status;
    status = conti_line_unit(c, Crd, AxisNum, AxisList, end, kAbsolute, mark);
    if (status == kOk)
        for (uint16_t k = 0; k < AxisNum; ++k) s.m_adExtEnd[AxisList[k]] = end[k];
    return status;
}

}  // namespace

MH_API uint16_t tob_conti_open_list_ex(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList) {
    const uint16_t status = conti_open_list(ConnectNo, Crd, AxisNum, AxisList);
    if (status != kOk) return status;
    // The open has checked the number, Crd and the list (at most 64 controller axes).
    std::lock_guard lock(g_ContiLineExLock[ConnectNo]);
    ContiLineExState& s = g_ContiLineExState[ConnectNo][Crd];
    for (uint16_t i = 0; i < AxisNum; ++i) {
        double pos = 0.0;
        if (get_position_unit(ConnectNo, AxisList[i], &pos) != kOk || AxisList[i] >= kMaxListAxes) continue;
        s.m_wAxisCount = AxisNum;
        s.m_awAxis[i] = AxisList[i];
        s.m_adTarget[AxisList[i]] = s.m_adExtEnd[AxisList[i]] = pos;
    }
    return status;
}

MH_API uint16_t tob_conti_line_unit_ex(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* pPosList, uint16_t posi_mode, int32_t mark, double ExtendLength) {
    uint16_t status;
    if (!finite_value(ExtendLength)) {
        status = kBadArgument;  // the route depends on it: refused before anything is sent
    } else if (!(ExtendLength > kNoExtension)) {
        status = plain_line(ConnectNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
    } else {
        // An overshoot needs 2 or 3 axes; another count is refused without a log line.
        if (AxisNum < kMinExtendedAxes || AxisNum > kMaxExtendedAxes) return kBadArgument;
        status = extended_line(ConnectNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark, ExtendLength);
    }
    const bool arrays = AxisNum != 0 && AxisList != nullptr && pPosList != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_line_unit_ex:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,pPosList[0]:%f,posi_mode:%d,"
                 "mark:%d,ExtendLength:%f",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? pPosList[0] : 0.0, posi_mode, mark,
                 ExtendLength);
    // A count no line takes was refused unread; its log reads no further entries either.
    const uint16_t items = AxisNum > conti_line_axes_max() ? 0 : AxisNum;
    for (uint16_t i = 0; arrays && i < items; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_conti_line_unit_ex:i:%d,AxisList[i]:%d,pPosList[i]:%f", i, AxisList[i],
                          pPosList[i]);
    return status;
}

MH_API uint16_t tob_conti_line_io_union(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* pPosList, uint16_t posi_mode, uint16_t bitno, uint16_t on_off,
                                        double value, uint16_t action, uint16_t axis, uint16_t pos_source,
                                        double ReverseTime, int32_t mark) {
    (void)Crd, (void)AxisList, (void)pPosList, (void)posi_mode, (void)bitno, (void)on_off, (void)value;
    (void)action, (void)axis, (void)pos_source, (void)ReverseTime, (void)mark;
    if (AxisNum > kMaxIoUnionAxes) return kBadArgument;
    // The record checks come before the refusal: a connection that is not open gives 9, one
    // opened for a card relay 19.
    if (const int32_t checks = ctrlcmd::record_checks(ConnectNo); checks != kOk) return to_status(checks);
    // The controller's layout of a combined line and IO segment is not settled, and the command
    // that would carry it also carries host-FIFO batches a controller would misread.
    return kNotSupported;
}

}  // namespace mh::ctrlapi
