// Opening a controller: the exact requests of the open and the probe for each kind of
// controller, the controller information they leave, the open flags, and the connection's life.
#include <cstring>
#include <fstream>

#include "controller_commands/generic.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::ctrlapi::controller_info;
using mh::ctrlapi::g_nCtrlOpenCount;
using mh::sim::ControllerProfile;
using mh::sim::Reply;
namespace personas = mh::sim::personas;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class OpenTest : public RoadTest {
protected:
    // Opens with every probe and keeps what was sent.
    void init(const ControllerProfile& profile, uint16_t flags = 2, uint16_t expect = 0) {
        ctl.apply(profile);
        ctl.sim.clear_requests();
        ASSERT_EQ(tob_board_init(kConn, flags, ip(), 0), expect);
    }
};

struct Expected {
    uint16_t total_axes, local_axes, inputs, input_ports, outputs, output_ports, coords;
    int32_t type_id, bus_kind;
};

void expect_counts(const mh::ctrlapi::ControllerInfo& info, const Expected& e) {
    EXPECT_EQ(info.m_wTotalAxes, e.total_axes);
    EXPECT_EQ(info.m_wLocalAxes, e.local_axes);
    EXPECT_EQ(info.m_wTotalInputs, e.inputs);
    EXPECT_EQ(info.m_wInputPorts, e.input_ports);
    EXPECT_EQ(info.m_wTotalOutputs, e.outputs);
    EXPECT_EQ(info.m_wOutputPorts, e.output_ports);
    EXPECT_EQ(info.m_wCoordCount, e.coords);
    EXPECT_EQ(info.m_nTypeId, e.type_id);
    EXPECT_EQ(info.m_nBusKind, e.bus_kind);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(OpenTest, NoBusControllerSequenceAndInformation) {
    ControllerProfile profile = personas::standalone();
    profile.persona.extra_axis_count = 2;
    profile.extra_inputs = 8;
    profile.extra_outputs = 40;
    profile.net_axes = 2;
    profile.net_inputs = 5;
    profile.net_outputs = 6;
    init(profile);

    const std::vector<std::string> expected = {
        "cmd 76(0)",  // the link's own probe
        "read 0x1",   // is there an extension?
        "cmd 74",
        "cmd 73",
        "cmd 75",
        "var g_Version",  // identity
        "cmd 76(0)",
        "cmd 76(255)",  // own axes, axes beyond them
        "param 70/0",
        "param 71/0",
        "param 70/255",
        "param 71/255",
        "var g_AxisNumNet",
        "var g_InputNumNet",
        "var g_OutputNumNet",
        "cmd 1002",
        "var g_InputNumNet",
        "var g_OutputNumNet",  // asked, not used
        "cmd 1043",
        "cmd 210",
    };
    EXPECT_EQ(trace(ctl.sim), expected);

    expect_counts(info(), {6, 4, 32, 1, 58, 2, 4, 0x955, 3});
    EXPECT_EQ(info().m_byConnectType, 2);
    EXPECT_EQ(info().m_dwFirmwareDate, 20221117u);
    EXPECT_EQ(info().m_nHardwareVersion, 0x0102);
    EXPECT_EQ(info().m_nVarVersion, 20221117);
    EXPECT_EQ(info().m_wNetAxes, 2);
    EXPECT_EQ(info().m_wNetInputs, 5);
    EXPECT_EQ(info().m_wNetOutputs, 6);
    EXPECT_EQ(info().m_nUnitLevel, 0x1001);
    EXPECT_EQ(info().m_anInfoWords[0], 4);
    EXPECT_EQ(info().m_anFirmwareVersion[0], 2);
    EXPECT_EQ(info().m_anFirmwareVersion[1], 4);
    EXPECT_EQ(info().m_anFirmwareVersion[2], 5);
}

TEST_F(OpenTest, FieldbusControllersSequenceAndInformation) {
    const std::vector<std::string> expected = {
        "cmd 76(0)",
        "read 0x1",
        "cmd 74",
        "cmd 73",
        "cmd 75",
        "var g_Version",
        "cmd 76(0)",
        "cmd 1000",
        "var g_AxisNumNet",  // bus axes
        "param 70/0",
        "param 71/0",
        "cmd 1002",
        "var g_InputNumNet",
        "var g_OutputNumNet",  // bus IO
        "cmd 1043",
        "cmd 210",
    };
    {
        SCOPED_TRACE("EtherCAT master");
        init(personas::ethercat());
        EXPECT_EQ(trace(ctl.sim), expected);
        // 4 own + 2 on the bus + 1 counted by the variable; local IO + bus IO.
        expect_counts(info(), {7, 4, 48, 2, 28, 1, 4, 0x957, 1});
        tob_board_close(kConn);
    }
    {
        SCOPED_TRACE("RTEX master");
        init(personas::rtex());
        EXPECT_EQ(trace(ctl.sim), expected);
        expect_counts(info(), {7, 4, 24, 1, 20, 1, 4, 0x955, 2});
    }
}

TEST_F(OpenTest, OlderFirmwareSkipsTheNetVariablesAndOlderBusCommandsFallBack) {
    // g_Version at or below 20160811: no net variables on a controller without bus.
    ControllerProfile old = personas::model_253(20180101);
    init(old);
    const auto t = trace(ctl.sim);
    EXPECT_EQ(std::count(t.begin(), t.end(), "var g_AxisNumNet"), 0);
    expect_counts(info(), {4, 4, 20, 1, 20, 1, 2, 0x253, 3});
    EXPECT_EQ(info().m_nUnitLevel, 0);
    tob_board_close(kConn);

    // A bus master without commands 1000/1002: axes beyond its own and the parameters at 255.
    ControllerProfile bus = personas::ethercat();
    bus.knows_bus_counts = false;
    bus.persona.extra_axis_count = 3;
    bus.extra_inputs = 10;
    bus.extra_outputs = 0xFFFF;  // unreadable: counts as 0
    init(bus);
    EXPECT_EQ(info().m_wTotalAxes, 4 + 3 + 1);
    EXPECT_EQ(info().m_wTotalInputs, 16 + 10);
    EXPECT_EQ(info().m_wTotalOutputs, 12);
}

TEST_F(OpenTest, TypeWordBits) {
    struct Case {
        uint32_t word;
        int32_t type_id;
        uint8_t busy;
        int32_t bus;
    } cases[] = {
        {0x80010123u, 0x0123, 0, 1},  // negative: bus kind from bits 16-19
        {0x80021253u, 0x1253, 1, 2},  // busy-retry bit stays in the type id
        {0x80030955u, 0x0955, 0, 3}, {0x00001955u, 0x1955, 1, 3}, {0x00000765u, 0x0765, 0, 1},  // the EtherCAT models
        {0x00000257u, 0x0257, 0, 1}, {0x00010757u, 0x0757, 0, 1}, {0x00000957u, 0x0957, 0, 1},
        {0x00000955u, 0x0955, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        ctl.sim.script(73, Reply::ok(le(c.word, 4)));
        init(personas::standalone());
        EXPECT_EQ(info().m_nTypeId, c.type_id);
        EXPECT_EQ(info().m_bBusyRetry, c.busy);
        EXPECT_EQ(info().m_nBusKind, c.bus);
        tob_board_close(kConn);
    }
}

TEST_F(OpenTest, ControllerInformationForms) {
    ControllerProfile profile = personas::standalone();
    profile.persona.feature_levels = {0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008};
    init(profile);
    // Reply words 11-18 are io-map, table, conti-io, spare, profile, extra-encoder, segment, unit.
    EXPECT_EQ(info().m_nIoMapLevel, 0x1001);
    EXPECT_EQ(info().m_nTableLevel, 0x1002);
    EXPECT_EQ(info().m_nContiIoLevel, 0x1003);
    EXPECT_EQ(info().m_nSpareLevel, 0x1004);
    EXPECT_EQ(info().m_nProfileLevel, 0x1005);
    EXPECT_EQ(info().m_nExtraEncoderLevel, 0x1006);
    EXPECT_EQ(info().m_nSegmentLevel, 0x1007);
    EXPECT_EQ(info().m_nUnitLevel, 0x1008);
    tob_board_close(kConn);

    auto id = ctl.identity.get();
    id.info_form = mh::sim::ControllerInfoForm::kShort;
    ctl.identity.set(id);
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_board_init(kConn, 2, ip(), 0), 0);
    EXPECT_EQ(info().m_anInfoWords[0], 4);
    EXPECT_EQ(info().m_nUnitLevel, 0);
    EXPECT_EQ(info().m_nIoMapLevel, 0);
    tob_board_close(kConn);

    init(personas::without_info());
    EXPECT_EQ(info().m_anInfoWords[0], 3);
    EXPECT_EQ(info().m_nUnitLevel, 0);
    EXPECT_EQ(info().m_nProfileLevel, 0);
}

TEST_F(OpenTest, FailedInformationReadKeepsTheRecord) {
    // A first open fills every word of the record; a reopen whose command 1043 fails keeps
    // them, except that a controller without the command marks word 0 and clears the levels.
    ControllerProfile profile = personas::standalone();
    profile.persona.feature_levels = {0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008};
    const struct {
        const char* name;
        Reply reply;
        int32_t word0;
        bool levels_kept;
    } cases[] = {
        {"controller status", Reply::status(30), 0x3300, true},
        {"reply shorter than the eleven words", Reply::ok(le(0x7777, 4)), 0x3300, true},
        {"command unknown (17)", Reply::status(17), 3, false},
        {"form not supported (24)", Reply::status(24), 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        init(profile);
        info().m_anInfoWords[0] = 0x3300;
        info().m_anInfoWords[10] = 0x3310;
        tob_board_close(kConn);
        ctl.sim.script(1043, c.reply);
        init(profile);
        EXPECT_EQ(info().m_anInfoWords[0], c.word0);
        EXPECT_EQ(info().m_anInfoWords[10], 0x3310);
        EXPECT_EQ(info().m_nIoMapLevel, c.levels_kept ? 0x1001 : 0);
        EXPECT_EQ(info().m_nTableLevel, c.levels_kept ? 0x1002 : 0);
        EXPECT_EQ(info().m_nProfileLevel, c.levels_kept ? 0x1005 : 0);
        EXPECT_EQ(info().m_nUnitLevel, c.levels_kept ? 0x1008 : 0);
        tob_board_close(kConn);
    }
}

TEST_F(OpenTest, NoProbeFlagSendsOnlyTheReleaseQuery) {
    init(personas::ethercat(), 0x82);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 210"}));
    EXPECT_EQ(info().m_nTypeId, 0x955);
    EXPECT_EQ(info().m_wTotalAxes, 6);
    EXPECT_EQ(info().m_wCoordCount, 8);
    EXPECT_EQ(info().m_byConnectType, 2);
    EXPECT_EQ(info().m_anFirmwareVersion[1], 4);
    tob_board_close(kConn);

    // The _ex form probes for the extension whatever the flags say.
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_board_init_ex(kConn, 0x82, ip(), 0, 8, 0, 1), 0);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"read 0x1", "cmd 210"}));
}

TEST_F(OpenTest, ExtendedOpenProbesOnceAndLogsItsOwnLines) {
    DebugCapture log;
    mh::ctrlapi::g_nCtrlOpenCount = 0;
    std::ofstream(mh::test::drive_c() + "/CardConfig.ini") << "[DebugConfig]\r\nOutputEnable=1\r\n";
    ctl.apply(personas::standalone());
    ASSERT_EQ(tob_board_init_ex(kConn, 2, ip(), 9600, 7, 1, 2), 0);
    std::remove((mh::test::drive_c() + "/CardConfig.ini").c_str());
    const auto t = trace(ctl.sim);
    EXPECT_EQ(std::count(t.begin(), t.end(), "read 0x1"), 1);
    const auto lines = log.calls();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "tob_board_init_ex:ConnectNo:5,TotalAxisNum:4, TotalInNum:24, TotalInPortNum:1,TotalOutNum:18,"
              "TotalOutPortNum:1,TotalLinerNum:4\r\n");
    EXPECT_EQ(lines.back(), "tob_board_init_ex:ConnectNo:5,type:2, pconnectstring:" + std::string(ip()) +
                                ",dwBaudRate:9600,dwByteSize:7,dwParity:1,dwStopBits:2,return:0\r\n");
    EXPECT_EQ(g_nCtrlOpenCount, 1);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
}

TEST_F(OpenTest, QuickOpenReadsAxesAndTypeOnly) {
    init(personas::ethercat(), 0x8002);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 76(0)", "cmd 76(0)", "cmd 73", "cmd 210"}));
    EXPECT_EQ(info().m_wTotalAxes, 4);
    EXPECT_EQ(info().m_wLocalAxes, 4);
    EXPECT_EQ(info().m_nTypeId, 0x957);
    EXPECT_EQ(info().m_wCoordCount, 0);
    EXPECT_EQ(info().m_wTotalInputs, 64);
    EXPECT_EQ(info().m_wOutputPorts, 2);
    EXPECT_EQ(info().m_dwFirmwareDate, 0u);
    tob_board_close(kConn);

    // A failing type query is the open's answer; the link stays open.
    ctl.sim.script(73, Reply::status(33));
    init(personas::standalone(), 0x8002, 33);
    EXPECT_EQ(tob_get_connect_status(kConn), 1);
}

TEST_F(OpenTest, AxisTotalIsCutToTheHostArrays) {
    ControllerProfile many = personas::standalone();
    many.persona.axis_count = 60;
    many.persona.extra_axis_count = 10;
    init(many);
    EXPECT_EQ(info().m_wTotalAxes, 64);
    EXPECT_EQ(info().m_wLocalAxes, 60);
    tob_board_close(kConn);

    ControllerProfile bus = personas::ethercat();
    bus.bus_axes = 200;
    init(bus);
    EXPECT_EQ(info().m_wTotalAxes, 64);
    tob_board_close(kConn);

    ControllerProfile huge = personas::standalone();
    huge.persona.axis_count = 100;
    init(huge, 0x8002);
    EXPECT_EQ(info().m_wTotalAxes, 64);
}

TEST_F(OpenTest, ProbeFailureLeavesTheDefaults) {
    ctl.sim.script(75, Reply::status(17));
    init(personas::standalone());
    // Identity up to the failure, counts at the probe's defaults.
    EXPECT_EQ(info().m_nTypeId, 0x955);
    expect_counts(info(), {6, 6, 64, 2, 48, 2, 4, 0x955, 3});
    EXPECT_EQ(trace(ctl.sim),
              (std::vector<std::string>{"cmd 76(0)", "read 0x1", "cmd 74", "cmd 73", "cmd 75", "cmd 210"}));
}

TEST_F(OpenTest, Lifecycle) {
    mh::ctrlapi::g_nCtrlOpenCount = 0;
    init(personas::standalone());
    EXPECT_EQ(g_nCtrlOpenCount, 1);
    EXPECT_EQ(tob_get_connect_status(kConn), 1);

    // A second open of an open connection changes nothing.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_board_init(kConn, 2, ip(), 0), 11);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_EQ(g_nCtrlOpenCount, 1);

    int16_t count = 0;
    uint32_t ids[255] = {};
    uint16_t types[255] = {};
    ASSERT_EQ(tob_get_CardInfList(&count, ids, types), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], 0x955u | 3u << 16);
    EXPECT_EQ(types[0], 2);

    EXPECT_EQ(tob_board_close(kConn), 0);
    EXPECT_EQ(info().m_byConnectType, 0);
    EXPECT_EQ(g_nCtrlOpenCount, 0);
    EXPECT_EQ(tob_get_connect_status(kConn), 0);
    EXPECT_EQ(tob_board_close(kConn), 0);  // closing twice is harmless
    EXPECT_EQ(g_nCtrlOpenCount, 0);

    init(personas::standalone());
    EXPECT_EQ(tob_get_connect_status(kConn), 1);
    EXPECT_EQ(g_nCtrlOpenCount, 1);

    EXPECT_EQ(tob_board_init(255, 2, ip(), 0), 9);
    EXPECT_EQ(tob_board_close(255), 9);
    EXPECT_EQ(tob_get_connect_status(255), 0);
}

TEST_F(OpenTest, ConnectionStatusAfterThePeerDrops) {
    g_nCtrlOpenCount = 0;
    init(personas::standalone());
    ASSERT_EQ(tob_set_timeout(kConn, 300), 0);
    ctl.sim.drop_connections();
    ASSERT_TRUE(ctl.sim.wait_open_connections(0, 5000));
    // The first request after the drop may still leave; a later one finds the link gone.
    uint16_t status = 1;
    for (int i = 0; i < 20 && status == 1; ++i) status = tob_get_connect_status(kConn);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(tob_get_connect_status(kConn), 0);
    EXPECT_EQ(tob_check_done(kConn, 0), 0);
    // The connection still counts as open until the application closes it, and opening it
    // again does not count it twice.
    EXPECT_EQ(info().m_byConnectType, 2);
    ASSERT_EQ(tob_board_init(kConn, 2, ip(), 0), 0);
    EXPECT_EQ(tob_get_connect_status(kConn), 1);
    EXPECT_EQ(g_nCtrlOpenCount, 1);
    EXPECT_EQ(tob_board_close(kConn), 0);
    EXPECT_EQ(info().m_byConnectType, 0);
    EXPECT_EQ(g_nCtrlOpenCount, 0);
}

TEST_F(OpenTest, ResetsCloseTheConnection) {
    open();
    EXPECT_EQ(tob_soft_reset(kConn), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{80}));
    EXPECT_EQ(tob_get_connect_status(kConn), 0);

    open();
    EXPECT_EQ(tob_board_reset(kConn), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{82}));
    EXPECT_EQ(info().m_byConnectType, 0);

    open();
    ctl.sim.script(247, Reply::status(17));
    EXPECT_EQ(fexs_reset_canopen(kConn), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{247, 80}));
    EXPECT_EQ(last_args(ctl.sim, 247), (Bytes{0}));
    ctl.sim.clear_requests();
    EXPECT_EQ(fexs_reset_etc(kConn), 0);
    EXPECT_EQ(last_args(ctl.sim, 247), (Bytes{2}));
    EXPECT_EQ(fexs_reset_rtex(kConn), 0);
    EXPECT_EQ(last_args(ctl.sim, 247), (Bytes{4}));
    EXPECT_EQ(tob_get_connect_status(kConn), 1);
}

TEST_F(OpenTest, IdentityQueries) {
    init(personas::standalone());
    int32_t firm = 0, date = 0, version = 0, axes = 0, liners = 0;
    ASSERT_EQ(tob_get_card_soft_version(kConn, &firm, &date), 0);
    EXPECT_EQ(firm, 0x955);
    EXPECT_EQ(date, 20221117);
    ctl.sim.script(73, Reply::ok(le(0x80010123u, 4)));
    ASSERT_EQ(tob_get_card_soft_version(kConn, &firm, &date), 0);
    EXPECT_EQ(firm, 0x123 * 16 + 14);
    ASSERT_EQ(tob_get_card_version(kConn, &version), 0);
    EXPECT_EQ(version, 0x0102);
    ASSERT_EQ(tob_get_total_axes(kConn, &axes), 0);
    EXPECT_EQ(axes, 4);
    ASSERT_EQ(tob_get_total_liners(kConn, &liners), 0);
    EXPECT_EQ(liners, 4);
    uint32_t lib = 0;
    ASSERT_EQ(tob_get_card_lib_version(&lib), 0);
    EXPECT_EQ(lib, 20221117u);

    double values[1024] = {};
    uint32_t count = 0;
    ASSERT_EQ(tob_read_var_ex(kConn, "g_Version", values, &count), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_DOUBLE_EQ(values[0], 20221117.0);
    EXPECT_EQ(tob_read_var_ex(kConn, nullptr, values, &count), 2);

    // A closed connection: the liner count reads 2 and the call still succeeds.
    tob_board_close(kConn);
    ASSERT_EQ(tob_get_total_liners(kConn, &liners), 0);
    EXPECT_EQ(liners, 2);
}

TEST_F(OpenTest, ReleaseTextIsAlwaysTerminated) {
    init(personas::standalone());
    char text[100];
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(tob_get_release_version(kConn, text), 0);
    EXPECT_STREQ(text, "V2.4.5");

    // 100 characters without a terminator: 99 are kept and terminated.
    ctl.sim.script(210, Reply::ok(Bytes(100, 'A')));
    ASSERT_EQ(tob_get_release_version(kConn, text), 0);
    EXPECT_EQ(std::strlen(text), 99u);

    // Only the text and its terminator are written: a buffer sized for a short text is enough.
    ctl.sim.script(210, Reply::ok(Bytes{'V', '1', 0}));
    char small[8];
    std::memset(small, 'x', sizeof small);
    ASSERT_EQ(tob_get_release_version(kConn, small), 0);
    EXPECT_STREQ(small, "V1");
    EXPECT_EQ(small[3], 'x') << "nothing past the terminator";

    ctl.sim.script(210, Reply::ok(Bytes(101, 'A')));
    EXPECT_EQ(tob_get_release_version(kConn, text), 100);
    EXPECT_STREQ(text, "");

    // A refused read hands its status back with the empty text; a reply with no text is empty and 0.
    std::memset(text, 'x', sizeof text);
    ctl.sim.script(210, Reply::status(61));
    EXPECT_EQ(tob_get_release_version(kConn, text), 61);
    EXPECT_STREQ(text, "");
    std::memset(text, 'x', sizeof text);
    ctl.sim.script(210, Reply::ok());
    EXPECT_EQ(tob_get_release_version(kConn, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(tob_get_release_version(kConn, nullptr), 2);
}

TEST_F(OpenTest, BusCounts) {
    init(personas::ethercat());
    int32_t axes = 0;
    ASSERT_EQ(fexs_get_total_axes(kConn, &axes), 0);
    EXPECT_EQ(axes, 3);
    uint16_t in = 0, out = 0;
    ASSERT_EQ(fexs_get_total_ionum(kConn, &in, &out), 0);
    EXPECT_EQ(in, 32);
    EXPECT_EQ(out, 16);

    // Without the variable the status is the variable read's, the count the command's.
    ctl.sim.script(335, Reply::status(2));
    EXPECT_EQ(fexs_get_total_axes(kConn, &axes), 2);
    EXPECT_EQ(axes, 2);

    // A bus axis count the controller refuses ends the call with its status and the count as it
    // was: the net variable alone is no count of the bus, and it is not read.
    ctl.sim.script(1000, Reply::status(30));
    ctl.sim.clear_requests();
    axes = 0x5555;
    EXPECT_EQ(fexs_get_total_axes(kConn, &axes), 30);
    EXPECT_EQ(axes, 0x5555);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{1000}));

    // A failing bus-IO command is reported, not turned into success by the zero counts.
    ctl.sim.script(1002, Reply::status(30));
    EXPECT_EQ(fexs_get_total_ionum(kConn, &in, &out), 30);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 0);

    // The bus counts are u16 words (axes at data byte 0; inputs at 0, outputs at 2); a reply
    // that ends inside them is short: 18 with the counts as they were. The net variables are
    // left unreadable here.
    const struct {
        const char* name;
        Bytes data;
        uint16_t status;
        uint16_t in, out;
    } io_cases[] = {
        {"both words", Bytes{0x05, 0x01, 0x07, 0x02}, 0, 0x0105, 0x0207},
        {"output word cut", Bytes{0x05, 0x01, 0x07}, 18, 0x5555, 0x5555},
        {"inputs only", Bytes{0x05, 0x01}, 18, 0x5555, 0x5555},
        {"no data", Bytes{}, 18, 0x5555, 0x5555},
    };
    for (const auto& c : io_cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(1002, Reply::ok(c.data));
        if (c.status == 0) {  // a short reply ends the call before the variables
            ctl.sim.script(335, Reply::status(2));
            ctl.sim.script(335, Reply::status(2));
        }
        in = out = 0x5555;
        EXPECT_EQ(fexs_get_total_ionum(kConn, &in, &out), c.status);
        EXPECT_EQ(in, c.in);
        EXPECT_EQ(out, c.out);
    }
    const struct {
        const char* name;
        Bytes data;
        uint16_t status;
        int32_t axes;
    } axis_cases[] = {
        {"the word", Bytes{0x03, 0x01}, 2, 0x0103},  // the variable read's status
        {"one byte", Bytes{0x03}, 18, 0x5555},
        {"no data", Bytes{}, 18, 0x5555},
    };
    for (const auto& c : axis_cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(1000, Reply::ok(c.data));
        if (c.status != 18) ctl.sim.script(335, Reply::status(2));
        axes = 0x5555;
        EXPECT_EQ(fexs_get_total_axes(kConn, &axes), c.status);
        EXPECT_EQ(axes, c.axes);
    }

    // A net variable whose reply is short of its count: 18 with the counts as they were.
    ctl.sim.script(335, Reply::ok({}));
    axes = 0x5555;
    EXPECT_EQ(fexs_get_total_axes(kConn, &axes), 18);
    EXPECT_EQ(axes, 0x5555);
    ctl.sim.script(335, Reply::ok({}));
    in = out = 0x5555;
    EXPECT_EQ(fexs_get_total_ionum(kConn, &in, &out), 18);
    EXPECT_EQ(in, 0x5555);
    EXPECT_EQ(out, 0x5555);
    EXPECT_EQ(fexs_get_total_ionum(kConn, &in, &out), 0);
    EXPECT_EQ(in, 32);

    // Older firmware: the parameters beyond the own IO answer instead, and that is success.
    ControllerProfile old = personas::ethercat();
    old.knows_bus_counts = false;
    old.extra_inputs = 7;
    old.extra_outputs = 9;
    ctl.apply(old);
    ASSERT_EQ(fexs_get_total_ionum(kConn, &in, &out), 0);
    EXPECT_EQ(in, 7);
    EXPECT_EQ(out, 9);
}

TEST_F(OpenTest, NetworkAndSerialSettings) {
    init(personas::standalone());
    ASSERT_EQ(tob_set_ipaddr(kConn, "192.168.5.11"), 0);
    EXPECT_EQ(last_args(ctl.sim, 501), (Bytes{'1', '9', '2', '.', '1', '6', '8', '.', '5', '.', '1', '1', 0}));

    ctl.sim.script(502, Reply::ok(Bytes{'1', '0', '.', '0', '.', '0', '.', '7', 0}));
    char addr[16];
    ASSERT_EQ(tob_get_ipaddr(kConn, addr), 0);
    EXPECT_STREQ(addr, "10.0.0.7");
    ctl.sim.script(502, Reply::ok(Bytes(16, '9')));  // no terminator: kept within 16 bytes
    ASSERT_EQ(tob_get_ipaddr(kConn, addr), 0);
    EXPECT_EQ(std::strlen(addr), 15u);

    ASSERT_EQ(tob_set_com(kConn, 2, 115200, 8, 2, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 503), cat({le(2, 4), le(115200, 4), le(8, 4), le(2, 4), le(1, 4)}));

    ctl.sim.script(504, Reply::ok(cat({le(4, 4), le(38400, 4), le(7, 4), le(1, 4), le(2, 4)})));
    int32_t baud = 0;
    uint16_t bits = 0, parity = 0, stop = 0;
    ASSERT_EQ(tob_get_com(kConn, 1, &baud, &bits, &parity, &stop), 0);
    EXPECT_EQ(last_args(ctl.sim, 504), (Bytes{1}));
    EXPECT_EQ(baud, 38400);
    EXPECT_EQ(bits, 7);
    EXPECT_EQ(parity, 1);
    EXPECT_EQ(stop, 2);
    ctl.sim.script(504, Reply::ok(cat({le(5, 4), Bytes(20, 1)})));  // more values than there are outputs
    EXPECT_EQ(tob_get_com(kConn, 1, &baud, &bits, &parity, &stop), 2);
    EXPECT_EQ(baud, 38400);
    EXPECT_EQ(stop, 2);
    // A count above four is tested before the values: 2 with none carried too.
    ctl.sim.script(504, Reply::ok(le(5, 4)));
    EXPECT_EQ(tob_get_com(kConn, 1, &baud, &bits, &parity, &stop), 2);
    // A count the reply does not carry, and a list of fewer than four: 18, nothing written.
    ctl.sim.script(504, Reply::ok(le(4, 4)));
    EXPECT_EQ(tob_get_com(kConn, 1, &baud, &bits, &parity, &stop), 18);
    ctl.sim.script(504, Reply::ok(cat({le(3, 4), le(9600, 4), le(8, 4), le(0, 4)})));
    EXPECT_EQ(tob_get_com(kConn, 1, &baud, &bits, &parity, &stop), 18);
    EXPECT_EQ(baud, 38400);
    EXPECT_EQ(bits, 7);
    EXPECT_EQ(stop, 2);

    ASSERT_EQ(tob_format_flash(kConn), 0);
    EXPECT_EQ(command_ids(ctl.sim).back(), 319);
    EXPECT_EQ(mh::link::g_aModbusMConnect[kConn].m_nReplyTimeoutMs.load(), 5000);

    // The keep-alive with a time value goes out unanswered: command 0, sequence 0, the u32.
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_set_connect_debug_time(kConn, 0x01020304), 0);
    Bytes keep_alive;
    for (size_t seen = 1; keep_alive.empty() && ctl.sim.wait_requests(seen, 5000, 0); ++seen)
        for (const auto& r : ctl.sim.requests_for(0))
            if (r.payload().size() == 10) keep_alive.assign(r.payload().begin(), r.payload().end());
    EXPECT_EQ(keep_alive, (Bytes{10, 0, 0, 0, 0, 0, 4, 3, 2, 1}));
    tob_board_close(kConn);
    EXPECT_EQ(tob_set_connect_debug_time(kConn, 1), 9);
}

TEST(TypeDefaults, ExpansionBoardOf0x953) {
    const auto plain = mh::ctrlapi::type_defaults(0x953, 0);
    EXPECT_EQ(plain.inputs, 30);
    EXPECT_EQ(plain.outputs, 18);
    const auto expanded = mh::ctrlapi::type_defaults(0x953, 0x10000);
    EXPECT_EQ(expanded.inputs, 46);
    EXPECT_EQ(expanded.outputs, 24);
    EXPECT_EQ(mh::ctrlapi::type_defaults(0x251, 0).axes, 2);
    EXPECT_EQ(mh::ctrlapi::type_defaults(0x757, 0).input_ports, 1);
    EXPECT_EQ(mh::ctrlapi::type_defaults(0x1234, 0).inputs, 64);
}
}  // namespace MH_TEST_UNIT
}  // namespace
