// Axis state and positions: done flags, signal and enable words, stops and stop reasons, run
// modes, the pulse equivalent, and positions in both number forms and for every axis.
#include <algorithm>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::ControllerProfile;
using mh::sim::Reply;
namespace personas = mh::sim::personas;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class AxisStateTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
};

ControllerProfile integer_form() {
    ControllerProfile s = personas::standalone();
    s.persona.feature_levels.fill(0);
    return s;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisStateTest, DoneState) {
    open();
    EXPECT_EQ(tob_check_done(kConn, 0), 1);
    int16_t done = -1;
    ASSERT_EQ(tob_check_done_ex(kConn, 0, &done), 0);
    EXPECT_EQ(done, 1);
    ctl.axes.hold(0, true);
    EXPECT_EQ(tob_check_done(kConn, 0), 0);
    ASSERT_EQ(tob_check_done_ex(kConn, 0, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(last_args(ctl.sim, 3), (Bytes{0}));

    // Failures: the boolean reads "not done", the status form reports and keeps `done`.
    ctl.sim.script(3, Reply::status(30));
    EXPECT_EQ(tob_check_done(kConn, 1), 0);
    ctl.sim.script(3, Reply::status(30));
    done = 7;
    EXPECT_EQ(tob_check_done_ex(kConn, 1, &done), 30);
    EXPECT_EQ(done, 7);
    EXPECT_EQ(tob_check_done(255, 0), 0);
    EXPECT_EQ(tob_check_done_ex(255, 0, &done), 0);
    EXPECT_EQ(done, 7);

    // An axis beyond the controller's four with no extension there: both forms say not done,
    // and nothing is asked.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_check_done(kConn, 4), 0);
    done = 7;
    EXPECT_EQ(tob_check_done_ex(kConn, 4, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

TEST_F(AxisStateTest, SignalAndEnableWords) {
    open();
    std::array<uint8_t, 17> zeros{};
    ctl.axes.set_io_record(1, zeros, zeros);
    EXPECT_EQ(tob_axis_io_status(kConn, 1), 0x0FFFu);
    EXPECT_EQ(tob_axis_io_enable_status(kConn, 1), 0u);
    EXPECT_EQ(last_args(ctl.sim, 69), (Bytes{0x81}));

    // Each bit of the word comes from one byte of the reply data.
    const size_t data_byte_of_bit[12] = {1, 5, 4, 10, 0, 2, 14, 13, 3, 12, 11, 16};
    for (size_t bit = 0; bit < 12; ++bit) {
        SCOPED_TRACE(bit);
        std::array<uint8_t, 17> signals;
        signals.fill(1);
        signals[data_byte_of_bit[bit]] = 0;
        std::array<uint8_t, 17> enables{};
        enables[data_byte_of_bit[bit]] = 1;
        ctl.axes.set_io_record(2, signals, enables);
        EXPECT_EQ(tob_axis_io_status(kConn, 2), 1u << bit);
        int32_t word = 0;
        ASSERT_EQ(tob_axis_io_status_ex(kConn, 2, &word), 0);
        EXPECT_EQ(word, 1 << bit);
        EXPECT_EQ(tob_axis_io_enable_status(kConn, 2), 1u << bit);
        ASSERT_EQ(tob_axis_io_enable_status_ex(kConn, 2, &word), 0);
        EXPECT_EQ(word, 1 << bit);
    }

    // Failures and refusals.
    ctl.sim.script(69, Reply::status(17));
    EXPECT_EQ(tob_axis_io_status(kConn, 2), 0u);
    ctl.sim.script(69, Reply::ok(Bytes(16, 0)));  // one byte short of the record
    int32_t word = 99;
    EXPECT_EQ(tob_axis_io_status_ex(kConn, 2, &word), 18);
    EXPECT_EQ(word, 99);
    EXPECT_EQ(tob_axis_io_enable_status(kConn, 4), 0xFFFFu);  // beyond the controller's axes
    EXPECT_EQ(tob_axis_io_enable_status_ex(kConn, 4, &word), 2);
    EXPECT_EQ(tob_axis_io_enable_status(255, 0), 0xFFFFu);
    EXPECT_EQ(tob_axis_io_status(255, 0), 0u);
}

TEST_F(AxisStateTest, ModelThatAnswersTheWordItself) {
    ControllerProfile profile = personas::standalone();
    profile.persona.type_id = 0x1271;
    open(profile);
    ctl.sim.script(69, Reply::ok(le(0x0A5A, 2)));
    EXPECT_EQ(tob_axis_io_status(kConn, 3), 0x0A5Au);
    ctl.sim.script(69, Reply::ok(le(0x0123, 2)));
    int32_t word = 0;
    ASSERT_EQ(tob_axis_io_status_ex(kConn, 3, &word), 0);
    EXPECT_EQ(word, 0x0123);
}

TEST_F(AxisStateTest, Stops) {
    open();
    EXPECT_EQ(tob_stop(kConn, 1, 2), 0);  // no such mode: nothing sent
    EXPECT_TRUE(trace(ctl.sim).empty());

    ASSERT_EQ(tob_vmove(kConn, 1, 1), 0);
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_stop(kConn, 1, 0), 0);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 4"}));
    EXPECT_EQ(last_args(ctl.sim, 4), (Bytes{1}));
    int32_t reason = -1;
    ASSERT_EQ(tob_get_stop_reason(kConn, 1, &reason), 0);
    EXPECT_EQ(reason, mh::sim::kStopReasonDecel);
    ASSERT_EQ(tob_clear_stop_reason(kConn, 1), 0);
    ASSERT_EQ(tob_get_stop_reason(kConn, 1, &reason), 0);
    EXPECT_EQ(reason, 0);

    ASSERT_EQ(tob_vmove(kConn, 2, 1), 0);
    ASSERT_EQ(tob_stop(kConn, 2, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 5), (Bytes{2}));

    // The emergency stop reaches every axis; without an extension nothing more goes out.
    ASSERT_EQ(tob_vmove(kConn, 3, 0), 0);
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_emg_stop(kConn), 0);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 5"}));
    EXPECT_EQ(last_args(ctl.sim, 5), (Bytes{255}));
    EXPECT_TRUE(ctl.axes.done(3));

    // A failed reason query reads 0 and the call succeeds.
    ctl.sim.script(8, Reply::status(17));
    reason = -1;
    EXPECT_EQ(tob_get_stop_reason(kConn, 1, &reason), 0);
    EXPECT_EQ(reason, 0);
    // The axis travels in one byte: 256 is refused with nothing asked and the reason untouched.
    ctl.sim.clear_requests();
    reason = -1;
    EXPECT_EQ(tob_get_stop_reason(kConn, 256, &reason), 2);
    EXPECT_EQ(reason, -1);
    EXPECT_TRUE(trace(ctl.sim).empty());

    ASSERT_EQ(tob_userlib_imd_stop(kConn, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 11003), (Bytes{1}));
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_userlib_imd_stop(kConn, 4), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_EQ(tob_stop(255, 0, 0), 9);
    EXPECT_EQ(tob_emg_stop(255), 9);
}

TEST_F(AxisStateTest, RunModes) {
    open();
    ctl.axes.set_run_mode(0, 1);
    ctl.axes.set_run_mode(3, 4);
    int16_t modes[64];
    std::fill(std::begin(modes), std::end(modes), int16_t{-1});
    ASSERT_EQ(tob_get_axis_run_mode(kConn, 255, modes), 0);
    EXPECT_EQ(modes[0], 1);
    EXPECT_EQ(modes[3], 4);
    EXPECT_EQ(modes[4], -1);  // only the controller's axes
    ASSERT_EQ(tob_get_axis_run_mode(kConn, 3, modes), 0);
    EXPECT_EQ(modes[0], 4);
    ctl.sim.script(190, Reply::status(17));
    EXPECT_EQ(tob_get_axis_run_mode(kConn, 3, modes), 17);
    EXPECT_EQ(modes[0], 4);
    EXPECT_EQ(tob_get_axis_run_mode(kConn, 3, nullptr), 9);

    // Every axis: one data byte per controller axis (4 here); fewer is a short reply (18), more
    // than the controller's axes 100; a failure leaves the entries as they were.
    const struct {
        const char* name;
        Bytes data;
        uint16_t status;
        int16_t first, last;
    } all_cases[] = {
        {"a byte per axis", Bytes{7, 8, 9, 10}, 0, 7, 10},
        {"one axis missing", Bytes{7, 8, 9}, 18, -1, -1},
        {"a byte too many", Bytes{7, 8, 9, 10, 11}, 100, -1, -1},
    };
    for (const auto& c : all_cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(190, Reply::ok(c.data));
        std::fill(std::begin(modes), std::end(modes), int16_t{-1});
        EXPECT_EQ(tob_get_axis_run_mode(kConn, 255, modes), c.status);
        EXPECT_EQ(last_args(ctl.sim, 190), (Bytes{255}));
        EXPECT_EQ(modes[0], c.first);
        EXPECT_EQ(modes[3], c.last);
        EXPECT_EQ(modes[4], -1);
    }
}

TEST_F(AxisStateTest, PulseEquivalent) {
    open();
    ASSERT_EQ(tob_set_equiv(kConn, 2, 1000.25), 0);
    const auto stored = ctl.params.value(106, 2);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, le(std::bit_cast<uint32_t>(1000.25f), 4));
    double equiv = 0;
    ASSERT_EQ(tob_get_equiv(kConn, 2, &equiv), 0);
    EXPECT_EQ(equiv, 1000.25);
    // A failed read shows 0 and still succeeds.
    ctl.sim.script(1, Reply::status(17));
    ASSERT_EQ(tob_get_equiv(kConn, 2, &equiv), 0);
    EXPECT_EQ(equiv, 0.0);
}

TEST_F(AxisStateTest, PositionsInTheIntegerForm) {
    open(integer_form());
    ASSERT_EQ(tob_set_position_unit(kConn, 1, -1.2345), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{3, 13}));
    // Truncated toward zero, no rounding.
    EXPECT_EQ(last_args(ctl.sim, 13), cat({le(static_cast<uint64_t>(int64_t{-1234}), 8), Bytes{1}}));
    double pos = 0;
    ASSERT_EQ(tob_get_position_unit(kConn, 1, &pos), 0);
    EXPECT_EQ(last_args(ctl.sim, 11), (Bytes{1}));
    EXPECT_DOUBLE_EQ(pos, -1.234);

    ASSERT_EQ(tob_set_encoder_unit(kConn, 1, 3.0009), 0);
    EXPECT_EQ(last_args(ctl.sim, 14), cat({le(3000, 8), Bytes{1}}));
    ASSERT_EQ(tob_get_encoder_unit(kConn, 1, &pos), 0);
    EXPECT_DOUBLE_EQ(pos, 3.0);
    ASSERT_EQ(tob_set_workpos_unit(kConn, 1, 7.5), 0);
    EXPECT_EQ(last_args(ctl.sim, 16), cat({le(7500, 8), Bytes{1}}));
    ASSERT_EQ(tob_get_workpos_unit(kConn, 1, &pos), 0);
    EXPECT_EQ(last_args(ctl.sim, 10), (Bytes{1}));
    EXPECT_DOUBLE_EQ(pos, 7.5);
    ASSERT_EQ(tob_get_target_position_unit(kConn, 1, &pos), 0);
    EXPECT_EQ(last_args(ctl.sim, 15), (Bytes{1}));
}

// Position replies laid out by hand in the integer form: i64 thousandths beyond i32, negative,
// divided by 1000 for every reader.
TEST_F(AxisStateTest, IntegerPositionsLaidByHand) {
    open(integer_form());
    using Reader = uint16_t (*)(uint16_t, uint16_t, double*);
    const struct {
        const char* name;
        uint16_t cmd;
        Reader read;
    } readers[] = {{"command", 11, tob_get_position_unit},
                   {"work", 10, tob_get_workpos_unit},
                   {"encoder", 12, tob_get_encoder_unit},
                   {"target", 15, tob_get_target_position_unit}};
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        double pos = 0;
        ctl.sim.script(r.cmd, Reply::ok(le(static_cast<uint64_t>(int64_t{-5000000000123}), 8)));
        ASSERT_EQ(r.read(kConn, 2, &pos), 0);
        EXPECT_EQ(last_args(ctl.sim, r.cmd), (Bytes{2}));
        EXPECT_EQ(pos, -5000000000.123);
        ctl.sim.script(r.cmd, Reply::ok(le(uint64_t{0x7FFFFFFFFFFF}, 8)));
        ASSERT_EQ(r.read(kConn, 2, &pos), 0);
        EXPECT_EQ(pos, 140737488355.327);
    }
}

TEST_F(AxisStateTest, PositionsInTheF64Form) {
    open();
    ASSERT_EQ(tob_set_position_unit(kConn, 0, -1.2345), 0);
    EXPECT_EQ(last_args(ctl.sim, 873), cat({f64le(-1.2345), Bytes{0}}));
    double pos = 0;
    ASSERT_EQ(tob_get_position_unit(kConn, 0, &pos), 0);
    EXPECT_EQ(pos, -1.2345);
    ASSERT_EQ(tob_set_encoder_unit(kConn, 0, 2.0), 0);
    EXPECT_EQ(last_args(ctl.sim, 874), cat({f64le(2.0), Bytes{0}}));
    ASSERT_EQ(tob_set_workpos_unit(kConn, 0, 3.0), 0);
    EXPECT_EQ(last_args(ctl.sim, 876), cat({f64le(3.0), Bytes{0}}));
    ASSERT_EQ(tob_pmove_unit(kConn, 0, 4.0, 1), 0);
    ASSERT_EQ(tob_get_target_position_unit(kConn, 0, &pos), 0);
    EXPECT_EQ(last_args(ctl.sim, 875), (Bytes{0}));
    EXPECT_EQ(pos, 4.0);
    ASSERT_EQ(tob_get_workpos_unit(kConn, 0, &pos), 0);
    EXPECT_EQ(last_args(ctl.sim, 870), (Bytes{0}));
}

TEST_F(AxisStateTest, AllAxesReadersFillEveryEntry) {
    open();
    for (uint16_t a = 0; a < 4; ++a) ctl.axes.set_command_position(a, a + 0.5);
    double pos[64];
    std::fill(std::begin(pos), std::end(pos), 99.0);
    ASSERT_EQ(tob_get_position_unit(kConn, 255, pos), 0);
    EXPECT_EQ(last_args(ctl.sim, 871), (Bytes{255}));
    EXPECT_EQ(pos[0], 0.5);
    EXPECT_EQ(pos[3], 3.5);
    EXPECT_EQ(pos[4], 99.0);  // nothing beyond the controller's 4 axes

    // A reply with fewer values than the controller counts is short: 18, nothing stored.
    ctl.axes.set_value_count(2);
    std::fill(std::begin(pos), std::end(pos), 99.0);
    EXPECT_EQ(tob_get_position_unit(kConn, 255, pos), 18);
    EXPECT_EQ(pos[0], 99.0);
    EXPECT_EQ(pos[3], 99.0);
    EXPECT_EQ(tob_get_workpos_unit(kConn, 255, pos), 18);
    EXPECT_EQ(pos[0], 99.0);
    EXPECT_EQ(tob_get_target_position_unit(kConn, 255, pos), 18);
    EXPECT_EQ(pos[0], 99.0);
    EXPECT_EQ(tob_get_encoder_unit(kConn, 255, pos), 18);
    EXPECT_EQ(pos[0], 99.0);
    EXPECT_EQ(pos[3], 99.0);

    // Encoder and target: the reply holds the link's axis count, every axis gets an entry.
    ctl.axes.set_value_count(4);
    std::fill(std::begin(pos), std::end(pos), 99.0);
    ASSERT_EQ(tob_get_encoder_unit(kConn, 255, pos), 0);
    EXPECT_EQ(pos[3], 3.5);
    EXPECT_EQ(pos[4], 99.0);
    ctl.sim.script(872, Reply::status(17));
    std::fill(std::begin(pos), std::end(pos), 99.0);
    EXPECT_EQ(tob_get_encoder_unit(kConn, 255, pos), 17);
    EXPECT_EQ(pos[0], 99.0);  // not written after a failure
    std::fill(std::begin(pos), std::end(pos), 99.0);
    ASSERT_EQ(tob_get_target_position_unit(kConn, 255, pos), 0);
    EXPECT_EQ(pos[2], 2.5);
    ctl.sim.script(875, Reply::status(17));
    std::fill(std::begin(pos), std::end(pos), 99.0);
    EXPECT_EQ(tob_get_target_position_unit(kConn, 255, pos), 17);
    EXPECT_EQ(pos[0], 99.0);  // not written after a failure
}

// The work and target position of an axis past the host's table of 64 are asked like any other
// axis's; the answer is not stored and the call gives the read's status.
TEST_F(AxisStateTest, AxesPastTheTableAreAskedAndNotStored) {
    open();
    using Reader = uint16_t (*)(uint16_t, uint16_t, double*);
    const struct {
        const char* name;
        uint16_t cmd;
        Reader read;
    } readers[] = {{"work", 870, tob_get_workpos_unit}, {"target", 875, tob_get_target_position_unit}};
    for (const auto& r : readers) {
        for (const uint16_t axis : {uint16_t{64}, uint16_t{100}, uint16_t{254}}) {
            SCOPED_TRACE(testing::Message() << r.name << " of axis " << axis);
            double pos = 5.0;
            ctl.sim.script(r.cmd, Reply::ok(f64le(-2.25)));
            EXPECT_EQ(r.read(kConn, axis, &pos), 0);
            EXPECT_EQ(last_args(ctl.sim, r.cmd), (Bytes{static_cast<uint8_t>(axis)}));
            EXPECT_EQ(pos, 5.0);
            ctl.sim.script(r.cmd, Reply::status(17));
            EXPECT_EQ(r.read(kConn, axis, &pos), 17);
            EXPECT_EQ(pos, 5.0);
        }
    }
}

TEST_F(AxisStateTest, ReadersRefuseWhatTheyCannotServe) {
    open();
    double pos = 5.0;
    EXPECT_EQ(tob_get_position_unit(kConn, 0, nullptr), 9);
    EXPECT_EQ(tob_get_position_unit(255, 0, &pos), 9);
    EXPECT_EQ(tob_get_workpos_unit(kConn, 256, &pos), 2);
    EXPECT_EQ(tob_get_target_position_unit(kConn, 256, &pos), 2);
    EXPECT_EQ(tob_get_target_position_unit(kConn, 0, nullptr), 2);
    EXPECT_EQ(tob_get_encoder_unit(kConn, 0, nullptr), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    ctl.sim.script(871, Reply::status(17));
    EXPECT_EQ(tob_get_position_unit(kConn, 0, &pos), 17);
    EXPECT_EQ(pos, 5.0);
    tob_board_close(kConn);
    EXPECT_EQ(tob_get_position_unit(kConn, 0, &pos), 9);
    EXPECT_EQ(tob_set_workpos_unit(255, 0, 1.0), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
