// Axis signal settings: pulse output and counter input modes, INP, RDY, ERC, ALM, EZ, SD, EL (both
// sides or one), EMG, DSTP and its input bit. Each is a card parameter of the axis; the back-ends
// check the card and the axis and write or read them. A card number above 15 gives 9 at once,
// without a log line.
#include "card_api/export_prelude.h"
#include "card_api/io/io_calls.h"

using mh::cardapi::set_alm_mode;
using mh::cardapi::set_counter_inmode;
using mh::cardapi::set_el_mode;
using mh::cardapi::set_emg_mode;
using mh::cardapi::set_ez_mode;
using mh::cardapi::set_inp_mode;
using mh::cardapi::set_io_dstp_mode;
using mh::cardapi::set_pulse_outmode;

namespace {

// The newer command set has no ERC settings.

}  // namespace

uint16_t mh::cardapi::set_pulse_outmode(uint16_t CardNo, uint16_t axis, uint16_t outmode) {
    // The back-end takes the card number and not a context, so the lookup result is only tested.
    // It decides whether the call is logged: a bad card stops here, while an error from the
    // back-end goes on to the log line.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_set_pulse_outmode(CardNo, axis, outmode);
    KAR_LOG(status, "kar_set_pulse_outmode:CardNo:%d,axis:%d,outmode=%d", CardNo, axis, outmode);
    return status;
}

// Forwards to the version in mh::cardapi, so exported callers and C++ callers of that function
// share one path and one log line.
uint16_t kar_set_pulse_outmode(uint16_t CardNo, uint16_t axis, uint16_t outmode) {
    return set_pulse_outmode(CardNo, axis, outmode);
}
uint16_t kar_get_pulse_outmode(uint16_t CardNo, uint16_t axis, uint16_t* outmode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The pointer is tested before the back-end is called, so a null gives kBadArgument with no
    // read and no log line.
    if (!all_given(outmode)) return kBadArgument;
    const uint16_t status = models::q7216_get_pulse_outmode(CardNo, axis, outmode);
    KAR_LOG(status, "kar_get_pulse_outmode:CardNo:%d,axis:%d,outmode=%d", CardNo, axis, log_out(outmode));
    return status;
}
// Hands the mode on unchanged; no range is applied at this level, and the back-end's status is
// returned as it is.
uint16_t mh::cardapi::set_counter_inmode(uint16_t CardNo, uint16_t axis, uint16_t mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_counter_config(CardNo, axis, mode);
    KAR_LOG(status, "kar_set_counter_inmode:CardNo:%d,axis:%d,mode:%d", CardNo, axis, mode);
    return status;
}

uint16_t kar_set_counter_inmode(uint16_t CardNo, uint16_t axis, uint16_t mode) {
    return set_counter_inmode(CardNo, axis, mode);
}
uint16_t kar_get_counter_inmode(uint16_t CardNo, uint16_t axis, uint16_t* mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(mode)) return kBadArgument;
    // Unlike the setter, a read of the counter mode is not logged here, whether it succeeds or
    // fails.
    return models::q7216_get_counter_config(CardNo, axis, mode);
}

uint16_t mh::cardapi::set_inp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t inp_logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // enable and inp_logic form one setting. To flip only the logic level, a caller has to pass
    // the present enable value again, which the getter supplies.
    const uint16_t status = models::q7216_config_INP_PIN(CardNo, axis, enable, inp_logic);
    KAR_LOG(status, "kar_set_inp_mode:CardNo:%d,axis:%d,enable:%d,inp_logic:%d", CardNo, axis, enable, inp_logic);
    return status;
}

uint16_t kar_set_inp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t inp_logic) {
    return set_inp_mode(CardNo, axis, enable, inp_logic);
}
uint16_t kar_get_inp_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* inp_logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Both outputs are required. A caller who needs only the enable flag must still provide a
    // place for the logic level.
    if (!all_given(enable, inp_logic)) return kBadArgument;
    const uint16_t status = models::q7216_get_config_INP_PIN(CardNo, axis, enable, inp_logic);
    KAR_LOG(status, "kar_get_inp_mode:CardNo:%d,axis:%d,enable:%d,inp_logic:%d", CardNo, axis, log_out(enable),
            log_out(inp_logic));
    return status;
}
uint16_t kar_set_rdy_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t rdy_logic) {
    // Goes straight to the back-end, which makes the card check itself, and writes no log line in
    // this function.
    return models::q7216_set_rdy_mode(CardNo, axis, enable, rdy_logic);
}
uint16_t kar_get_rdy_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* rdy_logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The getter checks its pointers itself, whereas the setter above has none to check and so
    // needs no steps before the back-end.
    if (!all_given(enable, rdy_logic)) return kBadArgument;
    return models::q7216_get_rdy_mode(CardNo, axis, enable, rdy_logic);
}

uint16_t kar_set_erc_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t erc_logic, uint16_t erc_width,
                          uint16_t erc_off_time) {
    // The context is kept here and not just tested, because the choice below depends on which
    // command set this card uses.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Returned before the back-end is reached, so on such a card the values are not examined at
    // all: even unusable ones give kNotSupported.
    if (newer_set(*c)) return kNotSupported;
    return models::q7216_config_ERC_PIN(CardNo, axis, enable, erc_logic, erc_width, erc_off_time);
}
uint16_t kar_get_erc_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* erc_logic, uint16_t* erc_width,
                          uint16_t* erc_off_time) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Must agree with the setter, so that a card refusing to store ERC settings also refuses to
    // report them. The four outputs stay untouched in that case.
    if (newer_set(*c)) return kNotSupported;
    return models::q7216_get_config_ERC_PIN(CardNo, axis, enable, erc_logic, erc_width, erc_off_time);
}

uint16_t mh::cardapi::set_alm_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t alm_logic,
                                   uint16_t alm_action) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_config_ALM_PIN(CardNo, axis, enable, alm_logic);
    KAR_LOG(status, "kar_set_alm_mode:CardNo:%d,axis:%d,enable:%d,alm_logic:%d,alm_action:%d", CardNo, axis, enable,
            alm_logic, alm_action);
    return status;
}

uint16_t kar_set_alm_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t alm_logic, uint16_t alm_action) {
    return set_alm_mode(CardNo, axis, enable, alm_logic, alm_action);
}
uint16_t kar_get_alm_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* alm_logic, uint16_t* alm_action) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // All three outputs are required, and a null among them ends the call before the back-end is
    // asked or a line is logged.
    if (!all_given(enable, alm_logic, alm_action)) return kBadArgument;
    const uint16_t status = models::q7216_get_config_ALM_PIN(CardNo, axis, enable, alm_logic, alm_action);
    KAR_LOG(status, "kar_get_alm_mode:CardNo:%d,axis:%d,enable:%d,alm_logic:%d,alm_action:%d", CardNo, axis,
            log_out(enable), log_out(alm_logic), log_out(alm_action));
    return status;
}

uint16_t mh::cardapi::set_ez_mode(uint16_t CardNo, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode, double filter) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q9623_config_EZ_PIN(CardNo, axis, ez_logic, ez_mode);
    KAR_LOG(status, "kar_set_ez_mode:CardNo:%d,axis:%d,ez_logic:%d,ez_mode:%d,filter:%f", CardNo, axis, ez_logic,
            ez_mode, filter);
    return status;
}

uint16_t kar_set_ez_mode(uint16_t CardNo, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode, double filter) {
    return set_ez_mode(CardNo, axis, ez_logic, ez_mode, filter);
}
uint16_t kar_get_ez_mode(uint16_t CardNo, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode, double* filter) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // filter is required like the other two, although the back-end call below does not take it.
    if (!all_given(ez_logic, ez_mode, filter)) return kBadArgument;
    const uint16_t status = models::q9623_get_config_EZ_PIN(CardNo, axis, ez_logic, ez_mode);
    // The back-end delivers only ez_logic and ez_mode, so filter is filled here with a fixed 0.0.
    // This happens after success only; after a failure the caller's filter value is left as it
    // was.
    if (status == kOk && filter != nullptr) *filter = 0.0;
    KAR_LOG(status, "kar_get_ez_mode:CardNo:%d,axis:%d,ez_logic:%d,ez_mode:%d,filter:%f", CardNo, axis,
            log_out(ez_logic), log_out(ez_mode), 0.0);
    return status;
}

uint16_t kar_set_sd_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t sd_logic, uint16_t sd_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // enable, sd_logic and sd_mode are adjacent arguments of the same type, so a mix-up in their
    // order would compile. The getter uses the same order and has to be kept in step.
    const uint16_t status = models::q7216_config_SD_PIN(CardNo, axis, enable, sd_logic, sd_mode);
    KAR_LOG(status, "kar_set_sd_mode:CardNo:%d,axis:%d,enable:%d,sd_logic:%d,sd_mode:%d", CardNo, axis, enable,
            sd_logic, sd_mode);
    return status;
}
uint16_t kar_get_sd_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* sd_logic, uint16_t* sd_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Refuses the read as a whole if one pointer is missing, so a caller never gets just part of
    // the three values.
    if (!all_given(enable, sd_logic, sd_mode)) return kBadArgument;
    const uint16_t status = models::q7216_get_config_SD_PIN(CardNo, axis, enable, sd_logic, sd_mode);
    KAR_LOG(status, "kar_get_sd_mode:CardNo:%d,axis:%d,enable:%d,sd_logic:%d,sd_mode:%d", CardNo, axis, log_out(enable),
            log_out(sd_logic), log_out(sd_mode));
    return status;
}

uint16_t mh::cardapi::set_el_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t el_logic,
                                  uint16_t el_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Takes no side argument, unlike the call behind kar_set_el_mode_extern, which needs one to
    // pick the limit it configures.
    const uint16_t status = models::q7216_config_EL_PIN(CardNo, axis, enable, el_logic, el_mode);
    KAR_LOG(status, "kar_set_el_mode:CardNo:%d,axis:%d,enable:%d,el_logic:%d,el_mode:%d", CardNo, axis, enable,
            el_logic, el_mode);
    return status;
}

uint16_t kar_set_el_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t el_logic, uint16_t el_mode) {
    return set_el_mode(CardNo, axis, enable, el_logic, el_mode);
}
uint16_t kar_get_el_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* el_logic, uint16_t* el_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Checked before the read for the same reason as in the SD getter: with one pointer missing,
    // none of the three outputs is written.
    if (!all_given(enable, el_logic, el_mode)) return kBadArgument;
    const uint16_t status = models::q7216_get_config_EL_PIN(CardNo, axis, enable, el_logic, el_mode);
    KAR_LOG(status, "kar_get_el_mode:CardNo:%d,axis:%d,enable:%d,el_logic:%d,el_mode:%d", CardNo, axis, log_out(enable),
            log_out(el_logic), log_out(el_mode));
    return status;
}
uint16_t kar_set_el_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t side, uint16_t el_logic, uint16_t el_mode) {
    // The constant 1 fills the enable argument of the back-end. This call therefore sets the logic
    // and mode of one side with enable at 1, and it offers no way to pass 0; kar_set_el_mode has
    // an enable argument for that.
    return models::q7216_config_EL_PIN_extern(CardNo, axis, side, 1, el_logic, el_mode);
}
uint16_t kar_get_el_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t side, uint16_t* el_logic, uint16_t* el_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(el_logic, el_mode)) return kBadArgument;
    // The back-end reports an enable value as well, but this signature has no place for it. It
    // goes into a local and is dropped, so a caller cannot learn it from here.
    uint16_t enable = 0;
    return models::q7216_get_config_EL_PIN_extern(CardNo, axis, side, &enable, el_logic, el_mode);
}

uint16_t mh::cardapi::set_emg_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t emg_logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The same back-end function serves kar_set_emg_mode_extern, so both exported setters write
    // the same setting. The difference is that this path checks the card first and logs the
    // result.
    const uint16_t status = models::q7216_config_EMG_PIN_extern(CardNo, axis, enable, emg_logic);
    KAR_LOG(status, "kar_set_emg_mode:CardNo:%d,axis:%d,enable:%d,emg_logic:%d", CardNo, axis, enable, emg_logic);
    return status;
}

uint16_t kar_set_emg_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t emg_logic) {
    return set_emg_mode(CardNo, axis, enable, emg_logic);
}
uint16_t kar_set_emg_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t emg_logic) {
    // Equivalent to kar_set_emg_mode for the card, but without the log line. A change to the EMG
    // back-end call has to be made in both places.
    return models::q7216_config_EMG_PIN_extern(CardNo, axis, enable, emg_logic);
}
uint16_t kar_get_emg_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* emg_logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(enable, emg_logic)) return kBadArgument;
    // Reads through the same function as kar_get_emg_mode_extern, so a value written by either
    // setter can be read by either getter.
    const uint16_t status = models::q7216_get_config_EMG_PIN_extern(CardNo, axis, enable, emg_logic);
    KAR_LOG(status, "kar_get_emg_mode:CardNo:%d,axis:%d,enable:%d,emg_logic:%d", CardNo, axis, log_out(enable),
            log_out(emg_logic));
    return status;
}
uint16_t kar_get_emg_mode_extern(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* emg_logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // This check repeats the one in kar_get_emg_mode because the two getters do not call each
    // other; keep them alike.
    if (!all_given(enable, emg_logic)) return kBadArgument;
    return models::q7216_get_config_EMG_PIN_extern(CardNo, axis, enable, emg_logic);
}

uint16_t kar_set_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic, int32_t time) {
    // time is a signed 32-bit value, unlike the 16-bit arguments around it, and is passed on
    // without a range check here, so negative and zero values reach the back-end too.
    return models::q7216_set_dstp_mode(CardNo, axis, enable, logic, time);
}
uint16_t kar_get_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* logic, int32_t* time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // time has to be given along with the two flags. A null in one of the three ends the call
    // before the back-end is asked.
    if (!all_given(enable, logic, time)) return kBadArgument;
    return models::q7216_get_dstp_mode(CardNo, axis, enable, logic, time);
}
// Sets only the enable flag and the logic level of the input. Which input bit is meant is a
// separate setting, made by kar_set_io_dstp_bitno, so a full setup takes both calls.
uint16_t mh::cardapi::set_io_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_set_io_dstp_mode(CardNo, axis, enable, logic);
    KAR_LOG(status, "kar_set_io_dstp_mode:CardNo:%d,axis:%d,enable:%d,logic:%d", CardNo, axis, enable, logic);
    return status;
}

uint16_t kar_set_io_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t logic) {
    return set_io_dstp_mode(CardNo, axis, enable, logic);
}
uint16_t kar_get_io_dstp_mode(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Returns without logging when a pointer is null, while a failure reported by the back-end is
    // passed to the log macro below.
    if (!all_given(enable, logic)) return kBadArgument;
    const uint16_t status = models::q7216_get_io_dstp_mode(CardNo, axis, enable, logic);
    KAR_LOG(status, "kar_get_io_dstp_mode:CardNo:%d,axis:%d,enable:%d,logic:%d", CardNo, axis, log_out(enable),
            log_out(logic));
    return status;
}
uint16_t kar_set_io_dstp_bitno(uint16_t CardNo, uint16_t axis, uint16_t bitno, double filter) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // bitno and filter are set together, so choosing another input bit also means passing the
    // filter value again. Unlike the EZ setting, the filter here does go to the back-end.
    const uint16_t status = models::q7216_set_io_dstp_bitno(CardNo, axis, bitno, filter);
    KAR_LOG(status, "kar_set_io_dstp_bitno:CardNo:%d,axis:%d,bitno:%d,filter:%f", CardNo, axis, bitno, filter);
    return status;
}
uint16_t kar_get_io_dstp_bitno(uint16_t CardNo, uint16_t axis, uint16_t* bitno, double* filter) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Both outputs are needed for the read. With either one missing, the caller's other variable
    // keeps its content.
    if (!all_given(bitno, filter)) return kBadArgument;
    const uint16_t status = models::q7216_get_io_dstp_bitno(CardNo, axis, bitno, filter);
    KAR_LOG(status, "kar_get_io_dstp_bitno:CardNo:%d,axis:%d,bitno:%d,filter:%f", CardNo, axis, log_out(bitno),
            filter != nullptr ? *filter : 0.0);
    return status;
}
