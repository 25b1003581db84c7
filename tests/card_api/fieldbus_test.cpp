// The fieldbus exports against the simulated card with its fieldbus model: object access and the
// drive alarm clear, the paged scan under the card mutex, node IO levels per form and command
// set, DA and AD scaling, node compare sequences, timing, PDO words, buffers and trace, and the
// log lines of each log variant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "card/fieldbus_model.h"
#include "card_access/call_timing.h"
#include "card_access/card_attach.h"
#include "card_api/front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;
using mh::test::field;
using mh::test::OutputEnable;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Plugs a simulated card with a fieldbus model behind it, calls the fex_ and kar_ exports on card
// 0, and checks three things: the status returned, the request frames the firmware recorded, and
// the state the model or the caller's buffers end up in. A scripted answer stands in for the
// model's own reply when a test needs a failure or an exact reply layout. The recorded requests
// pile up until clear_requests(), so a test that expects silence or an exact sequence clears them
// first. Object traffic is decoded by object_accesses() and log output is filtered by
// call_lines().
class FieldbusFront : public mh::test::FrontCardTest {
protected:
    // The log and timing state sit outside the fixture, so they are reset here before a card
    // exists; otherwise one test's log or timing state could show in the next. The model is
    // attached after plug(), to the firmware of the card just plugged.
    void SetUp() override {
        mh::card::reset_debug_log_state();
        mh::card::timing_reset_for_tests();
        mh::sim::SimPciCardConfig config;
        // Large enough for the register-window test: its highest word is the torque of entry 129
        // at 0x22C + 64 * 129 = 0x226C, which is below 0x4000.
        config.window_size = 0x4000;
        plug(config);
        bus_.attach(firmware());
    }
    // The (index, sub-index, value) of each node object write, and the index of each read.
    struct Access {
        char kind;  // 'w' or 'r'
        uint16_t index;
        uint8_t sub;
        uint8_t bits;
        // A read request carries no value, so reads are recorded with 0 here and expected lists
        // must also say 0 for them.
        int32_t value;
        // Lets a test compare a whole vector of accesses, so the order and number of accesses are
        // checked along with their fields.
        bool operator==(const Access&) const = default;
    };
    // Decodes the recorded requests in the order they were sent, turning command 103 into a write
    // and 104 into a read and skipping other commands. State reads and scans therefore do not
    // disturb an expected object sequence.
    std::vector<Access> object_accesses() {
        std::vector<Access> out;
        for (const auto& r : requests()) {
            // The frame size tells the two layouts apart. A 20-byte write or 14-byte read is the
            // newer form, with the index at 10, the sub-index at 12, the bit count at 13 and a
            // written value at 16. The older form has them at 8, 10, 11 and 12. Without this
            // choice a test that switches command sets would decode half its frames from the wrong
            // offsets.
            const bool wide = r.bytes.size() == 20 || r.bytes.size() == 14;
            if (r.command == 103)
                out.push_back({'w', field<uint16_t>(r.bytes, wide ? 10 : 8), field<uint8_t>(r.bytes, wide ? 12 : 10),
                               field<uint8_t>(r.bytes, wide ? 13 : 11), field<int32_t>(r.bytes, wide ? 16 : 12)});
            if (r.command == 104)
                out.push_back({'r', field<uint16_t>(r.bytes, wide ? 10 : 8), field<uint8_t>(r.bytes, wide ? 12 : 10),
                               field<uint8_t>(r.bytes, wide ? 13 : 11), 0});
        }
        return out;
    }
    // Keeps the call log lines and drops other output, so a test can demand an exact list,
    // including an empty one for a call that must stay silent.
    std::vector<std::string> call_lines() {
        std::vector<std::string> out;
        // rfind with position 0 can match at the start of the string and nowhere else, so this is
        // a prefix test and not a search.
        for (const std::string& l : output_.normalised())
            if (l.rfind("Dll_Source\\", 0) == 0) out.push_back(l);
        return out;
    }

    mh::sim::FieldbusModel bus_;  // outlives nothing the card calls after TearDown (unplug first)
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// ---- objects and drive words ----

TEST_F(FieldbusFront, NodeObjectsTakeTheFormOfTheCommandSet) {
    make_older();
    // The -5 stored here is read back after the switch to the newer set and back again, so it
    // checks the sign and also that the two nodes' values stay apart.
    ASSERT_EQ(fex_set_node_od(0, 2, 7, 0x607A, 0, 32, -5), 0);
    EXPECT_EQ(last_request().bytes.size(), 16u);
    make_newer();
    // Node 300 does not fit one byte (it would become 44), so reading 9 back from it exercises the
    // wider node number of the newer frames.
    ASSERT_EQ(fex_set_node_od(0, 2, 300, 0x607A, 0, 32, 9), 0);
    EXPECT_EQ(last_request().bytes.size(), 20u);
    int32_t v = 0;
    ASSERT_EQ(fex_get_node_od(0, 2, 300, 0x607A, 0, 32, &v), 0);
    EXPECT_EQ(last_request().bytes.size(), 14u);
    EXPECT_EQ(v, 9);
    make_older();
    ASSERT_EQ(fex_get_node_od(0, 2, 7, 0x607A, 0, 32, &v), 0);
    EXPECT_EQ(v, -5);
    // Card numbers end at 15, so 16 gives status 9.
    EXPECT_EQ(fex_set_node_od(16, 2, 7, 0x607A, 0, 32, 1), 9);
}

TEST_F(FieldbusFront, AlarmClearOnlyResetsAFaultedDrive) {
    make_newer();
    // 0x0237 has bit 3 (value 8), the fault bit of the drive's status word 0x6041, clear. The call
    // should look at the status word, find no fault and stop.
    bus_.set_object(2, 3, 0x6041, 0, 0x0237);
    ASSERT_EQ(fex_set_alarm_clear(0, 2, 3), 0);
    EXPECT_EQ(object_accesses(), (std::vector<Access>{{'r', 0x6041, 0, 16, 0}}));

    firmware().clear_requests();
    bus_.raise_drive_fault(2, 3);
    ASSERT_EQ(fex_set_alarm_clear(0, 2, 3), 0);
    // With the fault bit set the sequence is read status, write 0x80 (the fault reset bit) to
    // control word 0x6040, then read status again. The order matters because the first read
    // decides whether the reset is sent.
    EXPECT_EQ(object_accesses(),
              (std::vector<Access>{{'r', 0x6041, 0, 16, 0}, {'w', 0x6040, 0, 16, 0x80}, {'r', 0x6041, 0, 16, 0}}));
    EXPECT_EQ(bus_.object(2, 3, 0x6041, 0) & 8, 0);

    // A failing reset write is not reported; a failing first read is.
    firmware().clear_requests();
    // The successful clear above removed the fault, so it must be raised again or the call would
    // end after its first read and never reach the failing write.
    bus_.raise_drive_fault(2, 3);
    firmware().script_once(103, CardAnswer{5, {}});
    EXPECT_EQ(fex_set_alarm_clear(0, 2, 3), 0);
    // Three accesses show that the second status read still follows a reset write the card
    // answered with 5.
    EXPECT_EQ(object_accesses().size(), 3u);
    // This answer meets the first status read, whose status 7 goes straight back to the caller.
    firmware().script_once(104, CardAnswer{7, {}});
    EXPECT_EQ(fex_set_alarm_clear(0, 2, 3), 7);
}

// The values are the four-letter CANopen signatures in little-endian order: 0x64616F6C is sent as
// the bytes of "load" and 0x65766173 as "save". The flash store writes a plain 1 to the same
// object 0x1010 instead.
TEST_F(FieldbusFront, StoreAndRestoreSignatures) {
    make_newer();
    ASSERT_EQ(fex_reset_to_factory(0, 2, 4), 0);
    ASSERT_EQ(fex_write_to_pci(0, 2, 4), 0);
    ASSERT_EQ(fex_write_to_flash(0, 2, 4), 0);
    EXPECT_EQ(object_accesses(),
              (std::vector<Access>{
                  {'w', 0x1011, 4, 32, 0x64616F6C}, {'w', 0x1010, 4, 32, 0x65766173}, {'w', 0x1010, 4, 32, 1}}));
    EXPECT_EQ(field<uint8_t>(sent(103).back(), 6), 0);  // the flash store goes through port 0
}

TEST_F(FieldbusFront, ByteBlockObjectsUpTo200Bytes) {
    firmware().script(1075, {});
    // One byte more than the limit, so the refused calls with a count of 201 are still given a
    // buffer of that size.
    std::vector<uint8_t> data(201, 0x5A);
    // The node number has four different bytes, so a truncated or byte-swapped field would fail
    // the check at offset 7.
    ASSERT_EQ(fex_set_node_od_pbyte(0, 1, 0x01020304, 0x2000, 3, 200, data.data()), 0);
    const Bytes b = last_request().bytes;
    ASSERT_EQ(b.size(), 6u + 216u);  // 15 + 200 bytes and a zero byte, rounded up to even
    EXPECT_EQ(field<uint8_t>(b, 6), 1);
    EXPECT_EQ(field<uint32_t>(b, 7), 0x01020304u);
    EXPECT_EQ(field<uint16_t>(b, 11), 0x2000);
    EXPECT_EQ(field<uint8_t>(b, 13), 3);
    EXPECT_EQ(field<uint32_t>(b, 17), 200u);
    // The data starts at 21: the 6 leading bytes of the frame plus the 15 bytes of fields before
    // the block.
    EXPECT_EQ(b[21], 0x5A);
    firmware().clear_requests();
    // One byte above the limit is refused with 2 in both directions, and the check below shows
    // that neither call reached the card.
    EXPECT_EQ(fex_set_node_od_pbyte(0, 1, 1, 0x2000, 3, 201, data.data()), 2);
    EXPECT_EQ(fex_get_node_od_pbyte(0, 1, 1, 0x2000, 3, 201, data.data()), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(FieldbusFront, OffsetPositionInThousandths) {
    make_newer();
    firmware().script(1056, {});
    const struct {
        double units;
        // The value is sent as a 64-bit count of thousandths. 0.0014 is 1.4 and goes out as 1,
        // while -0.0015 is -1.5 and goes out as -2; a plain cast to an integer would give -1 and
        // fail the second case.
        int64_t sent;
    } cases[] = {{0.0014, 1}, {-0.0015, -2}, {0.0, 0}, {2.5, 2500}};
    for (const auto& k : cases) {
        ASSERT_EQ(fex_set_offset_pos(0, 3, k.units), 0) << k.units;
        EXPECT_EQ(field<int64_t>(last_request().bytes, 8), k.sent) << k.units;
        EXPECT_EQ(field<uint8_t>(last_request().bytes, 16), 3);
    }
    firmware().clear_requests();
    // Axis 8 is one past the last axis, and it is refused before a frame is built, as is the NaN
    // that follows.
    EXPECT_EQ(fex_set_offset_pos(0, 8, 1.0), 2);
    EXPECT_EQ(fex_set_offset_pos(0, 3, std::numeric_limits<double>::quiet_NaN()), 2);
    // The 7.0 is a marker that a failed read must leave in place.
    double off = 7.0;
    firmware().script_once(1057, CardAnswer{5, {}});
    EXPECT_EQ(fex_get_offset_pos(0, 3, &off), 5);
    EXPECT_EQ(off, 7.0);
    // The reply is a 64-bit count of thousandths, so -1500 becomes -1.5.
    firmware().script_once(1057, CardAnswer{0, mh::test::data_of<int64_t>({-1500})});
    EXPECT_EQ(fex_get_offset_pos(0, 3, &off), 0);
    EXPECT_EQ(off, -1.5);
    // Every status but 0 leaves the caller's value, the refusals included.
    EXPECT_EQ(fex_get_offset_pos(0, 8, &off), 2);
    EXPECT_EQ(off, -1.5);
    // The older command set has no offset position here: both directions give 24 without sending,
    // and the getter keeps the caller's 7.0.
    make_older();
    // Clears the traffic of the newer-set part so that the final empty check speaks for the two
    // refused calls alone.
    firmware().clear_requests();
    EXPECT_EQ(fex_set_offset_pos(0, 3, 1.0), 24);
    off = 7.0;
    EXPECT_EQ(fex_get_offset_pos(0, 3, &off), 24);
    EXPECT_EQ(off, 7.0);
    EXPECT_TRUE(requests().empty());
}

TEST_F(FieldbusFront, AllAxesAnswersTakeAtMost128Entries) {
    // Two axes more than the 128 entries an all-axes answer may deliver, so the reply holds words
    // that must not reach the caller.
    ctx().m_byAxisMapCount = 130;
    Bytes words;
    // Word i holds the value i. The indexes stop at 129, so the high byte can be a constant zero.
    for (uint16_t i = 0; i < 130; ++i) {
        words.push_back(static_cast<uint8_t>(i));
        words.push_back(0);
    }
    firmware().script(1007, CardAnswer{0, words});
    // The array is longer than both 128 and 130 and filled with a marker, so a write past entry
    // 127 shows up instead of running off the end.
    std::vector<uint16_t> states(140, 0xEEEE);
    // Axis 255 asks for every axis at once, and the pointer is then used as an array.
    ASSERT_EQ(fex_get_axis_state_machine(0, 255, states.data()), 0);
    EXPECT_EQ(states[127], 127);
    EXPECT_EQ(states[128], 0xEEEE);
    EXPECT_EQ(fex_get_axis_state_machine(0, 255, nullptr), 2);
}

// The same from the card's register window: no request, each element cleared and read.
TEST_F(FieldbusFront, AllAxesFromTheRegisterWindow) {
    // The map count is again above 128, so the cap is checked on the register path too. The flags
    // below make the two readers take their values from the window.
    ctx().m_byAxisMapCount = 130;
    ctx().m_byBar2StateMachine = 1;
    ctx().m_byBar2Torque = 1;
    ctx().m_byRegLayout = 1;
    // Entries lie 64 bytes apart, with the state word at 0x228 and the torque at 0x22C of each.
    // Entry 127 therefore holds 0x100 + 127 = 0x17F and 1127, and entries 128 and 129 hold values
    // that must not be delivered.
    for (uint32_t i = 0; i < 130; ++i) {
        sim_->set_register_word(0x228 + 64 * i, 0x100 + i);
        sim_->set_register_word(0x22C + 64 * i, 1000 + i);
    }
    firmware().clear_requests();
    std::vector<uint16_t> states(140, 0xEEEE);
    ASSERT_EQ(fex_get_axis_state_machine(0, 255, states.data()), 0);
    EXPECT_EQ(states[0], 0x100);
    EXPECT_EQ(states[127], 0x17F);
    EXPECT_EQ(states[128], 0xEEEE);
    std::vector<int32_t> torque(140, -7);
    ASSERT_EQ(fex_get_torque(0, 255, torque.data()), 0);
    EXPECT_EQ(torque[127], 1127);
    EXPECT_EQ(torque[128], -7);
    // A single axis is also served from the window: entry 3 holds 0x103.
    uint16_t one = 0;
    ASSERT_EQ(fex_get_axis_state_machine(0, 3, &one), 0);
    EXPECT_EQ(one, 0x103);
    // No request since the clear proves that the values came from the registers and not from a
    // reply.
    EXPECT_TRUE(requests().empty());
}

TEST_F(FieldbusFront, NodeAddressesOfAllAxesSplitAtTheMapCount) {
    ctx().m_byAxisMapCount = 130;
    Bytes words;
    // The reply carries two tables one after the other, 130 addresses and then 130 second values.
    // Values run to 259, so both bytes of the word are needed.
    for (uint16_t i = 0; i < 260; ++i) {
        words.push_back(static_cast<uint8_t>(i));
        words.push_back(static_cast<uint8_t>(i >> 8));
    }
    firmware().script(1022, CardAnswer{0, words});
    std::vector<uint16_t> address(140, 0xEEEE), second(140, 0xEEEE);
    ASSERT_EQ(fex_get_axis_node_address(0, 255, address.data(), second.data()), 0);
    EXPECT_EQ(address[127], 127);
    // The second table starts at word 130, the map count. Splitting at the 128 delivered entries
    // would give 128 here, and second[127] would be 255 instead of 257.
    EXPECT_EQ(second[0], 130);
    EXPECT_EQ(second[127], 257);
    EXPECT_EQ(address[128], 0xEEEE);
    EXPECT_EQ(second[128], 0xEEEE);
}

TEST_F(FieldbusFront, RunModeAtTheAxisCountSendsNothing) {
    firmware().script(1004, {});
    // An axis equal to the axis count is accepted with status 0 but sends no frame, so a caller
    // cannot tell from the status that nothing happened.
    EXPECT_EQ(fex_set_axis_run_mode(0, 8, 6), 0);
    EXPECT_TRUE(sent(1004).empty());
    EXPECT_EQ(fex_set_axis_run_mode(0, 7, 6), 0);
    // The frame by hand: length 10, command 0x03EC (1004), two zero bytes, then axis 7 at 6 and
    // mode 6 at 8, all low byte first.
    EXPECT_EQ(sent(1004).back(), (Bytes{10, 0, 0xEC, 0x03, 0, 0, 7, 0, 6, 0}));
}

TEST_F(FieldbusFront, SynchronousMovesCheckTheirCounts) {
    // Axis 1 appears twice, and the list is refused for that although its count of 3 is small.
    const uint16_t axes[3] = {1, 2, 1};
    const int32_t dist[3] = {1000, 2000, 3000};
    const uint16_t modes[3] = {1, 1, 1};
    EXPECT_EQ(fex_syn_move(0, 3, axes, dist, modes), 2);
    std::vector<uint16_t> many(33);
    // The entries are all different, so the duplicate rule cannot be what refuses the call with 33
    // axes.
    for (uint16_t i = 0; i < 33; ++i) many[i] = i;
    std::vector<int32_t> d(33, 1);
    EXPECT_EQ(fex_syn_move(0, 33, many.data(), d.data(), many.data()), 2);
    EXPECT_EQ(fex_syn_move(0, 0, many.data(), d.data(), many.data()), 2);
    EXPECT_TRUE(sent(113).empty());
    make_newer();
    ASSERT_EQ(fex_syn_move(0, 2, axes, dist, modes), 0);
    float f = 0;
    // The distance lies at offset 9, which is not aligned for a float, so it is copied out and not
    // read through a cast pointer. The integer 1000 travels as the float 1000.0.
    std::memcpy(&f, sent(113).back().data() + 9, 4);
    EXPECT_EQ(f, 1000.0f);
}

// ---- the scan ----

TEST_F(FieldbusFront, PagedScanHoldsTheMutexAndReleasesItOnFailure) {
    // The scan locks the global card mutex. It is opened here if nothing has opened it yet, since
    // the check from another thread further down needs a real handle.
    if (mh::card::g_hCardMutex == 0) mh::card::g_hCardMutex = mh::card::card_mutex_open();
    ASSERT_NE(mh::card::g_hCardMutex, 0u);
    // Selects the paged scan; with 0, further down, the same call needs a single request.
    ctx().m_bySubVariant = 1;
    bus_.set_slave_total(70);
    std::vector<uint16_t> list(2039, 0);
    uint16_t n = 0;
    ASSERT_EQ(fex_start_connect(0, 2, list.data(), &n), 0);
    EXPECT_EQ(n, 70);
    EXPECT_EQ(list[69], 70);
    // One request for the total and three for the pages of at most 32 entries: 32 + 32 + 6 = 70.
    EXPECT_EQ(sent(1037).size(), 4u);

    firmware().clear_requests();
    // Three answers are queued for the failing scan: a total of 70, a full first page with the
    // entries 101 to 132, and status 3 for the second page.
    firmware().script_once(1037, CardAnswer{0, mh::test::data_of<uint16_t>({70})});
    firmware().script_once(1037, CardAnswer{0, [] {
                                                Bytes b = mh::test::data_of<uint16_t>({32, 0});
                                                for (uint16_t i = 1; i <= 32; ++i) {
                                                    b.push_back(static_cast<uint8_t>(100 + i));
                                                    b.push_back(0);
                                                }
                                                return b;
                                            }()});
    firmware().script_once(1037, CardAnswer{3, {}});
    std::fill(list.begin(), list.end(), 0);
    n = 0xBEEF;
    // This form scans with command 1089, so it leaves the three queued 1037 answers for the paged
    // call below.
    EXPECT_EQ(fex_start_connect_ex(0, 2, list.data(), &n), 0);  // 1089: the model's own total
    n = 0xBEEF;
    // Fills the outputs with markers, since a scan that fails half way must leave both the list
    // and the count alone even though its first page was good.
    std::fill(list.begin(), list.end(), 0x5A5A);
    EXPECT_EQ(fex_start_connect(0, 2, list.data(), &n), 3);
    EXPECT_EQ(n, 0xBEEF);
    EXPECT_EQ(list[0], 0x5A5A);  // the first page's entries are not handed out
    // Another thread takes the card mutex at once.
    bool took = false;
    // The lock is tried from another thread because a mutex that its owner may take twice would
    // hide a lock left behind by the failed scan. If it were still held, the wait would run out
    // and took would stay false.
    std::thread other([&] {
        took = mh::card::card_mutex_lock(mh::card::g_hCardMutex, 200) == 0;
        if (took) mh::card::card_mutex_unlock(mh::card::g_hCardMutex);
    });
    // The join comes before took is read, so the two threads never touch it at the same time.
    other.join();
    EXPECT_TRUE(took);

    ctx().m_bySubVariant = 0;
    firmware().clear_requests();
    ASSERT_EQ(fex_start_connect(0, 2, list.data(), &n), 0);
    EXPECT_EQ(sent(1037).size(), 1u);
    EXPECT_EQ(n, 70);
}

// The single scan reply carries at most 2039 entries (a 4092-byte reply: u16 count at 12, entries
// from 14): a count above that is the card's true count of a bus no reply lists whole, so the 2039
// places are filled with it and the call gives 100; a reply short of 2039 entries under such a
// count is short (18) and leaves both outputs as they were.
TEST_F(FieldbusFront, SingleScanReplyUnderACountAboveWhatItCarries) {
    // Builds a reply whose count word is independent of the number of entries that follow, so the
    // two can disagree. Entry i is 0x8000 | i, which makes its place recognisable: entry 2038 is
    // 0x87F6.
    auto reply = [](uint16_t count, uint16_t entries) {
        Bytes b = mh::test::data_of<uint16_t>({count});
        for (uint32_t i = 0; i < entries; ++i) {
            b.push_back(static_cast<uint8_t>(i));
            b.push_back(static_cast<uint8_t>(0x80 | (i >> 8)));
        }
        return b;
    };
    // One place more than the 2039 a reply can carry, so that entry 2039 shows whether the call
    // writes past them.
    std::vector<uint16_t> list(2040, 0x5A5A);
    uint16_t n = 0xBEEF;
    firmware().script_once(1037, CardAnswer{0, reply(2040, 2039)});
    EXPECT_EQ(fex_start_connect(0, 2, list.data(), &n), 100);
    EXPECT_EQ(n, 2040);
    EXPECT_EQ(list[0], 0x8000);
    EXPECT_EQ(list[2038], 0x87F6);
    EXPECT_EQ(list[2039], 0x5A5A);

    std::fill(list.begin(), list.end(), 0x5A5A);
    n = 0xBEEF;
    // The same count with one entry fewer, so the reply is no longer full and is taken as short.
    firmware().script_once(1037, CardAnswer{0, reply(2040, 2038)});
    EXPECT_EQ(fex_start_connect(0, 2, list.data(), &n), 18);
    EXPECT_EQ(n, 0xBEEF);
    EXPECT_EQ(list[0], 0x5A5A);
}

// ---- node IO ----

TEST_F(FieldbusFront, NodeLevelsPerFormAndCommandSet) {
    for (bool newer : {false, true}) {
        // The older set runs first, so the card is on the newer set when the loop ends.
        newer ? make_newer() : make_older();
        const char* set = newer ? "newer" : "older";
        // Plain bits: inverted on the wire in both command sets.
        ASSERT_EQ(fex_write_outbit(0, 3, 1, 1), 0);
        // The caller writes level 1 and the byte at 8 is 0, yet the model reports output level 1.
        // The inversion is undone on the far side, and an export that stopped inverting would
        // switch the output the wrong way round.
        EXPECT_EQ(field<uint8_t>(last_request().bytes, 8), 0) << set;
        EXPECT_EQ(bus_.node_output(3, 1), 1) << set;
        // 9 is neither level, so a read that reports success without writing its output is caught.
        uint8_t level = 9;
        ASSERT_EQ(fex_read_outbit(0, 3, 1, &level), 0);
        EXPECT_EQ(level, 1) << set;
        bus_.set_node_input(3, 2, 1);
        ASSERT_EQ(fex_read_inbit(0, 3, 2, &level), 0);
        EXPECT_EQ(level, 1) << set;
        // Extern bits: never inverted.
        ASSERT_EQ(fex_write_outbit_extern(0, 1, 3, 4, 1), 0);
        // The extern form sends the same level 1 unchanged, so a plain call and an extern call
        // must not share the inverting step.
        EXPECT_EQ(field<uint8_t>(last_request().bytes, 8), 1) << set;
        ASSERT_EQ(fex_read_inbit_extern(0, 1, 3, 2, &level), 0);
        EXPECT_EQ(level, 1) << set;
        // Plain ports: complemented on the older set only.
        ASSERT_EQ(fex_write_outport(0, 3, 0, 0x0000FFFF), 0);
        // On the older set 0x0000FFFF goes out as its complement 0xFFFF0000; on the newer set it
        // goes out as it is. The read back below must give 0x0000FFFF either way, so the reader
        // has to follow the same rule as the writer.
        EXPECT_EQ(field<uint32_t>(last_request().bytes, 12), newer ? 0x0000FFFFu : 0xFFFF0000u) << set;
        int32_t port = 0;
        ASSERT_EQ(fex_read_outport(0, 3, 0, &port), 0);
        EXPECT_EQ(port, 0x0000FFFF) << set;
        // Extern ports: unchanged.
        ASSERT_EQ(fex_write_outport_extern(0, 1, 3, 5, 0x0000FFFF), 0);
        EXPECT_EQ(field<uint32_t>(last_request().bytes, 12), 0x0000FFFFu) << set;
        ASSERT_EQ(fex_read_outport_extern(0, 1, 3, 5, &port), 0);
        EXPECT_EQ(port, 0x0000FFFF) << set;
    }
    // A failed plain port read leaves the caller's value as it was, on either set.
    firmware().script_once(271, CardAnswer{5, {}});
    int32_t port = 7;
    EXPECT_EQ(fex_read_outport(0, 3, 0, &port), 5);
    EXPECT_EQ(port, 7);
    // The older set complements what it reads, so this run also shows that the caller's 7 is not
    // complemented on a failure, which would turn it into -8.
    make_older();
    firmware().script_once(271, CardAnswer{5, {}});
    EXPECT_EQ(fex_read_outport(0, 3, 0, &port), 5);
    EXPECT_EQ(port, 7);
}

TEST_F(FieldbusFront, DaAndAdInThousandths) {
    // 30.0 is the upper edge and still accepted, as 30000 thousandths; 30.5 is refused with 2.
    ASSERT_EQ(fex_set_da_output(0, 2, 1, 30.0), 0);
    EXPECT_EQ(bus_.node_da(2, 1), 30000);
    EXPECT_EQ(fex_set_da_output(0, 2, 1, 30.5), 2);
    EXPECT_EQ(fex_set_da_output(0, 2, 1, std::numeric_limits<double>::quiet_NaN()), 2);
    ASSERT_EQ(fex_set_da_output(0, 2, 1, -1.2345), 0);
    // -1.2345 is -1234.5 thousandths and arrives as -1234. The offset position sends its -1.5 as
    // -2, so the two conversions cannot be swapped without failing a test.
    EXPECT_EQ(bus_.node_da(2, 1), -1234);
    double v = 0;
    ASSERT_EQ(fex_get_da_output(0, 2, 1, &v), 0);
    EXPECT_DOUBLE_EQ(v, -1.234);
    // 0xFC18 taken as a signed 16-bit number is -1000, so both readers must give -1.0; without
    // sign extension they would give 64.536.
    bus_.set_node_analog(2, 0, static_cast<int16_t>(0xFC18));
    ASSERT_EQ(fex_get_ad_input(0, 2, 0, &v), 0);
    EXPECT_EQ(v, -1.0);
    ASSERT_EQ(fex_get_ad_input_ex(0, 2, 0, &v), 0);
    EXPECT_EQ(v, -1.0);
    // The AD mode channel 4 and the DA mode channel 2 are already out of range, so the two mode
    // setters have different limits.
    EXPECT_EQ(fex_set_ad_mode(0, 2, 4, 1), 2);
    EXPECT_EQ(fex_set_da_mode(0, 2, 2, 1), 2);
}

TEST_F(FieldbusFront, ExFormsReadTheConnectionStateFirst) {
    // With this parameter at 3 the connection state reads as 1; the log test sets it to 0 and gets
    // state 0.
    params_.set(132, 0, 3);
    uint16_t state = 9;
    firmware().clear_requests();
    ASSERT_EQ(fex_write_outbit_ex(0, 3, 1, 1, &state), 0);
    // Command 1 is the state read and 222 the bit write, in that order.
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{1, 222}));
    EXPECT_EQ(state, 1);
    firmware().clear_requests();
    // Cut to one byte, node 0x103 would be node 3 and 0x105 would be node 5, so the call would
    // switch another node's outputs. The refusal comes before the state read.
    EXPECT_EQ(fex_write_outbit_ex(0, 0x103, 1, 1, &state), 2);
    EXPECT_EQ(fex_write_outport_ex(0, 0x105, 0, 1, &state), 2);
    EXPECT_TRUE(command_ids().empty());
    firmware().clear_requests();
    int16_t mode = 0;
    ASSERT_EQ(fex_get_ad_mode_ex(0, 3, 1, &mode, 0, &state), 0);
    // The mode is fetched as a node object (command 104), again after the state read.
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{1, 104}));
}

// The plain form's range check of the DA volts comes after the state read (the state is written,
// the call gives 2 with only the state read sent); a value beyond its field, a mode channel above
// the ones named, or a null pointer, is refused before it, with nothing sent and the state as it
// was.
TEST_F(FieldbusFront, ExFormsReadTheStateBeforeTheRangeChecks) {
    params_.set(132, 0, 3);
    uint16_t state = 0;
    int16_t mode = 0x5A5A;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<uint16_t> state_read = {1};
    const std::vector<uint16_t> nothing = {};
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        // The command ids expected on the wire: just the state read, or nothing at all.
        std::vector<uint16_t> sent;
        uint16_t state;  // 0xBEEF: left as it was
    };
    // -30.0001 V is -30000.1 thousandths, which would pass if it were cut to -30000 before the
    // check. 3e6 V is 3e9 thousandths, beyond a 32-bit integer. The AD mode object is 0x2002 plus
    // the channel, so channel 0xDFFD gives index 0xFFFF and 0xDFFE gives 0x10000, which no longer
    // fits.
    const Case cases[] = {
        {"DA volts 30.5", [&] { return fex_set_da_output_ex(0, 3, 0, 30.5, &state); }, state_read, 1},
        {"DA volts -30.0001", [&] { return fex_set_da_output_ex(0, 3, 0, -30.0001, &state); }, state_read, 1},
        {"AD mode channel 4", [&] { return fex_set_ad_mode_ex(0, 3, 4, 1, 0, &state); }, nothing, 0xBEEF},
        {"AD mode read, channel 4", [&] { return fex_get_ad_mode_ex(0, 3, 4, &mode, 0, &state); }, nothing, 0xBEEF},
        {"AD mode channel 0xDFFD (index 0xFFFF)", [&] { return fex_set_ad_mode_ex(0, 3, 0xDFFD, 1, 0, &state); },
         nothing, 0xBEEF},
        {"DA mode channel 2", [&] { return fex_set_da_mode_ex(0, 3, 2, 1, 0, &state); }, nothing, 0xBEEF},
        {"DA mode read, channel 2", [&] { return fex_get_da_mode_ex(0, 3, 2, &mode, 0, &state); }, nothing, 0xBEEF},
        {"DA volts NaN", [&] { return fex_set_da_output_ex(0, 3, 0, nan, &state); }, nothing, 0xBEEF},
        {"DA volts 3e6 (thousandths past 32 bits)", [&] { return fex_set_da_output_ex(0, 3, 0, 3e6, &state); }, nothing,
         0xBEEF},
        {"DA channel 0x100", [&] { return fex_set_da_output_ex(0, 3, 0x100, 1.0, &state); }, nothing, 0xBEEF},
        {"AD mode channel 0xDFFE (index past 16 bits)", [&] { return fex_set_ad_mode_ex(0, 3, 0xDFFE, 1, 0, &state); },
         nothing, 0xBEEF},
        {"DA mode read, channel 0xDFFA (index past 16 bits)",
         [&] { return fex_get_da_mode_ex(0, 3, 0xDFFA, &mode, 0, &state); }, nothing, 0xBEEF},
        {"AD mode read, null mode", [&] { return fex_get_ad_mode_ex(0, 3, 1, nullptr, 0, &state); }, nothing, 0xBEEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = 0xBEEF;
        firmware().clear_requests();
        EXPECT_EQ(c.call(), 2);
        EXPECT_EQ(command_ids(), c.sent);
        EXPECT_EQ(state, c.state);
        // None of the cases may touch mode, including the mode reads that were refused.
        EXPECT_EQ(mode, 0x5A5A);
    }
}

// The state read's own status does not count: a failed state read gives state 2 beside the node
// read's status; a failed node read returns its status with the state as read and the output
// left as it was.
TEST_F(FieldbusFront, ExReadersReportTheStateAndTheNodeReadApart) {
    params_.set(132, 0, 3);
    struct Case {
        const char* what;
        uint16_t state_status;  // the card's answer to the state read
        uint16_t node_status;   // ... and to the node read
        uint16_t status;
        uint16_t state;
        uint8_t level;  // 0xEE: left as it was
    };
    // The level of 1 in the first row comes from a reply byte of 0, because the plain bit readers
    // invert what the node sends.
    const Case cases[] = {
        {"state read fails, node read good", 7, 0, 0, 2, 1},
        {"state read good, node read fails", 0, 3, 3, 1, 0xEE},
        {"both fail", 7, 3, 3, 2, 0xEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A script is set just for a failing state read; otherwise the read is answered from the
        // parameter above and gives state 1.
        if (c.state_status != 0) firmware().script_once(1, CardAnswer{c.state_status, {}});
        firmware().script_once(224, CardAnswer{c.node_status, {0x00}});
        uint16_t state = 0xBEEF;
        uint8_t level = 0xEE;
        EXPECT_EQ(fex_read_inbit_ex(0, 3, 1, &level, &state), c.status);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(level, c.level);
    }
}

TEST_F(FieldbusFront, NodeCompareObjectSequences) {
    make_newer();
    // The unit number 1 is added to 0x6400, which gives object 0x6401. Channel 3, logic 1 and time
    // 500 go to the sub-indexes 3, 4 and 5 in that order; the 9 passed for the source appears in
    // none of the writes.
    ASSERT_EQ(fex_hcmp_set_config(0, 2, 5, 1, 3, 9, 1, 500), 0);
    // The values 10 and 20 go to sub-index 8 first and then 7, so the write order runs against the
    // numbering.
    ASSERT_EQ(fex_hcmp_set_liner(0, 2, 5, 1, 10, 20), 0);
    EXPECT_EQ(object_accesses(), (std::vector<Access>{{'w', 0x6401, 3, 8, 3},
                                                      {'w', 0x6401, 4, 8, 1},
                                                      {'w', 0x6401, 5, 32, 500},
                                                      {'w', 0x6401, 8, 32, 10},
                                                      {'w', 0x6401, 7, 32, 20}}));
    firmware().clear_requests();
    uint16_t channel = 0, source = 0, logic = 0;
    int32_t time = 0;
    ASSERT_EQ(fex_hcmp_get_config(0, 2, 5, 1, &channel, &source, &logic, &time), 0);
    EXPECT_EQ(channel, 3);
    // The source reads back as 1, the value at hand for the logic, and not as the 9 passed to the
    // setter.
    EXPECT_EQ(source, 1);
    EXPECT_EQ(logic, 1);
    EXPECT_EQ(time, 500);
    int32_t remained = 0, current = 0, runned = 0;
    ASSERT_EQ(fex_hcmp_get_current_state(0, 2, 5, 1, &remained, &current, &runned), 0);
    const auto acc = object_accesses();
    // The requests were not cleared between the two getters, so the first three reads belong to
    // the configuration and the state reads start at index 3.
    ASSERT_EQ(acc.size(), 6u);
    // The state lives in 0x6501, the 0x6500 range, and its sub-indexes are read in the order 2, 4,
    // 3.
    EXPECT_EQ(acc[3], (Access{'r', 0x6501, 2, 32, 0}));
    EXPECT_EQ(acc[4], (Access{'r', 0x6501, 4, 32, 0}));
    EXPECT_EQ(acc[5], (Access{'r', 0x6501, 3, 32, 0}));
    // A failed earlier write does not stop the later ones; the last status is reported.
    firmware().clear_requests();
    // The first of the two writes fails with 5. The second still goes out and succeeds, and the
    // call returns its 0, so a caller does not learn of the first failure.
    firmware().script_once(103, CardAnswer{5, {}});
    EXPECT_EQ(fex_hcmp_set_liner(0, 2, 5, 1, 10, 20), 0);
    EXPECT_EQ(object_accesses().size(), 2u);
}

// The unit's object is 0x6400 + hcmp (0x6500 + hcmp for the state) in a 16-bit index: the last
// unit that fits reaches index 0xFFFF; one past it gives 2 with nothing sent.
TEST_F(FieldbusFront, NodeCompareUnitBeyondTheIndexFieldIsRefused) {
    make_newer();
    // 0x6400 + 0x9BFF = 0xFFFF, the highest index the field can hold.
    ASSERT_EQ(fex_hcmp_set_config(0, 2, 5, 0x9BFF, 3, 9, 1, 500), 0);
    EXPECT_EQ(object_accesses(),
              (std::vector<Access>{{'w', 0xFFFF, 3, 8, 3}, {'w', 0xFFFF, 4, 8, 1}, {'w', 0xFFFF, 5, 32, 500}}));
    int32_t a = 0x11, b = 0x22, c = 0x33;
    uint16_t u = 0x44, v = 0x55, w = 0x66;
    firmware().clear_requests();
    // The state range starts 0x100 higher, so its last unit is 0x100 lower: 0x6500 + 0x9AFF =
    // 0xFFFF.
    ASSERT_EQ(fex_hcmp_get_current_state(0, 2, 5, 0x9AFF, &a, &b, &c), 0);
    // Stops the test before the next line would index an empty vector.
    ASSERT_FALSE(object_accesses().empty());
    EXPECT_EQ(object_accesses()[0], (Access{'r', 0xFFFF, 2, 32, 0}));
    // The successful read above has overwritten these, so the markers are put back before the
    // refusals are tried.
    a = 0x11, b = 0x22, c = 0x33;
    // The units here are past the end: 0x6400 + 0x9C00 and 0x6500 + 0x9B00 are both 0x10000, which
    // in 16 bits would wrap to object 0, and 0xFFFF would wrap to 0x63FF. The check has to come
    // before the sum is cut to 16 bits.
    const struct {
        const char* what;
        std::function<uint16_t()> call;
    } cases[] = {
        {"set_mode", [&] { return fex_hcmp_set_mode(0, 2, 5, 0x9C00, 1); }},
        {"get_mode", [&] { return fex_hcmp_get_mode(0, 2, 5, 0x9C00, &u); }},
        {"set_config", [&] { return fex_hcmp_set_config(0, 2, 5, 0x9C00, 1, 9, 6, 70000); }},
        {"get_config", [&] { return fex_hcmp_get_config(0, 2, 5, 0x9C00, &u, &v, &w, &a); }},
        {"clear_points", [&] { return fex_hcmp_clear_points(0, 2, 5, 0xFFFF, 1); }},
        {"add_point", [&] { return fex_hcmp_add_point(0, 2, 5, 0x9C00, 1000); }},
        {"set_liner", [&] { return fex_hcmp_set_liner(0, 2, 5, 0x9C00, 10, 20); }},
        {"get_liner", [&] { return fex_hcmp_get_liner(0, 2, 5, 0x9C00, &a, &b); }},
        {"get_current_state", [&] { return fex_hcmp_get_current_state(0, 2, 5, 0x9B00, &a, &b, &c); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        firmware().clear_requests();
        EXPECT_EQ(k.call(), 2);
        EXPECT_TRUE(requests().empty());
    }
    // The getters were handed these variables by reference, so the markers show that no refused
    // call wrote an output.
    EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{0x11, 0x22, 0x33}));
    EXPECT_EQ((std::vector<uint16_t>{u, v, w}), (std::vector<uint16_t>{0x44, 0x55, 0x66}));
}

TEST_F(FieldbusFront, ExternPortsAreTimedOnlyWhenTheSwitchIsOn) {
    using mh::card::TimedCall;
    int32_t v = 0;
    // These calls run while the switch is off, and SetUp has reset the timings, so the maxima must
    // still be exactly 0.
    fex_write_outport_extern(0, 1, 3, 5, 1);
    fex_read_outport_extern(0, 1, 3, 5, &v);
    fex_read_inport_extern(0, 1, 3, 5, &v);
    for (TimedCall t :
         {TimedCall::kFexReadInportExtern, TimedCall::kFexReadOutportExtern, TimedCall::kFexWriteOutportExtern})
        EXPECT_EQ(mh::card::timing_call_max(t), 0.0f);
    mh::card::g_nDebugTimeMode = 1;
    fex_write_outport_extern(0, 1, 3, 5, 1);
    fex_read_outport_extern(0, 1, 3, 5, &v);
    fex_read_inport_extern(0, 1, 3, 5, &v);
    for (TimedCall t :
         {TimedCall::kFexReadInportExtern, TimedCall::kFexReadOutportExtern, TimedCall::kFexWriteOutportExtern})
        EXPECT_GT(mh::card::timing_call_max(t), 0.0f);
    // Pins the numbers behind the names, so inserting a timed call before these in the enum fails
    // here.
    EXPECT_EQ(static_cast<int>(TimedCall::kFexReadInportExtern), 14);
    EXPECT_EQ(static_cast<int>(TimedCall::kFexWriteOutportExtern), 16);
}

// ---- PDO ----

TEST_F(FieldbusFront, TraceReadInPieces) {
    // A read is split into pieces of whole records. 45 records go as 19 + 19 + 7, which is 45 * 16
    // = 720 bytes, and 40 records of 60 bytes as 17 + 17 + 6, which is 2400 bytes. Asking for 100
    // when 45 are recorded is cut to 45, and with none recorded no piece is requested.
    const struct {
        const char* name;
        uint32_t records;
        uint32_t size;
        int32_t wanted;
        std::vector<int32_t> pieces;  // records per piece
        int32_t bytes;
    } cases[] = {
        {"45 of 16 bytes", 45, 16, 100, {19, 19, 7}, 720},
        {"none recorded", 0, 16, 100, {}, 0},
        {"60-byte records", 40, 60, 40, {17, 17, 6}, 2400},
    };
    for (const auto& k : cases) {
        bus_.set_trace(k.records, k.size);
        firmware().clear_requests();
        // Larger than the biggest case and filled with a marker, so the byte right after the data
        // can be checked.
        std::vector<uint8_t> data(8192, 0xEE);
        int32_t bytes = -1;
        ASSERT_EQ(fex_read_pdo_trace_data(0, 1, 2, 0, k.wanted, &bytes, data.data()), 0) << k.name;
        EXPECT_EQ(bytes, k.bytes) << k.name;
        const auto pieces = sent(1067);
        ASSERT_EQ(pieces.size(), k.pieces.size()) << k.name;
        int32_t first = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            // A piece request names its first record at 12 and its record count at 16, so the
            // second piece of the first case starts at record 19 and the third at 38.
            EXPECT_EQ(field<int32_t>(pieces[i], 12), first) << k.name;
            EXPECT_EQ(field<int32_t>(pieces[i], 16), k.pieces[i]) << k.name;
            first += k.pieces[i];
        }
        // With no records, records - 1 would wrap to a huge unsigned index, so the check is
        // skipped. Otherwise the last record must start with its own number, for example 44 at
        // byte 704.
        if (k.records != 0) {
            EXPECT_EQ(data[(k.records - 1) * k.size], static_cast<uint8_t>(k.records - 1)) << k.name;
        }
        EXPECT_EQ(data[static_cast<size_t>(k.bytes)], 0xEE) << k.name;
    }
    int32_t bytes = 0;
    std::vector<uint8_t> data(64);
    // A negative count, taken as unsigned, reads everything recorded.
    bus_.set_trace(3, 16);
    // As unsigned, -1 is larger than the 3 recorded, so the count is cut to 3 and 3 * 16 = 48
    // bytes are delivered.
    ASSERT_EQ(fex_read_pdo_trace_data(0, 1, 2, 0, -1, &bytes, data.data()), 0);
    EXPECT_EQ(bytes, 48);
    // Record sizes of 1025 and 0 are both refused with 2; the zero must be caught before it is
    // used to work out how many records fit a piece.
    bus_.set_trace(2, 1025);
    EXPECT_EQ(fex_read_pdo_trace_data(0, 1, 2, 0, 2, &bytes, data.data()), 2);
    bus_.set_trace(2, 0);
    EXPECT_EQ(fex_read_pdo_trace_data(0, 1, 2, 0, 2, &bytes, data.data()), 2);
    bus_.set_trace(45, 16);
    // The standing answer for the pieces. The two one-time answers below are used before it: a
    // good first piece, then a failure.
    firmware().script(1067, CardAnswer{0, {}});
    // A piece reply starts with its byte count, here 19 records * 16 = 304, followed by that many
    // bytes.
    Bytes full_piece = mh::test::data_of<uint32_t>({304});
    full_piece.resize(4 + 304, 0x5A);
    firmware().script_once(1067, CardAnswer{0, full_piece});
    firmware().script_once(1067, CardAnswer{6, {}});
    firmware().clear_requests();
    std::vector<uint8_t> all(45 * 16);
    EXPECT_EQ(fex_read_pdo_trace_data(0, 1, 2, 0, 100, &bytes, all.data()), 6);
    EXPECT_EQ(sent(1067).size(), 2u);  // a failing piece ends the read
}

TEST_F(FieldbusFront, PdoRefusalsSendNothing) {
    // One entry more than the 310 a trace list can hold, so the refused trace start below is given
    // arrays of the length it claims.
    std::vector<int16_t> items(311, 1);
    std::vector<int32_t> values(198, 1);
    const uint16_t axes[2] = {1, 2};
    uint8_t bytes[64] = {};
    // Each call here has one argument just outside what its request can carry, for example 256
    // bits where the frame has one byte for the bit count, or 3 words for a 32-bit value that
    // fills two.
    EXPECT_EQ(fex_start_pdo_trace(0, 1, 2, 311, 0, items.data(), items.data()), 2);
    EXPECT_EQ(fex_write_rxpdo(0, 1, 2, 0x6000, 1, 256, bytes), 2);
    EXPECT_EQ(kar_pdo_buffer_add_data(0, 1, 101, values.data()), 2);
    EXPECT_EQ(kar_pdo_buffer_add_data_multi(0, 2, axes, 198, values.data()), 2);
    EXPECT_EQ(fex_write_rxpdo_extra(0, 1, 0, 3, 1), 2);
    int32_t v = 0;
    EXPECT_EQ(fex_read_rxpdo_extra(0, 1, 0, 3, &v), 2);
    // The slave register calls report a bad length with 18, where the calls around them use 2.
    EXPECT_EQ(fex_ecat_read_slave_register(0, 1, 0, 1241, bytes), 18);
    EXPECT_EQ(fex_ecat_write_slave_register(0, 1, 0, 501, bytes), 18);
    uint16_t nodes[16] = {};
    EXPECT_EQ(fex_get_slave_nodes(0, 1, 256, nodes, nullptr), 2);  // the selector is the word's high byte
    EXPECT_EQ(fex_set_manager_para(0, 1, 1, 256), 2);              // checked before the value is written
    // The multi-axis buffer calls take each axis as a byte: 256 and 65535 would land on bits 0 and
    // 63 of the mask.
    for (const uint16_t past : {uint16_t{256}, uint16_t{65535}}) {
        const uint16_t list[2] = {1, past};
        // The 7s must survive, since a refused call must not report a per-axis result. The valid
        // axis 1 comes first in the list, so one bad entry refuses the whole call.
        int16_t result[2] = {7, 7};
        EXPECT_EQ(kar_pdo_buffer_add_data_multi(0, 2, list, 1, values.data()), 2) << past;
        EXPECT_EQ(kar_pdo_buffer_start_multi(0, 2, list, result), 2) << past;
        EXPECT_EQ(kar_pdo_buffer_pause_multi(0, 2, list, result), 2) << past;
        EXPECT_EQ(kar_pdo_buffer_stop_multi(0, 2, list, result), 2) << past;
        EXPECT_EQ(result[0], 7);
    }
    // A single check for the whole test: a request sent by any of the calls above would still be
    // recorded here.
    EXPECT_TRUE(requests().empty());
}

TEST_F(FieldbusFront, ExtraWordsSignExtendOnlyInThePlainReader) {
    const uint16_t w = 0xFFFE;
    ASSERT_EQ(fex_write_rxpdo_extra_short(0, 1, 0x40, 1, &w), 0);
    int32_t v = 0;
    ASSERT_EQ(fex_read_rxpdo_extra(0, 1, 0x40, 1, &v), 0);
    // The word 0xFFFE becomes -2 because this reader extends the sign of a single word to 32 bits.
    EXPECT_EQ(v, -2);
    // One word is two bytes. The reader must overwrite raw[0] and raw[1] and leave the 3 behind
    // them, with no sign extension into the rest.
    uint8_t raw[4] = {1, 2, 3, 4};
    ASSERT_EQ(fex_read_rxpdo_extra_uint(0, 1, 0x40, 1, raw), 0);
    EXPECT_EQ(raw[0], 0xFE);
    EXPECT_EQ(raw[1], 0xFF);
    EXPECT_EQ(raw[2], 3);
    // Two words carry the whole 32-bit -3. The model returns them to a txpdo read of the same
    // address, so the value makes the full trip.
    ASSERT_EQ(fex_write_rxpdo_extra(0, 1, 0x50, 2, -3), 0);
    ASSERT_EQ(fex_read_txpdo_extra(0, 1, 0x50, 2, &v), 0);
    EXPECT_EQ(v, -3);
}

// The one-value writers (1034): port at 6, address at 8, the word count at 12, the words from 14
// (16 bytes for one word, 20 for two). A value its words cannot hold, as a signed or an unsigned
// number, gives 2 and nothing is sent; the edges of each width go out whole.
TEST_F(FieldbusFront, ExtraValueWritersRefuseWhatTheirWordsCannotHold) {
    // clang-format off
    const auto one = [](uint8_t lo, uint8_t hi) {
        // Length 16, command 0x040A (1034), port 3, address 0x140 and a word count of 1, then the
        // word with its low byte first.
        return Bytes{16, 0, 0x0A, 0x04, 0, 0, 3, 0, 0x40, 0x01, 0, 0, 1, 0, lo, hi};
    };
    const auto two = [](uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        // The four data bytes end at 18, and two zero bytes fill the frame up to 20.
        return Bytes{20, 0, 0x0A, 0x04, 0, 0, 3, 0, 0x40, 0x01, 0, 0, 2, 0, b0, b1, b2, b3, 0, 0};
    };
    // clang-format on
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        uint16_t status;
        Bytes request;  // empty: nothing sent
    };
    // One word accepts -32768 to 65535 from the signed writer, since either reading of the 16 bits
    // will do; -32769 and 65536 are the first values refused. The unsigned writer stops at 65535
    // as well. With two words the full 32-bit range goes out, INT32_MIN included.
    const Case cases[] = {
        {"i32, one word, -32768", [] { return fex_write_rxpdo_extra(0, 3, 0x140, 1, -32768); }, 0, one(0x00, 0x80)},
        {"i32, one word, -2", [] { return fex_write_rxpdo_extra(0, 3, 0x140, 1, -2); }, 0, one(0xFE, 0xFF)},
        {"i32, one word, 65535", [] { return fex_write_rxpdo_extra(0, 3, 0x140, 1, 65535); }, 0, one(0xFF, 0xFF)},
        {"i32, one word, 65536", [] { return fex_write_rxpdo_extra(0, 3, 0x140, 1, 0x10000); }, 2, {}},
        {"i32, one word, 0x12345", [] { return fex_write_rxpdo_extra(0, 3, 0x140, 1, 0x12345); }, 2, {}},
        {"i32, one word, -32769", [] { return fex_write_rxpdo_extra(0, 3, 0x140, 1, -32769); }, 2, {}},
        {"i32, one word, INT32_MAX", [] { return fex_write_rxpdo_extra(0, 3, 0x140, 1, 0x7FFFFFFF); }, 2, {}},
        {"i32, one word, INT32_MIN",
         [] { return fex_write_rxpdo_extra(0, 3, 0x140, 1, std::numeric_limits<int32_t>::min()); },
         2,
         {}},
        {"i32, two words, INT32_MIN",
         [] { return fex_write_rxpdo_extra(0, 3, 0x140, 2, std::numeric_limits<int32_t>::min()); }, 0,
         two(0x00, 0x00, 0x00, 0x80)},
        {"i32, two words, 0x12345678", [] { return fex_write_rxpdo_extra(0, 3, 0x140, 2, 0x12345678); }, 0,
         two(0x78, 0x56, 0x34, 0x12)},
        {"u32, one word, 65535", [] { return fex_write_rxpdo_extra_uint(0, 3, 0x140, 1, 65535); }, 0, one(0xFF, 0xFF)},
        {"u32, one word, 0x8001", [] { return fex_write_rxpdo_extra_uint(0, 3, 0x140, 1, 0x8001); }, 0,
         one(0x01, 0x80)},
        {"u32, one word, 65536", [] { return fex_write_rxpdo_extra_uint(0, 3, 0x140, 1, 0x10000); }, 2, {}},
        {"u32, one word, 0x12345", [] { return fex_write_rxpdo_extra_uint(0, 3, 0x140, 1, 0x12345); }, 2, {}},
        {"u32, one word, 0xFFFFFFFF", [] { return fex_write_rxpdo_extra_uint(0, 3, 0x140, 1, 0xFFFFFFFFu); }, 2, {}},
        {"u32, two words, 0xFFFFFFFF", [] { return fex_write_rxpdo_extra_uint(0, 3, 0x140, 2, 0xFFFFFFFFu); }, 0,
         two(0xFF, 0xFF, 0xFF, 0xFF)},
        {"u32, two words, 0x80000001", [] { return fex_write_rxpdo_extra_uint(0, 3, 0x140, 2, 0x80000001u); }, 0,
         two(0x01, 0x00, 0x00, 0x80)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        firmware().clear_requests();
        EXPECT_EQ(k.call(), k.status);
        const auto got = sent(1034);
        if (k.request.empty()) {
            // Checks every command and not just 1034, so a refused value may cause no traffic of
            // another kind either.
            EXPECT_TRUE(requests().empty());
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], k.request);
        }
    }
}

// A failed exchange (the card's status) delivers zeros, also when the failing reply carries
// words; the log line prints what the caller then holds.
TEST_F(FieldbusFront, ExtraWordReadersDeliverZerosAfterAFailedExchange) {
    int32_t v = 0;
    uint8_t raw[6] = {};
    uint16_t shorts[4] = {};
    // Copies an output's raw bytes, so the int, byte and 16-bit outputs can share one comparison.
    // The expected values are therefore in little-endian order.
    const auto bytes_of = [](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        return Bytes(b, b + n);
    };
    struct Case {
        const char* what;
        uint16_t command;
        std::function<uint16_t()> call;
        std::function<Bytes()> output;
        Bytes expected;
    };
    // Zeros cover what was asked for and no more. Two words clear 4 of the 6 raw bytes and leave
    // 0xEE 0xEE, and one word clears one short and leaves 0xBEEF, seen as EF BE. The plain readers
    // clear the whole 32-bit value even for one word.
    const Case cases[] = {
        {"rxpdo, 1 word",
         1035,
         [&] { return fex_read_rxpdo_extra(0, 1, 9, 1, &v); },
         [&] { return bytes_of(&v, 4); },
         {0, 0, 0, 0}},
        {"txpdo, 2 words",
         1036,
         [&] { return fex_read_txpdo_extra(0, 1, 9, 2, &v); },
         [&] { return bytes_of(&v, 4); },
         {0, 0, 0, 0}},
        {"rxpdo _uint, 2 words",
         1035,
         [&] { return fex_read_rxpdo_extra_uint(0, 1, 9, 2, raw); },
         [&] { return bytes_of(raw, 6); },
         {0, 0, 0, 0, 0xEE, 0xEE}},
        {"txpdo _uint, 3 words",
         1036,
         [&] { return fex_read_txpdo_extra_uint(0, 1, 9, 3, raw); },
         [&] { return bytes_of(raw, 6); },
         {0, 0, 0, 0, 0, 0}},
        {"rxpdo _short, 3 words",
         1035,
         [&] { return fex_read_rxpdo_extra_short(0, 1, 9, 3, shorts); },
         [&] { return bytes_of(shorts, 8); },
         {0, 0, 0, 0, 0, 0, 0xEF, 0xBE}},
        {"txpdo _short, 1 word",
         1036,
         [&] { return fex_read_txpdo_extra_short(0, 1, 9, 1, shorts); },
         [&] { return bytes_of(shorts, 8); },
         {0, 0, 0xEF, 0xBE, 0xEF, 0xBE, 0xEF, 0xBE}},
    };
    // The second pass puts words into the failing reply. They must be ignored, because the status
    // decides and not the presence of data.
    for (const bool with_words : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (with_words ? ", words in the failing reply" : ""));
            v = 0x5A5A5A5A;
            std::memset(raw, 0xEE, sizeof raw);
            std::fill(std::begin(shorts), std::end(shorts), uint16_t{0xBEEF});
            firmware().script_once(c.command, CardAnswer{3, with_words ? Bytes{1, 2, 3, 4, 5, 6} : Bytes{}});
            EXPECT_EQ(c.call(), 3);
            EXPECT_EQ(c.output(), c.expected);
        }
    }
    // Logging is switched on after the loops, so the single line expected below belongs to the one
    // call that follows.
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    firmware().script_once(1035, CardAnswer{3, {}});
    v = 0x5A5A5A5A;
    EXPECT_EQ(fex_read_rxpdo_extra(0, 2, 9, 1, &v), 3);
    EXPECT_EQ(call_lines(), (std::vector<std::string>{"Dll_Source\\KAR,L:#,fex_read_rxpdo_extra:CardNo:0,PortNum:2,"
                                                      "address:9,DataLen:1,Value:0,return:3\r\n"}));
}

// The _uint reader takes any DataLen a request carries and copies the words' bytes unchanged;
// a reply without every word asked for, or a mapped object reply shorter than its bytes, is a
// failure (18) that leaves the caller's data untouched.
TEST_F(FieldbusFront, ExtraWordAndObjectReadersTakeOnlyWholeReplies) {
    const Bytes words3 = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    // Two bytes longer than the three words asked for; the 7 and 8 at the end must stay.
    uint8_t raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    firmware().script_once(1036, CardAnswer{0, words3});
    ASSERT_EQ(fex_read_txpdo_extra_uint(0, 1, 0x40, 3, raw), 0);
    EXPECT_EQ(Bytes(raw, raw + 8), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 7, 8}));
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 12), 3);

    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        std::function<Bytes()> output;  // the caller's bytes after the call
        Bytes expected;
    };
    int32_t v = 0x01020304;
    uint16_t shorts[3] = {9, 9, 9};
    uint8_t obj[4] = {0xA1, 0xA2, 0xA3, 0xA4};
    const auto bytes_of = [](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        return Bytes(b, b + n);
    };
    // Each call queues its own short reply just before it reads. The expected bytes are the
    // caller's earlier contents, for example 0x01020304 seen as 4, 3, 2, 1.
    const Case cases[] = {
        {"plain reader, 2 words asked, 1 sent",
         [&] {
             firmware().script_once(1035, CardAnswer{0, {0xFE, 0xFF}});
             return fex_read_rxpdo_extra(0, 1, 0x40, 2, &v);
         },
         [&] { return bytes_of(&v, 4); },
         {4, 3, 2, 1}},
        {"_short reader, 3 words asked, 2 sent",
         [&] {
             firmware().script_once(1036, CardAnswer{0, {1, 0, 2, 0}});
             return fex_read_txpdo_extra_short(0, 1, 0x40, 3, shorts);
         },
         [&] { return bytes_of(shorts, 6); },
         {9, 0, 9, 0, 9, 0}},
        {"mapped object, 3 bytes asked, 2 sent",
         [&] {
             firmware().script_once(1100, CardAnswer{0, {0x31, 0x32}});
             return fex_read_txpdo(0, 1, 1001, 0x6041, 0, 24, obj);
         },
         [&] { return bytes_of(obj, 4); },
         {0xA1, 0xA2, 0xA3, 0xA4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A short reply differs from a failed exchange: it gives 18 and keeps the caller's data,
        // where a failure status from the card delivers zeros.
        EXPECT_EQ(c.call(), 18);
        EXPECT_EQ(c.output(), c.expected);
    }
}

// Requests and replies laid out by hand: the port of a mapped object is one byte at +6 (byte 7
// stays zero); a trace list or a trace piece that the reply does not carry whole is 18, with the
// caller's outputs untouched.
TEST_F(FieldbusFront, PdoObjectAndTraceFramesByHand) {
    const uint8_t data[2] = {0xC1, 0x0D};
    // 12 bits need two data bytes, so the frame is 6 + 8 + 2 = 16 bytes long.
    ASSERT_EQ(fex_write_rxpdo(0, 0x0102, 1001, 0x607A, 5, 12, data), 0);
    const Bytes write = last_request().bytes;
    ASSERT_EQ(write.size(), 16u);
    // Port 0x0102 fills the bytes at 6 and 7 as 02 01. Then follow node 1001 (E9 03), index
    // 0x607A, sub-index 5, bit count 0x0C and the two data bytes.
    EXPECT_EQ(Bytes(write.begin() + 6, write.end()),
              (Bytes{0x02, 0x01, 0xE9, 0x03, 0x7A, 0x60, 0x05, 0x0C, 0xC1, 0x0D}));
    uint8_t back[3] = {};
    firmware().script_once(1100, CardAnswer{0, {0x21, 0x43, 0x65}});
    ASSERT_EQ(fex_read_txpdo(0, 0x0203, 7, 0x6041, 2, 24, back), 0);
    const Bytes read = last_request().bytes;
    ASSERT_EQ(read.size(), 14u);
    // The read has the same eight bytes of fields and no data, so it is 14 bytes long; the 0x18 at
    // the end is the 24 bits asked for.
    EXPECT_EQ(Bytes(read.begin() + 6, read.end()), (Bytes{0x03, 0x02, 0x07, 0x00, 0x41, 0x60, 0x02, 0x18}));
    EXPECT_EQ(Bytes(back, back + 3), (Bytes{0x21, 0x43, 0x65}));

    // The trace list: count 2 at +12, setting at +16, pairs from +20.
    uint16_t count = 77;
    int32_t setting = 0;
    int16_t a[310] = {}, b[310] = {};
    firmware().script_once(
        1062, CardAnswer{0, {2, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0x11, 0x00, 0x22, 0x00, 0x33, 0x00, 0x44, 0x80}});
    ASSERT_EQ(fex_get_pdo_trace(0, 1, 2, &count, &setting, a, b), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(setting, 0x12345678);
    // The pairs are split into two arrays, first halves into a and second halves into b. The last
    // word 0x8044 is negative as a signed 16-bit number: 32836 - 65536 = -32700.
    EXPECT_EQ((std::vector<int16_t>{a[0], b[0], a[1], b[1]}), (std::vector<int16_t>{0x11, 0x22, 0x33, -32700}));
    count = 77;
    a[0] = 5;
    // The count says 3 pairs but the reply holds 2, so nothing may be copied out, not even the
    // pairs that did arrive.
    firmware().script_once(1062,
                           CardAnswer{0, {3, 0, 0, 0, 1, 0, 0, 0, 0x11, 0x00, 0x22, 0x00, 0x33, 0x00, 0x44, 0x00}});
    EXPECT_EQ(fex_get_pdo_trace(0, 1, 2, &count, &setting, a, b), 18);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(a[0], 5);

    // Trace data: 3 records of 4 bytes, the piece carries only 8 bytes.
    firmware().script_once(1068, CardAnswer{0, {0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}});
    firmware().script_once(1067, CardAnswer{0, {8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}});
    int32_t bytes = -1;
    uint8_t records[12] = {};
    EXPECT_EQ(fex_read_pdo_trace_data(0, 1, 2, 0, 3, &bytes, records), 18);
    EXPECT_EQ(bytes, -1);
}

TEST_F(FieldbusFront, MappedObjectsRoundTrip) {
    const uint8_t data[3] = {0x11, 0x22, 0x33};
    ASSERT_EQ(fex_write_rxpdo(0, 1, 1001, 0x607A, 0, 24, data), 0);
    // Three data bytes bring the frame to 17, which is rounded up to 20; the two-byte write in the
    // test above fits 16 exactly.
    EXPECT_EQ(last_request().bytes.size(), 20u);
    uint8_t back[4] = {};
    ASSERT_EQ(fex_read_rxpdo(0, 1, 1001, 0x607A, 0, 24, back), 0);
    EXPECT_EQ(back[2], 0x33);
    // 24 bits are three bytes, so the fourth must stay untouched.
    EXPECT_EQ(back[3], 0);
}

TEST_F(FieldbusFront, PdoBuffersByAxisMask) {
    // The mask has 64 bits and axis 65 wraps to the same bit as axis 1, so the mask is just 2.
    // Both entries still get their own result.
    const uint16_t axes[2] = {1, 65};
    int16_t result[2] = {-1, -1};
    ASSERT_EQ(kar_pdo_buffer_start_multi(0, 2, axes, result), 0);
    // The mask is sent as two 32-bit halves, the low one at 8 and the high one at 12.
    EXPECT_EQ(field<uint32_t>(last_request().bytes, 8), 2u);
    EXPECT_EQ(field<uint32_t>(last_request().bytes, 12), 0u);
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(result[1], 1);
    EXPECT_EQ(bus_.running_mask(), 2u);
    const int32_t values[3] = {7, 8, 9};
    ASSERT_EQ(kar_pdo_buffer_add_data(0, 4, 3, values), 0);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 8), 4);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 10), 3);
    EXPECT_EQ(bus_.pdo_buffer(4), (std::vector<int32_t>{7, 8, 9}));
    int32_t run = -1, remain = -1;
    // The last two outputs may be null when the caller does not want them.
    ASSERT_EQ(kar_pdo_buffer_run_state(0, 4, &run, &remain, nullptr, nullptr), 0);
    EXPECT_EQ(remain, 3);
    ASSERT_EQ(kar_pdo_buffer_add_data_multi(0, 2, axes, 3, values), 0);
    // Axes 1 and 65 share one mask bit, and the values land in buffer 1 once, not twice.
    EXPECT_EQ(bus_.pdo_buffer(1), (std::vector<int32_t>{7, 8, 9}));
}

// ---- log lines ----

TEST_F(FieldbusFront, GoldenLogLinesOfEachVariant) {
    // The call lines are written once output is enabled; the clear after it drops anything logged
    // while the card was set up.
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> lines;
    };
    uint64_t cycles = 0;
    int32_t avg = 0, mx = 0;
    const std::vector<Case> cases = {
        {"(L) rule",
         [] { fex_set_slave_port_state(16, 1, 2, 3, 4); },
         {"Dll_Source\\KAR,L:#,fex_set_slave_port_state:CardNo:16,SlaveId:1,Port:2,Mode:3,State:4,return:9\r\n"}},
        {"rule, silent on a bad card", [] { fex_set_node_od(16, 1, 2, 3, 4, 5, 6); }, {}},
        {"another name",
         [] { fex_set_dc_mode(0, 1, 2); },
         {"Dll_Source\\KAR,L:#,kar_set_dc_mode:CardNo:0,PortNo:1,mode:2,return:0\r\n"}},
        {"no return field",
         [] { fex_sync_pos_change_mode(0, 1, 2); },
         {"Dll_Source\\KAR,L:#,fex_sync_pos_change_mode:CardNo:0,portno:1,axis:2\r\n"}},
        {"on, iret",
         [] { fex_set_controller_workmode(0, 3); },
         {"Dll_Source\\KAR,L:#,fex_set_controller_workmode:CardNo:0,controller_mode:3,iret=24\r\n"}},
        {"the 64-bit count as 32 bits",
         [&] {
             // The 64-bit count is sent as a low word of -1 and a high word of 1. The caller's
             // variable is 64 bits wide, but the line prints the low half alone, which is why it
             // says -1.
             firmware().script_once(1018, CardAnswer{0, mh::test::data_of<int32_t>({5, 6, -1, 1})});
             fex_get_consume_time_fieldbus(0, 1, &avg, &mx, &cycles);
         },
         {"Dll_Source\\KAR,L:#,fex_get_consume_time_fieldbus:ConnectNo:0,PortNum:1,Average_time:5, "
          "Max_time:6;Cycles:-1 "
          "\r\n"}},
        {"_ex with state=",
         [&] {
             // State 0 here, unlike the 1 that the parameter value 3 gives, shows that the line
             // prints the state as read.
             params_.set(132, 0, 0);
             uint16_t state = 0;
             fex_write_outbit_ex(0, 1, 2, 1, &state);
         },
         {"Dll_Source\\KAR,L:#,fex_write_outbit_ex:CardNo:0,NoteID:1,IoBit:2,IoValue:1,state=0,return:0\r\n"}},
        {"torque delay under the fexs_ name",
         [] { fex_torque_set_delay_cycle(0, 1, 5); },
         {"Dll_Source\\KAR,L:#,fexs_torque_set_delay_cycle:CardNo:0,axis:1,delay_cycle:5,return:24\r\n"}},
        {"group count spacing",
         [] {
             uint32_t g = 0;
             fex_hot_connect_get_group_num(0, &g);
         },
         {"Dll_Source\\KAR,L:#,fex_hot_connect_get_group_num:CardNo:0, GroupNum:0, return:24\r\n"}},
        {"count value under the mode reader's name",
         [] {
             int16_t v = 0;
             fex_get_io_count_value(0, 1, 2, 3, &v);
         },
         {"Dll_Source\\KAR,L:#,fex_get_io_count_mode:CardNo:0,PortNum:1,NodeID:2,BitNo:3,CountValue:0,return:0\r\n"}},
        {"_uint reader: its words as Value",
         [&] {
             uint8_t raw[4] = {};
             // Low word first, the two words 0x1234 and 0x5678 make 0x56781234, which is
             // 1450709556 in the line.
             firmware().script_once(1035, CardAnswer{0, {0x34, 0x12, 0x78, 0x56}});
             fex_read_rxpdo_extra_uint(0, 1, 7, 2, raw);
         },
         {"Dll_Source\\KAR,L:#,fex_read_rxpdo_extra_uint:CardNo:0,PortNum:1,address:7,DataLen:2,Value:1450709556,"
          "return:0\r\n"}},
        {"_uint reader: one word zero-extended",
         [&] {
             uint8_t raw[2] = {};
             // The single word 0xFFFE is printed as 65534; the plain reader would sign-extend it
             // to -2.
             firmware().script_once(1036, CardAnswer{0, {0xFE, 0xFF}});
             fex_read_txpdo_extra_uint(0, 2, -5, 1, raw);
         },
         {"Dll_Source\\KAR,L:#,fex_read_txpdo_extra_uint:CardNo:0,PortNum:2,address:-5,DataLen:1,Value:65534,"
          "return:0\r\n"}},
        {"newer plain port write: none",
         [this] {
             // The port write logs nothing on the newer set, and the card is put back on the older
             // one so that a case added after this one starts from the same state.
             make_newer();
             fex_write_outport(0, 1, 2, 3);
             make_older();
         },
         {}},
    };
    for (const Case& k : cases) {
        // Cleared before each call, so a line from one case cannot satisfy or spoil the next.
        output_.clear();
        k.call();
        EXPECT_EQ(call_lines(), k.lines) << k.what;
    }
}

// A card number above 15 gives 9 everywhere; the calls that preset their status log that failure
// like any other, the others return without a line. Every call here logs when it has a line.
TEST_F(FieldbusFront, BadCardNumberLoggedOnlyWhereTheStatusIsPreset) {
    mh::test::set_output_enable(OutputEnable::kOne);
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        // An empty list means the call must return 9 without logging, which is as much a part of
        // the expected behaviour as the text of a line.
        std::vector<std::string> lines;
    };
    // The outputs start at zero, and the lines that print them show zeros, for example Year:0 and
    // GroupNum:0.
    uint16_t u[6] = {};
    uint32_t u32 = 0;
    int32_t i32[2] = {};
    const uint16_t axes[1] = {1};
    const double one[1] = {1.0};
    const uint8_t data[2] = {1, 2};
    const std::vector<Case> cases = {
        {"cycle time, no return field",
         [] { return fex_set_cycletime(16, 1, 2); },
         {"Dll_Source\\KAR,L:#,fex_set_cycletime:CardNo:16,PortNum:1,CycleTime:2\r\n"}},
        {"cycle time read", [&] { return fex_get_cycletime(16, 1, &u32); }, {}},
        {"system time set", [] { return fex_set_system_time(16, 2026, 12, 16, 9, 30, 0); }, {}},
        {"system time read",
         [&] { return fex_get_system_time(16, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5]); },
         {"Dll_Source\\KAR,L:#,fex_get_system_time:CardNo:16,Year:0,Mon:0,Day:0,Hour:0,Min:0,Sec:0,return:9\r\n"}},
        {"data offset time",
         [] { return fex_set_data_offset_time(16, -5); },
         {"Dll_Source\\KAR,L:#,fex_set_data_offset_time:CardNo:16,offset_us:-5,return:9\r\n"}},
        {"slave state", [] { return fex_set_slave_state(16, 3, 8); }, {}},
        {"alias switch", [] { return fex_set_alias_address_enable(16, 1); }, {}},
        {"hot-connect group count",
         [&] { return fex_hot_connect_get_group_num(16, &u32); },
         {"Dll_Source\\KAR,L:#,fex_hot_connect_get_group_num:CardNo:16, GroupNum:0, return:9\r\n"}},
        {"master state",
         [] { return fex_set_master_state(16, 8); },
         {"Dll_Source\\KAR,L:#,fex_set_master_state:CardNo:16,States:8,return:9\r\n"}},
        {"slave register write",
         [&] { return fex_ecat_write_slave_register(16, 1, 0x120, 2, data); },
         {"Dll_Source\\KAR,L:#,fex_ecat_write_slave_register:CardNo:16,wSlaveAddress:1,wRegisterOffset:288,wLen:2,"
          "return:9\r\n"}},
        {"run mode, on",
         [] { return fex_set_axis_run_mode(16, 1, 6); },
         {"Dll_Source\\KAR,L:#,fex_set_axis_run_mode:CardNo:16,axis:1,run_mode:6,return:9\r\n"}},
        {"axis enable", [] { return fex_set_axis_enable(16, 1); }, {}},
        {"torque change", [] { return fex_change_torque(16, 1, 50); }, {}},
        {"torque read", [&] { return fex_get_torque(16, 1, &i32[0]); }, {}},
        {"sync profile: the first line only",
         [&] { return fex_sync_set_profile_unit(16, 1, axes, one, one, one, one, one); },
         {"Dll_Source\\KAR,L:#,fex_sync_set_profile_unit:CardNo:16,AxisNum:1,return:9\r\n"}},
        {"node output bit", [] { return fex_write_outbit(16, 1, 2, 1); }, {}},
        {"node bit reversal",
         [] { return fex_reverse_outbit(16, 1, 2, 3, 0.5); },
         {"Dll_Source\\KAR,L:#,fex_reverse_outbit:CardNo:16,Channel:1,NoteID:2,IoBit:3,reverse_time:0.500000,"
          "return:9\r\n"}},
        {"node count mode",
         [] { return fex_set_io_count_mode(16, 1, 2, 3, 4, 5); },
         {"Dll_Source\\KAR,L:#,fex_set_io_count_mode:CardNo:16,PortNum:1,NodeID:2,BitNo:3,Mode:4,FilterTime:5,"
          "return:9\r\n"}},
        {"node compare mode", [] { return fex_hcmp_set_mode(16, 1, 2, 0, 1); }, {}},
        {"node compare liner read", [&] { return fex_hcmp_get_liner(16, 1, 2, 0, &i32[0], &i32[1]); }, {}},
    };
    for (const Case& k : cases) {
        output_.clear();
        firmware().clear_requests();
        // Whether or not a line is logged, the status is 9 and nothing goes to the card.
        EXPECT_EQ(k.call(), 9) << k.what;
        EXPECT_EQ(call_lines(), k.lines) << k.what;
        EXPECT_TRUE(requests().empty()) << k.what;
    }
}

// ---- end to end on the bus-axis persona ----

TEST_F(FieldbusFront, BusAxisCardFromScanToMoves) {
    make_newer();
    bus_.set_slave_total(3);
    std::vector<uint16_t> slaves(2039);
    uint16_t n = 0;
    ASSERT_EQ(fex_start_connect(0, 2, slaves.data(), &n), 0);
    ASSERT_EQ(n, 3);
    // The addresses found by the scan are used directly as node numbers for the object calls, so a
    // wrong scan list would fail the rest of the path.
    ASSERT_EQ(fex_set_node_od(0, 2, slaves[0], 0x6060, 0, 8, 8), 0);
    int32_t mode = 0;
    ASSERT_EQ(fex_get_node_od(0, 2, slaves[0], 0x6060, 0, 8, &mode), 0);
    EXPECT_EQ(mode, 8);
    ASSERT_EQ(fex_set_axis_enable(0, 0), 0);
    // The fault is raised on the second slave, after the first was used for the mode object, and
    // bit 3 of its status word must be clear again after the call.
    bus_.raise_drive_fault(2, slaves[1]);
    ASSERT_EQ(fex_set_alarm_clear(0, 2, slaves[1]), 0);
    EXPECT_EQ(bus_.object(2, slaves[1], 0x6041, 0) & 8, 0);
    const uint16_t axes[2] = {0, 1};
    const double dist[2] = {10.5, -3.25};
    const uint16_t modes[2] = {0, 0};
    ASSERT_EQ(fex_sync_pmove_unit(0, 2, axes, dist, modes), 0);
    // Distances go out as 64-bit thousandths, so the first axis carries 10.5 * 1000 = 10500 at
    // offset 136.
    EXPECT_EQ(field<int64_t>(sent(600).back(), 136), 10500);
    bus_.set_node_input(4, 0, 1);
    uint8_t level = 0;
    ASSERT_EQ(fex_read_inbit(0, 4, 0, &level), 0);
    EXPECT_EQ(level, 1);
    ASSERT_EQ(fex_set_axis_disable(0, 0), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
