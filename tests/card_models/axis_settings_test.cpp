// Axis tuning and service back-ends against the simulated card: the parameters and scales they
// write, the PID auto-adjust capture to a text file and to records (order faults, the caller's
// record count, two cards at once), trace reads, S-curve ids and soft limits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "card/tuning_model.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "platform/files.h"
#include "support/test_env.h"
#include "support/wire_bytes.h"

using mh::test::AxisCardTest;
using mh::test::CardKind;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kCard = 3;  // the fixture's card number

class AxisSettings : public AxisCardTest {
protected:
    void SetUp() override {
        AxisCardTest::SetUp();
        tuning_.attach(firmware());
    }
    void replug(CardKind kind) {
        plug(kind);
        tuning_.attach(firmware());
    }
    uint32_t param(uint16_t id, uint16_t index) { return params_.get(id, index).first; }
    static std::string read_text(const char* path) {
        std::vector<uint8_t> bytes;
        if (!mh::platform::read_file(path, bytes, 1 << 20)) return {};
        return std::string(bytes.begin(), bytes.end());
    }

    mh::sim::TuningModel tuning_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisSettings, BacklashPidAndLimits) {
    ASSERT_EQ(q7216_set_backlash(kCard, 1, -12), 0);
    int32_t b = 0;
    ASSERT_EQ(q7216_get_backlash(kCard, 1, &b), 0);
    EXPECT_EQ(b, -12);
    ASSERT_EQ(q7216_set_backlashTime(kCard, 1, -0.25), 0);
    EXPECT_EQ(param(98, 1), 250u);
    double t = 0;
    ASSERT_EQ(q7216_get_backlashTime(kCard, 1, &t), 0);
    EXPECT_EQ(t, 0.25);
    ASSERT_EQ(q7216_set_backlash_unit(kCard, 2, 0.5), 0);
    EXPECT_EQ(param(2, 2), std::bit_cast<uint32_t>(0.5f));
    ASSERT_EQ(q7216_set_backlash_new(kCard, 2, 1.25), 0);
    ASSERT_EQ(q7216_get_backlash_new(kCard, 2, &t), 0);
    EXPECT_EQ(t, 1.25);
    // Parameter 400 as f32 at +12; a failed read or a reply short of it leaves the output alone.
    using mh::sim::CardAnswer;
    firmware().script_once(1, CardAnswer{0, {0x00, 0x00, 0x20, 0xC1}});  // -10.0f
    ASSERT_EQ(q7216_get_backlash_new(kCard, 3, &t), 0);
    EXPECT_EQ(t, -10.0);
    EXPECT_EQ(firmware().requests().back().bytes, Bytes(Packet(10, 1).u16(6, 400).u16(8, 3)));
    expect_failures_keep(1, {{5, {}}, {0, {0x00, 0x00, 0x20}}, {0, {}}}, 7.5,
                         [](double* out) { return q7216_get_backlash_new(kCard, 2, out); });
    EXPECT_EQ(q7216_set_backlash(16, 1, 0), 9);
    EXPECT_EQ(q7216_set_backlash(kCard, 4, 0), 2);
    EXPECT_EQ(q7216_set_backlash_unit(kCard, 1, NAN), 2);

    ASSERT_EQ(q7216_set_pid(kCard, 1, 1.5, 0.25, 0.0001, 2, 0.5, 7, 9), 0);
    EXPECT_EQ(param(100, 1), 15000u);
    EXPECT_EQ(param(102, 1), 1u);
    EXPECT_EQ(param(103, 1), 512u);
    EXPECT_EQ(param(104, 1), 128u);
    EXPECT_EQ(param(105, 1), 7u);
    EXPECT_EQ(param(107, 1), 9u);
    double p[7] = {};
    ASSERT_EQ(q7216_get_pid(kCard, 1, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]), 0);
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[3], 2);
    EXPECT_EQ(p[6], 9);
    // The first failing write ends the set.
    params_.fail_with(31);
    EXPECT_EQ(q7216_set_pid(kCard, 1, 1, 1, 1, 1, 1, 1, 1), 31);
    params_.fail_with(0);

    ASSERT_EQ(q7216_set_profile_limit(kCard, 1, -100.5, -2000.7, 0.3), 0);
    EXPECT_EQ(param(118, 1), 100500u);
    EXPECT_EQ(param(117, 1), 2000u);
    EXPECT_EQ(param(111, 1), 300u);
    EXPECT_EQ(q7216_set_profile_limit(kCard, 1, 3e6, 1, 1), 2);  // thousandths past 32 bits
    double v = 0, a = 0, e = 0;
    ASSERT_EQ(q7216_get_profile_limit(kCard, 1, &v, &a), 0);
    EXPECT_EQ(v, 2000000);
    EXPECT_EQ(a, 200000000);
    ASSERT_EQ(q7216_set_vector_profile_limit(kCard, 1, 50, 500, 0.02), 0);
    EXPECT_EQ(param(118, 5), 50000u);  // 4 axes, coordinate system 1
    ASSERT_EQ(q7216_get_vector_profile_limit(kCard, 1, &v, &a, &e), 0);
    EXPECT_EQ(v, 50);
    EXPECT_EQ(a, 500);
    EXPECT_EQ(e, 0.02);
    EXPECT_EQ(q7216_set_vector_profile_limit(kCard, 4, 50, 500, 0.02), 2);
}

TEST_F(AxisSettings, MoveCurvesCountSourceAndTrace) {
    params_.set(112, 2, 1);
    params_.set(111, 2, 300);
    params_.set(112, 5, 2);
    params_.set(111, 5, 40);
    int16_t mode = 0;
    double time = 0;
    ASSERT_EQ(q7216_get_move_curve(kCard, 2, &mode, &time), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(time, 0.3);
    ASSERT_EQ(q7216_get_move_vector_curve(kCard, 1, &mode, &time), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(time, 0.04);
    EXPECT_EQ(q7216_get_move_curve(kCard, 8, &mode, &time), 2);
    EXPECT_EQ(q7216_get_move_curve(16, 0, &mode, &time), 2);
    EXPECT_EQ(q7216_get_move_vector_curve(kCard, 4, &mode, &time), 2);
    EXPECT_EQ(q7216_get_move_vector_curve(kCard, 65535, &mode, &time), 2);

    ASSERT_EQ(q7216_set_count_source(kCard, 1, 3), 0);
    uint16_t source = 0;
    ASSERT_EQ(q7216_get_count_source(kCard, 1, &source), 0);
    EXPECT_EQ(source, 3);
    EXPECT_EQ(q7216_set_count_source(kCard, 4, 3), 2);

    ASSERT_EQ(q7216_set_trace(kCard, 1, 1), 0);
    int16_t trace = 0;
    ASSERT_EQ(q7216_get_trace(kCard, 1, &trace), 0);
    EXPECT_EQ(trace, 1);

    tuning_.set_trace_samples(12);
    int32_t count = 0, extra = 0;
    double first[10] = {}, second[10] = {};
    ASSERT_EQ(q7216_read_trace_data(kCard, 1, 2, &count, first, second, &extra), 0);
    EXPECT_EQ(request_of(191), Bytes(Packet(8, 191).u8(6, 1).u8(7, 2)));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(extra, 77);
    EXPECT_EQ(first[9], 10);
    EXPECT_EQ(second[9], -10);

    clear_requests();
    tuning_.set_trace_samples(5);
    double wa[3] = {}, wb[3] = {};
    ASSERT_EQ(q9623_read_trace_data(kCard, 2, 0, 3, wa, wb, &count), 0);
    EXPECT_EQ(request_of(191), Bytes(Packet(12, 191).u8(6, 2).u32(7, 3)));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(wa[2], 2);
    EXPECT_EQ(wb[2], 2.5);

    EXPECT_EQ(q9623_GetProgress(16), 9.0f);
    ctx().m_fProgress = 0.5f;
    EXPECT_EQ(q9623_GetProgress(kCard), 0.5f);
}

TEST_F(AxisSettings, SCurveShapeAndSwitchByAxisId) {
    const uint16_t id = kCard * 128 + 2;
    ASSERT_EQ(q7216_set_s_down_profile(id, 1.5), 0);
    EXPECT_EQ(param(58, 2), 256u);
    ASSERT_EQ(q7216_set_s_down_profile(id, 0.5), 0);
    EXPECT_EQ(param(58, 2), 128u);
    const uint64_t writes = params_.writes();
    EXPECT_EQ(q7216_set_s_down_profile(id, -0.1), 2);
    EXPECT_EQ(q7216_set_s_down_profile(id, NAN), 2);
    EXPECT_EQ(q7216_set_s_down_profile(kCard * 128 + 4, 0.5), 2);  // the card has 4 axes
    EXPECT_EQ(q7216_set_s_down_profile(16 * 128 + 1, 0.5), 2);     // card 16
    EXPECT_EQ(params_.writes(), writes);
    double ratio = 1;
    ASSERT_EQ(q7216_get_s_down_profile(id, &ratio), 0);
    EXPECT_EQ(ratio, 0.0);
    ASSERT_EQ(q7216_set_SCurveSwitch(id, 15), 0);
    EXPECT_EQ(q7216_set_SCurveSwitch(id, 16), 2);
    int16_t sw = 0;
    ASSERT_EQ(q7216_get_SCurveSwitch(id, &sw), 0);
    EXPECT_EQ(sw, 15);
    // The answers of the setters are not looked at.
    params_.fail_with(31);
    EXPECT_EQ(q7216_set_SCurveSwitch(id, 1), 0);
    params_.fail_with(0);
}

TEST_F(AxisSettings, SoftLimits) {
    ASSERT_EQ(q7216_config_softlimit(kCard, 1, 1, 1, 2, -100, 100), 0);
    EXPECT_EQ(static_cast<int32_t>(param(11, 1)), -100);
    EXPECT_EQ(param(10, 1), 100u);
    EXPECT_EQ(param(16, 1), 2u);
    EXPECT_EQ(param(241, 1), 1u);
    EXPECT_EQ(param(9, 1), 1u);
    EXPECT_EQ(q7216_config_softlimit(kCard, 1, 1, 0, 0, 100, 100), 2);
    hold_moving(2);
    EXPECT_EQ(q7216_config_softlimit(kCard, 2, 0, 0, 0, 0, 0), 4);

    replug(CardKind::kNewer);
    ASSERT_EQ(q9623_config_softlimit(kCard, 1, 1, 1, 0, -5, 7), 0);
    EXPECT_EQ(static_cast<int64_t>(params_.get64(11, 1)), -5000);
    EXPECT_EQ(params_.get64(10, 1), 7000u);
    EXPECT_EQ(param(1, 1), 1u);
    EXPECT_EQ(q9623_config_softlimit(kCard, 4, 0, 0, 0, 0, 1), 2);

    // The 0x7339 platform: one request in units.
    replug(CardKind::kPlatform7339);
    firmware().script(477, mh::sim::CardAnswer{0, {}});
    ASSERT_EQ(q7216_config_softlimit(kCard, 1, 1, 2, 3, -10, 20), 0);
    EXPECT_EQ(request_of(477), Bytes(Packet(28, 477).u8(6, 1).u8(7, 1).u8(8, 2).u8(9, 3).f64(12, -10).f64(20, 20)));
    firmware().script(477, mh::sim::CardAnswer{24, {}});
    EXPECT_EQ(q7216_config_softlimit(kCard, 1, 1, 2, 3, -10, 20), 24);
    // There the order of the limits is the card's to judge: enabled with n_limit above p_limit
    // still goes out, as given.
    firmware().script(477, mh::sim::CardAnswer{0, {}});
    clear_requests();
    ASSERT_EQ(q7216_config_softlimit(kCard, 1, 1, 0, 0, 2000, 1000), 0);
    EXPECT_EQ(request_of(477), Bytes(Packet(28, 477).u8(6, 1).u8(7, 1).f64(12, 2000).f64(20, 1000)));
}

TEST_F(AxisSettings, PidAdjustStart) {
    clear_requests();
    ctx().m_nCaptureCount = 77;
    // A count beyond the capture, an axis beyond 127, and a count or fourth value of -2^31 (whose
    // magnitude has no signed 32-bit field): 2, nothing sent or stored.
    const struct {
        uint16_t axis;
        int32_t count, fourth;
    } refused[] = {{2, 5001, 0}, {128, 10, 0}, {2, INT32_MIN, 1}, {2, 5, INT32_MIN}, {2, INT32_MIN, INT32_MIN}};
    for (const auto& k : refused) {
        SCOPED_TRACE(testing::Message() << k.axis << " " << k.count << " " << k.fourth);
        EXPECT_EQ(q7216_pid_adjust_start(kCard, 1, k.axis, k.count, k.fourth, 0), 2);
    }
    EXPECT_TRUE(firmware().requests().empty());
    EXPECT_EQ(ctx().m_nCaptureCount, 77);
    // The largest magnitudes that fit.
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0xFFFF, 127, -INT32_MAX, -INT32_MAX, INT32_MIN), 0);
    EXPECT_EQ(
        request_of(146),
        Bytes(Packet(28, 146).i32(8, 0xFFFF).i32(12, 127).i32(16, INT32_MAX).i32(20, INT32_MIN).i32(24, INT32_MAX)));
    clear_requests();
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 7, 2, -10, -4, 5), 0);
    EXPECT_EQ(ctx().m_nCaptureCount, -10);
    EXPECT_EQ(request_of(146), Bytes(Packet(28, 146).i32(8, 7).i32(12, 2).i32(16, 10).i32(20, 5).i32(24, 4)));
    EXPECT_EQ(q7216_pid_adjust_state(kCard), 1);
    EXPECT_EQ(q7216_pid_adjust_state(16), 0);
    tuning_.set_adjust_mode(3, 2500, -1);
    int32_t first = 0, third = 0;
    double second = 0;
    ASSERT_EQ(q7216_get_pid_adjust_mode(kCard, &first, &second, &third), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 2.5);
    EXPECT_EQ(third, -1);
}

TEST_F(AxisSettings, CaptureToTextFile) {
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0, 1, 3, 0, 0), 0);
    const std::string capture = mh::test::test_file("capture.txt");
    mh::platform::write_file(capture, "old", 3);
    ASSERT_EQ(q7216_get_data_to_file(kCard, capture.c_str()), 0);
    EXPECT_EQ(read_text(capture.c_str()),
              "Time CommandPos CommandVel CommandAcc FpgaPos FpgaVel EncoderPos ErrorPos BlockNum\r\n"
              "0 0 0.500000 0 1 0.000000 2 0.000000 0\r\n"
              "10 100 1.500000 -1 101 2.000000 102 0.250000 1\r\n"
              "20 200 2.500000 -2 201 4.000000 202 0.500000 2\r\n");

    // The third block numbered 5: its line is written, then 2103.
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0, 1, 8, 0, 0), 0);
    tuning_.misnumber(2, 5);
    EXPECT_EQ(q7216_get_data_to_file(kCard, capture.c_str()), 2103);
    const std::string text = read_text(capture.c_str());
    EXPECT_NE(text.find("20 200 2.500000 -2 201 4.000000 202 0.500000 5\r\n"), std::string::npos) << text;

    // No path, or a path that cannot be opened: 2.
    EXPECT_EQ(q7216_get_data_to_file(kCard, nullptr), 2);
    const std::string plain = mh::test::test_file("plain.txt");
    mh::platform::write_file(plain, "x", 1);
    EXPECT_EQ(q7216_get_data_to_file(kCard, (plain + "\\capture.txt").c_str()), 2);
    EXPECT_EQ(q7216_get_data_to_file(kCard, "d:\\capture.txt"), 2);  // drive d: is not there
    EXPECT_EQ(q7216_get_data_to_file(kCard, std::string(300, 'a').c_str()), 2);
}

TEST_F(AxisSettings, CaptureToRecords) {
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0, 1, 3, 0, 0), 0);
    q7216_motion_data_record records[3] = {};
    ASSERT_EQ(q7216_get_data_to_buffer(kCard, 3, records), 0);
    EXPECT_EQ(sizeof(q7216_motion_data_record), 48u);
    // A distinct value per field.
    EXPECT_EQ(records[2].Time, 20);
    EXPECT_EQ(records[2].CommandPos, 200);
    EXPECT_EQ(records[2].CommandVel, 2.5);
    EXPECT_EQ(records[2].CommandAcc, -2);
    EXPECT_EQ(records[2].FpgaPos, 201);
    EXPECT_EQ(records[2].FpgaVel, 4);
    EXPECT_EQ(records[2].EncoderPos, 202);
    EXPECT_EQ(records[2].ErrorPos, 0.5);

    // Fewer records than the capture: 100, nothing written past them.
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0, 1, 6, 0, 0), 0);
    q7216_motion_data_record two[3] = {};
    two[2].Time = -99;
    EXPECT_EQ(q7216_get_data_to_buffer(kCard, 2, two), 100);
    EXPECT_EQ(two[1].Time, 10);
    EXPECT_EQ(two[2].Time, -99);

    // A card numbering past the count is stopped by the count.
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0, 1, 4, 0, 0), 0);
    tuning_.run_past_count(true);
    q7216_motion_data_record four[4] = {};
    EXPECT_EQ(q7216_get_data_to_buffer(kCard, 4, four), 0);
    EXPECT_EQ(four[3].Time, 30);

    EXPECT_EQ(q7216_get_data_to_buffer(kCard, 0, four), 2);
    EXPECT_EQ(q7216_get_data_to_buffer(kCard, 4, nullptr), 2);

    // The third block numbered 5: 2103, and that block is stored nowhere (neither at record 2
    // nor at 5); the two before it are.
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0, 1, 8, 0, 0), 0);
    tuning_.run_past_count(false);
    tuning_.misnumber(2, 5);
    q7216_motion_data_record eight[8] = {};
    for (auto& r : eight) r.Time = -99;
    EXPECT_EQ(q7216_get_data_to_buffer(kCard, 8, eight), 2103);
    EXPECT_EQ(eight[0].Time, 0);
    EXPECT_EQ(eight[1].Time, 10);
    for (int i = 2; i < 8; ++i) EXPECT_EQ(eight[i].Time, -99) << i;
}

// The tuning readers on replies laid out by hand. Parameter reads (command 1: id at 6, axis at 8,
// length 10) answer a u32 at 12, which the PID getters read unsigned and scale back; command 148
// (length 6) answers a count at 12 and i32 values from 16 (more than three gives 2); command 145
// (length 6) answers BlockNum (u16) at 12 and the i32 fields from 16, speeds and the position
// error in thousandths.
TEST_F(AxisSettings, TuningReadersFromHandLaidReplies) {
    using mh::sim::CardAnswer;
    using mh::test::Data;
    for (const uint32_t v : {0xFFFFFFFFu, 0x80000000u, 12345u, 0x80000000u, 0xFFFFFF00u, 0xFFFFFFFEu, 0x80000001u})
        firmware().script_once(1, CardAnswer{0, Data().u32(v)});
    clear_requests();
    double p[7] = {};
    ASSERT_EQ(q7216_get_pid(kCard, 2, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]), 0);
    const double expected[7] = {429496.7295, 214748.3648, 1.2345, 8388608.0, 16777215.0, 4294967294.0, 2147483649.0};
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(p[i], expected[i]) << i;
    std::vector<uint16_t> ids;
    for (const auto& r : firmware().requests()) {
        EXPECT_EQ(r.bytes, Bytes(Packet(10, 1).u16(6, mh::test::field_at<uint16_t>(r.bytes, 6)).u16(8, 2)));
        ids.push_back(mh::test::field_at<uint16_t>(r.bytes, 6));
    }
    EXPECT_EQ(ids, (std::vector<uint16_t>{100, 101, 102, 103, 104, 105, 107}));

    // Command 148: the three words, the second / 1000.
    firmware().script_once(148, CardAnswer{0, Data().u32(3).i32(-7).i32(INT32_MIN).i32(INT32_MAX).i32(0x5A5A)});
    clear_requests();
    int32_t first = 0, third = 0;
    double second = 0;
    ASSERT_EQ(q7216_get_pid_adjust_mode(kCard, &first, &second, &third), 0);
    EXPECT_EQ(request_of(148), Bytes(Packet(6, 148)));
    EXPECT_EQ(first, -7);
    EXPECT_DOUBLE_EQ(second, -2147483.648);
    EXPECT_EQ(third, INT32_MAX);
    // A count above three: 2, and the outputs are written as after any failed read (0, 0.0, 0).
    firmware().script_once(148, CardAnswer{0, Data().u32(4).i32(1).i32(2).i32(3).i32(4)});
    EXPECT_EQ(q7216_get_pid_adjust_mode(kCard, &first, &second, &third), 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0.0);
    EXPECT_EQ(third, 0);

    // Command 145: two blocks of a capture of two.
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0, 1, 2, 0, 0), 0);
    // clang-format off
    firmware().script_once(145, CardAnswer{0, Data().u16(0).u16(0x5A5A).i32(INT32_MAX).i32(INT32_MIN).i32(-1500)
                                                  .i32(-7).i32(123456789).i32(INT32_MAX).i32(-99).i32(-1)});
    firmware().script_once(145, CardAnswer{0, Data().u16(1).u16(0x5A5A).i32(11).i32(22).i32(3333).i32(44)
                                                  .i32(55).i32(-6666).i32(77).i32(8888)});
    // clang-format on
    clear_requests();
    q7216_motion_data_record records[2] = {};
    ASSERT_EQ(q7216_get_data_to_buffer(kCard, 2, records), 0);
    EXPECT_EQ(request_of(145), Bytes(Packet(6, 145)));
    EXPECT_EQ(records[0].Time, INT32_MAX);
    EXPECT_EQ(records[0].CommandPos, INT32_MIN);
    EXPECT_DOUBLE_EQ(records[0].CommandVel, -1.5);
    EXPECT_EQ(records[0].CommandAcc, -7);
    EXPECT_EQ(records[0].FpgaPos, 123456789);
    EXPECT_DOUBLE_EQ(records[0].FpgaVel, 2147483.647);
    EXPECT_EQ(records[0].EncoderPos, -99);
    EXPECT_DOUBLE_EQ(records[0].ErrorPos, -0.001);
    EXPECT_EQ(records[1].Time, 11);
    EXPECT_DOUBLE_EQ(records[1].CommandVel, 3.333);
    EXPECT_DOUBLE_EQ(records[1].FpgaVel, -6.666);
    EXPECT_DOUBLE_EQ(records[1].ErrorPos, 8.888);
}

TEST_F(AxisSettings, AddressRegisters) {
    sim_->set_mailbox_word(460, 0x1234);
    sim_->set_mailbox_word(464 + 8, 0xBEEF);
    EXPECT_EQ(q7216_get_address_time(kCard), 0x1234u);
    EXPECT_EQ(q7216_get_address_speed(kCard, 2), 0xBEEFu);
    EXPECT_EQ(q7216_get_address_time(16), 0u);
}

// Two cards read their captures at the same time: each read checks its own block sequence.
TEST_F(AxisSettings, TwoCardsCaptureAtOnce) {
    constexpr uint16_t kOther = 4;
    mh::sim::SimPciCardConfig config;
    config.window_size = 0x400;
    mh::sim::TuningModel other_tuning;
    mh::sim::SimPciCard other(config);
    ASSERT_TRUE(other.plugged());
    other_tuning.attach(other.firmware());
    mh::card::CardContext& c = mh::card::g_aCardMain[kOther];
    mh::test::open_card_window(c, config, 1);
    c.m_wOpened = 1;
    c.m_byAxisNum = 4;
    c.m_dwCardType = 0x9D14;
    c.m_info[0] = mh::card::kInfoKindLegacy;

    constexpr int kBlocks = 200;
    ASSERT_EQ(q7216_pid_adjust_start(kCard, 0, 1, kBlocks, 0, 0), 0);
    ASSERT_EQ(q7216_pid_adjust_start(kOther, 0, 1, kBlocks, 0, 0), 0);
    std::vector<q7216_motion_data_record> a(kBlocks), b(kBlocks);
    uint16_t sa = 1, sb = 1;
    std::thread ta([&] { sa = q7216_get_data_to_buffer(kCard, kBlocks, a.data()); });
    std::thread tb([&] { sb = q7216_get_data_to_buffer(kOther, kBlocks, b.data()); });
    ta.join();
    tb.join();
    EXPECT_EQ(sa, 0);
    EXPECT_EQ(sb, 0);
    EXPECT_EQ(a[kBlocks - 1].Time, 10 * (kBlocks - 1));
    EXPECT_EQ(b[kBlocks - 1].Time, 10 * (kBlocks - 1));
    mh::test::close_card_window(c);
}

TEST_F(AxisSettings, RetiredNamesDoNothing) {
    clear_requests();
    const uint64_t writes = params_.writes();
    int32_t untouched = -5;
#define MH_CALL_RETIRED(name) EXPECT_EQ(name(kCard, 1, 2.5, &untouched), 0) << #name;
    MH_CARD_RETIRED_NAMES(MH_CALL_RETIRED)
#undef MH_CALL_RETIRED
    EXPECT_EQ(q7216_get_debug_mode(16), 0);
    EXPECT_TRUE(firmware().requests().empty());
    EXPECT_EQ(params_.writes(), writes);
    EXPECT_EQ(untouched, -5);
}
}  // namespace MH_TEST_UNIT
}  // namespace
