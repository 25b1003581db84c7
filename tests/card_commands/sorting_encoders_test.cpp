// Sorting line encoders against the simulated card: every plain and module form's request bytes,
// the 184-byte line configuration's slots, and the counted reads bounded by their limits and
// by what the reply carries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "card_commands/sorting.h"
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

// One encoder call, given the card, and the complete request it has to send.
struct Case {
    std::string name;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

class SortingEncoders : public mh::test::SimCardTest {
protected:
    // The base class sets up first, because the scripting below uses its firmware. Ids 420 to 446
    // then succeed with 64 zero data bytes, enough for the four counters a case asks for at most,
    // so a reader is not stopped by a short reply. Tests that care about reply contents replace
    // the answer for their command.
    void SetUp() override {
        SimCardTest::SetUp();
        for (uint16_t id = 420; id <= 446; ++id) firmware().script(id, CardAnswer{0, Data().zeros(64)});
    }
    // An ASSERT in a helper leaves only the helper: the first failed status or request count ends
    // the remaining cases, while a byte mismatch is reported and the loop goes on.
    void run_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            firmware().clear_requests();
            ASSERT_EQ(c.call(card()), 0);
            // One call must make exactly one exchange; the check also protects the index on the
            // next line.
            ASSERT_EQ(requests().size(), 1u);
            EXPECT_EQ(requests()[0].bytes, c.bytes);
        }
    }
};

TEST_F(SortingEncoders, PlainAndModuleForms) {
    // Targets for the readers, captured by reference. Their contents are not checked in this test,
    // which is about requests only; the tests further down check what is read.
    int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    uint8_t b1 = 0, b2 = 0;
    uint16_t w = 0;
    int32_t counts[18] = {};
    // A module form keeps the command id of its plain form, and the card number is added where the
    // layout has room. Start grows from 6 to 8 bytes with the module at 6, and the counted reads
    // from 8 to 10 with it at 8. The setters for trigger counts grow from 12 to 16 with it at 12.
    // The configuration reads stay at 8 bytes and use byte 7. The command count cases pass null
    // for the copied count, which must be accepted.
    const std::vector<Case> cases = {
        {"start", [](CardContext* c) { return Sorting_Start(c); }, Packet(6, 420)},
        {"start ex", [](CardContext* c) { return Sorting_StartEx(c, 3); }, Packet(8, 420).u8(6, 3)},
        {"close", [](CardContext* c) { return Sorting_Close(c); }, Packet(6, 421)},
        {"close ex", [](CardContext* c) { return Sorting_CloseEx(c, 3); }, Packet(8, 421).u8(6, 3)},
        {"camera count", [](CardContext* c) { return Sorting_SetCameraTrigCount(c, 2, -9); },
         Packet(12, 423).u8(6, 2).i32(8, -9)},
        {"camera count ex, the number in a byte",
         [](CardContext* c) { return Sorting_SetCameraTrigCountEx(c, 0x82, -9, 3); },
         Packet(16, 423).u8(6, 0x82).i32(8, -9).u8(12, 3)},
        {"read camera counts", [&](CardContext* c) { return Sorting_GetCameraTrigCount(c, 1, 4, counts); },
         Packet(8, 424).u8(6, 1).u8(7, 4)},
        {"read camera counts ex", [&](CardContext* c) { return Sorting_GetCameraTrigCountEx(c, 1, 4, counts, 3); },
         Packet(10, 424).u8(6, 1).u8(7, 4).u8(8, 3)},
        {"blow count", [](CardContext* c) { return Sorting_SetBlowTrigCount(c, 5, 7); },
         Packet(12, 425).u8(6, 5).i32(8, 7)},
        {"blow count ex, the number in a byte",
         [](CardContext* c) { return Sorting_SetBlowTrigCountEx(c, 0xC5, 7, 1); },
         Packet(16, 425).u8(6, 0xC5).i32(8, 7).u8(12, 1)},
        {"read blow counts", [&](CardContext* c) { return Sorting_GetBlowTrigCount(c, 0, 2, counts); },
         Packet(8, 426).u8(7, 2)},
        {"read blow counts ex", [&](CardContext* c) { return Sorting_GetBlowTrigCountEx(c, 0, 2, counts, 1); },
         Packet(10, 426).u8(7, 2).u8(8, 1)},
        {"camera config", [&](CardContext* c) { return Sorting_GetCameraConfig(c, 4, &i1, &i2, &b1, &b2); },
         Packet(8, 427).u8(6, 4)},
        {"camera config ex", [&](CardContext* c) { return Sorting_GetCameraConfigEx(c, 4, 2, &i1, &i2, &b1, &b2); },
         Packet(8, 427).u8(6, 4).u8(7, 2)},
        {"blow config", [&](CardContext* c) { return Sorting_GetBlowConfig(c, 4, &i1, &i2, &b1, &b2); },
         Packet(8, 428).u8(6, 4)},
        {"blow config ex", [&](CardContext* c) { return Sorting_GetBlowConfigEx(c, 4, 2, &i1, &i2, &b1, &b2); },
         Packet(8, 428).u8(6, 4).u8(7, 2)},
        {"blow status", [&](CardContext* c) { return Sorting_GetBlowStatus(c, &i1, &b1, &b2); }, Packet(6, 429)},
        {"blow status ex", [&](CardContext* c) { return Sorting_GetBlowStatusEx(c, 2, &i1, &b1, &b2); },
         Packet(8, 429).u8(6, 2)},
        {"trigger a valve", [](CardContext* c) { return Sorting_TrigBlow(c, 6); }, Packet(8, 430).u8(6, 6)},
        {"trigger a valve ex", [](CardContext* c) { return Sorting_TrigBlowEx(c, 6, 2); },
         Packet(8, 430).u8(6, 6).u8(7, 2)},
        {"valve enable", [](CardContext* c) { return Sorting_SetBlowEnable(c, 6, 1); },
         Packet(8, 431).u8(6, 6).u8(7, 1)},
        {"valve enable ex", [](CardContext* c) { return Sorting_SetBlowEnableEx(c, 6, 1, 2); },
         Packet(10, 431).u8(6, 6).u8(7, 1).u8(8, 2)},
        {"pieces", [](CardContext* c) { return Sorting_SetPieceConfig(c, 100, 10, 50, -1); },
         Packet(24, 432).i32(8, 100).i32(12, 10).i32(16, 50).i32(20, -1)},
        {"pieces ex", [](CardContext* c) { return Sorting_SetPieceConfigEx(c, 100, 10, 50, -1, 2); },
         Packet(28, 432).i32(8, 100).i32(12, 10).i32(16, 50).i32(20, -1).u8(24, 2)},
        {"piece status", [&](CardContext* c) { return Sorting_GetPieceStatus(c, &i1, &i2, &i3, &i4); }, Packet(6, 433)},
        {"piece status ex", [&](CardContext* c) { return Sorting_GetPieceStatusEx(c, 2, &i1, &i2, &i3, &i4); },
         Packet(8, 433).u8(6, 2)},
        {"command counts", [&](CardContext* c) { return Sorting_GetBlowCmdCount(c, 3, counts, nullptr); },
         Packet(8, 444).u16(6, 3)},
        {"command error counts", [&](CardContext* c) { return Sorting_GetBlowCmdErrCount(c, 3, counts, nullptr); },
         Packet(8, 445).u16(6, 3)},
        {"queue", [&](CardContext* c) { return Sorting_GetQueueStatus(c, &w, &i1); }, Packet(6, 446)},
    };
    run_cases(cases);
}

TEST_F(SortingEncoders, LineConfigurationSlots) {
    // 18 cameras and 14 valves are the most one line takes; the refusals at the end of this test
    // go one beyond each.
    int32_t cam_pos[18], blow_pos[14];
    uint16_t cam_io[18], blow_io[14];
    // Each slot gets a value of its own, so a swapped or shifted slot changes the packet.
    for (int i = 0; i < 18; ++i) {
        cam_pos[i] = 1000 + i;
        cam_io[i] = static_cast<uint16_t>(0x10 + i);
    }
    for (int i = 0; i < 14; ++i) {
        blow_pos[i] = -2000 - i;
        blow_io[i] = static_cast<uint16_t>(0x40 + i);
    }

    // Nothing configured: every slot zero.
    SortingLine empty{0, nullptr, nullptr, 7, 1, 0, nullptr, nullptr, 8, 0, 2, 1, 3};
    // With both counts 0 the null arrays must be accepted and not read. The single values are
    // still sent, such as the 7 at byte 80 and the 8 at 140.
    ASSERT_EQ(Sorting_SetInitConfig(card(), empty), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(184, 422).i32(80, 7).i32(140, 8).u8(176, 1).u8(180, 2).u8(181, 1).u8(182, 3)));

    // The struct refers to the arrays above and does not copy them, so later changes to cam_io and
    // blow_io take effect through this same object.
    SortingLine full{18, cam_pos, cam_io, 7, 1, 14, blow_pos, blow_io, 8, 0, 2, 1, 3};
    ASSERT_EQ(Sorting_SetInitConfigEx(card(), full, 5), 0);
    Packet p(184, 422);
    // Camera positions fill bytes 8 to 79 and their IO numbers 144 to 161, one byte each. For the
    // last camera, i = 17, that is 8 + 68 = 76 and 144 + 17 = 161.
    for (int i = 0; i < 18; ++i) p.i32(8 + 4 * i, cam_pos[i]).u8(144 + i, static_cast<uint8_t>(cam_io[i]));
    // Valve positions start at 84, because bytes 80 to 83 hold a single value, and end at 139.
    // Their IO bytes follow those of the cameras, from 162 to 175.
    for (int i = 0; i < 14; ++i) p.i32(84 + 4 * i, blow_pos[i]).u8(162 + i, static_cast<uint8_t>(blow_io[i]));
    // The counts go to 178 and 179. Byte 183 carries the module number, 5, which only the module
    // form sets.
    p.i32(80, 7).i32(140, 8).u8(176, 1).u8(178, 18).u8(179, 14).u8(180, 2).u8(181, 1).u8(182, 3).u8(183, 5);
    EXPECT_EQ(last_request().bytes, Bytes(p));
    // Read straight from the packet, so this one offset is also checked without the help of the
    // loop above.
    EXPECT_EQ(last_request().bytes[144], 0x10);

    // Starts the list afresh: the final check that nothing was sent must see only the refused
    // calls below.
    firmware().clear_requests();
    // An IO number beyond its byte (or a byte field's value beyond 255) is refused, nothing sent.
    cam_io[0] = 0x0105;
    // Cut to a byte, 0x0105 would become 0x05 and name another IO, which is why the encoder has to
    // refuse it with status 2.
    EXPECT_EQ(Sorting_SetInitConfig(card(), full), 2);
    // Put back before the next attempt, so that each refusal has a single cause.
    cam_io[0] = 0x10;
    // Uses the last valve slot, so a range check that stops short of the final entry would fail
    // here.
    blow_io[13] = 0x0140;
    EXPECT_EQ(Sorting_SetInitConfig(card(), full), 2);
    blow_io[13] = 0x40;
    // A copy of the struct still shares the arrays; only its own fields, here the axis, can be
    // changed without touching full.
    SortingLine wide_axis = full;
    wide_axis.axis = 0x102;
    EXPECT_EQ(Sorting_SetInitConfigEx(card(), wide_axis, 5), 2);
    // The module number is range-checked like the fields of the line, although it arrives as a
    // separate argument.
    EXPECT_EQ(Sorting_SetInitConfigEx(card(), full, 0x105), 2);
    SortingLine too_many = full;
    // The camera arrays have 18 entries, so a count of 19 must be refused before any entry is
    // read.
    too_many.camera_count = 19;
    EXPECT_EQ(Sorting_SetInitConfig(card(), too_many), 2);
    too_many = full;
    too_many.blow_count = 15;
    EXPECT_EQ(Sorting_SetInitConfig(card(), too_many), 2);
    // Covers the six refusals together: each must happen before an exchange with the card.
    EXPECT_TRUE(requests().empty());
}

TEST_F(SortingEncoders, CountedReadsStayWithinTheirLimits) {
    // Counters 100 to 119, six more than the 14 that the reader takes.
    Data twenty;
    for (int i = 0; i < 20; ++i) twenty.i32(100 + i);
    firmware().script(444, CardAnswer{0, twenty});
    std::vector<int32_t> out(20, -1);
    uint32_t copied = 99;
    // 20 are asked for and 20 arrive, but only 14 are copied: out[13] is 100 + 13 = 113 and
    // out[14] keeps its -1. The copied count tells the caller where the valid part ends.
    ASSERT_EQ(Sorting_GetBlowCmdCount(card(), 20, out.data(), &copied), 0);
    EXPECT_EQ(copied, 14u);
    EXPECT_EQ(out[13], 113);
    EXPECT_EQ(out[14], -1);
    // Asking for none is not an error: the status is 0 and the copied count is set to 0, not left
    // at its old value.
    ASSERT_EQ(Sorting_GetBlowCmdCount(card(), 0, out.data(), &copied), 0);
    EXPECT_EQ(copied, 0u);

    // A reply that stops before the values asked for gives 18 and nothing is written; one that
    // carries them all gives them.
    std::vector<int32_t> cams(18, -1);
    // Three counters are 12 bytes, while the four asked for need 16.
    firmware().script(424, CardAnswer{0, Data().i32(1).i32(2).i32(3)});
    EXPECT_EQ(Sorting_GetCameraTrigCount(card(), 0, 4, cams.data()), 18);
    EXPECT_EQ(cams, std::vector<int32_t>(18, -1));
    // Replaces the twenty-counter answer from above with one too short for three.
    firmware().script(444, CardAnswer{0, Data().i32(1).i32(2)});
    EXPECT_EQ(Sorting_GetBlowCmdCount(card(), 3, out.data(), &copied), 18);
    // Still the 100 from the first read of this test, so the two counters that did arrive were not
    // written either.
    EXPECT_EQ(out[0], 100);
    firmware().script(445, CardAnswer{0, Data().i32(1).i32(2)});
    EXPECT_EQ(Sorting_GetBlowCmdErrCount(card(), 3, out.data(), &copied), 18);
    EXPECT_EQ(out[0], 100);
    // The answer scripted for 424 is still in force. The reply that was too short for four is long
    // enough for three, so the length is judged against the number asked for.
    ASSERT_EQ(Sorting_GetCameraTrigCount(card(), 0, 3, cams.data()), 0);
    EXPECT_EQ(cams[2], 3);
    EXPECT_EQ(cams[3], -1);

    int32_t pos = 0, time = 0;
    uint8_t io = 0, level = 0;
    // Two i32 at bytes 12 and 16, then single bytes at 20 and 21.
    firmware().script(428, CardAnswer{0, Data().i32(-50).i32(20).u8(9).u8(1)});
    ASSERT_EQ(Sorting_GetBlowConfigEx(card(), 1, 2, &pos, &time, &io, &level), 0);
    EXPECT_EQ(pos, -50);
    EXPECT_EQ(time, 20);
    EXPECT_EQ(io, 9);
    EXPECT_EQ(level, 1);
}

// A reply as the card lays it out: fields at their absolute offsets, the card answering from
// byte 12 on. Bytes no field covers keep `pad`, so a reader that strays onto them shows.
class Reply {
public:
    // The size counts the whole reply, including the 12 bytes before the data, and so must be at
    // least 12: data() starts copying at that offset.
    Reply(size_t size, uint8_t pad) : bytes_(size, pad) {}
    Reply& u8(size_t off, uint8_t v) { return put(off, v); }
    Reply& u16(size_t off, uint16_t v) { return put(off, v); }
    Reply& i32(size_t off, int32_t v) { return put(off, v); }
    // Drops the first 12 bytes, since the script for the simulated card takes only the data after
    // them.
    Bytes data() const { return Bytes(bytes_.begin() + 12, bytes_.end()); }

private:
    template <class T>
    Reply& put(size_t off, T v) {
        // A negative value is sign-extended to 64 bits, but the loop takes only as many low bytes
        // as the field has. For an i32 of -2 that gives FE FF FF FF, lowest byte first.
        const uint64_t bits = static_cast<uint64_t>(v);
        // at() throws on a field that runs past the size, so a reply laid out wrongly fails at
        // once.
        for (size_t i = 0; i < sizeof v; ++i) bytes_.at(off + i) = static_cast<uint8_t>(bits >> (8 * i));
        return *this;
    }
    Bytes bytes_;
};

// One reader with a scripted reply, the request it must send and the outputs it must produce. The
// same case is run a second time with the card refusing.
struct Golden {
    std::string name;
    uint16_t command;
    Bytes reply;  // from byte 12
    Bytes request;
    // Runs the reader and lists what it handed back, in the caller's order.
    std::function<uint16_t(CardContext*, std::vector<int64_t>&)> call;
    // 64-bit elements hold both the unsigned and the signed outputs without changing their value.
    std::vector<int64_t> shown;
};

// Written as a subtraction because 2147483648 does not fit an int, so negating it would start from
// a wider type.
constexpr int32_t kMin = -2147483647 - 1;
constexpr int32_t kMax = 2147483647;

// Every reader of the line against replies laid out by hand from the command table: each field a
// distinct value (the i32 extremes among them), the request exact, the outputs as the caller gets
// them. Counted reads copy what was asked and no more; a failed exchange leaves every output as it was.
TEST_F(SortingEncoders, ReadersTakeEachFieldFromItsOffset) {
    // Holds four counters while the readers ask for three: the fourth, 0x01020304, and the 0x5A
    // padding after it must not show up in the outputs.
    const Bytes counts = Reply(12 + 4 * 20, 0x5A).i32(12, kMin).i32(16, kMax).i32(20, -5).i32(24, 0x01020304).data();
    // Twenty counters, alternating in sign; 14 are taken, the 15th output keeps its -9.
    auto counter = [](int i) { return (i % 2 == 0 ? -1 : 1) * (0x10000 * (i + 1) + i); };
    Reply twenty(12 + 4 * 20, 0x5A);
    // Signs alternate and the index is in both halves of the value: counter 0 is -0x10000 and
    // counter 1 is 0x20001. A wrong stride or byte order therefore gives a different number.
    for (int i = 0; i < 20; ++i) twenty.i32(12 + 4 * static_cast<size_t>(i), counter(i));
    const Bytes twenty_values = twenty.data();
    std::vector<int64_t> first_fourteen;
    for (int i = 0; i < 14; ++i) first_fourteen.push_back(counter(i));
    first_fourteen.push_back(-9);
    // Both single bytes are above 127, so a reader that treated them as signed would return
    // negative numbers. Bytes 22 and 23 stay padding.
    const Bytes config = Reply(24, 0x5A).i32(12, -123456789).i32(16, kMax).u8(20, 0xF1).u8(21, 0xE2).data();
    // Turns a plain counted reader into the form Golden calls. It asks for 3 counters from number
    // 0x11 and reports 5 elements, so the last two show whether anything was written past the
    // request.
    auto counted = [](uint16_t (*read)(CardContext*, uint16_t, uint16_t, int32_t*)) {
        return [read](CardContext* c, std::vector<int64_t>& out) {
            int32_t v[18];
            for (int32_t& x : v) x = -9;
            const uint16_t s = read(c, 0x11, 3, v);
            for (int i = 0; i < 5; ++i) out.push_back(v[i]);
            return s;
        };
    };
    // The same for the module form, which takes the module number, 0x22, as its last argument.
    auto counted_ex = [](uint16_t (*read)(CardContext*, uint16_t, uint16_t, int32_t*, uint16_t)) {
        return [read](CardContext* c, std::vector<int64_t>& out) {
            int32_t v[18];
            for (int32_t& x : v) x = -9;
            const uint16_t s = read(c, 0x11, 3, v, 0x22);
            for (int i = 0; i < 5; ++i) out.push_back(v[i]);
            return s;
        };
    };
    const std::vector<int64_t> three = {kMin, kMax, -5, -9, -9};
    // The configuration readers are rows of the command table: kept by address.
    auto one_config = [](const auto& row) {
        // Only the address is captured, so the row must outlive the stored call. The generic
        // parameter accepts whatever type the row has.
        return [read = &row](CardContext* c, std::vector<int64_t>& out) {
            int32_t pos = -9, time = -9;
            uint8_t io = 9, level = 9;
            const uint16_t s = (*read)(c, 0x33, &pos, &time, &io, &level);
            out = {pos, time, io, level};
            return s;
        };
    };
    // Here the module number comes second, before the outputs, unlike in the counted readers,
    // where it is last.
    auto one_config_ex = [](const auto& row) {
        return [read = &row](CardContext* c, std::vector<int64_t>& out) {
            int32_t pos = -9, time = -9;
            uint8_t io = 9, level = 9;
            const uint16_t s = (*read)(c, 0x33, 0x44, &pos, &time, &io, &level);
            out = {pos, time, io, level};
            return s;
        };
    };
    const std::vector<int64_t> config_shown = {-123456789, kMax, 0xF1, 0xE2};
    // For the two readers that report how many they copied. The buffer has 20 elements, as many as
    // the largest reply here carries, and the first 15 are listed, followed by the copied count.
    auto device = [](uint16_t (*read)(CardContext*, uint16_t, int32_t*, uint32_t*), uint16_t asked) {
        return [read, asked](CardContext* c, std::vector<int64_t>& out) {
            std::vector<int32_t> v(20, -9);
            uint32_t copied = 99;
            const uint16_t s = read(c, asked, v.data(), &copied);
            for (int i = 0; i < 15; ++i) out.push_back(v[static_cast<size_t>(i)]);
            out.push_back(copied);
            return s;
        };
    };
    // Sixteen entries: fourteen counters, the untouched -9 and the copied count of 14.
    std::vector<int64_t> device_shown = first_fourteen;
    device_shown.push_back(14);

    // Where a plain and a module form expect the same outputs they share one reply, so only the
    // request may differ. 0x0102 as a count must go out as a full word at byte 6; cut to a byte it
    // would ask for 2 and not 258, yet 14 are still copied. In the queue reply the two bytes
    // between the word and the i32 keep 0x5A, so a reader that took the i32 from 14 would return a
    // wrong value.
    const std::vector<Golden> cases = {
        {"424 camera counts", 424, counts, Packet(8, 424).u8(6, 0x11).u8(7, 3), counted(Sorting_GetCameraTrigCount),
         three},
        {"424 camera counts, module", 424, counts, Packet(10, 424).u8(6, 0x11).u8(7, 3).u8(8, 0x22),
         counted_ex(Sorting_GetCameraTrigCountEx), three},
        {"426 blow counts", 426, counts, Packet(8, 426).u8(6, 0x11).u8(7, 3), counted(Sorting_GetBlowTrigCount), three},
        {"426 blow counts, module", 426, counts, Packet(10, 426).u8(6, 0x11).u8(7, 3).u8(8, 0x22),
         counted_ex(Sorting_GetBlowTrigCountEx), three},
        {"427 camera configuration", 427, config, Packet(8, 427).u8(6, 0x33), one_config(Sorting_GetCameraConfig),
         config_shown},
        {"427 camera configuration, module", 427, config, Packet(8, 427).u8(6, 0x33).u8(7, 0x44),
         one_config_ex(Sorting_GetCameraConfigEx), config_shown},
        {"428 valve configuration", 428, config, Packet(8, 428).u8(6, 0x33), one_config(Sorting_GetBlowConfig),
         config_shown},
        {"428 valve configuration, module", 428, config, Packet(8, 428).u8(6, 0x33).u8(7, 0x44),
         one_config_ex(Sorting_GetBlowConfigEx), config_shown},
        {"429 valve status",
         429,
         Reply(20, 0x5A).i32(12, kMin).u8(16, 0xC3).u8(17, 0xD4).data(),
         Packet(6, 429),
         [](CardContext* c, std::vector<int64_t>& out) {
             // The starting values matter to the refusal pass at the end of this test: it accepts
             // only -9, 9 and 99, so a reader added to the table must begin with these.
             int32_t all = -9;
             uint8_t more = 9, less = 9;
             const uint16_t s = Sorting_GetBlowStatus(c, &all, &more, &less);
             out = {all, more, less};
             return s;
         },
         {kMin, 0xC3, 0xD4}},
        {"429 valve status, module",
         429,
         Reply(20, 0x5A).i32(12, kMax).u8(16, 0x81).u8(17, 0xFF).data(),
         Packet(8, 429).u8(6, 0x22),
         [](CardContext* c, std::vector<int64_t>& out) {
             int32_t all = -9;
             uint8_t more = 9, less = 9;
             const uint16_t s = Sorting_GetBlowStatusEx(c, 0x22, &all, &more, &less);
             out = {all, more, less};
             return s;
         },
         {kMax, 0x81, 0xFF}},
        {"433 pieces",
         433,
         Reply(32, 0x5A).i32(12, 0x7F00FF01).i32(16, -2).i32(20, kMin).i32(24, 1000001).data(),
         Packet(6, 433),
         [](CardContext* c, std::vector<int64_t>& out) {
             int32_t find = -9, pass = -9, next = -9, width = -9;
             const uint16_t s = Sorting_GetPieceStatus(c, &find, &pass, &next, &width);
             out = {find, pass, next, width};
             return s;
         },
         {0x7F00FF01, -2, kMin, 1000001}},
        {"433 pieces, module",
         433,
         Reply(32, 0x5A).i32(12, 3).i32(16, kMax).i32(20, -77).i32(24, -1).data(),
         Packet(8, 433).u8(6, 0x22),
         [](CardContext* c, std::vector<int64_t>& out) {
             int32_t find = -9, pass = -9, next = -9, width = -9;
             const uint16_t s = Sorting_GetPieceStatusEx(c, 0x22, &find, &pass, &next, &width);
             out = {find, pass, next, width};
             return s;
         },
         {3, kMax, -77, -1}},
        {"444 command counts: 20 asked, 14 copied", 444, twenty_values, Packet(8, 444).u16(6, 20),
         device(Sorting_GetBlowCmdCount, 20), device_shown},
        {"445 command error counts: 20 asked, 14 copied", 445, twenty_values, Packet(8, 445).u16(6, 20),
         device(Sorting_GetBlowCmdErrCount, 20), device_shown},
        {"445 asked as a 16-bit count", 445, twenty_values, Packet(8, 445).u16(6, 0x0102),
         device(Sorting_GetBlowCmdErrCount, 0x0102), device_shown},
        {"446 queue: a word, a gap, an i32",
         446,
         Reply(20, 0x5A).u16(12, 0xBEEF).i32(16, -99999).data(),
         Packet(6, 446),
         [](CardContext* c, std::vector<int64_t>& out) {
             uint16_t state = 9;
             int32_t value = -9;
             const uint16_t s = Sorting_GetQueueStatus(c, &state, &value);
             out = {state, value};
             return s;
         },
         {0xBEEF, -99999}},
    };
    for (const Golden& k : cases) {
        SCOPED_TRACE(k.name);
        firmware().clear_requests();
        // Scripted for one exchange; the refusal further down sets up its own answer for the same
        // command.
        firmware().script_once(k.command, CardAnswer{0, k.reply});
        std::vector<int64_t> shown;
        EXPECT_EQ(k.call(card(), shown), 0);
        // Compares length and order as well as values, so a reader that lists one output too few
        // also fails.
        EXPECT_EQ(shown, k.shown);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].bytes, k.request);

        // The card refuses: the same reply under a non-zero status leaves every output at the
        // value it had before the call (-9, 9, or 99 for the copied count).
        firmware().script_once(k.command, CardAnswer{31, k.reply});
        std::vector<int64_t> untouched;
        // The card's own status, 31, must reach the caller unchanged, although the reply carries
        // complete and valid data.
        EXPECT_EQ(k.call(card(), untouched), 31);
        // Without this, an empty list would pass the loop below with nothing checked.
        ASSERT_EQ(untouched.size(), k.shown.size());
        for (int64_t v : untouched) EXPECT_TRUE(v == -9 || v == 9 || v == 99) << v;
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
