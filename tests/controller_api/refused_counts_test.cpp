// Counts above what a request holds, given with arrays of one entry: the controller exports
// refuse them before reading any entry, their log lines included, so a count an application
// never checked gives a status and one line without items. (The raw coil and register writes
// log every element of a refused count, as of any other: their buffers hold what the count
// says; modbus_registers_test.cpp.)
#include <string>
#include <vector>

#include "../controller_commands/controller_fixture.h"
#include "link/settings.h"
#include "motionhost/tob.h"
#include "support/one_entry_arrays.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using mh::test::kOverstatedCount;
using mh::test::OneEntryArrays;
using mh::test::RefusedCountRow;

class RefusedCount : public ControllerTest {};

TEST_F(RefusedCount, ReadsNoArray) {
    const OneEntryArrays one;
    const uint16_t* ax = one.words();
    const double* v = one.values();
    constexpr uint16_t kMany = kOverstatedCount;
    const std::vector<RefusedCountRow> cases = {
        {"line", [&] { return tob_line_unit(kConn, 0, kMany, ax, v, 1); }, 2},
        {"radius arc", [&] { return tob_arc_move_radius_unit(kConn, 0, kMany, ax, v, 5.0, 0, 0, 1); }, 2},
        {"list line", [&] { return tob_conti_line_unit(kConn, 0, kMany, ax, v, 1, 0); }, 2},
        {"list radius arc", [&] { return tob_conti_arc_move_radius_unit(kConn, 0, kMany, ax, v, 5.0, 0, 0, 1, 0); }, 2},
        {"list helix", [&] { return tob_conti_helix_move_unit(kConn, 0, kMany, ax, v, v, 0, 1, 0, 0); }, 2},
        {"list positions", [&] { return tob_conti_force_set_position(kConn, 0, kMany, ax, v); }, 2},
        {"arc zone", [&] { return tob_set_arc_zone_limit_config_unit(kConn, ax, kMany, v, 5.0, 0, 0); }, 2},
        {"handwheel axes", [&] { return tob_handwheel_set_axislist(kConn, 0, kMany, ax); }, 2},
        {"vector follow", [&] { return tob_follow_vector_speed_move(kConn, 2, kMany, ax, 1.5); }, 2},
    };
    const uint32_t saved = mh::link::g_nCtrlLogMode;
    mh::link::g_nCtrlLogMode = 1;
    for (const RefusedCountRow& c : cases) {
        SCOPED_TRACE(c.name);
        DebugCapture capture;
        sim.clear_requests();
        EXPECT_EQ(c.call(), c.status);
        EXPECT_TRUE(sim.requests().empty());
        const auto lines = capture.call_lines();
        ASSERT_EQ(lines.size(), 1u);  // the call's own line, no item lines
    }
    mh::link::g_nCtrlLogMode = saved;
}

}  // namespace MH_TEST_UNIT
}  // namespace
