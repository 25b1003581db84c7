// The IO counter exports against started persona cards: the newer requests with their fallback
// on 24 or 17, bit numbering and bounds, the mode parameters, and the count profiles.
#include <cmath>

#include "card_models/io_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using sim::CardAnswer;

int32_t le32s(const Bytes& b, size_t off) {
    return off + 4 <= b.size() ? static_cast<int32_t>(le16(b, off) | static_cast<uint32_t>(le16(b, off + 2)) << 16) : 0;
}

class IoCounters : public PersonaIoTest {
protected:
    sim::SimPersonaCard& start(bool newer) { return start_set(newer); }
};

TEST_F(IoCounters, NewerRequestsFallBackOnlyOnUnknownCommand) {
    for (const int32_t refusal : {24, 17}) {
        sim::SimPersonaCard& c = start(true);
        c.firmware().script_once(807, CardAnswer{refusal, {}});
        EXPECT_EQ(kar_set_io_count_value(0, 3, -5), 0);
        EXPECT_EQ(recorded_command_ids(c.firmware()), (std::vector<uint16_t>{807, 137}));
        EXPECT_EQ(c.model().io().counter(3), -5);
        TearDown();
        SetUp();
    }
    sim::SimPersonaCard& c = start(true);
    c.firmware().script_once(807, CardAnswer{3, {}});
    EXPECT_EQ(kar_set_io_count_value(0, 3, 5), 3);  // final: no second request
    EXPECT_EQ(recorded_command_ids(c.firmware()), (std::vector<uint16_t>{807}));
    c.firmware().clear_requests();
    EXPECT_EQ(kar_set_io_count_value(0, 300, 7), 0);
    const Bytes r = c.firmware().requests().at(0).bytes;
    EXPECT_EQ(le16(r, 0), 16);
    EXPECT_EQ(le32s(r, 8), 7);
    EXPECT_EQ(le16(r, 12), 300);
    int32_t v = 0;
    EXPECT_EQ(kar_get_io_count_value(0, 300, &v), 0);
    EXPECT_EQ(v, 7);
    // The reader: 24 or 17 falls back to 138, any other answer is returned.
    for (const int32_t refusal : {24, 17}) {
        c.firmware().clear_requests();
        fail(c, 808, refusal);
        EXPECT_EQ(kar_get_io_count_value(0, 3, &v), 0);
        EXPECT_EQ(recorded_command_ids(c.firmware()), (std::vector<uint16_t>{808, 138}));
    }
    c.firmware().clear_requests();
    fail(c, 808, 3);
    v = 77;
    EXPECT_EQ(kar_get_io_count_value(0, 3, &v), 3);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(recorded_command_ids(c.firmware()), (std::vector<uint16_t>{808}));
}

TEST_F(IoCounters, OlderCardNumbersAndBounds) {
    sim::SimPersonaCard& c = start(false);
    c.model().io().set_newer_counters(false);
    EXPECT_EQ(kar_SetIoCountValue(0, 2, 11), 0);
    EXPECT_EQ(c.model().io().counter(3), 11);
    int32_t v = 0;
    EXPECT_EQ(kar_GetIoCountValue(0, 2, &v), 0);
    EXPECT_EQ(v, 11);
    EXPECT_EQ(kar_get_io_count_value(0, 2, &v), 0);
    EXPECT_EQ(v, 11);
    EXPECT_EQ(kar_GetIoCountValue(0, 16, &v), 2);
    EXPECT_EQ(kar_SetIoCountValue(0, 16, 1), 2);
    EXPECT_EQ(kar_get_io_count_value(0, 16, &v), 2);
    EXPECT_EQ(kar_GetIoCountValue(16, 0, &v), 9);
    // The older request of the lower-case setter, after 807 was refused.
    c.firmware().clear_requests();
    EXPECT_EQ(kar_set_io_count_value(0, 2, 12), 0);
    EXPECT_EQ(recorded_command_ids(c.firmware()), (std::vector<uint16_t>{807, 137}));
}

TEST_F(IoCounters, ModesThroughParameters) {
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known);
        sim::SimPersonaCard& c = start(false);
        c.model().io().set_newer_counters(known);
        EXPECT_EQ(kar_set_io_count_mode(0, 0, 1, 0.0025), 0);
        EXPECT_EQ(c.model().params().get(85, 1).first, 1u);
        EXPECT_EQ(c.model().params().get(86, 1).first, 2u);
        uint16_t mode = 0;
        double filter = 0;
        EXPECT_EQ(kar_get_io_count_mode(0, 0, &mode, &filter), 0);
        EXPECT_EQ(mode, 1);
        EXPECT_DOUBLE_EQ(filter, 0.002);
        EXPECT_EQ(kar_set_io_count_mode(0, 0, 1, NAN), 2);
        TearDown();
        SetUp();
    }
    // The probe decides the accessor only: 24 or 17 the older one, any other answer (a failure
    // too) the newer one; both write the two parameters. A mode beyond its byte sends nothing, not
    // even the probe.
    const struct {
        const char* what;
        int32_t probe;
        uint16_t status;
        size_t writes;
    } probes[] = {
        {"unknown", 24, 0, 2},
        {"unknown, older firmware", 17, 0, 2},
        {"refused", 3, 0, 2},
        {"refused otherwise", 31, 0, 2},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.what);
        sim::SimPersonaCard& c = start(false);
        c.firmware().clear_requests();
        fail(c, 808, p.probe);
        EXPECT_EQ(kar_set_io_count_mode(0, 0, 1, 0.0025), p.status);
        EXPECT_EQ(sent(c, 808).size(), 1u);
        EXPECT_EQ(sent(c, 0).size(), p.writes);
        c.firmware().clear_requests();
        EXPECT_EQ(kar_set_io_count_mode(0, 0, 256, 0.0025), 2);
        EXPECT_TRUE(c.firmware().requests().empty());
        TearDown();
        SetUp();
    }
    {
        // A bit the older accessor cannot name: 2, mode and filter as they were.
        sim::SimPersonaCard& c = start(true);
        fail(c, 808, 24);
        uint16_t mode = 0xBEEF;
        double filter = 77.5;
        EXPECT_EQ(kar_get_io_count_mode(0, 300, &mode, &filter), 2);
        EXPECT_EQ(mode, 0xBEEF);
        EXPECT_EQ(filter, 77.5);
        TearDown();
        SetUp();
    }
    start(true);
    int32_t f = 0;
    uint16_t mode = 0;
    EXPECT_EQ(kar_GetIoCountMode(0, 16, &mode, &f), 2);
    EXPECT_EQ(kar_GetIoCountMode(0, 1, &mode, nullptr), 2);
    EXPECT_EQ(kar_SetIoCountMode(0, 1, 2, 30), 0);
    EXPECT_EQ(kar_GetIoCountMode(0, 1, &mode, &f), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(f, 30);
}

TEST_F(IoCounters, ProfilesFillTheirListAndRefuseMore) {
    sim::SimPersonaCard& c = start(true);
    uint16_t list[66];
    for (uint16_t i = 0; i < 66; ++i) list[i] = static_cast<uint16_t>(1000 + i);
    EXPECT_EQ(kar_set_io_count_profile(0, 4, 0xBEEF, 7, -3.9, 1e10, list, 65, 1), 0);
    const Bytes p = c.model().io().profile(4);
    ASSERT_EQ(p.size(), 164u);
    EXPECT_EQ(le16(p, 8), 65);
    EXPECT_EQ(le16(p, 10), 1000);
    EXPECT_EQ(le16(p, 138), 1064);  // the 65th value ends the list at 139
    EXPECT_EQ(le16(p, 140), 0xBEEF);
    EXPECT_EQ(p[152], 1);
    EXPECT_EQ(p[153], 7);
    EXPECT_EQ(le32s(p, 156), -3);
    c.firmware().clear_requests();
    EXPECT_EQ(kar_set_io_count_profile(0, 4, 0, 0, 0, 0, list, 66, 0), 2);
    EXPECT_EQ(kar_set_io_count_profile(0, 4, 0, 0, NAN, 0, list, 1, 0), 2);
    EXPECT_TRUE(c.firmware().requests().empty());

    // Reading back: the reply holds 64 values; the card's 65 is more than can be copied.
    uint16_t got[64] = {}, n = 0, word = 0, byte = 0, flag = 0;
    double i32v = 0, i64v = 0;
    EXPECT_EQ(kar_get_io_count_profile(0, 4, &word, &byte, &i32v, &i64v, got, &n, &flag), 100);
    EXPECT_EQ(n, 64);
    EXPECT_EQ(got[63], 1063);
    EXPECT_EQ(word, 0xBEEF);
    EXPECT_DOUBLE_EQ(i64v, 1e10);
    EXPECT_EQ(kar_set_io_count_profile(0, 5, 1, 2, 3, 4, list, 10, 1), 0);
    EXPECT_EQ(kar_get_io_count_profile(0, 5, &word, &byte, &i32v, &i64v, got, &n, &flag), 0);
    EXPECT_EQ(n, 10);
    EXPECT_DOUBLE_EQ(i32v, 3.0);

    // A short reply gives 18.
    c.firmware().script_once(2001, CardAnswer{0, Bytes(20, 0)});
    EXPECT_EQ(kar_get_io_count_profile(0, 5, &word, &byte, &i32v, &i64v, got, &n, &flag), 18);

    c.model().io().set_profile_count(2, 42);
    int32_t v = 0;
    EXPECT_EQ(kar_get_io_count_value_extern(0, 2, &v), 0);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(kar_clear_io_count(0, 2), 0);
    EXPECT_EQ(kar_get_io_count_value_extern(0, 2, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(kar_set_io_count_enable(0, 2, 1), 0);
    EXPECT_EQ(kar_clear_io_count(16, 2), 9);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
