// Continuous lists of the older command set against the simulated card and its list model: the
// opening on both paths, the target bookkeeping of the unit segments as the card decodes them,
// the arc axis rules and plane codes, involute and concentric circles, the wait for room, and a
// whole path run until the list stops.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <utility>
#include <vector>

#include "card_models/crd_common.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::sim::ListItem;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint16_t>;
using Values = std::vector<int64_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiOlder : public mh::test::ListCardTest {
protected:
    static constexpr uint8_t kList = 2;  // coordinate system 0, mapped

    void TearDown() override {
        for (auto& mode : mh::models::g_anContiInvoluteMode) mode = 0;
        ListCardTest::TearDown();
    }
    // Opens coordinate system 0 with `axes` at the given positions (pulses = units).
    void open(std::vector<uint16_t> axes, std::vector<double> positions) {
        for (size_t i = 0; i < axes.size(); ++i) set_position(axes[i], positions[i]);
        ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, static_cast<uint16_t>(axes.size()), axes.data()), 0);
        clear_requests();
    }
    std::vector<ListItem> items() { return list_->list(kList).items; }
    // The ends (or positions) of an item, by the item's layout in the model.
    static Values positions(const ListItem& item, size_t n) {
        const size_t skip = item.command == 175 ? 5 : 0;
        return Values(item.values.begin() + static_cast<std::ptrdiff_t>(skip),
                      item.values.begin() + static_cast<std::ptrdiff_t>(skip + n));
    }
    static Values centres(const ListItem& item, size_t n) {
        return Values(item.values.begin() + static_cast<std::ptrdiff_t>(5 + n),
                      item.values.begin() + static_cast<std::ptrdiff_t>(5 + 2 * n));
    }
    std::vector<double> targets(size_t n) {
        return std::vector<double>(ctx().m_dfContiTarget[kList], ctx().m_dfContiTarget[kList] + n);
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiOlder, OpenTakesTheAbsolutePathWhen261IsKnown) {
    open({0, 1, 2}, {100, 200, 300});
    EXPECT_EQ(list_->list(kList).open_command, 261);
    EXPECT_EQ(list_->list(kList).axes, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(ctx().m_wCrdAxisList[kList].m_wCount, 3);
    EXPECT_EQ(targets(3), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(ctx().m_dfContiOrigin[kList][1], 0.0);

    // A relative line naming two of the three axes sends all three absolute targets.
    const uint16_t axes[] = {2, 0};
    const double d[] = {1.5, -0.25};
    ASSERT_EQ(q7216_conti_line_unit(kCard, 0, 2, axes, d, 0, 11), 0);
    // clang-format off
    EXPECT_EQ(request_of(174),
              Bytes(Packet(32, 174).u8(6, kList).u8(7, 1).u8(8, 3).i32(12, 11).u8(16, 3).i32(20, 99750)
                        .i32(24, 200000).i32(28, 301500)));
    // clang-format on
    EXPECT_EQ(targets(3), (std::vector<double>{99.75, 200, 301.5}));
}

TEST_F(ContiOlder, OpenFallsBackTo161AndWorksRelativeToTheStart) {
    plug_list(0x9A14, false);
    open({0, 1}, {100, 200});
    EXPECT_EQ(list_->list(kList).open_command, 161);
    EXPECT_EQ(ctx().m_dfContiOrigin[kList][0], 100);
    const uint16_t axes[] = {0, 1};
    const double p[] = {110, 150};
    ASSERT_EQ(q7216_conti_line_unit(kCard, 0, 2, axes, p, 1, 1), 0);
    EXPECT_EQ(positions(items().back(), 2), (Values{10000, -50000}));
}

TEST_F(ContiOlder, OpenRules) {
    const uint16_t twice[] = {1, 1};
    const uint16_t beyond[] = {1, 6};
    EXPECT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, twice), 2);
    EXPECT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, beyond), 2);
    EXPECT_EQ(q7216_conti_open_list_extern(kCard, 4, 2, twice), 2);
    EXPECT_EQ(q7216_conti_open_list_extern(16, 0, 2, twice), 9);
    EXPECT_TRUE(commands().empty());
    // Another answer of 261 comes back and leaves the host state.
    firmware().script_once(261, CardAnswer{7, {}});
    const uint16_t axes[] = {0, 1};
    EXPECT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, axes), 7);
    EXPECT_EQ(ctx().m_wCrdAxisList[kList].m_wCount, 0);
    // Cards that keep no host list state: the open sends but leaves the tables alone.
    ctx().m_dwCardType = 0x9D14;
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, axes), 0);
    EXPECT_EQ(ctx().m_wCrdAxisList[kList].m_wCount, 0);
}

TEST_F(ContiOlder, SegmentRefusalsLeaveTheTargets) {
    open({0, 1, 2}, {1, 2, 3});
    const uint16_t one[] = {0};
    const uint16_t two[] = {0, 1};
    const uint16_t twice[] = {0, 0};
    const uint16_t outside[] = {0, 5};
    const double ok[] = {1, 1};
    const double huge[] = {3e6, 0};  // x 1000 past the i32 range
    const double tiny[] = {-3e6, 0};
    const double nan[] = {std::numeric_limits<double>::quiet_NaN(), 0};
    EXPECT_EQ(q7216_conti_line_unit(kCard, 0, 1, one, ok, 1, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit(kCard, 0, 2, twice, ok, 1, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit(kCard, 0, 2, outside, ok, 1, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit(kCard, 0, 2, two, huge, 1, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit(kCard, 0, 2, two, tiny, 0, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit_follow(kCard, 0, 2, two, nan, 1, 0), 2);
    const double c_nan[] = {0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, two, ok, c_nan, 0, -2, 1, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit_extern(kCard, 0, 2, two, huge, ok, 1, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit(kCard, 0, 2, two, nullptr, 1, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit(kCard, 4, 2, two, ok, 1, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit(16, 0, 2, two, ok, 1, 0), 9);
    // 31 passes the masked check on a card with 16 coordinate systems but has no host row.
    ctx().m_byCrdNum = 16;
    EXPECT_EQ(q7216_conti_line_unit(kCard, 31, 2, two, ok, 1, 0), 2);
    EXPECT_EQ(q7216_conti_open_list_extern(kCard, 31, 2, two), 2);
    ctx().m_byCrdNum = 4;
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(targets(3), (std::vector<double>{1, 2, 3}));

    // A refusal by the card leaves them too.
    firmware().script_once(174, CardAnswer{7, {}});
    EXPECT_EQ(q7216_conti_line_unit(kCard, 0, 2, two, ok, 0, 0), 7);
    EXPECT_EQ(targets(3), (std::vector<double>{1, 2, 3}));

    // A list of seven axes takes no unit segments.
    open({0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0});
    ctx().m_wCrdAxisList[kList][6] = 6;
    ctx().m_wCrdAxisList[kList].m_wCount = 7;
    EXPECT_EQ(q7216_conti_line_unit(kCard, 0, 2, two, ok, 1, 0), 2);
    EXPECT_TRUE(commands().empty());
}

TEST_F(ContiOlder, LineVariants) {
    open({0, 1}, {10, 20});
    const uint16_t axes[] = {0, 1};
    const double p[] = {1, 2};
    const double c[] = {0.5, 0.25};
    ASSERT_EQ(q7216_conti_line_unit_64(kCard, 0, 2, axes, p, 0, 3), 0);
    EXPECT_EQ(positions(items().back(), 2), (Values{11000, 22000}));
    ASSERT_EQ(q7216_conti_line_unit_extend(kCard, 0, 2, axes, p, 1, 0.5, 2, 4), 0);
    EXPECT_EQ(request_of(278)[16], 2);
    EXPECT_EQ(positions(items().back(), 2), (Values{1000, 2000}));
    ASSERT_EQ(q7216_conti_line_unit_follow(kCard, 0, 2, axes, p, 0, 5), 0);
    EXPECT_EQ(positions(items().back(), 2), (Values{2000, 4000}));
    // 177: targets, then the second vector from the targets before the call.
    ASSERT_EQ(q7216_conti_line_unit_extern(kCard, 0, 2, axes, p, c, 0, 6), 0);
    EXPECT_EQ(items().back().values, (Values{3000, 6000, 2500, 4250}));
    ASSERT_EQ(q7216_conti_arc_move_center_unit_extern(kCard, 0, 2, axes, p, c, 1.5, 1, 7), 0);
    EXPECT_EQ(items().back().values, (Values{1000, 2000, 500, 250}));
    EXPECT_EQ(items().back().mark, 7);
}

TEST_F(ContiOlder, ArcAxisRulesAndPlanes) {
    open({0, 1, 2, 3}, {0, 0, 0, 0});
    const double t[] = {10, 0, 5};
    const double c[] = {5, 0, 0};
    // Slots 0 and 2 give plane 1; the third axis in the fourth slot is refused.
    const uint16_t xz[] = {0, 2};
    ASSERT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, xz, t, c, 1, 0, 1, 8), 0);
    EXPECT_EQ(items().back().values[3], 1);
    const uint16_t yz[] = {2, 1};
    ASSERT_EQ(q7216_conti_arc_move_radius_unit(kCard, 0, 2, yz, t, 5.0, 0, 0, 1, 8), 0);
    EXPECT_EQ(items().back().values[3], 2);
    EXPECT_EQ(items().back().values[2], 5000);  // radius
    const uint16_t third_in_fourth[] = {0, 1, 3};
    EXPECT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 3, third_in_fourth, t, c, 1, 0, 1, 8), 2);

    // A fourth axis beyond the first three slots moves linearly with the arc.
    const uint16_t helix[] = {0, 1, 2, 3};
    const double th[] = {0, 0, 0, 7};
    const double ch[] = {5, 0, 0, 0};
    ASSERT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 4, helix, th, ch, 0, 1, 1, 9), 0);
    EXPECT_EQ(positions(items().back(), 4), (Values{0, 0, 0, 7000}));
    EXPECT_EQ(items().back().values[4], 1);  // turns
    EXPECT_EQ(ctx().m_dfContiTarget[kList][3], 7.0);

    // Three points: a negative Circle with a third axis is spatial, turns -Circle-1.
    const uint16_t xyz[] = {0, 1, 2};
    const double mid[] = {1, 1, 1};
    ASSERT_EQ(q7216_conti_arc_move_3points_unit(kCard, 0, 3, xyz, t, mid, -3, 0, 10), 0);
    const ListItem three = items().back();
    EXPECT_EQ(three.kind, 1);
    EXPECT_EQ(three.values[3], 3);
    EXPECT_EQ(three.values[4], 2);
    EXPECT_EQ(centres(three, 4), (Values{1000, 1000, 1000, 0}));
}

TEST_F(ContiOlder, ConcentricCirclesForANegativeCircle) {
    open({0, 1}, {10, 0});
    const uint16_t axes[] = {0, 1};
    const double t[] = {20, 0};
    const double c[] = {0, 0};
    ASSERT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, axes, t, c, 0, -2, 1, 12), 0);
    const auto all = items();
    ASSERT_EQ(all.size(), 6u);
    const int64_t radii[] = {10000, 15000, 20000};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(all[2 * k].command, 174);
        EXPECT_EQ(positions(all[2 * k], 2), (Values{radii[k], 0}));
        EXPECT_EQ(all[2 * k + 1].command, 175);
        EXPECT_EQ(positions(all[2 * k + 1], 2), (Values{radii[k], 0}));
        EXPECT_EQ(centres(all[2 * k + 1], 2), (Values{0, 0}));
        EXPECT_EQ(all[2 * k + 1].mark, 12);
    }
    EXPECT_EQ(targets(2), (std::vector<double>{20, 0}));
}

TEST_F(ContiOlder, InvoluteFullCircles) {
    mh::models::g_anContiInvoluteMode[kList] = 1;
    open({0, 1}, {10, 0});
    const uint16_t axes[] = {0, 1};
    const double c[] = {0, 0};
    // r1 < r0: a full circle at the start radius first, none at the end.
    const double inner[] = {5, 0};
    ASSERT_EQ(q7216_conti_circle_move_center_unit(kCard, 0, 2, axes, inner, c, 0, 1, 1, 3), 0);
    auto all = items();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].values[1], 0);  // relative
    EXPECT_EQ(positions(all[0], 2), (Values{0, 0}));
    EXPECT_EQ(centres(all[0], 2), (Values{-10000, 0}));
    EXPECT_EQ(all[0].kind, 4);
    EXPECT_EQ(positions(all[1], 2), (Values{5000, 0}));

    // Equal radii (Circle 0): both full circles.
    ASSERT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, axes, inner, c, 0, 0, 1, 4), 0);
    all = items();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(centres(all[2], 2), (Values{-5000, 0}));
    EXPECT_EQ(centres(all[4], 2), (Values{-5000, 0}));
}

TEST_F(ContiOlder, WaitForRoomEndsWithTheListOrTheQuery) {
    open({0, 1}, {10, 0});
    const uint16_t axes[] = {0, 1};
    const double t[] = {20, 0};
    const double c[] = {0, 0};
    // No room and the list has stopped: 51, nothing of the call sent, targets unchanged.
    list_->set_room(kList, 0);
    EXPECT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, axes, t, c, 0, -2, 1, 1), mh::models::kStatusListStopped);
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(targets(2), (std::vector<double>{10, 0}));
    // A failing room query ends the wait with its status.
    list_->set_room(kList, std::nullopt);
    firmware().script_once(167, CardAnswer{3, {}});
    EXPECT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, axes, t, c, 0, -2, 1, 1), 3);
    // A failing run-state query too.
    list_->set_room(kList, 1);
    firmware().script_once(169, CardAnswer{5, {}});
    EXPECT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, axes, t, c, 0, -2, 1, 1), 5);
}

// An arc sent as several requests that stops part-way leaves the targets where the requests the
// card took end, so the next relative segment starts where the list does. The involute's full
// circles start and end where they began; ring k's line and circle end at its start point.
TEST_F(ContiOlder, ArcStoppedPartWayLeavesTheTargetsWhereTheListEnds) {
    const CardAnswer taken{0, {}};
    const CardAnswer refused{7, {}};
    struct Case {
        const char* name;
        bool involute;
        std::vector<double> from, to;
        int32_t circle;
        std::vector<std::pair<uint16_t, CardAnswer>> answers;  // in the order the requests come
        uint16_t status;
        std::vector<double> targets;
    };
    const Case cases[] = {
        {"involute: end circle refused after the arc",
         true,
         {5, 0},
         {20, 0},
         1,
         {{175, taken}, {175, refused}},
         7,
         {20, 0}},
        {"involute: room query fails after the arc", true, {5, 0}, {20, 0}, 1, {{167, {3, {}}}}, 3, {20, 0}},
        {"involute: arc refused after the start circle",
         true,
         {20, 0},
         {5, 0},
         1,
         {{175, taken}, {175, refused}},
         7,
         {20, 0}},
        {"rings: the second circle refused", false, {10, 0}, {20, 0}, -2, {{175, taken}, {175, refused}}, 7, {15, 0}},
        {"rings: the third line refused",
         false,
         {10, 0},
         {20, 0},
         -2,
         {{174, taken}, {174, taken}, {174, refused}},
         7,
         {15, 0}},
        {"rings: the first line refused", false, {10, 0}, {20, 0}, -2, {{174, refused}}, 7, {10, 0}},
    };
    const uint16_t axes[] = {0, 1};
    const double centre[] = {0, 0};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        mh::models::g_anContiInvoluteMode[kList] = k.involute ? 1 : 0;
        open({0, 1}, k.from);
        for (const auto& [command, answer] : k.answers) firmware().script_once(command, answer);
        EXPECT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, axes, k.to.data(), centre, 0, k.circle, 1, 1),
                  k.status);
        EXPECT_EQ(targets(2), k.targets);
    }
}

// A call waiting for room in one list holds nothing a segment for another list of the card needs:
// the wait has no time limit. (The bound below only keeps a faulty build from hanging the test.)
TEST_F(ContiOlder, RoomWaitLetsAnotherListOfTheCardGoOn) {
    open({0, 1}, {10, 0});
    const uint16_t other_axes[] = {2, 3};
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 1, 2, other_axes), 0);
    list_->set_room(kList, 0);
    list_->set_run_state(kList, 2);  // paused: the wait goes on until room comes
    clear_requests();
    const uint16_t axes[] = {0, 1};
    const double t[] = {20, 0};
    const double c[] = {0, 0};
    auto waiting = std::async(std::launch::async,
                              [&] { return q7216_conti_arc_move_center_unit(kCard, 0, 2, axes, t, c, 0, -2, 1, 1); });
    ASSERT_TRUE(firmware().wait_requests(2, 30000));  // it asked for room and for the run state
    const double p[] = {1, 1};
    auto other =
        std::async(std::launch::async, [&] { return q7216_conti_line_unit(kCard, 1, 2, other_axes, p, 0, 2); });
    const bool other_done = other.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    list_->set_room(kList, std::nullopt);
    EXPECT_TRUE(other_done);
    EXPECT_EQ(other.get(), 0);
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(items().size(), 6u);
}

// The list-state readers on replies laid out by hand: the mapped list number as a byte at 6
// (length 8), the answer at 12 (u32 room, processed room and mark, a run-state byte), followed
// by bytes a wider read would take; 0 on a failed query.
TEST_F(ContiOlder, ListStateReadersFromHandLaidReplies) {
    using mh::test::Data;
    struct Case {
        const char* what;
        uint16_t command;
        Bytes reply;
        int32_t status;
        std::function<int64_t()> call;
        int64_t expected;
    };
    const Case cases[] = {
        {"room", 167, Data().u32(0xFFFFFFF0).u32(0x7E7E7E7E), 0,
         [] { return q7216_conti_check_remain_space_extern(kCard, 0); }, 0xFFFFFFF0},
        {"room, failed", 167, {}, 3, [] { return q7216_conti_check_remain_space_extern(kCard, 0); }, 0},
        {"processed room", 185, Data().u32(0x80000000).u32(0x7E7E7E7E), 0,
         [] { return q7216_conti_check_processed_remain_space(kCard, 0); }, 0x80000000},
        {"mark", 168, Data().u32(0xFFFFFFFE).u32(0x7E7E7E7E), 0,
         [] { return q7216_conti_read_current_mark_extern(kCard, 0); }, -2},
        {"actual mark", 168, Data().u32(0x7FFFFFFF).u32(0x7E7E7E7E), 0,
         [] { return q7216_conti_read_actual_current_mark_extern(kCard, 0); }, 0x7FFFFFFF},
        {"mark, failed", 168, {}, 5, [] { return q7216_conti_read_current_mark_extern(kCard, 0); }, 0},
        {"run state", 169, {0x84, 0x7E, 0x7E, 0x7E}, 0, [] { return q7216_conti_check_run_state(kCard, 0); }, 0x84},
        {"done: state 4", 169, {0x04, 0x7E, 0x7E, 0x7E}, 0, [] { return q7216_conti_check_done(kCard, 0); }, 1},
        {"not done: state 0x84", 169, {0x84, 0x7E, 0x7E, 0x7E}, 0, [] { return q7216_conti_check_done(kCard, 0); }, 0},
        {"run state, failed", 169, {}, 3, [] { return q7216_conti_check_run_state(kCard, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().script_once(c.command, CardAnswer{c.status, c.reply});
        clear_requests();
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_EQ(request_of(c.command), Bytes(Packet(8, c.command).u8(6, kList)));
    }
}

TEST_F(ContiOlder, LifeCycleCommands) {
    struct Row {
        const char* name;
        uint16_t (*call)(uint16_t, uint16_t);
        uint16_t command;
        uint8_t byte6;
    };
    const Row rows[] = {
        {"close", q7216_conti_close_list_extern, 166, kList},  {"start", q7216_conti_start_list_extern, 162, kList},
        {"pause", q7216_conti_pause_list_extern, 163, kList},  {"decel", q7216_DeclStop_multicoor_Continue, 164, kList},
        {"imd", q7216_ImdStop_multicoor_Continue, 165, kList}, {"reset", q7216_conti_reset_list, 52, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        clear_requests();
        EXPECT_EQ(r.call(kCard, 0), 0);
        EXPECT_EQ(commands(), (Ids{r.command}));
        EXPECT_EQ(request_of(r.command)[6], r.byte6);
        EXPECT_EQ(r.call(kCard, 4), 2);
        EXPECT_EQ(r.call(16, 0), 9);
    }
    clear_requests();
    EXPECT_EQ(q7216_conti_stop_list(kCard, 3, 0), 0);
    EXPECT_EQ(q7216_conti_stop_list(kCard, 3, 1), 0);
    EXPECT_EQ(commands(), (Ids{6, 7}));
    EXPECT_EQ(request_of(6)[6], 3);
    clear_requests();
    EXPECT_EQ(q7216_conti_stop_list(kCard, 3, 2), 2);
    EXPECT_EQ(q7216_conti_stop_list(kCard, 16, 0), 2);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(q7216_conti_check_remain_space_extern(kCard, 4), 0u);
    EXPECT_EQ(q7216_conti_check_run_state(16, 0), 0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Sets a coordinate system, opens its list, adds absolute and relative lines and arcs, starts it
// and polls room and mark until it has run out; the decoded requests follow the path.
void run_path(mh::test::ListCardTest& t, uint16_t card, bool host_list, uint8_t list) {
    const uint16_t axes[] = {0, 1};
    ASSERT_EQ(q7216_set_crd(card, list, 2, axes), 0);
    ASSERT_EQ(q7216_conti_open_list_extern(card, 0, 2, axes), 0);
    const double a1[] = {10, 0};
    const double r1[] = {0, 10};
    const double arc_end[] = {0, 0};
    const double arc_centre[] = {5, 10};
    const double r2[] = {-2.5, 0};
    ASSERT_EQ(q7216_conti_line_unit(card, 0, 2, axes, a1, 1, 1), 0);
    ASSERT_EQ(q7216_conti_line_unit(card, 0, 2, axes, r1, 0, 2), 0);
    ASSERT_EQ(q7216_conti_arc_move_center_unit(card, 0, 2, axes, arc_end, arc_centre, 0, 0, 1, 3), 0);
    ASSERT_EQ(q7216_conti_line_unit(card, 0, 2, axes, r2, 0, 4), 0);
    ASSERT_EQ(q7216_conti_close_list_extern(card, 0), 0);
    EXPECT_EQ(q7216_conti_check_remain_space_extern(card, 0), 4996u);
    ASSERT_EQ(q7216_conti_start_list_extern(card, 0), 0);
    std::vector<int32_t> marks;
    while (q7216_conti_check_done(card, 0) == 0) {
        marks.push_back(q7216_conti_read_current_mark_extern(card, 0));
        ASSERT_LT(marks.size(), 10u);
    }
    EXPECT_EQ(q7216_conti_check_remain_space_extern(card, 0), 5000u);
    EXPECT_EQ(marks, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(q7216_conti_read_current_mark_extern(card, 0), 4);
    (void)host_list;
    (void)t;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiOlder, PathOnA9A14Card) {
    // The host list starts from the positions at opening (absolute path).
    set_position(0, 1);
    set_position(1, 2);
    run_path(*this, kCard, true, kList);
    const auto all = items();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(positions(all[0], 2), (Values{10000, 0}));
    EXPECT_EQ(positions(all[1], 2), (Values{10000, 10000}));
    EXPECT_EQ(positions(all[2], 2), (Values{0, 0}));
    EXPECT_EQ(centres(all[2], 2), (Values{5000, 10000}));
    EXPECT_EQ(positions(all[3], 2), (Values{-2500, 0}));
}

TEST_F(ContiOlder, PathOnAnOlderCardWithoutHostListState) {
    // The list's axes are those configured for the mapped number; targets start from zero.
    plug_list(0x9D14);
    run_path(*this, kCard, false, kList);
    const auto all = items();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(list_->list(kList).open_command, 261);
    EXPECT_EQ(positions(all[1], 2), (Values{10000, 10000}));
    EXPECT_EQ(positions(all[3], 2), (Values{-2500, 0}));
}
}  // namespace MH_TEST_UNIT
}  // namespace
