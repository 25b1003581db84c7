// Single-axis motion back-ends against a simulated card with moving axes: the request sequences
// of point moves per command set and mode, the retry of the older firmware, unit rounding, the
// done test and its register reads, stops, velocity moves, speed and target changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "platform/debug_output.h"
#include "support/test_env.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::AxisCardTest;
using mh::test::CardKind;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Checks the single-axis motion functions by the requests they send and the status they return.
// Each test plugs a simulated card, puts it into a state such as a held axis or a scripted answer,
// clears the recorded requests, makes the call and compares the command ids and request bytes.
// Older cards take 32-bit pulse counts, newer ones 64-bit thousandths and the 7339 platform
// doubles, so many tests run the same call on several kinds. A second fixture scripts the done
// word itself to test how repeated reads settle on an answer.
class AxisMotion : public AxisCardTest {};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Follows the commands of one point move. Command 11 comes first in each case, then 21, then 22
// for a relative or 23 for an absolute distance, and 26 starts it. A move with nothing to travel
// ends after 11. A mode other than 0 or 1 still sends 21 and 26 but no distance, and returns 0.
TEST_F(AxisMotion, PointMoveRequestSequences) {
    struct Case {
        const char* name;
        CardKind kind;
        uint16_t posi_mode;
        int32_t dist;
        Ids ids;
        Bytes distance;  // the 22 or 23 request, when one is sent
    };
    // The distance request shows the card's number format: older cards get 500 as an i32 at +8 and
    // the axis at +12, while newer ones get 5 as 5000 in an i64, which pushes the axis to +16.
    const Case cases[] = {
        {"older relative", CardKind::kOlder, 0, -500, {11, 21, 22, 26}, Packet(16, 22).i32(8, -500).u8(12, 1)},
        {"older absolute", CardKind::kOlder, 1, 500, {11, 21, 23, 26}, Packet(16, 23).i32(8, 500).u8(12, 1)},
        {"older other mode", CardKind::kOlder, 2, 500, {11, 21, 26}, {}},
        {"older relative 0", CardKind::kOlder, 0, 0, {11}, {}},
        {"older absolute to here", CardKind::kOlder, 1, 0, {11}, {}},
        {"newer relative", CardKind::kNewer, 0, -5, {11, 21, 22, 26}, Packet(20, 22).i64(8, -5000).u8(16, 1)},
        {"newer absolute", CardKind::kNewer, 1, 5, {11, 21, 23, 26}, Packet(20, 23).i64(8, 5000).u8(16, 1)},
        {"newer other mode", CardKind::kNewer, 7, 5, {11, 21, 26}, {}},
        {"newer relative 0", CardKind::kNewer, 0, 0, {11}, {}},
        {"newer absolute to here", CardKind::kNewer, 1, 0, {11}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh card per case puts the axis back at 0, which is what makes an absolute move to 0
        // a move to where it already stands.
        plug(c.kind);
        clear_requests();
        EXPECT_EQ(q7216_pmove(kCard, 1, c.dist, c.posi_mode), 0);
        EXPECT_EQ(commands(), c.ids);
        if (!c.distance.empty()) {
            EXPECT_EQ(request_of(mh::test::command_of(c.distance)), c.distance);
        }
    }
    // The move ran: an absolute move to where the axis now is sends nothing.
    plug(CardKind::kOlder);
    EXPECT_EQ(q7216_pmove(kCard, 1, 250, 1), 0);
    EXPECT_DOUBLE_EQ(axes_.position(1), 250);
    // The move changed the model behind the window; publishing brings the window up to date before
    // the next call looks at the axis.
    axes_.publish();
    clear_requests();
    EXPECT_EQ(q7216_pmove(kCard, 1, 250, 1), 0);
    EXPECT_EQ(commands(), Ids{11});
}

// An answer of 1 from an older card makes the host send the same request once more, whichever step
// it was. A second 1 is returned and the later steps are dropped, so the axis never gets its start
// command. Any other error, here 5, ends the call at once, and newer cards get no second try even
// for 1.
TEST_F(AxisMotion, OlderFirmwareRetriesAnAnswerOfOneOnce) {
    struct Case {
        const char* name;
        CardKind kind;
        uint16_t failing;
        std::vector<int32_t> answers;
        uint16_t result;
        Ids ids;
    };
    const Case cases[] = {
        {"prepare", CardKind::kOlder, 21, {1}, 0, {11, 21, 21, 22, 26}},
        {"distance", CardKind::kOlder, 22, {1}, 0, {11, 21, 22, 22, 26}},
        {"start", CardKind::kOlder, 26, {1}, 0, {11, 21, 22, 26, 26}},
        {"distance twice", CardKind::kOlder, 22, {1, 1}, 1, {11, 21, 22, 22}},
        {"other answer", CardKind::kOlder, 22, {5}, 5, {11, 21, 22}},
        {"newer: no retry", CardKind::kNewer, 22, {1}, 1, {11, 21, 22}},
        {"newer start", CardKind::kNewer, 26, {1}, 1, {11, 21, 22, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plug(c.kind);
        // Each queued answer is used up by one request of that command; after them the model
        // answers again. With {1} the repeat therefore succeeds, with {1, 1} it fails too.
        for (int32_t a : c.answers) firmware().script_once(c.failing, CardAnswer{a, {}});
        clear_requests();
        EXPECT_EQ(q7216_pmove(kCard, 0, 10, 0), c.result);
        EXPECT_EQ(commands(), c.ids);
    }
}

// A busy axis gives 4 from point and velocity moves alike, on both kinds of card. Bad numbers are
// told apart by status: 9 for the card number, 2 for an axis the card does not have, here axis 4
// of a card with axes 0 to 3.
TEST_F(AxisMotion, PointMoveRefusesAMovingAxisAndBadNumbers) {
    for (CardKind kind : {CardKind::kOlder, CardKind::kNewer}) {
        plug(kind);
        hold_moving(2);
        EXPECT_EQ(q7216_pmove(kCard, 2, 10, 0), 4);
        EXPECT_EQ(q9623_pmove_unit(kCard, 2, 1.0, 0), 4);
        EXPECT_EQ(q7216_vmove(kCard, 2, 1), 4);
        EXPECT_EQ(q9623_vmove(kCard, 2, 1), 4);
        // hold_moving started the axis with a 452 of its own but cleared the record afterwards, so
        // a 452 found here would come from the refused calls.
        EXPECT_FALSE(sent(21));
        EXPECT_FALSE(sent(452));
    }
    EXPECT_EQ(q7216_pmove(16, 0, 10, 0), 9);
    EXPECT_EQ(q7216_pmove(kCard, 4, 10, 0), 2);
    EXPECT_EQ(q7216_pmove_unit(kCard, 4, 1.0, 0), 2);
    EXPECT_EQ(q7339_pmove_unit(99, 0, 1.0, 0), 9);
}

// Pins how each unit form turns a double into the card's number, because the forms differ in
// rounding and in whether the context's factor is used. The factor is set on axis 1, the axis that
// the calls move.
TEST_F(AxisMotion, UnitFormsRoundAndConvert) {
    struct Case {
        const char* name;
        CardKind kind;
        double equiv;
        std::function<uint16_t()> call;
        uint16_t result;
        Bytes request;  // empty: nothing beyond the reads is sent
    };
    const uint16_t c = kCard;
    // With factor 3, 1.5 units are 4.5 pulses: the plain form sends 5, the t and ex_s forms cut to
    // 4. 1e9 units would be 3e9 pulses, above the i32 limit of 2147483647, so the call gives 2. On
    // a newer card the factor 3 plays no part: 1.2346 becomes 1234.6 thousandths and is sent as
    // 1235. The q9623 form sends even a distance that rounds to 0, and the q7339 forms pass the
    // double on unscaled.
    const Case cases[] = {
        {"older rounds half away", CardKind::kOlder, 3, [&] { return q7216_pmove_unit(c, 1, 1.5, 0); }, 0,
         Packet(16, 22).i32(8, 5).u8(12, 1)},
        {"older rounds half away below 0", CardKind::kOlder, 3, [&] { return q7216_pmove_unit(c, 1, -1.5, 0); }, 0,
         Packet(16, 22).i32(8, -5).u8(12, 1)},
        {"t form truncates", CardKind::kOlder, 3, [&] { return q7216_t_pmove_unit(c, 1, 1.5, 0); }, 0,
         Packet(16, 22).i32(8, 4).u8(12, 1)},
        {"ex_s form truncates below 0", CardKind::kOlder, 3, [&] { return q7216_ex_s_pmove_unit(c, 1, -1.5, 0); }, 0,
         Packet(16, 22).i32(8, -4).u8(12, 1)},
        {"older beyond i32", CardKind::kOlder, 3, [&] { return q7216_pmove_unit(c, 1, 1e9, 0); }, 2, {}},
        {"older NaN", CardKind::kOlder, 3, [&] { return q7216_pmove_unit(c, 1, std::nan(""), 0); }, 2, {}},
        {"newer: x 1000 once", CardKind::kNewer, 3, [&] { return q7216_pmove_unit(c, 1, 1.2346, 1); }, 0,
         Packet(20, 23).i64(8, 1235).u8(16, 1)},
        {"q9623 rounds 0.0004 to 0", CardKind::kNewer, 1, [&] { return q9623_pmove_unit(c, 1, 0.0004, 0); }, 0,
         Packet(20, 451).i64(8, 0).u8(16, 1)},
        {"q9623 rounds -0.0005 to -1", CardKind::kNewer, 1, [&] { return q9623_pmove_unit(c, 1, -0.0005, 0); }, 0,
         Packet(20, 451).i64(8, -1).u8(16, 1)},
        {"q9623 absolute", CardKind::kNewer, 1, [&] { return q9623_pmove_unit(c, 1, 2.0, 1); }, 0,
         Packet(20, 450).i64(8, 2000).u8(16, 1)},
        {"q9623 other mode", CardKind::kNewer, 1, [&] { return q9623_pmove_unit(c, 1, 2.0, 2); }, 1, {}},
        {"q7339 absolute", CardKind::kPlatform7339, 1, [&] { return q7339_pmove_unit(c, 1, 2.5, 1); }, 0,
         Packet(16, 450).u16(6, 1).f64(8, 2.5)},
        {"q7339 relative", CardKind::kPlatform7339, 1, [&] { return q7339_pmove_unit(c, 1, -0.125, 0); }, 0,
         Packet(16, 451).u16(6, 1).f64(8, -0.125)},
        {"q7339 new absolute", CardKind::kPlatform7339, 1, [&] { return q7339_pmove_new(c, 1, 3.0, 1); }, 0,
         Packet(16, 702).u16(6, 1).f64(8, 3.0)},
        {"q7339 new relative", CardKind::kPlatform7339, 1, [&] { return q7339_pmove_new(c, 1, 3.0, 0); }, 0,
         Packet(16, 703).u16(6, 1).f64(8, 3.0)},
        {"q7339 other mode", CardKind::kPlatform7339, 1, [&] { return q7339_pmove_unit(c, 1, 3.0, 2); }, 1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plug(k.kind);
        ctx().m_dfEquiv[1] = k.equiv;
        clear_requests();
        EXPECT_EQ(k.call(), k.result);
        if (k.request.empty()) {
            // Reads may still be recorded for a refused call, so the check names just the commands
            // that would carry a distance.
            for (uint16_t id : {22, 23, 450, 451, 702, 703}) EXPECT_FALSE(sent(id)) << id;
        } else {
            EXPECT_EQ(request_of(mh::test::command_of(k.request)), k.request);
        }
    }
}

// A factor that is not above 0 is replaced by 1.0, so 7 units go out as 7 pulses. The new factor
// is also written back to the context, where later calls will find it. NaN belongs in the list
// because a plain test for zero or less would let it through.
TEST_F(AxisMotion, EquivalentOfZeroOrLessIsRepairedAndStored) {
    for (double bad : {0.0, -2.0, std::nan("")}) {
        plug(CardKind::kOlder);
        ctx().m_dfEquiv[2] = bad;
        EXPECT_EQ(q7216_pmove_unit(kCard, 2, 7.0, 0), 0);
        EXPECT_EQ(ctx().m_dfEquiv[2], 1.0);
        EXPECT_EQ(request_of(22), Bytes(Packet(16, 22).i32(8, 7).u8(12, 2)));
    }
}

// The t and s forms take the deceleration from the kept acceleration, the ex forms from the kept
// deceleration. Both are cut to whole numbers: 123.9 gives 123 and 456.2 gives 456. The two
// leading commands 0 are the writes of parameters 4 and 63, which must reach the card before the
// move is prepared.
TEST_F(AxisMotion, CachedProfileFormsWriteDecelerationAndSmoothingFirst) {
    struct Case {
        const char* name;
        uint16_t (*call)(uint16_t, uint16_t, int32_t, uint16_t);
        uint32_t dec;
        uint32_t smoothing;
    };
    const Case cases[] = {
        {"t", q7216_t_pmove, 123, 0},
        {"s", q7216_s_pmove, 123, 40},
        {"ex_t", q7216_ex_t_pmove, 456, 0},
        {"ex_s", q7216_ex_s_pmove, 456, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plug(CardKind::kOlder);
        ctx().m_adPmvAcc[1] = 123.9;
        ctx().m_adPmvDec[1] = 456.2;
        ctx().m_awPmvSPara[1] = 40;
        // Parameter 63 starts at 999 so that the forms without smoothing are seen to write 0
        // rather than leave the old value standing.
        params_.set(63, 1, 999);
        clear_requests();
        EXPECT_EQ(c.call(kCard, 1, 10, 0), 0);
        EXPECT_EQ(commands(), (Ids{0, 0, 11, 21, 22, 26}));
        EXPECT_EQ(params_.get(4, 1).first, c.dec);
        EXPECT_EQ(params_.get(63, 1).first, c.smoothing);
    }
    plug(CardKind::kOlder);
    hold_moving(1);
    // On a busy axis nothing is written either; the parameters of the running move stay as they
    // were.
    EXPECT_EQ(q7216_ex_s_pmove(kCard, 1, 10, 0), 4);
    EXPECT_FALSE(sent(0));

    // Parameter 4 carries the kept deceleration's whole part in 32 unsigned bits: one beyond it
    // (an extern unit move sends its times as given) is refused before the done test, so the
    // move never runs on the card's old deceleration.
    struct Kept {
        const char* name;
        uint16_t (*call)(uint16_t, uint16_t, int32_t, uint16_t);
        double acc, dec;
        uint16_t status;
        uint32_t param4;  // after the call; 77 when it was not written
    };
    // The cut to a whole number comes before the range matters: 4294967295.9 becomes 4294967295
    // and fits, and -0.9 becomes 0. From 4294967296 upward and from -1 downward the call gives 2.
    // The t and s rows put the value in the acceleration, the ex rows in the deceleration, as that
    // is where each form looks.
    const Kept kept[] = {
        {"t, largest", q7216_t_pmove, 4294967295.9, 1.0, 0, 0xFFFFFFFF},
        {"t, one past", q7216_t_pmove, 4294967296.0, 1.0, 2, 77},
        {"s, 4.5e12", q7216_s_pmove, 4.5e12, 1.0, 2, 77},
        {"ex_t, just below 0", q7216_ex_t_pmove, 1.0, -0.9, 0, 0},
        {"ex_t, -1", q7216_ex_t_pmove, 1.0, -1.0, 2, 77},
        {"ex_s, -5.5", q7216_ex_s_pmove, 1.0, -5.5, 2, 77},
    };
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.name);
        plug(CardKind::kOlder);
        ctx().m_adPmvAcc[1] = k.acc;
        ctx().m_adPmvDec[1] = k.dec;
        params_.set(4, 1, 77);
        clear_requests();
        EXPECT_EQ(k.call(kCard, 1, 10, 0), k.status);
        EXPECT_EQ(params_.get(4, 1).first, k.param4);
        if (k.status != 0) {
            // Not even command 11 goes out, so the refusal comes before any talk with the card.
            EXPECT_TRUE(commands().empty());
        }
    }
    // Refused while the axis moves too: the kept value is judged first.
    plug(CardKind::kOlder);
    ctx().m_adPmvAcc[1] = 4.5e12;
    hold_moving(1);
    // The status is 2 and not the 4 of a busy axis, which shows the order of the two checks.
    EXPECT_EQ(q7216_s_pmove(kCard, 1, 10, 0), 2);
    EXPECT_TRUE(commands().empty());
}

// Axes 0 to 30 are judged from the window without a request; from axis 31 on the host has to ask
// with command 3. Both ways must agree for a standing and for a moving axis. The function has no
// error status, so a bad axis or card number gives 0, the same as a moving axis.
TEST_F(AxisMotion, DoneTestAtTheRegisterBoundaryOfOlderCards) {
    plug(CardKind::kOlder, 32);
    clear_requests();
    EXPECT_EQ(q7216_check_done(kCard, 30), 1);
    EXPECT_TRUE(commands().empty()) << "axis 30 reads the done byte register";
    EXPECT_EQ(q7216_check_done(kCard, 31), 1);
    EXPECT_EQ(request_of(3), Bytes(Packet(8, 3).u8(6, 31)));
    hold_moving(30);
    hold_moving(31);
    EXPECT_EQ(q7216_check_done(kCard, 30), 0);
    EXPECT_EQ(q7216_check_done(kCard, 31), 0);
    // Each hold_moving clears the record, so the single 3 comes from the query of axis 31 just
    // above.
    EXPECT_EQ(commands(), Ids{3});
    // Out of range.
    EXPECT_EQ(q7216_check_done(kCard, 32), 0);
    EXPECT_EQ(q7216_check_done(16, 0), 0);
}

// Newer cards have the larger window, and the change from register to command 3 lies between axes
// 127 and 128. With 130 axes there are two beyond it: one for the normal answer and one for the
// failed command. Reading a failure as moving keeps a caller from taking an unknown state for a
// finished move.
TEST_F(AxisMotion, DoneTestOfNewerCardsReadsWordsBelow128) {
    plug(CardKind::kNewer, 130);
    clear_requests();
    EXPECT_EQ(q7216_check_done(kCard, 127), 1);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(q7216_check_done(kCard, 128), 1);
    EXPECT_EQ(commands(), Ids{3});
    // A failed command reads as moving.
    firmware().script_once(3, CardAnswer{3, {}});
    EXPECT_EQ(q7216_check_done(kCard, 129), 0);
}

// In this mode an axis number is first looked up in m_nAxisMap, and the slot found there picks the
// done word. Axis 7 sits in slot 1 and axis 5 in slot 0, so holding 7 must leave 5 done. The
// model's bus_map and the context's map have to list the axes in the same order, or host and card
// would mean different words.
TEST_F(AxisMotion, DoneTestInBusAxisModeGoesThroughTheSlot) {
    plug(CardKind::kNewer, 8);
    auto model = axes_.config();
    model.bus_map = {5, 7};
    axes_.set_config(model);
    ctx().m_byBusAxisMode = 1;
    // With a count of 255, axis 9 is below the axis number limit, so its 0 stems from having no
    // slot.
    ctx().m_byAxisNum = 255;
    ctx().m_byAxisMapCount = 2;
    ctx().m_nAxisMap[0] = 5;
    ctx().m_nAxisMap[1] = 7;
    hold_moving(7);
    EXPECT_EQ(q7216_check_done(kCard, 7), 0) << "slot 1";
    EXPECT_EQ(q7216_check_done(kCard, 5), 1) << "slot 0";
    EXPECT_EQ(q7216_check_done(kCard, 9), 0) << "in no slot";
    EXPECT_TRUE(commands().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A card whose mailbox window is IO-mapped, so every host read of the done word can be scripted.
class UnstableDoneRegister : public AxisCardTest {
protected:
    // Plugs the card first and installs the hook afterwards, with done_offset_ already set, so the
    // reads made while plugging are not counted or altered.
    void plug_scripted(CardKind kind, uint32_t done_offset) {
        mh::sim::SimPciCardConfig config;
        config.mailbox_io = true;
        plug(kind, 4, config);
        done_offset_ = done_offset;
        sim_->port()->set_io_hook([this](uint32_t bar, uint64_t offset, uint32_t* units, uint32_t count, bool write) {
            // Takes just the reads of bar 0 that contain both bytes of the done word. For a word
            // at 454, a one-unit read at 452 covers 452 to 455 and is taken; a read at 456 is left
            // alone.
            if (bar != 0 || write || done_offset_ < offset || done_offset_ + 2 > offset + 4ull * count) return false;
            // The whole block is filled from the real mailbox first, and then the two bytes of the
            // done word are replaced, so neighbouring registers keep their true values.
            std::memcpy(units, sim_->mailbox() + offset, 4ull * count);
            std::lock_guard lock(mutex_);
            ++reads_;
            // When the script runs out, the last value is repeated, so extra reads see a steady
            // register and show up in the count.
            uint16_t v = script_.empty() ? last_ : script_.front();
            if (!script_.empty()) script_.pop_front();
            last_ = v;
            std::memcpy(reinterpret_cast<uint8_t*>(units) + (done_offset_ - offset), &v, 2);
            return true;
        });
    }
    // Loads the values for the next call and restarts the read count, so each case counts its own
    // reads.
    void script(std::deque<uint16_t> values) {
        std::lock_guard lock(mutex_);
        script_ = std::move(values);
        reads_ = 0;
    }
    int reads() {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    // The hook refers to this object, so it is removed before the card is taken out and the
    // members go away. sim_ is tested because a skipped or failed test may have no card.
    void TearDown() override {
        if (sim_) sim_->port()->set_io_hook(nullptr);
        AxisCardTest::TearDown();
    }

    uint64_t done_offset_ = 0;
    // Guards the script, the last value and the count, which the hook and the test both use.
    std::mutex mutex_;
    std::deque<uint16_t> script_;
    uint16_t last_ = 0;
    int reads_ = 0;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Two equal reads in a row settle the answer, and after five reads the last one counts. The cases
// run for both done styles, since older cards show 1 and newer ones 0x5A5A when the axis stands.
TEST_F(UnstableDoneRegister, TwoEqualReadsInARowOrTheFifthDecides) {
    if (mh::test::pci_through_sysfs()) GTEST_SKIP() << "watches the virtual bus itself (IO hooks, faults, listeners)";
    struct Case {
        std::deque<uint16_t> reads;
        uint8_t done;
        int count;
    };
    const std::pair<CardKind, uint16_t> kinds[] = {{CardKind::kOlder, 1}, {CardKind::kNewer, 0x5A5A}};
    for (const auto& [kind, idle] : kinds) {
        // Done words lie two bytes apart, so for axis 2 the hook watches 450 + 4 = 454 on older
        // cards and 4002 + 4 = 4006 on newer ones.
        const uint64_t base = kind == CardKind::kOlder ? 450 : 4002;
        plug_scripted(kind, base + 2 * 2);
        // In the third case idle, 0, 0 gives moving after three reads, so the first value has no
        // special weight. The fourth alternates without a pair and the fifth read, idle, decides
        // for done. The last one ends on 0 at the fifth read; the two idle values behind it would
        // make a pair but must never be read.
        const Case cases[] = {
            {{idle, idle}, 1, 2},
            {{0, idle, idle}, 1, 3},
            {{idle, 0, 0}, 0, 3},
            {{idle, 0, idle, 0, idle}, 1, 5},
            {{0, idle, 0, idle, 0, idle, idle}, 0, 5},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.count);
            script(c.reads);
            EXPECT_EQ(q7216_check_done(kCard, 2), c.done);
            EXPECT_EQ(reads(), c.count);
        }
    }
}

// Decelerated and immediate stops return 0 even when the card answers 24, so a caller cannot learn
// of a refusal from them. Bad axis and card numbers still give 2 and 9. The emergency stops do
// hand on the card's answer, here 7.
TEST_F(AxisMotion, StopsReportZeroWhateverTheCardAnswers) {
    // Queued answers come before the axis model's own.
    firmware().script_once(4, CardAnswer{24, {}});
    for (int i = 0; i < 2; ++i) firmware().script_once(5, CardAnswer{24, {}});
    EXPECT_EQ(q7216_decel_stop(kCard, 1, 0.0), 0);
    EXPECT_EQ(request_of(4), Bytes(Packet(8, 4).u8(6, 1)));
    ctx().m_byHelixStop = 0;
    EXPECT_EQ(q7216_imd_stop(kCard, 3), 0);
    EXPECT_EQ(ctx().m_byHelixStop, 0) << "axis 3 leaves the helix running";
    EXPECT_EQ(q7216_imd_stop(kCard, 2), 0);
    // A stop on axis 2 sets the helix stop flag, whereas axis 3 above did not touch it.
    EXPECT_EQ(ctx().m_byHelixStop, 1);
    // The emergency stop reports the card.
    for (int i = 0; i < 2; ++i) firmware().script_once(5, CardAnswer{7, {}});
    EXPECT_EQ(q7216_emg_stop(kCard), 7);
    EXPECT_EQ(q9623_emg_stop(kCard), 7);
    // The emergency stop uses the same command 5 as the immediate stop, but with 255 in the axis
    // byte in place of an axis number.
    EXPECT_EQ(firmware().requests().back().bytes, Bytes(Packet(8, 5).u8(6, 255)));
    EXPECT_EQ(q7216_decel_stop(kCard, 4, 0.0), 2);
    EXPECT_EQ(q7216_imd_stop(16, 0), 9);
    EXPECT_EQ(q9623_emg_stop(16), 9);
}

// Looks at the model rather than the status, as the status of a stop does not prove that the axis
// stands. One emergency stop ends both held moves.
TEST_F(AxisMotion, StopsEndMoves) {
    hold_moving(1);
    EXPECT_EQ(q7216_imd_stop(kCard, 1), 0);
    EXPECT_FALSE(axes_.moving(1));
    hold_moving(2);
    hold_moving(3);
    EXPECT_EQ(q7216_emg_stop(kCard), 0);
    EXPECT_FALSE(axes_.moving(2));
    EXPECT_FALSE(axes_.moving(3));
}

// Older cards need three commands for a velocity move: 29, then 32 with the direction, then 30 to
// start. Newer ones take axis and direction together in a single 452.
TEST_F(AxisMotion, VelocityMoves) {
    EXPECT_EQ(q7216_vmove(kCard, 1, 0), 0);
    EXPECT_EQ(commands(), (Ids{29, 32, 30}));
    EXPECT_EQ(request_of(32), Bytes(Packet(8, 32).u8(6, 1).u8(7, 0)));
    EXPECT_TRUE(axes_.moving(1));
    // A refused direction ends the call before the start: the move would run the old way.
    plug(CardKind::kOlder);
    firmware().script_once(32, CardAnswer{24, {}});
    clear_requests();
    EXPECT_EQ(q7216_vmove(kCard, 0, 1), 24);
    EXPECT_EQ(commands(), (Ids{29, 32}));
    EXPECT_FALSE(axes_.moving(0));
    plug(CardKind::kOlder);
    firmware().script_once(29, CardAnswer{6, {}});
    // A refused first command also ends the call: its 6 is returned and no start follows.
    EXPECT_EQ(q7216_vmove(kCard, 0, 1), 6);
    EXPECT_FALSE(sent(30));

    plug(CardKind::kNewer);
    clear_requests();
    EXPECT_EQ(q9623_vmove(kCard, 2, 1), 0);
    EXPECT_EQ(commands(), Ids{452});
    EXPECT_EQ(request_of(452), Bytes(Packet(8, 452).u8(6, 2).u8(7, 1)));

    // The direction travels in a byte (+7 of 32 and of 452): 256 is refused before the done test,
    // with nothing sent, whether the axis stands or moves.
    struct Refused {
        const char* name;
        CardKind kind;
        uint16_t (*vmove)(uint16_t, uint16_t, uint16_t);
        bool moving;
    };
    const Refused refused[] = {
        {"older, standing", CardKind::kOlder, q7216_vmove, false},
        {"older, moving", CardKind::kOlder, q7216_vmove, true},
        {"newer, standing", CardKind::kNewer, q9623_vmove, false},
        {"newer, moving", CardKind::kNewer, q9623_vmove, true},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        plug(r.kind);
        if (r.moving) hold_moving(1);
        clear_requests();
        // Cut to a byte, 256 would be 0 and the axis would run in the other valid direction. The
        // status is 2 for a moving axis too, not 4, so the direction is judged before the done
        // test.
        EXPECT_EQ(r.vmove(kCard, 1, 256), 2);
        EXPECT_TRUE(commands().empty());
        EXPECT_EQ(axes_.moving(1), r.moving);
    }
}

// The kinds treat the sign and the answer differently. Older cards get the sign as a direction
// command 32 and the call hides a failed speed write; newer ones get the signed speed in the write
// itself and its error is returned. The 7339 platform has a command of its own for each form.
TEST_F(AxisMotion, SpeedChanges) {
    // Older: direction by sign, then the speed pair (speed x 1000 as i32, time as f32).
    // The speed pair's answer does not count; a refused direction ends the call before it.
    params_.fail_with(24);
    EXPECT_EQ(q7216_change_speed(kCard, 1, -100.5, -0.25), 0) << "the speed change is reported as done";
    params_.fail_with(0);
    // The speed -100.5 shows up as direction 0 in the byte at +7.
    EXPECT_EQ(request_of(32), Bytes(Packet(8, 32).u8(6, 1).u8(7, 0)));
    firmware().script_once(32, CardAnswer{24, {}});
    clear_requests();
    EXPECT_EQ(q7216_change_speed(kCard, 1, -100.5, -0.25), 24);
    EXPECT_EQ(commands(), Ids{32});
    clear_requests();
    ctx().m_dfEquiv[1] = 2;
    EXPECT_EQ(q7216_change_speed_unit(kCard, 1, 10, 0.5), 0);
    // 10 units at factor 2 are 20 pulses, sent times 1000 as 20000. 0x3F000000 is 0.5 as a 32-bit
    // float, and the write goes to parameter 5 with the axis as index.
    EXPECT_EQ(request_of(0), Bytes(Packet(20, 0).u16(6, 5).u16(8, 1).i32(12, 20000).u32(16, 0x3F000000)));

    plug(CardKind::kNewer);
    params_.fail_with(31);
    EXPECT_EQ(q9623_change_speed(kCard, 1, -3.0, 1.0), 31);
    params_.fail_with(0);
    EXPECT_EQ(q9623_change_speed_unit(kCard, 1, -3.0, -1.0), 0);
    // 0xC0400000 is -3.0 and 0x3F800000 is 1.0 as 32-bit floats: the speed keeps its sign, while
    // the time of -1.0 is sent without it.
    EXPECT_EQ(request_of(0), Bytes(Packet(20, 0).u16(6, 5).u16(8, 1).u32(12, 0xC0400000).u32(16, 0x3F800000)));
    EXPECT_FALSE(sent(32));
    // An axis the card does not have: 2, nothing sent.
    clear_requests();
    EXPECT_EQ(q9623_change_speed(kCard, 4, 20.0, 0.5), 2);
    EXPECT_EQ(q9623_change_speed(kCard, 99, 20.0, 0.5), 2);
    EXPECT_TRUE(commands().empty());

    struct Case {
        uint16_t (*call)(uint16_t, uint16_t, double, double);
        uint16_t id;
    };
    for (const Case& c : {Case{q7216_change_speed_unit_new, 706}, Case{q7216_change_speed_new, 707},
                          Case{q7216_change_speed_unit_acc, 833}, Case{q7216_change_speed_acc, 834}}) {
        SCOPED_TRACE(c.id);
        plug(CardKind::kPlatform7339);
        EXPECT_EQ(c.call(kCard, 2, 12.5, -0.5), 0);
        // Here both doubles travel just as given, so the time of -0.5 keeps its sign.
        EXPECT_EQ(request_of(c.id), Bytes(Packet(24, c.id).u16(6, 2).f64(8, 12.5).f64(16, -0.5)));
    }
}

// The update is sent as command 28 even when the axis is idle, and the 22 comes from the card. The
// unit form cuts instead of rounding: 1.99 units at factor 4 are 7.96 pulses and go out as 7, and
// -1.2349 on a newer card is -1234.9 thousandths and goes out as -1234. The platform card gets the
// double itself.
TEST_F(AxisMotion, TargetUpdateIsRefusedUnlessTheCardTakesIt) {
    hold_moving(1);
    EXPECT_EQ(q7216_update_target_position(kCard, 1, -300, 0), 0);
    EXPECT_EQ(request_of(28), Bytes(Packet(16, 28).i32(8, -300).u8(12, 1)));
    EXPECT_EQ(q7216_update_target_position(kCard, 2, 300, 0), 22) << "the card refuses an idle axis";
    ctx().m_dfEquiv[1] = 4;
    clear_requests();
    EXPECT_EQ(q7216_update_target_position_unit(kCard, 1, 1.99), 0);
    EXPECT_EQ(request_of(28), Bytes(Packet(16, 28).i32(8, 7).u8(12, 1))) << "truncated";

    plug(CardKind::kNewer);
    hold_moving(1);
    EXPECT_EQ(q7216_update_target_position_unit(kCard, 1, -1.2349), 0);
    EXPECT_EQ(request_of(28), Bytes(Packet(20, 28).i64(8, -1234).u8(16, 1)));

    plug(CardKind::kPlatform7339);
    hold_moving(1);
    EXPECT_EQ(q7216_update_target_position_unit(kCard, 1, 2.5), 0);
    EXPECT_EQ(request_of(28), Bytes(Packet(16, 28).u16(6, 1).f64(8, 2.5)));
}

// Unlike the update, a reset tests on the host whether the axis moves, so an idle one gives 22
// without command 23 or 705. On a moving axis the older card gets the new target with 23, the
// command that also carries the distance of an absolute point move.
TEST_F(AxisMotion, TargetResetOfAnIdleAxisGives22AndSendsNothing) {
    for (CardKind kind : {CardKind::kOlder, CardKind::kNewer, CardKind::kPlatform7339}) {
        plug(kind);
        clear_requests();
        EXPECT_EQ(q7216_reset_target_position(kCard, 1, 100, 0), 22);
        EXPECT_EQ(q7216_reset_target_position_new(kCard, 1, 1.0, 0), 22);
        EXPECT_EQ(q7216_reset_target_position_unit_new(kCard, 1, 1.0, 0), 22);
        for (uint16_t id : {23, 705}) EXPECT_FALSE(sent(id)) << id;
    }
    plug(CardKind::kOlder);
    hold_moving(1);
    EXPECT_EQ(q7216_reset_target_position(kCard, 1, 100, 0), 0);
    EXPECT_EQ(request_of(23), Bytes(Packet(16, 23).i32(8, 100).u8(12, 1)));
    EXPECT_DOUBLE_EQ(axes_.target(1), 100);
}

// The unit form tries command 367 first. An answer of 24 makes it send the same double with
// command 23, and the caller then sees the result of that second way. Any other error, such as 17,
// ends the call without the fallback.
TEST_F(AxisMotion, PlatformTargetResetFallsBackOn24) {
    plug(CardKind::kPlatform7339);
    hold_moving(1);
    EXPECT_EQ(q7216_reset_target_position_unit(kCard, 1, 2.5), 0);
    EXPECT_EQ(commands(), Ids{367});
    EXPECT_EQ(request_of(367), Bytes(Packet(16, 367).u16(6, 1).f64(8, 2.5)));

    firmware().script_once(367, CardAnswer{24, {}});
    clear_requests();
    EXPECT_EQ(q7216_reset_target_position_unit(kCard, 1, 3.5), 0);
    EXPECT_TRUE(sent(367));
    EXPECT_EQ(request_of(23), Bytes(Packet(16, 23).u16(6, 1).f64(8, 3.5)));
    // Another answer is returned as it is.
    firmware().script_once(367, CardAnswer{17, {}});
    clear_requests();
    EXPECT_EQ(q7216_reset_target_position_unit(kCard, 1, 3.5), 17);
    EXPECT_FALSE(sent(23));
    // The fallback is refused for an idle axis like the call itself.
    firmware().script_once(367, CardAnswer{24, {}});
    axes_.stop(1);
    // The stop changes the model alone; without publishing, the window would still show the axis
    // as moving and the fallback would be sent.
    axes_.publish();
    EXPECT_EQ(q7216_reset_target_position_unit(kCard, 1, 3.5), 22);
}

// Two sorts of text are checked: the log line of a point move, which depends on
// g_nDebugOutputEnable, and the error lines, which appear although the switch is off again.
TEST_F(AxisMotion, LogAndDiagnosticLines) {
    std::string seen;
    std::mutex seen_mutex;
    mh::platform::set_debug_output_capture([&](std::string_view text) {
        std::lock_guard lock(seen_mutex);
        seen.append(text);
    });
    // The point move's own line only while OutputEnable is on; the diagnostic lines always.
    EXPECT_EQ(q7216_pmove(kCard, 1, 10, 0), 0);
    mh::card::g_nDebugOutputEnable = 1;
    axes_.publish();
    EXPECT_EQ(q7216_pmove(kCard, 1, -7, 0), 0);
    // The switch is global and would stay on for later tests.
    mh::card::g_nDebugOutputEnable = 0;
    axes_.publish();
    EXPECT_EQ(q7216_reset_target_position(kCard, 1, 5, 0), 22);
    hold_moving(2);
    EXPECT_EQ(q9623_vmove(kCard, 2, 1), 4);
    // The capture writes to the local string and mutex, so it is removed before they go out of
    // scope. The checks above are EXPECT ones, which do not leave the test early and skip this.
    mh::platform::set_debug_output_capture({});
    EXPECT_EQ(seen.find("q7216_pmove:CardNo:3,axis:1,Dist:10,"), std::string::npos);
    EXPECT_NE(seen.find("q7216_pmove:CardNo:3,axis:1,Dist:-7,posi_mode:0\r\n"), std::string::npos) << seen;
    // The position of 3 is the sum of the two relative moves before it, 10 and -7.
    EXPECT_NE(seen.find("Err22 q7216_reset_target_position stop CardNo=3,axis=1,CurPos=3\r\n"), std::string::npos)
        << seen;
    // The refused call was q9623_vmove, yet its line carries the name q7216_vmove; a search of the
    // log has to use that name.
    EXPECT_NE(seen.find("Err4 q7216_vmove run CurPos=0"), std::string::npos) << seen;
}

// A value that is not a finite number is refused with 2 before anything is sent or stored, on
// every card kind whose back-ends take it.
TEST_F(AxisMotion, NonFiniteValuesAreRefusedBeforeSending) {
    struct Case {
        const char* name;
        CardKind kind;
        std::function<uint16_t(double)> call;
    };
    // Some entries put the bad value in the speed or distance and others in the time, so both
    // arguments of the speed changes are covered. The other argument is an ordinary number, which
    // leaves the bad one as the reason for the refusal.
    const Case cases[] = {
        {"q7216_change_speed", CardKind::kOlder, [](double v) { return q7216_change_speed(kCard, 1, v, 0.1); }},
        {"q7216_change_speed_unit", CardKind::kOlder,
         [](double v) { return q7216_change_speed_unit(kCard, 1, 10, v); }},
        {"q9623_change_speed", CardKind::kNewer, [](double v) { return q9623_change_speed(kCard, 1, v, 0.1); }},
        {"q9623_change_speed_unit", CardKind::kNewer,
         [](double v) { return q9623_change_speed_unit(kCard, 1, 10, v); }},
        {"q7216_change_speed_new", CardKind::kPlatform7339,
         [](double v) { return q7216_change_speed_new(kCard, 1, v, 0.1); }},
        {"q7216_change_speed_unit_acc", CardKind::kPlatform7339,
         [](double v) { return q7216_change_speed_unit_acc(kCard, 1, 10, v); }},
        {"q7339_pmove_unit", CardKind::kPlatform7339, [](double v) { return q7339_pmove_unit(kCard, 1, v, 0); }},
        {"q7339_pmove_new", CardKind::kPlatform7339, [](double v) { return q7339_pmove_new(kCard, 1, v, 1); }},
        {"q7216_reset_target_position_new", CardKind::kPlatform7339,
         [](double v) { return q7216_reset_target_position_new(kCard, 1, v, 0); }},
        {"q7216_set_position_new", CardKind::kPlatform7339,
         [](double v) { return q7216_set_position_new(kCard, 1, v); }},
        {"q7216_set_encoder_new", CardKind::kPlatform7339, [](double v) { return q7216_set_encoder_new(kCard, 1, v); }},
        {"q7216_set_equiv", CardKind::kOlder, [](double v) { return q7216_set_equiv(kCard, 1, v); }},
        {"q9623_set_equiv", CardKind::kNewer, [](double v) { return q9623_set_equiv(kCard, 1, v); }},
        {"q7216_set_PosErrorUnit", CardKind::kOlder, [](double v) { return q7216_set_PosErrorUnit(kCard, 1, 1, v); }},
        {"q7216_pmove_unit", CardKind::kOlder, [](double v) { return q7216_pmove_unit(kCard, 1, v, 0); }},
    };
    for (const Case& c : cases) {
        plug(c.kind);
        // The factor is 2.0 rather than the default 1.0, so that both a stored bad value and a
        // repair to 1.0 would be noticed.
        ctx().m_dfEquiv[1] = 2.0;
        // One card serves all three values, so a setting spoiled by the first would also show in
        // the next rounds.
        for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(v));
            clear_requests();
            EXPECT_EQ(c.call(v), 2);
            // The done test may ask the card; nothing that changes a move or a setting is sent.
            for (const uint16_t id : commands()) EXPECT_EQ(id, 3) << "command " << id << " sent";
            EXPECT_EQ(ctx().m_dfEquiv[1], 2.0);
        }
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
