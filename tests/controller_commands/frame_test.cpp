// The encoder template and the generic encoders against the simulated controller: exact request
// payloads, the order of the failure statuses, and the capacity rules of the readers.
#include <cstring>
#include <functional>
#include <vector>

#include "controller_commands/generic.h"
#include "controller_fixture.h"
#include "link/connect.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// 4321 is 0x10E1, so its two bytes differ and a swapped command number would show in the payload
// comparisons.
constexpr uint16_t kCmd = 4321;

// Adds nothing to ControllerTest; it only gives these tests a suite name of their own.
class FrameTest : public ControllerTest {};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(FrameTest, GenericEncodersSendTheirArgumentsFromByte6) {
    // Eight zero bytes satisfy the widest reader in the table and just fill the 8-byte buffers, so
    // one handler serves every row.
    sim.on_command(kCmd, [](const mh::sim::Request&) { return Reply::ok(Bytes(8, 0)); });
    // No two bytes are alike here, so a wrong byte order or a wrong element order changes the
    // payload.
    const uint16_t u16s[] = {0x0102, 0x0304};
    const int32_t i32s[] = {-1, 0x01020304};
    const uint32_t u32s[] = {7};
    const double f64s[] = {1.0};
    const uint8_t block[] = {0xAA, 0xBB, 0xCC};
    // args holds only what must follow the six bytes of head; the head itself is built once in the
    // loop below.
    struct Case {
        const char* what;
        std::function<int32_t()> call;
        Bytes args;
    } cases[] = {
        {"SendCmd", [] { return QXTOB_System_SendCmd(FrameTest::kConn, kCmd); }, {}},
        {"SendCmdU8", [] { return QXTOB_System_SendCmdU8(FrameTest::kConn, kCmd, 0x7F); }, {0x7F}},
        {"SendCmdU16", [] { return QXTOB_System_SendCmdU16(FrameTest::kConn, kCmd, 0xBEEF); }, {0xEF, 0xBE}},
        {"SendCmdU16Array",
         [&] { return QXTOB_System_SendCmdU16Array(FrameTest::kConn, kCmd, u16s, 2); },
         {0x02, 0x01, 0x04, 0x03}},
        {"SendCmdI32", [] { return QXTOB_System_SendCmdI32(FrameTest::kConn, kCmd, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"SendCmdI32Array", [&] { return QXTOB_System_SendCmdI32Array(FrameTest::kConn, kCmd, i32s, 2); },
         cat({le32(0xFFFFFFFF), le32(0x01020304)})},
        {"SendCmdBytes",
         [&] { return QXTOB_System_SendCmdBytes(FrameTest::kConn, kCmd, block, 3); },
         {0xAA, 0xBB, 0xCC}},
        {"SendCmdI32Bytes",
         [&] { return QXTOB_System_SendCmdI32Bytes(FrameTest::kConn, kCmd, 9, block, 2); },
         {9, 0, 0, 0, 0xAA, 0xBB}},
        {"SendCmdI32Dwords", [&] { return QXTOB_System_SendCmdI32Dwords(FrameTest::kConn, kCmd, 5, u32s, 1); },
         cat({le32(5), le32(7)})},
        {"SendCmdU16Doubles", [&] { return QXTOB_System_SendCmdU16Doubles(FrameTest::kConn, kCmd, 3, f64s, 1); },
         cat({{3, 0}, le64(0x3FF0000000000000ull)})},
        {"GetU8ByU8", [] { return QXTOB_System_GetU8ByU8(FrameTest::kConn, kCmd, 2, nullptr); }, {2}},
        {"GetU16ByU16",
         [] {
             // The row needs a real output because this reader refuses a null pointer before it
             // sends anything, unlike GetU8ByU8 above.
             uint16_t v;
             return QXTOB_System_GetU16ByU16(FrameTest::kConn, kCmd, 0x1234, &v);
         },
         {0x34, 0x12}},
        {"QueryBytesByU16Array",
         [&] {
             uint8_t out[8];
             return QXTOB_System_QueryBytesByU16Array(FrameTest::kConn, kCmd, u16s, 1, out, sizeof out, nullptr);
         },
         {0x02, 0x01}},
        {"QueryBytesByI32Array",
         [&] {
             uint8_t out[8];
             // Starts at the second element, so the expected bytes also show that the encoder
             // reads from the pointer it was given.
             return QXTOB_System_QueryBytesByI32Array(FrameTest::kConn, kCmd, i32s + 1, 1, out, sizeof out, nullptr);
         },
         le32(0x01020304)},
        {"QueryBytes",
         [&] { return QXTOB_System_QueryBytes(FrameTest::kConn, kCmd, block, 1, nullptr, 0, nullptr); },
         {0xAA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row uses the same command number, so the requests of the row before have to go
        // first.
        sim.clear_requests();
        EXPECT_EQ(c.call(), 0);
        const auto got = sim.requests_for(kCmd);
        ASSERT_EQ(got.size(), 1u);
        // The first byte is the whole payload length: 6 for SendCmd without arguments, 16 for a
        // u16 and one double. Its high byte can stay 0 because every row is far below 256 bytes,
        // and the last two zeros stand where the sequence number was.
        const Bytes expected =
            cat({{static_cast<uint8_t>(6 + c.args.size()), 0, kCmd & 0xFF, kCmd >> 8, 0, 0}, c.args});
        EXPECT_EQ(payload_without_seq(got[0]), expected);
    }
}

TEST_F(FrameTest, ScalarReadersUnpackReplyData) {
    // The first two bytes make 0x8001, whose top bit is set, so signed and unsigned 16-bit readers
    // give different values. Eight bytes are more than most of these readers need; each takes its
    // value from the front and ignores the rest.
    sim.on_command(kCmd, [](const mh::sim::Request&) {
        return Reply::ok({0x01, 0x80, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
    });
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    double f64 = 0;
    EXPECT_EQ(QXTOB_System_GetU8(kConn, kCmd, &u8), 0);
    EXPECT_EQ(u8, 0x01);
    EXPECT_EQ(QXTOB_System_GetI16(kConn, kCmd, &i16), 0);
    EXPECT_EQ(i16, static_cast<int16_t>(0x8001));
    EXPECT_EQ(QXTOB_System_GetU16ByU8(kConn, kCmd, 0, &u16), 0);
    EXPECT_EQ(u16, 0x8001);
    EXPECT_EQ(QXTOB_System_GetI32ByU8(kConn, kCmd, 0, &i32), 0);
    // Bytes 01 80 03 04 with the lowest first.
    EXPECT_EQ(i32, 0x04038001);
    EXPECT_EQ(QXTOB_System_GetU32ByU16(kConn, kCmd, 0, &u32), 0);
    EXPECT_EQ(u32, 0x04038001u);
    EXPECT_EQ(QXTOB_System_GetDoubleByU16(kConn, kCmd, 0, &f64), 0);
    uint64_t bits;
    // The double is compared by its bits, which shows that all eight bytes arrived in order
    // without relying on a floating-point comparison.
    std::memcpy(&bits, &f64, 8);
    EXPECT_EQ(bits, 0x0807060504038001ull);
    // Optional outputs may be absent; required ones refuse null before anything is sent.
    EXPECT_EQ(QXTOB_System_GetI32(kConn, kCmd, nullptr), 0);
    sim.clear_requests();
    EXPECT_EQ(QXTOB_System_GetU16ByU16(kConn, kCmd, 0, nullptr), 2);
    EXPECT_EQ(QXTOB_System_GetDoubleByU16(kConn, kCmd, 0, nullptr), 2);
    EXPECT_EQ(sim.count_for(kCmd), 0u);
}

// Failure order of the template: number, request size, record, family, transport, reply
// header, controller result; outputs untouched on every failure.
TEST_F(FrameTest, TemplateErrorPaths) {
    // A second simulator stands behind connection 9, so a request wrongly sent to the card is
    // recorded there and found by the last check of the test.
    mh::sim::ControllerSim card_sim;
    ASSERT_TRUE(card_sim.listen_tcp(ip(), mh::sim::kCardPort));
    mh::link::ModbusMConnect_SetCardPort(502);
    ASSERT_EQ(mh::link::ModbusMConnect_OpenForCard(9, 0x82, ip(), 0, 0, 0, 0), 0);
    // Shortens the wait in the rows where no matching reply arrives.
    mh::link::g_aModbusMConnect[kConn].m_nReplyTimeoutMs = 300;

    // The rows follow the order of the checks. In the last one the controller's result 17 comes
    // with a single data byte and still gives 17, so the result is looked at before the length of
    // the data.
    struct Case {
        const char* what;
        uint16_t conn;
        std::function<void()> arrange;
        int32_t expected;
        bool sent;  // whether a request of kCmd reached the controller
    } cases[] = {
        {"number above 254", 255, [] {}, 9, false},
        {"number far above 254", 65535, [] {}, 9, false},
        {"closed record", 4, [] {}, 9, false},
        {"card relay record", 9, [] {}, 19, false},
        {"controller result", kConn, [&] { sim.script(kCmd, Reply::status(1234)); }, 1234, true},
        // An exception frame echoes no command id: no reply to the command.
        {"exception frame", kConn, [&] { sim.script(kCmd, Reply::exception(2)); }, 258, true},
        {"no reply", kConn, [&] { sim.script(kCmd, Reply::none()); }, 258, true},
        {"reply header cut short", kConn,
         [&] {
             // The reply echoes the right command and is therefore taken as the answer, but its 8
             // bytes end before the 10-byte reply head is complete.
             sim.script(kCmd, Reply::whole_payload({8, 0, kCmd & 0xFF, kCmd >> 8, 0, 0, 0, 0}));
         },
         18, true},
        {"reply data shorter than the value", kConn,
         [&] {
             // Two bytes where the u32 needs four: the status is 18 and no half value is stored.
             sim.script(kCmd, Reply::ok({1, 2}));
         },
         18, true},
        {"controller result with short data", kConn, [&] { sim.script(kCmd, Reply::status(17, {1})); }, 17, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clear_requests();
        c.arrange();
        // The preset value must survive every row, since they all fail.
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(QXTOB_System_GetU32ByU16(c.conn, kCmd, 1, &value), c.expected);
        EXPECT_EQ(value, 0xDEADBEEFu);
        // The first four rows must be refused without any traffic; the others must have sent
        // exactly one request, so a failure is not retried.
        EXPECT_EQ(sim.count_for(kCmd), c.sent ? 1u : 0u);
    }
    EXPECT_EQ(card_sim.count_for(kCmd), 0u);
}

TEST_F(FrameTest, RequestsThatCannotFitAreRefusedBeforeSending) {
    // Both arrays are longer than the largest count asked of them, 2045 bytes and 510 words.
    std::vector<uint8_t> block(2100, 0x5A);
    std::vector<int32_t> words(600, 1);
    // The payload is 6 + n bytes, or 10 + n behind the i32, so 2039 and 2035 each give 2045, one
    // past the link's limit. On the closed connection 2044 bytes give 9 and not 501, so the
    // connection is checked before the link looks at the size.
    struct Case {
        const char* what;
        std::function<int32_t()> call;
        int32_t expected;
    } cases[] = {
        // Byte blocks: above 2044 refused by the encoder (2); from 2039 to 2044 (2035 to 2044
        // behind the u32) the payload passes the link's 2044 bytes and the link says 501, whether
        // or not it would have fitted a 2048-byte buffer.
        {"bytes 2045", [&] { return QXTOB_System_SendCmdBytes(kConn, kCmd, block.data(), 2045); }, 2},
        {"bytes 2044 (2050-byte payload)", [&] { return QXTOB_System_SendCmdBytes(kConn, kCmd, block.data(), 2044); },
         501},
        {"bytes 2043 (2049-byte payload)", [&] { return QXTOB_System_SendCmdBytes(kConn, kCmd, block.data(), 2043); },
         501},
        {"bytes 2042 (2048-byte payload)", [&] { return QXTOB_System_SendCmdBytes(kConn, kCmd, block.data(), 2042); },
         501},
        {"bytes 2039", [&] { return QXTOB_System_SendCmdBytes(kConn, kCmd, block.data(), 2039); }, 501},
        {"i32 + bytes 2045", [&] { return QXTOB_System_SendCmdI32Bytes(kConn, kCmd, 0, block.data(), 2045); }, 2},
        {"i32 + bytes 2044 (2054)", [&] { return QXTOB_System_SendCmdI32Bytes(kConn, kCmd, 0, block.data(), 2044); },
         501},
        {"i32 + bytes 2039 (2049)", [&] { return QXTOB_System_SendCmdI32Bytes(kConn, kCmd, 0, block.data(), 2039); },
         501},
        {"i32 + bytes 2038 (2048)", [&] { return QXTOB_System_SendCmdI32Bytes(kConn, kCmd, 0, block.data(), 2038); },
         501},
        {"i32 + bytes 2035", [&] { return QXTOB_System_SendCmdI32Bytes(kConn, kCmd, 0, block.data(), 2035); }, 501},
        {"bytes 2044 on a closed record", [&] { return QXTOB_System_SendCmdBytes(250, kCmd, block.data(), 2044); }, 9},
        {"i32 array of 510 (2046 bytes)", [&] { return QXTOB_System_SendCmdI32Array(kConn, kCmd, words.data(), 510); },
         2},
        {"null block", [&] { return QXTOB_System_SendCmdBytes(kConn, kCmd, nullptr, 1); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    // The requests are not cleared between rows, so this one count covers all of them.
    EXPECT_EQ(sim.count_for(kCmd), 0u);

    // The largest requests that fit go out whole.
    EXPECT_EQ(QXTOB_System_SendCmdBytes(kConn, kCmd, block.data(), 2038), 0);
    // Words come four bytes at a time: 6 + 509 * 4 = 2042 fits, while one more would make 2046.
    // The byte block before it reaches the limit exactly with 6 + 2038 = 2044.
    EXPECT_EQ(QXTOB_System_SendCmdI32Array(kConn, kCmd, words.data(), 509), 0);
    const auto got = sim.requests_for(kCmd);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].payload().size(), 2044u);
    EXPECT_EQ(got[1].payload().size(), 2042u);
}

// Reply data against the caller's capacity: copied when it fits, refused (100 or 2) and the
// buffer left untouched when it does not, never copied past the reply.
TEST_F(FrameTest, CapacityRules) {
    const Bytes data4 = {1, 2, 3, 4};
    const Bytes list2 = cat({le32(2), le32(10), le32(20)});
    // The count says five words but only one follows, so the list can fail against the capacity or
    // against the reply, depending on the buffer a row offers.
    const Bytes list_claims_5 = cat({le32(5), le32(10)});
    // A capacity of 0 differs by reader: GetBytes refuses any data, GetBytesByU8 takes the whole
    // reply, and QueryBytes copies nothing, though the last two both report 4 bytes.
    struct Case {
        const char* what;
        Bytes reply;
        std::function<int32_t(uint8_t* out, uint32_t* count)> call;
        int32_t expected;
        uint32_t count;  // bytes (or values) reported on success
        // Only the GetChangePosSpeedInbit rows set this, because that call sends its own command
        // 568 and takes no command number.
        uint16_t cmd = kCmd;
    } cases[] = {
        {"GetBytes exact", data4, [](uint8_t* o, uint32_t* n) { return QXTOB_System_GetBytes(kConn, kCmd, o, 4, n); },
         0, 4},
        {"GetBytes one short", data4,
         [](uint8_t* o, uint32_t* n) { return QXTOB_System_GetBytes(kConn, kCmd, o, 3, n); }, 100, 0},
        {"GetBytes capacity 0", data4,
         [](uint8_t* o, uint32_t* n) { return QXTOB_System_GetBytes(kConn, kCmd, o, 0, n); }, 100, 0},
        {"GetBytes capacity 0, empty reply",
         {},
         [](uint8_t* o, uint32_t* n) { return QXTOB_System_GetBytes(kConn, kCmd, o, 0, n); },
         0,
         0},
        {"GetBytesByU8 capacity 0 takes all", data4,
         [](uint8_t* o, uint32_t* n) { return QXTOB_System_GetBytesByU8(kConn, kCmd, 0, o, 0, n); }, 0, 4},
        {"GetBytesByU16 one short", data4,
         [](uint8_t* o, uint32_t* n) { return QXTOB_System_GetBytesByU16(kConn, kCmd, 0, o, 3, n); }, 100, 0},
        {"QueryBytes capacity 0 copies nothing", data4,
         [](uint8_t* o, uint32_t* n) { return QXTOB_System_QueryBytes(kConn, kCmd, nullptr, 0, o, 0, n); }, 0, 4},
        {"QueryBytes one short", data4,
         [](uint8_t* o, uint32_t* n) { return QXTOB_System_QueryBytes(kConn, kCmd, nullptr, 0, o, 3, n); }, 100, 0},
        {"QueryBytesByU16Array one short", data4,
         [](uint8_t* o, uint32_t* n) {
             const uint16_t a = 1;
             return QXTOB_System_QueryBytesByU16Array(kConn, kCmd, &a, 1, o, 3, n);
         },
         100, 0},
        {"GetU16ArrayByU16 exact", data4,
         [](uint8_t* o, uint32_t* n) {
             // Capacity and count are in values, not bytes: four bytes of data fill two u16.
             return QXTOB_System_GetU16ArrayByU16(kConn, kCmd, 0, reinterpret_cast<uint16_t*>(o), 2, n);
         },
         0, 2},
        {"GetU16ArrayByU16 one short", data4,
         [](uint8_t* o, uint32_t* n) {
             return QXTOB_System_GetU16ArrayByU16(kConn, kCmd, 0, reinterpret_cast<uint16_t*>(o), 1, n);
         },
         100, 0},
        {"GetDwordList count equals capacity", list2,
         [](uint8_t* o, uint32_t* n) {
             return QXTOB_System_GetDwordList(kConn, kCmd, reinterpret_cast<uint32_t*>(o), 2, n);
         },
         0, 2},
        {"GetDwordList count above capacity", list2,
         [](uint8_t* o, uint32_t* n) {
             // A list whose count exceeds the capacity gives 2, whereas plain data that is too
             // long gives 100.
             return QXTOB_System_GetDwordList(kConn, kCmd, reinterpret_cast<uint32_t*>(o), 1, n);
         },
         2, 0},
        {"GetDwordListByU8 count beyond the reply", list_claims_5,
         [](uint8_t* o, uint32_t* n) {
             // A capacity of 8 would take the five words claimed, so it is the missing words that
             // give 18.
             return QXTOB_System_GetDwordListByU8(kConn, kCmd, 0, reinterpret_cast<uint32_t*>(o), 8, n);
         },
         18, 0},
        // The count is tested against the capacity before the words it names.
        {"GetDwordList count above capacity, fewer words than counted", list_claims_5,
         [](uint8_t* o, uint32_t* n) {
             return QXTOB_System_GetDwordList(kConn, kCmd, reinterpret_cast<uint32_t*>(o), 4, n);
         },
         2, 0},
        {"GetDwordListByU32 count above capacity, no word", le32(5),
         [](uint8_t* o, uint32_t* n) {
             return QXTOB_System_GetDwordListByU32(kConn, kCmd, 7, reinterpret_cast<uint32_t*>(o), 2, n);
         },
         2, 0},
        {"GetChangePosSpeedInbit count 3, one value", cat({le32(3), le32(1)}),
         [](uint8_t* o, uint32_t* n) {
             // This reader has no capacity argument. It accepts at most two values, and a count of
             // 3 is refused with 2 whether or not the values are there.
             return QXTOB_Motion_GetChangePosSpeedInbit(kConn, 0, reinterpret_cast<int32_t*>(o), n);
         },
         2, 0, 568},
        {"GetChangePosSpeedInbit count 3", cat({le32(3), le32(1), le32(2), le32(3)}),
         [](uint8_t* o, uint32_t* n) {
             return QXTOB_Motion_GetChangePosSpeedInbit(kConn, 0, reinterpret_cast<int32_t*>(o), n);
         },
         2, 0, 568},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.script(c.cmd, Reply::ok(c.reply));
        // Aligned because the rows cast it to wider integer types. Its 32 bytes hold the eight
        // words of the largest capacity offered.
        alignas(8) uint8_t out[32];
        std::memset(out, 0xEE, sizeof out);
        // A value that no row expects, so a count written on failure would be seen.
        uint32_t count = 0xEEEE;
        EXPECT_EQ(c.call(out, &count), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(count, c.count);
        } else {
            EXPECT_EQ(count, 0xEEEEu);
            // The whole buffer is examined, so copying the part that fits and then refusing would
            // fail here.
            for (uint8_t b : out) ASSERT_EQ(b, 0xEE);
        }
        sim.clear_requests();
    }
}

// Requests built from counts: the largest count that keeps the payload within 2044 bytes goes
// out whole, one more is refused with 2 and nothing is sent.
TEST_F(FrameTest, CountBuiltRequestsStopAtTheLinkLimit) {
    // Each array is longer than the largest accepted count plus one, so the first refused call
    // still names elements that exist.
    std::vector<uint16_t> u16s(1100, 0x0102);
    std::vector<int32_t> i32s(600, 0x01020304);
    std::vector<uint32_t> u32s(600, 0x05060708);
    std::vector<double> f64s(300, 1.5);
    uint8_t out[16];
    // The largest counts follow from the 2044-byte limit: 6 + 1019 * 2 = 2044, 6 + 509 * 4 = 2042,
    // 6 + 4 + 508 * 4 = 2042 and 6 + 2 + 254 * 8 = 2040. One element more takes each of them past
    // it.
    struct Case {
        const char* what;
        std::function<int32_t(uint32_t n)> call;
        uint32_t largest;
        size_t payload;  // length of the largest request
    } cases[] = {
        {"SendCmdU16Array", [&](uint32_t n) { return QXTOB_System_SendCmdU16Array(kConn, kCmd, u16s.data(), n); }, 1019,
         2044},
        {"SendCmdI32Array", [&](uint32_t n) { return QXTOB_System_SendCmdI32Array(kConn, kCmd, i32s.data(), n); }, 509,
         2042},
        {"SendCmdI32Dwords", [&](uint32_t n) { return QXTOB_System_SendCmdI32Dwords(kConn, kCmd, 7, u32s.data(), n); },
         508, 2042},
        {"SendCmdU16Doubles",
         [&](uint32_t n) { return QXTOB_System_SendCmdU16Doubles(kConn, kCmd, 3, f64s.data(), n); }, 254, 2040},
        {"QueryBytesByU16Array",
         [&](uint32_t n) {
             return QXTOB_System_QueryBytesByU16Array(kConn, kCmd, u16s.data(), n, out, sizeof out, nullptr);
         },
         1019, 2044},
        {"QueryBytesByI32Array",
         [&](uint32_t n) {
             return QXTOB_System_QueryBytesByI32Array(kConn, kCmd, i32s.data(), n, out, sizeof out, nullptr);
         },
         509, 2042},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clear_requests();
        EXPECT_EQ(c.call(c.largest + 1), 2);
        // Guards against a size computed in 32 bits: 0xFFFFFFFF u16 values plus the head would
        // wrap round to 4 bytes and seem to fit. The count has to be refused before the array is
        // read.
        EXPECT_EQ(c.call(0xFFFFFFFFu), 2);
        // Checked before the accepted call, whose request would otherwise hide one sent by a
        // refused call.
        EXPECT_EQ(sim.count_for(kCmd), 0u);
        EXPECT_EQ(c.call(c.largest), 0);
        const auto got = sim.requests_for(kCmd);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].payload().size(), c.payload);
        // The small requests elsewhere leave the high length byte at 0; here it is used. 2044 is
        // 0x07FC and must appear as FC 07.
        EXPECT_EQ(payload_without_seq(got[0])[0] | payload_without_seq(got[0])[1] << 8, static_cast<int>(c.payload));
    }
}

// Every single-value reader refuses a reply without its value (18) and keeps its output.
TEST_F(FrameTest, SingleValueReadersRefuseRepliesWithoutTheValue) {
    // Most rows give one byte less than the value needs, which is the closest a reply can come
    // without being valid.
    struct Case {
        const char* what;
        Bytes short_data;
        std::function<int32_t(uint8_t* out)> call;
        uint16_t cmd = kCmd;
    } cases[] = {
        {"GetU8", {}, [](uint8_t* o) { return QXTOB_System_GetU8(kConn, kCmd, o); }},
        {"GetU8ByU8", {}, [](uint8_t* o) { return QXTOB_System_GetU8ByU8(kConn, kCmd, 1, o); }},
        {"GetI16", {0x11}, [](uint8_t* o) { return QXTOB_System_GetI16(kConn, kCmd, reinterpret_cast<int16_t*>(o)); }},
        {"GetU16ByU8",
         {0x11},
         [](uint8_t* o) { return QXTOB_System_GetU16ByU8(kConn, kCmd, 1, reinterpret_cast<uint16_t*>(o)); }},
        {"GetU16ByU16",
         {0x11},
         [](uint8_t* o) { return QXTOB_System_GetU16ByU16(kConn, kCmd, 1, reinterpret_cast<uint16_t*>(o)); }},
        {"GetI32",
         {1, 2, 3},
         [](uint8_t* o) { return QXTOB_System_GetI32(kConn, kCmd, reinterpret_cast<int32_t*>(o)); }},
        {"GetI32ByU8",
         {1, 2, 3},
         [](uint8_t* o) { return QXTOB_System_GetI32ByU8(kConn, kCmd, 1, reinterpret_cast<int32_t*>(o)); }},
        {"GetDoubleByU16",
         {1, 2, 3, 4, 5, 6, 7},
         [](uint8_t* o) { return QXTOB_System_GetDoubleByU16(kConn, kCmd, 1, reinterpret_cast<double*>(o)); }},
        {"GetDwordList without its count",
         {1, 2, 3},
         [](uint8_t* o) { return QXTOB_System_GetDwordList(kConn, kCmd, reinterpret_cast<uint32_t*>(o), 2, nullptr); }},
        {"GetChangePosSpeedInbit, second value cut", cat({le32(2), le32(9), Bytes{1, 2, 3}}),
         [](uint8_t* o) {
             // The first of the two values is complete, yet the untouched buffer shows that it is
             // not stored on its own: both values arrive or neither does.
             return QXTOB_Motion_GetChangePosSpeedInbit(kConn, 1, reinterpret_cast<int32_t*>(o), nullptr);
         },
         568},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.script(c.cmd, Reply::ok(c.short_data));
        // Aligned for the widest cast in the table, the double.
        alignas(8) uint8_t out[16];
        std::memset(out, 0xEE, sizeof out);
        EXPECT_EQ(c.call(out), 18);
        for (uint8_t b : out) ASSERT_EQ(b, 0xEE);
    }
}

TEST_F(FrameTest, ListsAndBlocksUnpackInOrder) {
    // The first word is the count and not a value, so the output starts with the second word of
    // the reply.
    sim.script(kCmd, Reply::ok(cat({le32(2), le32(0xA), le32(0xB)})));
    uint32_t values[4] = {};
    uint32_t count = 0;
    ASSERT_EQ(QXTOB_System_GetDwordList(kConn, kCmd, values, 4, &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(values[0], 0xAu);
    EXPECT_EQ(values[1], 0xBu);

    // Five bytes make two words; the odd byte at the end is dropped without an error.
    sim.script(kCmd, Reply::ok({0x01, 0x02, 0x03, 0x04, 0x05}));
    uint16_t words[4] = {};
    ASSERT_EQ(QXTOB_System_GetU16ArrayByU16(kConn, kCmd, 0, words, 4, &count), 0);
    EXPECT_EQ(count, 2u);  // data bytes / 2
    EXPECT_EQ(words[0], 0x0201);
    EXPECT_EQ(words[1], 0x0403);

    sim.script(568, Reply::ok(cat({le32(1), le32(0x00050007)})));
    // The reply holds one value, so the second slot must keep its 0 although the array has room
    // for it.
    int32_t inbit[2] = {0, 0};
    ASSERT_EQ(QXTOB_Motion_GetChangePosSpeedInbit(kConn, 2, inbit, &count), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(inbit[0], 0x00050007);
    EXPECT_EQ(inbit[1], 0);
    const auto sent = sim.requests_for(568);
    ASSERT_EQ(sent.size(), 1u);
    // The call fixes the command itself, 568 or 0x0238, and sends its argument 2 as a u16 behind
    // the head.
    EXPECT_EQ(payload_without_seq(sent[0]), (Bytes{8, 0, 0x38, 0x02, 0, 0, 2, 0}));
}
}  // namespace MH_TEST_UNIT
}  // namespace
