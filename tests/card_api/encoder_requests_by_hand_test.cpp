// Exports whose request is one fixed layout, against requests laid out by hand from those layouts:
// every field a distinct value, the caller's argument order against the packet's, both forms of
// command 830, the soft start in units (269), the jerk-ratio profiles and the space collision
// zones; the remaining-distance reply read from byte 8.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_api/reply_golden.h"
#include "motionhost/kar.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::golden::Image;
using mh::test::golden::Req;
using mh::test::golden::show;

class EncoderRequestsByHand : public mh::test::golden::GoldenCardTest {};

TEST_F(EncoderRequestsByHand, FixedLayoutsInThePacketsOrder) {
    const double zone_a[6] = {1.5, -2.5, 3.5, -4.5, 5.5, -6.5};
    const double zone_b[6] = {10.25, 20.25, 30.25, 40.25, 50.25, 60.25};
    const uint16_t zone_axes[3] = {0x0102, 5, 7};
    struct Case {
        const char* name;
        bool newer;
        uint16_t command;
        std::function<uint16_t()> call;
        std::vector<uint8_t> request;
    };
    // clang-format off
    const Case cases[] = {
        {"830, 36 bytes on the older set: i32 positions truncated, speeds in thousandths", false, 830,
         [] { return kar_t_pmove_extern_acc(0, 3, 100.7, -250.2, 1.5, 20.25, 0.5, 300.9, -40.9, 1); },
         Req(36, 830).u8(6, 3).u8(7, 1).i32(8, 100).i32(12, -250).i32(16, 1500).i32(20, 20250).i32(24, 500)
             .i32(28, 300).i32(32, -40)},
        {"830, 64 bytes on the newer set: the caller's f64 values", true, 830,
         [] { return kar_t_pmove_extern_acc(0, 3, 100.7, -250.2, 1.5, 20.25, 0.5, 300.9, -40.9, 1); },
         Req(64, 830).u8(6, 3).u8(7, 1).f64(8, 100.7).f64(16, -250.2).f64(24, 1.5).f64(32, 20.25).f64(40, 0.5)
             .f64(48, 300.9).f64(56, -40.9)},
        {"481: mid, target, start, maximum, stop, acceleration, deceleration", false, 481,
         [] { return kar_t_pmove_extern_unit(0, 6, -1.25, 2.5, 3.75, 50.5, 0.125, 0.3, 0.4, 0); },
         Req(64, 481).u8(6, 6).u8(7, 0).f64(8, -1.25).f64(16, 2.5).f64(24, 3.75).f64(32, 50.5).f64(40, 0.125)
             .f64(48, 0.3).f64(56, 0.4)},
        {"269: the soft start in units, 88 bytes, the delay as f64", false, 269,
         [] { return kar_t_pmove_extern_softstart_unit(0, 2, 10.5, 20.5, 1.25, 30.5, 2.25, 77, 40.5, 3.25, 0.2, 0.3, 1); },
         Req(88, 269).u8(6, 2).u8(7, 1).f64(8, 10.5).f64(16, 20.5).f64(24, 1.25).f64(32, 30.5).f64(40, 2.25)
             .f64(48, 77.0).f64(56, 40.5).f64(64, 3.25).f64(72, 0.2).f64(80, 0.3)},
        {"949: min, max, acceleration time, deceleration time, two jerk ratios, stop", true, 949,
         [] { return kar_set_acctime_jerkratio_profile_unit(0, 4, 1.5, 900.5, 0.25, 0.35, 0.45, 0.55, 2.5); },
         Req(64, 949).u16(6, 4).f64(8, 1.5).f64(16, 900.5).f64(24, 0.25).f64(32, 0.35).f64(40, 0.45).f64(48, 0.55)
             .f64(56, 2.5)},
        {"951: the vector form with the coordinate system", true, 951,
         [] { return kar_set_vector_acc_jerkratio_profile_unit(0, 1, 2.5, 800.5, 100.25, 200.25, 0.15, 0.85, 3.5); },
         Req(64, 951).u16(6, 1).f64(8, 2.5).f64(16, 800.5).f64(24, 100.25).f64(32, 200.25).f64(40, 0.15)
             .f64(48, 0.85).f64(56, 3.5)},
        {"953: the vector time form", true, 953,
         [] { return kar_set_vector_acctime_jerkratio_profile_unit(0, 2, 3.5, 700.5, 0.12, 0.13, 0.14, 0.16, 4.5); },
         Req(64, 953).u16(6, 2).f64(8, 3.5).f64(16, 700.5).f64(24, 0.12).f64(32, 0.13).f64(40, 0.14).f64(48, 0.16)
             .f64(56, 4.5)},
        {"602: 3 axes, 2 zones, the arrays in the caller's order", true, 602,
         [&] { return kar_set_space_collision_zone_param(0, 3, zone_axes, 2, zone_a, zone_b, 9, 11); },
         [&] {
             Req r(500, 602);
             r.u16(6, 3).u16(8, 2).u16(10, 9).u16(12, 11).u16(14, 0x0102).u16(16, 5).u16(18, 7);
             for (size_t i = 0; i < 6; ++i) r.f64(20 + 8 * i, zone_a[i]).f64(260 + 8 * i, zone_b[i]);
             return std::vector<uint8_t>(r);
         }()},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.newer) make_newer();
        else make_older();
        settle(2);
        settle(3);
        settle(6);
        firmware().clear_requests();
        firmware().script_once(k.command, mh::sim::CardAnswer{0, {}});
        EXPECT_EQ(k.call(), 0);
        const auto got = sent(k.command);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], k.request);
    }
}

// 878: Rmdas is the 8 bytes from reply byte 8 (the status word, 0, and data bytes 12..15),
// Wait_Flag the f64 at 16, Rmdnte, Rmdntm, Rmdnts the i32 at 24, 28 and 32.
TEST_F(EncoderRequestsByHand, RemainingDistanceFromByteEight) {
    make_newer();
    const double rmdas = 4096.0;  // its low four bytes are zero, as the status word is
    uint32_t high = 0;
    std::memcpy(&high, reinterpret_cast<const uint8_t*>(&rmdas) + 4, 4);
    firmware().script_once(
        878,
        mh::sim::CardAnswer{0, Image().u32(12, high).f64(16, -7.25).i32(24, 301).i32(28, -302).i32(32, 303).data()});
    double a = 0, w = 0;
    int32_t s = 0, m = 0, e = 0;
    ASSERT_EQ(kar_conti_get_rmd_param_ex(0, 2, &a, &w, &s, &m, &e), 0);
    EXPECT_EQ(show(a, w, s, m, e), "4096,-7.25,303,-302,301");
    EXPECT_EQ(sent(878).at(0), std::vector<uint8_t>(Req(8, 878).u16(6, 2)));
}

}  // namespace MH_TEST_UNIT
}  // namespace
