// The simulated kinematic models: the RTCP transform of each coordinate system and its exact
// inverse, readers ending in the card's two spare bytes, the robot configuration answered with its
// sets 4 bytes further on, and requests of a wrong length or joint count refused.
#include <gtest/gtest.h>

#include "card/kinematics_model.h"
#include "card_answer.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using test::Packet;

TEST(KinematicsModelTest, RtcpTransformPerCoordinateSystem) {
    CardFirmwareModel firmware;
    KinematicsModel kin;
    kin.attach(firmware);
    RtcpState s;
    s.dir = {1, -1, 1, 1, -1};
    s.vector_c = {10, 20, 30};
    s.tool_length = 5;
    kin.set_rtcp(2, s);
    Packet forward(48, 2120);
    forward.u16(6, 2);
    for (int i = 0; i < 5; ++i) forward.f64(8 + 8 * i, i + 1.0);
    const Answer tool = answer_of(firmware, forward);
    ASSERT_EQ(tool.data.size(), 40u);
    EXPECT_EQ(tool.at<double>(0), 11);
    EXPECT_EQ(tool.at<double>(8), 18);   // -2 + 20
    EXPECT_EQ(tool.at<double>(16), 28);  // 3 + 30 - 5
    EXPECT_EQ(tool.at<double>(32), -5);
    Packet inverse(48, 2121);
    inverse.u16(6, 2);
    for (int i = 0; i < 5; ++i) inverse.f64(8 + 8 * i, tool.at<double>(8 * i));
    const Answer joints = answer_of(firmware, inverse);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(joints.at<double>(8 * i), i + 1.0) << i;
    // Another coordinate system keeps the identity.
    forward.u16(6, 0);
    EXPECT_EQ(answer_of(firmware, forward).at<double>(8), 2);
    // A reader: the value and two spare bytes.
    const Answer type = answer_of(firmware, Packet(8, 2101).u16(6, 2));
    EXPECT_EQ(type.data.size(), 4u);
    // A vector of the wrong length is refused and changes nothing.
    EXPECT_EQ(answer_of(firmware, Packet(24, 2104).u16(6, 2).f64(8, 1)).status, 2);
    EXPECT_EQ(kin.rtcp(2).vector_a[0], 0);
}

TEST(KinematicsModelTest, RobotConfigurationAndMoves) {
    CardFirmwareModel firmware;
    KinematicsModel kin;
    kin.attach(firmware);
    Packet config(220, 655);
    config.u16(6, 1).u16(8, 4).u16(10, 1).u16(12, 2).u16(14, 7).u16(16, 8);
    config.f64(28, 1.5).f64(172 + 40, -2.5);
    ASSERT_EQ(answer_of(firmware, config).status, 0);
    const Answer back = answer_of(firmware, Packet(8, 656).u16(6, 1));
    EXPECT_EQ(back.at<uint16_t>(0), 4);
    EXPECT_EQ(back.at<uint16_t>(4), 2);
    EXPECT_EQ(back.at<uint16_t>(8), 8);
    EXPECT_EQ(back.at<double>(32 - 12), 1.5);         // reply byte 32
    EXPECT_EQ(back.at<double>(176 + 40 - 12), -2.5);  // reply byte 216
    // Too many joints, or a move request of the wrong length: refused.
    EXPECT_EQ(answer_of(firmware, Packet(220, 655).u16(12, 8)).status, 2);
    EXPECT_EQ(answer_of(firmware, Packet(70, 658).u16(8, 1)).status, 2);
    Packet move(72, 658);
    move.u16(6, 1).u16(8, 1).u16(10, 3).f64(24, 90);
    ASSERT_EQ(answer_of(firmware, move).status, 0);
    EXPECT_EQ(answer_of(firmware, Packet(8, 660).u16(6, 1)).at<double>(0), 90);
    EXPECT_EQ(kin.robot(1).pose[1], 0);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
