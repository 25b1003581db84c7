// Single-axis position compare through the card interface: the route of the state read per card
// kind, the clears, the unit forms, the linear runs in chunks under the card mutex (held on every
// request, free after every exit, not blocking when a holder died), the related settings.
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "compare_fixture.h"
#include "motionhost/card_models.h"
#include "support/child_process.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// Takes the card mutex and ends without releasing it.
MH_TEST_CHILD_ROLE(end_holding_card_mutex) {
    const uint32_t mutex = card::card_mutex_open();
    return mutex != 0 && card::card_mutex_lock(mutex, 10000) == 0 ? 0 : 1;
}

class PositionCompare : public CompareFront {
protected:
    std::vector<KarHcmpLinearRun> runs(size_t n) {
        std::vector<KarHcmpLinearRun> r(n);
        for (size_t i = 0; i < n; ++i) r[i] = {0.5 * static_cast<double>(i), 0.25, static_cast<int32_t>(i + 1)};
        return r;
    }
};

}  // namespace

TEST_F(PositionCompare, CurrentStatePerCardKind) {
    int32_t remained = 0, current = 0, state = 0;
    // Older: the narrow reply.
    firmware().script_once(114, CardAnswer{0, Data().i32(-1500).i32(4).i32(2)});
    ASSERT_EQ(kar_hcmp_get_current_state(kCard, 1, &remained, &current, &state), 0);
    EXPECT_EQ(current, -1500);
    EXPECT_EQ(remained, 4);
    // Newer: 2999 thousandths are 2 whole units.
    newer();
    firmware().script_once(114, CardAnswer{0, Data().i64(2999).i32(5).zeros(4).i32(3)});
    ASSERT_EQ(kar_hcmp_get_current_state(kCard, 1, &remained, &current, &state), 0);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(remained, 5);
    EXPECT_EQ(state, 3);
    // The platform: three f64 of 472, truncated.
    platform();
    ASSERT_EQ(kar_hcmp_add_point_unit(kCard, 1, 7.75), 0);
    ASSERT_EQ(kar_hcmp_get_current_state(kCard, 1, &remained, &current, &state), 0);
    EXPECT_EQ(current, 7);
    EXPECT_EQ(remained, 1);
    double unit_current = 0;
    ASSERT_EQ(kar_hcmp_get_current_state_unit(kCard, 1, &remained, &unit_current, &state), 0);
    EXPECT_DOUBLE_EQ(unit_current, 7.75);
    EXPECT_EQ(kar_hcmp_get_current_state_unit(kCard, 6, &remained, &unit_current, &state), 2);
    EXPECT_EQ(kar_hcmp_get_current_state_unit(16, 1, &remained, &unit_current, &state), 2);
    EXPECT_EQ(kar_hcmp_add_point_unit(kCard, 1, NAN), 2);
    EXPECT_EQ(kar_hcmp_get_current_state(16, 1, &remained, &current, &state), 9);
}

// The linear compare count (parameter 114) is written as a whole i32, even though its reader
// takes 16 bits back: 65536 and the i32 maximum go out as they are; a count below 0 gives 2 with
// nothing sent, not even the increment that goes first.
TEST_F(PositionCompare, LinerCountIsWrittenAsAWholeI32) {
    struct Row {
        const char* name;
        std::function<uint16_t(int32_t)> call;
        std::vector<uint16_t> commands;  // what the call sends before the count
    };
    const Row rows[] = {
        {"kar_hcmp_set_liner", [](int32_t n) { return kar_hcmp_set_liner(kCard, 3, 7, n); }, {0}},
        {"kar_hcmp_set_liner_unit", [](int32_t n) { return kar_hcmp_set_liner_unit(kCard, 3, 0.5, n); }, {470}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        firmware().clear_requests();
        for (int32_t n : {65536, std::numeric_limits<int32_t>::max()}) {
            firmware().clear_requests();
            ASSERT_EQ(r.call(n), 0) << n;
            std::vector<uint16_t> ids = r.commands;
            ids.push_back(0);
            EXPECT_EQ(command_ids(), ids);
            EXPECT_EQ(requests().back().bytes, std::vector<uint8_t>(Packet(16, 0).u16(6, 114).u16(8, 3).i32(12, n)));
        }
        for (int32_t n : {-1, std::numeric_limits<int32_t>::min()}) {
            firmware().clear_requests();
            EXPECT_EQ(r.call(n), 2) << n;
            EXPECT_TRUE(requests().empty()) << n;
        }
    }
}

TEST_F(PositionCompare, ClearsAndAddsPerCommandSet) {
    set_output_enable(OutputEnable::kOne);
    // Older card answering 24 to 377: the parameter-78 toggle, logged.
    compare_.set_knows_hcmp_clear(false);
    params_.set(78, 2, 0);
    firmware().clear_requests();
    output_.clear();
    ASSERT_EQ(kar_hcmp_clear_points(kCard, 2), 0);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{377, 1, 0, 0}));
    EXPECT_TRUE(logged("kar_hcmp_clear_points:CardNo:0,hcmp:2,return:0"));
    // Newer: 377 alone, not logged; a refusal passes up.
    newer();
    compare_.set_knows_hcmp_clear(true);
    firmware().clear_requests();
    output_.clear();
    ASSERT_EQ(kar_hcmp_clear_points(kCard, 2), 0);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{377}));
    EXPECT_FALSE(logged("kar_hcmp_clear_points"));
    // A point in mode 4 is added, in mode 0 it replaces.
    params_.set(78, 2, 4);
    ASSERT_EQ(kar_hcmp_add_point(kCard, 2, 10), 0);
    ASSERT_EQ(kar_hcmp_add_point(kCard, 2, 20), 0);
    EXPECT_EQ(compare_.hcmp_points(2), (std::vector<double>{10, 20}));
    params_.set(78, 2, 0);
    ASSERT_EQ(kar_hcmp_add_point(kCard, 2, 30), 0);
    EXPECT_EQ(compare_.hcmp_points(2), (std::vector<double>{30}));
    EXPECT_TRUE(logged("kar_hcmp_add_point:CardNo:0,hcmp:2,cmp_pos:30,return:0"));
}

// A single point asks the unit's mode (parameter read, command 1) once for the test against 4
// and again for the test against 6; outside both the points are cleared (377) before the
// position is written (command 0).
TEST_F(PositionCompare, AddPointReadsTheModeForEachTest) {
    struct Case {
        uint8_t mode;
        std::vector<uint16_t> ids;
    };
    const Case cases[] = {
        {0, {1, 1, 377, 0}},
        {4, {1, 0}},
        {6, {1, 1, 0}},
        {5, {1, 1, 377, 0}},
    };
    for (const Case& c : cases) {
        params_.set(78, 3, c.mode);
        firmware().clear_requests();
        ASSERT_EQ(kar_hcmp_add_point(kCard, 3, -40), 0) << int{c.mode};
        EXPECT_EQ(command_ids(), c.ids) << int{c.mode};
    }
}

TEST_F(PositionCompare, UnitLinerAndRelatedSettings) {
    newer();
    ASSERT_EQ(kar_hcmp_set_liner_unit(kCard, 3, 0.125, 40), 0);
    EXPECT_EQ(sent(470).at(0), std::vector<uint8_t>(Packet(16, 470).u16(6, 3).f64(8, 0.125)));
    double inc = 0;
    int32_t count = 0;
    ASSERT_EQ(kar_hcmp_get_liner_unit(kCard, 3, &inc, &count), 0);
    EXPECT_DOUBLE_EQ(inc, 0.125);
    EXPECT_EQ(count, 40);
    firmware().clear_requests();
    EXPECT_EQ(kar_hcmp_set_liner_unit(kCard, 6, 0.125, 40), 2);
    EXPECT_EQ(kar_hcmp_set_liner_unit(kCard, 3, 0.125, -1), 2);
    EXPECT_EQ(kar_hcmp_get_liner_unit(16, 3, &inc, &count), 2);
    EXPECT_TRUE(requests().empty());

    ASSERT_EQ(kar_hcmp_set_config_overlap(kCard, 1, 2, 3, 1, 50, 7, 8, 9), 0);
    uint16_t axis = 0, source = 0, logic = 0, o1 = 0, o2 = 0, o3 = 0;
    int32_t time = 0;
    ASSERT_EQ(kar_hcmp_get_config_overlap(kCard, 1, &axis, &source, &logic, &time, &o1, &o2, &o3), 0);
    EXPECT_EQ(axis, 2);
    EXPECT_EQ(time, 50);
    EXPECT_EQ(o3, 9);
    // The seven reads in turn: the first failed one ends the call with its status, every output
    // as it was.
    for (size_t k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        uint16_t held[6] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
        int32_t held_time = -77;
        firmware().clear_requests();
        firmware().fail_request(k, sim::StepFault::kStatus);
        EXPECT_EQ(kar_hcmp_get_config_overlap(kCard, 1, &held[0], &held[1], &held[2], &held_time, &held[3], &held[4],
                                              &held[5]),
                  sim::kStepFailureStatus);
        firmware().fail_request(0, sim::StepFault::kStatus);
        EXPECT_EQ(requests().size(), k);
        EXPECT_EQ((std::vector<uint16_t>(std::begin(held), std::end(held))),
                  (std::vector<uint16_t>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}));
        EXPECT_EQ(held_time, -77);
    }
    EXPECT_EQ(kar_hcmp_set_config_overlap(kCard, 1, 8, 3, 1, 50, 7, 8, 9), 2);  // axis beyond the card
    EXPECT_EQ(kar_hcmp_set_config_overlap(16, 1, 2, 3, 1, 50, 7, 8, 9), 2);

    firmware().script(534, CardAnswer{});
    ASSERT_EQ(kar_set_logic_analyzer_config(kCard, 2, 1000, 512, 1), 0);
    EXPECT_EQ(sent(534).at(0), std::vector<uint8_t>(Packet(28, 534).u8(12, 2).i32(16, 1000).i32(20, 512).u8(24, 1)));
    int32_t counter = 0;
    ASSERT_EQ(kar_get_logic_analyzer_counter(kCard, 2, &counter), 0);
    EXPECT_EQ(counter, 0);
    firmware().script_once(1, CardAnswer{3, {}});
    ASSERT_EQ(kar_get_logic_analyzer_counter(kCard, 2, &counter), 0);
    EXPECT_EQ(counter, -1);

    ASSERT_EQ(kar_set_gap_cmp_space(kCard, 1, 0.5), 0);
    double space = 9;
    ASSERT_EQ(kar_get_gap_cmp_space(kCard, 1, &space), 0);
    EXPECT_DOUBLE_EQ(space, 0.5);
    EXPECT_EQ(kar_set_gap_cmp_space(kCard, 1, NAN), 2);

    firmware().script_once(298, CardAnswer{0, Data().f64(-12.5)});
    double pos = 0;
    ASSERT_EQ(kar_get_cmd_position(kCard, 4, &pos), 0);
    EXPECT_DOUBLE_EQ(pos, -12.5);
    EXPECT_EQ(sent(298).at(0), std::vector<uint8_t>(Packet(8, 298).u16(6, 4)));
}

TEST_F(PositionCompare, BusyUnitAndPins) {
    DebugCapture capture;
    params_.set(78, 1, 0x10);
    EXPECT_EQ(kar_set_HCMP_Mode(kCard, 1, 2, 3, 4, 100), 22);
    params_.set(78, 1, 0);
    EXPECT_EQ(kar_set_HCMP_Mode(kCard, 1, 2, 3, 4, 100), 0);
    uint16_t cmp_axis = 0, mode = 0, source = 0;
    int32_t time = 0;
    ASSERT_EQ(kar_get_HCMP_Mode(kCard, 1, &cmp_axis, &mode, &source, &time), 0);
    EXPECT_EQ(mode, 3);
    // The pin: output bit axis + 13 on the older set, 505 by kind on the newer.
    ASSERT_EQ(kar_write_cmp_pin(kCard, 1, 1), 0);
    EXPECT_EQ(kar_read_cmp_pin(kCard, 1), 1);
    newer();
    firmware().script(505, CardAnswer{});
    ASSERT_EQ(kar_write_cmp_pin(kCard, 3, 1), 0);
    EXPECT_EQ(sent(505).at(0), std::vector<uint8_t>(Packet(10, 505).u8(6, 12).u8(7, 3).u8(8, 1)));
    EXPECT_EQ(kar_read_cmp_pin(16, 1), 9);
}

// The one-point compare readers, exports and back-ends, take an axis below the card's axis count:
// another gives 2 before anything is sent, as the setters do.
TEST_F(PositionCompare, OnePointReadersRefuseAnAxisBeyondTheCard) {
    int32_t pos = 0, time = 0;
    uint16_t a = 0, b = 0, d = 0;
    const struct {
        const char* name;
        std::function<uint16_t(uint16_t)> call;
    } calls[] = {
        {"kar_get_cmp_config", [&](uint16_t axis) { return kar_get_cmp_config(kCard, axis, &pos, &a, &b); }},
        {"kar_get_cmp_enable", [&](uint16_t axis) { return kar_get_cmp_enable(kCard, axis, &a); }},
        {"kar_get_HCMP_Enable", [&](uint16_t axis) { return kar_get_HCMP_Enable(kCard, axis, &a); }},
        {"kar_get_HCMP_Mode", [&](uint16_t axis) { return kar_get_HCMP_Mode(kCard, axis, &a, &b, &d, &time); }},
        {"q7216_get_cmp_config", [&](uint16_t axis) { return q7216_get_cmp_config(kCard, axis, &pos, &a, &b); }},
        {"q7216_get_config_CMP_PIN", [&](uint16_t axis) { return q7216_get_config_CMP_PIN(kCard, axis, &a); }},
        {"q7216_get_cmp_config_extern",
         [&](uint16_t axis) { return q7216_get_cmp_config_extern(kCard, axis, &a, &b, &d, &time); }},
    };
    const uint16_t axes = ctx().m_byAxisNum;
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        EXPECT_EQ(c.call(static_cast<uint16_t>(axes - 1)), 0);
        EXPECT_FALSE(requests().empty());
        firmware().clear_requests();
        EXPECT_EQ(c.call(axes), 2);
        EXPECT_EQ(c.call(255), 2);
        EXPECT_TRUE(requests().empty());
    }
}

// A byte value one past its field is refused before the first request (no parameter written, no
// mode read); the same call with 255 goes out.
TEST_F(PositionCompare, ByteValuesRefusedBeforeTheFirstRequest) {
    const struct {
        const char* name;
        std::function<uint16_t(uint16_t)> call;  // with the value under test
    } calls[] = {
        {"kar_set_cmp_config logic", [](uint16_t v) { return kar_set_cmp_config(kCard, 1, -7, 2, v); }},
        {"kar_set_cmp_enable", [](uint16_t v) { return kar_set_cmp_enable(kCard, 1, v); }},
        {"kar_set_HCMP_Mode CmpMode", [](uint16_t v) { return kar_set_HCMP_Mode(kCard, 1, 2, v, 4, 100); }},
        {"kar_hcmp_set_config source", [](uint16_t v) { return kar_hcmp_set_config(kCard, 1, 2, v, 1, 40); }},
        {"kar_hcmp_set_config_extern mode",
         [](uint16_t v) { return kar_hcmp_set_config_extern(kCard, 1, 2, 3, 1, v, 7, 40); }},
        {"kar_hcmp_set_config_overlap logic",
         [](uint16_t v) { return kar_hcmp_set_config_overlap(kCard, 1, 2, 3, v, 50, 7, 8, 9); }},
        {"kar_hcmp_add_point unit", [](uint16_t v) { return kar_hcmp_add_point(kCard, v, 500); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        EXPECT_EQ(c.call(256), 2);
        EXPECT_TRUE(requests().empty());
        c.call(255);
        EXPECT_FALSE(requests().empty());
    }
}

TEST_F(PositionCompare, LinearRunsInChunksUnderTheCardMutex) {
    Probe p;
    probe(p, 629);
    const auto r = runs(120);
    ASSERT_EQ(kar_hcmp_add_linear_unit(kCard, 4, 120, r.data()), 0);
    const auto chunks = sent(629);
    ASSERT_EQ(chunks.size(), 3u);
    const size_t sizes[] = {50, 50, 20};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(field<uint16_t>(chunks[k], 0), 16 + 20 * sizes[k]);
        EXPECT_EQ(field<int32_t>(chunks[k], 12), 120);
    }
    EXPECT_EQ(field<double>(chunks[1], 16), r[50].start);  // packed records, 20 bytes each
    EXPECT_EQ(field<int32_t>(chunks[1], 16 + 20 + 16), r[51].count);
    const auto stored = compare_.linear_runs(4);
    ASSERT_EQ(stored.size(), 120u);
    EXPECT_EQ(stored[119].count, 120);
    EXPECT_EQ(p.seen.load(), 3);
    EXPECT_EQ(p.held.load(), 3);
    EXPECT_FALSE(mutex_held_elsewhere());

    // Free after every exit: nothing to send, a failing first, middle and last chunk, a refusal.
    struct Exit {
        const char* name;
        int fail_at;  // -1 none
        int32_t count;
        bool null_runs;
        uint16_t status;
    };
    const Exit exits[] = {
        {"count 0", -1, 0, false, 0}, {"negative", -1, -5, false, 0}, {"first", 0, 120, false, 7},
        {"middle", 1, 120, false, 7}, {"last", 2, 120, false, 7},     {"null runs", -1, 3, true, 2},
    };
    for (const Exit& e : exits) {
        firmware().clear_requests();
        for (int i = 0; i < e.fail_at; ++i) firmware().script_once(629, CardAnswer{});
        if (e.fail_at >= 0) firmware().script_once(629, CardAnswer{7, {}});
        EXPECT_EQ(kar_hcmp_add_linear_unit(kCard, 4, e.count, e.null_runs ? nullptr : r.data()), e.status) << e.name;
        EXPECT_FALSE(mutex_held_elsewhere()) << e.name;
        if (e.count <= 0) {
            EXPECT_TRUE(requests().empty()) << e.name;
        }
    }

    // A silent card: the exchange fails and the mutex is free again.
    go_silent(ctx());
    EXPECT_NE(kar_hcmp_add_linear_unit(kCard, 4, 3, r.data()), 0);
    EXPECT_FALSE(mutex_held_elsewhere());
    sim_->set_faults({});
}

TEST_F(PositionCompare, CardMutexHolderAndBadNumber) {
    const auto r = runs(3);
    // A bad card number returns 9 at once while another thread holds the mutex.
    std::promise<void> taken, release;
    std::thread holder([&] {
        card::card_mutex_lock(card::g_hCardMutex);
        taken.set_value();
        release.get_future().wait();
        card::card_mutex_unlock(card::g_hCardMutex);
    });
    taken.get_future().wait();
    EXPECT_EQ(kar_hcmp_add_linear_unit(16, 4, 3, r.data()), 9);
    // A valid call waits for the holder.
    auto call = std::async(std::launch::async, [&] { return kar_hcmp_add_linear_unit(kCard, 4, 3, r.data()); });
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_TRUE(sent(629).empty());
    release.set_value();
    holder.join();
    EXPECT_EQ(call.get(), 0);

    // Two threads writing runs never interleave their packets.
    firmware().clear_requests();
    const auto big = runs(150);
    auto a = std::async(std::launch::async, [&] { return kar_hcmp_add_linear_unit(kCard, 1, 150, big.data()); });
    auto b = std::async(std::launch::async, [&] { return kar_hcmp_add_linear_unit(kCard, 2, 150, big.data()); });
    EXPECT_EQ(a.get(), 0);
    EXPECT_EQ(b.get(), 0);
    const auto chunks = sent(629);
    ASSERT_EQ(chunks.size(), 6u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(field<int32_t>(chunks[k], 8), field<int32_t>(chunks[0], 8));
        EXPECT_EQ(field<int32_t>(chunks[k + 3], 8), field<int32_t>(chunks[3], 8));
    }
    EXPECT_EQ(compare_.linear_runs(1).size(), 150u);
    EXPECT_EQ(compare_.linear_runs(2).size(), 150u);

    // A process that dies holding the mutex does not block the next writer.
    ASSERT_EQ(ChildProcess("end_holding_card_mutex").wait(30000), 0);
    EXPECT_EQ(kar_hcmp_add_linear_unit(kCard, 4, 3, r.data()), 0);
    EXPECT_FALSE(mutex_held_elsewhere());
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
