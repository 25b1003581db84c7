// Encoder checks, drive signal sources and the return from a limit switch against the simulated
// card: the exact word lists (f64 values inside them), the settings read back from the card's
// store, the refusals that send nothing, and the log lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "card/homing_model.h"
#include "card_api/front_fixture.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::OutputEnable;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kBadCardNo = 16;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class EncoderChecks : public mh::test::FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        homing_.attach(firmware(), axes_.get());
    }
    mh::sim::HomingModel homing_;
};

struct SetterCase {
    const char* name;
    std::function<uint16_t()> call;
    Bytes request;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(EncoderChecks, SettersSendTheirWordLists) {
    const SetterCase cases[] = {
        {"target check", [] { return kar_set_check_target_encoder(0, 3, 1, 0.25, 0.5); },
         Packet(26, 651).u16(6, 3).u16(8, 1).f64(10, 0.25).f64(18, 0.5)},
        {"in-position check", [] { return kar_set_check_inp_encoder(0, 2, 1, -1.5, 2.0); },
         Packet(26, 653).u16(6, 2).u16(8, 1).f64(10, -1.5).f64(18, 2.0)},
        {"encoder link", [] { return kar_set_connect_to_encoder(0, 4, 1, 12.125); },
         Packet(18, 667).u16(6, 4).u16(8, 1).f64(10, 12.125)},
        {"EZ source", [] { return kar_set_ez_map_input(0, 5, 1, 2, 0x60FD, 3); },
         Packet(16, 552).u16(6, 5).u16(8, 1).u16(10, 2).u16(12, 0x60FD).u16(14, 3)},
        {"INP source", [] { return kar_set_inp_map_input(0, 6, 1, 0x60FD, 0, 17, 1, 1); },
         Packet(20, 684).u16(6, 6).u16(8, 1).u16(10, 0x60FD).u16(12, 0).u16(14, 17).u16(16, 1).u16(18, 1)},
        {"EL return", [] { return kar_set_el_ret_deviation(0, 7, 1, 0.75); },
         Packet(16, 442).u8(6, 7).u8(7, 1).f64(8, 0.75)},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        ASSERT_EQ(c.call(), 0);
        EXPECT_EQ(last_request().bytes, c.request);
    }
}

TEST_F(EncoderChecks, SettingsReadBackFromTheCard) {
    ASSERT_EQ(kar_set_check_target_encoder(kCard, 3, 1, 0.25, 0.5), 0);
    uint16_t enable = 9;
    double error = 0, time = 0;
    ASSERT_EQ(kar_get_check_target_encoder(kCard, 3, &enable, &error, &time), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 652).u16(6, 3)));
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(error, 0.25);
    EXPECT_EQ(time, 0.5);

    ASSERT_EQ(kar_set_check_inp_encoder(kCard, 2, 0, 3.5, 0.125), 0);
    ASSERT_EQ(kar_get_check_inp_encoder(kCard, 2, &enable, &error, &time), 0);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(error, 3.5);
    EXPECT_EQ(time, 0.125);

    ASSERT_EQ(kar_set_connect_to_encoder(kCard, 4, 1, 12.125), 0);
    ASSERT_EQ(kar_get_connect_to_encoder(kCard, 4, &enable, &error), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(error, 12.125);

    ASSERT_EQ(kar_set_ez_map_input(kCard, 5, 1, 2, 0x60FD, 3), 0);
    uint16_t mode = 0, index = 0, sub = 0;
    ASSERT_EQ(kar_get_ez_map_input(kCard, 5, &enable, &mode, &index, &sub), 0);
    EXPECT_EQ(std::vector<uint16_t>({enable, mode, index, sub}), std::vector<uint16_t>({1, 2, 0x60FD, 3}));
    // Null outputs are skipped, the others still filled.
    index = 0;
    ASSERT_EQ(kar_get_ez_map_input(kCard, 5, nullptr, nullptr, &index, nullptr), 0);
    EXPECT_EQ(index, 0x60FD);

    ASSERT_EQ(kar_set_inp_map_input(kCard, 6, 1, 0x60FD, 4, 17, 1, 1), 0);
    uint16_t v[6] = {};
    ASSERT_EQ(kar_get_inp_map_input(kCard, 6, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(std::vector<uint16_t>(v, v + 6), std::vector<uint16_t>({1, 0x60FD, 4, 17, 1, 1}));
}

TEST_F(EncoderChecks, ElReturnDeviationRoundTrip) {
    ASSERT_EQ(kar_set_el_ret_deviation(kCard, 7, 1, 0.75), 0);
    uint16_t enable = 0;
    double deviation = 1;
    ASSERT_EQ(kar_get_el_ret_deviation(kCard, 7, &enable, &deviation), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(16, 443).u8(6, 7)));
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(deviation, 0.75);
    // The enable byte at 13 and the f64 at 16 of the reply, whatever the rest holds.
    firmware().script_once(443, CardAnswer{0, mh::test::Data().u8(0xEE).u8(3).u16(0xEEEE).f64(-2.5)});
    ASSERT_EQ(kar_get_el_ret_deviation(kCard, 7, &enable, &deviation), 0);
    EXPECT_EQ(enable, 3);
    EXPECT_EQ(deviation, -2.5);
}

TEST_F(EncoderChecks, EncoderDoneFollowsTheAxis) {
    axes_->set_encoder(2, 1500);
    uint16_t state = 9;
    double pos = 0;
    ASSERT_EQ(kar_check_encoder_done(kCard, 2, &state, &pos), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 650).u16(6, 2)));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(pos, 1500.0);
    axes_->hold(2, true);
    axes_->run_to(2, 3000);
    ASSERT_EQ(kar_check_encoder_done(kCard, 2, &state, &pos), 0);
    EXPECT_EQ(state, 0);
    axes_->hold(2, false);
}

TEST_F(EncoderChecks, NonFiniteValuesSendNothing) {
    const std::function<uint16_t()> calls[] = {
        [] { return kar_set_check_target_encoder(0, 1, 1, kNaN, 0.5); },
        [] { return kar_set_check_target_encoder(0, 1, 1, 0.5, kInf); },
        [] { return kar_set_check_inp_encoder(0, 1, 1, -kInf, 0.5); },
        [] { return kar_set_check_inp_encoder(0, 1, 1, 0.5, kNaN); },
        [] { return kar_set_connect_to_encoder(0, 1, 1, kNaN); },
        [] { return kar_set_el_ret_deviation(0, 1, 1, kInf); },
    };
    for (const auto& call : calls) {
        firmware().clear_requests();
        EXPECT_EQ(call(), 2);
        EXPECT_TRUE(requests().empty());
    }
}

TEST_F(EncoderChecks, CardFailuresAndBadCardNumbers) {
    firmware().script_once(652, CardAnswer{36, {}});
    uint16_t enable = 7;
    double error = 5, time = 5;
    EXPECT_EQ(kar_get_check_target_encoder(kCard, 1, &enable, &error, &time), 36);
    EXPECT_EQ(enable, 7);  // untouched on failure
    EXPECT_EQ(error, 5.0);
    firmware().script_once(684, CardAnswer{24, {}});
    EXPECT_EQ(kar_set_inp_map_input(kCard, 1, 1, 0, 0, 0, 0, 0), 24);

    firmware().clear_requests();
    uint16_t u = 0;
    double d = 0;
    EXPECT_EQ(kar_check_encoder_done(kBadCardNo, 0, &u, &d), 9);
    EXPECT_EQ(kar_set_check_target_encoder(kBadCardNo, 0, 1, 0, 0), 9);
    EXPECT_EQ(kar_get_check_inp_encoder(kBadCardNo, 0, &u, &d, &d), 9);
    EXPECT_EQ(kar_set_connect_to_encoder(kBadCardNo, 0, 1, 0), 9);
    EXPECT_EQ(kar_get_ez_map_input(kBadCardNo, 0, &u, &u, &u, &u), 9);
    EXPECT_EQ(kar_get_inp_map_input(kBadCardNo, 0, &u, &u, &u, &u, &u, &u), 9);
    EXPECT_EQ(kar_set_el_ret_deviation(kBadCardNo, 0, 1, 0), 9);
    EXPECT_EQ(kar_get_el_ret_deviation(kBadCardNo, 0, &u, &d), 9);
    EXPECT_TRUE(requests().empty());
}

TEST_F(EncoderChecks, LogLines) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_set_el_ret_deviation(kCard, 2, 1, 0.5), 0);
    ASSERT_EQ(kar_set_connect_to_encoder(kCard, 4, 1, 2.5), 0);
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_set_el_ret_deviation:CardNo:0,axis:2,enable:1,deviation:0.500000\r\n");
    EXPECT_EQ(lines[1],
              "Dll_Source\\KAR,L:#,kar_set_connect_to_encoder:CardNo:0,axis:4,enable:1,error:2.500000,return:0\r\n");

    // With logging off only failures are written; a bad card number is one.
    mh::test::set_output_enable(OutputEnable::kAbsent);
    output_.clear();
    EXPECT_EQ(kar_set_ez_map_input(kBadCardNo, 1, 1, 0, 0, 0), 9);
    ASSERT_EQ(output_.lines().size(), 1u);
    EXPECT_NE(output_.lines()[0].find("kar_set_ez_map_input:CardNo:16,axis:1"), std::string::npos);
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The readers unpack the card's words from byte 12 of replies laid out field by field; a reply
// shorter than its words is a failure that leaves every output as it was.
TEST_F(EncoderChecks, ReadersUnpackRepliesLaidOutByHand) {
    using mh::test::Data;
    uint16_t w[6] = {};
    double d1 = 0, d2 = 0;
    const auto reset = [&] {
        for (uint16_t& v : w) v = 0x5555;
        d1 = d2 = 55.5;
    };
    const struct {
        const char* name;
        uint16_t command;
        Data reply;
        std::function<uint16_t()> call;
        std::vector<uint16_t> words;
        double first, second;
    } cases[] = {
        {"encoder done",
         650,
         Data().u16(0x0102).f64(-1234.5),
         [&] { return kar_check_encoder_done(kCard, 3, &w[0], &d1); },
         {0x0102},
         -1234.5,
         55.5},
        {"target check",
         652,
         Data().u16(0x0203).f64(0.375).f64(7.25),
         [&] { return kar_get_check_target_encoder(kCard, 3, &w[0], &d1, &d2); },
         {0x0203},
         0.375,
         7.25},
        {"in-position check",
         654,
         Data().u16(0x0304).f64(-0.5).f64(1.125),
         [&] { return kar_get_check_inp_encoder(kCard, 3, &w[0], &d1, &d2); },
         {0x0304},
         -0.5,
         1.125},
        {"encoder link",
         668,
         Data().u16(0x0405).f64(96.0625),
         [&] { return kar_get_connect_to_encoder(kCard, 3, &w[0], &d1); },
         {0x0405},
         96.0625,
         55.5},
        {"EZ source",
         553,
         Data().u16(0x1101).u16(0x1202).u16(0x60FD).u16(0x1404),
         [&] { return kar_get_ez_map_input(kCard, 3, &w[0], &w[1], &w[2], &w[3]); },
         {0x1101, 0x1202, 0x60FD, 0x1404},
         55.5,
         55.5},
        {"INP source",
         685,
         Data().u16(0x2101).u16(0x6041).u16(0x2303).u16(0x2404).u16(0x2505).u16(0x2606),
         [&] { return kar_get_inp_map_input(kCard, 3, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]); },
         {0x2101, 0x6041, 0x2303, 0x2404, 0x2505, 0x2606},
         55.5,
         55.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        firmware().clear_requests();
        firmware().script_once(c.command, CardAnswer{0, c.reply});
        ASSERT_EQ(c.call(), 0);
        EXPECT_EQ(last_request().bytes, Bytes(Packet(8, c.command).u16(6, 3)));
        EXPECT_EQ(std::vector<uint16_t>(w, w + c.words.size()), c.words);
        EXPECT_EQ(d1, c.first);
        EXPECT_EQ(d2, c.second);

        // One byte short of the last word.
        reset();
        std::vector<uint8_t> shorter = c.reply;
        shorter.pop_back();
        firmware().script_once(c.command, CardAnswer{0, shorter});
        EXPECT_EQ(c.call(), 18);
        EXPECT_EQ(std::vector<uint16_t>(w, w + 6), std::vector<uint16_t>(6, 0x5555));
        EXPECT_EQ(d1, 55.5);
        EXPECT_EQ(d2, 55.5);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
