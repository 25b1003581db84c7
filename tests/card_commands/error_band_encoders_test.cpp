// Following-error band encoders against the simulated card: the request bytes of both units, the
// band and cycle count unpacked from their reply offsets, and outputs left alone when the card
// refuses or answers short.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/error_band.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using mh::card::kCardOk;
using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ErrBandEncoders : public mh::test::SimCardTest {};

using BandGetter = std::function<uint16_t(CardContext*, uint16_t, double*, uint16_t*)>;
struct Form {
    const char* name;
    std::function<uint16_t(CardContext*, uint16_t, double, uint16_t)> set;
    BandGetter get;
    uint16_t set_id, get_id;
};

const Form kForms[] = {
    {"pulses", Axis_SetErrBand, Axis_GetErrBand, 598, 599},
    {"units", Axis_SetErrBandUnit, Axis_GetErrBandUnit, 622, 623},
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ErrBandEncoders, RequestsAndReplies) {
    for (const Form& f : kForms) {
        firmware().script(f.set_id, CardAnswer{});
        firmware().clear_requests();
        EXPECT_EQ(f.set(card(), 300, -12.5, 7), kCardOk) << f.name;
        EXPECT_EQ(last_request().bytes, Bytes(Packet(18, f.set_id).u16(6, 300).f64(8, -12.5).u16(16, 7))) << f.name;

        firmware().script(f.get_id, CardAnswer{0, Data().f64(0.25).u16(9)});
        double band = 0;
        uint16_t cycles = 0;
        EXPECT_EQ(f.get(card(), 5, &band, &cycles), kCardOk) << f.name;
        EXPECT_EQ(last_request().bytes, Bytes(Packet(8, f.get_id).u16(6, 5))) << f.name;
        EXPECT_EQ(band, 0.25) << f.name;
        EXPECT_EQ(cycles, 9) << f.name;
    }
}

TEST_F(ErrBandEncoders, ReaderLeavesOutputsOnFailure) {
    struct Case {
        const char* what;
        CardAnswer answer;
        bool ok;
    };
    const Case cases[] = {
        {"refused", CardAnswer{5, Data().f64(1.0).u16(2)}, false},
        {"band without the cycle count", CardAnswer{0, Data().f64(1.0)}, false},
        {"whole reply", CardAnswer{0, Data().f64(1.0).u16(2)}, true},
    };
    for (const Form& f : kForms) {
        for (const Case& c : cases) {
            firmware().script(f.get_id, c.answer);
            double band = -1;
            uint16_t cycles = 77;
            const uint16_t status = f.get(card(), 1, &band, &cycles);
            EXPECT_EQ(status == kCardOk, c.ok) << f.name << ": " << c.what;
            EXPECT_EQ(band, c.ok ? 1.0 : -1.0) << f.name << ": " << c.what;
            EXPECT_EQ(cycles, c.ok ? 2 : 77) << f.name << ": " << c.what;
        }
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
