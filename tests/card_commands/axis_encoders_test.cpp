// Single-axis motion, axis read and generic value encoders against the simulated card: request
// bytes per layout and command set, replies unpacked, size limits and the register readers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/debug_log.h"
#include "card_commands/axis_read.h"
#include "card_commands/motion.h"
#include "card_commands/motion_extended.h"
#include "card_commands/multi_axis.h"
#include "card_commands/values64_by_id.h"
#include "platform/debug_output.h"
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

// A card with a 16 KB mailbox window: room for the longest replies, and the position registers
// lie inside window 0.
class AxisEncoders : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        // Both window tests and reply tests lean on this size: the position registers start at
        // 0x1022, and a reply of 155 values of 8 bytes alone takes 1240 bytes. It has to be set
        // before plug(), which takes the configuration.
        mh::sim::SimPciCardConfig config;
        config.window_size = 0x4000;
        plug(config);
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Checks whole requests byte by byte, then how the card's status and the done flag come back as
// the return value.
TEST_F(AxisEncoders, StartStopAndDoneOfOneAxis) {
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        Bytes bytes;
    };
    // Each row reads as little-endian words: length 8, command id, a zero word, then the axis at
    // byte 6. The emergency stop takes no axis: it shares id 5 with imd_stop and sends 255 in the
    // axis word instead.
    const Case cases[] = {
        {"check_done", [](CardContext* c) { return Motion_CheckDone(c, 7); }, {8, 0, 3, 0, 0, 0, 7, 0}},
        {"decel_stop", [](CardContext* c) { return Motion_DecelStop(c, 7); }, {8, 0, 4, 0, 0, 0, 7, 0}},
        {"imd_stop", [](CardContext* c) { return Motion_ImdStop(c, 7); }, {8, 0, 5, 0, 0, 0, 7, 0}},
        {"emg_stop", [](CardContext* c) { return Motion_EmgStop(c); }, {8, 0, 5, 0, 0, 0, 255, 0}},
        {"pmove_prepare", [](CardContext* c) { return Motion_PmovePrepare(c, 7); }, {8, 0, 21, 0, 0, 0, 7, 0}},
        {"pmove_start", [](CardContext* c) { return Motion_PmoveStart(c, 7); }, {8, 0, 26, 0, 0, 0, 7, 0}},
        {"vmove_prepare", [](CardContext* c) { return Motion_VmovePrepare(c, 7); }, {8, 0, 29, 0, 0, 0, 7, 0}},
        {"vmove_start", [](CardContext* c) { return Motion_VmoveStart(c, 7); }, {8, 0, 30, 0, 0, 0, 7, 0}},
    };
    for (const Case& c : cases) {
        // The log is emptied before each call so that the request of the previous row cannot be
        // taken for this one's.
        firmware().clear_requests();
        // No reply has been set up for these ids at this point, so the return value is left
        // unchecked and only the request counts.
        c.call(card());
        EXPECT_EQ(last_request().bytes, c.bytes) << c.name;
    }
    // A status of 31 with no data must come out of the stop command as its own return value.
    answer(4, {}, 31);
    EXPECT_EQ(Motion_DecelStop(card(), 1), 31);

    // The done flag reads 0 when the card refuses, answers short or the exchange fails.
    answer(3, {}, 24);
    EXPECT_EQ(Motion_CheckDone(card(), 0), 0);
    // Status is good here but the reply has no flag byte, which must read as not done rather than
    // as leftover data.
    answer(3, {});
    EXPECT_EQ(Motion_CheckDone(card(), 0), 0);
    answer(3, {1});
    EXPECT_EQ(Motion_CheckDone(card(), 0), 1);
}

// These five commands share one shape: the older set carries the value as 32 bits with the axis
// byte at 12 in 16 bytes, the newer set as 64 bits with the axis byte at 16 in 20 bytes. The same
// table runs through both.
TEST_F(AxisEncoders, TwoFormCommandsInBothLayouts) {
    struct Case {
        const char* name;
        uint16_t id;
        std::function<uint16_t(CardContext*, uint8_t, int64_t)> call;
    };
    const Case cases[] = {
        {"22", 22, Motion_PmoveRelative}, {"23", 23, Motion_SetAbsoluteTarget}, {"28", 28, Motion_UpdateTarget},
        {"13", 13, Axis_SetPosition},     {"14", 14, Axis_SetEncoder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One scripted answer serves the three calls of the row, whichever layout they use.
        answer(c.id);
        make_older();
        EXPECT_EQ(c.call(card(), 3, -5), 0);
        EXPECT_EQ(last_request().bytes, Bytes(Packet(16, c.id).i32(8, -5).u8(12, 3)));
        make_newer();
        // -5,000,000,000 does not fit in 32 bits, so the request only matches if the value travels
        // at full width.
        EXPECT_EQ(c.call(card(), 3, -5'000'000'000LL), 0);
        EXPECT_EQ(last_request().bytes, Bytes(Packet(20, c.id).i64(8, -5'000'000'000LL).u8(16, 3)));
        // An information kind other than 3 is the newer set as well.
        make_older();
        // make_older() has just put the context back, so this one field alone moves the encoder to
        // the 20-byte form.
        ctx().m_info[0] = 1;
        EXPECT_EQ(c.call(card(), 0, -1), 0);
        EXPECT_EQ(last_request().bytes, Bytes(Packet(20, c.id).i64(8, -1).u8(16, 0)));
    }
}

// The older layout has only 32 bits for the value. Anything outside that range must give 2 before
// a request goes out, since a cut value would move the axis somewhere else.
TEST_F(AxisEncoders, OlderFormRefusesAValueBeyondItsField) {
    make_older();
    const size_t before = requests().size();
    // The limit is widened to 64 bits before adding 1, giving 2147483648. Added as a 32-bit int it
    // would overflow.
    EXPECT_EQ(Motion_PmoveRelative(card(), 0, int64_t{std::numeric_limits<int32_t>::max()} + 1), 2);
    EXPECT_EQ(Motion_UpdateTarget(card(), 0, int64_t{std::numeric_limits<int32_t>::min()} - 1), 2);
    EXPECT_EQ(requests().size(), before);
    answer(22);
    // The bound is inclusive: -2147483648 itself still fits and is sent.
    EXPECT_EQ(Motion_PmoveRelative(card(), 0, std::numeric_limits<int32_t>::min()), 0);
}

// Takes one command of the two-layout kind and one of the fixed kind, to show that neither maps
// the card's status to a code of its own.
TEST_F(AxisEncoders, CardStatusComesBackUnchanged) {
    answer(23, {}, 1);
    EXPECT_EQ(Motion_SetAbsoluteTarget(card(), 0, 10), 1);
    answer(451, {}, 24);
    EXPECT_EQ(Motion_PmoveRelativeUnit(card(), 0, 10), 24);
}

// These commands have one layout each, whatever the command set. Ids 830 and 262 also exist in a
// second form with a different length and value type, so the length is as much a part of the check
// as the id.
TEST_F(AxisEncoders, FixedLayoutMotionCommands) {
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        Bytes bytes;
    };
    // Fields whose argument is 0 are left out of the expected packet, which stays zero there, as
    // with axis 0 in the 448 row. In the extended moves the last argument goes to byte 7, ahead of
    // the values, although it comes last in the call.
    const Case cases[] = {
        {"450", [](CardContext* c) { return Motion_PmoveAbsoluteUnit(c, 7, -1234567); },
         Packet(20, 450).i64(8, -1234567).u8(16, 7)},
        {"451", [](CardContext* c) { return Motion_PmoveRelativeUnit(c, 1, 5); }, Packet(20, 451).i64(8, 5).u8(16, 1)},
        {"32", [](CardContext* c) { return Motion_Vmove(c, 2, 1); }, Packet(8, 32).u8(6, 2).u8(7, 1)},
        {"452", [](CardContext* c) { return Motion_VmoveNew(c, 2, 0); }, Packet(8, 452).u8(6, 2).u8(7, 0)},
        {"262", [](CardContext* c) { return Motion_UpdateTargetExtern(c, 4, -10, 20, 3000); },
         Packet(20, 262).u8(6, 4).i32(8, -10).i32(12, 20).i32(16, 3000)},
        {"256", [](CardContext* c) { return Motion_PmoveExtern(c, 1, -100, 1000, 5000, 200, 30, 40, 50, 1); },
         Packet(36, 256)
             .u8(6, 1)
             .u8(7, 1)
             .i32(8, -100)
             .i32(12, 1000)
             .i32(16, 5000)
             .i32(20, 200)
             .i32(24, 30)
             .i32(28, 40)
             .i32(32, 50)},
        {"830/36", [](CardContext* c) { return Motion_TPmoveExternAccLegacy(c, 2, 10, 20, 1, 2, 3, 4, 5, 0); },
         Packet(36, 830).u8(6, 2).i32(8, 10).i32(12, 20).i32(16, 1).i32(20, 2).i32(24, 3).i32(28, 4).i32(32, 5)},
        {"830/64",
         [](CardContext* c) { return Motion_TPmoveExternAcc(c, 2, 1.5, -2.5, 0.1, 10.0, 0.2, 100.0, 200.0, 1); },
         Packet(64, 830)
             .u8(6, 2)
             .u8(7, 1)
             .f64(8, 1.5)
             .f64(16, -2.5)
             .f64(24, 0.1)
             .f64(32, 10.0)
             .f64(40, 0.2)
             .f64(48, 100.0)
             .f64(56, 200.0)},
        {"448", [](CardContext* c) { return Motion_PmoveExternUnit(c, 0, 1, 2, 3, 4, 5, 6, 7, 1); },
         Packet(64, 448).u8(7, 1).f64(8, 1).f64(16, 2).f64(24, 3).f64(32, 4).f64(40, 5).f64(48, 6).f64(56, 7)},
        {"265/56",
         [](CardContext* c) { return Motion_TPmoveExternSoftLegacy(c, 3, 1, 2, 3, 4, 5, 6, 7, 8, 0.25, 0.5, 1); },
         Packet(56, 265)
             .u8(6, 3)
             .u8(7, 1)
             .i32(8, 1)
             .i32(12, 2)
             .i32(16, 3)
             .i32(20, 4)
             .i32(24, 5)
             .i32(28, 6)
             .i32(32, 7)
             .i32(36, 8)
             .f64(40, 0.25)
             .f64(48, 0.5)},
        {"831/88",
         [](CardContext* c) { return Motion_TPmoveExternSoftUnitAcc(c, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0); },
         Packet(88, 831)
             .u8(6, 3)
             .f64(8, 1)
             .f64(16, 2)
             .f64(24, 3)
             .f64(32, 4)
             .f64(40, 5)
             .f64(48, 6)
             .f64(56, 7)
             .f64(64, 8)
             .f64(72, 9)
             .f64(80, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The id is taken from bytes 2 and 3 of the expected packet, so a new row needs no
        // separate id to script its answer.
        answer(mh::test::le16(c.bytes, 2));
        EXPECT_EQ(c.call(card()), 0);
        EXPECT_EQ(last_request().bytes, c.bytes);
    }
}

// Covers the conversions made before sending: sign split from magnitude, decimals scaled and
// truncated, and lists whose packet length depends on the count.
TEST_F(AxisEncoders, HandwheelSettings) {
    for (uint16_t id : {40, 253, 354, 356, 358, 360, 364}) answer(id);
    const uint16_t three[3] = {5, 6, 7};
    // Ratios travel as hundredths cut toward zero: -1.239 becomes -123, where rounding would give
    // -124, and 2.5 becomes 250.
    const double ratios[2] = {-1.239, 2.5};
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        Bytes bytes;
    };
    // Command 40 turns -300 into sign byte 1 and magnitude 300. Command 253 scales by 1000 and
    // truncates, so -2.5009 gives sign 1 and 2500. Two ratios of 4 bytes from offset 12 make 20
    // bytes. In 364 the first argument lands at byte 8 and the second at byte 6, while byte 7 is 1
    // without an argument for it.
    const Case cases[] = {
        {"40 negative", [](CardContext* c) { return Motion_SetHandwheelInmode(c, 2, -300); },
         Packet(10, 40).u8(6, 2).u8(7, 1).u16(8, 300)},
        {"253", [](CardContext* c) { return Motion_SetHandwheelInmodeDecimals(c, 1, -2.5009); },
         Packet(12, 253).u8(6, 1).u8(7, 1).i32(8, 2500)},
        {"354 three axes", [&](CardContext* c) { return Motion_SetHandwheelAxisList(c, 1, 3, three); },
         Packet(12, 354).u8(6, 1).u8(7, 3).u8(8, 5).u8(9, 6).u8(10, 7)},
        {"354 no axes", [](CardContext* c) { return Motion_SetHandwheelAxisList(c, 0, 0, nullptr); }, Packet(8, 354)},
        {"356", [&](CardContext* c) { return Motion_SetHandwheelRatioList(c, 4, 9, 2, ratios); },
         Packet(20, 356).u8(6, 4).u8(7, 9).u8(8, 2).i32(12, -123).i32(16, 250)},
        {"358", [](CardContext* c) { return Motion_SetHandwheelMode(c, 3, 4); }, Packet(25, 358).u8(6, 3).u8(7, 4)},
        {"360", [](CardContext* c) { return Motion_SetHandwheelIndex(c, 3, 4); }, Packet(8, 360).u8(6, 3).u8(7, 4)},
        {"364", [](CardContext* c) { return Motion_SetHandwheelEncodeInmode(c, 8, 9); },
         Packet(25, 364).u8(6, 9).u8(7, 1).u8(8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(card()), 0);
        EXPECT_EQ(last_request().bytes, c.bytes);
    }
}

// Each refusal guards a different field width, and the request count at the end proves that none
// of the refused calls reached the card.
TEST_F(AxisEncoders, HandwheelValuesThatDoNotFitGiveTwo) {
    const uint16_t big_axis[1] = {256};
    const double too_big[1] = {3e7};
    const size_t before = requests().size();
    // The magnitude field is 16 bits wide, so 65536 is the first value too large and 65535 in
    // either direction is meant to pass.
    EXPECT_EQ(Motion_SetHandwheelInmode(card(), 0, 65536), 2);
    // The magnitude of this value is 2147483648, which a 32-bit int cannot hold, so negating it in
    // place is not an option.
    EXPECT_EQ(Motion_SetHandwheelInmode(card(), 0, std::numeric_limits<int32_t>::min()), 2);
    // Scaled by 1000 this is 2147484000, just over the 32-bit limit of 2147483647.
    EXPECT_EQ(Motion_SetHandwheelInmodeDecimals(card(), 0, 2147484.0), 2);
    // NaN is false in ordered comparisons, so a range check has to be written so that it fails for
    // NaN too.
    EXPECT_EQ(Motion_SetHandwheelInmodeDecimals(card(), 0, std::nan("")), 2);
    // Axis numbers go out as single bytes, which makes 256 the first one refused.
    EXPECT_EQ(Motion_SetHandwheelAxisList(card(), 0, 1, big_axis), 2);
    // The count is a byte as well. With a null list, the count has to be turned down before the
    // list is read.
    EXPECT_EQ(Motion_SetHandwheelAxisList(card(), 0, 256, nullptr), 2);
    // In hundredths 3e7 becomes 3,000,000,000, beyond a signed 32-bit field.
    EXPECT_EQ(Motion_SetHandwheelRatioList(card(), 0, 0, 1, too_big), 2);
    EXPECT_EQ(requests().size(), before);
    answer(40);
    EXPECT_EQ(Motion_SetHandwheelInmode(card(), 0, -65535), 0);
}

// Readers unpack from the start of the reply data, undo the scaling of the matching setters and
// write their outputs only when the reply is long enough.
TEST_F(AxisEncoders, HandwheelReaders) {
    answer(39, Data().u16(250).u8(1));
    uint16_t magnitude = 0;
    uint8_t sign = 0;
    EXPECT_EQ(Motion_GetHandwheelInmode(card(), 5, &magnitude, &sign), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 39).u8(6, 5)));
    EXPECT_EQ(magnitude, 250);
    EXPECT_EQ(sign, 1);

    // The value already carries its sign, in thousandths. The sign byte of 1 beside it must not
    // negate it a second time, so the result is -1.5 and not 1.5.
    answer(254, Data().i32(-1500).u8(1));
    double multi = 0;
    EXPECT_EQ(Motion_GetHandwheelInmodeDecimals(card(), 1, &multi, &sign), 0);
    EXPECT_DOUBLE_EQ(multi, -1.5);

    // The ratios start after four bytes of reply data and come in hundredths, so -123 reads as
    // -1.23.
    answer(357, Data().zeros(4).i32(-123).i32(250));
    double ratios[2] = {};
    EXPECT_EQ(Motion_GetHandwheelRatioList(card(), 1, 2, 2, ratios), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(16, 357).u8(6, 1).u8(7, 2).u8(8, 2)));
    EXPECT_DOUBLE_EQ(ratios[0], -1.23);
    EXPECT_DOUBLE_EQ(ratios[1], 2.5);
    double three[3] = {7, 7, 7};
    // Three ratios would need 4 + 12 bytes of data and the scripted reply still has only 12. The
    // read fails as a whole, and even the first ratio, which was present, is not stored.
    EXPECT_EQ(Motion_GetHandwheelRatioList(card(), 1, 2, 3, three), mh::card::kCardBadReplyLength);
    EXPECT_EQ(three[0], 7);

    // Null pointers skip the fields that are not wanted.
    answer(359, Data().u8(3).u8(4));
    uint8_t mode = 0;
    EXPECT_EQ(Motion_GetHandwheelMode(card(), nullptr, &mode), 0);
    EXPECT_EQ(mode, 4);
    // The first reply byte goes to the first pointer and the second to the next, with distinct
    // values so that a swap would show.
    answer(365, Data().u8(8).u8(9));
    uint8_t a = 0, b = 0;
    EXPECT_EQ(Motion_GetHandwheelEncodeInmode(card(), 2, &a, &b), 0);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(b, 9);
}

// The number of axes copied depends on three things: the count named in the reply, the bytes that
// really follow it, and the caller's capacity. The debug output is captured alongside to check the
// line written for each read.
TEST_F(AxisEncoders, HandwheelAxisListByItsCountAndTheCallersCapacity) {
    std::string seen;
    std::mutex seen_mutex;
    // The capture refers to local variables of this test, and the lock keeps the appended text
    // whole should lines arrive from more than one thread.
    mh::platform::set_debug_output_capture([&](std::string_view text) {
        std::lock_guard lock(seen_mutex);
        seen.append(text);
    });
    // The first byte is the count, 5, and the axis numbers follow as one byte each.
    answer(355, Data().u8(5).u8(10).u8(11).u8(12).u8(13).u8(14));
    uint16_t count = 0;
    // The fourth element lies past the capacity of 3 passed below. Its marker value shows whether
    // the copy ran over.
    uint16_t axes[4] = {0, 0, 0, 0xBEEF};
    // A count above the caller's capacity: the read is cut to the capacity, which is the count
    // handed back, with the card's status.
    EXPECT_EQ(Motion_GetHandwheelAxisList(card(), 2, &count, axes, 3), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 355).u8(6, 2)));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(axes[0], 10);
    EXPECT_EQ(axes[2], 12);
    EXPECT_EQ(axes[3], 0xBEEF);
    // A count beyond what the reply carries is a short reply: 18, nothing written, no line.
    answer(355, Data().u8(9).u8(1).u8(2));
    uint16_t many[16] = {};
    // A marker unlike either the claimed 9 or the carried 2, so that a write of the count on
    // failure is noticed.
    count = 0xAAAA;
    EXPECT_EQ(Motion_GetHandwheelAxisList(card(), 0, &count, many, 16), 18);
    EXPECT_EQ(count, 0xAAAA);
    EXPECT_EQ(many[0], 0);
    // The same reply with the axes its count names is taken whole.
    answer(355, Data().u8(2).u8(1).u8(2));
    EXPECT_EQ(Motion_GetHandwheelAxisList(card(), 0, &count, many, 16), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(many[1], 2);
    // Count 0 copies nothing.
    answer(355, Data().u8(0));
    EXPECT_EQ(Motion_GetHandwheelAxisList(card(), 0, &count, many, 16), 0);
    EXPECT_EQ(count, 0);
    // Must come before the string and mutex go out of scope, as the capture still refers to them.
    // It also ends the appending before the text is searched.
    mh::platform::set_debug_output_capture({});
    // The diagnostic line of every read that carried its axes, with the card's count.
    EXPECT_NE(seen.find("getaxisnum5\r\n"), std::string::npos);
    EXPECT_NE(seen.find("getaxisnum2\r\n"), std::string::npos);
    EXPECT_NE(seen.find("getaxisnum0\r\n"), std::string::npos);
    EXPECT_EQ(seen.find("getaxisnum9"), std::string::npos);
}

// The writer accepts up to 155 values, which makes a request of 8 + 8 * 155 = 1248 bytes, and
// passes doubles through as raw bits.
TEST_F(AxisEncoders, GenericValueWriterAtItsLimits) {
    answer(624);
    // One more than the limit, so that the refused call with 156 still points at memory that
    // exists.
    std::vector<double> values(156);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::bit_cast<double>(0x7FF0000000000001ull + i);  // NaN payloads
    // Negative zero compares equal to zero as a double, so only the byte comparison below can tell
    // whether its sign survived.
    values[0] = -0.0;
    for (uint32_t n : {0u, 1u, 155u}) {
        SCOPED_TRACE(n);
        // With n = 0 the request is the bare 8-byte header and still goes to the card. Axis 255
        // fills the low byte of the axis word.
        EXPECT_EQ(Axis_WriteValues64(card(), 624, 255, values.data(), n), 0);
        const Bytes sent = last_request().bytes;
        // This has to stop the test on a mismatch, because the comparison below reads 8 * n bytes
        // behind the header.
        ASSERT_EQ(sent.size(), 8 + 8 * n);
        EXPECT_EQ(mh::test::le16(sent, 0), 8 + 8 * n);
        EXPECT_EQ(mh::test::le16(sent, 2), 624);
        EXPECT_EQ(mh::test::le16(sent, 6), 255);
        EXPECT_EQ(std::memcmp(sent.data() + 8, values.data(), 8 * n), 0);  // bit for bit
    }
    const size_t before = requests().size();
    // The writer refuses a count over the limit with 2 instead of sending the first 155. The
    // reader in the next test cuts the count instead.
    EXPECT_EQ(Axis_WriteValues64(card(), 624, 0, values.data(), 156), 2);
    // A null source is refused as soon as there is a value to read from it.
    EXPECT_EQ(Axis_WriteValues64(card(), 624, 0, nullptr, 1), 2);
    EXPECT_EQ(requests().size(), before);
}

TEST_F(AxisEncoders, GenericValueReaderAtItsLimits) {
    std::vector<uint64_t> card_values(155);
    // The upper bits make each value a NaN and the index gives it distinct low bits: 154 *
    // 0x1234567 is still under 2^32, so it never reaches the upper half. Keeping them as integers
    // makes the comparison exact, since NaNs do not compare equal as doubles.
    for (size_t i = 0; i < card_values.size(); ++i) card_values[i] = 0xFFF8000000000000ull | (i * 0x1234567ull);
    Bytes data(card_values.size() * 8);
    std::memcpy(data.data(), card_values.data(), data.size());
    answer(625, data);
    for (uint32_t n : {0u, 1u, 155u}) {
        SCOPED_TRACE(n);
        std::vector<uint64_t> out(156, 0xAAAAAAAAAAAAAAAAull);  // one beyond the largest n
        EXPECT_EQ(Axis_ReadValues64(card(), 625, 3, out.data(), n), 0);
        // The count is not part of the request. The card sends the same reply for each n, and the
        // reader decides how much of it to copy.
        EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 625).u16(6, 3)));
        for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], card_values[i]) << i;
        EXPECT_EQ(out[n], 0xAAAAAAAAAAAAAAAAull) << "nothing past n";
    }
    // At most 155 values are copied, whatever the caller asks.
    std::vector<uint64_t> out(157, 0);
    // Success is returned although one value fewer than asked is stored: index 154 is the last one
    // written and 155 keeps its 0.
    EXPECT_EQ(Axis_ReadValues64(card(), 625, 3, out.data(), 156), 0);
    EXPECT_EQ(out[154], card_values[154]);
    EXPECT_EQ(out[155], 0u);
    // A reply too short for n values leaves the output alone.
    answer(625, Data().f64(1.0));
    double two[2] = {5, 5};
    EXPECT_EQ(Axis_ReadValues64(card(), 625, 0, two, 2), mh::card::kCardBadReplyLength);
    EXPECT_EQ(two[0], 5);
    // A failed read too.
    answer(625, Data().f64(1.0), 24);
    EXPECT_EQ(Axis_ReadF64(card(), 625, 0, two), 24);
    EXPECT_EQ(two[0], 5);
}

// Checks the wide layout of 32 slots and the narrow one of 8 under the same id, the scaling to
// thousandths, and the limits on the axis count.
TEST_F(AxisEncoders, MultiAxisMoveTruncatesAndKeepsToItsSlots) {
    answer(kCmdMMoveUnit);
    const uint16_t axis[1] = {3};
    // Scaled by 1000 these are 1000.9, -1000.9 and 2500. The fraction is dropped toward zero on
    // both sides, giving 1000 and -1000.
    const double first[1] = {1.0009}, second[1] = {-1.0009}, third[1] = {2.5};
    EXPECT_EQ(Motion_MMoveUnit(card(), 1, 1, axis, first, second, third, 7), 0);
    // With 32 axis words from 12, the three arrays of 32 eight-byte values start at 76, 332 and
    // 588 and end at 844. One axis uses only the first slot of each, and the others stay zero.
    EXPECT_EQ(
        last_request().bytes,
        Bytes(
            Packet(844, 2005).u16(6, 1).u16(8, 1).u16(10, 7).u16(12, 3).i64(76, 1000).i64(332, -1000).i64(588, 2500)));

    uint16_t axes8[8];
    // Each axis gets a different value in each array, so an entry in the wrong slot or the wrong
    // array changes the bytes.
    double a[8], b[8], c[8];
    for (int i = 0; i < 8; ++i) {
        axes8[i] = static_cast<uint16_t>(i + 1);
        a[i] = i + 0.5;
        b[i] = -(i + 0.25);
        c[i] = 100.0 * i;
    }
    EXPECT_EQ(Motion_MMoveUnitLegacy(card(), 0, 8, axes8, a, b, c, 1), 0);
    // Eight axis words from 12 put the arrays at 28, 92 and 156, each 64 bytes long, up to the
    // length of 220. The word at 6 is left at zero because the first argument is 0.
    Packet narrow(220, 2005);
    narrow.u16(8, 8).u16(10, 1);
    for (int i = 0; i < 8; ++i) {
        narrow.u16(12 + 2 * i, axes8[i]);
        narrow.i64(28 + 8 * i, static_cast<int64_t>((i + 0.5) * 1000));
        narrow.i64(92 + 8 * i, static_cast<int64_t>(-(i + 0.25) * 1000));
        narrow.i64(156 + 8 * i, 100000 * i);
    }
    EXPECT_EQ(last_request().bytes, narrow.bytes());

    const size_t before = requests().size();
    uint16_t axes33[33] = {};
    double v33[33] = {};
    EXPECT_EQ(Motion_MMoveUnit(card(), 0, 33, axes33, v33, v33, v33, 0), 2);
    EXPECT_EQ(Motion_MMoveUnitLegacy(card(), 0, 9, axes33, v33, v33, v33, 0), 2);
    // The coordinate command has a limit of 12 axes and reports an excess with the reply-length
    // code, unlike the two moves above, which give 2.
    EXPECT_EQ(Motion_MMoveSetCoordinate(card(), 0, 13, axes33, 0, 0, 0), mh::card::kCardBadReplyLength);
    EXPECT_EQ(requests().size(), before);
    // A full set of 32 axes is still within the wide layout.
    EXPECT_EQ(Motion_MMoveUnit(card(), 0, 32, axes33, v33, v33, v33, 0), 0);
}

// Reply data starts at offset 12 of the reply, so each field offset named here is 12 more than its
// place in the scripted data.
TEST_F(AxisEncoders, MultiAxisMoveConfigAndCoordinateReadBack) {
    // The narrow reply: count at 14, mode at 16, axes from 18, arrays from 34, 98 and 162.
    Data reply;
    // Two skipped bytes, then count 2, mode 5 and axes 4 and 6. The 12 zero bytes are the six
    // unused axis words, which keep the arrays at their fixed offsets whatever the count.
    reply.zeros(2).u16(2).u16(5).u16(4).u16(6).zeros(12);
    reply.i64(1500).i64(-2500).zeros(48);
    reply.i64(1).i64(2).zeros(48);
    reply.i64(-1).i64(-2).zeros(48);
    answer(kCmdMMoveGetConfig, reply);
    uint16_t n = 0, mode = 0, axes[8] = {};
    double first[8] = {}, second[8] = {}, third[8] = {};
    EXPECT_EQ(Motion_GetMMoveConfigLegacy(card(), 1, &n, &mode, axes, first, second, third), 0);
    // The read request has the full length of 220, although it carries nothing but the word at 6.
    EXPECT_EQ(last_request().bytes, Bytes(Packet(220, 2006).u16(6, 1)));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(axes[1], 6);
    // Positions come back in thousandths, so -2500 reads as -2.5.
    EXPECT_DOUBLE_EQ(first[1], -2.5);
    EXPECT_DOUBLE_EQ(second[0], 0.001);
    EXPECT_DOUBLE_EQ(third[1], -0.002);

    // 2008: a count of 40 fills the 12 places and hands the card's count back with 100.
    Data coord;
    coord.zeros(2).u16(40).u8(9).zeros(1);
    // Thirteen distinct words, 100 to 112, where the list has room for twelve. The last one, 112,
    // must not reach list[12], and the fields after it are still read from their own offsets.
    for (uint16_t i = 0; i < 13; ++i) coord.u16(static_cast<uint16_t>(100 + i));
    coord.i32(-7).u8(1);
    answer(2008, coord);
    uint16_t list[13] = {};
    int32_t value = 0;
    uint8_t flag = 0, setting = 0;
    // The outputs are filled in even though the return value is not 0: the 100 reports that the
    // count of 40 exceeds the places available.
    EXPECT_EQ(Motion_MMoveGetCoordinatePara(card(), 2, &n, list, &value, &flag, &setting), 100);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(list[11], 111);
    EXPECT_EQ(list[12], 0);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(setting, 9);
}

TEST_F(AxisEncoders, MultiAxisSettingsAndTangentFollowReadBack) {
    // 2010: four f64 from 16 (the word at 12 is not a value).
    answer_once(2010, Data().u32(0xA5A5A5A5).f64(-1.5).f64(2.25).f64(1e10).f64(-0.001));
    double z[4] = {};
    // The four outputs mean nothing after a failed read, hence the stop here instead of going on
    // to compare them.
    ASSERT_EQ(Motion_MMoveGetZPara(card(), 3, &z[0], &z[1], &z[2], &z[3]), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 2010).u16(6, 3)));
    EXPECT_EQ(z[0], -1.5);
    EXPECT_EQ(z[1], 2.25);
    EXPECT_EQ(z[2], 1e10);
    EXPECT_EQ(z[3], -0.001);

    // 2012: three f64 from 16, then the twelve-value table from 40.
    Data xy;
    xy.u32(0xA5A5A5A5).f64(7.5).f64(-8.5).f64(9.5);
    for (int i = 0; i < 12; ++i) xy.f64(100.0 + i);
    answer_once(2012, xy);
    double a = 0, b = 0, c = 0, table[12] = {};
    ASSERT_EQ(Motion_MMoveGetXyPara(card(), 2, &a, &b, &c, table), 0);
    EXPECT_EQ(a, 7.5);
    EXPECT_EQ(b, -8.5);
    EXPECT_EQ(c, 9.5);
    EXPECT_EQ(table[0], 100.0);
    EXPECT_EQ(table[11], 111.0);

    // 2013: the phase byte widened; 435: three bytes widened and the f64 at 16.
    answer_once(2013, Data().u8(0xFE).u8(0x77));
    uint16_t phase = 0;
    ASSERT_EQ(Motion_MMoveGetRunPhase(card(), 1, &phase), 0);
    EXPECT_EQ(phase, 0xFE);
    // Three bytes at 12 to 14, again with their top bits set, then a byte at 15 that belongs to
    // none of the outputs and the angle at 16.
    answer_once(435, Data().u8(0x81).u8(0x92).u8(0xA3).u8(0x77).f64(-45.125));
    uint16_t t1 = 0, t2 = 0, t3 = 0;
    double angle = 0;
    ASSERT_EQ(Motion_GetTangentFollowParam(card(), 5, &t1, &t2, &t3, &angle), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(20, 435).u8(6, 5)));
    EXPECT_EQ(t1, 0x81);
    EXPECT_EQ(t2, 0x92);
    EXPECT_EQ(t3, 0xA3);
    EXPECT_EQ(angle, -45.125);
}

// The call takes the target before the centre but the packet holds them the other way round. Both
// forms of the command share the layout, and the interpolated segment only adds a mark at the end.
TEST_F(AxisEncoders, EllipsePutsTheCentreBeforeTheTarget) {
    answer(kCmdEllipseMove);
    const uint16_t axes[2] = {0, 1};
    const double target[2] = {10.0, 20.0}, centre[2] = {1.0, 2.0};
    EXPECT_EQ(Motion_EllipseMove(card(), 3, 2, axes, target, centre, 5.0, 4.0, 1, 0), 0);
    // Centre and target have room for three values each, from 32 and from 56. With two axes the
    // third places, 48 and 72, stay zero.
    const Packet single = Packet(80, 437)
                              .u8(6, 3)
                              .u8(7, 0)
                              .u8(8, 1)
                              .u8(9, 2)
                              .u8(10, 0)
                              .u8(11, 1)
                              .f64(16, 5.0)
                              .f64(24, 4.0)
                              .f64(32, 1.0)
                              .f64(40, 2.0)
                              .f64(56, 10.0)
                              .f64(64, 20.0);
    EXPECT_EQ(last_request().bytes, single.bytes());
    EXPECT_EQ(Conti_EllipseMoveUnit(card(), 3, 2, axes, target, centre, 5.0, 4.0, 1, 0, -9), 0);
    Packet segment = single;
    // The second command is the first one plus a 32-bit mark at 80, so the length word goes from
    // 80 to 84 and the rest must match byte for byte.
    segment.u16(0, 84).i32(80, -9);
    EXPECT_EQ(last_request().bytes, segment.bytes());
    const uint16_t four[4] = {};
    const double pos4[4] = {};
    // Four axes exceed the three places per point and are refused with 2.
    EXPECT_EQ(Motion_EllipseMove(card(), 0, 4, four, pos4, pos4, 1, 1, 0, 0), 2);
}

TEST_F(AxisEncoders, SmallSettings) {
    answer(477);
    answer(479);
    // The caller passes the command id, since 477 and 479 take the same fields.
    EXPECT_EQ(Axis_SetSoftlimitUnit(card(), 477, 2, 1, 0, 1, -10.5, 20.25), 0);
    Bytes model = last_request().bytes;
    EXPECT_EQ(Axis_SetSoftlimitUnit(card(), 479, 2, 1, 0, 1, -10.5, 20.25), 0);
    Bytes front = last_request().bytes;
    // The zero argument between the two ones belongs to byte 8, which is why that byte is not
    // written here. The limits follow at 12 and 20.
    EXPECT_EQ(model, Bytes(Packet(28, 477).u8(6, 2).u8(7, 1).u8(9, 1).f64(12, -10.5).f64(20, 20.25)));
    // Copying one byte is enough to make the ids equal: 477 is 0x1DD and 479 is 0x1DF, so they
    // differ only in the low byte.
    front[2] = model[2];
    EXPECT_EQ(front, model) << "identical apart from the id";

    // The first data byte is skipped, the three settings are at 13 to 15 and the limits start at
    // 16.
    answer(480, Data().zeros(1).u8(1).u8(2).u8(3).f64(-1.0).f64(1.0));
    uint8_t enable = 0, source = 0, action = 0;
    double lo = 0, hi = 0;
    EXPECT_EQ(Axis_GetSoftlimitUnit(card(), 480, 4, &enable, &source, &action, &lo, &hi), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 480).u8(6, 4)));
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(action, 3);
    EXPECT_DOUBLE_EQ(hi, 1.0);

    answer(439, Data().f64(0.5).u8(1));
    double period = 0;
    EXPECT_EQ(Safety_GetWatchdogEnable(card(), &period, &enable), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(20, 439)));
    EXPECT_DOUBLE_EQ(period, 0.5);
    answer(441, Data().zeros(12));
    // With six null outputs there is nothing to store, but the request still goes out and the
    // status still comes back.
    EXPECT_EQ(Io_GetIoCheckControl(card(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(18, 441)));
}

// The same readers take 4-byte values from the older command set and 8-byte values from the newer
// one, and widen the former with their sign.
TEST_F(AxisEncoders, AxisReadsInBothWidths) {
    make_older();
    answer(15, Data().i32(-5));
    int64_t target = 0;
    EXPECT_EQ(Axis_GetTargetPosition(card(), 1, &target, 1, nullptr), 0);
    EXPECT_EQ(target, -5);
    EXPECT_EQ(Axis_GetTargetPositionLegacy(card(), 1), -5);
    answer(12, Data().i32(-7));
    EXPECT_EQ(Axis_GetEncoder(card(), 2), -7);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 12).u8(6, 2)));

    make_newer();
    // -7,000,000,000 needs more than 32 bits, so a reader still using the older width could not
    // return it.
    answer(12, Data().i64(-7'000'000'000LL));
    EXPECT_EQ(Axis_GetEncoder(card(), 2), -7'000'000'000LL);
    // This reader returns the position itself and has no place for a status, so a refused read
    // comes back as 0.
    answer(12, Data(), 3);
    EXPECT_EQ(Axis_GetEncoder(card(), 2), 0);
    answer(11, Data().i64(123456));
    int64_t pos = 0;
    EXPECT_EQ(Axis_GetPosition(card(), 0, &pos), 0);
    EXPECT_EQ(pos, 123456);

    // The speed reader hands out raw 32-bit words without converting them, which lets one reply
    // mix a float with an integer. The caller reinterprets the bits, as done below.
    answer(18, Data().f32(1.5f).u32(7));
    uint32_t words[2] = {};
    EXPECT_EQ(Axis_ReadCurrentSpeed(card(), 4, words, 2, nullptr), 0);
    EXPECT_EQ(std::bit_cast<float>(words[0]), 1.5f);
    EXPECT_EQ(words[1], 7u);
    answer(56, Data().f64(12.5));
    double vector_speed = 0;
    EXPECT_EQ(Motion_ReadVectorSpeed(card(), 1, &vector_speed), 0);
    EXPECT_DOUBLE_EQ(vector_speed, 12.5);
}

// There is no wide read in the older set. The function answers 24 by itself, without asking the
// card and without touching the caller's buffer.
TEST_F(AxisEncoders, EncoderWideOnTheOlderSetSendsNothing) {
    make_older();
    int64_t values[4] = {9, 9, 9, 9};
    const size_t before = requests().size();
    EXPECT_EQ(Axis_GetEncoderWide(card(), 0, values, 4, nullptr), 24);
    EXPECT_EQ(requests().size(), before);
    EXPECT_EQ(values[0], 9);
}

// The number of values copied is the smallest of the axis count, the caller's capacity, what the
// reply holds and the fixed maximum. The cases let each of them be the one that decides.
TEST_F(AxisEncoders, AllAxisReadersCopyNoMoreThanCountCapacityAndReply) {
    make_newer();
    Data five;
    for (int64_t i = 1; i <= 5; ++i) five.i64(i * 1000);
    answer(12, five);
    struct Case {
        uint8_t axis_count;
        uint32_t capacity;
        uint32_t expected;
    };
    // In order: the axis count of 3 decides, then the 5 values in the reply with 255 axes claimed,
    // then the capacity of 2, and last the count and the reply agreeing on 5.
    const Case cases[] = {{3, 128, 3}, {255, 128, 5}, {255, 2, 2}, {5, 128, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis_count);
        ctx().m_byAxisNum = c.axis_count;
        int64_t out[130] = {};
        uint32_t count = 0;
        EXPECT_EQ(Axis_GetEncoderWide(card(), kAllAxes, out, c.capacity, &count), 0);
        EXPECT_EQ(count, c.expected);
        // Values are 1000 times their position, so this shows the last expected one arrived, and
        // the next line that nothing was written after it.
        EXPECT_EQ(out[c.expected - 1], int64_t{c.expected} * 1000);
        EXPECT_EQ(out[c.expected], 0);
    }
    // 128 at most, whatever the card carries.
    Data many;
    for (int i = 0; i < 150; ++i) many.i64(i);
    answer(11, many);
    // Axis count, capacity and reply all allow more than 128 here, which leaves the fixed maximum
    // as the only limit.
    ctx().m_byAxisNum = 255;
    int64_t all[150] = {};
    uint32_t count = 0;
    EXPECT_EQ(Axis_GetPositionAll(card(), all, 150, &count), 0);
    EXPECT_EQ(count, kAxisReadAllMax);
    EXPECT_EQ(all[128], 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 11).u16(6, 255)));
    // The reader in units goes by this count and not by m_byAxisNum, which is still 255. The
    // second scripted value is 1, and in thousandths that gives 0.001.
    ctx().m_byAxisMapCount = 2;
    double units[4] = {};
    EXPECT_EQ(Axis_GetPositionAllUnit(card(), units, 4, &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_DOUBLE_EQ(units[1], 0.001);
}

TEST_F(AxisEncoders, HandwheelEncoderCommands) {
    answer(1026, Data().i64(-42));
    // 300 does not fit in a byte, so this also shows that the command sends its first argument as
    // a full word at 6.
    EXPECT_EQ(Motion_GetHandwheelEncoderPositon(card(), 300), -42);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 1026).u16(6, 300)));
    answer(1081, Data().i64(77));
    int64_t v = 0;
    EXPECT_EQ(Motion_GetHandwheelEncoderPositonV2(card(), 1, &v), 0);
    EXPECT_EQ(v, 77);
    answer(1082);
    EXPECT_EQ(Motion_SetHandwheelEncoderPositonV2(card(), 2, -3), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(20, 1082).i64(8, -3).u8(16, 2)));
    answer(1027, {}, 24);
    std::string seen;
    mh::platform::set_debug_output_capture([&](std::string_view text) { seen.append(text); });
    EXPECT_EQ(Motion_SetHandwheelEncoderPositon(card(), 2, 5), 24);
    EXPECT_EQ(seen, "") << "only when the card log is on";
    mh::card::g_nDebugOutputEnable = 1;
    // The value is 2^32 + 5. The log line checked below prints only its low 32 bits, which is the
    // 5 it shows.
    EXPECT_EQ(Motion_SetHandwheelEncoderPositon(card(), 2, 0x100000005LL), 24);
    // The switch is global, so it is turned off again to keep later tests from logging. The
    // capture goes next, as it refers to a local string.
    mh::card::g_nDebugOutputEnable = 0;
    mh::platform::set_debug_output_capture({});
    EXPECT_NE(seen.find("Motion_SetHandwheelEncoderPositon id:1027  m_iPos[0]:5 return:24\r\n"), std::string::npos)
        << seen;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fills the simulated registers directly, so that the register readers can be tested against known
// bytes without a command to the card.
class AxisRegisters : public AxisEncoders {
protected:
    // Writes into the mailbox memory at an offset from the start of window 0, and takes any length
    // so that unaligned and neighbouring bytes can be set as well.
    void put_window0(uint32_t offset, const void* bytes, size_t n) { std::memcpy(sim_->mailbox() + offset, bytes, n); }
    void put_bar2(uint32_t offset, int32_t value) { std::memcpy(sim_->registers() + offset, &value, 4); }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Position registers are 8 bytes apart from 0x1022, so axis 2 is at 0x1022 + 16 = 0x1032. That
// address is not a multiple of 8, so a reader that aligned it down would pick up bytes of the
// neighbour.
TEST_F(AxisRegisters, PositionRegisterOfAxisTwoIsBytes0x1032To0x1039) {
    uint8_t slot[16];
    // Sixteen different bytes from 0x1030 on, so a read that starts even one byte off gives
    // another number.
    for (int i = 0; i < 16; ++i) slot[i] = static_cast<uint8_t>(0xA0 + i);
    put_window0(0x1030, slot, sizeof slot);
    int64_t expected = 0;
    // Copied instead of read through a pointer, as slot + 2 need not be aligned for a 64-bit
    // integer.
    std::memcpy(&expected, slot + 2, 8);
    EXPECT_EQ(Axis_ReadPositionRegister(card(), 2), expected);
    const int64_t negative = -123456789012LL;
    put_window0(0x1022, &negative, 8);
    EXPECT_EQ(Axis_ReadPositionRegister(card(), 0), negative);
}

// A register counts as usable only when its last byte is inside the window, not just its first.
TEST_F(AxisRegisters, PositionRegisterOnlyInsideTheWindow) {
    EXPECT_TRUE(Axis_PositionRegisterUsable(ctx(), 0));
    ctx().m_dwWindowSize = 0x800;
    EXPECT_FALSE(Axis_PositionRegisterUsable(ctx(), 0));
    // Axis 0 ends before 0x102A and fits. Axis 1 starts there and ends before 0x1032, two bytes
    // past the window, and is refused.
    ctx().m_dwWindowSize = 0x1030;
    EXPECT_TRUE(Axis_PositionRegisterUsable(ctx(), 0));
    EXPECT_FALSE(Axis_PositionRegisterUsable(ctx(), 1));
}

// These registers are 4 bytes per axis, positions from 0 and encoders from 0x100. A negative value
// must stay negative in the wider result, and the largest positive one must stay positive.
TEST_F(AxisRegisters, Bar2ReadersSignExtend) {
    put_bar2(4 * 3, -9);
    put_bar2(0x100 + 4 * 3, 0x7FFFFFFF);
    EXPECT_EQ(Axis_ReadPositionRegisterBar2(card(), 3), -9);
    EXPECT_EQ(Axis_ReadEncoderRegisterBar2(card(), 3), 0x7FFFFFFF);
}

// The selector only looks at the context, so no card is plugged in. The test fills slot 5 of the
// global table itself, and each row changes just the fields that should decide the outcome.
TEST(AxisFastRead, SelectorTable) {
    using mh::card::g_aCardMain;
    CardContext& c = g_aCardMain[5];
    struct Case {
        const char* name;
        std::function<void(CardContext&)> setup;
        uint16_t axis;
        FastReadKind kind;
        FastRead expected;
    };
    // The starting point of each row: the whole context cleared, so nothing carries over from the
    // row before, then the fast reads switched on and the scale of each axis set to 1.
    const auto base = [](CardContext& x) {
        std::memset(&x, 0, sizeof x);
        x.m_byFastPosEnc = x.m_byFastSpeed = x.m_byFastTarget = 1;
        for (double& e : x.m_dfEquiv) e = 1.0;
    };
    // The rows also fix which condition wins. A scale of 2 sends a plain encoder read to the
    // command path, yet a position read with the status area still goes there at that scale.
    // Hardware 0x1F67 uses its own encoder input even with the status area on. Axis 128 and kind 4
    // are the first values out of range and fall back to the command.
    const Case cases[] = {
        {"position plain", base, 0, FastReadKind::kPosition, FastRead::kBar2},
        {"position off",
         [&](CardContext& x) {
             base(x);
             x.m_byFastPosEnc = 0;
         },
         0, FastReadKind::kPosition, FastRead::kByCommand},
        {"position 9862",
         [&](CardContext& x) {
             base(x);
             x.m_dwCardType = 0x9862;
         },
         0, FastReadKind::kPosition, FastRead::kQ9862},
        {"position status area",
         [&](CardContext& x) {
             base(x);
             x.m_byFastStatusArea = 1;
             x.m_dfEquiv[0] = 2;
         },
         0, FastReadKind::kPosition, FastRead::kStatusArea},
        {"position 2-D leadscrew",
         [&](CardContext& x) {
             base(x);
             x.m_wLeadscrew2DEnable[1] = 1;
         },
         1, FastReadKind::kPosition, FastRead::kByCommand},
        {"position backlash",
         [&](CardContext& x) {
             base(x);
             x.m_afBacklashUnit[1] = 0.1f;
         },
         1, FastReadKind::kPosition, FastRead::kByCommand},
        {"encoder 1F67",
         [&](CardContext& x) {
             base(x);
             x.m_dwHardwareId = 0x1F67;
             x.m_byFastStatusArea = 1;
         },
         0, FastReadKind::kEncoder, FastRead::kBar2EncoderInput},
        {"encoder leadscrew is not its concern",
         [&](CardContext& x) {
             base(x);
             x.m_abyLeadscrewEnable[0] = 1;
         },
         0, FastReadKind::kEncoder, FastRead::kBar2},
        {"encoder equiv 2",
         [&](CardContext& x) {
             base(x);
             x.m_dfEquiv[0] = 2;
         },
         0, FastReadKind::kEncoder, FastRead::kByCommand},
        {"speed off",
         [&](CardContext& x) {
             base(x);
             x.m_byFastSpeed = 0;
         },
         0, FastReadKind::kSpeed, FastRead::kByCommand},
        {"speed status area",
         [&](CardContext& x) {
             base(x);
             x.m_byFastStatusArea = 1;
         },
         0, FastReadKind::kSpeed, FastRead::kStatusArea},
        {"target 9862 has no register",
         [&](CardContext& x) {
             base(x);
             x.m_dwCardType = 0x9862;
         },
         0, FastReadKind::kTarget, FastRead::kBar2},
        {"target off",
         [&](CardContext& x) {
             base(x);
             x.m_byFastTarget = 0;
         },
         0, FastReadKind::kTarget, FastRead::kByCommand},
        {"axis 128 by command", base, 128, FastReadKind::kPosition, FastRead::kByCommand},
        {"other kind", base, 0, static_cast<FastReadKind>(4), FastRead::kByCommand},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.setup(c);
        EXPECT_EQ(Axis_SelectFastRead(5, k.axis, static_cast<uint16_t>(k.kind)), k.expected);
    }
    // Card number 16 also falls back to the command path.
    EXPECT_EQ(Axis_SelectFastRead(16, 0, 0), FastRead::kByCommand);
    // The table is global, so the slot is cleared to keep these settings from reaching later
    // tests.
    std::memset(&c, 0, sizeof c);
}
// The motion commands of 8-byte values the card interface names (target updates, S-profile
// configuration, interpolation speed, plan times) and the input of a position and speed change.
TEST_F(AxisEncoders, NamedValueSettersWriteTheAxisWordAndTheirValues) {
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        Bytes bytes;
    };
    // Here 262 carries three doubles in 32 bytes, against three 32-bit integers in 20 bytes in the
    // fixed layout test. Command 567 has no axis word: its three arguments go out as 32-bit
    // integers from 8, and the word at 6 stays zero.
    const Case cases[] = {
        {"708", [](CardContext* c) { return Motion_UpdateTargetNew(c, 3, -1500.0); },
         Packet(16, 708).u16(6, 3).f64(8, -1500.0)},
        {"262", [](CardContext* c) { return Motion_UpdateTargetExternF64(c, 2, 1.5, -2.25, 300.0); },
         Packet(32, 262).u16(6, 2).f64(8, 1.5).f64(16, -2.25).f64(24, 300.0)},
        {"273", [](CardContext* c) { return Motion_UpdateTargetExternUnit(c, 4, 0.5, 10.0, 20.0); },
         Packet(32, 273).u16(6, 4).f64(8, 0.5).f64(16, 10.0).f64(24, 20.0)},
        {"624", [](CardContext* c) { return Motion_SetSProfileConfig(c, 1, 0.01, 0.02); },
         Packet(24, 624).u16(6, 1).f64(8, 0.01).f64(16, 0.02)},
        {"605", [](CardContext* c) { return Motion_SetMaxInterpoSpeed(c, 5, 1234.5); },
         Packet(16, 605).u16(6, 5).f64(8, 1234.5)},
        {"567", [](CardContext* c) { return Motion_SetChangePosSpeedInbit(c, 6, 1, 17); },
         Packet(20, 567).i32(8, 6).i32(12, 1).i32(16, 17)},
    };
    for (const Case& c : cases) {
        firmware().clear_requests();
        // The result is ignored because no replies are set up in this test. Only the request is
        // compared.
        c.call(card());
        EXPECT_EQ(last_request().bytes, c.bytes) << c.name;
    }
}

// A reader with two outputs fills both or neither, so a caller never sees one new value next to an
// old one.
TEST_F(AxisEncoders, NamedValueReadersTakeWholeRepliesOnly) {
    double first = -1.0, second = -1.0;
    answer(625, Data().f64(0.03).f64(0.04));
    EXPECT_EQ(Motion_GetSProfileConfig(card(), 2, &first, &second), mh::card::kCardOk);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 625).u16(6, 2)));
    EXPECT_EQ(first, 0.03);
    EXPECT_EQ(second, 0.04);

    // A reply carrying one of the two values leaves both as they were.
    first = second = -1.0;
    answer(604, Data().f64(7.0));
    EXPECT_EQ(Motion_GetPlanTimeInfo(card(), 1, &first, &second), mh::card::kCardBadReplyLength);
    EXPECT_EQ(first, -1.0);
    EXPECT_EQ(second, -1.0);

    double speed = 0.0;
    // A single value needs just 8 bytes of data, the same amount that was too short for the pair
    // above.
    answer(606, Data().f64(88.5));
    EXPECT_EQ(Motion_GetMaxInterpoSpeed(card(), 0, &speed), mh::card::kCardOk);
    EXPECT_EQ(speed, 88.5);
}

}  // namespace MH_TEST_UNIT
}  // namespace
