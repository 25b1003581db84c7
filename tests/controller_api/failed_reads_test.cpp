// Getters whose read fails: the call-log line shows each output as the caller holds it after the
// call (the value the call wrote for the failure, or the caller's own), and a call of two reads
// whose second fails writes none of its outputs.
#include <functional>
#include <string>
#include <vector>

#include "controller/axis_config_model.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::StepFault;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class FailedReadsTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open();
    }
    // Makes `call` with its first request answered as `how` says; gives its call line from the
    // field `first_field` on (the source, the line number, the name and the inputs cut off).
    std::string failed(StepFault how, const std::function<uint16_t()>& call, const std::string& first_field) {
        DebugCapture log;
        ctl.sim.fail_request(1, how);
        call();
        ctl.sim.fail_request(0, how);
        for (const std::string& l : log.calls()) {
            const size_t at = l.find("," + first_field + ":");
            if (at != std::string::npos && l.find(",return:") != std::string::npos) return l.substr(at + 1);
        }
        return "(no line)";
    }
    mh::sim::AxisConfigModel cfg{ctl.sim};  // keeps the leadscrew tables
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Each caller's output holds a value of its own before the call; the line shows what it holds
// after: the caller's own value where the failure leaves it, the failure value where the call
// writes one (the modes of the change-of-position read, the count of the follow list).
TEST_F(FailedReadsTest, TheLineShowsTheOutputsAsTheCallerHoldsThem) {
    // The caller's values, set afresh before each call.
    uint16_t u[4];
    int32_t i[3];
    uint32_t w;
    double d[6];
    uint8_t bytes[1004] = {};
    uint32_t lines[101] = {};
    char text[2048] = {};
    uint16_t axes[16] = {};
    double centers[3] = {};
    const auto fill = [&] {
        for (size_t k = 0; k < 4; ++k) u[k] = static_cast<uint16_t>(11 + k);
        i[0] = -21;
        i[1] = 22;
        i[2] = 23;
        w = 31;
        for (size_t k = 0; k < 6; ++k) d[k] = 1.5 + static_cast<double>(k);
        bytes[0] = 41;
        axes[0] = 51;
    };
    const struct {
        const char* name;
        StepFault how;
        std::function<uint16_t()> call;
        std::string line;  // from the first output's field on
    } cases[] = {
        {"target position", StepFault::kStatus, [&] { return tob_get_target_position_unit(kConn, 1, d); },
         "pos:1.500000,return:77\r\n"},
        {"group run state", StepFault::kStatus,
         [&] { return tob_m_get_run_state(kConn, 0, &u[0], &u[1], &i[0], &u[2], &i[1]); },
         "state:11,enable:12,stop_reason:-21,trig_phase:13,mark:22,return:77\r\n"},
        {"data offset time, short reply", StepFault::kShort, [&] { return fexs_get_data_offset_time(kConn, &i[2]); },
         "offset_us:23,return:18\r\n"},
        {"change of position and speed: the modes read 0", StepFault::kStatus,
         [&] { return tob_get_pmove_change_pos_speed_config(kConn, 1, &d[0], &d[1], &u[0], &u[1]); },
         "tar_vel:1.500000,tar_rel_pos:2.500000,trig_mode:0,source:0,return:77\r\n"},
        {"G-code line", StepFault::kStatus, [&] { return tob_gcode_current_line(kConn, &i[0], text); },
         "line:-21,pCurLine\xA3\xBA,return:77\r\n"},
        {"PLC forced variables", StepFault::kStatus, [&] { return tob_plc_get_forcevar_info(kConn, 0, bytes, &w); },
         "var:41,varnum:31,return:77\r\n"},
        {"PLC break lines", StepFault::kStatus, [&] { return tob_plc_get_break_info(kConn, lines, &w); },
         "linenum:31,return:77\r\n"},
        {"arc zone", StepFault::kStatus,
         [&] { return tob_get_arc_zone_limit_config_unit(kConn, axes, &u[0], centers, &d[2], &u[1], &u[2]); },
         "axis:51,AxisNum:11,Radius:3.500000,StopMode:13,return:77\r\n"},
        {"DA follow speed", StepFault::kStatus,
         [&] { return tob_conti_get_da_follow_speed(kConn, 0, 0, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]); },
         "MaxVel:1.500000,MaxValue:2.500000,acc_offset:3.500000,dec_offset:4.500000,acc_time:5.500000,"
         "dec_time:6.500000,return:77\r\n"},
        {"follow list: the count reads 0", StepFault::kStatus,
         [&] { return tob_get_axis_follow_trajectory_displacement(kConn, 0, &u[3], axes); },
         "num:0,axislist:51,return:77\r\n"},
        {"output bit", StepFault::kStatus, [&] { return tob_read_outbit_ex(kConn, 1, &u[0]); },
         "on_off:11,return:77\r\n"},
        {"PWM output", StepFault::kStatus, [&] { return tob_get_pwm_output(kConn, 0, &d[0], &d[1]); },
         "fDuty:1.500000,fFre:2.500000,return:77\r\n"},
        {"PWM state", StepFault::kStatus, [&] { return tob_get_pwm_output_state(kConn, 0, &u[0], &u[1], &u[2]); },
         "state:11,level:12,num:13,return:77\r\n"},
        {"PWM fixed high width", StepFault::kStatus, [&] { return tob_get_pwm_fix_high_width(kConn, 0, &u[0], &d[0]); },
         "enable:11,high_width_s:1.500000,return:77\r\n"},
        {"2-D compare PWM", StepFault::kStatus,
         [&] { return tob_hcmp_2d_get_pwmoutput(kConn, 0, &u[0], &d[0], &d[1], &u[1]); },
         "pwm_enable:11,duty:1.500000,freq:2.500000,pwm_number:12,return:77\r\n"},
        {"2-D compare state", StepFault::kStatus,
         [&] { return tob_hcmp_2d_get_current_state_unit(kConn, 0, &i[0], &d[0], &d[1], &i[1], &u[0], &u[1]); },
         "remained_points:-21,x_current_point:1.500000,y_current_point:2.500000,runned_points:22,current_state:11,"
         "current_outbit:12,return:77\r\n"},
        {"2-D compare FIFO mode", StepFault::kStatus, [&] { return tob_hcmp_2d_fifo_get_mode(kConn, 0, &u[0]); },
         "fifo_mode:11,return:77\r\n"},
        {"2-D compare FIFO room", StepFault::kStatus, [&] { return tob_hcmp_2d_fifo_get_state(kConn, 0, &i[0]); },
         "remained_points:-21,return:77\r\n"},
        {"compare FIFO mode", StepFault::kStatus, [&] { return tob_hcmp_fifo_get_mode(kConn, 0, &u[0]); },
         "fifo_mode:11,return:77\r\n"},
        {"compare FIFO room", StepFault::kStatus, [&] { return tob_hcmp_fifo_get_state(kConn, 0, &i[0]); },
         "remained_points:-21,return:77\r\n"},
        {"2-D compare position ratios", StepFault::kStatus,
         [&] { return tob_cmp_fifo_get_hcmp2d_pos_ratio(kConn, 0, 0, &d[0], &d[1]); },
         "xpos_ratio:1.500000,ypos_ratio:2.500000,return:77\r\n"},
        {"axis IO map, short reply", StepFault::kShort,
         [&] { return tob_get_axis_io_map(kConn, 1, 0, &u[0], &u[1], &d[0]); },
         "MapIoType:11,MapIoIndex:12,Filter:1.500000,return:18\r\n"},
        {"in-position check, short reply", StepFault::kShort,
         [&] { return tob_get_sinp_param_unit(kConn, 1, &u[0], &d[0], &d[1]); },
         "enable:11,inp_error:1.500000,inp_time_s:2.500000,return:18\r\n"},
        {"error band, short reply", StepFault::kShort,
         [&] { return tob_get_axis_err_band_unit(kConn, 1, &d[0], &u[0]); },
         "err_band:1.500000,set_cycle:11,return:18\r\n"},
        {"latch stop axes", StepFault::kStatus, [&] { return tob_get_latch_stop_axis(kConn, 0, &u[0], axes); },
         "num:11,axislist:51,return:77\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        EXPECT_EQ(failed(c.how, c.call, c.line.substr(0, c.line.find(':'))), c.line);
    }
}

// The leadscrew tables are read one after the other; when the negative table's read fails the
// positive table's count, start, length and values are not handed to the caller (a call whose
// reads both succeed: ProtectionTest.LeadscrewTables).
TEST_F(FailedReadsTest, LeadscrewTablesAreWrittenOnlyWhenBothReadsSucceed) {
    const double pos[3] = {0.1, 0.2, 0.3};
    const double neg[3] = {-0.1, -0.2, -0.3};
    ASSERT_EQ(tob_set_leadscrew_comp_config_unit(kConn, 1, 3, 10.0, 5.0, pos, neg), 0);
    for (const StepFault how : {StepFault::kStatus, StepFault::kShort}) {
        SCOPED_TRACE(how == StepFault::kStatus ? "a failure status" : "a short reply");
        uint16_t n = 7;
        double start = 8.5, len = 9.5;
        std::vector<double> gp(504, 6.5), gn(504, 6.5);
        ctl.sim.fail_request(2, how);
        EXPECT_EQ(tob_get_leadscrew_comp_config_unit(kConn, 1, &n, &start, &len, gp.data(), gn.data()),
                  how == StepFault::kStatus ? 77 : 18);
        ctl.sim.fail_request(0, how);
        EXPECT_EQ(n, 7);
        EXPECT_EQ(start, 8.5);
        EXPECT_EQ(len, 9.5);
        EXPECT_EQ(gp[0], 6.5);
        EXPECT_EQ(gn[0], 6.5);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
