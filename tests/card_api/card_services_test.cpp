// Card service exports against the simulated card: the persistent register ranges and requests,
// bounded reads, version texts copied only as far as their terminator, the CRC probe, the IP
// address text and the mailbox time-out.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "card/service_model.h"
#include "front_fixture.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;
using mh::test::field;
using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class CardServices : public FrontCardTest {
protected:
    // The base set-up goes first because firmware() is used right after it. Clearing the request
    // log last lets a test start from an empty log, so requests().empty() speaks for the test's
    // own calls.
    void SetUp() override {
        FrontCardTest::SetUp();
        services_.attach(firmware());
        firmware().clear_requests();
    }
    mh::sim::ServiceModel services_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Each case runs one setter on one register area. A start and count that fit give 0 and a request
// whose address and length are in bytes; the others give 2 with nothing sent. Int register 1000
// starts at 0x4000 + 1000 * 4 = 0x4FA0 and 24 of them take 96 bytes; float register 2 starts at
// 0x6000 + 2 * 4 = 0x6008.
TEST_F(CardServices, PersistentRanges) {
    enum Area { kPlain, kByte, kInt, kFloat };
    struct Case {
        const char* name;
        Area area;
        // Counted in registers of the area: bytes for kPlain and kByte, 4-byte values for kInt and
        // kFloat.
        int32_t start;
        int32_t count;
        uint16_t status;
        int32_t address;  // of the request, when one is sent
        int32_t length;
    };
    const Case cases[] = {
        {"byte area past its end", kByte, 4000, 100, 2, 0, 0},
        {"byte area to its end", kByte, 3840, 256, 0, 3840, 256},
        {"byte count above 256", kByte, 0, 257, 2, 0, 0},
        {"byte start past the area", kByte, 4096, 0, 2, 0, 0},
        {"int area to its end", kInt, 1000, 24, 0, 0x4FA0, 96},
        {"int area past its end", kInt, 1000, 25, 2, 0, 0},
        {"int count above 128", kInt, 0, 129, 2, 0, 0},
        {"float area", kFloat, 2, 3, 0, 0x6008, 12},
        {"plain above 1024", kPlain, 0, 1025, 2, 0, 0},
        {"plain negative", kPlain, 0, -1, 2, 0, 0},
    };
    // Longer than the largest count passed, 1025 bytes, so even a refused case points at enough
    // readable data.
    std::vector<uint8_t> bytes(1100, 0x5A);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        uint16_t s = 0;
        switch (c.area) {
            case kPlain: s = kar_set_persistent_reg(kCard, c.start, c.count, bytes.data()); break;
            case kByte: s = kar_set_persistent_reg_byte(kCard, c.start, c.count, bytes.data()); break;
            case kInt:
                s = kar_set_persistent_reg_int(kCard, c.start, c.count, reinterpret_cast<int32_t*>(bytes.data()));
                break;
            case kFloat:
                s = kar_set_persistent_reg_float(kCard, c.start, c.count, reinterpret_cast<float*>(bytes.data()));
                break;
        }
        EXPECT_EQ(s, c.status);
        if (c.status != 0) {
            EXPECT_TRUE(requests().empty());
            continue;
        }
        const auto req = last_request().bytes;
        EXPECT_EQ(field<int32_t>(req, 8), c.address);
        EXPECT_EQ(field<int32_t>(req, 12), c.length);
        // The 8-byte header and two 4-byte fields are followed by length / 4 + 1 words, so a
        // length that divides by four still carries one more word: 12 bytes give 16 + 4 * 4 = 32,
        // and 96 give 16 + 4 * 25 = 116.
        EXPECT_EQ(req.size(), 8u + 8u + 4u * static_cast<size_t>(c.length / 4 + 1));
    }
}

TEST_F(CardServices, PersistentWriteAndReadBack) {
    // Six bytes go out as start, 6 and two words, the rest of the second word zero.
    const uint8_t six[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(kar_set_persistent_reg(kCard, 10, 6, six), 0);
    // The first two bytes are the size, 24, and 0x7C, 0x01 is command 380 with the low byte first.
    // Bytes 4 and 5 are taken from the request itself, so the comparison holds whatever they are.
    EXPECT_EQ(last_request().bytes, (std::vector<uint8_t>{24,
                                                          0,
                                                          0x7C,
                                                          0x01,
                                                          last_request().bytes[4],
                                                          last_request().bytes[5],
                                                          0,
                                                          0,
                                                          10,
                                                          0,
                                                          0,
                                                          0,
                                                          6,
                                                          0,
                                                          0,
                                                          0,
                                                          1,
                                                          2,
                                                          3,
                                                          4,
                                                          5,
                                                          6,
                                                          0,
                                                          0}));
    uint8_t back[8];
    // The reader is asked for 6 bytes into a buffer of 8; the last two must keep 0xEE, which shows
    // that it stops at the length given.
    std::memset(back, 0xEE, sizeof back);
    ASSERT_EQ(kar_get_persistent_reg_byte(kCard, 10, 6, back), 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0xEE, 0xEE}));

    const int32_t ints[] = {-1, 70000};
    // Registers 1022 and 1023 are the last two of the int area: start plus count is exactly 1024,
    // the largest sum accepted.
    ASSERT_EQ(kar_set_persistent_reg_int(kCard, 1022, 2, ints), 0);
    int32_t ints_back[3] = {0, 0, 99};
    ASSERT_EQ(kar_get_persistent_reg_int(kCard, 1022, 2, ints_back), 0);
    EXPECT_EQ(ints_back[0], -1);
    EXPECT_EQ(ints_back[1], 70000);
    EXPECT_EQ(ints_back[2], 99);
    // The int registers lie in the same byte-addressed store, from 0x4000 on: register 1022 is at
    // 0x4FF8, and -1 fills its four bytes with 0xFF.
    EXPECT_EQ(services_.persistent(0x4000 + 1022 * 4, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    // A register keeps the bits it is given: a NaN and an infinity go as they are.
    const float odd[] = {std::bit_cast<float>(0x7FC00001u), std::numeric_limits<float>::infinity()};
    ASSERT_EQ(kar_set_persistent_reg_float(kCard, 7, 2, odd), 0);
    // 0x7FC00001 is stored low byte first as 01 00 C0 7F. The bytes are compared because a NaN is
    // unequal even to itself.
    EXPECT_EQ(services_.persistent(0x6000 + 7 * 4, 8),
              (std::vector<uint8_t>{0x01, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x80, 0x7F}));

    // A card answering more than asked: 100, nothing past the caller's length.
    firmware().script_once(381, CardAnswer{0, std::vector<uint8_t>(16, 7)});
    std::memset(back, 0xEE, sizeof back);
    EXPECT_EQ(kar_get_persistent_reg(kCard, 0, 4, back), 100);
    EXPECT_EQ(back[4], 0xEE);
    EXPECT_EQ(kar_get_persistent_reg(kCard, 0, 0, back), 2);
    EXPECT_EQ(kar_get_persistent_reg(kCard, 0, 4, nullptr), 2);
}

TEST_F(CardServices, VersionTextsStopAtTheirTerminator) {
    struct Case {
        const char* name;
        uint16_t (*call)(uint16_t, char*);
        const char* text;
    };
    const Case cases[] = {
        {"release", kar_get_release_version, "R1.2.3_P_7339"},
        {"system", kar_get_system_version, "SYS-4.1"},
        {"algorithm", kar_get_traj_algorithm_version, "TRAJ-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[120];
        std::memset(buf, '#', sizeof buf);
        ASSERT_EQ(c.call(kCard, buf), 0);
        EXPECT_STREQ(buf, c.text);
        const size_t n = std::strlen(c.text);
        EXPECT_EQ(buf[n + 1], '#');  // the canary after the terminator is untouched
        EXPECT_EQ(c.call(kCard, nullptr), 2);
        EXPECT_EQ(c.call(16, buf), 9);
    }
    // A text filling the whole block is cut to 99 characters and its terminator.
    services_.set_release_text(std::string(150, 'v'));
    // Longer than the 100 bytes the export may fill: characters 0 to 98, the terminator at 99, and
    // index 100 as the first byte that must stay '#'.
    char buf[120];
    std::memset(buf, '#', sizeof buf);
    ASSERT_EQ(kar_get_release_version(kCard, buf), 0);
    EXPECT_EQ(std::strlen(buf), 99u);
    EXPECT_EQ(buf[100], '#');
}

TEST_F(CardServices, CrcProbeIpAddressAndTimeout) {
    struct Case {
        CardAnswer answer;
        uint16_t value;
    };
    // A successful answer gives its data byte as the value, status 24 gives 0 just like a data
    // byte of 0, and another failure, here 3, gives 255.
    const Case cases[] = {{{24, {}}, 0}, {{0, {1}}, 1}, {{0, {0}}, 0}, {{3, {}}, 255}};
    for (const Case& c : cases) {
        firmware().script_once(267, c.answer);
        EXPECT_EQ(kar_check_if_crc_support(kCard), c.value);
    }
    // The result is a value and not a status, so a bad card number reads as 0 here, not as the 9
    // of the version exports.
    EXPECT_EQ(kar_check_if_crc_support(16), 0);

    ASSERT_EQ(kar_set_ipaddr(kCard, "10.1.2.3"), 0);
    // The text starts at byte 6, and building the string from a char pointer needs its terminator
    // to be in the request as well.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(last_request().bytes.data()) + 6), "10.1.2.3");
    char ip[16];
    ASSERT_EQ(kar_get_ipaddr(kCard, ip), 0);
    EXPECT_STREQ(ip, "10.1.2.3");
    firmware().clear_requests();
    EXPECT_EQ(kar_set_ipaddr(kCard, "255.255.255.2555"), 2);
    EXPECT_EQ(kar_set_ipaddr(kCard, nullptr), 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_set_ipaddr(kCard, "255.255.255.255"), 0);

    ASSERT_EQ(kar_set_timeout(kCard, 250), 0);
    EXPECT_EQ(ctx().m_dwTimeoutMs, 250u);
    EXPECT_EQ(kar_set_timeout(16, 250), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
