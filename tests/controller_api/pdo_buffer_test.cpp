// PDO buffer streaming through the exported calls against a simulated EtherCAT master: the
// packed first word, the axis masks, the states from the result mask and the log lines.
#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::Reply;

class PdoBufferTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open(mh::sim::personas::ethercat());
    }
};

TEST_F(PdoBufferTest, WordsStreamedToAnAxis) {
    ASSERT_EQ(tob_pdo_buffer_enter(kConn, 3), 0);
    const int32_t words[2] = {100, -200};
    ASSERT_EQ(tob_pdo_buffer_add_data(kConn, 3, 2, words), 0);
    EXPECT_EQ(last_args(ctl.sim, 721), cat({le(0x00020003, 4), le(100, 4), le(static_cast<uint32_t>(-200), 4)}));
    EXPECT_EQ(ctl.fieldbus.pdo_buffer(3).words, (std::vector<int32_t>{100, -200}));
    ASSERT_EQ(tob_pdo_buffer_add_data(kConn, 3, 0, nullptr), 0);
    EXPECT_EQ(last_args(ctl.sim, 721), le(0x00000003, 4));
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_pdo_buffer_add_data(kConn, 3, 257, words), 2);
    EXPECT_EQ(tob_pdo_buffer_add_data(kConn, 3, -1, words), 2);
    const uint16_t one[1] = {3};
    EXPECT_EQ(tob_pdo_buffer_add_data_multi(kConn, 1, one, 507, words), 2);
    // The axes of the multi-axis calls travel as bytes: 256 and 65535 would land on bits 0 and 63.
    for (const uint16_t past : {uint16_t{256}, uint16_t{65535}}) {
        const uint16_t list[2] = {3, past};
        int16_t state[2] = {7, 7};
        EXPECT_EQ(tob_pdo_buffer_add_data_multi(kConn, 2, list, 2, words), 2) << past;
        EXPECT_EQ(tob_pdo_buffer_start_multi(kConn, 2, list, state), 2) << past;
        EXPECT_EQ(tob_pdo_buffer_stop_multi(kConn, 2, list, state), 2) << past;
        EXPECT_EQ(state[0], 7);
    }
    EXPECT_TRUE(trace(ctl.sim).empty());
    int32_t s1 = -1, s2 = -1, s3 = -1, s4 = -1;
    ASSERT_EQ(tob_pdo_buffer_run_state(kConn, 3, &s1, &s2, &s3, &s4), 0);
    EXPECT_EQ(last_args(ctl.sim, 717), le(3, 4));
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s3, 2);
    ctl.sim.script(717, Reply::ok(cat({le(5, 4), Bytes(20, 0)})));
    EXPECT_EQ(tob_pdo_buffer_run_state(kConn, 3, &s1, &s2, &s3, &s4), 2);
    ASSERT_EQ(tob_pdo_buffer_clear(kConn, 3), 0);
    EXPECT_TRUE(ctl.fieldbus.pdo_buffer(3).words.empty());
}

TEST_F(PdoBufferTest, AxisMasksAndStates) {
    ASSERT_EQ(tob_pdo_buffer_enter(kConn, 0), 0);
    ASSERT_EQ(tob_pdo_buffer_enter(kConn, 1), 0);
    const uint16_t axes[3] = {0, 2, 65};
    int16_t state[3] = {9, 9, 9};
    ASSERT_EQ(tob_pdo_buffer_start_multi(kConn, 3, axes, state), 0);
    EXPECT_EQ(last_args(ctl.sim, 718), le(0x7, 8));
    // The model acts on axes 0 and 1 (65 lands on bit 1), not on 2.
    EXPECT_EQ((std::vector<int16_t>(state, state + 3)), (std::vector<int16_t>{1, 0, 1}));
    ctl.sim.script(719, Reply::ok(le(0x04, 8)));
    ASSERT_EQ(tob_pdo_buffer_pause_multi(kConn, 3, axes, state), 0);
    EXPECT_EQ((std::vector<int16_t>(state, state + 3)), (std::vector<int16_t>{0, 1, 0}));
    // A reply of nine data bytes: 100 with every state 0, as after any failure.
    ctl.sim.script(720, Reply::ok(Bytes(9, 0xFF)));
    EXPECT_EQ(tob_pdo_buffer_stop_multi(kConn, 3, axes, state), 100);
    EXPECT_EQ((std::vector<int16_t>(state, state + 3)), (std::vector<int16_t>{0, 0, 0}));
    // A refused command: its status, every state 0 (a 1 of the call before would read as acted on).
    for (const uint16_t command : {uint16_t{718}, uint16_t{719}, uint16_t{720}}) {
        SCOPED_TRACE(command);
        int16_t acted[3] = {1, 1, 1};
        ctl.sim.script(command, Reply::status(12, le(0x7, 8)));
        const uint16_t status = command == 718   ? tob_pdo_buffer_start_multi(kConn, 3, axes, acted)
                                : command == 719 ? tob_pdo_buffer_pause_multi(kConn, 3, axes, acted)
                                                 : tob_pdo_buffer_stop_multi(kConn, 3, axes, acted);
        EXPECT_EQ(status, 12);
        EXPECT_EQ((std::vector<int16_t>(acted, acted + 3)), (std::vector<int16_t>{0, 0, 0}));
    }
    // An empty list still sends mask 0.
    ASSERT_EQ(tob_pdo_buffer_stop_multi(kConn, 0, nullptr, nullptr), 0);
    EXPECT_EQ(last_args(ctl.sim, 720), le(0, 8));
    const int32_t w[1] = {5};
    ASSERT_EQ(tob_pdo_buffer_add_data_multi(kConn, 3, axes, 1, w), 0);
    EXPECT_EQ(last_args(ctl.sim, 722), cat({le(0x7, 8), le(1, 4), le(5, 4)}));
}

// Replies laid out by hand: the run state's four words at their sign edges, a result mask of
// eight bytes (bit 63 from the last byte), and the masks short of eight bytes, which give 18
// with every state 0.
TEST_F(PdoBufferTest, RepliesLaidOutByHand) {
    int32_t s[4] = {};
    ctl.sim.script(
        717, Reply::ok(cat({le(4, 4), le(0xFFFFFFFF, 4), le(0x80000000, 4), le(0x7FFFFFFF, 4), le(0x01020304, 4)})));
    ASSERT_EQ(tob_pdo_buffer_run_state(kConn, 0x1234, &s[0], &s[1], &s[2], &s[3]), 0);
    EXPECT_EQ(last_args(ctl.sim, 717), le(0x1234, 4));
    EXPECT_EQ(std::vector<int32_t>(s, s + 4), (std::vector<int32_t>{-1, INT32_MIN, INT32_MAX, 0x01020304}));
    const uint16_t axes[3] = {63, 0, 8};
    int16_t state[3] = {9, 9, 9};
    ctl.sim.script(718, Reply::ok(le(0x8000000000000100ull, 8)));
    ASSERT_EQ(tob_pdo_buffer_start_multi(kConn, 3, axes, state), 0);
    EXPECT_EQ(last_args(ctl.sim, 718), le(0x8000000000000101ull, 8));
    EXPECT_EQ((std::vector<int16_t>(state, state + 3)), (std::vector<int16_t>{1, 0, 1}));
    ctl.sim.script(719, Reply::ok(le(0x01, 8)));
    ASSERT_EQ(tob_pdo_buffer_pause_multi(kConn, 3, axes, state), 0);
    EXPECT_EQ((std::vector<int16_t>(state, state + 3)), (std::vector<int16_t>{0, 1, 0}));
    const struct {
        const char* name;
        uint16_t cmd;
        Bytes data;
    } short_masks[] = {{"no data", 718, {}}, {"one byte", 719, {0x01}}, {"seven bytes", 720, Bytes(7, 0xFF)}};
    for (const auto& c : short_masks) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(c.cmd, Reply::ok(c.data));
        int16_t kept[3] = {7, 7, 7};
        const uint16_t status = c.cmd == 718   ? tob_pdo_buffer_start_multi(kConn, 3, axes, kept)
                                : c.cmd == 719 ? tob_pdo_buffer_pause_multi(kConn, 3, axes, kept)
                                               : tob_pdo_buffer_stop_multi(kConn, 3, axes, kept);
        EXPECT_EQ(status, 18);
        EXPECT_EQ((std::vector<int16_t>(kept, kept + 3)), (std::vector<int16_t>{0, 0, 0}));
    }
}

// The edges of the replies and requests: a run state of two values sets two outputs, one whose
// count promises more words than it carries gives 18 and sets none; the data requests at their
// largest; a list sent on a connection that is not open gives 9 with every state 0, while a
// connection number above 254 leaves the states as they were.
TEST_F(PdoBufferTest, EdgesOfRepliesAndRequests) {
    int32_t s[4] = {7, 7, 7, 7};
    ctl.sim.script(717, Reply::ok(cat({le(2, 4), le(0x11223344, 4), le(0x55667788, 4)})));
    ASSERT_EQ(tob_pdo_buffer_run_state(kConn, 1, &s[0], nullptr, &s[2], &s[3]), 0);
    EXPECT_EQ(std::vector<int32_t>(s, s + 4), (std::vector<int32_t>{0x11223344, 7, 7, 7}));
    ctl.sim.script(717, Reply::ok(cat({le(3, 4), le(1, 4), le(2, 4)})));
    EXPECT_EQ(tob_pdo_buffer_run_state(kConn, 1, &s[0], &s[1], &s[2], &s[3]), 18);
    EXPECT_EQ(std::vector<int32_t>(s, s + 4), (std::vector<int32_t>{0x11223344, 7, 7, 7}));
    ctl.sim.script(717, Reply::ok(le(1, 2)));
    EXPECT_EQ(tob_pdo_buffer_run_state(kConn, 1, &s[0], &s[1], &s[2], &s[3]), 18);

    std::vector<int32_t> w(506);
    for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<int32_t>(0x01000000u * (i % 200 + 1) + i);
    ctl.sim.script(721, Reply::ok({}));
    ASSERT_EQ(tob_pdo_buffer_add_data(kConn, 0xABCD, 256, w.data()), 0);
    const auto single = ctl.sim.requests_for(721).back();
    EXPECT_EQ(single.payload().size(), 6u + 4u * 257u);
    const Bytes words = last_args(ctl.sim, 721);
    ASSERT_EQ(words.size(), 4u * 257u);
    EXPECT_EQ(Bytes(words.begin(), words.begin() + 8), cat({le(0x0100ABCD, 4), le(static_cast<uint32_t>(w[0]), 4)}));
    EXPECT_EQ(Bytes(words.end() - 4, words.end()), le(static_cast<uint32_t>(w[255]), 4));
    const uint16_t axes[2] = {0x05, 0x40};
    ctl.sim.script(722, Reply::ok({}));
    ASSERT_EQ(tob_pdo_buffer_add_data_multi(kConn, 2, axes, 506, w.data()), 0);
    const auto multi = ctl.sim.requests_for(722).back();
    EXPECT_EQ(multi.payload().size(), 4u * 506u + 18u);
    const Bytes args = last_args(ctl.sim, 722);
    // The mask of axes 0x05 and 0x40 (bit 0); an axis beyond a byte is refused (above).
    ASSERT_EQ(args.size(), 12u + 4u * 506u);
    EXPECT_EQ(Bytes(args.begin(), args.begin() + 16),
              cat({le(0x21, 8), le(506, 4), le(static_cast<uint32_t>(w[0]), 4)}));
    EXPECT_EQ(Bytes(args.end() - 4, args.end()), le(static_cast<uint32_t>(w[505]), 4));

    const uint16_t list[2] = {1, 2};
    int16_t state[2] = {5, 5};
    EXPECT_EQ(tob_pdo_buffer_start_multi(255, 2, list, state), 9);
    EXPECT_EQ((std::vector<int16_t>(state, state + 2)), (std::vector<int16_t>{5, 5}));
    EXPECT_EQ(tob_pdo_buffer_start_multi(7, 2, list, state), 9);
    EXPECT_EQ((std::vector<int16_t>(state, state + 2)), (std::vector<int16_t>{0, 0}));
}

TEST_F(PdoBufferTest, LogLines) {
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_pdo_buffer_stop(kConn, 2), 0);
    const uint16_t axes[1] = {1};
    int16_t state[1];
    ASSERT_EQ(tob_pdo_buffer_pause_multi(kConn, 1, axes, state), 0);
    EXPECT_EQ(tob_pdo_buffer_enter(255, 2), 9);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{"tob_pdo_buffer_stop:ConnectNo:5,axis:2,return:0\r\n",
                                                     "tob_pdo_buffer_pause_multi:ConnectNo:5,AxisNum:1,return:0\r\n",
                                                     "tob_pdo_buffer_enter:ConnectNo:255,axis:2,return:9\r\n"}));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
