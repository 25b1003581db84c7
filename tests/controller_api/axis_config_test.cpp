// Axis pulse output, soft limits, S profile, plan mode and backlash through the exported calls:
// the parameters written (ids, indices, widths, order), the gates, the getters' failure marks,
// the extension redirects and the log lines.
#include <bit>
#include <cmath>

#include "param_writes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::ExtensionModel;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture for the axis settings. Tests call the exported functions on one connection and then
// compare what the simulated controller or its extension received, so both the returned status and
// the exact traffic are checked.
class AxisConfigTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    // Lists the parameter writes in the order sent, as id/index=value. An L after the value marks
    // a 64-bit write, so "11/1=-10500L" and "11/1=-10500" differ in width only.
    std::vector<std::string> writes() { return param_writes(ctl.sim); }
    ExtensionModel ext{ctl.sim};
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Limits are sent as thousandths: -10.5 becomes -10500. The order is 11 (negative limit), 10
// (positive limit), 16 (action), 1 (source) and 9 (enable), so the limits are in place before the
// enable is written. The negative limit must be strictly below the positive one.
TEST_F(AxisConfigTest, SoftLimits) {
    struct Case {
        const char* name;
        // Picks the profile on which the limits are 32-bit. There -3e6 would be -3000000000
        // thousandths, under the i32 minimum of -2147483648, so the call gives 2 and writes
        // nothing. Digits past the thousandths are cut, not rounded: 0.0009 is 0.9 thousandths and
        // goes out as 0.
        bool type_gate;
        double n, p;
        uint16_t status;
        std::vector<std::string> writes;
    } cases[] = {
        {"equal limits", false, 5.0, 5.0, 2, {}},
        {"reversed", false, 6.0, 5.0, 2, {}},
        {"not a number", false, std::nan(""), 5.0, 2, {}},
        {"i64 in order", false, -10.5, 20.25, 0, {"11/1=-10500L", "10/1=20250L", "16/1=2", "1/1=1", "9/1=1"}},
        {"i32 on the type gate", true, -10.5, 20.25, 0, {"11/1=-10500", "10/1=20250", "16/1=2", "1/1=1", "9/1=1"}},
        {"truncated to 0", true, -1.0, 0.0009, 0, {"11/1=-1000", "10/1=0", "16/1=2", "1/1=1", "9/1=1"}},
        {"beyond i32 on the type gate", true, -3e6, 1.0, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = mh::sim::personas::standalone();
        if (c.type_gate) profile = mh::sim::personas::model_253(20170101);
        open(profile);
        EXPECT_EQ(tob_set_softlimit_unit(kConn, 1, 1, 1, 2, c.n, c.p), c.status);
        EXPECT_EQ(writes(), c.writes);
        // The next case opens the same connection number with a profile of its own.
        tob_board_close(kConn);
    }
}

// The controller's status 7 comes back unchanged. The refused write to 10 is in the list because
// it was sent; 16, 1 and 9 never follow, so a half-done call does not write the enable.
TEST_F(AxisConfigTest, SoftLimitWritesStopAtTheFirstFailure) {
    open();
    // Command 2 is the parameter write. Scripted replies are used up in order, so the first write
    // succeeds and the second fails.
    ctl.sim.script(2, mh::sim::Reply::ok());
    ctl.sim.script(2, mh::sim::Reply::status(7));
    EXPECT_EQ(tob_set_softlimit_unit(kConn, 0, 1, 0, 0, -1, 1), 7);
    EXPECT_EQ(writes(), (std::vector<std::string>{"11/0=-1000L", "10/0=1000L"}));
}

TEST_F(AxisConfigTest, SettersGatesAndValues) {
    open();
    // The sign is dropped: -0.05 goes out as 50 thousandths and reads back as 0.05. The s mode of
    // 1 causes no write of its own.
    ASSERT_EQ(tob_set_s_profile(kConn, 2, 1, -0.05), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{"63/2=50"}));
    double s = 0;
    ASSERT_EQ(tob_get_s_profile(kConn, 2, 0, &s), 0);
    EXPECT_EQ(s, 0.05);
    EXPECT_EQ(tob_set_s_profile(kConn, 2, 1, std::nan("")), 2);

    // 0x103 has the low byte 3, a mode that is accepted two lines down. It must be refused as a
    // whole, not cut to 3.
    EXPECT_EQ(tob_set_pulse_outmode(kConn, 1, 0x103), 2);
    ASSERT_EQ(tob_set_pulse_outmode(kConn, 1, 3), 0);
    ASSERT_EQ(tob_set_plan_mode(kConn, 1, 1), 0);
    uint16_t v = 0;
    ASSERT_EQ(tob_get_pulse_outmode(kConn, 1, &v), 0);
    EXPECT_EQ(v, 3);
    ASSERT_EQ(tob_get_plan_mode(kConn, 1, &v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(tob_set_backlash_unit(kConn, 1, 0.1), 0);
    double b = 0;
    ASSERT_EQ(tob_get_backlash_unit(kConn, 1, &b), 0);
    // The controller keeps the backlash as an f32, so 0.1 comes back as the nearest float widened
    // to double, which is not equal to the double 0.1.
    EXPECT_EQ(b, static_cast<double>(0.1f));

    // A moving axis: 22 or 4 and only the check-done query; the backlash has no gate.
    ctl.axes.hold(1, true);
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. Each fixes axis 1 and
        // its own arguments and leaves only the connection number open.
        uint16_t (*call)(uint16_t);
        uint16_t status;
    } cases[] = {
        {"pulse output", [](uint16_t c) { return tob_set_pulse_outmode(c, 1, 1); }, 22},
        {"fractional number", [](uint16_t c) { return tob_set_pulse_fractional_number(c, 1, 1); }, 22},
        {"soft limits", [](uint16_t c) { return tob_set_softlimit_unit(c, 1, 1, 0, 0, -1, 1); }, 22},
        {"s profile", [](uint16_t c) { return tob_set_s_profile(c, 1, 0, 0.1); }, 4},
        {"plan mode", [](uint16_t c) { return tob_set_plan_mode(c, 1, 1); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(kConn), c.status);
        // Comparing the whole trace shows that no write (cmd 2) follows the check-done query once
        // the axis is found moving.
        EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 3"}));
    }
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_backlash_unit(kConn, 1, 0.5), 0);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 2"}));

    // A byte setting beyond its byte is refused before the check-done query, on the moving axis
    // too: 2, nothing sent.
    const Case refused[] = {
        {"pulse output 256", [](uint16_t c) { return tob_set_pulse_outmode(c, 1, 256); }, 2},
        {"fractional number 0x1FF", [](uint16_t c) { return tob_set_pulse_fractional_number(c, 1, 0x1FF); }, 2},
        {"plan mode 0x101", [](uint16_t c) { return tob_set_plan_mode(c, 1, 0x101); }, 2},
        {"soft-limit enable 256", [](uint16_t c) { return tob_set_softlimit_unit(c, 1, 256, 0, 0, -1, 1); }, 2},
        {"soft-limit source 0x102", [](uint16_t c) { return tob_set_softlimit_unit(c, 1, 1, 0x102, 0, -1, 1); }, 2},
        {"soft-limit action 0x8001", [](uint16_t c) { return tob_set_softlimit_unit(c, 1, 1, 0, 0x8001, -1, 1); }, 2},
    };
    // Cut to a byte, these values would look ordinary: 256 would become 0, 0x101 would become 1
    // and 0x8001 would become 1. Status 2 instead of 22 or 4 on the held axis shows that the range
    // check comes before the motion gate.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(kConn), c.status);
        EXPECT_TRUE(trace(ctl.sim).empty());
    }
    ctl.axes.hold(1, false);
    // The same calls on a released axis: the refusal depends on the value alone, not on the axis
    // state.
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.name) + ", idle");
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(kConn), c.status);
        EXPECT_TRUE(trace(ctl.sim).empty());
    }
}

// Parameter replies laid out by hand, read through the getters: byte settings take the low byte
// of a value with every byte set, limits are signed thousandths (64-bit, or 32-bit on the type
// gate), the S parameter unsigned thousandths, the backlash an f32.
TEST_F(AxisConfigTest, ReadsLaidByHand) {
    using mh::sim::Reply;
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "type gate" : "64-bit limits");
        open(narrow ? mh::sim::personas::model_253(20170101) : mh::sim::personas::standalone());
        // Drops the requests made while opening, so that the count of five reads below covers the
        // getter alone.
        ctl.sim.clear_requests();
        // Reads in order: 9, 1, 16, then 11 and 10.
        ctl.sim.script(1, Reply::ok(le(0x040302F1, 4)));
        ctl.sim.script(1, Reply::ok(le(0x080706F2, 4)));
        ctl.sim.script(1, Reply::ok(le(0x0C0B0AF3, 4)));
        if (narrow) {
            ctl.sim.script(1, Reply::ok(le(0x80000001, 4)));  // -2147483.647
            ctl.sim.script(1, Reply::ok(le(0x7FFFFFFF, 4)));  // 2147483.647
        } else {
            // Both 64-bit limits lie far outside 32 bits, so a getter that read only four bytes
            // would give a wrong number. In thousandths, -5000000000123 is -5000000000.123.
            ctl.sim.script(1, Reply::ok(le(static_cast<uint64_t>(int64_t{-5000000000123}), 8)));
            ctl.sim.script(1, Reply::ok(le(uint64_t{9000000000999}, 8)));
        }
        uint16_t enable = 0, source = 0, action = 0;
        double n = 0, p = 0;
        ASSERT_EQ(tob_get_softlimit_unit(kConn, 2, &enable, &source, &action, &n, &p), 0);
        EXPECT_EQ(enable, 0xF1);
        EXPECT_EQ(source, 0xF2);
        EXPECT_EQ(action, 0xF3);
        EXPECT_EQ(n, narrow ? -2147483.647 : -5000000000.123);
        EXPECT_EQ(p, narrow ? 2147483.647 : 9000000000.999);
        const auto reads = ctl.sim.requests_for(1);
        // Stops the test here on a wrong count, since the loop below indexes five entries.
        ASSERT_EQ(reads.size(), 5u);
        // Enable, source, action, negative limit, positive limit. Each read carries the id and
        // then the axis, two bytes each, so the first is 9 followed by 2.
        const uint16_t ids[5] = {9, 1, 16, 11, 10};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(Bytes(reads[i].args().begin(), reads[i].args().end()), cat({le(ids[i], 2), le(2, 2)}));

        // 63 as unsigned thousandths: a value with bit 31 set is not negative.
        double sp = 0;
        // 0x80000000 is 2147483648 thousandths. Taken as signed it would come out as -2147483.648.
        ctl.sim.script(1, Reply::ok(le(0x80000000, 4)));
        ASSERT_EQ(tob_get_s_profile(kConn, 2, 0, &sp), 0);
        EXPECT_EQ(sp, 2147483.648);
        // 2: an f32 widened.
        double backlash = 0;
        // The reply holds the float's bit pattern, not a scaled integer, and the sign survives the
        // read.
        ctl.sim.script(1, Reply::ok(le(std::bit_cast<uint32_t>(-0.1f), 4)));
        ASSERT_EQ(tob_get_backlash_unit(kConn, 2, &backlash), 0);
        EXPECT_EQ(backlash, static_cast<double>(-0.1f));
        // 112, 14, 280: the low byte.
        uint16_t v = 0;
        ctl.sim.script(1, Reply::ok(le(0xFFFFFF7E, 4)));
        ASSERT_EQ(tob_get_plan_mode(kConn, 2, &v), 0);
        EXPECT_EQ(v, 0x7E);
        ctl.sim.script(1, Reply::ok(le(0x01020304, 4)));
        ASSERT_EQ(tob_get_pulse_outmode(kConn, 2, &v), 0);
        EXPECT_EQ(v, 0x04);
        ctl.sim.script(1, Reply::ok(le(0xA0B0C0D0, 4)));
        ASSERT_EQ(tob_get_pulse_fractional_number(kConn, 2, &v), 0);
        EXPECT_EQ(v, 0xD0);
        tob_board_close(kConn);
    }
}

// A failed read still returns 0, so a caller can notice it only by the value. Byte settings give
// 255 and the S parameter gives 0xFFFFFFFF thousandths, which is 4294967.295.
TEST_F(AxisConfigTest, GettersMarkFailedReadsAndReturn0) {
    auto profile = mh::sim::personas::standalone();
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "type gate" : "64-bit limits");
        open(narrow ? mh::sim::personas::model_253(20170101) : profile);
        for (uint16_t id : {1, 2, 9, 10, 11, 14, 16, 63, 112, 280}) ctl.params.forget(id);
        uint16_t enable = 0, source = 0, action = 0, mode = 0, outmode = 0, number = 0;
        // The backlash starts at 1.5 because its getter sets no mark: the unchanged value is what
        // shows the failed read.
        double n = 0, p = 0, s = 0, b = 1.5;
        EXPECT_EQ(tob_get_softlimit_unit(kConn, 0, &enable, &source, &action, &n, &p), 0);
        EXPECT_EQ(enable, 255);
        EXPECT_EQ(source, 255);
        EXPECT_EQ(action, 255);
        // The mark is 32 one bits. As an i32 that is -1, or -0.001; in the 64-bit form it is not
        // sign-extended and stays 4294967295, or 4294967.295.
        EXPECT_EQ(n, narrow ? -0.001 : 4294967.295);
        EXPECT_EQ(p, narrow ? -0.001 : 4294967.295);
        EXPECT_EQ(tob_get_s_profile(kConn, 0, 0, &s), 0);
        EXPECT_EQ(s, 4294967.295);
        EXPECT_EQ(tob_get_plan_mode(kConn, 0, &mode), 0);
        EXPECT_EQ(mode, 255);
        EXPECT_EQ(tob_get_pulse_outmode(kConn, 0, &outmode), 0);
        EXPECT_EQ(outmode, 255);
        EXPECT_EQ(tob_get_pulse_fractional_number(kConn, 0, &number), 0);
        EXPECT_EQ(number, 255);
        // The backlash is left as it was.
        EXPECT_EQ(tob_get_backlash_unit(kConn, 0, &b), 0);
        EXPECT_EQ(b, 1.5);
        // Both passes use the same simulated controller, so the ids are put back before the next
        // open.
        for (uint16_t id : {1, 2, 9, 10, 11, 14, 16, 63, 112, 280}) ctl.params.define(id);
        tob_board_close(kConn);
    }
    // A bad connection number: 9, outputs untouched.
    uint16_t mode = 7;
    EXPECT_EQ(tob_get_plan_mode(255, 0, &mode), 9);
    EXPECT_EQ(mode, 7);
}

TEST_F(AxisConfigTest, ExtensionAxes) {
    open();
    // Extension axes are numbered straight after the controller's own, so the total is the first
    // of them.
    const uint16_t e = info().m_wTotalAxes;  // extension axis 0
    ext.clear_commands();
    ASSERT_EQ(tob_set_pulse_outmode(kConn, e, 2), 0);
    ASSERT_EQ(tob_set_softlimit_unit(kConn, e, 1, 0, 1, -2.0, 3.0), 0);
    ASSERT_EQ(tob_set_s_profile(kConn, e, 0, 0.25), 0);
    ASSERT_EQ(tob_set_backlash_unit(kConn, e, 0.5), 0);
    std::vector<uint16_t> codes;
    for (const auto& c : ext.commands()) codes.push_back(c.code);
    // One command per setter, in call order: pulse output 18, soft limits 14, S profile 3,
    // backlash 19.
    EXPECT_EQ(codes, (std::vector<uint16_t>{18, 14, 3, 19}));
    // The extension takes the byte settings in whole registers: beyond a byte they go as they are.
    ext.clear_commands();
    ASSERT_EQ(tob_set_pulse_outmode(kConn, e, 0x1234), 0);
    ASSERT_EQ(tob_set_softlimit_unit(kConn, e, 0x0102, 0x0304, 0x0506, -2.0, 3.0), 0);
    const auto settings = ext.commands();
    ASSERT_EQ(settings.size(), 2u);
    // The words are the code, the axis counted within the extension (0, not e) and the value.
    EXPECT_EQ(settings[0].words, (std::vector<uint16_t>{18, 0, 0x1234}));
    ASSERT_GE(settings[1].words.size(), 5u);
    EXPECT_EQ(std::vector<uint16_t>(settings[1].words.begin(), settings[1].words.begin() + 5),
              (std::vector<uint16_t>{14, 0, 0x0102, 0x0304, 0x0506}));
    double backlash = 0;
    ASSERT_EQ(tob_get_backlash_unit(kConn, e, &backlash), 0);
    // Set further up in this test. 0.5 is exact as an f32, so no widening is needed in the
    // comparison.
    EXPECT_EQ(backlash, 0.5);

    // Values beyond the controller's thousandths fields reach the extension as they are (its
    // registers carry f32); only the controller's own axes refuse them, sending nothing.
    struct Wide {
        const char* name;
        // The axis is a parameter here so that the same call can run on the extension axis and on
        // the controller's axis 0.
        uint16_t (*call)(uint16_t, uint16_t);
        uint16_t code;
        // For the soft limits it is 5, as enable, source and action come before the negative
        // limit. For the S profile it is 2, directly after code and axis.
        size_t reg;  // where the wide value sits among the registers, code and axis first
        float value;
    } wide[] = {
        {"soft limits", [](uint16_t c, uint16_t a) { return tob_set_softlimit_unit(c, a, 1, 0, 1, -1e16, 1.0); }, 14, 5,
         -1e16f},
        {"s profile", [](uint16_t c, uint16_t a) { return tob_set_s_profile(c, a, 0, 3e6); }, 3, 2, 3e6f},
    };
    for (const Wide& w : wide) {
        SCOPED_TRACE(w.name);
        ext.clear_commands();
        ASSERT_EQ(w.call(kConn, e), 0);
        const auto commands = ext.commands();
        ASSERT_EQ(commands.size(), 1u);
        const std::vector<uint16_t> words = commands[0].words;
        EXPECT_EQ(words[0], w.code);
        const auto bits = std::bit_cast<uint32_t>(w.value);
        ASSERT_GE(words.size(), w.reg + 2);
        // A float takes two registers, low word first: 3e6f has the bits 0x4A371B00 and is sent as
        // 0x1B00, 0x4A37.
        EXPECT_EQ(std::vector<uint16_t>(words.begin() + w.reg, words.begin() + w.reg + 2),
                  (std::vector<uint16_t>{static_cast<uint16_t>(bits & 0xFFFF), static_cast<uint16_t>(bits >> 16)}));
        ctl.sim.clear_requests();
        // In thousandths, -1e16 is -1e19, below the i64 minimum of about -9.22e18, and 3e6 is 3e9,
        // above the i32 maximum of 2147483647.
        EXPECT_EQ(w.call(kConn, 0), 2);
        EXPECT_TRUE(trace(ctl.sim).empty());
    }

    // The fractional number and the plan mode go to the controller unchanged.
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_set_pulse_fractional_number(kConn, e, 3), 0);
    ASSERT_EQ(tob_set_plan_mode(kConn, e, 1), 0);
    // Here the index is the full axis number e, not the number within the extension.
    EXPECT_EQ(writes(),
              (std::vector<std::string>{"280/" + std::to_string(e) + "=3", "112/" + std::to_string(e) + "=1"}));
}

TEST_F(AxisConfigTest, LogLines) {
    open();
    DebugCapture log;
    // With this mode successful calls are logged too. The variable is global, so it is set back
    // before the checks to keep later tests unaffected.
    mh::link::g_nCtrlLogMode = 1;
    tob_set_pulse_outmode(kConn, 1, 2);
    uint16_t number = 0;
    tob_get_pulse_fractional_number(kConn, 1, &number);
    tob_set_softlimit_unit(kConn, 1, 1, 0, 1, -1.5, 2.5);
    tob_set_s_profile(kConn, 1, 1, 0.5);
    // A null output pointer is accepted: the call returns 0 and its line still shows a mode.
    tob_get_plan_mode(kConn, 1, nullptr);
    tob_set_backlash_unit(kConn, 1, 0.25);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // Lines come in call order, each ended by CRLF, with doubles printed to six decimals. Some
    // fields use "=" (outmode, number) and the others ":", and the comparison is exact.
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_set_pulse_outmode:ConnectNo:5,axis:1,outmode=2,return:0\r\n",
                               "tob_get_pulse_fractional_number:ConnectNo:5,axis:1,number=0,return:0\r\n",
                               "tob_set_softlimit_unit:ConnectNo:5,axis:1,enable:1,source_sel:0,SL_action:1,"
                               "N_limit:-1.500000,P_limit:2.500000,return:0\r\n",
                               "tob_set_s_profile:ConnectNo:5,axis:1,s_mode:1,s_para:0.500000,return:0\r\n",
                               "tob_get_plan_mode:ConnectNo:5,axis:1,mode:0,return:0\r\n",
                               "tob_set_backlash_unit:ConnectNo:5,axis:1,backlash:0.250000,return:0\r\n",
                           }));
}
}  // namespace MH_TEST_UNIT
}  // namespace
