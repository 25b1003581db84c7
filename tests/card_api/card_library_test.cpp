// Card services against the simulated card: persistent settings, identity words, the user
// library (bounded names and blocks), function switches, the soft reset and the recovery of a
// bus card, encoder speeds, the register-window read and the PCI block test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card/bus_error_model.h"
#include "card/service_model.h"
#include "card_access/card_registers.h"
#include "front_fixture.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;
using mh::test::data_of;
using mh::test::field;
using mh::test::FrontCardTest;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kSoftReset = 80;
constexpr uint16_t kBusErrcode = 1010;
constexpr uint16_t kClearAxisErrcode = 1032;

class CardLibrary : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        services_.attach(firmware());
        bus_.attach(firmware());
        firmware().script(kSoftReset, CardAnswer{0, {}});
        firmware().clear_requests();
    }
    // The IO status word of an axis in register window 2, where a bus card keeps it.
    void set_io_status(uint32_t axis, uint32_t word) {
        ctx().m_byBar2AxisIoStatus = 1;
        const auto at = mh::card::card_register_address(ctx(), mh::card::CardRegister::kAxisIoStatus, axis);
        sim_->set_register_word(static_cast<uint32_t>(at.offset), word);
    }
    size_t count_of(uint16_t id) {
        size_t n = 0;
        for (const auto& r : requests()) n += r.command == id;
        return n;
    }
    mh::sim::ServiceModel services_;
    mh::sim::BusErrorModel bus_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CardLibrary, PersistentSettingsAndIdentity) {
    ASSERT_EQ(kar_set_persistent_param_config(kCard, 3, -77), 0);
    EXPECT_EQ(last_request().bytes.size(), 16u);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 8), 3);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 12), -77);
    int32_t item = 0;
    ASSERT_EQ(kar_get_persistent_param_config(kCard, 3, &item), 0);
    EXPECT_EQ(item, -77);
    EXPECT_EQ(kar_get_persistent_param_config(kCard, 3, nullptr), 2);
    EXPECT_EQ(kar_get_persistent_param_config(16, 3, &item), 9);

    uint32_t version = 5;
    ASSERT_EQ(kar_get_ec_engineer_version(kCard, &version), 0);
    EXPECT_EQ(version, 0x20240517u);
    firmware().script_once(1199, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_ec_engineer_version(kCard, &version), 3);
    EXPECT_EQ(version, 0u);  // cleared before the question
    uint16_t boot = 0;
    ASSERT_EQ(kar_get_firmware_boot_type(kCard, &boot), 0);
    EXPECT_EQ(boot, 2);
}

TEST_F(CardLibrary, UserLibrary) {
    ASSERT_EQ(kar_userlib_loadlibrary(kCard, "cut.so"), 0);
    EXPECT_EQ(services_.user_library(), "cut.so");
    const auto load = last_request().bytes;
    EXPECT_EQ(load.size(), 14u);  // header, name and its terminator, rounded to even
    EXPECT_EQ(load[12], 0);

    // A name whose terminator would not fit the request is refused unsent.
    firmware().clear_requests();
    const std::string long_name(1300, 'n');
    EXPECT_EQ(kar_userlib_loadlibrary(kCard, long_name.c_str()), 2);
    EXPECT_EQ(kar_userlib_loadlibrary(kCard, long_name.substr(0, 1252).c_str()), 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_userlib_loadlibrary(kCard, long_name.substr(0, 1000).c_str()), 0);
    EXPECT_EQ(kar_userlib_loadlibrary(kCard, nullptr), 2);

    const uint8_t block[] = {0xAB, 1, 2, 3, 4};
    ASSERT_EQ(kar_userlib_set_parameter(kCard, 7, block, 5), 0);
    const auto set = last_request().bytes;
    EXPECT_EQ(field<int32_t>(set, 6), 7);
    EXPECT_EQ(std::vector<uint8_t>(set.begin() + 10, set.begin() + 15), std::vector<uint8_t>(block, block + 5));
    std::vector<uint8_t> big(1300, 1);
    EXPECT_EQ(kar_userlib_set_parameter(kCard, 8, big.data(), 1249), 2);
    EXPECT_EQ(kar_userlib_set_parameter(kCard, 8, big.data(), 1000), 0);
    EXPECT_EQ(kar_userlib_set_parameter(kCard, 7, block, -1), 2);

    // The read copies what the card holds, never past the caller's length.
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(kar_userlib_get_parameter(kCard, 7, out, 6), 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0xAB, 1, 2, 3, 4, 0xEE}));
    EXPECT_EQ(field<int32_t>(last_request().bytes, 8), 7);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 12), 6);
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(kar_userlib_get_parameter(kCard, 7, out, 3), 100);
    EXPECT_EQ(out[3], 0xEE);
    EXPECT_EQ(kar_userlib_get_parameter(kCard, 7, out, 0), 2);

    ASSERT_EQ(kar_userlib_imd_stop(kCard, 7), 0);
    EXPECT_EQ(last_request().bytes[6], 7);
    firmware().clear_requests();
    EXPECT_EQ(kar_userlib_imd_stop(kCard, 8), 2);
    EXPECT_TRUE(requests().empty());
}

// A card status word above 16 bits is a failure of its own (0xFFFF): not success, not the status
// of its low half, and the output stays as it was. The reply carries a readable value all the same.
TEST_F(CardLibrary, CardStatusAboveSixteenBitsLeavesTheOutput) {
    struct Case {
        int32_t card_status;
        uint16_t expected;
    };
    const Case cases[] = {{0x00010000, 0xFFFF}, {0x00020018, 0xFFFF}, {-1, 0xFFFF}, {24, 24}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card_status);
        firmware().script_once(1, CardAnswer{c.card_status, {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44}});
        uint16_t enable = 7;
        EXPECT_EQ(kar_get_func_enable(kCard, 3, &enable), c.expected);
        EXPECT_EQ(enable, c.expected == 0 ? 0x4444 : 7);
    }
}

TEST_F(CardLibrary, FunctionSwitchesAndEncoderSpeeds) {
    ASSERT_EQ(kar_set_func_enable(kCard, 4, 1), 0);
    uint16_t enable = 0;
    ASSERT_EQ(kar_get_func_enable(kCard, 4, &enable), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(params_.get(521, 4).first, 1u);

    params_.set(230, 2, static_cast<uint32_t>(-1500));
    double speed = 0;
    ASSERT_EQ(kar_read_encoder_speed(kCard, 2, &speed), 0);
    EXPECT_EQ(speed, -1500.0);
    EXPECT_EQ(kar_read_encoder_speed(kCard, 2, nullptr), 2);

    // All axes: one speed per axis of the card, nothing beyond.
    std::vector<uint8_t> speeds;
    for (int i = 0; i < 10; ++i) {
        const double v = 10.5 * i;
        speeds.insert(speeds.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + 8);
    }
    firmware().script_once(1202, CardAnswer{0, speeds});
    std::vector<double> vel(130, -1.0);
    ASSERT_EQ(kar_get_encoder_speed(kCard, 255, vel.data()), 0);
    EXPECT_EQ(vel[7], 73.5);
    EXPECT_EQ(vel[8], -1.0);
    EXPECT_EQ(kar_get_encoder_speed(kCard, 1, nullptr), 2);
}

// The position-loop gains take any axis their one-byte parameter index holds, also one at or
// above the card's 8 axes; an axis above 255 gives 2 with nothing sent.
TEST_F(CardLibrary, PidGainsOfAnAxisBeyondTheAxisCount) {
    for (const uint16_t axis : {uint16_t{8}, uint16_t{255}}) {
        SCOPED_TRACE(axis);
        firmware().clear_requests();
        ASSERT_EQ(kar_set_pid(kCard, axis, 1.5, 0.25, 0.0001, 2, 0.5, 7, 9), 0);
        const auto write = [axis](uint16_t id, uint32_t v) {
            return Bytes(Packet(16, 0).u16(6, id).u16(8, axis).u32(12, v));
        };
        EXPECT_EQ(sent(0), (std::vector<Bytes>{write(100, 15000), write(101, 2500), write(102, 1), write(103, 512),
                                               write(104, 128), write(105, 7), write(107, 9)}));
        double p[7] = {};
        ASSERT_EQ(kar_get_pid(kCard, axis, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]), 0);
        EXPECT_EQ(std::vector<double>(p, p + 7), (std::vector<double>{1.5, 0.25, 0.0001, 2, 0.5, 7, 9}));
        EXPECT_EQ(sent(1).size(), 7u);
        EXPECT_EQ(sent(1)[0], Bytes(Packet(10, 1).u16(6, 100).u16(8, axis)));
    }
    firmware().clear_requests();
    double p = 0;
    EXPECT_EQ(kar_set_pid(kCard, 256, 1, 1, 1, 1, 1, 1, 1), 2);
    EXPECT_EQ(kar_get_pid(kCard, 256, &p, &p, &p, &p, &p, &p, &p), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(CardLibrary, SoftReset) {
    struct Case {
        const char* name;
        uint32_t info0;
        uint32_t bus_polls;  // polls of port 4 before its error clears
        bool alarm;          // axis 1 shows its alarm after the reset
        CardAnswer reset;
        uint16_t status;
        size_t clears;  // clears of all axes
        bool logged;
        bool query_fails = false;  // the first error-word query is refused
    };
    const Case cases[] = {
        {"plain card only resets", 3, 0, true, {0, {}}, 0, 0, true},
        {"bus card clears every alarmed axis", 2, 5, true, {0, {}}, 0, 1, true},
        {"bus card without alarm", 2, 0, false, {0, {}}, 0, 0, true},
        {"bus error never clears", 2, 20000, true, {0, {}}, 0, 0, true},
        {"failed reset of a bus card", 2, 0, true, {7, {}}, 7, 0, false},
        {"failed reset of a plain card", 3, 0, true, {7, {}}, 7, 0, true},
        // A refused query reads as the 0 of a failed read: the wait ends after one question.
        {"failed error-word query ends the wait", 2, 20000, true, {0, {}}, 0, 1, true, true},
    };
    set_output_enable(mh::test::OutputEnable::kOne);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().m_info[0] = c.info0;
        ctx().m_byAxisMapCount = 3;
        for (uint32_t a = 0; a < 8; ++a) set_io_status(a, 0);
        if (c.alarm) set_io_status(1, 0x1);
        bus_.set_port_error(4, 0x33, c.bus_polls);
        firmware().script_once(kSoftReset, c.reset);
        if (c.query_fails) firmware().script_once(kBusErrcode, CardAnswer{5, {}});
        firmware().clear_requests();
        output_.clear();
        const size_t clears_before = bus_.axis_clears().size();
        EXPECT_EQ(kar_soft_reset(kCard), c.status);
        EXPECT_EQ(bus_.axis_clears().size() - clears_before, c.clears);
        if (c.clears != 0) {
            EXPECT_EQ(bus_.axis_clears().back(), 255);
        }
        const size_t polls = count_of(kBusErrcode);
        const size_t expected_polls = c.info0 != 2 || c.status != 0 ? 0
                                      : c.query_fails               ? 1
                                                                    : (c.bus_polls < 10000 ? c.bus_polls + 1 : 10000);
        EXPECT_EQ(polls, expected_polls);
        EXPECT_EQ(count_of(kClearAxisErrcode), c.clears);
        bool logged = false;
        for (const std::string& l : output_.lines())
            logged |= l.find("kar_soft_reset:CardNo:0,return:" + std::to_string(c.status)) != std::string::npos;
        EXPECT_EQ(logged, c.logged);
    }
    EXPECT_EQ(kar_soft_reset(16), 9);
}

// Which log switches each service call answers to: the card log rule (every call with
// OutputEnable on, failures with the log-errors switch), the version texts only with
// OutputEnable on, the function switches with OutputEnable on or on a failure whatever the
// log-errors switch says, and the soft reset always (the writer drops it under OutputEnable 2).
TEST_F(CardLibrary, LogSwitchesOfTheServiceCalls) {
    enum Mode { kAll, kFailures, kNoErrorSwitch, kNothing };
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
        std::string line;  // normalised
        std::vector<Mode> logged_in;
    };
    char text[100];
    double vel = 0;
    const double speed = 12.5;
    std::vector<uint8_t> speed_bytes(8);
    std::memcpy(speed_bytes.data(), &speed, 8);
    const std::string head = "Dll_Source\\KAR,L:#,";
    const std::vector<Case> cases = {
        {"time-out",
         [] { return kar_set_timeout(kCard, 250); },
         0,
         head + "kar_set_timeout:CardNo:0,timems:250,return:0\r\n",
         {kAll}},
        {"time-out, card 16: answered at once, no line",
         [] { return kar_set_timeout(16, 250); },
         9,
         head + "kar_set_timeout:CardNo:16,timems:250,return:9\r\n",
         {}},
        {"soft reset",
         [] { return kar_soft_reset(kCard); },
         0,
         head + "kar_soft_reset:CardNo:0,return:0\r\n",
         {kAll, kFailures, kNoErrorSwitch}},
        {"function switch",
         [] { return kar_set_func_enable(kCard, 4, 1); },
         0,
         head + "kar_set_func_enable:CardNo:0,mode:4,enable:1,return:0\r\n",
         {kAll}},
        {"function switch, card 16: answered at once, no line",
         [] { return kar_set_func_enable(16, 4, 1); },
         9,
         head + "kar_set_func_enable:CardNo:16,mode:4,enable:1,return:9\r\n",
         {}},
        {"release version refused",
         [&] {
             firmware().script_once(210, CardAnswer{3, {}});
             return kar_get_release_version(kCard, text);
         },
         3,
         head + "kar_get_release_version:CardNo:0,ReleaseVersion:,return:3\r\n",
         {kAll}},
        {"encoder speed",
         [&] {
             firmware().script_once(1202, CardAnswer{0, speed_bytes});
             return kar_get_encoder_speed(kCard, 2, &vel);
         },
         0,
         head + "kar_get_encoder_speed:CardNo:0,axis:2,vel:12.500000,return:0\r\n",
         {kAll}},
    };
    ctx().m_info[0] = 3;
    for (const Case& c : cases) {
        for (const Mode mode : {kAll, kFailures, kNoErrorSwitch, kNothing}) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
            mh::card::g_nDebugOutputEnable = mode == kAll ? 1 : mode == kNothing ? 2 : 0;
            mh::card::g_nDebugLogErrors = mode == kFailures ? 1 : 0;
            output_.clear();
            EXPECT_EQ(c.call(), c.status);
            const bool logged = std::find(c.logged_in.begin(), c.logged_in.end(), mode) != c.logged_in.end();
            EXPECT_EQ(output_.normalised(), logged ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        }
    }
    EXPECT_EQ(vel, 12.5);
}

TEST_F(CardLibrary, RegisterWindowAndBlockTest) {
    sim_->set_register_word(0x40, 0x44332211);
    sim_->set_register_word(0x44, 0x88776655);
    struct Case {
        uint16_t offset;
        uint16_t length;
        std::vector<uint8_t> expect;  // the caller's 6 bytes afterwards
    };
    const Case cases[] = {
        {0x40, 1, {0x11, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {0x40, 4, {0x11, 0x22, 0x33, 0x44, 0xEE, 0xEE}},
        {0x40, 6, {0x11, 0x22, 0x33, 0x44, 0xEE, 0xEE}},  // one word at most
        {0x40, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {0xFFFE, 4, {0, 0, 0, 0, 0xEE, 0xEE}},  // outside the window: nothing read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset * 100 + c.length);
        uint8_t out[6];
        std::memset(out, 0xEE, sizeof out);
        get_bar2_value(kCard, c.offset, c.length, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 6), c.expect);
    }
    get_bar2_value(16, 0x40, 4, nullptr);
    get_bar2_value(kCard, 0x40, 4, nullptr);

    EXPECT_EQ(kar_read_pci_mass(kCard, 0, 3000), 0);
    EXPECT_EQ(kar_read_pci_mass(kCard, 0, 60000), 0);  // beyond the test buffer: not carried out
    EXPECT_EQ(kar_write_pci_mass(kCard, 0, 64), 0);
    EXPECT_EQ(kar_check_pci_mass(kCard, 0, 64), 0);
    EXPECT_EQ(kar_check_pci_mass(16, 0, 64), 9);
    EXPECT_EQ(kar_set_eth_timeout(-5), 0);
    EXPECT_EQ(kar_set_eth_timeout(0), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
