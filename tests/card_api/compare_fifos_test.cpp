// Compare FIFOs through the card interface: segments streamed with their compare positions in
// packets of 100 (each repeating the segment) under the card mutex, the free-space check, the
// hcmp table packet size by card kind, the two-axis table in packets of 50.
#include <cmath>
#include <numeric>

#include "compare_fixture.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using sim::CardAnswer;

TEST_F(CompareFront, SegmentsCarryTheirPositionsInPackets) {
    newer();
    std::vector<double> cmp(250);
    std::iota(cmp.begin(), cmp.end(), 1.0);
    const uint16_t axes[2] = {0, 1};
    const double target[2] = {10, 20};
    struct Case {
        uint16_t n;
        std::vector<uint16_t> sequences;
        std::vector<uint32_t> counts;
    };
    const Case cases[] = {{0, {0xFFFF}, {0}}, {100, {0, 0xFFFF}, {100, 0}}, {250, {0, 1, 0xFFFF}, {100, 100, 50}}};
    Probe p;
    probe(p, 579);
    for (const Case& c : cases) {
        firmware().clear_requests();
        p.seen = 0;
        p.held = 0;
        ASSERT_EQ(kar_conti_line_add_cmp_fifo_unit(kCard, 1, 2, axes, target, cmp.data(), c.n, 1, 77), 0) << c.n;
        const auto packets = sent(579);
        ASSERT_EQ(packets.size(), c.sequences.size()) << c.n;
        for (size_t k = 0; k < packets.size(); ++k) {
            EXPECT_EQ(field<uint16_t>(packets[k], 34), c.sequences[k]);
            EXPECT_EQ(field<uint32_t>(packets[k], 36), c.counts[k]);
            EXPECT_EQ(field<uint16_t>(packets[k], 0), 40 + 16 + 8 * c.counts[k]);
            EXPECT_EQ(field<double>(packets[k], 48), 20.0);  // the segment repeated
            EXPECT_EQ(field<int32_t>(packets[k], 28), 77);
        }
        EXPECT_EQ(p.held.load(), p.seen.load());
        EXPECT_FALSE(mutex_held_elsewhere());
    }
    EXPECT_EQ(compare_.fifo_positions(1).size(), 350u);
    EXPECT_EQ(compare_.segments(1), 3u);  // each segment ran once
    EXPECT_EQ(compare_.last_assembly_fault(), 0);

    // The radius form repeats the target in the second-point field.
    firmware().clear_requests();
    ASSERT_EQ(kar_conti_arc_move_radius_add_cmp_fifo_unit(kCard, 1, 2, axes, target, 5.0, 1, 0, cmp.data(), 3, 0, 1),
              0);
    const auto arc = sent(580).at(0);
    EXPECT_EQ(field<uint16_t>(arc, 0), 56 + 32 + 24);
    EXPECT_EQ(arc[28], 2);
    EXPECT_EQ(field<double>(arc, 32), 5.0);
    EXPECT_EQ(field<double>(arc, 72), 10.0);
    EXPECT_EQ(field<double>(arc, 80), 20.0);
    EXPECT_EQ(field<double>(arc, 88), 1.0);

    // Refusals, each leaving the mutex free: too little room, too many axes, a failed free read.
    compare_.set_fifo_free(10);
    firmware().clear_requests();
    EXPECT_EQ(kar_conti_line_add_cmp_fifo_unit(kCard, 1, 2, axes, target, cmp.data(), 11, 1, 0), 2);
    EXPECT_TRUE(sent(579).empty());
    EXPECT_FALSE(mutex_held_elsewhere());
    std::vector<uint16_t> many(20, 0);
    std::vector<double> many_targets(20, 0);
    EXPECT_EQ(kar_conti_line_add_cmp_fifo_unit(kCard, 1, 20, many.data(), many_targets.data(), cmp.data(), 1, 1, 0), 2);
    EXPECT_EQ(kar_conti_arc_move_center_add_cmp_fifo_unit(kCard, 1, 17, many.data(), many_targets.data(),
                                                          many_targets.data(), 0, 0, cmp.data(), 1, 0, 0),
              2);
    EXPECT_EQ(kar_conti_line_add_cmp_fifo_unit(kCard, 1, 2, axes, target, nullptr, 1, 1, 0), 2);
    firmware().script_once(575, CardAnswer{3, {}});
    EXPECT_EQ(kar_conti_line_add_cmp_fifo_unit(kCard, 1, 2, axes, target, cmp.data(), 1, 1, 0), 3);
    EXPECT_FALSE(mutex_held_elsewhere());
    // A failing middle packet ends the call with its status.
    compare_.set_fifo_free(1000);
    firmware().script_once(579, CardAnswer{});
    firmware().script_once(579, CardAnswer{7, {}});
    EXPECT_EQ(kar_conti_line_add_cmp_fifo_unit(kCard, 1, 2, axes, target, cmp.data(), 250, 1, 0), 7);
    EXPECT_FALSE(mutex_held_elsewhere());
    EXPECT_EQ(kar_conti_line_add_cmp_fifo_unit(16, 1, 2, axes, target, cmp.data(), 1, 1, 0), 9);
}

TEST_F(CompareFront, HcmpTablePacketSizePerCard) {
    std::vector<double> pos(650, 0.5);
    struct Case {
        const char* name;
        int kind;  // 0 older, 1 newer, 2 platform
        bool knows_210;
        uint32_t packet;
    };
    const Case cases[] = {
        {"24 to 210", 1, false, 100}, {"older", 0, true, 300}, {"platform", 2, true, 300}, {"newer", 1, true, 100}};
    Probe p;
    probe(p, 293);
    for (const Case& c : cases) {
        if (c.kind == 0) make_older();
        else if (c.kind == 1) newer();
        else platform();
        firmware().script(210, c.knows_210 ? CardAnswer{0, std::vector<uint8_t>(20, 'v')} : CardAnswer{24, {}});
        firmware().clear_requests();
        p.seen = 0;
        p.held = 0;
        ASSERT_EQ(kar_hcmp_fifo_add_table(kCard, 1, 650, pos.data()), 0) << c.name;
        const auto packets = sent(293);
        ASSERT_EQ(packets.size(), (650 + c.packet - 1) / c.packet) << c.name;
        EXPECT_EQ(field<int32_t>(packets[0], 12), static_cast<int32_t>(c.packet)) << c.name;
        EXPECT_EQ(field<float>(packets[0], 16), 0.5f);
        EXPECT_EQ(p.held.load(), p.seen.load());
        EXPECT_FALSE(mutex_held_elsewhere());
    }
    compare_.set_fifo_free(100);
    firmware().clear_requests();
    EXPECT_EQ(kar_hcmp_fifo_add_table(kCard, 1, 101, pos.data()), 2);
    EXPECT_TRUE(sent(293).empty());
    EXPECT_FALSE(mutex_held_elsewhere());
    EXPECT_EQ(kar_hcmp_fifo_add_point_unit(kCard, 1, 301, pos.data()), 2);
    EXPECT_EQ(kar_hcmp_fifo_add_point_dir_unit(kCard, 1, 101, pos.data(), 1), 2);
    ASSERT_EQ(kar_hcmp_fifo_add_table_dir(kCard, 1, 100, pos.data(), -1), 0);
    EXPECT_EQ(field<int32_t>(sent(569).at(0), 16), -1);
    // A unit beyond the byte of the free-room query: 2 before the release query.
    firmware().clear_requests();
    EXPECT_EQ(kar_hcmp_fifo_add_table(kCard, 256, 1, pos.data()), 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(mutex_held_elsewhere());
}

TEST_F(CompareFront, TwoAxisFifoTableInPacketsOfFifty) {
    newer();
    std::vector<double> x(120, 1.0), y(120, 2.0);
    std::vector<uint16_t> bits(120, 3);
    ASSERT_EQ(kar_hcmp_2d_fifo_add_table_unit(kCard, 2, 120, x.data(), y.data(), bits.data()), 0);
    auto packets = sent(573);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(field<int32_t>(packets[2], 12), 20);
    EXPECT_EQ(field<uint16_t>(packets[2], 0), 16 + 20 * 20);
    EXPECT_EQ(field<int32_t>(packets[0], 16 + 16), 3);
    firmware().clear_requests();
    ASSERT_EQ(kar_hcmp_2d_fifo_add_table(kCard, 2, 60, x.data(), y.data()), 0);
    packets = sent(573);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(field<int32_t>(packets[0], 16 + 16), 0);  // output bit 0 without the caller's bits
    firmware().script_once(572, CardAnswer{5, {}});
    EXPECT_EQ(kar_hcmp_2d_fifo_add_table(kCard, 2, 60, x.data(), y.data()), 5);
    EXPECT_EQ(kar_hcmp_2d_fifo_add_point_unit(kCard, 2, 51, x.data(), y.data(), bits.data()), 2);
    // The unit table needs the caller's bits as its point form does: without them 2, nothing sent
    // (the room is not read either).
    firmware().clear_requests();
    EXPECT_EQ(kar_hcmp_2d_fifo_add_table_unit(kCard, 2, 60, x.data(), y.data(), nullptr), 2);
    EXPECT_EQ(kar_hcmp_2d_fifo_add_point_unit(kCard, 2, 3, x.data(), y.data(), nullptr), 2);
    EXPECT_TRUE(requests().empty());

    // The coordinate system's FIFO settings and counters.
    ASSERT_EQ(kar_cmp_fifo_set_config_params(kCard, 1, 5, 1, 2, 0.5, 0.25), 0);
    uint16_t bit = 0, on = 0, mode = 0;
    double tdv = 0, rev = 0;
    ASSERT_EQ(kar_cmp_fifo_get_config_params(kCard, 1, &bit, &on, &mode, &tdv, &rev), 0);
    EXPECT_EQ(bit, 5);
    EXPECT_DOUBLE_EQ(tdv, 0.5);
    EXPECT_DOUBLE_EQ(rev, 0.25);
    ASSERT_EQ(kar_cmp_fifo_set_hcmp2d_pos_ratio(kCard, 1, 2, 1.5, 2.5), 0);
    double xr = 0, yr = 0;
    ASSERT_EQ(kar_cmp_fifo_get_hcmp2d_pos_ratio(kCard, 1, 2, &xr, &yr), 0);
    EXPECT_DOUBLE_EQ(yr, 2.5);
    EXPECT_EQ(sent(631).at(0).size(), 9u);
    EXPECT_EQ(kar_cmp_fifo_get_hcmp2d_pos_ratio(kCard, 1, 2, nullptr, &yr), 2);
    int32_t value = 0;
    ASSERT_EQ(kar_cmp_fifo_get_state(kCard, 1, &value), 0);
    EXPECT_EQ(value, 1000);
    uint16_t enable = 0;
    ASSERT_EQ(kar_cmp_fifo_set_enable(kCard, 1, 1), 0);
    ASSERT_EQ(kar_cmp_fifo_get_enable(kCard, 1, &enable), 0);
    EXPECT_EQ(enable, 1);
    firmware().script_once(1, CardAnswer{3, {}});
    ASSERT_EQ(kar_cmp_fifo_get_enable(kCard, 1, &enable), 0);
    EXPECT_EQ(enable, 0xFFFF);
    uint16_t clr = 9;
    int32_t clr_point = 9;
    ASSERT_EQ(kar_cmp_fifo_check_fpga_clear_status(kCard, 1, &clr, &clr_point), 0);
    EXPECT_EQ(clr, 1);
    EXPECT_EQ(clr_point, 0);
}

// The table writers read the free room through the state exports: their lines are written, and
// each packet's line is the point export's own (first point of the packet). A failed read of the
// one-axis room counts as no room: 2 for a table, the read's status for an empty one; the
// two-axis writer returns the failed read.
TEST_F(CompareFront, TableWritersReadTheRoomThroughTheStateExports) {
    newer();
    set_output_enable(OutputEnable::kOne);
    const double x[3] = {1.5, -2.25, 4.0};
    const double y[3] = {-0.5, 8.125, 3.0};
    const uint16_t bits[3] = {7, 9, 11};
    // Room 77 at +16 (the count at +12 is not the room).
    const CardAnswer room{0, Data().i32(9).i32(77)};

    firmware().script_once(292, room);
    output_.clear();
    ASSERT_EQ(kar_hcmp_fifo_add_table(kCard, 1, 2, x), 0);
    EXPECT_TRUE(logged("kar_hcmp_fifo_get_state:CardNo:0,hcmp:1,remained_points:77,return:0"));
    EXPECT_TRUE(logged("kar_hcmp_fifo_add_point_unit:CardNo:0,hcmp:1,num:2,cmp_pos:1.500000,return:0"));

    firmware().script_once(572, room);
    output_.clear();
    firmware().clear_requests();
    ASSERT_EQ(kar_hcmp_2d_fifo_add_table_unit(kCard, 2, 3, x, y, bits), 0);
    EXPECT_TRUE(logged("kar_hcmp_2d_fifo_get_state:CardNo:0,hcmp:2,remained_points:77,return:0"));
    EXPECT_TRUE(
        logged("kar_hcmp_2d_fifo_add_point_unit:CardNo:0,hcmp:2,num:3,x_cmp_pos:1.500000,"
               "y_cmp_pos:-0.500000,cmp_outbit:7,return:0"));
    EXPECT_EQ(sent(573).size(), 1u);
    firmware().script_once(572, room);
    output_.clear();
    ASSERT_EQ(kar_hcmp_2d_fifo_add_table(kCard, 2, 3, x, y), 0);
    EXPECT_TRUE(
        logged("kar_hcmp_2d_fifo_add_point_unit:CardNo:0,hcmp:2,num:3,x_cmp_pos:1.500000,"
               "y_cmp_pos:-0.500000,cmp_outbit:0,return:0"));

    // The room read fails with 5.
    struct Case {
        const char* name;
        uint16_t state_command;
        uint16_t points_command;
        uint16_t num;
        uint16_t status;
    };
    const Case cases[] = {
        {"table", 292, 293, 2, 2},
        {"empty table", 292, 293, 0, 5},
        {"table with direction", 292, 569, 2, 2},
        {"empty table with direction", 292, 569, 0, 5},
        {"two-axis table", 572, 573, 2, 5},
        {"empty two-axis table", 572, 573, 0, 5},
    };
    for (const Case& c : cases) {
        firmware().script_once(c.state_command, CardAnswer{5, {}});
        firmware().clear_requests();
        uint16_t status = 0;
        if (c.points_command == 293) status = kar_hcmp_fifo_add_table(kCard, 1, c.num, x);
        else if (c.points_command == 569) status = kar_hcmp_fifo_add_table_dir(kCard, 1, c.num, x, 1);
        else status = kar_hcmp_2d_fifo_add_table_unit(kCard, 2, c.num, x, y, bits);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_TRUE(sent(c.points_command).empty()) << c.name;
        EXPECT_FALSE(mutex_held_elsewhere()) << c.name;
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
