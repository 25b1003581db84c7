// The records of the continuous-list pack stream (conti_pack_ops.h), one named function per opcode,
// and their bytes: the u16 opcode, then the fields of its row in order, little-endian and
// unaligned: kU16 and kCount as u16, kI32 as i32, kF64 and each kPerAxis value as f64, kAxes as n
// u16. The host buffer that gathers records and sends them with 799 is the back-ends'
// (card_models/conti_pack.h); callers build a record by its name (`conti_pack_line_unit(...)`) and
// never name its opcode. Each named function takes the record's fields in the order of its row;
// integer fields travel in their low 16 or 32 bits; axis lists and per-axis arrays are pointers the
// record keeps, so a record is appended before they go out of scope.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "card_commands/conti_pack_ops.h"

namespace mh::cardcmd {

// What one record carries: the scalars in row order (kU16, kI32 and kF64 each take the next
// one), the axis count and list, and the per-axis arrays in row order.
struct PackRecordValues {
    std::span<const double> scalars;
    uint16_t n = 0;
    const uint16_t* axes = nullptr;
    std::span<const double* const> per_axis;
};

// Record bytes (opcode included) for n axes.
size_t pack_record_bytes(const PackRow& row, uint16_t n);
// Writes the record at `out`, which has pack_record_bytes(row, v.n) bytes of room; the caller has
// checked that the values fit the row (as many scalars and arrays as it names, the arrays given).
void write_pack_record(uint8_t* out, const PackRow& row, const PackRecordValues& v);

// ---- the named records ----

// Most scalar fields of one record (the radius arc with a section has 12).
inline constexpr size_t kPackScalarsMax = 12;
// Most per-axis arrays of one record (target and centre or middle point).
inline constexpr size_t kPackArraysMax = 2;

// One record as its named function fills it: the scalars in row order (the kU16, kI32 and kF64
// fields), the axis count and list, and the per-axis arrays in row order.
struct PackRecord {
    uint16_t opcode = 0;
    uint8_t scalar_count = 0;
    uint8_t array_count = 0;
    std::array<double, kPackScalarsMax> scalars{};
    uint16_t n = 0;
    const uint16_t* axes = nullptr;
    std::array<const double*, kPackArraysMax> arrays{};

    std::span<const double> scalar_list() const { return {scalars.data(), scalar_count}; }
    std::span<const double* const> array_list() const { return {arrays.data(), array_count}; }
};

// Every opcode row, and the row of one opcode (nullptr for an opcode not used).
std::span<const PackRow> pack_rows();
const PackRow* pack_row(uint16_t opcode);

// ---- list settings ----
PackRecord conti_pack_set_override(uint16_t crd, double percent);
PackRecord conti_pack_set_pause_output(uint16_t crd, uint16_t action, int32_t mask, int32_t state);
PackRecord conti_pack_set_wait_mode(uint16_t crd, uint16_t wait_mode);
PackRecord conti_pack_set_clear_current_mark_mode(uint16_t crd, uint16_t mode);
PackRecord conti_pack_clear_current_mark(uint16_t crd);
PackRecord conti_pack_set_lookahead_path_error(uint16_t crd, double path_error);
PackRecord conti_pack_set_profile_unit(uint16_t crd, double min_vel, double max_vel, double tacc, double tdec,
                                       double stop_vel);
PackRecord conti_pack_set_vector_profile_unit(uint16_t crd, double min_vel, double max_vel, double tacc, double tdec,
                                              double stop_vel);
PackRecord conti_pack_set_vector_s_profile(uint16_t crd, uint16_t s_mode, double s_para);
PackRecord conti_pack_set_vector_profile_extern(uint16_t crd, double min_vel, double max_vel, double tacc, double tdec,
                                                double ajerk, double djerk, double stop_vel);

// ---- waits, delays and output actions ----
PackRecord conti_pack_wait_input(uint16_t crd, uint16_t bitno, uint16_t on_off, double time_out, int32_t mark);
PackRecord conti_pack_delay(uint16_t crd, double delay_time, int32_t mark);
// The actions with a delay or ahead value and its mode: (crd, output, on_off, value, mode,
// reverse time).
PackRecord conti_pack_delay_outbit_to_start(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_value,
                                            uint16_t delay_mode, double reverse_time);
PackRecord conti_pack_ahead_outbit_to_stop(uint16_t crd, uint16_t bitno, uint16_t on_off, double ahead_value,
                                           uint16_t ahead_mode, double reverse_time);
PackRecord conti_pack_delay_pwm_to_start(uint16_t crd, uint16_t pwmno, uint16_t on_off, double delay_value,
                                         uint16_t delay_mode, double reverse_time);
PackRecord conti_pack_ahead_pwm_to_stop(uint16_t crd, uint16_t pwmno, uint16_t on_off, double ahead_value,
                                        uint16_t ahead_mode, double reverse_time);
PackRecord conti_pack_delay_outbit_to_start_path(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_value,
                                                 uint16_t delay_mode, double reverse_time);
PackRecord conti_pack_ahead_outbit_to_stop_path(uint16_t crd, uint16_t bitno, uint16_t on_off, double ahead_value,
                                                uint16_t ahead_mode, double reverse_time);
PackRecord conti_pack_delay_outbit_to_stop(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time,
                                           double reverse_time);
PackRecord conti_pack_delay_outbit_to_stop_path(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time,
                                                double reverse_time);
PackRecord conti_pack_accurate_outbit_unit(uint16_t crd, uint16_t cmp_no, uint16_t on_off, uint16_t axis,
                                           double delay_dist, uint16_t pos_source, double reverse_time);
// (crd, output, on_off, time): the reverse time of the writes, the delay of the delayed output.
PackRecord conti_pack_write_outbit(uint16_t crd, uint16_t bitno, uint16_t on_off, double reverse_time);
PackRecord conti_pack_write_pwm(uint16_t crd, uint16_t pwmno, uint16_t on_off, double reverse_time);
PackRecord conti_pack_delay_outbit(uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time);
PackRecord conti_pack_reverse_outbit(uint16_t crd, uint16_t bitno, double reverse_time);
PackRecord conti_pack_clear_io_action(uint16_t crd, int32_t io_mask);

// ---- bus-node actions ----
// (crd, node, bit, on_off, value, mode, time).
PackRecord conti_pack_wait_node_input_delay_to_start(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                     double value, uint16_t mode, double time);
PackRecord conti_pack_wait_node_input_ahead_to_stop(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                    double value, uint16_t mode, double time);
PackRecord conti_pack_delay_node_outbit_to_start(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                 double value, uint16_t mode, double time);
PackRecord conti_pack_ahead_node_outbit_to_stop(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                double value, uint16_t mode, double time);
PackRecord conti_pack_delay_node_outbit_to_stop(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                                double delay_time, double reverse_time);
PackRecord conti_pack_write_node_outbit(uint16_t crd, uint16_t node, uint16_t bitno, uint16_t on_off,
                                        double reverse_time);
PackRecord conti_pack_clear_node_io_action(uint16_t crd, uint16_t node, int32_t io_mask);
PackRecord conti_pack_set_node_da_enable(uint16_t crd, uint16_t node, uint16_t channel, uint16_t enable);
PackRecord conti_pack_set_node_da_output(uint16_t crd, uint16_t node, uint16_t channel, double vout);

// ---- DA and PWM outputs ----
PackRecord conti_pack_set_pwm_output(uint16_t crd, uint16_t pwmno, double duty, double frequency);
PackRecord conti_pack_set_pwm_follow_speed(uint16_t crd, uint16_t pwm_no, uint16_t mode, double max_vel,
                                           double max_value, double out_value);
PackRecord conti_pack_set_da_output(uint16_t crd, uint16_t channel, double vout);
PackRecord conti_pack_set_da_enable(uint16_t crd, uint16_t enable, uint16_t channel, int32_t mark);
PackRecord conti_pack_set_da_follow_speed(uint16_t crd, uint16_t da_no, double max_vel, double max_value,
                                          double acc_offset, double dec_offset, double acc_dist, double dec_dist);
PackRecord conti_pack_set_da_action(uint16_t crd, uint16_t mode, uint16_t portno, double dvalue);
PackRecord conti_pack_set_encoder_da_follow_enable(uint16_t crd, uint16_t enable, uint16_t follow_source);

// ---- single-axis moves, gear and gantry ----
PackRecord conti_pack_pmove_unit(uint16_t crd, uint16_t axis, double dist, uint16_t posi_mode, uint16_t mode,
                                 int32_t mark);
PackRecord conti_pack_pmove_extern_unit(uint16_t crd, uint16_t axis, double dist, double min_vel, double max_vel,
                                        double tacc, double tdec, double stop_vel, uint16_t posi_mode, uint16_t mode,
                                        int32_t mark);
PackRecord conti_pack_vmove_unit(uint16_t crd, uint16_t axis, double vel, double acc, uint16_t dir, int32_t mark);
PackRecord conti_pack_vmove_stop(uint16_t crd, uint16_t axis, double dec, int32_t mark);
PackRecord conti_pack_gear_unit(uint16_t crd, uint16_t axis, double dist, uint16_t follow_mode, int32_t mark);
PackRecord conti_pack_gantry_move(uint16_t crd, uint16_t master_axis, uint16_t n, const uint16_t* slaves,
                                  uint16_t on_off);
PackRecord conti_pack_set_gantry_error_protect_unit(uint16_t crd, uint16_t master_axis, double dstp_err, double emg_err,
                                                    uint16_t on_off);

// ---- path segments (n axes, their list, one or two f64 per axis) ----
PackRecord conti_pack_line_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* pos, uint16_t posi_mode,
                                int32_t mark);
PackRecord conti_pack_arc_move_center_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                           const double* centre, uint16_t dir, int32_t circle, uint16_t posi_mode,
                                           int32_t mark);
PackRecord conti_pack_circle_move_center_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                              const double* centre, uint16_t dir, int32_t circle, uint16_t posi_mode,
                                              int32_t mark);
PackRecord conti_pack_arc_move_radius_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                           double radius, uint16_t dir, int32_t circle, uint16_t posi_mode,
                                           int32_t mark);
PackRecord conti_pack_arc_move_3points_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                            const double* mid, int32_t circle, uint16_t posi_mode, int32_t mark);
PackRecord conti_pack_circle_move_3point_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                              const double* mid, int32_t circle, uint16_t posi_mode, int32_t mark);

// The section of a section segment: an output switched at a distance along the path.
struct PackSection {
    double dist;
    uint16_t bitno;
    uint16_t on_off;
    uint16_t io_mode;
    double time_dist_value;
    double reverse_time;
};
PackRecord conti_pack_line_section_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* pos,
                                        const PackSection& section, uint16_t posi_mode, int32_t mark);
PackRecord conti_pack_arc_move_center_section_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                                   const double* centre, uint16_t dir, uint16_t circle,
                                                   const PackSection& section, uint16_t posi_mode, int32_t mark);
PackRecord conti_pack_arc_move_radius_section_unit(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                                   double radius, uint16_t dir, uint16_t circle,
                                                   const PackSection& section, uint16_t posi_mode, int32_t mark);
PackRecord conti_pack_arc_move_3points_section_unit(uint16_t crd, uint16_t n, const uint16_t* axes,
                                                    const double* target, const double* mid, uint16_t circle,
                                                    const PackSection& section, uint16_t posi_mode, int32_t mark);

}  // namespace mh::cardcmd
