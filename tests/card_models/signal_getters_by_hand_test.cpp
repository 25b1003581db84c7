// The axis signal getters and the axis debug state against card answers laid out by hand. A
// parameter read is command 1 (length 10: id at +6, index at +8) answered with a u32 at +12; the
// byte settings keep its low byte, the ERC widths the low 16 bits, the DSTP time the signed word.
// An unreadable byte reads 255 and an unreadable word -1 while the call returns 0.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>

#include "card_models/io_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Bytes = std::vector<uint8_t>;
using sim::CardAnswer;

constexpr uint16_t kCmdGetParam = 1;
constexpr uint16_t kCmdAxisDebugState = 557;

// The parameter answers of one case: (id, index) -> the reply's data from +12. A read of a pair
// that is not listed is refused with 24, so a getter that asks for a wrong id or index shows.
using Answers = std::map<std::pair<uint16_t, uint16_t>, Bytes>;

class SignalGettersByHand : public PersonaIoTest {
protected:
    void answer_params(sim::SimPersonaCard& c, Answers answers) {
        c.firmware().on_command(kCmdGetParam, [answers = std::move(answers)](std::span<const uint8_t> req) {
            if (req.size() != 10) return CardAnswer{2, {}};
            const auto key = std::make_pair(static_cast<uint16_t>(req[6] | req[7] << 8),
                                            static_cast<uint16_t>(req[8] | req[9] << 8));
            const auto it = answers.find(key);
            return it == answers.end() ? CardAnswer{24, {}} : CardAnswer{0, it->second};
        });
    }
    // The (id, index) pairs read, in the order sent; each request checked for length and command.
    static std::vector<std::pair<uint16_t, uint16_t>> reads(sim::SimPersonaCard& c) {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        for (const auto& r : sent(c, kCmdGetParam)) {
            EXPECT_EQ(r.bytes.size(), 10u);
            EXPECT_EQ(le16(r.bytes, 0), 10);
            out.emplace_back(le16(r.bytes, 6), le16(r.bytes, 8));
        }
        return out;
    }
};

struct GetterCase {
    const char* what;
    Answers answers;
    // Calls the getter into out[0..3] (each preset to 0xBEEF); returns its status.
    uint16_t (*call)(uint16_t* out, int32_t* word);
    std::vector<uint16_t> expected;  // out[0..n)
    int32_t word;                    // the i32 output where there is one, else 0x5A5A5A5A
};

// Each reply carries distinct non-zero bytes above the part the getter keeps: a getter that
// keeps more (or reads another offset) shows.
TEST_F(SignalGettersByHand, ByteAndWordSettingsKeepTheirWidth) {
    const GetterCase cases[] = {
        {"pulse outmode",
         {{{14, 3}, {0xC7, 0xA1, 0xB2, 0xD3}}},
         [](uint16_t* o, int32_t*) { return q7216_get_pulse_outmode(0, 3, o); },
         {0xC7},
         0x5A5A5A5A},
        {"counter config",
         {{{15, 0xF3}, {0x05, 0xFF, 0xFF, 0xFF}}},
         [](uint16_t* o, int32_t*) { return q7216_get_counter_config(0, 0xF3, o); },
         {0x05},
         0x5A5A5A5A},
        {"INP",
         {{{28, 2}, {0x81, 0x12, 0x34, 0x56}}, {{27, 2}, {0x7E, 0x9A, 0xBC, 0xDE}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_INP_PIN(0, 2, &o[0], &o[1]); },
         {0x81, 0x7E},
         0x5A5A5A5A},
        {"RDY",
         {{{80, 1}, {0x33, 0x01, 0x02, 0x03}}, {{79, 1}, {0xFE, 0x04, 0x05, 0x06}}},
         [](uint16_t* o, int32_t*) { return q7216_get_rdy_mode(0, 1, &o[0], &o[1]); },
         {0x33, 0xFE},
         0x5A5A5A5A},
        {"ALM, the action always 0",
         {{{32, 3}, {0x91, 0x11, 0x22, 0x33}}, {{31, 3}, {0x19, 0x44, 0x55, 0x66}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_ALM_PIN(0, 3, &o[0], &o[1], &o[2]); },
         {0x91, 0x19, 0},
         0x5A5A5A5A},
        {"ERC: two bytes, then the low 16 bits of two words",
         {{{34, 2}, {0xA4, 0x77, 0x77, 0x77}},
          {{33, 2}, {0x4A, 0x88, 0x88, 0x88}},
          {{35, 2}, {0x34, 0x92, 0xCD, 0xAB}},
          {{36, 2}, {0xFE, 0x7F, 0x01, 0x80}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_ERC_PIN(0, 2, &o[0], &o[1], &o[2], &o[3]); },
         {0xA4, 0x4A, 0x9234, 0x7FFE},
         0x5A5A5A5A},
        {"SD: mode + 1 in one parameter",
         {{{29, 1}, {0x6C, 0x10, 0x20, 0x30}}, {{30, 1}, {0xC3, 0x40, 0x50, 0x60}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_SD_PIN(0, 1, &o[0], &o[1], &o[2]); },
         {1, 0x6C, 0xC2},
         0x5A5A5A5A},
        {"SD off: the high bytes do not count",
         {{{29, 1}, {0x01, 0x10, 0x20, 0x30}}, {{30, 1}, {0x00, 0x40, 0x50, 0x60}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_SD_PIN(0, 1, &o[0], &o[1], &o[2]); },
         {0, 0x01, 0},
         0x5A5A5A5A},
        {"EMG of the card: index 0",
         {{{43, 0}, {0xE1, 0x0E, 0x0E, 0x0E}}, {{38, 0}, {0x1E, 0xE0, 0xE0, 0xE0}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_EMG_PIN(0, &o[0], &o[1]); },
         {0xE1, 0x1E},
         0x5A5A5A5A},
        {"EMG of an axis",
         {{{43, 3}, {0x2B, 0xB2, 0xB2, 0xB2}}, {{38, 3}, {0xB3, 0x3B, 0x3B, 0x3B}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_EMG_PIN_extern(0, 3, &o[0], &o[1]); },
         {0x2B, 0xB3},
         0x5A5A5A5A},
        {"EL side A",
         {{{39, 1}, {0xD1, 9, 9, 9}}, {{37, 1}, {0xD2, 9, 9, 9}}, {{17, 1}, {0xD3, 9, 9, 9}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_EL_PIN_extern(0, 1, 0, &o[0], &o[1], &o[2]); },
         {0xD1, 0xD2, 0xD3},
         0x5A5A5A5A},
        {"EL side B",
         {{{40, 1}, {0xE1, 9, 9, 9}}, {{56, 1}, {0xE2, 9, 9, 9}}, {{57, 1}, {0xE3, 9, 9, 9}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_EL_PIN_extern(0, 1, 1, &o[0], &o[1], &o[2]); },
         {0xE1, 0xE2, 0xE3},
         0x5A5A5A5A},
        {"DSTP with its time as a signed word",
         {{{84, 2}, {0x55, 0x66, 0x77, 0x88}},
          {{83, 2}, {0xAA, 0x99, 0x88, 0x77}},
          {{89, 2}, {0x10, 0x32, 0x54, 0xF6}}},
         [](uint16_t* o, int32_t* w) { return q7216_get_dstp_mode(0, 2, &o[0], &o[1], w); },
         {0x55, 0xAA},
         static_cast<int32_t>(0xF6543210u)},
        {"IO DSTP",
         {{{84, 0}, {0x0F, 0xF0, 0xF0, 0xF0}}, {{83, 0}, {0xF1, 0x1F, 0x1F, 0x1F}}},
         [](uint16_t* o, int32_t*) { return q7216_get_io_dstp_mode(0, 0, &o[0], &o[1]); },
         {0x0F, 0xF1},
         0x5A5A5A5A},
        {"ORG logic and filter",
         {{{26, 3}, {0x62, 0x26, 0x26, 0x26}}, {{44, 3}, {0xC8, 0x8C, 0x8C, 0x8C}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_HOME_PIN_logic(0, 3, &o[0], &o[1]); },
         {0x62, 0xC8},
         0x5A5A5A5A},
        {"EZ, the axis not checked against the card's",
         {{{50, 0xC8}, {0x71, 0x17, 0x17, 0x17}}, {{49, 0xC8}, {0x83, 0x38, 0x38, 0x38}}},
         [](uint16_t* o, int32_t*) { return q7216_get_config_EZ_PIN(0, 0xC8, &o[0], &o[1]); },
         {0x71, 0x83},
         0x5A5A5A5A},
        {"speaker logic: index 0",
         {{{53, 0}, {0x01, 0xF0, 0xE0, 0xD0}}},
         [](uint16_t* o, int32_t*) { return q7216_get_speaker_logic(0, o); },
         {0x01},
         0x5A5A5A5A},
    };
    sim::SimPersonaCard& c = start_set(false);
    for (const GetterCase& k : cases) {
        SCOPED_TRACE(k.what);
        answer_params(c, k.answers);
        c.firmware().clear_requests();
        uint16_t out[4] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
        int32_t word = 0x5A5A5A5A;
        ASSERT_EQ(k.call(out, &word), 0);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(out[i], i < k.expected.size() ? k.expected[i] : 0xBEEF) << i;
        EXPECT_EQ(word, k.word);
        // Every listed parameter read once, nothing else.
        auto asked = reads(c);
        std::sort(asked.begin(), asked.end());
        std::vector<std::pair<uint16_t, uint16_t>> listed;
        for (const auto& a : k.answers) listed.push_back(a.first);
        EXPECT_EQ(asked, listed);
    }

    // Refused reads: 255 for a byte, 0xFFFF for the low half of an unreadable word, -1 for the
    // time; the SD parameter then reads as enabled with mode 254 (255 - 1), as the card layer
    // hands it over.
    answer_params(c, {});
    uint16_t o[4] = {0, 0, 0, 0};
    int32_t w = 0;
    ASSERT_EQ(q7216_get_config_ERC_PIN(0, 1, &o[0], &o[1], &o[2], &o[3]), 0);
    EXPECT_EQ((std::array<uint16_t, 4>{o[0], o[1], o[2], o[3]}), (std::array<uint16_t, 4>{255, 255, 0xFFFF, 0xFFFF}));
    ASSERT_EQ(q7216_get_dstp_mode(0, 1, &o[0], &o[1], &w), 0);
    EXPECT_EQ(o[0], 255);
    EXPECT_EQ(w, -1);
    ASSERT_EQ(q7216_get_config_EMG_PIN(0, &o[0], &o[1]), 0);
    EXPECT_EQ(o[0], 255);
    EXPECT_EQ(o[1], 255);
    ASSERT_EQ(q7216_get_config_SD_PIN(0, 1, &o[0], &o[1], &o[2]), 0);
    EXPECT_EQ(o[0], 1);
    EXPECT_EQ(o[1], 255);
    EXPECT_EQ(o[2], 254);
    // A reply too short for the u32 counts as unreadable.
    answer_params(c, {{{28, 1}, {0x01, 0x02, 0x03}}, {{27, 1}, {0x04}}});
    ASSERT_EQ(q7216_get_config_INP_PIN(0, 1, &o[0], &o[1]), 0);
    EXPECT_EQ(o[0], 255);
    EXPECT_EQ(o[1], 255);

    // Bad card and axis numbers send nothing; the card-wide EMG getter gives 2 for a bad card.
    c.firmware().clear_requests();
    EXPECT_EQ(q7216_get_config_INP_PIN(16, 0, &o[0], &o[1]), 9);
    EXPECT_EQ(q7216_get_config_INP_PIN(0, 4, &o[0], &o[1]), 2);
    EXPECT_EQ(q7216_get_config_ALM_PIN(0, 4, &o[0], &o[1], &o[2]), 2);
    EXPECT_EQ(q7216_get_config_EMG_PIN(16, &o[0], &o[1]), 2);
    EXPECT_EQ(q7216_get_config_EMG_PIN_extern(0, 4, &o[0], &o[1]), 2);
    EXPECT_EQ(q7216_get_speaker_logic(0, nullptr), 2);
    EXPECT_TRUE(c.firmware().requests().empty());
}

// Command 557 (length 8, the axis byte at +6) answers the debug record; the export copies the
// reply from its first byte (header included) into the caller's 120 bytes.
TEST_F(SignalGettersByHand, AxisDebugStateCopiedFromTheFirstByte) {
    sim::SimPersonaCard& c = start_set(false);
    Bytes data(120 - 12);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0x81 + i);
    const auto put = [&](size_t at, auto v) { std::memcpy(data.data() + (at - 12), &v, sizeof v); };
    put(12, uint16_t{0xF00D});
    put(32, int32_t{-2000000000});
    put(52, int32_t{INT32_MIN});
    put(76, uint32_t{0xFEDCBA98u});
    put(96, int16_t{-32768});
    put(114, uint16_t{0xFFFE});
    put(118, int8_t{-1});
    c.firmware().script_once(kCmdAxisDebugState, CardAnswer{0, data});
    std::array<uint8_t, 124> record{};
    record.fill(0xEE);
    c.firmware().clear_requests();
    EXPECT_EQ(q7216_get_axis_debug_state(0, 0x105, record.data()), 2);  // beyond the axis byte
    EXPECT_TRUE(c.firmware().requests().empty());
    EXPECT_EQ(record[0], 0xEE);
    ASSERT_EQ(q7216_get_axis_debug_state(0, 0x05, record.data()), 0);
    const Bytes req = last(c, kCmdAxisDebugState);
    ASSERT_EQ(req.size(), 8u);
    EXPECT_EQ(le16(req, 0), 8);
    EXPECT_EQ(le16(req, 2), kCmdAxisDebugState);
    EXPECT_EQ(req[6], 0x05);  // the axis as a byte
    EXPECT_EQ(req[7], 0);
    // The record proper lands at its own byte places; the reply's header is not copied.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 12), Bytes(12, 0xEE));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), record.begin() + 12));
    int32_t running_times = 0;
    std::memcpy(&running_times, record.data() + 32, 4);
    EXPECT_EQ(running_times, -2000000000);
    EXPECT_EQ(record[120], 0xEE);  // nothing past the record

    // Refused: the status, the record as it was; no record: 2 with nothing sent; bad card: 9.
    record.fill(0xEE);
    c.firmware().script_once(kCmdAxisDebugState, CardAnswer{7, data});
    EXPECT_EQ(q7216_get_axis_debug_state(0, 1, record.data()), 7);
    EXPECT_EQ(record[12], 0xEE);
    c.firmware().clear_requests();
    EXPECT_EQ(q7216_get_axis_debug_state(0, 1, nullptr), 2);
    EXPECT_EQ(q7216_get_axis_debug_state(16, 1, record.data()), 9);
    EXPECT_TRUE(c.firmware().requests().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
