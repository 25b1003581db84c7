// Lists of the newer command set and the single-segment moves of both sets against the simulated
// card: the open resent while the card answers 10000, segment widths by platform, the list
// profile's narrow and wide forms, the coordinate-system stops and done test, and the request
// sequences of the single moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::CardKind;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Starts each test with the newer card plugged, its list model attached and an empty request
// record, so a test can index the requests from 0.
class ContiNewer : public mh::test::ListCardTest {
protected:
    void SetUp() override { plug_newer(CardKind::kNewer); }
    // Callable again inside a test to change the platform: the old card goes first, then the new
    // one gets its own list model. Requests are cleared last, so whatever plugging sent is not
    // counted.
    void plug_newer(CardKind kind) {
        unplug();
        plug(kind, 6);
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        // Lower than the crd limit of the calls themselves, which is 16. Crd 9 therefore passes
        // the host's check in the tests below and crd 16 does not.
        ctx().m_byCrdNum = 4;
        // Standing answers of status 0 without data. A test that needs another answer queues it
        // with script_once, which is used up first.
        for (uint16_t id : {3, 4, 5, 59, 60, 394, 396, 437}) firmware().script(id, CardAnswer{0, {}});
        clear_requests();
    }
    // Reduces the recorded requests to their command numbers in sending order, for tests that
    // check a sequence and not the bytes.
    Ids ids() {
        Ids out;
        for (const auto& r : firmware().requests()) out.push_back(r.command);
        return out;
    }
    static const uint16_t kAxes[2];
    // Both values are exact in f32, so the narrow and the wide request carry the same numbers and
    // differ in layout alone.
    static const double kPos[2];
};
const uint16_t ContiNewer::kAxes[2] = {0, 1};
const double ContiNewer::kPos[2] = {1.5, -2.0};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiNewer, OpenIsResentWhileTheCardAnswersBusy) {
    // 19 busy answers and then the model's own give 20 sends, so the last permitted try is the one
    // that succeeds.
    for (int i = 0; i < 19; ++i) firmware().script_once(161, CardAnswer{10000, {}});
    EXPECT_EQ(qxtob_conti_open_list(kCard, 1, 2, kAxes), 0);
    EXPECT_EQ(firmware().request_count(), 20u);
    EXPECT_TRUE(list_->list(1).open);

    clear_requests();
    // One busy answer more than the 20 sends allowed: the call has to stop by its own limit and
    // hand back the card's 10000.
    for (int i = 0; i < 21; ++i) firmware().script_once(161, CardAnswer{10000, {}});
    EXPECT_EQ(q9623_conti_open_list_extern(kCard, 1, 2, kAxes), 10000);
    EXPECT_EQ(firmware().request_count(), 20u);
}

TEST_F(ContiNewer, OpenRefusesBadAxesAndCrdBeforeSending) {
    const uint16_t doubled[] = {1, 1};
    // The card is plugged with 6, so axis numbers run from 0 to 5 and 6 is the first one refused.
    const uint16_t beyond[] = {0, 6};
    EXPECT_EQ(qxtob_conti_open_list(kCard, 1, 2, doubled), 2);
    EXPECT_EQ(qxtob_conti_open_list(kCard, 1, 2, beyond), 2);
    EXPECT_EQ(qxtob_conti_open_list(kCard, 16, 2, kAxes), 2);
    // A bad card number has its own status, 9, while bad axes and a bad crd give 2.
    EXPECT_EQ(qxtob_conti_open_list(16, 1, 2, kAxes), 9);
    EXPECT_EQ(firmware().request_count(), 0u);
}

TEST_F(ContiNewer, LineWidthFollowsThePlatform) {
    // Two f32 positions from offset 36 end the request at 36 + 2 * 4 = 44 bytes. The crd 0 and the
    // first axis 0 are zero bytes, so the expected packet does not name them.
    ASSERT_EQ(qxtob_conti_line_unit(kCard, 0, 2, kAxes, kPos, 1, 7), 0);
    EXPECT_EQ(firmware().requests()[0].bytes,
              Bytes(Packet(44, 174).u8(7, 1).u8(8, 2).u8(10, 1).i32(28, 7).f32(36, 1.5F).f32(40, -2.0F)));
    plug_newer(CardKind::kPlatform7339);
    // The same call with f64 positions: the header up to 36 is unchanged, the second position
    // moves from 40 to 44, and the length becomes 36 + 2 * 8 = 52.
    ASSERT_EQ(qxtob_conti_line_unit(kCard, 0, 2, kAxes, kPos, 1, 7), 0);
    EXPECT_EQ(firmware().requests()[0].bytes,
              Bytes(Packet(52, 174).u8(7, 1).u8(8, 2).u8(10, 1).i32(28, 7).f64(36, 1.5).f64(44, -2.0)));
}

TEST_F(ContiNewer, ProfileNarrowOrWideByTheInformationWord) {
    ctx().m_info[15] = 0x1000;
    // The wire order is start speed, maximum, the two times, stop speed. Here the time 0 is raised
    // to 0.001 and the stop speed 500 is cut to the maximum 100.
    ASSERT_EQ(q9623_conti_set_profile(kCard, 1, 10, 100, 0, 0.2, 500), 0);
    EXPECT_EQ(firmware().requests()[0].bytes,
              Bytes(Packet(32, 394).i32(8, 1).f32(12, 10).f32(16, 100).f32(20, 0.001F).f32(24, 0.2F).f32(28, 100)));
    clear_requests();
    // The rate form caps the maximum: 5,000,000 goes out as 4,000,000.
    ASSERT_EQ(q9623_conti_set_profile_acc(kCard, 1, 10, 5000000, 1, 1, 0), 0);
    EXPECT_EQ(firmware().requests()[0].bytes,
              Bytes(Packet(32, 396).i32(8, 1).f32(12, 10).f32(16, 4000000).f32(20, 1).f32(24, 1).f32(28, 0)));
    clear_requests();
    ctx().m_info[15] = 0x1001;
    // The arguments of the first narrow call again. In the wide form the time 0 and the stop speed
    // 500 travel as given, and five f64 from 12 make 52 bytes.
    ASSERT_EQ(q9623_conti_set_profile(kCard, 1, 10, 100, 0, 0.2, 500), 0);
    EXPECT_EQ(firmware().requests()[0].bytes,
              Bytes(Packet(52, 394).i32(8, 1).f64(12, 10).f64(20, 100).f64(28, 0).f64(36, 0.2).f64(44, 500)));
    // NaN is refused in the wide form too, although that form has no f32 range to exceed.
    EXPECT_EQ(q9623_conti_set_profile(kCard, 1, 10, NAN, 0, 0.2, 500), 2);
    // crd above 15: 2, nothing sent (q7158_conti_set_profile checks none).
    clear_requests();
    EXPECT_EQ(q9623_conti_set_profile(kCard, 16, 10, 100, 0, 0.2, 500), 2);
    EXPECT_EQ(q9623_conti_set_profile_acc(kCard, 100, 10, 100, 1, 1, 0), 2);
    EXPECT_EQ(firmware().request_count(), 0u);
    EXPECT_EQ(q7158_conti_set_profile(kCard, 16, 10, 100, 0, 0.2, 500), 0);
}

// Values beyond f32 in the narrow form: the ones the profile lowers (start and stop speeds above
// the maximum, times below 0.001, the rate form's maximum above 4,000,000) travel lowered; any
// other gives 2 with nothing sent. The wide form takes them as f64, unchanged.
TEST_F(ContiNewer, ProfileValuesBeyondF32) {
    ctx().m_info[15] = 0x1000;
    // 3.5e38 lies just past the largest f32, about 3.4e38. The range check has to follow the
    // lowering, or these arguments would be refused instead of becoming 100 and 0.001.
    ASSERT_EQ(q9623_conti_set_profile(kCard, 1, 1e300, 100, -1e300, -3.5e38, 3.5e38), 0);
    EXPECT_EQ(firmware().requests()[0].bytes,
              Bytes(Packet(32, 394).i32(8, 1).f32(12, 100).f32(16, 100).f32(20, 0.001F).f32(24, 0.001F).f32(28, 100)));
    clear_requests();
    // The order matters here: the maximum drops from 1e300 to 4,000,000 before the start and stop
    // speeds are held against it. Compared with the raw 1e300, the start speed 3.5e38 would stay
    // too large for f32.
    ASSERT_EQ(q9623_conti_set_profile_acc(kCard, 2, 3.5e38, 1e300, -3.5e38, 0.5, 1e300), 0);
    EXPECT_EQ(firmware().requests()[0].bytes, Bytes(Packet(32, 396)
                                                        .i32(8, 2)
                                                        .f32(12, 4000000)
                                                        .f32(16, 4000000)
                                                        .f32(20, 0.001F)
                                                        .f32(24, 0.5F)
                                                        .f32(28, 4000000)));
    clear_requests();
    // Each refused call has one value that no limit brings back into range: the time form does not
    // cap the maximum, a start speed is limited from above and not from below, and times and rates
    // have a floor but no ceiling.
    EXPECT_EQ(q9623_conti_set_profile(kCard, 1, 10, 1e300, 0.1, 0.1, 0), 2);
    EXPECT_EQ(q9623_conti_set_profile(kCard, 1, -1e300, 100, 0.1, 0.1, 0), 2);
    EXPECT_EQ(q9623_conti_set_profile(kCard, 1, 10, 100, 3.5e38, 0.1, 0), 2);
    EXPECT_EQ(q9623_conti_set_profile_acc(kCard, 1, 10, 100, 0.1, 1e300, 0), 2);
    EXPECT_EQ(q7158_conti_set_profile(kCard, 1, 10, 100, -1e300, 0.1, 0), 2);  // no floor on its times
    EXPECT_TRUE(firmware().requests().empty());
    // This setter cuts the start and stop speeds to the maximum as well, but sends the time 0.0005
    // as it is, without raising it to 0.001.
    ASSERT_EQ(q7158_conti_set_profile(kCard, 1, 1e300, 100, 0.0005, 0.1, 3.5e38), 0);
    EXPECT_EQ(firmware().requests()[0].bytes,
              Bytes(Packet(32, 394).i32(8, 1).f32(12, 100).f32(16, 100).f32(20, 0.0005F).f32(24, 0.1F).f32(28, 100)));
    clear_requests();
    ctx().m_info[15] = 0x1001;
    ASSERT_EQ(q9623_conti_set_profile(kCard, 1, -1e300, 1e300, -3.5e38, 3.5e38, 0), 0);
    EXPECT_EQ(
        firmware().requests()[0].bytes,
        Bytes(Packet(52, 394).i32(8, 1).f64(12, -1e300).f64(20, 1e300).f64(28, -3.5e38).f64(36, 3.5e38).f64(44, 0)));
}

TEST_F(ContiNewer, ProfileReadCutsTheTimesOfTheWideForm) {
    ctx().m_info[15] = 0x1001;
    const double v[] = {1.0, 2.0, 0.12345, 0.98765, 3.0};
    mh::test::Data reply;
    // The count is in 32-bit words, so five f64 values count as 10.
    reply.u32(10);
    for (double d : v) reply.f64(d);
    firmware().script(395, CardAnswer{0, reply});
    double out[5] = {};
    // The last output may be null: the reader skips it and still fills the other four.
    ASSERT_EQ(q9623_conti_get_profile(kCard, 1, &out[0], &out[1], &out[2], &out[3], nullptr), 0);
    EXPECT_DOUBLE_EQ(out[2], 0.123);
    // This value tells cutting from rounding: 0.98765 would round to 0.988, but three decimals are
    // kept and the rest dropped.
    EXPECT_DOUBLE_EQ(out[3], 0.987);
    EXPECT_DOUBLE_EQ(out[1], 2.0);
    EXPECT_EQ(out[4], 0.0);
}

// The narrow list profile (feature word 15 below 0x1001): a count of five words at 12, five f32
// from 16, widened and not cut; a count above five gives 2 and leaves the outputs.
TEST_F(ContiNewer, ProfileReadOfTheNarrowForm) {
    ctx().m_info[15] = 0x1000;
    firmware().script_once(
        397, CardAnswer{
                 0, mh::test::Data().u32(5).f32(1.5f).f32(3.0e9f).f32(0.12345f).f32(-2.5f).f32(7.75f).u32(0x7E7E7E7E)});
    firmware().clear_requests();
    double out[5] = {};
    ASSERT_EQ(q9623_conti_get_profile_acc(kCard, 2, &out[0], &out[1], &out[2], &out[3], &out[4]), 0);
    EXPECT_EQ(firmware().requests()[0].bytes, Bytes(Packet(8, 397).u8(6, 2)));
    EXPECT_EQ(out[0], 1.5);
    EXPECT_EQ(out[1], 3.0e9);
    // Compared with the widened f32, which is not the double 0.12345. Cutting as in the wide form
    // would give 0.123 and fail here.
    EXPECT_EQ(out[2], static_cast<double>(0.12345f));
    EXPECT_EQ(out[3], -2.5);
    EXPECT_EQ(out[4], 7.75);
    firmware().script_once(395, CardAnswer{0, mh::test::Data().u32(6).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6)});
    EXPECT_EQ(q9623_conti_get_profile(kCard, 2, &out[0], &out[1], &out[2], &out[3], &out[4]), 2);
    // Still the value of the earlier read. The refused reply carried 1 in this place, so a partial
    // write would show.
    EXPECT_EQ(out[0], 1.5);
}

// The list profile is one record: a reply whose count is below the form's words (the values may
// even follow it) gives 18 and leaves every output, in both forms and both readers.
TEST_F(ContiNewer, ProfileReadCountingFewerThanTheRecordGives18) {
    using Reader = uint16_t (*)(uint16_t, uint16_t, double*, double*, double*, double*, double*);
    // One short reply: the feature word picks the form, and the command must be the one the reader
    // sends, 395 for the times and 397 for the rates, or the scripted reply would not be used.
    struct Case {
        const char* what;
        uint32_t feature;
        Reader read;
        uint16_t command;
        Bytes reply;
    };
    // The narrow record needs a count of 5 and the wide one 10. Most replies hold all five values,
    // so it is the count and not the reply's length that must cause the 18; a wide count of 9 is
    // one word short.
    const Case cases[] = {
        {"narrow, count 0", 0x1000, q9623_conti_get_profile, 395, mh::test::Data().u32(0)},
        {"narrow, count 4 of five values", 0x1000, q9623_conti_get_profile, 395,
         mh::test::Data().u32(4).f32(1.5f).f32(2.5f).f32(3.5f).f32(4.5f).f32(5.5f)},
        {"narrow rates, count 2", 0x1000, q9623_conti_get_profile_acc, 397,
         mh::test::Data().u32(2).f32(1.5f).f32(2.5f).f32(3.5f).f32(4.5f).f32(5.5f)},
        {"wide, count 5 (the narrow count)", 0x1001, q9623_conti_get_profile, 395,
         mh::test::Data().u32(5).f64(1).f64(2).f64(3).f64(4).f64(5)},
        {"wide rates, count 9", 0x1001, q9623_conti_get_profile_acc, 397,
         mh::test::Data().u32(9).f64(1).f64(2).f64(3).f64(4).f64(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx().m_info[15] = c.feature;
        firmware().script_once(c.command, CardAnswer{0, c.reply});
        // No reply contains -7, so both a zeroed output and a partly copied record would be
        // noticed.
        double out[5] = {-7, -7, -7, -7, -7};
        EXPECT_EQ(c.read(kCard, 1, &out[0], &out[1], &out[2], &out[3], &out[4]), 18);
        for (double v : out) EXPECT_EQ(v, -7);
    }
}

TEST_F(ContiNewer, CrdStopsAndDoneUseTheFlaggedNumber) {
    // Mode 0 sends command 4 and mode 1 command 5; mode 2 is refused. The crd travels with bit
    // 0x80 set, so crd 2 becomes 0x82.
    ASSERT_EQ(qxtob_stop_multicoor(kCard, 2, 0), 0);
    ASSERT_EQ(qxtob_stop_crd(kCard, 2, 1), 0);
    EXPECT_EQ(q9623_conti_stop_list(kCard, 2, 2), 2);
    EXPECT_EQ(qxtob_stop_multicoor(kCard, 16, 0), 2);
    // Four calls but two requests: the bad mode and the bad crd were turned away on the host.
    ASSERT_EQ(firmware().request_count(), 2u);
    EXPECT_EQ(firmware().requests()[0].bytes, Bytes(Packet(8, 4).u8(6, 0x82)));
    EXPECT_EQ(firmware().requests()[1].bytes, Bytes(Packet(8, 5).u8(6, 0x82)));

    firmware().script_once(3, CardAnswer{0, mh::test::Data().u8(1)});
    EXPECT_EQ(qxtob_check_done_crd(kCard, 1), 1);
    firmware().script_once(3, CardAnswer{0, mh::test::Data().u8(0)});
    EXPECT_EQ(q9623_conti_check_done(kCard, 1), 0);
    firmware().script_once(3, CardAnswer{3, {}});
    // A failed query reads as 0, the same result as a list that is not done; the card's status 3
    // does not reach the caller.
    EXPECT_EQ(qxtob_check_done_multicoor(kCard, 1), 0);
    EXPECT_EQ(firmware().requests().back().bytes, Bytes(Packet(8, 3).u8(6, 0x81)));
}

TEST_F(ContiNewer, SingleMovesOpenStartSegmentAndClose) {
    ASSERT_EQ(q9623_line_unit(kCard, 1, 2, kAxes, kPos, 1), 0);
    // The list is started before its segment is added, so the order is open, start, segment,
    // close.
    EXPECT_EQ(ids(), (Ids{161, 162, 174, 166}));
    clear_requests();
    const double centre[] = {0.5, 0.5};
    ASSERT_EQ(q9623_arc_move_center_unit(kCard, 1, 2, kAxes, kPos, centre, 0, 0, 1), 0);
    // The look-ahead parameter first; the list is closed twice.
    EXPECT_EQ(ids(), (Ids{0, 161, 162, 175, 166, 166}));
    // One-command cards send 59 / 60 instead of the list items.
    ctx().m_dwCmd699 = 0x7349;
    clear_requests();
    ASSERT_EQ(q9623_line_unit(kCard, 1, 2, kAxes, kPos, 1), 0);
    ASSERT_EQ(q9623_arc_move_radius_unit(kCard, 1, 2, kAxes, kPos, 3.0, 0, 0, 1), 0);
    EXPECT_EQ(ids(), (Ids{161, 162, 59, 166, 0, 161, 162, 60, 166, 166}));
}

TEST_F(ContiNewer, FailedSingleMoveLeavesTheListClosed) {
    // The start fails after the open has gone through. The segment is then left out, but the close
    // must still be sent or the list would stay open, and the caller gets the start's 7, not the
    // close's result.
    firmware().script_once(162, CardAnswer{7, {}});
    EXPECT_EQ(q9623_line_unit(kCard, 1, 2, kAxes, kPos, 1), 7);
    EXPECT_EQ(ids(), (Ids{161, 162, 166}));
    clear_requests();
    // The arc checks crd as its list close does (below 16): a crd beyond the card's count goes to
    // the card, which answers for it; past 15, nothing is sent, not even the close.
    EXPECT_EQ(q9623_arc_move_center_unit(kCard, 9, 2, kAxes, kPos, kPos, 0, 0, 1), 0);
    EXPECT_EQ(ids(), (Ids{0, 161, 162, 175, 166, 166}));
    clear_requests();
    EXPECT_EQ(q9623_arc_move_center_unit(kCard, 20, 2, kAxes, kPos, kPos, 0, 0, 1), 2);
    EXPECT_EQ(firmware().request_count(), 0u);
}

TEST_F(ContiNewer, EllipseTakesAtMostThreeAxes) {
    const uint16_t four[] = {0, 1, 2, 3};
    const double v[] = {1, 2, 3, 4};
    EXPECT_EQ(q9623_ellipse_move(kCard, 1, 4, four, v, v, 2, 1, 0, 1), 2);
    EXPECT_EQ(qxtob_conti_ellipse_move_unit(kCard, 1, 4, four, v, v, 2, 1, 0, 1, 5), 2);
    // The count 200 is far more than the four entries behind the pointer, so it has to be refused
    // before the axes are read.
    EXPECT_EQ(qxtob_conti_ellipse_move_unit(kCard, 1, 200, four, v, v, 2, 1, 0, 1, 5), 2);
    ASSERT_EQ(q9623_ellipse_move(kCard, 1, 2, four, v, v, 2, 1, 0, 1), 0);
    EXPECT_EQ(ids().back(), 166);
}

using ContiOlderSingle = mh::test::ListCardTest;

TEST_F(ContiOlderSingle, RefusedWhileTheListRuns) {
    const uint16_t axes[] = {0, 1};
    const double pos[] = {1.0, 2.0};
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, axes), 0);
    ASSERT_EQ(q7216_conti_start_list_extern(kCard, 0), 0);
    ASSERT_EQ(q7216_conti_line_unit(kCard, 0, 2, axes, pos, 1, 0), 0);
    firmware().clear_requests();
    // Both state queries are scripted to report 1, so the call finds the list running whichever of
    // them it asks.
    for (uint16_t id : {48, 169}) firmware().script_once(id, CardAnswer{0, mh::test::Data().u8(1)});
    EXPECT_EQ(q7216_line_unit(kCard, 0, 2, axes, pos, 1), 53);
    // Queries are allowed, but an open, segment or close from the refused move would disturb the
    // running list.
    for (const auto& r : firmware().requests()) EXPECT_TRUE(r.command == 48 || r.command == 169) << r.command;
}

TEST_F(ContiOlderSingle, SingleLineRunsAsAListAndMarksTheCrd) {
    const uint16_t axes[] = {0, 1};
    const double pos[] = {1.0, 2.0};
    ctx().m_nVectorSmoothTime[2] = 25;
    ASSERT_EQ(q7216_line_unit(kCard, 0, 2, axes, pos, 1), 0);
    // The flag is stored under the caller's crd 0, not under a mapped list number.
    EXPECT_EQ(ctx().m_byCrdContiMove[0], 1);
    Ids ids;
    for (const auto& r : firmware().requests()) ids.push_back(r.command);
    // Must be an ASSERT: it ends the test before back() is called on a vector that could be empty.
    // The exact commands ahead of the close are left open.
    ASSERT_GE(ids.size(), 5u);
    EXPECT_EQ(ids.back(), 166);
}
}  // namespace MH_TEST_UNIT
}  // namespace
