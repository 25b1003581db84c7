// The compare back-ends against a simulated card with moving axes, its IO image and its compare
// model: the output-bit rule per card group, the axis rule, the scaling to thousandths and ms,
// the high-speed compare clear and add per mode, the busy refusal, the readers' statuses, and
// points that a moving axis consumes, switching the output.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "card/compare_model.h"
#include "card/io_model.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

class CompareBackends : public AxisCardTest {
protected:
    void SetUp() override { use(CardKind::kOlder); }
    void use(CardKind kind, uint32_t axes = 8) {
        plug(kind, axes);
        compare_.set_width(kind == CardKind::kOlder   ? sim::AxisWidth::kPulses32
                           : kind == CardKind::kNewer ? sim::AxisWidth::kThousandths64
                                                      : sim::AxisWidth::kUnits64);
        io_.attach(firmware());
        compare_.attach(firmware(), params_, &axes_, &io_);
    }
    // The requests with this id.
    std::vector<std::vector<uint8_t>> all(uint16_t command) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : firmware().requests())
            if (r.command == command) out.push_back(r.bytes);
        return out;
    }

    sim::IoModel io_;
    sim::CompareModel compare_;
};

}  // namespace

TEST_F(CompareBackends, OutputBitRulePerCardGroup) {
    enum class Call { kPoint, kXd, kMulti };
    struct Case {
        const char* name;
        uint32_t type;
        bool platform;
        Call call;
        uint16_t action;
        int32_t actpara;
        uint16_t status;
        int32_t sent;  // actpara on the wire
    };
    const Case cases[] = {
        {"plain 15", 0x9D14, false, Call::kPoint, 1, 15, 0, 16},
        {"plain 16", 0x9D14, false, Call::kPoint, 1, 16, 2, 0},
        {"plain -1 arrives as 0", 0x9D14, false, Call::kPoint, 2, -1, 0, 0},
        {"plain -100", 0x9D14, false, Call::kPoint, 2, -100, 0, -99},
        {"group K -1", 0x8152, false, Call::kPoint, 3, -1, 0, 0},
        {"plain action 4", 0x9D14, false, Call::kPoint, 4, 99, 0, 99},
        {"group K 20", 0x8152, false, Call::kPoint, 3, 20, 0, 21},
        {"group K 21", 0x9A1E, false, Call::kPoint, 5, 21, 2, 0},
        {"platform off group K", 0x8152, true, Call::kPoint, 1, 16, 2, 0},
        {"XD 16", 0x9D14, false, Call::kXd, 8, 16, 0, 17},
        {"XD 17", 0x9D14, false, Call::kXd, 8, 17, 2, 0},
        {"XD -1", 0x9D14, false, Call::kXd, 8, -1, 0, 0},
        {"multi unlimited", 0x9D14, false, Call::kMulti, 14, 100, 0, 101},
        {"multi group K", 0x8153, false, Call::kMulti, 14, 21, 2, 0},
        {"multi -1", 0x8153, false, Call::kMulti, 14, -1, 0, 0},
        {"multi action 9", 0x8153, false, Call::kMulti, 9, 77, 0, 77},
    };
    for (const Case& c : cases) {
        ctx().m_dwCardType = c.type;
        ctx().m_dwPlatform = c.platform ? card::kPlatform7339 : 0;
        clear_requests();
        uint16_t status = 0;
        uint16_t id = 87;
        switch (c.call) {
            case Call::kPoint: status = q7216_compare_add_point(kCard, 1, 500, 1, c.action, c.actpara); break;
            case Call::kXd: status = q9862_compare_add_point_XD(kCard, 1, 500, 1, c.action, c.actpara, 7); break;
            case Call::kMulti:
                status = q7216_compare_add_point_multi(kCard, 1, 500, 1, c.action, c.actpara, 0.5);
                id = 205;
                break;
        }
        EXPECT_EQ(status, c.status) << c.name;
        const auto sent = all(id);
        if (c.status != 0) {
            EXPECT_TRUE(firmware().requests().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(field_at<int32_t>(sent[0], 12), c.sent) << c.name;
    }
    // The two-axis point of the older set takes the same rule.
    const uint16_t axes[2] = {0, 1}, dirs[2] = {1, 1};
    const int32_t pos[2] = {10, 20};
    ctx().m_dwCardType = 0x9D14;
    ctx().m_dwPlatform = 0;
    EXPECT_EQ(q7216_compare_add_point_ex(kCard, axes, pos, dirs, 1, 16), 2);
    clear_requests();
    ASSERT_EQ(q7216_compare_add_point_ex(kCard, axes, pos, dirs, 1, 15), 0);
    EXPECT_EQ(field_at<int32_t>(all(111).at(0), 16), 16);
    clear_requests();
    ASSERT_EQ(q7216_compare_add_point_ex(kCard, axes, pos, dirs, 1, -1), 0);
    EXPECT_EQ(field_at<int32_t>(all(111).at(0), 16), 0);
}

TEST_F(CompareBackends, AxisRuleOfThePointCalls) {
    struct Case {
        uint8_t bus_mode;
        uint8_t axis_num;
        uint16_t axis;
        uint16_t status;
    };
    const Case cases[] = {
        {0, 8, 63, 0}, {0, 8, 64, 2}, {0, 8, 255, 0}, {0, 8, 254, 2}, {1, 8, 200, 0}, {0, 129, 0, 2}, {1, 129, 0, 0},
    };
    for (const Case& c : cases) {
        ctx().m_byBusAxisMode = c.bus_mode;
        ctx().m_byAxisNum = c.axis_num;
        EXPECT_EQ(q7216_compare_add_point(kCard, c.axis, 1, 1, 0, 0), c.status) << int(c.axis);
        EXPECT_EQ(q7216_compare_clear_points(kCard, c.axis), c.status) << int(c.axis);
        EXPECT_EQ(q9623_compare_add_point(kCard, c.axis, 1, 1, 0, 0), c.status) << int(c.axis);
    }
    EXPECT_EQ(q7216_compare_add_point(16, 0, 1, 1, 0, 0), 9);
    // The readers: an axis above 63 (254 in bus-axis mode) but 255 gives 2.
    ctx().m_byBusAxisMode = 0;
    ctx().m_byAxisNum = 8;
    EXPECT_EQ(q7216_compare_get_points_remained(kCard, 64), 2u);
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 64), 2u);
    EXPECT_EQ(q7216_compare_get_points_runned_extern(16, 0), 2u);
}

TEST_F(CompareBackends, ThousandthsAndMilliseconds) {
    use(CardKind::kNewer);
    ASSERT_EQ(q9623_compare_add_point(kCard, 2, 1234, 1, 1, 5), 0);
    const auto add = all(87).at(0);
    EXPECT_EQ(field_at<uint16_t>(add, 0), 24);
    EXPECT_EQ(field_at<int64_t>(add, 8), 1234000);
    EXPECT_EQ(field_at<int32_t>(add, 16), 5);  // actpara unchanged
    const uint16_t axes[2] = {0, 1}, dirs[2] = {1, 0};
    const int32_t pos[2] = {-7, 3};
    ASSERT_EQ(q9623_compare_add_point_ex(kCard, axes, pos, dirs, 1, 5), 0);
    EXPECT_EQ(field_at<int64_t>(all(111).at(0), 8), -7000);
    const uint16_t bad_axes[2] = {0, 8};
    EXPECT_EQ(q9623_compare_add_point_ex(kCard, bad_axes, pos, dirs, 1, 5), 2);
    // On the older command set the same point goes as i32 thousandths: 2147483 pulses still fit,
    // 2147484 gives 2 with nothing sent.
    {
        use(CardKind::kOlder);
        const int32_t edge[2] = {2147483, -2147483}, past[2] = {1, 2147484};
        clear_requests();
        ASSERT_EQ(q9623_compare_add_point_ex(kCard, axes, edge, dirs, 1, 5), 0);
        const auto older = all(111).at(0);
        EXPECT_EQ(field_at<uint16_t>(older, 0), 24);
        EXPECT_EQ(field_at<int32_t>(older, 8), 2147483000);
        EXPECT_EQ(field_at<int32_t>(older, 12), -2147483000);
        clear_requests();
        EXPECT_EQ(q9623_compare_add_point_ex(kCard, axes, past, dirs, 1, 5), 2);
        EXPECT_TRUE(firmware().requests().empty());
        use(CardKind::kNewer);
    }
    ASSERT_EQ(q9623_compare_add_point_new(kCard, 1, -2, 1, 3, 4, 1), 0);
    EXPECT_EQ(field_at<int64_t>(all(1054).at(0), 8), -2000);

    struct Case {
        double times;
        uint16_t status;
        int32_t ms;
    };
    const Case cases[] = {{0, 0, 1}, {0.0005, 0, 1}, {0.0025, 0, 2}, {1.5, 0, 1500}, {NAN, 2, 0}, {3e6, 2, 0}};
    for (const Case& c : cases) {
        clear_requests();
        EXPECT_EQ(q7216_compare_add_point_multi(kCard, 1, 10, 1, 0, 0, c.times), c.status) << c.times;
        if (c.status == 0) {
            EXPECT_EQ(field_at<int32_t>(all(205).at(0), 20), c.ms) << c.times;
        } else {
            EXPECT_TRUE(firmware().requests().empty());
        }
    }
}

TEST_F(CompareBackends, HcmpAddPointPerMode) {
    struct Case {
        uint32_t mode;
        bool knows_377;
        std::vector<uint16_t> commands;  // after the first mode read (outside mode 4 it is read again)
        std::vector<uint32_t> mode_writes;
    };
    const Case cases[] = {
        {0, true, {1, 377, 0}, {}},
        {4, true, {0}, {}},
        {6, true, {1, 0}, {}},
        {2, false, {1, 377, 1, 0, 0, 0}, {0, 2}},  // the parameter-78 toggle: 0 over 2, then 2 back
        {0, false, {1, 377, 1, 0, 0, 0}, {4, 0}},
    };
    for (const Case& c : cases) {
        params_.set(78, 1, c.mode);
        compare_.set_knows_hcmp_clear(c.knows_377);
        ASSERT_EQ(q7216_hcmp_add_point(kCard, 1, 100), 0);
        clear_requests();
        ASSERT_EQ(q7216_hcmp_add_point(kCard, 1, 200), 0);
        auto ids = commands();
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.front(), 1) << c.mode;  // the mode read
        ids.erase(ids.begin());
        EXPECT_EQ(ids, c.commands) << c.mode;
        std::vector<uint32_t> mode_writes;
        for (const auto& [id, index, value] : param_writes())
            if (id == 78) mode_writes.push_back(value);
        EXPECT_EQ(mode_writes, c.mode_writes) << c.mode;
        // Outside modes 4 and 6 the point replaces the unit's points.
        const bool appends = c.mode == 4 || c.mode == 6;
        EXPECT_EQ(compare_.hcmp_points(1), appends ? std::vector<double>({100, 200}) : std::vector<double>({200}));
        compare_.set_knows_hcmp_clear(true);
        ASSERT_EQ(q9623_hcmp_clear_points(kCard, 1), 0);
    }
    // The older engine's clear on a unit in mode 0 writes 4, then 0.
    params_.set(78, 2, 0);
    clear_requests();
    ASSERT_EQ(q7216_hcmp_clear_points(kCard, 2), 0);
    EXPECT_EQ(param_writes(), (std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{{78, 2, 4}, {78, 2, 0}}));
    firmware().script_once(0, sim::CardAnswer{5, {}});
    EXPECT_EQ(q7216_hcmp_clear_points(kCard, 2), 5);
    // A mode the card does not give is never written back: its read's status, nothing written.
    clear_requests();
    firmware().script_once(1, sim::CardAnswer{6, {}});
    EXPECT_EQ(q7216_hcmp_clear_points(kCard, 2), 6);
    EXPECT_TRUE(param_writes().empty());
}

// Adding a point outside the appending modes needs the mode and the clear: a failure of either
// ends the call with its status and the point is not written (it would join the old points).
TEST_F(CompareBackends, PointAddedOnlyAfterTheStepsBeforeIt) {
    const struct {
        const char* what;
        bool knows_377;
        size_t fail_at;              // the request that fails, from 1
        std::vector<uint16_t> sent;  // every request, in order
    } cases[] = {
        {"the first mode read", true, 1, {1}},
        {"the second mode read", true, 2, {1, 1}},
        {"the clear", true, 3, {1, 1, 377}},
        {"the toggle's mode read", false, 4, {1, 1, 377, 1}},
        {"the toggle's first write", false, 5, {1, 1, 377, 1, 0}},
        {"the toggle's write back", false, 6, {1, 1, 377, 1, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        params_.set(78, 1, 0);
        compare_.set_knows_hcmp_clear(k.knows_377);
        clear_requests();
        firmware().fail_request(k.fail_at, sim::StepFault::kStatus);
        EXPECT_EQ(q7216_hcmp_add_point(kCard, 1, 300), sim::kStepFailureStatus);
        firmware().fail_request(0, sim::StepFault::kStatus);
        EXPECT_EQ(commands(), k.sent);
    }
}

TEST_F(CompareBackends, BusyUnitRefusesTheExternConfig) {
    DebugCapture capture;
    params_.set(78, 1, 0x14);
    clear_requests();
    EXPECT_EQ(q7216_set_cmp_config_extern(kCard, 1, 2, 3, 4, 500), 22);
    EXPECT_TRUE(param_writes().empty());
    bool logged = false;
    for (const std::string& l : capture.lines())
        logged =
            logged || l.find("Err10 q7216_set_cmp_config_extern CardNo:3 axis:1  return:22\r\n") != std::string::npos;
    EXPECT_TRUE(logged);
    params_.set(78, 1, 0x04);
    ASSERT_EQ(q7216_set_cmp_config_extern(kCard, 1, 2, 3, 4, 500), 0);
    EXPECT_EQ(param_writes(), (std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{
                                  {90, 1, 2}, {81, 1, 3}, {76, 1, 4}, {82, 1, 500}}));
    uint16_t cmp_axis = 0, mode = 0, source = 0;
    int32_t time = 0;
    ASSERT_EQ(q7216_get_cmp_config_extern(kCard, 1, &cmp_axis, &mode, &source, &time), 0);
    EXPECT_EQ(time, 500);
    EXPECT_EQ(q7216_set_cmp_config_extern(kCard, 8, 2, 3, 4, 500), 2);
    // The distance of the extended configuration is 16 bits on the card.
    clear_requests();
    EXPECT_EQ(q7216_hcmp_set_config_ex(kCard, 1, 2, 3, 1, 0, 65536, 40), 2);
    EXPECT_EQ(q7216_hcmp_set_config_ex(kCard, 1, 2, 3, 1, 0, -1, 40), 2);
    EXPECT_TRUE(param_writes().empty());
    ASSERT_EQ(q7216_hcmp_set_config_ex(kCard, 1, 2, 3, 1, 5, 65535, 40), 0);
    EXPECT_EQ(std::get<2>(param_writes().back()), 65535u);
    // The stop at the first failing write.
    clear_requests();
    firmware().script_once(0, sim::CardAnswer{});
    firmware().script_once(0, sim::CardAnswer{7, {}});
    EXPECT_EQ(q7216_hcmp_set_config(kCard, 1, 2, 3, 1, 40), 7);
    EXPECT_EQ(all(0).size(), 2u);
}

// A byte value one past its field is refused before the first request: no parameter of the
// unit is written (nor its mode read), so the card is never left half configured. The same call
// with 255 goes out.
TEST_F(CompareBackends, ByteValuesRefusedBeforeTheFirstRequest) {
    const struct {
        const char* name;
        uint16_t (*wide)();  // one value at 256
        uint16_t (*fits)();  // the same value at 255
    } cases[] = {
        {"cmp_config logic", [] { return q7216_set_cmp_config(kCard, 3, -7, 0x11, 256); },
         [] { return q7216_set_cmp_config(kCard, 3, -7, 0x11, 255); }},
        {"cmp_config source", [] { return q7216_set_cmp_config(kCard, 3, -7, 256, 0x22); },
         [] { return q7216_set_cmp_config(kCard, 3, -7, 255, 0x22); }},
        {"CMP pin enable", [] { return q7216_config_CMP_PIN(kCard, 3, 256); },
         [] { return q7216_config_CMP_PIN(kCard, 3, 255); }},
        {"extern cmp_axis", [] { return q7216_set_cmp_config_extern(kCard, 3, 256, 5, 6, -9); },
         [] { return q7216_set_cmp_config_extern(kCard, 3, 255, 5, 6, -9); }},
        {"extern config_mode", [] { return q7216_set_cmp_config_extern(kCard, 3, 2, 256, 6, -9); },
         [] { return q7216_set_cmp_config_extern(kCard, 3, 2, 255, 6, -9); }},
        {"extern source", [] { return q7216_set_cmp_config_extern(kCard, 3, 2, 5, 256, -9); },
         [] { return q7216_set_cmp_config_extern(kCard, 3, 2, 5, 255, -9); }},
        {"hcmp axis", [] { return q7216_hcmp_set_config(kCard, 1, 256, 4, 5, -100); },
         [] { return q7216_hcmp_set_config(kCard, 1, 255, 4, 5, -100); }},
        {"hcmp source", [] { return q7216_hcmp_set_config(kCard, 1, 3, 256, 5, -100); },
         [] { return q7216_hcmp_set_config(kCard, 1, 3, 255, 5, -100); }},
        {"hcmp logic", [] { return q7216_hcmp_set_config(kCard, 1, 3, 4, 256, -100); },
         [] { return q7216_hcmp_set_config(kCard, 1, 3, 4, 255, -100); }},
        {"hcmp_ex logic", [] { return q7216_hcmp_set_config_ex(kCard, 1, 3, 4, 256, 6, 77, 8); },
         [] { return q7216_hcmp_set_config_ex(kCard, 1, 3, 4, 255, 6, 77, 8); }},
        {"hcmp_ex mode", [] { return q7216_hcmp_set_config_ex(kCard, 1, 3, 4, 5, 256, 77, 8); },
         [] { return q7216_hcmp_set_config_ex(kCard, 1, 3, 4, 5, 255, 77, 8); }},
        {"hcmp add point unit", [] { return q7216_hcmp_add_point(kCard, 256, 5); },
         [] { return q7216_hcmp_add_point(kCard, 255, 5); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clear_requests();
        EXPECT_EQ(k.wide(), 2);
        EXPECT_TRUE(firmware().requests().empty());
        k.fits();
        EXPECT_FALSE(firmware().requests().empty());
    }
}

// A compare unit or axis becomes a parameter index, of which the card keeps a byte: 255 goes out
// as the tables lay the requests out (get 10 bytes: +6 id, +8 index; set 16 bytes: +6 id, +8
// index, +12 the value), 256 gives 2 before the first request of the call. The linear setting's
// second value goes with the axis's bit 7 set, so its axis stops at 127.
TEST_F(CompareBackends, IndexBeyondAByteRefusedBeforeTheFirstRequest) {
    const auto get = [](uint16_t id, uint16_t index) { return Packet(10, 1).u16(6, id).u16(8, index).bytes(); };
    const auto set = [](uint16_t id, uint16_t index, uint32_t value) {
        return Packet(16, 0).u16(6, id).u16(8, index).u32(12, value).bytes();
    };
    uint16_t u = 0;
    int32_t i = 0, j = 0;
    const struct {
        const char* name;
        std::function<uint16_t(uint16_t)> call;  // the export with the unit or axis given
        uint16_t edge;                           // the largest that goes out
        std::vector<std::vector<uint8_t>> sent;  // its requests
    } cases[] = {
        {"hcmp_set_mode", [](uint16_t n) { return q7216_hcmp_set_mode(kCard, n, 3); }, 255, {set(78, 255, 3)}},
        {"hcmp_get_mode", [&](uint16_t n) { return q7216_hcmp_get_mode(kCard, n, &u); }, 255, {get(78, 255)}},
        {"hcmp_set_config",
         [](uint16_t n) { return q7216_hcmp_set_config(kCard, n, 2, 3, 1, -40); },
         255,
         {set(90, 255, 2), set(82, 255, 0xFFFFFFD8), set(76, 255, 3), set(77, 255, 1)}},
        {"hcmp_get_config",
         [&](uint16_t n) { return q7216_hcmp_get_config(kCard, n, &u, &u, &u, &i); },
         255,
         {get(90, 255), get(82, 255), get(76, 255), get(77, 255)}},
        {"hcmp_set_config_ex",
         [](uint16_t n) { return q7216_hcmp_set_config_ex(kCard, n, 2, 3, 1, 6, 0x1234, 40); },
         255,
         {set(90, 255, 2), set(82, 255, 40), set(76, 255, 3), set(77, 255, 1), set(81, 255, 6), set(227, 255, 0x1234)}},
        {"hcmp_set_liner",
         [](uint16_t n) { return q7216_hcmp_set_liner(kCard, n, -7, 9); },
         255,
         {set(115, 255, 0xFFFFFFF9), set(114, 255, 9)}},
        {"hcmp_get_liner",
         [&](uint16_t n) { return q7216_hcmp_get_liner(kCard, n, &i, &j); },
         255,
         {get(115, 255), get(114, 255)}},
        // The mode the first row set (3) read, 0 written over it, 3 written back.
        {"hcmp_clear_points",
         [](uint16_t n) { return q7216_hcmp_clear_points(kCard, n); },
         255,
         {get(78, 255), set(78, 255, 0), set(78, 255, 3)}},
        {"hcmp_set_enable_extern",
         [](uint16_t n) { return q7216_hcmp_set_enable_extern(kCard, n, 1); },
         255,
         {set(218, 255, 1)}},
        {"hcmp_get_enable_extern",
         [&](uint16_t n) { return q7216_hcmp_get_enable_extern(kCard, n, &u); },
         255,
         {get(218, 255)}},
        {"set_CmpLiner",
         [](uint16_t n) { return q7216_set_CmpLiner(kCard, n, -5, 6); },
         127,
         {set(75, 127, 0xFFFFFFFB), set(75, 255, 6)}},
        {"get_CmpLiner_extern",
         [&](uint16_t n) { return q7216_get_CmpLiner_extern(kCard, n, &i, &j); },
         127,
         {get(75, 127), get(75, 255)}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clear_requests();
        EXPECT_EQ(k.call(k.edge), 0);
        std::vector<std::vector<uint8_t>> sent;
        for (const auto& r : firmware().requests()) sent.push_back(r.bytes);
        EXPECT_EQ(sent, k.sent);
        for (const uint16_t beyond : {static_cast<uint16_t>(k.edge + 1), uint16_t{300}}) {
            clear_requests();
            EXPECT_EQ(k.call(beyond), 2) << beyond;
            EXPECT_TRUE(firmware().requests().empty()) << beyond;
        }
    }
}

// Both values of the linear setting are read (75 with the axis, then with the axis or 0x80)
// before either is handed over: a failed second read leaves the first as it was too.
TEST_F(CompareBackends, LinerReadHandsOverBothOrNeither) {
    firmware().script_once(1, sim::CardAnswer{0, {0x05, 0x00, 0x00, 0x00}});
    firmware().script_once(1, sim::CardAnswer{7, {}});
    clear_requests();
    int32_t first = 0x5A5A, second = 0x5A5A;
    EXPECT_EQ(q7216_get_CmpLiner_extern(kCard, 3, &first, &second), 7);
    EXPECT_EQ(first, 0x5A5A);
    EXPECT_EQ(second, 0x5A5A);
    const auto reads = all(1);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(field_at<uint16_t>(reads[0], 6), 75);
    EXPECT_EQ(field_at<uint16_t>(reads[0], 8), 3);
    EXPECT_EQ(field_at<uint16_t>(reads[1], 6), 75);
    EXPECT_EQ(field_at<uint16_t>(reads[1], 8), 0x83);
    firmware().script_once(1, sim::CardAnswer{0, {0x05, 0x00, 0x00, 0x00}});
    firmware().script_once(1, sim::CardAnswer{0, {0xFE, 0xFF, 0xFF, 0xFF}});
    EXPECT_EQ(q7216_get_CmpLiner_extern(kCard, 3, &first, &second), 0);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, -2);
}

TEST_F(CompareBackends, ReadersAndTheirStatuses) {
    use(CardKind::kNewer);
    const uint16_t axes[2] = {0, 1}, dirs[2] = {1, 1};
    const int32_t pos[2] = {2, 3};
    ASSERT_EQ(q9623_compare_add_point_ex(kCard, axes, pos, dirs, 0, 0), 0);
    int32_t out[2] = {-1, -1};
    ASSERT_EQ(q7216_compare_get_current_point(kCard, 255, out), 0);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 3);
    // A point that cannot be read gives the read's status and leaves the outputs as they were.
    firmware().script_once(88, sim::CardAnswer{5, {}});
    out[0] = out[1] = 42;
    EXPECT_EQ(q7216_compare_get_current_point(kCard, 255, out), 5);
    EXPECT_EQ(out[0], 42);
    EXPECT_EQ(out[1], 42);
    EXPECT_EQ(q7216_compare_get_current_point(kCard, 64, out), 2);

    // The increment held as f32 on newer cards, the count 0xFFFF after a failed read.
    params_.set(115, 2, std::bit_cast<uint32_t>(-12.75f));
    params_.set(114, 2, 9);
    int32_t inc = 0, count = 0;
    ASSERT_EQ(q7216_hcmp_get_liner(kCard, 2, &inc, &count), 0);
    EXPECT_EQ(inc, -12);
    EXPECT_EQ(count, 9);
    firmware().script_once(1, sim::CardAnswer{});
    firmware().script_once(1, sim::CardAnswer{3, {}});
    ASSERT_EQ(q7216_hcmp_get_liner(kCard, 2, &inc, &count), 0);
    EXPECT_EQ(count, 0xFFFF);
    EXPECT_EQ(q7216_hcmp_set_liner(kCard, 2, 1, -1), 2);

    // The hcmp state in whole units from the wide reply; the older layout has none.
    params_.set(78, 3, 4);
    ASSERT_EQ(q7216_hcmp_add_point(kCard, 3, 2999), 0);
    int32_t remained = 0, current = 0, state = 0;
    ASSERT_EQ(q9623_hcmp_get_current_state(kCard, 3, &remained, &current, &state), 0);
    EXPECT_EQ(remained, 1);
    EXPECT_EQ(current, 2999);
    ctx().m_info[0] = card::kInfoKindLegacy;
    ctx().m_dwCardType = 0x9D14;
    EXPECT_EQ(q9623_hcmp_get_current_state(kCard, 3, &remained, &current, &state), 24);

    // Multi readers: the value, or the card's code when the read fails.
    firmware().script_once(207, sim::CardAnswer{31, {}});
    EXPECT_EQ(q7216_compare_get_current_point_multi(kCard, 1), 31u);
    EXPECT_EQ(q7216_compare_get_current_point_multi(16, 1), 9u);
}

// The linear count (parameter 114) is written as a whole i32 after the increment (115); a count
// below 0 gives 2 before either is sent.
TEST_F(CompareBackends, LinerCountIsWrittenAsAWholeI32) {
    for (int32_t n : {65536, std::numeric_limits<int32_t>::max()}) {
        firmware().clear_requests();
        ASSERT_EQ(q7216_hcmp_set_liner(kCard, 2, -7, n), 0) << n;
        const auto sets = all(0);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0], std::vector<uint8_t>(Packet(16, 0).u16(6, 115).u16(8, 2).i32(12, -7)));
        EXPECT_EQ(sets[1], std::vector<uint8_t>(Packet(16, 0).u16(6, 114).u16(8, 2).i32(12, n)));
    }
    firmware().clear_requests();
    EXPECT_EQ(q7216_hcmp_set_liner(kCard, 2, -7, std::numeric_limits<int32_t>::min()), 2);
    EXPECT_TRUE(firmware().requests().empty());
}

// Little-endian reply bytes laid out by hand.
struct Le {
    std::vector<uint8_t> b;
    explicit Le(size_t n) : b(n, 0) {}
    template <class T>
    Le& at(size_t off, T v) {
        for (size_t i = 0; i < sizeof(T); ++i) b[off + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        return *this;
    }
};

// The current point of command 88 (length 8, the axis at +6): two i32 at reply +12 and +16 on the
// older command set, two i64 thousandths at +12 and +20 on the newer one (truncated to whole
// units, saturated to i32).
TEST_F(CompareBackends, CurrentPointFromHandLaidReplies) {
    struct Case {
        CardKind kind;
        uint16_t axis;
        std::vector<uint8_t> data;  // reply from +12
        int32_t first, second;      // second: -7 when not written
    };
    const Case cases[] = {
        {CardKind::kOlder, 255, Le(8).at(0, int32_t{-2128394905}).at(4, int32_t{0x76543210}).b, -2128394905,
         0x76543210},
        {CardKind::kOlder, 5, Le(8).at(0, int32_t{0x1A2B3C4D}).at(4, int32_t{0x55}).b, 0x1A2B3C4D, -7},
        {CardKind::kNewer, 255, Le(16).at(0, int64_t{1250999896491}).at(8, int64_t{-2500000999}).b, 1250999896,
         -2500000},
        {CardKind::kNewer, 3, Le(16).at(0, int64_t{-1999}).at(8, int64_t{77000}).b, -1, -7},
        {CardKind::kNewer, 255, Le(16).at(0, int64_t{INT64_MAX}).at(8, int64_t{-3000000000000}).b, INT32_MAX,
         INT32_MIN},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.axis);
        use(k.kind);
        firmware().script_once(88, sim::CardAnswer{0, k.data});
        int32_t out[2] = {-7, -7};
        ASSERT_EQ(q7216_compare_get_current_point(kCard, k.axis, out), 0);
        EXPECT_EQ(out[0], k.first);
        EXPECT_EQ(out[1], k.second);
        const auto req = all(88).at(0);
        ASSERT_EQ(req.size(), 8u);
        EXPECT_EQ(field_at<uint16_t>(req, 0), 8);
        EXPECT_EQ(req[6], k.axis);
    }
    // A reply one byte short of the second point (or hollow) gives 18 with the outputs untouched.
    for (const Case& k : cases) {
        for (const size_t carried : {k.data.size() - 1, size_t{0}}) {
            SCOPED_TRACE(carried);
            use(k.kind);
            firmware().script_once(88, sim::CardAnswer{0, {k.data.begin(), k.data.begin() + carried}});
            int32_t out[2] = {-7, -7};
            EXPECT_EQ(q7216_compare_get_current_point(kCard, k.axis, out), 18);
            EXPECT_EQ(out[0], -7);
            EXPECT_EQ(out[1], -7);
        }
    }
    int32_t out[2] = {};
    EXPECT_EQ(q7216_compare_get_current_point(16, 1, out), 9);
    EXPECT_EQ(q7216_compare_get_current_point(kCard, 1, nullptr), 2);
}

// The counts of a point list (89: u32 at +12, 90: u16 at +12), the multi-compare values (207,
// 209: u32 at +12; 210: the u16 at +12), each with the axis byte at +6 of an 8-byte request.
TEST_F(CompareBackends, CountsFromHandLaidReplies) {
    firmware().script_once(89, sim::CardAnswer{0, Le(4).at(0, uint32_t{0xC1D2E3F4}).b});
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 0x3E), 0xC1D2E3F4u);
    EXPECT_EQ(all(89).at(0)[6], 0x3E);
    firmware().script_once(90, sim::CardAnswer{0, Le(4).at(0, uint32_t{0x9876FEDC}).b});
    EXPECT_EQ(q7216_compare_get_points_remained(kCard, 0x3D), 0xFEDCu);
    EXPECT_EQ(all(90).at(0)[6], 0x3D);
    firmware().script_once(89, sim::CardAnswer{0, Le(4).at(0, uint32_t{0x8000000B}).b});
    EXPECT_EQ(q7216_compare_get_points_runned_extern(kCard, 0), 0x8000000Bu);
    EXPECT_EQ(all(89).back()[6], 255);
    const uint16_t multi[] = {207, 209, 210};
    uint32_t (*const readers[])(uint16_t, uint16_t) = {q7216_compare_get_current_point_multi,
                                                       q7216_compare_get_points_runned_multi,
                                                       q7216_compare_get_points_remained_multi};
    const uint32_t want[] = {0xFEDCBA98u, 0xFEDCBA97u, 0xBA96u};
    for (uint32_t i = 0; i < 3; ++i) {
        firmware().script_once(multi[i], sim::CardAnswer{0, Le(4).at(0, 0xFEDCBA98u - i).b});
        EXPECT_EQ(readers[i](kCard, 6), want[i]);
        const auto req = all(multi[i]).at(0);
        EXPECT_EQ(req.size(), 8u);
        EXPECT_EQ(req[6], 6);
    }

    // A failed count reads 0 (runned) or the card's code (remained); axis 255 is the two-axis
    // list's, which has its own reader; a bad card is 9 in the count's word.
    firmware().script_once(89, sim::CardAnswer{3, {}});
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 1), 0u);
    firmware().script_once(90, sim::CardAnswer{3, {}});
    EXPECT_EQ(q7216_compare_get_points_remained(kCard, 1), 3u);
    clear_requests();
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 255), 2u);
    EXPECT_EQ(q7216_compare_get_points_runned(16, 1), 9u);
    EXPECT_EQ(q7216_compare_get_points_remained(16, 1), 9u);
    EXPECT_TRUE(firmware().requests().empty());
    ctx().m_byBusAxisMode = 1;
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 255), 2u);
    firmware().script_once(89, sim::CardAnswer{0, Le(4).at(0, uint32_t{12}).b});
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 254), 12u);
}

// The hcmp readers: 114's older reply (+12 position, +16 points left, +20 state), its wide form
// (+12 i64 thousandths, +20 left, +28 state), 529 (u16 +12, i32 +16, i32 +20, u16 +24, u8 +26),
// 527 (bytes +13..+17, i32 +20, u8 +24, time u32 +28 / 80, u8 +32, f32 +36, i32 +40, u8 +44,
// u16 +46) and the linear setting of parameters 115 and 114.
TEST_F(CompareBackends, HcmpReadersFromHandLaidReplies) {
    int32_t left = 0, current = 0, state = 0;
    firmware().script_once(
        114,
        sim::CardAnswer{0, Le(12).at(0, int32_t{-123456789}).at(4, int32_t{0x0102A3B4}).at(8, int32_t{0x7E5D4C3B}).b});
    ASSERT_EQ(q7216_hcmp_get_current_state(kCard, 2, &left, &current, &state), 0);
    EXPECT_EQ(left, 0x0102A3B4);
    EXPECT_EQ(current, -123456789);
    EXPECT_EQ(state, 0x7E5D4C3B);
    EXPECT_EQ(all(114).at(0)[6], 2);

    use(CardKind::kNewer);
    firmware().script_once(114, sim::CardAnswer{0, Le(12).at(0, int32_t{-123456789}).at(4, 9).at(8, 8).b});
    ASSERT_EQ(q7216_hcmp_get_current_state(kCard, 2, &left, &current, &state), 0);
    EXPECT_EQ(current, -123456);
    firmware().script_once(
        114,
        sim::CardAnswer{0, Le(20).at(0, int64_t{-9876543210987}).at(8, int32_t{0x31425364}).at(16, int32_t{-5}).b});
    ASSERT_EQ(q9623_hcmp_get_current_state(kCard, 4, &left, &current, &state), 0);
    EXPECT_EQ(left, 0x31425364);
    EXPECT_EQ(current, INT32_MIN);  // -9876543210 units do not fit: saturated
    EXPECT_EQ(state, -5);
    firmware().script_once(114, sim::CardAnswer{0, Le(20).at(0, int64_t{2147483647999}).at(8, 1).at(16, 2).b});
    ASSERT_EQ(q9623_hcmp_get_current_state(kCard, 4, &left, &current, &state), 0);
    EXPECT_EQ(current, INT32_MAX);

    firmware().script_once(529, sim::CardAnswer{0, Le(16)
                                                       .at(0, uint16_t{0xF1E2})
                                                       .at(4, int32_t{-70000})
                                                       .at(8, int32_t{0x6A5B4C3D})
                                                       .at(12, uint16_t{0xB7A8})
                                                       .at(14, uint8_t{0x9C})
                                                       .b});
    int32_t x = 0, y = 0, runned = 0;
    uint16_t st = 0;
    ASSERT_EQ(q7216_hcmp_get_current_state_extern(kCard, 1, &left, &x, &y, &runned, &st), 0);
    EXPECT_EQ(left, 0xF1E2);
    EXPECT_EQ(x, -70000);
    EXPECT_EQ(y, 0x6A5B4C3D);
    EXPECT_EQ(runned, 0xB7A8);
    EXPECT_EQ(st, 0x9C);

    firmware().script_once(527, sim::CardAnswer{0, Le(36)
                                                       .at(1, uint8_t{0xA1})
                                                       .at(2, uint8_t{0xA2})
                                                       .at(3, uint8_t{0xA3})
                                                       .at(4, uint8_t{0xA4})
                                                       .at(5, uint8_t{0xA5})
                                                       .at(8, int32_t{-31})
                                                       .at(12, uint8_t{0xA6})
                                                       .at(16, uint32_t{4000000079u})
                                                       .at(20, uint8_t{0xA7})
                                                       .at(24, uint32_t{0x3FA00000})  // 1.25f
                                                       .at(28, int32_t{-0x12345678})
                                                       .at(32, uint8_t{0xA8})
                                                       .at(34, uint16_t{0xBEEF})
                                                       .b});
    uint16_t mode = 0, xa = 0, xs = 0, ya = 0, ys = 0, logic = 0, p1 = 0, p4 = 0, p5 = 0;
    int32_t err = 0, time = 0, p3 = 0;
    double p2 = 0;
    ASSERT_EQ(
        q7216_hcmp_get_config_extern(kCard, 1, &mode, &xa, &xs, &ya, &ys, &err, &logic, &time, &p1, &p2, &p3, &p4, &p5),
        0);
    EXPECT_EQ((std::vector<uint16_t>{mode, xa, xs, ya, ys, logic, p1, p4, p5}),
              (std::vector<uint16_t>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xBEEF}));
    EXPECT_EQ(err, -31);
    EXPECT_EQ(time, 50000000);  // 4000000079 / 80, truncated
    EXPECT_EQ(p2, 1.25);
    EXPECT_EQ(p3, -0x12345678);

    // Increment: f32 on this newer card, truncated; count: the low 16 bits of 114.
    firmware().script_once(1, sim::CardAnswer{0, Le(4).at(0, uint32_t{0xC2F6E979}).b});  // -123.456f
    firmware().script_once(1, sim::CardAnswer{0, Le(4).at(0, uint32_t{0x0005FFFE}).b});
    int32_t inc = 0, count = 0;
    ASSERT_EQ(q7216_hcmp_get_liner(kCard, 2, &inc, &count), 0);
    EXPECT_EQ(inc, -123);
    EXPECT_EQ(count, 0xFFFE);
    // An unreadable increment reads -1 in either form.
    firmware().script_once(1, sim::CardAnswer{3, {}});
    ASSERT_EQ(q7216_hcmp_get_liner(kCard, 2, &inc, &count), 0);
    EXPECT_EQ(inc, -1);
    use(CardKind::kOlder);
    firmware().script_once(1, sim::CardAnswer{0, Le(4).at(0, uint32_t{0xC2F6E979}).b});
    ASSERT_EQ(q7216_hcmp_get_liner(kCard, 2, &inc, &count), 0);
    EXPECT_EQ(inc, static_cast<int32_t>(0xC2F6E979u));
    firmware().script_once(1, sim::CardAnswer{3, {}});
    ASSERT_EQ(q7216_hcmp_get_liner(kCard, 2, &inc, &count), 0);
    EXPECT_EQ(inc, -1);
}

TEST_F(CompareBackends, TwoAxisPulseFormRoundTrip) {
    ASSERT_EQ(q7216_hcmp_set_config_extern(kCard, 1, 2, 0, 3, 1, 4, -5, 1, 3, 7, 0.25, -8, 9, 0x1234), 0);
    EXPECT_EQ(field_at<int32_t>(all(526).at(0), 28), 240);
    uint16_t mode = 0, xa = 0, xs = 0, ya = 0, ys = 0, logic = 0, p1 = 0, p4 = 0, p5 = 0;
    int32_t err = 0, time = 0, p3 = 0;
    double p2 = 0;
    ASSERT_EQ(
        q7216_hcmp_get_config_extern(kCard, 1, &mode, &xa, &xs, &ya, &ys, &err, &logic, &time, &p1, &p2, &p3, &p4, &p5),
        0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(ya, 1);
    EXPECT_EQ(err, -5);
    EXPECT_EQ(time, 3);
    EXPECT_DOUBLE_EQ(p2, 0.25);
    EXPECT_EQ(p5, 0x1234);
    ASSERT_EQ(q7216_hcmp_add_point_extern(kCard, 1, 100, -200), 0);
    int32_t remained = 0, x = 0, y = 0, runned = 0;
    uint16_t state = 0;
    ASSERT_EQ(q7216_hcmp_get_current_state_extern(kCard, 1, &remained, &x, &y, &runned, &state), 0);
    EXPECT_EQ(remained, 1);
    EXPECT_EQ(y, -200);
    ASSERT_EQ(q7216_hcmp_get_current_state_extern(kCard, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(q7216_hcmp_clear_points_extern(kCard, 1), 0);
    ASSERT_EQ(q7216_hcmp_get_current_state_extern(kCard, 1, &remained, &x, &y, &runned, &state), 0);
    EXPECT_EQ(remained, 0);
}

TEST_F(CompareBackends, MovingAxisConsumesPointsAndSwitchesTheOutput) {
    // Output bit 3 (card bit 4) on at 100, off again at 200, while axis 2 moves up.
    ASSERT_EQ(q7216_compare_clear_points(kCard, 2), 0);
    ASSERT_EQ(q7216_compare_add_point(kCard, 2, 100, 1, 1, 3), 0);
    ASSERT_EQ(q7216_compare_add_point(kCard, 2, 200, 1, 2, 3), 0);
    EXPECT_EQ(q7216_compare_get_points_remained(kCard, 2), 2u);
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 2), 0u);
    int32_t current[2] = {};
    ASSERT_EQ(q7216_compare_get_current_point(kCard, 2, current), 0);
    EXPECT_EQ(current[0], 100);

    axes_.set_position(2, 150);
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 2), 1u);
    EXPECT_EQ(q7216_compare_get_points_remained(kCard, 2), 1u);
    EXPECT_EQ(q7216_read_outbit(kCard, 3), 1);
    ASSERT_EQ(q7216_compare_get_current_point(kCard, 2, current), 0);
    EXPECT_EQ(current[0], 200);

    axes_.set_position(2, 250);
    EXPECT_EQ(q7216_compare_get_points_runned(kCard, 2), 2u);
    EXPECT_EQ(q7216_compare_get_points_remained(kCard, 2), 0u);
    EXPECT_EQ(q7216_read_outbit(kCard, 3), 0);

    // The CMP pin of the older set is output bit axis + 13.
    ASSERT_EQ(q7216_write_CMP_PIN(kCard, 2, 1), 0);
    EXPECT_EQ(io_.output_port(0) & (1u << 15), 1u << 15);
    EXPECT_EQ(q7216_read_CMP_PIN(kCard, 2), 1);
    EXPECT_EQ(q7216_read_CMP_PIN(kCard, 8), 2);
    ctx().m_dwCardType = 0x8153;  // group K: axis + 21
    ASSERT_EQ(q7216_write_CMP_PIN(kCard, 1, 1), 0);
    EXPECT_EQ(io_.output_port(0) & (1u << 22), 1u << 22);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
