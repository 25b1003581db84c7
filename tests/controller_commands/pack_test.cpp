// Pack mode's buffer: entry bytes, the flush thresholds, the packed batch, failed flushes and
// entries larger than the buffer.
#include <bit>
#include <functional>
#include <numeric>

#include "controller_commands/pack.h"
#include "controller_commands/status.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Low byte first: 268 is 0x010C and gives 0C 01. The expected bytes are built here by hand, apart
// from the code under test, so a wrong byte order there can't cancel out.
Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// Takes the double's bit pattern as it stands, so a comparison is exact to the last bit and no
// rounding tolerance is involved.
Bytes f64le(double v) { return le64(std::bit_cast<uint64_t>(v)); }

// Tests against the pack buffer of connection kConn. A test usually brings the buffer to a known
// fill, appends through a QXTOB_Pack call, then compares what is held (contents, pack_fill) with
// what went out (batches). The buffer belongs to the connection number and not to the fixture
// object, so it is reset on both sides of every test.
class PackBuffer : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Bytes left by an earlier test would shift every expected fill and could trigger a flush
        // that the test doesn't expect.
        pack_reset(kConn);
    }
    void TearDown() override {
        // Emptied before the base class tears down, so no held entries outlast this test on the
        // shared connection number.
        pack_reset(kConn);
        ControllerTest::TearDown();
    }
    // Fills the buffer with `fill` recognisable bytes.
    void preload(uint16_t fill) {
        Bytes b(fill);
        // 7 is odd, so the pattern runs through all 256 byte values before it repeats. A batch
        // that is shifted, cut or reordered therefore differs from held_, which a constant filler
        // would not show.
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
        // A failed ASSERT leaves only this helper and not the calling test. held_ then keeps its
        // former value, and the caller's later comparisons fail as well.
        ASSERT_TRUE(pack_restore(kConn, b.data(), fill));
        held_ = b;
    }
    Bytes contents() {
        Bytes b(kPackBufferSize);
        // The vector is first given the full buffer size, because pack_contents writes into it and
        // reports how many bytes it wrote. The resize then cuts off the unused tail, so an empty
        // buffer gives an empty vector.
        b.resize(pack_contents(kConn, b.data()));
        return b;
    }
    // The arguments of every packed batch sent so far.
    std::vector<Bytes> batches() {
        std::vector<Bytes> out;
        // Copies the arguments out in the order sent. Requests that the simulator answered with an
        // error are included, which FailedFlushKeepsBufferAndEntry relies on.
        for (const auto& r : sim.requests_for(cmd::kPackBatch)) out.emplace_back(r.args().begin(), r.args().end());
        return out;
    }
    // A batch is a zero byte, the entry length as u16 and then the entries as they were held. For
    // 1013 held bytes that is 00 F5 03 and the 1013 bytes.
    static Bytes batch_of(const Bytes& entries) {
        return cat({{0}, le16(static_cast<uint16_t>(entries.size())), entries});
    }

    Bytes held_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Appends three entries of different kinds without a reset between them, so it checks both the
// layout of each and that a new entry goes directly behind the earlier ones with no padding.
TEST_F(PackBuffer, EntryBytes) {
    const uint16_t axes[] = {1, 2};
    const double pos[] = {10.0, -2.5};
    const double centre[] = {0.5, 0.25};
    ASSERT_EQ(QXTOB_Pack_Line(kConn, 3, 2, axes, pos, 1, 9), 0);
    const Bytes line = cat({le16(268), le16(3), le16(2), le16(1), le16(2), f64le(10.0), f64le(-2.5), le16(1), le32(9)});
    // Each axis costs 10 bytes, a u16 number and an f64 position. The fixed 12 are sub-command,
    // crd, axis count and mode at 2 each and the 4-byte mark, so two axes give 32.
    EXPECT_EQ(line.size(), 10u * 2 + 12);
    EXPECT_EQ(contents(), line);

    ASSERT_EQ(QXTOB_Pack_ArcCenter(kConn, 3, 2, axes, pos, centre, 1, 2, 0, -4), 0);
    // All axis numbers come first, then all positions, then all centres; the fields aren't
    // interleaved per axis. The negative argument travels as two's complement, so -4 is sent as FC
    // FF FF FF.
    const Bytes arc = cat({le16(269), le16(3), le16(2), le16(1), le16(2), f64le(10.0), f64le(-2.5), f64le(0.5),
                           f64le(0.25), le16(1), le32(2), le16(0), le32(static_cast<uint32_t>(-4))});
    // The centre adds a second f64, so each axis costs 18 bytes, and the fixed part is 18 as well:
    // 54 for two axes.
    EXPECT_EQ(arc.size(), 18u * 2 + 18);
    EXPECT_EQ(contents(), cat({line, arc}));

    ASSERT_EQ(QXTOB_Pack_WaitInput(kConn, 1, 5, 1, 0.5, 3), 0);
    const Bytes wait = cat({le16(257), le16(1), le16(5), le16(1), f64le(0.5), le32(3)});
    EXPECT_EQ(contents(), cat({line, arc, wait}));
    // The three entries total 32 + 54 + 20 = 106 bytes, far below the flush limit, so appending
    // must not have sent a command.
    EXPECT_TRUE(commands(sim).empty());
}

// Every fixed-size entry laid out by hand from the entry table: u16 sub-command, u16 crd, then
// the call's fields (u16 integers, i32 marks and masks, f64 reals as given), nothing converted.
TEST_F(PackBuffer, EveryFixedEntryAsTheTableLaysItOut) {
    // The two bytes of crd differ, so a swapped byte order or a value cut to eight bits would show
    // in every row.
    const uint16_t c = kConn, crd = 0x0302;
    // The four bytes that every entry in this table begins with. Each row adds its own fields
    // behind them.
    const auto head = [&](uint16_t sub) { return cat({le16(sub), le16(crd)}); };
    struct Case {
        const char* name;
        std::function<int32_t()> append;
        Bytes entry;
    } cases[] = {
        {"256 override", [&] { return QXTOB_Pack_SetOverride(c, crd, 87.5); }, cat({head(256), f64le(87.5)})},
        {"258 delay to start", [&] { return QXTOB_Pack_DelayOutbitToStart(c, crd, 300, 1, 2.5, 1, -0.25); },
         cat({head(258), le16(300), le16(1), f64le(2.5), le16(1), f64le(-0.25)})},
        {"259 delay to stop", [&] { return QXTOB_Pack_DelayOutbitToStop(c, crd, 301, 2, 3.5, 0.125); },
         cat({head(259), le16(301), le16(2), f64le(3.5), f64le(0.125)})},
        {"260 ahead to stop", [&] { return QXTOB_Pack_AheadOutbitToStop(c, crd, 302, 3, 4.5, 5, 0.375); },
         cat({head(260), le16(302), le16(3), f64le(4.5), le16(5), f64le(0.375)})},
        {"261 accurate", [&] { return QXTOB_Pack_AccurateOutbit(c, crd, 7, 8, 9, -1.5, 10, 0.625); },
         cat({head(261), le16(7), le16(8), le16(9), f64le(-1.5), le16(10), f64le(0.625)})},
        {"262 write", [&] { return QXTOB_Pack_WriteOutbit(c, crd, 303, 1, 0.875); },
         cat({head(262), le16(303), le16(1), f64le(0.875)})},
        {"263 clear", [&] { return QXTOB_Pack_ClearIoAction(c, crd, -2); }, cat({head(263), le32(0xFFFFFFFE)})},
        {"264 pause output", [&] { return QXTOB_Pack_SetPauseOutput(c, crd, 0x0101, 0x0F0F, -3); },
         cat({head(264), le16(0x0101), le32(0x0F0F), le32(0xFFFFFFFD)})},
        {"265 delay", [&] { return QXTOB_Pack_Delay(c, crd, 1.75, 42); }, cat({head(265), f64le(1.75), le32(42)})},
        {"266 reverse", [&] { return QXTOB_Pack_ReverseOutbit(c, crd, 304, 2.25); },
         cat({head(266), le16(304), f64le(2.25)})},
        {"267 delay output", [&] { return QXTOB_Pack_DelayOutbit(c, crd, 305, 1, 3.25); },
         cat({head(267), le16(305), le16(1), f64le(3.25)})},
        {"272 pmove", [&] { return QXTOB_Pack_Pmove(c, crd, 11, -7.5, 1, 2, 43); },
         cat({head(272), le16(11), f64le(-7.5), le16(1), le16(2), le32(43)})},
        {"273 PWM output", [&] { return QXTOB_Pack_SetPwmOutput(c, crd, 12, 0.5, 1000.5); },
         cat({head(273), le16(12), f64le(0.5), f64le(1000.5)})},
        {"274 PWM follow", [&] { return QXTOB_Pack_SetPwmFollowSpeed(c, crd, 13, 4, 10.5, 20.5, 30.5); },
         cat({head(274), le16(13), le16(4), f64le(10.5), f64le(20.5), f64le(30.5)})},
        {"275 PWM to start", [&] { return QXTOB_Pack_DelayPwmToStart(c, crd, 14, 1, 1.5, 1, 0.5); },
         cat({head(275), le16(14), le16(1), f64le(1.5), le16(1), f64le(0.5)})},
        {"277 PWM ahead", [&] { return QXTOB_Pack_AheadPwmToStop(c, crd, 15, 0, 2.5, 1, 0.25); },
         cat({head(277), le16(15), le16(0), f64le(2.5), le16(1), f64le(0.25)})},
        {"278 PWM write", [&] { return QXTOB_Pack_WritePwm(c, crd, 16, 1, 0.75); },
         cat({head(278), le16(16), le16(1), f64le(0.75)})},
        {"279 DA output", [&] { return QXTOB_Pack_SetDaOutput(c, crd, 17, -4.25); },
         cat({head(279), le16(17), f64le(-4.25)})},
        {"280 DA enable", [&] { return QXTOB_Pack_SetDaEnable(c, crd, 1, 18, 44); },
         cat({head(280), le16(1), le16(18), le32(44)})},
        {"281 DA follow", [&] { return QXTOB_Pack_SetDaFollowSpeed(c, crd, 19, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5); },
         cat({head(281), le16(19), f64le(1.5), f64le(2.5), f64le(3.5), f64le(4.5), f64le(5.5), f64le(6.5)})},
        {"284 gear", [&] { return QXTOB_Pack_Gear(c, crd, 20, 8.5, 3, 45); },
         cat({head(284), le16(20), f64le(8.5), le16(3), le32(45)})},
        {"288 vmove", [&] { return QXTOB_Pack_Vmove(c, crd, 21, 9.5, 10.5, 1, 46); },
         cat({head(288), le16(21), f64le(9.5), f64le(10.5), le16(1), le32(46)})},
        {"289 vmove stop", [&] { return QXTOB_Pack_VmoveStop(c, crd, 22, 11.5, 47); },
         cat({head(289), le16(22), f64le(11.5), le32(47)})},
        {"290 path delay to start", [&] { return QXTOB_Pack_DelayOutbitToStartPath(c, crd, 306, 1, 2.5, 0, 0.5); },
         cat({head(290), le16(306), le16(1), f64le(2.5), le16(0), f64le(0.5)})},
        {"291 path delay to stop", [&] { return QXTOB_Pack_DelayOutbitToStopPath(c, crd, 307, 0, 3.5, 0.25); },
         cat({head(291), le16(307), le16(0), f64le(3.5), f64le(0.25)})},
        {"292 path ahead", [&] { return QXTOB_Pack_AheadOutbitToStopPath(c, crd, 308, 1, 4.5, 1, 0.125); },
         cat({head(292), le16(308), le16(1), f64le(4.5), le16(1), f64le(0.125)})},
        {"317 vector profile", [&] { return QXTOB_Pack_SetVectorProfile(c, crd, 1.5, 2.5, 0.25, 0.5, 0.75); },
         cat({head(317), f64le(1.5), f64le(2.5), f64le(0.25), f64le(0.5), f64le(0.75)})},
        {"318 vector S", [&] { return QXTOB_Pack_SetVectorSProfile(c, crd, 0, 0.0125); },
         cat({head(318), le16(0), f64le(0.0125)})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each row starts from an empty buffer, so contents() is that row's entry alone and a
        // wrong length in one row can't disturb the next.
        pack_reset(kConn);
        ASSERT_EQ(k.append(), 0);
        EXPECT_EQ(contents(), k.entry);
    }
    EXPECT_TRUE(commands(sim).empty());
}

// The rows bracket a limit of 1024 bytes: 1000 + 12 = 1012 is held, while 1013 + 12 = 1025 flushes
// first. The two PWM entries are 26 bytes long but are weighed as 32, so 992 + 32 = 1024 still
// fits and 993 + 32 = 1025 doesn't, although 993 + 26 would.
TEST_F(PackBuffer, FlushThresholds) {
    struct Case {
        const char* name;
        uint16_t fill;
        std::function<int32_t()> append;
        // The bytes the entry really takes in the buffer. For the PWM rows this stays 26 and not
        // the 32 used for the flush decision.
        size_t size;
        bool flushes;
    } cases[] = {
        {"override 12 at 1000", 1000, [&] { return QXTOB_Pack_SetOverride(kConn, 0, 50.0); }, 12, false},
        {"override 12 at 1013", 1013, [&] { return QXTOB_Pack_SetOverride(kConn, 0, 50.0); }, 12, true},
        {"pmove 22 at 998", 998, [&] { return QXTOB_Pack_Pmove(kConn, 0, 1, 2.0, 0, 0, 1); }, 22, false},
        {"pmove 22 at 1003", 1003, [&] { return QXTOB_Pack_Pmove(kConn, 0, 1, 2.0, 0, 0, 1); }, 22, true},
        {"vector profile 44 at 990", 990, [&] { return QXTOB_Pack_SetVectorProfile(kConn, 0, 0, 10, 0.1, 0.1, 0); }, 44,
         true},
        {"pwm to start 26 flushes as 32 at 995", 995,
         [&] { return QXTOB_Pack_DelayPwmToStart(kConn, 0, 1, 1, 0.5, 0, 0.1); }, 26, true},
        {"pwm to start 26 fits as 32 at 992", 992,
         [&] { return QXTOB_Pack_DelayPwmToStart(kConn, 0, 1, 1, 0.5, 0, 0.1); }, 26, false},
        {"pwm ahead 26 flushes as 32 at 993", 993,
         [&] { return QXTOB_Pack_AheadPwmToStop(kConn, 0, 1, 1, 0.5, 0, 0.1); }, 26, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Batches recorded for the previous row would otherwise be counted again. The buffer
        // itself needs no reset here, because preload replaces its contents.
        sim.clear_requests();
        preload(c.fill);
        ASSERT_EQ(c.append(), 0);
        if (c.flushes) {
            ASSERT_EQ(batches().size(), 1u);
            // The batch holds just the bytes from before the call. The new entry is not part of it
            // and is then alone in the emptied buffer, so the fill equals its size.
            EXPECT_EQ(batches()[0], batch_of(held_));
            EXPECT_EQ(pack_fill(kConn), c.size);
        } else {
            EXPECT_TRUE(batches().empty());
            EXPECT_EQ(pack_fill(kConn), c.fill + c.size);
        }
    }
}

TEST_F(PackBuffer, EmptyFlushSendsTheBareBatch) {
    ASSERT_EQ(QXTOB_Pack_Flush(kConn), 0);
    const auto rs = commands(sim);
    ASSERT_EQ(rs.size(), 1u);
    // An explicit flush isn't skipped when nothing is held. The payload is its own length 9,
    // command 799, a zero word and the three-byte batch header with length 0.
    EXPECT_EQ(payload_without_seq(rs[0]), cat({le16(9), le16(799), le16(0), {0, 0, 0}}));
}

TEST_F(PackBuffer, FailedFlushKeepsBufferAndEntry) {
    // 1013 held bytes plus a 12-byte override make 1025, so the append has to flush first and
    // meets the scripted error.
    preload(1013);
    sim.script(cmd::kPackBatch, mh::sim::Reply::status(37));
    // The controller's status comes back unchanged through the append call. The override itself
    // isn't stored, so a caller has to append it again after such an error.
    EXPECT_EQ(QXTOB_Pack_SetOverride(kConn, 0, 50.0), 37);
    EXPECT_EQ(pack_fill(kConn), 1013);
    EXPECT_EQ(contents(), held_);
    // The next flush sends the same bytes and then empties the buffer.
    ASSERT_EQ(QXTOB_Pack_Flush(kConn), 0);
    // The refused attempt is recorded too, hence two batches. Their equality shows that the retry
    // lost and added nothing.
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(batches()[0], batches()[1]);
    EXPECT_EQ(pack_fill(kConn), 0);
    EXPECT_TRUE(contents().empty());
}

// An entry that couldn't fit even an empty buffer is refused before any flush, so the 16 held
// bytes stay and nothing is sent. A line of 102 axes needs 102 * 10 + 12 = 1032 bytes and an arc
// of 56 axes needs 56 * 18 + 18 = 1026.
TEST_F(PackBuffer, OversizeEntryIsRefusedWhole) {
    std::vector<uint16_t> axes(102);
    std::iota(axes.begin(), axes.end(), 0);
    std::vector<double> pos(102, 1.0);
    preload(16);
    EXPECT_EQ(QXTOB_Pack_Line(kConn, 0, 102, axes.data(), pos.data(), 0, 0), kBadArgument);
    EXPECT_EQ(QXTOB_Pack_ArcCenter(kConn, 0, 56, axes.data(), pos.data(), pos.data(), 0, 0, 0, 0), kBadArgument);
    EXPECT_EQ(contents(), held_);
    EXPECT_TRUE(commands(sim).empty());
    // 101 axes fill 1022 bytes: the held bytes go first, then the line fits.
    EXPECT_EQ(QXTOB_Pack_Line(kConn, 0, 101, axes.data(), pos.data(), 0, 0), 0);
    EXPECT_EQ(pack_fill(kConn), 1022);
    // 16 + 1022 passes the limit, so the held bytes leave in one batch. The line stays behind in
    // the buffer, which is why there is no second one.
    EXPECT_EQ(batches().size(), 1u);
    EXPECT_EQ(QXTOB_Pack_Line(kConn, 0, 1, nullptr, nullptr, 0, 0), kBadArgument);
}

TEST_F(PackBuffer, BatchLimitsAndConnectionNumbers) {
    // The array really has 2001 bytes, so the refusal comes from the length and not from a missing
    // buffer.
    Bytes big(2001);
    EXPECT_EQ(QXTOB_Pack_SendBuffer(kConn, 2001, big.data()), kBadArgument);
    // The connection is reported as not open even though the length is 0 and the pointer null, so
    // this state shows ahead of any complaint about the data.
    EXPECT_EQ(QXTOB_Pack_SendBuffer(255, 0, nullptr), kNotOpen);
    EXPECT_EQ(QXTOB_Pack_SetOverride(255, 0, 1.0), kNotOpen);
    EXPECT_EQ(QXTOB_Pack_Flush(255), kNotOpen);
    EXPECT_TRUE(commands(sim).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
