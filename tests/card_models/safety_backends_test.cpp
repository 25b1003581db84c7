// The safety back-ends against a simulated card that stores the protection records: request
// bytes, values read back in the read layouts, the narrow-field and enable checks, the setters
// that send every write and report the first failure, the feed that reports 0 whatever the card
// answered, and the debug word by combined number.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "card/safety_model.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Writes = std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>;

// Each test gets a card plugged with 12 axes and a model that keeps the protection records, so a
// value set through one call can be read back through its partner. The tests check both ends: the
// bytes or parameter writes that left, and what the caller got.
class SafetyBackends : public AxisCardTest {
protected:
    void SetUp() override {
        plug(CardKind::kOlder, 12);
        safety_ = std::make_unique<sim::SafetyModel>();
        safety_->attach(firmware());
        // Comes last so that whatever was sent while plugging and attaching does not count. Tests
        // that expect commands() to be empty, or an exact list of writes, rely on this clean
        // start.
        clear_requests();
    }
    // Held as a member so that the model lives through the test body. A local in SetUp would be
    // gone before the first request reached it.
    std::unique_ptr<sim::SafetyModel> safety_;
};

}  // namespace

// Card number 16 must be turned down with 9 before a single byte leaves, in setters, getters and
// enables alike.
TEST_F(SafetyBackends, BadCardNumberTouchesNothing) {
    const uint16_t axes[2] = {0, 1};
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    int32_t i32 = 0;
    double f64 = 0;
    // The lambdas reduce calls of different shapes to one that takes the card number. The scratch
    // outputs are shared between entries because their contents are not checked. The debug word
    // comes back as the return value itself, hence the cast to compare its 9 like a status.
    const std::vector<std::function<uint16_t(uint16_t)>> calls = {
        [&](uint16_t n) { return q7216_set_zone_limit_config(n, axes, axes, 1, 2, 3, 4, 0); },
        [&](uint16_t n) { return q7216_set_zone_limit_enable(n, 1); },
        [&](uint16_t n) { return q7216_set_interlock_config(n, axes, axes, 5, 0); },
        [&](uint16_t n) { return q7216_set_interlock_enable(n, 0); },
        [&](uint16_t n) { return q7216_set_grant_error_protect(n, 0, 1, 2, 3); },
        [&](uint16_t n) { return q9623_get_grant_error_protect(n, 0, &u8, &i32, &i32); },
        [&](uint16_t n) { return q7216_get_io_limit_config(n, 0, &u8, &u8, &u8, &u8); },
        [&](uint16_t n) { return q7216_set_safety_param(n, 0, 1, 2); },
        [&](uint16_t n) { return q7216_get_safety_param(n, 0, &u16, &i32); },
        [&](uint16_t n) { return q7216_get_diagnose_param(n); },
        [&](uint16_t n) { return q7216_set_camerablow_config(n, 1, 2, 3, 4, 5, 6); },
        [&](uint16_t n) { return q7216_clear_camerablow_errorcode(n); },
        [&](uint16_t n) { return q7216_get_camerablow_errorcode(n, &u16); },
        [&](uint16_t n) { return q7216_set_watchdog(n, 1, 2); },
        [&](uint16_t n) { return q7216_call_watchdog(n); },
        [&](uint16_t n) { return q7216_set_LSC_Index_Value(n, 0, 0, 1); },
        [&](uint16_t n) { return q7216_get_LSC_config(n, 0, &u16, &i32, &i32, &i32, &f64); },
        [&](uint16_t n) { return q7216_set_debugdata(n, 0, 1); },
        [&](uint16_t n) { return static_cast<uint16_t>(q7216_get_debugdata(n, 0)); },
    };
    // The index printed on failure is the position in the list above, so a new entry is best added
    // at the end to keep the numbers stable.
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](16), 9) << i;
    EXPECT_TRUE(commands().empty());
    // With a good card number this call answers 0 and still sends nothing, so the command list has
    // to stay empty a second time.
    EXPECT_EQ(q7216_get_diagnose_param(kCard), 0);
    EXPECT_TRUE(commands().empty());
}

// Sets each record, reads it back through the model, then checks that bad arguments stop before
// sending and that a refused read leaves the outputs alone.
TEST_F(SafetyBackends, ZoneLimitAndInterlockRecords) {
    const uint16_t axes[2] = {1, 2};
    const uint16_t sources[2] = {0, 1};
    ASSERT_EQ(q7216_set_zone_limit_config(kCard, axes, sources, -100, 200, -300, 400, 3), 0);
    const auto req = request_of(238);
    // 40 bytes are 12 in front plus 28 of record: two axes and two sources as u16 from +12 to +19,
    // four i32 limits from +20 to +35, and the stop mode byte at +36 with three bytes of padding.
    ASSERT_EQ(req.size(), 40u);
    EXPECT_EQ(field_at<uint16_t>(req, 12), 1);
    // +18 is the second source, so this 1 is sources[1]. Had the two lists been swapped, axes[1],
    // which is 2, would stand here.
    EXPECT_EQ(field_at<uint16_t>(req, 18), 1);
    EXPECT_EQ(field_at<int32_t>(req, 20), -100);
    EXPECT_EQ(field_at<int32_t>(req, 32), 400);
    EXPECT_EQ(field_at<uint8_t>(req, 36), 3);

    uint16_t got_axes[2] = {}, got_sources[2] = {}, mode = 0;
    int32_t l[4] = {};
    ASSERT_EQ(q7216_get_zone_limit_config(kCard, got_axes, got_sources, &l[0], &l[1], &l[2], &l[3], &mode), 0);
    // The second elements are compared because they differ between the lists (2 and 1), which
    // shows a swapped or half-copied pair.
    EXPECT_EQ(got_axes[1], 2);
    EXPECT_EQ(got_sources[1], 1);
    EXPECT_EQ(l[2], -300);
    EXPECT_EQ(mode, 3);

    ASSERT_EQ(q7216_set_interlock_config(kCard, axes, sources, 777, 1), 0);
    int32_t distance = 0;
    ASSERT_EQ(q7216_get_interlock_config(kCard, got_axes, got_sources, &distance, &mode), 0);
    EXPECT_EQ(distance, 777);
    EXPECT_EQ(mode, 1);

    // A stop mode beyond its byte, or a missing list, sends nothing.
    clear_requests();
    // The mode parameter is 16 bits wide but travels in one byte. 256 would arrive as 0, a
    // different mode, so it is refused instead of cut.
    EXPECT_EQ(q7216_set_zone_limit_config(kCard, axes, sources, 0, 0, 0, 0, 256), 2);
    EXPECT_EQ(q7216_set_interlock_config(kCard, nullptr, sources, 0, 0), 2);
    EXPECT_EQ(q7216_get_interlock_config(kCard, got_axes, got_sources, nullptr, &mode), 2);
    EXPECT_TRUE(commands().empty());

    // A refusal passes through and leaves the outputs.
    firmware().script_once(239, sim::CardAnswer{31, {}});
    // 42 differs from both modes stored so far (3 and 1), so finding it afterwards proves that the
    // refused read did not write the output.
    mode = 42;
    EXPECT_EQ(q7216_get_zone_limit_config(kCard, got_axes, got_sources, &l[0], &l[1], &l[2], &l[3], &mode), 31);
    EXPECT_EQ(mode, 42);
}

// Little-endian fields of a reply laid out by hand; `n` data bytes from reply +12.
struct Reply {
    std::vector<uint8_t> b;
    // Starts zero-filled, so gaps between the fields read as 0 unless a case fills them on
    // purpose.
    explicit Reply(size_t n) : b(n, 0) {}
    // Stores v low byte first at an offset counted from the reply's start. The offset must be at
    // least 12 and the field must end within 12 + n, since the indexing is not checked. In a
    // Reply(28), offset 36 lands in b[24].
    template <class T>
    Reply& at(size_t reply_off, T v) {
        // Widening to 64 bits before the shift keeps a negative value's two's complement bytes: -2
        // as int32_t gives FE FF FF FF.
        for (size_t i = 0; i < sizeof(T); ++i)
            b[reply_off - 12 + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        // Returning the object lets the fields be chained. The `.b` at the end of a chain is
        // copied into the answer before the temporary goes away.
        return *this;
    }
};

// The safety records against replies laid out by hand (offsets from the reply's start).
TEST_F(SafetyBackends, RecordsFromHandLaidReplies) {
    // Each field has its own value, and several have the top bit set, so a wrong offset, a swapped
    // pair or a wrong sign extension changes a result. The mode 0xE4 has to come out as 228.
    firmware().script_once(239, sim::CardAnswer{0, Reply(28)
                                                       .at(12, uint16_t{0xA1B2})
                                                       .at(14, uint16_t{0x0C3D})
                                                       .at(16, uint16_t{0x4E5F})
                                                       .at(18, uint16_t{0x6071})
                                                       .at(20, int32_t{INT32_MIN})
                                                       .at(24, int32_t{-2})
                                                       .at(28, int32_t{0x7FFFFFFF})
                                                       .at(32, int32_t{0x12345678})
                                                       .at(36, uint8_t{0xE4})
                                                       .b});
    uint16_t axes[2] = {}, sources[2] = {}, mode = 0;
    int32_t l[4] = {};
    ASSERT_EQ(q7216_get_zone_limit_config(kCard, axes, sources, &l[0], &l[1], &l[2], &l[3], &mode), 0);
    EXPECT_EQ((std::array<uint16_t, 4>{axes[0], axes[1], sources[0], sources[1]}),
              (std::array<uint16_t, 4>{0xA1B2, 0x0C3D, 0x4E5F, 0x6071}));
    EXPECT_EQ((std::array<int32_t, 4>{l[0], l[1], l[2], l[3]}),
              (std::array<int32_t, 4>{INT32_MIN, -2, 0x7FFFFFFF, 0x12345678}));
    EXPECT_EQ(mode, 0xE4);
    // The read request is as long as the set request, 12 + 28 bytes, although it has no record to
    // deliver.
    EXPECT_EQ(request_of(239).size(), 40u);

    // Same order as the zone record but with a single i32, the distance, at +20. The mode byte
    // therefore moves to +24 and the request shrinks to 12 + 16 = 28 bytes.
    firmware().script_once(241, sim::CardAnswer{0, Reply(16)
                                                       .at(12, uint16_t{0x1112})
                                                       .at(14, uint16_t{0x2122})
                                                       .at(16, uint16_t{0x3132})
                                                       .at(18, uint16_t{0x4142})
                                                       .at(20, int32_t{-123456789})
                                                       .at(24, uint8_t{0x9A})
                                                       .b});
    int32_t distance = 0;
    ASSERT_EQ(q7216_get_interlock_config(kCard, axes, sources, &distance, &mode), 0);
    EXPECT_EQ((std::array<uint16_t, 4>{axes[0], axes[1], sources[0], sources[1]}),
              (std::array<uint16_t, 4>{0x1112, 0x2122, 0x3132, 0x4142}));
    EXPECT_EQ(distance, -123456789);
    EXPECT_EQ(mode, 0x9A);
    EXPECT_EQ(request_of(241).size(), 28u);

    // 243: the narrow form has the axis byte at +12 and the enable at +13, the wide one the axis
    // u16 at +12 and the enable at +14; both errors as i32 at +16 and +20.
    firmware().script_once(243, sim::CardAnswer{0, Reply(12)
                                                       .at(12, uint8_t{0x55})
                                                       .at(13, uint8_t{0xB7})
                                                       .at(14, uint8_t{0xC8})
                                                       .at(16, int32_t{-7})
                                                       .at(20, int32_t{0x7EDCBA98})
                                                       .b});
    // Queued second, so it answers the wide read; the two calls below must keep this order. The
    // high byte of 0x1234 lies at +13, so a wide reader that took the enable from the narrow place
    // would return 0x12 instead of 0xC8.
    firmware().script_once(243, sim::CardAnswer{0, Reply(12)
                                                       .at(12, uint16_t{0x1234})
                                                       .at(14, uint8_t{0xC8})
                                                       .at(16, int32_t{0x01020304})
                                                       .at(20, int32_t{INT32_MIN})
                                                       .b});
    uint8_t enable = 0;
    int32_t dstp = 0, emg = 0;
    ASSERT_EQ(q7216_get_grant_error_protect(kCard, 6, &enable, &dstp, &emg), 0);
    EXPECT_EQ(enable, 0xB7);
    EXPECT_EQ(dstp, -7);
    EXPECT_EQ(emg, 0x7EDCBA98);
    // 0x1A5 is 421, too large for the narrow form's axis byte, so finding it whole in the request
    // proves the 16-bit field.
    ASSERT_EQ(q9623_get_grant_error_protect(kCard, 0x1A5, &enable, &dstp, &emg), 0);
    EXPECT_EQ(enable, 0xC8);
    EXPECT_EQ(dstp, 0x01020304);
    EXPECT_EQ(emg, INT32_MIN);
    // Both reads use command 243, so the requests are gathered in sending order: grant[0] is the
    // narrow one, grant[1] the wide one.
    std::vector<std::vector<uint8_t>> grant;
    for (const auto& r : firmware().requests())
        if (r.command == 243) grant.push_back(r.bytes);
    ASSERT_EQ(grant.size(), 2u);
    EXPECT_EQ(grant[0].size(), 24u);
    EXPECT_EQ(grant[0][12], 6);
    EXPECT_EQ(field_at<uint16_t>(grant[1], 12), 0x1A5);

    // The reply's +12 holds 1 although axis 7 is asked for. The four settings start at +13, and a
    // reader off by one would put 0x01 into s[0].
    firmware().script_once(212, sim::CardAnswer{0, Reply(8)
                                                       .at(12, uint8_t{0x01})
                                                       .at(13, uint8_t{0xF1})
                                                       .at(14, uint8_t{0xF2})
                                                       .at(15, uint8_t{0xF3})
                                                       .at(16, uint8_t{0xF4})
                                                       .b});
    uint8_t s[4] = {};
    ASSERT_EQ(q7216_get_io_limit_config(kCard, 7, &s[0], &s[1], &s[2], &s[3]), 0);
    EXPECT_EQ((std::array<uint8_t, 4>{s[0], s[1], s[2], s[3]}), (std::array<uint8_t, 4>{0xF1, 0xF2, 0xF3, 0xF4}));
    EXPECT_EQ(request_of(212)[12], 7);

    // The fields alternate between narrow and 32-bit, and each i32 sits on a multiple of 4. That
    // leaves gaps after the bytes at +12 and +28 and after the u16 at +20, and makes the record 24
    // bytes long, the request 36.
    firmware().script_once(252, sim::CardAnswer{0, Reply(24)
                                                       .at(12, uint8_t{0xD1})
                                                       .at(16, int32_t{-99999})
                                                       .at(20, uint16_t{0xFACE})
                                                       .at(24, int32_t{0x40302010})
                                                       .at(28, uint8_t{0xD5})
                                                       .at(32, int32_t{INT32_MAX})
                                                       .b});
    uint8_t p1 = 0, p5 = 0;
    uint16_t p3 = 0;
    int32_t p2 = 0, p4 = 0, p6 = 0;
    ASSERT_EQ(q7216_get_camerablow_config(kCard, &p1, &p2, &p3, &p4, &p5, &p6), 0);
    EXPECT_EQ(p1, 0xD1);
    EXPECT_EQ(p2, -99999);
    EXPECT_EQ(p3, 0xFACE);
    EXPECT_EQ(p4, 0x40302010);
    EXPECT_EQ(p5, 0xD5);
    EXPECT_EQ(p6, INT32_MAX);
    EXPECT_EQ(request_of(252).size(), 36u);
}

// 188 (20 bytes: the axis byte at +12, the index as i32 at +16) answers thousandths as i32 at
// +16, divided by 1000 toward zero.
TEST_F(SafetyBackends, LscIndexValueFromHandLaidReplies) {
    // -2500 has to give -2, where rounding down would give -3. The two extremes show that the
    // division works on the full signed range, and 999 that less than a whole unit reads as 0.
    const struct {
        int32_t thousandths, value;
    } cases[] = {{-2500, -2}, {2500, 2}, {INT32_MAX, 2147483}, {INT32_MIN, -2147483}, {999, 0}};
    for (const auto& k : cases) {
        clear_requests();
        // The filler at +12 catches a reader that takes the first word of the data: 0x5A5A5A5A
        // divided by 1000 is 1515870, which matches no case.
        firmware().script_once(188, sim::CardAnswer{0, Reply(8).at(12, uint32_t{0x5A5A5A5A}).at(16, k.thousandths).b});
        // Preset to 77 so that the expected 0 in the last case must really have been written.
        int32_t value = 77;
        ASSERT_EQ(q7216_get_LSC_Index_Value(kCard, 3, 0xC4, &value), 0);
        EXPECT_EQ(value, k.value) << k.thousandths;
        const auto req = request_of(188);
        ASSERT_EQ(req.size(), 20u);
        EXPECT_EQ(req[12], 3);
        EXPECT_EQ(field_at<int32_t>(req, 16), 0xC4);
    }
}

// Each enable is a single parameter write at index 0. A value other than 0 or 1 is answered with
// 2.
TEST_F(SafetyBackends, Enables) {
    struct Case {
        uint16_t (*call)(uint16_t, uint16_t);
        uint16_t param;
    };
    for (const Case& c : {Case{q7216_set_zone_limit_enable, 222}, Case{q7216_set_interlock_enable, 223}}) {
        clear_requests();
        EXPECT_EQ(c.call(kCard, 1), 0);
        EXPECT_EQ(c.call(kCard, 0), 0);
        EXPECT_EQ(c.call(kCard, 2), 2);
        // Just two writes are expected after three calls, so the refused 2 left no trace on the
        // card.
        EXPECT_EQ(param_writes(), (Writes{{c.param, 0, 1}, {c.param, 0, 0}})) << c.param;
    }
}

// Both forms use command 242. The narrow one packs axis and enable into +12 and +13, the wide one
// takes a u16 axis and moves the enable to +14; the errors stay at +16 and +20.
TEST_F(SafetyBackends, GrantProtectionNarrowAndWide) {
    ASSERT_EQ(q7216_set_grant_error_protect(kCard, 5, 1, 1000, 2000), 0);
    auto req = request_of(242);
    EXPECT_EQ(field_at<uint8_t>(req, 12), 5);
    EXPECT_EQ(field_at<uint8_t>(req, 13), 1);
    EXPECT_EQ(field_at<int32_t>(req, 20), 2000);
    uint8_t enable = 0;
    int32_t dstp = 0, emg = 0;
    ASSERT_EQ(q7216_get_grant_error_protect(kCard, 5, &enable, &dstp, &emg), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(dstp, 1000);
    EXPECT_EQ(emg, 2000);

    // The narrow form cannot carry axis 300; the wide one can, with the enable at 14.
    clear_requests();
    EXPECT_EQ(q7216_set_grant_error_protect(kCard, 300, 1, 1, 1), 2);
    EXPECT_EQ(q7216_get_grant_error_protect(kCard, 300, &enable, &dstp, &emg), 2);
    // The enable travels in a byte too, so 256 is refused even with an axis that fits.
    EXPECT_EQ(q7216_set_grant_error_protect(kCard, 1, 256, 1, 1), 2);
    EXPECT_TRUE(commands().empty());
    ASSERT_EQ(q9623_set_grant_error_protect(kCard, 300, 1, 7, 8), 0);
    req = request_of(242);
    EXPECT_EQ(field_at<uint16_t>(req, 12), 300);
    EXPECT_EQ(field_at<uint8_t>(req, 14), 1);
    EXPECT_EQ(field_at<int32_t>(req, 16), 7);
}

TEST_F(SafetyBackends, IoLimitAndCameraBlow) {
    ASSERT_EQ(q7216_set_io_limit_config(kCard, 4, 1, 2, 3, 4), 0);
    uint8_t s[4] = {};
    ASSERT_EQ(q7216_get_io_limit_config(kCard, 4, &s[0], &s[1], &s[2], &s[3]), 0);
    EXPECT_EQ((std::array<uint8_t, 4>{s[0], s[1], s[2], s[3]}), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    clear_requests();
    // The last of the four settings is the one out of range, which shows that the check reaches
    // the end of the list before anything is sent.
    EXPECT_EQ(q7216_set_io_limit_config(kCard, 4, 1, 2, 3, 256), 2);
    EXPECT_TRUE(commands().empty());

    // The values differ in size and sign on purpose: 0xBEEF needs its full unsigned 16 bits, and
    // -2 its sign.
    ASSERT_EQ(q7216_set_camerablow_config(kCard, 9, -2, 0xBEEF, 4, 5, 6), 0);
    uint8_t p1 = 0, p5 = 0;
    uint16_t p3 = 0;
    int32_t p2 = 0, p4 = 0, p6 = 0;
    ASSERT_EQ(q7216_get_camerablow_config(kCard, &p1, &p2, &p3, &p4, &p5, &p6), 0);
    EXPECT_EQ(p1, 9);
    EXPECT_EQ(p2, -2);
    EXPECT_EQ(p3, 0xBEEF);
    EXPECT_EQ(p6, 6);
}

// The code lives in parameter 226 at index 0. Reading it is a parameter read, and clearing it is a
// plain write of 0.
TEST_F(SafetyBackends, CameraBlowErrorCode) {
    params_.set(226, 0, 17);
    uint16_t code = 0;
    EXPECT_EQ(q7216_get_camerablow_errorcode(kCard, &code), 0);
    EXPECT_EQ(code, 17);
    EXPECT_EQ(q7216_clear_camerablow_errorcode(kCard), 0);
    EXPECT_EQ(param_writes(), (Writes{{226, 0, 0}}));
    params_.fail_with(31);
    // Unlike the getter that follows, the clear passes the card's refusal on to the caller.
    EXPECT_EQ(q7216_clear_camerablow_errorcode(kCard), 31);
    EXPECT_EQ(q7216_get_camerablow_errorcode(kCard, &code), 0);  // a marker, not a status
    EXPECT_EQ(code, 255);
}

// The safety parameter and the watchdog settings send both writes whatever the first answered
// and report the first failure (the first write refused with 31, the second with 77 here); the
// feed reports 0 whatever the card says.
TEST_F(SafetyBackends, TwoWriteSettersSendBothAndReportTheFirstFailure) {
    struct Setter {
        const char* name;
        std::function<uint16_t()> call;
        // The expected writes as (parameter id, index, word) in sending order. Signed values
        // appear as their 32-bit two's complement, so -50 is listed through a cast.
        Writes writes;
    };
    const Setter setters[] = {
        {"safety parameter", [] { return q7216_set_safety_param(kCard, 6, 2, -50); },
         Writes{{300, 6, 2}, {301, 6, static_cast<uint32_t>(-50)}}},
        {"watchdog", [] { return q7216_set_watchdog(kCard, 10, 20); }, Writes{{210, 0, 10}, {211, 0, 20}}},
    };
    struct Case {
        bool first_fails, second_fails;
        uint16_t status;
    };
    // The two failures carry different codes, so the last case tells first from latest: with both
    // writes refused, 31 must come back and not 77.
    const Case cases[] = {{false, false, 0}, {true, false, 31}, {false, true, 77}, {true, true, 31}};
    for (const Setter& setter : setters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(setter.name) + (c.first_fails ? ", first refused" : "") +
                         (c.second_fails ? ", second refused" : ""));
            clear_requests();
            // Command 0 is the parameter write. The scripted answer serves one request, so it hits
            // the first write and leaves the second to the model.
            if (c.first_fails) firmware().script_once(0, sim::CardAnswer{31, {}});
            if (c.second_fails) firmware().fail_request(2, sim::StepFault::kStatus);
            EXPECT_EQ(setter.call(), c.status);
            // Puts the fault's request number back to 0, so that the one armed for this case does
            // not reach into the next.
            firmware().fail_request(0, sim::StepFault::kStatus);
            // The list holds refused writes as well, so it must be the same in all four cases.
            EXPECT_EQ(param_writes(), setter.writes);
        }
    }
    // Unlike a scripted answer, this refusal holds for every parameter access until fail_with(0)
    // lifts it.
    params_.fail_with(31);
    clear_requests();
    EXPECT_EQ(q7216_call_watchdog(kCard), 0);
    // 212 is a parameter id here. It has nothing to do with command 212, which reads the I/O limit
    // record; the two are numbered separately.
    EXPECT_EQ(param_writes(), (Writes{{212, 0, 254}}));
    params_.fail_with(0);
    uint16_t mode = 0;
    int32_t value = 0;
    ASSERT_EQ(q7216_set_safety_param(kCard, 6, 2, -50), 0);
    EXPECT_EQ(q7216_get_safety_param(kCard, 6, &mode, &value), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(value, -50);
    params_.fail_with(31);
    // A refused read still returns 0. The caller sees the failure in the values: 255 where a byte
    // is read, -1 where a signed word is.
    EXPECT_EQ(q7216_get_safety_param(kCard, 6, &mode, &value), 0);
    EXPECT_EQ(mode, 255);
    EXPECT_EQ(value, -1);

    // Values beyond their bytes are refused before anything is written.
    params_.fail_with(0);
    clear_requests();
    EXPECT_EQ(q7216_set_safety_param(kCard, 6, 256, 1), 2);
    // The first argument is fine and the second is not. Nothing may be sent even so, which means
    // that both are checked before the first write; otherwise the card would be left with half a
    // setting.
    EXPECT_EQ(q7216_set_watchdog(kCard, 1, 300), 2);
    EXPECT_TRUE(commands().empty());
}

// Whole units go out as thousandths and come back divided, so 3 travels as 3000. The write holds
// its index in the byte at +13, the read in the i32 at +16, which is why their ranges differ
// below.
TEST_F(SafetyBackends, LscIndexValue) {
    ASSERT_EQ(q7216_set_LSC_Index_Value(kCard, 2, 7, 3), 0);
    const auto req = request_of(187);
    ASSERT_EQ(req.size(), 20u);
    EXPECT_EQ(field_at<uint8_t>(req, 12), 2);
    EXPECT_EQ(field_at<uint8_t>(req, 13), 7);
    EXPECT_EQ(field_at<int32_t>(req, 16), 3000);
    int32_t value = 0;
    ASSERT_EQ(q7216_get_LSC_Index_Value(kCard, 2, 7, &value), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(field_at<int32_t>(request_of(188), 16), 7);

    // Thousandths truncated toward zero.
    std::vector<uint8_t> reply(8, 0);
    const int32_t raw = -2500;
    // Data offset 4 is reply offset 16. The copy uses the host's byte order and so counts on a
    // little-endian machine.
    std::memcpy(reply.data() + 4, &raw, sizeof raw);
    firmware().script_once(188, sim::CardAnswer{0, reply});
    ASSERT_EQ(q7216_get_LSC_Index_Value(kCard, 2, 7, &value), 0);
    EXPECT_EQ(value, -2);

    clear_requests();
    struct Case {
        uint16_t axis;
        int32_t index;
        int32_t value;
    };
    // Axis 12 is the first past the plugged 12, and indexes 256 and -1 do not fit the write's
    // byte. 2147484 times 1000 is 2147484000, above the i32 limit of 2147483647, so 2147483 is the
    // largest value that can be sent.
    for (const Case& c : {Case{12, 0, 1}, Case{0, 256, 1}, Case{0, -1, 1}, Case{0, 0, 2147484}, Case{0, 0, -2147484}})
        EXPECT_EQ(q7216_set_LSC_Index_Value(kCard, c.axis, c.index, c.value), 2) << c.axis << " " << c.index;
    EXPECT_EQ(q7216_get_LSC_Index_Value(kCard, 12, 0, &value), 2);
    EXPECT_EQ(q7216_get_LSC_Index_Value(kCard, 0, 0, nullptr), 2);
    EXPECT_TRUE(commands().empty());
    // The read carries its index whole in 32 bits: any index goes as it is.
    for (const int32_t index : {256, 0x12345678, -1}) {
        clear_requests();
        ASSERT_EQ(q7216_get_LSC_Index_Value(kCard, 0, index, &value), 0) << index;
        EXPECT_EQ(field_at<int32_t>(request_of(188), 16), index);
    }
    clear_requests();
    // In bus-axis mode any axis that fits the byte is taken.
    ctx().m_byBusAxisMode = 1;
    // Axis 200 lies far beyond the plugged 12 and is accepted, so the axis count no longer applies
    // in this mode.
    EXPECT_EQ(q7216_set_LSC_Index_Value(kCard, 200, 0, 1), 0);
}

TEST_F(SafetyBackends, LscConfig) {
    // One call becomes five writes, parameters 146 to 150, with the axis as the index. The second
    // value is sent in thousandths, and the last as the bit pattern of a 32-bit float.
    ASSERT_EQ(q7216_set_LSC_config(kCard, 3, 11, 3, -4, 5, 0.25), 0);
    EXPECT_EQ(param_writes(), (Writes{{146, 3, 11},
                                      {147, 3, 3000},
                                      {148, 3, static_cast<uint32_t>(-4)},
                                      {149, 3, 5},
                                      {150, 3, std::bit_cast<uint32_t>(0.25f)}}));
    uint16_t v1 = 0;
    int32_t v2 = 0, v3 = 0, v4 = 0;
    double v5 = 0;
    ASSERT_EQ(q7216_get_LSC_config(kCard, 3, &v1, &v2, &v3, &v4, &v5), 0);
    EXPECT_EQ(v1, 11);
    EXPECT_EQ(v2, 3);
    EXPECT_EQ(v3, -4);
    EXPECT_EQ(v4, 5);
    // An exact comparison holds because 0.25 has an exact float form, so nothing is lost on the
    // way there and back.
    EXPECT_EQ(v5, 0.25);

    // Every write is made whatever the earlier ones answered; the first failure comes back.
    firmware().script_once(0, sim::CardAnswer{31, {}});
    // Clearing the requests leaves the scripted answer in place; the 31 expected next depends on
    // that.
    clear_requests();
    EXPECT_EQ(q7216_set_LSC_config(kCard, 3, 1, 1, 1, 1, 1.0), 31);
    EXPECT_EQ(param_writes().size(), 5u);
    params_.fail_with(33);
    EXPECT_EQ(q7216_set_LSC_config(kCard, 3, 1, 1, 1, 1, 1.0), 33);
    EXPECT_EQ(q7216_get_LSC_config(kCard, 3, &v1, &v2, &v3, &v4, &v5), 0);
    EXPECT_EQ(v1, 0xFFFF);
    EXPECT_EQ(v3, -1);
    // The marker word 0xFFFFFFFF arrives here as a number, not as float bits, which would be a
    // NaN. 4294967295 has no exact float and rounds to 4294967296.
    EXPECT_EQ(v5, 4294967296.0);

    params_.fail_with(0);
    clear_requests();
    // 1e39 is a finite double but lies above the float range, which ends near 3.4e38, so it is
    // refused together with NaN and infinity.
    for (double bad : {std::nan(""), static_cast<double>(INFINITY), 1e39})
        EXPECT_EQ(q7216_set_LSC_config(kCard, 3, 1, 1, 1, 1, bad), 2);
    EXPECT_EQ(q7216_set_LSC_config(kCard, 3, 1, 2147484, 1, 1, 1.0), 2);
    EXPECT_EQ(q7216_set_LSC_config(kCard, 256, 1, 1, 1, 1, 1.0), 2);
    EXPECT_TRUE(commands().empty());
}

// The parameter readers against words laid out by hand (command 1: id at +6, index at +8;
// the word at reply +12): 146 as u16, 147 as unsigned thousandths, 148 and 149 as i32, 150 as
// f32; 300 as a byte and 301 as i32; 226 as a byte; 99 as i32.
TEST_F(SafetyBackends, ParameterReadersFromHandLaidWords) {
    using Bytes = std::vector<uint8_t>;
    // Answers queue up and are used in order, so they must be listed in the order in which the
    // getter reads its parameters.
    auto answer = [&](Bytes word) { firmware().script_once(1, sim::CardAnswer{0, std::move(word)}); };
    auto reads = [&] {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        for (const auto& r : firmware().requests())
            if (r.command == 1) out.emplace_back(field_at<uint16_t>(r.bytes, 6), field_at<uint16_t>(r.bytes, 8));
        return out;
    };
    using Reads = std::vector<std::pair<uint16_t, uint16_t>>;

    // Only the low half, 0x1234, may reach v1; the upper bytes AB CD are there to show a reader
    // that keeps too much.
    answer({0x34, 0x12, 0xAB, 0xCD});
    answer({0x18, 0xFC, 0xFF, 0xFF});  // 4294966296 thousandths: above i32 as a signed word
    answer({0x78, 0x56, 0x34, 0x92});
    answer({0x21, 0x43, 0x65, 0x07});
    answer({0xCD, 0xCC, 0xCC, 0xBD});  // -0.1f
    uint16_t v1 = 0;
    int32_t v2 = 0, v3 = 0, v4 = 0;
    double v5 = 0;
    ASSERT_EQ(q7216_get_LSC_config(kCard, 0xB7, &v1, &v2, &v3, &v4, &v5), 0);
    EXPECT_EQ(v1, 0x1234);
    // 4294966296 / 1000 = 4294966. Taken as signed, the same word would be -1000 and give -1.
    EXPECT_EQ(v2, 4294966);
    EXPECT_EQ(v3, static_cast<int32_t>(0x92345678u));
    EXPECT_EQ(v4, 0x07654321);
    // The expected value is the float widened to double. The double -0.1 is a slightly different
    // number and would not compare equal.
    EXPECT_EQ(v5, static_cast<double>(-0.1f));
    EXPECT_EQ(reads(), (Reads{{146, 0xB7}, {147, 0xB7}, {148, 0xB7}, {149, 0xB7}, {150, 0xB7}}));

    clear_requests();
    // The mode keeps the low byte 0xCD; the next byte, 0xAB, must not show in the 16-bit output.
    answer({0xCD, 0xAB, 0x34, 0x12});
    answer({0x0F, 0x1E, 0x2D, 0xFC});
    uint16_t mode = 0;
    int32_t value = 0;
    ASSERT_EQ(q7216_get_safety_param(kCard, 0xC3, &mode, &value), 0);
    EXPECT_EQ(mode, 0xCD);
    EXPECT_EQ(value, static_cast<int32_t>(0xFC2D1E0Fu));
    EXPECT_EQ(reads(), (Reads{{300, 0xC3}, {301, 0xC3}}));

    clear_requests();
    answer({0xE9, 0x01, 0x02, 0x03});
    uint16_t code = 0;
    ASSERT_EQ(q7216_get_camerablow_errorcode(kCard, &code), 0);
    EXPECT_EQ(code, 0xE9);
    answer({0xFE, 0xFF, 0xFF, 0x80});
    EXPECT_EQ(q7216_get_debugdata(kCard, 9), static_cast<int32_t>(0x80FFFFFEu));
    // No clearing took place between the two calls, so both reads are listed. The error code uses
    // index 0, the debug word the axis.
    EXPECT_EQ(reads(), (Reads{{226, 0}, {99, 9}}));
}

TEST_F(SafetyBackends, DebugWordByAxisAndByCombinedNumber) {
    ASSERT_EQ(q7216_set_debugdata(kCard, 4, -9), 0);
    EXPECT_EQ(q7216_get_debugdata(kCard, 4), -9);
    // Card 3, and the low byte of the combined number as the index.
    const uint16_t combined = kCard * 128 + 1;
    clear_requests();
    ASSERT_EQ(kar_set_debugdata(combined, 77), 0);
    // The index is 0x81 and not 1: the low byte of 0x181 keeps bit 7, which belongs to the card
    // part of the number.
    EXPECT_EQ(param_writes(), (Writes{{99, 0x81, 77}}));
    EXPECT_EQ(kar_get_debugdata(combined), 77);
    params_.fail_with(31);
    // A refused read gives -1, which is also a value the debug word can hold, so the return value
    // alone does not tell the two apart.
    EXPECT_EQ(q7216_get_debugdata(kCard, 4), -1);
    clear_requests();
    // 2048 / 128 = 16, the first card number that is refused, so 2047 is the largest combined
    // number in range. The getter has no separate status and hands the 9 back as its value.
    for (uint16_t beyond : {2048, 0xFFFF}) {
        EXPECT_EQ(kar_set_debugdata(beyond, 1), 9);
        EXPECT_EQ(kar_get_debugdata(beyond), 9);
    }
    EXPECT_TRUE(commands().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
