// The hand-written card reply readers against golden replies laid out by hand: each reader
// unpacks its golden reply, and every truncation of it (down to the bare header) and its count
// one above what it carries give 18 with the caller's outputs, filled with a sentinel, untouched.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "card_access/card_transfers.h"
#include "card_commands/card_info.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/card_services.h"
#include "card_commands/cmd_buf.h"
#include "card_commands/gear_cam.h"
#include "card_commands/interp_older.h"
#include "card_commands/latch.h"
#include "card_commands/leadscrew_comp.h"
#include "card_commands/planned_move.h"
#include "card_commands/robot.h"
#include "card_commands/sorting.h"
#include "card_commands/tables.h"
#include "card_commands/values64_by_id.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::card::CardContext;
using mh::test::Data;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Return code expected from a reader when the reply is shorter than the reader needs or than its
// own count claims. Success is 0.
constexpr uint16_t kShort = 18;
// Non-zero on purpose of the checks: a reader that clears an output to 0 before noticing a short
// reply is caught just like one that copies part of the data.
constexpr uint8_t kSentinel = 0xA5;

// The caller's outputs: one aligned block, filled with the sentinel before every call.
struct Out {
    // The 8-byte alignment lets p() hand out pointers to doubles and 64-bit integers, as long as
    // the offset is itself a multiple of the type's alignment. The block is far larger than the
    // cases need, so a write beyond an output tends to land inside it and be seen.
    alignas(8) std::array<uint8_t, 4096> b;
    Out() { b.fill(kSentinel); }
    // Gives a reader its output pointer at a byte offset into the block. The offset is not
    // range-checked, and a case must space its outputs so that they do not overlap: a u32 at 0 and
    // another at 8 leave bytes 4 to 7 as a gap.
    template <class T>
    T* p(size_t off) {
        return reinterpret_cast<T*>(b.data() + off);
    }
    // Reads a value back by copying its bytes, so the offset used in a check has to match the one
    // the call passed to p(). A place that was not written reads as repeated 0xA5, for example
    // 0xA5A5A5A5 as a uint32_t.
    template <class T>
    T v(size_t off) const {
        T x;
        std::memcpy(&x, b.data() + off, sizeof x);
        return x;
    }
    // Scans the whole block, not just the places handed to the reader, so a stray write between or
    // after the outputs also counts as touched.
    bool untouched() const {
        for (uint8_t x : b)
            if (x != kSentinel) return false;
        return true;
    }
};

// The count field of a counted reply: its offset in the data (from reply byte 12) and width.
struct CountField {
    // Counted from the start of the golden data, so 2 here means reply byte 14.
    size_t at;
    // In bytes, 2 or 4 in the cases below. It must not exceed 4, because the count test copies the
    // field into a uint32_t.
    size_t width;
};

// One reader with its golden reply. The tests rely on the golden data having no spare bytes: each
// shorter prefix must make the reader fail, so a trailing byte the reader does not need would
// break the truncation test.
struct ReaderCase {
    std::string name;
    // The command the simulated card is told to answer; it must be the one the reader sends.
    uint16_t command;
    Bytes golden;  // reply data from byte 12
    // Left empty where there is no count whose increase must fail; the count test then skips the
    // case.
    std::optional<CountField> count;
    // Runs the reader with fixed arguments and outputs placed in the given block, and returns the
    // reader's code.
    std::function<uint16_t(CardContext*, Out&)> call;
    // Compares the outputs after a successful call. It runs in the golden test, at the same
    // offsets as call used.
    std::function<void(const Out&)> check;
    // What a failed read leaves: the sentinel everywhere, unless the reader presets a failure value.
    std::function<bool(const Out&)> after_failure = [](const Out& o) { return o.untouched(); };
};

// Least significant byte first, the order of the replies here: 0x44332211 becomes 11 22 33 44.
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// Joins the parts in order with no padding between them, so alignment gaps in a reply must be
// spelled out. The goldens use 0xEE for such skipped bytes; if a reader took its values from the
// wrong offset, they would show up in the result.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes f64s(std::initializer_list<double> values) { return mh::test::data_of<double>(values); }

// Builds a fresh list on each call, so the tests share no state. The lambdas capture nothing and
// reach the block through their parameter. A case that gives no seventh initializer keeps the
// default after_failure.
std::vector<ReaderCase> reader_cases() {
    using namespace mh::card;
    using namespace mh::cardcmd;
    std::vector<ReaderCase> cases;

    // ---- parameters (command 1) ----
    cases.push_back({"MSetting_GetParam",
                     kCmdParamGet,
                     {0x11, 0x22, 0x33, 0x44},
                     {},
                     [](CardContext* c, Out& o) { return MSetting_GetParam(c, 5, 1, o.p<uint32_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<uint32_t>(0), 0x44332211u); }});
    // Three words come back and the first, 0x04030201, is passed over: the outputs are the words
    // at data bytes 4 and 8. A reader starting at byte 0 would give 0x04030201 first and fail the
    // check.
    cases.push_back(
        {"MSetting_GetParamPair",
         kCmdParamGet,
         {0x01, 0x02, 0x03, 0x04, 0xD4, 0xC3, 0xB2, 0xA1, 0x0D, 0xF0, 0xAD, 0x0B},
         {},
         [](CardContext* c, Out& o) { return MSetting_GetParamPair(c, 5, 1, o.p<uint32_t>(0), o.p<uint32_t>(8)); },
         [](const Out& o) {
             EXPECT_EQ(o.v<uint32_t>(0), 0xA1B2C3D4u);
             EXPECT_EQ(o.v<uint32_t>(8), 0x0BADF00Du);
         }});
    // The one case with its own failure rule, because this reader writes its output even when it
    // fails.
    cases.push_back({"MSetting_GetParam64",
                     kCmdParamGet,
                     {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88},
                     {},
                     [](CardContext* c, Out& o) { return MSetting_GetParam64(c, 10, 1, o.p<uint64_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<uint64_t>(0), 0x8877665544332211u); },
                     // The failure value the parameter layer defines for a failed 64-bit read.
                     [](const Out& o) {
                         // The copy has its first 8 bytes set back to the sentinel, so untouched()
                         // judges just the bytes beyond the output. The output itself is compared
                         // in the original block, which is const here.
                         Out rest = o;
                         std::memset(rest.b.data(), kSentinel, 8);
                         return o.v<uint64_t>(0) == kParamFailU64 && rest.untouched();
                     }});
    cases.push_back({"MSetting_GetParam2",
                     kCmdParamGet,
                     {0x21, 0x43, 0x65, 0x87},
                     {},
                     [](CardContext* c, Out& o) { return MSetting_GetParam2(c, 5, 1, 2, o.p<uint32_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<uint32_t>(0), 0x87654321u); }});

    // ---- generic scalar queries ----
    cases.push_back({"card_query_id_u8",
                     600,
                     {0x5A},
                     {},
                     [](CardContext* c, Out& o) { return card_query_id_u8(c, 600, o.p<uint8_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<uint8_t>(0), 0x5A); }});
    // A two-byte reply, so the truncation test also offers half a value, the lone byte 0x34, which
    // must be refused and not widened to 0x0034.
    cases.push_back({"card_query_id_u8_u16",
                     600,
                     {0x34, 0x12},
                     {},
                     [](CardContext* c, Out& o) { return card_query_id_u8_u16(c, 600, 3, o.p<uint16_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<uint16_t>(0), 0x1234); }});
    cases.push_back({"card_query_id_u32",
                     600,
                     {0x78, 0x56, 0x34, 0x12},
                     {},
                     [](CardContext* c, Out& o) { return card_query_id_u32(c, 600, o.p<uint32_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<uint32_t>(0), 0x12345678u); }});
    // The u16 in the reply is unsigned: FE CA must come back as 0xCAFE.
    cases.push_back({"card_query_id_i32_u16",
                     600,
                     {0xFE, 0xCA},
                     {},
                     [](CardContext* c, Out& o) { return card_query_id_i32_u16(c, 600, -7, o.p<uint16_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<uint16_t>(0), 0xCAFE); }});
    // The value sits at reply byte 16, which is data byte 4; the four bytes before it are skipped.
    // FF FF FF FE reads as 0xFEFFFFFF, that is -16777217, so a reader with the byte order reversed
    // would give -2 and fail.
    cases.push_back({"card_query_id_u16_i32at16",
                     600,
                     {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFE},
                     {},
                     [](CardContext* c, Out& o) { return card_query_id_u16_i32at16(c, 600, 9, o.p<int32_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<int32_t>(0), -16777217); }});
    // The bytes form 0x3FC00000, the IEEE single for 1.5, which is exact and can be compared with
    // EXPECT_EQ.
    cases.push_back({"card_query_id_f32",
                     600,
                     {0x00, 0x00, 0xC0, 0x3F},
                     {},
                     [](CardContext* c, Out& o) { return card_query_id_f32(c, 600, o.p<float>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<float>(0), 1.5f); }});

    // ---- counted i32 arrays: u32 count at 12, values from 16 ----
    cases.push_back(
        {"card_query_id_u8_i32s", 600, cat({le32(3), le32(0x01020304), le32(0xFFFFFFFE), le32(7)}), CountField{0, 4},
         [](CardContext* c, Out& o) { return card_query_id_u8_i32s(c, 600, 1, o.p<int32_t>(0), 4, o.p<uint32_t>(64)); },
         [](const Out& o) {
             EXPECT_EQ(o.v<int32_t>(0), 0x01020304);
             EXPECT_EQ(o.v<int32_t>(4), -2);
             EXPECT_EQ(o.v<int32_t>(8), 7);
             EXPECT_EQ(o.v<uint8_t>(12), kSentinel);  // the fourth place is not written
             EXPECT_EQ(o.v<uint32_t>(64), 3u);
         }});
    // The two ends of the int32_t range check that the words pass through unchanged. There is room
    // for three values and the count is 2, so the count test's 3 still fits the caller's array and
    // the 18 must come from the reply's length. The case above is built the same way, with room
    // for four and a count of 3.
    cases.push_back(
        {"card_query_id_i32s", 600, cat({le32(2), le32(0x7FFFFFFF), le32(0x80000000)}), CountField{0, 4},
         [](CardContext* c, Out& o) { return card_query_id_i32s(c, 600, o.p<int32_t>(0), 3, o.p<uint32_t>(64)); },
         [](const Out& o) {
             EXPECT_EQ(o.v<int32_t>(0), 0x7FFFFFFF);
             EXPECT_EQ(o.v<int32_t>(4), INT32_MIN);
             EXPECT_EQ(o.v<uint32_t>(64), 2u);
         }});

    // ---- blocks whose amount the caller names ----
    cases.push_back({"card_query_id_bytes_bytes",
                     600,
                     {0x10, 0x20, 0x30, 0x40, 0x50},
                     {},
                     [](CardContext* c, Out& o) {
                         const uint8_t block[2] = {1, 2};
                         // Five bytes are asked for and the reply has no count field, so a shorter
                         // reply can be recognised just by comparing its length with the request.
                         return card_query_id_bytes_bytes(c, 600, block, 2, o.p<uint8_t>(0), 5, o.p<uint32_t>(64));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<uint8_t>(0), 0x10);
                         EXPECT_EQ(o.v<uint8_t>(4), 0x50);
                         EXPECT_EQ(o.v<uint32_t>(64), 5u);
                     }});
    // The request is for three 16-bit values, but the reported amount is in bytes: 3 values give
    // 6. The case after this one reports words instead.
    cases.push_back({"card_query_id_u16s_bytes",
                     600,
                     {0x01, 0xA0, 0x02, 0xB0, 0x03, 0xC0},
                     {},
                     [](CardContext* c, Out& o) {
                         const uint16_t args[1] = {4};
                         return card_query_id_u16s_bytes(c, 600, args, 1, o.p<uint16_t>(0), 3, o.p<uint32_t>(64));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<uint16_t>(0), 0xA001);
                         EXPECT_EQ(o.v<uint16_t>(4), 0xC003);
                         EXPECT_EQ(o.v<uint32_t>(64), 6u);
                     }});
    // The word 0xEEEEEEEE at reply byte 12 is skipped and the values start at byte 16. The
    // reported amount is the number of values, 2, and does not include the skipped word.
    cases.push_back({"card_query_id_i32s_i32s",
                     600,
                     cat({le32(0xEEEEEEEE), le32(11), le32(0xFFFFFFF5)}),
                     {},
                     [](CardContext* c, Out& o) {
                         const int32_t args[1] = {4};
                         return card_query_id_i32s_i32s(c, 600, args, 1, o.p<int32_t>(0), 2, o.p<uint32_t>(64));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<int32_t>(0), 11);
                         EXPECT_EQ(o.v<int32_t>(4), -11);
                         EXPECT_EQ(o.v<uint32_t>(64), 2u);
                     }});

    // ---- blocks whose amount the reply's length names: the persistent registers (reply length
    // less 15) and the persistent item (less 19) ----
    cases.push_back({"Card_PersistentRead",
                     kCmdPersistentGet,
                     {0x11, 0x22, 0x33, 0x44, 0xE1, 0xE2, 0xE3},
                     {},
                     [](CardContext* c, Out& o) { return Card_PersistentRead(c, 100, 4, o.p<uint8_t>(0)); },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<uint32_t>(0), 0x44332211u);
                         EXPECT_EQ(o.v<uint8_t>(4), kSentinel);
                     }});
    // Here 12 and 11 make 23, and 23 less 19 leaves 4 bytes, the one i32. The seven trailing bytes
    // serve the length alone, so cutting even the last of them must give 18.
    cases.push_back({"Card_GetPersistentParamConfig",
                     kCmdPersistentParamGet,
                     {0xFE, 0xFF, 0xFF, 0x7F, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7},
                     {},
                     [](CardContext* c, Out& o) { return Card_GetPersistentParamConfig(c, 2, o.p<int32_t>(0)); },
                     [](const Out& o) { EXPECT_EQ(o.v<int32_t>(0), 0x7FFFFFFE); }});

    // ---- card information: the short record form (reply length 56) ----
    {
        // Eleven words of 4 bytes after the 12-byte header give the length of 56 that selects the
        // short form. Word i has the byte i + 1 repeated four times, so a shifted word is easy to
        // recognise: word 10, at offset 40, is 0x0B0B0B0B.
        Bytes words;
        for (uint32_t i = 0; i < 11; ++i) words = cat({words, le32(0x01010101u * (i + 1))});
        cases.push_back({"System_GetCardInfoRecord",
                         kCmdCardInfoRecord,
                         words,
                         {},
                         [](CardContext* c, Out& o) { return System_GetCardInfoRecord(c, o.p<CardInfoRecord>(0)); },
                         [](const Out& o) {
                             EXPECT_EQ(o.v<uint32_t>(0), 0x01010101u);
                             EXPECT_EQ(o.v<uint32_t>(40), 0x0B0B0B0Bu);
                             // Zero has to be written by the reader: a place it skipped would
                             // still read 0xA5A5A5A5.
                             EXPECT_EQ(o.v<uint32_t>(44), 0u);  // words 11 to 22 are 0 in the short form
                             EXPECT_EQ(o.v<uint32_t>(88), 0u);
                         }});
    }
    // The hardware record of "any other length": bytes 0 and 1, the rest cleared.
    cases.push_back({"System_GetCardHardwareInfo",
                     kCmdHardwareInfo,
                     {0x07, 0x09},
                     {},
                     [](CardContext* c, Out& o) { return System_GetCardHardwareInfo(c, o.p<uint8_t>(0)); },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<uint8_t>(0), 7);
                         EXPECT_EQ(o.v<uint8_t>(1), 9);
                         EXPECT_EQ(o.v<uint8_t>(2), 0);
                         // The clearing has a gap: byte 11 keeps what the caller had there, while
                         // bytes 2 and 51 on either side are set to 0.
                         EXPECT_EQ(o.v<uint8_t>(11), kSentinel);
                         EXPECT_EQ(o.v<uint8_t>(51), 0);
                     }});

    // ---- leadscrew tables ----
    cases.push_back(
        {"Comp_GetLeadscrewConfig", kCmdLeadscrewReadPositive,
         cat({{0xEE, 0xEE, 3, 0}, le32(0x00001000), le32(0xFFFFFF00), le32(11), le32(0xFFFFFFF4), le32(13)}),
         CountField{2, 2},
         [](CardContext* c, Out& o) {
             // The count is the u16 at data byte 2, followed by two single words and then the list
             // from data byte 12. A count of 3 ends the list at byte 24, the end of the golden; a
             // count of 4 would need 28.
             return Comp_GetLeadscrewConfig(c, kCmdLeadscrewReadPositive, 1, o.p<uint16_t>(0), o.p<int32_t>(4),
                                            o.p<int32_t>(8), o.p<int32_t>(16));
         },
         [](const Out& o) {
             EXPECT_EQ(o.v<uint16_t>(0), 3);
             EXPECT_EQ(o.v<int32_t>(4), 0x1000);
             EXPECT_EQ(o.v<int32_t>(8), -256);
             EXPECT_EQ(o.v<int32_t>(16), 11);
             EXPECT_EQ(o.v<int32_t>(20), -12);
             EXPECT_EQ(o.v<int32_t>(24), 13);
         }});
    // The reply mixes widths: two doubles from data byte 4, then the list as 4-byte floats, which
    // the reader widens into the caller's doubles. List entries are therefore 4 bytes apart in the
    // reply and 8 apart in the output. The values 0.5 and -0.75 are exact as floats, so exact
    // comparison holds.
    cases.push_back({"Comp_GetLeadscrewConfigUnit", kCmdLeadscrewUnitReadPositive,
                     cat({{0xEE, 0xEE, 2, 0}, f64s({1.25, -2.5}), mh::test::data_of<float>({0.5f, -0.75f})}),
                     CountField{2, 2},
                     [](CardContext* c, Out& o) {
                         return Comp_GetLeadscrewConfigUnit(c, kCmdLeadscrewUnitReadPositive, 1, o.p<uint16_t>(0),
                                                            o.p<double>(8), o.p<double>(16), o.p<double>(24));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<uint16_t>(0), 2);
                         EXPECT_EQ(o.v<double>(8), 1.25);
                         EXPECT_EQ(o.v<double>(16), -2.5);
                         EXPECT_EQ(o.v<double>(24), 0.5);
                         EXPECT_EQ(o.v<double>(32), -0.75);
                     }});
    // The first word is skipped and the next eight are delivered as they stand: six leading words,
    // then the two the count names. The count is the word at data byte 16, which lands at output
    // index 3.
    cases.push_back({"Comp_ReadLeadscrewDatasheetBlock", kCmdLeadscrewReadPositive,
                     cat({le32(0xEEEEEEEE), le32(1), le32(250), le32(0), le32(2), le32(0x100), le32(0x200), le32(31),
                          le32(0xFFFFFFE0)}),
                     CountField{16, 4},
                     [](CardContext* c, Out& o) {
                         return Comp_ReadLeadscrewDatasheetBlock(c, LeadscrewSide::kPositive, 1, 0, o.p<int32_t>(0),
                                                                 o.p<uint32_t>(512));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<int32_t>(4), 250);
                         EXPECT_EQ(o.v<int32_t>(24), 31);
                         EXPECT_EQ(o.v<int32_t>(28), -32);
                         // Counts words delivered, not list entries: 6 leading words and 2 entries
                         // give 8. Raising the count to 3 would call for a ninth word that the
                         // reply does not have.
                         EXPECT_EQ(o.v<uint32_t>(512), 8u);
                     }});
    // The counted lists of the calibration and the table-store enable: u32 count at 12, i32 words.
    cases.push_back({"Comp_GetPosCalibrate", kCmdPosCalibrateGet,
                     cat({le32(3), le32(0x00010007), le32(0xFFFE0001), le32(0x44332211)}), CountField{0, 4},
                     [](CardContext* c, Out& o) { return Comp_GetPosCalibrate(c, 6, o.p<PosCalibrate>(0)); },
                     [](const Out& o) {
                         const auto v = o.v<PosCalibrate>(0);
                         EXPECT_EQ(v.settle_time, uint16_t{7});  // the low 16 bits
                         EXPECT_EQ(v.enable, uint16_t{1});
                         EXPECT_FALSE(v.err_band.has_value());  // its second word is not counted
                     }});
    // The 3 in the upper half of the single word must not leak into point_num, which stays 0
    // because a count of 1 covers just the first word.
    cases.push_back({"Comp_GetLeadscrewDatasheetEnable", kCmdLeadscrewDatasheetEnableGet,
                     cat({le32(1), le32(0x00030005)}), CountField{0, 4},
                     [](CardContext* c, Out& o) {
                         return Comp_GetLeadscrewDatasheetEnable(c, 6, o.p<LeadscrewDatasheetEnable>(0));
                     },
                     [](const Out& o) {
                         const auto v = o.v<LeadscrewDatasheetEnable>(0);
                         EXPECT_EQ(v.enable, 5);     // the low 16 bits
                         EXPECT_EQ(v.point_num, 0);  // not counted
                     }});
    // No count travels in this reply: the three doubles follow from the arguments, and 23 of the
    // 24 bytes are already too few.
    cases.push_back({"Comp_Get2dTableBlock",
                     kCmdGrid2dBlockGet,
                     f64s({0.125, -3.0, 1e9}),
                     {},
                     [](CardContext* c, Out& o) { return Comp_Get2dTableBlock(c, 1, 3, 0, 2, o.p<double>(0)); },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<double>(0), 0.125);
                         EXPECT_EQ(o.v<double>(16), 1e9);
                     }});
    // Two fields hold 2 here, at data bytes 2 and 6. The count test raises the one at byte 6 and
    // leaves the other, so the reader must check that field against the length. The doubles start
    // at byte 8 and the floats at byte 24, widened to doubles on output.
    cases.push_back({"Comp_ReadLeadscrewTablePositive", kCmdLeadscrewBlockReadPositive,
                     cat({{0xEE, 0xEE, 2, 0, 0, 0, 2, 0}, f64s({4.5, 0.25}), mh::test::data_of<float>({1.5f, -2.0f})}),
                     CountField{6, 2},
                     [](CardContext* c, Out& o) {
                         return Comp_ReadLeadscrewTablePositive(c, 1, o.p<uint16_t>(0), o.p<double>(8), o.p<double>(16),
                                                                o.p<double>(24));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<uint16_t>(0), 2);
                         EXPECT_EQ(o.v<double>(8), 4.5);
                         EXPECT_EQ(o.v<double>(16), 0.25);
                         EXPECT_EQ(o.v<double>(24), 1.5);
                         EXPECT_EQ(o.v<double>(32), -2.0);
                     }});

    // ---- values, tables, moves ----
    cases.push_back({"Axis_ReadValues64",
                     700,
                     f64s({-1.5, 2.75}),
                     {},
                     [](CardContext* c, Out& o) { return Axis_ReadValues64(c, 700, 3, o.p<double>(0), 2); },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<double>(0), -1.5);
                         EXPECT_EQ(o.v<double>(8), 2.75);
                     }});
    // The u16 count is followed by two skipped bytes, so the doubles start at data byte 4. With
    // room for eight, a raised count of 4 still fits the caller's array and must fail on the
    // reply's length. Offset 24, just past the third value, shows that unused room is left alone.
    cases.push_back(
        {"Table_CalcPvtContinuous", kCmdPvtContinuousCalc, cat({{3, 0, 0xEE, 0xEE}, f64s({0.001, 0.5, 12.25})}),
         CountField{0, 2},
         [](CardContext* c, Out& o) { return Table_CalcPvtContinuous(c, 2, o.p<double>(0), 8, o.p<uint32_t>(512)); },
         [](const Out& o) {
             EXPECT_EQ(o.v<double>(0), 0.001);
             EXPECT_EQ(o.v<double>(16), 12.25);
             EXPECT_EQ(o.v<uint8_t>(24), kSentinel);
             EXPECT_EQ(o.v<uint32_t>(512), 3u);
         }});
    // The reply is four doubles, 32 bytes, with the velocities travelling the other way. Checking
    // the first and the last pins both ends of the block.
    cases.push_back({"Motion_PmoveProUnit",
                     kCmdPmoveProUnit,
                     f64s({1.0, -2.0, 0.5, 7.25}),
                     {},
                     [](CardContext* c, Out& o) {
                         const double vel[7] = {1, 2, 3, 4, 5, 6, 7};
                         return Motion_PmoveProUnit(c, 1, 10.0, 0, 2, vel, o.p<double>(0));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<double>(0), 1.0);
                         EXPECT_EQ(o.v<double>(24), 7.25);
                     }});
    // Both values lie outside the 32-bit range, so a reader that narrowed them on the way would
    // fail. The room given, 2, matches the 16 bytes in the reply.
    cases.push_back(
        {"Latch_GetLatchValueWide",
         kCmdLatchValue,
         mh::test::data_of<int64_t>({-5000000000LL, 123456789012LL}),
         {},
         [](CardContext* c, Out& o) { return Latch_GetLatchValueWide(c, kLatchAllAxes, o.p<int64_t>(0), 2); },
         [](const Out& o) {
             EXPECT_EQ(o.v<int64_t>(0), -5000000000LL);
             EXPECT_EQ(o.v<int64_t>(8), 123456789012LL);
         }});
    // 0xFFFFFF9B is -101: the counts are handed over as signed words.
    cases.push_back({"Sorting_GetCameraTrigCount",
                     kCmdSortingGetCameraCount,
                     cat({le32(101), le32(0xFFFFFF9B), le32(303)}),
                     {},
                     [](CardContext* c, Out& o) { return Sorting_GetCameraTrigCount(c, 1, 3, o.p<int32_t>(0)); },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<int32_t>(0), 101);
                         EXPECT_EQ(o.v<int32_t>(4), -101);
                         EXPECT_EQ(o.v<int32_t>(8), 303);
                     }});

    // ---- command buffer ----
    cases.push_back({"CmdBuf_GetGroupConfig",
                     kCmdCmdBufGetGroupConfig,
                     {0x09, 0x00, 2, 0, 0x04, 0x00, 0x07, 0x00},
                     CountField{2, 2},
                     [](CardContext* c, Out& o) {
                         return CmdBuf_GetGroupConfig(c, 1, o.p<uint16_t>(0), o.p<uint16_t>(2), o.p<uint16_t>(8));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<uint16_t>(0), 9);
                         EXPECT_EQ(o.v<uint16_t>(2), 2);
                         EXPECT_EQ(o.v<uint16_t>(8), 4);
                         EXPECT_EQ(o.v<uint16_t>(10), 7);
                     }});
    // The last two fields are single bytes in the reply but uint16_t for the caller. Reading them
    // as one u16 would give 0x5544, and writing just the low byte of an output would leave 0xA544,
    // so the checks for 0x44 and 0x55 exclude both.
    cases.push_back({"CmdBuf_GetGroupRunInfo",
                     kCmdCmdBufGetGroupRunInfo,
                     cat({{0x03, 0x00, 0xEE, 0xEE}, le32(0xFFFFFFFF), le32(0x12345678), {0x44, 0x55}}),
                     {},
                     [](CardContext* c, Out& o) {
                         return CmdBuf_GetGroupRunInfo(c, 1, o.p<uint16_t>(0), o.p<int32_t>(4), o.p<int32_t>(8),
                                                       o.p<uint16_t>(12), o.p<uint16_t>(14));
                     },
                     [](const Out& o) {
                         EXPECT_EQ(o.v<uint16_t>(0), 3);
                         EXPECT_EQ(o.v<int32_t>(4), -1);
                         EXPECT_EQ(o.v<int32_t>(8), 0x12345678);
                         EXPECT_EQ(o.v<uint16_t>(12), 0x44);
                         EXPECT_EQ(o.v<uint16_t>(14), 0x55);
                     }});

    // ---- robot: the configuration (type, elbow, joints, four sets of six) ----
    {
        // The reply has room for seven joints although its third word says 3. No count field is
        // given for this case because a 4 there would still be covered by the data and so would
        // not be a short reply.
        Data d;
        d.u16(2).u16(1).u16(3);
        for (uint16_t j = 0; j < 7; ++j) d.u16(static_cast<uint16_t>(10 + j));
        // Value i of set s is s * 10 + i + 0.5, so each one is distinct and a swapped set or index
        // shows: the last, with s = 3 and i = 5, is 35.5.
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < 6; ++i) d.f64(s * 10 + i + 0.5);
        cases.push_back(
            {"Robot_GetConfig",
             kCmdRobotGetConfig,
             d,
             {},
             [](CardContext* c, Out& o) {
                 // The sets are placed 48 bytes apart, exactly six doubles, so they adjoin without
                 // overlapping. The last value is at 208 + 5 * 8 = 248.
                 const RobotSetsOut sets{o.p<double>(64), o.p<double>(112), o.p<double>(160), o.p<double>(208)};
                 return Robot_GetConfig(c, 0, o.p<uint16_t>(0), o.p<uint16_t>(2), o.p<uint16_t>(4), o.p<uint16_t>(8),
                                        sets);
             },
             [](const Out& o) {
                 EXPECT_EQ(o.v<uint16_t>(0), 2);
                 EXPECT_EQ(o.v<uint16_t>(4), 3);
                 // The third joint: the list starts at offset 8, so index 2 is at byte 12 and
                 // holds 10 + 2.
                 EXPECT_EQ(o.v<uint16_t>(12), 12);
                 EXPECT_EQ(o.v<uint8_t>(14), kSentinel);  // three joints named: the fourth stays
                 EXPECT_EQ(o.v<double>(64), 0.5);
                 EXPECT_EQ(o.v<double>(248), 35.5);
             }});
    }
    return cases;
}

// Adds nothing to the simulated-card fixture, whose card() and answer_once() the tests use; it
// gives them their suite name.
class ReplyReaders : public mh::test::SimCardTest {};

TEST_F(ReplyReaders, GoldenRepliesUnpack) {
    for (const ReaderCase& rc : reader_cases()) {
        // All readers share the assertions below, so the trace is what tells which one failed.
        SCOPED_TRACE(rc.name);
        answer_once(rc.command, rc.golden);
        Out o;
        // A failed read ends the whole test here, before check would compare outputs that were not
        // filled in; the readers later in the list are then not run.
        ASSERT_EQ(rc.call(card(), o), 0);
        rc.check(o);
    }
}

TEST_F(ReplyReaders, EveryTruncationGives18AndWritesNothing) {
    for (const ReaderCase& rc : reader_cases()) {
        // Stops one short of the full size, since the complete reply succeeds. A golden of 4 bytes
        // is tried with 0, 1, 2 and 3, where 0 is the bare header.
        for (size_t n = 0; n < rc.golden.size(); ++n) {
            SCOPED_TRACE(rc.name + " with " + std::to_string(n) + " data bytes");
            answer_once(rc.command, Bytes(rc.golden.begin(), rc.golden.begin() + static_cast<std::ptrdiff_t>(n)));
            Out o;
            // EXPECT rather than ASSERT lets the loop go on, so one run reports each length and
            // reader that misbehaves.
            EXPECT_EQ(rc.call(card(), o), kShort);
            EXPECT_TRUE(rc.after_failure(o));
        }
    }
}

TEST_F(ReplyReaders, CountOneAboveWhatTheReplyCarriesGives18AndWritesNothing) {
    for (const ReaderCase& rc : reader_cases()) {
        if (!rc.count) continue;
        SCOPED_TRACE(rc.name);
        // A copy, because the case is const. Its size stays the same, so the count is the only
        // thing wrong with the reply.
        Bytes bytes = rc.golden;
        // Must start at 0: a 2-byte field fills just the low half on a little-endian host, and the
        // upper half has to be clear for the sum to be right.
        uint32_t n = 0;
        std::memcpy(&n, bytes.data() + rc.count->at, rc.count->width);
        ++n;
        // Writes back the field's own width, so the bytes after it are kept. For a 2-byte count,
        // 02 00 becomes 03 00.
        std::memcpy(bytes.data() + rc.count->at, &n, rc.count->width);
        answer_once(rc.command, bytes);
        Out o;
        EXPECT_EQ(rc.call(card(), o), kShort);
        EXPECT_TRUE(rc.after_failure(o));
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
