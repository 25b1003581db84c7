/*
 * Builds the byte images of FIFO records in memory; the record functions send nothing, and the one
 * command here is the stop row. Each builder starts a zeroed Record with its type and Crd, then
 * appends packed fields in wire order, so moving one write shifts every field after it. Bytes left
 * unwritten stay 0.
 */
#include "controller_commands/host_fifo.h"

#include "controller_commands/lists.h"
#include "controller_commands/wire.h"

namespace mh::ctrlcmd {
namespace {

constexpr uint8_t kRecordLine = 1;
constexpr uint8_t kRecordIo = 2;
constexpr uint8_t kRecordGear = 3;
constexpr uint8_t kRecordProfile = 10;

// A record under construction: zeroed, type and crd in bytes 0 and 1.
struct Record {
    // Must stay declared before w, whose initializer takes this array's address and size.
    FifoRecord bytes{};
    WireWriter w{bytes.data(), bytes.size()};
    Record(uint16_t type, uint16_t Crd) { w.u8(type).u8(Crd); }
    // The bytes, or none when a value did not fit its field.
    std::optional<FifoRecord> done() const { return w.ok() ? std::optional<FifoRecord>(bytes) : std::nullopt; }
};

}  // namespace

MH_CTRL_ROW(QXTOB_Conti_StopByVel, cmd::kContiStopByVel, 16, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kF64, 2));

std::optional<FifoRecord> fifo_line_record(uint16_t Crd, uint16_t n, const uint16_t* axes, const double* positions,
                                           uint16_t posi_mode) {
    Record r(kRecordLine, Crd);
    r.w.u8(n);
    // Unused slots are written as 0 rather than left out, so the positions and the final flag keep
    // the same offsets for every n.
    for (uint16_t i = 0; i < kFifoLineAxes; ++i) r.w.u8(i < n ? axes[i] : uint16_t{0});
    for (uint16_t i = 0; i < kFifoLineAxes; ++i) r.w.f32(i < n ? positions[i] : 0.0);
    // The flag is inverted on the wire: posi_mode 0 is sent as 1, any other value as 0.
    r.w.u8(posi_mode == 0 ? 1 : 0);
    return r.done();
}

std::optional<FifoRecord> fifo_io_record(uint16_t Crd, uint16_t action, double value, uint16_t bitno, uint16_t on_off,
                                         int32_t ms, uint16_t axis, uint16_t pos_source) {
    Record r(kRecordIo, Crd);
    r.w.u8(action).f32(value).u8(bitno);
    r.w.u8(on_off).i32(ms).u8(axis).u8(pos_source);
    return r.done();
}

FifoRecord fifo_gear_record(uint16_t Crd, uint16_t axis, double dist, uint16_t follow_mode, int32_t imark) {
    Record r(kRecordGear, Crd);
    r.w.u16(axis).f64(dist).u16(follow_mode).i32(imark);
    return r.bytes;
}

std::optional<FifoRecord> fifo_profile_record(uint16_t Crd, uint16_t form, double min_vel, double max_vel, double tacc,
                                              double tdec, double stop_vel) {
    Record r(kRecordProfile, Crd);
    r.w.u8(form).f32(min_vel).f32(max_vel);
    // stop_vel goes ahead of the two times, unlike the parameter order: it sits at byte 11, tacc
    // at 15 and tdec at 19.
    r.w.f32(stop_vel).f32(tacc).f32(tdec);
    return r.done();
}

}  // namespace mh::ctrlcmd
