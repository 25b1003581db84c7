// The simulated card's pack decoder against the library's packers: every opcode round-trips,
// line and centre-arc records reach the list as the same items the direct requests make, and a
// block with an unknown opcode or a record past its end is refused.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "card/list_model.h"
#include "card/pack_model.h"
#include "card_models/axis_fixture.h"
#include "card_models/conti_pack.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

using mh::models::PackArgs;
using mh::models::PackField;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture that joins the host's packers to a simulated card able to decode them. The list model
// and the pack model both attach to one firmware, and the pack model is given the list model, so a
// decoded block can end up in the list the tests read. Packing is already on when a test body
// starts.
class PackDecoder : public mh::test::AxisCardTest {
protected:
    void SetUp() override {
        plug(mh::test::CardKind::kPlatform7339, 4);
        ctx().m_byCrdNum = 4;
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        pack_ = std::make_unique<mh::sim::PackModel>(list_.get());
        pack_->attach(firmware());
        // Both models are attached by now, so they are in place for the first pack request. A
        // failed assert in SetUp makes gtest skip the test body, though TearDown still runs.
        ASSERT_EQ(kar_conti_pack_on(kCard), 0);
        clear_requests();
    }
    void TearDown() override {
        // The status is ignored because a test may have switched packing off already. This runs
        // before the base teardown, while the fixture's card is still set up.
        kar_conti_pack_off(kCard);
        AxisCardTest::TearDown();
    }
    // Declared before pack_, which holds a raw pointer to it: members are destroyed in reverse
    // order, so the list outlives its user.
    std::unique_ptr<mh::sim::ListModel> list_;
    std::unique_ptr<mh::sim::PackModel> pack_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Packs one record per row of the packer's own table, so a row added there is covered without a
// change here. Only the opcodes are compared, in number and order, not the decoded field values.
TEST_F(PackDecoder, EveryOpcodeRoundTrips) {
    const uint16_t axes[] = {0, 1};
    const double a[] = {1.0, 2.0};
    const double b[] = {3.0, 4.0};
    std::vector<uint16_t> sent;
    // Scalars 1, 2, 3, ... in table order (crd 1 first), two axes for the segments.
    const auto append = [&](uint16_t op, size_t k, std::initializer_list<const double*> arrays) -> uint16_t {
        // The length of a braced list is fixed at compile time, so each scalar count needs its own
        // literal. A row with no scalars or more than 12 gets 99, which fails the status check
        // below.
        switch (k) {
            case 1: return mh::models::conti_pack_append(kCard, op, PackArgs{{1}, 2, axes, arrays});
            case 2: return mh::models::conti_pack_append(kCard, op, PackArgs{{1, 2}, 2, axes, arrays});
            case 3: return mh::models::conti_pack_append(kCard, op, PackArgs{{1, 2, 3}, 2, axes, arrays});
            case 4: return mh::models::conti_pack_append(kCard, op, PackArgs{{1, 2, 3, 4}, 2, axes, arrays});
            case 5: return mh::models::conti_pack_append(kCard, op, PackArgs{{1, 2, 3, 4, 5}, 2, axes, arrays});
            case 6: return mh::models::conti_pack_append(kCard, op, PackArgs{{1, 2, 3, 4, 5, 6}, 2, axes, arrays});
            case 7: return mh::models::conti_pack_append(kCard, op, PackArgs{{1, 2, 3, 4, 5, 6, 7}, 2, axes, arrays});
            case 8:
                return mh::models::conti_pack_append(kCard, op, PackArgs{{1, 2, 3, 4, 5, 6, 7, 8}, 2, axes, arrays});
            case 9:
                return mh::models::conti_pack_append(kCard, op, PackArgs{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, axes, arrays});
            case 10:
                return mh::models::conti_pack_append(kCard, op,
                                                     PackArgs{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, axes, arrays});
            case 11:
                return mh::models::conti_pack_append(kCard, op,
                                                     PackArgs{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2, axes, arrays});
            case 12:
                return mh::models::conti_pack_append(
                    kCard, op, PackArgs{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, axes, arrays});
            default: return 99;
        }
    };
    for (const mh::models::PackRow& row : mh::models::pack_rows()) {
        size_t scalars = 0, arrays = 0;
        // Field kinds other than these four are not counted. A row with three scalar fields and
        // one per-axis field is packed as {1, 2, 3} with {a}.
        for (PackField f : row.fields) {
            if (f == PackField::kU16 || f == PackField::kI32 || f == PackField::kF64) ++scalars;
            if (f == PackField::kPerAxis) ++arrays;
        }
        SCOPED_TRACE(row.opcode);
        // The choice below knows two arrays at most; a row with three would otherwise be packed
        // with none.
        ASSERT_LE(arrays, 2u);
        const uint16_t status = arrays == 2   ? append(row.opcode, scalars, {a, b})
                                : arrays == 1 ? append(row.opcode, scalars, {a})
                                              : append(row.opcode, scalars, {});
        ASSERT_EQ(status, 0);
        sent.push_back(row.opcode);
    }
    // Flushed before the decoder is read, so that records still held on the host are sent too.
    ASSERT_EQ(kar_conti_pack_flush(kCard), 0);
    EXPECT_FALSE(pack_->fault());
    std::vector<uint16_t> decoded;
    for (const auto& r : pack_->records()) decoded.push_back(r.opcode);
    EXPECT_EQ(decoded, sent);
}

TEST_F(PackDecoder, PackedSegmentsReachTheListAsDirectOnes) {
    const uint16_t axes[] = {0, 1};
    const double end[] = {10.0, 5.0};
    const double centre[] = {5.0, 0.0};
    ASSERT_EQ(mh::models::conti_pack_append(kCard, 268, PackArgs{{1, 1, 7}, 2, axes, {end}}), 0);
    ASSERT_EQ(mh::models::conti_pack_append(kCard, 269, PackArgs{{1, 1, 0, 1, 8}, 2, axes, {end, centre}}), 0);
    ASSERT_EQ(kar_conti_pack_flush(kCard), 0);
    // Packing ends here so that the next two calls go out as direct requests.
    ASSERT_EQ(kar_conti_pack_off(kCard), 0);
    ASSERT_EQ(qxtob_conti_line_unit(kCard, 1, 2, axes, end, 1, 7), 0);
    ASSERT_EQ(qxtob_conti_arc_move_center_unit(kCard, 1, 2, axes, end, centre, 1, 0, 1, 8), 0);
    const auto items = list_->list(1).items;
    // Items 0 and 1 came from the pack and 2 and 3 from the direct calls, hence the pairs 0 with 2
    // and 1 with 3. The assert also guards the indexing.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].bytes, items[2].bytes);
    EXPECT_EQ(items[1].bytes, items[3].bytes);
}

// The blocks go straight to kar_send_pack instead of through conti_pack_append, so the test sets
// every byte itself. Opcodes are stored low byte first: 0x14, 0x01 is 0x0114, or 276.
TEST_F(PackDecoder, UnknownOpcodeOrRecordPastTheBlockIsRefused) {
    const uint8_t unknown[] = {0x14, 0x01, 0x01, 0x00};  // opcode 276
    EXPECT_EQ(kar_send_pack(kCard, 0, sizeof unknown, unknown), 2);
    EXPECT_TRUE(pack_->fault());
    const uint8_t cut[] = {0x0D, 0x01, 0x01, 0x00, 0x00, 0x00};  // a delay record of 16 bytes, cut at 6
    // Only the status is checked here, as fault() was already true before this send.
    EXPECT_EQ(kar_send_pack(kCard, 0, sizeof cut, cut), 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
