// The single list of coordinate system 0: the corner routine as a table, and the lines and arcs
// of both modes against the simulated card (speed limits sent before the segments in mode 0,
// never in mode 1), the open, the lengths and the small list calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "card_models/conti_corner.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "support/wire_bytes.h"

using mh::models::conti_corner_speed_limit;
using mh::models::CornerParams;
using mh::models::kCornerAxes;
using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

struct Dir {
    int32_t v[kCornerAxes] = {};
    Dir(int32_t x = 0, int32_t y = 0) {
        v[0] = x;
        v[1] = y;
    }
    static Dir at(double degrees, double length = 1000) {
        const double r = degrees * 3.14159265358979 / 180.0;
        return Dir(static_cast<int32_t>(std::lround(length * std::cos(r))),
                   static_cast<int32_t>(std::lround(length * std::sin(r))));
    }
};

struct Path {
    Dir ref;
    int32_t run = 0;
    int corner(const CornerParams& p, const Dir& a, const Dir& b, double vmax, double* limit) {
        return conti_corner_speed_limit(p, {ref.v, &run}, a.v, b.v, vmax, limit);
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(CornerSpeed, Table) {
    struct Case {
        std::string name;
        Dir a, b, ref;
        CornerParams p;
        double vmax;
        int answer;
        double limit;
    };
    const CornerParams sharp{100, 30, 0};
    const std::vector<Case> cases = {
        {"collinear", Dir(1000, 0), Dir(1000, 0), Dir(1000, 0), sharp, 500, 0, 500},
        {"90 degrees: (0 + 2) vc", Dir(1000, 0), Dir(0, 1000), Dir(1000, 0), sharp, 500, 0, 200},
        {"90 degrees, vmax below", Dir(1000, 0), Dir(0, 1000), Dir(1000, 0), sharp, 150, 0, 150},
        {"120 degrees: (cos + 2) vc", Dir(1000, 0), Dir::at(120), Dir(1000, 0), sharp, 500, 0, 150},
        {"60 degrees: (cos + 1) 18 vc / (ct + 1) + 2 vc -> vmax", Dir(1000, 0), Dir::at(60), Dir(1000, 0), sharp, 500,
         0, 500},
        {"20 degrees: below the threshold", Dir(1000, 0), Dir::at(20), Dir(1000, 0), sharp, 500, 0, 500},
        {"reversal: vc", Dir(1000, 0), Dir(-1000, 0), Dir(1000, 0), sharp, 500, 0, 100},
        {"reversal, vmax below vc", Dir(1000, 0), Dir(-1000, 0), Dir(1000, 0), sharp, 80, 0, 80},
        {"zero reference skips the curvature", Dir(1000, 0), Dir(0, 1000), Dir(), CornerParams{100, 30, 1000}, 500, 0,
         200},
        {"A zero", Dir(), Dir(0, 1000), Dir(1000, 0), sharp, 500, -1, 500},
        {"B zero", Dir(1000, 0), Dir(), Dir(1000, 0), sharp, 500, -2, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path path{c.ref, 0};
        double limit = -1;
        EXPECT_EQ(path.corner(c.p, c.a, c.b, c.vmax, &limit), c.answer);
        EXPECT_NEAR(limit, c.limit, 0.01);  // directions are whole pulses
    }
    Path path;
    double limit = 0;
    EXPECT_EQ(conti_corner_speed_limit(sharp, {path.ref.v, &path.run}, nullptr, Dir().v, 1, &limit), 2);
}

TEST(CornerSpeed, ReferenceAndRunLength) {
    // Collinear: the run length grows by the segment, the reference stays.
    Path path{Dir(1000, 0), 0};
    double limit = 0;
    ASSERT_EQ(path.corner({100, 30, 1000}, Dir(1000, 0), Dir(1000, 0), 5000, &limit), 0);
    EXPECT_EQ(path.run, 1000);
    // A reversal stores the reference and restarts the run at the segment's length.
    ASSERT_EQ(path.corner({100, 30, 1000}, Dir(1000, 0), Dir(-500, 0), 5000, &limit), 0);
    EXPECT_EQ(path.ref.v[0], -500);
    EXPECT_EQ(path.run, 500);

    // Bends of 5 degrees: no corner limit; once 8 degrees from the reference the curvature limit
    // applies with the accumulated length, then the reference moves on.
    Path chain{Dir::at(0), 0};
    ASSERT_EQ(chain.corner({100, 30, 1000}, Dir::at(0), Dir::at(5), 5000, &limit), 0);
    EXPECT_EQ(limit, 5000);
    EXPECT_NEAR(chain.run, 1000, 1);
    ASSERT_EQ(chain.corner({100, 30, 1000}, Dir::at(5), Dir::at(10), 5000, &limit), 0);
    EXPECT_NEAR(limit, std::sqrt(2000 / std::sin(10 * 3.14159265358979 / 180.0) * 1000), 15.0);
    EXPECT_EQ(chain.ref.v[1], Dir::at(10).v[1]);
    EXPECT_NEAR(chain.run, 1000, 1);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiSingle : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        ListCardTest::SetUp();
        set_vector_speed(0, 5000);
        ASSERT_EQ(q7216_set_vector_profile(kCard, 0, 500, 0.1, 0.1, 0), 0);
        ASSERT_EQ(q7216_conti_set_mode(kCard, 0, 100, 30, 0), 0);
        const uint16_t axes[] = {0, 1};
        set_position(0, 100);
        ASSERT_EQ(q7216_conti_open_list(kCard, 2, axes), 0);
        clear_requests();
    }
    uint16_t line(int32_t x, int32_t y, uint16_t posi_mode = 0, int32_t mark = 0) {
        const uint16_t axes[] = {0, 1};
        const int32_t v[] = {x, y};
        return q7216_conti_extern_lines(kCard, 2, axes, v, posi_mode, mark);
    }
    std::vector<int32_t> limits() {
        std::vector<int32_t> out;
        for (const auto& r : firmware().requests())
            if (r.command == 57) out.push_back(static_cast<int32_t>(r.bytes[8] | r.bytes[9] << 8));
        return out;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiSingle, OpenTakesTheCommandPositions) {
    EXPECT_EQ(list_->list(0).open_command, 43);
    EXPECT_EQ(ctx().m_wContiListAxisNum, 2);
    EXPECT_EQ(ctx().m_aiContiExtTarget[0], 100);
    const uint16_t big[] = {0, 128};
    EXPECT_EQ(q7216_conti_open_list(kCard, 2, big), 2);
    EXPECT_EQ(q7216_conti_open_list(kCard, 0, big), 2);
    EXPECT_EQ(q7216_conti_open_list(16, 2, big), 9);
}

TEST_F(ContiSingle, CornerModeSendsLimitsBeforeSegments) {
    ASSERT_EQ(line(1000, 0, 0, 1), 0);     // first segment: no corner
    ASSERT_EQ(line(1000, 0, 0, 2), 0);     // collinear
    ASSERT_EQ(line(0, 1000, 0, 3), 0);     // 90 degrees: 200
    ASSERT_EQ(line(3100, 1000, 1, 4), 0);  // absolute: from (2100, 1000) along +x, 90 degrees again
    EXPECT_EQ(limits(), (std::vector<int32_t>{200, 200}));
    EXPECT_EQ(commands(), (Ids{1, 59, 1, 59, 1, 57, 59, 1, 57, 59}));
    const auto items = list_->list(0).items;
    ASSERT_EQ(items.size(), 6u);  // four lines and two limits
    EXPECT_EQ(items.back().values, (std::vector<int64_t>{3100, 1000}));
    EXPECT_EQ(items.back().kind, 0);      // absolute
    EXPECT_EQ(items.back().bytes[9], 0);  // list flag
    EXPECT_EQ(ctx().m_aiContiExtTarget[0], 3100);

    // A zero-length segment gives 6; the vector speed unset or a bad mode gives 2.
    EXPECT_EQ(line(0, 0), 6);
    set_vector_speed(0, 0);
    EXPECT_EQ(line(10, 0), 2);
    set_vector_speed(0, 5000);
    ASSERT_EQ(q7216_conti_set_mode(kCard, 2, 100, 30, 0), 0);
    EXPECT_EQ(line(10, 0), 2);
}

TEST_F(ContiSingle, PassModeNeverLimits) {
    ASSERT_EQ(q7216_conti_set_mode(kCard, 1, 100, 30, 0), 0);
    ASSERT_EQ(line(1000, 0), 0);
    ASSERT_EQ(line(0, 1000), 0);
    ASSERT_EQ(line(-1000, 0), 0);
    const uint16_t axes[] = {0, 1};
    const int32_t end[] = {0, 0};
    const int32_t centre[] = {50, 0};
    ASSERT_EQ(q7216_conti_extern_arc(kCard, axes, end, centre, 1, 0, 7), 0);
    EXPECT_TRUE(limits().empty());
    EXPECT_EQ(request_of(60), Bytes(Packet(36, 60).u8(7, 1).u8(9, 1).i32(12, 7).i32(24, 50).u8(32, 1)));
    firmware().script_once(59, CardAnswer{7, {}});
    EXPECT_EQ(line(1, 0), 2);
}

TEST_F(ContiSingle, ArcsTakeTheCornerFromTheirTangents) {
    ASSERT_EQ(line(1000, 0), 0);  // heading +x
    // A relative arc starting at the line's end with its centre 1000 to +y, direction 0: its
    // start tangent is (y, -x) of (P - C) = (0, -1000) -> (-1000, 0): a reversal, limit vc.
    const uint16_t axes[] = {0, 1};
    const int32_t end[] = {1000, 1000};
    const int32_t centre[] = {0, 1000};
    ASSERT_EQ(q7216_conti_extern_arc(kCard, axes, end, centre, 0, 0, 5), 0);
    EXPECT_EQ(limits(), (std::vector<int32_t>{100}));
    // With direction 1 the tangent is +x: no limit.
    clear_requests();
    const uint16_t again[] = {0, 1};
    ASSERT_EQ(q7216_conti_open_list(kCard, 2, again), 0);
    ASSERT_EQ(line(1000, 0), 0);
    ASSERT_EQ(q7216_conti_extern_arc(kCard, axes, end, centre, 1, 0, 5), 0);
    EXPECT_TRUE(limits().empty());
    EXPECT_EQ(ctx().m_aiContiExtTarget[1], 1000);
    const uint16_t far[] = {0, 128};
    EXPECT_EQ(q7216_conti_extern_arc(kCard, far, end, centre, 1, 0, 5), 2);
    const int32_t on_centre[] = {0, 0};
    EXPECT_EQ(q7216_conti_extern_arc(kCard, axes, end, on_centre, 1, 0, 5), 6);  // zero start tangent
}

// What the segment's request cannot carry (an axis byte, the direction byte, a line of no axes) is
// refused before the vector speed is read: nothing is sent.
TEST_F(ContiSingle, ValuesAreCheckedBeforeTheVectorSpeedRead) {
    const uint16_t axes[] = {0, 1};
    const uint16_t wide[] = {256, 1};
    const int32_t end[] = {1, 1};
    const int32_t centre[] = {0, 1};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"arc, axis 256", [&] { return q7216_conti_extern_arc(kCard, wide, end, centre, 1, 1, 4); }},
        {"arc, arc_dir 256", [&] { return q7216_conti_extern_arc(kCard, axes, end, centre, 256, 1, 4); }},
        {"lines, axis 256", [&] { return q7216_conti_extern_lines(kCard, 2, wide, end, 1, 4); }},
        {"lines, count 0", [&] { return q7216_conti_extern_lines(kCard, 0, axes, end, 1, 4); }},
    };
    for (const uint16_t mode : {0, 1}) {
        ASSERT_EQ(q7216_conti_set_mode(kCard, mode, 100, 30, 0), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
            clear_requests();
            EXPECT_EQ(c.call(), 2);
            EXPECT_EQ(commands(), Ids{});
        }
    }
}

TEST_F(ContiSingle, SmallListCalls) {
    ASSERT_EQ(q7216_conti_restrain_speed(kCard, 1234.9), 0);
    EXPECT_EQ(request_of(57), Bytes(Packet(16, 57).i32(8, 1234)));
    EXPECT_EQ(q7216_conti_restrain_speed(kCard, 3e9), 2);
    firmware().script_once(85, CardAnswer{0, {}});
    ASSERT_EQ(q7216_conti_clear_all_outbit(kCard), 0);
    EXPECT_EQ(request_of(85), Bytes(Packet(10, 85).u8(6, 254).u8(7, 1)));
    list_->set_lengths(0, 1500.5f, 250.25f);
    EXPECT_EQ(q7216_conti_get_total_length(kCard), 1500.5);
    EXPECT_EQ(q7216_conti_get_remain_length(kCard), 250.25);
    firmware().script_once(117, CardAnswer{5, {}});
    EXPECT_EQ(q7216_conti_get_total_length(kCard), 5.0);
    // Both lengths are asked for with no parameter (6 bytes); the f32 comes back at 12.
    firmware().script_once(116, CardAnswer{0, {0x00, 0x40, 0x7A, 0x43}});  // 250.25f
    EXPECT_EQ(q7216_conti_get_remain_length(kCard), 250.25);
    EXPECT_EQ(request_of(116), Bytes(Packet(6, 116)));
    EXPECT_EQ(request_of(117), Bytes(Packet(6, 117)));
    EXPECT_EQ(q7216_conti_add_outbit(kCard), 0);
    EXPECT_EQ(q7216_conti_check_remain_space(kCard), 4999u);  // the speed limit took an entry
    ctx().m_byHelixRunning = 1;
    EXPECT_EQ(q7216_conti_check_remain_space(kCard), 0u);
    EXPECT_EQ(q7216_conti_check_remain_space_sub(kCard), 4999u);
    clear_requests();
    ASSERT_EQ(q7216_conti_decel_stop_list(kCard), 0);
    EXPECT_EQ(ctx().m_byHelixStop, 1);
    ASSERT_EQ(q7216_conti_start_list(kCard), 0);
    ASSERT_EQ(q7216_conti_pause_list(kCard), 0);
    ASSERT_EQ(q7216_conti_close_list(kCard), 0);
    ASSERT_EQ(q7216_conti_sudden_stop_list(kCard), 0);
    EXPECT_EQ(commands(), (Ids{50, 46, 47, 53, 51}));
    EXPECT_EQ(q7216_conti_set_mode(kCard, 0, std::nan(""), 30, 0), 2);
    uint16_t mode = 9;
    double vc = 0, angle = 0, acc = 0;
    ASSERT_EQ(q7216_conti_get_mode(kCard, &mode, &vc, &angle, &acc), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(angle, 30);
}
}  // namespace MH_TEST_UNIT
}  // namespace
