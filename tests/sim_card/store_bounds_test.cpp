// The simulated card's stores indexed from the wire, driven with hand-made packets: a size or a
// new entry beyond a store's room is answered with 2 and stores nothing, so no request makes
// the simulator grow without bound; the last entry within the room is still taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/compensation_model.h"
#include "card/fieldbus_model.h"
#include "card/file_store_model.h"
#include "card/param_store.h"
#include "card/table_model.h"
#include "sim_card/card_answer.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::sim::CardFirmwareModel;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

class CardStoreBounds : public testing::Test {
protected:
    void SetUp() override {
        params_.attach(firmware_);
        files_.attach(firmware_);
        compensation_.attach(firmware_);
        tables_.attach(firmware_);
        fieldbus_.attach(firmware_);
    }
    int32_t send(const Packet& p) { return mh::sim::answer_of(firmware_, p).status; }

    // 302 header: type at 6, number 0 at 8, name field (name, its zero and 4) at 10, total at 12,
    // the name from 16.
    static Packet file_header(uint8_t type, const std::string& name, uint32_t total) {
        const auto field = static_cast<uint16_t>(name.size() + 5);
        Packet p(static_cast<uint16_t>(field + 12), 302);
        p.u8(6, type).u16(8, 0).u16(10, field).u32(12, total);
        for (size_t i = 0; i < name.size(); ++i) p.u8(16 + i, static_cast<uint8_t>(name[i]));
        return p;
    }
    // The last chunk of one byte: number 0xFFFF at 8, n at 10, the byte at 12.
    static Packet last_chunk(uint8_t type, uint8_t byte) {
        return Packet(14, 302).u8(6, type).u16(8, 0xFFFF).u16(10, 1).u8(12, byte);
    }

    CardFirmwareModel firmware_;
    mh::sim::ParamStore params_;
    mh::sim::FileStoreModel files_;
    mh::sim::CompensationModel compensation_;
    mh::sim::TableModel tables_;
    mh::sim::FieldbusModel fieldbus_;
};

TEST_F(CardStoreBounds, ParametersStopAtTheStoresRoom) {
    static_assert(mh::sim::kCardParamRoom == 65536);
    for (uint32_t i = 0; i < mh::sim::kCardParamRoom; ++i) params_.set(7, static_cast<uint16_t>(i), 0);
    // Set (16 bytes): id at 6, index at 8, the value at 12.
    EXPECT_EQ(send(Packet(16, 0).u16(6, 8).u16(8, 0xFFFF).u32(12, 0x01020304)), 2);
    EXPECT_FALSE(params_.has(8, 0xFFFF));
    EXPECT_EQ(send(Packet(16, 0).u16(6, 7).u16(8, 0xFFFF).u32(12, 0x01020304)), 0);
    EXPECT_EQ(params_.get(7, 0xFFFF).first, 0x01020304u);
}

TEST_F(CardStoreBounds, FilesStopAtTheStoresRoom) {
    EXPECT_EQ(send(file_header(1, "huge", 0xFFFFFFFF)), 2);
    EXPECT_EQ(send(last_chunk(1, 9)), 2) << "no download was opened";
    EXPECT_EQ(send(file_header(1, "huge", mh::sim::kCardFileRoom + 1)), 2);
    EXPECT_EQ(send(file_header(1, "huge", mh::sim::kCardFileRoom)), 0);

    for (size_t i = 0; i < mh::sim::kCardFilesRoom; ++i) files_.put_file(1, "f" + std::to_string(i), {1});
    EXPECT_EQ(send(file_header(1, "one more", 1)), 2);
    // A file the store holds may be written again.
    ASSERT_EQ(send(file_header(1, "f0", 1)), 0);
    ASSERT_EQ(send(last_chunk(1, 9)), 0);
    EXPECT_EQ(files_.file(1, "f0"), Bytes{9});
}

TEST_F(CardStoreBounds, CompensationGridsStopAtTheirRoom) {
    // 890 (48 bytes): axis at 6, the two reference axes at 8 and 10, the counts at 12 and 14, then
    // the two pairs of f64.
    const auto grid = [](uint16_t first, uint16_t second) {
        return Packet(48, 890).u16(6, 5).u16(8, 1).u16(10, 2).u16(12, first).u16(14, second).f64(16, 0.5);
    };
    struct Case {
        const char* what;
        uint16_t first, second;
        int32_t status;
        uint32_t total_after;
    } cases[] = {
        {"65535 x 65535", 0xFFFF, 0xFFFF, 2, 0},
        {"257 x 256", 257, 256, 2, 0},
        {"256 x 256", 256, 256, 0, 65536},
        {"65535 x 2 keeps the grid before", 0xFFFF, 2, 2, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(send(grid(c.first, c.second)), c.status);
        EXPECT_EQ(compensation_.grid(false, 5).total, c.total_after);
        EXPECT_EQ(compensation_.grid(false, 5).values.size(), c.total_after);
    }
}

TEST_F(CardStoreBounds, TablesStopAtTheirRoom) {
    // Older PT chunk (88 bytes): number at 4, axis at 6, count at 7, ten deltas of position from 8
    // and of time from 48. Each last chunk (0xFFFF) after a finished table extends it.
    const auto last = [](uint8_t count) {
        Packet p(88, 121);
        p.u16(4, 0xFFFF).u8(6, 4).u8(7, count);
        for (uint8_t k = 0; k < count; ++k) p.i32(8 + 4 * k, 5).i32(48 + 4 * k, 2);
        return p;
    };
    for (size_t held = 0; held + 10 <= mh::sim::kCardTableRoom; held += 10) ASSERT_EQ(send(last(10)), 0);
    const size_t short_of_room = mh::sim::kCardTableRoom % 10;
    EXPECT_EQ(send(last(static_cast<uint8_t>(short_of_room + 1))), 2);
    EXPECT_EQ(tables_.table(4).points.size(), mh::sim::kCardTableRoom - short_of_room);
    EXPECT_EQ(send(last(static_cast<uint8_t>(short_of_room))), 0);
    EXPECT_EQ(send(last(1)), 2);
    EXPECT_EQ(tables_.table(4).points.size(), mh::sim::kCardTableRoom);
}

TEST_F(CardStoreBounds, PdoBuffersStopAtTheirRoom) {
    // 721: axis at 8, n at 10, n i32 values from 12.
    const auto add = [](uint16_t axis, uint16_t n) {
        Packet p(static_cast<uint16_t>(12 + 4 * n), 721);
        p.u16(8, axis).u16(10, n);
        for (uint16_t i = 0; i < n; ++i) p.i32(12 + 4 * size_t{i}, i + 1);
        return p;
    };
    // 722: axis mask at 8, n at 16, n i32 values from 20.
    const auto add_multi = [](uint64_t mask, int32_t n) {
        Packet p(static_cast<uint16_t>(20 + 4 * n), 722);
        p.i64(8, static_cast<int64_t>(mask)).i32(16, n);
        for (int32_t i = 0; i < n; ++i) p.i32(20 + 4 * size_t(i), i + 1);
        return p;
    };
    static_assert(mh::sim::kPdoBufferRoom == 4 * 16000 + 1536);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(send(add(3, 16000)), 0);
    EXPECT_EQ(send(add(3, 1537)), 2);
    EXPECT_EQ(fieldbus_.pdo_buffer(3).size(), 64000u);
    EXPECT_EQ(send(add(3, 1536)), 0);
    EXPECT_EQ(send(add(3, 1)), 2);
    // Axes 2 and 3 together: axis 3 is full, so neither takes the values.
    EXPECT_EQ(send(add_multi(0b1100, 1)), 2);
    EXPECT_TRUE(fieldbus_.pdo_buffer(2).empty());
    EXPECT_EQ(send(add_multi(0b0100, 1)), 0);
    EXPECT_EQ(fieldbus_.pdo_buffer(2).size(), 1u);
    EXPECT_EQ(fieldbus_.pdo_buffer(3).size(), mh::sim::kPdoBufferRoom);
}

}  // namespace MH_TEST_UNIT
}  // namespace
