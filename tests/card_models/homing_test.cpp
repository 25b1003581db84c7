// Home search back-ends against a simulated card's parameter store: the stored mode (+ 1 and its
// exceptions), direction and speed, the 16-bit mode and its fallback per refusal, the checks, the
// read-backs, the home move and result, and the two log lines.
#include <cmath>
#include <limits>

#include "card_api/front_fixture.h"
#include "motionhost/card_models.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::CardAnswer;

class Homing : public FrontCardTest {
protected:
    uint32_t value(uint16_t id, uint16_t index) const { return params_.get(id, index).first; }
    std::vector<uint16_t> param_ids_written() {
        std::vector<uint16_t> ids;
        for (const auto& r : requests())
            if (r.command == 0) ids.push_back(static_cast<uint16_t>(r.bytes[6] | r.bytes[7] << 8));
        return ids;
    }
};

}  // namespace

TEST_F(Homing, OlderModeDirectionAndSpeed) {
    const struct {
        uint32_t type;
        uint16_t dir, mode;
        double vel;
        uint32_t mode_stored, dir_stored, vel_stored;
    } cases[] = {
        {0x9D14, 0, 12, 1.0, 13, 0, 1},
        {0x9D14, 1, 13, 0.0, 13, 1, 0},
        {0xC7A1, 7, 5, 1.9, 5, 1, 1},
        {0x9D14, 1, 0, 12.5, 1, 1, 12},
    };
    for (const auto& k : cases) {
        make_older(k.type);
        ASSERT_EQ(q7216_config_home_mode(kCard, 2, k.dir, k.vel, k.mode, 3), 0);
        EXPECT_EQ(value(13, 2), k.mode_stored);
        EXPECT_EQ(value(12, 2), k.dir_stored);
        EXPECT_EQ(value(6, 2), k.vel_stored);
        EXPECT_EQ(value(122, 2), 3u);
    }
    firmware().clear_requests();
    ASSERT_EQ(q7216_config_home_mode(kCard, 1, 0, 1, 4, 2), 0);
    EXPECT_EQ(param_ids_written(), (std::vector<uint16_t>{13, 12, 6, 122}));

    // Read back: mode - 1 for stored 1 to 13, bit 0 of the speed word, the index count.
    params_.set(13, 1, 14);
    params_.set(6, 1, 3);
    params_.set(12, 1, 2);
    uint16_t dir = 9, mode = 9, ez = 9;
    double vel = -1;
    ASSERT_EQ(q7216_get_config_home_mode(kCard, 1, &dir, &vel, &mode, &ez), 0);
    EXPECT_EQ(mode, 14);
    EXPECT_EQ(vel, 1.0);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(ez, 2);
}

TEST_F(Homing, OlderRefusalsPerPlatform) {
    // Off the newest platform a refused parameter does not stop the rest; it is the status.
    firmware().script_once(0, CardAnswer{3, {}});
    firmware().clear_requests();
    EXPECT_EQ(q7216_config_home_mode(kCard, 1, 0, 1, 4, 2), 3);
    EXPECT_EQ(param_ids_written().size(), 4u);
    make_platform();
    firmware().clear_requests();
    firmware().script_once(0, CardAnswer{0, {}});
    firmware().script_once(0, CardAnswer{3, {}});
    EXPECT_EQ(q7216_config_home_mode(kCard, 1, 0, 1, 4, 2), 3);
    EXPECT_EQ(param_ids_written(), (std::vector<uint16_t>{13, 12}));
    // Bad input sends nothing.
    firmware().clear_requests();
    EXPECT_EQ(q7216_config_home_mode(kCard, 1, 0, std::nan(""), 4, 2), 2);
    EXPECT_EQ(q7216_config_home_mode(kCard, 1, 0, 3e9, 4, 2), 2);
    EXPECT_EQ(q7216_config_home_mode(kCard, 8, 0, 1, 4, 2), 2);
    EXPECT_EQ(q7216_config_home_mode(16, 1, 0, 1, 4, 2), 9);
    // A number one past its parameter, whichever place it has in the sequence: nothing is sent.
    EXPECT_EQ(q7216_config_home_mode(kCard, 1, 0, 1, 256, 2), 2);
    EXPECT_EQ(q7216_config_home_mode(kCard, 1, 0, 1, 4, 65536), 2);
    EXPECT_EQ(q7216_config_home_mode(kCard, 1, 0, 1, 4, -1), 2);
    make_newer();
    EXPECT_EQ(q9623_config_home_mode(kCard, 1, 0, 1, 65535, 0), 2);
    EXPECT_EQ(q9623_config_home_mode_int16(kCard, 1, 0, 1, -2, 0), 2);
    EXPECT_EQ(q9623_config_home_mode(kCard, 1, 0, 1, 2, 0x100), 2);
    EXPECT_EQ(q9623_config_home_mode(kCard, 1, 0, 1e300, 2, 0), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(Homing, NewerModeWithItsFallback) {
    make_newer();
    // Firmware with the 16-bit mode.
    params_.set_home_mode_int16_supported(true);
    ASSERT_EQ(q9623_config_home_mode(kCard, 3, 5, 12.5, 2, 1), 0);
    EXPECT_EQ(value(154, 3), 3u);
    EXPECT_EQ(value(12, 3), 1u);
    EXPECT_EQ(value(6, 3), 12500u);
    EXPECT_EQ(value(217, 3), 1u);
    EXPECT_FALSE(params_.has(13, 3));
    // Every refusal that means "no 16-bit mode" sends the 8-bit one.
    for (int32_t refusal : {17, 24, 1954, 21510}) {
        SCOPED_TRACE(refusal);
        params_.set_home_mode_int16_supported(false);
        params_.set_home_mode_int16_refusal(refusal);
        ASSERT_EQ(q9623_config_home_mode(kCard, 1, 0, 1, 12, 0), 0);
        EXPECT_EQ(value(13, 1), 13u);
        params_.set(13, 1, 0);
        uint16_t mode = 0;
        ASSERT_EQ(q9623_get_config_home_mode(kCard, 1, nullptr, nullptr, &mode, nullptr), 0);
        EXPECT_EQ(mode, 0xFFFF);  // stored 0 read as 0 - 1
        params_.set(13, 1, 13);
        ASSERT_EQ(q9623_get_config_home_mode(kCard, 1, nullptr, nullptr, &mode, nullptr), 0);
        EXPECT_EQ(mode, 12);
        // The 16-bit form has no fallback.
        EXPECT_EQ(q9623_config_home_mode_int16(kCard, 1, 0, 1, 12, 0), refusal);
    }
    // A mode that fits 16 bits but not the byte: the 16-bit write goes first (only its answer
    // tells that the card lacks it), then 2 and nothing more.
    params_.set_home_mode_int16_refusal(24);
    firmware().clear_requests();
    EXPECT_EQ(q9623_config_home_mode(kCard, 1, 0, 1, 255, 0), 2);
    EXPECT_EQ(param_ids_written(), (std::vector<uint16_t>{154}));
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(16, 0).u16(6, 154).u16(8, 1).u32(12, 256)));
    // Other refusals end the call.
    params_.set_home_mode_int16_refusal(3);
    firmware().clear_requests();
    EXPECT_EQ(q9623_config_home_mode(kCard, 1, 0, 1, 12, 0), 3);
    EXPECT_EQ(param_ids_written(), (std::vector<uint16_t>{154}));
    // Whole units on an information record of kind 2.
    params_.set_home_mode_int16_supported(true);
    ctx().m_info[0] = 2;
    ASSERT_EQ(q9623_config_home_mode(kCard, 1, 0, 12.5, 1, 0), 0);
    EXPECT_EQ(value(6, 1), 12u);
    double vel = 0;
    ASSERT_EQ(q9623_get_config_home_mode(kCard, 1, nullptr, &vel, nullptr, nullptr), 0);
    EXPECT_EQ(vel, 12.0);
    ctx().m_info[0] = 1;
    params_.set(6, 1, 12500);
    int16_t dir16 = 0, mode16 = 0, source16 = 0;
    params_.set(154, 1, 7);
    params_.set(217, 1, 0x102);
    ASSERT_EQ(q9623_get_config_home_mode_int16(kCard, 1, &dir16, &vel, &mode16, &source16), 0);
    EXPECT_EQ(vel, 12.5);
    EXPECT_EQ(mode16, 6);
    EXPECT_EQ(source16, 2);
}

TEST_F(Homing, NewerChecks) {
    make_newer();
    firmware().clear_requests();
    const struct {
        uint16_t card, axis;
        double vel;
        uint8_t bus_mode, axes;
        uint16_t status;
    } cases[] = {
        {16, 0, 1, 0, 8, 9},  {0, 8, 1, 0, 8, 2},    {0, 128, 1, 0, 200, 2},
        {0, 1, 1, 0, 129, 2}, {0, 9, 1, 1, 8, 0},    {0, 1, std::nan(""), 0, 8, 2},
        {0, 1, 3e6, 0, 8, 2}, {0, 1, -3e6, 0, 8, 2},
    };
    for (const auto& k : cases) {
        ctx().m_byBusAxisMode = k.bus_mode;
        ctx().m_byAxisNum = k.axes;
        EXPECT_EQ(q9623_config_home_mode(k.card, k.axis, 0, k.vel, 1, 0), k.status) << k.axis;
    }
    EXPECT_TRUE(requests().empty());
    ctx().m_byBusAxisMode = 0;
    ctx().m_byAxisNum = 8;
    EXPECT_EQ(q9623_get_config_home_mode(kCard, 8, nullptr, nullptr, nullptr, nullptr), 2);
    ctx().m_byBusAxisMode = 1;
    EXPECT_EQ(q9623_get_config_home_mode(kCard, 20, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(Homing, MoveResultAndStopReason) {
    firmware().script(36, CardAnswer{0, {}});
    ASSERT_EQ(q7216_home_move(kCard, 3), 0);
    const sim::CardRequestRecord r = last_request();
    EXPECT_EQ(r.command, 36);
    ASSERT_EQ(r.bytes.size(), 8u);
    EXPECT_EQ(r.bytes[0], 8);
    EXPECT_EQ(r.bytes[6], 3);
    firmware().script_once(36, CardAnswer{4, {}});
    EXPECT_EQ(q7216_home_move(kCard, 3), 4);
    EXPECT_EQ(q7216_home_move(kCard, 8), 2);
    EXPECT_EQ(q7216_home_move(16, 0), 9);

    firmware().script(370, CardAnswer{0, {5}});
    int16_t result = -1;
    ASSERT_EQ(q7216_get_home_result(kCard, 2, &result), 0);
    EXPECT_EQ(result, 5);
    // A failed read: its status and result 0; a reply without its byte at +12: 18, the result
    // untouched.
    for (const int32_t failure : {3, 7, 24}) {
        firmware().script_once(370, CardAnswer{failure, {}});
        result = -7;
        EXPECT_EQ(q7216_get_home_result(kCard, 2, &result), failure);
        EXPECT_EQ(result, 0) << failure;
    }
    expect_failures_keep(370, {{0, {}}}, int16_t{-7},
                         [](int16_t* out) { return q7216_get_home_result(kCard, 2, out); });
    EXPECT_EQ(q7216_get_home_result(kCard, 2, nullptr), 2);
}

// The home-mode readers on parameter replies laid out by hand (command 1: id at 6, axis at 8,
// length 10; the u32 value at 12), in the readers' order: 154 (mode + 1, 16 bits), 12 (the
// direction byte), 6 (the speed, unsigned, / 1000 unless the information kind is 2), 217 (the
// position source's low byte). 24 to 154 falls back to the byte of 13 in the plain form only.
TEST_F(Homing, NewerReadersFromHandLaidReplies) {
    struct Case {
        const char* what;
        uint32_t info_kind;
        bool int16_form;
        std::vector<CardAnswer> answers;
        std::vector<uint16_t> ids;
        int32_t mode, dir;
        double vel;
        int32_t source;
    };
    const Case cases[] = {
        {"kind 1: thousandths above 2^31",
         1,
         false,
         {CardAnswer{0, Data().u32(0xABCD0005)}, CardAnswer{0, Data().u32(0x00000280)},
          CardAnswer{0, Data().u32(0xFFFFFC18)}, CardAnswer{0, Data().u32(0x00001234)}},
         {154, 12, 6, 217},
         4,
         1,
         4294966.296,
         0x34},
        {"kind 2: whole units",
         2,
         false,
         {CardAnswer{0, Data().u32(0x00010001)}, CardAnswer{0, Data().u32(0x00000300)},
          CardAnswer{0, Data().u32(0x80000000)}, CardAnswer{0, Data().u32(0x000000FE)}},
         {154, 12, 6, 217},
         0,
         0,
         2147483648.0,
         0xFE},
        {"no 16-bit mode: the byte of 13",
         1,
         false,
         {CardAnswer{24, {}}, CardAnswer{0, Data().u32(0x0000110E)}, CardAnswer{0, Data().u32(0x00000001)},
          CardAnswer{0, Data().u32(1500)}, CardAnswer{0, Data().u32(0x00000007)}},
         {154, 13, 12, 6, 217},
         13,
         1,
         1.5,
         7},
        {"no 16-bit mode and the byte of 13 not read: the 16-bit failure value",
         1,
         false,
         {CardAnswer{1954, {}}, CardAnswer{7, {}}, CardAnswer{0, Data().u32(0x00000001)},
          CardAnswer{0, Data().u32(1500)}, CardAnswer{0, Data().u32(0x00000007)}},
         {154, 13, 12, 6, 217},
         65534,
         1,
         1.5,
         7},
        {"16-bit form: no fallback",
         1,
         true,
         {CardAnswer{24, {}}, CardAnswer{0, Data().u32(0x00000001)}, CardAnswer{0, Data().u32(2500)},
          CardAnswer{0, Data().u32(0x00000009)}},
         {154, 12, 6, 217},
         -2,
         1,
         2.5,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_newer();
        ctx().m_info[0] = c.info_kind;
        for (const CardAnswer& a : c.answers) firmware().script_once(1, a);
        firmware().clear_requests();
        double vel = -1;
        int32_t mode = -100, dir = -100, source = -100;
        if (c.int16_form) {
            int16_t d = 0, m = 0, s = 0;
            ASSERT_EQ(q9623_get_config_home_mode_int16(kCard, 2, &d, &vel, &m, &s), 0);
            dir = d;
            mode = m;
            source = s;
        } else {
            uint16_t d = 0, m = 0, s = 0;
            ASSERT_EQ(q9623_get_config_home_mode(kCard, 2, &d, &vel, &m, &s), 0);
            dir = d;
            mode = m;
            source = s;
        }
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(dir, c.dir);
        EXPECT_DOUBLE_EQ(vel, c.vel);
        EXPECT_EQ(source, c.source);
        std::vector<uint16_t> ids;
        for (const auto& r : requests()) {
            ids.push_back(static_cast<uint16_t>(r.bytes[6] | r.bytes[7] << 8));
            EXPECT_EQ(r.bytes.size(), 10u);
            EXPECT_EQ(r.command, 1);
            EXPECT_EQ(r.bytes[8] | r.bytes[9] << 8, 2);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(Homing, LogLines) {
    make_newer();
    params_.set_home_mode_int16_supported(true);
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(q9623_config_home_mode(kCard, 1, 1, 2.5, 3, 0), 0);
    params_.set(12, 1, 1);
    params_.set(6, 1, 2500);
    params_.set(154, 1, 4);
    params_.set(217, 1, 1);
    uint16_t dir = 0, mode = 0;
    ASSERT_EQ(q9623_get_config_home_mode(kCard, 1, &dir, nullptr, &mode, nullptr), 0);
    const auto lines = output_.normalised();
    std::vector<std::string> ours;
    for (const auto& l : lines)
        if (l.rfind("Dll_Source\\KARsrc", 0) == 0) ours.push_back(l);
    EXPECT_EQ(ours, (std::vector<std::string>{
                        "Dll_Source\\KARsrc,L:#,kar_set_homemode:ConnectNo:0,axis:1,home_dir:1,vel_mode:2.500000,"
                        "home_mode:3,pos_source:0,return:0\r\n",
                        "Dll_Source\\KARsrc,L:#,kar_get_homemode:ConnectNo:0,axis:1,home_dir:1,vel_mode:0.000000,"
                        "mode:3,pos_source:0,return:0\r\n"}));
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
