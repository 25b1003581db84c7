// Rectangle fills against the simulated card's list model: the lines each fill adds (raster,
// axis-parallel and rotated spiral, the one-line cases), the wait that ends on a stopped list,
// a refused line, the refusals before anything is sent, the newest platform's start and closing
// line, and the card-interface forms with their route, log lines and one-move list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"

using mh::test::CardKind;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kLineCmd = 174;
constexpr uint8_t kList = 2;  // coordinate system 0 of the older set, mapped
const uint16_t kXY[] = {0, 1};

struct Pt {
    double x, y;
};

class RectangleFill : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        ListCardTest::SetUp();
        ctx().m_byPosDecimals = 3;
    }
    // A card of the 0x7339 platform with a list model and four coordinate systems.
    void plug_platform() {
        plug(CardKind::kPlatform7339, 4);
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        ctx().m_byCrdNum = 4;
    }
    void open_at(double x, double y) {
        set_position(0, x);
        set_position(1, y);
        ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, kXY), 0);
        clear_requests();
    }
    // The end points of the lines in the list, in units.
    std::vector<Pt> lines(uint8_t list = kList) {
        std::vector<Pt> out;
        for (const auto& item : list_->list(list).items) {
            if (item.command != kLineCmd) continue;
            if (!item.reals.empty()) out.push_back({item.reals[0], item.reals[1]});
            else out.push_back({item.values[0] / 1000.0, item.values[1] / 1000.0});
        }
        return out;
    }
    static void expect_path(const std::vector<Pt>& got, const std::vector<Pt>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "line " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "line " << i;
        }
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(RectangleFill, GoldenPaths) {
    struct Case {
        const char* name;
        double T[2], M[2];
        int32_t count;
        int16_t mode, posi_mode;
        std::vector<Pt> want;
    };
    const Case cases[] = {
        {"raster of 3 passes", {10, 4}, {10, 0}, 3, 0, 1, {{10, 0}, {10, 2}, {0, 2}, {0, 4}, {10, 4}}},
        {"raster of 2 passes ends opposite T", {10, 4}, {10, 0}, 2, 0, 1, {{10, 0}, {10, 4}, {0, 4}}},
        {"spiral of 2 loops, last line of zero length",
         {10, 6},
         {10, 0},
         2,
         1,
         1,
         {{10, 0}, {10, 6}, {0, 6}, {0, 2}, {8, 2}, {8, 4}, {2, 4}, {2, 4}}},
        {"T on the first side: every pass on that line",
         {6, 0},
         {10, 0},
         3,
         0,
         1,
         {{6, 0}, {6, 0}, {0, 0}, {0, 0}, {6, 0}}},
        {"relative points", {10, 4}, {10, 0}, 2, 0, 0, {{10, 0}, {10, 4}, {0, 4}}},
        {"mark point at the start: one line to T", {10, 4}, {0, 0}, 3, 0, 1, {{10, 4}}},
        {"count 1: one line to T", {10, 4}, {10, 0}, 1, 1, 1, {{10, 4}}},
        {"rotated spiral narrower than one unit: one line to T", {9.9, 5.6}, {10, 5}, 3, 1, 1, {{9.9, 5.6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_at(0, 0);
        ASSERT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, c.T, c.M, c.count, c.mode, c.posi_mode, 9), 0);
        expect_path(lines(), c.want);
        for (const auto& item : list_->list(kList).items) EXPECT_EQ(item.mark, 9);
        ASSERT_EQ(q7216_conti_reset_list(kCard, 0), 0);
    }
}

TEST_F(RectangleFill, RelativePointsStartAtTheListTargets) {
    open_at(100, 200);
    const double T[] = {10, 4}, M[] = {10, 0};
    ASSERT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 0, 0, 0), 0);
    expect_path(lines(), {{110, 200}, {110, 204}, {100, 204}});
}

TEST_F(RectangleFill, RotatedSpiralStaysInsideTheRectangle) {
    // First side along (0.8, 0.6), 10 long; the second along (-0.6, 0.8), 5 long.
    open_at(0, 0);
    const double T[] = {5, 10}, M[] = {4, 3};
    ASSERT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 3, 1, 1, 0), 0);
    const auto got = lines();
    ASSERT_EQ(got.size(), 12u);
    EXPECT_NEAR(got[0].x, 8, 1e-3);  // the first line runs along the first side to its end
    EXPECT_NEAR(got[0].y, 6, 1e-3);
    for (const Pt& p : got) {
        const double along = 0.8 * p.x + 0.6 * p.y, across = -0.6 * p.x + 0.8 * p.y;
        EXPECT_GE(along, -1e-3);
        EXPECT_LE(along, 10 + 1e-3);
        EXPECT_GE(across, -1e-3);
        EXPECT_LE(across, 5 + 1e-3);
    }
}

TEST_F(RectangleFill, StoppedListEndsTheWaitWith51) {
    open_at(0, 0);
    list_->set_room(kList, 0);  // a full list that is not running
    const double T[] = {10, 4}, M[] = {10, 0};
    EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 3, 0, 1, 0), 51);
    EXPECT_FALSE(sent(kLineCmd));
}

TEST_F(RectangleFill, RefusedLineEndsTheFill) {
    open_at(0, 0);
    firmware().script_once(kLineCmd, {});
    firmware().script_once(kLineCmd, {7, {}});
    const double T[] = {10, 4}, M[] = {10, 0};
    EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 3, 0, 1, 0), 7);
    size_t n = 0;
    for (uint16_t id : commands()) n += id == kLineCmd;
    EXPECT_EQ(n, 2u);
}

TEST_F(RectangleFill, RefusalsSendNothing) {
    open_at(0, 0);
    const double T[] = {10, 4}, M[] = {10, 0};
    const double nan_T[] = {std::numeric_limits<double>::quiet_NaN(), 4};
    const uint16_t three[] = {0, 1, 2};
    EXPECT_EQ(q7216_conti_rectangle_move_unit(16, 0, 2, kXY, T, M, 3, 0, 1, 0), 2);
    EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 3, three, T, M, 3, 0, 1, 0), 2);
    EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 4, 2, kXY, T, M, 3, 0, 1, 0), 2);  // no such list
    EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, nan_T, M, 3, 0, 1, 0), 2);
    EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, nullptr, 3, 0, 1, 0), 2);
    EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 3, 2, 1, 0), 2);  // unknown mode
    EXPECT_TRUE(firmware().requests().empty());
}

// Every point of the path is checked before the first request: a path that leaves the 32-bit
// position field of the line (thousandths above 2147483647) anywhere adds nothing, not even a
// room query, and gives 2. The list keeps the line that came before.
TEST_F(RectangleFill, PathBeyondThePositionFieldSendsNothing) {
    struct Case {
        const char* name;
        double S[2], T[2], M[2];
        int32_t count;
        int16_t mode;
    };
    const Case cases[] = {
        // The first line, to P = (2147000, 10), fits; the second, towards T, does not.
        {"raster, T beyond the field", {2147000, 0}, {2148000, 10}, {2147000, 10}, 3, 0},
        {"spiral, T beyond the field", {2147000, 0}, {2148000, 10}, {2147000, 10}, 3, 1},
        // S, M and T fit; the corner P = (2147500, 1000) does not.
        {"raster, a corner beyond the field", {2146500, 0}, {2146500, 2000}, {2146501, 1}, 3, 0},
        {"raster, the fourth corner beyond", {-2146500, 0}, {-2146500, 2000}, {-2146499, 1}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_at(0, 0);
        ASSERT_EQ(q7216_conti_line_unit(kCard, 0, 2, kXY, c.S, 1, 0), 0);
        clear_requests();
        EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, 2, kXY, c.T, c.M, c.count, c.mode, 1, 1), 2);
        EXPECT_TRUE(firmware().requests().empty());
        expect_path(lines(), {{c.S[0], c.S[1]}});
        ASSERT_EQ(q7216_conti_reset_list(kCard, 0), 0);
    }
}

// A rectangle takes two axes: fewer (or more) give 2 before anything is sent or read, on both
// command sets.
TEST_F(RectangleFill, AxisCountOtherThanTwoSendsNothing) {
    const double T[] = {10, 4}, M[] = {10, 0};
    const uint16_t three[] = {0, 1, 2};
    const uint16_t counts[] = {0, 1, 3};
    open_at(0, 0);
    for (const uint16_t n : counts) {
        for (const int16_t mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "q7216, axis_num " << n << ", mode " << mode);
            EXPECT_EQ(q7216_conti_rectangle_move_unit(kCard, 0, n, three, T, M, 3, mode, 1, 0), 2);
            EXPECT_TRUE(firmware().requests().empty());
        }
    }
    plug_platform();
    ASSERT_EQ(qxtob_conti_open_list(kCard, 0, 2, kXY), 0);
    clear_requests();
    for (const uint16_t n : counts) {
        for (const int16_t mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "q7339, axis_num " << n << ", mode " << mode);
            EXPECT_EQ(q7339_conti_rectangle_move_unit(kCard, 0, n, three, T, M, 3, mode, 1, 5), 2);
            EXPECT_TRUE(firmware().requests().empty());
        }
    }
    EXPECT_TRUE(list_->list(0).items.empty());
}

// The platform's lines are f64: a path point that is not a number (here B, from a first side so
// steep that its slope squared overflows) gives 2 after the start is read and before any room
// query or line.
TEST_F(RectangleFill, PlatformPathThatIsNotANumberSendsNoLine) {
    plug_platform();
    set_position(0, 0);
    set_position(1, 0);
    ASSERT_EQ(qxtob_conti_open_list(kCard, 0, 2, kXY), 0);
    clear_requests();
    const double T[] = {1e10, 5}, M[] = {2, 1e300};
    EXPECT_EQ(q7339_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 3, 0, 1, 0), 2);
    for (const uint16_t id : commands()) EXPECT_EQ(id, 11);  // the start only
    EXPECT_TRUE(list_->list(0).items.empty());
}

TEST_F(RectangleFill, PlatformSpiralOfOneLoopClosesAtTheStart) {
    plug_platform();
    set_position(0, 0);
    set_position(1, 0);
    ASSERT_EQ(qxtob_conti_open_list(kCard, 0, 2, kXY), 0);
    const double T[] = {10, 6}, M[] = {10, 0};
    ASSERT_EQ(q7339_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 1, 1, 1, 0), 0);
    expect_path(lines(0), {{10, 0}, {10, 6}, {0, 6}, {0, 6}, {0, 0}});
    ASSERT_EQ(q7216_conti_reset_list(kCard, 0), 0);

    // The platform starts at the axes' command positions; a raster of count 1 is one line.
    set_position(0, 5);
    set_position(1, 5);
    const double rel[] = {10, 4};
    ASSERT_EQ(q7339_conti_rectangle_move_unit(kCard, 0, 2, kXY, rel, M, 1, 0, 0, 0), 0);
    ASSERT_EQ(q7339_conti_rectangle_move_unit(kCard, 0, 2, kXY, rel, M, 0, 1, 0, 0), 0);
    expect_path(lines(0), {{10, 4}, {5, 5}});
    const auto items = list_->list(0).items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, 0);  // the one line keeps the caller's relative mode
    EXPECT_EQ(items[1].kind, 1);
}

TEST_F(RectangleFill, CardInterfaceRoutesAndLogs) {
    mh::test::DebugCapture capture;
    mh::card::g_nDebugOutputEnable = 1;
    open_at(0, 0);
    const double T[] = {10, 4}, M[] = {10, 0};
    ASSERT_EQ(kar_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 0, 1, 5), 0);
    EXPECT_EQ(capture.normalised(),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_conti_rectangle_move_unit:CardNo:3,Crd:0,AxisNum:2,AxisList[0]:0,"
                  "Target_Pos[0]:10.000000, Mark_Pos[0]:10.000000,Count:2,rect_mode:0,posi_mode:1,mark:5,return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_rectangle_move_unit:i:0,AxisList:0,Target_Pos:10.000000,"
                  "Mark_Pos:10.000000\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_rectangle_move_unit:i:1,AxisList:1,Target_Pos:4.000000,"
                  "Mark_Pos:0.000000\r\n"}));
    EXPECT_EQ(kar_conti_rectangle_move_unit(16, 0, 2, kXY, T, M, 2, 0, 1, 5), 9);
    // A wild axis count is refused before its arrays are read, its log included: the call's
    // line and no item line.
    capture.clear();
    const uint16_t many[200] = {};
    EXPECT_EQ(kar_conti_rectangle_move_unit(kCard, 0, 200, many, T, M, 2, 0, 1, 5), 2);
    EXPECT_EQ(capture.lines().size(), 1u);
    plug(CardKind::kNewer, 4);
    clear_requests();
    EXPECT_EQ(kar_conti_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 0, 1, 5), 24);
    EXPECT_TRUE(firmware().requests().empty());
    mh::card::reset_debug_log_state();
}

TEST_F(RectangleFill, OneMoveListOnTheOlderSet) {
    ctx().m_nVectorSmoothTime[kList] = 25;
    const double T[] = {10, 4}, M[] = {10, 0};
    ASSERT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 0, 1), 0);
    EXPECT_EQ(ctx().m_byCrdContiMove[0], 1);
    expect_path(lines(), {{10, 0}, {10, 4}, {0, 4}});
    EXPECT_TRUE(list_->list(kList).closed);
    bool smoothing = false;
    for (const auto& [id, index, value] : param_writes()) smoothing |= id == 128 && index == kList && value == 25;
    EXPECT_TRUE(smoothing);

    // A mode the fill does not know is refused before the list is opened: 2, nothing sent.
    clear_requests();
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 2, 1), 2);
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 3, -1, 1), 2);
    // So is an axis count other than two.
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 1, kXY, T, M, 2, 0, 1), 2);
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 0, kXY, T, M, 2, 0, 1), 2);
    EXPECT_TRUE(firmware().requests().empty());

    // While the list still runs: 53, nothing sent.
    ASSERT_EQ(q7216_conti_start_list_extern(kCard, 0), 0);
    ASSERT_EQ(list_->list(kList).run_state, 1);
    clear_requests();
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 0, 1), 53);
    for (uint16_t id : commands()) EXPECT_NE(id, kLineCmd);
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 4, 2, kXY, T, M, 2, 0, 1), 2);
    EXPECT_EQ(kar_rectangle_move_unit(16, 0, 2, kXY, T, M, 2, 0, 1), 9);
}

TEST_F(RectangleFill, OneMoveListOnThePlatformClosesAfterAFailure) {
    plug_platform();
    const double T[] = {10, 4}, M[] = {10, 0};
    ASSERT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 0, 1), 0);
    expect_path(lines(0), {{10, 0}, {10, 4}, {0, 4}});
    EXPECT_TRUE(list_->list(0).closed);
    bool lookahead = false;
    for (const auto& [id, index, value] : param_writes()) lookahead |= id == 119 && index == 0 && value == 0;
    EXPECT_TRUE(lookahead);
    clear_requests();
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 0x10000, 1), 2);  // no mode, nothing sent
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 1, kXY, T, M, 2, 0, 1), 2);        // one axis, nothing sent
    // A number the list's open refuses though its low four bits pass, more axes than the fill
    // draws, a corner that is not finite: refused before the look-ahead setting.
    const uint16_t three[] = {0, 1, 2};
    const double not_a_number[] = {std::nan(""), 4};
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0x10, 2, kXY, T, M, 2, 0, 1), 2);
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0x100, 2, kXY, T, M, 2, 0, 1), 2);
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 3, three, T, M, 2, 0, 1), 2);
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, not_a_number, M, 2, 0, 1), 2);
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, T, not_a_number, 2, 0, 1), 2);
    EXPECT_TRUE(firmware().requests().empty());
    firmware().script_once(kLineCmd, {7, {}});
    ASSERT_EQ(q7216_conti_reset_list(kCard, 0), 0);
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, T, M, 2, 0, 1), 7);
    EXPECT_TRUE(list_->list(0).closed);
}
}  // namespace MH_TEST_UNIT
}  // namespace
