// Fieldbus and node IO encoders against the simulated card: request bytes per layout, replies
// unpacked, the paged scan, the limits the layouts set; also the bus control, trace, card service
// and table-start layouts assembled from mixed fields or blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/bus_control.h"
#include "card_commands/card_services.h"
#include "card_commands/fieldbus.h"
#include "card_commands/leadscrew_comp.h"
#include "card_commands/node_io.h"
#include "card_commands/tables.h"
#include "card_commands/trace_objects.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture for the fieldbus tests. A test scripts a reply under a command number, calls an encoder
// on card(), then compares the exact bytes the simulated card received and the outputs the encoder
// wrote. A script set with answer() stays in force over several calls until it is replaced, so one
// script can serve a whole loop.
class FieldbusEncoders : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        mh::sim::SimPciCardConfig config;
        // 0x4000 is 16384 bytes, enough for the longest reply scripted here, the single scan's
        // count and 600 entries in 1202 data bytes. The size must be set before plug(), which
        // takes the configuration.
        config.window_size = 0x4000;
        plug(config);
    }
    // Returned by value, so a test can keep the bytes while it makes further calls.
    Bytes last() { return last_request().bytes; }
    // Each case against a reply of `reply_bytes` zero data bytes: status 0 and the exact request.
    template <class Cases>
    void expect_requests(const Cases& cases, size_t reply_bytes) {
        // A template because the tables are local arrays of differing length; an element only
        // needs name, call and bytes.
        for (const auto& k : cases) {
            // Without this, an encoder that sent nothing could be compared with the request of the
            // case before it.
            firmware().clear_requests();
            // The command number is read out of the expected packet, so a table row states it once
            // and the script and the comparison cannot disagree.
            answer(mh::test::command_of(k.bytes), Data().zeros(reply_bytes));
            EXPECT_EQ(k.call(card()), 0) << k.name;
            EXPECT_EQ(last(), k.bytes) << k.name;
        }
    }
};

// One row of a request table: the encoder call with its arguments bound, and the whole packet it
// must produce, header and padding included. Rows whose lambda captures by reference rely on the
// test's local arrays outliving the loop that runs them.
struct RequestCase {
    const char* name;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Narrow and wide forms share a command number but not a layout. Command 103 carries the node as
// one byte at 7 in the narrow form, and as 16 bits at 8 in the wide one, which moves the object
// index from 8 to 10 and the value from 12 to 16. Node 1001 would not fit the narrow byte.
TEST_F(FieldbusEncoders, ObjectAccessAndSettersSendTheirLayouts) {
    // Three bytes, because 17 bits round up to 3. They occupy offsets 14 to 16, and the 17 bytes
    // reached are padded to a packet of 20.
    const uint8_t w[] = {0xAA, 0xBB, 0xCC};
    const RequestCase cases[] = {
        {"manager od", [](CardContext* c) { return Bus_SetManagerOd(c, 2, 0x6040, 1, 16, -3); },
         Packet(16, 101).u8(6, 2).u16(8, 0x6040).u8(10, 1).u8(11, 16).i32(12, -3)},
        {"node od narrow", [](CardContext* c) { return Bus_SetNodeOd(c, 2, 7, 0x6040, 0, 16, 0x80); },
         Packet(16, 103).u8(6, 2).u8(7, 7).u16(8, 0x6040).u8(10, 0).u8(11, 16).i32(12, 0x80)},
        {"node od wide", [](CardContext* c) { return Bus_SetNodeOdWide(c, 2, 1001, 0x6040, 3, 16, 0x80); },
         Packet(20, 103).u8(6, 2).u16(8, 1001).u16(10, 0x6040).u8(12, 3).u8(13, 16).i32(16, 0x80)},
        {"get node od narrow",
         [](CardContext* c) {
             // Left unset on purpose: the value read is discarded, since this table checks only
             // the status and the request.
             int32_t v;
             return Bus_GetNodeOd(c, 1, 9, 0x6041, 0, 16, &v);
         },
         Packet(12, 104).u8(6, 1).u8(7, 9).u16(8, 0x6041).u8(10, 0).u8(11, 16)},
        {"get node od wide",
         [](CardContext* c) {
             int32_t v;
             return Bus_GetNodeOdWide(c, 1, 300, 0x6041, 2, 16, &v);
         },
         Packet(14, 104).u8(6, 1).u16(8, 300).u16(10, 0x6041).u8(12, 2).u8(13, 16)},
        {"master para", [](CardContext* c) { return Bus_SetMasterPara(c, 1, 2, 0x1234, 3); },
         Packet(12, 220).u8(6, 1).u8(7, 2).u16(8, 0x1234).u8(10, 3)},
        {"read parameter 1045",
         [](CardContext* c) {
             int32_t v;
             return Bus_ReadParameter(c, 1045, 1, 2, 3, &v);
         },
         Packet(12, 1045).u16(6, 1).u16(8, 2).u16(10, 3)},
        {"read attributes 1046",
         [](CardContext* c) {
             int32_t v;
             return Bus_ReadParameter(c, 1046, 4, 5, 6, &v);
         },
         Packet(12, 1046).u16(6, 4).u16(8, 5).u16(10, 6)},
        {"offset pos", [](CardContext* c) { return Bus_SetOffsetPos(c, 3, -2); },
         Packet(20, 1056).i64(8, -2).u8(16, 3)},
        {"axis io out", [](CardContext* c) { return Bus_SetAxisIoOut(c, 4, -1); },
         Packet(16, 1024).i32(8, 4).i32(12, -1)},
        {"pdo extra one word", [](CardContext* c) { return Bus_WriteRxPdoExtra(c, 1, 0x40, 1, 0xA5C3); },
         Packet(16, 1034).u8(6, 1).i32(8, 0x40).u16(12, 1).u16(14, 0xA5C3)},
        {"pdo extra one negative word", [](CardContext* c) { return Bus_WriteRxPdoExtra(c, 1, 0x40, 1, -32768); },
         Packet(16, 1034).u8(6, 1).i32(8, 0x40).u16(12, 1).u16(14, 0x8000)},
        {"pdo extra two words", [](CardContext* c) { return Bus_WriteRxPdoExtra(c, 1, 0x40, 2, 0x12345678); },
         Packet(20, 1034).u8(6, 1).i32(8, 0x40).u16(12, 2).u16(14, 0x5678).u16(16, 0x1234)},
        {"pdo write 17 bits", [&](CardContext* c) { return Bus_WriteRxPdo(c, 2, 1001, 0x607A, 0, 17, w); },
         Packet(20, 1098).u16(6, 2).u16(8, 1001).u16(10, 0x607A).u8(13, 17).u8(14, 0xAA).u8(15, 0xBB).u8(16, 0xCC)},
        {"reverse outbit", [](CardContext* c) { return Io_ReverseNodeOutbit(c, 3, 0x105, 0x203, 0.5); },
         Packet(24, 149).u8(6, 0x05).u8(7, 0x03).u8(9, 3).u16(10, 0x105).u16(12, 0x203).f64(16, 0.5)},
        {"trace trigger", [](CardContext* c) { return Bus_SetPdoTraceTrigPara(c, 1, 2, 3, 4, -5, 6); },
         Packet(24, 1063).u8(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).i32(16, -5).u8(20, 6)},
        {"count mode", [](CardContext* c) { return Bus_SetNodeIoCountMode(c, 1, 2, 3, 4, 5); },
         Packet(18, 978).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).u16(14, 5)},
    };
    for (const auto& k : cases) {
        firmware().clear_requests();
        // Eight zero bytes satisfy both the setters, which need no data, and the readers in this
        // table, which would report a short reply if given less than they unpack.
        answer(mh::test::command_of(k.bytes), Data().zeros(8));
        EXPECT_EQ(k.call(card()), 0) << k.name;
        EXPECT_EQ(last(), k.bytes) << k.name;
    }
}

// Data start at offset 14, the bit length is rounded up to bytes, and the packet is rounded up to
// a multiple of 4. So 12 bits take 2 bytes and end at 16, 17 bits take 3 bytes, reach 17 and grow
// to 20, and 64 bits take 8 bytes, reach 22 and grow to 24. Zero bits still give 16.
TEST_F(FieldbusEncoders, PdoWriteLengthFollowsTheBitLength) {
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        uint16_t bits;
        uint16_t length;
    } cases[] = {{8, 16}, {12, 16}, {17, 20}, {24, 20}, {64, 24}, {0, 16}};
    answer(1098);
    for (const auto& k : cases) {
        EXPECT_EQ(Bus_WriteRxPdo(card(), 0, 1, 0x6000, 1, k.bits, data), 0) << k.bits;
        const Bytes b = last();
        EXPECT_EQ(b.size(), k.length) << k.bits;
        for (uint32_t i = 0; i < pdo_data_bytes(k.bits); ++i) EXPECT_EQ(b[14 + i], data[i]);
        // The padding after the data must be zero, so that no stale buffer content travels to the
        // card.
        for (size_t i = 14 + pdo_data_bytes(k.bits); i < b.size(); ++i) EXPECT_EQ(b[i], 0);
    }
    // The bit length has one byte in the packet, at offset 13, where 256 would wrap to 0. Reader
    // and writer must both refuse it before sending, which the emptied request list shows at the
    // end.
    firmware().clear_requests();
    EXPECT_EQ(Bus_WriteRxPdo(card(), 0, 1, 0x6000, 1, 256, data), mh::card::kCardBadArgument);
    uint8_t out[40] = {};
    EXPECT_EQ(Bus_ReadRxPdo(card(), 0, 1, 0x6000, 1, 256, out), mh::card::kCardBadArgument);
    EXPECT_TRUE(requests().empty());
}

TEST_F(FieldbusEncoders, PdoReadCopiesTheDataBytesAndNoMoreThanTheReply) {
    answer(1099, Data().u8(0x11).u8(0x22).u8(0x33));
    // The nines are sentinels: 24 bits are 3 bytes, so the fourth must still be 9 after the call.
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(Bus_ReadRxPdo(card(), 2, 1001, 0x6064, 0, 24, out), 0);
    EXPECT_EQ(last(), Bytes(Packet(14, 1099).u16(6, 2).u16(8, 1001).u16(10, 0x6064).u8(13, 24)));
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[2], 0x33);
    EXPECT_EQ(out[3], 9);
    // A reply shorter than the bit length asks is a short reply: 18, nothing copied.
    answer(1100, Data().u8(0x44));
    // Sixteen bits need 2 bytes and the reply holds one. Even the byte that did arrive is
    // withheld, so the caller never sees a half-filled buffer.
    uint8_t two[2] = {7, 7};
    EXPECT_EQ(Bus_ReadTxPdo(card(), 2, 1001, 0x6064, 0, 16, two), 18);
    EXPECT_EQ(two[0], 7);
}

// The word count sits at 12 and the words follow from 14, with the total rounded up to 4 bytes.
// One word ends exactly at 16, two reach 18 and pad to 20, three end at 20, and four reach 22 and
// pad to 24.
TEST_F(FieldbusEncoders, ShortPdoExtraIsPaddedToWholeWords) {
    const uint16_t words[4] = {0x1111, 0x2222, 0x3333, 0x4444};
    const struct {
        uint16_t n;
        size_t length;
    } cases[] = {{1, 16}, {2, 20}, {3, 20}, {4, 24}};
    answer(1034);
    for (const auto& k : cases) {
        EXPECT_EQ(Bus_WriteRxPdoExtraShort(card(), 1, 8, k.n, words), 0);
        const Bytes b = last();
        EXPECT_EQ(b.size(), k.length) << k.n;
        EXPECT_EQ(mh::test::le16(b, 12), k.n);
        for (uint16_t i = 0; i < k.n; ++i) EXPECT_EQ(mh::test::le16(b, 14 + 2 * i), words[i]);
    }
    firmware().clear_requests();
    // One word above the limit, with real storage behind it, so the refusal is due to the count
    // and not to the pointer.
    std::vector<uint16_t> many(501, 1);
    EXPECT_EQ(Bus_WriteRxPdoExtraShort(card(), 1, 8, 501, many.data()), 2);
    // The form that takes a single number accepts one or two words only; 0 and 3 are the nearest
    // counts outside that range.
    for (uint16_t bad : {0, 3}) EXPECT_EQ(Bus_WriteRxPdoExtra(card(), 1, 8, bad, 1), 2) << bad;
    // A value its words cannot hold as a signed or an unsigned number.
    const struct {
        // One word takes -32768 to 65535 and two take -2147483648 to 4294967295, the signed and
        // unsigned ranges joined. The values lie just outside, such as 65536 and -32769, except
        // 0x12345678, which fits two words but not one. The shifts start from a 64-bit 1 because 1
        // << 32 would overflow an int.
        uint16_t words;
        int64_t value;
    } beyond[] = {{1, 0x10000}, {1, -32769}, {1, 0x12345678}, {2, int64_t{1} << 32}, {2, -(int64_t{1} << 31) - 1}};
    for (const auto& b : beyond) EXPECT_EQ(Bus_WriteRxPdoExtra(card(), 1, 8, b.words, b.value), 2) << b.value;
    EXPECT_TRUE(requests().empty());
}

TEST_F(FieldbusEncoders, ExtraPdoReadsCopyNoMoreThanTheReply) {
    // Two words for the four asked: a short reply, 18, nothing copied.
    answer(1035, Data().u16(0xFFFE).u16(0x0001));
    // Sentinels again: after the short reply the first word must still be 5, and after the
    // two-word read the third must be.
    uint16_t words[4] = {5, 5, 5, 5};
    uint32_t copied = 0;
    EXPECT_EQ(Bus_ReadRxPdoExtra(card(), 1, 0x20, 4, words, &copied), 18);
    EXPECT_EQ(last(), Bytes(Packet(16, 1035).u8(6, 1).i32(8, 0x20).u16(12, 4)));
    EXPECT_EQ(copied, 0u);
    EXPECT_EQ(words[0], 5);
    // The words asked for, all carried.
    answer(1035, Data().u16(0xFFFE).u16(0x0001));
    EXPECT_EQ(Bus_ReadRxPdoExtra(card(), 1, 0x20, 2, words, &copied), 0);
    EXPECT_EQ(copied, 2u);
    EXPECT_EQ(words[0], 0xFFFE);
    EXPECT_EQ(words[1], 1);
    EXPECT_EQ(words[2], 5);
    // The 501-word refusal holds for reading too. The buffer is larger than the count, so its size
    // plays no part in the result.
    uint16_t big[600];
    EXPECT_EQ(Bus_ReadTxPdoExtra(card(), 1, 0x20, 501, big, nullptr), 2);
}

// Distances are sent as 64-bit integers in thousandths: 1.5 becomes 1500 and 1000.125 becomes
// 1000125. The wide mode table holds 0x101, which has no place in a one-byte field and would turn
// into mode 1 if it were cut.
TEST_F(FieldbusEncoders, SyncMovesScaleTruncateAndRefuse) {
    const uint16_t axes[3] = {1, 2, 0x103};
    const double dist[3] = {1.5, -2.25, 1000.125};
    const double extra[3] = {0.1, 2.0, -3.5};
    const uint16_t modes[3] = {1, 0, 0x02};
    const uint16_t wide_modes[3] = {1, 0, 0x101};
    answer(600);
    answer(696);
    answer(601);
    firmware().clear_requests();
    EXPECT_EQ(Motion_BusSyncPmove(card(), 3, axes, dist, wide_modes), 2);  // a mode beyond its byte
    EXPECT_TRUE(firmware().requests().empty());
    ASSERT_EQ(Motion_BusSyncPmove(card(), 3, axes, dist, modes), 0);
    // The layout has 64 fixed slots per block, whatever the axis count: 16-bit axes from 8 end at
    // 136, 64-bit distances from there end at 648, and one-byte modes end at 712. Unused slots
    // stay zero, so the second distance is at 144 and the third at 152.
    Bytes b = last();
    // clang-format off
    Bytes expect = Packet(712, 600).u16(6, 3).u16(8, 1).u16(10, 2).u16(12, 0x103).i64(136, 1500).i64(144, -2250)
                       .i64(152, 1000125).u8(648, 1).u8(649, 0).u8(650, 2);
    // clang-format on
    EXPECT_EQ(b, expect);
    ASSERT_EQ(Motion_BusSyncPmoveExtern(card(), 3, axes, dist, extra, modes), 0);
    b = last();
    // The extended move appends 64 floats to the 712-byte layout, and 712 + 64 * 4 is 968.
    ASSERT_EQ(b.size(), 968u);
    float f = 0;
    // The second float. 2.0 is exact in single precision, whereas 0.1, checked next, must be
    // compared with its own narrowing to float, because the double 0.1 is a different number.
    std::memcpy(&f, b.data() + 712 + 4, 4);
    EXPECT_EQ(f, 2.0f);
    std::memcpy(&f, b.data() + 712, 4);
    EXPECT_EQ(f, static_cast<float>(0.1));
    // The low half of the second distance, showing that the extended form keeps the distances
    // where the plain form has them.
    EXPECT_EQ(mh::test::le32(b, 144), static_cast<uint32_t>(-2250));
    // The velocity move uses the same 712-byte layout without distances, so that block stays zero
    // and the modes are still found at 648.
    ASSERT_EQ(Motion_BusSyncVmove(card(), 2, axes, modes), 0);
    EXPECT_EQ(last(), Bytes(Packet(712, 601).u16(6, 2).u16(8, 1).u16(10, 2).u8(648, 1).u8(649, 0)));

    firmware().clear_requests();
    // One axis more than the 64 slots.
    std::vector<uint16_t> many(65, 1);
    std::vector<double> d(65, 1.0);
    EXPECT_EQ(Motion_BusSyncPmove(card(), 65, many.data(), d.data(), many.data()), 2);
    // NaN has no integer value, so it must be refused before the conversion, which would be
    // undefined behaviour in C++.
    const double bad[1] = {std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(Motion_BusSyncPmove(card(), 1, axes, bad, modes), 2);
    // The input itself fits 64 bits, but scaling makes it 1e20, beyond the largest signed value of
    // about 9.22e18. The range check therefore has to look at the scaled number.
    const double huge[1] = {1e17};
    EXPECT_EQ(Motion_BusSyncPmoveExtern(card(), 1, axes, huge, extra, modes), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(FieldbusEncoders, RepliesAreUnpackedInOrder) {
    // The leading byte is not handed out. The outputs come from the bytes after it, with the
    // 16-bit word between the two single bytes, and distinct values make a swapped pair visible.
    answer(221, Data().u8(0).u8(7).u16(0x2345).u8(9));
    uint8_t b1 = 0, b2 = 0;
    uint16_t word = 0;
    EXPECT_EQ(Bus_GetMasterPara(card(), 3, &b1, &word, &b2), 0);
    EXPECT_EQ(b1, 7);
    EXPECT_EQ(word, 0x2345);
    EXPECT_EQ(b2, 9);
    EXPECT_EQ(last(), Bytes(Packet(8, 221).u8(6, 3)));

    // The cycle count arrives as two 32-bit halves, low half first: 0x10 + (1 << 32) gives
    // 0x100000010. The average stays signed.
    answer(1018, Data().i32(-4).i32(12).i32(0x10).i32(1));
    int32_t avg = 0, mx = 0;
    uint64_t cycles = 0;
    EXPECT_EQ(Bus_GetConsumeTime(card(), &avg, &mx, &cycles), 0);
    EXPECT_EQ(avg, -4);
    EXPECT_EQ(mx, 12);
    EXPECT_EQ(cycles, 0x100000010ull);

    answer(1057, Data().i64(-1500));
    int64_t off = 0;
    EXPECT_EQ(Bus_GetOffsetPos(card(), 5, &off), 0);
    EXPECT_EQ(off, -1500);
    EXPECT_EQ(last(), Bytes(Packet(8, 1057).u8(6, 5)));

    // After the code and two single bytes come 16 zero bytes, the size of the two 64-bit outputs;
    // a shorter reply could not fill them.
    answer(106, Data().u16(0x8110).u8(3).u8(4).zeros(16));
    uint16_t code = 0;
    uint8_t e1 = 0, e2 = 0;
    uint64_t r1 = 0, r2 = 0;
    EXPECT_EQ(Bus_GetCanErrcodeExtern(card(), &code, &e1, &e2, &r1, &r2), 0);
    EXPECT_EQ(code, 0x8110);
    EXPECT_EQ(e2, 4);

    // The card's own status 7 must come back unchanged, and 42 must survive, since a refused reply
    // carries no value to store.
    answer(1045, {}, 7);
    int32_t v = 42;
    EXPECT_EQ(Bus_ReadParameter(card(), 1045, 1, 2, 3, &v), 7);
    EXPECT_EQ(v, 42);
}

TEST_F(FieldbusEncoders, BusLogWithoutARecordStillSends) {
    answer(1050, Data().i64(1).i64(2).i64(3).i64(4));
    // The null record is reported as status 2, yet the request has already gone out, unlike the
    // argument refusals elsewhere in these tests. A check moved ahead of the send would change
    // what the card sees.
    EXPECT_EQ(Bus_GetLog(card(), 5, 6, nullptr), 2);
    EXPECT_EQ(last(), Bytes(Packet(12, 1050).u16(6, 5).u16(8, 6)));
    uint8_t record[32] = {};
    EXPECT_EQ(Bus_GetLog(card(), 5, 6, record), 0);
    // The record is the four 64-bit values back to back, so byte 24 is the low byte of the fourth.
    EXPECT_EQ(record[24], 4);
}

TEST_F(FieldbusEncoders, CountedListsCopyWhatTheirCountNames) {
    // The card claims 700 entries but carries 3: a short reply, nothing written.
    answer(1104, Data().u16(700).u16(11).u16(12).u16(13));
    // 0xAAAA shows that the count is held back along with the entries: a caller must not get 700
    // for a list of 619, nor a count whose entries did not arrive.
    uint16_t count = 0xAAAA;
    uint16_t list[619] = {};
    EXPECT_EQ(Bus_GetSameAliasAddressSlaves(card(), &count, list), 18);
    EXPECT_EQ(count, 0xAAAA);
    EXPECT_EQ(list[2], 0);
    EXPECT_EQ(last(), Bytes(Packet(8, 1104)));
    // 3 named and carried.
    answer(1104, Data().u16(3).u16(11).u16(12).u16(13));
    EXPECT_EQ(Bus_GetSameAliasAddressSlaves(card(), &count, list), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(list[2], 13);
    // The group number travels as 32 bits at offset 8, and the reply has the same shape as before,
    // a count and then its entries.
    answer(1122, Data().u16(1).u16(21));
    EXPECT_EQ(Bus_GetHotConnectGroupSlaves(card(), 4, &count, list), 0);
    EXPECT_EQ(last(), Bytes(Packet(12, 1122).i32(8, 4)));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list[0], 21);

    // The count is handed out as received, but it does not bound the copy: with a count of 2 and
    // three characters in the reply, the third is copied as well.
    answer(1039, Data().u16(2).u8('a').u8('b').u8('c'));
    uint8_t info[1300] = {};
    int16_t n = 0;
    EXPECT_EQ(Bus_GetVendorInfo(card(), 1, info, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(info[2], 'c');
    EXPECT_EQ(info[3], 0);
}

TEST_F(FieldbusEncoders, PdoTraceRequests) {
    // The two arrays are interleaved in the request, as a[0], b[0], a[1], b[1] from offset 16. Two
    // pairs of 4 bytes end the packet at 24.
    const uint16_t a[2] = {0x6064, 0x606C};
    const uint16_t b[2] = {0, 1};
    answer(1061);
    EXPECT_EQ(Bus_StartPdoTrace(card(), 1, 2, 2, 7, a, b), 0);
    // clang-format off
    EXPECT_EQ(last(), Bytes(Packet(24, 1061).u8(6, 1).u16(8, 2).u16(10, 2).i32(12, 7).u16(16, 0x6064).u16(18, 0)
                                .u16(20, 0x606C).u16(22, 1)));
    // clang-format on
    std::vector<uint16_t> many(311, 1);
    EXPECT_EQ(Bus_StartPdoTrace(card(), 1, 2, 311, 7, many.data(), many.data()), 2);

    // The reply claims 5 pairs but carries 2: a short reply, 18, nothing written.
    answer(1062, Data().u16(5).u16(0).i32(-9).u16(1).u16(2).u16(3).u16(4));
    uint16_t count = 0, ia[310] = {}, ib[310] = {};
    int32_t setting = 0;
    EXPECT_EQ(Bus_GetPdoTrace(card(), 1, 2, &count, &setting, ia, ib), 18);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ia[0], 0);
    // The same data with an honest count. The pairs are split back into two arrays, so the second
    // pair, 3 and 4, lands in ia[1] and ib[1].
    answer(1062, Data().u16(2).u16(0).i32(-9).u16(1).u16(2).u16(3).u16(4));
    EXPECT_EQ(Bus_GetPdoTrace(card(), 1, 2, &count, &setting, ia, ib), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(setting, -9);
    EXPECT_EQ(ia[1], 3);
    EXPECT_EQ(ib[1], 4);
}

// Plain and extended calls share command numbers but disagree on polarity: the plain form sends
// and reads the bit inverted, the extended form passes it through. Swapping one for the other
// would flip an output.
TEST_F(FieldbusEncoders, NodeBitsAreInvertedOnlyInThePlainForm) {
    answer(222);
    const struct {
        uint8_t level;
        uint8_t wire;
    } writes[] = {{1, 0}, {0, 1}, {2, 0}};
    // Level 2 goes out as 0, just as level 1 does: a nonzero level counts as on, and only 0 is
    // sent as 1.
    for (const auto& k : writes) {
        EXPECT_EQ(Io_WriteNodeOutbit(card(), 3, 4, k.level), 0);
        EXPECT_EQ(last(), Bytes(Packet(12, 222).u8(6, 3).u8(7, 4).u8(8, k.wire))) << int(k.level);
    }
    // Node and bit appear twice, cut to a byte at 6 and 7 and in full at 10 and 12: 0x103 gives 3
    // and 0x204 gives 4. Level 1 stays 1 on the wire.
    EXPECT_EQ(Io_WriteNodeOutbitExtern(card(), 2, 0x103, 0x204, 1), 0);
    EXPECT_EQ(last(), Bytes(Packet(14, 222).u8(6, 3).u8(7, 4).u8(8, 1).u8(9, 2).u16(10, 0x103).u16(12, 0x204)));

    uint8_t level = 9;
    // One scripted zero serves both reads: the plain form turns it into 1, the extended form
    // returns it as 0.
    answer(224, Data().u8(0));
    EXPECT_EQ(Io_ReadNodeInbit(card(), 3, 4, &level), 0);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(last(), Bytes(Packet(8, 224).u8(6, 3).u8(7, 4)));
    EXPECT_EQ(Io_ReadNodeInbitExtern(card(), 1, 3, 4, &level), 0);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(last(), Bytes(Packet(14, 224).u8(6, 3).u8(7, 4).u8(8, 1).u16(10, 3).u16(12, 4)));
    answer(224, Data().u8(1));
    EXPECT_EQ(Io_ReadNodeInbit(card(), 3, 4, &level), 0);
    EXPECT_EQ(level, 0);
    answer(223, {}, 5);
    // A refused read must not store anything, not even an inverted zero, so 7 has to remain.
    level = 7;
    EXPECT_EQ(Io_ReadNodeOutbit(card(), 3, 4, &level), 5);
    EXPECT_EQ(level, 7);
}

TEST_F(FieldbusEncoders, NodePortsAndAnalogChannels) {
    answer(270);
    // The node 0x105 is sent as its low byte 5 at offset 8 and in full at 16, after the 32-bit
    // port value. The read request has no value, so its full node number moves up to 10.
    EXPECT_EQ(Io_WriteNodeOutportExtern(card(), 2, 0x105, 3, 0xDEADBEEF), 0);
    EXPECT_EQ(last(), Bytes(Packet(20, 270).u16(6, 3).u8(8, 5).u8(9, 2).u32(12, 0xDEADBEEF).u16(16, 0x105)));
    answer(272, Data().u32(0x0000FFFF));
    uint32_t port = 0;
    EXPECT_EQ(Io_ReadNodeInportExtern(card(), 2, 0x105, 3, &port), 0);
    EXPECT_EQ(last(), Bytes(Packet(12, 272).u16(6, 3).u8(8, 5).u8(9, 2).u16(10, 0x105)));
    EXPECT_EQ(port, 0xFFFFu);
    // The plain form has another layout under the same command: the node as one byte at 6 and the
    // port number at 8, in 10 bytes instead of 12.
    EXPECT_EQ(Io_ReadNodeInport(card(), 5, 3, &port), 0);
    EXPECT_EQ(last(), Bytes(Packet(10, 272).u8(6, 5).u16(8, 3)));
    // The reply is a 16-bit signed number that must be sign-extended into the 32-bit output:
    // 0xFC18 is 64536, and 64536 - 65536 is -1000.
    answer(226, Data().u16(0xFC18));
    int32_t da = 0;
    EXPECT_EQ(Io_GetNodeDaOutput(card(), 1, 0, &da), 0);
    EXPECT_EQ(da, -1000);
}

// ---- the scan ----

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A page reply: its own count at 12, entries from 16.
Bytes page(uint16_t own, uint16_t first, uint16_t entries) {
    // The stated count and the entries carried are separate arguments, so a page can lie about
    // itself: page(32, 1, 10) claims 32 and holds 10. Entries are consecutive numbers from first,
    // which lets a test check the joined list by position.
    Data d;
    d.u16(own).u16(0);
    for (uint16_t i = 0; i < entries; ++i) d.u16(static_cast<uint16_t>(first + i));
    return d;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Page 0 returns the total, then pages are requested from 1 on until that many entries have
// arrived. For 70 slaves, pages of 32, 32 and 6 follow, so 4 requests go out. The list and count
// are written only when the whole scan succeeds.
TEST_F(FieldbusEncoders, PagedScanTable) {
    struct Case {
        const char* name;
        uint16_t total;
        std::vector<Bytes> pages;  // replies to pages 1, 2, ...
        int failing_page;          // 0: none
        uint16_t status;
        uint16_t pages_sent;  // including page 0
        uint16_t count;       // written count, 0xBEEF when unwritten
        uint16_t filled;      // entries in the list from 1 on
    };
    // The smaller of a page's count and what is still expected decides how much is taken: a page
    // counting 5 when 32 of 33 are in adds one entry. Fewer entries than counted, or an empty page
    // before the total is reached, ends in 18. A total of 2040 is refused with 100 straight after
    // page 0.
    const Case cases[] = {
        {"no slave", 0, {}, 0, 0, 1, 0, 0},
        {"33 slaves", 33, {page(32, 1, 32), page(1, 33, 1)}, 0, 0, 3, 33, 33},
        {"70 slaves", 70, {page(32, 1, 32), page(32, 33, 32), page(6, 65, 6)}, 0, 0, 4, 70, 70},
        {"a page ends it early", 40, {page(40, 1, 40)}, 0, 0, 2, 40, 40},
        {"page 2 fails: page 1 is not handed out", 70, {page(32, 1, 32), {}}, 2, 3, 3, 0xBEEF, 0},
        {"a page longer than its count: the count's entries", 33, {page(32, 1, 40), page(1, 33, 1)}, 0, 0, 3, 33, 33},
        {"a page counting more than the total still expected", 33, {page(32, 1, 32), page(5, 33, 5)}, 0, 0, 3, 33, 33},
        {"a page carrying 10 entries of its count 32", 33, {page(32, 1, 10)}, 0, 18, 2, 0xBEEF, 0},
        {"pages that end before the total is delivered", 33, {page(32, 1, 32), page(0, 33, 0)}, 0, 18, 3, 0xBEEF, 0},
        {"total above the list", 2040, {}, 0, 100, 1, 0xBEEF, 0},
    };
    for (const Case& k : cases) {
        // A scan may stop before using its scripted pages, and a leftover reply would then be
        // given to the next case.
        firmware().clear_scripts();
        firmware().clear_requests();
        // One-shot replies are used up in the order they were added, so the total has to be queued
        // before the pages.
        answer_once(1037, Data().u16(k.total));
        for (size_t i = 0; i < k.pages.size(); ++i) {
            if (static_cast<int>(i + 1) == k.failing_page) answer_once(1037, {}, 3);
            else answer_once(1037, k.pages[i]);
        }
        // The spare zero entries keep the check just past the last filled one inside the vector,
        // and any extra entry written there would show as nonzero.
        std::vector<uint16_t> list(kBusScanEntriesMax + 8, 0);
        uint16_t count = 0xBEEF;
        EXPECT_EQ(Bus_StartConnectPaged(card(), 2, list.data(), &count), k.status) << k.name;
        const auto sent = requests();
        ASSERT_EQ(sent.size(), k.pages_sent) << k.name;
        for (size_t p = 0; p < sent.size(); ++p)
            EXPECT_EQ(sent[p].bytes, Bytes(Packet(12, 1037).u16(6, 2).u16(8, static_cast<uint16_t>(p)))) << k.name;
        EXPECT_EQ(count, k.count) << k.name;
        for (uint16_t i = 0; i < k.filled; ++i) ASSERT_EQ(list[i], i + 1) << k.name << " entry " << i;
        EXPECT_EQ(list[k.filled], 0) << k.name << ": nothing past the total";
    }
}

// The unpaged scan gets its count and entries in one reply, and its 8-byte request has no page
// number; the paged form needs 12 bytes for it.
TEST_F(FieldbusEncoders, SingleScanOverTheLongChannel) {
    Data d;
    d.u16(600);
    for (uint16_t i = 0; i < 600; ++i) d.u16(static_cast<uint16_t>(i + 1));
    answer(1037, d);
    std::vector<uint16_t> list(kBusScanEntriesMax, 0);
    uint16_t count = 0;
    EXPECT_EQ(Bus_StartConnect(card(), 1, list.data(), &count), 0);
    EXPECT_EQ(last(), Bytes(Packet(8, 1037).u16(6, 1)));
    EXPECT_EQ(count, 600);
    EXPECT_EQ(list[599], 600);
    // A total of 0 ends the paged scan after page 0, so this single script is enough.
    answer(1089, Data().u16(0));
    EXPECT_EQ(Bus_StartConnectExPaged(card(), 1, list.data(), &count), 0);
    EXPECT_EQ(last().size(), 12u);
    EXPECT_EQ(count, 0);
}
TEST_F(FieldbusEncoders, MixedFieldAndBlockLayouts) {
    // Axes 1 and 33 become a two-word bit mask: axis 1 is bit 1 of the first word, and 33 - 32 is
    // bit 1 of the second. Both words are therefore 2 in the multi-axis rows.
    const uint16_t axes[] = {1, 33};
    const int32_t values[] = {10, 20};
    const uint8_t od[] = {0xAA, 0xBB};
    const uint8_t reg[] = {1, 2, 3};
    const uint8_t persistent[] = {1, 2, 3, 4, 5};
    const uint8_t lib_param[] = {9, 8};
    const uint16_t trace_axes[] = {3, 4};
    const uint16_t table_axes[] = {1, 44};
    const uint16_t start_axes[] = {5};
    const double delays[] = {0.5};
    // Several rows pack or reinterpret their numbers. Adding data puts the count above the axis, 2
    // << 16 | 3. The trace cycle 0xFEDC is sign-extended from 16 bits, 65244 - 65536 = -0x124, and
    // 0x8001 likewise becomes -0x7FFF. The 64-bit argument 0x100000002 is split low word first,
    // into 2 and 1. The calibration row sends its last argument at 16, ahead of the double at 20.
    const RequestCase cases[] = {
        {"torque move", [](CardContext* c) { return Bus_TorqueMove(c, 3, -2, 1, 1.5, 4); },
         Packet(24, 1073).u16(6, 3).i32(8, -2).u16(12, 1).f64(14, 1.5).u16(22, 4)},
        {"change torque", [](CardContext* c) { return Bus_ChangeTorque(c, 3, -7); },
         Packet(12, 1074).u16(6, 3).i32(8, -7)},
        {"el stop mode", [](CardContext* c) { return Bus_SetElStopMode(c, 2, 1, 0.25, 7); },
         Packet(28, 1084).i32(8, 2).i32(12, 1).f64(16, 0.25).i32(24, 7)},
        {"write parameter", [](CardContext* c) { return Bus_WriteParameter(c, 1, 2, 3, 0x12345678); },
         Packet(26, 1044).u16(6, 1).u16(8, 2).u16(10, 3).i32(12, 0x12345678)},
        {"auto log", [](CardContext* c) { return Bus_ConfigAutoLog(c, 1, 2, 3, 4, 5, -2); },
         Packet(20, 1048).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).u16(14, 5).i32(16, -2)},
        {"system time", [](CardContext* c) { return Bus_SetSystemTime(c, 2026, 12, 15, 19, 20, 30); },
         Packet(18, 972).u16(6, 2026).u16(8, 12).u16(10, 15).u16(12, 19).u16(14, 20).u16(16, 30)},
        {"slave eeprom", [](CardContext* c) { return Bus_WriteSlaveEeprom(c, 9); }, Packet(10, 1047).u16(6, 9)},
        {"bus reset", [](CardContext* c) { return Bus_Reset(c, kBusResetEtc); }, Packet(8, 247).u8(6, 2)},
        {"soft reset", [](CardContext* c) { return Bus_SoftReset(c); }, Packet(6, 80)},
        {"master state",
         [](CardContext* c) {
             uint32_t v;
             return Bus_GetMasterState(c, &v);
         },
         Packet(8, 1033).u8(6, 2)},
        {"pdo add data", [&](CardContext* c) { return Bus_PdoBufferAddData(c, 3, 2, values); },
         Packet(20, 721).i32(8, 2 << 16 | 3).i32(12, 10).i32(16, 20)},
        {"pdo add data multi", [&](CardContext* c) { return Bus_PdoBufferAddDataMulti(c, 2, axes, 1, values); },
         Packet(24, 722).i32(8, 2).i32(12, 2).i32(16, 1).i32(20, 10)},
        {"pdo start multi", [&](CardContext* c) { return Bus_PdoBufferStartMulti(c, 2, axes, nullptr); },
         Packet(16, 718).i32(8, 2).i32(12, 2)},
        {"node od block", [&](CardContext* c) { return Bus_SetNodeOdBlock(c, 1, 0x01020304, 0x2000, 3, 2, od); },
         Packet(24, 1075).u8(6, 1).u32(7, 0x01020304).u16(11, 0x2000).u8(13, 3).u32(17, 2).u8(21, 0xAA).u8(22, 0xBB)},
        {"write slave register", [&](CardContext* c) { return Bus_WriteSlaveRegister(c, 0x1001, 0x130, 3, reg); },
         Packet(16, 1097).u16(6, 0x1001).u16(8, 0x130).u16(10, 3).u8(12, 1).u8(13, 2).u8(14, 3)},
        {"trace start", [&](CardContext* c) { return Trace_Start(c, 2, trace_axes); },
         Packet(14, 5300).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4)},
        {"trace stop", [](CardContext* c) { return Trace_Stop(c); }, Packet(8, 5300)},
        {"trace config", [](CardContext* c) { return Trace_SetConfig(c, 0xFEDC, -1, 2, 3, 4, 0x55, 0x100000002ull); },
         Packet(40, 730).i32(8, -0x124).i32(12, -1).i32(16, 2).i32(20, 3).i32(24, 4).i32(28, 0x55).i32(32, 2).i32(36,
                                                                                                                  1)},
        {"trace object", [](CardContext* c) { return Trace_AddConfigObject(c, 0x8001, 2, 3, 4, 5); },
         Packet(28, 733).i32(8, -0x7FFF).i32(12, 2).i32(16, 3).i32(20, 4).i32(24, 5)},
        {"trace source", [](CardContext* c) { return Trace_SetSource(c, 0xF2); }, Packet(8, 5301).u8(6, 0xF2)},
        {"message buffer", [](CardContext* c) { return MessageBuffer_Enable(c, 1, 1000, 0xFE); },
         Packet(20, 745).i32(8, 1).i32(12, 1000).i32(16, 0xFE)},
        {"persistent write", [&](CardContext* c) { return Card_PersistentWrite(c, 16, 5, persistent); },
         Packet(24, 380).i32(8, 16).i32(12, 5).u8(16, 1).u8(17, 2).u8(18, 3).u8(19, 4).u8(20, 5)},
        {"user library", [](CardContext* c) { return UserLib_Load(c, "ab", 3); },
         Packet(10, 11000).u8(6, 'a').u8(7, 'b')},
        {"user parameter", [&](CardContext* c) { return UserLib_SetParameter(c, 7, lib_param, 2); },
         Packet(13, 11001).i32(6, 7).u8(10, 9).u8(11, 8)},
        {"table move", [&](CardContext* c) { return Table_Move(c, 2, table_axes); },
         Packet(10, 128).u8(6, 2).u8(7, 1).u8(8, 44)},
        {"continuous start", [&](CardContext* c) { return Table_StartPvtContinuous(c, 1, start_axes, delays); },
         Packet(18, 561).u16(6, 1).u16(8, 5).f64(10, 0.5)},
        {"pos calibrate", [](CardContext* c) { return Comp_SetPosCalibrate(c, 2, 50, 0.125, 1); },
         Packet(28, 634).i32(8, 2).i32(12, 50).i32(16, 1).f64(20, 0.125)},
        {"datasheet enable", [](CardContext* c) { return Comp_SetLeadscrewDatasheetEnable(c, 2, 1, 300); },
         Packet(20, 632).i32(8, 2).i32(12, 1).i32(16, 300)},
    };
    expect_requests(cases, 8);
}

// The first two arguments of the node query share one 16-bit field, the first in the high byte: 1
// and 0x02 give 0x102.
TEST_F(FieldbusEncoders, QueriesSendTheirArguments) {
    uint8_t nodes[16] = {};
    uint32_t available = 0;
    uint8_t data[4] = {};
    uint8_t od[4] = {};
    const RequestCase cases[] = {
        {"slave nodes", [&](CardContext* c) { return Bus_GetSlaveNodes(c, 1, 0x02, nodes, 0, &available); },
         Packet(8, 219).u16(6, 0x102)},
        {"read slave register", [&](CardContext* c) { return Bus_ReadSlaveRegister(c, 0x1001, 0x130, 2, data); },
         Packet(12, 1096).u16(6, 0x1001).u16(8, 0x130).u16(10, 2)},
        {"get node od block", [&](CardContext* c) { return Bus_GetNodeOdBlock(c, 1, 5, 0x2000, 3, 4, od); },
         Packet(22, 1076).u8(6, 1).u32(7, 5).u16(11, 0x2000).u8(13, 3).u32(17, 4)},
    };
    // The register read asks for 2 bytes and the block read for 4, so 16 reply bytes leave neither
    // short.
    expect_requests(cases, 16);
}

TEST_F(FieldbusEncoders, CountsAboveTheLayoutAreRefusedUnsent) {
    // One element above the limit, so the count under test matches storage that exists.
    const int32_t values[kPdoBufferAddDataMultiMax + 1] = {};
    const uint16_t axes[kTraceAxesMax + 1] = {};
    const uint8_t bytes[kBusRegisterWriteMax + 2] = {};
    // The numeric rows use values that would look valid if cut to their field: 0x10005 would
    // become 5, 0x102 would become 2 and 0x1FF would become 0xFF. They must be refused rather than
    // sent as a different setting.
    const std::pair<const char*, std::function<uint16_t(CardContext*)>> cases[] = {
        {"pdo add data", [&](CardContext* c) { return Bus_PdoBufferAddData(c, 0, kPdoBufferAddDataMax + 1, values); }},
        {"pdo add data multi",
         [&](CardContext* c) { return Bus_PdoBufferAddDataMulti(c, 1, axes, kPdoBufferAddDataMultiMax + 1, values); }},
        {"trace axes", [&](CardContext* c) { return Trace_Start(c, kTraceAxesMax + 1, axes); }},
        {"od block",
         [&](CardContext* c) { return Bus_SetNodeOdBlock(c, 0, 1, 0x2000, 0, kBusOdBlockDataMax + 1, bytes); }},
        {"table move", [&](CardContext* c) { return Table_Move(c, kTableMoveMaxAxes + 1, axes); }},
        {"persistent", [&](CardContext* c) { return Card_PersistentWrite(c, 0, kPersistentTransferMax + 1, bytes); }},
        // numbers beyond the field they travel in
        {"trace config, cycle 0x12345", [](CardContext* c) { return Trace_SetConfig(c, 0x12345, -1, 2, 3, 4, 5, 6); }},
        {"trace config, type -32769", [](CardContext* c) { return Trace_SetConfig(c, 1, -1, -32769, 3, 4, 5, 6); }},
        {"trace object, bytes 0x10005", [](CardContext* c) { return Trace_AddConfigObject(c, 1, 2, 3, 4, 0x10005); }},
        {"trace source 0x102", [](CardContext* c) { return Trace_SetSource(c, 0x102); }},
        {"message buffer, console 0x1FF", [](CardContext* c) { return MessageBuffer_Enable(c, 1, 1000, 0x1FF); }},
    };
    for (const auto& [name, call] : cases) {
        firmware().clear_requests();
        EXPECT_EQ(call(card()), mh::card::kCardBadArgument) << name;
        EXPECT_TRUE(firmware().requests().empty()) << name;
    }
    // Kept out of the table because an oversized register write is answered with 18, not with
    // kCardBadArgument; it still must not reach the card.
    EXPECT_EQ(Bus_WriteSlaveRegister(card(), 1, 0, kBusRegisterWriteMax + 1, bytes), 18);
    EXPECT_TRUE(firmware().requests().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
