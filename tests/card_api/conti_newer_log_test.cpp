// The newer-set list back-ends write their own call lines under the back-end source name,
// whatever the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_fixture.h"
#include "motionhost/card_models.h"

using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiNewerLog : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        mh::test::set_output_enable(OutputEnable::kOne);
        output_.clear();
    }
    std::vector<std::string> call_lines() {
        std::vector<std::string> out;
        for (const std::string& l : output_.normalised())
            if (l.rfind("Dll_Source\\", 0) == 0) out.push_back(l);
        return out;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiNewerLog, ListCallsWriteBackEndLines) {
    const uint16_t axes[] = {3};
    qxtob_conti_open_list(0, 20, 1, axes);
    qxtob_conti_start_list(0, 20);
    qxtob_conti_close_list(0, 20);
    qxtob_stop_crd(0, 20, 1);
    q9623_conti_change_speed_ratio(0, 20, 50.0);
    EXPECT_EQ(call_lines(),
              (std::vector<std::string>{
                  "Dll_Source\\KARsrc,L:#,kar_conti_open_list:ConnectNo:0,Crd:20,AxisNum:1,AxisList[0]:3,return:2\r\n",
                  "Dll_Source\\KARsrc,L:#,kar_conti_start_list:ConnectNo:0,Crd:20,return:2\r\n",
                  "Dll_Source\\KARsrc,L:#,kar_conti_close_list:ConnectNo:0,Crd:20,return:2\r\n",
                  "Dll_Source\\KARsrc,L:#,kar_stop_crd:ConnectNo:0,Crd:20,stop_mode:1,return:2\r\n",
                  "Dll_Source\\KARsrc,L:#,kar_conti_change_speed_ratio:ConnectNo:0,Crd:20,percent:50.000000,"
                  "return:2\r\n",
              }));
}
}  // namespace MH_TEST_UNIT
}  // namespace
