// The call frame every exported card call shares: the back-end route, the card-number check in
// each style, the card log rule and its variants with the conversions of the log line, the card
// mutex and call timing.
#include "card_api/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "card_access/card_attach.h"
#include "card_api/call_log.h"
#include "front_fixture.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

namespace fs = std::filesystem;
using namespace mh::cardapi;
using mh::card::CardContext;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Which of the four rules wrote its line for a status: the standard one, the one that logs only
// with OutputEnable on, the one that logs only failures, and the one that logs either.
struct RuleLines {
    bool standard, enabled, failure, enabled_or_failed;
};

class CardFrame : public FrontCardTest {
protected:
    // Writes one line under each rule and compares what reached the log with `want`; returns the
    // text seen.
    std::string log_each_rule(uint16_t status, const RuleLines& want) {
        output_.clear();
        const uint16_t CardNo = 0;  // the card number the macros ask (a valid one: the rule alone decides)
        KAR_LOG(status, "standard");
        KAR_LOG_WHEN_ENABLED(status, "enabled");
        KAR_LOG_ON_FAILURE(status, "failure");
        KAR_LOG_ENABLED_OR_FAIL(status, "enabled_or_failed");
        MH_CARD_CALL_LOG(status, "backend");
        std::string seen;
        for (const std::string& l : output_.normalised()) seen += l;
        const std::string ret = ",return:" + std::to_string(static_cast<int16_t>(status)) + "\r\n";
        EXPECT_EQ(seen.find("standard" + ret) != std::string::npos, want.standard);
        EXPECT_EQ(seen.find("L:#,enabled" + ret) != std::string::npos, want.enabled);
        EXPECT_EQ(seen.find("failure" + ret) != std::string::npos, want.failure);
        EXPECT_EQ(seen.find("enabled_or_failed" + ret) != std::string::npos, want.enabled_or_failed);
        return seen;
    }
};

void write_config(const std::string& body) {
    const fs::path p = fs::path(mh::test::drive_c()) / "CardConfig.ini";
    std::error_code ec;
    fs::remove(p, ec);
    if (body.empty()) return;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << "[DebugConfig]\r\n" << body;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// OutputEnable absent, 1 and 2, read from the configuration file, against statuses 0, 2 and
// 0xFFFF (printed -1), observed on a standard export.
TEST_F(CardFrame, LogRuleTruthTable) {
    struct Case {
        const char* ini;
        int32_t status;
        bool logged;
    };
    const Case cases[] = {
        {"", 0, false},
        {"", 2, true},
        {"", -1, true},
        {"OutputEnable=1\r\n", 0, true},
        {"OutputEnable=1\r\n", 2, true},
        {"OutputEnable=1\r\n", -1, true},
        {"OutputEnable=2\r\n", 0, false},
        {"OutputEnable=2\r\n", 2, false},
        {"OutputEnable=2\r\n", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ini [" << c.ini << "] status " << c.status);
        write_config(c.ini);
        mh::card::load_debug_config();
        firmware().script_once(0, {c.status, {}});
        output_.clear();
        const uint16_t status = kar_set_plan_mode(0, 1, 3);
        EXPECT_EQ(status, static_cast<uint16_t>(c.status));
        const auto lines = output_.normalised();
        if (!c.logged) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_set_plan_mode:CardNo:0,axis:1,mode:3,return:" +
                                std::to_string(c.status) + "\r\n");
    }
    write_config("");
}

TEST_F(CardFrame, LogVariantsTruthTable) {
    struct Case {
        OutputEnable enable;
        uint16_t status;
        bool standard, enabled, failure, enabled_or_failed;
    };
    const Case cases[] = {
        {OutputEnable::kAbsent, 0, false, false, false, false}, {OutputEnable::kAbsent, 2, true, false, true, true},
        {OutputEnable::kOne, 0, true, true, false, true},       {OutputEnable::kOne, 0xFFFF, true, true, true, true},
        {OutputEnable::kTwo, 0, false, false, false, false},    {OutputEnable::kTwo, 2, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.enable) << " status " << c.status);
        mh::test::set_output_enable(c.enable);
        log_each_rule(c.status, {c.standard, c.enabled, c.failure, c.enabled_or_failed});
    }
}

// OutputEnable 2 read from the configuration file logs nothing, whatever rule a call follows: the
// rules that log a failure with the switches off write no line either, and the mode reads 2. A
// mode given to kar_set_debug_mode afterwards rules again.
TEST_F(CardFrame, FileOutputEnableTwoWritesNoLineOfAnyRule) {
    struct Case {
        const char* ini;
        uint16_t status;
        uint16_t mode;  // as kar_get_debug_mode reads it
        bool standard, enabled, failure, enabled_or_failed;
    };
    const Case cases[] = {
        {"", 0, 0, false, false, false, false},
        {"", 2, 0, true, false, true, true},
        {"OutputEnable=0\r\n", 0xFFFF, 0, true, false, true, true},
        {"OutputEnable=1\r\n", 2, 1, true, true, true, true},
        {"OutputEnable=2\r\n", 0, 2, false, false, false, false},
        {"OutputEnable=2\r\n", 2, 2, false, false, false, false},
        {"OutputEnable=2\r\n", 0xFFFF, 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ini [" << c.ini << "] status " << c.status);
        write_config(c.ini);
        mh::card::load_debug_config();
        uint16_t mode = 77;
        char path[288] = {};
        ASSERT_EQ(kar_get_debug_mode(&mode, path), 0);
        EXPECT_EQ(mode, c.mode);
        const std::string seen = log_each_rule(c.status, {c.standard, c.enabled, c.failure, c.enabled_or_failed});
        EXPECT_EQ(seen.find("backend,return:") != std::string::npos, c.standard);  // status printed unsigned
    }

    // An export whose line is written when OutputEnable is on or the call failed.
    const auto failing_pwm_mode = [&] {
        firmware().script_once(0, {1234, {}});
        output_.clear();
        EXPECT_EQ(kar_set_pwm_mode(0, 1, 3, 4), 1234);
        return output_.normalised();
    };
    const fs::path log = fs::path(mh::test::drive_c()) / "DebugLog.txt";
    std::error_code ec;
    fs::remove(log, ec);
    write_config("OutputEnable=2\r\n");
    mh::card::load_debug_config();
    EXPECT_TRUE(failing_pwm_mode().empty());
    EXPECT_FALSE(fs::exists(log));
    ASSERT_EQ(kar_set_debug_mode(0, "c:\\DebugLog.txt"), 0);
    EXPECT_EQ(failing_pwm_mode(),
              std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_set_pwm_mode:CardNo:0,pwm_no:1,startmode:3,stopmode:4,return:1234\r\n"});
    fs::remove(log, ec);
    write_config("");
}

TEST_F(CardFrame, LogLineNumbersRiseWithTheCallSites) {
    mh::test::set_output_enable(OutputEnable::kOne);
    const uint16_t CardNo = 0;
    KAR_LOG(0, "first");
    KAR_LOG(0, "second");
    const auto lines = output_.lines();
    ASSERT_EQ(lines.size(), 2u);
    const auto line_of = [](const std::string& l) { return std::stoul(l.substr(l.find(",L:") + 3)); };
    EXPECT_LT(line_of(lines[0]), line_of(lines[1]));
    EXPECT_EQ(lines[0].rfind("Dll_Source\\KAR,L:", 0), 0u);
}

TEST(CardFrameConversions, LogValuesPrintWhatTheSystemPrinted) {
    EXPECT_EQ(log_int(2.9), 2);
    EXPECT_EQ(log_int(-2.9), -2);
    EXPECT_EQ(log_int(1e12), 2147483647);
    EXPECT_EQ(log_int(-1e12), -2147483647 - 1);
    EXPECT_EQ(log_int(std::nan("")), 0);
    EXPECT_EQ(log_ptr(reinterpret_cast<const void*>(uintptr_t{0x1234567890ABCDEF})), 0x90ABCDEFu);
    const uint16_t* none = nullptr;
    EXPECT_EQ(log_out(none), 0);
    const double d = 1.5;
    EXPECT_EQ(log_out(&d), 1.5);
    EXPECT_EQ(log_status(0xFFFF), -1);
    EXPECT_EQ(log_status(2), 2);
}

// Card numbers past the table give 9 and read nothing of any record, in each check style.
TEST_F(CardFrame, BadCardNumbersInEachStyle) {
    mh::test::set_output_enable(OutputEnable::kOne);
    for (uint16_t card : {uint16_t{16}, uint16_t{255}, uint16_t{65535}}) {
        SCOPED_TRACE(card);
        output_.clear();
        // Preset 9 and logged.
        uint16_t mode = 7;
        EXPECT_EQ(kar_get_plan_mode(card, 0, &mode), 9);
        EXPECT_EQ(mode, 7);
        // Early return: nothing logged.
        EXPECT_EQ(kar_pmove_unit(card, 0, 10.0, 0), 9);
        EXPECT_EQ(kar_get_position_unit(card, 0, nullptr), 9);
        // Value readers.
        EXPECT_EQ(kar_get_position(card, 0), 0);
        EXPECT_EQ(kar_get_encoder(card, 0), 9);
        EXPECT_EQ(kar_read_current_speed(card, 0), 0.0);
        EXPECT_EQ(kar_read_vector_speed(card), 0.0);
        const auto lines = output_.normalised();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_get_plan_mode:CardNo:" + std::to_string(card) +
                                ",axis:0,mode:7,return:9\r\n");
    }
    EXPECT_TRUE(requests().empty());
}

// A bad card number gives 9 at once, with no line, in the exports that do not preset their
// status (logging every call, so a line would show).
TEST_F(CardFrame, BadCardNumbersOfUnpresetExportsWriteNoLine) {
    mh::test::set_output_enable(OutputEnable::kOne);
    double v[8] = {};
    uint16_t u = 0, w = 0;
    int32_t i = 0;
    output_.clear();
    const uint16_t statuses[] = {
        kar_set_acc_jerkratio_profile_unit(16, 1, 1, 2, 3, 4, 0.5, 0.25, 7),
        kar_get_acc_jerkratio_profile_unit(16, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]),
        kar_set_acctime_jerkratio_profile_unit(16, 1, 1, 2, 3, 4, 0.5, 0.25, 7),
        kar_get_acctime_jerkratio_profile_unit(16, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]),
        kar_set_vector_acc_jerkratio_profile_unit(16, 1, 1, 2, 3, 4, 0.5, 0.25, 7),
        kar_get_vector_acc_jerkratio_profile_unit(16, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]),
        kar_set_vector_acctime_jerkratio_profile_unit(16, 1, 1, 2, 3, 4, 0.5, 0.25, 7),
        kar_get_vector_acctime_jerkratio_profile_unit(16, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]),
        kar_set_vector_profile_extern(16, 1, 1, 2, 3, 4, 5, 6, 7),
        kar_emg_stop(16),
        kar_stop_multicoor(16, 1, 0),
        kar_check_done_multicoor_extern(16, 1, &u, &i, v),
        kar_get_axis_status_advance(16, 1, 0, &u, &i, &w),
    };
    for (uint16_t status : statuses) EXPECT_EQ(status, 9);
    EXPECT_EQ(output_.normalised(), std::vector<std::string>{});
    EXPECT_TRUE(requests().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A refused card number (above 15, status 9) writes no line under any rule, element lines
// included, unless the line is one of a call that presets its status to 9; a card number in the
// table, or another status for the refused number, is logged by the rule alone.
void lines_of_card(uint16_t CardNo, uint16_t status) {
    KAR_LOG(status, "kar_set_plan_mode:CardNo:%d", CardNo);  // presets 9
    KAR_LOG(status, "kar_set_homemode:CardNo:%d", CardNo);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_axis_max_interpo_speed:CardNo:%d", CardNo);  // presets 9
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_homespeed_unit:CardNo:%d", CardNo);
    KAR_LOG(status, "%s:CardNo:%d", "kar_conti_line_section_unit", CardNo);  // presets 9, name handed over
    KAR_LOG(status, "%s:CardNo:%d", "kar_compare_add_point_multi", CardNo);
    KAR_LOG_ITEM_IF(true, "kar_line_change_pos_unit:i:%d", 0);  // an element line of a call that presets 9
    KAR_LOG_ITEM_IF(true, "kar_compare_add_point_multi:i:%d", 0);
    KAR_DIAG_LOG(status, "kar_set_axis_max_interpo_speed_enable CardNo=%d\n", CardNo);  // presets 9
    KAR_DIAG_LOG(status, "kar_get_diagnosis_log_enable CardNo=%d\n", CardNo);           // presets 9
}

TEST_F(CardFrame, RefusedCardNumberLogsOnlyFromCallsThatPresetTheirStatus) {
    mh::test::set_output_enable(OutputEnable::kOne);
    struct Case {
        uint16_t card;
        uint16_t status;
        std::vector<std::string> names;  // the lines written, by the name each begins with
    };
    const std::vector<std::string> all = {"kar_set_plan_mode",
                                          "kar_set_homemode",
                                          "kar_get_axis_max_interpo_speed",
                                          "kar_set_homespeed_unit",
                                          "kar_conti_line_section_unit",
                                          "kar_compare_add_point_multi",
                                          "kar_line_change_pos_unit",
                                          "kar_compare_add_point_multi",
                                          "kar_set_axis_max_interpo_speed_enable",
                                          "kar_get_diagnosis_log_enable"};
    const Case cases[] = {
        {16,
         9,
         {"kar_set_plan_mode", "kar_get_axis_max_interpo_speed", "kar_conti_line_section_unit",
          "kar_line_change_pos_unit", "kar_set_axis_max_interpo_speed_enable", "kar_get_diagnosis_log_enable"}},
        {65535,
         9,
         {"kar_set_plan_mode", "kar_get_axis_max_interpo_speed", "kar_conti_line_section_unit",
          "kar_line_change_pos_unit", "kar_set_axis_max_interpo_speed_enable", "kar_get_diagnosis_log_enable"}},
        // a back-end's 2 for the number: logged; element lines carry no status and go only with
        // the calls that log a refused number
        {16,
         2,
         {"kar_set_plan_mode", "kar_set_homemode", "kar_get_axis_max_interpo_speed", "kar_set_homespeed_unit",
          "kar_conti_line_section_unit", "kar_compare_add_point_multi", "kar_line_change_pos_unit",
          "kar_set_axis_max_interpo_speed_enable", "kar_get_diagnosis_log_enable"}},
        {15, 9, all},  // the card's own 9: logged
        {0, 0, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "card " << c.card << " status " << c.status);
        output_.clear();
        lines_of_card(c.card, c.status);
        std::vector<std::string> seen;
        for (const std::string& l : output_.lines()) {
            const size_t head = l.find(",L:");
            const size_t from = head == std::string::npos ? 0 : l.find(',', head + 3) + 1;
            seen.push_back(l.substr(from, l.find_first_of(": ", from) - from));
        }
        EXPECT_EQ(seen, c.names);
    }
}

// A multi-request call shape: the mutex from after the number check to after the log line.
uint16_t multi_request_call(uint16_t CardNo, int fail_at, int* steps) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    auto hold = hold_card_mutex();
    if (fail_at == 0) return kBadArgument;
    ++*steps;
    if (fail_at == 1) return 3;
    ++*steps;
    KAR_LOG(kOk, "multi_request_call:CardNo:%d", CardNo);
    return kOk;
}

// True when another thread can take the card mutex at once.
bool card_mutex_free() {
    bool free = false;
    std::thread other([&] {
        const uint32_t r = mh::card::card_mutex_lock(mh::card::g_hCardMutex, 0);
        free = r == 0;
        if (free) mh::card::card_mutex_unlock(mh::card::g_hCardMutex);
    });
    other.join();
    return free;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CardFrame, CardMutexReleasedOnEveryPath) {
    mh::card::g_hCardMutex = mh::card::card_mutex_open();
    ASSERT_NE(mh::card::g_hCardMutex, 0u);
    for (int fail_at : {0, 1, 2}) {
        SCOPED_TRACE(fail_at);
        int steps = 0;
        multi_request_call(0, fail_at, &steps);
        EXPECT_TRUE(card_mutex_free());
    }
    int steps = 0;
    EXPECT_EQ(multi_request_call(16, 2, &steps), kBadCard);  // never taken, never released
    EXPECT_TRUE(card_mutex_free());
    // While a call holds it, another process's thread waits.
    {
        auto hold = hold_card_mutex();
        EXPECT_FALSE(card_mutex_free());
    }
    EXPECT_TRUE(card_mutex_free());
}

// The back-end route of the unit point move, seen in the commands the card receives: the
// platform form (451 as one f64, 16 bytes) on the platform or where feature word 18 is exactly
// 0x1001; the newer form (451 in thousandths, 20 bytes) on a card of type 0x9647 or with an
// information record not of kind 3; else the older prepare, distance and start (21, 22, 26).
TEST_F(CardFrame, RouteTableThroughThePointMove) {
    enum class Route { kPlatform, kNewer, kOlder };
    int row = 0;
    for (uint32_t platform : {0u, 0x7339u})
        for (uint32_t type : {0x9647u, 0x9D14u})
            for (uint32_t info0 : {3u, 1u})
                for (uint32_t word18 : {0u, 0x1001u, 0x1002u}) {
                    SCOPED_TRACE(testing::Message() << std::hex << "platform " << platform << " type " << type
                                                    << " info0 " << info0 << " word18 " << word18);
                    const Route route = (platform == 0x7339 || word18 == 0x1001) ? Route::kPlatform
                                        : (type == 0x9647 || info0 != 3)         ? Route::kNewer
                                                                                 : Route::kOlder;
                    const uint16_t axis = static_cast<uint16_t>(row++ % 8);
                    axes_->stop(axis);
                    set_width(route == Route::kPlatform ? mh::sim::AxisWidth::kUnits64
                              : route == Route::kNewer  ? mh::sim::AxisWidth::kThousandths64
                                                        : mh::sim::AxisWidth::kPulses32);
                    ctx().m_dwPlatform = platform;
                    ctx().m_dwCardType = type;
                    ctx().m_info[0] = info0;
                    ctx().m_info[18] = word18;
                    firmware().clear_requests();
                    ASSERT_EQ(kar_pmove_unit(0, axis, 10.0, 0), 0);
                    std::vector<uint16_t> moves;
                    uint16_t length_451 = 0;
                    for (const auto& r : requests()) {
                        if (r.command == 21 || r.command == 22 || r.command == 23 || r.command == 26 ||
                            r.command == 450 || r.command == 451)
                            moves.push_back(r.command);
                        if (r.command == 451) length_451 = mh::test::field<uint16_t>(r.bytes, 0);
                    }
                    switch (route) {
                        case Route::kPlatform:
                            EXPECT_EQ(moves, std::vector<uint16_t>{451});
                            EXPECT_EQ(length_451, 16);
                            break;
                        case Route::kNewer:
                            EXPECT_EQ(moves, std::vector<uint16_t>{451});
                            EXPECT_EQ(length_451, 20);
                            break;
                        case Route::kOlder: EXPECT_EQ(moves, (std::vector<uint16_t>{21, 22, 26})); break;
                    }
                    settle(axis);
                }
}

// A timed export records its time only while DebugTimeMode is 1, and never for a bad card.
TEST_F(CardFrame, TimingRecordedOnlyWhenItsSwitchIsOn) {
    using mh::card::TimedCall;
    for (int32_t mode : {0, 2}) {
        mh::card::g_nDebugTimeMode = mode;
        ASSERT_EQ(kar_pmove_unit(0, 1, 1.0, 0), 0);
        settle(1);
        EXPECT_EQ(mh::card::timing_call_max(TimedCall::kPmoveUnit), 0.0f);
    }
    mh::card::g_nDebugTimeMode = 1;
    EXPECT_EQ(kar_pmove_unit(16, 1, 1.0, 0), 9);
    EXPECT_EQ(mh::card::timing_call_max(TimedCall::kPmoveUnit), 0.0f);
    double pos = 0;
    EXPECT_EQ(kar_get_position_unit(16, 1, &pos), 9);
    EXPECT_EQ(mh::card::timing_call_max(TimedCall::kGetPositionUnit), 0.0f);

    ASSERT_EQ(kar_pmove_unit(0, 1, 1.0, 0), 0);
    EXPECT_GT(mh::card::timing_call_max(TimedCall::kPmoveUnit), 0.0f);
    EXPECT_FALSE(mh::card::timing_call_time_text(TimedCall::kPmoveUnit).empty());
    ASSERT_EQ(kar_get_position_unit(0, 1, &pos), 0);
    EXPECT_GT(mh::card::timing_call_max(TimedCall::kGetPositionUnit), 0.0f);
    settle(1);
}

// Every timed export that gives 9 for a card number above 15 records no time, the forwarding
// ones (stop reasons) included.
TEST_F(CardFrame, TimedExportsRecordNothingForABadCard) {
    using mh::card::TimedCall;
    mh::card::g_nDebugTimeMode = 1;
    double d[5] = {};
    int32_t i32 = 0;
    const struct Case {
        const char* name;
        TimedCall call;
        std::function<uint32_t()> run;
    } cases[] = {
        {"kar_clear_stop_reason", TimedCall::kClearStopReason, [] { return kar_clear_stop_reason(16, 1); }},
        {"kar_get_stop_reason", TimedCall::kGetStopReason, [&] { return kar_get_stop_reason(16, 1, &i32); }},
        {"kar_get_profile_unit", TimedCall::kGetProfileUnit,
         [&] { return kar_get_profile_unit(16, 1, &d[0], &d[1], &d[2], &d[3], &d[4]); }},
        {"kar_set_profile_unit", TimedCall::kSetProfileUnit, [] { return kar_set_profile_unit(16, 1, 1, 2, 3, 4, 5); }},
        {"kar_pmove_unit", TimedCall::kPmoveUnit, [] { return kar_pmove_unit(16, 1, 1.0, 0); }},
        {"kar_pmove_extern_unit", TimedCall::kPmoveExternUnit,
         [] { return kar_pmove_extern_unit(16, 1, 1, 0, 10, 0.1, 0.1, 0, 0, 0); }},
        {"kar_get_encoder_unit", TimedCall::kGetEncoderUnit, [&] { return kar_get_encoder_unit(16, 1, &d[0]); }},
        {"fex_clear_errcode", TimedCall::kFexClearErrcode, [] { return fex_clear_errcode(16, 1); }},
        {"fex_clear_card_errcode", TimedCall::kFexClearCardErrcode, [] { return fex_clear_card_errcode(16); }},
        {"kar_read_inbit", TimedCall::kReadInbit, [] { return kar_read_inbit(16, 1); }},
        {"kar_read_outbit", TimedCall::kReadOutbit, [] { return kar_read_outbit(16, 1); }},
        {"kar_write_outbit", TimedCall::kWriteOutbit, [] { return kar_write_outbit(16, 1, 1); }},
        {"fex_read_inport_extern", TimedCall::kFexReadInportExtern,
         [&] { return fex_read_inport_extern(16, 0, 1, 0, &i32); }},
        {"fex_read_outport_extern", TimedCall::kFexReadOutportExtern,
         [&] { return fex_read_outport_extern(16, 0, 1, 0, &i32); }},
        {"fex_write_outport_extern", TimedCall::kFexWriteOutportExtern,
         [] { return fex_write_outport_extern(16, 0, 1, 0, 1); }},
        {"kar_get_position_unit", TimedCall::kGetPositionUnit, [&] { return kar_get_position_unit(16, 1, &d[0]); }},
        {"kar_axis_io_status", TimedCall::kAxisIoStatus, [] { return kar_axis_io_status(16, 1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.run(), 9u);
        EXPECT_EQ(mh::card::timing_call_max(k.call), 0.0f);
    }
    // The done test answers a bad card "not done" (0), with no time recorded either.
    EXPECT_EQ(kar_check_done(16, 1), 0);
    EXPECT_EQ(mh::card::timing_call_max(TimedCall::kCheckDone), 0.0f);
    EXPECT_TRUE(requests().empty());
}

// The stop and in-position exports answer a card number above 15 with 9 at once and no line,
// also those whose back-end checks the number again.
TEST_F(CardFrame, StopAndPositionErrorExportsRefuseABadCardWithoutALine) {
    int32_t error = 0;
    expect_bad_card_lines({
        {"kar_set_pos_error", [] { return kar_set_pos_error(16, 1, 10); }, false},
        {"kar_get_pos_error", [&] { return kar_get_pos_error(16, 1, &error); }, false},
        {"kar_clear_stop_reason", [] { return kar_clear_stop_reason(16, 1); }, false},
        {"kar_stop decelerating", [] { return kar_stop(16, 1, 0); }, false},
        {"kar_stop immediate", [] { return kar_stop(16, 1, 1); }, false},
        {"kar_stop other mode", [] { return kar_stop(16, 1, 2); }, false},
        {"kar_emg_stop", [] { return kar_emg_stop(16); }, false},
        {"kar_stop_multicoor", [] { return kar_stop_multicoor(16, 0, 0); }, false},
    });
}

// The route of a card record and the branch the integer forms take on it: the platform first,
// then the newer set (by type or information record), else the older set; on the platform a
// card with an older information record takes the form of its own.
TEST(CardFrameRoute, RouteOfTheRecordAndTheIntegerFormsBranch) {
    struct Case {
        uint32_t platform, type, info0;
        Route route;
        char integer_form;  // 'L' own platform form, 'U' unit form, 'O' older integer form
    };
    const Case cases[] = {
        {0x7339, 0x9D14, 3, Route::kPlatform, 'L'}, {0x7339, 0x9D14, 1, Route::kPlatform, 'U'},
        {0x7339, 0x9647, 3, Route::kPlatform, 'L'}, {0, 0x9647, 3, Route::kNewerSet, 'U'},
        {0, 0x9D14, 1, Route::kNewerSet, 'U'},      {0, 0x9D14, 3, Route::kOlderSet, 'O'},
    };
    auto c = std::make_unique<CardContext>();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.platform << " " << k.type << " " << k.info0);
        c->m_dwPlatform = k.platform;
        c->m_dwCardType = k.type;
        c->m_info[0] = k.info0;
        EXPECT_EQ(route_of(*c), k.route);
        EXPECT_EQ(by_route_via_unit(
                      *c, [] { return 'L'; }, [] { return 'U'; }, [] { return 'O'; }),
                  k.integer_form);
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
