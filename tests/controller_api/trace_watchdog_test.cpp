// Scope and object traces, watchdogs, IO check, FPGA registers and acquisition reads against the
// simulated controller: request bytes, values read back, the byte-read limits, the always-0
// getters' markers and the log lines.
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "param_writes.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Little-endian 32-bit word.
Bytes i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }

// Builds an object-trace reply: a 32-bit count, then that many 32-bit words, all little-endian.
// words({1, 0}) gives 02 00 00 00, 01 00 00 00, 00 00 00 00, and words({}) is four zero bytes. The
// count follows from the list, so a reply whose count disagrees with its content has to be joined
// by hand with cat.
Bytes words(std::initializer_list<int32_t> v) {
    Bytes out = i32(static_cast<int32_t>(v.size()));
    for (int32_t w : v) out = cat({out, i32(w)});
    return out;
}

class TraceWatchdogTest : public RoadTest {
protected:
    // The base's set-up runs before open(), and the test bodies then use kConn without opening it
    // themselves.
    void SetUp() override {
        RoadTest::SetUp();
        open();
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Runs each wrapper once and compares the argument bytes the simulated controller received with a
// literal layout. A changed field width, order or sign extension shows up as a byte difference.
TEST_F(TraceWatchdogTest, RequestBytes) {
    const uint16_t sources[3] = {7, 8, 9};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t cmd;
        Bytes args;
    };
    // Multi-byte fields are little-endian: the sources 7, 8, 9 go out as 07 00 08 00 09 00, and
    // 0x789A in the IO check as 9A 78. Negative config values are sent as full 32-bit words, so -2
    // is FE FF FF FF.
    const Case cases[] = {
        {"trace start",
         [&] { return tob_trace_start(kConn, 3, sources); },
         5300,
         {0x01, 0x00, 0x03, 0x00, 0x07, 0x00, 0x08, 0x00, 0x09, 0x00}},
        {"trace stop", [] { return tob_trace_stop(kConn); }, 5300, {0x00}},
        {"trace source", [] { return tob_trace_set_source(kConn, 4); }, 5301, {0x04}},
        {"set config", [] { return tob_trace_set_config(kConn, -2, 3, -4, 5, -6, -7, 0x123456789ALL); }, 730,
         cat({i32(-2), i32(3), i32(-4), i32(5), i32(-6), i32(-7), le(0x123456789AULL, 8)})},
        {"reset objects", [] { return tob_trace_reset_config_object(kConn); }, 732, {}},
        {"add object", [] { return tob_trace_add_config_object(kConn, -1, 0x6064, 0x10002, -3, 4); }, 733,
         cat({i32(-1), i32(0x6064), i32(0x10002), i32(-3), i32(4)})},
        {"data start", [] { return tob_trace_data_start(kConn); }, 735, {}},
        {"data stop", [] { return tob_trace_data_stop(kConn); }, 736, {}},
        {"reset lost", [] { return tob_trace_reset_lost_flag(kConn); }, 740, {}},
        {"data reset", [] { return tob_trace_data_reset(kConn); }, 741, {}},
        {"watchdog", [] { return tob_set_watchdog_enable(kConn, 0.5, 1); }, 438, cat({f64le(0.5), {0x01}})},
        {"watchdog get",
         [] {
             // Both outputs must be real variables, since a null one is refused with 2 before
             // anything is sent. Their values are dropped because this row only looks at the
             // request.
             double period = 0;
             uint16_t on = 0;
             return tob_get_watchdog_enable(kConn, &period, &on);
         },
         439, Bytes(9, 0)},
        {"watchdog extern", [] { return tob_set_watchdog_enable_extern(kConn, 3, 2.25, 1); }, 418,
         cat({le(3, 2), f64le(2.25), {0x01}})},
        {"watchdog extern get",
         [] {
             double period = 0;
             uint16_t on = 0;
             return tob_get_watchdog_enable_extern(kConn, 3, &period, &on);
         },
         419, le(3, 2)},
        {"io check",
         [] { return tob_set_io_check_control(kConn, 0x1234, 0x56, 0x789A, 0xBCDE, 0x0F01, 0x23); },
         440,
         {0x34, 0x12, 0x56, 0x9A, 0x78, 0xDE, 0xBC, 0x01, 0x0F, 0x23}},
        {"io check get",
         [] { return tob_get_io_check_control(kConn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         441,
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Without this the count below would include earlier rows: 5300 serves both the trace
        // start and the trace stop, so the stop row would find two requests instead of one.
        ctl.sim.clear_requests();
        const uint16_t status = k.call();
        // The 441 row passes six null outputs, so it takes its own path: status 2, no request, and
        // its args entry is not compared. RepliesLaidOutByHand checks the bytes of a real 441
        // request.
        if (k.cmd == 441) {
            // The six outputs are all required.
            EXPECT_EQ(status, 2);
            EXPECT_TRUE(trace(ctl.sim).empty());
            continue;
        }
        // These two are ASSERTs because last_args only means something once the call has succeeded
        // and exactly one request has arrived.
        ASSERT_EQ(status, 0);
        ASSERT_EQ(ctl.sim.requests_for(k.cmd).size(), 1u);
        EXPECT_EQ(last_args(ctl.sim, k.cmd), k.args);
    }

    // The fixed lengths: the start 2 x Num + 10, the watchdog reads 15 and 8, the IO check 16.
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_trace_start(kConn, 3, sources), 0);
    double period = 0;
    uint16_t on = 0;
    ASSERT_EQ(tob_get_watchdog_enable(kConn, &period, &on), 0);
    ASSERT_EQ(tob_get_watchdog_enable_extern(kConn, 1, &period, &on), 0);
    // payload() counts 6 bytes more than last_args: 10 argument bytes for three sources make 16,
    // the 9 of the watchdog read make 15, and the 2 of the extern read make 8.
    EXPECT_EQ(ctl.sim.requests_for(5300).back().payload().size(), 16u);
    EXPECT_EQ(ctl.sim.requests_for(439).back().payload().size(), 15u);
    EXPECT_EQ(ctl.sim.requests_for(419).back().payload().size(), 8u);
}

// Covers the calls that are plain parameter writes. param_writes shows each as
// index/sub-index=value in the order sent, with the value as signed decimal, so the expected list
// also fixes the call order.
TEST_F(TraceWatchdogTest, ParameterWritesByIndex) {
    ASSERT_EQ(tob_set_watchdog_action_event(kConn, 0xFF), 0);
    ASSERT_EQ(tob_set_watchdog_action_event_extern(kConn, 3, 6), 0);
    ASSERT_EQ(tob_reset_watchdog_timer(kConn), 0);
    ASSERT_EQ(tob_reset_watchdog_timer_extern(kConn, 2), 0);
    ASSERT_EQ(tob_stop_io_check_control(kConn), 0);
    // Only 0x0010 of the address 0xABCD0010 is kept, giving sub-index 16. The value 0x89ABCDEF has
    // its top bit set and therefore prints as -1985229329.
    ASSERT_EQ(tob_fpga_set_uint32(kConn, 0xABCD0010, 0x89ABCDEF), 0);
    ASSERT_EQ(tob_fpga_set_uint16(kConn, 0x20, 0xBEEF), 0);
    // The mask as one byte (0x1FF gives 2); the register address by its low 16 bits; the 16-bit value's high half 0.
    EXPECT_EQ(param_writes(ctl.sim), (std::vector<std::string>{"174/0=255", "174/3=6", "175/0=0", "175/2=0", "176/0=0",
                                                               "1001/16=-1985229329", "1000/32=48879"}));

    uint16_t mask = 0;
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_get_watchdog_action_event_extern(kConn, 3, &mask), 0);
    // The getter goes back to the controller for parameter 174/3 instead of answering from what
    // was written before.
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"param 174/3"}));
    EXPECT_EQ(mask, 6);
    ASSERT_EQ(tob_get_watchdog_action_event(kConn, &mask), 0);
    // 255 is also the marker left after a failed read (see MarkersAfterFailures), so the 6 read at
    // index 3 above is the stronger proof that a real value came back.
    EXPECT_EQ(mask, 255);
    uint32_t v32 = 0;
    uint16_t v16 = 0;
    // The value was written at 0xABCD0010 and is read at 0x10: both addresses reduce to the same
    // low 16 bits.
    ASSERT_EQ(tob_fpga_get_uint32(kConn, 0x10, &v32), 0);
    EXPECT_EQ(v32, 0x89ABCDEFu);
    ASSERT_EQ(tob_fpga_get_uint16(kConn, 0x20, &v16), 0);
    EXPECT_EQ(v16, 0xBEEF);

    // A null mask sends nothing.
    ctl.sim.clear_requests();
    // The return is 0 even for a null output, unlike the enable and IO check getters, which answer
    // 2.
    EXPECT_EQ(tob_get_watchdog_action_event(kConn, nullptr), 0);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

// Writes settings through the library and reads them back from the simulator's state, so a setter
// and its getter have to agree on field order and width.
TEST_F(TraceWatchdogTest, SettingsReadBack) {
    ASSERT_EQ(tob_set_watchdog_enable(kConn, 0.5, 1), 0);
    ASSERT_EQ(tob_set_watchdog_enable_extern(kConn, 4, 1.75, 1), 0);
    double period = 0;
    uint16_t enable = 0;
    ASSERT_EQ(tob_get_watchdog_enable(kConn, &period, &enable), 0);
    EXPECT_EQ(period, 0.5);
    EXPECT_EQ(enable, 1);
    ASSERT_EQ(tob_get_watchdog_enable_extern(kConn, 4, &period, &enable), 0);
    EXPECT_EQ(period, 1.75);
    // Index 5 was not set here. period and enable still hold 1.75 and 1 from index 4, so the zeros
    // below show that the getter wrote them and that the indexes are kept apart.
    ASSERT_EQ(tob_get_watchdog_enable_extern(kConn, 5, &period, &enable), 0);
    EXPECT_EQ(period, 0);
    EXPECT_EQ(enable, 0);

    // 0xFFFE goes in as an unsigned 16-bit value and comes back through an int16_t output, hence
    // the -2 expected below.
    ASSERT_EQ(tob_set_io_check_control(kConn, 0xFFFE, 200, 3, 4, 5, 6), 0);
    int16_t c[6] = {};
    ASSERT_EQ(tob_get_io_check_control(kConn, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), 0);
    EXPECT_EQ(std::vector<int16_t>(c, c + 6), (std::vector<int16_t>{-2, 200, 3, 4, 5, 6}));

    ASSERT_EQ(tob_trace_set_config(kConn, 10, -1, 2, 3, 4, 0x7F, -5), 0);
    int16_t cycle = 0, lost = 0, type = 0, trig = 0, trig_type = 0;
    int32_t mask = 0;
    ASSERT_EQ(tob_trace_get_config(kConn, &cycle, &lost, &type, &trig, &trig_type, &mask), 0);
    EXPECT_EQ(std::vector<int32_t>({cycle, lost, type, trig, trig_type, mask}),
              (std::vector<int32_t>{10, -1, 2, 3, 4, 0x7F}));
    // tob_trace_get_config has no output for the condition, so the -5 is checked in the
    // simulator's own state.
    EXPECT_EQ(ctl.services.object_trace_config().condition, -5);

    ASSERT_EQ(tob_trace_add_config_object(kConn, 1, 0x6064, 0, -1, 4), 0);
    ASSERT_EQ(tob_trace_add_config_object(kConn, 2, 0x606C, 1, 3, 8), 0);
    int16_t dtype = 0, slave = 0, bytes = 0;
    int32_t index = 0, sub = 0;
    // Objects are numbered from 0 in the order they were added, so number 1 is the second one
    // (0x606C). Number 2 is one past the end and is refused with 2 further down.
    ASSERT_EQ(tob_trace_get_config_object(kConn, 1, &dtype, &index, &sub, &slave, &bytes), 0);
    EXPECT_EQ(last_args(ctl.sim, 734), i32(1));
    EXPECT_EQ(std::vector<int32_t>({dtype, index, sub, slave, bytes}), (std::vector<int32_t>{2, 0x606C, 1, 3, 8}));
    EXPECT_EQ(tob_trace_get_config_object(kConn, 2, &dtype, &index, &sub, &slave, &bytes), 2);

    ctl.services.set_object_trace_records(7, 93);
    ASSERT_EQ(tob_trace_data_start(kConn), 0);
    ctl.services.set_object_trace_flags(true, true);
    int16_t start = 0, triggered = 0, lost_flag = 0;
    ASSERT_EQ(tob_trace_get_flag(kConn, &start, &triggered, &lost_flag), 0);
    EXPECT_EQ(std::vector<int16_t>({start, triggered, lost_flag}), (std::vector<int16_t>{1, 1, 1}));
    ASSERT_EQ(tob_trace_reset_lost_flag(kConn), 0);
    // The flag getter accepts null for outputs the caller does not want. lost_flag still holds 1
    // from the read before, so the 0 below comes from this call.
    ASSERT_EQ(tob_trace_get_flag(kConn, nullptr, nullptr, &lost_flag), 0);
    EXPECT_EQ(lost_flag, 0);
    int32_t valid = 0, free = 0, total_bytes = 0, total_num = 0;
    ASSERT_EQ(tob_trace_get_state(kConn, &valid, &free, &total_bytes, &total_num), 0);
    // 7 and 93 are the record counts set above. 12 is the sum of the sizes 4 and 8 given to the
    // two objects, and 2 is the number of objects.
    EXPECT_EQ(std::vector<int32_t>({valid, free, total_bytes, total_num}), (std::vector<int32_t>{7, 93, 12, 2}));
}

// The object-trace getters read their record whole: a list of fewer words than the record (the
// count saying so, down to 0) is short, and every output keeps what the caller had there.
TEST_F(TraceWatchdogTest, ObjectTraceRecordsReadWhole) {
    struct Case {
        const char* name;
        uint16_t cmd;
        Bytes reply;
        uint16_t status;
        std::vector<int32_t> values;
    };
    // -9 marks an output nobody wrote. Getters with fewer than six outputs fill the rest of their
    // list with it, so one vector shape serves all four commands.
    const std::vector<int32_t> kept(6, -9);
    // Too many words are treated differently by command: six for an object (734) give status 2
    // with nothing stored, while eight for the config (731) are accepted and only the first six
    // used. Too few give 18. "object short" claims five words but carries one, so the bytes
    // present count as well as the stated number.
    const Case cases[] = {
        {"object five", 734, words({1, 2, 3, 4, 5}), 0, {1, 2, 3, 4, 5, -9}},
        {"object three", 734, words({1, 2, 3}), 18, kept},
        {"object none", 734, words({}), 18, kept},
        {"object six", 734, words({1, 2, 3, 4, 5, 6}), 2, kept},
        {"object short", 734, cat({i32(5), i32(1)}), 18, kept},
        {"config six", 731, words({1, 2, 3, 4, 5, 6}), 0, {1, 2, 3, 4, 5, 6}},
        {"config eight", 731, words({1, 2, 3, 4, 5, 6, 7, 8}), 0, {1, 2, 3, 4, 5, 6}},
        {"config five", 731, words({1, 2, 3, 4, 5}), 18, kept},
        {"config none", 731, words({}), 18, kept},
        {"flags three", 737, words({1, 0, 1}), 0, {1, 0, 1, -9, -9, -9}},
        {"flags two", 737, words({1, 0}), 18, kept},
        {"flags none", 737, words({}), 18, kept},
        {"state four", 738, words({11, 22, 33, 44}), 0, {11, 22, 33, 44, -9, -9}},
        {"state three", 738, words({11, 22, 33}), 18, kept},
        {"state none", 738, words({}), 18, kept},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ctl.sim.script(k.cmd, Reply::ok(k.reply));
        int16_t h[6] = {-9, -9, -9, -9, -9, -9};
        int32_t w[6] = {-9, -9, -9, -9, -9, -9};
        std::vector<int32_t> got;
        // h holds the 16-bit outputs and w the 32-bit ones, each at its position in the record, so
        // got lines up with the words of the reply whichever array a field lives in.
        switch (k.cmd) {
            case 734:
                EXPECT_EQ(tob_trace_get_config_object(kConn, 0, &h[0], &w[1], &w[2], &h[3], &h[4]), k.status);
                got = {h[0], w[1], w[2], h[3], h[4], -9};
                break;
            case 731:
                EXPECT_EQ(tob_trace_get_config(kConn, &h[0], &h[1], &h[2], &h[3], &h[4], &w[5]), k.status);
                got = {h[0], h[1], h[2], h[3], h[4], w[5]};
                break;
            case 737:
                EXPECT_EQ(tob_trace_get_flag(kConn, &h[0], &h[1], &h[2]), k.status);
                got = {h[0], h[1], h[2], -9, -9, -9};
                break;
            default:
                EXPECT_EQ(tob_trace_get_state(kConn, &w[0], &w[1], &w[2], &w[3]), k.status);
                got = {w[0], w[1], w[2], w[3], -9, -9};
                break;
        }
        EXPECT_EQ(got, k.values);
    }
}

// Reads queued scope records with arrays larger and smaller than the supply, then checks that
// start and stop reach the simulator's trace state.
TEST_F(TraceWatchdogTest, ScopeTraceRecords) {
    std::vector<mh::sim::TraceRecord> records;
    for (uint32_t i = 0; i < 4; ++i)
        records.push_back({1000 + i, 0.5f * static_cast<float>(i), -1.25f, static_cast<float>(i * i)});
    struct Case {
        int32_t count;
        size_t filled;
    };
    // count is the room the caller states, filled how many elements should be written: the smaller
    // of count and the four queued records.
    const Case cases[] = {{10, 4}, {2, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.count);
        ctl.services.queue_trace_records(1, records);
        std::vector<double> t(10, -1), v1(10, -1), v2(10, -1), v3(10, -1);
        int32_t read = 0;
        ASSERT_EQ(tob_read_trace_data(kConn, 1, k.count, t.data(), v1.data(), v2.data(), v3.data(), &read), 0);
        EXPECT_EQ(last_args(ctl.sim, 191), cat({{0x01}, i32(k.count)}));
        // ReadCount is the number of records in the reply, not the number stored. With room for 2
        // it still says 4, so a caller must not use it alone as a loop bound over its arrays.
        EXPECT_EQ(read, 4);
        for (size_t i = 0; i < 10; ++i) {
            if (i < k.filled) {
                EXPECT_EQ(t[i], 1000.0 + static_cast<double>(i));
                EXPECT_EQ(v1[i], 0.5 * static_cast<double>(i));
                EXPECT_EQ(v2[i], -1.25);
                EXPECT_EQ(v3[i], static_cast<double>(i * i));
            } else {
                // Elements past the filled part keep their -1, which shows that the stated count
                // limits the writes.
                EXPECT_EQ(t[i], -1);
                EXPECT_EQ(v3[i], -1);
            }
        }
    }
    const uint16_t sources[2] = {5, 6};
    ASSERT_EQ(tob_trace_start(kConn, 2, sources), 0);
    EXPECT_TRUE(ctl.services.trace_running());
    EXPECT_EQ(ctl.services.trace_sources(), (std::vector<uint16_t>{5, 6}));
    ASSERT_EQ(tob_trace_stop(kConn), 0);
    EXPECT_FALSE(ctl.services.trace_running());
}

// A scope-trace reply that carries fewer records than its count is short, however few of them
// are asked for: nothing is stored, ReadCount included.
TEST_F(TraceWatchdogTest, ScopeRecordsFewerThanCounted) {
    // One 16-byte record: a 32-bit time stamp and the same float three times, its bits copied
    // unchanged by bit_cast.
    const auto record = [](uint32_t time, float v) {
        const Bytes f = le(std::bit_cast<uint32_t>(v), 4);
        return cat({le(time, 4), f, f, f});
    };
    // The count says 4 but only two records follow.
    const Bytes two = cat({i32(4), record(7, 1.5f), record(8, 2.5f)});
    // Asking for 1 or 2 could be met from the two records present, yet it fails like 10 does: the
    // reply is checked against its own count, not against the request.
    for (int32_t count : {1, 2, 10}) {
        SCOPED_TRACE(count);
        ctl.sim.script(191, Reply::ok(two));
        double t[10], v1[10], v2[10], v3[10];
        std::fill(t, t + 10, -1.0);
        std::fill(v1, v1 + 10, -1.0);
        // Starts at -5 so that a stored 0 would be noticed as well as a stored 4.
        int32_t read = -5;
        EXPECT_EQ(tob_read_trace_data(kConn, 1, count, t, v1, v2, v3, &read), 18);
        EXPECT_EQ(read, -5);
        EXPECT_EQ(t[0], -1.0);
        EXPECT_EQ(v1[1], -1.0);
    }
}

// Replies laid out by hand, each field at a width or sign edge, as the caller receives them.
TEST_F(TraceWatchdogTest, RepliesLaidOutByHand) {
    // Scope records: a u32 time stamp (above the signed range) and three f32 values as doubles.
    const auto f32 = [](float v) { return le(std::bit_cast<uint32_t>(v), 4); };
    // 0xFFFFFFFF and 0x80000000 would turn negative if the time stamp were read as signed. The
    // call has room for three records and two are sent, so t[2] must keep its -1.
    ctl.sim.script(191, Reply::ok(cat({i32(2), le(0xFFFFFFFF, 4), f32(-0.375f), f32(1e30f), f32(-65504.5f),
                                       le(0x80000000, 4), f32(3.5f), f32(-0.0f), f32(0.1f)})));
    double t[3] = {-1, -1, -1}, v1[3] = {}, v2[3] = {}, v3[3] = {};
    int32_t read = 0;
    ASSERT_EQ(tob_read_trace_data(kConn, 2, 3, t, v1, v2, v3, &read), 0);
    EXPECT_EQ(last_args(ctl.sim, 191), cat({{0x02}, i32(3)}));
    EXPECT_EQ(read, 2);
    EXPECT_EQ(t[0], 4294967295.0);
    EXPECT_EQ(t[1], 2147483648.0);
    EXPECT_EQ(t[2], -1);
    EXPECT_EQ(v1[0], -0.375);
    // 1e30f and 0.1f are not exact in a float, so the expected value is the float widened to
    // double. The double literal 0.1 would not compare equal.
    EXPECT_EQ(v2[0], static_cast<double>(1e30f));
    EXPECT_EQ(v3[0], -65504.5);
    EXPECT_EQ(v1[1], 3.5);
    // -0.0 compares equal to 0.0, so only the sign bit can show that the sign survived.
    EXPECT_TRUE(std::signbit(v2[1]));
    EXPECT_EQ(v3[1], static_cast<double>(0.1f));

    // Watchdog: an f64 period at 0 and the enable byte at 8.
    double period = 0;
    uint16_t enable = 0;
    // The enable byte 0xFE must come out as 254: not reduced to 1 and not sign-extended.
    ctl.sim.script(439, Reply::ok(cat({f64le(-1234.0625), Bytes{0xFE}})));
    ASSERT_EQ(tob_get_watchdog_enable(kConn, &period, &enable), 0);
    EXPECT_EQ(last_args(ctl.sim, 439), Bytes(9, 0));
    EXPECT_EQ(period, -1234.0625);
    EXPECT_EQ(enable, 0xFE);
    ctl.sim.script(419, Reply::ok(cat({f64le(1e-9), Bytes{0x81}})));
    ASSERT_EQ(tob_get_watchdog_enable_extern(kConn, 0x0203, &period, &enable), 0);
    // The two bytes of 0x0203 differ, so a swapped order would be seen; a small index such as 3
    // would not show whether the high byte is sent at all.
    EXPECT_EQ(last_args(ctl.sim, 419), le(0x0203, 2));
    EXPECT_EQ(period, 1e-9);
    EXPECT_EQ(enable, 0x81);
    uint16_t mask = 0;
    // Only the first reply byte is the mask. Taking two bytes would give 0x11C3 instead of 0xC3.
    ctl.sim.script(1, Reply::ok({0xC3, 0x11, 0x22, 0x33}));
    ASSERT_EQ(tob_get_watchdog_action_event_extern(kConn, 3, &mask), 0);
    EXPECT_EQ(last_args(ctl.sim, 1), cat({le(174, 2), le(3, 2)}));
    EXPECT_EQ(mask, 0xC3);

    // IO check: u16 at 0, u8 at 2, u16 at 3, 5 and 7, u8 at 9, each widened into an i16.
    int16_t c[6] = {};
    // 01 80 is 0x8001, which is -32767 as an int16_t, and FE FF is -2. The single bytes F0 and C8
    // stay positive, 240 and 200, because they are widened without a sign.
    ctl.sim.script(441, Reply::ok({0x01, 0x80, 0xF0, 0xFF, 0x7F, 0x34, 0x12, 0xFE, 0xFF, 0xC8}));
    ASSERT_EQ(tob_get_io_check_control(kConn, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), 0);
    EXPECT_EQ(last_args(ctl.sim, 441), Bytes(10, 0));
    EXPECT_EQ(std::vector<int16_t>(c, c + 6), (std::vector<int16_t>{-32767, 240, 0x7FFF, 0x1234, -2, 200}));

    // FPGA registers: the 32-bit value whole, the 16-bit one's low half.
    uint32_t r32 = 0;
    uint16_t r16 = 0;
    ctl.sim.script(1, Reply::ok(le(0xFFFFFFFE, 4)));
    ASSERT_EQ(tob_fpga_get_uint32(kConn, 0x12345678, &r32), 0);
    // The address 0x12345678 is sent as 0x5678: a read cuts the register address to 16 bits just
    // as the writes do.
    EXPECT_EQ(last_args(ctl.sim, 1), cat({le(1001, 2), le(0x5678, 2)}));
    EXPECT_EQ(r32, 0xFFFFFFFEu);
    ctl.sim.script(1, Reply::ok(le(0xABCD8001, 4)));
    ASSERT_EQ(tob_fpga_get_uint16(kConn, 0x20, &r16), 0);
    EXPECT_EQ(last_args(ctl.sim, 1), cat({le(1000, 2), le(0x20, 2)}));
    EXPECT_EQ(r16, 0x8001);

    // Object trace words: the low halves into the i16 outputs, the mask whole.
    int16_t cycle = 0, lost = 0, type = 0, trig = 0, trig_type = 0;
    int32_t m = 0;
    // 0x00018002 keeps 0x8002, which is -32766; 0x10000 keeps 0; 0xFFFF becomes -1. The seventh
    // word, 5, has no output and is ignored.
    ctl.sim.script(731, Reply::ok(words({0x00018002, -1, 0x7FFF, 0x10000, 0xFFFF, INT32_MIN, 5})));
    ASSERT_EQ(tob_trace_get_config(kConn, &cycle, &lost, &type, &trig, &trig_type, &m), 0);
    EXPECT_EQ(std::vector<int32_t>({cycle, lost, type, trig, trig_type, m}),
              (std::vector<int32_t>{-32766, -1, 0x7FFF, 0, -1, INT32_MIN}));
    int16_t start = 0, triggered = 0, lost_flag = 0;
    // The flags are passed on as numbers and not reduced to 0 or 1: 0xFFFF arrives as -1 and 2
    // stays 2.
    ctl.sim.script(737, Reply::ok(words({0x12340001, 0xFFFF, 2})));
    ASSERT_EQ(tob_trace_get_flag(kConn, &start, &triggered, &lost_flag), 0);
    EXPECT_EQ(std::vector<int16_t>({start, triggered, lost_flag}), (std::vector<int16_t>{1, -1, 2}));
    int32_t valid = 0, free = 0, total_bytes = 0, total_num = 0;
    ctl.sim.script(738, Reply::ok(words({-7, INT32_MAX, INT32_MIN, 0x01020304})));
    ASSERT_EQ(tob_trace_get_state(kConn, &valid, &free, &total_bytes, &total_num), 0);
    EXPECT_EQ(std::vector<int32_t>({valid, free, total_bytes, total_num}),
              (std::vector<int32_t>{-7, INT32_MAX, INT32_MIN, 0x01020304}));
}

// Three reads share one signature and one contract, so a single table of function pointers covers
// them.
TEST_F(TraceWatchdogTest, ByteReadsAgainstTheCallersSize) {
    using Read = uint16_t (*)(uint16_t, uint16_t, uint8_t*, int32_t*);
    struct Case {
        const char* name;
        Read read;
        uint16_t cmd;
    };
    const Case cases[] = {
        {"daq", &tob_daq_get_data, 3000},
        {"daq smaller", &tob_daq_get_data_smaller, 3001},
        {"trace data", &tob_trace_get_data, 739},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Bytes data(120);
        // Each byte equals its position, so a shifted or partial copy cannot match.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
        // The same bytes go into both of the simulator's stores, so the loop need not know which
        // one a read draws from.
        ctl.services.set_acquisition_data(data);
        ctl.services.set_object_trace_data(data);
        Bytes buf(200, 0xEE);
        int32_t got = -1;
        // 120 bytes are waiting and the caller has room for 100. The return value is then the
        // stated size, 100, with a count of 0 and the buffer untouched, so a non-zero return here
        // is not a number of bytes received.
        EXPECT_EQ(k.read(kConn, 100, buf.data(), &got), 100);
        EXPECT_EQ(last_args(ctl.sim, k.cmd), le(100, 2));
        EXPECT_EQ(got, 0);
        EXPECT_EQ(buf, Bytes(200, 0xEE));
        // The refused read did not use up the data: the same 120 bytes arrive once the size is
        // large enough.
        ASSERT_EQ(k.read(kConn, 120, buf.data(), &got), 0);
        EXPECT_EQ(got, 120);
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 120), data);
        // A failed read leaves the count 0, so no byte that did not come is counted.
        ctl.sim.script(k.cmd, Reply::status(1234));
        // 77 makes the reset to 0 visible, since the successful read before left 120.
        got = 77;
        EXPECT_EQ(k.read(kConn, 120, buf.data(), &got), 1234);
        EXPECT_EQ(got, 0);
        // A size of 0 or no buffer: nothing sent.
        ctl.sim.clear_requests();
        EXPECT_EQ(k.read(kConn, 0, buf.data(), &got), 2);
        EXPECT_EQ(k.read(kConn, 10, nullptr, &got), 2);
        EXPECT_EQ(k.read(255, 10, buf.data(), &got), 9);
        EXPECT_TRUE(trace(ctl.sim).empty());
    }
}

// Every row must fail before anything is sent. The statuses differ by cause: 2 for a bad argument,
// 9 for a bad connection number, 501 for a message too long for the link.
TEST_F(TraceWatchdogTest, RefusedArgumentsSendNothing) {
    std::vector<uint16_t> sources(1021, 1);
    // The sources go as one byte block of at most 2044 bytes (1020 sources); the link carries 2044
    // bytes with the header, so 1018 to 1020 are its refusal (501), and nothing is sent either way.
    double d[4] = {};
    int16_t c[6] = {};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
    };
    // The block is 2 x Num + 4 bytes, so 1020 sources make 2044 and 1021 make 2046, which is
    // refused as an argument. The whole message is 2 x Num + 10, so 1018 sources already make 2046
    // and exceed the link.
    const Case cases[] = {
        {"1021 sources", [&] { return tob_trace_start(kConn, 1021, sources.data()); }, 2},
        {"1018 sources", [&] { return tob_trace_start(kConn, 1018, sources.data()); }, 501},
        {"1020 sources", [&] { return tob_trace_start(kConn, 1020, sources.data()); }, 501},
        {"null sources", [&] { return tob_trace_start(kConn, 2, nullptr); }, 2},
        {"null arrays", [&] { return tob_read_trace_data(kConn, 0, 2, d, d, nullptr, d, nullptr); }, 2},
        {"period NaN", [&] { return tob_set_watchdog_enable(kConn, std::nan(""), 1); }, 2},
        {"period inf", [&] { return tob_set_watchdog_enable_extern(kConn, 1, HUGE_VAL, 1); }, 2},
        // 256 would arrive as 0 and switch the watchdog off
        {"enable 256", [&] { return tob_set_watchdog_enable(kConn, 0.5, 256); }, 2},
        {"enable extern 256", [&] { return tob_set_watchdog_enable_extern(kConn, 1, 0.5, 256); }, 2},
        {"io check null", [&] { return tob_get_io_check_control(kConn, &c[0], &c[1], nullptr, &c[3], &c[4], &c[5]); },
         2},
        {"number start", [&] { return tob_trace_start(255, 1, sources.data()); }, 9},
        {"number config", [&] { return tob_trace_set_config(300, 0, 0, 0, 0, 0, 0, 0); }, 9},
        {"number flags", [&] { return tob_trace_get_flag(255, nullptr, nullptr, nullptr); }, 9},
        {"number watchdog", [&] { return tob_reset_watchdog_timer_extern(255, 1); }, 9},
        {"number io check", [&] { return tob_stop_io_check_control(255); }, 9},
        {"number fpga", [&] { return tob_fpga_set_uint32(255, 1, 1); }, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.call(), k.status);
    }
    // One check after the loop covers all rows, as the trace is not cleared between them. It has
    // to come before the start below, which does send.
    EXPECT_TRUE(trace(ctl.sim).empty());
    // The largest start that goes out: 2 x 1017 + 10 = 2044 bytes, exactly the link's limit.
    ASSERT_EQ(tob_trace_start(kConn, 1017, sources.data()), 0);
    EXPECT_EQ(ctl.sim.requests_for(5300).back().payload().size(), 2044u);
}

TEST_F(TraceWatchdogTest, MarkersAfterFailures) {
    // One failing reply for each of the four getters below, all of which read through command 1.
    for (int i = 0; i < 4; ++i) ctl.sim.script(1, Reply::status(17));
    uint16_t mask = 0;
    uint32_t v32 = 0;
    uint16_t v16 = 0;
    EXPECT_EQ(tob_get_watchdog_action_event(kConn, &mask), 0);
    // The getter returns 0 although the read failed, so the output is the only sign: 255 for a
    // mask, all ones for a register. A register that really holds all ones looks the same to the
    // caller.
    EXPECT_EQ(mask, 255);
    EXPECT_EQ(tob_get_watchdog_action_event_extern(kConn, 2, &mask), 0);
    EXPECT_EQ(mask, 255);
    EXPECT_EQ(tob_fpga_get_uint32(kConn, 4, &v32), 0);
    EXPECT_EQ(v32, 0xFFFFFFFFu);
    EXPECT_EQ(tob_fpga_get_uint16(kConn, 4, &v16), 0);
    EXPECT_EQ(v16, 0xFFFF);
    // A bad number is refused with nothing stored.
    v16 = 0x1234;
    v32 = 0x12345678;
    // The connection number is checked before any marker is written, so the caller's values
    // survive here, unlike after a failed read.
    EXPECT_EQ(tob_fpga_get_uint16(255, 4, &v16), 9);
    EXPECT_EQ(tob_fpga_get_uint32(255, 4, &v32), 9);
    EXPECT_EQ(v16, 0x1234);
    EXPECT_EQ(v32, 0x12345678u);

    // The other getters keep their outputs on failure.
    ctl.sim.script(439, Reply::status(17));
    double period = 3;
    uint16_t enable = 4;
    EXPECT_EQ(tob_get_watchdog_enable(kConn, &period, &enable), 17);
    EXPECT_EQ(period, 3);
    EXPECT_EQ(enable, 4);
}

// Compares the exact log text in three stages: mode 1 with successful calls, mode 0 where only
// failures show, and refused null outputs. The log mode is a global, so each stage depends on the
// value set before it.
TEST_F(TraceWatchdogTest, LogLines) {
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    // The line prints only the low 32 bits of the 64-bit condition, in hex: 0x1122334455667788
    // appears as 55667788.
    ASSERT_EQ(tob_trace_set_config(kConn, -1, 2, 3, 4, 5, -6, 0x1122334455667788LL), 0);
    ASSERT_EQ(tob_trace_data_start(kConn), 0);
    ASSERT_EQ(tob_set_watchdog_enable_extern(kConn, 2, 0.5, 1), 0);
    ASSERT_EQ(tob_set_watchdog_action_event(kConn, 9), 0);
    uint32_t v = 0;
    ASSERT_EQ(tob_fpga_set_uint32(kConn, 0x1A, 0xBEEF), 0);
    ASSERT_EQ(tob_fpga_get_uint32(kConn, 0x1A, &v), 0);
    // 120 waiting bytes against a buffer of 100 produce the line with RecvSize:0 and return:100.
    ctl.services.set_acquisition_data(Bytes(120, 1));
    int32_t got = 0;
    Bytes buf(100);
    EXPECT_EQ(tob_daq_get_data(kConn, 100, buf.data(), &got), 100);
    int16_t f[3] = {};
    // The null output is logged as 0. start_flag is 1 because the data start above is still in
    // effect.
    ASSERT_EQ(tob_trace_get_flag(kConn, &f[0], nullptr, &f[2]), 0);
    ASSERT_EQ(tob_set_io_check_control(kConn, 1, 2, 3, 4, 5, 6), 0);
    int16_t cfg = 0;
    // This successful call has no entry in the expected list, even though mode 1 is set.
    ASSERT_EQ(tob_trace_get_config(kConn, &cfg, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "tob_trace_set_config:ConnectNo:5,trace_cycle:-1,lost_handle:2,trace_type:3,trigger_object_index:4,"
                  "trigger_type:5,mask:-6,condition:55667788,return:0\r\n",
                  "tob_trace_data_start:ConnectNo:5,return:0\r\n",
                  "tob_set_watchdog_enable_extern:ConnectNo:5,index:2,timer_period:0.500000,enable:1,return:0\r\n",
                  "tob_set_watchdog_action_event:ConnectNo:5,event_mask:9,return:0\r\n",
                  "tob_fpga_set_uint32:ConnectNo:5,regaddr:1a,regvalue:beef,return:0\r\n",
                  "tob_fpga_get_uint32:ConnectNo:5,regaddr:1a,regvalue:beef,return:0\r\n",
                  "tob_daq_get_data:ConnectNo:5,BufSize:100,RecvSize:0,return:100\r\n",
                  "tob_trace_get_flag:ConnectNo:5,start_flag:1,triggered_flag:0,lost_flag:0,return:0\r\n",
                  "tob_set_io_check_control:ConnectNo:5,return:0\r\n",
              }));

    // Mode 0: failures only, so the always-0 getters never log.
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    DebugCapture quiet;
    // The read fails, but the getter still returns 0, and with failures-only logging that means no
    // line.
    ctl.sim.script(1, Reply::status(17));
    uint16_t v16 = 0;
    ASSERT_EQ(tob_fpga_get_uint16(kConn, 1, &v16), 0);
    // The register getters log only in the modes that log every call, a refused number included.
    EXPECT_EQ(tob_fpga_get_uint16(255, 1, nullptr), 9);
    EXPECT_EQ(tob_fpga_get_uint32(255, 1, &v), 9);
    EXPECT_EQ(tob_reset_watchdog_timer_extern(kConn, 1), 0);
    ctl.sim.script(736, Reply::status(17));
    EXPECT_EQ(tob_trace_data_stop(kConn), 17);
    EXPECT_EQ(quiet.calls(), (std::vector<std::string>{"tob_trace_data_stop:ConnectNo:5,return:17\r\n"}));
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture every;
    // v still holds 0xBEEF from the earlier read, because refused calls store nothing. The line
    // therefore shows the caller's old value beside return:9.
    EXPECT_EQ(tob_fpga_get_uint32(300, 0x2B, &v), 9);
    EXPECT_EQ(every.calls(),
              (std::vector<std::string>{"tob_fpga_get_uint32:ConnectNo:300,regaddr:2b,regvalue:beef,return:9\r\n"}));
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;

    // A null output of a getter is refused with nothing sent and logged as a failure (mode 0), the
    // enable getters' as the IO check getter's; the line shows what the caller holds.
    DebugCapture refusals;
    // The requests are not cleared here, so the total for the three commands is taken first and
    // must be the same after the refusals.
    const size_t sent =
        ctl.sim.requests_for(439).size() + ctl.sim.requests_for(419).size() + ctl.sim.requests_for(441).size();
    // 0.25 and 3 are values the lines can be recognised by: the output that was passed prints what
    // it holds, the null one prints 0.
    double period = 0.25;
    uint16_t on = 3;
    int16_t c[6] = {};
    EXPECT_EQ(tob_get_watchdog_enable(kConn, nullptr, &on), 2);
    EXPECT_EQ(tob_get_watchdog_enable(kConn, &period, nullptr), 2);
    EXPECT_EQ(tob_get_watchdog_enable_extern(kConn, 4, nullptr, &on), 2);
    EXPECT_EQ(tob_get_watchdog_enable_extern(kConn, 4, &period, nullptr), 2);
    EXPECT_EQ(tob_get_io_check_control(kConn, &c[0], nullptr, &c[2], &c[3], &c[4], &c[5]), 2);
    EXPECT_EQ(ctl.sim.requests_for(439).size() + ctl.sim.requests_for(419).size() + ctl.sim.requests_for(441).size(),
              sent);
    EXPECT_EQ(refusals.calls(),
              (std::vector<std::string>{
                  "tob_get_watchdog_enable:ConnectNo:5,timer_period:0.000000,enable:3,return:2\r\n",
                  "tob_get_watchdog_enable:ConnectNo:5,timer_period:0.250000,enable:0,return:2\r\n",
                  "tob_get_watchdog_enable_extern:ConnectNo:5,index:4,timer_period:0.000000,enable:3,return:2\r\n",
                  "tob_get_watchdog_enable_extern:ConnectNo:5,index:4,timer_period:0.250000,enable:0,return:2\r\n",
                  "tob_get_io_check_control:ConnectNo:5,return:2\r\n",
              }));
}
}  // namespace MH_TEST_UNIT
}  // namespace
