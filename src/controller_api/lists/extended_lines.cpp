// Extended list lines: an open that remembers where the list axes start, a line that overshoots
// its end point by a given length along its own direction (the next segment's direction is
// measured from that overshoot point), and the combined line and IO segment.
//
// Per connection and coordinate system the host keeps the list axes, the last target of each
// axis and where the last segment really ended. A relative segment sent while an overshoot is
// pending goes out as its absolute target: the controller stands at the overshoot point, and a
// relative move from there would miss the target the host computed.
#include <array>
#include <mutex>

#include "calc/extended_line.h"
#include "link/connect.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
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

// A line without overshoot; the targets are stored after a successful send.
uint16_t plain_line(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* pPosList,
                    uint16_t posi_mode, int32_t mark) {
    if (!connect_no_valid(c) || Crd > kMaxCrd || AxisNum > kMaxListAxes || AxisNum == 0 || AxisList == nullptr ||
        pPosList == nullptr)
        return conti_line_unit(c, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
    std::lock_guard lock(g_ContiLineExLock[c]);
    ContiLineExState& s = g_ContiLineExState[c][Crd];
    std::array<double, kMaxListAxes> target{};
    const uint16_t total = controller_info(c).m_wTotalAxes;
    bool known = true;
    for (uint16_t k = 0; k < AxisNum; ++k) known = known && AxisList[k] < total && AxisList[k] < kMaxListAxes;
    uint16_t status;
    if (known && posi_mode != kAbsolute && overshoot_pending(s, AxisNum, AxisList)) {
        targets_of(s, AxisNum, AxisList, pPosList, posi_mode, target.data());
        status = conti_line_unit(c, Crd, AxisNum, AxisList, target.data(), kAbsolute, mark);
    } else {
        status = conti_line_unit(c, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
        if (known) targets_of(s, AxisNum, AxisList, pPosList, posi_mode, target.data());
    }
    if (status != kOk) return status;
    // The segment has been sent; an axis the host cannot follow ends the update with 2.
    for (uint16_t k = 0; k < AxisNum; ++k) {
        const uint16_t axis = AxisList[k];
        if (axis >= total || axis >= kMaxListAxes) return kBadArgument;
        s.m_adTarget[axis] = s.m_adExtEnd[axis] = target[k];
    }
    return kOk;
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
    uint16_t status = as_absolute ? conti_line_unit(c, Crd, AxisNum, AxisList, target, kAbsolute, mark)
                                  : conti_line_unit(c, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
    if (status != kOk) return status;
    status = conti_line_unit(c, Crd, AxisNum, AxisList, end, kAbsolute, mark);
    if (status == kOk)
        for (uint16_t k = 0; k < AxisNum; ++k) s.m_adExtEnd[AxisList[k]] = end[k];
    return status;
}

}  // namespace
}  // namespace mh::ctrlapi

using namespace mh::ctrlapi;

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
                                       const double* pPosList, uint16_t posi_mode, int32_t mark,
                                       double ExtendLength) {
    if (!(ExtendLength > kNoExtension))
        return plain_line(ConnectNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
    if (AxisNum < kMinExtendedAxes || AxisNum > kMaxExtendedAxes) return kBadArgument;
    const uint16_t status = extended_line(ConnectNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark, ExtendLength);
    const bool arrays = AxisList != nullptr && pPosList != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_line_unit_ex:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,pPosList[0]:%f,posi_mode:%d,"
                 "mark:%d,ExtendLength:%f",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? pPosList[0] : 0.0, posi_mode, mark,
                 ExtendLength);
    for (uint16_t i = 0; arrays && i < AxisNum; ++i)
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
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (AxisNum > kMaxIoUnionAxes) return kBadArgument;
    // The controller's layout of a combined line and IO segment is not settled, and the command
    // that would carry it also carries host-FIFO batches a controller would misread.
    return kNotSupported;
}
