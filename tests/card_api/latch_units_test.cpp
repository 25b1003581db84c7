// Latch units, software latch units, stop-axis lists and the latch output end to end against a
// simulated newer card: exact request bytes per command, replies read back through the
// simulator's stores, captures counted and read as f32, the list limits checked before anything
// is sent, refusals passed through, and calls that complete while another thread holds the card
// mutex.
#include <cmath>
#include <functional>
#include <limits>

#include "card/latch_unit_model.h"
#include "card_access/card_attach.h"
#include "card_mutex_holder.h"
#include "front_fixture.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

// Fixture with a simulated card of the newer command set whose latch commands are answered by a
// LatchUnitModel. The tests reach the model in two ways: through the kar_ calls, which send
// requests to the firmware, and directly through units_, which can inject captures and report how
// many wait.
class LatchUnits : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        make_newer();
        units_ = std::make_unique<sim::LatchUnitModel>();
        units_->attach(firmware());
        // Must come last in SetUp. Several tests assert that requests() is empty after refused
        // calls, so traffic from preparing the card has to be dropped first.
        firmware().clear_requests();
    }
    std::unique_ptr<sim::LatchUnitModel> units_;
};

// One request check. The call is held as a function rather than a result, so the loop can clear
// the recorded requests just before running it and then compare what that call sent with bytes.
struct Golden {
    const char* name;
    std::function<uint16_t()> call;
    Bytes bytes;
};

}  // namespace

// The arguments within a call mostly differ, so two swapped fields show up as a byte mismatch.
// Note the field order: setting a source sends 32-bit words with the unit first (2 at 8, 5 at 12),
// while the reads of source, number and value send 16-bit words with the unit last (5 at 8, 2 at
// 10).
TEST_F(LatchUnits, RequestBytes) {
    // 300 does not fit a byte, so this list shows that each axis travels as a 16-bit word. With
    // three entries from offset 10 on, the request ends at 10 + 2 * 3 = 16 bytes.
    const uint16_t list[] = {3, 300, 7};
    // The read cases pass a null output and still expect status 0 and a full request, so a missing
    // output must not stop the call from asking the card.
    const Golden cases[] = {
        {"mode", [] { return kar_ltc_set_mode(kCard, 2, 1, 3, 0.25); },
         Packet(14, 400).u8(6, 2).u8(7, 1).u8(8, 3).f32(9, 0.25f)},
        {"source", [] { return kar_ltc_set_source(kCard, 2, 5, 1); }, Packet(20, 402).i32(8, 2).i32(12, 5).i32(16, 1)},
        {"source read", [] { return kar_ltc_get_source(kCard, 2, 5, nullptr); }, Packet(12, 403).u16(8, 5).u16(10, 2)},
        {"reset", [] { return kar_ltc_reset(kCard, 2); }, Packet(8, 404).u8(6, 2)},
        {"number", [] { return kar_ltc_get_number(kCard, 2, 5, nullptr); }, Packet(12, 405).u16(8, 5).u16(10, 2)},
        {"value", [] { return kar_ltc_get_value_unit(kCard, 2, 5, nullptr); }, Packet(12, 406).u16(8, 5).u16(10, 2)},
        {"stop axes", [&] { return kar_set_latch_stop_axis(kCard, 2, 3, list); },
         Packet(16, 407).u16(6, 2).u16(8, 3).u16(10, 3).u16(12, 300).u16(14, 7)},
        {"outbit", [] { return kar_ltc_set_outbit(kCard, 2, 1, 17, 0, 0.5, 0.125); },
         Packet(30, 648).u16(6, 2).u16(8, 1).u16(10, 17).u16(12, 0).f64(14, 0.5).f64(22, 0.125)},
        {"soft mode", [] { return kar_softltc_set_mode(kCard, 1, 1, 2, 0x1234, 1, 0.5); },
         Packet(16, 410).u8(6, 1).u8(7, 1).u8(8, 2).u16(9, 0x1234).u8(11, 1).f32(12, 0.5f)},
        {"soft source", [] { return kar_softltc_set_source(kCard, 1, 4, 0); },
         Packet(20, 412).i32(8, 1).i32(12, 4).i32(16, 0)},
        {"soft reset", [] { return kar_softltc_reset(kCard, 1); }, Packet(8, 414).u8(6, 1)},
        {"soft number", [] { return kar_softltc_get_number(kCard, 1, 4, nullptr); },
         Packet(12, 415).u16(8, 4).u16(10, 1)},
        {"soft value", [] { return kar_softltc_get_value_unit(kCard, 1, 4, nullptr); },
         Packet(12, 416).u16(8, 4).u16(10, 1)},
    };
    for (const Golden& g : cases) {
        firmware().clear_requests();
        EXPECT_EQ(g.call(), 0) << g.name;
        EXPECT_EQ(last_request().bytes, g.bytes) << g.name;
    }
}

// Each setting is written, kept by the model and read back, so the write layout and the read
// layout are checked against each other. The values within a group are chosen so that a mix-up
// between most neighbouring fields shows.
TEST_F(LatchUnits, SettingsReadBackInTheReadLayouts) {
    // The mode filter travels as an f32, so 0.5 is used: it is exact in that format and comes back
    // as the same double. The outbit times further down travel as f64, which is why 0.002 and 0.01
    // can be compared there.
    ASSERT_EQ(kar_ltc_set_mode(kCard, 1, 2, 1, 0.5), 0);
    uint16_t mode = 0, logic = 0;
    double filter = 0;
    EXPECT_EQ(kar_ltc_get_mode(kCard, 1, &mode, &logic, &filter), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 401).u8(6, 1)));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(logic, 1);
    EXPECT_DOUBLE_EQ(filter, 0.5);
    EXPECT_EQ(kar_ltc_get_mode(kCard, 1, nullptr, nullptr, nullptr), 0);  // null outputs skipped

    // 0x0105 needs both bytes of the input-bit field. If either direction cut it to a byte, it
    // would read back as 0x05.
    ASSERT_EQ(kar_softltc_set_mode(kCard, 3, 1, 2, 0x0105, 1, 0.25), 0);
    uint16_t enable = 0, smode = 0, inbit = 0, slogic = 0;
    EXPECT_EQ(kar_softltc_get_mode(kCard, 3, &enable, &smode, &inbit, &slogic, &filter), 0);
    EXPECT_EQ((std::vector<uint16_t>{enable, smode, inbit, slogic}), (std::vector<uint16_t>{1, 2, 0x0105, 1}));
    EXPECT_DOUBLE_EQ(filter, 0.25);

    // The same unit and axis get source 3 on the hardware side and 9 on the software side. Both
    // are written before either is read, so a shared store would return 9 for the first read.
    ASSERT_EQ(kar_ltc_set_source(kCard, 1, 6, 3), 0);
    ASSERT_EQ(kar_softltc_set_source(kCard, 1, 6, 9), 0);
    uint16_t source = 0;
    EXPECT_EQ(kar_ltc_get_source(kCard, 1, 6, &source), 0);
    EXPECT_EQ(source, 3);
    EXPECT_EQ(kar_softltc_get_source(kCard, 1, 6, &source), 0);
    EXPECT_EQ(source, 9);

    ASSERT_EQ(kar_ltc_set_outbit(kCard, 4, 1, 12, 1, 0.002, 0.01), 0);
    uint16_t on = 0, bit = 0, level = 0;
    double delay = 0, width = 0;
    EXPECT_EQ(kar_ltc_get_outbit(kCard, 4, &on, &bit, &level, &delay, &width), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 649).u16(6, 4)));
    EXPECT_EQ((std::vector<uint16_t>{on, bit, level}), (std::vector<uint16_t>{1, 12, 1}));
    EXPECT_DOUBLE_EQ(delay, 0.002);
    EXPECT_DOUBLE_EQ(width, 0.01);
}

// The first argument of capture and waiting picks the queue: false is read by the kar_ltc_ calls,
// true by the kar_softltc_ calls. Unit 2 is used in both, so counts of 2 and 1 prove that the
// queues are separate.
TEST_F(LatchUnits, CapturesAreCountedReadAsF32AndReset) {
    units_->capture(false, 2, -12.5f);
    units_->capture(false, 2, 40.25f);
    units_->capture(true, 2, 7.0f);
    int32_t number = -1;
    EXPECT_EQ(kar_ltc_get_number(kCard, 2, 0, &number), 0);
    EXPECT_EQ(number, 2);
    double value = 0;
    // Two captures wait, -12.5 and then 40.25, and the read hands out the older one. Both values
    // are exact in f32, so the widened double compares equal.
    EXPECT_EQ(kar_ltc_get_value_unit(kCard, 2, 0, &value), 0);
    EXPECT_DOUBLE_EQ(value, -12.5);
    EXPECT_EQ(kar_softltc_get_number(kCard, 2, 0, &number), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(kar_softltc_get_value_unit(kCard, 2, 0, &value), 0);
    EXPECT_DOUBLE_EQ(value, 7.0);
    EXPECT_EQ(kar_ltc_reset(kCard, 2), 0);
    EXPECT_EQ(units_->waiting(false, 2), 0u);

    // A reply naming more than one value is refused and leaves the output alone.
    firmware().script_once(405, sim::CardAnswer{0, data_of<int32_t>({2, 5, 6})});
    // The preset -1 is no possible count, so it tells an untouched output from a written one. The
    // first word of these replies is the number of values that follow: {2, 5, 6} promises two
    // where the call takes one.
    number = -1;
    EXPECT_EQ(kar_ltc_get_number(kCard, 2, 0, &number), 2);
    EXPECT_EQ(number, -1);
    // A reply naming no value has no count to hand out, though a word follows: 18, output alone.
    firmware().script_once(405, sim::CardAnswer{0, data_of<int32_t>({0, 5})});
    EXPECT_EQ(kar_ltc_get_number(kCard, 2, 0, &number), 18);
    EXPECT_EQ(number, -1);
    // The same rule for a value read: the count word is 0, so the word after it, the bit pattern
    // of 12.5f, must not be handed out. The output keeps its preset 3.
    firmware().script_once(416, sim::CardAnswer{0, data_of<int32_t>({0, 0x41480000})});
    value = 3;
    EXPECT_EQ(kar_softltc_get_value_unit(kCard, 2, 0, &value), 18);
    EXPECT_EQ(value, 3);
    firmware().script_once(406, sim::CardAnswer{31, {}});
    value = 3;
    EXPECT_EQ(kar_ltc_get_value_unit(kCard, 2, 0, &value), 31);
    EXPECT_EQ(value, 3);
}

// 127 axes is the longest list the setter accepts. A list of 128 and a null list both give 2
// before a request is made.
TEST_F(LatchUnits, StopAxisListLimits) {
    std::vector<uint16_t> axes(128);
    for (uint16_t i = 0; i < 128; ++i) axes[i] = i;
    EXPECT_EQ(kar_set_latch_stop_axis(kCard, 0, 128, axes.data()), 2);
    EXPECT_EQ(kar_set_latch_stop_axis(kCard, 0, 1, nullptr), 2);
    EXPECT_TRUE(requests().empty());

    ASSERT_EQ(kar_set_latch_stop_axis(kCard, 0, 127, axes.data()), 0);
    const Bytes sent = last_request().bytes;
    // After the 6 header bytes come 129 words: the unit, the count and 127 axes, 264 bytes in all.
    // The last axis is therefore word 128 after the header, at offset 6 + 2 * 128 = 262, and holds
    // 126.
    EXPECT_EQ(sent.size(), 6u + 2u * 129u);
    EXPECT_EQ(field<uint16_t>(sent, 8), 127);
    EXPECT_EQ(field<uint16_t>(sent, 6 + 2 * 128), 126);

    uint16_t num = 0;
    // No axis in the list is 0xFFFF, so the fill shows where the read stopped: entry 126 is
    // written and entry 127 is not.
    std::vector<uint16_t> back(128, 0xFFFF);
    EXPECT_EQ(kar_get_latch_stop_axis(kCard, 0, &num, back.data()), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 408).u16(6, 0)));
    EXPECT_EQ(num, 127);
    EXPECT_EQ(back[126], 126);
    EXPECT_EQ(back[127], 0xFFFF);
    EXPECT_EQ(kar_get_latch_stop_axis(kCard, 0, nullptr, back.data()), 2);

    // A block of 129 words does not fit the caller's 128: 2, nothing written.
    std::vector<uint8_t> long_block(2 * 129 + 2, 0x11);
    firmware().script_once(408, sim::CardAnswer{0, long_block});
    num = 5;
    back.assign(128, 0xFFFF);
    EXPECT_EQ(kar_get_latch_stop_axis(kCard, 0, &num, back.data()), 2);
    EXPECT_EQ(num, 5);
    EXPECT_EQ(back[0], 0xFFFF);
}

// A unit, mode or logic of 256 would become 0 in a byte field and silently address or set
// something else. The unit limit also holds for commands that send it as 16 or 32 bits, such as
// source and outbit, so it does not follow from the field width alone.
TEST_F(LatchUnits, NarrowFieldsAndNonFiniteValuesAreRefusedBeforeSending) {
    const double inf = std::numeric_limits<double>::infinity();
    uint16_t u = 0;
    uint16_t axes[128] = {};
    int32_t i = 0;
    double d = 0;
    struct Case {
        const char* name;
        uint16_t status;
    };
    // The calls run while this array is being initialised, in the order written, so all of them
    // have finished before requests() is checked below. The filter 1e39 is a finite double but
    // lies above the largest f32, about 3.4e38, and so counts as out of range too.
    const Case cases[] = {
        {"unit 256", kar_ltc_set_mode(kCard, 256, 0, 0, 0.0)},
        {"mode 256", kar_ltc_set_mode(kCard, 0, 256, 0, 0.0)},
        {"NaN filter", kar_ltc_set_mode(kCard, 0, 0, 0, std::nan(""))},
        {"read unit 256", kar_ltc_get_mode(kCard, 256, &u, &u, &d)},
        {"reset 256", kar_ltc_reset(kCard, 256)},
        {"soft reset 256", kar_softltc_reset(kCard, 300)},
        {"soft logic 256", kar_softltc_set_mode(kCard, 0, 1, 0, 5, 256, 0.0)},
        {"soft filter", kar_softltc_set_mode(kCard, 0, 1, 0, 5, 0, 1e39)},
        {"soft read 256", kar_softltc_get_mode(kCard, 256, &u, &u, &u, &u, &d)},
        {"source unit 256", kar_ltc_set_source(kCard, 256, 0, 0)},
        {"source read unit 256", kar_ltc_get_source(kCard, 256, 0, &u)},
        {"number unit 256", kar_ltc_get_number(kCard, 256, 0, &i)},
        {"value unit 256", kar_ltc_get_value_unit(kCard, 256, 0, &d)},
        {"stop axes unit 256", kar_set_latch_stop_axis(kCard, 256, 1, &u)},
        {"stop axes read unit 256", kar_get_latch_stop_axis(kCard, 256, &u, axes)},
        {"outbit unit 256", kar_ltc_set_outbit(kCard, 256, 1, 2, 0, 0.0, 0.0)},
        {"outbit enable 256", kar_ltc_set_outbit(kCard, 0, 256, 2, 0, 0.0, 0.0)},
        {"outbit logic 256", kar_ltc_set_outbit(kCard, 0, 1, 2, 256, 0.0, 0.0)},
        {"outbit read unit 256", kar_ltc_get_outbit(kCard, 256, &u, &u, &u, &d, &d)},
        {"soft source unit 256", kar_softltc_set_source(kCard, 256, 0, 0)},
        {"soft source read unit 256", kar_softltc_get_source(kCard, 256, 0, &u)},
        {"soft number unit 256", kar_softltc_get_number(kCard, 256, 0, &i)},
        {"soft value unit 256", kar_softltc_get_value_unit(kCard, 256, 0, &d)},
        {"infinite delay", kar_ltc_set_outbit(kCard, 0, 1, 2, 0, inf, 0.0)},
        {"NaN width", kar_ltc_set_outbit(kCard, 0, 1, 2, 0, 0.0, std::nan(""))},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, 2) << c.name;
    EXPECT_TRUE(requests().empty());
}

TEST_F(LatchUnits, BadCardNumberTouchesNothing) {
    uint16_t u = 0;
    int32_t n = 0;
    double d = 0;
    const uint16_t list[] = {1};
    // The other arguments are valid, so the 9 can come from the card number alone. When an export
    // is added to this group, it belongs in this list; a failure is reported by its index here.
    const int64_t results[] = {kar_ltc_set_mode(16, 0, 0, 0, 0),
                               kar_ltc_get_mode(16, 0, &u, &u, &d),
                               kar_ltc_set_source(16, 0, 0, 0),
                               kar_ltc_get_source(16, 0, 0, &u),
                               kar_ltc_reset(16, 0),
                               kar_ltc_get_number(16, 0, 0, &n),
                               kar_ltc_get_value_unit(16, 0, 0, &d),
                               kar_set_latch_stop_axis(16, 0, 1, list),
                               kar_get_latch_stop_axis(16, 0, &u, &u),
                               kar_ltc_set_outbit(16, 0, 0, 0, 0, 0, 0),
                               kar_ltc_get_outbit(16, 0, &u, &u, &u, &d, &d),
                               kar_softltc_set_mode(16, 0, 0, 0, 0, 0, 0),
                               kar_softltc_get_mode(16, 0, &u, &u, &u, &u, &d),
                               kar_softltc_set_source(16, 0, 0, 0),
                               kar_softltc_get_source(16, 0, 0, &u),
                               kar_softltc_reset(16, 0),
                               kar_softltc_get_number(16, 0, 0, &n),
                               kar_softltc_get_value_unit(16, 0, 0, &d)};
    for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], 9) << i;
    EXPECT_TRUE(requests().empty());
}

// With this output setting a successful reset writes no Dll_Source line, while the same call
// refused by the card with 7 writes one. The refusal has to follow the success, since the
// emptiness check covers everything written so far.
TEST_F(LatchUnits, FailuresAreLoggedEvenWithLoggingOff) {
    set_output_enable(OutputEnable::kTwo);
    EXPECT_EQ(kar_ltc_reset(kCard, 1), 0);
    EXPECT_TRUE(output_.lines_starting_with("Dll_Source").empty());
    firmware().script_once(404, sim::CardAnswer{7, {}});
    EXPECT_EQ(kar_ltc_reset(kCard, 1), 7);
    // The expected text has # after L:, so the comparison does not depend on the number printed
    // there.
    const auto lines = output_.normalised();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Dll_Source\\KAR,L:#,kar_ltc_reset:CardNo:0,latch:1,return:7\r\n");
}

TEST_F(LatchUnits, CompleteWhileAnotherThreadHoldsTheCardMutex) {
    // The calls are joined with &&, so the first one that does not return 0 ends the chain. The
    // optional has to be checked for a value before it is read, as an empty one carries no result.
    const auto done = while_card_mutex_held([&] {
        const uint16_t axes[] = {1, 2};
        uint16_t num = 0, back[128] = {};
        int32_t n = 0;
        return kar_ltc_set_mode(kCard, 0, 1, 0, 0.0) == 0 && kar_set_latch_stop_axis(kCard, 0, 2, axes) == 0 &&
               kar_get_latch_stop_axis(kCard, 0, &num, back) == 0 && kar_softltc_get_number(kCard, 0, 0, &n) == 0 &&
               kar_ltc_set_outbit(kCard, 0, 1, 2, 0, 0.0, 0.0) == 0;
    });
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
