// Counts above what a request holds, given with arrays of one entry: every export refuses the
// count before it reads any of them, its log lines included, so an application that passes a
// count it never checked gets a status, not a read past its arrays.
#include <string>
#include <vector>

#include "motion_lists_fixture.h"
#include "motionhost/fex.h"
#include "support/one_entry_arrays.h"

using mh::test::kOverstatedCount;
using mh::test::MotionListsTest;
using mh::test::OneEntryArrays;
using mh::test::RefusedCountRow;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class RefusedCount : public MotionListsTest {};

// A count above what the request holds is refused before any of the caller's arrays is read,
// its log line included: an application that passes a count of 65535 with one-element arrays
// gets the status and one line without items.
TEST_F(RefusedCount, ReadsNoArray) {
    const OneEntryArrays one, more;
    const uint16_t* ax = one.words();
    const double* v = one.values();
    const uint16_t* w = more.words();
    const KarCtrlPoint point{};
    constexpr uint16_t kMany = kOverstatedCount;
    const std::vector<RefusedCountRow> cases = {
        {"mutiaxis axes", [&] { return kar_m_add_mutiaxis_moveseg_data(0, 1, kMany, ax, v, 0, 5); }, 18},
        {"mutiaxis twoseg axes", [&] { return kar_m_add_mutiaxis_move_twoseg_data(0, 1, kMany, ax, v, v, v, v, 0, 5); },
         18},
        {"ioTrig axes", [&] { return kar_m_add_ioTrig_movseg_data(0, 1, kMany, ax, v, 0, 1, 1, 5); }, 18},
        {"ioPosTrig inputs",
         [&] { return kar_m_add_ioPosTrig_movseg_data(0, 1, 1, ax, v, 0, 1, 1.0, 1, 1, kMany, w, w, 5); }, 18},
        {"ioPosTrig twoseg inputs",
         [&] { return kar_m_add_ioPosTrig_mov_twoseg_data(0, 1, 1, ax, v, v, v, v, 0, 1, 1.0, 1, 1, kMany, w, w, 5); },
         18},
        {"ioPosTrig twoseg axes",
         [&] { return kar_m_add_ioPosTrig_mov_twoseg_data(0, 1, kMany, ax, v, v, v, v, 0, 1, 1.0, 1, 1, 1, w, w, 5); },
         18},
        {"posTrig axes", [&] { return kar_m_add_posTrig_movseg_data(0, 1, kMany, ax, v, 0, 1, 1.0, 1, 1, 5); }, 18},
        {"mutiposTrig trigger axes",
         [&] { return kar_m_add_mutiposTrig_movseg_data(0, 1, 1, 1.0, 0, kMany, w, v, w, w, 5); }, 18},
        {"mutiposTrig twoseg trigger axes",
         [&] { return kar_m_add_mutiposTrig_mov_twoseg_data(0, 1, 1, 1.0, 1.0, 1.0, 1.0, 0, kMany, w, v, w, w, 5); },
         18},
        {"down trigger axes", [&] { return kar_m_add_posTrig_down_seg_data(0, 1, 1, 0, 0, kMany, w, v, w, w, 5); }, 18},
        {"down on commanded axes", [&] { return kar_m_add_posTrig_down_seg_cmd_data(0, 1, 1, 0, 0, kMany, w, 5); }, 18},
        {"io down trigger axes",
         [&] { return kar_m_add_ioPosTrig_down_twoseg_data(0, 1, 1, 0, 0, 1, 1, 1, kMany, w, v, w, w, 1, 1, 5); }, 18},
        {"single down trigger axes",
         [&] { return kar_m_add_mutiposTrig_singledown_seg_data(0, 1, 1, 0, 0, 0, kMany, w, v, w, w, 5); }, 18},
        {"multi down axes",
         [&] { return kar_m_add_mutiposTrig_mutidown_seg_data(0, 1, kMany, ax, v, v, 0, 1, w, v, w, w, 5); }, 18},
        {"multi down trigger axes",
         [&] { return kar_m_add_mutiposTrig_mutidown_seg_data(0, 1, 1, ax, v, v, 0, kMany, w, v, w, w, 5); }, 18},
        {"output on trigger axes", [&] { return kar_m_mutiposTrig_outbit(0, 1, 2, 1, 0, kMany, w, v, w, w, 5); }, 18},
        {"line of many axes", [&] { return kar_m_add_line_moveseg_data_multi(0, 1, kMany, ax, v, 5); }, 18},
        {"sigaxis fifo", [&] { return kar_m_add_sigaxis_moveseg_data_multi(0, 1, kMany, ax, v, one.marks()); }, 2},
        {"open list", [&] { return kar_m_open_list(0, 1, kMany, ax); }, 18},
        {"profiles", [&] { return kar_m_set_muti_profile_unit(0, 1, kMany, ax, v, v, v, v, v); }, 18},
        {"vector follow", [&] { return kar_follow_vector_speed_move(0, 2, kMany, ax, 1.5); }, 2},
        {"conti line", [&] { return kar_conti_line_unit(0, 0, kMany, ax, v, 0, 5); }, 2},
        {"conti centre arc", [&] { return kar_conti_arc_move_center_unit(0, 0, kMany, ax, v, v, 0, 0, 0, 5); }, 2},
        {"line target change", [&] { return kar_line_change_pos_unit(0, 0, kMany, ax, v); }, 18},
        {"synchronised moves", [&] { return kar_sync_pmove_unit(0, kMany, ax, v, w, 0); }, 2},
        {"DA curve", [&] { return kar_set_da_curve(0, 0, 0, 0, kMany, &point); }, 2},
        {"PWM curve", [&] { return kar_set_pwm_curve(0, 0, 0, 0, 0, 0.0f, kMany, &point); }, 2},
        {"PDO words", [&] { return fex_write_rxpdo_extra_short(0, 0, 0, kMany, w); }, 2},
        {"older list", [&] { return q7216_conti_open_list(0, kMany, ax); }, 2},
        {"timed centre arc",
         [&] { return q7216_arc_move_center_unit1(0, 0, kMany, ax, v, v, 0, 0, 0, 100.0, 0.1, 0.0); }, 2},
    };
    for (const RefusedCountRow& c : cases) {
        SCOPED_TRACE(c.name);
        log_everything();
        firmware().clear_requests();
        const uint16_t status = c.call();
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(requests().empty());
        // The call's own line (none for a back-end, which logs nothing), no item lines.
        const auto lines = call_lines();
        EXPECT_LE(lines.size(), 1u);
        for (const std::string& l : lines) EXPECT_EQ(l.find(":i:"), std::string::npos) << l;
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
