// Host-computed arcs: the checks, the PVT tables on the two axes, the monitor that stops the
// partner axis, and the host threads around closes. Also the recorded helix requests.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "card/table_model.h"
#include "card_access/card_context.h"
#include "card_models/host_threads.h"
#include "list_fixture.h"
#include "motionhost/card_models.h"
#include "platform/clock.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// Runs host-computed arcs through the public card calls against a simulated card, then checks
// three things: the requests that went out, the card context and the state of the monitor thread.
// Every test builds on one fixture whose table model, once a table is started, keeps the axis
// moving, so an accepted arc stays busy until something stops it. The request log is cleared just
// before the step under test, so a count covers that step alone. The monitor runs in its own
// thread, so its effects are polled for and not read at once.
constexpr uint16_t kCmdBeginPvt = 124;
constexpr uint16_t kCmdTableStart = 128;
constexpr uint16_t kCmdStopImmediate = 5;
const uint16_t kPair[2] = {0, 1};

// Tries up to 3000 times with a 1 ms sleep between, so a condition that never comes true fails the
// test after some three seconds instead of hanging it. The last call catches a change during the
// final sleep.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
        if (done()) return true;
        platform::sleep_ms(1);
    }
    return done();
}

class HostArc : public ListCardTest {
protected:
    void SetUp() override {
        ListCardTest::SetUp();
        tables_.reset();
        tables_.attach(firmware());
        // A started table keeps its axis moving towards the last point until the axis is stopped.
        tables_.set_mover([this](uint32_t axis, double last, sim::TableForm) {
            axes_.hold(axis, true);
            axes_.run_to(axis, last);
        });
        // Speed and acceleration are set for crd 0 only; a test that uses another crd has to fill
        // in that crd's entries itself.
        ctx().m_dfVectorMaxVel[0] = 20000.0;
        ctx().m_dfVectorAcc[0] = 0.1;
        clear_requests();
    }
    void TearDown() override {
        // The host threads end first, so none can still be using the fixture's models when those
        // are destroyed.
        models::stop_all_host_threads();
        ListCardTest::TearDown();
    }
    // Only the data pointers are passed on, so both vectors need at least two values. With
    // posi_mode 0 they count from the current positions, with 1 they are absolute.
    uint16_t arc(const std::vector<int32_t>& end, const std::vector<int32_t>& centre, uint16_t crd = 0,
                 const uint16_t* axes = kPair, uint16_t posi_mode = 0) {
        return q7216_arc_move_multicoor(kCard, crd, axes, end.data(), centre.data(), 0, posi_mode);
    }
    size_t count_of(uint16_t id) {
        const auto ids = commands();
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }
    // Read through shared_byte because the monitor thread clears this mark while the test is
    // looking at it.
    bool busy(uint16_t crd = 0) { return card::shared_byte(ctx().m_abyCrdHostArcBusy[crd]) != 0; }

    sim::TableModel tables_;
};

TEST_F(HostArc, LoadsBothTablesStartsThemAndRefusesASecondRequestWithoutTraffic) {
    ASSERT_EQ(arc({20000, 0}, {10000, 0}), 0);
    EXPECT_EQ(count_of(kCmdBeginPvt), 2u);
    EXPECT_EQ(count_of(kCmdTableStart), 1u);
    EXPECT_TRUE(busy());
    EXPECT_EQ(ctx().m_abyCrdHostArcStarted[0], 1);
    EXPECT_EQ(ctx().m_byCrdContiMove[0], 0);
    EXPECT_TRUE(models::arc_monitor_running());
    EXPECT_EQ(q7216_check_done_multicoor(kCard, 0), 0);

    clear_requests();
    // The same arc again gets 4 from the host's own state: the empty log shows that the card was
    // not even asked.
    EXPECT_EQ(arc({20000, 0}, {10000, 0}), 4);
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(HostArc, StoppingOneAxisMakesTheMonitorStopTheOtherAndFreeThePair) {
    ASSERT_EQ(arc({20000, 0}, {10000, 0}), 0);
    // Without this the later wait for axis 1 to stop would pass even if the monitor did nothing.
    ASSERT_TRUE(axes_.moving(1));
    clear_requests();
    ASSERT_EQ(q7216_imd_stop(kCard, 0), 0);
    EXPECT_TRUE(eventually([&] { return !busy(); }));
    EXPECT_TRUE(eventually([&] { return !axes_.moving(1); }));
    bool axis1_stopped = false;
    // The log also holds the stop this test sent for axis 0, so the axis byte at 6 must be 1 for a
    // request to count as the monitor's.
    for (const auto& r : firmware().requests())
        axis1_stopped |= r.command == kCmdStopImmediate && field_at<uint8_t>(r.bytes, 6) == 1;
    EXPECT_TRUE(axis1_stopped);
    // With no pair left the monitor ends by itself; a later arc starts a new one.
    EXPECT_TRUE(eventually([] { return !models::arc_monitor_running(); }));
    EXPECT_EQ(card::g_nArcMonitorRun.load(), 0);
    // Both holds are released before the next arc, since a moving axis would have it refused with
    // 4.
    axes_.hold(0, false);
    axes_.hold(1, false);
    ASSERT_EQ(arc({20000, 0}, {10000, 0}), 0);
    EXPECT_TRUE(models::arc_monitor_running());
}

// One row of the refusal table, each breaking a single rule. The speed goes into crd 0's entry
// whatever crd the row names.
struct Refusal {
    const char* what;
    uint16_t card;
    uint16_t crd;
    uint16_t axes[2];
    double speed;
    std::vector<int32_t> end, centre;
    uint16_t status;
};

// The start lies 10000 pulses from the centre. An end at 21001 lies 11001 away, and the difference
// of 1001 is refused with 2; an end at 20500 differs by 500, passes that limit and fails later
// with 0xFFFF.
TEST_F(HostArc, RefusalsLeaveThePairIdleAndSendNoTable) {
    const Refusal cases[] = {
        {"card above 15", 16, 0, {0, 1}, 20000, {20000, 0}, {10000, 0}, 9},
        {"crd 2 has no busy mark", kCard, 2, {0, 1}, 20000, {20000, 0}, {10000, 0}, 2},
        {"crd beyond the card", kCard, 4, {0, 1}, 20000, {20000, 0}, {10000, 0}, 2},
        {"one axis twice", kCard, 0, {1, 1}, 20000, {20000, 0}, {10000, 0}, 2},
        {"axis beyond the card", kCard, 0, {0, 6}, 20000, {20000, 0}, {10000, 0}, 2},
        {"speed 0.01", kCard, 0, {0, 1}, 0.01, {20000, 0}, {10000, 0}, 2},
        {"speed not a number", kCard, 0, {0, 1}, std::nan(""), {20000, 0}, {10000, 0}, 2},
        {"radii 1001 pulses apart", kCard, 0, {0, 1}, 20000, {21001, 0}, {10000, 0}, 2},
        {"radii 500 pulses apart: end off the circle", kCard, 0, {0, 1}, 20000, {20500, 0}, {10000, 0}, 0xFFFF},
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.what);
        // Written anew for every row, or the NaN of one row would decide the rows after it.
        ctx().m_dfVectorMaxVel[0] = r.speed;
        clear_requests();
        EXPECT_EQ(q7216_arc_move_multicoor(r.card, r.crd, r.axes, r.end.data(), r.centre.data(), 0, 0), r.status);
        EXPECT_FALSE(busy(0));
        EXPECT_FALSE(busy(1));
        EXPECT_EQ(count_of(kCmdBeginPvt), 0u);
        EXPECT_EQ(count_of(kCmdTableStart), 0u);
    }
}

TEST_F(HostArc, AMovingAxisGives4) {
    hold_moving(1);
    EXPECT_EQ(arc({20000, 0}, {10000, 0}), 4);
    EXPECT_FALSE(busy());
}

// The end radius is 10050 against 10000 at the start; the difference of 50 pulses is recorded as a
// tenth, 5.0. The last table point is still the requested 20050, not a point on the 10000 circle.
TEST_F(HostArc, RadiiFiftyPulsesApartRunAndEndExactlyAtTheEnd) {
    ASSERT_EQ(arc({20050, 0}, {10000, 0}), 0);
    EXPECT_DOUBLE_EQ(ctx().m_dfArcRadiusDelta, 5.0);
    ASSERT_FALSE(tables_.table(0).points.empty());
    EXPECT_EQ(tables_.table(0).points.back().position, 20050);
    EXPECT_EQ(tables_.table(1).points.back().position, 0);
}

// The arc on the wire for the pair (4, 2): a PVT begin (124) per axis with its byte at 6 and the
// point count at 8, the x table on the first axis and the y table on the second (PVTS chunks,
// 127, start and end velocity 0), then one table start (128) with the block 2, 4, 2 padded to
// an even length.
TEST_F(HostArc, RequestsOfTheTwoTablesAndTheirStart) {
    const uint16_t pair[2] = {4, 2};
    ctx().m_dfVectorMaxVel[1] = 20000.0;
    ctx().m_dfVectorAcc[1] = 0.1;
    ASSERT_EQ(arc({20000, 0}, {10000, 0}, 1, pair), 0);
    std::vector<std::vector<uint8_t>> begins, chunks, starts;
    for (const auto& r : firmware().requests()) {
        if (r.command == kCmdBeginPvt) begins.push_back(r.bytes);
        if (r.command == 127) chunks.push_back(r.bytes);
        if (r.command == kCmdTableStart) starts.push_back(r.bytes);
    }
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[0][6], 4);
    EXPECT_EQ(begins[1][6], 2);
    const uint32_t n = field_at<uint32_t>(begins[0], 8);
    EXPECT_GT(n, 2u);
    EXPECT_EQ(field_at<uint32_t>(begins[1], 8), n);
    ASSERT_FALSE(chunks.empty());
    // The first axis's chunks all precede the second's, so the front and back chunks name the two
    // axes in the caller's order.
    EXPECT_EQ(chunks.front()[6], 4);
    EXPECT_EQ(chunks.back()[6], 2);
    for (const auto& chunk : chunks) {
        EXPECT_EQ(field_at<double>(chunk, 408), 0.0);
        EXPECT_EQ(field_at<double>(chunk, 416), 0.0);
    }
    EXPECT_EQ(tables_.table(4).points.back().position, 20000);
    EXPECT_EQ(tables_.table(2).points.back().position, 0);
    ASSERT_EQ(starts.size(), 1u);
    // The leading 10 is the whole request's length, padding included: six bytes before the block,
    // then count, two axes and one zero.
    EXPECT_EQ(starts[0], (std::vector<uint8_t>{10, 0, 128, 0, 0, 0, 2, 4, 2, 0}));
    EXPECT_EQ(ctx().m_wCrdAxisList[1][0], 4);
    EXPECT_EQ(ctx().m_wCrdAxisList[1][1], 2);
}

// The radius difference is recorded for the arc calculator before its limit is checked, so a
// request refused for it leaves its own value, not the one of the arc before.
TEST_F(HostArc, RadiusDifferenceIsRecordedEvenWhenItIsRefused) {
    // A value neither request can produce, so a stale one would show.
    ctx().m_dfArcRadiusDelta = 7.0;
    EXPECT_EQ(arc({21001, 0}, {10000, 0}), 2);
    EXPECT_NEAR(ctx().m_dfArcRadiusDelta, 100.1, 1e-9);
    EXPECT_FALSE(busy());
    EXPECT_EQ(count_of(kCmdBeginPvt), 0u);
    // Here the end radius is 8999, which gives (8999 - 10000) / 10 = -100.1: the sign is kept and
    // the limit holds on both sides.
    EXPECT_EQ(arc({18999, 0}, {10000, 0}), 2);
    EXPECT_NEAR(ctx().m_dfArcRadiusDelta, -100.1, 1e-9);
}

// Table points count from the start of the move: 20500 - 500 = 20000 on axis 0 and -300 - (-300) =
// 0 on axis 1.
TEST_F(HostArc, AbsoluteModeTakesTheCurrentPositions) {
    set_position(0, 500);
    set_position(1, -300);
    ASSERT_EQ(arc({20500, -300}, {10500, -300}, 0, kPair, 1), 0);
    EXPECT_EQ(tables_.table(0).points.back().position, 20000);
    EXPECT_EQ(tables_.table(1).points.back().position, 0);
}

// ---- closes ----

TEST_F(HostArc, ACloseJoinsTheMonitorAndAWaitingWorkerAndNothingIsSentAfter) {
    ASSERT_EQ(arc({20000, 0}, {10000, 0}), 0);
    // With no room the worker's query keeps returning 0, so it stays in its loop until the close
    // stops it.
    list_->set_room(0, 0u);
    std::atomic<int> polls{0};
    ASSERT_EQ(models::start_card_worker(kCard,
                                        [&](const models::StopToken& token) {
                                            while (q7216_conti_check_remain_space_sub(kCard) == 0) {
                                                ++polls;
                                                // A false return means that a stop was requested,
                                                // the worker's way out while the room stays 0.
                                                if (!token.sleep_ms(1)) return;
                                            }
                                        }),
              models::WorkerStart::kStarted);
    // The worker must really be polling before the close, or the join would prove nothing.
    ASSERT_TRUE(eventually([&] { return polls.load() > 2; }));
    EXPECT_EQ(q7216_one_board_close(kCard), 0);
    EXPECT_FALSE(models::card_worker_active(kCard));
    EXPECT_FALSE(models::arc_monitor_running());
    EXPECT_FALSE(busy());
    clear_requests();
    // The worker polled about every millisecond, so 20 ms is long enough for a surviving thread to
    // show up in the log.
    platform::sleep_ms(20);
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(HostArc, AOneCardCloseKeepsTheOtherCardsWatched) {
    constexpr uint16_t kOther = 5;
    ASSERT_EQ(arc({20000, 0}, {10000, 0}), 0);
    // Another card's pair, requested and not yet started: the monitor must stay for it.
    card::set_shared_byte(card::g_aCardMain[kOther].m_abyCrdHostArcBusy[1], 1);
    EXPECT_EQ(q7216_one_board_close(kCard), 0);
    EXPECT_FALSE(busy());
    EXPECT_TRUE(models::arc_monitor_running());
    EXPECT_EQ(card::g_nArcMonitorRun.load(), 1);
    // Clearing the mark leaves no pair to watch, which lets the monitor end; it also keeps this
    // global record from affecting later tests.
    card::set_shared_byte(card::g_aCardMain[kOther].m_abyCrdHostArcBusy[1], 0);
    EXPECT_TRUE(eventually([] { return !models::arc_monitor_running(); }));
}

// ---- recorded requests ----

TEST_F(HostArc, RecordedRequestsKeepTheirValuesAndSilenceTheRoomQuery) {
    // Set beforehand so that the 0 checked below shows the new request clearing an earlier stop.
    ctx().m_byHelixStop = 1;
    const int32_t end[2] = {100, 200}, centre[2] = {50, 60};
    EXPECT_EQ(q7216_rel_helix_move(kCard, end, centre, 30, 1, 7), 0);
    EXPECT_EQ(ctx().m_anHelixEnd[1], 200);
    EXPECT_EQ(ctx().m_anHelixCentre[0], 50);
    EXPECT_EQ(ctx().m_nHelixHeight, 30);
    EXPECT_EQ(ctx().m_nHelixMark, 7);
    EXPECT_EQ(ctx().m_byHelixDir, 1);
    EXPECT_EQ(ctx().m_byHelixRequestSet, 1);
    EXPECT_EQ(ctx().m_byHelixStop, 0);
    EXPECT_EQ(q7216_conti_check_remain_space(kCard), 0u);

    // The helix's running mark is taken out first, so the next room answer of 0 is not owed to it.
    ctx().m_byHelixRunning = 0;
    const int32_t p[3] = {1, 2, 3};
    EXPECT_EQ(q7216_SpaceArc_move(kCard, p, p, p), 0);
    // Three points of three coordinates are stored in a row, so index 8 is the last coordinate of
    // the last point.
    EXPECT_EQ(ctx().m_anSpaceArcPoints[8], 3);
    EXPECT_EQ(ctx().m_bySpaceArcRunning, 1);
    EXPECT_EQ(q7216_conti_check_remain_space(kCard), 0u);

    EXPECT_EQ(q7216_rel_helix_move(16, end, centre, 0, 0, 0), 9);
    EXPECT_EQ(q7216_helix_move(16, end, centre, 0, 0, 0), 9);
    EXPECT_EQ(q7216_SpaceArc_move(16, p, p, p), 9);
    EXPECT_EQ(q7216_helix_move(kCard, nullptr, centre, 0, 0, 0), 2);
}

// Each axis's target is subtracted: 110 - 10 = 100 and 220 - 20 = 200 for the end, 70 - 20 = 50
// for the centre. Axis 2 supplies the base of the height, 330 - 30 = 300.
TEST_F(HostArc, AbsoluteHelixRequestIsRecordedRelativeToTheTargets) {
    axes_.run_to(0, 10);
    axes_.run_to(1, 20);
    axes_.run_to(2, 30);
    const int32_t end[2] = {110, 220}, centre[2] = {60, 70};
    EXPECT_EQ(q7216_helix_move(kCard, end, centre, 330, 0, 0), 0);
    EXPECT_EQ(ctx().m_anHelixEnd[0], 100);
    EXPECT_EQ(ctx().m_anHelixEnd[1], 200);
    EXPECT_EQ(ctx().m_anHelixCentre[1], 50);
    EXPECT_EQ(ctx().m_nHelixHeight, 300);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
