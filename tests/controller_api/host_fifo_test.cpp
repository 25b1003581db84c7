// The host FIFO: batches of 50 records, the flush before close, the records' bytes, the profile
// de-duplication, failed batches, FIFOs that belong to one connection, and a connection's FIFOs
// made by two threads at once.
#include <bit>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

Bytes f32le(float v) { return le(std::bit_cast<uint32_t>(v), 4); }

class HostFifo : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open();
        ASSERT_EQ(tob_conti_open_list(kConn, 1, 2, kAxes), 0);
        ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 1, 1), 0);
        ctl.sim.clear_requests();
    }
    uint16_t line(double x) {
        const double pos[] = {x, -x};
        return tob_conti_line_unit(kConn, 1, 2, kAxes, pos, 1, 0);
    }
    static constexpr uint16_t kAxes[] = {0, 1};
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(HostFifo, FiftyRecordsMakeABatchAndCloseSendsTheRest) {
    for (int i = 0; i < 49; ++i) ASSERT_EQ(line(i), 0);
    EXPECT_TRUE(requests(ctl.sim).empty());
    ASSERT_EQ(line(49), 0);
    ASSERT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{279}));
    EXPECT_EQ(last_args(ctl.sim, 279).size(), 1700u);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(line(50 + i), 0);
    ASSERT_EQ(tob_conti_close_list(kConn, 1), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{279, 279, 166}));
    EXPECT_EQ(last_args(ctl.sim, 279).size(), 340u);
    EXPECT_EQ(ctl.lists.elements(1).size(), 60u);
    EXPECT_DOUBLE_EQ(info().m_adListPos[1][1], -59.0);
}

TEST_F(HostFifo, RecordBytes) {
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        Bytes record;
    } cases[] = {
        {"line, relative",
         [&] {
             const double pos[] = {1.5, -2.0};
             return tob_conti_line_unit_fifo(kConn, 1, 2, kAxes, pos, 0);
         },
         cat({{1, 1, 2, 0, 1, 0, 0, 0, 0}, f32le(1.5f), f32le(-2.0f), Bytes(16, 0), {1}})},
        {"line, absolute",
         [&] {
             const double pos[] = {3.0};
             return tob_conti_line_unit_fifo(kConn, 1, 1, kAxes + 1, pos, 1);
         },
         cat({{1, 1, 1, 1, 0, 0, 0, 0, 0}, f32le(3.0f), Bytes(20, 0), {0}})},
        {"IO action", [&] { return tob_conti_add_io_action(kConn, 1, 7, 1, 2.5, 5, 3, 1, 1.5); },
         cat({{2, 1, 5}, f32le(2.5f), {7, 1}, le(1500, 4), {3, 1}, Bytes(19, 0)})},
        {"gear move", [&] { return tob_conti_gear_unit_fifo(kConn, 1, 2, 12.5, 1, -3); },
         cat({{3, 1}, le(2, 2), f64le(12.5), le(1, 2), le(static_cast<uint32_t>(-3), 4), Bytes(16, 0)})},
        {"vector profile", [&] { return tob_set_vector_profile_unit_fifo(kConn, 1, 1.0, 100.0, 0.1, 0.2, 0.5, 1); },
         cat({{10, 1, 1}, f32le(1.0f), f32le(100.0f), f32le(0.5f), f32le(0.1f), f32le(0.2f), Bytes(11, 0)})},
        {"time profile through its setter",
         [&] { return tob_set_vector_profile_unit(kConn, 1, 2.0, 50.0, 0.3, 0.4, 1.5); },
         cat({{10, 1, 0}, f32le(2.0f), f32le(50.0f), f32le(1.5f), f32le(0.3f), f32le(0.4f), Bytes(11, 0)})},
        {"acceleration profile through its setter",
         [&] { return tob_set_vector_profile_unit_acc(kConn, 1, 3.0, 60.0, 700.0, 900.0, 2.5); },
         cat({{10, 1, 1}, f32le(3.0f), f32le(60.0f), f32le(2.5f), f32le(700.0f), f32le(900.0f), Bytes(11, 0)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        ASSERT_EQ(c.record.size(), 34u);
        ASSERT_EQ(c.call(), 0);
        ASSERT_EQ(tob_conti_send_list_fifo(kConn, 1), 0);
        EXPECT_EQ(last_args(ctl.sim, 279), c.record);
    }
    // An empty FIFO sends nothing.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_conti_send_list_fifo(kConn, 1), 0);
    EXPECT_TRUE(requests(ctl.sim).empty());
}

TEST_F(HostFifo, TheSameProfileIsQueuedOnce) {
    const auto profile = [&](double tacc) {
        return tob_set_vector_profile_unit_fifo(kConn, 1, 0, 10, tacc, 0.1, 0, 0);
    };
    ASSERT_EQ(profile(0.1), 0);
    ASSERT_EQ(profile(0.1), 0);
    ASSERT_EQ(profile(0.2), 0);
    ASSERT_EQ(tob_conti_send_list_fifo(kConn, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 279).size(), 68u);
    ASSERT_EQ(tob_conti_reset_list_fifo(kConn, 1), 0);
    ASSERT_EQ(profile(0.2), 0);
    ASSERT_EQ(tob_conti_send_list_fifo(kConn, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 279).size(), 34u);
}

TEST_F(HostFifo, ChecksAndLimits) {
    const uint16_t seven[] = {0, 1, 2, 3, 4, 5, 6};
    const double pos[7] = {};
    EXPECT_EQ(tob_conti_line_unit(kConn, 1, 7, seven, pos, 1, 0), 2);
    EXPECT_EQ(tob_conti_line_unit_fifo(kConn, 16, 1, seven, pos, 1), 2);
    EXPECT_EQ(tob_conti_add_io_action(kConn, 16, 0, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(tob_conti_add_io_action(kConn, 1, 0, 0, 0, 0, 0, 0, 3.0e6), 2);
    EXPECT_EQ(tob_conti_gear_unit_fifo(255, 1, 0, 1.0, 0, 0), 9);
    EXPECT_EQ(tob_conti_fifo_list_enable(kConn, 16, 1), 2);
    EXPECT_EQ(tob_conti_reset_list_fifo(255, 0), 9);
    EXPECT_TRUE(requests(ctl.sim).empty());
}

TEST_F(HostFifo, AFailedBatchIsDropped) {
    for (int i = 0; i < 49; ++i) ASSERT_EQ(line(i), 0);
    ctl.sim.script(279, Reply::status(41));
    EXPECT_EQ(line(49), 41);
    // The list positions keep what the last successful line gave.
    EXPECT_DOUBLE_EQ(info().m_adListPos[1][0], 48.0);
    ASSERT_EQ(line(50), 0);
    ASSERT_EQ(tob_conti_send_list_fifo(kConn, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 279).size(), 34u);
}

TEST_F(HostFifo, RecordsStayWithTheirConnection) {
    constexpr uint16_t kOther = 6;
    ASSERT_EQ(tob_board_init(kOther, 2, ip(), 0), 0);
    ASSERT_EQ(tob_conti_fifo_list_enable(kOther, 1, 1), 0);
    ctl.sim.clear_requests();
    ASSERT_EQ(line(1), 0);
    EXPECT_EQ(tob_conti_send_list_fifo(kOther, 1), 0);
    EXPECT_TRUE(requests(ctl.sim).empty());
    EXPECT_EQ(tob_conti_send_list_fifo(kConn, 1), 0);
    EXPECT_EQ(ctl.sim.count_for(279), 1u);
}

// A connection's FIFOs are made at its first record. Two threads queueing on two coordinate
// systems of a fresh connection at the same moment both keep their record. The connections are
// not open: a FIFO that holds a record tries to send it and gets 9, an empty one returns 0.
//
// The threads meet on a mutex and a condition variable: std::barrier of the Windows build's
// runtime can lose a wake-up and leave both waiting.
class TwoThreadsMeet {
public:
    void arrive_and_wait() {
        std::unique_lock lock(mutex_);
        const uint64_t round = round_;
        if (++arrived_ == 2) {
            arrived_ = 0;
            ++round_;
            met_.notify_all();
        } else {
            met_.wait(lock, [&] { return round_ != round; });
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable met_;
    int arrived_ = 0;
    uint64_t round_ = 0;
};

TEST(HostFifoMaking, TwoThreadsOnAFreshConnectionBothKeepTheirRecord) {
    constexpr uint16_t kFirst = 100, kEnd = 200;
    TwoThreadsMeet both;
    const auto queue = [&](uint16_t crd) {
        const uint16_t axis[] = {0};
        const double pos[] = {1.0};
        for (uint16_t c = kFirst; c < kEnd; ++c) {
            both.arrive_and_wait();
            EXPECT_EQ(tob_conti_line_unit_fifo(c, crd, 1, axis, pos, 1), 0) << c;
        }
    };
    std::thread a(queue, 0), b(queue, 1);
    a.join();
    b.join();
    for (uint16_t c = kFirst; c < kEnd; ++c) {
        EXPECT_EQ(tob_conti_send_list_fifo(c, 0), 9) << c;
        EXPECT_EQ(tob_conti_send_list_fifo(c, 1), 9) << c;
        EXPECT_EQ(tob_conti_send_list_fifo(c, 1), 0) << c;  // sent (and lost): the FIFO is empty again
    }
}

// With one record held: the calls that keep their place in the list send it first, even when
// that batch fails, and then send their own command and return its status; the others leave
// it where it is.
TEST_F(HostFifo, WhichCallsSendTheRecordsFirst) {
    const double target[] = {1.0, 2.0}, centre[] = {0.5, 0.5};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t command;
        bool flushes;
    } cases[] = {
        {"delay", [&] { return tob_conti_delay(kConn, 1, 0.5, 3); }, 171, true},
        {"wait input", [&] { return tob_conti_wait_input(kConn, 1, 3, 1, 0.5, 3); }, 173, true},
        {"wait input with action", [&] { return tob_conti_wait_input_action(kConn, 1, 3, 1, 0.5, 2, 3); }, 160, true},
        {"point move", [&] { return tob_conti_pmove_unit(kConn, 1, 0, 5.0, 1, 0, 3); }, 182, true},
        {"angle arc", [&] { return tob_conti_arc_move_angle_unit(kConn, 1, 2, kAxes, centre, 90, target, 1, 3); }, 175,
         true},
        {"centre-angle arc",
         [&] { return tob_conti_arc_move_center_angle_unit(kConn, 1, 2, kAxes, target, centre, 90, 0, 0, 1, 3); }, 175,
         true},
        {"start", [&] { return tob_conti_start_list(kConn, 1); }, 162, false},
        {"velocity move", [&] { return tob_conti_vmove_unit(kConn, 1, 0, 10.0, 100.0, 1, 3); }, 491, false},
    };
    for (const Case& c : cases) {
        for (const bool batch_fails : {false, true}) {
            if (batch_fails && !c.flushes) continue;
            SCOPED_TRACE(std::string(c.name) + (batch_fails ? ", batch fails" : ""));
            ASSERT_EQ(tob_conti_reset_list_fifo(kConn, 1), 0);
            ASSERT_EQ(line(1), 0);
            ctl.sim.clear_requests();
            if (batch_fails) ctl.sim.script(279, Reply::status(41));
            ctl.sim.script(c.command, Reply::status(0));
            EXPECT_EQ(c.call(), 0);
            const std::vector<uint16_t> sent =
                c.flushes ? std::vector<uint16_t>{279, c.command} : std::vector<uint16_t>{c.command};
            EXPECT_EQ(command_ids(ctl.sim), sent);
            // What was sent (or lost) is gone; what was not is still held.
            ctl.sim.clear_requests();
            ASSERT_EQ(tob_conti_send_list_fifo(kConn, 1), 0);
            EXPECT_EQ(ctl.sim.count_for(279), c.flushes ? 0u : 1u);
        }
    }
}

TEST_F(HostFifo, OpenEmptiesTheFifo) {
    ASSERT_EQ(line(1), 0);
    const uint16_t twice[] = {0, 0};
    // Even a refused open starts the list's FIFO afresh.
    EXPECT_EQ(tob_conti_open_list(kConn, 1, 2, twice), 2);
    EXPECT_EQ(tob_conti_send_list_fifo(kConn, 1), 0);
    EXPECT_TRUE(requests(ctl.sim).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
