// The single moves that run as a one-segment list on the older set's list path (the q7216_ forms
// on a card of either command set, the kar_ forms on an older-set card): a value the list's open
// or the segment cannot carry is refused before the first request, the run-state query
// included; the largest value that fits goes out in the segment's request.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::CardKind;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

enum class Set { kOlder, kNewer };

// A card whose host keeps the list state (type 0x9A14), six axes at 0, four coordinate systems,
// 3 position decimals. The newer-set card answers the
// smoothing-time parameter and the single-axis commands with 0.
class OneMove : public mh::test::ListCardTest, public testing::WithParamInterface<Set> {
protected:
    void SetUp() override {
        if (GetParam() == Set::kOlder) {
            plug_list(0x9A14);
        } else {
            plug(CardKind::kNewer, 6);
            list_ = std::make_unique<mh::sim::ListModel>();
            list_->attach(firmware());
            ctx().m_dwCardType = 0x9A14;
            ctx().m_byPosDecimals = 3;
            ctx().m_byCrdNum = 4;
            for (uint16_t id : {2, 3, 4, 5}) firmware().script(id, CardAnswer{0, {}});
        }
        clear_requests();
    }
    // The one request of `command` since the last clear (empty when there is none or several).
    Bytes only(uint16_t command) {
        Bytes out;
        int seen = 0;
        for (const auto& r : firmware().requests())
            if (r.command == command && ++seen == 1) out = r.bytes;
        return seen == 1 ? out : Bytes{};
    }
    // Coordinate system 0 as the list commands name it: mapped onto 2 on the older set only.
    uint8_t list_no() const { return GetParam() == Set::kOlder ? 2 : 0; }
};

const uint16_t kAxes[] = {0, 1};
const double kEnd[] = {1.0, 2.0};
const double kCentre[] = {0.5, 0.0};
const double kMid[] = {0.5, 1.5};

struct Refused {
    const char* what;
    bool older_only;  // a kar_ form: on a newer-set card it takes the newer set's route
    std::function<uint16_t()> call;
};

// Each value one past what the list's open or the segment carries: 2, and not one request.
TEST_P(OneMove, ValueBeyondItsFieldSendsNothing) {
    const uint16_t off_card[] = {0, 6};  // the card has axes 0 to 5; the open carries them
    const uint16_t twice[] = {1, 1};
    const Refused rows[] = {
        {"q7216_arc_move_center_unit Arc_Dir 256", false,
         [] { return q7216_arc_move_center_unit(kCard, 0, 2, kAxes, kEnd, kCentre, 256, 0, 1); }},
        {"q7216_circle_move_center_unit Arc_Dir 256", false,
         [] { return q7216_circle_move_center_unit(kCard, 0, 2, kAxes, kEnd, kCentre, 256, 0, 1); }},
        {"q7216_arc_move_radius_unit Arc_Dir 256", false,
         [] { return q7216_arc_move_radius_unit(kCard, 0, 2, kAxes, kEnd, 3.0, 256, 0, 1); }},
        {"q7216_arc_move_center_unit Arc_Dir 65535", false,
         [] { return q7216_arc_move_center_unit(kCard, 0, 2, kAxes, kEnd, kCentre, 65535, 0, 0); }},
        {"q7216_line_unit axis 6", false, [&] { return q7216_line_unit(kCard, 0, 2, off_card, kEnd, 1); }},
        {"q7216_line_unit axis given twice", false, [&] { return q7216_line_unit(kCard, 0, 2, twice, kEnd, 1); }},
        {"q7216_line_unit one axis", false, [] { return q7216_line_unit(kCard, 0, 1, kAxes, kEnd, 1); }},
        {"q7216_line_unit_follow axis 6", false,
         [&] { return q7216_line_unit_follow(kCard, 0, 2, off_card, kEnd, 1); }},
        {"q7216_arc_move_3points_unit axis given twice", false,
         [&] { return q7216_arc_move_3points_unit(kCard, 0, 2, twice, kEnd, kMid, 0, 1); }},
        {"q7216_circle_move_center_unit axis 6", false,
         [&] { return q7216_circle_move_center_unit(kCard, 0, 2, off_card, kEnd, kCentre, 0, 0, 1); }},
        {"kar_rectangle_move_unit axis 6", false,
         [&] { return kar_rectangle_move_unit(kCard, 0, 2, off_card, kEnd, kMid, 1, 0, 1); }},
        {"kar_rectangle_move_unit axis given twice", false,
         [&] { return kar_rectangle_move_unit(kCard, 0, 2, twice, kEnd, kMid, 1, 0, 1); }},
        {"kar_arc_move_center_unit Arc_Dir 256", true,
         [] { return kar_arc_move_center_unit(kCard, 0, 2, kAxes, kEnd, kCentre, 256, 0, 1); }},
        {"kar_circle_move_center_unit Arc_Dir 256", true,
         [] { return kar_circle_move_center_unit(kCard, 0, 2, kAxes, kEnd, kCentre, 256, 0, 1); }},
        {"kar_arc_move_radius_unit Arc_Dir 256", true,
         [] { return kar_arc_move_radius_unit(kCard, 0, 2, kAxes, kEnd, 3.0, 256, 0, 1); }},
        {"kar_line_unit axis 6", true, [&] { return kar_line_unit(kCard, 0, 2, off_card, kEnd, 1); }},
    };
    for (const Refused& r : rows) {
        if (r.older_only && GetParam() != Set::kOlder) continue;
        clear_requests();
        EXPECT_EQ(r.call(), 2) << r.what;
        EXPECT_EQ(firmware().request_count(), 0u) << r.what;
    }
}

struct Carried {
    const char* what;
    uint16_t command;
    std::function<uint16_t()> call;
    Bytes segment;
};

// The largest value that fits goes out in the segment, laid out as 174 and 175 take it (the list
// opened with 261: origin 0, so the values are the caller's thousandths).
TEST_P(OneMove, LargestValueTravelsInTheSegment) {
    const double far[] = {2147483.647, -2147483.648};  // i32 ends in thousandths
    // 175, 28 + 8n: 6 list, 7 n, 8 mark, 12 type, 13 dir, 14 posi_mode 1, 15 decimals, 16 radius,
    // 20 plane, 24 turns, 28 ends, then centres.
    const uint8_t list = list_no();
    const auto arc = [list](uint8_t type, uint8_t dir, int32_t radius, int32_t c0, int32_t c1) {
        return Bytes(Packet(44, 175)
                         .u8(6, list)
                         .u8(7, 2)
                         .u8(12, type)
                         .u8(13, dir)
                         .u8(14, 1)
                         .u8(15, 3)
                         .i32(16, radius)
                         .i32(28, 1000)
                         .i32(32, 2000)
                         .i32(36, c0)
                         .i32(40, c1));
    };
    const Carried rows[] = {
        {"q7216_arc_move_center_unit Arc_Dir 255", 175,
         [] { return q7216_arc_move_center_unit(kCard, 0, 2, kAxes, kEnd, kCentre, 255, 0, 1); },
         arc(0, 255, 0, 500, 0)},
        {"q7216_circle_move_center_unit Arc_Dir 255", 175,
         [] { return q7216_circle_move_center_unit(kCard, 0, 2, kAxes, kEnd, kCentre, 255, 0, 1); },
         arc(4, 255, 0, 500, 0)},
        // The radius arc carries its end as the centre array too.
        {"q7216_arc_move_radius_unit Arc_Dir 255", 175,
         [] { return q7216_arc_move_radius_unit(kCard, 0, 2, kAxes, kEnd, 3.0, 255, 0, 1); },
         arc(2, 255, 3000, 1000, 2000)},
        // 174, 20 + 4n: 6 list, 7 posi_mode 1, 8 n, 12 mark, 16 decimals, 20 positions.
        {"q7216_line_unit at the ends of 32 bits", 174, [&] { return q7216_line_unit(kCard, 0, 2, kAxes, far, 1); },
         Bytes(Packet(28, 174).u8(6, list).u8(7, 1).u8(8, 2).u8(16, 3).i32(20, INT32_MAX).i32(24, INT32_MIN))},
    };
    for (const Carried& r : rows) {
        clear_requests();
        EXPECT_EQ(r.call(), 0) << r.what;
        EXPECT_EQ(only(r.command), r.segment) << r.what;
    }
    if (GetParam() != Set::kOlder) return;
    clear_requests();
    ASSERT_EQ(kar_arc_move_center_unit(kCard, 0, 2, kAxes, kEnd, kCentre, 255, 0, 1), 0);
    EXPECT_EQ(only(175), arc(0, 255, 0, 500, 0));
}

INSTANTIATE_TEST_SUITE_P(BothSets, OneMove, testing::Values(Set::kOlder, Set::kNewer),
                         [](const testing::TestParamInfo<Set>& info) {
                             return std::string(info.param == Set::kOlder ? "Older" : "Newer");
                         });

}  // namespace MH_TEST_UNIT
}  // namespace
