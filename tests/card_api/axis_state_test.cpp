// Axis and coordinate-system state and stops through the card interface: done flags for one
// axis and for all, the idle coordinate system, the stop modes and the routes by kind of card.
#include <gtest/gtest.h>

#include <vector>

#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::CardKind;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class AxisState : public mh::test::ListCardTest {
protected:
    void plug_kind(CardKind kind) {
        unplug();
        plug(kind, 4);
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        ctx().m_byCrdNum = 4;
        clear_requests();
    }
    Ids ids() {
        Ids out;
        for (const auto& r : firmware().requests()) out.push_back(r.command);
        return out;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisState, DoneForOneAxisAndForAll) {
    plug_kind(CardKind::kOlder);
    EXPECT_EQ(kar_check_done(kCard, 1), 1);
    axes_.hold(1, true);
    ASSERT_EQ(kar_pmove_unit(kCard, 1, 100.0, 0), 0);
    EXPECT_EQ(kar_check_done(kCard, 1), 0);
    EXPECT_EQ(kar_check_done(16, 1), 0);
    EXPECT_EQ(kar_check_done(kCard, 9), 0);
    std::vector<int16_t> status(128, -1);
    ASSERT_EQ(kar_check_done_ex(kCard, 255, status.data()), 0);
    EXPECT_EQ(status[0], 1);
    EXPECT_EQ(status[1], 0);
    EXPECT_EQ(status[3], 1);
    EXPECT_EQ(status[4], -1);  // one element per axis of the card
    EXPECT_EQ(kar_check_done_ex(16, 0, status.data()), 9);
}

TEST_F(AxisState, StopModes) {
    EXPECT_EQ(kar_stop(kCard, 1, 2), 0);
    EXPECT_TRUE(ids().empty());
    ASSERT_EQ(kar_stop(kCard, 1, 0), 0);
    ASSERT_EQ(kar_stop(kCard, 1, 1), 0);
    EXPECT_EQ(ids(), (Ids{4, 5}));
    clear_requests();
    ASSERT_EQ(kar_emg_stop(kCard), 0);
    const auto r = firmware().requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, 5);
    EXPECT_EQ(r[0].bytes[6], 255);
    EXPECT_EQ(kar_emg_stop(16), 9);
}

TEST_F(AxisState, SimultaneousStopAndCrdStopByKindOfCard) {
    plug_kind(CardKind::kOlder);
    EXPECT_EQ(kar_simultaneous_stop(kCard), 0);
    EXPECT_TRUE(ids().empty());
    ASSERT_EQ(kar_stop_multicoor(kCard, 0, 1), 0);
    plug_kind(CardKind::kNewer);
    EXPECT_EQ(kar_simultaneous_stop(kCard), 24);
    ASSERT_EQ(kar_stop_multicoor(kCard, 1, 0), 0);
    const auto r = firmware().requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, 4);
    EXPECT_EQ(r[0].bytes[6], 0x81);
    EXPECT_EQ(kar_stop_multicoor(kCard, 1, 2), 2);
}

TEST_F(AxisState, IdleCrdAsksThreeOnAnOlderCard) {
    plug_kind(CardKind::kOlder);
    for (int i = 0; i < 3; ++i)
        for (uint16_t id : {48, 169}) firmware().script_once(id, CardAnswer{0, mh::test::Data().u8(1)});
    EXPECT_EQ(kar_get_idle_crd_index(kCard), 0xFFFF);
    EXPECT_EQ(firmware().request_count(), 3u);
    EXPECT_EQ(kar_get_idle_crd_index(16), 9);
    plug_kind(CardKind::kNewer);
    EXPECT_EQ(kar_get_idle_crd_index(kCard), 0);  // every list of the model starts stopped
}

TEST_F(AxisState, CrdDoneRoutes) {
    plug_kind(CardKind::kNewer);
    firmware().script_once(3, CardAnswer{0, mh::test::Data().u8(0)});
    EXPECT_EQ(kar_check_done_multicoor(kCard, 2), 0);
    EXPECT_EQ(firmware().requests().back().bytes[6], 0x82);
    EXPECT_EQ(kar_check_done_multicoor(16, 2), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
