// Trajectory follow, tool length, normal direction, gap compensation and axis conflict against
// the simulated controller: request sizes and layouts, values read back, the readers' failure
// values and the log lines.
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "param_writes.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class PathCompensation : public RoadTest {
protected:
    void TearDown() override {
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        RoadTest::TearDown();
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(PathCompensation, FollowListOf63AxesAndNoMore) {
    open();
    std::vector<uint16_t> axes(64);
    for (uint16_t i = 0; i < 64; ++i) axes[i] = i;
    mh::link::g_nCtrlLogMode = 0;
    DebugCapture log;
    EXPECT_EQ(tob_set_axis_follow_trajectory_displacement(kConn, 1, 64, axes.data()), 2);
    EXPECT_TRUE(requests(ctl.sim).empty());
    EXPECT_TRUE(log.calls().empty());
    ASSERT_EQ(tob_set_axis_follow_trajectory_displacement(kConn, 1, 63, axes.data()), 0);
    EXPECT_EQ(ctl.sim.requests_for(590).back().payload().size(), 136u);
    uint16_t num = 0;
    std::vector<uint16_t> back(63, 0xEEEE);
    ASSERT_EQ(tob_get_axis_follow_trajectory_displacement(kConn, 1, &num, back.data()), 0);
    EXPECT_EQ(num, 63);
    EXPECT_EQ(back[62], 62);

    std::vector<uint16_t> too_many(65, 1);
    too_many[0] = 64;
    ctl.path_comp.set_follow_reply(2, too_many);
    std::fill(back.begin(), back.end(), 0xEEEE);
    EXPECT_EQ(tob_get_axis_follow_trajectory_displacement(kConn, 2, &num, back.data()), 100);
    EXPECT_EQ(num, 0);  // a failed read gives the count 0, the list stays as it was
    EXPECT_EQ(back[0], 0xEEEE);
    num = 63;
    ctl.path_comp.set_follow_reply(3, {5, 1, 2});  // claims more than it carries
    EXPECT_EQ(tob_get_axis_follow_trajectory_displacement(kConn, 3, &num, back.data()), 18);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(back[0], 0xEEEE);
}

TEST_F(PathCompensation, ValuesRoundTrip) {
    open();
    ASSERT_EQ(tob_set_tool_length_compensation_param(kConn, 2, 12.75), 0);
    double length = 0;
    ASSERT_EQ(tob_get_tool_length_compensation_param(kConn, 2, &length), 0);
    EXPECT_DOUBLE_EQ(length, 12.75);
    ASSERT_EQ(tob_set_normal_direction_control(kConn, 1, 3, 2), 0);
    uint16_t axis = 0, mode = 0;
    ASSERT_EQ(tob_get_normal_direction_control(kConn, 1, &axis, &mode), 0);
    EXPECT_EQ(axis, 3);
    EXPECT_EQ(mode, 2);
    ctl.sim.script(595, Reply::status(7));
    EXPECT_EQ(tob_get_normal_direction_control(kConn, 1, &axis, &mode), 7);
    EXPECT_EQ(axis, 0);  // a failed read gives 0
    EXPECT_EQ(mode, 0);

    const uint16_t pair[] = {1, 4}, dirs[] = {0, 1};
    ASSERT_EQ(tob_set_axis_conflict_config_unit(kConn, pair, dirs, 5.0, 2.5, 1), 0);
    uint16_t got_pair[2] = {}, got_dirs[2] = {}, stop = 0;
    double home = 0, dist = 0;
    ASSERT_EQ(tob_get_axis_conflict_config_unit(kConn, got_pair, got_dirs, &home, &dist, &stop), 0);
    EXPECT_EQ(got_pair[1], 4);
    EXPECT_EQ(got_dirs[1], 1);
    EXPECT_DOUBLE_EQ(home, 5.0);
    EXPECT_DOUBLE_EQ(dist, 2.5);
    EXPECT_EQ(stop, 1);
}

TEST_F(PathCompensation, GapRecordCarriesReverseTimeLowWordFirst) {
    open();
    const double gap[] = {1.5, -2.0, 3.25};
    ASSERT_EQ(tob_set_gap_cmp_param(kConn, 1, 7, 1, 2, 3, 4, 0x12345678, gap), 0);
    const auto args = last_args(ctl.sim, 596);
    ASSERT_EQ(args.size(), 40u);
    EXPECT_EQ(Bytes(args.begin() + 12, args.begin() + 16), (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(Bytes(args.begin() + 16, args.begin() + 24), f64le(1.5));
    uint16_t pin = 0, logic = 0, mode = 0, aux = 0, source = 0;
    int32_t rev = 0;
    double back[3] = {};
    ASSERT_EQ(tob_get_gap_cmp_param(kConn, 1, &pin, &logic, &mode, &aux, &source, &rev, back), 0);
    EXPECT_EQ(pin, 7);
    EXPECT_EQ(source, 4);
    EXPECT_EQ(rev, 0x12345678);
    EXPECT_DOUBLE_EQ(back[2], 3.25);

    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    const double big[] = {1e12, 0, 0};
    ASSERT_EQ(tob_set_gap_cmp_param(kConn, 1, 7, 1, 2, 3, 4, -5, big), 0);
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{"tob_set_gap_cmp_param:ConnectNo:5,crd:1,pin:7,logic:1,mode:2,auxi_axis:3,"
                                        "source:4.000000,rev_time:-5,gap:2147483647,return:0\r\n"}));
}

// Replies laid out by hand from the command tables, every field distinct, read through the
// exports.
TEST_F(PathCompensation, RepliesLaidByHand) {
    open();
    // 597: data 0, 2, 4, 6, 8 the five words, 10 i32 rev_time, 14, 22, 30 three f64.
    ctl.sim.script(597, Reply::ok(cat({le(0x0101, 2), le(0x0202, 2), le(0x0303, 2), le(0x0404, 2), le(0x0505, 2),
                                       le(0xFFFFFFF9, 4), f64le(1.25), f64le(-6e9), f64le(0.001)})));
    uint16_t pin = 0, logic = 0, mode = 0, aux = 0, source = 0;
    int32_t rev = 0;
    double gap[3] = {};
    ASSERT_EQ(tob_get_gap_cmp_param(kConn, 0x0102, &pin, &logic, &mode, &aux, &source, &rev, gap), 0);
    EXPECT_EQ(last_args(ctl.sim, 597), le(0x0102, 2));
    EXPECT_EQ((std::vector<uint16_t>{pin, logic, mode, aux, source}),
              (std::vector<uint16_t>{0x0101, 0x0202, 0x0303, 0x0404, 0x0505}));
    EXPECT_EQ(rev, -7);
    EXPECT_EQ((std::vector<double>(gap, gap + 3)), (std::vector<double>{1.25, -6e9, 0.001}));

    // 591: word 0 the count, then that many axes.
    ctl.sim.script(591, Reply::ok(cat({le(3, 2), le(0x0A01, 2), le(0x0B02, 2), le(0x0C03, 2)})));
    uint16_t num = 0, axes[63] = {};
    ASSERT_EQ(tob_get_axis_follow_trajectory_displacement(kConn, 2, &num, axes), 0);
    EXPECT_EQ(num, 3);
    EXPECT_EQ((std::vector<uint16_t>(axes, axes + 3)), (std::vector<uint16_t>{0x0A01, 0x0B02, 0x0C03}));

    // 593: one f64; 595: two words.
    double length = 0;
    ctl.sim.script(593, Reply::ok(f64le(-0.0625)));
    ASSERT_EQ(tob_get_tool_length_compensation_param(kConn, 3, &length), 0);
    EXPECT_EQ(length, -0.0625);
    uint16_t axis = 0;
    ctl.sim.script(595, Reply::ok(cat({le(0x1234, 2), le(0x5678, 2)})));
    ASSERT_EQ(tob_get_normal_direction_control(kConn, 1, &axis, &mode), 0);
    EXPECT_EQ(axis, 0x1234);
    EXPECT_EQ(mode, 0x5678);

    // 487: 10, 11 axis_list; 12, 13 axis_depart_dir; 14 stop_mode; 15, 23 two f64.
    ctl.sim.script(487, Reply::ok(cat({{0xF1, 0xF2, 0x03, 0x04, 0x05}, f64le(-12.5), f64le(99.75)})));
    uint16_t list[2] = {}, dir[2] = {}, stop = 0;
    double home = 0, conflict = 0;
    ASSERT_EQ(tob_get_axis_conflict_config_unit(kConn, list, dir, &home, &conflict, &stop), 0);
    EXPECT_EQ((std::vector<uint16_t>{list[0], list[1], dir[0], dir[1], stop}),
              (std::vector<uint16_t>{0xF1, 0xF2, 3, 4, 5}));
    EXPECT_EQ(home, -12.5);
    EXPECT_EQ(conflict, 99.75);

    // 315 and 317: the low 16 bits; 316 and 401: the low byte.
    uint16_t enable = 0;
    ctl.sim.script(1, Reply::ok(le(0xAAAA1234, 4)));
    ASSERT_EQ(tob_get_tool_length_compensation_enable(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 0x1234);
    ctl.sim.script(1, Reply::ok(le(0xAAAA5678, 4)));
    ASSERT_EQ(tob_get_normal_direction_control_enable(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 0x5678);
    ctl.sim.script(1, Reply::ok(le(0xAAAAAA9A, 4)));
    ASSERT_EQ(tob_get_gap_cmp_enable(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 0x9A);
    ctl.sim.script(1, Reply::ok(le(0xAAAAAA9B, 4)));
    ASSERT_EQ(tob_get_axis_conflict_config_en(kConn, &enable), 0);
    EXPECT_EQ(enable, 0x9B);
}

TEST_F(PathCompensation, EnableReadersShowFailures) {
    open();
    ASSERT_EQ(tob_set_tool_length_compensation_enable(kConn, 1, 1), 0);
    uint16_t enable = 0;
    ASSERT_EQ(tob_get_tool_length_compensation_enable(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 1);
    struct Case {
        const char* name;
        uint16_t (*read)(uint16_t, uint16_t, uint16_t*);
        uint16_t unread;
    } cases[] = {
        {"tool length", tob_get_tool_length_compensation_enable, 0xFFFF},
        {"normal direction", tob_get_normal_direction_control_enable, 0xFFFF},
        {"gap compensation", tob_get_gap_cmp_enable, 0xFF},
    };
    for (const Case& c : cases) {
        ctl.sim.script(1, Reply::status(24));
        enable = 0;
        EXPECT_EQ(c.read(kConn, 1, &enable), 0) << c.name;
        EXPECT_EQ(enable, c.unread) << c.name;
    }
    ctl.sim.script(1, Reply::status(24));
    EXPECT_EQ(tob_get_axis_conflict_config_en(kConn, &enable), 0);
    EXPECT_EQ(enable, 0xFF);
}

// The word readers take the words they ask for; words a reply carries past them (padding, or
// fields of a later firmware) are no failure.
TEST_F(PathCompensation, LongerRepliesAreRead) {
    open();
    Bytes padding;
    for (int i = 0; i < 70; ++i) padding = cat({padding, le(0x7777, 2)});
    ctl.sim.script(591, Reply::ok(cat({le(2, 2), le(17, 2), le(18, 2), padding})));
    uint16_t num = 0, axes[63];
    std::fill(std::begin(axes), std::end(axes), 0xEEEE);
    ASSERT_EQ(tob_get_axis_follow_trajectory_displacement(kConn, 1, &num, axes), 0);
    EXPECT_EQ(num, 2);
    EXPECT_EQ((std::vector<uint16_t>(axes, axes + 3)), (std::vector<uint16_t>{17, 18, 0xEEEE}));

    ctl.sim.script(595, Reply::ok(cat({le(0x1234, 2), le(0x5678, 2), le(0x9ABC, 2)})));
    uint16_t axis = 0, mode = 0;
    ASSERT_EQ(tob_get_normal_direction_control(kConn, 1, &axis, &mode), 0);
    EXPECT_EQ(axis, 0x1234);
    EXPECT_EQ(mode, 0x5678);
    // One word is short: 18, and both outputs read 0 as after any failed read.
    ctl.sim.script(595, Reply::ok(le(0x1234, 2)));
    EXPECT_EQ(tob_get_normal_direction_control(kConn, 1, &axis, &mode), 18);
    EXPECT_EQ(axis, 0);
    EXPECT_EQ(mode, 0);
}

// The three record readers after a failed read: every output reads 0 (the follow list stays as
// it was), whether the controller refused the command or its reply was short of what is read;
// a connection number above 254 reads nothing and leaves the outputs as they were. The log
// line shows what the caller holds afterwards.
TEST_F(PathCompensation, FailedReadsGiveZeros) {
    open();
    // Each reader's outputs as numbers, after a call with every output preset.
    struct Reader {
        const char* name;
        uint16_t command;
        Bytes short_reply;  // a reply one byte or one entry short of what is read
        std::function<uint16_t(uint16_t connect_no, std::vector<double>& outputs)> call;
        std::vector<double> preset, failed;
        std::string failed_line, bad_number_line;  // after the name and the connection number
    };
    // 597: five words, an i32 and three f64 make 38 bytes; 37 are sent.
    Bytes gap_short = cat({le(0x0101, 2), le(0x0202, 2), le(0x0303, 2), le(0x0404, 2), le(0x0505, 2), le(0x06060606, 4),
                           f64le(1.5), f64le(2.5), f64le(3.5)});
    ASSERT_EQ(gap_short.size(), 38u);
    gap_short.pop_back();
    const std::vector<Reader> readers = {
        {"tob_get_axis_follow_trajectory_displacement",
         591,
         cat({le(3, 2), le(0x0A01, 2), le(0x0B02, 2)}),
         [](uint16_t c, std::vector<double>& out) {
             uint16_t num = 77, list[63];
             std::fill(std::begin(list), std::end(list), 0xEEEE);
             const uint16_t status = tob_get_axis_follow_trajectory_displacement(c, 1, &num, list);
             out = {double(num), double(list[0]), double(list[62])};
             return status;
         },
         {77, 0xEEEE, 0xEEEE},
         {0, 0xEEEE, 0xEEEE},
         ",crd:1,num:0,axislist:61166",
         ",crd:1,num:77,axislist:61166"},
        {"tob_get_normal_direction_control",
         595,
         le(0x0102, 2),
         [](uint16_t c, std::vector<double>& out) {
             uint16_t axis = 9, mode = 9;
             const uint16_t status = tob_get_normal_direction_control(c, 1, &axis, &mode);
             out = {double(axis), double(mode)};
             return status;
         },
         {9, 9},
         {0, 0},
         ",crd:1,axis:0,mode:0",
         ",crd:1,axis:9,mode:9"},
        {"tob_get_gap_cmp_param", 597, gap_short,
         [](uint16_t c, std::vector<double>& out) {
             uint16_t pin = 9, logic = 9, mode = 9, aux = 9, source = 9;
             int32_t rev = 9;
             double gap[3] = {9, 9, 9};
             const uint16_t status = tob_get_gap_cmp_param(c, 1, &pin, &logic, &mode, &aux, &source, &rev, gap);
             out = {double(pin), double(logic), double(mode), double(aux), double(source),
                    double(rev), gap[0],        gap[1],       gap[2]};
             return status;
         },
         std::vector<double>(9, 9.0), std::vector<double>(9, 0.0),
         ",crd:1,pin:0,logic:0,mode:0,auxi_axis:0,source:0.000000,rev_time:0,gap:0",
         ",crd:1,pin:9,logic:9,mode:9,auxi_axis:9,source:9.000000,rev_time:9,gap:9"},
    };
    mh::link::g_nCtrlLogMode = 0;
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        const struct {
            const char* kind;
            Reply reply;
            uint16_t status;
        } failures[] = {{"the controller refuses", Reply::status(44), 44},
                        {"a short reply", Reply::ok(r.short_reply), 18}};
        for (const auto& f : failures) {
            SCOPED_TRACE(f.kind);
            ctl.sim.script(r.command, f.reply);
            DebugCapture log;
            std::vector<double> out;
            EXPECT_EQ(r.call(kConn, out), f.status);
            EXPECT_EQ(out, r.failed);
            EXPECT_EQ(log.calls(), (std::vector<std::string>{std::string(r.name) + ":ConnectNo:5" + r.failed_line +
                                                             ",return:" + std::to_string(f.status) + "\r\n"}));
        }
        ctl.sim.clear_requests();
        DebugCapture log;
        std::vector<double> out;
        EXPECT_EQ(r.call(255, out), 9);
        EXPECT_EQ(out, r.preset);
        EXPECT_TRUE(requests(ctl.sim).empty());
        EXPECT_EQ(log.calls(), (std::vector<std::string>{std::string(r.name) + ":ConnectNo:255" + r.bad_number_line +
                                                         ",return:9\r\n"}));
    }
}

// The enable readers on connection 255: 9, the output as it was, and a line that shows it.
TEST_F(PathCompensation, EnableReadersOnABadNumberLogWhatTheCallerHolds) {
    const struct {
        const char* name;
        uint16_t (*read)(uint16_t, uint16_t, uint16_t*);
    } readers[] = {
        {"tob_get_tool_length_compensation_enable", tob_get_tool_length_compensation_enable},
        {"tob_get_normal_direction_control_enable", tob_get_normal_direction_control_enable},
        {"tob_get_gap_cmp_enable", tob_get_gap_cmp_enable},
    };
    mh::link::g_nCtrlLogMode = 0;
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        DebugCapture log;
        uint16_t enable = 7;
        EXPECT_EQ(r.read(255, 1, &enable), 9);
        EXPECT_EQ(enable, 7);
        EXPECT_EQ(log.calls(),
                  (std::vector<std::string>{std::string(r.name) + ":ConnectNo:255,axis:1,enable=7,return:9\r\n"}));
    }
}

// Connection 255 with failures logged: the tool length value calls return 9 silently, the
// enable calls log it.
TEST_F(PathCompensation, ToolLengthCallsOnABadConnection) {
    uint16_t enable = 0x4444;
    double length = 3.5;
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        std::string line;  // the start of the one line expected, empty for none
    } cases[] = {
        {"set param", [] { return tob_set_tool_length_compensation_param(255, 1, 2.0); }, ""},
        {"get param", [&] { return tob_get_tool_length_compensation_param(255, 1, &length); }, ""},
        {"set enable", [] { return tob_set_tool_length_compensation_enable(255, 1, 1); },
         "tob_set_tool_length_compensation_enable:ConnectNo:255,axis:1,enable=1,return:9\r\n"},
        {"get enable", [&] { return tob_get_tool_length_compensation_enable(255, 1, &enable); },
         "tob_get_tool_length_compensation_enable:ConnectNo:255,axis:1,enable="},
    };
    mh::link::g_nCtrlLogMode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugCapture log;
        EXPECT_EQ(c.call(), 9);
        const auto lines = log.calls();
        if (c.line.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(lines[0].starts_with(c.line)) << lines[0];
            EXPECT_TRUE(lines[0].ends_with(",return:9\r\n")) << lines[0];
        }
    }
    EXPECT_EQ(enable, 0x4444);
    EXPECT_EQ(length, 3.5);
}

// Requests laid out by hand from the command tables, every argument distinct.
TEST_F(PathCompensation, RequestsLaidByHand) {
    open();
    const uint16_t two[] = {0x0304, 0x0506};
    ASSERT_EQ(tob_set_axis_follow_trajectory_displacement(kConn, 0x0102, 2, two), 0);
    EXPECT_EQ(last_args(ctl.sim, 590), (Bytes{0x02, 0x01, 0x02, 0x00, 0x04, 0x03, 0x06, 0x05}));
    uint16_t num = 0, axes[63] = {};
    ctl.sim.script(591, Reply::ok(le(0, 2)));
    ASSERT_EQ(tob_get_axis_follow_trajectory_displacement(kConn, 0x0708, &num, axes), 0);
    EXPECT_EQ(last_args(ctl.sim, 591), (Bytes{0x08, 0x07}));
    ASSERT_EQ(tob_set_tool_length_compensation_param(kConn, 0x0A0B, -1.25), 0);
    EXPECT_EQ(last_args(ctl.sim, 592), cat({Bytes{0x0B, 0x0A}, f64le(-1.25)}));
    double length = 0;
    ctl.sim.script(593, Reply::ok(f64le(0.5)));
    ASSERT_EQ(tob_get_tool_length_compensation_param(kConn, 0x0C0D, &length), 0);
    EXPECT_EQ(last_args(ctl.sim, 593), (Bytes{0x0D, 0x0C}));
    ASSERT_EQ(tob_set_normal_direction_control(kConn, 0x0102, 0x0304, 0x0506), 0);
    EXPECT_EQ(last_args(ctl.sim, 594), (Bytes{0x02, 0x01, 0x04, 0x03, 0x06, 0x05}));
    uint16_t axis = 0, mode = 0;
    ctl.sim.script(595, Reply::ok(cat({le(1, 2), le(2, 2)})));
    ASSERT_EQ(tob_get_normal_direction_control(kConn, 0x0708, &axis, &mode), 0);
    EXPECT_EQ(last_args(ctl.sim, 595), (Bytes{0x08, 0x07}));

    // The enables: 4-byte values from the 16 bits (315, 317) or the byte (316, 401); one beyond
    // the byte is refused with nothing written.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_gap_cmp_enable(kConn, 2, 0x1FE), 2);
    EXPECT_EQ(tob_axis_conflict_config_en(kConn, 0x1FD), 2);
    EXPECT_TRUE(param_writes(ctl.sim).empty());
    ASSERT_EQ(tob_set_tool_length_compensation_enable(kConn, 3, 0xABCD), 0);
    ASSERT_EQ(tob_set_gap_cmp_enable(kConn, 2, 0xFE), 0);
    ASSERT_EQ(tob_set_normal_direction_control_enable(kConn, 1, 0x8001), 0);
    ASSERT_EQ(tob_axis_conflict_config_en(kConn, 0xFD), 0);
    EXPECT_EQ(param_writes(ctl.sim),
              (std::vector<std::string>{"315/3=43981", "316/2=254", "317/1=32769", "401/0=253"}));
}
}  // namespace MH_TEST_UNIT
}  // namespace
