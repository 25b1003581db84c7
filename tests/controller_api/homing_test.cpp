// Homing through the exported calls: the home mode on both parameter forms and for local and
// bus axes, speed and profile forms, the search behind its gate, the limit switch as origin,
// the extra encoder scaling, the redirects of extension axes, and whole home searches against
// the simulated controller.
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "controller/axis_config_model.h"
#include "param_writes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// With all feature levels at 0 the library falls back to its older request forms. The tests below
// see this as the f32 home profile and as extra encoder values sent in thousandths.
mh::sim::ControllerProfile older() {
    auto p = mh::sim::personas::standalone();
    p.persona.feature_levels.fill(0);
    return p;
}

// Moves take no time by default, so a test that needs a busy axis must hold it or set a move time
// itself. The configuration model is built on the base fixture's simulator and is destroyed before
// the base is.
class HomingTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    // An entry reads parameter/axis=value, in sending order: "154/1=4" is the value 4 written to
    // parameter 154 of axis 1.
    std::vector<std::string> writes() { return param_writes(ctl.sim); }
    mh::sim::AxisConfigModel cfg{ctl.sim};
};

// Puts a little-endian double together byte by byte, so the result does not depend on the host's
// byte order: b[at] gives the lowest 8 bits, b[at + 7] is shifted by 56. The caller must make sure
// that eight bytes are there.
double f64_at(const Bytes& b, size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
    return std::bit_cast<double>(v);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Both kinds of controller must end with the same settings. They differ in one extra write: where
// 154 is answered with 21510, the mode goes to parameter 13 as well.
TEST_F(HomingTest, HomeModeOnBothParameterForms) {
    for (bool old_form : {false, true}) {
        SCOPED_TRACE(old_form ? "controller answering 21510" : "newer controller");
        open(old_form ? mh::sim::personas::old_home_mode() : mh::sim::personas::standalone());
        ASSERT_EQ(tob_set_homemode(kConn, 1, 1, 1.2345, 3, 2), 0);
        // Direction, speed and position source follow the mode. The speed 1.2345 becomes 1234.5
        // thousandths and is cut to 1234, not rounded.
        const std::vector<std::string> tail = {"12/1=1", "6/1=1234", "217/1=2"};
        // The mode is sent plus 1, so 3 becomes 4. The write to 154 is listed even when it is
        // refused, since the list is made from requests and not from what was stored.
        std::vector<std::string> expected = {"154/1=4"};
        if (old_form) expected.push_back("13/1=4");
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(writes(), expected);

        // The starting 9 is none of the expected values, so an output left unwritten would fail.
        uint16_t dir = 9, mode = 9, source = 9;
        double vel = 0;
        EXPECT_EQ(tob_get_homemode(kConn, 1, &dir, &vel, &mode, &source), 0);
        EXPECT_EQ(dir, 1);
        EXPECT_EQ(mode, 3);
        // The stored 1234 thousandths read back as 1.0: what the setter accepts in fractions, the
        // getter returns without them.
        EXPECT_EQ(vel, 1.0);  // whole units
        EXPECT_EQ(source, 2);
        // The next round opens the same connection number with another controller, so this one has
        // to be closed first.
        tob_board_close(kConn);
    }
}

// Parameter replies laid out by hand, read through the homing getters.
TEST_F(HomingTest, ParameterReadsLaidByHand) {
    open();
    ctl.sim.clear_requests();
    // 154: the 16-bit value less 1; 12: a zero low byte is direction 0; 6: unsigned thousandths
    // with the fraction dropped; 217: the low byte.
    ctl.sim.script(1, Reply::ok(le(0xABCD0005, 4)));
    ctl.sim.script(1, Reply::ok(le(0xFFFFFF00, 4)));
    // This is 4294967294 when unsigned, so 4294967.294 before the fraction is dropped. Taken as
    // signed it would be -2 and the speed would come out near zero.
    ctl.sim.script(1, Reply::ok(le(0xFFFFFFFE, 4)));
    ctl.sim.script(1, Reply::ok(le(0x00001203, 4)));
    uint16_t dir = 9, mode = 9, source = 9;
    double vel = 0;
    ASSERT_EQ(tob_get_homemode(kConn, 2, &dir, &vel, &mode, &source), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(vel, 4294967.0);
    EXPECT_EQ(source, 3);
    std::vector<uint16_t> ids;
    // The first argument word of a read is the parameter number. The order matters, because
    // scripted replies are handed out in the order of the reads.
    for (const auto& r : ctl.sim.requests_for(1)) ids.push_back(le16(r.args(), 0));
    EXPECT_EQ(ids, (std::vector<uint16_t>{154, 12, 6, 217}));

    // The older parameter: 154 answered 21510, the low byte of 13 less 1.
    ctl.sim.script(1, Reply::status(21510));
    // The low byte 0x07 less 1 gives mode 6; the bytes above it must not leak into the result.
    ctl.sim.script(1, Reply::ok(le(0x11223307, 4)));
    // The value is not zero but its low byte is, so the direction is still 0.
    ctl.sim.script(1, Reply::ok(le(0x00000100, 4)));
    ctl.sim.script(1, Reply::ok(le(1999, 4)));
    ctl.sim.script(1, Reply::ok(le(0xFF, 4)));
    ASSERT_EQ(tob_get_homemode(kConn, 2, &dir, &vel, &mode, &source), 0);
    EXPECT_EQ(mode, 6);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(vel, 1.0);
    EXPECT_EQ(source, 0xFF);

    // 7: the home speed, unsigned thousandths with the fraction dropped.
    double speed = 0;
    // Unsigned this is 2147487743, which gives 2147487; the top bit is set to catch a signed
    // conversion.
    ctl.sim.script(1, Reply::ok(le(0x80000fff, 4)));
    ASSERT_EQ(tob_get_homespeed_unit(kConn, 2, &speed), 0);
    EXPECT_EQ(speed, 2147487.0);
    // 26, 50 and 49, 122, 15 (index axis | 0x80).
    uint16_t a = 0, b = 0;
    double filter = 9;
    ctl.sim.script(1, Reply::ok(le(0x010203E1, 4)));
    ASSERT_EQ(tob_get_home_pin_logic(kConn, 2, &a, &filter), 0);
    EXPECT_EQ(a, 0xE1);
    // The reply has no filter in it, so the getter writes 0 over the 9 set before.
    EXPECT_EQ(filter, 0.0);
    // The getter reads the logic first and then the mode, the reverse of the order in which the
    // setter writes them. Swapping these replies would swap the outputs.
    ctl.sim.script(1, Reply::ok(le(0x010203E2, 4)));
    ctl.sim.script(1, Reply::ok(le(0x010203E3, 4)));
    ASSERT_EQ(tob_get_ez_mode(kConn, 2, &a, &b, &filter), 0);
    EXPECT_EQ(a, 0xE2);
    EXPECT_EQ(b, 0xE3);
    ctl.sim.script(1, Reply::ok(le(0xABCD1234, 4)));
    ASSERT_EQ(tob_get_ez_count(kConn, 2, &a), 0);
    EXPECT_EQ(a, 0x1234);
    ctl.sim.clear_requests();
    ctl.sim.script(1, Reply::ok(le(0x010203E4, 4)));
    b = 9;
    ASSERT_EQ(tob_get_extra_encoder_mode(kConn, 2, &a, &b), 0);
    EXPECT_EQ(a, 0xE4);
    EXPECT_EQ(b, 0);
    // The axis word carries the mark bit: 2 | 0x80 is 0x82.
    EXPECT_EQ(last_args(ctl.sim, 1), cat({le(15, 2), le(0x82, 2)}));
}

TEST_F(HomingTest, BusAxisWritesOnlyModeAndDirection) {
    open(mh::sim::personas::ethercat());
    // Local axes come first in the numbering, so their count is the index of the first bus axis.
    // The check after it makes sure that this controller has one.
    const uint16_t bus_axis = info().m_wLocalAxes;
    ASSERT_LT(bus_axis, info().m_wTotalAxes);
    ASSERT_EQ(tob_set_homemode(kConn, bus_axis, 0, 1.5, 0, 1), 0);
    const std::string idx = "/" + std::to_string(bus_axis);
    // The speed 1.5 and the source 1 given to the call leave no write behind; mode 0 goes out as
    // 1.
    EXPECT_EQ(writes(), (std::vector<std::string>{"154" + idx + "=1", "12" + idx + "=0"}));
    uint16_t source = 9, dir = 9, mode = 9;
    double vel = 9;
    ASSERT_EQ(tob_get_homemode(kConn, bus_axis, &dir, &vel, &mode, &source), 0);
    // The two settings that a bus axis lacks are set to 0 and not left at 9.
    EXPECT_EQ(vel, 0.0);
    EXPECT_EQ(source, 0);
    // On a bus axis the speed mode is not sent, so it is not checked either.
    EXPECT_EQ(tob_set_homemode(kConn, bus_axis, 0, -1.0, 0, 1), 0);
}

TEST_F(HomingTest, HomeModeFailures) {
    open();
    struct Case {
        const char* name;
        double vel_mode;
    } bad[] = {{"negative", -1.0}, {"NaN", std::nan("")}, {"beyond u32", 4294968.0}};
    // The last value shows the upper limit: 4294968.0 makes 4294968000 thousandths, more than the
    // 4294967295 that 32 unsigned bits hold.
    for (auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tob_set_homemode(kConn, 0, 0, c.vel_mode, 1, 0), 2);
    }
    // The mode goes plus 1 into the 16-bit value of parameter 154: 0xFFFF would not fit.
    EXPECT_EQ(tob_set_homemode(kConn, 0, 0, 1.0, 0xFFFF, 0), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    // The largest mode that still fits: 0xFFFE plus 1 is 0xFFFF.
    ASSERT_EQ(tob_set_homemode(kConn, 0, 0, 1.0, 0xFFFE, 0), 0);
    const auto sent = ctl.sim.requests_for(2);
    const auto mode_write = sent.front().args();
    // A parameter write is laid out as the number in 2 bytes, the axis in 2 and the value in 4.
    EXPECT_EQ(Bytes(mode_write.begin(), mode_write.end()), cat({le(154, 2), le(0, 2), le(0xFFFF, 4)}));
    ctl.sim.clear_requests();

    // A failed mode write ends the call.
    ctl.sim.script(2, Reply::status(35));
    EXPECT_EQ(tob_set_homemode(kConn, 0, 0, 1, 1, 0), 35);
    // The refused mode write is the one request seen; direction, speed and source are not sent
    // after it.
    EXPECT_EQ(writes().size(), 1u);

    // A failed mode read: its status, every value as it was.
    ctl.params.forget(154);
    ctl.params.forget(12);
    ctl.params.forget(6);
    uint16_t dir = 7, mode = 7, source = 7;
    double vel = 7.5;
    // Status 17 is the simulator's answer for a parameter it has been told to forget.
    EXPECT_EQ(tob_get_homemode(kConn, 0, &dir, &vel, &mode, &source), 17);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(dir, 7);
    EXPECT_EQ(vel, 7.5);
    EXPECT_EQ(source, 7);
    // One byte where a value of four is expected counts as a short reply and gives 18, not a mode
    // of 2.
    ctl.sim.script(1, Reply::ok(Bytes{0x03}));
    EXPECT_EQ(tob_get_homemode(kConn, 0, &dir, &vel, &mode, &source), 18);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(dir, 7);

    // Every later read that fails ends the call too, with its status and every value as it was
    // (a failure value could not be told from a setting).
    const struct {
        const char* what;
        std::vector<Reply> replies;  // mode, direction, speed mode, position source
        uint16_t status;
    } later[] = {
        {"the direction", {Reply::ok(le(4, 4)), Reply::status(19)}, 19},
        {"the speed mode", {Reply::ok(le(4, 4)), Reply::ok(le(1, 4)), Reply::status(19)}, 19},
        {"the position source",
         {Reply::ok(le(4, 4)), Reply::ok(le(1, 4)), Reply::ok(le(2000, 4)), Reply::status(19)},
         19},
        {"the older mode", {Reply::status(21510), Reply::status(19)}, 19},
    };
    // The replies are queued before the requests are cleared; clearing drops the record of past
    // requests and keeps the queue.
    for (const auto& r : later) {
        SCOPED_TRACE(r.what);
        for (const Reply& reply : r.replies) ctl.sim.script(1, reply);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_get_homemode(kConn, 0, &dir, &vel, &mode, &source), r.status);
        // As many requests as replies means that nothing was read after the failing one.
        EXPECT_EQ(trace(ctl.sim).size(), r.replies.size());
        EXPECT_EQ(mode, 7);
        EXPECT_EQ(dir, 7);
        EXPECT_EQ(vel, 7.5);
        EXPECT_EQ(source, 7);
    }
    // A complete read at the end proves that the outputs can change after all the failures, and
    // that no scripted reply was left over from the loop to shift these four.
    ctl.sim.script(1, Reply::ok(le(4, 4)));
    ctl.sim.script(1, Reply::ok(le(1, 4)));
    ctl.sim.script(1, Reply::ok(le(2500, 4)));
    ctl.sim.script(1, Reply::ok(le(0x103, 4)));
    ASSERT_EQ(tob_get_homemode(kConn, 0, &dir, &vel, &mode, &source), 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(vel, 2.0);
    EXPECT_EQ(source, 3);
}

TEST_F(HomingTest, HomeSpeedLimitsAndWholeUnitReads) {
    open();
    // 4294967.5 is refused because its 4294967500 thousandths exceed 32 unsigned bits. Zero is
    // refused as well: a home speed must be positive.
    for (double bad : {0.0, -1.0, 4294967.5, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(tob_set_homespeed_unit(kConn, 1, bad), 2);
    }
    EXPECT_TRUE(trace(ctl.sim).empty());
    // The largest whole speed that fits: 4294967000 thousandths are below the limit of 4294967295.
    ASSERT_EQ(tob_set_homespeed_unit(kConn, 1, 4294967.0), 0);
    ASSERT_EQ(tob_set_homespeed_unit(kConn, 2, 12.3456), 0);
    // The list prints values as signed 32-bit numbers, hence the cast: 4294967000 appears as -296.
    EXPECT_EQ(writes(),
              (std::vector<std::string>{"7/1=" + std::to_string(static_cast<int32_t>(4294967000u)), "7/2=12345"}));
    double speed = 0;
    ASSERT_EQ(tob_get_homespeed_unit(kConn, 2, &speed), 0);
    EXPECT_EQ(speed, 12.0);
    // This getter does not report a failed read. It returns 0 with a value of all ones, and
    // 4294967295 thousandths show as 4294967.0.
    ctl.params.forget(7);
    ASSERT_EQ(tob_get_homespeed_unit(kConn, 2, &speed), 0);
    EXPECT_EQ(speed, 4294967.0);
}

// The same call sends doubles or floats depending on the controller, and the reply is measured
// against the form in use.
TEST_F(HomingTest, ProfileFormsAndReplyCapacities) {
    for (bool f64 : {true, false}) {
        SCOPED_TRACE(f64 ? "f64" : "f32");
        open(f64 ? mh::sim::personas::standalone() : older());
        ASSERT_EQ(tob_set_home_profile_unit(kConn, 2, 1.0, 20.0, 0.1, 0.2), 0);
        const Bytes args = last_args(ctl.sim, 371);
        // Four bytes come before the four values: 4 + 4 * 8 is 36 with doubles, 4 + 4 * 4 is 20
        // with floats. The second double, the maximum speed, therefore starts at byte 12.
        ASSERT_EQ(args.size(), f64 ? 36u : 20u);
        if (f64) {
            EXPECT_EQ(f64_at(args, 12), 20.0);
        }
        double v[4] = {};
        ASSERT_EQ(tob_get_home_profile_unit(kConn, 2, &v[0], &v[1], &v[2], &v[3]), 0);
        EXPECT_EQ(v[1], 20.0);
        // In the older form 0.1 has been through a float, so the exact comparison needs the same
        // rounding on the expected side.
        EXPECT_EQ(v[2], f64 ? 0.1 : static_cast<double>(0.1f));
        // A list longer than the form: 2; one value short of the form, counted so: 18. Both
        // leave the outputs untouched.
        const uint32_t words = f64 ? 8 : 4;
        // The counts are in 4-byte words: 9 and 7 are tried around the 8 of the double form, 5 and
        // 3 around the 4 of the float form.
        const struct {
            uint32_t count;
            uint16_t status;
        } replies[] = {{words + 1, 2}, {words - 1, 18}};
        for (const auto& r : replies) {
            SCOPED_TRACE(r.count);
            // The count matches the data that follows it, so the refusal comes from the length of
            // the list and not from a damaged reply.
            ctl.sim.script(372, Reply::ok(cat({le(r.count, 4), Bytes(4 * r.count, 0x41)})));
            EXPECT_EQ(tob_get_home_profile_unit(kConn, 2, &v[0], &v[1], &v[2], &v[3]), r.status);
            // The outputs still hold the good read from before the loop, not numbers made of 0x41
            // bytes.
            EXPECT_EQ(v[1], 20.0);
            EXPECT_EQ(v[3], f64 ? 0.2 : static_cast<double>(0.2f));
        }
        tob_board_close(kConn);
    }
    open();
    EXPECT_EQ(tob_set_home_profile_unit(kConn, 0, 1, std::nan(""), 0.1, 0.1), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

// The call first asks for the axis state with command 3 and sends the search, command 36, when the
// axis is idle. A held axis gives 4, with no search sent.
TEST_F(HomingTest, HomeMoveWaitsForAnIdleAxis) {
    open();
    ctl.axes.hold(1, true);
    EXPECT_EQ(tob_home_move(kConn, 1), 4);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3}));
    ctl.axes.hold(1, false);
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_home_move(kConn, 1), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3, 36}));
    EXPECT_EQ(last_args(ctl.sim, 36), Bytes{1});
}

// The switch type is translated to another numbering before it is sent. Type 3 has no counterpart:
// the call still returns 0 but sends nothing.
TEST_F(HomingTest, LimitSwitchAsOrigin) {
    struct Case {
        uint16_t type;
        int map_code;  // -1: nothing sent
    } cases[] = {{0, 2}, {1, 0}, {2, 1}, {3, -1}};
    open();
    for (auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Without this, the requests of the earlier types would still be on record and the check
        // for type 3 would fail.
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_set_el_home(kConn, 3, c.type), 0);
        if (c.map_code < 0) {
            EXPECT_TRUE(trace(ctl.sim).empty());
            continue;
        }
        // The wide form: 4 zero bytes, axis, 0, IoType 2 (origin), code, index = axis, filter 0.
        EXPECT_EQ(last_args(ctl.sim, 133),
                  cat({Bytes(4, 0), Bytes{3, 0, 2, static_cast<uint8_t>(c.map_code)}, le(3, 2), le(0, 4)}));
    }
}

TEST_F(HomingTest, ExtraEncoderScaling) {
    for (bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "newer" : "older");
        open(newer ? mh::sim::personas::standalone() : older());
        ASSERT_EQ(tob_set_extra_encoder(kConn, 1, 5), 0);
        // The request holds the value in 8 bytes and then the axis. The older controller takes
        // thousandths, so 5 is sent as 5000.
        EXPECT_EQ(last_args(ctl.sim, 1027), cat({le(newer ? 5 : 5000, 8), Bytes{1}}));
        ctl.sim.clear_requests();
        // Scaled by 1000 this is 3000000000, beyond a signed 32-bit number, so the older form
        // refuses it with nothing sent. The newer form sends the value unscaled and accepts it.
        EXPECT_EQ(tob_set_extra_encoder(kConn, 1, 3000000), newer ? 0 : 2);
        EXPECT_EQ(ctl.sim.requests_for(1027).size(), newer ? 1u : 0u);
        ASSERT_EQ(tob_set_extra_encoder(kConn, 1, -7), 0);
        int32_t value = 0;
        ASSERT_EQ(tob_get_extra_encoder(kConn, 1, &value), 0);
        // The sign and the amount survive both forms, so the getter undoes the scaling that the
        // setter applied.
        EXPECT_EQ(value, -7);
        // A failed read returns 0 and leaves the value.
        ctl.sim.script(1026, Reply::status(35));
        EXPECT_EQ(tob_get_extra_encoder(kConn, 1, &value), 0);
        EXPECT_EQ(value, -7);
        tob_board_close(kConn);
    }
    open();
    ASSERT_EQ(tob_set_extra_encoder_mode(kConn, 3, 2), 0);
    // The write goes to axis 3 | 0x80, which is 131.
    EXPECT_EQ(writes(), (std::vector<std::string>{"15/131=2"}));
    uint16_t mode = 0, reserved = 9;
    ASSERT_EQ(tob_get_extra_encoder_mode(kConn, 3, &mode, &reserved), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(reserved, 0);
}

// The extra encoder mode is parameter 15 at the axis with bit 7 set: the axis has seven bits, and
// one beyond them (which would reach another axis's encoder, or be cut) gives 2 with nothing sent
// and no output written.
TEST_F(HomingTest, ExtraEncoderModeAxisFitsBelowItsMark) {
    open();
    const struct {
        uint16_t axis;
        const char* write;  // nullptr: refused
    } cases[] = {{0, "15/128=5"}, {127, "15/255=5"}, {128, nullptr}, {0x0103, nullptr}, {0xFFFF, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        ctl.sim.clear_requests();
        // The write text also tells whether the axis is accepted. 127 is the last that fits, since
        // 127 | 0x80 is 255; 128 already has the mark bit set.
        EXPECT_EQ(tob_set_extra_encoder_mode(kConn, c.axis, 5), c.write ? 0 : 2);
        uint16_t mode = 9, reserved = 9;
        EXPECT_EQ(tob_get_extra_encoder_mode(kConn, c.axis, &mode, &reserved), c.write ? 0 : 2);
        if (c.write) {
            EXPECT_EQ(writes(), (std::vector<std::string>{c.write}));
            EXPECT_EQ(mode, 5);
            EXPECT_EQ(reserved, 0);
        } else {
            EXPECT_TRUE(trace(ctl.sim).empty());
            EXPECT_EQ(mode, 9);
            // The refused getter must leave the reserved output alone too, although a successful
            // one sets it to 0.
            EXPECT_EQ(reserved, 9);
        }
    }
}

TEST_F(HomingTest, SignalSettingsOfTheSearch) {
    open();
    ASSERT_EQ(tob_set_ez_mode(kConn, 2, 1, 3, 0.5), 0);
    ASSERT_EQ(tob_set_home_pin_logic(kConn, 255, 1, 0.01), 0);
    ASSERT_EQ(tob_set_ez_count(kConn, 2, 300), 0);
    // The filter times 0.5 and 0.01 do not appear in any write. Axis 255 is passed on as it
    // stands.
    EXPECT_EQ(writes(), (std::vector<std::string>{"49/2=3", "50/2=1", "26/255=1", "122/2=300"}));
    uint16_t logic = 0, mode = 0, count = 0;
    double filter = 9;
    ASSERT_EQ(tob_get_ez_mode(kConn, 2, &logic, &mode, &filter), 0);
    EXPECT_EQ(logic, 1);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(filter, 0.0);
    ASSERT_EQ(tob_get_ez_count(kConn, 2, &count), 0);
    EXPECT_EQ(count, 300);
    // These two getters hide a failed read as well: they return 0 and give all ones cut to the
    // width of the setting, 0xFFFF for the count and 255 for the logic.
    ctl.params.forget(122);
    ctl.params.forget(26);
    ASSERT_EQ(tob_get_ez_count(kConn, 2, &count), 0);
    EXPECT_EQ(count, 0xFFFF);
    ASSERT_EQ(tob_get_home_pin_logic(kConn, 2, &logic, &filter), 0);
    EXPECT_EQ(logic, 255);
    // Both settings are sent whatever the mode's write answered; the first failure is the call's.
    const struct {
        const char* what;
        std::vector<Reply> replies;  // mode, logic
        uint16_t status;
    } refused[] = {
        {"the mode", {Reply::status(35), Reply::ok()}, 35},
        {"the logic", {Reply::ok(), Reply::status(36)}, 36},
        {"both", {Reply::status(35), Reply::status(36)}, 35},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        for (const Reply& reply : r.replies) ctl.sim.script(2, reply);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_set_ez_mode(kConn, 2, 1, 3, 0), r.status);
        // Two writes in each case: a refused mode does not keep the logic from being sent. With
        // both refused the result is 35, the status of the first.
        EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 2", "cmd 2"}));
    }
}

TEST_F(HomingTest, MapsRetractAndHomePosition) {
    open();
    ASSERT_EQ(tob_set_home_finish_map(kConn, 1, 1, 2, 0x6041, 3, 10, 1), 0);
    uint16_t v[6] = {};
    ASSERT_EQ(tob_get_home_finish_map(kConn, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(std::vector<uint16_t>(v, v + 6), (std::vector<uint16_t>{1, 2, 0x6041, 3, 10, 1}));
    // An output not given: 2 before anything is sent, no output written, no log line.
    DebugCapture log;
    // Mode 1 logs successful calls too, so an empty capture shows that the check for missing
    // outputs ends the call before it reaches its logging.
    mh::link::g_nCtrlLogMode = 1;
    uint16_t w[3] = {7, 7, 7};
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_get_home_finish_map(kConn, 1, &w[0], &w[1], &w[2], nullptr, nullptr, nullptr), 2);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    EXPECT_EQ(std::vector<uint16_t>(w, w + 3), (std::vector<uint16_t>{7, 7, 7}));
    EXPECT_TRUE(log.calls().empty());
    // Set back at once, because the rest of the test runs with the capture still in place.
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;

    ASSERT_EQ(tob_set_ez_map_input(kConn, 1, 1, 2, 3, 4), 0);
    uint16_t e[4] = {};
    ASSERT_EQ(tob_get_ez_map_input(kConn, 1, &e[0], &e[1], &e[2], &e[3]), 0);
    EXPECT_EQ(std::vector<uint16_t>(e, e + 4), (std::vector<uint16_t>{1, 2, 3, 4}));

    ASSERT_EQ(tob_set_el_ret_deviation_unit(kConn, 2, 1, 0.75), 0);
    uint16_t enable = 0;
    double dev = 0;
    ASSERT_EQ(tob_get_el_ret_deviation_unit(kConn, 2, &enable, &dev), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(dev, 0.75);

    ASSERT_EQ(tob_set_home_position_unit(kConn, 2, 1, -12.5), 0);
    // One byte for the axis, one for the enable flag, then the position as a little-endian double.
    EXPECT_EQ(last_args(ctl.sim, 373), cat({Bytes{2, 1}, f64le(-12.5)}));
    double pos = 0;
    ASSERT_EQ(tob_get_home_position_unit(kConn, 2, &enable, &pos), 0);
    EXPECT_EQ(pos, -12.5);
    // Failed commands leave the outputs.
    ctl.sim.script(374, Reply::status(35));
    EXPECT_EQ(tob_get_home_position_unit(kConn, 2, &enable, &pos), 35);
    EXPECT_EQ(pos, -12.5);
    EXPECT_EQ(tob_set_home_position_unit(kConn, 2, 1, std::nan("")), 2);
}

TEST_F(HomingTest, ExtensionAxesGoToTheExtension) {
    mh::sim::ExtensionModel ext{ctl.sim};
    open();
    // The controller's own axes are numbered below the total, so the total itself is the first
    // number that belongs to the extension.
    const uint16_t axis = info().m_wTotalAxes;  // extension axis 0
    ASSERT_EQ(tob_set_homemode(kConn, axis, 1, 2.0, 3, 4), 0);
    ASSERT_EQ(tob_set_home_profile_unit(kConn, axis, 1, 2, 3, 4), 0);
    ASSERT_EQ(tob_set_home_pin_logic(kConn, axis, 1, 0), 0);
    ASSERT_EQ(tob_home_move(kConn, axis), 0);
    std::vector<uint16_t> codes;
    for (auto& c : ext.commands()) codes.push_back(c.code);
    // One extension command for each of the four calls, in calling order: home mode, profile,
    // origin logic, home move.
    EXPECT_EQ(codes, (std::vector<uint16_t>{4, 6, 5, 9}));
    // Direction 1, mode 3 and source 4 close the command. The mode is sent as given, without the
    // plus 1 of parameter 154, and the speed 2.0 is not among the words.
    EXPECT_EQ(ext.commands()[0].words, (std::vector<uint16_t>{4, 0, 1, 3, 4}));
    // Checked before the call with axis 255 below, which does write a parameter on the controller.
    EXPECT_TRUE(ctl.sim.requests_for(2).empty());
    // Axis 255 sets the origin logic of every controller axis, not an extension axis.
    ASSERT_EQ(tob_set_home_pin_logic(kConn, 255, 0, 0), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{"26/255=0"}));
}

TEST_F(HomingTest, WholeHomeSearch) {
    for (bool old_form : {false, true}) {
        SCOPED_TRACE(old_form ? "controller answering 21510" : "newer controller");
        open(old_form ? mh::sim::personas::old_home_mode() : mh::sim::personas::standalone());
        // With the fixture's move time of 0 the search could be over before the checks for a
        // running axis; 60 ms leaves time to see it busy.
        ctl.axes.set_move_time_ms(60);
        // The switch position is also the expected end position of the search.
        ctl.home.set_home_switch(2, -7.25);
        ASSERT_EQ(tob_set_homemode(kConn, 2, 0, 1.0, 1, 0), 0);
        ASSERT_EQ(tob_set_home_profile_unit(kConn, 2, 1.0, 10.0, 0.1, 0.1), 0);
        ASSERT_EQ(tob_home_move(kConn, 2), 0);
        EXPECT_EQ(tob_check_done(kConn, 2), 0);
        uint16_t state = 9;
        ASSERT_EQ(tob_get_home_result(kConn, 2, &state), 0);
        // While the search runs, the result state is 0; it becomes 1 when the origin has been
        // found.
        EXPECT_EQ(state, 0);
        // The time limit turns a search that never ends into a failed check on the state instead
        // of a test that hangs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Both conditions have to hold, the axis stopped and the result 1, since the two are read
        // by separate requests and either may change first.
        while ((tob_check_done(kConn, 2) == 0 || state != 1) && std::chrono::steady_clock::now() < until) {
            ASSERT_EQ(tob_get_home_result(kConn, 2, &state), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(state, 1);
        double pos = 0;
        ASSERT_EQ(tob_get_position_unit(kConn, 2, &pos), 0);
        EXPECT_EQ(pos, -7.25);
        uint16_t mode = 0, dir = 0, source = 0;
        double vel = 0;
        ASSERT_EQ(tob_get_homemode(kConn, 2, &dir, &vel, &mode, &source), 0);
        // The search leaves the configured mode as it was, on both parameter forms.
        EXPECT_EQ(mode, 1);
        tob_board_close(kConn);
    }
}

// Four calls are made but two lines expected: the extra encoder calls leave no log line, even in
// mode 1. The speed 0.5 is logged as given by the setter and as 0.000000 by the getter, which
// drops the fraction.
TEST_F(HomingTest, LogLines) {
    open();
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    tob_set_homemode(kConn, 1, 1, 0.5, 2, 0);
    uint16_t dir = 0, mode = 0, source = 0;
    double vel = 0;
    tob_get_homemode(kConn, 1, &dir, &vel, &mode, &source);
    int32_t v = 0;
    tob_set_extra_encoder(kConn, 1, 1);
    tob_get_extra_encoder(kConn, 1, &v);
    EXPECT_EQ(
        log.calls(),
        (std::vector<std::string>{
            "tob_set_homemode:ConnectNo:5,axis:1,home_dir:1,vel_mode:0.500000,home_mode:2,pos_source:0,return:0\r\n",
            "tob_get_homemode:ConnectNo:5,axis:1,home_dir:1,vel_mode:0.000000,mode:2,pos_source:0,return:0\r\n"}));
    // Back to the default before the last call, which checks the status for a bad connection and
    // no longer the log.
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    EXPECT_EQ(tob_set_homemode(255, 1, 1, 0.5, 2, 0), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
