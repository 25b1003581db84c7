// Multi-axis segment list encoders: exact request bytes of every command, the run-state record
// unpacked, and the refusals that send nothing.
#include <bit>
#include <functional>

#include "controller_commands/groups.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Low byte first: 300 becomes 2C 01.
Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes f64le(double v) { return le64(std::bit_cast<uint64_t>(v)); }
Bytes zeros(size_t n) { return Bytes(n, 0); }
// The leading length counts itself, the command word and the zero word, six bytes in all, plus the
// arguments. A one-byte argument therefore gives length 7.
Bytes payload(uint16_t cmd, const Bytes& args) {
    return cat({le16(static_cast<uint16_t>(6 + args.size())), le16(cmd), le16(0), args});
}

class GroupEncoders : public ControllerTest {
protected:
    // Newest recorded command, or empty bytes when nothing was sent, so a missing request shows up
    // as a mismatch instead of calling back() on an empty list.
    Bytes last() {
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
};

const uint16_t kAxes[] = {0, 1, 2};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(GroupEncoders, RequestGoldens) {
    struct Case {
        const char* name;
        // Deferred, so that the loop can clear the request log before each encoder runs.
        std::function<int32_t()> call;
        Bytes expected;
    } cases[] = {
        {"open: group 44 in a u16, three axes in 16 bytes", [&] { return QXTOB_Multi_OpenList(kConn, 44, 3, kAxes); },
         payload(2015, cat({le16(44), le16(3), le16(0), le16(1), le16(2)}))},
        {"close", [&] { return QXTOB_Multi_CloseList(kConn, 7); }, payload(2016, {7})},
        {"start", [&] { return QXTOB_Multi_StartList(kConn, 1); }, payload(2017, {1})},
        {"stop mode in the eighth byte", [&] { return QXTOB_Multi_StopList(kConn, 2, 1); }, payload(2019, {2, 1})},
        {"pause", [&] { return QXTOB_Multi_PauseList(kConn, 3); }, payload(2023, {3})},
        {"profile: five f64 in 16-byte slots",
         [&] { return QXTOB_Multi_SetProfile(kConn, 300, 5, 0.1, 0.2, 100.0, 1.0, 2.0); },
         payload(2022, cat({le16(300), le16(1), le16(5), zeros(4), f64le(0.1), zeros(8), f64le(0.2), zeros(8),
                            f64le(100.0), zeros(8), f64le(1.0), zeros(8), f64le(2.0), zeros(8)}))},
        {"axis segment: group 300 whole, 96 bytes, zero from 22",
         [&] { return QXTOB_Multi_AddAxisSegment(kConn, 300, 4, -12.5, 77); },
         payload(2027, cat({le16(300), le16(4), f64le(-12.5), le32(77), zeros(74)}))},
        {"wait event", [&] { return QXTOB_Multi_AddWaitEvent(kConn, 1, 2, 3, 4, 5.5, -1); },
         payload(2028, cat({le16(1), le16(2), le16(3), le16(4), f64le(5.5), le32(0xFFFFFFFF)}))},
        {"trigger", [&] { return QXTOB_Multi_AddTrigger(kConn, 1, 2, 3, 6.25, 9); },
         payload(2029, cat({le16(1), le16(2), le16(3), f64le(6.25), le32(9)}))},
        {"time delay", [&] { return QXTOB_Multi_AddTimeDelay(kConn, 2, 0.5, 3); },
         payload(2030, cat({le16(2), f64le(0.5), le32(3)}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an encoder that sent nothing would be compared with the request of the
        // case before it.
        sim.clear_requests();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(last(), c.expected);
    }
    // The profile case adds up to the same size: 6 bytes ahead of the arguments, three u16, 4 zero
    // bytes and five 16-byte slots, 6 + 6 + 4 + 80 = 96.
    EXPECT_EQ(kGroupProfileLength, 96u);
}

TEST_F(GroupEncoders, RefusalsSendNothing) {
    EXPECT_EQ(QXTOB_Multi_OpenList(kConn, 0, 0, kAxes), 2);
    EXPECT_EQ(QXTOB_Multi_OpenList(kConn, 0, 1, nullptr), 2);
    // One axis over the limit. The same buffer later serves the largest accepted open, which
    // passes a count one lower.
    std::vector<uint16_t> many(kMaxGroupAxes + 1, 0);
    EXPECT_EQ(QXTOB_Multi_OpenList(kConn, 0, static_cast<uint16_t>(many.size()), many.data()), 2);
    EXPECT_EQ(QXTOB_Multi_GetRunState(kConn, 0, nullptr), 2);
    // Checked once after all four refusals, and before the accepted open below adds a request to
    // the log.
    EXPECT_TRUE(commands(sim).empty());
    // The largest open fits one request exactly.
    EXPECT_EQ(QXTOB_Multi_OpenList(kConn, 0, kMaxGroupAxes, many.data()), 0);
    // Six bytes ahead of the arguments, two for the group, two for the axis count, then two per
    // axis.
    EXPECT_EQ(last().size(), 10u + 2u * kMaxGroupAxes);
    // An unusable connection number gives 9, distinct from the 2 returned for bad arguments.
    EXPECT_EQ(QXTOB_Multi_StartList(255, 0), 9);
}

TEST_F(GroupEncoders, RunStateRecordUnpackedAndKeptOnFailure) {
    // A full record is 12 bytes: u16 enable, 32-bit mark, 32-bit stop reason, then one byte each
    // for trigger phase and state. The stop reason is signed, so 0xFFFFFFFE must come back as -2.
    sim.script(2021, Reply::ok(cat({le16(1), le32(1234), le32(0xFFFFFFFE), {3, 4}})));
    GroupRunState s;
    ASSERT_EQ(QXTOB_Multi_GetRunState(kConn, 6, &s), 0);
    EXPECT_EQ(last(), payload(2021, {6}));
    EXPECT_EQ(s.enable, 1);
    EXPECT_EQ(s.mark, 1234);
    EXPECT_EQ(s.stop_reason, -2);
    EXPECT_EQ(s.trig_phase, 3);
    EXPECT_EQ(s.state, 4);

    GroupRunState kept;
    // A preset value that neither failing call may overwrite.
    kept.mark = 99;
    sim.script(2021, Reply::status(31));
    EXPECT_EQ(QXTOB_Multi_GetRunState(kConn, 6, &kept), 31);
    EXPECT_EQ(kept.mark, 99);
    // Three of the 12 bytes: enable would be complete but mark cut after one byte. The call must
    // return 18 and leave mark at 99.
    sim.script(2021, Reply::ok({1, 0, 0}));  // short record
    EXPECT_EQ(QXTOB_Multi_GetRunState(kConn, 6, &kept), 18);
    EXPECT_EQ(kept.mark, 99);
}
}  // namespace MH_TEST_UNIT
}  // namespace
