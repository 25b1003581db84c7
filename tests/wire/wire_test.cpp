// The shared wire-layout module: the byte writer and reader, the row validator, the field
// packer and unpacker, and the row registry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "registry_rows.h"
#include "wire/bytes.h"
#include "wire/row.h"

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

    // A value its field cannot carry fails the writer: an integer one past its field, a scaled
    // value beyond it, a NaN to scale.
    const Value refused[][4] = {
        {uint8_t{3}, 12.3456, 2.5, 0x10000},
        {uint16_t{256}, 12.3456, 2.5, 1},
        {uint8_t{3}, 1e12, 2.5, 1},
        {uint8_t{3}, std::nan(""), 2.5, 1},
    };
    for (const auto& r : refused) {
        ByteWriter each(buf.data(), buf.size());
        pack_fields(each, kSample, r);
        EXPECT_FALSE(each.ok());
    }

    const Value too_few[] = {1};
    pack_fields(w, kSample, too_few);
    EXPECT_FALSE(w.ok());

    ByteWriter tight(buf.data(), 10);  // the field at 12 passes the writer's limit
    pack_fields(tight, kSample, args);
    EXPECT_FALSE(tight.ok());
}

// A double travels in a 32-bit float field when its nearest f32 is finite (or it is a NaN or an
// infinity, which the exports handle themselves); a finite double beyond that writes nothing and
// fails the writer, the byte writer, the appender and a row alike.
TEST(FloatFields, ValuesBeyondTheF32RangeFailTheWriter) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct Case {
        double v;
        bool fits;
        uint32_t bits;  // as laid on the wire, when it fits
    } cases[] = {
        {1.5, true, 0x3FC00000},
        {0x1.fffffep127, true, 0x7F7FFFFF},         // the largest f32
        {0x1.fffffefffffffp127, true, 0x7F7FFFFF},  // just under half an ulp above: rounds down
        {3.4e38, true, 0x7F7FC99E},
        {-0x1.fffffep127, true, 0xFF7FFFFF},
        {1e-50, true, 0x00000000},  // below the smallest f32: zero
        {kInf, true, 0x7F800000},
        {-kInf, true, 0xFF800000},
        {0x1.ffffffp127, false, 0},  // half an ulp above: would round to infinity
        {3.5e38, false, 0},
        {-3.5e38, false, 0},
        {1e300, false, 0},
        {-1e300, false, 0},
        {std::numeric_limits<double>::max(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(fits_f32(c.v), c.fits);
        EXPECT_EQ(checked_f32(c.v).has_value(), c.fits);
        EXPECT_EQ(finite_f32(c.v), c.fits && std::isfinite(c.v));
        EXPECT_EQ(all_fit_f32({1.0, c.v, 2.0}), c.fits);
        const double row_of_three[] = {1.0, 2.0, c.v};
        EXPECT_EQ(all_fit_f32(row_of_three, 3), c.fits);
        EXPECT_TRUE(all_fit_f32(row_of_three, 2));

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
    std::array<uint8_t, 4> buf{};
    ByteWriter w(buf.data(), buf.size());
    w.f32(0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(w.ok());
    EXPECT_TRUE(std::isnan(load<float>(buf.data())));
    EXPECT_FALSE(finite_f32(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(all_fit_f32(nullptr, 0));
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
