// The controller's serial pass-through against the simulated controller: the request words,
// the length limit, written bytes read back and the reply limits.
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The connection is opened in SetUp, after the base fixture is ready, so each test can use kConn
// straight away. The calls travel as three commands: 4000 sets the mode, 4001 reads and 4002
// writes.
class SerialPassthroughTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open();
    }
};

// Requests are compared as raw bytes, so each word is spelt out as two bytes before cat joins the
// parts.
Bytes u16(uint16_t v) { return le(v, 2); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(SerialPassthroughTest, ModeWordsAndStatus) {
    ASSERT_EQ(tob_com_set_mode(kConn, 1, 7), 0);
    EXPECT_EQ(last_args(ctl.sim, 4000), cat({u16(1), u16(7)}));
    EXPECT_EQ(ctl.serial.mode(1), 7);
    // A status set by the controller comes back from the call unchanged.
    ctl.sim.script(4000, Reply::status(17));
    EXPECT_EQ(tob_com_set_mode(kConn, 1, 3), 17);
    EXPECT_EQ(tob_com_set_mode(255, 1, 3), 9);
    EXPECT_EQ(tob_com_set_mode(kConn + 1, 1, 3), 9);
}

TEST_F(SerialPassthroughTest, WriteRequestPadsAnOddLength) {
    struct Case {
        Bytes data;
        Bytes args;
    };
    // The length word keeps the real count while the data is filled to an even size: three bytes
    // go out as length 3 and four data bytes. Even and empty data get no pad.
    const Case cases[] = {
        {{0x41, 0x42, 0x43}, cat({u16(2), u16(3), {0x41, 0x42, 0x43, 0x00}})},
        {{0x41, 0x42}, cat({u16(2), u16(2), {0x41, 0x42}})},
        {{}, cat({u16(2), u16(0)})},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(tob_com_write(kConn, 2, static_cast<uint16_t>(c.data.size()), c.data.data(), nullptr), 0);
        EXPECT_EQ(last_args(ctl.sim, 4002), c.args);
    }
    // The first case sent 8 argument bytes (two words, three data bytes, one pad) behind the
    // 6-byte header, hence 14.
    EXPECT_EQ(ctl.sim.requests_for(4002).front().payload().size(), 14u);
}

TEST_F(SerialPassthroughTest, LengthLimitAndArguments) {
    // One byte above the limit, so the refused 513-byte write still has real memory behind it.
    Bytes data(513, 0x5A);
    ASSERT_EQ(tob_com_write(kConn, 0, 512, data.data(), nullptr), 0);
    EXPECT_EQ(ctl.serial.queued(0), Bytes(512, 0x5A));
    EXPECT_EQ(last_args(ctl.sim, 4002).size(), 4u + 512u);
    Bytes buf(513);
    int32_t count = -1;
    ASSERT_EQ(tob_com_read(kConn, 0, 512, buf.data(), &count), 0);
    EXPECT_EQ(count, 512);
    // Drops the two accepted requests, so the empty trace at the end speaks only for the refused
    // calls.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_com_write(kConn, 0, 513, data.data(), nullptr), 2);
    EXPECT_EQ(tob_com_read(kConn, 0, 513, buf.data(), &count), 2);
    // The refused read overwrites the 512 left by the earlier one.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(tob_com_write(kConn, 0, 3, nullptr, nullptr), 2);
    EXPECT_EQ(tob_com_read(kConn, 0, 3, nullptr, nullptr), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

TEST_F(SerialPassthroughTest, WrittenBytesReadBack) {
    const Bytes sent = {1, 2, 3, 4, 5};
    ASSERT_EQ(tob_com_write(kConn, 1, 5, sent.data(), nullptr), 0);
    // The 0xEE fill shows where the read stops: after three bytes, index 3 must be untouched.
    Bytes buf(8, 0xEE);
    int32_t count = 0;
    ASSERT_EQ(tob_com_read(kConn, 1, 3, buf.data(), &count), 0);
    EXPECT_EQ(last_args(ctl.sim, 4001), cat({u16(1), u16(3)}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 4), (Bytes{1, 2, 3, 0xEE}));
    // Asking for more than is queued is no error. The two bytes left arrive, and the count pointer
    // may be null.
    ASSERT_EQ(tob_com_read(kConn, 1, 8, buf.data(), nullptr), 0);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 2), (Bytes{4, 5}));
    ASSERT_EQ(tob_com_read(kConn, 1, 8, buf.data(), &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(SerialPassthroughTest, ReplyLongerThanAskedOrKept) {
    Bytes buf(600, 0);
    int32_t count = -1;
    // Five bytes answer a read of four. The whole reply is refused with 100, not cut to fit, so
    // the count is 0 and the buffer stays as it was.
    ctl.sim.script(4001, Reply::ok(Bytes(5, 9)));
    EXPECT_EQ(tob_com_read(kConn, 1, 4, buf.data(), &count), 100);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(buf[0], 0);

    const Bytes one = {7};
    ctl.serial.set_write_answer(3, {0xA0, 0xA1});
    Bytes reply(512, 0);
    ASSERT_EQ(tob_com_write(kConn, 3, 1, one.data(), reply.data()), 0);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 3), (Bytes{0xA0, 0xA1, 0}));
    EXPECT_EQ(tob_com_write(kConn, 3, 1, one.data(), nullptr), 0);
    ctl.sim.script(4002, Reply::ok(Bytes(513, 1)));
    // Clears the 0xA0 of the earlier answer, otherwise reply[0] could not show that the 513-byte
    // reply was left uncopied.
    std::fill(reply.begin(), reply.end(), 0);
    EXPECT_EQ(tob_com_write(kConn, 3, 1, one.data(), reply.data()), 100);
    EXPECT_EQ(reply[0], 0);
    ctl.sim.script(4002, Reply::status(22));
    EXPECT_EQ(tob_com_write(kConn, 3, 1, one.data(), reply.data()), 22);
}
}  // namespace MH_TEST_UNIT
}  // namespace
