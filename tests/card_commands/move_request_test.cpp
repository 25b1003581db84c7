// Request bytes of the card-planned point move (497), the changeable linear move (644) and the
// extended position and encoder reads (274, 275) against the simulated card.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card_commands/extended_settings.h"
#include "card_commands/line_segments.h"
#include "card_commands/planned_move.h"
#include "support/card_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::sim::CardAnswer;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class MoveRequest : public mh::test::SimCardTest {};

double f64_at(const std::vector<uint8_t>& b, size_t off) {
    double v = 0;
    if (off + 8 <= b.size()) std::memcpy(&v, b.data() + off, 8);
    return v;
}

std::vector<uint8_t> f64s(std::initializer_list<double> values) {
    std::vector<uint8_t> out;
    for (double v : values) {
        uint8_t raw[8];
        std::memcpy(raw, &v, 8);
        out.insert(out.end(), raw, raw + 8);
    }
    return out;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(MoveRequest, PlannedMoveCarriesTheParametersOfItsPlanMode) {
    const double params[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        uint16_t plan_mode;
        size_t count;
        uint16_t length;
    };
    for (const Case& c : {Case{2, 7, 77}, Case{3, 9, 93}, Case{4, 10, 101}}) {
        SCOPED_TRACE(c.plan_mode);
        firmware().clear_requests();
        firmware().script_once(kCmdPmoveProUnit, CardAnswer{0, f64s({0.5, 1.5, 2.5, 3.5})});
        double result[4] = {};
        ASSERT_EQ(Motion_PmoveProUnit(card(), 3, -12.5, 1, c.plan_mode, params, result), 0);
        const auto r = last_request();
        ASSERT_EQ(r.command, kCmdPmoveProUnit);
        EXPECT_EQ(mh::test::le16(r.bytes, 0), c.length);
        EXPECT_EQ(r.bytes[6], 3);
        EXPECT_EQ(f64_at(r.bytes, 8), -12.5);
        EXPECT_EQ(r.bytes[16], 1);
        EXPECT_EQ(r.bytes[18], c.plan_mode);
        for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(f64_at(r.bytes, 20 + 8 * i), params[i]) << i;
        // Nothing past the last parameter.
        for (size_t i = 20 + 8 * c.count; i < r.bytes.size(); ++i) EXPECT_EQ(r.bytes[i], 0) << i;
        EXPECT_EQ(result[0], 0.5);
        EXPECT_EQ(result[3], 3.5);
    }
    firmware().clear_requests();
    EXPECT_EQ(Motion_PmoveProUnit(card(), 0, 1.0, 0, 5, params, nullptr), 2);
    EXPECT_EQ(Motion_PmoveProUnit(card(), 0, 1.0, 0, 2, nullptr, nullptr), 2);
    EXPECT_TRUE(requests().empty());
    // A reply without the four results leaves them as they were.
    firmware().script_once(kCmdPmoveProUnit, CardAnswer{0, f64s({9.0})});
    double kept[4] = {7, 7, 7, 7};
    EXPECT_EQ(Motion_PmoveProUnit(card(), 0, 1.0, 0, 2, params, kept), 18);
    EXPECT_EQ(kept[0], 7);
}

TEST_F(MoveRequest, ChangeableLineMoveLayout) {
    firmware().script(kCmdMoveLineChangePos, CardAnswer{});
    const uint16_t axes[3] = {0xF2, 5, 7};
    const double targets[3] = {1.25, -2.5, 100.0};
    // An axis or list beyond its byte would drive another: refused, nothing sent.
    const uint16_t wide[3] = {0x102, 5, 7};
    firmware().clear_requests();
    EXPECT_EQ(Motion_MoveLineChangePos(card(), 2, 3, wide, targets), 2);
    EXPECT_EQ(Motion_MoveLineChangePos(card(), 0x102, 3, axes, targets), 2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(Motion_MoveLineChangePos(card(), 2, 3, axes, targets), 0);
    const auto r = last_request();
    EXPECT_EQ(mh::test::le16(r.bytes, 0), 60);
    EXPECT_EQ(r.bytes[6], 2);
    EXPECT_EQ(r.bytes[7], 1);  // always absolute
    EXPECT_EQ(r.bytes[8], 3);
    EXPECT_EQ(r.bytes[9], 0xF2);
    EXPECT_EQ(r.bytes[10], 5);
    EXPECT_EQ(r.bytes[11], 7);
    EXPECT_EQ(mh::test::le32(r.bytes, 28), 0u);
    EXPECT_EQ(f64_at(r.bytes, 36), 1.25);
    EXPECT_EQ(f64_at(r.bytes, 44), -2.5);
    EXPECT_EQ(f64_at(r.bytes, 52), 100.0);

    firmware().clear_requests();
    EXPECT_EQ(Motion_MoveLineChangePos(card(), 0, 0, nullptr, nullptr), 0);
    uint16_t many[20] = {};
    double far[20] = {};
    EXPECT_EQ(Motion_MoveLineChangePos(card(), 0, 20, many, far), 2);
    EXPECT_TRUE(requests().empty());
    // Nineteen axes still fit between +9 and the mark.
    EXPECT_EQ(Motion_MoveLineChangePos(card(), 0, 19, many, far), 0);
    EXPECT_EQ(mh::test::le16(last_request().bytes, 0), 36 + 8 * 19);
}

TEST_F(MoveRequest, ExtendedReadsWidenTheI32) {
    firmware().script(kCmdGetPositionEx, CardAnswer{0, {0xFB, 0xFF, 0xFF, 0xFF}});
    int64_t value = 0;
    ASSERT_EQ(Axis_GetPositionEx(card(), 4, &value), 0);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(last_request().bytes[6], 4);
    EXPECT_EQ(mh::test::le16(last_request().bytes, 0), 8);
    firmware().script(kCmdGetEncoderEx, CardAnswer{24, {}});
    value = 3;
    EXPECT_EQ(Axis_GetEncoderEx(card(), 1, &value), 24);
    EXPECT_EQ(value, 3);
}
}  // namespace MH_TEST_UNIT
}  // namespace
