// PVT, PTS, PVTS and PTT tables: the caller's arrays are converted (seconds to milliseconds,
// truncated; user units to thousandths, truncated, for controllers without the table feature),
// announced by a header and sent in numbered frames. The table export checks only the
// connection number, the count and the arrays; the axis goes out as its low byte.
#include <vector>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_commands/convert.h"
#include "controller_commands/tables.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

constexpr uint32_t kMinPoints = 2;
constexpr uint32_t kMaxLongTable = 5000;   // PVT and PVTS
constexpr uint32_t kMaxShortTable = 1000;  // PTS and PTT

// The caller's table converted for the wire. Times: ms truncated toward zero into an unsigned
// 32-bit field. Positions of the older form: thousandths truncated toward zero into a signed
// 32-bit field. A value that does not fit its field (negative time, NaN, beyond 32 bits) fails
// the whole table before anything is sent. Held on the heap: a table may have 5000 points.
struct ConvertedTable {
    std::vector<uint32_t> time_ms;
    std::vector<int32_t> position_thousandths;
};

bool convert(uint32_t count, const double* pTime, const double* pPos, bool older_form, ConvertedTable* t) {
    t->time_ms.resize(count);
    // Seconds to milliseconds is the same x 1000 truncation as units to thousandths.
    for (uint32_t i = 0; i < count; ++i)
        if (!ctrlcmd::thousandths_truncated(pTime[i], &t->time_ms[i])) return false;
    if (older_form) {
        t->position_thousandths.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            if (!ctrlcmd::thousandths_truncated(pPos[i], &t->position_thousandths[i])) return false;
    }
    return true;
}

// Per-point values (velocities or S values) or the two PVTS velocities, passed on unchanged.
struct TableExtras {
    const double* per_point = nullptr;
    double vel_begin = 0.0;
    double vel_end = 0.0;
};

// Steps 3 to 5 of every table export: convert, header, frames in the connection's form.
int32_t send_table(uint16_t ConnectNo, ctrlcmd::TableKind kind, uint16_t axis, uint32_t count, const double* pTime,
                   const double* pPos, const TableExtras& x) {
    const bool older = !feature_present(controller_info(ConnectNo).m_nTableLevel);
    ConvertedTable t;
    if (!convert(count, pTime, pPos, older, &t)) return ctrlcmd::kBadArgument;
    const int32_t header = kind == ctrlcmd::TableKind::kPtt ? ctrlcmd::QXTOB_Table_StartPtt(ConnectNo, axis, count)
                                                            : ctrlcmd::QXTOB_Table_StartPvt(ConnectNo, axis, count);
    if (header != ctrlcmd::kOk) return header;
    const uint32_t* ms = t.time_ms.data();
    const int32_t* thousandths = t.position_thousandths.data();
    switch (kind) {
        case ctrlcmd::TableKind::kPtt:
            return older ? ctrlcmd::QXTOB_Table_SendPtt(ConnectNo, axis, count, ms, thousandths)
                         : ctrlcmd::QXTOB_Table_SendPttDouble(ConnectNo, axis, count, ms, pPos);
        case ctrlcmd::TableKind::kPvt:
            return older ? ctrlcmd::QXTOB_Table_SendPvt(ConnectNo, axis, count, ms, thousandths, x.per_point)
                         : ctrlcmd::QXTOB_Table_SendPvtDouble(ConnectNo, axis, count, ms, pPos, x.per_point);
        case ctrlcmd::TableKind::kPts:
            return older ? ctrlcmd::QXTOB_Table_SendPts(ConnectNo, axis, count, ms, thousandths, x.per_point)
                         : ctrlcmd::QXTOB_Table_SendPtsDouble(ConnectNo, axis, count, ms, pPos, x.per_point);
        case ctrlcmd::TableKind::kPvts:
            return older
                       ? ctrlcmd::QXTOB_Table_SendPvts(ConnectNo, axis, count, ms, thousandths, x.vel_begin, x.vel_end)
                       : ctrlcmd::QXTOB_Table_SendPvtsDouble(ConnectNo, axis, count, ms, pPos, x.vel_begin, x.vel_end);
    }
    return ctrlcmd::kBadArgument;
}

// Steps 1 to 5: the connection number, the count and the arrays, then the table.
uint16_t table_call(uint16_t ConnectNo, ctrlcmd::TableKind kind, uint32_t max_count, uint16_t axis, uint32_t count,
                    const double* pTime, const double* pPos, const TableExtras& x, bool needs_per_point) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (count < kMinPoints || count > max_count) return kBadArgument;
    if (pTime == nullptr || pPos == nullptr || (needs_per_point && x.per_point == nullptr)) return kBadArgument;
    // Every value is checked before the header goes out: one that is not finite gives 2 with
    // nothing sent, wherever it lies in the table.
    if (!mh::platform::all_finite({x.vel_begin, x.vel_end}) || !mh::platform::all_finite(pTime, count) ||
        !mh::platform::all_finite(pPos, count) ||
        (x.per_point != nullptr && !mh::platform::all_finite(x.per_point, count)))
        return kBadArgument;
    return to_status(send_table(ConnectNo, kind, axis, count, pTime, pPos, x));
}

}  // namespace

MH_API uint16_t tob_pvt_table_unit(uint16_t ConnectNo, uint16_t axis, uint32_t count, const double* pTime,
                                   const double* pPos, const double* pVel) {
    const uint16_t status = table_call(ConnectNo, ctrlcmd::TableKind::kPvt, kMaxLongTable, axis, count, pTime, pPos,
                                       {pVel, 0.0, 0.0}, true);
    TOB_CALL_LOG_I16(status, "tob_pvt_table_unit:ConnectNo:%d,axis:%d,count=%d", ConnectNo, axis,
                     static_cast<int32_t>(count));
    return status;
}

MH_API uint16_t tob_pts_table_unit(uint16_t ConnectNo, uint16_t axis, uint32_t count, const double* pTime,
                                   const double* pPos, const double* pS) {
    const uint16_t status =
        table_call(ConnectNo, ctrlcmd::TableKind::kPts, kMaxShortTable, axis, count, pTime, pPos, {pS, 0.0, 0.0}, true);
    TOB_CALL_LOG_I16(status, "tob_pts_table_unit:ConnectNo:%d,axis:%d,count=%d", ConnectNo, axis,
                     static_cast<int32_t>(count));
    return status;
}

MH_API uint16_t tob_pvts_table_unit(uint16_t ConnectNo, uint16_t axis, uint32_t count, const double* pTime,
                                    const double* pPos, double velBegin, double velEnd) {
    const uint16_t status = table_call(ConnectNo, ctrlcmd::TableKind::kPvts, kMaxLongTable, axis, count, pTime, pPos,
                                       {nullptr, velBegin, velEnd}, false);
    TOB_CALL_LOG_I16(status, "tob_pvts_table_unit:ConnectNo:%d,axis:%d,count=%d", ConnectNo, axis,
                     static_cast<int32_t>(count));
    return status;
}

MH_API uint16_t tob_ptt_table_unit(uint16_t ConnectNo, uint16_t axis, uint32_t count, const double* pTime,
                                   const double* pPos) {
    const uint16_t status =
        table_call(ConnectNo, ctrlcmd::TableKind::kPtt, kMaxShortTable, axis, count, pTime, pPos, {}, false);
    TOB_CALL_LOG_I16(status, "tob_ptt_table_unit:ConnectNo:%d,axis:%d,count=%d", ConnectNo, axis,
                     static_cast<int32_t>(count));
    return status;
}

// Writes no log line.
MH_API uint16_t tob_pvt_move(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Table_PvtMove(ConnectNo, AxisNum, AxisList));
}

}  // namespace mh::ctrlapi
