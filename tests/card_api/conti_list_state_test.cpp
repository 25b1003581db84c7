// Further list state through the card interface: the clear-mark mode kept as a card parameter,
// the mark clear sent or packed, the wait flag's request and reply, and the empty export.
#include <gtest/gtest.h>

#include <vector>

#include "card_models/conti_pack.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiListState : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        plug(mh::test::CardKind::kNewer, 4);
        for (uint16_t id : {589, 669, 799}) firmware().script(id, CardAnswer{0, {}});
        clear_requests();
    }
    void TearDown() override {
        kar_conti_pack_off(kCard);
        ListCardTest::TearDown();
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiListState, ClearMarkModeIsACardParameter) {
    ASSERT_EQ(kar_conti_set_clear_current_mark_mode(kCard, 2, 1), 0);
    uint16_t mode = 9;
    ASSERT_EQ(kar_conti_get_clear_current_mark_mode(kCard, 2, &mode), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(kar_conti_get_clear_current_mark_mode(kCard, 2, nullptr), 2);
    EXPECT_EQ(kar_conti_get_clear_current_mark_mode(16, 2, &mode), 9);
    // A failed read hands back 255 with its status: a refusal, and a reply short of the byte.
    const CardAnswer failures[] = {CardAnswer{7, {}}, CardAnswer{0, {}}};
    const uint16_t statuses[] = {7, 18};
    for (size_t i = 0; i < std::size(failures); ++i) {
        SCOPED_TRACE(i);
        firmware().script_once(1, failures[i]);
        mode = 9;
        EXPECT_EQ(kar_conti_get_clear_current_mark_mode(kCard, 2, &mode), statuses[i]);
        EXPECT_EQ(mode, 255);
    }
}

TEST_F(ContiListState, MarkClearIsSentOrPacked) {
    ASSERT_EQ(kar_conti_clear_current_mark(kCard, 3), 0);
    EXPECT_EQ(firmware().requests()[0].bytes, Bytes(Packet(8, 589).u8(6, 3)));
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    ASSERT_EQ(kar_conti_clear_current_mark(kCard, 3), 0);
    EXPECT_EQ(firmware().request_count(), 1u);
    EXPECT_EQ(mh::models::conti_pack_fill(kCard), 4u);
}

TEST_F(ContiListState, WaitFlagRequestAndReply) {
    ASSERT_EQ(kar_conti_set_wait_flag(kCard, 1, -5, 1), 0);
    EXPECT_EQ(firmware().requests()[0].bytes, Bytes(Packet(20, 669).i32(8, 1).i32(12, -5).i32(16, 1)));
    firmware().script(670, CardAnswer{0, Data().u32(2).i32(77).i32(0x10001)});
    int32_t mark = 0;
    uint16_t flag = 0;
    ASSERT_EQ(kar_conti_get_wait_flag(kCard, 1, &mark, &flag), 0);
    EXPECT_EQ(mark, 77);
    EXPECT_EQ(flag, 1);
    // A failed read returns its status with both values 0: more values than the two, a refusal,
    // a reply short of its values, and a count of one.
    const struct {
        const char* what;
        CardAnswer reply;
        uint16_t status;
    } failures[] = {
        {"three values", CardAnswer{0, Data().u32(3).i32(1).i32(2).i32(3)}, 2},
        {"refused", CardAnswer{5, {}}, 5},
        {"short of its values", CardAnswer{0, Data().u32(2).i32(1)}, 18},
        {"one value", CardAnswer{0, Data().u32(1).i32(1)}, 18},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        firmware().script_once(670, f.reply);
        mark = 77;
        flag = 1;
        EXPECT_EQ(kar_conti_get_wait_flag(kCard, 1, &mark, &flag), f.status);
        EXPECT_EQ(mark, 0);
        EXPECT_EQ(flag, 0);
    }
}

TEST_F(ContiListState, EmptyExportDoesNothing) {
    EXPECT_EQ(kar_conti_write_outport(16, 99, 1), 0);
    EXPECT_EQ(q7216_set_buffer(kCard, 0, 1), 0);
    EXPECT_EQ(firmware().request_count(), 0u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
