// Values the host can judge without asking the card are refused (2) before the first request:
// the _ex analog mode forms' channel before the connection state read, the _ex flash write's
// node number before it, the home mode's axis before the axis type read, and the unit leadscrew
// table's count before the first block (the count the single-request form carries on the card's
// link: 306 values through the PCI mailbox, 504 over Ethernet).
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "card/compensation_model.h"
#include "card/ethernet_card.h"
#include "front_fixture.h"
#include "link/connect.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"
#include "support/test_env.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class RefusedBeforeRequest : public FrontCardTest {};

TEST_F(RefusedBeforeRequest, ValuesTheHostJudgesSendNothing) {
    uint16_t state = 77;
    int16_t mode = 5;
    struct Case {
        const char* name;
        bool newer;
        std::function<uint16_t()> call;
    } cases[] = {
        {"fex_get_ad_mode_ex Channel 256", false, [&] { return fex_get_ad_mode_ex(kCard, 1, 256, &mode, 0, &state); }},
        {"fex_get_ad_mode_ex Channel 4", false, [&] { return fex_get_ad_mode_ex(kCard, 1, 4, &mode, 0, &state); }},
        {"fex_set_ad_mode_ex Channel 256", false, [&] { return fex_set_ad_mode_ex(kCard, 1, 256, 1, 0, &state); }},
        {"fex_get_da_mode_ex Channel 2", false, [&] { return fex_get_da_mode_ex(kCard, 1, 2, &mode, 0, &state); }},
        {"fex_set_da_mode_ex Channel 256", false, [&] { return fex_set_da_mode_ex(kCard, 1, 256, 1, 0, &state); }},
        {"fex_write_to_flash_ex nodenum 256 (older set)", false,
         [&] { return fex_write_to_flash_ex(kCard, 0, 256, &state); }},
        {"kar_set_homemode axis 256 (newer set)", true, [] { return kar_set_homemode(kCard, 256, 0, 10.0, 1, 0); }},
        {"kar_set_homemode axis 300 (newer set)", true, [] { return kar_set_homemode(kCard, 300, 0, 10.0, 1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newer) make_newer();
        else make_older();
        firmware().clear_requests();
        state = 77;
        mode = 5;
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests().empty()) << requests().size() << " request(s), the first command "
                                        << requests().front().command;
        EXPECT_EQ(state, 77);
        EXPECT_EQ(mode, 5);
    }
}

// On the older command set a pulse equivalent of 0 counts as 1.0 where a _unit call scales by it;
// the call stores that 1.0 only when it does not refuse its arguments: a refused call (2) leaves
// the host table as it was and sends nothing. The _acc profile calls scale as cached and store
// nothing.
TEST_F(RefusedBeforeRequest, ARefusedUnitCallLeavesAZeroEquivalentAsItWas) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr uint16_t kAxis = 1;
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
    } refused[] = {
        {"kar_pmove_unit NaN", [] { return kar_pmove_unit(kCard, kAxis, kNaN, 0); }},
        {"kar_t_pmove_unit 1e300", [] { return kar_t_pmove_unit(kCard, kAxis, 1e300, 0); }},
        {"kar_s_pmove_unit -1e300", [] { return kar_s_pmove_unit(kCard, kAxis, -1e300, 0); }},
        {"kar_ex_t_pmove_unit 1e300", [] { return kar_ex_t_pmove_unit(kCard, kAxis, 1e300, 0); }},
        {"kar_change_speed_unit NaN", [] { return kar_change_speed_unit(kCard, kAxis, kNaN, 0.1); }},
        {"kar_set_profile_unit NaN", [] { return kar_set_profile_unit(kCard, kAxis, kNaN, 100, 0.1, 0.1, 0); }},
        {"kar_set_profile_unit_acc NaN", [] { return kar_set_profile_unit_acc(kCard, kAxis, kNaN, 100, 10, 10, 0); }},
        {"kar_set_position_unit 1e300", [] { return kar_set_position_unit(kCard, kAxis, 1e300); }},
        {"kar_set_encoder_unit 1e300", [] { return kar_set_encoder_unit(kCard, kAxis, 1e300); }},
        {"kar_update_target_position_unit 1e300", [] { return kar_update_target_position_unit(kCard, kAxis, 1e300); }},
        {"kar_reset_target_position_unit 1e300", [] { return kar_reset_target_position_unit(kCard, kAxis, 1e300); }},
        {"kar_conti_pmove_unit 1e300", [] { return kar_conti_pmove_unit(kCard, 0, kAxis, 1e300, 0, 0, 0); }},
        {"kar_set_home_profile_unit NaN", [] { return kar_set_home_profile_unit(kCard, kAxis, kNaN, 100, 0.1, 0.1); }},
        {"fex_set_home_profile NaN", [] { return fex_set_home_profile(kCard, kAxis, 1, kNaN, 100, 0.1, 0.1, 0); }},
    };
    make_older();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        ctx().m_dfEquiv[kAxis] = 0.0;
        firmware().clear_requests();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests().empty());
        EXPECT_EQ(ctx().m_dfEquiv[kAxis], 0.0);
    }
    // A call that goes on stores the repair, as before; the _acc profile calls never do.
    ctx().m_dfEquiv[kAxis] = 0.0;
    ASSERT_EQ(kar_set_position_unit(kCard, kAxis, 5.0), 0);
    EXPECT_EQ(ctx().m_dfEquiv[kAxis], 1.0);
    ctx().m_dfEquiv[kAxis] = 0.0;
    double speeds[5] = {};
    EXPECT_EQ(kar_set_profile_unit_acc(kCard, kAxis, 10, 100, 1000, 1000, 10), 0);
    EXPECT_EQ(kar_get_profile_unit_acc(kCard, kAxis, &speeds[0], &speeds[1], &speeds[2], &speeds[3], &speeds[4]), 0);
    EXPECT_EQ(ctx().m_dfEquiv[kAxis], 0.0);
    EXPECT_EQ(speeds[1], 100.0);  // read as set: scaled by 1.0 both ways, never divided by 0
}

class LeadscrewUnitCaps : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        comp_ = std::make_unique<sim::CompensationModel>();
        comp_->attach(firmware());
        comp_->set_block_commands(false);
        make_newer();
    }
    std::vector<uint16_t> commands(sim::CardFirmwareModel& f) {
        std::vector<uint16_t> out;
        for (const auto& r : f.requests()) out.push_back(r.command);
        return out;
    }
    std::unique_ptr<sim::CompensationModel> comp_;
};

// Through the PCI mailbox one 457 request carries 306 values (1,252 bytes); a card without the
// blocks answers 307 with its 24 to the first block, and nothing more goes out.
TEST_F(LeadscrewUnitCaps, PciCardTakes306ValuesInOneRequestAnd307OnlyInBlocks) {
    std::vector<double> pos(307, 0.5), neg(307, -0.5);
    firmware().clear_requests();
    ASSERT_EQ(kar_set_leadscrew_comp_config_unit(kCard, 1, 306, 0.0, 10.0, pos.data(), neg.data()), 0);
    EXPECT_EQ(commands(firmware()), (std::vector<uint16_t>{917, 457, 458}));
    EXPECT_EQ(requests()[1].bytes.size(), 1252u);
    firmware().clear_requests();
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(kCard, 1, 307, 0.0, 10.0, pos.data(), neg.data()), 24);
    EXPECT_EQ(commands(firmware()), (std::vector<uint16_t>{917}));
    // A card with the blocks takes the 307 values: three blocks of each side.
    comp_->set_block_commands(true);
    firmware().clear_requests();
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(kCard, 1, 307, 0.0, 10.0, pos.data(), neg.data()), 0);
    EXPECT_EQ(commands(firmware()), (std::vector<uint16_t>{917, 917, 917, 918, 918, 918}));
}

// Over Ethernet one request carries 2,044 bytes: 504 values go in one 457; a card without the
// blocks answers 505 with its 24 to the first block, and nothing more goes out.
TEST_F(LeadscrewUnitCaps, EthernetCardTakes504ValuesInOneRequestAnd505OnlyInBlocks) {
    constexpr uint16_t kConnection = 5;
    sim::CompensationModel eth_comp;  // outlives the card that answers with it
    sim::SimEthernetCard eth;
    eth_comp.attach(eth.firmware());
    eth_comp.set_block_commands(false);
    ASSERT_TRUE(eth.listen(loopback_ip(), sim::kCardPort));
    ASSERT_EQ(link::ModbusMConnect_OpenForCard(kConnection, 0x82, loopback_ip().c_str(), 0, 0, 0, 0), 0);
    const uint8_t connect_type = ctx().m_byConnectType;
    const uint16_t card_no = ctx().m_wCardNo;
    ctx().m_byConnectType = card::kConnectEthernet;
    ctx().m_wCardNo = kConnection;
    std::vector<double> pos(505), neg(505);
    for (size_t i = 0; i < pos.size(); ++i) {
        pos[i] = 0.25 * static_cast<double>(i);
        neg[i] = -pos[i];
    }
    eth.firmware().clear_requests();
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(kCard, 1, 504, 1.5, 2.5, pos.data(), neg.data()), 0);
    EXPECT_EQ(commands(eth.firmware()), (std::vector<uint16_t>{917, 457, 458}));
    const auto sent = eth.firmware().requests();
    if (sent.size() == 3) {
        // 457: length 2044, u16 axis at 6, u16 n at 8, f64 startpos at 12 and lenpos at 20, f32
        // values from 28; the last one at 28 + 4 x 503.
        const std::vector<uint8_t>& b = sent[1].bytes;
        ASSERT_EQ(b.size(), 2044u);
        EXPECT_EQ(field<uint16_t>(b, 0), 2044);
        EXPECT_EQ(field<uint16_t>(b, 6), 1);
        EXPECT_EQ(field<uint16_t>(b, 8), 504);
        EXPECT_EQ(field<double>(b, 12), 1.5);
        EXPECT_EQ(field<double>(b, 20), 2.5);
        EXPECT_EQ(field<float>(b, 28 + 4 * 503), 125.75f);
    }
    eth.firmware().clear_requests();
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(kCard, 1, 505, 1.5, 2.5, pos.data(), neg.data()), 24);
    EXPECT_EQ(commands(eth.firmware()), (std::vector<uint16_t>{917}));
    ctx().m_byConnectType = connect_type;
    ctx().m_wCardNo = card_no;
    link::ModbusMConnect_CloseByNo(kConnection);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
