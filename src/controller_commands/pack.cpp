/*
 * Collects motion-list entries in one buffer per connection and sends them to the controller as a
 * single batch command. An entry function lays out its sub-command, crd and fields in a local
 * buffer, then append_bytes copies the finished entry in, flushing first when room is short.
 * Success therefore means stored, not sent, and a flush error returned by one entry concerns the
 * entries before it. A lock per connection stays held during the send, so entries keep their
 * order. The entry functions do not test the pack mode themselves.
 */
#include "controller_commands/pack.h"

#include <atomic>
#include <concepts>
#include <cstring>

#include "controller_commands/net_frame.h"
#include "platform/sync.h"
#include "wire/given.h"

namespace mh::ctrlcmd {

namespace {

// Connection numbers index the arrays directly, from 0 to kMaxConnectNo, hence the extra slot.
constexpr size_t kConnections = kMaxConnectNo + 1;

// The pack buffers, one per connection number.
uint8_t g_abyPackBuffer[kConnections][kPackBufferSize];
// Bytes in use at the front of the buffer, at most kPackBufferSize. Code that empties or replaces
// the buffer sets this count under the same lock.
uint16_t g_awPackFill[kConnections];
// Read without the lock by every list call that asks whether it packs.
std::atomic<uint16_t> g_wPackMode[kConnections];
// Guards the buffer, the fill count and changes of the mode. With one lock per connection, a slow
// send on one does not hold up packing on another.
platform::CriticalSection g_acsPack[kConnections];

using Lock = platform::Guard<platform::CriticalSection>;

// Sub-commands of the entries.
namespace sub {
// This number is the first word of an entry. No entry length is written, so where the next entry
// starts follows from this number and, for entries with axis arrays, from the axis count.
constexpr uint16_t kSetOverride = 256, kWaitInput = 257, kDelayOutbitToStart = 258, kDelayOutbitToStop = 259,
                   kAheadOutbitToStop = 260, kAccurateOutbit = 261, kWriteOutbit = 262, kClearIoAction = 263,
                   kSetPauseOutput = 264, kDelay = 265, kReverseOutbit = 266, kDelayOutbit = 267, kLine = 268,
                   kArcCenter = 269, kArcRadius = 270, kArc3Points = 271, kPmove = 272, kSetPwmOutput = 273,
                   kSetPwmFollowSpeed = 274, kDelayPwmToStart = 275, kAheadPwmToStop = 277, kWritePwm = 278,
                   kSetDaOutput = 279, kSetDaEnable = 280, kSetDaFollowSpeed = 281, kGear = 284, kVmove = 288,
                   kVmoveStop = 289, kDelayOutbitToStartPath = 290, kDelayOutbitToStopPath = 291,
                   kAheadOutbitToStopPath = 292, kCircleCenter = 307, kSetVectorProfile = 317, kSetVectorSProfile = 318;
}  // namespace sub

// The PWM entries that flush as if they took 32 bytes.
constexpr size_t kPwmFlushAt = 32;

// The caller holds g_acsPack[c] and has checked c. On failure the bytes and the count stay, so the
// next flush sends the same batch again. An empty buffer still goes out, as a batch of length 0.
int32_t flush_locked(uint16_t c) {
    const int32_t status = QXTOB_Pack_SendBuffer(c, g_awPackFill[c], g_abyPackBuffer[c]);
    if (status == kOk) {
        std::memset(g_abyPackBuffer[c], 0, kPackBufferSize);
        g_awPackFill[c] = 0;
    }
    return status;
}

// Appends `size` entry bytes, flushing first when `flush_at` more bytes would not fit.
int32_t append_bytes(uint16_t c, const uint8_t* bytes, size_t size, size_t flush_at) {
    if (!connect_no_valid(c)) return kNotOpen;
    if (size > kPackBufferSize) return kBadArgument;
    Lock lock(g_acsPack[c]);
    // flush_at must be at least size, because this test is what keeps the copy inside the buffer.
    // With 30 bytes free, a 26-byte entry is added when flush_at is 26, but when it is 32 the
    // buffer is sent first.
    if (g_awPackFill[c] + flush_at > kPackBufferSize) {
        const int32_t status = flush_locked(c);
        // The new entry is not stored and the older ones stay packed, so the caller has to add
        // this one again.
        if (status != kOk) return status;
    }
    std::memcpy(g_abyPackBuffer[c] + g_awPackFill[c], bytes, size);
    // not sent: the host's own count of packed bytes
    g_awPackFill[c] = static_cast<uint16_t>(g_awPackFill[c] + size);
    return kOk;
}

// The field kinds an entry is made of; each written in its own width.
template <class T>
concept PackField = std::same_as<T, uint16_t> || std::same_as<T, int32_t> || std::same_as<T, double>;

// The argument's type alone decides the width: 2, 4 or 8 bytes. PackField takes exact types, so a
// uint32_t or a bool fails to compile instead of changing the layout.
template <PackField T>
void put(WireWriter& w, T v) {
    if constexpr (std::same_as<T, uint16_t>) w.u16(v);
    else if constexpr (std::same_as<T, int32_t>) w.i32(v);
    else w.f64(v);
}

// A fixed entry: its size comes from the declared fields and must equal the table's.
template <size_t kTableSize, size_t kFlushAt = kTableSize, PackField... F>
int32_t append_fixed(uint16_t c, uint16_t sub, uint16_t crd, F... fields) {
    // The 4 is sub and crd. QXTOB_Pack_WaitInput passes u16, u16, f64 and i32: 4 + 2 + 2 + 8 + 4 =
    // 20. Fields are written without padding in argument order, so each call's order is the wire
    // order, and this check cannot notice two swapped fields of equal size.
    static_assert(4 + (sizeof(F) + ... + 0) == kTableSize, "entry fields differ from the entry's size");
    uint8_t bytes[kTableSize] = {};
    WireWriter w(bytes, sizeof bytes);
    w.u16(sub).u16(crd);
    (put(w, fields), ...);
    return append_bytes(c, bytes, kTableSize, kFlushAt);
}

// An entry with axis arrays, built in a buffer of the pack buffer's size: a larger one is refused.
class VariableEntry {
public:
    VariableEntry(uint16_t sub, uint16_t crd) { w_.u16(sub).u16(crd); }
    WireWriter& w() { return w_; }
    // The count goes out once, here, so values() must follow with the same n. The array must hold
    // n elements: the loop reads them all even after the writer has run out of room.
    void axes(uint16_t n, const uint16_t* axes) {
        w_.u16(n);
        for (uint16_t i = 0; i < n; ++i) w_.u16(axes[i]);
    }
    void values(uint16_t n, const double* v) {
        for (uint16_t i = 0; i < n; ++i) w_.f64(v[i]);
    }
    // ok() is false once a field would pass the end of the buffer; the size comparison catches a
    // field list that differs from the size formula. Both are settled before the pack buffer is
    // touched.
    int32_t append(uint16_t c, size_t expected) {
        if (!w_.ok() || w_.size() != expected) return kBadArgument;
        return append_bytes(c, bytes_, w_.size(), w_.size());
    }

private:
    // Declared before w_, which is built on this array. Use an entry where it was created: a
    // copy's writer would still point here.
    uint8_t bytes_[kPackBufferSize] = {};
    WireWriter w_{bytes_, sizeof bytes_};
};

// The arrays an entry of n axes reads (none are read for n 0).
using wire::arrays_given;

// Entries of lines, centre arcs and circles.
int32_t append_centre_arc(uint16_t c, uint16_t subcmd, uint16_t crd, uint16_t n, const uint16_t* axes,
                          const double* target, const double* centre, uint16_t Arc_Dir, int32_t Circle,
                          uint16_t posi_mode, int32_t mark) {
    // Tested before the arrays, so a bad connection number gives 9 rather than 2; the other axis
    // entries keep this order.
    if (!connect_no_valid(c)) return kNotOpen;
    if (!arrays_given(n, axes, target, centre)) return kBadArgument;
    VariableEntry e(subcmd, crd);
    e.axes(n, axes);
    e.values(n, target);
    e.values(n, centre);
    e.w().u16(Arc_Dir).i32(Circle).u16(posi_mode).i32(mark);
    // The fields add up to 4 + 2 + 2n + 8n + 8n + 12 = 18 + 18n bytes, 54 for two axes, and
    // pack_centre_arc_bytes has to agree or the entry is refused.
    return e.append(c, pack_centre_arc_bytes(n));
}

}  // namespace

bool pack_mode(uint16_t connect_no) { return connect_no_valid(connect_no) && g_wPackMode[connect_no] == 1; }

void pack_mode_on(uint16_t c) {
    if (!connect_no_valid(c)) return;
    Lock lock(g_acsPack[c]);
    // Turning the mode on while it is already on keeps the packed entries; only the change from
    // off starts with an empty buffer.
    if (g_wPackMode[c] == 0) {
        g_awPackFill[c] = 0;
        std::memset(g_abyPackBuffer[c], 0, kPackBufferSize);
    }
    g_wPackMode[c] = 1;
}

int32_t pack_mode_off(uint16_t c) {
    if (!connect_no_valid(c)) return kNotOpen;
    Lock lock(g_acsPack[c]);
    int32_t status = kOk;
    if (g_wPackMode[c] == 1) status = flush_locked(c);
    // The mode goes off even when the flush failed. The entries then stay in the buffer until
    // QXTOB_Pack_Flush sends them or pack_mode_on or pack_reset clears them.
    g_wPackMode[c] = 0;
    return status;
}

// Drops packed entries without sending them, unlike pack_mode_off.
void pack_reset(uint16_t c) {
    if (!connect_no_valid(c)) return;
    Lock lock(g_acsPack[c]);
    g_wPackMode[c] = 0;
    g_awPackFill[c] = 0;
    std::memset(g_abyPackBuffer[c], 0, kPackBufferSize);
}

uint16_t pack_fill(uint16_t c) {
    if (!connect_no_valid(c)) return 0;
    Lock lock(g_acsPack[c]);
    return g_awPackFill[c];
}

uint16_t pack_contents(uint16_t c, uint8_t* out) {
    if (!connect_no_valid(c) || out == nullptr) return 0;
    Lock lock(g_acsPack[c]);
    // Give out room for kPackBufferSize bytes: an append after an earlier pack_fill call can make
    // the fill larger than the caller saw.
    std::memcpy(out, g_abyPackBuffer[c], g_awPackFill[c]);
    return g_awPackFill[c];
}

// Puts back what pack_contents copied out, replacing anything packed since. The mode is left as it
// is, and the bytes are not examined as entries.
bool pack_restore(uint16_t c, const uint8_t* bytes, uint16_t fill) {
    if (!connect_no_valid(c) || fill > kPackBufferSize || (fill != 0 && bytes == nullptr)) return false;
    Lock lock(g_acsPack[c]);
    std::memset(g_abyPackBuffer[c], 0, kPackBufferSize);
    std::memcpy(g_abyPackBuffer[c], bytes, fill);
    g_awPackFill[c] = fill;
    return true;
}

int32_t QXTOB_Pack_Flush(uint16_t c) {
    if (!connect_no_valid(c)) return kNotOpen;
    Lock lock(g_acsPack[c]);
    return flush_locked(c);
}

// The arguments are a zero byte, the u16 length and the block, 3 + L bytes. No pack lock is taken
// here, since flush_locked calls this with the lock held. A block sent directly bypasses the
// buffer and goes out ahead of entries still packed.
int32_t QXTOB_Pack_SendBuffer(uint16_t connect_no, uint32_t L, const uint8_t* bytes) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (L > kPackSendMax || (L != 0 && bytes == nullptr)) return kBadArgument;
    NetRequest request(cmd::kPackBatch);
    request.args().u8(0).u16(L).bytes(bytes, L);
    return transact(connect_no, request);
}

// --- the entries ---------------------------------------------------------------------------------

int32_t QXTOB_Pack_SetOverride(uint16_t c, uint16_t crd, double Percent) {
    return append_fixed<12>(c, sub::kSetOverride, crd, Percent);
}
int32_t QXTOB_Pack_WaitInput(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double TimeOut, int32_t mark) {
    return append_fixed<20>(c, sub::kWaitInput, crd, bitno, on_off, TimeOut, mark);
}
int32_t QXTOB_Pack_DelayOutbitToStart(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_value,
                                      uint16_t delay_mode, double ReverseTime) {
    return append_fixed<26>(c, sub::kDelayOutbitToStart, crd, bitno, on_off, delay_value, delay_mode, ReverseTime);
}
int32_t QXTOB_Pack_DelayOutbitToStop(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time,
                                     double ReverseTime) {
    return append_fixed<24>(c, sub::kDelayOutbitToStop, crd, bitno, on_off, delay_time, ReverseTime);
}
int32_t QXTOB_Pack_AheadOutbitToStop(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double ahead_value,
                                     uint16_t ahead_mode, double ReverseTime) {
    return append_fixed<26>(c, sub::kAheadOutbitToStop, crd, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
}
int32_t QXTOB_Pack_AccurateOutbit(uint16_t c, uint16_t crd, uint16_t cmp_no, uint16_t on_off, uint16_t axis,
                                  double delay_dist, uint16_t pos_source, double ReverseTime) {
    return append_fixed<28>(c, sub::kAccurateOutbit, crd, cmp_no, on_off, axis, delay_dist, pos_source, ReverseTime);
}
int32_t QXTOB_Pack_WriteOutbit(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double ReverseTime) {
    return append_fixed<16>(c, sub::kWriteOutbit, crd, bitno, on_off, ReverseTime);
}
int32_t QXTOB_Pack_ClearIoAction(uint16_t c, uint16_t crd, int32_t Io_Mask) {
    return append_fixed<8>(c, sub::kClearIoAction, crd, Io_Mask);
}
int32_t QXTOB_Pack_SetPauseOutput(uint16_t c, uint16_t crd, uint16_t enable, int32_t mask, int32_t state) {
    return append_fixed<14>(c, sub::kSetPauseOutput, crd, enable, mask, state);
}
int32_t QXTOB_Pack_Delay(uint16_t c, uint16_t crd, double delay_time, int32_t mark) {
    return append_fixed<16>(c, sub::kDelay, crd, delay_time, mark);
}
int32_t QXTOB_Pack_ReverseOutbit(uint16_t c, uint16_t crd, uint16_t bitno, double reverse_time) {
    return append_fixed<14>(c, sub::kReverseOutbit, crd, bitno, reverse_time);
}
int32_t QXTOB_Pack_DelayOutbit(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time) {
    return append_fixed<16>(c, sub::kDelayOutbit, crd, bitno, on_off, delay_time);
}

int32_t QXTOB_Pack_Line(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* pos,
                        uint16_t posi_mode, int32_t mark) {
    if (!connect_no_valid(c)) return kNotOpen;
    if (!arrays_given(n, axes, pos)) return kBadArgument;
    VariableEntry e(sub::kLine, crd);
    e.axes(n, axes);
    e.values(n, pos);
    e.w().u16(posi_mode).i32(mark);
    // 4 + 2 + 2n + 8n + 2 + 4 = 12 + 10n bytes, 32 for two axes.
    return e.append(c, pack_line_bytes(n));
}
int32_t QXTOB_Pack_ArcCenter(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                             const double* centre, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return append_centre_arc(c, sub::kArcCenter, crd, n, axes, target, centre, Arc_Dir, Circle, posi_mode, mark);
}
int32_t QXTOB_Pack_CircleCenter(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                                const double* centre, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode,
                                int32_t mark) {
    return append_centre_arc(c, sub::kCircleCenter, crd, n, axes, target, centre, Arc_Dir, Circle, posi_mode, mark);
}
int32_t QXTOB_Pack_ArcRadius(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                             double Arc_Radius, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    if (!connect_no_valid(c)) return kNotOpen;
    if (!arrays_given(n, axes, target)) return kBadArgument;
    VariableEntry e(sub::kArcRadius, crd);
    e.axes(n, axes);
    e.values(n, target);
    e.w().f64(Arc_Radius).u16(Arc_Dir).i32(Circle).u16(posi_mode).i32(mark);
    // 26 + 10n bytes, 46 for two axes: the radius is a single f64 whatever n is.
    return e.append(c, pack_arc_radius_bytes(n));
}
int32_t QXTOB_Pack_Arc3Points(uint16_t c, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                              const double* mid, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    if (!connect_no_valid(c)) return kNotOpen;
    if (!arrays_given(n, axes, target, mid)) return kBadArgument;
    VariableEntry e(sub::kArc3Points, crd);
    e.axes(n, axes);
    e.values(n, target);
    e.values(n, mid);
    e.w().i32(Circle).u16(posi_mode).i32(mark);
    // 16 + 18n bytes, 52 for two axes; unlike the other arcs, this one carries no Arc_Dir word.
    return e.append(c, pack_arc_3points_bytes(n));
}

int32_t QXTOB_Pack_Pmove(uint16_t c, uint16_t crd, uint16_t axis, double dist, uint16_t posi_mode, uint16_t mode,
                         int32_t imark) {
    return append_fixed<22>(c, sub::kPmove, crd, axis, dist, posi_mode, mode, imark);
}
int32_t QXTOB_Pack_SetPwmOutput(uint16_t c, uint16_t crd, uint16_t PwmNo, double fDuty, double fFre) {
    // Duty and frequency go out as plain f64, without the scaling to thousandths and the range
    // check of QXTOB_Pwm_SetOutput.
    return append_fixed<22>(c, sub::kSetPwmOutput, crd, PwmNo, fDuty, fFre);
}
int32_t QXTOB_Pack_SetPwmFollowSpeed(uint16_t c, uint16_t crd, uint16_t pwm_no, uint16_t mode, double MaxVel,
                                     double MaxValue, double OutValue) {
    // The values keep the caller's order in every mode; the exchange QXTOB_Pwm_SetFollowSpeed
    // makes for mode 4 is not made here.
    return append_fixed<32>(c, sub::kSetPwmFollowSpeed, crd, pwm_no, mode, MaxVel, MaxValue, OutValue);
}
int32_t QXTOB_Pack_DelayPwmToStart(uint16_t c, uint16_t crd, uint16_t pwmno, uint16_t on_off, double delay_value,
                                   uint16_t delay_mode, double ReverseTime) {
    // Only 26 bytes are copied, yet the buffer is sent first unless 32 are free. That moves the
    // end of a batch and leaves the entry's layout alone.
    return append_fixed<26, kPwmFlushAt>(c, sub::kDelayPwmToStart, crd, pwmno, on_off, delay_value, delay_mode,
                                         ReverseTime);
}
int32_t QXTOB_Pack_AheadPwmToStop(uint16_t c, uint16_t crd, uint16_t pwmno, uint16_t on_off, double ahead_value,
                                  uint16_t ahead_mode, double ReverseTime) {
    return append_fixed<26, kPwmFlushAt>(c, sub::kAheadPwmToStop, crd, pwmno, on_off, ahead_value, ahead_mode,
                                         ReverseTime);
}
int32_t QXTOB_Pack_WritePwm(uint16_t c, uint16_t crd, uint16_t pwmno, uint16_t on_off, double ReverseTime) {
    return append_fixed<16>(c, sub::kWritePwm, crd, pwmno, on_off, ReverseTime);
}
int32_t QXTOB_Pack_SetDaOutput(uint16_t c, uint16_t crd, uint16_t channel, double Vout) {
    return append_fixed<14>(c, sub::kSetDaOutput, crd, channel, Vout);
}
int32_t QXTOB_Pack_SetDaEnable(uint16_t c, uint16_t crd, uint16_t enable, uint16_t channel, int32_t mark) {
    // enable goes before channel; both are uint16_t, so the compiler would not notice them
    // swapped.
    return append_fixed<12>(c, sub::kSetDaEnable, crd, enable, channel, mark);
}
int32_t QXTOB_Pack_SetDaFollowSpeed(uint16_t c, uint16_t crd, uint16_t da_no, double MaxVel, double MaxValue,
                                    double acc_offset, double dec_offset, double acc_time, double dec_time) {
    // 4 + 2 + 6 x 8 = 54 bytes, the longest of the fixed entries.
    return append_fixed<54>(c, sub::kSetDaFollowSpeed, crd, da_no, MaxVel, MaxValue, acc_offset, dec_offset, acc_time,
                            dec_time);
}
int32_t QXTOB_Pack_Gear(uint16_t c, uint16_t crd, uint16_t axis, double dist, uint16_t follow_mode, int32_t imark) {
    return append_fixed<20>(c, sub::kGear, crd, axis, dist, follow_mode, imark);
}
int32_t QXTOB_Pack_Vmove(uint16_t c, uint16_t crd, uint16_t axis, double vel, double acc, uint16_t dir, int32_t imark) {
    return append_fixed<28>(c, sub::kVmove, crd, axis, vel, acc, dir, imark);
}
int32_t QXTOB_Pack_VmoveStop(uint16_t c, uint16_t crd, uint16_t axis, double dec, int32_t imark) {
    return append_fixed<18>(c, sub::kVmoveStop, crd, axis, dec, imark);
}
int32_t QXTOB_Pack_DelayOutbitToStartPath(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_value,
                                          uint16_t delay_mode, double ReverseTime) {
    // The three Path forms share field order and size with their namesakes above and differ in the
    // sub-command, so a layout change in one has to be repeated in the other.
    return append_fixed<26>(c, sub::kDelayOutbitToStartPath, crd, bitno, on_off, delay_value, delay_mode, ReverseTime);
}
int32_t QXTOB_Pack_DelayOutbitToStopPath(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double delay_time,
                                         double ReverseTime) {
    return append_fixed<24>(c, sub::kDelayOutbitToStopPath, crd, bitno, on_off, delay_time, ReverseTime);
}
int32_t QXTOB_Pack_AheadOutbitToStopPath(uint16_t c, uint16_t crd, uint16_t bitno, uint16_t on_off, double ahead_value,
                                         uint16_t ahead_mode, double ReverseTime) {
    return append_fixed<26>(c, sub::kAheadOutbitToStopPath, crd, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
}
int32_t QXTOB_Pack_SetVectorProfile(uint16_t c, uint16_t crd, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                                    double Stop_Vel) {
    // 4 + 5 x 8 = 44 bytes; five doubles in a row, so their order rests on this call alone.
    return append_fixed<44>(c, sub::kSetVectorProfile, crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}
int32_t QXTOB_Pack_SetVectorSProfile(uint16_t c, uint16_t crd, uint16_t s_mode, double s_para) {
    return append_fixed<14>(c, sub::kSetVectorSProfile, crd, s_mode, s_para);
}

}  // namespace mh::ctrlcmd
