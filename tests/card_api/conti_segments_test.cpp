// List segments through the card interface on an older, a newer and a 0x7339 card: the request
// each route sends and what the simulated card decodes from it, pack mode, the host targets of
// the line with an output action, the angle rule, the section fields, the older-set segments,
// the bad-card answers and log lines, and a whole list run both directly and in pack mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "card/pack_model.h"
#include "card_access/card_attach.h"
#include "card_commands/card_senders.h"
#include "card_models/conti_pack.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::sim::ListItem;
using mh::test::CardKind;
using Ids = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::at;

// Each test starts on an older card and may switch with plug_kind, which rebuilds the card and
// both simulated models. A segment call then runs through the real interface, the firmware records
// the request, and the tests check both the raw bytes from last() and what the list model decoded
// from them, through items().
class ContiSegments : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        // The mutex handle is global and outlives a test, so it is opened once and then reused.
        // mutex_free() needs it to exist, since it locks the handle directly.
        if (mh::card::g_hCardMutex == 0) mh::card::g_hCardMutex = mh::card::card_mutex_open();
        plug_kind(CardKind::kOlder);
    }
    void TearDown() override {
        // Pack mode is kept by card number, so it is switched off while the card is still plugged
        // in; otherwise a test that ended early on a failed ASSERT could leave it on for the next
        // one. The result is ignored because many tests never turn it on.
        kar_conti_pack_off(kCard);
        mh::card::reset_debug_log_state();
        ListCardTest::TearDown();
    }
    // A card of the kind with six axes; the older one of type 0x9A14 (host targets kept).
    void plug_kind(CardKind kind) {
        // The present card goes first, so a test can change kind halfway. The order after that
        // matters too: the list model is made before the pack model, which takes a pointer to it,
        // and both attach to the firmware of the card just plugged in.
        unplug();
        plug(kind, 6);
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        pack_ = std::make_unique<mh::sim::PackModel>(list_.get());
        pack_->attach(firmware());
        if (kind == CardKind::kOlder) ctx().m_dwCardType = 0x9A14;
        ctx().m_byCrdNum = 4;
        // Three decimals set the scale of the integer positions the tests expect: 1.5 units go out
        // as 1500, and 3e6 units no longer fit an i32.
        ctx().m_byPosDecimals = 3;
        kind_ = kind;
    }
    // Opens coordinate system 0 with `axes` at the given positions (pulses = units).
    void open(std::vector<uint16_t> axes, std::vector<double> positions = {}) {
        // Positions are set before the list is opened because the host targets of a relative move
        // start from them: axis 0 at 10 with a relative 1 gives 11. Positions must not be longer
        // than axes, since both are read with the same index. A failed ASSERT here leaves this
        // helper but not the calling test.
        for (size_t i = 0; i < positions.size(); ++i) set_position(axes[i], positions[i]);
        ASSERT_EQ(kar_conti_open_list(kCard, 0, static_cast<uint16_t>(axes.size()), axes.data()), 0);
        clear_requests();
    }
    // The list the card keeps for coordinate system 0.
    uint8_t card_list() const { return kind_ == CardKind::kOlder ? 2 : 0; }
    // On the older card this reads list 2, the one crd 0 is mapped to. A segment sent there with
    // its crd unmapped lands in list 0 and does not show up here.
    std::vector<ListItem> items() { return list_->list(card_list()).items; }
    // With nothing sent it gives a default record, since back() on an empty vector is undefined.
    // Tests that need a particular request check its command or length before relying on the
    // bytes.
    mh::sim::CardRequestRecord last() {
        const auto all = firmware().requests();
        return all.empty() ? mh::sim::CardRequestRecord{} : all.back();
    }
    // True when another thread can take the card mutex now.
    static bool mutex_free() {
        // The attempt is made on a second thread because a recursive mutex would let its own
        // holder in again, which would hide a lock left behind by the call just tested. The join
        // comes before free is read, so the plain bool needs no further synchronisation. A lock
        // that was obtained is given back at once.
        bool free = false;
        std::thread t([&] {
            free = mh::card::card_mutex_lock(mh::card::g_hCardMutex, 200) == 0;
            if (free) mh::card::card_mutex_unlock(mh::card::g_hCardMutex);
        });
        t.join();
        return free;
    }

    // Must match the card plugged in, because card_list() picks the list to read from it;
    // plug_kind keeps the two in step.
    CardKind kind_ = CardKind::kOlder;
    // Holds a raw pointer to the list model, which belongs to the base class. Members of the
    // derived class are destroyed first, so the pack model goes before the list it points to.
    std::unique_ptr<mh::sim::PackModel> pack_;
};

const uint16_t kAxes2[] = {0, 1};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiSegments, ThreeWayLineAndArcByKindOfCard) {
    struct Case {
        CardKind kind;
        uint16_t line_length;  // two axes
        uint16_t arc_length;
        uint8_t crd_byte;
    };
    // Lengths are a fixed header plus a share per axis, and an arc carries an end and a centre for
    // each axis. With two axes the older line is 20 + 8 = 28 bytes and its arc 28 + 16 = 44; the
    // 0x7339 card uses eight-byte values, giving 52 and 80. The last column is the list number
    // expected in byte 6: crd 0 becomes 2 on the older card and stays 0 on the others.
    const Case cases[] = {
        {CardKind::kOlder, 20 + 4 * 2, 28 + 8 * 2, 2},
        {CardKind::kNewer, 36 + 4 * 2, 44 + 8 * 2, 0},
        {CardKind::kPlatform7339, 36 + 8 * 2, 48 + 16 * 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.kind));
        plug_kind(k.kind);
        open({0, 1}, {0, 0});
        const double line[] = {1.5, 2.5};
        ASSERT_EQ(kar_conti_line_unit(kCard, 0, 2, kAxes2, line, 1, 7), 0);
        auto r = last();
        EXPECT_EQ(r.command, 174);
        EXPECT_EQ(at<uint16_t>(r.bytes, 0), k.line_length);
        EXPECT_EQ(r.bytes[6], k.crd_byte);
        const double end[] = {3.0, 0.0};
        const double centre[] = {1.5, 0.0};
        ASSERT_EQ(kar_conti_arc_move_center_unit(kCard, 0, 2, kAxes2, end, centre, 1, 0, 1, 8), 0);
        r = last();
        EXPECT_EQ(r.command, 175);
        EXPECT_EQ(at<uint16_t>(r.bytes, 0), k.arc_length);

        const auto got = items();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].mark, 7);
        EXPECT_EQ(got[1].mark, 8);
        // The two routes leave different traces in the model. The older card gets scaled integers
        // computed on the host, the newer ones get the real values. 1.5, 2.5 and 3.0 are exact in
        // binary floating point, so they can be compared without a tolerance.
        if (k.kind == CardKind::kOlder) {
            EXPECT_EQ(got[0].values, (std::vector<int64_t>{1500, 2500}));  // host targets x 10^3
        } else {
            EXPECT_EQ(got[0].axes, (std::vector<uint8_t>{0, 1}));
            EXPECT_EQ(got[0].reals, (std::vector<double>{1.5, 2.5}));
            EXPECT_EQ(got[1].values[0], 0);  // arc by centre
            EXPECT_EQ(got[1].reals[0], 3.0);
            EXPECT_EQ(got[1].reals[2], 1.5);  // first centre slot
        }
    }
}

TEST_F(ContiSegments, PackModeBuffersPackableSegmentsOnly) {
    plug_kind(CardKind::kNewer);
    open({0, 1});
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    const double pos[] = {1.0, 2.0};
    EXPECT_EQ(kar_conti_line_unit(kCard, 0, 2, kAxes2, pos, 0, 1), 0);
    EXPECT_EQ(kar_conti_circle_move_3point_unit(kCard, 0, 2, kAxes2, pos, pos, 0, 0, 2), 0);
    EXPECT_EQ(kar_conti_line_section_unit(kCard, 0, 2, kAxes2, pos, 0.5, 3, 1, 0, 0.1, 0.2, 0, 3), 0);
    EXPECT_TRUE(firmware().requests().empty());
    // The expected fill is the sum of the three record sizes for two axes, taken from the same
    // table the packer uses, so the test follows the table if a record layout changes.
    const size_t fill = mh::models::pack_record_bytes(*mh::models::pack_row(mh::cardcmd::kPackLineUnit), 2) +
                        mh::models::pack_record_bytes(*mh::models::pack_row(mh::cardcmd::kPackCircle3PointUnit), 2) +
                        mh::models::pack_record_bytes(*mh::models::pack_row(mh::cardcmd::kPackLineSectionUnit), 2);
    EXPECT_EQ(mh::models::conti_pack_fill(kCard), fill);
    // The rapid line is not packable: it goes out at once.
    EXPECT_EQ(kar_conti_line_unit_G0(kCard, 0, 2, kAxes2, pos, 0, 4), 0);
    // The rapid line overtakes the buffered segments. If it had flushed them first, the explicit
    // flush below would have nothing to send and the last command would still be 813 instead of
    // 799.
    EXPECT_EQ(last().command, 813);
    ASSERT_EQ(kar_conti_pack_flush(kCard), 0);
    EXPECT_EQ(last().command, 799);
    const auto records = pack_->records();
    // The records must arrive in the order of the calls, since the card runs a list in sequence,
    // and the rapid line must not be among them.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].opcode, mh::cardcmd::kPackLineUnit);
    EXPECT_EQ(records[1].opcode, mh::cardcmd::kPackCircle3PointUnit);
    EXPECT_EQ(records[2].opcode, mh::cardcmd::kPackLineSectionUnit);
    EXPECT_FALSE(pack_->fault());
}

// In pack mode a segment given a NaN or an infinity is refused as on the sending route: 2,
// nothing appended, and a full buffer is not flushed for it.
TEST_F(ContiSegments, PackModeRefusesValuesThatAreNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double good[] = {1.0, 2.0};
    const double nan_at_0[] = {nan, 1.0};
    const double inf_at_1[] = {1.0, -inf};
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
    };
    // Each row spoils one value and keeps the rest good, so a refusal can come from that value
    // alone. Between them the rows cover targets, centre, radius, middle point and section
    // distance, and a bad value in the second slot as well as in the first.
    const Case cases[] = {
        {"line, NaN target", [&] { return kar_conti_line_unit(kCard, 1, 2, kAxes2, nan_at_0, 1, 4); }},
        {"line, infinite target", [&] { return kar_conti_line_unit(kCard, 1, 2, kAxes2, inf_at_1, 1, 4); }},
        {"centre arc, NaN centre",
         [&] { return kar_conti_arc_move_center_unit(kCard, 1, 2, kAxes2, good, nan_at_0, 0, 0, 1, 4); }},
        {"radius arc, infinite radius",
         [&] { return kar_conti_arc_move_radius_unit(kCard, 1, 2, kAxes2, good, inf, 0, 0, 1, 4); }},
        {"three-point circle, NaN middle",
         [&] { return kar_conti_circle_move_3point_unit(kCard, 1, 2, kAxes2, good, nan_at_0, 0, 1, 4); }},
        {"line section, NaN distance",
         [&] { return kar_conti_line_section_unit(kCard, 1, 2, kAxes2, good, nan, 3, 1, 0, 0.1, 0.2, 0, 4); }},
    };
    plug_kind(CardKind::kNewer);
    open({0, 1});
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    // A buffer one line short of full: a record that fit would be appended, one more flushed.
    const size_t line = mh::models::pack_record_bytes(*mh::models::pack_row(mh::cardcmd::kPackLineUnit), 2);
    // The loop ends when one more line would pass the buffer size, so from here an accepted line
    // would force a flush and show up as a request. The ASSERT also stops the test if a call
    // fails, which would otherwise leave the fill unchanged and the loop endless.
    while (mh::models::conti_pack_fill(kCard) + line <= mh::models::kContiBufferBytes)
        ASSERT_EQ(kar_conti_line_unit(kCard, 1, 2, kAxes2, good, 1, 4), 0);
    // The fill is taken once and compared after each refusal. An unchanged fill rules out an
    // appended record, and an empty request log rules out a flush made before the values were
    // checked.
    const size_t fill = mh::models::conti_pack_fill(kCard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 2);
        EXPECT_EQ(mh::models::conti_pack_fill(kCard), fill);
        EXPECT_TRUE(firmware().requests().empty());
    }
}

TEST_F(ContiSegments, LineWithOutputKeepsEveryListAxisAsHostTarget) {
    open({0, 1, 2}, {10, 20, 30});
    // The segment names axes 0 and 2 of a three-axis list. Axis 1 is still sent, with its host
    // target of 20, because the request carries absolute targets for the whole list: 10 + 1, 20
    // and 30 + 2 become 11000, 20000 and 32000.
    const uint16_t axes[] = {0, 2};
    const double rel[] = {1, 2};
    ASSERT_EQ(kar_conti_line_io_union(kCard, 0, 2, axes, rel, 0, 5, 1, 0.25, 1, 0, 0, 0.004, 9), 0);
    auto r = last();
    ASSERT_EQ(r.command, 279);
    EXPECT_EQ(r.bytes[6], 2);                // mapped crd
    EXPECT_EQ(r.bytes[7], 1);                // action type
    EXPECT_EQ(r.bytes[12], 5);               // bit
    EXPECT_EQ(at<int32_t>(r.bytes, 16), 4);  // reverse time in ms
    EXPECT_EQ(at<float>(r.bytes, 20), 0.25f);
    EXPECT_EQ(r.bytes[24], 1);  // absolute targets
    EXPECT_EQ(r.bytes[25], 3);  // every axis of the list
    EXPECT_EQ(at<int32_t>(r.bytes, 28), 11000);
    EXPECT_EQ(at<int32_t>(r.bytes, 32), 20000);
    EXPECT_EQ(at<int32_t>(r.bytes, 36), 32000);
    // In absolute mode the given 5 replaces the host target instead of being added to it, while
    // axis 1 keeps 20000.
    const double abs5[] = {5, 5};
    ASSERT_EQ(kar_conti_line_io_union(kCard, 0, 2, axes, abs5, 1, 5, 1, 0.25, 1, 0, 0, 0.004, 9), 0);
    r = last();
    EXPECT_EQ(at<int32_t>(r.bytes, 28), 5000);
    EXPECT_EQ(at<int32_t>(r.bytes, 32), 20000);
    EXPECT_EQ(at<int32_t>(r.bytes, 36), 5000);
}

// The line with an output action laid out by hand: distinct IO fields, the mark, every list axis
// in slot order, targets moved 0.001 away from zero and truncated.
TEST_F(ContiSegments, LineWithOutputGoldenRequest) {
    open({0, 1, 2}, {10, 20, 30});
    const uint16_t axes[] = {2, 0};
    // Axis 2 goes to 30 - 40.0019 = -10.0019, scaled to -10001.9 and cut to -10001; axis 0 goes to
    // 11.2345, scaled to 11234.5 and cut to 11234. The 0.001 is added after scaling. It keeps a
    // product that falls just under a whole number, as 0.29 * 100 does in a double, from losing a
    // unit when truncated.
    const double rel[] = {-40.0019, 1.2345};
    ASSERT_EQ(kar_conti_line_io_union(kCard, 0, 2, axes, rel, 0, 0x47, 1, -0.75, 3, 4, 2, 0.0049, 0x12345678), 0);
    // The length is 28 bytes plus four for each of three list axes. The axes were given as 2, 0,
    // but the targets stand in the list's own order, so the value for axis 2 comes last.
    const Bytes want = mh::test::Packet(40, 279)
                           .u8(6, 2)  // mapped crd
                           .u8(7, 3)  // io_type
                           .i32(8, 0x12345678)
                           .u8(12, 0x47)
                           .u8(13, 1)
                           .u8(14, 4)   // io_axis
                           .u8(15, 2)   // io_pos_source
                           .i32(16, 4)  // 4.9 ms
                           .f32(20, -0.75f)
                           .u8(24, 1)
                           .u8(25, 3)
                           .u8(26, 3)
                           .i32(28, 11234)
                           .i32(32, 20000)
                           .i32(36, -10001);
    EXPECT_EQ(last().bytes, want);
}

TEST_F(ContiSegments, RefusedLineWithOutputSendsNothingAndKeepsTargets) {
    open({0, 1, 2}, {10, 20, 30});
    const uint16_t axes[] = {0, 2};
    struct Case {
        const char* what;
        uint16_t n;
        double first;
        uint16_t bit;
        double reverse_s;
    };
    const double big = 3e6;  // x 1000 beyond the i32 range
    // Each row breaks one argument. Cast to its wire type without a check, bit 256 would become
    // bit 0, and 3e9 is above the i32 limit of 2147483647, where the conversion from double is
    // undefined.
    const Case cases[] = {
        {"one axis", 1, 1.0, 5, 0.0},
        {"target past the i32 range", 2, big, 5, 0.0},
        {"negative target past the i32 range", 2, -big, 5, 0.0},
        {"not a number", 2, std::nan(""), 5, 0.0},
        {"bit past its byte", 2, 1.0, 256, 0.0},
        {"reverse time not a number", 2, 1.0, 5, std::nan("")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clear_requests();
        const double pos[] = {k.first, 1.0};
        EXPECT_EQ(kar_conti_line_io_union(kCard, 0, k.n, axes, pos, 1, k.bit, 1, 0.0, 0, 0, 0, k.reverse_s, 1), 2);
        EXPECT_TRUE(firmware().requests().empty());
        // The first index is the card's list 2, the second the slot in that list. Had a refused
        // call stored its target, the next relative move would start from a place the axes were
        // never sent to.
        EXPECT_EQ(ctx().m_dfContiTarget[2][0], 10.0);
        EXPECT_EQ(ctx().m_dfContiTarget[2][2], 30.0);
        // The refusal must release the card mutex on its way out, or the next caller on another
        // thread would be blocked.
        EXPECT_TRUE(mutex_free());
    }
    // A refused request keeps the targets too.
    firmware().script_once(279, CardAnswer{7, {}});
    // This call is valid and reaches the card, which answers 7. The target stays 10.0 instead of
    // becoming 1.0, so the host targets are stored after the card has accepted the segment, not
    // before.
    const double pos[] = {1.0, 1.0};
    EXPECT_EQ(kar_conti_line_io_union(kCard, 0, 2, axes, pos, 1, 5, 1, 0.0, 0, 0, 0, 0.0, 1), 7);
    EXPECT_EQ(ctx().m_dfContiTarget[2][0], 10.0);
}

TEST_F(ContiSegments, LineWithOutputRefusesListsOfMoreThanSixAxes) {
    // plug_kind gives a card of six axes, so this one is set up by hand with eight. The segment
    // names just two axes; the refusal comes from the seven in the open list, since the request
    // would have to carry a target for each of them.
    plug(CardKind::kOlder, 8);
    list_ = std::make_unique<mh::sim::ListModel>();
    list_->attach(firmware());
    ctx().m_dwCardType = 0x9A14;
    ctx().m_byCrdNum = 4;
    const uint16_t seven[] = {0, 1, 2, 3, 4, 5, 6};
    ASSERT_EQ(kar_conti_open_list(kCard, 0, 7, seven), 0);
    clear_requests();
    const double pos[] = {1, 1};
    EXPECT_EQ(kar_conti_line_io_union(kCard, 0, 2, seven, pos, 1, 0, 0, 0.0, 0, 0, 0, 0.0, 1), 2);
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(ContiSegments, ArcByAngleAddsTheTurnsItStartsBeyondTheFirst) {
    plug_kind(CardKind::kNewer);
    struct Case {
        double angle;
        int32_t circle;
        uint16_t status;
        int32_t turns;
    };
    // The turns sent are the given circle count plus the full turns begun after the first. 360
    // degrees is still the first turn and adds 0, 361 begins a second and adds 1, 720 ends exactly
    // with the second and also adds 1, and 90 with a count of 2 stays 2. Refused are an angle
    // close to zero, a negative one, NaN, one whose turns could not fit an i32, and a negative
    // count.
    const Case cases[] = {
        {360.0, 0, 0, 0}, {361.0, 0, 0, 1},        {720.0, 0, 0, 1}, {90.0, 2, 0, 2},  {0.0004, 0, 2, 0},
        {-1.0, 0, 2, 0},  {std::nan(""), 0, 2, 0}, {1e300, 0, 2, 0}, {90.0, -1, 2, 0},
    };
    const double target[] = {1, 0};
    const double centre[] = {0, 0};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        clear_requests();
        EXPECT_EQ(kar_conti_arc_move_angle_unit(kCard, 0, 2, kAxes2, target, centre, k.angle, 1, k.circle, 1),
                  k.status);
        // A refused call leaves no request, so there is nothing to decode and the row ends here.
        // The log was cleared at the top of the loop, so a request from an earlier row cannot be
        // mistaken for one.
        if (k.status != 0) {
            EXPECT_TRUE(firmware().requests().empty());
            continue;
        }
        const auto r = last();
        ASSERT_EQ(r.command, 60);
        EXPECT_EQ(at<uint16_t>(r.bytes, 0), 48 + 16 * 2);
        EXPECT_EQ(r.bytes[28], 3);                    // by angle
        EXPECT_EQ(at<double>(r.bytes, 32), k.angle);  // the angle itself in the radius field
        EXPECT_EQ(at<int32_t>(r.bytes, 44), k.turns);
        EXPECT_EQ(at<int32_t>(r.bytes, 24), 0);  // mark
    }
}

TEST_F(ContiSegments, OneRequestSegmentsOnEveryCard) {
    // Every one of these takes its own request on an older card too.
    open({0, 1}, {0, 0});
    const double target[] = {2, 0};
    const double mid[] = {1, 1};
    ASSERT_EQ(kar_conti_circle_move_3point_unit(kCard, 0, 2, kAxes2, target, mid, 1, 1, 3), 0);
    auto r = last();
    // The command is the same 175 as the older card's own arc, but the layout is the one with
    // eight-byte values: 80 bytes for two axes where the older arc has 44. The crd in byte 6 is
    // therefore 0 here and not the mapped 2.
    EXPECT_EQ(r.command, 175);
    EXPECT_EQ(at<uint16_t>(r.bytes, 0), 48 + 16 * 2);  // f64 values
    EXPECT_EQ(r.bytes[6], 0);                          // the crd as given
    // Byte 28 tells the card how the arc is defined. Across these tests it is 0 for a centre, 1
    // for three points, 2 for a radius, 3 for an angle, and 7 for this three-point circle.
    EXPECT_EQ(r.bytes[28], 7);
    EXPECT_EQ(r.bytes[29], 0);

    ASSERT_EQ(kar_conti_line_change_pos_unit(kCard, 0, 2, kAxes2, target, 4), 0);
    r = last();
    EXPECT_EQ(r.command, 645);
    EXPECT_EQ(r.bytes[7], 1);  // absolute whatever the list uses

    ASSERT_EQ(kar_conti_arc_move_radius_unit_G0(kCard, 0, 2, kAxes2, target, 1.0, 1, 0, 0, 5), 0);
    r = last();
    EXPECT_EQ(r.command, 814);
    EXPECT_EQ(r.bytes[28], 2);
    // Two ends of eight bytes each follow the 48-byte header, so the first centre slot is at 64.
    // The radius form has no centre to put there.
    EXPECT_EQ(at<double>(r.bytes, 48 + 16), 2.0);  // the target in the first centre slot

    ASSERT_EQ(kar_conti_arc_move_3points_unit_G0(kCard, 0, 2, kAxes2, target, mid, 0, 0, 6), 0);
    EXPECT_EQ(last().bytes[28], 1);

    const double cen3[] = {1, 0};
    ASSERT_EQ(kar_conti_ellipse_move_unit(kCard, 0, 2, kAxes2, target, cen3, 2.0, 1.0, 0, 1, 7), 0);
    EXPECT_EQ(last().command, 437);
    const uint16_t four[] = {0, 1, 2, 3};
    const double pos4[] = {0, 0, 0, 0};
    // Four axes are refused with 2 before anything is queued, which is why the count below is
    // five: the circle, the changed-position line, the two rapid arcs and the two-axis ellipse.
    EXPECT_EQ(kar_conti_ellipse_move_unit(kCard, 0, 4, four, pos4, pos4, 2.0, 1.0, 0, 1, 7), 2);
    EXPECT_EQ(items().size(), 0u);  // went to crd 0 unmapped, not to the mapped list
    EXPECT_EQ(list_->list(0).items.size(), 5u);
}

TEST_F(ContiSegments, SectionSegments) {
    plug_kind(CardKind::kNewer);
    open({0, 1});
    const double pos[] = {4, 0};
    // The last two section values change places on the wire: the time, given second as 0.0025 s,
    // goes out first as whole milliseconds at 48, and 0.3 follows as a double at 52.
    ASSERT_EQ(kar_conti_line_section_unit(kCard, 0, 2, kAxes2, pos, 1.5, 9, 1, 2, 0.3, 0.0025, 1, 11), 0);
    auto r = last();
    EXPECT_EQ(r.command, 198);
    EXPECT_EQ(at<uint16_t>(r.bytes, 0), 60 + 8 * 2);
    EXPECT_EQ(at<double>(r.bytes, 36), 1.5);
    EXPECT_EQ(r.bytes[44], 9);
    EXPECT_EQ(r.bytes[45], 1);
    EXPECT_EQ(r.bytes[46], 2);
    EXPECT_EQ(at<int32_t>(r.bytes, 48), 2);  // 2.5 ms cut to whole milliseconds
    EXPECT_EQ(at<double>(r.bytes, 52), 0.3);
    EXPECT_EQ(items().back().reals, (std::vector<double>{4, 0}));

    const double centre[] = {2, 0};
    ASSERT_EQ(
        kar_conti_arc_move_center_section_unit(kCard, 0, 2, kAxes2, pos, centre, 1, 0, 1.0, 3, 1, 0, 0.0, 0.0, 1, 12),
        0);
    r = last();
    EXPECT_EQ(r.command, 199);
    EXPECT_EQ(at<uint16_t>(r.bytes, 0), 72 + 16 * 2);
    EXPECT_EQ(items().back().mark, 12);

    clear_requests();
    struct Bad {
        const char* what;
        uint16_t crd;
        uint16_t bit;
        double dist;
    };
    const Bad bad[] = {
        {"crd 16", 16, 3, 1.0}, {"bit past its byte", 0, 256, 1.0}, {"distance NaN", 0, 3, std::nan("")}};
    // The line and the radius arc are given the same bad arguments, so both must check crd, bit
    // and distance themselves. A crd out of range answers 2 like any other bad argument.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(kar_conti_line_section_unit(kCard, b.crd, 2, kAxes2, pos, b.dist, b.bit, 1, 0, 0, 0, 1, 1), 2);
        EXPECT_EQ(kar_conti_arc_move_radius_section_unit(kCard, b.crd, 2, kAxes2, pos, 1.0, 0, 0, b.dist, b.bit, 1, 0,
                                                         0, 0, 1, 1),
                  2);
    }
    EXPECT_TRUE(firmware().requests().empty());
}

// The section arcs laid out by hand: the arc header, the section fields from 48, the ends and
// the centre slots from 72; the radius form carries its targets as the centre.
TEST_F(ContiSegments, SectionArcGoldenRequests) {
    plug_kind(CardKind::kNewer);
    open({0, 1});
    const uint16_t axes[] = {1, 0};
    const double ends[] = {4.5, -3.25};
    const double centre[] = {1.75, 2.125};
    // The values are all different so that two swapped fields would show. Mark 0xBEEF is above
    // 32767 and would turn negative if it passed through a signed 16-bit value. The axes are given
    // as 1, 0, and ends and centres keep that order: 4.5 at 72 belongs to axis 1.
    ASSERT_EQ(kar_conti_arc_move_center_section_unit(kCard, 0, 2, axes, ends, centre, 1, 3, 6.5, 0xA7, 1, 2, 0.625,
                                                     0.0129, 1, 0xBEEF),
              0);
    Bytes want = mh::test::Packet(104, 199)
                     .u8(6, 0)
                     .u8(7, 2)
                     .u8(8, 1)
                     .u8(9, 0)
                     .i32(24, 0xBEEF)
                     .u8(28, 0)  // by centre
                     .u8(29, 1)
                     .u8(30, 1)
                     .u8(31, 3)
                     .f64(32, 0.0)
                     .i32(44, 3)
                     .f64(48, 6.5)
                     .u8(56, 0xA7)
                     .u8(57, 1)
                     .u8(58, 2)
                     .i32(60, 12)  // 12.9 ms cut
                     .f64(64, 0.625)
                     .f64(72, 4.5)
                     .f64(80, -3.25)
                     .f64(88, 1.75)
                     .f64(96, 2.125);
    EXPECT_EQ(last().bytes, want);

    // Compared with the centre form, byte 28 becomes 2 and the field at 32 holds the radius 7.5.
    // The slots at 88 and 96 repeat the ends 4.5 and -3.25, as this call has no centre to give.
    ASSERT_EQ(kar_conti_arc_move_radius_section_unit(kCard, 0, 2, axes, ends, 7.5, 0, 2, 6.5, 0xA7, 1, 2, 0.625, 0.0129,
                                                     0, 0x1234),
              0);
    want = mh::test::Packet(104, 199)
               .u8(6, 0)
               .u8(7, 2)
               .u8(8, 1)
               .u8(9, 0)
               .i32(24, 0x1234)
               .u8(28, 2)  // by radius
               .u8(29, 0)
               .u8(30, 0)
               .u8(31, 3)
               .f64(32, 7.5)
               .i32(44, 2)
               .f64(48, 6.5)
               .u8(56, 0xA7)
               .u8(57, 1)
               .u8(58, 2)
               .i32(60, 12)
               .f64(64, 0.625)
               .f64(72, 4.5)
               .f64(80, -3.25)
               .f64(88, 4.5)
               .f64(96, -3.25);
    EXPECT_EQ(last().bytes, want);
}

TEST_F(ContiSegments, OlderSetSegments) {
    open({0, 1}, {1, 1});
    const double pos[] = {2, 3};
    ASSERT_EQ(kar_conti_line_unit_extend(kCard, 0, 2, kAxes2, pos, 1, 0.5, 2, 3), 0);
    auto r = last();
    EXPECT_EQ(r.command, 278);
    EXPECT_EQ(r.bytes[16], 2);                 // extend mode
    EXPECT_EQ(at<int32_t>(r.bytes, 20), 500);  // extend speed x 10^3
    ASSERT_EQ(kar_conti_line_unit_follow(kCard, 0, 2, kAxes2, pos, 1, 4), 0);
    EXPECT_EQ(last().command, 244);
    ASSERT_EQ(kar_conti_line_unit_extern(kCard, 0, 2, kAxes2, pos, pos, 1, 5), 0);
    EXPECT_EQ(last().command, 177);
    ASSERT_EQ(kar_conti_arc_move_center_unit_extern(kCard, 0, 2, kAxes2, pos, pos, 1.0, 1, 6), 0);
    EXPECT_EQ(last().command, 230);

    // These segments belong to the older set, so the newer cards answer 24 without sending
    // anything. The mutex is checked as well, because this is another early way out of the call.
    for (CardKind kind : {CardKind::kNewer, CardKind::kPlatform7339}) {
        plug_kind(kind);
        clear_requests();
        EXPECT_EQ(kar_conti_line_unit_extend(kCard, 0, 2, kAxes2, pos, 1, 0.5, 2, 3), 24);
        EXPECT_EQ(kar_conti_line_unit_extern(kCard, 0, 2, kAxes2, pos, pos, 1, 5), 24);
        EXPECT_TRUE(firmware().requests().empty());
        EXPECT_TRUE(mutex_free());
    }
}

TEST_F(ContiSegments, CoordinateSystemListMoves) {
    // These moves work on a coordinate system set up beforehand, here crd 1 with axes 0, 1 and 2,
    // instead of an opened list. The temporary vector lives until the end of the full expression,
    // so its data is valid during the call.
    ASSERT_EQ(q7216_set_crd(kCard, 1, 3, std::vector<uint16_t>{0, 1, 2}.data()), 0);
    clear_requests();
    const double end[] = {1.25, 2.0};
    ASSERT_EQ(kar_conti_line(kCard, 1, 2, kAxes2, end, 1), 0);
    auto r = last();
    EXPECT_EQ(r.command, 59);
    EXPECT_EQ(r.bytes[10], 3);               // three decimals
    EXPECT_EQ(at<int32_t>(r.bytes, 12), 0);  // mark 0
    EXPECT_EQ(at<int32_t>(r.bytes, 20), 1250);
    // The radius 2.0 is scaled by the same three decimals to 2000, while the count of 3 goes out
    // unscaled in the field after it.
    ASSERT_EQ(kar_conti_helix_move_radius(kCard, 1, 2, kAxes2, end, 2.0, 1, 3, 1), 0);
    r = last();
    EXPECT_EQ(r.command, 60);
    EXPECT_EQ(r.bytes[20], 1);  // helix
    EXPECT_EQ(r.bytes[21], 2);  // by radius
    EXPECT_EQ(at<int32_t>(r.bytes, 68), 2000);
    EXPECT_EQ(at<int32_t>(r.bytes, 72), 3);
    clear_requests();
    // Axes 0 and 1 were accepted above as the first two of the coordinate system; the same two in
    // reverse order are refused.
    const uint16_t wrong[] = {1, 0};
    EXPECT_EQ(kar_conti_arc_move_3points(kCard, 1, 2, wrong, end, end, 1), 2);
    EXPECT_EQ(kar_conti_arc_move_radius(kCard, 1, 2, kAxes2, end, std::nan(""), 0, 1), 2);
    EXPECT_EQ(kar_conti_helix_move_center(16, 1, 2, kAxes2, end, end, 0, 1, 1), 2);  // 2, not 9
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(ContiSegments, BadCardNumberGivesNineAndLogsOnlyWherePreset) {
    mh::test::DebugCapture capture;
    mh::card::g_nDebugLogErrors = 1;  // failures are logged
    const double p[] = {1, 1};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        bool logged;
    };
    // The flag marks the calls whose log lines appear even for a bad card number. The others
    // return 9 and write none, although logging of failures is switched on for all of them.
    const Case cases[] = {
        {"kar_conti_line_unit", [&] { return kar_conti_line_unit(16, 0, 2, kAxes2, p, 0, 0); }, false},
        {"kar_conti_arc_move_center_unit",
         [&] { return kar_conti_arc_move_center_unit(16, 0, 2, kAxes2, p, p, 0, 0, 0, 0); }, false},
        {"kar_conti_circle_move_center_unit",
         [&] { return kar_conti_circle_move_center_unit(16, 0, 2, kAxes2, p, p, 0, 0, 0, 0); }, true},
        {"kar_conti_circle_move_3point_unit",
         [&] { return kar_conti_circle_move_3point_unit(16, 0, 2, kAxes2, p, p, 0, 0, 0); }, true},
        {"kar_conti_line_unit_G0", [&] { return kar_conti_line_unit_G0(16, 0, 2, kAxes2, p, 0, 0); }, false},
        {"kar_conti_line_section_unit",
         [&] { return kar_conti_line_section_unit(16, 0, 2, kAxes2, p, 0, 0, 0, 0, 0, 0, 0, 0); }, true},
        {"kar_conti_arc_move_angle_unit",
         [&] { return kar_conti_arc_move_angle_unit(16, 0, 2, kAxes2, p, p, 90, 0, 0, 0); }, true},
        {"kar_conti_ellipse_move_unit",
         [&] { return kar_conti_ellipse_move_unit(16, 0, 2, kAxes2, p, p, 1, 1, 0, 0, 0); }, false},
        {"kar_conti_line_unit_extend", [&] { return kar_conti_line_unit_extend(16, 0, 2, kAxes2, p, 0, 0, 0, 0); },
         false},
        {"kar_conti_line_io_union",
         [&] { return kar_conti_line_io_union(16, 0, 2, kAxes2, p, 0, 0, 0, 0, 0, 0, 0, 0, 0); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        capture.clear();
        EXPECT_EQ(k.call(), 9);
        const auto lines = capture.lines_starting_with("Dll_Source\\KAR,");
        EXPECT_EQ(lines.size(), k.logged ? 3u : 0u);  // the first line and one per axis
        // EXPECT_EQ does not stop the test, so the size is checked again before the first line is
        // read.
        if (k.logged && !lines.empty()) {
            EXPECT_NE(lines[0].find(std::string(k.name) + ":CardNo:16,"), std::string::npos);
        }
    }
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(ContiSegments, PerAxisLinesShowCentresOfTheFirstFourAxes) {
    plug_kind(CardKind::kPlatform7339);
    open({0, 1, 2, 3, 4});
    // The capture starts after the list is opened, so the lines of the open call are not among
    // those compared.
    mh::test::DebugCapture capture;
    mh::card::g_nDebugOutputEnable = 1;
    const uint16_t axes[] = {0, 1, 2, 3, 4};
    const double target[] = {1, 2, 3, 4, 5};
    // The fifth centre, 4.5, is passed but its line shows 0.000000, because the log has centres
    // for four axes. The first line shows slot 0 of each array together with the scalar arguments
    // and the result, and the lines after it carry the index.
    const double centre[] = {0.5, 1.5, 2.5, 3.5, 4.5};
    ASSERT_EQ(kar_conti_arc_move_center_unit(kCard, 0, 5, axes, target, centre, 1, 0, 1, 3), 0);
    std::vector<std::string> lines;
    for (const std::string& l : capture.normalised())
        if (l.rfind("Dll_Source\\KAR,", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_conti_arc_move_center_unit:CardNo:3,Crd:0,AxisNum:5,AxisList[0]:0,"
                  "Target_Pos[0]:1.000000,Cen_Pos[0]:0.500000,Arc_Dir:1,Circle:0,posi_mode:1,mark:3,return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_arc_move_center_unit:i:0,AxisList[i]:0,Target_Pos[i]:1.000000,"
                  "Cen_Pos[i]:0.500000\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_arc_move_center_unit:i:1,AxisList[i]:1,Target_Pos[i]:2.000000,"
                  "Cen_Pos[i]:1.500000\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_arc_move_center_unit:i:2,AxisList[i]:2,Target_Pos[i]:3.000000,"
                  "Cen_Pos[i]:2.500000\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_arc_move_center_unit:i:3,AxisList[i]:3,Target_Pos[i]:4.000000,"
                  "Cen_Pos[i]:3.500000\r\n",
                  "Dll_Source\\KAR,L:#,kar_conti_arc_move_center_unit:i:4,AxisList[i]:4,Target_Pos[i]:5.000000,"
                  "Cen_Pos[i]:0.000000\r\n",
              }));
}

TEST_F(ContiSegments, WholeListRunsDirectlyAndInPackMode) {
    struct Run {
        CardKind kind;
        bool pack;
    };
    // In pack mode the card applies the records to the list of the crd as given, which on the
    // older set is not the list its run state is asked of; the pack runs are on the newer cards.
    const Run runs[] = {{CardKind::kOlder, false},
                        {CardKind::kNewer, false},
                        {CardKind::kPlatform7339, false},
                        {CardKind::kNewer, true},
                        {CardKind::kPlatform7339, true}};
    for (const Run& run : runs) {
        const CardKind kind = run.kind;
        const bool pack = run.pack;
        {
            SCOPED_TRACE(static_cast<int>(kind) * 10 + (pack ? 1 : 0));
            plug_kind(kind);
            open({0, 1}, {0, 0});
            if (pack) {
                ASSERT_EQ(kar_conti_pack_on(kCard), 0);
            }
            // The path is a line to (10, 0), a half circle of radius 5 about (10, 5) up to (10,
            // 10), and a line back. Both ends of the arc are 5 from the centre, so the geometry is
            // consistent.
            const double a[] = {10, 0};
            const double b[] = {10, 10};
            const double centre[] = {10, 5};
            ASSERT_EQ(kar_conti_line_unit(kCard, 0, 2, kAxes2, a, 1, 1), 0);
            ASSERT_EQ(kar_conti_arc_move_center_unit(kCard, 0, 2, kAxes2, b, centre, 0, 0, 1, 2), 0);
            ASSERT_EQ(kar_conti_line_unit(kCard, 0, 2, kAxes2, a, 1, 3), 0);
            ASSERT_EQ(kar_conti_start_list(kCard, 0), 0);
            // In pack mode the segments may still be in the host buffer until now. Finding all
            // three in the card's list shows that starting the list sends the buffer first;
            // otherwise the card would start an empty list.
            EXPECT_EQ(items().size(), 3u);
            // The limit of 100 polls turns a list that never reaches state 4 into a failed check
            // instead of a hang. The mark read afterwards is 3, that of the last segment, so the
            // list ran to its end.
            int polls = 0;
            while (kar_conti_get_run_state(kCard, 0) != 4 && polls < 100) ++polls;
            EXPECT_LT(polls, 100);
            EXPECT_EQ(kar_conti_read_current_mark(kCard, 0), 3);
            ASSERT_EQ(kar_conti_close_list(kCard, 0), 0);
            if (pack) {
                // Three records in total after pack mode is switched off means that each segment
                // was sent once: none stayed in the buffer, and switching off did not send them
                // again.
                ASSERT_EQ(kar_conti_pack_off(kCard), 0);
                EXPECT_EQ(pack_->records().size(), 3u);
                EXPECT_FALSE(pack_->fault());
            }
        }
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
