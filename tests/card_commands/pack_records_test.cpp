// The named pack records against the row table: every row has exactly one named function, each
// function fills its own row's opcode, and its arguments land in the row's fields in the row's
// order (arguments 1, 2, 3, ... give the scalars 1, 2, 3, ... and the axis list and arrays as
// given).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "card_commands/conti_pack_ops.h"
#include "card_commands/pack_records.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;

// Every case with an axis list passes this array. ArgumentsFillTheRowInOrder compares r.axes with
// it by address, not by content, so a builder has to hand on the pointer it was given. At
// namespace scope the array outlives each record built from it.
const uint16_t kAxes[2] = {4, 5};
// Per-axis arrays, one value for each axis in kAxes. Like the axis list they are recognised by
// address: array 0 of a record must point at kFirst and array 1 at kSecond, so swapped end points
// and centres show up.
const double kFirst[2] = {0.5, 1.5};
const double kSecond[2] = {2.5, 3.5};

// One builder with what its record must look like. The name serves twice: it is the failure label
// and the key that must equal the name of a row in the pack table. Because build takes no
// arguments, builders with quite different signatures can run in one loop.
struct RecordCase {
    std::string name;  // the row's packer name
    std::function<PackRecord()> build;
    size_t arrays;  // per-axis arrays the record takes (kFirst, then kSecond)
    // True where the builder is given kAxes and an axis count of 2. The record must then carry
    // that pointer and n == 2; otherwise it must carry a null pointer and n == 0.
    bool axes;
};

// The hand-written list that both table tests walk. A new row in the pack table needs an entry
// here, or EveryRowHasOneNamedRecord fails. Scalars are numbered in row order, but the axis count
// is not a scalar and is left out of the numbering: in conti_pack_line_unit(1, 2, kAxes, kFirst,
// 2, 3) the scalars are 1, 2 and 3, and the first 2 is the count. In conti_pack_gantry_move(1, 2,
// 2, kAxes, 3) the second 2 is the count.
std::vector<RecordCase> record_cases() {
    // The section of a section segment: its fields numbered on from the ones before it.
    const auto section = [](double first) {
        // section(2) yields 2, 3, 4, 5, 6, 7, so the argument after it must be 8. The casts are
        // needed because brace initialization rejects an implicit conversion from double to an
        // integer type.
        return PackSection{first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 3), first + 4, first + 5};
    };
    // The entries run after this function has returned, so the section cases capture the helper
    // lambda by value; a reference would dangle by then.
    return {
        {"conti_pack_set_override", [] { return conti_pack_set_override(1, 2); }, 0, false},
        {"conti_pack_wait_input", [] { return conti_pack_wait_input(1, 2, 3, 4, 5); }, 0, false},
        {"conti_pack_delay_outbit_to_start", [] { return conti_pack_delay_outbit_to_start(1, 2, 3, 4, 5, 6); }, 0,
         false},
        {"conti_pack_delay_outbit_to_stop", [] { return conti_pack_delay_outbit_to_stop(1, 2, 3, 4, 5); }, 0, false},
        {"conti_pack_ahead_outbit_to_stop", [] { return conti_pack_ahead_outbit_to_stop(1, 2, 3, 4, 5, 6); }, 0, false},
        {"conti_pack_accurate_outbit_unit", [] { return conti_pack_accurate_outbit_unit(1, 2, 3, 4, 5, 6, 7); }, 0,
         false},
        {"conti_pack_write_outbit", [] { return conti_pack_write_outbit(1, 2, 3, 4); }, 0, false},
        {"conti_pack_clear_io_action", [] { return conti_pack_clear_io_action(1, 2); }, 0, false},
        {"conti_pack_set_pause_output", [] { return conti_pack_set_pause_output(1, 2, 3, 4); }, 0, false},
        {"conti_pack_delay", [] { return conti_pack_delay(1, 2, 3); }, 0, false},
        {"conti_pack_reverse_outbit", [] { return conti_pack_reverse_outbit(1, 2, 3); }, 0, false},
        {"conti_pack_delay_outbit", [] { return conti_pack_delay_outbit(1, 2, 3, 4); }, 0, false},
        {"conti_pack_line_unit", [] { return conti_pack_line_unit(1, 2, kAxes, kFirst, 2, 3); }, 1, true},
        {"conti_pack_arc_move_center_unit",
         [] { return conti_pack_arc_move_center_unit(1, 2, kAxes, kFirst, kSecond, 2, 3, 4, 5); }, 2, true},
        {"conti_pack_arc_move_radius_unit",
         [] { return conti_pack_arc_move_radius_unit(1, 2, kAxes, kFirst, 2, 3, 4, 5, 6); }, 1, true},
        {"conti_pack_arc_move_3points_unit",
         [] { return conti_pack_arc_move_3points_unit(1, 2, kAxes, kFirst, kSecond, 2, 3, 4); }, 2, true},
        {"conti_pack_pmove_unit", [] { return conti_pack_pmove_unit(1, 2, 3, 4, 5, 6); }, 0, false},
        {"conti_pack_set_pwm_output", [] { return conti_pack_set_pwm_output(1, 2, 3, 4); }, 0, false},
        {"conti_pack_set_pwm_follow_speed", [] { return conti_pack_set_pwm_follow_speed(1, 2, 3, 4, 5, 6); }, 0, false},
        {"conti_pack_delay_pwm_to_start", [] { return conti_pack_delay_pwm_to_start(1, 2, 3, 4, 5, 6); }, 0, false},
        {"conti_pack_ahead_pwm_to_stop", [] { return conti_pack_ahead_pwm_to_stop(1, 2, 3, 4, 5, 6); }, 0, false},
        {"conti_pack_write_pwm", [] { return conti_pack_write_pwm(1, 2, 3, 4); }, 0, false},
        {"conti_pack_set_da_output", [] { return conti_pack_set_da_output(1, 2, 3); }, 0, false},
        {"conti_pack_set_da_enable", [] { return conti_pack_set_da_enable(1, 2, 3, 4); }, 0, false},
        {"conti_pack_set_da_follow_speed", [] { return conti_pack_set_da_follow_speed(1, 2, 3, 4, 5, 6, 7, 8); }, 0,
         false},
        {"conti_pack_set_da_action", [] { return conti_pack_set_da_action(1, 2, 3, 4); }, 0, false},
        {"conti_pack_gear_unit", [] { return conti_pack_gear_unit(1, 2, 3, 4, 5); }, 0, false},
        {"conti_pack_set_encoder_da_follow_enable", [] { return conti_pack_set_encoder_da_follow_enable(1, 2, 3); }, 0,
         false},
        {"conti_pack_gantry_move", [] { return conti_pack_gantry_move(1, 2, 2, kAxes, 3); }, 0, true},
        {"conti_pack_set_gantry_error_protect_unit",
         [] { return conti_pack_set_gantry_error_protect_unit(1, 2, 3, 4, 5); }, 0, false},
        {"conti_pack_vmove_unit", [] { return conti_pack_vmove_unit(1, 2, 3, 4, 5, 6); }, 0, false},
        {"conti_pack_vmove_stop", [] { return conti_pack_vmove_stop(1, 2, 3, 4); }, 0, false},
        {"conti_pack_delay_outbit_to_start_path",
         [] { return conti_pack_delay_outbit_to_start_path(1, 2, 3, 4, 5, 6); }, 0, false},
        {"conti_pack_delay_outbit_to_stop_path", [] { return conti_pack_delay_outbit_to_stop_path(1, 2, 3, 4, 5); }, 0,
         false},
        {"conti_pack_ahead_outbit_to_stop_path", [] { return conti_pack_ahead_outbit_to_stop_path(1, 2, 3, 4, 5, 6); },
         0, false},
        {"conti_pack_line_section_unit",
         [section] { return conti_pack_line_section_unit(1, 2, kAxes, kFirst, section(2), 8, 9); }, 1, true},
        {"conti_pack_arc_move_center_section_unit",
         [section] {
             // Scalars before the section are 1, 2 and 3; section(4) covers 4 to 9, and the
             // numbering resumes at 10.
             return conti_pack_arc_move_center_section_unit(1, 2, kAxes, kFirst, kSecond, 2, 3, section(4), 10, 11);
         },
         2, true},
        {"conti_pack_arc_move_radius_section_unit",
         [section] {
             // One scalar more than the centre form stands before the section, so it starts at 5,
             // covers 5 to 10, and 11 and 12 follow.
             return conti_pack_arc_move_radius_section_unit(1, 2, kAxes, kFirst, 2, 3, 4, section(5), 11, 12);
         },
         1, true},
        {"conti_pack_arc_move_3points_section_unit",
         [section] {
             // Only 1 and 2 precede this section, which therefore covers 3 to 8 before 9 and 10.
             return conti_pack_arc_move_3points_section_unit(1, 2, kAxes, kFirst, kSecond, 2, section(3), 9, 10);
         },
         2, true},
        {"conti_pack_wait_node_input_delay_to_start",
         [] { return conti_pack_wait_node_input_delay_to_start(1, 2, 3, 4, 5, 6, 7); }, 0, false},
        {"conti_pack_wait_node_input_ahead_to_stop",
         [] { return conti_pack_wait_node_input_ahead_to_stop(1, 2, 3, 4, 5, 6, 7); }, 0, false},
        {"conti_pack_delay_node_outbit_to_start",
         [] { return conti_pack_delay_node_outbit_to_start(1, 2, 3, 4, 5, 6, 7); }, 0, false},
        {"conti_pack_delay_node_outbit_to_stop", [] { return conti_pack_delay_node_outbit_to_stop(1, 2, 3, 4, 5, 6); },
         0, false},
        {"conti_pack_ahead_node_outbit_to_stop",
         [] { return conti_pack_ahead_node_outbit_to_stop(1, 2, 3, 4, 5, 6, 7); }, 0, false},
        {"conti_pack_write_node_outbit", [] { return conti_pack_write_node_outbit(1, 2, 3, 4, 5); }, 0, false},
        {"conti_pack_clear_node_io_action", [] { return conti_pack_clear_node_io_action(1, 2, 3); }, 0, false},
        {"conti_pack_set_wait_mode", [] { return conti_pack_set_wait_mode(1, 2); }, 0, false},
        {"conti_pack_set_clear_current_mark_mode", [] { return conti_pack_set_clear_current_mark_mode(1, 2); }, 0,
         false},
        {"conti_pack_clear_current_mark", [] { return conti_pack_clear_current_mark(1); }, 0, false},
        {"conti_pack_circle_move_center_unit",
         [] { return conti_pack_circle_move_center_unit(1, 2, kAxes, kFirst, kSecond, 2, 3, 4, 5); }, 2, true},
        {"conti_pack_circle_move_3point_unit",
         [] { return conti_pack_circle_move_3point_unit(1, 2, kAxes, kFirst, kSecond, 2, 3, 4); }, 2, true},
        {"conti_pack_set_lookahead_path_error", [] { return conti_pack_set_lookahead_path_error(1, 2); }, 0, false},
        {"conti_pack_set_profile_unit", [] { return conti_pack_set_profile_unit(1, 2, 3, 4, 5, 6); }, 0, false},
        {"conti_pack_set_vector_profile_unit", [] { return conti_pack_set_vector_profile_unit(1, 2, 3, 4, 5, 6); }, 0,
         false},
        {"conti_pack_set_vector_s_profile", [] { return conti_pack_set_vector_s_profile(1, 2, 3); }, 0, false},
        {"conti_pack_set_vector_profile_extern",
         [] { return conti_pack_set_vector_profile_extern(1, 2, 3, 4, 5, 6, 7, 8); }, 0, false},
        {"conti_pack_set_node_da_enable", [] { return conti_pack_set_node_da_enable(1, 2, 3, 4); }, 0, false},
        {"conti_pack_set_node_da_output", [] { return conti_pack_set_node_da_output(1, 2, 3, 4); }, 0, false},
        {"conti_pack_pmove_extern_unit", [] { return conti_pack_pmove_extern_unit(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); },
         0, false},
    };
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Compares names as sets, so the order of the list and of the table does not matter, while a row
// without a builder or a builder without a row makes the sets differ.
TEST(ContiPackRecords, EveryRowHasOneNamedRecord) {
    const auto cases = record_cases();
    std::set<std::string> names;
    // insert reports false for a name already present, which catches a case listed twice; the set
    // comparison alone would hide it.
    for (const RecordCase& c : cases) EXPECT_TRUE(names.insert(c.name).second) << c.name;
    std::set<std::string> rows;
    for (const PackRow& row : pack_rows()) rows.insert(std::string(row.name));
    // Equality works in both directions, unlike a check that each case merely finds a row.
    EXPECT_EQ(names, rows);
}

// Goes from the built record to the row through the opcode and from there back to the name. A
// builder that fills in the opcode of another row is caught by the name comparison even when both
// rows have the same fields.
TEST(ContiPackRecords, ArgumentsFillTheRowInOrder) {
    for (const RecordCase& c : record_cases()) {
        SCOPED_TRACE(c.name);
        const PackRecord r = c.build();
        // The row is dereferenced right below, so a missing one has to end the test here with
        // ASSERT instead of EXPECT.
        const PackRow* row = pack_row(r.opcode);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, c.name);
        // The row's own scalar count, numbered 1, 2, 3, ... in row order.
        const size_t scalars =
            static_cast<size_t>(std::count_if(row->fields.begin(), row->fields.end(), [](PackField f) {
                // Only these three kinds hold a single number. Other field kinds in a row are left
                // out of the count and are covered by the array and axis checks further down.
                return f == PackField::kU16 || f == PackField::kI32 || f == PackField::kF64;
            }));
        // Must hold before the loop, which indexes the list up to the row's count. For
        // conti_pack_delay(1, 2, 3) that is three entries.
        ASSERT_EQ(r.scalar_list().size(), scalars);
        // Since each argument equals its position, two swapped arguments appear as, say, 3 at
        // index 1 where 2 is expected. Small whole numbers are exact as doubles.
        for (size_t i = 0; i < scalars; ++i) EXPECT_EQ(r.scalar_list()[i], static_cast<double>(i + 1)) << i;
        ASSERT_EQ(r.array_list().size(), c.arrays);
        // Indexed by the array's position in the record; a case with arrays == 1 looks at kFirst
        // only.
        const double* const given[2] = {kFirst, kSecond};
        for (size_t i = 0; i < c.arrays; ++i) EXPECT_EQ(r.array_list()[i], given[i]) << i;
        // Pointer comparison: a record without an axis list must say so with null.
        EXPECT_EQ(r.axes, c.axes ? kAxes : nullptr);
        EXPECT_EQ(r.n, c.axes ? 2 : 0);
    }
}

// A lookup for an opcode without a row has to give nullptr, not a nearby row; the ASSERT_NE in the
// test above relies on that to tell the two apart.
TEST(ContiPackRecords, UnknownOpcodesHaveNoRow) {
    for (uint16_t unused : {0, 255, 276, 282, 310, 312, 316, 320, 324}) EXPECT_EQ(pack_row(unused), nullptr) << unused;
}

}  // namespace MH_TEST_UNIT
}  // namespace
