// The encoders that share one layout under commands of their own (the compare FIFO counters and
// free rooms, the unit clears and modes, the latch unit queries of both kinds, the 8-byte value
// reads of the compare units and latches) against the simulated card: each sends its own command
// with the exact request bytes and reads its value from the reply.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "card_commands/compare.h"
#include "card_commands/compare_fifo.h"
#include "card_commands/latch.h"
#include "card_commands/latch_units.h"
#include "card_commands/safety.h"
#include "support/card_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::sim::CardAnswer;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class NamedUnitEncoders : public mh::test::SimCardTest {};

// One encoder call, the request it must send and the card's answer to it.
struct Case {
    const char* name;
    uint16_t command;
    std::function<uint16_t(mh::card::CardContext*)> call;
    Bytes request;     // the whole request the card takes
    Bytes reply_data;  // the card's answer from offset 12
};

Bytes header(uint16_t length, uint16_t command) {
    return {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(command),
            static_cast<uint8_t>(command >> 8)};
}
Bytes request_of(uint16_t length, uint16_t command, const Bytes& args) {
    Bytes b = header(length, command);
    b.resize(6, 0);  // the sequence word is the channel's
    b.insert(b.end(), args.begin(), args.end());
    b.resize(length, 0);
    return b;
}

TEST_F(NamedUnitEncoders, EachSendsItsOwnCommandWithTheUnit) {
    int32_t value = 0;
    uint8_t mode = 0;
    const Bytes count_and_value = {1, 0, 0, 0, 0x2A, 0, 0, 0};  // count at 12, value 42 at 16
    const std::vector<Case> cases = {
        {"total", 581, [&](auto* c) { return Compare_GetFifoTotal(c, 3, &value); }, request_of(8, 581, {3}),
         count_and_value},
        {"remain", 582, [&](auto* c) { return Compare_GetFifoRemain(c, 3, &value); }, request_of(8, 582, {3}),
         count_and_value},
        {"trig", 583, [&](auto* c) { return Compare_GetFifoTrig(c, 3, &value); }, request_of(8, 583, {3}),
         count_and_value},
        {"force trig", 584, [&](auto* c) { return Compare_GetFifoForceTrig(c, 3, &value); }, request_of(8, 584, {3}),
         count_and_value},
        {"hcmp free", 292, [&](auto* c) { return Compare_GetHcmpFifoFree(c, 1, &value); }, request_of(8, 292, {1}),
         count_and_value},
        {"hcmp 2d free", 572, [&](auto* c) { return Compare_GetHcmp2dFifoFree(c, 1, &value); }, request_of(8, 572, {1}),
         count_and_value},
        {"hcmp clear", 294, [&](auto* c) { return Compare_ClearHcmpFifo(c, 5); }, request_of(8, 294, {5}), {}},
        {"hcmp 2d clear", 574, [&](auto* c) { return Compare_ClearHcmp2dFifo(c, 5); }, request_of(8, 574, {5}), {}},
        {"hcmp 2d set mode",
         570,
         [&](auto* c) { return Compare_SetHcmp2dFifoMode(c, 2, 1); },
         request_of(8, 570, {2, 1}),
         {}},
        {"hcmp 2d get mode",
         571,
         [&](auto* c) { return Compare_GetHcmp2dFifoMode(c, 2, &mode); },
         request_of(8, 571, {2}),
         {1}},
        {"conflict enable",
         986,
         [&](auto* c) { return Safety_SetAxisConflictEnableEx(c, 0x0102, 1); },
         request_of(10, 986, {2, 1, 1, 0}),
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        value = 0;
        firmware().script_once(k.command, CardAnswer{0, k.reply_data});
        ASSERT_EQ(k.call(card()), 0);
        Bytes sent = last_request().bytes;
        ASSERT_EQ(sent.size(), k.request.size());
        sent[4] = sent[5] = 0;  // the sequence word
        EXPECT_EQ(sent, k.request);
    }
    EXPECT_EQ(mode, 1);  // the one mode query's answer
}

TEST_F(NamedUnitEncoders, FifoValueReadsTheWordAt16) {
    int32_t value = 0;
    firmware().script_once(581, CardAnswer{0, {7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}});
    ASSERT_EQ(Compare_GetFifoTotal(card(), 0, &value), 0);
    EXPECT_EQ(value, -2);
}

TEST_F(NamedUnitEncoders, LatchUnitQueriesPickTheKindOfUnit) {
    struct Kind {
        bool soft;
        uint16_t source, number, value;
    };
    for (const Kind& k : {Kind{false, 403, 405, 406}, Kind{true, 413, 415, 416}}) {
        SCOPED_TRACE(k.soft ? "software" : "hardware");
        int32_t v = 0;
        double f = 0;
        for (uint16_t id : {k.source, k.number, k.value})
            firmware().script_once(id, CardAnswer{0, {1, 0, 0, 0, 0, 0, 0x40, 0x40}});  // count 1, then 3.0f
        ASSERT_EQ(LatchUnit_GetSource(card(), k.soft, 2, 7, &v), 0);
        EXPECT_EQ(last_request().command, k.source);
        ASSERT_EQ(LatchUnit_GetNumber(card(), k.soft, 2, 7, &v), 0);
        EXPECT_EQ(last_request().command, k.number);
        ASSERT_EQ(LatchUnit_GetValue(card(), k.soft, 2, 7, &f), 0);
        EXPECT_EQ(last_request().command, k.value);
        EXPECT_EQ(f, 3.0);  // 0x40400000 as an f32
    }
}

TEST_F(NamedUnitEncoders, EightByteValueReadsNameTheirCommand) {
    struct Read {
        const char* name;
        uint16_t command;
        std::function<uint16_t(mh::card::CardContext*, double*)> call;
    };
    const std::vector<Read> reads = {
        {"compare point unit", 465, [](auto* c, double* p) { return Compare_GetCurrentPointUnit(c, 4, p); }},
        {"hcmp liner unit", 471, [](auto* c, double* p) { return Compare_GetHcmpLinerUnit(c, 4, p); }},
        {"command position", 298, [](auto* c, double* p) { return Compare_GetCommandPosition(c, 4, p); }},
        {"home latch unit", 461, [](auto* c, double* p) { return Latch_GetHomeLatchValueUnit(c, 4, p); }},
        {"ez latch unit", 462, [](auto* c, double* p) { return Latch_GetEzLatchValueUnit(c, 4, p); }},
        {"latch f64", 463, [](auto* c, double* p) { return Latch_GetLatchValueF64(c, 4, p); }},
        {"ez latch f64", 201, [](auto* c, double* p) { return Latch_GetEzLatchValueF64(c, 4, p); }},
    };
    const double answer = -12.5;
    Bytes data(8);
    std::memcpy(data.data(), &answer, sizeof answer);
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        firmware().script_once(r.command, CardAnswer{0, data});
        double v = 0;
        ASSERT_EQ(r.call(card(), &v), 0);
        Bytes sent = last_request().bytes;
        sent[4] = sent[5] = 0;
        EXPECT_EQ(sent, request_of(8, r.command, {4, 0}));
        EXPECT_EQ(v, answer);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
