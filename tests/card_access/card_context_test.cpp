/*
 * Checks the global card records, the card list over them and the predicate for the newer command
 * set. The tests share the global arrays and g_nCardIdCount: the first expects them zero, so the
 * test that fills them must zero them again, or a shuffled or repeated run fails.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "card_access/card_context.h"

namespace mh::card {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

TEST(CardContext, ArraysStartZeroAndCardListCounts) {
    for (int i = 0; i < kCardCount; ++i) {
        EXPECT_EQ(g_aCardMain[i].m_pDevice, nullptr);
        EXPECT_EQ(g_aCardMain[i].m_byConnectType, 0);
        EXPECT_EQ(g_aCardScan[i].m_wOpened, 0);
        EXPECT_EQ(g_anCardNoList[i], i);
    }
    EXPECT_EQ(CardIdList::count(), 0);
    EXPECT_FALSE(CardIdList::valid(0));
}

TEST(CardContext, WholeRecordCopyKeepsTheDeviceAndTheLatchHistory) {
    CardContext& scan = g_aCardScan[3];
    auto* device = reinterpret_cast<CardDevice*>(&scan);  // any non-null address will do
    scan.m_pDevice = device;
    scan.m_wCardNo = 7;
    scan.m_dwCardType = 0x9647;
    // The last history slot is set so that a copy that stops short of it shows.
    scan.m_nLatchHistory[7][kLatchHistoryDepth - 1] = 42;
    scan.m_wCrdAxisList[15][127] = 9;
    scan.m_wCrdAxisList[15].m_wCount = 1;
    // With a count of 4, index 3 is in range; at 0 even index 0 was refused.
    g_nCardIdCount = 4;

    g_aCardMain[7] = scan;
    EXPECT_EQ(g_aCardMain[7].m_pDevice, device);
    EXPECT_EQ(g_aCardMain[7].m_nLatchHistory[7][kLatchHistoryDepth - 1], 42);
    EXPECT_EQ(g_aCardMain[7].m_wCrdAxisList[15][127], 9);
    EXPECT_TRUE(CardIdList::valid(3));
    // Entry 3 answers from scan record 3, so its card number is 7, not its index.
    EXPECT_EQ(CardIdList::card_type(3), 0x9647u);
    EXPECT_EQ(CardIdList::card_no(3), 7);

    std::memset(&g_aCardMain[7], 0, sizeof(CardContext));
    std::memset(&g_aCardScan[3], 0, sizeof(CardContext));
    g_nCardIdCount = 0;
}

TEST(CardContext, CommandSetFollowsPlatformTypeAndInfoKind) {
    static CardContext c;  // records are large: never on the stack
    std::memset(&c, 0, sizeof c);
    // From this base, which gives false, each step below leaves one field to turn the answer true.
    c.m_info[0] = kInfoKindLegacy;
    EXPECT_FALSE(card_is_newer_set(c));
    c.m_dwCardType = kCardType9647;
    EXPECT_TRUE(card_is_newer_set(c));
    // Back to zero, so the platform alone decides.
    c.m_dwCardType = 0;
    c.m_dwPlatform = kPlatform7339;
    EXPECT_TRUE(card_is_newer_set(c));
    c.m_dwPlatform = 0;
    c.m_info[0] = 1;
    EXPECT_TRUE(card_is_newer_set(c));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::card
