// The list control commands and the list and vector queries against the simulated card: the id
// each rule picks by kind of card and crd, the request bytes, the values read and 0 on failure.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/conti_control.h"
#include "support/card_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using namespace mh::card;
using mh::sim::CardAnswer;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Calls the list control and query functions against the simulated card and judges them by the
// requests it recorded and the values handed back. One test writes card type, info and platform
// straight into the context and compares the command ids that result; the others preset list state
// or script replies. Requests accumulate within a test, so the matrix clears them for each row,
// while the speed and length test looks at the last request.
class ContiControl : public mh::test::SimCardTest {};

// Lays each value out low byte first, as replies carry it: 4321 is 0x10E1 and becomes E1 10 00 00.
std::vector<uint8_t> u32s(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiControl, ListCommandSelectionMatrix) {
    struct Case {
        uint32_t type;
        uint32_t info0;
        uint32_t platform;
        uint8_t crd;
        bool older_list;  // 46..53 rather than 162..166/169
        bool base_stop;   // 49..51 rather than 164, 165, 170
    };
    // The two flags vary independently: 0x9647 takes the newer list ids with the older stop ids.
    // For 0x9B14 with info 3 the crd decides, 0 and 1 giving the older ids and 2 the newer.
    const Case cases[] = {
        {0x9D14, 3, 0, 2, true, true},       {0x9E14, 3, 0, 5, true, true},        {0x9F14, 3, 0, 2, true, true},
        {0xA014, 3, 0, 3, true, true},       {0x9B14, 3, 0, 2, false, false},      {0x9B14, 3, 0, 1, true, true},
        {0x9B14, 3, 0, 0, true, true},       {0x9647, 3, 0, 2, false, true},       {0x9647, 3, 0, 0, false, true},
        {0x9B14, 1, 0, 0, false, true},      {0x9D14, 3, 0x7339, 0, false, false}, {0x9B14, 3, 0x7339, 2, false, false},
        {0x9B14, 1, 0x7339, 2, false, true}, {0x9647, 3, 0x7339, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " info " << c.info0 << " platform " << c.platform
                                        << " crd " << int(c.crd));
        ctx().m_dwCardType = c.type;
        ctx().m_info[0] = c.info0;
        ctx().m_dwPlatform = c.platform;
        firmware().clear_requests();
        // The order of these seven calls fixes the indexes below: r[0] to r[3] are the list calls,
        // r[4] to r[6] the stops and the done check.
        Conti_StartList(card(), c.crd);
        Conti_PauseList(card(), c.crd);
        Conti_RunState(card(), c.crd);
        Conti_CloseList(card(), c.crd);
        Conti_DecelStopList(card(), c.crd);
        Conti_ImdStopList(card(), c.crd);
        Crd_CheckDone(card(), c.crd);
        const auto r = requests();
        // Must abort the test on a mismatch, since the loops below index r up to 6.
        ASSERT_EQ(r.size(), 7u);
        // Call order, not numeric order: the run state query comes before the close, hence 169
        // ahead of 166.
        const std::vector<uint16_t> list =
            c.older_list ? std::vector<uint16_t>{46, 47, 48, 53} : std::vector<uint16_t>{162, 163, 169, 166};
        const std::vector<uint16_t> stop =
            c.base_stop ? std::vector<uint16_t>{50, 51, 49} : std::vector<uint16_t>{164, 165, 170};
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r[i].command, list[i]);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r[4 + i].command, stop[i]);
        for (const auto& q : r) {
            EXPECT_EQ(q.bytes.size(), 8u);
            EXPECT_EQ(q.bytes[6], c.crd);
        }
    }
}

TEST_F(ContiControl, ListStateQueries) {
    mh::sim::ListState s;
    s.remain_space = 1234;
    s.current_mark = 77;
    s.run_state = 2;
    s.processed_remain_space = 999;
    lists_.set(5, s);
    make_newer();
    EXPECT_EQ(Conti_RemainSpace(card(), 5), 1234u);
    EXPECT_EQ(Conti_CurrentMark(card(), 5), 77u);
    EXPECT_EQ(Conti_RunState(card(), 5), 2);
    EXPECT_EQ(Conti_ProcessedRemainSpace(card(), 5), 999u);
    // Nothing was set for crd 0, so this is the simulator's default state.
    EXPECT_EQ(Conti_RunState(card(), 0), 4);  // stopped
    // A failing exchange reads as 0.
    EXPECT_EQ(Conti_RemainSpace(card(), 200), 0u);
}

TEST_F(ContiControl, VectorSpeedAndTotalLength) {
    firmware().script_once(56, CardAnswer{0, u32s({4321})});
    EXPECT_EQ(Crd_VectorSpeed(card(), 1), 4321u);
    // Length 8 and id 56, low byte first, then two zero bytes and the crd at offset 6.
    EXPECT_EQ(requests().back().bytes, (std::vector<uint8_t>{8, 0, 56, 0, 0, 0, 1, 0}));
    firmware().script_once(56, CardAnswer{5, {}});
    // Status 5 is lost here: the caller cannot tell a failure from a speed of 0.
    EXPECT_EQ(Crd_VectorSpeed(card(), 1), 0u);
    EXPECT_EQ(Conti_TotalLength(card(), nullptr), kCardBadArgument);
    double len = 0;
    // The reply is a 32-bit float sent as its bit pattern; 2.5 is exact in binary, so widening it
    // to double loses nothing.
    firmware().script_once(117, CardAnswer{0, u32s({std::bit_cast<uint32_t>(2.5f)})});
    EXPECT_EQ(Conti_TotalLength(card(), &len), kCardOk);
    EXPECT_DOUBLE_EQ(len, 2.5);
    // Six bytes are the header alone; no crd is sent.
    EXPECT_EQ(requests().back().bytes.size(), 6u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
