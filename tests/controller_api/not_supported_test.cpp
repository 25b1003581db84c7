// Names kept only to answer "not supported".
#include <iterator>

#include "../controller_commands/controller_fixture.h"
#include "link/settings.h"
#include "motionhost/tob.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
class NotSupported : public ControllerTest {};
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Every listed name answers 24 whatever it is given, sends nothing and logs nothing, on an open
// connection, a closed one and numbers no connection can have.
TEST_F(NotSupported, EveryNameAnswers24AndSendsNothing) {
    DebugCapture capture;
    const uint32_t saved = mh::link::g_nCtrlLogMode;
    mh::link::g_nCtrlLogMode = 1;
    // A table of names, checked in one loop: the calls stay the same, the test compiles fast.
    struct Stub {
        const char* name;
        uint16_t (*fn)(uint16_t, ...);
    };
    struct StubF64 {
        const char* name;
        double (*fn)(uint16_t, ...);
    };
#define STUB_ROW(name) Stub{#name, name},
    const Stub stubs[] = {MH_TOB_NOT_SUPPORTED_NAMES(STUB_ROW)};
#undef STUB_ROW
#define STUB_ROW(name) StubF64{#name, name},
    const StubF64 stubs_f64[] = {MH_TOB_NOT_SUPPORTED_F64_NAMES(STUB_ROW)};
#undef STUB_ROW
    EXPECT_EQ(std::size(stubs), 110u);
    for (const Stub& s : stubs) {
        EXPECT_EQ(s.fn(kConn, 1, 2), 24) << s.name;
        EXPECT_EQ(s.fn(4), 24) << s.name;
        EXPECT_EQ(s.fn(300, 1, 2.5, "x"), 24) << s.name;
        EXPECT_EQ(s.fn(254, nullptr, nullptr), 24) << s.name;
    }
    for (const StubF64& s : stubs_f64) {
        EXPECT_EQ(s.fn(kConn, 1), 24.0) << s.name;
        EXPECT_EQ(s.fn(255), 24.0) << s.name;
    }
    mh::link::g_nCtrlLogMode = saved;
    EXPECT_TRUE(commands(sim).empty());
    EXPECT_TRUE(capture.lines().empty());
}

TEST(NotSupportedClosed, BacklashOnAClosedConnection) { EXPECT_EQ(tob_set_backlash(0, 1, 5), 24); }
}  // namespace MH_TEST_UNIT
}  // namespace
