// BASIC encoders against the simulated controller's variable and array store.
#include <cstring>
#include <string>

#include "controller_commands/basic.h"
#include "controller_commands/convert.h"
#include "controller_fixture.h"
#include "support/process_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class BasicTest : public ControllerTest {};

std::vector<int64_t> counting(size_t n) {
    std::vector<int64_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int64_t>(i) << 32;
    return v;
}

struct Chunk {
    uint16_t packet, start, n;
};

// The chunk headers of a chunked array write as the controller received them.
std::vector<Chunk> chunks_of(const mh::sim::ControllerSim& sim) {
    std::vector<Chunk> out;
    for (const auto& r : sim.requests_for(kCmdWriteArray)) {
        const auto a = r.args();
        const uint16_t packet = static_cast<uint16_t>(a[0] | a[1] << 8);
        if (packet == 0) continue;
        out.push_back({packet, static_cast<uint16_t>(a[2] | a[3] << 8), static_cast<uint16_t>(a[4] | a[5] << 8)});
    }
    return out;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(BasicTest, VariablesRoundTripInFixedPoint) {
    int64_t values[2] = {};
    ASSERT_TRUE(basic_fixed_from_double(1.5, &values[0]) && basic_fixed_from_double(-0.75, &values[1]));
    ASSERT_EQ(QXTOB_Basic_ModifyVar(kConn, "speed", values, 2), 0);
    const auto sent = sim.requests_for(kCmdModifyVar);
    ASSERT_EQ(sent.size(), 1u);
    // i32 count, the values, the name, its zero and one pad byte: 12 + 8 x 2 + 5.
    EXPECT_EQ(payload_without_seq(sent[0]), cat({{33, 0, 0x50, 0x01, 0, 0},
                                                 le32(2),
                                                 le64(6442450944ull),
                                                 le64(static_cast<uint64_t>(-3221225472LL)),
                                                 {'s', 'p', 'e', 'e', 'd', 0, 0}}));
    EXPECT_EQ(basic.variable("speed"), (std::vector<int64_t>{6442450944LL, -3221225472LL}));

    int64_t back[4] = {};
    int32_t count = -1;
    ASSERT_EQ(QXTOB_Basic_ReadVar(kConn, "speed", back, 4, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(back[0], 6442450944LL);
    EXPECT_EQ(basic_fixed_to_double(back[1]), -0.75);
    const auto read = sim.requests_for(kCmdReadVar);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(payload_without_seq(read[0]), (Bytes{11, 0, 0x4F, 0x01, 0, 0, 's', 'p', 'e', 'e', 'd'}));

    // The seeded variables a host reads at connect.
    ASSERT_EQ(QXTOB_Basic_ReadVar(kConn, "g_AxisNumNet", back, 4, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(back[0], 0);
    ASSERT_EQ(QXTOB_Basic_ReadVar(kConn, "g_Version", back, 4, &count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(BasicTest, ArgumentChecksSendNothing) {
    int64_t v[2] = {};
    int32_t count = 0;
    EXPECT_EQ(QXTOB_Basic_ModifyVar(kConn, "a", v, 0), 0);  // count 0: nothing to send
    EXPECT_EQ(QXTOB_Basic_ModifyVar(kConn, "a", nullptr, 1), 2);
    EXPECT_EQ(QXTOB_Basic_ReadVar(kConn, "a", nullptr, 2, &count), 2);
    EXPECT_EQ(QXTOB_Basic_ReadVar(kConn, "a", v, 2, nullptr), 2);
    EXPECT_EQ(QXTOB_Basic_ReadArray(kConn, "a", 0, v, 2, nullptr), 2);
    EXPECT_EQ(QXTOB_Basic_ModifyArray(kConn, "a", 0, v, 0), 2);
    EXPECT_EQ(QXTOB_Basic_ModifyArray(kConn, nullptr, 0, v, 1), 2);
    EXPECT_EQ(QXTOB_Basic_GetStringType(kConn, "a", nullptr, nullptr), 2);
    EXPECT_EQ(QXTOB_Basic_SetBreakInfo(kConn, nullptr, 1), 2);
    std::vector<int32_t> lines(256, 1);
    EXPECT_EQ(QXTOB_Basic_SetBreakInfo(kConn, lines.data(), 256), 2);
    EXPECT_EQ(QXTOB_Basic_GetCurrentLine(kConn, 0, nullptr, reinterpret_cast<char*>(v), 16), 2);
    EXPECT_EQ(QXTOB_System_GetMaxSpecs(kConn, nullptr), 2);
    EXPECT_EQ(QXTOB_Basic_ReadVar(255, "a", v, 2, &count), 9);
    EXPECT_EQ(commands(sim).size(), 0u);
}

// A name is a text like the others: once it carries its request past the 2044 bytes the link
// takes, the link refuses the request (501, with its diagnostic line, nothing sent), however long
// the name is; one character less and the request goes out at exactly 2044 bytes.
TEST_F(BasicTest, NamesPastTheLinkLimitGetTheLinksStatus) {
    using Call = int32_t (*)(uint16_t, const char*);
    struct Case {
        const char* what;
        uint16_t cmd;
        size_t longest;  // characters of the longest name that still goes out
        Call call;
        Bytes reply;  // what the controller answers to that longest request
    } cases[] = {
        // 335 and 337: the name alone behind the 6-byte header.
        {"read var", kCmdReadVar, 2038,
         [](uint16_t c, const char* n) {
             int64_t v[1];
             int32_t count = 0;
             return QXTOB_Basic_ReadVar(c, n, v, 1, &count);
         },
         le32(0)},
        {"string type", kCmdStringType, 2038,
         [](uint16_t c, const char* n) {
             int32_t type = 0;
             return QXTOB_Basic_GetStringType(c, n, &type, nullptr);
         },
         le32(7)},
        // 339: i32 start, the name and its zero.
        {"read array", kCmdReadArray, 2033,
         [](uint16_t c, const char* n) {
             int64_t v[1];
             int32_t count = 0;
             return QXTOB_Basic_ReadArray(c, n, 0, v, 1, &count);
         },
         le32(0)},
        // 336 with one value: i32 count, 8-byte value, the name, its zero and a pad byte.
        {"modify var",
         kCmdModifyVar,
         2024,
         [](uint16_t c, const char* n) {
             const int64_t v[1] = {0x0102030405060708};
             return QXTOB_Basic_ModifyVar(c, n, v, 1);
         },
         {}},
    };
    for (const Case& c : cases) {
        const size_t lengths[] = {c.longest, c.longest + 1, 2042, 2043, 2045, 5000};
        for (const size_t length : lengths) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(length));
            const bool goes_out = length == c.longest;
            sim.clear_requests();
            if (goes_out) sim.script(c.cmd, Reply::ok(c.reply));
            DebugCapture capture;
            const std::string name(length, 'n');
            EXPECT_EQ(c.call(kConn, name.c_str()), goes_out ? 0 : 501);
            const auto sent = commands(sim);
            ASSERT_EQ(sent.size(), goes_out ? 1u : 0u);
            if (goes_out) {
                EXPECT_EQ(sent[0].payload().size(), 2044u);
            }
            EXPECT_EQ(capture.lines_starting_with("length too long or para err").size(), goes_out ? 0u : 1u);
        }
    }
    // A closed record is still 9, before the link is asked.
    const std::string name(2043, 'n');
    int32_t type = 0;
    EXPECT_EQ(QXTOB_Basic_GetStringType(kConn + 1, name.c_str(), &type, nullptr), 9);
    // Too many values are the encoder's own refusal, whatever the name.
    const std::vector<int64_t> many(255, 1);
    EXPECT_EQ(QXTOB_Basic_ModifyVar(kConn, "a", many.data(), 255), 2);
}

TEST_F(BasicTest, ModifyArrayLimitIsTheRequestBuffer) {
    // 15 + 8 x 253 + 9 = 2048 bytes: passes the encoder's check, and the link refuses it (501).
    const auto values = counting(253);
    EXPECT_EQ(QXTOB_Basic_ModifyArray(kConn, "arr_name1", 0, values.data(), 253), 501);
    // One byte more does not fit: refused before sending.
    EXPECT_EQ(QXTOB_Basic_ModifyArray(kConn, "arr_name12", 0, values.data(), 253), 2);
    EXPECT_EQ(commands(sim).size(), 0u);

    ASSERT_EQ(QXTOB_Basic_ModifyArray(kConn, "arr", 2, values.data() + 1, 2), 0);
    const auto sent = sim.requests_for(kCmdModifyArray);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(
        payload_without_seq(sent[0]),
        cat({{34, 0, 0x54, 0x01, 0, 0}, le32(2), le32(2), le64(1ull << 32), le64(2ull << 32), {'a', 'r', 'r', 0}}));
    EXPECT_EQ(basic.array("arr"), (std::vector<int64_t>{0, 0, 1LL << 32, 2LL << 32}));
}

TEST_F(BasicTest, ReadArrayAndItsCapacity) {
    basic.set_array("tbl", counting(10));
    int64_t v[10] = {};
    int32_t count = 0;
    ASSERT_EQ(QXTOB_Basic_ReadArray(kConn, "tbl", 7, v, 10, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(v[0], 7LL << 32);
    const auto sent = sim.requests_for(kCmdReadArray);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(payload_without_seq(sent[0]), cat({{14, 0, 0x53, 0x01, 0, 0}, le32(7), {'t', 'b', 'l', 0}}));

    // More values than the caller has room for: 100, its places filled and the count stored.
    count = -5;
    v[9] = 42;
    EXPECT_EQ(QXTOB_Basic_ReadArray(kConn, "tbl", 0, v, 9, &count), 100);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[8], 8LL << 32);
    EXPECT_EQ(v[9], 42);
    count = -5;
    v[0] = 42;
    // A count that claims more values than the reply carries: 18, nothing stored.
    sim.script(kCmdReadArray, Reply::ok(cat({le32(3), le64(1)})));
    EXPECT_EQ(QXTOB_Basic_ReadArray(kConn, "tbl", 0, v, 10, &count), 18);
    sim.script(kCmdReadVar, Reply::ok(cat({le32(0xFFFFFFFF)})));
    EXPECT_EQ(QXTOB_Basic_ReadVar(kConn, "x", v, 10, &count), 18);
    EXPECT_EQ(count, -5);
    EXPECT_EQ(v[0], 42);
}

TEST_F(BasicTest, StringTypeAndLimits) {
    basic.set_array("ARR", counting(5));
    int32_t type = -1, second = -1;
    ASSERT_EQ(QXTOB_Basic_GetStringType(kConn, "ARR", &type, &second), 0);
    EXPECT_EQ(type, mh::sim::kTypeArray);
    EXPECT_EQ(second, 5);
    const auto sent = sim.requests_for(kCmdStringType);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(payload_without_seq(sent[0]), (Bytes{9, 0, 0x51, 0x01, 0, 0, 'A', 'R', 'R'}));

    std::array<uint8_t, 32> specs{};
    for (size_t i = 0; i < specs.size(); ++i) specs[i] = static_cast<uint8_t>(i + 1);
    basic.set_max_specs(specs);
    SysMaxInfo info{};
    ASSERT_EQ(QXTOB_System_GetMaxSpecs(kConn, &info), 0);
    EXPECT_EQ(info.words_a[0], 0x0201);
    EXPECT_EQ(info.words_a[3], 0x0807);
    EXPECT_EQ(info.value_8, 0x0C0B0A09u);
    EXPECT_EQ(info.words_b[0], 0x0E0D);
    EXPECT_EQ(info.words_b[5], 0x1817);
    EXPECT_EQ(info.value_24, 0x1C1B1A19u);
    EXPECT_EQ(info.value_28, 0x201F1E1Du);
}

// Break lines travel as u16: a line beyond 65535 gives 2 and nothing is sent.
TEST_F(BasicTest, BreakLinesTravelAsU16) {
    const int32_t too_far[] = {10, 70000};
    EXPECT_EQ(QXTOB_Basic_SetBreakInfo(kConn, too_far, 2), 2);
    EXPECT_TRUE(sim.requests_for(kCmdBreakInfo).empty());
    const int32_t lines[] = {10, 0x1170};
    ASSERT_EQ(QXTOB_Basic_SetBreakInfo(kConn, lines, 2), 0);
    EXPECT_EQ(basic.break_lines(), (std::vector<uint16_t>{10, 0x1170}));
    const auto sent = sim.requests_for(kCmdBreakInfo);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(payload_without_seq(sent[0]), (Bytes{11, 0, 0x4B, 0x01, 0, 0, 2, 10, 0, 0x70, 0x11}));
}

TEST_F(BasicTest, CurrentLineAndItsText) {
    basic.set_current_line(1, {42, "G01 X10"});
    int32_t line = -1;
    char text[16];
    ASSERT_EQ(QXTOB_Basic_GetCurrentLine(kConn, 1, &line, text, sizeof text), 0);
    EXPECT_EQ(line, 42);
    EXPECT_STREQ(text, "G01 X10");
    // Text and terminator must fit the caller's buffer.
    std::memset(text, 'k', sizeof text);
    line = -1;
    EXPECT_EQ(QXTOB_Basic_GetCurrentLine(kConn, 1, &line, text, 7), 100);
    EXPECT_EQ(line, -1);
    EXPECT_EQ(text[0], 'k');
    // A text without terminator ends with the reply.
    sim.script(kCmdCurrentLine, Reply::ok({5, 0, 'a', 'b'}));
    ASSERT_EQ(QXTOB_Basic_GetCurrentLine(kConn, 0, &line, text, 3), 0);
    EXPECT_EQ(line, 5);
    EXPECT_STREQ(text, "ab");
}

TEST_F(BasicTest, MessageTextIsCollectedUntilItsEnd) {
    basic.push_message(std::string(1500, 'm') + "END");
    basic.set_message_chunk(1000);
    std::vector<char> buf(8000, 0);
    uint32_t count = 0;
    ASSERT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), static_cast<uint32_t>(buf.size()), &count), 0);
    EXPECT_EQ(count, 1503u);
    EXPECT_EQ(std::string(buf.data() + 1500, 3), "END");
    EXPECT_EQ(sim.count_for(kCmdBasicMessage), 2u);
}

TEST_F(BasicTest, MessageStopsWhenAnotherReplyMightNotFit) {
    basic.push_message(std::string(1500, 'x'));
    basic.set_message_chunk(1000);
    std::vector<char> buf(3000, 0);
    uint32_t count = 0;
    ASSERT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), 3000, &count), 0);
    EXPECT_EQ(count, 1000u);  // 1000 + 2048 exceeds 3000: no second request
    EXPECT_EQ(sim.count_for(kCmdBasicMessage), 1u);

    // A reply that does not fit: 15, nothing of it copied, count not stored.
    count = 99;
    std::fill(buf.begin(), buf.end(), 0);
    EXPECT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), 400, &count), 15);
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(buf[0], 0);

    // A reply without the end flag is short: 18, nothing stored.
    sim.script(kCmdBasicMessage, Reply::ok());
    EXPECT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), 100, &count), 18);
    EXPECT_EQ(count, 99u);
}

TEST_F(BasicTest, MessageAsksAgainAfterAReplyWithoutTextThatClaimsMore) {
    // More text waits but none came: asked again, and the text that follows is collected.
    std::vector<char> buf(8192, '#');
    uint32_t count = 99;
    sim.script(kCmdBasicMessage, Reply::ok({0}));
    sim.script(kCmdBasicMessage, Reply::ok({0}));
    sim.script(kCmdBasicMessage, Reply::ok({1, 'o', 'k'}));
    ASSERT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), 8192, &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(buf.data(), 3), "ok#");
    EXPECT_EQ(sim.count_for(kCmdBasicMessage), 3u);

    // A controller that keeps saying "more" without sending any text is asked 16 times more
    // after the first such reply, then the text ends where it stands.
    sim.clear_requests();
    sim.on_command(kCmdBasicMessage, [](const mh::sim::Request&) { return Reply::ok({0}); });
    count = 99;
    ASSERT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), 8192, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(sim.count_for(kCmdBasicMessage), 17u);
}

// Message replies laid out by hand: an end flag other than 0 ends the text; a failing request
// after text came returns its status, keeps the text the earlier replies appended and leaves the
// count as it was.
TEST_F(BasicTest, MessageRepliesLaidOutByHand) {
    std::vector<char> buf(8192, '#');
    uint32_t count = 77;
    sim.script(kCmdBasicMessage, Reply::ok({0x00, 'a', 'b', 'c'}));
    sim.script(kCmdBasicMessage, Reply::ok({0x05, 'd', 'e'}));
    ASSERT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), 8192, &count), 0);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(std::string(buf.data(), 6), "abcde#");
    const auto sent = sim.requests_for(kCmdBasicMessage);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(payload_without_seq(sent[1]), (Bytes{6, 0, 0x45, 0x01, 0, 0}));

    sim.clear_requests();
    std::fill(buf.begin(), buf.end(), '#');
    count = 77;
    sim.script(kCmdBasicMessage, Reply::ok({0x00, 'x', 'y'}));
    sim.script(kCmdBasicMessage, Reply::status(1234, {0x01, 'z'}));
    EXPECT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), 8192, &count), 1234);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(std::string(buf.data(), 3), "xy#");
    EXPECT_EQ(sim.count_for(kCmdBasicMessage), 2u);
    // So does a later reply without its end flag (18).
    std::fill(buf.begin(), buf.end(), '#');
    sim.script(kCmdBasicMessage, Reply::ok({0x00, 'p'}));
    sim.script(kCmdBasicMessage, Reply::ok({0x00, 'q', 'r'}));
    sim.script(kCmdBasicMessage, Reply::ok());
    EXPECT_EQ(QXTOB_Basic_ReadMessage(kConn, buf.data(), 8192, &count), 18);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(std::string(buf.data(), 4), "pqr#");

    // The type of a name: i32 type at 10 and the second value at 14; a reply that stops
    // before a value asked for is 18 with nothing stored.
    int32_t type = -1, second = -1;
    sim.script(kCmdStringType, Reply::ok(cat({le32(0xFFFFFFFD), le32(0x01020304)})));
    ASSERT_EQ(QXTOB_Basic_GetStringType(kConn, "v", &type, &second), 0);
    EXPECT_EQ(type, -3);
    EXPECT_EQ(second, 0x01020304);
    sim.script(kCmdStringType, Reply::ok(cat({le32(9), Bytes{1, 2, 3}})));
    EXPECT_EQ(QXTOB_Basic_GetStringType(kConn, "v", &type, &second), 18);
    EXPECT_EQ(type, -3);
    EXPECT_EQ(second, 0x01020304);
    sim.script(kCmdStringType, Reply::ok(Bytes{1, 2, 3}));
    EXPECT_EQ(QXTOB_Basic_GetStringType(kConn, "v", &type, nullptr), 18);
    EXPECT_EQ(type, -3);

    // The current line is the u16 zero-extended.
    int32_t line = -1;
    char text[8];
    sim.script(kCmdCurrentLine, Reply::ok({0xFE, 0xFF, 'L', 0, 'x'}));
    ASSERT_EQ(QXTOB_Basic_GetCurrentLine(kConn, 2, &line, text, sizeof text), 0);
    EXPECT_EQ(line, 0xFFFE);
    EXPECT_STREQ(text, "L");
    EXPECT_EQ(payload_without_seq(sim.requests_for(kCmdCurrentLine).back()), (Bytes{7, 0, 0x4E, 0x01, 0, 0, 2}));
    sim.script(kCmdCurrentLine, Reply::ok({0x01}));
    EXPECT_EQ(QXTOB_Basic_GetCurrentLine(kConn, 2, &line, text, sizeof text), 18);
    EXPECT_EQ(line, 0xFFFE);
}

TEST_F(BasicTest, ChunkedArrayWriteOverTcp) {
    const auto values = counting(600);
    ASSERT_EQ(QXTOB_Basic_WriteArray(kConn, "big", values.data(), 600), 0);
    const auto all = sim.requests_for(kCmdWriteArray);
    ASSERT_EQ(all.size(), 4u);
    // The header: packet 0 and the name with its zero.
    EXPECT_EQ(payload_without_seq(all[0]), (Bytes{12, 0, 0x55, 0x01, 0, 0, 0, 0, 'b', 'i', 'g', 0}));
    const auto chunks = chunks_of(sim);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ((std::vector<uint16_t>{chunks[0].packet, chunks[0].start, chunks[0].n}),
              (std::vector<uint16_t>{1, 0, 250}));
    EXPECT_EQ((std::vector<uint16_t>{chunks[1].packet, chunks[1].start, chunks[1].n}),
              (std::vector<uint16_t>{2, 250, 250}));
    EXPECT_EQ((std::vector<uint16_t>{chunks[2].packet, chunks[2].start, chunks[2].n}),
              (std::vector<uint16_t>{0xFFFF, 500, 100}));
    EXPECT_EQ(all[1].payload().size(), 2012u);
    EXPECT_EQ(basic.array("big"), values);
    EXPECT_EQ(mh::link::g_aModbusMConnect[kConn].m_fTransferProgress.load(), 0.0f);
}

TEST_F(BasicTest, ChunkedArrayWriteOverSerial) {
    if (!mh::test::have_pseudo_terminals()) GTEST_SKIP() << "no pseudo terminal for the simulator's serial line";
    constexpr uint16_t kSerial = 6;
    open_serial(kSerial);
    sim.clear_requests();
    const auto values = counting(60);
    ASSERT_EQ(QXTOB_Basic_WriteArray(kSerial, "ser", values.data(), 60), 0);
    const auto chunks = chunks_of(sim);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].packet, 1);
    EXPECT_EQ(chunks[0].n, 25);
    EXPECT_EQ(chunks[1].packet, 2);
    EXPECT_EQ(chunks[1].start, 25);
    EXPECT_EQ(chunks[2].packet, 0xFFFF);
    EXPECT_EQ(chunks[2].start, 50);
    EXPECT_EQ(chunks[2].n, 10);
    EXPECT_EQ(sim.requests_for(kCmdWriteArray)[1].payload().size(), 212u);
    EXPECT_EQ(basic.array("ser"), values);
}

TEST_F(BasicTest, ChunkedArrayWriteChecksAndFailures) {
    const auto values = counting(4);
    EXPECT_EQ(QXTOB_Basic_WriteArray(4, "a", values.data(), 4), 9);  // closed: before the arguments
    EXPECT_EQ(QXTOB_Basic_WriteArray(4, "a", nullptr, 4), 9);
    EXPECT_EQ(QXTOB_Basic_WriteArray(kConn, "a", nullptr, 4), 2);
    EXPECT_EQ(QXTOB_Basic_WriteArray(kConn, "a", values.data(), 0), 2);
    EXPECT_EQ(QXTOB_Basic_WriteArray(kConn, nullptr, values.data(), 4), 2);
    EXPECT_EQ(QXTOB_Basic_WriteArray(kConn, std::string(1025, 'n').c_str(), values.data(), 4), 13);
    // More values than the 16-bit start field can address.
    std::vector<int64_t> huge(0x10001);
    EXPECT_EQ(QXTOB_Basic_WriteArray(kConn, "a", huge.data(), 0x10001), 2);
    EXPECT_EQ(commands(sim).size(), 0u);

    // A failing chunk ends the write with its status and resets the progress.
    const auto many = counting(600);
    sim.script(kCmdWriteArray, Reply::ok());
    sim.script(kCmdWriteArray, Reply::ok());
    sim.script(kCmdWriteArray, Reply::status(1000));
    EXPECT_EQ(QXTOB_Basic_WriteArray(kConn, "f", many.data(), 600), 1000);
    EXPECT_EQ(sim.count_for(kCmdWriteArray), 3u);
    EXPECT_EQ(mh::link::g_aModbusMConnect[kConn].m_fTransferProgress.load(), 0.0f);
}

TEST_F(BasicTest, SubProgramLineCopiesAtMost200Bytes) {
    Bytes reply(300);
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(i);
    sim.script(kCmdSubProgramLine, Reply::ok(reply));
    uint8_t out[210];
    std::memset(out, 0xEE, sizeof out);
    const char text[] = "SUB1";
    ASSERT_EQ(QXTOB_Basic_GetSubProgramLine(kConn, text, sizeof text, out), 0);
    EXPECT_EQ(out[199], 199);
    EXPECT_EQ(out[200], 0xEE);
    const auto sent = sim.requests_for(kCmdSubProgramLine);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(payload_without_seq(sent[0]), (Bytes{11, 0, 0x7C, 0x15, 0, 0, 'S', 'U', 'B', '1', 0}));
    EXPECT_EQ(QXTOB_Basic_GetSubProgramLine(kConn, text, 2045, out), 2);
    EXPECT_EQ(QXTOB_Basic_GetSubProgramLine(kConn, nullptr, 1, out), 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
