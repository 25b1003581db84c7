// Axis signals through the exported calls: the signal-mode parameters (every axis, extension
// axes, refused values, marks of failed reads), the IO map's code table in both directions and
// both widths, the pins, the exact stops, and the servo in-position and error-band commands.
#include <cmath>
#include <functional>
#include <limits>

#include "controller/axis_config_model.h"
#include "param_writes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

mh::sim::ControllerProfile narrow_map() {
    auto p = mh::sim::personas::standalone();
    p.persona.feature_levels.fill(0);
    return p;
}

class AxisSignalTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    std::vector<std::string> writes() { return param_writes(ctl.sim); }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisSignalTest, SignalModesWriteTheirParameters) {
    mh::sim::ExtensionModel ext{ctl.sim};
    open();
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        std::vector<std::string> writes;
    } cases[] = {
        {"ALM of every axis", [] { return tob_set_alm_mode(kConn, 255, 1, 0, 2); }, {"32/255=1", "31/255=0"}},
        {"EL of every axis", [] { return tob_set_el_mode(kConn, 255, 1, 1, 3); }, {"39/255=1", "37/255=1", "17/255=3"}},
        {"EMG of every axis", [] { return tob_set_emg_mode(kConn, 255, 1, 0); }, {"38/255=0", "43/255=1"}},
        {"INP", [] { return tob_set_inp_mode(kConn, 1, 1, 0); }, {"28/1=1", "27/1=0"}},
        {"RDY", [] { return tob_set_rdy_mode(kConn, 1, 1, 1); }, {"80/1=1", "79/1=1"}},
        {"LTC", [] { return tob_set_ltc_mode(kConn, 2, 1, 3, 0.5); }, {"51/2=1"}},
        {"latch stop time", [] { return tob_set_latch_stop_time(kConn, 2, -5); }, {"95/2=-5"}},
        {"DSTP", [] { return tob_set_io_dstp_mode(kConn, 3, 1, 0); }, {"83/3=0", "84/3=1"}},
        {"stop time", [] { return tob_set_dec_stop_time(kConn, 3, 0.25); }, {"89/3=250"}},
        {"stop distance", [] { return tob_set_dec_stop_dist_unit(kConn, 3, 1.5); }, {"155/3=1500"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(writes(), c.writes);
    }
    EXPECT_TRUE(ext.commands().empty());

    // Extension axes: ALM, EL and EMG go to the extension's mailbox.
    const uint16_t axis = info().m_wTotalAxes;
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_set_alm_mode(kConn, axis, 1, 1, 2), 0);
    ASSERT_EQ(tob_set_el_mode(kConn, axis + 1, 1, 0, 2), 0);
    ASSERT_EQ(tob_set_emg_mode(kConn, axis, 1, 1), 0);
    std::vector<uint16_t> codes;
    for (auto& c : ext.commands()) codes.push_back(c.code);
    EXPECT_EQ(codes, (std::vector<uint16_t>{20, 12, 13}));
    EXPECT_EQ(ext.commands()[1].words, (std::vector<uint16_t>{12, 1, 1, 0, 2}));
    EXPECT_TRUE(writes().empty());
}

TEST_F(AxisSignalTest, RefusedValuesAndFailedWrites) {
    open();
    DebugCapture log;
    for (uint16_t bad : {0, 1, 2}) {
        SCOPED_TRACE(bad);
        uint16_t v[3] = {1, 1, 1};
        v[bad] = 4;
        EXPECT_EQ(tob_set_el_mode(kConn, 1, v[0], v[1], v[2]), 2);
    }
    for (double bad : {-0.5, std::nan(""), 5e6}) EXPECT_EQ(tob_set_dec_stop_time(kConn, 1, bad), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());

    // The second parameter only after the first succeeded; the ready settings both, and the first
    // failure.
    ctl.sim.script(2, Reply::status(35));
    EXPECT_EQ(tob_set_inp_mode(kConn, 1, 1, 1), 35);
    EXPECT_EQ(writes().size(), 1u);
    ctl.sim.clear_requests();
    ctl.sim.script(2, Reply::status(35));
    EXPECT_EQ(tob_set_rdy_mode(kConn, 1, 1, 1), 35);
    EXPECT_EQ(writes(), (std::vector<std::string>{"80/1=1", "79/1=1"}));
    // A failed latch stop time is returned without a log line; the others log it.
    log.clear();
    ctl.sim.script(2, Reply::status(35));
    EXPECT_EQ(tob_set_latch_stop_time(kConn, 1, 7), 35);
    EXPECT_TRUE(log.calls().empty());
    ctl.sim.script(2, Reply::status(35));
    EXPECT_EQ(tob_set_emg_mode(kConn, 1, 1, 1), 35);
    EXPECT_EQ(log.calls().size(), 1u);
}

// Parameter replies laid out by hand (every byte set), read through the signal getters: the
// parameters read in their order, the low byte of each setting, the signed stop time and the
// unsigned thousandths of the stop time and distance.
TEST_F(AxisSignalTest, ParameterReadsLaidByHand) {
    open();
    uint16_t a = 0, b = 0, c = 0;
    int32_t time = 0;
    double seconds = 0;
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        std::vector<uint16_t> ids;
        std::function<void()> check;
    } cases[] = {
        {"alm",
         [&] { return tob_get_alm_mode(kConn, 3, &a, &b, nullptr); },
         {32, 31},
         [&] {
             EXPECT_EQ(std::vector<uint16_t>({a, b}), std::vector<uint16_t>({0xD1, 0xD2}));
         }},
        {"el",
         [&] { return tob_get_el_mode(kConn, 3, &a, &b, &c); },
         {39, 37, 17},
         [&] {
             EXPECT_EQ(std::vector<uint16_t>({a, b, c}), std::vector<uint16_t>({0xD1, 0xD2, 0xD3}));
         }},
        {"emg",
         [&] { return tob_get_emg_mode(kConn, 3, &a, &b); },
         {38, 43},
         [&] {
             EXPECT_EQ(std::vector<uint16_t>({a, b}), std::vector<uint16_t>({0xD2, 0xD1}));
         }},
        {"inp",
         [&] { return tob_get_inp_mode(kConn, 3, &a, &b); },
         {28, 27},
         [&] {
             EXPECT_EQ(std::vector<uint16_t>({a, b}), std::vector<uint16_t>({0xD1, 0xD2}));
         }},
        {"rdy",
         [&] { return tob_get_rdy_mode(kConn, 3, &a, &b); },
         {80, 79},
         [&] {
             EXPECT_EQ(std::vector<uint16_t>({a, b}), std::vector<uint16_t>({0xD1, 0xD2}));
         }},
        {"dstp",
         [&] { return tob_get_io_dstp_mode(kConn, 3, &a, &b); },
         {84, 83},
         [&] {
             EXPECT_EQ(std::vector<uint16_t>({a, b}), std::vector<uint16_t>({0xD1, 0xD2}));
         }},
        {"latch stop time",
         [&] { return tob_get_latch_stop_time(kConn, 3, &time); },
         {95},
         [&] { EXPECT_EQ(time, static_cast<int32_t>(0xC3C2C1D1)); }},
        {"dec stop time",
         [&] { return tob_get_dec_stop_time(kConn, 3, &seconds); },
         {89},
         [&] { EXPECT_EQ(seconds, 3284320721 / 1000.0); }},
        {"dec stop distance",
         [&] { return tob_get_dec_stop_dist_unit(kConn, 3, &seconds); },
         {155},
         [&] { EXPECT_EQ(seconds, 3284320721 / 1000.0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ctl.sim.clear_requests();
        // Reply n of the call: the low byte 0xD1 + n, the other bytes C1 C2 C3.
        for (size_t n = 0; n < k.ids.size(); ++n) ctl.sim.script(1, Reply::ok(le(0xC3C2C1D1u + n, 4)));
        ASSERT_EQ(k.call(), 0);
        std::vector<uint16_t> ids;
        for (const auto& r : ctl.sim.requests_for(1)) {
            ids.push_back(le16(r.args(), 0));
            EXPECT_EQ(le16(r.args(), 2), 3);
        }
        EXPECT_EQ(ids, k.ids);
        k.check();
    }
}

TEST_F(AxisSignalTest, GettersMarkFailedReads) {
    open();
    ASSERT_EQ(tob_set_el_mode(kConn, 1, 1, 2, 3), 0);
    ASSERT_EQ(tob_set_dec_stop_dist_unit(kConn, 1, 2.5), 0);
    uint16_t a = 0, b = 0, c = 0;
    ASSERT_EQ(tob_get_el_mode(kConn, 1, &a, &b, &c), 0);
    EXPECT_EQ(std::vector<uint16_t>({a, b, c}), std::vector<uint16_t>({1, 2, 3}));
    double dist = 0;
    ASSERT_EQ(tob_get_dec_stop_dist_unit(kConn, 1, &dist), 0);
    EXPECT_EQ(dist, 2.5);
    for (uint16_t id : {39, 32, 31, 95, 155, 51}) ctl.params.forget(id);
    ASSERT_EQ(tob_get_el_mode(kConn, 1, &a, &b, &c), 0);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(b, 2);
    uint16_t action = 77;
    ASSERT_EQ(tob_get_alm_mode(kConn, 1, &a, &b, &action), 0);
    EXPECT_EQ(std::vector<uint16_t>({a, b, action}), std::vector<uint16_t>({255, 255, 77}));
    int32_t time = 0;
    ASSERT_EQ(tob_get_latch_stop_time(kConn, 1, &time), 0);
    EXPECT_EQ(time, -1);
    ASSERT_EQ(tob_get_dec_stop_dist_unit(kConn, 1, &dist), 0);
    EXPECT_EQ(dist, 4294967.295);
    uint16_t mode = 9;
    double filter = 9;
    ASSERT_EQ(tob_get_ltc_mode(kConn, 1, &a, &mode, &filter), 0);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(filter, 0.0);
}

TEST_F(AxisSignalTest, IoMapCodesBothWaysInBothWidths) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "16-bit index" : "byte index");
        open(wide ? mh::sim::personas::standalone() : narrow_map());
        const uint8_t codes[] = {0, 1, 2, 5, 6, 7, 9, 3, 10};
        // The older form carries the map index in one byte: an index it cannot hold is refused.
        const uint16_t map_index = wide ? 0x0123 : 0x23;
        if (!wide) {
            ctl.sim.clear_requests();
            EXPECT_EQ(tob_set_axis_io_map(kConn, 1, 4, 3, 0x0123, 0.0125), 2);
            EXPECT_TRUE(ctl.sim.requests_for(133).empty());
        }
        for (uint16_t type = 0; type <= 8; ++type) {
            SCOPED_TRACE(type);
            ASSERT_EQ(tob_set_axis_io_map(kConn, 1, 4, type, map_index, 0.0125), 0);
            const auto e = ctl.signals.io_map(1, 4);
            ASSERT_TRUE(e.has_value());
            EXPECT_EQ(e->code, codes[type]);
            EXPECT_EQ(e->index, map_index);
            EXPECT_EQ(e->filter, 12u);
            uint16_t back = 99, index = 0;
            double filter = 0;
            ASSERT_EQ(tob_get_axis_io_map(kConn, 1, 4, &back, &index, &filter), 0);
            EXPECT_EQ(back, type);
            EXPECT_EQ(index, map_index);
            EXPECT_EQ(filter, 0.012);
        }
        EXPECT_EQ(last_args(ctl.sim, 133).size(), wide ? 14u : 13u);
        tob_board_close(kConn);
    }
}

TEST_F(AxisSignalTest, UnnamedMapCodesTakeTheSignalsDefault) {
    open();
    struct Case {
        uint8_t code;
        uint16_t IoType;
        uint16_t expected;
    } cases[] = {{4, 5, 4}, {8, 6, 5}, {11, 3, 6}, {4, 7, 6}, {4, 0, 0}, {8, 2, 2}, {4, 8, 77}, {200, 9, 77}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int{c.code} << ", IoType " << c.IoType);
        ctl.signals.set_io_map(0, static_cast<uint8_t>(c.IoType), {c.code, 3, 0});
        uint16_t type = 77, index = 0;
        double filter = 0;
        ASSERT_EQ(tob_get_axis_io_map(kConn, 0, c.IoType, &type, &index, &filter), 0);
        EXPECT_EQ(type, c.expected);
    }
    // A failed read gives its status and zeros, the signal's default map included.
    ctl.sim.script(134, Reply::status(35));
    uint16_t type = 5, index = 5;
    double filter = 5;
    EXPECT_EQ(tob_get_axis_io_map(kConn, 0, 1, &type, &index, &filter), 35);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(filter, 0.0);
}

// The three readers whose outputs read 0 when the command fails: a result from the controller
// gives zeros with the status, a reply one byte short of the fields gives 18 and leaves the
// outputs as the caller left them; a full reply of distinct values is read field by field.
TEST_F(AxisSignalTest, FailedReadersHandBackZerosShortRepliesNothing) {
    open();
    struct Out {
        uint16_t a = 0x5A5A, b = 0x5A5A;
        double x = -7.75, y = -7.75;
    };
    struct Case {
        const char* name;
        uint16_t command;
        Reply reply;
        uint16_t status;
        std::function<uint16_t(Out&)> call;
        Out expected;
    };
    const auto sinp = [](Out& o) { return tob_get_sinp_param_unit(kConn, 2, &o.a, &o.x, &o.y); };
    const auto band = [](Out& o) { return tob_get_axis_err_band_unit(kConn, 2, &o.x, &o.a); };
    const auto map = [](Out& o) { return tob_get_axis_io_map(kConn, 2, 4, &o.a, &o.b, &o.x); };
    // 621: u16 enable, f64 inp_error, f64 inp_time_s.
    const Bytes sinp_reply = cat({{0x03, 0x81}, f64le(0.125), f64le(-2.5)});
    // 623: f64 err_band, u16 set_cycle.
    const Bytes band_reply = cat({f64le(3.25), {0x07, 0x90}});
    // 134 (wide map index): bytes 0-2 unused, code 6 (MapIoType 4), u16 index, u32 filter in ms.
    const Bytes map_reply = {0x11, 0x22, 0x33, 0x06, 0x34, 0x12, 0xE8, 0x03, 0x00, 0x00};
    const Out untouched{};
    Case cases[] = {
        {"621 read", 621, Reply::ok(sinp_reply), 0, sinp, {0x8103, 0x5A5A, 0.125, -2.5}},
        {"621 failed", 621, Reply::status(52), 52, sinp, {0, 0x5A5A, 0.0, 0.0}},
        {"621 short", 621, Reply::ok(Bytes(sinp_reply.begin(), sinp_reply.end() - 1)), 18, sinp, untouched},
        {"623 read", 623, Reply::ok(band_reply), 0, band, {0x9007, 0x5A5A, 3.25, -7.75}},
        {"623 failed", 623, Reply::status(3000), 3000, band, {0, 0x5A5A, 0.0, -7.75}},
        {"623 short", 623, Reply::ok(Bytes(band_reply.begin(), band_reply.end() - 1)), 18, band, untouched},
        {"134 read", 134, Reply::ok(map_reply), 0, map, {4, 0x1234, 1.0, -7.75}},
        {"134 failed", 134, Reply::status(61), 61, map, {0, 0, 0.0, -7.75}},
        {"134 short", 134, Reply::ok(Bytes(map_reply.begin(), map_reply.end() - 1)), 18, map, untouched},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.sim.script(c.command, c.reply);
        Out o;
        EXPECT_EQ(c.call(o), c.status);
        EXPECT_EQ(o.a, c.expected.a);
        EXPECT_EQ(o.b, c.expected.b);
        EXPECT_EQ(o.x, c.expected.x);
        EXPECT_EQ(o.y, c.expected.y);
    }
}

TEST_F(AxisSignalTest, RefusedMapsSendNothing) {
    open();
    DebugCapture log;
    EXPECT_EQ(tob_set_axis_io_map(kConn, 0, 1, 9, 0, 0), 2);
    EXPECT_TRUE(log.calls().empty());
    for (double bad : {-0.001, std::nan(""), 1e10}) EXPECT_EQ(tob_set_axis_io_map(kConn, 0, 1, 3, 0, bad), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_EQ(log.calls().size(), 3u);
}

TEST_F(AxisSignalTest, PinReaders) {
    using Plain = uint16_t (*)(uint16_t, uint16_t);
    using Ex = uint16_t (*)(uint16_t, uint16_t, uint16_t*);
    struct Case {
        const char* name;
        uint8_t selector;
        Plain plain;
        Ex ex;  // null: no _ex form
    } cases[] = {
        {"EL+", 0, tob_read_elp_pin, tob_read_elp_pin_ex},
        {"EL-", 1, tob_read_eln_pin, tob_read_eln_pin_ex},
        {"ORG", 2, tob_read_org_pin, tob_read_org_pin_ex},
        {"EMG", 3, tob_read_emg_pin, tob_read_emg_pin_ex},
        {"ALM", 5, tob_read_alarm_pin, tob_read_alarm_pin_ex},
        {"RDY", 6, tob_read_rdy_pin, tob_read_rdy_pin_ex},
        {"INP", 7, tob_read_inp_pin, tob_read_inp_pin_ex},
        {"EZ", 9, tob_read_ez_pin, tob_read_ez_pin_ex},
        {"SEVON", 10, tob_read_sevon_pin, tob_read_sevon_pin_ex},
        {"ERC", 11, tob_read_erc_pin, tob_read_erc_pin_ex},
        {"SEN", 13, tob_read_sen_pin, nullptr},
    };
    for (bool ethercat : {false, true}) {
        SCOPED_TRACE(ethercat ? "EtherCAT" : "no bus");
        open(ethercat ? mh::sim::personas::ethercat() : mh::sim::personas::standalone());
        DebugCapture log;
        mh::link::g_nCtrlLogMode = 1;
        for (auto& c : cases) {
            SCOPED_TRACE(c.name);
            ctl.signals.set_pin(2, c.selector, 1);
            ctl.sim.clear_requests();
            EXPECT_EQ(c.plain(kConn, 2), 1);
            EXPECT_EQ(last_args(ctl.sim, 506), (Bytes{c.selector, 2}));
            EXPECT_EQ(c.plain(255, 2), 9);
            ctl.sim.script(506, Reply::status(35, {1}));
            EXPECT_EQ(c.plain(kConn, 2), 0);
            if (c.ex == nullptr) continue;
            uint16_t v = 7;
            ASSERT_EQ(c.ex(kConn, 2, &v), 0);
            EXPECT_EQ(v, c.selector == 10 && ethercat ? 0 : 1);
            ctl.signals.set_pin(2, c.selector, 0);
            ASSERT_EQ(c.ex(kConn, 2, &v), 0);
            EXPECT_EQ(v, c.selector == 10 && ethercat ? 1 : 0);
            ctl.sim.script(506, Reply::status(35, {1}));
            EXPECT_EQ(c.ex(kConn, 2, &v), 35);
            EXPECT_EQ(c.ex(255, 2, &v), 9);
        }
        EXPECT_TRUE(log.calls().empty());
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        tob_board_close(kConn);
    }
}

TEST_F(AxisSignalTest, PinWriters) {
    open();
    using Writer = uint16_t (*)(uint16_t, uint16_t, uint16_t);
    const std::pair<Writer, uint8_t> writers[] = {
        {tob_write_sevon_pin, 10}, {tob_write_erc_pin, 11}, {tob_write_sen_pin, 13}};
    for (auto [write, selector] : writers) {
        SCOPED_TRACE(int{selector});
        ASSERT_EQ(write(kConn, 3, 1), 0);
        EXPECT_EQ(last_args(ctl.sim, 505), (Bytes{selector, 3, 1}));
        EXPECT_EQ(ctl.signals.pin(3, selector), 1);
        EXPECT_EQ(write(255, 3, 1), 9);
    }
}

TEST_F(AxisSignalTest, ExactStops) {
    open();
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    const uint16_t inputs[33] = {5, 7};
    const uint16_t types[2] = {1, 2};
    const uint16_t logics[2] = {0, 1};
    // No inputs: 260 is not sent, 384 is, with empty lists.
    EXPECT_EQ(tob_set_io_exactstop(kConn, 1, 0, nullptr, 1, 0, 1, 0), 0);
    EXPECT_TRUE(ctl.sim.requests_for(260).empty());
    EXPECT_EQ(tob_set_io_exactstop_ex(kConn, 1, 0, nullptr, nullptr, nullptr, 1, 1, 0), 0);
    EXPECT_EQ(last_args(ctl.sim, 384), cat({Bytes{1, 0, 1, 1, 0}, Bytes(96, 0)}));
    // The input numbers travel as bytes: a list with one the byte cannot hold is refused
    // before anything is sent (0x105 would be input 5).
    const uint16_t beyond[2] = {0x105, 7};
    EXPECT_EQ(tob_set_io_exactstop(kConn, 2, 2, beyond, 1, 0, 2, 1), 2);
    EXPECT_EQ(tob_set_io_exactstop_ex(kConn, 3, 2, beyond, types, logics, 1, 2, 0), 2);
    EXPECT_TRUE(ctl.sim.requests_for(260).empty());
    EXPECT_EQ(ctl.sim.requests_for(384).size(), 1u);
    // Two inputs: one byte each, the other lists likewise.
    ASSERT_EQ(tob_set_io_exactstop(kConn, 2, 2, inputs, 1, 0, 2, 1), 0);
    EXPECT_EQ(ctl.signals.exact_stop(2), (Bytes{2, 2, 1, 0, 2, 1, 5, 7}));
    ASSERT_EQ(tob_set_io_exactstop_ex(kConn, 3, 2, inputs, types, logics, 1, 2, 0), 0);
    Bytes ex = cat({Bytes{3, 2, 1, 2, 0}, Bytes(96, 0)});
    ex[5] = 5, ex[6] = 7, ex[37] = 1, ex[38] = 2, ex[69] = 0, ex[70] = 1;
    EXPECT_EQ(ctl.signals.exact_stop(3), ex);
    const auto lines = log.calls();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "tob_set_io_exactstop_ex:i:0,ioList:5,ioTypeList:1,ioLogicList:0\r\n");
    EXPECT_EQ(lines.back(), "tob_set_io_exactstop_ex:i:1,ioList:7,ioTypeList:2,ioLogicList:1\r\n");
    // 33 inputs: 2, nothing sent, no log line.
    log.clear();
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_io_exactstop(kConn, 1, 33, inputs, 1, 0, 1, 0), 2);
    EXPECT_EQ(tob_set_io_exactstop_ex(kConn, 1, 33, inputs, inputs, inputs, 1, 1, 0), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_TRUE(log.calls().empty());
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
}

TEST_F(AxisSignalTest, InPositionAndErrorBand) {
    mh::sim::AxisConfigModel cfg{ctl.sim};
    open();
    ASSERT_EQ(tob_set_sinp_param_unit(kConn, 2, 1, 0.05, 0.2), 0);
    EXPECT_EQ(last_args(ctl.sim, 620), cat({le(2, 2), le(1, 2), f64le(0.05), f64le(0.2)}));
    uint16_t enable = 0;
    double error = 0, time = 0;
    ASSERT_EQ(tob_get_sinp_param_unit(kConn, 2, &enable, &error, &time), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(error, 0.05);
    EXPECT_EQ(time, 0.2);
    ctl.sim.script(621, Reply::status(35));
    EXPECT_EQ(tob_get_sinp_param_unit(kConn, 2, &enable, &error, &time), 35);
    EXPECT_EQ(enable, 0);  // a failed command hands back zeros
    EXPECT_EQ(error, 0.0);
    EXPECT_EQ(time, 0.0);

    ASSERT_EQ(tob_set_axis_err_band_unit(kConn, 1, 0.5, 3), 0);
    double band = 0;
    uint16_t cycle = 0;
    ASSERT_EQ(tob_get_axis_err_band_unit(kConn, 1, &band, &cycle), 0);
    EXPECT_EQ(band, 0.5);
    EXPECT_EQ(cycle, 3);
    ctl.sim.script(623, Reply::status(35));
    EXPECT_EQ(tob_get_axis_err_band_unit(kConn, 1, &band, &cycle), 35);
    EXPECT_EQ(band, 0.0);  // a failed command hands back zeros
    EXPECT_EQ(cycle, 0);
    EXPECT_EQ(tob_set_axis_err_band_unit(kConn, 1, std::numeric_limits<double>::infinity(), 3), 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The IO map on the wire, laid out by hand: the request of each form and the reply fields at
// their offsets (three bytes ahead of the map code), with distinct values in every field.
TEST_F(AxisSignalTest, IoMapBytesLaidByHand) {
    struct Case {
        const char* name;
        bool wide;
        Bytes set_args;  // tob_set_axis_io_map(axis 6, IoType 4, MapIoType 7, index, 0.0125)
        uint16_t index;
        Bytes reply;
        uint16_t type, map_index;
        double filter;
    } cases[] = {
        {"16-bit index",
         true,
         {0, 0, 0, 0, 6, 0, 4, 3, 0x34, 0x12, 12, 0, 0, 0},
         0x1234,
         {0xA1, 0xA2, 0xA3, 3, 0x04, 0x03, 0x01, 0x00, 0x00, 0xF0},
         7,
         0x0304,
         4026531.841},
        {"byte index",
         false,
         {0, 0, 0, 0, 6, 0, 4, 3, 0x34, 12, 0, 0, 0},
         0x34,
         {0xA1, 0xA2, 0xA3, 9, 0xB4, 0xC4, 0x09, 0x00, 0x00},
         6,
         0xB4,
         2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.wide ? mh::sim::personas::standalone() : narrow_map());
        ASSERT_EQ(tob_set_axis_io_map(kConn, 6, 4, 7, c.index, 0.0125), 0);
        EXPECT_EQ(last_args(ctl.sim, 133), c.set_args);
        ctl.sim.script(134, Reply::ok(c.reply));
        DebugCapture log;
        mh::link::g_nCtrlLogMode = 1;
        uint16_t type = 99, index = 99;
        double filter = 99;
        ASSERT_EQ(tob_get_axis_io_map(kConn, 6, 4, &type, &index, &filter), 0);
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        EXPECT_EQ(last_args(ctl.sim, 134), (Bytes{0, 0, 0, 0, 6, 0, 4}));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(index, c.map_index);
        EXPECT_DOUBLE_EQ(filter, c.filter);
        char line[160];
        std::snprintf(line, sizeof line,
                      "tob_get_axis_io_map:ConnectNo:%d,axis:6,IoType:4,MapIoType:%d,MapIoIndex:%d,Filter:%f,"
                      "return:0\r\n",
                      kConn, c.type, c.map_index, c.filter);
        EXPECT_EQ(log.calls(), std::vector<std::string>{line});
        // A reply one byte short of the filter is a failure.
        auto short_reply = c.reply;
        short_reply.pop_back();
        ctl.sim.script(134, Reply::ok(short_reply));
        EXPECT_EQ(tob_get_axis_io_map(kConn, 6, 4, &type, &index, &filter), 18);
        tob_board_close(kConn);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A record opened for a card relay is not a controller link: 19, nothing sent; the plain pin
// reader has no status and reads 0, the getters that always return 0 mark their values unread.
TEST_F(AxisSignalTest, CardRelayIsRefused) {
    open();
    mh::sim::ControllerSim card_sim;
    ASSERT_TRUE(card_sim.listen_tcp(ip(), mh::sim::kCardPort));
    mh::link::ModbusMConnect_SetCardPort(502);
    const uint16_t relay = kConn + 2;
    ASSERT_EQ(mh::link::ModbusMConnect_OpenForCard(relay, 0x82, ip(), 0, 0, 0, 0), 0);
    uint16_t type = 7, index = 7, pin = 7, en = 7, logic = 7;
    double filter = 7;
    EXPECT_EQ(tob_set_axis_io_map(relay, 1, 4, 3, 2, 0.5), 19);
    EXPECT_EQ(tob_get_axis_io_map(relay, 1, 4, &type, &index, &filter), 19);
    EXPECT_EQ(tob_read_sevon_pin_ex(relay, 1, &pin), 19);
    EXPECT_EQ(pin, 7);
    EXPECT_EQ(tob_read_elp_pin(relay, 1), 0);
    EXPECT_EQ(tob_write_erc_pin(relay, 1, 1), 19);
    EXPECT_EQ(tob_set_inp_mode(relay, 1, 1, 1), 19);
    EXPECT_EQ(tob_get_inp_mode(relay, 1, &en, &logic), 0);
    EXPECT_EQ(en, 255);
    EXPECT_EQ(logic, 255);
    EXPECT_TRUE(card_sim.requests().empty());
    mh::link::ModbusMConnect_CloseByNo(relay);
}

}  // namespace MH_TEST_UNIT
}  // namespace
