// Replies laid out by hand for the motion readers of the card interface: every field of a reply
// holds a distinct non-zero value at the offset the command's table gives it, and each case checks
// what the export hands its caller (and, where it matters, the request it sent). Conversions are
// taken at their edges: above i32 and u32, negative, rounding at .5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_api/front_fixture.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;
using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Bytes = std::vector<uint8_t>;

// Reply data (the card's bytes from offset 12) with each field at its reply offset.
class ReplyAt {
public:
    ReplyAt& u8(size_t off, uint8_t v) { return put(off, v); }
    ReplyAt& u16(size_t off, uint16_t v) { return put(off, v); }
    ReplyAt& i16(size_t off, int16_t v) { return put(off, v); }
    ReplyAt& u32(size_t off, uint32_t v) { return put(off, v); }
    ReplyAt& i32(size_t off, int32_t v) { return put(off, v); }
    ReplyAt& i64(size_t off, int64_t v) { return put(off, v); }
    ReplyAt& f32(size_t off, float v) { return put(off, v); }
    ReplyAt& f64(size_t off, double v) { return put(off, v); }
    // Extends the reply to end at `end` (bytes past the last field), filled with 0xA5.
    ReplyAt& to(size_t end) {
        if (end > 12 && end - 12 > bytes_.size()) bytes_.resize(end - 12, 0xA5);
        return *this;
    }
    operator Bytes() const { return bytes_; }  // NOLINT(google-explicit-constructor)

private:
    template <class T>
    ReplyAt& put(size_t off, T v) {
        const size_t at = off - 12;
        if (at + sizeof v > bytes_.size()) bytes_.resize(at + sizeof v, 0xA5);
        std::memcpy(bytes_.data() + at, &v, sizeof v);
        return *this;
    }
    Bytes bytes_;
};

class MotionReplies : public FrontCardTest {
protected:
    // Each reply answers the next request of its command only.
    void answer(uint16_t command, std::vector<uint8_t> data, int32_t status = 0) {
        answer_once(command, std::move(data), status);
    }
    // The last request with this id.
    std::vector<uint8_t> last_of(uint16_t id) {
        const auto all = sent(id);
        return all.empty() ? std::vector<uint8_t>{} : all.back();
    }
};

// One reply, one call, and what the caller must see.
struct ReplyCase {
    const char* name;
    uint16_t command;
    Bytes reply;
    std::function<uint16_t()> call;
    std::function<void()> check;
};

void run_cases(MotionReplies& t, const std::vector<ReplyCase>& cases,
               const std::function<void(const ReplyCase&)>& answer) {
    (void)t;
    for (const ReplyCase& k : cases) {
        SCOPED_TRACE(k.name);
        answer(k);
        EXPECT_EQ(k.call(), 0);
        k.check();
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Whole profiles in f64 (666, 681) come back in the card's order, Tacc first; the jerk-ratio
// profiles (948 to 954) in the setter's order; the S-curve times (625) as two doubles.
TEST_F(MotionReplies, ProfileReaders) {
    make_newer();
    double v[7] = {};
    // clang-format off
    const Bytes whole = ReplyAt().f64(12, 0.125).f64(20, 0.375).f64(28, 1.5e6).f64(36, -2.5e6).f64(44, 3.25)
                            .f64(52, 4096.5).f64(60, 7.75);
    const Bytes seven = ReplyAt().f64(12, 11.5).f64(20, 22.5).f64(28, 33.5).f64(36, 44.5).f64(44, 0.55)
                            .f64(52, 0.66).f64(60, 77.5);
    // clang-format on
    auto expect_whole = [&] {
        EXPECT_EQ(v[0], 3.25);    // Min_Vel from +44
        EXPECT_EQ(v[1], 4096.5);  // Max_Vel from +52
        EXPECT_EQ(v[2], 0.125);   // Tacc from +12
        EXPECT_EQ(v[3], 0.375);   // Tdec from +20
        EXPECT_EQ(v[4], 1.5e6);   // Ajerk
        EXPECT_EQ(v[5], -2.5e6);  // Djerk
        EXPECT_EQ(v[6], 7.75);    // stop_vel from +60
    };
    auto expect_seven = [&] {
        const double want[7] = {11.5, 22.5, 33.5, 44.5, 0.55, 0.66, 77.5};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(v[i], want[i]) << i;
    };
    const std::vector<ReplyCase> cases = {
        {"666", 666, whole,
         [&] { return kar_get_profile_extern(0, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]); }, expect_whole},
        {"681", 681, whole,
         [&] { return kar_get_vector_profile_extern(0, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]); },
         expect_whole},
        {"948", 948, seven,
         [&] { return kar_get_acc_jerkratio_profile_unit(0, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]); },
         expect_seven},
        {"950", 950, seven,
         [&] { return kar_get_acctime_jerkratio_profile_unit(0, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]); },
         expect_seven},
        {"952", 952, seven,
         [&] {
             return kar_get_vector_acc_jerkratio_profile_unit(0, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
         },
         expect_seven},
        {"954", 954, seven,
         [&] {
             return kar_get_vector_acctime_jerkratio_profile_unit(0, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                                                  &v[6]);
         },
         expect_seven},
        {"625", 625, ReplyAt().f64(12, 0.0125).f64(20, 0.0375),
         [&] { return kar_get_s_profile_config(0, 3, &v[0], &v[1]); },
         [&] {
             EXPECT_EQ(v[0], 0.0125);
             EXPECT_EQ(v[1], 0.0375);
         }},
    };
    run_cases(*this, cases, [&](const ReplyCase& k) {
        for (double& x : v) x = -1;
        answer(k.command, k.reply);
    });
    // Each asks with the axis or coordinate system as a 16-bit word at +6.
    for (uint16_t id : {666, 948, 950, 625}) EXPECT_EQ(mh::test::field<uint16_t>(last_of(id), 6), 3) << id;
    for (uint16_t id : {681, 952, 954}) EXPECT_EQ(mh::test::field<uint16_t>(last_of(id), 6), 2) << id;
}

// Positions, encoders, targets and speeds by command. The older command set answers i32 pulses at
// +12, the newer i64 thousandths of a unit; the unit readers of the older set go through the
// equivalent, rounded half away from zero to thousandths.
TEST_F(MotionReplies, PositionReadersOfTheOlderSet) {
    make_older();
    struct IntCase {
        const char* name;
        uint16_t command;
        int32_t value;
        std::function<int32_t()> call;
    };
    const IntCase ints[] = {
        {"position", 11, -2147483000, [] { return kar_get_position(0, 3); }},
        {"encoder", 12, 2147480001, [] { return kar_get_encoder(0, 3); }},
        {"target", 15, -123456789, [] { return kar_get_target_position(0, 3); }},
    };
    for (const IntCase& k : ints) {
        answer(k.command, ReplyAt().i32(12, k.value).to(20));
        EXPECT_EQ(k.call(), k.value) << k.name;
        EXPECT_EQ(last_of(k.command).at(6), 3) << k.name;
    }
    // Pulses x 1000 / equivalent, rounded half away from zero, / 1000.
    struct UnitCase {
        int32_t pulses;
        double equiv;
        double want;
    };
    const UnitCase units[] = {
        {1, 16, 0.063}, {-1, 16, -0.063}, {-2147483000, 0.5, -4294966000.0}, {7, 3, 2.333}, {5, 8, 0.625}};
    for (const UnitCase& k : units) {
        ctx().m_dfEquiv[3] = k.equiv;
        double v = 99;
        answer(11, ReplyAt().i32(12, k.pulses));
        ASSERT_EQ(kar_get_position_unit(0, 3, &v), 0);
        EXPECT_EQ(v, k.want) << k.pulses << "/" << k.equiv;
        v = 99;
        answer(12, ReplyAt().i32(12, k.pulses));
        ASSERT_EQ(kar_get_encoder_unit(0, 3, &v), 0);
        EXPECT_EQ(v, k.want) << k.pulses << "/" << k.equiv;
    }
    ctx().m_dfEquiv[3] = 1.0;
    // The integer "ex" readers: the i32 as a double; a failure leaves the caller's value.
    double ex = 5;
    answer(274, ReplyAt().i32(12, -2000000001).to(20));
    ASSERT_EQ(kar_get_position_ex(0, 3, &ex), 0);
    EXPECT_EQ(ex, -2000000001.0);
    answer(275, ReplyAt().i32(12, 2000000003).to(20));
    ASSERT_EQ(kar_get_encoder_ex(0, 3, &ex), 0);
    EXPECT_EQ(ex, 2000000003.0);
    answer(274, {}, 31);
    EXPECT_EQ(kar_get_position_ex(0, 3, &ex), 31);
    EXPECT_EQ(ex, 2000000003.0);
    // The vector speed of coordinate system 0: the 32 bits as unsigned.
    answer(56, ReplyAt().u32(12, 0xFFFFFFF0u).to(20));
    EXPECT_EQ(kar_read_vector_speed(0), 4294967280.0);
    EXPECT_EQ(last_of(56).at(6), 0);
    answer(56, {}, 31);
    EXPECT_EQ(kar_read_vector_speed(0), 0.0);
}

TEST_F(MotionReplies, PositionReadersOfTheNewerSet) {
    make_newer();
    // Thousandths beyond 32 bits, divided by 1000 (the unit readers) or truncated (the pulse ones).
    const int64_t big = 5000000000123;
    double v = 0;
    answer(11, ReplyAt().i64(12, big));
    ASSERT_EQ(kar_get_position_unit(0, 3, &v), 0);
    EXPECT_EQ(v, static_cast<double>(big) / 1000.0);
    answer(12, ReplyAt().i64(12, -big));
    ASSERT_EQ(kar_get_encoder_unit(0, 3, &v), 0);
    EXPECT_EQ(v, static_cast<double>(-big) / 1000.0);
    answer(11, ReplyAt().i64(12, -1234567));
    EXPECT_EQ(kar_get_position(0, 3), -1234);
    answer(15, ReplyAt().i64(12, -7654321));
    EXPECT_EQ(kar_get_target_position(0, 3), -7654);
    answer(15, ReplyAt().i64(12, 9876543));
    ASSERT_EQ(kar_get_target_position_unit(0, 3, &v), 0);
    EXPECT_EQ(v, 9876.543);

    // Axis 255: one i64 per mapped axis, each / 1000.
    ReplyAt all;
    for (int i = 0; i < 8; ++i) all.i64(12 + 8 * i, (i + 1) * 1000001LL * (i % 2 ? -1 : 1));
    answer(11, all);
    std::vector<double> many(128, -5);
    ASSERT_EQ(kar_get_position_unit(0, 255, many.data()), 0);
    EXPECT_EQ(last_of(11).at(6), 255);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(many[i], (i + 1) * 1000001LL * (i % 2 ? -1 : 1) / 1000.0) << i;
    EXPECT_EQ(many[8], -5);
    // A reply short of the card's axes gives 18 and writes nothing, for the positions and the
    // encoders alike.
    for (uint16_t id : {11, 12}) {
        answer(id, ReplyAt().i64(12, 111000).i64(20, 222000).i64(28, 333000));
        std::fill(many.begin(), many.end(), -5);
        EXPECT_EQ(id == 11 ? kar_get_position_unit(0, 255, many.data()) : kar_get_encoder_unit(0, 255, many.data()), 18)
            << id;
        EXPECT_EQ(many[0], -5) << id;
    }
    answer(12, all);
    ASSERT_EQ(kar_get_encoder_unit(0, 255, many.data()), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(many[i], (i + 1) * 1000001LL * (i % 2 ? -1 : 1) / 1000.0) << i;

    // The "extern" and unit "ex" readers: f64 values as the card gives them.
    ReplyAt doubles;
    for (int i = 0; i < 8; ++i) doubles.f64(12 + 8 * i, 1.25 * (i + 1));
    answer(17, doubles);
    std::fill(many.begin(), many.end(), -5);
    ASSERT_EQ(kar_get_position_extern(0, 255, many.data()), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(many[i], 1.25 * (i + 1)) << i;
    EXPECT_EQ(many[8], -5);
    struct F64Case {
        const char* name;
        uint16_t command;
        std::function<uint16_t(double*)> call;
    };
    const F64Case f64s[] = {
        {"position extern", 17, [](double* o) { return kar_get_position_extern(0, 3, o); }},
        {"encoder extern", 712, [](double* o) { return kar_get_encoder_extern(0, 3, o); }},
        {"speed extern", 748, [](double* o) { return kar_read_current_speed_extern(0, 3, o); }},
        {"virtual", 399, [](double* o) { return kar_get_position_virtual(0, 3, o); }},
        {"position ex unit", 489, [](double* o) { return kar_get_position_ex_unit(0, 3, o); }},
        {"encoder ex unit", 490, [](double* o) { return kar_get_encoder_ex_unit(0, 3, o); }},
        {"interpolation speed limit", 606, [](double* o) { return kar_get_axis_max_interpo_speed(0, 3, o); }},
        {"vector speed", 56, [](double* o) { return kar_read_vector_speed_unit(0, 3, o); }},
    };
    for (const F64Case& k : f64s) {
        double out = 0;
        answer(k.command, ReplyAt().f64(12, -6543.21875));
        ASSERT_EQ(k.call(&out), 0) << k.name;
        EXPECT_EQ(out, -6543.21875) << k.name;
        EXPECT_EQ(last_of(k.command).at(6), 3) << k.name;
    }
    // 119: eight words, the first four the total length, the last four what is left.
    double total = 0, left = 0;
    // The card closes the reply with two bytes past the eight words.
    answer(119, ReplyAt().f64(12, 1234.5625).f64(20, 17.0625).to(30));
    ASSERT_EQ(kar_read_vector_length_unit(0, 2, &total, &left), 0);
    EXPECT_EQ(total, 1234.5625);
    EXPECT_EQ(left, 17.0625);
    EXPECT_EQ(mh::test::field<uint16_t>(last_of(119), 6), 2);
    // A reply short of the eight words gives 18 and writes nothing.
    answer(119, ReplyAt().f64(12, 99.5).f64(20, 99.5));
    EXPECT_EQ(kar_read_vector_length_unit(0, 2, &total, &left), 18);
    EXPECT_EQ(total, 1234.5625);
    EXPECT_EQ(left, 17.0625);
    // The extra encoder channels: the value in thousandths (/ 1000, truncated), the extern form as
    // the card counts it; the input mode as two reply bytes.
    int32_t extra = 0;
    answer(1026, ReplyAt().i64(12, -7654321));
    ASSERT_EQ(kar_get_extra_encoder(0, 2, &extra), 0);
    EXPECT_EQ(extra, -7654);
    answer(1081, ReplyAt().i64(12, -7654321));
    ASSERT_EQ(kar_get_extra_encoder_extern(0, 2, &extra), 0);
    EXPECT_EQ(extra, -7654321);
    int16_t mode = 0, second = 0;
    answer(365, ReplyAt().u8(12, 0xF1).u8(13, 0x7E).to(16));
    ASSERT_EQ(kar_get_extra_encoder_mode(0, 2, &mode, &second), 0);
    EXPECT_EQ(mode, 0xF1);
    EXPECT_EQ(second, 0x7E);
    // 604: the planned and the remaining time of a move.
    answer(604, ReplyAt().f64(12, 2.75).f64(20, 0.625));
    ASSERT_EQ(kar_get_axis_plan_time_info(0, 3, &total, &left), 0);
    EXPECT_EQ(total, 2.75);
    EXPECT_EQ(left, 0.625);
}

// 497: the four doubles of the plan from +12, copied only when the exchange succeeds.
TEST_F(MotionReplies, PlannedMoveResult) {
    make_newer();
    const double vel[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    double result[4] = {-1, -1, -1, -1};
    answer(497, ReplyAt().f64(12, 0.5).f64(20, 1.75).f64(28, -2.125).f64(36, 3e9));
    ASSERT_EQ(kar_pmove_pro_unit(0, 3, 12.5, 1, 2, vel, result), 0);
    EXPECT_EQ(result[0], 0.5);
    EXPECT_EQ(result[1], 1.75);
    EXPECT_EQ(result[2], -2.125);
    EXPECT_EQ(result[3], 3e9);
    const auto req = last_of(497);
    ASSERT_EQ(req.size(), 13u + 8 * 8);
    EXPECT_EQ(req[6], 3);
    EXPECT_EQ(mh::test::field<double>(req, 8), 12.5);
    EXPECT_EQ(req[16], 1);
    EXPECT_EQ(req[18], 2);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(mh::test::field<double>(req, 20 + 8 * i), vel[i]) << i;
    answer(497, ReplyAt().f64(12, 9).f64(20, 9).f64(28, 9).f64(36, 9), 31);
    EXPECT_EQ(kar_pmove_pro_unit(0, 3, 12.5, 1, 2, vel, result), 31);
    EXPECT_EQ(result[0], 0.5);
}

// Settings read back: soft limits in units (480), the limits in units (801, 803: a count word and
// six 32-bit words that are three doubles), the backlash in units (820) and the point-move trigger
// (296, 568, 297).
TEST_F(MotionReplies, SettingReaders) {
    make_newer();
    uint16_t a = 0, b = 0, d = 0;
    double x = 0, y = 0, z = 0;
    answer(480, ReplyAt().u8(12, 0x5A).u8(13, 1).u8(14, 2).u8(15, 3).f64(16, -120.5).f64(24, 340.25));
    ASSERT_EQ(kar_get_softlimit_unit(0, 3, &a, &b, &d, &x, &y), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(x, -120.5);
    EXPECT_EQ(y, 340.25);

    for (uint16_t id : {801, 803}) {
        answer(id, ReplyAt().u32(12, 6).f64(16, 15000.5).f64(24, 2.5e6).f64(32, 0.015625));
        x = y = z = 0;
        const uint16_t s = id == 801 ? kar_get_profile_limit_unit(0, 3, &x, &y, &z)
                                     : kar_get_vector_profile_limit_unit(0, 3, &x, &y, &z);
        ASSERT_EQ(s, 0) << id;
        EXPECT_EQ(x, 15000.5) << id;
        EXPECT_EQ(y, 2.5e6) << id;
        EXPECT_EQ(z, 0.015625) << id;
        EXPECT_EQ(last_of(id).at(6), 3) << id;
        // A count above the six words gives 2, one below them 18; nothing is written either way.
        answer(id, ReplyAt().u32(12, 7).f64(16, 1).f64(24, 2).f64(32, 3).u32(40, 4));
        EXPECT_EQ(id == 801 ? kar_get_profile_limit_unit(0, 3, &x, &y, &z)
                            : kar_get_vector_profile_limit_unit(0, 3, &x, &y, &z),
                  2)
            << id;
        answer(id, ReplyAt().u32(12, 4).f64(16, 1).f64(24, 2).f64(32, 3));
        EXPECT_EQ(id == 801 ? kar_get_profile_limit_unit(0, 3, &x, &y, &z)
                            : kar_get_vector_profile_limit_unit(0, 3, &x, &y, &z),
                  18)
            << id;
        EXPECT_EQ(x, 15000.5) << id;
        EXPECT_EQ(z, 0.015625) << id;
    }

    double backlash = 0, vel = 0, acc = 0;
    uint16_t mode = 0, time_ms = 0;
    int16_t dir = 0;
    answer(820, ReplyAt().f64(12, 0.0625).u16(20, 0x1234).i16(22, -3).f64(24, 55.5).f64(32, 666.25).u16(40, 0xFEDC));
    ASSERT_EQ(kar_get_backlash_unit_extern(0, 3, &backlash, &mode, &dir, &vel, &acc, &time_ms), 0);
    EXPECT_EQ(backlash, 0.0625);
    EXPECT_EQ(mode, 0x1234);
    EXPECT_EQ(dir, -3);
    EXPECT_EQ(vel, 55.5);
    EXPECT_EQ(acc, 666.25);
    EXPECT_EQ(time_ms, 0xFEDC);

    double tar_vel = 0, tar_pos = 0;
    uint16_t trig_mode = 0, source = 0;
    answer(296, ReplyAt().u8(12, 0x77).u8(13, 5).u8(14, 6).f64(16, -44.125).f64(24, 880.5));
    ASSERT_EQ(kar_get_pmove_change_pos_speed_config(0, 3, &tar_vel, &tar_pos, &trig_mode, &source), 0);
    EXPECT_EQ(trig_mode, 5);
    EXPECT_EQ(source, 6);
    EXPECT_EQ(tar_pos, -44.125);
    EXPECT_EQ(tar_vel, 880.5);

    // 568: a count, then enable and inbit, each cut to its low 16 bits.
    uint16_t inbit = 0, enable = 0;
    answer(568, ReplyAt().u32(12, 2).u32(16, 0x00070001).u32(20, 0x0009002A));
    ASSERT_EQ(kar_get_pmove_change_pos_speed_inbit(0, 3, &inbit, &enable), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(inbit, 0x2A);
    EXPECT_EQ(mh::test::field<uint16_t>(last_of(568), 6), 3);
    // A reply that counts one value only: 18, nothing written.
    answer(568, ReplyAt().u32(12, 1).u32(16, 0x00070000));
    EXPECT_EQ(kar_get_pmove_change_pos_speed_inbit(0, 3, &inbit, &enable), 18);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(inbit, 0x2A);

    uint16_t trig_num = 0;
    double trig_pos = 0;
    answer(297, ReplyAt().u16(12, 0xBEEF).f64(14, -3.0e10).to(24));
    ASSERT_EQ(kar_get_pmove_change_pos_speed_state(0, 3, &trig_num, &trig_pos), 0);
    EXPECT_EQ(trig_num, 0xBEEF);
    EXPECT_EQ(trig_pos, -3.0e10);
    // Three words of the five (and the closing bytes): 18, nothing written.
    answer(297, ReplyAt().u16(12, 0x1111).u16(14, 0x2222).u16(16, 0x3333).to(20));
    EXPECT_EQ(kar_get_pmove_change_pos_speed_state(0, 3, &trig_num, &trig_pos), 18);
    EXPECT_EQ(trig_num, 0xBEEF);
    EXPECT_EQ(trig_pos, -3.0e10);

    // 682: a count of eighteen 32-bit values; the state is the low half of the first, the reason the
    // second, the record the other sixteen as eight 8-byte values.
    ReplyAt crd;
    crd.u32(12, 18).u32(16, 0x00070003).i32(20, -2);
    for (int i = 0; i < 8; ++i) crd.f64(24 + 8 * i, -1.5 * (i + 1));
    answer(682, crd);
    uint16_t crd_state = 0;
    int32_t crd_reason = 0;
    double record[8] = {};
    ASSERT_EQ(kar_check_done_multicoor_extern(0, 2, &crd_state, &crd_reason, record), 0);
    EXPECT_EQ(crd_state, 3);
    EXPECT_EQ(crd_reason, -2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(record[i], -1.5 * (i + 1)) << i;
    EXPECT_EQ(mh::test::field<uint16_t>(last_of(682), 6), 2);

    int32_t reason = 0;
    answer(8, ReplyAt().i32(12, -2147483647).to(20));
    ASSERT_EQ(kar_get_stop_reason(0, 3, &reason), 0);
    EXPECT_EQ(reason, -2147483647);
}

// Trajectory tables: the running point (646, u32 at +12) and the room left of 1000 points (123,
// the used count as a u16 at +12).
TEST_F(MotionReplies, TableReaders) {
    make_newer();
    uint32_t index = 0;
    answer(646, ReplyAt().u32(12, 0xFFFFFFF0u).to(20));
    ASSERT_EQ(kar_pvt_get_run_index(0, 3, &index), 0);
    EXPECT_EQ(index, 0xFFFFFFF0u);
    EXPECT_EQ(mh::test::field<uint16_t>(last_of(646), 6), 3);
    make_older();
    struct Room {
        uint16_t used;
        int32_t status;
        uint16_t want;
    };
    const Room rooms[] = {{999, 0, 1}, {1000, 0, 0}, {1001, 0, 0}, {0xFFFF, 0, 0}, {7, 31, 1000}};
    for (const Room& k : rooms) {
        answer(123, ReplyAt().u16(12, k.used).to(20), k.status);
        EXPECT_EQ(kar_pvt_get_remain_space(0, 3), k.want) << k.used << " " << k.status;
        EXPECT_EQ(last_of(123).at(6), 3);
    }
}

// List state on a card of the older command set: room (167, i32), processed room (185, u32),
// current mark (168), the interpolation map (213: +13 count, i32
// positions in 1/100000 from +16, u16 axes from +48, each position plus the list's origin) and the
// remaining-distance record (878).
TEST_F(MotionReplies, ListStateReaders) {
    make_older();
    answer(167, ReplyAt().i32(12, 0x7FFFFFF0).to(20));
    EXPECT_EQ(kar_conti_remain_space(0, 1), 0x7FFFFFF0);
    answer(168, ReplyAt().i32(12, -123456789).to(20));
    EXPECT_EQ(kar_conti_read_current_mark(0, 1), -123456789);
    struct Processed {
        uint32_t reply;
        uint32_t want;
    };
    // The card keeps the processed room in 16 bits: the low word of its answer reaches the caller,
    // sign-extended.
    const Processed processed[] = {
        {0x1234, 0x1234}, {0x0001FFFE, 0xFFFFFFFEu}, {0x8000, 0xFFFF8000u}, {0xFFFFFFF0u, 0xFFFFFFF0u}};
    for (const Processed& k : processed) {
        answer(185, ReplyAt().u32(12, k.reply).to(20));
        EXPECT_EQ(kar_conti_processed_remain_space(0, 1), k.want) << std::hex << k.reply;
    }

    // Coordinate system 1 is list 3 on this card.
    for (int i = 0; i < 6; ++i) ctx().m_dfContiOrigin[3][i] = 0.5 * (i + 1);
    // clang-format off
    answer(213, ReplyAt().u8(12, 0x33).u8(13, 3).i32(16, 12345678).i32(20, -250000).i32(24, 2147483647)
                    .u16(48, 7).u16(50, 0x102).u16(52, 5).to(64));
    // clang-format on
    uint16_t n = 0;
    uint16_t axes[8] = {};
    double pos[8] = {};
    ASSERT_EQ(kar_conti_get_interp_map(0, 1, &n, axes, pos), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(axes[0], 7);
    EXPECT_EQ(axes[1], 0x102);
    EXPECT_EQ(axes[2], 5);
    EXPECT_EQ(pos[0], 12345678 / 100000.0 + 0.5);
    EXPECT_EQ(pos[1], -250000 / 100000.0 + 1.0);
    EXPECT_EQ(pos[2], 2147483647 / 100000.0 + 1.5);
    EXPECT_EQ(pos[3], 0.0);

    // 878: Rmdas spans the reply's status word and its first four data bytes.
    double rmdas = 0, wait_flag = 0;
    int32_t nts = 0, ntm = 0, nte = 0;
    answer(878, ReplyAt().u32(12, 0x40590000u).f64(16, -0.75).i32(24, 11).i32(28, -22).i32(32, 33));
    ASSERT_EQ(kar_conti_get_rmd_param_ex(0, 1, &rmdas, &wait_flag, &nts, &ntm, &nte), 0);
    EXPECT_EQ(rmdas, 100.0);
    EXPECT_EQ(wait_flag, -0.75);
    EXPECT_EQ(nte, 11);
    EXPECT_EQ(ntm, -22);
    EXPECT_EQ(nts, 33);
}

// List settings read back through the card's parameters and their own commands: the profile of a
// list (142, 126, 143 as f32; 127 and 145 in ms / 1000), the smoothing time (128 / 1000), the
// look-ahead path error (thousandths on the older set), the wait mode (588, one byte), the
// fairing (811: u16, then the f64 unaligned at +14) and the DA follow settings (525, 828: / 1000).
TEST_F(MotionReplies, ListSettingReaders) {
    make_older();
    auto f32 = [](float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        return bits;
    };
    params_.set(142, 3, f32(12.5f));
    params_.set(126, 3, f32(3000.25f));
    params_.set(143, 3, f32(7.75f));
    params_.set(127, 3, 1234567);
    params_.set(145, 3, 0x80000001u);
    double v[6] = {};
    ASSERT_EQ(kar_conti_get_profile_unit(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[0], 12.5);
    EXPECT_EQ(v[1], 3000.25);
    EXPECT_EQ(v[2], 1234.567);
    EXPECT_EQ(v[3], -2147483647 / 1000.0);
    EXPECT_EQ(v[4], 7.75);
    params_.set(128, 3, 2501);
    ASSERT_EQ(kar_conti_get_s_profile(0, 1, 0, &v[0]), 0);
    EXPECT_EQ(v[0], 2.501);
    params_.set(121, 3, static_cast<uint32_t>(-2500));
    uint16_t enable = 0;
    int32_t segments = 0;
    ASSERT_EQ(kar_conti_get_lookahead_mode(0, 1, &enable, &segments, &v[0], &v[1]), 0);
    EXPECT_EQ(v[0], -2.5);  // signed thousandths, as the setter writes them

    make_newer();
    uint16_t wait_mode = 0xFFFF;
    answer(588, ReplyAt().u8(12, 0xC3).to(16));
    ASSERT_EQ(kar_conti_get_wait_mode(0, 2, &wait_mode), 0);
    EXPECT_EQ(wait_mode, 0xC3);
    uint16_t fairing = 0;
    answer(811, ReplyAt().u16(12, 0x0102).f64(14, 0.0078125));
    ASSERT_EQ(kar_conti_get_fairing_enable(0, 2, &fairing, &v[0]), 0);
    EXPECT_EQ(fairing, 0x0102);
    EXPECT_EQ(v[0], 0.0078125);

    // 828: MaxValue i32, MaxVel u32, the offsets i32, the times u32, each / 1000, into the
    // caller's order (MaxVel first).
    answer(828,
           ReplyAt().i32(16, -1500).u32(20, 0xFFFFFFFFu).i32(24, -2).i32(28, 3000).u32(32, 0x80000000u).u32(36, 1));
    ASSERT_EQ(kar_conti_get_node_da_follow_speed(0, 2, 7, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(v[0], 4294967.295);
    EXPECT_EQ(v[1], -1.5);
    EXPECT_EQ(v[2], -0.002);
    EXPECT_EQ(v[3], 3.0);
    EXPECT_EQ(v[4], 2147483.648);
    EXPECT_EQ(v[5], 0.001);
    const auto req = last_of(828);
    EXPECT_EQ(mh::test::field<uint16_t>(req, 8), 2);
    EXPECT_EQ(mh::test::field<uint16_t>(req, 10), 7);
    EXPECT_EQ(mh::test::field<uint16_t>(req, 12), 1);

    // 525 on an older card: MaxValue is an i16 at +14.
    make_older();
    // clang-format off
    answer(525, ReplyAt().u8(12, 0x11).u8(13, 0x22).i16(14, -32768).u32(16, 4000000000u).i32(20, -7).i32(24, 8)
                    .u32(28, 9).u32(32, 10));
    // clang-format on
    ASSERT_EQ(kar_conti_get_da_follow_speed(0, 1, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(v[0], 4000000.0);
    EXPECT_EQ(v[1], -32.768);
    EXPECT_EQ(v[2], -0.007);
    EXPECT_EQ(v[3], 0.008);
    EXPECT_EQ(v[4], 0.009);
    EXPECT_EQ(v[5], 0.01);
}

// Command buffer and multi-segment lists: the group's configuration (2020), run information
// (2021), allowed error (2025), free space (998) and wait flags (818).
TEST_F(MotionReplies, CommandBufferReaders) {
    make_newer();
    int16_t state = 0;
    uint16_t count = 0;
    int16_t list[12] = {};
    for (int16_t& x : list) x = -9;
    ReplyAt config;
    config.i16(12, -2).u16(14, 14);
    for (int i = 0; i < 14; ++i) config.u16(16 + 2 * i, static_cast<uint16_t>(0x100 + i));
    answer(2020, config);
    ASSERT_EQ(kar_cmd_buf_get_group_config(0, 3, &state, &count, list), 0);
    EXPECT_EQ(state, -2);
    EXPECT_EQ(count, 14);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(list[i], 0x100 + i) << i;
    EXPECT_EQ(last_of(2020).at(6), 3);

    uint16_t enable = 0, phase = 0, run = 0;
    int32_t mark = 0, reason = 0;
    answer(2021,
           ReplyAt().u16(12, 0xA1B2).u16(14, 0x5555).i32(16, -77777).i32(20, 0x12345678).u8(24, 0xEE).u8(25, 0xDD));
    ASSERT_EQ(kar_cmd_buf_get_group_run_info(0, 3, &enable, &mark, &reason, &phase, &run), 0);
    EXPECT_EQ(enable, 0xA1B2);
    EXPECT_EQ(mark, -77777);
    EXPECT_EQ(reason, 0x12345678);
    EXPECT_EQ(phase, 0xEE);
    EXPECT_EQ(run, 0xDD);
    // The multi-segment form hands the same fields back in its own order.
    answer(2021,
           ReplyAt().u16(12, 0xA1B2).u16(14, 0x5555).i32(16, -77777).i32(20, 0x12345678).u8(24, 0xEE).u8(25, 0xDD));
    enable = phase = run = 0;
    mark = reason = 0;
    ASSERT_EQ(kar_m_get_run_state(0, 3, &run, &enable, &reason, &phase, &mark), 0);
    EXPECT_EQ(run, 0xDD);
    EXPECT_EQ(enable, 0xA1B2);
    EXPECT_EQ(reason, 0x12345678);
    EXPECT_EQ(phase, 0xEE);
    EXPECT_EQ(mark, -77777);

    double allow = 0;
    answer(2025, ReplyAt().f64(12, -0.001953125));
    ASSERT_EQ(kar_cmd_buf_get_allow_error(0, 3, &allow), 0);
    EXPECT_EQ(allow, -0.001953125);
    answer(2025, ReplyAt().f64(12, 42.5));
    ASSERT_EQ(kar_m_get_encoder_error_allow(0, 3, &allow), 0);
    EXPECT_EQ(allow, 42.5);

    int32_t space = 0;
    answer(998, ReplyAt().i32(12, -2147483000).to(20));
    ASSERT_EQ(kar_m_remain_space(0, 3, &space), 0);
    EXPECT_EQ(space, -2147483000);
    EXPECT_EQ(last_of(998).at(6), 3);

    uint16_t flag = 0;
    answer(818, ReplyAt().u16(12, 0xCAFE).to(16));
    ASSERT_EQ(kar_m_get_wait_flag(0, 3, 4, &flag), 0);
    EXPECT_EQ(flag, 0xCAFE);
    const auto req = last_of(818);
    EXPECT_EQ(mh::test::field<uint16_t>(req, 6), 3);
    EXPECT_EQ(mh::test::field<uint16_t>(req, 8), 4);
}

// The interpolation map on replies short of the axes their count names, and the minimum travel
// time on one short of its value: 18; the map's count and lists as they were, the travel time
// keeping the 0 it was set to before the exchange.
TEST_F(MotionReplies, InterpMapAndTravelTimeShortReplies) {
    make_older();
    struct MapCase {
        const char* name;
        Bytes reply;
    };
    const MapCase maps[] = {
        {"no count", Bytes{0x33}},
        {"count 3, the second position cut", ReplyAt().u8(12, 0x33).u8(13, 3).i32(16, 12345678).u16(20, 1)},
        {"count 3, positions of three, axes of two",
         ReplyAt().u8(12, 0x33).u8(13, 3).i32(16, 1).i32(20, 2).i32(24, 3).u16(48, 7).u16(50, 8)},
        {"count 3, one byte short of the third axis",
         ReplyAt().u8(12, 0x33).u8(13, 3).i32(16, 1).i32(20, 2).i32(24, 3).u16(48, 7).u16(50, 8).u8(52, 5)},
    };
    for (const MapCase& c : maps) {
        SCOPED_TRACE(c.name);
        uint16_t n = 77;
        uint16_t axes[6] = {9, 9, 9, 9, 9, 9};
        double pos[6] = {-1, -1, -1, -1, -1, -1};
        answer(213, c.reply);
        EXPECT_EQ(kar_conti_get_interp_map(0, 1, &n, axes, pos), 18);
        EXPECT_EQ(n, 77);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(axes[i], 9) << i;
            EXPECT_EQ(pos[i], -1) << i;
        }
    }
    // The same reply with the third axis whole is read.
    uint16_t n = 77;
    uint16_t axes[6] = {};
    double pos[6] = {};
    answer(213, ReplyAt().u8(12, 0x33).u8(13, 3).i32(16, 1).i32(20, 2).i32(24, 3).u16(48, 7).u16(50, 8).u16(52, 5));
    ASSERT_EQ(kar_conti_get_interp_map(0, 1, &n, axes, pos), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(axes[2], 5);
    // A card naming more than the six slots of a coordinate system: its first six, count 6,
    // status 0; nothing is written past the sixth entry.
    for (auto& row : ctx().m_dfContiOrigin)
        for (int i = 0; i < 6; ++i) row[i] = 0.5 * (i + 1);
    for (const uint8_t named : {7, 8, 200}) {
        SCOPED_TRACE(named);
        ReplyAt wide;
        wide.u8(12, 0x33).u8(13, named);
        for (int i = 0; i < 8; ++i) {
            wide.i32(static_cast<size_t>(16 + 4 * i), (i + 1) * 100000);
            wide.u16(static_cast<size_t>(48 + 2 * i), static_cast<uint16_t>(0x300 + i));
        }
        uint16_t count = 77;
        uint16_t listed[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        double at[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        answer(213, wide);
        ASSERT_EQ(kar_conti_get_interp_map(0, 1, &count, listed, at), 0);
        EXPECT_EQ(count, 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(listed[i], 0x300 + i) << i;
            EXPECT_EQ(at[i], (i + 1) * 1.5) << i;
        }
        EXPECT_EQ(listed[6], 9);
        EXPECT_EQ(at[6], -1);
    }

    for (const Bytes& reply : {Bytes{}, Bytes(ReplyAt().u32(12, 0x3FA33333u))}) {
        double t = 7.5;
        answer(967, reply);
        EXPECT_EQ(kar_get_traj_min_travel_time(0, 1, &t), 18);
        EXPECT_EQ(t, 0.0);
    }
}

// Command buffer readers on replies short of what they carry: 18, and every output as it was.
// The group configuration needs the values it copies (at most 12), not the ones past them.
TEST_F(MotionReplies, CommandBufferShortReplies) {
    make_newer();
    auto config = [](uint16_t count, int carried) {
        ReplyAt r;
        r.i16(12, -3).u16(14, count);
        for (int i = 0; i < carried; ++i) r.u16(16 + 2 * i, static_cast<uint16_t>(0x200 + i));
        return Bytes(r);
    };
    struct ConfigCase {
        const char* name;
        Bytes reply;
        uint16_t status;
    };
    const ConfigCase configs[] = {
        {"no count", Bytes{0xFD, 0xFF, 3}, 18},          {"count 3, two values", config(3, 2), 18},
        {"count 14, eleven values", config(14, 11), 18}, {"count 14, the twelve it copies", config(14, 12), 0},
        {"count 0, no values", config(0, 0), 0},
    };
    for (const ConfigCase& c : configs) {
        SCOPED_TRACE(c.name);
        int16_t state = 77;
        uint16_t count = 88;
        int16_t list[12];
        for (int16_t& x : list) x = -9;
        answer(2020, c.reply);
        ASSERT_EQ(kar_cmd_buf_get_group_config(0, 3, &state, &count, list), c.status);
        if (c.status != 0) {
            EXPECT_EQ(state, 77);
            EXPECT_EQ(count, 88);
            for (int16_t x : list) EXPECT_EQ(x, -9);
        } else {
            EXPECT_EQ(state, -3);
            EXPECT_EQ(count, mh::test::field<uint16_t>(c.reply, 2));
            const int copied = std::min<int>(count, 12);
            for (int i = 0; i < 12; ++i) EXPECT_EQ(list[i], i < copied ? 0x200 + i : -9) << i;
        }
    }

    uint16_t enable = 1, phase = 2, run = 3;
    int32_t mark = 4, reason = 5;
    answer(2021, ReplyAt().u16(12, 0xA1B2).i32(16, -7).i32(20, 8).u8(24, 9));  // no state byte at +25
    EXPECT_EQ(kar_cmd_buf_get_group_run_info(0, 3, &enable, &mark, &reason, &phase, &run), 18);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(mark, 4);
    EXPECT_EQ(reason, 5);
    EXPECT_EQ(phase, 2);
    EXPECT_EQ(run, 3);

    double allow = 2.75;
    answer(2025, Bytes(7, 0x11));
    EXPECT_EQ(kar_cmd_buf_get_allow_error(0, 3, &allow), 18);
    EXPECT_EQ(allow, 2.75);
}

// Special motions and path shaping read back.
TEST_F(MotionReplies, SpecialMotionAndShapingReaders) {
    make_newer();
    uint16_t n = 0;
    uint16_t axes[12] = {};
    int32_t value = 0;
    uint8_t byte = 0, flag = 0;
    ReplyAt coord;
    coord.u16(12, 0x9999).u16(14, 3).u8(16, 0x4F).u16(18, 9).u16(20, 10).u16(22, 11).i32(44, -424242).u8(48, 0x6B);
    answer(2008, coord.to(52));
    ASSERT_EQ(kar_m_move_get_coodinate_para(0, 2, &n, axes, &value, &byte, &flag), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(axes[0], 9);
    EXPECT_EQ(axes[2], 11);
    EXPECT_EQ(value, -424242);
    EXPECT_EQ(byte, 0x6B);
    EXPECT_EQ(flag, 0x4F);

    double d[16] = {};
    answer(2010, ReplyAt().u32(12, 0x77).f64(16, 1.5).f64(24, -2.5).f64(32, 3.5).f64(40, -4.5));
    ASSERT_EQ(kar_m_move_get_z_para(0, 2, &d[0], &d[1], &d[2], &d[3]), 0);
    EXPECT_EQ(d[0], 1.5);
    EXPECT_EQ(d[3], -4.5);

    uint16_t rc[3] = {9, 9, 9};
    int32_t error_id = 0;
    for (uint16_t id : {609, 612, 614}) {
        answer(id, ReplyAt().u8(12, 1).u8(13, 0xFE).u8(14, 0x80).i32(16, -31337));
        uint16_t s = 0;
        if (id == 609) s = kar_get_apf_rotary_cut_init_status(0, 5, &rc[0], &rc[1], &rc[2], &error_id);
        if (id == 612) s = kar_get_apf_rotary_cut_in_status(0, 5, &rc[0], &rc[1], &rc[2], &error_id);
        if (id == 614) s = kar_get_apf_rotary_cut_out_status(0, 5, &rc[0], &rc[1], &rc[2], &error_id);
        ASSERT_EQ(s, 0) << id;
        EXPECT_EQ(rc[0], 1) << id;
        EXPECT_EQ(rc[1], 0xFE) << id;
        EXPECT_EQ(rc[2], 0x80) << id;
        EXPECT_EQ(error_id, -31337) << id;
        EXPECT_EQ(mh::test::field<int32_t>(last_of(id), 8), 5) << id;
    }

    uint16_t execute = 0;
    int32_t knives = 0;
    // clang-format off
    answer(608, ReplyAt().u16(12, 0x0203).i32(16, -6).f64(20, 1.25).f64(28, 2.25).f64(36, 3.25).f64(44, 4.25)
                    .f64(52, 5.25).f64(60, 6.25).f64(68, 7.25));
    // clang-format on
    ASSERT_EQ(kar_get_apf_rotary_cut_init(0, 5, &execute, &d[0], &knives, &d[1], &d[2], &d[3], &d[4], &d[5], &d[6]), 0);
    EXPECT_EQ(execute, 0x0203);
    EXPECT_EQ(knives, -6);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(d[i], 1.25 + i) << i;

    uint16_t master = 0, src = 0, type = 0, rev = 0;
    double scale = 0;
    answer(991, ReplyAt().u16(12, 0x0B0A).u8(14, 0xD1).u8(15, 0xD2).u8(16, 0xD3).f64(20, -0.3125));
    ASSERT_EQ(kar_get_syncmotion_configparams(0, 4, &master, &src, &type, &scale, &rev), 0);
    EXPECT_EQ(master, 0x0B0A);
    EXPECT_EQ(rev, 0xD1);
    EXPECT_EQ(src, 0xD2);
    EXPECT_EQ(type, 0xD3);
    EXPECT_EQ(scale, -0.3125);

    uint16_t gap_words[5] = {};
    int32_t rev_time = 0;
    double gap[3] = {};
    // clang-format off
    answer(597, ReplyAt().u16(12, 21).u16(14, 22).u16(16, 23).u16(18, 24).u16(20, 25).i32(22, -70000)
                    .f64(26, 0.125).f64(34, -0.25).f64(42, 0.375).to(52));
    // clang-format on
    ASSERT_EQ(kar_get_gap_cmp_param(0, 1, &gap_words[0], &gap_words[1], &gap_words[2], &gap_words[3], &gap_words[4],
                                    &rev_time, gap),
              0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gap_words[i], 21 + i) << i;
    EXPECT_EQ(rev_time, -70000);
    EXPECT_EQ(gap[0], 0.125);
    EXPECT_EQ(gap[1], -0.25);
    EXPECT_EQ(gap[2], 0.375);

    uint16_t follow_axes[128] = {};
    answer(591, ReplyAt().u16(12, 3).u16(14, 0x21).u16(16, 0x22).u16(18, 0x23).to(22));
    ASSERT_EQ(kar_get_axis_follow_trajectory_displacement(0, 1, &n, follow_axes), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(follow_axes[0], 0x21);
    EXPECT_EQ(follow_axes[2], 0x23);

    // 798 and 805: a count word, then the 32-bit words of the values.
    answer(798, ReplyAt().u32(12, 4).f64(16, 0.015625).f64(24, -8.5));
    ASSERT_EQ(kar_get_feedforward_profile(0, 3, &d[0], &d[1]), 0);
    EXPECT_EQ(d[0], 0.015625);
    EXPECT_EQ(d[1], -8.5);
    uint16_t modulo_enable = 0;
    answer(805, ReplyAt().u32(12, 3).i32(16, 0x00050001).f64(20, 360.5));
    ASSERT_EQ(kar_get_modulo_profile(0, 3, &modulo_enable, &d[0]), 0);
    EXPECT_EQ(modulo_enable, 1);
    EXPECT_EQ(d[0], 360.5);
    uint16_t angle_enable = 0;
    answer(285, ReplyAt().u8(12, 0x5C).f64(16, 135.5).f64(24, 20.25));
    ASSERT_EQ(kar_get_acuate_angle_config_params(0, 1, &d[0], &d[1], &angle_enable), 0);
    EXPECT_EQ(angle_enable, 0x5C);
    EXPECT_EQ(d[0], 135.5);
    EXPECT_EQ(d[1], 20.25);
    uint16_t nd_axis = 0, nd_mode = 0;
    answer(595, ReplyAt().u16(12, 0x3131).u16(14, 0x4242).to(18));
    ASSERT_EQ(kar_get_normal_direction_control(0, 1, &nd_axis, &nd_mode), 0);
    EXPECT_EQ(nd_axis, 0x3131);
    EXPECT_EQ(nd_mode, 0x4242);
}

// 673: packets of cam points. +14 the table's total, +18 the points of this packet, +20 and +28 the
// two table values, f64[10] arrays from +36, +116, +196, +276, +356 and u16[10] types from +436;
// packets 0, 1, ... until the total is read.
TEST_F(MotionReplies, CamPointPackets) {
    make_newer();
    auto packet = [](uint16_t total, uint16_t first, uint16_t n) {
        ReplyAt p;
        p.u16(12, 0x5151).u16(14, total).u16(16, 0x6161).u16(18, n).f64(20, 12.75).f64(28, -0.5);
        for (uint16_t i = 0; i < n; ++i) {
            const double k = first + i;
            // clang-format off
            p.f64(36 + 8 * i, k + 0.125).f64(116 + 8 * i, -k).f64(196 + 8 * i, k * 10).f64(276 + 8 * i, k * 100)
                // clang-format on
                .f64(356 + 8 * i, k * 1000);
            p.u16(436 + 2 * i, static_cast<uint16_t>(0x100 + first + i));
        }
        return p.to(460);
    };
    answer(673, packet(12, 0, 10));
    answer(673, packet(12, 10, 2));
    uint16_t total = 0;
    double first = 0, second = 0;
    std::vector<double> a(20, -9), b(20, -9), c(20, -9), d(20, -9), e(20, -9);
    std::vector<uint16_t> type(20, 0xEEEE);
    ASSERT_EQ(kar_cam_read_points_packet(0, 6, &total, &first, &second, a.data(), b.data(), c.data(), d.data(),
                                         e.data(), type.data()),
              0);
    EXPECT_EQ(total, 12);
    EXPECT_EQ(first, 12.75);
    EXPECT_EQ(second, -0.5);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a[i], i + 0.125) << i;
        EXPECT_EQ(b[i], -i) << i;
        EXPECT_EQ(c[i], i * 10.0) << i;
        EXPECT_EQ(d[i], i * 100.0) << i;
        EXPECT_EQ(e[i], i * 1000.0) << i;
        EXPECT_EQ(type[i], 0x100 + i) << i;
    }
    EXPECT_EQ(a[12], -9);
    EXPECT_EQ(type[12], 0xEEEE);
    const auto asked = sent(673);
    ASSERT_EQ(asked.size(), 2u);
    for (uint16_t k = 0; k < 2; ++k) {
        EXPECT_EQ(mh::test::field<uint16_t>(asked[k], 0), 10) << k;
        EXPECT_EQ(mh::test::field<uint16_t>(asked[k], 6), 6) << k;
        EXPECT_EQ(mh::test::field<uint16_t>(asked[k], 8), k) << k;
    }
}

// The one-field and few-field readers of the special motions and the path settings, each reply
// filled at its table's offsets.
TEST_F(MotionReplies, SmallSettingReaders) {
    make_newer();
    uint16_t w[3] = {};
    int16_t phase = 0;
    double d[16] = {};
    struct Case {
        const char* name;
        uint16_t command;
        Bytes reply;
        std::function<uint16_t()> call;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"2012 traverse", 2012,
         [] {
             ReplyAt p;
             p.u32(12, 0x12).f64(16, 1.5).f64(24, 2.5).f64(32, 3.5);
             for (int i = 0; i < 12; ++i) p.f64(40 + 8 * i, -0.25 * (i + 1));
             return Bytes(p);
         }(),
         [&] { return kar_m_move_get_xy_para(0, 2, &d[0], &d[1], &d[2], 12, &d[3]); },
         [&] {
             EXPECT_EQ(d[0], 1.5);
             EXPECT_EQ(d[2], 3.5);
             for (int i = 0; i < 12; ++i) EXPECT_EQ(d[3 + i], -0.25 * (i + 1)) << i;
         }},
        {"2013 phase", 2013, ReplyAt().u8(12, 0x7B).to(16), [&] { return kar_m_move_get_run_phase(0, 2, &phase); },
         [&] { EXPECT_EQ(phase, 0x7B); }},
        {"435 tangent", 435, ReplyAt().u8(12, 0x31).u8(13, 0x32).u8(14, 0x33).f64(16, -44.25),
         [&] { return kar_get_tangent_follow_param(0, 2, &w[0], &w[1], &w[2], &d[0]); },
         [&] {
             EXPECT_EQ(w[0], 0x31);
             EXPECT_EQ(w[1], 0x32);
             EXPECT_EQ(w[2], 0x33);
             EXPECT_EQ(d[0], -44.25);
         }},
        {"611 rotary cut in", 611, ReplyAt().u16(12, 0xA0A1).u16(14, 0xB0B1).u16(16, 0xC0C1).to(20),
         [&] { return kar_get_apf_rotary_cut_in(0, 5, &w[0], &w[1], &w[2]); },
         [&] {
             EXPECT_EQ(w[0], 0xA0A1);
             EXPECT_EQ(w[1], 0xB0B1);
             EXPECT_EQ(w[2], 0xC0C1);
         }},
        {"786 knife", 786, ReplyAt().f64(12, 250.5).f64(20, -3.75),
         [&] { return kar_get_knife_positioned(0, 2, &d[0], &d[1]); },
         [&] {
             EXPECT_EQ(d[0], 250.5);
             EXPECT_EQ(d[1], -3.75);
         }},
        {"783 U-move", 783, ReplyAt().u16(12, 0xF00D).to(16), [&] { return kar_get_umove_runsts(0, 2, &w[0]); },
         [&] { EXPECT_EQ(w[0], 0xF00D); }},
        {"963 landed", 963, ReplyAt().u16(12, 0x0E0F).to(16),
         [&] { return kar_get_pt_soft_land_arrive_flag(0, 3, &w[0]); }, [&] { EXPECT_EQ(w[0], 0x0E0F); }},
        {"912 shaper", 912, ReplyAt().u16(12, 0xABCD).to(16), [&] { return kar_get_input_shaper_status(0, 3, &w[0]); },
         [&] { EXPECT_EQ(w[0], 0xABCD); }},
        {"914 shaper compensation", 914, ReplyAt().f64(12, 0.004).f64(20, 125.5).f64(28, 0.07).f64(36, -0.5),
         [&] { return kar_get_input_shaper_compesation(0, 3, &d[0], &d[1], &d[2], &d[3]); },
         [&] {
             EXPECT_EQ(d[0], 0.004);
             EXPECT_EQ(d[1], 125.5);
             EXPECT_EQ(d[2], 0.07);
             EXPECT_EQ(d[3], -0.5);
         }},
        {"916 shaper error", 916, ReplyAt().f64(12, 0.0025).f64(20, -0.0125),
         [&] { return kar_get_input_shaper_compesation_error(0, 3, &d[0], &d[1]); },
         [&] {
             EXPECT_EQ(d[0], 0.0025);
             EXPECT_EQ(d[1], -0.0125);
         }},
        {"903 tracking", 903, ReplyAt().u16(12, 0x4321).to(16), [&] { return kar_get_track_config_unit(0, 3, &w[0]); },
         [&] { EXPECT_EQ(w[0], 0x4321); }},
        {"967 travel time", 967, ReplyAt().f64(12, 0.0375), [&] { return kar_get_traj_min_travel_time(0, 1, &d[0]); },
         [&] { EXPECT_EQ(d[0], 0.0375); }},
        {"899 coordinate", 899, ReplyAt().f64(12, 0.002).f64(20, 15.5).f64(28, -600.25),
         [&] { return kar_conti_get_coordinate_params(0, 1, &d[0], &d[1], &d[2]); },
         [&] {
             EXPECT_EQ(d[0], 0.002);
             EXPECT_EQ(d[1], 15.5);
             EXPECT_EQ(d[2], -600.25);
         }},
        {"901 corner angles", 901, ReplyAt().f64(12, 120.5).f64(20, 170.25).u8(28, 0xC5).u8(29, 0x5C).to(32),
         [&] { return kar_conti_get_corner_angle_param(0, 1, &d[0], &d[1], &w[0]); },
         [&] {
             EXPECT_EQ(d[0], 120.5);
             EXPECT_EQ(d[1], 170.25);
             EXPECT_EQ(w[0], 0xC5);  // one byte, widened
         }},
        {"969 follow", 969, ReplyAt().u16(12, 0x0A0B).u16(14, 0x0C0D).i16(16, -3).to(20),
         [&] { return kar_conti_get_follow_params(0, 1, &w[0], &w[1], &phase); },
         [&] {
             EXPECT_EQ(w[0], 0x0A0B);
             EXPECT_EQ(w[1], 0x0C0D);
             EXPECT_EQ(phase, -3);
         }},
        {"593 tool length", 593, ReplyAt().f64(12, -150.125),
         [&] { return kar_get_tool_length_compensation_param(0, 3, &d[0]); }, [&] { EXPECT_EQ(d[0], -150.125); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (double& x : d) x = -99;
        w[0] = w[1] = w[2] = 0;
        answer(k.command, k.reply);
        ASSERT_EQ(k.call(), 0);
        k.check();
        EXPECT_EQ(last_of(k.command).size() >= 8, true);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
