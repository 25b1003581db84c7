// The card-wide speaker logic, the counter and clear flags of every axis and the CAN error codes,
// against a started persona card.
#include "card_models/io_fixture.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

class SignalFlags : public PersonaIoTest {};

// The axis bytes of every request with this id, in order.
std::vector<uint8_t> axes_of(const std::vector<sim::CardRequestRecord>& requests) {
    std::vector<uint8_t> axes;
    for (const auto& r : requests) axes.push_back(r.bytes.size() > 6 ? r.bytes[6] : 0xEE);
    return axes;
}

std::vector<uint8_t> all_axes() {
    std::vector<uint8_t> axes(128);
    for (size_t i = 0; i < axes.size(); ++i) axes[i] = static_cast<uint8_t>(i);
    return axes;
}

TEST_F(SignalFlags, SpeakerLogic) {
    sim::SimPersonaCard& c = start_set(false);
    EXPECT_EQ(kar_set_speaker_logic(0, 1), 0);
    EXPECT_EQ(c.model().params().get(53, 0).first, 1u);
    uint16_t logic = 7;
    EXPECT_EQ(kar_get_speaker_logic(0, &logic), 0);
    EXPECT_EQ(logic, 1);
    c.firmware().clear_requests();
    EXPECT_EQ(kar_set_speaker_logic(0, 2), 2);
    EXPECT_EQ(kar_get_speaker_logic(0, nullptr), 2);
    EXPECT_EQ(kar_set_speaker_logic(16, 0), 9);
    EXPECT_EQ(kar_get_speaker_logic(16, &logic), 9);
    EXPECT_TRUE(c.firmware().requests().empty());
    // An unreadable parameter reads as 255; the call still returns 0.
    c.model().params().fail_with(3);
    EXPECT_EQ(kar_get_speaker_logic(0, &logic), 0);
    EXPECT_EQ(logic, 255);
}

TEST_F(SignalFlags, CounterFlagWord) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint8_t, uint8_t>> flags;  // axis, flag
        uint32_t word;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"axis 1", {{1, 1}}, 0x10},
        {"axes 0 and 7", {{0, 1}, {7, 3}}, 0x30000001},
        {"every eighth axis shares a nibble", {{0, 1}, {8, 2}, {127, 4}}, 0x40000003},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sim::SimPersonaCard& c = start_set(false);
        for (auto [axis, flag] : k.flags) c.model().io().set_counter_flag(axis, flag);
        EXPECT_EQ(kar_get_counter_flag(0), k.word);
        EXPECT_EQ(axes_of(sent(c, 97)), all_axes());
        TearDown();
        SetUp();
    }
    sim::SimPersonaCard& c = start_set(false);
    // A flag the card does not answer counts as 0; the walk goes on.
    c.model().io().set_counter_flag(0, 1);
    c.model().io().set_counter_flag(1, 1);
    fail(c, 97, 3);
    EXPECT_EQ(kar_get_counter_flag(0), 0x10u);
    EXPECT_EQ(sent(c, 97).size(), 128u);
    c.firmware().clear_requests();
    EXPECT_EQ(kar_get_counter_flag(16), 9u);  // the bad-card status, as every IO export
    EXPECT_TRUE(c.firmware().requests().empty());
}

TEST_F(SignalFlags, ResetsWalkEveryAxisAndStopAtAFailure) {
    for (uint16_t id : {uint16_t{98}, uint16_t{96}}) {
        SCOPED_TRACE(id);
        sim::SimPersonaCard& c = start_set(false);
        c.model().io().set_counter_flag(127, 1);
        const auto reset = id == 98 ? kar_reset_counter_flag : kar_reset_clear_flag;
        EXPECT_EQ(reset(0), 0);
        EXPECT_EQ(axes_of(sent(c, id)), all_axes());
        if (id == 98) {
            EXPECT_EQ(c.model().io().counter_flag(127), 0);
        } else {
            EXPECT_TRUE(c.model().io().clear_flag_reset(127));
        }
        c.firmware().clear_requests();
        fail(c, id, 3);
        EXPECT_EQ(reset(0), 3);
        EXPECT_EQ(sent(c, id).size(), 1u);
        EXPECT_EQ(reset(16), 9);
        TearDown();
        SetUp();
    }
}

TEST_F(SignalFlags, CanErrorCodes) {
    sim::SimPersonaCard& c = start_set(false);
    c.model().io().set_errcode(255, {0x1234, 5, 6});
    c.model().io().set_errcode(0, {0x4321, 7, 0xF8});
    uint16_t code = 0, d1 = 0, d2 = 0;
    EXPECT_EQ(kar_get_can_errcode(0, &code), 0);
    EXPECT_EQ(code, 0x1234);
    EXPECT_EQ(last(c, 106), (Bytes{8, 0, 106, 0, 0, 0, 255, 0}));
    EXPECT_EQ(kar_get_can_errcode_extern(0, &code, &d1, &d2), 0);
    EXPECT_EQ(code, 0x4321);
    EXPECT_EQ(d1, 7);
    EXPECT_EQ(d2, 0xF8);
    EXPECT_EQ(last(c, 106), (Bytes{8, 0, 106, 0, 0, 0, 0, 0}));
    // Failures: the plain form reads 0xFFFF and returns 0; the extended form returns the status
    // and leaves its outputs.
    fail(c, 106, 3, 2);
    EXPECT_EQ(kar_get_can_errcode(0, &code), 0);
    EXPECT_EQ(code, 0xFFFF);
    EXPECT_EQ(kar_get_can_errcode_extern(0, &code, &d1, &d2), 3);
    EXPECT_EQ(d1, 7);
    EXPECT_EQ(kar_get_can_errcode(16, &code), 9);
    EXPECT_EQ(kar_get_can_errcode_extern(16, &code, &d1, &d2), 9);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
