// The card replies of the axis, IO, analog, multi-axis, motion, profile and diagnosis readers,
// laid out by hand (every field a distinct non-zero value): each golden reply unpacks to its
// outputs, and its short forms (one byte short; the whole data missing; a count one above the
// entries it carries) give 18 with the sentinel-filled outputs untouched.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_commands/analog_io.h"
#include "card_commands/axis_read.h"
#include "card_commands/diag_records.h"
#include "card_commands/io.h"
#include "card_commands/motion.h"
#include "card_commands/motion_extended.h"
#include "card_commands/multi_axis.h"
#include "card_commands/profile_settings.h"
#include "support/card_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kSentinel = 0xA5;

// The caller's outputs: one block filled with the sentinel, handed out at offsets.
struct Outputs {
    alignas(8) std::array<uint8_t, 4096> bytes;
    Outputs() { bytes.fill(kSentinel); }
    template <class T>
    T* at(size_t off) {
        return reinterpret_cast<T*>(bytes.data() + off);
    }
    template <class T>
    T get(size_t off) const {
        T v;
        std::memcpy(&v, bytes.data() + off, sizeof v);
        return v;
    }
    bool untouched() const {
        for (uint8_t b : bytes)
            if (b != kSentinel) return false;
        return true;
    }
};

// A little-endian value of a golden reply's data (offset from reply byte 12).
template <class T>
T le(const Bytes& data, size_t off) {
    T v;
    std::memcpy(&v, data.data() + off, sizeof v);
    return v;
}

struct ReaderCase {
    const char* name;
    uint16_t command;
    bool newer;
    Bytes golden;  // reply data from byte 12, exactly as far as the reader reads
    int count_at;  // data offset of the count the reply carries entries for (-1: none)
    size_t count_width;
    std::function<uint16_t(CardContext*, Outputs&)> run;
    std::function<void(const Outputs&, const Bytes&)> check;
    uint16_t golden_status = 0;
};

// A count field raised by one, the entries left as they are.
Bytes count_raised(Bytes data, size_t at, size_t width) {
    uint32_t v = 0;
    std::memcpy(&v, data.data() + at, width);
    ++v;
    std::memcpy(data.data() + at, &v, width);
    return data;
}

class AxisIoReaders : public mh::test::SimCardTest {
protected:
    void prepare(const ReaderCase& c) {
        if (c.newer) {
            make_newer();
        } else {
            make_older();
        }
        ctx().m_byAxisNum = 3;
        ctx().m_byAxisMapCount = 3;
    }
};

// ---- golden replies (data from reply byte 12) ----

// 69: sixteen signal bytes, reply 12 to 27.
const Bytes kIoRecord = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                         0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20};
// 69 select form: reply 12 to 28 (no RDY byte: the length word is not 40).
const Bytes kIoSelect = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,
                         0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41};
// 483: eight u16 raw AD words.
const Bytes kAdAll = {0x01, 0x12, 0x02, 0x23, 0x03, 0x34, 0x04, 0x45, 0x05, 0x56, 0x06, 0x67, 0x07, 0x78, 0x08, 0x89};
// 179 mode 3: +16 f32 1.5 (max value), +20 u32 2500 (out value x 1000), +24 mode 3, +28 u32
// 7250 (max vel x 1000); reply 12 to 15 and 25 to 27 are not read.
const Bytes kPwmFollow = {0x5A, 0x5B, 0x5C, 0x5D, 0x00, 0x00, 0xC0, 0x3F, 0xC4, 0x09,
                          0x00, 0x00, 0x03, 0x5E, 0x5F, 0x60, 0x52, 0x1C, 0x00, 0x00};
// 355: count 3 at +12, axes 0x21, 0x32, 0x43 from +13.
const Bytes kHandwheelAxes = {0x03, 0x21, 0x32, 0x43};
// 357 (n 3): +16 i32 1234, -550, 99 (hundredths); reply 12 to 15 not read.
const Bytes kHandwheelRatios = {0x71, 0x72, 0x73, 0x74, 0xD2, 0x04, 0x00, 0x00,
                                0xDA, 0xFD, 0xFF, 0xFF, 0x63, 0x00, 0x00, 0x00};
// 2008: +14 count 3, +16 setting 0x2C, list of twelve u16 from +18, +44 i32 -123456, +48 flag 0x4D.
const Bytes kMMoveCoord = {0x77, 0x78, 0x03, 0x00, 0x2C, 0x79, 0x01, 0x11, 0x02, 0x11, 0x03, 0x11, 0x04,
                           0x11, 0x05, 0x11, 0x06, 0x11, 0x07, 0x11, 0x08, 0x11, 0x09, 0x11, 0x0A, 0x11,
                           0x0B, 0x11, 0x0C, 0x11, 0x7A, 0x7B, 0xC0, 0x1D, 0xFE, 0xFF, 0x4D};
// 281: i32 values 100, -200, 300 at +12; radius u32 4000 at +24; axes 5, 6, 7 at +28; axis
// count 3 at +31, source 1 at +32, stop mode 2 at +33.
const Bytes kArcZone = {0x64, 0x00, 0x00, 0x00, 0x38, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0x00,
                        0x00, 0xA0, 0x0F, 0x00, 0x00, 0x05, 0x06, 0x07, 0x03, 0x01, 0x02};
// 1202, one axis: f64 -2.25 at +12.
const Bytes kEncoderSpeed = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0};
// 839: +12 mode 5, +14 count 2, points {1.5, 2.0}, {-4.0, 0.25} (f32) from +16.
const Bytes kDaCurve = {0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00,
                        0x00, 0x40, 0x00, 0x00, 0x80, 0xC0, 0x00, 0x00, 0x80, 0x3E};
// 495: +12 ch 3, +14 num 2, +16 f64 1.5, positions 3.0 and -2.25 from +24.
const Bytes kAdMonitor = {0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0};
// 11, one axis, newer set: i64 -0x0123456789AB at +12.
const Bytes kPositionNewer = {0x55, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0xFF, 0xFF};
// 11, one axis, older set: i32 -1000000 at +12.
const Bytes kPositionOlder = {0xC0, 0xBD, 0xF0, 0xFF};
// 11 with 255, newer set, three mapped axes: i64 1000, -2000, 0x123456789 from +12.
const Bytes kPositionsAll = {0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0xF8, 0xFF, 0xFF,
                             0xFF, 0xFF, 0xFF, 0xFF, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00, 0x00, 0x00};
// 18, one axis: words 0x3FC00000 and 0x12345678 at +12 and +16.
const Bytes kSpeedWords = {0x00, 0x00, 0xC0, 0x3F, 0x78, 0x56, 0x34, 0x12};
// 145: +12 block 7, +16 .. +44 eight i32 11, 22, 33, 44, 55, 66, 77, -88; reply 14 and 15 not read.
const Bytes kMotionBlock = {0x07, 0x00, 0x5A, 0x5B, 0x0B, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00,
                            0x21, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x37, 0x00, 0x00, 0x00,
                            0x42, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x00, 0x00, 0xA8, 0xFF, 0xFF, 0xFF};
// 9002 with data id 0: the count 41 at +16; reply 12 to 15 not read.
const Bytes kLogCount = {0x5A, 0x5B, 0x5C, 0x5D, 0x29, 0x00, 0x00, 0x00};
// 878: f64 from +8 (status word and +12 .. +15), +16 f64 1.5, +24 i32 7, +28 i32 -8, +32 i32 9.
const Bytes kRmdParam = {0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,
                         0x07, 0x00, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0x09, 0x00, 0x00, 0x00};

// 191, older set: count 2 at +12, +16 i32 -5, first values 101, 102 from +20, second values
// 201, 202 from +60 (the ten slots of each list; the slots past the count are not read).
Bytes trace_older() {
    mh::test::Data d;
    d.i32(2).i32(-5).i32(101).i32(102);
    for (int i = 2; i < 10; ++i) d.i32(0x5A5A5A5A);
    d.i32(201).i32(202);
    return d;
}
// 191, newer set: count 2 at +12, then records {u32 9, f32 1.5, 2.0, -4.0}, {u32 10, 0.25, 3.0,
// -1.0} from +16.
Bytes trace_newer() {
    return mh::test::Data().i32(2).u32(9).f32(1.5f).f32(2.0f).f32(-4.0f).u32(10).f32(0.25f).f32(3.0f).f32(-1.0f);
}
// 2006, narrow form: count 2 at +14, mode 6 at +16, axes 11 and 12 from +18, the three arrays
// of i64 thousandths from +34, +98 and +162.
Bytes mmove_narrow() {
    mh::test::Data d;
    d.u16(0x5A5A).u16(2).u16(6).u16(11).u16(12);
    d.zeros(34 - 22).i64(1500).i64(-2500);
    d.zeros(98 - 50).i64(1).i64(2);
    d.zeros(162 - 114).i64(-1).i64(-2);
    return d;
}
// 2012: fifteen f64 from +16 (the three values, then the table of twelve); reply 12 to 15 not read.
Bytes xy_para() {
    mh::test::Data d;
    d.u32(0x5A5A5A5A);
    for (int i = 0; i < 15; ++i) d.f64(0.5 + i);
    return d;
}
// 792: axis 4 at +12, mode 1 at +14, segment 2 at +16, f32 tables from +20 and +276.
Bytes follow_table() {
    mh::test::Data d;
    d.u16(4).u16(1).u16(2).u16(0x5A5A).f32(1.5f).f32(2.0f);
    d.zeros(276 - 28).f32(-4.0f).f32(0.25f);
    return d;
}
// 603: 2 axes and 1 zone at +12 and +14, stop mode 3 at +16, source 1 at +18, axes 7 and 8
// from +20, the two values of each bound from +28 and +268.
Bytes collision_zone() {
    mh::test::Data d;
    d.u16(2).u16(1).u16(3).u16(1).u16(7).u16(8).zeros(4).f64(1.5).f64(-2.25);
    d.zeros(268 - 44).f64(3.0).f64(10.0);
    return d;
}

const std::vector<ReaderCase>& cases() {
    static const std::vector<ReaderCase> all = {
        {"69 status record", kCmdReadIoStatus, false, kIoRecord, -1, 0,
         [](CardContext* c, Outputs& o) { return Axis_ReadIoStatus(c, 3, o.at<uint8_t>(0)); },
         [](const Outputs& o, const Bytes& g) {
             EXPECT_EQ(o.get<uint8_t>(0), 3);
             for (size_t i = 1; i < kIoStatusRecordBytes; ++i) EXPECT_EQ(o.get<uint8_t>(i), g[i - 1]) << i;
             EXPECT_EQ(o.get<uint8_t>(kIoStatusRecordBytes), kSentinel);
         }},
        {"69 select record", kCmdReadIoStatus, false, kIoSelect, -1, 0,
         [](CardContext* c, Outputs& o) { return Axis_ReadIoStatusSelect(c, 2, o.at<uint8_t>(0)); },
         [](const Outputs& o, const Bytes&) {
             const uint8_t want[kIoStatusSelectBytes] = {2,    0x31, 0x32, 0x33, 0x34,      0x35, 0x36,     0x3B,
                                                         0x3D, 0x3C, 0x3E, 0x3F, kSentinel, 0x41, kSentinel};
             for (size_t i = 0; i < kIoStatusSelectBytes; ++i) EXPECT_EQ(o.get<uint8_t>(i), want[i]) << i;
         }},
        {"483 AD inputs", kCmdGetAdInputAll, false, kAdAll, -1, 0,
         [](CardContext* c, Outputs& o) { return Io_GetAdInputAll(c, o.at<uint16_t>(0)); },
         [](const Outputs& o, const Bytes&) {
             const uint16_t want[kAdInputs] = {0x1201, 0x2302, 0x3403, 0x4504, 0x5605, 0x6706, 0x7807, 0x8908};
             for (size_t i = 0; i < kAdInputs; ++i) EXPECT_EQ(o.get<uint16_t>(2 * i), want[i]) << i;
         }},
        {"179 PWM follow speed", kCmdContiGetPwmFollowSpeed, false, kPwmFollow, -1, 0,
         [](CardContext* c, Outputs& o) { return Conti_GetPwmFollowSpeed(c, 1, 2, o.at<PwmFollowSpeed>(0)); },
         [](const Outputs& o, const Bytes&) {
             const auto f = o.get<PwmFollowSpeed>(0);
             EXPECT_EQ(f.mode, 3);
             EXPECT_DOUBLE_EQ(f.max_vel, 7.25);
             EXPECT_DOUBLE_EQ(f.max_value, 1.5);
             EXPECT_DOUBLE_EQ(f.out_value, 2.5);
         }},
        {"355 handwheel axes", 355, false, kHandwheelAxes, 0, 1,
         [](CardContext* c, Outputs& o) {
             return Motion_GetHandwheelAxisList(c, 1, o.at<uint16_t>(0), o.at<uint16_t>(8), 8);
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<uint16_t>(0), 3);
             EXPECT_EQ(o.get<uint16_t>(8), 0x21);
             EXPECT_EQ(o.get<uint16_t>(10), 0x32);
             EXPECT_EQ(o.get<uint16_t>(12), 0x43);
             EXPECT_EQ(o.get<uint16_t>(14), 0xA5A5);
         }},
        {"357 handwheel ratios", 357, false, kHandwheelRatios, -1, 0,
         [](CardContext* c, Outputs& o) { return Motion_GetHandwheelRatioList(c, 0, 1, 3, o.at<double>(0)); },
         [](const Outputs& o, const Bytes&) {
             EXPECT_DOUBLE_EQ(o.get<double>(0), 12.34);
             EXPECT_DOUBLE_EQ(o.get<double>(8), -5.5);
             EXPECT_DOUBLE_EQ(o.get<double>(16), 0.99);
             EXPECT_EQ(o.get<uint8_t>(24), kSentinel);
         }},
        {"2006 m_move configuration", kCmdMMoveGetConfig, false, mmove_narrow(), 2, 2,
         [](CardContext* c, Outputs& o) {
             return Motion_GetMMoveConfigLegacy(c, 1, o.at<uint16_t>(0), o.at<uint16_t>(2), o.at<uint16_t>(8),
                                                o.at<double>(64), o.at<double>(128), o.at<double>(192));
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint16_t>(2), 6);
             EXPECT_EQ(o.get<uint16_t>(8), 11);
             EXPECT_EQ(o.get<uint16_t>(10), 12);
             EXPECT_DOUBLE_EQ(o.get<double>(64), 1.5);
             EXPECT_DOUBLE_EQ(o.get<double>(72), -2.5);
             EXPECT_DOUBLE_EQ(o.get<double>(128), 0.001);
             EXPECT_DOUBLE_EQ(o.get<double>(136), 0.002);
             EXPECT_DOUBLE_EQ(o.get<double>(192), -0.001);
             EXPECT_DOUBLE_EQ(o.get<double>(200), -0.002);
             EXPECT_EQ(o.get<uint8_t>(80), kSentinel);
         }},
        {"2008 m_move coordinate", 2008, false, kMMoveCoord, -1, 0,
         [](CardContext* c, Outputs& o) {
             return Motion_MMoveGetCoordinatePara(c, 2, o.at<uint16_t>(0), o.at<uint16_t>(8), o.at<int32_t>(40),
                                                  o.at<uint8_t>(44), o.at<uint8_t>(45));
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<uint16_t>(0), 3);
             EXPECT_EQ(o.get<uint16_t>(8), 0x1101);
             EXPECT_EQ(o.get<uint16_t>(12), 0x1103);
             EXPECT_EQ(o.get<uint16_t>(14), 0xA5A5);
             EXPECT_EQ(o.get<int32_t>(40), -123456);
             EXPECT_EQ(o.get<uint8_t>(44), 0x4D);
             EXPECT_EQ(o.get<uint8_t>(45), 0x2C);
         }},
        {"2012 m_move xy", 2012, false, xy_para(), -1, 0,
         [](CardContext* c, Outputs& o) {
             return Motion_MMoveGetXyPara(c, 1, o.at<double>(0), o.at<double>(8), o.at<double>(16), o.at<double>(24));
         },
         [](const Outputs& o, const Bytes&) {
             for (size_t i = 0; i < 15; ++i) EXPECT_DOUBLE_EQ(o.get<double>(8 * i), 0.5 + i) << i;
         }},
        {"281 arc zone", 281, false, kArcZone, -1, 0,
         [](CardContext* c, Outputs& o) {
             return Safety_GetArcZoneLimit(c, o.at<uint16_t>(0), o.at<uint16_t>(2), o.at<double>(8), o.at<double>(32),
                                           o.at<uint16_t>(40), o.at<uint16_t>(42));
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<uint16_t>(0), 3);
             EXPECT_EQ(o.get<uint16_t>(2), 5);
             EXPECT_EQ(o.get<uint16_t>(6), 7);
             EXPECT_DOUBLE_EQ(o.get<double>(8), 100);
             EXPECT_DOUBLE_EQ(o.get<double>(16), -200);
             EXPECT_DOUBLE_EQ(o.get<double>(24), 300);
             EXPECT_DOUBLE_EQ(o.get<double>(32), 4000);
             EXPECT_EQ(o.get<uint16_t>(40), 1);
             EXPECT_EQ(o.get<uint16_t>(42), 2);
         }},
        {"1202 encoder speed", kCmdGetEncoderSpeed, false, kEncoderSpeed, -1, 0,
         [](CardContext* c, Outputs& o) { return Axis_GetEncoderSpeed(c, 1, o.at<double>(0)); },
         [](const Outputs& o, const Bytes&) { EXPECT_DOUBLE_EQ(o.get<double>(0), -2.25); }},
        {"839 DA curve", kCmdGetDaCurve, false, kDaCurve, 2, 2,
         [](CardContext* c, Outputs& o) {
             return Io_GetDaCurve(c, 0, 1, o.at<int16_t>(0), o.at<uint16_t>(2), o.at<CurvePoint>(8), 4);
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<int16_t>(0), 5);
             EXPECT_EQ(o.get<uint16_t>(2), 2);
             EXPECT_EQ(o.get<float>(8), 1.5f);
             EXPECT_EQ(o.get<float>(12), 2.0f);
             EXPECT_EQ(o.get<float>(16), -4.0f);
             EXPECT_EQ(o.get<float>(20), 0.25f);
             EXPECT_EQ(o.get<uint8_t>(24), kSentinel);
         }},
        {"495 AD monitor", kCmdGetAdMonitorResult, false, kAdMonitor, 2, 2,
         [](CardContext* c, Outputs& o) {
             return Io_GetAdMonitorResult(c, 0, o.at<uint16_t>(0), o.at<double>(8), o.at<uint16_t>(2), o.at<double>(16),
                                          4);
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<uint16_t>(0), 3);
             EXPECT_EQ(o.get<uint16_t>(2), 2);
             EXPECT_DOUBLE_EQ(o.get<double>(8), 1.5);
             EXPECT_DOUBLE_EQ(o.get<double>(16), 3.0);
             EXPECT_DOUBLE_EQ(o.get<double>(24), -2.25);
             EXPECT_EQ(o.get<uint8_t>(32), kSentinel);
         }},
        {"792 DA follow table", kCmdGetAxisDaFollowSpeedExtern, false, follow_table(), 4, 2,
         [](CardContext* c, Outputs& o) {
             return Io_GetAxisDaFollowSpeedExtern(c, 1, o.at<FollowTable>(0), o.at<double>(8), o.at<double>(64), 4);
         },
         [](const Outputs& o, const Bytes&) {
             const auto t = o.get<FollowTable>(0);
             EXPECT_EQ(t.axis, 4);
             EXPECT_EQ(t.mode, 1);
             EXPECT_EQ(t.segment, 2);
             // 792 hands its first reply table to the caller's second.
             EXPECT_DOUBLE_EQ(o.get<double>(64), 1.5);
             EXPECT_DOUBLE_EQ(o.get<double>(72), 2.0);
             EXPECT_DOUBLE_EQ(o.get<double>(8), -4.0);
             EXPECT_DOUBLE_EQ(o.get<double>(16), 0.25);
             EXPECT_EQ(o.get<uint8_t>(24), kSentinel);
         }},
        {"11 position, newer", kCmdGetPosition, true, kPositionNewer, -1, 0,
         [](CardContext* c, Outputs& o) { return Axis_GetPosition(c, 1, o.at<int64_t>(0)); },
         [](const Outputs& o, const Bytes&) { EXPECT_EQ(o.get<int64_t>(0), -0x0123456789AB); }},
        {"11 position, older", kCmdGetPosition, false, kPositionOlder, -1, 0,
         [](CardContext* c, Outputs& o) { return Axis_GetPosition(c, 1, o.at<int64_t>(0)); },
         [](const Outputs& o, const Bytes&) { EXPECT_EQ(o.get<int64_t>(0), -1000000); }},
        {"11 every axis", kCmdGetPosition, true, kPositionsAll, -1, 0,
         [](CardContext* c, Outputs& o) { return Axis_GetPositionAll(c, o.at<int64_t>(8), 8, o.at<uint32_t>(0)); },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<uint32_t>(0), 3u);
             EXPECT_EQ(o.get<int64_t>(8), 1000);
             EXPECT_EQ(o.get<int64_t>(16), -2000);
             EXPECT_EQ(o.get<int64_t>(24), 0x123456789);
             EXPECT_EQ(o.get<uint8_t>(32), kSentinel);
         }},
        {"18 speed words", kCmdReadCurrentSpeed, false, kSpeedWords, -1, 0,
         [](CardContext* c, Outputs& o) {
             return Axis_ReadCurrentSpeed(c, 1, o.at<uint32_t>(8), 2, o.at<uint32_t>(0));
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<uint32_t>(0), 2u);
             EXPECT_EQ(o.get<uint32_t>(8), 0x3FC00000u);
             EXPECT_EQ(o.get<uint32_t>(12), 0x12345678u);
         }},
        {"145 motion data block", kCmdMotionDataRecord, false, kMotionBlock, -1, 0,
         [](CardContext* c, Outputs& o) { return Diag_GetMotionDataRecord(c, o.at<MotionDataBlock>(0)); },
         [](const Outputs& o, const Bytes&) {
             const auto b = o.get<MotionDataBlock>(0);
             EXPECT_EQ(b.block_num, 7);
             EXPECT_EQ(b.time, 11);
             EXPECT_EQ(b.command_pos, 22);
             EXPECT_EQ(b.command_vel, 33);
             EXPECT_EQ(b.command_acc, 44);
             EXPECT_EQ(b.fpga_pos, 55);
             EXPECT_EQ(b.fpga_vel, 66);
             EXPECT_EQ(b.encoder_pos, 77);
             EXPECT_EQ(b.error_pos, -88);
         }},
        {"191 trace, older", kCmdTraceData, false, trace_older(), 0, 4,
         [](CardContext* c, Outputs& o) {
             return Diag_ReadTraceData(c, 1, 2, o.at<int32_t>(0), o.at<double>(8), o.at<double>(96), o.at<int32_t>(4));
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<int32_t>(0), 2);
             EXPECT_EQ(o.get<int32_t>(4), -5);
             EXPECT_DOUBLE_EQ(o.get<double>(8), 101);
             EXPECT_DOUBLE_EQ(o.get<double>(16), 102);
             EXPECT_DOUBLE_EQ(o.get<double>(96), 201);
             EXPECT_DOUBLE_EQ(o.get<double>(104), 202);
             EXPECT_EQ(o.get<uint8_t>(24), kSentinel);
         }},
        {"191 trace, newer", kCmdTraceData, true, trace_newer(), 0, 4,
         [](CardContext* c, Outputs& o) {
             return Diag_ReadTraceDataFloat(c, 1, 4, o.at<double>(8), o.at<double>(48), o.at<double>(88),
                                            o.at<double>(128), o.at<int32_t>(0));
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<int32_t>(0), 2);
             EXPECT_DOUBLE_EQ(o.get<double>(8), 9);
             EXPECT_DOUBLE_EQ(o.get<double>(16), 10);
             EXPECT_DOUBLE_EQ(o.get<double>(48), 1.5);
             EXPECT_DOUBLE_EQ(o.get<double>(56), 0.25);
             EXPECT_DOUBLE_EQ(o.get<double>(88), 2.0);
             EXPECT_DOUBLE_EQ(o.get<double>(96), 3.0);
             EXPECT_DOUBLE_EQ(o.get<double>(128), -4.0);
             EXPECT_DOUBLE_EQ(o.get<double>(136), -1.0);
             EXPECT_EQ(o.get<uint8_t>(24), kSentinel);
         }},
        {"9002 log count", kCmdDiagnosisLog, false, kLogCount, -1, 0,
         [](CardContext* c, Outputs& o) { return Diag_GetDiagnosisLogCount(c, 1, o.at<int32_t>(0)); },
         [](const Outputs& o, const Bytes&) { EXPECT_EQ(o.get<int32_t>(0), 41); }},
        {"878 rmd parameters", kCmdGetRmdParamEx, false, kRmdParam, -1, 0,
         [](CardContext* c, Outputs& o) {
             return Conti_GetRmdParamEx(c, 1, o.at<double>(0), o.at<double>(8), o.at<int32_t>(16), o.at<int32_t>(20),
                                        o.at<int32_t>(24));
         },
         [](const Outputs& o, const Bytes&) {
             // Rmdas is the f64 of reply bytes 8 to 15: the status word 0, then 00 00 F0 3F.
             EXPECT_DOUBLE_EQ(o.get<double>(0), 1.0);
             EXPECT_DOUBLE_EQ(o.get<double>(8), 1.5);
             EXPECT_EQ(o.get<int32_t>(16), 9);
             EXPECT_EQ(o.get<int32_t>(20), -8);
             EXPECT_EQ(o.get<int32_t>(24), 7);
         }},
        {"603 collision zone", kCmdGetSpaceCollisionZone, false, collision_zone(), 0, 2,
         [](CardContext* c, Outputs& o) {
             return Safety_GetSpaceCollisionZone(c, o.at<uint16_t>(0), o.at<uint16_t>(8), 3, o.at<uint16_t>(2),
                                                 o.at<double>(16), o.at<double>(64), 4, o.at<uint16_t>(4),
                                                 o.at<uint16_t>(6));
         },
         [](const Outputs& o, const Bytes&) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint16_t>(2), 1);
             EXPECT_EQ(o.get<uint16_t>(4), 3);
             EXPECT_EQ(o.get<uint16_t>(6), 1);
             EXPECT_EQ(o.get<uint16_t>(8), 7);
             EXPECT_EQ(o.get<uint16_t>(10), 8);
             EXPECT_DOUBLE_EQ(o.get<double>(16), 1.5);
             EXPECT_DOUBLE_EQ(o.get<double>(24), -2.25);
             EXPECT_DOUBLE_EQ(o.get<double>(64), 3.0);
             EXPECT_DOUBLE_EQ(o.get<double>(72), 10.0);
             EXPECT_EQ(o.get<uint8_t>(32), kSentinel);
         }},
    };
    return all;
}

TEST_F(AxisIoReaders, GoldenRepliesUnpack) {
    for (const ReaderCase& c : cases()) {
        SCOPED_TRACE(c.name);
        prepare(c);
        answer(c.command, c.golden);
        Outputs o;
        EXPECT_EQ(c.run(card(), o), c.golden_status);
        EXPECT_EQ(last_request().command, c.command);
        c.check(o, c.golden);
    }
}

TEST_F(AxisIoReaders, ShortFormsGive18WithOutputsUntouched) {
    for (const ReaderCase& c : cases()) {
        prepare(c);
        struct Form {
            std::string what;
            Bytes data;
        };
        std::vector<Form> forms = {{"one byte short", Bytes(c.golden.begin(), c.golden.end() - 1)}, {"no data", {}}};
        if (c.count_at >= 0)
            forms.push_back(
                {"count one above", count_raised(c.golden, static_cast<size_t>(c.count_at), c.count_width)});
        for (const Form& f : forms) {
            SCOPED_TRACE(std::string(c.name) + ": " + f.what);
            answer(c.command, f.data);
            Outputs o;
            EXPECT_EQ(c.run(card(), o), 18);
            EXPECT_TRUE(o.untouched());
        }
    }
}

// Longer replies than a reader needs are read as far as it needs; the select record's RDY byte
// comes only with the 40-byte form of 69.
TEST_F(AxisIoReaders, LongerRepliesAndTheSelectRecordsRdyByte) {
    make_older();
    for (const ReaderCase& c : cases()) {
        SCOPED_TRACE(c.name);
        prepare(c);
        Bytes longer = c.golden;
        longer.insert(longer.end(), 16, 0x5A);
        answer(c.command, longer);
        Outputs o;
        if (c.command == kCmdReadIoStatus && c.golden == kIoSelect) continue;  // its own form below
        EXPECT_EQ(c.run(card(), o), c.golden_status);
        c.check(o, c.golden);
    }
    Bytes with_rdy = kIoSelect;
    with_rdy.resize(28, 0x5A);
    with_rdy[17] = 0x42;  // reply byte 29
    answer(kCmdReadIoStatus, with_rdy);
    Outputs o;
    ASSERT_EQ(Axis_ReadIoStatusSelect(card(), 2, o.at<uint8_t>(0)), 0);
    EXPECT_EQ(o.get<uint8_t>(13), 0x41);
    EXPECT_EQ(o.get<uint8_t>(14), 0x42);
    EXPECT_EQ(o.get<uint8_t>(12), kSentinel);
}

// A count above the caller's room is no short reply: the places are filled, the card's count
// handed back, 100. The handwheel axis list is cut to the room instead: the room is the count.
TEST_F(AxisIoReaders, CountsAboveTheCallersRoomFillThePlaces) {
    answer(355, kHandwheelAxes);
    Outputs o;
    EXPECT_EQ(Motion_GetHandwheelAxisList(card(), 1, o.at<uint16_t>(0), o.at<uint16_t>(8), 2), 0);
    EXPECT_EQ(o.get<uint16_t>(0), 2);
    EXPECT_EQ(o.get<uint16_t>(8), 0x21);
    EXPECT_EQ(o.get<uint16_t>(10), 0x32);
    EXPECT_EQ(o.get<uint16_t>(12), 0xA5A5);

    answer(kCmdGetDaCurve, kDaCurve);
    Outputs curve;
    EXPECT_EQ(Io_GetDaCurve(card(), 0, 1, curve.at<int16_t>(0), curve.at<uint16_t>(2), curve.at<CurvePoint>(8), 1),
              100);
    EXPECT_EQ(curve.get<uint16_t>(2), 2);
    EXPECT_EQ(curve.get<float>(8), 1.5f);
    EXPECT_EQ(curve.get<uint8_t>(16), kSentinel);

    Bytes coord = kMMoveCoord;
    coord[2] = 13;  // one above the twelve places
    answer(2008, coord);
    Outputs c;
    EXPECT_EQ(Motion_MMoveGetCoordinatePara(card(), 2, c.at<uint16_t>(0), c.at<uint16_t>(8), c.at<int32_t>(40),
                                            c.at<uint8_t>(44), c.at<uint8_t>(45)),
              100);
    EXPECT_EQ(c.get<uint16_t>(0), 13);
    EXPECT_EQ(c.get<uint16_t>(30), 0x110C);
    EXPECT_EQ(c.get<uint16_t>(32), 0xA5A5);
}

}  // namespace MH_TEST_UNIT
}  // namespace
