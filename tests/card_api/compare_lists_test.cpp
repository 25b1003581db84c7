// Compare point lists through the card interface against the simulated card and its compare
// model: the route per command set, the output-bit rule, scaling and rounding of the unit
// forms, refusals before anything is sent, the readers' statuses and the log lines.
#include <cmath>
#include <string>
#include <vector>

#include "compare_fixture.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using CompareLists = CompareFront;

}  // namespace

TEST_F(CompareLists, AddPointRoutesAndTheOutputBitRule) {
    struct Case {
        const char* name;
        uint32_t type;
        int32_t actpara;
        uint16_t status;
        int32_t sent;
    };
    const Case cases[] = {
        {"older 15", 0x9D14, 15, 0, 16}, {"older 16", 0x9D14, 16, 2, 0},   {"0x8152 20", 0x8152, 20, 0, 21},
        {"0x8153 21", 0x8153, 21, 2, 0}, {"0x9862 20", 0x9862, 20, 0, 21}, {"0x9A1E 21", 0x9A1E, 21, 2, 0},
    };
    for (const Case& c : cases) {
        make_older(c.type);
        firmware().clear_requests();
        EXPECT_EQ(kar_compare_add_point(kCard, 1, -300, 1, 1, c.actpara), c.status) << c.name;
        const auto adds = sent(87);
        if (c.status != 0) {
            EXPECT_TRUE(requests().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(adds.size(), 1u) << c.name;
        EXPECT_EQ(adds[0].size(), 20u);
        EXPECT_EQ(field<int32_t>(adds[0], 12), c.sent) << c.name;
    }
    newer();
    firmware().clear_requests();
    ASSERT_EQ(kar_compare_add_point(kCard, 1, -300, 1, 1, 16), 0);  // sent as given, in thousandths
    EXPECT_EQ(field<int64_t>(sent(87).at(0), 8), -300000);
    EXPECT_EQ(field<int32_t>(sent(87).at(0), 16), 16);
    EXPECT_EQ(kar_compare_add_point(16, 1, 0, 1, 1, 0), 9);
}

// On the older command set the output bit of the four pulse forms goes as actpara + 1: -1 passes
// and arrives as 0 (byte offsets of each form's actpara: 87 and its start-position form at +12,
// the multi point 205 at +12, the two-axis point 111 at +16).
TEST_F(CompareLists, OlderFormsSendMinusOneAsBitZero) {
    const uint16_t axes[2] = {0, 1}, dirs[2] = {1, 0};
    const int32_t pos[2] = {-300, 400};
    const struct {
        const char* name;
        uint16_t command;
        size_t actpara_at;
        uint16_t (*call)(const uint16_t*, const int32_t*, const uint16_t*);
    } calls[] = {
        {"kar_compare_add_point", 87, 12,
         [](const uint16_t*, const int32_t*, const uint16_t*) {
             return kar_compare_add_point(kCard, 1, -300, 1, 1, -1);
         }},
        {"kar_compare_add_point_XD", 87, 12,
         [](const uint16_t*, const int32_t*, const uint16_t*) {
             return kar_compare_add_point_XD(kCard, 1, -300, 1, 1, -1, 7);
         }},
        {"kar_compare_add_point_multi", 205, 12,
         [](const uint16_t*, const int32_t*, const uint16_t*) {
             return kar_compare_add_point_multi(kCard, 1, -300, 1, 14, -1, 0.5);
         }},
        {"kar_compare_add_point_extern", 111, 16,
         [](const uint16_t* a, const int32_t* p, const uint16_t* d) {
             return kar_compare_add_point_extern(kCard, a, p, d, 1, -1);
         }},
    };
    make_older(0x9D14);
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        ASSERT_EQ(c.call(axes, pos, dirs), 0);
        const auto adds = sent(c.command);
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_EQ(field<int32_t>(adds[0], c.actpara_at), 0);
    }
}

// The point list follows the command set alone: a 0x7339-platform card with a legacy information
// record takes the older 20-byte point (bit + 1), one with a newer record the 24-byte point.
TEST_F(CompareLists, AddPointOnEachKindOfCard) {
    struct Case {
        const char* name;
        uint32_t type;
        uint32_t platform;
        uint32_t info0;
        std::vector<uint8_t> request;
    };
    const Case cases[] = {
        {"older", 0x9D14, 0, 3, Packet(20, 87).u8(6, 1).i32(8, -300).i32(12, 6).u8(16, 1).u8(17, 1)},
        {"0x7339, legacy record", 0x7339, 0x7339, 3,
         Packet(20, 87).u8(6, 1).i32(8, -300).i32(12, 6).u8(16, 1).u8(17, 1)},
        {"0x7339, newer record", 0x9647, 0x7339, 1,
         Packet(24, 87).u8(6, 1).i64(8, -300000).i32(16, 5).u8(20, 1).u8(21, 1)},
        {"newer", 0x9647, 0, 1, Packet(24, 87).u8(6, 1).i64(8, -300000).i32(16, 5).u8(20, 1).u8(21, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_route_words(c.type, c.platform, c.info0);
        firmware().clear_requests();
        firmware().script_once(87, sim::CardAnswer{0, {}});
        EXPECT_EQ(kar_compare_add_point(kCard, 1, -300, 1, 1, 5), 0);
        EXPECT_EQ(sent(87), std::vector<std::vector<uint8_t>>{c.request});
    }
}

TEST_F(CompareLists, UnitFormsScaleRoundAndRefuse) {
    newer();
    const uint16_t axes[2] = {0, 1}, dirs[2] = {0, 1};
    struct Case {
        double pos0;
        int64_t sent0;
    };
    const Case cases[] = {{-0.0015, -2}, {0.0015, 2}, {1.2344, 1234}, {-0.0004, 0}, {2.5, 2500}};
    for (const Case& c : cases) {
        const double pos[2] = {c.pos0, 1.0};
        firmware().clear_requests();
        ASSERT_EQ(kar_compare_add_point_extern_unit(kCard, axes, pos, dirs, 1, 3), 0) << c.pos0;
        const auto req = sent(111).at(0);
        EXPECT_EQ(req.size(), 32u);
        EXPECT_EQ(field<int64_t>(req, 8), c.sent0) << c.pos0;
        EXPECT_EQ(field<int32_t>(req, 24), 3);  // actpara unchanged
    }
    // Refusals: equal axes, non-finite or too large positions; nothing sent.
    const uint16_t same[2] = {2, 2};
    const double ok_pos[2] = {1, 2}, nan_pos[2] = {NAN, 1}, huge_pos[2] = {1e300, 1};
    const int32_t ipos[2] = {1, 2};
    firmware().clear_requests();
    EXPECT_EQ(kar_compare_add_point_extern_unit(kCard, same, ok_pos, dirs, 1, 3), 2);
    EXPECT_EQ(kar_compare_add_point_extern_unit(kCard, axes, nan_pos, dirs, 1, 3), 2);
    EXPECT_EQ(kar_compare_add_point_extern_unit(kCard, axes, huge_pos, dirs, 1, 3), 2);
    EXPECT_EQ(kar_compare_add_point_extern_unit(kCard, nullptr, ok_pos, dirs, 1, 3), 2);
    EXPECT_EQ(kar_compare_add_point_extern(kCard, same, ipos, dirs, 1, 3), 2);
    EXPECT_EQ(kar_compare_add_point_cycle_2d(kCard, same, ok_pos, dirs, 1, 1, 1), 2);
    EXPECT_EQ(kar_compare_add_point_cycle_unit(kCard, 1, NAN, 1, 1, 1, 1), 2);
    EXPECT_EQ(kar_compare_add_point_unit(kCard, 1, INFINITY, 1, 1, 1), 2);
    EXPECT_EQ(kar_compare_add_point_multi_unit(kCard, 1, 1.0, 1, 1, 1, NAN), 2);
    EXPECT_TRUE(requests().empty());

    // The cyclic forms: rounded in the two-axis one, truncated in the single one.
    const double cyc[2] = {-1.0625, 0.0019};
    ASSERT_EQ(kar_compare_add_point_cycle_2d(kCard, axes, cyc, dirs, 300, 5, 1), 0);
    const auto c2 = sent(206).at(0);
    EXPECT_EQ(c2.size(), 36u);
    EXPECT_EQ(field<int64_t>(c2, 8), -1063);
    EXPECT_EQ(field<int64_t>(c2, 16), 2);
    EXPECT_EQ(field<uint16_t>(c2, 28), 300);
    ASSERT_EQ(kar_compare_add_point_cycle_unit(kCard, 1, 0.0019, 1, 4, 2, 1), 0);
    EXPECT_EQ(field<int64_t>(sent(1054).at(0), 8), 1);

    // The single unit point: f64, the output bit + 1, axis 255 accepted, 64 not.
    ASSERT_EQ(kar_compare_add_point_unit(kCard, 255, 1.5, 1, 2, 7), 0);
    EXPECT_EQ(field<double>(sent(464).at(0), 8), 1.5);
    EXPECT_EQ(field<int32_t>(sent(464).at(0), 16), 8);
    EXPECT_EQ(kar_compare_add_point_unit(kCard, 64, 1.5, 1, 2, 7), 2);

    // Multi in units: times below 1 ms become 1 ms; action 14 takes an output bit.
    ASSERT_EQ(kar_compare_add_point_multi_unit(kCard, 1, 2.0, 1, 14, 4, 0), 0);
    EXPECT_EQ(field<int32_t>(sent(468).at(0), 24), 1);
    EXPECT_EQ(field<int32_t>(sent(468).at(0), 16), 5);

    // The platform takes f64 units for the two-axis point and is not logged.
    platform();
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    firmware().clear_requests();
    const double fpos[2] = {-0.0015, 3.25};
    ASSERT_EQ(kar_compare_add_point_extern_unit(kCard, axes, fpos, dirs, 1, 3), 0);
    EXPECT_EQ(field<double>(sent(466).at(0), 8), -0.0015);
    EXPECT_EQ(field<int32_t>(sent(466).at(0), 24), 4);
    EXPECT_FALSE(logged("kar_compare_add_point_extern_unit"));
    const uint16_t far_axes[2] = {0, 8};
    EXPECT_EQ(kar_compare_add_point_extern_unit(kCard, far_axes, fpos, dirs, 1, 3), 2);
}

// The older command set's two-axis point (111, 24 bytes) carries each position's thousandths,
// rounded half away from zero, as an i32: the edges go out whole, one past them gives 2 with
// nothing sent (the low 32 bits would name another position).
TEST_F(CompareLists, OlderTwoAxisUnitPointHoldsItsThousandthsToI32) {
    make_older(0x9D14);
    const uint16_t axes[2] = {0, 1}, dirs[2] = {0, 1};
    struct Case {
        double pos0, pos1;
        uint16_t status;
        int32_t sent0, sent1;
    };
    const Case cases[] = {
        {2147483.647, -2147483.648, 0, INT32_MAX, INT32_MIN},  // 0x7FFFFFFF and 0x80000000
        {-2147483.6475, 1.0, 0, INT32_MIN, 1000},              // -2147483647.5 rounds away to the edge
        {2147483.6475, 1.0, 2, 0, 0},                          // 2147483647.5 rounds to 2^31
        {-2147483.6485, 1.0, 2, 0, 0},                         // -2147483648.5 rounds below -2^31
        {1.0, 3000000.0, 2, 0, 0},                             // 3e9 (its low 32 bits 0xB2D05E00)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos0);
        const double pos[2] = {c.pos0, c.pos1};
        firmware().clear_requests();
        EXPECT_EQ(kar_compare_add_point_extern_unit(kCard, axes, pos, dirs, 1, 3), c.status);
        if (c.status != 0) {
            EXPECT_TRUE(requests().empty());
            continue;
        }
        // clang-format off
        const std::vector<uint8_t> expected = Packet(24, 111)
            .u8(6, 0).u8(7, 1)                    // the two axes
            .i32(8, c.sent0).i32(12, c.sent1)     // positions in thousandths
            .i32(16, 3)                           // actpara unchanged
            .u8(20, 0).u8(21, 1).u8(22, 1);       // the two directions, the action
        // clang-format on
        EXPECT_EQ(sent(111), std::vector<std::vector<uint8_t>>{expected});
    }
}

TEST_F(CompareLists, CardKindsOfTheXdAndCycleForms) {
    struct Case {
        const char* name;
        int kind;  // 0 older, 1 newer, 2 platform
        uint32_t type;
        uint16_t xd;
        uint16_t cycle;
    };
    const Case cases[] = {
        {"older", 0, 0x9D14, 0, 24},
        {"newer 0x9647", 1, 0x9647, 24, 0},
        {"platform", 2, 0x9647, 24, 0},
    };
    for (const Case& c : cases) {
        if (c.kind == 0) make_older(c.type);
        else if (c.kind == 1) newer();
        else platform();
        firmware().clear_requests();
        EXPECT_EQ(kar_compare_add_point_XD(kCard, 1, 100, 1, 1, 16, -5), c.xd) << c.name;
        EXPECT_EQ(kar_compare_add_point_cycle(kCard, 1, 100, 1, 3, 2, 1), c.cycle) << c.name;
        if (c.xd == 0) {
            const auto req = sent(87).at(0);
            EXPECT_EQ(req.size(), 24u);
            EXPECT_EQ(field<int32_t>(req, 12), 17);
            EXPECT_EQ(field<int32_t>(req, 20), -5);
        }
    }
    // A newer card of type 0x8153 takes the start-position form.
    newer();
    ctx().m_dwCardType = 0x8153;
    EXPECT_EQ(kar_compare_add_point_XD(kCard, 1, 100, 1, 1, 16, -5), 0);
}

TEST_F(CompareLists, ReadersReportTheirStatus) {
    ASSERT_EQ(kar_compare_add_point(kCard, 1, 100, 1, 1, 0), 0);
    int32_t count = -1;
    ASSERT_EQ(kar_compare_get_points_remained(kCard, 1, &count), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(kar_compare_get_points_runned(kCard, 1, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kar_compare_get_points_runned(kCard, 64, &count), 2);
    EXPECT_EQ(kar_compare_get_points_runned(kCard, 1, nullptr), 2);
    firmware().script_once(89, sim::CardAnswer{31, {}});
    count = 77;
    EXPECT_EQ(kar_compare_get_points_runned(kCard, 1, &count), 31);
    EXPECT_EQ(count, 77);  // never a code as the count
    firmware().script_once(90, sim::CardAnswer{31, {}});
    EXPECT_EQ(kar_compare_get_points_remained_extern(kCard, &count), 31);
    EXPECT_EQ(kar_compare_get_points_runned(16, 1, &count), 9);

    int32_t pos[2] = {5, 5};
    firmware().script_once(88, sim::CardAnswer{12, {}});
    EXPECT_EQ(kar_compare_get_current_point(kCard, 1, pos), 12);  // the read's status, pos untouched
    EXPECT_EQ(pos[0], 5);
    ASSERT_EQ(kar_compare_get_current_point(kCard, 1, pos), 0);
    EXPECT_EQ(pos[0], 100);

    // The two-axis readers: 1 for a null output on the newer sets, units / 1000 off the platform.
    newer();
    const uint16_t axes[2] = {2, 3}, dirs[2] = {1, 1};
    const int32_t ipos[2] = {7, -9};
    ASSERT_EQ(kar_compare_add_point_extern(kCard, axes, ipos, dirs, 0, 0), 0);
    double units[2] = {};
    ASSERT_EQ(kar_compare_get_current_point_extern_unit(kCard, units), 0);
    EXPECT_DOUBLE_EQ(units[0], 7);
    EXPECT_DOUBLE_EQ(units[1], -9);
    ASSERT_EQ(kar_compare_get_current_point_extern(kCard, pos), 0);
    EXPECT_EQ(pos[1], -9);
    EXPECT_EQ(kar_compare_get_current_point_extern(kCard, nullptr), 1);
    EXPECT_EQ(kar_compare_get_current_point_extern_unit(kCard, nullptr), 1);
    EXPECT_EQ(kar_compare_get_state_extern(kCard), 1u);
    EXPECT_EQ(kar_compare_get_state_extern(16), 0u);
    platform();
    const double upos[2] = {1.25, -2.5};
    ASSERT_EQ(kar_compare_add_point_extern_unit(kCard, axes, upos, dirs, 0, 0), 0);
    ASSERT_EQ(kar_compare_clear_points_extern(kCard), 0);
    ASSERT_EQ(kar_compare_add_point_extern_unit(kCard, axes, upos, dirs, 0, 0), 0);
    ASSERT_EQ(kar_compare_get_current_point_extern_unit(kCard, units), 0);
    EXPECT_DOUBLE_EQ(units[1], -2.5);
    EXPECT_EQ(sent(467).at(0).size(), 8u);
}

TEST_F(CompareLists, LogLinesNameTheirCall) {
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_compare_set_config(kCard, 1, 1, 2), 0);
    EXPECT_TRUE(logged("kar_compare_set_config:CardNo:0,axis:1,enable:1,cmp_source:2,return:0"));
    uint16_t enable = 0, source = 0;
    ASSERT_EQ(kar_compare_get_config_extern(kCard, &enable, &source), 0);
    EXPECT_TRUE(logged("kar_compare_get_config_extern:CardNo:0,enable:0,cmp_source:0,return:0"));
    ASSERT_EQ(kar_compare_add_point_multi(kCard, 1, 5, 1, 0, 0, 0.5), 0);
    EXPECT_TRUE(logged("q7216_compare_add_point_multi:CardNo:0,axis:1,pos:5,dir:1,action:0,actpara:0,times:0.500000"));
    EXPECT_EQ(kar_compare_add_point_XD(kCard, 1, 100, 1, 1, 17, -5), 2);
    EXPECT_TRUE(
        logged("kar_compare_add_point:CardNo:0,axis:1,pos:100,dir:1,action:1,actpara:17,start_pos:-5,return:2"));
    const uint16_t axes[2] = {0, 1}, dirs[2] = {1, 1};
    const double pos[2] = {1, 2};
    newer();
    ASSERT_EQ(kar_compare_add_point_cycle_2d(kCard, axes, pos, dirs, 2, 3, 1), 0);
    EXPECT_TRUE(logged("kar_compare_add_point_extern_cycle:CardNo:0,bitno:2,cycle:3,level:1,return:0"));
    EXPECT_TRUE(logged("kar_compare_add_point_extern_cycle:i:1,axis[i]:1,pos[i]:2.000000,dir[i]:1"));
}

TEST_F(CompareLists, MovingAxisFiresThePointsEndToEnd) {
    // Older card: output bit 5 on at 1000 and off at 3000 on axis 0; a two-axis point on 1 and 2.
    ASSERT_EQ(kar_compare_clear_points(kCard, 0), 0);
    ASSERT_EQ(kar_compare_add_point(kCard, 0, 1000, 1, 1, 5), 0);
    ASSERT_EQ(kar_compare_add_point(kCard, 0, 3000, 1, 2, 5), 0);
    const uint16_t axes[2] = {1, 2}, dirs[2] = {1, 0};
    const int32_t pos[2] = {500, -500};
    ASSERT_EQ(kar_compare_add_point_extern(kCard, axes, pos, dirs, 1, 6), 0);

    int32_t done = -1, left = -1;
    axes_->set_position(0, 2000);
    ASSERT_EQ(kar_compare_get_points_runned(kCard, 0, &done), 0);
    ASSERT_EQ(kar_compare_get_points_remained(kCard, 0, &left), 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(io_.output_port(0) >> 6 & 1u, 1u);  // card bit 6 = output bit 5

    axes_->set_position(1, 600);  // only one axis of the pair there
    ASSERT_EQ(kar_compare_get_points_remained_extern(kCard, &left), 0);
    EXPECT_EQ(left, 1);
    axes_->set_position(2, -600);
    ASSERT_EQ(kar_compare_get_points_runned_extern(kCard, &done), 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(io_.output_port(0) >> 7 & 1u, 1u);

    axes_->set_position(0, 3500);
    ASSERT_EQ(kar_compare_get_points_runned(kCard, 0, &done), 0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(io_.output_port(0) >> 6 & 1u, 0u);
}

// A card number above 15 is answered at once with 9, without a line and with nothing sent, by
// every call of the lists: none presets its status, also where the back-end tests the number.
TEST_F(CompareLists, BadCardNumberAnsweredWithoutALine) {
    const uint16_t axes[2] = {0, 1}, dirs[2] = {1, 1};
    const int32_t ipos[2] = {1, 2};
    const double upos[2] = {1, 2};
    const int64_t para[8] = {};
    uint16_t u = 0;
    int32_t i = 0, p[2] = {};
    double d[2] = {};
    expect_bad_card_lines({
        {"set config", [] { return kar_compare_set_config(16, 1, 1, 2); }, false},
        {"get config", [&] { return kar_compare_get_config(16, 1, &u, &u); }, false},
        {"clear", [] { return kar_compare_clear_points(16, 1); }, false},
        {"add point", [] { return kar_compare_add_point(16, 1, 0, 1, 1, 0); }, false},
        {"extended point", [&] { return kar_compare_add_point_extend(16, 1, 0, 1, 1, 8, para, 0); }, false},
        {"point with a start", [] { return kar_compare_add_point_XD(16, 1, 100, 1, 1, 16, -5); }, false},
        {"cyclic point", [] { return kar_compare_add_point_cycle(16, 1, 100, 1, 3, 2, 1); }, false},
        {"cyclic point, units", [] { return kar_compare_add_point_cycle_unit(65535, 1, 0.5, 1, 3, 2, 1); }, false},
        {"point, units", [] { return kar_compare_add_point_unit(16, 1, 1.5, 1, 2, 7); }, false},
        {"current point", [&] { return kar_compare_get_current_point(16, 1, p); }, false},
        {"current point, units", [&] { return kar_compare_get_current_point_unit(16, 1, d); }, false},
        {"points done", [&] { return kar_compare_get_points_runned(16, 1, &i); }, false},
        {"points left", [&] { return kar_compare_get_points_remained(16, 1, &i); }, false},
        {"multi configuration", [] { return kar_compare_set_config_multi(16, 1, 2, 3, 4); }, false},
        {"multi configuration read", [&] { return kar_compare_get_config_multi(16, 1, &u, &u, &u); }, false},
        {"multi point", [] { return kar_compare_add_point_multi(16, 1, 5, 1, 0, 0, 0.5); }, false},
        {"multi point, units", [] { return kar_compare_add_point_multi_unit(16, 1, 2.0, 1, 14, 4, 0); }, false},
        {"two-axis configuration", [] { return kar_compare_set_config_extern(16, 1, 2); }, false},
        {"two-axis configuration read", [&] { return kar_compare_get_config_extern(16, &u, &u); }, false},
        {"two-axis clear", [] { return kar_compare_clear_points_extern(16); }, false},
        {"two-axis point", [&] { return kar_compare_add_point_extern(16, axes, ipos, dirs, 1, 3); }, false},
        {"two-axis point, units", [&] { return kar_compare_add_point_extern_unit(16, axes, upos, dirs, 1, 3); }, false},
        {"two-axis cyclic point", [&] { return kar_compare_add_point_cycle_2d(16, axes, upos, dirs, 2, 3, 1); }, false},
        {"two-axis current points, units", [&] { return kar_compare_get_current_point_extern_unit(16, d); }, false},
        {"two-axis current points", [&] { return kar_compare_get_current_point_extern(16, p); }, false},
        {"two-axis points done", [&] { return kar_compare_get_points_runned_extern(16, &i); }, false},
        {"two-axis points left", [&] { return kar_compare_get_points_remained_extern(16, &i); }, false},
    });
}

// The two-axis current points: only the older command set proper reads them in pulses (88); a
// 0x7339-platform card reads its f64 pair (467) whatever its information record says.
TEST_F(CompareLists, TwoAxisCurrentPointsOnEachKindOfCard) {
    struct Case {
        const char* name;
        uint32_t type, platform, info0;
        uint16_t command;
        std::vector<uint8_t> reply;
        std::vector<uint8_t> request;
        int32_t p0, p1;
    };
    const Case cases[] = {
        {"older", 0x9D14, 0, 3, 88, Data().i32(-70001).i32(2147483647), Packet(8, 88).u8(6, 255), -70001, 2147483647},
        {"newer", 0x9647, 0, 1, 88, Data().i64(-2999).i64(12345678), Packet(8, 88).u8(6, 255), -2, 12345},
        {"0x7339, legacy record", 0x7339, 0x7339, 3, 467, Data().f64(-1.75).f64(3e4), Packet(8, 467), -1, 30000},
        {"0x7339, newer record", 0x9647, 0x7339, 1, 467, Data().f64(2.5).f64(-0.5), Packet(8, 467), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_route_words(c.type, c.platform, c.info0);
        firmware().clear_requests();
        firmware().script_once(c.command, sim::CardAnswer{0, c.reply});
        int32_t p[2] = {9, 9};
        EXPECT_EQ(kar_compare_get_current_point_extern(kCard, p), 0);
        EXPECT_EQ(p[0], c.p0);
        EXPECT_EQ(p[1], c.p1);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].bytes, c.request);
    }
}

// The extended point carries all eight parameters whatever para_num says; the card reads the count.
TEST_F(CompareLists, ExtendedPointCarriesEightParameters) {
    const int64_t para[8] = {1, -2, 3, -4, 5, -6, 7, INT64_MIN};
    for (uint16_t para_num : {uint16_t{2}, uint16_t{9}}) {
        SCOPED_TRACE(para_num);
        firmware().clear_requests();
        firmware().script_once(297, sim::CardAnswer{0, {}});
        ASSERT_EQ(kar_compare_add_point_extend(kCard, 255, -70000, 1, 3, para_num, para, 0x01020304), 0);
        Packet expected(88, 297);
        expected.u8(6, 255).i32(8, -70000).u8(12, static_cast<uint8_t>(para_num));
        for (size_t k = 0; k < 8; ++k) expected.i64(16 + 8 * k, para[k]);
        expected.u8(80, 1).u8(81, 3).i32(84, 0x01020304);
        EXPECT_EQ(sent(297), std::vector<std::vector<uint8_t>>{expected});
    }
    EXPECT_EQ(kar_compare_add_point_extend(kCard, 1, 0, 1, 1, 2, nullptr, 0), 2);
    EXPECT_EQ(kar_compare_add_point_extend(kCard, 64, 0, 1, 1, 2, para, 0), 2);
}

// The done count of an axis list takes axes below 64 (below 255 in bus-axis mode) and never 255;
// the count left takes 255 for the two-axis list. Counts laid out by hand.
TEST_F(CompareLists, CountReadersAxisRules) {
    struct Case {
        const char* name;
        uint8_t bus_mode;
        uint16_t axis;
        bool runned;
        uint16_t status;
    };
    const Case cases[] = {
        {"done, 63", 0, 63, true, 0},       {"done, 64", 0, 64, true, 2},        {"done, 255", 0, 255, true, 2},
        {"done, bus 254", 1, 254, true, 0}, {"done, bus 255", 1, 255, true, 2},  {"left, 255", 0, 255, false, 0},
        {"left, 64", 0, 64, false, 2},      {"left, bus 254", 1, 254, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().m_byBusAxisMode = c.bus_mode;
        firmware().clear_requests();
        const uint16_t command = c.runned ? 89 : 90;
        firmware().script_once(command, sim::CardAnswer{0, c.runned ? Data().u32(70000) : Data().u16(0xFFFE)});
        int32_t count = -9;
        EXPECT_EQ(c.runned ? kar_compare_get_points_runned(kCard, c.axis, &count)
                           : kar_compare_get_points_remained(kCard, c.axis, &count),
                  c.status);
        if (c.status != 0) {
            EXPECT_EQ(count, -9);
            EXPECT_TRUE(requests().empty());
            continue;
        }
        EXPECT_EQ(count, c.runned ? 70000 : 0xFFFE);
        EXPECT_EQ(sent(command),
                  std::vector<std::vector<uint8_t>>{Packet(8, command).u8(6, static_cast<uint8_t>(c.axis))});
    }
    ctx().m_byBusAxisMode = 0;
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
