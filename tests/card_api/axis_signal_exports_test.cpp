// Axis signal exports against the simulated card: the settings reach their parameters, the
// routes of the servo pins by command set, the active-low servo enable, the stop times and
// distances in their card units, and the refusals that send nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_access/debug_log.h"
#include "card_models/crd_common.h"
#include "card_models/io_fixture.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kCard = 0;
constexpr uint16_t kBadCardNo = 16;

class AxisSignalExports : public mh::test::PersonaIoTest {
protected:
    void SetUp() override {
        PersonaIoTest::SetUp();
        card_ = &start_set(false);
    }
    void newer() {
        TearDown();
        PersonaIoTest::SetUp();
        card_ = &start_set(true);
    }
    static mh::card::CardContext& ctx() { return mh::card::g_aCardMain[kCard]; }
    mh::sim::ParamStore& params() { return card_->model().params(); }
    uint32_t value(uint16_t id, uint16_t index) { return params().get(id, index).first; }
    mh::sim::CardFirmwareModel& firmware() { return card_->firmware(); }
    std::vector<mh::sim::CardRequestRecord> requests() { return firmware().requests(); }

    mh::sim::SimPersonaCard* card_ = nullptr;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisSignalExports, SettingsReachTheirParameters) {
    ASSERT_EQ(kar_set_sd_mode(kCard, 1, 0, 1, 2), 0);
    EXPECT_EQ(value(30, 1), 0u);
    ASSERT_EQ(kar_set_sd_mode(kCard, 1, 1, 1, 2), 0);
    EXPECT_EQ(value(30, 1), 3u);
    uint16_t enable = 0, logic = 0, mode = 0;
    ASSERT_EQ(kar_get_sd_mode(kCard, 1, &enable, &logic, &mode), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(mode, 2);

    ASSERT_EQ(kar_set_el_mode(kCard, 2, 2, 3, 1), 0);
    EXPECT_EQ(value(39, 2), 0u);
    EXPECT_EQ(value(40, 2), 1u);
    EXPECT_EQ(value(56, 2), 0u);
    ASSERT_EQ(kar_get_el_mode(kCard, 2, &enable, &logic, &mode), 0);
    EXPECT_EQ(enable, 2);
    EXPECT_EQ(logic, 3);
    EXPECT_EQ(mode, 1);
    // A single-side card refuses 2 and 3 before writing anything.
    ctx().m_dwCardType = 0x8153;
    firmware().clear_requests();
    EXPECT_EQ(kar_set_el_mode(kCard, 2, 1, 3, 0), 2);
    EXPECT_TRUE(requests().empty());

    ASSERT_EQ(kar_set_el_mode_extern(kCard, 3, 0, 1, 4), 0);  // side A, enabled
    EXPECT_EQ(value(39, 3), 1u);
    EXPECT_EQ(value(17, 3), 4u);
    ASSERT_EQ(kar_get_el_mode_extern(kCard, 3, 0, &logic, &mode), 0);
    EXPECT_EQ(mode, 4);

    double filter = -1;
    ASSERT_EQ(kar_set_ez_mode(kCard, 1, 1, 2, 0.5), 0);
    EXPECT_EQ(value(49, 1), 2u);
    ASSERT_EQ(kar_get_ez_mode(kCard, 1, &logic, &mode, &filter), 0);
    EXPECT_EQ(filter, 0.0);

    ASSERT_EQ(kar_set_io_dstp_bitno(kCard, 1, 5, 0.01), 0);
    EXPECT_EQ(kar_set_io_dstp_bitno(kCard, 1, 32, 0.01), 2);
    ASSERT_EQ(kar_set_counter_inmode(kCard, 1, 4), 0);
    uint16_t in_mode = 0;
    ASSERT_EQ(kar_get_counter_inmode(kCard, 1, &in_mode), 0);
    EXPECT_EQ(in_mode, 4);

    // ERC settings exist on the older command set only.
    newer();
    EXPECT_EQ(kar_set_erc_mode(kCard, 1, 1, 0, 1, 1), 24);
    EXPECT_EQ(kar_get_erc_mode(kCard, 1, &enable, &logic, &mode, &in_mode), 24);
    EXPECT_EQ(kar_set_erc_mode(16, 1, 1, 0, 1, 1), 9);
    EXPECT_EQ(kar_set_el_mode(16, 1, 0, 0, 0), 9);
}

TEST_F(AxisSignalExports, ServoPinsByCommandSet) {
    ASSERT_EQ(kar_write_sevon_pin(kCard, 2, 1), 0);
    EXPECT_EQ(requests().back().command, 63);
    EXPECT_EQ(kar_read_sevon_pin(kCard, 2), 1);
    EXPECT_EQ(kar_write_sevon_pin(kCard, 8, 1), 2);
    // The older cards (information kind 3) drive SEVON active low.
    ASSERT_EQ(kar_set_sevon_enable(kCard, 2, 1), 0);
    EXPECT_EQ(kar_read_sevon_pin(kCard, 2), 0);
    EXPECT_EQ(kar_get_sevon_enable(kCard, 2), 1);
    ASSERT_EQ(kar_set_sevon_enable(kCard, 2, 0), 0);
    EXPECT_EQ(kar_get_sevon_enable(kCard, 2), 0);
    ASSERT_EQ(kar_write_sevrst_pin(kCard, 1, 1), 0);
    EXPECT_EQ(kar_read_erc_pin(kCard, 1), 1);
    EXPECT_EQ(kar_read_sevrst_pin(kCard, 1), 1);

    newer();
    firmware().clear_requests();
    ASSERT_EQ(kar_write_sevon_pin(kCard, 8, 1), 0);  // sent on the newer set
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].command, 505);
    EXPECT_EQ(requests()[0].bytes[6], 10);
    EXPECT_EQ(requests()[0].bytes[7], 8);
    firmware().clear_requests();
    EXPECT_EQ(kar_write_sevrst_pin(kCard, 1, 1), 24);
    EXPECT_EQ(kar_read_sevrst_pin(kCard, 1), 24);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_read_rdy_pin(16, 0), 9);
    EXPECT_EQ(kar_write_erc_pin(16, 0, 1), 9);
}

TEST_F(AxisSignalExports, StopTimesAndDistances) {
    const struct {
        double seconds;
        uint16_t status;
        uint32_t ms;
    } times[] = {{0.0005, 0, 1}, {0.0025, 0, 2}, {-3, 0, 1}, {0.25, 0, 250}, {std::nan(""), 2, 0}, {3e7, 2, 0}};
    for (const auto& t : times) {
        params().set(89, 1, 0);
        EXPECT_EQ(kar_set_dec_stop_time(kCard, 1, t.seconds), t.status) << t.seconds;
        EXPECT_EQ(value(89, 1), t.ms) << t.seconds;
    }
    params().set(89, 1, 1500);
    double seconds = 0;
    ASSERT_EQ(kar_get_dec_stop_time(kCard, 1, &seconds), 0);
    EXPECT_EQ(seconds, 1.5);
    uint32_t ms = 0;
    ASSERT_EQ(kar_get_dstp_time(kCard, 1, &ms), 0);
    EXPECT_EQ(ms, 1500u);
    EXPECT_EQ(kar_set_dec_stop_time(16, 1, 0.1), 9);

    EXPECT_EQ(kar_set_dec_stop_dist(kCard, 1, -1), 2);
    ASSERT_EQ(kar_set_dec_stop_dist(kCard, 1, 400), 0);
    int32_t dist = 0;
    ASSERT_EQ(kar_get_dec_stop_dist(kCard, 1, &dist), 0);
    EXPECT_EQ(dist, 400);
    // An unreadable distance gives the card's status for that read and leaves the caller's value.
    firmware().script_once(1, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_dec_stop_dist(kCard, 1, &dist), 3);
    EXPECT_EQ(dist, 400);
    firmware().script_once(1, CardAnswer{0, {0x01, 0x02, 0x03}});  // three bytes of the four
    EXPECT_EQ(kar_get_dec_stop_dist(kCard, 1, &dist), 18);
    EXPECT_EQ(dist, 400);
    EXPECT_EQ(kar_get_dec_stop_dist(kCard, ctx().m_byAxisNum, &dist), 2);
    EXPECT_EQ(kar_get_dec_stop_dist(16, 1, &dist), 9);

    ASSERT_EQ(kar_SetDecStopTime(kCard, 9, 30), 0);  // past the axes: by index
    int32_t by_index = 0;
    ASSERT_EQ(kar_GetDecStopTime(kCard, 9, &by_index), 0);
    EXPECT_EQ(by_index, 30);
    EXPECT_EQ(kar_SetDecStopTime(16, 0, 30), 9);
}

TEST_F(AxisSignalExports, SettersReachTheirParameterAndIndex) {
    const struct {
        const char* name;
        uint16_t (*set)(uint16_t, uint16_t, uint16_t);
        uint16_t target;  // axis or coordinate system
        uint16_t value;
        uint16_t id;
        uint16_t index;
    } cases[] = {
        {"encoder_dir", kar_set_encoder_dir, 2, 1, 311, 2},
        {"counter_reverse", kar_set_counter_reverse, 3, 1, 48, 3},
        {"extra_counter_reverse", kar_set_extra_counter_reverse, 3, 1, 48, 131},
        {"pulse_fractional_number", kar_set_pulse_fractional_number, 1, 7, 280, 1},
        {"follow_line", kar_axis_follow_line_enable, 1, 1, 306, 1},
        {"path_fitting", kar_set_path_fitting_enable, 1, 1, 233, 1},
    };
    for (const auto& t : cases) {
        params().set(t.id, t.index, 0);
        EXPECT_EQ(t.set(kCard, t.target, t.value), 0) << t.name;
        EXPECT_EQ(value(t.id, t.index), t.value) << t.name;
        EXPECT_EQ(t.set(kBadCardNo, t.target, t.value), 9) << t.name;
    }
    // The extra counter of axis 0x103 would come out as axis 3's (index 131): refused, nothing written.
    params().set(48, 131, 0);
    EXPECT_EQ(kar_set_extra_counter_reverse(kCard, 0x103, 1), 2);
    EXPECT_EQ(value(48, 131), 0u);
    const uint16_t mapped = mh::models::map_legacy_crd(ctx(), 1);
    ASSERT_EQ(kar_set_start_distance_flag(kCard, 1, 1), 0);
    EXPECT_EQ(value(309, mapped), 1u);
    EXPECT_EQ(kar_set_start_distance_flag(kBadCardNo, 1, 1), 9);
}

TEST_F(AxisSignalExports, GettersReadBackAndReportFailures) {
    params().set(311, 2, 1);
    params().set(48, 3, 1);
    params().set(48, 131, 0);
    params().set(280, 1, 9);
    params().set(306, 1, 1);
    uint16_t v = 0xAAAA;
    ASSERT_EQ(kar_get_encoder_dir(kCard, 2, &v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(kar_get_counter_reverse(kCard, 3, &v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(kar_get_extra_counter_reverse(kCard, 3, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(kar_get_counter_reverse(kCard, 3, nullptr), 0);  // the value may be left out
    EXPECT_EQ(kar_get_extra_counter_reverse(kCard, 3, nullptr), 0);
    ASSERT_EQ(kar_get_pulse_fractional_number(kCard, 1, &v), 0);
    EXPECT_EQ(v, 9);
    ASSERT_EQ(kar_get_axis_follow_line_enable(kCard, 1, &v), 0);
    EXPECT_EQ(v, 1);

    // A refused read: the status where the getter reports one; the fraction reads 255.
    firmware().script_once(1, CardAnswer{3, {}});
    v = 0xAAAA;
    EXPECT_EQ(kar_get_pulse_fractional_number(kCard, 1, &v), 3);
    EXPECT_EQ(v, 255);
    EXPECT_EQ(kar_get_pulse_fractional_number(kCard, 1, nullptr), 2);
    firmware().script_once(1, CardAnswer{3, {}});
    v = 0x5555;
    EXPECT_EQ(kar_get_encoder_dir(kCard, 2, &v), 3);
    EXPECT_EQ(v, 0x5555);  // no preset: the value stays as it was
    firmware().script_once(1, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_counter_reverse(kCard, 3, &v), 0);
    EXPECT_EQ(v, 0xFF);

    for (auto get : {kar_get_encoder_dir, kar_get_counter_reverse, kar_get_extra_counter_reverse,
                     kar_get_pulse_fractional_number, kar_get_axis_follow_line_enable})
        EXPECT_EQ(get(kBadCardNo, 0, &v), 9);
}

TEST_F(AxisSignalExports, AlarmReactionWithAction) {
    ASSERT_EQ(kar_set_alm_mode_ex(kCard, 2, 1, 1, 0x1234, 1), 0);
    EXPECT_EQ(value(32, 2), 1u);
    EXPECT_EQ(value(31, 2), 1u);
    EXPECT_EQ(value(505, 2), 0x1234u);
    EXPECT_EQ(value(510, 2), 1u);
    uint16_t enable = 0, logic = 0, action = 0, all = 0;
    ASSERT_EQ(kar_get_alm_mode_ex(kCard, 2, &enable, &logic, &action, &all), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(logic, 1);
    EXPECT_EQ(action, 0x1234);
    EXPECT_EQ(all, 1);
    // The setter sends all four whatever the card answers and returns the first failure:
    // firmware without the all-axes flag refuses the last one.
    // The getter's first failed read ends it with that status, every output as the caller held it.
    params().remove_id(510);
    EXPECT_NE(kar_set_alm_mode_ex(kCard, 2, 1, 1, 5, 0), 0);
    EXPECT_EQ(value(505, 2), 5u);
    for (size_t k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        firmware().clear_requests();
        firmware().fail_request(k, mh::sim::StepFault::kStatus);
        EXPECT_EQ(kar_set_alm_mode_ex(kCard, 2, 1, 1, 6, 1), mh::sim::kStepFailureStatus);
        firmware().fail_request(0, mh::sim::StepFault::kStatus);
        EXPECT_EQ(firmware().requests().size(), 4u);
    }
    firmware().clear_requests();
    EXPECT_EQ(kar_set_alm_mode_ex(kCard, 2, 256, 1, 6, 1), 2);  // beyond its byte: nothing sent
    EXPECT_TRUE(firmware().requests().empty());
    EXPECT_NE(kar_get_alm_mode_ex(kCard, 2, &enable, &logic, &action, &all), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(logic, 1);
    EXPECT_EQ(action, 0x1234);
    EXPECT_EQ(all, 1);
    EXPECT_EQ(kar_set_alm_mode_ex(kBadCardNo, 2, 1, 1, 5, 0), 9);
    EXPECT_EQ(kar_get_alm_mode_ex(kBadCardNo, 2, &enable, &logic, &action, &all), 9);
}

TEST_F(AxisSignalExports, LatchOutputAtItsGroup) {
    ctx().m_byAxisNum = 8;
    ASSERT_EQ(kar_SetLtcOutMode(kCard, 5, 1, 7), 0);  // axis 5 is in group 1
    EXPECT_EQ(value(87, 1), 1u);
    EXPECT_EQ(value(88, 1), 7u);
    uint16_t enable = 0, bitno = 0;
    ASSERT_EQ(kar_GetLtcOutMode(kCard, 5, &enable, &bitno), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(bitno, 7);
    ctx().m_dwCardType = 0x8153;  // one latch output per axis
    ASSERT_EQ(kar_SetLtcOutMode(kCard, 5, 1, 3), 0);
    EXPECT_EQ(value(88, 5), 3u);
    EXPECT_EQ(kar_SetLtcOutMode(kCard, ctx().m_byAxisNum, 1, 3), 2);
    EXPECT_EQ(kar_SetLtcOutMode(kBadCardNo, 0, 1, 3), 9);
    EXPECT_EQ(kar_GetLtcOutMode(kBadCardNo, 0, &enable, &bitno), 9);
    // A byte the card refuses to read gives 255; the reader still reports 0, and reads both.
    firmware().script_once(1, CardAnswer{3, {}});
    enable = bitno = 0;
    EXPECT_EQ(kar_GetLtcOutMode(kCard, 5, &enable, &bitno), 0);
    EXPECT_EQ(enable, 0xFF);
    EXPECT_EQ(bitno, 3);
}

TEST_F(AxisSignalExports, VectorStopTimeByCommandSet) {
    const struct {
        double seconds;
        uint16_t status;
        uint32_t ms;
    } times[] = {{0.0005, 0, 1}, {0.0025, 0, 2}, {0.25, 0, 250}, {std::nan(""), 2, 0}, {3e7, 2, 0}};
    for (const bool newer_set : {false, true}) {
        if (newer_set) newer();
        const uint16_t id = newer_set ? 302 : 89;
        const uint16_t index = newer_set ? 1 : 129;
        for (const auto& t : times) {
            params().set(id, index, 0);
            EXPECT_EQ(kar_set_vector_dec_stop_time(kCard, 1, t.seconds), t.status) << t.seconds;
            EXPECT_EQ(value(id, index), t.ms) << t.seconds;
        }
        params().set(id, index, 1500);
        double seconds = 0;
        ASSERT_EQ(kar_get_vector_dec_stop_time(kCard, 1, &seconds), 0);
        EXPECT_EQ(seconds, 1.5);
        EXPECT_EQ(kar_get_vector_dec_stop_time(kCard, 1, nullptr), 0);
        EXPECT_EQ(kar_set_vector_dec_stop_time(kBadCardNo, 1, 0.1), 9);
        EXPECT_EQ(kar_get_vector_dec_stop_time(kBadCardNo, 1, &seconds), 9);
        // System 129 with bit 7 set would be index 129 again, system 1's: the older set refuses
        // it, nothing sent and seconds as it was; the newer set's index is the system itself.
        firmware().clear_requests();
        seconds = 7;
        EXPECT_EQ(kar_set_vector_dec_stop_time(kCard, 129, 0.1), newer_set ? 0 : 2);
        EXPECT_EQ(kar_get_vector_dec_stop_time(kCard, 129, &seconds), newer_set ? 0 : 2);
        if (!newer_set) {
            EXPECT_TRUE(requests().empty());
            EXPECT_EQ(seconds, 7);
            EXPECT_EQ(value(89, 129), 1500u);
        }
    }
}

// A refused stop-time read (an axis or system the card does not have) leaves the caller's value,
// and its line shows that value: the card log prints an output as the caller holds it after the
// call, also when the call failed.
TEST_F(AxisSignalExports, RefusedStopReadsLogTheCallersValue) {
    mh::test::DebugCapture log;
    mh::card::g_nDebugOutputEnable = 1;
    uint32_t ms = 7;
    double seconds = 7.5;
    const struct {
        const char* name;
        std::function<uint16_t()> call;
        std::string line;  // after the source and the line number
    } cases[] = {
        {"stop time in ms", [&] { return kar_get_dstp_time(kCard, 200, &ms); },
         "kar_get_dstp_time:CardNo:0,axis:200,time:7,return:2\r\n"},
        {"stop time in seconds", [&] { return kar_get_dec_stop_time(kCard, 200, &seconds); },
         "kar_get_dec_stop_time:CardNo:0,axis:200,time:7.500000,return:2\r\n"},
        {"vector stop time, a system the older set cannot name",
         [&] { return kar_get_vector_dec_stop_time(kCard, 129, &seconds); },
         "kar_get_vector_dec_stop_time:CardNo:0,axis:129,time:7.500000,return:2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_NE(c.call(), 0);
        EXPECT_EQ(ms, 7u);
        EXPECT_EQ(seconds, 7.5);
        std::vector<std::string> lines;
        for (const std::string& l : log.normalised())
            if (l.rfind("Dll_Source\\KAR,L:#,", 0) == 0) lines.push_back(l.substr(std::strlen("Dll_Source\\KAR,L:#,")));
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    mh::card::g_nDebugOutputEnable = 0;
}

TEST_F(AxisSignalExports, StopDistanceInUserUnits) {
    const struct {
        double dist;
        uint16_t status;
        uint32_t thousandths;
    } dists[] = {{0.0, 0, 0}, {2.5, 0, 2500}, {0.0019, 0, 1}, {-0.001, 2, 7}, {std::nan(""), 2, 7}, {3e6, 2, 7}};
    for (const auto& t : dists) {
        params().set(155, 1, 7);
        EXPECT_EQ(kar_set_dec_stop_dist_unit(kCard, 1, t.dist), t.status) << t.dist;
        EXPECT_EQ(value(155, 1), t.thousandths) << t.dist;
    }
    params().set(155, 1, 12500);
    double dist = 0;
    ASSERT_EQ(kar_get_dec_stop_dist_unit(kCard, 1, &dist), 0);
    EXPECT_EQ(dist, 12.5);
    firmware().script_once(1, CardAnswer{3, {}});
    ASSERT_EQ(kar_get_dec_stop_dist_unit(kCard, 1, &dist), 0);
    EXPECT_EQ(dist, 4294967.295);  // an unreadable distance reads all ones
    EXPECT_EQ(kar_set_dec_stop_dist_unit(kBadCardNo, 1, 1.0), 9);
    EXPECT_EQ(kar_get_dec_stop_dist_unit(kBadCardNo, 1, &dist), 9);
}

TEST_F(AxisSignalExports, DistancesToStart) {
    // Reply from offset 12: two 32-bit thousandths at +20 and +24.
    std::vector<uint8_t> reply(16, 0);
    const int32_t first = 2500, second = -1000;
    std::memcpy(reply.data() + 8, &first, 4);
    std::memcpy(reply.data() + 12, &second, 4);
    firmware().script_once(558, CardAnswer{0, reply});
    firmware().clear_requests();
    double d1 = 0, d2 = 0;
    ASSERT_EQ(kar_get_distance_to_start(kCard, 1, &d1, &d2, 7), 0);
    EXPECT_EQ(d1, 2.5);
    EXPECT_EQ(d2, -1.0);
    const auto sent = firmware().requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 558);
    EXPECT_EQ(sent[0].bytes[12], mh::models::map_legacy_crd(ctx(), 1));
    int32_t index = 0;
    std::memcpy(&index, sent[0].bytes.data() + 16, 4);
    EXPECT_EQ(index, 7);
    firmware().script_once(558, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_distance_to_start(kCard, 1, &d1, &d2, 7), 3);
    EXPECT_EQ(kar_get_distance_to_start(kBadCardNo, 1, &d1, &d2, 7), 9);
}
// Each kind of card reaches its servo pins by its own request: by signal kind on the newer
// command set, as card IO bits on the older one (a 0x7339-platform card with a legacy information
// record among them), at other bit numbers on the four special types off that platform.
TEST_F(AxisSignalExports, ServoPinRequestsForEachKindOfCard) {
    using mh::test::Packet;
    using Bytes = std::vector<uint8_t>;
    const struct {
        const char* name;
        uint32_t type, platform, info0;
        Bytes sevon_on, erc_on, rdy_read;
    } cases[] = {
        {"newer by type", 0x9647, 0, 3, Packet(10, 505).u8(6, 10).u8(7, 3).u8(8, 1),
         Packet(10, 505).u8(6, 11).u8(7, 3).u8(8, 1), Packet(8, 506).u8(6, 6).u8(7, 3)},
        {"newer by information record", 0x9D14, 0, 1, Packet(10, 505).u8(6, 10).u8(7, 3).u8(8, 1),
         Packet(10, 505).u8(6, 11).u8(7, 3).u8(8, 1), Packet(8, 506).u8(6, 6).u8(7, 3)},
        {"older", 0x9D14, 0, 3, Packet(10, 63).u16(6, 3 + 17).u8(8, 1), Packet(10, 63).u16(6, 3 + 25).u8(8, 1),
         Packet(8, 66).u16(6, 3 + 49)},
        {"older special type", 0x9862, 0, 3, Packet(10, 63).u16(6, 3 + 25).u8(8, 1),
         Packet(10, 63).u16(6, 3 + 29).u8(8, 1), Packet(8, 66).u16(6, 3 + 21)},
        {"0x7339 platform, legacy record", 0x9862, 0x7339, 3, Packet(10, 63).u16(6, 3 + 17).u8(8, 1),
         Packet(10, 63).u16(6, 3 + 25).u8(8, 1), Packet(8, 66).u16(6, 3 + 49)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().m_dwCardType = c.type;
        ctx().m_dwPlatform = c.platform;
        ctx().m_info[0] = c.info0;
        firmware().clear_requests();
        ASSERT_EQ(kar_write_sevon_pin(kCard, 3, 1), 0);
        ASSERT_EQ(kar_write_erc_pin(kCard, 3, 1), 0);
        firmware().script_once(c.rdy_read[2] | c.rdy_read[3] << 8, CardAnswer{0, {1}});
        EXPECT_EQ(kar_read_rdy_pin(kCard, 3), 1);
        const auto sent = requests();
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0].bytes, c.sevon_on);
        EXPECT_EQ(sent[1].bytes, c.erc_on);
        EXPECT_EQ(sent[2].bytes, c.rdy_read);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
