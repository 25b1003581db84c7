// The card back-ends as internal functions: one entry per back-end export of
// include/motionhost/card_models.h, each mirroring its public prototype (name, result and
// parameters). card_models defines them; the exports in src/card_api/models/ forward to them,
// and card_api and card_models call them as models::name, never by the exported C name.
#pragma once

#include <cstdint>

#include "card_models/in_position.h"
#include "motionhost/card_models.h"

namespace mh::models {

int16_t q7216_board_init_ex(void);
int16_t q6399_board_init_ex(void);
int16_t q6271_board_init_ex(void);
int16_t q7216_one_board_init(uint16_t card_no);
uint16_t q7216_board_close(void);
uint16_t q7216_one_board_close(uint16_t card_no);
uint16_t q7216_board_reset(uint16_t card_no);
uint16_t q6399_board_reset(uint16_t card_no);
uint16_t q6271_board_reset(uint16_t card_no);
uint16_t q7216_soft_reset(uint16_t card_no);
uint16_t Q9647_CardPara_Init(uint16_t card_no);
uint16_t q9623_cool_reset(uint16_t card_no);
uint16_t q9623_original_reset(uint16_t card_no);
uint16_t q9623_Original_Reset(void);
uint16_t q7216_get_CardIdList(uint16_t* count, uint32_t* types, uint16_t* numbers);
uint16_t q7216_add_CardIdList(uint16_t n, const uint32_t* types, const uint16_t* numbers);
uint16_t q7216_reset_CardIdList(void);
uint16_t q7216_get_card_ID(uint16_t card_no);
uint16_t q7216_get_sw_state(uint16_t card_no);
uint32_t q7216_get_card_version(uint16_t card_no);
uint16_t q7216_get_card_soft_version(uint16_t card_no, uint32_t* firmware_type, uint32_t* firmware_version);
uint32_t q7216_get_lib_version(void);
uint16_t q7216_get_client_ID(uint16_t card_no);
uint32_t q7216_get_total_axes(uint16_t card_no);
uint16_t q7216_get_total_liners(uint16_t card_no);
int32_t q7216_get_num(void);
uint16_t q7216_set_num(int32_t num);
int32_t q7216_get_card_num(void);
uint16_t q7216_test_software(uint16_t card_no, uint16_t value0, uint16_t value1, uint16_t value2, uint16_t value3);
uint16_t q7216_test_hardware(uint16_t card_no);
uint16_t q7216_pwm_valid(uint16_t card_no);
uint16_t q7216_can_io_valid(uint16_t card_no);
uint16_t q7216_home_latch_valid(uint16_t card_no);
uint16_t q7216_conti_liner_valid(uint16_t card_no);
uint32_t q9647_read_inbit_bar2(uint16_t card_no, uint16_t bitno);
uint32_t q9647_read_inport_bar2(uint16_t card_no, uint16_t portno);
uint16_t q9647_write_outbit_bar2(uint16_t card_no, uint16_t bitno, uint16_t on_off);
uint32_t q9647_read_outbit_bar2(uint16_t card_no, uint16_t bitno);
uint16_t q9647_write_outport_bar2(uint16_t card_no, uint16_t portno, uint32_t value);
uint32_t q9647_read_outport_bar2(uint16_t card_no, uint16_t portno);
int32_t q9647_get_position_bar2(uint16_t card_no, uint16_t axis);
int32_t q9647_get_encoder_bar2(uint16_t card_no, uint16_t axis);
int32_t q9647_get_speed_bar2(uint16_t card_no, uint16_t axis);
int32_t q9647_get_target_position_bar2(uint16_t card_no, uint16_t axis);
uint32_t q9647_axis_io_status_bar2(uint16_t card_no, uint16_t axis);
uint32_t q9647_get_axis_errcode_bar2(uint16_t card_no, uint16_t axis);
uint32_t q8153_read_inbit(uint16_t card_no, uint16_t bitno);
uint32_t q8153_read_inport(uint16_t card_no, uint16_t portno);
uint16_t q8153_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off);
uint32_t q8153_read_outbit(uint16_t card_no, uint16_t bitno);
uint16_t q8153_write_outport(uint16_t card_no, uint16_t portno, uint32_t value);
uint32_t q8153_read_outport(uint16_t card_no, uint16_t portno);
int32_t q8153_get_position(uint16_t card_no, uint16_t axis);
int32_t q8153_get_encoder(uint16_t card_no, uint16_t axis);
uint32_t q8153_axis_io_status(uint16_t card_no, uint16_t axis);
uint8_t q7216_check_done(uint16_t card_no, uint16_t axis);
// q7216_check_done with the status of its query: *done is 1 idle, 0 moving, written only when
// the query succeeded; a card number above 15 or an axis the card does not have gives 0 and
// status 0, as the flag export does.
uint16_t read_check_done(uint16_t card_no, uint16_t axis, uint8_t* done);
uint16_t q7216_decel_stop(uint16_t card_no, uint16_t axis, double unused);
uint16_t q7216_imd_stop(uint16_t card_no, uint16_t axis);
uint16_t q7216_emg_stop(uint16_t card_no);
uint16_t q9623_emg_stop(uint16_t card_no);
uint16_t q7216_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
uint16_t q7216_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
uint16_t q7216_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
uint16_t q7216_ex_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
uint16_t q7216_ex_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode);
uint16_t q7216_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
uint16_t q7216_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
uint16_t q7216_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
uint16_t q7216_ex_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
uint16_t q7216_ex_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
uint16_t q9623_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
uint16_t q7339_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
uint16_t q7339_pmove_new(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode);
uint16_t q7216_vmove(uint16_t card_no, uint16_t axis, uint16_t dir);
uint16_t q9623_vmove(uint16_t card_no, uint16_t axis, uint16_t dir);
uint16_t q7216_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
uint16_t q9623_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
uint16_t q7216_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
uint16_t q9623_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
uint16_t q7216_change_speed_unit_new(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
uint16_t q7216_change_speed_new(uint16_t card_no, uint16_t axis, double new_speed, double change_time);
uint16_t q7216_change_speed_unit_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc);
uint16_t q7216_change_speed_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc);
uint16_t q7216_update_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t unused);
uint16_t q7216_update_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos);
uint16_t q7216_reset_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t posi_mode);
uint16_t q7216_reset_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos);
uint16_t q7216_reset_target_position_new(uint16_t card_no, uint16_t axis, double value, uint16_t unused);
uint16_t q7216_reset_target_position_unit_new(uint16_t card_no, uint16_t axis, double value, uint16_t unused);
int64_t q7216_get_position(uint16_t card_no, uint16_t axis);
int64_t q9862_get_position(uint16_t card_no, uint16_t axis);
int64_t q7216_get_position_bar2(uint16_t card_no, uint16_t axis);
uint16_t q7216_get_position_unit(uint16_t card_no, uint16_t axis, double* pos);
uint16_t q9862_get_position_unit(uint16_t card_no, uint16_t axis, double* pos);
uint16_t q7216_get_position_unit_bar2(uint16_t card_no, uint16_t axis, double* pos);
int64_t q7216_get_encoder(uint16_t card_no, uint16_t axis);
int32_t q9862_get_encoder(uint16_t card_no, uint16_t axis);
int32_t q7339_get_encoder(uint16_t card_no, uint16_t axis);
int32_t q7216_get_encoder_bar2(uint16_t card_no, uint16_t axis);
uint16_t q7216_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
uint16_t q9862_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
uint16_t q7216_get_encoder_unit_bar2(uint16_t card_no, uint16_t axis, double* pos);
uint16_t q9623_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
uint16_t q7216_set_encoder(uint16_t card_no, uint16_t axis, int64_t value);
uint16_t q7216_set_encoder_unit(uint16_t card_no, uint16_t axis, double value);
uint16_t q7216_set_position_new(uint16_t card_no, uint16_t axis, double value);
uint16_t q7216_set_encoder_new(uint16_t card_no, uint16_t axis, double value);
int32_t q7216_get_target_position(uint16_t card_no, uint16_t axis);
int32_t q9623_get_target_position(uint16_t card_no, uint16_t axis);
uint16_t q9623_get_target_positionEx(uint16_t card_no, uint16_t axis, double* target);
double q7216_read_current_speed(uint16_t card_no, uint16_t axis);
double q9623_read_current_speed(uint16_t card_no, uint16_t axis);
uint16_t q7216_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed);
uint16_t q9623_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed);
uint16_t q9623_read_current_speed_new(uint16_t card_no, uint16_t axis, double* speed);
uint16_t q7216_get_run_mode(uint16_t card_no, uint16_t axis, int16_t* mode);
uint16_t q7216_get_equiv(uint16_t card_no, uint16_t axis, double* equiv);
uint16_t q9623_get_equiv(uint16_t card_no, uint16_t axis, double* equiv);
uint16_t q7216_set_equiv(uint16_t card_no, uint16_t axis, double equiv);
uint16_t q9623_set_equiv(uint16_t card_no, uint16_t axis, double equiv);
uint16_t q7216_set_PosError(uint16_t card_no, uint16_t axis, double factor, int32_t band);
uint16_t q7216_get_PosError(uint16_t card_no, uint16_t axis, double* factor, int32_t* band);
uint16_t q7216_set_PosErrorUnit(uint16_t card_no, uint16_t axis, double factor, double band);
uint16_t q7216_get_PosErrorUnit(uint16_t card_no, uint16_t axis, double* factor, double* band);
uint16_t q9623_get_handwheel_encoder_unit(uint16_t card_no, uint16_t axis, double* pos);
uint16_t q9623_get_handwheel_encoder_unit_ex(uint16_t card_no, uint16_t axis, double* pos);
uint16_t q9623_set_handwheelencoder_unit(uint16_t card_no, uint16_t axis, double pos);
uint16_t q9623_set_handwheelencoder_unit_ex(uint16_t card_no, uint16_t axis, double pos);
uint16_t q7216_set_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t inmode, int32_t multi);
uint16_t q7216_get_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t* inmode, int32_t* multi);
uint16_t q7216_set_handwheel_inmode_decimals(uint16_t card_no, uint16_t axis, uint16_t inmode, double multi);
uint16_t q7216_get_handwheel_inmode_decimals(uint16_t card_no, uint16_t axis, uint16_t* inmode, double* multi);
uint16_t q7216_set_handwheel_inmode_extern(uint16_t card_no, uint16_t inmode, uint16_t count, const uint16_t* axes,
                                           const int32_t* multis);
uint16_t q7216_get_handwheel_inmode_extern(uint16_t card_no, uint16_t* inmode, uint16_t* count, uint16_t* axes,
                                           int32_t* multis);
uint16_t q7216_set_handwheel_inmode_extern_decimals(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                    const uint16_t* axes, const double* ratios);
uint16_t q7216_get_handwheel_inmode_extern_decimals(uint16_t card_no, uint16_t* inmode, uint16_t* count, uint16_t* axes,
                                                    double* ratios);
uint16_t q7216_handwheel_move(uint16_t card_no, uint16_t axis);
uint16_t q7216_handwheel_move_extern(uint16_t card_no);
uint16_t q7216_set_handwheel_channel(uint16_t card_no, uint16_t channel);
uint16_t q7216_get_handwheel_channel(uint16_t card_no, uint16_t* channel);
uint16_t q7216_set_handwheel_filter(uint16_t card_no, uint16_t axis, double filter);
uint16_t q7216_get_handwheel_filter(uint16_t card_no, uint16_t axis, double* filter);
uint16_t q9623_set_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t inmode, int32_t multi);
uint16_t q9623_get_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t* inmode, int32_t* multi);
uint16_t q9623_set_handwheel_inmode_extern(uint16_t card_no, uint16_t inmode, uint16_t count, const uint16_t* axes,
                                           const int32_t* multis);
uint16_t q9623_get_handwheel_inmode_extern(uint16_t card_no, uint16_t* inmode, uint16_t* count, uint16_t* axes,
                                           int32_t* multis);
uint16_t q9623_set_handwheel_encode_inmode(uint16_t card_no, uint16_t first, uint16_t second);
uint16_t q9623_get_handwheel_encode_inmode(uint16_t card_no, uint16_t first, uint16_t* a, uint16_t* b);
uint16_t q7216_set_profile(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc, double tdec,
                           double stop_vel);
uint16_t q7216_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                double tdec, double stop_vel);
uint16_t q7216_set_profile_extern(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                  double dec, double ajerk, double djerk, double stop_vel);
uint16_t q7216_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc, double dec,
                               double stop_vel);
uint16_t q7339_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc, double dec,
                               double stop_vel);
uint16_t q9623_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                                double tdec, double stop_vel);
uint16_t q9623_set_profile_new(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double tacc,
                               double tdec, double stop_vel);
uint16_t q9623_set_profile_unit_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel, double acc,
                                    double dec, double stop_vel);
uint16_t q7216_get_profile(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                           double* tdec, double* stop_vel);
uint16_t q7216_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                double* tdec, double* stop_vel);
uint16_t q7216_get_profile_extern(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                  double* dec, double* ajerk, double* djerk, double* stop_vel);
uint16_t q7216_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                               double* dec, double* stop_vel);
uint16_t q7339_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                               double* dec, double* stop_vel);
uint16_t q9623_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                                double* tdec, double* stop_vel);
uint16_t q9623_get_profile_new(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* tacc,
                               double* tdec, double* stop_vel);
uint16_t q9623_get_profile_unit_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc,
                                    double* dec, double* stop_vel);
uint16_t q7216_set_smoothtime(uint16_t card_no, uint16_t axis, uint32_t time_ms);
uint16_t q7216_get_smoothtime(uint16_t card_no, uint16_t axis, uint32_t* time_ms);
uint16_t q9623_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double s_para);
uint16_t q9623_get_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double* s_para);
uint16_t q7158_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double s_para);
uint16_t q9623_set_smoothtime_multicoor(uint16_t card_no, uint16_t crd, int32_t time_ms);
uint16_t q9623_get_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint32_t* time_ms);
uint16_t q7216_set_backlash(uint16_t card_no, uint16_t axis, int32_t backlash);
uint16_t q7216_get_backlash(uint16_t card_no, uint16_t axis, int32_t* backlash);
uint16_t q7216_set_backlashTime(uint16_t card_no, uint16_t axis, double backlash_time);
uint16_t q7216_get_backlashTime(uint16_t card_no, uint16_t axis, double* backlash_time);
uint16_t q7216_set_backlash_unit(uint16_t card_no, uint16_t axis, double backlash);
uint16_t q7216_get_backlash_unit(uint16_t card_no, uint16_t axis, double* backlash);
uint16_t q7216_set_backlash_new(uint16_t card_no, uint16_t axis, double backlash);
uint16_t q7216_get_backlash_new(uint16_t card_no, uint16_t axis, double* backlash);
uint16_t q7216_set_pid(uint16_t card_no, uint16_t axis, double p1, double p2, double p3, double p4, double p5,
                       double p6, double p7);
uint16_t q7216_get_pid(uint16_t card_no, uint16_t axis, double* p1, double* p2, double* p3, double* p4, double* p5,
                       double* p6, double* p7);
uint16_t q7216_pid_adjust_start(uint16_t card_no, uint16_t value, uint16_t axis, int32_t count, int32_t fourth,
                                int32_t fifth);
uint8_t q7216_pid_adjust_state(uint16_t card_no);
uint16_t q7216_get_pid_adjust_mode(uint16_t card_no, int32_t* first, double* second, int32_t* third);
uint16_t q7216_get_data_to_file(uint16_t card_no, const char* path);
uint16_t q7216_get_data_to_buffer(uint16_t card_no, int32_t n, q7216_motion_data_record* records);
uint32_t q7216_get_address_time(uint16_t card_no);
uint32_t q7216_get_address_speed(uint16_t card_no, uint16_t index);
uint16_t q7216_set_profile_limit(uint16_t card_no, uint16_t axis, double max_vel, double max_acc, double even_time);
uint16_t q7216_get_profile_limit(uint16_t card_no, uint16_t axis, double* max_vel, double* max_acc);
uint16_t q7216_set_vector_profile_limit(uint16_t card_no, uint16_t crd, double max_vel, double max_acc,
                                        double even_time);
uint16_t q7216_get_vector_profile_limit(uint16_t card_no, uint16_t crd, double* max_vel, double* max_acc,
                                        double* even_time);
uint16_t q7216_get_move_curve(uint16_t card_no, uint16_t index, int16_t* mode, double* time);
uint16_t q7216_get_move_vector_curve(uint16_t card_no, uint16_t crd, int16_t* mode, double* time);
uint16_t q7216_set_count_source(uint16_t card_no, uint16_t axis, uint16_t source);
uint16_t q7216_get_count_source(uint16_t card_no, uint16_t axis, uint16_t* source);
uint16_t q7216_set_trace(uint16_t card_no, uint16_t index, uint16_t value);
uint16_t q7216_get_trace(uint16_t card_no, uint16_t index, int16_t* value);
uint16_t q7216_read_trace_data(uint16_t card_no, uint16_t a, uint16_t b, int32_t* count, double* first, double* second,
                               int32_t* extra);
uint16_t q9623_read_trace_data(uint16_t card_no, uint16_t index, uint16_t unused, uint32_t capacity, double* a,
                               double* b, int32_t* count);
float q9623_GetProgress(uint16_t card_no);
uint16_t q7216_set_s_down_profile(uint16_t axis_id, double ratio);
uint16_t q7216_get_s_down_profile(uint16_t axis_id, double* ratio);
uint16_t q7216_set_SCurveSwitch(uint16_t axis_id, uint16_t on_off);
uint16_t q7216_get_SCurveSwitch(uint16_t axis_id, int16_t* on_off);
uint16_t q7216_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                uint16_t sl_action, int32_t n_limit, int32_t p_limit);
uint16_t q9623_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                uint16_t sl_action, int32_t n_limit, int32_t p_limit);
uint16_t q7216_set_crd(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list);
uint16_t q7216_get_crd(uint16_t card_no, uint16_t crd, uint16_t* count, uint16_t* axis_list);
uint16_t q7216_reset_crd(uint16_t card_no, uint16_t crd);
uint16_t q7216_set_vector_profile(uint16_t card_no, double min_vel, double max_vel, double tacc, double tdec,
                                  double stop_vel);
uint16_t q7216_get_vector_profile(uint16_t card_no, double* min_vel, double* max_vel, double* tacc, double* tdec,
                                  double* stop_vel);
uint16_t q7216_get_vector_profile_multicoor(uint16_t card_no, uint16_t crd, double* unused, double* max_vel,
                                            double* tacc);
uint16_t q7216_get_vector_profile_multicoor_acc(uint16_t card_no, uint16_t crd, double* unused, double* max_vel,
                                                double* acc);
double q7216_read_vector_speed(uint16_t card_no);
int32_t q7216_conti_read_current_mark(uint16_t card_no);
uint16_t q7216_prebuff_status(uint16_t card_no, uint16_t axis);
uint16_t q7216_set_arc_limit(uint16_t card_no, uint16_t crd, uint16_t enable);
uint16_t q7216_get_arc_limit(uint16_t card_no, uint16_t crd, uint16_t* enable, double* limit_a, double* limit_b);
uint16_t q7216_line2(uint16_t card_no, uint16_t axis1, int32_t dist1, uint16_t axis2, int32_t dist2,
                     uint16_t posi_mode);
uint16_t q7216_line3(uint16_t card_no, const uint16_t* axis, int32_t dist1, int32_t dist2, int32_t dist3,
                     uint16_t posi_mode);
uint16_t q7216_line4(uint16_t card_no, int32_t dist1, int32_t dist2, int32_t dist3, int32_t dist4, uint16_t posi_mode);
uint16_t q7216_arc_move(uint16_t card_no, const uint16_t* axis, const int32_t* end, const int32_t* centre,
                        uint16_t arc_dir);
uint16_t q7216_rel_arc_move(uint16_t card_no, const uint16_t* axis, const int32_t* end, const int32_t* centre,
                            uint16_t arc_dir);
uint16_t q7216_line_multicoor(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                              const int32_t* dist, uint16_t posi_mode);
uint16_t q7216_arc_move_multicoor_new(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                      const double* end, const double* centre, uint16_t arc_dir, uint16_t posi_mode);
uint16_t q7216_line_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                     const double* end, uint16_t posi_mode, uint8_t decimals);
uint16_t q7216_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                         const double* end, const double* centre, uint16_t arc_dir, double radius,
                                         int32_t arc_type, uint16_t posi_mode, int32_t turns, uint8_t helix,
                                         uint8_t decimals);
uint16_t q7216_conti_line_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                 const double* end, uint16_t posi_mode, int32_t mark, uint8_t decimals);
uint16_t q7216_conti_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                               const uint16_t* axis_list, const double* end, const double* centre,
                                               uint16_t arc_dir, int32_t radius, int32_t arc_type, uint16_t posi_mode,
                                               int32_t turns, uint8_t helix, int32_t mark, uint8_t decimals);
uint16_t q7216_DeclStop_multicoor(uint16_t card_no, uint16_t crd);
uint16_t q7216_ImdStop_multicoor(uint16_t card_no, uint16_t crd);
uint8_t q7216_check_done_multicoor(uint16_t card_no, uint16_t crd);
uint8_t q7216_conti_check_done_crd(uint16_t card_no, uint16_t crd);
uint16_t q7216_conti_open_list_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list);
uint16_t q7216_conti_close_list_extern(uint16_t card_no, uint16_t crd);
uint16_t q7216_conti_reset_list(uint16_t card_no, uint16_t crd);
uint16_t q7216_conti_start_list_extern(uint16_t card_no, uint16_t crd);
uint16_t q7216_conti_pause_list_extern(uint16_t card_no, uint16_t crd);
uint16_t q7216_conti_stop_list(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
uint16_t q7216_DeclStop_multicoor_Continue(uint16_t card_no, uint16_t crd);
uint16_t q7216_ImdStop_multicoor_Continue(uint16_t card_no, uint16_t crd);
uint32_t q7216_conti_check_remain_space_extern(uint16_t card_no, uint16_t crd);
uint32_t q7216_conti_check_processed_remain_space(uint16_t card_no, uint16_t crd);
int32_t q7216_conti_read_current_mark_extern(uint16_t card_no, uint16_t crd);
int32_t q7216_conti_read_actual_current_mark_extern(uint16_t card_no, uint16_t crd);
uint8_t q7216_conti_check_run_state(uint16_t card_no, uint16_t crd);
uint8_t q7216_conti_check_done(uint16_t card_no, uint16_t crd);
uint16_t q7216_conti_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                               const double* pos_list, uint16_t posi_mode, int32_t mark);
uint16_t q7216_conti_line_unit_64(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                  const double* pos_list, uint16_t posi_mode, int32_t mark);
uint16_t q7216_conti_line_unit_extend(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* pos_list, uint16_t posi_mode, double extend_value,
                                      int32_t extend_mode, int32_t mark);
uint16_t q7216_conti_line_unit_follow(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* pos_list, uint16_t posi_mode, int32_t mark);
uint16_t q7216_conti_line_unit_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* Target_Pos, const double* Cen_Pos, uint16_t posi_mode,
                                      int32_t mark);
uint16_t q7216_conti_arc_move_center_unit_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos,
                                                 const double* Cen_Pos, double extra_value, uint16_t posi_mode,
                                                 int32_t mark);
uint16_t q7216_conti_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                          const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                          int32_t Circle, uint16_t posi_mode, int32_t mark);
uint16_t q7216_conti_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* Target_Pos, const double* Cen_Pos,
                                             uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
uint16_t q7216_conti_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                          const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                          uint16_t posi_mode, int32_t mark);
uint16_t q7216_conti_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                           uint16_t posi_mode, int32_t mark);
uint16_t q7216_conti_set_blend(uint16_t card_no, uint16_t crd, uint16_t enable);
uint16_t q7216_conti_extendSpeed_valid(uint16_t card_no, uint16_t crd, uint16_t enable);
uint16_t q7216_conti_get_blend(uint16_t card_no, uint16_t crd, uint16_t* enable);
uint16_t q7216_conti_override(uint16_t card_no, uint16_t crd, double percent);
uint16_t q7216_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                 double tdec, double stop_vel);
uint16_t q7216_conti_get_profile(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel, double* tacc,
                                 double* tdec, double* stop_vel);
uint16_t q7216_conti_set_taccdec(uint16_t card_no, uint16_t crd, double tacc);
uint16_t q7216_conti_set_speed_unit(uint16_t card_no, uint16_t crd, double max_vel);
uint16_t q7216_conti_set_s_profile(uint16_t card_no, uint16_t crd, uint16_t s_mode, double s_para);
uint16_t q7216_conti_get_s_profile(uint16_t card_no, uint16_t crd, uint16_t* s_mode, double* s_para);
uint16_t q7216_conti_set_pause_output(uint16_t card_no, uint16_t crd, uint16_t action, int32_t mask, int32_t state);
uint16_t q7216_conti_get_pause_output(uint16_t card_no, uint16_t crd, uint16_t* action, int32_t* mask, int32_t* state);
uint16_t q7216_conti_set_lookahead_mode(uint16_t card_no, uint16_t crd, uint16_t enable, int32_t segments,
                                        double path_error, double lookahead_acc);
uint16_t q7216_conti_get_lookahead_mode(uint16_t card_no, uint16_t crd, uint16_t* enable, int32_t* segment_count,
                                        double* path_error, double* lookahead_acc);
uint16_t q7216_conti_set_lookahead_Acc(uint16_t card_no, uint16_t crd, int32_t acc);
uint16_t q7216_conti_get_lookahead_Acc(uint16_t card_no, uint16_t crd, int32_t* acc);
uint16_t q7216_conti_set_lookahead_end_vel_zero(uint16_t card_no, uint16_t crd, uint16_t flag);
uint16_t q7216_conti_get_lookahead_end_vel_zero(uint16_t card_no, uint16_t crd, int16_t* flag);
uint16_t q7216_conti_set_cmd_end(uint16_t card_no, uint16_t crd, uint16_t flag);
uint16_t q7216_conti_set_involute_mode(uint16_t card_no, uint16_t crd, uint16_t mode);
uint16_t q7216_conti_get_involute_mode(uint16_t card_no, uint16_t crd, uint16_t* mode);
uint16_t q7216_conti_get_interp_map(uint16_t card_no, uint16_t crd, uint8_t* axis_num, uint16_t* axis_list,
                                    double* positions);
uint16_t q7216_conti_get_crd_errcode(uint16_t card_no, uint16_t crd, int16_t* errcode);
uint16_t q7216_conti_change_speed_ratio(uint16_t card_no, uint16_t crd, double percent);
double q7216_conti_get_current_speed_ratio(uint16_t card_no);
uint16_t q7216_conti_wait_input(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off, double TimeOut,
                                int32_t mark);
uint16_t q7216_conti_delay_outbit_start(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                        double delay_value, uint16_t delay_mode, double reverse_time);
uint16_t q7216_conti_ahead_outbit_stop(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                       double ahead_value, uint16_t ahead_mode, double reverse_time);
uint16_t q7216_conti_delay_outbit_stop(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                       double delay_time, double reverse_time);
uint16_t q7216_conti_accurate_outbit_unit(uint16_t card_no, uint16_t crd, uint16_t cmp_no, uint16_t on_off,
                                          uint16_t axis, double delay_dist, uint16_t pos_source, double reverse_time);
uint16_t q7216_conti_write_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off, double reverse_time);
uint16_t q7216_conti_clear_io_action(uint16_t card_no, uint16_t crd, int32_t io_mask);
uint16_t q7216_conti_reverse_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                    double reverse_time);
uint16_t q7216_conti_delay_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay);
uint16_t q7216_conti_delay(uint16_t card_no, uint16_t crd, double delay, int32_t mark);
uint16_t q7216_conti_set_da_enable(uint16_t card_no, uint16_t crd, uint16_t enable, uint16_t channel, int32_t mark);
uint16_t q7216_conti_set_da_output(uint16_t card_no, uint16_t crd, uint16_t channel, double vout);
uint16_t q7216_conti_set_da_follow_speed(uint16_t card_no, uint16_t crd, uint16_t da_no, double max_vel,
                                         double max_value, double acc_offset, double dec_offset, double acc_time,
                                         double dec_time);
uint16_t q7216_conti_get_da_follow_speed(uint16_t card_no, uint16_t crd, uint16_t da_no, double* max_vel,
                                         double* max_value, double* acc_offset, double* dec_offset, double* acc_time,
                                         double* dec_time);
uint16_t q7216_conti_set_mode(uint16_t card_no, uint16_t mode, double corner_vel, double corner_angle,
                              double corner_acc);
uint16_t q7216_conti_get_mode(uint16_t card_no, uint16_t* mode, double* corner_vel, double* corner_angle,
                              double* corner_acc);
uint16_t q7216_conti_open_list(uint16_t card_no, uint16_t count, const uint16_t* axis_list);
uint16_t q7216_conti_start_list(uint16_t card_no);
uint16_t q7216_conti_pause_list(uint16_t card_no);
uint16_t q7216_conti_close_list(uint16_t card_no);
uint16_t q7216_conti_decel_stop_list(uint16_t card_no);
uint16_t q7216_conti_sudden_stop_list(uint16_t card_no);
uint32_t q7216_conti_check_remain_space(uint16_t card_no);
uint32_t q7216_conti_check_remain_space_sub(uint16_t card_no);
uint16_t q7216_conti_restrain_speed(uint16_t card_no, double speed);
double q7216_conti_get_total_length(uint16_t card_no);
double q7216_conti_get_remain_length(uint16_t card_no);
uint16_t q7216_conti_add_outbit(uint16_t card_no);
uint16_t q7216_conti_clear_all_outbit(uint16_t card_no);
uint16_t q7216_conti_extern_lines(uint16_t card_no, uint16_t count, const uint16_t* axis_list, const int32_t* values,
                                  uint16_t posi_mode, int32_t mark);
uint16_t q7216_conti_extern_arc(uint16_t card_no, const uint16_t* axis, const int32_t* end, const int32_t* centre,
                                uint16_t arc_dir, uint16_t posi_mode, int32_t mark);
uint16_t q7216_read_inbit(uint16_t card_no, uint16_t bitno);
uint16_t q9623_read_inbit(uint16_t card_no, uint16_t bitno);
uint16_t q9623_read_inbit_virtual(uint16_t card_no, uint16_t bitno);
uint16_t q7216_read_outbit(uint16_t card_no, uint16_t bitno);
uint16_t q9623_read_outbit(uint16_t card_no, uint16_t bitno);
uint16_t q7216_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off);
uint16_t q9623_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off);
uint32_t q7216_read_inport(uint16_t card_no, uint16_t portno);
uint32_t q7216_read_outport(uint16_t card_no, uint16_t portno);
uint16_t q7216_write_outport(uint16_t card_no, uint16_t portno, uint32_t outport_val);
uint16_t q7216_write_outport_16X(uint16_t card_no, uint16_t portno, uint32_t value);
uint16_t q7216_IO_TurnOutDelay(uint16_t card_no, uint16_t bitno, int32_t reverse_time);
uint16_t q7216_SetIoCountMode(uint16_t card_no, uint16_t bitno, uint16_t mode, int32_t filter);
uint16_t q7216_GetIoCountMode(uint16_t card_no, uint16_t bitno, uint16_t* mode, int32_t* filter);
uint16_t q7216_SetIoCountValue(uint16_t card_no, uint16_t bitno, int32_t value);
uint16_t q7216_GetIoCountValue(uint16_t card_no, uint16_t bitno, int32_t* value);
uint16_t q9623_GetIoCountValue(uint16_t card_no, uint16_t bitno, uint32_t* value);
uint16_t q7216_set_AxisIoMap(uint16_t card_no, uint16_t axis, uint16_t reserved, uint16_t IoType, uint16_t MapIoType,
                             uint16_t MapIoIndex, int32_t Filter);
uint16_t q7216_get_AxisIoMap(uint16_t card_no, uint16_t axis, uint16_t reserved, uint16_t IoType, uint16_t* MapIoType,
                             uint16_t* MapIoIndex, int32_t* Filter);
uint16_t q7216_set_VirtualIoMap(uint16_t card_no, uint16_t bitno, uint16_t MapIoType, uint16_t MapIoIndex,
                                int32_t Filter);
uint16_t q7216_get_VirtualIoMap(uint16_t card_no, uint16_t bitno, uint16_t* MapIoType, uint16_t* MapIoIndex,
                                int32_t* Filter);
uint16_t q7216_set_input_filter(uint16_t card_no, int32_t input_filter);
uint16_t q7216_set_IoFilter(uint16_t card_no, uint16_t bitno, int32_t filter);
uint16_t q7216_get_IoFilter(uint16_t card_no, uint16_t bitno, int32_t* filter);
uint16_t q7216_write_can_outbit(uint16_t card_no, uint16_t node, uint16_t bitno, uint16_t on_off);
uint16_t q7216_read_can_outbit(uint16_t card_no, uint16_t node, uint16_t bitno);
uint16_t q7216_read_can_inbit(uint16_t card_no, uint16_t node, uint16_t bitno);
uint16_t q7216_write_can_outport(uint16_t card_no, uint16_t node, uint16_t unused, uint32_t value);
uint32_t q7216_read_can_outport(uint16_t card_no, uint16_t node);
uint32_t q7216_read_can_inport(uint16_t card_no, uint16_t node);
uint16_t q7216_set_pwm_enable(uint16_t card_no, uint16_t enable);
uint16_t q7216_get_pwm_enable(uint16_t card_no, uint16_t* enable);
uint16_t q7216_set_pwm_enable_extern(uint16_t card_no, uint16_t channel, uint16_t enable);
uint16_t q7216_get_pwm_enable_extern(uint16_t card_no, uint16_t channel, uint16_t* enable);
uint16_t q7216_set_pwm_output(uint16_t card_no, uint16_t PwmNo, double fDuty, double fFre);
uint16_t q7216_get_pwm_output(uint16_t card_no, uint16_t PwmNo, double* fDuty, double* fFre);
uint16_t q7216_conti_set_pwm_output(uint16_t card_no, uint16_t crd, uint16_t PwmNo, double fDuty, double fFre);
uint16_t q7216_conti_set_pwm_follow_speed(uint16_t card_no, uint16_t crd, uint16_t pwm_no, uint16_t mode, double MaxVel,
                                          double MaxValue, double OutValue);
uint16_t q7216_conti_get_pwm_follow_speed(uint16_t card_no, uint16_t crd, uint16_t pwm_no, uint16_t* mode,
                                          double* MaxVel, double* MaxValue, double* OutValue);
uint16_t q7216_set_pwm_onoff_duty(uint16_t card_no, uint16_t PwmNo, double fOnDuty, double fOffDuty);
uint16_t q7216_get_pwm_onoff_duty(uint16_t card_no, uint16_t PwmNo, double* fOnDuty, double* fOffDuty);
uint16_t q7216_conti_pmove_unit(uint16_t card_no, uint16_t crd, uint16_t axis, double dist, uint16_t posi_mode,
                                uint16_t mode, int32_t imark);
uint16_t q7216_set_da_enable(uint16_t card_no, uint16_t enable);
uint16_t q7216_get_da_enable(uint16_t card_no, uint16_t* enable);
uint16_t q7216_set_da_output(uint16_t card_no, uint16_t channel, double Vout);
uint16_t q7216_get_da_output(uint16_t card_no, uint16_t channel, double* Vout);
uint16_t q7216_get_ad_input(uint16_t card_no, uint16_t channel, double* Vout);
uint16_t q7216_set_encoder_da_follow_enable(uint16_t card_no, uint16_t axis, uint16_t enable);
uint16_t q7216_get_encoder_da_follow_enable(uint16_t card_no, uint16_t axis, uint16_t* enable);
uint16_t q7216_set_axis_contrlword(uint16_t card_no, uint16_t axis, int32_t value);
uint16_t q7216_get_axis_contrlword(uint16_t card_no, uint16_t axis, int32_t* value);
uint16_t q9623_get_axis_contrlword(uint16_t card_no, uint16_t axis, uint16_t* value);
uint16_t q7216_set_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t mode);
uint16_t q9623_set_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t mode);
uint16_t q7216_get_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t* mode);
uint16_t q7216_set_manager_para(uint16_t card_no, uint16_t index, int32_t value, uint16_t value2);
uint16_t q7216_get_manager_para(uint16_t card_no, uint16_t index, int32_t* value, uint16_t* value2);
uint16_t q7216_set_master_para(uint16_t card_no, uint16_t port, uint16_t para1, uint16_t word, uint16_t para2);
uint16_t q7216_get_master_para(uint16_t card_no, uint16_t port, uint8_t* para1, uint16_t* word, uint8_t* para2);
uint16_t q7216_set_manager_od(uint16_t card_no, uint16_t port, uint16_t index, uint16_t subindex, uint16_t valuelength,
                              int32_t value);
uint16_t q7216_get_manager_od(uint16_t card_no, uint16_t port, uint16_t index, uint16_t subindex, uint16_t valuelength,
                              int32_t* value);
uint16_t q7216_set_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                           uint16_t valuelength, int32_t value);
uint16_t q9623_set_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                           uint16_t valuelength, int32_t value);
uint16_t q7216_get_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                           uint16_t valuelength, int32_t* value);
uint16_t q9623_get_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                           uint16_t valuelength, int32_t* value);
uint16_t q7216_get_errcode(uint16_t card_no, uint16_t axis, uint16_t* code);
uint16_t q9623_get_errcode_fieldbus(uint16_t card_no, uint16_t port, uint16_t* code);
uint16_t q9623_get_axis_errcode(uint16_t card_no, uint16_t axis, uint16_t* code);
uint16_t q7216_get_can_errcode_extern(uint16_t card_no, uint16_t* code, uint16_t* first, uint16_t* second);
uint16_t q7216_clear_errcode(uint16_t card_no, uint16_t axis);
uint16_t q9623_clear_axis_errcode(uint16_t card_no, uint16_t axis);
uint16_t q9623_clear_errcode_fieldbus(uint16_t card_no, uint16_t port);
uint16_t q7216_enable_axis(uint16_t card_no, const uint8_t* block);
uint16_t q7216_get_total_ionum(uint16_t card_no, uint16_t* first, uint16_t* second);
uint16_t q7216_get_LostHeartbeat_Nodes(uint16_t card_no, uint16_t port, uint16_t* nodes, uint16_t* count);
uint16_t q7216_get_EmergeneyMessege_Nodes(uint16_t card_no, uint16_t port, uint32_t* codes, uint16_t* count);
uint16_t q7216_SendNmtCommand(uint16_t card_no, uint16_t first, uint16_t second, uint16_t third);
uint16_t q7216_syn_move(uint16_t card_no, uint16_t n, const uint16_t* axes, const int32_t* dist, const uint16_t* modes);
uint16_t q9623_syn_move_unit(uint16_t card_no, uint16_t n, const uint16_t* axes, const double* dist,
                             const uint16_t* modes);
uint16_t q7216_fex_write_outbit(uint16_t card_no, uint16_t node, uint16_t bit, uint16_t level);
uint16_t q7216_fex_read_outbit(uint16_t card_no, uint16_t node, uint16_t bit, uint8_t* level);
uint16_t q7216_fex_read_inbit(uint16_t card_no, uint16_t node, uint16_t bit, uint8_t* level);
uint16_t q7216_fex_set_da_output(uint16_t card_no, uint16_t node, uint16_t channel, int32_t value);
uint16_t q7216_fex_get_da_output(uint16_t card_no, uint16_t node, uint16_t channel, int32_t* value);
uint16_t q7216_fex_get_ad_input(uint16_t card_no, uint16_t node, uint16_t channel, int32_t* value);
uint16_t q7216_set_alias_address_enable(uint16_t card_no, uint16_t enable);
uint16_t q7216_set_can_state(uint16_t card_no, uint16_t node_num, uint16_t state, uint16_t baud);
uint16_t q7216_get_can_state(uint16_t card_no, int16_t* node_num, uint16_t* state);
uint16_t q7216_PvtTable(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time, const int32_t* position,
                        const double* velocity);
uint16_t q7216_PvtTablePercent(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                               const int32_t* position, const double* percent);
uint16_t q7216_PvtTablePercent_Add(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, const double* percent);
uint16_t q7216_PvtTableComplete(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                const int32_t* position, double vel_begin, double vel_end);
uint16_t q7216_PtTable(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time, const int32_t* position);
uint16_t q7216_PtTable_Add(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time, const int32_t* position);
uint16_t q7216_PvtMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list);
uint16_t q7216_PtMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list);
uint16_t q7216_pvt_get_remain_space(uint16_t card_no, uint16_t axis);
uint16_t q7216_SetGearProfile(uint16_t card_no, uint8_t axis, uint8_t mode, uint8_t master, int32_t value1,
                              int32_t value2, int32_t value3);
uint16_t q7216_GetGearProfile(uint16_t card_no, uint8_t axis, uint16_t* mode, uint16_t* master, int32_t* value1,
                              int32_t* value2, int32_t* value3);
uint16_t q7216_GearMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list);
uint16_t q7216_set_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t master_axis);
uint16_t q9623_set_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t master_axis);
uint16_t q7216_get_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* master_axis);
uint16_t q9623_get_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* master_axis);
uint16_t qxtob_conti_open_list(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list);
uint16_t q9623_conti_open_list_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list);
uint16_t qxtob_conti_start_list(uint16_t card_no, uint16_t crd);
uint16_t q9623_conti_start_list_extern(uint16_t card_no, uint16_t crd);
uint16_t q9623_conti_pause_list_extern(uint16_t card_no, uint16_t crd);
uint16_t qxtob_conti_close_list(uint16_t card_no, uint16_t crd);
uint16_t q9623_conti_close_list_extern(uint16_t card_no, uint16_t crd);
uint32_t q9623_conti_check_remain_space_extern(uint16_t card_no, uint16_t crd);
int32_t q9623_conti_read_current_mark_extern(uint16_t card_no, uint16_t crd);
uint8_t q9623_conti_check_run_state(uint16_t card_no, uint16_t crd);
uint8_t q9623_conti_check_done(uint16_t card_no, uint16_t crd);
uint8_t qxtob_check_done_crd(uint16_t card_no, uint16_t crd);
uint8_t qxtob_check_done_multicoor(uint16_t card_no, uint16_t crd);
uint16_t qxtob_stop_multicoor(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
uint16_t q9623_conti_stop_list(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
uint16_t qxtob_stop_crd(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
uint16_t qxtob_conti_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                               const double* pos, uint16_t posi_mode, int32_t mark);
uint16_t qxtob_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                         const double* pos, uint16_t posi_mode, int32_t mark);
uint16_t qxtob_conti_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                          const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                          int32_t Circle, uint16_t posi_mode, int32_t mark);
uint16_t qxtob_conti_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* Target_Pos, const double* Cen_Pos,
                                             uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
uint16_t qxtob_conti_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                          const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                          uint16_t posi_mode, int32_t mark);
uint16_t qxtob_conti_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                           uint16_t posi_mode, int32_t mark);
uint16_t qxtob_conti_ellipse_move_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* target, const double* centre, double A_Axis_Len, double B_Axis_Len,
                                       uint16_t dir, uint16_t posi_mode, int32_t mark);
uint16_t qxtob_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode, int32_t mark);
uint16_t qxtob_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                       int32_t Circle, uint16_t posi_mode, int32_t mark);
uint16_t qxtob_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode, int32_t mark);
uint16_t qxtob_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                     uint16_t posi_mode, int32_t mark);
uint16_t q9623_conti_set_blend(uint16_t card_no, uint16_t crd, uint16_t enable);
uint16_t q9623_conti_get_blend(uint16_t card_no, uint16_t crd, uint16_t* enable);
uint16_t q9623_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                 double tdec, double stop_vel);
uint16_t q9623_conti_set_profile_acc(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double acc,
                                     double dec, double stop_vel);
uint16_t q9623_conti_get_profile(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel, double* tacc,
                                 double* tdec, double* stop_vel);
uint16_t q9623_conti_get_profile_acc(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel, double* acc,
                                     double* dec, double* stop_vel);
uint16_t q7158_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                 double tdec, double stop_vel);
uint16_t q9623_conti_change_speed_ratio(uint16_t card_no, uint16_t crd, double percent);
uint16_t q9623_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                         const double* pos, uint16_t posi_mode);
uint16_t q9623_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode);
uint16_t q9623_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                       int32_t Circle, uint16_t posi_mode);
uint16_t q9623_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode);
uint16_t q9623_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                     uint16_t posi_mode);
uint16_t q9623_ellipse_move(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                            const double* target, const double* centre, double A_Axis_Len, double B_Axis_Len,
                            uint16_t dir, uint16_t posi_mode);
uint16_t q7216_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                         const double* pos, uint16_t posi_mode);
uint16_t q7216_line_unit_follow(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos, uint16_t posi_mode);
uint16_t q7216_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode);
uint16_t q7216_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                       int32_t Circle, uint16_t posi_mode);
uint16_t q7216_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode);
uint16_t q7216_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                     uint16_t posi_mode);
// The in-position checks poll through the readers the card interface hands them
// (card_models/in_position.h).
uint16_t q7216_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode, const PulseCheckReaders& readers);
uint16_t q9623_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode, const UnitCheckReaders& readers);
uint16_t q9623_check_done_pos_ex(uint16_t card_no, uint16_t axis, uint16_t mode, uint32_t timeout_ms,
                                 const UnitCheckReaders& readers);
uint16_t q7216_check_success_pulse(uint16_t card_no, uint16_t axis, const PulseCheckReaders& readers);
uint16_t q7216_check_success_encoder(uint16_t card_no, uint16_t axis, const PulseCheckReaders& readers);
uint16_t q9623_check_success_pulse(uint16_t card_no, uint16_t axis, const UnitCheckReaders& readers);
uint16_t q9623_check_success_encoder(uint16_t card_no, uint16_t axis, const UnitCheckReaders& readers);
uint16_t q9623_check_success_pulse_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms,
                                      const UnitCheckReaders& readers);
uint16_t q9623_check_success_encoder_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms,
                                        const UnitCheckReaders& readers);
uint16_t q7216_set_speaker_logic(uint16_t card_no, uint16_t speaker_logic);
uint16_t q7216_get_speaker_logic(uint16_t card_no, uint16_t* speaker_logic);
uint32_t q7216_get_counter_flag(uint16_t card_no);
uint16_t q7216_reset_counter_flag(uint16_t card_no);
uint16_t q7216_reset_clear_flag(uint16_t card_no);
uint16_t q7216_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel);
uint16_t q9623_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel);
uint16_t q9623_set_vector_profile_unit_acc(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double acc,
                                           double dec, double stop_vel);
uint16_t q7158_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                       double tdec, double stop_vel);
uint16_t q7216_get_vector_profile_unit(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel, double* tacc,
                                       double* tdec, double* stop_vel);
uint16_t q7216_set_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint16_t s_mode, int32_t time_ms);
uint16_t q7216_get_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint32_t* time_ms);
uint16_t q7216_set_vector_profile_multicoor(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                            double tdec, double stop_vel);
uint16_t q7216_set_vector_profile_multicoor_acc(uint16_t card_no, uint16_t crd, double unused, double max_vel,
                                                double acc);
uint16_t q7216_set_move_curve(uint16_t card_no, uint16_t index, uint16_t mode, double time);
uint16_t q7216_set_move_vector_curve(uint16_t card_no, uint16_t crd, uint16_t mode, double time);
uint16_t q7216_get_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                    uint16_t* sl_action, int32_t* n_limit, int32_t* p_limit);
uint16_t q9623_get_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                    uint16_t* sl_action, int32_t* n_limit, int32_t* p_limit);
uint32_t q7216_axis_io_status(uint16_t card_no, uint16_t axis);
uint32_t q7216_axis_io_status_6929(uint16_t card_no, uint16_t axis);
uint32_t q7216_axis_io_status_ex(uint16_t card_no, uint16_t axis);
uint32_t q7216_get_rsts(uint16_t card_no, uint16_t axis);
uint32_t q9623_axis_io_status_select(uint16_t card_no, uint16_t axis);
uint32_t q7216_axis_io_status_select(uint16_t card_no, uint16_t axis);
uint16_t q7339_axis_io_status_select(uint16_t card_no, uint16_t axis, uint32_t* word);
// q7216_axis_io_status_select with the status of its reads: the word is written only when every
// read it is built from succeeded (9 for a bad card; an axis the card does not have gives the
// word 0 and status 0, as the word export does).
uint16_t read_axis_io_status_select(uint16_t card_no, uint16_t axis, uint32_t* word);
uint16_t q7216_GetStopReason(uint16_t card_no, uint16_t axis, int32_t* reason);
uint16_t q7216_ClearStopReason(uint16_t card_no, uint16_t axis);
uint16_t q7216_LinkState(uint16_t card_no, int16_t* state);
uint16_t q7216_set_cmp_config(uint16_t card_no, uint16_t axis, int32_t cmp_pos, uint16_t cmp_source,
                              uint16_t cmp_logic);
uint16_t q7216_get_cmp_config(uint16_t card_no, uint16_t axis, int32_t* cmp_pos, uint16_t* cmp_source,
                              uint16_t* cmp_logic);
uint16_t q7216_config_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t cmp_enable);
uint16_t q7216_get_config_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t* cmp_enable);
uint16_t q7216_set_cmp_config_extern(uint16_t card_no, uint16_t axis, uint16_t cmp_axis, uint16_t config_mode,
                                     uint16_t cmp_source, int32_t time);
uint16_t q7216_get_cmp_config_extern(uint16_t card_no, uint16_t axis, uint16_t* cmp_axis, uint16_t* config_mode,
                                     uint16_t* cmp_source, int32_t* time);
uint16_t q7216_set_CmpLiner(uint16_t card_no, uint16_t axis, int32_t first, int32_t second);
uint16_t q7216_get_CmpLiner_extern(uint16_t card_no, uint16_t axis, int32_t* first, int32_t* second);
uint16_t q7216_CmpFifoTable(uint16_t card_no, uint16_t axis, int32_t count, const int32_t* table);
uint16_t q7216_read_CMP_PIN(uint16_t card_no, uint16_t axis);
uint16_t q7216_write_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t on_off);
uint16_t q9623_read_CMP_PIN(uint16_t card_no, uint16_t axis);
uint16_t q9623_write_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t on_off);
uint16_t q7216_compare_config(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t cmp_source);
uint16_t q7216_compare_get_config(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* cmp_source);
uint16_t q7216_compare_clear_points(uint16_t card_no, uint16_t axis);
uint16_t q7216_compare_add_point(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                 int32_t actpara);
uint16_t q9862_compare_add_point_XD(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                    int32_t actpara, int32_t start_pos);
uint16_t q9623_compare_add_point(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                 int32_t actpara);
uint16_t q9623_compare_add_point_new(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, int32_t bitno,
                                     int32_t cycle, uint16_t level);
uint16_t q7216_compare_add_point_ex(uint16_t card_no, const uint16_t* axis, const int32_t* pos, const uint16_t* dir,
                                    uint16_t action, int32_t actpara);
uint16_t q9623_compare_add_point_ex(uint16_t card_no, const uint16_t* axis, const int32_t* pos, const uint16_t* dir,
                                    uint16_t action, int32_t actpara);
uint16_t q7216_compare_get_current_point(uint16_t card_no, uint16_t axis, int32_t* out);
uint32_t q7216_compare_get_points_runned(uint16_t card_no, uint16_t axis);
uint32_t q7216_compare_get_points_runned_extern(uint16_t card_no, uint16_t unused);
uint32_t q7216_compare_get_points_remained(uint16_t card_no, uint16_t axis);
uint16_t q7216_compare_config_multi(uint16_t card_no, uint16_t first, uint16_t second, uint16_t axis, uint16_t third);
uint16_t q7216_compare_get_config_multi(uint16_t card_no, uint16_t first, uint16_t* o1, uint16_t* o2, uint16_t* o3);
uint16_t q7216_compare_clear_points_multi(uint16_t card_no, uint16_t axis);
uint16_t q7216_compare_add_point_multi(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                       int32_t actpara, double times);
uint32_t q7216_compare_get_current_point_multi(uint16_t card_no, uint16_t axis);
uint32_t q7216_compare_get_points_runned_multi(uint16_t card_no, uint16_t axis);
uint32_t q7216_compare_get_points_remained_multi(uint16_t card_no, uint16_t axis);
uint16_t q7216_hcmp_set_mode(uint16_t card_no, uint16_t hcmp, uint16_t cmp_mode);
uint16_t q7216_hcmp_get_mode(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_mode);
uint16_t q7216_hcmp_set_config(uint16_t card_no, uint16_t hcmp, uint16_t axis, uint16_t cmp_source, uint16_t cmp_logic,
                               int32_t time);
uint16_t q7216_hcmp_get_config(uint16_t card_no, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                               uint16_t* cmp_logic, int32_t* time);
uint16_t q7216_hcmp_set_config_ex(uint16_t card_no, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                  uint16_t cmp_logic, uint16_t cmp_mode, int32_t dist, int32_t time);
uint16_t q7216_hcmp_get_config_ex(uint16_t card_no, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                  uint16_t* cmp_logic, uint16_t* cmp_mode, int32_t* dist, int32_t* time);
uint16_t q7216_hcmp_set_liner(uint16_t card_no, uint16_t hcmp, int32_t Increment, int32_t Count);
uint16_t q7216_hcmp_get_liner(uint16_t card_no, uint16_t hcmp, int32_t* Increment, int32_t* Count);
uint16_t q7216_hcmp_add_point(uint16_t card_no, uint16_t hcmp, int32_t cmp_pos);
uint16_t q7216_hcmp_clear_points(uint16_t card_no, uint16_t hcmp);
uint16_t q9623_hcmp_clear_points(uint16_t card_no, uint16_t hcmp);
uint16_t q7216_hcmp_get_current_state(uint16_t card_no, uint16_t hcmp, int32_t* remained_points, int32_t* current_point,
                                      int32_t* current_state);
uint16_t q9623_hcmp_get_current_state(uint16_t card_no, uint16_t hcmp, int32_t* remained_points, int32_t* current_point,
                                      int32_t* current_state);
uint16_t q7216_hcmp_set_enable_extern(uint16_t card_no, uint16_t hcmp, uint16_t cmp_enable);
uint16_t q7216_hcmp_get_enable_extern(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_enable);
uint16_t q7216_hcmp_set_config_extern(uint16_t card_no, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                      uint16_t x_cmp_source, uint16_t y_axis, uint16_t y_cmp_source, int32_t error,
                                      uint16_t cmp_logic, int32_t time, uint16_t p1, double p2, int32_t p3, uint16_t p4,
                                      uint16_t p5);
uint16_t q7216_hcmp_get_config_extern(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                      uint16_t* x_cmp_source, uint16_t* y_axis, uint16_t* y_cmp_source, int32_t* error,
                                      uint16_t* cmp_logic, int32_t* time, uint16_t* p1, double* p2, int32_t* p3,
                                      uint16_t* p4, uint16_t* p5);
uint16_t q7216_hcmp_add_point_extern(uint16_t card_no, uint16_t hcmp, int32_t x_cmp_pos, int32_t y_cmp_pos);
uint16_t q7216_hcmp_get_current_state_extern(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                             int32_t* x_current_point, int32_t* y_current_point, int32_t* runned_points,
                                             uint16_t* current_state);
uint16_t q7216_hcmp_clear_points_extern(uint16_t card_no, uint16_t hcmp);
uint16_t q7216_get_axis_debug_state(uint16_t card_no, uint16_t axis, uint8_t* record);
uint16_t q7216_read_diagnoseData(uint16_t card_no);
uint16_t q7216_config_LTC_PIN(uint16_t card_no, uint16_t axis, uint16_t ltc_logic, uint16_t ltc_mode, double filter);
uint16_t q7216_get_config_LTC_PIN(uint16_t card_no, uint16_t axis, uint16_t* ltc_logic, uint16_t* ltc_mode,
                                  double* filter);
uint16_t q7216_SetLtcOutMode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t bitno);
uint16_t q7216_GetLtcOutMode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* bitno);
uint16_t q7216_config_latch_mode(uint16_t card_no, uint16_t axis, uint16_t all_enable, uint16_t latch_source);
uint16_t q7216_get_config_latch_mode(uint16_t card_no, uint16_t axis, uint16_t* mode, uint16_t* latch_source);
uint16_t q7216_config_latch_mode_extern(uint16_t card_no, uint16_t axis, uint16_t ltc_logic, uint16_t latch_source);
uint16_t q7216_get_config_latch_mode_extern(uint16_t card_no, uint16_t axis, uint16_t* ltc_logic,
                                            uint16_t* latch_source);
uint16_t q7216_get_latch_flag(uint16_t card_no, uint16_t axis);
uint16_t q7216_reset_latch_flag(uint16_t card_no, uint16_t axis);
uint16_t q7216_reset_latch_flag_ex(uint16_t card_no, uint16_t axis);
uint16_t q7216_reset_clear_flag_ex(uint16_t card_no, uint16_t axis);
int32_t q7216_get_latch_value(uint16_t card_no, uint16_t axis);
uint16_t q7216_get_latch_flag_extern(uint16_t card_no, uint16_t axis);
int32_t q7216_get_latch_value_extern(uint16_t card_no, uint16_t axis, int32_t index);
uint16_t q7216_get_homelatch_flag(uint16_t card_no, uint16_t axis);
uint16_t q7216_get_ezlatch_flag(uint16_t card_no, uint16_t axis);
uint16_t q7216_reset_homelatch_flag(uint16_t card_no, uint16_t axis);
uint16_t q7216_reset_ezlatch_flag(uint16_t card_no, uint16_t axis);
int64_t q7216_get_homelatch_value(uint16_t card_no, uint16_t axis);
int64_t q7216_get_ezlatch_value(uint16_t card_no, uint16_t axis);
uint16_t q7216_set_homelatch_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic, uint16_t source);
uint16_t q7216_get_homelatch_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic, uint16_t* source);
uint16_t q7216_set_ezlatch_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic, uint16_t source);
uint16_t q7216_get_ezlatch_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic, uint16_t* source);
uint16_t q7216_set_latch_stop_time(uint16_t card_no, uint16_t axis, int32_t time);
uint16_t q7216_get_latch_stop_time(uint16_t card_no, uint16_t axis, int32_t* time);
uint16_t q7216_line_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                          const double* target, uint16_t posi_mode, double speed, double ta, double s_time);
uint16_t q7216_arc_move_center_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* target, const double* centre, uint16_t arc_dir, int32_t turns,
                                     uint16_t posi_mode, double speed, double ta, double s_time);
uint16_t q7216_arc_move_radius_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* target, double radius, uint16_t arc_dir, int32_t turns,
                                     uint16_t posi_mode, double speed, double ta, double s_time);
uint16_t q7216_arc_move_3points_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* target, const double* middle, int32_t turns, uint16_t posi_mode,
                                      double speed, double ta, double s_time);
uint16_t q7216_conti_line_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num, const uint16_t* axis_list,
                                const double* target, uint16_t posi_mode, int32_t mark, double speed, double ta,
                                double s_time);
uint16_t q7216_conti_arc_move_center_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                           const uint16_t* axis_list, const double* target, const double* centre,
                                           uint16_t arc_dir, int32_t turns, uint16_t posi_mode, int32_t mark,
                                           double speed, double ta, double s_time);
uint16_t q7216_conti_arc_move_radius_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                           const uint16_t* axis_list, const double* target, double radius,
                                           uint16_t arc_dir, int32_t turns, uint16_t posi_mode, int32_t mark,
                                           double speed, double ta, double s_time);
uint16_t q7216_conti_arc_move_3points_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* target, const double* middle,
                                            int32_t turns, uint16_t posi_mode, int32_t mark, double speed, double ta,
                                            double s_time);
uint16_t helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height, int16_t dir,
                    int32_t mark);
uint16_t qxtob_conti_helix_move_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* start, const double* end, uint16_t arc_dir, int32_t turns,
                                     uint16_t unused, int32_t mark);
uint16_t q7216_get_leadscrew_comp_datasheet_enable(uint16_t card_no, uint16_t axis, int16_t* enable, int32_t* capacity);
uint16_t q7216_set_leadscrew_comp_config_buffer(uint16_t card_no, uint16_t axis, uint16_t n, int32_t startpos,
                                                int32_t lenpos, const int32_t* positive, const int32_t* negative);
uint16_t q7216_get_leadscrew_comp_config_buffer(uint16_t card_no, uint16_t axis, uint16_t* n, int32_t* startpos,
                                                int32_t* lenpos, int32_t* positive, int32_t* negative);
uint16_t q7216_set_zone_limit_config(uint16_t card_no, const uint16_t* axis_list, const uint16_t* source_list,
                                     int32_t limit1, int32_t limit2, int32_t limit3, int32_t limit4,
                                     uint16_t stop_mode);
uint16_t q7216_get_zone_limit_config(uint16_t card_no, uint16_t* axis_list, uint16_t* source_list, int32_t* limit1,
                                     int32_t* limit2, int32_t* limit3, int32_t* limit4, uint16_t* stop_mode);
uint16_t q7216_set_zone_limit_enable(uint16_t card_no, uint16_t enable);
uint16_t q7216_set_interlock_config(uint16_t card_no, const uint16_t* axis_list, const uint16_t* source_list,
                                    int32_t distance, uint16_t stop_mode);
uint16_t q7216_get_interlock_config(uint16_t card_no, uint16_t* axis_list, uint16_t* source_list, int32_t* distance,
                                    uint16_t* stop_mode);
uint16_t q7216_set_interlock_enable(uint16_t card_no, uint16_t enable);
uint16_t q7216_set_grant_error_protect(uint16_t card_no, uint16_t axis, uint16_t enable, int32_t dstp_error,
                                       int32_t emg_error);
uint16_t q7216_get_grant_error_protect(uint16_t card_no, uint16_t axis, uint8_t* enable, int32_t* dstp_error,
                                       int32_t* emg_error);
uint16_t q9623_set_grant_error_protect(uint16_t card_no, uint16_t axis, uint16_t enable, int32_t dstp_error,
                                       int32_t emg_error);
uint16_t q9623_get_grant_error_protect(uint16_t card_no, uint16_t axis, uint8_t* enable, int32_t* dstp_error,
                                       int32_t* emg_error);
uint16_t q7216_set_io_limit_config(uint16_t card_no, uint16_t axis, uint16_t setting1, uint16_t setting2,
                                   uint16_t setting3, uint16_t setting4);
uint16_t q7216_get_io_limit_config(uint16_t card_no, uint16_t axis, uint8_t* setting1, uint8_t* setting2,
                                   uint8_t* setting3, uint8_t* setting4);
uint16_t q7216_set_safety_param(uint16_t card_no, uint16_t axis, uint16_t mode, int32_t value);
uint16_t q7216_get_safety_param(uint16_t card_no, uint16_t axis, uint16_t* mode, int32_t* value);
uint16_t q7216_get_diagnose_param(uint16_t card_no);
uint16_t q7216_set_camerablow_config(uint16_t card_no, uint16_t p1, int32_t p2, uint16_t p3, int32_t p4, uint16_t p5,
                                     int32_t p6);
uint16_t q7216_get_camerablow_config(uint16_t card_no, uint8_t* p1, int32_t* p2, uint16_t* p3, int32_t* p4, uint8_t* p5,
                                     int32_t* p6);
uint16_t q7216_clear_camerablow_errorcode(uint16_t card_no);
uint16_t q7216_get_camerablow_errorcode(uint16_t card_no, uint16_t* code);
uint16_t q7216_set_watchdog(uint16_t card_no, uint16_t first, uint16_t second);
uint16_t q7216_call_watchdog(uint16_t card_no);
uint16_t q7216_set_LSC_Index_Value(uint16_t card_no, uint16_t axis, int32_t index, int32_t value);
uint16_t q7216_get_LSC_Index_Value(uint16_t card_no, uint16_t axis, int32_t index, int32_t* value);
uint16_t q7216_set_LSC_config(uint16_t card_no, uint16_t axis, uint16_t value1, int32_t value2, int32_t value3,
                              int32_t value4, double value5);
uint16_t q7216_get_LSC_config(uint16_t card_no, uint16_t axis, uint16_t* value1, int32_t* value2, int32_t* value3,
                              int32_t* value4, double* value5);
uint16_t q7216_set_debugdata(uint16_t card_no, uint16_t axis, int32_t value);
int32_t q7216_get_debugdata(uint16_t card_no, uint16_t axis);
uint16_t q7216_download_firmware(uint16_t card_no, const char* file_name);
uint16_t q7216_upload_configfile(uint16_t card_no, uint16_t port_type, const char* host_file);
uint16_t q7216_download_configfile(uint16_t card_no, uint16_t port_type, const char* host_file);
uint16_t q7216_modify_slaveid(uint16_t card_no, int32_t port_num, int32_t old_id, uint16_t new_id,
                              const char* file_name);
uint16_t q7216_set_pulse_outmode(uint16_t card_no, uint16_t axis, uint16_t outmode);
uint16_t q7216_get_pulse_outmode(uint16_t card_no, uint16_t axis, uint16_t* outmode);
uint16_t q7216_counter_config(uint16_t card_no, uint16_t axis, uint16_t mode);
uint16_t q7216_get_counter_config(uint16_t card_no, uint16_t axis, uint16_t* mode);
uint16_t q7216_triger_chunnel(uint16_t card_no, uint16_t channel);
uint16_t q7216_config_SD_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t sd_logic, uint16_t sd_mode);
uint16_t q7216_get_config_SD_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* sd_logic,
                                 uint16_t* sd_mode);
uint16_t q7216_config_INP_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t inp_logic);
uint16_t q7216_get_config_INP_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* inp_logic);
uint16_t q7216_set_rdy_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t rdy_logic);
uint16_t q7216_get_rdy_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* rdy_logic);
uint16_t q7216_config_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t erc_logic, uint16_t erc_width,
                              uint16_t erc_off_time);
uint16_t q7216_get_config_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* erc_logic,
                                  uint16_t* erc_width, uint16_t* erc_off_time);
uint16_t q7216_config_ALM_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t alm_logic);
uint16_t q7216_get_config_ALM_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                                  uint16_t* alm_action);
uint16_t q7216_config_EL_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t el_logic, uint16_t el_mode);
uint16_t q7216_get_config_EL_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* el_logic,
                                 uint16_t* el_mode);
uint16_t q7216_config_EL_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t side, uint16_t enable, uint16_t el_logic,
                                    uint16_t el_mode);
uint16_t q7216_get_config_EL_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t side, uint16_t* enable,
                                        uint16_t* el_logic, uint16_t* el_mode);
uint16_t q7216_config_EMG_PIN(uint16_t card_no, uint16_t enable, uint16_t emg_logic);
uint16_t q7216_get_config_EMG_PIN(uint16_t card_no, uint16_t* enable, uint16_t* emg_logic);
uint16_t q7216_config_EMG_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t emg_logic);
uint16_t q7216_get_config_EMG_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* emg_logic);
uint16_t q7216_set_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic, int32_t time);
uint16_t q7216_get_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic, int32_t* time);
uint16_t q7216_set_io_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic);
uint16_t q7216_get_io_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic);
uint16_t q7216_set_dstp_time(uint16_t card_no, uint16_t axis, int32_t time);
uint16_t q7216_get_dstp_time(uint16_t card_no, uint16_t axis, int32_t* time);
uint16_t q7216_SetDecStopTime(uint16_t card_no, uint16_t axis, int32_t time);
uint16_t q7216_GetDecStopTime(uint16_t card_no, uint16_t axis, int32_t* time);
uint16_t q7216_set_dstp_dist(uint16_t card_no, uint16_t axis, int32_t dist);
uint16_t q7216_get_dstp_dist(uint16_t card_no, uint16_t axis, int32_t* dist);
uint16_t q7216_set_io_dstp_bitno(uint16_t card_no, uint16_t axis, uint16_t bitno, double filter);
uint16_t q7216_get_io_dstp_bitno(uint16_t card_no, uint16_t axis, uint16_t* bitno, double* filter);
uint16_t q7216_config_HOME_PIN_logic(uint16_t card_no, uint16_t axis, uint16_t org_logic, uint16_t filter);
uint16_t q7216_get_config_HOME_PIN_logic(uint16_t card_no, uint16_t axis, uint16_t* org_logic, uint16_t* filter);
uint16_t q7216_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode);
uint16_t q7216_get_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode);
uint16_t q9623_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode);
uint16_t q9623_get_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode);
uint16_t q7216_write_SEVON_PIN(uint16_t card_no, uint16_t axis, uint16_t level);
uint16_t q7216_write_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t level);
uint16_t q7216_read_SEVON_PIN(uint16_t card_no, uint16_t axis);
uint16_t q7216_read_ERC_PIN(uint16_t card_no, uint16_t axis);
uint16_t q7216_read_RDY_PIN(uint16_t card_no, uint16_t axis);
uint16_t q9623_write_SEVON_PIN(uint16_t card_no, uint16_t axis, uint16_t level);
uint16_t q9623_write_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t level);
uint16_t q9623_read_SEVON_PIN(uint16_t card_no, uint16_t axis);
uint16_t q9623_read_ERC_PIN(uint16_t card_no, uint16_t axis);
uint16_t q9623_read_RDY_PIN(uint16_t card_no, uint16_t axis);
uint16_t q7216_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode, uint16_t mode,
                                int32_t ez_count);
uint16_t q7216_get_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                    uint16_t* mode, uint16_t* ez_count);
uint16_t q9623_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode, uint16_t home_mode,
                                uint16_t pos_source);
uint16_t q9623_config_home_mode_int16(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                      int16_t home_mode, uint16_t pos_source);
uint16_t q9623_get_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                    uint16_t* home_mode, uint16_t* pos_source);
uint16_t q9623_get_config_home_mode_int16(uint16_t card_no, uint16_t axis, int16_t* home_dir, double* vel_mode,
                                          int16_t* home_mode, int16_t* pos_source);
uint16_t q7216_home_move(uint16_t card_no, uint16_t axis);
uint16_t q7216_get_home_result(uint16_t card_no, uint16_t axis, int16_t* result);
uint16_t q7216_conti_rectangle_move_unit(uint16_t card_no, uint16_t list, uint16_t axis_num, const uint16_t* axis_list,
                                         const double* Target_Pos, const double* Mark_Pos, int32_t count, int16_t mode,
                                         int16_t posi_mode, int32_t mark);
uint16_t q7339_conti_rectangle_move_unit(uint16_t card_no, uint16_t list, uint16_t axis_num, const uint16_t* axis_list,
                                         const double* Target_Pos, const double* Mark_Pos, int32_t count, int16_t mode,
                                         int16_t posi_mode, int32_t mark);
uint16_t q7216_nc_program(uint16_t card_no, const char* path);
uint16_t q7216_arc_move_multicoor(uint16_t card_no, uint16_t crd, const uint16_t* axis_list, const int32_t* target_pos,
                                  const int32_t* cen_pos, uint16_t arc_dir, uint16_t posi_mode);
uint16_t q7216_rel_helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height, uint8_t dir,
                              int32_t mark);
uint16_t q7216_helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height, uint8_t dir,
                          int32_t mark);
uint16_t q7216_SpaceArc_move(uint16_t card_no, const int32_t* p1, const int32_t* p2, const int32_t* p3);

}  // namespace mh::models
