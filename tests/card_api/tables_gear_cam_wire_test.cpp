// Trajectory tables, gears, cams and the axis moves of the continuous lists on the wire, with
// replies laid out by hand: a bad card number (9 at once and no line, except where the status is
// preset), the gear move's list byte and mode byte, the point and axis lines of the continuous
// tables written for a failure the card reports, the getters of the gear and cam blocks with
// distinct values in every field, short replies, and the spline point move's request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_api/front_fixture.h"
#include "card_api/reply_golden.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::test::at;
using mh::test::BadCardCall;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;
using mh::test::Packet;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Bytes = std::vector<uint8_t>;

// Reply data with each field at its reply offset, up to `end`; the gaps hold 0xA5 so that a
// field read from the wrong place shows.
mh::test::golden::Image reply(size_t end = 12) { return mh::test::golden::Image(end, 0xA5); }

class TablesGearCamWire : public FrontCardTest {
protected:
    // The one request sent since the requests were last cleared (empty when there is none).
    mh::sim::CardRequestRecord only_request() {
        const auto all = requests();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? mh::sim::CardRequestRecord{} : all.back();
    }
};

// The list axis moves, the gear move and the table, gear and cam exports answer 9 for a bad card
// number at once with no line; the pause-mode return presets its status and logs the failure.
TEST_F(TablesGearCamWire, BadCardNumberIsRefusedWithoutALine) {
    const double t[] = {0, 0.5};
    const int32_t p[] = {0, 10};
    const double v[] = {0, 0};
    const double u[] = {0, 1};
    const uint16_t axes[] = {1, 2};
    uint32_t index = 77;
    uint16_t w[4] = {11, 12, 13, 14};
    int32_t err = 15;
    double d[5] = {1, 2, 3, 4, 5};
    expect_bad_card_lines({
        {"kar_conti_pmove_unit", [] { return kar_conti_pmove_unit(16, 0, 1, 1.0, 0, 0, 3); }, false},
        {"kar_conti_pmove_extern_unit",
         [] { return kar_conti_pmove_extern_unit(16, 0, 1, 1.0, 1, 2, 0.1, 0.1, 1, 0, 0, 3); }, false},
        {"kar_conti_vmove_unit", [] { return kar_conti_vmove_unit(16, 0, 1, 10, 100, 0, 3); }, false},
        {"kar_conti_vmove_stop", [] { return kar_conti_vmove_stop(16, 0, 1, 100, 3); }, false},
        {"kar_conti_stop_axis", [] { return kar_conti_stop_axis(16, 0, 1, 100, 3); }, false},
        {"kar_conti_pmove_unit_pausemode",
         [] { return kar_conti_pmove_unit_pausemode(16, 1, 10, 1, 20, 0.5, 100, 200, 3, 1); }, false},
        {"kar_conti_return_pausemode", [] { return kar_conti_return_pausemode(16, 1, 1); }, true},
        {"kar_conti_gear_unit", [] { return kar_conti_gear_unit(16, 1, 2, 1.0, 1, 7); }, false},
        {"kar_conti_gear_unit 65535", [] { return kar_conti_gear_unit(65535, 1, 2, 1.0, 1, 7); }, false},
        {"kar_PvtTable", [&] { return kar_PvtTable(16, 1, 2, t, p, v); }, false},
        {"kar_PttTable_add", [&] { return kar_PttTable_add(16, 1, 2, t, p); }, false},
        {"kar_pvt_table_unit", [&] { return kar_pvt_table_unit(16, 1, 2, t, u, v); }, false},
        {"kar_ptt_table_unit", [&] { return kar_ptt_table_unit(16, 1, 2, t, u); }, false},
        {"kar_pvt_get_run_index", [&] { return kar_pvt_get_run_index(16, 1, &index); }, false},
        {"kar_pvt_table_continuous", [&] { return kar_pvt_table_continuous(16, 1, 2, u, v, u, u, u, u); }, false},
        {"kar_pvt_continuous_start", [&] { return kar_pvt_continuous_start(16, 2, axes, u); }, false},
        {"kar_spline_pmove", [] { return kar_spline_pmove(16, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0); }, false},
        {"kar_set_gear_follow_profile", [] { return kar_set_gear_follow_profile(16, 1, 1, 0, 2.0); }, false},
        {"kar_get_gear_follow_ratio", [&] { return kar_get_gear_follow_ratio(16, 1, &d[0]); }, false},
        {"kar_sync_pmove_unit", [&] { return kar_sync_pmove_unit(16, 2, axes, u, axes, 0); }, false},
        {"kar_cam_table_unit", [&] { return kar_cam_table_unit(16, 0, 1, 2, u, u, 0); }, false},
        {"kar_cam_read_point",
         [&] {
             return kar_cam_read_point(16, 1, 2, 0, 3, &w[0], &w[1], &w[2], &err, &d[0], &d[1], &d[2], &d[3], &d[4],
                                       &w[3]);
         },
         false},
    });
    // The outputs of a refused reader stay as they were.
    EXPECT_EQ(index, 77u);
    EXPECT_EQ(w[0], 11);
    EXPECT_EQ(w[3], 14);
    EXPECT_EQ(err, 15);
    EXPECT_EQ(d[0], 1);  // the ratio reader was refused before it wrote
}

// The gear move inside a list: the list number (mapped on the older set) and the follow mode go
// in one byte each; only the low four bits of the list number are tested against the card's
// systems, and a number beyond its byte gives 2 with nothing sent.
TEST_F(TablesGearCamWire, GearMoveListAndModeBytes) {
    struct Case {
        bool newer;
        uint16_t crd;
        uint16_t follow;
        uint16_t status;
        uint8_t list_byte;
        uint8_t follow_byte;
    };
    const Case cases[] = {
        {true, 128, 1, 0, 128, 1},          // the newer set sends the number as given
        {true, 0x12, 0xFF, 0, 0x12, 0xFF},  // low bits 2 pass the test
        {true, 0x0112, 3, 2, 0, 0},         // low bits 2 pass the test, but the number is beyond its byte
        {true, 0x12, 0x0103, 2, 0, 0},      // follow_mode beyond its byte
        {false, 129, 1, 0, 5, 1},           // the older set's list 5
        {false, 129, 0x0201, 2, 0, 0},      // follow_mode beyond its byte
        {false, 0x22, 2, 0, 0x22, 2},       // low bits 2: passes, not one of the mapped numbers
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "crd " << k.crd << ", follow " << k.follow);
        if (k.newer) {
            make_newer();
        } else {
            make_older();
        }
        firmware().clear_requests();
        answer_once(245);
        ASSERT_EQ(kar_conti_gear_unit(kCard, k.crd, 6, -2.0015, k.follow, -5), k.status);
        if (k.status != 0) {
            EXPECT_TRUE(requests().empty());
            continue;
        }
        const Bytes b = only_request().bytes;
        EXPECT_EQ(
            b, Bytes(Packet(32, 245).i32(12, -5).u8(16, k.list_byte).u8(17, 6).i32(20, -2001).u8(28, k.follow_byte)));
    }
    // The low four bits at or above the card's four systems: refused, nothing sent.
    firmware().clear_requests();
    EXPECT_EQ(kar_conti_gear_unit(kCard, 0x14, 6, 1.0, 1, 0), 2);
    EXPECT_TRUE(requests().empty());
}

// A failure the card reports on a continuous table or its start still prints the point and axis
// lines under the first one.
TEST_F(TablesGearCamWire, ContinuousTableLinesForACardFailure) {
    set_output_enable(OutputEnable::kOne);
    const double pos[] = {1.5, 2.5};
    const double vel[] = {3.5, 4.5};
    const double pct[] = {50, 60};
    const double vmax[] = {7, 8};
    const double acc[] = {9, 10};
    const double dec[] = {11, 12};
    answer_once(562, {}, 2);
    output_.clear();
    EXPECT_EQ(kar_pvt_table_continuous(kCard, 3, 2, pos, vel, pct, vmax, acc, dec), 2);
    EXPECT_EQ(output_.normalised(),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_pvt_table_continuous:CardNo:0,axis:3,count:2,return:2\r\n",
                  "Dll_Source\\KAR,L:#,kar_pvt_table_continuous:i:0,pos[i]:1.500000,vel[i]:3.500000,"
                  "percent[i]:50.000000,vel_max[i]:7.000000,acc[i]:9.000000,dec[i]:11.000000\r\n",
                  "Dll_Source\\KAR,L:#,kar_pvt_table_continuous:i:1,pos[i]:2.500000,vel[i]:4.500000,"
                  "percent[i]:60.000000,vel_max[i]:8.000000,acc[i]:10.000000,dec[i]:12.000000\r\n",
              }));

    const uint16_t axes[] = {4, 5};
    const double delays[] = {0.25, 0.75};
    answer_once(561, {}, 2);
    output_.clear();
    EXPECT_EQ(kar_pvt_continuous_start(kCard, 2, axes, delays), 2);
    EXPECT_EQ(output_.normalised(),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_pvt_continuous_start:CardNo:0,axis_num:2,return:2\r\n",
                  "Dll_Source\\KAR,L:#,kar_pvt_continuous_start:i:0,axis_list[i]:4,start_delay_time[i]:0.250000\r\n",
                  "Dll_Source\\KAR,L:#,kar_pvt_continuous_start:i:1,axis_list[i]:5,start_delay_time[i]:0.750000\r\n",
              }));
    const Bytes b = requests().back().bytes;
    EXPECT_EQ(b, Bytes(Packet(28, 561).u16(6, 2).u16(8, 4).u16(10, 5).f64(12, 0.25).f64(20, 0.75)));
}

// The first packet of a cam table read must hold the total, the count and both table values
// (through +35): a shorter one gives 18 and writes nothing.
TEST_F(TablesGearCamWire, CamPacketReadShortFirstReply) {
    answer_once(673, reply(30).u16(14, 3).u16(18, 3).f64(20, 1.25));
    uint16_t total = 99;
    double first = -1, second = -2;
    std::vector<double> a(3, -9), b(3, -9), c(3, -9), d(3, -9), e(3, -9);
    std::vector<uint16_t> type(3, 0xEEEE);
    EXPECT_EQ(kar_cam_read_points_packet(kCard, 4, &total, &first, &second, a.data(), b.data(), c.data(), d.data(),
                                         e.data(), type.data()),
              18);
    EXPECT_EQ(total, 99);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -2);
    EXPECT_EQ(a[0], -9);
    EXPECT_EQ(type[0], 0xEEEE);
    // A table of no points: a reply through +35 is whole.
    answer_once(673, reply().u16(14, 0).u16(18, 0).f64(20, 1.25).f64(28, -3.5));
    EXPECT_EQ(kar_cam_read_points_packet(kCard, 4, &total, &first, &second, a.data(), b.data(), c.data(), d.data(),
                                         e.data(), type.data()),
              0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(first, 1.25);
    EXPECT_EQ(second, -3.5);
}

// The gear and cam block getters and readers: every field of the reply distinct, at the offset its
// table gives; the integer fields come back widened.
TEST_F(TablesGearCamWire, BlockGettersUnpackEveryField) {
    make_newer();
    {
        uint8_t a2 = 0, a4 = 0, a10 = 0;
        double f[5] = {};
        answer_once(
            542,
            reply().u8(12, 0xA1).u8(13, 0xB2).f64(16, 1.5).u8(24, 0xC3).f64(28, 2.5).f64(36, -3.5).f64(44, 4.25).f64(
                52, 5e9));
        ASSERT_EQ(kar_get_gear_in(kCard, &a2, 7, &a4, &f[0], &f[1], &f[2], &f[3], &f[4], &a10), 0);
        EXPECT_EQ(only_request().bytes, Bytes(Packet(8, 542).u8(6, 7)));
        EXPECT_EQ(a10, 0xA1);
        EXPECT_EQ(a2, 0xB2);
        EXPECT_EQ(a4, 0xC3);
        EXPECT_EQ(f[0], 1.5);
        EXPECT_EQ(f[1], 2.5);
        EXPECT_EQ(f[2], -3.5);
        EXPECT_EQ(f[3], 4.25);
        EXPECT_EQ(f[4], 5e9);
    }
    firmware().clear_requests();
    {
        uint16_t a3 = 0, a4 = 0, a5 = 0, a6 = 0, a12 = 0;
        double f[5] = {};
        // clang-format off
        answer_once(751, reply().u8(12, 0xF1).u8(13, 0xE2).u8(14, 0xD3).u8(15, 0xC4).u16(16, 0xBEEF).f64(20, 1.25)
                             .f64(28, -2.25).f64(36, 3.125).f64(44, 4e-3).f64(52, -5e7));
        // clang-format on
        ASSERT_EQ(kar_get_mc_gear_in(kCard, 0x1234, &a3, &a4, &a5, &a6, &f[0], &f[1], &f[2], &f[3], &f[4], &a12), 0);
        EXPECT_EQ(only_request().bytes, Bytes(Packet(8, 751).u16(6, 0x1234)));
        EXPECT_EQ(a12, 0xF1);
        EXPECT_EQ(a4, 0xE2);
        EXPECT_EQ(a5, 0xD3);
        EXPECT_EQ(a6, 0xC4);
        EXPECT_EQ(a3, 0xBEEF);
        EXPECT_EQ(f[0], 1.25);
        EXPECT_EQ(f[1], -2.25);
        EXPECT_EQ(f[2], 3.125);
        EXPECT_EQ(f[3], 4e-3);
        EXPECT_EQ(f[4], -5e7);
    }
    firmware().clear_requests();
    {
        uint16_t s[6] = {1, 1, 1, 1, 1, 1};
        int32_t err = 0;
        answer_once(773, reply().u8(12, 0x81).u8(13, 0x92).u8(14, 0xA3).u8(15, 0xB4).u8(16, 0xC5).u8(17, 0xD6).i32(
                             20, -123456789));
        ASSERT_EQ(kar_get_mc_gear_in_pos_status(kCard, 0x0302, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &err), 0);
        EXPECT_EQ(only_request().bytes, Bytes(Packet(8, 773).u16(6, 0x0302)));
        EXPECT_EQ(s[0], 0x81);
        EXPECT_EQ(s[5], 0xD6);
        EXPECT_EQ(err, -123456789);
        // A failure leaves the outputs at the 0 they were set to before the request.
        answer_once(773, reply(24).u8(12, 0x81), 5);
        EXPECT_EQ(kar_get_mc_gear_in_pos_status(kCard, 0x0302, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &err), 5);
        for (uint16_t x : s) EXPECT_EQ(x, 0);
        EXPECT_EQ(err, 0);
    }
    firmware().clear_requests();
    {
        uint16_t done = 9, busy = 9, error = 9, a10 = 0, a11 = 0;
        int32_t err = 0;
        double value = 0;
        answer_once(766, reply().u8(12, 1).u8(13, 2).u8(14, 3).u8(15, 0x44).u8(16, 0x55).i32(20, -77).f64(24, 8.875));
        ASSERT_EQ(
            kar_cam_read_tappet_value(kCard, 1, 0x0A0B, 0x01020304, &done, &busy, &error, &err, &value, &a10, &a11), 0);
        EXPECT_EQ(only_request().bytes, Bytes(Packet(16, 766).u16(6, 0x0A0B).u8(8, 1).u32(12, 0x01020304)));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(busy, 2);
        EXPECT_EQ(error, 3);
        EXPECT_EQ(a10, 0x44);
        EXPECT_EQ(a11, 0x55);
        EXPECT_EQ(err, -77);
        EXPECT_EQ(value, 8.875);
    }
    firmware().clear_requests();
    {
        uint16_t done = 0, busy = 0, error = 0;
        int32_t err = 0, index = 0;
        answer_once(769, reply().u8(12, 4).u8(13, 5).u8(14, 6).i32(16, -8).i32(20, 0x7FFFFFF0));
        ASSERT_EQ(kar_cam_add_tappet(kCard, 1, 0x0C0D, 12.5, 0xE1, 0xF2, &done, &busy, &error, &err, &index), 0);
        EXPECT_EQ(only_request().bytes,
                  Bytes(Packet(20, 769).u16(6, 0x0C0D).u8(8, 1).u8(9, 0xE1).u8(10, 0xF2).f64(12, 12.5)));
        EXPECT_EQ(done, 4);
        EXPECT_EQ(busy, 5);
        EXPECT_EQ(error, 6);
        EXPECT_EQ(err, -8);
        EXPECT_EQ(index, 0x7FFFFFF0);
    }
}

// The cam point reader: the flags and the type are set to 0 first and stay 0 when the card fails;
// a whole reply fills every output.
TEST_F(TablesGearCamWire, CamReadPointFieldsAndFailure) {
    uint16_t done = 9, busy = 9, error = 9, type = 9;
    int32_t err = 0;
    double m = 0, s = 0, v = 0, a = 0, j = 0;
    // clang-format off
    answer_once(762, reply().u8(12, 1).u8(13, 2).u8(14, 3).i32(16, -4).f64(20, 5.5).f64(28, 6.5).f64(36, 7.5)
                         .f64(44, 8.5).f64(52, 9.5).u16(60, 0xABCD));
    ASSERT_EQ(kar_cam_read_point(kCard, 1, 0x0203, 4, 0x05060708, &done, &busy, &error, &err, &m, &s, &v, &a, &j, &type),
              0);
    // clang-format on
    EXPECT_EQ(only_request().bytes, Bytes(Packet(16, 762).u16(6, 0x0203).u8(8, 1).u8(9, 4).u32(12, 0x05060708)));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(busy, 2);
    EXPECT_EQ(error, 3);
    EXPECT_EQ(err, -4);
    EXPECT_EQ(m, 5.5);
    EXPECT_EQ(s, 6.5);
    EXPECT_EQ(v, 7.5);
    EXPECT_EQ(a, 8.5);
    EXPECT_EQ(j, 9.5);
    EXPECT_EQ(type, 0xABCD);
    answer_once(762, {}, 7);
    EXPECT_EQ(kar_cam_read_point(kCard, 1, 0x0203, 4, 1, &done, &busy, &error, &err, &m, &s, &v, &a, &j, &type), 7);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(err, -4);  // not cleared first
}

// The gear-follow ratio: card parameter 405 as f32; a failed read gives its status and leaves the
// ratio as it was.
TEST_F(TablesGearCamWire, GearFollowRatioReadFailure) {
    make_newer();
    double ratio = -3.5;
    answer_once(1, {}, 6);
    EXPECT_EQ(kar_get_gear_follow_ratio(kCard, 2, &ratio), 6);
    EXPECT_EQ(ratio, -3.5);
}

// The gear-follow calls refused for their arguments log the failure like any other.
TEST_F(TablesGearCamWire, GearFollowRefusalsAreLogged) {
    set_output_enable(OutputEnable::kAbsent);
    output_.clear();
    uint16_t enable = 0;
    double ratio = 0;
    EXPECT_EQ(kar_set_gear_follow_profile(kCard, 2, 1, 3, INFINITY), 2);
    EXPECT_EQ(kar_get_gear_follow_profile(kCard, 2, &enable, nullptr, &ratio), 2);
    EXPECT_EQ(kar_get_gear_follow_ratio(kCard, 5, nullptr), 2);
    EXPECT_EQ(output_.normalised(),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_set_gear_follow_profile:CardNo:0,axis:2,enable:1,master_axis:3,ratio:inf,"
                  "return:2\r\n",
                  "Dll_Source\\KAR,L:#,kar_get_gear_follow_profile:CardNo:0,axis:2,enable:0,master_axis:0,"
                  "ratio:0.000000,return:2\r\n",
                  "Dll_Source\\KAR,L:#,kar_get_gear_follow_ratio:CardNo:0,axis:5,ratio:0.000000,return:2\r\n",
              }));
    EXPECT_TRUE(requests().empty());
}

// An axis the profile's back-end refuses is refused before the ratio is read: nothing is sent,
// no output written, and the one line is the call's own.
TEST_F(TablesGearCamWire, GearFollowReaderChecksTheAxisBeforeTheRatio) {
    set_output_enable(OutputEnable::kAbsent);
    output_.clear();
    uint16_t enable = 7, master = 7;
    double ratio = 7;
    EXPECT_EQ(kar_get_gear_follow_profile(kCard, 257, &enable, &master, &ratio), 2);
    EXPECT_EQ(kar_get_gear_follow_profile(kCard, 100, &enable, &master, &ratio), 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(enable, 7);
    EXPECT_EQ(master, 7);
    EXPECT_EQ(ratio, 7);
    EXPECT_EQ(output_.normalised().size(), 2u);
}

// The spline point move: one request of 104 bytes, every value at its offset.
TEST_F(TablesGearCamWire, SplinePointMoveRequest) {
    answer_once(675);
    ASSERT_EQ(
        kar_spline_pmove(kCard, 0x0102, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, -9, 10, 0x7FFFFFFF, 11.5, 12.5, 0x0304),
        0);
    EXPECT_EQ(only_request().bytes, Bytes(Packet(104, 675)
                                              .u16(6, 0x0102)
                                              .f64(8, 1.5)
                                              .f64(16, 2.5)
                                              .f64(24, 3.5)
                                              .f64(32, 4.5)
                                              .f64(40, 5.5)
                                              .f64(48, 6.5)
                                              .f64(56, 7.5)
                                              .f64(64, 8.5)
                                              .i32(72, -9)
                                              .i32(76, 10)
                                              .i32(80, 0x7FFFFFFF)
                                              .f64(84, 11.5)
                                              .f64(92, 12.5)
                                              .u16(100, 0x0304)));
}

// The bulk cam table: 385 with the header, then the points in chunks of 30 numbered 0, 1, ...
// with 0xFFFF on the chunk that takes the last points, each 252 bytes with the first table as f32
// from +12 and the second from +132. A refused chunk ends the table with its status.
TEST_F(TablesGearCamWire, CamTableChunksByCount) {
    std::vector<double> first(70), second(70);
    for (size_t i = 0; i < first.size(); ++i) {
        first[i] = 0.25 * static_cast<double>(i + 1);
        second[i] = -1000.5 - static_cast<double>(i);
    }
    answer(385);
    answer(386);
    struct Case {
        uint32_t count;
        std::vector<uint16_t> numbers;
        std::vector<uint8_t> points;
    };
    const Case cases[] = {{30, {0xFFFF}, {30}}, {31, {0, 0xFFFF}, {30, 1}}, {70, {0, 1, 0xFFFF}, {30, 30, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        firmware().clear_requests();
        ASSERT_EQ(kar_cam_table_unit(kCard, 0x0102, 0x0304, c.count, first.data(), second.data(), 0x06), 0);
        EXPECT_EQ(sent(385), std::vector<Bytes>{Bytes(Packet(16, 385).u16(6, 0x0102).u16(8, 0x0304).u8(10, 0x06).i32(
                                 12, static_cast<int32_t>(c.count)))});
        const auto chunks = sent(386);
        ASSERT_EQ(chunks.size(), c.numbers.size());
        size_t taken = 0;
        for (size_t k = 0; k < chunks.size(); ++k) {
            Packet want(252, 386);
            want.u16(6, c.numbers[k]).u16(8, 0x0304).u8(10, c.points[k]);
            for (size_t i = 0; i < c.points[k]; ++i) {
                want.f32(12 + 4 * i, static_cast<float>(first[taken + i]));
                want.f32(132 + 4 * i, static_cast<float>(second[taken + i]));
            }
            EXPECT_EQ(chunks[k], Bytes(want)) << k;
            taken += c.points[k];
        }
        EXPECT_EQ(command_ids().front(), 385);
    }
    firmware().clear_requests();
    answer_once(386);
    answer_once(386, {}, 7);
    EXPECT_EQ(kar_cam_table_unit(kCard, 1, 2, 70, first.data(), second.data(), 0), 7);
    EXPECT_EQ(sent(386).size(), 2u);
    firmware().clear_requests();
    answer_once(385, {}, 24);
    EXPECT_EQ(kar_cam_table_unit(kCard, 1, 2, 70, first.data(), second.data(), 0), 24);
    EXPECT_TRUE(sent(386).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
