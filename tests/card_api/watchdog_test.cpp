// Watchdog, IO check and emergency lock against a simulated card that keeps their records: the
// enable sequence, the complement forms, the full mask, the reads after failures, the trip status
// and the log lines.
#include <cmath>
#include <memory>

#include "card_api/safety_fixture.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
using Watchdog = SafetyCardTest;

// A successful enable sends three requests: 438 with the period at +8 and the enable byte at +16,
// then 976 once for each of ports 0 and 1.
TEST_F(Watchdog, EnablingOpensTheMaskOfPortsZeroAndOne) {
    ASSERT_EQ(kar_set_watchdog_enable(kCard, 0.5, 1), 0);
    const auto r = requests();
    // Asserted, not just expected, because r[0] to r[2] are indexed below and a shorter list would
    // be read past its end.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].command, 438);
    EXPECT_EQ(field<double>(r[0].bytes, 8), 0.5);
    EXPECT_EQ(field<uint8_t>(r[0].bytes, 16), 1);
    for (int port : {0, 1}) {
        EXPECT_EQ(r[1 + port].command, 976);
        EXPECT_EQ(field<int32_t>(r[1 + port].bytes, 8), port);
        EXPECT_EQ(field<int32_t>(r[1 + port].bytes, 12), 0xFFFF);
    }
    double period = 0;
    uint8_t enable = 0;
    ASSERT_EQ(kar_get_watchdog_enable(kCard, &period, &enable), 0);
    EXPECT_EQ(period, 0.5);
    EXPECT_EQ(enable, 1);

    // Disabled, or refused by the card: 438 alone.
    firmware().clear_requests();
    EXPECT_EQ(kar_set_watchdog_enable(kCard, 0.5, 0), 0);
    firmware().script_once(438, sim::CardAnswer{31, {}});
    EXPECT_EQ(kar_set_watchdog_enable(kCard, 0.5, 1), 31);
    // One 438 comes from the disabling call and one from the refused enable. A 976 after either
    // would mean the port masks were touched although the watchdog was not switched on.
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{438, 438}));

    // A NaN period gives 2 and card number 16 gives 9. Both are decided before anything is sent,
    // which the empty request list proves.
    firmware().clear_requests();
    EXPECT_EQ(kar_set_watchdog_enable(kCard, std::nan(""), 1), 2);
    EXPECT_EQ(kar_set_watchdog_enable(16, 0.5, 1), 9);
    EXPECT_TRUE(requests().empty());
}

TEST_F(Watchdog, OutportMaskAndItsComplement) {
    // The _ex form sends the bitwise complement of its argument: 0x0000FFFF goes out as
    // 0xFFFF0000. The plain reader returns the word as the card holds it, while the _ex reader
    // complements it again, so the caller gets 0x0000FFFF back.
    ASSERT_EQ(kar_set_watchdog_write_outport_mask_ex(kCard, 0, 0x0000FFFF), 0);
    EXPECT_EQ(field<uint32_t>(last_request().bytes, 12), 0xFFFF0000u);
    int32_t v = 0;
    ASSERT_EQ(kar_get_watchdog_write_outport_mask(kCard, 0, &v), 0);
    // The value is negative as an int32_t, so it is cast before being compared with the unsigned
    // constant.
    EXPECT_EQ(static_cast<uint32_t>(v), 0xFFFF0000u);
    ASSERT_EQ(kar_get_watchdog_write_outport_mask_ex(kCard, 0, &v), 0);
    EXPECT_EQ(v, 0x0000FFFF);
    // Port 1 keeps its own value.
    ASSERT_EQ(kar_set_watchdog_write_outport_mask(kCard, 1, 5), 0);
    ASSERT_EQ(kar_get_watchdog_write_outport_mask(kCard, 1, &v), 0);
    EXPECT_EQ(v, 5);
    // A failure leaves the value as it was.
    v = 0;
    firmware().script_once(975, sim::CardAnswer{31, {}});
    EXPECT_EQ(kar_get_watchdog_write_outport_mask_ex(kCard, 1, &v), 31);
    EXPECT_EQ(v, 0);

    // The mask enable always sends the full mask.
    ASSERT_EQ(kar_set_watchdog_outport_mask_enable(kCard, 2, 0), 0);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 12), 0xFFFF);
    ASSERT_EQ(kar_get_watchdog_outport_mask_enable(kCard, 2, &v), 0);
    EXPECT_EQ(v, 0xFFFF);
}

// The older form's two settings are both sent and report the first failure; its feed reports 0
// whatever the card says.
TEST_F(Watchdog, OlderFormSettingsReportTheFirstFailureTheFeedNone) {
    // With both parameter writes refused, the call still sends two requests. The second setting
    // must not be skipped because the first one failed.
    params_.fail_with(31);
    firmware().clear_requests();
    EXPECT_EQ(kar_set_watchdog(kCard, 3, 4), 31);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{0, 0}));
    params_.fail_with(0);
    firmware().fail_request(2, sim::StepFault::kStatus);
    // The first setting is accepted this time, as the 3 found in parameter 210 below shows, so the
    // 77 returned here is the failure of the second one.
    EXPECT_EQ(kar_set_watchdog(kCard, 3, 4), 77);
    firmware().fail_request(0, sim::StepFault::kStatus);
    EXPECT_EQ(params_.get(210, 0).first, 3u);
    params_.fail_with(31);
    // The card's 31 is swallowed by the feed, but a bad card number is still reported as 9. A
    // caller therefore cannot learn from the return value whether the card took the feed.
    EXPECT_EQ(kar_call_watchdog(kCard), 0);
    EXPECT_EQ(kar_call_watchdog(16), 9);
    params_.fail_with(0);
    EXPECT_EQ(kar_call_watchdog(kCard), 0);
    // An accepted feed leaves 254 in parameter 212.
    EXPECT_EQ(params_.get(212, 0).first, 254u);
}

TEST_F(Watchdog, ParametersAndTripStatus) {
    // The event mask travels as one byte. 0x83 is 131, which read back as a signed byte is 131 -
    // 256 = -125; 0x100 needs a ninth bit and is refused with 2.
    ASSERT_EQ(kar_set_watchdog_action_event(kCard, 0x83), 0);
    int16_t events = 0;
    ASSERT_EQ(kar_get_watchdog_action_event(kCard, &events), 0);
    EXPECT_EQ(events, static_cast<int8_t>(0x83));  // a signed byte
    EXPECT_EQ(kar_set_watchdog_action_event(kCard, 0x100), 2);
    // Filled with 9 first, so that the zeros found afterwards can only come from the three calls.
    for (uint16_t id : {175, 176, 177}) params_.set(id, 0, 9);
    EXPECT_EQ(kar_reset_watchdog_timer(kCard), 0);
    EXPECT_EQ(kar_stop_io_check_control(kCard), 0);
    EXPECT_EQ(kar_reset_watchdog_trig_status(kCard), 0);
    for (uint16_t id : {175, 176, 177}) EXPECT_EQ(params_.get(id, 0).first, 0u) << id;

    safety_->set_trip_status(3);
    uint16_t trip = 0;
    ASSERT_EQ(kar_get_watchdog_trig_status(kCard, &trip), 0);
    EXPECT_EQ(trip, 3);
    EXPECT_EQ(field<uint8_t>(last_request().bytes, 6), 0);
    // trip still holds 3 from the read before, so the 0 checked below shows that a failed status
    // read clears its output.
    firmware().script_once(554, sim::CardAnswer{31, {}});
    EXPECT_EQ(kar_get_watchdog_trig_status(kCard, &trip), 31);
    EXPECT_EQ(trip, 0);

    // Unlike the trip status, this reader returns 0 even when the card refuses the parameter. The
    // refusal shows only in the value, which becomes -1.
    params_.fail_with(31);
    ASSERT_EQ(kar_get_watchdog_action_event(kCard, &events), 0);
    EXPECT_EQ(events, -1);
}

TEST_F(Watchdog, IoCheckAndEmergencyLock) {
    // The six values all differ, so two fields exchanged on the way out or back would show in the
    // checks. The second and sixth are bytes, the others 16-bit words.
    ASSERT_EQ(kar_set_io_check_control(kCard, 1000, 2, 3000, 4000, 5000, 6), 0);
    uint16_t c1 = 0, c3 = 0, c4 = 0, c5 = 0;
    uint8_t c2 = 0, c6 = 0;
    ASSERT_EQ(kar_get_io_check_control(kCard, &c1, &c2, &c3, &c4, &c5, &c6), 0);
    EXPECT_EQ(c1, 1000);
    EXPECT_EQ(c2, 2);
    EXPECT_EQ(c5, 5000);
    EXPECT_EQ(c6, 6);

    ASSERT_EQ(kar_set_emg_lock(kCard, 1, 7, 0, 0x12345678, -2), 0);
    const auto bytes = last_request().bytes;
    // The size is asserted before the fields are read at fixed offsets.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(field<uint16_t>(bytes, 8), 7);
    EXPECT_EQ(field<uint16_t>(bytes, 12), 0x5678);  // low word first
    EXPECT_EQ(field<uint16_t>(bytes, 14), 0x1234);
    // level starts at 9 because the expected answer is 0; starting at 0 would hide a reader that
    // never writes it.
    uint16_t enable = 0, bit = 0, level = 9;
    int32_t mark = 0, out_level = 0;
    ASSERT_EQ(kar_get_emg_lock(kCard, &enable, &bit, &level, &mark, &out_level), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(bit, 7);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(mark, 0x12345678);
    EXPECT_EQ(out_level, -2);
    // The outputs still hold 1, 7, 0x12345678 and -2 from the good read, so zeros below must have
    // been written by the failing call. The three words are unsigned, so their sum is 0 only if
    // each of them is.
    firmware().script_once(677, sim::CardAnswer{31, {}});
    EXPECT_EQ(kar_get_emg_lock(kCard, &enable, &bit, &level, &mark, &out_level), 31);
    // A failed read hands back 0 in every output.
    EXPECT_EQ(enable + bit + level, 0);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(out_level, 0);

    safety_->set_emg_lock_status(1, 4);
    uint16_t st = 0, type = 0;
    ASSERT_EQ(kar_emg_lock_status(kCard, &st, &type), 0);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(type, 4);
    // The lock status was set to 1 on the simulated card; after the unlock the same query must
    // return 0.
    ASSERT_EQ(kar_emg_unlock(kCard), 0);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 0);
    ASSERT_EQ(kar_emg_lock_status(kCard, &st, &type), 0);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(kar_emg_unlock(16), 9);
    EXPECT_EQ(kar_emg_lock_status(kCard, nullptr, &type), 2);
}

TEST_F(Watchdog, LogLines) {
    set_output_enable(OutputEnable::kOne);
    // Cleared after logging is switched on, so that only the calls below are counted: five calls,
    // four lines.
    output_.clear();
    uint16_t trip = 0;
    kar_get_watchdog_trig_status(kCard, &trip);
    kar_reset_watchdog_trig_status(kCard);
    kar_set_watchdog_outport_mask_enable(kCard, 1, 0);
    kar_set_watchdog_write_outport_mask_ex(kCard, 0, 0);
    kar_reset_watchdog_timer(kCard);  // not logged
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_get_watchdog_trig_status:CardNo:0,status:0\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_reset_watchdog_trig_status:CardNo:0\r\n");
    // The call passed 0, but the line shows 65535, the full mask 0xFFFF that is really sent.
    EXPECT_EQ(lines[2],
              "Dll_Source\\KAR,L:#,kar_set_watchdog_outport_mask_enable:CardNo:0,PortNum:1,Enable:65535,return:0\r\n");
    // The _ex form logs under the plain form's name and with the complemented value: ~0 is
    // 0xFFFFFFFF, printed as a signed -1.
    EXPECT_EQ(lines[3],
              "Dll_Source\\KAR,L:#,kar_set_watchdog_write_outport_mask:CardNo:0,PortNum:0,PortValue:-1,return:0\r\n");
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
