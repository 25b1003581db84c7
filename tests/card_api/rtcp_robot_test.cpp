// RTCP kinematics and robot-arm calls against the simulated card: exact request words, the
// card's model read back, the transforms, positions through the forward transform, the set-up
// from measured points, the RTCP parameter file and the robot commands' layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "card/kinematics_model.h"
#include "card/profile_store.h"
#include "card_api/front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/test_env.h"

using mh::sim::CardAnswer;
using mh::test::field;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Stands for an argument that is not a number. Only inputs use it: NaN is unequal to itself, so an
// EXPECT_EQ against it would fail even where the output was left as it was.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Measured points: P's joints all +1; A turns about (10, 20, 5), C about (3, 4, 7).
struct PointSets {
    // Points are stored flat, five coordinates each, so coordinate k of point i sits at 5 * i + k;
    // C1's last coordinate, for instance, is c[5 * 1 + 4] = c[9]. The calls take these arrays as
    // bare pointers.
    std::array<double, 40> p{};
    std::array<double, 15> a{};
    std::array<double, 15> c{};
};
// Both circles can be checked by hand. A0 (11, 20) and A2 (9, 20) lie opposite each other about
// (10, 20), and A1 is also 1 away; C0 (5, 4) and C2 (1, 4) do the same about (3, 4) with radius 2.
// The set-up tests expect the differences 10 - 3 = 7 and 20 - 4 = 16. Other tests spoil one entry
// of this set, so everything else in it must go on passing.
PointSets good_points() {
    PointSets s;
    const double p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}, {1, 1, 1}, {9, 9, 9}};
    // Only x, y and z are filled; the fourth and fifth coordinates of the P points stay 0 from the
    // array's initialiser.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) s.p[5 * i + k] = p[i][k];
    // The rotary readings rise from point to point, 0, 10, 20 in column 3 for A and 0, 5, 9 in
    // column 4 for C, which gives both rotary joints direction +1. The failure tests break exactly
    // this order.
    const double a[3][5] = {{11, 20, 5, 0, 0}, {10, 21, 5, 10, 0}, {9, 20, 5, 20, 0}};
    const double c[3][5] = {{5, 4, 7, 0, 0}, {3, 6, 7, 0, 5}, {1, 4, 7, 0, 9}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 5; ++k) {
            s.a[5 * i + k] = a[i][k];
            s.c[5 * i + k] = c[i][k];
        }
    return s;
}

// `off` counts from the start of the request, header included, and the values follow each other 8
// bytes apart. Returning a vector lets one EXPECT_EQ compare the whole run.
std::vector<double> doubles_at(const std::vector<uint8_t>& bytes, size_t off, size_t n) {
    std::vector<double> out;
    for (size_t i = 0; i < n; ++i) out.push_back(field<double>(bytes, off + 8 * i));
    return out;
}

// The simulated card here keeps state: what a set call sends is held by the models, so a test can
// check the request bytes, the value read back through the API and the model itself. A test that
// needs an answer the model would not give overrides that one command with a script or handler.
class RtcpRobot : public FrontCardTest {
protected:
    void SetUp() override {
        // The base fixture is set up before its firmware() is used to attach the models.
        FrontCardTest::SetUp();
        kin_.attach(firmware());
        profiles_.attach(firmware());
    }
    // Copies in the order they were sent, one entry per request. Callers that take [0] rely on the
    // command having gone out at least once, so check the size or the list of commands first.
    std::vector<mh::sim::CardRequestRecord> requests_of(uint16_t command) {
        std::vector<mh::sim::CardRequestRecord> out;
        for (const auto& r : requests())
            if (r.command == command) out.push_back(r);
        return out;
    }
    mh::sim::KinematicsModel kin_;
    mh::sim::ProfileStore profiles_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// ---- robot arm ----

TEST_F(RtcpRobot, PtpMoveFillsTheJointSlots) {
    const uint16_t axes[6] = {1, 2, 3, 4, 5, 6};
    const double targets[6] = {10, 20, 30, 40, 50, 60};
    // Six joints go first and four second, and the order matters for the pose read after the loop.
    // The second pass also shows that slots beyond n are sent as 0, although the caller's arrays
    // hold further values there.
    for (const uint16_t n : {uint16_t{6}, uint16_t{4}}) {
        firmware().clear_requests();
        ASSERT_EQ(kar_robot_ptp_move(kCard, 1, n, axes, targets), 0) << n;
        const auto r = last_request();
        ASSERT_EQ(r.command, 658);
        // The layout adds up to 72: the coordinate system at 6, n at 8, seven axis words from 10
        // to 23, then six doubles from 24, 24 + 6 x 8 = 72. There are seven axis slots but only
        // six target slots.
        ASSERT_EQ(r.bytes.size(), 72u);
        EXPECT_EQ(field<uint16_t>(r.bytes, 6), 1);
        EXPECT_EQ(field<uint16_t>(r.bytes, 8), n);
        for (uint16_t i = 0; i < 6; ++i) {
            EXPECT_EQ(field<uint16_t>(r.bytes, 10 + 2 * i), i < n ? axes[i] : 0) << n << " " << i;
            EXPECT_EQ(field<double>(r.bytes, 24 + 8 * i), i < n ? targets[i] : 0.0) << n << " " << i;
        }
        EXPECT_EQ(field<uint16_t>(r.bytes, 22), 0);  // the seventh axis slot
    }
    double pose[6] = {};
    ASSERT_EQ(kar_get_robot_pos(kCard, 1, pose), 0);
    // The four-joint move came last and carried 0 for joints 5 and 6, yet the pose still holds 50
    // and 60: the simulated card moves only the first n joints and keeps the others from the
    // six-joint move.
    EXPECT_EQ(std::vector<double>(pose, pose + 6), (std::vector<double>{10, 20, 30, 40, 50, 60}));
    // Seven joints do not fit the move, a null list is refused: nothing sent.
    firmware().clear_requests();
    // Both arrays have six entries, so a count of 7 has to be refused before either list is read.
    // The card number 16 below has a status of its own, 9, rather than the 2 of a bad argument.
    EXPECT_EQ(kar_robot_ptp_move(kCard, 1, 7, axes, targets), 2);
    EXPECT_EQ(kar_robot_ptp_move(kCard, 1, 2, nullptr, targets), 2);
    EXPECT_EQ(kar_robot_ptp_move(16, 1, 2, axes, targets), 9);
    EXPECT_TRUE(requests().empty());
}

TEST_F(RtcpRobot, ConfigurationRoundTripAndItsLayouts) {
    const uint16_t axes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::array<std::array<double, 6>, 4> sets{};
    // Each value names its place: set 2, entry 3 holds 203.5. Two sets swapped or shifted by one
    // entry would therefore show in the comparison.
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 6; ++i) sets[s][i] = 100 * s + i + 0.5;
    // Eight joints do not fit: 2 before anything is sent.
    EXPECT_EQ(
        kar_set_robot_config(kCard, 2, 1, 0, 8, axes, sets[0].data(), sets[1].data(), sets[2].data(), sets[3].data()),
        2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(
        kar_set_robot_config(kCard, 2, 3, 1, 6, axes, sets[0].data(), sets[1].data(), sets[2].data(), sets[3].data()),
        0);
    const auto r = last_request();
    ASSERT_EQ(r.command, 655);
    // Type at 8, elbow at 10, n at 12, seven axis words from 14 to 27, then four sets of six
    // doubles: 28 + 4 x 48 = 220. The sixth axis word is at 14 + 2 x 5 = 24 and the unused seventh
    // at 26 must be 0.
    ASSERT_EQ(r.bytes.size(), 220u);
    EXPECT_EQ(field<uint16_t>(r.bytes, 8), 3);
    EXPECT_EQ(field<uint16_t>(r.bytes, 10), 1);
    EXPECT_EQ(field<uint16_t>(r.bytes, 12), 6);
    EXPECT_EQ(field<uint16_t>(r.bytes, 24), 5);
    EXPECT_EQ(field<uint16_t>(r.bytes, 26), 0);
    for (const auto& [off, s] : {std::pair{28, 0}, std::pair{76, 1}, std::pair{124, 2}, std::pair{172, 3}})
        EXPECT_EQ(doubles_at(r.bytes, off, 6), std::vector<double>(sets[s].begin(), sets[s].end())) << off;

    // The reply places the sets 4 bytes further on (32, 80, 128, 176).
    uint16_t type = 0, elbow = 0, n = 0, list[7] = {};
    std::array<std::array<double, 6>, 4> back{};
    // Reading back after the set checks both layouts together: a reader that used the request's
    // offsets would take each set 4 bytes too early and the final comparison would fail.
    ASSERT_EQ(kar_get_robot_config(kCard, 2, &type, &elbow, &n, list, back[0].data(), back[1].data(), back[2].data(),
                                   back[3].data()),
              0);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(elbow, 1);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(list[5], 5);
    EXPECT_EQ(back, sets);

    // A card reporting nine joints: seven copied.
    std::vector<uint8_t> reply(212, 0);
    // The scripted data begins at byte 12 of the reply, so index 4 is the joint count at 16 and
    // index 6 the first axis word at 18. Seven words fill indexes 6 to 19; for i = 7 the index
    // would be 20, where the first set begins, so the loop stops there.
    reply[4] = 9;
    for (int i = 0; i < 9 && 6 + 2 * i < 20; ++i) reply[6 + 2 * i] = static_cast<uint8_t>(20 + i);
    firmware().on_command(656, [&](std::span<const uint8_t>) { return CardAnswer{0, reply}; });
    // The eighth entry is a guard: the reader may write at most seven axes, whatever count the
    // card reports.
    uint16_t seven[8] = {99, 99, 99, 99, 99, 99, 99, 99};
    ASSERT_EQ(kar_get_robot_config(kCard, 2, &type, &elbow, &n, seven, back[0].data(), back[1].data(), back[2].data(),
                                   back[3].data()),
              0);
    // The count is handed out as the card gave it, not cut to seven. A caller that loops over the
    // list by this count must limit it to seven itself.
    EXPECT_EQ(n, 9);
    EXPECT_EQ(seven[6], 26);
    EXPECT_EQ(seven[7], 99);
    // A refused read leaves the outputs alone.
    firmware().on_command(656, [](std::span<const uint8_t>) { return CardAnswer{5, {}}; });
    // A fresh value, because n still holds the 9 of the previous read and an untouched 9 could not
    // be told from a written one.
    n = 77;
    EXPECT_EQ(kar_get_robot_config(kCard, 2, &type, &elbow, &n, seven, back[0].data(), back[1].data(), back[2].data(),
                                   back[3].data()),
              5);
    EXPECT_EQ(n, 77);
}

TEST_F(RtcpRobot, EnableStatusCalibrationAndFrames) {
    ASSERT_EQ(kar_set_robot_enable(kCard, 1, 2, 3, 1), 0);
    // Low byte first: length 14, command 0x0291 = 657, a zero word, then coordinate system 1, user
    // frame 2, tool frame 3 and enable 1. The two frame numbers differ so that swapped arguments
    // show.
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{14, 0, 0x91, 2, 0, 0, 1, 0, 2, 0, 3, 0, 1, 0}));
    uint16_t complete = 0, user = 0, tool = 0, enable = 0;
    ASSERT_EQ(kar_get_robot_sts(kCard, 1, &complete, &user, &tool, &enable), 0);
    EXPECT_EQ((std::array<uint16_t, 4>{complete, user, tool, enable}), (std::array<uint16_t, 4>{1, 2, 3, 1}));
    // One missing output is enough for a refusal, even though the other three could have been
    // filled.
    EXPECT_EQ(kar_get_robot_sts(kCard, 1, &complete, nullptr, &tool, &enable), 2);

    std::array<std::array<double, 6>, 4> calib{};
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 6; ++i) calib[s][i] = -(10.0 * s + i);
    ASSERT_EQ(
        kar_set_robot_kinematics_calib(kCard, 1, calib[0].data(), calib[1].data(), calib[2].data(), calib[3].data()),
        0);
    // Here the sets start at 8, without the axis list of the configuration: 8 + 4 x 48 = 200. The
    // fourth one is at 8 + 3 x 48 = 152.
    EXPECT_EQ(last_request().bytes.size(), 200u);
    EXPECT_EQ(doubles_at(last_request().bytes, 152, 6), std::vector<double>(calib[3].begin(), calib[3].end()));
    std::array<std::array<double, 6>, 4> back{};
    ASSERT_EQ(kar_get_robot_kinematics_calib(kCard, 1, back[0].data(), back[1].data(), back[2].data(), back[3].data()),
              0);
    EXPECT_EQ(back, calib);

    // Nine poses and three nine-value sets.
    std::array<std::array<double, 6>, 9> poses{};
    std::array<std::array<double, 9>, 3> nine{};
    // Pose i is filled with i + 1 and the nine-value sets with -1 to -3, so a single double tells
    // which array it came from.
    for (int i = 0; i < 9; ++i) poses[i].fill(i + 1);
    for (int i = 0; i < 3; ++i) nine[i].fill(-(i + 1));
    ASSERT_EQ(kar_robot_kinematics_calib(kCard, 1, poses[0].data(), poses[1].data(), poses[2].data(), poses[3].data(),
                                         poses[4].data(), poses[5].data(), poses[6].data(), poses[7].data(),
                                         poses[8].data(), nine[0].data(), nine[1].data(), nine[2].data()),
              0);
    auto r = last_request();
    // Nine poses of 48 bytes from 8 end at 440, and three sets of 72 bytes end at 656. The ninth
    // pose starts at 8 + 8 x 48 = 392 with its last double 40 further; the third set starts at 440
    // + 2 x 72 = 584 with its last double 64 further.
    ASSERT_EQ(r.bytes.size(), 656u);
    EXPECT_EQ(field<double>(r.bytes, 392 + 40), 9.0);
    EXPECT_EQ(field<double>(r.bytes, 584 + 64), -3.0);
    firmware().clear_requests();
    // The null sits in the middle, at the sixth pose, so checking only the first and last pointers
    // would not pass.
    EXPECT_EQ(kar_robot_kinematics_calib(kCard, 1, poses[0].data(), poses[1].data(), poses[2].data(), poses[3].data(),
                                         poses[4].data(), nullptr, poses[6].data(), poses[7].data(), poses[8].data(),
                                         nine[0].data(), nine[1].data(), nine[2].data()),
              2);
    EXPECT_TRUE(requests().empty());

    // User frame from three points; tool frame set and read (128 bytes from reply +16).
    const double p1[3] = {7, 8, 9}, p2[3] = {1, 0, 0}, p3[3] = {0, 1, 0};
    // Three points of 24 bytes follow at 12, 36 and 60, which makes 84 bytes. The checks read the
    // first coordinate of p2 and of p3.
    ASSERT_EQ(kar_robot_user_coordinate(kCard, 1, 4, p1, p2, p3), 0);
    EXPECT_EQ(last_request().bytes.size(), 84u);
    EXPECT_EQ(field<double>(last_request().bytes, 60), 0.0);
    EXPECT_EQ(field<double>(last_request().bytes, 36), 1.0);
    double frame[16] = {};
    ASSERT_EQ(kar_get_robot_user_coordinate(kCard, 1, 4, &complete, frame), 0);
    EXPECT_EQ(complete, 1);
    // The sixteen values are a 4 x 4 matrix stored row by row, with the origin p1 in the fourth
    // column: x at index 3 and z at index 11.
    EXPECT_EQ(frame[3], 7);
    EXPECT_EQ(frame[11], 9);
    double tool_frame[16];
    for (int i = 0; i < 16; ++i) tool_frame[i] = i * 1.25;
    // The fourth argument is 0 on purpose. `complete` still holds 1 from the user frame, so
    // reading 0 below proves that the call wrote it.
    ASSERT_EQ(kar_set_robot_tool_coordinate(kCard, 1, 2, 0, tool_frame), 0);
    r = last_request();
    EXPECT_EQ(r.bytes.size(), 140u);
    EXPECT_EQ(field<double>(r.bytes, 12 + 8 * 15), 15 * 1.25);
    ASSERT_EQ(kar_get_robot_tool_coordinate(kCard, 1, 2, &complete, frame), 0);
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(std::vector<double>(frame, frame + 16), std::vector<double>(tool_frame, tool_frame + 16));
    ASSERT_EQ(
        kar_robot_tool_coordinate(kCard, 1, 3, poses[0].data(), poses[1].data(), poses[2].data(), poses[3].data(),
                                  poses[4].data(), poses[5].data(), poses[6].data(), poses[7].data(), poses[8].data()),
        0);
    // Nine poses from 12: 12 + 9 x 48 = 444, with the ninth at 12 + 8 x 48 = 396. The calibration
    // above starts its poses at 8, so the offsets of the two cannot be shared.
    EXPECT_EQ(last_request().bytes.size(), 444u);
    EXPECT_EQ(field<double>(last_request().bytes, 396), 9.0);
    ASSERT_EQ(kar_robot_workspace_detect(kCard, 1, poses[2].data()), 0);
    // The model keeps 56 bytes for this command, which is what an 8-byte head and one pose of six
    // doubles take.
    EXPECT_EQ(kin_.robot(1).workspace.size(), 56u);
    EXPECT_EQ(kar_set_robot_user_coordinate(kCard, 1, 0, 1, nullptr), 2);
}

// Every robot reader against a reply one byte short of its last field (18, every output as it
// was) and against the whole reply (0, the last field taken from its offset). The reply bytes
// are 0x21, 0x22, ... from byte 12 on.
TEST_F(RtcpRobot, ShortRepliesGive18AndLeaveTheOutputsAlone) {
    // Holds every output any of the readers can fill, all preset to values the replies do not
    // produce. One type for all rows lets a single check cover them, including outputs a row does
    // not pass.
    struct Outs {
        uint16_t words[4];
        uint16_t list[7];
        double sets[4][6];
        double frame[16];
        Outs() {
            std::fill(std::begin(words), std::end(words), uint16_t{0xBEEF});
            std::fill(std::begin(list), std::end(list), uint16_t{0xBEEF});
            for (auto& set : sets) std::fill(std::begin(set), std::end(set), -7.5);
            std::fill(std::begin(frame), std::end(frame), -7.5);
        }
        // Compares with a newly built object, so the preset values are written down only in the
        // constructor. A field added to Outs needs a line here too, or a write to it would go
        // unnoticed.
        bool untouched() const {
            const Outs fresh;
            return std::equal(std::begin(words), std::end(words), fresh.words) &&
                   std::equal(std::begin(list), std::end(list), fresh.list) &&
                   std::equal(&sets[0][0], &sets[0][0] + 24, &fresh.sets[0][0]) &&
                   std::equal(std::begin(frame), std::end(frame), fresh.frame);
        }
    };
    // `end` counts from the start of the reply, header included. For 656 it is 32 + 4 x 48 = 224,
    // for 659 four words from 12 give 20, and for the frames 16 + 128 = 144. `last` returns a
    // double for words as well, so that all rows share one comparison.
    struct Case {
        const char* name;
        uint16_t command;
        size_t end;  // reply length that carries the last field
        bool last_is_word;
        std::function<uint16_t(Outs&)> call;
        std::function<double(const Outs&)> last;
    };
    const Case cases[] = {
        {"656 configuration", 656, 224, false,
         [](Outs& o) {
             return kar_get_robot_config(kCard, 2, &o.words[0], &o.words[1], &o.words[2], o.list, o.sets[0], o.sets[1],
                                         o.sets[2], o.sets[3]);
         },
         [](const Outs& o) { return o.sets[3][5]; }},
        {"659 status", 659, 20, true,
         [](Outs& o) { return kar_get_robot_sts(kCard, 1, &o.words[0], &o.words[1], &o.words[2], &o.words[3]); },
         [](const Outs& o) { return static_cast<double>(o.words[3]); }},
        {"660 pose", 660, 60, false, [](Outs& o) { return kar_get_robot_pos(kCard, 1, o.sets[0]); },
         [](const Outs& o) { return o.sets[0][5]; }},
        {"662 calibration sets", 662, 204, false,
         [](Outs& o) { return kar_get_robot_kinematics_calib(kCard, 1, o.sets[0], o.sets[1], o.sets[2], o.sets[3]); },
         [](const Outs& o) { return o.sets[3][5]; }},
        {"689 user frame", 689, 144, false,
         [](Outs& o) { return kar_get_robot_user_coordinate(kCard, 1, 4, &o.words[0], o.frame); },
         [](const Outs& o) { return o.frame[15]; }},
        {"691 tool frame", 691, 144, false,
         [](Outs& o) { return kar_get_robot_tool_coordinate(kCard, 1, 2, &o.words[0], o.frame); },
         [](const Outs& o) { return o.frame[15]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler supplies only what follows the 12 header bytes, hence end - 12.
        std::vector<uint8_t> data(c.end - 12);
        // No byte value repeats, as the longest row has 212 bytes and ends at 0x21 + 211 = 0xF4. A
        // field taken from a neighbouring offset therefore gives another number. None of the
        // doubles is NaN either, which the final EXPECT_EQ depends on.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0x21 + i);
        const std::vector<uint8_t> short_data(data.begin(), data.end() - 1);
        // The handler refers to short_data instead of holding a copy, so it may run only within
        // this pass of the loop. The next row installs its own handler before it makes a call.
        firmware().on_command(c.command, [&](std::span<const uint8_t>) { return CardAnswer{0, short_data}; });
        Outs o;
        EXPECT_EQ(c.call(o), 18);
        EXPECT_TRUE(o.untouched());

        firmware().on_command(c.command, [&](std::span<const uint8_t>) { return CardAnswer{0, data}; });
        // The same object is used again: it was shown to be unchanged just above, so whatever it
        // holds now came from the full reply.
        ASSERT_EQ(c.call(o), 0);
        double want = 0;
        // The wanted value is taken from the tail of the data itself, a word from the last 2 bytes
        // or a double from the last 8. This ties the reader's last offset to the reply length
        // given in the row.
        if (c.last_is_word) {
            want = field<uint16_t>(data, data.size() - 2);
        } else {
            want = field<double>(data, data.size() - 8);
        }
        EXPECT_EQ(c.last(o), want);
    }
}

// ---- RTCP model ----

TEST_F(RtcpRobot, ModelWordsAndDoubles) {
    const double a[3] = {1.5, -2.5, 3.25};
    ASSERT_EQ(kar_rtcp_set_vector_a(kCard, 3, a), 0);
    auto r = last_request();
    ASSERT_EQ(r.command, 2104);
    ASSERT_EQ(r.bytes.size(), 6u + 2 * 13);  // Crd and three doubles as four words each
    EXPECT_EQ(field<uint16_t>(r.bytes, 6), 3);
    EXPECT_EQ(doubles_at(r.bytes, 8, 3), (std::vector<double>{1.5, -2.5, 3.25}));
    const double offset[7] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(kar_rtcp_set_workpiece_offset(kCard, 3, 2, offset), 0);
    r = last_request();
    // Thirty words: the coordinate system, the offset's index and seven doubles of four words
    // each. The index moves the doubles to 10, while the vectors, which have no index, start at 8.
    ASSERT_EQ(r.bytes.size(), 6u + 2 * 30);
    EXPECT_EQ(field<uint16_t>(r.bytes, 8), 2);
    EXPECT_EQ(doubles_at(r.bytes, 10, 7), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));

    ASSERT_EQ(kar_rtcp_set_kinematic_type(kCard, 3, 2), 0);
    // The command bytes 0x34, 8 are 0x0834 = 2100, followed by a zero word, coordinate system 3
    // and type 2.
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{10, 0, 0x34, 8, 0, 0, 3, 0, 2, 0}));
    ASSERT_EQ(kar_rtcp_set_enable(kCard, 3, 1), 0);
    ASSERT_EQ(kar_rtcp_set_position_type(kCard, 3, 4), 0);
    ASSERT_EQ(kar_rtcp_set_tool_length(kCard, 3, 12.5), 0);
    ASSERT_EQ(kar_rtcp_set_rotate_joint_offset(kCard, 3, 0.5, 1.5, 2.5), 0);
    ASSERT_EQ(kar_rtcp_set_max_rotate_param(kCard, 3, 90, 360), 0);
    ASSERT_EQ(kar_rtcp_set_workpiece_mode(kCard, 3, 1, 2), 0);
    const int32_t dir[5] = {1, -1, 1, -1, 1};
    ASSERT_EQ(kar_rtcp_set_joints_direction(kCard, 3, dir), 0);
    r = last_request();
    // Unlike the other writes this one carries 32-bit integers: the coordinate system at 8 and
    // five directions from 12. The second direction is at 12 + 4 = 16.
    EXPECT_EQ(r.bytes.size(), 8u + 4 * 6);
    EXPECT_EQ(field<int32_t>(r.bytes, 8), 3);
    EXPECT_EQ(field<int32_t>(r.bytes, 16), -1);

    // All the set calls are finished before the first read. A write that landed on another setting
    // would thus show here, which a read directly after each write would miss.
    uint16_t type = 0, enable = 0, position_type = 0, wp_enable = 0, wp_index = 0;
    double va[3] = {}, tool = 0, A = 0, B = 0, C = 0, speed = 0, acc = 0, wp[7] = {};
    int32_t dir_back[5] = {};
    ASSERT_EQ(kar_rtcp_get_kinematic_type(kCard, 3, &type), 0);
    ASSERT_EQ(kar_rtcp_get_enable(kCard, 3, &enable), 0);
    ASSERT_EQ(kar_rtcp_get_position_type(kCard, 3, &position_type), 0);
    ASSERT_EQ(kar_rtcp_get_vector_a(kCard, 3, va), 0);
    ASSERT_EQ(kar_rtcp_get_tool_length(kCard, 3, &tool), 0);
    ASSERT_EQ(kar_rtcp_get_rotate_joint_offset(kCard, 3, &A, &B, &C), 0);
    ASSERT_EQ(kar_rtcp_get_max_rotate_param(kCard, 3, &speed, &acc), 0);
    ASSERT_EQ(kar_rtcp_get_workpiece_mode(kCard, 3, &wp_enable, &wp_index), 0);
    ASSERT_EQ(kar_rtcp_get_workpiece_offset(kCard, 3, 2, wp), 0);
    ASSERT_EQ(kar_rtcp_get_joints_direction(kCard, 3, dir_back), 0);
    EXPECT_EQ((std::array<uint16_t, 5>{type, enable, position_type, wp_enable, wp_index}),
              (std::array<uint16_t, 5>{2, 1, 4, 1, 2}));
    EXPECT_EQ(std::vector<double>(va, va + 3), std::vector<double>(a, a + 3));
    EXPECT_EQ((std::array<double, 6>{tool, A, B, C, speed, acc}),
              (std::array<double, 6>{12.5, 0.5, 1.5, 2.5, 90, 360}));
    EXPECT_EQ(std::vector<double>(wp, wp + 7), std::vector<double>(offset, offset + 7));
    EXPECT_EQ(std::vector<int32_t>(dir_back, dir_back + 5), std::vector<int32_t>(dir, dir + 5));
    // Another coordinate system has its own model.
    ASSERT_EQ(kar_rtcp_get_kinematic_type(kCard, 0, &type), 0);
    // Coordinate system 0 was never written in this test, so it must still report 0 while system 3
    // holds type 2.
    EXPECT_EQ(type, 0);
}

// The joint directions are one record of five values: a reply counting fewer (the rest may
// follow) gives 18 and leaves all five places as they were; the whole record fills them.
TEST_F(RtcpRobot, JointDirectionsNeedEveryJoint) {
    // clang-format off
    const std::vector<uint8_t> four = {4, 0, 0, 0,                                   // count 4
                                       1, 0, 0, 0,  0xFF, 0xFF, 0xFF, 0xFF,           // 1, -1
                                       2, 0, 0, 0,  0xFE, 0xFF, 0xFF, 0xFF,           // 2, -2
                                       3, 0, 0, 0};                                   // 3
    // Differs from the reply above only in the count. The fifth direction is present in both, so
    // the two results can differ only because the reader goes by the count and not by the length.
    const std::vector<uint8_t> five = {5, 0, 0, 0,                                   // count 5
                                       1, 0, 0, 0,  0xFF, 0xFF, 0xFF, 0xFF,
                                       2, 0, 0, 0,  0xFE, 0xFF, 0xFF, 0xFF,
                                       3, 0, 0, 0};
    // clang-format on
    int32_t dir[5] = {9, 9, 9, 9, 9};
    firmware().script_once(2113, CardAnswer{0, four});
    EXPECT_EQ(kar_rtcp_get_joints_direction(kCard, 1, dir), 18);
    EXPECT_EQ(std::vector<int32_t>(dir, dir + 5), std::vector<int32_t>(5, 9));
    firmware().script_once(2113, CardAnswer{0, five});
    ASSERT_EQ(kar_rtcp_get_joints_direction(kCard, 1, dir), 0);
    EXPECT_EQ(std::vector<int32_t>(dir, dir + 5), (std::vector<int32_t>{1, -1, 2, -2, 3}));
    // The request is just the coordinate system: length 8, command 0x0841 = 2113, a zero word and
    // the word 1.
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{8, 0, 0x41, 0x08, 0, 0, 1, 0}));
}

TEST_F(RtcpRobot, RefusedArgumentsSendNothing) {
    // The bad entries sit in different places: the middle of the vector, the last of seven offsets
    // and the third of five joints. A check of the first element alone would let all of them
    // through.
    const double bad[3] = {1, kNaN, 3};
    const double offset[7] = {0, 0, 0, 0, 0, 0, std::numeric_limits<double>::infinity()};
    const double joints[5] = {0, 0, kNaN, 0, 0};
    double out[5] = {};
    double A = 0, C = 0;
    uint16_t word = 0;
    EXPECT_EQ(kar_rtcp_set_vector_b(kCard, 0, bad), 2);
    EXPECT_EQ(kar_rtcp_set_vector_c(kCard, 0, nullptr), 2);
    EXPECT_EQ(kar_rtcp_set_tool_length(kCard, 0, kNaN), 2);
    EXPECT_EQ(kar_rtcp_set_workpiece_offset(kCard, 0, 1, offset), 2);
    EXPECT_EQ(kar_rtcp_kinematics_forward(kCard, 0, joints, out), 2);
    EXPECT_EQ(kar_rtcp_get_rotate_joint_offset(kCard, 0, &A, nullptr, &C), 2);
    EXPECT_EQ(kar_rtcp_get_enable(kCard, 0, nullptr), 2);
    EXPECT_EQ(kar_rtcp_get_workpiece_mode(kCard, 0, &word, nullptr), 2);
    // Here every argument but the card number is acceptable, so the 9 can only come from the card
    // number.
    EXPECT_EQ(kar_rtcp_set_enable(16, 0, 1), 9);
    EXPECT_TRUE(requests().empty());
    // A reply shorter than its values: 18, output untouched.
    firmware().on_command(2115, [](std::span<const uint8_t>) { return CardAnswer{0, {0, 0, 0, 0}}; });
    // The four data bytes above are half a double. The value must be neither made up from them nor
    // cleared to 0, hence a start value that is neither.
    double tool = -7;
    EXPECT_EQ(kar_rtcp_get_tool_length(kCard, 0, &tool), 18);
    EXPECT_EQ(tool, -7);
}

TEST_F(RtcpRobot, TransformsAndPositionsThroughTheForwardTransform) {
    ASSERT_EQ(kar_rtcp_set_tool_length(kCard, 1, 10), 0);
    const double c[3] = {100, 200, 300};
    ASSERT_EQ(kar_rtcp_set_vector_c(kCard, 1, c), 0);
    const double joints[5] = {1, 2, 3, 4, 5};
    double tool[5] = {}, back[5] = {};
    set_output_enable(OutputEnable::kOne);
    // Cleared after the set calls, so the lines counted below come from the transforms alone.
    output_.clear();
    ASSERT_EQ(kar_rtcp_kinematics_forward(kCard, 1, joints, tool), 0);
    EXPECT_TRUE(output_.lines_starting_with("Dll_Source").empty());  // never logged
    // The simulated transform adds vector c to x, y and z, takes the tool length off z and passes
    // the two rotary joints through: 1 + 100, 2 + 200, 3 + 300 - 10 = 293, then 4 and 5.
    EXPECT_EQ(std::vector<double>(tool, tool + 5), (std::vector<double>{101, 202, 293, 4, 5}));
    ASSERT_EQ(kar_rtcp_kinematics_inverse(kCard, 1, tool, back), 0);
    // The inverse is given the forward result, so getting the joints back checks the two
    // transforms against each other.
    EXPECT_EQ(std::vector<double>(back, back + 5), std::vector<double>(joints, joints + 5));
    ASSERT_EQ(kar_rtcp_kinematics_forward_ex(kCard, 1, joints, tool), 0);
    EXPECT_EQ(last_request().command, 2128);
    EXPECT_EQ(output_.lines_starting_with("Dll_Source").size(), 2u);  // inverse and forward_ex
    set_output_enable(OutputEnable::kAbsent);

    // Three axes: joints 4 and 5 go to the transform as 0.
    const uint16_t axes[3] = {2, 0, 1};
    double expected[3] = {};
    // The encoder positions are read through their own call first and the requests cleared
    // afterwards, so that only the position call's traffic is searched below.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(kar_get_encoder_unit(kCard, axes[i], &expected[i]), 0);
    firmware().clear_requests();
    double pos[5] = {};
    ASSERT_EQ(kar_rtcp_get_actual_pos(kCard, 1, 3, axes, pos), 0);
    const auto forward = requests_of(2120);
    ASSERT_EQ(forward.size(), 1u);
    EXPECT_EQ(doubles_at(forward[0].bytes, 8, 5), (std::vector<double>{expected[0], expected[1], expected[2], 0, 0}));
    // The transform adds the 100 of vector c to x, which shows that the caller gets the
    // transformed position and not the plain encoder value.
    EXPECT_EQ(pos[0], expected[0] + 100);
    // Five axes is the largest count accepted, matching the transform's five joints; 0 and 6 are
    // refused below. The list passed with 6 has only three entries, so the count must be judged
    // before the list is read.
    ASSERT_EQ(kar_rtcp_get_command_pos(kCard, 1, 5, (const uint16_t[]){0, 1, 2, 3, 4}, pos), 0);
    firmware().clear_requests();
    EXPECT_EQ(kar_rtcp_get_actual_pos(kCard, 1, 0, axes, pos), 2);
    EXPECT_EQ(kar_rtcp_get_command_pos(kCard, 1, 6, axes, pos), 2);
    EXPECT_EQ(kar_rtcp_get_actual_pos(kCard, 1, 3, nullptr, pos), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(RtcpRobot, RotationAxisTransform) {
    ASSERT_EQ(kar_rtcp_rotation_axis_transform_param(kCard, 3, 42.5), 0);
    double rod = 0;
    ASSERT_EQ(kar_rtcp_get_rotation_axis_transform_param(kCard, 3, &rod), 0);
    EXPECT_EQ(rod, 42.5);
    // The model is asked directly as well, so that a set and a get that agree on the same wrong
    // place would not pass.
    EXPECT_EQ(kin_.rod_length(3), 42.5);
    set_output_enable(OutputEnable::kTwo);
    output_.clear();
    ASSERT_EQ(kar_rtcp_rotation_axis_transform_enable(kCard, 3, 1), 0);
    // The enable is kept as parameter 515 of the axis, outside the RTCP model, and is therefore
    // looked up in the fixture's parameter store.
    EXPECT_EQ(params_.get(515, 3).first, 1u);
    uint16_t enable = 0;
    ASSERT_EQ(kar_rtcp_get_rotation_axis_transform_enable(kCard, 3, &enable), 0);
    EXPECT_EQ(enable, 1);
    set_output_enable(OutputEnable::kOne);
    ASSERT_EQ(kar_rtcp_rotation_axis_transform_enable(kCard, 3, 0), 0);
    // The output was last cleared before the calls made under kTwo. A count of one therefore also
    // says that those calls wrote no such line, and that only the disable under kOne did.
    const auto lines = output_.lines_starting_with("Dll_Source");
    ASSERT_EQ(lines.size(), 1u);
    // The logged name reads "aixs" where the function's name has "axis". The text is matched as
    // the log writes it, so changing the spelling in either place fails this test.
    EXPECT_NE(lines[0].find("kar_rtcp_rotation_aixs_transform_enable:CardNo:0,axis:3,enable:0"), std::string::npos);
    set_output_enable(OutputEnable::kAbsent);
}

// ---- set-up from points ----

TEST_F(RtcpRobot, SetUpFromPointsWritesVectorsByMachineType) {
    const PointSets s = good_points();
    struct Case {
        uint16_t type;
        uint16_t written;  // the vector command the set-up writes
        std::vector<double> v1;
    };
    // Type 2 writes vector b with the x distance of the two centres, 10 - 3 = 7, and type 1 writes
    // vector a with the y distance, 20 - 4 = 16. Type 2 runs first, and the model checks after the
    // loop rely on both results staying in place.
    const Case cases[] = {{2, 2106, {7, 0, 0}}, {1, 2104, {0, 16, 0}}};
    for (const Case& c : cases) {
        ASSERT_EQ(kar_rtcp_set_kinematic_type(kCard, 2, c.type), 0);
        firmware().clear_requests();
        output_.clear();
        ASSERT_EQ(kar_rtcp_configure_by_points(kCard, 2, s.p.data(), s.a.data(), s.c.data()), 0) << c.type;
        // The type reads (2101) are left out, which leaves the writes in their order: directions,
        // the vector of the machine type, vector c.
        std::vector<uint16_t> sets;
        for (const uint16_t id : command_ids())
            if (id != 2101) sets.push_back(id);
        EXPECT_EQ(sets, (std::vector<uint16_t>{2112, c.written, 2108})) << c.type;
        EXPECT_EQ(doubles_at(requests_of(c.written)[0].bytes, 8, 3), c.v1) << c.type;
        // Vector c mixes the two centres: x and y are those of C, (3, 4), while z is the 5 of the
        // A points and not the 7 of the C points.
        EXPECT_EQ(doubles_at(requests_of(2108)[0].bytes, 8, 3), (std::vector<double>{3, 4, 5})) << c.type;
        const auto dirs = requests_of(2112);
        // The directions start at 12, after the coordinate system's 32-bit word at 8.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(field<int32_t>(dirs[0].bytes, 12 + 4 * i), 1);
        const auto lines = output_.lines();
        ASSERT_FALSE(lines.empty());
    }
    EXPECT_EQ(kin_.rtcp(2).vector_b[0], 7);  // type 2 wrote b, type 1 left it
    EXPECT_EQ(kin_.rtcp(2).vector_a[1], 16);

    int32_t dir[5] = {};
    double v1[3] = {}, v2[3] = {};
    firmware().clear_requests();
    ASSERT_EQ(kar_rtcp_calc_by_points(kCard, 2, s.p.data(), s.a.data(), s.c.data(), dir, v1, v2), 0);
    // The calculation needs the card for the machine type only and hands its results to the
    // caller, so no write may appear.
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{2101}));  // only the type is read
    EXPECT_EQ(std::vector<double>(v2, v2 + 3), (std::vector<double>{3, 4, 5}));
    ASSERT_EQ(kar_rtcp_configure_dir_by_points(kCard, 2, s.p.data(), s.a.data(), s.c.data()), 0);
    EXPECT_EQ(last_request().command, 2112);
}

// The set-up sends every write whatever the earlier requests answered and reports the first
// failure; a machine type that cannot be read counts as 0 (vector a). The calculation alone
// hands out nothing when the type cannot be read.
TEST_F(RtcpRobot, SetUpWritesEveryPartAndReportsTheFirstFailure) {
    const PointSets s = good_points();
    // A row fails requests in one of two ways: by command, where each entry of `refused` uses up
    // one answer of 31, or by position, where `failed` is the number of the request answered 77.
    // The different statuses tell which failure was reported.
    struct Case {
        const char* name;
        std::vector<uint16_t> refused;  // commands answered 31 once, in turn
        size_t failed;                  // the request of the set-up answered 77, 0 none
        std::vector<uint16_t> sent;     // the commands of the set-up
        uint16_t status;
    };
    // The set-up reads the type twice, as its first and third request. The row that fails only the
    // third still sends 2104, so the vector follows the second read even where the first one gave
    // type 2. In the row that refuses both reads the directions go out all the same.
    const Case cases[] = {
        {"all taken", {}, 0, {2101, 2112, 2101, 2106, 2108}, 0},
        {"type unreadable", {2101, 2101}, 0, {2101, 2112, 2101, 2104, 2108}, 31},
        {"second type read refused", {}, 3, {2101, 2112, 2101, 2104, 2108}, 77},
        {"directions refused", {2112}, 0, {2101, 2112, 2101, 2106, 2108}, 31},
        {"vector b refused", {2106}, 0, {2101, 2112, 2101, 2106, 2108}, 31},
        {"vector c refused", {2108}, 0, {2101, 2112, 2101, 2106, 2108}, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kar_rtcp_set_kinematic_type(kCard, 2, 2), 0);
        // Cleared after the type was set, so that command_ids() below lists the set-up's own
        // requests.
        firmware().clear_requests();
        for (const uint16_t id : c.refused) firmware().script_once(id, CardAnswer{31, {}});
        firmware().fail_request(c.failed, mh::sim::StepFault::kStatus);
        EXPECT_EQ(kar_rtcp_configure_by_points(kCard, 2, s.p.data(), s.a.data(), s.c.data()), c.status);
        // Switches the fault off again, so that it cannot hit the type write that starts the next
        // row.
        firmware().fail_request(0, mh::sim::StepFault::kStatus);
        EXPECT_EQ(command_ids(), c.sent);
    }

    int32_t dir[5] = {9, 9, 9, 9, 9};
    double v1[3] = {9, 9, 9}, v2[3] = {9, 9, 9};
    // One refusal is enough, since the calculation reads the type once. The outputs start at 9, a
    // value the good points do not give for any direction or vector entry, so a partial write
    // would show.
    firmware().script_once(2101, CardAnswer{31, {}});
    EXPECT_EQ(kar_rtcp_calc_by_points(kCard, 2, s.p.data(), s.a.data(), s.c.data(), dir, v1, v2), 31);
    EXPECT_EQ(std::vector<int32_t>(dir, dir + 5), (std::vector<int32_t>{9, 9, 9, 9, 9}));
    EXPECT_EQ(std::vector<double>(v1, v1 + 3), (std::vector<double>{9, 9, 9}));
    EXPECT_EQ(std::vector<double>(v2, v2 + 3), (std::vector<double>{9, 9, 9}));
}

TEST_F(RtcpRobot, SetUpFailuresWriteNothing) {
    struct Case {
        const char* name;
        int point_set;  // 0 P, 1 A, 2 C
        int index;
        double value;
        uint16_t status;
    };
    // Each row changes one entry of the good points. P1's x goes to -1, left of P3's 0; P3's y and
    // P6's z drop to 0, level with other points; A2 makes the rotary readings 0, 10, -5, and C1
    // makes them 0, -1, 9. The last status, 65535, is -1 as a 16-bit unsigned value.
    const Case cases[] = {
        {"x: point 1 left of point 3", 0, 5 * 1 + 0, -1, 4},
        {"y undecided", 0, 5 * 3 + 1, 0, 1},
        {"z undecided", 0, 5 * 6 + 2, 0, 2},
        {"a undecided", 1, 5 * 2 + 3, -5, 3},
        {"c undecided", 2, 5 * 1 + 4, -1, 3},
        {"A on a line", 1, 5 * 1 + 0, 10, 65535},  // (11,20) (10,20) (9,20)
    };
    for (const Case& c : cases) {
        PointSets s = good_points();
        // This row needs a second change: its table entry writes the x that A1 already has, 10,
        // and it is this y, 20 instead of 21, that puts the three points on one line. Such points
        // have no circle through them and so no centre.
        if (std::string(c.name) == "A on a line") s.a[5 * 1 + 1] = 20;
        (c.point_set == 0 ? s.p.data() : c.point_set == 1 ? s.a.data() : s.c.data())[c.index] = c.value;
        firmware().clear_requests();
        EXPECT_EQ(kar_rtcp_configure_by_points(kCard, 1, s.p.data(), s.a.data(), s.c.data()), c.status) << c.name;
        // Not even the type read may go out: the points are judged before the card is asked
        // anything.
        EXPECT_TRUE(requests().empty()) << c.name;
    }
    const PointSets s = good_points();
    for (const int32_t crd : {-1, 8}) {
        EXPECT_EQ(kar_rtcp_configure_by_points(kCard, crd, s.p.data(), s.a.data(), s.c.data()), 2) << crd;
        EXPECT_EQ(kar_rtcp_configure_dir_by_points(kCard, crd, s.p.data(), s.a.data(), s.c.data()), 2) << crd;
    }
    // Left without values on purpose; the only call that gets these arrays is refused for its null
    // output, and nothing reads them afterwards.
    int32_t dir[5];
    double v[3];
    EXPECT_EQ(kar_rtcp_configure_by_points(kCard, 0, s.p.data(), nullptr, s.c.data()), 2);
    EXPECT_EQ(kar_rtcp_calc_by_points(kCard, 0, s.p.data(), s.a.data(), s.c.data(), dir, v, nullptr), 2);
    EXPECT_EQ(kar_rtcp_configure_by_points(16, 0, s.p.data(), s.a.data(), s.c.data()), 9);
    EXPECT_TRUE(requests().empty());
}

// A non-finite entry of any point set gives 2 before the directions are tested, in all three
// set-up calls: nothing is sent, no diagnostic line is written and the outputs stay as they were.
TEST_F(RtcpRobot, NonFinitePointsGive2BeforeTheDirections) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int point_set;  // 0 P, 1 A, 2 C
        int index;
        double value;
    };
    // The rows reach entries that the direction tests do not use as well, such as coordinate 3 of
    // P5 at 5 * 5 + 3 = 28. All of the numbers have to be checked, not just those that decide a
    // direction.
    const Case cases[] = {
        {"NaN in P0.y (a y direction test)", 0, 5 * 0 + 1, kNaN},
        {"infinity in P2.x (an x direction test)", 0, 5 * 2 + 0, kInf},
        {"NaN in P5, a point no test reads", 0, 5 * 5 + 3, kNaN},
        {"NaN in A1's rotary coordinate", 1, 5 * 1 + 3, kNaN},
        {"minus infinity in C2's c coordinate", 2, 5 * 2 + 4, -kInf},
        {"NaN in C0.x (a centre)", 2, 5 * 0 + 0, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointSets s = good_points();
        (c.point_set == 0 ? s.p.data() : c.point_set == 1 ? s.a.data() : s.c.data())[c.index] = c.value;
        firmware().clear_requests();
        output_.clear();
        // The 2 sets these rows apart from the failures with finite points. Comparisons with NaN
        // are false, so a direction test run first could take the point for an undecided one and
        // answer with that status instead.
        EXPECT_EQ(kar_rtcp_configure_by_points(kCard, 1, s.p.data(), s.a.data(), s.c.data()), 2);
        EXPECT_EQ(kar_rtcp_configure_dir_by_points(kCard, 1, s.p.data(), s.a.data(), s.c.data()), 2);
        int32_t dir[5] = {7, 7, 7, 7, 7};
        double v1[3] = {7, 7, 7}, v2[3] = {7, 7, 7};
        EXPECT_EQ(kar_rtcp_calc_by_points(kCard, 1, s.p.data(), s.a.data(), s.c.data(), dir, v1, v2), 2);
        EXPECT_EQ(std::vector<int32_t>(dir, dir + 5), (std::vector<int32_t>{7, 7, 7, 7, 7}));
        EXPECT_EQ(std::vector<double>(v1, v1 + 3), (std::vector<double>{7, 7, 7}));
        EXPECT_EQ(std::vector<double>(v2, v2 + 3), (std::vector<double>{7, 7, 7}));
        EXPECT_TRUE(requests().empty());
        // The set-up's diagnostic lines start with these two texts. Their absence shows that
        // neither the directions nor the centres were worked out.
        EXPECT_TRUE(output_.lines_starting_with("dir ").empty());
        EXPECT_TRUE(output_.lines_starting_with("calc center").empty());
    }
}

// ---- the RTCP file ----

class RtcpFile : public RtcpRobot {
protected:
    // A complete file of the good points; `skip` names "section/key" to leave out, `replace` one
    // to give another value.
    std::string write_file(const std::string& skip = "", const std::string& replace = "",
                           const std::string& value = "") {
        // The file is built from the same points as the direct calls, so the vectors expected from
        // it are the ones the set-up tests work out. List_Index 2 is the coordinate system the
        // settings go to.
        const PointSets s = good_points();
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
        sections.push_back({"Overall",
                            {{"List_Index", "2"},
                             {"MACHINE_TYPE", "2"},
                             {"Rtcp_Enable", "1"},
                             {"ToolLength", "12.5"},
                             {"RotateJointOffset_A", "0.5"},
                             {"RotateJointOffset_B", "-0.5"},
                             {"RotateJointOffset_C", "1"}}});
        std::vector<std::pair<std::string, std::string>> axes;
        const char* letters = "XYZABC";
        // Axis letter i maps to axis i with the equivalent 100 * (i + 1), so each axis has its own
        // value: axis 0 gets 100 and axis 5 gets 600.
        for (int i = 0; i < 6; ++i) {
            axes.push_back({std::string("Axis") + letters[i], std::to_string(i)});
            axes.push_back({std::string("Equiv") + letters[i], std::to_string(100 * (i + 1))});
        }
        sections.push_back({"AxisSet", axes});
        for (int point = 0; point < 14; ++point) {
            // The file numbers all points in one row: 0 to 7 are P, 8 to 10 are A and 11 to 13 are
            // C. Point12 is therefore C1.
            const double* v = point < 8 ? &s.p[5 * point] : point < 11 ? &s.a[5 * (point - 8)] : &s.c[5 * (point - 11)];
            std::vector<std::pair<std::string, std::string>> keys;
            for (int k = 0; k < 5; ++k) {
                char text[32];
                std::snprintf(text, sizeof text, "%g", v[k]);
                keys.push_back({"pos" + std::to_string(k), text});
            }
            sections.push_back({"Point" + std::to_string(point), keys});
        }
        // Opened in binary mode so that the \r\n written below reaches the file unchanged on every
        // platform. The stream closes when the function returns, before the caller passes the path
        // on.
        std::ofstream out(mh::test::test_file_host("rtcp.ini"), std::ios::binary | std::ios::trunc);
        for (const auto& [name, keys] : sections) {
            out << "[" << name << "]\r\n";
            for (const auto& [k, v] : keys) {
                // An id always contains a slash, so the empty defaults of `skip` and `replace`
                // match nothing and the file comes out complete.
                const std::string id = name + "/" + k;
                if (id == skip) continue;
                out << k << "=" << (id == replace ? value : v) << "\r\n";
            }
        }
        // The file is written under its host name but returned under the name the download calls
        // are given.
        return mh::test::test_file("rtcp.ini");
    }
};

TEST_F(RtcpFile, CompleteFileSetsUpTheModel) {
    ASSERT_EQ(kar_rtcp_download_configfile(kCard, write_file().c_str()), 0);
    const mh::sim::RtcpState m = kin_.rtcp(2);
    EXPECT_EQ(m.machine_type, 2);
    EXPECT_EQ(m.enable, 1);
    EXPECT_EQ(m.tool_length, 12.5);
    EXPECT_EQ(m.joint_offset, (std::array<double, 3>{0.5, -0.5, 1}));
    // The same vectors as in a direct set-up of a type 2 machine, so the points were read from the
    // file in the right order.
    EXPECT_EQ(m.vector_b, (std::array<double, 3>{7, 0, 0}));
    EXPECT_EQ(m.vector_c, (std::array<double, 3>{3, 4, 5}));
    double equiv = 0;
    // Axis 5 belongs to the last letter, C, so this also shows that the axis section was read to
    // its end.
    ASSERT_EQ(kar_get_equiv(kCard, 5, &equiv), 0);
    EXPECT_EQ(equiv, 600);
}

TEST_F(RtcpFile, MissingPointValueFailsAfterTheSettingsWereWritten) {
    // The missing key is the fourth coordinate of C1, which is 0 in the good points. It may not be
    // taken as 0 by default; leaving it out fails the download with 88.
    ASSERT_EQ(q7216_download_rtcp_parafile(kCard, write_file("Point12/pos3").c_str()), 88);
    std::vector<uint16_t> rtcp;
    for (const uint16_t id : command_ids())
        if (id >= 2100) rtcp.push_back(id);
    // The settings from the Overall section were sent, but no directions (2112) and no vectors
    // (2104, 2106, 2108). A failed download therefore leaves the card partly set up, and the
    // caller cannot take 88 to mean that nothing changed.
    EXPECT_EQ(rtcp, (std::vector<uint16_t>{2100, 2102, 2114, 2110}));
    EXPECT_EQ(kin_.rtcp(2).tool_length, 12.5);
    double equiv = 0;
    ASSERT_EQ(kar_get_equiv(kCard, 0, &equiv), 0);
    EXPECT_EQ(equiv, 100);
}

TEST_F(RtcpFile, ValuesThatAreNotNumbersOrDoNotFitGive88) {
    struct Case {
        const char* key;
        const char* value;
    };
    // Whole numbers must be plain digits that fit 16 bits: 65536 is the first value too large, and
    // 1e2 is refused although it means 100. For the decimal values, a point with no digit after it
    // and an empty text are refused.
    const Case cases[] = {{"Overall/List_Index", "-1"},   {"Overall/List_Index", "70000"},
                          {"AxisSet/AxisB", "1e2"},       {"AxisSet/AxisC", "65536"},
                          {"Overall/MACHINE_TYPE", "-2"}, {"Overall/Rtcp_Enable", "fault"},
                          {"AxisSet/EquivZ", "5."},       {"Overall/RotateJointOffset_B", ""}};
    for (const Case& c : cases) {
        firmware().clear_requests();
        EXPECT_EQ(kar_rtcp_download_configfile(kCard, write_file("", c.key, c.value).c_str()), 88) << c.key;
        // Only the directions are ruled out here. A bad value late in the file may be found after
        // earlier settings have gone to the card, so an empty request list would be too much to
        // ask.
        for (const uint16_t id : command_ids()) EXPECT_NE(id, 2112) << c.key;
    }
    // The path is 303 characters long and is refused as an argument, with 2, unlike the 88 for a
    // file whose contents are at fault.
    EXPECT_EQ(kar_rtcp_download_configfile(kCard, ("c:\\" + std::string(300, 'r')).c_str()), 2);
    EXPECT_EQ(kar_rtcp_download_configfile(16, write_file().c_str()), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
