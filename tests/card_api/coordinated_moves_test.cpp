// Coordinated moves through the card interface on each kind of card: the route each move takes
// (by the requests the simulated card records), the pulse bridge of the 0x9D14 family, the arc by
// angle, the ellipse checks, the chain of lines, the arc limit and the log lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "card/table_model.h"
#include "card_models/host_threads.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"

using mh::test::CardKind;
using mh::test::field_at;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kFeatureOneCommand = 0x1001;
const uint16_t kAxes2[] = {0, 1};

class CoordinatedMoves : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        ListCardTest::SetUp();
        set_vector_speed(0, 1000);
        mh::card::reset_debug_log_state();
    }
    void TearDown() override {
        mh::models::stop_all_host_threads();
        mh::card::reset_debug_log_state();
        ListCardTest::TearDown();
    }
    // A card of the kind, with four coordinate systems and the list model attached.
    void plug_kind(CardKind kind, uint32_t type, uint32_t word17 = 0) {
        unplug();
        plug(kind, 6);
        list_ = std::make_unique<mh::sim::ListModel>(mh::sim::ListModelConfig{true, 5000});
        list_->attach(firmware());
        if (type != 0) ctx().m_dwCardType = type;
        ctx().m_byPosDecimals = 3;
        ctx().m_byCrdNum = 4;
        ctx().m_info[17] = word17;
        set_vector_speed(0, 1000);
        clear_requests();
    }
    void log_everything() { mh::card::g_nDebugOutputEnable = 1; }
    std::vector<std::string> log() { return capture_.normalised(); }

    mh::test::DebugCapture capture_;
    mh::sim::TableModel tables_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The route of each kind of card by the requests it leaves: one command where feature word 17
// allows it, the newer set's list on the platform and the newer set, the pulse bridge on the
// 0x9D14 family, the older set's one-segment list elsewhere.
TEST_F(CoordinatedMoves, RouteTableOfLineAndCentreArc) {
    struct Case {
        const char* name;
        CardKind kind;
        uint32_t type, word17;
        Ids line, arc;
    };
    const Case cases[] = {
        {"one command", CardKind::kOlder, 0x9D14, kFeatureOneCommand, {59}, {60}},
        {"one command on the platform", CardKind::kPlatform7339, 0, kFeatureOneCommand, {59}, {60}},
        {"platform", CardKind::kPlatform7339, 0, 0, {161, 162, 174, 166}, {0, 161, 162, 175, 166, 166}},
        {"newer set", CardKind::kNewer, 0, 0, {161, 162, 174, 166}, {0, 161, 162, 175, 166, 166}},
        {"0x9D14 family: pulse moves", CardKind::kOlder, 0x9D14, 0, {1, 43, 59, 46}, {1, 43, 60, 46}},
        {"0xA014 family: pulse moves", CardKind::kOlder, 0xA014, 0, {1, 43, 59, 46}, {1, 43, 60, 46}},
        {"0x9A14 family: older list",
         CardKind::kOlder,
         0x9A14,
         0,
         {169, 261, 11, 11, 162, 0, 174, 166},
         {169, 261, 11, 11, 162, 0, 175, 166}},
    };
    const double target[] = {1.0, 2.0};
    const double centre[] = {0.5, 0.0};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plug_kind(k.kind, k.type, k.word17);
        EXPECT_EQ(kar_line_unit(kCard, 0, 2, kAxes2, target, 0), 0);
        EXPECT_EQ(commands(), k.line);
        clear_requests();
        EXPECT_EQ(kar_arc_move_center_unit(kCard, 0, 2, kAxes2, target, centre, 0, 0, 0), 0);
        EXPECT_EQ(commands(), k.arc);
    }
}

// A value a one-segment move cannot send is refused before the list is opened for it, on every
// route: not a number, beyond the f32 of the newer set's list item, beyond 32 bits once in
// thousandths on the older set, a byte field given more; nothing reaches the card.
TEST_F(CoordinatedMoves, ValuesAreCheckedBeforeTheListOpens) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const uint16_t far_axes[] = {0, 300};
    struct Case {
        const char* name;
        CardKind kind;
        uint32_t type;
        std::function<uint16_t()> call;
    };
    const auto line = [](const double* target, uint16_t posi_mode = 0, const uint16_t* axes = kAxes2) {
        return [=] { return kar_line_unit(kCard, 0, 2, axes, target, posi_mode); };
    };
    const double ok[] = {1.0, 2.0};
    const double nan_end[] = {1.0, nan};
    const double beyond_f32[] = {1.0, 1e39};
    const double beyond_thousandths[] = {1e10, 1.0};
    const double beyond_i32[] = {3e6, 1.0};
    const Case cases[] = {
        {"newer set: line to NaN", CardKind::kNewer, 0, line(nan_end)},
        {"newer set: line beyond f32", CardKind::kNewer, 0, line(beyond_f32)},
        {"newer set: line with posi_mode 256", CardKind::kNewer, 0, line(ok, 256)},
        {"newer set: line with axis 300", CardKind::kNewer, 0, line(ok, 0, far_axes)},
        {"platform: line to NaN", CardKind::kPlatform7339, 0, line(nan_end)},
        {"older list: line to NaN", CardKind::kOlder, 0x9A14, line(nan_end)},
        {"older list: line beyond the range test", CardKind::kOlder, 0x9A14, line(beyond_thousandths)},
        {"older list: line beyond 32 bits", CardKind::kOlder, 0x9A14, line(beyond_i32)},
        {"older list: following line to infinity", CardKind::kOlder, 0x9A14,
         [&] {
             const double d[] = {inf, 1.0};
             return kar_line_unit_follow(kCard, 0, 2, kAxes2, d, 0);
         }},
        {"older list: centre arc about NaN", CardKind::kOlder, 0x9A14,
         [&] {
             const double centre[] = {0.5, nan};
             return kar_arc_move_center_unit(kCard, 0, 2, kAxes2, ok, centre, 0, 0, 0);
         }},
        {"older list: three-point arc beyond 32 bits", CardKind::kOlder, 0x9A14,
         [&] { return kar_arc_move_3points_unit(kCard, 0, 2, kAxes2, ok, beyond_i32, 0, 0); }},
        {"older arc: centre arc to NaN", CardKind::kOlder, 0x9D14,
         [&] { return kar_arc_move_center(kCard, 0, 2, kAxes2, nan_end, ok, 1, 0); }},
        {"older arc: centre arc beyond 32 bits", CardKind::kOlder, 0x9D14,
         [&] { return kar_arc_move_center(kCard, 0, 2, kAxes2, beyond_i32, ok, 1, 0); }},
        {"older arc: radius arc to infinity", CardKind::kOlder, 0x9D14,
         [&] {
             const double end[] = {inf, 1.0};
             return kar_arc_move_radius(kCard, 0, 2, kAxes2, end, 5.0, 1, 0);
         }},
        {"older arc: helix through a middle point beyond 32 bits", CardKind::kOlder, 0x9D14,
         [&] { return kar_helix_move_3points(kCard, 0, 2, kAxes2, ok, beyond_i32, 2, 0); }},
        {"older arc: arc mode 256", CardKind::kOlder, 0x9D14,
         [&] { return kar_arc_move_multicoor_extern(kCard, 0, 2, kAxes2, ok, ok, 1, 0.0, 256, 0); }},
        {"older arc on the newer set: centre arc to NaN", CardKind::kNewer, 0,
         [&] { return kar_arc_move_center(kCard, 0, 2, kAxes2, nan_end, ok, 1, 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plug_kind(k.kind, k.type);
        params_.set(5, 6 + 0, 1000 * 1000);  // the older arcs' vector speed of crd 0
        EXPECT_EQ(k.call(), 2);
        EXPECT_TRUE(commands().empty()) << commands().size() << " requests";
    }

    // An axis list the newer set's open refuses by its own check: the list is closed once more.
    plug_kind(CardKind::kNewer, 0);
    const uint16_t twice[] = {1, 1};
    EXPECT_EQ(kar_line_unit(kCard, 0, 2, twice, ok, 0), 2);
    EXPECT_EQ(commands(), (Ids{166}));
}

TEST_F(CoordinatedMoves, OneCommandRequestsCarryTheMove) {
    plug_kind(CardKind::kOlder, 0x9D14, kFeatureOneCommand);
    const uint16_t axes[] = {1, 4};
    const double target[] = {1.5, -2.25};
    const double mid[] = {0.75, 3.0};
    ASSERT_EQ(kar_arc_move_3points_unit(kCard, 2, 2, axes, target, mid, 1, 1), 0);
    const auto r = request_of(60);
    ASSERT_EQ(field_at<uint16_t>(r, 0), 48 + 16 * 2);
    EXPECT_EQ(r[6], 2);  // crd
    EXPECT_EQ(r[7], 2);  // axes
    EXPECT_EQ(r[8], 1);
    EXPECT_EQ(r[9], 4);
    EXPECT_EQ(r[28], 1);                      // three points
    EXPECT_EQ(r[29], 0);                      // direction 0
    EXPECT_EQ(r[30], 1);                      // absolute
    EXPECT_EQ(field_at<double>(r, 32), 0.0);  // no radius
    EXPECT_EQ(field_at<int32_t>(r, 44), 1);   // turns
    EXPECT_EQ(field_at<double>(r, 48), 1.5);
    EXPECT_EQ(field_at<double>(r, 56), -2.25);
    EXPECT_EQ(field_at<double>(r, 64), 0.75);  // middle point
    EXPECT_EQ(field_at<double>(r, 72), 3.0);
    clear_requests();
    // The radius arc gives its target as the centre slots too; the circle is kind 4.
    ASSERT_EQ(kar_arc_move_radius_unit(kCard, 0, 2, axes, target, 7.5, 1, 0, 0), 0);
    auto q = request_of(60);
    EXPECT_EQ(q[28], 2);
    EXPECT_EQ(field_at<double>(q, 32), 7.5);
    EXPECT_EQ(field_at<double>(q, 64), 1.5);
    clear_requests();
    ASSERT_EQ(kar_circle_move_center_unit(kCard, 0, 2, axes, target, mid, 1, 2, 0), 0);
    q = request_of(60);
    EXPECT_EQ(q[28], 4);
    EXPECT_EQ(q[29], 1);
    EXPECT_EQ(field_at<int32_t>(q, 44), 2);
    clear_requests();
    // No axes: the line sends nothing.
    EXPECT_EQ(kar_line_unit(kCard, 0, 0, axes, target, 0), 0);
    EXPECT_TRUE(commands().empty());
}

// The 0x9D14 bridge: units times the equivalent, truncated, then the pulse export and its line.
TEST_F(CoordinatedMoves, PulseBridgeConvertsAndLogsAsThePulseExport) {
    plug_kind(CardKind::kOlder, 0x9D14);
    ctx().m_dfEquiv[0] = 1000.0;
    ctx().m_dfEquiv[1] = 1000.0;
    log_everything();
    const double dist[] = {0.0019, -2.5};
    ASSERT_EQ(kar_line_unit(kCard, 0, 2, kAxes2, dist, 0), 0);
    const auto r = request_of(59);
    ASSERT_FALSE(r.empty());
    const auto lines = log();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_line_multicoor:CardNo:3,Crd:0,axisNum:2,AxisList[0]:0,Target_Pos[0]:1,"
              "posi_mode:0,return:0\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_line_multicoor:i:0,AxisList[i]:0,Target_Pos[i]:1\r\n");
    EXPECT_EQ(lines[2], "Dll_Source\\KAR,L:#,kar_line_multicoor:i:1,AxisList[i]:1,Target_Pos[i]:-2500\r\n");

    // Values that do not convert, or more axes than the card has, are refused before anything;
    // the line is still the pulse export's, with the pulses as far as they were converted.
    struct Bad {
        const char* name;
        uint16_t n;
        double v0;
        std::string first_line;
        size_t lines;
    };
    const Bad bad[] = {
        {"NaN", 2, std::nan(""), "axisNum:2,AxisList[0]:0,Target_Pos[0]:0,", 3},
        {"beyond 32 bits", 2, 3e6, "axisNum:2,AxisList[0]:0,Target_Pos[0]:0,", 3},
        {"7 axes on a 6-axis card", 7, 1.0, "axisNum:7,AxisList[0]:0,Target_Pos[0]:1000,", 8},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        clear_requests();
        capture_.clear();
        const uint16_t axes[7] = {0, 1, 2, 3, 4, 5, 0};
        const double v[7] = {b.v0, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(kar_line_unit(kCard, 0, b.n, axes, v, 0), 2);
        EXPECT_TRUE(commands().empty());
        const auto refused = log();
        ASSERT_EQ(refused.size(), b.lines);
        EXPECT_EQ(refused[0],
                  "Dll_Source\\KAR,L:#,kar_line_multicoor:CardNo:3,Crd:0," + b.first_line + "posi_mode:0,return:2\r\n");
        EXPECT_EQ(refused[1], "Dll_Source\\KAR,L:#,kar_line_multicoor:i:0,AxisList[i]:0,Target_Pos[i]:" +
                                  std::string(b.lines == 8 ? "1000" : "0") + "\r\n");
    }
    // The centre arc of the family refuses the same way, under the pulse arc's name.
    capture_.clear();
    const double target[2] = {std::nan(""), 1.0}, centre[2] = {0.5, 0.5};
    EXPECT_EQ(kar_arc_move_center_unit(kCard, 0, 2, kAxes2, target, centre, 1, 0, 0), 2);
    EXPECT_TRUE(commands().empty());
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log()[0],
              "Dll_Source\\KAR,L:#,kar_arc_move_multicoor:CardNo:3,Crd:0,AxisList[0]:0,Target_Pos[0]:0,Cen_Pos[0]:0,"
              "Arc_Dir:1,posi_mode:0,return:2\r\n");
}

TEST_F(CoordinatedMoves, PulseArcBridgesByKindAndFirmware) {
    const int32_t target[] = {1000, 0};
    const int32_t centre[] = {500, 0};
    // The 0x9A14 family runs the unit export with the pulses as units and writes its line.
    plug_kind(CardKind::kOlder, 0x9A14);
    log_everything();
    ASSERT_EQ(kar_arc_move_multicoor(kCard, 0, kAxes2, target, centre, 1, 0), 0);
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log()[0],
              "Dll_Source\\KAR,L:#,kar_arc_move_center_unit:CardNo:3,Crd:0,AxisNum:2,AxisList[0]:0,"
              "Target_Pos[0]:1000.000000,Cen_Pos[0]:500.000000,Arc_Dir:1,Circle:0,posi_mode:0,return:0\r\n");
    EXPECT_TRUE(sent(175));

    // Arc mode 1: firmware x1617 takes the card-side arc, x1616 the host arc: two PVT tables
    // (124) started together (128) at the coordinate system's vector speed.
    struct Case {
        uint32_t firmware;
        uint16_t status;
        bool card_arc;
    };
    const Case cases[] = {{1001617, 0, true}, {1001616, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.firmware);
        plug_kind(CardKind::kOlder, 0x9D14);
        tables_.reset();
        tables_.attach(firmware());
        ctx().m_byArcMode = 1;
        ctx().m_dwFirmwareVersion = k.firmware;
        ctx().m_dfVectorMaxVel[0] = 1000.0;
        ctx().m_dfVectorAcc[0] = 0.1;
        capture_.clear();
        EXPECT_EQ(kar_arc_move_multicoor(kCard, 0, kAxes2, target, centre, 1, 0), k.status);
        EXPECT_EQ(sent(60), k.card_arc);
        EXPECT_EQ(sent(124), !k.card_arc);
        EXPECT_EQ(sent(128), !k.card_arc);
        mh::models::stop_all_host_threads();
        const auto lines = log();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1],
                  "Dll_Source\\KAR,L:#,kar_arc_move_multicoor:i:0,AxisList[i]:0,Target_Pos[i]:1000.000000,"
                  "Cen_Pos[i]:500.000000\r\n");
    }
}

TEST_F(CoordinatedMoves, ArcByAngleReducesTheAngleAndClosesTheList) {
    plug_kind(CardKind::kNewer, 0);
    struct Case {
        double angle;
        uint16_t status;
        double sent;
        bool closes;  // a refusal still closes the list
    };
    // Below a thousandth of a degree the list is closed all the same; an angle whose thousandths
    // are not finite or do not fit 32 bits sends nothing at all.
    const Case cases[] = {{0.0004, 2, 0, true},  {720.5, 0, 0.5, true},       {-45.0, 0, 45.0, true},
                          {360.0, 0, 0.0, true}, {std::nan(""), 2, 0, false}, {3e6, 2, 0, false}};
    const double centre[] = {0, 0};
    const double target[] = {1, 0};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        clear_requests();
        EXPECT_EQ(kar_arc_move_angle_unit(kCard, 0, 2, kAxes2, centre, k.angle, target, 1, 0, 0), k.status);
        if (k.status != 0) {
            EXPECT_EQ(commands(), k.closes ? Ids{166} : Ids{});  // the close only, or nothing
            continue;
        }
        const auto r = request_of(60);
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r[28], 3);
        EXPECT_EQ(field_at<double>(r, 32), k.sent);
        EXPECT_EQ(field_at<double>(r, 48), 1.0);  // target slot
        EXPECT_EQ(commands().back(), 166);
    }
    EXPECT_EQ(kar_arc_move_angle_unit(kCard, 16, 2, kAxes2, centre, 90, target, 1, 0, 0), 2);
    EXPECT_EQ(kar_arc_move_angle_unit(16, 0, 2, kAxes2, centre, 90, target, 1, 0, 0), 9);
}

TEST_F(CoordinatedMoves, CircleByThreePointsSetsLookaheadAndLogsABadCard) {
    plug_kind(CardKind::kNewer, 0);
    const double target[] = {1, 0};
    const double mid[] = {0.5, 0.5};
    ASSERT_EQ(kar_circle_move_3point_unit(kCard, 1, 2, kAxes2, target, mid, 0, 0), 0);
    EXPECT_EQ(param_writes().front(), std::make_tuple(uint16_t{119}, uint16_t{1}, uint32_t{0}));
    EXPECT_EQ(request_of(60)[28], 7);
    mh::card::g_nDebugLogErrors = 1;
    capture_.clear();
    EXPECT_EQ(kar_circle_move_3point_unit(16, 1, 2, kAxes2, target, mid, 0, 0), 9);
    EXPECT_EQ(log().front().find("kar_circle_move_3point_unit:CardNo:16"), std::string("Dll_Source\\KAR,L:#,").size());
    // A number the list's open refuses, or a segment value beyond its field: not even the
    // look-ahead setting is sent.
    const double not_a_number[] = {std::nan(""), 0.5};
    clear_requests();
    EXPECT_EQ(kar_circle_move_3point_unit(kCard, 16, 2, kAxes2, target, mid, 0, 0), 2);
    EXPECT_EQ(kar_circle_move_3point_unit(kCard, 257, 2, kAxes2, target, mid, 0, 0), 2);
    EXPECT_EQ(kar_circle_move_3point_unit(kCard, 1, 2, kAxes2, target, not_a_number, 0, 0), 2);
    EXPECT_EQ(kar_circle_move_3point_unit(kCard, 1, 2, kAxes2, target, mid, 0, 256), 2);
    EXPECT_TRUE(commands().empty());
}

TEST_F(CoordinatedMoves, EllipseChecksByRoute) {
    const uint16_t three[] = {0, 1, 2};
    const uint16_t twice[] = {1, 1};
    const double t[] = {1, 2, 3, 4};
    const double c[] = {0, 0, 0, 0};
    struct Case {
        const char* name;
        CardKind kind;
        uint32_t word17;
        uint16_t n;
        const uint16_t* axes;
        uint16_t status;
        Ids ids;
    };
    const Case cases[] = {
        {"three axes, one command", CardKind::kOlder, kFeatureOneCommand, 3, three, 0, {437}},
        {"four axes, one command", CardKind::kOlder, kFeatureOneCommand, 4, three, 2, {}},
        {"three axes, older list", CardKind::kOlder, 0, 3, three, 2, {}},
        {"an axis twice", CardKind::kOlder, 0, 2, twice, 2, {}},
        {"older list", CardKind::kOlder, 0, 2, kAxes2, 0, {43, 437, 46}},
        {"newer set", CardKind::kNewer, 0, 2, kAxes2, 0, {0, 161, 162, 437, 166, 166}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plug_kind(k.kind, k.kind == CardKind::kOlder ? 0x9D14 : 0, k.word17);
        ctx().m_byCrdContiMove[0] = 1;
        EXPECT_EQ(kar_ellipse_move(kCard, 0, k.n, k.axes, t, c, 2.0, 1.0, 0, 0), k.status);
        EXPECT_EQ(commands(), k.ids);
        if (k.status == 0 && k.word17 == 0) {
            EXPECT_EQ(ctx().m_byCrdContiMove[0], 0);
        }
    }
    EXPECT_EQ(kar_ellipse_move(kCard, 4, 2, kAxes2, t, c, 2.0, 1.0, 0, 0), 2);
}

TEST_F(CoordinatedMoves, ChainOfLinesAndPulseArcs) {
    plug_kind(CardKind::kNewer, 0);
    firmware().script(806, {});
    firmware().script(197, {});
    std::vector<double> points(8 * 11, 0.0);
    points[8] = 2.5;  // point 1, axis slot 0
    ASSERT_EQ(kar_line_mutli_line(kCard, 1, 2, kAxes2, 2, points.data(), 5, 1, 1), 0);
    const auto r = request_of(806);
    ASSERT_EQ(field_at<uint16_t>(r, 0), 676);
    EXPECT_EQ(field_at<uint16_t>(r, 6), 1);
    EXPECT_EQ(field_at<uint16_t>(r, 8), 1);
    EXPECT_EQ(field_at<uint16_t>(r, 10), 2);
    EXPECT_EQ(field_at<uint16_t>(r, 28), 2);
    EXPECT_EQ(field_at<double>(r, 36 + 64), 2.5);
    clear_requests();
    const uint16_t nine[9] = {};
    EXPECT_EQ(kar_line_mutli_line(kCard, 1, 2, kAxes2, 11, points.data(), 0, 0, 1), 2);
    EXPECT_EQ(kar_line_mutli_line(kCard, 1, 9, nine, 1, points.data(), 0, 0, 1), 2);
    EXPECT_TRUE(commands().empty());

    const double target[] = {100, 0};
    ASSERT_EQ(kar_arc_move_radius_multicoor(kCard, 1, kAxes2, target, 50, 1, 0, 0), 0);
    const auto a = request_of(197);
    ASSERT_EQ(field_at<uint16_t>(a, 0), 80);
    EXPECT_EQ(a[28], 2);
    EXPECT_EQ(field_at<double>(a, 32), 50.0);
    EXPECT_EQ(kar_arc_move_radius_multicoor(16, 1, kAxes2, target, 50, 1, 0, 0), 9);
}

TEST_F(CoordinatedMoves, OlderArcForwardersAndArcLimit) {
    plug_kind(CardKind::kOlder, 0x9D14);
    const double target[] = {1.5, 0};
    const double centre[] = {0.75, 0};
    params_.set(5, 6 + 0, 1000 * 1000);  // the vector speed of crd 0, after the six axes
    ASSERT_EQ(kar_helix_move_center(kCard, 0, 2, kAxes2, target, centre, 1, 3, 0), 0);
    const auto arc = request_of(60);
    ASSERT_EQ(field_at<uint16_t>(arc, 0), 84);
    EXPECT_EQ(arc[20], 1);                        // helix
    EXPECT_EQ(arc[21], 0);                        // by centre
    EXPECT_EQ(field_at<int32_t>(arc, 24), 1500);  // thousandths
    EXPECT_EQ(field_at<int32_t>(arc, 56), 750);
    EXPECT_EQ(field_at<int32_t>(arc, 72), 3);
    ASSERT_TRUE(sent(60));
    EXPECT_EQ(kar_arc_move_center(16, 0, 2, kAxes2, target, centre, 1, 0), 2);

    clear_requests();
    log_everything();
    ASSERT_EQ(kar_set_arc_limit(kCard, 1, 5, 123.0, 0.5), 0);
    EXPECT_EQ(param_writes(),
              (std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{{137, 3, 1}}));  // crd 1 maps to list 3 here
    EXPECT_EQ(commands(), (Ids{0}));
    EXPECT_EQ(log().back(),
              "Dll_Source\\KAR,L:#,kar_set_arc_limit:CardNo:3,axis:1,enable:5,MaxCenAcc:123.000000,"
              "MaxArcError:0.500000,return:0\r\n");
    EXPECT_EQ(kar_set_arc_limit(16, 1, 1, 0, 0), 2);
    EXPECT_EQ(kar_set_arc_limit(kCard, 4, 1, 0, 0), 2);
}

TEST_F(CoordinatedMoves, FollowLineLogsUnderTheBackEndName) {
    plug_kind(CardKind::kOlder, 0x9A14);
    log_everything();
    const double d[] = {1, 2};
    const uint16_t s = kar_line_unit_follow(kCard, 0, 2, kAxes2, d, 0);
    const auto lines = capture_.lines_starting_with("Dll_Source\\KAR");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::regex_replace(lines[0], std::regex(",L:[0-9]+,"), ",L:#,"),
              "Dll_Source\\KAR,L:#,q7216_line_unit_follow:CardNo:3,Crd:0,AxisNum:2,AxisList[0]:0,Dist[0]:1.000000,"
              "posi_mode:0,return:" +
                  std::to_string(static_cast<int16_t>(s)) + "\r\n");
    EXPECT_EQ(kar_line_unit_follow(16, 0, 2, kAxes2, d, 0), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
