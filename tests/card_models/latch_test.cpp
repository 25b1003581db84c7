// The latch back-ends against a simulated card with a latch queue per axis: the host history of
// latch mode 2 (empty, growing, full and rolling, read by index), the mode rules per command set,
// the LTC group rule, failed reads, axes without host history and two threads reading one axis.
#include <cmath>
#include <limits>
#include <thread>

#include "card/latch_model.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

class LatchBackends : public AxisCardTest {
protected:
    void SetUp() override { use(CardKind::kOlder); }
    void use(CardKind kind, uint32_t axes = 12) {
        plug(kind, axes);
        latches_ = std::make_unique<sim::LatchModel>();
        latches_->attach(firmware());
    }
    std::unique_ptr<sim::LatchModel> latches_;
};

}  // namespace

TEST_F(LatchBackends, HistoryOfModeTwo) {
    ASSERT_EQ(q7216_config_latch_mode(kCard, 1, 2, 0), 0);
    EXPECT_EQ(q7216_get_latch_value(kCard, 1), -1);  // empty, nothing waiting
    EXPECT_EQ(q7216_get_latch_value_extern(kCard, 1, 0), 0);

    // Three waiting and an empty history: index 2 is valid, 3, 10000 and -1 are not.
    for (int32_t v : {10, 20, 30}) latches_->capture(1, v);
    EXPECT_EQ(q7216_get_latch_flag_extern(kCard, 1), 3);
    struct Case {
        int32_t index;
        int32_t value;
    };
    for (const Case& c : {Case{3, 0}, Case{10000, 0}, Case{-1, 0}, Case{2, 30}, Case{0, 10}, Case{1, 20}})
        EXPECT_EQ(q7216_get_latch_value_extern(kCard, 1, c.index), c.value) << c.index;
    EXPECT_EQ(latches_->waiting(1), 0u);
    EXPECT_EQ(q7216_get_latch_value(kCard, 1), 30);  // the newest, nothing waiting

    // Grows to 10000, then rolls: the oldest drops and the order stays.
    for (int32_t v = 0; v < 9997; ++v) {
        latches_->capture(1, 100 + v);
        ASSERT_EQ(q7216_get_latch_value(kCard, 1), 100 + v);
    }
    EXPECT_EQ(ctx().m_nLatchHistoryCount[1], 10000);
    latches_->capture(1, -7);
    latches_->capture(1, -8);
    EXPECT_EQ(q7216_get_latch_flag_extern(kCard, 1), 10000);  // never above the history's depth
    EXPECT_EQ(q7216_get_latch_value_extern(kCard, 1, 9999), -8);
    EXPECT_EQ(q7216_get_latch_value_extern(kCard, 1, 9998), -7);
    EXPECT_EQ(q7216_get_latch_value_extern(kCard, 1, 0), 30);  // 10 and 20 dropped
    EXPECT_EQ(ctx().m_nLatchHistoryCount[1], 10000);

    // A reset clears the history and the card's queue.
    EXPECT_EQ(q7216_reset_latch_flag(kCard, 1), 0);
    EXPECT_EQ(q7216_get_latch_value(kCard, 1), -1);
}

TEST_F(LatchBackends, FailedReadAppendsNothing) {
    ASSERT_EQ(q7216_config_latch_mode(kCard, 2, 2, 0), 0);
    latches_->capture(2, 55);
    firmware().script_once(92, sim::CardAnswer{31, {}});
    EXPECT_EQ(q7216_get_latch_value(kCard, 2), 0);
    EXPECT_EQ(ctx().m_nLatchHistoryCount[2], 0);
    EXPECT_EQ(q7216_get_latch_value(kCard, 2), 55);
    EXPECT_EQ(ctx().m_nLatchHistoryCount[2], 1);
}

// Reading the history by index takes the waiting captures one read each; the first failed read
// ends the walk: the captures before it stay in the history, the later ones stay on the card, and
// the reader gives 0 (the units form its status).
TEST_F(LatchBackends, FailedCaptureReadEndsTheWalk) {
    // The requests: the count (93), then per capture its flag (93) and its value (92).
    const struct {
        const char* what;
        size_t fail_at;  // the request that fails, from 1
        int32_t taken;   // captures in the history afterwards
    } cases[] = {
        {"the first value read", 3, 0},
        {"the second flag read", 4, 1},
        {"the second value read", 5, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        use(CardKind::kOlder);
        ASSERT_EQ(q7216_config_latch_mode(kCard, 1, 2, 0), 0);
        for (int32_t v : {10, 20, 30}) latches_->capture(1, v);
        clear_requests();
        firmware().fail_request(k.fail_at, sim::StepFault::kStatus);
        EXPECT_EQ(q7216_get_latch_value_extern(kCard, 1, 0), 0);
        firmware().fail_request(0, sim::StepFault::kStatus);
        EXPECT_EQ(firmware().requests().size(), k.fail_at);
        EXPECT_EQ(ctx().m_nLatchHistoryCount[1], k.taken);
        EXPECT_EQ(latches_->waiting(1), 3u - static_cast<uint32_t>(k.taken));
    }
}

TEST_F(LatchBackends, ModePerCommandSet) {
    // Older set: the group of four axes that holds axis 5, each history cleared.
    ctx().m_nLatchHistoryCount[6] = 4;
    clear_requests();
    EXPECT_EQ(q7216_config_latch_mode(kCard, 5, 2, 1), 0);
    EXPECT_EQ(param_writes(), (std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{
                                  {74, 5, 1}, {54, 4, 2}, {54, 5, 2}, {54, 6, 2}, {54, 7, 2}}));
    EXPECT_EQ(ctx().m_nLatchHistoryCount[6], 0);
    EXPECT_EQ(ctx().m_anLatchMode[7], 2);

    // Newer set: 0 and 2 only (2 goes as 1 and reads back as 2); anything else writes nothing.
    use(CardKind::kNewer);
    clear_requests();
    EXPECT_EQ(q7216_config_latch_mode(kCard, 1, 1, 3), 2);
    EXPECT_TRUE(param_writes().empty());
    EXPECT_EQ(q7216_config_latch_mode(kCard, 1, 2, 3), 0);
    EXPECT_EQ(param_writes(), (std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{{74, 1, 3}, {54, 1, 1}}));
    uint16_t mode = 9, source = 9;
    EXPECT_EQ(q7216_get_config_latch_mode(kCard, 1, &mode, &source), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(source, 3);
    EXPECT_EQ(q7216_get_config_latch_mode(kCard, 12, &mode, &source), 2);
}

// Older set: the group of four that holds the axis, four writes of parameter 54 after the
// source, for the first group, a middle one and the last of the byte the card keeps of the index
// alike. The sixth request fails, so a call that runs past its group ends with that failure.
TEST_F(LatchBackends, OlderSetWritesTheGroupOfFourOnce) {
    struct Row {
        uint16_t axis;
        uint16_t first;
    };
    for (const Row& r : {Row{0, 0}, Row{5, 4}, Row{251, 248}, Row{252, 252}, Row{254, 252}, Row{255, 252}}) {
        clear_requests();
        firmware().fail_request(6, sim::StepFault::kStatus);
        EXPECT_EQ(q7216_config_latch_mode(kCard, r.axis, 2, 1), 0) << r.axis;
        firmware().fail_request(0, sim::StepFault::kStatus);
        std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> expected{{74, r.axis, 1}};
        for (uint16_t k = 0; k < 4; ++k) expected.emplace_back(54, static_cast<uint16_t>(r.first + k), 2);
        EXPECT_EQ(param_writes(), expected) << r.axis;
    }
}

TEST_F(LatchBackends, AxesWithoutHostHistoryReachTheCard) {
    for (uint16_t axis : {8, 9}) {
        clear_requests();
        EXPECT_EQ(q7216_config_latch_mode(kCard, axis, 2, 0), 0) << axis;
        EXPECT_EQ(std::get<1>(param_writes().back()), axis / 4 * 4 + 3);  // its group of four
        latches_->capture(static_cast<uint8_t>(axis), 77);
        EXPECT_EQ(q7216_get_latch_flag_extern(kCard, axis), 1);
        EXPECT_EQ(q7216_get_latch_value(kCard, axis), 77);  // straight from the card
        EXPECT_EQ(q7216_get_latch_value_extern(kCard, axis, 0), 0);
        EXPECT_EQ(q7216_reset_latch_flag(kCard, axis), 0);
    }
}

TEST_F(LatchBackends, TwoThreadsLoseNoCapture) {
    ASSERT_EQ(q7216_config_latch_mode(kCard, 0, 2, 0), 0);
    constexpr int kCaptures = 200;
    for (int i = 0; i < kCaptures; ++i) latches_->capture(0, i);
    auto reader = [] {
        for (int i = 0; i < kCaptures; ++i) q7216_get_latch_value(kCard, 0);
    };
    std::thread a(reader), b(reader);
    a.join();
    b.join();
    ASSERT_EQ(ctx().m_nLatchHistoryCount[0], kCaptures);
    for (int i = 0; i < kCaptures; ++i) EXPECT_EQ(ctx().m_nLatchHistory[0][i], i);
}

// The latch readers against replies laid out by hand; each request is 8 bytes with the axis
// byte at +6. 92: i32 at +12 (thousandths on the newer command set, truncated to pulses);
// 93: u16 at +12, 0 above 10000; 35 / 200: u8 at +12; 38 / 201: i64 at +12 on the newer
// command set, i32 sign-extended on the older one.
TEST_F(LatchBackends, ReadersFromHandLaidReplies) {
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* name;
        CardKind kind;
        uint16_t command;
        Bytes reply;
        int64_t (*read)(uint16_t, uint16_t);
        int64_t want;
    };
    static constexpr auto value = [](uint16_t c, uint16_t a) -> int64_t { return q7216_get_latch_value(c, a); };
    static constexpr auto flag = [](uint16_t c, uint16_t a) -> int64_t { return q7216_get_latch_flag(c, a); };
    static constexpr auto home_flag = [](uint16_t c, uint16_t a) -> int64_t { return q7216_get_homelatch_flag(c, a); };
    static constexpr auto ez_flag = [](uint16_t c, uint16_t a) -> int64_t { return q7216_get_ezlatch_flag(c, a); };
    static constexpr auto home_value = [](uint16_t c, uint16_t a) { return q7216_get_homelatch_value(c, a); };
    static constexpr auto ez_value = [](uint16_t c, uint16_t a) { return q7216_get_ezlatch_value(c, a); };
    const Case cases[] = {
        {"value older", CardKind::kOlder, 92, {0x87, 0x65, 0x43, 0xA1, 0x55}, value, static_cast<int32_t>(0xA1436587u)},
        {"value newer", CardKind::kNewer, 92, {0xEB, 0x32, 0xA4, 0xF8}, value, -123456},  // -123456789
        {"value newer max", CardKind::kNewer, 92, {0xFF, 0xFF, 0xFF, 0x7F}, value, 2147483},
        {"flag", CardKind::kOlder, 93, {0xAB, 0x00, 0x77, 0x66}, flag, 0xAB},
        {"flag 10000", CardKind::kOlder, 93, {0x10, 0x27, 0x01, 0x02}, flag, 10000},
        {"flag above 10000", CardKind::kOlder, 93, {0x11, 0x27, 0x01, 0x02}, flag, 0},
        {"home flag", CardKind::kOlder, 35, {0xC3, 0x01, 0x02, 0x03}, home_flag, 0xC3},
        {"ez flag", CardKind::kNewer, 200, {0x9D, 0x04, 0x05, 0x06}, ez_flag, 0x9D},
        {"home value older", CardKind::kOlder, 38, {0xFE, 0xFF, 0xFF, 0xFF, 0x11, 0x22, 0x33, 0x44}, home_value, -2},
        {"home value newer",
         CardKind::kNewer,
         38,
         {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88},
         home_value,
         static_cast<int64_t>(0x8877665544332211u)},
        {"ez value newer",
         CardKind::kNewer,
         201,
         {0x01, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x03},
         ez_value,
         0x03456789ABCDEF01},
        {"ez value older",
         CardKind::kOlder,
         201,
         {0x00, 0x00, 0x00, 0x80, 0x7F, 0x7F, 0x7F, 0x7F},
         ez_value,
         INT32_MIN},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        use(k.kind);
        firmware().script_once(k.command, sim::CardAnswer{0, k.reply});
        EXPECT_EQ(k.read(kCard, 3), k.want);
        const auto req = request_of(k.command);
        ASSERT_EQ(req.size(), 8u);
        EXPECT_EQ(field_at<uint16_t>(req, 0), 8);
        EXPECT_EQ(req[6], 3);
        // A failed read reads 0.
        firmware().script_once(k.command, sim::CardAnswer{3, {}});
        EXPECT_EQ(k.read(kCard, 3), 0);
    }

    // The LTC filter of 152 is read as unsigned milliseconds.
    use(CardKind::kOlder);
    ctx().m_dwCardType = 0x9A14;
    firmware().script_once(1, sim::CardAnswer{0, {0xE7, 0x00, 0x00, 0x00}});
    firmware().script_once(1, sim::CardAnswer{0, {0x18, 0xFC, 0xFF, 0xFF}});
    uint16_t logic = 0, mode = 9;
    double filter = 0;
    ASSERT_EQ(q7216_get_config_LTC_PIN(kCard, 6, &logic, &mode, &filter), 0);
    EXPECT_EQ(logic, 0xE7);
    EXPECT_DOUBLE_EQ(filter, 4294966.296);
    EXPECT_EQ(field_at<uint16_t>(firmware().requests().back().bytes, 6), 152);
    EXPECT_EQ(field_at<uint16_t>(firmware().requests().back().bytes, 8), 1);
}

// The home and EZ latch settings and the stop time from parameter words laid out by hand
// (command 1: id at +6, the axis at +8; the word at +12): logic, source, enable as bytes, in
// that order; the stop time (95) as i32; the latch mode (54) and source (74).
TEST_F(LatchBackends, SettingReadersFromHandLaidWords) {
    auto reads = [&] {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        for (const auto& r : firmware().requests())
            if (r.command == 1) out.emplace_back(field_at<uint16_t>(r.bytes, 6), field_at<uint16_t>(r.bytes, 8));
        return out;
    };
    using Reads = std::vector<std::pair<uint16_t, uint16_t>>;
    const struct {
        uint16_t (*get)(uint16_t, uint16_t, uint16_t*, uint16_t*, uint16_t*);
        uint16_t enable_id, logic_id, source_id;
    } modes[] = {{q7216_get_homelatch_mode, 92, 93, 94}, {q7216_get_ezlatch_mode, 200, 201, 202}};
    for (const auto& m : modes) {
        clear_requests();
        firmware().script_once(1, sim::CardAnswer{0, {0xA1, 0x11, 0x22, 0x33}});
        firmware().script_once(1, sim::CardAnswer{0, {0xB2, 0x44, 0x55, 0x66}});
        firmware().script_once(1, sim::CardAnswer{0, {0xC3, 0x77, 0x88, 0x99}});
        uint16_t enable = 0, logic = 0, source = 0;
        ASSERT_EQ(m.get(kCard, 5, &enable, &logic, &source), 0);
        EXPECT_EQ(logic, 0xA1);
        EXPECT_EQ(source, 0xB2);
        EXPECT_EQ(enable, 0xC3);
        EXPECT_EQ(reads(), (Reads{{m.logic_id, 5}, {m.source_id, 5}, {m.enable_id, 5}}));

        // The enable read, last, fails: its status, and the two read before it are not handed back.
        firmware().script_once(1, sim::CardAnswer{0, {0xA1, 0x11, 0x22, 0x33}});
        firmware().script_once(1, sim::CardAnswer{0, {0xB2, 0x44, 0x55, 0x66}});
        firmware().script_once(1, sim::CardAnswer{6, {}});
        enable = logic = source = 0x7777;
        EXPECT_EQ(m.get(kCard, 5, &enable, &logic, &source), 6);
        EXPECT_EQ(logic, 0x7777);
        EXPECT_EQ(source, 0x7777);
        EXPECT_EQ(enable, 0x7777);
    }
    clear_requests();
    firmware().script_once(1, sim::CardAnswer{0, {0xFE, 0xFF, 0xFF, 0x9F}});
    int32_t t = 0;
    ASSERT_EQ(q7216_get_latch_stop_time(kCard, 6, &t), 0);
    EXPECT_EQ(t, static_cast<int32_t>(0x9FFFFFFEu));
    EXPECT_EQ(reads(), (Reads{{95, 6}}));

    // Newer set: mode 1 on the card reads as mode 2; any other value as 0.
    use(CardKind::kNewer);
    for (const auto& [word, want] : {std::pair{uint8_t{1}, uint16_t{2}}, {uint8_t{0x81}, uint16_t{0}}}) {
        firmware().script_once(1, sim::CardAnswer{0, {0xD7, 0x01, 0x02, 0x03}});
        firmware().script_once(1, sim::CardAnswer{0, {word, 0x01, 0x00, 0x00}});
        uint16_t mode = 9, source = 9;
        ASSERT_EQ(q7216_get_config_latch_mode(kCard, 2, &mode, &source), 0);
        EXPECT_EQ(source, 0xD7);
        EXPECT_EQ(mode, want);
    }
}

TEST_F(LatchBackends, SettersCheckEveryValueAndTheExternGetterWritesOnlyOnSuccess) {
    // A byte-wide value that does not fit refuses the call before the first parameter is written.
    const struct {
        const char* name;
        uint16_t (*call)();
    } wide[] = {
        {"mode 256", [] { return q7216_config_latch_mode(kCard, 1, 256, 3); }},
        {"source 256", [] { return q7216_config_latch_mode(kCard, 1, 2, 256); }},
        {"extern logic 256", [] { return q7216_config_latch_mode_extern(kCard, 3, 256, 6); }},
        {"extern source 256", [] { return q7216_config_latch_mode_extern(kCard, 3, 1, 256); }},
        {"latch output enable 256", [] { return q7216_SetLtcOutMode(kCard, 5, 256, 1); }},
        {"latch output bit 256", [] { return q7216_SetLtcOutMode(kCard, 5, 1, 256); }},
        {"home latch enable 256", [] { return q7216_set_homelatch_mode(kCard, 3, 256, 2, 3); }},
        {"home latch logic 256", [] { return q7216_set_homelatch_mode(kCard, 3, 1, 256, 3); }},
        {"home latch source 256", [] { return q7216_set_homelatch_mode(kCard, 3, 1, 2, 256); }},
        {"EZ latch enable 256", [] { return q7216_set_ezlatch_mode(kCard, 3, 256, 2, 3); }},
        {"EZ latch source 256", [] { return q7216_set_ezlatch_mode(kCard, 3, 1, 2, 256); }},
    };
    for (const auto& w : wide) {
        clear_requests();
        EXPECT_EQ(w.call(), 2) << w.name;
        EXPECT_TRUE(firmware().requests().empty()) << w.name;
    }

    // The extern getter reads the source (74), then the logic (51); a failed second read leaves both outputs.
    clear_requests();
    firmware().script_once(1, sim::CardAnswer{0, {0x05, 0x00, 0x00, 0x00}});
    firmware().script_once(1, sim::CardAnswer{7, {}});
    uint16_t logic = 0x4444, source = 0x4444;
    EXPECT_EQ(q7216_get_config_latch_mode_extern(kCard, 3, &logic, &source), 7);
    EXPECT_EQ(logic, 0x4444);
    EXPECT_EQ(source, 0x4444);
    firmware().script_once(1, sim::CardAnswer{0, {0x05, 0x00, 0x00, 0x00}});
    firmware().script_once(1, sim::CardAnswer{0, {0x01, 0x00, 0x00, 0x00}});
    EXPECT_EQ(q7216_get_config_latch_mode_extern(kCard, 3, &logic, &source), 0);
    EXPECT_EQ(source, 5);
    EXPECT_EQ(logic, 1);
}

// The logic (51) of the LTC pin and the latch source (74) come through the byte reader: a read the
// card fails gives 255, and the call returns 0 (the mode reads 0 when its own read fails).
TEST_F(LatchBackends, FailedByteReadGivesTwoFiftyFive) {
    const struct {
        const char* name;
        CardKind kind;
        std::vector<sim::CardAnswer> answers;  // of the parameter reads, in turn
        uint16_t (*call)(uint16_t* value, uint16_t* mode);
        uint16_t value, mode;  // what the call hands back
        uint16_t first_id;     // the parameter of the first read (its index: axis 3)
    } cases[] = {
        {"LTC logic fails",
         CardKind::kOlder,
         {{7, {}}},
         [](uint16_t* v, uint16_t* m) { return q7216_get_config_LTC_PIN(kCard, 3, v, m, nullptr); },
         255,
         0,
         51},
        {"LTC logic short",
         CardKind::kNewer,
         {{0, {0x01}}},
         [](uint16_t* v, uint16_t* m) { return q7216_get_config_LTC_PIN(kCard, 3, v, m, nullptr); },
         255,
         0,
         51},
        {"latch source fails",
         CardKind::kOlder,
         {{7, {}}, {0, {0x02, 0x00, 0x00, 0x00}}},
         [](uint16_t* v, uint16_t* m) { return q7216_get_config_latch_mode(kCard, 3, m, v); },
         255,
         2,
         74},
        {"latch source and mode fail",
         CardKind::kOlder,
         {{7, {}}, {9, {}}},
         [](uint16_t* v, uint16_t* m) { return q7216_get_config_latch_mode(kCard, 3, m, v); },
         255,
         0,
         74},
        {"latch source fails, newer",
         CardKind::kNewer,
         {{7, {}}, {0, {0x01, 0x00, 0x00, 0x00}}},
         [](uint16_t* v, uint16_t* m) { return q7216_get_config_latch_mode(kCard, 3, m, v); },
         255,
         2,
         74},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        use(k.kind);
        clear_requests();
        for (const sim::CardAnswer& a : k.answers) firmware().script_once(1, a);
        uint16_t value = 0xBEEF, mode = 0xBEEF;
        EXPECT_EQ(k.call(&value, &mode), 0);
        EXPECT_EQ(value, k.value);
        EXPECT_EQ(mode, k.mode);
        const std::vector<uint8_t> first = firmware().requests().at(0).bytes;
        EXPECT_EQ(field_at<uint16_t>(first, 0), 10);
        EXPECT_EQ(field_at<uint16_t>(first, 6), k.first_id);
        EXPECT_EQ(field_at<uint16_t>(first, 8), 3);
    }
}

TEST_F(LatchBackends, LtcPinGroupRule) {
    ctx().m_dwCardType = 0x9A14;
    clear_requests();
    EXPECT_EQ(q7216_config_LTC_PIN(kCard, 6, 1, 0, 0.002), 0);
    EXPECT_EQ(param_writes(), (std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{{51, 6, 1}, {152, 1, 2}}));
    uint16_t logic = 0, mode = 9;
    double filter = 0;
    EXPECT_EQ(q7216_get_config_LTC_PIN(kCard, 6, &logic, &mode, &filter), 0);
    EXPECT_EQ(logic, 1);
    EXPECT_EQ(mode, 0);
    EXPECT_DOUBLE_EQ(filter, 0.002);
    clear_requests();
    EXPECT_EQ(q7216_config_LTC_PIN(kCard, 6, 1, 0, std::numeric_limits<double>::quiet_NaN()), 2);
    EXPECT_TRUE(param_writes().empty());
    // A refused logic ends the call with its status: the filter is not sent.
    clear_requests();
    firmware().script_once(0, sim::CardAnswer{3, {}});
    EXPECT_EQ(q7216_config_LTC_PIN(kCard, 6, 1, 0, 0.002), 3);
    EXPECT_EQ(param_writes().size(), 1u);

    // The latch output is shared by four axes outside group K.
    clear_requests();
    EXPECT_EQ(q7216_SetLtcOutMode(kCard, 6, 1, 3), 0);
    EXPECT_EQ(param_writes(), (std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{{87, 1, 1}, {88, 1, 3}}));
    ctx().m_dwCardType = 0x8152;
    clear_requests();
    EXPECT_EQ(q7216_SetLtcOutMode(kCard, 6, 1, 3), 0);
    EXPECT_EQ(param_writes(), (std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{{87, 6, 1}, {88, 6, 3}}));
}

TEST_F(LatchBackends, HomeAndEzLatchSettingsAndRefusals) {
    EXPECT_EQ(q7216_set_homelatch_mode(kCard, 2, 1, 0, 3), 0);
    uint16_t e = 0, l = 9, s = 0;
    EXPECT_EQ(q7216_get_homelatch_mode(kCard, 2, &e, &l, &s), 0);
    EXPECT_EQ((std::vector<uint16_t>{e, l, s}), (std::vector<uint16_t>{1, 0, 3}));
    EXPECT_EQ(q7216_set_ezlatch_mode(kCard, 2, 1, 1, 2), 0);
    EXPECT_EQ(q7216_set_latch_stop_time(kCard, 2, 1500), 0);
    int32_t t = 0;
    EXPECT_EQ(q7216_get_latch_stop_time(kCard, 2, &t), 0);
    EXPECT_EQ(t, 1500);
    struct Case {
        const char* name;
        uint32_t status;
        uint32_t expected;
    };
    const Case cases[] = {
        {"bad card set", q7216_set_homelatch_mode(16, 0, 1, 0, 0), 9},
        {"bad axis set", q7216_set_ezlatch_mode(kCard, 12, 1, 0, 0), 2},
        {"bad card value", static_cast<uint32_t>(q7216_get_latch_value(16, 0)), 0},
        {"bad card flag", q7216_get_homelatch_flag(16, 0), 0},
        {"bad axis ez value", static_cast<uint32_t>(q7216_get_ezlatch_value(kCard, 12)), 0},
        {"bad card mode", q7216_config_latch_mode(16, 0, 2, 0), 9},
        {"null stop time", q7216_get_latch_stop_time(kCard, 0, nullptr), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.name;
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
