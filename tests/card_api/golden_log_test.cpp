// Golden call-log lines (as sent to the debugger output, without the file's time stamp; the call
// site's line number shown as "#"): one standard export, and every line of these calls that
// departs from the standard form.
#include <gtest/gtest.h>

#include <ctime>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "card_access/debug_log.h"
#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "platform/paths.h"

using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class GoldenLog : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        for (uint16_t id : {256, 257, 265, 269, 448, 449, 481, 644, 671, 829, 830, 831, 832}) firmware().script(id, {});
        mh::test::set_output_enable(OutputEnable::kOne);
        output_.clear();
    }
    // Lines of the call log only (the diagnostic log's lines start otherwise).
    std::vector<std::string> call_lines() {
        std::vector<std::string> out;
        for (const std::string& l : output_.normalised())
            if (l.rfind("Dll_Source\\", 0) == 0) out.push_back(l);
        return out;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(GoldenLog, StandardExportLineAndTheFileStamp) {
    const std::string log = mh::platform::map_path(mh::card::debug_log_path());
    std::error_code ec;
    std::filesystem::remove(log, ec);
    ASSERT_EQ(kar_pmove_unit(0, 1, 12.5, 0), 0);
    const auto lines = call_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "Dll_Source\\KAR,L:#,kar_pmove_unit:CardNo:0,axis:1,Dist:12.500000,posi_mode:0,return:0\r\n");
    // In the file the same line follows the time stamp "dd/mm/yyyy  hh:mm:ss:mmm".
    std::ifstream f(log, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::regex stamped(
        R"([0-9]{2}/[0-9]{2}/[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}Dll_Source\\KAR,L:[0-9]+,kar_pmove_unit:CardNo:0,axis:1,Dist:12\.500000,posi_mode:0,return:0\r\n)");
    const std::string text = s.str();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, stamped)) << text;
    // Day first, then the month and the year of today's local date.
    const std::time_t now = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%d/%m/%Y", std::localtime(&now));
    EXPECT_EQ(match.str().substr(0, 10), date) << text;
}

TEST_F(GoldenLog, IrregularLines) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"extern move with rates: dist=, and only four fields",
         [] { kar_pmove_extern_acc(0, 1, 10, 0, 100, 10, 10, 0, 0, 0); },
         {"Dll_Source\\KAR,L:#,kar_pmove_extern_acc:CardNo:0,axis:1,dist=10.000000,posi_mode:0,return:0\r\n"}},
        {"extern move: the clamped values and the s_para given",
         [] { kar_pmove_extern(0, 1, 10, 300, 0.5, 0, 0, 200, 0.9, 0); },
         {"Dll_Source\\KAR,L:#,kar_pmove_extern:CardNo:0,axis:1,dist:10.000000,Min_Vel:1.000000,Max_Vel:1.000000,"
          "Tacc:0.001000,Tdec:0.001000,stop_Vel:1.000000,s_para:0.900000,posi_mode:0,return:0\r\n"}},
        {"t-move in pulses: dist= as an integer",
         [] { kar_t_pmove(0, 1, -5, 0); },
         // The back-end's own line comes first, under the back-ends' source text.
         {"Dll_Source\\KARsrc,L:#,q7216_pmove:CardNo:0,axis:1,Dist:-5,posi_mode:0\r\n",
          "Dll_Source\\KAR,L:#,kar_t_pmove:CardNo:0,axis:1,dist=-5,posi_mode:0,return:0\r\n"}},
        {"unit t-move under another name",
         [] { kar_t_pmove_extern_unit_ex(0, 1, 1, 2, 0, 10, 0, 0.5, 0.5, 1); },
         {"Dll_Source\\KAR,L:#,kar_t_pmove_extern_unit:CardNo:0,axis:1,MidPos:1.000000,TargetPos:2.000000,"
          "Min_Vel:0.000000,Max_Vel:10.000000,stop_Vel:0.000000,acc:0.500000,dec:0.500000,posi_mode:1,return:0\r\n"}},
        {"the changeable line: a first line and one per axis",
         [] {
             const uint16_t axes[2] = {0, 3};
             const double targets[2] = {1.5, -2};
             kar_line_change_pos_unit(0, 1, 2, axes, targets);
         },
         {"Dll_Source\\KAR,L:#,kar_line_change_pos_unit:CardNo:0,Crd:1,AxisNum:2,return:0\r\n",
          "Dll_Source\\KAR,L:#,kar_line_change_pos_unit:i:0,AxisList[i]:0,TargetPos[i]:1.500000\r\n",
          "Dll_Source\\KAR,L:#,kar_line_change_pos_unit:i:1,AxisList[i]:3,TargetPos[i]:-2.000000\r\n"}},
        {"the position setter and its back-end's own line",
         [] { kar_set_position(0, 2, -77); },
         {"Dll_Source\\KARsrc,L:#,q7216_set_position:CardNo:0,axis:2,current_position:-77\r\n",
          "Dll_Source\\KAR,L:#,kar_set_position:CardNo:0,axis:2,current_position:-77,return:0\r\n"}},
        {"the deceleration time read back as an integer",
         [this] {
             params_.set(179, 1, 250);
             int32_t t = 0;
             kar_get_t_pmove_extern_dectime(0, 1, &t);
         },
         {"Dll_Source\\KAR,L:#,kar_get_t_pmove_extern_dectime:CardNo:0,axis:1,dec_time:250,return:0\r\n"}},
        {"the card-planned move with its parameters and results",
         [this] {
             firmware().script_once(497, {0, mh::test::data_of<double>({1, 2, 3, 4})});
             const double params[7] = {10, 20, 30, 40, 50, 60, 70};
             double result[4] = {};
             kar_pmove_pro_unit(0, 1, 5, 0, 2, params, result);
         },
         {"Dll_Source\\KAR,L:#,kar_pmove_pro_unit:CardNo:0,axis:1,pos:5.000000,pos_mode:0,plan_mode:2,return:0\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:0,vel_param[i]:10.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:1,vel_param[i]:20.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:2,vel_param[i]:30.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:3,vel_param[i]:40.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:4,vel_param[i]:50.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:5,vel_param[i]:60.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:6,vel_param[i]:70.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:0,plan_result[i]:1.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:1,plan_result[i]:2.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:2,plan_result[i]:3.000000\r\n",
          "Dll_Source\\KAR,L:#,kar_pmove_pro_unit:i:3,plan_result[i]:4.000000\r\n"}},
        {"the calls that are not logged",
         [] {
             kar_t_pmove_extern_softlanding(0, 1, 1, 2, 0, 10, 0, 5, 20, 0, 0.1, 0.1, 0);
             kar_t_pmove_extern_softstart_acc(0, 1, 1, 2, 0, 10, 0, 5, 20, 0, 0.1, 0.1, 0);
             kar_t_pmove_extern_softstart_unit_acc(0, 1, 1, 2, 0, 10, 0, 5, 20, 0, 0.1, 0.1, 0);
             double v = 0;
             kar_get_position_unit(0, 1, &v);
             kar_get_encoder_unit(0, 1, &v);
             kar_get_position(0, 1);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        output_.clear();
        c.call();
        const auto lines = call_lines();
        EXPECT_EQ(lines, c.expected);
        for (const std::string& l : lines) EXPECT_EQ(l.find('/'), std::string::npos) << "a path in " << l;
    }
}

// The plan-time query is logged under another name, when OutputEnable is on or the call failed
// (a failure even with logging off).
TEST_F(GoldenLog, PlanTimeQueryUnderItsOtherName) {
    double sum = 0;
    double remain = 0;
    mh::test::set_output_enable(OutputEnable::kTwo);
    firmware().script_once(604, {7, {}});
    EXPECT_EQ(kar_get_axis_plan_time_info(0, 1, &sum, &remain), 7);
    EXPECT_EQ(call_lines(), std::vector<std::string>{"Dll_Source\\KAR,L:#,kar_get_pmove_plan_time_info:CardNo:0,axis:1,"
                                                     "sum_time:0.000000,remain_time:0.000000,return:7\r\n"});
    output_.clear();
    EXPECT_EQ(kar_get_axis_plan_time_info(0, 1, &sum, &remain), 0);
    EXPECT_TRUE(call_lines().empty());
}

// The diagnostic line of the older position setter while the axis moves.
TEST_F(GoldenLog, PositionSetterBusyLine) {
    axes_->set_position(2, 321);
    axes_->hold(2, true);
    ASSERT_EQ(kar_pmove(0, 2, 50, 0), 0);
    axes_->publish();
    output_.clear();
    EXPECT_EQ(kar_set_position(0, 2, 0), 4);
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Err4  q7216_set_position Pos=321\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_set_position:CardNo:0,axis:2,current_position:0,return:4\r\n");
    axes_->hold(2, false);
    settle(2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
