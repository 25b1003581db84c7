// Axis moves inside a continuous list and smoothed contours through the card interface: the
// records of each move, pack mode, the refusals and the irregular log lines; the contour through
// the stand-in spline library beside this program (frames of 30 assembled by the simulated list,
// the library's failures, counts the library may not give, a missing library or entry point, a
// copy planted in the current directory) with the card mutex free after every path; and a list
// run with actions, an axis move and a contour on an older and a newer card.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "card_models/conti_pack.h"
#include "conti_actions_fixture.h"
#include "platform/paths.h"
#include "platform/spline_library.h"
#include "support/test_env.h"

using mh::sim::CardAnswer;
using mh::sim::ListItem;
using mh::test::at;
using mh::test::Bytes;
using mh::test::CardKind;
using mh::test::kAxes2;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

const double kX[] = {0.0, 10.0, 20.0};
const double kY[] = {1.0, 5.0, -3.0};
const double kZ[] = {0.5, 0.5, 0.5};
const uint16_t kAxes3[] = {0, 1, 2};

// The stand-in library's chosen parameters.
constexpr double kNumbered = 31.0;   // 31 numbered samples
constexpr double kFails = 7.0;       // status 7
constexpr double kOversize = 501.0;  // announces 501 samples
constexpr double kNegative = -1.0;   // announces -1 samples

class ContiAxisMoves : public mh::test::ContiActionsTest {
protected:
    void TearDown() override {
        mh::platform::set_spline_library_name("");
        ContiActionsTest::TearDown();
    }
    uint16_t contour(double calc_param, uint16_t axis_num = 3, uint16_t card = kCard) {
        return kar_conti_smooth_contour_unit(card, 1, axis_num, kAxes3, 3, kX, kY, kZ, 0.125, calc_param, 44);
    }
    std::vector<ListItem> frames(uint8_t list_no) {
        std::vector<ListItem> out;
        for (const ListItem& i : list_->list(list_no).items)
            if (i.command == 214) out.push_back(i);
        return out;
    }
};

TEST_F(ContiAxisMoves, AxisMoveRecords) {
    // The point move: pulses on an older card (list 2 for crd 0), the f32 bit pattern elsewhere.
    plug_kind(CardKind::kOlder);
    ctx().m_dfEquiv[3] = 100.0;
    ASSERT_EQ(kar_conti_pmove_unit(kCard, 0, 3, 1.256, 1, 2, 9), 0);
    Bytes b = last();
    ASSERT_EQ(last_command(), 182);
    EXPECT_EQ(at<int32_t>(b, 12), 9);
    EXPECT_EQ(b[16], 2);
    EXPECT_EQ(b[17], 3);
    EXPECT_EQ(at<int32_t>(b, 20), 126);
    EXPECT_EQ(at<int32_t>(b, 24), 1);
    EXPECT_EQ(b[28], 2);
    plug_kind(CardKind::kNewer);
    ASSERT_EQ(kar_conti_pmove_unit(kCard, 0, 3, 1.25, 1, 0, 9), 0);
    EXPECT_EQ(at<uint32_t>(last(), 20), std::bit_cast<uint32_t>(1.25f));
    EXPECT_EQ(kar_conti_pmove_unit(kCard, 0, 200, 1.25, 1, 0, 9), 2);

    ASSERT_EQ(kar_conti_pmove_extern_unit(kCard, 1, 3, 5.5, 1, 20, 0.1, 0.2, 0.5, 1, 2, 8), 0);
    b = last();
    ASSERT_EQ(last_command(), 923);
    EXPECT_EQ(at<uint16_t>(b, 8), 3);
    EXPECT_EQ(at<uint16_t>(b, 10), 1);
    EXPECT_EQ(at<uint16_t>(b, 12), 2);
    EXPECT_EQ(at<int32_t>(b, 16), 8);
    const double values[] = {5.5, 1, 20, 0.1, 0.2, 0.5};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(at<double>(b, 20 + 8 * i), values[i]) << i;

    ASSERT_EQ(kar_conti_vmove_unit(kCard, 1, 4, 30.0, 300.0, 1, 6), 0);
    const auto items = list_->list(1).items;
    ASSERT_EQ(items.back().command, 491);
    EXPECT_EQ(items.back().values, (std::vector<int64_t>{4, 1}));
    EXPECT_EQ(items.back().reals, (std::vector<double>{30.0, 300.0}));
    EXPECT_EQ(items.back().mark, 6);
    ASSERT_EQ(kar_conti_vmove_stop(kCard, 1, 4, 500.0, 7), 0);
    EXPECT_EQ(last_command(), 492);
    ASSERT_EQ(kar_conti_stop_axis(kCard, 1, 4, 800.0, 8), 0);
    EXPECT_EQ(last_command(), 498);
    EXPECT_EQ(list_->list(1).items.back().reals, (std::vector<double>{800.0}));

    ASSERT_EQ(kar_conti_pmove_unit_pausemode(kCard, 5, 10, 1, 20, 0.5, 100, 200, 3, 1), 0);
    b = last();
    ASSERT_EQ(last_command(), 484);
    EXPECT_EQ(b[6], 5);
    EXPECT_EQ(b[7], 1);
    EXPECT_EQ(at<double>(b, 8), 10.0);
    EXPECT_EQ(at<double>(b, 56), 3.0);
    ASSERT_EQ(kar_conti_return_pausemode(kCard, 2, 1), 0);
    EXPECT_EQ(last(), (Bytes{8, 0, 0xE5, 0x01, 0, 0, 2, 1}));
}

TEST_F(ContiAxisMoves, RefusalsSendNothing) {
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
    };
    const Case cases[] = {
        {"pausemode axis", [] { return kar_conti_pmove_unit_pausemode(kCard, 6, 1, 1, 1, 1, 1, 1, 0, 0); }, 2},
        {"return crd", [] { return kar_conti_return_pausemode(kCard, 16, 1); }, 2},
        {"vmove NaN", [] { return kar_conti_vmove_unit(kCard, 1, 4, NAN, 1, 0, 0); }, 2},
        {"stop axis", [] { return kar_conti_stop_axis(kCard, 1, 300, 1, 0); }, 2},
        {"extern NaN", [] { return kar_conti_pmove_extern_unit(kCard, 1, 3, 1, 1, INFINITY, 1, 1, 1, 0, 0, 0); }, 2},
        {"bad card", [] { return kar_conti_vmove_stop(16, 1, 4, 1, 0); }, 9},
        {"bad card, stop", [] { return kar_conti_stop_axis(16, 1, 4, 1, 0); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.status);
        EXPECT_TRUE(firmware().requests().empty());
        EXPECT_TRUE(mutex_free());
    }
}

TEST_F(ContiAxisMoves, PackModeAndLogLines) {
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    ASSERT_EQ(kar_conti_pmove_unit(kCard, 1, 3, 1.0, 0, 0, 1), 0);
    ASSERT_EQ(kar_conti_pmove_extern_unit(kCard, 1, 3, 1.0, 1, 2, 3, 4, 5, 0, 0, 2), 0);
    ASSERT_EQ(kar_conti_vmove_unit(kCard, 1, 3, 1.0, 2.0, 0, 3), 0);
    ASSERT_EQ(kar_conti_vmove_stop(kCard, 1, 3, 2.0, 4), 0);
    EXPECT_TRUE(firmware().requests().empty());
    ASSERT_EQ(kar_conti_stop_axis(kCard, 1, 3, 2.0, 5), 0);  // no pack record: sent at once
    EXPECT_EQ(last_command(), 498);
    ASSERT_EQ(kar_conti_pack_off(kCard), 0);
    std::vector<uint16_t> opcodes;
    for (const auto& r : pack_->records()) opcodes.push_back(r.opcode);
    EXPECT_EQ(opcodes, (std::vector<uint16_t>{272, 323, 288, 289}));

    // Pack mode refuses what outside it is refused: a NaN, an infinity, and a point-move distance
    // beyond the f32 range; nothing is appended and nothing sent.
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    struct Refused {
        const char* name;
        std::function<uint16_t()> call;
    };
    const Refused refused[] = {
        {"pmove NaN", [] { return kar_conti_pmove_unit(kCard, 1, 3, NAN, 1, 2, -7); }},
        {"pmove 1e39", [] { return kar_conti_pmove_unit(kCard, 1, 3, 1e39, 1, 2, -7); }},
        {"pmove extern NaN", [] { return kar_conti_pmove_extern_unit(kCard, 1, 3, NAN, 1, 2, 3, 4, 5, 1, 2, -7); }},
        {"pmove extern Tacc inf",
         [] { return kar_conti_pmove_extern_unit(kCard, 1, 3, 1, 1, 2, INFINITY, 4, 5, 1, 2, -7); }},
        {"vmove inf", [] { return kar_conti_vmove_unit(kCard, 1, 3, INFINITY, 1.0, 1, 9); }},
        {"vmove stop NaN", [] { return kar_conti_vmove_stop(kCard, 1, 3, NAN, 10); }},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.call(), 2);
        EXPECT_EQ(mh::models::conti_pack_fill(kCard), 0u);
        EXPECT_TRUE(mutex_free());
    }
    ASSERT_EQ(kar_conti_pack_off(kCard), 0);
    EXPECT_EQ(pack_->records().size(), 4u);  // the four above, none added

    mh::test::DebugCapture capture;
    EXPECT_EQ(kar_conti_return_pausemode(kCard, 16, 1), 2);  // logged only with OutputEnable on
    mh::card::g_nDebugOutputEnable = 1;
    EXPECT_EQ(kar_conti_return_pausemode(kCard, 16, 1), 2);
    ASSERT_EQ(kar_conti_vmove_stop(kCard, 1, 3, 2.75, 4), 0);
    ASSERT_EQ(kar_conti_pmove_unit_pausemode(kCard, 5, 10, 1, 20, 0.5, 100, 200, 3, 1), 0);
    EXPECT_EQ(call_lines(capture),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_conti_return_pausemode:CardNo:3,Crd:16,return:2\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_vmove_stop:CardNo:3,Crd:1,axis:3,dec:2,imark:4,return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_pmove_unit_pausemode:CardNo:3,axis:5,TargetPos=10.000000,"
                  "Min_Vel=1.000000,Max_Vel=20.000000,stop_Vel=0.500000,acc=100.000000,dec=200.000000,posi_mode:1,"
                  "return:0\r\n",
              }));
}

TEST_F(ContiAxisMoves, ContourSamplesGoIntoTheListInFrames) {
    // Three points: two samples, one frame.
    ASSERT_EQ(contour(0.75), 0);
    auto f = frames(1);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].kind, 0xFF);
    EXPECT_EQ(f[0].mark, 44);
    EXPECT_EQ(f[0].axes, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(f[0].values, (std::vector<int64_t>{2, 2}));
    const Bytes b = last();
    EXPECT_EQ(at<double>(b, 40), 0.75);  // the library's two results, then seg_value
    EXPECT_EQ(at<double>(b, 48), 3.0);
    EXPECT_EQ(at<double>(b, 56), 0.125);
    ASSERT_EQ(list_->list(1).contours.size(), 1u);
    EXPECT_EQ(list_->list(1).contours[0], (std::vector<double>{0, 1, 10, 5, 10, 5, 20, -3}));
    EXPECT_TRUE(mutex_free());

    // 31 samples: frames of 30 and 1, assembled in order.
    ASSERT_EQ(contour(kNumbered), 0);
    f = frames(1);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[1].kind, 0);
    EXPECT_EQ(f[1].values, (std::vector<int64_t>{31, 30}));
    EXPECT_EQ(f[2].kind, 0xFF);
    EXPECT_EQ(f[2].values, (std::vector<int64_t>{31, 1}));
    const auto contours = list_->list(1).contours;
    ASSERT_EQ(contours.size(), 2u);
    ASSERT_EQ(contours[1].size(), 4u * 31);
    EXPECT_EQ(contours[1][4 * 30], 30.0);
    EXPECT_EQ(contours[1][4 * 30 + 3], 30.75);
    EXPECT_TRUE(mutex_free());
}

TEST_F(ContiAxisMoves, ContourFailuresSendNothingAndFreeTheMutex) {
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
    };
    const Case cases[] = {
        {"library fails", [this] { return contour(kFails); }, 7},
        {"501 samples", [this] { return contour(kOversize); }, 18},
        {"-1 samples", [this] { return contour(kNegative); }, 18},
        {"16 axes", [this] { return contour(0.75, 16); }, 2},
        {"bad card", [this] { return contour(0.75, 3, 16); }, 9},
        {"no axis list", [] { return kar_conti_smooth_contour_unit(kCard, 1, 2, nullptr, 3, kX, kY, kZ, 0, 0.75, 0); },
         2},
        {"calc_param NaN", [this] { return contour(NAN); }, 2},
        {"seg_value infinite",
         [] { return kar_conti_smooth_contour_unit(kCard, 1, 3, kAxes3, 3, kX, kY, kZ, INFINITY, 0.75, 0); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.status);
        EXPECT_TRUE(firmware().requests().empty());
        EXPECT_TRUE(mutex_free());
    }
    double cx[500] = {}, cy[500] = {}, cz[500] = {};
    double value = -1;
    for (const char* name : {"bspline_absent.dll", "bspline_noentry.dll"}) {
        SCOPED_TRACE(name);
        mh::platform::set_spline_library_name(name);
        EXPECT_EQ(contour(0.75), 24);
        EXPECT_EQ(kar_get_conti_smooth_contour_curve(3, kX, kY, kZ, 0.5, cx, cy, cz, &value), 24);
        EXPECT_EQ(value, -1.0);
        EXPECT_TRUE(firmware().requests().empty());
        EXPECT_TRUE(mutex_free());
    }
}

// The stand-in library's file beside this program, and the file of its planted copy that the
// name "bspline_planted.dll" would load.
#ifdef _WIN32
const char kStandIn[] = "bspline_dll.dll";
const char kPlanted[] = "bspline_planted.dll";
#else
const char kStandIn[] = "libbspline_dll.so";
const char kPlanted[] = "libbspline_planted.so";
#endif

// A copy of the library in the current directory is never loaded: only the program's directory
// counts.
TEST_F(ContiAxisMoves, LibraryPlantedInTheCurrentDirectoryIsNotLoaded) {
    namespace fs = std::filesystem;
    const fs::path exe = mh::platform::executable_dir();
    const fs::path dir = fs::path(mh::test::scratch_dir()) / "planted";
    fs::create_directories(dir);
    fs::copy_file(exe / kStandIn, dir / kPlanted, fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    mh::platform::set_spline_library_name("bspline_planted.dll");
    EXPECT_EQ(contour(0.75), 24);
    fs::current_path(before);
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(ContiAxisMoves, CurveQueryFillsTheCallersBuffers) {
    double cx[500] = {}, cy[500] = {}, cz[500] = {};
    double value = 0;
    ASSERT_EQ(kar_get_conti_smooth_contour_curve(3, kX, kY, kZ, 0.5, cx, cy, cz, &value), 0);
    EXPECT_EQ(value, 103.0);
    EXPECT_EQ(cx[2], 20.5);
    EXPECT_EQ(cy[1], 5.5);
    EXPECT_EQ(cz[0], 1.0);
    EXPECT_TRUE(mutex_free());
    value = 0;
    EXPECT_EQ(kar_get_conti_smooth_contour_curve(3, kX, kY, kZ, kFails, cx, cy, cz, &value), 7);
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(kar_get_conti_smooth_contour_curve(3, kX, kY, kZ, 0.5, cx, nullptr, cz, &value), 2);
    // A missing result or a calc_param that is not finite: 2, the library is not called and the
    // caller's buffers keep what they held.
    cx[0] = -2;
    EXPECT_EQ(kar_get_conti_smooth_contour_curve(3, kX, kY, kZ, 0.5, cx, cy, cz, nullptr), 2);
    EXPECT_EQ(cx[0], -2);
    value = -3;
    EXPECT_EQ(kar_get_conti_smooth_contour_curve(3, kX, kY, kZ, NAN, cx, cy, cz, &value), 2);
    EXPECT_EQ(value, -3);
    EXPECT_EQ(cx[0], -2);
    EXPECT_TRUE(firmware().requests().empty());
    EXPECT_TRUE(mutex_free());
}

// Open a list, add outputs delayed from the start, ahead of the end and along the path, a wait, a
// DA value, an axis move and a smoothed contour, start it and run it to its end; the card keeps
// the records in the order they were added.
TEST_F(ContiAxisMoves, ListRunsToItsEndWithEveryKindOfRecord) {
    for (CardKind kind : {CardKind::kOlder, CardKind::kNewer}) {
        SCOPED_TRACE(static_cast<int>(kind));
        plug_kind(kind, kind == CardKind::kNewer ? 0x1001 : 0);
        ASSERT_EQ(kar_conti_open_list(kCard, 0, 2, kAxes2), 0);
        const double a[] = {10, 0};
        ASSERT_EQ(kar_conti_delay_outbit_to_start(kCard, 0, 1, 1, 0.1, 0, 0.0), 0);
        ASSERT_EQ(kar_conti_ahead_outbit_to_stop(kCard, 0, 2, 1, 0.1, 0, 0.0), 0);
        ASSERT_EQ(kar_conti_delay_outbit_to_start_path(kCard, 0, 5, 1, 2.0, 0, 0.0), 0);
        ASSERT_EQ(kar_conti_line_unit(kCard, 0, 2, kAxes2, a, 1, 1), 0);
        ASSERT_EQ(kar_conti_wait_input(kCard, 0, 4, 1, 1.0, 2), 0);
        ASSERT_EQ(kar_conti_set_da_output(kCard, 0, 0, 1.0), 0);
        ASSERT_EQ(kar_conti_pmove_unit(kCard, 0, 3, 5.0, 0, 0, 3), 0);
        // The contour frame names its coordinate system as given, which on the older set is not
        // the list number the other records map to; the contour rides in the newer card's list.
        const bool newer = kind == CardKind::kNewer;
        if (newer) {
            ASSERT_EQ(kar_conti_smooth_contour_unit(kCard, 0, 2, kAxes2, 3, kX, kY, kZ, 0.125, 0.75, 4), 0);
        }
        const uint8_t list_no = newer ? 0 : 2;
        const auto items = list_->list(list_no).items;
        std::vector<uint16_t> commands;
        for (const ListItem& item : items) commands.push_back(item.command);
        std::vector<uint16_t> want{172, 172, 172, 174, 173, 521, 182};
        if (newer) want.push_back(214);
        EXPECT_EQ(commands, want);
        EXPECT_EQ(items[0].kind, 0);
        EXPECT_EQ(items[1].kind, 2);
        EXPECT_EQ(items[2].kind, 9);
        EXPECT_EQ(items[4].values[0], 4);
        EXPECT_EQ(items[6].values[0], 3);
        EXPECT_EQ(list_->list(list_no).contours.size(), newer ? 1u : 0u);
        ASSERT_EQ(kar_conti_start_list(kCard, 0), 0);
        int polls = 0;
        while (kar_conti_get_run_state(kCard, 0) != 4 && polls < 100) ++polls;
        EXPECT_LT(polls, 100);
        ASSERT_EQ(kar_conti_close_list(kCard, 0), 0);
        EXPECT_TRUE(mutex_free());
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
