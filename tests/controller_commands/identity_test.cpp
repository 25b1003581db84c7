// The release text (command 210) and the controller-information words (command 1043).
#include <cstring>

#include "controller_commands/generic.h"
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
class IdentityTest : public ControllerTest {};

struct Triple {
    int32_t major, minor, patch;
    bool operator==(const Triple&) const = default;
};
Triple of(const VersionTriple& v) { return {v.major, v.minor, v.patch}; }
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(VersionText, ShapesAndDigits) {
    struct Case {
        const char* text;
        Triple expected;
    } cases[] = {
        {"V2.4.5", {2, 4, 5}},  {"ver V1.0.7 build", {1, 0, 7}},
        {"V2.4", {0, 0, 0}},    {"V12.3.4", {2, 3, 4}},  // one digit per number
        {"v3.1.9x", {3, 1, 9}}, {"2.4.5", {0, 0, 0}},    // no V
        {"", {0, 0, 0}},        {"V1.2.", {1, 2, 0}},
        {"Va.b.c", {0, 0, 0}},  {"V1.V2.3.4", {2, 3, 4}},  // a later V starts again
        {"V1.2.34", {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(of(parse_version_triple(c.text, std::strlen(c.text))), c.expected);
    }
    // Only the first 100 bytes count: a text whose shape completes beyond them gives zeros.
    std::string long_text(98, ' ');
    long_text += "V1.2.3";
    EXPECT_EQ(of(parse_version_triple(long_text.data(), long_text.size())), (Triple{0, 0, 0}));
    EXPECT_EQ(of(parse_version_triple(nullptr, 0)), (Triple{0, 0, 0}));
}

TEST_F(IdentityTest, ReleaseTextThroughTheController) {
    auto id = identity.get();
    id.release_text = "ver V1.0.7 build";
    identity.set(id);
    EXPECT_EQ(of(QXTOB_System_ReadVersionTriple(kConn)), (Triple{1, 0, 7}));

    // A text of 100 bytes is read; 101 bytes leave the zeros.
    Bytes hundred(94, ' ');
    for (char ch : std::string("V3.2.1")) hundred.push_back(static_cast<uint8_t>(ch));
    sim.script(210, Reply::ok(hundred));
    EXPECT_EQ(of(QXTOB_System_ReadVersionTriple(kConn)), (Triple{3, 2, 1}));
    hundred.insert(hundred.begin(), ' ');
    sim.script(210, Reply::ok(hundred));
    EXPECT_EQ(of(QXTOB_System_ReadVersionTriple(kConn)), (Triple{0, 0, 0}));

    sim.script(210, Reply::status(24));
    EXPECT_EQ(of(QXTOB_System_ReadVersionTriple(kConn)), (Triple{0, 0, 0}));
    EXPECT_EQ(of(QXTOB_System_ReadVersionTriple(4)), (Triple{0, 0, 0}));
}

// Hand-laid replies: data word k holds 0x0A000000 + k; the whole reply is 10 + 4 x words bytes.
TEST_F(IdentityTest, ControllerInformationWordsFromHandLaidReplies) {
    const auto words = [](size_t n, size_t extra_bytes) {
        Bytes data;
        for (size_t k = 0; k < n; ++k) {
            const uint32_t v = 0x0A000000u + static_cast<uint32_t>(k);
            for (int b = 0; b < 4; ++b) data.push_back(static_cast<uint8_t>(v >> (8 * b)));
        }
        data.insert(data.end(), extra_bytes, 0x5A);
        return data;
    };
    // Record words 11-18 take data words 11, 15, 16, 12, 13, 14, 17, 18, only from a 102-byte reply.
    const int32_t levels[8] = {0x0A00000B, 0x0A00000F, 0x0A000010, 0x0A00000C,
                               0x0A00000D, 0x0A00000E, 0x0A000011, 0x0A000012};
    const struct {
        const char* name;
        Bytes data;
        bool with_levels;
    } cases[] = {
        {"102 bytes: 23 words", words(23, 0), true},
        {"103 bytes", words(23, 1), false},
        {"98 bytes: 22 words", words(22, 0), false},
        {"54 bytes: words 0-10 only", words(11, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.script(1043, Reply::ok(c.data));
        int32_t record[kControllerInfoWords];
        std::fill(std::begin(record), std::end(record), -1);
        ASSERT_EQ(QXTOB_System_GetControllerInfo(kConn, record), 0);
        for (int w = 0; w < 11; ++w) EXPECT_EQ(record[w], 0x0A000000 + w) << w;
        for (int k = 0; k < 8; ++k) EXPECT_EQ(record[11 + k], c.with_levels ? levels[k] : 0) << k;
    }
}

TEST_F(IdentityTest, ControllerInformationReplyForms) {
    auto persona = sim.persona();
    for (int k = 0; k < 8; ++k) persona.feature_levels[static_cast<size_t>(k)] = 0x1000 + 11 + k;  // data word 11 + k
    sim.set_persona(persona);
    auto id = identity.get();
    for (int w = 0; w < 11; ++w) id.info_words[static_cast<size_t>(w)] = 100 + w;
    identity.set(id);

    int32_t record[kControllerInfoWords];
    std::fill(std::begin(record), std::end(record), -1);
    ASSERT_EQ(QXTOB_System_GetControllerInfo(kConn, record), 0);
    for (int w = 0; w < 11; ++w) EXPECT_EQ(record[w], 100 + w);
    const int32_t expected_levels[8] = {0x100B, 0x100F, 0x1010, 0x100C, 0x100D, 0x100E, 0x1011, 0x1012};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(record[11 + k], expected_levels[k]) << k;

    // The short, 62-byte form: words 0-10 and no levels.
    id.info_form = mh::sim::ControllerInfoForm::kShort;
    identity.set(id);
    std::fill(std::begin(record), std::end(record), -1);
    ASSERT_EQ(QXTOB_System_GetControllerInfo(kConn, record), 0);
    for (int w = 0; w < 11; ++w) EXPECT_EQ(record[w], 100 + w);
    for (int w = 11; w < 19; ++w) EXPECT_EQ(record[w], 0);

    // A controller without the command: word 0 = 3, levels cleared, words 1-10 kept.
    id.info_form = mh::sim::ControllerInfoForm::kUnsupported;
    identity.set(id);
    std::fill(std::begin(record), std::end(record), -1);
    EXPECT_EQ(QXTOB_System_GetControllerInfo(kConn, record), 24);
    EXPECT_EQ(record[0], 3);
    for (int w = 1; w < 11; ++w) EXPECT_EQ(record[w], -1);
    for (int w = 11; w < 19; ++w) EXPECT_EQ(record[w], 0);
    sim.script(1043, Reply::status(17));
    record[0] = 0;
    EXPECT_EQ(QXTOB_System_GetControllerInfo(kConn, record), 17);
    EXPECT_EQ(record[0], 3);

    // Any other failure leaves the record alone, and so does a reply too short for words 0-10.
    std::fill(std::begin(record), std::end(record), -1);
    EXPECT_EQ(QXTOB_System_GetControllerInfo(4, record), 9);
    sim.script(1043, Reply::ok(Bytes(40, 1)));
    EXPECT_EQ(QXTOB_System_GetControllerInfo(kConn, record), 18);
    for (int32_t w : record) EXPECT_EQ(w, -1);
}
}  // namespace MH_TEST_UNIT
}  // namespace
