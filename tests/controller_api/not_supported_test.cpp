// Names kept only to answer "not supported".
#include "../controller_commands/controller_fixture.h"
#include "link/settings.h"
#include "motionhost/tob.h"

using namespace ctrltest;

namespace {
class NotSupported : public ControllerTest {};
}  // namespace

// Every listed name answers 24 whatever it is given, sends nothing and logs nothing, on an open
// connection, a closed one and numbers no connection can have.
TEST_F(NotSupported, EveryNameAnswers24AndSendsNothing) {
    DebugCapture capture;
    const uint32_t saved = mh::link::g_nCtrlLogMode;
    mh::link::g_nCtrlLogMode = 1;
    size_t count = 0;
#define CHECK_STUB(name)                                      \
    EXPECT_EQ(name(kConn, 1, 2), 24) << #name;                \
    EXPECT_EQ(name(4), 24) << #name;                          \
    EXPECT_EQ(name(300, 1, 2.5, "x"), 24) << #name;           \
    EXPECT_EQ(name(254, nullptr, nullptr), 24) << #name;      \
    ++count;
    MH_TOB_NOT_SUPPORTED_NAMES(CHECK_STUB)
#undef CHECK_STUB
    EXPECT_EQ(count, 110u);
#define CHECK_F64(name)                             \
    EXPECT_EQ(name(kConn, 1), 24.0) << #name;       \
    EXPECT_EQ(name(255), 24.0) << #name;
    MH_TOB_NOT_SUPPORTED_F64_NAMES(CHECK_F64)
#undef CHECK_F64
    mh::link::g_nCtrlLogMode = saved;
    EXPECT_TRUE(commands(sim).empty());
    EXPECT_TRUE(capture.lines().empty());
}

TEST(NotSupportedClosed, BacklashOnAClosedConnection) { EXPECT_EQ(tob_set_backlash(0, 1, 5), 24); }
