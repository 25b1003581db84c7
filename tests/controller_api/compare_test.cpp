// Position compare, the high-speed comparators, the compare FIFOs and wafer measurement through
// the exports against the simulated controller: the thousandths rounding, the forms of the point
// commands, the 1-D log rule, FIFO tables in frames, the batched wafer read and its refusals.
#include <bit>
#include <chrono>
#include <cmath>
#include <thread>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

Bytes f64le_(double v) { return f64le(v); }

// Fixture shared by the tests below: each test starts with an open connection to a fresh fixture
// setup and drives the exports by kConn. The simulated controller, ctl, both answers the calls and
// records what was sent, so a test can check a call's outputs and its request bytes side by side.
class CompareTest : public RoadTest {
protected:
    void SetUp() override {
        // The base setup must run before open(), which needs the simulated controller in place to
        // connect to.
        RoadTest::SetUp();
        open();
    }
    // The point counts of the frames of a FIFO command, in order (u32 num at argument byte 4).
    std::vector<uint32_t> frame_sizes(uint16_t cmd) {
        // Reads the requests recorded since the last clear_requests(), so a test has to clear them
        // first when earlier frames of the same command would confuse the list.
        std::vector<uint32_t> out;
        for (const auto& r : ctl.sim.requests_for(cmd)) {
            const auto a = r.args();
            // The count is put together from two 16-bit halves, low half first: argument bytes 4
            // to 7 of 32 00 00 00 give 50. A request too short to hold a count yields 0xFFFFFFFF,
            // so it shows up as a mismatch in the expected list rather than being read past its
            // end.
            out.push_back(a.size() >= 8 ? static_cast<uint32_t>(le16(a, 4) | le16(a, 6) << 16) : 0xFFFFFFFFu);
        }
        return out;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CompareTest, ThousandthsRoundHalfAwayFromZero) {
    struct Case {
        double pos;
        uint16_t status;
        int64_t sent;
    } cases[] = {{0.0005, 0, 1},
                 {-0.0005, 0, -1},
                 {0.0004, 0, 0},
                 {-2.4996, 0, -2500},
                 {1e19, 2, 0},
                 // A position that is not a number is refused, not sent as 0 (where it would switch).
                 {NAN, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        // Cleared for each case, so that the empty trace expected of a refused position cannot be
        // spoiled by the case before it.
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_compare_add_point_unit(kConn, 1, c.pos, 1, 2, 7), c.status);
        if (c.status != 0) {
            EXPECT_TRUE(trace(ctl.sim).empty());
            continue;
        }
        // The last call argument, 7, travels as four bytes ahead of the two single bytes 1 and 2.
        // A negative position is compared through its two's complement, hence the cast to unsigned
        // before it is split into eight bytes.
        EXPECT_EQ(last_args(ctl.sim, 87), cat({{1}, le(static_cast<uint64_t>(c.sent), 8), le(7, 4), {1, 2}}));
    }
}

TEST_F(CompareTest, CyclicPointsOneAxisUnscaledPairInThousandths) {
    ASSERT_EQ(tob_compare_add_point_cycle(kConn, 2, 1.2345, 1, 5, 100, 1), 0);
    // The one-axis form sends the position as the f64 it was given, with no conversion to
    // thousandths and so no rounding of 1.2345.
    EXPECT_EQ(last_args(ctl.sim, 1054), cat({{2}, f64le_(1.2345), {1}, le(5, 4), le(100, 4), {1}}));
    const uint16_t axes[2] = {0, 1}, dirs[2] = {1, 0};
    const double pos[2] = {1.2345, -0.5};
    ASSERT_EQ(tob_compare_add_point_cycle_2d(kConn, axes, pos, dirs, 5, 100, 1), 0);
    // The pair form converts instead: 1.2345 is 1234.5 thousandths and goes out as 1235, -0.5 as
    // -500. The output bit 5 takes two bytes here, while the one-axis command gives it four.
    EXPECT_EQ(last_args(ctl.sim, 206),
              cat({{0, 1}, le(1235, 8), le(static_cast<uint64_t>(-500), 8), {1, 0, 1}, le(5, 2), le(100, 4)}));
    ASSERT_EQ(tob_compare_add_point_extern_unit(kConn, axes, pos, dirs, 3, 9), 0);
    // Same two positions as the cyclic pair, but the output bit 9 comes right after them in four
    // bytes, ahead of the directions and the action 3.
    EXPECT_EQ(last_args(ctl.sim, 111),
              cat({{0, 1}, le(1235, 8), le(static_cast<uint64_t>(-500), 8), le(9, 4), {1, 0, 3}}));
    // Equal axes are refused before anything is sent.
    ctl.sim.clear_requests();
    const uint16_t same[2] = {2, 2};
    EXPECT_EQ(tob_compare_add_point_extern_unit(kConn, same, pos, dirs, 3, 9), 2);
    EXPECT_EQ(tob_compare_add_point_cycle_2d(kConn, same, pos, dirs, 5, 100, 1), 2);
    EXPECT_EQ(tob_compare_add_point_extern_unit(kConn, nullptr, pos, dirs, 3, 9), 2);
    // The cyclic pair's output bit travels as 16 bits: a bit beyond them is refused, not cut.
    for (int32_t bitno : {65536, 65536 + 5, -1}) {
        // Cut to 16 bits, 65541 would turn into output 5 and -1 into 65535, both of which are
        // valid bits; the refusal keeps a wrong output from being switched.
        SCOPED_TRACE(bitno);
        EXPECT_EQ(tob_compare_add_point_cycle_2d(kConn, axes, pos, dirs, bitno, 100, 1), 2);
    }
    // Covers the equal axes, the null axes and the three output bits together, since the requests
    // were last cleared before the first of them.
    EXPECT_TRUE(trace(ctl.sim).empty());
    // 65535 is the largest bit that fits the field and must still be accepted.
    ASSERT_EQ(tob_compare_add_point_cycle_2d(kConn, axes, pos, dirs, 65535, 100, 1), 0);
    const Bytes sent = last_args(ctl.sim, 206);
    ASSERT_EQ(sent.size(), 27u);
    // The bit sits behind two axis bytes, two 8-byte positions and three single bytes: 2 + 16 + 3
    // = 21. With the 4-byte value after it the request is 27 bytes long.
    EXPECT_EQ(Bytes(sent.begin() + 21, sent.begin() + 23), le(0xFFFF, 2));
}

// Compare replies laid out by hand, as the exports hand them to the caller: thousandths above
// 32 bits and negative, counters at their sign edges, f32 values widened, low halves of words.
TEST_F(CompareTest, RepliesLaidOutByHand) {
    const auto f32 = [](float v) { return le(std::bit_cast<uint32_t>(v), 4); };
    double pos[2] = {};
    // -5000000000123 thousandths need more than 32 bits, so a reader that kept only the low word
    // or dropped the sign would fail here.
    ctl.sim.script(88, Reply::ok(cat({le(static_cast<uint64_t>(-5000000000123ll), 8), le(2500, 8)})));
    ASSERT_EQ(tob_compare_get_current_point_extern_unit(kConn, pos), 0);
    // The pair form puts 255 where the single-axis form would name its axis; both use command 88.
    EXPECT_EQ(last_args(ctl.sim, 88), (Bytes{255}));
    EXPECT_EQ(pos[0], -5000000000.123);
    EXPECT_EQ(pos[1], 2.5);
    ctl.sim.script(88, Reply::ok(cat({le(0x7FFFFFFFFFFFFFFFull, 8), le(1, 8)})));
    ASSERT_EQ(tob_compare_get_current_point_unit(kConn, 3, &pos[0]), 0);
    // INT64_MAX is not exact in a double, so the expected value is computed the same way,
    // converted first and divided by 1000 after. The second eight bytes of the reply, 1, have no
    // output in the single-axis form.
    EXPECT_EQ(pos[0], static_cast<double>(INT64_MAX) / 1000.0);
    int32_t count = 0;
    // This counter is a signed 32-bit word, so all ones reads as -1.
    ctl.sim.script(89, Reply::ok(le(0xFFFFFFFF, 4)));
    ASSERT_EQ(tob_compare_get_points_runned(kConn, 3, &count), 0);
    EXPECT_EQ(count, -1);
    // The pair's counter is answered in two bytes and is widened without a sign: 0xFFFF is 65535,
    // not -1.
    ctl.sim.script(90, Reply::ok(le(0xFFFF, 2)));
    ASSERT_EQ(tob_compare_get_points_remained_extern(kConn, &count), 0);
    EXPECT_EQ(count, 65535);
    uint16_t enable = 0, source = 0;
    // The enable value comes from the first byte and the source from the third; the 0x11 between
    // them reaches no output. Both have the top bit set to show that they are widened unsigned.
    ctl.sim.script(91, Reply::ok({0xFE, 0x11, 0x81}));
    ASSERT_EQ(tob_compare_get_config(kConn, 3, &enable, &source), 0);
    EXPECT_EQ(last_args(ctl.sim, 91), (Bytes{3}));
    EXPECT_EQ(enable, 0xFE);
    EXPECT_EQ(source, 0x81);

    // 1-D comparator: the state record, the liner increment (f32) and count (i32).
    int32_t remained = 0, runned = 0;
    double current = 0;
    // The position comes first, then the remaining count, a word that reaches no output
    // (0x55555555), then the count already run. The extreme values catch a swap of the two
    // counters.
    ctl.sim.script(114, Reply::ok(cat({le(static_cast<uint64_t>(-1234567), 8), le(0x80000000, 4), le(0x55555555, 4),
                                       le(0x7FFFFFFF, 4)})));
    ASSERT_EQ(tob_hcmp_get_current_state_unit(kConn, 3, &remained, &current, &runned), 0);
    EXPECT_EQ(last_args(ctl.sim, 114), (Bytes{3}));
    EXPECT_EQ(current, -1234.567);
    EXPECT_EQ(remained, INT32_MIN);
    EXPECT_EQ(runned, INT32_MAX);
    // The getter makes two separate parameter reads through command 1, told apart by the 16-bit id
    // at the start of the arguments: 115 answers the increment and 114 the count. Any other id
    // fails with 9, which would show a wrong request.
    ctl.sim.on_command(1, [f32](const Request& r) {
        const uint16_t id = le16(r.args(), 0);
        return id == 115 ? Reply::ok(f32(-3.14159274f)) : id == 114 ? Reply::ok(le(0xFFFFFFFB, 4)) : Reply::status(9);
    });
    double increment = 0;
    ASSERT_EQ(tob_hcmp_get_liner_unit(kConn, 2, &increment, &count), 0);
    // The expected value is the f32 widened to a double, not the decimal literal as a double,
    // which differs in its later digits.
    EXPECT_EQ(increment, static_cast<double>(-3.14159274f));
    EXPECT_EQ(count, -5);

    // 2-D comparator: six words, the last two by their low halves.
    int32_t rem2 = 0, run2 = 0;
    double x = 0, y = 0;
    uint16_t st = 0, outbit = 0;
    // The leading 6 is the number of 32-bit words that follow it. 0x0001FFFF and 0xABCD8001 have
    // bits set in their high halves to show that the state and the output bit keep the low 16
    // bits.
    ctl.sim.script(529, Reply::ok(cat({le(6, 4), le(0xFFFFFFFE, 4), f32(-0.125f), f32(1e20f), le(0x80000001, 4),
                                       le(0x0001FFFF, 4), le(0xABCD8001, 4)})));
    ASSERT_EQ(tob_hcmp_2d_get_current_state_unit(kConn, 1, &rem2, &x, &y, &run2, &st, &outbit), 0);
    EXPECT_EQ(last_args(ctl.sim, 529), le(1, 4));
    EXPECT_EQ(rem2, -2);
    EXPECT_EQ(x, -0.125);
    EXPECT_EQ(y, static_cast<double>(1e20f));
    EXPECT_EQ(run2, INT32_MIN + 1);
    EXPECT_EQ(st, 0xFFFF);
    EXPECT_EQ(outbit, 0x8001);

    // The FIFO ratios: two f64 as sent.
    double xr = 0, yr = 0;
    // 1e15 + 0.5 is exact in a double but would lose its half in an f32, so an exact match shows
    // that the ratio stays f64 all the way.
    ctl.sim.script(631, Reply::ok(cat({f64le(-0.000123), f64le(1e15 + 0.5)})));
    ASSERT_EQ(tob_cmp_fifo_get_hcmp2d_pos_ratio(kConn, 2, 1, &xr, &yr), 0);
    EXPECT_EQ(last_args(ctl.sim, 631), (Bytes{2, 1}));
    EXPECT_EQ(xr, -0.000123);
    EXPECT_EQ(yr, 1e15 + 0.5);
}

TEST_F(CompareTest, TwoDimensionalConfigLogLineListsEveryOutput) {
    // Command 527's record from reply byte 10: hcmp, cmp_mode, x_axis, x_cmp_source, f32 x error,
    // y_axis, y_cmp_source, f32 y error, cmp_logic, i32 time.
    const auto f32 = [](float v) { return le(std::bit_cast<uint32_t>(v), 4); };
    // Every field has a value of its own, so two fields swapped on the way to the outputs or the
    // log line would show. 0xFFFFFFD6 is -42 as a signed 32-bit time.
    ctl.sim.script(527, Reply::ok(cat({{3, 7, 11, 13}, f32(0.5f), {17, 19}, f32(-0.25f), {23}, le(0xFFFFFFD6, 4)})));
    uint16_t mode = 0, xa = 0, xs = 0, ya = 0, ys = 0, logic = 0;
    double xe = 0, ye = 0;
    int32_t time = 0;
    // A successful call writes its line in mode 1, so the mode is raised for this one call.
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    const uint16_t status = tob_hcmp_2d_get_config_unit(kConn, 3, &mode, &xa, &xs, &xe, &ya, &ys, &ye, &logic, &time);
    // The mode is a global that outlives the test. It is put back before the first ASSERT, because
    // a failing ASSERT leaves the test at once and would hand mode 1 to the tests after it.
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    ASSERT_EQ(status, 0);
    EXPECT_EQ(last_args(ctl.sim, 527), (Bytes{3}));
    // The logged name is the one without the unit suffix, although the unit form was called.
    EXPECT_EQ(log.calls(), std::vector<std::string>{"tob_hcmp_2d_get_config:ConnectNo:5,hcmp:3,cmp_mode:7,x_axis:11,"
                                                    "x_cmp_source:13,x_cmp_error:0.500000,y_axis:17,y_cmp_source:19,"
                                                    "y_cmp_error:-0.250000,cmp_logic:23,time:-42,return:0\r\n"});
}

TEST_F(CompareTest, ShortRepliesLeaveTheOutputsAlone) {
    // A reply that does not carry what the call unpacks is a failure (18): nothing is stored.
    const ReplyCase cases[] = {
        {"ratios: one f64", 631, f64le_(1.5), 18}, {"ratios: one byte short", 631, Bytes(15, 0x11), 18},
        {"ratios: nothing", 631, {}, 18},          {"ratios: both", 631, cat({f64le_(1.5), f64le_(-2.75)}), 0},
        {"FIFO mode: nothing", 291, {}, 18},       {"2-D FIFO mode: nothing", 571, {}, 18},
        {"FIFO mode: one byte", 291, {6}, 0},      {"2-D FIFO mode: one byte", 571, {6}, 0},
    };
    // Two f64 need 16 bytes, so replies of 0, 8 and 15 bytes fail; the mode getters need just one
    // byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(c.cmd, Reply::ok(c.data));
        if (c.cmd == 631) {
            double x = 9, y = 9;
            EXPECT_EQ(tob_cmp_fifo_get_hcmp2d_pos_ratio(kConn, 1, 2, &x, &y), c.status);
            // In the case with one f64 the x ratio did arrive complete, yet x must keep its 9: the
            // outputs are stored together or not at all.
            EXPECT_EQ(x, c.status == 0 ? 1.5 : 9);
            EXPECT_EQ(y, c.status == 0 ? -2.75 : 9);
        } else {
            uint16_t mode = 9;
            EXPECT_EQ(
                c.cmd == 291 ? tob_hcmp_fifo_get_mode(kConn, 1, &mode) : tob_hcmp_2d_fifo_get_mode(kConn, 1, &mode),
                c.status);
            EXPECT_EQ(mode, c.status == 0 ? 6 : 9);
        }
    }
}

TEST_F(CompareTest, GettersThatReturnZeroDoSoForABadConnectionNumber) {
    // The read refuses the number; the getter shows it through its marker and returns 0.
    uint16_t mode = 9, axis = 9, source = 9, logic = 9, enable = 9;
    // Each call gets outputs of its own, preset to 9, so that a marker seen later can be traced to
    // the one call that stored it.
    int32_t time = 9, count = 9, runned = 9, remained = 9, runned_pair = 9, remained_pair = 9;
    double increment = 9, pos = 9;
    // These getters return 0 even when their read is refused, so mode 1 is needed for them to
    // write a line.
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    EXPECT_EQ(tob_hcmp_get_mode(255, 1, &mode), 0);
    EXPECT_EQ(tob_hcmp_get_config(255, 1, &axis, &source, &logic, &time), 0);
    // 300 has the low byte 44, which would pass as a connection number if the argument were cut to
    // a byte.
    EXPECT_EQ(tob_hcmp_get_liner_unit(300, 1, &increment, &count), 0);
    EXPECT_EQ(tob_hcmp_2d_get_enable(255, 1, &enable), 0);
    EXPECT_EQ(tob_compare_get_points_runned(255, 1, &runned), 0);
    EXPECT_EQ(tob_compare_get_points_remained(255, 1, &remained), 0);
    EXPECT_EQ(tob_compare_get_points_runned_extern(65535, &runned_pair), 0);
    EXPECT_EQ(tob_compare_get_points_remained_extern(255, &remained_pair), 0);
    EXPECT_EQ(tob_compare_get_current_point_unit(255, 1, &pos), 0);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    EXPECT_EQ(mode, 255);
    EXPECT_EQ(axis, 255);
    EXPECT_EQ(source, 255);
    EXPECT_EQ(logic, 255);
    EXPECT_EQ(time, -1);
    // NaN is not equal to itself, so the marker of the increment has to be tested with isnan.
    EXPECT_TRUE(std::isnan(increment));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(enable, 255);
    // The queue counters have no marker: a refused read leaves them at 0, which looks the same as
    // an empty queue.
    EXPECT_EQ(runned, 0);
    EXPECT_EQ(remained, 0);
    EXPECT_EQ(runned_pair, 0);
    EXPECT_EQ(remained_pair, 0);
    EXPECT_EQ(pos, 9);  // no value read, none stored
    auto lines = log.calls();
    // Nine calls but four lines: the five tob_compare getters write none even in mode 1.
    ASSERT_EQ(lines.size(), 4u);
    // The NaN increment prints as the C library spells it.
    EXPECT_TRUE(lines[2].starts_with("tob_hcmp_get_liner_unit:ConnectNo:300,hcmp:1,Increment:")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(",Count:-1,return:0\r\n")) << lines[2];
    // The third line was checked by its two ends because of the NaN in the middle. It is taken out
    // here so that the others can be compared as whole strings; the checks on lines[2] have to
    // come before this.
    lines.erase(lines.begin() + 2);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"tob_hcmp_get_mode:ConnectNo:255,hcmp:1,cmp_mode:255,return:0\r\n",
                                        "tob_hcmp_get_config:ConnectNo:255,hcmp:1,axis:255,cmp_source:255,"
                                        "cmp_logic:255,time:-1,return:0\r\n",
                                        "tob_hcmp_2d_get_enable:ConnectNo:255,hcmp:1,cmp_enable:255,return:0\r\n"}));
}

// The compare FIFO calls refuse a connection number above 254 with 9 and log it like every call
// that does not return directly, each output as the caller holds it; nothing is sent and no
// output written.
TEST_F(CompareTest, FifoCallsLogARefusedConnectionNumber) {
    // The outputs are preset so the log can be seen to print what the caller holds: the getters'
    // lines below show 9 for the mode and the points, and 9.000000 for the ratios.
    uint16_t mode = 9;
    int32_t left = 9;
    double x = 9, y = 9;
    ctl.sim.clear_requests();
    DebugCapture log;
    EXPECT_EQ(tob_hcmp_2d_fifo_set_mode(255, 1, 2), 9);
    EXPECT_EQ(tob_hcmp_2d_fifo_get_mode(255, 1, &mode), 9);
    EXPECT_EQ(tob_hcmp_2d_fifo_get_state(255, 1, &left), 9);
    EXPECT_EQ(tob_hcmp_2d_fifo_clear_points(255, 1), 9);
    EXPECT_EQ(tob_hcmp_fifo_set_mode(300, 1, 2), 9);
    EXPECT_EQ(tob_hcmp_fifo_get_mode(255, 1, &mode), 9);
    EXPECT_EQ(tob_hcmp_fifo_get_state(255, 1, &left), 9);
    EXPECT_EQ(tob_hcmp_fifo_clear_points(255, 1), 9);
    EXPECT_EQ(tob_cmp_fifo_set_hcmp2d_pos_ratio(255, 1, 2, 0.5, 0.25), 9);
    EXPECT_EQ(tob_cmp_fifo_get_hcmp2d_pos_ratio(255, 1, 2, &x, &y), 9);
    EXPECT_EQ(mode, 9);
    EXPECT_EQ(left, 9);
    EXPECT_EQ(x, 9);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_hcmp_2d_fifo_set_mode:ConnectNo:255,hcmp:1,fifo_mode:2,return:9\r\n",
                               "tob_hcmp_2d_fifo_get_mode:ConnectNo:255,hcmp:1,fifo_mode:9,return:9\r\n",
                               "tob_hcmp_2d_fifo_get_state:ConnectNo:255,hcmp:1,remained_points:9,return:9\r\n",
                               "tob_hcmp_2d_fifo_clear_points:ConnectNo:255,hcmp:1,return:9\r\n",
                               "tob_hcmp_fifo_set_mode:ConnectNo:300,hcmp:1,fifo_mode:2,return:9\r\n",
                               "tob_hcmp_fifo_get_mode:ConnectNo:255,hcmp:1,fifo_mode:9,return:9\r\n",
                               "tob_hcmp_fifo_get_state:ConnectNo:255,hcmp:1,remained_points:9,return:9\r\n",
                               "tob_hcmp_fifo_clear_points:ConnectNo:255,hcmp:1,return:9\r\n",
                               "tob_cmp_fifo_set_hcmp2d_pos_ratio:ConnectNo:255,Crd:1,hcmp2d:2,xpos_ratio:0.500000,"
                               "ypos_ratio:0.250000,return:9\r\n",
                               "tob_cmp_fifo_get_hcmp2d_pos_ratio:ConnectNo:255,Crd:1,hcmp2d:2,xpos_ratio:9.000000,"
                               "ypos_ratio:9.000000,return:9\r\n",
                           }));
}

TEST_F(CompareTest, QueueRunDownByAMovingAxis) {
    ASSERT_EQ(tob_compare_set_config(kConn, 0, 1, 0), 0);
    uint16_t enable = 0, source = 9;
    ASSERT_EQ(tob_compare_get_config(kConn, 0, &enable, &source), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(source, 0);
    // Three points are queued ahead of the move; the axis is to pass the first two and stop short
    // of the third.
    for (double p : {1.0, 2.0, 3.0}) ASSERT_EQ(tob_compare_add_point_unit(kConn, 0, p, 1, 1, 0), 0);
    int32_t remained = 0, runned = -1;
    ASSERT_EQ(tob_compare_get_points_remained(kConn, 0, &remained), 0);
    EXPECT_EQ(remained, 3);

    // The simulated move takes 60 ms and the loop below waits for up to 100 times 5 ms, half a
    // second, which leaves room for a slow machine. The ASSERT after the loop separates a move
    // that never ended from a wrong count.
    ctl.axes.set_move_time_ms(60);
    ASSERT_EQ(tob_pmove_unit(kConn, 0, 2.5, 1), 0);
    for (int i = 0; i < 100 && tob_check_done(kConn, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(tob_check_done(kConn, 0), 1);
    ASSERT_EQ(tob_compare_get_points_runned(kConn, 0, &runned), 0);
    // Going from 0 to 2.5 crosses 1.0 and 2.0, so two points have run and 3.0 is both the one left
    // and the current one.
    EXPECT_EQ(runned, 2);
    ASSERT_EQ(tob_compare_get_points_remained(kConn, 0, &remained), 0);
    EXPECT_EQ(remained, 1);
    double current = 0;
    ASSERT_EQ(tob_compare_get_current_point_unit(kConn, 0, &current), 0);
    EXPECT_EQ(current, 3.0);

    // Failed reads: the counters read 0, the current point is left alone, all return 0.
    ctl.sim.script(89, Reply::status(17));
    // A scripted reply takes the place of the simulation's own answer to that command, so the
    // queue itself is not touched by these failures.
    ctl.sim.script(88, Reply::status(17));
    ASSERT_EQ(tob_compare_get_points_runned(kConn, 0, &runned), 0);
    EXPECT_EQ(runned, 0);
    current = 7;
    ASSERT_EQ(tob_compare_get_current_point_unit(kConn, 0, &current), 0);
    EXPECT_EQ(current, 7);
    ASSERT_EQ(tob_compare_clear_points(kConn, 0), 0);
    // Looks into the simulation's queue directly instead of asking through a getter, because a
    // getter would report 0 for a failed read as well.
    EXPECT_EQ(ctl.compare.queued(0), 0u);
}

TEST_F(CompareTest, HighSpeedComparatorChecksAndParameters) {
    int32_t remained = 0;
    // The state getter accepts comparators 0 to 3 and refuses 4 itself, unlike the point setter
    // below, which passes 4 on.
    EXPECT_EQ(tob_hcmp_get_current_state_unit(kConn, 4, &remained, nullptr, nullptr), 2);
    EXPECT_EQ(tob_hcmp_get_current_state_unit(255, 0, &remained, nullptr, nullptr), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    // hcmp 4 goes out unchanged where nothing checks it: parameter 75, index 4, the f32.
    ASSERT_EQ(tob_hcmp_add_point_unit(kConn, 4, 1.5), 0);
    EXPECT_EQ(last_args(ctl.sim, 2), cat({le(75, 2), le(4, 2), le(std::bit_cast<uint32_t>(1.5f), 4)}));

    // The simulation takes the position in thousandths, so 2500 has to come back as 2.5.
    ctl.compare.set_hcmp_state(1, 2500, 7, 3);
    double current = 0;
    int32_t runned = 0;
    ASSERT_EQ(tob_hcmp_get_current_state_unit(kConn, 1, &remained, &current, &runned), 0);
    EXPECT_EQ(current, 2.5);
    EXPECT_EQ(remained, 7);
    EXPECT_EQ(runned, 3);

    ASSERT_EQ(tob_hcmp_set_config(kConn, 2, 3, 1, 0, 500), 0);
    // Nothing clears the trace in this test, so the count covers all of it: 1 state read, 1 point
    // and 4 parameter writes make 6. The refused calls at the top add nothing.
    EXPECT_EQ(trace(ctl.sim).size(), 4u + 0u + 1u + 1u);  // state read, point, and the four writes
    uint16_t axis = 0, src = 0, logic = 9;
    int32_t time = 0;
    ASSERT_EQ(tob_hcmp_get_config(kConn, 2, &axis, &src, &logic, &time), 0);
    EXPECT_EQ(axis, 3);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(logic, 0);
    EXPECT_EQ(time, 500);

    ASSERT_EQ(tob_hcmp_set_liner_unit(kConn, 0, 0.5, 10), 0);
    double inc = 0;
    int32_t count = 0;
    ASSERT_EQ(tob_hcmp_get_liner_unit(kConn, 0, &inc, &count), 0);
    // 0.5 is exact in an f32, so the value read back can be compared without a tolerance.
    EXPECT_EQ(inc, 0.5);
    EXPECT_EQ(count, 10);
    // A failed read: the NaN pattern, -1 and the call still returns 0.
    ctl.sim.script(1, Reply::status(17));
    // One failure for each of the two reads behind this getter. With a single one the count would
    // still be answered with the 10 set above.
    ctl.sim.script(1, Reply::status(17));
    ASSERT_EQ(tob_hcmp_get_liner_unit(kConn, 0, &inc, &count), 0);
    EXPECT_TRUE(std::isnan(inc));
    EXPECT_EQ(count, -1);
    ctl.sim.script(1, Reply::status(17));
    uint16_t mode = 0;
    ASSERT_EQ(tob_hcmp_get_mode(kConn, 0, &mode), 0);
    EXPECT_EQ(mode, 255);
}

TEST_F(CompareTest, OneDimensionalLogRule) {
    // The two line columns count what the setter and the getter add. In mode 1 the setter logs
    // when it succeeds and stays silent on a failure, while the getter logs both times, since it
    // returns 0 either way. Modes 0 and 2 log neither.
    struct Case {
        uint32_t log_mode;
        bool fail;
        size_t setter_lines, getter_lines;
        uint16_t setter_status;
    } cases[] = {
        {0, false, 0, 0, 0}, {0, true, 0, 0, 17}, {1, false, 1, 1, 0},
        {1, true, 0, 1, 17}, {2, false, 0, 0, 0}, {2, true, 0, 0, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.log_mode << (c.fail ? " failing" : " passing"));
        mh::link::g_nCtrlLogMode = c.log_mode;
        DebugCapture log;
        // Queued just before the call it is meant for; setter and getter use different commands, 2
        // and 1, so each takes its own failure.
        if (c.fail) ctl.sim.script(2, Reply::status(17));
        EXPECT_EQ(tob_hcmp_set_mode(kConn, 1, 2), c.setter_status);
        EXPECT_EQ(log.calls().size(), c.setter_lines);
        if (c.fail) ctl.sim.script(1, Reply::status(17));
        uint16_t mode = 0;
        EXPECT_EQ(tob_hcmp_get_mode(kConn, 1, &mode), 0);
        const auto lines = log.calls();
        // calls() returns everything captured so far, so the getter's share is the total minus the
        // setter's lines.
        EXPECT_EQ(lines.size(), c.setter_lines + c.getter_lines);
        if (c.getter_lines != 0) {
            // A failed read logs the marker 255; a good one logs the 2 that the setter wrote just
            // before.
            EXPECT_EQ(lines.back(), std::string("tob_hcmp_get_mode:ConnectNo:5,hcmp:1,cmp_mode:") +
                                        (c.fail ? "255" : "2") + ",return:0\r\n");
        }
    }
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // The common rule of the logic setter: a failure is logged in mode 0.
    DebugCapture log;
    ctl.sim.script(2, Reply::status(17));
    EXPECT_EQ(tob_hcmp_add_point_logic(kConn, 0, 1), 17);
    // The same failure, status 17, that gives no line for tob_hcmp_set_mode in mode 0 gives one
    // here.
    EXPECT_EQ(log.calls().size(), 1u);
}

TEST_F(CompareTest, TwoDimensionalComparator) {
    ASSERT_EQ(tob_hcmp_2d_set_config_unit(kConn, 1, 2, 0, 1, 0.5, 1, 1, 0.25, 1, 10), 0);
    EXPECT_EQ(last_args(ctl.sim, 526).size(), 23u);
    uint16_t mode = 0, xa = 9, ya = 9, logic = 0;
    double xe = 0, ye = 0;
    int32_t time = 0;
    // Both source outputs are null and the call still succeeds: this getter skips the outputs the
    // caller leaves out, whereas the 2-D state getter refuses a null one with 2.
    ASSERT_EQ(tob_hcmp_2d_get_config_unit(kConn, 1, &mode, &xa, nullptr, &xe, &ya, nullptr, &ye, &logic, &time), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(xa, 0);
    EXPECT_EQ(ya, 1);
    EXPECT_EQ(xe, 0.5);
    EXPECT_EQ(ye, 0.25);
    EXPECT_EQ(time, 10);
    ASSERT_EQ(tob_hcmp_2d_add_point_unit(kConn, 1, 1.5, 2.5, 3), 0);
    ASSERT_EQ(tob_hcmp_2d_add_point_unit(kConn, 1, 1.5, 2.5, 3), 0);
    int32_t remained = 0, runned = 0;
    double x = 0, y = 0;
    uint16_t state = 0, outbit = 0;
    ASSERT_EQ(tob_hcmp_2d_get_current_state(kConn, 1, &remained, &x, &y, &runned, &state, &outbit), 0);
    EXPECT_EQ(remained, 2);
    EXPECT_EQ(state, 1);
    // The leading word must match the six-word record. Here it says 7 and seven words do follow,
    // but the record is refused with 2 all the same.
    ctl.sim.script(529, Reply::ok(cat({le(7, 4), Bytes(28, 0)})));
    EXPECT_EQ(tob_hcmp_2d_get_current_state_unit(kConn, 1, &remained, &x, &y, &runned, &state, &outbit), 2);
    ASSERT_EQ(tob_hcmp_2d_set_pwmoutput(kConn, 0, 1, 0.5, 1000, 2), 0);
    uint16_t pe = 0, pn = 0;
    double duty = 0, freq = 0;
    ASSERT_EQ(tob_hcmp_2d_get_pwmoutput(kConn, 0, &pe, &duty, &freq, &pn), 0);
    EXPECT_EQ(pe, 1);
    EXPECT_EQ(duty, 0.5);
    EXPECT_EQ(freq, 1000);
    EXPECT_EQ(pn, 2);
    ASSERT_EQ(tob_write_cmp_pin(kConn, 1, 1), 0);
    // Both pin requests begin with a fixed byte 12, followed by the comparator; the write adds the
    // level.
    EXPECT_EQ(last_args(ctl.sim, 505), (Bytes{12, 1, 1}));
    EXPECT_EQ(tob_read_cmp_pin(kConn, 1), 1);
    EXPECT_EQ(last_args(ctl.sim, 506), (Bytes{12, 1}));
    // The failed reply carries a 1 in its data, and the call must not use it. This function
    // returns the pin level itself, so a failure reads the same as a low pin.
    ctl.sim.script(506, Reply::status(17, {1}));
    EXPECT_EQ(tob_read_cmp_pin(kConn, 1), 0);
    // A comparator beyond the pin request's byte: refused, never comparator 1 (257's low byte).
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_write_cmp_pin(kConn, 257, 1), 2);
    EXPECT_EQ(tob_read_cmp_pin(kConn, 257), 0);
    // With both arguments bad the connection number decides: 9, not the 2 given for the
    // comparator.
    EXPECT_EQ(tob_write_cmp_pin(300, 257, 1), 9);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

TEST_F(CompareTest, TwoDimensionalFifoTableInFramesOf50) {
    std::vector<double> xs(120), ys(120);
    for (size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<double>(i), ys[i] = -static_cast<double>(i);
    struct Case {
        uint32_t num;
        uint32_t capacity;
        std::vector<uint32_t> frames;
        uint16_t status;
    } cases[] = {
        {120, 1000, {50, 50, 20}, 0},
        {51, 1000, {50, 1}, 0},
        {0, 1000, {}, 0},
        {120, 100, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.num);
        // Points of the case before would still take up room, so the FIFO is emptied first. The
        // requests are cleared after that, to count the frames of the table call alone.
        ASSERT_EQ(tob_hcmp_2d_fifo_clear_points(kConn, 1), 0);
        ctl.compare.set_fifo_capacity(c.capacity);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_hcmp_2d_fifo_add_table_unit(kConn, 1, c.num, xs.data(), ys.data(), 7), c.status);
        EXPECT_EQ(frame_sizes(573), c.frames);
    }
    // The first failing frame ends the call; the frames before it stay queued.
    ASSERT_EQ(tob_hcmp_2d_fifo_clear_points(kConn, 1), 0);
    ctl.compare.set_fifo_capacity(1000);
    ctl.sim.clear_requests();
    // The first frame succeeds and the second gets status 30; of the three frames that 120 points
    // need, the third is never sent.
    ctl.sim.script(573, Reply::ok());
    ctl.sim.script(573, Reply::status(30));
    EXPECT_EQ(tob_hcmp_2d_fifo_add_table_unit(kConn, 1, 120, xs.data(), ys.data(), 7), 30);
    EXPECT_EQ(frame_sizes(573).size(), 2u);
    // A failing state read ends it before any frame.
    ctl.sim.clear_requests();
    // A table call asks for the FIFO's room with command 572 before it sends frames, so this
    // failure comes back as the result of the whole call.
    ctl.sim.script(572, Reply::status(17));
    EXPECT_EQ(tob_hcmp_2d_fifo_add_table_unit(kConn, 1, 10, xs.data(), ys.data(), 7), 17);
    EXPECT_TRUE(frame_sizes(573).empty());

    // One frame: 14 + 20 bytes a point; num 0 is the hcmp and the count 0 alone; more than 50 is
    // refused.
    const uint16_t bits[1] = {9};
    ASSERT_EQ(tob_hcmp_2d_fifo_add_point_unit(kConn, 2, 1, xs.data() + 1, ys.data() + 1, bits), 0);
    // Each point is an f64 x, an f64 y and its output bit widened from 16 to 32 bits: 8 + 8 + 4 =
    // 20 bytes. Comparator and count lead the frame as 32-bit words.
    EXPECT_EQ(last_args(ctl.sim, 573), cat({le(2, 4), le(1, 4), f64le_(1), f64le_(-1), le(9, 4)}));
    ctl.sim.script(573, Reply::ok());
    // With a count of 0 the three arrays are not needed and may be null.
    ASSERT_EQ(tob_hcmp_2d_fifo_add_point_unit(kConn, 2, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(last_args(ctl.sim, 573), cat({le(2, 4), le(0, 4)}));
    ctl.sim.clear_requests();
    std::vector<uint16_t> many(51, 1);
    EXPECT_EQ(tob_hcmp_2d_fifo_add_point_unit(kConn, 2, 51, xs.data(), ys.data(), many.data()), 2);
    // The infinity sits in the last of the four points sent, so it refuses the three good ones
    // before it as well.
    ys[3] = INFINITY;
    EXPECT_EQ(tob_hcmp_2d_fifo_add_point_unit(kConn, 2, 4, xs.data(), ys.data(), many.data()), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    ASSERT_EQ(tob_hcmp_2d_fifo_set_mode(kConn, 2, 1), 0);
    uint16_t mode = 0;
    ASSERT_EQ(tob_hcmp_2d_fifo_get_mode(kConn, 2, &mode), 0);
    EXPECT_EQ(mode, 1);
}

TEST_F(CompareTest, HcmpFifoTableInFramesOf100) {
    std::vector<double> pos(250);
    for (size_t i = 0; i < pos.size(); ++i) pos[i] = 0.5 * static_cast<double>(i);
    // Room for 300 lets the 250 points in and leaves 50, which the checks further down rely on.
    ctl.compare.set_fifo_capacity(300);
    ASSERT_EQ(tob_hcmp_fifo_add_table(kConn, 0, 250, pos.data()), 0);
    EXPECT_EQ(frame_sizes(293), (std::vector<uint32_t>{100, 100, 50}));
    const auto fifo = ctl.compare.hcmp_fifo(0);
    ASSERT_EQ(fifo.size(), 250u);
    // The 1-D FIFO holds f32 values. Multiples of 0.5 this small are exact in that type, so the
    // last point, 0.5 * 249 = 124.5, can be compared directly.
    EXPECT_EQ(fifo[249], 124.5f);
    // The FIFO now has room for 50: a table of 200 is refused unsent.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_hcmp_fifo_add_table(kConn, 0, 200, pos.data()), 2);
    EXPECT_TRUE(frame_sizes(293).empty());
    // 101 is one more than a 1-D frame may carry. A single frame is refused at that size, whereas
    // the table call splits its points.
    EXPECT_EQ(tob_hcmp_fifo_add_point_unit(kConn, 0, 101, pos.data()), 2);
    pos[1] = NAN;
    EXPECT_EQ(tob_hcmp_fifo_add_point_unit(kConn, 0, 2, pos.data()), 2);
    EXPECT_TRUE(frame_sizes(293).empty());
    ASSERT_EQ(tob_hcmp_fifo_add_point_unit(kConn, 3, 0, nullptr), 0);
    EXPECT_EQ(last_args(ctl.sim, 293), cat({le(3, 4), le(0, 4)}));
    int32_t room = 0;
    ASSERT_EQ(tob_hcmp_fifo_get_state(kConn, 0, &room), 0);
    // The value reported is the free room, 300 - 250, and not the number of points waiting,
    // although the log line calls it remained_points.
    EXPECT_EQ(room, 50);
    // The leading word is the number of words that follow, and a count of 2 is not what this
    // getter takes, so it answers 2.
    ctl.sim.script(292, Reply::ok(cat({le(2, 4), le(1, 4), le(1, 4)})));
    EXPECT_EQ(tob_hcmp_fifo_get_state(kConn, 0, &room), 2);
    ASSERT_EQ(tob_hcmp_fifo_clear_points(kConn, 0), 0);
    EXPECT_TRUE(ctl.compare.hcmp_fifo(0).empty());
}

// The table calls check every point before their first request, the FIFO's state read
// included: a NaN, an infinity or a value beyond the 1-D FIFO's f32 gives 2 with nothing sent, as
// does a num above any count the FIFO can report.
TEST_F(CompareTest, TablesCheckEveryPointBeforeTheStateRead) {
    ctl.compare.set_fifo_capacity(300);
    std::vector<double> xs(250), ys(250);
    for (size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<double>(i), ys[i] = 0.5;
    // The bad points sit at both ends and in later frames: index 100 falls in the third frame of
    // 50, index 200 opens the third frame of 100 and 249 is the last point. A check made frame by
    // frame would have sent something first.
    struct Case {
        const char* name;
        size_t at;
        double value;
        bool one_dimensional;
    } cases[] = {
        {"2-D NaN at 100", 100, NAN, false},
        {"2-D infinity at 0", 0, -INFINITY, false},
        {"1-D infinity at 200", 200, INFINITY, true},
        {"1-D beyond f32 at 249", 249, 1e39, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> x = xs;
        x[c.at] = c.value;
        ctl.sim.clear_requests();
        DebugCapture log;
        const uint16_t status = c.one_dimensional
                                    ? tob_hcmp_fifo_add_table(kConn, 0, 250, x.data())
                                    : tob_hcmp_2d_fifo_add_table_unit(kConn, 1, 120, x.data(), ys.data(), 7);
        EXPECT_EQ(status, 2);
        EXPECT_TRUE(trace(ctl.sim).empty());
        // Unlike the refusals of a bad connection number or a null state output, these write no
        // log line.
        EXPECT_TRUE(log.calls().empty());
    }
    ctl.sim.clear_requests();
    // The arrays hold just 250 values, so the count has to be refused before any point is looked
    // at. 0x80000000 is the first count that a signed 32-bit room cannot reach.
    EXPECT_EQ(tob_hcmp_fifo_add_table(kConn, 0, 0x80000000u, xs.data()), 2);
    EXPECT_EQ(tob_hcmp_2d_fifo_add_table_unit(kConn, 1, 0xFFFFFFFFu, xs.data(), ys.data(), 7), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

// A null output of the state getters is refused with 2 and logged, as their siblings' are.
TEST_F(CompareTest, NullOutputsOfTheStateGettersAreLogged) {
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    int32_t n = 0;
    double d = 0;
    uint16_t w = 0;
    ctl.sim.clear_requests();
    DebugCapture log;
    EXPECT_EQ(tob_hcmp_fifo_get_state(kConn, 1, nullptr), 2);
    EXPECT_EQ(tob_hcmp_2d_fifo_get_state(kConn, 1, nullptr), 2);
    // One null among the six outputs is enough to refuse the call; the other outputs keep their
    // zeros, as the line below shows.
    EXPECT_EQ(tob_hcmp_2d_get_current_state_unit(kConn, 1, &n, &d, nullptr, &n, &w, &w), 2);
    // The plain form forwards to the unit form, which writes the line.
    EXPECT_EQ(tob_hcmp_2d_get_current_state(kConn, 1, &n, &d, &d, &n, nullptr, &w), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    // A null output is printed as 0, so the line alone does not tell which of the outputs was
    // missing.
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_hcmp_fifo_get_state:ConnectNo:5,hcmp:1,remained_points:0,return:2\r\n",
                               "tob_hcmp_2d_fifo_get_state:ConnectNo:5,hcmp:1,remained_points:0,return:2\r\n",
                               "tob_hcmp_2d_get_current_state_unit:ConnectNo:5,hcmp:1,remained_points:0,"
                               "x_current_point:0.000000,y_current_point:0.000000,runned_points:0,current_state:0,"
                               "current_outbit:0,return:2\r\n",
                               "tob_hcmp_2d_get_current_state_unit:ConnectNo:5,hcmp:1,remained_points:0,"
                               "x_current_point:0.000000,y_current_point:0.000000,runned_points:0,current_state:0,"
                               "current_outbit:0,return:2\r\n",
                           }));
}

TEST_F(CompareTest, PositionRatios) {
    ASSERT_EQ(tob_cmp_fifo_set_hcmp2d_pos_ratio(kConn, 1, 2, 0.5, 2.0), 0);
    // The coordinate system and the comparator take one byte each, followed by the two ratios as
    // f64.
    EXPECT_EQ(last_args(ctl.sim, 630), cat({{1, 2}, f64le_(0.5), f64le_(2.0)}));
    double x = 0, y = 0;
    ASSERT_EQ(tob_cmp_fifo_get_hcmp2d_pos_ratio(kConn, 1, 2, &x, &y), 0);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, 2.0);
    // One byte more than the two f64 gives 100, while a reply that is too short gives 18. The
    // zeros it carries must not replace the 0.5 read before.
    ctl.sim.script(631, Reply::ok(Bytes(17, 0)));
    EXPECT_EQ(tob_cmp_fifo_get_hcmp2d_pos_ratio(kConn, 1, 2, &x, &y), 100);
    EXPECT_EQ(x, 0.5);
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_cmp_fifo_get_hcmp2d_pos_ratio(kConn, 1, 2, nullptr, &y), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

TEST_F(CompareTest, WaferMeasurementInBatches) {
    ASSERT_EQ(tob_wafer_meas_compare_config(kConn, 2, 1, 0, 1), 0);
    // The request has the enable value ahead of the axis, the reverse of the call: axis 2 and
    // enable 1 go out as 1, 2.
    EXPECT_EQ(last_args(ctl.sim, 928), (Bytes{1, 2, 0, 1}));
    ASSERT_EQ(tob_wafer_meas_clear_point(kConn), 0);
    ASSERT_EQ(tob_wafer_meas_add_point(kConn, 10.0, 0.5, 250), 0);
    // The count goes first and in two bytes, then the start and the interval as f64 with no
    // conversion.
    EXPECT_EQ(last_args(ctl.sim, 930), cat({le(250, 2), f64le_(10.0), f64le_(0.5)}));
    ctl.compare.set_wafer_value_base(1000);
    ctl.sim.clear_requests();
    // The read takes no buffer length. The caller must provide room for every pair of the
    // measurement, here the 250 points added above.
    std::vector<int64_t> pos(250, -1);
    std::vector<int32_t> val(250, -1);
    ASSERT_EQ(tob_wafer_meas_get_value(kConn, pos.data(), val.data()), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{931, 931, 931}));
    // 99 and 100 lie on either side of the first batch boundary, 249 is the last pair. Positions
    // come back in thousandths: 10.0 + 0.5 * 249 = 134.5 is 134500.
    for (size_t i : {size_t{0}, size_t{99}, size_t{100}, size_t{249}}) {
        EXPECT_EQ(pos[i], 10000 + 500 * static_cast<int64_t>(i));
        EXPECT_EQ(val[i], 1000 + static_cast<int32_t>(i));
    }
}

TEST_F(CompareTest, WaferRepliesThatMustStopTheRead) {
    // Builds a wafer reply: batch count, pairs in this batch and a zero word, then always 100
    // positions and 100 values, however many of them count. That is 6 + 800 + 400 = 1206 bytes.
    const auto reply = [](uint16_t batches, uint16_t n, int64_t first) {
        Bytes data = cat({le(batches, 2), le(n, 2), le(0, 2)});
        for (int i = 0; i < 100; ++i) data = cat({data, le(static_cast<uint64_t>(first + i), 8)});
        for (int i = 0; i < 100; ++i) data = cat({data, le(static_cast<uint32_t>(i), 4)});
        return Reply::ok(data);
    };
    int64_t pos[300];
    int32_t val[300];
    // Batch count 0: nothing more is asked for.
    ctl.sim.script(931, reply(0, 0, 0));
    ASSERT_EQ(tob_wafer_meas_get_value(kConn, pos, val), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{931}));
    // Three batches of 2 pairs: in reply order.
    ctl.sim.clear_requests();
    ctl.sim.script(931, reply(3, 2, 100));
    // The later replies claim 9 batches, yet three requests are made: the number of batches is
    // taken from the first reply.
    ctl.sim.script(931, reply(9, 2, 200));
    ctl.sim.script(931, reply(9, 2, 300));
    ASSERT_EQ(tob_wafer_meas_get_value(kConn, pos, val), 0);
    EXPECT_EQ(command_ids(ctl.sim).size(), 3u);
    // Each batch carries 100 slots with 2 in use; the pairs are stored one after the other,
    // without gaps for the unused slots.
    EXPECT_EQ(std::vector<int64_t>(pos, pos + 6), (std::vector<int64_t>{100, 101, 200, 201, 300, 301}));
    // A reply claiming 101 entries ends the call with 18; the earlier pairs stay.
    pos[2] = -1;
    ctl.sim.script(931, reply(2, 2, 500));
    ctl.sim.script(931, reply(2, 101, 600));
    EXPECT_EQ(tob_wafer_meas_get_value(kConn, pos, val), 18);
    EXPECT_EQ(pos[1], 501);
    // The count is checked before the batch is unpacked, so nothing of the second reply is stored,
    // not even a first pair that would have fitted.
    EXPECT_EQ(pos[2], -1);
    // A failing batch ends the loop with its status.
    ctl.sim.script(931, reply(3, 1, 0));
    ctl.sim.script(931, Reply::status(17));
    EXPECT_EQ(tob_wafer_meas_get_value(kConn, pos, val), 17);
    EXPECT_EQ(tob_wafer_meas_get_value(kConn, nullptr, val), 2);
}

TEST_F(CompareTest, WaferPairsBeyondWhatAMeasurementHoldsAreRefused) {
    // A controller that keeps answering full batches: 656 of 100 would pass 65535 pairs.
    ctl.sim.on_command(931, [](const mh::sim::Request&) {
        // 700 batches of 100 announce 70000 pairs. After 655 batches 65500 are stored; the 656th
        // would make 65600.
        Bytes data = cat({le(700, 2), le(100, 2), le(0, 2)});
        data.resize(6 + 1200, 0);
        return Reply::ok(data);
    });
    // Sized to the most pairs the read may store, so the call has to stop before the batch that
    // would run past the end.
    std::vector<int64_t> pos(65535);
    std::vector<int32_t> val(65535);
    EXPECT_EQ(tob_wafer_meas_get_value(kConn, pos.data(), val.data()), 18);
    // The batch that goes too far is still requested, as its pair count is known only from its
    // reply.
    EXPECT_EQ(ctl.sim.count_for(931), 656u);
}

TEST_F(CompareTest, WaferSettersLogOnlyABadConnectionNumber) {
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_wafer_meas_clear_point(kConn), 0);
    ctl.sim.script(930, Reply::status(17));
    EXPECT_EQ(tob_wafer_meas_add_point(kConn, 0, 1, 10), 17);
    // Neither the success nor the status 17 from the controller leaves a line, even in mode 1.
    EXPECT_TRUE(log.calls().empty());
    // Four different values show which argument lands under which label. These lines name the
    // number CardNo, and the labels of this one have no colon before their values.
    EXPECT_EQ(tob_wafer_meas_compare_config(255, 1, 2, 3, 4), 9);
    EXPECT_EQ(tob_wafer_meas_clear_point(255), 9);
    EXPECT_EQ(tob_wafer_meas_add_point(255, 1.5, 0.5, 3), 9);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_wafer_meas_compare_config:CardNo:255,axis1,enable2,source3,mode4,return:9\r\n",
                               "tob_wafer_meas_clear_point:CardNo:255,return:9\r\n",
                               "tob_wafer_meas_add_point:CardNo:255,start_pos:1.500000,interval:0.500000,count:3,"
                               "return:9\r\n"}));
    mh::link::g_nCtrlLogMode = 2;
    EXPECT_EQ(tob_wafer_meas_clear_point(255), 9);
    // Mode 2 silences the refusal too: the count stays at the three lines captured in mode 1.
    EXPECT_EQ(log.calls().size(), 3u);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
}
}  // namespace MH_TEST_UNIT
}  // namespace
