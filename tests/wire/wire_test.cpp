// The shared wire-layout module: the byte writer and reader, the row validator, the field
// packer and unpacker, and the row registry.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "registry_rows.h"
#include "wire/bytes.h"
#include "wire/row.h"
#include "wire/status.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::wire;

TEST(ByteWriter, WritesLittleEndianAtOffsetsAndRefusesPastTheLimit) {
    std::array<uint8_t, 16> buf{};
    ByteWriter w(buf.data(), 12);
    w.u8(0, 0xAB).u16(1, 0x0102).i32(3, -2).f32(7, 1.5f);
    ASSERT_TRUE(w.ok());
    const uint8_t expected[] = {0xAB, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0};
    EXPECT_EQ(0, std::memcmp(buf.data(), expected, sizeof expected));

    w.u32(8, 0x11223344);  // 8..11 fits exactly
    EXPECT_TRUE(w.ok());
    w.u32(9, 0xFFFFFFFF);  // would end at 13
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(load<uint32_t>(buf.data() + 8), 0x11223344u);
    EXPECT_EQ(buf[12], 0);

    ByteWriter huge(buf.data(), buf.size());
    huge.bytes(SIZE_MAX - 2, "abc", 3);
    EXPECT_FALSE(huge.ok());
    huge.restart();
    EXPECT_TRUE(huge.ok());
    EXPECT_EQ(buf[0], 0);
}

TEST(ByteWriter, AppenderLaysFieldsInOrderAndStopsAtTheFirstOverflow) {
    std::array<uint8_t, 32> buf{};
    ByteWriter w(buf.data(), buf.size());
    Appender a(w);
    a.u8(0x11).u16(0x2233).i32(-2).f32(1.0f).u64(0x0102030405060708ull).u16be(0x0A0B);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.size(), 21u);
    const uint8_t expected[] = {0x11, 0x33, 0x22, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F,
                                0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x0A, 0x0B};
    EXPECT_EQ(0, std::memcmp(buf.data(), expected, sizeof expected));
    EXPECT_EQ(decode(buf.data(), 21, [](const FieldReader& r) { return r.u16be(19); }).value, 0x0A0B);

    std::array<uint8_t, 8> small{};
    ByteWriter sw(small.data(), 6);
    Appender s(sw, 0);
    s.u32(0xAABBCCDD).u32(0x11223344).u8(1);  // the second field overflows; the third would fit
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.size(), 4u);
    EXPECT_EQ(small[4], 0);

    ByteWriter bad_start(small.data(), 4);
    Appender b(bad_start, 5);
    EXPECT_FALSE(b.ok());
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr Frame kCardFrame{6, 12, 1256, 1252};
constexpr Frame kControllerFrame{6, 10, 2044, 2044};

constexpr Field kSampleFields[] = {
    in(6, Wire::kU8, 0),    in(8, Wire::kI32, 1, Conv::kTimes1000), in(12, Wire::kF32, 2), in(16, Wire::kU16, 3),
    out(12, Wire::kU16, 0), out(14, Wire::kI32, 1, Conv::kDiv1000), out(18, Wire::kF32, 2)};
constexpr Row kSample{"Sample", 321, 20, kCardFrame, kSampleFields};
static_assert(row_fault(kSample, 4, 3).empty());
static_assert(count_slots(kSample, Dir::kIn) == 4 && count_slots(kSample, Dir::kOut) == 3);
constexpr Field kF64Fields[] = {in(6, Wire::kU8, 0), in(8, Wire::kF64, 1)};
constexpr Row kF64Row{"F64Sample", 322, 16, kCardFrame, kF64Fields};
static_assert(row_fault(kF64Row, 2, 0).empty());

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(RowValidator, FindsEveryKindOfFault) {
    struct Case {
        const char* what;
        std::vector<Field> fields;
        uint16_t length;
        Frame frame;
        size_t in_slots;
        size_t out_slots;
        std::string_view fault;
    };
    const Case cases[] = {
        {"field past the length", {in(6, Wire::kU32, 0)}, 8, kCardFrame, 1, 0, "request field outside the length"},
        {"field in the header", {in(4, Wire::kU16, 0)}, 8, kCardFrame, 1, 0, "request field outside the length"},
        {"overlap", {in(6, Wire::kU32, 0), in(8, Wire::kU8, 1)}, 12, kCardFrame, 2, 0, "fields overlap"},
        {"reply overlap", {out(12, Wire::kU32, 0), out(14, Wire::kU8, 1)}, 6, kCardFrame, 0, 2, "fields overlap"},
        {"slot unused", {in(6, Wire::kU8, 0)}, 8, kCardFrame, 2, 0, "slot unused"},
        {"out slot unused", {out(12, Wire::kU8, 1)}, 6, kCardFrame, 0, 2, "slot unused"},
        {"slot used twice", {in(6, Wire::kU8, 0), in(8, Wire::kU8, 0)}, 10, kCardFrame, 1, 0, "slot used twice"},
        {"argument without a slot", {in(6, Wire::kU8, 0)}, 8, kCardFrame, 0, 0, "request field without an argument"},
        {"integer conversion onto a float field",
         {in(6, Wire::kF32, 0, Conv::kTimes1000)},
         10,
         kCardFrame,
         1,
         0,
         "integer conversion onto a float field"},
        {"truncation onto a float field",
         {in(6, Wire::kF64, 0, Conv::kTruncate)},
         14,
         kCardFrame,
         1,
         0,
         "integer conversion onto a float field"},
        {"reply conversion on a request",
         {in(6, Wire::kI32, 0, Conv::kDiv1000)},
         10,
         kCardFrame,
         1,
         0,
         "request field with a reply conversion"},
        {"scaled float read",
         {out(12, Wire::kF64, 0, Conv::kDiv1000)},
         6,
         kCardFrame,
         0,
         1,
         "scaled read of a float field"},
        {"reply before the card's data", {out(8, Wire::kU32, 0)}, 6, kCardFrame, 0, 1, "reply field outside the reply"},
        {"reply before the controller's data",
         {out(6, Wire::kI32, 0)},
         6,
         kControllerFrame,
         0,
         1,
         "reply field outside the reply"},
        {"reply past the limit", {out(1250, Wire::kU32, 0)}, 6, kCardFrame, 0, 1, "reply field outside the reply"},
        {"length over the limit", {in(6, Wire::kU8, 0)}, 1257, kCardFrame, 1, 0, "length outside the limit"},
        {"length inside the header", {}, 4, kCardFrame, 0, 0, "length outside the limit"},
    };
    for (const Case& c : cases) {
        const Row row{"x", 1, c.length, c.frame, c.fields};
        EXPECT_EQ(row_fault(row, c.in_slots, c.out_slots), c.fault) << c.what;
    }
    const Field at10[] = {out(10, Wire::kI32, 0)};
    EXPECT_TRUE(row_fault(Row{"x", 1, 6, kControllerFrame, at10}, 0, 1).empty());
    const Field far[] = {out(1250, Wire::kU32, 0)};
    EXPECT_TRUE(row_fault(Row{"x", 1, 6, kControllerFrame, far}, 0, 1).empty());
}

TEST(RowPacker, PacksArgumentsAtTheirOffsetsWithTheirConversions) {
    std::array<uint8_t, 32> buf{};
    ByteWriter w(buf.data(), buf.size());
    const Value args[] = {uint8_t{3}, 12.3456, 2.5, 0x2345};
    pack_fields(w, kSample, args);
    ASSERT_TRUE(w.ok());
    const uint8_t expected[20] = {0, 0, 0, 0, 0, 0, 3, 0, 0x3A, 0x30, 0, 0, 0, 0, 0x20, 0x40, 0x45, 0x23, 0, 0};
    EXPECT_EQ(0, std::memcmp(buf.data(), expected, 20));  // 12346 = 0x303A

    // A value that does not fit its field fails the writer and leaves the field as it was: an
    // integer beyond the u16 (never its low bits), a double whose thousandths pass the i32, a
    // NaN in a converted field.
    struct Bad {
        const char* what;
        Value args[4];
    };
    const Bad bad[] = {
        {"0x12345 into a u16", {0, 0.0, 0.0, 0x12345}},
        {"65536 into a u16", {0, 0.0, 0.0, 65536}},
        {"-1 (an i32) into a u16", {0, 0.0, 0.0, -1}},
        {"256 into a u8", {256, 0.0, 0.0, 0}},
        {"1e12 x1000 into an i32", {0, 1e12, 0.0, 0}},
        {"-1e12 x1000 into an i32", {0, -1e12, 0.0, 0}},
        {"2147483.6475 x1000 rounds past the i32", {0, 2147483.6475, 0.0, 0}},
        {"NaN x1000", {0, std::nan(""), 0.0, 0}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        std::array<uint8_t, 32> out{};
        out.fill(0x5A);
        ByteWriter bw(out.data(), out.size());
        pack_fields(bw, kSample, b.args);
        EXPECT_FALSE(bw.ok());
    }
    // The edges travel: 65535 and a u16's own bits, an int16_t -1 (its own width), the i32's
    // largest thousandths.
    const Value edges[] = {uint8_t{0xFF}, 2147483.647, 0.0, int16_t{-1}};
    ByteWriter ew(buf.data(), buf.size());
    pack_fields(ew, kSample, edges);
    ASSERT_TRUE(ew.ok());
    EXPECT_EQ(buf[6], 0xFF);
    EXPECT_EQ(load<int32_t>(buf.data() + 8), INT32_MAX);
    EXPECT_EQ(load<uint16_t>(buf.data() + 16), 0xFFFF);

    const Value too_few[] = {1};
    pack_fields(w, kSample, too_few);
    EXPECT_FALSE(w.ok());

    ByteWriter tight(buf.data(), 10);  // the field at 12 passes the writer's limit
    pack_fields(tight, kSample, args);
    EXPECT_FALSE(tight.ok());
}

// An integer field takes a value within its range, or one of its own width as its bits; the
// writers fail on anything else and write nothing. low_bits is the named way to keep part of a
// wider value the host composes.
// A failure reported as 10000 + its status stays a failure: past 16 bits it reads 0xFFFF, never
// a small number (55536 + 10000 would wrap to 0, a success).
TEST(OffsetStatus, NeverWrapsIntoASuccess) {
    EXPECT_EQ(mh::wire::offset_status(10000, 7), 10007);
    EXPECT_EQ(mh::wire::offset_status(10000, 55535), 0xFFFF);
    EXPECT_EQ(mh::wire::offset_status(10000, 55536), 0xFFFF);
    EXPECT_EQ(mh::wire::offset_status(10000, 0xFFFF), 0xFFFF);
    EXPECT_EQ(mh::wire::offset_status(10000, 0xFFFFFFFFu), 0xFFFF);
}

TEST(IntegerFields, FitsFieldEdgesAndLowBits) {
    static_assert(fits_field<uint8_t>(255) && !fits_field<uint8_t>(256) && !fits_field<uint8_t>(-1));
    static_assert(fits_field<uint8_t>(int8_t{-1}));  // its own width: the byte FF
    static_assert(fits_field<int8_t>(uint8_t{0xFF}) && !fits_field<int8_t>(uint16_t{0x80}));
    static_assert(fits_field<uint16_t>(65535) && !fits_field<uint16_t>(65536) && !fits_field<uint16_t>(int32_t{-1}));
    static_assert(fits_field<uint16_t>(int16_t{-1}) && fits_field<int16_t>(uint16_t{0xFFFF}));
    static_assert(fits_field<int16_t>(-32768) && !fits_field<int16_t>(-32769) && !fits_field<int16_t>(32768));
    static_assert(fits_field<int32_t>(int64_t{INT32_MIN}) && !fits_field<int32_t>(int64_t{INT32_MAX} + 1));
    static_assert(fits_field<uint32_t>(uint64_t{UINT32_MAX}) && !fits_field<uint32_t>(uint64_t{UINT32_MAX} + 1));
    static_assert(!fits_field<uint32_t>(int64_t{-1}) && fits_field<uint32_t>(int32_t{-1}));
    static_assert(fits_field<uint64_t>(int64_t{-1}) && fits_field<int64_t>(UINT64_MAX));
    static_assert(fits_field<uint8_t>(true));

    static_assert(low_bits<8>(0x1234) == 0x34 && std::is_same_v<decltype(low_bits<8>(0x1234)), uint8_t>);
    static_assert(low_bits<4>(0xABu) == 0x0B && low_bits<12>(0xFFFFu) == 0x0FFF);
    static_assert(low_bits<16>(0x12345678u) == 0x5678 && low_bits<32>(-1) == 0xFFFFFFFFu);
    static_assert(low_bits<64>(int64_t{-2}) == 0xFFFFFFFFFFFFFFFEull);

    std::array<uint8_t, 8> buf{};
    buf.fill(0x5A);
    EXPECT_FALSE(ByteWriter(buf.data(), buf.size()).u8(0, 0x101).ok());
    EXPECT_FALSE(ByteWriter(buf.data(), buf.size()).u16(0, 70000).ok());
    EXPECT_FALSE(ByteWriter(buf.data(), buf.size()).u16be(0, -1).ok());
    EXPECT_FALSE(ByteWriter(buf.data(), buf.size()).i32(0, int64_t{INT32_MAX} + 1).ok());
    EXPECT_EQ(buf, (std::array<uint8_t, 8>{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}));  // nothing written
    ByteWriter w(buf.data(), buf.size());
    Appender a(w);
    a.u8(1).i16(40000);
    EXPECT_FALSE(a.ok());
    w.restart();
    w.i8(0, -128).u8(1, uint8_t{0xFE}).i32(2, uint32_t{0xFFFFFFFF}).u16(6, int16_t{-2});
    ASSERT_TRUE(w.ok());
    const uint8_t expected[] = {0x80, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF};
    EXPECT_EQ(0, std::memcmp(buf.data(), expected, sizeof expected));
}

// A double travels in a 32-bit float field when it is finite and its nearest f32 is finite; a
// NaN, an infinity, or a finite double beyond that writes nothing and fails the writer, the byte
// writer, the appender and a row alike. A value made to pass NaN and infinities
// (passing_nonfinite) keeps them, and is still refused when finite beyond the range.
TEST(FloatFields, NonFiniteValuesAndValuesBeyondTheF32RangeFailTheWriter) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        double v;
        bool fits;
        uint32_t bits;     // as laid on the wire, when it fits
        bool passes;       // fits when it passes NaN and infinities
        uint32_t passing;  // the bits it travels as then
    } cases[] = {
        {1.5, true, 0x3FC00000, true, 0x3FC00000},
        {0x1.fffffep127, true, 0x7F7FFFFF, true, 0x7F7FFFFF},         // the largest f32
        {0x1.fffffefffffffp127, true, 0x7F7FFFFF, true, 0x7F7FFFFF},  // just under half an ulp above: rounds down
        {3.4e38, true, 0x7F7FC99E, true, 0x7F7FC99E},
        {-0x1.fffffep127, true, 0xFF7FFFFF, true, 0xFF7FFFFF},
        {1e-50, true, 0x00000000, true, 0x00000000},  // below the smallest f32: zero
        {kInf, false, 0, true, 0x7F800000},
        {-kInf, false, 0, true, 0xFF800000},
        {nan, false, 0, true, 0x7FC00000},
        {-nan, false, 0, true, 0xFFC00000},
        {0x1.ffffffp127, false, 0, false, 0},  // half an ulp above: would round to infinity
        {3.5e38, false, 0, false, 0},
        {-3.5e38, false, 0, false, 0},
        {1e300, false, 0, false, 0},
        {-1e300, false, 0, false, 0},
        {std::numeric_limits<double>::max(), false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(fits_f32(c.v), c.fits);
        EXPECT_EQ(checked_f32(c.v).has_value(), c.fits);
        EXPECT_EQ(finite_f32(c.v), c.fits);
        EXPECT_EQ(all_fit_f32({1.0, c.v, 2.0}), c.fits);
        const double row_of_three[] = {1.0, 2.0, c.v};
        EXPECT_EQ(all_fit_f32(row_of_three, 3), c.fits);
        EXPECT_TRUE(all_fit_f32(row_of_three, 2));

        const std::optional<float> passing = checked_f32(passing_nonfinite(c.v));
        EXPECT_EQ(fits_f32(passing_nonfinite(c.v)), c.passes);
        ASSERT_EQ(passing.has_value(), c.passes);
        if (passing) {
            EXPECT_EQ(std::bit_cast<uint32_t>(*passing), c.passing);
        }

        std::array<uint8_t, 8> buf{};
        ByteWriter w(buf.data(), buf.size());
        w.f32(2, c.v);
        EXPECT_EQ(w.ok(), c.fits);
        EXPECT_EQ(load<uint32_t>(buf.data() + 2), c.bits);

        std::array<uint8_t, 8> seq{};
        ByteWriter sw(seq.data(), seq.size());
        Appender a(sw);
        a.u8(7).f32(c.v).u8(9);  // after a failure nothing more is laid
        EXPECT_EQ(a.ok(), c.fits);
        EXPECT_EQ(load<uint32_t>(seq.data() + 1), c.bits);
        EXPECT_EQ(seq[5], c.fits ? 9 : 0);

        std::array<uint8_t, 32> row{};
        ByteWriter rw(row.data(), row.size());
        const Value args[] = {uint8_t{3}, 1.0, c.v, 0};
        pack_fields(rw, kSample, args);
        EXPECT_EQ(rw.ok(), c.fits);
        EXPECT_EQ(load<uint32_t>(row.data() + 12), c.bits);
    }
    EXPECT_TRUE(all_fit_f32(nullptr, 0));
}

// A 64-bit float field takes any finite double as its bits; a NaN or an infinity writes nothing
// and fails the writer, the appender and a row alike. A passing value keeps its bits whole.
TEST(FloatFields, NonFiniteValuesFailA64BitFloatField) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        double v;
        bool fits;
        uint64_t bits;  // as laid on the wire, when it fits; the passing bits otherwise
    } cases[] = {
        {1.5, true, 0x3FF8000000000000},
        {-1e300, true, 0xFE37E43C8800759C},
        {std::numeric_limits<double>::max(), true, 0x7FEFFFFFFFFFFFFF},
        {std::numeric_limits<double>::denorm_min(), true, 0x0000000000000001},
        {kInf, false, 0x7FF0000000000000},
        {-kInf, false, 0xFFF0000000000000},
        {nan, false, 0x7FF8000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(fits_f64(c.v), c.fits);
        EXPECT_EQ(float_bits(passing_nonfinite(c.v)), c.bits);

        std::array<uint8_t, 12> buf{};
        ByteWriter w(buf.data(), buf.size());
        w.f64(2, c.v);
        EXPECT_EQ(w.ok(), c.fits);
        EXPECT_EQ(load<uint64_t>(buf.data() + 2), c.fits ? c.bits : 0);

        std::array<uint8_t, 12> seq{};
        ByteWriter sw(seq.data(), seq.size());
        Appender a(sw);
        a.u8(7).f64(c.v).u8(9);  // after a failure nothing more is laid
        EXPECT_EQ(a.ok(), c.fits);
        EXPECT_EQ(load<uint64_t>(seq.data() + 1), c.fits ? c.bits : 0);
        EXPECT_EQ(seq[9], c.fits ? 9 : 0);

        std::array<uint8_t, 32> row{};
        ByteWriter rw(row.data(), row.size());
        const Value args[] = {uint8_t{3}, c.v};
        pack_fields(rw, kF64Row, args);
        EXPECT_EQ(rw.ok(), c.fits);
        EXPECT_EQ(load<uint64_t>(row.data() + 8), c.fits ? c.bits : 0);
    }
    // A float keeps its own bits, a signalling NaN's among them.
    EXPECT_EQ(float_bits(passing_nonfinite(std::bit_cast<float>(0x7FA00001u))), 0x7FA00001u);
    EXPECT_EQ(float_bits(passing_nonfinite(-0.0f)), 0x80000000u);
}

TEST(RowPacker, UnpacksFieldsAndTouchesNothingWhenShort) {
    uint8_t reply[22] = {};
    const uint8_t bytes[] = {0x34, 0x12, 0xC8, 0xFA, 0xFF, 0xFF, 0, 0, 0x80, 0x3F};
    std::memcpy(reply + 12, bytes, sizeof bytes);
    uint16_t a = 0;
    double b = 0;
    float c = 0;
    const OutRef outs[] = {&a, &b, &c};
    EXPECT_EQ(unpack_fields(reply, sizeof reply, kSample, outs), 0);
    EXPECT_EQ(a, 0x1234);
    EXPECT_DOUBLE_EQ(b, -1.336);  // 0xFFFFFAC8 = -1336
    EXPECT_FLOAT_EQ(c, 1.0f);

    a = 7;
    EXPECT_EQ(unpack_fields(reply, 20, kSample, outs), kShortReply);  // the float at 18 is cut off
    EXPECT_EQ(a, 7);

    const OutRef skip_first[] = {static_cast<uint16_t*>(nullptr), &b, &c};
    EXPECT_EQ(unpack_fields(reply, sizeof reply, kSample, skip_first), 0);
}

TEST(RowRegistry, WalksEveryRegisteredRowOnceAcrossTranslationUnits) {
    const auto rows = wire_test::test_rows();
    ASSERT_EQ(rows.size(), 2u);  // both translation units placed an entry for each row
    std::string names;
    for (const auto& e : rows) {
        names += std::string(e.row->name) + ";";
        EXPECT_NE(std::string(e.file).find("registry_rows.h"), std::string::npos);
        EXPECT_TRUE(row_fault(*e.row, 1, 0).empty());
    }
    EXPECT_TRUE(names == "RegisteredA;RegisteredB;" || names == "RegisteredB;RegisteredA;") << names;
    EXPECT_EQ(wire_test::rows_seen_elsewhere(), 2u);

    // The raw section holds more than one entry per row; the walk keeps the first of each.
    const RowEntry<Row> doubled[] = {{&wire_test::kRegisteredA, "a"},
                                     {&wire_test::kRegisteredB, "b"},
                                     {&wire_test::kRegisteredA, "c"},
                                     {nullptr, "d"}};
    const auto unique = unique_rows<Row>(std::begin(doubled), std::end(doubled));
    ASSERT_EQ(unique.size(), 2u);
    EXPECT_STREQ(unique[0].file, "a");
    EXPECT_STREQ(unique[1].file, "b");
}
}  // namespace MH_TEST_UNIT
}  // namespace
