// Parameter sets of the controller's built-in processes: the G-code speed profile and start
// position, the dispensing process, speed and drop profiles, the jog profile, and the
// controller's real-time clock. The values are packed in the controller's order, not
// interpreted; reads store the words as the controller sent them, 0 past its count.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_commands/programs.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// Length of a start position, a drop record and each jog record. The getters copy by this
// constant, but the setters name words 0 to 5 one by one, so a new length has to be changed in
// both.
constexpr size_t kRecordWords = 6;

// Stores each value into its out-parameter (a null one is skipped).
template <class T>
void store(T* out, T value) {
    // A null pointer lets a caller leave out a value it does not want; the others are still
    // stored.
    if (out != nullptr) *out = value;
}
// Reply words are unsigned; the cast keeps their bits, so 0xFFFFFFFF is stored as -1. With both
// types now int32_t, the inner call matches the template exactly and does not come back here.
void store(int32_t* out, uint32_t word) { store(out, static_cast<int32_t>(word)); }
void store_record(uint32_t* record, const uint32_t* words) {
    // `words` must hold six readable values; a null record skips the copy as a whole.
    if (record != nullptr) std::copy_n(words, kRecordWords, record);
}

// Speeds and times must be finite numbers (else 2, nothing sent).
bool finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

// Every call of this file logs the general shape under its own name.
uint16_t logged(const char* call, uint16_t connect_no, uint16_t status) {
    // Reached on refused calls too, so a call with a closed connection still leaves a line with
    // its status.
    TOB_CALL_LOG(status, "%s:ConnectNo:%d", call, connect_no);
    return status;
}

// One profile read of the command layer: its selector (if it takes one) and its value list.
template <class Read, class... Args>
uint16_t profile_get(uint16_t connect_no, Read read, Args... args) {
    // Checked before `read` runs, so nothing is asked of a connection number that is not valid.
    // The arguments follow the number unchanged: the clock read gets (connect_no, v), the start
    // position read (connect_no, selector, v). An array arrives as a pointer, so the reader fills
    // the caller's own buffer.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(read(connect_no, args...));
}

// A typed profile into its out-parameters: the two f32, then the integers.
void store_profile(const ctrlcmd::ProcessProfile& v, float* a, float* b, std::initializer_list<int32_t*> ints) {
    store(a, v.a);
    store(b, v.b);
    size_t i = 0;
    // The place in the list picks the integer. The index moves on even when a pointer is null, so
    // {c, null, e} still puts ints[2] into e. A list of four leaves ints[4] unread.
    for (int32_t* out : ints) store(out, v.ints[i++]);
}

using SpeedProfileRead = int32_t (*)(uint16_t connect_no, int32_t selector, ctrlcmd::ProcessProfile* profile);

// The speed profiles of G-code execution and of dispensing read alike: two f32, four i32.
uint16_t speed_profile_get(const char* call, uint16_t connect_no, SpeedProfileRead read, int32_t selector, float* a,
                           float* b, int32_t* c, int32_t* d, int32_t* e, int32_t* f) {
    // Read into a zeroed local first: a failed read leaves the caller's variables as they were,
    // and a field the reader does not fill comes out as 0.
    ctrlcmd::ProcessProfile v{};
    const uint16_t status = profile_get(connect_no, read, selector, &v);
    if (status == kOk) store_profile(v, a, b, {c, d, e, f});
    return logged(call, connect_no, status);
}

}  // namespace

MH_API uint16_t tob_rtc_set_time(uint16_t ConnectNo, int32_t year, int32_t month, int32_t day, int32_t hour,
                                 int32_t minute, int32_t second) {
    // The six fields go down as given, year first and second last; whether they form a real date
    // is not decided here.
    const uint16_t status =
        connect_no_valid(ConnectNo)
            ? to_status(ctrlcmd::QXTOB_Rtc_SetTime(ConnectNo, year, month, day, hour, minute, second))
            : kNotOpen;
    return logged("tob_rtc_set_time", ConnectNo, status);
}

MH_API uint16_t tob_rtc_get_time(uint16_t ConnectNo, int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                                 int32_t* minute, int32_t* second) {
    uint32_t v[ctrlcmd::kRtcValues] = {};
    const uint16_t status = profile_get(ConnectNo, ctrlcmd::QXTOB_Rtc_GetTime, v);
    if (status == kOk) {
        int32_t* outs[] = {year, month, day, hour, minute, second};
        // v[0] is the year and v[5] the second. A null pointer skips its own field without
        // shifting the rest.
        for (size_t i = 0; i < 6; ++i) store(outs[i], v[i]);
    }
    return logged("tob_rtc_get_time", ConnectNo, status);
}

// Of the integers just c and d reach the command, so a call with e = 5 sends the same request as
// one with e = 0.
MH_API uint16_t tob_gcode_set_speed_profile(uint16_t ConnectNo, uint32_t selector, float a, float b, int32_t c,
                                            int32_t d, int32_t e, int32_t f) {
    (void)e;
    (void)f;  // not carried by the controller's request
    // The connection is tested before the values: a NaN speed on a closed connection gives
    // kNotOpen, not kBadArgument.
    const uint16_t status = !connect_no_valid(ConnectNo) ? kNotOpen
                            : !finite(a, b)
                                ? kBadArgument
                                : to_status(ctrlcmd::QXTOB_Gcode_SetSpeedProfile(ConnectNo, selector, a, b, c, d));
    return logged("tob_gcode_set_speed_profile", ConnectNo, status);
}

MH_API uint16_t tob_gcode_get_speed_profile(uint16_t ConnectNo, int32_t selector, float* a, float* b, int32_t* c,
                                            int32_t* d, int32_t* e, int32_t* f) {
    // Shares its body with tob_glue_get_speed_profile; the command and the logged name are what
    // differ, so the string has to follow the export's name.
    return speed_profile_get("tob_gcode_get_speed_profile", ConnectNo, ctrlcmd::QXTOB_Gcode_GetSpeedProfile, selector,
                             a, b, c, d, e, f);
}

MH_API uint16_t tob_gcode_set_start_position(uint16_t ConnectNo, uint32_t selector, const uint32_t* position) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) {
        const uint32_t* p = position;
        // The null test must come first, as the last branch reads p[0] to p[5]; the caller has to
        // supply six words.
        status = p == nullptr ? kBadArgument
                              : to_status(ctrlcmd::QXTOB_Gcode_SetStartPosition(ConnectNo, selector, p[0], p[1], p[2],
                                                                                p[3], p[4], p[5]));
    }
    return logged("tob_gcode_set_start_position", ConnectNo, status);
}

MH_API uint16_t tob_gcode_get_start_position(uint16_t ConnectNo, int32_t selector, uint32_t* position) {
    uint32_t v[ctrlcmd::kStartPositionValues] = {};
    const uint16_t status = profile_get(ConnectNo, ctrlcmd::QXTOB_Gcode_GetStartPosition, selector, v);
    // Copied on success only, so a failed read leaves `position` unchanged.
    if (status == kOk) store_record(position, v);
    return logged("tob_gcode_get_start_position", ConnectNo, status);
}

MH_API uint16_t tob_glue_set_process_profile(uint16_t ConnectNo, uint32_t selector, float a, float b, int32_t c,
                                             int32_t d, int32_t e, int32_t f, int32_t g) {
    // Five integers travel here, one more than in the dispensing speed profile; the f32 pair
    // passes the same finite test.
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen
        : !finite(a, b)              ? kBadArgument
                        : to_status(ctrlcmd::QXTOB_Glue_SetProcessProfile(ConnectNo, selector, a, b, c, d, e, f, g));
    return logged("tob_glue_set_process_profile", ConnectNo, status);
}

MH_API uint16_t tob_glue_get_process_profile(uint16_t ConnectNo, int32_t selector, float* a, float* b, int32_t* c,
                                             int32_t* d, int32_t* e, int32_t* f, int32_t* g) {
    ctrlcmd::ProcessProfile v{};
    const uint16_t status = profile_get(ConnectNo, ctrlcmd::QXTOB_Glue_GetProcessProfile, selector, &v);
    // Five pointers in the order of the setter's c to g, so what was set as g is read from
    // ints[4].
    if (status == kOk) store_profile(v, a, b, {c, d, e, f, g});
    return logged("tob_glue_get_process_profile", ConnectNo, status);
}

MH_API uint16_t tob_glue_set_speed_profile(uint16_t ConnectNo, uint32_t selector, float a, float b, int32_t c,
                                           int32_t d, int32_t e, int32_t f) {
    // Unlike the G-code speed profile, e and f are sent as well.
    const uint16_t status = !connect_no_valid(ConnectNo) ? kNotOpen
                            : !finite(a, b)
                                ? kBadArgument
                                : to_status(ctrlcmd::QXTOB_Glue_SetSpeedProfile(ConnectNo, selector, a, b, c, d, e, f));
    return logged("tob_glue_set_speed_profile", ConnectNo, status);
}

MH_API uint16_t tob_glue_get_speed_profile(uint16_t ConnectNo, int32_t selector, float* a, float* b, int32_t* c,
                                           int32_t* d, int32_t* e, int32_t* f) {
    return speed_profile_get("tob_glue_get_speed_profile", ConnectNo, ctrlcmd::QXTOB_Glue_GetSpeedProfile, selector, a,
                             b, c, d, e, f);
}

MH_API uint16_t tob_glue_set_drop_profile(uint16_t ConnectNo, uint16_t selector, float a, float b, int32_t c,
                                          const uint32_t* record) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) {
        const uint32_t* r = record;
        // `record` is tested before any r[i] is read, and a non-finite a or b gives the same
        // status as a null record.
        status = r == nullptr || !finite(a, b) ? kBadArgument
                                               : to_status(ctrlcmd::QXTOB_Glue_SetDropProfile(
                                                     ConnectNo, selector, a, b, c, r[0], r[1], r[2], r[3], r[4], r[5]));
    }
    return logged("tob_glue_set_drop_profile", ConnectNo, status);
}

MH_API uint16_t tob_glue_get_drop_profile(uint16_t ConnectNo, int16_t* selector, int32_t* a, int32_t* b, int32_t* c,
                                          uint32_t* record) {
    // Reply layout: word 0 the selector, 1 to 3 a, b and c, 4 to 9 the record. The array must
    // therefore hold at least ten words.
    uint32_t v[ctrlcmd::kGlueDropValues] = {};
    const uint16_t status = profile_get(ConnectNo, ctrlcmd::QXTOB_Glue_GetDropProfile, v);
    if (status == kOk) {
        // not sent: a value read from the reply, handed to the caller
        if (selector != nullptr) *selector = static_cast<int16_t>(v[0]);
        // The setter takes a and b as float, but here their words are stored as int32_t bits
        // without a conversion to float.
        store(a, v[1]);
        store(b, v[2]);
        store(c, v[3]);
        store_record(record, v + 4);
    }
    return logged("tob_glue_get_drop_profile", ConnectNo, status);
}

MH_API uint16_t tob_sys_set_jog_profile(uint16_t ConnectNo, uint16_t selector, const uint32_t* record_a,
                                        const uint32_t* record_b, int32_t value) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) {
        // Both records are needed, since one request carries the twelve words and `value`
        // together; a single record cannot be set alone.
        if (record_a == nullptr || record_b == nullptr) {
            status = kBadArgument;
        } else {
            const uint32_t* a = record_a;
            const uint32_t* b = record_b;
            status = to_status(ctrlcmd::QXTOB_Sys_SetJogProfile(ConnectNo, selector, a[0], a[1], a[2], a[3], a[4], a[5],
                                                                b[0], b[1], b[2], b[3], b[4], b[5], value));
        }
    }
    return logged("tob_sys_set_jog_profile", ConnectNo, status);
}

MH_API uint16_t tob_sys_get_jog_profile(uint16_t ConnectNo, uint16_t selector, uint32_t* record_a, uint32_t* record_b,
                                        int32_t* value) {
    uint32_t v[ctrlcmd::kJogValues] = {};
    // Widened from unsigned, so selector 0xFFFF is passed as 65535 and not as -1.
    const int32_t sel = selector;
    const uint16_t status = profile_get(ConnectNo, ctrlcmd::QXTOB_Sys_GetJogProfile, sel, v);
    if (status == kOk) {
        // The reply mirrors the setter's order: record_a in words 0 to 5, record_b in 6 to 11, and
        // `value` in word 12, right after two records of six.
        store_record(record_a, v);
        store_record(record_b, v + kRecordWords);
        store(value, v[12]);
    }
    return logged("tob_sys_get_jog_profile", ConnectNo, status);
}

}  // namespace mh::ctrlapi
