// Arc zones, collision zones in space, the axis conflict guard and the position range limit
// against a simulated card that keeps the records: request bytes, the read layouts unpacked, the
// checks made before anything is sent, and a card announcing more than the caller's arrays hold.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_api/safety_fixture.h"
#include "card_commands/motion_extended.h"
#include "card_commands/profile_settings.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
using Zones = SafetyCardTest;

// Runs the pulse form and the user unit form through the same steps. They differ in command
// number, in field width and so in offsets, and in whether fractions survive.
TEST_F(Zones, ArcZoneSendsTwoAxesAndReadsThemBack) {
    struct Case {
        bool unit;
        uint16_t command;
        size_t centre_at, centre_step, radius_at, axes_at;
    };
    const uint16_t axes[2] = {1, 4};
    const double centres[2] = {10.9, -20.9};
    // Pulses use 4-byte integers: centres at +8 and +12, a third slot at +16, the radius at +20
    // and the axes from +24. User units use 8-byte doubles, which moves the radius to +32 and the
    // axes to +40.
    for (const Case& c : {Case{false, 280, 8, 4, 20, 24}, Case{true, 282, 8, 8, 32, 40}}) {
        firmware().clear_requests();
        const auto set = c.unit ? kar_set_arc_zone_limit_config_unit : kar_set_arc_zone_limit_config;
        // AxisNum is passed as 7 on purpose: the setter ignores it and sends a count of 2.
        ASSERT_EQ(set(kCard, axes, 7, centres, 99.9, 1, 2), 0) << c.command;
        ASSERT_EQ(requests().size(), 1u);
        const auto bytes = last_request().bytes;
        EXPECT_EQ(last_request().command, c.command);
        if (c.unit) {
            EXPECT_EQ(field<double>(bytes, c.centre_at), 10.9);
            EXPECT_EQ(field<double>(bytes, c.centre_at + c.centre_step), -20.9);
            EXPECT_EQ(field<double>(bytes, c.radius_at), 99.9);
        } else {
            // The pulse form cuts fractions toward zero: 10.9 becomes 10, -20.9 becomes -20 and
            // not -21, and 99.9 becomes 99.
            EXPECT_EQ(field<int32_t>(bytes, c.centre_at), 10);
            EXPECT_EQ(field<int32_t>(bytes, c.centre_at + c.centre_step), -20);
            EXPECT_EQ(field<int32_t>(bytes, c.radius_at), 99);
        }
        EXPECT_EQ(field<uint8_t>(bytes, c.axes_at), 1);
        EXPECT_EQ(field<uint8_t>(bytes, c.axes_at + 1), 4);
        EXPECT_EQ(field<uint8_t>(bytes, c.axes_at + 2), 0);  // third slot unused
        EXPECT_EQ(field<uint8_t>(bytes, c.axes_at + 3), 2);  // the count, whatever AxisNum said
        EXPECT_EQ(field<uint8_t>(bytes, c.axes_at + 4), 1);
        EXPECT_EQ(field<uint8_t>(bytes, c.axes_at + 5), 2);

        const auto get = c.unit ? kar_get_arc_zone_limit_config_unit : kar_get_arc_zone_limit_config;
        uint16_t got_axes[2] = {}, num = 0, stop = 0;
        double got_centres[2] = {}, radius = 0;
        int16_t source = 0;
        ASSERT_EQ(get(kCard, got_axes, &num, got_centres, &radius, &source, &stop), 0);
        EXPECT_EQ(num, 2);
        EXPECT_EQ(got_axes[1], 4);
        // The reader returns what the card holds, so the pulse form gives back the truncated
        // numbers and the unit form the exact ones.
        EXPECT_EQ(got_centres[0], c.unit ? 10.9 : 10.0);
        EXPECT_EQ(got_centres[1], c.unit ? -20.9 : -20.0);
        EXPECT_EQ(radius, c.unit ? 99.9 : 99.0);
        EXPECT_EQ(source, 1);
        EXPECT_EQ(stop, 2);
    }
}

TEST_F(Zones, ArcZoneChecksBeforeSending) {
    const double centres[2] = {1, 2};
    const double nan_centres[2] = {1, std::nan("")};
    // 3e9 is above 2147483647, the largest int32_t, but is an ordinary double. It separates the
    // range check of the pulse form from the finite check that both forms make.
    const double huge_centres[2] = {3e9, 0};
    // Used with card number 20, which is bad as well: the answer must be 2 and not 9, because the
    // axes are compared before the card number is looked at.
    const uint16_t same[2] = {3, 3};
    const uint16_t pair[2] = {3, 4};
    // 300 does not fit the byte an axis gets in the request; its low byte would name axis 44.
    const uint16_t wide[2] = {3, 300};
    struct Case {
        const char* what;
        uint16_t card;
        const uint16_t* axes;
        const double* centres;
        double radius;
        uint16_t source;
        uint16_t status_plain, status_unit;
    };
    const Case cases[] = {
        {"equal axes before the card number", 20, same, centres, 1, 0, 2, 2},
        {"bad card", 20, pair, centres, 1, 0, 9, 9},
        {"axis above a byte", kCard, wide, centres, 1, 0, 2, 2},
        {"source above a byte", kCard, pair, centres, 1, 256, 2, 2},
        {"NaN centre", kCard, pair, nan_centres, 1, 0, 2, 2},
        {"infinite radius", kCard, pair, centres, INFINITY, 0, 2, 2},
        {"no centres", kCard, pair, nullptr, 1, 0, 2, 2},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the empty list checked below covers both setters of this
        // case alone.
        firmware().clear_requests();
        EXPECT_EQ(kar_set_arc_zone_limit_config(c.card, c.axes, 2, c.centres, c.radius, c.source, 0), c.status_plain)
            << c.what;
        EXPECT_EQ(kar_set_arc_zone_limit_config_unit(c.card, c.axes, 2, c.centres, c.radius, c.source, 0),
                  c.status_unit)
            << c.what;
        EXPECT_TRUE(requests().empty()) << c.what;
    }
    // Pulses must fit 32 bits; user units need not.
    EXPECT_EQ(kar_set_arc_zone_limit_config(kCard, pair, 2, huge_centres, 1, 0, 0), 2);
    // The radius has a range check of its own; the centres are small here. The unit form below
    // takes both large values at once.
    EXPECT_EQ(kar_set_arc_zone_limit_config(kCard, pair, 2, centres, 3e9, 0, 0), 2);
    EXPECT_EQ(kar_set_arc_zone_limit_config_unit(kCard, pair, 2, huge_centres, 3e9, 0, 0), 0);
}

TEST_F(Zones, ArcZoneOfThreeAxesDoesNotOverrunTheCallersArrays) {
    const uint16_t three[3] = {0, 1, 2};
    const double values[3] = {5, 6, 7};
    // The public setter sends two axes whatever count it is given, so the three-axis record is put
    // on the card through the command layer underneath it.
    ASSERT_EQ(cardcmd::Safety_SetArcZoneLimitUnit(&ctx(), 3, three, values, 9, 0, 0), 0);
    // The marker values show whether the reader wrote anything. It has to compare the card's count
    // of three with the two entries its callers provide before copying, and answer 100 without
    // touching the arrays.
    uint16_t axes[3] = {0xAAAA, 0xAAAA, 0xAAAA}, num = 0, stop = 0;
    double centres[3] = {-1, -1, -1}, radius = -1;
    int16_t source = 0;
    EXPECT_EQ(kar_get_arc_zone_limit_config_unit(kCard, axes, &num, centres, &radius, &source, &stop), 100);
    EXPECT_EQ(axes[0], 0xAAAA);
    EXPECT_EQ(centres[2], -1);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(kar_get_arc_zone_limit_config_unit(16, axes, &num, centres, &radius, &source, &stop), 9);
    // A missing output array is refused with 2.
    EXPECT_EQ(kar_get_arc_zone_limit_config(kCard, axes, &num, nullptr, &radius, &source, &stop), 2);
}

// Fills the request completely: 3 axes times 10 zones give 30 values in each position array. This
// is the case in which a wrong array size or offset would show first.
TEST_F(Zones, CollisionZonesThreeAxesTenZones) {
    const uint16_t axes[3] = {0, 2, 5};
    std::vector<double> a(30), b(30);
    for (size_t i = 0; i < 30; ++i) {
        // Each element gets its own value and all are exact in binary, so the comparisons can use
        // plain equality. The last pair is 0.5 + 29 = 29.5 and -1.0 - 29 = -30.0.
        a[i] = 0.5 + static_cast<double>(i);
        b[i] = -1.0 - static_cast<double>(i);
    }
    ASSERT_EQ(kar_set_space_collision_zone_param(kCard, 3, axes, 10, a.data(), b.data(), 1, 2), 0);
    const auto bytes = last_request().bytes;
    EXPECT_EQ(last_request().command, 602);
    // 500 is also where the second array ends: 260 + 30 * 8.
    EXPECT_EQ(field<uint16_t>(bytes, 0), 500);
    EXPECT_EQ(field<uint16_t>(bytes, 6), 3);
    EXPECT_EQ(field<uint16_t>(bytes, 8), 10);
    EXPECT_EQ(field<uint16_t>(bytes, 10), 1);
    EXPECT_EQ(field<uint16_t>(bytes, 12), 2);
    // The axes are words from +14, so the third one lies at +18. The first position array begins
    // right after it at +20 and ends at 20 + 30 * 8 = 260, where the second begins.
    EXPECT_EQ(field<uint16_t>(bytes, 18), 5);
    EXPECT_EQ(field<double>(bytes, 20 + 8 * 29), 29.5);
    EXPECT_EQ(field<double>(bytes, 260 + 8 * 29), -30.0);

    uint16_t n_axes = 0, got_axes[3] = {}, n_zones = 0, stop = 0, source = 0;
    std::vector<double> ga(30), gb(30);
    ASSERT_EQ(
        kar_get_space_collision_zone_param(kCard, &n_axes, got_axes, &n_zones, ga.data(), gb.data(), &stop, &source),
        0);
    EXPECT_EQ(n_axes, 3);
    EXPECT_EQ(n_zones, 10);
    EXPECT_EQ(got_axes[2], 5);
    // Whole vectors are compared, so a single shifted or missing element fails the test.
    EXPECT_EQ(ga, a);
    EXPECT_EQ(gb, b);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(source, 2);

    // Two axes of three zones: six values of each array, the rest of the request zero.
    ASSERT_EQ(kar_set_space_collision_zone_param(kCard, 2, axes, 3, a.data(), b.data(), 0, 0), 0);
    // Element 5 is the last of the 2 * 3 values. The caller's array goes on with 6.5 at element 6,
    // yet the request must hold 0 there: the setter copies by the counts and not by what happens
    // to follow in memory.
    EXPECT_EQ(field<double>(last_request().bytes, 20 + 8 * 5), 5.5);
    EXPECT_EQ(field<double>(last_request().bytes, 20 + 8 * 6), 0.0);
}

// The limits are three axes and ten zones, each checked on its own: four axes with one zone and
// one axis with eleven zones are both refused, although 4 and 11 values would fit in the 30 slots
// of an array.
TEST_F(Zones, CollisionZoneChecks) {
    const uint16_t axes[4] = {0, 1, 2, 3};
    // 40 elements cover every count used below, so the pointers stay valid even for the refused
    // shapes. The NaN sits at index 7, in the middle of the 30 values of its case, so checking
    // just the first value of the array would miss it.
    std::vector<double> v(40, 1.0), with_nan(30, 1.0);
    with_nan[7] = std::nan("");
    struct Case {
        const char* what;
        uint16_t card, axis_num, zone_num;
        const double* a;
        uint16_t status;
    };
    const Case cases[] = {
        {"four axes", kCard, 4, 1, v.data(), 2},
        {"eleven zones of one axis", kCard, 1, 11, v.data(), 2},
        {"NaN position", kCard, 3, 10, with_nan.data(), 2},
        {"missing array", kCard, 1, 1, nullptr, 2},
        {"bad card", 16, 1, 1, v.data(), 9},
    };
    for (const Case& c : cases) {
        firmware().clear_requests();
        EXPECT_EQ(kar_set_space_collision_zone_param(c.card, c.axis_num, axes, c.zone_num, c.a, v.data(), 0, 0),
                  c.status)
            << c.what;
        EXPECT_TRUE(requests().empty()) << c.what;
    }
}

TEST_F(Zones, CollisionEnableAndPositionRangeLimit) {
    ASSERT_EQ(kar_set_space_collision_zone_enable(kCard, 0x0103), 0);
    // 0x0103 has bits in both bytes, so it proves that the enable is kept as a full word; cut to a
    // byte it would come back as 3.
    EXPECT_EQ(params_.get(402, 0).first, 0x0103u);
    uint16_t enable = 0;
    ASSERT_EQ(kar_get_space_collision_zone_enable(kCard, &enable), 0);
    EXPECT_EQ(enable, 0x0103);
    EXPECT_EQ(kar_set_space_collision_zone_enable(16, 1), 9);

    ASSERT_EQ(kar_set_position_range_limit(kCard, 5, 1), 0);
    // Kept per axis: the value is found under parameter 470 of axis 5, while the collision enable
    // above sits at index 0.
    EXPECT_EQ(params_.get(470, 5).first, 1u);
    enable = 7;
    ASSERT_EQ(kar_get_position_range_limit(kCard, 5, &enable), 0);
    EXPECT_EQ(enable, 1);
    firmware().clear_requests();
    // Unlike the collision enable, this one must fit a byte, so 256 is refused instead of being
    // sent as 0.
    EXPECT_EQ(kar_set_position_range_limit(kCard, 5, 256), 2);
    EXPECT_EQ(kar_set_position_range_limit(16, 5, 1), 9);
    EXPECT_EQ(kar_get_position_range_limit(kCard, 5, nullptr), 2);
    EXPECT_TRUE(requests().empty());
    // A refused read leaves the cleared value.
    params_.fail_with(31);
    enable = 7;
    EXPECT_EQ(kar_get_position_range_limit(kCard, 5, &enable), 31);
    EXPECT_EQ(enable, 0);
}

// Covers two forms of the axis conflict guard. The plain one packs axes, directions and stop mode
// into bytes; the one per coordinate system sends them as words and adds the system's number in
// front.
TEST_F(Zones, AxisConflictBytesAndWords) {
    const uint16_t axes[2] = {2, 44};
    const uint16_t dirs[2] = {0, 1};
    ASSERT_EQ(kar_set_axis_conflict_config(kCard, axes, dirs, 1.5, 2.5, 3), 0);
    auto bytes = last_request().bytes;
    EXPECT_EQ(last_request().command, 486);
    // Byte layout: axes at +6 and +7, directions at +8 and +9, stop mode at +10, then the two
    // distances as doubles at +12 and +20.
    EXPECT_EQ(field<uint8_t>(bytes, 6), 2);
    EXPECT_EQ(field<uint8_t>(bytes, 7), 44);
    EXPECT_EQ(field<uint8_t>(bytes, 9), 1);
    EXPECT_EQ(field<uint8_t>(bytes, 10), 3);
    EXPECT_EQ(field<double>(bytes, 12), 1.5);
    EXPECT_EQ(field<double>(bytes, 20), 2.5);
    uint16_t got_axes[2] = {}, got_dirs[2] = {}, stop = 0;
    double home = 0, conflict = 0;
    ASSERT_EQ(kar_get_axis_conflict_config(kCard, got_axes, got_dirs, &home, &conflict, &stop), 0);
    EXPECT_EQ(got_axes[1], 44);
    EXPECT_EQ(got_dirs[1], 1);
    EXPECT_EQ(stop, 3);
    EXPECT_EQ(home, 1.5);
    EXPECT_EQ(conflict, 2.5);

    // Axis 300 would travel as 44: refused, as are other byte fields above 255 and bad distances.
    const uint16_t wide_axis[2] = {2, 300};
    const uint16_t wide_dir[2] = {0, 256};
    firmware().clear_requests();
    EXPECT_EQ(kar_set_axis_conflict_config(kCard, wide_axis, dirs, 1, 1, 0), 2);
    EXPECT_EQ(kar_set_axis_conflict_config(kCard, axes, wide_dir, 1, 1, 0), 2);
    EXPECT_EQ(kar_set_axis_conflict_config(kCard, axes, dirs, 1, 1, 256), 2);
    EXPECT_EQ(kar_set_axis_conflict_config(kCard, axes, dirs, std::nan(""), 1, 0), 2);
    EXPECT_EQ(kar_set_axis_conflict_config(16, axes, dirs, 1, 1, 0), 9);
    // The wide axis is not the reason for this refusal, since the same axes are accepted by this
    // form further down. The infinite distance is.
    EXPECT_EQ(kar_set_axis_conflict_config_ex(kCard, 1, wide_axis, dirs, 1, INFINITY, 0), 2);
    EXPECT_TRUE(requests().empty());

    // The form per coordinate system sends words; its reader answers them as bytes.
    ASSERT_EQ(kar_set_axis_conflict_config_ex(kCard, 1, wide_axis, dirs, 4.0, 8.0, 2), 0);
    bytes = last_request().bytes;
    EXPECT_EQ(last_request().command, 984);
    EXPECT_EQ(field<uint16_t>(bytes, 6), 1);
    // Word layout: coordinate system at +6, axes at +8 and +10, directions at +12 and +14, stop
    // mode at +16, distances at +20 and +28. Axis 300 therefore travels whole.
    EXPECT_EQ(field<uint16_t>(bytes, 10), 300);
    EXPECT_EQ(field<uint16_t>(bytes, 14), 1);
    EXPECT_EQ(field<uint16_t>(bytes, 16), 2);
    EXPECT_EQ(field<double>(bytes, 28), 8.0);
    ASSERT_EQ(kar_get_axis_conflict_config_ex(kCard, 1, got_axes, got_dirs, &home, &conflict, &stop), 0);
    // The read request names the coordinate system at +6 too, which is how the card picks the
    // record to answer with.
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 1);
    EXPECT_EQ(got_axes[0], 2);
    // 300 is 256 + 44, and the answer keeps the low byte only, so the axis reads back as 44. An
    // axis above 255 does not survive a round trip through this pair of calls.
    EXPECT_EQ(got_axes[1], 300 & 0xFF);
    EXPECT_EQ(got_dirs[1], 1);
    EXPECT_EQ(stop, 2);
    EXPECT_EQ(home, 4.0);
    EXPECT_EQ(conflict, 8.0);
    // Another coordinate system holds its own record.
    ASSERT_EQ(kar_get_axis_conflict_config_ex(kCard, 2, got_axes, got_dirs, &home, &conflict, &stop), 0);
    // home still held 4.0 from system 1, so the 0.0 must come from the untouched record of system
    // 2.
    EXPECT_EQ(home, 0.0);

    ASSERT_EQ(kar_axis_conflict_config_en_ex(kCard, 3, 1), 0);
    EXPECT_EQ(last_request().command, 986);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 3);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 8), 1);
    // Starts at 9, a value that neither answer below can be mistaken for.
    uint16_t enable = 9;
    ASSERT_EQ(kar_get_axis_conflict_config_en_ex(kCard, 3, &enable), 0);
    EXPECT_EQ(last_request().command, 987);
    EXPECT_EQ(enable, 1);
    // System 0 was never enabled; a switch shared by all systems would read 1 here.
    ASSERT_EQ(kar_get_axis_conflict_config_en_ex(kCard, 0, &enable), 0);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(kar_get_axis_conflict_config_en_ex(16, 0, &enable), 9);
    EXPECT_EQ(kar_get_axis_conflict_config_en_ex(kCard, 0, nullptr), 2);
}

TEST_F(Zones, LogLines) {
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    const uint16_t axes[2] = {1, 2};
    const double centres[2] = {0.5, 1.5};
    kar_set_arc_zone_limit_config(kCard, axes, 2, centres, 3, 1, 0);
    kar_axis_conflict_config_en_ex(kCard, 1, 1);
    const auto lines = output_.normalised();
    // The arc zone call writes three lines, a summary and one for each axis, and the enable call
    // writes the fourth.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_set_arc_zone_limit_config:CardNo:0,axis:1,AxisNum:2,Radius:3.000000,Source:1,"
              "StopMode:0\r\n");
    // The log shows the caller's 1.500000 and not the truncated 1 that the pulse form sends.
    EXPECT_EQ(lines[2], "Dll_Source\\KAR,L:#,kar_set_arc_zone_limit_config:i:1,AxisList[i]:2,Center[i]:1.500000\r\n");
    // The enable call logs under the name of the configuration setter; the enable field tells the
    // two apart.
    EXPECT_EQ(lines[3], "Dll_Source\\KAR,L:#,kar_set_axis_conflict_config_ex:CardNo:0,Crd:1,enable:1,return:0\r\n");
}

// The element lines of a call carry no return field; the arc zone's equal axes are refused before
// anything else, so not logged even where failures are.
TEST_F(Zones, ElementLinesAndRefusalsBeforeAnythingElse) {
    const uint16_t axes[2] = {3, 5};
    const uint16_t dirs[2] = {1, 0};
    const uint16_t same[2] = {3, 3};
    const double centres[2] = {0.5, 1.5};
    const std::string kPrefix = "Dll_Source\\KAR,L:#,";
    struct Case {
        const char* what;
        OutputEnable mode;
        // Each call is wrapped so that it runs only in the loop, after its own log mode is set and
        // the output cleared. The lambdas capture the arrays above by reference, which is fine
        // because those outlive the table.
        std::function<uint16_t()> call;
        uint16_t status;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"conflict guard per coordinate system",
         OutputEnable::kOne,
         [&] { return kar_set_axis_conflict_config_ex(kCard, 1, axes, dirs, 2.5, 4.0, 1); },
         0,
         {kPrefix + "kar_set_axis_conflict_config_ex:CardNo:0,Crd:1,home_dist:2.500000,conflict_dist:4.000000,"
                    "stop_mode:1,return:0\r\n",
          kPrefix + "kar_set_axis_conflict_config_ex:i:0,axis_list:3\r\n",
          kPrefix + "kar_set_axis_conflict_config_ex:i:0,axis_depart_dir:1\r\n",
          kPrefix + "kar_set_axis_conflict_config_ex:i:1,axis_list:5\r\n",
          kPrefix + "kar_set_axis_conflict_config_ex:i:1,axis_depart_dir:0\r\n"}},
        {"arc zone of equal axes",
         OutputEnable::kAbsent,
         [&] { return kar_set_arc_zone_limit_config(kCard, same, 2, centres, 3, 1, 0); },
         2,
         {}},
        {"arc zone of equal axes, every call logged",
         OutputEnable::kOne,
         [&] { return kar_set_arc_zone_limit_config(kCard, same, 2, centres, 3, 1, 0); },
         2,
         {}},
        {"arc zone in units of equal axes",
         OutputEnable::kAbsent,
         [&] { return kar_set_arc_zone_limit_config_unit(kCard, same, 2, centres, 3, 1, 0); },
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_output_enable(c.mode);
        output_.clear();
        EXPECT_EQ(c.call(), c.status);
        // The whole list is compared, so an extra line fails as surely as a missing one, and an
        // empty list means that nothing may be logged.
        EXPECT_EQ(output_.normalised(), c.lines);
    }
}

// 603 laid out by hand: +12 axis count, +14 zone count, +16 stop mode, +18 source, +20 the axes,
// +28 and +268 the two position arrays. A reply that ends inside the values its counts name is
// short: 18 and nothing written; the same reply one value longer is read whole.
TEST_F(Zones, CollisionZoneReplyStoppingBeforeItsCounts) {
    // Builds a reply that stops at packet offset end. The data starts at +12, so the buffer is end
    // - 12 bytes long and put() subtracts 12 from the packet offsets listed above.
    auto reply = [](size_t end) {
        // Bytes that are not set explicitly stay 0xA5, so a reader taking a value from the wrong
        // place gets neither a zero nor an expected number.
        std::vector<uint8_t> data(end - 12, 0xA5);
        auto put = [&](size_t off, const void* v, size_t n) { std::memcpy(data.data() + off - 12, v, n); };
        const uint16_t head[4] = {2, 3, 0x0B0C, 0x0D0E};
        put(12, head, sizeof head);
        const uint16_t axes[2] = {0x0102, 0x0304};
        put(20, axes, sizeof axes);
        for (size_t i = 0; i < 6; ++i) {
            const double a = 1.25 + static_cast<double>(i), b = -2.5 - static_cast<double>(i);
            // Values that would cross the end are left out; writing them would run past the
            // buffer.
            if (28 + 8 * i + 8 <= end) put(28 + 8 * i, &a, 8);
            if (268 + 8 * i + 8 <= end) put(268 + 8 * i, &b, 8);
        }
        return data;
    };
    // 77 and 7.5 occur nowhere in the reply, so any output that still holds them was not written.
    uint16_t n_axes = 77, axes[3] = {77, 77, 77}, n_zones = 77, stop = 77, source = 77;
    std::vector<double> a(30, 7.5), b(30, 7.5);
    // The counts promise 2 * 3 = 6 values per array, so the second must reach 268 + 48 = 316. This
    // reply ends at 308, after five of them.
    answer_once(603, reply(268 + 8 * 5));  // the last value of the second array missing
    EXPECT_EQ(kar_get_space_collision_zone_param(kCard, &n_axes, axes, &n_zones, a.data(), b.data(), &stop, &source),
              18);
    // The request for the read is a bare 8-byte packet, with no fields set.
    EXPECT_EQ(std::vector<uint8_t>(last_request().bytes), std::vector<uint8_t>(Packet(8, 603)));
    EXPECT_EQ(n_axes, 77);
    EXPECT_EQ(n_zones, 77);
    EXPECT_EQ(axes[0], 77);
    EXPECT_EQ(stop, 77);
    EXPECT_EQ(a[0], 7.5);
    EXPECT_EQ(b[0], 7.5);

    answer_once(603, reply(268 + 8 * 6));
    ASSERT_EQ(kar_get_space_collision_zone_param(kCard, &n_axes, axes, &n_zones, a.data(), b.data(), &stop, &source),
              0);
    EXPECT_EQ(n_axes, 2);
    EXPECT_EQ(n_zones, 3);
    EXPECT_EQ(axes[0], 0x0102);
    EXPECT_EQ(axes[1], 0x0304);
    // Only as many entries are written as the counts name: the third axis here and the seventh
    // position below keep their markers.
    EXPECT_EQ(axes[2], 77);
    EXPECT_EQ(stop, 0x0B0C);
    EXPECT_EQ(source, 0x0D0E);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a[i], 1.25 + i) << i;
        EXPECT_EQ(b[i], -2.5 - i) << i;
    }
    EXPECT_EQ(a[6], 7.5);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
