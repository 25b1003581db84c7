// Every reply reader of the generic shapes, the fieldbus master, the handwheel, the path
// compensation, the list features, the outputs, the comparators and the bus counts, against one
// golden reply each, laid out by hand with distinct values in every field: the golden reply
// unpacks; every truncation of it short of what the reader reads, and every counted reply with
// its count one above what it carries, gives 18 with the sentinel-filled outputs untouched.
#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "controller_commands/bus.h"
#include "controller_commands/compare.h"
#include "controller_commands/fieldbus.h"
#include "controller_commands/generic.h"
#include "controller_commands/handwheel.h"
#include "controller_commands/lists.h"
#include "controller_commands/outputs.h"
#include "controller_commands/path_comp.h"
#include "controller_commands/pdo_buffer.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

// Low byte first, the order of the 16-bit fields in the golden replies: 0x8123 becomes 0x23, 0x81.
Bytes b16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes b32(uint32_t v) { return le32(v); }
// The float travels as its raw bit pattern, so nothing is rounded on the way. The golden values
// are short binary fractions such as 0.25 or -2.25, which lets the checks compare with EXPECT_EQ
// instead of a tolerance.
Bytes bf32(float v) { return le32(std::bit_cast<uint32_t>(v)); }
Bytes bf64(double v) { return le64(std::bit_cast<uint64_t>(v)); }

// The outputs of one call live in an arena filled with a sentinel before every call; slot k is
// 640 bytes from slot k - 1, aligned for any output type.
constexpr size_t kSlot = 640;
// Slots 0 to 5. The "detail bus state" case uses all six, so a reader with a seventh output needs
// a larger value here.
constexpr size_t kSlots = 6;
// A reader that wrote just this byte value would go unnoticed by untouched(), so new golden data
// should stay clear of 0xA5.
constexpr uint8_t kSentinel = 0xA5;
// Holds the outputs of one call in a single block, so that one scan can tell whether the call
// wrote anything at all, whatever the number and types of its outputs.
struct Arena {
    // 640 is 40 times 16, so aligning the start to 16 aligns the start of each slot as well. A new
    // kSlot has to stay a multiple of 16.
    alignas(16) uint8_t bytes[kSlot * kSlots];
    void fill() { std::memset(bytes, kSentinel, sizeof bytes); }
    // Scans the whole block, including slots the call was not given, so a stray write into a
    // neighbouring slot or behind a short output also counts as touched.
    bool untouched() const {
        for (uint8_t b : bytes)
            if (b != kSentinel) return false;
        return true;
    }
    // Gives a typed view of a slot without constructing anything there: until the reader writes,
    // the slot holds sentinel bytes. Neither the slot number nor the size is checked. An output
    // longer than 640 bytes runs on into the next slot, so the slots after it must be left free.
    template <class T>
    T* at(size_t slot) {
        return reinterpret_cast<T*>(bytes + slot * kSlot);
    }
};

// One reader with its golden reply. The entries are built by position, so a trailing "0, 0, 4, 4"
// sets from, short_below, count_at and count_width in that order. A new field belongs at the end
// and needs a default, or the existing entries change their meaning.
struct Case {
    const char* name;
    // The command the reply is scripted for. The generic readers take the same number as an
    // argument, so in their entries it stands twice and both places must agree.
    uint16_t cmd;
    Bytes golden;  // the reply data
    // Makes the call with its outputs in the arena and returns the reader's result code, which the
    // tests compare with kOk, kBadReplyLength or kBadArgument.
    std::function<int32_t(Arena&)> call;
    // Runs after a call that returned kOk; after any other result the slots may still hold the
    // sentinel.
    std::function<void(Arena&)> check;  // the golden reply's outputs
    // Truncations to n data bytes for n in [from, short_below) are short; short_below 0 means
    // the whole golden reply.
    size_t from = 0;
    // The vendor information has 0 and 2 here: lengths 0 and 1 must fail, while 2 to 4 are not
    // tried, because the text behind the count word may be of any length. With short_below 0, a
    // 16-byte reply is tried at 0 to 15 bytes.
    size_t short_below = 0;
    // The announced count, when the reply has one: its offset in the data and its width.
    int count_at = -1;
    // The count is read and written low byte first over this many bytes; the table uses widths of
    // 1, 2 and 4.
    int count_width = 0;
    // The golden count is already the most the reader takes: one more is above its capacity and
    // gives 2 whatever the reply carries (the count is tested before the entries).
    bool count_full = false;
};

// The fixture's connection, for the calls of the table.
constexpr uint16_t kConnNo = 3;

// Lets the three table-driven tests share one way of running a case, and gives the remaining tests
// the simulator to script by hand.
class ShortReplies : public ControllerTest {
protected:
    // cases() is a free function and its lambdas pass kConnNo, not the fixture's constant. Should
    // the two drift apart, the build stops here instead of the calls going to a connection the
    // fixture did not set up.
    static_assert(kConn == kConnNo);
    // Scripts the data as a successful reply, so a refusal comes from the reader's own look at the
    // data and not from an error reported by the controller. The arena is filled right before the
    // call; what the caller inspects afterwards is the work of this call alone.
    int32_t run(const Case& c, const Bytes& data, Arena& a) {
        sim.script(c.cmd, Reply::ok(data));
        a.fill();
        return c.call(a);
    }
};

// Builds the table afresh for each test that walks it. The pieces given to cat stand in the order
// of the reply's bytes, which often differs from the order of the reader's output arguments; the
// slot numbers in call and check tie the two together.
std::vector<Case> cases() {
    std::vector<Case> v;
    // --- the generic shapes ---
    v.push_back({"u8",
                 900,
                 {0xA7},
                 [](Arena& a) { return QXTOB_System_GetU8(kConnNo, 900, a.at<uint8_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<uint8_t>(0), 0xA7); }});
    // The top bit is set, so the 16 bits must come back as a negative number: 0x8123 is -32477.
    v.push_back({"i16", 901, b16(0x8123), [](Arena& a) { return QXTOB_System_GetI16(kConnNo, 901, a.at<int16_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<int16_t>(0), static_cast<int16_t>(0x8123)); }});
    v.push_back({"u16 by u8", 902, b16(0xBEEF),
                 [](Arena& a) { return QXTOB_System_GetU16ByU8(kConnNo, 902, 5, a.at<uint16_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<uint16_t>(0), 0xBEEF); }});
    // Four different bytes with the top bit set show both a wrong byte order and a lost sign.
    v.push_back({"i32", 903, b32(0x89ABCDEF),
                 [](Arena& a) { return QXTOB_System_GetI32(kConnNo, 903, a.at<int32_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<int32_t>(0), static_cast<int32_t>(0x89ABCDEF)); }});
    v.push_back({"u32 by u16", 904, b32(0x13579BDF),
                 [](Arena& a) { return QXTOB_System_GetU32ByU16(kConnNo, 904, 7, a.at<uint32_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<uint32_t>(0), 0x13579BDFu); }});
    v.push_back({"double by u16", 905, bf64(-1234.5625),
                 [](Arena& a) { return QXTOB_System_GetDoubleByU16(kConnNo, 905, 7, a.at<double>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<double>(0), -1234.5625); }});
    // Count 3, then three words, read into room for 4. The raised count of 4 still fits that room,
    // so it is the missing fourth word that has to make the reader refuse the reply.
    v.push_back(
        {"word list", 906, cat({b32(3), b32(0xA1B2C3D4), b32(0x0BADF00D), b32(0x7FFFFFFE)}),
         [](Arena& a) { return QXTOB_System_GetDwordList(kConnNo, 906, a.at<uint32_t>(0), 4, a.at<uint32_t>(1)); },
         [](Arena& a) {
             EXPECT_EQ(*a.at<uint32_t>(1), 3u);
             EXPECT_EQ(a.at<uint32_t>(0)[0], 0xA1B2C3D4u);
             EXPECT_EQ(a.at<uint32_t>(0)[1], 0x0BADF00Du);
             EXPECT_EQ(a.at<uint32_t>(0)[2], 0x7FFFFFFEu);
         },
         0, 0, 0, 4});
    {
        Bytes info;
        // Eleven different words, from 0x1000 to 0x10AA in steps of 17, make 44 bytes; a word read
        // from the wrong place gives a wrong value.
        for (uint32_t w = 0; w < 11; ++w) info = cat({info, b32(0x1000 + 17 * w)});
        v.push_back({"controller information", 1043, info,
                     [](Arena& a) { return QXTOB_System_GetControllerInfo(kConnNo, a.at<int32_t>(0)); },
                     [](Arena& a) {
                         // The slot held sentinel bytes before the call, so the zeros expected
                         // from word 11 on show that the reader clears the rest of the array and
                         // does not just leave it alone.
                         for (uint32_t w = 0; w < 11; ++w)
                             EXPECT_EQ(a.at<int32_t>(0)[w], static_cast<int32_t>(0x1000 + 17 * w));
                         // The short form carries no feature levels.
                         for (uint32_t w = 11; w < kControllerInfoWords; ++w) EXPECT_EQ(a.at<int32_t>(0)[w], 0);
                     }});
    }
    // The golden count of 2 is already the most this reader takes. Raised to 3 it must give
    // kBadArgument, although the reply is also one word short for it.
    v.push_back(
        {"change-speed inputs", 568, cat({b32(2), b32(static_cast<uint32_t>(-5)), b32(77)}),
         [](Arena& a) { return QXTOB_Motion_GetChangePosSpeedInbit(kConnNo, 2, a.at<int32_t>(0), a.at<uint32_t>(1)); },
         [](Arena& a) {
             EXPECT_EQ(a.at<int32_t>(0)[0], -5);
             EXPECT_EQ(a.at<int32_t>(0)[1], 77);
             EXPECT_EQ(*a.at<uint32_t>(1), 2u);
         },
         0, 0, 0, 4, true});
    // --- fieldbus master ---
    v.push_back({"node object bytes",
                 1076,
                 {0x31, 0x32, 0x33, 0x34, 0x35},
                 [](Arena& a) { return QXTOB_Bus_GetNodeOdBytes(kConnNo, 1, 1001, 0x2000, 1, a.at<uint8_t>(0), 5); },
                 [](Arena& a) {
                     // The reply carries no count. The 5 passed in the call says how many bytes
                     // must be there, so lengths 0 to 4 are short.
                     EXPECT_EQ(Bytes(a.at<uint8_t>(0), a.at<uint8_t>(0) + 5), (Bytes{0x31, 0x32, 0x33, 0x34, 0x35}));
                 }});
    // Three words requested, six bytes needed. The truncations also cut through the middle of a
    // word: at 5 bytes the third one is half there and the reply must still be refused.
    v.push_back({"PDO extra words", 1035, cat({b16(0x1A2B), b16(0x3C4D), b16(0x5E6F)}),
                 [](Arena& a) { return QXTOB_Bus_ReadRxPdoExtra(kConnNo, 1, 0x40, 3, a.at<uint16_t>(0)); },
                 [](Arena& a) {
                     EXPECT_EQ(a.at<uint16_t>(0)[0], 0x1A2B);
                     EXPECT_EQ(a.at<uint16_t>(0)[1], 0x3C4D);
                     EXPECT_EQ(a.at<uint16_t>(0)[2], 0x5E6F);
                 }});
    {
        Bytes records;
        // 48 bytes for two announced records, 24 each. The values run from 1 to 48 without
        // repeats, so a shifted copy is noticed.
        for (uint8_t i = 1; i <= 48; ++i) records.push_back(i);
        // An empty reply is the scan that found nothing: truncations start at one byte.
        v.push_back({"bus scan", 1037, cat({b16(2), records}),
                     [](Arena& a) {
                         // The records start in slot 0 and the next output is in slot 4, which
                         // leaves 4 times 640, or 2560 bytes, for them. The reader is given no
                         // capacity, so this gap is the room it has.
                         return QXTOB_Bus_StartConnect(kConnNo, 0, a.at<uint8_t>(0), a.at<uint16_t>(4),
                                                       a.at<uint32_t>(5));
                     },
                     [records](Arena& a) {
                         // The record count and the length in bytes come back separately, 2 and
                         // 48. With the count raised to 3 the reply would need 72 record bytes and
                         // has 48.
                         EXPECT_EQ(*a.at<uint16_t>(4), 2);
                         EXPECT_EQ(*a.at<uint32_t>(5), 48u);
                         EXPECT_EQ(Bytes(a.at<uint8_t>(0), a.at<uint8_t>(0) + 48), records);
                     },
                     1, 0, 0, 2});
    }
    // The information texts: a count word (required), then whatever bytes follow.
    v.push_back({"vendor information", 1039, cat({b16(0x0102), {0xC1, 0xC2, 0xC3}}),
                 [](Arena& a) { return QXTOB_Bus_GetVendorInfo(kConnNo, 0, a.at<uint8_t>(0), a.at<uint16_t>(4)); },
                 [](Arena& a) {
                     // The count word says 258 while three bytes follow, and the call must still
                     // succeed: the reader hands the count on without holding it against the
                     // bytes. That is why this entry has no count_at.
                     EXPECT_EQ(*a.at<uint16_t>(4), 0x0102);
                     EXPECT_EQ(Bytes(a.at<uint8_t>(0), a.at<uint8_t>(0) + 3), (Bytes{0xC1, 0xC2, 0xC3}));
                 },
                 0, 2});
    // The truncation test tries a single length here, 1 byte, which cuts the count word in half.
    // The empty reply is left out by starting at 1.
    v.push_back({"slave type text", 1040, cat({b16(3), {'a', 'b', 'c'}}),
                 [](Arena& a) { return QXTOB_Bus_GetSlaveTypeInfo(kConnNo, 0, a.at<uint8_t>(0), a.at<uint16_t>(4)); },
                 [](Arena& a) {
                     EXPECT_EQ(*a.at<uint16_t>(4), 3);
                     EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.at<uint8_t>(0)), 3), "abc");
                 },
                 1, 2});
    // An 8-byte header, a code and then the count at offset 4, is followed by records of 10 bytes:
    // three 16-bit words and a signed 32-bit code. Two records make 28 bytes. The raised count of
    // 3 fits the room of 4 but needs 38.
    v.push_back({"detail bus state", 1060,
                 cat({b32(static_cast<uint32_t>(-7)), b32(2), b16(3), b16(0x21), b16(1001), b32(0x70000001), b16(4),
                      b16(0x22), b16(1002), b32(static_cast<uint32_t>(-2))}),
                 [](Arena& a) {
                     return QXTOB_Bus_GetDetailStateInfo(kConnNo, 1, 0, a.at<int32_t>(0), a.at<uint32_t>(1),
                                                         a.at<uint16_t>(2), a.at<uint16_t>(3), a.at<uint16_t>(4),
                                                         a.at<int32_t>(5), 4);
                 },
                 [](Arena& a) {
                     // The records arrive one after another but are spread over parallel arrays:
                     // the second record, 4, 0x22, 1002, -2, must land at index 1 of slots 2 to 5.
                     // Mixing indexes 0 and 1 here shows a wrong step from record to record.
                     EXPECT_EQ(*a.at<int32_t>(0), -7);
                     EXPECT_EQ(*a.at<uint32_t>(1), 2u);
                     EXPECT_EQ(a.at<uint16_t>(2)[1], 4);
                     EXPECT_EQ(a.at<uint16_t>(3)[0], 0x21);
                     EXPECT_EQ(a.at<uint16_t>(4)[1], 1002);
                     EXPECT_EQ(a.at<int32_t>(5)[0], 0x70000001);
                     EXPECT_EQ(a.at<int32_t>(5)[1], -2);
                 },
                 0, 0, 4, 4});
    // The 16-bit count comes first, then a 32-bit value, and the item pairs start at offset 6.
    // With the count raised to 3 the reply would need 18 bytes and has 14, while the room of 4
    // would be enough.
    v.push_back({"PDO trace items", 1062,
                 cat({b16(2), b32(0x5566), b16(0x6064), b16(0x0020), b16(0x606C), b16(0x0120)}),
                 [](Arena& a) {
                     return QXTOB_Bus_GetPdoTrace(kConnNo, 1, 1001, a.at<uint16_t>(0), a.at<int32_t>(1),
                                                  a.at<uint16_t>(2), a.at<uint16_t>(3), 4);
                 },
                 [](Arena& a) {
                     EXPECT_EQ(*a.at<uint16_t>(0), 2);
                     EXPECT_EQ(*a.at<int32_t>(1), 0x5566);
                     EXPECT_EQ(a.at<uint16_t>(2)[1], 0x606C);
                     EXPECT_EQ(a.at<uint16_t>(3)[0], 0x0020);
                 },
                 0, 0, 0, 2});
    // The reply opens with its own 4-byte length, 6. No count_at is set, so the raised-count test
    // passes over this entry and the truncations at 0 to 9 bytes cover it.
    v.push_back(
        {"PDO trace chunk", 1067, cat({b32(6), {0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6}}),
         [](Arena& a) { return QXTOB_Bus_ReadPdoTraceChunk(kConnNo, 1, 1001, 0, 2, 3, a.at<uint8_t>(0)); },
         [](Arena& a) {
             EXPECT_EQ(Bytes(a.at<uint8_t>(0), a.at<uint8_t>(0) + 6), (Bytes{0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6}));
         }});
    v.push_back({"slave register",
                 1096,
                 {0xE1, 0xE2, 0xE3, 0xE4, 0xE5},
                 [](Arena& a) { return QXTOB_Bus_ReadSlaveRegister(kConnNo, 1001, 0x0130, 5, a.at<uint8_t>(0)); },
                 [](Arena& a) {
                     EXPECT_EQ(Bytes(a.at<uint8_t>(0), a.at<uint8_t>(0) + 5), (Bytes{0xE1, 0xE2, 0xE3, 0xE4, 0xE5}));
                 }});
    v.push_back({"analog counts",
                 228,
                 {6, 9},
                 [](Arena& a) { return QXTOB_Bus_GetAnalogCounts(kConnNo, 255, a.at<uint16_t>(0), a.at<uint16_t>(1)); },
                 [](Arena& a) {
                     // Each count is a single byte in the reply but a 16-bit output. The reader
                     // must write both bytes of it: were the upper one left alone, the sentinel
                     // would make the 6 read as 0xA506.
                     EXPECT_EQ(*a.at<uint16_t>(0), 6);
                     EXPECT_EQ(*a.at<uint16_t>(1), 9);
                 }});
    v.push_back({"bus axis count", 1000, b16(0x0C0D),
                 [](Arena& a) { return QXTOB_Fieldbus_GetAxisCount(kConnNo, a.at<uint16_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<uint16_t>(0), 0x0C0D); }});
    v.push_back({"bus IO counts", 1002, cat({b16(0x0102), b16(0x0304)}),
                 [](Arena& a) { return QXTOB_Fieldbus_GetIoCounts(kConnNo, a.at<uint16_t>(0), a.at<uint16_t>(1)); },
                 [](Arena& a) {
                     EXPECT_EQ(*a.at<uint16_t>(0), 0x0102);
                     EXPECT_EQ(*a.at<uint16_t>(1), 0x0304);
                 }});
    // The count is handed back in slot 1 and the words go to slot 0. The call passes no room for
    // them, yet a count of 4 is not above the reader's limit, so the raised count must fail for
    // length.
    v.push_back({"PDO buffer run state", 717, cat({b32(3), b32(0x101), b32(0x202), b32(0x303)}),
                 [](Arena& a) { return QXTOB_PdoBuffer_RunState(kConnNo, 2, a.at<uint32_t>(0), a.at<uint32_t>(1)); },
                 [](Arena& a) {
                     EXPECT_EQ(*a.at<uint32_t>(1), 3u);
                     EXPECT_EQ(a.at<uint32_t>(0)[2], 0x303u);
                 },
                 0, 0, 0, 4});
    // --- handwheel ---
    v.push_back({"handwheel axis list",
                 355,
                 {3, 7, 8, 9},
                 [](Arena& a) { return QXTOB_Handwheel_GetAxisList(kConnNo, 1, a.at<uint16_t>(0), a.at<uint16_t>(1)); },
                 [](Arena& a) {
                     // A one-byte count, then one byte for each axis, widened into an array of
                     // 16-bit words. Raised to 4, the count needs 5 bytes and the reply has 4.
                     EXPECT_EQ(*a.at<uint16_t>(0), 3);
                     EXPECT_EQ(a.at<uint16_t>(1)[0], 7);
                     EXPECT_EQ(a.at<uint16_t>(1)[2], 9);
                 },
                 0,
                 0,
                 0,
                 1});
    // The first four bytes are filler that must be skipped without reaching an output; 0xEE would
    // show up in a ratio if they were not. The ratios travel as signed hundredths: 150 gives 1.5
    // and -275 gives -2.75.
    v.push_back({"handwheel ratios", 357, cat({{0xEE, 0xEE, 0xEE, 0xEE}, b32(150), b32(static_cast<uint32_t>(-275))}),
                 [](Arena& a) { return QXTOB_Handwheel_GetRatioList(kConnNo, 1, 0, 2, a.at<double>(0)); },
                 [](Arena& a) {
                     EXPECT_EQ(a.at<double>(0)[0], 1.5);
                     EXPECT_EQ(a.at<double>(0)[1], -2.75);
                 }});
    v.push_back({"handwheel input",
                 368,
                 {0x0B, 0x0C, 0x0D},
                 [](Arena& a) { return QXTOB_Handwheel_GetInput(kConnNo, a.at<uint8_t>(0)); },
                 [](Arena& a) {
                     EXPECT_EQ(Bytes(a.at<uint8_t>(0), a.at<uint8_t>(0) + 3), (Bytes{0x0B, 0x0C, 0x0D}));
                 }});
    // --- path compensation ---
    v.push_back(
        {"follow trajectory", 591, cat({b16(3), b16(4), b16(5), b16(6)}),
         [](Arena& a) { return QXTOB_Path_GetFollowTrajectory(kConnNo, 1, a.at<uint16_t>(0), a.at<uint16_t>(1)); },
         [](Arena& a) {
             // Slot 0 takes the count and slot 1 the words behind it, so index 2 is the last word
             // of the reply, 6.
             EXPECT_EQ(*a.at<uint16_t>(0), 3);
             EXPECT_EQ(a.at<uint16_t>(1)[2], 6);
         },
         0, 0, 0, 2});
    v.push_back(
        {"normal direction", 595, cat({b16(0x0102), b16(0x0304)}),
         [](Arena& a) { return QXTOB_Path_GetNormalDirection(kConnNo, 1, a.at<uint16_t>(0), a.at<uint16_t>(1)); },
         [](Arena& a) {
             EXPECT_EQ(*a.at<uint16_t>(0), 0x0102);
             EXPECT_EQ(*a.at<uint16_t>(1), 0x0304);
         }});
    // The fields are packed without padding: five 16-bit words fill offsets 0 to 9, the signed
    // 32-bit value sits at 10 and the doubles at 14, 22 and 30, 38 bytes in all. A reader that
    // assumed aligned fields would fetch the wrong bytes.
    v.push_back({"gap compensation", 597,
                 cat({b16(11), b16(12), b16(13), b16(14), b16(15), b32(static_cast<uint32_t>(-16)), bf64(0.5),
                      bf64(-1.25), bf64(2.0625)}),
                 [](Arena& a) { return QXTOB_Path_GetGapComp(kConnNo, 1, a.at<GapCompRecord>(0)); },
                 [](Arena& a) {
                     const GapCompRecord& g = *a.at<GapCompRecord>(0);
                     EXPECT_EQ(g.pin, 11);
                     EXPECT_EQ(g.source, 15);
                     EXPECT_EQ(g.rev_time, -16);
                     EXPECT_EQ(g.gap[1], -1.25);
                     EXPECT_EQ(g.gap[2], 2.0625);
                 }});
    // --- list features ---
    v.push_back({"DA follow speed", 525,
                 cat({{0xEE, 0xEE},
                      b16(static_cast<uint16_t>(-1500)),
                      b32(2500),
                      b32(static_cast<uint32_t>(-3250)),
                      b32(4125),
                      b32(500),
                      b32(750)}),
                 [](Arena& a) { return QXTOB_Conti_GetDaFollowSpeed(kConnNo, 1, 2, a.at<DaFollowSpeed>(0)); },
                 [](Arena& a) {
                     // Behind two filler bytes the values travel as signed integers in
                     // thousandths, the first one in 16 bits and the others in 32: -1500 gives
                     // -1.5 and 4125 gives 4.125. The first and third are negative, so both widths
                     // are checked for their sign.
                     const DaFollowSpeed& d = *a.at<DaFollowSpeed>(0);
                     EXPECT_EQ(d.MaxValue, -1.5);
                     EXPECT_EQ(d.MaxVel, 2.5);
                     EXPECT_EQ(d.acc_offset, -3.25);
                     EXPECT_EQ(d.dec_offset, 4.125);
                     EXPECT_EQ(d.acc_time, 0.5);
                     EXPECT_EQ(d.dec_time, 0.75);
                 }});
    // Four doubles, the last of them the radius, then six single bytes: three axes, their number,
    // the source and the stop mode. That makes 38 bytes, and the last field is complete only with
    // the final byte.
    v.push_back({"arc zone limit", 283, cat({bf64(1.25), bf64(-2.5), bf64(3.75), bf64(10.5), {4, 5, 6, 3, 2, 1}}),
                 [](Arena& a) { return QXTOB_Motion_GetArcZoneLimit(kConnNo, a.at<ArcZoneLimit>(0)); },
                 [](Arena& a) {
                     const ArcZoneLimit& z = *a.at<ArcZoneLimit>(0);
                     EXPECT_EQ(z.Center[1], -2.5);
                     EXPECT_EQ(z.Radius, 10.5);
                     EXPECT_EQ(z.AxisList[2], 6);
                     EXPECT_EQ(z.AxisNum, 3);
                     EXPECT_EQ(z.Source, 2);
                     EXPECT_EQ(z.StopMode, 1);
                 }});
    // --- outputs ---
    v.push_back({"PWM follow speed", 179, cat({{0xEE, 0xEE}, bf32(12.5f), b32(2500), {kFollowModeOutInA}, b32(7000)}),
                 [](Arena& a) {
                     return QXTOB_Pwm_GetFollowSpeed(kConnNo, 0, 1, a.at<uint16_t>(0), a.at<double>(1), a.at<double>(2),
                                                     a.at<double>(3));
                 },
                 [](Arena& a) {
                     // The reply holds these four in the reverse order of the outputs: 12.5 as a
                     // float, 2500, the mode byte, then 7000. The two integers are thousandths and
                     // the float is taken as it is, so a swap of fields or of scaling gives a
                     // clearly wrong number.
                     EXPECT_EQ(*a.at<uint16_t>(0), kFollowModeOutInA);
                     EXPECT_EQ(*a.at<double>(1), 7.0);
                     EXPECT_EQ(*a.at<double>(2), 2.5);
                     EXPECT_EQ(*a.at<double>(3), 12.5);
                 }});
    // The leading word counts the words behind it and is not handed back: the outputs start with
    // the 3. Raised from 2 to 3, it must be refused as a bad argument.
    v.push_back({"PWM follow on/off", 153, cat({b32(2), b32(3), b32(1)}),
                 [](Arena& a) { return QXTOB_Pwm_GetFollowOnOff(kConnNo, 1, a.at<uint32_t>(0)); },
                 [](Arena& a) {
                     EXPECT_EQ(a.at<uint32_t>(0)[0], 3u);
                     EXPECT_EQ(a.at<uint32_t>(0)[1], 1u);
                 },
                 0, 0, 0, 4, true});
    v.push_back({"PWM on/off duty", 155, cat({b32(2), bf32(0.25f), bf32(0.75f)}),
                 [](Arena& a) { return QXTOB_Pwm_GetOnOffDuty(kConnNo, 1, a.at<float>(0)); },
                 [](Arena& a) {
                     EXPECT_EQ(a.at<float>(0)[0], 0.25f);
                     EXPECT_EQ(a.at<float>(0)[1], 0.75f);
                 },
                 0, 0, 0, 4, true});
    v.push_back({"PWM output state", 218, cat({b16(0x0201), b16(0x1234)}),
                 [](Arena& a) {
                     return QXTOB_Pwm_GetOutputState(kConnNo, 1, a.at<uint16_t>(0), a.at<uint16_t>(1),
                                                     a.at<uint16_t>(2));
                 },
                 [](Arena& a) {
                     // One word carries two outputs: of 0x0201 the high byte, 2, goes to the first
                     // output and the low byte, 1, to the second.
                     EXPECT_EQ(*a.at<uint16_t>(0), 2);
                     EXPECT_EQ(*a.at<uint16_t>(1), 1);
                     EXPECT_EQ(*a.at<uint16_t>(2), 0x1234);
                 }});
    // The double starts at offset 1, right behind the flag byte, so the reply needs 9 bytes.
    v.push_back({"PWM high width", 641, cat({{1}, bf64(0.125)}),
                 [](Arena& a) { return QXTOB_Pwm_GetFixHighWidth(kConnNo, 1, a.at<uint8_t>(0), a.at<double>(1)); },
                 [](Arena& a) {
                     EXPECT_EQ(*a.at<uint8_t>(0), 1);
                     EXPECT_EQ(*a.at<double>(1), 0.125);
                 }});
    // The 2500 is complete after two bytes, yet lengths 2 and 3 must be refused too: the second
    // word is required although it reaches no output. The value widens from 16 bits to a 32-bit
    // output.
    v.push_back({"DA output", 516, cat({b16(2500), b16(3)}),
                 [](Arena& a) { return QXTOB_Da_GetOutput(kConnNo, 3, a.at<int32_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<int32_t>(0), 2500); }});
    v.push_back({"laser output", 249, cat({b32(2), b32(1), b32(350)}),
                 [](Arena& a) { return QXTOB_Laser_GetOutput(kConnNo, a.at<uint32_t>(0), a.at<uint32_t>(1)); },
                 [](Arena& a) {
                     EXPECT_EQ(*a.at<uint32_t>(0), 1u);
                     EXPECT_EQ(*a.at<uint32_t>(1), 350u);
                 },
                 0, 0, 0, 4, true});
    // --- comparators ---
    v.push_back({"2-D compare state", 529, cat({b32(6), b32(17), bf32(1.5f), bf32(-2.25f), b32(9), b32(2), b32(5)}),
                 [](Arena& a) { return QXTOB_Compare_GetHcmp2dState(kConnNo, 1, a.at<Hcmp2dState>(0)); },
                 [](Arena& a) {
                     // The count word says 6 and counts integers and floats alike as 32-bit words.
                     // The position arrives as floats, and both values are exact in binary, so the
                     // comparisons need no tolerance.
                     const Hcmp2dState& s = *a.at<Hcmp2dState>(0);
                     EXPECT_EQ(s.remained, 17);
                     EXPECT_EQ(s.x, 1.5);
                     EXPECT_EQ(s.y, -2.25);
                     EXPECT_EQ(s.runned, 9);
                     EXPECT_EQ(s.state, 2);
                     EXPECT_EQ(s.outbit, 5);
                 },
                 0, 0, 0, 4, true});
    v.push_back({"2-D compare PWM", 533, cat({b32(4), b32(1), bf32(0.25f), bf32(1000.0f), b32(7)}),
                 [](Arena& a) { return QXTOB_Compare_GetHcmp2dPwm(kConnNo, 1, a.at<Hcmp2dPwm>(0)); },
                 [](Arena& a) {
                     const Hcmp2dPwm& p = *a.at<Hcmp2dPwm>(0);
                     EXPECT_EQ(p.enable, 1);
                     EXPECT_EQ(p.duty, 0.25);
                     EXPECT_EQ(p.freq, 1000.0);
                     EXPECT_EQ(p.number, 7);
                 },
                 0, 0, 0, 4, true});
    v.push_back({"2-D FIFO state", 572, cat({b32(1), b32(42)}),
                 [](Arena& a) { return QXTOB_Compare_GetHcmpFifoRemainedOf2d(kConnNo, 1, a.at<uint32_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<uint32_t>(0), 42u); }, 0, 0, 0, 4, true});
    v.push_back({"2-D FIFO mode",
                 571,
                 {3},
                 [](Arena& a) { return QXTOB_Compare_GetHcmpFifoModeOf2d(kConnNo, 1, a.at<uint8_t>(0)); },
                 [](Arena& a) { EXPECT_EQ(*a.at<uint8_t>(0), 3); }});
    v.push_back(
        {"2-D position ratios", 631, cat({bf64(0.5), bf64(-1.75)}),
         [](Arena& a) { return QXTOB_Compare_GetHcmp2dPosRatio(kConnNo, 1, 2, a.at<double>(0), a.at<double>(1)); },
         [](Arena& a) {
             EXPECT_EQ(*a.at<double>(0), 0.5);
             EXPECT_EQ(*a.at<double>(1), -1.75);
         }});
    return v;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// ASSERT_EQ ends the whole test at the first reader that does not return kOk, because check would
// then compare sentinel bytes. The cases behind it are not run; the trace names the one that
// stopped it.
TEST_F(ShortReplies, GoldenRepliesUnpack) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Arena a;
        ASSERT_EQ(run(c, c.golden, a), kOk);
        c.check(a);
    }
}

TEST_F(ShortReplies, EveryTruncationGives18WithOutputsUntouched) {
    for (const Case& c : cases()) {
        // The whole golden reply counts as required unless the case says otherwise. For the bus
        // scan, 50 bytes long and starting at 1, the loop tries 1 to 49.
        const size_t below = c.short_below != 0 ? c.short_below : c.golden.size();
        for (size_t n = c.from; n < below; ++n) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " data bytes");
            Arena a;
            EXPECT_EQ(run(c, Bytes(c.golden.begin(), c.golden.begin() + static_cast<ptrdiff_t>(n)), a),
                      kBadReplyLength);
            // Partly filled outputs count as a failure here, so a reader has to compare the length
            // with all it is going to read before its first write.
            EXPECT_TRUE(a.untouched());
        }
    }
}

// A count one above what the reply carries: 18, or 2 where that count is above the most the
// reader takes; the outputs stay untouched either way.
TEST_F(ShortReplies, ACountOneAboveWhatTheReplyCarriesIsRefusedWithOutputsUntouched) {
    for (const Case& c : cases()) {
        if (c.count_at < 0) continue;
        SCOPED_TRACE(c.name);
        Bytes data = c.golden;
        uint32_t count = 0;
        // Puts the count together low byte first. In the detail bus state the bytes 2, 0, 0, 0 at
        // offset 4 give 2, and 3, 0, 0, 0 go back in the same place. The golden count must stay
        // below the largest value of its width: 255 in one byte would wrap to 0.
        for (int i = 0; i < c.count_width; ++i) count |= uint32_t{data[c.count_at + i]} << (8 * i);
        ++count;
        for (int i = 0; i < c.count_width; ++i) data[c.count_at + i] = static_cast<uint8_t>(count >> (8 * i));
        Arena a;
        // For an entry with count_full the limit has to be tested before the length. The reply is
        // too short for the raised count as well, so the other order would give kBadReplyLength.
        EXPECT_EQ(run(c, data, a), c.count_full ? kBadArgument : kBadReplyLength);
        EXPECT_TRUE(a.untouched());
    }
}

TEST_F(ShortReplies, ALongerReplyIsReadAsFarAsItNeeds) {
    // A fixed record with bytes behind it (padding, or fields of a later firmware).
    GapCompRecord g{};
    sim.script(
        597,
        Reply::ok(cat(
            {b16(11), b16(12), b16(13), b16(14), b16(15), b32(16), bf64(0.5), bf64(1.5), bf64(2.5), {0x77, 0x77}})));
    // The record takes 38 bytes and the reply has 40. A reader must therefore test for too few
    // bytes, not for an exact length, or this call would fail.
    ASSERT_EQ(QXTOB_Path_GetGapComp(kConn, 1, &g), kOk);
    EXPECT_EQ(g.gap[2], 2.5);
    double x = 0, y = 0;
    sim.script(631, Reply::ok(cat({bf64(0.5), bf64(-1.75)})));
    ASSERT_EQ(QXTOB_Compare_GetHcmp2dPosRatio(kConn, 1, 2, &x, &y), kOk);
    EXPECT_EQ(y, -1.75);
}

TEST_F(ShortReplies, CountsAboveTheCallersRoomFillThePlacesAndGive100) {
    // Three records for arrays of two: both places filled, the count handed back.
    int32_t total = 0;
    uint32_t n = 0;
    uint16_t axis[2] = {}, type[2] = {}, slave[2] = {};
    int32_t code[2] = {};
    Bytes records;
    // Record i holds 10 + i, 20 + i, 30 + i and 40 + i, so the value alone tells both the field
    // and the record it came from: 11 is the first field of record 1, 41 its last.
    for (uint16_t i = 0; i < 3; ++i) records = cat({records, b16(10 + i), b16(20 + i), b16(30 + i), b32(40u + i)});
    sim.script(1060, Reply::ok(cat({b32(99), b32(3), records})));
    // The reply carries all three records, which sets this apart from a count above what was sent:
    // too little room for a complete reply gives kReplyTooLong with the outputs filled, not
    // kBadReplyLength with the outputs untouched.
    EXPECT_EQ(QXTOB_Bus_GetDetailStateInfo(kConn, 1, 0, &total, &n, axis, type, slave, code, 2), kReplyTooLong);
    // The count is the one announced, 3, not the number of places filled. It tells a caller how
    // much room to bring, but a loop over arrays of two must not run up to it.
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(total, 99);
    EXPECT_EQ(axis[1], 11);
    EXPECT_EQ(code[1], 41);

    uint16_t items = 0;
    int32_t option = 0;
    uint16_t item1[1] = {}, item2[1] = {};
    // Two items for arrays of one: the first pair is kept, the second is dropped, and the header
    // values, the count 2 and the 5, are still handed back.
    sim.script(1062, Reply::ok(cat({b16(2), b32(5), b16(0x6064), b16(1), b16(0x606C), b16(2)})));
    EXPECT_EQ(QXTOB_Bus_GetPdoTrace(kConn, 1, 1001, &items, &option, item1, item2, 1), kReplyTooLong);
    EXPECT_EQ(items, 2);
    EXPECT_EQ(item1[0], 0x6064);
    EXPECT_EQ(option, 5);
}

TEST_F(ShortReplies, TheExtendedScanGathersEveryPacketBeforeItWritesAnything) {
    // Total 33: packet 1 announces 32 records but carries 10 of them.
    std::vector<uint8_t> buffer(kBusScanExRecordsMax * kBusScanRecordBytes, kSentinel);
    // The count starts as four sentinel bytes, like the buffer, so any write to either of them
    // shows.
    uint32_t count = 0xA5A5A5A5;
    // Several replies are scripted for one command and are used in the order given here: first the
    // total alone, then the packets, each with a count word, a second word and its records.
    sim.script(1089, Reply::ok(b16(33)));
    sim.script(1089, Reply::ok(cat({b16(32), b16(0), Bytes(10 * kBusScanRecordBytes, 0x42)})));
    EXPECT_EQ(QXTOB_Bus_StartConnectEx(kConn, 0, buffer.data(), &count), kBadReplyLength);
    EXPECT_EQ(count, 0xA5A5A5A5u);
    EXPECT_EQ(buffer[0], kSentinel);

    // Packets that end before the total came: 33 announced, 32 + 0 carried.
    sim.script(1089, Reply::ok(b16(33)));
    sim.script(1089, Reply::ok(cat({b16(32), b16(0), Bytes(32 * kBusScanRecordBytes, 0x43)})));
    sim.script(1089, Reply::ok(cat({b16(0), b16(0)})));
    // The 32 records of the first packet were complete and still must not reach the buffer: the
    // reader has to hold them back until the total of 33 is there. An empty packet ends the
    // gathering instead of asking for more.
    EXPECT_EQ(QXTOB_Bus_StartConnectEx(kConn, 0, buffer.data(), &count), kBadReplyLength);
    EXPECT_EQ(count, 0xA5A5A5A5u);
    EXPECT_EQ(buffer[0], kSentinel);

    // Whole: 33 records in two packets.
    sim.script(1089, Reply::ok(b16(33)));
    sim.script(1089, Reply::ok(cat({b16(32), b16(0), Bytes(32 * kBusScanRecordBytes, 0x44)})));
    sim.script(1089, Reply::ok(cat({b16(1), b16(0), Bytes(kBusScanRecordBytes, 0x45)})));
    ASSERT_EQ(QXTOB_Bus_StartConnectEx(kConn, 0, buffer.data(), &count), kOk);
    EXPECT_EQ(count, 33u);
    EXPECT_EQ(buffer[0], 0x44);
    // The record of the second packet must follow directly on the 32 of the first. Each packet
    // repeats a single byte value, 0x44 or 0x45, so the first byte of a record tells which packet
    // it came from.
    EXPECT_EQ(buffer[32 * kBusScanRecordBytes], 0x45);
    // The first byte behind record 33 is still the sentinel, so the reader stops at the total.
    // This look past the end needs kBusScanExRecordsMax to be above 33.
    EXPECT_EQ(buffer[33 * kBusScanRecordBytes], kSentinel);
}

}  // namespace MH_TEST_UNIT
}  // namespace
