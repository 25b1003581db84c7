// Trajectory tables, cam and gearing, and the handwheel through the exported calls against the
// simulated controller: conversions, the form each table level gets, the checks of every export,
// what the calls log, and the in-mode family's sequences.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Drives the exported tob_ calls over an open connection and judges them from both ends: by the
// status and outputs the caller gets, and by the requests and state the simulated controller then
// holds. PVT and PTS tables go out as one header and then frames of up to fifteen points, in an
// older or newer form chosen by the table level. A scripted reply stands in for the controller's
// answer to one request of that command, which is how failures and hand-laid bytes come in.
// Recorded requests pile up until they are cleared, so tests that compare several calls clear them
// in between.
constexpr uint16_t kCmdPvtHeader = 124;
// PTT has a header of its own, while PVT, PVTS and PTS tables are all announced by 124; the later
// tests script 124 to make a PVTS table fail.
constexpr uint16_t kCmdPttHeader = 120;
constexpr uint16_t kCmdPttFrame = 121;
constexpr uint16_t kCmdPvtFrame = 125;
constexpr uint16_t kCmdCamHeader = 385;
constexpr uint16_t kCmdCamFrame = 386;
constexpr uint16_t kCmdFollowSet = 192;
// The in-mode setters send 358, 354, 356 in that order, and the in-mode readers send the matching
// reads 359, 355, 357.
constexpr uint16_t kCmdHwSetAxes = 354;
constexpr uint16_t kCmdHwGetAxes = 355;
constexpr uint16_t kCmdHwSetRatios = 356;
constexpr uint16_t kCmdHwGetRatios = 357;
constexpr uint16_t kCmdHwSetMode = 358;
constexpr uint16_t kCmdHwGetMode = 359;
constexpr uint16_t kCmdHwInput = 368;

class TablesTest : public RoadTest {
protected:
    // The base fixture is set up before the connection is opened, so each test body starts with
    // kConn (number 5 in the log lines) ready to use.
    void SetUp() override {
        RoadTest::SetUp();
        open();
    }
    // The form is picked from this field at each table call, so a test can switch it between
    // calls: 0x1000 still gives the older form, 0x1001 is already the newer one.
    void table_level(int32_t level) { info().m_nTableLevel = level; }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(TablesTest, ConversionsInBothForms) {
    // Older form: thousandths and milliseconds truncated toward zero, to the ends of their fields.
    const double t[6] = {1.0009, 0.0005, -0.0009, 0.0019, 2.5, 4294967.2959};
    // The outer values sit just inside the i32 field: 2147483.6474 is 2147483647.4 thousandths and
    // truncates to the largest i32, and -2147483.6484 truncates to the smallest. Rounding instead
    // of truncating would turn 2.0009 into 2001.
    const double p[6] = {2.0009, 12.3456, -2.0009, 2147483.6474, -0.0009, -2147483.6484};
    const double v[6] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5};
    table_level(0x1000);
    ASSERT_EQ(tob_pvt_table_unit(kConn, 1, 6, t, p, v), 0);
    auto table = ctl.tables.table(1);
    ASSERT_TRUE(table && table->complete);
    EXPECT_FALSE(table->f64_form);
    // A slightly negative time is accepted when it truncates to zero: -0.0009 s is -0.9 ms and
    // becomes 0, whereas a full -1 ms is refused in the next test. The last time, 4294967295.9 ms,
    // truncates to the largest u32.
    const uint32_t ms[6] = {1000, 0, 0, 1, 2500, 4294967295u};
    const double thousandths[6] = {2000, 12345, -2000, 2147483647, 0, -2147483648.0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table->points[i].time_ms, ms[i]);
        // Multiplying by 1000 brings the position held by the simulator back to the whole
        // thousandths that travelled, so the comparison can be exact.
        EXPECT_EQ(table->points[i].position * 1000.0, thousandths[i]);
        EXPECT_EQ(table->points[i].value, v[i]);
    }
    // The arguments start at byte 6 of the message, hence the 6. Six points still fill a whole
    // older frame: 10 bytes, then 15 slots each of 4-byte position, 4-byte time and 8-byte value,
    // 10 + 60 + 60 + 120 = 250.
    EXPECT_EQ(last_args(ctl.sim, kCmdPvtFrame).size() + 6, 250u);

    // Newer form: the caller's position doubles unchanged.
    table_level(0x1001);
    ASSERT_EQ(tob_pvt_table_unit(kConn, 1, 6, t, p, v), 0);
    table = ctl.tables.table(1);
    EXPECT_TRUE(table->f64_form);
    // The older form cut this same position to 12.345.
    EXPECT_EQ(table->points[1].position, 12.3456);
    // Only the positions change form; times are whole milliseconds here too, so 1.0009 s is still
    // 1000.
    EXPECT_EQ(table->points[0].time_ms, 1000u);
    // Fifteen 8-byte positions in place of 4-byte ones add 60 bytes: 250 + 60 = 310.
    EXPECT_EQ(last_args(ctl.sim, kCmdPvtFrame).size() + 6, 310u);
}

// A time or an older-form position that does not fit its integer field (a negative time, NaN,
// beyond 32 bits) gives 2 before the table's header is sent: never 0 ms or a saturated value.
TEST_F(TablesTest, ConversionsBeyondTheirFieldSendNothing) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Each row spoils one value. The near misses are as tight as truncation allows: 4294967.296 s
    // is exactly 2^32 ms, 2147483.6485 truncates to 2147483648 and -2147483.6495 to -2147483649,
    // each one step outside its field.
    const struct {
        const char* name;
        int32_t level;
        double time;
        double position;
    } rows[] = {
        {"negative time", 0x1000, -0.001, 1.0},
        {"negative time, newer form", 0x1001, -1.0, 1.0},
        {"NaN time", 0x1001, kNaN, 1.0},
        {"time one past u32 milliseconds", 0x1000, 4294967.296, 1.0},
        {"time 1e300", 0x1001, 1e300, 1.0},
        {"time 3.5e38", 0x1000, 3.5e38, 1.0},
        {"position one past i32 thousandths", 0x1000, 1.0, 2147483.6485},
        {"position below i32 thousandths", 0x1000, 1.0, -2147483.6495},
        {"position -1e300", 0x1000, 1.0, -1e300},
        {"position NaN", 0x1000, 1.0, kNaN},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        table_level(row.level);
        // The bad value is the middle point, between two good ones, so a call that converted and
        // sent point by point would be caught with its header already out.
        const double t[3] = {0.0, row.time, 2.0};
        const double p[3] = {0.0, row.position, 2.0};
        const double v[3] = {0.5, 1.5, 2.5};
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_pvt_table_unit(kConn, 1, 3, t, p, v), 2);
        // PTT takes the same times and positions and has to refuse them by the same rule.
        EXPECT_EQ(tob_ptt_table_unit(kConn, 1, 3, t, p), 2);
        EXPECT_TRUE(requests(ctl.sim).empty());
    }
}

// A NaN or an infinity anywhere in a table gives 2 before the header: nothing is sent, in
// either form, for a time, a position or a per-point value.
TEST_F(TablesTest, ValuesThatAreNotFiniteAreRefusedBeforeTheHeader) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // One case for each kind of array, at different points, so that a check of just the first or
    // last element would miss one of them.
    const struct Case {
        const char* what;
        int array;  // 0 times, 1 positions, 2 velocities
        size_t at;
        double value;
    } cases[] = {
        {"a NaN time at the last point", 0, 5, kNaN},
        {"an infinite position in the middle", 1, 3, kInf},
        {"a NaN position at the first point", 1, 0, kNaN},
        {"a -infinite velocity", 2, 4, -kInf},
    };
    // The newer form passes position doubles through without an integer conversion, so there a
    // non-finite position has to be caught by a check of its own.
    for (int32_t level : {0x1000, 0x1001}) {
        table_level(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (level == 0x1000 ? " (older form)" : " (newer form)"));
            // Rebuilt for each case, so the single spoiled value below is the only thing wrong
            // with the table.
            double values[3][6] = {{0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
            values[c.array][c.at] = c.value;
            ctl.sim.clear_requests();
            EXPECT_EQ(tob_pvt_table_unit(kConn, 1, 6, values[0], values[1], values[2]), 2);
            EXPECT_EQ(tob_pts_table_unit(kConn, 1, 6, values[0], values[1], values[2]), 2);
            // PTT and PVTS take no per-point third array, so a bad velocity cannot reach them and
            // that case is skipped.
            if (c.array != 2) {
                EXPECT_EQ(tob_ptt_table_unit(kConn, 1, 6, values[0], values[1]), 2);
                EXPECT_EQ(tob_pvts_table_unit(kConn, 1, 6, values[0], values[1], 0.5, 0.5), 2);
            }
            EXPECT_EQ(ctl.sim.request_count(), 0u);
        }
    }
}

// 5000 is the largest PVT count the tests send; ExportChecks has 5001 refused.
TEST_F(TablesTest, FiveThousandPointsInEachForm) {
    std::vector<double> t(5000), p(5000), v(5000);
    for (size_t i = 0; i < 5000; ++i) {
        t[i] = 0.001 * static_cast<double>(i + 1);
        // Multiples of 0.5 survive both forms unchanged, as whole thousandths or as doubles, so
        // one set of expected values serves both levels.
        p[i] = static_cast<double>(i) * 0.5;
        v[i] = static_cast<double>(i);
    }
    // Level 0 stands for any low level here, next to the first level of the newer form.
    for (int32_t level : {0, 0x1001}) {
        SCOPED_TRACE(level);
        table_level(level);
        // Without this the second pass would count the first pass's frames as well.
        ctl.sim.clear_requests();
        ASSERT_EQ(tob_pvt_table_unit(kConn, 2, 5000, t.data(), p.data(), v.data()), 0);
        const auto table = ctl.tables.table(2);
        ASSERT_TRUE(table && table->complete);
        ASSERT_EQ(table->points.size(), 5000u);
        EXPECT_EQ(table->points[4999].position, 2499.5);
        EXPECT_EQ(table->points[4999].value, 4999.0);
        // 333 full frames carry 4995 points and one more carries the last 5, so 334 in all; the
        // number is the same in both forms because both hold 15 points a frame.
        EXPECT_EQ(ctl.sim.count_for(kCmdPvtFrame), 334u);
        EXPECT_EQ(ctl.sim.count_for(kCmdPvtHeader), 1u);
    }
    // Start them together.
    const uint16_t axes[2] = {2, 3};
    // The start takes a list of axes and not a table: only axis 2 was given a table in this test,
    // yet both axes arrive at the controller.
    EXPECT_EQ(tob_pvt_move(kConn, 2, axes), 0);
    EXPECT_EQ(ctl.tables.started_axes(), (std::vector<uint8_t>{2, 3}));
    // The array holds two entries, so a count of 10 must be refused before the list is read.
    EXPECT_EQ(tob_pvt_move(kConn, 10, axes), 2);
    EXPECT_EQ(tob_pvt_move(kConn, 1, nullptr), 2);
}

// A PTS table of 17 points in both forms, its frames laid out by hand: header 124 (u8 axis, u32
// count), then frame 0 of 15 points and the last frame (0xFFFF) of 2, each of the kind's fixed
// length with position, time and S arrays at their slots.
TEST_F(TablesTest, PtsTableFramesInBothForms) {
    constexpr uint16_t kCmdPtsFrame = 126;
    // 17 points are the smallest table but one that needs a second frame, leaving a last frame
    // that is mostly empty slots.
    double t[17], p[17], sv[17];
    for (int i = 0; i < 17; ++i) {
        t[i] = 1.0004 + 0.001 * i;  // 1000 + i whole ms, truncated
        p[i] = -(i + 1) - 0.0005;   // older form: -1000 (i + 1) thousandths, truncated
        // Quarters are exact in binary, and the values run from -1.5 through 0 to 2.5, so sign and
        // byte order both show in the comparison.
        sv[i] = 0.25 * i - 1.5;
    }
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "newer form" : "older form");
        table_level(newer ? 0x1001 : 0x1000);
        ctl.sim.clear_requests();
        ASSERT_EQ(tob_pts_table_unit(kConn, 3, 17, t, p, sv), 0);
        // One header goes first, then the frames in point order; the header is what tells the
        // controller how many points to expect.
        EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{kCmdPvtHeader, kCmdPtsFrame, kCmdPtsFrame}));
        EXPECT_EQ(last_args(ctl.sim, kCmdPvtHeader), cat({Bytes{3}, le(17, 4)}));
        const auto frames = ctl.sim.requests_for(kCmdPtsFrame);
        ASSERT_EQ(frames.size(), 2u);
        const size_t length = newer ? 310 : 250;
        // The arrays are placed for 15 points, whatever the frame holds. Positions start at 10, so
        // times start at 10 + 15 * 4 = 70 or 10 + 15 * 8 = 130, and S values 60 bytes later.
        const size_t time_at = newer ? 130 : 70, s_at = newer ? 190 : 130;
        for (size_t f = 0; f < 2; ++f) {
            SCOPED_TRACE(f);
            const auto a = frames[f].args();
            const Bytes args(a.begin(), a.end());
            // The frame with two points has the full length too; it is not cut to what it carries.
            ASSERT_EQ(args.size() + 6, length);
            const size_t first = 15 * f, n = f == 0 ? 15 : 2;
            Bytes want(length - 6, 0);
            // Offsets are written as positions in the whole message, as in the layout above, and
            // shifted by the 6 bytes that come before the arguments.
            const auto put = [&](size_t at, const Bytes& b) { std::copy(b.begin(), b.end(), want.begin() + (at - 6)); };
            // The last frame is marked 0xFFFF instead of carrying its running number, which would
            // have been 1.
            put(6, le(f == 0 ? 0 : 0xFFFF, 2));
            // The axis and the number of points in this frame, not in the table: 15 and then 2.
            put(8, Bytes{3, static_cast<uint8_t>(n)});
            for (size_t k = 0; k < n; ++k) {
                const size_t i = first + k;
                // Older positions travel as two's complement: the first, -1000, is sent as
                // 0xFFFFFC18. Newer ones are the caller's doubles bit for bit, with the -0.0005
                // still in them.
                put(10 + k * (newer ? 8 : 4),
                    newer ? f64le(p[i]) : le(static_cast<uint32_t>(-1000 * static_cast<int32_t>(i + 1)), 4));
                // Times keep the same 4-byte whole milliseconds in both forms; only their starting
                // offset moves.
                put(time_at + 4 * k, le(1000 + i, 4));
                put(s_at + 8 * k, f64le(sv[i]));
            }
            // Only the slots of this frame's points carry meaning.
            const size_t pos_end = 10 + n * (newer ? 8 : 4);
            // The compared range also covers the frame number, axis and count in front of the
            // positions.
            EXPECT_EQ(Bytes(args.begin(), args.begin() + (pos_end - 6)),
                      Bytes(want.begin(), want.begin() + (pos_end - 6)));
            // With two points this looks at 8 bytes from time_at, which shows that a short frame
            // leaves its times at their fixed offset and does not close them up behind the
            // positions.
            EXPECT_EQ(Bytes(args.begin() + (time_at - 6), args.begin() + (time_at - 6 + 4 * n)),
                      Bytes(want.begin() + (time_at - 6), want.begin() + (time_at - 6 + 4 * n)));
            EXPECT_EQ(Bytes(args.begin() + (s_at - 6), args.begin() + (s_at - 6 + 8 * n)),
                      Bytes(want.begin() + (s_at - 6), want.begin() + (s_at - 6 + 8 * n)));
        }
        const auto table = ctl.tables.table(3);
        ASSERT_TRUE(table && table->complete);
        ASSERT_EQ(table->points.size(), 17u);
        // The last point comes from the second frame, so the simulator has joined the frames in
        // order.
        EXPECT_EQ(table->points[16].value, sv[16]);
    }
}

TEST_F(TablesTest, ExportChecks) {
    // One entry more than the PVT limit, so a count of 5001 still describes memory that exists and
    // the refusal can come only from the count.
    std::vector<double> d(5001, 1.0);
    const double* a = d.data();
    // Each row is one call with one thing wrong. The expected status differs by family: a bad
    // connection is 9 for tables, cam, follow profile and handwheel, but 2 for gear in and gear
    // out. Count limits differ too: PVT and PVTS refuse 5001, while PTS, PTT and cam refuse 1001.
    // The ratio 3.0e7 is too large because it would be 3000000000 hundredths, beyond an i32.
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
    } cases[] = {
        {"PVT 1", [&] { return tob_pvt_table_unit(kConn, 0, 1, a, a, a); }, 2},
        {"PVT 5001", [&] { return tob_pvt_table_unit(kConn, 0, 5001, a, a, a); }, 2},
        {"PVTS 5001", [&] { return tob_pvts_table_unit(kConn, 0, 5001, a, a, 0, 0); }, 2},
        {"PTS 1001", [&] { return tob_pts_table_unit(kConn, 0, 1001, a, a, a); }, 2},
        {"PTT 1001", [&] { return tob_ptt_table_unit(kConn, 0, 1001, a, a); }, 2},
        {"cam 1001", [&] { return tob_cam_table_unit(kConn, 0, 1, 1001, a, a, 0); }, 2},
        {"PVT null velocities", [&] { return tob_pvt_table_unit(kConn, 0, 2, a, a, nullptr); }, 2},
        {"PTT null times", [&] { return tob_ptt_table_unit(kConn, 0, 2, nullptr, a); }, 2},
        {"cam null slave", [&] { return tob_cam_table_unit(kConn, 0, 1, 2, a, nullptr, 0); }, 2},
        {"PVT connection 255", [&] { return tob_pvt_table_unit(255, 0, 2, a, a, a); }, 9},
        {"cam connection 255", [&] { return tob_cam_table_unit(255, 0, 1, 2, a, a, 0); }, 9},
        {"cam move connection 255", [&] { return tob_cam_move(255, 0); }, 9},
        {"gear in connection 255", [&] { return tob_gear_in(255, 0, 1, 0, 1, 1, 1, 1, 1, 0); }, 2},
        {"gear out connection 255", [&] { return tob_gear_out(255, 0); }, 2},
        {"gear read null",
         [&] {
             // Left without values on purpose of the check: one output pointer of the eight is
             // null, and the call has to refuse before it writes through any of the others.
             uint16_t u;
             double x;
             return tob_gear_in_read(kConn, 0, &u, &u, &x, &x, &x, nullptr, &x, &u);
         },
         2},
        {"gear state null", [&] { return tob_gear_in_state(kConn, 0, nullptr); }, 2},
        {"follow connection 255", [&] { return tob_set_gear_follow_profile(255, 0, 1, 1, 1.0); }, 9},
        {"handwheel connection 255", [&] { return tob_handwheel_stop(255); }, 9},
        {"handwheel input null",
         [&] {
             uint16_t u;
             return tob_handwheel_get_input(kConn, &u, nullptr, &u);
         },
         2},
        {"axis list 256",
         [&] {
             // A byte counts to 255 at most, so 256 would be taken for an empty list if it were
             // cut down.
             const uint16_t l[256] = {};
             return tob_handwheel_set_axislist(kConn, 0, 256, l);
         },
         2},
        {"ratio NaN", [&] { return tob_set_handwheel_inmode_decimals(kConn, 0, 1, std::nan("")); }, 2},
        {"ratio too large", [&] { return tob_set_handwheel_inmode_decimals(kConn, 0, 1, 3.0e7); }, 2},
        {"extern 65 axes",
         [&] {
             // One axis more than the 64 that HandwheelInMode sends successfully.
             const uint16_t l[65] = {};
             const int32_t m[65] = {};
             return tob_set_handwheel_inmode_extern(kConn, 1, 65, l, m);
         },
         2},
        // An axis beyond its byte in the list: refused before the mode is set.
        {"in-mode axis 256", [&] { return tob_set_handwheel_inmode_decimals(kConn, 256, 1, 1.0); }, 2},
        {"in-mode whole-number axis 256", [&] { return tob_set_handwheel_inmode(kConn, 256, 1, 1); }, 2},
        {"extern in-mode second axis 300",
         [&] {
             // The first axis is valid, so the whole list must be checked before the first of the
             // three commands goes out. Cut to a byte, 300 would address axis 44.
             const uint16_t l[2] = {7, 300};
             const double m[2] = {1.0, 1.0};
             return tob_set_handwheel_inmode_extern_decimals(kConn, 1, 2, l, m);
         },
         2},
        {"extern whole-number in-mode second axis 300",
         [&] {
             // The whole-number variant has to make the same check before its mode command.
             const uint16_t l[2] = {7, 300};
             const int32_t m[2] = {1, 1};
             return tob_set_handwheel_inmode_extern(kConn, 1, 2, l, m);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing for each row ties any request found below to the row named in the trace.
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(), c.status);
        EXPECT_TRUE(command_ids(ctl.sim).empty());
    }
}

// Covers which calls write a line and what it says. Two calls below are missing from the expected
// list: the cam table refused for 1001 points, and the successful gear out.
TEST_F(TablesTest, LogLines) {
    DebugCapture log;
    // In this mode successful calls are logged as well as failed ones. The setting is global, so
    // the end of the test puts the failures-only mode back for the tests that follow.
    mh::link::g_nCtrlLogMode = 1;
    const double t[2] = {0.1, 0.2}, p[2] = {1, 2};
    ASSERT_EQ(tob_ptt_table_unit(kConn, 1, 2, t, p), 0);
    // Axis 1, then the count 2 as four little-endian bytes.
    EXPECT_EQ(last_args(ctl.sim, kCmdPttHeader), (Bytes{1, 2, 0, 0, 0}));
    // The axis byte follows the two-byte frame number.
    EXPECT_EQ(last_args(ctl.sim, kCmdPttFrame).at(2), 1);
    EXPECT_EQ(tob_pts_table_unit(kConn, 1, 1001, t, p, p), 2);
    // Refused for its count on a good connection, this leaves no line, unlike the PTS table just
    // above with the same count.
    EXPECT_EQ(tob_cam_table_unit(kConn, 0, 1, 1001, t, p, 0), 2);
    ASSERT_EQ(tob_cam_table_unit(kConn, 0, 1, 2, t, p, 3), 0);
    // A bad connection number is logged, by the cam table as by the follow profile.
    EXPECT_EQ(tob_cam_table_unit(255, 2, 3, 4, t, p, 1), 9);
    EXPECT_EQ(tob_set_gear_follow_profile(255, 6, 1, 7, 0.5), 9);
    ASSERT_EQ(tob_set_gear_follow_profile(kConn, 1, 1, 2, 2.5), 0);
    uint16_t enable = 0;
    double ratio = 0;
    // The null master pointer is accepted, and its place in the log line shows 0 instead of the 2
    // the controller holds.
    ASSERT_EQ(tob_get_gear_follow_profile(kConn, 1, &enable, nullptr, &ratio), 0);
    const uint16_t axes[2] = {3, 4};
    ASSERT_EQ(tob_handwheel_set_axislist(kConn, 1, 2, axes), 0);
    ASSERT_EQ(tob_gear_out(kConn, 1), 0);
    // Compared as a whole, so an extra, missing or reordered line fails. The ratio in the get line
    // is the fixed 1.0, not the 2.5 set before it.
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "tob_ptt_table_unit:ConnectNo:5,axis:1,count=2,return:0\r\n",
                  "tob_pts_table_unit:ConnectNo:5,axis:1,count=1001,return:2\r\n",
                  "tob_cam_table_unit:ConnectNo:5,MasterAxisNo:0,SlaveAxisNo:1,Count:2,SrcMode:3,return:0\r\n",
                  "tob_cam_table_unit:ConnectNo:255,MasterAxisNo:2,SlaveAxisNo:3,Count:4,SrcMode:1,return:9\r\n",
                  "tob_set_gear_follow_profile:ConnectNo:255,axis:6,enable:1,master_axis:7,ratio:0.500000,return:9\r\n",
                  "tob_set_gear_follow_profile:ConnectNo:5,axis:1,enable:1,master_axis:2,ratio:2.500000,return:0\r\n",
                  "tob_get_gear_follow_profile:ConnectNo:5,axis:1,enable:1,master_axis:0,ratio:1.000000,return:0\r\n",
                  "tob_handwheel_set_axislist:ConnectNo:5,AxisSelIndex:1,AxisNum:2,return:0\r\n",
              }));
    const auto lines = log.lines();
    // The per-axis lines are written apart from the call's own line: they appear in lines() and
    // not in calls().
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AxisList[0]:3\r\n"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AxisList[1]:4\r\n"), lines.end());
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
}

// The table exports log their status as a signed 16-bit number.
TEST_F(TablesTest, TableLogLineCarriesTheStatusAsSigned16Bits) {
    DebugCapture log;
    const double t[2] = {0.1, 0.2}, p[2] = {1, 2};
    // No log mode is set here: failed calls are logged in the mode the other tests run in.
    // Answering the header with a failure ends the table call at once.
    ctl.sim.script(kCmdPvtHeader, Reply::status(-3));
    // The caller gets the same 16 bits unsigned, 65536 - 3 = 65533, while the log line shows -3.
    EXPECT_EQ(tob_pvts_table_unit(kConn, 1, 2, t, p, 0.5, 0.25), 65533);
    ctl.sim.script(kCmdPttHeader, Reply::status(40000));
    // The reverse case: the returned 40000 is logged as 40000 - 65536 = -25536.
    EXPECT_EQ(tob_ptt_table_unit(kConn, 2, 2, t, p), 40000);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_pvts_table_unit:ConnectNo:5,axis:1,count=2,return:-3\r\n",
                               "tob_ptt_table_unit:ConnectNo:5,axis:2,count=2,return:-25536\r\n",
                           }));
}

// Command 368 must answer the three input bytes: a shorter reply gives 18 and stores nothing.
TEST_F(TablesTest, HandwheelInputOfAShortReply) {
    // Zero, one and two bytes; with two, the first two outputs could be filled, so this shows that
    // the length is checked before any output is written.
    for (const Bytes& data : {Bytes{}, Bytes{0x11}, Bytes{0x11, 0x22}}) {
        SCOPED_TRACE(data.size());
        ctl.sim.script(kCmdHwInput, Reply::ok(data));
        uint16_t v1 = 5, v2 = 6, v3 = 7;
        EXPECT_EQ(tob_handwheel_get_input(kConn, &v1, &v2, &v3), 18);
        EXPECT_EQ(v1, 5);
        EXPECT_EQ(v2, 6);
        EXPECT_EQ(v3, 7);
    }
}

TEST_F(TablesTest, CamTableAndMoves) {
    // 31 points do not fit one cam frame and give a header and two frames, which brings the last,
    // nearly empty frame into the test.
    std::vector<double> m(31), s(31);
    for (size_t i = 0; i < 31; ++i) {
        m[i] = 0.1 * static_cast<double>(i);
        s[i] = -0.1 * static_cast<double>(i);
    }
    ASSERT_EQ(tob_cam_table_unit(kConn, 0, 1, 31, m.data(), s.data(), 2), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{kCmdCamHeader, kCmdCamFrame, kCmdCamFrame}));
    // The simulator files the cam under the slave axis, 1, not under master axis 0.
    const auto cam = ctl.tables.cam(1);
    ASSERT_TRUE(cam && cam->complete);
    EXPECT_EQ(cam->src_mode, 2);
    // Cam points travel as 32-bit floats, so the expected values are narrowed in the same way;
    // comparing with the double 0.1 would fail.
    EXPECT_EQ(cam->master[1], 0.1f);
    EXPECT_EQ(cam->slave[30], static_cast<float>(-0.1 * 30));
    EXPECT_EQ(tob_cam_move(kConn, 1), 0);
    // Axis 300 arrives whole, so the cam moves carry a 16-bit axis, unlike the handwheel lists,
    // which refuse 300.
    EXPECT_EQ(tob_cam_move_cycle(kConn, 300), 0);
    EXPECT_EQ(ctl.tables.cam_moves(), (std::vector<std::pair<uint16_t, bool>>{{1, false}, {300, true}}));
    // A refused header sends no frame.
    ctl.sim.clear_requests();
    // The script overrides one answer only, so the table is otherwise the one that was accepted
    // above.
    ctl.sim.script(kCmdCamHeader, Reply::status(24));
    // The controller's own status comes back unchanged.
    EXPECT_EQ(tob_cam_table_unit(kConn, 0, 1, 31, m.data(), s.data(), 2), 24);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{kCmdCamHeader}));
}

// Gearing and the other controller setters that send a double for the controller to act on
// (a ratio, a ramp, a position, a limit, a stop time in milliseconds) refuse NaN and both
// infinities with 2 before anything is sent; a finite value in the same place is sent.
TEST_F(TablesTest, NonFiniteValuesAreRefusedBeforeSending) {
    // Each row puts the tested value in one argument and finite numbers in the rest, so a refusal
    // can come only from that argument.
    struct Case {
        const char* name;
        std::function<uint16_t(double)> call;
    } cases[] = {
        {"gear in ratio", [](double v) { return tob_gear_in(kConn, 2, 0, 1, v, 4.0, 100, 200, 300, 1); }},
        {"gear in jerk", [](double v) { return tob_gear_in(kConn, 2, 0, 1, 3.0, 4.0, 100, 200, v, 1); }},
        {"gear at position sync",
         [](double v) { return tob_gear_in_pos(kConn, 3, 0, 0, 1, 2, v, 4, 5, 6, 7, 8, 9, 0); }},
        {"gear at position speed",
         [](double v) { return tob_gear_in_pos(kConn, 3, 0, 0, 1, 2, 3, 4, 5, v, 7, 8, 9, 0); }},
        {"gear scale denominator", [](double v) { return tob_gear_update_scale(kConn, 2, 5, v, 1, 1, 1); }},
        {"grant error stop limit", [](double v) { return tob_set_grant_error_protect_unit(kConn, 1, 1, v, 2.0); }},
        {"grant error emergency limit", [](double v) { return tob_set_grant_error_protect_unit(kConn, 1, 1, 1.0, v); }},
        {"vector stop time", [](double v) { return tob_set_vector_dec_stop_time(kConn, 0, v); }},
        {"compare point", [](double v) { return tob_compare_add_point_unit(kConn, 1, v, 1, 1, 5); }},
        {"pvts end speed",
         [](double v) {
             // The last speed is a single argument beside the arrays, so a check that runs over
             // the arrays alone would let it through.
             const double t[3] = {0.0, 0.1, 0.2}, p[3] = {0.0, 1.0, 2.0};
             return tob_pvts_table_unit(kConn, 1, 3, t, p, 0.0, v);
         }},
        {"cyclic compare point", [](double v) { return tob_compare_add_point_cycle(kConn, 1, v, 1, 3, 10, 1); }},
    };
    for (const Case& c : cases) {
        // Both infinities are tried, since a test against an upper limit alone would pass the
        // negative one.
        for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bad));
            ctl.sim.clear_requests();
            EXPECT_EQ(c.call(bad), 2);
            EXPECT_TRUE(requests(ctl.sim).empty()) << "a value that is not finite was sent";
        }
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        // Only the sending is checked here; the status is left open. Without this half, a call
        // that refused everything would pass the loop above.
        c.call(0.5);
        EXPECT_FALSE(requests(ctl.sim).empty()) << "a finite value is sent";
    }
    // The connection number is checked first.
    EXPECT_EQ(tob_set_vector_dec_stop_time(255, 0, std::numeric_limits<double>::quiet_NaN()), 9);
    // Both arguments are wrong here, and status 9 instead of 2 shows which check came first.
    EXPECT_EQ(tob_set_grant_error_protect_unit(255, 1, 1, std::numeric_limits<double>::infinity(), 1.0), 9);
}

TEST_F(TablesTest, GearingAndAxisSettings) {
    ASSERT_EQ(tob_gear_in(kConn, 2, 0, 1, 3.0, 4.0, 100, 200, 300, 1), 0);
    // The outputs start at values the controller will not return, so one that was never written is
    // noticed.
    uint16_t master = 9, src = 9, mode = 9, state = 9;
    double num = 0, den = 0, acc = 0, dec = 0, jerk = 0;
    ASSERT_EQ(tob_gear_in_read(kConn, 2, &master, &src, &num, &den, &acc, &dec, &jerk, &mode), 0);
    EXPECT_EQ(master, 0);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(num, 3.0);
    EXPECT_EQ(den, 4.0);
    EXPECT_EQ(acc, 100);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(tob_gear_in_state(kConn, 2, &state), 0);
    EXPECT_EQ(state, 1);
    // Changes the ratio of a gearing already in force; the read below sees the new numerator
    // without a second gear in.
    ASSERT_EQ(tob_gear_update_scale(kConn, 2, 5, 6, 1, 1, 1), 0);
    ASSERT_EQ(tob_gear_in_read(kConn, 2, &master, &src, &num, &den, &acc, &dec, &jerk, &mode), 0);
    EXPECT_EQ(num, 5.0);
    ASSERT_EQ(tob_gear_out(kConn, 2), 0);
    ASSERT_EQ(tob_gear_in_state(kConn, 2, &state), 0);
    EXPECT_EQ(state, 0);
    // The abort state is placed directly in the simulator, because no exported call in this test
    // brings it about.
    ctl.coupling.set_gear_aborted(2, 1);
    ASSERT_EQ(tob_get_gear_aborted_state(kConn, 2, &state), 0);
    EXPECT_EQ(state, 1);
    // The nine doubles are 1 to 9 in argument order, so on reading back v[i] must be i + 1, and
    // any two swapped fields would show.
    ASSERT_EQ(tob_gear_in_pos(kConn, 3, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0), 0);
    double v[9] = {};
    ASSERT_EQ(tob_gear_in_pos_read(kConn, 3, &master, &src, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                   &v[8], &mode),
              0);
    EXPECT_EQ(v[4], 5.0);
    EXPECT_EQ(v[8], 9.0);
    // A failed read leaves the outputs alone.
    ctl.sim.script(542, Reply::status(31));
    // A marker, because master was last read as 0 and an overwritten value might not stand out.
    master = 77;
    EXPECT_EQ(tob_gear_in_read(kConn, 2, &master, &src, &num, &den, &acc, &dec, &jerk, &mode), 31);
    EXPECT_EQ(master, 77);

    // The follow profile: the ratio is never sent, and reads back as 1.0.
    ASSERT_EQ(tob_set_gear_follow_profile(kConn, 1, 1, 2, 2.5), 0);
    // Kept to compare with the next call: ratios 2.5 and 1.0 must give the same bytes.
    const Bytes with_ratio = last_args(ctl.sim, kCmdFollowSet);
    ASSERT_EQ(tob_set_gear_follow_profile(kConn, 1, 1, 2, 1.0), 0);
    EXPECT_EQ(last_args(ctl.sim, kCmdFollowSet), with_ratio);
    uint16_t enable = 0;
    double ratio = 0;
    ASSERT_EQ(tob_get_gear_follow_profile(kConn, 1, &enable, &master, &ratio), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(master, 2);
    EXPECT_EQ(ratio, 1.0);
    // The outputs are optional: with none wanted the read still succeeds.
    EXPECT_EQ(tob_get_gear_follow_profile(kConn, 1, nullptr, nullptr, nullptr), 0);
    // A failed read leaves enable and master_axis as they were, and ratio 1.0 (it is set before
    // the read, whatever the controller answers); the line logs what the caller then holds. A bad
    // connection number touches nothing and logs the caller's ratio.
    const struct {
        // The first row's reply holds the four bytes before the enable byte and stops there, one
        // byte short, which gives 18. The second is a refusal by the controller, and the third
        // fails before anything is sent.
        const char* name;
        uint16_t connect_no;
        std::optional<Reply> reply;  // none: nothing is sent
        uint16_t status;
        double ratio;
        const char* line;
    } failures[] = {
        {"reply without the enable byte", kConn, Reply::ok(le(2, 4)), 18, 1.0,
         "tob_get_gear_follow_profile:ConnectNo:5,axis:1,enable:7,master_axis:8,ratio:1.000000,return:18\r\n"},
        {"controller result 99", kConn, Reply::status(99), 99, 1.0,
         "tob_get_gear_follow_profile:ConnectNo:5,axis:1,enable:7,master_axis:8,ratio:1.000000,return:99\r\n"},
        {"connection 255", 255, std::nullopt, 9, 9.5,
         "tob_get_gear_follow_profile:ConnectNo:255,axis:1,enable:7,master_axis:8,ratio:9.500000,return:9\r\n"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        // A reply scripted for the connection 255 row would stay queued, since that call sends no
        // request to use it up.
        if (f.reply) ctl.sim.script(193, *f.reply);
        // These three differ from what any row's reply or the fixed ratio would write, so each
        // untouched output can be told apart.
        enable = 7;
        master = 8;
        ratio = 9.5;
        // A fresh capture for each row, so the comparison below sees this call's line alone.
        DebugCapture log;
        EXPECT_EQ(tob_get_gear_follow_profile(f.connect_no, 1, &enable, &master, &ratio), f.status);
        EXPECT_EQ(enable, 7);
        EXPECT_EQ(master, 8);
        EXPECT_EQ(ratio, f.ratio);
        EXPECT_EQ(log.calls(), std::vector<std::string>{f.line});
    }

    ASSERT_EQ(tob_set_grant_error_protect_unit(kConn, 4, 1, 0.5, 2.0), 0);
    double dstp = 0, emg = 0;
    ASSERT_EQ(tob_get_grant_error_protect_unit(kConn, 4, &enable, &dstp, &emg), 0);
    EXPECT_EQ(dstp, 0.5);
    EXPECT_EQ(emg, 2.0);
    EXPECT_EQ(tob_get_grant_error_protect_unit(kConn, 4, nullptr, &dstp, &emg), 0);
}

TEST_F(TablesTest, HandwheelPlainCalls) {
    const uint16_t axes[3] = {1, 2, 3};
    ASSERT_EQ(tob_handwheel_set_axislist(kConn, 2, 3, axes), 0);
    uint16_t n = 0;
    // Large enough for the longest list the reply's count byte can describe.
    uint16_t list[255] = {};
    ASSERT_EQ(tob_handwheel_get_axislist(kConn, 2, &n, list), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(list[1], 2);
    // Ratios travel as whole hundredths. 1.5 is 150 and comes back exactly; -0.015 is -1.5
    // hundredths, truncates toward zero to -1 and comes back as -0.01.
    const double ratios[2] = {1.5, -0.015};
    ASSERT_EQ(tob_handwheel_set_ratiolist(kConn, 2, 0, 2, ratios), 0);
    double back[2] = {};
    ASSERT_EQ(tob_handwheel_get_ratiolist(kConn, 2, 0, 2, back), 0);
    EXPECT_EQ(back[0], 1.5);
    EXPECT_EQ(back[1], -0.01);
    ASSERT_EQ(tob_handwheel_set_mode(kConn, 1, 2), 0);
    uint16_t a = 0, b = 0;
    // Either output may be left out; the mode is still delivered.
    ASSERT_EQ(tob_handwheel_get_mode(kConn, &a, nullptr), 0);
    EXPECT_EQ(a, 1);
    ASSERT_EQ(tob_handwheel_set_index(kConn, 3, 4), 0);
    ASSERT_EQ(tob_handwheel_get_index(kConn, &a, &b), 0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    ASSERT_EQ(tob_handwheel_move(kConn, 4), 0);
    EXPECT_EQ(ctl.coupling.handwheel_axis(), 4);
    ASSERT_EQ(tob_handwheel_stop(kConn), 0);
    // The simulator shows -1 when no axis is moved by the handwheel.
    EXPECT_EQ(ctl.coupling.handwheel_axis(), -1);

    ctl.coupling.set_handwheel_input({7, 8, 9});
    uint16_t v1 = 0, v2 = 0, v3 = 0;
    ASSERT_EQ(tob_handwheel_get_input(kConn, &v1, &v2, &v3), 0);
    EXPECT_EQ(v1, 7);
    EXPECT_EQ(v3, 9);
    // One byte too many is also refused, with 100 where a short reply gives 18, so the reply must
    // be exactly three bytes long.
    ctl.sim.script(kCmdHwInput, Reply::ok({1, 2, 3, 4}));
    EXPECT_EQ(tob_handwheel_get_input(kConn, &v1, &v2, &v3), 100);
    EXPECT_EQ(v1, 7);

    // Emergency logic: bit 0 of parameter 97; another value is refused, nothing written.
    EXPECT_EQ(tob_handwheel_set_emg_logic(kConn, 3), 2);
    // No value at all, not zero: the refused 3 never reached the parameter.
    EXPECT_EQ(ctl.params.value(97, 0), std::nullopt);
    ASSERT_EQ(tob_handwheel_set_emg_logic(kConn, 1), 0);
    // The parameter is written as four bytes, lowest first, although only bit 0 carries the logic.
    EXPECT_EQ(ctl.params.value(97, 0), (std::optional<std::vector<uint8_t>>(Bytes{1, 0, 0, 0})));
    uint16_t logic = 9;
    ASSERT_EQ(tob_handwheel_get_emg_logic(kConn, &logic), 0);
    EXPECT_EQ(logic, 1);
    ASSERT_EQ(tob_handwheel_set_emg_logic(kConn, 0), 0);
    ASSERT_EQ(tob_handwheel_get_emg_logic(kConn, &logic), 0);
    EXPECT_EQ(logic, 0);
    // A failed read is its status, the logic as it was.
    ctl.sim.script(1, Reply::status(31));
    EXPECT_EQ(tob_handwheel_get_emg_logic(kConn, &logic), 31);
    EXPECT_EQ(logic, 0);
    // Command 1 is the parameter read behind this getter. One byte would already contain bit 0,
    // but the reply is refused as too short.
    ctl.sim.script(1, Reply::ok({0x01}));
    EXPECT_EQ(tob_handwheel_get_emg_logic(kConn, &logic), 18);
    EXPECT_EQ(logic, 0);
}

// Replies laid out by hand from the command tables (data from reply byte 10), every field a
// distinct non-zero value, read through the exports.
TEST_F(TablesTest, GearAndHandwheelRepliesLaidByHand) {
    // 542: 10 u8 buffer_mode, 11 u8 master_axis, 12 f64 ratio_num, 20 u8 master_src, 21 f64
    // ratio_den, 29 acc, 37 dec, 45 jerk.
    ctl.sim.script(
        542,
        Reply::ok(cat({{0x03, 0xC1}, f64le(1.25), {0x07}, f64le(-2.5), f64le(3.75), f64le(4.5e9), f64le(-0.125)})));
    // The doubles in this reply are packed without padding, ratio_den at byte 21 for instance, so
    // reading them through an aligned struct would give other values.
    uint16_t master = 0, src = 0, mode = 0;
    double num = 0, den = 0, acc = 0, dec = 0, jerk = 0;
    ASSERT_EQ(tob_gear_in_read(kConn, 0x02, &master, &src, &num, &den, &acc, &dec, &jerk, &mode), 0);
    EXPECT_EQ(last_args(ctl.sim, 542), (Bytes{0x02}));
    // The top bit is set on purpose of showing the widening: 0xC1 must become 193 and not a
    // negative number spread over 16 bits.
    EXPECT_EQ(master, 0xC1);
    EXPECT_EQ(src, 7);
    EXPECT_EQ(num, 1.25);
    EXPECT_EQ(den, -2.5);
    EXPECT_EQ(acc, 3.75);
    EXPECT_EQ(dec, 4.5e9);
    EXPECT_EQ(jerk, -0.125);
    EXPECT_EQ(mode, 3);

    // 545: 10 buffer_mode, 11 master_axis, 12 master_src, 13 to 84 nine f64.
    Bytes in_pos = {0x04, 0x21, 0x09};
    // Nine different values with mixed signs and sizes, so no two fields can be exchanged
    // unnoticed; 9 * 8 bytes from 13 end at byte 84.
    const double nine[9] = {1.5, -2.25, 3e10, -4e-3, 5.5, 6.75, 7.125, -8.5, 9.0625};
    for (double d : nine) in_pos = cat({in_pos, f64le(d)});
    ctl.sim.script(545, Reply::ok(in_pos));
    double v[9] = {};
    ASSERT_EQ(tob_gear_in_pos_read(kConn, 6, &master, &src, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                   &v[8], &mode),
              0);
    EXPECT_EQ(master, 0x21);
    EXPECT_EQ(src, 9);
    EXPECT_EQ(mode, 4);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i], nine[i]) << i;

    // 546 and 547: the state byte at 10, widened.
    uint16_t state = 0;
    ctl.sim.script(546, Reply::ok({0xFE}));
    ASSERT_EQ(tob_gear_in_state(kConn, 6, &state), 0);
    EXPECT_EQ(state, 0xFE);
    ctl.sim.script(547, Reply::ok({0x81}));
    ASSERT_EQ(tob_get_gear_aborted_state(kConn, 6, &state), 0);
    EXPECT_EQ(state, 0x81);

    // 193: 10 u16 master_axis, 14 u8 enable (12 and 13 not read).
    ctl.sim.script(193, Reply::ok({0x02, 0x01, 0xEE, 0xEE, 0x05}));
    uint16_t enable = 0;
    double ratio = 0;
    ASSERT_EQ(tob_get_gear_follow_profile(kConn, 0x0304, &enable, &master, &ratio), 0);
    // The axis is the only non-zero part of the nine argument bytes: 0x0304 with its low byte
    // first, at argument bytes 6 and 7.
    EXPECT_EQ(last_args(ctl.sim, 193), cat({Bytes(6, 0), {0x04, 0x03}, Bytes(1, 0)}));
    // Bytes 02 01, low byte first.
    EXPECT_EQ(master, 0x0102);
    EXPECT_EQ(enable, 5);
    // The reply has no ratio in it; 1.0 is supplied by the call itself.
    EXPECT_EQ(ratio, 1.0);

    // 454: 11 u8 enable, 12 f64 dstp_error, 20 f64 emg_error (10 not read).
    ctl.sim.script(454, Reply::ok(cat({{0x99, 0x06}, f64le(0.375), f64le(-7.5)})));
    double dstp = 0, emg = 0;
    ASSERT_EQ(tob_get_grant_error_protect_unit(kConn, 4, &enable, &dstp, &emg), 0);
    EXPECT_EQ(enable, 6);
    EXPECT_EQ(dstp, 0.375);
    EXPECT_EQ(emg, -7.5);

    // 355: 10 count, then that many axis bytes, widened.
    ctl.sim.script(355, Reply::ok({3, 0xFE, 0x11, 0x22}));
    uint16_t n = 0;
    uint16_t list[255] = {};
    ASSERT_EQ(tob_handwheel_get_axislist(kConn, 2, &n, list), 0);
    // The count byte leads the list, so the axes begin at reply byte 11.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(list[0], 0xFE);
    EXPECT_EQ(list[1], 0x11);
    EXPECT_EQ(list[2], 0x22);

    // 357: ratios as i32 hundredths from reply byte 14 (10 to 13 not read).
    ctl.sim.script(357, Reply::ok(cat({{0x7F, 0x7F, 0x7F, 0x7F}, le(150, 4), le(0xFFFFFFFF, 4), le(0x7FFFFFFF, 4)})));
    double ratios[3] = {};
    ASSERT_EQ(tob_handwheel_get_ratiolist(kConn, 2, 5, 3, ratios), 0);
    // List 2, first index 5, three ratios, then four zero bytes.
    EXPECT_EQ(last_args(ctl.sim, 357), (Bytes{2, 5, 3, 0, 0, 0, 0}));
    EXPECT_EQ(ratios[0], 1.5);
    // 0xFFFFFFFF is -1 as an i32, so -0.01; read unsigned it would be 42949672.95.
    EXPECT_EQ(ratios[1], -0.01);
    // The largest i32, 2147483647 hundredths, comes out without loss as a double.
    EXPECT_EQ(ratios[2], 21474836.47);

    // 359 and 361: the two bytes at 10 and 11.
    uint16_t a = 0, b = 0;
    ctl.sim.script(359, Reply::ok({0x0A, 0xB0}));
    ASSERT_EQ(tob_handwheel_get_mode(kConn, &a, &b), 0);
    EXPECT_EQ(a, 0x0A);
    EXPECT_EQ(b, 0xB0);
    ctl.sim.script(361, Reply::ok({0x0C, 0xD0}));
    ASSERT_EQ(tob_handwheel_get_index(kConn, &a, &b), 0);
    EXPECT_EQ(a, 0x0C);
    EXPECT_EQ(b, 0xD0);

    // 368: three bytes in reply order.
    uint16_t v1 = 0, v2 = 0, v3 = 0;
    ctl.sim.script(368, Reply::ok({0xF1, 0x02, 0x83}));
    ASSERT_EQ(tob_handwheel_get_input(kConn, &v1, &v2, &v3), 0);
    EXPECT_EQ(v1, 0xF1);
    EXPECT_EQ(v2, 0x02);
    EXPECT_EQ(v3, 0x83);

    // Parameter 97: bit 0 of the reply's u16.
    uint16_t logic = 9;
    // Every bit but bit 0 is set, so treating any non-zero value as logic 1 would fail here; the
    // next reply, 0x8003, has bit 0 set among others.
    ctl.sim.script(1, Reply::ok({0xFE, 0xFF, 0xFF, 0xFF}));
    ASSERT_EQ(tob_handwheel_get_emg_logic(kConn, &logic), 0);
    EXPECT_EQ(logic, 0);
    ctl.sim.script(1, Reply::ok({0x03, 0x80, 0x00, 0x00}));
    ASSERT_EQ(tob_handwheel_get_emg_logic(kConn, &logic), 0);
    EXPECT_EQ(logic, 1);

    // The in-mode readers: the ratio of list 0, index 255; the integer form truncates toward
    // zero (-2.5 gives -2, 21474836.47 gives 21474836).
    const struct {
        // The raw i32 as it travels: 0xFFFFFF06 is -250, so -2.5 as a double and -2 as a whole
        // number. 199 gives 1.99 and 1, where rounding would give 2.
        uint32_t hundredths;
        double decimals;
        int32_t whole;
    } ratio_cases[] = {{0xFFFFFF06, -2.5, -2}, {0x7FFFFFFF, 21474836.47, 21474836}, {199, 1.99, 1}};
    for (const auto& rc : ratio_cases) {
        SCOPED_TRACE(rc.decimals);
        for (int form = 0; form < 2; ++form) {
            // One in-mode read takes three replies: the mode, a list with the single axis 7, and
            // that axis's ratio after four unread bytes. They are scripted again for each form
            // because each one is used once.
            ctl.sim.script(359, Reply::ok({0x02, 0x00}));
            ctl.sim.script(355, Reply::ok({1, 0x07}));
            ctl.sim.script(357, Reply::ok(cat({{0x7F, 0x7F, 0x7F, 0x7F}, le(rc.hundredths, 4)})));
            uint16_t inmode = 0;
            double vh = 9;
            if (form == 0) {
                double multi = 0;
                ASSERT_EQ(tob_get_handwheel_inmode_decimals(kConn, 0, &inmode, &multi, &vh), 0);
                EXPECT_EQ(multi, rc.decimals);
            } else {
                int32_t multi = 0;
                ASSERT_EQ(tob_get_handwheel_inmode(kConn, 0, &inmode, &multi, &vh), 0);
                EXPECT_EQ(multi, rc.whole);
            }
            // Ratios for in-mode use start at index 255 of list 0, one for each axis in the list,
            // hence a count of 1.
            EXPECT_EQ(last_args(ctl.sim, 357), (Bytes{0, 255, 1, 0, 0, 0, 0}));
            EXPECT_EQ(inmode, 2);
            // Nothing in the replies corresponds to vh: a successful read sets it to 0.0, over the
            // 9 it held.
            EXPECT_EQ(vh, 0.0);
        }
    }
}

TEST_F(TablesTest, HandwheelInMode) {
    ASSERT_EQ(tob_set_handwheel_inmode_decimals(kConn, 2, 1, 0.015), 0);
    // The mode goes first, then the axis list, then the ratios; the readers follow the same order.
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{kCmdHwSetMode, kCmdHwSetAxes, kCmdHwSetRatios}));
    EXPECT_EQ(last_args(ctl.sim, kCmdHwSetMode), (Bytes{1, 0}));
    EXPECT_EQ(ctl.coupling.handwheel_axis_list(0), (std::vector<uint8_t>{2}));
    // 0.015 is 1.5 hundredths and truncates to 1.
    EXPECT_EQ(ctl.coupling.handwheel_ratio(0, 255), 1);

    // Placed in the simulator so that the two forms can be told apart: 250 hundredths is 2.5 as a
    // double and 2 as a whole number.
    ctl.coupling.set_handwheel_ratio(0, 255, 250);
    uint16_t inmode = 0;
    int32_t multi = 0;
    double multi_d = 0, vh = 9;
    ASSERT_EQ(tob_get_handwheel_inmode(kConn, 0, &inmode, &multi, &vh), 0);
    EXPECT_EQ(inmode, 1);
    EXPECT_EQ(multi, 2);
    EXPECT_EQ(vh, 0.0);
    ASSERT_EQ(tob_get_handwheel_inmode_decimals(kConn, 0, &inmode, &multi_d, nullptr), 0);
    EXPECT_EQ(multi_d, 2.5);
    // A ratio read that fails: its status, and neither the mode nor the fixed vh is written.
    ctl.sim.script(kCmdHwGetRatios, Reply::ok({}));
    // Reset to markers first: the mode read itself succeeds, so this shows its result is held back
    // until the ratio is in as well.
    inmode = 7;
    multi_d = vh = 7.5;
    EXPECT_EQ(tob_get_handwheel_inmode_decimals(kConn, 0, &inmode, &multi_d, &vh), 18);
    EXPECT_EQ(inmode, 7);
    EXPECT_EQ(multi_d, 7.5);
    EXPECT_EQ(vh, 7.5);
    ctl.sim.script(kCmdHwGetRatios, Reply::status(31));
    multi = 7;
    EXPECT_EQ(tob_get_handwheel_inmode(kConn, 0, &inmode, &multi, &vh), 31);
    EXPECT_EQ(multi, 7);
    EXPECT_EQ(vh, 7.5);
    ASSERT_EQ(tob_set_handwheel_inmode(kConn, 4, 0, 3), 0);
    // The whole-number setter scales too: 3 becomes 300 hundredths.
    EXPECT_EQ(ctl.coupling.handwheel_ratio(0, 255), 300);

    // Extern: 64 axes in three commands; a failing middle command ends the sequence.
    uint16_t axes[64];
    int32_t ratios[64];
    for (uint16_t i = 0; i < 64; ++i) {
        axes[i] = i;
        ratios[i] = i;
    }
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_set_handwheel_inmode_extern(kConn, 1, 64, axes, ratios), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{kCmdHwSetMode, kCmdHwSetAxes, kCmdHwSetRatios}));
    // Axis i of the list has its ratio at index 255 + i, so the last lies at 318, and 63 becomes
    // 6300 hundredths.
    EXPECT_EQ(ctl.coupling.handwheel_ratio(0, 255 + 63), 6300);
    ctl.sim.clear_requests();
    ctl.sim.script(kCmdHwSetAxes, Reply::status(33));
    EXPECT_EQ(tob_set_handwheel_inmode_extern(kConn, 1, 64, axes, ratios), 33);
    // The ratios are never sent, but the mode command is already out and nothing is sent to take
    // it back.
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{kCmdHwSetMode, kCmdHwSetAxes}));

    // A controller list of 70 axes: 64 delivered, nothing written past them.
    std::vector<uint8_t> seventy(70);
    // Six axes more than the 64 an extern read delivers.
    for (uint8_t i = 0; i < 70; ++i) seventy[i] = i;
    ctl.coupling.set_handwheel_axis_list(0, seventy);
    // Ratio i is i + 0.5, so the whole-number form drops the half: index 1 gives 150 hundredths
    // and reads back as 1.
    for (uint16_t i = 0; i < 70; ++i) ctl.coupling.set_handwheel_ratio(0, 255 + i, 100 * i + 50);
    uint16_t count = 0;
    uint16_t got_axes[70];
    double got_ratios[70];
    // Both arrays have room for 70 and are filled with markers, so a write past the 64th entry
    // lands in the test's own memory and is seen.
    std::fill(std::begin(got_axes), std::end(got_axes), 0xBEEF);
    std::fill(std::begin(got_ratios), std::end(got_ratios), -7.0);
    ASSERT_EQ(tob_get_handwheel_inmode_extern_decimals(kConn, &inmode, &count, got_axes, got_ratios), 0);
    // The count reported is the number delivered, not the 70 the controller holds, so a caller can
    // use it to walk the arrays.
    EXPECT_EQ(count, 64);
    EXPECT_EQ(got_axes[63], 63);
    EXPECT_EQ(got_axes[64], 0xBEEF);
    EXPECT_EQ(got_ratios[63], 63.5);
    EXPECT_EQ(got_ratios[64], -7.0);
    int32_t got_int[70];
    std::fill(std::begin(got_int), std::end(got_int), -7);
    ASSERT_EQ(tob_get_handwheel_inmode_extern(kConn, &inmode, &count, got_axes, got_int), 0);
    EXPECT_EQ(got_int[1], 1);
    EXPECT_EQ(got_int[64], -7);

    // A failed list read ends the call with its status and every output as it was.
    ctl.sim.script(kCmdHwGetAxes, Reply::status(31));
    inmode = 0x5A5A;
    EXPECT_EQ(tob_get_handwheel_inmode_extern_decimals(kConn, &inmode, &count, got_axes, got_ratios), 31);
    // Still 64 from the successful read before, as are the arrays.
    EXPECT_EQ(count, 64);
    EXPECT_EQ(inmode, 0x5A5A);
    EXPECT_EQ(got_ratios[63], 63.5);
    // A list that counts more axes than it carries: 18, nothing written.
    ctl.sim.script(kCmdHwGetAxes, Reply::ok({3, 1, 2}));
    // The reply announces three axes and carries two.
    EXPECT_EQ(tob_get_handwheel_inmode_extern_decimals(kConn, &inmode, &count, got_axes, got_ratios), 18);
    EXPECT_EQ(count, 64);
    // The two axes that did arrive are not used either: axis 2 would have landed here.
    EXPECT_EQ(got_axes[1], 1);
    EXPECT_EQ(inmode, 0x5A5A);
}

// Every in-mode reader reads the mode, axis list 0 and its ratios in turn: the first failed read
// ends the call with its status, sends nothing after it and writes no output.
TEST_F(TablesTest, HandwheelInModeReadersStopAtTheFirstFailedRead) {
    // Two axes with ratios 1.5 and 2.5, so without the scripted failure each reader would have
    // real values to write over the markers.
    ctl.coupling.set_handwheel_axis_list(0, {4, 5});
    ctl.coupling.set_handwheel_ratio(0, 255, 150);
    ctl.coupling.set_handwheel_ratio(0, 256, 250);
    const struct {
        const char* what;
        uint16_t command;
        // What must have been sent by the time the call ends, the refused command included as the
        // last entry.
        std::vector<uint16_t> sent;
    } refused[] = {
        {"the mode", kCmdHwGetMode, {kCmdHwGetMode}},
        {"the axis list", kCmdHwGetAxes, {kCmdHwGetMode, kCmdHwGetAxes}},
        {"the ratios", kCmdHwGetRatios, {kCmdHwGetMode, kCmdHwGetAxes, kCmdHwGetRatios}},
    };
    for (const auto& r : refused) {
        // Forms 0 and 1 read a single ratio, whole or decimal; forms 2 and 3 read the whole list
        // in the same two number types.
        for (int form = 0; form < 4; ++form) {
            SCOPED_TRACE(std::string(r.what) + ", form " + std::to_string(form));
            // Markers, set up anew for each call, that differ from anything the controller would
            // return here.
            uint16_t inmode = 0x5A5A, count = 0x5B5B, axes[64];
            int32_t whole[64];
            double decimals[64], vh = 7.5;
            std::fill(std::begin(axes), std::end(axes), 0xBEEF);
            std::fill(std::begin(whole), std::end(whole), -7);
            std::fill(std::begin(decimals), std::end(decimals), -7.5);
            ctl.sim.clear_requests();
            ctl.sim.script(r.command, Reply::status(31));
            uint16_t status = 0;
            switch (form) {
                // The single forms are given the first element of the arrays, so the same checks
                // below serve all four forms; outputs a form does not take simply keep their
                // markers.
                case 0: status = tob_get_handwheel_inmode(kConn, 0, &inmode, &whole[0], &vh); break;
                case 1: status = tob_get_handwheel_inmode_decimals(kConn, 0, &inmode, &decimals[0], &vh); break;
                case 2: status = tob_get_handwheel_inmode_extern(kConn, &inmode, &count, axes, whole); break;
                default: status = tob_get_handwheel_inmode_extern_decimals(kConn, &inmode, &count, axes, decimals);
            }
            EXPECT_EQ(status, 31);
            // An exact match of the sequence shows both that the earlier reads were made and that
            // none followed the refused one.
            EXPECT_EQ(command_ids(ctl.sim), r.sent);
            EXPECT_EQ(inmode, 0x5A5A);
            EXPECT_EQ(count, 0x5B5B);
            EXPECT_EQ(axes[0], 0xBEEF);
            EXPECT_EQ(whole[0], -7);
            EXPECT_EQ(decimals[0], -7.5);
            EXPECT_EQ(vh, 7.5);
        }
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
