// The list back-ends of both command sets against requests and replies laid out by hand: the
// range test of the older set's unit segments, the host axis list's bound, the newer set's
// segments, settings and done test field by field, and the order of an older-set single move.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::CardKind;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// An older-set card of type 0x9A14 (host list state kept), coordinate system 0 mapped to 2.
class OlderByHand : public mh::test::ListCardTest {
protected:
    static constexpr uint8_t kList = 2;

    // Opens coordinate system 0 on axes 0 and 1 standing at (x, y) pulses (= units).
    void open_at(double x, double y) {
        set_position(0, x);
        set_position(1, y);
        const uint16_t axes[] = {0, 1};
        ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, axes), 0);
        clear_requests();
    }
    Ids segment_ids() {
        Ids out;
        for (const auto& r : firmware().requests())
            if (r.command >= 170) out.push_back(r.command);
        return out;
    }
};

// A card of the newer command set with six axes and four coordinate systems; every command the
// tests send is answered 0 unless a case scripts another answer.
class NewerByHand : public mh::test::ListCardTest {
protected:
    void SetUp() override { plug_newer(CardKind::kNewer); }
    void plug_newer(CardKind kind) {
        unplug();
        plug(kind, 6);
        list_.reset();
        ctx().m_byCrdNum = 4;
        for (uint16_t id : {0, 3, 4, 5, 59, 60, 161, 162, 163, 166, 174, 175, 394, 396})
            firmware().script(id, CardAnswer{0, {}});
        clear_requests();
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The unit segments refuse a given value whose thousandths lie above 0xFFFFFFFF (the 64-bit line:
// the value itself) before anything is sent or changed, even where the value sent, taken from
// the list's origin, would fit; only the upper bound is tested, and the follow line, the line
// with a second vector and the extern centre arc make no range test.
TEST_F(OlderByHand, UnitSegmentsTestTheRangeOfTheGivenValues) {
    plug_list(0x9A14, false);  // 161: targets relative to the positions at opening
    const uint16_t axes[] = {0, 1};
    const double far[] = {5000001.0, 1.0};  // 5,000,001,000 thousandths
    const double near[] = {4999010.0, 0.0};
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        uint16_t status;
        uint16_t command;
    };
    const Case cases[] = {
        {"line", [&] { return q7216_conti_line_unit(kCard, 0, 2, axes, far, 1, 1); }, 2, 174},
        {"line, 4294967.5",
         [&] {
             const double edge[] = {4294967.5, 0.0};
             return q7216_conti_line_unit(kCard, 0, 2, axes, edge, 1, 1);
         },
         2, 174},
        {"line, 4294967.0",
         [&] {
             const double edge[] = {4294967.0, 0.0};
             return q7216_conti_line_unit(kCard, 0, 2, axes, edge, 1, 1);
         },
         0, 174},
        {"extend", [&] { return q7216_conti_line_unit_extend(kCard, 0, 2, axes, far, 1, 0.5, 1, 1); }, 2, 278},
        {"radius arc", [&] { return q7216_conti_arc_move_radius_unit(kCard, 0, 2, axes, far, 1.0, 0, 0, 1, 1); }, 2,
         175},
        {"centre arc, far centre",
         [&] { return q7216_conti_arc_move_center_unit(kCard, 0, 2, axes, near, far, 0, 0, 1, 1); }, 2, 175},
        {"circle, far centre",
         [&] { return q7216_conti_circle_move_center_unit(kCard, 0, 2, axes, near, far, 0, 0, 1, 1); }, 2, 175},
        {"three points, far middle",
         [&] { return q7216_conti_arc_move_3points_unit(kCard, 0, 2, axes, near, far, 0, 1, 1); }, 2, 175},
        {"follow: no range test", [&] { return q7216_conti_line_unit_follow(kCard, 0, 2, axes, far, 1, 1); }, 0, 244},
        {"second vector: no range test",
         [&] { return q7216_conti_line_unit_extern(kCard, 0, 2, axes, far, near, 1, 1); }, 0, 177},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_at(4999000, 0);
        EXPECT_EQ(c.call(), c.status);
        EXPECT_EQ(sent(c.command), c.status == 0);
        if (c.status != 0) {
            EXPECT_EQ(ctx().m_dfContiTarget[kList][0], 4999000.0);
            EXPECT_EQ(ctx().m_dfContiTarget[kList][1], 0.0);
        }
    }
    // The extern centre arc (230) makes none either.
    firmware().script_once(230, CardAnswer{0, {}});
    open_at(4999000, 0);
    EXPECT_EQ(q7216_conti_arc_move_center_unit_extern(kCard, 0, 2, axes, far, near, 0.5, 1, 1), 0);
    // clang-format off
    EXPECT_EQ(request_of(230), Bytes(Packet(44, 230).u8(6, kList).u8(7, 2).i32(8, 1).u8(12, 1).u8(13, 3)
                                         .i32(16, 500).i32(20, 1001000).i32(24, 1000).i32(28, 10000).i32(32, 0)));
    // clang-format on

    // The 64-bit line tests the value itself: 5e9 is refused; 4e9 and, below zero, -5e9 go out
    // as i64 thousandths.
    plug_list(0x9A14);
    open_at(0, 0);
    const double huge[] = {5e9, 0.0};
    EXPECT_EQ(q7216_conti_line_unit_64(kCard, 0, 2, axes, huge, 1, 1), 2);
    EXPECT_FALSE(sent(196));
    const double big[] = {4e9, -5e9};
    ASSERT_EQ(q7216_conti_line_unit_64(kCard, 0, 2, axes, big, 1, 0x0A0B0C0D), 0);
    // clang-format off
    EXPECT_EQ(request_of(196), Bytes(Packet(36, 196).u8(6, kList).u8(7, 1).u8(8, 2).i32(12, 0x0A0B0C0D).u8(16, 3)
                                         .i64(20, 4000000000000).i64(28, -5000000000000)));
    // clang-format on
}

// Centre arcs given relatively, by their requests: concentric circles on the plane of slots 0
// and 2 (the first given axis in slot 2) from a start left of the centre (phi 180 degrees), and
// the involute full circle at the start radius before an inward arc.
TEST_F(OlderByHand, RelativeCentreArcsLaidOutByHand) {
    const auto sent_of = [&](uint16_t id) {
        std::vector<Bytes> out;
        for (const auto& r : firmware().requests())
            if (r.command == id) out.push_back(r.bytes);
        return out;
    };
    set_position(2, 30);
    set_position(0, 10);
    set_position(1, 20);
    const uint16_t list_axes[] = {0, 1, 2};
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 3, list_axes), 0);
    clear_requests();
    // Given axes z, x: centre 0 and 5 from the start, end 0 and 20 further: r0 5, r1 15, three rings.
    const uint16_t zx[] = {2, 0};
    const double t[] = {0.0, 20.0};
    const double c[] = {0.0, 5.0};
    const int32_t mark = 0x01020304;
    ASSERT_EQ(q7216_conti_arc_move_center_unit(kCard, 0, 2, zx, t, c, 1, -2, 0, mark), 0);
    const int32_t ring_x[] = {10000, 5000, 0};
    const auto lines = sent_of(174);
    const auto circles = sent_of(175);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(circles.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // clang-format off
        EXPECT_EQ(lines[k], Bytes(Packet(32, 174).u8(6, kList).u8(7, 1).u8(8, 3).i32(12, mark).u8(16, 3)
                                      .i32(20, ring_x[k]).i32(24, 20000).i32(28, 30000)));
        EXPECT_EQ(circles[k], Bytes(Packet(52, 175).u8(6, kList).u8(7, 3).i32(8, mark).u8(12, 0).u8(13, 1).u8(14, 1)
                                        .u8(15, 3).i32(20, 1).i32(28, ring_x[k]).i32(32, 20000).i32(36, 30000)
                                        .i32(40, 15000).i32(44, 0).i32(48, 30000)));
        // clang-format on
    }
    EXPECT_NEAR(ctx().m_dfContiTarget[kList][0], 0.0, 1e-9);  // on the start ray at r1
    EXPECT_NEAR(ctx().m_dfContiTarget[kList][2], 30.0, 1e-6);

    // Involute: centre 10 to -x of the start, end 5 to -x: r1 5 below r0 10, so a full circle at
    // the start radius (relative, zero displacement, centre S) comes first and none at the end.
    mh::models::g_anContiInvoluteMode[kList] = 1;
    open_at(10, 0);
    const uint16_t xy[] = {0, 1};
    const double t2[] = {-5.0, 0.0};
    const double c2[] = {-10.0, 0.0};
    ASSERT_EQ(q7216_conti_circle_move_center_unit(kCard, 0, 2, xy, t2, c2, 0, 1, 0, 9), 0);
    mh::models::g_anContiInvoluteMode[kList] = 0;
    const auto arcs = sent_of(175);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0], Bytes(Packet(44, 175).u8(6, kList).u8(7, 2).i32(8, 9).u8(12, 4).u8(15, 3).i32(36, -10000)));
    EXPECT_EQ(
        arcs[1],
        Bytes(Packet(44, 175).u8(6, kList).u8(7, 2).i32(8, 9).u8(12, 4).u8(14, 1).u8(15, 3).i32(24, 1).i32(28, 5000)));
}

// The single list of coordinate system 0 with the curvature limit on: a chain of 5-degree bends
// of about 1000 pulses passes the corner test, and once the path has bent more than 8 degrees
// from the reference the limit sqrt(|L / sin| a) with the run length L (999 + 1000.25, whole)
// goes out as command 57 before the line, which carries the caller's values unchanged.
TEST_F(OlderByHand, CurvatureLimitOfTheSingleListOnTheWire) {
    set_vector_speed(0, 5000);
    ASSERT_EQ(q7216_set_vector_profile(kCard, 0, 5000, 0.1, 0.1, 0), 0);
    ASSERT_EQ(q7216_conti_set_mode(kCard, 0, 100, 30, 1000), 0);
    const uint16_t axes[] = {0, 1};
    ASSERT_EQ(q7216_conti_open_list(kCard, 2, axes), 0);
    const auto line = [&](int32_t x, int32_t y, int32_t mark) {
        const int32_t v[] = {x, y};
        return q7216_conti_extern_lines(kCard, 2, axes, v, 0, mark);
    };
    ASSERT_EQ(line(1000, 0, 1), 0);
    ASSERT_EQ(line(996, 87, 2), 0);  // 5 degrees from the reference: no limit
    EXPECT_EQ(ctx().m_nContiExtRunLength, 999);
    clear_requests();
    ASSERT_EQ(line(985, 174, 0x01020304), 0);  // 10 degrees: sqrt(1999 / 0.17396 x 1000) = 3389.89
    std::vector<Bytes> out;
    for (const auto& r : firmware().requests())
        if (r.command == 57 || r.command == 59) out.push_back(r.bytes);
    EXPECT_EQ(out, (std::vector<Bytes>{
                       Packet(16, 57).i32(8, 3389).u8(12, 0),
                       Packet(29, 59).u8(7, 1).u8(8, 2).i32(12, 0x01020304).i32(16, 985).i32(20, 174).u8(25, 1)}));
    EXPECT_EQ(ctx().m_nContiExtRunLength, 1000);  // restarted at the segment with the reference
    EXPECT_EQ(ctx().m_aiContiExtRefVec[1], 174);
}

// The arc in units on a coordinate system: the 64-byte arc request carries three axes at most,
// centres before ends as whole thousandths; the open's answer is not used, the arc's and the
// start's first failure comes back, and only a success hands the done test to the number as given.
TEST_F(OlderByHand, ArcMulticoorNewLaidOutByHand) {
    set_vector_speed(1, 100);
    const uint16_t axes[] = {1, 3, 0, 2};
    const double end[] = {1.5, -2.25, 7.0, 8.0};
    const double centre[] = {0.5, 0.75, -0.0015, 9.0};
    firmware().script_once(43, CardAnswer{7, {}});
    clear_requests();
    ASSERT_EQ(q7216_arc_move_multicoor_new(kCard, 1, 4, axes, end, centre, 1, 0), 0);
    Ids ids;
    for (const auto& r : firmware().requests()) ids.push_back(r.command);
    EXPECT_EQ(ids, (Ids{1, 43, 60, 46}));
    // clang-format off
    EXPECT_EQ(request_of(60), Bytes(Packet(64, 60).u8(6, 1).u8(7, 0).u8(8, 1).u8(9, 3).u8(10, 1).u8(11, 3).u8(12, 0)
                                        .i64(16, 500).i64(24, 750).i64(32, -1).i64(40, 1500).i64(48, -2250)
                                        // clang-format on
                                        .i64(56, 7000)));
    EXPECT_EQ(request_of(46), Bytes(Packet(8, 46).u8(6, 1)));
    ctx().m_byCrdContiMove[1] = 1;
    firmware().script_once(60, CardAnswer{5, {}});
    firmware().script_once(46, CardAnswer{6, {}});
    clear_requests();
    EXPECT_EQ(q7216_arc_move_multicoor_new(kCard, 1, 2, axes, end, centre, 0, 1), 5);
    EXPECT_TRUE(sent(46));
    EXPECT_EQ(ctx().m_byCrdContiMove[1], 1);
    ASSERT_EQ(q7216_arc_move_multicoor_new(kCard, 1, 2, axes, end, centre, 0, 1), 0);
    EXPECT_EQ(ctx().m_byCrdContiMove[1], 0);
}

// A short answer to the axis-list query (4 data bytes where the query reads 10): 100, and the
// caller's outputs and the host list stay as they were.
TEST_F(OlderByHand, ShortAxisListAnswerLeavesEverything) {
    const uint16_t axes[] = {4, 5};
    ASSERT_EQ(q7216_set_crd(kCard, 2, 2, axes), 0);
    firmware().script_once(141, CardAnswer{0, {2, 1, 0, 0x7E}});
    uint16_t count = 77;
    uint16_t got[9] = {0xAAAA, 0xAAAA};
    EXPECT_EQ(q7216_get_crd(kCard, 2, &count, got), 100);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(got[0], 0xAAAA);
    EXPECT_EQ(ctx().m_wCrdAxisList[2].m_wCount, 2);
    EXPECT_EQ(ctx().m_wCrdAxisList[2][0], 4);
}

// The follow line writes one diagnostic line per axis given relatively, with the value as given,
// whatever the log switches say; an absolute follow line writes none.
TEST_F(OlderByHand, FollowLineWritesItsDiagnosticLines) {
    open_at(10, 20);
    const uint16_t axes[] = {1, 0};
    const double rel[] = {-0.25, 1.5};
    mh::test::DebugCapture capture;
    ASSERT_EQ(q7216_conti_line_unit_follow(kCard, 0, 2, axes, rel, 0, 3), 0);
    EXPECT_EQ(capture.lines_starting_with("Err4"),
              (std::vector<std::string>{"Err4  kar_linee_test pPosList=-0.250000\r\n",
                                        "Err4  kar_linee_test pPosList=1.500000\r\n"}));
    EXPECT_EQ(request_of(244),
              Bytes(Packet(28, 244).u8(6, kList).u8(7, 1).u8(8, 2).i32(12, 3).u8(16, 3).i32(20, 11500).i32(24, 19750)));
    capture.clear();
    ASSERT_EQ(q7216_conti_line_unit_follow(kCard, 0, 2, axes, rel, 1, 3), 0);
    EXPECT_TRUE(capture.lines_starting_with("Err4").empty());
}

// The coordinate system's axis list holds 128 axes: a bus card counting 255 axes cannot set more.
TEST_F(OlderByHand, SetCrdRefusesMoreAxesThanTheListHolds) {
    ctx().m_byAxisNum = 255;
    std::vector<uint16_t> axes(129);
    for (size_t i = 0; i < axes.size(); ++i) axes[i] = static_cast<uint16_t>(i + 100);
    firmware().script_once(140, CardAnswer{0, {}});
    clear_requests();
    EXPECT_EQ(q7216_set_crd(kCard, 1, 129, axes.data()), 2);
    EXPECT_TRUE(commands().empty());
    ASSERT_EQ(q7216_set_crd(kCard, 1, 128, axes.data()), 0);
    const Bytes sent140 = request_of(140);
    ASSERT_EQ(sent140.size(), 136u);
    EXPECT_EQ(sent140[6], 1);
    EXPECT_EQ(sent140[7], 128);
    EXPECT_EQ(sent140[8], 100);
    EXPECT_EQ(sent140[135], 227);
    EXPECT_EQ(ctx().m_wCrdAxisList[1].m_wCount, 128);
    EXPECT_EQ(ctx().m_wCrdAxisList[1][127], 227);
}

// The extern single moves run their list under the number as given: a coordinate system that a
// single-segment move had left on its mapped list is asked for done under its own number again.
TEST_F(OlderByHand, ExternMoveHandsTheDoneTestBackToItsOwnNumber) {
    const uint16_t axes[] = {1, 3};
    const double end[] = {1.5, -2.25};
    const double centre[] = {0.5, 0.5};
    params_.set(5, 6 + 1, 3000 * 1000);  // vector speed of crd 1 (index axes + crd)
    ctx().m_byCrdContiMove[1] = 1;
    ASSERT_EQ(q7216_line_multicoor_extern(kCard, 1, 2, axes, end, 1, 3), 0);
    EXPECT_EQ(ctx().m_byCrdContiMove[1], 0);
    firmware().script_once(49, CardAnswer{0, {1, 0x7E}});
    clear_requests();
    EXPECT_EQ(q7216_check_done_multicoor(kCard, 1), 1);
    EXPECT_EQ(commands(), (Ids{49}));
    EXPECT_EQ(request_of(49), Bytes(Packet(8, 49).u8(6, 1)));
    ctx().m_byCrdContiMove[1] = 1;
    ASSERT_EQ(q7216_arc_move_multicoor_extern(kCard, 1, 2, axes, end, centre, 0, 0, 0, 1, 0, 0, 3), 0);
    EXPECT_EQ(ctx().m_byCrdContiMove[1], 0);
}

// An older-set single move: the list must have stopped (run state 4), then the open (261), the
// start, the smoothing time of the mapped list (parameter 128), the segment with mark 0 and the
// close; a refused segment closes the list once more and comes back.
TEST_F(OlderByHand, SingleMoveOrderAndItsSecondClose) {
    ctx().m_nVectorSmoothTime[kList] = 0x01020304;
    const uint16_t axes[] = {0, 1};
    const double end[] = {2.0, 0.0};
    const double centre[] = {1.0, 0.0};
    clear_requests();
    ASSERT_EQ(q7216_arc_move_center_unit(kCard, 0, 2, axes, end, centre, 1, 0, 1), 0);
    Ids ids;
    for (const auto& r : firmware().requests())
        if (r.command != 11) ids.push_back(r.command);  // position reads of the open left out
    EXPECT_EQ(ids, (Ids{169, 261, 162, 0, 175, 166}));
    EXPECT_EQ(request_of(0), Bytes(Packet(16, 0).u16(6, 128).u16(8, kList).u32(12, 0x01020304)));
    EXPECT_EQ(request_of(175)[8], 0);  // mark 0
    EXPECT_EQ(ctx().m_byCrdContiMove[0], 1);

    ctx().m_byCrdContiMove[1] = 0;
    firmware().script_once(175, CardAnswer{7, {}});
    clear_requests();
    EXPECT_EQ(q7216_circle_move_center_unit(kCard, 1, 2, axes, end, centre, 1, 0, 1), 7);
    ids.clear();
    for (const auto& r : firmware().requests())
        if (r.command != 11) ids.push_back(r.command);
    EXPECT_EQ(ids, (Ids{169, 261, 162, 0, 175, 166}));
    EXPECT_EQ(ctx().m_byCrdContiMove[1], 0);
    // A list still running: 53 and only the run state asked.
    firmware().script_once(169, CardAnswer{0, {1}});
    clear_requests();
    EXPECT_EQ(q7216_arc_move_radius_unit(kCard, 0, 2, axes, end, 1.0, 0, 0, 1), 53);
    EXPECT_EQ(commands(), (Ids{169}));
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The newer set's segments as list items (f32, or f64 on platform 0x7339) and as one command, by
// the tables of their requests; the crd is checked only where the call says so.
TEST_F(NewerByHand, SegmentsFieldByField) {
    const uint16_t axes[] = {3, 5};
    const double end[] = {1.5, -2.25};
    const double centre[] = {0.75, 3.5};
    const int32_t mark = 0x0A0B0C0D;
    // Radius arc, f32 list form: the end array serves as the centre array.
    ASSERT_EQ(qxtob_conti_arc_move_radius_unit(kCard, 2, 2, axes, end, 7.5, 1, 3, 1, mark), 0);
    // clang-format off
    EXPECT_EQ(request_of(175), Bytes(Packet(60, 175).u8(6, 2).u8(7, 2).u8(8, 3).u8(9, 5).i32(24, mark).u8(28, 2)
                                         .u8(29, 1).u8(30, 1).u8(31, 3).f32(32, 7.5f).i32(40, 3).f32(44, 1.5f)
                                         .f32(48, -2.25f).f32(52, 1.5f).f32(56, -2.25f)));
    // clang-format on
    clear_requests();
    // An axis beyond its byte would drive another axis: refused, nothing sent.
    const uint16_t wide_axes[] = {0x0103, 5};
    EXPECT_EQ(qxtob_conti_arc_move_radius_unit(kCard, 2, 2, wide_axes, end, 7.5, 1, 3, 1, mark), 2);
    EXPECT_EQ(qxtob_conti_arc_move_3points_unit(kCard, 2, 2, wide_axes, end, centre, 3, 1, mark), 2);
    EXPECT_EQ(qxtob_conti_arc_move_radius_unit(kCard, 16, 2, axes, end, 7.5, 1, 3, 1, mark), 2);
    EXPECT_EQ(qxtob_conti_arc_move_3points_unit(kCard, 16, 2, axes, end, centre, 3, 1, mark), 2);
    EXPECT_TRUE(commands().empty());
    // The circle by centre makes no crd check.
    ASSERT_EQ(qxtob_conti_circle_move_center_unit(kCard, 20, 2, axes, end, centre, 1, -2, 0, mark), 0);
    // clang-format off
    EXPECT_EQ(request_of(175), Bytes(Packet(60, 175).u8(6, 20).u8(7, 2).u8(8, 3).u8(9, 5).i32(24, mark).u8(28, 4)
                                         .u8(29, 1).u8(30, 0).u8(31, 3).i32(40, -2).f32(44, 1.5f).f32(48, -2.25f)
                                         .f32(52, 0.75f).f32(56, 3.5f)));
    // clang-format on
    // One command: the line (59) and the circle (60) in the f64 layout.
    clear_requests();
    ASSERT_EQ(qxtob_line_unit(kCard, 3, 2, axes, end, 0, mark), 0);
    EXPECT_EQ(
        request_of(59),
        Bytes(Packet(52, 59).u8(6, 3).u8(7, 0).u8(8, 2).u8(9, 3).u8(10, 5).i32(28, mark).f64(36, 1.5).f64(44, -2.25)));
    ASSERT_EQ(qxtob_circle_move_center_unit(kCard, 3, 2, axes, end, centre, 0, 4, 1, mark), 0);
    // clang-format off
    EXPECT_EQ(request_of(60), Bytes(Packet(80, 60).u8(6, 3).u8(7, 2).u8(8, 3).u8(9, 5).i32(24, mark).u8(28, 4)
                                        .u8(29, 0).u8(30, 1).u8(31, 3).i32(44, 4).f64(48, 1.5).f64(56, -2.25)
                                        .f64(64, 0.75).f64(72, 3.5)));
    // clang-format on
    clear_requests();
    EXPECT_EQ(qxtob_line_unit(kCard, 16, 2, axes, end, 0, mark), 2);
    EXPECT_TRUE(commands().empty());

    // Platform 0x7339: the three-point arc in f64, direction 0, radius 0.
    plug_newer(CardKind::kPlatform7339);
    ASSERT_EQ(qxtob_conti_arc_move_3points_unit(kCard, 1, 2, axes, end, centre, -1, 1, mark), 0);
    // clang-format off
    EXPECT_EQ(request_of(175), Bytes(Packet(80, 175).u8(6, 1).u8(7, 2).u8(8, 3).u8(9, 5).i32(24, mark).u8(28, 1)
                                         .u8(29, 0).u8(30, 1).u8(31, 3).i32(44, -1).f64(48, 1.5).f64(56, -2.25)
                                         .f64(64, 0.75).f64(72, 3.5)));
    // clang-format on
}

// Settings of the newer set's lists and its queries of a coordinate system, each with its checks.
TEST_F(NewerByHand, SettingsAndQueries) {
    // q7158: the f32 profile without the time floor and without a crd check.
    ASSERT_EQ(q7158_conti_set_profile(kCard, 40, 5.0, 3.0, 0.0, -1.0, 4.0), 0);
    EXPECT_EQ(request_of(394),
              Bytes(Packet(32, 394).i32(8, 40).f32(12, 3.0f).f32(16, 3.0f).f32(20, 0.0f).f32(24, -1.0f).f32(28, 3.0f)));
    // Blend: the setter takes any crd, the getter the masked check.
    clear_requests();
    ASSERT_EQ(q9623_conti_set_blend(kCard, 40, 7), 0);
    EXPECT_EQ(request_of(0), Bytes(Packet(16, 0).u16(6, 124).u16(8, 40).u32(12, 7)));
    // A value past the parameter's byte is refused whole, never sent as its low byte.
    clear_requests();
    EXPECT_EQ(q9623_conti_set_blend(kCard, 40, 0x0107), 2);
    EXPECT_TRUE(firmware().requests().empty());
    firmware().script_once(1, CardAnswer{0, Data().u32(0xFFFFFF05)});
    clear_requests();
    uint16_t enable = 0;
    ASSERT_EQ(q9623_conti_get_blend(kCard, 129, &enable), 0);
    EXPECT_EQ(enable, 5);
    EXPECT_EQ(request_of(1), Bytes(Packet(10, 1).u16(6, 124).u16(8, 129)));
    // A refused read and a reply short of the u32: 0, and the byte's failure value 255.
    for (const CardAnswer& answer : {CardAnswer{7, {}}, CardAnswer{0, Data().u16(0x0101)}}) {
        firmware().script_once(1, answer);
        enable = 0x1234;
        ASSERT_EQ(q9623_conti_get_blend(kCard, 1, &enable), 0);
        EXPECT_EQ(enable, 255);
    }
    clear_requests();
    EXPECT_EQ(q9623_conti_get_blend(kCard, 4, &enable), 2);
    EXPECT_EQ(q9623_conti_get_blend(16, 0, &enable), 9);
    EXPECT_TRUE(commands().empty());
    // Speed ratio: parameter 18 of the crd as hundredths of a percent, truncated.
    ASSERT_EQ(q9623_conti_change_speed_ratio(kCard, 1, 12.345), 0);
    ASSERT_EQ(q9623_conti_change_speed_ratio(kCard, 2, -0.019), 0);
    const auto writes = param_writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], std::make_tuple(uint16_t{18}, uint16_t{1}, uint32_t{1234}));
    EXPECT_EQ(writes[1], std::make_tuple(uint16_t{18}, uint16_t{2}, uint32_t{0xFFFFFFFF}));
    clear_requests();
    EXPECT_EQ(q9623_conti_change_speed_ratio(kCard, 16, 50), 2);
    EXPECT_TRUE(commands().empty());

    // Start and close without a crd check, pause with one.
    ASSERT_EQ(q9623_conti_start_list_extern(kCard, 40), 0);
    ASSERT_EQ(q9623_conti_close_list_extern(kCard, 40), 0);
    EXPECT_EQ(q9623_conti_pause_list_extern(kCard, 16), 2);
    EXPECT_EQ(commands(), (Ids{162, 166}));
    EXPECT_EQ(request_of(162), Bytes(Packet(8, 162).u8(6, 40)));

    // Done of a crd: command 3 for crd | 0x80; only the answer 1 counts; room and mark 0 on failure.
    struct Done {
        Bytes reply;
        int32_t status;
        uint8_t done;
    };
    for (const Done& d : {Done{{1, 0x7E}, 0, 1}, Done{{2, 0x7E}, 0, 0}, Done{{1}, 3, 0}}) {
        firmware().script_once(3, CardAnswer{d.status, d.reply});
        clear_requests();
        EXPECT_EQ(qxtob_check_done_multicoor(kCard, 3), d.done);
        EXPECT_EQ(request_of(3), Bytes(Packet(8, 3).u8(6, 0x83)));
    }
    EXPECT_EQ(q9623_conti_check_done(kCard, 16), 0);
    firmware().script_once(167, CardAnswer{0, Data().u32(0x89ABCDEF)});
    EXPECT_EQ(q9623_conti_check_remain_space_extern(kCard, 3), 0x89ABCDEFu);
    firmware().script_once(168, CardAnswer{5, Data().u32(77)});
    EXPECT_EQ(q9623_conti_read_current_mark_extern(kCard, 3), 0);
    clear_requests();
    EXPECT_EQ(q9623_conti_check_remain_space_extern(kCard, 16), 0u);
    EXPECT_EQ(q9623_conti_check_run_state(kCard, 16), 0);
    EXPECT_TRUE(commands().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
