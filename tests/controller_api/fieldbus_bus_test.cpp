// Fieldbus bus control and diagnostics through the exported calls against a simulated EtherCAT
// master: the PDO trace read in chunks, offsets in thousandths, axis information, scans and
// slave information, PDO extra words, registers, and the call-log lines of the section.
#include <algorithm>
#include <cmath>
#include <functional>

#include "motionhost/fexs.h"
#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::Reply;
using mh::sim::ScannedSlave;

// Runs the exported fexs_ calls over connection kConn against a simulated controller, and checks
// both what the caller receives and what was sent. Answers come either from the model behind
// bus(), which keeps state set by a test or by an earlier call, or from ctl.sim.script(), which
// lines up a hand-made reply for one command number. Sent requests pile up until clear_requests(),
// so a test that looks at a whole sequence clears them first. Outputs are preset to odd values
// such as 77 or 0xEE so that an untouched one can be told from a written one.
class FieldbusBusTest : public RoadTest {
protected:
    // The axis count is taken from info() after open(), so that the model's own replies cover the
    // same axes the tests count with m_wTotalAxes.
    void SetUp() override {
        RoadTest::SetUp();
        open(mh::sim::personas::ethercat());
        ctl.fieldbus.set_axis_count(info().m_wTotalAxes);
    }
    // A reference into the fixture's own model, so a change made through it shows in the next call
    // of the same test.
    mh::sim::ControllerFieldbusModel& bus() { return ctl.fieldbus; }

    // (start, count) of every trace chunk sent.
    std::vector<std::pair<int32_t, int32_t>> chunks() const {
        // Each request carries three bytes first, then the start and the count as 32-bit
        // little-endian numbers at 3 and 7. They are put together from two 16-bit halves, low half
        // first: the bytes 13 00 00 00 (hex) at 3 give 19.
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& r : ctl.sim.requests_for(1067)) {
            const auto a = r.args();
            out.emplace_back(static_cast<int32_t>(le16(a, 3) | le16(a, 5) << 16),
                             static_cast<int32_t>(le16(a, 7) | le16(a, 9) << 16));
        }
        return out;
    }
};

TEST_F(FieldbusBusTest, PdoTraceReadInChunksOf19) {
    // The model holds 100 records of 12 bytes and the call asks for 40, so the request is the
    // limit here, not the stock.
    bus().set_trace(100, 12);
    // One byte more than the 40 * 12 = 480 expected, as a guard against a write past the end.
    std::vector<uint8_t> data(40 * 12 + 1, 0xEE);
    int32_t bytes = 0;
    ASSERT_EQ(fexs_read_pdo_trace_data(kConn, 2, 1001, 0xFFFF, 40, &bytes, data.data()), 0);
    EXPECT_EQ(bytes, 480);
    // 40 records split as 19 + 19 + 2; each start is the sum of the counts before it.
    EXPECT_EQ(chunks(), (std::vector<std::pair<int32_t, int32_t>>{{0, 19}, {19, 19}, {38, 2}}));
    // Every byte is compared with the model's pattern for its record and place, which would show a
    // chunk stored at the wrong offset, for instance the second one not beginning at byte 19 * 12
    // = 228.
    for (uint32_t i = 0; i < 40; ++i)
        for (uint32_t j = 0; j < 12; ++j)
            ASSERT_EQ(data[i * 12 + j], mh::sim::ControllerFieldbusModel::trace_byte(i, j));
    EXPECT_EQ(data[480], 0xEE);
    // Asking for more than is held reads what is held; none reads nothing.
    ctl.sim.clear_requests();
    // Only 3 records are held, so a request for 40 yields 3 * 12 = 36 bytes and still status 0.
    bus().set_trace(3, 12);
    ASSERT_EQ(fexs_read_pdo_trace_data(kConn, 2, 1001, 0, 40, &bytes, data.data()), 0);
    EXPECT_EQ(bytes, 36);
    ctl.sim.clear_requests();
    ASSERT_EQ(fexs_read_pdo_trace_data(kConn, 2, 1001, 0, 0, &bytes, data.data()), 0);
    EXPECT_EQ(bytes, 0);
    // The held count is asked for even when no record is wanted, but no chunk request (1067)
    // follows it.
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{1068}));
    // Records of 0 bytes: the chunks are asked all the same, and no byte comes.
    ctl.sim.clear_requests();
    std::fill(data.begin(), data.end(), 0xEE);
    bytes = 77;
    // Held count 30 and record size 0, in the second and third 32-bit words. The split follows the
    // record count and not the byte count, hence 19 and 11.
    ctl.sim.script(1068, Reply::ok(cat({le(0, 4), le(30, 4), le(0, 4)})));
    // A chunk reply starts with its length in bytes as a 32-bit number; here that is 0 and nothing
    // comes after it. Two are lined up, one for each chunk.
    ctl.sim.script(1067, Reply::ok(le(0, 4)));
    ctl.sim.script(1067, Reply::ok(le(0, 4)));
    ASSERT_EQ(fexs_read_pdo_trace_data(kConn, 2, 1001, 0, 40, &bytes, data.data()), 0);
    // The output goes from 77 to 0: an empty but successful read does write the byte count, unlike
    // the refusals in the next test.
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(chunks(), (std::vector<std::pair<int32_t, int32_t>>{{0, 19}, {19, 11}}));
    EXPECT_EQ(data[0], 0xEE);
}

TEST_F(FieldbusBusTest, PdoTraceReadRefusals) {
    std::vector<uint8_t> data(4096);
    int32_t bytes = 0;
    // Builds the answer to 1068: a first word the reader does not hand out, then the records held
    // and the bytes per record.
    const auto count_reply = [](uint32_t held, uint32_t size) {
        return Reply::ok(cat({le(0, 4), le(held, 4), le(size, 4)}));
    };
    // One row per way to fail. A row with no replies has to be refused on its arguments, one reply
    // stops the call after the count, and two let it reach the first chunk. The limit row
    // multiplies 0x7FFFFFFF records by 107 bytes, which does not fit the int32_t byte count. In
    // the short row 2 records of 12 bytes announce 24 bytes and only 23 arrive.
    struct Case {
        const char* name;
        // Order matters: the first goes to 1068 and the second to 1067, whichever row it is.
        std::vector<Reply> replies;  // for 1068, then 1067
        int32_t num;
        uint16_t status;
    } cases[] = {
        {"negative count", {}, -1, 2},
        {"record above 107 bytes", {count_reply(10, 108)}, 1, 18},
        {"negative record size", {count_reply(10, 0xFFFFFFFF)}, 1, 18},
        {"more bytes than a count holds", {count_reply(0x7FFFFFFF, 107)}, 0x7FFFFFFF, 2},
        {"chunk short", {count_reply(10, 12), Reply::ok(cat({le(24, 4), Bytes(23, 1)}))}, 2, 18},
        {"chunk fails", {count_reply(10, 12), Reply::status(7)}, 2, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        if (!c.replies.empty()) ctl.sim.script(1068, c.replies[0]);
        if (c.replies.size() > 1) ctl.sim.script(1067, c.replies[1]);
        // Preset again for each row, because every failure must leave the caller's byte count as
        // it was.
        bytes = 77;
        EXPECT_EQ(fexs_read_pdo_trace_data(kConn, 2, 1, 0, c.num, &bytes, data.data()), c.status);
        EXPECT_EQ(bytes, 77);
    }
    EXPECT_EQ(fexs_read_pdo_trace_data(kConn, 2, 1, 0, 1, nullptr, data.data()), 2);
}

TEST_F(FieldbusBusTest, PdoTraceSettings) {
    // Two parallel arrays, one entry of each per traced item; 0x120 needs more than one byte, so a
    // value cut to 8 bits would come back as 0x20.
    const uint16_t a[2] = {0x6064, 0x606C}, b[2] = {0x20, 0x120};
    ASSERT_EQ(fexs_start_pdo_trace(kConn, 2, 1001, 2, 5, a, b), 0);
    // The settings are read back from what the start call stored in the model, not from a scripted
    // reply.
    uint16_t n = 0, ra[508] = {}, rb[508] = {};
    int32_t option = 0;
    ASSERT_EQ(fexs_get_pdo_trace(kConn, 2, 1001, &n, &option, ra, rb), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(option, 5);
    EXPECT_EQ(ra[1], 0x606C);
    EXPECT_EQ(rb[1], 0x120);
    // A missing array or output is answered with 2, also when the other pointers are good.
    EXPECT_EQ(fexs_start_pdo_trace(kConn, 2, 1001, 2, 5, nullptr, b), 2);
    EXPECT_EQ(fexs_get_pdo_trace(kConn, 2, 1001, &n, nullptr, ra, rb), 2);
    int32_t records = 0;
    EXPECT_EQ(fexs_get_pdo_trace_num(kConn, 2, 1001, &records, nullptr), 2);
    // The trigger reply is 9 bytes: two 16-bit words, a signed 32-bit value and a single byte.
    ctl.sim.script(1064, Reply::ok(cat({le(1, 2), le(2, 2), le(static_cast<uint32_t>(-3), 4), Bytes{200}})));
    uint16_t t1 = 0, t2 = 0;
    int32_t t3 = 0;
    int16_t t4 = 0;
    ASSERT_EQ(fexs_get_pdo_trace_trig_para(kConn, 2, 1001, &t1, &t2, &t3, &t4), 0);
    EXPECT_EQ(t3, -3);
    // The last byte is widened without a sign: 200 stays 200 in the int16_t and does not become
    // -56.
    EXPECT_EQ(t4, 200);
}

TEST_F(FieldbusBusTest, OffsetsInThousandths) {
    const uint16_t total = info().m_wTotalAxes;
    // The wire value is the position times 1000, rounded with halves going away from zero: 1.2345
    // gives 1234.5 and so 1235, and -0.0005 gives -0.5 and so -1. Cutting off the fraction would
    // give 1234 and 0.
    for (const auto& [value, wire] : {std::pair{1.2345, int64_t{1235}}, std::pair{-1.2345, int64_t{-1235}},
                                      std::pair{0.0, int64_t{0}}, std::pair{-0.0005, int64_t{-1}}}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(fexs_set_offset_pos(kConn, 1, value), 0);
        // The 64-bit value comes first and the axis follows in one byte. The read command 1057
        // sends its axis in two bytes, as the hand-made replies below show.
        EXPECT_EQ(last_args(ctl.sim, 1056), cat({le(static_cast<uint64_t>(wire), 8), Bytes{1}}));
        double back = 99;
        ASSERT_EQ(fexs_get_offset_pos(kConn, 1, &back), 0);
        // The caller gets the rounded value back, 1.235 for 1.2345, since the controller only
        // holds thousandths.
        EXPECT_DOUBLE_EQ(back, static_cast<double>(wire) / 1000.0);
    }
    ctl.sim.clear_requests();
    // Setter and getter refuse differently. The setter answers 2 for a bad connection, an axis
    // equal to the axis count (the first invalid one) or a value that is not a number. The getter
    // answers 0 and leaves the output alone, so its status does not tell a caller that nothing was
    // read.
    EXPECT_EQ(fexs_set_offset_pos(255, 1, 1.0), 2);
    EXPECT_EQ(fexs_set_offset_pos(kConn, total, 1.0), 2);
    EXPECT_EQ(fexs_set_offset_pos(kConn, 1, std::nan("")), 2);
    double unchanged = 5.5;
    EXPECT_EQ(fexs_get_offset_pos(kConn, total, &unchanged), 0);
    EXPECT_EQ(fexs_get_offset_pos(255, 0, &unchanged), 0);
    EXPECT_EQ(unchanged, 5.5);
    EXPECT_TRUE(trace(ctl.sim).empty());
    // A reply short of the i64 leaves the value; a failed read gives 0.0.
    ctl.sim.script(1057, Reply::ok(Bytes(7, 0x11)));
    EXPECT_EQ(fexs_get_offset_pos(kConn, 1, &unchanged), 18);
    EXPECT_EQ(unchanged, 5.5);
    // The failed reply carries 5000, which would read as 5.0; the 0.0 below shows that data behind
    // a failure status is not used.
    ctl.sim.script(1057, Reply::status(4, le(5000, 8)));
    EXPECT_EQ(fexs_get_offset_pos(kConn, 1, &unchanged), 4);
    EXPECT_EQ(unchanged, 0.0);
    // The data offset time the same way, with -1 for a failed read.
    int32_t offset_us = 55;
    ctl.sim.script(1, Reply::ok(Bytes(3, 0x11)));
    EXPECT_EQ(fexs_get_data_offset_time(kConn, &offset_us), 18);
    EXPECT_EQ(offset_us, 55);
    // Here too the failed reply carries a plausible value, 1000, and the caller still gets -1.
    ctl.sim.script(1, Reply::status(17, le(1000, 4)));
    EXPECT_EQ(fexs_get_data_offset_time(kConn, &offset_us), 17);
    EXPECT_EQ(offset_us, -1);
}

// Bus control and diagnostic replies laid out by hand, each field at a width or sign edge, as
// the caller receives them.
TEST_F(FieldbusBusTest, RepliesLaidOutByHand) {
    int16_t i16 = 0;
    int32_t i32 = 0;
    uint16_t u16 = 0;
    // 0x8002 is 32770 unsigned and -32766 as an int16_t, so the sign bit has to survive the copy.
    ctl.sim.script(1008, Reply::ok(le(0x8002, 2)));
    ASSERT_EQ(fexs_stop_etc(kConn, &i16), 0);
    EXPECT_EQ(i16, -32766);
    ctl.sim.script(1019, Reply::ok(le(0xFFFF, 2)));
    ASSERT_EQ(fexs_get_controller_workmode(kConn, &i16), 0);
    EXPECT_EQ(i16, -1);
    ctl.sim.script(1006, Reply::ok(le(0x80000007, 4)));
    ASSERT_EQ(fexs_get_cycletime(kConn, 2, &i32), 0);
    // The port number 2 given by the caller is not sent; the request has no arguments.
    EXPECT_EQ(last_args(ctl.sim, 1006), Bytes{});
    EXPECT_EQ(i32, INT32_MIN + 7);
    ctl.sim.script(1052, Reply::ok(le(0xFFFFFFF9, 4)));
    ASSERT_EQ(fexs_get_cmdcycletime(kConn, 2, &i32), 0);
    EXPECT_EQ(i32, -7);
    ctl.sim.script(1091, Reply::ok(le(0xFF08, 2)));
    ASSERT_EQ(fexs_get_slave_state(kConn, 0x1234, &u16), 0);
    EXPECT_EQ(last_args(ctl.sim, 1091), le(0x1234, 2));
    EXPECT_EQ(u16, 0xFF08);
    ctl.sim.script(1, Reply::ok(le(0xFFFFFC18, 4)));
    ASSERT_EQ(fexs_get_data_offset_time(kConn, &i32), 0);
    // Command 1 serves several getters. Its first word selects the value, 512 here and 5000 for
    // the error checks below, and the second word is 0 or the channel.
    EXPECT_EQ(last_args(ctl.sim, 1), cat({le(512, 2), le(0, 2)}));
    EXPECT_EQ(i32, -1000);
    ctl.sim.script(1, Reply::ok(le(0x80000000, 4)));
    ASSERT_EQ(fexs_get_error_checktimes(kConn, 3, &i32), 0);
    EXPECT_EQ(last_args(ctl.sim, 1), cat({le(5000, 2), le(3, 2)}));
    EXPECT_EQ(i32, INT32_MIN);
    ctl.sim.script(1071, Reply::ok(le(0xC001, 2)));
    ASSERT_EQ(fexs_get_fieldbus_error_switch(kConn, 0x0102, &u16), 0);
    EXPECT_EQ(last_args(ctl.sim, 1071), le(0x0102, 2));
    EXPECT_EQ(u16, 0xC001);

    // Times: two i32 and a u64 cycle count above 32 bits.
    int32_t avg = 0, max = 0;
    uint64_t cycles = 0;
    // The count has bits set above 32 and in the top place, so both a cut to 32 bits and a signed
    // reading on the way would change it.
    ctl.sim.script(1018, Reply::ok(cat({le(0xFFFFFFFE, 4), le(0x7FFFFFFF, 4), le(0x8000000100000002ull, 8)})));
    ASSERT_EQ(fexs_get_consume_time_fieldbus(kConn, 2, &avg, &max, &cycles), 0);
    EXPECT_EQ(avg, -2);
    EXPECT_EQ(max, INT32_MAX);
    EXPECT_EQ(cycles, 0x8000000100000002ull);
    ctl.sim.script(1030, Reply::ok(cat({le(0x80000000, 4), le(0xFFFFFFFF, 4), le(0xFEDCBA9876543210ull, 8)})));
    ASSERT_EQ(fexs_get_perline_time(kConn, 0x0203, &avg, &max, &cycles), 0);
    EXPECT_EQ(last_args(ctl.sim, 1030), le(0x0203, 2));
    EXPECT_EQ(avg, INT32_MIN);
    EXPECT_EQ(max, -1);
    EXPECT_EQ(cycles, 0xFEDCBA9876543210ull);

    // The offset: an i64 of thousandths, beyond 32 bits and negative.
    double offset = 0;
    ctl.sim.script(1057, Reply::ok(le(static_cast<uint64_t>(-5000000000123ll), 8)));
    ASSERT_EQ(fexs_get_offset_pos(kConn, 1, &offset), 0);
    EXPECT_EQ(last_args(ctl.sim, 1057), le(1, 2));
    // An exact comparison holds: the integer fits a double without loss, and one division by 1000
    // rounds to the same double as the literal.
    EXPECT_EQ(offset, -5000000000.123);

    // Drive parameters and the bus log.
    ctl.sim.script(1045, Reply::ok(le(0xFFFFFF00, 4)));
    ASSERT_EQ(fexs_read_parameter(kConn, 0x102, 0x304, 0x506, &i32), 0);
    // Three arguments with different high and low bytes show a swapped order as well as swapped
    // bytes.
    EXPECT_EQ(last_args(ctl.sim, 1045), cat({le(0x102, 2), le(0x304, 2), le(0x506, 2)}));
    EXPECT_EQ(i32, -256);
    ctl.sim.script(1046, Reply::ok(le(0x80000001, 4)));
    ASSERT_EQ(fexs_read_parameter_attributes(kConn, 1, 2, 3, &i32), 0);
    EXPECT_EQ(i32, INT32_MIN + 1);
    uint64_t record[4] = {};
    // A log record is four unsigned 64-bit numbers, 32 bytes in all; the request sends a third
    // word of 0 after the caller's two.
    ctl.sim.script(1050, Reply::ok(cat({le(0x8877665544332211ull, 8), le(0xFFFFFFFFFFFFFFFEull, 8),
                                        le(0x0102030405060708ull, 8), le(0x1000000000000001ull, 8)})));
    ASSERT_EQ(fexs_get_log(kConn, 0x0A0B, 0x0C0D, record), 0);
    EXPECT_EQ(last_args(ctl.sim, 1050), cat({le(0x0A0B, 2), le(0x0C0D, 2), le(0, 2)}));
    EXPECT_EQ(record[0], 0x8877665544332211ull);
    EXPECT_EQ(record[1], 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(record[3], 0x1000000000000001ull);
    ctl.sim.script(1053, Reply::ok(le(0xFFFFFFFD, 4)));
    ASSERT_EQ(fexs_get_log_state(kConn, 5, &i32), 0);
    EXPECT_EQ(last_args(ctl.sim, 1053), (Bytes{0x05}));
    EXPECT_EQ(i32, -3);

    // PDO trace: the count and record size, and the state.
    int32_t records = 0, size = 0;
    // The first word is set to a striking value because it must not reach either output; the count
    // starts at byte 4 and the size at byte 8.
    ctl.sim.script(1068, Reply::ok(cat({le(0xDEADBEEF, 4), le(0x01020304, 4), le(0x6B, 4)})));
    ASSERT_EQ(fexs_get_pdo_trace_num(kConn, 2, 0x1234, &records, &size), 0);
    EXPECT_EQ(last_args(ctl.sim, 1068), cat({Bytes{2}, le(0x1234, 2)}));
    EXPECT_EQ(records, 0x01020304);
    EXPECT_EQ(size, 0x6B);
    ctl.sim.script(1069, Reply::ok(le(0x8421, 2)));
    ASSERT_EQ(fexs_get_pdo_trace_state(kConn, 2, 1001, &u16), 0);
    EXPECT_EQ(u16, 0x8421);
    uint16_t t1 = 0, t2 = 0;
    int16_t t4 = 0;
    ctl.sim.script(1064, Reply::ok(cat({le(0xFFFE, 2), le(0x8001, 2), le(0x80000000, 4), Bytes{0xFF}})));
    ASSERT_EQ(fexs_get_pdo_trace_trig_para(kConn, 2, 1001, &t1, &t2, &i32, &t4), 0);
    EXPECT_EQ(t1, 0xFFFE);
    EXPECT_EQ(t2, 0x8001);
    EXPECT_EQ(i32, INT32_MIN);
    // The byte 0xFF arrives as 255 and not as -1, the same widening without a sign as in the
    // settings test.
    EXPECT_EQ(t4, 255);
    uint16_t n = 0;
    int32_t option = 0;
    uint16_t item1[8] = {}, item2[8] = {};
    // After the item count and the 32-bit option the two lists are interleaved: item1[0],
    // item2[0], item1[1], item2[1]. Read as one list after the other, item1[1] would be 0x8010.
    ctl.sim.script(
        1062,
        Reply::ok(cat({le(2, 2), le(0xFFFFFF80, 4), le(0x6041, 2), le(0x8010, 2), le(0x606C, 2), le(0xFF20, 2)})));
    ASSERT_EQ(fexs_get_pdo_trace(kConn, 2, 1001, &n, &option, item1, item2), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(option, -128);
    EXPECT_EQ(item1[0], 0x6041);
    EXPECT_EQ(item2[0], 0x8010);
    EXPECT_EQ(item1[1], 0x606C);
    EXPECT_EQ(item2[1], 0xFF20);

    // The bus error state: three u16 and an i32; the history in 10-byte records from data 8.
    uint16_t ax = 0, type = 0, slave = 0;
    ctl.sim.script(1059, Reply::ok(cat({le(0x8003, 2), le(0xFFF1, 2), le(0x03EB, 2), le(0xFFFFFFF0, 4)})));
    ASSERT_EQ(fexs_get_current_fieldbus_state_info(kConn, 2, &ax, &type, &slave, &i32), 0);
    EXPECT_EQ(last_args(ctl.sim, 1059), (Bytes{0x02}));
    EXPECT_EQ(ax, 0x8003);
    EXPECT_EQ(type, 0xFFF1);
    EXPECT_EQ(slave, 0x03EB);
    EXPECT_EQ(i32, -16);
    int32_t total = 0;
    uint32_t count = 0;
    uint16_t axes[4] = {}, types[4] = {}, slaves[4] = {};
    int32_t codes[4] = {};
    // 28 bytes: the total at 0, the number of records that follow at 4, then records at 8 and 18.
    // Each record has three 16-bit words and a signed 32-bit code, which starts 6 bytes in and so
    // is not aligned to 4 in the second record's case or the first's.
    ctl.sim.script(1060,
                   Reply::ok(cat({le(0xFFFFFFFF, 4), le(2, 4), le(0x8001, 2), le(0x0002, 2), le(0x03E9, 2),
                                  le(0x80000000, 4), le(0x0007, 2), le(0xFFFF, 2), le(0x07D0, 2), le(0x7FFFFFFF, 4)})));
    ASSERT_EQ(fexs_get_detail_fieldbus_state_info(kConn, 1, 0x01020304, &total, &count, axes, types, slaves, codes), 0);
    EXPECT_EQ(last_args(ctl.sim, 1060), cat({Bytes{1}, le(0x01020304, 4)}));
    EXPECT_EQ(total, -1);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(axes[0], 0x8001);
    EXPECT_EQ(types[0], 2);
    EXPECT_EQ(slaves[0], 0x03E9);
    EXPECT_EQ(codes[0], INT32_MIN);
    EXPECT_EQ(axes[1], 7);
    EXPECT_EQ(types[1], 0xFFFF);
    EXPECT_EQ(slaves[1], 0x07D0);
    EXPECT_EQ(codes[1], INT32_MAX);
}

TEST_F(FieldbusBusTest, AxisInformationOfEveryAxis) {
    const uint16_t total = info().m_wTotalAxes;
    uint16_t types[64];
    std::fill(std::begin(types), std::end(types), uint16_t{0xEEEE});
    // 255 as the axis asks for all axes at once, and the caller's array is then indexed by axis
    // number.
    ASSERT_EQ(fexs_get_axis_type(kConn, 255, types), 0);
    // The controller's axes are filled; the entries past them are the caller's and stay.
    for (uint16_t i = 0; i < 64; ++i) EXPECT_EQ(types[i], i < total ? 1 : 0xEEEE) << i;
    uint16_t address[64], second[64];
    std::fill(std::begin(address), std::end(address), uint16_t{0xEEEE});
    std::fill(std::begin(second), std::end(second), uint16_t{0xEEEE});
    ASSERT_EQ(fexs_get_axis_node_address(kConn, 255, address, second), 0);
    // The model gives axis i the address 1000 + i, so the last entry shows that the whole list was
    // taken, not just its start.
    EXPECT_EQ(address[total - 1], 1000 + total - 1);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(address[total], 0xEEEE);
    EXPECT_EQ(second[total], 0xEEEE);
    // Laid out by hand: the addresses, then the second words, m_wTotalAxes of each.
    Bytes words;
    // Two separate blocks and not pairs: with 4 axes the second words would begin at word 4.
    // Different bases, 0xA000 and 0xB000, show a reader that starts the second block in the wrong
    // place.
    for (uint16_t i = 0; i < total; ++i) words = cat({words, le(0xA000u + i, 2)});
    for (uint16_t i = 0; i < total; ++i) words = cat({words, le(0xB000u + i, 2)});
    ctl.sim.script(1022, Reply::ok(words));
    ASSERT_EQ(fexs_get_axis_node_address(kConn, 255, address, second), 0);
    EXPECT_EQ(last_args(ctl.sim, 1022), le(255, 2));
    EXPECT_EQ(address[0], 0xA000);
    EXPECT_EQ(address[total - 1], 0xA000 + total - 1);
    EXPECT_EQ(second[0], 0xB000);
    EXPECT_EQ(second[total - 1], 0xB000 + total - 1);
    EXPECT_EQ(address[total], 0xEEEE);
    EXPECT_EQ(second[total], 0xEEEE);
    // For a single axis the reply is one word of each kind, and the result lands in entry 0
    // whatever the axis number, here 3.
    ctl.sim.script(1022, Reply::ok({0x34, 0x92, 0x78, 0xF6}));
    ASSERT_EQ(fexs_get_axis_node_address(kConn, 3, address, second), 0);
    EXPECT_EQ(address[0], 0x9234);
    EXPECT_EQ(second[0], 0xF678);
    // The axis has to be enabled first; the model then reports state 8 for it.
    ASSERT_EQ(fexs_set_axis_enable(kConn, 1), 0);
    uint16_t state = 0;
    ASSERT_EQ(fexs_get_axis_state_machine(kConn, 1, &state), 0);
    EXPECT_EQ(state, 8);
    EXPECT_EQ(fexs_get_axis_type(kConn, 1, nullptr), 9);
    // An all-axes reply past 64 axes: 100.
    ctl.sim.script(1009, Reply::ok(Bytes(258, 1)));
    EXPECT_EQ(fexs_get_axis_type(kConn, 255, types), 100);
}

TEST_F(FieldbusBusTest, ScanAndSlaveInformation) {
    std::vector<ScannedSlave> slaves;
    // The slaves differ only through i, so finding 69 in the last record shows that the order was
    // kept up to the end. 70 is also more than two packets of 32.
    for (uint16_t i = 0; i < 70; ++i) slaves.push_back({0x1DD, 0x10000u + i, 0x20, i});
    bus().set_slaves(slaves);
    // 1024 places of 24 bytes each.
    std::vector<uint8_t> buf(24576, 0);
    uint16_t count = 0;
    ASSERT_EQ(fexs_start_connect(kConn, 2, buf.data(), &count), 0);
    EXPECT_EQ(count, 70);
    EXPECT_EQ(le16(buf, 8 + 24 * 69), 69);
    uint32_t total = 0;
    ctl.sim.clear_requests();
    std::fill(buf.begin(), buf.end(), 0);
    ASSERT_EQ(fexs_start_connect_ex(kConn, 2, buf.data(), &total), 0);
    EXPECT_EQ(total, 70u);
    std::vector<uint16_t> packets;
    for (const auto& r : ctl.sim.requests_for(1089)) packets.push_back(le16(r.args(), 2));
    // Packet 0 asks for the number of slaves, then 70 records take three packets of 32, 32 and 6.
    EXPECT_EQ(packets, (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(le16(buf, 20 + 24 * 69), 69);
    // Slave texts: none gives "0", a text comes with its count.
    uint8_t text[998] = {};
    ASSERT_EQ(fexs_get_slave_name_info(kConn, 2, text, &count), 0);
    EXPECT_EQ(count, 0);
    // With no texts the buffer still receives a terminated string, while the count says 0.
    EXPECT_STREQ(reinterpret_cast<char*>(text), "0");
    // The length is given because a plain C string would end at the first zero byte. "Drive A"
    // with its terminator takes 8 bytes, which is why the second text is looked for at 8.
    bus().set_info_text(1041, 2, std::string("Drive A\0IO B\0", 14));
    ASSERT_EQ(fexs_get_slave_name_info(kConn, 2, text, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(reinterpret_cast<char*>(text) + 8, "IO B");
    EXPECT_EQ(fexs_get_vendor_info(kConn, 2, text, nullptr), 2);
}

// An extended scan of more records than the 1024 places of pData: the packets that fill the
// places are read and the controller's total is handed back with 100. Records laid out by hand,
// 32 to a packet behind its count and two bytes that are not copied.
TEST_F(FieldbusBusTest, ExtendedScanBeyondItsPlaces) {
    // The last term keeps records 256 apart different: 256 * 31 is 0 modulo 256, so without it
    // record 256 would look like record 0. With it their first bytes are 2 and 1.
    const auto record_byte = [](uint32_t record, uint32_t j) {
        return static_cast<uint8_t>(record * 31 + j * 7 + (record >> 8) + 1);
    };
    // 1025 records would need 33 data packets, one more than the 32 that fill the 1024 places.
    ctl.sim.script(1089, Reply::ok(cat({le(1025, 2), le(0xBEEF, 2)})));
    for (uint32_t k = 1; k <= 32; ++k) {
        Bytes data = cat({le(32, 2), le(0xBEEF, 2)});
        for (uint32_t r = (k - 1) * 32; r < k * 32; ++r)
            for (uint32_t j = 0; j < 24; ++j) data.push_back(record_byte(r, j));
        ctl.sim.script(1089, Reply::ok(data));
    }
    ctl.sim.clear_requests();
    // Room for two further records behind the places, kept at 0xEE to show that record 1025 is not
    // written.
    std::vector<uint8_t> buf(24576 + 48, 0xEE);
    uint32_t total = 777;
    EXPECT_EQ(fexs_start_connect_ex(kConn, 2, buf.data(), &total), 100);
    EXPECT_EQ(total, 1025u);
    const auto sent = ctl.sim.requests_for(1089);
    // One request for the count and 32 for data; the packet for record 1025 is not asked for. This
    // must stop the test on failure, as the loop below indexes sent up to 32.
    ASSERT_EQ(sent.size(), 33u);
    for (uint16_t k = 0; k <= 32; ++k) {
        const auto args = sent[k].args();
        EXPECT_EQ(Bytes(args.begin(), args.end()), cat({le(2, 2), le(k, 2), le(0, 2)})) << k;
    }
    for (uint32_t r = 0; r < 1024; ++r)
        for (uint32_t j = 0; j < 24; ++j) ASSERT_EQ(buf[r * 24 + j], record_byte(r, j)) << r << " " << j;
    for (size_t i = 24576; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xEE) << i;
    // Packets that end before the places are filled: 18, nothing written.
    ctl.sim.script(1089, Reply::ok(le(1100, 2)));
    ctl.sim.script(1089, Reply::ok(cat({le(1, 2), le(0, 2), Bytes(24, 0x42)})));
    for (uint32_t k = 2; k <= 35; ++k) ctl.sim.script(1089, Reply::ok(cat({le(0, 2), le(0, 2)})));
    std::fill(buf.begin(), buf.end(), 0xEE);
    total = 777;
    EXPECT_EQ(fexs_start_connect_ex(kConn, 2, buf.data(), &total), 18);
    EXPECT_EQ(total, 777u);
    // Packet 1 did deliver a record of 0x42 bytes, yet the caller's buffer is untouched: records
    // must not be copied out before the scan is known to be complete.
    EXPECT_EQ(buf[0], 0xEE);
}

TEST_F(FieldbusBusTest, PdoExtraWordsAndRegisters) {
    // One 32-bit value covers two 16-bit words; it is read back low word first.
    ASSERT_EQ(fexs_write_rxpdo_extra(kConn, 2, 0x40, 2, 0xAABBCCDD), 0);
    uint16_t words[2] = {};
    ASSERT_EQ(fexs_read_rxpdo_extra(kConn, 2, 0x40, 2, words), 0);
    EXPECT_EQ(words[0], 0xCCDD);
    EXPECT_EQ(words[1], 0xAABB);
    // The array has room for 2 words only, so 1020 has to be refused before anything is copied.
    EXPECT_EQ(fexs_read_txpdo_extra(kConn, 2, 0x40, 1020, words), 2);
    // Either read takes a null pData: the words are read and dropped.
    for (const uint16_t command : {uint16_t{1035}, uint16_t{1036}}) {
        SCOPED_TRACE(command);
        ctl.sim.script(command, Reply::ok(cat({le(0x1234, 2), le(0xFEDC, 2)})));
        EXPECT_EQ(command == 1035 ? fexs_read_rxpdo_extra(kConn, 0xF2, 0xABCD, 2, nullptr)
                                  : fexs_read_txpdo_extra(kConn, 0xF2, 0xABCD, 2, nullptr),
                  0);
        // The offset is sent in 32 bits although the caller's value here fits 16, and the word
        // count in 16.
        EXPECT_EQ(last_args(ctl.sim, command), cat({Bytes{0xF2}, le(0xABCD, 4), le(2, 2)}));
    }
    const uint8_t reg[3] = {1, 2, 3};
    ASSERT_EQ(fexs_ecat_write_slave_register(kConn, 1001, 0x100, 3, reg), 0);
    const auto sent = ctl.sim.requests_for(1097).back().args();
    // Three bytes are padded to two whole words, so the request is 6 + 4 = 10 bytes.
    EXPECT_EQ(sent.size(), 10u);  // three header words, two data words
    uint8_t back[3] = {};
    ASSERT_EQ(fexs_ecat_read_slave_register(kConn, 1001, 0x100, 3, back), 0);
    EXPECT_EQ(Bytes(back, back + 3), Bytes(reg, reg + 3));
    // reg holds 3 bytes, so a length of 501 must be refused before the source is read.
    EXPECT_EQ(fexs_ecat_write_slave_register(kConn, 1001, 0, 501, reg), 2);
    uint64_t record[4];
    EXPECT_EQ(fexs_get_log(kConn, 1, 2, nullptr), 2);
    ctl.sim.script(1050, Reply::ok(cat({le(1, 8), le(2, 8), le(3, 8), le(4, 8)})));
    ASSERT_EQ(fexs_get_log(kConn, 1, 2, record), 0);
    EXPECT_EQ(record[3], 4u);
}

TEST_F(FieldbusBusTest, IrregularCallLogLines) {
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    ctl.sim.script(1052, Reply::ok(le(4, 4)));
    int32_t ratio = 0;
    ASSERT_EQ(fexs_get_cmdcycletime(kConn, 2, &ratio), 0);
    // The cycle count is 0x100000005, and the expected line prints 5: the log shows its low 32
    // bits, while the caller still receives the full value.
    ctl.sim.script(1018, Reply::ok(cat({le(10, 4), le(20, 4), le(0x100000005ull, 8)})));
    int32_t avg = 0, max = 0;
    uint64_t cycles = 0;
    ASSERT_EQ(fexs_get_consume_time_fieldbus(kConn, 2, &avg, &max, &cycles), 0);
    ASSERT_EQ(fexs_set_etc_el_stop_mode(kConn, 1, 2, 0.5, 9), 0);
    ASSERT_EQ(fexs_set_error_checktimes(kConn, 3, 1), 0);
    int32_t checks = 0;
    ASSERT_EQ(fexs_get_error_checktimes(kConn, 3, &checks), 0);
    ASSERT_EQ(fexs_set_slave_state(kConn, 1001, 8), 0);
    // The state was just set to 8 and the reply says 4; the expected line has 4, so the log prints
    // what was read.
    ctl.sim.script(1091, Reply::ok(le(4, 2)));
    uint16_t state = 0;
    ASSERT_EQ(fexs_get_slave_state(kConn, 1001, &state), 0);
    ASSERT_EQ(fexs_set_data_offset_time(kConn, 250), 0);
    int32_t offset = 0;
    ASSERT_EQ(fexs_get_data_offset_time(kConn, &offset), 0);
    ASSERT_EQ(fexs_sync_pos_change_mode(kConn, 2, 1), 0);
    // The successful call leaves no line among the expected ones; only the refused one after it
    // does, with return:9.
    ASSERT_EQ(fexs_set_axis_run_mode(kConn, 1, 1), 0);
    EXPECT_EQ(fexs_set_axis_run_mode(255, 1, 1), 9);
    ctl.sim.script(1059, Reply::ok(cat({le(1, 2), le(2, 2), le(1001, 2), le(static_cast<uint32_t>(-7), 4)})));
    uint16_t axis = 0, type = 0, slave = 0;
    int32_t code = 0;
    ASSERT_EQ(fexs_get_current_fieldbus_state_info(kConn, 0, &axis, &type, &slave, &code), 0);
    // axis serves as a two-byte buffer here, so the length must stay at 2. Its earlier value is
    // already in the captured line.
    ASSERT_EQ(fexs_ecat_read_slave_register(kConn, 1001, 16, 2, reinterpret_cast<uint8_t*>(&axis)), 0);
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "fexs_get_cmdcycletime:ConnectNo:5,CycleRatio:4\r\n",
                  "fexs_get_consume_time_fieldbus:ConnectNo:5,PortNum:2,Average_time:10, Max_time:20;Cycles:5 \r\n",
                  "fexs_set_etc_el_stop_mode:ConnectNo:5,axis:1,el_control_mode:2,diff_pos:0.500000,return:0\r\n",
                  "fexs_set_error_checktimes:ConnectNo:5,channel:3,enable:1,return:0\r\n",
                  "fexs_get_error_checktimes:ConnectNo:5,channel:3,enable:1,return:0\r\n",
                  "fexs_set_slave_state:ConnectNo:5,SlaveId:1001,SlaveState:8,return:0\r\n",
                  "fexs_get_slave_state:ConnectNo:5,SlaveId:1001,SlaveState:4,return:0\r\n",
                  "fexs_set_data_offset_time:ConnectNo:5,offset_us:250,return:0\r\n",
                  "fexs_get_data_offset_time:ConnectNo:5,offset_us:250,return:0\r\n",
                  "fexs_sync_pos_change_mode:ConnectNo:5,portno:2,axis:1,return:0\r\n",
                  "fexs_set_axis_run_mode:CardNo:255,axis1,run_mode1,return:9\r\n",
                  "fexs_get_current_fieldbus_state_info:ConnectNo:5,Channel:0,Axis:1,ErrorType:2,SlaveAddr:1001,"
                  "ErrorFieldbusCode:-7,return:0\r\n",
                  "fexs_ecat_read_slave_register:CardNo:5,wSlaveAddress:1001,wRegisterOffset:16,wLen:2,return:0\r\n",
              }));
    // In mode 0 the getter of the error checks writes nothing, even when its read fails.
    mh::link::g_nCtrlLogMode = 0;
    const size_t lines = log.calls().size();
    ctl.sim.script(1, Reply::status(5));
    // The failed read is reported through the value -1 alone; the status stays 0.
    ASSERT_EQ(fexs_get_error_checktimes(kConn, 3, &checks), 0);
    EXPECT_EQ(checks, -1);
    ctl.sim.script(1004, Reply::status(5));
    EXPECT_EQ(fexs_set_axis_run_mode(kConn, 1, 1), 5);
    EXPECT_EQ(log.calls().size(), lines);
}

// The all-axes readers take a word per axis (two for the node address); a reply short of them is
// 18 and the caller's arrays keep every entry. A missing array of the state machine is answered
// like the axis type's: 9.
TEST_F(FieldbusBusTest, AxisInformationShortOfTheAxes) {
    const uint16_t total = info().m_wTotalAxes;
    // With fewer than two axes a reply one word short would be empty, and the first and last
    // entries checked below would be the same one.
    ASSERT_GE(total, 2);
    Bytes one_short;
    for (uint16_t i = 0; i + 1 < total; ++i) one_short = cat({one_short, le(0xA000u + i, 2)});
    uint16_t a[64], b[64];
    std::fill(std::begin(a), std::end(a), uint16_t{0xEEEE});
    std::fill(std::begin(b), std::end(b), uint16_t{0xEEEE});
    ctl.sim.script(1009, Reply::ok(one_short));
    EXPECT_EQ(fexs_get_axis_type(kConn, 255, a), 18);
    ctl.sim.script(1007, Reply::ok(one_short));
    EXPECT_EQ(fexs_get_axis_state_machine(kConn, 255, a), 18);
    // The addresses whole, the second words one short.
    Bytes words = cat({one_short, le(0xA0FF, 2), one_short});
    ctl.sim.script(1022, Reply::ok(words));
    EXPECT_EQ(fexs_get_axis_node_address(kConn, 255, a, b), 18);
    EXPECT_TRUE(std::all_of(std::begin(a), std::end(a), [](uint16_t v) { return v == 0xEEEE; }));
    EXPECT_TRUE(std::all_of(std::begin(b), std::end(b), [](uint16_t v) { return v == 0xEEEE; }));
    // Exactly a word per axis is enough.
    ctl.sim.script(1007, Reply::ok(cat({one_short, le(0x8001, 2)})));
    ASSERT_EQ(fexs_get_axis_state_machine(kConn, 255, a), 0);
    EXPECT_EQ(last_args(ctl.sim, 1007), le(255, 2));
    EXPECT_EQ(a[0], 0xA000);
    EXPECT_EQ(a[total - 1], 0x8001);
    EXPECT_EQ(a[total], 0xEEEE);
    // Cleared so that the empty trace below proves that a missing array is refused before anything
    // is sent.
    ctl.sim.clear_requests();
    EXPECT_EQ(fexs_get_axis_state_machine(kConn, 1, nullptr), 9);
    EXPECT_EQ(fexs_get_axis_type(kConn, 1, nullptr), 9);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

// The logged getters log a refused call too (a bad connection number, a missing output), with the
// values the caller's variables hold and 0 for a missing one; nothing is sent.
TEST_F(FieldbusBusTest, RefusedCallsOfLoggedGettersAreLogged) {
    DebugCapture log;
    // Mode 0 still gives lines for these getters, unlike the getter of the error checks in the
    // test above.
    mh::link::g_nCtrlLogMode = 0;
    int32_t ratio = -5, avg = 3, max = 4;
    // Prints as 7, the low 32 bits of 0x100000007.
    uint64_t cycles = 0x100000007ull;
    uint16_t axis = 1, type = 2, slave = 3;
    int32_t code = -4;
    EXPECT_EQ(fexs_get_cmdcycletime(255, 2, &ratio), 9);
    EXPECT_EQ(fexs_get_cmdcycletime(kConn, 2, nullptr), 2);
    EXPECT_EQ(fexs_get_consume_time_fieldbus(255, 1, &avg, &max, &cycles), 9);
    EXPECT_EQ(fexs_get_consume_time_fieldbus(kConn, 1, &avg, nullptr, &cycles), 2);
    EXPECT_EQ(fexs_get_current_fieldbus_state_info(255, 6, &axis, &type, &slave, &code), 9);
    EXPECT_EQ(fexs_get_current_fieldbus_state_info(kConn, 6, &axis, nullptr, &slave, &code), 2);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // Calls come in pairs, first a bad connection (9), then a missing output (2). In the second
    // line of each pair the missing output shows as 0 and the other outputs keep the caller's
    // values: Max_time is 4, then 0.
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "fexs_get_cmdcycletime:ConnectNo:255,CycleRatio:-5\r\n",
                  "fexs_get_cmdcycletime:ConnectNo:5,CycleRatio:0\r\n",
                  "fexs_get_consume_time_fieldbus:ConnectNo:255,PortNum:1,Average_time:3, Max_time:4;Cycles:7 \r\n",
                  "fexs_get_consume_time_fieldbus:ConnectNo:5,PortNum:1,Average_time:3, Max_time:0;Cycles:7 \r\n",
                  "fexs_get_current_fieldbus_state_info:ConnectNo:255,Channel:6,Axis:1,ErrorType:2,SlaveAddr:3,"
                  "ErrorFieldbusCode:-4,return:9\r\n",
                  "fexs_get_current_fieldbus_state_info:ConnectNo:5,Channel:6,Axis:1,ErrorType:0,SlaveAddr:3,"
                  "ErrorFieldbusCode:-4,return:2\r\n",
              }));
    EXPECT_TRUE(trace(ctl.sim).empty());
    // Mode 2 writes nothing.
    mh::link::g_nCtrlLogMode = 2;
    // The number of lines is taken before the call and compared after it, so the lines captured
    // earlier do not matter.
    const size_t lines = log.calls().size();
    EXPECT_EQ(fexs_get_cmdcycletime(255, 2, &ratio), 9);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    EXPECT_EQ(log.calls().size(), lines);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
