// Segments added to an open list with a host-fitted ramp, the room waits, and the host-built
// helices (chord helix of the single list, spiral of half circles) against the list model.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "card_access/card_context.h"
#include "card_access/card_lock.h"
#include "card_models/crd_common.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "platform/clock.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

constexpr uint16_t kCmdLine = 59;
constexpr uint16_t kCmdRoom = 167;
constexpr uint16_t kCmdStart = 46, kCmdStartExt = 162;
const uint16_t kAxes2[] = {0, 1};
const uint16_t kAxes3[] = {0, 1, 2};

class HostLists : public ListCardTest {
protected:
    void SetUp() override {
        ListCardTest::SetUp();
        ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, kAxes2), 0);
        clear_requests();
    }
    size_t count_of(uint16_t id) {
        const auto ids = commands();
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }
    uint8_t list0() const { return static_cast<uint8_t>(models::map_legacy_crd(ctx(), 0)); }
};

TEST_F(HostLists, ListSegmentRampIsFittedWithoutAFloor) {
    const double two_units[] = {2.0, 0.0};
    const double nothing[] = {0.0, 0.0};
    const double semi_end[] = {2.0, 0.0};
    const double centre[] = {1.0, 0.0};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint32_t ms;
    };
    const Case cases[] = {
        {"2-unit line at 100, Ta 0.1: 0.0447 s",
         [&] { return q7216_conti_line_unit1(kCard, 0, 2, kAxes2, two_units, 0, 0, 100, 0.1, 0); }, 45},
        // Ta 0 goes to the profile setter, whose own floor writes 1 ms
        {"zero length: 0", [&] { return q7216_conti_line_unit1(kCard, 0, 2, kAxes2, nothing, 0, 0, 100, 0.1, 0); }, 1},
        {"centre arc: pi at 100, Ta 1",
         [&] {
             return q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, semi_end, centre, 0, 0, 0, 0, 100, 1, 0);
         },
         177},
        {"centre arc with negative turns keeps Ta",
         [&] {
             return q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, semi_end, centre, 0, -1, 0, 0, 100, 1, 0);
         },
         1000},
        {"radius arc",
         [&] { return q7216_conti_arc_move_radius_unit1(kCard, 0, 2, kAxes2, semi_end, 1.0, 0, 0, 0, 0, 100, 1, 0); },
         177},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear_requests();
        ASSERT_EQ(k.call(), 0);
        EXPECT_EQ(acc_times(), std::vector<uint32_t>{k.ms});
        EXPECT_GE(count_of(kCmdRoom), 3u);  // room asked before the profile, the S-time and the segment
    }
}

TEST_F(HostLists, AbsoluteListLineStartsAtTheListsLastTarget) {
    const uint8_t k = list0();
    ctx().m_wCrdAxisList[k][0] = 1;
    ctx().m_wCrdAxisList[k][1] = 0;
    ctx().m_wCrdAxisList[k].m_wCount = 2;
    ctx().m_dfContiTarget[k][0] = 20.0;  // axis 1
    ctx().m_dfContiTarget[k][1] = 10.0;  // axis 0
    const double target[] = {10.0, 22.0};
    ASSERT_EQ(q7216_conti_line_unit1(kCard, 0, 2, kAxes2, target, 1, 0, 100, 0.1, 0), 0);
    EXPECT_EQ(acc_times(), std::vector<uint32_t>{45});
}

// A list profile the card refuses (its last write, the speed, answered 7): the line stops there
// with 7 and sends no segment; the arcs go on to the S-curve time and their segment.
TEST_F(HostLists, RefusedListProfileStopsOnlyTheLine) {
    const double two_units[] = {2.0, 0.0};
    const double semi_end[] = {2.0, 0.0};
    const double centre[] = {1.0, 0.0};
    const auto refuse_speed = [&] {
        for (int i = 0; i < 4; ++i) firmware().script_once(0, sim::CardAnswer{0, {}});
        firmware().script_once(0, sim::CardAnswer{7, {}});
    };
    refuse_speed();
    clear_requests();
    EXPECT_EQ(q7216_conti_line_unit1(kCard, 0, 2, kAxes2, two_units, 0, 0, 100, 0.1, 0), 7);
    EXPECT_EQ(count_of(kCmdLine) + count_of(174), 0u);
    EXPECT_EQ(acc_times(), std::vector<uint32_t>{45});

    refuse_speed();
    clear_requests();
    const size_t before = list_->list(list0()).items.size();
    EXPECT_EQ(q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, semi_end, centre, 0, 0, 0, 0, 100, 1, 0), 0);
    EXPECT_EQ(list_->list(list0()).items.size(), before + 1);
    bool s_time = false;
    for (const auto& [id, index, value] : param_writes()) s_time |= id == 128 && index == list0();
    EXPECT_TRUE(s_time);
}

TEST_F(HostLists, ListSegmentRefusals) {
    const double v[7] = {1, 1, 1, 1, 1, 1, 1};
    const uint16_t seven[7] = {0, 1, 2, 3, 4, 5, 6};
    const uint16_t far[2] = {0, 255};
    const double low[2] = {-2147483.649, 1};  // thousandths one below the i32 field
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
    };
    const Case cases[] = {
        {"card above 15", [&] { return q7216_conti_line_unit1(16, 0, 2, kAxes2, v, 0, 0, 100, 0.1, 0); }, 9},
        {"list 2", [&] { return q7216_conti_line_unit1(kCard, 2, 2, kAxes2, v, 0, 0, 100, 0.1, 0); }, 2},
        {"seven axes", [&] { return q7216_conti_line_unit1(kCard, 0, 7, seven, v, 0, 0, 100, 0.1, 0); }, 2},
        {"absolute axis 255", [&] { return q7216_conti_line_unit1(kCard, 0, 2, far, v, 1, 0, 100, 0.1, 0); }, 2},
        {"arc list 2",
         [&] { return q7216_conti_arc_move_radius_unit1(kCard, 2, 2, kAxes2, v, 1.0, 0, 0, 0, 0, 100, 1, 0); }, 2},
        {"three points, no middle",
         [&] { return q7216_conti_arc_move_3points_unit1(kCard, 0, 2, kAxes2, v, nullptr, 0, 0, 0, 100, 1, 0); }, 2},
        // The segments carry their ends, centres and middle points as i32 against the list's
        // origin: a value below that field is refused before the profile, as one above it is.
        {"centre arc, centre below its field",
         [&] { return q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, v, low, 0, 0, 0, 0, 100, 1, 0); }, 2},
        {"centre arc, end below its field",
         [&] { return q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, low, v, 0, 0, 0, 0, 100, 1, 0); }, 2},
        {"concentric rings, centre below its field",
         [&] { return q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, v, low, 0, -3, 0, 0, 100, 1, 0); }, 2},
        {"radius arc, end below its field",
         [&] { return q7216_conti_arc_move_radius_unit1(kCard, 0, 2, kAxes2, low, 1.0, 0, 0, 0, 0, 100, 1, 0); }, 2},
        {"three points, end below its field",
         [&] { return q7216_conti_arc_move_3points_unit1(kCard, 0, 2, kAxes2, low, v, 0, 0, 0, 100, 1, 0); }, 2},
        {"three points, middle below its field",
         [&] { return q7216_conti_arc_move_3points_unit1(kCard, 0, 2, kAxes2, v, low, 0, 0, 0, 100, 1, 0); }, 2},
        {"line, target below its field",
         [&] { return q7216_conti_line_unit1(kCard, 0, 2, kAxes2, low, 0, 0, 100, 0.1, 0); }, 2},
        {"involute circle, centre below its field",
         [&] {
             models::g_anContiInvoluteMode[list0()] = 1;
             const uint16_t status =
                 q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, v, low, 0, 1, 0, 0, 100, 1, 0);
             models::g_anContiInvoluteMode[list0()] = 0;
             return status;
         },
         2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear_requests();
        EXPECT_EQ(k.call(), k.status);
        EXPECT_TRUE(commands().empty());
    }
}

TEST_F(HostLists, RoomWaitEndsWhenTheListStopsOrAQueryFails) {
    const double target[] = {2.0, 0.0};
    list_->set_room(list0(), 0u);
    list_->set_run_state(list0(), 4);
    EXPECT_EQ(q7216_conti_line_unit1(kCard, 0, 2, kAxes2, target, 0, 0, 100, 0.1, 0), 51);
    EXPECT_TRUE(acc_times().empty());

    // A card closed meanwhile: its record has no device, the next query fails with 9.
    list_->set_run_state(list0(), 2);  // paused: the wait would go on
    card::CardDevice* const device = ctx().m_pDevice;
    ctx().m_pDevice = nullptr;
    EXPECT_EQ(q7216_conti_line_unit1(kCard, 0, 2, kAxes2, target, 0, 0, 100, 0.1, 0), 9);
    ctx().m_pDevice = device;
}

TEST_F(HostLists, RoomWaitGoesOnUntilThePausedListFreesRoom) {
    const double target[] = {2.0, 0.0};
    list_->set_room(list0(), 0u);
    list_->set_run_state(list0(), 2);
    std::thread freer([&] {
        platform::sleep_ms(20);
        list_->set_room(list0(), std::nullopt);
    });
    EXPECT_EQ(q7216_conti_line_unit1(kCard, 0, 2, kAxes2, target, 0, 0, 100, 0.1, 0), 0);
    freer.join();
    EXPECT_EQ(acc_times(), std::vector<uint32_t>{45});
}

// ---- helix_move (the single list, crd 0 on the wire) ----

class ChordHelix : public HostLists {
protected:
    void SetUp() override {
        HostLists::SetUp();
        set_vector_speed(0, 1000);
        ctx().m_wContiExtMode = 1;  // lines pass straight to the card
    }
    // A helix waiting for room in a paused list, in a thread of its own, while `meanwhile` runs;
    // the helix's result.
    uint16_t helix_waiting_while(const std::function<void()>& meanwhile) {
        const int32_t end[2] = {0, 0}, centre[2] = {1000, 0};
        list_->set_room(0, 0u);
        list_->set_run_state(0, 2);  // paused: the wait goes on
        std::atomic<uint16_t> result{0};
        firmware().clear_requests();
        std::thread caller([&] { result = helix_move(kCard, end, centre, 0, 0, 0); });
        // The helix is in its wait once it has asked for room twice (a loaded machine may take a
        // while to get there).
        for (int ms = 0; ms < 5000 && count_of(kCmdRoom) < 2; ++ms) platform::sleep_ms(1);
        meanwhile();
        caller.join();
        return result.load();
    }
    // Sum of the relative lines sent (x, y, z) and their count.
    std::pair<std::vector<int64_t>, size_t> lines() {
        std::vector<int64_t> sum(3, 0);
        size_t n = 0;
        for (const auto& r : firmware().requests()) {
            if (r.command != kCmdLine) continue;
            ++n;
            for (size_t k = 0; k < 3; ++k) sum[k] += field_at<int32_t>(r.bytes, 16 + 4 * k);  // i32 at 16
        }
        return {sum, n};
    }
};

TEST_F(ChordHelix, FullTurnInAbout2PiOverUChordsEndingAtTheEnd) {
    const int32_t end[2] = {0, 0}, centre[2] = {1000, 0};
    ASSERT_EQ(helix_move(kCard, end, centre, 300, 0, 0), 0);
    const auto [sum, n] = lines();
    // u = sqrt(0.01 * 1000) * 2.8284 / 1000 = 0.0089443; 2 pi / u = 702.5
    EXPECT_EQ(n, 702u);
    EXPECT_EQ(sum, (std::vector<int64_t>{0, 0, 300}));
}

TEST_F(ChordHelix, NothingToDrawGives1AndSendsNothing) {
    const int32_t end[2] = {0, 0}, centre[2] = {1000, 0}, tiny[2] = {0, 0};
    EXPECT_EQ(helix_move(kCard, end, centre, 0, 2, 0), 1);
    EXPECT_EQ(helix_move(kCard, end, tiny, 0, 0, 0), 1);  // radius 0
    EXPECT_EQ(helix_move(16, end, centre, 0, 0, 0), 9);
    EXPECT_TRUE(commands().empty());
}

TEST_F(ChordHelix, AListStopEndsItUntilTheNextHelixRequestClearsIt) {
    const int32_t end[2] = {0, 0}, centre[2] = {1000, 0};
    ASSERT_EQ(q7216_conti_sudden_stop_list(kCard), 0);
    clear_requests();
    EXPECT_EQ(helix_move(kCard, end, centre, 0, 0, 0), 0xFFFF);
    EXPECT_EQ(helix_move(kCard, end, centre, 0, 1, 0), 0xFFFF);
    EXPECT_EQ(lines().second, 0u);
    ASSERT_EQ(q7216_rel_helix_move(kCard, end, centre, 0, 0, 0), 0);
    EXPECT_EQ(helix_move(kCard, end, centre, 0, 0, 0), 0);
}

// A sweep shorter than two angle steps has no chord, only the last line; its wait does not look
// at the stop request, so the line goes out after a list stop as well. r = |(-1000, 13)|, u =
// sqrt(0.01 r) * 2.8284 / r = 0.0089439, sweep = atan(13 / 1000) = 0.0130: one step.
TEST_F(ChordHelix, TheLastLineIsSentWhateverTheStopRequestSays) {
    const int32_t end[2] = {0, 13}, centre[2] = {1000, 0};
    ASSERT_EQ(q7216_conti_sudden_stop_list(kCard), 0);
    list_->set_run_state(0, 2);  // the list still takes segments
    clear_requests();
    EXPECT_EQ(helix_move(kCard, end, centre, 40, 0, 9), 0);
    const auto [sum, n] = lines();
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(sum, (std::vector<int64_t>{0, 13, 40}));
    // With chords to draw, the stop request ends it before the first one.
    const int32_t far_end[2] = {0, 0};
    clear_requests();
    EXPECT_EQ(helix_move(kCard, far_end, centre, 40, 0, 9), 0xFFFF);
    EXPECT_EQ(lines().second, 0u);
}

TEST_F(ChordHelix, ARefusedChordEndsItWithItsStatus) {
    const int32_t end[2] = {0, 0}, centre[2] = {1000, 0};
    firmware().script_once(kCmdLine, sim::CardAnswer{5, {}});
    EXPECT_EQ(helix_move(kCard, end, centre, 0, 0, 0), 2);  // the line call reports a refusal as 2
    EXPECT_EQ(lines().second, 1u);
}

TEST_F(ChordHelix, AWaitingHelixEndsOnAStopFromAnotherThread) {
    EXPECT_EQ(helix_waiting_while([] { EXPECT_EQ(q7216_conti_sudden_stop_list(kCard), 0); }), 0xFFFF);
}

TEST_F(ChordHelix, AWaitingHelixEndsWith9OnceTheCardIsGone) {
    card::CardDevice* const device = ctx().m_pDevice;
    // The card is closed as the closes do it, between two transactions: its record has no device
    // any more.
    const auto close = [] {
        card::CardCommandLock lock;
        ctx().m_pDevice = nullptr;
    };
    EXPECT_EQ(helix_waiting_while(close), 9);
    ctx().m_pDevice = device;
}

// ---- spiral of half circles ----

TEST_F(HostLists, SpiralOfThreeTurnsAddsFiveHalfCircles) {
    const double start[3] = {0, 0, 0}, end[3] = {30, 0, 6};
    const uint8_t k = list0();
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 3, kAxes3), 0);
    const size_t before = list_->list(k).items.size();
    ASSERT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 3, kAxes3, start, end, 0, 3, 0, 7), 0);
    const auto items = list_->list(k).items;
    ASSERT_EQ(items.size() - before, 5u);
    for (size_t i = before; i < items.size(); ++i) EXPECT_EQ(items[i].mark, 7);
}

// The half circle's centre lies half a growth step along the direction from start to end: the
// angle is kept in single precision, its cosine and sine in double. From (0, 0) to (60000,
// 80000) in one turn the centre is (30000.0004, 39999.9997) units, 30000000 and 39999999 in the
// request's thousandths (a single-precision cosine and sine would give 30000001 and 40000000).
TEST_F(HostLists, SpiralCentreFollowsTheSinglePrecisionDirection) {
    const double start[2] = {0, 0}, end[2] = {60000, 80000};
    const uint8_t k = list0();
    const size_t before = list_->list(k).items.size();
    ASSERT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 2, kAxes2, start, end, 1, 1, 0, 3), 0);
    const auto items = list_->list(k).items;
    ASSERT_EQ(items.size() - before, 1u);
    const auto& arc = items.back();
    // type, direction, posi_mode, radius, plane, then the two ends and the two centre values
    ASSERT_EQ(arc.values.size(), 9u);
    EXPECT_EQ(arc.values[1], 1);
    EXPECT_EQ(arc.mark, 3);
    EXPECT_EQ(std::vector<int64_t>(arc.values.begin() + 5, arc.values.end()),
              (std::vector<int64_t>{60000000, 80000000, 30000000, 39999999}));
}

// On the newest platform the half circles go out in the axis-list form: from (0, 0) to (20, 0)
// in two turns the ends run (10, 0), (-10, 0), (20, 0) about the centres (5, 0), (0, 0), (5, 0),
// the third axis rising 3 per half circle; each absolute, with the caller's direction and mark.
TEST_F(HostLists, SpiralOnTheNewestPlatform) {
    plug(mh::test::CardKind::kPlatform7339, 4);
    list_ = std::make_unique<sim::ListModel>();
    list_->attach(firmware());
    ctx().m_byCrdNum = 4;
    ASSERT_EQ(qxtob_conti_open_list(kCard, 1, 3, kAxes3), 0);
    const double start[3] = {0, 0, 0}, end[3] = {20, 0, 9};
    ASSERT_EQ(qxtob_conti_helix_move_unit(kCard, 1, 3, kAxes3, start, end, 1, 2, 0, 6), 0);
    const auto items = list_->list(1).items;
    ASSERT_EQ(items.size(), 3u);
    const double want_end[3][3] = {{10, 0, 3}, {-10, 0, 6}, {20, 0, 9}};
    const double want_centre[3][2] = {{5, 0}, {0, 0}, {5, 0}};
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].command, 175);
        EXPECT_EQ(items[i].mark, 6);
        EXPECT_EQ(items[i].axes, (std::vector<uint8_t>{0, 1, 2}));
        ASSERT_EQ(items[i].values.size(), 4u);
        EXPECT_EQ(items[i].values[1], 1);  // direction
        EXPECT_EQ(items[i].values[3], 0);  // no extra turn
        ASSERT_GE(items[i].reals.size(), 5u);
        for (size_t a = 0; a < 3; ++a) EXPECT_NEAR(items[i].reals[a], want_end[i][a], 1e-9);
        EXPECT_NEAR(items[i].reals[3], want_centre[i][0], 1e-9);
        EXPECT_NEAR(items[i].reals[4], want_centre[i][1], 1e-9);
    }
}

// The room is asked once; a half circle that leaves it below 0 asks the run state and starts a
// stopped list, the last half circle as well.
TEST_F(HostLists, SpiralStartsAStoppedListThatRanOutOfRoomOnItsLastHalfCircle) {
    const double start[3] = {0, 0, 0}, end[3] = {30, 0, 6};
    const uint8_t k = list0();
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 3, kAxes3), 0);
    list_->set_room(k, 0u);
    clear_requests();
    ASSERT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 3, kAxes3, start, end, 0, 1, 0, 7), 0);
    const auto ids = commands();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), kCmdRoom);
    EXPECT_EQ(count_of(kCmdRoom), 1u);
    EXPECT_TRUE(ids.back() == kCmdStart || ids.back() == kCmdStartExt);  // after the one half circle
    EXPECT_EQ(list_->list(k).run_state, 1);

    // Room left after the last half circle: the list is left as it is.
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 3, kAxes3), 0);
    list_->set_room(k, std::nullopt);
    clear_requests();
    ASSERT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 3, kAxes3, start, end, 0, 1, 0, 7), 0);
    EXPECT_EQ(count_of(kCmdStart) + count_of(kCmdStartExt), 0u);
    EXPECT_EQ(list_->list(k).run_state, 4);
}

TEST_F(HostLists, SpiralRefusals) {
    const double start[3] = {0, 0, 0}, end[3] = {30, 0, 6};
    EXPECT_EQ(qxtob_conti_helix_move_unit(16, 0, 3, kAxes3, start, end, 0, 3, 0, 0), 9);
    EXPECT_EQ(qxtob_conti_helix_move_unit(kCard, 16, 3, kAxes3, start, end, 0, 3, 0, 0), 2);
    EXPECT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 1, kAxes3, start, end, 0, 3, 0, 0), 2);
    EXPECT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 3, kAxes3, nullptr, end, 0, 3, 0, 0), 2);
    const double not_a_number[3] = {0, std::nan(""), 0};
    EXPECT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 3, kAxes3, start, not_a_number, 0, 3, 0, 0), 2);
    // The direction and the axes travel in bytes of every half circle: refused before the room.
    EXPECT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 3, kAxes3, start, end, 256, 3, 0, 0), 2);
    const uint16_t wide[3] = {0, 256, 2};
    EXPECT_EQ(qxtob_conti_helix_move_unit(kCard, 0, 3, wide, start, end, 0, 3, 0, 0), 2);
    // The half circles travel as the list's unit arcs, i32 thousandths against its origin: the
    // first two and the last two are checked before the room, so a first centre (start + l/2
    // along the line), a second end (start - l) or a far end beyond that field sends nothing.
    // So is a half circle on an axis the open list does not hold.
    EXPECT_TRUE(commands().empty());
    const struct {
        const char* name;
        uint16_t n;
        const uint16_t* axes;
        std::vector<double> start, end;
        int32_t turns = 2;
    } beyond[] = {
        {"first centre beyond", 2, kAxes2, {3e6, 0}, {10, 0}},
        {"second end beyond", 2, kAxes2, {2e6, 0}, {1e6, 0}},
        {"an axis the list does not hold", 3, kAxes3, {0, 0, 0}, {30, 0, 6}},
        // The spiral reaches furthest at its last two half circles: the end itself, and
        // start - (turns - 1) l on the far side of the start.
        {"last end beyond", 2, kAxes2, {0, 0}, {3e6, 0}},
        {"end before the last beyond", 2, kAxes2, {-1e6, 0}, {1e6, 0}, 5},
    };
    for (const auto& b : beyond) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(qxtob_conti_helix_move_unit(kCard, 0, b.n, b.axes, b.start.data(), b.end.data(), 0, b.turns, 0, 0),
                  2);
        EXPECT_TRUE(commands().empty());
    }
    // The most turns there are: the first half circle is refused (no list is open), nothing wraps.
    firmware().script_once(175, sim::CardAnswer{5, {}});
    EXPECT_NE(qxtob_conti_helix_move_unit(kCard, 0, 3, kAxes3, start, end, 0, INT32_MAX, 0, 0), 0);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
