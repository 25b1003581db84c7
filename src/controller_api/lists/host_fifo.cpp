// The host FIFO of list commands: lines, IO actions, list gear moves and vector-profile changes
// collected on the host as 34-byte records and sent 50 at a time as one command 279. Each
// connection has its own FIFO per coordinate system, so records queued on one connection never
// leave on another.
//
// As the controller expects: a batch whose send fails is dropped (its records do not come
// back); switching the FIFO off does not send what it holds.
//
// A connection's FIFOs are made when it queues its first record and then kept for the process:
// most applications queue on few connections, if any, so the 255 x 16 FIFOs are not held in
// static storage. When they cannot be made the record is refused with 6.
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>

#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/host_fifo.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

struct HostFifo {
    uint8_t records[ctrlcmd::kFifoBatchRecords][ctrlcmd::kFifoRecordSize];
    uint32_t count;
    uint8_t last_profile[ctrlcmd::kFifoRecordSize];
};
// Per connection, its kMaxCoords FIFOs once it has queued a record; null before.
std::array<std::atomic<HostFifo*>, kControllerCount> g_ContiFifo{};

constexpr uint16_t kNoFifoMemory = 6;

// The FIFO of a coordinate system; null while its connection has queued nothing (an empty FIFO).
HostFifo* held_fifo(uint16_t c, uint16_t Crd) {
    HostFifo* set = g_ContiFifo[c].load(std::memory_order_acquire);
    return set == nullptr ? nullptr : &set[Crd];
}

// The same, made on the connection's first record; null when no memory is left.
HostFifo* fifo_for_records(uint16_t c, uint16_t Crd) {
    if (HostFifo* f = held_fifo(c, Crd)) return f;
    HostFifo* made = new (std::nothrow) HostFifo[kMaxCoords]();
    if (made == nullptr) return nullptr;
    HostFifo* before = nullptr;
    if (!g_ContiFifo[c].compare_exchange_strong(before, made, std::memory_order_acq_rel)) {
        delete[] made;  // another thread made them first
        made = before;
    }
    return &made[Crd];
}

// Appends one record; the 50th sends the batch, which is dropped whatever the send returned.
// A record whose value did not fit its field (none) is refused with 2 and nothing is queued.
uint16_t fifo_append(uint16_t c, uint16_t Crd, const std::optional<ctrlcmd::FifoRecord>& record) {
    if (!record) return kBadArgument;
    HostFifo* f = fifo_for_records(c, Crd);
    if (f == nullptr) return kNoFifoMemory;
    // not a reply: a request record queued by the host
    std::memcpy(f->records[f->count], record->data(), ctrlcmd::kFifoRecordSize);
    if (++f->count < ctrlcmd::kFifoBatchRecords) return kOk;
    return to_status(fifo_send(c, Crd));
}

bool fifo_args_ok(uint16_t c, uint16_t Crd) { return crd_ok(c, Crd); }

}  // namespace

void store_list_positions(uint16_t connect_no, uint16_t Crd, uint16_t n, const uint16_t* axes, const double* pos) {
    ControllerInfo& info = controller_info(connect_no);
    for (uint16_t i = 0; i < n; ++i)
        if (axes[i] < kMaxAxes) info.m_adListPos[Crd][axes[i]] = pos[i];
}

bool host_fifo_on(uint16_t connect_no, uint16_t Crd) {
    return Crd < kMaxCoords && controller_info(connect_no).m_abFifoList[Crd] == 1;
}

int32_t fifo_send(uint16_t c, uint16_t Crd) {
    HostFifo* f = held_fifo(c, Crd);
    if (f == nullptr || f->count == 0) return kOk;
    const uint32_t n = f->count;
    f->count = 0;
    return ctrlcmd::QXTOB_Conti_SendFifoBatch(c, f->records, n * ctrlcmd::kFifoRecordSize);
}

void fifo_flush_before(uint16_t c, uint16_t Crd) {
    if (host_fifo_on(c, Crd)) fifo_send(c, Crd);
}

void fifo_reset(uint16_t c, uint16_t Crd) {
    HostFifo* f = held_fifo(c, Crd);
    if (f == nullptr) return;
    if (f->count != 0) std::memset(f->records, 0, sizeof f->records);
    f->count = 0;
    std::memset(f->last_profile, 0, sizeof f->last_profile);
}

void reset_list_state(uint16_t c) {
    ctrlcmd::pack_reset(c);
    for (uint16_t crd = 0; crd < kMaxCoords; ++crd) fifo_reset(c, crd);
    std::memset(controller_info(c).m_abFifoList, 0, sizeof controller_info(c).m_abFifoList);
}

uint16_t fifo_add_io(uint16_t c, uint16_t Crd, uint16_t bitno, uint16_t on_off, double value, uint16_t action,
                     uint16_t axis, uint16_t pos_source, double time) {
    int32_t ms = 0;
    // The record carries the IO number in one byte.
    if (!io_byte_fits(bitno) || !finite_value(value) || !ctrlcmd::list_thousandths(time, &ms)) return kBadArgument;
    return fifo_append(c, Crd, ctrlcmd::fifo_io_record(Crd, action, value, bitno, on_off, ms, axis, pos_source));
}

uint16_t fifo_add_line(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* pPosList,
                       uint16_t posi_mode) {
    if (AxisNum > ctrlcmd::kFifoLineAxes || (AxisNum != 0 && AxisList == nullptr) || !array_finite(AxisNum, pPosList))
        return kBadArgument;
    const uint16_t status = fifo_append(c, Crd, ctrlcmd::fifo_line_record(Crd, AxisNum, AxisList, pPosList, posi_mode));
    if (status == kOk) store_list_positions(c, Crd, AxisNum, AxisList, pPosList);
    return status;
}

MH_API uint16_t tob_conti_fifo_list_enable(uint16_t ConnectNo, uint16_t Crd, uint16_t enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!fifo_args_ok(ConnectNo, Crd)) return kBadArgument;
    // not sent: the host FIFO switch of the list, kept on the host
    controller_info(ConnectNo).m_abFifoList[Crd] = static_cast<uint8_t>(enable);
    return kOk;
}

MH_API uint16_t tob_conti_line_unit_fifo(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* pPosList, uint16_t posi_mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!fifo_args_ok(ConnectNo, Crd)) return kBadArgument;
    return fifo_add_line(ConnectNo, Crd, AxisNum, AxisList, pPosList, posi_mode);
}

MH_API uint16_t tob_conti_add_io_action(uint16_t ConnectNo, uint16_t Crd, uint16_t bitno, uint16_t on_off, double value,
                                        uint16_t action, uint16_t axis, uint16_t pos_source, double time) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (Crd > kMaxCrd) return kBadArgument;
    return fifo_add_io(ConnectNo, Crd, bitno, on_off, value, action, axis, pos_source, time);
}

uint16_t conti_gear_unit_fifo(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dist, uint16_t follow_mode,
                              int32_t imark) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!fifo_args_ok(ConnectNo, Crd) || !finite_value(dist)) return kBadArgument;
    return fifo_append(ConnectNo, Crd, ctrlcmd::fifo_gear_record(Crd, axis, dist, follow_mode, imark));
}

MH_API uint16_t tob_conti_gear_unit_fifo(uint16_t ConnectNo, uint16_t Crd, uint16_t axis, double dist,
                                         uint16_t follow_mode, int32_t imark) {
    return conti_gear_unit_fifo(ConnectNo, Crd, axis, dist, follow_mode, imark);
}

uint16_t set_vector_profile_unit_fifo(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                      double Tdec, double Stop_Vel, uint16_t form) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!fifo_args_ok(ConnectNo, Crd) || !all_finite(Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel)) return kBadArgument;
    const std::optional<ctrlcmd::FifoRecord> r =
        ctrlcmd::fifo_profile_record(Crd, form, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    if (!r) return kBadArgument;
    // The same profile again changes nothing on the controller: it is not queued twice.
    HostFifo* f = fifo_for_records(ConnectNo, Crd);
    if (f == nullptr) return kNoFifoMemory;
    if (std::memcmp(f->last_profile, r->data(), ctrlcmd::kFifoRecordSize) == 0) return kOk;
    // not a reply: a request record kept by the host
    std::memcpy(f->last_profile, r->data(), ctrlcmd::kFifoRecordSize);
    return fifo_append(ConnectNo, Crd, r);
}

MH_API uint16_t tob_set_vector_profile_unit_fifo(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                                 double Tacc, double Tdec, double Stop_Vel, uint16_t form) {
    return set_vector_profile_unit_fifo(ConnectNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel, form);
}

MH_API uint16_t tob_conti_send_list_fifo(uint16_t ConnectNo, uint16_t Crd) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!fifo_args_ok(ConnectNo, Crd)) return kBadArgument;
    return to_status(fifo_send(ConnectNo, Crd));
}

MH_API uint16_t tob_conti_reset_list_fifo(uint16_t ConnectNo, uint16_t Crd) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!fifo_args_ok(ConnectNo, Crd)) return kBadArgument;
    fifo_reset(ConnectNo, Crd);
    return kOk;
}

}  // namespace mh::ctrlapi
