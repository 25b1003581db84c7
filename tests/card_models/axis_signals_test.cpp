// Axis signal settings, status words, counter flags and servo pins against started persona
// cards: the EL sides per family of card, refused values that write nothing, the SD packing,
// the DSTP input map, the status bits of each record byte, and the pins of both command sets.
#include <cmath>
#include <limits>
#include <string>

#include "card_models/io_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using sim::CardAnswer;

class AxisSignals : public PersonaIoTest {
protected:
    sim::ParamStore& params(sim::SimPersonaCard& c) { return c.model().params(); }
    static uint32_t value(sim::SimPersonaCard& c, uint16_t id, uint16_t index) {
        return c.model().params().get(id, index).first;
    }
    static card::CardContext& ctx() { return card::g_aCardMain[0]; }
    // The card status byte command 70 answers (0: active).
    static void status_byte(sim::SimPersonaCard& c, uint8_t v) {
        sim::CardIdentity id = c.model().identity().identity();
        id.status_byte = v;
        c.model().identity().set_identity(id);
    }
};

enum class Family { kPlatform7339, kLimitGroup, kOther };

struct ElCase {
    Family family;
    uint16_t enable, logic, mode;
    uint16_t status;
    // Side A and side B of enable (39/40), logic (37/56), mode (17/57); -1: not written.
    int a[3], b[3];
};

}  // namespace

// The EL triples: each value becomes the pair (A, B); single-side cards write side A only.
TEST_F(AxisSignals, ElValuesBecomeSidePairsPerFamily) {
    const ElCase cases[] = {
        {Family::kOther, 2, 3, 1, 0, {0, 1, 1}, {1, 0, 1}},
        {Family::kOther, 0, 1, 3, 0, {0, 1, 1}, {0, 1, 0}},
        {Family::kPlatform7339, 2, 0, 1, 0, {0, 0, 1}, {1, 0, 1}},
        {Family::kLimitGroup, 1, 0, 1, 0, {1, 0, 1}, {-1, -1, -1}},
    };
    const uint16_t a_ids[] = {39, 37, 17}, b_ids[] = {40, 56, 57};
    for (const ElCase& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.family));
        TearDown();
        SetUp();
        sim::SimPersonaCard& c =
            k.family == Family::kPlatform7339 ? start_persona(sim::platform_7339_persona(0)) : start_set(false);
        if (k.family == Family::kLimitGroup) ctx().m_dwCardType = 0x8153;
        ASSERT_EQ(q7216_config_EL_PIN(0, 1, k.enable, k.logic, k.mode), k.status);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(value(c, a_ids[i], 1), static_cast<uint32_t>(k.a[i])) << a_ids[i];
            if (k.b[i] < 0) EXPECT_FALSE(params(c).has(b_ids[i], 1)) << b_ids[i];
            else EXPECT_EQ(value(c, b_ids[i], 1), static_cast<uint32_t>(k.b[i])) << b_ids[i];
        }
        uint16_t enable = 9, logic = 9, mode = 9;
        ASSERT_EQ(q7216_get_config_EL_PIN(0, 1, &enable, &logic, &mode), 0);
        EXPECT_EQ(enable, k.enable);
        EXPECT_EQ(logic, k.logic);
        EXPECT_EQ(mode, k.mode);
    }
}

TEST_F(AxisSignals, RefusedElValueWritesNothing) {
    struct Case {
        bool hw9647;
        uint32_t type;
        uint16_t enable, logic, mode;
    } const cases[] = {
        {false, 0x8153, 1, 3, 0},  // the level is refused after an acceptable enable
        {false, 0x8153, 0, 0, 2}, {true, 0, 2, 0, 0}, {false, 0, 4, 0, 0},  // above 3 on a two-side card
        {false, 0, 0, 0, 7},
    };
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        sim::SimPersonaCard& c = k.hw9647 ? start_persona(sim::hardware_9647_persona(0)) : start_set(false);
        if (k.type != 0) ctx().m_dwCardType = k.type;
        const uint64_t before = params(c).writes();
        EXPECT_EQ(q7216_config_EL_PIN(0, 0, k.enable, k.logic, k.mode), 2);
        EXPECT_EQ(params(c).writes(), before);
    }
    EXPECT_EQ(q7216_config_EL_PIN(16, 0, 0, 0, 0), 9);
    EXPECT_EQ(q7216_config_EL_PIN(0, 4, 0, 0, 0), 2);
}

TEST_F(AxisSignals, ElReadBackOfSidePairs) {
    sim::SimPersonaCard& c = start_set(false);
    const struct {
        uint32_t a, b;
        uint16_t v;
    } pairs[] = {{1, 1, 1}, {1, 0, 3}, {0, 1, 2}, {0, 0, 0}, {2, 1, 0}, {255, 255, 0}};
    for (const auto& p : pairs) {
        params(c).set(39, 2, p.a);
        params(c).set(40, 2, p.b);
        uint16_t enable = 9;
        ASSERT_EQ(q7216_get_config_EL_PIN(0, 2, &enable, nullptr, nullptr), 0);
        EXPECT_EQ(enable, p.v) << p.a << "," << p.b;
    }
    // Single-side cards: side A alone.
    ctx().m_dwCardType = 0x9862;
    params(c).set(39, 2, 0);
    params(c).set(40, 2, 1);
    uint16_t enable = 9;
    ASSERT_EQ(q7216_get_config_EL_PIN(0, 2, &enable, nullptr, nullptr), 0);
    EXPECT_EQ(enable, 0);
}

// Reads the card does not answer: a single-side card rebuilds each value from side A (255, not
// 0: 1), a two-side card from the pair (255, 255): 0. The call returns 0 either way.
TEST_F(AxisSignals, ElReadsTheCardDoesNotAnswerByKindOfCard) {
    const struct {
        const char* what;
        bool platform_7339;
        uint32_t type;
        uint16_t value;
    } cases[] = {
        {"two sides", false, 0, 0},
        {"0x8153, one side", false, 0x8153, 1},
        {"0x9647, one side", false, 0x9647, 1},
        {"0x9862 on the 0x7339 platform, two sides", true, 0x9862, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        SetUp();
        sim::SimPersonaCard& c = k.platform_7339 ? start_persona(sim::platform_7339_persona(0)) : start_set(false);
        if (k.type != 0) ctx().m_dwCardType = k.type;
        fail(c, 1, 3, 6);
        uint16_t enable = 9, logic = 9, mode = 9;
        ASSERT_EQ(q7216_get_config_EL_PIN(0, 1, &enable, &logic, &mode), 0);
        EXPECT_EQ(enable, k.value);
        EXPECT_EQ(logic, k.value);
        EXPECT_EQ(mode, k.value);
    }
}

TEST_F(AxisSignals, OneElSideByTypeOfCard) {
    struct Case {
        bool hw9647;
        uint32_t type;
        uint16_t side;
        bool side_b;
    } const cases[] = {
        {true, 0, 1, true}, {false, 0x9862, 1, false}, {false, 0, 1, true}, {false, 0, 0, false}, {false, 0, 2, false},
    };
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        sim::SimPersonaCard& c = k.hw9647 ? start_persona(sim::hardware_9647_persona(0)) : start_set(false);
        if (k.type != 0) ctx().m_dwCardType = k.type;
        ASSERT_EQ(q7216_config_EL_PIN_extern(0, 1, k.side, 1, 0, 5), 0);
        EXPECT_EQ(params(c).has(40, 1), k.side_b);
        EXPECT_EQ(params(c).has(39, 1), !k.side_b);
        EXPECT_EQ(value(c, k.side_b ? 57 : 17, 1), 5u);  // written as given
    }
    // The getter picks the side by the side number alone.
    TearDown();
    SetUp();
    sim::SimPersonaCard& c = start_set(false);
    ctx().m_dwCardType = 0x9862;
    params(c).set(57, 1, 4);
    uint16_t enable = 0, logic = 0, mode = 0;
    ASSERT_EQ(q7216_get_config_EL_PIN_extern(0, 1, 1, &enable, &logic, &mode), 0);
    EXPECT_EQ(mode, 4);
}

TEST_F(AxisSignals, SdModeIsPackedIntoOneParameter) {
    sim::SimPersonaCard& c = start_set(false);
    const struct {
        uint16_t enable, logic, mode;
        uint32_t stored;
        uint16_t read_enable, read_mode;
    } cases[] = {{0, 1, 2, 0, 0, 0}, {1, 1, 2, 3, 1, 2}, {5, 0, 0, 1, 1, 0}};
    for (const auto& k : cases) {
        ASSERT_EQ(q7216_config_SD_PIN(0, 3, k.enable, k.logic, k.mode), 0);
        EXPECT_EQ(value(c, 30, 3), k.stored);
        EXPECT_EQ(value(c, 29, 3), k.logic);
        uint16_t enable = 9, logic = 9, mode = 9;
        ASSERT_EQ(q7216_get_config_SD_PIN(0, 3, &enable, &logic, &mode), 0);
        EXPECT_EQ(enable, k.read_enable);
        EXPECT_EQ(mode, k.read_mode);
        EXPECT_EQ(logic, k.logic);
    }
}

TEST_F(AxisSignals, SettingsGoToTheirParametersInOrder) {
    sim::SimPersonaCard& c = start_set(false);
    struct Step {
        const char* what;
        uint16_t (*call)();
        std::vector<uint16_t> ids;  // parameter ids written, in order
    } const steps[] = {
        {"inp", [] { return q7216_config_INP_PIN(0, 1, 1, 0); }, {28, 27}},
        {"rdy", [] { return q7216_set_rdy_mode(0, 1, 1, 0); }, {80, 79}},
        {"erc", [] { return q7216_config_ERC_PIN(0, 1, 1, 0, 300, 400); }, {34, 33, 35, 36}},
        {"alm", [] { return q7216_config_ALM_PIN(0, 1, 1, 0); }, {32, 31}},
        {"emg", [] { return q7216_config_EMG_PIN_extern(0, 1, 1, 0); }, {38, 43}},
        {"dstp", [] { return q7216_set_dstp_mode(0, 1, 1, 0, 50); }, {83, 84, 89}},
        {"io dstp", [] { return q7216_set_io_dstp_mode(0, 1, 1, 0); }, {83, 84}},
        {"home", [] { return q7216_config_HOME_PIN_logic(0, 1, 1, 3); }, {26, 44}},
        {"ez", [] { return q7216_config_EZ_PIN(0, 1, 1, 2); }, {50, 49}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        c.firmware().clear_requests();
        ASSERT_EQ(s.call(), 0);
        std::vector<uint16_t> ids;
        for (const auto& r : sent(c, 0)) ids.push_back(le16(r.bytes, 6));
        EXPECT_EQ(ids, s.ids);
    }
    EXPECT_EQ(value(c, 35, 1), 300u);
    uint16_t enable = 0, logic = 0, width = 0, off = 0;
    ASSERT_EQ(q7216_get_config_ERC_PIN(0, 1, &enable, &logic, &width, &off), 0);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(off, 400);
    uint16_t action = 7;
    ASSERT_EQ(q7216_get_config_ALM_PIN(0, 1, &enable, &logic, &action), 0);
    EXPECT_EQ(action, 0);

    // Multi-parameter setters return the first write the card refuses; single ones return it.
    fail(c, 0, 3);
    EXPECT_EQ(q7216_config_INP_PIN(0, 1, 1, 0), 3);
    fail(c, 0, 3);
    EXPECT_EQ(q7216_set_dstp_dist(0, 1, 10), 3);
    fail(c, 0, 3);
    EXPECT_EQ(q7216_config_EZ_PIN(0, 1, 1, 2), 3);  // the logic write (the first) was refused
    c.firmware().script_once(0, CardAnswer{0, {}});
    c.firmware().script_once(0, CardAnswer{5, {}});
    EXPECT_EQ(q7216_config_EZ_PIN(0, 1, 1, 2), 5);
    // Every single-parameter setter returns the card's refusal of its one write.
    const struct {
        const char* what;
        uint16_t (*call)();
    } single[] = {
        {"dstp time", [] { return q7216_set_dstp_time(0, 1, 10); }},
        {"dec stop time", [] { return q7216_SetDecStopTime(0, 1, 10); }},
        {"dstp dist", [] { return q7216_set_dstp_dist(0, 1, 10); }},
        {"outmode", [] { return q7216_set_pulse_outmode(0, 1, 2); }},
        {"counter", [] { return q7216_counter_config(0, 1, 2); }},
        {"speaker", [] { return q7216_set_speaker_logic(0, 1); }},
        {"trigger", [] { return q7216_triger_chunnel(0, 1); }},
    };
    for (const auto& t : single) {
        SCOPED_TRACE(t.what);
        c.firmware().clear_requests();
        fail(c, 0, 7);
        EXPECT_EQ(t.call(), 7);
        EXPECT_EQ(sent(c, 0).size(), 1u);
    }

    // Card-wide EMG: index 0, and 2 for a bad card.
    ASSERT_EQ(q7216_config_EMG_PIN(0, 1, 0), 0);
    EXPECT_EQ(value(c, 43, 0), 1u);
    EXPECT_EQ(q7216_config_EMG_PIN(16, 1, 0), 2);
    EXPECT_EQ(q7216_get_config_EMG_PIN(16, &enable, &logic), 2);
    // The trigger channel is 0 to 2.
    EXPECT_EQ(q7216_triger_chunnel(0, 3), 2);
    ASSERT_EQ(q7216_triger_chunnel(0, 2), 0);
    EXPECT_EQ(value(c, 52, 0), 2u);
    // The stop time by index reaches past the axes (a coordinate system's).
    ASSERT_EQ(q7216_SetDecStopTime(0, 5, 25), 0);
    EXPECT_EQ(value(c, 89, 5), 25u);
    EXPECT_EQ(q7216_SetDecStopTime(0, 0x105, 26), 2);  // beyond the index byte: nothing sent
    EXPECT_EQ(value(c, 89, 5), 25u);
    EXPECT_EQ(q7216_set_dstp_time(0, 4, 25), 2);
    // The ORG filter does not exist on type 0x9647.
    ctx().m_dwCardType = 0x9647;
    c.firmware().clear_requests();
    ASSERT_EQ(q7216_config_HOME_PIN_logic(0, 2, 1, 3), 0);
    EXPECT_EQ(sent(c, 0).size(), 1u);
    // A getter stores what the parameter layer gives for an unreadable byte.
    fail(c, 1, 3);
    uint16_t outmode = 0;
    ASSERT_EQ(q7216_get_pulse_outmode(0, 1, &outmode), 0);
    EXPECT_EQ(outmode, 255);
}

// A setter of several parameters sends every write whatever the card answered to the earlier
// ones, and returns the first failure: a refused write in any place is reported, never 0.
TEST_F(AxisSignals, MultiParameterSettersSendEveryWriteAndReturnTheFirstFailure) {
    sim::SimPersonaCard& c = start_set(false);
    struct Setter {
        const char* what;
        uint16_t (*call)();
        size_t writes;
    } const setters[] = {
        {"sd", [] { return q7216_config_SD_PIN(0, 1, 1, 0, 2); }, 2},
        {"inp", [] { return q7216_config_INP_PIN(0, 1, 1, 0); }, 2},
        {"rdy", [] { return q7216_set_rdy_mode(0, 1, 1, 0); }, 2},
        {"erc", [] { return q7216_config_ERC_PIN(0, 1, 1, 0, 300, 400); }, 4},
        {"alm", [] { return q7216_config_ALM_PIN(0, 1, 1, 0); }, 2},
        {"el", [] { return q7216_config_EL_PIN(0, 1, 1, 2, 3); }, 6},
        {"el one side", [] { return q7216_config_EL_PIN_extern(0, 1, 1, 1, 0, 1); }, 3},
        {"emg card-wide", [] { return q7216_config_EMG_PIN(0, 1, 0); }, 2},
        {"emg", [] { return q7216_config_EMG_PIN_extern(0, 1, 1, 0); }, 2},
        {"dstp", [] { return q7216_set_dstp_mode(0, 1, 1, 0, 50); }, 3},
        {"io dstp", [] { return q7216_set_io_dstp_mode(0, 1, 1, 0); }, 2},
        {"home", [] { return q7216_config_HOME_PIN_logic(0, 1, 1, 3); }, 2},
        {"ez", [] { return q7216_config_EZ_PIN(0, 1, 1, 2); }, 2},
        {"ez newer name", [] { return q9623_config_EZ_PIN(0, 1, 1, 2); }, 2},
        {"home mode", [] { return q7216_config_home_mode(0, 1, 1, 1.0, 2, 3); }, 4},
        {"lsc", [] { return q7216_set_LSC_config(0, 1, 1, 2, 3, 4, 5.0); }, 5},
    };
    for (const Setter& s : setters) {
        for (size_t k = 1; k <= s.writes; ++k) {
            SCOPED_TRACE(std::string(s.what) + ", write " + std::to_string(k) + " refused");
            c.firmware().clear_requests();
            for (size_t i = 1; i < k; ++i) c.firmware().script_once(0, CardAnswer{0, {}});
            c.firmware().script_once(0, CardAnswer{3, {}});
            if (k < s.writes) c.firmware().script_once(0, CardAnswer{5, {}});
            EXPECT_EQ(s.call(), 3);
            EXPECT_EQ(sent(c, 0).size(), s.writes);
        }
    }
    // A byte setting beyond its byte is refused before the first write: nothing is sent.
    const struct {
        const char* what;
        uint16_t (*call)();
    } too_wide[] = {
        {"sd logic", [] { return q7216_config_SD_PIN(0, 1, 1, 256, 0); }},
        {"sd mode + 1", [] { return q7216_config_SD_PIN(0, 1, 1, 0, 255); }},
        {"erc enable", [] { return q7216_config_ERC_PIN(0, 1, 256, 0, 1, 1); }},
        {"emg card-wide logic", [] { return q7216_config_EMG_PIN(0, 1, 256); }},
        {"el one side mode", [] { return q7216_config_EL_PIN_extern(0, 1, 1, 1, 0, 256); }},
        {"dstp enable", [] { return q7216_set_dstp_mode(0, 1, 256, 0, 50); }},
        {"home filter", [] { return q7216_config_HOME_PIN_logic(0, 1, 1, 256); }},
        {"ez mode", [] { return q7216_config_EZ_PIN(0, 1, 1, 256); }},
    };
    for (const auto& t : too_wide) {
        SCOPED_TRACE(t.what);
        c.firmware().clear_requests();
        EXPECT_EQ(t.call(), 2);
        EXPECT_TRUE(sent(c, 0).empty());
    }
}

TEST_F(AxisSignals, EzCallsRefuseOnlyManyAxesOutsideBusMode) {
    start_set(false);
    EXPECT_EQ(q7216_config_EZ_PIN(0, 200, 1, 1), 0);  // the axis goes to the card as it is
    ctx().m_byAxisNum = 129;
    EXPECT_EQ(q9623_config_EZ_PIN(0, 0, 1, 1), 2);
    uint16_t logic = 0, mode = 0;
    EXPECT_EQ(q9623_get_config_EZ_PIN(0, 0, &logic, &mode), 2);
    ctx().m_byBusAxisMode = 1;
    EXPECT_EQ(q9623_config_EZ_PIN(0, 0, 1, 1), 0);
    ctx().m_byBusAxisMode = 0;
    ctx().m_byAxisNum = 4;
    EXPECT_EQ(q9623_config_EZ_PIN(16, 0, 1, 1), 9);
}

TEST_F(AxisSignals, DstpInputBitMapsTheSignal) {
    sim::SimPersonaCard& c = start_set(false);
    ASSERT_EQ(q7216_set_io_dstp_bitno(0, 2, 5, 0.01), 0);
    const sim::IoModel::Map m = c.model().io().map(2, 4);
    EXPECT_EQ(m.type, 9);
    EXPECT_EQ(m.index, 5);
    EXPECT_EQ(m.filter, 10);
    uint16_t bitno = 0;
    double filter = 0;
    ASSERT_EQ(q7216_get_io_dstp_bitno(0, 2, &bitno, &filter), 0);
    EXPECT_EQ(bitno, 5);
    EXPECT_DOUBLE_EQ(filter, 0.01);
    ASSERT_EQ(q7216_set_io_dstp_bitno(0, 2, 31, 0.005), 0);
    EXPECT_EQ(c.model().io().map(2, 4).filter, 5);
    // Another source than a general input reads as bit 0.
    c.model().io().set_map(2, 4, sim::IoModel::Map{3, 7, 20});
    ASSERT_EQ(q7216_get_io_dstp_bitno(0, 2, &bitno, &filter), 0);
    EXPECT_EQ(bitno, 0);
    EXPECT_DOUBLE_EQ(filter, 0.02);
    // A map the card does not give: its status, and the outputs stay as they were.
    fail(c, 134, 36);
    bitno = 0x5555;
    filter = 55.5;
    EXPECT_EQ(q7216_get_io_dstp_bitno(0, 2, &bitno, &filter), 36);
    EXPECT_EQ(bitno, 0x5555);
    EXPECT_EQ(filter, 55.5);

    c.firmware().clear_requests();
    EXPECT_EQ(q7216_set_io_dstp_bitno(0, 2, 32, 0.01), 2);
    EXPECT_EQ(q7216_set_io_dstp_bitno(0, 2, 1, std::nan("")), 2);
    EXPECT_EQ(q7216_set_io_dstp_bitno(0, 2, 1, 1e12), 2);
    EXPECT_EQ(q7216_set_io_dstp_bitno(0, 4, 1, 0.01), 2);
    EXPECT_EQ(q7216_set_io_dstp_bitno(16, 0, 1, 0.01), 9);
    EXPECT_TRUE(c.firmware().requests().empty());
}

// Reply data of command 69: `n` bytes of 0xFF (every signal inactive) with one byte 0.
Bytes io_record(size_t n, int active) {
    Bytes d(n, 0xFF);
    if (active >= 0) d[static_cast<size_t>(active)] = 0;
    return d;
}

TEST_F(AxisSignals, EachRecordByteSetsItsBitInEachWord) {
    sim::SimPersonaCard& c = start_set(false);
    // Record byte k is reply data byte k - 1.
    const struct {
        int byte;
        uint32_t plain, shortw, rsts;
    } cases[] = {
        {1, 0x10, 0x4000, 0},   {2, 0x1, 0x800, 0},    {3, 0x20, 0x8000, 0x4000},
        {4, 0x100, 0, 0x8000},  {5, 0x4, 0x2000, 0},   {6, 0x2, 0x1000, 0},
        {7, 0, 0, 0x800},       {8, 0, 0, 0x1000},     {9, 0, 0, 0},
        {10, 0, 0, 0},          {11, 0x200, 0, 0x200}, {12, 0x80, 0, 0x40000},
        {13, 0x40, 0, 0x20000}, {14, 0, 0, 0},         {15, 0, 0, 0},
        {16, 0, 0, 0},
    };
    status_byte(c, 1);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.byte);
        c.firmware().script(69, CardAnswer{0, io_record(16, k.byte - 1)});
        EXPECT_EQ(q7216_axis_io_status(0, 1), k.plain);
        EXPECT_EQ(q7216_axis_io_status_ex(0, 1), k.shortw);
        EXPECT_EQ(q7216_get_rsts(0, 1), k.rsts);
    }
    // The card status byte: plain bit 3, rsts bit 7; a failed status read gives its status in
    // place of the word.
    c.firmware().script(69, CardAnswer{0, io_record(16, -1)});
    status_byte(c, 0);
    EXPECT_EQ(q7216_axis_io_status(0, 1), 0x8u);
    EXPECT_EQ(q7216_get_rsts(0, 1), 0x80u);
    fail(c, 70, 5, 2);
    EXPECT_EQ(q7216_axis_io_status(0, 1), 5u);
    EXPECT_EQ(q7216_get_rsts(0, 1), 5u);
    status_byte(c, 1);
    // Byte 16 equal to 1 sets plain bit 10.
    Bytes flag = io_record(16, -1);
    flag[15] = 1;
    c.firmware().script(69, CardAnswer{0, flag});
    EXPECT_EQ(q7216_axis_io_status(0, 1), 0x400u);
    // A failed record read: every word is the read's status, even with the status byte active;
    // a status-0 reply short of the sixteen signal bytes (none, eight, fifteen) is 18, never a
    // word of "active" signals made from the bytes it left out.
    status_byte(c, 0);
    c.firmware().script(69, CardAnswer{3, {}});
    EXPECT_EQ(q7216_axis_io_status(0, 1), 3u);
    EXPECT_EQ(q7216_axis_io_status_ex(0, 1), 3u);
    EXPECT_EQ(q7216_get_rsts(0, 1), 3u);
    for (const size_t carried : {0u, 8u, 15u}) {
        SCOPED_TRACE(carried);
        c.firmware().script(69, CardAnswer{0, Bytes(carried, 0)});
        EXPECT_EQ(q7216_axis_io_status(0, 1), 18u);
        EXPECT_EQ(q7216_axis_io_status_ex(0, 1), 18u);
        EXPECT_EQ(q7216_get_rsts(0, 1), 18u);
    }
    EXPECT_EQ(q7216_get_rsts(16, 1), 0u);
    EXPECT_EQ(q7216_axis_io_status_ex(0, 4), 0u);
}

TEST_F(AxisSignals, SelectWordFromEachReplyByte) {
    sim::SimPersonaCard& c = start_set(false);
    // Reply data byte -> select bit (-1: no bit).
    const int bit_of_byte[28] = {4, 0,  5,  8,  2,  1,  -1, -1, -1, -1, 3,  10, 9,  7,
                                 6, -1, 11, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int i = 0; i < 28; ++i) {
        SCOPED_TRACE(i);
        c.firmware().script(69, CardAnswer{0, io_record(28, i)});
        const uint32_t want = bit_of_byte[i] < 0 ? 0 : 1u << bit_of_byte[i];
        EXPECT_EQ(q7216_axis_io_status_6929(0, 1), want);
        EXPECT_EQ(q9623_axis_io_status_select(0, 1), want);
    }
    // A 36-byte reply does not carry the byte of bit 12.
    c.firmware().script(69, CardAnswer{0, io_record(24, 17)});
    EXPECT_EQ(q7216_axis_io_status_6929(0, 1), 0u);
    // Firmware that does not know 812: the select word from the record.
    c.firmware().script_once(812, CardAnswer{24, {}});
    c.firmware().script(69, CardAnswer{0, io_record(28, 1)});
    uint32_t word = 0xEEEE;
    ASSERT_EQ(q7339_axis_io_status_select(0, 1, &word), 0);
    EXPECT_EQ(word, 1u);
    c.firmware().script_once(812, CardAnswer{24, {}});
    c.firmware().script(69, CardAnswer{7, {}});
    EXPECT_EQ(q7339_axis_io_status_select(0, 1, &word), 7);
    EXPECT_EQ(word, 0u);
}

// Readers of the signal maps and card words against replies laid out by hand. 134 (16 bytes:
// axis at +12, 0 at +13, the signal type at +14) answers the source type at +15, its index at
// +16 and the filter as i32 at +20; 812 (the axis as u16 at +6) a u32 at +12; 139 a byte at +12;
// 97 (the axis byte at +6) a byte at +12, sign-extended into its nibble.
TEST_F(AxisSignals, MapAndWordReadersFromHandLaidReplies) {
    sim::SimPersonaCard& c = start_set(false);
    c.firmware().script_once(134,
                             CardAnswer{0, {0x11, 0x22, 0x33, 0xC4, 0xB5, 0x66, 0x77, 0x88, 0x40, 0x9C, 0x00, 0x80}});
    uint16_t type = 0, index = 0;
    int32_t filter = 0;
    ASSERT_EQ(q7216_get_AxisIoMap(0, 2, 0, 6, &type, &index, &filter), 0);
    EXPECT_EQ(type, 0xC4);
    EXPECT_EQ(index, 0xB5);
    EXPECT_EQ(filter, static_cast<int32_t>(0x80009C40u));
    Bytes req = last(c, 134);
    ASSERT_EQ(req.size(), 16u);
    EXPECT_EQ(req[12], 2);
    EXPECT_EQ(req[13], 0);
    EXPECT_EQ(req[14], 6);

    // The DSTP input of an axis: index only for a general input (9), filter in seconds.
    c.firmware().script_once(134,
                             CardAnswer{0, {0x11, 0x22, 0x33, 0x09, 0x1D, 0x66, 0x77, 0x88, 0xA1, 0x86, 0x01, 0x00}});
    uint16_t bitno = 0;
    double seconds = 0;
    ASSERT_EQ(q7216_get_io_dstp_bitno(0, 3, &bitno, &seconds), 0);
    EXPECT_EQ(bitno, 0x1D);
    EXPECT_DOUBLE_EQ(seconds, 100.001);
    EXPECT_EQ(last(c, 134)[14], 4);

    c.firmware().script_once(812, CardAnswer{0, {0x78, 0x56, 0x34, 0xF2, 0x01}});
    uint32_t word = 0;
    ASSERT_EQ(q7339_axis_io_status_select(0, 0x1A3, &word), 0);
    EXPECT_EQ(word, 0xF2345678u);
    EXPECT_EQ(le16(last(c, 812), 6), 0x1A3);
    c.firmware().script_once(812, CardAnswer{7, {}});
    EXPECT_EQ(q7339_axis_io_status_select(0, 1, &word), 7);

    c.firmware().script_once(139, CardAnswer{0, {0xE5, 0x01, 0x02, 0x03}});
    int16_t state = 0;
    ASSERT_EQ(q7216_LinkState(0, &state), 0);
    EXPECT_EQ(state, 0xE5);
    c.firmware().script_once(139, CardAnswer{3, {}});
    state = 99;
    EXPECT_EQ(q7216_LinkState(0, &state), 3);
    EXPECT_EQ(state, 99);

    // 97 of axis 3 answers 0x86 (negative as a signed byte): it stays in its own nibble, bits
    // 12-15, and sets no bit of another axis; the other axes answer 0.
    c.firmware().clear_requests();
    for (int a = 0; a < 128; ++a)
        c.firmware().script_once(97, CardAnswer{0, {static_cast<uint8_t>(a == 3 ? 0x86 : 0), 0x7F}});
    EXPECT_EQ(q7216_get_counter_flag(0), 0x6000u);
    const auto flags = sent(c, 97);
    ASSERT_EQ(flags.size(), 128u);
    EXPECT_EQ(flags[3].bytes[6], 3);
    EXPECT_EQ(flags[127].bytes[6], 127);
}

TEST_F(AxisSignals, CounterFlagsStayInTheirNibble) {
    sim::SimPersonaCard& c = start_set(false);
    const struct {
        std::vector<std::pair<uint8_t, uint8_t>> flags;  // axis, flag
        uint32_t word;
    } cases[] = {
        {{{1, 1}}, 0x10},
        {{{0, 1}, {8, 2}}, 0x3},  // every eighth axis shares a nibble
        {{{0, 0x13}}, 0x3},
        {{{2, 0xFF}}, 0xF00},  // -1 from the card
        {{{7, 4}, {127, 8}}, 0xC0000000},
    };
    for (const auto& k : cases) {
        for (uint32_t a = 0; a < 128; ++a) c.model().io().set_counter_flag(static_cast<uint8_t>(a), 0);
        for (const auto& [axis, flag] : k.flags) c.model().io().set_counter_flag(axis, flag);
        EXPECT_EQ(q7216_get_counter_flag(0), k.word);
    }
    EXPECT_EQ(q7216_get_counter_flag(16), 0u);
}

TEST_F(AxisSignals, OlderPinsAreCardBits) {
    struct Case {
        bool group_k;
        uint16_t sevon, erc, rdy;  // card bits of axis 0
    } const cases[] = {{false, 17, 25, 49}, {true, 25, 29, 21}};
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        sim::SimPersonaCard& c = start_persona(k.group_k ? sim::group_k_persona(0) : sim::older_set_persona(0));
        ASSERT_EQ(q7216_write_SEVON_PIN(0, 2, 1), 0);
        EXPECT_EQ(le16(sent(c, 63).back().bytes, 6), k.sevon + 2);
        EXPECT_EQ(q7216_read_SEVON_PIN(0, 2), 1);
        ASSERT_EQ(q7216_write_ERC_PIN(0, 1, 1), 0);
        EXPECT_EQ(le16(sent(c, 63).back().bytes, 6), k.erc + 1);
        EXPECT_EQ(q7216_read_ERC_PIN(0, 1), 1);
        ASSERT_EQ(q7216_write_ERC_PIN(0, 1, 0), 0);
        EXPECT_EQ(q7216_read_ERC_PIN(0, 1), 0);
        c.model().io().set_input_bit(k.rdy + 3u, true);
        EXPECT_EQ(q7216_read_RDY_PIN(0, 3), 1);
        EXPECT_EQ(q7216_read_RDY_PIN(0, 2), 0);
        fail(c, 66, 3);
        EXPECT_EQ(q7216_read_RDY_PIN(0, 3), 0);  // a failed read reads 0
        // The level is 0 or 1 whatever byte the card answers: never a 2 or 9 of a bad axis / card.
        const struct {
            uint8_t byte;
            uint16_t level;
        } bytes[] = {{0, 0}, {1, 1}, {2, 1}, {9, 1}, {0x80, 1}, {0xFF, 1}};
        for (const auto& b : bytes) {
            SCOPED_TRACE(static_cast<int>(b.byte));
            c.firmware().script_once(66, CardAnswer{0, {b.byte}});
            EXPECT_EQ(q7216_read_RDY_PIN(0, 3), b.level);
            c.firmware().script_once(64, CardAnswer{0, {b.byte}});
            EXPECT_EQ(q7216_read_SEVON_PIN(0, 2), b.level);
            c.firmware().script_once(64, CardAnswer{0, {b.byte}});
            EXPECT_EQ(q7216_read_ERC_PIN(0, 1), b.level);
            c.firmware().script_once(64, CardAnswer{0, {b.byte}});
            EXPECT_EQ(q7216_read_CMP_PIN(0, 1), b.level);
        }
    }
    // Bad card and axis come back as values; SEVON exists for axes 0 to 7.
    EXPECT_EQ(q7216_read_RDY_PIN(16, 0), 9);
    EXPECT_EQ(q7216_read_ERC_PIN(0, 4), 2);
    EXPECT_EQ(q7216_write_SEVON_PIN(0, 4, 1), 2);
    ctx().m_byAxisNum = 12;
    EXPECT_EQ(q7216_write_SEVON_PIN(0, 8, 1), 2);
    EXPECT_EQ(q7216_read_SEVON_PIN(0, 8), 0);
    EXPECT_EQ(q7216_write_ERC_PIN(0, 8, 1), 0);
}

TEST_F(AxisSignals, NewerPinsByKind) {
    sim::SimPersonaCard& c = start_set(true);
    const struct {
        uint16_t (*write)(uint16_t, uint16_t, uint16_t);
        uint16_t (*read)(uint16_t, uint16_t);
        uint8_t kind;
    } pins[] = {{q9623_write_SEVON_PIN, q9623_read_SEVON_PIN, 10},
                {q9623_write_ERC_PIN, q9623_read_ERC_PIN, 11},
                {q9623_write_CMP_PIN, q9623_read_CMP_PIN, 12}};
    for (const auto& p : pins) {
        ASSERT_EQ(p.write(0, 9, 1), 0);
        const Bytes req = last(c, 505);
        EXPECT_EQ(le16(req, 0), 10);
        EXPECT_EQ(Bytes(req.begin() + 6, req.end()), (Bytes{p.kind, 9, 1, 0}));
        EXPECT_EQ(c.model().io().pin(p.kind, 9), 1);
        EXPECT_EQ(p.read(0, 9), 1);
        EXPECT_EQ(last(c, 506)[6], p.kind);
        EXPECT_EQ(p.read(0, 8), 0);
    }
    c.model().io().set_pin(6, 2, 1);
    EXPECT_EQ(q9623_read_RDY_PIN(0, 2), 1);
    fail(c, 506, 3);
    EXPECT_EQ(q9623_read_RDY_PIN(0, 2), 0);
    EXPECT_EQ(q9623_write_SEVON_PIN(16, 2, 1), 9);

    // Command 506 answers the level as a byte at +12; any byte but 0 reads 1. The request:
    // length 8, kind at +6, the axis at +7.
    const struct {
        uint16_t (*read)(uint16_t, uint16_t);
        uint8_t kind;
    } readers[] = {
        {q9623_read_SEVON_PIN, 10}, {q9623_read_ERC_PIN, 11}, {q9623_read_CMP_PIN, 12}, {q9623_read_RDY_PIN, 6}};
    for (const auto& r : readers) {
        SCOPED_TRACE(static_cast<int>(r.kind));
        c.firmware().script_once(506, CardAnswer{0, {0xA7, 0x5C, 0x3B, 0x19}});
        c.firmware().clear_requests();
        EXPECT_EQ(r.read(0, 0x1D), 1);
        const Bytes req = last(c, 506);
        ASSERT_EQ(req.size(), 8u);
        EXPECT_EQ(le16(req, 0), 8);
        EXPECT_EQ(req[6], r.kind);
        EXPECT_EQ(req[7], 0x1D);
        for (const uint8_t byte : {2, 9}) {
            c.firmware().script_once(506, CardAnswer{0, {byte}});
            EXPECT_EQ(r.read(0, 0x1D), 1) << static_cast<int>(byte);
        }
        c.firmware().script_once(506, CardAnswer{0, {0}});
        EXPECT_EQ(r.read(0, 0x1D), 0);
        // A bad card comes back as 9 in the level's word, before anything is sent.
        c.firmware().clear_requests();
        EXPECT_EQ(r.read(16, 2), 9);
        EXPECT_EQ(r.read(0xFFFF, 2), 9);
        EXPECT_TRUE(c.firmware().requests().empty());
    }
}

// Decelerating-stop time and distance: one i32 parameter each (89, 134), read with command 1
// (length 10, id at +6, the axis at +8) and answered at +12. An unreadable one reads -1 while
// the call returns 0.
TEST_F(AxisSignals, DecStopTimeAndDistanceReadAsSignedWords) {
    sim::SimPersonaCard& c = start_set(false);
    const struct {
        const char* what;
        uint16_t (*get)(uint16_t, uint16_t, int32_t*);
        uint16_t id;
    } getters[] = {{"time", q7216_get_dstp_time, 89}, {"dist", q7216_get_dstp_dist, 134}};
    const struct {
        Bytes reply;
        int32_t value;
    } replies[] = {
        {{0x2D, 0x1C, 0x0B, 0x7A}, 0x7A0B1C2D},
        {{0xEF, 0xCD, 0xAB, 0x89}, static_cast<int32_t>(0x89ABCDEFu)},
        {{0xFE, 0xFF, 0xFF, 0xFF, 0x44, 0x55}, -2},  // bytes past the word are not read
    };
    for (const auto& g : getters) {
        SCOPED_TRACE(g.what);
        for (const auto& r : replies) {
            c.firmware().clear_requests();
            c.firmware().script_once(1, CardAnswer{0, r.reply});
            int32_t v = 0x11111111;
            ASSERT_EQ(g.get(0, 3, &v), 0);
            EXPECT_EQ(v, r.value);
            const Bytes req = last(c, 1);
            ASSERT_EQ(req.size(), 10u);
            EXPECT_EQ(le16(req, 0), 10);
            EXPECT_EQ(le16(req, 6), g.id);
            EXPECT_EQ(le16(req, 8), 3);
        }
        // Refused by the card, or a reply too short for the word: -1, and the call returns 0.
        const CardAnswer failures[] = {CardAnswer{3, {}}, CardAnswer{0, {0x12, 0x34, 0x56}}};
        for (const CardAnswer& f : failures) {
            c.firmware().script_once(1, f);
            int32_t v = 0x11111111;
            EXPECT_EQ(g.get(0, 3, &v), 0);
            EXPECT_EQ(v, -1);
        }
        int32_t v = 0x11111111;
        c.firmware().clear_requests();
        EXPECT_EQ(g.get(0, 4, &v), 2);
        EXPECT_EQ(g.get(16, 0, &v), 9);
        EXPECT_EQ(v, 0x11111111);
        EXPECT_TRUE(c.firmware().requests().empty());
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
