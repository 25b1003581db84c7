// Trajectory shaping of axes: input shapers with their compensation, velocity and torque
// feedforward, modulo axes, tracking of moving coordinates by slave axes and add-on moves. The
// card applies them; the host moves the values unchanged.
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_commands/shaping.h"

using mh::cardapi::param_u16_get_export;
using mh::cardapi::param_u16_set_export;

namespace {
namespace cmd = mh::cardcmd;
// Largest slave count that the tracking call accepts: 10 goes through, 11 is refused. The same
// count is the length of the eight parallel lists, as the item log reads element i of each list
// for every i below it.
constexpr uint16_t kTrackSlavesMax = 10;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Input shaper

uint16_t kar_input_shaper_on(uint16_t CardNo, uint16_t axis, const double* shaper_value_list,
                             const int32_t* shaper_int_list, uint16_t num) {
    // The context is looked up before the arguments are judged. A bad card therefore wins over a
    // bad argument: the call returns kBadCard with nothing sent and no log line.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both lists and num are handed on untouched, so what num counts and how long each list must
    // be is decided by Comp_InputShaperOn. The lists belong to the caller and must stay readable
    // during the call.
    const uint16_t status = cmd::Comp_InputShaperOn(c, axis, shaper_value_list, shaper_int_list, num);
    KAR_LOG(status, "kar_input_shaper_on:CardNo:%d,axis:%d,num:%d", CardNo, axis, num);
    return status;
}

// Needs only the axis: the lists given when the shaper was switched on are not repeated here.
uint16_t kar_input_shaper_off(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cmd::Comp_InputShaperOff(c, axis);
    KAR_LOG(status, "kar_input_shaper_off:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

uint16_t kar_get_input_shaper_status(uint16_t CardNo, uint16_t axis, uint16_t* status_out) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The null test sits in the same expression as the command, so a missing pointer sends nothing
    // but still reaches the log line below with kBadArgument.
    const uint16_t status = status_out == nullptr ? kBadArgument : cmd::Comp_GetInputShaperStatus(c, axis, status_out);
    // log_out receives the pointer itself and not its value, because this line also runs after a
    // null status_out was refused. Dereferencing it here would crash in that case.
    KAR_LOG(status, "kar_get_input_shaper_status:CardNo:%d,axis:%d,status:%d", CardNo, axis, log_out(status_out));
    return status;
}

uint16_t kar_set_input_shaper_compesation_enable(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    // The card number goes to the helper unresolved, so this function has no lookup or log line of
    // its own. The parameter id must stay the same as in the getter, or a value written here would
    // not be the one read back.
    return param_u16_set_export({"kar_set_input_shaper_compesation_enable", "axis", "enable"},
                                cardcmd::param::kShaperCompensationEnable, CardNo, axis, enable);
}

uint16_t kar_get_input_shaper_compesation_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    return param_u16_get_export({"kar_get_input_shaper_compesation_enable", "axis", "enable"},
                                cardcmd::param::kShaperCompensationEnable, kBadArgument, CardNo, axis, enable);
}

uint16_t kar_set_input_shaper_compesation(uint16_t CardNo, uint16_t axis, double T, double freq, double zeta,
                                          double alpha) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // T, freq, zeta and alpha are set together by one command. A caller who wants to change only
    // one has to pass the other three as well, for example after reading them with the matching
    // getter.
    const uint16_t status = cmd::Comp_SetInputShaperCompensation(c, axis, T, freq, zeta, alpha);
    KAR_LOG(status, "kar_set_input_shaper_compesation:CardNo:%d,axis:%d,T:%f,freq:%f,zeta:%f,alpha:%f", CardNo, axis, T,
            freq, zeta, alpha);
    return status;
}

uint16_t kar_get_input_shaper_compesation(uint16_t CardNo, uint16_t axis, double* T, double* freq, double* zeta,
                                          double* alpha) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // One null pointer refuses the whole read, even if the other three are valid. The check comes
    // first, so in that case no request is made and none of the caller's values is touched.
    const uint16_t status = all_given(T, freq, zeta, alpha)
                                ? cmd::Comp_GetInputShaperCompensation(c, axis, T, freq, zeta, alpha)
                                : kBadArgument;
    KAR_LOG(status, "kar_get_input_shaper_compesation:CardNo:%d,axis:%d,T:%f,freq:%f,zeta:%f,alpha:%f", CardNo, axis,
            log_out(T), log_out(freq), log_out(zeta), log_out(alpha));
    return status;
}

uint16_t kar_set_input_shaper_compesation_error(uint16_t CardNo, uint16_t axis, double delay_T, double pos_error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Goes through a command separate from the one for T, freq, zeta and alpha, so this pair can
    // be changed without passing those four again.
    const uint16_t status = cmd::Comp_SetInputShaperCompensationError(c, axis, delay_T, pos_error);
    KAR_LOG(status, "kar_set_input_shaper_compesation_error:CardNo:%d,axis:%d,delay_T:%f,pos_error:%f", CardNo, axis,
            delay_T, pos_error);
    return status;
}

uint16_t kar_get_input_shaper_compesation_error(uint16_t CardNo, uint16_t axis, double* delay_T, double* pos_error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The caller's pointers go straight to the command here, so after a failed request their
    // contents are whatever that command left. The feedforward and modulo getters differ: they
    // read into locals first.
    const uint16_t status = all_given(delay_T, pos_error)
                                ? cmd::Comp_GetInputShaperCompensationError(c, axis, delay_T, pos_error)
                                : kBadArgument;
    KAR_LOG(status, "kar_get_input_shaper_compesation_error:CardNo:%d,axis:%d,delay_T:%f,pos_error:%f", CardNo, axis,
            log_out(delay_T), log_out(pos_error));
    return status;
}

// ---------------------------------------------------------------------------------------------
// Feedforward and modulo axes

uint16_t kar_set_feedforward_profile(uint16_t CardNo, uint16_t Axis, double vel_offset_coef, double tor_offset_coef) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both coefficients are given in one call. To change the velocity part alone, the current
    // torque part must be passed along with it.
    const uint16_t status = cmd::Motion_SetFeedforwardProfile(c, Axis, vel_offset_coef, tor_offset_coef);
    KAR_LOG(status, "kar_set_feedforward_profile:CardNo:%d,Axis:%d,vel_offset_coef:%f,tor_offset_coef:%f", CardNo, Axis,
            vel_offset_coef, tor_offset_coef);
    return status;
}

uint16_t kar_get_feedforward_profile(uint16_t CardNo, uint16_t Axis, double* vel_offset_coef, double* tor_offset_coef) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Starts as the refusal, so a null pointer needs no branch of its own: the block below is
    // skipped and this value is logged and returned.
    uint16_t status = kBadArgument;
    // Both pointers are required together. If one is null, the other output keeps its old content
    // and is not cleared, unlike after a failed request.
    if (vel_offset_coef != nullptr && tor_offset_coef != nullptr) {
        // A failed request, a short reply among them, reads 0.0 in both.
        double vel = 0, tor = 0;
        // The reply lands in locals so that a half-filled answer cannot reach the caller. For
        // example, if vel arrived and the request then failed, both outputs would still become
        // 0.0.
        status = cmd::Motion_GetFeedforwardProfile(c, Axis, &vel, &tor);
        *vel_offset_coef = status == kOk ? vel : 0.0;
        *tor_offset_coef = status == kOk ? tor : 0.0;
    }
    KAR_LOG(status, "kar_set_feedforward_profile:CardNo:%d,Axis:%d,vel_offset_coef:%f,tor_offset_coef:%f", CardNo, Axis,
            log_out(vel_offset_coef), log_out(tor_offset_coef));
    return status;
}

uint16_t kar_set_modulo_profile(uint16_t CardNo, uint16_t axis, uint16_t enable, double Modulo_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The enable flag and Modulo_Vel are one setting for the command, so Modulo_Vel has to be
    // supplied even when the call is meant to change only the flag.
    const uint16_t status = cmd::Motion_SetModuloProfile(c, axis, enable, Modulo_Vel);
    KAR_LOG(status, "kar_set_modulo_profile:CardNo:%d,axis:%d,enable:%d,Modulo_Vel:%f", CardNo, axis, enable,
            Modulo_Vel);
    return status;
}

uint16_t kar_get_modulo_profile(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* Modulo_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    // As with the feedforward pair, a null in either place means that neither output is written
    // and no request is sent.
    if (enable != nullptr && Modulo_Vel != nullptr) {
        // A failed request, a short reply among them, reads 0 and 0.0.
        uint16_t e = 0;
        double vel = 0;
        // After a failure the outputs look the same as a disabled axis with speed 0, so a caller
        // has to test the status before using them.
        status = cmd::Motion_GetModuloProfile(c, axis, &e, &vel);
        *enable = status == kOk ? e : uint16_t{0};
        *Modulo_Vel = status == kOk ? vel : 0.0;
    }
    KAR_LOG(status, "kar_get_modulo_profile:CardNo:%d,axis:%d,enable:%d,Modulo_Vel:%f", CardNo, axis, log_out(enable),
            log_out(Modulo_Vel));
    return status;
}

// ---------------------------------------------------------------------------------------------
// Tracking and add-on moves

uint16_t kar_set_track_config_unit(uint16_t CardNo, uint16_t m_slave_axis_num, const uint16_t* m_master_axis,
                                   const uint16_t* m_slave_axis, const uint16_t* m_coordinate_axis,
                                   const double* m_angle, const double* m_start_distance, const double* m_master_vel,
                                   const double* m_start_time, const double* m_sync_distance) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A count above the limit is refused before any list is read; its line has no items.
    const bool counted = m_slave_axis_num <= kTrackSlavesMax;
    // Only gathers the count and the caller's pointers, which is why it can be built before the
    // limit is applied. The initialisers are positional and several neighbours share a type, so a
    // swapped pair, such as master and slave axis, would compile without complaint.
    const cmd::TrackConfig t{m_slave_axis_num, m_master_axis, m_slave_axis, m_coordinate_axis, m_angle,
                             m_start_distance, m_master_vel,  m_start_time, m_sync_distance};
    // With 11 slaves the command is never called and the result is kBadArgument. A count of 0 is
    // within the limit, so it does go to the command, and the item loop below then prints nothing.
    const uint16_t status = counted ? cmd::Motion_SetTrackConfigUnit(c, t) : kBadArgument;
    // This summary is written for a refused count too. The per-slave lines need both an accepted
    // count and a status that passes log_rule_standard, which keeps the loop from indexing lists
    // whose stated length was refused.
    KAR_LOG(status, "kar_set_track_config_unit:CardNo:%d,m_slave_axis_num:%d", CardNo, m_slave_axis_num);
    // The start distance is printed as an integer (truncated, saturated).
    if (counted && log_rule_standard(status))
        for (uint32_t i = 0; i < m_slave_axis_num; ++i)
            KAR_LOG_ITEM_IF(true,
                            "kar_set_track_config_unit:i:%d,m_master_axis:%d,m_slave_axis:%d,m_coordinate_axis:%d,"
                            "m_angle:%f,m_start_distance:%d,m_master_vel:%f,m_start_time:%f,m_sync_distance:%f",
                            static_cast<int>(i), log_elem(m_master_axis, i), log_elem(m_slave_axis, i),
                            log_elem(m_coordinate_axis, i), log_elem(m_angle, i),
                            log_int(log_elem(m_start_distance, i)), log_elem(m_master_vel, i),
                            log_elem(m_start_time, i), log_elem(m_sync_distance, i));
    return status;
}

uint16_t kar_get_track_config_unit(uint16_t CardNo, uint16_t slave_axis, uint16_t* m_track_state) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Asks about one slave axis at a time, while the configuration is written for a whole list.
    // Checking a setup with three slaves therefore takes three calls.
    const uint16_t status =
        m_track_state != nullptr ? cmd::Motion_GetTrackConfigUnit(c, slave_axis, m_track_state) : kBadArgument;
    KAR_LOG(status, "kar_get_track_config_unit:CardNo:%d,slave_axis:%d,m_track_state:%d", CardNo, slave_axis,
            log_out(m_track_state));
    return status;
}

uint16_t kar_add_move_config_unit(uint16_t CardNo, uint16_t add_axis, uint16_t added_axis, uint16_t enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // add_axis and added_axis are both plain 16-bit numbers, so exchanging them compiles and is
    // not noticed here. Keep their order the same in the signature, this call and the log line.
    const uint16_t status = cmd::Motion_AddMoveConfigUnit(c, add_axis, added_axis, enable);
    KAR_LOG(status, "kar_add_move_config_unit:CardNo:%d,add_axis:%d,added_axis:%d,enable:%d", CardNo, add_axis,
            added_axis, enable);
    return status;
}
