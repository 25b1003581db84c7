// The handwheel back-ends against a simulated card: the ratio with its reverse flag in both older
// forms, the axes the handwheel drives stopped first, every argument refused before anything is
// stopped or written, the list forms of both command sets (only the first ratio outside the
// platform), the start byte by card group, channel, filter and the extra encoder input's mode.
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "card/handwheel_model.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

constexpr uint16_t kParamInmode = 41;
constexpr uint16_t kImdStop = 5;
constexpr uint16_t kGetParam = 1;

class HandwheelBackends : public AxisCardTest {
protected:
    void SetUp() override { use(CardKind::kOlder); }
    void use(CardKind kind, uint32_t axes = 8) {
        plug(kind, axes);
        handwheel_ = std::make_unique<sim::HandwheelModel>();
        handwheel_->attach(firmware());
        clear_requests();
    }
    // The axes stopped, in order.
    std::vector<uint8_t> stopped() {
        std::vector<uint8_t> out;
        for (const auto& r : firmware().requests())
            if (r.command == kImdStop) out.push_back(r.bytes[6]);
        return out;
    }
    std::unique_ptr<sim::HandwheelModel> handwheel_;
};

}  // namespace

TEST_F(HandwheelBackends, OlderRatioMagnitudeAndReverseFlag) {
    ASSERT_EQ(q7216_set_handwheel_inmode(kCard, 2, 1, -5), 0);
    EXPECT_EQ(request_of(40), (std::vector<uint8_t>{10, 0, 40, 0, 0, 0, 2, 1, 5, 0}));
    EXPECT_EQ(params_.get(kParamInmode, 2).first, 1u);
    uint16_t inmode = 0;
    int32_t multi = 0;
    EXPECT_EQ(q7216_get_handwheel_inmode(kCard, 2, &inmode, &multi), 0);
    EXPECT_EQ(inmode, 1);
    EXPECT_EQ(multi, -5);

    ASSERT_EQ(q7216_set_handwheel_inmode_decimals(kCard, 3, 2, -0.5), 0);
    EXPECT_EQ(field_at<int32_t>(request_of(253), 8), 500);
    EXPECT_EQ(field_at<uint8_t>(request_of(253), 7), 1);
    double ratio = 0;
    EXPECT_EQ(q7216_get_handwheel_inmode_decimals(kCard, 3, &inmode, &ratio), 0);
    EXPECT_EQ(inmode, 2);
    EXPECT_DOUBLE_EQ(ratio, -0.5);

    // A failed read (the mode or the ratio), or a reply short of what it reads (39: the flag at
    // +14; 254: the flag at +16; the mode's u32 at +12) gives its status and leaves both outputs
    // alone.
    const struct {
        uint16_t command;
        sim::CardAnswer answer;
        uint16_t status;
    } failures[] = {
        {39, {31, {}}, 31},           {39, {0, {0x05, 0x00}}, 18}, {39, {0, {}}, 18},
        {254, {0, {1, 2, 3, 4}}, 18}, {1, {0, {1, 0, 0}}, 18},     {1, {6, {}}, 6},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.command);
        for (const bool decimals : {false, true}) {
            if (f.command == (decimals ? 39 : 254)) continue;
            firmware().script_once(f.command, f.answer);
            inmode = 0x77;
            multi = 7;
            ratio = 7.5;
            EXPECT_EQ(decimals ? q7216_get_handwheel_inmode_decimals(kCard, 2, &inmode, &ratio)
                               : q7216_get_handwheel_inmode(kCard, 2, &inmode, &multi),
                      f.status);
            EXPECT_EQ(inmode, 0x77);
            EXPECT_EQ(multi, 7);
            EXPECT_EQ(ratio, 7.5);
        }
    }
}

// Little-endian reply bytes laid out by hand.
std::vector<uint8_t> le_bytes(std::initializer_list<std::pair<size_t, int64_t>> fields, size_t n,
                              std::initializer_list<size_t> widths) {
    std::vector<uint8_t> b(n, 0);
    auto w = widths.begin();
    for (const auto& [off, v] : fields) {
        for (size_t i = 0; i < *w; ++i) b[off + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        ++w;
    }
    return b;
}

// The ratio readers against replies laid out by hand (offsets from reply +12): 39 has the
// magnitude u16 at +12 and the reverse flag at +14; 254 the thousandths i32 at +12 and the flag
// at +16; 359 the input mode at +12; 355 a count at +12 and one byte per axis from +13; 357 the
// ratios as i32 hundredths from +16, truncated to whole ratios.
TEST_F(HandwheelBackends, RatioReadersFromHandLaidReplies) {
    firmware().script_once(1, sim::CardAnswer{0, {0xA6, 0x01, 0x02, 0x03}});
    firmware().script_once(39, sim::CardAnswer{0, {0xDC, 0xFE, 0x01, 0x77}});
    uint16_t inmode = 0;
    int32_t multi = 0;
    ASSERT_EQ(q7216_get_handwheel_inmode(kCard, 6, &inmode, &multi), 0);
    EXPECT_EQ(inmode, 0xA6);
    EXPECT_EQ(multi, -65244);
    EXPECT_EQ(request_of(39), (std::vector<uint8_t>{8, 0, 39, 0, 0, 0, 6, 0}));
    EXPECT_EQ(field_at<uint16_t>(request_of(1), 6), 41);
    EXPECT_EQ(field_at<uint16_t>(request_of(1), 8), 6);

    const struct {
        std::vector<uint8_t> reply;
        double ratio;
    } decimals[] = {
        {le_bytes({{0, 2500123}, {4, 5}}, 8, {4, 1}), -2500.123},
        {le_bytes({{0, 2147483647}, {4, 0}, {5, 0x7F}}, 8, {4, 1, 1}), 2147483.647},
        {le_bytes({{0, -7}, {4, 0}}, 8, {4, 1}), -0.007},
    };
    for (const auto& k : decimals) {
        firmware().script_once(254, sim::CardAnswer{0, k.reply});
        double ratio = 0;
        ASSERT_EQ(q7216_get_handwheel_inmode_decimals(kCard, 4, &inmode, &ratio), 0);
        EXPECT_DOUBLE_EQ(ratio, k.ratio);
    }

    // Newer command set: the mode, then the first ratio of list 0.
    use(CardKind::kNewer);
    const struct {
        int32_t hundredths;
        int32_t whole;
    } ratios[] = {{-12345, -123}, {250, 2}, {-250, -2}, {INT32_MAX, 21474836}, {99, 0}};
    for (const auto& k : ratios) {
        clear_requests();
        firmware().script_once(359, sim::CardAnswer{0, {0x4B, 0x02, 0x03, 0x04}});
        firmware().script_once(357, sim::CardAnswer{0, le_bytes({{0, 0x11223344}, {4, k.hundredths}}, 8, {4, 4})});
        ASSERT_EQ(q9623_get_handwheel_inmode(kCard, 5, &inmode, &multi), 0);
        EXPECT_EQ(inmode, 0x4B);
        EXPECT_EQ(multi, k.whole) << k.hundredths;
        const auto req = request_of(357);
        ASSERT_EQ(req.size(), 16u);
        EXPECT_EQ(req[6], 0);
        EXPECT_EQ(req[7], 0);
        EXPECT_EQ(req[8], 1);
        EXPECT_EQ(request_of(359).size(), 6u);
    }

    // The list read on the platform: every ratio.
    use(CardKind::kPlatform7339);
    firmware().script_once(359, sim::CardAnswer{0, {0x0C, 0x00}});
    firmware().script_once(355, sim::CardAnswer{0, {3, 0x11, 0x22, 0x33, 0x44}});
    firmware().script_once(357, sim::CardAnswer{0, le_bytes({{4, -12345}, {8, 999999}, {12, 150}}, 16, {4, 4, 4})});
    uint16_t count = 0, axes[128] = {};
    int32_t multis[128] = {};
    ASSERT_EQ(q9623_get_handwheel_inmode_extern(kCard, &inmode, &count, axes, multis), 0);
    EXPECT_EQ(inmode, 0x0C);
    ASSERT_EQ(count, 3);
    EXPECT_EQ((std::vector<uint16_t>(axes, axes + 3)), (std::vector<uint16_t>{0x11, 0x22, 0x33}));
    EXPECT_EQ((std::vector<int32_t>(multis, multis + 3)), (std::vector<int32_t>{-123, 9999, 1}));
    EXPECT_EQ(request_of(357)[8], 3);
    EXPECT_EQ(request_of(355)[6], 0);
}

// Off the 0x7339 platform the card keeps the first ratio alone: the list read asks 357 for one
// ratio (count byte 1 at +8) whatever its axis list holds, an empty one among them, and writes it
// to multis[0]; count 0, and the rest of multis as it was.
TEST_F(HandwheelBackends, ListReadOffThePlatformAsksTheFirstRatio) {
    use(CardKind::kNewer);
    const struct {
        const char* what;
        int32_t hundredths;
        int32_t whole;
    } cases[] = {
        {"empty list, ratio -123.45", -12345, -123},
        {"empty list, ratio 0.99", 99, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        clear_requests();
        firmware().script_once(359, sim::CardAnswer{0, {0x2D, 0x00}});
        firmware().script_once(355, sim::CardAnswer{0, {0}});
        firmware().script_once(357, sim::CardAnswer{0, le_bytes({{0, 0x0A0B0C0D}, {4, k.hundredths}}, 8, {4, 4})});
        uint16_t inmode = 0, count = 0xBBBB, axes[128];
        int32_t multis[128];
        std::fill(std::begin(axes), std::end(axes), 0xCCCC);
        std::fill(std::begin(multis), std::end(multis), -5);
        ASSERT_EQ(q9623_get_handwheel_inmode_extern(kCard, &inmode, &count, axes, multis), 0);
        EXPECT_EQ(inmode, 0x2D);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(axes[0], 0xCCCC);
        EXPECT_EQ(multis[0], k.whole);
        EXPECT_EQ(multis[1], -5);
        const auto req = request_of(357);
        ASSERT_EQ(req.size(), 16u);
        EXPECT_EQ(req[6], 0);
        EXPECT_EQ(req[7], 0);
        EXPECT_EQ(req[8], 1);
    }
}

// The newer getters read the mode, the axis list and the ratios before they write anything: a
// read that fails after earlier ones succeeded is the status, every output as it was.
TEST_F(HandwheelBackends, NewerGettersWriteNothingWhenALaterReadFails) {
    use(CardKind::kPlatform7339);
    const sim::CardAnswer mode{0, {0x0C, 0x00}};
    const sim::CardAnswer list{0, {2, 0x11, 0x22}};
    const sim::CardAnswer refused{7, {}};
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, sim::CardAnswer>> answers;
        bool list_form;
    };
    const Case cases[] = {
        {"single: the ratio read fails", {{359, mode}, {357, refused}}, false},
        {"list: the axis list read fails", {{359, mode}, {355, refused}}, true},
        {"list: the ratio read fails", {{359, mode}, {355, list}, {357, refused}}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const auto& [command, answer] : k.answers) firmware().script_once(command, answer);
        uint16_t inmode = 0xAAAA, count = 0xBBBB, axes[128];
        int32_t multis[128];
        std::fill(std::begin(axes), std::end(axes), 0xCCCC);
        std::fill(std::begin(multis), std::end(multis), -5);
        const uint16_t status = k.list_form ? q9623_get_handwheel_inmode_extern(kCard, &inmode, &count, axes, multis)
                                            : q9623_get_handwheel_inmode(kCard, 1, &inmode, &multis[0]);
        EXPECT_EQ(status, 7);
        EXPECT_EQ(inmode, 0xAAAA);
        EXPECT_EQ(count, 0xBBBB);
        EXPECT_EQ(axes[0], 0xCCCC);
        EXPECT_EQ(multis[0], -5);
    }
}

// The channel (91, index 0) as a byte and the filter (228, index axis) as f32 widened, from
// words laid out by hand.
TEST_F(HandwheelBackends, ChannelAndFilterFromHandLaidWords) {
    firmware().script_once(1, sim::CardAnswer{0, {0xC9, 0x01, 0x02, 0x03}});
    uint16_t channel = 0;
    ASSERT_EQ(q7216_get_handwheel_channel(kCard, &channel), 0);
    EXPECT_EQ(channel, 0xC9);
    EXPECT_EQ(field_at<uint16_t>(request_of(1), 6), 91);
    EXPECT_EQ(field_at<uint16_t>(request_of(1), 8), 0);
    clear_requests();
    firmware().script_once(1, sim::CardAnswer{0, {0xCD, 0xCC, 0xCC, 0xBD}});  // -0.1f
    double filter = 0;
    ASSERT_EQ(q7216_get_handwheel_filter(kCard, 3, &filter), 0);
    EXPECT_EQ(filter, static_cast<double>(-0.1f));
    EXPECT_EQ(field_at<uint16_t>(request_of(1), 6), 228);
    EXPECT_EQ(field_at<uint16_t>(request_of(1), 8), 3);
    // A failed read, or a reply short of the f32 (or hollow), leaves the filter alone.
    expect_failures_keep(1, {{7, {}}, {0, {0xCD, 0xCC, 0xCC}}, {0, {}}}, 2.5,
                         [](double* out) { return q7216_get_handwheel_filter(kCard, 3, out); });
}

TEST_F(HandwheelBackends, HandwheelAxesStoppedFirstAndBadArgumentsStopNothing) {
    params_.set(kParamInmode, 255, 0x05);
    ASSERT_EQ(q7216_set_handwheel_inmode(kCard, 1, 1, 3), 0);
    EXPECT_EQ(stopped(), (std::vector<uint8_t>{0, 2}));
    const auto ids = commands();
    EXPECT_LT(std::find(ids.begin(), ids.end(), kImdStop) - ids.begin(),
              std::find(ids.begin(), ids.end(), 40) - ids.begin());

    // A mask that cannot be read counts as 255, the failed read's value: every axis 0 to 7 is
    // stopped, then the setter writes.
    const uint16_t one_axis[] = {1};
    const int32_t one_ratio[] = {3};
    const std::pair<const char*, std::function<uint16_t()>> unread_mask[] = {
        {"single", [] { return q7216_set_handwheel_inmode(kCard, 1, 1, 3); }},
        {"list", [&] { return q7216_set_handwheel_inmode_extern(kCard, 1, 1, one_axis, one_ratio); }},
    };
    for (const auto& [name, call] : unread_mask) {
        SCOPED_TRACE(name);
        clear_requests();
        firmware().script_once(kGetParam, sim::CardAnswer{7, {}});
        ASSERT_EQ(call(), 0);
        EXPECT_EQ(stopped(), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_TRUE(sent(40));
    }

    const uint16_t axes[] = {0, 1};
    const int32_t with_zero[] = {2, 0};
    const int32_t nonzero[] = {2, 3};
    const double zero_decimal[] = {0.5, 0.0};
    const double not_a_number[] = {0.5, std::nan("")};
    // An axis beyond the byte its ratio command carries, and a list above 128 axes.
    const uint16_t wide_axis[] = {1, 0x102};
    const int32_t two_ratios[] = {4, -7};
    const double two_decimals[] = {1.0, -0.5};
    const std::vector<uint16_t> many_axes(129, 1);
    const std::vector<int32_t> many_ratios(129, 1);
    const std::vector<double> many_decimals(129, 1.0);
    struct Case {
        const char* name;
        uint16_t status;
    };
    clear_requests();
    const uint64_t writes = params_.writes();
    const Case cases[] = {
        {"zero ratio", q7216_set_handwheel_inmode_extern(kCard, 1, 2, axes, with_zero)},
        {"zero decimal", q7216_set_handwheel_inmode_extern_decimals(kCard, 1, 2, axes, zero_decimal)},
        {"NaN", q7216_set_handwheel_inmode_extern_decimals(kCard, 1, 2, axes, not_a_number)},
        {"magnitude", q7216_set_handwheel_inmode(kCard, 1, 1, 70000)},
        {"thousandths", q7216_set_handwheel_inmode_decimals(kCard, 1, 1, 3e6)},
        {"axis", q7216_set_handwheel_inmode(kCard, 8, 1, 1)},
        {"inmode", q7216_set_handwheel_inmode(kCard, 1, 256, 1)},
        {"list inmode", q7216_set_handwheel_inmode_extern(kCard, 256, 2, axes, nonzero)},
        {"null list", q7216_set_handwheel_inmode_extern(kCard, 1, 2, nullptr, with_zero)},
        {"list axis 0x102", q7216_set_handwheel_inmode_extern(kCard, 1, 2, wide_axis, two_ratios)},
        {"decimal list axis 0x102", q7216_set_handwheel_inmode_extern_decimals(kCard, 1, 2, wide_axis, two_decimals)},
        {"list of 129", q7216_set_handwheel_inmode_extern(kCard, 3, 129, many_axes.data(), many_ratios.data())},
        {"decimal list of 129",
         q7216_set_handwheel_inmode_extern_decimals(kCard, 3, 129, many_axes.data(), many_decimals.data())},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, 2) << c.name;
    EXPECT_TRUE(stopped().empty());
    EXPECT_EQ(params_.writes(), writes);
    EXPECT_FALSE(sent(40) || sent(253));
}

TEST_F(HandwheelBackends, GroupKSingleAxisSetterDoesNotStop) {
    ctx().m_dwCardType = 0x8152;
    params_.set(kParamInmode, 255, 0x01);
    ASSERT_EQ(q7216_set_handwheel_inmode(kCard, 1, 1, 3), 0);
    EXPECT_TRUE(stopped().empty());
    ASSERT_EQ(q7216_handwheel_move(kCard, 3), 0);
    EXPECT_EQ(handwheel_->started_with(), 3);  // group K starts one axis

    ctx().m_dwCardType = 0x9D14;
    ASSERT_EQ(q7216_handwheel_move(kCard, 3), 0);
    EXPECT_EQ(handwheel_->started_with(), 0);  // an ordinary card: 0 whatever the axis
    EXPECT_EQ(q7216_handwheel_move(kCard, 8), 2);
    ASSERT_EQ(q7216_handwheel_move_extern(kCard), 0);
    EXPECT_EQ(request_of(41), (std::vector<uint8_t>{8, 0, 41, 0, 0, 0, 3, 0}));
}

TEST_F(HandwheelBackends, OlderListFormsWriteAndReadTheMaskAxes) {
    params_.set(kParamInmode, 255, 0x05);
    const uint16_t axes[] = {0, 2};
    const double ratios[] = {1.5, -2.25};
    ASSERT_EQ(q7216_set_handwheel_inmode_extern_decimals(kCard, 3, 2, axes, ratios), 0);
    EXPECT_EQ(stopped(), (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(params_.get(kParamInmode, 0).first, 3u);
    EXPECT_EQ(handwheel_->older_ratio(2).magnitude, 2250);
    EXPECT_EQ(handwheel_->older_ratio(2).reverse, 1);

    uint16_t inmode = 0, count = 0, back_axes[8] = {};
    double back[8] = {};
    ASSERT_EQ(q7216_get_handwheel_inmode_extern_decimals(kCard, &inmode, &count, back_axes, back), 0);
    EXPECT_EQ(inmode, 3);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(back_axes[1], 2);
    EXPECT_DOUBLE_EQ(back[0], 1.5);
    EXPECT_DOUBLE_EQ(back[1], -2.25);

    const int32_t multis[] = {4, -6};
    ASSERT_EQ(q7216_set_handwheel_inmode_extern(kCard, 1, 2, axes, multis), 0);
    int32_t ints[8] = {};
    ASSERT_EQ(q7216_get_handwheel_inmode_extern(kCard, &inmode, &count, back_axes, ints), 0);
    EXPECT_EQ(ints[1], -6);

    // A read that fails or falls short (the mode, the mask, the second axis's ratio: its flag at
    // +14) ends the read with its status and nothing written.
    const struct {
        uint16_t command;
        std::vector<sim::CardAnswer> answers;  // each one taken by the read
    } failures[] = {
        {1, {{0, {3}}}},
        {1, {{0, {3, 0, 0, 0}}, {0, {}}}},
        {39, {{0, {4, 0, 0}}, {0, {6, 0}}}},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.command);
        for (const sim::CardAnswer& a : f.answers) firmware().script_once(f.command, a);
        inmode = count = 0x77;
        std::fill(std::begin(back_axes), std::end(back_axes), uint16_t{0x77});
        std::fill(std::begin(ints), std::end(ints), 0x77);
        EXPECT_EQ(q7216_get_handwheel_inmode_extern(kCard, &inmode, &count, back_axes, ints), 18);
        EXPECT_EQ(inmode, 0x77);
        EXPECT_EQ(count, 0x77);
        EXPECT_EQ(back_axes[0], 0x77);
        EXPECT_EQ(ints[0], 0x77);
    }
    firmware().script_once(254, sim::CardAnswer{0, {0xDC, 0x05, 0, 0}});
    inmode = count = 0x77;
    back[0] = 7.5;
    EXPECT_EQ(q7216_get_handwheel_inmode_extern_decimals(kCard, &inmode, &count, back_axes, back), 18);
    EXPECT_EQ(inmode, 0x77);
    EXPECT_EQ(count, 0x77);
    EXPECT_EQ(back[0], 7.5);

    // The writes stop at the first failure and keep the earlier ones.
    firmware().script_once(40, sim::CardAnswer{0, {}});
    firmware().script_once(40, sim::CardAnswer{7, {}});
    const int32_t next[] = {9, 9};
    EXPECT_EQ(q7216_set_handwheel_inmode_extern(kCard, 1, 2, axes, next), 7);
}

TEST_F(HandwheelBackends, NewerSingleAxisSequence) {
    use(CardKind::kNewer);
    ASSERT_EQ(q9623_set_handwheel_inmode(kCard, 5, 2, -3), 0);
    EXPECT_EQ(commands(), (std::vector<uint16_t>{363, 358, 354, 356}));
    EXPECT_EQ(handwheel_->mode(), (std::pair<uint8_t, uint8_t>{2, 1}));
    EXPECT_EQ(handwheel_->axis_list(0), (std::vector<uint8_t>{5}));
    EXPECT_EQ(handwheel_->ratio_list(0), (std::vector<int32_t>{-300}));
    uint16_t inmode = 0;
    int32_t multi = 0;
    EXPECT_EQ(q9623_get_handwheel_inmode(kCard, 5, &inmode, &multi), 0);
    EXPECT_EQ(inmode, 2);
    EXPECT_EQ(multi, -3);

    // The stop's answer is not looked at; a refused mode or axis list stops the sequence with its
    // status, so no ratio goes to a list the card did not take.
    const struct {
        const char* what;
        uint16_t command;
        uint16_t status;
        std::vector<uint16_t> sent;
    } refused[] = {
        {"the stop", 363, 0, {363, 358, 354, 356}},
        {"the mode", 358, 5, {363, 358}},
        {"the axis list", 354, 6, {363, 358, 354}},
        {"the ratio", 356, 8, {363, 358, 354, 356}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        clear_requests();
        firmware().script_once(r.command, sim::CardAnswer{r.status != 0 ? r.status : 9, {}});
        EXPECT_EQ(q9623_set_handwheel_inmode(kCard, 5, 2, 1), r.status);
        EXPECT_EQ(commands(), r.sent);
    }

    clear_requests();
    EXPECT_EQ(q9623_set_handwheel_inmode(kCard, 256, 2, 1), 2);
    EXPECT_EQ(q9623_set_handwheel_inmode(kCard, 1, 2, std::numeric_limits<int32_t>::max()), 2);
    EXPECT_TRUE(commands().empty());  // nothing stopped
}

TEST_F(HandwheelBackends, NewerListsFirstRatioOnlyOffThePlatform) {
    const uint16_t axes[] = {1, 4, 6};
    const int32_t multis[] = {2, -3, 4};
    struct Case {
        CardKind kind;
        std::vector<int32_t> ratios;  // hundredths on the card
        std::vector<int32_t> read;
    };
    for (const Case& c :
         {Case{CardKind::kNewer, {200}, {2}}, Case{CardKind::kPlatform7339, {200, -300, 400}, {2, -3, 4}}}) {
        use(c.kind);
        ASSERT_EQ(q9623_set_handwheel_inmode_extern(kCard, 1, 3, axes, multis), 0);
        EXPECT_EQ(handwheel_->axis_list(0), (std::vector<uint8_t>{1, 4, 6}));
        EXPECT_EQ(handwheel_->ratio_list(0), c.ratios);
        EXPECT_EQ(handwheel_->mode(), (std::pair<uint8_t, uint8_t>{1, 0}));
        uint16_t inmode = 0, count = 0, back_axes[128] = {};
        int32_t back[128] = {};
        ASSERT_EQ(q9623_get_handwheel_inmode_extern(kCard, &inmode, &count, back_axes, back), 0);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(back_axes[2], 6);
        EXPECT_EQ(std::vector<int32_t>(back, back + c.read.size()), c.read);
        EXPECT_EQ(back[c.read.size()], 0);
    }

    clear_requests();
    const int32_t with_zero[] = {2, 0, 4};
    std::vector<uint16_t> many(129, 1);
    std::vector<int32_t> ones(129, 1);
    const uint16_t wide[] = {1, 256, 2};
    EXPECT_EQ(q9623_set_handwheel_inmode_extern(kCard, 1, 3, axes, with_zero), 2);
    EXPECT_EQ(q9623_set_handwheel_inmode_extern(kCard, 1, 129, many.data(), ones.data()), 2);
    EXPECT_EQ(q9623_set_handwheel_inmode_extern(kCard, 1, 3, wide, multis), 2);
    EXPECT_TRUE(commands().empty());
}

// In bus-axis mode the filter takes any axis, which becomes the index of parameter 228: the card
// keeps a byte of it, so 255 goes out (set 16 bytes: +6 id, +8 index, +12 the f32; get 10 bytes)
// and 256 gives 2 with nothing sent, for the setter and the getter alike.
TEST_F(HandwheelBackends, BusAxisFilterIndexBeyondAByteRefused) {
    ctx().m_byBusAxisMode = 1;
    ASSERT_EQ(q7216_set_handwheel_filter(kCard, 255, 0.25), 0);
    EXPECT_EQ(firmware().requests().back().bytes,
              std::vector<uint8_t>(mh::test::Packet(16, 0).u16(6, 228).u16(8, 255).f32(12, 0.25f)));
    double filter = 0;
    clear_requests();
    ASSERT_EQ(q7216_get_handwheel_filter(kCard, 255, &filter), 0);
    EXPECT_EQ(filter, 0.25);
    ASSERT_EQ(firmware().requests().size(), 1u);
    EXPECT_EQ(firmware().requests().back().bytes,
              std::vector<uint8_t>(mh::test::Packet(10, 1).u16(6, 228).u16(8, 255)));
    for (const uint16_t axis : {256, 300, 0xFFFF}) {
        clear_requests();
        filter = 7.5;
        EXPECT_EQ(q7216_set_handwheel_filter(kCard, axis, 0.25), 2) << axis;
        EXPECT_EQ(q7216_get_handwheel_filter(kCard, axis, &filter), 2) << axis;
        EXPECT_EQ(filter, 7.5) << axis;
        EXPECT_TRUE(firmware().requests().empty()) << axis;
    }
}

TEST_F(HandwheelBackends, ChannelFilterAndEncoderInputMode) {
    ASSERT_EQ(q7216_set_handwheel_channel(kCard, 2), 0);
    uint16_t channel = 0;
    EXPECT_EQ(q7216_get_handwheel_channel(kCard, &channel), 0);
    EXPECT_EQ(channel, 2);
    ASSERT_EQ(q7216_set_handwheel_filter(kCard, 3, 0.25), 0);
    double filter = 0;
    EXPECT_EQ(q7216_get_handwheel_filter(kCard, 3, &filter), 0);
    EXPECT_DOUBLE_EQ(filter, 0.25);
    EXPECT_EQ(q7216_set_handwheel_filter(kCard, 8, 0.25), 2);
    EXPECT_EQ(q7216_set_handwheel_filter(kCard, 3, std::nan("")), 2);

    use(CardKind::kNewer);
    ASSERT_EQ(q9623_set_handwheel_encode_inmode(kCard, 1, 3), 0);
    EXPECT_EQ(request_of(364),
              (std::vector<uint8_t>{25, 0, 0x6C, 1, 0, 0, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    uint16_t a = 0, b = 0;
    EXPECT_EQ(q9623_get_handwheel_encode_inmode(kCard, 1, &a, &b), 0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(q9623_get_handwheel_encode_inmode(kCard, 1, nullptr, nullptr), 0);

    const uint16_t list[] = {0};
    const int32_t one[] = {1};
    uint16_t u = 0;
    int32_t i = 0;
    double d = 0;
    const uint16_t results[] = {q7216_set_handwheel_inmode(16, 0, 0, 1),
                                q7216_get_handwheel_inmode(16, 0, &u, &i),
                                q7216_set_handwheel_inmode_extern(16, 0, 1, list, one),
                                q7216_handwheel_move(16, 0),
                                q7216_set_handwheel_channel(16, 0),
                                q7216_get_handwheel_filter(16, 0, &d),
                                q9623_set_handwheel_inmode(16, 0, 0, 1),
                                q9623_get_handwheel_inmode_extern(16, &u, &u, &u, &i),
                                q9623_set_handwheel_encode_inmode(16, 0, 0)};
    for (uint16_t r : results) EXPECT_EQ(r, 9);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
