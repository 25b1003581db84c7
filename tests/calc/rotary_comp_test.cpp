/*
 * Exercises the rotary axis compensation pair: kar_rAxis_comp_config stores rows of an angle with
 * two compensations under a table number, and kar_rAxis_comp_loop interpolates linearly between
 * the rows around an angle and adds the results to two positions, or subtracts them. The tables
 * live in the library and outlast the test that set them, so the suites here keep to separate
 * table numbers, and a new test needs a number of its own. Refused calls are checked twice, by
 * their status and by what the outputs or the stored table hold afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "motionhost/calc.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct LoopCase {
    // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* name;
    int16_t table;
    int16_t sign;
    double angle;
    uint16_t status;
    double out1, out2;  // for positions 100 and 200
};

// Table 5: angles 0, 90, 180, 270 with compensations (1, -1), (3, -2), (5, -4), (9, -8);
// table 6 holds the same rows with mode 0; table 7 is never configured.
class RotaryComp : public testing::TestWithParam<LoopCase> {
protected:
    // Runs once before the first case; the cases only read the tables, so their order does not
    // matter.
    static void SetUpTestSuite() {
        const std::vector<double> angles{0, 90, 180, 270}, c1{1, 3, 5, 9}, c2{-1, -2, -4, -8};
        ASSERT_EQ(kar_rAxis_comp_config(0, 5, 1, 4, angles.data(), c1.data(), c2.data()), 0);
        ASSERT_EQ(kar_rAxis_comp_config(0, 6, 0, 4, angles.data(), c1.data(), c2.data()), 0);
    }
};

TEST_P(RotaryComp, Loop) {
    const LoopCase c = GetParam();
    // No case expects -1, so an output that the call leaves unwritten fails the comparison.
    double o1 = -1, o2 = -1;
    EXPECT_EQ(kar_rAxis_comp_loop(0, c.table, c.sign, c.angle, 100, 200, &o1, &o2), c.status);
    EXPECT_DOUBLE_EQ(o1, c.out1);
    EXPECT_DOUBLE_EQ(o2, c.out2);
}

// Worked case between_last_rows: 247.5 lies 0.75 of the way from 180 to 270, giving 5 + 0.75 * 4 =
// 8 and -4 - 0.75 * 4 = -7, hence 108 and 193. Outside the rows the nearest end row applies
// unchanged, with no extrapolation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotaryComp,
    testing::Values(LoopCase{"below_first_row", 5, 1, -30, 0, 101, 199},
                    LoopCase{"above_last_row", 5, 1, 400, 0, 109, 192}, LoopCase{"on_first_row", 5, 1, 0, 0, 101, 199},
                    LoopCase{"on_inner_row_ends_its_segment", 5, 1, 180, 0, 105, 196},
                    LoopCase{"on_last_row", 5, 1, 270, 0, 109, 192}, LoopCase{"between_rows", 5, 1, 45, 0, 102, 198.5},
                    LoopCase{"between_last_rows", 5, 1, 247.5, 0, 108, 193},
                    LoopCase{"sign_zero_subtracts", 5, 0, 45, 0, 98, 201.5},
                    LoopCase{"negative_sign_subtracts", 5, -3, 225, 0, 93, 206},
                    LoopCase{"mode_zero_compensates_nothing", 6, 1, 45, 0, 100, 200},
                    LoopCase{"unconfigured_table", 7, 1, 45, 0, 100, 200},
                    LoopCase{"table_above_23", 24, 1, 45, 24, 100, 200},
                    LoopCase{"negative_table", -1, 1, 45, 24, 100, 200},
                    // An angle that is not finite has no row: 2, the positions as given.
                    LoopCase{"nan_angle", 5, 1, kNan, 2, 100, 200}, LoopCase{"infinite_angle", 5, 1, kInf, 2, 100, 200},
                    LoopCase{"minus_infinite_angle", 5, 1, -kInf, 2, 100, 200},
                    LoopCase{"table_above_23_before_the_angle", 24, 1, kNan, 24, 100, 200}),
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST(RotaryCompConfig, RefusalsChangeNothing) {
    const std::vector<double> angles{0, 10}, c1{1, 2}, c2{3, 4};
    // One row too many for a table. Row i holds i as angle and as compensation, so a lookup gives
    // back the angle itself.
    std::vector<double> many(1024, 0.0);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i);
    // The table that the refused calls below must leave as it is.
    ASSERT_EQ(kar_rAxis_comp_config(0, 9, 1, 2, angles.data(), c1.data(), c2.data()), 0);
    EXPECT_EQ(kar_rAxis_comp_config(0, 24, 1, 2, angles.data(), c1.data(), c2.data()), 24);
    EXPECT_EQ(kar_rAxis_comp_config(0, -5, 1, 2, angles.data(), c1.data(), c2.data()), 24);
    EXPECT_EQ(kar_rAxis_comp_config(0, 9, 1, 1024, many.data(), many.data(), many.data()), 1024);
    EXPECT_EQ(kar_rAxis_comp_config(0, 9, 1, -1, angles.data(), c1.data(), c2.data()), 2);
    // The table number and the count come before the arrays: null arrays change no status.
    EXPECT_EQ(kar_rAxis_comp_config(0, 24, 1, 2, nullptr, nullptr, nullptr), 24);
    EXPECT_EQ(kar_rAxis_comp_config(0, 9, 1, 1024, nullptr, nullptr, nullptr), 1024);
    // Table number and count pass here, so the missing array decides the status.
    EXPECT_EQ(kar_rAxis_comp_config(0, 9, 1, 2, angles.data(), nullptr, c2.data()), 2);
    const std::vector<double> descending{10, 0};
    EXPECT_EQ(kar_rAxis_comp_config(0, 9, 1, 2, descending.data(), c1.data(), c2.data()), 2);
    // A compensation or an angle that is not finite is refused; mode 0 in these calls would
    // disable the table if anything of them were kept.
    struct Rows {
        std::vector<double> angles, c1, c2;
    };
    // The infinite angles still rise from row to row, so the check for ascending angles alone
    // would let them through.
    const Rows not_finite[] = {{{0, 10}, {kNan, 1}, {3, 4}},
                               {{0, 10}, {1, 2}, {3, kInf}},
                               {{0, 10}, {-kInf, 2}, {3, 4}},
                               {{0, kInf}, {1, 2}, {3, 4}},
                               {{-kInf, 10}, {1, 2}, {3, 4}}};
    for (const Rows& r : not_finite) {
        EXPECT_EQ(kar_rAxis_comp_config(0, 9, 0, 2, r.angles.data(), r.c1.data(), r.c2.data()), 2);
    }
    double o1 = 0, o2 = 0;
    // Positions of 0 leave the bare compensations: angle 5 is halfway between the rows, so 1.5 and
    // 3.5 show the first configuration still in force and enabled.
    ASSERT_EQ(kar_rAxis_comp_loop(0, 9, 1, 5, 0, 0, &o1, &o2), 0);
    EXPECT_DOUBLE_EQ(o1, 1.5);
    EXPECT_DOUBLE_EQ(o2, 3.5);
    // 1023 rows are the most a table holds.
    EXPECT_EQ(kar_rAxis_comp_config(0, 9, 1, 1023, many.data(), many.data(), many.data()), 0);
    // A quarter of the way from row 1000 to row 1001. The former two rows would give 2, so this
    // also shows that the table was replaced.
    ASSERT_EQ(kar_rAxis_comp_loop(0, 9, 1, 1000.25, 0, 0, &o1, &o2), 0);
    EXPECT_DOUBLE_EQ(o1, 1000.25);
}

// A position that is not finite cannot be compensated: 2, and the outputs hold the inputs.
TEST(RotaryCompConfig, PositionNotFiniteIsRefused) {
    const std::vector<double> angles{0, 90}, c1{1, 3}, c2{-1, -2};
    ASSERT_EQ(kar_rAxis_comp_config(0, 13, 1, 2, angles.data(), c1.data(), c2.data()), 0);
    for (const double bad : {kNan, kInf, -kInf}) {
        SCOPED_TRACE(bad);
        double o1 = -1, o2 = -1;
        EXPECT_EQ(kar_rAxis_comp_loop(0, 13, 1, 45, bad, 200, &o1, &o2), 2);
        // NaN compares unequal even to itself, so it needs its own test.
        EXPECT_TRUE(std::isnan(bad) ? std::isnan(o1) : o1 == bad);
        // Compensation at 45 would make this 198.5; exactly 200 shows that one bad position leaves
        // the other uncompensated too.
        EXPECT_EQ(o2, 200);
        // Cleared so that values left by the first call cannot satisfy the second check.
        o1 = o2 = -1;
        EXPECT_EQ(kar_rAxis_comp_loop(0, 13, 1, 45, 100, bad, &o1, &o2), 2);
        EXPECT_EQ(o1, 100);
        EXPECT_TRUE(std::isnan(bad) ? std::isnan(o2) : o2 == bad);
    }
}

TEST(RotaryCompConfig, EmptyEnabledTableCompensatesNothing) {
    // With a count of 0 null arrays are accepted, whereas two rows with a null array are refused.
    ASSERT_EQ(kar_rAxis_comp_config(0, 11, 1, 0, nullptr, nullptr, nullptr), 0);
    double o1 = 0, o2 = 0;
    EXPECT_EQ(kar_rAxis_comp_loop(0, 11, 1, 5, 7, 8, &o1, &o2), 0);
    EXPECT_EQ(o1, 7);
    EXPECT_EQ(o2, 8);
}

TEST(RotaryCompConfig, ConfigurationRacingACompensationSeesWholeTables) {
    // Two configurations whose rows give compensations of 1 everywhere or 2 everywhere: a
    // lookup during a reconfiguration sees one or the other, never a mixture.
    std::vector<double> angles(1000);
    for (size_t i = 0; i < angles.size(); ++i) angles[i] = static_cast<double>(i);
    const std::vector<double> ones(1000, 1.0), twos(1000, 2.0);
    // Filled before the writer starts, so that even the first lookup finds rows.
    ASSERT_EQ(kar_rAxis_comp_config(0, 12, 1, 1000, angles.data(), ones.data(), ones.data()), 0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 200 && !stop; ++i) {
            kar_rAxis_comp_config(0, 12, 1, 1000, angles.data(), (i % 2 ? ones : twos).data(),
                                  (i % 2 ? ones : twos).data());
        }
    });
    for (int i = 0; i < 2000; ++i) {
        double o1 = 0, o2 = 0;
        // The angle lies between rows 500 and 501, so a lookup that took one row from each
        // configuration would give 1.5.
        ASSERT_EQ(kar_rAxis_comp_loop(0, 12, 1, 500.5, 0, 0, &o1, &o2), 0);
        ASSERT_TRUE(o1 == 1.0 || o1 == 2.0) << o1;
        // Both compensation columns come from the same vector, so a difference would mean they
        // were read from different configurations.
        ASSERT_EQ(o1, o2);
    }
    stop = true;
    writer.join();
}

}  // namespace MH_TEST_UNIT
}  // namespace
