// Sine oscillation of an axis (its mode and cycle count, the plain and extended starts, the stop),
// rotary cutting (initialisation, cut-in and cut-out with their states) and knife positioning of
// a coordinate system.
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_commands/rotary_sync.h"
#include "card_commands/special_motion.h"

using mh::cardapi::param_u16_set_export;

namespace {

namespace cmd = mh::cardcmd;

// A rotary-cut state read under the export's name: the three flags are 0 before the request and
// take the card's bytes.
template <class Read>
uint16_t rotary_state_export(const char* name, Read read, uint16_t CardNo, int32_t id, uint16_t* done, uint16_t* busy,
                             uint16_t* error, int32_t* error_id) {
    // One body serves the three rotary-cut states. The callers differ only in the read command
    // they pass and in the name, which is used for nothing but the log line. An unknown card
    // leaves here before the outputs are looked at or logged.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All four outputs are required, and a null one is answered with kTooManyItems before any
    // request goes out. The dereferences in the log call further down rely on this return.
    if (!done || !busy || !error || !error_id) return kTooManyItems;
    *done = *busy = *error = 0;
    // The card's flags are single bytes and the caller's are 16 bits wide, so they are read into
    // byte locals and widened afterwards. Bytes 1, 0, 0 become done 1, busy 0, error 0.
    uint8_t d = 0, b = 0, e = 0;
    // error_id goes straight to the read command, without a local and without being cleared first.
    // The flags behave differently: after a failed read all three are 0, which looks the same as
    // an idle state, so the status has to be checked before they are used.
    const uint16_t status = read(c, id, &d, &b, &e, error_id);
    if (status == kOk) {
        *done = d;
        *busy = b;
        *error = e;
    }
    KAR_LOG(status, "%s:CardNo:%d,rotary_cut_id:%d,done:%d,busy:%d,error:%d,error_id:%d", name, CardNo, id, *done,
            *busy, *error, *error_id);
    return status;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sine oscillation

uint16_t kar_sine_oscillate_set_mode(uint16_t CardNo, uint16_t Axis, uint16_t mode) {
    // The context is needed for the request, so an unknown card returns at once and leaves no log
    // line. The other exports of this file that look up the card themselves begin the same way.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The mode is stored as an 8-bit parameter of the axis, separate from the start commands. The
    // starts below do not take it as an argument, so it has to be set by its own call.
    const uint16_t status = mh::card::MSetting_SetParamU8(c, cardcmd::param::kSineOscillateMode, Axis, mode);
    KAR_LOG(status, "kar_sine_oscillate_set_mode:ConnectNo:%d,Axis:%d,mode:%d", CardNo, Axis, mode);
    return status;
}

uint16_t kar_sine_oscillate_get_mode(uint16_t CardNo, uint16_t Axis, uint16_t* mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Preset to the code for a missing output. A null mode then skips the request but still
    // reaches the log call, unlike the rotary-cut state reads, which return before logging.
    uint16_t status = kTooManyItems;
    if (mode != nullptr) {
        // The parameter is one byte wide, so it is read into a byte and then widened for the
        // caller. A card value of 2 gives *mode 2, and a failed read gives 255 whatever the reader
        // left in v. Only the status separates that 255 from a stored one.
        uint8_t v = 0xFF;
        status = mh::card::MSetting_ReadParamU8(c, cardcmd::param::kSineOscillateMode, Axis, &v);
        *mode = status == kOk ? v : 0xFF;
    }
    // log_out is given the pointer itself because mode may be null at this point; a plain
    // dereference would fault on the path that skipped the read.
    KAR_LOG(status, "kar_sine_oscillate_get_mode:ConnectNo:%d,Axis:%d,mode:%d", CardNo, Axis, log_out(mode));
    return status;
}

uint16_t kar_sine_oscillate_set_cycle_num(uint16_t CardNo, uint16_t Axis, int32_t cycle_num) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The count is a signed 32-bit parameter of the axis and is passed on unchanged. Like the
    // mode, it is a setting and starts no motion.
    const uint16_t status = mh::card::MSetting_SetParamI32(c, cardcmd::param::kSineOscillateCycles, Axis, cycle_num);
    KAR_LOG(status, "kar_sine_oscillate_set_cycle_num:CardNo:%d,Axis:%d,cycle_num:%d", CardNo, Axis, cycle_num);
    return status;
}

uint16_t kar_sine_oscillate_get_cycle_num(uint16_t CardNo, uint16_t Axis, int32_t* cycle_num) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The same preset as in the mode read: a null cycle_num sends nothing, ends in kTooManyItems
    // and is still logged.
    uint16_t status = kTooManyItems;
    if (cycle_num != nullptr) {
        // The parameter reader hands back -1 for a failed read, a short reply among them.
        status = mh::card::MSetting_ReadParamI32(c, cardcmd::param::kSineOscillateCycles, Axis, cycle_num);
    }
    KAR_LOG(status, "kar_sine_oscillate_get_cycle_num:CardNo:%d,Axis:%d,cycle_num:%d", CardNo, Axis,
            log_out(cycle_num));
    return status;
}

// Both plain starts log under the unit form's name.
template <const auto& Start>
uint16_t sine_oscillate(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency) {
    // Start is bound at compile time to one of the two command functions, so both exports share
    // the lookup, the log and the return. A function given here must take the context, the axis,
    // the amplitude and the frequency in that order.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // No scaling happens here. Whether the amplitude and frequency are in plain or in unit form is
    // settled only by which command was bound, so a caller who picks the wrong export gets no hint
    // from this level.
    const uint16_t status = Start(c, Axis, Amplitude, Frequency);
    KAR_LOG(status, "kar_sine_oscillate_unit:CardNo:%d,Axis:%d,Amplitude:%f,Frequency:%f", CardNo, Axis, Amplitude,
            Frequency);
    return status;
}

uint16_t kar_sine_oscillate(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency) {
    // Binds the plain command. Its log line reads like that of the unit form, so the log alone
    // does not tell which export was called.
    return sine_oscillate<cmd::Motion_SineOscillate>(CardNo, Axis, Amplitude, Frequency);
}

uint16_t kar_sine_oscillate_unit(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency) {
    return sine_oscillate<cmd::Motion_SineOscillateUnit>(CardNo, Axis, Amplitude, Frequency);
}

// Both extended starts log under the plain extended name.
template <const auto& Start>
uint16_t sine_oscillate_extern(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency, double cycle,
                               uint16_t param) {
    // The extended counterpart of sine_oscillate, kept as a second template because the bound
    // commands take two more arguments.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The cycle value travels with this start as a double. It is a different path from
    // kar_sine_oscillate_set_cycle_num, which stores a whole number as a parameter; nothing here
    // reads that parameter or compares the two.
    const uint16_t status = Start(c, Axis, Amplitude, Frequency, cycle, param);
    KAR_LOG(status, "kar_sine_oscillate_extern:CardNo:%d,Axis:%d,Amplitude:%f,Frequency:%f,cycle:%f,param:%d", CardNo,
            Axis, Amplitude, Frequency, cycle, param);
    return status;
}

uint16_t kar_sine_oscillate_extern(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency, double cycle,
                                   uint16_t param) {
    return sine_oscillate_extern<cmd::Motion_SineOscillateExtern>(CardNo, Axis, Amplitude, Frequency, cycle, param);
}

uint16_t kar_sine_oscillate_extern_unit(uint16_t CardNo, uint16_t Axis, double Amplitude, double Frequency,
                                        double cycle, uint16_t param) {
    // Differs from the plain extended start only in the bound command; all the arguments go
    // through in the same order and unscaled.
    return sine_oscillate_extern<cmd::Motion_SineOscillateExternUnit>(CardNo, Axis, Amplitude, Frequency, cycle, param);
}

uint16_t kar_sine_oscillate_stop(uint16_t CardNo, uint16_t Axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The host keeps no record of a running oscillation, so the stop is sent whether or not a
    // start came before it, and the card's answer is returned as it is.
    const uint16_t status = cmd::Motion_SineOscillateStop(c, Axis);
    KAR_LOG(status, "kar_sine_oscillate_stop:CardNo:%d,Axis:%d", CardNo, Axis);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Rotary cutting

uint16_t kar_set_apf_rotary_cut_init(uint16_t CardNo, int32_t rotary_cut_id, uint16_t execute,
                                     double rotary_axis_radius, int32_t rotary_axis_knife_num, double feed_axis_radius,
                                     double cutlength, double sync_start_pos, double sync_stop_pos,
                                     double rot_start_pos, double fed_stop_pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The arguments are passed by position, and seven of them are doubles. Two swapped lengths or
    // positions would still compile, so the order here must be kept in step with the command and
    // with kar_get_apf_rotary_cut_init.
    const uint16_t status = cmd::Motion_SetRotaryCutInit(c, rotary_cut_id, execute, rotary_axis_radius,
                                                         rotary_axis_knife_num, feed_axis_radius, cutlength,
                                                         sync_start_pos, sync_stop_pos, rot_start_pos, fed_stop_pos);
    KAR_LOG(status,
            "kar_set_apf_rotary_cut_init:CardNo:%d,rotary_cut_id:%d,execute:%d,rotary_axis_radius:%f,"
            "rotary_axis_knife_num:%d,feed_axis_radius:%f,cutlength:%f,sync_start_pos:%f,sync_stop_pos:%f,"
            "rot_start_pos:%f,fed_stop_pos:%f",
            CardNo, rotary_cut_id, execute, rotary_axis_radius, rotary_axis_knife_num, feed_axis_radius, cutlength,
            sync_start_pos, sync_stop_pos, rot_start_pos, fed_stop_pos);
    return status;
}

uint16_t kar_get_apf_rotary_cut_init(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* execute,
                                     double* rotary_axis_radius, int32_t* rotary_axis_knife_num,
                                     double* feed_axis_radius, double* cutlength, double* sync_start_pos,
                                     double* sync_stop_pos, double* rot_start_pos, double* fed_stop_pos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kTooManyItems;
    // All nine outputs have to be given. A single null one means that no request is sent, the
    // others stay as they were, and the call ends in kTooManyItems, with a log line.
    if (execute && rotary_axis_radius && rotary_axis_knife_num && feed_axis_radius && cutlength && sync_start_pos &&
        sync_stop_pos && rot_start_pos && fed_stop_pos)
        status = cmd::Motion_GetRotaryCutInit(c, rotary_cut_id, execute, rotary_axis_radius, rotary_axis_knife_num,
                                              feed_axis_radius, cutlength, sync_start_pos, sync_stop_pos, rot_start_pos,
                                              fed_stop_pos);
    // Any of the nine pointers may be null here, since the path that skipped the request also
    // arrives at this call. That is why each goes through log_out.
    KAR_LOG(status,
            "kar_get_apf_rotary_cut_init:CardNo:%d,rotary_cut_id:%d,execute:%d,rotary_axis_radius:%f,"
            "rotary_axis_knife_num:%d,feed_axis_radius:%f,cutlength:%f,sync_start_pos:%f,sync_stop_pos:%f,"
            "rot_start_pos:%f,fed_stop_pos:%f",
            CardNo, rotary_cut_id, log_out(execute), log_out(rotary_axis_radius), log_out(rotary_axis_knife_num),
            log_out(feed_axis_radius), log_out(cutlength), log_out(sync_start_pos), log_out(sync_stop_pos),
            log_out(rot_start_pos), log_out(fed_stop_pos));
    return status;
}

uint16_t kar_apf_rotary_cut_in(uint16_t CardNo, int32_t rotary_cut_id, uint16_t execute, uint16_t rotary_axis,
                               uint16_t feed_axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // rotary_cut_id is the number the caller also gives to the initialisation, the cut-out and the
    // state reads. The axes are named only here and at the cut-out, not at the initialisation. A
    // good status is the answer to this request; progress is read with
    // kar_get_apf_rotary_cut_in_status.
    const uint16_t status = cmd::Motion_RotaryCutIn(c, rotary_cut_id, execute, rotary_axis, feed_axis);
    KAR_LOG(status, "kar_apf_rotary_cut_in:CardNo:%d,rotary_cut_id:%d,execute:%d,rotary_axis:%d,feed_axis:%d", CardNo,
            rotary_cut_id, execute, rotary_axis, feed_axis);
    return status;
}

uint16_t kar_get_apf_rotary_cut_in(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* execute, uint16_t* rotary_axis,
                                   uint16_t* feed_axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Unlike the read of the initialisation, a missing output returns at once and leaves no log
    // line. The log call below can therefore dereference the three pointers directly.
    if (!execute || !rotary_axis || !feed_axis) return kTooManyItems;
    const uint16_t status = cmd::Motion_GetRotaryCutIn(c, rotary_cut_id, execute, rotary_axis, feed_axis);
    KAR_LOG(status, "kar_get_apf_rotary_cut_in:CardNo:%d,rotary_cut_id:%d,execute:%d,rotary_axis:%d,feed_axis:%d",
            CardNo, rotary_cut_id, *execute, *rotary_axis, *feed_axis);
    return status;
}

uint16_t kar_apf_rotary_cut_out(uint16_t CardNo, int32_t rotary_cut_id, uint16_t execute, uint16_t rotary_axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Takes the rotary axis alone; the feed axis is given only at the cut-in. Its progress is read
    // through kar_get_apf_rotary_cut_out_status under the same id.
    const uint16_t status = cmd::Motion_RotaryCutOut(c, rotary_cut_id, execute, rotary_axis);
    KAR_LOG(status, "kar_apf_rotary_cut_out:CardNo:%d,rotary_cut_id:%d,execute:%d,rotary_axis:%d", CardNo,
            rotary_cut_id, execute, rotary_axis);
    return status;
}

uint16_t kar_get_apf_rotary_cut_init_status(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* done, uint16_t* busy,
                                            uint16_t* error, int32_t* error_id) {
    // The string must be this export's own name, since the shared body logs under whatever it is
    // given. The command beside it selects which of the three states is read.
    return rotary_state_export("kar_get_apf_rotary_cut_init_status", cmd::Motion_GetRotaryCutInitStatus, CardNo,
                               rotary_cut_id, done, busy, error, error_id);
}

uint16_t kar_get_apf_rotary_cut_in_status(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* done, uint16_t* busy,
                                          uint16_t* error, int32_t* error_id) {
    return rotary_state_export("kar_get_apf_rotary_cut_in_status", cmd::Motion_GetRotaryCutInStatus, CardNo,
                               rotary_cut_id, done, busy, error, error_id);
}

uint16_t kar_get_apf_rotary_cut_out_status(uint16_t CardNo, int32_t rotary_cut_id, uint16_t* done, uint16_t* busy,
                                           uint16_t* error, int32_t* error_id) {
    // The outputs are passed in the order done, busy, error. All three have the same pointer type,
    // so a swap would compile and silently exchange the flags.
    return rotary_state_export("kar_get_apf_rotary_cut_out_status", cmd::Motion_GetRotaryCutOutStatus, CardNo,
                               rotary_cut_id, done, busy, error, error_id);
}

// ---------------------------------------------------------------------------------------------
// Knife positioning

uint16_t kar_set_knife_positioned(uint16_t CardNo, uint16_t Crd, double SecondVel, double SecondPos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A NaN or an infinity in either value is refused with kBadArgument before the card is
    // contacted, and the refusal is still logged with the values as given. A finite value of any
    // size or sign goes on to the command.
    const uint16_t status = all_finite({SecondVel, SecondPos})
                                ? cmd::Motion_SetKnifePositioned(c, Crd, SecondVel, SecondPos)
                                : kBadArgument;
    KAR_LOG(status, "kar_set_knife_positioned:CardNo:%d,Crd:%d,SecondVel=%f,SecondPos=%f", CardNo, Crd, SecondVel,
            SecondPos);
    return status;
}

uint16_t kar_get_knife_positioned(uint16_t CardNo, uint16_t Crd, double* SecondVel, double* SecondPos) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both outputs are required, and a null one returns without a request or a log line, which
    // lets the log call dereference them.
    if (SecondVel == nullptr || SecondPos == nullptr) return kTooManyItems;
    const uint16_t status = cmd::Motion_GetKnifePositioned(c, Crd, SecondVel, SecondPos);
    // The line carries the setter's name. A read can still be told from a write in the log by its
    // separators: here the values follow a colon, as in SecondVel:1.000000, while the setter
    // writes SecondVel=1.000000.
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_knife_positioned:CardNo:%d,Crd:%d,SecondVel:%f,SecondPos:%f", CardNo, Crd,
                            *SecondVel, *SecondPos);
    return status;
}

uint16_t kar_set_knife_positioned_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable) {
    // The shared helper receives the card number rather than a context, so no lookup is made here.
    // The three strings are the export's name and the labels for its index and its value.
    return param_u16_set_export({"kar_set_knife_positioned_enable", "Crd", "enable"},
                                cardcmd::param::kKnifePositionedEnable, CardNo, Crd, enable);
}

uint16_t kar_get_knife_positioned_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Stays in force when enable is null: nothing is sent, and the call is logged and returned
    // with this code. Otherwise the status of the read replaces it.
    uint16_t status = kTooManyItems;
    // The parameter reader hands back 0xFFFF for a failed read, a short reply among them.
    if (enable != nullptr)
        status = mh::card::MSetting_ReadParamU16(c, cardcmd::param::kKnifePositionedEnable, Crd, enable);
    // enable may still be null here, so it is handed over as a pointer instead of being
    // dereferenced.
    KAR_LOG(status, "kar_get_knife_positioned_enable:CardNo:%d,Crd:%d,enable:%d", CardNo, Crd, log_out(enable));
    return status;
}
