// The rules the start-ups share (switch number, type word, version text), the card list and the
// identity and capability calls.
#include <cstring>

#include "card_access/card_status.h"
#include "card_models/startup.h"
#include "startup_fixture.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using sim::CardAnswer;

// ---- rules ----

TEST(SwitchNumber, EachKindOfCardReadsItsSwitchItsOwnWay) {
    struct Case {
        uint8_t byte;
        uint32_t kind;
        uint16_t number;
    };
    // For kind 3, 0xFD has bits 1..3 as 0, 1, 1; inverted they are 1, 0, 0, and the reversal makes
    // bit 1 the highest digit, so the number is 4. Kind 2 only inverts: 0x05 is 101, which gives
    // 010, or 2. The upper bits vary between rows because they must not count.
    const Case cases[] = {
        {0xFF, 3, 0}, {0xF7, 3, 1}, {0xFB, 3, 2},
        {0xFD, 3, 4}, {0xF1, 3, 7}, {0x0E, 3, 0},  // bits 1..3 inverted, reversed
        {0xFF, 0, 0}, {0xF7, 0, 1},                // any other kind: the same
        {0x05, 1, 5}, {0xF5, 1, 5}, {0x08, 1, 0},  // bits 0..2 as they are
        {0x05, 2, 2}, {0x07, 2, 0}, {0xF8, 2, 7},  // bits 0..2 inverted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(models::switch_number(c.byte, c.kind), c.number) << std::hex << int(c.byte) << " kind " << c.kind;
    }
    // The simulator's personas encode what the library decodes.
    for (uint8_t n = 0; n < 8; ++n) {
        // The round trip covers all eight numbers three bits can hold, so a change to the encoding
        // or the decoding alone shows up here.
        EXPECT_EQ(models::switch_number(sim::switch_byte_legacy(n, 0xA), 3), n);
        EXPECT_EQ(models::switch_number(sim::switch_byte_plain(n, 0xA), 1), n);
        EXPECT_EQ(models::switch_number(sim::switch_byte_inverted(n, 0xA), 2), n);
    }
}

TEST(TypeWord, HardwareIdThousandsFillBits8To11) {
    // 4012 / 1000 is 4, and that digit replaces bits 8..11 of 0x9014, giving 0x9414.
    EXPECT_EQ(models::type_with_hardware_digit(0x9014, 4012), 0x9414u);
    EXPECT_EQ(models::type_with_hardware_digit(0x8052, 1004), 0x8152u);
    // 17000 / 1000 is 17, which wraps to 1. The old digit D is replaced, not added to or combined
    // with the new one.
    EXPECT_EQ(models::type_with_hardware_digit(0x9D14, 17000), 0x9114u);  // mod 16
    // An id below 1000 gives the digit 0, which still clears the F that was there. Bit 16 lies
    // above the digit and is kept.
    EXPECT_EQ(models::type_with_hardware_digit(0x19F14, 999), 0x19014u);
    card::CardInfoRecord info{};
    // Word 0 supplies the bits from 16 up and word 2 the low 16, so 2 and 0x7339 join to 0x27339.
    info[0] = 2;
    info[2] = 0x7339;
    EXPECT_EQ(models::type_from_info(info), 0x27339u);
}

TEST(VersionText, ParsesVMajorMinorPatch) {
    struct Case {
        const char* text;
        uint32_t major, minor, patch;
        bool form;
    };
    // The V may be of either case and need not come first, and an empty part between two dots
    // counts as 0. A text without the form gives 0 for all three numbers.
    const Case cases[] = {
        {"V2.10.3", 2, 10, 3, true},
        {"v1.2.3abc", 1, 2, 3, true},
        {"Ver 12.0.45-rc", 12, 0, 45, true},  // digits only, up to each '.'
        {"build V3..7", 3, 0, 7, true},
        {"2.10.3", 0, 0, 0, false},  // no V
        {"V1.2", 0, 0, 0, false},    // one '.'
        {"", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char text[models::kVersionTextSize] = {};
        std::strncpy(text, c.text, sizeof text - 1);
        // The nines prove that the parser writes all three numbers even when the text has no
        // version in it.
        uint32_t v[3] = {9, 9, 9};
        models::parse_version_text(text, sizeof text, v);
        EXPECT_EQ(models::version_text_has_form(text, sizeof text), c.form);
        EXPECT_EQ(v[0], c.major);
        EXPECT_EQ(v[1], c.minor);
        EXPECT_EQ(v[2], c.patch);
    }
    // The form must lie within the 100 characters, which need not end in a zero.
    char full[models::kVersionTextSize];
    std::memset(full, 'x', sizeof full);
    // The five characters fill positions 95 to 99, so the second dot is the very last one. That is
    // enough for the form, and the patch number, with no digits left, reads 0.
    std::memcpy(full + 95, "V1.2.", 5);
    uint32_t v[3] = {};
    models::parse_version_text(full, sizeof full, v);
    EXPECT_EQ(v[0], 1u);
    EXPECT_EQ(v[1], 2u);
    EXPECT_EQ(v[2], 0u);
    // Moved on by one character, the text has its 2 at position 99 and no room for a second dot,
    // so the form fails.
    std::memcpy(full + 95, "xV1.2", 5);
    EXPECT_FALSE(models::version_text_has_form(full, sizeof full));
}

// ---- card list ----

TEST_F(StartupTest, CardListAddsGetsAndResets) {
    const uint32_t types[] = {0x9414, 0x16A21, 0x8152};
    const uint16_t numbers[] = {4, 1, 9};
    EXPECT_EQ(q7216_add_CardIdList(3, types, numbers), 0);
    // A second add appends behind the first three entries, so this one becomes entry 3 with number
    // 4. The types may be null, the numbers are still taken.
    EXPECT_EQ(q7216_add_CardIdList(1, nullptr, numbers), 0);  // the type of the new entry stays as it was
    uint16_t count = 0;
    uint32_t got_types[16] = {};
    uint16_t got_numbers[16] = {};
    EXPECT_EQ(q7216_get_CardIdList(&count, got_types, got_numbers), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(got_types[1], 0x16A21u);
    EXPECT_EQ(got_numbers[2], 9);
    EXPECT_EQ(got_numbers[3], 4);
    // Every output may be left out, and the call still succeeds.
    EXPECT_EQ(q7216_get_CardIdList(nullptr, nullptr, nullptr), 0);
    uint16_t only_numbers[16] = {};
    EXPECT_EQ(kar_get_CardIdList(only_numbers), 0);
    EXPECT_EQ(only_numbers[0], 4);
    EXPECT_EQ(kar_get_CardInfList(&count, nullptr, nullptr), 0);
    EXPECT_EQ(count, 4);

    EXPECT_EQ(q7216_reset_CardIdList(), 0);
    EXPECT_EQ(q7216_get_CardIdList(&count, got_types, got_numbers), 0);
    EXPECT_EQ(count, 0);
    // The reset clears the entry as well as the count. An add without types keeps whatever type
    // the entry holds, so a leftover would come back with it.
    EXPECT_EQ(card::g_aCardScan[0].m_dwCardType, 0u);
}

TEST_F(StartupTest, CardListNeverGrowsPast16) {
    uint32_t types[17] = {};
    uint16_t numbers[17] = {};
    // Too long a list is refused as a whole: none of the 17 entries is taken and the count stays
    // 0.
    EXPECT_EQ(q7216_add_CardIdList(17, types, numbers), card::kCardBadArgument);
    EXPECT_EQ(card::g_nCardIdCount, 0);
    EXPECT_EQ(q7216_add_CardIdList(16, types, numbers), 0);
    // The limit applies to the entries already held plus the new ones, here 16 + 1, and a refusal
    // leaves the count at 16.
    EXPECT_EQ(q7216_add_CardIdList(1, types, numbers), card::kCardBadArgument);
    EXPECT_EQ(card::g_nCardIdCount, 16);
}

TEST_F(StartupTest, EthernetStartUpParametersAreKeptInBoundedTexts) {
    const char* texts[] = {"192.168.0.10", "a text much longer than sixteen characters", nullptr};
    EXPECT_EQ(kar_set_eth_init_para(3, texts), 0);
    // The third buffer starts with a text so that the empty string read back for the null entry is
    // known to have been written.
    char a[16], b[16], c[16] = "unchanged";
    char* out[] = {a, b, c};
    uint16_t count = 0;
    EXPECT_EQ(kar_get_eth_init_para(&count, out), 0);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(a, "192.168.0.10");
    EXPECT_STREQ(b, "a text much lon");  // 15 characters and the terminator
    EXPECT_STREQ(c, "");
    // The array holds only three pointers, so the count has to be refused before any text is read.
    EXPECT_EQ(kar_set_eth_init_para(17, texts), card::kCardBadArgument);
    EXPECT_EQ(kar_set_eth_init_para(1, nullptr), card::kCardBadArgument);
    EXPECT_EQ(kar_get_eth_init_para(nullptr, out), card::kCardBadArgument);
    // With a count of 0 the null array is accepted, and the call replaces the earlier three texts
    // instead of adding to them.
    EXPECT_EQ(kar_set_eth_init_para(0, nullptr), 0);
    EXPECT_EQ(kar_get_eth_init_para(&count, out), 0);
    EXPECT_EQ(count, 0);
    // A call refused for its missing text array must leave the count alone, which the 7 makes
    // visible.
    count = 7;
    EXPECT_EQ(kar_get_eth_init_para(&count, nullptr), card::kCardBadArgument);
    EXPECT_EQ(count, 7);
}

// ---- identity of a started card ----

TEST_F(StartupTest, IdentityOfAnOlderCard) {
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(3));
    // The card has to be plugged before this call, which returns how many cards it started. The
    // calls below need a started card, hence the assertion.
    ASSERT_EQ(kar_board_init(), 1);
    EXPECT_EQ(q7216_get_card_ID(3), 3);
    int32_t number = -1;
    EXPECT_EQ(kar_get_card_ID(3, &number), 0);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(q7216_get_sw_state(3), 5);
    EXPECT_EQ(q7216_get_card_version(3), 4012u);
    int32_t hardware_id = 0;
    EXPECT_EQ(kar_get_card_version(3, &hardware_id), 0);
    EXPECT_EQ(hardware_id, 4012);
    EXPECT_EQ(q7216_get_total_axes(3), 4u);  // the hardware id's thousands on an older card

    uint32_t type = 0;
    uint32_t version = 0;
    EXPECT_EQ(q7216_get_card_soft_version(3, &type, &version), 0);
    EXPECT_EQ(type, 0x9414u);
    EXPECT_EQ(version, 0x00020A03u);
    EXPECT_EQ(kar_get_card_soft_version(3, nullptr, &version), card::kCardBadArgument);
    EXPECT_EQ(kar_get_card_soft_version(3, &type, nullptr), card::kCardBadArgument);
    // The older card's version call depends on command 74. With it switched off the card's refusal
    // is passed on as the status.
    sim_card.model().identity().switch_off(74);
    EXPECT_EQ(q7216_get_card_soft_version(3, &type, &version), card::kCardUnknownCommand);
    EXPECT_EQ(type, 0x9414u);  // untouched

    EXPECT_EQ(q7216_get_total_liners(3), 4);  // command 71
    sim_card.model().identity().switch_off(71);
    // Without command 71 the two forms part: this one returns 2, while the kar_ form below
    // succeeds and reports 3, so they cannot share one fallback.
    EXPECT_EQ(q7216_get_total_liners(3), 2);
    int32_t liners = 0;
    EXPECT_EQ(kar_get_total_liners(3, &liners), 0);
    EXPECT_EQ(liners, 3);
}

TEST_F(StartupTest, IdentityOfANewerCard) {
    sim::Persona p = sim::newer_set_persona(1);
    p.identity.client_id = 0x42;
    plug(p);
    ASSERT_EQ(kar_board_init(), 1);
    uint32_t type = 0, version = 0;
    EXPECT_EQ(q7216_get_card_soft_version(1, &type, &version), 0);
    EXPECT_EQ(type, 0x9A14u);  // the low 16 bits of command 73
    int32_t axes = 0;
    EXPECT_EQ(kar_get_total_axes(1, &axes), 0);
    EXPECT_EQ(axes, 6);  // command 76
    EXPECT_EQ(q7216_get_client_ID(1), 0x42);
    int32_t liners = 0;
    EXPECT_EQ(kar_get_total_liners(1, &liners), 0);
    EXPECT_EQ(liners, 8);
    // Starting from 1 shows that the 0 read below was stored by the call.
    uint32_t platform = 1;
    EXPECT_EQ(kar_read_platform_version(1, &platform), 0);
    EXPECT_EQ(platform, 0u);
}

TEST_F(StartupTest, CoordinateSystemCountByCommandSet) {
    // No card is plugged in this test; the fields that decide the count are set by hand in the
    // context.
    card::CardContext& c = main_card(0);
    struct Case {
        uint32_t platform, type, kind;
        int32_t liners;
    };
    // The platform matters as well as the type: 0x9414 has 3 systems on platform 0 but 4 on
    // 0x7339.
    for (const Case& k : {Case{0, 0x9414, 3, 3}, Case{0x7339, 0x9414, 3, 4}, Case{0, 0x9647, 3, 8},
                          Case{0x7339, 0x27339, 2, 8}, Case{0, 0x16A21, 1, 8}}) {
        c.m_dwPlatform = k.platform;
        c.m_dwCardType = k.type;
        c.m_info[0] = k.kind;
        int32_t liners = 0;
        EXPECT_EQ(kar_get_total_liners(0, &liners), 0);
        EXPECT_EQ(liners, k.liners) << std::hex << k.platform << " " << k.type;
    }
    // The card number is checked before the output pointer, so null with a bad number gives the
    // number's status.
    EXPECT_EQ(kar_get_total_liners(16, nullptr), card::kCardNotOpen);
}

TEST_F(StartupTest, FirmwareVersionCheck) {
    card::CardContext& c = main_card(2);
    c.m_dwVersion[0] = 2;
    c.m_dwVersion[1] = 10;
    c.m_dwVersion[2] = 3;
    struct Case {
        uint32_t required[3];
        uint16_t result;
    };
    // The result is 1 when the card's 2.10.3 is at least the required version. The first part that
    // differs decides: 1.99.99 is met because 2 is above 1, and 2.9.100 because 10 is above 9.
    for (const Case& k : {Case{{2, 10, 3}, 1}, Case{{2, 11, 0}, 0}, Case{{1, 99, 99}, 1}, Case{{3, 0, 0}, 0},
                          Case{{2, 10, 4}, 0}, Case{{2, 9, 100}, 1}}) {
        EXPECT_EQ(QXKARCheckFirewaveVersion(2, k.required), k.result)
            << k.required[0] << "." << k.required[1] << "." << k.required[2];
    }
    EXPECT_EQ(c.m_dwVersion[1], 10u);  // unchanged
    const uint32_t any[3] = {0, 0, 0};
    // Any version would meet 0.0.0, so the 0 here can come only from the card number. This call
    // has no separate error status: a bad argument looks like a version that is too old.
    EXPECT_EQ(QXKARCheckFirewaveVersion(16, any), 0);
    EXPECT_EQ(QXKARCheckFirewaveVersion(2, nullptr), 0);
}

TEST_F(StartupTest, CapabilitiesByCardType) {
    struct Case {
        uint32_t type;
        uint16_t pwm, can_io, conti_liner;
    };
    const Case cases[] = {
        {0x9862, 0, 0, 0}, {0x9A1E, 0, 0, 1}, {0x9E14, 1, 1, 0}, {0x9F14, 1, 1, 0}, {0x9414, 1, 1, 1},
    };
    for (const Case& k : cases) {
        // The answers follow the type in the context, so changing that field is enough and no card
        // has to be started.
        main_card(1).m_dwCardType = k.type;
        EXPECT_EQ(q7216_pwm_valid(1), k.pwm) << std::hex << k.type;
        EXPECT_EQ(q7216_can_io_valid(1), k.can_io) << std::hex << k.type;
        EXPECT_EQ(q7216_home_latch_valid(1), k.can_io) << std::hex << k.type;
        EXPECT_EQ(q7216_conti_liner_valid(1), k.conti_liner) << std::hex << k.type;
    }
    // The status comes back through the same return value as the 0 or 1 answer, so a result other
    // than 0 does not by itself mean the capability is there.
    EXPECT_EQ(q7216_pwm_valid(16), card::kCardNotOpen);
    EXPECT_EQ(q7216_can_io_valid(16), card::kCardNotOpen);
    EXPECT_EQ(q7216_conti_liner_valid(16), card::kCardNotOpen);
}

TEST_F(StartupTest, NumberChecksOfTheIdentityCalls) {
    int32_t v = 0;
    uint32_t u = 0;
    uint16_t w = 0;
    EXPECT_EQ(q7216_get_card_ID(16), card::kCardNotOpen);
    EXPECT_EQ(kar_get_card_ID(16, &v), card::kCardNotOpen);
    EXPECT_EQ(q7216_get_sw_state(16), card::kCardNotOpen);
    EXPECT_EQ(q7216_get_card_version(16), card::kCardNotOpen);
    EXPECT_EQ(q7216_get_card_soft_version(16, &u, &u), card::kCardNotOpen);
    EXPECT_EQ(q7216_get_client_ID(16), card::kCardNotOpen);
    EXPECT_EQ(q7216_get_total_axes(16), card::kCardNotOpen);
    EXPECT_EQ(q7216_get_total_liners(16), card::kCardNotOpen);
    EXPECT_EQ(kar_read_platform_version(16, &u), card::kCardNotOpen);
    EXPECT_EQ(kar_get_connect_type(16, &w), card::kCardNotOpen);
    EXPECT_EQ(q7216_test_software(16, 1, 2, 3, 4), card::kCardNotOpen);
    // A card that is not open answers with the channel's 9, and value readers read 0.
    EXPECT_EQ(q7216_get_client_ID(3), 0);
    // Number 3 is within range but no card was plugged there, so this passes the number check and
    // fails later than the calls with 16.
    EXPECT_EQ(kar_read_platform_version(3, &u), card::kCardNotOpen);
    EXPECT_EQ(u, 0u);
}

TEST_F(StartupTest, LibraryVersionAndRunCounter) {
    EXPECT_EQ(q7216_get_lib_version(), 20240124u);
    int32_t v = 0;
    EXPECT_EQ(kar_get_card_lib_version(&v), 0);
    EXPECT_EQ(v, 20240124);
    EXPECT_EQ(kar_get_card_lib_version(nullptr), card::kCardBadArgument);
    // The counter is set to 41 so that the 42 below proves the run added one to it and did not
    // restart it.
    EXPECT_EQ(q7216_set_num(41), 0);
    EXPECT_EQ(q7216_get_num(), 41);
    kar_board_init();  // a run, even with no card
    EXPECT_EQ(q7216_get_num(), 42);
}

TEST_F(StartupTest, SoftwareTestCarriesItsFourValues) {
    sim::SimPersonaCard& sim_card = plug(sim::older_set_persona(0));
    ASSERT_EQ(kar_board_init(), 1);
    // Starting the card sends requests of its own; they are dropped here so that the single
    // request counted below is the test command's.
    sim_card.firmware().clear_requests();
    EXPECT_EQ(q7216_test_software(0, 0x1111, 0x2222, 0x3333, 0x4444), 0);
    const auto seen = sim_card.firmware().requests();
    ASSERT_EQ(seen.size(), 1u);
    // Six header bytes come first, with the length in bytes 0 and 1 and command 78 in byte 2. Four
    // 16-bit values follow in argument order, so the length is 6 + 4 x 2 = 14.
    EXPECT_EQ(seen[0].bytes,
              (std::vector<uint8_t>{14, 0, 78, 0, 0, 0, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44}));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
