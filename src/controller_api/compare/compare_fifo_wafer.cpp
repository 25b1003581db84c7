// The FIFO of a 1-D high-speed comparator (positions as f32, frames of up to 100), the position
// ratios of a 2-D comparator, and wafer measurement: the controller samples a value at
// equidistant positions of one axis and the host fetches the (position, value) pairs in batches
// of up to 100, all batches under "QXTOB_MUTEX" so that two callers cannot interleave them.
#include <algorithm>
#include <cstdint>

#include "controller_api/call_template.h"
#include "controller_api/compare/compare_common.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/compare.h"
#include "controller_commands/wafer.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"
#include "platform/sync.h"

namespace mh::ctrlapi {

namespace {

// The most pairs a measurement holds: the count of tob_wafer_meas_add_point is 16 bits.
constexpr uint32_t kMaxWaferPairs = 0xFFFF;

// The wafer setters write a line only for a bad connection number.
bool wafer_bad_number_logged() { return link::g_nCtrlLogMode != link::kCtrlLogNothing; }

// Every batch of a measurement into the caller's arrays (the mutex is held by the caller).
uint16_t read_wafer_batches(uint16_t c, int64_t* positions, int32_t* values) {
    int64_t batch_pos[ctrlcmd::kWaferMaxEntries];
    int32_t batch_val[ctrlcmd::kWaferMaxEntries];
    uint32_t stored = 0;
    uint16_t batches = 1;
    for (uint32_t b = 0; b < batches; ++b) {
        uint16_t count = 0, n = 0;
        const uint16_t status = to_status(ctrlcmd::QXTOB_Wafer_GetValue(c, &count, &n, batch_pos, batch_val));
        if (status != kOk) return status;
        // The first reply tells how many batches there are; 0 means there is nothing more.
        if (b == 0) batches = count;
        // Pairs beyond what a measurement can hold would pass the caller's arrays.
        // not sent: a status handed back to the caller
        if (n > kMaxWaferPairs - stored) return static_cast<uint16_t>(ctrlcmd::kBadReplyLength);
        std::copy_n(batch_pos, n, positions + stored);
        std::copy_n(batch_val, n, values + stored);
        stored += n;
    }
    return kOk;
}

}  // namespace

// --- hcmp FIFO -----------------------------------------------------------------------------------

MH_API uint16_t tob_hcmp_fifo_set_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t fifo_mode) {
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_Compare_SetHcmpFifoMode(ConnectNo, hcmp, fifo_mode))
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_hcmp_fifo_set_mode:ConnectNo:%d,hcmp:%d,fifo_mode:%d", ConnectNo, hcmp, fifo_mode);
    return status;
}

MH_API uint16_t tob_hcmp_fifo_get_mode(uint16_t ConnectNo, uint16_t hcmp, uint16_t* fifo_mode) {
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen
        : !all_given(fifo_mode)
            ? kBadArgument
            : read_fifo_mode(ConnectNo, ctrlcmd::QXTOB_Compare_GetHcmpFifoModeOf1d, hcmp, fifo_mode);
    TOB_CALL_LOG(status, "tob_hcmp_fifo_get_mode:ConnectNo:%d,hcmp:%d,fifo_mode:%d", ConnectNo, hcmp,
                 logged(fifo_mode));
    return status;
}

uint16_t hcmp_fifo_get_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points) {
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen
        : !all_given(remained_points)
            ? kBadArgument
            : read_fifo_room(ConnectNo, ctrlcmd::QXTOB_Compare_GetHcmpFifoRemainedOf1d, hcmp, remained_points);
    TOB_CALL_LOG(status, "tob_hcmp_fifo_get_state:ConnectNo:%d,hcmp:%d,remained_points:%d", ConnectNo, hcmp,
                 logged(remained_points));
    return status;
}

MH_API uint16_t tob_hcmp_fifo_get_state(uint16_t ConnectNo, uint16_t hcmp, int32_t* remained_points) {
    return hcmp_fifo_get_state(ConnectNo, hcmp, remained_points);
}

uint16_t hcmp_fifo_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t num, const double* cmp_pos) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (num > ctrlcmd::kMaxHcmpFifoPoints || !array_finite(num, cmp_pos)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Compare_HcmpFifoAddPoints(ConnectNo, hcmp, num, cmp_pos));
    TOB_CALL_LOG(status, "tob_hcmp_fifo_add_point_unit:ConnectNo:%d,hcmp:%d,num:%d,cmp_pos[0]:%f", ConnectNo, hcmp, num,
                 num != 0 && cmp_pos != nullptr ? cmp_pos[0] : 0.0);
    return status;
}

MH_API uint16_t tob_hcmp_fifo_add_point_unit(uint16_t ConnectNo, uint16_t hcmp, uint16_t num, const double* cmp_pos) {
    return hcmp_fifo_add_point_unit(ConnectNo, hcmp, num, cmp_pos);
}

MH_API uint16_t tob_hcmp_fifo_clear_points(uint16_t ConnectNo, uint16_t hcmp) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Compare_HcmpFifoClear(ConnectNo, hcmp)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_hcmp_fifo_clear_points:ConnectNo:%d,hcmp:%d", ConnectNo, hcmp);
    return status;
}

MH_API uint16_t tob_hcmp_fifo_add_table(uint16_t ConnectNo, uint16_t hcmp, uint32_t num, const double* cmp_pos) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (num != 0 && cmp_pos == nullptr) return kBadArgument;
    return add_in_frames(
        num, ctrlcmd::kMaxHcmpFifoPoints, [&](int32_t* count) { return hcmp_fifo_get_state(ConnectNo, hcmp, count); },
        [&](uint32_t first, uint32_t n) {
            return hcmp_fifo_add_point_unit(ConnectNo, hcmp, mh::wire::low_bits<16>(n), cmp_pos + first);
        },
        // The points travel as f32: a NaN, an infinity or one beyond that range refuses the table
        // before anything is sent.
        [&] { return points_finite(cmp_pos, num) && ctrlcmd::all_fit_f32(cmp_pos, num); });
}

// --- position ratios of a 2-D comparator ---------------------------------------------------------

MH_API uint16_t tob_cmp_fifo_set_hcmp2d_pos_ratio(uint16_t ConnectNo, uint16_t Crd, uint16_t hcmp2d, double xpos_ratio,
                                                  double ypos_ratio) {
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen
        : mh::platform::all_finite({xpos_ratio, ypos_ratio})
            ? to_status(ctrlcmd::QXTOB_Compare_SetHcmp2dPosRatio(ConnectNo, Crd, hcmp2d, xpos_ratio, ypos_ratio))
            : kBadArgument;
    TOB_CALL_LOG(status, "tob_cmp_fifo_set_hcmp2d_pos_ratio:ConnectNo:%d,Crd:%d,hcmp2d:%d,xpos_ratio:%f,ypos_ratio:%f",
                 ConnectNo, Crd, hcmp2d, xpos_ratio, ypos_ratio);
    return status;
}

MH_API uint16_t tob_cmp_fifo_get_hcmp2d_pos_ratio(uint16_t ConnectNo, uint16_t Crd, uint16_t hcmp2d, double* xpos_ratio,
                                                  double* ypos_ratio) {
    uint16_t status;
    double x = 0, y = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (xpos_ratio == nullptr || ypos_ratio == nullptr) {
        status = kBadArgument;
    } else {
        // A reply without both ratios is a short reply: the outputs stay as they were.
        status = to_status(ctrlcmd::QXTOB_Compare_GetHcmp2dPosRatio(ConnectNo, Crd, hcmp2d, &x, &y));
        if (status == kOk) {
            *xpos_ratio = x;
            *ypos_ratio = y;
        }
    }
    TOB_CALL_LOG(status, "tob_cmp_fifo_get_hcmp2d_pos_ratio:ConnectNo:%d,Crd:%d,hcmp2d:%d,xpos_ratio:%f,ypos_ratio:%f",
                 ConnectNo, Crd, hcmp2d, logged(xpos_ratio), logged(ypos_ratio));
    return status;
}

// --- wafer measurement ---------------------------------------------------------------------------

MH_API uint16_t tob_wafer_meas_compare_config(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t source,
                                              uint16_t mode) {
    if (!connect_no_valid(ConnectNo)) {
        if (wafer_bad_number_logged())
            mh::link::write_controller_log(
                "%s,L:%u,tob_wafer_meas_compare_config:CardNo:%d,axis%d,enable%d,source%d,mode%d,return:%d\r\n",
                kCallLogSource, static_cast<unsigned>(__LINE__), ConnectNo, axis, enable, source, mode, kNotOpen);
        return kNotOpen;
    }
    return to_status(ctrlcmd::QXTOB_Wafer_CompareConfig(ConnectNo, enable, axis, source, mode));
}

MH_API uint16_t tob_wafer_meas_clear_point(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) {
        if (wafer_bad_number_logged())
            mh::link::write_controller_log("%s,L:%u,tob_wafer_meas_clear_point:CardNo:%d,return:%d\r\n", kCallLogSource,
                                           static_cast<unsigned>(__LINE__), ConnectNo, kNotOpen);
        return kNotOpen;
    }
    return to_status(ctrlcmd::QXTOB_Wafer_ClearPoints(ConnectNo));
}

MH_API uint16_t tob_wafer_meas_add_point(uint16_t ConnectNo, double start_pos, double interval, uint16_t count) {
    if (!connect_no_valid(ConnectNo)) {
        if (wafer_bad_number_logged())
            mh::link::write_controller_log(
                "%s,L:%u,tob_wafer_meas_add_point:CardNo:%d,start_pos:%f,interval:%f,count:%d,return:%d\r\n",
                kCallLogSource, static_cast<unsigned>(__LINE__), ConnectNo, start_pos, interval, count, kNotOpen);
        return kNotOpen;
    }
    if (!mh::platform::all_finite({start_pos, interval})) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Wafer_AddPoint(ConnectNo, count, start_pos, interval));
}

MH_API uint16_t tob_wafer_meas_get_value(uint16_t ConnectNo, int64_t* positions, int32_t* values) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (positions == nullptr || values == nullptr) {
        status = kBadArgument;
    } else {
        mh::platform::NamedMutex& mutex = ctrl_mutex();
        // Without the mutex (never opened) the batches are read all the same.
        const bool held = mutex.lock(mh::platform::kInfinite) == 0;
        status = read_wafer_batches(ConnectNo, positions, values);
        if (held) mutex.unlock();
    }
    TOB_CALL_LOG(status, "tob_wafer_meas_get_value:CardNo:%d", ConnectNo);
    return status;
}

}  // namespace mh::ctrlapi
