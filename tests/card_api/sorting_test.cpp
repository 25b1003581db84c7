// The sorting line exports against a simulated card with sorting modules: a line configured,
// started and its counters read, the limits refused before anything is sent, the module forms and
// the log lines.
#include <string>
#include <vector>

#include "card/sorting_model.h"
#include "front_fixture.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// Fixture that hangs a sorting model on the simulated card, so that the exports are tested through
// the requests they send and the state the model reaches. The base SetUp runs first because
// attach() needs the firmware it is given. Tests look at a result from up to three sides: the
// return code, the model's module state or the raw request bytes, and the log lines gathered in
// output_.
class Sorting : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        sorting_ = std::make_unique<sim::SortingModel>();
        sorting_->attach(firmware());
    }
    // Declared in the derived class, so it is destroyed after TearDown but before the members of
    // the base fixture.
    std::unique_ptr<sim::SortingModel> sorting_;
};

// Follows one line through its life on module 0: configure, start, trigger, read back, close. The
// order matters, since the counters read later come from the two triggers sent while the line
// runs.
TEST_F(Sorting, LineConfiguredStartedAndCounted) {
    const int32_t cam_pos[2] = {100, 200}, blow_pos[1] = {500};
    // The low byte of 0x0105 is 5, which is also the valid first entry of cam_io. Cutting the
    // number to a byte would therefore look like a good configuration; only a check of the full 16
    // bits tells the two apart.
    const uint16_t wide_io[2] = {0x0105, 6}, cam_io[2] = {5, 6}, blow_io[1] = {7};
    // Cleared here so that the emptiness check below speaks for the refused call alone.
    firmware().clear_requests();
    // An IO number beyond its byte drives no other output: 2, nothing sent.
    EXPECT_EQ(kar_sorting_set_init_config(0, 2, cam_pos, wide_io, 30, 1, 1, blow_pos, blow_io, 40, 0, 3, 1, 0), 2);
    EXPECT_TRUE(firmware().requests().empty());
    // Two cameras share the 30 and the 1 that follow their lists, as the read-back of camera 1
    // shows; one valve follows with its own position, IO and 40.
    ASSERT_EQ(kar_sorting_set_init_config(0, 2, cam_pos, cam_io, 30, 1, 1, blow_pos, blow_io, 40, 0, 3, 1, 0), 0);
    // auto makes a copy, so the checks below see the line as it was before the start.
    const auto line = sorting_->module(0).line;
    ASSERT_EQ(line.size(), 184u);
    // The cameras' IO numbers stand from byte 144 on, one byte per camera; 5 is cam_io[0].
    EXPECT_EQ(line[144], 5);
    ASSERT_EQ(kar_sorting_start(0), 0);
    EXPECT_TRUE(sorting_->module(0).running);
    // Triggered twice so that the counter must reach 2; a mere "has fired" flag would stop at 1.
    ASSERT_EQ(kar_sorting_trig_blow(0, 0), 0);
    ASSERT_EQ(kar_sorting_trig_blow(0, 0), 0);

    int32_t blows[1] = {};
    ASSERT_EQ(kar_sorting_get_blow_trig_count(0, 0, blows, 1), 0);
    EXPECT_EQ(blows[0], 2);
    int32_t pos = 0, time = 0;
    uint8_t io = 0, level = 0;
    // Index 1 is the second camera: position 200 and IO 6 come from its own list entries, time 30
    // and level 1 from the values given once for all cameras.
    ASSERT_EQ(kar_sorting_get_camera_config(0, 1, &pos, &time, &io, &level), 0);
    EXPECT_EQ(pos, 200);
    EXPECT_EQ(time, 30);
    EXPECT_EQ(io, 6);
    EXPECT_EQ(level, 1);

    // Device counters: 20 asked, 14 copied; 0 asked, nothing written.
    std::vector<int32_t> counts(20, -1);
    ASSERT_EQ(kar_get_sortdev_blow_cmd_cnt(0, 20, counts.data()), 0);
    // Entry 0 holds the two triggers from above, entry 13 is the last one copied, and entry 14
    // still has the -1 it was filled with, which proves that the copy stops at 14 although 20 were
    // asked for.
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[13], 0);
    EXPECT_EQ(counts[14], -1);
    std::vector<int32_t> none(4, -1);
    ASSERT_EQ(kar_get_sortdev_blow_cmd_cnt(0, 0, none.data()), 0);
    EXPECT_EQ(none, std::vector<int32_t>(4, -1));
    ASSERT_EQ(kar_sorting_close(0), 0);
    EXPECT_FALSE(sorting_->module(0).running);
}

// Goes from counts one above the limits to the largest line that fits, then checks that the module
// forms act on their own module and how the calls are logged.
TEST_F(Sorting, LimitsAndModuleForms) {
    // Logging is switched on before the refusals; otherwise the empty output checked below would
    // prove nothing.
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    // One entry more than the 18 cameras allowed, so the refused count of 19 still lies within the
    // arrays.
    std::vector<int32_t> pos(19, 1);
    std::vector<uint16_t> io(19, 1);
    // The two refusals test one limit at a time: 19 cameras with no valves, then 15 valves with no
    // cameras. The list that goes with a count of 0 may be null, because 18 here must come from
    // the other count.
    EXPECT_EQ(kar_sorting_set_init_config(0, 19, pos.data(), io.data(), 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0), 18);
    EXPECT_EQ(kar_sorting_set_init_config_ex(0, 0, nullptr, nullptr, 0, 0, 15, pos.data(), io.data(), 0, 0, 0, 0, 0, 1),
              18);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(output_.lines().empty());
    // Room for 19 counts, the largest number asked for below.
    int32_t counts[19] = {};
    EXPECT_EQ(kar_sorting_get_blow_trig_count(0, 0, counts, 15), 18);
    EXPECT_EQ(kar_sorting_get_camera_trig_count(0, 0, counts, 19), 18);
    // The same 15 to 18 valve counts that the plain form refuses are within the module form's
    // limit, and module 2 can be read before it has a line.
    EXPECT_EQ(kar_sorting_get_blow_trig_count_ex(0, 0, counts, 18, 2), 0);  // the module form takes 18
    EXPECT_EQ(kar_sorting_start(16), 9);
    EXPECT_EQ(kar_sorting_trig_blow_ex(16, 0, 0), 9);

    // 18 cameras and 14 valves fill every slot of module 2.
    std::vector<int32_t> bpos(14, 9);
    std::vector<uint16_t> bio(14, 3);
    // Different values in the four lists (1, 1, 9, 3) let a byte of the stored line be traced to
    // the list it came from.
    ASSERT_EQ(kar_sorting_set_init_config_ex(0, 18, pos.data(), io.data(), 5, 1, 14, bpos.data(), bio.data(), 6, 0, 2,
                                             1, 0, 2),
              0);
    const auto line = sorting_->module(2).line;
    ASSERT_EQ(line.size(), 184u);
    // The tail of the line holds the camera count at 178, the valve count at 179 and the module at
    // 183. The IO bytes are checked at their last slots: cameras 144 + 17 = 161, valves 162 + 13 =
    // 175.
    EXPECT_EQ(line[178], 18);
    EXPECT_EQ(line[179], 14);
    EXPECT_EQ(line[183], 2);
    EXPECT_EQ(line[161], 1);
    EXPECT_EQ(line[175], 3);
    ASSERT_EQ(kar_sorting_start_ex(0, 2), 0);
    EXPECT_TRUE(sorting_->module(2).running);
    // Module 0 must stay still, which shows that the module number reaches the card and is not
    // replaced by 0.
    EXPECT_FALSE(sorting_->module(0).running);
    ASSERT_EQ(kar_sorting_trig_blow_ex(0, 4, 2), 0);
    int32_t all = 0;
    uint8_t more = 0, less = 0;
    // One trigger on valve 4 gives a total of 1: the status counts over the module's valves and
    // takes no valve index.
    ASSERT_EQ(kar_sorting_get_blow_status_ex(0, &all, &more, &less, 2), 0);
    EXPECT_EQ(all, 1);

    // Drops the lines of the calls above, so that the comparison covers just the four calls that
    // follow.
    output_.clear();
    EXPECT_EQ(kar_sorting_start(0), 2);  // module 0 has no line
    EXPECT_EQ(kar_sorting_trig_blow_ex(0, 4, 2), 0);
    EXPECT_EQ(kar_sorting_set_cam_trig_phase(0, 3, 0.5), 0);
    EXPECT_EQ(kar_sorting_set_blow_trig_phase_ex(0, 3, 0.25, 2), 0);
    // Compared character by character and in call order. The start line carries no arguments, only
    // its return value, and the camera phase line ends after coef; the doubles have six decimals.
    const std::vector<std::string> expected = {
        "Dll_Source\\KAR,L:#,TOBSortingStart,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_sorting_trig_blow_ex:CardNo:0,blowNum:4,sortModuleNo:2,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_sorting_set_cam_trig_phase:CardNo:0,blowNo:3,coef:0.500000\r\n",
        "Dll_Source\\KAR,L:#,kar_sorting_set_blow_trig_phase_ex:CardNo:0,blowNo:3,coef:0.250000,sortModuleNo:2,"
        "return:0\r\n",
    };
    EXPECT_EQ(output_.normalised(), expected);
}

// The phase arrives as a double and leaves as a four-byte float at +12. Both 0.5 and 0.25 are
// exact in binary, so plain equality is right. The number at +6 tells camera (236) from valve
// (237), and the index follows at +8.
TEST_F(Sorting, PhasesAsFloats) {
    ASSERT_EQ(kar_sorting_set_cam_trig_phase(0, 3, 0.5), 0);
    const auto r = last_request().bytes;
    EXPECT_EQ(field<uint16_t>(r, 6), 236);
    EXPECT_EQ(field<uint16_t>(r, 8), 3);
    EXPECT_EQ(field<float>(r, 12), 0.5f);
    ASSERT_EQ(kar_sorting_set_blow_trig_phase_ex(0, 4, 0.25, 2), 0);
    const auto e = last_request().bytes;
    EXPECT_EQ(field<uint16_t>(e, 6), 237);
    EXPECT_EQ(field<uint16_t>(e, 8), 4);
    EXPECT_EQ(field<float>(e, 12), 0.25f);
}

// No sorting call tests the card number on its own behalf: a number above 15 gives 9 at once, with
// no line and nothing sent, also from the calls that log. The limits of a line come first.
TEST_F(Sorting, BadCardNumberAtOnceWithoutALine) {
    const int32_t pos[1] = {1};
    const uint16_t io[1] = {1};
    // Shared by the lambdas below as outputs, several times in the same call; that does no harm
    // because a refused call has nothing to deliver.
    int32_t i = 0, counts[18] = {};
    uint8_t b = 0;
    uint16_t u = 0;
    std::vector<int32_t> many(19, 1);
    std::vector<uint16_t> many_io(19, 1);
    // Card 16 is the lowest number refused; the module form of close uses 65535, the top of the
    // 16-bit range, instead.
    expect_bad_card_lines({
        {"start", [] { return kar_sorting_start(16); }, false},
        {"close", [] { return kar_sorting_close(16); }, false},
        {"line", [&] { return kar_sorting_set_init_config(16, 1, pos, io, 1, 1, 1, pos, io, 1, 1, 0, 1, 0); }, false},
        {"camera count", [] { return kar_sorting_set_camera_trig_count(16, 1, 2); }, false},
        {"camera counts", [&] { return kar_sorting_get_camera_trig_count(16, 0, counts, 2); }, false},
        {"valve count", [] { return kar_sorting_set_blow_trig_count(16, 1, 2); }, false},
        {"valve counts", [&] { return kar_sorting_get_blow_trig_count(16, 0, counts, 2); }, false},
        {"camera config", [&] { return kar_sorting_get_camera_config(16, 0, &i, &i, &b, &b); }, false},
        {"valve config", [&] { return kar_sorting_get_blow_config(16, 0, &i, &i, &b, &b); }, false},
        {"valve status", [&] { return kar_sorting_get_blow_status(16, &i, &b, &b); }, false},
        {"trigger", [] { return kar_sorting_trig_blow(16, 0); }, false},
        {"valve enable", [] { return kar_sorting_set_blow_enable(16, 0, 1); }, false},
        {"pieces", [] { return kar_sorting_set_piece_config(16, 1, 2, 3, 4); }, false},
        {"piece status", [&] { return kar_sorting_get_piece_status(16, &i, &i, &i, &i); }, false},
        {"camera phase", [] { return kar_sorting_set_cam_trig_phase(16, 3, 0.5); }, false},
        {"valve phase", [] { return kar_sorting_set_blow_trig_phase(16, 3, 0.5); }, false},
        {"command counts", [&] { return kar_get_sortdev_blow_cmd_cnt(16, 2, counts); }, false},
        {"command error counts", [&] { return kar_get_sortdev_blow_cmderr_cnt(16, 2, counts); }, false},
        {"queue", [&] { return kar_get_sortqueue_status(16, &u, &i); }, false},
        {"start, module", [] { return kar_sorting_start_ex(16, 1); }, false},
        {"close, module", [] { return kar_sorting_close_ex(65535, 1); }, false},
        {"line, module",
         [&] { return kar_sorting_set_init_config_ex(16, 1, pos, io, 1, 1, 1, pos, io, 1, 1, 0, 1, 0, 2); }, false},
        {"camera count, module", [] { return kar_sorting_set_camera_trig_count_ex(16, 1, 2, 1); }, false},
        {"camera counts, module", [&] { return kar_sorting_get_camera_trig_count_ex(16, 0, counts, 2, 1); }, false},
        {"valve count, module", [] { return kar_sorting_set_blow_trig_count_ex(16, 1, 2, 1); }, false},
        {"valve counts, module", [&] { return kar_sorting_get_blow_trig_count_ex(16, 0, counts, 2, 1); }, false},
        {"camera config, module", [&] { return kar_sorting_get_camera_config_ex(16, 0, &i, &i, &b, &b, 1); }, false},
        {"valve config, module", [&] { return kar_sorting_get_blow_config_ex(16, 0, &i, &i, &b, &b, 1); }, false},
        {"valve status, module", [&] { return kar_sorting_get_blow_status_ex(16, &i, &b, &b, 1); }, false},
        {"trigger, module", [] { return kar_sorting_trig_blow_ex(16, 0, 1); }, false},
        {"valve enable, module", [] { return kar_sorting_set_blow_enable_ex(16, 0, 1, 1); }, false},
        {"pieces, module", [] { return kar_sorting_set_piece_config_ex(16, 1, 2, 3, 4, 1); }, false},
        {"piece status, module", [&] { return kar_sorting_get_piece_status_ex(16, &i, &i, &i, &i, 1); }, false},
        {"camera phase, module", [] { return kar_sorting_set_cam_trig_phase_ex(16, 3, 0.5, 1); }, false},
        {"valve phase, module", [] { return kar_sorting_set_blow_trig_phase_ex(16, 3, 0.5, 1); }, false},
        {"camera-and-blow config", [] { return kar_set_camerablow_config(16, 1, 2, 3, 4, 5, 6); }, false},
        {"camera-and-blow error clear", [] { return kar_clear_camerablow_errorcode(16); }, false},
        {"camera-and-blow error", [&] { return kar_get_camerablow_errorcode(16, &u); }, false},
    });
    // Both the card number and the camera count are wrong here; an answer of 9 would mean that the
    // card had been looked at first.
    EXPECT_EQ(
        kar_sorting_set_init_config(16, 19, many.data(), many_io.data(), 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0), 18);
    EXPECT_TRUE(output_.lines().empty());
}

// Trigger counts by hand: the module forms carry the number in a byte; a reply that stops before
// the counts asked for gives 18 and leaves the caller's array as it was.
TEST_F(Sorting, TriggerCountsOnTheWire) {
    firmware().script_once(423, sim::CardAnswer{0, {}});
    // 0x82 and 0x93 lie above 127, so they must travel as unsigned bytes, and -70000 does not fit
    // in 16 bits, so the count must take all four bytes at +8.
    ASSERT_EQ(kar_sorting_set_camera_trig_count_ex(0, 0x82, -70000, 0x93), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(16, 423).u8(6, 0x82).i32(8, -70000).u8(12, 0x93)));
    firmware().script_once(425, sim::CardAnswer{0, {}});
    ASSERT_EQ(kar_sorting_set_blow_trig_count_ex(0, 0x04, 2147483647, 5), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(16, 425).u8(6, 0x04).i32(8, 2147483647).u8(12, 5)));
    // A number or module beyond its byte: 2, nothing sent.
    firmware().clear_requests();
    // Cut to a byte, 0x0102 would become 2 and 0x0205 would become 5, both usable numbers; hence
    // the refusal instead of a shortened value.
    EXPECT_EQ(kar_sorting_set_camera_trig_count_ex(0, 0x0102, -70000, 3), 2);
    EXPECT_EQ(kar_sorting_set_blow_trig_count_ex(0, 4, 1, 0x0205), 2);
    EXPECT_TRUE(firmware().requests().empty());

    std::vector<int32_t> counts(18, -9);
    // Two counts are 8 bytes where three need 12. The two that did arrive must not be handed over
    // either.
    firmware().script_once(424, sim::CardAnswer{0, Data().i32(11).i32(-12)});
    EXPECT_EQ(kar_sorting_get_camera_trig_count(0, 1, counts.data(), 3), 18);
    EXPECT_EQ(counts, std::vector<int32_t>(18, -9));
    firmware().script_once(426, sim::CardAnswer{0, Data().i32(11).i32(-12)});
    EXPECT_EQ(kar_sorting_get_blow_trig_count_ex(0, 1, counts.data(), 18, 2), 18);
    EXPECT_EQ(counts, std::vector<int32_t>(18, -9));
    firmware().script_once(444, sim::CardAnswer{0, Data().i32(11)});
    EXPECT_EQ(kar_get_sortdev_blow_cmd_cnt(0, 2, counts.data()), 18);
    EXPECT_EQ(counts, std::vector<int32_t>(18, -9));
    // Written as a subtraction because 2147483648 does not fit in an int, so the smallest value
    // has no literal of its own.
    firmware().script_once(426, sim::CardAnswer{0, Data().i32(11).i32(-12).i32(-2147483647 - 1)});
    ASSERT_EQ(kar_sorting_get_blow_trig_count(0, 1, counts.data(), 3), 0);
    EXPECT_EQ(counts[0], 11);
    EXPECT_EQ(counts[2], -2147483647 - 1);
    // Three counts were asked for, so the fourth slot keeps its mark.
    EXPECT_EQ(counts[3], -9);
}

// The module readers' lines name every argument, the outputs as they are after the call.
TEST_F(Sorting, ModuleReaderLinesNameEveryArgument) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    // 0xF1 must appear as 241 in the line; a signed byte would print as -15.
    firmware().script_once(427, sim::CardAnswer{0, Data().i32(-5).i32(70000).u8(0xF1).u8(2)});
    int32_t pos = 0, time = 0;
    uint8_t io = 0, level = 0;
    ASSERT_EQ(kar_sorting_get_camera_config_ex(0, 4, &pos, &time, &io, &level, 3), 0);
    firmware().script_once(429, sim::CardAnswer{0, Data().i32(-7).u8(8).u8(9)});
    int32_t all = 0;
    uint8_t more = 0, less = 0;
    ASSERT_EQ(kar_sorting_get_blow_status_ex(0, &all, &more, &less, 2), 0);
    firmware().script_once(433, sim::CardAnswer{0, Data().i32(1).i32(-2).i32(3).i32(-4)});
    int32_t f = 0, pc = 0, d = 0, w = 0;
    ASSERT_EQ(kar_sorting_get_piece_status_ex(0, &f, &pc, &d, &w, 1), 0);
    // The outputs were 0 before the calls, so the values in these lines can only have been printed
    // after the replies were unpacked.
    const std::vector<std::string> expected = {
        "Dll_Source\\KAR,L:#,kar_sorting_get_camera_config_ex:CardNo:0,index:4,pos:-5,trigTime:70000,ioNo:241,"
        "trigLevel:2,sortModuleNo:3,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_sorting_get_blow_status_ex:CardNo:0,trigCntAll:-7,trigMore:8,trigLess:9,"
        "sortModuleNo:2,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_sorting_get_piece_status_ex:CardNo:0,pieceFind:1,piecePassCam:-2,dist2next:3,"
        "pieceWidth:-4,sortModuleNo:1,return:0\r\n",
    };
    EXPECT_EQ(output_.normalised(), expected);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
