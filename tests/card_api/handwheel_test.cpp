// The handwheel exports end to end against a simulated card with a handwheel: the handwheel set
// and started on an older and a newer card, the per-axis view taken onto the newer card's lists
// (decimal ratios where feature word 14 says so), ratios in hundredths, the list limits (128 axes
// for the extern calls, 255 for the list exports) checked before anything is sent, list reads cut
// to 128 axes, the call log, bad card numbers, and calls that complete while another
// thread holds the card mutex.
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "card/handwheel_model.h"
#include "card_mutex_holder.h"
#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

// Parameter number of the mask of axes driven by the handwheel on the older card; the tests keep
// it under index 255, not under an axis.
constexpr uint16_t kParamInmode = 41;
// Index into the context's m_info. The tests write 0x1001 there for firmware with decimal ratios
// and 0 for integer firmware.
constexpr int kFeatureWordHandwheel = 14;

// Adds a handwheel to the simulated card, so that a setting made through one export can be read
// back through another or looked up in the model. Tests start on the card the base fixture
// provides and call make_newer() or make_decimal_newer() when they need the list commands.
class HandwheelExports : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        // The model can be attached only after the base SetUp has made the simulated card. It
        // works on the same params_ as the fixture, so a parameter planted by a test is seen by
        // the model and the other way round.
        handwheel_ = std::make_unique<sim::HandwheelModel>();
        handwheel_->attach(firmware());
        handwheel_->use_params(&params_);
        // Tests compare the complete list of commands sent, so requests made during setup have to
        // be dropped.
        firmware().clear_requests();
    }
    void make_decimal_newer() {
        make_newer();
        ctx().m_info[kFeatureWordHandwheel] = 0x1001;
    }
    // Being a member of the derived fixture, the model is destroyed before the base's params_, to
    // which it was given a pointer.
    std::unique_ptr<sim::HandwheelModel> handwheel_;
};

}  // namespace

TEST_F(HandwheelExports, SetAndStartedOnAnOlderCard) {
    // Bit 0 marks axis 0 as already driven by the handwheel. That is why the next call sends a
    // stop, command 5, before it sets the mode and ratio of axis 1.
    params_.set(kParamInmode, 255, 0x01);
    set_output_enable(OutputEnable::kOne);
    ASSERT_EQ(kar_set_handwheel_inmode(kCard, 1, 2, -4, 9.5), 0);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{1, 5, 0, 40}));  // mask read, axis 0 stopped, mode, ratio
    // The older card takes sign and size apart: the multiplier -4 becomes magnitude 4 with reverse
    // 1, and the reader below puts them together again as -4.
    EXPECT_EQ(handwheel_->older_ratio(1).magnitude, 4);
    EXPECT_EQ(handwheel_->older_ratio(1).reverse, 1);
    uint16_t inmode = 0;
    int32_t multi = 0;
    // Starts at 3 to prove that the reader writes it. The result is 0.0, not the 9.5 given to the
    // setter, so vh does not survive a round trip.
    double vh = 3;
    EXPECT_EQ(kar_get_handwheel_inmode(kCard, 1, &inmode, &multi, &vh), 0);
    EXPECT_EQ(inmode, 2);
    EXPECT_EQ(multi, -4);
    EXPECT_EQ(vh, 0.0);

    // Axis 1 is now driven by the handwheel too: the next change stops axes 0 and 1 first.
    firmware().clear_requests();
    ASSERT_EQ(kar_set_handwheel_inmode_decimals(kCard, 3, 2, 0.25, 0), 0);
    // The mask now has bits 0 and 1 set, hence two stops. The decimal ratio goes out with command
    // 253 instead of 40, in thousandths: 0.25 * 1000 = 250. The newer card's lists use hundredths.
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{1, 5, 5, 0, 253}));
    EXPECT_EQ(handwheel_->older_ratio(3).magnitude, 250);

    output_.clear();
    ASSERT_EQ(kar_handwheel_move(kCard, 1), 0);
    EXPECT_TRUE(handwheel_->running());
    // The axis passed was 1, yet the older card is started with 0.
    EXPECT_EQ(handwheel_->started_with(), 0);
    EXPECT_EQ(output_.normalised(),
              (std::vector<std::string>{"Dll_Source\\KAR,L:#,kar_handwheel_move:CardNo:0,axis:1,return:0\r\n"}));
    ASSERT_EQ(kar_handwheel_stop(kCard), 0);
    EXPECT_FALSE(handwheel_->running());
}

TEST_F(HandwheelExports, SetAndStartedOnANewerCard) {
    make_newer();
    set_output_enable(OutputEnable::kOne);
    const uint16_t axes[] = {2, 3};
    // 1.239 has a third decimal that hundredths cannot hold, so it shows truncation: rounding
    // would give 124 instead of 123. The read below therefore gives 1.23, not the value set.
    const double ratios[] = {1.239, -0.5};
    ASSERT_EQ(kar_handwheel_set_mode(kCard, 1, 0), 0);
    ASSERT_EQ(kar_handwheel_set_axislist(kCard, 0, 2, axes), 0);
    EXPECT_EQ(output_.normalised(),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_handwheel_set_axislist:CardNo:0,AxisSelIndex:0,AxisNum:2,return:0\r\n",
                  "Dll_Source\\KAR,L:#,AxisList[0]:2\r\n", "Dll_Source\\KAR,L:#,AxisList[1]:3\r\n"}));
    ASSERT_EQ(kar_handwheel_set_ratiolist(kCard, 0, 0, 2, ratios), 0);
    // The ratios start at byte 12 of the request, four bytes each, so the second one is at 16.
    EXPECT_EQ(field<int32_t>(last_request().bytes, 12), 123);  // hundredths, truncated
    EXPECT_EQ(field<int32_t>(last_request().bytes, 16), -50);
    double back[2] = {};
    ASSERT_EQ(kar_handwheel_get_ratiolist(kCard, 0, 0, 2, back), 0);
    EXPECT_DOUBLE_EQ(back[0], 1.23);
    EXPECT_DOUBLE_EQ(back[1], -0.5);
    // The reader is not told the size of the list, and it can write up to 128 axes, so the
    // caller's array must have room for that many.
    uint16_t num = 0, list[128] = {};
    ASSERT_EQ(kar_handwheel_get_axislist(kCard, 0, &num, list), 0);
    EXPECT_EQ(num, 2);
    EXPECT_EQ(list[1], 3);
    ASSERT_EQ(kar_handwheel_set_index(kCard, 1, 2), 0);
    // mode starts at 9 so that the 0 expected from the card cannot be the starting value.
    uint16_t i0 = 0, i1 = 0, inmode = 0, mode = 9;
    ASSERT_EQ(kar_handwheel_get_index(kCard, &i0, &i1), 0);
    EXPECT_EQ(i1, 2);
    ASSERT_EQ(kar_handwheel_get_mode(kCard, &inmode, &mode), 0);
    EXPECT_EQ(inmode, 1);
    EXPECT_EQ(mode, 0);

    output_.clear();
    ASSERT_EQ(kar_handwheel_move(kCard, 2), 0);  // not written to the call log
    // The bytes are the length 8, then command 0x016A (362), low byte first in both, and the axis
    // 2 at byte 6. On the older card the same export does write its log line.
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{8, 0, 0x6A, 1, 0, 0, 2, 0}));
    EXPECT_TRUE(handwheel_->running());
    EXPECT_TRUE(output_.lines_starting_with("Dll_Source").empty());
    ASSERT_EQ(kar_handwheel_move_extern(kCard), 0);
    // The previous start was for axis 2, so the 0 here shows that the extern form began a new
    // start of its own.
    EXPECT_EQ(handwheel_->started_with(), 0);
}

TEST_F(HandwheelExports, PerAxisViewOnTheListsOfDecimalFirmware) {
    make_decimal_newer();
    // On this firmware the single-axis call becomes a list of one: axis list 0 holds just axis 5
    // and its ratio is -3 * 100 = -300.
    ASSERT_EQ(kar_set_handwheel_inmode(kCard, 5, 2, -3, 0), 0);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{363, 358, 354, 356}));
    EXPECT_EQ(handwheel_->ratio_list(0), (std::vector<int32_t>{-300}));
    EXPECT_EQ(handwheel_->axis_list(0), (std::vector<uint8_t>{5}));
    // The pair is the input mode and a second value, 0 here for list use. The integer firmware at
    // the end of this test gets 1 in that place.
    EXPECT_EQ(handwheel_->mode(), (std::pair<uint8_t, uint8_t>{2, 0}));
    EXPECT_EQ(field<uint8_t>(last_request().bytes, 7), 255);  // the whole list

    uint16_t inmode = 0;
    int32_t multi = 0;
    double vh = 7;
    EXPECT_EQ(kar_get_handwheel_inmode(kCard, 5, &inmode, &multi, &vh), 0);
    EXPECT_EQ(inmode, 2);
    EXPECT_EQ(multi, -3);
    EXPECT_EQ(vh, 0.0);
    double ratio = 0;
    // The axis argument does not select anything here: axis 7 was not configured, and the answer
    // is still the -3 set for axis 5.
    EXPECT_EQ(kar_get_handwheel_inmode_decimals(kCard, 7, &inmode, &ratio, &vh), 0);  // any axis: the first
    EXPECT_DOUBLE_EQ(ratio, -3.0);

    const uint16_t axes[] = {1, 4};
    const int32_t multis[] = {2, 7};
    ASSERT_EQ(kar_set_handwheel_inmode_extern(kCard, 1, 2, axes, multis), 0);
    // Setting two axes replaces the former list of one, and whole multipliers are scaled by 100 as
    // well. The reader divides again, so 700 comes back as 7.
    EXPECT_EQ(handwheel_->ratio_list(0), (std::vector<int32_t>{200, 700}));
    uint16_t count = 0, back_axes[128] = {};
    int32_t back[128] = {};
    ASSERT_EQ(kar_get_handwheel_inmode_extern(kCard, &inmode, &count, back_axes, back), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(back[1], 7);

    // Integer firmware on the newer command set: the single-axis record.
    ctx().m_info[kFeatureWordHandwheel] = 0;
    // The same card now counts as integer firmware. Requests are cleared so that the four ids
    // below belong to this call alone; they equal those of the decimal case, so the mode pair is
    // what tells the two paths apart.
    firmware().clear_requests();
    ASSERT_EQ(kar_set_handwheel_inmode(kCard, 6, 1, 4, 0), 0);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{363, 358, 354, 356}));
    EXPECT_EQ(handwheel_->mode(), (std::pair<uint8_t, uint8_t>{1, 1}));
}

// The list form of the input mode sets the axis list through its logged export: the axis list's
// line and one line per axis, under the card log rule.
TEST_F(HandwheelExports, ListFormWritesTheAxisListLines) {
    make_decimal_newer();
    const uint16_t axes[] = {1, 4};
    const double ratios[] = {2.5, -7};
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    // The caller used the input-mode export, but the lines carry the name of the axis list export
    // it goes through. Nothing is logged for the mode or the ratios.
    ASSERT_EQ(kar_set_handwheel_inmode_extern_decimals(kCard, 3, 2, axes, ratios), 0);
    EXPECT_EQ(output_.normalised(),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_handwheel_set_axislist:CardNo:0,AxisSelIndex:0,AxisNum:2,return:0\r\n",
                  "Dll_Source\\KAR,L:#,AxisList[0]:1\r\n", "Dll_Source\\KAR,L:#,AxisList[1]:4\r\n"}));
    // The same call is repeated with the setting absent, to show that these lines follow the
    // setting even when they are written from inside another export.
    set_output_enable(OutputEnable::kAbsent);
    output_.clear();
    ASSERT_EQ(kar_set_handwheel_inmode_extern_decimals(kCard, 3, 2, axes, ratios), 0);
    EXPECT_TRUE(output_.lines_starting_with("Dll_Source").empty());
}

// A ratio list reply too short for the list is a failure: 18, and the ratio outputs of the
// per-axis and list readers keep what they held, on decimal and on integer firmware.
TEST_F(HandwheelExports, ShortRatioReplyLeavesTheRatiosAlone) {
    // Both kinds of firmware are run through the same three readers, because their ratio reads
    // differ in how much they ask for.
    struct Case {
        const char* name;
        uint32_t feature14;
    };
    const Case cases[] = {{"decimal firmware", 0x1001}, {"integer firmware", 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        make_newer();
        ctx().m_info[kFeatureWordHandwheel] = k.feature14;
        const uint16_t list_axes[] = {5, 6};
        const int32_t list_multis[] = {-3, 4};
        // A proper two-axis setup comes first, so the mode and axis list reads succeed and the
        // short ratio reply is the sole cause of failure.
        ASSERT_EQ(kar_set_handwheel_inmode_extern(kCard, 2, 2, list_axes, list_multis), 0);
        // A full reply has one leading word and then a 32-bit ratio per entry. This one stops
        // after the leading word, so not even the first ratio is there, although the card's status
        // is 0. It serves one read, so it is set again before each reader.
        const auto short_reply = [&] { firmware().script_once(357, sim::CardAnswer{0, Data().u32(1)}); };
        uint16_t inmode = 0, count = 0, axes[128] = {};
        // 77, and 7.5 and 66 below, cannot come from the configured ratios -3 and 4, so finding
        // them afterwards proves that the outputs were not written.
        int32_t multi = 77;
        short_reply();
        double vh = 0;
        EXPECT_EQ(kar_get_handwheel_inmode(kCard, 5, &inmode, &multi, &vh), 18);
        EXPECT_EQ(multi, 77);
        double ratio = 7.5;
        short_reply();
        EXPECT_EQ(kar_get_handwheel_inmode_decimals(kCard, 5, &inmode, &ratio, &vh), 18);
        EXPECT_EQ(ratio, 7.5);
        int32_t multis[128];
        std::fill(std::begin(multis), std::end(multis), 66);
        short_reply();
        EXPECT_EQ(kar_get_handwheel_inmode_extern(kCard, &inmode, &count, axes, multis), 18);
        EXPECT_EQ(multis[0], 66);
        EXPECT_EQ(multis[1], 66);
    }
}

// The per-axis readers of a newer card read the mode, the axis list and the ratios in turn: the
// first failed read ends the call with its status and every output as it was (vh too).
TEST_F(HandwheelExports, FirstFailedReadEndsTheNewerReaders) {
    make_decimal_newer();
    const uint16_t list_axes[] = {5, 6};
    const double ratios[] = {-3.5, 4.25};
    // This setup has to succeed before any refusal is scripted, and its requests are cleared
    // inside the loop so that they do not count in the ids compared there.
    ASSERT_EQ(kar_set_handwheel_inmode_extern_decimals(kCard, 2, 2, list_axes, ratios), 0);
    const struct {
        const char* what;
        // The command the card refuses in this pass, and the ids expected in all, the refused one
        // last. A reader that went on after the failure would send more than these.
        uint16_t command;
        std::vector<uint16_t> sent;
    } refused[] = {
        {"the mode", 359, {359}},
        {"the axis list", 355, {359, 355}},
        {"the ratios", 357, {359, 355, 357}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        // Every output starts with a value the configured list could not give, so a partly filled
        // result would show. When the ratios fail, for example, the mode and axes have already
        // been read, but inmode must still be 0xAAAA.
        uint16_t inmode = 0xAAAA, count = 0xBBBB, axes[128];
        double back[128];
        std::fill(std::begin(axes), std::end(axes), 0xCCCC);
        std::fill(std::begin(back), std::end(back), 7.5);
        firmware().clear_requests();
        firmware().script_once(r.command, sim::CardAnswer{7, {}});
        EXPECT_EQ(kar_get_handwheel_inmode_extern_decimals(kCard, &inmode, &count, axes, back), 7);
        // Compared before the second reader runs, since its requests would be added to the same
        // list.
        EXPECT_EQ(command_ids(), r.sent);
        EXPECT_EQ(inmode, 0xAAAA);
        EXPECT_EQ(count, 0xBBBB);
        EXPECT_EQ(axes[0], 0xCCCC);
        EXPECT_EQ(back[0], 7.5);
        double vh = 9.5;
        // The first refusal was used up by the list reader, so the single-axis reader needs one of
        // its own. It shares back[0], which still holds 7.5 at this point.
        firmware().script_once(r.command, sim::CardAnswer{7, {}});
        EXPECT_EQ(kar_get_handwheel_inmode_decimals(kCard, 5, &inmode, &back[0], &vh), 7);
        EXPECT_EQ(inmode, 0xAAAA);
        EXPECT_EQ(back[0], 7.5);
        EXPECT_EQ(vh, 9.5);
    }
}

// The extern calls take at most 128 axes, the list exports as many as their count byte holds
// (255); anything longer is refused before a request.
TEST_F(HandwheelExports, ListsAboveTheCapacityAreRefusedBeforeSending) {
    make_newer();
    // The arrays are as long as the counts passed with them: 256 axes and ratios, 129 multipliers.
    // A call that read a list before checking its count would fail the comparison without running
    // past the end.
    std::vector<uint16_t> axes(256);
    for (uint16_t i = 0; i < 256; ++i) axes[i] = i;
    std::vector<int32_t> multis(129, 1);
    std::vector<double> ratios(256, 1.0);
    // 300 does not fit the one byte an axis gets in the request; cut to a byte it would become
    // axis 44 (300 - 256), so it has to be refused.
    const uint16_t wide[] = {1, 300};
    const double bad_ratio[] = {1.0, std::nan("")};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
    };
    // Apart from the null list, each row has one value out of range. The values of 256 are the
    // first that do not fit a byte and would turn into 0 if they were simply cut.
    const Case refused[] = {
        {"extern 129", [&] { return kar_set_handwheel_inmode_extern(kCard, 1, 129, axes.data(), multis.data()); }},
        {"extern decimals 129",
         [&] { return kar_set_handwheel_inmode_extern_decimals(kCard, 1, 129, axes.data(), ratios.data()); }},
        {"axis list 256", [&] { return kar_handwheel_set_axislist(kCard, 0, 256, axes.data()); }},
        {"ratio list 256", [&] { return kar_handwheel_set_ratiolist(kCard, 0, 0, 256, ratios.data()); }},
        {"ratio read 256", [&] { return kar_handwheel_get_ratiolist(kCard, 0, 0, 256, ratios.data()); }},
        {"axis above a byte", [&] { return kar_handwheel_set_axislist(kCard, 0, 2, wide); }},
        {"NaN ratio", [&] { return kar_handwheel_set_ratiolist(kCard, 0, 0, 2, bad_ratio); }},
        {"null list", [&] { return kar_handwheel_set_axislist(kCard, 0, 2, nullptr); }},
        {"list 256", [&] { return kar_handwheel_set_axislist(kCard, 256, 1, axes.data()); }},
        {"ratio start 256", [&] { return kar_handwheel_set_ratiolist(kCard, 0, 256, 1, ratios.data()); }},
        {"mode 256", [&] { return kar_handwheel_set_mode(kCard, 256, 0); }},
        {"index 256", [&] { return kar_handwheel_set_index(kCard, 0, 256); }},
        {"inmode 256", [&] { return kar_set_handwheel_inmode_extern(kCard, 256, 1, axes.data(), multis.data()); }},
        {"channel 256", [&] { return kar_set_handwheel_channel(kCard, 256); }},
        {"single inmode 256", [&] { return kar_set_handwheel_inmode(kCard, 1, 256, 1, 0); }},
    };
    for (const Case& c : refused) EXPECT_EQ(c.call(), 2) << c.name;
    // Checked once after all the rows, so a request from any of them fails the test. The
    // successful calls have to stay below this point.
    EXPECT_TRUE(requests().empty());

    // 128 is the longest list the extern call takes, so this shows that the limit itself is
    // allowed and that 129 above was refused for its length.
    ASSERT_EQ(kar_set_handwheel_inmode_extern(kCard, 1, 128, axes.data(), multis.data()), 0);
    EXPECT_EQ(handwheel_->axis_list(0).size(), 128u);
    EXPECT_EQ(handwheel_->ratio_list(0).size(), 1u);  // off the platform only the first ratio
    ASSERT_EQ(kar_handwheel_set_axislist(kCard, 1, 128, axes.data()), 0);
    // 8 bytes of header and one byte for each of the 128 axes.
    EXPECT_EQ(last_request().bytes.size(), 136u);
}

// The list exports send 129 to 255 entries as they send fewer: the count in its byte, one byte
// per axis (length 8 + n, rounded up to even), one i32 of hundredths per ratio (length 4 (n + 3)),
// and the ratio read asks for n and hands back n.
TEST_F(HandwheelExports, ListExportsTakeUpTo255Entries) {
    sim::SimPciCardConfig config;
    config.window_size = 0x1000;  // room for a reply of 255 ratios
    // Plugging puts another simulated card in place of the one SetUp used, so the handwheel model
    // has to be attached again and the newer command set chosen again. A reply of 255 ratios is 4
    // + 255 * 4 = 1024 bytes of data.
    plug(config);
    handwheel_->attach(firmware());
    make_newer();
    // 129 is the first count beyond what the extern calls take, 255 the largest its byte can hold.
    // Both are odd, so both need the padding byte in the axis request.
    for (const uint16_t n : {uint16_t{129}, uint16_t{255}}) {
        SCOPED_TRACE(n);
        std::vector<uint16_t> axes(n);
        std::vector<double> ratios(n);
        // For 129 axes the length is 8 + 129 + 1 = 138, for 255 it is 264. Byte 6 holds the list
        // and byte 7 the count.
        Packet axis_request(static_cast<uint16_t>(8 + n + n % 2), 354);
        axis_request.u8(6, 3).u8(7, static_cast<uint8_t>(n));
        // Lengths are 528 for 129 ratios and 1032 for 255. Here byte 6 is the list, 7 the first
        // entry and 8 the count, so the count is not where the axis request has it.
        Packet ratio_request(static_cast<uint16_t>(4 * (n + 3)), 356);
        ratio_request.u8(6, 4).u8(7, 5).u8(8, static_cast<uint8_t>(n));
        // The word before the ratios has a striking value: a reader that took it for the first
        // ratio would not give -0.07.
        Data reply = Data().u32(0x66666666);
        for (uint16_t i = 0; i < n; ++i) {
            // Axes run downwards from 255 and the ratios grow with the index, so entries sent in
            // the wrong order or repeated would differ. A ratio of 0.5 * (i + 1) must arrive as 50
            // * (i + 1) hundredths.
            axes[i] = static_cast<uint16_t>(255 - i);
            axis_request.u8(8 + i, static_cast<uint8_t>(255 - i));
            ratios[i] = 0.5 * (i + 1);
            ratio_request.i32(12 + 4 * size_t{i}, 50 * (i + 1));
            reply.i32(-7 * (i + 1));
        }
        firmware().clear_requests();
        ASSERT_EQ(kar_handwheel_set_axislist(kCard, 3, n, axes.data()), 0);
        EXPECT_EQ(sent(354), std::vector<Bytes>{axis_request});
        ASSERT_EQ(kar_handwheel_set_ratiolist(kCard, 4, 5, n, ratios.data()), 0);
        EXPECT_EQ(sent(356), std::vector<Bytes>{ratio_request});
        firmware().script_once(357, sim::CardAnswer{0, reply});
        // One entry more than asked for, set to -9, catches a reader that writes past n.
        std::vector<double> back(n + 1, -9.0);
        ASSERT_EQ(kar_handwheel_get_ratiolist(kCard, 6, 7, n, back.data()), 0);
        EXPECT_EQ(sent(357), std::vector<Bytes>{Packet(16, 357).u8(6, 6).u8(7, 7).u8(8, static_cast<uint8_t>(n))});
        EXPECT_DOUBLE_EQ(back[0], -0.07);
        // The last entry is -7 * n hundredths: -9.03 for 129 and -17.85 for 255.
        EXPECT_DOUBLE_EQ(back[n - 1], -0.07 * n);
        EXPECT_EQ(back[n], -9.0);
    }
}

// A card whose list 0 counts 200 axes: the readers cut the list, and the ratio read they send,
// to 128 axes and give the ratio read's status (the axis list alone gives its own), never 100.
TEST_F(HandwheelExports, AxisListsCountingMoreThan128AreCut) {
    // The first byte is the count and the axes 1 to 200 follow, so entry 127 of a correct result
    // is axis 128.
    Data list = Data().u8(200);
    for (int i = 0; i < 200; ++i) list.u8(static_cast<uint8_t>(i + 1));
    // Just 128 ratios are supplied, as many as the cut request asks for. The extra quarter shows
    // how whole multipliers are made: -1.25 becomes -1 and -128.25 becomes -128, cut towards zero.
    Data ratios = Data().u32(0x5A5A5A5A);
    for (int i = 0; i < 128; ++i) ratios.i32(-100 * (i + 1) - 25);  // -1.25, -2.25, ...
    // Printed in decimal this is 61166, the third number in the expected texts: it stands for an
    // entry that was left alone.
    constexpr uint16_t kUnset = 0xEEEE;
    // Results of different types are turned into one text, so that all readers fit one table.
    // ratios_asked is the count expected in the ratio request.
    struct Case {
        const char* name;
        bool decimals;
        std::function<uint16_t(std::string&)> call;
        uint8_t ratios_asked;  // 0: no ratio read
        const char* shown;
    };
    // Shows the count, the first axis, the last one allowed and the entry just after it, which
    // must still be unset. The array passed in needs at least 129 entries.
    const auto cut = [](const std::vector<uint16_t>& a, uint16_t n) {
        return std::to_string(n) + "|" + std::to_string(a[0]) + " " + std::to_string(a[127]) + " " +
               std::to_string(a[128]);
    };
    // Used by two rows, for decimal and for integer firmware. The same call gives 128 multipliers
    // on the first and a single one on the second, where entry 1 must keep its -9.
    const auto extern_multis = [&](std::string& o) {
        std::vector<uint16_t> a(130, kUnset);
        std::vector<int32_t> m(130, -9);
        uint16_t n = kUnset, in = kUnset;
        const uint16_t s = kar_get_handwheel_inmode_extern(kCard, &in, &n, a.data(), m.data());
        o = cut(a, n) + "|" + std::to_string(m[0]) + " " + std::to_string(m[1]) + " " + std::to_string(m[127]) + " " +
            std::to_string(m[128]);
        return s;
    };
    const Case cases[] = {
        {"the axis list", false,
         [&](std::string& o) {
             std::vector<uint16_t> a(130, kUnset);
             uint16_t n = kUnset;
             const uint16_t s = kar_handwheel_get_axislist(kCard, 0, &n, a.data());
             o = cut(a, n);
             return s;
         },
         0, "128|1 128 61166"},
        {"extern decimals", true,
         [&](std::string& o) {
             std::vector<uint16_t> a(130, kUnset);
             std::vector<double> r(130, -9.0);
             uint16_t n = kUnset, in = kUnset;
             const uint16_t s = kar_get_handwheel_inmode_extern_decimals(kCard, &in, &n, a.data(), r.data());
             o = cut(a, n) + "|" + std::to_string(r[0]) + " " + std::to_string(r[127]) + " " + std::to_string(r[128]);
             return s;
         },
         128, "128|1 128 61166|-1.250000 -128.250000 -9.000000"},
        {"extern, decimal firmware", true, extern_multis, 128, "128|1 128 61166|-1 -2 -128 -9"},
        {"extern, whole multipliers (one ratio off the platform)", false, extern_multis, 1,
         "128|1 128 61166|-1 -9 -9 -9"},
        {"one axis, decimals", true,
         [&](std::string& o) {
             // A single multiplier is returned, but the request still asks for all 128 ratios; the
             // value handed back is the first, -125 hundredths. vh changes from -9 to 0.
             uint16_t in = kUnset;
             double m = -9.0, vh = -9.0;
             const uint16_t s = kar_get_handwheel_inmode_decimals(kCard, 5, &in, &m, &vh);
             o = std::to_string(m) + " " + std::to_string(vh);
             return s;
         },
         128, "-1.250000 0.000000"},
        {"one axis, decimal firmware", true,
         [&](std::string& o) {
             uint16_t in = kUnset;
             int32_t m = -9;
             double vh = -9.0;
             const uint16_t s = kar_get_handwheel_inmode(kCard, 5, &in, &m, &vh);
             o = std::to_string(m) + " " + std::to_string(vh);
             return s;
         },
         128, "-1 0.000000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        make_newer();
        ctx().m_info[kFeatureWordHandwheel] = k.decimals ? 0x1001 : 0;
        firmware().clear_requests();
        firmware().script_once(355, sim::CardAnswer{0, list});
        // The row that reads the axis list alone sends no 357. Its unused answer does no harm,
        // because each row supplies the same one.
        firmware().script_once(357, sim::CardAnswer{0, ratios});
        std::string shown;
        EXPECT_EQ(k.call(shown), 0);
        EXPECT_EQ(shown, k.shown);
        // The axis list request names list 0 and carries no limit, so the cut to 128 is made after
        // the reply has arrived.
        EXPECT_EQ(sent(355), std::vector<Bytes>{Packet(8, 355)});
        if (k.ratios_asked == 0) {
            EXPECT_TRUE(sent(357).empty());
        } else {
            // A single ratio is asked for from entry 0, while the whole list is asked for with 255
            // as its start, the same mark the setter uses.
            const uint8_t start = k.ratios_asked == 1 ? 0 : 255;
            EXPECT_EQ(sent(357), std::vector<Bytes>{Packet(16, 357).u8(7, start).u8(8, k.ratios_asked)});
        }
    }
}

TEST_F(HandwheelExports, ChannelAndFilters) {
    ASSERT_EQ(kar_set_handwheel_channel(kCard, 1), 0);
    uint16_t channel = 0;
    EXPECT_EQ(kar_get_handwheel_channel(kCard, &channel), 0);
    EXPECT_EQ(channel, 1);
    ASSERT_EQ(kar_set_handwheel_filter(kCard, 2, 0.5), 0);
    double filter = 0;
    EXPECT_EQ(kar_get_handwheel_filter(kCard, 2, &filter), 0);
    EXPECT_DOUBLE_EQ(filter, 0.5);
    ASSERT_EQ(kar_set_axis_handwheel_encoder_filter_frequancy(kCard, 3, 2500.0), 0);
    // The frequency is stored as the bits of a 32-bit float under parameter 474 of its axis. 2500
    // has an exact float form, so the read below gives it back unchanged.
    EXPECT_EQ(params_.get(474, 3).first, std::bit_cast<uint32_t>(2500.0f));
    double f = -1;
    EXPECT_EQ(kar_get_axis_handwheel_encoder_filter_frequancy(kCard, 3, &f), 0);
    EXPECT_DOUBLE_EQ(f, 2500.0);
    firmware().clear_requests();
    EXPECT_EQ(kar_set_axis_handwheel_encoder_filter_frequancy(kCard, 3, std::nan("")), 2);
    // 1e40 is a valid double but beyond the largest float, about 3.4e38, so it has no usable
    // stored form. Like NaN it is refused with 2 before anything is sent.
    EXPECT_EQ(kar_set_axis_handwheel_encoder_filter_frequancy(kCard, 3, 1e40), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(HandwheelExports, BadCardNumberTouchesNothing) {
    uint16_t u = 0, list[128] = {};
    int32_t i = 0, ints[128] = {};
    double d = 0, ds[128] = {};
    const uint16_t one_axis[] = {0};
    const int32_t one_multi[] = {1};
    const double one_ratio[] = {1.0};
    // The arguments other than the card number are kept plain, so that 9 can be put down to card
    // 16. Output variables are shared, even within one call, since their contents are not checked.
    const uint16_t results[] = {kar_handwheel_set_axislist(16, 0, 1, one_axis),
                                kar_handwheel_get_axislist(16, 0, &u, list),
                                kar_handwheel_set_ratiolist(16, 0, 0, 1, one_ratio),
                                kar_handwheel_get_ratiolist(16, 0, 0, 1, ds),
                                kar_handwheel_set_mode(16, 0, 0),
                                kar_handwheel_get_mode(16, &u, &u),
                                kar_handwheel_set_index(16, 0, 0),
                                kar_handwheel_get_index(16, &u, &u),
                                kar_handwheel_stop(16),
                                kar_handwheel_move(16, 0),
                                kar_handwheel_move_extern(16),
                                kar_set_handwheel_inmode(16, 0, 0, 1, 0),
                                kar_get_handwheel_inmode(16, 0, &u, &i, &d),
                                kar_set_handwheel_inmode_decimals(16, 0, 0, 1, 0),
                                kar_get_handwheel_inmode_decimals(16, 0, &u, &d, &d),
                                kar_set_handwheel_inmode_extern(16, 0, 1, one_axis, one_multi),
                                kar_get_handwheel_inmode_extern(16, &u, &u, list, ints),
                                kar_set_handwheel_inmode_extern_decimals(16, 0, 1, one_axis, one_ratio),
                                kar_get_handwheel_inmode_extern_decimals(16, &u, &u, list, ds),
                                kar_set_handwheel_channel(16, 0),
                                kar_get_handwheel_channel(16, &u),
                                kar_set_handwheel_filter(16, 0, 0),
                                kar_get_handwheel_filter(16, 0, &d),
                                kar_set_axis_handwheel_encoder_filter_frequancy(16, 0, 0),
                                kar_get_axis_handwheel_encoder_filter_frequancy(16, 0, &d),
                                q9623_set_handwheel_inmode(16, 0, 0, 1)};
    // The index in the message is the position in the list above, counted from 0; a new call put
    // in the middle shifts the numbers after it.
    for (size_t k = 0; k < std::size(results); ++k) EXPECT_EQ(results[k], 9) << k;
    EXPECT_TRUE(requests().empty());
}

TEST_F(HandwheelExports, CompleteWhileAnotherThreadHoldsTheCardMutex) {
    make_decimal_newer();
    // The calls run while a different thread owns the card mutex, so one that waited for it could
    // not finish. They are joined with &&, so the first that fails ends the chain and the result
    // is false.
    const auto done = while_card_mutex_held([&] {
        const uint16_t axes[] = {1};
        const double ratios[] = {2.0};
        uint16_t inmode = 0, count = 0, list[128] = {};
        double back[128] = {};
        return kar_set_handwheel_inmode(kCard, 1, 1, 2, 0) == 0 &&
               kar_set_handwheel_inmode_extern_decimals(kCard, 1, 1, axes, ratios) == 0 &&
               kar_get_handwheel_inmode_extern_decimals(kCard, &inmode, &count, list, back) == 0 &&
               kar_handwheel_move(kCard, 1) == 0 && kar_handwheel_stop(kCard) == 0 &&
               kar_set_axis_handwheel_encoder_filter_frequancy(kCard, 0, 100.0) == 0;
    });
    // An empty result means the calls did not complete, a false one that they completed but one of
    // them failed. The first check must be fatal, because an empty optional may not be
    // dereferenced.
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
