// The connection state of a CANopen bus, kept by the card in parameter 132: written with the
// number of nodes and the baud code in the index, read back as a signed byte.
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"

namespace {

constexpr uint16_t kCanNodesMax = 10;
constexpr uint16_t kCanBaudMax = 5;

enum CanState : uint16_t { kNotConnected = 0, kConnected = 1, kFaulted = 2 };

}  // namespace

MH_API uint16_t mh::models::q7216_set_can_state(uint16_t card_no, uint16_t node_num, uint16_t state, uint16_t baud) {
    mh::card::CardContext* c = mh::models::card_of(card_no);
    if (c == nullptr) return mh::models::kStatusNotOpen;
    if (node_num > kCanNodesMax || baud > kCanBaudMax) return mh::models::kStatusBadArgument;
    // The index packs the baud rate above the node count (both checked above).
    return mh::card::MSetting_SetParamU8(c, mh::cardcmd::param::kCanState,
                                         mh::wire::low_bits<16>(node_num | (uint32_t{baud} << 8)), state);
}

// A positive byte is the number of connected nodes; a negative one (255 when the read fails)
// reports a faulted bus.
MH_API uint16_t mh::models::q7216_get_can_state(uint16_t card_no, int16_t* node_num, uint16_t* state) {
    mh::card::CardContext* c = mh::models::card_of(card_no);
    if (c == nullptr) return mh::models::kStatusNotOpen;
    if (!mh::models::all_given(node_num, state)) return mh::models::kStatusBadArgument;
    // not sent: the card's byte read as signed
    const auto v = static_cast<int8_t>(mh::card::MSetting_GetParamU8(c, mh::cardcmd::param::kCanState, 0));
    const int16_t nodes = v > 0 ? v : 0;
    *node_num = nodes;
    *state = v > 0 ? kConnected : (v == 0 ? kNotConnected : kFaulted);
    return mh::models::kStatusOk;
}
