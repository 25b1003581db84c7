// The encoder framework against a fake exchange: request bytes, limits, reply reads past the
// end, the layout packer and its validator, and chunked transfers.
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <functional>
#include <vector>

#include "card_access/chunked.h"
#include "card_access/packet_codec.h"
#include "card_commands/layout.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::card;
using namespace mh::cardcmd;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Records every request and answers with a canned reply (length word set from its size).
struct FakeExchange {
    // One entry per call, cut to the request's own length word, so bytes behind that length are
    // not seen here.
    std::vector<std::vector<uint8_t>> requests;
    std::vector<uint8_t> reply;  // copied to the reply buffer when not empty
    // Used for every request as long as status_for is empty.
    uint16_t status = 0;
    std::function<uint16_t(size_t)> status_for;  // optional, by request number
    // Stays false once one exchange has found a byte that is not zero, so a single check at the
    // end covers all calls.
    bool reply_was_zeroed = true;
    // Number of reply bytes checked for zero. The reply buffer handed in must be at least this
    // long.
    size_t reply_capacity = 1252;

    uint16_t operator()(uint8_t* req, uint8_t* rep) {
        const uint16_t len = wire::load<uint16_t>(req);
        requests.emplace_back(req, req + len);
        // Has to run before the canned reply is copied in, or it would look at the fake's own
        // bytes.
        for (size_t i = 0; i < reply_capacity; ++i) reply_was_zeroed = reply_was_zeroed && rep[i] == 0;
        if (!reply.empty()) std::memcpy(rep, reply.data(), reply.size());
        // The request has already been stored, so size() - 1 gives the first call the number 0.
        return status_for ? status_for(requests.size() - 1) : status;
    }
};

// Builds a reply of zeros, sets its length word and then places the listed bytes. Offsets are
// absolute and unchecked, so they must be below length, and length must be at least 2 for the
// length word.
std::vector<uint8_t> reply_with(size_t length, std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
    std::vector<uint8_t> r(length, 0);
    wire::store<uint16_t>(r.data(), static_cast<uint16_t>(length));
    for (auto [off, v] : bytes) r[off] = v;
    return r;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(RequestWriter, HeaderAndLittleEndianFieldsOverZeroedBuffer) {
    Request<> r(0x1234, 20);
    // The i32 at 10 and the f32 at 14 are not on multiples of four, so the writer has to work at
    // any offset. 1.5f is 0x3FC00000, which gives the bytes 00 00 C0 3F.
    r.u8(6, 0xAB).u16(8, 0x0102).i32(10, -2).f32(14, 1.5f);
    ASSERT_TRUE(r.ok());
    const uint8_t expected[20] = {20,   0,    0x34, 0x12, 0,    0,    0xAB, 0,    0x02, 0x01,
                                  0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0,    0};
    EXPECT_EQ(0, std::memcmp(r.data(), expected, sizeof expected));
    // Everything between the request's length and the buffer limit must still be zero.
    for (size_t i = 20; i < r.limit(); ++i) ASSERT_EQ(r.data()[i], 0) << i;
}

TEST(RequestWriter, VariantLimits) {
    EXPECT_EQ(Request<ExchangeVariant::kStandard>(1, 6).limit(), 1256u);
    EXPECT_EQ(Request<ExchangeVariant::k2k>(1, 6).limit(), 1256u);
    EXPECT_EQ(Request<ExchangeVariant::k4k>(1, 6).limit(), 4096u);
    EXPECT_EQ(Request<ExchangeVariant::kLong>(1, 6).limit(), 3600u);
    // Request and reply limits are separate: k2k takes requests up to 1256 bytes but replies up to
    // 2044, and k4k has 4096 and 4092.
    EXPECT_EQ(exchange_limits(ExchangeVariant::k2k).reply_bytes, 2044u);
    EXPECT_EQ(exchange_limits(ExchangeVariant::k4k).reply_bytes, 4092u);
}

TEST(RequestWriter, WritePastTheLimitFailsWithoutWriting) {
    Request<> r(7, 1256);
    // Ends exactly at 1256, the last position that still fits.
    r.u32(1252, 0x11223344);
    EXPECT_TRUE(r.ok());
    r.u32(1253, 0xFFFFFFFF);  // would end at 1257
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status(), kCardBadArgument);
    // The refused write would have overlapped three of these four bytes, so the old value proves
    // that nothing was written in part.
    EXPECT_EQ(wire::load<uint32_t>(r.data() + 1252), 0x11223344u);

    Request<> huge_offset(7, 8);
    // SIZE_MAX - 2 plus 3 wraps to 0, so a check that simply adds offset and size would let this
    // pass.
    huge_offset.bytes(SIZE_MAX - 2, "abc", 3);
    EXPECT_FALSE(huge_offset.ok());

    Request<> too_long(7, 1257);
    EXPECT_FALSE(too_long.ok());
    // Four bytes cannot hold the six-byte header.
    Request<> too_short(7, 4);
    EXPECT_FALSE(too_short.ok());
}

TEST(RequestWriter, FailedRequestIsNeverSent) {
    FakeExchange fake;
    // The length is over the limit from the start, so the request has already failed before any
    // field is written.
    Request<> r(7, 1300);
    Reply<> reply;
    EXPECT_EQ(transact_with(fake, r, reply), kCardBadArgument);
    EXPECT_TRUE(fake.requests.empty());
}

TEST(RequestWriter, ReplyIsZeroedBeforeEveryExchange) {
    FakeExchange fake;
    fake.reply = reply_with(16, {{12, 0x55}});
    Reply<> reply;
    Request<> r(7, 6);
    EXPECT_EQ(transact_with(fake, r, reply), 0);
    EXPECT_EQ(decode(reply, [](const Fields& f) { return f.u8(12); }).value, 0x55);
    // From here the fake leaves the reply buffer alone, so the 0x55 of the first exchange would
    // still be there if the buffer were not cleared between calls.
    fake.reply.clear();
    EXPECT_EQ(transact_with(fake, r, reply), 0);
    EXPECT_TRUE(fake.reply_was_zeroed);
    // The exchange succeeds, but the zeroed length word is 0, so a read at 12 lies beyond the
    // reply.
    EXPECT_EQ(decode(reply, [](const Fields& f) { return f.u8(12); }).status, wire::kShortReply);
}

// The card's decode reads within the reply's own length word (clamped to the buffer), absolute
// offsets from the length at 0.
TEST(CardDecode, ReadsWithinTheReplysLengthWord) {
    FakeExchange fake;
    fake.reply = reply_with(18, {{12, 0xD4}, {13, 0xC3}, {14, 0xB2}, {15, 0xA1}, {16, 0xEE}, {17, 0xEE}});
    Reply<> reply;
    Request<> r(7, 6);
    ASSERT_EQ(transact_with(fake, r, reply), 0);
    EXPECT_EQ(reply.length(), 18u);
    // Reads right up to the end of the reply: the u16 at 16 ends at 18.
    const auto whole = decode(reply, [](const Fields& f) { return std::pair{f.u32(12), f.u16(16)}; });
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.value.first, 0xA1B2C3D4u);
    EXPECT_EQ(whole.value.second, 0xEEEE);
    EXPECT_EQ(decode(reply, [](const Fields& f) { return f.u16(17); }).status, wire::kShortReply);  // straddles
    // Four items of two bytes from 12 would end at 20, beyond the 18 bytes of the reply; three end
    // exactly at 18 and pass.
    EXPECT_EQ(decode(reply, [](const Fields& f) { return f.count(4, 12, 2); }).status, wire::kShortReply);
    EXPECT_EQ(decode(reply, [](const Fields& f) { return f.count(3, 12, 2); }).status, 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
// The row gives the command, 321, the request length, 20, and then the fields, each with its
// offset, wire type, argument slot and an optional conversion.
MH_CARD_LAYOUT(Sample_Set, 321, 20, kStandard, in(6, Wire::kU8, 0), in(8, Wire::kI32, 1, Conv::kTimes1000),
               in(12, Wire::kF32, 2), in(16, Wire::kU16, 3));
// Slots of in and out fields are numbered separately, both from 0. The request is only 8 bytes,
// while the out fields reach up to 22 in the reply.
MH_CARD_LAYOUT(Sample_Get, 322, 8, kStandard, in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
               out(14, Wire::kI32, 1, Conv::kDiv1000), out(18, Wire::kF32, 2));
// The validator also runs at compile time, so a bad row stops the build. The two numbers are the
// expected counts of in and out slots.
static_assert(layout_fault(Sample_Set_layout, 4, 0).empty());
static_assert(layout_fault(Sample_Get_layout, 1, 3).empty());
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Layout, PacksArgumentsByTheRow) {
    FakeExchange fake;
    // The argument types need not match the wire types. 12.3456 times 1000 is 12345.6 and is
    // rounded to 12346, the double 2.5 is narrowed to a float, and the int 0x2345 fits the u16.
    const Value args[] = {uint8_t{3}, 12.3456, 2.5, 0x2345};
    EXPECT_EQ(run_layout_any(fake, Sample_Set_layout, args, {}), 0);
    ASSERT_EQ(fake.requests.size(), 1u);
    const uint8_t expected[20] = {20, 0, 0x41, 0x01, 0, 0, 3, 0, 0x3A, 0x30, 0, 0, 0, 0, 0x20, 0x40, 0x45, 0x23, 0, 0};
    ASSERT_EQ(fake.requests[0].size(), 20u);
    EXPECT_EQ(0, std::memcmp(fake.requests[0].data(), expected, 20));  // 12346 = 0x303A
}

// A value its field cannot carry fails the request: 2, and nothing reaches the exchange.
TEST(Layout, RefusesValuesBeyondTheirFieldsAndNaN) {
    struct Case {
        const char* what;
        Value args[4];
    };
    // Each row spoils one argument and keeps the other three valid, so the refusal can only come
    // from that one. The two integer cases are exactly one above the field's maximum, 65535 and
    // 255.
    const Case cases[] = {
        {"u16 one past", {uint8_t{3}, 1.0, 2.5, 0x10000}},
        {"u8 one past", {uint16_t{256}, 1.0, 2.5, 1}},
        {"x1000 beyond i32", {uint8_t{3}, 1e12, 2.5, 1}},
        {"x1000 of a NaN", {uint8_t{3}, std::nan(""), 2.5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeExchange fake;
        EXPECT_EQ(run_layout_any(fake, Sample_Set_layout, c.args, {}), kCardBadArgument);
        EXPECT_TRUE(fake.requests.empty());
    }
}

TEST(Layout, UnpacksTheReplyAndRefusesAShortOne) {
    FakeExchange fake;
    // 22 bytes are just enough for the float at 18. Its two low bytes stay zero, so 0x80 and 0x3F
    // at 20 and 21 make 0x3F800000, which is 1.0f.
    fake.reply = reply_with(
        22, {{12, 0x34}, {13, 0x12}, {14, 0xC8}, {15, 0xFA}, {16, 0xFF}, {17, 0xFF}, {20, 0x80}, {21, 0x3F}});
    uint16_t a = 0;
    double b = 0;
    float c = 0;
    const Value args[] = {5};
    // The order must follow the out slots of the row, and each pointer's type is the caller's own:
    // the i32 divided by 1000 goes into a double.
    const OutRef outs[] = {&a, &b, &c};
    EXPECT_EQ(run_layout_any(fake, Sample_Get_layout, args, outs), 0);
    EXPECT_EQ(a, 0x1234);
    EXPECT_DOUBLE_EQ(b, -1.336);  // 0xFFFFFAC8 = -1336
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_EQ(fake.requests[0][6], 5);

    fake.reply = reply_with(20, {{12, 0x99}});  // the float at 18 is cut off
    a = 7;
    EXPECT_EQ(run_layout_any(fake, Sample_Get_layout, args, outs), kCardBadReplyLength);
    // The u16 at 12 was complete and held 0x99, but no output is written unless the whole reply
    // fits.
    EXPECT_EQ(a, 7);

    // The reply is still too short, yet the card's own status wins over the length error.
    fake.status = 24;
    EXPECT_EQ(run_layout_any(fake, Sample_Get_layout, args, outs), 24);
    EXPECT_EQ(a, 7);
}

TEST(Layout, ValidatorFindsEveryKindOfFault) {
    struct Case {
        const char* what;
        Layout layout;
        size_t in_slots;
        size_t out_slots;
    };
    // The u32 covers bytes 6 to 9, so the u8 at 8 falls inside it.
    static constexpr Field kOverlap[] = {in(6, Wire::kU32, 0), in(8, Wire::kU8, 1)};
    // Ends at 10 while the row below declares a length of 8.
    static constexpr Field kPastLength[] = {in(6, Wire::kU32, 0)};
    // Offset 4 is still within the six-byte request header.
    static constexpr Field kInHeader[] = {in(4, Wire::kU16, 0)};
    // Reply data starts at 12, so a reply field at 8 is too early.
    static constexpr Field kReplyEarly[] = {out(8, Wire::kU32, 0)};
    // Ends at 1254, too far for the standard reply but within the 4092 bytes of k4k, which the
    // last check of this test relies on.
    static constexpr Field kReplyPastLimit[] = {out(1250, Wire::kU32, 0)};
    static constexpr Field kSlotTwice[] = {in(6, Wire::kU8, 0), in(8, Wire::kU8, 0)};
    static constexpr Field kScaledFloat[] = {in(6, Wire::kF32, 0, Conv::kTimes1000)};
    // Valid by itself; its cases go wrong only through the slot counts or the length given with
    // it.
    static constexpr Field kOne[] = {in(6, Wire::kU8, 0)};
    const Case cases[] = {
        {"overlap", {"x", 1, 12, ExchangeVariant::kStandard, kOverlap}, 2, 0},
        {"past length", {"x", 1, 8, ExchangeVariant::kStandard, kPastLength}, 1, 0},
        {"in header", {"x", 1, 8, ExchangeVariant::kStandard, kInHeader}, 1, 0},
        {"reply before data", {"x", 1, 6, ExchangeVariant::kStandard, kReplyEarly}, 0, 1},
        {"reply past limit", {"x", 1, 6, ExchangeVariant::kStandard, kReplyPastLimit}, 0, 1},
        {"slot twice", {"x", 1, 10, ExchangeVariant::kStandard, kSlotTwice}, 2, 0},
        {"scaled float", {"x", 1, 10, ExchangeVariant::kStandard, kScaledFloat}, 1, 0},
        {"missing argument", {"x", 1, 8, ExchangeVariant::kStandard, kOne}, 2, 0},
        {"argument without row slot", {"x", 1, 8, ExchangeVariant::kStandard, kOne}, 0, 0},
        {"length over limit", {"x", 1, 1257, ExchangeVariant::kStandard, kOne}, 1, 0},
    };
    for (const Case& c : cases) EXPECT_FALSE(layout_fault(c.layout, c.in_slots, c.out_slots).empty()) << c.what;
    // The same field is accepted with the larger variant, so the fault above came from the
    // variant's limit and not from the field.
    const Layout reply_4k{"x", 1, 6, ExchangeVariant::k4k, kReplyPastLimit};
    EXPECT_TRUE(layout_fault(reply_4k, 0, 1).empty());
}

TEST(Chunked, NumbersChunksAndRebuildsTheHeaderEachTime) {
    FakeExchange fake;
    std::vector<uint8_t> data(25);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
    struct Case {
        uint16_t first;
        size_t total;
        std::vector<uint16_t> numbers;
    };
    // The last chunk carries 0xFFFF and not its own number, even when it is the only one. 25 items
    // by ten give chunks of 10, 10 and 5; 20 items give two chunks and no empty third; a total of
    // 0 still sends one chunk without items.
    const Case cases[] = {
        {0, 25, {0, 1, 0xFFFF}}, {1, 25, {1, 2, 0xFFFF}}, {0, 10, {0xFFFF}}, {0, 20, {0, 0xFFFF}}, {0, 0, {0xFFFF}},
    };
    for (const Case& c : cases) {
        fake.requests.clear();
        // Command 0 is only a placeholder: each chunk gets command 500 from the plan, as checked
        // below.
        Request<> req(0, 6);
        Reply<> reply;
        const ChunkPlan plan{500, c.first, c.total, 10};
        // The callback writes from offset 6 on and sets the length for its item count. Command and
        // chunk number at 2 and 4 are left to send_chunks.
        const uint16_t st = send_chunks(fake, plan, req, reply, [&](PacketWriter& w, const ChunkInfo& ci) {
            w.u16(6, static_cast<uint16_t>(ci.item_count));
            w.bytes(8, data.data() + ci.first_item, ci.item_count);
            w.length(8 + ci.item_count);
        });
        EXPECT_EQ(st, 0);
        ASSERT_EQ(fake.requests.size(), c.numbers.size());
        size_t item = 0;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            const auto& r = fake.requests[i];
            EXPECT_EQ(wire::load<uint16_t>(r.data() + 2), 500);
            EXPECT_EQ(wire::load<uint16_t>(r.data() + 4), c.numbers[i]);
            const uint16_t n = wire::load<uint16_t>(r.data() + 6);
            EXPECT_EQ(r.size(), 8u + n);
            EXPECT_EQ(0, std::memcmp(r.data() + 8, data.data() + item, n));
            item += n;
        }
        // Together with the running comparison above, this shows that no item is lost, repeated or
        // sent out of order.
        EXPECT_EQ(item, c.total);
    }
}

TEST(Chunked, ShorterChunkCarriesNoBytesOfThePreviousOne) {
    FakeExchange fake;
    Request<> req(0, 6);
    Reply<> reply;
    // Each chunk writes its own fixed length; the last carries 1 byte, the rest must read zero.
    send_chunks(fake, ChunkPlan{9, 0, 5, 4}, req, reply, [](PacketWriter& w, const ChunkInfo& ci) {
        // The first chunk puts 0xAA in bytes 8 to 11 and the second only in byte 8, while both are
        // 12 bytes long. Bytes 9 to 11 of the second would still hold 0xAA if the request were not
        // cleared between chunks.
        for (size_t i = 0; i < ci.item_count; ++i) w.u8(8 + i, 0xAA);
        w.length(12);
    });
    ASSERT_EQ(fake.requests.size(), 2u);
    EXPECT_EQ(fake.requests[1][8], 0xAA);
    EXPECT_EQ(fake.requests[1][9], 0);
    EXPECT_EQ(fake.requests[1][11], 0);
}

TEST(Chunked, FirstFailureEndsTheTransferAndTooManyChunksAreRefused) {
    FakeExchange fake;
    // Numbers start at 0, so it is the second request that fails.
    fake.status_for = [](size_t n) -> uint16_t { return n == 1 ? 3 : 0; };
    Request<> req(0, 6);
    Reply<> reply;
    auto fill = [](PacketWriter& w, const ChunkInfo&) { w.length(8); };
    EXPECT_EQ(send_chunks(fake, ChunkPlan{9, 0, 100, 10}, req, reply, fill), 3);
    // The plan has ten chunks; none is sent after the failing second one.
    EXPECT_EQ(fake.requests.size(), 2u);

    fake.requests.clear();
    // 70000 chunks of one item are more than a 16-bit chunk number can count.
    EXPECT_EQ(send_chunks(fake, ChunkPlan{9, 1, 70000, 1}, req, reply, fill), kCardBadArgument);
    // The number of chunks is checked up front, so not even the first one goes out.
    EXPECT_TRUE(fake.requests.empty());
    // No items per chunk would never finish the transfer, so the plan is refused.
    EXPECT_EQ(send_chunks(fake, ChunkPlan{9, 0, 10, 0}, req, reply, fill), kCardBadArgument);

    // A chunk whose fill overflows the request is not sent.
    auto overflow = [](PacketWriter& w, const ChunkInfo&) { w.length(5000); };
    // 5000 is above the 1256-byte limit of the request, so the length call in the callback marks
    // it as failed.
    EXPECT_EQ(send_chunks(fake, ChunkPlan{9, 0, 1, 1}, req, reply, overflow), kCardBadArgument);
    EXPECT_TRUE(fake.requests.empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
