// Pack mode's buffer: entry bytes, the flush thresholds, the packed batch, failed flushes and
// entries larger than the buffer.
#include <bit>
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

Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes f64le(double v) { return le64(std::bit_cast<uint64_t>(v)); }

class PackBuffer : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        pack_reset(kConn);
    }
    void TearDown() override {
        pack_reset(kConn);
        ControllerTest::TearDown();
    }
    // Fills the buffer with `fill` recognisable bytes.
    void preload(uint16_t fill) {
        Bytes b(fill);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
        ASSERT_TRUE(pack_restore(kConn, b.data(), fill));
        held_ = b;
    }
    Bytes contents() {
        Bytes b(kPackBufferSize);
        b.resize(pack_contents(kConn, b.data()));
        return b;
    }
    // The arguments of every packed batch sent so far.
    std::vector<Bytes> batches() {
        std::vector<Bytes> out;
        for (const auto& r : sim.requests_for(cmd::kPackBatch)) out.emplace_back(r.args().begin(), r.args().end());
        return out;
    }
    static Bytes batch_of(const Bytes& entries) {
        return cat({{0}, le16(static_cast<uint16_t>(entries.size())), entries});
    }

    Bytes held_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(PackBuffer, EntryBytes) {
    const uint16_t axes[] = {1, 2};
    const double pos[] = {10.0, -2.5};
    const double centre[] = {0.5, 0.25};
    ASSERT_EQ(QXTOB_Pack_Line(kConn, 3, 2, axes, pos, 1, 9), 0);
    const Bytes line = cat({le16(268), le16(3), le16(2), le16(1), le16(2), f64le(10.0), f64le(-2.5), le16(1), le32(9)});
    EXPECT_EQ(line.size(), 10u * 2 + 12);
    EXPECT_EQ(contents(), line);

    ASSERT_EQ(QXTOB_Pack_ArcCenter(kConn, 3, 2, axes, pos, centre, 1, 2, 0, -4), 0);
    const Bytes arc = cat({le16(269), le16(3), le16(2), le16(1), le16(2), f64le(10.0), f64le(-2.5), f64le(0.5),
                           f64le(0.25), le16(1), le32(2), le16(0), le32(static_cast<uint32_t>(-4))});
    EXPECT_EQ(arc.size(), 18u * 2 + 18);
    EXPECT_EQ(contents(), cat({line, arc}));

    ASSERT_EQ(QXTOB_Pack_WaitInput(kConn, 1, 5, 1, 0.5, 3), 0);
    const Bytes wait = cat({le16(257), le16(1), le16(5), le16(1), f64le(0.5), le32(3)});
    EXPECT_EQ(contents(), cat({line, arc, wait}));
    EXPECT_TRUE(commands(sim).empty());
}

TEST_F(PackBuffer, FlushThresholds) {
    struct Case {
        const char* name;
        uint16_t fill;
        std::function<int32_t()> append;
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
        sim.clear_requests();
        preload(c.fill);
        ASSERT_EQ(c.append(), 0);
        if (c.flushes) {
            ASSERT_EQ(batches().size(), 1u);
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
    EXPECT_EQ(payload_without_seq(rs[0]), cat({le16(9), le16(799), le16(0), {0, 0, 0}}));
}

TEST_F(PackBuffer, FailedFlushKeepsBufferAndEntry) {
    preload(1013);
    sim.script(cmd::kPackBatch, mh::sim::Reply::status(37));
    EXPECT_EQ(QXTOB_Pack_SetOverride(kConn, 0, 50.0), 37);
    EXPECT_EQ(pack_fill(kConn), 1013);
    EXPECT_EQ(contents(), held_);
    // The next flush sends the same bytes and then empties the buffer.
    ASSERT_EQ(QXTOB_Pack_Flush(kConn), 0);
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(batches()[0], batches()[1]);
    EXPECT_EQ(pack_fill(kConn), 0);
    EXPECT_TRUE(contents().empty());
}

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
    EXPECT_EQ(batches().size(), 1u);
    EXPECT_EQ(QXTOB_Pack_Line(kConn, 0, 1, nullptr, nullptr, 0, 0), kBadArgument);
}

TEST_F(PackBuffer, BatchLimitsAndConnectionNumbers) {
    Bytes big(2001);
    EXPECT_EQ(QXTOB_Pack_SendBuffer(kConn, 2001, big.data()), kBadArgument);
    EXPECT_EQ(QXTOB_Pack_SendBuffer(255, 0, nullptr), kNotOpen);
    EXPECT_EQ(QXTOB_Pack_SetOverride(255, 0, 1.0), kNotOpen);
    EXPECT_EQ(QXTOB_Pack_Flush(255), kNotOpen);
    EXPECT_TRUE(commands(sim).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
