// The G-code scanner as a table: program text in, list steps out (kind, mark, positions), with
// modal words, M letters, comments, number words, block ends and the radius a sink enlarged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "card_models/gcode_program.h"

using mh::models::NcStep;
using mh::models::NcStepKind;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A step as one line of text: kind, mark, then what the kind uses.
std::string text_of(const NcStep& s) {
    // snprintf bounds each line to this buffer. %g prints six significant digits, so 123456789
    // appears as 1.23457e+08; a test that needs every digit must look at the step itself.
    char buf[160];
    switch (s.kind) {
        case NcStepKind::kSpeed: std::snprintf(buf, sizeof buf, "F%d %g", s.mark, s.speed); break;
        case NcStepKind::kRapid:
            std::snprintf(buf, sizeof buf, "G0#%d %g,%g,%g", s.mark, s.target[0], s.target[1], s.target[2]);
            break;
        case NcStepKind::kLine:
            std::snprintf(buf, sizeof buf, "G1#%d %g,%g,%g", s.mark, s.target[0], s.target[1], s.target[2]);
            break;
        // Radius arcs start with R and centre arcs with C, followed by the direction: 0 for G2 and
        // 1 for G3. Only the fields of that form are printed, so a modal value left over from the
        // other form does not show.
        case NcStepKind::kArcRadius:
            std::snprintf(buf, sizeof buf, "R%u#%d %g,%g,%g r%g", s.direction, s.mark, s.target[0], s.target[1],
                          s.target[2], s.radius);
            break;
        case NcStepKind::kArcCentre:
            std::snprintf(buf, sizeof buf, "C%u#%d %g,%g,%g c%g,%g,%g", s.direction, s.mark, s.target[0], s.target[1],
                          s.target[2], s.centre[0], s.centre[1], s.centre[2]);
            break;
    }
    return buf;
}

std::vector<std::string> scan(std::string_view text) {
    std::vector<std::string> out;
    // The sink accepts each step by returning true, so the scan must reach the end of the text and
    // report true itself.
    EXPECT_TRUE(mh::models::scan_nc_program(text, [&](NcStep& s) {
        out.push_back(text_of(s));
        return true;
    }));
    return out;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(GcodeScanner, Blocks) {
    struct Case {
        const char* name;
        std::string_view text;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"G code and coordinates are modal", "G1 X10 Y0 Z0\rX20\r", {"G1#0 10,0,0", "G1#1 20,0,0"}},
        {"an M word replaces the G letter", "G1 X10 M3\rX20\r", {}},
        {"a G word after M brings it back", "M3\rG1 X5\r", {"G1#1 5,0,0"}},
        {"comments are skipped, letters in them too", "(G1 X99 Y99) G1 X5\r(note)Y2\r", {"G1#0 5,0,0", "G1#1 5,2,0"}},
        {"a comment that is never closed runs to the end", "G1 X5 (X7\rX8\r", {}},
        {"1-2 reads whole and converts to 1", "G1 X1-2 Y-.5\r", {"G1#0 1,-0.5,0"}},
        {"line feeds alone: one block at the end, last values win", "G1 X1\nX2\nY3\n", {"G1#0 2,3,0"}},
        {"N ends a block", "N10 G1 X1\nN20 X2\n", {"G1#1 1,0,0", "G1#2 2,0,0"}},
        {"G0 is one rapid step", "G0 X1 Y2 Z3\r", {"G0#0 1,2,3"}},
        {"a number word keeps 9 characters", "G1 X1234567890\r", {"G1#0 1.23457e+08,0,0"}},
        {"lower case words", "g1 x5 y6 z7\r", {"G1#0 5,6,7"}},
        {"the last block needs no carriage return", "G1 X5", {"G1#0 5,0,0"}},
        {"a closing parenthesis as the last character ends the block", "G1 X5 (c)", {"G1#0 5,0,0"}},
        {"G codes other than 0 to 3 add nothing", "G4 X1\rG17\r", {}},
        {"F sets the speed at once", "F100 G1 X1\r", {"F0 100", "G1#0 1,0,0"}},
        {"centre arcs keep I, J, K", "G2 X10 Y0 I5 J0 K1\rG3 X0\r", {"C0#0 10,0,0 c5,0,1", "C1#1 0,0,0 c5,0,1"}},
        {"R switches to the radius form, I or J back", "G3 X10 R5\rI1 X2\r", {"R1#0 10,0,0 r5", "C1#1 2,0,0 c1,0,0"}},
        {"K leaves the radius form", "G2 X1 R2 K4\r", {"R0#0 1,0,0 r2"}},
        {"other letters are read and ignored", "G1 X1 T5 S300\r", {"G1#0 1,0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared, so an extra, missing or misplaced step fails the case, and
        // the trace names it.
        EXPECT_EQ(scan(c.text), c.want);
    }
}

TEST(GcodeScanner, LongWordKeepsItsFirstNineCharacters) {
    double x = 0;
    // The step's own number is checked because the text form would round it. The tenth digit and
    // the ".5" are both dropped, which leaves 123456789.
    mh::models::scan_nc_program("G1 X1234567890.5\r", [&](NcStep& s) {
        x = s.target[0];
        return true;
    });
    EXPECT_EQ(x, 123456789.0);
}

TEST(GcodeScanner, EnlargedRadiusStaysModal) {
    std::vector<double> radii;
    // The sink gets the step by reference, and the radius it leaves there is used for the next
    // block. R4 is seen as 4 and raised to 5, which X20 then sees. R-3 replaces that value, is
    // seen as -3, and X1 sees -4, so a negative radius grows away from zero.
    mh::models::scan_nc_program("G2 X10 R4\rX20\rG3 X0 R-3\rX1\r", [&](NcStep& s) {
        radii.push_back(s.radius);
        s.radius += s.radius >= 0 ? 1.0 : -1.0;  // as the runner does after a refusal for a short radius
        return true;
    });
    EXPECT_EQ(radii, (std::vector<double>{4, 5, -3, -4}));
}

TEST(GcodeScanner, SinkEndsTheScan) {
    int n = 0;
    // The first step returns true because 1 < 2, the second returns false and ends the scan. The
    // third block never reaches the sink, and the false result tells a stopped scan from a
    // finished one.
    EXPECT_FALSE(mh::models::scan_nc_program("G1 X1\rX2\rX3\r", [&](NcStep&) { return ++n < 2; }));
    EXPECT_EQ(n, 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
