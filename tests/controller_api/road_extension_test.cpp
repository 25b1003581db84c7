// Extension axes behind the controller's Modbus registers: presence, the register images of
// the mailbox commands, the mailbox's endings (done, error flag, never), reads, direct
// register reads, the map file, and the exported calls that reach the extension.
#include <bit>
#include <cstdio>
#include <fstream>
#include <thread>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using namespace mh::ctrlapi;
using namespace mh::ctrlcmd;
using mh::sim::ExtensionModel;
using mh::sim::MailboxOutcome;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A 4-axis controller with an extension: axis 4 is extension axis 0.
class ExtensionTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    void open_with_extension(bool present = true) {
        ext.set_present(present);
        open();
    }
    std::vector<uint16_t> words_of_last_command() {
        const auto cs = ext.commands();
        return cs.empty() ? std::vector<uint16_t>{} : cs.back().words;
    }

    ExtensionModel ext{ctl.sim};
};

uint16_t lo(float f) { return static_cast<uint16_t>(std::bit_cast<uint32_t>(f)); }
uint16_t hi(float f) { return static_cast<uint16_t>(std::bit_cast<uint32_t>(f) >> 16); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(ExtensionImage, WordsOfARow) {
    ExtImage image(extcode::kSetEquiv, 2);
    image.f32(0.5);
    ASSERT_EQ(image.count(), 4);
    EXPECT_EQ(std::vector<uint16_t>(image.words(), image.words() + 4), (std::vector<uint16_t>{1, 2, 0, 0x3F00}));
    EXPECT_EQ(ExtImage::code_only(extcode::kEmgStop).count(), 1);
    EXPECT_EQ(ext_f32_of(0, 0x3F00), 0.5);
    EXPECT_EQ(ext_u32_of(0x5678, 0x1234), 0x12345678u);

    ExtImage full(extcode::kSetSoftlimit, 0);
    full.zeros(10);
    EXPECT_TRUE(full.ok());
    full.word(1);
    EXPECT_FALSE(full.ok());
    EXPECT_EQ(full.count(), ExtImage::kMaxWords);
}

TEST_F(ExtensionTest, AbsentExtensionGives2WithoutTraffic) {
    open_with_extension(false);
    EXPECT_FALSE(ext_present(kConn));
    EXPECT_EQ(ext_set_equiv(kConn, 0, 1.0), 2);
    EXPECT_EQ(ext_set_profile(kConn, 0, 1, 2, 3, 4, 5), 2);
    EXPECT_EQ(ext_emg_stop(kConn), 2);
    double value = 0;
    EXPECT_EQ(ext_get_equiv(kConn, 0, &value), 2);
    EXPECT_EQ(ext_get_position(kConn, 0, &value), 2);
    EXPECT_EQ(ext_check_done(kConn, 0), 0);
    EXPECT_EQ(ext_axis_io_status(kConn, 0), 0u);
    EXPECT_EQ(tob_check_done(kConn, 4), 0);
    EXPECT_EQ(tob_pmove_unit(kConn, 4, 1.0, 0), 2);
    EXPECT_EQ(tob_set_equiv(kConn, 4, 1.0), 2);
    EXPECT_EQ(tob_stop(kConn, 5, 0), 2);
    EXPECT_EQ(tob_get_position_unit(kConn, 4, &value), 2);
    int32_t status = 7;
    EXPECT_EQ(tob_axis_io_status_ex(kConn, 4, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_TRUE(ext.commands().empty());
}

TEST_F(ExtensionTest, RegisterImagesOfTheCommands) {
    open_with_extension();
    ASSERT_TRUE(ext_present(kConn));
    struct Case {
        const char* name;
        uint16_t (*call)(uint16_t);
        std::vector<uint16_t> words;
    } cases[] = {
        {"equiv", [](uint16_t c) { return ext_set_equiv(c, 2, 0.5); }, {1, 2, 0, 0x3F00}},
        {"profile",
         [](uint16_t c) { return ext_set_profile(c, 1, 1, 2, 0.5, 0.25, 0); },
         {2, 1, lo(1), hi(1), lo(2), hi(2), lo(0.5f), hi(0.5f), lo(0.25f), hi(0.25f), 0, 0}},
        {"s profile", [](uint16_t c) { return ext_set_s_profile(c, 0, 0.5); }, {3, 0, 0, 0x3F00}},
        {"home mode", [](uint16_t c) { return ext_set_homemode(c, 3, 1, 2, 3); }, {4, 3, 1, 2, 3}},
        {"home pin", [](uint16_t c) { return ext_set_home_pin_logic(c, 3, 1); }, {5, 3, 1}},
        {"home profile",
         [](uint16_t c) { return ext_set_home_profile(c, 0, 1, 2, 0.5, 0.5); },
         {6, 0, lo(1), hi(1), lo(2), hi(2), 0, 0x3F00, 0, 0x3F00}},
        {"pmove", [](uint16_t c) { return ext_pmove(c, 1, -2.0, 1); }, {7, 1, lo(-2), hi(-2), 1}},
        {"vmove", [](uint16_t c) { return ext_vmove(c, 1, 0); }, {8, 1, 0}},
        {"home move", [](uint16_t c) { return ext_home_move(c, 1); }, {9, 1}},
        {"stop", [](uint16_t c) { return ext_stop(c, 1, 1); }, {10, 1, 1}},
        {"emergency stop", [](uint16_t c) { return ext_emg_stop(c); }, {11}},
        {"el mode", [](uint16_t c) { return ext_set_el_mode(c, 2, 1, 0, 2); }, {12, 2, 1, 0, 2}},
        {"emg mode", [](uint16_t c) { return ext_set_emg_mode(c, 2, 1, 1); }, {13, 2, 1, 1}},
        {"soft limit",
         [](uint16_t c) { return ext_set_softlimit(c, 0, 1, 0, 2, -10, 10); },
         {14, 0, 1, 0, 2, lo(-10), hi(-10), lo(10), hi(10), 0, 0, 0}},
        {"output bit", [](uint16_t c) { return ext_write_outbit(c, 17, 1); }, {15, 17, 1}},
        {"set position", [](uint16_t c) { return ext_set_position(c, 3, 0.5); }, {17, 3, 0, 0x3F00}},
        {"pulse mode", [](uint16_t c) { return ext_set_pulse_outmode(c, 3, 4); }, {18, 3, 4}},
        {"backlash", [](uint16_t c) { return ext_set_backlash(c, 3, 0.5); }, {19, 3, 0, 0x3F00}},
        {"alarm mode", [](uint16_t c) { return ext_set_alm_mode(c, 3, 1, 0, 1); }, {20, 3, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        ASSERT_EQ(c.call(kConn), 0);
        EXPECT_EQ(words_of_last_command(), c.words);
        // One write from CmdAddr, then polls of the code register until it reads 0.
        const auto t = trace(ctl.sim);
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t[0], (c.words.size() == 1 ? "write 1x1" : "write 1x" + std::to_string(c.words.size())));
        for (size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i], "read 1x1");
    }
    EXPECT_TRUE(ctl.sim.coil(1000 + 17));
}

TEST_F(ExtensionTest, MailboxReadsGiveBackTheSettings) {
    open_with_extension();
    ASSERT_EQ(ext_set_profile(kConn, 1, 1, 2, 0.5, 0.25, 0.125), 0);
    double v[5] = {};
    ctl.sim.clear_requests();
    ASSERT_EQ(ext_get_profile(kConn, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(words_of_last_command(), (std::vector<uint16_t>{101, 1}));
    EXPECT_EQ(trace(ctl.sim).back(), "read 3x10");
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 2.0);
    EXPECT_EQ(v[2], 0.5);
    EXPECT_EQ(v[3], 0.25);
    EXPECT_EQ(v[4], 0.125);

    ASSERT_EQ(ext_set_softlimit(kConn, 2, 1, 1, 2, -5, 5), 0);
    uint16_t enable = 0, source = 0, action = 0;
    double n = 0, p = 0;
    ASSERT_EQ(ext_get_softlimit(kConn, 2, &enable, &source, &action, &n, &p), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(source, 1);
    EXPECT_EQ(action, 2);
    EXPECT_EQ(n, -5.0);
    EXPECT_EQ(p, 5.0);
    // Null outputs are skipped.
    ASSERT_EQ(ext_get_softlimit(kConn, 2, nullptr, nullptr, &action, nullptr, nullptr), 0);

    ASSERT_EQ(ext_set_homemode(kConn, 0, 1, 2, 3), 0);
    uint16_t w[3] = {};
    ASSERT_EQ(ext_get_homemode(kConn, 0, &w[0], &w[1], &w[2]), 0);
    EXPECT_EQ(w[2], 3);
    ASSERT_EQ(ext_set_pulse_outmode(kConn, 0, 5), 0);
    ASSERT_EQ(ext_get_pulse_outmode(kConn, 0, &w[0]), 0);
    EXPECT_EQ(w[0], 5);
    EXPECT_EQ(words_of_last_command(), (std::vector<uint16_t>{extcode::kGetPulseOutmode, 0}));

    // Through the exported calls.
    ASSERT_EQ(tob_set_equiv(kConn, 5, 250.0), 0);
    double equiv = 0;
    ASSERT_EQ(tob_get_equiv(kConn, 5, &equiv), 0);
    EXPECT_EQ(equiv, 250.0);
    EXPECT_EQ(words_of_last_command(), (std::vector<uint16_t>{100, 1}));
}

TEST_F(ExtensionTest, ErrorFlag) {
    open_with_extension();
    ext.set_outcome(MailboxOutcome::kFail, 1, 5);
    EXPECT_EQ(ext_set_equiv(kConn, 0, 2.0), 5);
    // The mailbox was cleared for the next command.
    EXPECT_EQ(ctl.sim.holding_register(1), 0);
    EXPECT_EQ(trace(ctl.sim).back(), "write 1x1");

    // The flag without a code is still a failure.
    ext.set_outcome(MailboxOutcome::kFail, 0, 0);
    EXPECT_EQ(ext_set_equiv(kConn, 0, 2.0), 0x8000);
    EXPECT_EQ(ctl.sim.holding_register(1), 0);

    // A failed read stores nothing.
    double equiv = 42.0;
    ext.set_outcome(MailboxOutcome::kFail, 0, 9);
    EXPECT_EQ(ext_get_equiv(kConn, 0, &equiv), 9);
    EXPECT_EQ(equiv, 42.0);

    ext.set_outcome(MailboxOutcome::kComplete, 3);
    EXPECT_EQ(ext_set_equiv(kConn, 0, 2.0), 0);
}

// On an extension axis the pulse equivalent is the extension's read: a failure returns its
// status with equiv as the caller had it, and the log line shows that value (as the command
// position reader's does), not a 0.0 the caller never got.
TEST_F(ExtensionTest, EquivOfAnExtensionAxisKeepsItsFailure) {
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "extension answers 0x8007" : "no extension");
        open_with_extension(present);
        if (present) ext.set_outcome(MailboxOutcome::kFail, 0, 7);
        double equiv = -9.0, pos = -4.5;
        DebugCapture log;
        EXPECT_EQ(tob_get_equiv(kConn, 4, &equiv), present ? 7 : 2);
        EXPECT_EQ(equiv, -9.0);
        std::vector<std::string> lines = {
            "tob_get_equiv:ConnectNo:5,axis:4,equiv:-9.000000,return:" + std::to_string(present ? 7 : 2) + "\r\n"};
        // The position is read from its registers, not through the mailbox: only an absent
        // extension fails it.
        if (!present) {
            EXPECT_EQ(tob_get_position_unit(kConn, 4, &pos), 2);
            EXPECT_EQ(pos, -4.5);
            lines.push_back("tob_get_position_unit:ConnectNo:5,axis:4,pos:-4.500000,return:2\r\n");
        }
        EXPECT_EQ(log.calls(), lines);
        tob_board_close(kConn);
    }
}

TEST_F(ExtensionTest, MailboxThatNeverCompletesGives3) {
    open_with_extension();
    ext_set_mailbox_timeout_ms(300);
    ext.set_outcome(MailboxOutcome::kNever);
    EXPECT_EQ(tob_pmove_unit(kConn, 4, 1.0, 0), 3);
    // The code is left in the register.
    EXPECT_EQ(ctl.sim.holding_register(1), extcode::kPmove);
    EXPECT_GE(ext.polls(), 2u);
}

TEST_F(ExtensionTest, ClosedConnectionGives9) {
    open_with_extension();
    tob_board_close(kConn);
    // The flag survives the close; the first register access finds the connection closed.
    EXPECT_TRUE(ext_present(kConn));
    EXPECT_EQ(ext_set_equiv(kConn, 0, 1.0), 9);
    double pos = 0;
    EXPECT_EQ(ext_get_position(kConn, 0, &pos), 9);
    uint32_t port = 0;
    EXPECT_EQ(ext_read_inport(kConn, 0, &port), 9);
}

TEST_F(ExtensionTest, DirectReadsAndExportedCalls) {
    open_with_extension();
    ext.set_position(1, 2.5);
    double pos = 0;
    ASSERT_EQ(tob_get_position_unit(kConn, 5, &pos), 0);
    EXPECT_EQ(pos, 2.5);
    EXPECT_EQ(trace(ctl.sim).back(), "read 202x2");

    ext.set_done(0, false);
    EXPECT_EQ(tob_check_done(kConn, 4), 0);
    int16_t done = 1;
    ASSERT_EQ(tob_check_done_ex(kConn, 4, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tob_pmove_unit(kConn, 4, 1.0, 0), 4);  // the gate reads the done register
    ext.set_done(0, true);
    EXPECT_EQ(tob_check_done(kConn, 4), 1);

    ctl.sim.clear_requests();
    ASSERT_EQ(tob_pmove_unit(kConn, 4, 1.5, 0), 0);
    EXPECT_EQ(trace(ctl.sim)[0], "read 100x1");
    EXPECT_EQ(words_of_last_command(), (std::vector<uint16_t>{7, 0, lo(1.5f), hi(1.5f), 0}));
    EXPECT_EQ(ext.position(0), 1.5);
    ASSERT_EQ(tob_vmove(kConn, 6, 1), 0);
    EXPECT_EQ(words_of_last_command(), (std::vector<uint16_t>{8, 2, 1}));
    ASSERT_EQ(tob_stop(kConn, 6, 0), 0);
    EXPECT_EQ(words_of_last_command(), (std::vector<uint16_t>{10, 2, 0}));
    ASSERT_EQ(tob_set_position_unit(kConn, 7, -3.0), 0);
    EXPECT_EQ(words_of_last_command(), (std::vector<uint16_t>{17, 3, lo(-3), hi(-3)}));

    ext.set_axis_status(1, 0x00012345);
    EXPECT_EQ(tob_axis_io_status(kConn, 5), 0x00012345u);
    int32_t status = 0;
    ASSERT_EQ(tob_axis_io_status_ex(kConn, 5, &status), 0);
    EXPECT_EQ(status, 0x00012345);

    // The emergency stop: the controller's command, then the extension's.
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_emg_stop(kConn), 0);
    const auto t = trace(ctl.sim);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "cmd 5");
    EXPECT_EQ(t[1], "write 1x1");
    EXPECT_EQ(words_of_last_command(), (std::vector<uint16_t>{11}));

    // Ports: 32 coils each, the first in bit 0.
    ctl.sim.set_coil(32 + 0, true);
    ctl.sim.set_coil(32 + 31, true);
    uint32_t port = 0;
    ASSERT_EQ(ext_read_inport(kConn, 1, &port), 0);
    EXPECT_EQ(port, 0x80000001u);
    EXPECT_EQ(trace(ctl.sim).back(), "coils 32x32");
    ASSERT_EQ(ext_read_outport(kConn, 0, &port), 0);
    EXPECT_EQ(trace(ctl.sim).back(), "coils 1000x32");
}

// Calls that send an axis beyond the controller's to the controller itself, in one byte, refuse
// 256 before their gate reads the extension's done register: 2, nothing on the wire.
TEST_F(ExtensionTest, AxisBeyondTheByteIsRefusedBeforeTheDoneRegister) {
    open_with_extension();
    info().m_nProfileLevel = 0;  // the older change-speed and target forms
    info().m_nUnitLevel = 0;
    const struct {
        const char* name;
        uint16_t (*call)();
    } cases[] = {
        {"work position", [] { return tob_set_workpos_unit(kConn, 256, 1.5); }},
        {"change speed", [] { return tob_change_speed_unit(kConn, 256, 5.0, 0.25); }},
        {"reset target", [] { return tob_reset_target_position_unit(kConn, 256, 2.5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(trace(ctl.sim).empty());
    }
}

// Registers laid out by hand (low word first), read through the exported calls.
TEST_F(ExtensionTest, DirectRegistersLaidByHand) {
    open_with_extension();
    // Extension axis 1 (axis 5): position f32 at 202/203, status u32 at 402/403, done at 101.
    const uint32_t bits = std::bit_cast<uint32_t>(-1234.5678f);
    ctl.sim.set_holding_register(202, static_cast<uint16_t>(bits));
    ctl.sim.set_holding_register(203, static_cast<uint16_t>(bits >> 16));
    ctl.sim.set_holding_register(402, 0xCDEF);
    ctl.sim.set_holding_register(403, 0x89AB);
    ctl.sim.set_holding_register(101, 2);  // not exactly 1: not done
    double pos = 0;
    ASSERT_EQ(tob_get_position_unit(kConn, 5, &pos), 0);
    EXPECT_EQ(pos, static_cast<double>(-1234.5678f));
    EXPECT_EQ(tob_axis_io_status(kConn, 5), 0x89ABCDEFu);
    int32_t status = 0;
    ASSERT_EQ(tob_axis_io_status_ex(kConn, 5, &status), 0);
    EXPECT_EQ(status, static_cast<int32_t>(0x89ABCDEFu));
    EXPECT_EQ(tob_check_done(kConn, 5), 0);
    int16_t done = 9;
    ASSERT_EQ(tob_check_done_ex(kConn, 5, &done), 0);
    EXPECT_EQ(done, 0);
    ctl.sim.set_holding_register(101, 1);
    EXPECT_EQ(tob_check_done(kConn, 5), 1);
}

TEST_F(ExtensionTest, AllAxesPositionIncludesTheExtensionAxes) {
    mh::sim::ControllerProfile profile = mh::sim::personas::standalone();
    profile.net_axes = 2;
    ext.set_present(true);
    open(profile);
    ASSERT_EQ(info().m_wTotalAxes, 4);
    ASSERT_EQ(info().m_wNetAxes, 2);
    for (uint16_t a = 0; a < 4; ++a) ctl.axes.set_command_position(a, a);
    ext.set_position(0, 10.5);
    ext.set_position(1, 11.5);
    double pos[64];
    std::fill(std::begin(pos), std::end(pos), 99.0);
    ASSERT_EQ(tob_get_position_unit(kConn, 255, pos), 0);
    EXPECT_EQ(pos[3], 3.0);
    EXPECT_EQ(pos[4], 10.5);
    EXPECT_EQ(pos[5], 11.5);
    EXPECT_EQ(pos[6], 99.0);
}

// A register reply laid out by hand: id 8, function 3, the byte count and the bytes, then the
// CRC-16/MODBUS (reflected polynomial 0xA001 from 0xFFFF, low byte first).
std::vector<uint8_t> register_reply(std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f{8, 3, static_cast<uint8_t>(bytes.size())};
    f.insert(f.end(), bytes.begin(), bytes.end());
    uint16_t crc = 0xFFFF;
    for (const uint8_t x : f) {
        crc ^= x;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    f.push_back(static_cast<uint8_t>(crc));
    f.push_back(static_cast<uint8_t>(crc >> 8));
    return f;
}

// An extension whose register replies carry fewer registers than asked: each exported read
// gives 18 and leaves its output as it was (the missing registers are never read as 0).
TEST_F(ExtensionTest, RegisterRepliesShortOfTheRegistersAskedGive18WithOutputsUntouched) {
    open_with_extension();
    const auto answer = [&](std::vector<uint8_t> bytes) {
        mh::sim::Fault raw;
        raw.raw = register_reply(std::move(bytes));
        ctl.sim.script_modbus(3, raw);
    };
    // Golden: extension axis 1 (axis 5), position -2.5f (0xC0200000, low register first).
    answer({0x00, 0x00, 0xC0, 0x20});
    double pos = 7.0;
    ASSERT_EQ(tob_get_position_unit(kConn, 5, &pos), 0);
    EXPECT_EQ(pos, -2.5);
    // One register of the two, then none at all.
    for (std::vector<uint8_t> short_reply :
         {std::vector<uint8_t>{0x00, 0x00}, std::vector<uint8_t>{0x00, 0x00, 0xC0}, std::vector<uint8_t>{}}) {
        SCOPED_TRACE(short_reply.size());
        answer(short_reply);
        pos = 7.0;
        EXPECT_EQ(tob_get_position_unit(kConn, 5, &pos), 18);
        EXPECT_EQ(pos, 7.0);
        answer(short_reply);
        int32_t status = 0x5A5A5A5A;
        EXPECT_EQ(tob_axis_io_status_ex(kConn, 5, &status), 18);
        EXPECT_EQ(status, 0x5A5A5A5A);
        // The mailbox read: the code register reads 0 (taken), then the results fall short.
        answer({0x00, 0x00});
        answer(short_reply);
        double equiv = 7.0;
        EXPECT_EQ(tob_get_equiv(kConn, 5, &equiv), 18);
        EXPECT_EQ(equiv, 7.0);
    }
}

TEST_F(ExtensionTest, AllAxesPositionWithAnExtensionAxisShortStoresNothing) {
    mh::sim::ControllerProfile profile = mh::sim::personas::standalone();
    profile.net_axes = 2;
    ext.set_present(true);
    open(profile);
    ASSERT_EQ(info().m_wNetAxes, 2);
    const auto answer = [&](std::vector<uint8_t> bytes) {
        mh::sim::Fault raw;
        raw.raw = register_reply(std::move(bytes));
        ctl.sim.script_modbus(3, raw);
    };
    // The controller's four read, extension axis 0 whole, extension axis 1 one register short.
    answer({0x00, 0x00, 0x40, 0x20});
    answer({0x00, 0x00});
    double all[64];
    std::fill(std::begin(all), std::end(all), 99.0);
    EXPECT_EQ(tob_get_position_unit(kConn, 255, all), 18);
    for (double p : all) EXPECT_EQ(p, 99.0);
}

// The mailbox writes are the raw register writes an application could make, and the call log
// shows them under that export's name, element by element.
TEST_F(ExtensionTest, MailboxWritesAreLoggedAsRawRegisterWrites) {
    open_with_extension();
    DebugCapture capture;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(ext_set_equiv(kConn, 0, 0.5), 0);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;

    const std::vector<std::string> lines = capture.calls();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "tob_set_modbus_4x:ConnectNo:" + std::to_string(kConn) +
                            ",start:" + std::to_string(g_CmdAddr.load()) + ",inum:4,pdata[0]=1,return:0\r\n");
    EXPECT_EQ(lines[1], "tob_set_modbus_4x:pdata[0]=1\r\n");
    EXPECT_EQ(lines[4], "tob_set_modbus_4x:pdata[3]=16128\r\n");  // 0.5 as f32, high half
}

TEST_F(ExtensionTest, MapFileMovesTheRegisters) {
    open_with_extension(false);
    // The extension of this test lives elsewhere.
    mh::sim::ExtensionMap moved;
    moved.state = 500;
    moved.cmd = 600;
    ExtensionModel other(ctl.sim, moved);
    const std::string path = mh::test::drive_c() + "/extmap.ini";
    std::ofstream(path) << "[Main]\r\nStateAddr=500\r\nCmdAddr=600\r\n";

    ctl.sim.clear_requests();
    EXPECT_EQ(tob_config_can_profile(kConn, "c:\\extmap.ini", "c:\\unused.ini"), 0);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"read 500x1"}));
    EXPECT_TRUE(ext_present(kConn));
    EXPECT_EQ(g_CmdAddr.load(), 600);
    EXPECT_EQ(g_CheckAddr.load(), 100);  // missing keys keep their defaults

    ctl.sim.clear_requests();
    ASSERT_EQ(ext_set_equiv(kConn, 0, 0.5), 0);
    EXPECT_EQ(trace(ctl.sim)[0], "write 600x4");
    EXPECT_EQ(other.commands().size(), 1u);

    // A number beyond the table loads the map and touches no flag.
    std::ofstream(path) << "[Main]\r\nStateAddr=700\r\n";
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_config_can_profile(300, "c:\\extmap.ini", nullptr), 0);
    EXPECT_EQ(g_StateAddr.load(), 700);
    EXPECT_TRUE(ext_present(kConn));
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_EQ(tob_config_can_profile(kConn, nullptr, nullptr), 2);

    // A missing file gives the defaults.
    std::remove(path.c_str());
    EXPECT_EQ(tob_config_can_profile(kConn, "c:\\extmap.ini", nullptr), 0);
    EXPECT_EQ(g_StateAddr.load(), 0);
    EXPECT_EQ(g_IoOutAddr.load(), 1000);
}

TEST_F(ExtensionTest, OneMailboxExchangeAtATime) {
    open_with_extension();
    ext.set_outcome(MailboxOutcome::kComplete, 3);
    std::vector<std::thread> threads;
    for (uint16_t t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(ext_set_equiv(kConn, t, 1.0 + t), 0);
        });
    for (auto& th : threads) th.join();
    // Every command's write was followed by its own polls before the next write.
    const auto t = trace(ctl.sim);
    size_t writes = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != "write 1x4") continue;
        ++writes;
        for (size_t k = 1; k <= 4 && i + k < t.size(); ++k) EXPECT_EQ(t[i + k], "read 1x1");
    }
    EXPECT_EQ(writes, 20u);
}

// The Modbus frames of the extension on the wire, laid out by hand (CRC left aside): slave 8,
// big-endian addresses, counts and register values; within a 32-bit value the lower-numbered
// register holds the low half.
TEST_F(ExtensionTest, FramesOnTheWire) {
    open_with_extension();
    const auto frames = [&] {
        std::vector<Bytes> out;
        for (const auto& r : requests(ctl.sim))
            out.emplace_back(r.frame.begin(), r.frame.end() - (r.frame.size() >= 2 ? 2 : 0));
        return out;
    };
    // The mailbox command: one write of four registers from CmdAddr, then polls of the code
    // register until it reads 0.
    ASSERT_EQ(ext_set_equiv(kConn, 2, 0.5), 0);
    auto f = frames();
    ASSERT_GE(f.size(), 2u);
    EXPECT_EQ(f[0], (Bytes{0x08, 0x10, 0x00, 0x01, 0x00, 0x04, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x3F, 0x00}));
    for (size_t i = 1; i < f.size(); ++i) EXPECT_EQ(f[i], (Bytes{0x08, 0x03, 0x00, 0x01, 0x00, 0x01}));

    // A read command: code and axis, the polls, then the results from CmdAddr + 2.
    ctl.sim.clear_requests();
    double equiv = 0;
    ASSERT_EQ(ext_get_equiv(kConn, 2, &equiv), 0);
    EXPECT_EQ(equiv, 0.5);
    f = frames();
    ASSERT_GE(f.size(), 3u);
    EXPECT_EQ(f.front(), (Bytes{0x08, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x64, 0x00, 0x02}));
    EXPECT_EQ(f.back(), (Bytes{0x08, 0x03, 0x00, 0x03, 0x00, 0x02}));

    // Direct reads of extension axis 1 (axis 5): position at 202, status at 402, done at 101.
    ctl.sim.clear_requests();
    double pos = 0;
    ASSERT_EQ(tob_get_position_unit(kConn, 5, &pos), 0);
    (void)tob_axis_io_status(kConn, 5);
    (void)tob_check_done(kConn, 5);
    uint32_t port = 0;
    ASSERT_EQ(ext_read_inport(kConn, 1, &port), 0);
    ASSERT_EQ(ext_read_outport(kConn, 2, &port), 0);
    EXPECT_EQ(frames(), (std::vector<Bytes>{
                            {0x08, 0x03, 0x00, 0xCA, 0x00, 0x02},
                            {0x08, 0x03, 0x01, 0x92, 0x00, 0x02},
                            {0x08, 0x03, 0x00, 0x65, 0x00, 0x01},
                            {0x08, 0x01, 0x00, 0x20, 0x00, 0x20},
                            {0x08, 0x01, 0x04, 0x28, 0x00, 0x20},
                        }));

    // The probe reads the state register once.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_config_can_profile(kConn, "c:\\no_such_map.ini", nullptr), 0);
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x08, 0x03, 0x00, 0x00, 0x00, 0x01}}));
    EXPECT_TRUE(ext_present(kConn));
}
}  // namespace MH_TEST_UNIT
}  // namespace
