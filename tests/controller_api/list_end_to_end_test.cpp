// A whole continuous list, sent directly, in pack mode and through the host FIFO: the simulated
// controller ends up with the same elements in the same order, runs them and reports its mark.
#include <chrono>
#include <thread>

#include "controller/list_model.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::ListElement;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

enum class Route { kDirect, kPack, kFifo };

class ListEndToEnd : public RoadTest, public testing::WithParamInterface<Route> {};

constexpr uint16_t kCrd = 2;
const uint16_t kAxes[] = {0, 1};

// Opens, fills, runs and closes the list; the elements the controller received.
std::vector<ListElement> run_list(mh::sim::SimulatedController& ctl, uint16_t conn, Route route) {
    EXPECT_EQ(tob_conti_open_list(conn, kCrd, 2, kAxes), 0);
    if (route == Route::kPack) {
        EXPECT_EQ(tob_conti_pack_on(conn), 0);
    }
    if (route == Route::kFifo) {
        EXPECT_EQ(tob_conti_fifo_list_enable(conn, kCrd, 1), 0);
    }
    for (int i = 1; i <= 20; ++i) {
        const double pos[] = {i * 0.5, -i * 0.25};
        EXPECT_EQ(tob_conti_line_unit(conn, kCrd, 2, kAxes, pos, 1, i), 0);
    }
    const double target[] = {0.0, 0.0};
    const double centre[] = {5.0, -2.5};
    EXPECT_EQ(tob_conti_arc_move_center_unit(conn, kCrd, 2, kAxes, target, centre, 1, 0, 1, 21), 0);
    EXPECT_EQ(tob_conti_delay_outbit_to_start(conn, kCrd, 3, 1, 1.5, 0, 0.25), 0);
    if (route == Route::kPack) {
        EXPECT_EQ(tob_conti_pack_off(conn), 0);
    }
    if (route == Route::kFifo) {
        EXPECT_EQ(tob_conti_send_list_fifo(conn, kCrd), 0);
    }

    EXPECT_EQ(tob_conti_start_list(conn, kCrd), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (tob_conti_check_done(conn, kCrd) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(tob_conti_check_done(conn, kCrd), 1);
    EXPECT_EQ(tob_conti_get_run_state(conn, kCrd), mh::sim::kListStateIdle);
    EXPECT_EQ(tob_conti_read_current_mark(conn, kCrd), 21);
    EXPECT_EQ(tob_conti_remain_space(conn, kCrd), route == Route::kFifo ? 900 : 1000);
    EXPECT_EQ(tob_conti_close_list(conn, kCrd), 0);
    EXPECT_FALSE(ctl.lists.open(kCrd));
    return ctl.lists.elements(kCrd);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_P(ListEndToEnd, TheControllerHoldsTheListInOrder) {
    open();
    const auto elements = run_list(ctl, kConn, GetParam());
    EXPECT_EQ(ctl.lists.malformed(), 0u);
    ASSERT_EQ(elements.size(), 22u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[i].kind, ListElement::Kind::kLine);
        EXPECT_EQ(elements[i].axes, (std::vector<uint8_t>{0, 1}));
        EXPECT_EQ(elements[i].a, (std::vector<double>{(i + 1) * 0.5, -(i + 1) * 0.25}));
        EXPECT_EQ(elements[i].posi_mode, 1);
    }
    EXPECT_EQ(elements[20].kind, ListElement::Kind::kArc);
    EXPECT_EQ(elements[20].b, (std::vector<double>{5.0, -2.5}));
    EXPECT_EQ(elements[20].direction, 1);
    EXPECT_EQ(elements[20].mark, 21);
    EXPECT_EQ(elements[21].kind, ListElement::Kind::kIoAction);
    EXPECT_EQ(elements[21].code, 0);
    EXPECT_EQ(elements[21].bitno, 3u);
    EXPECT_EQ(elements[21].on_off, 1);
    EXPECT_DOUBLE_EQ(elements[21].value, 1.5);
    EXPECT_EQ(elements[21].time_ms, 250);
    // Where each element came from.
    const uint16_t line_source = GetParam() == Route::kDirect ? 174 : GetParam() == Route::kPack ? 799 : 279;
    EXPECT_EQ(elements[0].source, line_source);
    EXPECT_EQ(elements[20].source, GetParam() == Route::kPack ? 799 : 175);
}

INSTANTIATE_TEST_SUITE_P(Routes, ListEndToEnd, testing::Values(Route::kDirect, Route::kPack, Route::kFifo),
                         [](const testing::TestParamInfo<Route>& p) {
                             return p.param == Route::kDirect ? "Direct" : p.param == Route::kPack ? "Pack" : "Fifo";
                         });
}  // namespace MH_TEST_UNIT
}  // namespace
