// File names and texts at the link's payload limit, through the exported calls: a name or text
// that the call takes but whose request passes the 2044 bytes the link carries is refused by the
// link (501, nothing sent), whatever its length between there and the call's own limit; only
// above that limit does the call refuse it itself (2).
#include <string>

#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::Reply;

class TextLimitsTest : public RoadTest {};

TEST_F(TextLimitsTest, NamesAndTextsPastTheLinkLimitGetTheLinksStatus) {
    open();
    // n characters of text (the terminator, where the call sends one, comes on top).
    const auto text = [](size_t n) { return std::string(n, 'T'); };
    struct Case {
        const char* what;
        size_t length;
        uint16_t (*call)(uint16_t, const char*);
        uint16_t cmd;
        uint16_t status;
    } cases[] = {
        // 345: the name without its zero behind the 6-byte header; the call takes 2044 bytes.
        {"set_current_file 2038 (2044 bytes)", 2038, tob_gcode_set_current_file, 345, 0},
        {"set_current_file 2039", 2039, tob_gcode_set_current_file, 345, 501},
        {"set_current_file 2043", 2043, tob_gcode_set_current_file, 345, 501},
        {"set_current_file 2044", 2044, tob_gcode_set_current_file, 345, 501},
        {"set_current_file 2045", 2045, tob_gcode_set_current_file, 345, 2},
        {"delete_file 2044", 2044, tob_gcode_delete_file, 313, 501},
        // 5000: the text and its zero; more than 2043 characters are the call's own refusal.
        {"add_line 2037 (2044 bytes)", 2037, tob_gcode_add_line, 5000, 0},
        {"add_line 2038", 2038, tob_gcode_add_line, 5000, 501},
        {"add_line 2042", 2042, tob_gcode_add_line, 5000, 501},
        {"add_line 2043", 2043, tob_gcode_add_line, 5000, 501},
        {"add_line 2044", 2044, tob_gcode_add_line, 5000, 2},
        // 11000: the library name and its zero.
        {"loadlibrary 2043", 2043, tob_userlib_loadlibrary, 11000, 501},
        {"loadlibrary 2044", 2044, tob_userlib_loadlibrary, 11000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl.sim.clear_requests();
        // The controller takes whatever arrives.
        if (c.status == 0) ctl.sim.script(c.cmd, Reply::ok());
        DebugCapture capture;
        const std::string t = text(c.length);
        EXPECT_EQ(c.call(kConn, t.c_str()), c.status);
        EXPECT_EQ(command_ids(ctl.sim).size(), c.status == 0 ? 1u : 0u);
        if (c.status == 0) {
            ASSERT_FALSE(ctl.sim.requests_for(c.cmd).empty());
            EXPECT_EQ(ctl.sim.requests_for(c.cmd).back().payload().size(), 2044u);
        }
        // The link's refusal leaves its diagnostic line; the call's own does not reach the link.
        const bool link_line = !capture.lines_starting_with("length too long or para err").empty();
        EXPECT_EQ(link_line, c.status == 501);
    }

    // 5004 and 5002: u32 line and the text with its zero behind the header; the calls take 2044
    // bytes of text and zero.
    const struct {
        size_t length;
        uint16_t status;
    } modify[] = {{2033, 0}, {2034, 501}, {2038, 501}, {2043, 501}, {2044, 2}};
    for (const auto& m : modify) {
        SCOPED_TRACE(m.length);
        ctl.sim.clear_requests();
        if (m.status == 0) {
            ctl.sim.script(5004, Reply::ok());
            ctl.sim.script(5002, Reply::ok());
        }
        const std::string t = text(m.length);
        EXPECT_EQ(tob_gcode_modify_line(kConn, 70000, t.c_str()), m.status);
        EXPECT_EQ(tob_gcode_insert_line(kConn, 70000, t.c_str()), m.status);
        EXPECT_EQ(command_ids(ctl.sim).size(), m.status == 0 ? 2u : 0u);
    }
    // The longest accepted text goes out whole: u32 line, then the text and its zero.
    ctl.sim.clear_requests();
    ctl.sim.script(5004, Reply::ok());
    ASSERT_EQ(tob_gcode_modify_line(kConn, 70000, text(2033).c_str()), 0);
    const Bytes args = last_args(ctl.sim, 5004);
    ASSERT_EQ(args.size(), 2038u);
    EXPECT_EQ(Bytes(args.begin(), args.begin() + 4), le(70000, 4));
    EXPECT_EQ(args.back(), 0);

    // BASIC variable and array names: the calls take any name, and one that carries its request
    // past 2044 bytes is the link's refusal, however long.
    using NameCall = uint16_t (*)(uint16_t, const char*);
    const struct {
        const char* what;
        uint16_t cmd;
        size_t longest;  // the name of the longest request that goes out (2044 bytes)
        NameCall call;
    } names[] = {
        // 335: the name behind the header.
        {"read_var", 335, 2038,
         [](uint16_t c, const char* n) {
             int64_t v[254];
             int32_t num = 0;
             return tob_read_var(c, n, v, &num);
         }},
        {"read_var_ex", 335, 2038,
         [](uint16_t c, const char* n) {
             double v[1024];
             uint32_t num = 0;
             return tob_read_var_ex(c, n, v, &num);
         }},
        // 339: i32 index, the name and its zero.
        {"read_array", 339, 2033,
         [](uint16_t c, const char* n) {
             int64_t v[254];
             int32_t num = 0;
             return tob_read_array(c, n, 0x01020304, v, &num);
         }},
        // 336 with two values: i32 count, 16 bytes, the name, its zero and a pad byte.
        {"modify_var", 336, 2016,
         [](uint16_t c, const char* n) {
             const int64_t v[2] = {0x0102030405060708, -0x0102030405060708};
             return tob_modify_var(c, n, v, 2);
         }},
    };
    for (const auto& n : names) {
        for (const size_t length : {n.longest, n.longest + 1, size_t{2043}, size_t{2045}, size_t{4000}}) {
            SCOPED_TRACE(std::string(n.what) + " " + std::to_string(length));
            const bool goes_out = length == n.longest;
            ctl.sim.clear_requests();
            if (goes_out) ctl.sim.script(n.cmd, Reply::ok(le(0, 4)));
            DebugCapture capture;
            EXPECT_EQ(n.call(kConn, text(length).c_str()), goes_out ? 0 : 501);
            const auto sent = requests(ctl.sim);
            ASSERT_EQ(sent.size(), goes_out ? 1u : 0u);
            if (goes_out) {
                EXPECT_EQ(sent[0].payload().size(), 2044u);
            }
            EXPECT_EQ(capture.lines_starting_with("length too long or para err").empty(), goes_out);
        }
    }

    // A closed connection is still 9, before the link is asked.
    EXPECT_EQ(tob_gcode_set_current_file(kConn + 1, text(2040).c_str()), 9);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
