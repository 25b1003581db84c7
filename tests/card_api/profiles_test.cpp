// Speed-profile exports against the simulated card: the route each card kind takes (seen in the
// request ids), the 0xC7A1 rule, the 24 fallback of the whole-profile command, the s_para
// conversions and the irregular log lines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "card/profile_store.h"
#include "card_api/front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class Profiles : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        store_.attach(firmware());
    }
    std::vector<uint16_t> param_ids() {
        std::vector<uint16_t> ids;
        for (const auto& r : requests())
            if (r.command == 0) ids.push_back(mh::test::field<uint16_t>(r.bytes, 6));
        return ids;
    }
    uint32_t param(uint16_t id, uint16_t index) { return params_.get(id, index).first; }

    mh::sim::ProfileStore store_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(Profiles, SetProfileRoutes) {
    struct Case {
        const char* name;
        void (Profiles::*make)();
        uint32_t info0;
        uint16_t command;
    };
    for (int k = 0; k < 4; ++k) {
        firmware().clear_requests();
        switch (k) {
            case 0: make_platform(3); break;  // platform, word 0 = 3: the 0x7339 record
            case 1: make_platform(1); break;  // platform, other record: the unit record
            case 2: make_newer(); break;
            default: make_older(); break;
        }
        settle(1);
        ASSERT_EQ(kar_set_profile(0, 1, 10, 1000, 0.1, 0.2, 5), 0) << k;
        const auto ids = command_ids();
        const uint16_t want[] = {700, 390, 390, 0};
        ASSERT_FALSE(ids.empty()) << k;
        EXPECT_EQ(ids.back(), want[k]) << k;
        double v[5] = {};
        firmware().clear_requests();
        ASSERT_EQ(kar_get_profile(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0) << k;
        const uint16_t read[] = {701, 391, 391, 1};
        EXPECT_EQ(command_ids().back(), read[k]) << k;
        EXPECT_EQ(v[1], 1000) << k;
        EXPECT_EQ(v[2], k == 3 ? 0.1 : 0.1) << k;
    }
}

// The older command set reads a profile as parameters 5, 3, 4, 45 and 62 (replies laid out here:
// maximum 1000, acceleration 20000, deceleration 10000, start 100, stop 50 pulses/s, speeds in
// thousandths); the times follow as |(1000 - 100) / 20000| and |(1000 - 50) / 10000|. A read the
// card does not answer fully (a short reply, at the first or the last parameter) gives 18 and
// leaves every output as it was, in each reader of the route.
TEST_F(Profiles, OlderProfileReadsInTheCardsOrder) {
    const uint32_t replies[] = {1000000, 20000, 10000, 100000, 50000};
    auto arm = [&](int fail_at) {
        for (int i = 0; i < 5; ++i) {
            if (i == fail_at) {
                answer_once(1, {1, 2});
                return;
            }
            answer_once(1, mh::test::Data().u32(replies[i]));
        }
    };
    auto read_ids = [&] {
        std::vector<uint16_t> ids;
        for (const auto& r : requests())
            if (r.command == 1) ids.push_back(mh::test::field<uint16_t>(r.bytes, 6));
        return ids;
    };
    double v[5] = {};
    arm(-1);
    firmware().clear_requests();
    ASSERT_EQ(kar_get_profile(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(read_ids(), (std::vector<uint16_t>{5, 3, 4, 45, 62}));
    EXPECT_DOUBLE_EQ(v[0], 100);
    EXPECT_DOUBLE_EQ(v[1], 1000);
    EXPECT_DOUBLE_EQ(v[2], 0.045);
    EXPECT_DOUBLE_EQ(v[3], 0.095);
    EXPECT_DOUBLE_EQ(v[4], 50);
    arm(-1);
    ASSERT_EQ(kar_get_acc_profile(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_DOUBLE_EQ(v[2], 20000);
    EXPECT_DOUBLE_EQ(v[3], 10000);

    using Reader = uint16_t (*)(double*);
    const std::pair<const char*, Reader> readers[] = {
        {"kar_get_profile", [](double* o) { return kar_get_profile(0, 1, &o[0], &o[1], &o[2], &o[3], &o[4]); }},
        {"kar_get_profile_unit",
         [](double* o) { return kar_get_profile_unit(0, 1, &o[0], &o[1], &o[2], &o[3], &o[4]); }},
        {"kar_get_acc_profile", [](double* o) { return kar_get_acc_profile(0, 1, &o[0], &o[1], &o[2], &o[3], &o[4]); }},
        {"kar_get_profile_unit_acc",
         [](double* o) { return kar_get_profile_unit_acc(0, 1, &o[0], &o[1], &o[2], &o[3], &o[4]); }},
    };
    for (const auto& [name, read] : readers) {
        for (int fail_at : {0, 4}) {
            SCOPED_TRACE(testing::Message() << name << ", short reply at read " << fail_at);
            double out[5] = {-7, -7, -7, -7, -7};
            arm(fail_at);
            EXPECT_EQ(read(out), 18);
            for (double x : out) EXPECT_EQ(x, -7);
        }
    }
    // The whole-profile reader of a card without its command: the same reads and the smoothing
    // time (parameter 63) last.
    double out[7] = {-7, -7, -7, -7, -7, -7, -7};
    answer_once(666, {}, 24);
    arm(4);
    EXPECT_EQ(kar_get_profile_extern(0, 1, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6]), 18);
    for (double x : out) EXPECT_EQ(x, -7);
}

TEST_F(Profiles, C7A1StartsAndStopsAtZero) {
    make_older(0xC7A1);
    ASSERT_EQ(kar_set_profile(0, 1, 100, 1000, 0.1, 0.1, 50), 0);
    EXPECT_EQ(param(45, 1), 0u);
    EXPECT_EQ(param(62, 1), 0u);
    EXPECT_EQ(param(5, 1), 1000000u);
    EXPECT_EQ(param_ids(), (std::vector<uint16_t>{45, 5, 3, 4, 62}));
}

TEST_F(Profiles, UnitAndRateForms) {
    ctx().m_dfEquiv[1] = 10;
    ASSERT_EQ(kar_set_profile_unit_acc(0, 1, 1, 100, 5000, 6000, 2), 0);
    EXPECT_EQ(param(5, 1), 1000000u);  // 100 units x 10 pulses, x 1000
    EXPECT_EQ(param(3, 1), 5000u);     // rates as given
    double v[5] = {};
    ASSERT_EQ(kar_get_profile_unit_acc(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[1], 100);
    EXPECT_EQ(v[2], 5000);
    // The axis is checked before the equivalent is touched.
    EXPECT_EQ(kar_set_profile_unit_acc(0, 200, 1, 100, 5, 6, 2), 2);
    // An equivalent of 0 scales as 1.0 and stays 0: the _acc forms store no repair.
    ctx().m_dfEquiv[2] = 0;
    ASSERT_EQ(kar_get_profile_unit_acc(0, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(ctx().m_dfEquiv[2], 0.0);

    ASSERT_EQ(kar_set_acc_profile(0, 2, 0, 500, 100, 100, 0), 0);
    EXPECT_EQ(param(5, 2), 500000u);
    // An older-set card of the newest platform: its whole-number form.
    make_platform(3);
    ctx().m_dwCardType = 0x7339;
    set_width(mh::sim::AxisWidth::kPulses32);  // its done flags are bytes, as on the older set
    ASSERT_EQ(kar_set_acc_profile(0, 2, 0, 500, 100, 100, 0), 0);
    EXPECT_EQ(param(5, 2), 500u);  // whole numbers on the platform's older set
    ASSERT_EQ(kar_get_acc_profile(0, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[1], 500);
}

TEST_F(Profiles, ExternProfileFallsBackOn24) {
    make_newer();
    ASSERT_EQ(kar_set_profile_extern(0, 1, 10, 1000, 0.1, 0.2, 3, 4, 5), 0);
    EXPECT_EQ(command_ids().back(), 665);
    double v[7] = {};
    ASSERT_EQ(kar_get_profile_extern(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[3], 0.2);
    EXPECT_EQ(v[6], 5);

    // Answered 24: the rate back-end, whose status the export returns.
    firmware().script_once(665, mh::sim::CardAnswer{24, {}});
    firmware().clear_requests();
    make_older();
    ASSERT_EQ(kar_set_profile_extern(0, 1, 10, 1000, 200, 300, 1000, 1000, 5), 0);
    EXPECT_EQ(param(3, 1), 200u);
    firmware().script_once(665, mh::sim::CardAnswer{24, {}});
    EXPECT_EQ(kar_set_profile_extern(0, 9, 10, 1000, 200, 300, 1000, 1000, 5), 2);
    // Any other refusal is returned as it is.
    firmware().script_once(665, mh::sim::CardAnswer{17, {}});
    EXPECT_EQ(kar_set_profile_extern(0, 1, 10, 1000, 200, 300, 1000, 1000, 5), 17);
    firmware().script_once(666, mh::sim::CardAnswer{24, {}});
    params_.set(63, 1, 100);
    ASSERT_EQ(kar_get_profile_extern(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);
    EXPECT_EQ(v[2], 200);
    EXPECT_EQ(v[4], 2000);
    EXPECT_EQ(kar_set_profile_extern(0, 1, 10, NAN, 200, 300, 1000, 1000, 5), 2);
    EXPECT_EQ(kar_set_profile_extern(16, 1, 10, 1000, 200, 300, 1000, 1000, 5), 9);
}

TEST_F(Profiles, SProfileConversions) {
    struct Case {
        double s_para;
        uint32_t ms;
    };
    const Case cases[] = {{0.1, 100}, {-0.25, 250}, {0.0005, 0}, {0.8, 500}, {-3, 500}};
    for (const Case& k : cases) {
        ASSERT_EQ(kar_set_s_profile(0, 1, 0, k.s_para), 0) << k.s_para;
        EXPECT_EQ(param(63, 1), k.ms) << k.s_para;
        double s = -1;
        ASSERT_EQ(kar_get_s_profile(0, 1, 0, &s), 0);
        EXPECT_EQ(s, k.ms / 1000.0);
    }
    make_newer();
    ASSERT_EQ(kar_set_s_profile(0, 1, 0, -0.25), 0);
    EXPECT_EQ(param(63, 1), 250u);
    make_platform();
    ASSERT_EQ(kar_set_s_profile(0, 1, 0, -0.25), 0);
    EXPECT_EQ(static_cast<int32_t>(param(63, 1)), -250);  // the platform form keeps the sign
    EXPECT_EQ(kar_set_s_profile(0, 1, 0, NAN), 2);

    firmware().script(624, mh::sim::CardAnswer{0, {}});
    ASSERT_EQ(kar_set_s_profile_config(0, 1, 0.1, 0.2), 0);
    EXPECT_EQ(mh::test::field<double>(last_request().bytes, 8), 0.1);
}

TEST_F(Profiles, NullSProfileLogsZero) {
    mh::test::set_output_enable(OutputEnable::kOne);
    params_.set(63, 1, 300);
    output_.clear();
    firmware().clear_requests();
    EXPECT_EQ(kar_get_s_profile(0, 1, 2, nullptr), 0);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(output_.normalised().size(), 1u);
    EXPECT_EQ(output_.normalised()[0],
              "Dll_Source\\KAR,L:#,kar_get_s_profile:CardNo:0,axis:1,s_mode:2,s_para:0.000000,return:0\r\n");
}

TEST_F(Profiles, IrregularLogNames) {
    mh::test::set_output_enable(OutputEnable::kOne);
    make_newer();
    double v[7] = {};
    output_.clear();
    kar_set_profile_unit_acc(0, 1, 0, 100, 10, 10, 0);
    kar_get_acc_profile(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4]);
    kar_get_vector_acctime_jerkratio_profile_unit(0, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Dll_Source\\KAR,L:#,kar_set_profile_unit:CardNo:0,axis:1,", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Dll_Source\\KAR,L:#,kar_get_profile_acc:CardNo:0,axis:1,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("Dll_Source\\KAR,L:#,kar_set_acctime_jerkratio_profile_unit:CardNo:0,CrdID:2,", 0), 0u)
        << lines[2];
}

// The jerk-ratio lines name each value by the export's own argument: the two ramp values as
// averageAcc/averageDec or accTime/decTime (dectime in the vector time forms, which log under the
// single-axis setter's name); the readers print what they read.
TEST_F(Profiles, JerkRatioLinesNameTheArguments) {
    mh::test::set_output_enable(OutputEnable::kOne);
    for (uint16_t id : {948, 950, 952, 954})
        answer_once(id, mh::test::Data().f64(1.5).f64(2.5).f64(3.5).f64(4.5).f64(0.5).f64(0.25).f64(7.5));
    double v[7] = {};
    output_.clear();
    kar_set_acc_jerkratio_profile_unit(0, 1, 1, 2, 3, 4, 0.5, 0.25, 7);
    kar_get_acc_jerkratio_profile_unit(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    kar_set_acctime_jerkratio_profile_unit(0, 2, 1, 2, 3, 4, 0.5, 0.25, 7);
    kar_get_acctime_jerkratio_profile_unit(0, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    kar_set_vector_acc_jerkratio_profile_unit(0, 3, 1, 2, 3, 4, 0.5, 0.25, 7);
    kar_get_vector_acc_jerkratio_profile_unit(0, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    kar_set_vector_acctime_jerkratio_profile_unit(0, 1, 1, 2, 3, 4, 0.5, 0.25, 7);
    kar_get_vector_acctime_jerkratio_profile_unit(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    const std::string set_values =
        "Min_Vel:1.000000,Max_Vel:2.000000,%s:3.000000,%s:4.000000,jerkAccRatio:0.500000,"
        "jerkDecRatio:0.250000,stop_vel:7.000000,return:0\r\n";
    const std::string get_values =
        "Min_Vel:1.500000,Max_Vel:2.500000,%s:3.500000,%s:4.500000,jerkAccRatio:0.500000,"
        "jerkDecRatio:0.250000,stop_vel:7.500000,return:0\r\n";
    auto line = [](const std::string& head, const std::string& values, const char* acc, const char* dec) {
        std::string out = values;
        out.replace(out.find("%s"), 2, acc);
        out.replace(out.find("%s"), 2, dec);
        return "Dll_Source\\KAR,L:#," + head + out;
    };
    const std::vector<std::string> want = {
        line("kar_set_acc_jerkratio_profile_unit:CardNo:0,axis:1,", set_values, "averageAcc", "averageDec"),
        line("kar_get_acc_jerkratio_profile_unit:CardNo:0,axis:1,", get_values, "averageAcc", "averageDec"),
        line("kar_set_acctime_jerkratio_profile_unit:CardNo:0,axis:2,", set_values, "accTime", "decTime"),
        line("kar_get_acctime_jerkratio_profile_unit:CardNo:0,axis:2,", get_values, "accTime", "decTime"),
        line("kar_set_vector_acc_jerkratio_profile_unit:CardNo:0,CrdID:3,", set_values, "averageAcc", "averageDec"),
        line("kar_get_vector_acc_jerkratio_profile_unit:CardNo:0,CrdID:3,", get_values, "averageAcc", "averageDec"),
        line("kar_set_acctime_jerkratio_profile_unit:CardNo:0,CrdID:1,", set_values, "accTime", "dectime"),
        line("kar_set_acctime_jerkratio_profile_unit:CardNo:0,CrdID:1,", get_values, "accTime", "dectime"),
    };
    EXPECT_EQ(output_.normalised(), want);
}

// A smoothing read that fails (a short reply, 18; a refusal, the card's status) leaves the
// caller's value as it was, on each route of the two readers.
TEST_F(Profiles, FailedSmoothingReadsLeaveTheOutput) {
    struct Failure {
        std::vector<uint8_t> data;
        int32_t status;
        uint16_t want;
    };
    const Failure failures[] = {{{1, 2}, 0, 18}, {{}, 5, 5}};
    make_newer();
    for (uint8_t sub_variant : {0, 1}) {
        ctx().m_bySubVariant = sub_variant;
        for (const Failure& f : failures) {
            SCOPED_TRACE(testing::Message() << "sub-variant " << int(sub_variant) << ", status " << f.want);
            double s = -7.0;
            answer_once(1, f.data, f.status);
            EXPECT_EQ(kar_get_s_profile(0, 1, 0, &s), f.want);
            EXPECT_EQ(s, -7.0);
            answer_once(1, f.data, f.status);
            EXPECT_EQ(kar_get_vector_s_profile(0, 1, 0, &s), f.want);
            EXPECT_EQ(s, -7.0);
            // The back-ends' own readers.
            answer_once(1, f.data, f.status);
            EXPECT_EQ(q9623_get_s_profile(0, 1, 0, &s), f.want);
            EXPECT_EQ(s, -7.0);
            uint32_t ms = 77;
            answer_once(1, f.data, f.status);
            EXPECT_EQ(q7216_get_smoothtime(0, 1, &ms), f.want);
            answer_once(1, f.data, f.status);
            EXPECT_EQ(q9623_get_smoothtime_multicoor(0, 1, &ms), f.want);
            EXPECT_EQ(ms, 77u);
        }
    }
}

TEST_F(Profiles, JerkRatioProfilesRoundTrip) {
    ASSERT_EQ(kar_set_vector_acc_jerkratio_profile_unit(0, 1, 1, 2, 3, 4, 0.5, 0.25, 7), 0);
    EXPECT_EQ(command_ids().back(), 951);
    double v[7] = {};
    ASSERT_EQ(kar_get_vector_acc_jerkratio_profile_unit(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);
    EXPECT_EQ(v[4], 0.5);
    EXPECT_EQ(v[6], 7);
    EXPECT_EQ(kar_set_acc_jerkratio_profile_unit(0, 1, 1, 2, 3, 4, NAN, 0.25, 7), 2);
    EXPECT_EQ(kar_get_vector_profile_extern(16, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
