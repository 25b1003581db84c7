// Persistent registers: byte addresses, typed views and their bounds.
#include <bit>
#include <cstring>
#include <limits>

#include "../controller_commands/controller_fixture.h"
#include "motionhost/tob.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture for the persistent register tests. Calls go through the exported functions to the
// simulated controller; the tests then check the request bytes it received, command 380 for writes
// and 381 for reads, or the values handed back.
class PersistentRegisters : public ControllerTest {
protected:
    // Arguments (from payload byte 6) of the one request of command `cmd`.
    Bytes only_args(uint16_t cmd) const {
        // The count check does not stop the test, so the empty case is handled before r[0] is
        // touched. As exactly one request is expected, a test that looks at the same command twice
        // has to call sim.clear_requests() in between.
        const auto r = sim.requests_for(cmd);
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? Bytes{} : Bytes(r[0].args().begin(), r[0].args().end());
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The data part is padded with zeros to len / 4 + 1 words, so a length that is already a multiple
// of four still gains a whole zero word: 4 bytes and 5 bytes both travel as 8.
TEST_F(PersistentRegisters, ByteWritePadsToWholeWords) {
    const uint8_t data[] = {1, 2, 3, 4};
    ASSERT_EQ(tob_set_persistent_reg(kConn, 0x20, 4, data), 0);
    const auto r = sim.requests_for(380);
    ASSERT_EQ(r.size(), 1u);
    // 22 = 6 bytes ahead of the arguments + 4 start + 4 length + 4 data + 4 padding.
    EXPECT_EQ(r[0].payload().size(), 22u);  // start, len, the data and one zero value
    EXPECT_EQ(only_args(380), cat({le32(0x20), le32(4), {1, 2, 3, 4}, le32(0)}));
    EXPECT_EQ(persistent.read(0x20, 4), (Bytes{1, 2, 3, 4}));

    sim.clear_requests();
    const uint8_t odd[] = {9, 8, 7, 6, 5};
    ASSERT_EQ(tob_set_persistent_reg(kConn, 1, 5, odd), 0);
    // The length field keeps the caller's 5, not the padded 8; start 1 shows that a byte address
    // need not be word aligned.
    EXPECT_EQ(only_args(380), cat({le32(1), le32(5), {9, 8, 7, 6, 5, 0, 0, 0}}));

    uint8_t back[5] = {};
    ASSERT_EQ(tob_get_persistent_reg(kConn, 1, 5, back), 0);
    EXPECT_EQ(std::memcmp(back, odd, 5), 0);
    EXPECT_EQ(only_args(381), cat({le32(1), le32(5)}));
}

// Each row is one call with its expected status. The limits are 1024 bytes per call, whatever the
// element type, and the end of the view's own area: 0x8000 bytes, 0x4000 shorts, 8192 ints or
// floats. An index outside the area is refused even with count 0.
TEST_F(PersistentRegisters, Bounds) {
    // Larger than the limit, so the rows just above it (1025 bytes, 513 shorts = 1026, 257 ints =
    // 1028) still describe memory that exists. The wrapping row is the exception: 256 + 0xFFFFFF01
    // is 1 in 32 bits, which a plain sum check would let through.
    std::vector<uint8_t> buf(1100, 0x11);
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        uint16_t expected;
    } cases[] = {
        {"1024 bytes", [&] { return tob_set_persistent_reg(kConn, 0, 1024, buf.data()); }, 0},
        {"1025 bytes", [&] { return tob_set_persistent_reg(kConn, 0, 1025, buf.data()); }, 2},
        {"read 1025 bytes", [&] { return tob_get_persistent_reg(kConn, 0, 1025, buf.data()); }, 2},
        {"number 255", [&] { return tob_set_persistent_reg(255, 0, 4, buf.data()); }, 9},
        {"closed", [&] { return tob_get_persistent_reg(4, 0, 4, buf.data()); }, 9},
        {"no data", [&] { return tob_set_persistent_reg(kConn, 0, 4, nullptr); }, 2},
        {"byte index 0x7FFF", [&] { return tob_set_persistent_reg_byte(kConn, 0x7FFF, 1, buf.data()); }, 0},
        {"byte index 0x8000", [&] { return tob_set_persistent_reg_byte(kConn, 0x8000, 0, buf.data()); }, 2},
        {"byte past the area", [&] { return tob_get_persistent_reg_byte(kConn, 0x7FFF, 2, buf.data()); }, 2},
        {"bytes over 1024", [&] { return tob_set_persistent_reg_byte(kConn, 0, 1025, buf.data()); }, 2},
        {"short index 0x3FFF",
         [&] { return tob_set_persistent_reg_short(kConn, 0x3FFF, 1, reinterpret_cast<int16_t*>(buf.data())); }, 0},
        {"short past the area",
         [&] { return tob_get_persistent_reg_short(kConn, 0x3FFF, 2, reinterpret_cast<int16_t*>(buf.data())); }, 2},
        {"shorts over 1024 bytes",
         [&] { return tob_set_persistent_reg_short(kConn, 0, 513, reinterpret_cast<int16_t*>(buf.data())); }, 2},
        {"int index 8191",
         [&] { return tob_set_persistent_reg_int(kConn, 8191, 1, reinterpret_cast<int32_t*>(buf.data())); }, 0},
        {"ints over 1024 bytes",
         [&] { return tob_get_persistent_reg_int(kConn, 0, 257, reinterpret_cast<int32_t*>(buf.data())); }, 2},
        {"float index 8191 count 2",
         [&] { return tob_set_persistent_reg_float(kConn, 8191, 2, reinterpret_cast<float*>(buf.data())); }, 2},
        {"index + count wrapping past 2^32",
         [&] { return tob_set_persistent_reg_int(kConn, 256, 0xFFFFFF01u, reinterpret_cast<int32_t*>(buf.data())); },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests pile up across the rows, so each row is measured against the count before it:
        // an accepted call adds exactly one command, a refused one adds none.
        const size_t before = commands(sim).size();
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_EQ(commands(sim).size(), before + (c.expected == 0 ? 1 : 0));
    }
}

// The views share one byte address space, each area 0x8000 long: bytes from 0, floats from 0x8000,
// ints from 0x10000, shorts from 0x18000. An element's address is the area's base plus index times
// element size, and the length sent is in bytes, not elements.
TEST_F(PersistentRegisters, TypedViewsAddressTheirAreas) {
    const float f = 1.5f;
    ASSERT_EQ(tob_set_persistent_reg_float(kConn, 8191, 1, &f), 0);
    // 0x8000 + 4 * 8191 = 0xFFFC, the last float, ending right where the ints begin.
    EXPECT_EQ(only_args(380), cat({le32(0xFFFC), le32(4), le32(0x3FC00000), le32(0)}));
    sim.clear_requests();
    // A register keeps the bits it is given: a NaN and an infinity go as they are.
    const float odd[2] = {std::bit_cast<float>(0x7FC00001u), -std::numeric_limits<float>::infinity()};
    ASSERT_EQ(tob_set_persistent_reg_float(kConn, 10, 2, odd), 0);
    EXPECT_EQ(only_args(380), cat({le32(0x8028), le32(8), le32(0x7FC00001), le32(0xFF800000), le32(0)}));
    sim.clear_requests();
    const int32_t i = -2;
    ASSERT_EQ(tob_set_persistent_reg_int(kConn, 1, 1, &i), 0);
    EXPECT_EQ(only_args(380), cat({le32(0x10004), le32(4), le32(0xFFFFFFFE), le32(0)}));
    sim.clear_requests();
    const int16_t s[2] = {0x0102, 0x0304};
    ASSERT_EQ(tob_set_persistent_reg_short(kConn, 3, 2, s), 0);
    // 0x18000 + 2 * 3 = 0x18006; two shorts make length 4, each sent low byte first.
    EXPECT_EQ(only_args(380), cat({le32(0x18006), le32(4), {0x02, 0x01, 0x04, 0x03}, le32(0)}));

    // Read back from what the model stored; the float at 8191 has survived the later writes to the
    // other addresses.
    int16_t back[2] = {};
    ASSERT_EQ(tob_get_persistent_reg_short(kConn, 3, 2, back), 0);
    EXPECT_EQ(back[1], 0x0304);
    float fb = 0;
    ASSERT_EQ(tob_get_persistent_reg_float(kConn, 8191, 1, &fb), 0);
    EXPECT_EQ(fb, 1.5f);
}

// Typed reads against replies laid out by hand (command 381: u32 start, u32 length; the reply
// data is the bytes from start, each element little-endian): the element's area address, and
// negative, top-bit and NaN patterns handed over unchanged.
TEST_F(PersistentRegisters, TypedReadsFromHandLaidReplies) {
    sim.script(381, mh::sim::Reply::ok({0xEF, 0xCD, 0xAB, 0x89, 0x78, 0x56, 0x34, 0x12}));
    int32_t ints[3] = {7, 7, 7};
    ASSERT_EQ(tob_get_persistent_reg_int(kConn, 5, 2, ints), 0);
    // 0x10000 + 4 * 5 = 0x10014, and two ints are 8 bytes.
    EXPECT_EQ(only_args(381), cat({le32(0x10014), le32(8)}));
    EXPECT_EQ(ints[0], static_cast<int32_t>(0x89ABCDEFu));
    EXPECT_EQ(ints[1], 0x12345678);
    // The element past the count keeps its 7: no more than the requested count is written.
    EXPECT_EQ(ints[2], 7);

    sim.clear_requests();
    sim.script(381, mh::sim::Reply::ok({0x01, 0x80, 0xFE, 0x7F, 0x34, 0x12}));
    int16_t shorts[3] = {};
    // The last three shorts of the area: 0x3FFD + 3 = 0x4000, exactly the limit.
    ASSERT_EQ(tob_get_persistent_reg_short(kConn, 0x3FFD, 3, shorts), 0);
    EXPECT_EQ(only_args(381), cat({le32(0x18000 + 2 * 0x3FFD), le32(6)}));
    EXPECT_EQ(shorts[0], -32767);
    EXPECT_EQ(shorts[1], 0x7FFE);
    EXPECT_EQ(shorts[2], 0x1234);

    sim.clear_requests();
    sim.script(381, mh::sim::Reply::ok({0x01, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x00, 0x80}));
    float floats[2] = {};
    ASSERT_EQ(tob_get_persistent_reg_float(kConn, 2, 2, floats), 0);
    EXPECT_EQ(only_args(381), cat({le32(0x8008), le32(8)}));
    // Compared as bits, since a NaN equals nothing and -0.0 equals 0.0 as floats.
    uint32_t bits[2];
    std::memcpy(bits, floats, sizeof bits);
    EXPECT_EQ(bits[0], 0x7FC00001u);  // a NaN with its payload, not converted
    EXPECT_EQ(bits[1], 0x80000000u);  // -0.0

    sim.clear_requests();
    sim.script(381, mh::sim::Reply::ok({0xA5, 0x5A}));
    uint8_t bytes[3] = {0xEE, 0xEE, 0xEE};
    // Two bytes from 0x7FFE end exactly at the limit of the byte area, 0x8000.
    ASSERT_EQ(tob_get_persistent_reg_byte(kConn, 0x7FFE, 2, bytes), 0);
    EXPECT_EQ(only_args(381), cat({le32(0x7FFE), le32(2)}));
    EXPECT_EQ(bytes[0], 0xA5);
    EXPECT_EQ(bytes[1], 0x5A);
    EXPECT_EQ(bytes[2], 0xEE);
}

TEST_F(PersistentRegisters, ReadRepliesAreHeldToTheLength) {
    // A controller answering more than was asked: 100, the buffer untouched.
    sim.script(381, mh::sim::Reply::ok(Bytes(8, 0xAB)));
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(tob_get_persistent_reg(kConn, 0, 4, out), 100);
    EXPECT_EQ(out[0], 0xEE);
    // Length 0 copies nothing, whatever comes back.
    sim.script(381, mh::sim::Reply::ok(Bytes(8, 0xAB)));
    EXPECT_EQ(tob_get_persistent_reg(kConn, 0, 0, out), 0);
    EXPECT_EQ(out[0], 0xEE);
    // A null buffer is accepted here because the length is 0; Bounds shows a write of 4 bytes from
    // null giving 2.
    EXPECT_EQ(tob_get_persistent_reg(kConn, 0, 0, nullptr), 0);
    // A controller answering less than was asked: 18, the buffer untouched, in every view.
    struct Case {
        const char* name;
        size_t reply_bytes;
        // A plain function pointer suffices as the lambdas capture nothing; taking bytes lets one
        // loop check all the views.
        uint16_t (*read)(uint8_t* out);
    } cases[] = {
        {"bytes", 3, [](uint8_t* o) { return tob_get_persistent_reg(kConn, 0, 4, o); }},
        {"bytes, empty reply", 0, [](uint8_t* o) { return tob_get_persistent_reg(kConn, 0, 4, o); }},
        {"ints", 4, [](uint8_t* o) { return tob_get_persistent_reg_int(kConn, 1, 2, reinterpret_cast<int32_t*>(o)); }},
        {"shorts", 2,
         [](uint8_t* o) { return tob_get_persistent_reg_short(kConn, 1, 2, reinterpret_cast<int16_t*>(o)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.script(381, mh::sim::Reply::ok(Bytes(c.reply_bytes, 0xAB)));
        // Aligned because the rows for ints and shorts view these bytes as their own type.
        alignas(4) uint8_t buf[8];
        std::memset(buf, 0xEE, sizeof buf);
        EXPECT_EQ(c.read(buf), 18);
        // Covers the elements the reply did carry too: with 4 of 8 bytes received, the first int
        // is complete but still not delivered.
        for (uint8_t b : buf) EXPECT_EQ(b, 0xEE);
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
