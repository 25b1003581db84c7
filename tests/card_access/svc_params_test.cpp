// The parameter layer against the simulated card's parameter store: one table over every
// accessor (id and index on the wire, value encoding and scaling, get and set through the
// store), the wrappers' failure values, and the raw pair, 64-bit and two-index forms.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "card/ethernet_card.h"
#include "card_access/card_status.h"
#include "card_commands/card_params.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_widths.h"
#include "link/connect.h"
#include "support/card_fixture.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::card;
using mh::test::le16;
using mh::test::le32;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Drives the parameter getters and setters against a simulated card and checks both ends: what the
// caller gets back, and the request bytes or stored value on the card's side. The fixture gives a
// card context, the firmware model that records requests, and the parameter store behind it. A
// test clears the recorded requests, makes a call and then inspects what was recorded, so the
// clearing has to come first. Where the reply itself is under test, script_once() supplies a
// single hand-made answer in place of the store's.
class CardParams : public mh::test::SimCardTest {};

// The index an accessor puts on the wire for the index it is given.
uint16_t wire_index(const ParamAccessor& a, uint16_t given) {
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a new index kind is added.
    switch (a.index) {
        // Such an accessor sends index 0 whatever index the caller gave.
        case ParamIndex::ZERO: return 0;
        case ParamIndex::AXIS8:
        case ParamIndex::WIDE16:
        case ParamIndex::INDEX16: break;
    }
    return given;
}

// The value is rounded to a float before its bits are taken, as in 1.5 becoming 0x3FC00000.
uint32_t f32_bits(double v) { return std::bit_cast<uint32_t>(static_cast<float>(v)); }

// One setter call and its expected request: value is what the caller passes, low is the word at
// byte 12, high the word at byte 16, and length the size of the whole request.
struct SetCase {
    double value;
    uint32_t low;
    uint32_t high;  // only for 20-byte sets
    size_t length;
};

// The value to send and what must arrive, by kind (older command set card).
SetCase set_case(const ParamAccessor& a) {
    // The expected numbers hold for the older command set, where speeds and the path error travel
    // in thousandths; a card of the newer set would fail some of them.
    switch (a.kind) {
        // The top bit of the byte is set, so a setter that sign-extended it would send 0xFFFFFFA5
        // and be noticed.
        case ParamKind::SET_U8: return {0xA5, 0xA5, 0, 16};
        case ParamKind::SET_U16: return {0xA5B6, 0xA5B6, 0, 16};
        // A 32-bit accessor of a 16-bit parameter (the linear compare count) is held to 16 bits.
        case ParamKind::SET_I32:
            // The width table, not the accessor's kind, decides here: the parameter holds a word,
            // so the test value must fit in 16 bits.
            if (mh::cardcmd::param::width_of(a.id) == mh::cardcmd::param::Width::kWord) return {0xA5B6, 0xA5B6, 0, 16};
            // -5 in two's complement is 0xFFFFFFFB.
            return {-5, 0xFFFFFFFB, 0, 16};
        case ParamKind::SET_I32_SCALED:
            // The scaled value is truncated: with a scale of 10000, 1.23456 becomes 12345.
            return {1.23456, static_cast<uint32_t>(static_cast<int32_t>(1.23456 * a.scale)), 0, 16};
        // 12.5 times 1000.
        case ParamKind::SET_SPEED_UNIT: return {12.5, 12500, 0, 16};
        // Unsigned: a value above 2^31 keeps its bits.
        case ParamKind::SET_U32: return {3000000000.75, 3000000000u, 0, 16};
        case ParamKind::SET_F32: return {1.5, f32_bits(1.5), 0, 16};
        // The value is sign-extended to 64 bits and sent low word first, so -3 gives 0xFFFFFFFD
        // and then 0xFFFFFFFF, and the request grows to 20 bytes.
        case ParamKind::SET_64: return {-3, 0xFFFFFFFD, 0xFFFFFFFF, 20};
        // 254 is expected in the request although the value passed in is 0.
        case ParamKind::CALL_WATCHDOG: return {0, 254, 0, 16};
        case ParamKind::SET_PATH_ERROR: return {2.5, 2500, 0, 16};
        default: break;
    }
    // A kind without a case above fails the test here instead of passing with a zeroed
    // expectation.
    ADD_FAILURE() << "not a setter: " << a.name;
    return {};
}

// The raw word placed in the store, and what the getter must make of it.
struct GetCase {
    uint32_t stored;
    double expected;
};

GetCase get_case(const ParamAccessor& a) {
    switch (a.kind) {
        // Bits above the low byte are set as well, so a getter that did not cut the word to 8 bits
        // would return 0x1180.
        case ParamKind::GET_U8: return {0x1180, 0x80};
        case ParamKind::GET_U16:
        case ParamKind::GET_U16_OR_1954: return {0x12345, 0x2345};
        // Here the top bit is a sign, in contrast to the scaled getters below.
        case ParamKind::GET_I32: return {0xFFFFFFFB, -5};
        // Read as unsigned: a value with the top bit set is not negative.
        case ParamKind::GET_U32_SCALED: return {0xFFFFFF80, 4294967168.0 / a.scale};
        case ParamKind::GET_F32:
        // -2.25 is exact as a float, so widening it to double loses nothing and the comparison can
        // be exact.
        case ParamKind::READ_F32: return {f32_bits(-2.25), -2.25};
        default: break;
    }
    ADD_FAILURE() << "not a getter: " << a.name;
    return {};
}

// Runs every accessor once through the store behind `firmware`.
void check_every_accessor(CardContext* card, mh::sim::CardFirmwareModel& firmware, mh::sim::ParamStore& store,
                          uint16_t set_command) {
    // Without this the store turns down the 16-bit home mode parameter, and its accessors would
    // fail in the loop.
    store.set_home_mode_int16_supported(true);
    size_t getters = 0;
    size_t setters = 0;
    for (const ParamAccessor& a : param_accessors()) {
        SCOPED_TRACE(std::string(a.name));
        // An accessor has either a getter or a setter, not both and not neither; the branches
        // below rely on it.
        ASSERT_TRUE((a.get == nullptr) != (a.set == nullptr));
        // An axis index is a byte of the card: one beyond it is refused with nothing sent (a
        // setter gives 2, a getter its failure value); the 16-bit indexes travel whole.
        const bool axis_byte = a.index == ParamIndex::AXIS8;
        // 0x83 is a byte with its top bit set, which shows up sign extension. 0x0103 differs in
        // its two bytes, so a lost or swapped half is noticed.
        const uint16_t given_index = axis_byte ? 0x83 : 0x0103;
        if (axis_byte) {
            firmware.clear_requests();
            // Cut to a byte, 0x0103 would be 3 and address another axis. The setter reports the
            // bad index through its status.
            if (a.set != nullptr) EXPECT_EQ(a.set(card, 0x0103, set_case(a).value), kCardBadArgument);
            else (void)a.get(card, 0x0103);
            EXPECT_TRUE(firmware.requests().empty());
        }
        // Drops whatever was recorded before, so the count of one below belongs to this call
        // alone.
        firmware.clear_requests();
        const uint16_t index = wire_index(a, given_index);
        if (a.set != nullptr) {
            ++setters;
            const SetCase c = set_case(a);
            ASSERT_EQ(a.set(card, given_index, c.value), kCardOk);
            const auto all = firmware.requests();
            ASSERT_EQ(all.size(), 1u);
            const auto& r = all.back();
            ASSERT_EQ(r.bytes.size(), c.length);
            // The first two bytes of a request state its own length, which must equal the bytes
            // actually sent.
            EXPECT_EQ(le16(r.bytes, 0), c.length);
            EXPECT_EQ(r.command, set_command);
            EXPECT_EQ(le16(r.bytes, 6), a.id);
            EXPECT_EQ(le16(r.bytes, 8), index);
            EXPECT_EQ(le32(r.bytes, 12), c.low);
            // A 16-byte request ends before byte 16, so the high word may be read only from the
            // longer form.
            if (c.length == 20) {
                EXPECT_EQ(le32(r.bytes, 16), c.high);
            }
            // Besides the raw bytes, the value must have reached the store under the same id and
            // index.
            EXPECT_EQ(store.get(a.id, index).first, c.low);
        } else {
            ++getters;
            const GetCase c = get_case(a);
            store.set(a.id, index, c.stored);
            EXPECT_DOUBLE_EQ(a.get(card, given_index), c.expected);
            const auto all = firmware.requests();
            ASSERT_EQ(all.size(), 1u);
            const auto& r = all.back();
            // A plain get ends after the index: it carries no value field.
            ASSERT_EQ(r.bytes.size(), 10u);
            EXPECT_EQ(r.command, kCmdParamGet);
            EXPECT_EQ(le16(r.bytes, 6), a.id);
            EXPECT_EQ(le16(r.bytes, 8), index);
        }
    }
    // An empty accessor table, or one with a single direction, would otherwise pass without having
    // tested anything.
    EXPECT_NE(getters, 0u);
    EXPECT_NE(setters, 0u);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(CardParams, EveryAccessorThroughTheStore) { check_every_accessor(card(), firmware(), params_, kCmdParamSet); }

TEST(CardParamsEthernet, EveryAccessorOverTheLinkSetsWithCommand2) {
    constexpr uint16_t kCardNo = 3;
    mh::sim::ParamStore store;  // outlives the card that calls it
    mh::sim::SimEthernetCard sim;
    ASSERT_TRUE(sim.listen(mh::test::loopback_ip(), mh::sim::kCardPort));
    store.attach(sim.firmware());
    // The link for this card number has to be open before the accessors run, since an Ethernet
    // context sends its requests over it.
    ASSERT_EQ(mh::link::ModbusMConnect_OpenForCard(kCardNo, 0x82, mh::test::loopback_ip().c_str(), 0, 0, 0, 0), 0);
    static CardContext ctx;
    ctx.m_byConnectType = kConnectEthernet;
    ctx.m_wCardNo = kCardNo;
    ctx.m_dwCardType = 0x9D14;
    // Type and info word together put this hand-made context in the older command set, which is
    // the one set_case() is written for.
    ctx.m_info[0] = kInfoKindLegacy;
    // The link's heartbeat (command 0) is no parameter write: only card requests count.
    sim.firmware().clear_requests();
    check_every_accessor(&ctx, sim.firmware(), store, kCmdParamSetEthernet);
    // The link is closed while the simulated card and the store still exist; both are destroyed
    // when the test returns.
    mh::link::ModbusMConnect_CloseByNo(kCardNo);
}

TEST_F(CardParams, NewerCardsTakeSpeedsAndPathErrorUnscaled) {
    make_newer();
    struct Case {
        uint16_t (*set)(CardContext*, uint16_t, double);
        uint16_t id;
        double value;
        uint32_t wire;
    };
    // The newer set gets speeds as truncated whole numbers, 12.5 as 12 and 7.9 as 7, while the
    // path error goes out as the bits of a float.
    const Case cases[] = {
        {MSetting_SetMaxVel, 5, 12.5, 12},
        {MSetting_SetMinVel, 45, 7.9, 7},
        {MSetting_SetStopVel, 62, 3.2, 3},
        {MSetting_SetLookaheadPathError, 121, 0.25, f32_bits(0.25)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.set(card(), 2, c.value), kCardOk);
        EXPECT_EQ(params_.get(c.id, 2).first, c.wire) << c.id;
    }
    // The same setter on the same card now sends 12.5 as 12500, so the command set is looked at on
    // each call.
    make_older();
    ASSERT_EQ(MSetting_SetMaxVel(card(), 2, 12.5), kCardOk);
    EXPECT_EQ(params_.get(5, 2).first, 12500u);
}

// The speed and rate setters send unsigned 32-bit values, truncated: up to 0xFFFFFFFF in the
// card's scale; a negative value, NaN or one beyond 32 bits gives 2 with nothing sent.
TEST_F(CardParams, SpeedAndRateSettersTakeUnsigned32) {
    struct Case {
        const char* what;
        bool newer;
        uint16_t (*set)(CardContext*, uint16_t, double);
        double value;
        uint16_t status;
        uint32_t wire;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The range applies to the value after scaling and truncation. In the older set 4,294,967.2955
    // becomes 4294967295.5 and is cut to 0xFFFFFFFF, the largest that fits. Likewise -0.0009
    // becomes -0.9 and is cut to 0, while -0.001 becomes -1 and is refused.
    const Case cases[] = {
        {"older: 4,000,000 in thousandths", false, MSetting_SetMaxVel, 4000000, kCardOk, 0xEE6B2800},
        {"older: 4,294,967.295 is the top", false, MSetting_SetMinVel, 4294967.2955, kCardOk, 0xFFFFFFFF},
        {"older: 4,294,967.296 is beyond", false, MSetting_SetStopVel, 4294967.296, kCardBadArgument, 0},
        {"older: truncated, not rounded", false, MSetting_SetMaxVel, 12.9995, kCardOk, 12999},
        {"older: -0.0009 truncates to 0", false, MSetting_SetMinVel, -0.0009, kCardOk, 0},
        {"older: -0.001", false, MSetting_SetMinVel, -0.001, kCardBadArgument, 0},
        {"newer: 4e9 unscaled", true, MSetting_SetMaxVel, 4e9, kCardOk, 0xEE6B2800},
        {"newer: 2^32 - 0.5", true, MSetting_SetStopVel, 4294967295.5, kCardOk, 0xFFFFFFFF},
        {"newer: 2^32", true, MSetting_SetStopVel, 4294967296.0, kCardBadArgument, 0},
        {"newer: -1", true, MSetting_SetMaxVel, -1, kCardBadArgument, 0},
        {"newer: NaN", true, MSetting_SetMinVel, nan, kCardBadArgument, 0},
        {"newer: infinity", true, MSetting_SetMaxVel, INFINITY, kCardBadArgument, 0},
        {"rate above 2^31", false, MSetting_SetAcc, 2147483648.5, kCardOk, 0x80000000},
        {"rate 2^32 - 1", false, MSetting_SetDec, 4294967295.0, kCardOk, 0xFFFFFFFF},
        {"rate 2^32", false, MSetting_SetAcc, 4294967296.0, kCardBadArgument, 0},
        {"rate -1", false, MSetting_SetDec, -1, kCardBadArgument, 0},
        {"rate NaN", false, MSetting_SetAcc, nan, kCardBadArgument, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The command set stays as the row before left it, so each row selects its own.
        if (c.newer) {
            make_newer();
        } else {
            make_older();
        }
        firmware().clear_requests();
        EXPECT_EQ(c.set(card(), 0x07, c.value), c.status);
        const auto all = firmware().requests();
        // For a refused row the wire column has no meaning; what counts is that no request went
        // out.
        if (c.status != kCardOk) {
            EXPECT_TRUE(all.empty());
            continue;
        }
        ASSERT_EQ(all.size(), 1u);
        // Length 16, command 0, id, the axis index, the value at 12.
        EXPECT_EQ(le16(all[0].bytes, 0), 16u);
        EXPECT_EQ(le16(all[0].bytes, 2), kCmdParamSet);
        EXPECT_EQ(le16(all[0].bytes, 8), 7u);
        EXPECT_EQ(le32(all[0].bytes, 12), c.wire);
    }
}

TEST_F(CardParams, WrapperFailureValues) {
    // From here the store answers with status 7, so each row shows what its wrapper hands back in
    // place of a value.
    params_.fail_with(7);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int16_t s16 = 0;
    int32_t i32 = 0;
    double f = 0;
    uint16_t a = 0;
    uint16_t b = 0;
    uint64_t u64 = 0;
    struct Case {
        const char* what;
        double got;
        double expected;
    };
    // The rows depend on their order: elements of a braced list are evaluated left to right, so a
    // "status" row makes the call and the "value" row after it reads the variable that call
    // filled. The other value rows use a comma expression to call first and read second. Failure
    // values differ by wrapper: a pair of 16-bit values gives 255 and not 0xFFFF, the 64-bit read
    // gives only 32 one bits, and a scaled getter divides its failure value like a normal one.
    const Case cases[] = {
        {"GetParamU8", static_cast<double>(MSetting_GetParamU8(card(), 9, 0)), 255},
        {"GetParamU8_copy2", static_cast<double>(MSetting_GetParamU8_copy2(card(), 9, 0)), 255},
        {"GetParamU16", static_cast<double>(MSetting_GetParamU16(card(), 9, 0)), 0xFFFF},
        {"GetParamU16Or1954", static_cast<double>(MSetting_GetParamU16Or1954(card(), 9, 0)), -1},
        {"GetParamU16OrMinus1", static_cast<double>(MSetting_GetParamU16OrMinus1(card(), 9, 0)), -1},
        {"GetParamI32", static_cast<double>(MSetting_GetParamI32(card(), 9, 0)), -1},
        {"GetParamF32", MSetting_GetParamF32(card(), 9, 0), 4294967296.0},
        {"ReadParamU8 status", static_cast<double>(MSetting_ReadParamU8(card(), 9, 0, &u8)), 7},
        {"ReadParamU8 value", static_cast<double>(u8), 255},
        {"ReadParamU16 value", (MSetting_ReadParamU16(card(), 9, 0, &u16), static_cast<double>(u16)), 0xFFFF},
        {"ReadParamU16_copy2 value", (MSetting_ReadParamU16_copy2(card(), 9, 0, &s16), static_cast<double>(s16)), -1},
        {"ReadParamI32 value", (MSetting_ReadParamI32(card(), 9, 0, &i32), static_cast<double>(i32)), -1},
        {"ReadParamF32 value", (MSetting_ReadParamF32(card(), 9, 0, &f), f), 4294967296.0},
        {"ReadParamPairU16 first", (MSetting_ReadParamPairU16(card(), 9, 0, &a, &b), static_cast<double>(a)), 255},
        {"ReadParamPairU16 second", static_cast<double>(b), 255},
        {"GetParam64 status", static_cast<double>(MSetting_GetParam64(card(), 9, 0, &u64)), 7},
        {"GetParam64 value", static_cast<double>(u64), 4294967295.0},
        {"SetParamU8 status", static_cast<double>(MSetting_SetParamU8(card(), 9, 0, 1)), 7},
        {"accessor getter", static_cast<double>(MSetting_GetSoftlimitEnable(card(), 0)), 255},
        {"scaled getter", MSetting_GetPidParam103(card(), 0), 4294967295.0 / 256},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
}

TEST_F(CardParams, HomeModeInt16StatusComesBackAsTheValue) {
    // The getter returns 1954 as if it were the mode, so a caller has to check for that number
    // before using the result.
    EXPECT_EQ(MSetting_GetHomeModeInt16(card(), 1), 1954);
    EXPECT_EQ(MSetting_SetHomeModeInt16(card(), 1, 3), kCardNoHomeModeInt16);
    // Once the store supports the parameter, the same two calls store 3 and read it back.
    params_.set_home_mode_int16_supported(true);
    EXPECT_EQ(MSetting_SetHomeModeInt16(card(), 1, 3), kCardOk);
    EXPECT_EQ(MSetting_GetHomeModeInt16(card(), 1), 3);
}

TEST_F(CardParams, UnknownParameterPassesTheCardStatusOn) {
    uint32_t v = 77;
    EXPECT_EQ(MSetting_GetParam(card(), 2000, 0, &v), kCardUnknownCommand);
    EXPECT_EQ(v, 77u);  // written only on success
    EXPECT_EQ(MSetting_SetParam(card(), 2000, 0, 1), kCardUnknownCommand);
    // With the id gone from the store, the accessor's call fails and the caller sees its failure
    // value, 255, and no status.
    params_.remove_id(9);
    EXPECT_EQ(MSetting_GetSoftlimitEnable(card(), 0), 255);
}

TEST_F(CardParams, ShortReplyGives18AndLeavesTheValue) {
    // The answer has status 0 but only two data bytes, too few for a 32-bit value: a good status
    // alone does not make a reply valid.
    firmware().script_once(kCmdParamGet, mh::sim::CardAnswer{0, {1, 2}});
    uint32_t v = 77;
    EXPECT_EQ(MSetting_GetParam(card(), 9, 0, &v), kCardBadReplyLength);
    EXPECT_EQ(v, 77u);
    firmware().script_once(kCmdParamGet, mh::sim::CardAnswer{0, {1, 2, 3, 4, 5, 6, 7, 8}});  // no second pair value
    uint32_t first = 5;
    uint32_t second = 6;
    EXPECT_EQ(MSetting_GetParamPair(card(), 9, 0, &first, &second), kCardBadReplyLength);
    // The eight data bytes cover bytes 12 to 19, so the first pair value at 16 did arrive, but the
    // second at 20 did not. Neither may be stored unless both are there, hence first keeps its 5.
    EXPECT_EQ(first, 5u);
}

TEST_F(CardParams, PairSixtyFourBitAndTwoIndexForms) {
    // Parameter 128, a coordinate system's smoothing time and mode: a pair of whole words.
    params_.declare_pair(128);
    // Both words are sent whole, the first at byte 12 and the second at 16, which makes a request
    // of 20 bytes.
    ASSERT_EQ(MSetting_SetParamPair(card(), 128, 4, 0x11111111, 0x22222222), kCardOk);
    auto r = last_request();
    ASSERT_EQ(r.bytes.size(), 20u);
    EXPECT_EQ(le32(r.bytes, 12), 0x11111111u);
    EXPECT_EQ(le32(r.bytes, 16), 0x22222222u);
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_EQ(MSetting_GetParamPair(card(), 128, 4, &first, &second), kCardOk);
    EXPECT_EQ(first, 0x11111111u);
    EXPECT_EQ(second, 0x22222222u);

    ASSERT_EQ(MSetting_SetParam64(card(), 10, 1, 0x123456789ABCDEF0ull), kCardOk);
    r = last_request();
    // The low half of the 64-bit value comes first.
    EXPECT_EQ(le32(r.bytes, 12), 0x9ABCDEF0u);
    EXPECT_EQ(le32(r.bytes, 16), 0x12345678u);
    uint64_t v64 = 0;
    ASSERT_EQ(MSetting_GetParam64(card(), 10, 1, &v64), kCardOk);
    EXPECT_EQ(v64, 0x123456789ABCDEF0ull);

    // The store keeps this value under two indexes, 3 and 0xBEEF; a request that lost the second
    // would not find the 99.
    params_.set2(400, 3, 0xBEEF, 99);
    uint32_t v = 0;
    ASSERT_EQ(MSetting_GetParam2(card(), 400, 3, 0xBEEF, &v), kCardOk);
    EXPECT_EQ(v, 99u);
    r = last_request();
    // The second index adds a 32-bit field at byte 12, which takes the get from 10 to 16 bytes.
    ASSERT_EQ(r.bytes.size(), 16u);
    EXPECT_EQ(r.command, kCmdParamGet);
    EXPECT_EQ(le16(r.bytes, 8), 3);
    EXPECT_EQ(le32(r.bytes, 12), 0xBEEFu);

    // The pair setters on their parameters (PWM start and stop modes, a camera trigger phase with
    // its module, a smoothing time with its mode): narrower first values are zero-extended.
    ASSERT_EQ(MSetting_SetParamU16Pair(card(), 522, 0, 0xFFFF, 0x80000000u), kCardOk);
    // The 16-bit 0xFFFF must arrive as 0x0000FFFF; sign extension would give 0xFFFFFFFF.
    EXPECT_EQ(params_.get(522, 0).first, 0xFFFFu);
    EXPECT_EQ(params_.get(522, 0).second, 0x80000000u);
    ASSERT_EQ(MSetting_SetParamF32U8(card(), 236, 0, mh::wire::passing_nonfinite(0.5), 7), kCardOk);
    // The first value travels as the bits of a float, and the 8-bit second value fills its own
    // word.
    EXPECT_EQ(params_.get(236, 0).first, f32_bits(0.5));
    EXPECT_EQ(params_.get(236, 0).second, 7u);
    ASSERT_EQ(MSetting_SetParamI32Pair(card(), 128, 0, -1, -2), kCardOk);
    // -2 keeps its two's complement bits in the second word.
    EXPECT_EQ(params_.get(128, 0).second, 0xFFFFFFFEu);
    params_.declare_pair(304);
    // Both words have bits above the low 16, which the reader must drop: 0x10005 gives 5 and
    // 0x20006 gives 6.
    params_.set(304, 0, 0x10005, 0x20006);
    uint16_t a = 0;
    uint16_t b = 0;
    ASSERT_EQ(MSetting_ReadParamPairU16(card(), 304, 0, &a, &b), kCardOk);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
}

// The index is held like the value, by every raw get and set: a byte for most parameters (78, a
// compare unit's mode), 16 bits for a few (85, the counter input's bit). The largest goes out at
// +8 of the request as laid out (get 10 or 16 bytes, set 16 or 20); one past it gives 2 with
// nothing sent, and the 64-bit read leaves its failure value.
TEST_F(CardParams, IndexBeyondWhatTheCardKeepsGives2WithNothingSent) {
    uint32_t v = 0, w = 0;
    uint64_t v64 = 0;
    // Each raw call is wrapped in a lambda of one common signature, so a single loop can run them
    // all; a wrapper leaves the outputs it does not need unnamed. The lambdas capture nothing,
    // which is what lets them convert to the plain function pointer.
    const struct {
        const char* name;
        uint16_t (*call)(CardContext*, uint16_t id, uint16_t index, uint32_t* v, uint32_t* w, uint64_t* v64);
        size_t length;
        uint16_t command;
    } calls[] = {
        {"get",
         [](CardContext* c, uint16_t id, uint16_t i, uint32_t* a, uint32_t*, uint64_t*) {
             return MSetting_GetParam(c, id, i, a);
         },
         10, kCmdParamGet},
        {"get pair",
         [](CardContext* c, uint16_t id, uint16_t i, uint32_t* a, uint32_t* b, uint64_t*) {
             return MSetting_GetParamPair(c, id, i, a, b);
         },
         10, kCmdParamGet},
        {"get 64-bit",
         [](CardContext* c, uint16_t id, uint16_t i, uint32_t*, uint32_t*, uint64_t* d) {
             return MSetting_GetParam64(c, id, i, d);
         },
         10, kCmdParamGet},
        {"get, two indexes",
         [](CardContext* c, uint16_t id, uint16_t i, uint32_t* a, uint32_t*, uint64_t*) {
             // The 7 is the second index; only the first is under test here.
             return MSetting_GetParam2(c, id, i, 7, a);
         },
         16, kCmdParamGet},
        {"set",
         [](CardContext* c, uint16_t id, uint16_t i, uint32_t*, uint32_t*, uint64_t*) {
             return MSetting_SetParam(c, id, i, 3);
         },
         16, kCmdParamSet},
        {"set pair",
         [](CardContext* c, uint16_t id, uint16_t i, uint32_t*, uint32_t*, uint64_t*) {
             return MSetting_SetParamPair(c, id, i, 3, 4);
         },
         20, kCmdParamSet},
        {"set 64-bit",
         [](CardContext* c, uint16_t id, uint16_t i, uint32_t*, uint32_t*, uint64_t*) {
             return MSetting_SetParam64(c, id, i, 3);
         },
         20, kCmdParamSet},
    };
    const struct {
        uint16_t id;
        uint16_t largest;
        // beyond is 32 bits wide so that it can hold 0x10000, which the 16-bit index argument
        // cannot express.
        uint32_t beyond;  // above 0xFFFF: none, the index field holds them all
    } params[] = {{78, 0xFF, 0x100}, {85, 0xFFFF, 0x10000}};
    for (const auto& c : calls) {
        for (const auto& p : params) {
            SCOPED_TRACE(std::string(c.name) + ", parameter " + std::to_string(p.id));
            firmware().clear_requests();
            ASSERT_EQ(c.call(card(), p.id, p.largest, &v, &w, &v64), kCardOk);
            const auto r = last_request();
            ASSERT_EQ(r.bytes.size(), c.length);
            EXPECT_EQ(r.command, c.command);
            EXPECT_EQ(le16(r.bytes, 6), p.id);
            EXPECT_EQ(le16(r.bytes, 8), p.largest);
            // For parameter 85 there is no 16-bit index left to refuse.
            if (p.beyond > 0xFFFF) continue;
            // Cut to a byte, 0x100 would become 0 and 300 would become 44, both valid indexes of
            // something else, so they must be refused and not truncated.
            for (const uint32_t index : {p.beyond, uint32_t{300}, uint32_t{0xFFFF}}) {
                firmware().clear_requests();
                // Set to a known number before each call, so that the failure value found
                // afterwards was written by this call.
                v64 = 5;
                EXPECT_EQ(c.call(card(), p.id, static_cast<uint16_t>(index), &v, &w, &v64), kCardBadArgument) << index;
                EXPECT_TRUE(firmware().requests().empty()) << index;
                // Of these calls, only the 64-bit read is expected to write its output when it
                // refuses.
                if (std::string(c.name) == "get 64-bit") {
                    EXPECT_EQ(v64, kParamFailU64);
                }
            }
        }
    }
}

TEST_F(CardParams, ChangeSpeedByCommandSet) {
    ASSERT_EQ(MSetting_SetChangeSpeed(card(), 3, 12.3456, 0.2), kCardOk);
    // 12.3456 times 1000 is 12345.6, truncated to 12345; the second value is a float in its own
    // word.
    EXPECT_EQ(params_.get(5, 3).first, 12345u);
    EXPECT_EQ(params_.get(5, 3).second, f32_bits(0.2));
    make_newer();
    ASSERT_EQ(MSetting_SetChangeSpeed(card(), 3, 12.3456, 0.2), kCardOk);
    // The newer set takes this speed as a float, unlike MSetting_SetMaxVel, which sends the same
    // parameter 5 as a truncated whole number there.
    EXPECT_EQ(params_.get(5, 3).first, f32_bits(12.3456));
}

// Replies laid out by hand: the get reply carries the value at 12, a pair at 16 and 20, a 64-bit
// value as its low word at 12 and its high word at 16. Every field holds distinct bytes, so a
// reader that takes the wrong offset or width shows it.
std::vector<uint8_t> words(std::initializer_list<uint32_t> values) {
    // Lays each word out low byte first, so 0x44332211 becomes the bytes 11 22 33 44.
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

TEST_F(CardParams, HandLaidRepliesThroughEveryReaderShape) {
    // read wraps one reader and turns its result into a double, so readers of different types
    // share one table. Integers of up to 32 bits convert exactly.
    struct Case {
        const char* what;
        std::vector<uint8_t> reply;  // data from byte 12
        std::function<double(CardContext*)> read;
        double expected;
    };
    // The three words land at bytes 12, 16 and 20 of the reply.
    const auto both = words({0x44332211, 0x88776655, 0xCCBBAA99});
    const Case cases[] = {
        {"raw", both,
         [](CardContext* c) {
             uint32_t v = 0;
             MSetting_GetParam(c, 9, 1, &v);
             return double(v);
         },
         double(0x44332211u)},
        {"pair first from 16", both,
         [](CardContext* c) {
             uint32_t a = 0, b = 0;
             MSetting_GetParamPair(c, 9, 1, &a, &b);
             return double(a);
         },
         double(0x88776655u)},
        {"pair second from 20", both,
         [](CardContext* c) {
             uint32_t a = 0, b = 0;
             MSetting_GetParamPair(c, 9, 1, &a, &b);
             return double(b);
         },
         double(0xCCBBAA99u)},
        {"64-bit: low at 12, high at 16", both,
         [](CardContext* c) {
             uint64_t v = 0;
             MSetting_GetParam64(c, 9, 1, &v);
             // A double cannot hold all 64 bits, but the expected value is converted in the same
             // way, so both sides round alike.
             return double(v);
         },
         double(0x8877665544332211ull)},
        {"two indexes", both,
         [](CardContext* c) {
             uint32_t v = 0;
             MSetting_GetParam2(c, 9, 1, 2, &v);
             return double(v);
         },
         double(0x44332211u)},
        {"u8: low byte", both, [](CardContext* c) { return double(MSetting_GetParamU8(c, 9, 1)); }, 0x11},
        {"u16: low half", both, [](CardContext* c) { return double(MSetting_GetParamU16(c, 9, 1)); }, 0x2211},
        {"u16 or 1954: not sign-extended", words({0x0001ABCD}),
         [](CardContext* c) { return double(MSetting_GetHomeModeInt16(c, 1)); }, 0xABCD},
        {"signed u16 copy", words({0xFFFE8001}),
         [](CardContext* c) {
             int16_t v = 0;
             MSetting_ReadParamU16_copy2(c, 9, 1, &v);
             // The low half of 0xFFFE8001 is 0x8001, which as a signed 16-bit number is -32767.
             return double(v);
         },
         -32767},
        {"i32: top bit set is negative", words({0x80000001}),
         [](CardContext* c) { return double(MSetting_GetParamI32(c, 9, 1)); }, -2147483647.0},
        {"pair of u16 from 16 and 20", words({0x0BAD0BAD, 0x12345678, 0x9ABCDEF0}),
         [](CardContext* c) {
             uint16_t a = 0, b = 0;
             MSetting_ReadParamPairU16(c, 304, 0, &a, &b);
             // Packs both results into one number, so a fault in either half changes it. The word
             // at byte 12 is filler that a pair reader must not pick up.
             return double(a) * 65536.0 + double(b);
         },
         double(0x5678) * 65536.0 + double(0xDEF0)},
        {"f32 widened", words({std::bit_cast<uint32_t>(-0.125f)}),
         [](CardContext* c) { return MSetting_GetEquiv(c, 1); }, -0.125},
        // Scaled getters read the 32 bits as unsigned: a value above i32 stays positive.
        {"max speed / 1000 above i32", words({0x80000001}), [](CardContext* c) { return MSetting_GetMaxVel(c, 1); },
         2147483.649},
        {"acceleration as unsigned", words({0x80000000}), [](CardContext* c) { return MSetting_GetAcc(c, 1); },
         2147483648.0},
        {"PID gain / 10000 of the u32 maximum", words({0xFFFFFFFF}),
         [](CardContext* c) { return MSetting_GetPidParam100(c, 1); }, 429496.7295},
        {"PID gain / 256", words({384}), [](CardContext* c) { return MSetting_GetPidParam103(c, 1); }, 1.5},
        {"stop distance / 1000", words({2500}), [](CardContext* c) { return MSetting_GetDecStopDistUnit(c, 1); }, 2.5},
        {"latch filter as unsigned", words({0xFFFFFFF0}), [](CardContext* c) { return MSetting_GetLtcFilter(c, 1); },
         4294967280.0},
    };
    for (const Case& c : cases) {
        // The answer serves one request, so it is scripted anew for each row. Clearing afterwards
        // drops only the recorded requests and leaves the waiting answer in place.
        firmware().script_once(kCmdParamGet, mh::sim::CardAnswer{0, c.reply});
        firmware().clear_requests();
        EXPECT_DOUBLE_EQ(c.read(card()), c.expected) << c.what;
        EXPECT_EQ(last_request().command, kCmdParamGet) << c.what;
    }
    // The exact get request: length 10, command 1, the id and the axis index.
    firmware().script_once(kCmdParamGet, mh::sim::CardAnswer{0, both});
    firmware().clear_requests();
    (void)MSetting_GetMaxVel(card(), 0x02);
    // By offset: length 10 at 0, command 1 at 2, two zero bytes at 4, id 5 at 6 and index 2 at 8,
    // each 16-bit field low byte first.
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{10, 0, 1, 0, 0, 0, 5, 0, 2, 0}));
    // The float reader passes a NaN through as a NaN.
    firmware().script_once(kCmdParamGet, mh::sim::CardAnswer{0, words({0x7FC00000})});
    // A NaN does not compare equal even to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(MSetting_GetParamF32(card(), 18, 0)));
}

TEST_F(CardParams, ScaledSettersTruncateTowardZero) {
    struct Case {
        const char* what;
        std::function<uint16_t(CardContext*)> set;
        uint16_t id;
        uint32_t wire;
    };
    // Each row would come out differently with another rounding. 0.0039 times 256 is 0.9984 and
    // gives 0, not 1; -7.9 gives -7, where rounding down would give -8; 2.0005 and -2.0005 times
    // 1000 lose their half and give 2000 and -2000. A negative result is sent as its two's
    // complement bits.
    const Case cases[] = {
        {"PID x 10000", [](CardContext* c) { return MSetting_SetPidParam100(c, 1, 1.23456); }, 100, 12345},
        {"PID x 10000 negative", [](CardContext* c) { return MSetting_SetPidParam101(c, 1, -1.23456); }, 101,
         static_cast<uint32_t>(-12345)},
        {"PID x 256", [](CardContext* c) { return MSetting_SetPidParam103(c, 1, 1.5); }, 103, 384},
        {"PID x 256 below one step", [](CardContext* c) { return MSetting_SetPidParam104(c, 1, 0.0039); }, 104, 0},
        {"PID truncated", [](CardContext* c) { return MSetting_SetPidParam105(c, 1, -7.9); }, 105,
         static_cast<uint32_t>(-7)},
        {"stop distance x 1000 at .5", [](CardContext* c) { return MSetting_SetDecStopDistUnit(c, 1, 2.0005); }, 155,
         2000},
        {"stop distance negative at .5", [](CardContext* c) { return MSetting_SetDecStopDistUnit(c, 1, -2.0005); }, 155,
         static_cast<uint32_t>(-2000)},
        {"acceleration truncated", [](CardContext* c) { return MSetting_SetAcc(c, 1, 99.99); }, 3, 99},
        {"path error x 1000 (older set)", [](CardContext* c) { return MSetting_SetLookaheadPathError(c, 1, 0.0125); },
         121, 12},
    };
    for (const Case& c : cases) {
        firmware().clear_requests();
        ASSERT_EQ(c.set(card()), kCardOk) << c.what;
        // The fixed part of the request: length 16, command 0, the id at 6 low byte first, index 1
        // at 8, and two zero bytes before the value at 12.
        std::vector<uint8_t> expected = {16, 0, 0, 0, 0, 0, static_cast<uint8_t>(c.id), static_cast<uint8_t>(c.id >> 8),
                                         1,  0, 0, 0};
        for (int i = 0; i < 4; ++i) expected.push_back(static_cast<uint8_t>(c.wire >> (8 * i)));
        EXPECT_EQ(last_request().bytes, expected) << c.what;
    }
    // A scaled value beyond the i32 field, or a NaN, gives 2 and nothing is sent.
    const std::pair<const char*, std::function<uint16_t(CardContext*)>> refused[] = {
        {"stop distance beyond i32", [](CardContext* c) { return MSetting_SetDecStopDistUnit(c, 1, 3.0e6); }},
        {"PID x 10000 beyond i32", [](CardContext* c) { return MSetting_SetPidParam100(c, 1, 1e300); }},
        {"PID below i32", [](CardContext* c) { return MSetting_SetPidParam100(c, 1, -1e300); }},
        {"PID NaN", [](CardContext* c) { return MSetting_SetPidParam102(c, 1, std::nan("")); }},
    };
    // These fields are signed: 3.0e6 times 1000 is 3,000,000,000, beyond 2,147,483,647, although
    // the unsigned speed setters would still take that number.
    for (const auto& [what, set] : refused) {
        firmware().clear_requests();
        EXPECT_EQ(set(card()), kCardBadArgument) << what;
        EXPECT_TRUE(firmware().requests().empty()) << what;
    }
}

TEST_F(CardParams, SetCommandOnAnEthernetCard) {
    // The relay over the link carries set requests as command 2 (command 0 is the link's
    // heartbeat there); gets keep command 1.
    ctx().m_byConnectType = kConnectEthernet;
    // Only the connection type is changed between the two checks, so it alone switches the
    // command.
    EXPECT_EQ(param_set_command(ctx()), kCmdParamSetEthernet);
    ctx().m_byConnectType = kConnectPci;
    EXPECT_EQ(param_set_command(ctx()), kCmdParamSet);
    // The firmware model takes command 2 like command 0.
    const std::vector<uint8_t> set2 = {16, 0, 2, 0, 0, 0, 9, 0, 1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
    // The bytes go straight into the firmware model, with no link and no setter involved.
    const auto reply = firmware().handle_relayed(set2);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(le32(*reply, 8), 0u);
    // The value bytes 44 33 22 11 are read low byte first, giving 0x11223344 under id 9 and index
    // 1.
    EXPECT_EQ(params_.get(9, 1).first, 0x11223344u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
