// BASIC and G-code programs through the exported calls against the simulated controller: the
// fixed-point conversions, argument limits, program control and the G-code file store, end to
// end over TCP and the pty.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "road_fixture.h"
#include "support/process_env.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::Reply;

// Adds a serial connection to the base fixture. A test calls open() for kConn and, where it wants
// a second link, open_serial() for another number; both reach the same ctl, so state left in the
// simulator through one connection is seen through the other.
class ProgramsTest : public RoadTest {
protected:
    // The serial port is named twice: the pty's path goes into the environment under
    // MOTIONHOST_COM plus the number, and the init call gets just "COM" plus that number. With com
    // = 9 that is MOTIONHOST_COM9 and "COM9". An ASSERT failing in here returns from this helper,
    // not from the test that called it.
    void open_serial(uint16_t no, int com = 9) {
        const std::string path = ctl.sim.open_pty();
        ASSERT_FALSE(path.empty());
        // Has to come before the init call, whose arguments carry the port's name but not the
        // pty's path.
        mh::test::set_env("MOTIONHOST_COM" + std::to_string(com), path);
        ASSERT_EQ(tob_board_init(no, 0x81, ("COM" + std::to_string(com)).c_str(), 115200), 0);
        // Whatever the opening sent is dropped, so that later checks of recorded requests see the
        // test's own calls.
        ctl.sim.clear_requests();
    }
};

// --- BASIC -----------------------------------------------------------------------------------------

TEST_F(ProgramsTest, FixedPointBothWays) {
    // Each row is a value and its 64-bit form, value * 2^32: 1.5 * 4294967296 = 6442450944. 1e-10
    // comes to about 0.43 of a step and is sent as 0.
    open();
    struct Case {
        double value;
        int64_t wire;
    } cases[] = {{1.5, 6442450944}, {-0.75, -3221225472}, {1e-10, 0}, {1.0, 4294967296}, {-0.5, -2147483648}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(tob_modify_var_ex(kConn, "V", &c.value, 1), 0);
        // Layout of the write: a 4-byte count, 8 bytes per value, then the name followed by two
        // zero bytes. The cast to unsigned keeps the two's complement bits of the negative rows.
        EXPECT_EQ(last_args(ctl.sim, 336), cat({le(1, 4), le(static_cast<uint64_t>(c.wire), 8), Bytes{'V', 0, 0}}));
        double back[1024] = {};
        uint32_t num = 0;
        ASSERT_EQ(tob_read_var_ex(kConn, "V", back, &num), 0);
        EXPECT_EQ(num, 1u);
        // Compared with the wire value scaled back, not with c.value: 1e-10 went out as 0 and must
        // come back as 0.
        EXPECT_DOUBLE_EQ(back[0], static_cast<double>(c.wire) / 4294967296.0);
    }
    // Values the format cannot hold: 2, nothing sent.
    ctl.sim.clear_requests();
    // 2147483648.0 would scale to 2^63, one more than INT64_MAX. -2147483648.0 scales to exactly
    // INT64_MIN and is refused on writing too, although a read delivers it (see
    // BasicRepliesLaidOutByHand).
    for (double bad : {std::nan(""), 2147483648.0, -2147483648.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        // The bad value stands second, so a call that converted and sent the values one by one, or
        // looked at the first alone, would be caught.
        const double values[2] = {1.0, bad};
        EXPECT_EQ(tob_modify_var_ex(kConn, "V", values, 2), 2);
        EXPECT_EQ(tob_modify_array_ex(kConn, "A", 0, values, 2), 2);
        EXPECT_EQ(tob_write_array_ex(kConn, "A", 0, values, 2), 2);
    }
    // One check after the loop covers all twelve calls: a single request from any of them would
    // show here.
    EXPECT_TRUE(trace(ctl.sim).empty());
    // A failed read stores 0 in num and leaves the values as they were; so does a reply without
    // its count.
    double back[1024];
    // A marker no reply in this test contains, so a write to the buffer by a failing read would
    // show.
    back[0] = 3.25;
    uint32_t num = 7;
    EXPECT_NE(tob_read_var_ex(kConn, "NOPE", back, &num), 0);
    EXPECT_EQ(num, 0u);
    EXPECT_EQ(back[0], 3.25);
    num = 7;
    // A scripted reply answers the next request with that number in place of the simulator's own
    // answer. This one is a success with no payload, hence without the 4-byte count.
    ctl.sim.script(335, Reply::ok({}));
    EXPECT_EQ(tob_read_var_ex(kConn, "V", back, &num), 18);
    EXPECT_EQ(num, 0u);
    EXPECT_EQ(back[0], 3.25);
    // Refused before the read (a null name): num as it was.
    num = 7;
    EXPECT_EQ(tob_read_var_ex(kConn, nullptr, back, &num), 2);
    EXPECT_EQ(num, 7u);
}

TEST_F(ProgramsTest, ArrayWrittenAndReadBackAsDoublesOverTcpAndPty) {
    // The serial half needs a pty; without one the test is skipped rather than failed.
    if (!mh::test::have_pseudo_terminals()) GTEST_SKIP() << "no pseudo terminal for the simulator's serial line";
    open();
    open_serial(6);
    // The same steps run over both links. Each pass writes the whole array again first, so the
    // second does not depend on the two elements the first one changed.
    for (uint16_t conn : {kConn, uint16_t{6}}) {
        SCOPED_TRACE(conn);
        std::vector<double> values(200);
        // Steps of 0.25 from -10.0 to 39.75, negative, zero (i = 40) and positive. Quarters are
        // exact both as doubles and in the 32 fraction bits, so no rounding can hide an error.
        for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) * 0.25 - 10.0;
        ASSERT_EQ(tob_write_array_ex(conn, "ARR", 0, values.data(), 200), 0);
        // The read takes no buffer length, so the array must have room for whatever count the
        // controller answers with; 200 values are expected here.
        double back[1024] = {};
        int32_t num = 0;
        ASSERT_EQ(tob_read_array_ex(conn, "ARR", 0, back, &num), 0);
        ASSERT_EQ(num, 200);
        for (size_t i = 0; i < values.size(); ++i) EXPECT_DOUBLE_EQ(back[i], values[i]);
        const double two[2] = {7.5, -1.25};
        // The raw read that follows starts at the same index 10, so its first two elements are the
        // two changed here.
        ASSERT_EQ(tob_modify_array_ex(conn, "ARR", 10, two, 2), 0);
        int64_t raw[254] = {};
        ASSERT_EQ(tob_read_array(conn, "ARR", 10, raw, &num), 0);
        // 7.5 * 2^32 written as 15 * 2^31, which stays in integers.
        EXPECT_EQ(raw[0], int64_t{15} << 31);
        // -1.25 * 2^32 is -(5 * 2^30); the minus is applied after the shift so that no negative
        // number is shifted.
        EXPECT_EQ(raw[1], -(int64_t{5} << 30));
    }
    // A count the reply does not carry: 18.
    int64_t raw[254];
    int32_t num = 0;
    // The count says three values, but 8 bytes follow, enough for one. The variable read below
    // gets the same treatment with a count of two.
    ctl.sim.script(339, Reply::ok(cat({le(3, 4), le(1, 8)})));
    EXPECT_EQ(tob_read_array(kConn, "ARR", 0, raw, &num), 18);
    ctl.sim.script(335, Reply::ok(cat({le(2, 4), le(1, 8)})));
    EXPECT_EQ(tob_read_var(kConn, "V", raw, &num), 18);
}

// One table of calls at and just past their limits. Each row gives the expected status and whether
// a request may reach the simulator, which tells a refusal made before sending from one that comes
// back in a reply.
TEST_F(ProgramsTest, ArgumentLimits) {
    open();
    // Longer than the largest count any row passes for values (251), so even a refused count
    // points at memory that exists.
    const int64_t raw[300] = {};
    const double d[300] = {};
    int32_t type = 0;
    // The two sides of the name limit: 99 characters pass, 100 are refused.
    const std::string n99(99, 'a'), n100(100, 'a');
    struct Case {
        const char* what;
        uint16_t status;
        // Checked apart from the status, since 0 alone does not mean that something was sent:
        // "modify_var 0" succeeds without a request.
        bool sends;
        // A plain function pointer, which a lambda converts to just when it captures nothing. A
        // row therefore gets its data through these parameters or builds it in its own body.
        uint16_t (*call)(uint16_t, const int64_t*, const double*, const std::string&, const std::string&, int32_t*);
    } cases[] = {
        {"modify_array 0", 2, false,
         [](uint16_t c, const int64_t* r, const double*, const std::string&, const std::string&, int32_t*) {
             // Zero elements are an error for the array call, unlike for the variable call further
             // down, which accepts them and does nothing.
             return tob_modify_array(c, "A", 0, r, 0);
         }},
        {"modify_array 250", 0, true,
         [](uint16_t c, const int64_t* r, const double*, const std::string&, const std::string&, int32_t*) {
             // The largest array count accepted: 250 values of 8 bytes are 2000 bytes.
             return tob_modify_array(c, "A", 0, r, 250);
         }},
        {"modify_array 251", 2, false,
         [](uint16_t c, const int64_t* r, const double*, const std::string&, const std::string&, int32_t*) {
             return tob_modify_array(c, "A", 0, r, 251);
         }},
        {"write_array 251", 2, false,
         [](uint16_t c, const int64_t* r, const double*, const std::string&, const std::string&, int32_t*) {
             return tob_write_array(c, "A", 0, r, 251);
         }},
        {"modify_var 0", 0, false,
         [](uint16_t c, const int64_t* r, const double*, const std::string&, const std::string&, int32_t*) {
             // Nothing to write counts as success, and no request goes out.
             return tob_modify_var(c, "V", r, 0);
         }},
        {"modify_var 64", 0, true,
         [](uint16_t c, const int64_t* r, const double*, const std::string&, const std::string&, int32_t*) {
             // The variable limit is 64 values, well below the 250 of the array calls.
             return tob_modify_var(c, "V", r, 64);
         }},
        {"modify_var 65", 2, false,
         [](uint16_t c, const int64_t* r, const double*, const std::string&, const std::string&, int32_t*) {
             return tob_modify_var(c, "V", r, 65);
         }},
        {"modify_var_ex 65", 2, false,
         [](uint16_t c, const int64_t*, const double* v, const std::string&, const std::string&, int32_t*) {
             return tob_modify_var_ex(c, "V", v, 65);
         }},
        {"stringtype 99", 0, true,
         [](uint16_t c, const int64_t*, const double*, const std::string& a, const std::string&, int32_t* t) {
             // The second output may be null; the first still points at a real variable.
             return tob_get_stringtype(c, a.c_str(), t, nullptr);
         }},
        {"stringtype 100", 2, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string& b, int32_t* t) {
             return tob_get_stringtype(c, b.c_str(), t, nullptr);
         }},
        {"copy 98", 0, true,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // The limit is on both names together: 49 + 49 = 98. They travel joined by '>' and
             // closed by a zero byte (see GcodeGoldenBytesAndDecodes), which makes 100 bytes.
             return tob_gcode_copy_file(c, std::string(49, 'a').c_str(), std::string(49, 'b').c_str());
         }},
        {"copy 99", 2, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // One character more in the first name, 50 + 49 = 99, and the pair is refused
             // although each name is far below 99.
             return tob_gcode_copy_file(c, std::string(50, 'a').c_str(), std::string(49, 'b').c_str());
         }},
        {"rename 99", 2, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             return tob_gcode_rename_file(c, std::string(99, 'a').c_str(), "");
         }},
        {"connection 300", 9, false,
         [](uint16_t, const int64_t* r, const double*, const std::string&, const std::string&, int32_t*) {
             // Uses 300 in place of the connection passed in. The other arguments are valid, so
             // the 9 can come from the connection number alone.
             return tob_modify_array(300, "A", 0, r, 1);
         }},
        {"read_array without num", 2, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // A valid buffer, so that the null count pointer is the one thing wrong with the
             // call.
             static int64_t out[254];
             return tob_read_array(c, "A", 0, out, nullptr);
         }},
        // Break lines travel in 16 bits each, at most 255 of them.
        {"break line 65535", 0, true,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // 65535 is the largest line number that 16 bits hold.
             const int32_t lines[] = {0, 65535};
             return tob_basic_break_info(c, lines, 2);
         }},
        {"break line 70000", 2, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // Cut to 16 bits, 70000 would become 4464, a different and valid line, so it has to
             // be refused. The valid 1 before it shows that one bad entry rejects the whole list.
             const int32_t lines[] = {1, 70000};
             return tob_basic_break_info(c, lines, 2);
         }},
        {"break line -1", 2, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // Cut to 16 bits, -1 would become 65535, which the row above accepts as a real line.
             const int32_t lines[] = {-1};
             return tob_basic_break_info(c, lines, 1);
         }},
        {"break lines 256", 2, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // The count travels in one byte (see NamesAndControl), where 256 would read as 0.
             static const int32_t lines[256] = {};
             return tob_basic_break_info(c, lines, 256);
         }},
        // The sub-program line's text and its terminator: 2044 bytes at most (more: 2); a request
        // (6 + that) above the 2044 bytes the link takes gets its 501.
        {"sub-program text 2037", 0, true,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // 2037 characters and the terminator are 2038 bytes; with the 6 bytes before them the
             // request is exactly 2044, the most the link takes.
             uint8_t out[200];
             return tob_basic_get_sub_program_line(c, std::string(2037, 's').c_str(), out);
         }},
        {"sub-program text 2038", 501, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // One character more: 2038 + 1 + 6 = 2045, too long for the link, though the text
             // itself is within its own limit.
             uint8_t out[200];
             return tob_basic_get_sub_program_line(c, std::string(2038, 's').c_str(), out);
         }},
        {"sub-program text 2042", 501, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             uint8_t out[200];
             return tob_basic_get_sub_program_line(c, std::string(2042, 's').c_str(), out);
         }},
        {"sub-program text 2043", 501, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // The longest text that passes the text check: 2043 + 1 = 2044. The request is then
             // 2050 bytes, so the link's 501 is what the caller gets.
             uint8_t out[200];
             return tob_basic_get_sub_program_line(c, std::string(2043, 's').c_str(), out);
         }},
        {"sub-program text 2044", 2, false,
         [](uint16_t c, const int64_t*, const double*, const std::string&, const std::string&, int32_t*) {
             // 2044 + 1 = 2045 bytes fail the text check, which comes before the link's, so the
             // status is 2 and not 501.
             uint8_t out[200];
             return tob_basic_get_sub_program_line(c, std::string(2044, 's').c_str(), out);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Per row, or the requests of earlier rows would make each later row look as if it had
        // sent something.
        ctl.sim.clear_requests();
        // Lets "copy 98" succeed: the simulator has no such file and would answer 36 by itself. No
        // other row of the table gets as far as sending 5022.
        ctl.sim.script(5022, Reply::ok());
        EXPECT_EQ(c.call(kConn, raw, d, n99, n100, &type), c.status);
        EXPECT_EQ(!trace(ctl.sim).empty(), c.sends);
    }
}

TEST_F(ProgramsTest, NamesAndControl) {
    open();
    int32_t type = 0, second = 0;
    ctl.basic.set_variable("ABC_1", {1, 2});
    // The name is asked for in lower case and goes out in upper case, without a terminator, as the
    // next check shows. The variable reads send a name as given (see "Va" in
    // BasicRepliesLaidOutByHand).
    ASSERT_EQ(tob_get_stringtype(kConn, "abc_1", &type, &second), 0);
    EXPECT_EQ(last_args(ctl.sim, 337), (Bytes{'A', 'B', 'C', '_', '1'}));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(second, 2);

    ASSERT_EQ(tob_basic_run(kConn), 0);
    // The single argument byte picks the program: 0 for BASIC here. The state request 300 uses 1
    // for G-code and 2 for the step state.
    EXPECT_EQ(last_args(ctl.sim, 305), (Bytes{0}));
    // Starts at a value the simulator does not answer with, so a state left unwritten would fail
    // the check.
    uint16_t state = 9;
    ASSERT_EQ(tob_basic_state(kConn, &state), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(last_args(ctl.sim, 300), (Bytes{0}));
    ASSERT_EQ(tob_basic_pause(kConn), 0);
    ASSERT_EQ(tob_basic_state(kConn, &state), 0);
    // Running reads as 1 and paused as 2; the G-code state uses the same two values.
    EXPECT_EQ(state, 2);
    ASSERT_EQ(tob_basic_continue_run(kConn), 0);
    ASSERT_EQ(tob_basic_stop(kConn), 0);
    EXPECT_EQ(last_args(ctl.sim, 308), (Bytes{0}));
    ASSERT_EQ(tob_basic_step_over(kConn), 0);
    ASSERT_EQ(tob_basic_step_run(kConn), 0);
    EXPECT_EQ(last_args(ctl.sim, 333), Bytes{});
    ASSERT_EQ(tob_basic_delete_file(kConn), 0);
    EXPECT_EQ(last_args(ctl.sim, 313), (Bytes{0}));
    const int32_t lines[2] = {3, 4464};
    ASSERT_EQ(tob_basic_break_info(kConn, lines, 2), 0);
    EXPECT_EQ(ctl.basic.break_lines(), (std::vector<uint16_t>{3, 4464}));
    // A count byte, then each line as 16 bits, low byte first: 4464 is 0x1170 and goes out as
    // 0x70, 0x11.
    EXPECT_EQ(last_args(ctl.sim, 331), (Bytes{2, 3, 0, 0x70, 0x11}));

    char answer[8] = {};
    ctl.programs.set_command_answer("DONE");
    ASSERT_EQ(tob_basic_command(kConn, "?VAR", answer, sizeof answer), 0);
    EXPECT_STREQ(answer, "DONE");
    EXPECT_EQ(last_args(ctl.sim, 316), (Bytes{'?', 'V', 'A', 'R', 0}));
    // Fifteen characters and a terminator do not fit the 8-byte buffer: 100.
    ctl.programs.set_command_answer("TOO LONG ANSWER");
    EXPECT_EQ(tob_basic_command(kConn, "?VAR", answer, sizeof answer), 100);
    // A command of 2040 characters is refused with 2, a status about the argument, not about the
    // answer's size.
    EXPECT_EQ(tob_basic_command(kConn, std::string(2040, 'c').c_str(), answer, sizeof answer), 2);

    int32_t line = 0;
    // The first argument is the same selector as in the requests: 0 sets the BASIC program's line,
    // which tob_basic_current_line reads.
    ctl.basic.set_current_line(0, {42, "PRINT 1"});
    ASSERT_EQ(tob_basic_current_line(kConn, &line), 0);
    EXPECT_EQ(line, 42);

    ctl.basic.push_message("hello");
    char text[4096] = {};
    uint32_t got = 0;
    ASSERT_EQ(tob_basic_message(kConn, text, sizeof text, &got), 0);
    EXPECT_EQ(std::string(text, got), "hello");
    // A reply without its end flag is short: 18, the text and its count left as they were.
    ctl.sim.script(325, Reply::ok());
    // Marks the buffer so that a write by the failing call can be told from old contents.
    std::memset(text, '#', 8);
    got = 77;
    EXPECT_EQ(tob_basic_message(kConn, text, sizeof text, &got), 18);
    EXPECT_EQ(got, 77u);
    EXPECT_EQ(text[0], '#');
    // A reply that says more waits but carries nothing is followed by another request.
    ctl.sim.script(325, Reply::ok({0}));
    // The first byte of a reply is the end flag, 0 for more to come and 1 for the last, and the
    // text follows it. Scripted replies with the same number are used in the order they were
    // queued.
    ctl.sim.script(325, Reply::ok({1, 'h', 'i'}));
    ASSERT_EQ(tob_basic_message(kConn, text, sizeof text, &got), 0);
    EXPECT_EQ(std::string(text, got), "hi");
    // A later reply that fails keeps the text the replies before it appended; the count stays.
    std::memset(text, '#', 8);
    got = 77;
    ctl.sim.script(325, Reply::ok({0, 'a', 'b'}));
    ctl.sim.script(325, Reply::status(555));
    EXPECT_EQ(tob_basic_message(kConn, text, sizeof text, &got), 555);
    // The third character is still the marker: the partial text is in the buffer without a
    // terminator, and the unchanged count does not tell its length.
    EXPECT_EQ(std::string(text, 3), "ab#");
    EXPECT_EQ(got, 77u);

    std::array<uint8_t, 32> record{};
    // Byte k of the record holds k + 1, so every byte differs and a field read from the wrong
    // offset gives a wrong number.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i + 1);
    ctl.basic.set_max_specs(record);
    TobSysMaxInfo info{};
    ASSERT_EQ(tob_get_sys_max_info(kConn, &info), 0);
    EXPECT_EQ(info.words_a[0], 0x0201);
    // Offset 28 holds the bytes 0x1D, 0x1E, 0x1F, 0x20, read low byte first.
    EXPECT_EQ(info.value_28, 0x201F1E1Du);
    ASSERT_EQ(tob_basic_get_maxspecs(kConn, &info), 0);

    uint8_t out[200] = {};
    ctl.sim.script(5500, Reply::ok({'s', 'u', 'b'}));
    ASSERT_EQ(tob_basic_get_sub_program_line(kConn, "L1", out), 0);
    EXPECT_EQ(last_args(ctl.sim, 5500), (Bytes{'L', '1', 0}));
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{'s', 'u', 'b', 0}));
}

// BASIC replies laid out by hand: 8-byte fixed-point values at their edges (the largest and the
// smallest 64-bit value, one step, whole and half numbers), the type words as signed values, the
// state byte above 127 and a line number above 32767, each as the caller receives it.
TEST_F(ProgramsTest, BasicRepliesLaidOutByHand) {
    open();
    const int64_t wire[] = {4294967296, -2147483648, INT64_MAX, INT64_MIN, 1, -6442450944};
    // What wire[] becomes when divided by 2^32. INT64_MAX has more digits than a double holds and
    // rounds up to 2^63, hence 2147483648.0; the wire value 1 is one step, 2^-32.
    const double doubles[] = {1.0, -0.5, 2147483648.0, -2147483648.0, 2.3283064365386963e-10, -1.5};
    Bytes values;
    for (int64_t v : wire) values = cat({values, le(static_cast<uint64_t>(v), 8)});
    // Variable and array reads, raw and converting, share this reply layout, so one reply serves
    // all four calls.
    const Bytes reply = cat({le(6, 4), values});

    ctl.sim.script(335, Reply::ok(reply));
    double d[1024] = {};
    uint32_t num = 0;
    ASSERT_EQ(tob_read_var_ex(kConn, "Va", d, &num), 0);
    // The variable read sends the bare name, with neither a start index nor a terminator.
    EXPECT_EQ(last_args(ctl.sim, 335), (Bytes{'V', 'a'}));
    ASSERT_EQ(num, 6u);
    // Exact comparison is right here, as dividing by a power of two loses no digits of these
    // values.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d[i], doubles[i]) << i;

    ctl.sim.script(335, Reply::ok(reply));
    int64_t raw[254] = {};
    int32_t n = 0;
    ASSERT_EQ(tob_read_var(kConn, "Va", raw, &n), 0);
    ASSERT_EQ(n, 6);
    // The raw read hands over all 64 bits, so INT64_MAX arrives exactly and not rounded as above.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(raw[i], wire[i]) << i;

    // The array read: i32 start index, then the name with its terminator.
    ctl.sim.script(339, Reply::ok(reply));
    int32_t count = 0;
    ASSERT_EQ(tob_read_array_ex(kConn, "Arr", -7, d, &count), 0);
    // -7 in two's complement, low byte first. A negative index is passed on to the controller
    // rather than refused.
    EXPECT_EQ(last_args(ctl.sim, 339), (Bytes{0xF9, 0xFF, 0xFF, 0xFF, 'A', 'r', 'r', 0}));
    ASSERT_EQ(count, 6);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d[i], doubles[i]) << i;
    ctl.sim.script(339, Reply::ok(reply));
    ASSERT_EQ(tob_read_array(kConn, "Arr", 0x01020304, raw, &count), 0);
    // Four different bytes show the order of the index on the wire: 0x01020304 goes out as 4, 3,
    // 2, 1.
    EXPECT_EQ(last_args(ctl.sim, 339), (Bytes{4, 3, 2, 1, 'A', 'r', 'r', 0}));
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(raw[i], wire[i]) << i;

    // The type of a name and its second value, both signed.
    ctl.sim.script(337, Reply::ok(cat({le(0xFFFFFFFD, 4), le(0x80000001, 4)})));
    int32_t type = 0, second = 0;
    ASSERT_EQ(tob_get_stringtype(kConn, "x", &type, &second), 0);
    // 0xFFFFFFFD read as a signed 32-bit number is -3.
    EXPECT_EQ(type, -3);
    EXPECT_EQ(second, INT32_MIN + 1);

    // The program state byte, zero-extended (also into the G-code's 16-bit signed state).
    ctl.sim.script(300, Reply::ok({0xC8}));
    uint16_t state = 0;
    ASSERT_EQ(tob_basic_state(kConn, &state), 0);
    // 0xC8 is 200. Treated as a signed byte it would be -56 and reach the caller as 65480.
    EXPECT_EQ(state, 200);
    EXPECT_EQ(last_args(ctl.sim, 300), (Bytes{0}));
    ctl.sim.script(300, Reply::ok({0xFE}));
    int16_t gstate = 0;
    ASSERT_EQ(tob_gcode_state(kConn, &gstate), 0);
    // Must be 254 and not -2, though the output is signed: the widening from the byte is unsigned.
    EXPECT_EQ(gstate, 254);
    EXPECT_EQ(last_args(ctl.sim, 300), (Bytes{1}));
    ctl.sim.script(300, Reply::ok({0x81}));
    ASSERT_EQ(tob_gcode_get_step_state(kConn, &gstate), 0);
    EXPECT_EQ(gstate, 129);
    EXPECT_EQ(last_args(ctl.sim, 300), (Bytes{2}));

    // The current line: a u16 zero-extended, then the text.
    ctl.sim.script(334, Reply::ok({0xFE, 0xFF, 'G', '1', 0}));
    int32_t line = 0;
    ASSERT_EQ(tob_basic_current_line(kConn, &line), 0);
    // 0xFFFE must stay 65534; sign extension into the 32-bit output would give -2.
    EXPECT_EQ(line, 65534);
    EXPECT_EQ(last_args(ctl.sim, 334), (Bytes{0}));
    ctl.sim.script(334, Reply::ok({0x01, 0x80, 'G', '2', 0}));
    char text[256] = {};
    ASSERT_EQ(tob_gcode_get_current_line(kConn, &line, text), 0);
    EXPECT_EQ(line, 32769);
    EXPECT_STREQ(text, "G2");
    EXPECT_EQ(last_args(ctl.sim, 334), (Bytes{2}));

    // The limits record: four u16, a u32, six u16 and two u32, each as sent.
    Bytes limits;
    // Byte k holds 0xA0 + k, so each expected number names its own offset: words_b[0] is 0xADAC
    // because it starts at byte 12 (0xAC).
    for (uint8_t i = 0; i < 32; ++i) limits.push_back(static_cast<uint8_t>(0xA0 + i));
    ctl.sim.script(324, Reply::ok(limits));
    TobSysMaxInfo info{};
    ASSERT_EQ(tob_basic_get_maxspecs(kConn, &info), 0);
    EXPECT_EQ(info.words_a[0], 0xA1A0);
    EXPECT_EQ(info.words_a[3], 0xA7A6);
    EXPECT_EQ(info.value_8, 0xABAAA9A8u);
    EXPECT_EQ(info.words_b[0], 0xADAC);
    EXPECT_EQ(info.words_b[5], 0xB7B6);
    EXPECT_EQ(info.value_24, 0xBBBAB9B8u);
    EXPECT_EQ(info.value_28, 0xBFBEBDBCu);
}

// G-code file lookups laid out by hand: the number beside a name (its low 16 bits for the current
// file), the file-by-name words (the first one's low 16 bits, signed) and the answer -1 of a lookup.
TEST_F(ProgramsTest, GcodeFileRepliesLaidOutByHand) {
    open();
    char name[256] = {};
    int32_t number = 0;
    ctl.sim.script(312, Reply::ok(cat({le(0x80000002, 4), Bytes{'a', '.', 'n', 'c'}})));
    ASSERT_EQ(tob_gcode_get_first_file(kConn, name, &number), 0);
    // One request, 312, serves all three lookups; its 16-bit argument selects which: 0 for the
    // first file, 0xFFFF for the next and 0xFFFE for the current one.
    EXPECT_EQ(last_args(ctl.sim, 312), (Bytes{0, 0}));
    EXPECT_STREQ(name, "a.nc");
    EXPECT_EQ(number, INT32_MIN + 2);
    ctl.sim.script(312, Reply::ok(cat({le(0x00017FFF, 4), Bytes{'b'}})));
    ASSERT_EQ(tob_gcode_get_next_file(kConn, name, &number), 0);
    EXPECT_EQ(last_args(ctl.sim, 312), (Bytes{0xFF, 0xFF}));
    // All 32 bits are kept for this call; cut to 16 bits the number would be 0x7FFF.
    EXPECT_EQ(number, 0x17FFF);
    ctl.sim.script(312, Reply::ok(cat({le(0x12348001, 4), Bytes{'c', '.', 'n', 'c'}})));
    int16_t id16 = 0;
    ASSERT_EQ(tob_gcode_get_current_file(kConn, name, &id16), 0);
    EXPECT_EQ(last_args(ctl.sim, 312), (Bytes{0xFE, 0xFF}));
    EXPECT_STREQ(name, "c.nc");
    // The upper half, 0x1234, is dropped, and 0x8001 as a signed 16-bit number is -32767.
    EXPECT_EQ(id16, -32767);

    uint8_t exists = 9;
    int32_t id = 0;
    // All ones is -1, the answer for a file that is not there. The call still succeeds, so a
    // caller has to look at exists as well as at the status.
    ctl.sim.script(311, Reply::ok(le(0xFFFFFFFF, 4)));
    ASSERT_EQ(tob_gcode_check_file(kConn, "a.nc", &exists, &id), 0);
    EXPECT_EQ(last_args(ctl.sim, 311), (Bytes{'a', '.', 'n', 'c'}));
    EXPECT_EQ(exists, 0);
    // -2 sits right beside the "not there" answer and still counts as an existing file: just -1 is
    // special, not every negative number.
    ctl.sim.script(311, Reply::ok(le(0xFFFFFFFE, 4)));
    ASSERT_EQ(tob_gcode_check_file(kConn, "a.nc", &exists, &id), 0);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(id, -2);

    int32_t size = 0, lines = 0;
    ctl.sim.script(5026, Reply::ok(cat({le(0x1234FFFE, 4), le(0x80000000, 4), le(0x7FFFFFFF, 4)})));
    ASSERT_EQ(tob_gcode_check_file_name(kConn, "a.nc", &id16, &size, &lines), 0);
    EXPECT_EQ(last_args(ctl.sim, 5026), (Bytes{'a', '.', 'n', 'c', 0}));
    // The low half of 0x1234FFFE is 0xFFFE, which is -2 as a signed 16-bit number.
    EXPECT_EQ(id16, -2);
    EXPECT_EQ(size, INT32_MIN);
    EXPECT_EQ(lines, INT32_MAX);

    // The file by id: a word list (count, then the words), name from word 2.
    ctl.sim.script(
        5025,
        Reply::ok(cat({le(4, 4), le(0xFFFFFF00, 4), le(0x00010002, 4), Bytes{'d', '.', 'n', 'c', 0, 'z', 'z', 'z'}})));
    // Count 4 is two values and two words of name. Those 8 name bytes hold "d.nc", a zero and
    // filler, and the name must end at the zero.
    ASSERT_EQ(tob_gcode_check_file_id(kConn, 0xFE, name, &size, &lines), 0);
    EXPECT_EQ(last_args(ctl.sim, 5025), (Bytes{0xFE}));
    EXPECT_STREQ(name, "d.nc");
    EXPECT_EQ(size, -256);
    EXPECT_EQ(lines, 0x00010002);
    // A list short of the two values: 18, nothing stored.
    ctl.sim.script(5025, Reply::ok(cat({le(1, 4), le(7, 4)})));
    EXPECT_EQ(tob_gcode_check_file_id(kConn, 1, name, &size, &lines), 18);
    EXPECT_STREQ(name, "d.nc");
    EXPECT_EQ(size, -256);
    EXPECT_EQ(lines, 0x00010002);

    // The file profile: three words, as signed values.
    int32_t a = 0, b = 0, c = 0;
    // The leading 3 is the count of words and is not handed to the caller.
    ctl.sim.script(346, Reply::ok(cat({le(3, 4), le(0xFFFFFFFF, 4), le(0x80000000, 4), le(0x01020304, 4)})));
    ASSERT_EQ(tob_gcode_get_file_profile(kConn, &a, &b, &c), 0);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, INT32_MIN);
    EXPECT_EQ(c, 0x01020304);
}

// Mode 2 is used with two failing calls and one that succeeds; the log must hold the two failures
// and nothing else.
TEST_F(ProgramsTest, BasicStateLogsFailuresInEveryMode) {
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 2;
    uint16_t state = 0;
    // No connection has this number, so the call gives 9, and that failure is logged too.
    EXPECT_EQ(tob_basic_state(300, &state), 9);
    open();
    // Set again after open(), so that the mode is 2 for the calls below whatever the opening did
    // to it.
    mh::link::g_nCtrlLogMode = 2;
    ctl.sim.script(300, Reply::status(31));
    EXPECT_EQ(tob_basic_state(kConn, &state), 31);
    EXPECT_EQ(state, 0);
    // The script covered one request, so this call gets the simulator's own answer and succeeds.
    EXPECT_EQ(tob_basic_state(kConn, &state), 0);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{"tob_basic_state:ConnectNo:300,State:0,return:9\r\n",
                                                     "tob_basic_state:ConnectNo:5,State:0,return:31\r\n"}));
    // The log mode is a global shared by the whole process, so it is put back for the tests that
    // run after this one.
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
}

// The logged BASIC calls, every call logged (mode 1): the first value written as var[0], the
// number of values read (the raw read's num keeps its value after a failure, the converting
// read's num is 0 then); the plain variable calls stay silent.
TEST_F(ProgramsTest, BasicLogLines) {
    open();
    DebugCapture log;
    // Set after open(), so the calls made while opening do not add lines to the exact list
    // compared at the end.
    mh::link::g_nCtrlLogMode = 1;
    const double value = 1.5;
    ASSERT_EQ(tob_modify_var_ex(kConn, "V", &value, 1), 0);
    const int64_t fixed = 6442450944;
    // The same 1.5 written in raw form, to show that this call leaves no line while the converting
    // one above does.
    ASSERT_EQ(tob_modify_var(kConn, "V", &fixed, 1), 0);
    int64_t raw[254] = {};
    int32_t num = 0;
    ASSERT_EQ(tob_read_var(kConn, "V", raw, &num), 0);

    // Two values, 1.0 and -0.5 in fixed point: 2^32 and -(2^31).
    const Bytes reply = cat({le(2, 4), le(4294967296, 8), le(static_cast<uint64_t>(-(int64_t{1} << 31)), 8)});
    ctl.sim.script(339, Reply::ok(reply));
    ASSERT_EQ(tob_read_array(kConn, "Arr", -7, raw, &num), 0);
    EXPECT_EQ(num, 2);
    // A value no reply here carries, so the unchanged num can be recognised both in the variable
    // and in the log line.
    num = 42;
    ctl.sim.script(339, Reply::status(31));
    EXPECT_EQ(tob_read_array(kConn, "Arr", -7, raw, &num), 31);
    EXPECT_EQ(num, 42);
    // With a null count pointer the log line says num:0, since there is no variable to take the
    // number from.
    EXPECT_EQ(tob_read_array(kConn, "Arr", 3, raw, nullptr), 2);
    double d[1024] = {};
    ctl.sim.script(339, Reply::ok(reply));
    ASSERT_EQ(tob_read_array_ex(kConn, "Arr", 1, d, &num), 0);
    EXPECT_EQ(num, 2);
    EXPECT_EQ(d[1], -0.5);
    // A failed read stores 0 in num and leaves the values as they were.
    ctl.sim.script(339, Reply::status(31));
    EXPECT_EQ(tob_read_array_ex(kConn, "Arr", 1, d, &num), 31);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(d[1], -0.5);
    // A reply that counts two values and carries one: 18, the same.
    num = 2;
    ctl.sim.script(339, Reply::ok(cat({le(2, 4), le(1, 8)})));
    EXPECT_EQ(tob_read_array_ex(kConn, "Arr", 1, d, &num), 18);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(d[1], -0.5);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // The whole list is compared, in call order, so an extra line from the raw variable calls
    // would fail as surely as a missing one.
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_modify_var_ex:ConnectNo:5,varstring:V,var[0]:1.500000,varnum:1,return:0\r\n",
                               "tob_read_array:ConnectNo:5,name:Arr,index:-7,num:2,return:0\r\n",
                               "tob_read_array:ConnectNo:5,name:Arr,index:-7,num:42,return:31\r\n",
                               "tob_read_array:ConnectNo:5,name:Arr,index:3,num:0,return:2\r\n",
                               "tob_read_array_ex:ConnectNo:5,name:Arr,index:1,num:2,return:0\r\n",
                               "tob_read_array_ex:ConnectNo:5,name:Arr,index:1,num:0,return:31\r\n",
                               "tob_read_array_ex:ConnectNo:5,name:Arr,index:1,num:0,return:18\r\n"}));
}

// --- G-code -----------------------------------------------------------------------------------------

TEST_F(ProgramsTest, GcodeFileCreatedLinesAddedAndRunOverTcpAndPty) {
    if (!mh::test::have_pseudo_terminals()) GTEST_SKIP() << "no pseudo terminal for the simulator's serial line";
    open();
    open_serial(6);
    for (uint16_t conn : {kConn, uint16_t{6}}) {
        SCOPED_TRACE(conn);
        // Both passes work on the same file store in the simulator, so each starts by emptying it.
        ASSERT_EQ(tob_gcode_clear_file(conn), 0);
        ASSERT_EQ(tob_gcode_create_file(conn, "part.nc"), 0);
        // Must come before the line calls: they take no file name and work on the current file.
        ASSERT_EQ(tob_gcode_set_current_file(conn, "part.nc"), 0);
        // Each word is four characters, low byte first: the bytes 0x47, 0x30, 0x30, 0x31 spell
        // G001.
        const uint32_t words[2] = {0x31303047, 0x00000000};  // "G001"
        ASSERT_EQ(tob_gcode_insert_line_array(conn, 0, 2, words), 0);
        // Passes one of the two words; its text is replaced by the next call.
        ASSERT_EQ(tob_gcode_insert_line_array(conn, 1, 1, words), 0);
        ASSERT_EQ(tob_gcode_modify_line(conn, 1, "G1 X10"), 0);
        // Looks straight into the simulator's store, so the change is confirmed without relying on
        // the library's own read.
        EXPECT_EQ(ctl.programs.gcode_lines("part.nc")->at(1), "G1 X10");
        char raw[100] = {};
        ASSERT_EQ(tob_gcode_get_line(conn, 1, raw), 0);
        EXPECT_EQ(std::string(raw, 6), "G1 X10");
        uint32_t got[100] = {};
        uint32_t count = 0;
        ASSERT_EQ(tob_gcode_get_line_array(conn, 0, &count, got), 0);
        // Counts words, not characters: the zero word that was inserted comes back too.
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(got[0], words[0]);
        ASSERT_EQ(tob_gcode_save_file(conn, "part.nc"), 0);
        ASSERT_EQ(tob_gcode_start(conn), 0);
        int16_t state = -1;
        ASSERT_EQ(tob_gcode_state(conn, &state), 0);
        EXPECT_EQ(state, 1);
        ASSERT_EQ(tob_gcode_pause(conn), 0);
        ASSERT_EQ(tob_gcode_state(conn, &state), 0);
        EXPECT_EQ(state, 2);
        ASSERT_EQ(tob_gcode_stop(conn), 0);

        uint8_t exists = 0;
        int32_t id = 0;
        ASSERT_EQ(tob_gcode_check_file(conn, "part.nc", &exists, &id), 0);
        EXPECT_EQ(exists, 1);
        char name[256] = {};
        int16_t current = 0;
        ASSERT_EQ(tob_gcode_get_current_file(conn, name, &current), 0);
        EXPECT_STREQ(name, "part.nc");
        // The two lookups have outputs of different width, 16 bits here and 32 for the check by
        // name, and must agree on the file's id.
        EXPECT_EQ(current, id);
        ASSERT_EQ(tob_gcode_copy_file(conn, "part.nc", "copy.nc"), 0);
        // The new name is chosen to come before part.nc. Although b.nc was made later, the listing
        // below must give it first.
        ASSERT_EQ(tob_gcode_rename_file(conn, "copy.nc", "b.nc"), 0);
        int32_t number = 0;
        ASSERT_EQ(tob_gcode_get_first_file(conn, name, &number), 0);
        EXPECT_STREQ(name, "b.nc");
        ASSERT_EQ(tob_gcode_get_next_file(conn, name, &number), 0);
        EXPECT_STREQ(name, "part.nc");
        int32_t size = 0, lines = 0;
        ASSERT_EQ(tob_gcode_check_file_id(conn, static_cast<uint16_t>(id), name, &size, &lines), 0);
        EXPECT_STREQ(name, "part.nc");
        EXPECT_EQ(size, 2);
        int16_t fid = 0;
        ASSERT_EQ(tob_gcode_check_file_name(conn, "part.nc", &fid, &size, &lines), 0);
        EXPECT_EQ(fid, id);
        EXPECT_EQ(lines, 2);
        char listed[100] = {};
        uint16_t n = 0;
        ASSERT_EQ(tob_gcode_get_fileid(conn, 0, listed, &n), 0);
        // Built from the returned length n, so the check does not depend on a terminator in the
        // buffer.
        EXPECT_EQ(std::string(listed, n), "b.nc");
        ASSERT_EQ(tob_gcode_delete_line(conn, 0), 0);
        EXPECT_EQ(ctl.programs.gcode_lines("part.nc")->size(), 1u);
        ASSERT_EQ(tob_gcode_delete_file(conn, "b.nc"), 0);
        // Takes the id where the line above takes a name, so both ways of deleting are used and
        // together empty the store.
        ASSERT_EQ(tob_gcode_delete_fileid(conn, id), 0);
        EXPECT_TRUE(ctl.programs.gcode_files().empty());
    }
}

TEST_F(ProgramsTest, GcodeGoldenBytesAndDecodes) {
    open();
    ASSERT_EQ(tob_gcode_copy_file(kConn, "a.nc", "b.nc"), 36);  // no such file, but the bytes went out
    const auto copy = ctl.sim.requests_for(5022).back();
    // Six bytes ahead of the arguments and ten of arguments: "a.nc>b.nc" is nine characters, then
    // the terminator.
    EXPECT_EQ(copy.payload().size(), 16u);
    EXPECT_EQ(last_args(ctl.sim, 5022), (Bytes{'a', '.', 'n', 'c', '>', 'b', '.', 'n', 'c', 0}));

    ASSERT_EQ(tob_gcode_set_step_state(kConn, 1), 0);
    // Setting the step state goes through request 2 with a 16-bit 10027, a 16-bit 0 and the state
    // in 32 bits, not through the number 300 that reads it.
    EXPECT_EQ(last_args(ctl.sim, 2), cat({le(10027, 2), le(0, 2), Bytes{1, 0, 0, 0}}));
    // The state to be read is put into the simulator directly, so the read is tested apart from
    // the write above.
    ctl.programs.set_state(2, 1);
    int16_t step = 0;
    ASSERT_EQ(tob_gcode_get_step_state(kConn, &step), 0);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(last_args(ctl.sim, 300), (Bytes{2}));

    uint32_t words[100];
    uint32_t count = 0;
    Bytes hundred = le(100, 4);
    // Word i holds i, so the last one, 99, shows that all hundred arrived in order.
    for (int i = 0; i < 100; ++i) hundred = cat({hundred, le(static_cast<uint64_t>(i), 4)});
    ctl.sim.script(5008, Reply::ok(hundred));
    ASSERT_EQ(tob_gcode_get_line_array(kConn, 3, &count, words), 0);
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(words[99], 99u);
    Bytes more = cat({hundred, le(100, 4)});
    // Changes the low byte of the count from 100 to 101, matching the word appended above. Count
    // and length agree, so the refusal is about exceeding the 100 words and not about a short
    // reply.
    more[0] = 101;
    ctl.sim.script(5008, Reply::ok(more));
    EXPECT_EQ(tob_gcode_get_line_array(kConn, 3, &count, words), 2);

    int32_t a = 0, b = 0, c = 0;
    struct Profile {
        uint32_t count;
        uint16_t status;
    } profiles[] = {{2, 2}, {3, 0}, {4, 2}};
    // Exactly three words are accepted. The words are 10, 11, 12 and so on, so the third output is
    // 12 on success and keeps its -1 on a refusal.
    for (const auto& p : profiles) {
        SCOPED_TRACE(p.count);
        a = b = c = -1;
        Bytes reply = le(p.count, 4);
        for (uint32_t i = 0; i < p.count; ++i) reply = cat({reply, le(i + 10, 4)});
        ctl.sim.script(346, Reply::ok(reply));
        EXPECT_EQ(tob_gcode_get_file_profile(kConn, &a, &b, &c), p.status);
        EXPECT_EQ(c, p.status == 0 ? 12 : -1);
    }
    ctl.sim.script(346, Reply::status(44));
    EXPECT_EQ(tob_gcode_get_file_profile(kConn, &a, &b, &c), 44);

    // Current-line texts hold 256 characters with the terminator.
    int32_t line = 0;
    char text[256];
    // 255 characters and the terminator just fill the 256-byte buffer. Selector 1 is the line
    // tob_gcode_current_line reads; the call further down reads selector 2.
    ctl.basic.set_current_line(1, {7, std::string(255, 't')});
    ASSERT_EQ(tob_gcode_current_line(kConn, &line, text), 0);
    EXPECT_EQ(line, 7);
    EXPECT_EQ(std::string(text).size(), 255u);
    ctl.basic.set_current_line(2, {7, std::string(256, 't')});
    EXPECT_EQ(tob_gcode_get_current_line(kConn, &line, text), 100);

    // A file-id name longer than 255 characters: 100, and no output is written.
    Bytes id_reply = le(66 + 2, 4);
    // 68 words in all: two values and 66 words of name, which are 264 bytes with no zero among
    // them.
    id_reply = cat({id_reply, le(1, 4), le(2, 4), Bytes(264, 'n')});
    ctl.sim.script(5025, Reply::ok(id_reply));
    char name[256] = "keep";
    int32_t id_size = -7, id_lines = -8;
    EXPECT_EQ(tob_gcode_check_file_id(kConn, 1, name, &id_size, &id_lines), 100);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(id_size, -7);
    EXPECT_EQ(id_lines, -8);
    // The lookup by name reads 0 in all three after a failure: the controller's status, a reply
    // short of the 12 bytes, or longer than them.
    const struct {
        const char* what;
        Reply reply;
        int32_t status;
    } failed_lookups[] = {
        {"status 36", Reply::status(36), 36},
        {"11 bytes", Reply::ok(Bytes(11, 0x5A)), 18},
        {"13 bytes", Reply::ok(Bytes(13, 0x5A)), 100},
        {"62 bytes", Reply::ok(cat({le(0x00070006, 4), le(8, 4), le(9, 4), Bytes(50, 0x09)})), 100},
    };
    for (const auto& c : failed_lookups) {
        SCOPED_TRACE(c.what);
        // Starts at 5 so that the zeros checked below must have been written by the failing call.
        int16_t fid = 5;
        int32_t size = 5, lines = 5;
        ctl.sim.script(5026, c.reply);
        EXPECT_EQ(tob_gcode_check_file_name(kConn, "x", &fid, &size, &lines), c.status);
        EXPECT_EQ(fid, 0);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(lines, 0);
    }
    // The lookup of 311 takes four bytes: more give 100 and store nothing.
    for (const Bytes& longer : {Bytes{0x2A, 0, 0, 0, 5}, cat({le(0xFFFFFFFF, 4), Bytes(100, 0x11)})}) {
        // Preset to 7 to prove the opposite of the lookup by name: on failure these outputs keep
        // what they held.
        uint8_t valid = 7;
        int32_t id = 7;
        ctl.sim.script(311, Reply::ok(longer));
        EXPECT_EQ(tob_gcode_check_file(kConn, "x", &valid, &id), 100);
        EXPECT_EQ(valid, 7);
        EXPECT_EQ(id, 7);
    }
}

TEST_F(ProgramsTest, GcodeLogLines) {
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    // Called before any connection is open and still returns 0; in mode 1 it is logged all the
    // same.
    EXPECT_EQ(tob_gcode_stop_reason(40), 0);
    open();
    mh::link::g_nCtrlLogMode = 1;
    ctl.basic.set_current_line(1, {3, "G0"});
    int32_t line = 0;
    char text[256];
    ASSERT_EQ(tob_gcode_current_line(kConn, &line, text), 0);
    char listed[100];
    ctl.sim.script(5024, Reply::ok({'x'}));
    // The length output may be null.
    ASSERT_EQ(tob_gcode_get_fileid(kConn, 0, listed, nullptr), 0);
    mh::link::g_nCtrlLogMode = 0;
    // With mode 0 this call must add no line to the list compared below.
    EXPECT_EQ(tob_gcode_stop_reason(kConn), 0);
    // tob_gcode_get_fileid logs itself under the name tob_gcode_get_file. In the second line the
    // escape \xBA ends before the G because G is no hex digit; a line text starting with 0-9 or
    // A-F would be swallowed into the escape.
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{"tob_gcode_stop_reason:ConnectNo:40,return:0\r\n",
                                        "tob_gcode_current_line:ConnectNo:5,line:3,pCurLine\xA3\xBAG0,return:0\r\n",
                                        "tob_gcode_get_file:ConnectNo:5,return:0\r\n"}));
    // Two requests, for the current line and the file id; neither stop_reason call sent one.
    EXPECT_TRUE(trace(ctl.sim).size() == 2);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
