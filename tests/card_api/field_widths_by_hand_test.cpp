// Request fields at their exact widths, and readers against replies that stop short, laid out by
// hand: the module forms of the sorting trigger counts carry the camera or valve number as one
// byte; the abnormal-state clears carry their count in 16 bits; the mapped PDO objects of a slave
// carry the port in 16 bits; the cam point read-back and the continuous-table times refuse a reply
// that does not carry what it announces, before anything of it reaches the caller.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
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

// Short names for the two card sets, so that a table row stays readable. The last test declares
// its rows with the same names but compares against the full Set::kNewer.
constexpr Set kOlder = Set::kOlder;
constexpr Set kNewer = Set::kNewer;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own. The second
// namespace block further down reopens the same unnamed namespace and MH_TEST_UNIT, so its test
// finds this class as well.
class FieldWidthsByHand : public mh::test::golden::GoldenCardTest {};

// Numbers above a byte show where a field is cut: 0x0102 goes out as 0x02 in a byte field and
// whole in a 16-bit one; a count of 0x33445566 goes out as 0x5566 in a 16-bit field.
TEST_F(FieldWidthsByHand, RequestFieldsAtTheirWidths) {
    // clang-format off
    const std::vector<Case> cases = {
        {"camera trigger count of a module", kOlder, 423, Image(),
         Req(16, 423).u8(6, 0x82).i32(8, -9).u8(12, 0x93),
         [](std::string&) { return kar_sorting_set_camera_trig_count_ex(0, 0x82, -9, 0x93); }, 0, ""},
        {"valve trigger count of a module", kNewer, 425, Image(),
         Req(16, 425).u8(6, 0x05).i32(8, 0x10203040).u8(12, 0x01),
         [](std::string&) { return kar_sorting_set_blow_trig_count_ex(0, 0x05, 0x10203040, 0x01); }, 0, ""},
        {"axis abnormal state", kNewer, 627, Image(), Req(12, 627).u16(6, 0x1122).u16(8, 0x5566),
         [](std::string&) { return kar_clear_axis_abnormal_state(0, 0x1122, 0x33445566); }, 0, ""},
        {"coordinate system abnormal state, count -2", kNewer, 628, Image(), Req(12, 628).u16(6, 3).u16(8, 0xFFFE),
         [](std::string&) { return kar_clear_crd_abnormal_state(0, 3, -2); }, 0, ""},
        {"mapped object write, 17 bits", kNewer, 1098, Image(),
         Req(20, 1098).u16(6, 0x0102).u16(8, 0x0304).u16(10, 0x607A).u8(12, 5).u8(13, 17).u8(14, 0xC1).u8(15, 0x0D)
             .u8(16, 0x01),
         [](std::string&) {
             // 17 bits need three bytes, (17 + 7) / 8 = 3. The third byte holds just bit 16, so
             // dividing 17 by 8 without rounding up would drop it and leave request byte 16 at
             // zero.
             const uint8_t data[3] = {0xC1, 0x0D, 0x01};
             return fex_write_rxpdo(0, 0x0102, 0x0304, 0x607A, 5, 17, data);
         },
         0, ""},
        {"mapped RxPDO object read, 24 bits", kNewer, 1099, Image().u8(12, 0x21).u8(13, 0x43).u8(14, 0x65),
         Req(14, 1099).u16(6, 0x0203).u16(8, 7).u16(10, 0x6041).u8(12, 2).u8(13, 24),
         [](std::string& o) {
             // One byte more than the 24 bits need, preset to 0xEE. The expected text ends in 238,
             // which is 0xEE, and so shows that the read stops after three bytes: 0x21, 0x43 and
             // 0x65 come back as 33, 67 and 101.
             uint8_t back[4] = {0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_read_rxpdo(0, 0x0203, 7, 0x6041, 2, 24, back);
             o = list(back, 4);
             return s;
         },
         0, "33 67 101 238"},
        {"mapped TxPDO object read, 8 bits", kOlder, 1100, Image().u8(12, 0x9A),
         Req(14, 1100).u16(6, 0x0405).u16(8, 0x0102).u16(10, 0x6064).u8(12, 1).u8(13, 8),
         [](std::string& o) {
             // Same guard for a one-byte read: 0x9A comes back as 154 and the second byte must
             // still be 238.
             uint8_t back[2] = {0xEE, 0xEE};
             const uint16_t s = fex_read_txpdo(0, 0x0405, 0x0102, 0x6064, 1, 8, back);
             o = list(back, 2);
             return s;
         },
         0, "154 238"},
    };
    // clang-format on
    run(cases);
}

// Exports over the fieldbus, path and rotary-cut encoders, a distinct value in every field: the
// node bit reversal (node and bit both as bytes at 6 and 7 and as words at 10 and 12), the
// acute-angle setting and its read (the enable byte widened), the extern bus synchronous move
// (distances in thousandths truncated to i64, mode bytes the low bytes, the second list as f32),
// a sorting line of one module, the valve command counters (at most 14 copied) and a rotary-cut
// status read.
TEST_F(FieldWidthsByHand, ExportRequestsAndRepliesFromTheEncoderTables) {
    // clang-format off
    const std::vector<Case> cases = {
        {"node bit reversal", kNewer, 149, Image(),
         Req(24, 149).u8(6, 0x02).u8(7, 0x04).u8(9, 0x0A).u16(10, 0x0102).u16(12, 0x0304).f64(16, 0.75),
         [](std::string&) { return fex_reverse_outbit(0, 0x0A, 0x0102, 0x0304, 0.75); }, 0, ""},
        {"acute angle setting", kNewer, 284, Image(),
         Req(28, 284).u16(6, 0x0B0C).u8(8, 0xC1).f64(12, 135.25).f64(20, -3.5),
         [](std::string&) { return kar_set_acuate_angle_config_params(0, 0x0B0C, 135.25, -3.5, 0xC1); }, 0, ""},
        {"acute angle read", kNewer, 285, Image(32, 0xA5).u8(12, 0xC2).f64(16, 45.5).f64(24, 7.25),
         Req(8, 285).u16(6, 0x0D0E),
         [](std::string& o) {
             double angle = -1, speed = -1;
             // Preset with a non-zero high byte, to prove that the enable byte is widened and not
             // just stored into the low half. A correct read gives 0xC2 = 194; a store of one byte
             // would leave 0xEEC2 = 61122, and a 16-bit read would take in the 0xA5 filler and
             // give 0xA5C2 = 42434.
             uint16_t enable = 0xEEEE;
             const uint16_t s = kar_get_acuate_angle_config_params(0, 0x0D0E, &angle, &speed, &enable);
             o = show(angle, speed, enable);
             return s;
         },
         0, "45.5,7.25,194"},
        {"extern bus synchronous move", kNewer, 696, Image(),
         Req(968, 696).u16(6, 3).u16(8, 5).u16(10, 0x0106).u16(12, 7).i64(136, 1500).i64(144, -2250)
             .i64(152, 1000125).u8(648, 0x01).u8(649, 0x02).u8(650, 0x03).f32(712, 0.1f).f32(716, -3.0f)
             .f32(720, 1e10f),
         [](std::string&) {
             // 0x0106 does not fit a byte, so the axis list is shown to travel as 16-bit words: 5
             // at byte 10, 0x0106 at 12 and 7 at 14.
             const uint16_t axes[] = {5, 0x0106, 7};
             // These distances are exact in binary, and so are their thousandths: 1.5 gives 1500,
             // -2.25 gives -2250 and 1000.125 gives 1000125. The last digits of the expected i64
             // fields therefore do not depend on rounding.
             const double dist[] = {1.5, -2.25, 1000.125};
             // Goes out as f32 from byte 712. 0.1 has no exact form in either width, so the
             // expected field is the nearest float, 0.1f, and not the double's own bits.
             const double extra[] = {0.1, -3.0, 1e10};
             const uint16_t modes[] = {0x01, 0x02, 0x03};
             return fex_sync_pmove_extern_unit(0, 3, axes, dist, extra, modes);
         },
         0, ""},
        {"sorting line of module 6: two cameras, one valve", kOlder, 422, Image(),
         Req(184, 422).i32(8, 1001).i32(12, -1002).i32(80, 30).i32(84, 2001).i32(140, 40).u8(144, 0x05)
             .u8(145, 0x06).u8(162, 0x07).u8(176, 1).u8(177, 2).u8(178, 2).u8(179, 1).u8(180, 3).u8(181, 4)
             .u8(182, 5).u8(183, 6),
         [](std::string&) {
             // Camera positions start at byte 8 and the next value, 30, sits at byte 80. That
             // leaves 72 bytes, or 18 slots of four bytes, of which this call fills two.
             const int32_t cam_pos[] = {1001, -1002};
             const uint16_t cam_io[] = {0x05, 0x06};
             // The valve list starts at byte 84 and its neighbour, 40, sits at byte 140, which
             // leaves 14 slots. The io numbers follow the same capacities as single bytes: 18 from
             // byte 144 for the cameras, then 14 from byte 162 for the valves.
             const int32_t blow_pos[] = {2001};
             const uint16_t blow_io[] = {0x07};
             // The scalar arguments end up as the bytes from 176 to 183, behind the fixed lists.
             // Their places do not depend on how many cameras or valves are passed.
             return kar_sorting_set_init_config_ex(0, 2, cam_pos, cam_io, 30, 1, 1, blow_pos, blow_io, 40, 2, 3, 4, 5,
                                                   6);
         },
         0, ""},
        {"valve command counts: 20 asked, 14 copied", kOlder, 444,
         [] {
             Image r;
             // The reply holds 16 counts, 100 to 115, from byte 12 on, so it carries more than the
             // 14 that may be copied. The limit must therefore come from the reader and not from
             // the end of the reply.
             for (int32_t i = 0; i < 16; ++i) r.i32(12 + 4 * static_cast<size_t>(i), 100 + i);
             return r;
         }(),
         Req(8, 444).u16(6, 20),
         [](std::string& o) {
             // Has room for all 20 counts asked for, so a copy past the limit would show up as a
             // changed value and not as a write outside the array.
             std::vector<int32_t> counts(20, -1);
             const uint16_t s = kar_get_sortdev_blow_cmd_cnt(0, 20, counts.data());
             // Looks at both sides of the limit: index 13 is the last one copied, 100 + 13 = 113,
             // and index 14 must keep its -1 although the reply holds 114 for it. The request
             // still carries the caller's 20 uncut.
             o = show(counts[0], counts[13], counts[14]);
             return s;
         },
         0, "100,113,-1"},
        {"rotary cut-in status", kNewer, 612, Image(24, 0xA5).u8(12, 1).u8(13, 2).u8(14, 3).i32(16, -77),
         Req(12, 612).i32(8, -5),
         [](std::string& o) {
             // The three flags are single reply bytes at 12, 13 and 14, each widened to 16 bits.
             // Byte 15 is filler, 0xA5, and the id follows as an i32 at byte 16. The preset 9 is
             // none of the expected values, so an output left unwritten would show.
             uint16_t done = 9, busy = 9, error = 9;
             int32_t id = 9;
             const uint16_t s = kar_get_apf_rotary_cut_in_status(0, -5, &done, &busy, &error, &id);
             o = show(done, busy, error, id);
             return s;
         },
         0, "1,2,3,-77"},
    };
    // clang-format on
    run(cases);
}

// The read-back of a cam table in packets: a first reply that announces points it does not carry
// (or none at all before the total is in) gives 18, and the total and the two table values stay as
// the caller left them.
TEST_F(FieldWidthsByHand, CamPacketReadRefusesAShortFirstReplyWhole) {
    make_newer();
    // A reply that promises more than it holds. The layout under test has the table's total at
    // byte 14, the number of points in this packet at 18, two doubles at 20 and 28, and the point
    // columns from 36.
    struct Short {
        const char* name;
        Image reply;
    };
    // A packet has ten slots: five columns of 80 bytes from byte 36 end at 436, and ten 16-bit
    // types end at 456. The first reply stops at byte 44, inside the first column. The second is
    // long enough but brings no point while 25 are due, which would never reach the total. The
    // third announces one point more than the slots hold.
    const std::vector<Short> shorts = {
        {"ten points announced, none carried",
         Image().u16(14, 25).u16(18, 10).f64(20, 1.25).f64(28, -2.5).f64(36, 3.0)},
        {"no point in a packet before the total", Image(456).u16(14, 25).u16(18, 0).f64(20, 1.25).f64(28, -2.5)},
        {"eleven points announced", Image(458).u16(14, 25).u16(18, 11).f64(20, 1.25).f64(28, -2.5)},
    };
    for (const Short& s : shorts) {
        SCOPED_TRACE(s.name);
        // The scripts and the request log are emptied for each row, so the reply and the request
        // count belong to this row alone.
        firmware().clear_scripts();
        firmware().clear_requests();
        // The 0 beside the data is the same as in the whole reply below, which is accepted. The 18
        // therefore comes from what the reply holds and not from an error reported by the card.
        firmware().script(673, mh::sim::CardAnswer{0, s.reply.data()});
        // A marker that no reply here contains: 0xBEEF prints as 48879. If the total were stored
        // before the packet is checked, the text below would show 25.
        uint16_t total = 0xBEEF;
        double first = 7.5, second = 8.5;
        // Sized for the announced total of 25, so that a reader which wrongly went on would still
        // write inside the arrays and fail by value.
        std::vector<double> m(25, -1.0), sp(25, -1.0), sv(25, -1.0), sa(25, -1.0), sj(25, -1.0);
        std::vector<uint16_t> type(25, 0xAAAA);
        EXPECT_EQ(kar_cam_read_points_packet(0, 0x0102, &total, &first, &second, m.data(), sp.data(), sv.data(),
                                             sa.data(), sj.data(), type.data()),
                  18);
        // The total and the two table values matter most here, because they sit in the part of the
        // reply that did arrive and could easily be stored too early. 43690 is the 0xAAAA preset
        // of the types.
        EXPECT_EQ(show(total, first, second, m[0], type[0]), "48879,7.5,8.5,-1,43690");
        // One request and no more: after a refused first packet the reader must not ask for the
        // next. ASSERT, because the line below reads element 0.
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].bytes, std::vector<uint8_t>(Req(10, 673).u16(6, 0x0102).u16(8, 0)));
    }

    // A whole reply of a table of 2 points: every field from its place.
    Image whole(456, 0xA5);
    // Total and packet count are both 2, so the table is complete after one packet. The rest of
    // the image keeps its 0xA5 filler, which makes a read from a wrong offset visible.
    whole.u16(14, 2).u16(18, 2).f64(20, 1.25).f64(28, -2.5);
    // Each column a takes 80 bytes, ten slots of eight, however many points are used. For a = 2
    // and i = 1 the offset is 36 + 160 + 8 = 204 and the value 31.5, which must come back as
    // sv[1]. A reader that packed the columns by the actual count would look at 36 + 32 + 8 = 76
    // and find filler.
    for (size_t a = 0; a < 5; ++a)
        for (size_t i = 0; i < 2; ++i) whole.f64(36 + 80 * a + 8 * i, static_cast<double>(10 * (a + 1) + i) + 0.5);
    // The types follow the fifth column, 36 + 5 * 80 = 436, two bytes each. Both halves of each
    // value are non-zero, so a read of one byte would give 1 instead of 257.
    whole.u16(436, 0x0101).u16(438, 0x0202);
    firmware().clear_scripts();
    firmware().clear_requests();
    firmware().script(673, mh::sim::CardAnswer{0, whole.data()});
    uint16_t total = 0;
    double first = 0, second = 0;
    // Three elements for a table of two points. The third element of m must stay 0 and that of
    // type must stay 9, which shows that the copy is bounded by the packet's count and not by its
    // ten slots.
    double m[3] = {}, sp[3] = {}, sv[3] = {}, sa[3] = {}, sj[3] = {};
    uint16_t type[3] = {9, 9, 9};
    ASSERT_EQ(kar_cam_read_points_packet(0, 3, &total, &first, &second, m, sp, sv, sa, sj, type), 0);
    EXPECT_EQ(show(total, first, second), "2,1.25,-2.5");
    EXPECT_EQ(list(m, 3) + "|" + list(sp, 2) + "|" + list(sv, 2) + "|" + list(sa, 2) + "|" + list(sj, 2) + "|" +
                  list(type, 3),
              "10.5 11.5 0|20.5 21.5|30.5 31.5|40.5 41.5|50.5 51.5|257 514 9");
    // The total was reached with the first packet, so no second request may follow.
    EXPECT_EQ(requests().size(), 1u);
}

// The computed times of a continuous table: the request (u8 axis at 6, start index at 8, 150 at
// 10), the values from reply byte 16; a reply without its count, or without the values it
// announces, gives 18 and writes nothing.
TEST_F(FieldWidthsByHand, ContinuousTimesNeedTheirCountAndValues) {
    make_newer();
    // Both answers are put in place before the table is sent, since the calculation below is tried
    // only after a table call that returned 0.
    answer(562);
    answer(559);
    // Six separate columns of three equal values. Their content plays no part in the test, because
    // the times come from the scripted reply and not from a calculation on the host.
    std::vector<std::vector<double>> a(6, std::vector<double>(3, 1.0));
    // Sends a table of 3 points for axis 2, once for all the replies below, which are read for the
    // same axis. ASSERT, because the statuses checked later would mean nothing without it.
    ASSERT_EQ(
        kar_pvt_table_continuous(0, 2, 3, a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(), a[5].data()),
        0);
    struct Reply {
        const char* name;
        Image reply;
        uint16_t status;
        std::string times;
    };
    // The count is a 16-bit value at byte 12 and needs 14 bytes, so a reply of 13 stops in the
    // middle of it. Three times need 16 + 3 * 8 = 40 bytes; the second reply ends at 32. Its two
    // values are real, yet the expected text is all -1, because a partial list must not reach the
    // caller.
    const std::vector<Reply> replies = {
        {"no count", Image(13), 18, "-1 -1 -1"},
        {"three announced, two carried", Image().u16(12, 3).f64(16, 0.125).f64(24, 0.25), 18, "-1 -1 -1"},
        {"three announced and carried", Image().u16(12, 3).f64(16, 0.125).f64(24, 0.25).f64(32, 0.375), 0,
         "0.125 0.25 0.375"},
    };
    for (const Reply& r : replies) {
        SCOPED_TRACE(r.name);
        // Removes the previous row's reply, and with the next line the previous request, so the
        // count of 1 below holds for each row.
        firmware().clear_scripts();
        firmware().clear_requests();
        firmware().script(560, mh::sim::CardAnswer{0, r.reply.data()});
        // -1 is not a value in any reply, so it marks the elements that were not written.
        std::vector<double> times(3, -1.0);
        EXPECT_EQ(kar_pvt_continuous_calculate(0, 2, times.data()), r.status);
        EXPECT_EQ(list(times.data(), 3), r.times);
        ASSERT_EQ(requests().size(), 1u);
        // All rows expect the same 12 request bytes: what differs is only the reply, so a refusal
        // cannot be due to the request.
        EXPECT_EQ(requests()[0].bytes, std::vector<uint8_t>(Req(12, 560).u8(6, 2).u16(8, 0).u16(10, 150)));
    }
}

// A caller's number one past its wire field (and 65,536 past it for a 16-bit field), or a NaN
// where a position travels: the call gives 2 and no request reaches the card, also where the
// call would open, fill and close a list for its one segment.
TEST_F(FieldWidthsByHand, MotionNumbersBeyondTheirFieldSendNothing) {
    // The arrays are static so that the lambdas below can use them without capturing anything.
    static const uint16_t two[2] = {0, 1};
    // The first axis is valid and the second is 258, whose low byte is 2. Cut to a byte, the list
    // would name axes 1 and 2 and start a motor the caller did not ask for; the check must cover
    // each entry, not just the first.
    static const uint16_t big_axis[2] = {1, 258};
    // 300 is 0x12C, so a cut to one byte would give axis 44.
    static const uint16_t axis_300[2] = {0, 300};
    static const double at[3] = {1.0, 2.0, 3.0};
    // Only the second coordinate is NaN. It needs a test of its own, because a NaN compares false
    // with both limits of a range and can slip through an ordinary range check.
    static const double nan_at[2] = {1.0, std::nan("")};
    static const double vel[4] = {1.0, 10.0, 100.0, 100.0};
    struct Row {
        const char* name;
        Set set;
        // Returns only the status. Calls that also need somewhere to put a result declare it
        // inside the lambda, as its content is not looked at.
        std::function<uint16_t()> call;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"arc by radius, Crd 257", kNewer, [] { return kar_arc_move_radius_multicoor(0, 257, two, at, 5.0, 0, 0, 0); }},
        {"arc by radius, Arc_Dir 256", kNewer, [] { return kar_arc_move_radius_multicoor(0, 0, two, at, 5.0, 256, 0, 0); }},
        {"arc by radius, posi_mode 65536 - 65535", kNewer, [] { return kar_arc_move_radius_multicoor(0, 0, two, at, 5.0, 0, 0, 0x100); }},
        {"arc through three points, Crd 257", kNewer, [] { return kar_arc_move_3points_multicoor(0, 257, two, at, at, 0, 0); }},
        {"ellipse, Dir 256", kNewer, [] { return kar_ellipse_move(0, 0, 2, two, at, at, 2.0, 1.0, 256, 0); }},
        {"ellipse, Pos_Mode 0x101", kNewer, [] { return kar_ellipse_move(0, 0, 2, two, at, at, 2.0, 1.0, 0, 0x101); }},
        {"ellipse, axis 258", kNewer, [] { return kar_ellipse_move(0, 0, 2, big_axis, at, at, 2.0, 1.0, 0, 0); }},
        {"ellipse, NaN target", kNewer, [] { return kar_ellipse_move(0, 0, 2, two, nan_at, at, 2.0, 1.0, 0, 0); }},
        {"ellipse, NaN axis length", kNewer, [] { return kar_ellipse_move(0, 0, 2, two, at, at, std::nan(""), 1.0, 0, 0); }},
        {"gear move, axis 300", kNewer, [] { return kar_GearMove(0, 2, axis_300); }},
        {"pvt move, axes 1 and 258", kNewer, [] { return kar_pvt_move(0, 2, big_axis); }},
        {"pvt remaining room, axis 259", kNewer, [] { return kar_pvt_get_remain_space(0, 259); }},
        {"planned move, axis 0x121", kNewer, [] {
             double result[8] = {};
             return kar_pmove_pro_unit(0, 0x121, 1.0, 0, 0, vel, result);
         }},
        {"planned move, pos_mode 0x101", kNewer, [] {
             double result[8] = {};
             return kar_pmove_pro_unit(0, 0, 1.0, 0x101, 0, vel, result);
         }},
        {"command buffer close, group 0x100", kNewer, [] { return kar_cmd_buf_close(0, 0x100); }},
        {"command buffer room, Crd 0x109", kNewer, [] {
             // The group here is 0x109, which would become 9 in a byte field, so even a query must
             // be refused: it would answer for a different group.
             int32_t data = 0;
             return kar_m_remain_space(0, 0x109, &data);
         }},
        {"command buffer PDO trigger, Group 0x104", kNewer, [] { return kar_m_add_trigger_set_rxpdo_extra(0, 0x104, 1, 2, 3, 4, 5, 6); }},
        {"command buffer PDO trigger, Mark 0x12345", kNewer, [] { return kar_m_add_trigger_set_rxpdo_extra(0, 1, 1, 2, 3, 4, 5, 0x12345); }},
        {"home position, axis 258", kNewer, [] { return kar_set_home_position_unit(0, 258, 1, 0.5); }},
        {"home position, enable 257", kNewer, [] { return kar_set_home_position_unit(0, 0, 257, 0.5); }},
        {"cam table, SrcMode 0x0506", kNewer, [] { return kar_cam_table_unit(0, 1, 2, 1, at, at, 0x0506); }},
        {"tangent follow, follow_param1 0x01A1", kNewer, [] { return kar_set_tangent_follow(0, 2, 1, 0x01A1, 2, 0.5); }},
        {"gantry move, on_off 0x0201", kNewer, [] { return kar_conti_gantry_move(0, 1, 2, 2, two, 0x0201); }},
        {"gantry protection, on_off 0x0101", kNewer, [] { return kar_conti_set_gantry_error_protect_unit(0, 1, 2, 0.5, 1.5, 0x0101); }},
        {"encoder DA follow, source 0x1C7", kNewer, [] { return kar_conti_set_encoder_da_follow_enable(0, 3, 1, 0x1C7); }},
        {"acute angle, enable 0x01C1", kNewer, [] { return kar_set_acuate_angle_config_params(0, 1, 135.0, 2.0, 0x01C1); }},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The set is chosen first and the log cleared afterwards, so requests made while setting
        // up cannot be mistaken for requests of the call.
        if (r.set == kNewer) make_newer();
        else make_older();
        firmware().clear_requests();
        // The same status stands for a number that is too wide and for a NaN, so the row name in
        // the trace is what identifies the argument.
        EXPECT_EQ(r.call(), 2);
        // The empty log matters as much as the status: a call that sends one part and then refuses
        // the next would still return 2, but leave the card with half a command.
        EXPECT_TRUE(requests().empty());
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A number one past its wire field (and 65536 past a 16-bit one), a NaN where the header does not
// let it pass: each call gives 2 and no request reaches the card, not even the reads a call makes
// before its writes (the free room of a FIFO, the connection state of the _ex forms).
TEST_F(FieldWidthsByHand, NumbersBeyondTheirFieldsAndNaNsSendNothing) {
    // Being constexpr, it can be passed by value inside a lambda that captures nothing. Binding it
    // to a reference there would need a capture.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        Set set;
        std::function<uint16_t()> call;
    };
    // Scratch buffers shared by the rows, as inputs for some calls and outputs for others. They
    // are static for the captureless lambdas, and no row looks at their content.
    static uint8_t bytes[128];
    static int32_t i32s[4];
    static uint32_t u32s[2];
    static uint16_t u16s[4];
    static const uint16_t kAxes[2] = {0, 1};
    // 0x100 has a zero low byte, so a cut would name axis 0 twice. That is harder to notice than
    // an axis that does not exist.
    static const uint16_t kWideAxes[2] = {0, 0x100};
    static const uint16_t kTwo[2] = {0, 1};
    static const uint16_t kCounts[2] = {2, 2};
    static const double kPair[2] = {1.0, 2.0};
    static const double kNaNPair[2] = {1.0, kNaN};
    // The out-of-range value is second here and first, with a negative sign, in kLowPair. Between
    // them the two cover both ends of the integer range and both places in a list of two.
    static const double kHugePair[2] = {1.0, 1e300};
    static const double kLowPair[2] = {-1e300, 1.0};
    // 0x101 cuts to 1, a perfectly ordinary flag, so nothing after the cut could tell that the
    // caller's number was wrong.
    static const uint16_t kWideFlags[2] = {1, 0x101};
    // Four values for the 2 by 2 grid given by kCounts. The NaN is the third, so a check that took
    // only the first count as the length would miss it.
    static const double kGridNaN[4] = {0.0, 0.5, kNaN, 1.0};
    std::vector<double> long_table(250, 1.0);
    // Placed deep in a list of 250. A check that covers only the first points would miss it, and
    // one made while the list is being sent would find it after requests had gone out. The vector
    // is local and not static, so the rows that use it capture by reference.
    long_table[150] = kNaN;
    // The first run is valid and the second starts at NaN, so all runs must be checked before the
    // first is sent.
    const KarHcmpLinearRun runs[2] = {{1.0, 2.0, 3}, {kNaN, 1.0, 3}};
    const std::vector<int32_t> table_i32(250, 1);
    // Two points of eight slots each, although only two axes are used. Index 8 + 1 = 9 is the
    // second axis of the second point; a check that stepped by the number of axes would look at
    // indexes 0 to 3 and miss it.
    std::vector<double> multi_points(8 * 2, 1.0);  // eight slots a point
    multi_points[8 + 1] = kNaN;
    // The counterpart at index 0: an infinity, which is no NaN and must be refused by a finiteness
    // or range check.
    std::vector<double> multi_inf(8 * 2, 1.0);
    multi_inf[0] = -std::numeric_limits<double>::infinity();
    // clang-format off
    const std::vector<Row> rows = {
        // node IO: the node, channel, level and port bytes
        {"fex_write_outport node 0x100", kNewer, [] { return fex_write_outport(0, 0x100, 0, 1); }},
        {"fex_write_outport_ex node 0x105", kNewer, [] { return fex_write_outport_ex(0, 0x105, 0, 1, u16s); }},
        {"fex_write_outbit_ex node 0x100", kNewer, [] { return fex_write_outbit_ex(0, 0x100, 1, 1, u16s); }},
        {"fex_write_outbit node 0x100", kOlder, [] { return fex_write_outbit(0, 0x100, 1, 1); }},
        {"fex_write_outbit_extern Channel 0x102", kNewer, [] { return fex_write_outbit_extern(0, 0x102, 1, 1, 1); }},
        {"fex_write_outbit_extern IoValue 0x100", kNewer, [] { return fex_write_outbit_extern(0, 1, 1, 1, 0x100); }},
        {"fex_read_outport_extern Channel 0x100", kNewer, [] { return fex_read_outport_extern(0, 0x100, 1, 1, i32s); }},
        {"fex_reverse_outbit Channel 0x100", kNewer, [] { return fex_reverse_outbit(0, 0x100, 1, 1, 0.5); }},
        {"fex_set_da_output_ex node 0x100", kNewer, [] { return fex_set_da_output_ex(0, 0x100, 0, 1.0, u16s); }},
        // bus errors, NMT, logs (970, 1003, 1011, 1053) and the master parameters
        {"fex_get_errcode_ex Channel 0x100", kNewer, [] { return fex_get_errcode_ex(0, 0x100, i32s, i32s + 1); }},
        {"fex_clear_alarm_fieldbus PortNum 0x100", kNewer, [] { return fex_clear_alarm_fieldbus(0, 0x100); }},
        {"fex_clear_errcode PortNum 0x100", kNewer, [] { return fex_clear_errcode(0, 0x100); }},
        {"fex_get_log_state LogIndex 0x100", kNewer, [] { return fex_get_log_state(0, 0x100, u32s); }},
        {"fex_SendNmtCommand PortNum 0x100", kNewer, [] { return fex_SendNmtCommand(0, 0x100, 1, 1); }},
        {"fex_SendNmtCommand NodeID 0x100", kNewer, [] { return fex_SendNmtCommand(0, 1, 0x100, 1); }},
        {"fex_SendNmtCommand NmtCommand 0x100", kNewer, [] { return fex_SendNmtCommand(0, 1, 1, 0x100); }},
        {"fex_set_master_para ParaByte1 0x100", kNewer, [] { return fex_set_master_para(0, 0, 0x100, 1, 1); }},
        {"fex_fieldbus_state_set_record_stop 0x100", kNewer, [] { return fex_fieldbus_state_set_record_stop(0, 0x100); }},
        // compare, two-axis compare, the compare FIFO segments (579, 580), logic analyzer, latches
        {"kar_compare_set_config axis 0x100", kOlder, [] { return kar_compare_set_config(0, 0x100, 1, 0); }},
        {"kar_hcmp_set_config axis 0x100", kNewer, [] { return kar_hcmp_set_config(0, 0, 0x100, 0, 0, 1); }},
        {"kar_hcmp_2d_set_config x_axis 0x100", kNewer,
         [] { return kar_hcmp_2d_set_config(0, 0, 1, 0x100, 0, 1, 0, 5, 0, 1, 1, 1.0, 1, 1, 1); }},
        {"kar_set_logic_analyzer_config channel 0x100", kNewer, [] { return kar_set_logic_analyzer_config(0, 0x100, 1, 1, 0); }},
        {"kar_set_logic_analyzer_config SampleMode 0x100", kNewer, [] { return kar_set_logic_analyzer_config(0, 0, 1, 1, 0x100); }},
        {"kar_conti_line_add_cmp_fifo_unit Crd 0x100", kNewer,
         [] { return kar_conti_line_add_cmp_fifo_unit(0, 0x100, 2, kAxes, kPair, kPair, 2, 0, 1); }},
        {"kar_conti_line_add_cmp_fifo_unit axis 0x100", kNewer,
         [] { return kar_conti_line_add_cmp_fifo_unit(0, 0, 2, kWideAxes, kPair, kPair, 2, 0, 1); }},
        {"kar_conti_arc_move_center_add_cmp_fifo_unit Arc_Dir 0x100", kNewer,
         [] { return kar_conti_arc_move_center_add_cmp_fifo_unit(0, 0, 2, kAxes, kPair, kPair, 0x100, 0, kPair, 2, 0, 1); }},
        {"kar_set_ltc_mode ltc_logic 0x100", kNewer, [] { return kar_set_ltc_mode(0, 0, 0x100, 0, 0.0); }},
        // axis signals
        {"kar_set_pulse_outmode 0x100", kNewer, [] { return kar_set_pulse_outmode(0, 0, 0x100); }},
        {"kar_set_inp_mode enable 0x100", kNewer, [] { return kar_set_inp_mode(0, 0, 0x100, 0); }},
        {"kar_write_sevon_pin on_off 0x100", kNewer, [] { return kar_write_sevon_pin(0, 0, 0x100); }},
        // the model back-ends
        {"q7216_set_pulse_outmode 300", kOlder, [] { return q7216_set_pulse_outmode(0, 0, 300); }},
        {"q7216_SetIoCountMode mode 0x100", kOlder, [] { return q7216_SetIoCountMode(0, 0, 0x100, 0); }},
        {"q7216_set_AxisIoMap IoType 0x100", kOlder, [] { return q7216_set_AxisIoMap(0, 0, 0, 0x100, 0, 0, 0); }},
        {"q7216_set_VirtualIoMap MapIoType 0x100", kOlder, [] { return q7216_set_VirtualIoMap(0, 0, 0x100, 0, 0); }},
        {"q7216_set_pwm_enable_extern enable 0x100", kOlder, [] { return q7216_set_pwm_enable_extern(0, 0, 0x100); }},
        {"q7216_set_encoder_da_follow_enable 0x100", kOlder, [] { return q7216_set_encoder_da_follow_enable(0, 0, 0x100); }},
        {"q7216_get_axis_debug_state axis 0x100", kOlder, [] { return q7216_get_axis_debug_state(0, 0x100, bytes); }},
        {"q9623_get_handwheel_encode_inmode 0x117", kNewer,
         [] { return q9623_get_handwheel_encode_inmode(0, 0x117, u16s, u16s + 1); }},
        // sorting
        {"kar_sorting_set_camera_trig_count_ex camera 0x100", kOlder,
         [] { return kar_sorting_set_camera_trig_count_ex(0, 0x100, 1, 0); }},
        // command buffer, cam, conflict and trace fields the card reads as bytes or 16-bit values
        {"kar_cmd_buf_open group 0x100", kNewer, [] { return kar_cmd_buf_open(0, 0x100, 2, kTwo); }},
        {"kar_cmd_buf_add_cmd trig_kind 0x100", kNewer,
         [] { return kar_cmd_buf_add_cmd(0, 1, 7, 3, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, 0x100, 1, kTwo, kTwo, kTwo, kPair, 1, kTwo, kTwo, 5, 0, 0,
                                         0); }},
        {"kar_cmd_buf_add_cmd softland_flag 0x101", kNewer,
         [] { return kar_cmd_buf_add_cmd(0, 1, 7, 0, 0, 2, kTwo, kPair, kPair, kWideFlags, kPair, kPair, kTwo, kPair,
                                         0, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 5, 0, 0,
                                         0); }},
        {"kar_cmd_buf_add_cmd on_off 0x100", kNewer,
         [] { return kar_cmd_buf_add_cmd(0, 1, 7, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                         nullptr, 5, 3, 0x100, 0); }},
        {"kar_get_cam_out_status key 0x105", kNewer,
         [] {
             // A local output is enough: the key 0x105 must be refused before anything could be
             // read into it.
             int32_t error_id = 0;
             return kar_get_cam_out_status(0, 0x105, u16s, u16s + 1, u16s + 2, u16s + 3, &error_id);
         }},
        {"kar_set_axis_conflict_config axis 0x100", kNewer,
         [] { return kar_set_axis_conflict_config(0, kWideAxes, kTwo, 1.0, 2.0, 1); }},
        {"kar_set_axis_conflict_config depart_dir 0x101", kNewer,
         [] { return kar_set_axis_conflict_config(0, kTwo, kWideFlags, 1.0, 2.0, 1); }},
        {"kar_trace_set_config trace_cycle 0x10000", kNewer,
         [] { return kar_trace_set_config(0, 0x10000, 2, 3, 4, 5, 6, 7); }},
        {"kar_trace_set_config trigger_type -32769", kNewer,
         [] { return kar_trace_set_config(0, 1, 2, 3, 4, -32769, 6, 7); }},
        {"kar_trace_add_config_object data_bytes 0x10000", kNewer,
         [] { return kar_trace_add_config_object(0, 1, 2, 3, 4, 0x10000); }},
        {"kar_trace_set_source 0x100", kNewer, [] { return kar_trace_set_source(0, 0x100); }},
        {"kar_message_buffer_enable console_enable 0x100", kNewer,
         [] { return kar_message_buffer_enable(0, 1, 64, 0x100); }},
        // doubles that travel as integers: beyond the field, or NaN
        {"kar_m_move_unit 1e300 thousandths", kNewer,
         [] { return kar_m_move_unit(0, 0, 2, kTwo, kPair, kHugePair, kPair, 0); }},
        {"kar_m_move_unit -1e300 thousandths", kNewer,
         [] { return kar_m_move_unit(0, 0, 2, kTwo, kPair, kPair, kLowPair, 0); }},
        {"kar_m_move_unit NaN", kNewer, [] { return kar_m_move_unit(0, 0, 2, kTwo, kNaNPair, kPair, kPair, 0); }},
        {"fex_sync_pmove_unit 1e300 thousandths", kNewer,
         [] { return fex_sync_pmove_unit(0, 2, kTwo, kHugePair, kTwo); }},
        {"fex_sync_pmove_unit -1e300 thousandths", kNewer,
         [] { return fex_sync_pmove_unit(0, 2, kTwo, kLowPair, kTwo); }},
        {"kar_set_pid p1 1e300 x10000", kOlder, [] { return kar_set_pid(0, 0, 1e300, 1, 1, 1, 1, 1, 1); }},
        {"kar_set_pid p1 -1e300 x10000", kOlder, [] { return kar_set_pid(0, 0, -1e300, 1, 1, 1, 1, 1, 1); }},
        {"kar_set_pid p1 3.5e38 x10000", kOlder, [] { return kar_set_pid(0, 0, 3.5e38, 1, 1, 1, 1, 1, 1); }},
        {"kar_set_pid p1 one step past the field", kOlder,
         [] { return kar_set_pid(0, 0, 214748.3649, 1, 1, 1, 1, 1, 1); }},
        {"q7216_set_pid p1 NaN", kOlder, [] { return q7216_set_pid(0, 0, kNaN, 1, 1, 1, 1, 1, 1); }},
        {"kar_set_pid p7 1e300 whole, before p1 to p6 are written", kNewer,
         [] { return kar_set_pid(0, 0, 1, 1, 1, 1, 1, 1, 1e300); }},
        {"kar_set_pid p4 one step past its x256 field, before p1 to p3 are written", kOlder,
         [] { return kar_set_pid(0, 0, 1, 1, 1, 8388608.0, 1, 1, 1); }},
        {"q7216_set_pid p2 -3.5e38 x10000, before p1 is written", kOlder,
         [] { return q7216_set_pid(0, 0, 1, -3.5e38, 1, 1, 1, 1, 1); }},
        {"q7216_set_pid p6 -1e300 whole, before p1 to p5 are written", kNewer,
         [] { return q7216_set_pid(0, 3, 1, 1, 1, 1, 1, -1e300, 1); }},
        // numbers the card exports hand on to a narrower back-end or field
        {"kar_rectangle_move_unit rect_mode 65536, one pass", kNewer,
         [] { return kar_rectangle_move_unit(0, 0, 2, kAxes, kPair, kPair, 1, 65536, 0); }},
        {"kar_conti_set_cmd_end 0x10000", kOlder, [] { return kar_conti_set_cmd_end(0, 0, 0x10000); }},
        {"kar_set_move_curve curve_type 0x10000", kOlder, [] { return kar_set_move_curve(0, 0, 0x10000, 0.1); }},
        {"kar_set_move_vector_curve curve_type -1", kOlder, [] { return kar_set_move_vector_curve(0, 0, -1, 0.1); }},
        {"kar_send_pack mode 0x100", kNewer, [] { return kar_send_pack(0, 0x100, 1, bytes); }},
        {"kar_set_io_count_value bit 0xFFFF, older set", kOlder, [] { return kar_set_io_count_value(0, 0xFFFF, 5); }},
        {"kar_get_distance_to_start Crd 0x100", kNewer,
         [] { double a = 0, b = 0; return kar_get_distance_to_start(0, 0x100, &a, &b, 0); }},
        {"kar_get_diagnosis_log_data Crd 0x100", kNewer, [] { return kar_get_diagnosis_log_data(0, 0x100); }},
        {"kar_conti_line_io_union io_type 0x100", kNewer,
         [] { return kar_conti_line_io_union(0, 0, 2, kAxes, kPair, 0, 1, 1, 0.0, 0x100, 0, 0, 0.0, 0); }},
        {"kar_conti_line_io_union io_axis 0x100", kNewer,
         [] { return kar_conti_line_io_union(0, 0, 2, kAxes, kPair, 0, 1, 1, 0.0, 0, 0x100, 0, 0.0, 0); }},
        // doubles whose integers do not fit their fields: refused, never saturated
        {"kar_pmove_extern dist 1e300", kOlder,
         [] { return kar_pmove_extern(0, 0, 1e300, 10, 100, 0.1, 0.1, 10, 0.01, 0); }},
        {"kar_pmove_extern s_para NaN", kOlder,
         [] { return kar_pmove_extern(0, 0, 100, 10, 100, 0.1, 0.1, 10, kNaN, 0); }},
        {"kar_pmove_extern_acc dist -1e300", kOlder,
         [] { return kar_pmove_extern_acc(0, 0, -1e300, 10, 100, 1000, 1000, 10, 0.01, 0); }},
        {"kar_t_pmove_extern MidPos 3.5e38", kOlder,
         [] { return kar_t_pmove_extern(0, 0, 3.5e38, 100, 10, 100, 10, 0.1, 0.1, 1); }},
        {"kar_t_pmove_extern_acc TargetPos -1e300", kOlder,
         [] { return kar_t_pmove_extern_acc(0, 0, 50, -1e300, 10, 100, 10, 1000, 1000, 1); }},
        {"kar_set_position_unit 1e300", kOlder, [] { return kar_set_position_unit(0, 0, 1e300); }},
        {"kar_set_s_profile 1e300 s", kOlder, [] { return kar_set_s_profile(0, 0, 0, 1e300); }},
        {"kar_set_vector_s_profile -1e300 s", kNewer, [] { return kar_set_vector_s_profile(0, 0, 0, -1e300); }},
        {"kar_set_vector_s_profile 3.5e38 s", kOlder, [] { return kar_set_vector_s_profile(0, 0, 0, 3.5e38); }},
        // NaN before the first request
        {"kar_line_mutli_line NaN in the second point", kNewer,
         [&] { return kar_line_mutli_line(0, 1, 2, kAxes, 2, multi_points.data(), 5, 1, 1); }},
        {"kar_line_mutli_line infinity in the first point", kNewer,
         [&] { return kar_line_mutli_line(0, 1, 2, kAxes, 2, multi_inf.data(), 5, 1, 1); }},
        {"kar_ellipse_move NaN centre", kNewer,
         [] { return kar_ellipse_move(0, 0, 2, kAxes, kPair, kNaNPair, 2.0, 1.0, 0, 0); }},
        {"kar_ellipse_move infinite B axis", kNewer,
         [] { return kar_ellipse_move(0, 0, 2, kAxes, kPair, kPair, 2.0, std::numeric_limits<double>::infinity(), 0, 0); }},
        {"kar_ArmSwingMove NaN start_vel, before the axis state is read", kOlder,
         [] { return kar_ArmSwingMove(0, 0, i32s, i32s, 2, kNaN, 0.0); }},
        {"q7216_PvtTableComplete infinite vel_end, before the table's head", kOlder,
         [] { return q7216_PvtTableComplete(0, 0, 2, i32s, i32s, 0.0, std::numeric_limits<double>::infinity()); }},
        {"q7216_PvtTable NaN velocity at point 150 of 250, before the table's head", kOlder,
         [&] { return q7216_PvtTable(0, 0, 250, table_i32.data(), table_i32.data(), long_table.data()); }},
        {"q7216_PvtTablePercent NaN percent at point 150 of 250, before the table's head", kOlder,
         [&] { return q7216_PvtTablePercent(0, 0, 250, table_i32.data(), table_i32.data(), long_table.data()); }},
        {"kar_hcmp_add_linear_unit NaN start of the second run", kNewer,
         [&] { return kar_hcmp_add_linear_unit(0, 0, 2, runs); }},
        {"kar_conti_line_add_cmp_fifo_unit NaN target", kNewer,
         [] { return kar_conti_line_add_cmp_fifo_unit(0, 0, 2, kAxes, kNaNPair, kPair, 2, 0, 1); }},
        {"kar_conti_line_add_cmp_fifo_unit NaN at point 150 of 250", kNewer,
         [&] { return kar_conti_line_add_cmp_fifo_unit(0, 0, 2, kAxes, kPair, long_table.data(), 250, 0, 1); }},
        {"kar_conti_arc_move_3points_add_cmp_fifo_unit NaN middle", kNewer,
         [] { return kar_conti_arc_move_3points_add_cmp_fifo_unit(0, 0, 2, kAxes, kPair, kNaNPair, 0, kPair, 2, 0, 1); }},
        {"kar_conti_arc_move_radius_add_cmp_fifo_unit NaN radius", kNewer,
         [] { return kar_conti_arc_move_radius_add_cmp_fifo_unit(0, 0, 2, kAxes, kPair, kNaN, 0, 0, kPair, 2, 0, 1); }},
        {"kar_hcmp_fifo_add_table NaN at point 150 of 250", kNewer,
         [&] { return kar_hcmp_fifo_add_table(0, 0, 250, long_table.data()); }},
        {"kar_hcmp_fifo_add_point_unit NaN", kNewer, [] { return kar_hcmp_fifo_add_point_unit(0, 0, 2, kNaNPair); }},
        {"kar_hcmp_2d_fifo_add_table NaN at point 150 of 250", kNewer,
         [&] { return kar_hcmp_2d_fifo_add_table(0, 0, 250, long_table.data(), long_table.data()); }},
        {"kar_hcmp_2d_fifo_add_point_unit NaN", kNewer,
         [] { return kar_hcmp_2d_fifo_add_point_unit(0, 0, 2, kPair, kNaNPair, kAxes); }},
        {"kar_set_leadscrew_comp_2D_angle_unit NaN angle", kNewer,
         [] { return kar_set_leadscrew_comp_2D_angle_unit(0, 0, kTwo, kPair, kPair, kNaN); }},
        {"kar_set_leadscrew_comp_2D_config_unit NaN grid value", kNewer,
         [] { return kar_set_leadscrew_comp_2D_config_unit(0, 0, kTwo, kPair, kPair, kCounts, kGridNaN); }},
        {"kar_set_leadscrew_comp_config_unit NaN startpos", kNewer,
         [] { return kar_set_leadscrew_comp_config_unit(0, 0, 2, kNaN, 1.0, kPair, kPair); }},
        // the mode bytes of a coordinate system's list
        {"kar_conti_set_arc_translate_mode 0x100", kNewer, [] { return kar_conti_set_arc_translate_mode(0, 0, 0x100); }},
        {"kar_conti_set_transvelocity_mode 0x101", kNewer, [] { return kar_conti_set_transvelocity_mode(0, 0, 0x101); }},
        {"kar_conti_set_transarc_io_insert_mode 0x100", kNewer,
         [] { return kar_conti_set_transarc_io_insert_mode(0, 0, 0x100); }},
        {"kar_conti_set_lookahead_end_vel_zero 0x101", kOlder,
         [] { return kar_conti_set_lookahead_end_vel_zero(0, 0, 0x101); }},
        // the extra counter is the axis with bit 7 set: axis 128 would name axis 0's
        {"kar_set_extra_counter_reverse axis 128", kNewer, [] { return kar_set_extra_counter_reverse(0, 128, 1); }},
        {"kar_get_extra_counter_reverse axis 0x101", kOlder,
         [] { return kar_get_extra_counter_reverse(0, 0x101, u16s); }},
        // values checked before the first of several requests
        {"kar_arc_move_angle_unit Angle NaN, not even the list close", kNewer,
         [] { return kar_arc_move_angle_unit(0, 0, 2, kAxes, kPair, kNaN, kPair, 0, 0, 0); }},
        {"kar_arc_move_angle_unit Angle 3e6 (thousandths beyond 32 bits)", kOlder,
         [] { return kar_arc_move_angle_unit(0, 0, 2, kAxes, kPair, 3e6, kPair, 0, 0, 0); }},
        {"kar_arc_move_angle_unit NaN target, before the list opens", kNewer,
         [] { return kar_arc_move_angle_unit(0, 0, 2, kAxes, kPair, 90.0, kNaNPair, 0, 0, 0); }},
        {"kar_arc_move_radius_unit NaN radius, before the look-ahead switch", kNewer,
         [] { return kar_arc_move_radius_unit(0, 0, 2, kAxes, kPair, kNaN, 0, 0, 0); }},
        {"q9623_arc_move_radius_unit radius 3.5e38 in the f32 list item", kNewer,
         [] { return q9623_arc_move_radius_unit(0, 0, 2, kAxes, kPair, 3.5e38, 0, 0, 0); }},
        {"q9623_arc_move_center_unit NaN centre", kNewer,
         [] { return q9623_arc_move_center_unit(0, 0, 2, kAxes, kPair, kNaNPair, 0, 0, 0); }},
        {"q9623_circle_move_center_unit Arc_Dir 0x100", kNewer,
         [] { return q9623_circle_move_center_unit(0, 0, 2, kAxes, kPair, kPair, 0x100, 0, 0); }},
        {"q9623_arc_move_3points_unit middle beyond f32", kNewer,
         [] { return q9623_arc_move_3points_unit(0, 0, 2, kAxes, kPair, kHugePair, 0, 0); }},
        {"q9623_ellipse_move NaN length", kNewer,
         [] { return q9623_ellipse_move(0, 0, 2, kAxes, kPair, kPair, kNaN, 1.0, 0, 0); }},
        {"q9623_ellipse_move posi_mode 0x100", kNewer,
         [] { return q9623_ellipse_move(0, 0, 2, kAxes, kPair, kPair, 2.0, 1.0, 0, 0x100); }},
        {"fex_set_home_profile NaN position, before the mode", kNewer,
         [] { return fex_set_home_profile(0, 0, 1, 10, 100, 0.1, 0.1, kNaN); }},
        {"fex_set_home_profile High_Vel 3.5e38 in the f32 profile, before the mode", kNewer,
         [] { return fex_set_home_profile(0, 0, 1, 10, 3.5e38, 0.1, 0.1, 0.0); }},
        {"fex_set_home_profile infinite Tdec, older set", kOlder,
         [] { return fex_set_home_profile(0, 0, 1, 10, 100, 0.1, std::numeric_limits<double>::infinity(), 0.0); }},
        {"fex_set_home_profile_acc Acc 1e300, before the mode", kNewer,
         [] { return fex_set_home_profile_acc(0, 0, 1, 10, 100, 1e300, 0.0, 0.0); }},
        {"fex_set_home_profile_acc NaN position, before the mode", kNewer,
         [] { return fex_set_home_profile_acc(0, 0, 1, 10, 100, 1000, 0.0, kNaN); }},
        {"kar_set_pid p7 1e300, before p1", kOlder, [] { return kar_set_pid(0, 0, 1, 1, 1, 1, 1, 1, 1e300); }},
        {"q7216_set_pid p4 -1e300 x256, before p1", kNewer,
         [] { return q7216_set_pid(0, 0, 1, 1, 1, -1e300, 1, 1, 1); }},
        {"kar_t_pmove_extern_softlanding NaN MidPos, before the busy check", kNewer,
         [] { return kar_t_pmove_extern_softlanding(0, 0, kNaN, 100, 10, 100, 10, 5, 50, 5, 0.1, 0.1, 1); }},
        {"kar_t_pmove_extern_softstart infinite acc_time, before the busy check", kNewer,
         [] {
             // The infinity is the acceleration time, near the end of a long argument list, so the
             // check must reach all the doubles before the call asks the card whether the axis is
             // busy.
             return kar_t_pmove_extern_softstart(0, 0, 50, 100, 10, 100, 10, 5, 50, 5,
                                                 std::numeric_limits<double>::infinity(), 0.1, 1);
         }},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Many rows exist for one set only, because the same export may take another path on the
        // other; a row moved to the other set may test different code.
        if (r.set == Set::kNewer) make_newer();
        else make_older();
        // Cleared after the set is chosen, so that only what the call itself sends is counted.
        firmware().clear_requests();
        // Some limits apply after scaling, not to the argument as given. 214748.3649 times 10000
        // is 2147483649 and 8388608 times 256 is 2147483648, both past the signed 32-bit maximum
        // of 2147483647; an angle of 3e6 becomes 3e9 thousandths.
        EXPECT_EQ(r.call(), 2);
        // Covers reads as well as writes. A refusal that comes after a query for free room or axis
        // state fails here, even though its status is right, so new exports need their argument
        // checks ahead of the first request.
        EXPECT_TRUE(requests().empty());
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
