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
#include "motionhost/fex.h"
#include "motionhost/kar.h"
#include "platform/paths.h"
#include "support/wire_bytes.h"

using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Each test here makes real export calls on the simulated card and compares the captured output
// text exactly, so any change of spelling, field order or number format in a log line fails a
// test. SetUp leaves logging on and the capture empty; a test that needs another OutputEnable
// value sets it itself before its calls.
class GoldenLog : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        // The commands these tests send get a standing answer of status 0 with no data, which is
        // what lets the expected lines end in return:0. A new case that sends another command may
        // need its own script, as several cases below do.
        for (uint16_t id : {256, 257, 265, 269, 448, 449, 481, 644, 671, 829, 830, 831, 832}) firmware().script(id, {});
        mh::test::set_output_enable(OutputEnable::kOne);
        // Clearing comes last, so nothing written while the card was being set up counts as output
        // of the test.
        output_.clear();
    }
    // Lines of the call log only (the diagnostic log's lines start otherwise).
    std::vector<std::string> call_lines() {
        // The expected strings hold # where a call site's number stood, so the comparison has to
        // start from the normalised lines. The prefix test with rfind at position 0 accepts both
        // Dll_Source\KAR and Dll_Source\KARsrc, so the back-ends' own lines are kept too, in the
        // order they were written.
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
    // The log is deleted before the call because regex_search below takes the first match: a line
    // left from an earlier day would match the pattern and then fail the date check. The
    // error_code form of remove lets a missing log pass without an exception.
    const std::string log = mh::platform::map_path(mh::card::debug_log_path());
    std::error_code ec;
    std::filesystem::remove(log, ec);
    ASSERT_EQ(kar_pmove_unit(0, 1, 12.5, 0), 0);
    const auto lines = call_lines();
    // This has to stop the test when nothing was logged, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "Dll_Source\\KAR,L:#,kar_pmove_unit:CardNo:0,axis:1,Dist:12.500000,posi_mode:0,return:0\r\n");
    // In the file the same line follows the time stamp "dd/mm/yyyy  hh:mm:ss:mmm".
    std::ifstream f(log, std::ios::binary);
    // Binary mode keeps the \r\n of the line as it was written, so the pattern can require both
    // characters on a platform that would otherwise translate line ends.
    std::stringstream s;
    s << f.rdbuf();
    // The file text is not normalised, so the call site's number is matched as digits instead of
    // #. Two spaces stand between date and time, and the milliseconds run straight into Dll_Source
    // without a separator.
    const std::regex stamped(
        R"([0-9]{2}/[0-9]{2}/[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}Dll_Source\\KAR,L:[0-9]+,kar_pmove_unit:CardNo:0,axis:1,Dist:12\.500000,posi_mode:0,return:0\r\n)");
    const std::string text = s.str();
    std::smatch match;
    // A fatal check, because match is read below and holds nothing useful after a failed search.
    ASSERT_TRUE(std::regex_search(text, match, stamped)) << text;
    // Day first, then the month and the year of today's local date.
    const std::time_t now = std::time(nullptr);
    char date[16];
    // The pattern alone would accept month before day, since both are two digits. Comparing the
    // first 10 characters of the match with a %d/%m/%Y date settles the order on days where the
    // two numbers differ. The date takes 10 characters and a terminator, so 16 bytes are enough.
    std::strftime(date, sizeof date, "%d/%m/%Y", std::localtime(&now));
    EXPECT_EQ(match.str().substr(0, 10), date) << text;
}

TEST_F(GoldenLog, IrregularLines) {
    // One row is one or more calls with the complete list of lines they must write, in order. An
    // empty list means that the calls must write no call-log line at all.
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    // The rows run in this order on one fixture, so scripted answers, parameters and the choice of
    // card made in one row are still there in the rows after it. Put a row that needs the initial
    // card before the one that calls make_older().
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
             // The second axis is 3 while its index is 1, so a line that printed the index in
             // place of the axis number would not match.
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
             // The value is planted straight into parameter 179 of axis 1, so the 250 in the line
             // can come only from the read, not from an earlier setter. It prints as 250, not
             // 250.000000.
             params_.set(179, 1, 250);
             int32_t t = 0;
             kar_get_t_pmove_extern_dectime(0, 1, &t);
         },
         {"Dll_Source\\KAR,L:#,kar_get_t_pmove_extern_dectime:CardNo:0,axis:1,dec_time:250,return:0\r\n"}},
        {"the card-planned move with its parameters and results",
         [this] {
             // The four doubles of the answer come back as plan_result, which is how the results
             // in the log are known to be the card's and not the zeros that result starts with.
             firmware().script_once(497, {0, mh::test::data_of<double>({1, 2, 3, 4})});
             // Seven inputs and four results give twelve lines: the scalars first, then vel_param
             // 0 to 6, then plan_result 0 to 3. The index i starts again at 0 for the second
             // group.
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
        {"the user library's name as far as the call reads it, a line break as a space",
         [this] {
             firmware().script_once(11000, {0, {}});
             // Carriage return and line feed are replaced one by one, so the logged name is user,
             // two spaces, lib.so. Without the replacement the name would break one log entry into
             // two lines.
             kar_userlib_loadlibrary(0, "user\r\nlib.so");
         },
         {"Dll_Source\\KAR,L:#,kar_userlib_loadlibrary:CardNo:0,pLibname:user  lib.so,return:0\r\n"}},
        {"an unsigned value printed as a signed integer",
         [this] {
             // The top bit is set on purpose: 0x80000001 is 2147483649 unsigned, and read as a
             // signed 32-bit integer it is -2147483648 + 1 = -2147483647, the number the line must
             // show.
             firmware().script_once(1199, {0, mh::test::data_of<uint32_t>({0x80000001u})});
             uint32_t v = 0;
             kar_get_ec_engineer_version(0, &v);
         },
         {"Dll_Source\\KAR,L:#,kar_get_ec_engineer_version:CardNo:0,ec_engineer_version:-2147483647,return:0\r\n"}},
        {"a 64-bit time stamp printed signed",
         [this] {
             // Total 7, one record: TimeStamp, ErrIndex, SlaveAddr, two spare bytes, ErrType,
             // ErrCode, Info_0 .. Info_3.
             firmware().script_once(
                 971,
                 {0,
                  mh::test::Data().i32(7).u32(1).i64(-2).i32(3).u16(4).zeros(2).i32(5).i32(6).i32(7).i32(8).i32(9).i32(
                      10)});
             int32_t total = 0, index = 0, type = 0, code = 0, info[4] = {};
             uint16_t returned = 0, slave = 0;
             // The output is unsigned, but the line prints it signed: the -2 put in the answer is
             // 18446744073709551614 in this variable and must still appear as TimeStamp:-2.
             uint64_t time = 0;
             // The answer numbers its fields 1, 3, 4, 5 up to 10, all different after the total of
             // 7 apart from Info_0, so two swapped outputs in the log line would show.
             fex_fieldbus_state_get_record_info(0, 1, 1, 0, &total, &returned, &time, &index, &slave, &type, &code,
                                                &info[0], &info[1], &info[2], &info[3]);
         },
         {"Dll_Source\\KAR,L:#,fex_fieldbus_state_get_record_info:CardNo:0,Channel:1,ReadErrNum:1,ReadErrIndex:0,"
          "TotalErrNum:7,ReturnErrNum:1,TimeStamp:-2,ErrIndex:3,SlaveAddr:4,ErrType:5,ErrCode:6,Info_0:7,Info_1:8,"
          "Info_2:9,Info_3:10,return:0\r\n"}},
        {"two-axis compare points: the scalars, then one line per axis",
         [this] {
             // This stays in force for the rows below, since none of them switches the card back.
             make_older();
             // Standing answers are used here instead of script_once, because three calls follow
             // and each must succeed to end its first line in return:0.
             firmware().script(111, {0, {}});
             firmware().script(206, {0, {}});
             const uint16_t axes[2] = {1, 2}, dirs[2] = {1, 0};
             const int32_t pulses[2] = {-5, 7};
             const double units[2] = {1.5, -2.25};
             // The last argument, 3 here and 4 in the next call, tells the two groups of lines
             // apart besides their names. Pulses print as integers and units with six decimals: -5
             // against 1.500000.
             kar_compare_add_point_extern(0, axes, pulses, dirs, 0, 3);
             kar_compare_add_point_extern_unit(0, axes, units, dirs, 0, 4);
             // This call is logged as kar_compare_add_point_extern_cycle, not under its own name.
             // A search of a log for the exported name finds nothing.
             kar_compare_add_point_cycle_2d(0, axes, units, dirs, 6, 8, 1);
         },
         {"Dll_Source\\KAR,L:#,kar_compare_add_point_extern:CardNo:0,action:0,actpara:3,return:0\r\n",
          "Dll_Source\\KAR,L:#,kar_compare_add_point_extern:i:0,axis[i]:1,pos[i]:-5,dir[i]:1\r\n",
          "Dll_Source\\KAR,L:#,kar_compare_add_point_extern:i:1,axis[i]:2,pos[i]:7,dir[i]:0\r\n",
          "Dll_Source\\KAR,L:#,kar_compare_add_point_extern_unit:CardNo:0,action:0,actpara:4,return:0\r\n",
          "Dll_Source\\KAR,L:#,kar_compare_add_point_extern_unit:i:0,axis[i]:1,pos[i]:1.500000,dir[i]:1\r\n",
          "Dll_Source\\KAR,L:#,kar_compare_add_point_extern_unit:i:1,axis[i]:2,pos[i]:-2.250000,dir[i]:0\r\n",
          "Dll_Source\\KAR,L:#,kar_compare_add_point_extern_cycle:CardNo:0,bitno:6,cycle:8,level:1,return:0\r\n",
          "Dll_Source\\KAR,L:#,kar_compare_add_point_extern_cycle:i:0,axis[i]:1,pos[i]:1.500000,dir[i]:1\r\n",
          "Dll_Source\\KAR,L:#,kar_compare_add_point_extern_cycle:i:1,axis[i]:2,pos[i]:-2.250000,dir[i]:0\r\n"}},
        {"persistent reads: the plain read's line, also from the area readers; a refused range none",
         [this] {
             // The card counts its reply's length less 15 bytes as the block: 4 bytes here.
             firmware().script(381, {0, mh::test::data_of<uint8_t>({1, 2, 3, 4, 5, 6, 7})});
             uint8_t bytes[4] = {};
             float f = 0;
             kar_get_persistent_reg(0, 16, 4, bytes);
             // The line carries the plain read's name and byte addresses, not the caller's
             // arguments: float index 2 appears as start 24584, which is 24576 + 2 * 4, and one
             // float as length 4.
             kar_get_persistent_reg_float(0, 2, 1, &f);
             // The buffer holds 4 bytes and the call names 100, so this row relies on the range
             // being refused before anything is copied. The refusal must leave no line, which is
             // why two lines are expected for three calls.
             kar_get_persistent_reg_byte(0, 4000, 100, bytes);
         },
         {"Dll_Source\\KAR,L:#,kar_get_persistent_reg:CardNo:0,start:16,length:4,return:0\r\n",
          "Dll_Source\\KAR,L:#,kar_get_persistent_reg:CardNo:0,start:24584,length:4,return:0\r\n"}},
        {"the calls that are not logged",
         [] {
             // The statuses are not looked at in this row; what counts is that seven calls...
             // leave the capture empty with logging on.
             kar_t_pmove_extern_softlanding(0, 1, 1, 2, 0, 10, 0, 5, 20, 0, 0.1, 0.1, 0);
             kar_t_pmove_extern_softstart_acc(0, 1, 1, 2, 0, 10, 0, 5, 20, 0, 0.1, 0.1, 0);
             kar_t_pmove_extern_softstart_unit_acc(0, 1, 1, 2, 0, 10, 0, 5, 20, 0, 0.1, 0.1, 0);
             double v = 0;
             kar_get_position_unit(0, 1, &v);
             kar_get_encoder_unit(0, 1, &v);
             kar_get_position(0, 1);
         },
         {}},
        {"the portal, tangent-follow, watchdog-enable, IO-check and bus error-switch calls are not logged",
         [] {
             // The buffers only give the getters somewhere to write, and several calls share them.
             // Neither the values nor the statuses are checked: the row fails as soon as one of
             // these calls writes a call-log line.
             uint16_t n = 0, list[32] = {}, w[3] = {};
             double d[4] = {}, l1[32] = {}, l2[32] = {}, l3[32] = {};
             int32_t value = 0;
             uint8_t b[3] = {};
             int16_t mode = 0;
             const uint16_t axes[2] = {0, 1};
             const double v[2] = {1, 2};
             kar_m_move_set_coodinate(0, 1, 2, axes, 5, 6, 7);
             kar_m_move_get_coodinate_para(0, 1, &n, list, &value, &b[0], &b[1]);
             kar_m_move_set_z_para(0, 1, 1, 2, 3, 4);
             kar_m_move_get_z_para(0, 1, &d[0], &d[1], &d[2], &d[3]);
             kar_m_move_set_xy_para(0, 1, 1, 2, 3, 2, v);
             kar_m_move_get_xy_para(0, 1, &d[0], &d[1], &d[2], 2, l1);
             kar_m_move_unit(0, 1, 2, axes, v, v, v, 0);
             kar_get_m_move_config(0, 1, &n, list, l1, l2, l3, &mode);
             kar_m_move_axes(0, 1);
             kar_m_move_get_run_phase(0, 1, &mode);
             kar_m_move_stop(0, 1, 0);
             kar_set_tangent_follow(0, 1, 2, 3, 4, 0.5);
             kar_get_tangent_follow_param(0, 1, &w[0], &w[1], &w[2], &d[0]);
             kar_disable_follow_move(0, 1);
             kar_set_watchdog_enable(0, 0.5, 0);
             kar_get_watchdog_enable(0, &d[0], &b[0]);
             kar_set_io_check_control(0, 1, 2, 3, 4, 5, 6);
             kar_get_io_check_control(0, &w[0], &b[0], &w[1], &w[2], &n, &b[1]);
             kar_stop_io_check_control(0);
             int16_t sw = 0;
             fex_set_fieldbus_error_switch(0, 1, 1);
             fex_get_fieldbus_error_switch(0, 1, &sw);
         },
         {}},
        {"the ellipse's refusals with 2 and the sorting configuration's refusal with 18 are not logged",
         [] {
             // Unlike the two rows above, this one also checks the statuses, because a silent
             // success would satisfy the empty list as well. Each call departs from an acceptable
             // form in the one argument its remark names.
             const uint16_t axes[3] = {0, 1, 2}, same[2] = {1, 1};
             const double pos[3] = {1, 2, 3};
             EXPECT_EQ(kar_ellipse_move(0, 15, 2, axes, pos, pos, 1, 1, 0, 0), 2);  // the coordinate system
             EXPECT_EQ(kar_ellipse_move(0, 1, 3, axes, pos, pos, 1, 1, 0, 0),
                       2);  // 3 axes without the one-command moves
             EXPECT_EQ(kar_ellipse_move(0, 1, 2, same, pos, pos, 1, 1, 0, 0), 2);  // an axis twice
             // The arrays have 19 entries to match the largest count passed, so a call that did
             // walk the list before refusing it would stay inside them.
             int32_t at[19] = {};
             uint16_t io[19] = {};
             // The function takes two lists with a count each. This call makes the first count too
             // large at 19 with the second at 2; the next call leaves the first at 2 and makes the
             // second too large at 15. Both must give status 18.
             EXPECT_EQ(kar_sorting_set_init_config(0, 19, at, io, 5, 1, 2, at, io, 5, 1, 0, 0, 0), 18);
             EXPECT_EQ(kar_sorting_set_init_config(0, 2, at, io, 5, 1, 15, at, io, 5, 1, 0, 0, 0), 18);
         },
         {}},
        {"the sorting start logs as TOBSortingStart",
         [this] {
             // The start must succeed for return:0. Its line is the one in this table without a
             // card number.
             firmware().script(420, {0, {}});
             kar_sorting_start(0);
         },
         {"Dll_Source\\KAR,L:#,TOBSortingStart,return:0\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, lines of the previous row would be counted against this one.
        output_.clear();
        c.call();
        const auto lines = call_lines();
        // Whole lists are compared, so a missing, extra or reordered line fails as surely as a
        // changed one.
        EXPECT_EQ(lines, c.expected);
        // The source tag uses a backslash, so a forward slash would mean that a build path had got
        // into the line. This check names that cause directly instead of leaving it to a long
        // string comparison.
        for (const std::string& l : lines) EXPECT_EQ(l.find('/'), std::string::npos) << "a path in " << l;
    }
}

// A card number above 15 gives 9; the axis signal and handwheel calls write no line for it, except
// the pulse fraction setter and the encoder checks, whose lines carry it.
TEST_F(GoldenLog, CardNumberAbove15LoggedOnlyWhereTheCallSaysSo) {
    // 16 is the first number outside 0 to 15, so an off-by-one in the range check would show here.
    constexpr uint16_t kBad = 16;
    // Outputs share these variables, and u is even passed several times in one call. That is
    // enough because the values are not checked, just the status and the log.
    uint16_t u[4] = {};
    int32_t i = 0;
    uint32_t w = 0;
    double d = 0;
    const uint16_t axes[1] = {0};
    // The flag at the end of each row says whether the call writes a line for the bad card. When a
    // call starts or stops logging this case, its flag has to change with it.
    expect_bad_card_lines({
        {"pulse outmode", [] { return kar_set_pulse_outmode(kBad, 0, 1); }, false},
        {"pulse outmode read", [&] { return kar_get_pulse_outmode(kBad, 0, u); }, false},
        {"counter inmode", [] { return kar_set_counter_inmode(kBad, 0, 1); }, false},
        {"inp", [] { return kar_set_inp_mode(kBad, 0, 1, 1); }, false},
        {"inp read", [&] { return kar_get_inp_mode(kBad, 0, u, u); }, false},
        {"alm", [] { return kar_set_alm_mode(kBad, 0, 1, 1, 0); }, false},
        {"alm read", [&] { return kar_get_alm_mode(kBad, 0, u, u, u); }, false},
        {"alm ex", [] { return kar_set_alm_mode_ex(kBad, 0, 1, 1, 0, 0); }, false},
        {"alm ex read", [&] { return kar_get_alm_mode_ex(kBad, 0, u, u, u, u); }, false},
        {"ez", [] { return kar_set_ez_mode(kBad, 0, 1, 1, 0.0); }, false},
        {"ez read", [&] { return kar_get_ez_mode(kBad, 0, u, u, &d); }, false},
        {"sd", [] { return kar_set_sd_mode(kBad, 0, 1, 1, 1); }, false},
        {"sd read", [&] { return kar_get_sd_mode(kBad, 0, u, u, u); }, false},
        {"el", [] { return kar_set_el_mode(kBad, 0, 1, 1, 1); }, false},
        {"el read", [&] { return kar_get_el_mode(kBad, 0, u, u, u); }, false},
        {"emg", [] { return kar_set_emg_mode(kBad, 0, 1, 1); }, false},
        {"emg read", [&] { return kar_get_emg_mode(kBad, 0, u, u); }, false},
        {"io dstp", [] { return kar_set_io_dstp_mode(kBad, 0, 1, 1); }, false},
        {"io dstp read", [&] { return kar_get_io_dstp_mode(kBad, 0, u, u); }, false},
        {"io dstp bit", [] { return kar_set_io_dstp_bitno(kBad, 0, 1, 0.01); }, false},
        {"io dstp bit read", [&] { return kar_get_io_dstp_bitno(kBad, 0, u, &d); }, false},
        {"latch output", [] { return kar_SetLtcOutMode(kBad, 0, 1, 1); }, false},
        {"encoder dir", [] { return kar_set_encoder_dir(kBad, 0, 1); }, false},
        {"encoder dir read", [&] { return kar_get_encoder_dir(kBad, 0, u); }, false},
        {"counter reverse", [] { return kar_set_counter_reverse(kBad, 0, 1); }, false},
        {"extra counter reverse", [] { return kar_set_extra_counter_reverse(kBad, 0, 1); }, false},
        {"pulse fraction", [] { return kar_set_pulse_fractional_number(kBad, 0, 1); }, true},
        {"pulse fraction read", [&] { return kar_get_pulse_fractional_number(kBad, 0, u); }, false},
        {"sevon pin", [] { return kar_write_sevon_pin(kBad, 0, 1); }, false},
        {"erc pin", [] { return kar_write_erc_pin(kBad, 0, 1); }, false},
        {"stop time by index", [] { return kar_SetDecStopTime(kBad, 0, 5); }, false},
        {"stop time by index read", [&] { return kar_GetDecStopTime(kBad, 0, &i); }, false},
        {"dstp time", [] { return kar_set_dstp_time(kBad, 0, 5); }, false},
        {"dstp time read", [&] { return kar_get_dstp_time(kBad, 0, &w); }, false},
        {"stop time", [] { return kar_set_dec_stop_time(kBad, 0, 0.1); }, false},
        {"stop time read", [&] { return kar_get_dec_stop_time(kBad, 0, &d); }, false},
        {"stop distance", [] { return kar_set_dec_stop_dist(kBad, 0, 5); }, false},
        {"stop distance read", [&] { return kar_get_dec_stop_dist(kBad, 0, &i); }, false},
        {"vector stop time", [] { return kar_set_vector_dec_stop_time(kBad, 0, 0.1); }, false},
        {"vector stop time read", [&] { return kar_get_vector_dec_stop_time(kBad, 0, &d); }, false},
        {"stop distance in units", [] { return kar_set_dec_stop_dist_unit(kBad, 0, 1.0); }, false},
        {"stop distance in units read", [&] { return kar_get_dec_stop_dist_unit(kBad, 0, &d); }, false},
        {"encoder done", [&] { return kar_check_encoder_done(kBad, 0, u, &d); }, true},
        {"target check", [] { return kar_set_check_target_encoder(kBad, 0, 1, 1.0, 0.1); }, true},
        {"ez map", [] { return kar_set_ez_map_input(kBad, 0, 1, 1, 1, 1); }, true},
        {"limit return", [] { return kar_set_el_ret_deviation(kBad, 0, 1, 1.0); }, false},
        {"limit return read", [&] { return kar_get_el_ret_deviation(kBad, 0, u, &d); }, false},
        {"handwheel axis list", [&] { return kar_handwheel_set_axislist(kBad, 0, 1, axes); }, false},
        {"handwheel move", [] { return kar_handwheel_move(kBad, 0); }, false},
        {"handwheel inmode", [] { return kar_set_handwheel_inmode(kBad, 0, 1, 2, 0.0); }, false},
        {"handwheel inmode decimals", [] { return kar_set_handwheel_inmode_decimals(kBad, 0, 1, 2.5, 0.0); }, false},
        {"handwheel channel", [] { return kar_set_handwheel_channel(kBad, 1); }, false},
        {"handwheel filter frequency", [] { return kar_set_axis_handwheel_encoder_filter_frequancy(kBad, 0, 100.0); },
         false},
        {"handwheel filter frequency read",
         [&] { return kar_get_axis_handwheel_encoder_filter_frequancy(kBad, 0, &d); }, false},
    });
}

// The plan-time query is logged under another name, when OutputEnable is on or the call failed
// (a failure even with logging off).
TEST_F(GoldenLog, PlanTimeQueryUnderItsOtherName) {
    double sum = 0;
    double remain = 0;
    mh::test::set_output_enable(OutputEnable::kTwo);
    // One failure with status 7 is scripted, so the first query fails and the second, identical
    // one succeeds. Under kTwo the first must be logged and the second must not.
    firmware().script_once(604, {7, {}});
    EXPECT_EQ(kar_get_axis_plan_time_info(0, 1, &sum, &remain), 7);
    // The times print as 0.000000 because sum and remain start at 0 and the refused query brings
    // no values.
    EXPECT_EQ(call_lines(), std::vector<std::string>{"Dll_Source\\KAR,L:#,kar_get_pmove_plan_time_info:CardNo:0,axis:1,"
                                                     "sum_time:0.000000,remain_time:0.000000,return:7\r\n"});
    // The failure line has to go first, or the emptiness check after the second query would find
    // it.
    output_.clear();
    EXPECT_EQ(kar_get_axis_plan_time_info(0, 1, &sum, &remain), 0);
    EXPECT_TRUE(call_lines().empty());
}

// The diagnostic line of the older position setter while the axis moves.
TEST_F(GoldenLog, PositionSetterBusyLine) {
    axes_->set_position(2, 321);
    // The hold keeps the axis busy at its place: the move of 50 is accepted but the position stays
    // 321, which is the value the diagnostic line must report.
    axes_->hold(2, true);
    ASSERT_EQ(kar_pmove(0, 2, 50, 0), 0);
    // The axis state has to be published before the setter runs, so that the setter can see the
    // axis moving. The capture is cleared after that to drop the lines of the move itself.
    axes_->publish();
    output_.clear();
    EXPECT_EQ(kar_set_position(0, 2, 0), 4);
    // The raw normalised output is used instead of call_lines(), which would filter out the line
    // starting with Err4.
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 2u);
    // Pos is where the axis stands, not the 0 that was asked for. The back-end's own
    // q7216_set_position call line, written when the setter succeeds, is absent here: exactly two
    // lines are expected.
    EXPECT_EQ(lines[0], "Err4  q7216_set_position Pos=321\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_set_position:CardNo:0,axis:2,current_position:0,return:4\r\n");
    // The hold is released before settle(2), so the started move can come to its end before the
    // test finishes.
    axes_->hold(2, false);
    settle(2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
