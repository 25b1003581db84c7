// Names with a limit: one character longer than it is refused with the call's status for a bad
// name, and no further character is read (the robustness test hands such names over without a
// terminator, ending at an inaccessible page; here they are terminated one character later).
#include <string>
#include <vector>

#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class NameLimits : public FrontCardTest {};

TEST_F(NameLimits, OneCharacterTooManyIsRefused) {
    struct Row {
        const char* name;
        size_t limit;  // characters the header states
        uint16_t (*call)(const char* text);
        uint16_t status;
    };
    const Row rows[] = {
        {"host file", 260, [](const char* t) { return kar_download_file(0, t, "card.bin", 0); }, 2},
        {"host file of a FoE upload", 260, [](const char* t) { return fex_foe_upload_file(0, 0, 0, 0, t, "x"); }, 2},
        {"parameter file", 260, [](const char* t) { return q7216_download_parafile(0, t); }, 2},
        {"program", 256, [](const char* t) { return kar_nc_program(0, t); }, 2},
        // The slave starts only with a card in the card list: one is listed for the call.
        {"slave port", 260,
         [](const char* t) {
             const int32_t listed = mh::card::g_nCardIdCount;
             mh::card::g_nCardIdCount = 1;
             const uint16_t status = kar_modbus_active_COM1(8, t, 19200, 8, 0, 1);
             mh::card::g_nCardIdCount = listed;
             return status;
         },
         2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string too_long(r.limit + 1, 'n');
        EXPECT_EQ(r.call(too_long.c_str()), r.status);
    }
    EXPECT_TRUE(firmware().requests().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
