// Request assembly, framing and the function handlers, hex in and hex out on a fake clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "link/crc.h"
#include "modbus_slave/modbus_slave.h"
#include "motionhost/kar.h"
#include "slave_fixture.h"

namespace mh::modbus_slave {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// The parser is given plain functions for its clock and its sending, with no object to hold their
// state, so the fake time and the sent bytes are globals that SetUp resets.
uint32_t g_now = 0;
std::vector<uint8_t> g_sent;

uint32_t fake_now() { return g_now; }
// Appending keeps the replies of several requests in order, run together with no mark between
// them.
uint16_t capture(ModbusSProtocol&, const uint8_t* bytes, uint32_t length) {
    g_sent.insert(g_sent.end(), bytes, bytes + length);
    return 0;
}

// "08 03 00 00 00 02 crc": hex bytes; "crc" appends the CRC-16/MODBUS of the bytes before it
// (low byte first); "|" starts a new frame (the CRC then covers the new frame only).
std::vector<uint8_t> hex(const std::string& text) {
    std::vector<uint8_t> out;
    size_t frame_start = 0;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "crc") {
            // The CRC starts at the last "|", so in "00 00 | 05 03 00 01 00 01 crc" the two
            // leading zeros are not part of it.
            const uint16_t crc = link::crc16_modbus_full(out.data() + frame_start, out.size() - frame_start);
            out.push_back(static_cast<uint8_t>(crc & 0xFF));
            out.push_back(static_cast<uint8_t>(crc >> 8));
        } else if (token == "|") {
            frame_start = out.size();
        } else {
            // Any other token must be a hex number; std::stoul throws on text that is not.
            out.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
        }
    }
    return out;
}

std::string to_hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    // Four characters are just enough for a space, two digits and the terminating null.
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", v);
        s += b;
    }
    return s;
}

enum Link : uint8_t { kSerial = kLinkSerial, kTcp = kLinkTcp };

// at_ms is the clock's absolute reading when the chunk arrives, not a delay after the chunk
// before: 100 and then 1599 are 1,499 ms apart.
struct Chunk {
    uint32_t at_ms;
    std::string bytes;
};

// One row of the request table: chunks fed to a fresh context, all the bytes it must send, and
// whether it must ask for the connection to close.
struct Case {
    const char* name;
    Link link;
    uint8_t own_id;
    std::vector<Chunk> in;
    std::string out;  // every reply, in order; empty: silence
    bool closes = false;
};

// Drives one parser context without any port: start() sets it up for a link and id, feed() hands
// it chunks, and the replies collect in g_sent through capture(). The maps it works on are the
// same ones the kar exports reach, which is how SetUp fills them and reg() and coil() check them.
class ParserTest : public testing::Test {
protected:
    void SetUp() override {
        // Registers i hold 3i + 1; coils 3k are on.
        for (uint16_t i = 0; i < 300; ++i) {
            // Neighbouring registers differ, so a reply read from the wrong address shows:
            // register 1 holds 4 and register 2 holds 7.
            const uint16_t v = static_cast<uint16_t>(3 * i + 1);
            kar_set_modbus_4x(0, i, 1, &v);
        }
        // 2,100 coils and 300 registers cover the longest reads below, 2,039 coils and 127
        // registers. Addresses above them are not reset between tests.
        for (uint16_t i = 0; i < 2100; ++i) ModbusS_SetCoil(i, i % 3 == 0);
        g_sent.clear();
        g_now = 1000;
    }

    // Initialising the context again drops whatever an earlier use left in it, so a test can call
    // this twice to switch from a serial link to TCP.
    void start(Link link, uint8_t own_id) {
        ModbusS_InitContext(ctx_, own_id, link, link == kTcp ? kPortTcp : kPortCom1, link == kTcp ? 0 : kStaleChunkMs,
                            capture, fake_now);
    }

    // Feeds the chunks at their times; true when the parser asked for the connection to close.
    bool feed(const std::vector<Chunk>& chunks) {
        // The clock is set before the chunk is handed over, because the parser judges the gap
        // between chunks by it. After a close the remaining chunks are not fed.
        for (const Chunk& c : chunks) {
            g_now = c.at_ms;
            // Each chunk is converted by itself, so "crc" would cover only the bytes of that
            // chunk. A frame split over two chunks therefore spells out its CRC, as "D4 4E" does
            // for 05 03 00 01 00 01.
            const std::vector<uint8_t> b = hex(c.bytes);
            if (ModbusS_FeedChunk(ctx_, b.data(), b.size()) == ModbusSParse::kClose) return true;
        }
        return false;
    }

    ModbusSContext ctx_;
};

uint16_t reg(uint16_t address) { return test::reg(address); }
uint8_t coil(uint16_t address) { return test::coil(address); }

// The replies follow from the values of SetUp. Ten coils from 0 have 0, 3, 6 and 9 on: bits 0, 3
// and 6 make 0x49 and coil 9 is bit 1 of the next byte, 0x02. An exception reply is the function
// with 0x80 added and a code, so function 2 gives 82 01. In an MBAP reply the length counts from
// the unit id on: two registers make 1 + 1 + 1 + 4 = 7.
TEST_F(ParserTest, RequestsAndReplies) {
    // On TCP a write to address 0 is ambiguous, since its address reads as protocol id 0 and its
    // quantity as the MBAP length. 01 10 00 00 00 06 0C may be transaction 0x0110 with length 6
    // for unit 12, or an RTU write of six registers with 12 data bytes, 21 bytes in all. A 12-byte
    // chunk is too short for that frame and ends as MBAP. Two such requests make 24 bytes, enough
    // to test the CRC at byte 21, which fails, and both are answered as MBAP.
    const std::vector<Case> cases = {
        // RTU on a serial port, own id 5.
        {"rtu read coils", kSerial, 5, {{0, "05 01 00 00 00 0A crc"}}, "05 01 02 49 02 crc"},
        {"rtu read registers, literal crc",
         kSerial,
         1,
         {{0, "01 03 00 00 00 0A C5 CD"}},
         "01 03 14 00 01 00 04 00 07 00 0A 00 0D 00 10 00 13 00 16 00 19 00 1C crc"},
        {"rtu write coil", kSerial, 5, {{0, "05 05 00 07 FF 00 crc"}}, "05 05 00 07 FF 00 crc"},
        {"rtu write coil 0x1234 echoes 12 00", kSerial, 5, {{0, "05 05 00 08 12 34 crc"}}, "05 05 00 08 12 00 crc"},
        {"rtu write register", kSerial, 5, {{0, "05 06 00 20 BE EF crc"}}, "05 06 00 20 BE EF crc"},
        {"rtu write coils", kSerial, 5, {{0, "05 0F 00 10 00 0A 02 FF 01 crc"}}, "05 0F 00 10 00 0A crc"},
        {"rtu write registers", kSerial, 5, {{0, "05 10 00 30 00 02 04 12 34 56 78 crc"}}, "05 10 00 30 00 02 crc"},
        {"rtu quantity 0", kSerial, 5, {{0, "05 03 00 00 00 00 crc"}}, "05 03 00 crc"},
        {"function 2: exception 1", kSerial, 5, {{0, "05 02 00 00 00 01 crc"}}, "05 82 01 crc"},
        {"function 4: exception 1", kSerial, 5, {{0, "05 04 00 00 00 01 crc"}}, "05 84 01 crc"},
        {"2,040 coils: exception 4", kSerial, 5, {{0, "05 01 00 00 07 F8 crc"}}, "05 81 04 crc"},
        {"128 registers: exception 4", kSerial, 5, {{0, "05 03 00 00 00 80 crc"}}, "05 83 04 crc"},
        {"function 16, quantity 3, byte count 5: exception 3",
         kSerial,
         5,
         {{0, "05 10 00 40 00 03 05 01 02 03 04 05 crc"}},
         "05 90 03 crc"},
        {"function 15, byte count too small: exception 3",
         kSerial,
         5,
         {{0, "05 0F 00 40 00 09 01 FF crc"}},
         "05 8F 03 crc"},
        {"wrong crc: silence", kSerial, 5, {{0, "05 03 00 00 00 01 00 00"}}, ""},
        {"another id: silence", kSerial, 5, {{0, "06 03 00 00 00 01 crc"}}, ""},
        {"id 0xFF: silence", kSerial, 5, {{0, "FF 03 00 00 00 01 crc"}}, ""},
        {"id 8 answered as 8", kSerial, 5, {{0, "08 03 00 01 00 01 crc"}}, "08 03 02 00 04 crc"},
        {"function 7: silence, next request served",
         kSerial,
         5,
         {{0, "05 07 crc | 05 03 00 01 00 01 crc"}},
         "05 03 02 00 04 crc"},
        {"own id 0 means 8", kSerial, 0, {{0, "08 03 00 01 00 01 crc"}}, "08 03 02 00 04 crc"},
        {"leading zero bytes dropped", kSerial, 5, {{0, "00 00 | 05 03 00 01 00 01 crc"}}, "05 03 02 00 04 crc"},
        {"two requests in one chunk",
         kSerial,
         5,
         {{0, "05 03 00 01 00 01 crc | 05 03 00 02 00 01 crc"}},
         "05 03 02 00 04 crc | 05 03 02 00 07 crc"},
        {"chunks 1,499 ms apart are joined",
         kSerial,
         5,
         {{100, "05 03 00 01"}, {1599, "00 01 D4 4E"}},
         "05 03 02 00 04 crc"},
        {"chunks 1,500 ms apart are not", kSerial, 5, {{100, "05 03 00 01"}, {1600, "00 01 D4 4E"}}, ""},
        {"a late chunk starts afresh",
         kSerial,
         5,
         {{100, "05 03 00"}, {1600, "05 03 00 01 00 01 crc"}},
         "05 03 02 00 04 crc"},

        // TCP, own id 8 (activated with 0): framing decided on the first request.
        {"mbap, first transaction id 1",
         kTcp,
         0,
         {{0, "00 01 00 00 00 06 08 03 00 01 00 02"}},
         "00 01 00 00 00 07 08 03 04 00 04 00 07"},
        {"mbap, first transaction id 0",
         kTcp,
         0,
         {{0, "00 00 00 00 00 06 08 03 00 01 00 01"}},
         "00 00 00 00 00 05 08 03 02 00 04"},
        {"mbap, later transaction ids",
         kTcp,
         0,
         {{0, "00 01 00 00 00 06 08 06 00 21 00 05"},
          {10, "12 34 00 00 00 06 08 03 00 21 00 01"},
          {20, "FF FF 00 00 00 06 08 05 00 02 00 00"}},
         "00 01 00 00 00 06 08 06 00 21 00 05 12 34 00 00 00 05 08 03 02 00 05 FF FF 00 00 00 06 08 05 00 02 00 00"},
        {"mbap, transaction id 0x0501 first",
         kTcp,
         0,
         {{0, "05 01 00 00 00 06 08 01 00 00 00 0A"}},
         "05 01 00 00 00 05 08 01 02 49 02"},
        {"mbap read coils, one byte at a time",
         kTcp,
         0,
         {{0, "00"}, {1, "07"}, {2, "00 00"}, {3, "00"}, {4, "06 08"}, {5, "01 00"}, {6, "03 00 03"}},
         "00 07 00 00 00 04 08 01 01 01"},
        {"mbap write coil",
         kTcp,
         0,
         {{0, "00 01 00 00 00 06 08 05 00 09 FF 00"}},
         "00 01 00 00 00 06 08 05 00 09 FF 00"},
        {"mbap write coils",
         kTcp,
         0,
         {{0, "00 01 00 00 00 08 08 0F 00 50 00 03 01 05"}},
         "00 01 00 00 00 06 08 0F 00 50 00 03"},
        {"mbap write registers",
         kTcp,
         0,
         {{0, "00 01 00 00 00 0B 08 10 00 60 00 02 04 00 0A 00 0B"}},
         "00 01 00 00 00 06 08 10 00 60 00 02"},
        {"mbap function 2", kTcp, 0, {{0, "00 01 00 00 00 06 08 02 00 00 00 01"}}, "00 01 00 00 00 03 08 82 01"},
        {"mbap 128 registers", kTcp, 0, {{0, "00 01 00 00 00 06 08 03 00 00 00 80"}}, "00 01 00 00 00 03 08 83 04"},
        {"mbap unit 0xFF: silence", kTcp, 0, {{0, "00 01 00 00 00 06 FF 03 00 00 00 01"}}, ""},
        {"mbap function 7: silence, framed by its length",
         kTcp,
         0,
         {{0, "00 01 00 00 00 04 08 07 AA BB | 00 02 00 00 00 06 08 03 00 01 00 01"}},
         "00 02 00 00 00 05 08 03 02 00 04"},
        {"mbap length 7 for function 3: silence",
         kTcp,
         0,
         {{0, "00 01 00 00 00 07 08 03 00 01 00 01 00 | 00 02 00 00 00 06 08 03 00 01 00 01"}},
         "00 02 00 00 00 05 08 03 02 00 04"},
        {"mbap length one short of the byte count: exception 3",
         kTcp,
         0,
         {{0, "00 01 00 00 00 0A 08 10 00 0A 00 02 04 AA AA BB"}},
         "00 01 00 00 00 03 08 90 03"},
        {"mbap length 2 for function 16: exception 3",
         kTcp,
         0,
         {{0, "00 01 00 00 00 02 08 10"}},
         "00 01 00 00 00 03 08 90 03"},
        {"mbap length 0 closes", kTcp, 0, {{0, "00 01 00 00 00 00 08 03 00 00 00 01"}}, "", true},
        {"mbap length 263 closes", kTcp, 0, {{0, "00 01 00 00 01 07 08 10"}}, "", true},
        {"mbap length 0xFFFF closes", kTcp, 0, {{0, "00 01 00 00 FF FF 08 10"}}, "", true},
        {"mbap protocol id 1 closes", kTcp, 0, {{0, "00 01 00 01 00 06 08 03 00 00 00 01"}}, "", true},
        {"bad length after a good request closes",
         kTcp,
         0,
         {{0, "00 01 00 00 00 06 08 03 00 01 00 01"}, {10, "00 02 00 00 00 00"}},
         "00 01 00 00 00 05 08 03 02 00 04",
         true},
        {"rtu at address 0 stays rtu", kTcp, 0, {{0, "08 03 00 00 00 01 crc"}}, "08 03 02 00 01 crc"},
        {"rtu coils at address 0 stay rtu", kTcp, 0, {{0, "08 01 00 00 00 06 crc"}}, "08 01 01 09 crc"},
        {"rtu write registers first", kTcp, 0, {{0, "08 10 00 70 00 01 02 12 34 crc"}}, "08 10 00 70 00 01 crc"},
        {"rtu keeps its framing",
         kTcp,
         0,
         {{0, "08 06 00 00 00 06 crc"}, {10, "08 03 00 00 00 01 crc"}},
         "08 06 00 00 00 06 crc | 08 03 02 00 06 crc"},
        {"rtu over tcp, own id 9 and id 8",
         kTcp,
         9,
         {{0, "09 03 00 01 00 01 crc | 08 03 00 01 00 01 crc"}},
         "09 03 02 00 04 crc | 08 03 02 00 04 crc"},
        // First requests of functions 15 and 16 whose first eight bytes also read as an MBAP
        // header: a whole RTU frame with a good CRC is RTU; the MBAP request of such a header is
        // MBAP once its chunk ends, or once the RTU frame it would start fails its CRC.
        {"rtu write 64 coils first, own id 5",
         kTcp,
         5,
         {{0, "05 0F 00 00 00 40 08 0F 01 02 03 04 05 06 07 crc"}},
         "05 0F 00 00 00 40 crc"},
        {"rtu write six registers first, own id 12",
         kTcp,
         12,
         {{0, "0C 10 00 00 00 06 0C 01 2C 00 02 00 03 00 04 00 05 00 06 crc"}},
         "0C 10 00 00 00 06 crc"},
        {"rtu write six coils first, own id 1", kTcp, 1, {{0, "01 0F 00 00 00 06 01 05 crc"}}, "01 0F 00 00 00 06 crc"},
        {"rtu write six registers first, in two chunks",
         kTcp,
         12,
         {{0, "0C 10 00 00 00 06 0C 01"}, {5, "2C 00 02 00 03 00 04 00 05 00 06 06 8A"}},
         "0C 10 00 00 00 06 crc"},
        {"mbap read with transaction id 0x0110, own id 12",
         kTcp,
         12,
         {{0, "01 10 00 00 00 06 0C 03 00 01 00 01"}},
         "01 10 00 00 00 05 0C 03 02 00 04"},
        {"mbap read with transaction id 0x0110, in two chunks",
         kTcp,
         12,
         {{0, "01 10 00 00 00 06 0C 03"}, {5, "00 01 00 01"}},
         "01 10 00 00 00 05 0C 03 02 00 04"},
        {"mbap reads with transaction ids 0x0110 and 0x0111 in one chunk",
         kTcp,
         12,
         {{0, "01 10 00 00 00 06 0C 03 00 01 00 01 01 11 00 00 00 06 0C 03 00 02 00 01"}},
         "01 10 00 00 00 05 0C 03 02 00 04 01 11 00 00 00 05 0C 03 02 00 07"},
        {"tcp chunks 1,500 ms apart are not joined",
         kTcp,
         0,
         {{100, "00 01 00 00 00 06 08"}, {1600, "00 01 00 00 00 06 08 03 00 01 00 01"}},
         "00 01 00 00 00 05 08 03 02 00 04"},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once for the whole test, but many rows write to the maps.
        // Calling it again restores the values the next row's reply is computed from and empties
        // g_sent. A row that writes above register 299 or coil 2,099 would leave its values
        // behind.
        SetUp();
        start(c.link, c.own_id);
        const bool closed = feed(c.in);
        // Both sides are turned into hex text, so a failure prints readable bytes, and the
        // expected reply gets its CRC computed just as the request does.
        EXPECT_EQ(to_hex(g_sent), to_hex(hex(c.out))) << c.name;
        EXPECT_EQ(closed, c.closes) << c.name;
    }
}

TEST_F(ParserTest, WritesReachTheMaps) {
    start(kSerial, 5);
    // Coil 7 starts off, as 7 is no multiple of 3. The value 0x1234 switches it on, so 0xFF00 is
    // not the only value taken as on.
    feed({{0, "05 05 00 07 12 34 crc"}});
    EXPECT_EQ(coil(7), 1);
    feed({{10, "05 05 00 07 00 00 crc"}});
    EXPECT_EQ(coil(7), 0);
    // 0x0A has bits 1 and 3 set, which go to coils 0xFFFF and 1. SetUp left coil 0 on and coil 1
    // off, so both of these change.
    feed({{20, "05 0F FF FE 00 04 01 0A crc"}});  // wraps past 65,535
    EXPECT_EQ(coil(0xFFFE), 0);
    EXPECT_EQ(coil(0xFFFF), 1);
    EXPECT_EQ(coil(0), 0);
    EXPECT_EQ(coil(1), 1);
    // The wrap again, for registers: the first value goes to 0xFFFF and the second to 0, high byte
    // first.
    feed({{30, "05 10 FF FF 00 02 04 AB CD 12 34 crc"}});
    EXPECT_EQ(reg(0xFFFF), 0xABCD);
    EXPECT_EQ(reg(0), 0x1234);
}

// A request whose byte count or length does not add up must not write even the registers whose
// bytes did arrive.
TEST_F(ParserTest, RefusedWritesWriteNothing) {
    start(kSerial, 5);
    // Three registers need six data bytes, but the byte count says five. Register 0x40 must keep
    // its 3 * 64 + 1 = 193.
    feed({{0, "05 10 00 40 00 03 05 01 02 03 04 05 crc"}});
    EXPECT_EQ(reg(0x40), 3 * 0x40 + 1);
    start(kTcp, 0);
    // Length 10 covers the unit id, the function, address, quantity, byte count and only three of
    // the four data bytes. Register 10 keeps 31 although both of its bytes, AA AA, were there.
    feed({{0, "00 01 00 00 00 0A 08 10 00 0A 00 02 04 AA AA BB"}});
    EXPECT_EQ(reg(10), 31);
    EXPECT_EQ(reg(11), 34);
}

TEST_F(ParserTest, LongestReads) {
    start(kSerial, 5);
    // 2,039 coils fill 254 bytes and seven bits of a 255th, the largest value the one-byte count
    // can hold. Id, function, count and the two CRC bytes add five.
    feed({{0, "05 01 00 00 07 F7 crc"}});  // 2,039 coils
    ASSERT_EQ(g_sent.size(), 255u + 5);
    EXPECT_EQ(g_sent[2], 255);
    EXPECT_EQ(g_sent[3], 0x49);
    // Data starts at index 3, so index 257 is the last data byte; its bit 7 stands for no
    // requested coil.
    EXPECT_EQ(g_sent[257] & 0x80, 0) << "unused high bits are 0";

    g_sent.clear();
    // 127 registers are 254 bytes; one more would make 256, which no longer fits the byte count.
    // The reply is 3 + 254 + 2 = 259 bytes, and its CRC covers the first 257.
    feed({{10, "05 03 00 00 00 7F crc"}});  // 127 registers
    ASSERT_EQ(g_sent.size(), 259u);
    EXPECT_EQ(g_sent[2], 254);
    const uint16_t crc = link::crc16_modbus_full(g_sent.data(), 257);
    EXPECT_EQ(g_sent[257], crc & 0xFF);
    EXPECT_EQ(g_sent[258], crc >> 8);

    g_sent.clear();
    start(kTcp, 0);
    feed({{0, "00 09 00 00 00 06 08 01 00 00 07 F7"}});
    // Over TCP there is no CRC but a seven-byte header, then function and byte count, which makes
    // nine. The length field is 1 + 1 + 1 + 255 = 258, sent as 01 02.
    ASSERT_EQ(g_sent.size(), 255u + 9);
    EXPECT_EQ(to_hex({g_sent.begin(), g_sent.begin() + 9}), "00 09 00 00 01 02 08 01 FF");
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::modbus_slave
