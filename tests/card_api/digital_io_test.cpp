// The digital IO exports against started persona cards: the route of each bit and port call per
// kind of card (register window of either layout, 4 MB window, 0x8153 registers, newer and older
// command sets), bit numbering, bounds, the append and ex forms, arrays, maps and CAN nodes.
// Register offsets are written out from the cards' register map, not taken from the library.
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "card_access/debug_log.h"
#include "card_models/io_fixture.h"
#include "support/debug_capture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using sim::CardAnswer;

enum class Kind { kOlder, kNewer, kBar2Old, kBar2New, kWindow4M, k8153 };

struct Route {
    const char* name;
    Kind kind;
    bool registers;  // the bit and port calls go to registers
    bool window0;    // the registers sit in the mailbox window
    uint32_t input, output_read, output_write;
};

const Route kRoutes[] = {
    {"older", Kind::kOlder, false, false, 0, 0, 0},
    {"newer", Kind::kNewer, false, false, 0, 0, 0},
    {"bar2 old layout", Kind::kBar2Old, true, false, 0x08, 0x28, 0x18},
    {"bar2 new layout", Kind::kBar2New, true, false, 0x44, 0xC4, 0x144},
    {"4 MB window", Kind::kWindow4M, true, true, 0x3F8044, 0x3F80C4, 0x3F8144},
    {"0x8153", Kind::k8153, true, false, 0x14, 0x08, 0x08},
};

class DigitalIo : public PersonaIoTest {
protected:
    sim::SimPersonaCard& start(Kind kind) {
        sim::Persona p = kind == Kind::kWindow4M                          ? sim::hardware_9647_persona(0)
                         : kind == Kind::kNewer || kind == Kind::kBar2New ? sim::newer_set_persona(0)
                                                                          : sim::older_set_persona(0);
        sim::SimPersonaCard& c = start_persona(std::move(p));
        card::CardContext& m = main_card(0);
        const bool bar2 = kind == Kind::kBar2Old || kind == Kind::kBar2New || kind == Kind::kWindow4M;
        m.m_byBar2Input = m.m_byBar2OutputRead = m.m_byBar2OutputWrite = bar2 ? 1 : 0;
        m.m_byRegLayout = kind == Kind::kBar2New || kind == Kind::kWindow4M ? 1 : 0;
        if (kind == Kind::k8153) m.m_dwCardType = 0x8153;
        return c;
    }
    static void poke(sim::SimPersonaCard& c, const Route& r, uint32_t offset, uint32_t value) {
        if (r.window0) c.pci().set_mailbox_word(offset, value);
        else c.pci().set_register_word(offset, value);
    }
    static uint32_t peek(sim::SimPersonaCard& c, const Route& r, uint32_t offset) {
        return r.window0 ? c.pci().mailbox_word(offset) : c.pci().register_word(offset);
    }
};

TEST_F(DigitalIo, EveryRouteSetsReadsAndWritesBitsAndPorts) {
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.name);
        sim::SimPersonaCard& c = start(r.kind);
        sim::IoModel& io = c.model().io();
        const bool older = r.kind == Kind::kOlder || r.kind == Kind::k8153;
        if (!r.registers) {
            // Commands: + 1 on the older set only, ports never shifted.
            io.set_input_port(0, 0x4);
            EXPECT_EQ(kar_read_inbit(0, 2), older ? 0 : 1);
            EXPECT_EQ(kar_read_inbit(0, 1), older ? 1 : 0);
            EXPECT_EQ(le16(sent(c, 66).at(0).bytes, 6), older ? 3 : 2);
            EXPECT_EQ(kar_write_outbit(0, 5, 1), 0);
            EXPECT_EQ(le16(sent(c, 63).at(0).bytes, 6), older ? 6 : 5);
            EXPECT_EQ(kar_read_outbit(0, 5), 1);
            io.set_input_port(2, 0x12345678);
            EXPECT_EQ(kar_read_inport(0, 2), 0x12345678u);
            EXPECT_EQ(le32(sent(c, 67).at(0).bytes, 8), 2u);
            EXPECT_EQ(kar_write_outport(0, 1, 0xA0), 0);
            EXPECT_EQ(io.output_port(1), 0xA0u);
            EXPECT_EQ(kar_read_outport(0, 1), 0xA0u);
            // Output set by command, read back through the ex form.
            uint16_t state = 9;
            EXPECT_EQ(kar_read_outbit_ex(0, 5, &state), 0);
            EXPECT_EQ(state, 1);
        } else {
            // Registers: no command at all.
            const uint32_t in1 = r.kind == Kind::k8153 ? r.input : r.input + 4;  // the 0x8153 bit calls use port 0
            poke(c, r, in1, 0x5);
            const uint16_t bit = r.kind == Kind::k8153 ? 2 : 34;
            EXPECT_EQ(kar_read_inbit(0, bit), 1);
            EXPECT_EQ(kar_read_inbit(0, static_cast<uint16_t>(bit - 1)), 0);
            EXPECT_EQ(kar_write_outport(0, 0, 0xF0), 0);
            EXPECT_EQ(peek(c, r, r.output_write), 0xF0u);
            poke(c, r, r.output_read, 0xF0);
            poke(c, r, r.output_write, 0xF0);
            EXPECT_EQ(kar_read_outport(0, 0), 0xF0u);
            EXPECT_EQ(kar_write_outbit(0, 0, 1), 0);
            EXPECT_EQ(peek(c, r, r.output_write), 0xF1u);
            EXPECT_EQ(kar_read_outbit(0, 4), 1);
            EXPECT_TRUE(c.firmware().requests().empty());
        }
        EXPECT_EQ(kar_read_inbit(16, 0), 9);
        EXPECT_EQ(kar_write_outbit(16, 0, 1), 9);
        EXPECT_EQ(kar_read_inport_append(16, 0), 0xFFFFFFFFu);
        EXPECT_EQ(kar_read_outport_append(16, 0), 0xFFFFFFFFu);
        TearDown();
        SetUp();
    }
}

TEST_F(DigitalIo, OutputsSetOneWayReadBackTheOther) {
    for (const Route& r : kRoutes) {
        if (!r.registers) continue;
        SCOPED_TRACE(r.name);
        sim::SimPersonaCard& c = start(r.kind);
        sim::IoModel& io = c.model().io();
        io.mirror_registers(c.pci(), {r.window0 ? 0u : 2u, r.input, r.output_read, r.output_write, 4});
        // Through the register, read back by command.
        EXPECT_EQ(kar_write_outport(0, 1, 0xCAFE0001), 0);
        io.sync_registers();
        uint32_t v = 0;
        EXPECT_EQ(kar_read_outport_ex(0, 1, &v), 0);
        EXPECT_EQ(v, 0xCAFE0001u);
        // By command, read back through the register.
        EXPECT_EQ(q9623_write_outbit(0, 65, 1), 0);
        io.sync_registers();
        EXPECT_EQ(kar_read_outport(0, 2), 0x2u);
        EXPECT_EQ(kar_read_outbit(0, 65), r.kind == Kind::k8153 ? 0 : 1);  // 0x8153 bit calls read port 0
        // Inputs of the image appear in the registers.
        io.set_input_port(0, 0x10);
        io.sync_registers();
        EXPECT_EQ(kar_read_inbit(0, 4), 1);
        TearDown();
        SetUp();
    }
}

TEST_F(DigitalIo, RegisterReadBackBounds) {
    struct Case {
        Kind kind;
        uint16_t last, first_refused;
    };
    for (const Case& k : {Case{Kind::kBar2New, 1023, 1024}, Case{Kind::kBar2Old, 127, 128}}) {
        start(k.kind);
        EXPECT_NE(kar_read_outbit(0, k.last), 2);
        EXPECT_EQ(kar_read_outbit(0, k.first_refused), 2);
        EXPECT_EQ(kar_read_outbit_append(0, k.first_refused), 2);
        TearDown();
        SetUp();
    }
}

TEST_F(DigitalIo, OlderPortZeroGoesToItsShadowToo) {
    sim::SimPersonaCard& c = start(Kind::kOlder);
    c.firmware().script_once(68, CardAnswer{3, {}});
    c.firmware().script_once(68, CardAnswer{3, {}});
    EXPECT_EQ(kar_write_outport(0, 0, 7), 0);
    const auto w = sent(c, 68);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(le32(w[1].bytes, 8), 0xFFFFFFFFu);
    c.firmware().clear_requests();
    EXPECT_EQ(kar_write_outport_append(0, 0, 9), 0);
    const auto a = sent(c, 537);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(le32(a[0].bytes, 8), 0u);
    EXPECT_EQ(le32(a[1].bytes, 8), 0xFFFFFFFFu);
    EXPECT_EQ(c.model().io().append_output_port(0), 9u);
}

TEST_F(DigitalIo, AppendFormsAndVirtualInputs) {
    sim::SimPersonaCard& c = start(Kind::kOlder);
    sim::IoModel& io = c.model().io();
    io.set_append_input_port(0, 0x2);
    EXPECT_EQ(kar_read_inbit_append(0, 0), 1);
    EXPECT_EQ(le16(sent(c, 538).at(0).bytes, 6), 1);
    EXPECT_EQ(kar_write_outbit_append(0, 3, 1), 0);
    EXPECT_EQ(le16(sent(c, 539).at(0).bytes, 6), 4);
    EXPECT_EQ(kar_read_outbit_append(0, 3), 1);
    io.set_append_input_port(1, 0xAB);
    EXPECT_EQ(kar_read_inport_append(0, 1), 0xABu);

    // Virtual input 2 of the older set is its input 67 (64 + 2, + 1).
    io.set_input_bit(67, true);
    EXPECT_EQ(kar_read_inbit_virtual(0, 2), 1);
    EXPECT_EQ(le16(sent(c, 66).back().bytes, 6), 67);
}

// A bit whose card bit does not fit its field is refused by every bit reader with 2 and nothing
// sent; the last bit that fits goes out as card bit 0xFFFF (0xFF for a virtual input of the
// newer set).
TEST_F(DigitalIo, BitReadersRefuseABitBeyondItsField) {
    struct Case {
        const char* name;
        Kind kind;
        std::function<uint16_t(uint16_t)> read;
        uint16_t last, command, last_sent;
    };
    const Case cases[] = {
        {"inbit", Kind::kOlder, [](uint16_t b) { return kar_read_inbit(0, b); }, 0xFFFE, 66, 0xFFFF},
        {"outbit", Kind::kOlder, [](uint16_t b) { return kar_read_outbit(0, b); }, 0xFFFE, 64, 0xFFFF},
        {"inbit append", Kind::kOlder, [](uint16_t b) { return kar_read_inbit_append(0, b); }, 0xFFFE, 538, 0xFFFF},
        {"outbit append", Kind::kOlder, [](uint16_t b) { return kar_read_outbit_append(0, b); }, 0xFFFE, 540, 0xFFFF},
        {"virtual", Kind::kOlder, [](uint16_t b) { return kar_read_inbit_virtual(0, b); }, 65470, 66, 0xFFFF},
        {"virtual, newer", Kind::kNewer, [](uint16_t b) { return kar_read_inbit_virtual(0, b); }, 255, 506, 0xFF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sim::SimPersonaCard& c = start(k.kind);
        for (const uint32_t beyond : {uint32_t{k.last} + 1, uint32_t{0xFFFF}}) {
            c.firmware().clear_requests();
            EXPECT_EQ(k.read(static_cast<uint16_t>(beyond)), 2) << beyond;
            EXPECT_TRUE(c.firmware().requests().empty()) << beyond;
        }
        EXPECT_NE(k.read(k.last), 2);
        const Bytes req = last(c, k.command);
        ASSERT_FALSE(req.empty());
        EXPECT_EQ(k.command == 506 ? req[7] : le16(req, 6), k.last_sent);
        TearDown();
        SetUp();
    }
}

TEST_F(DigitalIo, TwoThreadsWritingBitsOfOneRegisterPortLoseNothing) {
    sim::SimPersonaCard& c = start(Kind::kBar2New);
    std::atomic<bool> go{false};
    auto writer = [&](uint16_t bit) {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < 2000; ++i) {
            kar_write_outbit(0, bit, 1);
            kar_write_outbit(0, bit, 0);
        }
        kar_write_outbit(0, bit, 1);
    };
    std::thread a(writer, 0), b(writer, 1);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(c.pci().register_word(0x144) & 0x3u, 0x3u);
}

TEST_F(DigitalIo, ExReadersPortArraysAndMasks) {
    sim::SimPersonaCard& c = start(Kind::kOlder);
    uint16_t state = 5;
    c.firmware().script_once(66, CardAnswer{3, {}});
    EXPECT_EQ(kar_read_inbit_ex(0, 0, &state), 3);
    EXPECT_EQ(state, 5);  // a failed read leaves the caller's value
    EXPECT_EQ(kar_read_inbit_ex(0, 0, nullptr), 2);
    EXPECT_EQ(kar_read_inbit_ex(16, 0, &state), 9);

    // By command: one request with the count, the values from reply byte 16.
    c.firmware().script(815, CardAnswer{0, {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}});
    uint32_t values[400] = {};
    EXPECT_EQ(kar_read_inport_array(0, 2, values), 0);
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[1], 2u);
    EXPECT_EQ(le32(sent(c, 815).at(0).bytes, 8), 2u);
    EXPECT_EQ(kar_read_inport_array(0, 3, values), 18);  // the reply carries two
    c.firmware().clear_requests();
    EXPECT_EQ(kar_read_inport_array(0, 310, values), 2);
    EXPECT_TRUE(c.firmware().requests().empty());
    EXPECT_EQ(kar_write_outport_array(0, 2, values), 24);

    EXPECT_EQ(kar_write_outport_mask(0, 1, 0xF, 0x5, 100), 24);  // the persona does not know 683
    const Bytes m = sent(c, 683).at(0).bytes;
    EXPECT_EQ(le16(m, 0), 24);
    EXPECT_EQ(le32(m, 8), 1u);
    EXPECT_EQ(le32(m, 12), 0xFu);
    EXPECT_EQ(le32(m, 16), 0x5u);
    EXPECT_EQ(le32(m, 20), 100u);
}

TEST_F(DigitalIo, RegisterPortArrays) {
    sim::SimPersonaCard& c = start(Kind::kBar2New);
    c.pci().set_register_word(0x44 + 4, 0x77);
    uint32_t values[257] = {};
    EXPECT_EQ(kar_read_inport_array(0, 2, values), 0);
    EXPECT_EQ(values[1], 0x77u);
    EXPECT_EQ(kar_read_inport_array(0, 257, values), 2);
    const uint32_t out[2] = {0x11, 0x22};
    EXPECT_EQ(kar_write_outport_array(0, 2, out), 0);
    EXPECT_EQ(c.pci().register_word(0x144 + 4), 0x22u);
    EXPECT_TRUE(c.firmware().requests().empty());
}

TEST_F(DigitalIo, PulsesAndTheirChecks) {
    sim::SimPersonaCard& c = start(Kind::kOlder);
    EXPECT_EQ(kar_IO_TurnOutDelay(0, 3, 250), 0);
    EXPECT_EQ(c.model().io().turn_out_delay(4), 250);
    EXPECT_EQ(kar_IO_TurnOutDelay(0, 16, 250), 2);
    EXPECT_EQ(kar_reverse_outbit(0, 2, 0.5), 0);
    EXPECT_EQ(c.model().io().turn_out_delay(3), 500);
    EXPECT_EQ(kar_reverse_outbit(0, 2, -0.1), 2);
    EXPECT_EQ(kar_reverse_outbit(0, 2, NAN), 2);
    EXPECT_EQ(kar_write_outport_16X(16, 0, 0), 9);
}

TEST_F(DigitalIo, MapIoTypeCodesBothWays) {
    sim::SimPersonaCard& c = start(Kind::kOlder);
    sim::IoModel& io = c.model().io();
    c.firmware().clear_requests();
    EXPECT_EQ(kar_set_AxisIoMap(0, 1, 5, 7, 3, 1), 2);
    EXPECT_TRUE(c.firmware().requests().empty());
    EXPECT_EQ(kar_set_AxisIoMap(0, 1, 5, 3, 3, 1), 0);
    EXPECT_EQ(io.map(1, 5).type, 5);
    uint16_t type = 0, index = 0;
    uint32_t filter = 0;
    EXPECT_EQ(kar_get_AxisIoMap(0, 1, 5, &type, &index, &filter), 0);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(filter, 1u);

    // A code without a user value: the signal's usual source, or the code itself above IoType 7.
    struct Default {
        uint8_t io_type, code;
        uint16_t expect;
    };
    for (const Default& d :
         {Default{5, 3, 4}, Default{0, 3, 0}, Default{3, 8, 6}, Default{6, 4, 5}, Default{9, 3, 3}}) {
        io.set_map(1, d.io_type, {d.code, 0, 0});
        double f = 0;
        EXPECT_EQ(kar_get_axis_io_map(0, 1, d.io_type, &type, &index, &f), 0);
        EXPECT_EQ(type, d.expect) << int(d.io_type) << " " << int(d.code);
    }

    // Seconds to ms.
    EXPECT_EQ(kar_set_axis_io_map(0, 2, 0, 6, 12, 0.0025), 0);
    EXPECT_EQ(io.map(2, 0).type, 9);
    EXPECT_EQ(io.map(2, 0).filter, 2);
    EXPECT_EQ(kar_set_axis_io_map(0, 2, 0, 6, 12, NAN), 2);

    // Virtual maps: axis 15 with the bit in the IoType byte; unknown codes read 0.
    EXPECT_EQ(kar_set_io_map_virtual(0, 4, 2, 7, 0.01), 0);
    EXPECT_EQ(io.map(15, 4).type, 2);
    EXPECT_EQ(io.map(15, 4).filter, 10);
    io.set_map(15, 5, {3, 1, 0});
    EXPECT_EQ(kar_get_io_map_virtual(0, 5, &type, nullptr, nullptr), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(kar_set_io_map_virtual(0, 16, 2, 7, 0.01), 2);
}

TEST_F(DigitalIo, WideMapsByFeatureWord) {
    sim::SimPersonaCard& c = start(Kind::kNewer);
    main_card(0).m_info[11] = 0x1001;
    EXPECT_EQ(kar_set_AxisIoMap(0, 1, 2, 6, 0x1234, 4), 0);
    EXPECT_EQ(c.model().io().map(1, 2).index, 0x1234);
    EXPECT_EQ(kar_set_io_map_virtual(0, 40, 6, 0x0102, 0.0), 0);
    EXPECT_EQ(c.model().io().map(255, 40).index, 0x0102);
    uint16_t type = 0, index = 0;
    double f = 1;
    EXPECT_EQ(kar_get_io_map_virtual(0, 40, &type, &index, &f), 0);
    EXPECT_EQ(type, 6);
    EXPECT_EQ(index, 0x0102);
}

TEST_F(DigitalIo, ExactStopAndRepower) {
    sim::SimPersonaCard& c = start(Kind::kOlder);
    const uint16_t list[] = {1, 2, 300};
    EXPECT_EQ(kar_set_io_exactstop(0, 1, 0, list, 1, 0, 1, 0), 0);
    EXPECT_EQ(kar_set_io_exactstop(0, 1, 33, list, 1, 0, 1, 0), 2);
    EXPECT_EQ(kar_set_io_exactstop(0, 1, 3, list, 1, 0, 1, 0), 2);  // 300 is no byte
    EXPECT_TRUE(c.firmware().requests().empty());
    EXPECT_EQ(kar_set_io_exactstop(0, 1, 2, list, 1, 0, 1, 0), 24);
    const Bytes r = sent(c, 260).at(0).bytes;
    EXPECT_EQ(r, (Bytes{15, 0, 4, 1, 0, 0, 1, 2, 1, 0, 1, 0, 1, 2, 0}));
    EXPECT_EQ(kar_set_output_status_repower(0, 2), 2);
    EXPECT_EQ(kar_set_output_status_repower(0, 1), 0);
    EXPECT_EQ(c.model().params().get(246, 0).first, 1u);
}

TEST_F(DigitalIo, CanNodes) {
    sim::SimPersonaCard& c = start(Kind::kOlder);
    EXPECT_EQ(kar_write_can_outbit(0, 1, 0, 1), 0);
    EXPECT_EQ(le16(sent(c, 63).at(0).bytes, 6), 81);
    EXPECT_EQ(kar_read_can_outbit(0, 1, 0), 1);
    EXPECT_EQ(kar_read_can_inbit(0, 0, 0), 2);
    EXPECT_EQ(kar_read_can_inbit(16, 1, 0), 9);
    EXPECT_EQ(kar_read_can_inport(16, 1), 9u);
    EXPECT_EQ(kar_read_can_inport(0, 10), 2u);
    EXPECT_EQ(kar_write_can_outbit(0, 10, 0, 1), 2);
}

TEST_F(DigitalIo, CommandRoutesAreLoggedThePollingReadsAreNot) {
    start(Kind::kOlder);
    card::g_nDebugOutputEnable = 1;
    DebugCapture log;
    kar_read_inbit(0, 1);
    kar_write_outbit(0, 1, 1);
    kar_write_outport(0, 1, 2);
    const auto lines = log.normalised();
    card::g_nDebugOutputEnable = 0;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_write_outbit:CardNo:0,bitno:1,on_off:1,return:0\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_write_outport:CardNo:0,portno:1,outport_val:2,return:0\r\n");
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
