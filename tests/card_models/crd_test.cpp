// Coordinate systems of the older command set against the simulated card: the number mapping
// and checks, axis lists and their host copy, the single moves built as a one-segment list, the
// scaled segments, and the stops and done tests.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "card_models/crd_common.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class Crd : public mh::test::ListCardTest {};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(Crd, MappingAndChecks) {
    struct Row {
        uint16_t crd, mapped;
    };
    for (const Row& r : {Row{0, 2}, Row{1, 3}, Row{2, 4}, Row{3, 5}, Row{128, 4}, Row{129, 5}, Row{7, 7}})
        EXPECT_EQ(mh::models::map_legacy_crd(ctx(), r.crd), r.mapped) << r.crd;
    EXPECT_TRUE(mh::models::crd_masked_ok(ctx(), 129));
    EXPECT_FALSE(mh::models::crd_plain_ok(ctx(), 129));
    ctx().m_dwCardType = mh::card::kCardType9647;
    for (uint16_t crd : {0, 1, 2, 3, 128, 129}) EXPECT_EQ(mh::models::map_legacy_crd(ctx(), crd), crd);
}

TEST_F(Crd, SetGetAndResetKeepTheHostList) {
    const uint16_t axes[] = {2, 0, 5};
    ASSERT_EQ(q7216_set_crd(kCard, 1, 3, axes), 0);
    EXPECT_EQ(request_of(140), Bytes(Packet(12, 140).u8(6, 1).u8(7, 3).u8(8, 2).u8(10, 5)));
    const auto& list = ctx().m_wCrdAxisList[1];
    EXPECT_EQ(list.m_wCount, 3);
    EXPECT_EQ(list[2], 5);
    EXPECT_EQ(list[3], 255);
    EXPECT_EQ(list[5], 255);
    EXPECT_EQ(list_->crd_axes(1), (std::vector<uint8_t>{2, 0, 5}));

    // Refusals: repeated axis, axis beyond the card, crd beyond the card; the host list stays.
    const uint16_t twice[] = {1, 1};
    const uint16_t beyond[] = {1, 6};
    EXPECT_EQ(q7216_set_crd(kCard, 1, 2, twice), 2);
    EXPECT_EQ(q7216_set_crd(kCard, 1, 2, beyond), 2);
    EXPECT_EQ(q7216_set_crd(kCard, 4, 2, axes), 2);
    EXPECT_EQ(q7216_set_crd(16, 1, 2, axes), 9);
    firmware().script_once(140, CardAnswer{7, {}});
    EXPECT_EQ(q7216_set_crd(kCard, 1, 2, axes), 7);
    EXPECT_EQ(list.m_wCount, 3);

    // A card answering 12 axes gives the nine its answer holds.
    list_->set_crd_axes(2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    uint16_t count = 0;
    uint16_t got[9] = {};
    ASSERT_EQ(q7216_get_crd(kCard, 2, &count, got), 0);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(got[8], 8);
    EXPECT_EQ(ctx().m_wCrdAxisList[2].m_wCount, 9);

    list_->set_crd_axes(2, {4, 3, 1});
    ASSERT_EQ(q7216_get_crd(kCard, 2, &count, got), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ctx().m_wCrdAxisList[2][3], 255);
    // A failed query leaves the outputs and the host list.
    firmware().script_once(141, CardAnswer{5, {}});
    count = 77;
    EXPECT_EQ(q7216_get_crd(kCard, 2, &count, got), 5);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(ctx().m_wCrdAxisList[2].m_wCount, 3);

    ASSERT_EQ(q7216_reset_crd(kCard, 1), 0);
    EXPECT_EQ(list.m_wCount, 0);
    EXPECT_EQ(list[0], 255);
    EXPECT_EQ(q7216_reset_crd(16, 1), 2);
}

TEST_F(Crd, SingleMovesOnCoordinateSystemZero) {
    // No vector speed: 2, nothing sent.
    clear_requests();
    EXPECT_EQ(q7216_line2(kCard, 0, 100, 1, 200, 0), 2);
    EXPECT_EQ(commands(), (Ids{1}));  // the parameter read only

    set_vector_speed(0, 5000);
    clear_requests();
    ASSERT_EQ(q7216_line2(kCard, 0, 100, 1, 200, 0), 0);
    EXPECT_EQ(commands(), (Ids{1, 43, 59, 53, 46}));
    EXPECT_EQ(request_of(43), Bytes(Packet(11, 43).u8(7, 2).u8(9, 1)));
    // posi_mode 0 is relative: flag 1; list flag 1.
    EXPECT_EQ(request_of(59), Bytes(Packet(29, 59).u8(7, 1).u8(8, 2).u8(9, 1).i32(16, 100).i32(20, 200).u8(25, 1)));

    clear_requests();
    const uint16_t three[] = {0, 1, 2};
    ASSERT_EQ(q7216_line3(kCard, three, 1, 2, 3, 1), 0);
    EXPECT_EQ(request_of(59)[7], 0);

    // The first refused step ends the call with its answer: a list whose open or segment was
    // refused is never started, and one refused after its open is closed once more.
    struct Refusal {
        const char* name;
        uint16_t command;
        Ids ids;
    };
    const Refusal refusals[] = {
        {"open", 43, {1, 43}},
        {"segment", 59, {1, 43, 59, 53}},
        {"close", 53, {1, 43, 59, 53}},
        {"start", 46, {1, 43, 59, 53, 46}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        firmware().script_once(r.command, CardAnswer{7, {}});
        clear_requests();
        EXPECT_EQ(q7216_line2(kCard, 0, 100, 1, 200, 0), 7);
        EXPECT_EQ(commands(), r.ids);
    }
    // A vector speed that cannot be read passes the test with its failure value.
    firmware().script_once(1, CardAnswer{7, {}});
    clear_requests();
    EXPECT_EQ(q7216_line2(kCard, 0, 100, 1, 200, 0), 0);
    EXPECT_EQ(commands(), (Ids{1, 43, 59, 53, 46}));
    clear_requests();
    ASSERT_EQ(q7216_line4(kCard, 1, 2, 3, 4, 0), 0);
    EXPECT_EQ(request_of(43), Bytes(Packet(13, 43).u8(7, 4).u8(9, 1).u8(10, 2).u8(11, 3)));

    const uint16_t arc_axes[] = {0, 1};
    const int32_t end[] = {100, 0};
    const int32_t centre[] = {50, 0};
    clear_requests();
    ASSERT_EQ(q7216_rel_arc_move(kCard, arc_axes, end, centre, 1), 0);
    EXPECT_EQ(request_of(60), Bytes(Packet(36, 60).u8(7, 1).u8(9, 1).i32(16, 100).i32(24, 50).u8(32, 1).u8(33, 1)));
    const uint16_t far_axes[] = {0, 2048};
    EXPECT_EQ(q7216_arc_move(kCard, far_axes, end, centre, 0), 2);
}

TEST_F(Crd, MulticoorMoves) {
    const uint16_t axes[] = {1, 3};
    const int32_t dist[] = {10, -20};
    EXPECT_EQ(q7216_line_multicoor(kCard, 1, 2, axes, dist, 0), 2);  // no vector speed for crd 1
    set_vector_speed(1, 100);
    clear_requests();
    ASSERT_EQ(q7216_line_multicoor(kCard, 1, 2, axes, dist, 0), 0);
    EXPECT_EQ(commands(), (Ids{1, 43, 59, 46}));
    EXPECT_EQ(request_of(59)[7], 0);  // posi_mode sent unchanged
    EXPECT_EQ(q7216_line_multicoor(kCard, 1, 1, axes, dist, 0), 2);
    const uint16_t twice[] = {1, 1};
    EXPECT_EQ(q7216_line_multicoor(kCard, 1, 2, twice, dist, 0), 2);

    // The extern move configures the crd, then open, scaled line, close, start.
    const double end[] = {1.5, -2.25};
    EXPECT_EQ(q7216_line_multicoor_extern(kCard, 1, 2, axes, end, 1, 3), 2);  // parameter 5 of index 7 unset
    params_.set(5, 6 + 1, 3000 * 1000);
    clear_requests();
    ASSERT_EQ(q7216_line_multicoor_extern(kCard, 1, 2, axes, end, 1, 3), 0);
    EXPECT_EQ(commands(), (Ids{1, 140, 43, 59, 53, 46}));
    EXPECT_EQ(
        request_of(59),
        Bytes(Packet(33, 59).u8(6, 1).u8(7, 1).u8(8, 2).u8(10, 3).i32(20, 1500).i32(24, -2250).u8(28, 1).u8(29, 3)));

    // List segments must name the crd's axes in order.
    clear_requests();
    ASSERT_EQ(q7216_conti_line_extern(kCard, 1, 2, axes, end, 1, 9, 3), 0);
    EXPECT_EQ(request_of(59)[9], 1);
    const uint16_t swapped[] = {3, 1};
    EXPECT_EQ(q7216_conti_line_extern(kCard, 1, 2, swapped, end, 1, 9, 3), 2);
    EXPECT_EQ(q7216_conti_line_extern(16, 1, 2, axes, end, 1, 9, 3), 2);
    const double centre[] = {0.5, 0.5};
    clear_requests();
    ASSERT_EQ(q7216_conti_arc_move_multicoor_extern(kCard, 1, 2, axes, end, centre, 1, 2, 2, 1, 0, 0, 4, 3), 0);
    const Bytes arc = request_of(60);
    ASSERT_EQ(arc.size(), 84u);
    EXPECT_EQ(arc[68] | arc[69] << 8, 2000);
}

// A value the line or the arc cannot carry is refused before the vector speed is read, so the
// list is never opened (nor, for the arc, started) for a call that gives 2.
TEST_F(Crd, MulticoorMovesCheckEveryValueFirst) {
    set_vector_speed(1, 100);
    const uint16_t axes[] = {1, 3};
    const int32_t dist[] = {10, -20};
    const double end[] = {1, 2};
    const double centre[] = {0.5, 0.5};
    const double huge[] = {1e16, 2};  // 1e19 thousandths: beyond 64 bits
    const double nan[] = {std::nan(""), 0.5};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"line, posi_mode 256", [&] { return q7216_line_multicoor(kCard, 1, 2, axes, dist, 256); }},
        {"arc, end 1e16", [&] { return q7216_arc_move_multicoor_new(kCard, 1, 2, axes, huge, centre, 1, 1); }},
        {"arc, NaN centre", [&] { return q7216_arc_move_multicoor_new(kCard, 1, 2, axes, end, nan, 1, 1); }},
        {"arc, arc_dir 256", [&] { return q7216_arc_move_multicoor_new(kCard, 1, 2, axes, end, centre, 256, 1); }},
        {"arc, posi_mode 256", [&] { return q7216_arc_move_multicoor_new(kCard, 1, 2, axes, end, centre, 1, 256); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_requests();
        EXPECT_EQ(c.call(), 2);
        EXPECT_EQ(commands(), Ids{});
    }
}

// The coordinate-system readers on replies laid out by hand. Command 141 (crd byte at 6, length
// 8) answers a count byte and the axis bytes from 12; parameter reads (command 1: id at 6, index
// at 8, length 10) a u32 at 12; command 56 (crd byte at 6) a u32 at 12.
TEST_F(Crd, ReadersFromHandLaidReplies) {
    using mh::test::Data;
    // Count 3, axes 4, 3, 1, then bytes that must not be taken as axes.
    firmware().script_once(141, CardAnswer{0, {3, 4, 3, 1, 0x7E, 0x7D, 0x7C, 0x7B, 0x7A, 0x79}});
    clear_requests();
    uint16_t count = 0;
    uint16_t got[9] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    ASSERT_EQ(q7216_get_crd(kCard, 2, &count, got), 0);
    EXPECT_EQ(request_of(141), Bytes(Packet(8, 141).u8(6, 2)));
    EXPECT_EQ(count, 3);
    EXPECT_EQ((std::vector<uint16_t>(got, got + 4)), (std::vector<uint16_t>{4, 3, 1, 0xAAAA}));
    EXPECT_EQ(ctx().m_wCrdAxisList[2].m_wCount, 3);
    EXPECT_EQ(ctx().m_wCrdAxisList[2][3], 255);
    // A count of 200: the nine axes the answer holds.
    firmware().script_once(141, CardAnswer{0, {200, 9, 8, 7, 6, 5, 4, 3, 2, 1}});
    ASSERT_EQ(q7216_get_crd(kCard, 2, &count, got), 0);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(got[8], 1);

    // Parameter 20 / 1000 and parameter 21, both unsigned: above 2^31 they stay positive.
    firmware().script_once(1, CardAnswer{0, Data().u32(0xEE6B2800)});
    firmware().script_once(1, CardAnswer{0, Data().u32(0x80000000)});
    clear_requests();
    double vmax = 0, acc = 0, tacc = 0;
    ASSERT_EQ(q7216_get_vector_profile_multicoor_acc(kCard, 3, nullptr, &vmax, &acc), 0);
    EXPECT_EQ(vmax, 4000000.0);
    EXPECT_EQ(acc, 2147483648.0);
    std::vector<Bytes> gets;
    for (const auto& r : firmware().requests()) gets.push_back(r.bytes);
    EXPECT_EQ(gets, (std::vector<Bytes>{Packet(10, 1).u16(6, 20).u16(8, 3), Packet(10, 1).u16(6, 21).u16(8, 3)}));
    // tacc = max / acc cut to three decimals: 4,000,000 / 1,600,000 = 2.5.
    firmware().script_once(1, CardAnswer{0, Data().u32(0xEE6B2800)});
    firmware().script_once(1, CardAnswer{0, Data().u32(1600000)});
    ASSERT_EQ(q7216_get_vector_profile_multicoor(kCard, 3, nullptr, &vmax, &tacc), 0);
    EXPECT_EQ(tacc, 2.5);
    firmware().script_once(1, CardAnswer{0, Data().u32(3000001)});
    firmware().script_once(1, CardAnswer{0, Data().u32(7000)});
    ASSERT_EQ(q7216_get_vector_profile_multicoor(kCard, 3, nullptr, &vmax, &tacc), 0);
    EXPECT_DOUBLE_EQ(vmax, 3000.001);
    EXPECT_DOUBLE_EQ(tacc, 0.428);  // 0.42857... cut

    // Command 56: the u32 read as unsigned.
    firmware().script_once(56, CardAnswer{0, Data().u32(0xF0000001).u32(0x7F7F7F7F)});
    clear_requests();
    EXPECT_EQ(q7216_read_vector_speed(kCard), 4026531841.0);
    EXPECT_EQ(request_of(56), Bytes(Packet(8, 56).u8(6, 0)));

    // Arc limits of the mapped crd (1 -> 3): the enable byte sign-extended, the limits unsigned.
    firmware().script_once(1, CardAnswer{0, Data().u32(0x12345680)});
    firmware().script_once(1, CardAnswer{0, Data().u32(0xFFFFFFFE)});
    firmware().script_once(1, CardAnswer{0, Data().u32(0x80000001)});
    clear_requests();
    uint16_t enable = 0;
    double a = 0, b = 0;
    ASSERT_EQ(q7216_get_arc_limit(kCard, 1, &enable, &a, &b), 0);
    EXPECT_EQ(enable, 0xFF80);
    EXPECT_EQ(a, 4294967294.0);
    EXPECT_EQ(b, 2147483649.0);
    gets.clear();
    for (const auto& r : firmware().requests()) gets.push_back(r.bytes);
    EXPECT_EQ(gets, (std::vector<Bytes>{Packet(10, 1).u16(6, 137).u16(8, 3), Packet(10, 1).u16(6, 108).u16(8, 3),
                                        Packet(10, 1).u16(6, 109).u16(8, 3)}));
}

TEST_F(Crd, ProfileStopsAndDone) {
    EXPECT_EQ(q7216_set_vector_profile(kCard, 1, std::nan(""), 3, 4, 5), 2);
    ASSERT_EQ(q7216_set_vector_profile(kCard, 1, 2, 3, 4, 5), 0);
    double v[5] = {};
    ASSERT_EQ(q7216_get_vector_profile(kCard, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[4], 5);
    set_vector_speed(1, 3000);
    double vmax = 0, tacc = 0;
    ASSERT_EQ(q7216_get_vector_profile_multicoor(kCard, 1, nullptr, &vmax, &tacc), 0);
    EXPECT_EQ(vmax, 3000);
    EXPECT_EQ(tacc, 1);  // acceleration 0
    params_.set(21, 1, 7000);
    ASSERT_EQ(q7216_get_vector_profile_multicoor(kCard, 1, nullptr, &vmax, &tacc), 0);
    EXPECT_EQ(tacc, 0.428);

    // A host arc on crd 0 also stops its two axes.
    const uint16_t axes[] = {4, 5};
    ASSERT_EQ(q7216_set_crd(kCard, 0, 2, axes), 0);
    ctx().m_abyCrdHostArcBusy[0] = 1;
    clear_requests();
    ASSERT_EQ(q7216_DeclStop_multicoor(kCard, 0), 0);
    EXPECT_EQ(commands(), (Ids{50, 4, 4}));
    EXPECT_EQ(q7216_check_done_multicoor(kCard, 0), 0);
    ctx().m_abyCrdHostArcBusy[0] = 0;
    clear_requests();
    ASSERT_EQ(q7216_ImdStop_multicoor(kCard, 0), 0);
    EXPECT_EQ(commands(), (Ids{51}));
    EXPECT_EQ(q7216_DeclStop_multicoor(kCard, 4), 2);
    clear_requests();
    q7216_DeclStop_multicoor(kCard, 129);  // passes the masked check: the card is asked
    EXPECT_TRUE(sent(164));
    EXPECT_EQ(q7216_ImdStop_multicoor(kCard, 129), 2);

    firmware().script(49, CardAnswer{0, {1}});
    firmware().script(170, CardAnswer{0, {1}});
    clear_requests();
    EXPECT_EQ(q7216_check_done_multicoor(kCard, 0), 1);
    EXPECT_EQ(request_of(49)[6], 0);
    ctx().m_byCrdContiMove[0] = 1;  // a list built by a single-segment move: asked by its mapped number
    clear_requests();
    EXPECT_EQ(q7216_check_done_multicoor(kCard, 0), 1);
    EXPECT_EQ(request_of(170)[6], 2);
    firmware().script(19, CardAnswer{0, {1}});
    EXPECT_EQ(q7216_conti_check_done_crd(kCard, 2), 1);
    EXPECT_EQ(q7216_conti_check_done_crd(kCard, 16), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
