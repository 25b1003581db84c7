#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "controller_commands/net_frame.h"
#include "controller_commands/wire.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::ctrlcmd::WireWriter;

TEST(WireWriter, LaysFieldsLittleEndianInOrder) {
    std::array<uint8_t, 32> buf{};
    WireWriter w(buf.data(), buf.size());
    w.u8(0x11).u16(0x2233).i32(-2).f32(1.0f).u64(0x0102030405060708ull);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.size(), 19u);
    const uint8_t expected[] = {0x11, 0x33, 0x22, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80,
                                0x3F, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(0, std::memcmp(buf.data(), expected, sizeof expected));
}

TEST(WireWriter, RefusesAFieldPastTheEndAndWritesNothingOfIt) {
    std::array<uint8_t, 8> buf{};
    WireWriter w(buf.data(), 6);
    w.u32(0xAABBCCDD).u32(0x11223344);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.size(), 4u);
    EXPECT_EQ(buf[4], 0);
    EXPECT_EQ(buf[5], 0);
    // Once overflowed, later fields that would fit are refused too: the request is void.
    w.u8(1);
    EXPECT_EQ(buf[4], 0);
    EXPECT_EQ(w.size(), 4u);
}

TEST(WireWriter, ExactFitAndSkip) {
    std::array<uint8_t, 4> buf{};
    WireWriter w(buf.data(), buf.size(), 2);
    w.skip(1).u8(7);
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(buf[3], 7);
    w.bytes(nullptr, 0);
    EXPECT_TRUE(w.ok());
    w.skip(1);
    EXPECT_FALSE(w.ok());
}

// The controller's decode reads the reply data from byte 10 to the reply's own length word.
TEST(ControllerDecode, ReadsTheDataWithinTheReplysLength) {
    mh::ctrlcmd::NetReplyBuffer reply;
    uint8_t* b = reply.bytes();
    b[0] = 14;  // length word: header and four data bytes
    b[10] = 0x01;
    b[11] = 0x02;
    b[12] = 0x03;
    b[13] = 0x04;
    b[14] = 0x05;  // past the length word
    const auto whole = mh::ctrlcmd::decode(reply, [](const mh::ctrlcmd::Fields& r) { return r.u32(0); });
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.value, 0x04030201u);
    const auto past = mh::ctrlcmd::decode(reply, [](const mh::ctrlcmd::Fields& r) { return r.u8(4); });
    EXPECT_EQ(past.status, 18);
    b[0] = 9;  // a length word shorter than the header: no data at all
    EXPECT_EQ(mh::ctrlcmd::decode(reply, [](const mh::ctrlcmd::Fields& r) { return r.u8(0); }).status, 18);
}
}  // namespace MH_TEST_UNIT
}  // namespace
