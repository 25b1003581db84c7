// Pack mode: while it is on for a connection, list elements are not sent one by one but appended
// as compact entries to a 1024-byte buffer of that connection, which goes to the controller as
// one command 799 when the next entry would not fit, when it is flushed, or when pack mode is
// switched off.
//
// An entry is a u16 sub-command, a u16 coordinate system and the call's arguments unconverted,
// each field packed behind the previous one: u16 for 16-bit integers, i32 for marks, masks and
// circle counts, f64 for real values (user units, seconds). An entry larger than the buffer is
// refused with 2 and the buffer stays as it was. A failed flush keeps the buffer and its fill,
// so the next flush sends the same bytes; the entry that triggered it is not appended.
//
// Append and flush of one connection run under that connection's lock, so two threads cannot
// interleave their entries or send one batch twice.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kPackBatch = 799;
}  // namespace cmd

inline constexpr size_t kPackBufferSize = 1024;
// Most entry bytes command 799 carries.
inline constexpr uint32_t kPackSendMax = 2000;

// Pack mode of a connection (false for a number above 254).
bool pack_mode(uint16_t connect_no);
// Switches it on (an off buffer starts empty; an on one keeps what it holds).
void pack_mode_on(uint16_t connect_no);
// The flush, then off whatever the flush returned; the flush's status (0 when it was off).
int32_t pack_mode_off(uint16_t connect_no);
// Off, buffer emptied: a newly opened connection starts without the old controller's entries.
void pack_reset(uint16_t connect_no);
// Bytes held (for tests and diagnostics).
uint16_t pack_fill(uint16_t connect_no);
// A copy of the held bytes into `out` (kPackBufferSize bytes); returns the fill.
uint16_t pack_contents(uint16_t connect_no, uint8_t* out);
// Puts back `fill` bytes saved with pack_contents (at most kPackBufferSize, else false).
bool pack_restore(uint16_t connect_no, const uint8_t* bytes, uint16_t fill);

// Sends the held entries as command 799 (also when there are none); on 0 the buffer empties.
int32_t QXTOB_Pack_Flush(uint16_t connect_no);
// Command 799: u8 0, u16 L, the L bytes. L above kPackSendMax gives 2.
int32_t QXTOB_Pack_SendBuffer(uint16_t connect_no, uint32_t L, const uint8_t* bytes);

// --- the entries: each appends one and returns 0, or the status of the flush it needed ----------

// Bytes of the entries with axis arrays for n axes; one larger than the buffer is refused (2).
inline constexpr size_t pack_line_bytes(size_t n) { return 10 * n + 12; }
inline constexpr size_t pack_centre_arc_bytes(size_t n) { return 18 * n + 18; }
inline constexpr size_t pack_arc_radius_bytes(size_t n) { return 10 * n + 26; }
inline constexpr size_t pack_arc_3points_bytes(size_t n) { return 18 * n + 16; }
// The most axes an entry of that size rule carries.
inline constexpr uint16_t pack_entry_axes(size_t (*bytes)(size_t)) {
    uint16_t n = 0;
    while (bytes(n + 1u) <= kPackBufferSize) ++n;
    return n;
}

int32_t QXTOB_Pack_SetOverride(uint16_t c, uint16_t crd, double Percent);
int32_t QXTOB_Pack_WaitInput(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double TimeOut, int32_t mark);
int32_t QXTOB_Pack_DelayOutbitToStart(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_value,
                                      uint16_t delay_mode, double ReverseTime);
int32_t QXTOB_Pack_DelayOutbitToStop(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time,
                                     double ReverseTime);
int32_t QXTOB_Pack_AheadOutbitToStop(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double ahead_value,
                                     uint16_t ahead_mode, double ReverseTime);
int32_t QXTOB_Pack_AccurateOutbit(uint16_t c, uint16_t crd, uint16_t cmp_no, uint16_t on_off, uint16_t axis,
                                  double delay_dist, uint16_t pos_source, double ReverseTime);
int32_t QXTOB_Pack_WriteOutbit(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double ReverseTime);
int32_t QXTOB_Pack_ClearIoAction(uint16_t c, uint16_t crd, int32_t Io_Mask);
int32_t QXTOB_Pack_SetPauseOutput(uint16_t c, uint16_t crd, uint16_t enable, int32_t mask, int32_t state);
int32_t QXTOB_Pack_Delay(uint16_t c, uint16_t crd, double delay_time, int32_t mark);
int32_t QXTOB_Pack_ReverseOutbit(uint16_t c, uint16_t crd, uint16_t bitno, double reverse_time);
int32_t QXTOB_Pack_DelayOutbit(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time);
int32_t QXTOB_Pack_Line(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* pos,
                        uint16_t posi_mode, int32_t mark);
int32_t QXTOB_Pack_ArcCenter(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                             const double* centre, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
int32_t QXTOB_Pack_ArcRadius(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                             double Arc_Radius, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark);
int32_t QXTOB_Pack_Arc3Points(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                              const double* mid, int32_t Circle, uint16_t posi_mode, int32_t mark);
int32_t QXTOB_Pack_Pmove(uint16_t c, uint16_t crd, uint16_t axis, double dist, uint16_t posi_mode, uint16_t mode,
                         int32_t imark);
int32_t QXTOB_Pack_SetPwmOutput(uint16_t c, uint16_t crd, uint16_t PwmNo, double fDuty, double fFre);
int32_t QXTOB_Pack_SetPwmFollowSpeed(uint16_t c, uint16_t crd, uint16_t pwm_no, uint16_t mode, double MaxVel,
                                     double MaxValue, double OutValue);
int32_t QXTOB_Pack_DelayPwmToStart(uint16_t c, uint16_t crd, uint16_t pwmno, uint16_t on_off, double delay_value,
                                   uint16_t delay_mode, double ReverseTime);
int32_t QXTOB_Pack_AheadPwmToStop(uint16_t c, uint16_t crd, uint16_t pwmno, uint16_t on_off, double ahead_value,
                                  uint16_t ahead_mode, double ReverseTime);
int32_t QXTOB_Pack_WritePwm(uint16_t c, uint16_t crd, uint16_t pwmno, uint16_t on_off, double ReverseTime);
int32_t QXTOB_Pack_SetDaOutput(uint16_t c, uint16_t crd, uint16_t channel, double Vout);
int32_t QXTOB_Pack_SetDaEnable(uint16_t c, uint16_t crd, uint16_t enable, uint16_t channel, int32_t mark);
int32_t QXTOB_Pack_SetDaFollowSpeed(uint16_t c, uint16_t crd, uint16_t da_no, double MaxVel, double MaxValue,
                                    double acc_offset, double dec_offset, double acc_time, double dec_time);
int32_t QXTOB_Pack_Gear(uint16_t c, uint16_t crd, uint16_t axis, double dist, uint16_t follow_mode, int32_t imark);
int32_t QXTOB_Pack_Vmove(uint16_t c, uint16_t crd, uint16_t axis, double vel, double acc, uint16_t dir, int32_t imark);
int32_t QXTOB_Pack_VmoveStop(uint16_t c, uint16_t crd, uint16_t axis, double dec, int32_t imark);
int32_t QXTOB_Pack_DelayOutbitToStartPath(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_value,
                                          uint16_t delay_mode, double ReverseTime);
int32_t QXTOB_Pack_DelayOutbitToStopPath(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time,
                                         double ReverseTime);
int32_t QXTOB_Pack_AheadOutbitToStopPath(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double ahead_value,
                                         uint16_t ahead_mode, double ReverseTime);
int32_t QXTOB_Pack_CircleCenter(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                const double* centre, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode,
                                int32_t mark);
int32_t QXTOB_Pack_SetVectorProfile(uint16_t c, uint16_t crd, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                                    double Stop_Vel);
int32_t QXTOB_Pack_SetVectorSProfile(uint16_t c, uint16_t crd, uint16_t s_mode, double s_para);

}  // namespace mh::ctrlcmd
