// The axis IO map: an axis signal (IoType) taken from another input, named by its kind
// (MapIoType, translated to the controller's map code and back) and number, with a filter time
// in seconds that travels as thousandths. The map index is one byte wide on controllers below
// the IO-map feature level, 16 bits from it on. Also the axis pins (read and written directly),
// the exact stop on a list of inputs, the servo in-position check and the following-error band.
#include <cmath>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/out_values.h"
#include "controller_commands/axis_config.h"
#include "controller_commands/io_map_codes.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

// Holds the checks, the choice of command and the log line for the map setter; tob_set_axis_io_map
// only forwards to it. The tests run from connection to type, filter and index, and the first that
// fails decides the status.
uint16_t set_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType, uint16_t MapIoIndex,
                         double Filter) {
    uint16_t status;
    // The filter time in thousandths: 0.0125 s becomes 12, as the fraction is cut off.
    uint32_t filter = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (MapIoType > ctrlcmd::kMaxMapIoType) {
        // Returns at once, so this refusal leaves no log line, unlike the others in this function.
        // The test has to come before the table lookup below, where MapIoType is the index.
        return kBadArgument;
    } else if (!mh::platform::checked_trunc<uint32_t>(Filter * 1000.0, &filter)) {
        status = kBadArgument;
    } else if (!feature_present(controller_info(ConnectNo).m_nIoMapLevel) && !io_byte_fits(MapIoIndex)) {
        status = kBadArgument;  // the older form carries the mapped IO index in one byte
    } else {
        // The controller knows the mapped kind by its own code, not by MapIoType. get_axis_io_map
        // translates the code back through map_io_type_of.
        const uint8_t code = ctrlcmd::kMapCodeOfType[MapIoType];
        const auto a = axis;
        const auto t = IoType;
        // The command takes a signed filter, so the unsigned value is passed on by its bit
        // pattern: 3000000000 goes out as -1294967296. The getter casts back to unsigned before it
        // scales.
        const auto f = static_cast<int32_t>(filter);
        // This must stay the same test as in the index check above. An index of 300 gets here only
        // when the feature is present, and then the wide command carries it; the other command has
        // one byte for it.
        status = to_status(feature_present(controller_info(ConnectNo).m_nIoMapLevel)
                               ? ctrlcmd::QXTOB_Io_SetAxisIoMapWide(ConnectNo, a, t, code, MapIoIndex, f)
                               : ctrlcmd::QXTOB_Io_SetAxisIoMap(ConnectNo, a, t, code, MapIoIndex, f));
    }
    TOB_CALL_LOG(status, "tob_set_axis_io_map:ConnectNo:%d,axis:%d,IoType:%d,MapIoType:%d,MapIoIndex:%d,Filter:%f",
                 ConnectNo, axis, IoType, MapIoType, MapIoIndex, Filter);
    return status;
}

MH_API uint16_t tob_set_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType,
                                    uint16_t MapIoIndex, double Filter) {
    return set_axis_io_map(ConnectNo, axis, IoType, MapIoType, MapIoIndex, Filter);
}

// Each output pointer is tested before it is written, so a null one is skipped here. The exported
// function checks its pointers before it forwards.
uint16_t get_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType, uint16_t* MapIoIndex,
                         double* Filter) {
    uint16_t status;
    uint16_t type = 0, index = 0;
    double seconds = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        uint8_t code = 0;
        int32_t filter = 0;
        // The getter has one command for both index widths and tells it which form to use, where
        // the setter picks between two commands.
        const bool wide = feature_present(controller_info(ConnectNo).m_nIoMapLevel);
        status = to_status(ctrlcmd::QXTOB_Io_GetAxisIoMap(ConnectNo, axis, IoType, wide, &code, &index, &filter));
        if (status == kOk) {
            // The caller's current MapIoType is also an input: it goes into the translation
            // together with the code and IoType. The variable must therefore hold a value before
            // the call; a null pointer counts as 0.
            type = ctrlcmd::map_io_type_of(code, IoType, MapIoType != nullptr ? *MapIoType : 0);
            // The cast to unsigned undoes the signed cast of the setter. Without it, a filter
            // above 2147483.647 s would read back as a negative time.
            seconds = static_cast<double>(static_cast<uint32_t>(filter)) / 1000.0;
        }
        // A failed command hands back zeros; a reply short of the map leaves the caller's values.
        if (status != kShortReply) {
            if (MapIoType != nullptr) *MapIoType = type;
            if (MapIoIndex != nullptr) *MapIoIndex = index;
            if (Filter != nullptr) *Filter = seconds;
        }
    }
    // The outputs are logged through the caller's pointers, not from the locals, so after a short
    // reply the line shows what the caller still holds.
    TOB_CALL_LOG(status, "tob_get_axis_io_map:ConnectNo:%d,axis:%d,IoType:%d,MapIoType:%d,MapIoIndex:%d,Filter:%f",
                 ConnectNo, axis, IoType, logged(MapIoType), logged(MapIoIndex), logged(Filter));
    return status;
}

MH_API uint16_t tob_get_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType,
                                    uint16_t* MapIoIndex, double* Filter) {
    // The connection is tested here only to let a bad number fall through to get_axis_io_map,
    // which returns kNotOpen and logs it. Refused pointers on a valid connection return without a
    // log line.
    if (connect_no_valid(ConnectNo) && !all_given(MapIoType, MapIoIndex, Filter)) return kBadArgument;
    return get_axis_io_map(ConnectNo, axis, IoType, MapIoType, MapIoIndex, Filter);
}

// --- pins ----------------------------------------------------------------------------------------

namespace {

// Bus kinds of the controller information that carry their axes on a fieldbus.
constexpr int32_t kBusKindEthercat = 1;
// tob_read_sevon_pin_ex compares both kinds with m_nBusKind and treats them alike.
constexpr int32_t kBusKindRtex = 2;

// Pin selectors of the pin read (506) and write (505) commands.
enum PinSelector : uint8_t {
    // These numbers go to the controller as they stand, so they must not be renumbered. They skip
    // 4, 8 and 12, which is why each name carries its explicit value.
    kPinElp = 0,
    kPinEln = 1,
    kPinOrg = 2,
    kPinEmg = 3,
    kPinAlarm = 5,
    kPinRdy = 6,
    kPinInp = 7,
    kPinEz = 9,
    kPinSevon = 10,
    kPinErc = 11,
    kPinSen = 13,
};

// The pin byte; 0 when the command fails (the plain readers have no status), 9 for a bad number.
uint16_t read_pin(uint16_t connect_no, uint16_t pin, uint16_t axis) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    uint8_t level = 0;
    // The status is dropped here: a pin at 0 and a failed read give the same result. The _ex
    // readers keep the two apart.
    if (ctrlcmd::QXTOB_Io_ReadAxisPin(connect_no, pin, axis, &level) != kOk) return 0;
    return level;
}

// The command status, the pin byte into `value` on success.
uint16_t read_pin_ex(uint16_t connect_no, uint16_t pin, uint16_t axis, uint16_t* value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (value == nullptr) return kBadArgument;
    uint8_t level = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Io_ReadAxisPin(connect_no, pin, axis, &level));
    // On failure the caller's value is left as it was, so it means nothing until the returned
    // status has been tested.
    if (status == kOk) *value = level;
    return status;
}

// on_off goes to the command as given. Logging is left to the callers, because each logs under its
// own exported name.
uint16_t write_pin(uint16_t connect_no, uint16_t pin, uint16_t axis, uint16_t on_off) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Io_WriteAxisPin(connect_no, pin, axis, on_off));
}

}  // namespace

// The plain readers differ only in their selector and write no log line. Their one return value
// mixes level and status: 0 is a low pin or a failed command, and kNotOpen is returned in place of
// a level.
MH_API uint16_t tob_read_elp_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinElp, axis); }
MH_API uint16_t tob_read_eln_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinEln, axis); }
MH_API uint16_t tob_read_org_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinOrg, axis); }
MH_API uint16_t tob_read_emg_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinEmg, axis); }
MH_API uint16_t tob_read_alarm_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinAlarm, axis); }
MH_API uint16_t tob_read_rdy_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinRdy, axis); }
MH_API uint16_t tob_read_inp_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinInp, axis); }
MH_API uint16_t tob_read_ez_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinEz, axis); }
// The plain servo-on read under a name that is not exported; tob_read_sevon_pin forwards to it. It
// gives the level as the controller reports it, with no correction for the bus kind.
uint16_t read_sevon_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinSevon, axis); }

// The status form of read_sevon_pin, also without the bus correction. On an EtherCAT or RTEX
// controller a reported 1 stays 1 here, while tob_read_sevon_pin_ex turns it into 0.
uint16_t read_sevon_level(uint16_t ConnectNo, uint16_t axis, uint16_t* level) {
    return read_pin_ex(ConnectNo, kPinSevon, axis, level);
}

MH_API uint16_t tob_read_sevon_pin(uint16_t ConnectNo, uint16_t axis) { return read_sevon_pin(ConnectNo, axis); }
MH_API uint16_t tob_read_erc_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinErc, axis); }
MH_API uint16_t tob_read_sen_pin(uint16_t ConnectNo, uint16_t axis) { return read_pin(ConnectNo, kPinSen, axis); }

// The _ex readers return the command status and hand the level over through value. A null value
// gives kBadArgument before anything is sent.
MH_API uint16_t tob_read_elp_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinElp, axis, value);
}
MH_API uint16_t tob_read_eln_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinEln, axis, value);
}
MH_API uint16_t tob_read_org_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinOrg, axis, value);
}
MH_API uint16_t tob_read_emg_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinEmg, axis, value);
}
MH_API uint16_t tob_read_alarm_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinAlarm, axis, value);
}
MH_API uint16_t tob_read_rdy_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinRdy, axis, value);
}
MH_API uint16_t tob_read_inp_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinInp, axis, value);
}
MH_API uint16_t tob_read_ez_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinEz, axis, value);
}
MH_API uint16_t tob_read_erc_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    return read_pin_ex(ConnectNo, kPinErc, axis, value);
}
// A fieldbus controller (EtherCAT or RTEX) reports the servo-on output inverted.
MH_API uint16_t tob_read_sevon_pin_ex(uint16_t ConnectNo, uint16_t axis, uint16_t* value) {
    const uint16_t status = read_pin_ex(ConnectNo, kPinSevon, axis, value);
    // This return has to come before the inversion: after a failure, value may be null or may
    // still hold the caller's old number, which must not be flipped.
    if (status != kOk) return status;
    // The pin read has succeeded by now, so the connection number is known to be valid when the
    // controller information is looked up.
    const int32_t bus = controller_info(ConnectNo).m_nBusKind;
    // Any nonzero level becomes 0 and 0 becomes 1. On other bus kinds the level is passed on
    // unchanged.
    if (bus == kBusKindEthercat || bus == kBusKindRtex) *value = *value == 0 ? 1 : 0;
    return status;
}

// on_off is sent as given on every bus kind; the inversion in tob_read_sevon_pin_ex has no
// counterpart here. The log line carries the exported name even when this function is called
// directly.
uint16_t write_sevon_pin(uint16_t ConnectNo, uint16_t axis, uint16_t on_off) {
    const uint16_t status = write_pin(ConnectNo, kPinSevon, axis, on_off);
    TOB_CALL_LOG(status, "tob_write_sevon_pin:ConnectNo:%d,axis:%d,on_off:%d", ConnectNo, axis, on_off);
    return status;
}

MH_API uint16_t tob_write_sevon_pin(uint16_t ConnectNo, uint16_t axis, uint16_t on_off) {
    return write_sevon_pin(ConnectNo, axis, on_off);
}
// As with the servo-on write, failures are logged too, a bad connection number included.
MH_API uint16_t tob_write_erc_pin(uint16_t ConnectNo, uint16_t axis, uint16_t on_off) {
    const uint16_t status = write_pin(ConnectNo, kPinErc, axis, on_off);
    TOB_CALL_LOG(status, "tob_write_erc_pin:ConnectNo:%d,axis:%d,on_off:%d", ConnectNo, axis, on_off);
    return status;
}
MH_API uint16_t tob_write_sen_pin(uint16_t ConnectNo, uint16_t axis, uint16_t on_off) {
    const uint16_t status = write_pin(ConnectNo, kPinSen, axis, on_off);
    TOB_CALL_LOG(status, "tob_write_sen_pin:ConnectNo:%d,axis:%d,on_off:%d", ConnectNo, axis, on_off);
    return status;
}

// --- exact stop on inputs ------------------------------------------------------------------------

namespace {
// The first n entries of a list as bytes (n at most 32, checked by the caller); false when one
// does not fit its byte.
bool low_bytes(const uint16_t* list, uint16_t n, uint8_t (&out)[ctrlcmd::kMaxExactStopInputs]) {
    // The writer is given the size of the buffer and keeps track of failures itself, so the loop
    // runs to its end and ok() is asked once. Entries from n on are not touched and keep the zeros
    // the callers put there.
    mh::wire::ByteWriter w(out, sizeof out);
    for (uint16_t i = 0; i < n; ++i) w.u8(i, list[i]);
    return w.ok();
}
// The input numbers travel as bytes: a list with a larger one is refused.
bool inputs_fit(const uint16_t* list, uint16_t n) {
    // An empty list passes, since there is no entry to refuse. The list must not be null when n is
    // above 0.
    for (uint16_t i = 0; i < n; ++i)
        if (!io_byte_fits(list[i])) return false;
    return true;
}
// A log line takes single numbers, so a list is shown by its first entry. An empty or null list
// shows 0.
uint16_t first_of(const uint16_t* list, uint16_t n) { return n != 0 && list != nullptr ? list[0] : 0; }
}  // namespace

MH_API uint16_t tob_set_io_exactstop(uint16_t ConnectNo, uint16_t axis, uint16_t ioNum, const uint16_t* ioList,
                                     uint16_t enable, uint16_t valid_logic, uint16_t action, uint16_t move_dir) {
    uint16_t status;
    // Zeroed because the whole array is handed to the command: slots from ioNum on then hold 0 and
    // not leftover stack contents.
    uint8_t inputs[ctrlcmd::kMaxExactStopInputs] = {};
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (ioNum > ctrlcmd::kMaxExactStopInputs) {
        // The count is tested before the list is read, because low_bytes writes ioNum entries into
        // a buffer of this size. This refusal returns at once and leaves no log line.
        return kBadArgument;
    } else if (ioNum == 0) {
        // This case comes before the null test, so a caller with no inputs may pass a null list.
        status = kOk;  // no input: nothing to send
    } else if (ioList == nullptr || !inputs_fit(ioList, ioNum) || !low_bytes(ioList, ioNum, inputs)) {
        status = kBadArgument;
    } else {
        // low_bytes has already filled inputs as part of the condition above. The null test stands
        // first in that condition because both helpers read the list.
        status = to_status(
            ctrlcmd::QXTOB_Io_SetExactStop(ConnectNo, axis, ioNum, enable, valid_logic, action, move_dir, inputs));
    }
    TOB_CALL_LOG(status,
                 "tob_set_io_exactstop:ConnectNo:%d,axis:%d,ioNum:%d,ioList:%d,enable:%d,valid_logic:%d,action:%d,"
                 "move_dir:%d",
                 ConnectNo, axis, ioNum, first_of(ioList, ioNum), enable, valid_logic, action, move_dir);
    return status;
}

// Here each input has its own type and logic, in place of the single valid_logic of
// tob_set_io_exactstop. The three lists run in parallel: entry i of each describes the same input.
MH_API uint16_t tob_set_io_exactstop_ex(uint16_t ConnectNo, uint16_t axis, uint16_t ioNum, const uint16_t* ioList,
                                        const uint16_t* ioTypeList, const uint16_t* ioLogicList, uint16_t enable,
                                        uint16_t action, uint16_t move_dir) {
    uint16_t status;
    uint8_t inputs[ctrlcmd::kMaxExactStopInputs] = {}, types[ctrlcmd::kMaxExactStopInputs] = {},
            logics[ctrlcmd::kMaxExactStopInputs] = {};
    // With a count of 0 the lists are not read and may be null; otherwise all three are needed.
    const bool lists = ioNum == 0 || (ioList != nullptr && ioTypeList != nullptr && ioLogicList != nullptr);
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (ioNum > ctrlcmd::kMaxExactStopInputs) {
        // Protects the three buffers in the same way as in tob_set_io_exactstop, and likewise
        // returns without a log line.
        return kBadArgument;
    } else if (!lists || (ioNum != 0 && !inputs_fit(ioList, ioNum)) ||
               (ioNum != 0 && !(low_bytes(ioList, ioNum, inputs) && low_bytes(ioTypeList, ioNum, types) &&
                                low_bytes(ioLogicList, ioNum, logics)))) {
        // One entry beyond its byte in any of the lists refuses the whole call, so the controller
        // does not receive part of a list.
        status = kBadArgument;
    } else {
        // A count of 0 gets here as well and is sent with zeroed arrays, whereas
        // tob_set_io_exactstop answers kOk without sending anything.
        status = to_status(
            ctrlcmd::QXTOB_Io_SetExactStopEx(ConnectNo, axis, ioNum, enable, action, move_dir, inputs, types, logics));
    }
    TOB_CALL_LOG(status,
                 "tob_set_io_exactstop_ex:ConnectNo:%d,axis:%d,ioNum:%d,ioList:%d,ioTypeList:%d,ioLogicList:%d,"
                 "enable:%d,action:%d,move_dir:%d",
                 ConnectNo, axis, ioNum, first_of(ioList, ioNum), first_of(ioTypeList, ioNum),
                 first_of(ioLogicList, ioNum), enable, action, move_dir);
    // The lists flag makes the indexing valid, and a count above the maximum has already returned
    // on a valid connection. The entries are logged after a failure too, so a refused one shows up
    // with its position i.
    if (lists && connect_no_valid(ConnectNo))
        for (uint16_t i = 0; i < ioNum; ++i)
            TOB_CALL_LOG_ITEM(status, "tob_set_io_exactstop_ex:i:%d,ioList:%d,ioTypeList:%d,ioLogicList:%d", i,
                              ioList[i], ioTypeList[i], ioLogicList[i]);
    return status;
}

// --- servo in-position and following-error band ----------------------------------------------------

MH_API uint16_t tob_set_sinp_param_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double inp_error,
                                        double inp_time_s) {
    // The error band and the time both travel as doubles, with the time still in seconds. They
    // only have to be finite, and enable is passed on as given.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!mh::platform::all_finite({inp_error, inp_time_s})) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Axis_SetSinpParam(ConnectNo, axis, enable, inp_error, inp_time_s));
    TOB_CALL_LOG(status, "tob_set_sinp_param_unit:ConnectNo:%d,axis:%d,enable:%d,inp_error:%f,inp_time_s:%f", ConnectNo,
                 axis, enable, inp_error, inp_time_s);
    return status;
}

MH_API uint16_t tob_get_sinp_param_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* inp_error,
                                        double* inp_time_s) {
    uint16_t status;
    // Zero from the start, so that a command which fails before filling the locals hands back
    // zeros.
    uint16_t en = 0;
    double error = 0, time = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_given(enable, inp_error, inp_time_s)) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Axis_GetSinpParam(ConnectNo, axis, &en, &error, &time));
        if (status != kShortReply) {  // zeros when the command failed; a short reply leaves them
            if (enable != nullptr) *enable = en;
            if (inp_error != nullptr) *inp_error = error;
            if (inp_time_s != nullptr) *inp_time_s = time;
        }
    }
    // Logged through the caller's pointers: after a refusal or a short reply, the line shows the
    // values the caller kept.
    TOB_CALL_LOG(status, "tob_get_sinp_param_unit:ConnectNo:%d,axis:%d,enable:%d,inp_error:%f,inp_time_s:%f", ConnectNo,
                 axis, logged(enable), logged(inp_error), logged(inp_time_s));
    return status;
}

MH_API uint16_t tob_set_axis_err_band_unit(uint16_t ConnectNo, uint16_t axis, double err_band, uint16_t set_cycle) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!std::isfinite(err_band)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Axis_SetErrBand(ConnectNo, axis, err_band, set_cycle));
    TOB_CALL_LOG(status, "tob_set_axis_err_band_unit:ConnectNo:%d,axis:%d,err_band:%f,set_cycle:%d", ConnectNo, axis,
                 err_band, set_cycle);
    return status;
}

MH_API uint16_t tob_get_axis_err_band_unit(uint16_t ConnectNo, uint16_t axis, double* err_band, uint16_t* set_cycle) {
    uint16_t status;
    // The outputs follow the rule of tob_get_sinp_param_unit: a bad connection number, refused
    // pointers or a short reply leave the caller's values alone, and any other result overwrites
    // both.
    double band = 0;
    uint16_t cycle = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_given(err_band, set_cycle)) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Axis_GetErrBand(ConnectNo, axis, &band, &cycle));
        if (status != kShortReply) {  // zeros when the command failed; a short reply leaves them
            if (err_band != nullptr) *err_band = band;
            if (set_cycle != nullptr) *set_cycle = cycle;
        }
    }
    TOB_CALL_LOG(status, "tob_get_axis_err_band_unit:ConnectNo:%d,axis:%d,err_band:%f,set_cycle:%d", ConnectNo, axis,
                 logged(err_band), logged(set_cycle));
    return status;
}

}  // namespace mh::ctrlapi
