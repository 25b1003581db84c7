// Vector-profile exports against the simulated card: the route each card kind takes (seen in the
// requests and the parameters written), the pack records, the host-only profile, the smoothing
// conversions and the log lines, including the routes that answer without a line of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "card/profile_store.h"
#include "card_api/front_fixture.h"
#include "card_models/conti_pack.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class VectorProfiles : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        store_.attach(firmware());
        firmware().script(49, CardAnswer{0, {1}});  // coordinate systems idle
        firmware().script(170, CardAnswer{0, {1}});
        firmware().script(799, CardAnswer{0, {}});
    }
    void TearDown() override {
        kar_conti_pack_off(kCard);
        FrontCardTest::TearDown();
    }
    uint32_t param(uint16_t id, uint16_t index) { return params_.get(id, index).first; }
    bool sent(uint16_t command) {
        const auto ids = command_ids();
        return std::find(ids.begin(), ids.end(), command) != ids.end();
    }
    // The bytes of a pack record as they stand in the buffer sent with command 799.
    static std::vector<uint8_t> record(uint16_t opcode, uint16_t crd, std::initializer_list<uint16_t> u16s,
                                       std::initializer_list<double> f64s) {
        std::vector<uint8_t> out;
        auto put = [&](const void* p, size_t n) { out.insert(out.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
        put(&opcode, 2);
        put(&crd, 2);
        for (uint16_t v : u16s) put(&v, 2);
        for (double v : f64s) put(&v, 8);
        return out;
    }
    bool pack_sent(const std::vector<uint8_t>& rec) {
        for (const auto& r : requests())
            if (r.command == 799 &&
                std::search(r.bytes.begin(), r.bytes.end(), rec.begin(), rec.end()) != r.bytes.end())
                return true;
        return false;
    }

    mh::sim::ProfileStore store_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(VectorProfiles, UnitProfileRoutes) {
    struct Case {
        const char* name;
        int kind;          // 0 platform, 1 newer, 2 older 0x9D14 family, 3 older unit family, 4 other older
        uint16_t command;  // the request that carries the profile
    };
    const Case cases[] = {
        {"platform", 0, 394}, {"newer", 1, 394}, {"older 0x9E14", 2, 0}, {"older 0x9A14", 3, 0}, {"older 0x9862", 4, 0},
    };
    for (const Case& k : cases) {
        switch (k.kind) {
            case 0: make_platform(1); break;
            case 1: make_newer(); break;
            case 2: make_older(0x9E14); break;
            case 3: make_older(0x9A14); break;
            default: make_older(0x9862); break;
        }
        params_.clear();
        firmware().clear_requests();
        ASSERT_EQ(kar_set_vector_profile_unit(kCard, 1, 10, 500, 0.5, 0.25, 20), 0) << k.name;
        if (k.command != 0) {
            EXPECT_TRUE(sent(k.command)) << k.name;
        }
        // The 0x9E14 card takes the parameter form (speed x 1000 in 20); the others the list form
        // (126 on the older set, at list 3 for coordinate system 1).
        EXPECT_EQ(param(20, 1), k.kind == 2 ? 500000u : 0u) << k.name;
        EXPECT_EQ(std::bit_cast<float>(param(126, 3)), k.kind >= 3 ? 500.0f : 0.0f) << k.name;

        double v[5] = {};
        firmware().clear_requests();
        ASSERT_EQ(kar_get_vector_profile_unit(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0) << k.name;
        EXPECT_EQ(v[1], 500) << k.name;
        // The parameter form keeps the rate: 500 / ((500 - 10) / 0.5), cut to thousandths.
        EXPECT_EQ(v[2], k.kind == 2 ? 0.51 : 0.5) << k.name;
        if (k.kind <= 1) {
            EXPECT_TRUE(sent(395)) << k.name;
        }
    }
}

TEST_F(VectorProfiles, RateFormsAndParameterForms) {
    make_newer();
    ASSERT_EQ(kar_set_vector_profile_unit_acc(kCard, 2, 10, 600, 3000, 4000, 20), 0);
    EXPECT_EQ(store_.record(396, 2)[2], 3000);
    double v[5] = {};
    ASSERT_EQ(kar_get_vector_profile_unit_acc(kCard, 2, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[1], 600);
    EXPECT_EQ(v[3], 4000);

    // The parameter form of an older card; its readers fill the maximum and Tacc (or Acc) only.
    make_older(0x9862);
    ASSERT_EQ(kar_set_vector_profile_multicoor(kCard, 0, 0, 1000, 0.5, 0.5, 0), 0);
    EXPECT_EQ(param(20, 0), 1000000u);
    EXPECT_EQ(param(21, 0), 2000u);
    double w[5] = {-1, -1, -1, -1, -1};
    ASSERT_EQ(kar_get_vector_profile_multicoor(kCard, 0, &w[0], &w[1], &w[2], &w[3], &w[4]), 0);
    EXPECT_EQ(w[0], -1);
    EXPECT_EQ(w[1], 1000);
    EXPECT_EQ(w[2], 0.5);
    EXPECT_EQ(w[3], -1);
    ASSERT_EQ(kar_set_vector_profile_multicoor_acc(kCard, 1, 5, 800, 4000, 1, 2), 0);
    EXPECT_EQ(param(21, 1), 4000u);
    double x[5] = {-1, -1, -1, -1, -1};
    ASSERT_EQ(kar_get_vector_profile_multicoor_acc(kCard, 1, &x[0], &x[1], &x[2], &x[3], &x[4]), 0);
    EXPECT_EQ(x[1], 800);
    EXPECT_EQ(x[2], 4000);
    EXPECT_EQ(x[4], -1);

    // A card of the unit family takes the list form under the parameter form's name.
    make_older(0x9A14);
    params_.clear();
    ASSERT_EQ(kar_set_vector_profile_multicoor(kCard, 0, 0, 700, 0.5, 0.5, 0), 0);
    EXPECT_EQ(param(20, 0), 0u);
    EXPECT_EQ(std::bit_cast<float>(param(126, 2)), 700.0f);
}

TEST_F(VectorProfiles, PackModeAppendsRecords) {
    make_older(0x9E14);  // whatever the card, pack mode takes the record
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    firmware().clear_requests();
    ASSERT_EQ(kar_set_vector_profile_unit(kCard, 1, 10, 500, 0.5, 0.25, 20), 0);
    ASSERT_EQ(kar_set_vector_s_profile(kCard, 1, 2, 0.05), 0);
    ASSERT_EQ(kar_set_vector_profile_extern(kCard, 1, 1, 2, 3, 4, 5, 6, 7), 0);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(mh::models::conti_pack_fill(kCard), 44u + 14u + 60u);
    ASSERT_EQ(kar_conti_pack_off(kCard), 0);
    EXPECT_TRUE(pack_sent(record(317, 1, {}, {10, 500, 0.5, 0.25, 20})));
    EXPECT_TRUE(pack_sent(record(318, 1, {2}, {0.05})));
    EXPECT_TRUE(pack_sent(record(319, 1, {}, {1, 2, 3, 4, 5, 6, 7})));
    // Not a number: 2, nothing appended.
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    EXPECT_EQ(kar_set_vector_profile_unit(kCard, 1, kNaN, 500, 0.5, 0.25, 20), 2);
    EXPECT_EQ(kar_set_vector_s_profile(kCard, 1, 0, INFINITY), 2);
    EXPECT_EQ(kar_set_vector_profile_extern(kCard, 1, 1, 2, 3, 4, kNaN, 6, 7), 2);
    EXPECT_EQ(mh::models::conti_pack_fill(kCard), 0u);

    // Off pack mode the whole profile goes as command 680.
    ASSERT_EQ(kar_conti_pack_off(kCard), 0);
    ASSERT_EQ(kar_set_vector_profile_extern(kCard, 2, 1, 2, 3, 4, 5, 6, 7), 0);
    EXPECT_EQ(last_request().command, 680);
    double v[7] = {};
    ASSERT_EQ(kar_get_vector_profile_extern(kCard, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[6], 7);
}

TEST_F(VectorProfiles, SmoothingRoutes) {
    // Older set: the pair at the mapped list, and the host copy read back.
    ASSERT_EQ(kar_set_vector_s_profile(kCard, 0, 1, -0.0429), 0);
    EXPECT_EQ(params_.get(128, 2).first, 42u);
    EXPECT_EQ(params_.get(128, 2).second, 1u);
    double s = -1;
    firmware().clear_requests();
    ASSERT_EQ(kar_get_vector_s_profile(kCard, 0, 0, &s), 0);
    EXPECT_EQ(s, 0.042);
    EXPECT_TRUE(requests().empty());
    // Another mode reads 0 without a request.
    s = -1;
    ASSERT_EQ(kar_get_vector_s_profile(kCard, 0, 1, &s), 0);
    EXPECT_EQ(s, 0);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_get_vector_s_profile(kCard, 0, 0, nullptr), 2);

    // Newer set: parameter 63 at crd + 128, or parameter 72 on the sub-variant.
    make_newer();
    ASSERT_EQ(kar_set_vector_s_profile(kCard, 1, 0, 0.2), 0);
    EXPECT_EQ(param(63, 129), 200u);
    ASSERT_EQ(kar_get_vector_s_profile(kCard, 1, 0, &s), 0);
    EXPECT_EQ(s, 0.2);
    ctx().m_bySubVariant = 1;
    ASSERT_EQ(kar_set_vector_s_profile(kCard, 1, 0, 0.3), 0);
    EXPECT_EQ(param(72, 1), 300u);
    ASSERT_EQ(kar_get_vector_s_profile(kCard, 1, 0, &s), 0);
    EXPECT_EQ(s, 0.3);
    // The sub-variant's parameter is signed: -5 ms reads -0.005 s.
    params_.set(72, 1, static_cast<uint32_t>(-5));
    ASSERT_EQ(kar_get_vector_s_profile(kCard, 1, 0, &s), 0);
    EXPECT_EQ(s, -0.005);
}

TEST_F(VectorProfiles, HostOnlyProfile) {
    firmware().clear_requests();
    ASSERT_EQ(kar_set_vector_profile(kCard, 1, 2, 0, -5, 3), 0);
    double v[5] = {};
    ASSERT_EQ(kar_get_vector_profile(kCard, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[2], 0.001);
    EXPECT_EQ(v[3], 0.001);
    EXPECT_EQ(v[4], 3);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_set_vector_profile(kCard, 1, 2, kNaN, 1, 3), 2);
    EXPECT_EQ(kar_set_vector_profile(16, 1, 2, 1, 1, 3), 9);
    EXPECT_EQ(kar_get_vector_profile(16, &v[0], &v[1], &v[2], &v[3], &v[4]), 9);
}

TEST_F(VectorProfiles, BadCardSendsNothing) {
    double v[7] = {};
    firmware().clear_requests();
    EXPECT_EQ(kar_set_vector_profile_unit(16, 0, 0, 1, 1, 1, 0), 9);
    EXPECT_EQ(kar_get_vector_profile_unit(16, 0, &v[0], &v[1], &v[2], &v[3], &v[4]), 9);
    EXPECT_EQ(kar_set_vector_profile_unit_acc(16, 0, 0, 1, 1, 1, 0), 9);
    EXPECT_EQ(kar_set_vector_profile_multicoor(16, 0, 0, 1, 1, 1, 0), 9);
    EXPECT_EQ(kar_set_vector_profile_multicoor_acc(16, 0, 0, 1, 1, 1, 0), 9);
    EXPECT_EQ(kar_set_vector_profile_extern(16, 0, 0, 1, 1, 1, 1, 1, 0), 9);
    EXPECT_EQ(kar_set_vector_s_profile(16, 0, 0, 0.1), 9);
    EXPECT_EQ(kar_get_vector_s_profile(16, 0, 0, &v[0]), 9);
    EXPECT_TRUE(requests().empty());
}

TEST_F(VectorProfiles, LogLines) {
    mh::test::set_output_enable(OutputEnable::kOne);
    make_older(0x9E14);
    output_.clear();
    // The 0x9E14 card answers through the parameter form: that form's line only.
    ASSERT_EQ(kar_set_vector_profile_unit(kCard, 1, 0, 100, 1, 1, 0), 0);
    make_newer();
    ASSERT_EQ(kar_set_vector_profile_unit_acc(kCard, 1, 0, 100, 10, 20, 0), 0);
    double v[5] = {};
    ASSERT_EQ(kar_get_vector_profile_unit_acc(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_set_vector_profile_multicoor:CardNo:0,Crd:1,Min_Vel:0.000000,Max_Vel:100.000000,"
              "Tacc:1.000000,Tdec:1.000000,Stop_Vel:0.000000,return:0\r\n");
    EXPECT_EQ(lines[1],
              "Dll_Source\\KAR,L:#,kar_set_vector_profile_unit:CardNo:0,Crd:1,Min_Vel:0.000000,Max_Vel:100.000000,"
              "Acc:10.000000,Dec:20.000000,Stop_Vel:0.000000,return:0\r\n");
    EXPECT_EQ(lines[2].rfind("Dll_Source\\KAR,L:#,kar_get_vector_profile_unit:CardNo:0,Crd:1,Min_Vel:0.000000,", 0), 0u)
        << lines[2];
}
}  // namespace MH_TEST_UNIT
}  // namespace
