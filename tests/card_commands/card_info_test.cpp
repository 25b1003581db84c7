// The card information record (1043) and hardware information (266) in their reply forms, the
// fast-path flags derived from them, and the other start-up queries.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <set>

#include "card_access/card_status.h"
#include "card_access/chunked.h"
#include "card_commands/card_info.h"
#include "card_commands/layout_table.h"
#include "support/card_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardInfoRecord;
using mh::sim::CardAnswer;
using mh::sim::HardwareForm;
using mh::sim::InfoForm;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Runs the start-up queries against a simulated card and checks both the bytes sent and what lands
// in the caller's buffers. Replies come either from the identity given to the fixture, in a chosen
// reply form, or from answers scripted ahead of the call, which take its place for one exchange
// each. Output buffers are filled with a marker first, so a kept value can be told from one copied
// or cleared. The last tests leave the queries: they check the layout table, send a setter
// declared here and follow the numbering of a chunked transfer.
class CardInfo : public mh::test::SimCardTest {
protected:
    // The record words run from 0x100 to 0x116 and the hardware bytes from 0x80 to 0xB3, so a
    // value tells its own index and a shifted copy shows at once. Hardware byte 8 starts as 0x88;
    // a test that depends on the second hardware read sets it itself.
    mh::sim::CardIdentity identity_with_record() {
        mh::sim::CardIdentity id;
        for (uint32_t i = 0; i < 23; ++i) id.info[i] = 0x100 + i;
        for (uint8_t i = 0; i < 52; ++i) id.hardware[i] = static_cast<uint8_t>(0x80 + i);
        return id;
    }
};

// Each word differs, so a kept word must also be in its own place. None of them can be mistaken
// for the card's 0x100 range, for a cleared 0, or for the 3 that status 24 leaves in word 0.
CardInfoRecord stale_record() {
    CardInfoRecord r;
    for (uint32_t i = 0; i < 23; ++i) r[i] = 0xEE000000 + i;
    return r;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The record splits after word 10. The long form fills both halves, the short form fills the first
// and zeroes the second, and status 24 zeroes the second too but writes 3 to word 0 and leaves
// words 1 to 10 alone. A truncated reply changes nothing.
TEST_F(CardInfo, InformationRecordReplyForms) {
    struct Case {
        InfoForm form;
        uint16_t status;
        bool words_0_10_from_card;
        bool words_11_22_from_card;  // else: 0 when the status is 0 or 24, kept otherwise
        bool kept;                   // the whole record stays as it was
    };
    const Case cases[] = {
        {InfoForm::kLong, 0, true, true, false},
        {InfoForm::kShort, 0, true, false, false},
        {InfoForm::kUnknown, 24, false, false, false},
        {InfoForm::kTruncated, mh::card::kCardBadReplyLength, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.form));
        auto id = identity_with_record();
        id.info_form = c.form;
        identity_.set_identity(id);
        CardInfoRecord rec = stale_record();
        EXPECT_EQ(System_GetCardInfoRecord(card(), &rec), c.status);
        // Length 6, then command 1043 (0x0413) low byte first. The query takes no arguments, so
        // the request is the bare header whatever form the reply has.
        EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{6, 0, 0x13, 4, 0, 0}));
        for (uint32_t i = 0; i < 23; ++i) {
            const uint32_t stale = 0xEE000000 + i;
            uint32_t expected = stale;
            if (c.kept) {
                expected = stale;
            } else if (i < 11) {
                // Word 5 expects 0x105 after a long or short reply, but its stale 0xEE000005 after
                // status 24.
                expected = c.words_0_10_from_card ? 0x100 + i : (i == 0 ? 3u : stale);
            } else {
                expected = c.words_11_22_from_card ? 0x100 + i : 0;
            }
            EXPECT_EQ(rec[i], expected) << "word " << i;
        }
    }
}

// Status 17 passes through without touching the record, unlike status 24. Words 0 and 11 are the
// telling ones, since 24 would turn them into 3 and 0.
TEST_F(CardInfo, InformationRecordOtherFailureKeepsTheRecord) {
    firmware().script_once(kCmdCardInfoRecord, CardAnswer{17, {}});
    CardInfoRecord rec = stale_record();
    EXPECT_EQ(System_GetCardInfoRecord(card(), &rec), 17);
    EXPECT_EQ(rec[0], 0xEE000000u);
    EXPECT_EQ(rec[11], 0xEE00000Bu);
}

// Reply length, card type and hardware byte 8 decide together how much is copied. For type 0x9862
// the 24-byte reply gives two bytes and clears the rest, where 0x9D14 takes eleven and leaves
// bytes 12 to 51 alone. A 64-byte reply with byte 8 at 1 costs a second exchange, which supplies
// the wide part.
TEST_F(CardInfo, HardwareInformationReplyForms) {
    struct Case {
        const char* name;
        HardwareForm form;
        uint8_t register_layout;  // hardware byte 8 (reply byte 20)
        uint32_t card_type;
        uint16_t status;
        size_t exchanges;
        size_t flag_bytes_from_card;  // bytes 0.. of 0..10 copied; the rest of 0..10 zero
        bool wide_from_card;          // bytes 12..51 copied, else zero
        bool wide_kept;               // bytes 12..51 untouched
    };
    const Case cases[] = {
        {"short", HardwareForm::kShort24, 0, 0x9D14, 0, 1, 11, false, true},
        {"short 0x9862", HardwareForm::kShort24, 0, 0x9862, 0, 1, 2, false, false},
        {"long, older layout", HardwareForm::kLong64, 0, 0x9D14, 0, 1, 11, false, true},
        {"long, newer layout", HardwareForm::kLong64, 1, 0x9D14, 0, 2, 11, true, false},
        {"other length", HardwareForm::kOther, 0, 0x9D14, 0, 1, 2, false, false},
        {"unknown", HardwareForm::kUnknown, 0, 0x9D14, 24, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto id = identity_with_record();
        id.hardware_form = c.form;
        id.hardware[8] = c.register_layout;
        identity_.set_identity(id);
        ctx().m_dwCardType = c.card_type;
        uint8_t out[52];
        std::fill(std::begin(out), std::end(out), 0x11);
        // The exchange count below is for this case alone; requests left from the case before
        // would be added to it.
        firmware().clear_requests();
        EXPECT_EQ(System_GetCardHardwareInfo(card(), out), c.status);
        EXPECT_EQ(firmware().request_count(), c.exchanges);
        for (size_t i = 0; i < 11; ++i) {
            const uint8_t expected = i < c.flag_bytes_from_card ? id.hardware[i] : 0;
            EXPECT_EQ(out[i], expected) << "byte " << i;
        }
        EXPECT_EQ(out[11], 0x11);  // never written
        for (size_t i = 12; i < 52; ++i) {
            const uint8_t expected = c.wide_kept ? 0x11 : c.wide_from_card ? id.hardware[i] : 0;
            // ASSERT stops at the first wrong byte, so a misplaced wide part gives one failure and
            // not forty. It also ends the test, so the later cases do not run.
            ASSERT_EQ(out[i], expected) << "byte " << i;
        }
    }
}

// Replies laid out by hand from the record tables, every word and byte distinct and non-zero.
TEST_F(CardInfo, HandLaidInformationRecordReplies) {
    // Byte b of word i is 0xA0 + i + 0x10 * b, so word 0 is sent as A0 B0 C0 D0. A swapped byte or
    // a shifted word gives a different number.
    auto words = [](size_t n) {
        std::vector<uint8_t> d;
        for (uint32_t i = 0; i < n; ++i)
            for (int b = 0; b < 4; ++b) d.push_back(static_cast<uint8_t>(0xA0 + i + 0x10 * b));
        return d;
    };
    // The same words read low byte first: word 1 is A1 B1 C1 D1, or 0xD1C1B1A1. The sum agrees
    // with the byte form because no byte carries into the next: at word 22 the highest is 0xD0 +
    // 22 = 0xE6.
    auto word = [](uint32_t i) { return 0xD0C0B0A0u + i * 0x01010101u; };
    struct Case {
        const char* what;
        std::vector<uint8_t> data;  // reply length = 12 + data
        uint32_t words_from_card;   // words 0.. taken from reply byte 12 on; the rest of 0..10 stale, 11..22 zero
    };
    // The data are 92, 44 and 56 bytes, which make replies of 104, 56 and 68. The last does carry
    // words 11 to 13, yet they must read 0: a length that matches neither known form is used for
    // words 0 to 10 and no further.
    const Case cases[] = {
        {"104-byte reply: all 23 words", words(23), 23},
        {"56-byte reply: words 0 to 10", words(11), 11},
        {"reply of another length: words 0 to 10 only", words(14), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().script_once(kCmdCardInfoRecord, CardAnswer{0, c.data});
        CardInfoRecord rec = stale_record();
        ASSERT_EQ(System_GetCardInfoRecord(card(), &rec), 0);
        for (uint32_t i = 0; i < 23; ++i) EXPECT_EQ(rec[i], i < c.words_from_card ? word(i) : 0u) << "word " << i;
    }
}

// Scripted answers are used up one per exchange and in order, so each part below queues exactly
// what its call will ask for.
TEST_F(CardInfo, HandLaidHardwareInformationReplies) {
    auto bytes = [](size_t n, uint8_t first) {
        std::vector<uint8_t> d(n);
        for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(first + i);
        return d;
    };
    // 24-byte reply: bytes 0 to 10 from reply bytes 12 to 22; the wide part is left alone.
    firmware().script_once(kCmdHardwareInfo, CardAnswer{0, bytes(12, 0x40)});
    uint8_t out[52];
    std::fill(std::begin(out), std::end(out), 0x11);
    ASSERT_EQ(System_GetCardHardwareInfo(card(), out), 0);
    // The reply also holds a twelfth data byte, 0x4B. It is dropped, and output byte 11 keeps its
    // marker.
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(out[i], static_cast<uint8_t>(0x40 + i)) << i;
    EXPECT_EQ(out[11], 0x11);
    EXPECT_EQ(out[12], 0x11);

    // 64-byte reply whose data byte 8 is 1: a second read fills bytes 0 to 10 and the ten u32 of
    // reply bytes 24 to 63 into bytes 12 to 51.
    auto first = bytes(52, 0x60);
    // This first reply serves to ask for the second read. None of its bytes may remain in the
    // result, not even this one: byte 8 ends as 0x98, from the reply that starts at 0x90.
    first[8] = 1;
    firmware().script_once(kCmdHardwareInfo, CardAnswer{0, first});
    firmware().script_once(kCmdHardwareInfo, CardAnswer{0, bytes(52, 0x90)});
    std::fill(std::begin(out), std::end(out), 0x11);
    firmware().clear_requests();
    ASSERT_EQ(System_GetCardHardwareInfo(card(), out), 0);
    EXPECT_EQ(firmware().request_count(), 2u);
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(out[i], static_cast<uint8_t>(0x90 + i)) << i;
    EXPECT_EQ(out[11], 0x11);
    for (size_t i = 12; i < 52; ++i) EXPECT_EQ(out[i], static_cast<uint8_t>(0x90 + i)) << i;

    // 64-byte reply whose data byte 8 is not 1: one read, bytes 0 to 10 only.
    auto older = bytes(52, 0x20);
    // A 2 and not a 0, to show that a non-zero byte 8 is not enough for the second read.
    older[8] = 2;
    firmware().script_once(kCmdHardwareInfo, CardAnswer{0, older});
    std::fill(std::begin(out), std::end(out), 0x11);
    ASSERT_EQ(System_GetCardHardwareInfo(card(), out), 0);
    EXPECT_EQ(out[0], 0x20);
    EXPECT_EQ(out[8], 2);
    EXPECT_EQ(out[10], 0x2A);
    EXPECT_EQ(out[12], 0x11);

    // Any other length: bytes 0 and 1, the rest but byte 11 cleared.
    firmware().script_once(kCmdHardwareInfo, CardAnswer{0, bytes(20, 0x70)});
    // Twenty data bytes make a 32-byte reply, neither 24 nor 64.
    std::fill(std::begin(out), std::end(out), 0x11);
    ASSERT_EQ(System_GetCardHardwareInfo(card(), out), 0);
    EXPECT_EQ(out[0], 0x70);
    EXPECT_EQ(out[1], 0x71);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[11], 0x11);
    EXPECT_EQ(out[51], 0);
}

// The first reply succeeds and asks for more, so a failure of the second read becomes the status
// of the whole call. The record is cleared except for byte 11, and nothing of the first reply can
// pass for a result. A second reply that arrives but is too short is handled differently: there
// the record is kept.
TEST_F(CardInfo, SecondHardwareReadFailureClearsTheRecord) {
    auto id = identity_with_record();
    id.hardware_form = HardwareForm::kLong64;
    id.hardware[8] = 1;
    identity_.set_identity(id);
    std::vector<uint8_t> first(52, 0);
    first[8] = 1;
    firmware().script_once(kCmdHardwareInfo, CardAnswer{0, first});
    firmware().script_once(kCmdHardwareInfo, CardAnswer{3, {}});
    uint8_t out[52];
    std::fill(std::begin(out), std::end(out), 0x11);
    EXPECT_EQ(System_GetCardHardwareInfo(card(), out), 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[11], 0x11);
    EXPECT_EQ(out[51], 0);
}

// A reply too short for what its form carries is a failed read: 18, and the record left as it
// was, never half filled nor cleared.
TEST_F(CardInfo, ShortHardwareInformationRepliesFail) {
    std::vector<uint8_t> asks_second(52, 0x5A);
    asks_second[8] = 1;  // reply byte 20: the second read follows
    // Thirty data bytes make a 42-byte reply, 22 short of the full 64. The first twelve of them
    // make a 24-byte reply, a length that is good for the first read but not for the second.
    std::vector<uint8_t> wide_cut(30);
    for (size_t i = 0; i < wide_cut.size(); ++i) wide_cut[i] = static_cast<uint8_t>(0xC1 + i);
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> replies;  // data of each answer, from reply byte 12
    };
    const Case cases[] = {
        {"13-byte reply: no byte 13", {{0x41}}},
        {"12-byte reply: no data", {{}}},
        {"second read of 42 bytes", {asks_second, wide_cut}},
        {"second read of 24 bytes", {asks_second, std::vector<uint8_t>(wide_cut.begin(), wide_cut.begin() + 12)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& data : c.replies) firmware().script_once(kCmdHardwareInfo, CardAnswer{0, data});
        uint8_t out[52];
        std::fill(std::begin(out), std::end(out), 0x11);
        firmware().clear_requests();
        EXPECT_EQ(System_GetCardHardwareInfo(card(), out), mh::card::kCardBadReplyLength);
        // Two exchanges for the cases that begin with asks_second and one for the others, which
        // shows that the failure came from the intended read.
        EXPECT_EQ(firmware().request_count(), c.replies.size());
        for (size_t i = 0; i < 52; ++i) EXPECT_EQ(out[i], 0x11) << "byte " << i;
    }
}

TEST_F(CardInfo, FastPathFlagsFromTheRecords) {
    struct Case {
        uint8_t c3, c8, c9;
        uint32_t info19;
        uint8_t output_write, reg_layout, bus_err, torque, status_area, crc;
    };
    const Case cases[] = {
        {1, 1, 0b101, 1, 1, 1, 1, 0, 1, 1},
        {1, 0, 0b010, 2, 0, 0, 0, 1, 0, 0},
        {0, 1, 0b111, 3, 0, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Config byte i holds 10 + i, so an expected 14 below means that byte 4 was copied as it
        // is. Bytes 3, 8 and 9 then take the row's values.
        std::iota(std::begin(ctx().m_byConfig), std::end(ctx().m_byConfig), uint8_t{10});
        ctx().m_byConfig[3] = c.c3;
        ctx().m_byConfig[8] = c.c8;
        ctx().m_byConfig[9] = c.c9;
        ctx().m_info[19] = c.info19;
        uint8_t out[kFastPathFlagCount] = {};
        EXPECT_EQ(System_CopyBoardConfigBytes(card(), out), 0);
        const auto& x = ctx();
        EXPECT_EQ(x.m_byFastPosEnc, 10);
        EXPECT_EQ(x.m_byFastSpeed, 11);
        EXPECT_EQ(x.m_byBar2Input, 12);
        EXPECT_EQ(x.m_byBar2OutputRead, c.c3);
        // Config byte 3 does not settle this alone: with info word 19 at 1 the flag is 1, but with
        // the word at 2 the same byte 3 gives 0.
        EXPECT_EQ(x.m_byBar2OutputWrite, c.output_write);
        EXPECT_EQ(x.m_byBar2AxisIoStatus, 14);
        EXPECT_EQ(x.m_byBar2AxisErrcode, 15);
        EXPECT_EQ(x.m_byBar2StateMachine, 16);
        EXPECT_EQ(x.m_byFastTarget, 17);
        EXPECT_EQ(x.m_byCrcMode, c.crc);
        EXPECT_EQ(x.m_byRegLayout, c.reg_layout);
        EXPECT_EQ(x.m_byBar2BusErrcode, c.bus_err);
        // Follows bit 1 of config byte 9: 0b101 gives 0, while 0b010 and 0b111 give 1.
        EXPECT_EQ(x.m_byBar2Torque, c.torque);
        EXPECT_EQ(x.m_byFastStatusArea, c.status_area);
        // The flags lie side by side in the context from m_byFastPosEnc on, and the output is that
        // same run of bytes. Moving a field, or putting another between them, changes what callers
        // receive.
        EXPECT_EQ(0, std::memcmp(out, &x.m_byFastPosEnc, kFastPathFlagCount));
    }
}

// The value form reads 0 for a failure; the status form hands the count on success only (a
// count above 10000 reads 0), and a reply short of the word gives 18 with the count untouched.
TEST_F(CardInfo, LatchFlag) {
    struct Case {
        CardAnswer answer;
        uint16_t expected;  // the value form
        uint16_t status;    // the status form
        uint16_t count;     // its count, from 0x5A5A
    };
    // The bytes 0x10, 0x27 are 0x2710, or 10000, the highest count passed on. One more reads 0
    // even though the status is 0. The 7 that comes with status 5 must not show in either form.
    const Case cases[] = {
        {{0, {0x10, 0x27}}, 10000, 0, 10000},
        {{0, {0x11, 0x27}}, 0, 0, 0},  // above 10000
        {{0, {7, 0}}, 7, 0, 7},
        {{5, {7, 0}}, 0, 5, 0x5A5A},
        {{0, {7}}, 0, 18, 0x5A5A},
        {{0, {}}, 0, 18, 0x5A5A},
    };
    for (const Case& c : cases) {
        firmware().script_once(kCmdLatchFlag, c.answer);
        EXPECT_EQ(Latch_GetLatchFlag(card(), 3), c.expected);
        EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{8, 0, 93, 0, 0, 0, 3, 0}));
        // Each form sends its own request and a scripted answer serves one, so the answer is
        // queued again.
        firmware().script_once(kCmdLatchFlag, c.answer);
        uint16_t count = 0x5A5A;
        EXPECT_EQ(Latch_ReadLatchFlag(card(), 3, &count), c.status);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{8, 0, 93, 0, 0, 0, 3, 0}));
    }
}

TEST_F(CardInfo, Leadscrew2dEnableAndBusSlaveInfo) {
    firmware().script_once(kCmdLeadscrew2dEnable, CardAnswer{0, {2, 0, 1, 0}});
    uint16_t mode = 9;
    uint16_t enable = 9;
    EXPECT_EQ(Comp_GetLeadscrew2dEnable(card(), uint16_t{0x0102}, &mode, &enable), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(enable, 1);
    // Command 897 is 0x0381, and the argument 0x0102 leaves as 2, 1, which fixes a 16-bit slot
    // with the low byte first.
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{8, 0, 0x81, 3, 0, 0, 2, 1}));
    firmware().script_once(kCmdLeadscrew2dEnable, CardAnswer{0, {2, 0}});  // too short for enable
    mode = 9;
    EXPECT_EQ(Comp_GetLeadscrew2dEnable(card(), uint16_t{1}, &mode, &enable), mh::card::kCardBadReplyLength);
    // The word for mode was in the reply, yet mode keeps its 9: a reply too short for both values
    // must not leave half an answer behind.
    EXPECT_EQ(mode, 9);

    // Four u16 come first, low byte first, so 0x22, 0x11 reads as 0x1122; the third, 0xFFFF, must
    // equal kBusSlaveAbsent. Five u32 follow, each repeating its own number in all four bytes, so
    // 0x05050505 in values[4] shows that the last one is read at its own offset.
    std::vector<uint8_t> data = {1, 0, 0x22, 0x11, 0xFF, 0xFF, 0x34, 0x12};
    for (uint32_t v = 1; v <= 5; ++v)
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>((v * 0x01010101u) >> (8 * i)));
    firmware().script_once(kCmdBusSlaveInfo, CardAnswer{0, data});
    BusSlaveInfo info{};
    EXPECT_EQ(Bus_GetSlaveInfo(card(), 7, &info), 0);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.word14, 0x1122);
    EXPECT_EQ(info.presence, kBusSlaveAbsent);
    EXPECT_EQ(info.alias, 0x1234);
    EXPECT_EQ(info.values[4], 0x05050505u);
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{8, 0, 0x3D, 4, 0, 0, 7, 0}));
}

// Checks the table itself, without a card. The slot counts for both directions are taken from the
// row, so layout_fault judges each row against its own slots, and an empty result means no fault.
// A name used by two rows fails as well.
TEST(CardLayoutTable, EveryRowIsSound) {
    std::set<std::string_view> names;
    for (const Layout* l : card_layouts()) {
        SCOPED_TRACE(std::string(l->name));
        EXPECT_TRUE(names.insert(l->name).second) << "duplicate row";
        const std::string_view fault = layout_fault(*l, count_slots(*l, Dir::kIn), count_slots(*l, Dir::kOut));
        EXPECT_TRUE(fault.empty()) << fault;
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
// A small row made to exercise the setter path. The number after each wire type is the position of
// the call's argument, so argument 1 goes to byte 8 as an i32 after being multiplied by 1000. Byte
// 7 belongs to no slot and is sent as 0.
MH_CARD_LAYOUT(Sample_SetPair, 650, 16, kStandard, in(6, Wire::kU8, 0), in(8, Wire::kI32, 1, Conv::kTimes1000),
               in(12, Wire::kF32, 2));
// The argument types follow the positions named in the row: 0 is the uint8_t, 1 the double, 2 the
// float. A change to one list needs the same change in the other.
constexpr Setter<Sample_SetPair_layout, uint8_t, double, float> Sample_SetPair{};
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CardInfo, SetterRowOverTheChannel) {
    firmware().script(650, CardAnswer{0, {}});
    // -1.5 times 1000 is -1500, or 0xFFFFFA24, sent as 24 FA FF FF. The float 0.5 is 0x3F000000,
    // sent as 00 00 00 3F.
    EXPECT_EQ(Sample_SetPair(card(), 2, -1.5, 0.5f), 0);
    EXPECT_EQ(last_request().bytes,
              (std::vector<uint8_t>{16, 0, 0x8A, 2, 0, 0, 2, 0, 0x24, 0xFA, 0xFF, 0xFF, 0, 0, 0, 0x3F}));
    // A new script replaces the standing answer. The card's status must come back from the setter
    // unchanged.
    firmware().script(650, CardAnswer{31, {}});
    EXPECT_EQ(Sample_SetPair(card(), 2, 0, 0), 31);
}

// 250 items at 100 a chunk make three requests of 100, 100 and 50 items. The first two are
// numbered 0 and 1, and the last carries 0xFFFF in place of 2.
TEST_F(CardInfo, ChunksOverTheChannelCarryTheirNumbers) {
    firmware().script(651, CardAnswer{0, {}});
    mh::card::Request<> request(651, 6);
    mh::card::Reply<> reply;
    const uint16_t status = mh::card::send_chunks(mh::card::CardExchange<mh::card::ExchangeVariant::kStandard>{card()},
                                                  mh::card::ChunkPlan{651, 0, 250, 100}, request, reply,
                                                  [](mh::card::PacketWriter& w, const mh::card::ChunkInfo& c) {
                                                      w.u16(6, static_cast<uint16_t>(c.item_count));
                                                      // The request was created with its 6 header bytes,
                                                      // so the builder has to declare the real length of
                                                      // each packet: 408 bytes for 100 items and 208 for
                                                      // the last 50.
                                                      w.length(8 + 4 * c.item_count);
                                                  });
    EXPECT_EQ(status, 0);
    const auto r = requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].sequence, 0);
    EXPECT_EQ(r[1].sequence, 1);
    EXPECT_EQ(r[2].sequence, 0xFFFF);
    EXPECT_EQ(r[2].bytes.size(), 8u + 4 * 50);
}
}  // namespace MH_TEST_UNIT
}  // namespace
