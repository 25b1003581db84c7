// Point moves with the profile in the call: the host clamps, the rounding of the t-move target,
// the no-move case, the busy refusal and the profile cache.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "front_fixture.h"
#include "motionhost/kar.h"

using mh::test::field;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class PointMoves : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        // The extended moves are accepted; the axis model does not run them.
        for (uint16_t id : {256, 257, 265, 269, 448, 449, 481, 671, 829, 830, 831, 832}) firmware().script(id, {});
    }
    // The seven i32 of a 36-byte extended move, from +8.
    std::array<int32_t, 7> ext36(const mh::sim::CardRequestRecord& r) {
        std::array<int32_t, 7> v{};
        for (size_t i = 0; i < v.size(); ++i) v[i] = field<int32_t>(r.bytes, 8 + 4 * i);
        return v;
    }
    std::vector<mh::sim::CardRequestRecord> requests_of(uint16_t command) {
        std::vector<mh::sim::CardRequestRecord> out;
        for (const auto& r : requests())
            if (r.command == command) out.push_back(r);
        return out;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// kar_pmove_extern (clamp A) and kar_pmove_extern_acc (clamp B), as command 256 carries them:
// dist, Min_Vel x 1000, Max_Vel x 1000, stop_Vel x 1000, acc, dec, s.
TEST_F(PointMoves, ExternClampsTable) {
    struct Case {
        const char* what;
        bool rates;  // kar_pmove_extern_acc: Tacc and Tdec are the rates Acc and Dec
        double dist, min_vel, max_vel, tacc, tdec, stop_vel, s_para;
        uint16_t status;
        std::array<int32_t, 7> sent;
    };
    const Case cases[] = {
        {"maximum below 1 becomes 1", false, 1000.9, 100, 0.5, 0.1, 0.1, 50, 0, 0, {1000, 1000, 1000, 1000, 0, 0, 0}},
        {"a ramp below 1/s^2 vanishes", false, 0, 100, 100.5, 1, 1, 0, 0, 0, {0, 100500, 100500, 0, 0, 100, 0}},
        {"times below 1 ms become 1 ms",
         false,
         -12.7,
         0,
         1000,
         0,
         -1,
         0,
         0,
         0,
         {-12, 0, 1000000, 0, 1000000, 1000000, 0}},
        {"maximum above 4000000 is refused in thousandths", false, 10, 0, 5e6, 1, 1, 0, 0, 2, {}},
        {"a maximum whose thousandths fit",
         false,
         10,
         0,
         2147483.0,
         1,
         1,
         0,
         0,
         0,
         {10, 0, 2147483000, 0, 2147483, 2147483, 0}},
        {"a maximum whose thousandths do not fit", false, 10, 0, 2147483.648, 1, 1, 0, 0, 2, {}},
        {"start speed beyond 32 bits", false, 10, -3e6, 1000, 1, 1, 0, 0, 2, {}},
        {"S time of 0.8 s is cut to 500 ms", false, 5, 0, 100, 1, 1, 0, 0.8, 0, {5, 0, 100000, 0, 100, 100, 500}},
        {"S time of a negative parameter", false, 5, 0, 100, 1, 1, 0, -0.2, 0, {5, 0, 100000, 0, 100, 100, 200}},
        {"start and stop above the maximum", false, 5, 300, 200, 1, 1, 400, 0, 0, {5, 200000, 200000, 200000, 0, 0, 0}},
        {"rates below 1 become 1", true, 7, 10, 100, 0.5, -5, 20, 0, 0, {7, 10000, 100000, 20000, 1, 1, 0}},
        {"rates kept, maximum clamped", true, 7, 10, 0.2, 300, 400, 20, 0.3, 0, {7, 1000, 1000, 1000, 300, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        const uint16_t status =
            c.rates ? kar_pmove_extern_acc(0, 1, c.dist, c.min_vel, c.max_vel, c.tacc, c.tdec, c.stop_vel, c.s_para, 0)
                    : kar_pmove_extern(0, 1, c.dist, c.min_vel, c.max_vel, c.tacc, c.tdec, c.stop_vel, c.s_para, 0);
        EXPECT_EQ(status, c.status);
        const auto sent = requests_of(256);
        if (c.status != 0) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(field<uint16_t>(sent[0].bytes, 0), 36);
        EXPECT_EQ(sent[0].bytes[6], 1);
        EXPECT_EQ(sent[0].bytes[7], 0);
        EXPECT_EQ(ext36(sent[0]), c.sent);
    }
}

// kar_t_pmove_extern rounds the target half away from zero and truncates the middle position.
TEST_F(PointMoves, TargetRounding) {
    struct Case {
        double mid, target;
        int32_t sent_mid, sent_target;
    };
    for (const Case& c : {Case{2.9, 2.5, 2, 3}, Case{-2.9, -2.5, -2, -3}, Case{0, 0.4999, 0, 0}, Case{1, 7.5, 1, 8}}) {
        SCOPED_TRACE(c.target);
        firmware().clear_requests();
        axes_->set_position(1, 1000);  // never equal to a target here: the move is sent
        ASSERT_EQ(kar_t_pmove_extern(0, 1, c.mid, c.target, 0, 1000, 0, 0.1, 0.1, 1), 0);
        const auto sent = requests_of(257);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(field<int32_t>(sent[0].bytes, 8), c.sent_mid);
        EXPECT_EQ(field<int32_t>(sent[0].bytes, 12), c.sent_target);
    }
}

// The no-move case returns 0 and sends nothing; the pulse extern move then writes no log line,
// the t-move logs it like any other return.
TEST_F(PointMoves, NoMoveLoggedAsThePartSays) {
    mh::test::set_output_enable(OutputEnable::kOne);
    axes_->set_position(1, 250);
    output_.clear();
    EXPECT_EQ(kar_pmove_extern_acc(0, 1, 250, 0, 100, 10, 10, 0, 0, 1), 0);
    EXPECT_EQ(kar_pmove_extern_acc(0, 1, 0, 0, 100, 10, 10, 0, 0, 0), 0);
    EXPECT_TRUE(output_.lines().empty());
    EXPECT_TRUE(requests_of(256).empty());

    EXPECT_EQ(kar_t_pmove_extern(0, 1, 100, 250.2, 0, 100, 0, 0.1, 0.1, 1), 0);  // rounds to 250
    EXPECT_TRUE(requests_of(257).empty());
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_t_pmove_extern:CardNo:0,axis:1,MidPos:100.000000,"
              "TargetPos:250.000000,Min_Vel:0.000000,Max_Vel:100.000000,stop_Vel:0.000000,"
              "acc:0.100000,dec:0.100000,posi_mode:1,return:0\r\n");
    // A mode other than 0 and 1 is never "no move".
    firmware().clear_requests();
    EXPECT_EQ(kar_pmove_extern_acc(0, 1, 0, 0, 100, 10, 10, 0, 0, 2), 0);
    EXPECT_EQ(requests_of(256).size(), 1u);
}

// A move of an axis still moving after a second look is refused with 4 and the Err4 line.
TEST_F(PointMoves, BusyRefusalWithItsDiagnosticLine) {
    axes_->set_position(3, 1234);
    axes_->hold(3, true);
    ASSERT_EQ(kar_pmove(0, 3, 100, 0), 0);  // starts the move, held busy
    axes_->publish();
    firmware().clear_requests();
    output_.clear();
    EXPECT_EQ(kar_pmove_extern_acc(0, 3, 10, 0, 100, 10, 10, 0, 0, 0), 4);
    EXPECT_EQ(kar_t_pmove_extern(0, 3, 5, 10, 0, 100, 0, 0.1, 0.1, 0), 4);
    EXPECT_EQ(kar_t_pmove_extern_softlanding(0, 3, 5, 10, 0, 100, 0, 10, 50, 0, 0.1, 0.1, 0), 4);
    EXPECT_TRUE(requests_of(256).empty());
    EXPECT_TRUE(requests_of(257).empty());
    EXPECT_TRUE(requests_of(265).empty());
    const auto lines = output_.lines();
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& l : lines)
        if (l.rfind("Err4", 0) == 0) {
            EXPECT_EQ(l, "Err4 q7216_pmove run CardNo=0,axis=3,CurPos=1234\r\n");
        }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Err4", 0) == 0; }),
              3);
    axes_->hold(3, false);
    settle(3);
}

// A posi_mode beyond the byte of the 36-byte move is refused before the busy check and the
// position read: nothing is sent.
TEST_F(PointMoves, PosiModeBeyondItsByteSendsNothing) {
    firmware().clear_requests();
    EXPECT_EQ(kar_pmove_extern_acc(0, 1, 10, 0, 100, 10, 10, 0, 0, 257), 2);
    EXPECT_EQ(kar_t_pmove_extern(0, 1, 5, 10, 0, 100, 0, 0.1, 0.1, 257), 2);
    EXPECT_TRUE(requests().empty());
}

// The soft landing and the checked soft start judge every value before the busy check's
// request: with the axis held busy, a value they refuse gives 2, where a busy refusal (4, with
// its Err4 line) would show that the card was asked first.
TEST_F(PointMoves, SoftMovesCheckEveryValueBeforeTheBusyCheck) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    using Soft = uint16_t (*)(uint16_t, uint16_t, double, double, double, double, double, uint32_t, double, double,
                              double, double, uint16_t);
    struct Case {
        const char* name;
        Soft call;
        double mid, max_vel, acc_time;
        uint16_t posi_mode;
    };
    const Case cases[] = {
        {"landing, NaN position", kar_t_pmove_extern_softlanding, nan, 100, 0.1, 0},
        {"landing, infinite speed", kar_t_pmove_extern_softlanding, 5, inf, 0.1, 0},
        {"landing, NaN time", kar_t_pmove_extern_softlanding, 5, 100, nan, 0},
        {"landing, posi_mode 256", kar_t_pmove_extern_softlanding, 5, 100, 0.1, 256},
        {"start, NaN position", kar_t_pmove_extern_softstart, nan, 100, 0.1, 0},
        {"start, infinite speed", kar_t_pmove_extern_softstart, 5, inf, 0.1, 0},
        {"start, posi_mode 256", kar_t_pmove_extern_softstart, 5, 100, 0.1, 256},
    };
    for (const bool newer : {false, true}) {
        if (newer) make_newer();
        axes_->hold(3, true);
        ASSERT_EQ(kar_pmove_unit(0, 3, 100, 0), 0);  // starts the move, held busy
        axes_->publish();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (newer ? ", newer card" : ", older card"));
            firmware().clear_requests();
            output_.clear();
            EXPECT_EQ(c.call(0, 3, c.mid, 10, 0, c.max_vel, 0, 10, 50, 0, c.acc_time, 0.1, c.posi_mode), 2);
            EXPECT_TRUE(requests().empty());
            for (const std::string& l : output_.lines()) EXPECT_NE(l.rfind("Err4", 0), 0u) << l;
        }
        axes_->hold(3, false);
        settle(3);
    }
}

// The unit extern moves send s_para as given and keep its whole part as the 16-bit S-curve time
// of the axis: one the cache cannot hold is refused before anything is sent, so the S-curve
// moves never send a wrapped time.
TEST_F(PointMoves, SCurveTimeBeyondItsCacheIsRefused) {
    using Unit = uint16_t (*)(uint16_t, uint16_t, double, double, double, double, double, double, double, uint16_t);
    struct Case {
        const char* name;
        Unit call;
        uint16_t command;
        double s_para;
        uint16_t status;
        uint16_t kept;  // the cache after the call (it starts at 7)
    };
    const Case cases[] = {
        {"448, 65535.9", kar_pmove_extern_unit, 448, 65535.9, 0, 65535},
        {"448, 70000.9", kar_pmove_extern_unit, 448, 70000.9, 2, 7},
        {"448, -0.5", kar_pmove_extern_unit, 448, -0.5, 0, 0},
        {"448, -3.7", kar_pmove_extern_unit, 448, -3.7, 2, 7},
        {"449, 65536", kar_pmove_extern_acc_unit, 449, 65536.0, 2, 7},
        {"449, 12.5", kar_pmove_extern_acc_unit, 449, 12.5, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().m_awPmvSPara[1] = 7;
        firmware().clear_requests();
        EXPECT_EQ(c.call(0, 1, 10, 1, 2, 1, 1, 1, c.s_para, 0), c.status);
        EXPECT_EQ(requests_of(c.command).size(), c.status == 0 ? 1u : 0u);
        if (c.status != 0) {
            EXPECT_TRUE(requests().empty());
        }
        EXPECT_EQ(ctx().m_awPmvSPara[1], c.kept);
    }
}

// The profile cache: written by a successful move, untouched after a failed one and on a card
// that numbers its axes as bus axes.
TEST_F(PointMoves, CacheUntouchedAfterAFailureOrOnABusAxisCard) {
    auto& c = ctx();
    const auto cached = [&] {
        return std::array<double, 6>{c.m_adPmvMinVel[1], c.m_adPmvMaxVel[1], c.m_adPmvStopVel[1],
                                     c.m_adPmvAcc[1],    c.m_adPmvDec[1],    static_cast<double>(c.m_awPmvSPara[1])};
    };
    ASSERT_EQ(kar_pmove_extern(0, 1, 10, 100, 1100, 0.5, 0.25, 200, 0.3, 0), 0);
    EXPECT_EQ(cached(), (std::array<double, 6>{100, 1100, 200, 2000, 3600, 300}));

    firmware().script_once(256, {5, {}});
    EXPECT_EQ(kar_pmove_extern(0, 1, 10, 1, 2, 1, 1, 1, 0.1, 0), 5);
    firmware().script_once(448, {5, {}});
    EXPECT_EQ(kar_pmove_extern_unit(0, 1, 10, 1, 2, 1, 1, 1, 0.1, 0), 5);
    firmware().script_once(269, {5, {}});
    EXPECT_EQ(kar_t_pmove_extern_softstart_unit(0, 1, 1, 2, 1, 2, 1, 5, 3, 1, 1, 1, 0), 5);
    EXPECT_EQ(cached(), (std::array<double, 6>{100, 1100, 200, 2000, 3600, 300}));

    c.m_byBusAxisMode = 1;
    EXPECT_EQ(kar_pmove_extern(0, 1, 10, 1, 2, 1, 1, 1, 0.1, 0), 0);
    EXPECT_EQ(kar_pmove_extern_unit(0, 1, 10, 1, 2, 1, 1, 1, 0.1, 0), 0);
    EXPECT_EQ(kar_t_pmove_extern_softstart_acc(0, 1, 1, 2, 1, 2, 1, 5, 3, 1, 1, 1, 0), 0);
    EXPECT_EQ(cached(), (std::array<double, 6>{100, 1100, 200, 2000, 3600, 300}));

    // The soft cache: first stop speed, the second stage and the times; the S entry is kept.
    c.m_byBusAxisMode = 0;
    ASSERT_EQ(kar_t_pmove_extern_softstart_unit(0, 1, 1, 2, 1, 2, 0.5, 5, 3, 0.25, 0.1, 0.2, 0), 0);
    EXPECT_EQ(cached(), (std::array<double, 6>{0.5, 3, 0.25, 0.1, 0.2, 300}));
}

// Requests that cannot carry what they are given are refused before anything is sent.
TEST_F(PointMoves, RefusedBeforeSending) {
    firmware().clear_requests();
    const double params[10] = {};
    double result[4] = {};
    EXPECT_EQ(kar_pmove_pro_unit(0, 1, 5, 0, 5, params, result), 2);   // no such plan mode
    EXPECT_EQ(kar_pmove_pro_unit(0, 1, 5, 0, 2, nullptr, result), 2);  // no parameters
    const uint16_t axes[20] = {};
    const double targets[20] = {};
    EXPECT_EQ(kar_line_change_pos_unit(0, 0, 20, axes, targets), 18);  // 19 axes fit the request
    EXPECT_EQ(kar_line_change_pos_unit(0, 0, 0, nullptr, nullptr), 0);
    // Speeds whose thousandths do not fit the 32-bit fields of 257 and of 830 on an older card.
    EXPECT_EQ(kar_t_pmove_extern(0, 1, 0, 10, 0, 3e6, 0, 1, 1, 0), 2);
    EXPECT_EQ(kar_t_pmove_extern_acc(0, 1, 0, 10, 0, 3e6, 0, 1, 1, 0), 2);
    EXPECT_EQ(kar_t_pmove_extern_acc(0, 1, 0, 10, std::nan(""), 10, 0, 1, 1, 0), 2);
    EXPECT_TRUE(requests_of(497).empty());
    EXPECT_TRUE(requests_of(644).empty());
    EXPECT_TRUE(requests_of(257).empty());
    EXPECT_TRUE(requests_of(830).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
