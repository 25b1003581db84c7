/*
 * Sets up the wafer compare function and reads back measured positions and values in batches. The
 * configuration and point list commands are plain rows; the batched read is written out because
 * its reply holds two tables whose used part depends on a count. That reply is decoded into a
 * local record, and the caller's arrays are touched only once the whole record is accepted.
 */
#include "controller_commands/wafer.h"

#include <algorithm>
#include <array>

#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {

namespace {
// Reply data offsets of the batched read: two fixed tables of 100 entries.
constexpr size_t kBatchAt = 0;
constexpr size_t kBatchCountAt = 2;
constexpr size_t kPositionsAt = 6;
// The values start behind room for all 100 positions, at 6 + 800 = 806, however few entries are
// used.
constexpr size_t kValuesAt = kPositionsAt + 8 * kWaferMaxEntries;
}  // namespace

MH_CTRL_ROW(QXTOB_Wafer_CompareConfig, cmd::kWaferCompareConfig, 10, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kU8, 2), in(9, Wire::kU8, 3));
MH_CTRL_ROW(QXTOB_Wafer_ClearPoints, cmd::kWaferClearPoints, 6);
// The fields fill the bytes from 6 to 24: a u16, then two f64 at 8 and 16.
MH_CTRL_ROW(QXTOB_Wafer_AddPoint, cmd::kWaferAddPoint, 24, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2));

int32_t QXTOB_Wafer_GetValue(uint16_t connect_no, uint16_t* batch, uint16_t* n, int64_t* positions, int32_t* values) {
    // Tested before the pointers, so an invalid connection number is reported even when the tables
    // are null.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (positions == nullptr || values == nullptr) return kBadArgument;
    NetRequest request(cmd::kWaferGetValue);
    request.args().u8(0);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    struct Batch {
        uint16_t batch;
        uint16_t count;
        std::array<int64_t, kWaferMaxEntries> positions;
        std::array<int32_t, kWaferMaxEntries> values;
    };
    // Two fixed tables of 100 entries, of which the count's first are read.
    const auto [read, v] = decode(reply, [](const Fields& r) {
        Batch got{};
        got.batch = r.u16(kBatchAt);
        got.count = r.u16(kBatchCountAt);
        r.require(got.count <= kWaferMaxEntries);
        r.count(got.count, kPositionsAt, 8);
        // With a count of 1 the reply must still reach byte 810, because the value table does not
        // move up.
        r.count(got.count, kValuesAt, 4);
        // The second bound keeps the indexing inside the arrays whatever count the reply carried.
        for (size_t i = 0; i < got.count && i < kWaferMaxEntries; ++i) {
            got.positions[i] = r.i64(kPositionsAt + 8 * i);
            got.values[i] = r.i32(kValuesAt + 4 * i);
        }
        return got;
    });
    if (read != kOk) return read;
    if (batch != nullptr) *batch = v.batch;
    if (n != nullptr) *n = v.count;
    // Only the first count entries are overwritten; the rest of the caller's arrays keep their
    // contents.
    std::copy_n(v.positions.begin(), v.count, positions);
    std::copy_n(v.values.begin(), v.count, values);
    return kOk;
}

}  // namespace mh::ctrlcmd
