// Zone, interlock, following-error protection, IO limit and safety parameter exports against a
// simulated card that keeps the protection records: the request form per command set, the unit
// forms' checks, the stop after the safety parameter and the log lines.
#include <cmath>
#include <memory>

#include "card_api/safety_fixture.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
using Protection = SafetyCardTest;

TEST_F(Protection, GrantProtectionNarrowWideAndUnit) {
    struct Case {
        bool newer;
        size_t enable_at;
    };
    for (const Case& c : {Case{false, 13}, Case{true, 14}}) {
        if (c.newer) make_newer();
        firmware().clear_requests();
        ASSERT_EQ(kar_set_grant_error_protect(kCard, 5, 1, 100, 200), 0);
        const auto bytes = last_request().bytes;
        EXPECT_EQ(last_request().command, 242);
        EXPECT_EQ(field<uint8_t>(bytes, 12), 5);
        EXPECT_EQ(field<uint8_t>(bytes, c.enable_at), 1) << c.newer;
        EXPECT_EQ(field<int32_t>(bytes, 16), 100);
        uint8_t enable = 0;
        int32_t dstp = 0, emg = 0;
        ASSERT_EQ(kar_get_grant_error_protect(kCard, 5, &enable, &dstp, &emg), 0);
        EXPECT_EQ(field<uint8_t>(last_request().bytes, 12), 5);
        EXPECT_EQ(emg, 200);
    }
    // A byte axis cannot carry 300 on the older set; the newer one sends the word.
    EXPECT_EQ(kar_set_grant_error_protect(kCard, 300, 1, 1, 1), 0);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 12), 300);
    make_older();
    firmware().clear_requests();
    EXPECT_EQ(kar_set_grant_error_protect(kCard, 300, 1, 1, 1), 2);
    EXPECT_TRUE(requests().empty());

    ASSERT_EQ(kar_set_grant_error_protect_unit(kCard, 2, 1, 0.5, 1.25), 0);
    auto bytes = last_request().bytes;
    EXPECT_EQ(last_request().command, 453);
    EXPECT_EQ(field<uint8_t>(bytes, 6), 2);
    EXPECT_EQ(field<uint8_t>(bytes, 7), 1);
    EXPECT_EQ(field<double>(bytes, 16), 1.25);
    uint16_t enable = 0;
    double dstp = 0, emg = 0;
    ASSERT_EQ(kar_get_grant_error_protect_unit(kCard, 2, &enable, &dstp, &emg), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(dstp, 0.5);
    EXPECT_EQ(emg, 1.25);
    firmware().clear_requests();
    EXPECT_EQ(kar_set_grant_error_protect_unit(kCard, 8, 1, 0.5, 1), 2);  // the card has 8 axes
    EXPECT_EQ(kar_set_grant_error_protect_unit(kCard, 1, 1, std::nan(""), 1), 2);
    EXPECT_EQ(kar_get_grant_error_protect_unit(kCard, 8, &enable, &dstp, &emg), 2);
    EXPECT_EQ(kar_get_grant_error_protect_unit(16, 1, &enable, &dstp, &emg), 9);
    EXPECT_TRUE(requests().empty());
}

// The stop follows the two writes whatever they answered; the first failure is reported.
TEST_F(Protection, SafetyParameterStopsTheAxisEvenWhenRefused) {
    struct Case {
        const char* name;
        int32_t refusal;  // of every parameter write
        size_t failed;    // the request answered 77, 0 none
        uint16_t status;
    };
    const Case cases[] = {
        {"all taken", 0, 0, 0},
        {"both writes refused", 31, 0, 31},
        {"the value refused", 0, 2, 77},
        {"the stop refused", 0, 3, 0},  // a stop reports 0 whatever the card answers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        params_.fail_with(c.refusal);
        firmware().clear_requests();
        firmware().fail_request(c.failed, sim::StepFault::kStatus);
        EXPECT_EQ(kar_set_safety_param(kCard, 3, 1, 500), c.status);
        firmware().fail_request(0, sim::StepFault::kStatus);
        EXPECT_EQ(command_ids(), (std::vector<uint16_t>{0, 0, 5}));
        EXPECT_EQ(field<uint8_t>(last_request().bytes, 6), 3);
    }
    params_.fail_with(0);
    uint16_t mode = 0;
    int32_t value = 0;
    ASSERT_EQ(kar_get_safety_param(kCard, 3, &mode, &value), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(value, 500);
    // Nothing written, nothing stopped.
    firmware().clear_requests();
    EXPECT_EQ(kar_set_safety_param(16, 3, 1, 500), 9);
    EXPECT_EQ(kar_set_safety_param(kCard, 3, 256, 500), 2);
    // An axis the stop refuses: past the card's axes, and past the stop's byte.
    EXPECT_EQ(kar_set_safety_param(kCard, 257, 1, 500), 2);
    EXPECT_EQ(kar_set_safety_param(kCard, 200, 1, 500), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(Protection, ZonesInterlockAndIoLimitPassThrough) {
    const uint16_t axes[2] = {0, 3};
    const uint16_t sources[2] = {1, 1};
    ASSERT_EQ(kar_set_zone_limit_config(kCard, axes, sources, 1, 2, 3, 4, 1), 0);
    EXPECT_EQ(last_request().command, 238);
    ASSERT_EQ(kar_set_interlock_config(kCard, axes, sources, 9, 0), 0);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 20), 9);
    uint16_t a[2] = {}, s[2] = {}, mode = 7;
    int32_t distance = 0;
    ASSERT_EQ(kar_get_interlock_config(kCard, a, s, &distance, &mode), 0);
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(distance, 9);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(kar_set_zone_limit_enable(kCard, 2), 2);
    EXPECT_EQ(kar_set_interlock_enable(kCard, 1), 0);
    EXPECT_EQ(params_.get(223, 0).first, 1u);
    ASSERT_EQ(kar_set_io_limit_config(kCard, 1, 4, 3, 2, 1), 0);
    uint8_t v[4] = {};
    ASSERT_EQ(kar_get_io_limit_config(kCard, 1, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[3], 1);
    EXPECT_EQ(kar_get_io_limit_config(16, 1, &v[0], &v[1], &v[2], &v[3]), 9);
}

TEST_F(Protection, LogLines) {
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    kar_set_grant_error_protect(kCard, 1, 1, 10, 20);
    kar_set_grant_error_protect_unit(kCard, 1, 0, 0.5, 2);
    kar_set_interlock_enable(kCard, 0);  // not logged
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_set_grant_error_protect:CardNo:0,axis:1,enable:1,dstp_error:10,emg_error:20,"
              "return:0\r\n");
    EXPECT_EQ(lines[1],
              "Dll_Source\\KAR,L:#,kar_set_grant_error_protect_unit:CardNo:0,axis:1,enable:0,dstp_error:0.500000,"
              "emg_error:2.000000,return:0\r\n");
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
