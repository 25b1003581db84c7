// The axis parameter file through the exported calls against a simulated controller: the file an
// upload writes (golden text), the download of that file into a fresh controller, the step codes,
// the conditions on bus axes and the 0x253 model, the path rule and the failure lines.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

#include "controller/axis_config_model.h"
#include "controller_api/param_file_path.h"
#include "controller_commands/pack.h"
#include "param_writes.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void spill(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The text with every line ended by CRLF, as the INI writer creates a new file.
std::string crlf(std::string_view text) {
    std::string out;
    for (const char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

// Two controller axes, one bus axis and one coordinate system.
mh::sim::ControllerProfile two_local_one_bus() {
    auto p = mh::sim::personas::ethercat();
    p.persona.axis_count = 2;
    p.bus_axes = 1;
    p.net_axes = 0;
    return p;
}

class ParaFileTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
        dir = mh::test::scratch_dir();
    }
    void open_as(const mh::sim::ControllerProfile& p, uint16_t coords = 1) {
        open(p);
        info().m_wCoordCount = coords;
    }
    // A file of this test's own in the process's scratch folder.
    std::string file(const char* name) const {
        return dir + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
    }

    mh::sim::AxisConfigModel cfg{ctl.sim};
    std::string dir;
};

// A file with a value of its own for every key of the three axes and the coordinate system
// (the logic and enable keys take what the setters accept).
std::string seed_file() {
    std::string t;
    for (int a = 0; a < 3; ++a) {
        const double d = a * 0.25;
        // The on/off keys alternate from axis to axis and differ within each call.
        const int odd = a % 2;
        char buf[4096];
        std::snprintf(
            buf, sizeof buf,
            "[ParaAxis%d]\r\nPulseMode=%d\r\nPulseUnit=%.3f\r\nBackLash=%.3f\r\nEncoderCountMode=%d\r\n"
            "EncoderCountReverse=%d\r\nStartVel=%.3f\r\nRunVel=%.3f\r\nStopVel=%.3f\r\nTacc=%.3f\r\nTdec=%.3f\r\n"
            "Tspara=%.3f\r\nPlanMode=%d\r\nHomeVelLow=%.3f\r\nHomeVelHigh=%.3f\r\nHomeTacc=%.3f\r\nHomeMode=%d\r\n"
            "HomeDir=%d\r\nHomeHighValid=%d\r\nHomeFinishMode=1\r\nHomeOffsetPos=%.3f\r\nHomingLatchSrc=1\r\n"
            "EzHighValid=%d\r\nSlValid=1\r\nSlSource=%d\r\nSlStopMode=%d\r\nSlPlimitValue=%.3f\r\nSlNlimitValue=%."
            "3f\r\n"
            "ElValid=%d\r\nElStopMode=1\r\nElHighValid=%d\r\nEMGValid=1\r\nEMGHighValid=%d\r\nAlmValid=%d\r\n"
            "AlmHighValid=%d\r\nInpValid=1\r\nInpHighValid=%d\r\nDstpValid=1\r\nDstpHighValid=%d\r\nDstpTime=%.3f\r\n"
            "PelMsgMapIoType=3\r\nPelMsgMapIoIndex=%d\r\nPelMsgMapIoFilter=%.3f\r\n"
            "NelMsgMapIoType=3\r\nNelMsgMapIoIndex=%d\r\nNelMsgMapIoFilter=0\r\n"
            "OrgMsgMapIoType=3\r\nOrgMsgMapIoIndex=%d\r\nOrgMsgMapIoFilter=%.3f\r\n"
            "EmgMsgMapIoType=3\r\nEmgMsgMapIoIndex=%d\r\nEmgMsgMapIoFilter=%.3f\r\n"
            "DstpMsgMapIoType=3\r\nDstpMsgMapIoIndex=%d\r\nDstpMsgMapIoFilter=%.3f\r\n"
            "AlmMsgMapIoType=3\r\nAlmMsgMapIoIndex=%d\r\nAlmMsgMapIoFilter=%.3f\r\n"
            "InpMsgMapIoType=3\r\nInpMsgMapIoIndex=%d\r\nInpMsgMapIoFilter=%.3f\r\n",
            a, a + 1, 2 + d, 0.5 + d, a + 2, 1 - odd, 3 + d, 400.0 + a, 5 + d, 0.06 + a / 100.0, 0.07 + a / 100.0,
            0.08 + a / 100.0, odd, 9 + d, 900.0 + a, 0.11 + a / 100.0, a + 1, odd, 1 - odd, 12 + d, odd, odd, 1 - odd,
            1300.0 + a, -1400.0 - a, odd, 1 - odd, odd, odd, 1 - odd, odd, 1 - odd, 0.15 + a / 100.0, 10 + a,
            0.016 + a / 1000.0, 11 + a, 12 + a, 0.018 + a / 1000.0, 13 + a, 0.019 + a / 1000.0, 14 + a,
            0.020 + a / 1000.0, 15 + a, 0.021 + a / 1000.0, 16 + a, 0.022 + a / 1000.0);
        t += buf;
    }
    t += "[ParaLiner0]\r\nStartVel=23.000\r\nRunVel=2400.000\r\nStopVel=25.000\r\nTacc=0.260\r\nTdec=0.270\r\n"
         "Tspara=0.028\r\n[CardInf]\r\nFileValid=65278\r\n";
    return t;
}

// A golden file of this folder, its lines ended by CRLF as the INI writer creates a new file.
std::string golden(const char* name) { return crlf(slurp(std::string(MOTIONHOST_PARAFILE_GOLDEN_DIR "/") + name)); }

// What an upload of the seed file's controller writes, after the NEL filter of axis 0 and the
// PEL filter of axis 1 were set to 2.5: the bus axis (2) has no keys of the controller's own axes.
const std::string kGolden = golden("parafile-two-local-one-bus.ini");

// The same seed on a 0x253 controller with one axis: the skipped settings keep their presets.
const std::string kGolden253 = golden("parafile-model-253.ini");

// The export names a download called, in order, from the call-log lines of one axis ("axis:<n>,").
std::vector<std::string> calls_for_axis(const std::vector<std::string>& calls, int axis) {
    std::vector<std::string> out;
    const std::string tag = ",axis:" + std::to_string(axis) + ",";
    for (const auto& l : calls)
        if (l.find(tag) != std::string::npos) out.push_back(l.substr(0, l.find(':')));
    return out;
}

mh::sim::ControllerProfile model_253_one_axis() {
    auto p = mh::sim::personas::model_253(20150101);
    p.persona.axis_count = 1;
    return p;
}

TEST_F(ParaFileTest, UploadWritesEveryKeyInTableOrder) {
    open_as(two_local_one_bus());
    ASSERT_EQ(info().m_wLocalAxes, 2);
    ASSERT_EQ(info().m_wTotalAxes, 3);
    const std::string seed = file("seed.ini"), path = file("up.ini");
    spill(seed, seed_file());
    ASSERT_EQ(tob_download_parafile_ex(kConn, seed.c_str()), 0);
    ASSERT_EQ(tob_set_axis_io_map(kConn, 0, 1, 3, 11, 2.5), 0);
    ASSERT_EQ(tob_set_axis_io_map(kConn, 1, 0, 3, 11, 2.5), 0);
    EXPECT_EQ(tob_upload_parafile_ex(kConn, path.c_str()), 0);
    EXPECT_EQ(slurp(path), kGolden);
    // The shorter name is the same call.
    EXPECT_EQ(tob_upload_parafile(kConn, file("up2.ini").c_str()), 0);
    EXPECT_EQ(slurp(file("up2.ini")), kGolden);
}

TEST_F(ParaFileTest, GoldenFileReproducesEverySettingInAFreshController) {
    open_as(two_local_one_bus());
    spill(file("golden.ini"), kGolden);
    EXPECT_EQ(tob_download_parafile(kConn, file("golden.ini").c_str()), 0);
    EXPECT_EQ(tob_upload_parafile_ex(kConn, file("again.ini").c_str()), 0);
    EXPECT_EQ(slurp(file("again.ini")), kGolden);
}

// EzHighValid is read as the index-pulse logic alone (parameter 50), and the reader's line shows
// ez_mode 0 and filter 0; the index-pulse mode (parameter 49) is not asked for.
TEST_F(ParaFileTest, UploadReadsTheIndexPulseLogicAlone) {
    open_as(two_local_one_bus());
    ASSERT_EQ(tob_set_ez_mode(kConn, 1, 1, 3, 0.0), 0);
    ctl.sim.clear_requests();
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    EXPECT_EQ(tob_upload_parafile_ex(kConn, file("up.ini").c_str()), 0);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    const auto asked = trace(ctl.sim);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "param 50/1"), 1);
    for (const auto& r : asked) EXPECT_NE(r.rfind("param 49/", 0), 0u) << r;
    std::vector<std::string> ez;
    for (const auto& l : log.calls())
        if (l.starts_with("tob_get_ez_mode:")) ez.push_back(l);
    EXPECT_EQ(ez, (std::vector<std::string>{
                      "tob_get_ez_mode:ConnectNo:5,axis:0,ez_logic:0,ez_mode:0,filter:0.000000,return:0\r\n",
                      "tob_get_ez_mode:ConnectNo:5,axis:1,ez_logic:1,ez_mode:0,filter:0.000000,return:0\r\n"}));
    const std::string text = slurp(file("up.ini"));
    EXPECT_NE(text.find("EzHighValid=1\r\n", text.find("[ParaAxis1]")), std::string::npos);
}

// The home profile is a fixed record: an empty list in its place is a reply short of it, so the
// read fails with 18 and the upload stops at that step (21018) before the axis's keys are written.
TEST_F(ParaFileTest, UploadStopsAtAnEmptyHomeProfile) {
    open_as(model_253_one_axis());
    spill(file("seed.ini"), seed_file());
    ASSERT_EQ(tob_download_parafile_ex(kConn, file("seed.ini").c_str()), 0);
    ctl.sim.script(372, Reply::ok(le(0, 4)));
    EXPECT_EQ(tob_upload_parafile_ex(kConn, file("up.ini").c_str()), 21018);
    EXPECT_EQ(slurp(file("up.ini")).find("HomeVelLow"), std::string::npos);
}

TEST_F(ParaFileTest, Model253KeepsThePresetsOfSkippedSettings) {
    open_as(model_253_one_axis());
    spill(file("seed.ini"), seed_file());
    ASSERT_EQ(tob_download_parafile_ex(kConn, file("seed.ini").c_str()), 0);
    EXPECT_EQ(tob_upload_parafile_ex(kConn, file("up.ini").c_str()), 0);
    EXPECT_EQ(slurp(file("up.ini")), kGolden253);
}

TEST_F(ParaFileTest, UploadKeepsOtherSectionsAndUpdatesKeysInPlace) {
    open_as(model_253_one_axis());
    spill(file("up.ini"), "; notes\r\n[Mine]\r\nA=1\r\n[ParaAxis0]\r\nRunVel=7\r\nOwnKey=x\r\n");
    ASSERT_EQ(tob_upload_parafile_ex(kConn, file("up.ini").c_str()), 0);
    const std::string text = slurp(file("up.ini"));
    EXPECT_EQ(text.rfind("; notes\r\n[Mine]\r\nA=1\r\n[ParaAxis0]\r\nRunVel=0.000\r\nOwnKey=x\r\nPulseMode=", 0), 0u)
        << text;
    EXPECT_EQ(text.substr(text.size() - 28), "[CardInf]\r\nFileValid=65278\r\n");
}

struct CallsCase {
    const char* name;
    bool model_253;
    int axis;
    std::vector<std::string> calls;
};

TEST_F(ParaFileTest, DownloadCallsTheSettersTheAxisTakes) {
    const std::vector<CallsCase> cases = {
        {"own axis",
         false,
         1,
         {"tob_set_inp_mode",           "tob_set_pulse_outmode",     "tob_set_equiv",          "tob_set_backlash_unit",
          "tob_set_counter_inmode",     "tob_set_counter_reverse",   "tob_set_profile_unit",   "tob_set_s_profile",
          "tob_set_plan_mode",          "tob_set_home_profile_unit", "tob_set_homemode",       "tob_set_home_pin_logic",
          "tob_set_home_position_unit", "tob_set_ez_mode",           "tob_set_softlimit_unit", "tob_set_io_dstp_mode",
          "tob_set_dec_stop_time",      "tob_set_el_mode",           "tob_set_emg_mode",       "tob_set_alm_mode",
          "tob_set_axis_io_map",        "tob_set_axis_io_map",       "tob_set_axis_io_map",    "tob_set_axis_io_map",
          "tob_set_axis_io_map",        "tob_set_axis_io_map",       "tob_set_axis_io_map",    "tob_set_inp_mode"}},
        {"bus axis",
         false,
         2,
         {"tob_set_equiv", "tob_set_profile_unit", "tob_set_s_profile", "tob_set_plan_mode",
          "tob_set_home_profile_unit", "tob_set_homemode", "tob_set_softlimit_unit", "tob_set_io_dstp_mode",
          "tob_set_dec_stop_time", "tob_set_emg_mode", "tob_set_axis_io_map", "tob_set_axis_io_map"}},
        {"0x253",
         true,
         0,
         {"tob_set_pulse_outmode", "tob_set_equiv", "tob_set_backlash_unit", "tob_set_counter_inmode",
          "tob_set_profile_unit", "tob_set_s_profile", "tob_set_home_profile_unit", "tob_set_homemode",
          "tob_set_home_pin_logic", "tob_set_softlimit_unit", "tob_set_el_mode", "tob_set_emg_mode",
          "tob_set_alm_mode"}},
    };
    spill(file("golden.ini"), kGolden);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tob_board_close(kConn);
        open_as(c.model_253 ? model_253_one_axis() : two_local_one_bus());
        mh::link::g_nCtrlLogMode = 1;
        DebugCapture log;
        EXPECT_EQ(tob_download_parafile_ex(kConn, file("golden.ini").c_str()), 0);
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        EXPECT_EQ(calls_for_axis(log.calls(), c.axis), c.calls);
    }
}

TEST_F(ParaFileTest, MissingKeysTakeTheDownloadDefaults) {
    open_as(model_253_one_axis());
    spill(file("bare.ini"), "[CardInf]\r\nFileValid=65278\r\n");
    ASSERT_EQ(tob_download_parafile_ex(kConn, file("bare.ini").c_str()), 0);
    double lo = 0, hi = 0, acc = 0, dec = 0, pu = 0, tacc = 0, tdec = 0, run = 0, np = 0, pp = 0;
    EXPECT_EQ(tob_get_home_profile_unit(kConn, 0, &lo, &hi, &acc, &dec), 0);
    EXPECT_EQ(tob_get_equiv(kConn, 0, &pu), 0);
    EXPECT_EQ(tob_get_vector_profile_unit(kConn, 0, &lo, &run, &tacc, &tdec, &hi), 0);
    uint16_t en = 0, src = 0, act = 0, el = 9, alm = 9, logic = 0, mode = 0, action = 0;
    EXPECT_EQ(tob_get_softlimit_unit(kConn, 0, &en, &src, &act, &np, &pp), 0);
    EXPECT_EQ(tob_get_el_mode(kConn, 0, &el, &logic, &mode), 0);
    EXPECT_EQ(tob_get_alm_mode(kConn, 0, &alm, &logic, &action), 0);
    EXPECT_DOUBLE_EQ(acc, 1.0);
    EXPECT_DOUBLE_EQ(dec, 1.0);
    EXPECT_DOUBLE_EQ(pu, 1.0);
    EXPECT_DOUBLE_EQ(run, 1000.0);
    EXPECT_NEAR(tacc, 0.002, 1e-9);  // the controller keeps it as an f32
    EXPECT_DOUBLE_EQ(np, -1000.0);
    EXPECT_DOUBLE_EQ(pp, 1000.0);
    EXPECT_EQ(el, 1);
    EXPECT_EQ(alm, 1);
}

// How the controller answers, and the code the operation returns.
struct StepCase {
    const char* name;
    bool upload;
    std::function<void(mh::sim::SimulatedController&)> arrange;
    uint16_t expected;
};

TEST_F(ParaFileTest, StepStatusesAndTheirCodes) {
    const std::vector<StepCase> cases = {
        {"pulse mode answers 22", false, [](auto& c) { c.params.refuse(14, 22); }, 14022},
        // The single-parameter readers report a failed read through the value, not the status.
        {"pulse mode read refused", true, [](auto& c) { c.params.refuse(14, 22); }, 0},
        {"plan mode unknown passes", false, [](auto& c) { c.params.refuse(112, 17); }, 0},
        {"plan mode 1010 passes", false, [](auto& c) { c.params.refuse(112, 1010); }, 0},
        {"plan mode read 1010 passes", true, [](auto& c) { c.params.refuse(112, 1010); }, 0},
        {"signal map read 1010 passes", true, [](auto& c) { c.sim.script(134, Reply::status(1010)); }, 0},
        {"signal map read 17 passes", true, [](auto& c) { c.sim.script(134, Reply::status(17)); }, 0},
        {"signal map read 5", true, [](auto& c) { c.sim.script(134, Reply::status(5)); }, 32005},
        {"equivalent 3", false, [](auto& c) { c.params.refuse(106, 3); }, 15003},
        {"vector profile 17", false, [](auto& c) { c.sim.script(394, Reply::status(17)); }, 50017},
        {"vector profile read 5", true, [](auto& c) { c.sim.script(395, Reply::status(5)); }, 50005},
        // The axis S step passes a 17; the coordinate system's does not.
        {"S parameter 17", false, [](auto& c) { c.params.refuse(63, 17); }, 51017},
        {"negative status", false, [](auto& c) { c.params.refuse(106, -1); }, 14999},
        {"counter readers never fail", true,
         [](auto& c) {
             c.params.refuse(15, 5);
             c.params.refuse(48, 5);
         },
         0},
        // Last: the axis stays held for the rest of the test.
        {"axis moving", false,
         [](auto& c) {
             c.axes.hold(0, true);
             c.axes.start_move(0, 100.0);
         },
         14022},
    };
    spill(file("golden.ini"), kGolden);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tob_board_close(kConn);
        open_as(two_local_one_bus());
        for (uint16_t id : {14, 15, 48, 63, 106, 112}) ctl.params.refuse(id, 0);
        c.arrange(ctl);
        const std::string path = file(c.upload ? "out.ini" : "golden.ini");
        EXPECT_EQ(
            c.upload ? tob_upload_parafile_ex(kConn, path.c_str()) : tob_download_parafile_ex(kConn, path.c_str()),
            c.expected);
    }
}

TEST_F(ParaFileTest, CoordinateSParameterBeyond32BitsIsRefusedUnsent) {
    open_as(model_253_one_axis());
    spill(file("p.ini"), "[ParaLiner0]\r\nTspara=4294967.295\r\n[CardInf]\r\nFileValid=65278\r\n");
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("p.ini").c_str()), 51002);
    for (const auto& w : param_writes(ctl.sim)) EXPECT_NE(w.rfind("63/128=", 0), 0u) << w;
    spill(file("p.ini"), "[ParaLiner0]\r\nTspara=nan\r\n[CardInf]\r\nFileValid=65278\r\n");
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("p.ini").c_str()), 51002);
    spill(file("p.ini"), "[ParaLiner0]\r\nTspara=1.5\r\n[CardInf]\r\nFileValid=65278\r\n");
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("p.ini").c_str()), 0);
    const auto writes = param_writes(ctl.sim);
    EXPECT_NE(std::find(writes.begin(), writes.end(), "63/128=1500"), writes.end());
}

TEST_F(ParaFileTest, CoordinateSParameterIsQueuedInPackMode) {
    open_as(model_253_one_axis());
    spill(file("p.ini"), "[ParaLiner0]\r\nTspara=1.5\r\n[CardInf]\r\nFileValid=65278\r\n");
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("p.ini").c_str()), 0);
    for (const auto& w : param_writes(ctl.sim)) EXPECT_NE(w.rfind("63/128=", 0), 0u) << w;
    // The entry: u16 318, u16 crd, u16 s mode 0, f64 Tspara.
    const Bytes entry = cat({le(318, 2), le(0, 2), le(0, 2), f64le(1.5)});
    Bytes packed(mh::ctrlcmd::kPackBufferSize);
    packed.resize(mh::ctrlcmd::pack_contents(kConn, packed.data()));
    EXPECT_NE(std::search(packed.begin(), packed.end(), entry.begin(), entry.end()), packed.end());
}

TEST_F(ParaFileTest, FileNotMarkedValidIsRefusedUnsentAndUnlogged) {
    open_as(two_local_one_bus());
    for (const char* text : {"", "[CardInf]\r\nFileValid=65277\r\n", "[ParaAxis0]\r\nPulseMode=1\r\n"}) {
        SCOPED_TRACE(text);
        spill(file("p.ini"), text);
        mh::link::g_nCtrlLogMode = 1;
        DebugCapture log;
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_download_parafile_ex(kConn, file("p.ini").c_str()), 2104);
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        EXPECT_TRUE(requests(ctl.sim).empty());
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("never-written.ini").c_str()), 2104);
}

TEST_F(ParaFileTest, FailedUploadKeepsTheFileValidMark) {
    open_as(two_local_one_bus());
    spill(file("seed.ini"), seed_file());
    ASSERT_EQ(tob_download_parafile_ex(kConn, file("seed.ini").c_str()), 0);
    ASSERT_EQ(tob_upload_parafile_ex(kConn, file("up.ini").c_str()), 0);
    const std::string before = slurp(file("up.ini"));
    ctl.sim.script(395, Reply::status(5));
    EXPECT_EQ(tob_upload_parafile_ex(kConn, file("up.ini").c_str()), 50005);
    EXPECT_EQ(slurp(file("up.ini")), before);
    ctl.params.refuse(14, 22);
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("up.ini").c_str()), 14022);
    ctl.params.refuse(14, 0);
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("up.ini").c_str()), 0);
}

// The file goes into a folder that is there: an upload never creates one, and a folder that is
// missing gives 2 before anything is read. A drive's root is there whenever the drive is.
TEST_F(ParaFileTest, UploadIntoAMissingFolderGives2AndCreatesNothing) {
    open_as(two_local_one_bus());
    const std::string host_dir = file("nodir");
    const std::string drive_dir = mh::test::drive_c() + "/nodir-" + std::to_string(mh::platform::current_process_id());
    const std::string names[] = {
        host_dir + "/para.ini",
        "c:\\nodir-" + std::to_string(mh::platform::current_process_id()) + "\\para.ini",
        host_dir + "/deeper/para.ini",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_upload_parafile_ex(kConn, name.c_str()), 2);
        EXPECT_TRUE(trace(ctl.sim).empty());
    }
    EXPECT_FALSE(std::filesystem::exists(host_dir));
    EXPECT_FALSE(std::filesystem::exists(drive_dir));
    // The drive's root and an existing folder take the file.
    const std::string root_name = "c:\\rootpara-" + std::to_string(mh::platform::current_process_id()) + ".ini";
    EXPECT_EQ(tob_upload_parafile_ex(kConn, root_name.c_str()), 0);
    std::filesystem::create_directory(host_dir);
    EXPECT_EQ(tob_upload_parafile_ex(kConn, (host_dir + "/para.ini").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(host_dir + "/para.ini"));
}

TEST_F(ParaFileTest, UploadThatCannotWriteItsFileGives2) {
    open_as(two_local_one_bus());
    // A folder stands where the file would go.
    const std::string path = file("taken.ini");
    std::filesystem::create_directory(path);
    EXPECT_EQ(tob_upload_parafile_ex(kConn, path.c_str()), 2);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

struct FailureLineCase {
    const char* name;
    bool upload;
    uint16_t conn;
    std::string file_name;  // "<null>": a null pointer
    uint16_t expected;
    std::string line;
};

TEST_F(ParaFileTest, FailuresWriteOneLineWhateverTheLogMode) {
    open_as(two_local_one_bus());
    ctl.params.refuse(14, 22);
    ctl.sim.on_command(395, [](const Request&) { return Reply::status(5); });
    spill(file("golden.ini"), kGolden);
    const std::string g = file("golden.ini");
    const std::string long_name(256, 'a');
    const std::vector<FailureLineCase> cases = {
        {"download step", false, kConn, g, 14022, "tob_download_parafile(ConnectNo:5,FileName:" + g + ")=14022\n"},
        {"upload step", true, kConn, g, 50005, "tob_upload_parafile(ConnectNo:5,FileName:" + g + ")=50005\n"},
        {"number", true, 300, g, 9, "tob_upload_parafile(ConnectNo:300,FileName:" + g + ")=9\n"},
        {"not open", false, 7, g, 9, "tob_download_parafile(ConnectNo:7,FileName:" + g + ")=9\n"},
        {"upload not open", true, 7, g + "x", 9, "tob_upload_parafile(ConnectNo:7,FileName:" + g + "x)=9\n"},
        {"null name", true, kConn, "<null>", 2, "tob_upload_parafile(ConnectNo:5,FileName:(null))=2\n"},
        {"line break", true, 7, "a\r\nb.ini", 9, "tob_upload_parafile(ConnectNo:7,FileName:a  b.ini)=9\n"},
        {"too long", false, kConn, long_name, 2, "tob_download_parafile(ConnectNo:5,FileName:" + long_name + ")=2\n"},
        // Read no further than the name a call takes and one more character.
        {"longer still", false, kConn, long_name + "bbbb", 2,
         "tob_download_parafile(ConnectNo:5,FileName:" + long_name + ")=2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogNothing;
        DebugCapture log;
        const char* name = c.file_name == "<null>" ? nullptr : c.file_name.c_str();
        EXPECT_EQ(c.upload ? tob_upload_parafile_ex(c.conn, name) : tob_download_parafile_ex(c.conn, name), c.expected);
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
    // Nothing was written for the connection that is not open.
    EXPECT_FALSE(std::filesystem::exists(g + "x"));
}

TEST_F(ParaFileTest, SuccessIsNotLogged) {
    open_as(model_253_one_axis());
    spill(file("seed.ini"), seed_file());
    DebugCapture log;
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("seed.ini").c_str()), 0);
    EXPECT_EQ(tob_upload_parafile_ex(kConn, file("up.ini").c_str()), 0);
    EXPECT_EQ(tob_download_parafile_ex(kConn, file("up.ini").c_str()), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(ParameterFilePath, NamesResolveByTheirSeparators) {
    const std::string exe = mh::platform::executable_dir();
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"para.ini", exe + "para.ini"},
        {"sub/para.ini", exe + "sub/para.ini"},
        {"c:\\machine\\para.ini", "c:\\machine\\para.ini"},
        {"dir\\para.ini", "dir\\para.ini"},
        {"/var/tmp/para.ini", "/var/tmp/para.ini"},
#ifdef _WIN32
        // A drive path with forward slashes is the system's own.
        {"C:/machine/para.ini", "C:/machine/para.ini"},
#else
        {"C:/machine/para.ini", exe + "C:/machine/para.ini"},
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(mh::ctrlapi::resolve_parameter_file_path(c.name), c.path) << c.name;
}

TEST_F(ParaFileTest, DriveAndRelativeNamesReachTheirFiles) {
    open_as(model_253_one_axis());
    std::filesystem::create_directories(mh::test::drive_c() + "/machine");
    ASSERT_EQ(tob_upload_parafile_ex(kConn, "c:\\machine\\para.ini"), 0);
    EXPECT_EQ(slurp(mh::test::drive_c() + "/machine/para.ini").substr(0, 13), "[ParaAxis0]\r\n");
    const std::string bare = "parafile-" + std::to_string(mh::platform::current_process_id()) + ".ini";
    ASSERT_EQ(tob_upload_parafile_ex(kConn, bare.c_str()), 0);
    const std::string beside = mh::platform::executable_dir() + bare;
    EXPECT_EQ(slurp(beside).substr(0, 13), "[ParaAxis0]\r\n");
    std::remove(beside.c_str());
    // A drive this host does not have names no file.
    EXPECT_EQ(tob_upload_parafile_ex(kConn, "q:\\para.ini"), 2);
}

}  // namespace MH_TEST_UNIT
}  // namespace
