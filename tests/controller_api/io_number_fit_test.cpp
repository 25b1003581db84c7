// IO numbers that a command carries in one byte: an output, input, PWM output or analog channel
// the byte cannot hold is refused (2) with nothing sent, rather than cut to its low byte, which
// would switch or read another one (300 would become 44). 255 still goes out, and the wide
// forms and pack entries, whose fields hold the number, keep taking it.
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "controller_commands/pack.h"
#include "motionhost/fexs.h"
#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::ControllerProfile;
using mh::sim::Reply;
namespace personas = mh::sim::personas;

// Every feature level at `level`: 0 chooses the one-byte forms, 0x1001 the wide ones.
ControllerProfile levels(int32_t level) {
    // The persona is a modified copy of the standalone one, so apart from the feature levels the
    // simulated controller behaves as the standalone persona does.
    ControllerProfile p = personas::standalone();
    p.persona.feature_levels.fill(level);
    return p;
}

// 300 is 0x012C. It fits uint16_t, so it reaches the exports whole and a refusal comes from their
// own check, not from a narrowing at the call.
constexpr uint16_t kBig = 300;  // low byte 44

// One call that must be refused. The call is stored rather than made, so that expect_refused can
// clear the request log right before it and look at the log right after.
struct Refused {
    const char* what;
    // std::function lets plain and capturing lambdas share one table. The [&] ones refer to locals
    // of the test body, so a table must not outlive the test that builds it.
    std::function<uint16_t()> call;
};

// A test first calls open_levels, which fixes whether narrow or wide forms are in force, and then
// hands its table to expect_refused. Both work on the simulator in ctl, whose request log is the
// evidence that nothing was sent.
class IoNumberFit : public RoadTest {
protected:
    // Opens the connection with every feature level at `level` and a list on crd 0.
    void open_levels(int32_t level) {
        // A non-zero connect type is taken to mean that kConn is already open, and it is closed so
        // that open starts again with the new levels.
        if (info().m_byConnectType != 0) tob_board_close(kConn);
        open(levels(level));
        const uint16_t axes[2] = {0, 1};
        // A failed ASSERT returns from this helper only: the calling test is marked failed but
        // carries on.
        ASSERT_EQ(tob_conti_open_list(kConn, 0, 2, axes), 0);
        // Drops the requests made by connecting and opening the list, so a test sees just its own
        // traffic.
        ctl.sim.clear_requests();
    }
    void expect_refused(const std::vector<Refused>& cases) {
        for (const Refused& c : cases) {
            // All cases fail at the same source lines, so the trace is what names the one at
            // fault.
            SCOPED_TRACE(c.what);
            // Cleared for each case, so a stray request is blamed on the call that sent it.
            ctl.sim.clear_requests();
            EXPECT_EQ(c.call(), 2);
            // The status alone would not do: a 2 could also be the result of a call that had
            // already sent something. The empty log shows the refusal came first.
            EXPECT_TRUE(command_ids(ctl.sim).empty());
        }
    }
};

// Level 0 puts the list calls on their narrow records. After the table come the three neighbouring
// situations: a fallback into a narrow form, the largest number that fits, and a pack entry that
// has room for 300.
TEST_F(IoNumberFit, OneByteListRecordsRefuseANumberTheByteCannotHold) {
    open_levels(0);
    // Real outputs for the readers in the table, so that a 2 cannot be put down to a null pointer.
    // The DA follow speed read needs all six doubles.
    uint16_t mode = 0;
    double d[6] = {};
    // kBig stands where each signature takes its IO number, which is not always the same place:
    // the DA enable has it fourth, after the crd and another argument.
    const std::vector<Refused> cases = {
        {"delay to start", [] { return tob_conti_delay_outbit_to_start(kConn, 0, kBig, 1, 2.5, 0, 0.25); }},
        {"delay to stop", [] { return tob_conti_delay_outbit_to_stop(kConn, 0, kBig, 1, 1.0, 0.1); }},
        {"ahead to stop", [] { return tob_conti_ahead_outbit_to_stop(kConn, 0, kBig, 0, 1.0, 1, 0.1); }},
        {"accurate output", [] { return tob_conti_accurate_outbit_unit(kConn, 0, kBig, 1, 1, 0.75, 3, 1.5); }},
        {"write output", [] { return tob_conti_write_outbit(kConn, 0, kBig, 1, 0.5); }},
        {"path delay to start", [] { return tob_conti_delay_outbit_to_start_path(kConn, 0, kBig, 1, 3.0, 1, 0.02); }},
        {"path delay to stop", [] { return tob_conti_delay_outbit_to_stop_path(kConn, 0, kBig, 1, 3.0, 0.02); }},
        {"path ahead to stop", [] { return tob_conti_ahead_outbit_to_stop_path(kConn, 0, kBig, 1, 3.0, 0, 0.02); }},
        {"wait for an input", [] { return tob_conti_wait_input(kConn, 0, kBig, 1, 2.5, 6); }},
        {"PWM delay to start", [] { return tob_conti_delay_pwm_to_start(kConn, 0, kBig, 1, 2.0, 0, 0.5); }},
        {"PWM ahead to stop", [] { return tob_conti_ahead_pwm_to_stop(kConn, 0, kBig, 1, 2.0, 1, 0.5); }},
        {"PWM write", [] { return tob_conti_write_pwm(kConn, 0, kBig, 1, 0.5); }},
        {"list PWM output", [] { return tob_conti_set_pwm_output(kConn, 0, kBig, 0.5, 1000.0); }},
        {"list PWM follow speed", [] { return tob_conti_set_pwm_follow_speed(kConn, 0, kBig, 3, 10.0, 5.0, 0.25); }},
        {"list PWM follow speed read",
         [&] { return tob_conti_get_pwm_follow_speed(kConn, 0, kBig, &mode, &d[0], &d[1], &d[2]); }},
        {"list DA output", [] { return tob_conti_set_da_output(kConn, 0, kBig, 2.5); }},
        {"list DA enable", [] { return tob_conti_set_da_enable(kConn, 0, 1, kBig, 4); }},
        {"list DA follow speed",
         [] { return tob_conti_set_da_follow_speed(kConn, 0, kBig, 10.0, 5.0, 0.1, 0.2, 0.3, 0.4); }},
        {"list DA follow speed read",
         [&] { return tob_conti_get_da_follow_speed(kConn, 0, kBig, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]); }},
    };
    expect_refused(cases);

    // The wait with an action travels as 32-bit values; its fallback to the plain wait is the
    // one-byte form, refused there without sending it.
    ctl.sim.clear_requests();
    // Must be scripted before the call. Status 17 to command 160 is what makes the export turn to
    // the plain wait.
    ctl.sim.script(160, Reply::status(17));
    // The result is the 2 of the refused fallback, not the 17 the controller gave.
    EXPECT_EQ(tob_conti_wait_input_action(kConn, 0, kBig, 1, 0.5, 2, 7), 2);
    // Just the one request: a fallback that was sent would add command 173 after it.
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{160}));
    // Six 32-bit words in argument order. 300 is carried whole, which is why this command may go
    // out at all, and the time 0.5 becomes 500.
    EXPECT_EQ(last_args(ctl.sim, 160), cat({le(0, 4), le(kBig, 4), le(1, 4), le(500, 4), le(2, 4), le(7, 4)}));

    // 255 fits: the narrow record carries it at byte 12 (argument byte 6).
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_conti_write_outbit(kConn, 0, 255, 1, 0.5), 0);
    const Bytes args = last_args(ctl.sim, 172);
    // ASSERT rather than EXPECT, because the next check indexes into the bytes.
    ASSERT_EQ(args.size(), 18u);
    EXPECT_EQ(args[6], 0xFF);
    ASSERT_EQ(tob_conti_wait_input(kConn, 0, 255, 1, 2.5, 6), 0);
    // The call's last argument, 6, travels ahead of the number. The number and the level take one
    // byte each, and 2.5 becomes 2500, so the narrow wait is 1 + 4 + 2 + 4 = 11 bytes.
    EXPECT_EQ(last_args(ctl.sim, 173), cat({{0}, le(6, 4), {0xFF, 1}, le(2500, 4)}));

    // Pack entries hold the number in 16 bits: taken as given.
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    // The very call that the table above expects to be refused. The open pack is the one
    // difference, so the check has to follow where the record goes and not just the feature level.
    ASSERT_EQ(tob_conti_write_outbit(kConn, 0, kBig, 1, 0.5), 0);
    // A fill of 16 shows that the write landed in the pack instead of being dropped with a success
    // status.
    EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), 16);
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);
}

// The counterpart of the narrow test: the same calls with 300 now succeed, so a check that refused
// large numbers whatever the form would fail here.
TEST_F(IoNumberFit, WideListFormsCarryTheNumberAndTheAccurateOutputStaysNarrow) {
    open_levels(0x1001);
    ctl.sim.clear_requests();
    // The wide forms carry the number at byte 12 (argument byte 6) as a u32.
    const auto u32_at_6 = [](const Bytes& args) {
        // A request too short to hold the field gives an empty result. The comparison with four
        // expected bytes then fails cleanly instead of reading past the end.
        return args.size() >= 10 ? Bytes(args.begin() + 6, args.begin() + 10) : Bytes{};
    };
    ASSERT_EQ(tob_conti_write_outbit(kConn, 0, kBig, 1, 0.5), 0);
    // All four bytes are compared, 2C 01 00 00, so a number cut to its low byte would be caught at
    // the second one.
    EXPECT_EQ(u32_at_6(last_args(ctl.sim, 172)), le(kBig, 4));
    ASSERT_EQ(tob_conti_wait_input(kConn, 0, kBig, 1, 2.5, 6), 0);
    // Against the narrow wait only the number grows, from one byte to four. The fields after it
    // move back by three and the whole is 14 bytes.
    EXPECT_EQ(last_args(ctl.sim, 173), cat({{0}, le(6, 4), le(kBig, 4), {1}, le(2500, 4)}));
    ASSERT_EQ(tob_conti_write_pwm(kConn, 0, kBig, 1, 0.5), 0);
    EXPECT_EQ(u32_at_6(last_args(ctl.sim, 159)), le(kBig, 4));
    // The accurate output has only the narrow form.
    expect_refused(
        {{"accurate output", [] { return tob_conti_accurate_outbit_unit(kConn, 0, kBig, 1, 1, 0.5, 3, 1.0); }}});
}

// The levels are the wide ones, under which the direct write of 300 succeeds. The refusals here
// therefore come from the queued record, which keeps the number in one byte whatever the level.
TEST_F(IoNumberFit, HostFifoRecordsRefuseTheNumberAndKeepNothing) {
    open_levels(0x1001);
    ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 0, 1), 0);
    EXPECT_EQ(tob_conti_write_outbit(kConn, 0, kBig, 1, 0.5), 2);
    EXPECT_EQ(tob_conti_delay_outbit_to_start(kConn, 0, kBig, 1, 2.5, 0, 0.25), 2);
    EXPECT_EQ(tob_conti_add_io_action(kConn, 0, kBig, 1, 0.0, 6, 0, 0, 0.5), 2);
    // Nothing was queued: the flush sends nothing.
    ASSERT_EQ(tob_conti_send_list_fifo(kConn, 0), 0);
    // The log was last cleared in open_levels, so this also covers enabling the FIFO and the three
    // refused calls, not just the flush.
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    // 255 is queued at record byte 7.
    ASSERT_EQ(tob_conti_add_io_action(kConn, 0, 255, 1, 0.0, 6, 0, 0, 0.5), 0);
    // The queued action reaches the controller with this flush, so the bytes of command 279 can be
    // read only after it.
    ASSERT_EQ(tob_conti_send_list_fifo(kConn, 0), 0);
    const Bytes records = last_args(ctl.sim, 279);
    // 34 bytes is the payload with a single action queued, and asserting it first keeps the index
    // below in range.
    ASSERT_EQ(records.size(), 34u);
    EXPECT_EQ(records[7], 0xFF);
}

TEST_F(IoNumberFit, ImmediateIoCallsRefuseANumberTheByteCannotHold) {
    open_levels(0);
    int32_t count = 0;
    uint16_t u = 0, v = 0;
    double d[3] = {};
    uint32_t value = 0;
    int32_t i = 0;
    // The first input fits and the second does not, so a check that looked at the first entry
    // alone would let the list through.
    const uint16_t inputs[] = {1, kBig};
    const uint16_t types[] = {0, 0};
    // Where a call takes several numbers, just one is out of range: the map bit case has 300 as
    // the bit, the map index case has a good bit, 2, and 300 as the index. Some bus port cases use
    // 128, which fits a byte but would set bit 7.
    const std::vector<Refused> cases = {
        {"reverse output", [] { return tob_reverse_outbit(kConn, kBig, 0.5); }},
        {"set count value", [] { return tob_set_io_count_value(kConn, kBig, 5); }},
        {"get count value", [&] { return tob_get_io_count_value(kConn, kBig, &count); }},
        {"virtual map bit", [] { return tob_set_io_map_virtual(kConn, kBig, 3, 2, 0.01); }},
        {"virtual map index, older form", [] { return tob_set_io_map_virtual(kConn, 2, 3, kBig, 0.01); }},
        {"virtual map read", [&] { return tob_get_io_map_virtual(kConn, kBig, &u, &v, &d[0]); }},
        {"axis map index, older form", [] { return tob_set_axis_io_map(kConn, 0, 1, 3, kBig, 0.01); }},
        {"exact stop inputs", [&] { return tob_set_io_exactstop(kConn, 0, 2, inputs, 1, 1, 0, 0); }},
        {"exact stop inputs ex", [&] { return tob_set_io_exactstop_ex(kConn, 0, 2, inputs, types, types, 1, 0, 0); }},
        {"PWM output", [] { return tob_set_pwm_output(kConn, kBig, 0.5, 1000.0); }},
        {"PWM output read", [&] { return tob_get_pwm_output(kConn, kBig, &d[0], &d[1]); }},
        {"PWM follow speed", [] { return tob_set_pwm_follow_speed(kConn, kBig, 3, 10.0, 5.0, 0.25); }},
        {"PWM follow speed read", [&] { return tob_get_pwm_follow_speed(kConn, kBig, &u, &d[0], &d[1], &d[2]); }},
        {"PWM fixed high width", [] { return tob_set_pwm_fix_high_width(kConn, kBig, 1, 0.001); }},
        {"PWM fixed high width read", [&] { return tob_get_pwm_fix_high_width(kConn, kBig, &u, &d[0]); }},
        {"analog input", [&] { return tob_get_ain_extern(kConn, kBig, &d[0]); }},
        {"analog input action", [] { return tob_set_ain_action(kConn, kBig, 1, 2.5, 1, 0.5); }},
        {"analog input action read", [&] { return tob_get_ain_action(kConn, kBig, &u, &d[0], &v, &d[1]); }},
        // Node IO: the port shares its byte with the whole-port flag (bit 7).
        {"bus output bit on port 128", [] { return fexs_write_outbit(kConn, 128, 1, 3, 1); }},
        {"bus output bit read on port 128", [&] { return fexs_read_outbit(kConn, 128, 1, 3, &value); }},
        {"bus input port on port 300", [&] { return fexs_read_inport(kConn, kBig, 1, 0, &value); }},
        {"bus output port on port 128", [] { return fexs_write_outport(kConn, 128, 1, 0, 0xFFFFFFFF); }},
        {"bus DA channel", [] { return fexs_set_da_output(kConn, 0, 1, kBig, 5); }},
        {"bus DA channel read", [&] { return fexs_get_da_output(kConn, 0, 1, kBig, &i); }},
        {"bus AD channel read", [&] { return fexs_get_ad_input(kConn, 0, 1, kBig, &i); }},
    };
    expect_refused(cases);

    // The value readers read nothing and give their failure value.
    ctl.sim.clear_requests();
    // These return the reading itself and have no status to carry a 2, so they cannot go in the
    // table.
    EXPECT_EQ(tob_read_inbit_virtual(kConn, kBig), 0);
    EXPECT_EQ(tob_get_ain(kConn, kBig), 0.0);
    EXPECT_EQ(tob_get_ain_state(kConn, kBig), 0);
    // Needed because 0 is also a possible reading: only the empty log tells a refusal from an
    // answer.
    EXPECT_TRUE(command_ids(ctl.sim).empty());

    // 255 goes out: command 136 carries it at byte 14, after the i64 time.
    ASSERT_EQ(tob_reverse_outbit(kConn, 255, 0.5), 0);
    // The time 0.5 becomes 500 in eight bytes, with the number as the ninth.
    EXPECT_EQ(last_args(ctl.sim, 136), cat({le(500, 8), {0xFF}}));
    ASSERT_EQ(tob_set_io_count_value(kConn, 255, -1), 0);
    // The count -1 is widened with its sign to eight 0xFF bytes. Filling with zeros would leave
    // four zero bytes before the number.
    EXPECT_EQ(last_args(ctl.sim, 137), cat({le(0xFFFFFFFFFFFFFFFFull, 8), {0xFF}}));
    // The wide map form carries the index in 16 bits.
    info().m_nIoMapLevel = 0x1001;
    // Setting the level on the open connection switches just the map calls to the wide form. This
    // call and the next repeat two calls refused in the table, with the same arguments, and now
    // succeed.
    ASSERT_EQ(tob_set_axis_io_map(kConn, 0, 1, 3, kBig, 0.01), 0);
    ASSERT_EQ(tob_set_io_map_virtual(kConn, 2, 3, kBig, 0.01), 0);
    // A bad connection number is still 9 on the bus IO calls.
    EXPECT_EQ(fexs_write_outbit(255, 128, 1, 3, 1), 9);
}

// A caller's number one past its wire field (and +65536 for a 16-bit one), a NaN, or a double
// whose scaled value the field cannot hold gives 2 with no request reaching the controller: the
// field writers refuse it rather than send its low bits (another node, axis, list, profile or
// mode than the caller named). A call that makes several requests checks every value first.
TEST_F(IoNumberFit, CallersNumbersBeyondTheirFieldsGive2AndSendNothing) {
    open_levels(0x1001);
    // NaN compares false with any bound, so a check that only asks whether a value is too small or
    // too large would let it pass.
    const double nan = std::nan("");
    const double v8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<double> table(250, 1.5), table_y(250, 2.5);
    // Placed deep in the table: if points were checked as each part was sent, the good ones before
    // it would already have gone out.
    table[150] = nan;
    table_y[10] = std::numeric_limits<double>::infinity();
    // Again a good first entry and a bad second one: 258 is 0x102 and would become axis 2.
    const uint16_t pvt_axes[2] = {1, 258};
    const uint16_t group_axes[2] = {0, 1};
    const uint16_t contour_axes[2] = {0, 1};
    const double px[4] = {0, 1, 2, 3}, py[4] = {0, 1, 0, 1};
    // 70000 is beyond 16 bits and would be cut to 70000 - 65536 = 4464, another line of the
    // program.
    const int32_t lines[2] = {3, 70000};
    const double t2[2] = {0.1, 0.2}, p2[2] = {1, 2};
    uint16_t u16 = 0, u16b = 0;
    int16_t nodes[256] = {};
    int32_t i32 = 0, i32b = 0;
    double d = 0, db = 0;
    uint8_t bytes[8] = {};
    char name[128] = {};
    // The bad values mostly have a plausible low byte, so a cut one would go unnoticed: 0x103
    // would act on 3, 260 on 4. Some limits are not those of a byte: the handwheel emergency logic
    // already refuses 2. Among the doubles, 3.5e38 is just past the largest float, about 3.4e38,
    // and the delay 1e306 is finite as given but overflows to infinity once multiplied by 1000.
    const std::vector<Refused> cases = {
        {"glue profile index 256", [&] { return tob_glue_set_profile(kConn, 256, 1, 2, v8, v8, v8); }},
        {"glue profile setting 256", [&] { return tob_glue_set_profile(kConn, 1, 256, 2, v8, v8, v8); }},
        {"pwm follow speed mode 260", [] { return tob_set_pwm_follow_speed(kConn, 0, 260, 1.0, 2.0, 3.0); }},
        {"ain action mode 257", [] { return tob_set_ain_action(kConn, 0, 257, 1.0, 1, 0.5); }},
        {"ain action action 260", [] { return tob_set_ain_action(kConn, 0, 1, 1.0, 260, 0.5); }},
        {"list pwm on_off 257", [] { return tob_conti_delay_pwm_to_start(kConn, 0, 1, 257, 0.5, 0, 0.1); }},
        {"smooth contour ContourPara NaN",
         [&] { return tob_conti_smooth_contour_unit(kConn, 0, 2, contour_axes, 4, px, py, nullptr, nan, 0.5, 0); }},
        {"offset pos 1e300", [] { return fexs_set_offset_pos(kConn, 0, 1e300); }},
        {"offset pos -1e300", [] { return fexs_set_offset_pos(kConn, 0, -1e300); }},
        {"offset pos 3.5e38", [] { return fexs_set_offset_pos(kConn, 0, 3.5e38); }},
        {"count error action mode 0x102", [] { return tob_set_encoder_count_error_action_config(kConn, 0x102, 3); }},
        {"tangent follow crd 0x103", [&] { return tob_get_tangent_follow_param(kConn, 0x103, &u16, &u16b, &u16, &d); }},
        {"compare config axis 0x103", [&] { return tob_compare_get_config(kConn, 0x103, &u16, &u16b); }},
        {"pause-mode pmove axis 0x105",
         [] { return tob_conti_pmove_unit_pausemode(kConn, 0x105, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 1); }},
        {"pause-mode pmove posi_mode 0x201",
         [] { return tob_conti_pmove_unit_pausemode(kConn, 5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 0x201); }},
        {"log state arg 0x105", [&] { return fexs_get_log_state(kConn, 0x105, &i32); }},
        {"slave nodes port 0x1203", [&] { return fexs_get_slave_nodes(kConn, 0x1203, 5, nodes, &u16); }},
        {"node od bytes port 0x1F2", [&] { return fexs_get_node_od_pbyte(kConn, 0x1F2, 1, 0x3000, 1, 4, bytes); }},
        {"node od bytes sub-index 0x1E5", [&] { return fexs_set_node_od_pbyte(kConn, 2, 1, 0x3000, 0x1E5, 3, bytes); }},
        {"usb first file type 0x102", [&] { return tob_udisk_get_first_file(kConn, name, &i32, &i32b, 0x102); }},
        {"usb copy type 0x101", [] { return tob_udisk_copy_file(kConn, "a.txt", "b.txt", 0x101, 2); }},
        {"list vmove crd 0x103", [] { return tob_conti_vmove_unit(kConn, 0x103, 2, 5.5, 0.25, 1, -6); }},
        {"list vmove axis 0x102", [] { return tob_conti_vmove_unit(kConn, 0, 0x102, 5.5, 0.25, 1, -6); }},
        {"list vmove dir 0x101", [] { return tob_conti_vmove_unit(kConn, 0, 2, 5.5, 0.25, 0x101, -6); }},
        {"list pmove posi_mode 0x101", [] { return tob_conti_pmove_unit(kConn, 0, 7, -1.5, 0x101, 2, 9); }},
        {"group open 0x203", [&] { return tob_m_open_list(kConn, 0x203, 2, group_axes); }},
        {"group close 0x203", [] { return tob_m_close_list(kConn, 0x203); }},
        {"group stop mode 0x102", [] { return tob_m_stop_list(kConn, 3, 0x102); }},
        {"basic break line 70000", [&] { return tob_basic_break_info(kConn, lines, 2); }},
        {"gcode file id 0x1FE", [&] { return tob_gcode_check_file_id(kConn, 0x1FE, name, &i32, &i32b); }},
        {"gcode step state 257", [] { return tob_gcode_set_step_state(kConn, 257); }},
        {"change-pos config axis 0x101",
         [&] { return tob_get_pmove_change_pos_speed_config(kConn, 0x101, &d, &db, &u16, &u16b); }},
        {"pvt move axis 258", [&] { return tob_pvt_move(kConn, 2, pvt_axes); }},
        {"pts table axis 259", [&] { return tob_pts_table_unit(kConn, 259, 2, t2, p2, p2); }},
        {"ptt table axis 257", [&] { return tob_ptt_table_unit(kConn, 257, 2, t2, p2); }},
        {"handwheel axis 260", [] { return tob_handwheel_move(kConn, 260); }},
        {"gear read axis 0x102",
         [&] { return tob_gear_in_read(kConn, 0x102, &u16, &u16b, &d, &db, &d, &db, &d, &u16); }},
        {"plc force variable 300", [&] { return tob_plc_get_forcevar(kConn, 300, &u16); }},
        {"plc run mode 0x102", [] { return tob_plc_set_runmode(kConn, 0x102); }},
        {"watchdog event mask 0x1FF", [] { return tob_set_watchdog_action_event(kConn, 0x1FF); }},
        {"trace channel 0x102", [&] { return tob_read_trace_data(kConn, 0x102, 1, &d, &db, &d, &db, &i32); }},
        {"pwm enable 256", [] { return tob_set_pwm_enable(kConn, 0, 256); }},
        {"rdy mode logic 256", [] { return tob_set_rdy_mode(kConn, 0, 1, 256); }},
        {"ez mode 256", [] { return tob_set_ez_mode(kConn, 0, 1, 256, 0.0); }},
        {"hcmp config logic 256 after axis and time", [] { return tob_hcmp_set_config(kConn, 0, 1, 1, 256, 5); }},
        {"gap compensation enable 256", [] { return tob_set_gap_cmp_enable(kConn, 0, 256); }},
        {"axis conflict enable 256", [] { return tob_axis_conflict_config_en(kConn, 256); }},
        {"list pause output enable 256", [] { return tob_conti_set_pause_output(kConn, 0, 256, 0x0F, 0x05); }},
        {"handwheel emergency logic 2", [] { return tob_handwheel_set_emg_logic(kConn, 2); }},
        {"manager parameter Value2 256", [] { return fexs_set_manager_para(kConn, 2, 0x11223344, 256); }},
        {"bus home profile position NaN before the mode",
         [&] { return fexs_set_home_profile(kConn, 0, 1, 10.0, 5.0, 0.1, 0.1, nan); }},
        {"bus home profile High_Vel infinity before the mode",
         [] { return fexs_set_home_profile(kConn, 0, 1, std::numeric_limits<double>::infinity(), 5.0, 0.1, 0.1, 0); }},
        {"soft-start delay whose milliseconds overflow",
         [] { return tob_pmove_extern_softstart_unit(kConn, 0, 1, 2, 0, 5, 0, 1e306, 5, 0, 0.1, 0.1, 0, 1); }},
        {"overshoot length NaN", [&] { return tob_conti_line_unit_ex(kConn, 0, 2, group_axes, p2, 1, 0, nan); }},
    };
    // For calls that make several requests the empty log is the stricter half: a bad late
    // argument, such as the hcmp logic after axis and time, must also hold back the requests that
    // carry the good ones.
    expect_refused(cases);

    // The FIFO tables: a NaN at point 150 of 250 (an infinity at 10 in the 2-D one) gives 2 before
    // anything is sent, the room query included; the same tables with finite points go out.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_hcmp_fifo_add_table(kConn, 0, 250, table.data()), 2);
    // table_y serves as both coordinates, so the infinity is at point 10 of each.
    EXPECT_EQ(tob_hcmp_2d_fifo_add_table_unit(kConn, 0, 250, table_y.data(), table_y.data(), 1), 2);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    // Only the two bad points are restored, so the success below shows that they, and not the size
    // or the other arguments, caused the refusals.
    table[150] = 1.5;
    table_y[10] = 2.5;
    EXPECT_EQ(tob_hcmp_fifo_add_table(kConn, 0, 250, table.data()), 0);
    EXPECT_EQ(tob_hcmp_2d_fifo_add_table_unit(kConn, 0, 250, table_y.data(), table_y.data(), 1), 0);
    // More than two requests for two tables means at least one table takes several, which is why
    // its points have to be checked before the first is sent.
    EXPECT_GT(command_ids(ctl.sim).size(), 2u);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
