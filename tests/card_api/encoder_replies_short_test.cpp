// Readers of counted and per-axis replies against replies laid out by hand that stop short of what
// their count (or the card's axis count) names: each gives 18 and leaves the caller's outputs as
// they were; the same reply carrying exactly what is read is taken whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_api/reply_golden.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::golden::Case;
using mh::test::golden::Image;
using mh::test::golden::list;
using mh::test::golden::Req;
using mh::test::golden::Set;
using mh::test::golden::show;

constexpr Set kOlder = Set::kOlder;
constexpr Set kNewer = Set::kNewer;
constexpr uint16_t kUnset = 0xDEAD;

class EncoderRepliesShort : public mh::test::golden::GoldenCardTest {};

// 1202 for every axis: one f64 per axis of the card (8 here).
Image encoder_speeds(size_t n) {
    Image img;
    for (size_t i = 0; i < n; ++i) img.f64(12 + 8 * i, -1.5 - static_cast<double>(i));
    return img;
}
std::function<uint16_t(std::string&)> all_encoder_speeds() {
    return [](std::string& o) {
        std::vector<double> vel(128, -99.0);
        const uint16_t s = kar_get_encoder_speed(0, 255, vel.data());
        o = list(vel.data(), 9);
        return s;
    };
}

// 1060: value at 12, count at 16, records of 12 bytes from 20.
Image detail_state(uint32_t count, size_t carried) {
    Image img = Image().i32(12, -77).u32(16, count);
    for (size_t i = 0; i < carried; ++i) {
        const size_t at = 20 + 12 * i;
        img.i16(at, static_cast<int16_t>(-1 - i)).i16(at + 2, static_cast<int16_t>(10 + i));
        // clang-format off
        img.i16(at + 4, static_cast<int16_t>(-100 - i)).u16(at + 6, 0x5555).i32(at + 8, 0x01020304 + static_cast<int32_t>(i));
        // clang-format on
    }
    return img;
}
std::function<uint16_t(std::string&)> detail_state_call() {
    return [](std::string& o) {
        int32_t value = 9;
        uint32_t n = 9;
        int16_t f0[3] = {9, 9, 9}, f1[3] = {9, 9, 9}, f2[3] = {9, 9, 9};
        int32_t f3[3] = {9, 9, 9};
        const uint16_t s = fex_get_detail_fieldbus_state_info(0, 1, 5, &value, &n, f0, f1, f2, f3);
        o = show(value, n) + "|" + list(f0, 3) + "|" + list(f1, 3) + "|" + list(f2, 3) + "|" + list(f3, 3);
        return s;
    };
}

// 1115 / 1122: count at 12, entries from 14.
Image slave_list(uint16_t count, size_t carried) {
    Image img = Image().u16(12, count);
    for (size_t i = 0; i < carried; ++i) img.u16(14 + 2 * i, static_cast<uint16_t>(0x1111 * (i + 1)));
    return img;
}
std::function<uint16_t(std::string&)> slave_list_call(bool group) {
    return [group](std::string& o) {
        uint16_t n = kUnset, l[4] = {kUnset, kUnset, kUnset, kUnset};
        const uint16_t s = group ? fex_hot_connect_get_group_slaves(0, 6, &n, l) : fex_get_exclude_slave_list(0, &n, l);
        o = show(n) + "|" + list(l, 4);
        return s;
    };
}

TEST_F(EncoderRepliesShort, CountedAndPerAxisReplies) {
    const std::vector<Case> cases = {
        {"encoder speeds of 8 axes: all carried", kNewer, 1202, encoder_speeds(8), Req(8, 1202).u16(6, 255),
         all_encoder_speeds(), 0, "-1.5 -2.5 -3.5 -4.5 -5.5 -6.5 -7.5 -8.5 -99"},
        {"encoder speeds of 8 axes: one missing", kNewer, 1202, encoder_speeds(7), Req(8, 1202).u16(6, 255),
         all_encoder_speeds(), 18, "-99 -99 -99 -99 -99 -99 -99 -99 -99"},
        {"detail state: two records carried", kOlder, 1060, detail_state(2, 2), Req(12, 1060).u8(6, 1).i32(8, 5),
         detail_state_call(), 0, "-77,2|-1 -2 9|10 11 9|-100 -101 9|16909060 16909061 9"},
        {"detail state: count 3, two records carried", kOlder, 1060, detail_state(3, 2),
         Req(12, 1060).u8(6, 1).i32(8, 5), detail_state_call(), 18, "9,9|9 9 9|9 9 9|9 9 9|9 9 9"},
        {"excluded slaves: count 3, two carried", kOlder, 1115, slave_list(3, 2), Req(12, 1115), slave_list_call(false),
         18, "57005|57005 57005 57005 57005"},
        {"excluded slaves: count 3, three carried", kOlder, 1115, slave_list(3, 3), Req(12, 1115),
         slave_list_call(false), 0, "3|4369 8738 13107 57005"},
        {"hot-connect group: count 2, one carried", kOlder, 1122, slave_list(2, 1), Req(12, 1122).i32(8, 6),
         slave_list_call(true), 18, "57005|57005 57005 57005 57005"},
    };
    run(cases);
}

// 971: a page whose count names more records than it carries ends the read with 18; the count
// delivered stays unwritten.
TEST_F(EncoderRepliesShort, StateRecordPageShortOfItsCount) {
    Image page = Image().i32(12, 40).u32(16, 2);
    page.u64(20, 0x0102030405060708ull).i32(28, -3).u16(32, 0xF001);  // one record of 40 bytes, cut at 34
    firmware().script(971, mh::sim::CardAnswer{0, page.data()});
    int32_t total = 0;
    uint16_t n = kUnset;
    uint64_t ts[2] = {};
    int32_t idx[2] = {}, type[2] = {}, code[2] = {}, i0[2] = {}, i1[2] = {}, i2[2] = {}, i3[2] = {};
    uint16_t slave[2] = {};
    EXPECT_EQ(fex_fieldbus_state_get_record_info(0, 1, 2, 0, &total, &n, ts, idx, slave, type, code, i0, i1, i2, i3),
              18);
    EXPECT_EQ(n, kUnset);
    EXPECT_EQ(ts[0], 0u);
    EXPECT_EQ(requests().size(), 1u);
}

// 18 for every axis on the newer command set: one 32-bit word per axis; a reply a word short of
// the card's 8 axes gives 18 (each reply queued ahead of the simulated axes' own answer).
TEST_F(EncoderRepliesShort, CurrentSpeedOfEveryAxisShortOfOneAxis) {
    make_newer();
    Image words;
    for (size_t i = 0; i < 7; ++i) words.f32(12 + 4 * i, 2.5f * static_cast<float>(i + 1));
    firmware().script_once(18, mh::sim::CardAnswer{0, words.data()});
    std::vector<double> speed(128, -9.0);
    EXPECT_EQ(q9623_read_current_speed_unit(0, 255, speed.data()), 18);
    EXPECT_EQ(mh::test::at<uint8_t>(last_request().bytes, 6), 255);

    words.f32(12 + 4 * 7, 20.0f);
    firmware().script_once(18, mh::sim::CardAnswer{0, words.data()});
    EXPECT_EQ(q9623_read_current_speed_unit(0, 255, speed.data()), 0);
    EXPECT_EQ(show(speed[0], speed[7]), "2.5,20");
}

}  // namespace MH_TEST_UNIT
}  // namespace
