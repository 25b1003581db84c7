// Fieldbus back-ends: the CiA 402 control word and operation mode of a bus axis, master and
// node object access, manager and master parameters, bus, card and axis error codes, the
// lost-heartbeat and emergency lists of a CANopen bus, NMT commands, synchronous bus moves, the
// IO of bus nodes and the alias-address switch. q7216_ serves the older command set, q9623_ the
// newer one where the two differ.
#include <algorithm>
#include <cstring>
#include <optional>

#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/fieldbus.h"
#include "card_commands/model_fieldbus.h"
#include "card_commands/node_io.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"
#include "card_commands/param_widths.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

// One constant sizes both the local reply block of the lost-heartbeat query and the count it
// reports, so the copy loop there cannot run past the block.
constexpr uint32_t kNodeBlockBytes = cardcmd::kNodeBlockBytes;

// Runs `body` on the card of a number; 9 above 15.
template <class Body>
uint16_t on_card_record(uint16_t card_no, Body&& body) {
    // The number is resolved once, so a body works on a reference and needs no null test of its
    // own. With no card the body never runs: no output is written, and 9 wins over the 2 a body
    // would give for a null pointer.
    CardContext* c = card_of(card_no);
    return c != nullptr ? static_cast<uint16_t>(body(*c)) : kStatusNotOpen;  // not sent: the status
}

// An axis named twice in a synchronous move (its full number compared).
bool axis_repeated(uint16_t n, const uint16_t* axes) {
    // Each pair is compared once, since j starts after i; with n of 0 or 1 the inner loop never
    // runs and the answer is false. For the axes 3, 5, 3 the match is found at i = 0, j = 2.
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = i + 1; j < n; ++j)
            if (axes[i] == axes[j]) return true;
    return false;
}

// The lists of a synchronous move as the card's block takes them (an axis and a mode a byte each).
template <class Dist, class Wire>
uint16_t syn_move(CardContext& c, uint16_t n, const uint16_t* axes, const Dist* dist, const uint16_t* modes,
                  uint16_t (*send)(CardContext*, uint32_t, const uint8_t*, const uint8_t*, const Wire*)) {
    // This test has to come first: the arrays below have kSynMoveAxesMax entries and the loops
    // trust n. Null lists are accepted only with n = 0, which still goes on to send with an empty
    // move.
    if (n > card::kSynMoveAxesMax || (n != 0 && (axes == nullptr || dist == nullptr || modes == nullptr)))
        return kStatusBadArgument;
    // Runs on the caller's 16-bit numbers, before they are narrowed. Axes 1 and 257 therefore
    // count as different here, and 257 is then turned down by the byte check in the loop below.
    if (axis_repeated(n, axes)) return kStatusBadArgument;
    // The arrays start zeroed and have the full size whatever n is, so entries from n upward reach
    // the send function as 0 and not as stack contents.
    uint8_t axis_bytes[card::kSynMoveAxesMax] = {};
    uint8_t mode_bytes[card::kSynMoveAxesMax] = {};
    Wire values[card::kSynMoveAxesMax] = {};
    // The whole list is converted before the one call to send, so a bad entry in the last place
    // stops the move as surely as one in the first, and no axis starts without the others.
    for (uint32_t i = 0; i < n; ++i) {
        // A plain cast would wrap: axis 260 would become 4 and move another axis. The checked
        // conversion gives an empty optional instead, which ends the call with status 2.
        const std::optional<uint8_t> axis = wire::checked_field<uint8_t>(axes[i]);
        const std::optional<uint8_t> mode = wire::checked_field<uint8_t>(modes[i]);
        if (!axis || !mode) return kStatusBadArgument;  // an axis or mode beyond its byte: nothing is sent
        axis_bytes[i] = *axis;
        mode_bytes[i] = *mode;
        // Dist is the caller's type and Wire the type the send function takes. Both present uses
        // name the same type twice, int32_t or double, so the cast changes no value.
        values[i] = static_cast<Wire>(dist[i]);
    }
    // The status of the send function is the result of the whole move. Its signature is fixed by
    // Wire, so a distance type that does not match the chosen command fails to compile.
    return send(&c, n, axis_bytes, mode_bytes, values);
}

}  // namespace
}  // namespace mh::models

using mh::card::CardContext;
using mh::models::on_card;
namespace cardcmd = mh::cardcmd;

// ---- control word and operation mode of a bus axis ----

MH_API uint16_t mh::models::q7216_set_axis_contrlword(uint16_t card_no, uint16_t axis, int32_t value) {
    // The axis serves as the index of the control word parameter, and the status of the write is
    // handed back as it is.
    return on_card_record(card_no, [&](CardContext& c) {
        return mh::card::MSetting_SetParamI32(&c, cardcmd::param::kControlWord, axis, value);
    });
}

// Gives 9 for a bad card, 2 for a null pointer or an axis that does not fit, and otherwise 0 with
// the value stored.
MH_API uint16_t mh::models::q7216_get_axis_contrlword(uint16_t card_no, uint16_t axis, int32_t* value) {
    return on_card_record(card_no, [&](CardContext& c) {
        // The axis is tested before the read because MSetting_GetParamI32 returns the value itself
        // and has no status in which a bad index could be told from a real reading.
        if (!mh::models::all_given(value) || !cardcmd::param::index_fits(cardcmd::param::kControlWord, axis))
            return mh::models::kStatusBadArgument;
        const int32_t v = mh::card::MSetting_GetParamI32(&c, cardcmd::param::kControlWord, axis);
        *value = v;
        return mh::models::kStatusOk;
    });
}

// Unlike the older call this one has a 16-bit output, the width CiA 402 gives the control word,
// and takes its status from the command itself instead of reading a parameter.
MH_API uint16_t mh::models::q9623_get_axis_contrlword(uint16_t card_no, uint16_t axis, uint16_t* value) {
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(value)) return mh::models::kStatusBadArgument;
        return cardcmd::Bus_GetControlWord(&c, axis, value);
    });
}

// Writes the operation mode with the axis as parameter index. No comparison with the card's axis
// count is made here, which is where it differs from the newer command set's version below.
MH_API uint16_t mh::models::q7216_set_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t mode) {
    return on_card_record(card_no, [&](CardContext& c) {
        return mh::card::MSetting_SetParamI32(&c, cardcmd::param::kControlMode, axis, mode);
    });
}

// The axis check lets axis == the axis count through, as the card's firmware expects.
MH_API uint16_t mh::models::q9623_set_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t mode) {
    return on_card_record(card_no, [&](CardContext& c) -> uint16_t {
        // On a card with 8 axes, 8 is passed on and 9 is refused. The refusal is status 9, the
        // same as for a bad card, so a caller cannot tell the two apart by the number.
        if (axis > c.m_byAxisNum) return mh::models::kStatusNotOpen;
        return mh::card::MSetting_SetParamI32(&c, cardcmd::param::kControlMode, axis, mode);
    });
}

// Same pattern as the control word read: pointer and index are settled first, since the read that
// follows yields only a value.
MH_API uint16_t mh::models::q7216_get_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t* mode) {
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(mode) || !cardcmd::param::index_fits(cardcmd::param::kControlMode, axis))
            return mh::models::kStatusBadArgument;
        const int32_t v = mh::card::MSetting_GetParamI32(&c, cardcmd::param::kControlMode, axis);
        *mode = v;
        return mh::models::kStatusOk;
    });
}

// ---- manager and master parameters ----

uint16_t mh::models::set_manager_para(uint16_t card_no, uint16_t index, int32_t value, uint16_t value2) {
    // Two separate writes make up one setting, the value first and the mode second. They are not
    // undone together: if the second fails, the new value is already written and the call returns
    // the second write's status.
    return on_card_record(card_no, [&](CardContext& c) {
        // The mode travels as a byte: checked before the value is written.
        if (!wire::fits_field<uint8_t>(value2)) return mh::models::kStatusBadArgument;
        // A failure here ends the call before the mode is touched, so a mode is never written for
        // a value that was refused.
        const uint16_t status = mh::card::MSetting_SetParamI32(&c, cardcmd::param::kManagerValue, index, value);
        if (status != mh::models::kStatusOk) return status;
        return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kManagerMode, index, value2);
    });
}
// The parameter is a byte already, so the range check in set_manager_para always passes for calls
// that come this way. It matters to callers of the 16-bit form, where 256 gives status 2.
MH_API uint16_t mh::models::q7216_set_manager_para(uint16_t card_no, uint16_t index, int32_t value, uint8_t value2) {
    return models::set_manager_para(card_no, index, value, value2);
}

// Reads back the pair that set_manager_para writes, the mode widened from its byte to the 16-bit
// output.
MH_API uint16_t mh::models::q7216_get_manager_para(uint16_t card_no, uint16_t index, int32_t* value, uint16_t* value2) {
    return on_card_record(card_no, [&](CardContext& c) {
        // The index must fit both parameters before either is read, so the caller gets the value
        // and the mode together or neither.
        if (!mh::models::all_given(value, value2) ||
            !cardcmd::param::index_fits_all({cardcmd::param::kManagerValue, cardcmd::param::kManagerMode}, index))
            return mh::models::kStatusBadArgument;
        // Both replies are held in locals and stored only after the second read, so the two
        // outputs change together.
        const int32_t v = mh::card::MSetting_GetParamI32(&c, cardcmd::param::kManagerValue, index);
        const uint8_t v2 = mh::card::MSetting_GetParamU8(&c, cardcmd::param::kManagerMode, index);
        *value = v;
        *value2 = v2;
        return mh::models::kStatusOk;
    });
}

// Takes para1 and para2 as 16-bit numbers and passes them on without narrowing, so an oversized
// number reaches Bus_SetMasterPara intact and is not cut to a byte on the way.
uint16_t mh::models::set_master_para(uint16_t card_no, uint16_t port, uint16_t para1, uint16_t word, uint16_t para2) {
    return on_card_record(card_no,
                          [&](CardContext& c) { return cardcmd::Bus_SetMasterPara(&c, port, para1, word, para2); });
}
MH_API uint16_t mh::models::q7216_set_master_para(uint16_t card_no, uint16_t port, uint8_t para1, uint16_t word,
                                                  uint8_t para2) {
    return models::set_master_para(card_no, port, para1, word, para2);
}

MH_API uint16_t mh::models::q7216_get_master_para(uint16_t card_no, uint16_t port, uint8_t* para1, uint16_t* word,
                                                  uint8_t* para2) {
    // All three outputs are required, even if the caller wants only one; a single null pointer
    // gives status 2 and nothing is asked of the card.
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(para1, word, para2)) return mh::models::kStatusBadArgument;
        return cardcmd::Bus_GetMasterPara(&c, port, para1, word, para2);
    });
}

// ---- object dictionary of the master and of the nodes ----

MH_API uint16_t mh::models::q7216_set_manager_od(uint16_t card_no, uint16_t port, uint16_t index, uint16_t subindex,
                                                 uint16_t valuelength, int32_t value) {
    // The value is handed over as 32 bits with valuelength beside it. Neither the length nor the
    // object's index is tested at this level; the status comes from Bus_SetManagerOd.
    return on_card_record(card_no, [&](CardContext& c) {
        return cardcmd::Bus_SetManagerOd(&c, port, index, subindex, valuelength, value);
    });
}

MH_API uint16_t mh::models::q7216_get_manager_od(uint16_t card_no, uint16_t port, uint16_t index, uint16_t subindex,
                                                 uint16_t valuelength, int32_t* value) {
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(value)) return mh::models::kStatusBadArgument;
        return cardcmd::Bus_GetManagerOd(&c, port, index, subindex, valuelength, value);
    });
}

MH_API uint16_t mh::models::q7216_set_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index,
                                              uint16_t subindex, uint16_t valuelength, int32_t value) {
    return on_card_record(card_no, [&](CardContext& c) {
        return cardcmd::Bus_SetNodeOd(&c, port, nodenum, index, subindex, valuelength, value);
    });
}

// Takes the same arguments as the older call but goes through the Wide command. The two signatures
// are identical, so the compiler will not notice if the commands are swapped; keep this one paired
// with q9623_get_node_od.
MH_API uint16_t mh::models::q9623_set_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index,
                                              uint16_t subindex, uint16_t valuelength, int32_t value) {
    return on_card_record(card_no, [&](CardContext& c) {
        return cardcmd::Bus_SetNodeOdWide(&c, port, nodenum, index, subindex, valuelength, value);
    });
}

MH_API uint16_t mh::models::q7216_get_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index,
                                              uint16_t subindex, uint16_t valuelength, int32_t* value) {
    return on_card_record(card_no, [&](CardContext& c) {
        // Checked before the request, so a null pointer costs no exchange with the card.
        if (!mh::models::all_given(value)) return mh::models::kStatusBadArgument;
        return cardcmd::Bus_GetNodeOd(&c, port, nodenum, index, subindex, valuelength, value);
    });
}

MH_API uint16_t mh::models::q9623_get_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index,
                                              uint16_t subindex, uint16_t valuelength, int32_t* value) {
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(value)) return mh::models::kStatusBadArgument;
        return cardcmd::Bus_GetNodeOdWide(&c, port, nodenum, index, subindex, valuelength, value);
    });
}

// ---- error codes ----

MH_API uint16_t mh::models::q7216_get_errcode(uint16_t card_no, uint16_t axis, uint16_t* code) {
    // The query returns the code and not a status, so past the pointer check the result is 0; the
    // axis error is found in the output, not in the return value.
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(code)) return mh::models::kStatusBadArgument;
        const uint16_t v = mh::card::card_query_errcode(&c, axis);
        *code = v;
        return mh::models::kStatusOk;
    });
}

MH_API uint16_t mh::models::q9623_get_errcode_fieldbus(uint16_t card_no, uint16_t port, uint16_t* code) {
    return on_card_record(card_no, [&](CardContext& c) -> uint16_t {
        // A null pointer means there is nothing to deliver: the query is skipped and the call
        // succeeds. The older q7216_get_errcode answers the same case with 2. The card number is
        // still checked first, so a bad card gives 9 either way.
        if (code == nullptr) return mh::models::kStatusOk;
        return mh::models::read_then_put(code,
                                         [&](uint16_t* v) { return mh::card::card_query_bus_errcode(&c, port, v); });
    });
}

// As in the fieldbus version above, a null output skips the query and still gives 0.
MH_API uint16_t mh::models::q9623_get_axis_errcode(uint16_t card_no, uint16_t axis, uint16_t* code) {
    return on_card_record(card_no, [&](CardContext& c) {
        if (code != nullptr) *code = mh::card::card_query_axis_errcode(&c, axis);
        return mh::models::kStatusOk;
    });
}

// The reply's word and two bytes; the two 8-byte fields stay on the card's side.
MH_API uint16_t mh::models::q7216_get_can_errcode_extern(uint16_t card_no, uint16_t* code, uint16_t* first,
                                                         uint16_t* second) {
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(code, first, second)) return mh::models::kStatusBadArgument;
        // The command fills narrower types than the caller's, bytes against 16-bit words, so the
        // reply lands in locals first. They also keep the caller's three outputs unchanged when
        // the status is not 0.
        uint16_t w = 0;
        uint8_t b1 = 0;
        uint8_t b2 = 0;
        uint64_t r1 = 0;
        uint64_t r2 = 0;
        const uint16_t status = cardcmd::Bus_GetCanErrcodeExtern(&c, &w, &b1, &b2, &r1, &r2);
        if (status != mh::models::kStatusOk) return status;
        *code = w;
        *first = b1;
        *second = b2;
        return status;
    });
}

MH_API uint16_t mh::models::q7216_clear_errcode(uint16_t card_no, uint16_t axis) {
    return on_card_record(card_no, [&](CardContext& c) { return cardcmd::Bus_ClearErrcode(&c, axis); });
}

MH_API uint16_t mh::models::q9623_clear_axis_errcode(uint16_t card_no, uint16_t axis) {
    return on_card_record(card_no, [&](CardContext& c) { return mh::card::card_send_clear_axis_errcode(&c, axis); });
}

MH_API uint16_t mh::models::q9623_clear_errcode_fieldbus(uint16_t card_no, uint16_t port) {
    return on_card_record(card_no, [&](CardContext& c) { return cardcmd::Bus_ClearBusErrcode(&c, port); });
}

// ---- enable block, IO counts, node lists, NMT ----

MH_API uint16_t mh::models::q7216_enable_axis(uint16_t card_no, const uint8_t* block) {
    // The block comes without a length. The caller must supply as many bytes as Bus_EnableAxis
    // reads, since only the pointer can be tested here.
    return on_card_record(card_no, [&](CardContext& c) -> uint16_t {
        if (block == nullptr) return mh::models::kStatusBadArgument;
        return cardcmd::Bus_EnableAxis(&c, block);
    });
}

MH_API uint16_t mh::models::q7216_get_total_ionum(uint16_t card_no, uint16_t* first, uint16_t* second) {
    // Looks the card up directly and joins that test with the pointer test, so a bad card number
    // gives 2 here and not the 9 of the calls built on on_card_record.
    CardContext* c = mh::models::card_of(card_no);
    if (c == nullptr || !mh::models::all_given(first, second)) return mh::models::kStatusBadArgument;
    *first = mh::card::MSetting_GetIoCountA(c);
    *second = mh::card::MSetting_GetIoCountB(c);
    return mh::models::kStatusOk;
}

// The caller's array must have room for kNodeBlockBytes 16-bit entries. The count is output only:
// it is not read as a capacity, and on success it is the fixed block size, not the number of nodes
// that were lost.
MH_API uint16_t mh::models::q7216_get_LostHeartbeat_Nodes(uint16_t card_no, uint16_t port, uint16_t* nodes,
                                                          uint16_t* count) {
    return on_card_record(card_no, [&](CardContext& c) -> uint16_t {
        if (nodes == nullptr || count == nullptr) return mh::models::kStatusBadArgument;
        uint8_t block[mh::models::kNodeBlockBytes] = {};
        const uint16_t status = cardcmd::Bus_LostHeartbeatNodes(&c, port, block);
        if (status != mh::models::kStatusOk) return status;
        // Each byte of the block becomes one 16-bit entry, which is why this is a loop and not a
        // memory copy.
        for (uint32_t i = 0; i < mh::models::kNodeBlockBytes; ++i) nodes[i] = block[i];
        // not sent: an output handed to the caller
        *count = static_cast<uint16_t>(mh::models::kNodeBlockBytes);
        return mh::models::kStatusOk;
    });
}

// The whole block of kEmergencyBlockCodes codes is copied on success, so the array needs that many
// 32-bit entries. As with the heartbeat list, the count reports this fixed size and says nothing
// of how many entries hold an emergency.
MH_API uint16_t mh::models::q7216_get_EmergeneyMessege_Nodes(uint16_t card_no, uint16_t port, uint32_t* codes,
                                                             uint16_t* count) {
    return on_card_record(card_no, [&](CardContext& c) -> uint16_t {
        if (codes == nullptr || count == nullptr) return mh::models::kStatusBadArgument;
        uint32_t block[cardcmd::kEmergencyBlockCodes] = {};
        const uint16_t status = cardcmd::Bus_EmergencyNodes(&c, port, block);
        if (status != mh::models::kStatusOk) return status;
        constexpr uint32_t n = cardcmd::kEmergencyBlockCodes;
        std::copy_n(block, n, codes);
        // not sent: an output handed to the caller
        *count = static_cast<uint16_t>(n);
        return mh::models::kStatusOk;
    });
}

// Carries the three fields as 16-bit numbers up to Bus_SendNmt; the exported form below takes
// bytes, so its values are at most 255.
uint16_t mh::models::send_nmt_command(uint16_t card_no, uint16_t first, uint16_t second, uint16_t third) {
    return on_card_record(card_no, [&](CardContext& c) { return cardcmd::Bus_SendNmt(&c, first, second, third); });
}
MH_API uint16_t mh::models::q7216_SendNmtCommand(uint16_t card_no, uint8_t first, uint8_t second, uint8_t third) {
    return models::send_nmt_command(card_no, first, second, third);
}

// ---- synchronous moves (command 113) ----

MH_API uint16_t mh::models::q7216_syn_move(uint16_t card_no, uint16_t n, const uint16_t* axes, const int32_t* dist,
                                           const uint16_t* modes) {
    // Distances are whole numbers here and doubles in q9623_syn_move_unit. The checks and the byte
    // conversion are shared through the template; only the value type and the send function
    // differ.
    return on_card_record(card_no, [&](CardContext& c) {
        return mh::models::syn_move<int32_t, int32_t>(c, n, axes, dist, modes, mh::card::card_send_syn_move);
    });
}

MH_API uint16_t mh::models::q9623_syn_move_unit(uint16_t card_no, uint16_t n, const uint16_t* axes, const double* dist,
                                                const uint16_t* modes) {
    return on_card_record(card_no, [&](CardContext& c) {
        return mh::models::syn_move<double, double>(c, n, axes, dist, modes, mh::card::card_send_syn_move_unit);
    });
}

// ---- IO of bus nodes ----

MH_API uint16_t mh::models::q7216_fex_write_outbit(uint16_t card_no, uint16_t node, uint16_t bit, uint16_t level) {
    // The level is reduced to 0 or 1 before it is sent, so a caller's 5 switches the bit on just
    // as 1 does.
    return on_card_record(
        card_no, [&](CardContext& c) { return cardcmd::Io_WriteNodeOutbit(&c, node, bit, level != 0 ? 1 : 0); });
}

MH_API uint16_t mh::models::q7216_fex_read_outbit(uint16_t card_no, uint16_t node, uint16_t bit, uint8_t* level) {
    return on_card_record(card_no, [&](CardContext& c) { return cardcmd::Io_ReadNodeOutbit(&c, node, bit, level); });
}

MH_API uint16_t mh::models::q7216_fex_read_inbit(uint16_t card_no, uint16_t node, uint16_t bit, uint8_t* level) {
    return on_card_record(card_no, [&](CardContext& c) { return cardcmd::Io_ReadNodeInbit(&c, node, bit, level); });
}

MH_API uint16_t mh::models::q7216_fex_set_da_output(uint16_t card_no, uint16_t node, uint16_t channel, int32_t value) {
    return on_card_record(card_no,
                          [&](CardContext& c) { return cardcmd::Io_SetNodeDaOutput(&c, node, channel, value); });
}

// Asks for the channel's output value, while q7216_fex_get_ad_input below asks for an input; both
// refuse a null pointer before the request.
MH_API uint16_t mh::models::q7216_fex_get_da_output(uint16_t card_no, uint16_t node, uint16_t channel, int32_t* value) {
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(value)) return mh::models::kStatusBadArgument;
        return cardcmd::Io_GetNodeDaOutput(&c, node, channel, value);
    });
}

MH_API uint16_t mh::models::q7216_fex_get_ad_input(uint16_t card_no, uint16_t node, uint16_t channel, int32_t* value) {
    return on_card_record(card_no, [&](CardContext& c) {
        if (!mh::models::all_given(value)) return mh::models::kStatusBadArgument;
        return cardcmd::Io_GetNodeAdInput(&c, node, channel, value);
    });
}

// The number is passed on as given, not reduced to 0 or 1 as the output bit's level is.
MH_API uint16_t mh::models::q7216_set_alias_address_enable(uint16_t card_no, uint16_t enable) {
    return on_card_record(card_no, [&](CardContext& c) { return cardcmd::Bus_SetAliasEnable(&c, enable); });
}
