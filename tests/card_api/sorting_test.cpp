// The sorting line exports against a simulated card with sorting modules: a line configured,
// started and its counters read, the limits refused before anything is sent, the module forms and
// the log lines.
#include "card/sorting_model.h"
#include "front_fixture.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

class Sorting : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        sorting_ = std::make_unique<sim::SortingModel>();
        sorting_->attach(firmware());
    }
    std::unique_ptr<sim::SortingModel> sorting_;
};

TEST_F(Sorting, LineConfiguredStartedAndCounted) {
    const int32_t cam_pos[2] = {100, 200}, blow_pos[1] = {500};
    const uint16_t cam_io[2] = {0x0105, 6}, blow_io[1] = {7};
    ASSERT_EQ(kar_sorting_set_init_config(0, 2, cam_pos, cam_io, 30, 1, 1, blow_pos, blow_io, 40, 0, 3, 1, 0), 0);
    const auto line = sorting_->module(0).line;
    ASSERT_EQ(line.size(), 184u);
    EXPECT_EQ(line[144], 5);  // the low byte of 0x0105
    ASSERT_EQ(kar_sorting_start(0), 0);
    EXPECT_TRUE(sorting_->module(0).running);
    ASSERT_EQ(kar_sorting_trig_blow(0, 0), 0);
    ASSERT_EQ(kar_sorting_trig_blow(0, 0), 0);

    int32_t blows[1] = {};
    ASSERT_EQ(kar_sorting_get_blow_trig_count(0, 0, blows, 1), 0);
    EXPECT_EQ(blows[0], 2);
    int32_t pos = 0, time = 0;
    uint8_t io = 0, level = 0;
    ASSERT_EQ(kar_sorting_get_camera_config(0, 1, &pos, &time, &io, &level), 0);
    EXPECT_EQ(pos, 200);
    EXPECT_EQ(time, 30);
    EXPECT_EQ(io, 6);
    EXPECT_EQ(level, 1);

    // Device counters: 20 asked, 14 copied; 0 asked, nothing written.
    std::vector<int32_t> counts(20, -1);
    ASSERT_EQ(kar_get_sortdev_blow_cmd_cnt(0, 20, counts.data()), 0);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[13], 0);
    EXPECT_EQ(counts[14], -1);
    std::vector<int32_t> none(4, -1);
    ASSERT_EQ(kar_get_sortdev_blow_cmd_cnt(0, 0, none.data()), 0);
    EXPECT_EQ(none, std::vector<int32_t>(4, -1));
    ASSERT_EQ(kar_sorting_close(0), 0);
    EXPECT_FALSE(sorting_->module(0).running);
}

TEST_F(Sorting, LimitsAndModuleForms) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    std::vector<int32_t> pos(19, 1);
    std::vector<uint16_t> io(19, 1);
    EXPECT_EQ(kar_sorting_set_init_config(0, 19, pos.data(), io.data(), 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0), 18);
    EXPECT_EQ(kar_sorting_set_init_config_ex(0, 0, nullptr, nullptr, 0, 0, 15, pos.data(), io.data(), 0, 0, 0, 0, 0, 1),
              18);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(output_.lines().empty());
    int32_t counts[19] = {};
    EXPECT_EQ(kar_sorting_get_blow_trig_count(0, 0, counts, 15), 18);
    EXPECT_EQ(kar_sorting_get_camera_trig_count(0, 0, counts, 19), 18);
    EXPECT_EQ(kar_sorting_get_blow_trig_count_ex(0, 0, counts, 18, 2), 0);  // the module form takes 18
    EXPECT_EQ(kar_sorting_start(16), 9);
    EXPECT_EQ(kar_sorting_trig_blow_ex(16, 0, 0), 9);

    // 18 cameras and 14 valves fill every slot of module 2.
    std::vector<int32_t> bpos(14, 9);
    std::vector<uint16_t> bio(14, 3);
    ASSERT_EQ(kar_sorting_set_init_config_ex(0, 18, pos.data(), io.data(), 5, 1, 14, bpos.data(), bio.data(), 6, 0, 2,
                                             1, 0, 2),
              0);
    const auto line = sorting_->module(2).line;
    ASSERT_EQ(line.size(), 184u);
    EXPECT_EQ(line[178], 18);
    EXPECT_EQ(line[179], 14);
    EXPECT_EQ(line[183], 2);
    EXPECT_EQ(line[161], 1);
    EXPECT_EQ(line[175], 3);
    ASSERT_EQ(kar_sorting_start_ex(0, 2), 0);
    EXPECT_TRUE(sorting_->module(2).running);
    EXPECT_FALSE(sorting_->module(0).running);
    ASSERT_EQ(kar_sorting_trig_blow_ex(0, 4, 2), 0);
    int32_t all = 0;
    uint8_t more = 0, less = 0;
    ASSERT_EQ(kar_sorting_get_blow_status_ex(0, &all, &more, &less, 2), 0);
    EXPECT_EQ(all, 1);

    output_.clear();
    EXPECT_EQ(kar_sorting_start(0), 2);  // module 0 has no line
    EXPECT_EQ(kar_sorting_trig_blow_ex(0, 4, 2), 0);
    EXPECT_EQ(kar_sorting_set_cam_trig_phase(0, 3, 0.5), 0);
    EXPECT_EQ(kar_sorting_set_blow_trig_phase_ex(0, 3, 0.25, 2), 0);
    const std::vector<std::string> expected = {
        "Dll_Source\\KAR,L:#,TOBSortingStart,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_sorting_trig_blow_ex:CardNo:0,blowNum:4,sortModuleNo:2,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_sorting_set_cam_trig_phase:CardNo:0,blowNo:3,coef:0.500000\r\n",
        "Dll_Source\\KAR,L:#,kar_sorting_set_blow_trig_phase_ex:CardNo:0,blowNo:3,coef:0.250000,sortModuleNo:2,"
        "return:0\r\n",
    };
    EXPECT_EQ(output_.normalised(), expected);
}

TEST_F(Sorting, PhasesAsFloats) {
    ASSERT_EQ(kar_sorting_set_cam_trig_phase(0, 3, 0.5), 0);
    const auto r = last_request().bytes;
    EXPECT_EQ(field<uint16_t>(r, 6), 236);
    EXPECT_EQ(field<uint16_t>(r, 8), 3);
    EXPECT_EQ(field<float>(r, 12), 0.5f);
    ASSERT_EQ(kar_sorting_set_blow_trig_phase_ex(0, 4, 0.25, 2), 0);
    const auto e = last_request().bytes;
    EXPECT_EQ(field<uint16_t>(e, 6), 237);
    EXPECT_EQ(field<uint16_t>(e, 8), 4);
    EXPECT_EQ(field<float>(e, 12), 0.25f);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
