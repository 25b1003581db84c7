// NURBS, helix, list gear and pause mode against the simulated controller.
#include <bit>
#include <limits>

#include "controller_commands/pack.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class CurvesGear : public RoadTest {
protected:
    void open_list() {
        open();
        ASSERT_EQ(tob_conti_open_list(kConn, 0, 3, kAxes), 0);
        ctl.sim.clear_requests();
    }
    // The number form the controller's list takes, by its type and profile level.
    enum class Form { kDouble, kFloat, kMilli };
    void use_form(Form form) {
        info().m_nTypeId = form == Form::kMilli ? 0x253 : 0x1234;
        info().m_nProfileLevel = form == Form::kDouble ? 0x1001 : 0x1000;
        info().m_nBusKind = 0;
    }
    static constexpr uint16_t kAxes[] = {0, 1, 2};
};

const double kX[] = {0, 10, 20};
const double kY[] = {0, 5, -3};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CurvesGear, NurbsSendsEveryPointAndStopsAtAFailure) {
    open_list();
    ASSERT_EQ(tob_conti_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 3, 10, 1, 4), 0);
    EXPECT_EQ(ctl.sim.count_for(174), 41u);
    EXPECT_EQ(tob_conti_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 2, 10, 1, 4), 2);
    ctl.sim.clear_requests();
    ctl.sim.script(174, Reply::ok());
    ctl.sim.script(174, Reply::status(33));
    EXPECT_EQ(tob_conti_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 3, 10, 1, 4), 33);
    EXPECT_EQ(ctl.sim.count_for(174), 2u);
}

// Every control point is checked before the first request, by both calls: a NaN or an infinity
// (also in a point the first span does not reach), points beyond 1e306 either way, points the
// list's number form cannot carry and a posi_mode beyond its byte give 2 with nothing sent (the
// whole-path call opens no list); points within the limits go out whole (3 points, 10 segments
// per span: 41 lines).
TEST_F(CurvesGear, NurbsPointsCheckedBeforeTheFirstRequest) {
    open();
    ctl.sim.set_accept_all(true);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        Form form;
        std::vector<double> x, y;
        uint16_t posi_mode;
        uint16_t status;
    } cases[] = {
        {"an infinity past the first span", Form::kDouble, {0, 10, 20}, {0, 15, inf}, 1, 2},
        {"-infinity in the first point", Form::kDouble, {-inf, 10, 20}, {0, 15, 1}, 1, 2},
        {"NaN past the first span", Form::kDouble, {0, 10, nan}, {0, 5, -3}, 1, 2},
        {"points whose curve leaves the doubles", Form::kDouble, {0, 10, 20}, {0, 1e308, -1e308}, 1, 2},
        {"a point just beyond 1e306", Form::kDouble, {0, 10, 20}, {0, -1.0000001e306, 0}, 1, 2},
        {"points of 1e306 either way", Form::kDouble, {-1e306, 1e306, 0}, {1e306, 5, -1e306}, 1, 0},
        {"a point beyond the float form", Form::kFloat, {0, 10, 20}, {0, 5, 1e39}, 1, 2},
        {"points within the float form", Form::kFloat, {0, 10, -3e38}, {3e38, 5, -3}, 1, 0},
        {"a point beyond the thousandths form", Form::kMilli, {0, 10, 20}, {0, 5, 3e6}, 1, 2},
        {"points within the thousandths form", Form::kMilli, {0, -2e6, 20}, {0, 5, 2e6}, 1, 0},
        {"posi_mode beyond its byte", Form::kDouble, {0, 10, 20}, {0, 5, -3}, 256, 2},
    };
    const size_t kLines = 41;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_form(c.form);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_conti_nurbs_move_unit(kConn, 0, kAxes, c.x.data(), c.y.data(), 3, 10, c.posi_mode, 4), c.status);
        EXPECT_EQ(command_ids(ctl.sim), std::vector<uint16_t>(c.status == 0 ? kLines : 0, uint16_t{174}));
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_nurbs_move_unit(kConn, 0, kAxes, c.x.data(), c.y.data(), 3, 10, c.posi_mode, 4), c.status);
        const auto ids = command_ids(ctl.sim);
        if (c.status != 0) {
            EXPECT_TRUE(ids.empty());
        } else {
            // The open (with the list's position reads), the path, the close and the start.
            ASSERT_GE(ids.size(), 3u);
            EXPECT_EQ(ids.front(), 161);
            EXPECT_EQ(ctl.sim.count_for(174), kLines);
            EXPECT_EQ((std::vector<uint16_t>(ids.end() - 2, ids.end())), (std::vector<uint16_t>{166, 162}));
        }
    }
    // The refused whole path is logged by the curve call, as when that call is made alone.
    ctl.sim.set_accept_all(false);
    mh::link::g_nCtrlLogMode = 0;
    DebugCapture log;
    const double x[] = {0, 10, 20}, y[] = {0, 15, inf};
    EXPECT_EQ(tob_nurbs_move_unit(kConn, 0, kAxes, x, y, 3, 10, 1, 4), 2);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{"tob_conti_nurbs_move_unit(ConnectNo:5,Crd:0,AxisList:0,1,"
                                                     "PosNum:3,InsertNum:10,posi_mode:1,mark:4)=2\r\n"}));
    // Two points are too few for either call: 2, nothing sent, no line.
    EXPECT_EQ(tob_nurbs_move_unit(kConn, 0, kAxes, x, y, 2, 10, 1, 4), 2);
    EXPECT_EQ(log.calls().size(), 1u);
    EXPECT_TRUE(requests(ctl.sim).empty());
    // Axes the open refuses (one twice, one the controller does not have): 2 from the open,
    // nothing sent, not even a close.
    const double fine[] = {0, 10, 20};
    for (const auto& axes : {std::vector<uint16_t>{1, 1}, std::vector<uint16_t>{0, 200}}) {
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_nurbs_move_unit(kConn, 0, axes.data(), fine, fine, 3, 10, 1, 4), 2);
        EXPECT_TRUE(requests(ctl.sim).empty());
    }
}

TEST_F(CurvesGear, WholeNurbsPathNeedsAnOpenList) {
    open();
    ctl.sim.script(161, Reply::status(12));
    EXPECT_EQ(tob_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 3, 2, 1, 0), 12);
    EXPECT_EQ(ctl.sim.count_for(174), 0u);
    EXPECT_EQ(ctl.sim.count_for(166), 1u);
    EXPECT_EQ(ctl.sim.count_for(162), 0u);
    ctl.sim.clear_requests();
    ctl.sim.script(162, Reply::ok());  // the start comes after the close
    ASSERT_EQ(tob_nurbs_move_unit(kConn, 0, kAxes, kX, kY, 3, 2, 1, 0), 0);
    EXPECT_EQ(ctl.sim.count_for(174), 9u);
    EXPECT_EQ(ctl.sim.count_for(162), 1u);
}

TEST_F(CurvesGear, HelixRestartsAStoppedListOnceItIsFull) {
    open_list();
    const double start[] = {0, 0, 0}, target[] = {10, 0, 4};
    ctl.sim.script(167, Reply::ok(le(1, 4)));  // room for one arc
    ctl.sim.script(169, Reply::ok({4}));
    ASSERT_EQ(tob_conti_helix_move_unit(kConn, 0, 3, kAxes, start, target, 0, 2, 0, 5), 0);
    EXPECT_EQ(ctl.sim.count_for(175), 3u);
    EXPECT_EQ(ctl.sim.count_for(162), 1u);
    ctl.sim.clear_requests();
    const uint16_t one[] = {0};
    EXPECT_EQ(tob_conti_helix_move_unit(kConn, 0, 1, one, start, target, 0, 2, 0, 5), 2);
    EXPECT_EQ(tob_conti_helix_move_unit(kConn, 16, 3, kAxes, start, target, 0, 2, 0, 5), 2);
    EXPECT_EQ(tob_conti_helix_move_unit(255, 0, 3, kAxes, start, target, 0, 2, 0, 5), 9);
    EXPECT_EQ(tob_conti_helix_move_unit(kConn, 0, 3, kAxes, start, target, 256, 2, 0, 5), 2);  // before the room
    // An axis beyond its byte, and points so far apart that the half circles' points overflow.
    const uint16_t wide_axes[] = {0, 1, 256};
    const double far_start[] = {1e300, 0, 0};
    EXPECT_EQ(tob_conti_helix_move_unit(kConn, 0, 3, wide_axes, start, target, 0, 2, 0, 5), 2);
    EXPECT_EQ(tob_conti_helix_move_unit(kConn, 0, 3, kAxes, far_start, target, 0, 2, 0, 5), 2);
    EXPECT_EQ(tob_helix_move_unit(kConn, 0, 3, kAxes, far_start, target, 0, 2, 0), 2);
    // The single move refuses them before its list is opened: no open, no close.
    const double nan_target[] = {std::nan(""), 0, 4};
    EXPECT_EQ(tob_helix_move_unit(kConn, 0, 3, kAxes, start, target, 256, 2, 0), 2);
    EXPECT_EQ(tob_helix_move_unit(kConn, 0, 3, kAxes, start, nan_target, 0, 2, 0), 2);
    EXPECT_TRUE(requests(ctl.sim).empty());
}

// The half circles travel in the list's number form: their points are checked against it before
// the room is asked, by both calls (2, nothing sent, the whole-path call opens no list). In the
// double form a start beyond a 32-bit float goes out in the half circles; the float form refuses
// a half circle beyond it, the thousandths form one beyond 32-bit thousandths (the first centre
// lies at start + l/2 along the line, the second half circle ends at start - l, beyond the start),
// wherever in the spiral it lies.
TEST_F(CurvesGear, HelixPointsCheckedAgainstTheListFormBeforeTheRoom) {
    open();
    ctl.sim.set_accept_all(true);
    const struct {
        const char* name;
        Form form;
        std::vector<double> start, target;
        uint16_t status;
        int32_t circle = 2;
    } cases[] = {
        {"a start beyond the floats, double form", Form::kDouble, {3.5e38, 0, 0}, {10, 0, 4}, 0},
        {"a first half circle beyond the float form", Form::kFloat, {1e39, 0, 0}, {10, 0, 4}, 2},
        {"a target beyond the float form", Form::kFloat, {0, 0, 0}, {0, -1e39, 4}, 2},
        {"a second half circle beyond the float form", Form::kFloat, {3e38, 0, 0}, {10, 0, 4}, 2},
        {"half circles within the float form", Form::kFloat, {1e38, 0, 0}, {10, 0, 4}, 0},
        {"a first centre beyond the thousandths form", Form::kMilli, {3e6, 0, 0}, {10, 0, 4}, 2},
        {"a far axis beyond the thousandths form", Form::kMilli, {0, 0, 0}, {10, 0, 4.3e6}, 2},
        {"a second half circle beyond the thousandths form", Form::kMilli, {2e6, 0, 0}, {1e6, 0, 4}, 2},
        {"half circles within the thousandths form", Form::kMilli, {1e6, 0, 0}, {10, 0, 4}, 0},
        // The spiral reaches furthest at its last two half circles: the last ends at the target,
        // the one before it at start - (Circle - 1) l, on the far side of the start.
        {"a last half circle beyond the thousandths form", Form::kMilli, {0, 0, 0}, {3e6, 0, 4}, 2},
        {"the half circle before the last beyond the thousandths form", Form::kMilli, {-1e6, 0, 0}, {1e6, 0, 4}, 2, 5},
        {"five turns within the thousandths form", Form::kMilli, {-1e5, 0, 0}, {1e6, 0, 4}, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_form(c.form);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_conti_helix_move_unit(kConn, 0, 3, kAxes, c.start.data(), c.target.data(), 0, c.circle, 0, 5),
                  c.status);
        EXPECT_EQ(ctl.sim.count_for(175), c.status == 0 ? 2u * static_cast<uint32_t>(c.circle) - 1 : 0u);
        if (c.status != 0) {
            EXPECT_TRUE(requests(ctl.sim).empty());
        }
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_helix_move_unit(kConn, 0, 3, kAxes, c.start.data(), c.target.data(), 0, c.circle, 0), c.status);
        if (c.status != 0) {
            EXPECT_TRUE(requests(ctl.sim).empty());
        }
    }
}

TEST_F(CurvesGear, GearRoutesAndPauseMode) {
    open_list();
    ASSERT_EQ(tob_conti_gear_unit(kConn, 0, 1, 2.5, 1, 6), 0);
    EXPECT_EQ(ctl.sim.count_for(245), 1u);
    EXPECT_EQ(tob_conti_gear_unit(kConn, 16, 1, 2.5, 1, 6), 2);
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_conti_gear_unit(kConn, 0, 1, 2.5, 1, 6), 0);
    EXPECT_EQ(ctl.sim.count_for(245), 0u);  // held in the pack buffer
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);

    ctl.sim.clear_requests();
    ASSERT_EQ(tob_conti_pmove_unit_pausemode(kConn, 2, 10, 0, 50, 0, 0.1, 0.1, 0, 1), 0);
    EXPECT_EQ(ctl.sim.requests_for(484).back().payload().size(), 64u);
    ASSERT_EQ(tob_conti_return_pausemode(kConn, 3, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 485), (Bytes{3, 1}));
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The pack buffer of kConn, read as little-endian fields.
struct PackedEntries {
    Bytes b;
    size_t at = 0;
    explicit PackedEntries(uint16_t conn) : b(mh::ctrlcmd::kPackBufferSize) {
        b.resize(mh::ctrlcmd::pack_contents(conn, b.data()));
    }
    uint64_t take(size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n && at + i < b.size(); ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
        at += n;
        return v;
    }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    int32_t i32() { return static_cast<int32_t>(take(4)); }
    double f64() { return std::bit_cast<double>(take(8)); }
    bool done() const { return at >= b.size(); }
};

// The B-spline's points worked out by hand: with the ends tripled, the point at t = 1 of a window
// is (P1 + 4 P2 + P3) / 6 and at t = 1/2 (P0 + 23 P1 + 23 P2 + P3) / 48; after (n + 1) windows a
// last segment goes to the last control point. Every segment carries posi_mode and mark.
TEST_F(CurvesGear, NurbsPointsWorkedOutByHand) {
    open_list();
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    const uint16_t axes[] = {2, 1};
    ASSERT_EQ(tob_conti_nurbs_move_unit(kConn, 0, axes, kX, kY, 3, 1, 1, -8), 0);
    const double x[] = {10.0 / 6, 10, 110.0 / 6, 20, 20};
    const double y[] = {5.0 / 6, 17.0 / 6, -10.0 / 6, -3, -3};
    PackedEntries p(kConn);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.u16(), 268);  // line entry
        EXPECT_EQ(p.u16(), 0);    // crd
        EXPECT_EQ(p.u16(), 2);    // axes
        EXPECT_EQ(p.u16(), 2);
        EXPECT_EQ(p.u16(), 1);
        EXPECT_NEAR(p.f64(), x[i], 1e-12);
        EXPECT_NEAR(p.f64(), y[i], 1e-12);
        EXPECT_EQ(p.u16(), 1);
        EXPECT_EQ(p.i32(), -8);
    }
    EXPECT_TRUE(p.done());

    // Two points per window: the half-way point of the first window comes first.
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ASSERT_EQ(tob_conti_nurbs_move_unit(kConn, 0, axes, kX, kY, 3, 2, 0, 0), 0);
    PackedEntries q(kConn);
    EXPECT_EQ(q.b.size(), 9u * 32u);
    q.at = 10;
    EXPECT_NEAR(q.f64(), 10.0 / 48, 1e-12);
    EXPECT_NEAR(q.f64(), 5.0 / 48, 1e-12);
    q.at = 32 + 10;
    EXPECT_NEAR(q.f64(), 10.0 / 6, 1e-12);
    EXPECT_NEAR(q.f64(), 5.0 / 6, 1e-12);
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);
}

// The helix of two circles from (0, 0, 0) to (10, 0, 4): half circles to (5, 0, 4/3) around
// (2.5, 0), to (-5, 0, 8/3) around the start and to (10, 0, 4) around (2.5, 0), each absolute,
// without full turns, in the given direction and with the mark.
TEST_F(CurvesGear, HelixArcsWorkedOutByHand) {
    open_list();
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    const double start[] = {0, 0, 0}, target[] = {10, 0, 4};
    const uint16_t axes[] = {0, 1, 2};
    ASSERT_EQ(tob_conti_helix_move_unit(kConn, 0, 3, axes, start, target, 1, 2, 0, 21), 0);
    const double targets[3][3] = {{5, 0, 4.0 / 3}, {-5, 0, 8.0 / 3}, {10, 0, 4}};
    const double centres[3][2] = {{2.5, 0}, {0, 0}, {2.5, 0}};
    PackedEntries p(kConn);
    for (size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(p.u16(), 269);  // centre arc entry
        EXPECT_EQ(p.u16(), 0);
        EXPECT_EQ(p.u16(), 3);
        for (uint16_t a : axes) EXPECT_EQ(p.u16(), a);
        for (double t : targets[f]) EXPECT_NEAR(p.f64(), t, 1e-9);
        EXPECT_NEAR(p.f64(), centres[f][0], 1e-9);
        EXPECT_NEAR(p.f64(), centres[f][1], 1e-9);
        p.f64();                // the third axis has no centre
        EXPECT_EQ(p.u16(), 1);  // Arc_Dir
        EXPECT_EQ(p.i32(), 0);  // no full turns
        EXPECT_EQ(p.u16(), 1);  // absolute
        EXPECT_EQ(p.i32(), 21);
    }
    EXPECT_TRUE(p.done());
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The gear segment on the wire (command 245: mark, crd, axis, distance in the connection's form,
// position mode 0, follow mode as the mode byte) and in the pack buffer; the pause-mode move
// (484) and the return from pause mode (485) byte by byte.
TEST_F(CurvesGear, GearAndPauseModeBytes) {
    open_list();
    info().m_nProfileLevel = 0x1001;
    ASSERT_EQ(tob_conti_gear_unit(kConn, 0, 7, -12.3456, 2, 0x01020304), 0);
    EXPECT_EQ(last_args(ctl.sim, 245),
              cat({le(0, 4), le(0x01020304, 4), {0, 7}, le(static_cast<uint32_t>(-12345), 4), le(0, 4), {2}}));
    info().m_nProfileLevel = 0x1000;
    ASSERT_EQ(tob_conti_gear_unit(kConn, 0, 7, 2.5, 2, 9), 0);
    EXPECT_EQ(last_args(ctl.sim, 245),
              cat({le(0, 4), le(9, 4), {0, 7}, le(std::bit_cast<uint32_t>(2.5f), 4), le(0, 4), {2}}));

    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ASSERT_EQ(tob_conti_gear_unit(kConn, 0, 7, -12.3456, 2, -4), 0);
    PackedEntries p(kConn);
    EXPECT_EQ(p.b, cat({le(284, 2), le(0, 2), le(7, 2), f64le(-12.3456), le(2, 2), le(static_cast<uint32_t>(-4), 4)}));
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);

    ASSERT_EQ(tob_conti_pmove_unit_pausemode(kConn, 5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 484),
              cat({{0x05, 0x01}, f64le(1.5), f64le(2.5), f64le(3.5), f64le(4.5), f64le(5.5), f64le(6.5), f64le(7.5)}));
    ASSERT_EQ(tob_conti_return_pausemode(kConn, 4, 0xFE), 0);
    EXPECT_EQ(last_args(ctl.sim, 485), (Bytes{0x04, 0xFE}));
}

// Log lines: the pause-mode move leaves s_para out; a refused helix shows its Circle as given,
// a run one the Circle it used, and start values from the fifth axis on as 0.
TEST_F(CurvesGear, LogLines) {
    open_list();
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    ASSERT_EQ(tob_conti_pmove_unit_pausemode(kConn, 2, 10, 1, 50, 2, 0.1, 0.2, 9, 1), 0);
    ASSERT_EQ(tob_conti_return_pausemode(kConn, 3, 1), 0);
    ASSERT_EQ(tob_conti_gear_unit(kConn, 0, 1, 2.5, 1, 6), 0);
    const double start[] = {1, 2, 3, 4, 5}, target[] = {6, 7, 8, 9, 10};
    const uint16_t axes[] = {0, 1, 2, 3, 4};
    EXPECT_EQ(tob_conti_helix_move_unit(kConn, 16, 5, axes, start, target, 0, -3, 0, 5), 2);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    const auto lines = log.calls();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0],
              "tob_conti_pmove_unit_pausemode:ConnectNo:5,axis:2,TargetPos=10.000000,Min_Vel=1.000000,"
              "Max_Vel=50.000000,stop_Vel=2.000000,acc=0.100000,dec=0.200000,posi_mode:1,return:0\r\n");
    EXPECT_EQ(lines[1], "tob_conti_return_pausemode:ConnectNo:5,Crd:3,return:0\r\n");
    EXPECT_EQ(lines[2],
              "tob_conti_gear_unit:ConnectNo:5,Crd:0,axis:1,dist:2.500000,follow_mode:1,imark:6,return:0\r\n");
    EXPECT_EQ(lines[3],
              "tob_conti_helix_move_unit:ConnectNo:5,Crd:16,AxisNum:5,AxisList[0]:0,TargetPos[0]:6.000000,"
              "StratPos[0]:1.000000,Arc_Dir:0,Circle:-3,mark:5,return:2\r\n");
    EXPECT_EQ(lines[4], "tob_conti_helix_move_unit:i:0,AxisList[i]:0,TargetPos[i]:6.000000,StratPos[i]:1.000000\r\n");
    EXPECT_EQ(lines[7], "tob_conti_helix_move_unit:i:3,AxisList[i]:3,TargetPos[i]:9.000000,StratPos[i]:4.000000\r\n");
    EXPECT_EQ(lines[8], "tob_conti_helix_move_unit:i:4,AxisList[i]:4,TargetPos[i]:10.000000,StratPos[i]:0.000000\r\n");

    mh::link::g_nCtrlLogMode = 1;
    DebugCapture run;
    const double s2[] = {0, 0, 0}, t2[] = {10, 0, 4};
    ASSERT_EQ(tob_conti_helix_move_unit(kConn, 0, 3, kAxes, s2, t2, 0, -3, 0, 5), 0);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    bool found = false;
    for (const auto& l : run.calls())
        if (l.starts_with("tob_conti_helix_move_unit:ConnectNo:")) {
            found = true;
            EXPECT_NE(l.find(",Circle:1,mark:5,return:0"), std::string::npos) << l;
        }
    EXPECT_TRUE(found);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// In pack mode the gear segment is queued with its coordinate system as given; outside it a
// coordinate system above 15 gives 2 and sends nothing.
TEST_F(CurvesGear, GearCoordinateSystemCheckedAfterThePackTest) {
    open();
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ASSERT_EQ(tob_conti_gear_unit(kConn, 16, 1, 0.5, 0, 1), 0);
    PackedEntries p(kConn);
    EXPECT_EQ(p.b, cat({le(284, 2), le(16, 2), le(1, 2), f64le(0.5), le(0, 2), le(1, 4)}));
    mh::ctrlcmd::pack_reset(kConn);  // off, the entry dropped
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_conti_gear_unit(kConn, 16, 1, 0.5, 0, 1), 2);
    EXPECT_TRUE(requests(ctl.sim).empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
