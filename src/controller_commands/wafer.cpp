#include "controller_commands/wafer.h"

#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {

namespace {
// Reply data offsets of the batched read: two fixed tables of 100 entries.
constexpr size_t kBatchAt = 0;
constexpr size_t kBatchCountAt = 2;
constexpr size_t kPositionsAt = 6;
constexpr size_t kValuesAt = kPositionsAt + 8 * kWaferMaxEntries;
}  // namespace

MH_CTRL_ROW(QXTOB_Wafer_CompareConfig, cmd::kWaferCompareConfig, 10, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kU8, 2), in(9, Wire::kU8, 3));
MH_CTRL_ROW(QXTOB_Wafer_ClearPoints, cmd::kWaferClearPoints, 6);
MH_CTRL_ROW(QXTOB_Wafer_AddPoint, cmd::kWaferAddPoint, 24, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2));

int32_t QXTOB_Wafer_GetValue(uint16_t connect_no, uint16_t* batch, uint16_t* n, int64_t* positions, int32_t* values) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (positions == nullptr || values == nullptr) return kBadArgument;
    NetRequest request(cmd::kWaferGetValue);
    request.args().u8(0);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const WireReader data = reply.data();
    const uint16_t count = data.u16(kBatchCountAt);
    if (!data.has(kBatchAt, 4) || count > kWaferMaxEntries || !data.has(kPositionsAt, 8 * size_t{count}) ||
        !data.has(kValuesAt, 4 * size_t{count}))
        return kBadReplyLength;
    if (batch != nullptr) *batch = data.u16(kBatchAt);
    if (n != nullptr) *n = count;
    for (size_t i = 0; i < count; ++i) {
        positions[i] = data.i64(kPositionsAt + 8 * i);
        values[i] = data.i32(kValuesAt + 4 * i);
    }
    return kOk;
}

}  // namespace mh::ctrlcmd
