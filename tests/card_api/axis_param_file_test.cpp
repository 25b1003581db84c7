// Axis parameter files applied to the simulated card: the number test of text keys, the code and
// last-error values of every failing key and setter, the advanced step, the section-driven forms,
// file name resolution, and whole files read back through the getters.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "card/io_model.h"
#include "card/profile_store.h"
#include "card_api/front_fixture.h"
#include "card_api/services/axis_param_file.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/test_env.h"

using mh::sim::CardAnswer;
using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Keys = std::map<std::string, std::string>;

// Every key the basic step reads on an older-set card, valid.
Keys older_keys() {
    Keys k = {{"home_export", "0"},      {"PulseMode", "1"},        {"InpValid", "1"},        {"InpHighValid", "0"},
              {"ElValid", "1"},          {"ElHighValid", "1"},      {"ElStopMode", "0"},      {"EncoderCountMode", "3"},
              {"EzCountHighValid", "1"}, {"AlmValid", "1"},         {"AlmHighValid", "0"},    {"SlValid", "1"},
              {"SlStopMode", "0"},       {"SlNlimitValue", "-100"}, {"SlPlimitValue", "200"}, {"DstpValid", "1"},
              {"DstpHighValid", "0"},    {"DstpTime", "0.25"},      {"EMGValid", "1"},        {"EMGHighValid", "1"},
              {"StartSpeed", "10"},      {"Speed", "1000"},         {"TAcc", "0.1"},          {"TDec", "0.2"},
              {"EndSpeed", "5"},         {"SCurve", "0.05"}};
    for (const char* sig : {"Pel", "Nel", "Org", "Emg", "Dstp", "Alm", "Inp"})
        k[std::string(sig) + "MsgMapIoFilter"] = "0.01";
    k["PelMsgMapIoType"] = "4";
    k["PelMsgMapIoIndex"] = "6";
    return k;
}

class AxisParamFile : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        mh::cardapi::reset_config_error();
        ctx().m_byAxisNum = 2;
        ctx().m_byAxisMapCount = 2;
        reattach();
    }
    // The card's models answer again, without scripts.
    void reattach() {
        firmware().clear_scripts();
        params_.attach(firmware());
        io_.attach(firmware());
        profiles_.attach(firmware());
    }
    // Writes the sections into a file of the test and answers the name the calls take.
    std::string write_file(const std::map<int, Keys>& sections, const std::string& name = "params.ini") {
        std::ofstream out(mh::test::test_file_host(name), std::ios::binary | std::ios::trunc);
        for (const auto& [axis, keys] : sections) {
            out << "[ParaAxis" << axis << "]\r\n";
            for (const auto& [k, v] : keys) out << k << "=" << v << "\r\n";
        }
        return mh::test::test_file(name);
    }

    mh::sim::IoModel io_;
    mh::sim::ProfileStore profiles_;
};

// The section with one key changed; an empty value removes the key.
Keys with(Keys keys, const std::string& key, const std::string& value) {
    if (value.empty()) keys.erase(key);
    else keys[key] = value;
    return keys;
}

struct ErrorInfo {
    int32_t axis = -9, reserved = -9, step = -9, code = -9;
    bool operator==(const ErrorInfo&) const = default;
};
ErrorInfo error_info() {
    ErrorInfo e;
    EXPECT_EQ(kar_get_config_error_info(0, &e.axis, &e.reserved, &e.step, &e.code), 0);
    return e;
}

TEST(NumericText, PlainDecimalsOnly) {
    struct Case {
        const char* text;
        bool numeric;
    };
    const Case cases[] = {{"12", true},          {"-0.5", true},  {"3.25", true},   {"0", true},    {"", false},
                          {"errorvalue", false}, {".5", false},   {"5.", false},    {"-.5", false}, {"+5", false},
                          {"1e3", false},        {" 5", false},   {"1.2.3", false}, {"-", false},   {"5-", false},
                          {"--5", false},        {"0x10", false}, {"5 ", false}};
    for (const Case& c : cases) EXPECT_EQ(mh::cardapi::is_numeric_text(c.text), c.numeric) << '"' << c.text << '"';
}

TEST_F(AxisParamFile, NoFailureYetReportsZeros) {
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 0, 0}));
    const std::string f = write_file({{0, older_keys()}, {1, older_keys()}});
    EXPECT_EQ(kar_download_configfile(kCard, f.c_str()), 0);
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 0, 0}));
}

// A key missing or not a number on axis 1: the key's code and step, code -1; axis 0 was applied.
TEST_F(AxisParamFile, MissingOrNonNumericKeyOnAnOlderCard) {
    struct Case {
        const char* key;
        const char* value;  // "" removes the key
        uint16_t code;
        int32_t step;
    };
    const Case cases[] = {
        {"PulseMode", "", 304, 9},          {"InpHighValid", "", 305, 10},       {"InpValid", "", 305, 10},
        {"ElStopMode", "", 306, 11},        {"EncoderCountMode", "", 307, 12},   {"EzCountHighValid", "", 308, 13},
        {"AlmHighValid", "", 309, 14},      {"SlStopMode", "", 310, 17},         {"DstpHighValid", "", 311, 18},
        {"DstpTime", "5.", 312, 19},        {"DstpTime", "", 312, 19},           {"EMGValid", "", 313, 20},
        {"NelMsgMapIoFilter", "", 314, 21}, {"InpMsgMapIoFilter", "x", 314, 21}, {"StartSpeed", "", 315, 22},
        {"TDec", "1e3", 315, 25},           {"EndSpeed", "+5", 315, 26},         {"SCurve", "", 316, 28},
        {"home_export", "1", 302, 7},  // the home keys are not in the file
    };
    for (const Case& c : cases) {
        mh::cardapi::reset_config_error();
        const std::string f = write_file({{0, older_keys()}, {1, with(older_keys(), c.key, c.value)}});
        params_.set(14, 0, 99);
        EXPECT_EQ(kar_download_configfile(kCard, f.c_str()), c.code) << c.key;
        EXPECT_EQ(error_info(), (ErrorInfo{1, 0, c.step, -1})) << c.key;
        EXPECT_EQ(params_.get(14, 0).first, 1u) << c.key;  // axis 0 was loaded first
    }
}

TEST_F(AxisParamFile, MissingOrNonNumericKeyOnNewerAndPlatformCards) {
    struct Case {
        bool platform;
        const char* key;
        const char* value;
        uint16_t code;
        int32_t step;
    };
    Keys newer = older_keys();
    newer["PulseUnit"] = "1000";
    newer["HOMELOWSPEED"] = "1";
    newer["HOMEHIGHSPEED"] = "10";
    newer["HOMEACC"] = "0.1";
    newer["HOMEDEC"] = "0.1";
    const Case cases[] = {
        {false, "PulseUnit", "5.", 300, 1},      {true, "PulseUnit", "", 300, 1},
        {false, "home_export", "1", 301, 2},  // HOMELOWSPEED read first
        {true, "SlNlimitValue", "abc", 310, 15}, {true, "SlPlimitValue", "", 310, 16},
        {false, "SCurve", "-", 316, 28},
    };
    for (const Case& c : cases) {
        if (c.platform) make_platform();
        else make_newer();
        mh::cardapi::reset_config_error();
        Keys keys = with(newer, c.key, c.value);
        if (std::string(c.key) == "home_export") keys.erase("HOMELOWSPEED");
        const std::string f = write_file({{0, keys}, {1, keys}});
        EXPECT_EQ(kar_download_configfile(kCard, f.c_str()), c.code) << c.key;
        EXPECT_EQ(error_info(), (ErrorInfo{0, 0, c.step, -1})) << c.key;
    }
}

// A setter refusing with status s: the step's base plus s, the status as the code.
TEST_F(AxisParamFile, SetterStatusAddsToTheStepsBase) {
    struct Case {
        uint16_t param;  // the parameter the setter writes first (command 133 for the signal map)
        int32_t status;
        uint16_t code;
        int32_t step;
    };
    // The older card's signal settings take no answer; these setters pass the card's status on.
    const Case cases[] = {
        {14, 2, 1702, 9}, {14, 0xFFFF, 1699, 9}, {133, 5, 1005, 21}, {45, 2, 2502, 27}, {45, 24, 2524, 27},
    };
    for (const Case& c : cases) {
        mh::cardapi::reset_config_error();
        reattach();
        if (c.param == 133) {
            firmware().on_command(133, [&](std::span<const uint8_t>) { return CardAnswer{c.status, {}}; });
        } else {
            firmware().on_command(0, [&](std::span<const uint8_t> r) {
                const uint16_t id = static_cast<uint16_t>(r[6] | r[7] << 8);
                return id == c.param ? CardAnswer{c.status, {}} : params_.handle_set(r);
            });
        }
        const std::string f = write_file({{0, older_keys()}, {1, older_keys()}});
        EXPECT_EQ(kar_download_configfile(kCard, f.c_str()), c.code) << c.param << " " << c.status;
        EXPECT_EQ(error_info(), (ErrorInfo{0, 0, c.step, static_cast<int16_t>(c.status)})) << c.param;
    }
}

TEST_F(AxisParamFile, HomeSettingsNeedTheirKeys) {
    Keys keys = older_keys();
    keys["home_export"] = "1";
    keys["HomeVelMode"] = "0";
    keys["HomeMode"] = "1";
    keys["HomeDir"] = "0";
    // Without HomeHighValid step 8 fails after the home mode went out.
    EXPECT_EQ(kar_download_configfile(kCard, write_file({{0, keys}}).c_str()), 303);
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 8, -1}));
    keys["HomeHighValid"] = "1";
    mh::cardapi::reset_config_error();
    EXPECT_EQ(kar_download_configfile(kCard, write_file({{0, keys}, {1, keys}}).c_str()), 0);
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 0, 0}));
}

// Step 2 on an older card: the encoder direction (parameter 311) succeeds with 0, 24 and 1954.
TEST_F(AxisParamFile, AdvancedStepOnAnOlderCard) {
    struct Case {
        int32_t status;
        uint16_t result;
    };
    const Case cases[] = {{0, 0}, {24, 0}, {1954, 0}, {2, 2}, {21510, 21510}};
    Keys keys = {{"adv_export", "1"}, {"EncoderDir", "1"}, {"HomeElReturn", "1"}};
    const std::string f = write_file({{0, keys}, {1, keys}});
    for (const Case& c : cases) {
        mh::cardapi::reset_config_error();
        reattach();
        firmware().on_command(0, [&](std::span<const uint8_t> r) {
            const uint16_t id = static_cast<uint16_t>(r[6] | r[7] << 8);
            return id == 311 && c.status != 0 ? CardAnswer{c.status, {}} : params_.handle_set(r);
        });
        EXPECT_EQ(kar_download_configfile_ex(kCard, f.c_str()), c.result) << c.status;
        if (c.result != 0) EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 29, static_cast<int16_t>(c.status)}));
        else EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 0, 0}));
    }
    reattach();
    EXPECT_EQ(params_.get(311, 1).first, 1u);
    // Missing keys: 65535 at steps 29 and 30.
    EXPECT_EQ(kar_download_configfile_ex(kCard, write_file({{0, with(keys, "EncoderDir", "")}}).c_str()), 65535);
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 29, -1}));
    EXPECT_EQ(kar_download_configfile_ex(kCard, write_file({{0, with(keys, "HomeElReturn", "")}}).c_str()), 65535);
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 30, -1}));
    // Without adv_export the encoder direction is not read.
    EXPECT_EQ(kar_download_configfile_ex(
                  kCard, write_file({{0, {{"HomeElReturn", "0"}}}, {1, {{"HomeElReturn", "0"}}}}).c_str()),
              0);
}

TEST_F(AxisParamFile, AdvancedStepOnANewerCard) {
    make_newer();
    const Keys keys = {{"HOMEPOS", "2.5"}, {"PulseMode", "2"},   {"el_export", "1"},
                       {"ElValid", "1"},   {"ElHighValid", "0"}, {"ElStopMode", "1"}};
    const std::string f = write_file({{0, keys}, {1, keys}});
    // The axis type unreadable (the card does not know 1009): step 32, code -24, the load goes on.
    EXPECT_EQ(kar_download_configfile_ex(kCard, f.c_str()), 0);
    EXPECT_EQ(error_info(), (ErrorInfo{1, 0, 32, -24}));
    EXPECT_EQ(kar_download_configfile_ex(kCard, write_file({{0, with(keys, "HOMEPOS", "1.")}}, "b.ini").c_str()),
              65535);
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 31, -1}));

    // A pulse axis (type 3) takes the pulse mode and the limits.
    mh::cardapi::reset_config_error();
    firmware().script(1009, CardAnswer{0, {3, 0}});
    EXPECT_EQ(kar_download_configfile_ex(kCard, f.c_str()), 0);
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 0, 0}));
    uint16_t mode = 0;
    ASSERT_EQ(kar_get_pulse_outmode(kCard, 1, &mode), 0);
    EXPECT_EQ(mode, 2);
    std::array<uint16_t, 3> el{9, 9, 9};
    ASSERT_EQ(kar_get_el_mode(kCard, 1, &el[0], &el[1], &el[2]), 0);
    EXPECT_EQ(el, (std::array<uint16_t, 3>{1, 0, 1}));
    EXPECT_EQ(kar_download_configfile_ex(kCard, write_file({{0, with(keys, "PulseMode", "")}}, "c.ini").c_str()), 304);
    EXPECT_EQ(error_info(), (ErrorInfo{0, 0, 9, -1}));
    // Other axis types take nothing more.
    firmware().script(1009, CardAnswer{0, {8, 0}});
    const Keys no_mode = with(keys, "PulseMode", "");
    EXPECT_EQ(kar_download_configfile_ex(kCard, write_file({{0, no_mode}, {1, no_mode}}, "d.ini").c_str()), 0);
}

TEST_F(AxisParamFile, SectionDrivenFormsCountTheSections) {
    ctx().m_byAxisNum = 4;
    ctx().m_byAxisMapCount = 3;
    // Bus-axis mode: the advanced keys of ParaAxis0 and ParaAxis2, three axes mapped.
    ctx().m_byBusAxisMode = 1;
    const Keys adv = {{"adv_export", "1"}, {"EncoderDir", "1"}, {"HomeElReturn", "0"}};
    EXPECT_EQ(kar_download_configfile_ex(kCard, write_file({{0, adv}, {2, adv}}, "adv.ini").c_str()), 317);
    EXPECT_EQ(params_.get(311, 0).first, 1u);
    EXPECT_EQ(params_.get(311, 2).first, 1u);
    EXPECT_EQ(params_.get(311, 1).first, 0u);
    ctx().m_byBusAxisMode = 0;

    Keys keys = older_keys();
    keys["RdyMsgMapIoType"] = "junk";
    keys["RdyMsgMapIoFilter"] = "junk";
    const std::string f = write_file({{0, keys}, {2, with(keys, "PulseMode", "3")}});
    EXPECT_EQ(q7216_download_parafile_alias(kCard, f.c_str()), 317);
    EXPECT_EQ(params_.get(14, 0).first, 1u);
    EXPECT_EQ(params_.get(14, 2).first, 3u);
    EXPECT_EQ(params_.get(14, 1).first, 0u);
    ctx().m_byAxisMapCount = 2;
    EXPECT_EQ(q7216_download_parafile_alias(kCard, f.c_str()), 0);
    // The first failure wins over the count.
    EXPECT_EQ(q7216_download_parafile_alias(kCard, write_file({{2, with(keys, "SCurve", "")}}).c_str()), 316);
    EXPECT_EQ(error_info(), (ErrorInfo{2, 0, 28, -1}));
    // Both steps per section.
    const Keys both = with(keys, "HomeElReturn", "1");
    EXPECT_EQ(kar_download_configfile_address(kCard, write_file({{1, both}, {3, both}}).c_str()), 0);
    EXPECT_EQ(kar_download_configfile_address(kCard, write_file({{1, both}, {3, keys}}).c_str()), 65535);
    EXPECT_EQ(error_info(), (ErrorInfo{3, 0, 30, -1}));
}

TEST_F(AxisParamFile, FileNamesAndCardNumbers) {
    // A bare name is read from the executable's directory.
    const std::string bare = "axis_params_" + std::to_string(mh::platform::current_process_id()) + ".ini";
    {
        std::ofstream out(mh::platform::executable_dir() + bare, std::ios::binary);
        for (int a = 0; a < 2; ++a) {
            out << "[ParaAxis" << a << "]\n";
            for (const auto& [k, v] : with(older_keys(), "PulseMode", "2")) out << k << "=" << v << "\n";
        }
    }
    EXPECT_EQ(kar_download_configfile(kCard, bare.c_str()), 0);
    EXPECT_EQ(params_.get(14, 1).first, 2u);
    mh::platform::delete_file(mh::platform::executable_dir() + bare);
    // A name with a slash is used as given.
    const std::string given = mh::test::test_file_host("given.ini");
    write_file({{0, older_keys()}, {1, with(older_keys(), "PulseMode", "4")}}, "given.ini");
    EXPECT_EQ(kar_download_configfile(kCard, given.c_str()), 0);
    EXPECT_EQ(params_.get(14, 1).first, 4u);
    // A missing file reads like one without sections: the first key of axis 0 fails.
    const std::string absent = mh::test::test_file("absent.ini");
    EXPECT_EQ(kar_download_configfile(kCard, absent.c_str()), 304);
    EXPECT_EQ(q7216_download_parafile_alias(kCard, absent.c_str()), 317);
    // A path longer than 260 characters, a null name and a bad card: nothing sent.
    firmware().clear_requests();
    const std::string overlong = "c:\\" + std::string(300, 'a') + ".ini";
    EXPECT_EQ(kar_download_configfile(kCard, overlong.c_str()), 2);
    EXPECT_EQ(kar_download_configfile_ex(kCard, nullptr), 2);
    EXPECT_EQ(kar_download_configfile_address(kCard, overlong.c_str()), 2);
    EXPECT_EQ(kar_download_configfile(16, given.c_str()), 9);
    EXPECT_EQ(q7216_download_parafile_ex(16, given.c_str()), 9);
    EXPECT_EQ(q7216_download_parafile_alias_ex(16, given.c_str()), 9);
    EXPECT_TRUE(requests().empty());
    int32_t axis = -9, reserved = -9, step = -9, code = -9;
    EXPECT_EQ(kar_get_config_error_info(99, &axis, &reserved, &step, &code), 0);
    // A null output: 2, nothing written.
    EXPECT_EQ(kar_get_config_error_info(99, nullptr, &reserved, &step, &code), 2);
}

// The 0x80017E51 card keeps fewer keys: no in-position, counter, EZ, alarm, soft-limit,
// slow-down or emergency keys are read. Off the 0x7339 platform it takes no pulse equivalent on
// the older command set and maps its signals.
TEST_F(AxisParamFile, CardWithFewerKeys) {
    Keys x = {{"home_export", "0"}, {"PulseMode", "1"},  {"ElValid", "1"},    {"ElHighValid", "0"},
              {"ElStopMode", "1"},  {"DstpTime", "0.5"}, {"StartSpeed", "1"}, {"Speed", "100"},
              {"TAcc", "0.1"},      {"TDec", "0.1"},     {"EndSpeed", "1"},   {"SCurve", "0"}};
    Keys mapped = x;
    for (const char* sig : {"Pel", "Nel", "Org", "Emg", "Dstp", "Alm", "Inp"})
        mapped[std::string(sig) + "MsgMapIoFilter"] = "0";
    struct Case {
        const char* name;
        Keys keys;
        uint16_t code;
        int32_t step;
    };
    const Case cases[] = {
        {"older set, signals mapped", mapped, 0, 0},
        {"older set, a filter missing", x, 314, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mh::cardapi::reset_config_error();
        reattach();
        make_older();
        ctx().m_dwCardType = 0x80017E51;
        EXPECT_EQ(kar_download_configfile(kCard, write_file({{0, c.keys}, {1, c.keys}}).c_str()), c.code);
        EXPECT_EQ(error_info(), (ErrorInfo{0, 0, c.step, c.code == 0 ? 0 : -1}));
        if (c.code == 0) {
            EXPECT_EQ(params_.get(14, 1).first, 1u);
        }
    }
}

// Whole files applied to an older and a newer card and read back through the getters.
TEST_F(AxisParamFile, AppliedFileReadsBackThroughTheGetters) {
    for (int persona = 0; persona < 2; ++persona) {
        SCOPED_TRACE(persona);
        Keys keys = older_keys();
        if (persona == 0) {
            make_older();
        } else {
            make_newer();
            keys["PulseUnit"] = "250";
        }
        keys["Speed"] = "1500";
        keys["DstpTime"] = "0.125";
        const std::string f = write_file({{0, keys}, {1, keys}});
        ASSERT_EQ(kar_download_configfile(kCard, f.c_str()), 0);
        double start = 0, speed = 0, tacc = 0, tdec = 0, stop = 0, dstp = 0, s_para = 0;
        ASSERT_EQ(kar_get_profile(kCard, 1, &start, &speed, &tacc, &tdec, &stop), 0);
        EXPECT_DOUBLE_EQ(speed, 1500);
        EXPECT_DOUBLE_EQ(tacc, 0.1);
        ASSERT_EQ(kar_get_dec_stop_time(kCard, 1, &dstp), 0);
        EXPECT_DOUBLE_EQ(dstp, 0.125);
        ASSERT_EQ(kar_get_s_profile(kCard, 1, 1, &s_para), 0);
        EXPECT_NEAR(s_para, 0.05, 1e-6);
        uint16_t en = 0, logic = 0;
        ASSERT_EQ(kar_get_emg_mode(kCard, 1, &en, &logic), 0);
        EXPECT_EQ(en, 1);
        EXPECT_EQ(logic, 1);
        uint16_t src = 0, act = 0;
        int32_t n = 0, p = 0;
        ASSERT_EQ(kar_get_softlimit(kCard, 1, &en, &src, &act, &n, &p), 0);
        EXPECT_EQ(n, -100);
        EXPECT_EQ(p, 200);
        if (persona == 0) {
            uint16_t mode = 0;
            ASSERT_EQ(kar_get_pulse_outmode(kCard, 1, &mode), 0);
            EXPECT_EQ(mode, 1);
            uint16_t type = 0, index = 0;
            uint32_t filter = 0;
            ASSERT_EQ(kar_get_AxisIoMap(kCard, 1, 0, &type, &index, &filter), 0);
            EXPECT_EQ(type, 4);
            EXPECT_EQ(index, 6);
        } else {
            double equiv = 0;
            ASSERT_EQ(kar_get_equiv(kCard, 1, &equiv), 0);
            EXPECT_DOUBLE_EQ(equiv, 250);
        }
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
