// The pack stream against the simulated card: record layouts from the opcode table (golden bytes
// of a fixed and a per-axis record, the size of every record), the append rule with its early
// flushes, the flush, the switches, and a refused flush that keeps its records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "card/pack_model.h"
#include "card_access/conti_pack_mode.h"
#include "card_models/axis_fixture.h"
#include "card_models/conti_pack.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::models::conti_pack_append;
using mh::models::conti_pack_fill;
using mh::models::PackArgs;
using mh::sim::CardAnswer;
using mh::test::Data;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiPack : public mh::test::AxisCardTest {
protected:
    void SetUp() override {
        plug(mh::test::CardKind::kNewer, 4);
        firmware().script(799, CardAnswer{0, {}});
        ASSERT_EQ(kar_conti_pack_on(kCard), 0);
        clear_requests();
    }
    void TearDown() override {
        kar_conti_pack_off(kCard);
        AxisCardTest::TearDown();
    }
    // The records of the n-th 799 request (length word at 7, records from 9).
    Bytes records(size_t i) {
        const Bytes b = firmware().requests().at(i).bytes;
        const size_t len = b[7] | (b[8] << 8);
        return Bytes(b.begin() + 9, b.begin() + 9 + static_cast<std::ptrdiff_t>(len));
    }
    uint16_t line(double x) {
        const uint16_t axes[] = {0, 1};
        const double pos[] = {x, -x};
        return conti_pack_append(kCard, 268, PackArgs{{1, 1, 7}, 2, axes, {pos}});
    }
    uint16_t delay() { return conti_pack_append(kCard, 265, PackArgs{{1, 0.5, 3}}); }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiPack, FixedAndPerAxisRecordsAsTheTableSays) {
    ASSERT_EQ(delay(), 0);
    ASSERT_EQ(line(2.5), 0);
    ASSERT_EQ(kar_conti_pack_flush(kCard), 0);
    ASSERT_EQ(firmware().request_count(), 1u);
    const Bytes expected = Data()
                               // clang-format off
                               .u16(265).u16(1).f64(0.5).i32(3)                       // delay: 16 bytes
                               .u16(268).u16(1).u16(2).u16(0).u16(1).f64(2.5).f64(-2.5).u16(1).i32(7);  // line: 32
    // clang-format on
    EXPECT_EQ(records(0), expected);
    // The request: flag 0 at 6, length at 7, records from 9, length word 6 + block rounded up.
    const Bytes b = firmware().requests()[0].bytes;
    EXPECT_EQ(b[6], 0);
    EXPECT_EQ(b[0] | (b[1] << 8), 6 + 48 + 3 + 1);
    EXPECT_EQ(conti_pack_fill(kCard), 0u);
}

// The library's table against the simulated card's own size table (written from the record
// layouts, the gantry record with crd, master axis, count, the axes and on_off: 10 + 2n bytes):
// every opcode, every per-axis size for n = 1..4.
TEST_F(ContiPack, RecordSizesOfEveryOpcode) {
    size_t known = 0;
    for (uint16_t opcode = 250; opcode < 330; ++opcode) {
        SCOPED_TRACE(opcode);
        const mh::models::PackRow* row = mh::models::pack_row(opcode);
        ASSERT_EQ(row != nullptr, mh::sim::PackModel::record_bytes(opcode, 1).has_value());
        if (row == nullptr) continue;
        ++known;
        for (uint16_t n = 1; n <= 4; ++n)
            EXPECT_EQ(mh::models::pack_record_bytes(*row, n), mh::sim::PackModel::record_bytes(opcode, n));
    }
    EXPECT_EQ(known, 59u);
    for (uint16_t unused : {276, 282, 310, 312, 316, 320}) EXPECT_EQ(mh::models::pack_row(unused), nullptr);
}

TEST_F(ContiPack, ThirtyTwoLinesFillTheBufferAndTheNextSendsIt) {
    for (int i = 0; i < 31; ++i) ASSERT_EQ(line(i), 0);
    EXPECT_EQ(conti_pack_fill(kCard), 992u);
    ASSERT_EQ(line(31), 0);
    EXPECT_EQ(conti_pack_fill(kCard), 1024u);
    EXPECT_EQ(firmware().request_count(), 0u);
    ASSERT_EQ(line(32), 0);
    ASSERT_EQ(firmware().request_count(), 1u);
    EXPECT_EQ(records(0).size(), 1024u);
    EXPECT_EQ(conti_pack_fill(kCard), 32u);
}

TEST_F(ContiPack, DelayAppendedUpToTheLastByte) {
    for (int i = 0; i < 63; ++i) ASSERT_EQ(delay(), 0);
    ASSERT_EQ(delay(), 0);  // fill 1008 + 16 = 1024
    EXPECT_EQ(firmware().request_count(), 0u);
    ASSERT_EQ(kar_conti_pack_flush(kCard), 0);
    clear_requests();
    // 1010: a delay would end past 1024, so the buffer goes first.
    for (int i = 0; i < 62; ++i) ASSERT_EQ(delay(), 0);
    ASSERT_EQ(conti_pack_append(kCard, 263, PackArgs{{1, 0xF}}), 0);
    ASSERT_EQ(conti_pack_append(kCard, 304, PackArgs{{1, 1}}), 0);
    ASSERT_EQ(conti_pack_append(kCard, 306, PackArgs{{1}}), 0);
    ASSERT_EQ(conti_pack_fill(kCard), 1010u);
    ASSERT_EQ(delay(), 0);
    EXPECT_EQ(firmware().request_count(), 1u);
    EXPECT_EQ(conti_pack_fill(kCard), 16u);
}

TEST_F(ContiPack, PwmDelayFlushesAboveNineHundredNinetyTwo) {
    const PackArgs pwm{{1, 2, 1, 0.5, 0, 0.1}};
    for (int i = 0; i < 62; ++i) ASSERT_EQ(delay(), 0);
    ASSERT_EQ(conti_pack_append(kCard, 275, pwm), 0);  // fill 992: no flush
    EXPECT_EQ(firmware().request_count(), 0u);
    ASSERT_EQ(kar_conti_pack_flush(kCard), 0);
    for (int i = 0; i < 62; ++i) ASSERT_EQ(delay(), 0);
    ASSERT_EQ(conti_pack_append(kCard, 306, PackArgs{{1}}), 0);
    ASSERT_EQ(conti_pack_append(kCard, 277, pwm), 0);  // fill 996: flushed first though it would fit
    EXPECT_EQ(firmware().request_count(), 2u);
    EXPECT_EQ(conti_pack_fill(kCard), 26u);
}

TEST_F(ContiPack, OversizeRecordAndBadArgumentsChangeNothing) {
    ASSERT_EQ(delay(), 0);
    std::vector<uint16_t> axes(102, 0);
    std::vector<double> pos(102, 1.0);
    EXPECT_EQ(conti_pack_append(kCard, 268, PackArgs{{1, 1, 0}, 102, axes.data(), {pos.data()}}), 2);
    EXPECT_EQ(conti_pack_append(kCard, 268, PackArgs{{1, 1, 0}, 2, nullptr, {pos.data()}}), 2);
    EXPECT_EQ(conti_pack_append(kCard, 268, PackArgs{{1, 1}, 2, axes.data(), {pos.data()}}), 2);
    EXPECT_EQ(conti_pack_append(kCard, 276, PackArgs{{1}}), 2);
    // A NaN or an infinity in an f64 field or in an entry of a per-axis array.
    EXPECT_EQ(conti_pack_append(kCard, 265, PackArgs{{1, NAN, 3}}), 2);
    pos[1] = -INFINITY;
    EXPECT_EQ(conti_pack_append(kCard, 268, PackArgs{{1, 1, 0}, 2, axes.data(), {pos.data()}}), 2);
    EXPECT_EQ(conti_pack_append(16, 306, PackArgs{{1}}), 9);
    EXPECT_EQ(conti_pack_fill(kCard), 16u);
    EXPECT_EQ(firmware().request_count(), 0u);
}

// A NaN or an infinity, as a scalar or per axis, is refused before the buffer is looked at: a
// full buffer is not flushed for it.
TEST_F(ContiPack, ValuesNotFiniteAreRefusedBeforeAnyFlush) {
    for (int i = 0; i < 32; ++i) ASSERT_EQ(line(1.0), 0);
    ASSERT_EQ(conti_pack_fill(kCard), 1024u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const uint16_t axes[] = {0, 1};
    const double nan_pos[] = {1.0, nan};
    const double inf_pos[] = {-inf, 1.0};
    EXPECT_EQ(conti_pack_append(kCard, 265, PackArgs{{1, nan, 3}}), 2);
    EXPECT_EQ(conti_pack_append(kCard, 265, PackArgs{{1, inf, 3}}), 2);
    EXPECT_EQ(conti_pack_append(kCard, 268, PackArgs{{1, 1, 7}, 2, axes, {nan_pos}}), 2);
    EXPECT_EQ(conti_pack_append(kCard, 268, PackArgs{{1, 1, 7}, 2, axes, {inf_pos}}), 2);
    EXPECT_EQ(conti_pack_fill(kCard), 1024u);
    EXPECT_EQ(firmware().request_count(), 0u);
}

TEST_F(ContiPack, RefusedFlushKeepsTheRecordsForTheNextOne) {
    ASSERT_EQ(line(1.0), 0);
    firmware().script_once(799, CardAnswer{5, {}});
    EXPECT_EQ(kar_conti_pack_flush(kCard), 5);
    EXPECT_EQ(conti_pack_fill(kCard), 32u);
    ASSERT_EQ(kar_conti_pack_flush(kCard), 0);
    ASSERT_EQ(firmware().request_count(), 2u);
    EXPECT_EQ(records(0), records(1));
    // Off with an empty buffer sends nothing.
    EXPECT_EQ(kar_conti_pack_off(kCard), 0);
    EXPECT_EQ(firmware().request_count(), 2u);
}

TEST_F(ContiPack, OnKeepsRecordsButOffThenOnAfterAFailureDiscardsThem) {
    ASSERT_EQ(delay(), 0);
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    EXPECT_EQ(conti_pack_fill(kCard), 16u);
    firmware().script_once(799, CardAnswer{5, {}});
    EXPECT_EQ(kar_conti_pack_off(kCard), 5);
    EXPECT_FALSE(mh::card::conti_pack_mode_on(kCard));
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    EXPECT_EQ(conti_pack_fill(kCard), 0u);
    EXPECT_EQ(kar_conti_pack_on(16), 9);
}

TEST_F(ContiPack, SendPackTakesAtMostTwelveHundredBytes) {
    std::vector<uint8_t> data(1201, 0xAB);
    EXPECT_EQ(kar_send_pack(kCard, 1, 1201, data.data()), 18);
    EXPECT_EQ(firmware().request_count(), 0u);
    ASSERT_EQ(kar_send_pack(kCard, 1, 1200, data.data()), 0);
    const Bytes b = firmware().requests()[0].bytes;
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[7] | (b[8] << 8), 1200);
}
}  // namespace MH_TEST_UNIT
}  // namespace
