// Fieldbus nodes and objects through the exported calls against a simulated EtherCAT master:
// object dictionaries, byte objects, CiA 402 drive control and alarm clear, error codes with
// the older command, node lists, node IO, the synchronous move and the older names.
#include <bit>
#include <functional>
#include <limits>

#include "motionhost/fexs.h"
#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::Reply;

class FieldbusNodesTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        open(mh::sim::personas::ethercat());
    }
    mh::sim::ControllerFieldbusModel& bus() { return ctl.fieldbus; }
};

TEST_F(FieldbusNodesTest, ObjectsWrittenAndReadBack) {
    ASSERT_EQ(fexs_set_node_od(kConn, 2, 1001, 0x6060, 0, 8, 8), 0);
    EXPECT_EQ(bus().node_object(2, 1001, 0x6060, 0), 8u);
    int32_t v = 0;
    ASSERT_EQ(fexs_get_node_od(kConn, 2, 1001, 0x6060, 0, 8, &v), 0);
    EXPECT_EQ(v, 8);
    ASSERT_EQ(fexs_set_node_od_float(kConn, 2, 1001, 0x2001, 1, 32, 1.5f), 0);
    EXPECT_EQ(bus().node_object(2, 1001, 0x2001, 1), 0x3FC00000u);
    float f = 0;
    ASSERT_EQ(fexs_get_node_od_float(kConn, 2, 1001, 0x2001, 1, 32, &f), 0);
    EXPECT_EQ(f, 1.5f);
    ASSERT_EQ(fexs_set_manager_od(kConn, 2, 0x1C32, 2, 32, 1000000), 0);
    ASSERT_EQ(fexs_get_manager_od(kConn, 2, 0x1C32, 2, 32, &v), 0);
    EXPECT_EQ(v, 1000000);
}

// A node's float object takes NaN and both infinities as they are: their f32 bit patterns are
// the object's value.
TEST_F(FieldbusNodesTest, FloatObjectTakesNonFiniteValuesAsTheyAre) {
    const struct {
        float value;
        uint32_t bits;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0x7FC00000u},
        {std::numeric_limits<float>::infinity(), 0x7F800000u},
        {-std::numeric_limits<float>::infinity(), 0xFF800000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        ASSERT_EQ(fexs_set_node_od_float(kConn, 2, 1001, 0x2002, 3, 32, c.value), 0);
        EXPECT_EQ(bus().node_object(2, 1001, 0x2002, 3), c.bits);
    }
}

TEST_F(FieldbusNodesTest, SignaturesOfStoreAndRestore) {
    ASSERT_EQ(fexs_write_to_pci(kConn, 2, 1001), 0);
    EXPECT_EQ(last_args(ctl.sim, 103),
              cat({Bytes{2}, le(1001, 2), le(0x1010, 2), Bytes{4, 32, 0x73, 0x61, 0x76, 0x65}}));
    ASSERT_EQ(fexs_reset_to_factory(kConn, 2, 1001), 0);
    EXPECT_EQ(last_args(ctl.sim, 103),
              cat({Bytes{2}, le(1001, 2), le(0x1011, 2), Bytes{4, 32, 0x6C, 0x6F, 0x61, 0x64}}));
}

TEST_F(FieldbusNodesTest, ByteObjectsAndTheirLogLines) {
    DebugCapture log;
    uint8_t data[201];
    for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i * 3);
    ASSERT_EQ(fexs_set_node_od_pbyte(kConn, 2, 1002, 0x3000, 1, 200, data), 0);
    const auto sent = ctl.sim.requests_for(1075);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload().size(), 221u);
    EXPECT_EQ(bus().node_bytes(2, 1002, 0x3000, 1), Bytes(data, data + 200));
    uint8_t back[200] = {};
    ASSERT_EQ(fexs_get_node_od_pbyte(kConn, 2, 1002, 0x3000, 1, 200, back), 0);
    EXPECT_EQ(Bytes(back, back + 200), Bytes(data, data + 200));
    // Success is not logged in mode 0; a refusal is, and sends nothing.
    EXPECT_TRUE(log.calls().empty());
    ctl.sim.clear_requests();
    EXPECT_EQ(fexs_set_node_od_pbyte(kConn, 2, 1002, 0x3000, 1, 201, data), 2);
    EXPECT_EQ(fexs_get_node_od_pbyte(255, 2, 1002, 0x3000, 1, 4, back), 9);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_EQ(
        log.calls(),
        (std::vector<std::string>{
            "fexs_set_node_od_pbyte:ConnectNo:5,PortNum:2,NodeNum:1002,Index:12288,SubIndex:1,Bytes:201,return:2\r\n",
            "fexs_get_node_od_pbyte:ConnectNo:255,PortNum:2,NodeNum:1002,Index:12288,SubIndex:1,Bytes:4,return:"
            "9\r\n"}));
    // Every call in mode 1.
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(fexs_get_node_od_pbyte(kConn, 2, 1002, 0x3000, 1, 4, back), 0);
    EXPECT_EQ(log.calls().back(),
              "fexs_get_node_od_pbyte:ConnectNo:5,PortNum:2,NodeNum:1002,Index:12288,SubIndex:1,Bytes:4,return:0\r\n");
}

TEST_F(FieldbusNodesTest, AlarmClearResetsAFaultOnly) {
    // No fault: the status read alone.
    bus().set_node_object(2, 1001, 0x6041, 0, 0x0237);
    ASSERT_EQ(fexs_set_alarm_clear(kConn, 2, 1001), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{104}));
    // Fault: read, fault reset, read again; the drive leaves the fault.
    ctl.sim.clear_requests();
    bus().set_node_object(2, 1001, 0x6041, 0, 0x0218);
    ASSERT_EQ(fexs_set_alarm_clear(kConn, 2, 1001), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{104, 103, 104}));
    EXPECT_EQ(last_args(ctl.sim, 103), cat({Bytes{2}, le(1001, 2), le(0x6040, 2), Bytes{0, 16}, le(0x80, 4)}));
    EXPECT_EQ(bus().node_object(2, 1001, 0x6041, 0) & 0x8, 0u);
    // Whatever the node answers, 0; a failed status read sends nothing more.
    ctl.sim.clear_requests();
    ctl.sim.script(104, Reply::status(5));
    EXPECT_EQ(fexs_set_alarm_clear(kConn, 2, 1001), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{104}));
    EXPECT_EQ(fexs_set_alarm_clear(255, 2, 1001), 9);
}

TEST_F(FieldbusNodesTest, DriveEnableAndStatusWord) {
    const uint16_t total = info().m_wTotalAxes;
    ASSERT_GT(total, 1);
    bus().set_axis_count(total);
    ASSERT_EQ(fexs_set_axis_enable(kConn, 1), 0);
    EXPECT_TRUE(bus().axis_enabled(1));
    uint16_t word = 0;
    ASSERT_EQ(fexs_get_axis_statusword(kConn, 1, &word), 0);
    EXPECT_EQ(word, 0x0237);
    ASSERT_EQ(qxfex_set_axis_disable(kConn, 1), 0);
    EXPECT_FALSE(bus().axis_enabled(1));
    ctl.sim.clear_requests();
    EXPECT_EQ(fexs_get_axis_statusword(kConn, total, &word), 2);
    // The obsolete older name of the enable sends nothing.
    EXPECT_EQ(qxfex_set_axis_enable(kConn, 1), 0);
    EXPECT_TRUE(trace(ctl.sim).empty());
    // Control word and mode: written as parameters 67 and 68, read by 1012 and 1014.
    ASSERT_EQ(fexs_set_axis_contrlword(kConn, 1, 0x0F), 0);
    EXPECT_EQ(trace(ctl.sim).back(), "cmd 2");
    ctl.sim.script(1012, Reply::ok(le(0x8F0F, 2)));
    int32_t cw = 0;
    ASSERT_EQ(fexs_get_axis_contrlword(kConn, 1, &cw), 0);
    EXPECT_EQ(cw, 0x8F0F);
    ctl.sim.script(1014, Reply::status(7));
    int32_t mode = 5;
    EXPECT_EQ(fexs_get_axis_contrlmode(kConn, 1, &mode), 7);
    EXPECT_EQ(mode, 0);  // a failed read gives 0
}

TEST_F(FieldbusNodesTest, ErrorCodesWithTheOlderCommand) {
    bus().set_axis_errcodes(2, {0x7305, 0x2310});
    uint32_t codes[508] = {};
    ASSERT_EQ(fexs_get_axis_errcode(kConn, 2, codes), 0);
    EXPECT_EQ(codes[0], 0x7305u);
    EXPECT_EQ(codes[1], 0x2310u);
    // A controller that does not know 1031: 106 with the axis, the u16 widened.
    bus().set_axis_errcode_known(false);
    ctl.sim.clear_requests();
    codes[0] = 0;
    ASSERT_EQ(fexs_get_axis_errcode(kConn, 2, codes), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{1031, 106}));
    EXPECT_EQ(last_args(ctl.sim, 106), Bytes{2});
    EXPECT_EQ(codes[0], 0x7305u);
    // Other failures are returned as they are.
    ctl.sim.clear_requests();
    ctl.sim.script(1010, Reply::status(5));
    uint32_t code = 0;
    EXPECT_EQ(fexs_get_errcode(kConn, 2, &code), 5);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{1010}));
    ctl.sim.script(1010, Reply::status(17));
    bus().set_port_errcode(255, 0x1234);
    ASSERT_EQ(qxfex_get_errcode(kConn, 2, &code), 0);
    EXPECT_EQ(last_args(ctl.sim, 106), Bytes{255});
    EXPECT_EQ(code, 0x1234u);
    ASSERT_EQ(fexs_clear_card_errcode(kConn), 0);
    EXPECT_EQ(last_args(ctl.sim, 1011), Bytes{255});
    ASSERT_EQ(fexs_get_card_errcode(kConn, &code), 0);
    EXPECT_EQ(code, 0u);
}

TEST_F(FieldbusNodesTest, NodeListsAndCounts) {
    bus().set_node_lists({3, 7}, {1, 2, 3, 4, 5, 6, 7, 8});
    int16_t nodes[256];
    uint16_t count = 0;
    ASSERT_EQ(fexs_get_LostHeartbeat_Nodes(kConn, 2, nodes, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(nodes[0], 3);
    EXPECT_EQ(nodes[1], 7);
    uint32_t messages[64];
    std::fill(std::begin(messages), std::end(messages), 0xFFFFFFFFu);
    ASSERT_EQ(qxfex_get_EmergeneyMessege_Nodes(kConn, 2, messages, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(messages[0], 0x01020304u);
    EXPECT_EQ(messages[1], 0x05060708u);
    bus().set_node_lists(Bytes(257, 1), {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(fexs_get_EmergeneyMessege_Nodes(kConn, 2, messages, &count), 100);
    EXPECT_EQ(fexs_get_LostHeartbeat_Nodes(kConn, 2, nodes, &count), 100);
    ctl.sim.script(219, Reply::ok(Bytes(17, 1)));
    EXPECT_EQ(fexs_get_slave_nodes(kConn, 2, 1, nodes, &count), 100);
    EXPECT_EQ(last_args(ctl.sim, 219), le(0x0102, 2));
    // Analog counts: the controller's own (node byte 0) and the bus's (255); a failed read gives
    // both 0, a reply short of them 18 with the counts as they were.
    bus().set_analog_counts(0, 2, 1);
    bus().set_analog_counts(255, 4, 3);
    uint16_t adc = 9, dac = 9;
    ASSERT_EQ(tob_get_total_adcnum(kConn, &adc, &dac), 0);
    EXPECT_EQ(last_args(ctl.sim, 228), Bytes{0});
    EXPECT_EQ(adc * 10 + dac, 21);
    ASSERT_EQ(fexs_get_total_adcnum(kConn, &adc, &dac), 0);
    EXPECT_EQ(last_args(ctl.sim, 228), Bytes{255});
    EXPECT_EQ(adc * 10 + dac, 43);
    ctl.sim.script(228, Reply::ok({7}));
    EXPECT_EQ(fexs_get_total_adcnum(kConn, &adc, &dac), 18);
    EXPECT_EQ(adc * 10 + dac, 43);
    ctl.sim.script(228, Reply::status(5, {7, 7}));
    EXPECT_EQ(qxfex_get_total_adcnum(kConn, &adc, &dac), 5);
    EXPECT_EQ(adc * 10 + dac, 0);
    // Parameter counts: -1 as a 16-bit value when a read fails; always 0.
    uint16_t in = 0, out = 0;
    ctl.sim.script(1, Reply::status(5));
    ASSERT_EQ(tob_get_total_ionum(kConn, &in, &out), 0);
    EXPECT_EQ(in, 0xFFFF);
    EXPECT_NE(out, 0xFFFF);
}

// Lists longer than the caller's places: 100, the places filled from the reply (laid out by
// hand, every byte its own), the count the controller's, nothing written past the places. A
// partial emergency message writes nothing.
TEST_F(FieldbusNodesTest, ListsBeyondTheirPlacesFillThem) {
    const auto node_byte = [](size_t i) { return static_cast<uint8_t>(0xF0 - i * 3); };
    Bytes list(257);
    for (size_t i = 0; i < list.size(); ++i) list[i] = node_byte(i);
    const struct {
        const char* name;
        uint16_t command;
        size_t carried, places;
        std::function<uint16_t(int16_t*, uint16_t*)> call;
    } lists[] = {
        {"slave nodes", 219, 17, 16, [](int16_t* n, uint16_t* c) { return fexs_get_slave_nodes(kConn, 2, 1, n, c); }},
        {"slave nodes, older name", 219, 17, 16,
         [](int16_t* n, uint16_t* c) { return qxfex_get_slave_nodes(kConn, 2, 1, n, c); }},
        {"lost heartbeat", 108, 257, 256,
         [](int16_t* n, uint16_t* c) { return fexs_get_LostHeartbeat_Nodes(kConn, 2, n, c); }},
        {"lost heartbeat, older name", 108, 257, 256,
         [](int16_t* n, uint16_t* c) { return qxfex_get_LostHeartbeat_Nodes(kConn, 2, n, c); }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        std::vector<int16_t> nodes(l.places + 4, -9);
        uint16_t count = 777;
        ctl.sim.script(l.command, Reply::ok(Bytes(list.begin(), list.begin() + static_cast<ptrdiff_t>(l.carried))));
        EXPECT_EQ(l.call(nodes.data(), &count), 100);
        EXPECT_EQ(count, l.carried);
        for (size_t i = 0; i < l.places; ++i) ASSERT_EQ(nodes[i], node_byte(i)) << i;
        for (size_t i = l.places; i < nodes.size(); ++i) EXPECT_EQ(nodes[i], -9) << i;
    }
    // 65 messages of four bytes, most significant first.
    Bytes bytes;
    for (uint32_t i = 0; i < 65; ++i)
        bytes = cat({bytes, Bytes{static_cast<uint8_t>(i), 0xA5, 0x5A, static_cast<uint8_t>(0xFF - i)}});
    for (const auto& call : {fexs_get_EmergeneyMessege_Nodes, qxfex_get_EmergeneyMessege_Nodes}) {
        std::vector<uint32_t> messages(68, 0xEEEEEEEEu);
        uint16_t count = 777;
        ctl.sim.script(109, Reply::ok(bytes));
        EXPECT_EQ(call(kConn, 2, messages.data(), &count), 100);
        EXPECT_EQ(count, 65);
        for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(messages[i], i << 24 | 0xA55A00u | (0xFFu - i)) << i;
        for (size_t i = 64; i < messages.size(); ++i) EXPECT_EQ(messages[i], 0xEEEEEEEEu) << i;
        // A partial message, beyond the places or not: 100 with nothing written.
        for (const size_t n : {size_t{258}, size_t{6}}) {
            SCOPED_TRACE(n);
            std::fill(messages.begin(), messages.end(), 0xEEEEEEEEu);
            ctl.sim.script(109, Reply::ok(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n))));
            EXPECT_EQ(call(kConn, 2, messages.data(), &count), 100);
            EXPECT_EQ(count, 65);
            EXPECT_EQ(messages[0], 0xEEEEEEEEu);
        }
    }
}

// A read the controller refuses gives its status with the failure value the header names (0); a
// reply short of the value gives 18 with the caller's value as it was.
TEST_F(FieldbusNodesTest, FailedReadsGiveZeroShortRepliesLeaveTheValue) {
    const struct {
        const char* name;
        uint16_t command;
        std::function<uint16_t(int32_t*)> call;
    } cases[] = {
        {"control word", 1012, [](int32_t* v) { return fexs_get_axis_contrlword(kConn, 1, v); }},
        {"control word, older name", 1012, [](int32_t* v) { return qxfex_get_axis_contrlword(kConn, 1, v); }},
        {"control mode", 1014, [](int32_t* v) { return fexs_get_axis_contrlmode(kConn, 1, v); }},
        {"control mode, older name", 1014, [](int32_t* v) { return qxfex_get_axis_contrlmode(kConn, 1, v); }},
        {"analog output", 226, [](int32_t* v) { return fexs_get_da_output(kConn, 2, 1004, 1, v); }},
        {"analog output, older name", 226, [](int32_t* v) { return qxfex_get_da_output(kConn, 2, 1004, 1, v); }},
        {"analog input", 227, [](int32_t* v) { return fexs_get_ad_input(kConn, 2, 1004, 1, v); }},
        {"analog input, older name", 227, [](int32_t* v) { return qxfex_get_ad_input(kConn, 2, 1004, 1, v); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t v = 0x5A5A5A5A;
        ctl.sim.script(c.command, Reply::status(7, {0x34, 0x12}));
        EXPECT_EQ(c.call(&v), 7);
        EXPECT_EQ(v, 0);
        v = 0x5A5A5A5A;
        ctl.sim.script(c.command, Reply::ok({0x34}));
        EXPECT_EQ(c.call(&v), 18);
        EXPECT_EQ(v, 0x5A5A5A5A);
    }
    // The analog counts: both 0 after a refused command or a reply longer than the two bytes.
    const struct {
        const char* name;
        Reply reply;
        uint16_t status;
        std::function<uint16_t(uint16_t*, uint16_t*)> call;
    } counts[] = {
        {"refused, controller's own", Reply::status(3, {5, 6}), 3,
         [](uint16_t* a, uint16_t* d) { return tob_get_total_adcnum(kConn, a, d); }},
        {"refused, the bus's", Reply::status(3, {5, 6}), 3,
         [](uint16_t* a, uint16_t* d) { return fexs_get_total_adcnum(kConn, a, d); }},
        {"three bytes, older name", Reply::ok({5, 6, 7}), 100,
         [](uint16_t* a, uint16_t* d) { return qxfex_get_total_adcnum(kConn, a, d); }},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.name);
        uint16_t adc = 0xA5A5, dac = 0xA5A5;
        ctl.sim.script(228, c.reply);
        EXPECT_EQ(c.call(&adc, &dac), c.status);
        EXPECT_EQ(adc, 0);
        EXPECT_EQ(dac, 0);
    }
    // A connection number above 254 writes nothing.
    uint16_t adc = 0xA5A5, dac = 0xA5A5;
    EXPECT_EQ(tob_get_total_adcnum(255, &adc, &dac), 9);
    EXPECT_EQ(fexs_get_total_adcnum(255, &adc, &dac), 9);
    EXPECT_EQ(adc, 0xA5A5);
    EXPECT_EQ(dac, 0xA5A5);
}

TEST_F(FieldbusNodesTest, ManagerParameters) {
    // Value2 replaces the low byte: one beyond it (or below 0) is refused before the first write.
    for (const int32_t beyond : {0x1AB, 256, -1})
        EXPECT_EQ(fexs_set_manager_para(kConn, 2, 0x11223344, beyond), 2) << beyond;
    EXPECT_TRUE(ctl.sim.requests_for(2).empty());
    ASSERT_EQ(fexs_set_manager_para(kConn, 2, 0x11223344, 0xAB), 0);
    const auto writes = ctl.sim.requests_for(2);
    ASSERT_EQ(writes.size(), 2u);
    const auto value_of = [](const Request& r) { return Bytes(r.args().begin(), r.args().end()); };
    EXPECT_EQ(value_of(writes[0]), cat({le(67, 2), le(2, 2), le(0x11223344, 4)}));
    EXPECT_EQ(value_of(writes[1]), cat({le(67, 2), le(2, 2), le(0x112233AB, 4)}));
    // A failing first write stops the call.
    ctl.sim.clear_requests();
    ctl.sim.script(2, Reply::status(6));
    EXPECT_EQ(fexs_set_manager_para(kConn, 2, 1, 2), 6);
    EXPECT_EQ(ctl.sim.requests_for(2).size(), 1u);
    int32_t v = 0, v2 = 0;
    ctl.sim.script(1, Reply::status(6));
    ctl.sim.script(1, Reply::status(6));
    ASSERT_EQ(qxfex_get_manager_para(kConn, 2, &v, &v2), 0);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(v2, 255);
    uint16_t retain = 0;
    ctl.sim.script(1, Reply::status(6));
    ASSERT_EQ(fexs_get_slave_output_retain(kConn, &retain), 0);
    EXPECT_EQ(retain, 255);
    ASSERT_EQ(fexs_set_dcm_mode(kConn, 1), 0);
    uint16_t dcm = 0;
    ASSERT_EQ(fexs_get_dcm_mode(kConn, &dcm), 0);
    EXPECT_EQ(dcm, 1);
}

TEST_F(FieldbusNodesTest, NodeIo) {
    EXPECT_EQ(fexs_write_outbit(kConn, 2, 1003, 5, 0x12345), 2);  // 16 bits in the u32 field
    EXPECT_EQ(bus().node_output(2, 1003, 5, false), 0u);
    ASSERT_EQ(fexs_write_outbit(kConn, 2, 1003, 5, 0x2345), 0);
    EXPECT_EQ(bus().node_output(2, 1003, 5, false), 0x2345u);
    ASSERT_EQ(fexs_write_outport_extern(kConn, 2, 1003, 1, 0xCAFEF00D), 0);
    EXPECT_EQ(last_args(ctl.sim, 222), cat({Bytes{0x82}, le(1003, 2), le(1, 2), le(0xCAFEF00D, 4)}));
    uint32_t v = 0;
    ASSERT_EQ(fexs_read_outport(kConn, 2, 1003, 1, &v), 0);
    EXPECT_EQ(v, 0xCAFEF00Du);
    bus().set_node_input(2, 1003, 4, false, 0x10001);
    ASSERT_EQ(qxfex_read_inbit(kConn, 2, 1003, 4, &v), 0);
    EXPECT_EQ(v, 1u);
    bus().set_node_input(2, 1003, 0, true, 0x80000001);
    ASSERT_EQ(fexs_read_inport_extern(kConn, 2, 1003, 0, &v), 0);
    EXPECT_EQ(v, 0x80000001u);
    ASSERT_EQ(fexs_set_da_output(kConn, 2, 1004, 1, 3000), 0);
    int32_t value = 0;
    ASSERT_EQ(fexs_get_da_output(kConn, 2, 1004, 1, &value), 0);
    EXPECT_EQ(value, 3000);
    bus().set_analog_input(2, 1004, 0, 1234);
    ASSERT_EQ(fexs_get_ad_input(kConn, 2, 1004, 0, &value), 0);
    EXPECT_EQ(value, 1234);
    // Channel numbers that do not fit their byte (or would set the whole-port bit 7 of a bit or
    // port write) are refused with nothing sent, never cut to another channel.
    ctl.sim.clear_requests();
    EXPECT_EQ(fexs_set_da_output(kConn, 2, 1004, 257, 3000), 2);
    EXPECT_EQ(qxfex_set_da_output(kConn, 2, 1004, 0x100, 3000), 2);
    EXPECT_EQ(fexs_write_outbit(kConn, 0x82, 1003, 5, 1), 2);
    EXPECT_EQ(fexs_write_outbit(kConn, 0x102, 1003, 5, 1), 2);
    EXPECT_EQ(fexs_write_outbit_extern(kConn, 0x80, 1003, 5, 1), 2);
    EXPECT_EQ(fexs_write_outport(kConn, 0x81, 1003, 1, 1), 2);
    EXPECT_EQ(qxfex_write_outport(kConn, 0x102, 1003, 1, 1), 2);
    uint32_t bits = 7;
    int32_t level = 7;
    EXPECT_EQ(fexs_read_outbit(kConn, 0x85, 1003, 5, &bits), 2);
    EXPECT_EQ(fexs_read_inbit_extern(kConn, 0x105, 1003, 5, &bits), 2);
    EXPECT_EQ(qxfex_read_outport(kConn, 0x80, 1003, 1, &bits), 2);
    EXPECT_EQ(fexs_read_inport(kConn, 0x181, 1003, 1, &bits), 2);
    EXPECT_EQ(fexs_get_da_output(kConn, 2, 1004, 0x101, &level), 2);
    EXPECT_EQ(qxfex_get_ad_input(kConn, 2, 1004, 0x100, &level), 2);
    EXPECT_EQ(bits, 7u);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(fexs_set_da_output(300, 2, 1004, 257, 3000), 9);
    EXPECT_EQ(fexs_write_outbit(300, 0x82, 1003, 5, 1), 9);
    EXPECT_TRUE(trace(ctl.sim).empty());
    ASSERT_EQ(fexs_set_da_output(kConn, 2, 1004, 255, 3000), 0);
    ASSERT_EQ(fexs_write_outbit(kConn, 0x7F, 1003, 5, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 222), cat({Bytes{0x7F}, le(1003, 2), le(5, 2), le(1, 4)}));
    // The axis IO readers return the value, not a status.
    ctl.sim.script(1023, Reply::ok(le(0x00120034, 4)));
    EXPECT_EQ(fexs_get_axis_io_out(kConn, 0), 0x34);
    EXPECT_EQ(fexs_get_axis_io_in(255, 0), 9);
}

// Node and object replies laid out by hand, each field at a width or sign edge, as the caller
// receives them, beside the request each one answers.
TEST_F(FieldbusNodesTest, RepliesLaidOutByHand) {
    int32_t i32 = 0;
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    float f = 0;
    // Object values: the 32 bits as they come (a float's bit pattern unchanged).
    ctl.sim.script(104, Reply::ok(le(0x80000001, 4)));
    ASSERT_EQ(fexs_get_node_od(kConn, 2, 1001, 0x6064, 3, 32, &i32), 0);
    EXPECT_EQ(i32, INT32_MIN + 1);
    ctl.sim.script(104, Reply::ok(le(0xC0490FDB, 4)));
    ASSERT_EQ(fexs_get_node_od_float(kConn, 2, 1001, 0x2001, 1, 32, &f), 0);
    EXPECT_EQ(std::bit_cast<uint32_t>(f), 0xC0490FDBu);
    ctl.sim.script(102, Reply::ok(le(0xFFFFFFFE, 4)));
    ASSERT_EQ(fexs_get_manager_od(kConn, 2, 0x1C32, 2, 32, &i32), 0);
    EXPECT_EQ(i32, -2);
    // Control word and mode: a u16 widened, never sign-extended.
    ctl.sim.script(1012, Reply::ok(le(0xFFFE, 2)));
    ASSERT_EQ(fexs_get_axis_contrlword(kConn, 1, &i32), 0);
    EXPECT_EQ(i32, 0xFFFE);
    ctl.sim.script(1014, Reply::ok(le(0x8001, 2)));
    ASSERT_EQ(fexs_get_axis_contrlmode(kConn, 1, &i32), 0);
    EXPECT_EQ(i32, 0x8001);
    ctl.sim.script(1013, Reply::ok(le(0xA5F0, 2)));
    ASSERT_EQ(fexs_get_axis_statusword(kConn, 0, &u16), 0);
    EXPECT_EQ(last_args(ctl.sim, 1013), le(0, 2));
    EXPECT_EQ(u16, 0xA5F0);
    // Error codes: the i32 of command 1010, and the older u16 widened.
    ctl.sim.script(1010, Reply::ok(le(0x89ABCDEF, 4)));
    ASSERT_EQ(fexs_get_errcode(kConn, 3, &u32), 0);
    EXPECT_EQ(last_args(ctl.sim, 1010), (Bytes{3}));
    EXPECT_EQ(u32, 0x89ABCDEFu);
    ctl.sim.script(1010, Reply::status(17));
    ctl.sim.script(106, Reply::ok(le(0xFFFD, 2)));
    ASSERT_EQ(fexs_get_errcode(kConn, 3, &u32), 0);
    EXPECT_EQ(last_args(ctl.sim, 106), (Bytes{255}));
    EXPECT_EQ(u32, 0xFFFDu);
    // Counts of slaves and channels.
    ctl.sim.script(1021, Reply::ok(le(0xFEDC, 2)));
    ASSERT_EQ(fexs_get_total_slaves(kConn, 0x102, &u16), 0);
    EXPECT_EQ(last_args(ctl.sim, 1021), le(0x102, 2));
    EXPECT_EQ(u16, 0xFEDC);
    uint16_t ad = 0, da = 0;
    ctl.sim.script(228, Reply::ok({0xF1, 0x9E}));
    ASSERT_EQ(fexs_get_total_adcnum(kConn, &ad, &da), 0);
    EXPECT_EQ(ad, 0xF1);
    EXPECT_EQ(da, 0x9E);
    // Node lists: each byte one entry (zero-extended), messages most significant byte first.
    int16_t nodes[256] = {};
    ctl.sim.script(219, Reply::ok({0xFF, 0x80, 0x01}));
    ASSERT_EQ(fexs_get_slave_nodes(kConn, 3, 0x05, nodes, &u16), 0);
    EXPECT_EQ(last_args(ctl.sim, 219), le(0x0503, 2));
    EXPECT_EQ(u16, 3);
    EXPECT_EQ((std::vector<int16_t>(nodes, nodes + 3)), (std::vector<int16_t>{255, 128, 1}));
    ctl.sim.script(108, Reply::ok({0xFE, 0x07}));
    ASSERT_EQ(fexs_get_LostHeartbeat_Nodes(kConn, 2, nodes, &u16), 0);
    EXPECT_EQ(u16, 2);
    EXPECT_EQ((std::vector<int16_t>(nodes, nodes + 2)), (std::vector<int16_t>{254, 7}));
    uint32_t messages[64] = {};
    ctl.sim.script(109, Reply::ok({0xF1, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88}));
    ASSERT_EQ(fexs_get_EmergeneyMessege_Nodes(kConn, 2, messages, &u16), 0);
    EXPECT_EQ(u16, 2);
    EXPECT_EQ(messages[0], 0xF1020304u);
    EXPECT_EQ(messages[1], 0x05060788u);
    // Master settings: byte 0 skipped, byte 1, bytes 2-3, byte 4.
    uint16_t s1 = 0, s3 = 0;
    uint32_t s2 = 0;
    ctl.sim.script(221, Reply::ok({0x11, 0xE2, 0x34, 0xF2, 0xC5, 0x66}));
    ASSERT_EQ(fexs_get_master_para(kConn, 2, &s1, &s2, &s3), 0);
    EXPECT_EQ(s1, 0xE2);
    EXPECT_EQ(s2, 0xF234u);
    EXPECT_EQ(s3, 0xC5);
    // Analog channels: a u16 into an i32, zero-extended.
    ctl.sim.script(226, Reply::ok(le(0xFFFF, 2)));
    ASSERT_EQ(fexs_get_da_output(kConn, 2, 0x1234, 7, &i32), 0);
    EXPECT_EQ(last_args(ctl.sim, 226), cat({Bytes{2}, le(0x1234, 2), Bytes{7}}));
    EXPECT_EQ(i32, 65535);
    ctl.sim.script(227, Reply::ok(le(0x8000, 2)));
    ASSERT_EQ(fexs_get_ad_input(kConn, 2, 1004, 1, &i32), 0);
    EXPECT_EQ(i32, 32768);
    // Bus IO: a bit read keeps the low 16 bits, a port read all 32; the axis IO readers return
    // the low 16 bits as their result.
    ctl.sim.script(223, Reply::ok(le(0xABCD8765, 4)));
    ASSERT_EQ(fexs_read_outbit(kConn, 2, 1003, 5, &u32), 0);
    EXPECT_EQ(last_args(ctl.sim, 223), cat({Bytes{2}, le(1003, 2), le(5, 2)}));
    EXPECT_EQ(u32, 0x8765u);
    ctl.sim.script(224, Reply::ok(le(0xABCD8765, 4)));
    ASSERT_EQ(fexs_read_inport(kConn, 2, 1003, 1, &u32), 0);
    EXPECT_EQ(last_args(ctl.sim, 224), cat({Bytes{0x82}, le(1003, 2), le(1, 2)}));
    EXPECT_EQ(u32, 0xABCD8765u);
    ctl.sim.script(1025, Reply::ok(le(0xFFFF8001, 4)));
    EXPECT_EQ(fexs_get_axis_io_in(kConn, 2), 0x8001);
    // Byte settings read through parameter 1: the first byte.
    ctl.sim.script(1, Reply::ok({0xFE, 0x01, 0x02, 0x03}));
    ASSERT_EQ(fexs_get_dcm_mode(kConn, &u16), 0);
    EXPECT_EQ(last_args(ctl.sim, 1), cat({le(511, 2), le(0, 2)}));
    EXPECT_EQ(u16, 0xFE);
}

// A reply whose data stops short of what the reader unpacks is a failure: 18, outputs untouched.
TEST_F(FieldbusNodesTest, ShortRepliesLeaveOutputsUntouched) {
    const struct {
        const char* name;
        uint16_t command;
        Bytes data;
        std::function<uint16_t(uint32_t*)> call;
    } cases[] = {
        {"node od",
         104,
         {0x11, 0x22, 0x33},
         [](uint32_t* out) {
             return fexs_get_node_od(kConn, 2, 1001, 0x6064, 0, 32, reinterpret_cast<int32_t*>(out));
         }},
        {"node od float",
         104,
         {0x11},
         [](uint32_t* out) {
             return fexs_get_node_od_float(kConn, 2, 1001, 0x2001, 1, 32, reinterpret_cast<float*>(out));
         }},
        {"manager od",
         102,
         {0x11, 0x22},
         [](uint32_t* out) { return fexs_get_manager_od(kConn, 2, 0x1C32, 2, 32, reinterpret_cast<int32_t*>(out)); }},
        {"errcode", 1010, {0x11, 0x22, 0x33}, [](uint32_t* out) { return fexs_get_errcode(kConn, 2, out); }},
        {"total slaves",
         1021,
         {0x11},
         [](uint32_t* out) { return fexs_get_total_slaves(kConn, 2, reinterpret_cast<uint16_t*>(out)); }},
        {"statusword",
         1013,
         {0x11},
         [](uint32_t* out) { return fexs_get_axis_statusword(kConn, 0, reinterpret_cast<uint16_t*>(out)); }},
        {"outbit", 223, {0x11, 0x22, 0x33}, [](uint32_t* out) { return fexs_read_outbit(kConn, 2, 1003, 5, out); }},
        {"inport", 224, {0x11, 0x22, 0x33}, [](uint32_t* out) { return fexs_read_inport(kConn, 2, 1003, 1, out); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t out = 0xA5A5A5A5u;
        ctl.sim.script(c.command, Reply::ok(c.data));
        EXPECT_EQ(c.call(&out), 18);
        EXPECT_EQ(out, 0xA5A5A5A5u);
    }
    // The same through the older error-code command.
    uint32_t out = 0xA5A5A5A5u;
    ctl.sim.script(1010, Reply::status(17));
    ctl.sim.script(106, Reply::ok({0x11}));
    EXPECT_EQ(fexs_get_errcode(kConn, 2, &out), 18);
    EXPECT_EQ(out, 0xA5A5A5A5u);
    // Byte objects: the 15-byte header (port, u32 node, index, sub-index, three zero bytes, u32
    // count); reply data beyond 200 bytes gives 100 and copies nothing; otherwise the first
    // `Bytes` bytes are copied.
    uint8_t buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ctl.sim.script(1076, Reply::ok(Bytes(201, 0x42)));
    EXPECT_EQ(fexs_get_node_od_pbyte(kConn, 0xF2, 0x01020304, 0xABCD, 0xE5, 4, buf), 100);
    EXPECT_EQ(last_args(ctl.sim, 1076), (Bytes{0xF2, 4, 3, 2, 1, 0xCD, 0xAB, 0xE5, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(buf[0], 9);
    ctl.sim.script(1076, Reply::ok({0xF1, 0xF2, 0xF3, 0xF4, 0xF5}));
    EXPECT_EQ(fexs_get_node_od_pbyte(kConn, 2, 1, 0x3000, 1, 4, buf), 0);
    EXPECT_EQ(Bytes(buf, buf + 6), (Bytes{0xF1, 0xF2, 0xF3, 0xF4, 9, 9}));
    uint8_t w[3] = {0xE1, 0xE2, 0xE3};
    ASSERT_EQ(fexs_set_node_od_pbyte(kConn, 0xF2, 0x01020304, 0xABCD, 0xE5, 3, w), 0);
    EXPECT_EQ(last_args(ctl.sim, 1075),
              (Bytes{0xF2, 4, 3, 2, 1, 0xCD, 0xAB, 0xE5, 0, 0, 0, 3, 0, 0, 0, 0xE1, 0xE2, 0xE3}));
    // Manager parameters: parameter 67 twice, the second with Value2 as its low byte; the reads
    // mark a failed value with -1 and keep the low byte of parameter 66.
    ctl.sim.clear_requests();
    ASSERT_EQ(fexs_set_manager_para(kConn, 3, 0x11223344, 0xFE), 0);
    auto r = ctl.sim.requests_for(2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Bytes(r[0].payload().begin() + 6, r[0].payload().end()), cat({le(67, 2), le(3, 2), le(0x11223344, 4)}));
    EXPECT_EQ(Bytes(r[1].payload().begin() + 6, r[1].payload().end()), cat({le(67, 2), le(3, 2), le(0x112233FE, 4)}));
    int32_t v1 = 5, v2 = 5;
    ctl.sim.script(1, Reply::ok({0x11}));
    ctl.sim.script(1, Reply::ok(le(0xABCDEF12, 4)));
    EXPECT_EQ(fexs_get_manager_para(kConn, 3, &v1, &v2), 0);
    EXPECT_EQ(v1, -1);
    EXPECT_EQ(v2, 0x12);
}

TEST_F(FieldbusNodesTest, SynchronousMove) {
    const uint16_t axes[3] = {0, 1, 0};
    const double pos[3] = {1.0, 2.0, 3.0};
    const uint16_t modes[3] = {1, 1, 1};
    EXPECT_EQ(fexs_syn_move_unit(kConn, 3, axes, pos, modes), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    ASSERT_EQ(qxfex_syn_move_unit(kConn, 2, axes, pos, modes), 0);
    EXPECT_EQ(ctl.sim.requests_for(113).back().payload().size(), 19u);
}

// The older names: the same entry point as their newer call, or a call that forwards to it.
TEST(FieldbusOlderNames, EveryOlderNameReachesItsNewerCall) {
    struct Pair {
        const char* older;
        const void* a;
        const void* b;
    };
#define MH_PAIR(older, newer) {#older, reinterpret_cast<const void*>(&older), reinterpret_cast<const void*>(&newer)},
    const Pair pairs[] = {MH_FEXS_OLDER_NAMES(MH_PAIR)};
#undef MH_PAIR
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.older);
        const std::string name = p.older;
        if (name == "qxfex_get_total_axes" || name == "qxfex_get_total_ionum")
            EXPECT_NE(p.a, p.b);  // forwards to the connection probe's own calls
        else EXPECT_EQ(p.a, p.b);
    }
    EXPECT_EQ(reinterpret_cast<const void*>(&fexs_read_outbit_extern),
              reinterpret_cast<const void*>(&fexs_read_outbit));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// Servo on and off by the bus kind: the servo-on pin (active low) without a fieldbus, the drive
// enable on a bus.
TEST_F(RoadTest, ServoOnByBusKind) {
    open(mh::sim::personas::standalone());
    ASSERT_EQ(tob_set_sevon_enable(kConn, 1, 1), 0);
    EXPECT_EQ(tob_read_sevon_pin(kConn, 1), 0);
    uint16_t flag = 9;
    ASSERT_EQ(tob_get_sevon_enable(kConn, 1, &flag), 0);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(tob_set_sevon_enable(kConn, 1, 0), 0);
    EXPECT_EQ(tob_read_sevon_pin(kConn, 1), 1);
    ASSERT_EQ(tob_get_sevon_enable(kConn, 1, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(ctl.sim.requests_for(1015).empty());

    tob_board_close(kConn);
    open(mh::sim::personas::ethercat());
    ASSERT_EQ(tob_set_sevon_enable(kConn, 1, 1), 0);
    ASSERT_EQ(tob_set_sevon_enable(kConn, 2, 0), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{1015, 1017}));
    EXPECT_TRUE(ctl.fieldbus.axis_enabled(1));
    // On a bus the pin is reported as read.
    ASSERT_EQ(tob_write_sevon_pin(kConn, 1, 1), 0);
    ASSERT_EQ(tob_get_sevon_enable(kConn, 1, &flag), 0);
    EXPECT_EQ(flag, tob_read_sevon_pin(kConn, 1));
    EXPECT_EQ(tob_set_sevon_enable(255, 1, 1), 9);
    EXPECT_EQ(tob_get_sevon_enable(255, 1, &flag), 0);
}

// A pin read that fails is no servo state: its status comes back and the flag stays as it was
// (a reply without the pin byte is short, never "servo on").
TEST_F(RoadTest, ServoOnReadThatFailsLeavesTheFlag) {
    open(mh::sim::personas::standalone());
    uint16_t flag = 9;
    ctl.sim.script(506, mh::sim::Reply::ok({}));
    EXPECT_EQ(tob_get_sevon_enable(kConn, 1, &flag), 18);
    EXPECT_EQ(flag, 9);
    ctl.sim.script(506, mh::sim::Reply::status(17));
    EXPECT_EQ(tob_get_sevon_enable(kConn, 1, &flag), 17);
    EXPECT_EQ(flag, 9);
    ctl.sim.script(506, mh::sim::Reply::ok({0}));
    ASSERT_EQ(tob_get_sevon_enable(kConn, 1, &flag), 0);
    EXPECT_EQ(flag, 1);
}

// Every call checks the connection record before anything of its own: a connection never opened
// gives 9, a record opened for a card relay 19, and neither sends a request.
TEST_F(RoadTest, NodeCallsCheckTheConnectionFirst) {
    open(mh::sim::personas::ethercat());
    mh::sim::ControllerSim card_sim;
    ASSERT_TRUE(card_sim.listen_tcp(ip(), mh::sim::kCardPort));
    mh::link::ModbusMConnect_SetCardPort(502);
    const uint16_t never_opened = kConn + 1;
    const uint16_t relay = kConn + 2;
    ASSERT_EQ(mh::link::ModbusMConnect_OpenForCard(relay, 0x82, ip(), 0, 0, 0, 0), 0);
    const uint16_t big_axis = 500;
    const struct {
        const char* name;
        std::function<uint16_t(uint16_t)> call;
    } cases[] = {
        {"statusword past the axes",
         [&](uint16_t c) {
             uint16_t v = 0;
             return fexs_get_axis_statusword(c, big_axis, &v);
         }},
        {"statusword axis 0",
         [&](uint16_t c) {
             uint16_t v = 0;
             return fexs_get_axis_statusword(c, 0, &v);
         }},
        {"enable_axis null", [&](uint16_t c) { return fexs_enable_axis(c, nullptr); }},
        {"axis_errcode null", [&](uint16_t c) { return fexs_get_axis_errcode(c, 1, nullptr); }},
        {"set_pbyte",
         [&](uint16_t c) {
             uint8_t d[4] = {};
             return fexs_set_node_od_pbyte(c, 2, 1, 0x3000, 1, 4, d);
         }},
        {"get_pbyte",
         [&](uint16_t c) {
             uint8_t d[4] = {};
             return fexs_get_node_od_pbyte(c, 2, 1, 0x3000, 1, 4, d);
         }},
        {"slave nodes null", [&](uint16_t c) { return fexs_get_slave_nodes(c, 2, 0, nullptr, nullptr); }},
        {"lost heartbeat null", [&](uint16_t c) { return fexs_get_LostHeartbeat_Nodes(c, 2, nullptr, nullptr); }},
        {"emergency null", [&](uint16_t c) { return fexs_get_EmergeneyMessege_Nodes(c, 2, nullptr, nullptr); }},
        {"alarm_clear", [&](uint16_t c) { return fexs_set_alarm_clear(c, 2, 1); }},
        {"sevon", [&](uint16_t c) { return tob_set_sevon_enable(c, 0, 1); }},
        {"manager_para", [&](uint16_t c) { return fexs_set_manager_para(c, 2, 1, 2); }},
        {"contrlword",
         [&](uint16_t c) {
             int32_t v = 0;
             return fexs_get_axis_contrlword(c, 1, &v);
         }},
        {"errcode",
         [&](uint16_t c) {
             uint32_t v = 0;
             return fexs_get_errcode(c, 1, &v);
         }},
        {"node_od",
         [&](uint16_t c) {
             int32_t v = 0;
             return fexs_get_node_od(c, 2, 1, 1, 1, 32, &v);
         }},
        {"float",
         [&](uint16_t c) {
             float v = 0;
             return fexs_get_node_od_float(c, 2, 1, 1, 1, 32, &v);
         }},
        {"clear_axis", [&](uint16_t c) { return fexs_clear_axis_errcode(c, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(never_opened), 9);
        EXPECT_EQ(c.call(relay), 19);
    }
    mh::link::ModbusMConnect_CloseByNo(relay);
    EXPECT_TRUE(requests(ctl.sim).empty());
    EXPECT_TRUE(requests(card_sim).empty());
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
