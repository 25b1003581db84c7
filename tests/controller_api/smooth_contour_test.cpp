// Smoothed contours through the stand-in spline library built beside this program: the segments
// it computes go out as frames of command 214, its curve comes back to the caller, and a missing
// library, a missing entry point or a failing library leave no traffic and a free mutex.
#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

#include "platform/ipc.h"
#include "platform/spline_library.h"
#include "road_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Three points, (0, 1, 0.5), (10, 5, 0.5) and (20, -3, 0.5), shared by the contour and curve
// tests.
const uint16_t kAxes[] = {0, 1, 2};
const double kX[] = {0.0, 10.0, 20.0};
const double kY[] = {1.0, 5.0, -3.0};
const double kZ[] = {0.5, 0.5, 0.5};

constexpr double kNumbered = 31.0;   // the stand-in's 31 numbered segments
constexpr double kFails = 7.0;       // the stand-in's failure 7
constexpr double kOversize = 501.0;  // the stand-in's 501 segments

// One frame of 214 as the controller reads it (arguments after the command header).
struct Frame {
    // mark is 0 on a frame that has others after it and 0xFF on the last one.
    uint8_t mark, crd, axis_num;
    // Twelve bytes whatever axis_num says; the slots behind the used axes are zero.
    Bytes axes;
    int32_t list_mark;
    // total counts the segments of the whole contour, n those in this frame: 31 segments give
    // total 31 with n 30, then 1.
    uint32_t total, n;
    double v1, v2, contour_para;
    std::vector<std::array<double, 4>> segments;
};

using mh::test::at;

// Decodes the 214 requests in the order the simulator lists them, so a test can check how a
// contour was split.
std::vector<Frame> frames(const mh::sim::ControllerSim& sim) {
    std::vector<Frame> out;
    for (const auto& r : sim.requests_for(214)) {
        const auto a = r.args();
        const Bytes b(a.begin(), a.end());
        // Three single bytes and twelve axis bytes lead to list_mark at 15. It ends at 19, a byte
        // that is not read here, and total follows at 20. The three doubles from 28 end at 52,
        // where the segments begin.
        Frame f{b.at(0),
                b.at(1),
                b.at(2),
                Bytes(b.begin() + 3, b.begin() + 15),
                at<int32_t>(b, 15),
                at<uint32_t>(b, 20),
                at<uint32_t>(b, 24),
                at<double>(b, 28),
                at<double>(b, 36),
                at<double>(b, 44),
                {}};
        // A segment takes 32 bytes, four doubles. For k = 1 they are read at 84, 92, 100 and 108,
        // so a frame of 30 segments needs 52 + 960 = 1012 argument bytes.
        for (uint32_t k = 0; k < f.n; ++k)
            f.segments.push_back({at<double>(b, 52 + 32 * k), at<double>(b, 60 + 32 * k), at<double>(b, 68 + 32 * k),
                                  at<double>(b, 76 + 32 * k)});
        out.push_back(f);
    }
    return out;
}

class SmoothContour : public RoadTest {
protected:
    void TearDown() override {
        // MissingLibraryOrEntryPoint changes the library name, which would otherwise stay set for
        // the tests that run after it.
        mh::platform::set_spline_library_name("");
        RoadTest::TearDown();
    }
    // Whether another thread of this process gets the controller mutex at once.
    static bool mutex_free_for_another_thread() {
        bool free = false;
        // The attempt is made on a second thread because a mutex that lets its owner in again
        // would look free to the thread holding it. The join comes before free is read.
        std::thread([&] {
            mh::platform::NamedMutex& m = mh::ctrlapi::ctrl_mutex();
            free = m.lock(0) == 0;
            if (free) m.unlock();
        }).join();
        return free;
    }
#if !defined(_WIN32)
    // Whether another process (a forked child) gets it at once.
    static bool mutex_free_for_another_process() {
        // The child opens the mutex by name for itself and reports through its exit code, as it
        // shares no variables with the parent after the fork.
        const pid_t pid = fork();
        if (pid == 0) {
            mh::platform::NamedMutex m;
            // _exit skips the exit handlers and the flushing of stdio buffers copied from the
            // parent, which could repeat test output.
            _exit(m.open_or_create(mh::ctrlapi::kCtrlMutexName) && m.lock(0) == 0 ? 0 : 1);
        }
        int status = 0;
        // A failed fork, a failed wait or a child ended by a signal all count as not free.
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
#endif
    // Only the arguments the tests vary are open; the rest are fixed, such as crd 2, ContourPara
    // 0.125 and mark 44. kAxes has three entries, so a larger axis_num is only for calls expected
    // to be refused.
    uint16_t contour(double smooth_para, uint16_t axis_num = 3, uint16_t connect_no = kConn) {
        return tob_conti_smooth_contour_unit(connect_no, 2, axis_num, kAxes, 3, kX, kY, kZ, 0.125, smooth_para, 44);
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(SmoothContour, SegmentsGoIntoTheListAsComputed) {
    open();
    ASSERT_EQ(contour(0.75), 0);
    const auto f = frames(ctl.sim);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].mark, 0xFF);
    EXPECT_EQ(f[0].crd, 2);
    EXPECT_EQ(f[0].axis_num, 3);
    EXPECT_EQ(f[0].axes, (Bytes{0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f[0].list_mark, 44);
    EXPECT_EQ(f[0].total, 2u);
    EXPECT_EQ(f[0].n, 2u);
    EXPECT_EQ(f[0].v1, 0.75);  // the library's values, unconverted
    EXPECT_EQ(f[0].v2, 3.0);
    EXPECT_EQ(f[0].contour_para, 0.125);
    using Seg = std::array<double, 4>;
    // Each segment holds the x and y of its start and then of its end, so the second begins at
    // (10, 5) where the first stops. The z values do not appear.
    EXPECT_EQ(f[0].segments, (std::vector<Seg>{{0, 1, 10, 5}, {10, 5, 20, -3}}));
}

TEST_F(SmoothContour, ThirtyOneSegmentsMakeTwoFrames) {
    open();
    ASSERT_EQ(contour(kNumbered), 0);
    const auto f = frames(ctl.sim);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].mark, 0);
    EXPECT_EQ(f[0].n, 30u);
    EXPECT_EQ(f[1].mark, 0xFF);
    EXPECT_EQ(f[1].n, 1u);
    EXPECT_EQ(f[1].total, 31u);
    EXPECT_EQ(f[1].segments[0], (std::array<double, 4>{30, 30.25, 30.5, 30.75}));
}

TEST_F(SmoothContour, RefusalsSendNothing) {
    open();
    struct Case {
        const char* name;
        uint16_t status;
        std::function<uint16_t()> call;
    };
    // The library's own failure 7 is passed on as it is, while too many segments give 2, the same
    // status as a bad argument.
    const std::vector<Case> cases = {
        {"library fails", 7, [&] { return contour(kFails); }},
        {"more segments than the arrays hold", 2, [&] { return contour(kOversize); }},
        {"13 axes", 2, [&] { return contour(0.75, 13); }},
        {"no x", 2, [&] { return tob_conti_smooth_contour_unit(kConn, 2, 3, kAxes, 3, nullptr, kY, kZ, 0, 1, 0); }},
        {"no axis list", 2,
         [&] { return tob_conti_smooth_contour_unit(kConn, 2, 3, nullptr, 3, kX, kY, kZ, 0, 1, 0); }},
        {"connection 255", 9, [&] { return contour(0.75, 3, 255); }},
        {"ContourPara NaN", 2,
         [&] {
             return tob_conti_smooth_contour_unit(kConn, 2, 3, kAxes, 3, kX, kY, kZ,
                                                  std::numeric_limits<double>::quiet_NaN(), 0.75, 44);
         }},
        {"ContourPara -infinity", 2,
         [&] {
             return tob_conti_smooth_contour_unit(kConn, 2, 3, kAxes, 3, kX, kY, kZ,
                                                  -std::numeric_limits<double>::infinity(), 0.75, 44);
         }},
        {"SmoothPara NaN", 2, [&] { return contour(std::numeric_limits<double>::quiet_NaN()); }},
        {"SmoothPara +infinity", 2, [&] { return contour(std::numeric_limits<double>::infinity()); }},
        {"SmoothPara -infinity", 2, [&] { return contour(-std::numeric_limits<double>::infinity()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.status);
        // The requests are not cleared between cases, so one stray frame would fail this check for
        // its case and those after it.
        EXPECT_TRUE(requests(ctl.sim).empty());
        // Asked after each refusal, because an early return that kept the mutex would block the
        // next caller.
        EXPECT_TRUE(mutex_free_for_another_thread());
    }
}

// No open() here: the curve call takes no connection number and works from the library alone.
TEST_F(SmoothContour, CurveComesBackToTheCaller) {
    double cx[500], cy[500], cz[500], value = 0;
    ASSERT_EQ(tob_get_conti_smooth_contour_curve(3, kX, kY, kZ, 0.5, cx, cy, cz, &value), 0);
    EXPECT_EQ(std::vector<double>(cx, cx + 3), (std::vector<double>{0.5, 10.5, 20.5}));
    EXPECT_EQ(std::vector<double>(cy, cy + 3), (std::vector<double>{1.5, 5.5, -2.5}));
    EXPECT_EQ(std::vector<double>(cz, cz + 3), (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_EQ(value, 103.0);
    // z may be left out on both sides.
    ASSERT_EQ(tob_get_conti_smooth_contour_curve(2, kX, kY, nullptr, 0.0, cx, cy, nullptr, &value), 0);
    EXPECT_EQ(value, 102.0);
    // A failing library still hands over the value it set.
    EXPECT_EQ(tob_get_conti_smooth_contour_curve(3, kX, kY, kZ, kFails, cx, cy, cz, &value), 7);
    // The previous call left 102, so 0.5 can only have been written by the failing one.
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(tob_get_conti_smooth_contour_curve(3, kX, kY, kZ, 0.5, cx, cy, cz, nullptr), 2);
    EXPECT_EQ(tob_get_conti_smooth_contour_curve(3, kX, nullptr, kZ, 0.5, cx, cy, cz, &value), 2);
    // A SmoothPara that is not finite never reaches the library: 2, nothing written.
    for (const double para : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(para);
        // Marker values reset for each parameter, so any write by the refused call shows.
        cx[0] = cy[0] = cz[0] = -4.0;
        value = -4.0;
        EXPECT_EQ(tob_get_conti_smooth_contour_curve(3, kX, kY, kZ, para, cx, cy, cz, &value), 2);
        EXPECT_EQ((std::vector<double>{cx[0], cy[0], cz[0], value}), (std::vector<double>{-4, -4, -4, -4}));
    }
}

TEST_F(SmoothContour, MissingLibraryOrEntryPoint) {
    open();
    for (const char* name : {"bspline_absent.dll", "bspline_noentry.dll"}) {
        SCOPED_TRACE(name);
        mh::platform::set_spline_library_name(name);
        EXPECT_EQ(contour(0.75), 24);
        // One array serves as all three outputs, which is enough here since nothing may be written
        // to it.
        double cx[500] = {}, value = -1;
        EXPECT_EQ(tob_get_conti_smooth_contour_curve(3, kX, kY, kZ, 0.5, cx, cx, cx, &value), 24);
        EXPECT_EQ(value, -1.0);
        EXPECT_EQ(cx[1], 0.0);
        EXPECT_TRUE(requests(ctl.sim).empty());
        EXPECT_TRUE(mutex_free_for_another_thread());
#if !defined(_WIN32)
        // The mutex is opened by name, so other programs can wait on it too; a free result inside
        // this process would not cover them.
        EXPECT_TRUE(mutex_free_for_another_process());
#endif
    }
}

TEST_F(SmoothContour, WaitsForTheControllerMutex) {
    open();
    std::atomic<bool> release{false}, holding{false}, done{false};
    std::thread holder([&] {
        // Locked and unlocked on the same thread, as a mutex belongs to the thread that took it.
        mh::platform::NamedMutex& m = mh::ctrlapi::ctrl_mutex();
        ASSERT_EQ(m.lock(mh::platform::kInfinite), 0u);
        holding = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m.unlock();
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The call is expected to block, so it runs on its own thread and leaves the test free to look
    // at done and the traffic.
    std::thread caller([&] {
        EXPECT_EQ(contour(0.75), 0);
        done = true;
    });
    // Gives the caller time to reach the mutex. A call that did not wait would normally have
    // finished and sent its frame by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    EXPECT_TRUE(frames(ctl.sim).empty());
    // Must come before the joins: the holder loops until it is set, and the caller cannot finish
    // until the holder unlocks.
    release = true;
    holder.join();
    caller.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(frames(ctl.sim).size(), 1u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
