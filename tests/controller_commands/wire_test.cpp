#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "controller_commands/wire.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::ctrlcmd::WireReader;
using mh::ctrlcmd::WireWriter;

TEST(WireWriter, LaysFieldsLittleEndianInOrder) {
    std::array<uint8_t, 32> buf{};
    WireWriter w(buf.data(), buf.size());
    w.u8(0x11).u16(0x2233).i32(-2).f32(1.0f).u64(0x0102030405060708ull);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.size(), 19u);
    const uint8_t expected[] = {0x11, 0x33, 0x22, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F,
                                0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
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

TEST(WireReader, ZeroPastTheEndAndRemembersIt) {
    const uint8_t data[] = {0x01, 0x02, 0x03};
    WireReader r(data, sizeof data);
    EXPECT_EQ(r.u16(0), 0x0201);
    EXPECT_FALSE(r.ran_short());
    EXPECT_EQ(r.u16(2), 0);
    EXPECT_TRUE(r.ran_short());
    EXPECT_EQ(r.u32(SIZE_MAX - 1), 0u);  // no offset arithmetic wraps
}

TEST(WireReader, CopyRefusesBeyondTheSpan) {
    const uint8_t data[] = {1, 2, 3, 4};
    WireReader r(data, sizeof data);
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(r.copy(2, out, 3));
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(r.copy(2, out, 2));
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);
}
}  // namespace MH_TEST_UNIT
}  // namespace
