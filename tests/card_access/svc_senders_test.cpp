// Generic and fixed-command senders against the simulated card: request bytes per shape, size
// limits, capacity checks and the list-command selection matrix.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"
#include "card_commands/compare.h"
#include "support/card_fixture.h"
#include "support/debug_capture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::card;
using mh::sim::CardAnswer;
using mh::test::le16;
using mh::test::le32;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Drives the card senders against a simulated card and checks both directions of the exchange. A
// test queues reply data, calls a sender, then compares the returned status and output variables,
// and often the raw request the simulated card recorded. The simulated card, its recorded requests
// and its queued answers are state shared by the steps of a test, so replies must be queued before
// the call that uses them, and recorded requests cleared before they are counted.
class CardSenders : public mh::test::SimCardTest {
protected:
    // Each reply answers the next request of its command only.
    void answer(uint16_t command, std::vector<uint8_t> data, int32_t status = 0) {
        // The data is what follows the 12-byte reply header: ten bytes here make a reply of length
        // 22. Offsets such as "from byte 16" count from the start of the reply, so byte 16 is
        // data[4].
        answer_once(command, std::move(data), status);
    }
};

// Packs values as little-endian 32-bit words whatever the host's byte order, so 0x01020304 becomes
// 4, 3, 2, 1. The counted replies are built with it: the first word is the count, the values
// follow.
std::vector<uint8_t> u32s(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Pins the exact layout of requests. Bytes 0 and 1 hold the total length and bytes 2 and 3 the
// command, both little-endian, so 600 (0x258) appears as 0x58, 2; arguments start at byte 6. The
// senders' results are ignored, because only what went out matters here.
TEST_F(CardSenders, RequestBytesPerShape) {
    // A length of 5 shows the padding: 6 + 5 = 11 is rounded up to 12, while 4 bytes give 10 with
    // no padding. An empty block still takes two zero bytes, giving 8.
    const uint8_t block5[5] = {1, 2, 3, 4, 5};
    // Arrays of 32-bit values start at byte 8, after two zero bytes, whereas the single value of
    // card_send_id_i32_bytes sits directly at byte 6. Moving either breaks the byte lists below.
    const int32_t i32s[2] = {-1, 0x01020304};
    const uint16_t u16s[3] = {0xA1A2, 0xB1B2, 0xC1C2};
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        // The complete packet, including length field and padding. The byte-block query is the odd
        // one: 2 bytes give 6 + 2 + 1 = 9, one trailing zero and no rounding to an even length.
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"id", [](CardContext* c) { return card_send_id(c, 600); }, {6, 0, 0x58, 2, 0, 0}},
        {"id_u8", [](CardContext* c) { return card_send_id_u8(c, 600, 0xAB); }, {8, 0, 0x58, 2, 0, 0, 0xAB, 0}},
        {"id_u16", [](CardContext* c) { return card_send_id_u16(c, 600, 0xA1B2); }, {8, 0, 0x58, 2, 0, 0, 0xB2, 0xA1}},
        {"id_u16_i32",
         [](CardContext* c) { return card_send_id_u16_i32(c, 600, -2); },
         {12, 0, 0x58, 2, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"id_bytes 5",
         [&](CardContext* c) { return card_send_id_bytes(c, 600, block5, 5); },
         {12, 0, 0x58, 2, 0, 0, 1, 2, 3, 4, 5, 0}},
        {"id_bytes 4",
         [&](CardContext* c) { return card_send_id_bytes(c, 600, block5, 4); },
         {10, 0, 0x58, 2, 0, 0, 1, 2, 3, 4}},
        {"id_bytes 0",
         [&](CardContext* c) { return card_send_id_bytes(c, 600, nullptr, 0); },
         {8, 0, 0x58, 2, 0, 0, 0, 0}},
        {"id_i32_bytes",
         [&](CardContext* c) { return card_send_id_i32_bytes(c, 600, 7, block5, 3); },
         {14, 0, 0x58, 2, 0, 0, 7, 0, 0, 0, 1, 2, 3, 0}},
        {"id_i32s",
         [&](CardContext* c) { return card_send_id_i32s(c, 600, i32s, 2); },
         {16, 0, 0x58, 2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}},
        {"id_u16s 1",
         [&](CardContext* c) { return card_send_id_u16s(c, 600, u16s, 1); },
         {8, 0, 0x58, 2, 0, 0, 0xA2, 0xA1}},
        {"id_u16s 3",
         [&](CardContext* c) { return card_send_id_u16s(c, 600, u16s, 3); },
         {12, 0, 0x58, 2, 0, 0, 0xA2, 0xA1, 0xB2, 0xB1, 0xC2, 0xC1}},
        {"query_i32_u16",
         [](CardContext* c) { return card_query_id_i32_u16(c, 600, 5, nullptr); },
         {12, 0, 0x58, 2, 0, 0, 0, 0, 5, 0, 0, 0}},
        {"query_u16_i32_i32s",
         [](CardContext* c) { return card_query_id_u16_i32_i32s(c, 600, 5, nullptr, 0, nullptr); },
         {12, 0, 0x58, 2, 0, 0, 0, 0, 5, 0, 0, 0}},
        {"query_bytes_bytes",
         [&](CardContext* c) { return card_query_id_bytes_bytes(c, 600, block5, 2, nullptr, 0, nullptr); },
         {9, 0, 0x58, 2, 0, 0, 1, 2, 0}},
        {"query_u16s_bytes",
         [&](CardContext* c) { return card_query_id_u16s_bytes(c, 600, u16s, 2, nullptr, 0, nullptr); },
         {10, 0, 0x58, 2, 0, 0, 0xA2, 0xA1, 0xB2, 0xB1}},
        {"query_i32s_i32s",
         [&](CardContext* c) { return card_query_id_i32s_i32s(c, 600, i32s, 1, nullptr, 0, nullptr); },
         {12, 0, 0x58, 2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"clear_axis_errcode",
         [](CardContext* c) { return card_send_clear_axis_errcode(c, 0x0102); },
         {8, 0, 0x08, 4, 0, 0, 2, 1}},
    };
    for (const Case& c : cases) {
        // Clearing first leaves no request of the previous case that could be compared by mistake
        // if a sender sends nothing.
        firmware().clear_requests();
        c.call(card());
        const auto r = last_request();
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
    }
}

// A refused size must be caught before anything reaches the card, so the request count is checked
// along with the status. The largest requests accepted here are 1252 bytes: 6 + 1246 for plain
// bytes and 8 + 4 * 311 for 32-bit values. The 16-bit form is bounded by its element count
// instead: 313 pass and 314 are refused, though the latter would need only 6 + 628 = 634 bytes.
TEST_F(CardSenders, SizeLimitsRefuseBeforeSending) {
    // The buffers are longer than the largest count tried, so a sender that wrongly accepts a size
    // fails the expectation instead of reading past the end.
    std::vector<uint8_t> big(1300, 0x5A);
    std::vector<int32_t> values(320, 1);
    std::vector<uint16_t> words(320, 1);
    // One scripted answer serves all three accepted cases, unlike the single-use replies queued by
    // answer().
    firmware().script(600, CardAnswer{0, {}});
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        uint16_t status;
    };
    const Case cases[] = {
        {"bytes 1253", [&](CardContext* c) { return card_send_id_bytes(c, 600, big.data(), 1253); }, kCardBadArgument},
        {"bytes 1246 fits the mailbox", [&](CardContext* c) { return card_send_id_bytes(c, 600, big.data(), 1246); },
         kCardOk},
        {"bytes 1250 over the 0x800 mailbox",
         [&](CardContext* c) { return card_send_id_bytes(c, 600, big.data(), 1250); }, kCardBadArgument},
        {"i32 bytes 1249", [&](CardContext* c) { return card_send_id_i32_bytes(c, 600, 0, big.data(), 1249); },
         kCardBadArgument},
        {"i32s 314", [&](CardContext* c) { return card_send_id_i32s(c, 600, values.data(), 314); }, kCardBadArgument},
        {"i32s 311 fits", [&](CardContext* c) { return card_send_id_i32s(c, 600, values.data(), 311); }, kCardOk},
        {"u16s 314", [&](CardContext* c) { return card_send_id_u16s(c, 600, words.data(), 314); }, kCardBadArgument},
        {"u16s 313 fits", [&](CardContext* c) { return card_send_id_u16s(c, 600, words.data(), 313); }, kCardOk},
        {"null block", [&](CardContext* c) { return card_send_id_bytes(c, 600, nullptr, 3); }, kCardBadArgument},
    };
    for (const Case& c : cases) {
        firmware().clear_requests();
        EXPECT_EQ(c.call(card()), c.status) << c.name;
        // One request for an accepted size, none for a refused one; a status alone would not show
        // that the refusal came before sending.
        EXPECT_EQ(firmware().request_count(), c.status == kCardOk ? 1u : 0u) << c.name;
    }
}

// The count in the reply is judged against two limits: the caller's capacity and the values
// actually carried. A failure of either leaves the output array and the count untouched, so
// callers can rely on their previous contents.
TEST_F(CardSenders, CountedArraysCheckCapacityAndClampToTheReply) {
    int32_t values[4] = {};
    // 99 is a marker that none of the replies names as a count, so an unwanted write shows.
    uint32_t count = 99;
    // Four values are named and carried but there is room for three, so the call fails as a whole
    // instead of delivering the first three.
    answer(601, u32s({4, 1, 2, 3, 4}));
    EXPECT_EQ(card_query_id_u8_i32s(card(), 601, 0, values, 3, &count), kCardBadArgument);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(count, 99u);

    answer(601, u32s({3, 10, 20, 30}));
    EXPECT_EQ(card_query_id_u8_i32s(card(), 601, 0, values, 3, &count), kCardOk);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(values[2], 30);

    // A count the reply does not carry, or no count at all: a short reply, 18, nothing copied.
    struct Short {
        const char* what;
        // The lambdas capture values and count by reference, so they see the markers the loop
        // writes just before the call.
        std::function<uint16_t()> call;
        std::vector<uint8_t> data;
    };
    const Short short_cases[] = {
        {"u16 form, 3 named, 2 carried", [&] { return card_query_id_u16_i32s(card(), 601, 0, values, 4, &count); },
         u32s({3, 11, 21})},
        {"u8 form, 1 named, 3 of its 4 bytes",
         [&] { return card_query_id_u8_i32s(card(), 601, 0, values, 4, &count); },
         {1, 0, 0, 0, 0x11, 0x22, 0x33}},
        {"i32 form, no count", [&] { return card_query_id_u16_i32_i32s(card(), 601, 5, values, 4, &count); }, {}},
        {"plain form, half a count", [&] { return card_query_id_i32s(card(), 601, values, 4, &count); }, {0, 0}},
    };
    for (const Short& c : short_cases) {
        // Both outputs are reset per case. In the first case two of the three named values are
        // present, and the checks on values[0] and values[1] show that not even those are copied.
        std::fill(std::begin(values), std::end(values), -7);
        count = 99;
        answer(601, c.data);
        EXPECT_EQ(c.call(), kCardBadReplyLength) << c.what;
        EXPECT_EQ(count, 99u) << c.what;
        EXPECT_EQ(values[0], -7) << c.what;
        EXPECT_EQ(values[1], -7) << c.what;
    }

    // A count of zero is a valid empty list: with capacity 0 the output pointer may be null, and
    // the count is still written.
    answer(601, u32s({0}));
    EXPECT_EQ(card_query_id_i32s(card(), 601, nullptr, 0, &count), kCardOk);
    EXPECT_EQ(count, 0u);
}

// Of the counted readers only the plain one writes its complaint to the diagnostic log.
TEST_F(CardSenders, PlainCountedReaderLogsACountAboveItsRoom) {
    int32_t values[3] = {};
    mh::test::DebugCapture output;
    // The same oversized reply goes to both readers, so the only difference left is the logging.
    // The count pointer is null throughout this test, which these readers accept.
    answer(601, u32s({4, 1, 2, 3, 4}));
    EXPECT_EQ(card_query_id_u8_i32s(card(), 601, 0, values, 3, nullptr), kCardBadArgument);
    EXPECT_TRUE(output.lines().empty());
    answer(601, u32s({4, 1, 2, 3, 4}));
    EXPECT_EQ(card_query_id_i32s(card(), 601, values, 3, nullptr), kCardBadArgument);
    // The line carries the reply's count, 4, then the caller's capacity, 3. Text and line ending
    // are compared exactly, so rewording the message breaks this test.
    EXPECT_EQ(output.lines(), std::vector<std::string>{"pack->m_Length 4 over sendlength 3 err\r\n"});
    EXPECT_EQ(values[0], 0);
    // Captured lines accumulate, so they are dropped before checking that a reply within the
    // capacity logs nothing.
    output.clear();
    answer(601, u32s({3, 1, 2, 3}));
    EXPECT_EQ(card_query_id_i32s(card(), 601, values, 3, nullptr), kCardOk);
    EXPECT_TRUE(output.lines().empty());
}

// The record forms of the counted readers: the reply must count every value the caller reads.
// A count below it gives 18 and copies nothing, even with the values behind it; the count the
// record may run to is the capacity (above it: 2); the requests are those of the list forms.
TEST_F(CardSenders, RecordFormsNeedEveryValueTheyRead) {
    struct Case {
        const char* what;
        // The output array is a parameter because the loop creates a fresh one, filled with -7,
        // for each case.
        std::function<uint16_t(int32_t*)> call;
        std::vector<uint8_t> request;
        std::vector<uint8_t> reply;
        uint16_t status;
        // Only the first and third values are checked: the first shows whether copying began, the
        // third whether it reached the end of the three-value record. On failure both must still
        // be -7.
        int32_t first, last;  // values[0] and values[2] afterwards
    };
    // The argument width does not show in the length: a byte and a 16-bit argument both give
    // 8-byte requests, the byte followed by a zero. The 32-bit argument moves to byte 8 and makes
    // it 12.
    const std::vector<uint8_t> u8_req = {8, 0, 0x59, 0x02, 0, 0, 0x05, 0};      // 601, byte 5 at 6
    const std::vector<uint8_t> u16_req = {8, 0, 0x59, 0x02, 0, 0, 0x05, 0x01};  // 601, u16 0x105 at 6
    const std::vector<uint8_t> i32_req = {12, 0, 0x59, 0x02, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};  // i32 -2 at 8
    const std::vector<uint8_t> plain_req = {6, 0, 0x59, 0x02, 0, 0};
    const std::vector<Case> cases = {
        {"u8, whole", [&](int32_t* v) { return card_query_id_u8_i32_record(card(), 601, 5, v, 3); }, u8_req,
         u32s({3, 0x11, 0x22, 0x33}), kCardOk, 0x11, 0x33},
        {"u8, count 2 of 3, the third behind it",
         [&](int32_t* v) { return card_query_id_u8_i32_record(card(), 601, 5, v, 3); }, u8_req,
         u32s({2, 0x11, 0x22, 0x33}), kCardBadReplyLength, -7, -7},
        {"u8, count 0", [&](int32_t* v) { return card_query_id_u8_i32_record(card(), 601, 5, v, 3); }, u8_req,
         u32s({0}), kCardBadReplyLength, -7, -7},
        {"u8, count 4 of 3", [&](int32_t* v) { return card_query_id_u8_i32_record(card(), 601, 5, v, 3); }, u8_req,
         u32s({4, 1, 2, 3, 4}), kCardBadArgument, -7, -7},
        {"u16, count 2 of 3", [&](int32_t* v) { return card_query_id_u16_i32_record(card(), 601, 0x105, v, 3); },
         u16_req, u32s({2, 0x11, 0x22, 0x33}), kCardBadReplyLength, -7, -7},
        {"u16, whole", [&](int32_t* v) { return card_query_id_u16_i32_record(card(), 601, 0x105, v, 3); }, u16_req,
         u32s({3, 0x11, 0x22, 0x33}), kCardOk, 0x11, 0x33},
        {"i32, count 1 of 3", [&](int32_t* v) { return card_query_id_u16_i32_i32_record(card(), 601, -2, v, 3); },
         i32_req, u32s({1, 0x11, 0x22, 0x33}), kCardBadReplyLength, -7, -7},
        {"plain, count 2 of 3", [&](int32_t* v) { return card_query_id_i32_record(card(), 601, v, 3); }, plain_req,
         u32s({2, 0x11, 0x22}), kCardBadReplyLength, -7, -7},
        {"plain, 3 read of room for 4, count 3",
         [&](int32_t* v) {
             // The pair gives the values the caller needs, 3, and the most the reply may count, 4.
             // Counts 3 and 4 therefore succeed, while 5 is refused as above the capacity.
             return card_query_id_i32_record(card(), 601, v, {3, 4});
         },
         plain_req, u32s({3, 0x11, 0x22, 0x33}), kCardOk, 0x11, 0x33},
        {"plain, 3 read of room for 4, count 4",
         [&](int32_t* v) {
             return card_query_id_i32_record(card(), 601, v, {3, 4});
         },
         plain_req, u32s({4, 0x11, 0x22, 0x33, 0x44}), kCardOk, 0x11, 0x33},
        {"plain, 3 read of room for 4, count 5",
         [&](int32_t* v) {
             return card_query_id_i32_record(card(), 601, v, {3, 4});
         },
         plain_req, u32s({5, 1, 2, 3, 4, 5}), kCardBadArgument, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        answer(601, c.reply);
        // Four elements, one more than the record, so the cases that allow a count of 4 really
        // have room for it.
        int32_t values[4] = {-7, -7, -7, -7};
        EXPECT_EQ(c.call(values), c.status);
        EXPECT_EQ(values[0], c.first);
        EXPECT_EQ(values[2], c.last);
        // An assertion that stops the test, because the next line indexes the first recorded
        // request. It also shows that a failing reply does not lead to a second request.
        ASSERT_EQ(firmware().request_count(), 1u);
        EXPECT_EQ(firmware().requests()[0].bytes, c.request);
    }
}

// The byte readers derive the available size from the reply length by subtracting different
// amounts. With 8 data bytes the length is 20, giving 20 - 8 = 12 for u8_bytes, 20 - 15 = 5 for
// the block and u16 forms, and 20 - 19 = 1 for block19. The capacity rule also differs: u8_bytes
// accepts a smaller capacity and copies that much, while the block form refuses one.
TEST_F(CardSenders, ByteFormsCheckCapacityAndReadFromByte12) {
    // Capacity 0 does not mean "copy nothing" for u8_bytes and u16_bytes: they deliver all 12 and
    // 5 bytes. A caller passing 0 must therefore have room for the whole reply, as this buffer
    // has.
    uint8_t buf[64];
    uint32_t available = 0;
    const std::vector<uint8_t> eight = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
        uint32_t available;
        // Also the index of the first byte that must stay untouched. It is 0 for the refused
        // cases, so those check that the buffer was not written at its start.
        size_t copied;  // bytes expected equal to the reply data
    };
    std::fill(std::begin(buf), std::end(buf), 0xEE);
    const Case cases[] = {
        // u8_bytes: available = length - 8, the bytes from 12, of which the four past the reply's
        // end read 0; a capacity above it gives 100.
        {"u8_bytes exact", [&] { return card_query_id_u8_bytes(card(), 602, 1, buf, 12, &available); }, 0, 12, 12},
        {"u8_bytes smaller", [&] { return card_query_id_u8_bytes(card(), 602, 1, buf, 5, &available); }, 0, 12, 5},
        {"u8_bytes larger", [&] { return card_query_id_u8_bytes(card(), 602, 1, buf, 13, &available); }, 100, 0, 0},
        {"u8_bytes zero", [&] { return card_query_id_u8_bytes(card(), 602, 1, buf, 0, &available); }, 0, 12, 12},
        // i32s_block: available = length - 15; a capacity below it gives 100.
        {"block enough", [&] { return card_query_id_i32s_block(card(), 602, nullptr, 0, buf, 5, &available); }, 0, 5,
         5},
        {"block short", [&] { return card_query_id_i32s_block(card(), 602, nullptr, 0, buf, 4, &available); }, 100, 0,
         0},
        {"block19", [&] { return card_query_id_i32s_block19(card(), 602, nullptr, 0, buf, 64, &available); }, 0, 1, 1},
        {"u16_bytes", [&] { return card_query_id_u16_bytes(card(), 602, 3, buf, 0, &available); }, 0, 5, 5},
    };
    std::vector<uint8_t> copied_bytes = eight;  // the reply data, then the four bytes past it
    // Extends the expected data to the 12 bytes u8_bytes reports, the last four being zero;
    // shorter copies compare against a prefix of this.
    copied_bytes.resize(12, 0);
    for (const Case& c : cases) {
        std::fill(std::begin(buf), std::end(buf), 0xEE);
        available = 0;
        answer(602, eight);
        EXPECT_EQ(c.call(), c.status) << c.name;
        EXPECT_EQ(available, c.available) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(buf, buf + c.copied),
                  std::vector<uint8_t>(copied_bytes.begin(), copied_bytes.begin() + c.copied))
            << c.name;
        // Guards against a copy that runs one byte too far: with capacity 5, buf[5] must still
        // hold the fill value.
        EXPECT_EQ(buf[c.copied], 0xEE) << c.name;
    }
}

// A block reply carries its data and three trailing bytes (block19: seven): one without them is
// short, and leaves the count and the buffer as they were; one with them alone delivers 0 bytes.
TEST_F(CardSenders, BlockRepliesWithoutTheirTrailingBytesAreShort) {
    uint8_t buf[16];
    uint32_t available = 77;
    const struct {
        size_t data_bytes;
        uint16_t status;
        uint32_t available;
    } cases[] = {{0, kCardBadReplyLength, 77}, {2, kCardBadReplyLength, 77}, {3, kCardOk, 0}, {4, kCardOk, 1}};
    for (const auto& c : cases) {
        std::fill(std::begin(buf), std::end(buf), 0xEE);
        // 77 differs from the sizes a successful case reports, so "left alone" can be told from
        // "set to 0", which is the valid result for exactly three data bytes (15 - 15).
        available = 77;
        answer(602, std::vector<uint8_t>(c.data_bytes, 0x5A));
        EXPECT_EQ(card_query_id_u16_bytes(card(), 602, 3, buf, 16, &available), c.status) << c.data_bytes;
        EXPECT_EQ(available, c.available) << c.data_bytes;
        EXPECT_EQ(buf[0], c.status == kCardOk && c.available > 0 ? 0x5A : 0xEE) << c.data_bytes;
    }
    // Six data bytes make a reply of 18, one below the 19 that block19 subtracts. Without the
    // length check the unsigned size would wrap to a huge value.
    answer(602, std::vector<uint8_t>(6, 0x5A));
    available = 77;
    EXPECT_EQ(card_query_id_i32s_block19(card(), 602, nullptr, 0, buf, 16, &available), kCardBadReplyLength);
    EXPECT_EQ(available, 77u);
}

// The same reply is read under both command sets, and the capacity rule turns round: the older set
// needs a capacity of at least the available length, the newer one at most that length. A capacity
// of 16 for this reply thus succeeds on one and fails on the other.
TEST_F(CardSenders, TextQueryByCommandSet) {
    char text[16];
    uint32_t available = 0;
    const std::vector<uint8_t> ten(10, 'x');  // reply length 22
    // Older cards: available = length - 14 = 8; the capacity must hold it.
    answer(603, ten);
    EXPECT_EQ(card_query_id_text(card(), 603, text, 7, &available), kCardBufferTooSmall);
    answer(603, ten);
    EXPECT_EQ(card_query_id_text(card(), 603, text, 16, &available), kCardOk);
    EXPECT_EQ(available, 8u);
    // Newer cards: available = length - 12 = 10; the capacity must not pass it.
    make_newer();
    // The switch to the newer set stays in force for the rest of the test, so the older cases have
    // to come first.
    answer(603, ten);
    EXPECT_EQ(card_query_id_text(card(), 603, text, 16, &available), kCardBufferTooSmall);
    answer(603, ten);
    EXPECT_EQ(card_query_id_text(card(), 603, text, 10, &available), kCardOk);
    EXPECT_EQ(available, 10u);
}

// Two word readers with different ideas of a count. The plain one takes the number of words from
// the reply length less 14 bytes, the axis one from the card context, and the second reports its
// size in bytes.
TEST_F(CardSenders, WordQueries) {
    uint16_t words[4] = {};
    uint32_t n = 0;
    answer(604, {1, 0});  // reply length 14: no data
    EXPECT_EQ(card_query_id_u16_words(card(), 604, 0, words, 4, &n), kCardOk);
    EXPECT_EQ(n, 0u);
    // Replies of length 12 and 13 are short of the words' own 14 bytes: 18, nothing copied, the
    // count as it was (the start-up's bus-axis query reads them as a card without the command).
    for (const std::vector<uint8_t>& hollow : {std::vector<uint8_t>{}, std::vector<uint8_t>{0x5A}}) {
        SCOPED_TRACE(hollow.size());
        words[0] = 0xEEEE;
        n = 77;
        answer(604, hollow);
        EXPECT_EQ(card_query_id_u16_words(card(), 604, 0, words, 4, &n), kCardBadReplyLength);
        EXPECT_EQ(words[0], 0xEEEE);
        EXPECT_EQ(n, 77u);
        answer(604, hollow);
        // The optional last argument replaces the status given for a reply that is too short, so a
        // caller can treat such a reply as an unsupported command. The count is left alone either
        // way.
        EXPECT_EQ(card_query_id_u16_words(card(), 604, 0, words, 4, &n, kCardUnknownCommand), kCardUnknownCommand);
        EXPECT_EQ(n, 77u);
    }
    // The reply length is 20, so (20 - 14) / 2 = 3 words are delivered and the trailing 9, 9 is
    // not.
    answer(604, {1, 0, 2, 0, 3, 0, 9, 9});  // 6 bytes of data, 2 trailing
    EXPECT_EQ(card_query_id_u16_words(card(), 604, 0, words, 4, &n), kCardOk);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(words[2], 3);
    answer(604, {1, 0, 2, 0, 3, 0, 9, 9});
    EXPECT_EQ(card_query_id_u16_words(card(), 604, 0, words, 2, &n), kCardBufferTooSmall);

    // The axis reader expects one word for each mapped axis, here three, whatever the reply
    // carries. Three words are reported as 6, the size in bytes.
    ctx().m_byAxisMapCount = 3;
    answer(605, {1, 0, 2, 0, 3, 0});
    EXPECT_EQ(card_query_id_u16_axis_words(card(), 605, 0, words, 4, &n), kCardOk);
    EXPECT_EQ(n, 6u);
    answer(605, {1, 0, 2, 0});  // one word short
    EXPECT_EQ(card_query_id_u16_axis_words(card(), 605, 0, words, 4, &n), kCardBadReplyLength);
    // No reply is queued for this call: room for 2 words is already too little for three mapped
    // axes, so the result does not depend on reply data.
    EXPECT_EQ(card_query_id_u16_axis_words(card(), 605, 0, words, 2, &n), kCardBufferTooSmall);
}

// These readers expect a fixed amount of data and fail as a whole when it is missing, leaving the
// outputs as they were. Extra leading data is skipped by offset, not searched for.
TEST_F(CardSenders, FixedSizeReadsRefuseAShortReply) {
    int32_t out[2] = {5, 5};
    uint32_t m = 0;
    answer(606, u32s({0, 1}));  // values from 16: only one
    EXPECT_EQ(card_query_id_i32s_i32s(card(), 606, nullptr, 0, out, 2, &m), kCardBadReplyLength);
    EXPECT_EQ(out[0], 5);
    // The leading word occupies bytes 12 to 15 and is skipped; 1 and 2 follow from byte 16 and
    // fill both requested values.
    answer(606, u32s({0, 1, 2}));
    EXPECT_EQ(card_query_id_i32s_i32s(card(), 606, nullptr, 0, out, 2, &m), kCardOk);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(m, 2u);

    uint32_t v = 1;
    answer(607, {1, 2});
    EXPECT_EQ(card_query_id_u32(card(), 607, &v), kCardBadReplyLength);
    EXPECT_EQ(v, 1u);
    int32_t at16 = 0;
    // The marker 0xFFFF sits at byte 12, so reading from the wrong offset would give 65535. The
    // word at byte 16, 0xFFFFFFF0, is -16 as a signed value.
    answer(607, u32s({0xFFFF, 0xFFFFFFF0}));
    EXPECT_EQ(card_query_id_u16_i32at16(card(), 607, 1, &at16), kCardOk);
    EXPECT_EQ(at16, -16);
}

// Command 210 answers two questions, told apart by the request: 6 bytes without an argument ask
// for the release text, 8 bytes with a unit number ask for the remaining compare count. The tag
// lookup returns 2 when "_P_" is found and -1 otherwise.
TEST_F(CardSenders, ReleaseTextTagAndTheCompareQueryShareCommand210) {
    mh::sim::CardIdentity id;
    struct Case {
        std::string text;
        bool newer;
        int32_t result;
    };
    // On newer cards the tag must lie within the first 100 characters: after 97 letters it ends
    // exactly at 100 and is found, after 98 its last character falls outside. The tag need not end
    // the text, as "V1_P_x" shows.
    const Case cases[] = {
        {"V2.1.0_P_", false, 2},
        {"V2.1.0", false, -1},
        {std::string(97, 'a') + "_P_", true, 2},
        {std::string(98, 'a') + "_P_", true, -1},
        {"V1_P_x", true, 2},
    };
    for (const Case& c : cases) {
        // The command set is chosen again for each case, since the previous one may have left the
        // card in the other state.
        c.newer ? make_newer() : make_older();
        id.release_text = c.text;
        identity_.set_identity(id);
        firmware().clear_requests();
        EXPECT_EQ(card_release_has_p_tag(card()), c.result) << c.text;
        EXPECT_EQ(last_request().bytes.size(), 6u);
    }
    // The compare form: an 8-byte request with the unit byte.
    id.compare_remained[3] = 0x1234;
    identity_.set_identity(id);
    EXPECT_EQ(mh::cardcmd::Compare_MultiValue(card(), 210, 3), 0x1234u);
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{8, 0, 210, 0, 0, 0, 3, 0}));
    // With the command off, the tag lookup gives the same -1 as for a text without the tag, while
    // the compare query passes the card's status back through the return value that otherwise
    // carries the count.
    identity_.switch_off(210);
    EXPECT_EQ(card_release_has_p_tag(card()), -1);
    EXPECT_EQ(mh::cardcmd::Compare_MultiValue(card(), 210, 3), kCardUnknownCommand);
}

// These queries hand back their result in different ways on failure: the error-code query returns
// a fixed marker value, the compare query returns the status itself, and the bus query returns a
// status and writes to its output.
TEST_F(CardSenders, FixedQueriesOnFailureAndSpecialReplies) {
    EXPECT_EQ(card_query_errcode(card(), 1), kErrcodeUnknown);  // 106 unknown to the card
    answer(106, {0x34, 0x12});
    EXPECT_EQ(card_query_errcode(card(), 1), 0x1234);
    answer(1031, u32s({0xFFFF, 0x5678}));
    EXPECT_EQ(card_query_axis_errcode(card(), 1), 0x5678);  // from byte 16
    uint16_t bus = 9;
    EXPECT_EQ(card_query_bus_errcode(card(), 1, &bus), kCardUnknownCommand);
    // On failure the bus query sets its output to 0, replacing the earlier 9, unlike the list
    // readers, which leave their outputs alone.
    EXPECT_EQ(bus, 0);
    EXPECT_EQ(mh::cardcmd::Compare_MultiValue(card(), 209, 0), kCardUnknownCommand);
    // 40000 is above the largest signed 16-bit value, 32767, so reading the count as a signed
    // 16-bit number would not pass.
    answer(209, u32s({40000}));
    EXPECT_EQ(mh::cardcmd::Compare_MultiValue(card(), 209, 0), 40000u);
}

// A synchronous move packs a count byte and then six bytes per axis: axis, mode and a 32-bit
// distance. Duplicate axes and more than 42 entries are refused before anything is sent.
TEST_F(CardSenders, SynMove) {
    const uint8_t axes[3] = {0, 1, 0};
    const uint8_t modes[3] = {1, 0, 1};
    const int32_t dist[3] = {1000, -2, 5};
    // Axis 0 is named twice among the three entries; the call with only the first two entries,
    // further down, goes out.
    EXPECT_EQ(card_send_syn_move(card(), 3, axes, modes, dist), kCardBadArgument);
    EXPECT_EQ(firmware().request_count(), 0u);
    std::vector<uint8_t> many_axes(43);
    std::vector<uint8_t> many_modes(43);
    std::vector<int32_t> many_dist(43);
    // The axis numbers are all distinct, so the refusal of 43 entries comes from their number and
    // not from a duplicate.
    for (uint8_t i = 0; i < 43; ++i) many_axes[i] = i;
    EXPECT_EQ(card_send_syn_move(card(), 43, many_axes.data(), many_modes.data(), many_dist.data()), kCardBadArgument);
    EXPECT_EQ(firmware().request_count(), 0u);

    // Two entries need 6 + 1 + 2 * 6 = 19 bytes, padded to 20. The distances lie unaligned at
    // bytes 9 and 15: 1000 as 0xE8, 3, 0, 0 and -2 as 0xFE, 0xFF, 0xFF, 0xFF.
    card_send_syn_move(card(), 2, axes, modes, dist);
    EXPECT_EQ(last_request().bytes,
              (std::vector<uint8_t>{20, 0, 113, 0, 0, 0, 2, 0, 1, 0xE8, 3, 0, 0, 1, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0}));
    // The unit form has the same layout but sends the doubles narrowed to 32-bit floats. Both
    // values are exact in that format, so their bit patterns can be compared directly.
    const double fdist[2] = {1.5, -1.0};
    card_send_syn_move_unit(card(), 2, axes, modes, fdist);
    const auto r = last_request();
    ASSERT_EQ(r.bytes.size(), 20u);
    EXPECT_EQ(le32(r.bytes, 9), std::bit_cast<uint32_t>(1.5f));
    EXPECT_EQ(le32(r.bytes, 15), std::bit_cast<uint32_t>(-1.0f));
    // The largest accepted move: 6 + 1 + 42 * 6 = 259 bytes, padded to 260, which is what the
    // expression below yields.
    card_send_syn_move(card(), 42, many_axes.data(), many_modes.data(), many_dist.data());
    EXPECT_EQ(last_request().bytes.size(), 6u * 42 + 8);
}
}  // namespace MH_TEST_UNIT
}  // namespace
