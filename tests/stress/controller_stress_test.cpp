// Eight threads on one controller connection while the simulated controller misbehaves and a
// ninth thread closes and reopens the connection: every call returns, every read sees what its
// own thread wrote, and the controller keeps what every successful call wrote.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "controller/personas.h"
#include "controller_api/controller_info.h"
#include "link/connect.h"
#include "motionhost/tob.h"
#include "stress/stress_run.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {

using namespace mh::test::stress;
using mh::sim::Fault;
using mh::sim::Request;

constexpr uint16_t kConn = 3;
constexpr size_t kWorkers = 8;
constexpr int32_t kReplyTimeoutMs = 150;
constexpr uint16_t kParamEquiv = 106;  // the controller's parameter id

const char* ip() { return mh::test::loopback_ip().c_str(); }

// The faults the controller answers with, one answer in about twenty-four: a dropped connection (the
// link stays down until it is reopened, so it is the rarest), garbage before the frame, the
// frame in three pieces, a reply after the caller gave up, silence.
class FaultMix {
public:
    Fault pick(const Request&) {
        std::lock_guard lock(mutex_);
        const uint32_t roll = random_() % 192;
        Fault f;
        if (roll == 0) {
            f.drop_connection = true;
        } else if (roll < 3) {
            f.garbage_before = {0x00, 0x08, 0x46, 0xFF, 0x13};
        } else if (roll < 5) {
            f.split_at = {3, 9};
            f.split_pause_ms = 5;
        } else if (roll < 7) {
            f.delay_ms = 2 * kReplyTimeoutMs;
        } else if (roll < 8) {
            f.no_reply = true;
        }
        return f;
    }

private:
    std::mutex mutex_;
    std::mt19937 random_{54};
};

// What worker w owns: axis w (its pulse equivalent and its move target), output bit w, and for
// the first four the list of coordinate system w.
constexpr size_t kListWorkers = 4;
struct Owned {
    Ledger<double> equiv{0.0};
    Ledger<double> target{0.0};
    Ledger<uint16_t> outbit{0};
    bool list_open = false;
    std::vector<double> appended;  // targets of the list lines whose call succeeded, in order
    uint64_t calls = 0, successes = 0, wrong = 0;
};

uint16_t open_connection() {
    const uint16_t status = tob_board_init(kConn, 2, ip(), 0);
    if (status == 0) mh::link::ModbusMConnect_SetReplyTimeout(kConn, kReplyTimeoutMs);
    return status;
}

class ControllerStress : public testing::Test {
protected:
    void SetUp() override {
        auto profile = mh::sim::personas::standalone();
        profile.persona.axis_count = kWorkers;
        ctl.apply(profile);
        ctl.axes.set_move_time_ms(0);
        ctl.sim.set_recording(false);
        ASSERT_TRUE(ctl.sim.listen_tcp(ip(), mh::sim::kControllerPort));
        ASSERT_EQ(open_connection(), 0);
    }
    void TearDown() override {
        tob_board_close(kConn);
        mh::link::ModbusMConnect_CloseByNo(kConn);
        ctl.sim.stop();
    }

    // The pulse equivalent the controller keeps for an axis (a float; 0 until written).
    double stored_equiv(uint16_t axis) const {
        const auto bytes = ctl.params.value(kParamEquiv, axis);
        float value = 0.0f;
        if (bytes && bytes->size() == sizeof value) std::memcpy(&value, bytes->data(), sizeof value);
        return value;
    }

    mh::sim::SimulatedController ctl;
};

// One step of worker w: a write or a read of one of its slots, chosen by i.
void step(Watchdog& dog, size_t w, uint32_t i, Owned& own) {
    const uint16_t axis = static_cast<uint16_t>(w);
    const double value = static_cast<double>(w * 100000 + i + 1);  // exact as a float too
    uint16_t status = 0;
    switch (i % 6) {
        case 0:
            status = dog.run(w, "tob_set_equiv", [&] { return tob_set_equiv(kConn, axis, value); });
            own.equiv.wrote(value, status == 0);
            break;
        case 1: {
            double got = -1;
            status = dog.run(w, "tob_get_equiv", [&] { return tob_get_equiv(kConn, axis, &got); });
            // A read the controller did not answer shows 0 and still succeeds.
            if (status == 0 && got != 0.0 && !own.equiv.allows(got)) {
                ++own.wrong;
                ADD_FAILURE() << "axis " << axis << " read equivalent " << got << ", wrote "
                              << own.equiv.last_success();
            }
            break;
        }
        case 2:
            status = dog.run(w, "tob_pmove_unit", [&] { return tob_pmove_unit(kConn, axis, value, 1); });
            own.target.wrote(value, status == 0);
            break;
        case 3: {
            const uint16_t on = static_cast<uint16_t>((i / 6) % 2);
            status = dog.run(w, "tob_write_outbit", [&] { return tob_write_outbit(kConn, axis, on); });
            own.outbit.wrote(on, status == 0);
            break;
        }
        case 4: {
            uint16_t got = 7;
            status = dog.run(w, "tob_read_outbit_ex", [&] { return tob_read_outbit_ex(kConn, axis, &got); });
            if (status == 0 && !own.outbit.allows(got)) {
                ++own.wrong;
                ADD_FAILURE() << "output " << axis << " read " << got << ", wrote " << own.outbit.last_success();
            }
            break;
        }
        default: {
            if (w >= kListWorkers) {
                double pos = 0;
                status = dog.run(w, "tob_get_position_unit", [&] { return tob_get_position_unit(kConn, axis, &pos); });
            } else if (!own.list_open) {
                status = dog.run(w, "tob_conti_open_list", [&] { return tob_conti_open_list(kConn, axis, 1, &axis); });
                own.list_open = status == 0;
            } else {
                status = dog.run(w, "tob_conti_line_unit",
                                 [&] { return tob_conti_line_unit(kConn, axis, 1, &axis, &value, 1, 0); });
                if (status == 0) own.appended.push_back(value);
            }
            break;
        }
    }
    ++own.calls;
    if (status == 0) ++own.successes;
}

TEST_F(ControllerStress, EightThreadsOneConnectionFaultsAndAReopen) {
    FaultMix faults;
    ctl.sim.inject_faults([&](const Request& r) { return faults.pick(r); });
    const auto length = run_length();
    const auto until = std::chrono::steady_clock::now() + length;
    Watchdog dog(kWorkers + 1);
    std::vector<Owned> owned(kWorkers);
    auto workers = start_workers(kWorkers, until, [&](size_t w, uint32_t i) { step(dog, w, i, owned[w]); });
    // The ninth thread closes the connection midway and opens it again, and does so again
    // whenever the controller dropped it, as an application that sees its calls fail would.
    // It opens the new connection once the controller has let the old one go: until then the
    // controller may still carry out requests it took in on the old one (a call that gave up on
    // them), and would do so after the new connection's, where no ledger can place them.
    uint32_t reopens = 0;
    std::thread closer([&] {
        const auto midway = std::chrono::steady_clock::now() + length / 2;
        bool closed_midway = false;
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const bool now_midway = !closed_midway && std::chrono::steady_clock::now() >= midway;
            if (!now_midway && ctl.sim.open_connections() != 0) continue;
            closed_midway = closed_midway || now_midway;
            dog.run(kWorkers, "tob_board_close", [] { return tob_board_close(kConn); });
            ctl.sim.wait_open_connections(0, 5000);
            if (dog.run(kWorkers, "tob_board_init", [] { return open_connection(); }) == 0) ++reopens;
        }
    });
    join_all(workers);
    closer.join();
    ctl.sim.inject_faults({});

    uint64_t calls = 0, successes = 0;
    for (size_t w = 0; w < kWorkers; ++w) {
        const uint16_t axis = static_cast<uint16_t>(w);
        calls += owned[w].calls;
        successes += owned[w].successes;
        EXPECT_EQ(owned[w].wrong, 0u) << "worker " << w;
        // What the controller holds is what the last successful call wrote (or a later one
        // that failed after it reached the controller).
        EXPECT_TRUE(owned[w].equiv.allows(stored_equiv(axis)))
            << "axis " << axis << " equivalent " << stored_equiv(axis) << ", wrote " << owned[w].equiv.last_success();
        EXPECT_TRUE(owned[w].target.allows(ctl.axes.target(axis)))
            << "axis " << axis << " target " << ctl.axes.target(axis) << ", moved to "
            << owned[w].target.last_success();
        EXPECT_TRUE(owned[w].outbit.allows(ctl.io.output(axis) ? 1 : 0)) << "output " << axis;
        // Every line whose call succeeded is in the list, in the order of the calls.
        if (w < kListWorkers) {
            const auto elements = ctl.lists.elements(static_cast<uint8_t>(axis));
            size_t found = 0;
            for (const auto& e : elements)
                if (found < owned[w].appended.size() && e.a.size() == 1 && e.a[0] == owned[w].appended[found]) ++found;
            EXPECT_EQ(found, owned[w].appended.size()) << "list " << axis << " lost lines";
        }
    }
    EXPECT_GE(reopens, 1u);
    EXPECT_GT(successes, 0u);
    std::printf("controller stress: %llu calls, %llu succeeded, %u reopens, longest call %s\n",
                static_cast<unsigned long long>(calls), static_cast<unsigned long long>(successes), reopens,
                dog.longest().c_str());
}

}  // namespace MH_TEST_UNIT
}  // namespace
