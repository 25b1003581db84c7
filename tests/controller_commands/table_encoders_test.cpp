// Trajectory and cam table downloads, the contour frames and the cam, gear, handwheel and path
// encoders: frame plans (numbers, counts, lengths), golden request bytes, replies unpacked and
// the statuses of every refusal.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

#include "controller/coupling_model.h"
#include "controller/table_model.h"
#include "controller_commands/coupling.h"
#include "controller_commands/handwheel.h"
#include "controller_commands/path_moves.h"
#include "controller_commands/tables.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Assembles up to eight bytes, lowest byte first. The loop stops at the end of the span, so a
// payload that is too short yields zeros in the upper bytes instead of a read past the end, and
// the comparison then fails in the normal way.
uint64_t le64_at(std::span<const uint8_t> p, size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8 && at + i < p.size(); ++i) v |= static_cast<uint64_t>(p[at + i]) << (8 * i);
    return v;
}

// A payload image written by offset, for golden requests.
class Golden {
public:
    // Every image starts zeroed, with its own length at byte 0 and the command at byte 2. Bytes 4
    // and 5 stay zero, so an image can only be compared with a payload that has gone through
    // payload_without_seq, as last() does.
    Golden(uint16_t length, uint16_t cmd) : b_(length, 0) {
        put(0, length, 2);
        put(2, cmd, 2);
    }
    Golden& put(size_t at, uint64_t v, size_t n) {
        // Stores the low byte first: put(7, 5000, 4) writes 0x88, 0x13, 0, 0 to bytes 7 to 10.
        // at() throws when a field runs past the declared length, so a wrong offset in an
        // expectation cannot silently grow the image. n must not exceed 8, since a wider shift of
        // v is undefined.
        for (size_t i = 0; i < n; ++i) b_.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    // Writes the exact bit pattern of the double, so golden comparisons have no tolerance.
    Golden& f64(size_t at, double v) { return put(at, std::bit_cast<uint64_t>(v), 8); }
    Golden& f32(size_t at, float v) { return put(at, std::bit_cast<uint32_t>(v), 4); }
    const Bytes& bytes() const { return b_; }

private:
    Bytes b_;
};

// Shared helpers for reading back what the controller received. Encoder tests check both sides:
// the raw request bytes through sent() and last(), and the state that the two models build from
// those requests.
class TableEncoderTest : public ControllerTest {
protected:
    std::vector<mh::sim::Request> sent(uint16_t cmd) const { return sim.requests_for(cmd); }
    Bytes last(uint16_t cmd) const {
        // With no matching request the result is empty, which differs from any golden image, so
        // the test fails cleanly instead of calling back() on an empty vector.
        const auto rs = sent(cmd);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
    // Reads a little-endian field without a bounds check, unlike le64_at, so the caller must know
    // that the frame reaches at + 1. The tests use it at byte 6, where the numbered frames carry
    // their frame number.
    static uint16_t le16at(const mh::sim::Request& r, size_t at) {
        const auto p = r.payload();
        return static_cast<uint16_t>(p[at] | p[at + 1] << 8);
    }

    // Both models are built on the same sim, so table frames and coupling commands act on one
    // simulated controller.
    mh::sim::ControllerTableModel tables{sim};
    mh::sim::ControllerCouplingModel coupling{sim};
};

// Frame numbers, point counts and lengths of one download, from what the controller received.
struct Plan {
    // The three vectors run in parallel: index i in each describes the i-th frame sent.
    std::vector<uint16_t> numbers;
    std::vector<uint32_t> counts;
    std::vector<size_t> lengths;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Sends each kind and form of table through the public calls and compares the frame numbers, point
// counts and lengths with a written-out plan. A frame keeps its full length even when it is not
// full: 31 PTT points as doubles give two frames of 370 bytes, the second with n = 1.
TEST_F(TableEncoderTest, FramePlans) {
    struct Case {
        const char* name;
        TableKind kind;
        TableForm form;
        uint32_t count;
        Plan plan;
    };
    // At 15 points a frame, 5000 points make 333 full frames (4995 points) and a last one with 5.
    // The full frames are numbered 0 to 332, and the last carries 0xFFFF in place of its number.
    std::vector<uint16_t> pvt_numbers(333);
    std::iota(pvt_numbers.begin(), pvt_numbers.end(), 0);
    pvt_numbers.push_back(0xFFFF);
    std::vector<uint32_t> pvt_counts(333, 15);
    pvt_counts.push_back(5);
    const Case cases[] = {
        {"PTT 30", TableKind::kPtt, TableForm::kThousandths, 30, {{0xFFFF}, {30}, {250}}},
        {"PTT 31", TableKind::kPtt, TableForm::kDouble, 31, {{0, 0xFFFF}, {30, 1}, {370, 370}}},
        {"PVT 5000",
         TableKind::kPvt,
         TableForm::kDouble,
         5000,
         {pvt_numbers, pvt_counts, std::vector<size_t>(334, 310)}},
        {"PVT short last frame", TableKind::kPvt, TableForm::kThousandths, 20, {{0, 0xFFFF}, {15, 5}, {250, 250}}},
        {"PTS 16", TableKind::kPts, TableForm::kDouble, 16, {{0, 0xFFFF}, {15, 1}, {310, 310}}},
        {"PVTS 20", TableKind::kPvts, TableForm::kThousandths, 20, {{0, 0xFFFF}, {10, 10}, {106, 106}}},
        {"PVTS 20 f64", TableKind::kPvts, TableForm::kDouble, 20, {{0, 0xFFFF}, {10, 10}, {146, 146}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request log accumulates across cases, and both PVT cases use the same command, so it
        // has to be emptied for the plan to hold just this case's frames.
        sim.clear_requests();
        // The layout supplies the command to filter the log by and the offset at which the PVTS
        // frames hold their velocities.
        const TableFrameLayout& l = table_frame_layout(c.kind, c.form);
        std::vector<uint32_t> time(c.count, 7);
        std::vector<int32_t> pos(c.count, 11);
        std::vector<double> posd(c.count, 1.5), vel(c.count, 2.5);
        // PVT, PTS and PVTS downloads all begin with this header. A PTT download needs its own,
        // which the switch sends afterwards so that it is the one in force when the frames arrive.
        ASSERT_EQ(QXTOB_Table_StartPvt(kConn, 1, c.count), 0);
        const bool f64 = c.form == TableForm::kDouble;
        // Starts as a failure value, so a kind that no case handles cannot pass the check below
        // the switch.
        int32_t status = -1;
        switch (c.kind) {
            case TableKind::kPtt:
                ASSERT_EQ(QXTOB_Table_StartPtt(kConn, 1, c.count), 0);
                status = f64 ? QXTOB_Table_SendPttDouble(kConn, 1, c.count, time.data(), posd.data())
                             : QXTOB_Table_SendPtt(kConn, 1, c.count, time.data(), pos.data());
                break;
            case TableKind::kPvt:
                status = f64 ? QXTOB_Table_SendPvtDouble(kConn, 1, c.count, time.data(), posd.data(), vel.data())
                             : QXTOB_Table_SendPvt(kConn, 1, c.count, time.data(), pos.data(), vel.data());
                break;
            case TableKind::kPts:
                status = f64 ? QXTOB_Table_SendPtsDouble(kConn, 1, c.count, time.data(), posd.data(), vel.data())
                             : QXTOB_Table_SendPts(kConn, 1, c.count, time.data(), pos.data(), vel.data());
                break;
            case TableKind::kPvts:
                // PVTS takes two single velocities instead of an array with one per point.
                status = f64 ? QXTOB_Table_SendPvtsDouble(kConn, 1, c.count, time.data(), posd.data(), 3.5, -4.5)
                             : QXTOB_Table_SendPvts(kConn, 1, c.count, time.data(), pos.data(), 3.5, -4.5);
                break;
        }
        ASSERT_EQ(status, 0);
        Plan got;
        for (const auto& r : sent(l.command)) {
            got.numbers.push_back(le16at(r, 6));
            // Byte 8 holds the table number and byte 9 the number of points used in this frame.
            got.counts.push_back(r.payload()[9]);
            got.lengths.push_back(r.payload().size());
            // The two velocities belong to the whole table, yet each frame must repeat them, so
            // they are checked in the middle frame as well as in the last.
            if (c.kind == TableKind::kPvts) {
                EXPECT_EQ(std::bit_cast<double>(le64_at(r.payload(), l.velocities)), 3.5);
                EXPECT_EQ(std::bit_cast<double>(le64_at(r.payload(), l.velocities + 8)), -4.5);
            }
        }
        EXPECT_EQ(got.numbers, c.plan.numbers);
        EXPECT_EQ(got.counts, c.plan.counts);
        EXPECT_EQ(got.lengths, c.plan.lengths);
        // The plan covers the bytes alone. This checks that the controller model accepted the
        // frames in sequence and ended up with the full number of points.
        const auto table = tables.table(1);
        ASSERT_TRUE(table.has_value());
        EXPECT_TRUE(table->complete);
        EXPECT_EQ(table->points.size(), c.count);
    }
}

// Covers the two downloads whose frames differ from the table ones: the cam table, with its count
// at byte 10, and the smooth contour, which marks its last frame with a single byte and has no
// frame numbers.
TEST_F(TableEncoderTest, CamAndContourPlans) {
    std::vector<double> master(45);
    std::vector<float> slave(45);
    // Small whole numbers are exact in a float, so the doubles sent below can be compared for
    // equality after they have been narrowed to 32 bits.
    for (size_t i = 0; i < 45; ++i) master[i] = slave[i] = static_cast<float>(i);
    ASSERT_EQ(QXTOB_Cam_BeginTable(kConn, 0, 2, 1, 45), 0);
    // The master array is passed for both columns; the slave vector serves as the expected result.
    ASSERT_EQ(QXTOB_Cam_SendTable(kConn, 2, 45, master.data(), master.data()), 0);
    const auto cam = sent(cmd::kCamSendTable);
    ASSERT_EQ(cam.size(), 2u);
    EXPECT_EQ(le16at(cam[0], 6), 0);
    EXPECT_EQ(le16at(cam[1], 6), 0xFFFF);
    EXPECT_EQ(cam[0].payload()[10], 30);
    EXPECT_EQ(cam[1].payload()[10], 15);
    // The length is 11 bytes of head plus 30 master and 30 slave floats, 11 + 120 + 120 = 251, and
    // the second frame keeps it although it holds 15 points.
    EXPECT_EQ(cam[0].payload().size(), 251u);
    EXPECT_EQ(cam[1].payload().size(), 251u);
    ASSERT_TRUE(tables.cam(2).has_value());
    EXPECT_TRUE(tables.cam(2)->complete);
    EXPECT_EQ(tables.cam(2)->slave, slave);

    // A contour frame is 58 bytes of head plus 32 bytes a point, four doubles. The 61 points split
    // into 30, 30 and 1, giving lengths 1018, 1018 and 90.
    std::vector<double> a(61, 1.0), b(61, 2.0), c(61, 3.0), d(61, 4.0);
    const uint16_t axes[2] = {0, 1};
    ASSERT_EQ(QXTOB_Conti_SmoothContour(kConn, 0, 2, axes, 9, 0.5, 61, a.data(), b.data(), c.data(), d.data(), 1, 2),
              0);
    // A contour without points is valid here: null arrays are accepted with count 0, and one frame
    // goes out with just the 58-byte head and the last-frame mark.
    ASSERT_EQ(QXTOB_Conti_SmoothContour(kConn, 0, 2, axes, 9, 0.5, 0, nullptr, nullptr, nullptr, nullptr, 1, 2), 0);
    const auto frames = sent(cmd::kSmoothContour);
    std::vector<size_t> lengths;
    std::vector<uint8_t> marks;
    for (const auto& r : frames) {
        lengths.push_back(r.payload().size());
        marks.push_back(r.payload()[6]);
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{1018, 1018, 90, 58}));
    EXPECT_EQ(marks, (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
    // Every frame of a contour repeats the head but for its mark and its n.
    for (size_t i = 0; i < 3; ++i) {
        // Bytes 30 to 33, left out between the two ranges, hold n. The loop covers the three
        // frames of the first contour, because the fourth belongs to the empty one and has a
        // different total.
        const auto p = frames[i].payload();
        EXPECT_EQ(Bytes(p.begin() + 7, p.begin() + 30),
                  Bytes(frames[0].payload().begin() + 7, frames[0].payload().begin() + 30));
        EXPECT_EQ(Bytes(p.begin() + 34, p.begin() + 58),
                  Bytes(frames[0].payload().begin() + 34, frames[0].payload().begin() + 58));
    }
    const auto collected = tables.contour_frames();
    ASSERT_EQ(collected.size(), 4u);
    // n counts the points in this frame, while total is the size of the whole contour and is
    // repeated in its last frame.
    EXPECT_EQ(collected[2].n, 1u);
    EXPECT_EQ(collected[2].total, 61u);
    EXPECT_EQ(collected[3].n, 0u);
}

// 200 points would take seven frames. The model answers frame 3 with status 77, so the call must
// return that status and send nothing more.
TEST_F(TableEncoderTest, RefusedFrameEndsTheDownload) {
    tables.refuse_frame(3, 77);
    std::vector<uint32_t> time(200, 1);
    std::vector<int32_t> pos(200, 1);
    ASSERT_EQ(QXTOB_Table_StartPtt(kConn, 2, 200), 0);
    EXPECT_EQ(QXTOB_Table_SendPtt(kConn, 2, 200, time.data(), pos.data()), 77);
    const auto frames = sent(cmd::kTablePtt);
    // The refused frame is in the log as well, hence four requests, but its points are not stored:
    // frames 0 to 2 leave 3 * 30 = 90 points and an incomplete table.
    ASSERT_EQ(frames.size(), 4u);
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(le16at(frames[i], 6), i);
    EXPECT_EQ(tables.table(2)->points.size(), 90u);
    EXPECT_FALSE(tables.table(2)->complete);
}

// Each call here must return 2 from its own argument checks. The last line proves that none of
// them reached the controller, so these checks have to come before any transfer.
TEST_F(TableEncoderTest, RefusalsBeforeAnythingIsSent) {
    uint32_t time[2] = {1, 2};
    int32_t pos[2] = {1, 2};
    double d[2] = {1, 2};
    double f[2] = {1, 2};
    // Count 0; a count that needs 65535 frames (a middle frame would carry 0xFFFF).
    EXPECT_EQ(QXTOB_Table_SendPtt(kConn, 0, 0, time, pos), 2);
    // The arrays hold two entries, so the refusal must also come before any point is read. 30 *
    // 65534 = 1,966,020 points still fit into 65534 frames; one more point needs another frame.
    EXPECT_EQ(QXTOB_Table_SendPtt(kConn, 0, 30u * 65534u + 1u, time, pos), 2);
    // The neighbouring count is put to the counting function, because a real download would read
    // far beyond the two-entry arrays.
    EXPECT_EQ(numbered_frame_count(30u * 65534u, 30), 65534u);
    EXPECT_EQ(QXTOB_Cam_SendTable(kConn, 0, 0, f, f), 2);
    // Null arrays.
    EXPECT_EQ(QXTOB_Table_SendPvt(kConn, 0, 2, time, pos, nullptr), 2);
    EXPECT_EQ(QXTOB_Table_SendPvtDouble(kConn, 0, 2, nullptr, d, d), 2);
    EXPECT_EQ(QXTOB_Table_SendPts(kConn, 0, 2, time, nullptr, d), 2);
    EXPECT_EQ(QXTOB_Cam_SendTable(kConn, 0, 2, f, nullptr), 2);
    // Null is wrong here because the count is 2; with count 0 the same call accepts a null list.
    EXPECT_EQ(QXTOB_Table_PvtMove(kConn, 2, nullptr), 2);
    EXPECT_EQ(QXTOB_Table_PvtMove(kConn, 10, nullptr), 2);
    // One-byte counts, oversized axis lists, hundredths that do not fit.
    const uint16_t axes[13] = {};
    // Ratios travel as 32-bit signed hundredths. 3.0e7 becomes 3.0e9, above the limit of
    // 2147483647.
    const double huge[1] = {3.0e7};
    // Comparisons with NaN are false, so a check that merely asks whether the value is too large
    // or too small would let it through.
    const double nan[1] = {std::numeric_limits<double>::quiet_NaN()};
    // 256 cut down to the one-byte count field would become 0, so it must be refused and not
    // narrowed.
    EXPECT_EQ(QXTOB_Handwheel_SetAxisList(kConn, 0, 256, axes), 2);
    EXPECT_EQ(QXTOB_Handwheel_SetRatioList(kConn, 0, 0, 256, d), 2);
    EXPECT_EQ(QXTOB_Handwheel_SetRatioList(kConn, 0, 0, 1, huge), 2);
    EXPECT_EQ(QXTOB_Handwheel_SetRatioList(kConn, 0, 0, 1, nan), 2);
    // The ellipse request has three axis bytes, 10 to 12, so a fourth axis has no place in it.
    EXPECT_EQ(QXTOB_Motion_Ellipse(kConn, 0, 0, 0, 4, axes, 1, 1, d, d), 2);
    EXPECT_EQ(QXTOB_Conti_SmoothContour(kConn, 0, 13, axes, 0, 0, 1, d, d, d, d, 0, 0), 2);
    EXPECT_TRUE(commands(sim).empty());
}

// Compares complete requests byte for byte. Each expected image names the fields that are not
// zero, so the comparison also catches stray bytes in gaps, in unused point slots and in the
// padding of a frame that is not full.
TEST_F(TableEncoderTest, GoldenRequests) {
    const uint32_t time[1] = {1000};
    const int32_t pos[1] = {2000};
    const double posd[1] = {12.3456};
    const double vel[1] = {-0.25};
    // Nine entries, the last repeating axis 1, show that the list is sent as given. The
    // expectation packs the first eight into one 64-bit value and writes the ninth separately at
    // byte 15.
    const uint16_t axes9[9] = {1, 2, 3, 4, 5, 6, 7, 8, 1};
    const uint16_t ell_axes[2] = {3, 4};
    const double cen[2] = {1.0, 2.0}, tgt[2] = {3.0, 4.0};
    // Hundredths are cut toward zero: 1.5 becomes 150, and -0.015 becomes -1.5 and then -1, which
    // is 0xFFFFFFFF on the wire. Rounding to nearest would give -2 and fail the case.
    const double ratios[2] = {1.5, -0.015};
    // 0.1 has no exact binary form, so the double and the float differ. The expectation uses 0.1f
    // to pin the narrowing to the nearest 32-bit value.
    const double cam_master[1] = {0.1};
    // Field order on the wire need not follow the argument order. The 541 case shows it: the final
    // argument 4 lands in byte 6, the master 1 in byte 7, the axis 3 in byte 8 and the source 2 in
    // byte 17.
    struct Case {
        const char* name;
        uint16_t cmd;
        std::function<int32_t()> call;
        Bytes expected;
        // clang-format off
    } cases[] = {
        {"124 header", cmd::kTableStartPvt, [&] { return QXTOB_Table_StartPvt(kConn, 1, 5000); },
         Golden(11, 124).put(6, 1, 1).put(7, 5000, 4).bytes()},
        {"120 header", cmd::kTableStartPtt, [&] { return QXTOB_Table_StartPtt(kConn, 3, 2); },
         Golden(11, 120).put(6, 3, 1).put(7, 2, 4).bytes()},
        {"PTT older", cmd::kTablePtt, [&] { return QXTOB_Table_SendPtt(kConn, 2, 1, time, pos); },
         Golden(250, 121).put(6, 0xFFFF, 2).put(8, 2, 1).put(9, 1, 1).put(10, 2000, 4).put(130, 1000, 4).bytes()},
        {"PTT f64", cmd::kTablePtt, [&] { return QXTOB_Table_SendPttDouble(kConn, 2, 1, time, posd); },
         Golden(370, 121).put(6, 0xFFFF, 2).put(8, 2, 1).put(9, 1, 1).f64(10, 12.3456).put(250, 1000, 4).bytes()},
        {"PVT older", cmd::kTablePvt, [&] { return QXTOB_Table_SendPvt(kConn, 2, 1, time, pos, vel); },
         Golden(250, 125).put(6, 0xFFFF, 2).put(8, 2, 1).put(9, 1, 1).put(10, 2000, 4).put(70, 1000, 4).f64(130, -0.25).bytes()},
        {"PVT f64", cmd::kTablePvt, [&] { return QXTOB_Table_SendPvtDouble(kConn, 2, 1, time, posd, vel); },
         Golden(310, 125).put(6, 0xFFFF, 2).put(8, 2, 1).put(9, 1, 1).f64(10, 12.3456).put(130, 1000, 4).f64(190, -0.25).bytes()},
        {"PTS older", cmd::kTablePts, [&] { return QXTOB_Table_SendPts(kConn, 2, 1, time, pos, vel); },
         Golden(250, 126).put(6, 0xFFFF, 2).put(8, 2, 1).put(9, 1, 1).put(10, 2000, 4).put(70, 1000, 4).f64(130, -0.25).bytes()},
        {"PTS f64", cmd::kTablePts, [&] { return QXTOB_Table_SendPtsDouble(kConn, 2, 1, time, posd, vel); },
         Golden(310, 126).put(6, 0xFFFF, 2).put(8, 2, 1).put(9, 1, 1).f64(10, 12.3456).put(130, 1000, 4).f64(190, -0.25).bytes()},
        {"PVTS older", cmd::kTablePvts, [&] { return QXTOB_Table_SendPvts(kConn, 2, 1, time, pos, 1.0, 2.0); },
         Golden(106, 127).put(6, 0xFFFF, 2).put(8, 2, 1).put(9, 1, 1).put(10, 2000, 4).put(50, 1000, 4).f64(90, 1.0).f64(98, 2.0).bytes()},
        {"PVTS f64", cmd::kTablePvts, [&] { return QXTOB_Table_SendPvtsDouble(kConn, 2, 1, time, posd, 1.0, 2.0); },
         Golden(146, 127).put(6, 0xFFFF, 2).put(8, 2, 1).put(9, 1, 1).f64(10, 12.3456).put(90, 1000, 4).f64(130, 1.0).f64(138, 2.0).bytes()},
        {"128 no axes", cmd::kTablePvtMove, [&] { return QXTOB_Table_PvtMove(kConn, 0, nullptr); },
         Golden(7, 128).bytes()},
        {"128 nine axes", cmd::kTablePvtMove, [&] { return QXTOB_Table_PvtMove(kConn, 9, axes9); },
         Golden(16, 128).put(6, 9, 1).put(7, 0x0807060504030201ull, 8).put(15, 1, 1).bytes()},
        {"356 ratios", cmd::kHandwheelSetRatioList, [&] { return QXTOB_Handwheel_SetRatioList(kConn, 1, 255, 2, ratios); },
         Golden(17, 356).put(6, 1, 1).put(7, 255, 1).put(8, 2, 1).put(9, 150, 4).put(13, 0xFFFFFFFFu, 4).bytes()},
        {"354 axes", cmd::kHandwheelSetAxisList, [&] { return QXTOB_Handwheel_SetAxisList(kConn, 0, 2, ell_axes); },
         Golden(10, 354).put(7, 2, 1).put(8, 3, 1).put(9, 4, 1).bytes()},
        {"357 read", cmd::kHandwheelGetRatioList, [&] {
             // The values read are ignored, since this case checks the request alone, but the call
             // still needs room for two results.
             double r[2];
             return QXTOB_Handwheel_GetRatioList(kConn, 1, 255, 2, r);
         },
         Golden(13, 357).put(6, 1, 1).put(7, 255, 1).put(8, 2, 1).bytes()},
        {"358 mode", cmd::kHandwheelSetMode, [&] { return QXTOB_Handwheel_SetMode(kConn, 1, 2); },
         Golden(8, 358).put(6, 1, 1).put(7, 2, 1).bytes()},
        {"437 single", cmd::kEllipse, [&] { return QXTOB_Motion_Ellipse(kConn, 1, 1, 0, 2, ell_axes, 5.0, 6.0, cen, tgt); },
         Golden(77, 437).put(6, 1, 1).put(7, 1, 1).put(9, 2, 1).put(10, 3, 1).put(11, 4, 1).f64(13, 5.0).f64(21, 6.0)
             .f64(29, 1.0).f64(37, 2.0).f64(53, 3.0).f64(61, 4.0).bytes()},
        {"437 marked", cmd::kEllipse, [&] { return QXTOB_Conti_Ellipse(kConn, 1, 1, 0, 2, ell_axes, 5.0, 6.0, cen, tgt, -2); },
         Golden(81, 437).put(6, 1, 1).put(7, 1, 1).put(9, 2, 1).put(10, 3, 1).put(11, 4, 1).f64(13, 5.0).f64(21, 6.0)
             .f64(29, 1.0).f64(37, 2.0).f64(53, 3.0).f64(61, 4.0).put(77, 0xFFFFFFFEu, 4).bytes()},
        {"484", cmd::kPmovePauseMode, [&] { return QXTOB_Conti_PmovePauseMode(kConn, 2, 10.0, 1, 2, 3, 4, 5, 6, 1); },
         Golden(64, 484).put(6, 2, 1).put(7, 1, 1).f64(8, 10.0).f64(16, 1).f64(24, 2).f64(32, 3).f64(40, 4)
             .f64(48, 5).f64(56, 6).bytes()},
        {"541", cmd::kGearIn, [&] { return QXTOB_Gear_In(kConn, 3, 1, 2, 1.5, 2.5, 10, 20, 30, 4); },
         Golden(50, 541).put(6, 4, 1).put(7, 1, 1).put(8, 3, 1).f64(9, 1.5).put(17, 2, 1).f64(18, 2.5).f64(26, 10)
             .f64(34, 20).f64(42, 30).bytes()},
        {"544", cmd::kGearInPos, [&] { return QXTOB_Gear_InPos(kConn, 3, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4); },
         Golden(82, 544).put(6, 4, 1).put(7, 1, 1).put(8, 3, 1).put(9, 2, 1).f64(10, 1).f64(18, 2).f64(26, 3)
             .f64(34, 4).f64(42, 5).f64(50, 6).f64(58, 7).f64(66, 8).f64(74, 9).bytes()},
        {"543", cmd::kGearUpdateScale, [&] { return QXTOB_Gear_UpdateScale(kConn, 3, 1, 2, 3, 4, 5); },
         Golden(47, 543).put(6, 3, 1).f64(7, 1).f64(15, 2).f64(23, 3).f64(31, 4).f64(39, 5).bytes()},
        {"192", cmd::kGearSetFollowProfile, [&] { return QXTOB_Gear_SetFollowProfile(kConn, 3, 1, 2); },
         Golden(15, 192).put(10, 2, 2).put(12, 3, 2).put(14, 1, 1).bytes()},
        {"193", cmd::kGearGetFollowProfile, [&] { return QXTOB_Gear_GetFollowProfile(kConn, 3, nullptr, nullptr); },
         Golden(15, 193).put(12, 3, 2).bytes()},
        {"453", cmd::kSetGrantErrorProtect, [&] { return QXTOB_Axis_SetGrantErrorProtect(kConn, 3, 1, 0.5, 1.5); },
         Golden(24, 453).put(6, 3, 1).put(7, 1, 1).f64(8, 0.5).f64(16, 1.5).bytes()},
        {"454", cmd::kGetGrantErrorProtect, [&] {
             // The first out-pointer is null on purpose: the read must still succeed when the
             // caller wants only the two values.
             double a, b;
             return QXTOB_Axis_GetGrantErrorProtect(kConn, 3, nullptr, &a, &b);
         },
         Golden(24, 454).put(6, 3, 1).bytes()},
        {"486", cmd::kSetConflictConfig, [&] { return QXTOB_Axis_SetConflictConfig(kConn, 1, 2, 0, 1, 2, 5.0, 6.0); },
         Golden(27, 486).put(6, 1, 1).put(7, 2, 1).put(9, 1, 1).put(10, 2, 1).f64(11, 5.0).f64(19, 6.0).bytes()},
        {"385", cmd::kCamBeginTable, [&] { return QXTOB_Cam_BeginTable(kConn, 1, 2, 3, 45); },
         Golden(15, 385).put(6, 1, 2).put(8, 2, 2).put(10, 3, 1).put(11, 45, 4).bytes()},
        {"386 point 0.1", cmd::kCamSendTable, [&] { return QXTOB_Cam_SendTable(kConn, 2, 1, cam_master, cam_master); },
         Golden(251, 386).put(6, 0xFFFF, 2).put(8, 2, 2).put(10, 1, 1).f32(11, 0.1f).f32(131, 0.1f).bytes()},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clear_requests();
        // Frames need their header first.
        int32_t header = 0;
        // The headers announce one point for table 2, matching the frames in the cases. Commands
        // that need no header leave the status at 0 and pass the assertion.
        if (c.cmd == cmd::kCamSendTable) header = QXTOB_Cam_BeginTable(kConn, 0, 2, 0, 1);
        if (c.cmd == cmd::kTablePtt) header = QXTOB_Table_StartPtt(kConn, 2, 1);
        // Relies on the PVT, PTS and PVTS frame commands being consecutive, 125 to 127 in the
        // images above. The cases that test a header command fall outside the range and send no
        // extra header.
        if (c.cmd >= cmd::kTablePvt && c.cmd <= cmd::kTablePvts) header = QXTOB_Table_StartPvt(kConn, 2, 1);
        ASSERT_EQ(header, 0);
        EXPECT_EQ(c.call(), 0);
        // Looks up the request by command, so a header sent just before does not get in the way.
        EXPECT_EQ(last(c.cmd), c.expected);
    }
}

// Sets gear records and reads them back through the model, which catches a field that is written
// to one offset and read from another.
TEST_F(TableEncoderTest, GearRecordsReadBack) {
    ASSERT_EQ(QXTOB_Gear_In(kConn, 3, 1, 2, 1.5, 2.5, 10, 20, 30, 4), 0);
    uint16_t master = 0, src = 0, mode = 0;
    double num = 0, den = 0, acc = 0, dec = 0, jerk = 0;
    ASSERT_EQ(QXTOB_Gear_InRead(kConn, 3, &master, &src, &num, &den, &acc, &dec, &jerk, &mode), 0);
    EXPECT_EQ(master, 1);
    EXPECT_EQ(src, 2);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(num, 1.5);  // from reply byte 12, where the request had it at 9
    EXPECT_EQ(den, 2.5);
    EXPECT_EQ(jerk, 30);
    // Changing the scale must replace the ratio in the stored record and keep the master, which is
    // still 1 below.
    ASSERT_EQ(QXTOB_Gear_UpdateScale(kConn, 3, 3.0, 4.0, 1, 2, 3), 0);
    ASSERT_EQ(QXTOB_Gear_InRead(kConn, 3, &master, &src, &num, &den, &acc, &dec, &jerk, &mode), 0);
    EXPECT_EQ(num, 3.0);
    EXPECT_EQ(den, 4.0);
    EXPECT_EQ(master, 1);

    // The nine values are 1 to 9, all different, so two swapped fields cannot go unnoticed.
    ASSERT_EQ(QXTOB_Gear_InPos(kConn, 5, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1), 0);
    double v[9] = {};
    ASSERT_EQ(QXTOB_Gear_InPosRead(kConn, 5, &master, &src, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                   &v[8], &mode),
              0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i], i + 1);
    EXPECT_EQ(mode, 1);

    // Starts at a value that is neither expected state, so a call that reports success without
    // writing the result fails the test.
    uint16_t state = 9;
    ASSERT_EQ(QXTOB_Gear_GetState(kConn, 5, &state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(QXTOB_Gear_Out(kConn, 5), 0);
    ASSERT_EQ(QXTOB_Gear_GetState(kConn, 5, &state), 0);
    EXPECT_EQ(state, 0);
    coupling.set_gear_aborted(5, 1);
    ASSERT_EQ(QXTOB_Gear_GetAbortedState(kConn, 5, &state), 0);
    EXPECT_EQ(state, 1);

    // A short reply leaves every out-value alone.
    sim.script(cmd::kGearInRead, Reply::ok(Bytes(20, 0)));
    // The marker 77 shows whether the call writes before it has checked the length. Twenty bytes
    // cannot hold the five doubles of a full record, so status 18 is expected.
    master = 77;
    EXPECT_EQ(QXTOB_Gear_InRead(kConn, 3, &master, &src, &num, &den, &acc, &dec, &jerk, &mode), 18);
    EXPECT_EQ(master, 77);
}

TEST_F(TableEncoderTest, AxisSettingsDecoded) {
    ASSERT_EQ(QXTOB_Gear_SetFollowProfile(kConn, 3, 1, 2), 0);
    uint16_t enable = 0, master = 0;
    ASSERT_EQ(QXTOB_Gear_GetFollowProfile(kConn, 3, &enable, &master), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(master, 2);
    // Both out-pointers are optional in this read.
    EXPECT_EQ(QXTOB_Gear_GetFollowProfile(kConn, 3, nullptr, nullptr), 0);

    ASSERT_EQ(QXTOB_Axis_SetGrantErrorProtect(kConn, 4, 1, 0.25, 0.75), 0);
    double dstp = 0, emg = 0;
    ASSERT_EQ(QXTOB_Axis_GetGrantErrorProtect(kConn, 4, &enable, &dstp, &emg), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(dstp, 0.25);
    EXPECT_EQ(emg, 0.75);

    // Conflict configuration: the bytes widened into u16.
    sim.script(cmd::kGetConflictConfig, Reply::ok(cat({{0xFE, 0x02, 0x01, 0x00, 0x03},
                                                       le64(std::bit_cast<uint64_t>(1.5)),
                                                       le64(std::bit_cast<uint64_t>(2.5))})));
    // The scripted reply holds five single bytes followed by two little-endian doubles. 0xFE must
    // arrive as 254, so the widening has to leave the upper byte zero and not extend a sign.
    uint16_t a0 = 0, a1 = 0, d0 = 0, d1 = 0, stop = 0;
    double home = 0, dist = 0;
    ASSERT_EQ(QXTOB_Axis_GetConflictConfig(kConn, &a0, &a1, &d0, &d1, &stop, &home, &dist), 0);
    EXPECT_EQ(a0, 0xFE);
    EXPECT_EQ(a1, 2);
    EXPECT_EQ(d0, 1);
    EXPECT_EQ(d1, 0);
    EXPECT_EQ(stop, 3);
    EXPECT_EQ(home, 1.5);
    EXPECT_EQ(dist, 2.5);
    EXPECT_EQ(last(cmd::kGetConflictConfig), Golden(7, 487).bytes());
}

TEST_F(TableEncoderTest, HandwheelListsDecoded) {
    const uint16_t axes[3] = {4, 5, 6};
    ASSERT_EQ(QXTOB_Handwheel_SetAxisList(kConn, 1, 3, axes), 0);
    uint16_t n = 0;
    // The read call takes no capacity argument, so the array is given the full kHandwheelListMax
    // entries.
    uint16_t list[kHandwheelListMax] = {};
    ASSERT_EQ(QXTOB_Handwheel_GetAxisList(kConn, 1, &n, list), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(list[2], 6);
    // The count is required here, unlike the optional out-pointers of other reads: without it the
    // caller could not tell how many entries of the list are valid.
    EXPECT_EQ(QXTOB_Handwheel_GetAxisList(kConn, 1, nullptr, list), 2);

    // A count beyond what the reply carries.
    sim.script(cmd::kHandwheelGetAxisList, Reply::ok({5, 1, 2}));
    // The scripted reply announces five axes but carries two. The count is reset first to show
    // that a rejected reply does not leave a false number behind.
    n = 0;
    EXPECT_EQ(QXTOB_Handwheel_GetAxisList(kConn, 1, &n, list), 18);
    EXPECT_EQ(n, 0);

    // The two ratios sit on either side of the one-byte limit. The request carries just the start
    // 255 and the count 2, so the second ratio is reached although its index 256 would not fit the
    // field.
    coupling.set_handwheel_ratio(0, 255, 250);
    coupling.set_handwheel_ratio(0, 256, -1);
    double r[2] = {};
    ASSERT_EQ(QXTOB_Handwheel_GetRatioList(kConn, 0, 255, 2, r), 0);
    EXPECT_EQ(r[0], 2.5);
    EXPECT_EQ(r[1], -0.01);
    // Ratios need 4N bytes from data byte 4.
    sim.script(cmd::kHandwheelGetRatioList, Reply::ok(Bytes(11, 0)));
    // Two ratios need 4 + 4 * 2 = 12 data bytes; the scripted reply has 11, one too few.
    EXPECT_EQ(QXTOB_Handwheel_GetRatioList(kConn, 0, 255, 2, r), 18);

    ASSERT_EQ(QXTOB_Handwheel_SetMode(kConn, 1, 3), 0);
    uint16_t mode = 0, option = 0;
    ASSERT_EQ(QXTOB_Handwheel_GetMode(kConn, &mode, &option), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(option, 3);
    ASSERT_EQ(QXTOB_Handwheel_SetIndex(kConn, 2, 4), 0);
    ASSERT_EQ(QXTOB_Handwheel_GetIndex(kConn, &mode, nullptr), 0);
    EXPECT_EQ(mode, 2);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A PTT frame as a peer might send it: number, n and total length chosen by the test.
int32_t raw_ptt_frame(uint16_t conn, uint16_t number, uint8_t n, size_t length) {
    NetRequest request(cmd::kTablePtt);
    // length is that of the whole frame, including its 6-byte head, so it must be at least 10 for
    // the fields written next; below 6 the subtraction would wrap around.
    request.args().skip(length - 6);
    // Offsets count from the start of the frame. The table number is fixed at 2, so callers must
    // have started table 2.
    request.args().bytes_writer().u16(6, number).u8(8, 2).u8(9, n);
    return transact(conn, request);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Pins the rules by which the model accepts frames, since the encoder tests lean on it. With 60
// points, frame 0 must be full, and 0xFFFF is refused while more than its n points remain. With 30
// points the single frame must carry 0xFFFF and not 0. Lengths 250 and 370 are both valid, one for
// each position form.
TEST_F(TableEncoderTest, SimulatorRefusesFramesThatDoNotFit) {
    struct Case {
        const char* name;
        uint32_t count;
        uint16_t number;
        uint8_t n;
        size_t length;
        int32_t status;
    } cases[] = {
        {"in order", 60, 0, 30, 250, 0},
        {"skips frame 0", 60, 1, 30, 250, 2},
        {"wrong length", 60, 0, 30, 251, 2},
        {"middle frame not full", 60, 0, 29, 250, 2},
        {"last frame short of what remains", 60, 0xFFFF, 30, 250, 2},
        {"last frame with what remains", 30, 0xFFFF, 30, 370, 0},
        {"middle frame that would be the last", 30, 0, 30, 250, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the table anew for each case, so a frame accepted by an earlier case does not
        // change which number or count is expected next.
        ASSERT_EQ(QXTOB_Table_StartPtt(kConn, 2, c.count), 0);
        EXPECT_EQ(raw_ptt_frame(kConn, c.number, c.n, c.length), c.status);
    }
    // Without a header no frame is taken.
    ASSERT_EQ(QXTOB_Table_StartPvt(kConn, 2, 30), 0);
    EXPECT_EQ(raw_ptt_frame(kConn, 0xFFFF, 30, 250), 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
