// Trajectory shaping and path compensation against the simulated card: counts refused before
// sending, settings read back through the card (floats narrowed, bytes widened), the enable
// readers that report a failed read through their value, a displacement reply promising more
// than it carries, the follow tables round trip, and the irregular log lines.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "motion_lists_fixture.h"

using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::MotionListsTest;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Tests in this fixture get five commands answered with status 0 and an empty reply, on top of
// whatever the base fixture sets up. Other answers come from the base fixture or from script_once
// in the test itself.
class PathSettings : public MotionListsTest {
protected:
    // The base set-up has to run first, because the scripts are added to the firmware it leaves
    // ready.
    void SetUp() override {
        MotionListsTest::SetUp();
        for (uint16_t id : {286, 904, 911, 992, 993}) firmware().script(id, CardAnswer{0, {}});
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Each setter is checked twice: by the exact bytes of its request and by the matching reader. A
// wrong offset shared by both directions would pass a round trip but fails the byte comparison.
TEST_F(PathSettings, ShaperCountsAndPlaces) {
    const double values[6] = {1, 2, 3, 4, 5, 6};
    const int32_t ints[6] = {1, 2, 3, 4, 5, 6};
    // Six is one more than the packet has room for. Five i32 fill bytes 12 to 31 and five f64 fill
    // 32 to 71, which makes the full 72; a sixth integer would land on the first double at 32.
    EXPECT_EQ(kar_input_shaper_on(0, 2, values, ints, 6), 2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_input_shaper_on(0, 2, values, ints, 5), 0);
    const Bytes r = last(910);
    // clang-format off
    EXPECT_EQ(r, Bytes(Packet(72, 910).u16(8, 2).u16(10, 5).i32(12, 1).i32(16, 2).i32(20, 3).i32(24, 4).i32(28, 5)
                           .f64(32, 1).f64(40, 2).f64(48, 3).f64(56, 4).f64(64, 5)));
    // clang-format on
    uint16_t status = 9;
    // The status starts at 9, a value neither state gives, so a reader that left it untouched
    // would fail here. Reading it again after the shaper is switched off shows that it follows the
    // card.
    ASSERT_EQ(kar_get_input_shaper_status(0, 2, &status), 0);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(kar_input_shaper_off(0, 2), 0);
    ASSERT_EQ(kar_get_input_shaper_status(0, 2, &status), 0);
    EXPECT_EQ(status, 0);
    // 913 puts the axis at 8, its read 914 at 6; the values come back.
    ASSERT_EQ(kar_set_input_shaper_compesation(0, 3, 0.1, 20, 0.5, 0.7), 0);
    double t = 0, f = 0, z = 0, a = 0;
    ASSERT_EQ(kar_get_input_shaper_compesation(0, 3, &t, &f, &z, &a), 0);
    // The two requests are both 44 bytes, but the read carries just the axis, two bytes earlier
    // than in the write. Copying the write's offset 8 into the read would ask for the wrong axis.
    EXPECT_EQ(last(913), Bytes(Packet(44, 913).u16(8, 3).f64(12, 0.1).f64(20, 20).f64(28, 0.5).f64(36, 0.7)));
    EXPECT_EQ(last(914), Bytes(Packet(44, 914).u16(6, 3)));
    // The second and fourth values are compared; a reader off by one double would get both wrong.
    EXPECT_EQ(f, 20);
    EXPECT_EQ(a, 0.7);
    ASSERT_EQ(kar_set_input_shaper_compesation_error(0, 3, 0.25, 0.5), 0);
    double dt = 0, pe = 0;
    ASSERT_EQ(kar_get_input_shaper_compesation_error(0, 3, &dt, &pe), 0);
    EXPECT_EQ(pe, 0.5);
    uint16_t enable = 0;
    ASSERT_EQ(kar_set_input_shaper_compesation_enable(0, 3, 1), 0);
    ASSERT_EQ(kar_get_input_shaper_compesation_enable(0, 3, &enable), 0);
    EXPECT_EQ(enable, 1);
    // The switch lives in card parameter 530 at the axis index, so the test also looks at the
    // stored parameter directly and does not rely on the reader alone.
    EXPECT_EQ(params_.get(530, 3).first, 1u);
    // One null output among the four is enough to refuse the whole call with 2.
    EXPECT_EQ(kar_get_input_shaper_compesation(0, 3, &t, nullptr, &z, &a), 2);
}

// Settings are written and read back in turn through shared variables. The value expected in v1
// after each read differs from the one before it, so a reader that wrote nothing would be caught
// by the stale value.
TEST_F(PathSettings, SettingsReadBackThroughTheCard) {
    double v1 = 9, v2 = 9;
    ASSERT_EQ(kar_set_feedforward_profile(0, 2, 0.5, 0.25), 0);
    ASSERT_EQ(kar_get_feedforward_profile(0, 2, &v1, &v2), 0);
    EXPECT_EQ(v1, 0.5);
    EXPECT_EQ(v2, 0.25);
    // A failed request, or a reply short of the values, reads 0.0 in both.
    firmware().script_once(798, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_feedforward_profile(0, 2, &v1, &v2), 3);
    EXPECT_EQ(v1, 0.0);
    EXPECT_EQ(v2, 0.0);
    // The failed read above has already left 0.0 in both, so they are set to 9 again; otherwise
    // the next zeros would prove nothing.
    v1 = v2 = 9;
    // The reply holds a word and one of the two doubles. The first value is there, yet v1 must
    // still read 0.0: the pair is taken whole or not at all, with status 18.
    firmware().script_once(798, CardAnswer{0, Bytes(Data().u32(4).f64(0.5))});
    EXPECT_EQ(kar_get_feedforward_profile(0, 2, &v1, &v2), 18);
    EXPECT_EQ(v1, 0.0);
    EXPECT_EQ(v2, 0.0);
    uint16_t enable = 9;
    ASSERT_EQ(kar_set_modulo_profile(0, 1, 1, 360.0), 0);
    ASSERT_EQ(kar_get_modulo_profile(0, 1, &enable, &v1), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(v1, 360.0);
    firmware().script_once(805, CardAnswer{3, {}});
    // The outputs held 1 and 360.0 from the good read, so the zeros below must have been written
    // by the failing call.
    EXPECT_EQ(kar_get_modulo_profile(0, 1, &enable, &v1), 3);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(v1, 0.0);
    ASSERT_EQ(kar_set_traj_min_travel_time(0, 1, 0.125), 0);
    ASSERT_EQ(kar_get_traj_min_travel_time(0, 1, &v1), 0);
    EXPECT_EQ(v1, 0.125);
    ASSERT_EQ(kar_set_acuate_angle_config_params(0, 1, 30, 5, 1), 0);
    ASSERT_EQ(kar_get_acuate_angle_config_params(0, 1, &v1, &v2, &enable), 0);
    EXPECT_EQ(v1, 30);
    EXPECT_EQ(enable, 1);
    ASSERT_EQ(kar_set_tool_length_compensation_param(0, 2, 12.5), 0);
    ASSERT_EQ(kar_get_tool_length_compensation_param(0, 2, &v1), 0);
    EXPECT_EQ(v1, 12.5);
    uint16_t axis = 0, mode = 0;
    ASSERT_EQ(kar_set_normal_direction_control(0, 1, 3, 2), 0);
    ASSERT_EQ(kar_get_normal_direction_control(0, 1, &axis, &mode), 0);
    EXPECT_EQ(axis, 3);
    EXPECT_EQ(mode, 2);
    const double gap[3] = {0.5, 1.5, 2.5};
    // The value -70000 does not fit in 16 bits, so it comes back intact only if it travels as a
    // signed 32-bit word. The last gap entry is checked below to show that all three doubles are
    // carried.
    ASSERT_EQ(kar_set_gap_cmp_param(0, 1, 2, 3, 4, 5, 6, -70000, gap), 0);
    uint16_t pin = 0, logic = 0, gmode = 0, auxi = 0, source = 0;
    int32_t rev = 0;
    double back[3] = {};
    ASSERT_EQ(kar_get_gap_cmp_param(0, 1, &pin, &logic, &gmode, &auxi, &source, &rev, back), 0);
    EXPECT_EQ(pin, 2);
    EXPECT_EQ(source, 6);
    EXPECT_EQ(rev, -70000);
    EXPECT_EQ(back[2], 2.5);
    // Synchronous motion: bytes widened, the scale kept as a double.
    ASSERT_EQ(kar_set_syncmotion_configparams(0, 1, 2, 3, 4, 1.5, 1), 0);
    // Three settings shrink to single bytes at 10, 11 and 12, and the scale starts at 16, ending
    // the 24-byte packet. Bytes 13 to 15 are left unset between them.
    EXPECT_EQ(last(990), Bytes(Packet(24, 990).u16(6, 1).u16(8, 2).u8(10, 1).u8(11, 3).u8(12, 4).f64(16, 1.5)));
    uint16_t master = 0, src = 0, type = 0, dir = 0;
    double scale = 0;
    // The settings are looked up by 2, the second value given to the setter; the master, 1, comes
    // back as an output.
    ASSERT_EQ(kar_get_syncmotion_configparams(0, 2, &master, &src, &type, &scale, &dir), 0);
    EXPECT_EQ(master, 1);
    EXPECT_EQ(src, 3);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(scale, 1.5);
    EXPECT_EQ(dir, 1);
    ASSERT_EQ(kar_syncmotion_set_enable(0, 2, 1), 0);
    ASSERT_EQ(kar_syncmotion_get_enable(0, 2, &enable), 0);
    EXPECT_EQ(enable, 1);
    ASSERT_EQ(kar_set_axes_link_params(0, 1, 5), 0);
    uint16_t slave = 0;
    ASSERT_EQ(kar_get_axes_link_params(0, 1, &slave), 0);
    EXPECT_EQ(slave, 5);
    // The link is an ordinary card parameter, 318 at the axis index, so the stored word must equal
    // the slave axis that was set.
    EXPECT_EQ(params_.get(318, 1).first, 5u);
}

// The error crosses to the card as an f32. 0.1 becomes the nearest float, and widening that to a
// double is exact, giving 0.10000000149011612. Exact comparison is therefore right here, and a
// value kept as a double would fail it.
TEST_F(PathSettings, SplicingErrorIsAFloat) {
    ASSERT_EQ(kar_set_trajectory_splicing_error(0, 1, 0.1), 0);
    double e = 0;
    ASSERT_EQ(kar_get_trajectory_splicing_error(0, 1, &e), 0);
    EXPECT_EQ(e, 0.10000000149011612);
    EXPECT_EQ(e, static_cast<double>(0.1f));
}

// These readers return 0 even when the card refuses the parameter, so a caller can notice the
// failure only by the value 0xFFFF.
TEST_F(PathSettings, EnableReadersReportAFailedReadThroughTheirValue) {
    ASSERT_EQ(kar_set_gap_cmp_enable(0, 1, 1), 0);
    ASSERT_EQ(kar_set_tool_length_compensation_enable(0, 2, 1), 0);
    ASSERT_EQ(kar_set_normal_direction_control_enable(0, 1, 1), 0);
    uint16_t enable = 0;
    ASSERT_EQ(kar_get_gap_cmp_enable(0, 1, &enable), 0);
    EXPECT_EQ(enable, 1);
    // From here parameter reads fail with 7, until the call with 0 at the end of the test.
    params_.fail_with(7);
    // The three readers must have the same signature, since the braced list needs one common
    // pointer type.
    for (auto read :
         {kar_get_gap_cmp_enable, kar_get_tool_length_compensation_enable, kar_get_normal_direction_control_enable}) {
        // Cleared on each pass, so the 0xFFFF left by the previous reader cannot count for the
        // next one.
        enable = 0;
        EXPECT_EQ(read(0, 1, &enable), 0);
        EXPECT_EQ(enable, 0xFFFF);
    }
    params_.fail_with(0);
}

TEST_F(PathSettings, TrackingAndDisplacementCounts) {
    const uint16_t axes[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const double d[11] = {};
    // The arrays really hold eleven entries, so the refusal is for the count and not for missing
    // data.
    EXPECT_EQ(kar_set_track_config_unit(0, 11, axes, axes, axes, d, d, d, d, d), 2);
    uint16_t list[127] = {};
    // The list has 127 entries and the count says 128. The call must refuse before touching the
    // list, or it would read past its end.
    EXPECT_EQ(kar_set_axis_follow_trajectory_displacement(0, 1, 128, list), 2);
    EXPECT_EQ(kar_set_axis_follow_trajectory_displacement(0, 1, 1, nullptr), 2);
    uint16_t num = 0;
    EXPECT_EQ(kar_get_axis_follow_trajectory_displacement(0, 1, &num, nullptr), 2);
    EXPECT_TRUE(requests().empty());
    // The second list starts at axes + 4, so the slave axes are 5 and 6 while the masters are 1
    // and 2. Asking for the state of axis 5 below then shows that the reader goes by slave axis.
    ASSERT_EQ(kar_set_track_config_unit(0, 2, axes, axes + 4, axes, d, d, d, d, d), 0);
    uint16_t state = 9;
    ASSERT_EQ(kar_get_track_config_unit(0, 5, &state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(kar_set_axis_follow_trajectory_displacement(0, 2, 3, axes), 0);
    ASSERT_EQ(kar_get_axis_follow_trajectory_displacement(0, 2, &num, list), 0);
    EXPECT_EQ(num, 3);
    EXPECT_EQ(list[2], 3);
    // A reply promising 100 axes but carrying two is short: 18, and neither out-value is written.
    settings_.script_displacement(3, 100, {7, 8});
    // Recognisable patterns replace the results of the good read, so that any write by the failing
    // call would show.
    num = 0x5555;
    list[0] = list[1] = list[2] = 0xAAAA;
    EXPECT_EQ(kar_get_axis_follow_trajectory_displacement(0, 3, &num, list), 18);
    EXPECT_EQ(num, 0x5555);
    EXPECT_EQ(list[0], 0xAAAA);
    EXPECT_EQ(list[1], 0xAAAA);
}

// 591 laid out by hand: the count word at 12, the axes after it, and the two bytes the card ends
// every reply with (the data is the reply length minus 14). A count one above the axes carried is
// short; the count equal to them is read whole.
TEST_F(PathSettings, DisplacementReplyStopsBeforeItsCount) {
    // Builds the reply data: count and axes low byte first, then two 0xA5 bytes as the ending.
    // With a count of 3 and two axes the data is 8 bytes, exactly what three axes would need, so a
    // reader that took the ending for data would accept 0xA5A5 as the third axis.
    auto reply = [](uint16_t count, std::vector<uint16_t> axes) {
        Bytes data(2 + 2 * axes.size() + 2, 0xA5);
        data[0] = static_cast<uint8_t>(count);
        data[1] = static_cast<uint8_t>(count >> 8);
        for (size_t i = 0; i < axes.size(); ++i) {
            data[2 + 2 * i] = static_cast<uint8_t>(axes[i]);
            data[3 + 2 * i] = static_cast<uint8_t>(axes[i] >> 8);
        }
        return CardAnswer{0, data};
    };
    uint16_t num = 0x5555;
    uint16_t list[127];
    std::fill(std::begin(list), std::end(list), uint16_t{0xAAAA});
    firmware().script_once(591, reply(3, {0x0102, 0x0304}));
    EXPECT_EQ(kar_get_axis_follow_trajectory_displacement(0, 6, &num, list), 18);
    EXPECT_EQ(last(591), Bytes(Packet(8, 591).u16(6, 6)));
    EXPECT_EQ(num, 0x5555);
    EXPECT_EQ(list[0], 0xAAAA);
    firmware().script_once(591, reply(2, {0x0102, 0x0304}));
    ASSERT_EQ(kar_get_axis_follow_trajectory_displacement(0, 6, &num, list), 0);
    EXPECT_EQ(num, 2);
    EXPECT_EQ(list[0], 0x0102);
    EXPECT_EQ(list[1], 0x0304);
    // Entries past the count keep their old content; the caller's list is not cleared.
    EXPECT_EQ(list[2], 0xAAAA);
    // No count at all.
    firmware().script_once(591, CardAnswer{0, {0xA5, 0xA5}});
    // Taken as a count, the two ending bytes would read 0xA5A5, or 42405. The status has to be 18
    // for a short reply, not 2 for too many axes.
    num = 0x5555;
    EXPECT_EQ(kar_get_axis_follow_trajectory_displacement(0, 6, &num, list), 18);
    EXPECT_EQ(num, 0x5555);
    // 127 axes with their count fill the reader's 128 words; a count of 128 with its axes is an
    // array beyond the reader: 2, writing neither.
    std::vector<uint16_t> axes(128);
    // Each axis has its own value, so the last of 127, at index 126, must be 0x0200 + 0x7E =
    // 0x027E.
    for (size_t i = 0; i < axes.size(); ++i) axes[i] = static_cast<uint16_t>(0x0200 + i);
    firmware().script_once(591, reply(127, std::vector<uint16_t>(axes.begin(), axes.begin() + 127)));
    ASSERT_EQ(kar_get_axis_follow_trajectory_displacement(0, 6, &num, list), 0);
    EXPECT_EQ(num, 127);
    EXPECT_EQ(list[126], 0x027E);
    num = 0x5555;
    // The 127-axis read has just filled the list, so the pattern is put back before the refused
    // one.
    std::fill(std::begin(list), std::end(list), uint16_t{0xAAAA});
    firmware().script_once(591, reply(128, axes));
    EXPECT_EQ(kar_get_axis_follow_trajectory_displacement(0, 6, &num, list), 2);
    EXPECT_EQ(num, 0x5555);
    EXPECT_EQ(list[0], 0xAAAA);
}

// Refusals of the calls' own checks are logged as the calls log, with what the outputs hold and
// without the item lines of lists that were not read.
TEST_F(PathSettings, RefusalsAreLogged) {
    log_everything();
    EXPECT_EQ(kar_get_input_shaper_status(0, 1, nullptr), 2);
    uint16_t axis = 4;
    EXPECT_EQ(kar_get_normal_direction_control(0, 1, &axis, nullptr), 2);
    EXPECT_EQ(kar_set_gap_cmp_param(0, 1, 2, 3, 4, 5, 6, -7, nullptr), 2);
    // Distinct numbers let each logged field be traced to the output it came from. The refused
    // call does not write them, so the log shows 11 to 15 and -16 as passed in.
    uint16_t w[5] = {11, 12, 13, 14, 15};
    int32_t rev_time = -16;
    // This read is logged under the name kar_set_gap_cmp_param, so the fourth wanted line belongs
    // to it and not to the setter above.
    EXPECT_EQ(kar_get_gap_cmp_param(0, 1, &w[0], &w[1], &w[2], &w[3], &w[4], &rev_time, nullptr), 2);
    EXPECT_EQ(kar_get_axis_follow_trajectory_displacement(0, 1, &w[0], nullptr), 2);
    const uint16_t axes[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const double d[11] = {};
    // A refused count gives the header line alone, without the per-item lines that a successful
    // call adds.
    EXPECT_EQ(kar_set_track_config_unit(0, 11, axes, axes, axes, d, d, d, d, d), 2);
    double v = 1.5;
    // Logged under the name kar_set_feedforward_profile; the null second output shows as 0.000000.
    EXPECT_EQ(kar_get_feedforward_profile(0, 1, &v, nullptr), 2);
    EXPECT_EQ(kar_get_modulo_profile(0, 1, nullptr, &v), 2);
    double t = 0.5, f = 0.25;
    // The null output is logged as 0, and the others in argument order: 0.5 as T, 0.25 as zeta and
    // 1.5 as alpha.
    EXPECT_EQ(kar_get_input_shaper_compesation(0, 3, &t, nullptr, &f, &v), 2);
    EXPECT_EQ(kar_get_input_shaper_compesation_error(0, 3, nullptr, &v), 2);
    EXPECT_EQ(kar_get_track_config_unit(0, 2, nullptr), 2);
    // This reader answers a null output with 18, where the other calls here give 2.
    EXPECT_EQ(kar_get_umove_runsts(0, 3, nullptr), 18);
    EXPECT_TRUE(requests().empty());
    const std::vector<std::string> want = {
        "Dll_Source\\KAR,L:#,kar_get_input_shaper_status:CardNo:0,axis:1,status:0,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_get_normal_direction_control:CardNo:0,crd:1,axis:4,mode:0,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_set_gap_cmp_param:CardNo:0,crd:1,pin:2,logic:3,mode:4,auxi_axis:5,source:6,"
        "rev_time:-7,gap:0.000000,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_set_gap_cmp_param:CardNo:0,crd:1,pin:11,logic:12,mode:13,auxi_axis:14,source:15,"
        "rev_time:-16,gap:0.000000,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_get_axis_follow_trajectory_displacement:CardNo:0,crd:1,num:11,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_set_track_config_unit:CardNo:0,m_slave_axis_num:11,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_set_feedforward_profile:CardNo:0,Axis:1,vel_offset_coef:1.500000,"
        "tor_offset_coef:0.000000,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_get_modulo_profile:CardNo:0,axis:1,enable:0,Modulo_Vel:1.500000,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_get_input_shaper_compesation:CardNo:0,axis:3,T:0.500000,freq:0.000000,"
        "zeta:0.250000,alpha:1.500000,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_get_input_shaper_compesation_error:CardNo:0,axis:3,delay_T:0.000000,"
        "pos_error:1.500000,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_get_track_config_unit:CardNo:0,slave_axis:2,m_track_state:0,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_get_umove_runsts:CardNo:0,group:3,runsts:0,return:18\r\n",
    };
    // The whole list is compared, so the order of the calls above matters and an extra line fails
    // the test too.
    EXPECT_EQ(call_lines(), want);
}

TEST_F(PathSettings, FollowTablesComeBackAsSet) {
    double vel[64], value[64];
    // Both tables are filled to all 64 entries though only 4 are declared as the segment count.
    // Entry 4 of vel is 2.0 here, so reading back 0.0 shows that it was not returned.
    for (int i = 0; i < 64; ++i) {
        vel[i] = i * 0.5;
        value[i] = -i * 0.25;
    }
    ASSERT_EQ(kar_set_axis_da_follow_speed_extern(0, 1, 2, 3, 4, vel, value), 0);
    uint16_t axis = 0, mode = 0, segment = 0;
    double vel_back[64] = {}, value_back[64] = {};
    ASSERT_EQ(kar_get_axis_da_follow_speed_extern(0, 1, &axis, &mode, &segment, vel_back, value_back), 0);
    EXPECT_EQ(axis, 2);
    EXPECT_EQ(segment, 4);
    EXPECT_EQ(vel_back[3], 1.5);
    EXPECT_EQ(value_back[3], -0.75);
    EXPECT_EQ(vel_back[4], 0.0);  // only the segment's entries
}

TEST_F(PathSettings, IrregularLogLines) {
    log_everything();
    const uint16_t axes[2] = {1, 2};
    // The start distance is logged as a whole number: 3.9 is cut to 3, and -1e12, far below the
    // 32-bit range, appears as -2147483648.
    const double angle[2] = {1.5, 2.5}, dist[2] = {3.9, -1e12};
    ASSERT_EQ(kar_set_tool_length_compensation_param(0, 2, 12.5), 0);
    ASSERT_EQ(kar_set_track_config_unit(0, 2, axes, axes, axes, angle, dist, angle, angle, angle), 0);
    uint16_t enable = 0;
    ASSERT_EQ(kar_get_gap_cmp_enable(0, 1, &enable), 0);
    // With a count of 0 the lists are not needed, so a null one is accepted and the call succeeds.
    ASSERT_EQ(kar_input_shaper_on(0, 2, angle, nullptr, 0), 0);
    const std::vector<std::string> want = {
        "Dll_Source\\KAR,L:#,kar_set_tool_length_compensation_param:CardNo:0,axis:2,length=12.500000,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_set_track_config_unit:CardNo:0,m_slave_axis_num:2,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_set_track_config_unit:i:0,m_master_axis:1,m_slave_axis:1,m_coordinate_axis:1,"
        "m_angle:1.500000,m_start_distance:3,m_master_vel:1.500000,m_start_time:1.500000,m_sync_distance:1.500000\r\n",
        "Dll_Source\\KAR,L:#,kar_set_track_config_unit:i:1,m_master_axis:2,m_slave_axis:2,m_coordinate_axis:2,"
        "m_angle:2.500000,m_start_distance:-2147483648,m_master_vel:2.500000,m_start_time:2.500000,"
        "m_sync_distance:2.500000\r\n",
        "Dll_Source\\KAR,L:#,kar_get_gap_cmp_enable:CardNo:0,axis:1,enable:0,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_input_shaper_on:CardNo:0,axis:2,num:0,return:0\r\n",
    };
    EXPECT_EQ(call_lines(), want);
    // With logging off, a failing read of these is still logged.
    mh::test::set_output_enable(mh::test::OutputEnable::kTwo);
    // Drops the lines logged so far, so the count below covers the failing read alone.
    output_.clear();
    firmware().script_once(595, CardAnswer{3, {}});
    uint16_t axis = 0, mode = 0;
    EXPECT_EQ(kar_get_normal_direction_control(0, 1, &axis, &mode), 3);
    // This must stop the test on a mismatch, because the next check indexes the first line.
    ASSERT_EQ(call_lines().size(), 1u);
    EXPECT_EQ(call_lines()[0],
              "Dll_Source\\KAR,L:#,kar_get_normal_direction_control:CardNo:0,crd:1,axis:0,mode:0,return:3\r\n");
}

// Card numbers 16 and 65535, the largest a 16-bit number can hold, are both refused with 9 before
// a request goes out, by setters and readers alike.
TEST_F(PathSettings, BadCardNumberSendsNothing) {
    uint16_t v = 0;
    double d = 0;
    EXPECT_EQ(kar_input_shaper_off(16, 1), 9);
    EXPECT_EQ(kar_get_gap_cmp_enable(16, 1, &v), 9);
    EXPECT_EQ(kar_get_trajectory_splicing_error(16, 1, &d), 9);
    EXPECT_EQ(kar_syncmotion_updatescale(65535, 1, 1.0), 9);
    EXPECT_TRUE(requests().empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
