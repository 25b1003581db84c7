// The width of each card parameter against the simulated card: a byte parameter takes 0..255, a
// 16-bit one 0..65535, and one more gives 2 with nothing sent, whichever setter carries it (the
// raw word, the 16-bit setter, a 32-bit accessor); the largest value goes out as it is. The
// widths below are laid out by hand from the card's parameter tables, apart from the library's
// own table, which must name every parameter id the library has.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/card_params.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_widths.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

using mh::card::CardContext;
using mh::card::kCardBadArgument;
using mh::card::kCardOk;
using mh::test::le16;
using mh::test::le32;
namespace param = mh::cardcmd::param;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ParamWidths : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        SimCardTest::SetUp();
        params_.set_max_id(UINT16_MAX);  // a card that knows every parameter
        params_.set_home_mode_int16_supported(true);
    }
};

// clang-format off
// Byte parameters: flags, modes, logic levels, bit numbers.
constexpr uint16_t kByteParams[] = {
    1, 9, 12, 13, 14, 15, 16, 17, 26, 27, 28, 29, 30, 31, 32, 33, 34, 37, 38, 39, 40, 41, 43, 44, 48, 49, 50,
    51, 52, 53, 54, 56, 57, 66, 74, 76, 77, 78, 79, 80, 81, 83, 84, 85, 87, 88, 90, 91, 92, 93, 94, 113, 119,
    123, 124, 129, 132, 133, 137, 144, 151, 174, 178, 200, 201, 202, 210, 211, 212, 217, 218, 220, 221, 222,
    223, 225, 226, 233, 234, 240, 241, 242, 246, 247, 254, 256, 257, 271, 272, 273, 280, 300, 303, 305, 306,
    309, 311, 313, 401, 403, 460, 470, 471, 472, 473, 500, 511, 519, 20001, 20002,
};
// 16-bit parameters (112, the move-curve mode, also: the plan-mode export writes it as 16 bits).
constexpr uint16_t kWordParams[] = {
    112, 122, 141, 146, 154, 156, 227, 235, 243, 244, 249, 250, 251, 260, 281, 314, 315, 316, 317, 318,
    402, 450, 505, 510, 515, 516, 517, 518, 520, 521, 523, 524, 530,
};
// A few of the parameters that keep the whole 32-bit word.
constexpr uint16_t kWholeWordParams[] = {2, 6, 35, 36, 75, 89, 114, 115, 147, 152, 231, 232, 301, 461, 512, 513};
// clang-format on

// What one write gave: its status and the requests it sent.
struct Sent {
    uint16_t status;
    std::vector<mh::sim::CardRequestRecord> requests;
};

// Every parameter id of the library has its width.
TEST(ParamWidthTable, NamesEveryParameterId) {
    const std::filesystem::path ids =
        std::filesystem::path(MOTIONHOST_SOURCE_DIR) / "src" / "card_commands" / "param_ids.h";
    std::ifstream in(ids);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::regex id(R"(constexpr\s+uint16_t\s+(k\w+)\s*=\s*(\d+)\s*;)");
    size_t named = 0;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), id); it != std::sregex_iterator(); ++it) {
        ++named;
        EXPECT_TRUE(param::listed(static_cast<uint16_t>(std::stoul((*it)[2]))))
            << (*it)[1] << " = " << (*it)[2] << " has no width";
    }
    EXPECT_GT(named, 200u);
    EXPECT_EQ(named, std::size(param::kWidths));
}

TEST_F(ParamWidths, EachParameterTakesItsWidthAndNoMore) {
    const auto set = [&](uint16_t id, uint32_t value) {
        firmware().clear_requests();
        return Sent{mh::card::MSetting_SetParam(card(), id, 3, value), requests()};
    };
    const auto goes_out = [&](uint16_t id, uint32_t value) {
        const Sent s = set(id, value);
        ASSERT_EQ(s.status, kCardOk);
        ASSERT_EQ(s.requests.size(), 1u);
        const auto& b = s.requests[0].bytes;
        ASSERT_EQ(b.size(), 16u);
        EXPECT_EQ(le16(b, 6), id);
        EXPECT_EQ(le16(b, 8), 3);
        EXPECT_EQ(le32(b, 12), value);
    };
    const auto refused = [&](uint16_t id, uint32_t value) {
        const Sent s = set(id, value);
        EXPECT_EQ(s.status, kCardBadArgument);
        EXPECT_TRUE(s.requests.empty());
    };
    for (uint16_t id : kByteParams) {
        SCOPED_TRACE("byte parameter " + std::to_string(id));
        goes_out(id, 255);
        refused(id, 256);
        refused(id, 0xFFFFFFFFu);  // -1 as the word
    }
    for (uint16_t id : kWordParams) {
        SCOPED_TRACE("16-bit parameter " + std::to_string(id));
        goes_out(id, 65535);
        refused(id, 65536);
    }
    for (uint16_t id : kWholeWordParams) {
        SCOPED_TRACE("32-bit parameter " + std::to_string(id));
        goes_out(id, 0xFFFFFFFFu);
    }
}

// The setter a caller picks does not widen a parameter: the 16-bit setter on a byte parameter
// (the home search's return from a limit, 240) keeps the byte, and the move-curve mode's byte
// accessor keeps its byte where the plan-mode export's 16-bit setter takes 16 bits.
TEST_F(ParamWidths, TheParameterNotTheSetterGivesTheWidth) {
    struct Case {
        const char* name;
        uint16_t (*call)(CardContext*);
        uint16_t status;
        uint32_t sent;  // the value word that went out, when it did
    };
    const Case cases[] = {
        {"u16 setter, byte 240, 255", [](CardContext* c) { return mh::card::MSetting_SetParamU16(c, 240, 1, 255); },
         kCardOk, 255},
        {"u16 setter, byte 240, 256", [](CardContext* c) { return mh::card::MSetting_SetParamU16(c, 240, 1, 256); },
         kCardBadArgument, 0},
        {"i32 setter, byte 240, -1", [](CardContext* c) { return mh::card::MSetting_SetParamI32(c, 240, 1, -1); },
         kCardBadArgument, 0},
        {"u16 setter, 112, 65535",
         [](CardContext* c) { return mh::card::MSetting_SetParamU16(c, 112, 1, uint16_t{65535}); }, kCardOk, 65535},
        {"move-curve byte, 112, 255", [](CardContext* c) { return mh::card::MSetting_SetCurveMode(c, 1, 255); },
         kCardOk, 255},
        {"move-curve byte, 112, 256", [](CardContext* c) { return mh::card::MSetting_SetCurveMode(c, 1, 256); },
         kCardBadArgument, 0},
        {"i32 count 114, 65536, read back as 16 bits but written whole",
         [](CardContext* c) { return mh::card::MSetting_SetHcmpLinerCount(c, 1, 65536); }, kCardOk, 65536},
        {"pair, 16-bit first value of 522",
         [](CardContext* c) { return mh::card::MSetting_SetParamU16Pair(c, 522, 1, 65535, 0xFFFFFFFFu); }, kCardOk,
         65535},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        firmware().clear_requests();
        EXPECT_EQ(k.call(card()), k.status);
        const auto r = requests();
        if (k.status != kCardOk) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(le32(r[0].bytes, 12), k.sent);
    }
}

// Every byte and 16-bit accessor that passes its value unscaled: the parameter's largest value
// goes out as it is, one more gives 2 with nothing sent.
TEST_F(ParamWidths, EveryNarrowAccessorHoldsItsParametersWidth) {
    using mh::card::ParamKind;
    size_t checked = 0;
    for (const mh::card::ParamAccessor& a : mh::card::param_accessors()) {
        const bool integer =
            a.kind == ParamKind::SET_U8 || a.kind == ParamKind::SET_U16 || a.kind == ParamKind::SET_I32;
        const param::Width w = param::width_of(a.id);
        if (a.set == nullptr || !integer || w == param::Width::kDword) continue;
        SCOPED_TRACE(std::string(a.name));
        const uint32_t top = a.kind == ParamKind::SET_U8 ? 255 : param::max_value(w);
        firmware().clear_requests();
        ASSERT_EQ(a.set(card(), 1, top), kCardOk);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(le32(requests()[0].bytes, 12), top);
        firmware().clear_requests();
        EXPECT_EQ(a.set(card(), 1, top + 1.0), kCardBadArgument);
        EXPECT_TRUE(requests().empty());
        ++checked;
    }
    EXPECT_GT(checked, 50u);
}

}  // namespace MH_TEST_UNIT
}  // namespace
