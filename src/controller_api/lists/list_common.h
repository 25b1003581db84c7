// Steps shared by the continuous-list exports: the coordinate-system check, the route a list
// element takes (pack buffer, host FIFO, or a direct command in the controller's number form),
// the host FIFO itself and the list positions the host remembers per axis.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_commands/host_fifo.h"
#include "controller_commands/list_codes.h"
#include "controller_commands/lists.h"
#include "controller_commands/pack.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::ctrlapi {

// Coordinate systems a controller may have, and list axes a list may hold.
inline constexpr uint16_t kMaxCrd = 15;
inline constexpr uint16_t kMaxListAxes = 64;
// posi_mode 1: absolute targets.
inline constexpr uint16_t kAbsolute = 1;
// Records of the host FIFO that go in one batch, the axes of a FIFO line, a record's bytes.

// One turn of an arc in thousandths of a degree, and the turns beyond the first of an angle of
// m thousandths (m above 0).
inline constexpr int64_t kTurn = 360000;
inline int64_t extra_turns(int64_t m) { return m <= kTurn ? 0 : (m + kTurn - 1) / kTurn - 1; }

// `Crd` at most 15 on a controller with at most 16 coordinate systems.
inline bool crd_ok(uint16_t connect_no, uint16_t Crd) {
    return Crd <= kMaxCrd && controller_info(connect_no).m_wCoordCount <= kMaxCoords;
}

// The number that addresses a coordinate system itself where one field takes an axis or a
// coordinate system (the done test 3, the stops 4 and 5, the vector parameters 63 and 89):
// Crd + 128, added (not or-ed, so no Crd of 128 or more lands on another one's number). Nothing
// when the sum leaves 16 bits; a byte field's writer refuses one beyond 255.
inline std::optional<uint16_t> crd_number(uint16_t Crd) {
    return wire::checked_field<uint16_t>(uint32_t{Crd} + ctrlcmd::kCrdAxisFlag);
}

inline bool finite_value(double v) { return platform::all_finite({v}); }
template <class... D>
bool all_finite(D... v) {
    return platform::all_finite({static_cast<double>(v)...});
}
// n entries of `values`, all finite (a null array with n 0 passes).
inline bool array_finite(uint16_t n, const double* values) {
    if (n == 0) return true;
    if (values == nullptr) return false;
    for (uint16_t i = 0; i < n; ++i)
        if (!finite_value(values[i])) return false;
    return true;
}

// Pack mode of a connection already checked.
inline bool packing(uint16_t connect_no) { return ctrlcmd::pack_mode(connect_no); }

// The number form of a segment on this controller: type gate, then the profile level (the
// wider float form on bus kinds 1 and 2).
inline ctrlcmd::ListForm segment_form(uint16_t connect_no) {
    const ControllerInfo& info = controller_info(connect_no);
    if (type_gate(info.m_nTypeId)) return ctrlcmd::ListForm::kMilli;
    if (feature_present(info.m_nProfileLevel)) return ctrlcmd::ListForm::kDouble;
    return info.m_nBusKind == 1 || info.m_nBusKind == 2 ? ctrlcmd::ListForm::kFloat16 : ctrlcmd::ListForm::kFloat8;
}

// The axis checks of a list open: every axis once and a controller axis (a null list with
// AxisNum above 0 fails). A call that opens a list for its own work asks them before anything.
bool open_axes_ok(uint16_t connect_no, uint16_t AxisNum, const uint16_t* AxisList);

// Whether the line conti_line_unit would send now takes these values on its route (a pack entry,
// a host FIFO record or the direct command in the controller's number form): the checks of
// conti_line_unit and of the route's fields, nothing sent. A call that sends several lines asks
// it for each before the first.
bool conti_line_values_fit(uint16_t connect_no, uint16_t Crd, uint16_t n, const uint16_t* axes, const double* targets,
                           uint16_t posi_mode);

// Whether the centre arc conti_arc_move_center_unit would send now takes these values on its
// route (a pack entry, or the direct command in the controller's number form): its checks and the
// route's fields, nothing sent.
bool conti_centre_arc_values_fit(uint16_t connect_no, uint16_t Crd, uint16_t n, const uint16_t* axes,
                                 const double* targets, const double* centres, uint16_t Arc_Dir, uint16_t posi_mode);

// Stores the given targets as the list positions of their axes (axes below 64 only).
void store_list_positions(uint16_t connect_no, uint16_t Crd, uint16_t n, const uint16_t* axes, const double* pos);

// --- host FIFO (per connection and coordinate system) ---------------------------------------------

// True when the FIFO of `Crd` is switched on (Crd already below 16).
bool host_fifo_on(uint16_t connect_no, uint16_t Crd);
// The free places a list offers the caller: the controller's count, less what the host FIFO may
// still send while it is on.
inline constexpr int32_t kFifoReserve = 100;
inline int32_t list_room(uint16_t connect_no, uint16_t Crd, int32_t space) {
    if (host_fifo_on(connect_no, Crd) && space >= kFifoReserve) return space - kFifoReserve;
    return space;
}
// Sends what the FIFO holds (command 279); the count is 0 afterwards whatever it returned.
int32_t fifo_send(uint16_t connect_no, uint16_t Crd);
// The flush before a direct element that must keep its place: only when the FIFO is on, its
// status ignored.
void fifo_flush_before(uint16_t connect_no, uint16_t Crd);
// Drops what the FIFO holds and forgets the last vector profile.
void fifo_reset(uint16_t connect_no, uint16_t Crd);
// A type-2 record (IO action): time x 1000 truncated; 2 when it does not fit an i32, or when the
// IO number does not fit the record's byte.
uint16_t fifo_add_io(uint16_t connect_no, uint16_t Crd, uint16_t bitno, uint16_t on_off, double value, uint16_t action,
                     uint16_t axis, uint16_t pos_source, double time);
// A type-1 record (line of at most 6 axes); the list positions on success.
uint16_t fifo_add_line(uint16_t connect_no, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                       const double* pPosList, uint16_t posi_mode);

// A newly opened connection: pack mode off and empty, every FIFO switch off and every FIFO empty.
void reset_list_state(uint16_t connect_no);

}  // namespace mh::ctrlapi
