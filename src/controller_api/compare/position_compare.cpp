// Position compare of an axis and of an axis pair (axis 255), with the cyclic point forms, and
// the compare output pins. Positions go out as thousandths rounded half away from zero (a value
// that is not finite or beyond 64 bits refused with 2), except the cyclic point of one axis,
// which travels as f64 (and must be finite too). The point counters report a failed read as 0
// and, like the current point of an axis, return 0, also for a connection number above 254 (the
// read refuses it); other readers leave their outputs alone when the read fails.
#include <cmath>
#include <cstdint>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_commands/axis_config.h"
#include "controller_commands/compare.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// The two-axis compare.
constexpr uint8_t kPairAxis = 255;

// Position x 1000 rounded half away from zero. False for a position that is not finite or a
// result beyond 64 bits.
bool compare_thousandths(double pos, int64_t* out) {
    return platform::all_finite({pos}) && platform::checked_round_half_away<int64_t>(pos * 1000.0, out);
}

uint16_t set_config(uint16_t c, uint16_t axis, uint16_t enable, uint16_t cmp_source) {
    return to_status(ctrlcmd::QXTOB_Compare_SetConfig(c, enable, axis, cmp_source));
}

uint16_t get_config(uint16_t c, uint16_t axis, uint16_t* enable, uint16_t* cmp_source) {
    uint8_t e = 0, a = 0, s = 0;
    if (!all_given(enable, cmp_source)) return kBadArgument;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Compare_GetConfig(c, axis, &e, &a, &s));
    if (status != kOk) return status;
    *enable = e;
    *cmp_source = s;
    return kOk;
}

// The point counters: a failed read counts as 0; 0, or 2 for a null count with nothing sent.
uint16_t points_runned(uint16_t c, uint16_t axis, int32_t* count) {
    if (!all_given(count)) return kBadArgument;
    *count = ctrlcmd::QXTOB_Compare_GetPointsRunned(c, axis);
    return kOk;
}
uint16_t points_remained(uint16_t c, uint16_t axis, int32_t* count) {
    if (!all_given(count)) return kBadArgument;
    *count = ctrlcmd::QXTOB_Compare_GetPointsRemained(c, axis);
    return kOk;
}

// The two positions of a pair in thousandths; false for equal axes, missing arrays or a
// position beyond 64 bits.
bool pair_points(const uint16_t* axis, const double* pos, const uint16_t* dir, int64_t (&milli)[2]) {
    if (axis == nullptr || pos == nullptr || dir == nullptr || axis[0] == axis[1]) return false;
    return compare_thousandths(pos[0], &milli[0]) && compare_thousandths(pos[1], &milli[1]);
}

}  // namespace

// --- compare of an axis --------------------------------------------------------------------------

MH_API uint16_t tob_compare_set_config(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t cmp_source) {
    const uint16_t status = connect_no_valid(ConnectNo) ? set_config(ConnectNo, axis, enable, cmp_source) : kNotOpen;
    TOB_CALL_LOG(status, "tob_compare_set_config:ConnectNo:%d,axis:%d,enable:%d,cmp_source:%d", ConnectNo, axis, enable,
                 cmp_source);
    return status;
}

MH_API uint16_t tob_compare_get_config(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* cmp_source) {
    const uint16_t status = connect_no_valid(ConnectNo) ? get_config(ConnectNo, axis, enable, cmp_source) : kNotOpen;
    TOB_CALL_LOG(status, "tob_compare_get_config:ConnectNo:%d,axis:%d,enable:%d,cmp_source:%d", ConnectNo, axis,
                 enable != nullptr ? *enable : 0, cmp_source != nullptr ? *cmp_source : 0);
    return status;
}

MH_API uint16_t tob_compare_clear_points(uint16_t ConnectNo, uint16_t axis) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) status = to_status(ctrlcmd::QXTOB_Compare_ClearPoints(ConnectNo, axis));
    TOB_CALL_LOG(status, "tob_compare_clear_points:ConnectNo:%d,axis:%d", ConnectNo, axis);
    return status;
}

MH_API uint16_t tob_compare_add_point_unit(uint16_t ConnectNo, uint16_t axis, double pos, uint16_t dir, uint16_t action,
                                           int32_t actpara) {
    uint16_t status;
    int64_t milli = 0;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!compare_thousandths(pos, &milli)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Compare_AddPoint(ConnectNo, axis, milli, actpara, dir, action));
    TOB_CALL_LOG(status, "tob_compare_add_point:ConnectNo:%d,axis:%d,pos:%f,dir:%d,action:%d,actpara:%d", ConnectNo,
                 axis, pos, dir, action, actpara);
    return status;
}

MH_API uint16_t tob_compare_add_point_cycle(uint16_t ConnectNo, uint16_t cmp, double pos, uint16_t dir, int32_t bitno,
                                            int32_t cycle, uint16_t level) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!mh::platform::all_finite({pos})) status = kBadArgument;  // a point that is not a number is never reached
    else status = to_status(ctrlcmd::QXTOB_Compare_AddPointCycle(ConnectNo, cmp, pos, dir, bitno, cycle, level));
    TOB_CALL_LOG(status, "tob_compare_add_point_cycle:ConnectNo:%d,cmp:%d,pos:%f,dir:%d,bitno:%d,cycle:%d,level:%d",
                 ConnectNo, cmp, pos, dir, bitno, cycle, level);
    return status;
}

MH_API uint16_t tob_compare_get_current_point_unit(uint16_t ConnectNo, uint16_t axis, double* pos) {
    int64_t first = 0, second = 0;
    if (ctrlcmd::QXTOB_Compare_GetCurrentPoint(ConnectNo, axis, &first, &second) == kOk && pos != nullptr)
        *pos = static_cast<double>(first) / 1000.0;
    return kOk;
}

MH_API uint16_t tob_compare_get_points_runned(uint16_t ConnectNo, uint16_t axis, int32_t* count) {
    return points_runned(ConnectNo, axis, count);
}

MH_API uint16_t tob_compare_get_points_remained(uint16_t ConnectNo, uint16_t axis, int32_t* count) {
    return points_remained(ConnectNo, axis, count);
}

// --- compare of an axis pair ---------------------------------------------------------------------

MH_API uint16_t tob_compare_set_config_extern(uint16_t ConnectNo, uint16_t enable, uint16_t cmp_source) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? set_config(ConnectNo, kPairAxis, enable, cmp_source) : kNotOpen;
    TOB_CALL_LOG(status, "tob_compare_set_config_extern:ConnectNo:%d,enable:%d,cmp_source:%d", ConnectNo, enable,
                 cmp_source);
    return status;
}

MH_API uint16_t tob_compare_get_config_extern(uint16_t ConnectNo, uint16_t* enable, uint16_t* cmp_source) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? get_config(ConnectNo, kPairAxis, enable, cmp_source) : kNotOpen;
    TOB_CALL_LOG(status, "tob_compare_get_config_extern:ConnectNo:%d,enable:%d,cmp_source:%d", ConnectNo,
                 enable != nullptr ? *enable : 0, cmp_source != nullptr ? *cmp_source : 0);
    return status;
}

MH_API uint16_t tob_compare_clear_points_extern(uint16_t ConnectNo) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) status = to_status(ctrlcmd::QXTOB_Compare_ClearPoints(ConnectNo, kPairAxis));
    TOB_CALL_LOG(status, "tob_compare_clear_points_extern:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_compare_add_point_extern_unit(uint16_t ConnectNo, const uint16_t* axis, const double* pos,
                                                  const uint16_t* dir, uint16_t action, int32_t actpara) {
    uint16_t status;
    int64_t milli[2] = {};
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!pair_points(axis, pos, dir, milli)) status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Compare_AddPointExtern(ConnectNo, axis[0], axis[1], milli[0], milli[1],
                                                                 actpara, dir[0], dir[1], action));
    TOB_CALL_LOG(status,
                 "tob_compare_add_point_extern_unit:ConnectNo:%d,axis[0]:%d,pos[0]:%f,dir[0]:%d,action:%d,"
                 "actpara:%d",
                 ConnectNo, axis != nullptr ? axis[0] : 0, pos != nullptr ? pos[0] : 0.0, dir != nullptr ? dir[0] : 0,
                 action, actpara);
    return status;
}

MH_API uint16_t tob_compare_add_point_cycle_2d(uint16_t ConnectNo, const uint16_t* axis, const double* pos,
                                               const uint16_t* dir, int32_t bitno, int32_t cycle, uint16_t level) {
    uint16_t status;
    int64_t milli[2] = {};
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!pair_points(axis, pos, dir, milli))
        status = kBadArgument;  // the output bit travels as 16 bits: the writer refuses another
    else
        status = to_status(ctrlcmd::QXTOB_Compare_AddPointCycle2d(ConnectNo, axis[0], axis[1], milli[0], milli[1],
                                                                  dir[0], dir[1], level, bitno, cycle));
    TOB_CALL_LOG(status,
                 "tob_compare_add_point_extern_cycle:ConnectNo:%d,axis[0]:%d,pos[0]:%f,dir[0]:%d,bitno:%d,"
                 "cycle:%d,level:%d",
                 ConnectNo, axis != nullptr ? axis[0] : 0, pos != nullptr ? pos[0] : 0.0, dir != nullptr ? dir[0] : 0,
                 bitno, cycle, level);
    return status;
}

MH_API uint16_t tob_compare_get_current_point_extern_unit(uint16_t ConnectNo, double* pos) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(pos)) return kBadArgument;
    int64_t first = 0, second = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Compare_GetCurrentPoint(ConnectNo, kPairAxis, &first, &second));
    if (status == kOk) {
        pos[0] = static_cast<double>(first) / 1000.0;
        pos[1] = static_cast<double>(second) / 1000.0;
    }
    return status;
}

MH_API uint16_t tob_compare_get_points_runned_extern(uint16_t ConnectNo, int32_t* count) {
    return points_runned(ConnectNo, kPairAxis, count);
}

MH_API uint16_t tob_compare_get_points_remained_extern(uint16_t ConnectNo, int32_t* count) {
    return points_remained(ConnectNo, kPairAxis, count);
}

// --- compare pins --------------------------------------------------------------------------------

MH_API uint16_t tob_read_cmp_pin(uint16_t ConnectNo, uint16_t hcmp) {
    uint8_t level = 0;
    // A failed read, like a comparator beyond the request's byte, reads as an inactive output.
    if (hcmp > 0xFF) return 0;
    if (ctrlcmd::QXTOB_Io_ReadAxisPin(ConnectNo, ctrlcmd::kPinCompareOutput, hcmp, &level) != kOk) return 0;
    return level;
}

MH_API uint16_t tob_write_cmp_pin(uint16_t ConnectNo, uint16_t hcmp, uint16_t on_off) {
    // The comparator travels as one byte: a higher number would set another comparator's output.
    if (connect_no_valid(ConnectNo) && hcmp > 0xFF) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Io_WriteAxisPin(ConnectNo, ctrlcmd::kPinCompareOutput, hcmp, on_off));
}

}  // namespace mh::ctrlapi
