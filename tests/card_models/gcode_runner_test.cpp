// The G-code runner against the simulated card: program files the test writes into its own
// drive folder run in the card's worker thread; the segments the list took, the radius retries,
// a refused segment, a stopped list, a stop while the worker waits for room, and the refusals
// of the start call.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "card_models/crd_common.h"
#include "card_models/gcode_program.h"
#include "card_models/host_threads.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/test_env.h"

using mh::sim::CardAnswer;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint8_t kList = 2;  // list 0 of the older set, mapped
constexpr uint16_t kLineCmd = 174, kArcCmd = 175, kRunStateCmd = 169, kProfileCmd = 0;

class GcodeRunner : public mh::test::ListCardTest {
protected:
    void TearDown() override {
        const uint16_t cards[] = {kCard};
        mh::models::stop_card_workers(cards);
        ListCardTest::TearDown();
    }
    // Writes the program into a folder of the test and returns its system name.
    static std::string program(const std::string& name, const std::string& text) {
        const std::string system = mh::test::test_file("nc\\" + name);
        const std::string host = mh::platform::map_path(system);
        EXPECT_TRUE(mh::platform::ensure_parent_dirs(host));
        EXPECT_TRUE(mh::platform::write_file(host, text.data(), text.size()));
        return system;
    }
    // Waits until the card's worker has ended; false after five seconds.
    static bool worker_ended() {
        for (int i = 0; i < 5000; ++i) {
            if (!mh::models::card_worker_active(kCard)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::vector<mh::sim::ListItem> items() { return list_->list(kList).items; }
    size_t count_of(uint16_t command) {
        size_t n = 0;
        for (uint16_t id : commands()) n += id == command;
        return n;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(GcodeRunner, RunsAProgramFileToItsEnd) {
    const std::string name =
        program("path.nc", "F50\rG0 X1 Y2 Z3\rG1 X4 (move) Y5\rG2 X6 Y5 I5 J5\rG3 X4 Y5 R1\rM30\r");
    ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
    ASSERT_TRUE(worker_ended());
    const auto list = list_->list(kList);
    EXPECT_EQ(list.axes, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_TRUE(list.closed);
    struct Want {
        uint16_t command;
        int32_t mark;
        int64_t x, y, z;
    };
    const Want want[] = {{kLineCmd, 1, 1000, 2000, 3000},
                         {kLineCmd, 1, 1000, 2000, 3000},
                         {kLineCmd, 2, 4000, 5000, 3000},
                         {kArcCmd, 3, 0, 0, 0},
                         {kArcCmd, 4, 0, 0, 0}};
    ASSERT_EQ(list.items.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.items[i].command, want[i].command);
        EXPECT_EQ(list.items[i].mark, want[i].mark);
        if (want[i].command == kLineCmd) {
            EXPECT_EQ(std::vector<int64_t>(list.items[i].values.begin(), list.items[i].values.begin() + 3),
                      (std::vector<int64_t>{want[i].x, want[i].y, want[i].z}));
        }
    }
    // The speed of F: parameter writes of the list profile follow the S-curve time of the start.
    EXPECT_GT(count_of(kProfileCmd), 0u);
}

// The start sets the S-curve time of list 0 to 5 ms; an F word sets the list speed in units per
// second with 10 ms ramps and no start or stop speed.
TEST_F(GcodeRunner, StartAndSpeedWordsWriteTheListProfile) {
    const std::string name = program("speed.nc", "F50\rG1 X1\r");
    ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
    ASSERT_TRUE(worker_ended());
    const float speed = 50.0f;
    uint32_t speed_bits = 0;
    std::memcpy(&speed_bits, &speed, sizeof speed_bits);
    std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> list_writes;
    for (const auto& w : param_writes())
        if (std::get<1>(w) == kList) list_writes.push_back(w);
    const std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> want{{128, kList, 5},  {127, kList, 10},
                                                                     {145, kList, 10}, {142, kList, 0},
                                                                     {143, kList, 0},  {126, kList, speed_bits}};
    EXPECT_EQ(list_writes, want);
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].mark, 1);
}

TEST_F(GcodeRunner, ShortRadiusGrowsUntilTheCardTakesIt) {
    for (int i = 0; i < 3; ++i) firmware().script_once(kArcCmd, CardAnswer{61, {}});
    const std::string name = program("radius.nc", "G1 X0 Y0\rG2 X2 Y0 R0.9\r");
    ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
    ASSERT_TRUE(worker_ended());
    std::vector<int32_t> radii;
    for (const auto& r : firmware().requests())
        if (r.command == kArcCmd) radii.push_back(mh::test::field_at<int32_t>(r.bytes, 16));
    ASSERT_EQ(radii.size(), 4u);
    for (size_t i = 1; i < radii.size(); ++i) EXPECT_NEAR(radii[i] - radii[i - 1], 1, 1);
    EXPECT_NEAR(radii.back(), 903, 1);
    EXPECT_TRUE(list_->list(kList).closed);
}

TEST_F(GcodeRunner, RefusedSegmentEndsTheRunWithTheListOpen) {
    firmware().script_once(kLineCmd, CardAnswer{7, {}});
    const std::string name = program("refused.nc", "G1 X1\rX2\rX3\r");
    ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
    ASSERT_TRUE(worker_ended());
    EXPECT_EQ(count_of(kLineCmd), 1u);
    EXPECT_FALSE(list_->list(kList).closed);
}

TEST_F(GcodeRunner, StoppedListEndsTheWait) {
    list_->set_room(kList, 0);  // full, and the empty list is not running
    const std::string name = program("stopped.nc", "G1 X1\rX2\r");
    ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
    ASSERT_TRUE(worker_ended());
    EXPECT_EQ(count_of(kLineCmd), 0u);
    EXPECT_FALSE(list_->list(kList).closed);
}

// A room or run-state query that fails or answers short is asked again: the line still goes
// out and the list is closed at the end of the text.
TEST_F(GcodeRunner, FailedRoomQueryIsAskedAgain) {
    constexpr uint16_t kRoomCmd = 167;
    const CardAnswer no_room{0, {0, 0, 0, 0}};
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, CardAnswer>> once;  // answers before the card's own
    };
    const Case cases[] = {
        {"room refused", {{kRoomCmd, CardAnswer{7, {}}}}},
        {"room short", {{kRoomCmd, CardAnswer{0, {1}}}}},
        {"room refused twice", {{kRoomCmd, CardAnswer{7, {}}}, {kRoomCmd, CardAnswer{7, {}}}}},
        {"run state refused", {{kRoomCmd, no_room}, {kRunStateCmd, CardAnswer{7, {}}}}},
        {"run state short", {{kRoomCmd, no_room}, {kRunStateCmd, CardAnswer{0, {}}}}},
    };
    const std::string name = program("retry.nc", "G1 X3\r");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        for (const auto& [command, answer] : c.once) firmware().script_once(command, answer);
        ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
        ASSERT_TRUE(worker_ended());
        ASSERT_EQ(items().size(), 1u);
        EXPECT_EQ(items()[0].command, kLineCmd);
        EXPECT_EQ(items()[0].values[0], 3000);
        EXPECT_TRUE(list_->list(kList).closed);
        EXPECT_GE(count_of(kRoomCmd), 2u);
    }
}

TEST_F(GcodeRunner, StopEndsAWaitingWorkerAndOneRunnerPerCard) {
    list_->set_room(kList, 0);
    firmware().on_command(kRunStateCmd, [](std::span<const uint8_t>) { return CardAnswer{0, {1}}; });  // runs
    const std::string name = program("wait.nc", "G1 X1\r");
    ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
    ASSERT_TRUE(firmware().wait_requests(8, 5000));
    ASSERT_TRUE(mh::models::card_worker_active(kCard));
    // A second start while the first runs starts nothing.
    const size_t opens = count_of(261);
    EXPECT_EQ(kar_nc_program(kCard, name.c_str()), 0);
    EXPECT_EQ(count_of(261), opens);
    const uint16_t cards[] = {kCard};
    mh::models::stop_card_workers(cards);
    EXPECT_FALSE(mh::models::card_worker_active(kCard));
    const size_t after_stop = firmware().request_count();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(firmware().request_count(), after_stop);
    EXPECT_EQ(count_of(kLineCmd), 0u);
}

TEST_F(GcodeRunner, StartRefusals) {
    const std::string name = program("ok.nc", "G1 X1\r");
    const std::string long_name(256, 'a');
    EXPECT_EQ(kar_nc_program(16, name.c_str()), 2);
    EXPECT_EQ(kar_nc_program(kCard, nullptr), 2);
    EXPECT_EQ(q7216_nc_program(kCard, nullptr), 2);
    EXPECT_EQ(q7216_nc_program(16, name.c_str()), 2);
    EXPECT_EQ(q7216_nc_program(kCard, ("/" + long_name).c_str()), 2);
    EXPECT_EQ(kar_nc_program(kCard, "e:\\no_drive.nc"), 2);
    EXPECT_TRUE(firmware().requests().empty());
    // A missing file ends the worker before anything is sent.
    ASSERT_EQ(kar_nc_program(kCard, mh::test::test_file("nc\\missing.nc").c_str()), 0);
    ASSERT_TRUE(worker_ended());
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(GcodeRunner, EmptyProgramClosesTheList) {
    const std::string name = program("empty.nc", "");
    ASSERT_EQ(q7216_nc_program(kCard, mh::platform::map_path(name).c_str()), 0);
    ASSERT_TRUE(worker_ended());
    EXPECT_TRUE(list_->list(kList).closed);
    EXPECT_TRUE(items().empty());
}

TEST_F(GcodeRunner, WorkerWaitsForTheApplicationsListState) {
    const std::string name = program("shared.nc", "G1 X1\r");
    {
        const auto hold = mh::models::lock_list_state(kCard);  // an application call in progress
        ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(count_of(261), 0u);  // the open waits: it rewrites the list's targets
    }
    ASSERT_TRUE(worker_ended());
    EXPECT_EQ(count_of(261), 1u);
    EXPECT_EQ(count_of(kLineCmd), 1u);
}

TEST_F(GcodeRunner, CardCloseJoinsAWaitingWorker) {
    list_->set_room(kList, 0);
    firmware().on_command(kRunStateCmd, [](std::span<const uint8_t>) { return CardAnswer{0, {1}}; });  // runs
    const std::string name = program("close.nc", "G1 X1\rX2\r");
    ASSERT_EQ(kar_nc_program(kCard, name.c_str()), 0);
    ASSERT_TRUE(firmware().wait_requests(8, 5000));
    q7216_one_board_close(kCard);
    EXPECT_FALSE(mh::models::card_worker_active(kCard));
    const size_t after_close = firmware().request_count();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(firmware().request_count(), after_close);
    EXPECT_EQ(count_of(kLineCmd), 0u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
