// Every hand-written reader of a card reply, on every way its reply can stop short: each row
// names a reader, its whole reply laid out by hand (a distinct non-zero value in every field),
// where a counted reply keeps its count, and a call that hands the reader outputs carved from a
// sentinel-filled arena. Each prefix of the reply data, from the bare 12-byte header to one byte
// short, and the whole reply with its count one above what it carries, must give 18 (or the
// reader's own failure form, which the call turns into 18) with the arena byte for byte as it
// was; the whole reply gives 0 and the values it carries.
//
// Readers whose reply length is itself the amount (the text and byte-block queries) have no
// truncation to refuse and are not rows here; the command rows go through the row unpacker,
// which row_table_test.cpp proves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/card_transfers.h"
#include "card_commands/analog_io.h"
#include "card_commands/axis_read.h"
#include "card_commands/bus_control.h"
#include "card_commands/bus_services.h"
#include "card_commands/card_info.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/cmd_buf.h"
#include "card_commands/compare.h"
#include "card_commands/conti_settings.h"
#include "card_commands/diag_records.h"
#include "card_commands/fieldbus.h"
#include "card_commands/gear_cam.h"
#include "card_commands/homing.h"
#include "card_commands/interp_older.h"
#include "card_commands/io.h"
#include "card_commands/latch.h"
#include "card_commands/layout_table.h"
#include "card_commands/leadscrew_comp.h"
#include "card_commands/motion.h"
#include "card_commands/motion_extended.h"
#include "card_commands/multi_axis.h"
#include "card_commands/planned_move.h"
#include "card_commands/profile_settings.h"
#include "card_commands/robot.h"
#include "card_commands/sorting.h"
#include "card_commands/tables.h"
#include "card_commands/values64_by_id.h"
#include "support/card_fixture.h"
#include "support/reply_sweep.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using mh::card::kCmdParamGet;
using mh::card::kParamFailU64;
using mh::card::MSetting_GetParam;
using mh::card::MSetting_GetParam2;
using mh::card::MSetting_GetParam64;
using mh::card::MSetting_GetParamPair;
using mh::test::CountField;
using mh::test::Data;
using mh::test::Outputs;
using Bytes = std::vector<uint8_t>;

// Ids the readers keep to themselves.
constexpr uint16_t kCmdHandwheelEncoder = 1026;
// The command ids in this group serve as row.command, the id run() scripts the reply under. They
// must equal what the reader itself sends, otherwise the scripted bytes do not belong to the
// exchange being tested.
constexpr uint16_t kCmdHandwheelAxisList = 355;
constexpr uint16_t kCmdHandwheelRatioList = 357;

// Reply data laid out by absolute reply offset (the data starts at byte 12), up to `reply_end`.
class Laid {
public:
    // Takes the end as an absolute reply offset, so the buffer holds reply_end - 12 data bytes:
    // Laid(32) makes 20. An end below 12 would wrap, since the subtraction is unsigned. Bytes that
    // no setter touches stay zero, which some rows rely on for gaps and for fields meant to read
    // 0.
    explicit Laid(size_t reply_end) : bytes_(reply_end - mh::card::kReplyDataOffset, 0) {}
    Laid& u8(size_t off, uint8_t v) { return put(off, v); }
    // The width written follows from the setter's parameter type and not from the literal, so
    // u16(14, 2) lays two bytes and i32(14, 2) would lay four and spill over the next field.
    Laid& u16(size_t off, uint16_t v) { return put(off, v); }
    Laid& i32(size_t off, int32_t v) { return put(off, v); }
    Laid& u32(size_t off, uint32_t v) { return put(off, v); }
    Laid& i64(size_t off, int64_t v) { return put(off, v); }
    Laid& f32(size_t off, float v) { return put(off, v); }
    Laid& f64(size_t off, double v) { return put(off, v); }
    // Lets a finished chain stand directly where a row wants its golden bytes. It hands back a
    // copy, so a Laid may go on being changed or be reused after a row has been built from it.
    operator Bytes() const { return bytes_; }  // NOLINT(google-explicit-constructor)

private:
    // Shared body of the typed setters. It does no range check: off must be at least 12 and off +
    // sizeof(T) must not pass the reply_end given to the constructor. In Laid(32), i32(28, -12)
    // fills buffer bytes 16 to 19, the last four of the twenty.
    template <class T>
    Laid& put(size_t off, T v) {
        // Copied bytewise because card layouts do not keep natural alignment: the rows place f64
        // values at 20 and i64 values at 34. The value goes in using the host's byte order.
        std::memcpy(bytes_.data() + off - mh::card::kReplyDataOffset, &v, sizeof v);
        // Returning the object is what lets a whole reply be written as one chained expression
        // inside a row.
        return *this;
    }
    Bytes bytes_;
};

// One reader under test. Rows are filled by position, so the order of these fields matters: most
// rows stop after expect, and the two trailing members need defaults for that to work. A new field
// belongs at the end, with a default.
struct CardReader {
    // Names the row in the gtest trace, in the log entries and in the message for the whole reply.
    // Where one reader has several rows, a suffix such as "(newer, i64)" tells them apart.
    const char* name;
    // The id the reply is scripted under. For the generic forms, which take the command as an
    // argument, the same number has to be passed inside call.
    uint16_t command;
    Bytes golden;  // reply data from byte 12
    // Offsets here count from the start of the data, not of the reply: {4, 2, 4} is a u16 count at
    // reply byte 16 with four bytes per entry. Left empty where the reply has no count, or where
    // the list sits in fixed places and a higher count would still lie inside the reply.
    std::optional<CountField> count;
    // Returns the status that sweep() judges. For a reader that reports failure through its return
    // value, the lambda translates that value into 18 itself.
    std::function<uint16_t(CardContext*, Outputs&)> call;
    // Reads the arena at the same byte offsets that call handed out, so the two lambdas of a row
    // must be changed together. Empty for readers that only print; sweep() tests for that before
    // calling it.
    std::function<void(const Outputs&)> expect;  // the values of the whole golden reply
    // Adjusts the context before any reply of this row is tried, for instance to a newer card or
    // to three axes. It need not undo anything, as sweep() puts the saved context back.
    std::function<void(CardContext&)> prepare = {};
    // Counted in data bytes, without the header. The default is larger than any reply, so for a
    // row that leaves it alone no prefix counts as complete.
    size_t complete_from = SIZE_MAX;  // see broken_replies
};

// Runs one row at a time against the simulated card. sweep() drives the whole sequence and run()
// performs a single exchange; rows share the fixture's one card context, which is why sweep()
// saves and restores it around each of them.
class CardReplyTruncation : public mh::test::SimCardTest {
protected:
    // The base SetUp comes first because the lines after it work on the firmware and context it
    // provides.
    void SetUp() override {
        SimCardTest::SetUp();
        firmware().clear_scripts();  // the rows answer every exchange themselves
        // Set before any sweep starts, so it is part of the context that sweep() saves and puts
        // back, and it holds for all rows alike.
        ctx().m_dwTimeoutMs = 200;
    }

    // One exchange: script the reply, reset the arena, call the reader. Both the broken replies
    // and the whole one go through here, so the only difference between a refusal and a success is
    // the reply data itself.
    uint16_t run(const CardReader& row, const Bytes& data, Outputs& o) {
        answer(row.command, data);
        // Refilled for each call. Without it a value left by an earlier reply could look like a
        // write by this one, or could satisfy expect although this call wrote nothing.
        o.fill();
        return row.call(card(), o);
    }

    // Tries the broken replies first, then the whole one, and leaves the context as it found it.
    // For MSetting_GetParam, with four data bytes and no count, the broken replies are the
    // prefixes of 0, 1, 2 and 3 bytes. Refusals go to the log and value mismatches go to gtest
    // directly.
    void sweep(const CardReader& row, mh::test::SweepLog& log) {
        // The checks inside the expect lambdas carry only offsets and values; this trace is what
        // ties a failing one to its row.
        SCOPED_TRACE(row.name);
        // A byte copy of the context taken before prepare runs. All rows are swept within one
        // test, so a card type or axis count set for one row would otherwise change the reply
        // length the next reader expects.
        CardContext saved;
        std::memcpy(&saved, &ctx(), sizeof saved);
        // An empty std::function throws when called, so rows without a prepare step have to be
        // skipped here. It must come after the copy above, or the restore would bring back the
        // prepared state.
        if (row.prepare) row.prepare(ctx());
        Outputs o;
        // Each item carries the damaged data together with a text, what, that says how it was
        // damaged. That text is the only record in the log of which prefix or count went wrong.
        for (const auto& broken : mh::test::broken_replies(row.golden, row.count, row.complete_from)) {
            const uint16_t status = run(row, broken.data, o);
            // Success is wrong here and so is any other error code: only 18 shows that the reader
            // noticed the missing bytes and not something else.
            if (status != mh::card::kCardBadReplyLength) {
                log.failed(row.name, broken.what + " gave " + std::to_string(status));
                // The first bad reply is enough to mark the row. Leaving only the inner loop means
                // the whole reply is still tried below and the context is still restored.
                break;
            }
            // Checked even when the status is right, because a reader may store its first fields
            // and only then find the reply too short. The position reported is a byte offset into
            // the arena, to be matched with the offsets used in the row's call.
            if (const auto at = o.first_changed()) {
                log.failed(row.name, broken.what + " gave 18 but wrote output byte " + std::to_string(*at));
                break;
            }
        }
        // Shows that the refusals above came from the damage. A reader that answered 18 to
        // everything would pass the loop and fail here.
        const uint16_t status = run(row, row.golden, o);
        // An EXPECT and not an ASSERT on purpose of control flow: an ASSERT would return from
        // sweep() and skip the restore at its end, so one failing row would upset the ones after
        // it.
        EXPECT_EQ(status, 0) << row.name << ": the whole reply";
        // On a failed status the arena still holds sentinels, and running the value checks would
        // only add a string of mismatches to the one real failure.
        if (status == 0 && row.expect) row.expect(o);
        // Undoes prepare, and also any change the reader itself made to the context during the
        // row.
        std::memcpy(&ctx(), &saved, sizeof saved);
    }
};

// Three axes, all mapped.
void three_axes(CardContext& c) {
    // Both numbers are set together so that the axis count and the mapped count agree. The rows
    // using this lay out exactly three entries, 24 bytes for i64 values or 6 for u16 words;
    // changing the number here means changing those replies too.
    c.m_byAxisNum = 3;
    c.m_byAxisMapCount = 3;
}
// Rows without this run on the fixture's default card type. The difference shows in the reply
// width: Axis_GetPosition reads an i32 by default and an i64 after this call.
void newer(CardContext& c) { c.m_dwCardType = mh::card::kCardType9647; }
void newer_three_axes(CardContext& c) {
    newer(c);
    three_axes(c);
}

// Builds the table of rows. In the calls, o.at<T>(n) is a pointer to byte n of the arena and
// o.get<T>(n) reads it back, so offsets are bytes and not elements: the second double of an array
// at 64 is at 72. Offsets must suit the type's alignment, and arrays must be spaced so that their
// capacities do not overlap.
std::vector<CardReader> card_readers() {
    std::vector<CardReader> rows;
    // Takes the row by value and moves it in. A Data or Laid object used to build the row has by
    // then been turned into its own byte vector, so it can be extended or used for another row.
    const auto add = [&](CardReader r) { rows.push_back(std::move(r)); };

    // ---- analog IO ----
    {
        // 792: axis 12, mode 14, segment 16, first table at 20, second at 276 (f32 each).
        Data d;
        // Four u16 words fill bytes 12 to 19; the last is a zero gap before the table at 20.
        d.u16(0x0102).u16(0x0304).u16(2).u16(0);
        d.f32(1.5f).f32(2.5f);
        // The two values above end at byte 28, so this pads up to the second table at 276. The
        // first table thus has room for (276 - 20) / 4 = 64 values, the capacity passed in the
        // calls below.
        d.zeros(276 - 28);
        d.f32(3.5f).f32(4.5f);
        // The count at reply byte 16 is data offset 4. The reply ends at 284; with the count
        // raised to 3 the second table would need bytes up to 288, so the reader has to refuse it.
        add({"Io_GetAxisDaFollowSpeedExtern", kCmdGetAxisDaFollowSpeedExtern, d, CountField{4, 2, 4},
             [](CardContext* c, Outputs& o) {
                 // Capacity 64 means 512 bytes per output array, so the one at 64 ends at 576,
                 // well before the one at 1024.
                 return Io_GetAxisDaFollowSpeedExtern(c, 1, o.at<FollowTable>(0), o.at<double>(64), o.at<double>(1024),
                                                      64);
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
                 EXPECT_EQ(o.get<uint16_t>(2), 0x0304);
                 EXPECT_EQ(o.get<uint16_t>(4), 2);
                 // 792 hands its first reply table to the caller's second.
                 EXPECT_EQ(o.get<double>(1024), 1.5);
                 // The f32 values are compared as doubles with plain equality. That works because
                 // they are exact in binary; a value such as 0.1 would not compare equal after
                 // widening.
                 EXPECT_EQ(o.get<double>(1032), 2.5);
                 EXPECT_EQ(o.get<double>(64), 3.5);
                 EXPECT_EQ(o.get<double>(72), 4.5);
             }});
        // Same reply bytes as the axis row, but this reader keeps the tables in order: the first
        // reply table lands in the first output, so 1.5 is expected at 64 here and at 1024 above.
        add({"Io_GetNodeDaFollowSpeedExtern", kCmdGetNodeDaFollowSpeedExtern, d, CountField{4, 2, 4},
             [](CardContext* c, Outputs& o) {
                 return Io_GetNodeDaFollowSpeedExtern(c, 3, 1, o.at<FollowTable>(0), o.at<double>(64),
                                                      o.at<double>(1024), 64);
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint16_t>(4), 2);
                 EXPECT_EQ(o.get<double>(64), 1.5);
                 EXPECT_EQ(o.get<double>(1032), 4.5);
             }});
    }
    // 839: mode 12, count 14, points from 16 (f32 value, f32 time).
    add({"Io_GetDaCurve", kCmdGetDaCurve, Data().i16(-7).u16(2).f32(1.25f).f32(10.f).f32(2.25f).f32(20.f),
         CountField{2, 2, 8},
         [](CardContext* c, Outputs& o) {
             // The points are written as value and time pairs of eight bytes, starting at arena
             // byte 8. The second point therefore has its value at 8 + 8 and its time at 8 + 12.
             return Io_GetDaCurve(c, 1, 2, o.at<int16_t>(0), o.at<uint16_t>(2), o.at<CurvePoint>(8), kCurvePointsMax);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int16_t>(0), -7);
             EXPECT_EQ(o.get<uint16_t>(2), 2);
             EXPECT_EQ(o.get<float>(8 + 8), 2.25f);
             EXPECT_EQ(o.get<float>(8 + 12), 20.f);
         }});
    // 841: mode 14, count 20, points from 24.
    add({"Io_GetPwmCurve", kCmdGetPwmCurve,
         Data().u16(0x0A0B).u16(0x0C0D).u32(0x01020304).u16(2).u16(0x0506).f32(1.25f).f32(10.f).f32(2.25f).f32(20.f),
         CountField{8, 2, 8},
         [](CardContext* c, Outputs& o) {
             return Io_GetPwmCurve(c, 1, 2, o.at<uint16_t>(0), o.at<uint16_t>(2), o.at<CurvePoint>(8), kCurvePointsMax);
         },
         [](const Outputs& o) {
             // The mode comes from byte 14, the second word. The different value 0x0A0B at byte 12
             // would show up here if the reader took the first word instead.
             EXPECT_EQ(o.get<uint16_t>(0), 0x0C0D);
             EXPECT_EQ(o.get<uint16_t>(2), 2);
             EXPECT_EQ(o.get<float>(8 + 8), 2.25f);
         }});
    // 495: channel 12, count 14, AD value f64 16, positions f64 from 24.
    add({"Io_GetAdMonitorResult", kCmdGetAdMonitorResult, Data().u16(0x0102).u16(2).f64(-3.5).f64(11.25).f64(-12.5),
         CountField{2, 2, 8},
         [](CardContext* c, Outputs& o) {
             // The outputs are not in reply order: the single f64 at reply byte 16 goes to arena
             // byte 8, the positions from reply byte 24 go to 16 onward. A count of 3 would need
             // the reply to reach byte 48, and it ends at 40.
             return Io_GetAdMonitorResult(c, 1, o.at<uint16_t>(0), o.at<double>(8), o.at<uint16_t>(2), o.at<double>(16),
                                          kAdMonitorPositionsMax);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
             EXPECT_EQ(o.get<uint16_t>(2), 2);
             EXPECT_EQ(o.get<double>(8), -3.5);
             EXPECT_EQ(o.get<double>(24), -12.5);
         }});

    // ---- axis readings ----
    add({"Axis_GetPosition (older, i32)",
         kCmdGetPosition,
         Data().i32(-0x01020304),
         {},
         [](CardContext* c, Outputs& o) { return Axis_GetPosition(c, 2, o.at<int64_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int64_t>(0), -0x01020304); }});
    // Pairs with the row above, where four bytes are a whole reply and the i32 is sign-extended
    // into the 64-bit output. Here the four-byte prefix is only half a value and must be refused,
    // so the reader has to choose its width from the card type and not from what arrived.
    add({"Axis_GetPosition (newer, i64)",
         kCmdGetPosition,
         Data().i64(-0x0102030405060708),
         {},
         [](CardContext* c, Outputs& o) { return Axis_GetPosition(c, 2, o.at<int64_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int64_t>(0), -0x0102030405060708); },
         newer});
    // The reply carries no count, so the length needed comes from the context: three axes of eight
    // bytes, 24 in all. The output capacity of 16 is larger than that and must not be taken as the
    // number to expect.
    add({"Axis_GetPositionAll",
         kCmdGetPosition,
         Data().i64(-0x0102030405060708).i64(0x1112131415161718).i64(-9),
         {},
         [](CardContext* c, Outputs& o) { return Axis_GetPositionAll(c, o.at<int64_t>(8), 16, o.at<uint32_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 3u);
             EXPECT_EQ(o.get<int64_t>(8 + 16), -9);
         },
         newer_three_axes});
    // The raw values are thousandths of the unit here: -2500 becomes -2.5. Only the second axis is
    // compared, along with the number of axes.
    add({"Axis_GetPositionAllUnit",
         kCmdGetPosition,
         Data().i64(1500).i64(-2500).i64(3500),
         {},
         [](CardContext* c, Outputs& o) { return Axis_GetPositionAllUnit(c, o.at<double>(8), 16, o.at<uint32_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 3u);
             EXPECT_EQ(o.get<double>(8 + 8), -2.5);
         },
         newer_three_axes});
    // The all-axes form again takes its length from the three axes set by prepare. The value of
    // the third axis uses all eight bytes, so a reader that kept only the low half would fail.
    add({"Axis_GetEncoderWide (all axes)",
         kCmdGetEncoder,
         Data().i64(7).i64(-8).i64(0x0102030405060708),
         {},
         [](CardContext* c, Outputs& o) {
             return Axis_GetEncoderWide(c, kAllAxes, o.at<int64_t>(8), 16, o.at<uint32_t>(0));
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<int64_t>(8 + 16), 0x0102030405060708); },
         newer_three_axes});
    // This reader returns the value itself and has no status. Since 0 stands for failure, the
    // value in the reply has to be non-zero.
    add({"Axis_GetEncoder (0 on failure)",
         kCmdGetEncoder,
         Data().i64(0x0102030405060708),
         {},
         [](CardContext* c, Outputs& o) {
             const int64_t v = Axis_GetEncoder(c, 1);
             // Translates the failure value into the status sweep() looks for. The arena is
             // written by the lambda and only after this test, so for this form the status is the
             // part that matters.
             if (v == 0) return mh::card::kCardBadReplyLength;
             *o.at<int64_t>(0) = v;
             return uint16_t{0};
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<int64_t>(0), 0x0102030405060708); },
         newer});
    // Same handling as the encoder row, with a 32-bit value and the default card type, so four
    // data bytes make a whole reply.
    add({"Axis_GetTargetPositionLegacy (0 on failure)",
         kCmdGetTargetPosition,
         Data().i32(-0x01020304),
         {},
         [](CardContext* c, Outputs& o) {
             const int32_t v = Axis_GetTargetPositionLegacy(c, 1);
             if (v == 0) return mh::card::kCardBadReplyLength;
             *o.at<int32_t>(0) = v;
             return uint16_t{0};
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(0), -0x01020304); }});
    // One axis yields two u32 values here, eight data bytes, and the output capacity of 2 matches.
    // A prefix holding only the first value must be refused, not handed over as a shorter result.
    add({"Axis_ReadCurrentSpeed (one axis)",
         kCmdReadCurrentSpeed,
         Data().u32(0x01020304).u32(0x05060708),
         {},
         [](CardContext* c, Outputs& o) {
             return Axis_ReadCurrentSpeed(c, 1, o.at<uint32_t>(8), 2, o.at<uint32_t>(0));
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(12), 0x05060708u); }});
    // With all axes selected, the three from prepare give twelve data bytes. The third value is at
    // 8 + 2 * 4 = 16 in the arena.
    add({"Axis_ReadCurrentSpeedNew (all axes)",
         kCmdReadCurrentSpeedNew,
         Data().u32(0x01020304).u32(0x05060708).u32(0x090A0B0C),
         {},
         [](CardContext* c, Outputs& o) {
             return Axis_ReadCurrentSpeedNew(c, kAllAxes, o.at<uint32_t>(8), 16, o.at<uint32_t>(0));
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(16), 0x090A0B0Cu); },
         three_axes});
    add({"Motion_GetHandwheelEncoderPositon (0 on failure)",
         kCmdHandwheelEncoder,
         Data().i64(-0x0102030405060708),
         {},
         [](CardContext* c, Outputs& o) {
             // The value is negative, so the sign must survive the full 64 bits, and non-zero,
             // because 0 is read as failure by the next line.
             const int64_t v = Motion_GetHandwheelEncoderPositon(c, 1);
             if (v == 0) return mh::card::kCardBadReplyLength;
             *o.at<int64_t>(0) = v;
             return uint16_t{0};
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<int64_t>(0), -0x0102030405060708); }});

    // ---- bus services ----
    // 1060: value i32 12, count u32 16, records of 12 bytes from 20 (i16, i16, i16, pad, i32).
    add({"Bus_GetDetailStateInfo", kCmdGetDetailStateInfo,
         Data().i32(-0x01020304).u32(2).i16(1).i16(2).i16(3).u16(0x0909).i32(4).i16(5).i16(6).i16(7).u16(0x0909).i32(8),
         CountField{4, 4, 12},
         [](CardContext* c, Outputs& o) {
             // The 12-byte records are split into one output array per field, so the second
             // record's values sit at index 1 of each: its third i16 at 192 + 2 and its i32 at 256
             // + 4. The 0x0909 words in the reply are gap filler and should appear in no output.
             return Bus_GetDetailStateInfo(c, 1, 2, o.at<int32_t>(0), o.at<uint32_t>(4), o.at<int16_t>(64),
                                           o.at<int16_t>(128), o.at<int16_t>(192), o.at<int32_t>(256), 16);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), -0x01020304);
             EXPECT_EQ(o.get<uint32_t>(4), 2u);
             EXPECT_EQ(o.get<int16_t>(194), 7);
             EXPECT_EQ(o.get<int32_t>(260), 8);
         }});
    {
        // 971: total i32 12, count u32 16, records of 40 bytes from 20.
        Data d;
        d.i32(0x0A0B0C0D).u32(2);
        // Each record adds up to 8 + 4 + 2 + 2 + 6 * 4 = 40 bytes, the stride given in the count
        // field below. Adding k makes the second record differ from the first in every field
        // except the 0x0909 filler, so a wrong stride shows.
        for (int k = 0; k < 2; ++k) {
            d.i64(static_cast<int64_t>(0x0102030405060708ull + k))
                .i32(10 + k)
                .u16(static_cast<uint16_t>(20 + k))
                .u16(0x0909)
                .i32(30 + k)
                .i32(40 + k)
                .i32(50 + k)
                .i32(60 + k)
                .i32(70 + k)
                .i32(80 + k);
        }
        add({"Bus_GetStateRecordInfo", kCmdGetStateRecordInfo, d, CountField{4, 4, 40},
             [](CardContext* c, Outputs& o) {
                 // One array per record field, with room for four records as the last member says.
                 // The arrays are 64 bytes apart, so four u64 values, 32 bytes, fit without
                 // touching the next one.
                 const StateRecords records{
                     o.at<uint64_t>(64),
                     o.at<int32_t>(128),
                     o.at<uint16_t>(192),
                     o.at<int32_t>(256),
                     o.at<int32_t>(320),
                     {o.at<int32_t>(384), o.at<int32_t>(448), o.at<int32_t>(512), o.at<int32_t>(576)},
                     4};
                 return Bus_GetStateRecordInfo(c, 1, 4, 0, o.at<int32_t>(0), o.at<uint16_t>(4), records);
             },
             [](const Outputs& o) {
                 // The checks after the total and the count all look at the second record: 72 is
                 // the second u64, and 580 the second entry of the last array, which holds 80 + 1.
                 EXPECT_EQ(o.get<int32_t>(0), 0x0A0B0C0D);
                 EXPECT_EQ(o.get<uint16_t>(4), 2);
                 EXPECT_EQ(o.get<uint64_t>(72), 0x0102030405060709ull);
                 EXPECT_EQ(o.get<uint16_t>(194), 21);
                 EXPECT_EQ(o.get<int32_t>(580), 81);
             }});
    }
    // 1094: word count u16 12, words from 14.
    add({"Bus_UdpSendData", kCmdUdpSend, Data().u16(2).u16(0x0102).u16(0x0304), CountField{0, 2, 2},
         [](CardContext* c, Outputs& o) {
             // One word goes out while two come back, so the amount received has to come from the
             // reply's own count and not from the number sent.
             const uint16_t send[1] = {5};
             return Bus_UdpSendData(c, 1, 1, send, o.at<uint16_t>(0), o.at<uint16_t>(8));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint16_t>(10), 0x0304);
         }});

    // ---- card information ----
    {
        Data d;
        // Word i consists of the byte i + 1 four times over, so a word read from a shifted
        // position cannot pass as its neighbour. The last one, i = 22, is 0x17171717.
        for (uint32_t i = 0; i < 23; ++i) d.u32(0x01010101u * (i + 1));
        // Eleven words from 44 data bytes on (the short form); the long form's 23 words.
        CardReader r{
            "System_GetCardInfoRecord",
            kCmdCardInfoRecord,
            d,
            {},
            [](CardContext* c, Outputs& o) { return System_GetCardInfoRecord(c, o.at<mh::card::CardInfoRecord>(0)); },
            [](const Outputs& o) {
                EXPECT_EQ(o.get<uint32_t>(0), 0x01010101u);
                EXPECT_EQ(o.get<uint32_t>(4 * 22), 0x17171717u);
            }};
        // The constant is an absolute reply length, so the header is taken off to get data bytes,
        // 44. From there on a prefix is a complete short form that the reader accepts, and
        // expecting 18 for it would be wrong; only the shorter ones count as broken.
        r.complete_from = kInfoShortReplyLength - mh::card::kReplyDataOffset;
        add(r);
    }

    // ---- parameters ----
    add({"MSetting_GetParam",
         kCmdParamGet,
         Data().u32(0x01020304),
         {},
         [](CardContext* c, Outputs& o) { return MSetting_GetParam(c, 7, 1, o.at<uint32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});
    // The pair sits behind a leading word: 0x0A0B0C0D at byte 12 is skipped and the values come
    // from 16 and 20. Twelve data bytes are needed although only eight are handed over.
    add({"MSetting_GetParamPair",
         kCmdParamGet,
         Data().u32(0x0A0B0C0D).u32(0x01020304).u32(0x05060708),
         {},
         [](CardContext* c, Outputs& o) {
             return MSetting_GetParamPair(c, 7, 1, o.at<uint32_t>(0), o.at<uint32_t>(4));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u);
             EXPECT_EQ(o.get<uint32_t>(4), 0x05060708u);
         }});
    add({"MSetting_GetParam64 (fails to 0xFFFFFFFF)",
         kCmdParamGet,
         Data().i64(static_cast<int64_t>(0x0102030405060708ull)),
         {},
         [](CardContext* c, Outputs& o) {
             // Read into a local because this reader does write its output on failure: it stores
             // kParamFailU64 there. Pointing it at the arena would count as a forbidden write.
             uint64_t v = 0;
             const uint16_t s = MSetting_GetParam64(c, 7, 1, &v);
             // Both halves of the failure form are checked. If the status is non-zero but the fail
             // value is missing, 0xEEEE goes back instead, which is not 18 and so marks the row as
             // failed.
             if (s != 0) return v == kParamFailU64 ? s : uint16_t{0xEEEE};
             *o.at<uint64_t>(0) = v;
             return s;
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint64_t>(0), 0x0102030405060708ull); }});
    add({"MSetting_GetParam2",
         kCmdParamGet,
         Data().u32(0x01020304),
         {},
         [](CardContext* c, Outputs& o) { return MSetting_GetParam2(c, 7, 1, 2, o.at<uint32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});

    // ---- the generic query forms ----
    constexpr uint16_t kAny = 4321;  // the forms read whatever command they are given
    // The smallest reply in the table: one data byte, so the only broken form is the bare header.
    add({"card_query_id_u8",
         kAny,
         Data().u8(0xA7),
         {},
         [](CardContext* c, Outputs& o) { return mh::card::card_query_id_u8(c, kAny, o.at<uint8_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint8_t>(0), 0xA7); }});
    add({"card_query_id_u8_u16",
         kAny,
         Data().u16(0x0102),
         {},
         [](CardContext* c, Outputs& o) { return mh::card::card_query_id_u8_u16(c, kAny, 3, o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(0), 0x0102); }});
    add({"card_query_id_u32",
         kAny,
         Data().u32(0x01020304),
         {},
         [](CardContext* c, Outputs& o) { return mh::card::card_query_id_u32(c, kAny, o.at<uint32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});
    // The value is taken from byte 16 and the word at 12 is passed over, so a reply of four data
    // bytes already holds an i32 but not the one wanted, and it must be refused.
    add({"card_query_id_u16_i32at16",
         kAny,
         Data().u32(0x0A0B0C0D).i32(-0x01020304),
         {},
         [](CardContext* c, Outputs& o) { return mh::card::card_query_id_u16_i32at16(c, kAny, 3, o.at<int32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(0), -0x01020304); }});
    add({"card_query_id_f32",
         kAny,
         Data().f32(-1.75f),
         {},
         [](CardContext* c, Outputs& o) { return mh::card::card_query_id_f32(c, kAny, o.at<float>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<float>(0), -1.75f); }});
    // A u32 count, then that many i32 values. The reply carries 12 data bytes; with the count
    // raised to 3 it would need 16. The output capacity of 16 is large enough that the refusal has
    // to come from the reply's length.
    add({"card_query_id_u16_i32s", kAny, Data().u32(2).i32(-0x01020304).i32(0x05060708), CountField{0, 4, 4},
         [](CardContext* c, Outputs& o) {
             return mh::card::card_query_id_u16_i32s(c, kAny, 3, o.at<int32_t>(8), 16, o.at<uint32_t>(0));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 2u);
             EXPECT_EQ(o.get<int32_t>(12), 0x05060708);
         }});
    add({"card_query_id_u16_axis_words",
         kAny,
         Data().u16(0x0102).u16(0x0304).u16(0x0506),
         {},
         [](CardContext* c, Outputs& o) {
             return mh::card::card_query_id_u16_axis_words(c, kAny, 1, o.at<uint16_t>(8), 16, o.at<uint32_t>(0));
         },
         [](const Outputs& o) {
             // The amount reported is in bytes, not words: three axes of one u16 each give 6. The
             // third word is at 8 + 4 = 12.
             EXPECT_EQ(o.get<uint32_t>(0), 6u);
             EXPECT_EQ(o.get<uint16_t>(12), 0x0506);
         },
         three_axes});
    // The word at byte 12 is not treated as a count; the values start at 16 and their number is
    // the 2 asked for in the call. The reported amount is in values.
    add({"card_query_id_i32s_i32s",
         kAny,
         Data().u32(0x0A0B0C0D).i32(-0x01020304).i32(0x05060708),
         {},
         [](CardContext* c, Outputs& o) {
             const int32_t in[1] = {9};
             return mh::card::card_query_id_i32s_i32s(c, kAny, in, 1, o.at<int32_t>(8), 2, o.at<uint32_t>(0));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 2u);
             EXPECT_EQ(o.get<int32_t>(12), 0x05060708);
         }});
    add({"card_query_id_i32_u16",
         kAny,
         Data().u16(0x0102),
         {},
         [](CardContext* c, Outputs& o) { return mh::card::card_query_id_i32_u16(c, kAny, -3, o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(0), 0x0102); }});
    add({"card_query_id_u8_i32s", kAny, Data().u32(2).i32(-0x01020304).i32(0x05060708), CountField{0, 4, 4},
         [](CardContext* c, Outputs& o) {
             return mh::card::card_query_id_u8_i32s(c, kAny, 3, o.at<int32_t>(8), 16, o.at<uint32_t>(0));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 2u);
             EXPECT_EQ(o.get<int32_t>(8), -0x01020304);
         }});
    add({"card_query_id_i32s", kAny, Data().u32(2).i32(-0x01020304).i32(0x05060708), CountField{0, 4, 4},
         [](CardContext* c, Outputs& o) {
             return mh::card::card_query_id_i32s(c, kAny, o.at<int32_t>(8), 16, o.at<uint32_t>(0));
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(12), 0x05060708); }});
    // The number of bytes wanted, 3, comes from the caller. A shorter reply is therefore an error
    // here and not just a smaller amount.
    add({"card_query_id_bytes_bytes",
         kAny,
         Data().u8(1).u8(2).u8(3),
         {},
         [](CardContext* c, Outputs& o) {
             const uint8_t in[2] = {7, 8};
             return mh::card::card_query_id_bytes_bytes(c, kAny, in, 2, o.at<uint8_t>(8), 3, o.at<uint32_t>(0));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 3u);
             EXPECT_EQ(o.get<uint8_t>(10), 3);
         }});
    add({"card_query_id_u16s_bytes",
         kAny,
         Data().u16(0x0102).u16(0x0304),
         {},
         [](CardContext* c, Outputs& o) {
             const uint16_t in[1] = {7};
             return mh::card::card_query_id_u16s_bytes(c, kAny, in, 1, o.at<uint16_t>(8), 2, o.at<uint32_t>(0));
         },
         [](const Outputs& o) {
             // Two u16 words were asked for and the amount comes back as 4, in bytes. The second
             // word is still found at 8 + 2.
             EXPECT_EQ(o.get<uint32_t>(0), 4u);
             EXPECT_EQ(o.get<uint16_t>(10), 0x0304);
         }});
    add({"card_query_bus_errcode (0 on failure)",
         1010,
         Data().u16(0x0102),
         {},
         [](CardContext* c, Outputs& o) {
             // Starts at a value that is neither 0 nor the code in the reply, so it can be seen
             // whether the reader really cleared it on failure. A local is used because that
             // clearing would otherwise disturb the arena.
             uint16_t v = 0xEEEE;
             const uint16_t s = mh::card::card_query_bus_errcode(c, 1, &v);
             // A failing call must also have set the code to 0. If it did not, 0xEEEE replaces the
             // status and the sweep records the row as failed.
             if (s != 0) return v == 0 ? s : uint16_t{0xEEEE};
             *o.at<uint16_t>(0) = v;
             return s;
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(0), 0x0102); }});
    // The code lies at byte 16, behind a word that is skipped, so six data bytes are needed. The
    // reader returns only the code, and its "unknown" value has to be translated into 18.
    add({"card_query_axis_errcode (unknown on failure)",
         1031,
         Data().u32(0x0A0B0C0D).u16(0x0102),
         {},
         [](CardContext* c, Outputs& o) {
             const uint16_t v = mh::card::card_query_axis_errcode(c, 1);
             if (v == mh::card::kErrcodeUnknown) return mh::card::kCardBadReplyLength;
             *o.at<uint16_t>(0) = v;
             return uint16_t{0};
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(0), 0x0102); }});

    // ---- command buffer groups ----
    // 2020: first u16 12, count u16 14, values u16 from 16.
    add({"CmdBuf_GetGroupConfig", kCmdCmdBufGetGroupConfig, Data().u16(0x0102).u16(2).u16(0x0304).u16(0x0506),
         CountField{2, 2, 2},
         [](CardContext* c, Outputs& o) {
             // The list output has no capacity argument in this call, so its length rests on the
             // count in the reply alone. Three values would need bytes up to 22, while the reply
             // ends at 20.
             return CmdBuf_GetGroupConfig(c, 1, o.at<uint16_t>(0), o.at<uint16_t>(2), o.at<uint16_t>(8));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
             EXPECT_EQ(o.get<uint16_t>(2), 2);
             EXPECT_EQ(o.get<uint16_t>(10), 0x0506);
         }});
    // 2021: state u16 12, i32 16, i32 20, u8 24, u8 25.
    add({"CmdBuf_GetGroupRunInfo",
         kCmdCmdBufGetGroupRunInfo,
         Data().u16(0x0102).u16(0x0909).i32(-0x01020304).i32(0x05060708).u8(0x0A).u8(0x0B),
         {},
         [](CardContext* c, Outputs& o) {
             return CmdBuf_GetGroupRunInfo(c, 1, o.at<uint16_t>(0), o.at<int32_t>(4), o.at<int32_t>(8),
                                           o.at<uint16_t>(12), o.at<uint16_t>(14));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
             EXPECT_EQ(o.get<int32_t>(8), 0x05060708);
             // The two flag bytes at 24 and 25 are widened into u16 outputs. Comparing the full
             // u16 also catches a sentinel byte left in the upper half.
             EXPECT_EQ(o.get<uint16_t>(12), 0x0A);
             EXPECT_EQ(o.get<uint16_t>(14), 0x0B);
         }});

    // ---- bus master ----
    // 973: six u16 words from 12; 1102 the first two.
    add({"Bus_GetSystemTime",
         kCmdBusGetSystemTime,
         Data().u16(0x0102).u16(0x0304).u16(0x0506).u16(0x0708).u16(0x090A).u16(0x0B0C),
         {},
         [](CardContext* c, Outputs& o) {
             // The reader takes a reference to an array of exactly six words, while the arena
             // gives a plain pointer, so the pointer is recast to the array type. The twelve bytes
             // from offset 0 must be free of other outputs.
             return Bus_GetSystemTime(c, *reinterpret_cast<uint16_t(*)[6]>(o.at<uint16_t>(0)));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
             EXPECT_EQ(o.get<uint16_t>(10), 0x0B0C);
         }});
    add({"Bus_GetAliasAddressEnable",
         kCmdBusAliasEnableQuery,
         Data().u16(0x0102).u16(0x0304),
         {},
         [](CardContext* c, Outputs& o) {
             // The same recast for a two-word array. The reply is the shortest that can fill it,
             // four data bytes.
             return Bus_GetAliasAddressEnable(c, *reinterpret_cast<uint16_t(*)[2]>(o.at<uint16_t>(0)));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
             EXPECT_EQ(o.get<uint16_t>(2), 0x0304);
         }});
    // 1002 on an older card: two i16 counts, the block being the reply length less 14.
    add({"Bus_GetTotalIoNum (older card)",
         kCmdBusTotalIoNum,
         Data().i16(0x0102).i16(-0x0304).u16(0x0506),
         {},
         [](CardContext* c, Outputs& o) { return Bus_GetTotalIoNum(c, o.at<int16_t>(0), o.at<int16_t>(2)); },
         [](const Outputs& o) {
             // The third word in the reply is there for its length only. With it the reply is 18
             // bytes, and 18 - 14 = 4 covers both counts; at 16 bytes the block would be 2 and the
             // second count would be missing.
             EXPECT_EQ(o.get<int16_t>(0), 0x0102);
             EXPECT_EQ(o.get<int16_t>(2), -0x0304);
         }});
    // On a newer card the two counts alone make a whole reply, four data bytes, where the row
    // above still refuses the same length.
    add({"Bus_GetTotalIoNum (newer card)",
         kCmdBusTotalIoNum,
         Data().i16(0x0102).i16(-0x0304),
         {},
         [](CardContext* c, Outputs& o) { return Bus_GetTotalIoNum(c, o.at<int16_t>(0), o.at<int16_t>(2)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int16_t>(2), -0x0304); },
         newer});
    // 1117: u32 count 12 (the record's three), i32 values from 16.
    add({"Bus_GetHotConnectMode", kCmdBusHotConnectMode, Data().u32(3).i32(-1).i32(0x01020304).i32(7),
         CountField{0, 4, 4, true},
         [](CardContext* c, Outputs& o) {
             // The output is a fixed array of three, so the arena pointer is recast as in the bus
             // master rows above. The count in the reply has to be exactly the three the record
             // holds, which is why its count field is marked with the extra flag.
             return Bus_GetHotConnectMode(c, *reinterpret_cast<std::array<int32_t, 3>*>(o.at<int32_t>(0)));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), -1);
             EXPECT_EQ(o.get<int32_t>(4), 0x01020304);
             EXPECT_EQ(o.get<int32_t>(8), 7);
         }});
    add({"Bus_GetMasterState",
         kCmdBusMasterState,
         Data().u32(0x01020304),
         {},
         [](CardContext* c, Outputs& o) { return Bus_GetMasterState(c, o.at<uint32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});
    // The number of words wanted is passed in, and there is no count in the reply. Two words are
    // asked for, so a reply with only the first is short.
    add({"Bus_GetAxisNodeAddress",
         kCmdBusAxisNodeAddress,
         Data().u16(0x0102).u16(0x0304),
         {},
         [](CardContext* c, Outputs& o) { return Bus_GetAxisNodeAddress(c, 1, o.at<uint16_t>(0), 2); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(2), 0x0304); }});
    // Here the capacity is 16 but the length needed is three words, one for each axis set by
    // prepare.
    add({"Bus_GetAxisTypes",
         kCmdBusAxisType,
         Data().u16(0x0102).u16(0x0304).u16(0x0506),
         {},
         [](CardContext* c, Outputs& o) { return Bus_GetAxisTypes(c, 1, o.at<uint16_t>(0), 16); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(4), 0x0506); },
         three_axes});
    // 718: the answer mask, eight bytes from 12.
    add({"Bus_PdoBufferStartMulti",
         kCmdPdoBufferStartMulti,
         Data().u32(0x00000005).u32(0x80000000),
         {},
         [](CardContext* c, Outputs& o) {
             // Chosen to reach both halves of the mask: axis 0 is bit 0 and axis 1 is bit 1 of the
             // first word, 5, so they give 1 and 0. Axis 63 is bit 31 of the second word,
             // 0x80000000, and gives 1. Reading only the first four bytes would lose it.
             const uint16_t axes[3] = {0, 1, 63};
             return Bus_PdoBufferStartMulti(c, 3, axes, o.at<int16_t>(0));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int16_t>(0), 1);
             EXPECT_EQ(o.get<int16_t>(2), 0);
             EXPECT_EQ(o.get<int16_t>(4), 1);
         }});

    // ---- diagnosis ----
    {
        Data d;
        d.u16(0x0102).u16(0x0909);
        // Eight values in which all four bytes change with i, up to -0x08080808. Being negative,
        // they also show whether the sign is kept.
        for (int32_t i = 1; i <= 8; ++i) d.i32(-0x01010101 * i);
        add({"Diag_GetMotionDataRecord",
             kCmdMotionDataRecord,
             d,
             {},
             [](CardContext* c, Outputs& o) { return Diag_GetMotionDataRecord(c, o.at<MotionDataBlock>(0)); },
             [](const Outputs& o) {
                 // The first and last fields are compared, which pins both ends of the block: the
                 // u16 at reply byte 12 and the eighth i32, ending at byte 48.
                 const auto b = o.get<MotionDataBlock>(0);
                 EXPECT_EQ(b.block_num, 0x0102);
                 EXPECT_EQ(b.error_pos, -0x08080808);
             }});
    }
    {
        // 191: count i32 12, extra i32 16, first samples i32 from 20, second from 60.
        Data d;
        d.i32(2).i32(-0x01020304).i32(11).i32(12);
        // The first samples end at 28 and the second ones start at 60, so the first table has (60
        // - 20) / 4 = 10 places. The reply ends at 68; a count of 3 would need the second table to
        // reach 72.
        d.zeros(60 - 28);
        d.i32(21).i32(22);
        add({"Diag_ReadTraceData", kCmdTraceData, d, CountField{0, 4, 4},
             [](CardContext* c, Outputs& o) {
                 // The count goes to arena byte 0 and the extra value to 4. The i32 samples come
                 // back as doubles, so the second of each array is eight bytes on, at 72 and 264.
                 return Diag_ReadTraceData(c, 1, 2, o.at<int32_t>(0), o.at<double>(64), o.at<double>(256),
                                           o.at<int32_t>(4));
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<int32_t>(0), 2);
                 EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
                 EXPECT_EQ(o.get<double>(72), 12.0);
                 EXPECT_EQ(o.get<double>(264), 22.0);
             }});
    }
    // 191 (float form): count i32 12, records of u32 and three f32 from 16.
    add({"Diag_ReadTraceDataFloat", kCmdTraceData,
         Data().i32(2).u32(0x0102).f32(1.5f).f32(2.5f).f32(3.5f).u32(0x0304).f32(4.5f).f32(5.5f).f32(6.5f),
         CountField{0, 4, 16},
         [](CardContext* c, Outputs& o) {
             // Each 16-byte record is spread over four double arrays. The second record's u32 is
             // at 64 + 8 and its last f32 at 768 + 8.
             return Diag_ReadTraceDataFloat(c, 1, 16, o.at<double>(64), o.at<double>(256), o.at<double>(512),
                                            o.at<double>(768), o.at<int32_t>(0));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), 2);
             EXPECT_EQ(o.get<double>(72), double{0x0304});
             EXPECT_EQ(o.get<double>(776), 6.5);
         }});
    {
        Data d;
        // Each byte's value is its own absolute reply offset, so a shifted copy is visible at
        // once. The index is a uint8_t, which requires kAxisDebugRecordBytes to stay at 255 or
        // below; beyond that the loop would not end.
        for (uint8_t i = 12; i < kAxisDebugRecordBytes; ++i) d.u8(i);
        add({"Diag_GetAxisDebugState",
             kCmdAxisDebugState,
             d,
             {},
             [](CardContext* c, Outputs& o) { return Diag_GetAxisDebugState(c, 1, o.at<uint8_t>(0)); },
             [](const Outputs& o) {
                 // The record keeps absolute offsets too: reply byte 12 is found at record byte
                 // 12, not at 0.
                 EXPECT_EQ(o.get<uint8_t>(12), 12);
                 EXPECT_EQ(o.get<uint8_t>(kAxisDebugRecordBytes - 1), kAxisDebugRecordBytes - 1);
             }});
    }
    {
        Data d;
        // The offsets run past 255, and the cast alone would turn 256 into 0. Setting the lowest
        // bit keeps all bytes non-zero; 256 becomes 1.
        for (size_t i = 12; i < 380; ++i) d.u8(static_cast<uint8_t>(i | 1));
        // The reader only prints, so there is no output pointer to pass and nothing to compare
        // afterwards. What the sweep can judge here is the status: 18 for each of the shorter
        // replies and 0 for the whole one.
        add({"MSetting_Get_Diagnosis_Record_Data (printed)",
             kCmdDiagnosisRecord,
             d,
             {},
             [](CardContext* c, Outputs&) { return MSetting_Get_Diagnosis_Record_Data(c, 3); },
             {}});
    }
    {
        Data d;
        // Bytes 12 to 167, that is 156 data bytes, form the whole reply of the printed log record.
        // Its command id is shared with the count query below, which needs only eight bytes, so
        // the two readers need different lengths for the same id.
        for (size_t i = 12; i < 168; ++i) d.u8(static_cast<uint8_t>(i | 1));
        add({"Diag_PrintDiagnosisLogRecord (printed)",
             kCmdDiagnosisLog,
             d,
             {},
             [](CardContext* c, Outputs&) { return Diag_PrintDiagnosisLogRecord(c, 1, 3); },
             {}});
    }
    // The count is at byte 16, behind a word that is not used, and it is signed. Four data bytes
    // are therefore still too short.
    add({"Diag_GetDiagnosisLogCount",
         kCmdDiagnosisLog,
         Data().u32(0x0A0B0C0D).i32(-0x01020304),
         {},
         [](CardContext* c, Outputs& o) { return Diag_GetDiagnosisLogCount(c, 1, o.at<int32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(0), -0x01020304); }});

    // ---- fieldbus lists, scans and PDOs ----
    // Counted lists: u16 count 12, u16 entries from 14.
    const Bytes list3 = Data().u16(3).u16(0x0102).u16(0x0304).u16(0x0506);
    // Shared by the four counted-list rows that follow, which obliges them to place the count at
    // arena byte 0 and the entries at 8. The third entry is then at 8 + 2 * 2 = 12.
    const auto list_expect = [](const Outputs& o) {
        EXPECT_EQ(o.get<uint16_t>(0), 3);
        EXPECT_EQ(o.get<uint16_t>(8 + 4), 0x0506);
    };
    // The readers do not agree on the order of their outputs: this one takes the entries before
    // the count, the next three the count first. The arena offsets follow that order, so the
    // shared checks still fit.
    add({"Bus_StartConnect", kCmdBusStartConnect, list3, CountField{0, 2, 2},
         [](CardContext* c, Outputs& o) { return Bus_StartConnect(c, 1, o.at<uint16_t>(8), o.at<uint16_t>(0)); },
         list_expect});
    add({"Bus_GetSameAliasAddressSlaves", kCmdBusSameAliasSlaves, list3, CountField{0, 2, 2},
         [](CardContext* c, Outputs& o) {
             return Bus_GetSameAliasAddressSlaves(c, o.at<uint16_t>(0), o.at<uint16_t>(8));
         },
         list_expect});
    add({"Bus_GetExcludeSlaveList", kCmdBusExcludeSlaveList, list3, CountField{0, 2, 2},
         [](CardContext* c, Outputs& o) { return Bus_GetExcludeSlaveList(c, o.at<uint16_t>(0), o.at<uint16_t>(8)); },
         list_expect});
    // The 2 is the caller's selection and goes out with the request; the three entries that come
    // back depend on the reply's count alone.
    add({"Bus_GetHotConnectGroupSlaves", kCmdBusHotConnectGroupSlaves, list3, CountField{0, 2, 2},
         [](CardContext* c, Outputs& o) {
             return Bus_GetHotConnectGroupSlaves(c, 2, o.at<uint16_t>(0), o.at<uint16_t>(8));
         },
         list_expect});
    // The paged scan: the first page's u16 at 12 is the total, each page's the entries it
    // carries from byte 16 (one page answers both here).
    add({"Bus_StartConnectExPaged", kCmdBusStartConnectEx, Data().u16(2).u16(0x0909).u16(0x0102).u16(0x0304),
         CountField{0, 2, 2},
         [](CardContext* c, Outputs& o) { return Bus_StartConnectExPaged(c, 1, o.at<uint16_t>(8), o.at<uint16_t>(0)); },
         [](const Outputs& o) {
             // The entries begin at byte 16, after a filler word at 14, unlike the counted lists
             // above, where they begin at 14. If the reader used the other start, 0x0909 would
             // turn up as the first entry.
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint16_t>(8), 0x0102);
             EXPECT_EQ(o.get<uint16_t>(10), 0x0304);
         }});
    // Uses the same command id as the plain Bus_StartConnect row but the paged layout, so the
    // reader and not the command decides whether entries start at 14 or 16.
    add({"Bus_StartConnectPaged", kCmdBusStartConnect, Data().u16(2).u16(0x0909).u16(0x0102).u16(0x0304),
         CountField{0, 2, 2},
         [](CardContext* c, Outputs& o) { return Bus_StartConnectPaged(c, 1, o.at<uint16_t>(8), o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(10), 0x0304); }});
    // Identity tables: u16 count 12, then the bytes to the reply's end.
    add({"Bus_GetVendorInfo",
         kCmdBusVendorInfo,
         Data().u16(0x0102),
         {},
         [](CardContext* c, Outputs& o) { return Bus_GetVendorInfo(c, 1, o.at<uint8_t>(8), o.at<int16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int16_t>(0), 0x0102); }});
    // Three words are requested and the amount reported is 3, counted in words. The reply has no
    // count of its own, so its length is checked against the request.
    add({"Bus_ReadRxPdoExtra",
         kCmdBusReadRxPdoExtra,
         Data().u16(0x0102).u16(0x0304).u16(0x0506),
         {},
         [](CardContext* c, Outputs& o) {
             return Bus_ReadRxPdoExtra(c, 1, 0x10, 3, o.at<uint16_t>(8), o.at<uint32_t>(0));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 3u);
             EXPECT_EQ(o.get<uint16_t>(12), 0x0506);
         }});
    // The length asked for is 24 bits, so three data bytes are the whole reply, and the third one
    // is compared.
    add({"Bus_ReadTxPdo",
         kCmdBusReadTxPdo,
         Data().u8(1).u8(2).u8(3),
         {},
         [](CardContext* c, Outputs& o) { return Bus_ReadTxPdo(c, 1, 2, 0x6041, 0, 24, o.at<uint8_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint8_t>(2), 3); }});
    {
        Data d;
        // Each byte is its position plus one, which avoids a zero at the start, and so the last
        // byte equals the record's length. The uint8_t index needs that length to stay below 255.
        for (uint8_t i = 1; i <= kBusLogRecordBytes; ++i) d.u8(i);
        add({"Bus_GetLog",
             kCmdBusGetLog,
             d,
             {},
             [](CardContext* c, Outputs& o) { return Bus_GetLog(c, 1, 2, o.at<uint8_t>(0)); },
             [](const Outputs& o) { EXPECT_EQ(o.get<uint8_t>(kBusLogRecordBytes - 1), kBusLogRecordBytes); }});
    }
    // 1062: u16 count 12, setting i32 16, u16 pairs from 20.
    add({"Bus_GetPdoTrace", kCmdBusGetPdoTrace, Data().u16(2).u16(0x0909).i32(-0x01020304).u16(1).u16(2).u16(3).u16(4),
         CountField{0, 2, 4},
         [](CardContext* c, Outputs& o) {
             // The u16 pairs are separated into two arrays: (1, 2) and (3, 4) become 1, 3 at 64
             // and 2, 4 at 1024. A pair is four bytes, the stride in the count field.
             return Bus_GetPdoTrace(c, 1, 2, o.at<uint16_t>(0), o.at<int32_t>(4), o.at<uint16_t>(64),
                                    o.at<uint16_t>(1024));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
             EXPECT_EQ(o.get<uint16_t>(66), 3);
             EXPECT_EQ(o.get<uint16_t>(1026), 4);
         }});
    // 1067: u32 byte count 12, the bytes from 16.
    add({"Bus_ReadPdoTraceData", kCmdBusReadPdoTraceData, Data().u32(3).u8(1).u8(2).u8(3), CountField{0, 4, 1},
         [](CardContext* c, Outputs& o) {
             // The count here is in bytes, so raising it by one asks for a single byte more than
             // the reply carries, the tightest case a counted reply can give.
             return Bus_ReadPdoTraceData(c, 1, 2, 0, 1, o.at<uint8_t>(8), 64, o.at<uint32_t>(0));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 3u);
             EXPECT_EQ(o.get<uint8_t>(10), 3);
         }});

    // ---- cam tables ----
    {
        // 673: total u16 14, count u16 18, first f64 20, second f64 28, five f64[10] from 36,
        // then u16[10] types. Two points: the first packet holds the whole table.
        Data d;
        // Gives bytes 12 to 35: filler, the total, filler, the count of this packet, then the two
        // f64 values. The total and the count are equal, which is what lets one packet finish the
        // table.
        d.u16(0x0909).u16(2).u16(0x0909).u16(2).f64(1.5).f64(-2.5);
        // Each of the five arrays has ten places of eight bytes. Two are filled and 64 bytes of
        // zeros stand for the other eight, so the types begin at 36 + 5 * 80 = 436. Array a holds
        // 10(a + 1) + 1 and + 2, giving 11, 12 up to 51, 52.
        for (int a = 0; a < 5; ++a) {
            d.f64(10.0 * (a + 1) + 1).f64(10.0 * (a + 1) + 2);
            d.zeros(8 * 8);
        }
        d.u16(0x0102).u16(0x0304);
        // The count is at byte 18, data offset 6, and one point takes 42 bytes: five f64 and one
        // u16.
        add({"Cam_ReadPointsPacket", kCmdCamPointsRead, d, CountField{6, 2, 42},
             [](CardContext* c, Outputs& o) {
                 // The output arrays are 64 bytes apart, room for eight doubles each, and the two
                 // points of the reply stay well inside that.
                 const CamPointArrays p{o.at<double>(64),  o.at<double>(128), o.at<double>(192),
                                        o.at<double>(256), o.at<double>(320), o.at<uint16_t>(384)};
                 return Cam_ReadPointsPacket(c, 1, o.at<uint16_t>(0), o.at<double>(8), o.at<double>(16), p);
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint16_t>(0), 2);
                 EXPECT_EQ(o.get<double>(8), 1.5);
                 EXPECT_EQ(o.get<double>(16), -2.5);
                 // The second point in the first and in the last of the five arrays, 12 and 52, so
                 // a wrong stride between arrays would show.
                 EXPECT_EQ(o.get<double>(72), 12.0);
                 EXPECT_EQ(o.get<double>(328), 52.0);
                 EXPECT_EQ(o.get<uint16_t>(386), 0x0304);
             }});
    }

    // ---- older interpolation lists ----
    {
        // 213: count u8 13, i32 positions (1e-5) from 16, u16 axes from 48.
        Data d;
        d.u8(0x0A).u8(2).u16(0x0909).i32(150000).i32(-250000);
        // The two positions end at 24, and the axes start at 48, which leaves (48 - 16) / 4 = 8
        // places for positions. Although the axes come last in the reply, both lists are governed
        // by the one count at byte 13.
        d.zeros(48 - 24);
        d.u16(0x0102).u16(0x0304);
        add({"Conti_GetInterpMap", kCmdContiGetInterpMap, d, CountField{1, 1, 2},
             [](CardContext* c, Outputs& o) {
                 return Conti_GetInterpMap(c, 1, o.at<uint8_t>(0), o.at<uint16_t>(8), o.at<double>(64));
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint8_t>(0), 2);
                 EXPECT_EQ(o.get<uint16_t>(10), 0x0304);
                 // Positions are scaled by 1e-5 on the way out: -250000 gives -2.5.
                 EXPECT_EQ(o.get<double>(72), -2.5);
             }});
    }

    // ---- IO ----
    {
        // 2001: a fixed 164-byte reply: count u16 14, list from 16, word u16 144, i64 148,
        // flag u8 156, byte u8 157, u32 160.
        Data d;
        d.u16(0x0909).u16(2).u16(0x0102).u16(0x0304);
        // Pads from the end of the two entries at 20 to the fixed fields at 144, which leaves the
        // list 64 places. A higher count would still lie inside the 164 bytes, so this row has no
        // count field and only its prefixes are swept.
        d.zeros(144 - 20);
        d.u16(0x0506).u16(0x0909).i64(-0x0102030405).u8(0x0A).u8(0x0B).u16(0x0909).u32(0x0C0D0E0F);
        add({"Io_GetIoCountProfile",
             kCmdGetIoCountProfile,
             d,
             {},
             [](CardContext* c, Outputs& o) {
                 return Io_GetIoCountProfile(c, 1, o.at<IoCountProfile>(64), o.at<uint16_t>(8), 16, o.at<uint16_t>(0));
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint16_t>(0), 2);
                 EXPECT_EQ(o.get<uint16_t>(10), 0x0304);
                 // The profile's members are copied out together. The 64-bit and u32 fields are
                 // stored as doubles, and the reply values are small enough to be exact in one:
                 // 0x0102030405 needs far fewer than 53 bits.
                 const auto p = o.get<IoCountProfile>(64);
                 EXPECT_EQ(p.word_param, 0x0506u);
                 EXPECT_EQ(p.long_param, -static_cast<double>(0x0102030405));
                 EXPECT_EQ(p.flag_param, 0x0A);
                 EXPECT_EQ(p.byte_param, 0x0B);
                 EXPECT_EQ(p.int_param, double{0x0C0D0E0F});
             }});
    }
    {
        Data d;
        // One byte less than the record is laid out, since the record's first byte does not come
        // from the reply. Record byte i holds 0x10 + i.
        for (uint8_t i = 1; i < kIoStatusRecordBytes; ++i) d.u8(static_cast<uint8_t>(0x10 + i));
        add({"Axis_ReadIoStatus",
             kCmdReadIoStatus,
             d,
             {},
             [](CardContext* c, Outputs& o) { return Axis_ReadIoStatus(c, 2, o.at<uint8_t>(0)); },
             [](const Outputs& o) {
                 // The axis passed to the call, 2, and not a reply byte; the reply's first byte
                 // follows at record byte 1.
                 EXPECT_EQ(o.get<uint8_t>(0), 2);
                 EXPECT_EQ(o.get<uint8_t>(kIoStatusRecordBytes - 1), 0x10 + kIoStatusRecordBytes - 1);
             }});
        // The select record reads reply bytes 12 to 28 (the ready byte 29 only in a 40-byte reply).
        d.u8(0x10 + 17);
        // Needs one data byte more than the row before, added just above. The earlier row keeps
        // its own copy of the shorter reply, so the same command id is tested with two lengths.
        // The seventeenth reply byte is expected at record byte 13, so this record does not follow
        // the reply's order.
        add({"Axis_ReadIoStatusSelect",
             kCmdReadIoStatus,
             d,
             {},
             [](CardContext* c, Outputs& o) { return Axis_ReadIoStatusSelect(c, 2, o.at<uint8_t>(0)); },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint8_t>(1), 0x11);
                 EXPECT_EQ(o.get<uint8_t>(13), 0x10 + 17);
             }});
    }
    // Eight words, 16 data bytes, with no count. The last one is compared, at 7 * 2 = 14.
    add({"Io_GetAdInputAll",
         kCmdGetAdInputAll,
         Data().u16(0x0101).u16(0x0202).u16(0x0303).u16(0x0404).u16(0x0505).u16(0x0606).u16(0x0707).u16(0x0808),
         {},
         [](CardContext* c, Outputs& o) { return Io_GetAdInputAll(c, o.at<uint16_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint16_t>(14), 0x0808); }});
    // 179: f32 16, u32 20 (thousandths), mode u8 24, u32 28 (thousandths).
    add({"Conti_GetPwmFollowSpeed",
         kCmdContiGetPwmFollowSpeed,
         Data().u32(0x0A0B0C0D).f32(2.5f).u32(1500).u8(3).u8(0x0E).u16(0x0F0F).u32(7250),
         {},
         [](CardContext* c, Outputs& o) { return Conti_GetPwmFollowSpeed(c, 1, 2, o.at<PwmFollowSpeed>(0)); },
         [](const Outputs& o) {
             // The struct is not in reply order. The f32 at 16 is max_value, 1500 thousandths at
             // 20 become out_value 1.5, the byte at 24 is the mode, and 7250 at 28 becomes max_vel
             // 7.25. The word at 12 and the bytes at 25 to 27 belong to no field compared here.
             const auto f = o.get<PwmFollowSpeed>(0);
             EXPECT_EQ(f.mode, 3);
             EXPECT_EQ(f.max_vel, 7.25);
             EXPECT_EQ(f.max_value, 2.5);
             EXPECT_EQ(f.out_value, 1.5);
         }});
    // All axes are selected, yet no axis count is prepared: the number of values wanted is the 2
    // in the call, which makes 16 data bytes.
    add({"Latch_GetLatchValueWide (all axes)",
         kCmdLatchValue,
         Data().i64(-0x0102030405060708).i64(0x1112131415161718),
         {},
         [](CardContext* c, Outputs& o) { return Latch_GetLatchValueWide(c, kLatchAllAxes, o.at<int64_t>(0), 2); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int64_t>(8), 0x1112131415161718); }});

    // ---- leadscrew and grid compensation ----
    // 455: count u16 14, start i32 16, length i32 20, i32 values from 24.
    add({"Comp_GetLeadscrewConfig", kCmdLeadscrewReadPositive,
         Laid(32).u16(14, 2).i32(16, -0x01020304).i32(20, 0x05060708).i32(24, 11).i32(28, -12), CountField{2, 2, 4},
         [](CardContext* c, Outputs& o) {
             // The command is an argument of this reader, so it has to repeat the row's own id.
             // The values start at arena byte 16 and the second is at 20. A count of 3 would need
             // the reply to reach byte 36, and it ends at 32.
             return Comp_GetLeadscrewConfig(c, kCmdLeadscrewReadPositive, 1, o.at<uint16_t>(0), o.at<int32_t>(4),
                                            o.at<int32_t>(8), o.at<int32_t>(16));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
             EXPECT_EQ(o.get<int32_t>(8), 0x05060708);
             EXPECT_EQ(o.get<int32_t>(20), -12);
         }});
    // 459: count u16 14, start f64 16, length f64 24, f32 values from 32.
    add({"Comp_GetLeadscrewConfigUnit", kCmdLeadscrewUnitReadPositive,
         Laid(40).u16(14, 2).f64(16, -1.5).f64(24, 250.25).f32(32, 0.5f).f32(36, -0.75f), CountField{2, 2, 4},
         [](CardContext* c, Outputs& o) {
             // The f32 values from the reply are widened into doubles, so the second one moves
             // from reply byte 36 to arena byte 24 + 8.
             return Comp_GetLeadscrewConfigUnit(c, kCmdLeadscrewUnitReadPositive, 1, o.at<uint16_t>(0), o.at<double>(8),
                                                o.at<double>(16), o.at<double>(24));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<double>(8), -1.5);
             EXPECT_EQ(o.get<double>(16), 250.25);
             EXPECT_EQ(o.get<double>(32), -0.75);
         }});
    // 919: total u16 14, block u16 16 (0), count u16 18, start f64 20, length f64 28, f32 from 36.
    add({"Comp_ReadLeadscrewTablePositive", kCmdLeadscrewBlockReadPositive,
         Laid(44).u16(12, 0x0909).u16(14, 2).u16(18, 2).f64(20, -1.5).f64(28, 250.25).f32(36, 0.5f).f32(40, -0.75f),
         CountField{6, 2, 4},
         [](CardContext* c, Outputs& o) {
             // Two numbers must agree with the block here: the total at 14 and the count at 18.
             // Only the latter is raised in the broken reply. The block number at 16 is not set
             // and reads 0 because Laid starts out zeroed.
             return Comp_ReadLeadscrewTablePositive(c, 1, o.at<uint16_t>(0), o.at<double>(8), o.at<double>(16),
                                                    o.at<double>(24));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<double>(8), -1.5);
             EXPECT_EQ(o.get<double>(32), -0.75);
         }});
    // No count in the reply: the call's arguments settle that three f64 values are due, so 24 data
    // bytes are the whole.
    add({"Comp_Get2dTableBlock",
         kCmdGrid2dBlockGet,
         Data().f64(1.5).f64(-2.5).f64(3.25),
         {},
         [](CardContext* c, Outputs& o) { return Comp_Get2dTableBlock(c, 1, 3, 0, 2, o.at<double>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(16), 3.25); }});

    // ---- handwheel, arc zones, encoder speed ----
    add({"Motion_GetHandwheelAxisList", kCmdHandwheelAxisList, Data().u8(2).u8(5).u8(7), CountField{0, 1, 1},
         [](CardContext* c, Outputs& o) {
             // The count and the entries are single bytes in the reply and u16 in the outputs, so
             // the second axis is at 8 + 2. With the count raised to 3 just one byte is missing.
             return Motion_GetHandwheelAxisList(c, 1, o.at<uint16_t>(0), o.at<uint16_t>(8), 16);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint16_t>(10), 7);
         }});
    // Ratios are carried as hundredths: 150 gives 1.5 and -250 gives -2.5. The word at 12 is
    // skipped, so twelve data bytes are needed for two ratios.
    add({"Motion_GetHandwheelRatioList",
         kCmdHandwheelRatioList,
         Laid(24).u32(12, 0x0A0B0C0D).i32(16, 150).i32(20, -250),
         {},
         [](CardContext* c, Outputs& o) { return Motion_GetHandwheelRatioList(c, 0, 1, 2, o.at<double>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<double>(0), 1.5);
             EXPECT_EQ(o.get<double>(8), -2.5);
         }});
    // 281: i32 values 12, radius u32 24, axes u8 28-30, count 31, source 32, stop mode 33.
    add({"Safety_GetArcZoneLimit",
         281,
         Laid(34)
             .i32(12, -11)
             .i32(16, 12)
             .i32(20, -13)
             .u32(24, 0x01020304)
             .u8(28, 1)
             .u8(29, 2)
             .u8(30, 3)
             .u8(31, 3)
             .u8(32, 4)
             .u8(33, 5),
         {},
         [](CardContext* c, Outputs& o) {
             // The count, at byte 31, comes after the three axis bytes it describes and is handed
             // out first. The axes are widened to u16 and the i32 values to double, so the third
             // of each is at 8 + 4 and 16 + 16.
             return Safety_GetArcZoneLimit(c, o.at<uint16_t>(0), o.at<uint16_t>(8), o.at<double>(16), o.at<double>(48),
                                           o.at<uint16_t>(2), o.at<uint16_t>(4));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 3);
             // Source and stop mode are the last two bytes of the reply. A reply one byte short
             // lacks only the stop mode, and nothing may have been written even then.
             EXPECT_EQ(o.get<uint16_t>(2), 4);
             EXPECT_EQ(o.get<uint16_t>(4), 5);
             EXPECT_EQ(o.get<uint16_t>(12), 3);
             EXPECT_EQ(o.get<double>(32), -13.0);
             EXPECT_EQ(o.get<double>(48), double{0x01020304});
         }});
    // 283: f64 values 12, radius f64 36, axes u8 44-46, count 47, source 48, stop mode 49.
    add({"Safety_GetArcZoneLimitUnit",
         283,
         Laid(50)
             .f64(12, -1.5)
             .f64(20, 2.5)
             .f64(28, -3.5)
             .f64(36, 4.25)
             .u8(44, 1)
             .u8(45, 2)
             .u8(46, 3)
             .u8(47, 3)
             .u8(48, 4)
             .u8(49, 5),
         {},
         [](CardContext* c, Outputs& o) {
             // Takes the same outputs as the row above, but the values and the radius arrive as
             // f64 and are not converted, so the trailing bytes lie at 44 to 49.
             return Safety_GetArcZoneLimitUnit(c, o.at<uint16_t>(0), o.at<uint16_t>(8), o.at<double>(16),
                                               o.at<double>(48), o.at<uint16_t>(2), o.at<uint16_t>(4));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(4), 5);
             EXPECT_EQ(o.get<double>(32), -3.5);
             EXPECT_EQ(o.get<double>(48), 4.25);
         }});
    // Three axes from prepare give three f64 values. The selector for all axes is a different
    // constant from the one used by the position and speed readers.
    add({"Axis_GetEncoderSpeed (all axes)",
         kCmdGetEncoderSpeed,
         Data().f64(1.5).f64(-2.5).f64(3.25),
         {},
         [](CardContext* c, Outputs& o) { return Axis_GetEncoderSpeed(c, kAllAxesWord, o.at<double>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(16), 3.25); },
         three_axes});

    // ---- multi-axis moves ----
    // 2006 (narrow form): count u16 14, mode u16 16, u16 axes from 18, i64 thousandths from 34, 98, 162.
    add({"Motion_GetMMoveConfigLegacy", kCmdMMoveGetConfig,
         Laid(178)
             .u16(14, 2)
             .u16(16, 0x0102)
             .u16(18, 5)
             .u16(20, 6)
             .i64(34, 1500)
             .i64(42, -2500)
             .i64(98, 3500)
             .i64(106, -4500)
             .i64(162, 5500)
             .i64(170, -6500),
         CountField{2, 2, 2},
         [](CardContext* c, Outputs& o) {
             // The reply reserves (34 - 18) / 2 = 8 axes and (98 - 34) / 8 = 8 values per list.
             // The output arrays are 64 bytes apart, which is also exactly eight doubles, so a
             // reader copying all the places would still stay within each array.
             return Motion_GetMMoveConfigLegacy(c, 1, o.at<uint16_t>(0), o.at<uint16_t>(2), o.at<uint16_t>(8),
                                                o.at<double>(64), o.at<double>(128), o.at<double>(192));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint16_t>(2), 0x0102);
             EXPECT_EQ(o.get<uint16_t>(10), 6);
             // The i64 values are thousandths, so -2500 gives -2.5. The second entry of the last
             // list ends the reply at 178, and it is the first thing a truncated reply loses.
             EXPECT_EQ(o.get<double>(72), -2.5);
             EXPECT_EQ(o.get<double>(200), -6.5);
         }});
    // 2008: count u16 14, setting u8 16, u16 list from 18 (12 places), value i32 44, flag u8 48.
    add({"Motion_MMoveGetCoordinatePara",
         2008,
         Laid(49).u16(14, 2).u8(16, 0x0A).u16(18, 0x0102).u16(20, 0x0304).i32(44, -0x01020304).u8(48, 0x0B),
         {},
         [](CardContext* c, Outputs& o) {
             // The last two outputs are the reverse of the reply: arena byte 2 gets the flag from
             // byte 48 and byte 3 the setting from byte 16. The list has fixed places, so a raised
             // count would still lie inside the reply and no count field is given.
             return Motion_MMoveGetCoordinatePara(c, 1, o.at<uint16_t>(0), o.at<uint16_t>(8), o.at<int32_t>(4),
                                                  o.at<uint8_t>(2), o.at<uint8_t>(3));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint8_t>(2), 0x0B);
             EXPECT_EQ(o.get<uint8_t>(3), 0x0A);
             EXPECT_EQ(o.get<int32_t>(4), -0x01020304);
             EXPECT_EQ(o.get<uint16_t>(10), 0x0304);
         }});
    {
        Laid l(136);
        l.f64(16, 1.5).f64(24, -2.5).f64(32, 3.5);
        // The end of 136 leaves (136 - 40) / 8 = 12 slots. kMMoveXyTableSlots has to match, since
        // put() does not check its range and a larger value would write past the buffer.
        for (uint32_t i = 0; i < kMMoveXyTableSlots; ++i) l.f64(40 + 8 * i, 10.0 + i);
        add({"Motion_MMoveGetXyPara",
             2012,
             l,
             {},
             [](CardContext* c, Outputs& o) {
                 return Motion_MMoveGetXyPara(c, 1, o.at<double>(0), o.at<double>(8), o.at<double>(16),
                                              o.at<double>(64));
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<double>(8), -2.5);
                 // The twelfth slot, 10 + 11 = 21. It is the last value in the reply, so comparing
                 // it shows the table was read to its end.
                 EXPECT_EQ(o.get<double>(64 + 8 * 11), 21.0);
             }});
    }

    // ---- planned moves, profiles, robots, sorting, tables ----
    add({"Motion_PmoveProUnit",
         kCmdPmoveProUnit,
         Data().f64(1.5).f64(-2.5).f64(3.5).f64(-4.5),
         {},
         [](CardContext* c, Outputs& o) {
             // The seven values are input only. The result is the four f64 values of the reply, 32
             // data bytes.
             const double vel[7] = {1, 2, 3, 4, 5, 6, 7};
             return Motion_PmoveProUnit(c, 1, 10.0, 0, 2, vel, o.at<double>(0));
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(24), -4.5); }});
    // 878: Rmdas the eight bytes from 8 (the status word, then data 12-15), Wait_Flag f64 16,
    // Rmdnte i32 24, Rmdntm i32 28, Rmdnts i32 32.
    add({"Conti_GetRmdParamEx",
         kCmdGetRmdParamEx,
         Laid(36).u32(12, 0x40090000).f64(16, -2.5).i32(24, 11).i32(28, -12).i32(32, 13),
         {},
         [](CardContext* c, Outputs& o) {
             // The integer outputs run backwards compared with the reply: arena byte 16 gets the
             // one from 32, byte 20 the one from 28 and byte 24 the one from 24.
             return Conti_GetRmdParamEx(c, 1, o.at<double>(0), o.at<double>(8), o.at<int32_t>(16), o.at<int32_t>(20),
                                        o.at<int32_t>(24));
         },
         [](const Outputs& o) {
             // The double is pieced together from the status word, 0 on success, as its low half
             // and 0x40090000 as its high half. That is 0x4009000000000000: exponent 1 and
             // mantissa 1 + 9/16, so 1.5625 * 2 = 3.125.
             EXPECT_EQ(o.get<double>(0), 3.125);
             EXPECT_EQ(o.get<double>(8), -2.5);
             EXPECT_EQ(o.get<int32_t>(16), 13);
             EXPECT_EQ(o.get<int32_t>(20), -12);
             EXPECT_EQ(o.get<int32_t>(24), 11);
         }});
    // 603: axes u16 12, zones u16 14, stop mode u16 16, source u16 18, u16 axes from 20, first
    // f64 values from 28, second from 268 (axes x zones values each).
    add({"Safety_GetSpaceCollisionZone", kCmdGetSpaceCollisionZone,
         Laid(284)
             .u16(12, 2)
             .u16(14, 1)
             .u16(16, 0x0A0B)
             .u16(18, 0x0C0D)
             .u16(20, 5)
             .u16(22, 6)
             .f64(28, 1.5)
             .f64(36, -2.5)
             .f64(268, 3.5)
             .f64(276, -4.5),
         CountField{0, 2, 2},
         [](CardContext* c, Outputs& o) {
             // Each table in the reply has (268 - 28) / 8 = 30 places, the capacity passed here.
             // The axis capacity of 3 leaves room for the count raised by one, so that reply must
             // be refused for its length: 3 axes by 1 zone would need bytes up to 292, and it ends
             // at 284.
             return Safety_GetSpaceCollisionZone(c, o.at<uint16_t>(0), o.at<uint16_t>(8), 3, o.at<uint16_t>(2),
                                                 o.at<double>(64), o.at<double>(512), 30, o.at<uint16_t>(4),
                                                 o.at<uint16_t>(6));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint16_t>(0), 2);
             EXPECT_EQ(o.get<uint16_t>(2), 1);
             EXPECT_EQ(o.get<uint16_t>(4), 0x0A0B);
             EXPECT_EQ(o.get<uint16_t>(6), 0x0C0D);
             EXPECT_EQ(o.get<uint16_t>(10), 6);
             EXPECT_EQ(o.get<double>(72), -2.5);
             EXPECT_EQ(o.get<double>(520), -4.5);
         }});
    {
        // 656: type u16 12, elbow 14, joint count 16, joints u16 from 18, four sets of six f64 at
        // 32, 80, 128, 176.
        Laid l(224);
        l.u16(12, 0x0102).u16(14, 0x0304).u16(16, 2).u16(18, 7).u16(20, 8);
        // Numbers the 24 values of the four sets in sequence from 1, so each set has its own
        // range: 1 to 6, 7 to 12, 13 to 18 and 19 to 24.
        for (uint32_t i = 0; i < 4 * kRobotSetValues; ++i) l.f64(32 + 8 * i, 1.0 + i);
        add({"Robot_GetConfig",
             kCmdRobotGetConfig,
             l,
             {},
             [](CardContext* c, Outputs& o) {
                 // The sets are contiguous in the reply but 64 bytes apart here, so a copy that
                 // ran them together would put values in the gaps between the arrays.
                 const RobotSetsOut sets{o.at<double>(64), o.at<double>(128), o.at<double>(192), o.at<double>(256)};
                 return Robot_GetConfig(c, 1, o.at<uint16_t>(0), o.at<uint16_t>(2), o.at<uint16_t>(4),
                                        o.at<uint16_t>(8), sets);
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
                 EXPECT_EQ(o.get<uint16_t>(4), 2);
                 EXPECT_EQ(o.get<uint16_t>(10), 8);
                 // The sixth value of the fourth set, which is the last f64 in the reply.
                 EXPECT_EQ(o.get<double>(256 + 40), 24.0);
             }});
    }
    // Three counters are requested by the call and the reply has no count, so twelve data bytes
    // are due and two counters would be too few.
    add({"Sorting_GetCameraTrigCount",
         kCmdSortingGetCameraCount,
         Data().i32(-11).i32(12).i32(-13),
         {},
         [](CardContext* c, Outputs& o) { return Sorting_GetCameraTrigCount(c, 1, 3, o.at<int32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(8), -13); }});
    // The amount reported, 2, is the number requested; the first word of the reply, -11, is
    // already a value and not a count.
    add({"Sorting_GetBlowCmdCount",
         kCmdSortingBlowCmdCount,
         Data().i32(-11).i32(12),
         {},
         [](CardContext* c, Outputs& o) { return Sorting_GetBlowCmdCount(c, 2, o.at<int32_t>(8), o.at<uint32_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 2u);
             EXPECT_EQ(o.get<int32_t>(12), 12);
         }});
    // 560: u16 count 12, f64 values from 16.
    add({"Table_CalcPvtContinuous", kCmdPvtContinuousCalc, Data().u16(2).u16(0x0909).f64(1.5).f64(-2.5),
         CountField{0, 2, 8},
         [](CardContext* c, Outputs& o) {
             // The received count is preset to 0 before the exchange: handed over on success only.
             uint32_t received = 0xEEEE;
             // The output is handed over only on success, so on a refusal the arena shows what the
             // reader did to the value array alone.
             const uint16_t s = Table_CalcPvtContinuous(c, 1, o.at<double>(8), 16, &received);
             if (s == 0) *o.at<uint32_t>(0) = received;
             return s;
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint32_t>(0), 2u);
             EXPECT_EQ(o.get<double>(16), -2.5);
         }});
    // The command is an argument here, and the arbitrary 4322 appears twice: once for the scripted
    // reply and once in the call. The two must be kept the same.
    add({"Axis_ReadValues64",
         4322,
         Data().i64(-0x0102030405060708).i64(0x1112131415161718),
         {},
         [](CardContext* c, Outputs& o) { return Axis_ReadValues64(c, 4322, 1, o.at<int64_t>(0), 2); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int64_t>(8), 0x1112131415161718); }});

    // ---- file transfers ----
    add({"card_upload_begin",
         4323,
         Laid(20).u32(12, 0x0A0B0C0D).u32(16, 0x01020304),
         {},
         [](CardContext* c, Outputs& o) { return mh::card::card_upload_begin(c, 4323, o.at<uint32_t>(0), "f.txt"); },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});

    // Six f64 values, 48 data bytes, without a count. The call passes no capacity either, so the
    // output must have room for all six.
    add({"Robot_GetPosition",
         kCmdRobotGetPosition,
         Data().f64(1.5).f64(-2.5).f64(3.5).f64(-4.5).f64(5.5).f64(-6.5),
         {},
         [](CardContext* c, Outputs& o) { return Robot_GetPosition(c, 1, o.at<double>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(40), -6.5); }});
    {
        // 691: complete u16 12, sixteen f64 from 16.
        Laid l(16 + 8 * kRobotFrameValues);
        l.u16(12, 0x0102);
        // Halves are exact in binary, so plain equality holds. The last value is 0.5 + 15 = 15.5,
        // at 16 + 8 * 15 in the reply and 8 + 8 * 15 in the arena.
        for (uint32_t i = 0; i < kRobotFrameValues; ++i) l.f64(16 + 8 * i, 0.5 + i);
        add({"Robot_GetToolCoordinate",
             kCmdRobotGetToolCoordinate,
             l,
             {},
             [](CardContext* c, Outputs& o) {
                 return Robot_GetToolCoordinate(c, 1, 2, o.at<uint16_t>(0), o.at<double>(8));
             },
             [](const Outputs& o) {
                 EXPECT_EQ(o.get<uint16_t>(0), 0x0102);
                 EXPECT_EQ(o.get<double>(8 + 8 * 15), 15.5);
             }});
    }
    // 266 in a reply of neither the 24- nor the 64-byte form: the two leading flag bytes, the
    // rest cleared (byte 11 is never written).
    add({"System_GetCardHardwareInfo",
         kCmdHardwareInfo,
         Data().u8(0x0A).u8(0x0B),
         {},
         [](CardContext* c, Outputs& o) { return System_GetCardHardwareInfo(c, o.at<uint8_t>(0)); },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<uint8_t>(0), 0x0A);
             EXPECT_EQ(o.get<uint8_t>(1), 0x0B);
             // The remaining bytes must be zero and not the sentinel: on success this reader
             // clears the part of the record that the short reply does not fill. On a refusal the
             // same bytes have to keep the sentinel.
             EXPECT_EQ(o.get<uint8_t>(2), 0);
             EXPECT_EQ(o.get<uint8_t>(kHardwareInfoSize - 1), 0);
         }});
    add({"card_upload_begin_long",
         4324,
         Laid(20).u32(12, 0x0A0B0C0D).u32(16, 0x01020304),
         {},
         [](CardContext* c, Outputs& o) {
             // Like the plain upload row, this takes the value from byte 16 and skips the word at
             // 12, so eight data bytes are needed. The command is repeated in the call.
             return mh::card::card_upload_begin_long(c, 4324, o.at<uint32_t>(0), "f.txt", 1, 0);
         },
         [](const Outputs& o) { EXPECT_EQ(o.get<uint32_t>(0), 0x01020304u); }});

    // ---- fixed records over the counted forms (u32 count 12, i32 words from 16) ----
    add({"Io_GetPwmOnOffDutyWide", kCmdGetPwmOnOffDuty, Data().u32(kPwmDutyWideWords).f64(12.5).f64(-37.25),
         CountField{0, 4, 4, true},
         [](CardContext* c, Outputs& o) { return Io_GetPwmOnOffDutyWide(c, 1, o.at<double>(0), o.at<double>(8)); },
         [](const Outputs& o) {
             // Each f64 travels as two 32-bit words, so the reply's count is in words while the
             // outputs are whole doubles. The four-byte stride in the count field refers to those
             // words.
             EXPECT_EQ(o.get<double>(0), 12.5);
             EXPECT_EQ(o.get<double>(8), -37.25);
         }});
    // Same command as the wide form but with f32 values, one word each, widened on output. The
    // word count at the start of the reply differs accordingly.
    add({"Io_GetPwmOnOffDutyNarrow", kCmdGetPwmOnOffDuty, Data().u32(kPwmDutyNarrowWords).f32(12.5f).f32(-37.25f),
         CountField{0, 4, 4, true},
         [](CardContext* c, Outputs& o) { return Io_GetPwmOnOffDutyNarrow(c, 1, o.at<double>(0), o.at<double>(8)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<double>(8), -37.25); }});
    add({"Compare_GetHcmp2dStateWords", kCmdHcmp2dState,
         Data().u32(kHcmp2dStateWords).i32(-11).i32(12).i32(-13).i32(14).i32(0x0102).i32(0x0304),
         CountField{0, 4, 4, true},
         [](CardContext* c, Outputs& o) {
             // Six i32 words, of which the last two are handed out as u16. They therefore need
             // values that fit 16 bits, as 0x0102 and 0x0304 do.
             return Compare_GetHcmp2dStateWords(c, 1, o.at<int32_t>(0), o.at<int32_t>(4), o.at<int32_t>(8),
                                                o.at<int32_t>(12), o.at<uint16_t>(16), o.at<uint16_t>(18));
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.get<int32_t>(0), -11);
             EXPECT_EQ(o.get<int32_t>(12), 14);
             EXPECT_EQ(o.get<uint16_t>(16), 0x0102);
             EXPECT_EQ(o.get<uint16_t>(18), 0x0304);
         }});
    {
        Data d;
        d.u32(kHomeProfileWordsF64);
        // The cast avoids comparing a signed index with an unsigned word count. Word i is
        // -0x01010101 * i, so the eighth, at 7 * 4 = 28, is -0x08080808.
        for (int32_t i = 1; i <= static_cast<int32_t>(kHomeProfileWordsF64); ++i) d.i32(-0x01010101 * i);
        add({"Home_GetProfileWords", kCmdGetHomeProfile, d, CountField{0, 4, 4, true},
             [](CardContext* c, Outputs& o) {
                 return Home_GetProfileWords(c, 1, o.at<int32_t>(0), kHomeProfileWordsF64);
             },
             [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(28), -0x08080808); }});
    }
    // The call passes no capacity, so the reader can only hand over the fixed two words. A reply
    // whose count claims three does not match that record and must be refused.
    add({"Conti_GetWaitFlagValues", kCmdContiGetWaitFlag, Data().u32(2).i32(-0x01020304).i32(0x05060708),
         CountField{0, 4, 4, true},
         [](CardContext* c, Outputs& o) { return Conti_GetWaitFlagValues(c, 1, o.at<int32_t>(0)); },
         [](const Outputs& o) { EXPECT_EQ(o.get<int32_t>(4), 0x05060708); }});

    return rows;
}

// All rows run in one test with one log. A row that fails is noted and the sweep moves on, so a
// single run shows all the readers that misbehave.
TEST_F(CardReplyTruncation, EveryReaderRefusesEveryShortReplyAndLeavesItsOutputs) {
    const auto rows = card_readers();
    mh::test::SweepLog log;
    for (const auto& row : rows) sweep(row, log);
    // Given the number of rows along with the failures, so that the result can be set against how
    // many readers were swept.
    log.finish(rows.size());
}

// Every command row of the registry through its unpacker: the named functions of the rows all
// read their reply there, so the sweep of each row's own layout covers them.
TEST(CardRowReplyTruncation, EveryRowRefusesEveryShortReplyAndLeavesItsOutValues) {
    // Works on the layouts alone and needs no simulated card, hence a plain TEST without the
    // fixture.
    mh::test::SweepLog log;
    size_t swept = 0;
    // sweep_row() reports whether it swept the row, and only those that it did are counted.
    for (const Layout* layout : card_layouts()) swept += mh::test::sweep_row(as_row(*layout), log) ? 1 : 0;
    // With an empty registry, or with all rows passed over, the loop would find no failure and the
    // test would pass without having checked anything.
    EXPECT_GT(swept, 0u);
    log.finish(swept);
}

}  // namespace MH_TEST_UNIT
}  // namespace
