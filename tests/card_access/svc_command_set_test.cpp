// The named command-set predicates over one table of card records.
#include <gtest/gtest.h>

#include <memory>

#include "card_access/command_set.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::card;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

std::unique_ptr<CardContext> card(uint32_t type, uint32_t info0, uint32_t platform) {
    auto c = std::make_unique<CardContext>();
    c->m_dwCardType = type;
    c->m_info[0] = info0;
    c->m_dwPlatform = platform;
    return c;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(CommandSet, PredicatesTable) {
    struct Case {
        uint32_t type;
        uint32_t info0;
        uint32_t platform;
        bool platform_7339;
        bool newer_set;           // card_is_newer_set: counts the platform
        bool newer_type_or_info;  // card_newer_by_type_or_info: does not
    };
    const Case cases[] = {
        {0x9647, 3, 0, false, true, true},   {0x9647, 3, 0x7339, true, true, true},
        {0x9D14, 3, 0, false, false, false}, {0x9D14, 3, 0x7339, true, true, false},
        {0x9D14, 1, 0, false, true, true},   {0x8153, 2, 0x7339, true, true, true},
        {0x8153, 0, 0, false, true, true},
    };
    for (const Case& c : cases) {
        const auto ctx = card(c.type, c.info0, c.platform);
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " info " << c.info0 << " platform " << c.platform);
        EXPECT_EQ(card_on_platform_7339(*ctx), c.platform_7339);
        EXPECT_EQ(card_is_newer_set(*ctx), c.newer_set);
        EXPECT_EQ(card_newer_by_type_or_info(*ctx), c.newer_type_or_info);
        EXPECT_EQ(card_info_is_legacy(*ctx), c.info0 == 3);
    }
}

TEST(CommandSet, FeatureWordsSelectTheNewerFormFrom0x1001) {
    auto ctx = card(0x9D14, 1, 0);
    ctx->m_info[17] = 0x1000;
    ctx->m_info[18] = 0x1001;
    EXPECT_FALSE(card_feature_newer(*ctx, 17));
    EXPECT_TRUE(card_feature_newer(*ctx, 18));
    EXPECT_FALSE(card_feature_newer(*ctx, 10));  // not a feature word
    EXPECT_FALSE(card_feature_newer(*ctx, 23));
}

// The front end's route tests beside the channel's: the newer set without the platform, the
// equality test of feature word 18 and the model-word families.
TEST(CommandSet, FrontEndRoutesTable) {
    struct Case {
        uint32_t type;
        uint32_t info0;
        uint32_t platform;
        uint32_t word18;
        bool front_newer;
        bool feature18;
        bool crd_unit_family;
        bool host_pulse_family;
        bool register_reader;
        bool zero_start_stop;
    };
    const Case cases[] = {
        {0x9647, 3, 0, 0, true, false, false, false, false, false},
        {0x9D14, 3, 0x7339, 0x1001, false, true, false, true, false, false},
        {0x9E14, 3, 0, 0x1002, false, false, false, true, false, false},
        {0x9A14, 1, 0, 0x1000, true, false, true, false, false, false},
        {0x9053, 3, 0, 0, false, false, true, false, false, false},
        {0x9C14, 3, 0, 0, false, false, true, false, false, false},
        {0x8153, 3, 0, 0, false, false, false, false, true, false},
        {0xC7A1, 3, 0, 0, false, false, false, false, false, true},
        {0xA014, 2, 0x7339, 0x1001, true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        auto ctx = card(c.type, c.info0, c.platform);
        ctx->m_info[18] = c.word18;
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " info " << c.info0 << " word18 " << c.word18);
        EXPECT_EQ(card_front_newer_set(*ctx), c.front_newer);
        EXPECT_EQ(card_feature18_platform_pmove(*ctx), c.feature18);
        EXPECT_EQ(card_type_crd_unit_family(c.type), c.crd_unit_family);
        EXPECT_EQ(card_type_host_pulse_family(c.type), c.host_pulse_family);
        EXPECT_EQ(card_type_register_reader(c.type), c.register_reader);
        EXPECT_EQ(card_type_zero_start_stop_profile(c.type), c.zero_start_stop);
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
