// Extended profile, IO, fieldbus and safety encoders against the simulated card: golden request
// bytes, request lengths of the counted forms, refusals before anything is built, replies that
// announce more than they carry, the paged error-record read and the 20-byte parameter forms.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "card/ethernet_card.h"
#include "card_access/card_status.h"
#include "card_commands/analog_io.h"
#include "card_commands/bus_services.h"
#include "card_commands/card_params.h"
#include "card_commands/fieldbus.h"
#include "card_commands/io.h"
#include "card_commands/io_extended.h"
#include "card_commands/motion_extended.h"
#include "card_commands/profile_settings.h"
#include "link/connect.h"
#include "support/card_fixture.h"
#include "support/test_env.h"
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

// The fixture plugs in a simulated PCI card with a configuration of its own. Each test scripts the
// answers it needs and then reads back the requests the card recorded.
class ExtendedEncoders : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        mh::sim::SimPciCardConfig config;
        // 0x4000 is 16384. The longest reply scripted in this file is a page of 50 state records:
        // 8 + 50 * 40 = 2008 data bytes.
        config.window_size = 0x4000;
        plug(config);
    }
};

// One call that must return 0 and the complete request it must send. The calls may capture arrays
// of the test body by reference, so a list of these must not outlive that body.
struct Golden {
    const char* name;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

// Runs the cases one by one and compares whole requests, so a stray byte in a gap between fields
// fails just like a wrong field. It returns void because ASSERT needs that; a failed ASSERT leaves
// this function and skips the remaining cases.
void expect_golden(ExtendedEncoders& t, CardContext* c, const std::vector<Golden>& cases,
                   const std::function<std::vector<mh::sim::CardRequestRecord>()>& requests,
                   const std::function<void()>& clear) {
    (void)t;
    for (const Golden& g : cases) {
        // Without this the count below would include the requests of earlier cases.
        clear();
        EXPECT_EQ(g.call(c), 0) << g.name;
        const auto all = requests();
        // An encoder must send exactly one request. ASSERT also keeps back() from being called on
        // an empty list.
        ASSERT_EQ(all.size(), 1u) << g.name;
        EXPECT_EQ(all.back().bytes, g.bytes) << g.name;
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ExtendedEncoders, GoldenRequests) {
    // The simulated card knows none of these commands: every one is scripted to answer 0.
    for (uint16_t id :
         {665, 680, 819, 697, 587, 889, 2026, 260,  602,  947, 953, 956, 957, 960, 961, 964, 276,  295, 280,
          282, 442, 984, 974, 534, 968, 2034, 2035, 2000, 807, 978, 837, 840, 842, 942, 946, 1061, 1063})
        answer(id);
    // Goes out as one byte per entry from byte 12 of command 260, so 5, 6, 7 fill bytes 12 to 14.
    const uint8_t io[3] = {5, 6, 7};
    // The same list is encoded in different widths: 16-bit words at 14, 16 and 18 in command 602,
    // single bytes from 24 in command 280 and from 40 in command 282.
    const uint16_t axes3[3] = {4, 5, 6};
    // Three axes times two zones give the six values of each array for command 602. The second
    // array is negative, so exchanged arrays cannot match.
    const double a6[6] = {1, 2, 3, 4, 5, 6};
    const double b6[6] = {-1, -2, -3, -4, -5, -6};
    // Fractions and mixed signs separate truncation from rounding and from flooring: command 280
    // must send 10, -20 and 30, where rounding would give 11 and -21. Command 282 sends the first
    // two as full doubles and leaves the third slot, at byte 24, empty because its count is 2.
    const double centre[3] = {10.9, -20.9, 30.2};
    // In command 2034 the axes start at byte 10 and the positions at byte 44. With 8 bytes each,
    // 16 positions reach 44 + 128 = 172, where the last argument sits; this is why 17 axes are
    // refused further down.
    const uint16_t seg_axes[2] = {3, 9};
    const double seg_pos[2] = {1.5, -2.5};
    // Command 2000 holds its list from byte 10 up to the word at 140, which is room for (140 - 10)
    // / 2 = 65 entries.
    const uint16_t io_list[2] = {11, 12};
    // Each point travels as two f32 values from byte 16, so 1.0f and 10.0f appear as 0x3F800000
    // and 0x41200000. The request is 20 + 8 * 3 = 44 bytes long.
    const CurvePoint points[3] = {{1.0f, 10.0f}, {2.0f, 20.0f}, {3.0f, 30.0f}};
    // Ten 16-bit values fill bytes 12 to 31, so the second list of command 942 begins at 32.
    const uint16_t times[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const uint16_t volts[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // The two lists are interleaved in the request: element i of the first goes to 16 + 4 * i and
    // element i of the second to 18 + 4 * i.
    const uint16_t pdo_a[2] = {0x6064, 0x606C};
    const uint16_t pdo_b[2] = {0, 1};
    // clang-format off
    const std::vector<Golden> cases = {
        // The caller's order (min, max, Tacc, Tdec, Ajerk, Djerk, stop) lands in the card's.
        {"665", [](CardContext* c) { return Motion_SetProfileExtern(c, 2, 10, 1000, 0.1, 0.2, 0, 0, 5); },
         Packet(64, 665).u16(6, 2).f64(8, 0.1).f64(16, 0.2).f64(40, 10).f64(48, 1000).f64(56, 5)},
        {"680", [](CardContext* c) { return Conti_SetVectorProfileExtern(c, 1, 1, 2, 3, 4, 5, 6, 7); },
         Packet(64, 680).u16(6, 1).f64(8, 3).f64(16, 4).f64(24, 5).f64(32, 6).f64(40, 1).f64(48, 2).f64(56, 7)},
        {"819", [](CardContext* c) { return Motion_SetBacklashExtern(c, 3, 0.25, 1, -1, 50, 500, 20); },
         Packet(40, 819).u16(6, 3).f64(8, 0.25).u16(16, 1).u16(18, 0xFFFF).f64(20, 50).f64(28, 500).u16(36, 20)},
        {"697", [](CardContext* c) { return Motion_SetPeakConfig(c, 3, 1, 0.5); },
         Packet(20, 697).u16(6, 3).u16(8, 1).f64(12, 0.5)},
        {"587", [](CardContext* c) { return Conti_SetWaitMode(c, 2, 1); }, Packet(10, 587).u16(6, 2).u8(8, 1)},
        {"889", [](CardContext* c) { return Conti_ChangeSpeedRatioEx(c, 1, 2, 0.75); },
         Packet(20, 889).u16(6, 1).u16(8, 2).f64(12, 0.75)},
        {"2026", [](CardContext* c) { return CmdBuf_TempDelete(c, 1, 2, 3, 4); },
         Packet(14, 2026).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4)},
        {"260", [&](CardContext* c) { return Io_SetIoExactStop(c, 2, 3, io, 1, 0, 2, 1); },
         Packet(16, 260).u8(6, 2).u8(7, 3).u8(8, 1).u8(9, 0).u8(10, 2).u8(11, 1).u8(12, 5).u8(13, 6).u8(14, 7)},
        {"602", [&](CardContext* c) { return Safety_SetSpaceCollisionZone(c, 3, axes3, 2, a6, b6, 1, 2); },
         [&] {
             // Built in a lambda that is called on the spot, since the two arrays need a loop. The
             // length stays 500 however many values are used.
             Packet p(500, 602);
             p.u16(6, 3).u16(8, 2).u16(10, 1).u16(12, 2).u16(14, 4).u16(16, 5).u16(18, 6);
             // Each array owns 240 bytes, room for 30 doubles: the first from 20 to 259, the
             // second from 260 to 499. With six values the last ones land at 60 and 300.
             for (int i = 0; i < 6; ++i) p.f64(20 + 8 * i, a6[i]).f64(260 + 8 * i, b6[i]);
             return p;
         }()},
        {"947", [](CardContext* c) { return Motion_SetAccJerkRatioProfile(c, 1, 1, 2, 3, 4, 5, 6, 7); },
         Packet(64, 947).u16(6, 1).f64(8, 1).f64(16, 2).f64(24, 3).f64(32, 4).f64(40, 5).f64(48, 6).f64(56, 7)},
        {"953", [](CardContext* c) { return Motion_SetVectorAccTimeJerkRatioProfile(c, 2, 1, 2, 3, 4, 5, 6, 7); },
         Packet(64, 953).u16(6, 2).f64(8, 1).f64(16, 2).f64(24, 3).f64(32, 4).f64(40, 5).f64(48, 6).f64(56, 7)},
        {"956", [](CardContext* c) { return Motion_SetHomeSearchLimit(c, 1, 1, 2, 1000, -200, 30); },
         Packet(24, 956).u16(6, 1).u16(8, 1).u16(10, 2).i32(12, 1000).i32(16, -200).i32(20, 30)},
        {"957", [](CardContext* c) { return Motion_SetHomeSearchLimitUnit(c, 1, 1, 2, 1.5, -2.5, 3.5); },
         Packet(36, 957).u16(6, 1).u16(8, 1).u16(10, 2).f64(12, 1.5).f64(20, -2.5).f64(28, 3.5)},
        {"960", [](CardContext* c) { return Motion_SetPtSoftLandProfile(c, 4, 1, 2, 3, 4, 5, 6); },
         Packet(36, 960).u16(6, 4).i32(8, 1).i32(12, 2).i32(16, 3).i32(20, 4).i32(24, 5).i32(28, 6)},
        {"964 under the caller's id", [](CardContext* c) { return Motion_PtSoftLandCommand(c, 4, 2, kCmdPtSoftLandStop); },
         Packet(12, 964).u16(6, 4).u16(8, 2)},
        {"276", [](CardContext* c) { return Motion_ChangeSpeedExtend(c, 3, 250.5, 0.2, 7, 1); },
         Packet(32, 276).u8(12, 3).u8(13, 7).u8(14, 1).f64(16, 250.5).f64(24, 0.2)},
        {"295", [](CardContext* c) { return Motion_SetPmoveChangePosSpeed(c, 3, 12.5, 99.0, 2, 5); },
         Packet(28, 295).u8(6, 3).u8(7, 5).u8(8, 2).f64(12, 12.5).f64(20, 99.0)},
        {"280 truncates", [&](CardContext* c) { return Safety_SetArcZoneLimit(c, 3, axes3, centre, 99.9, 1, 2); },
         Packet(32, 280).i32(8, 10).i32(12, -20).i32(16, 30).i32(20, 99).u8(24, 4).u8(25, 5).u8(26, 6).u8(27, 3)
             .u8(28, 1).u8(29, 2)},
        {"282 reads two axes", [&](CardContext* c) { return Safety_SetArcZoneLimitUnit(c, 2, axes3, centre, 5.5, 1, 0); },
         Packet(48, 282).f64(8, 10.9).f64(16, -20.9).f64(32, 5.5).u8(40, 4).u8(41, 5).u8(43, 2).u8(44, 1)},
        {"442", [](CardContext* c) { return Safety_SetElRetDeviation(c, 2, 1, 0.125); },
         Packet(16, 442).u8(6, 2).u8(7, 1).f64(8, 0.125)},
        {"984", [](CardContext* c) { return Axis_SetConflictConfigEx(c, 1, 0, 1, 2, 3, 1, 10.5, 2.5); },
         Packet(36, 984).u16(6, 1).u16(8, 0).u16(10, 1).u16(12, 2).u16(14, 3).u16(16, 1).f64(20, 10.5).f64(28, 2.5)},
        {"974", [](CardContext* c) { return Safety_SetWatchdogOutportMask(c, 2, 0x55); },
         Packet(20, 974).i32(8, 2).i32(12, 0x55)},
        {"534", [](CardContext* c) { return Diag_SetLogicAnalyzerConfig(c, 3, 1000, 4096, 1); },
         Packet(28, 534).u8(12, 3).i32(16, 1000).i32(20, 4096).u8(24, 1)},
        {"968", [](CardContext* c) { return Conti_SetFollowParams(c, 1, 2, 3, 4); },
         Packet(16, 968).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4)},
        {"2034", [&](CardContext* c) { return Motion_MMoveAddLineSegMulti(c, 1, 2, seg_axes, seg_pos, 77); },
         Packet(176, 2034).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 9).f64(44, 1.5).f64(52, -2.5).i32(172, 77)},
        {"2035", [](CardContext* c) { return CmdBuf_SetLineProfileExt(c, 1, 2, 1, 2, 3, 4, 5, 6, 7); },
         Packet(68, 2035).u16(6, 1).u16(8, 2).f64(12, 1).f64(20, 2).f64(28, 3).f64(36, 4).f64(44, 5).f64(52, 6)
             .f64(60, 7)},
        {"2000", [&](CardContext* c) { return Io_SetIoCountProfile(c, 1, IoCountProfile{70000, 3, 4.9, -5.9, 8}, io_list, 2); },
         Packet(164, 2000).u16(6, 1).u16(8, 2).u16(10, 11).u16(12, 12).u32(140, 70000).i64(144, -5).u8(152, 8)
             .u8(153, 3).i32(156, 4)},
        {"807", [](CardContext* c) { return Io_PresetIoCountValue(c, 5, -9); }, Packet(16, 807).i32(8, -9).u16(12, 5)},
        {"978", [](CardContext* c) { return Bus_SetNodeIoCountMode(c, 1, 2, 3, 4, 5); },
         Packet(18, 978).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).u16(14, 5)},
        {"837", [&](CardContext* c) { return Io_SetDaCurve(c, 1, 2, 3, 3, points); },
         Packet(44, 837).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 3).u32(16, 0x3F800000).u32(20, 0x41200000)
             .u32(24, 0x40000000).u32(28, 0x41A00000).u32(32, 0x40400000).u32(36, 0x41F00000)},
        {"840", [](CardContext* c) { return Io_SetPwmCurve(c, 1, 2, 3, 4, 1.0f, 0, nullptr); },
         Packet(28, 840).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).u32(16, 0x3F800000)},
        {"842", [](CardContext* c) { return Io_PwmCurveControl(c, 1, 2, 3, 2, 1.0f, 9, kCmdPwmCurveControl); },
         Packet(24, 842).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 2).u32(16, 0x3F800000).i32(20, 9)},
        {"942", [&](CardContext* c) { return Io_SetNodeDaTimedOutput(c, 1, 2, 3, times, volts); },
         [&] {
             Packet p(58, 942);
             p.u16(6, 1).u16(8, 2).u16(10, 3);
             // The last pair, i = 9, goes to bytes 30 and 50, so the lists meet at 32 without
             // overlapping.
             for (int i = 0; i < 10; ++i) p.u16(12 + 2 * i, times[i]).u16(32 + 2 * i, volts[i]);
             return p;
         }()},
        {"946", [](CardContext* c) { return Io_SetNodeDaMode(c, 1, 2, 3, 4, 5, 6); },
         Packet(20, 946).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).u16(14, 5).u16(16, 6)},
        {"1061", [&](CardContext* c) { return Bus_StartPdoTrace(c, 1, 1001, 2, 7, pdo_a, pdo_b); },
         Packet(24, 1061).u8(6, 1).u16(8, 1001).u16(10, 2).i32(12, 7).u16(16, 0x6064).u16(18, 0).u16(20, 0x606C)
             .u16(22, 1)},
        {"1063", [](CardContext* c) { return Bus_SetPdoTraceTrigPara(c, 1, 2, 3, 4, 5, 6); },
         Packet(24, 1063).u8(6, 1).u16(8, 2).u16(10, 3).u16(12, 4).i32(16, 5).u8(20, 6)},
    };
    // clang-format on
    expect_golden(
        *this, card(), cases, [this] { return requests(); }, [this] { firmware().clear_requests(); });
}

// Checks only sizes: the length must follow the number of elements, both in the header and in what
// is really sent.
TEST_F(ExtendedEncoders, CountedRequestLengths) {
    for (uint16_t id : {837, 840, 1061, 260}) answer(id);
    // The contents stay zero because nothing but the count influences the result here.
    const CurvePoint points[3] = {};
    const uint16_t items[2] = {};
    const uint8_t io[3] = {1, 2, 3};
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        uint16_t length;
    };
    // The expected lengths follow from the layouts: 20 + 8 * 3 = 44 for the DA curve and 16 + 4 *
    // 2 = 24 for the trace. The three bits end at byte 14 and the request is 16 long. The PWM
    // curve without points still takes 28.
    const Case cases[] = {
        {"DA curve, 3 points", [&](CardContext* c) { return Io_SetDaCurve(c, 0, 0, 0, 3, points); }, 44},
        {"PWM curve, 0 points", [&](CardContext* c) { return Io_SetPwmCurve(c, 0, 0, 0, 0, 0, 0, points); }, 28},
        {"PDO trace, 2 objects", [&](CardContext* c) { return Bus_StartPdoTrace(c, 0, 0, 2, 0, items, items); }, 24},
        {"exact stop, 3 bits", [&](CardContext* c) { return Io_SetIoExactStop(c, 0, 3, io, 0, 0, 0, 0); }, 16},
    };
    for (const Case& k : cases) {
        firmware().clear_requests();
        EXPECT_EQ(k.call(card()), 0) << k.name;
        // The first word is the length the request claims; the next check compares it with the
        // bytes that arrived. A mismatch between them would make the header lie about the request.
        EXPECT_EQ(mh::test::le16(last_request().bytes, 0), k.length) << k.name;
        EXPECT_EQ(last_request().bytes.size(), k.length) << k.name;
    }
}

// An exact stop without inputs is no request at all.
TEST_F(ExtendedEncoders, ExactStopWithoutInputsSendsNothing) {
    // With a count of 0 the list is not needed, so null is accepted and the result is 0. The same
    // null with a count of 2 is a bad argument, as the refusal cases below show.
    EXPECT_EQ(Io_SetIoExactStop(card(), 1, 0, nullptr, 1, 1, 1, 1), 0);
    EXPECT_TRUE(requests().empty());
}

// Each count is beyond what the request layout can hold, or its list is missing. Written out
// anyway, the extra entries would run into the fields behind the slots, so the encoder has to
// refuse before it builds anything.
TEST_F(ExtendedEncoders, CountsPastTheSlotsAreRefusedBeforeBuilding) {
    // The buffers are larger than the counts passed with them (80 against 66, 40 against 33), so
    // the refusal is caused by the count and not by a short source.
    std::array<uint16_t, 80> u16s{};
    std::array<double, 80> f64s{};
    // Sized from the library's own limits plus one, so these cases remain just past the limit if a
    // limit changes; their labels would then need new numbers.
    std::vector<CurvePoint> many(kCurvePointsMax + 1);
    std::vector<uint16_t> items(kPdoTraceItemsMax + 1);
    std::array<uint8_t, 40> bits{};
    struct Case {
        const char* name;
        std::function<uint16_t(CardContext*)> call;
        // Kept per case because the encoders do not share one refusal code: command 2034 answers
        // 18 where the others here answer 2.
        uint16_t status;
    };
    const Case cases[] = {
        {"2000, 66 entries",
         [&](CardContext* c) { return Io_SetIoCountProfile(c, 0, IoCountProfile{}, u16s.data(), 66); }, 2},
        {"602, 4 axes",
         [&](CardContext* c) {
             // The layout has axis words at 14, 16 and 18 only; a fourth would land on the first
             // value at byte 20.
             return Safety_SetSpaceCollisionZone(c, 4, u16s.data(), 1, f64s.data(), f64s.data(), 0, 0);
         },
         2},
        {"602, 31 values",
         [&](CardContext* c) {
             // Thirty doubles fit between bytes 20 and 260, so a 31st would overwrite the start of
             // the second array.
             return Safety_SetSpaceCollisionZone(c, 1, u16s.data(), 31, f64s.data(), f64s.data(), 0, 0);
         },
         2},
        {"837, 29 points",
         [&](CardContext* c) { return Io_SetDaCurve(c, 0, 0, 0, static_cast<uint32_t>(many.size()), many.data()); }, 2},
        {"840, 29 points",
         [&](CardContext* c) {
             return Io_SetPwmCurve(c, 0, 0, 0, 0, 0, static_cast<uint32_t>(many.size()), many.data());
         },
         2},
        {"1061, 311 objects",
         [&](CardContext* c) {
             // The count parameter is 16 bits wide, hence the cast; the limit plus one still fits
             // in it.
             return Bus_StartPdoTrace(c, 0, 0, static_cast<uint16_t>(items.size()), 0, items.data(), items.data());
         },
         2},
        {"260, 33 bits", [&](CardContext* c) { return Io_SetIoExactStop(c, 0, 33, bits.data(), 0, 0, 0, 0); }, 2},
        {"260, no list", [](CardContext* c) { return Io_SetIoExactStop(c, 0, 2, nullptr, 0, 0, 0, 0); }, 2},
        {"2034, 17 axes",
         [&](CardContext* c) { return Motion_MMoveAddLineSegMulti(c, 0, 17, u16s.data(), f64s.data(), 0); }, 18},
    };
    for (const Case& k : cases) {
        firmware().clear_requests();
        EXPECT_EQ(k.call(card()), k.status) << k.name;
        // The status alone would not prove that the refusal came before sending.
        EXPECT_TRUE(requests().empty()) << k.name;
    }
}

// The reverse of the golden requests: the reply fields come in the card's order and must reach the
// output pointers in the caller's order.
TEST_F(ExtendedEncoders, ProfileRepliesInTheCallersOrder) {
    // The card sends the two times first and the two speeds only as fifth and sixth values.
    answer(666, Data().f64(0.1).f64(0.2).f64(3).f64(4).f64(10).f64(1000).f64(5));
    double v[7] = {};
    ASSERT_EQ(Motion_GetProfileExtern(card(), 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 666).u16(6, 2)));
    // Reply values 5 and 6 (10 and 1000) come first for the caller, then values 1 to 4, and the
    // stop value stays last.
    const double want[7] = {10, 1000, 0.1, 0.2, 3, 4, 5};
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(v[i], want[i]) << i;

    // A short reply leaves every output alone.
    answer(681, Data().f64(1).f64(2));
    // -1 occurs nowhere in the reply, so an output that was touched would show.
    double w[7] = {-1, -1, -1, -1, -1, -1, -1};
    // Two doubles are 16 bytes where seven outputs need 56; the call gives 18 instead of filling
    // the first two.
    EXPECT_EQ(Conti_GetVectorProfileExtern(card(), 0, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6]), 18);
    for (double x : w) EXPECT_EQ(x, -1);

    // For this command the reply already has the caller's order, so no value changes place.
    answer(948, Data().f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).f64(7));
    ASSERT_EQ(Axis_GetAccJerkRatioProfile(card(), 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(v[i], i + 1.0);

    // Mixed widths without padding: f64, two 16-bit words, two f64 and one more word, 30 bytes in
    // all.
    answer(820, Data().f64(0.5).u16(2).u16(0xFFFF).f64(10).f64(100).u16(30));
    double backlash = 0, bvel = 0, bacc = 0;
    uint16_t mode = 0, time_ms = 0;
    int16_t dir = 0;
    ASSERT_EQ(Motion_GetBacklashExtern(card(), 1, &backlash, &mode, &dir, &bvel, &bacc, &time_ms), 0);
    EXPECT_EQ(backlash, 0.5);
    EXPECT_EQ(mode, 2);
    // The word 0xFFFF has to be read as signed 16 bits; taken as unsigned it would be 65535.
    EXPECT_EQ(dir, -1);
    EXPECT_EQ(bvel, 10);
    EXPECT_EQ(bacc, 100);
    EXPECT_EQ(time_ms, 30);

    // The two byte fields stand at data offsets 1 and 2, ahead of the doubles, while the call
    // takes the doubles first.
    answer(296, Data().u8(0).u8(3).u8(4).u8(0).f64(1.5).f64(2.5));
    double rel = 0, tv = 0;
    uint16_t trig = 0, source = 0;
    ASSERT_EQ(Motion_GetPmoveChangePosSpeed(card(), 2, &rel, &tv, &trig, &source), 0);
    EXPECT_EQ(trig, 3);
    EXPECT_EQ(source, 4);
    EXPECT_EQ(rel, 1.5);
    EXPECT_EQ(tv, 2.5);
}

TEST_F(ExtendedEncoders, RemainingDistanceReadsFromByteEight) {
    // Bytes 12..15 are the high half of Rmdas; the card's status (0) is its low half.
    answer(878, Data().u32(0x40590000).f64(1.0).i32(3).i32(2).i32(1));
    double rmdas = 0, wait = 0;
    int32_t s = 0, m = 0, e = 0;
    ASSERT_EQ(Conti_GetRmdParamEx(card(), 1, &rmdas, &wait, &s, &m, &e), 0);
    // 100.0 is 0x4059000000000000 as an f64: the high half is the first data word and the low half
    // is the zero status word.
    EXPECT_EQ(rmdas, 100.0);
    EXPECT_EQ(wait, 1.0);
    // The three integers arrive in the opposite order to the output parameters: 3 belongs to the
    // last one and 1 to the first.
    EXPECT_EQ(e, 3);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 1);
    answer(878, {}, 31);
    // A nonzero status must come back as the result and not be taken for half of a distance.
    EXPECT_EQ(Conti_GetRmdParamEx(card(), 1, &rmdas, &wait, &s, &m, &e), 31);
}

// A reply's own counts must be checked against its length before anything is copied, since
// otherwise the copy would run past the received bytes.
TEST_F(ExtendedEncoders, RepliesAnnouncingMoreThanTheyCarry) {
    // 603: 3 axes and 10 zones announced, two values carried.
    answer(603, Data().u16(3).u16(10).u16(1).u16(2).u16(7).u16(8).u16(9).u16(0).f64(1.5).f64(2.5));
    // The counts start at 0 and the value arrays at -1, so any partial write before the refusal
    // becomes visible.
    uint16_t axis_num = 0, zone_num = 0, stop = 0, src = 0;
    uint16_t axes[3] = {};
    std::array<double, 30> a{}, b{};
    a.fill(-1);
    b.fill(-1);
    // The reply stops before its counts: 18, and nothing is written.
    EXPECT_EQ(Safety_GetSpaceCollisionZone(card(), &axis_num, axes, 3, &zone_num, a.data(), b.data(), 30, &stop, &src),
              18);
    EXPECT_EQ(axis_num, 0);
    EXPECT_EQ(zone_num, 0);
    EXPECT_EQ(axes[2], 0);
    EXPECT_EQ(a[0], -1);
    EXPECT_EQ(b[0], -1);

    // 1060: records of 12 bytes; five announced, one carried: 18, nothing written.
    answer(1060, Data().i32(-3).u32(5).u16(1).u16(2).u16(3).zeros(2).i32(4));
    // The arrays have room for the five announced records, so the 18 below comes from the short
    // reply and not from the caller's capacity.
    int32_t value = 0, f3[5] = {};
    int16_t f0[5] = {}, f1[5] = {}, f2[5] = {};
    uint32_t count = 0;
    EXPECT_EQ(Bus_GetDetailStateInfo(card(), 1, 0, &value, &count, f0, f1, f2, f3, 5), 18);
    // The count must remain 0 too, or a caller would trust records that were not delivered.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(f2[0], 0);
    // One announced and carried.
    answer(1060, Data().i32(-3).u32(1).u16(1).u16(2).u16(3).zeros(2).i32(4));
    ASSERT_EQ(Bus_GetDetailStateInfo(card(), 1, 0, &value, &count, f0, f1, f2, f3, 5), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(value, -3);
    // f2 takes the third 16-bit word of the record, and f3 the 32-bit value behind the two padding
    // bytes.
    EXPECT_EQ(f2[0], 3);
    EXPECT_EQ(f3[0], 4);
}

TEST_F(ExtendedEncoders, EncoderSpeedOfEveryAxis) {
    // For axis argument 255 the number of speeds comes from the context, so the test fixes it at 4
    // to know how many the reply has to carry.
    ctx().m_byAxisNum = 4;
    answer(1202, Data().f64(1).f64(2).f64(3));
    double speed[128] = {};
    // Markers inside and just past the four axes: index 2 shows a partial write, index 4 a write
    // beyond the last axis.
    speed[2] = -1;
    speed[4] = -1;
    // Three speeds for four axes: 18, nothing written.
    EXPECT_EQ(Axis_GetEncoderSpeed(card(), 255, speed), 18);
    EXPECT_EQ(speed[0], 0);
    EXPECT_EQ(speed[2], -1);
    // One speed more than the card has axes; the surplus is ignored and is not an error.
    answer(1202, Data().f64(1).f64(2).f64(3).f64(4).f64(5));
    ASSERT_EQ(Axis_GetEncoderSpeed(card(), 255, speed), 0);
    EXPECT_EQ(speed[2], 3);
    EXPECT_EQ(speed[3], 4);
    EXPECT_EQ(speed[4], -1);  // past the card's axes
    ASSERT_EQ(Axis_GetEncoderSpeed(card(), 1, speed), 0);
    EXPECT_EQ(speed[0], 1);
    answer(1202, {}, 17);
    // The card's own status is passed on unchanged, unlike the 18 given for a short reply.
    EXPECT_EQ(Axis_GetEncoderSpeed(card(), 1, speed), 17);
}

TEST_F(ExtendedEncoders, ArcZoneReadsThreeAxes) {
    // Integer form: a signed centre and an unsigned radius of 32 bits each, then single bytes for
    // three axes, the count, the source and the stop mode. The call widens the numbers to double
    // and the axis bytes to 16 bits.
    answer(281, Data().i32(1).i32(-2).i32(3).u32(50).u8(7).u8(8).u8(9).u8(3).u8(1).u8(2));
    uint16_t num = 0, axes[3] = {}, src = 0, stop = 0;
    double values[3] = {}, radius = 0;
    ASSERT_EQ(Safety_GetArcZoneLimit(card(), &num, axes, values, &radius, &src, &stop), 0);
    EXPECT_EQ(values[1], -2);
    EXPECT_EQ(radius, 50);
    EXPECT_EQ(axes[2], 9);
    EXPECT_EQ(num, 3);
    EXPECT_EQ(stop, 2);
    answer(283, Data().f64(1.5).f64(2.5).f64(3.5).f64(9.5).u8(4).u8(5).u8(6).u8(2).u8(0).u8(1));
    ASSERT_EQ(Safety_GetArcZoneLimitUnit(card(), &num, axes, values, &radius, &src, &stop), 0);
    // The third value is filled in although the reply's count is 2: the call reads all three and
    // reports the count separately.
    EXPECT_EQ(values[2], 3.5);
    EXPECT_EQ(radius, 9.5);
    EXPECT_EQ(num, 2);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A reply of 971 with `n` records numbered from `first`.
Bytes state_records(int32_t total, uint32_t n, int32_t first) {
    // Layout: total and record count, then 40 bytes per record. Index and time stamp both derive
    // from the record's number (first + i, and 1000 more), so a test can tell which record ended
    // up in which slot.
    Data d;
    d.i32(total).u32(n);
    for (uint32_t i = 0; i < n; ++i)
        // clang-format off
        d.i64(1000 + first + i).i32(first + static_cast<int32_t>(i)).u16(static_cast<uint16_t>(i)).zeros(2).i32(1)
            .i32(2).i32(3).i32(4).i32(5).i32(6);
    // clang-format on
    return d;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// One call may need several requests of at most 50 records. The four parts cover the full read, an
// early end, an oversized reply and a failure between two pages.
TEST_F(ExtendedEncoders, StateRecordsArePagedByFifty) {
    std::vector<int32_t> index(120, -1);
    std::vector<uint64_t> stamps(120);
    // Only two columns are collected; null stands for a column the caller does not want. The last
    // member is the capacity, equal to the size of both vectors.
    StateRecords rec{stamps.data(), index.data(), nullptr, nullptr, nullptr, {nullptr, nullptr, nullptr, nullptr}, 120};
    int32_t total = 0;
    uint16_t returned = 0;

    // The answers are queued in the order of the pages: records 10 to 59, 60 to 109 and 110 to
    // 129.
    answer_once(971, state_records(500, 50, 10));
    answer_once(971, state_records(500, 50, 60));
    answer_once(971, state_records(500, 20, 110));
    ASSERT_EQ(Bus_GetStateRecordInfo(card(), 1, 120, 10, &total, &returned, rec), 0);
    auto all = requests();
    ASSERT_EQ(all.size(), 3u);
    // The start moves on by what was received, 10, 60, 110, and the last request asks for the 20
    // still missing from 120.
    EXPECT_EQ(all[0].bytes, Bytes(Packet(20, 971).i32(8, 1).i32(12, 50).i32(16, 10)));
    EXPECT_EQ(all[1].bytes, Bytes(Packet(20, 971).i32(8, 1).i32(12, 50).i32(16, 60)));
    EXPECT_EQ(all[2].bytes, Bytes(Packet(20, 971).i32(8, 1).i32(12, 20).i32(16, 110)));
    // The total is the figure reported by the card, independent of how many records this call
    // fetched.
    EXPECT_EQ(total, 500);
    EXPECT_EQ(returned, 120);
    // Slot 119 holds record 10 + 119 = 129, so the pages were stored one behind another.
    EXPECT_EQ(index[119], 129);
    // Slot 50 is the first of the second page: record 60, stamp 1000 + 60.
    EXPECT_EQ(stamps[50], 1060u);

    // A short first piece ends the read.
    firmware().clear_requests();
    // 30 records answer a request for 50. That means there is nothing further, and a second
    // request would find no records.
    answer_once(971, state_records(30, 30, 0));
    ASSERT_EQ(Bus_GetStateRecordInfo(card(), 1, 120, 0, &total, &returned, rec), 0);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(returned, 30);

    // A card returning more than asked counts only what was asked.
    firmware().clear_requests();
    answer_once(971, state_records(30, 50, 0));
    // The capacity is 120, so the limit of 5 comes from the request and not from the arrays.
    ASSERT_EQ(Bus_GetStateRecordInfo(card(), 1, 5, 0, &total, &returned, rec), 0);
    EXPECT_EQ(returned, 5);

    // A failure midway ends the call with its status, the records so far kept, the count left
    // as it was.
    firmware().clear_requests();
    // A marker that no read here could return, to show that the count is not written on failure.
    returned = 0xEEEE;
    // The first page succeeds and the second fails, so the call stops with two requests sent and
    // the third never made.
    answer_once(971, state_records(500, 50, 0));
    answer_once(971, {}, 33);
    EXPECT_EQ(Bus_GetStateRecordInfo(card(), 1, 120, 0, &total, &returned, rec), 33);
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(returned, 0xEEEE);
    // Record 49 closes the first page. Slot 49 held 59 from the first read and the two shorter
    // reads did not reach it, so the 49 was stored by this failing call.
    EXPECT_EQ(index[49], 49);
}

TEST_F(ExtendedEncoders, ParameterFormsOnAPciCard) {
    // On a PCI card these setters go out as command 0, with the parameter id inside the request at
    // byte 6.
    answer(0);
    ASSERT_EQ(Conti_SetEncoderDaFollow(card(), 3, 0x1234, 7), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(20, 0).u16(6, 225).u8(8, 3).u16(12, 0x1234).u8(16, 7)));
    ASSERT_EQ(Motion_SetHomeShiftParam(card(), 2, 1, 2.5), 0);
    // The double 2.5 is narrowed to f32, 0x40200000. Here the axis is a 16-bit word, where the
    // call above writes a single byte.
    EXPECT_EQ(last_request().bytes, Bytes(Packet(20, 0).u16(6, 310).u16(8, 2).u8(12, 1).u32(16, 0x40200000)));

    // The parameter store answers plain gets; these replies are queued ahead of it.
    answer_once(1, Data().zeros(4).u16(0xFFFE).zeros(2).u8(9));
    // In the reply above, the value word follows four bytes that are skipped and 0xFFFE reads as
    // -2; the second value follows two more padding bytes.
    int16_t enable = 0;
    uint8_t source = 0;
    ASSERT_EQ(Conti_GetEncoderDaFollow(card(), 3, &enable, &source), 0);
    // The read is command 1 and names the same parameter and axis as the write, with the value
    // fields left at zero.
    EXPECT_EQ(last_request().bytes, Bytes(Packet(20, 1).u16(6, 225).u8(8, 3)));
    EXPECT_EQ(enable, -2);
    EXPECT_EQ(source, 9);

    // The mode byte is at data offset 4 and the f32 at offset 8. -1.25 is exact in f32, so
    // comparing it as a double needs no tolerance.
    answer_once(1, Data().zeros(4).u8(2).zeros(3).f32(-1.25f));
    uint8_t mode = 0;
    double shift = 0;
    ASSERT_EQ(Motion_GetHomeShiftParam(card(), 4, &mode, &shift), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(shift, -1.25);

    // Any failure reads 0xFFFF and writes nothing.
    answer_once(1, {}, 17);
    // One failure is queued for each of the two getters below; the card's 17 must not reach the
    // caller.
    answer_once(1, {}, 17);
    EXPECT_EQ(Conti_GetEncoderDaFollow(card(), 3, &enable, &source), 0xFFFF);
    EXPECT_EQ(Motion_GetHomeShiftParam(card(), 4, &mode, &shift), 0xFFFF);
    EXPECT_EQ(shift, -1.25);
    // Status 0 but only the four skipped bytes: a reply too short for its values counts as a
    // failure as well.
    answer_once(1, Data().zeros(4));
    EXPECT_EQ(Motion_GetHomeShiftParam(card(), 4, &mode, &shift), 0xFFFF);
}

// The same two setters over the network link, where the command is 2 instead of 0 and the
// remaining fields must not change.
TEST(ExtendedEncodersEthernet, ParameterFormsSetWithCommand2) {
    // The link is opened under this number and the context carries it too; the two must agree for
    // the calls to find the link.
    constexpr uint16_t kCardNo = 5;
    mh::sim::SimEthernetCard sim;
    // The simulated card has to be listening before the link is opened, or the connection has no
    // partner.
    ASSERT_TRUE(sim.listen(mh::test::loopback_ip(), mh::sim::kCardPort));
    ASSERT_EQ(mh::link::ModbusMConnect_OpenForCard(kCardNo, 0x82, mh::test::loopback_ip().c_str(), 0, 0, 0, 0), 0);
    // Static storage is zeroed first, and the test then sets just the connection type and the card
    // number.
    static CardContext ctx;
    ctx.m_byConnectType = mh::card::kConnectEthernet;
    ctx.m_wCardNo = kCardNo;
    sim.firmware().script(2, CardAnswer{0, {}});
    // Drops whatever was recorded so far, so the two requests counted below are those of the two
    // setters.
    sim.firmware().clear_requests();
    EXPECT_EQ(Conti_SetEncoderDaFollow(&ctx, 1, 1, 2), 0);
    EXPECT_EQ(Motion_SetHomeShiftParam(&ctx, 1, 1, 0.5), 0);
    const auto all = sim.firmware().requests();
    ASSERT_EQ(all.size(), 2u);
    // The link numbers its packets (bytes 4-5); the rest is the request as on a PCI card.
    auto body = [](Bytes b) { return Bytes(b.begin() + 6, b.end()); };
    // body() cuts off the first six bytes and with them the command word, so the command needs a
    // check of its own.
    EXPECT_EQ(mh::test::command_of(all[0].bytes), 2);
    EXPECT_EQ(body(all[0].bytes), body(Packet(20, 2).u16(6, 225).u8(8, 1).u16(12, 1).u8(16, 2)));
    EXPECT_EQ(mh::test::command_of(all[1].bytes), 2);
    // 0.5 is 0x3F000000 as an f32, so the value is narrowed the same way as on the PCI card.
    EXPECT_EQ(body(all[1].bytes), body(Packet(20, 2).u16(6, 310).u16(8, 1).u8(12, 1).u32(16, 0x3F000000)));
    // The link is registered by card number rather than owned by a local object, so it has to be
    // closed by hand, while the simulated card still exists.
    mh::link::ModbusMConnect_CloseByNo(kCardNo);
}
}  // namespace MH_TEST_UNIT
}  // namespace
