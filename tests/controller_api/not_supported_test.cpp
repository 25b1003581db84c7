#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motionhost/tob.h"


// Every listed name answers 24, whatever it is given, also for numbers no connection can have.
TEST(NotSupported, EveryNameAnswers24) {
    size_t count = 0;
#define CHECK_STUB(name)                               \
    EXPECT_EQ(name(0), 24) << #name;                   \
    EXPECT_EQ(name(300, 1, 2.5, "x"), 24) << #name;   \
    EXPECT_EQ(name(254, nullptr, nullptr), 24) << #name; \
    ++count;
    MH_TOB_NOT_SUPPORTED_NAMES(CHECK_STUB)
#undef CHECK_STUB
    EXPECT_EQ(count, 110u);
#define CHECK_F64(name)                       \
    EXPECT_EQ(name(0, 1), 24.0) << #name;     \
    EXPECT_EQ(name(255), 24.0) << #name;
    MH_TOB_NOT_SUPPORTED_F64_NAMES(CHECK_F64)
#undef CHECK_F64
}

TEST(NotSupported, BacklashOnAClosedConnection) { EXPECT_EQ(tob_set_backlash(0, 1, 5), 24); }
