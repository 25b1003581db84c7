// Exports of the card back-ends of card_models/fieldbus.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Relays fieldbus work to models: control words and modes, manager, master and node parameters,
// error codes, synchronous moves and input or output on nodes. Exports with the prefixes q7216_
// and q9623_ stand side by side, and each calls the back-end of its own prefix. No code here picks
// the family from card_no, so the caller must choose the right name. Values read come back through
// caller-owned pointers, while the return value carries the back-end's code.
MH_API uint16_t q7216_set_axis_contrlword(uint16_t card_no, uint16_t axis, int32_t value) {
    return models::q7216_set_axis_contrlword(card_no, axis, value);
}
MH_API uint16_t q7216_get_axis_contrlword(uint16_t card_no, uint16_t axis, int32_t* value) {
    return models::q7216_get_axis_contrlword(card_no, axis, value);
}
// The output is a uint16_t, while q7216_get_axis_contrlword uses int32_t. Casting the address of a
// 32-bit variable to fit would leave two of its four bytes untouched by a 16-bit write.
MH_API uint16_t q9623_get_axis_contrlword(uint16_t card_no, uint16_t axis, uint16_t* value) {
    return models::q9623_get_axis_contrlword(card_no, axis, value);
}
MH_API uint16_t q7216_set_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t mode) {
    return models::q7216_set_axis_contrlmode(card_no, axis, mode);
}
// Takes the same arguments as q7216_set_axis_contrlmode but reaches a different back-end, so the
// compiler gives no hint when the wrong family is called.
MH_API uint16_t q9623_set_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t mode) {
    return models::q9623_set_axis_contrlmode(card_no, axis, mode);
}
MH_API uint16_t q7216_get_axis_contrlmode(uint16_t card_no, uint16_t axis, int32_t* mode) {
    return models::q7216_get_axis_contrlmode(card_no, axis, mode);
}
// value2 is a single byte, so 300 given by the caller arrives as 44. value beside it keeps 32
// bits.
MH_API uint16_t q7216_set_manager_para(uint16_t card_no, uint16_t index, int32_t value, uint8_t value2) {
    return models::q7216_set_manager_para(card_no, index, value, value2);
}
// value2 comes back through a uint16_t*, though the setter takes it as uint8_t. The caller needs a
// 16-bit variable, because a one-byte one would be too small for the write.
MH_API uint16_t q7216_get_manager_para(uint16_t card_no, uint16_t index, int32_t* value, uint16_t* value2) {
    return models::q7216_get_manager_para(card_no, index, value, value2);
}
// The 16-bit word stands between two 8-bit parameters. Exchanging word and para1 would compile and
// cut 0x1234 down to 0x34.
MH_API uint16_t q7216_set_master_para(uint16_t card_no, uint16_t port, uint8_t para1, uint16_t word, uint8_t para2) {
    return models::q7216_set_master_para(card_no, port, para1, word, para2);
}
MH_API uint16_t q7216_get_master_para(uint16_t card_no, uint16_t port, uint8_t* para1, uint16_t* word, uint8_t* para2) {
    return models::q7216_get_master_para(card_no, port, para1, word, para2);
}
// value travels as int32_t whatever valuelength says, and the two are not compared here, so a
// value too large for the stated length is not noticed.
MH_API uint16_t q7216_set_manager_od(uint16_t card_no, uint16_t port, uint16_t index, uint16_t subindex,
                                     uint16_t valuelength, int32_t value) {
    return models::q7216_set_manager_od(card_no, port, index, subindex, valuelength, value);
}
// Even for a short valuelength the output is an int32_t*, so the caller must provide a full 4-byte
// variable.
MH_API uint16_t q7216_get_manager_od(uint16_t card_no, uint16_t port, uint16_t index, uint16_t subindex,
                                     uint16_t valuelength, int32_t* value) {
    return models::q7216_get_manager_od(card_no, port, index, subindex, valuelength, value);
}
// nodenum between port and index is what sets this apart from q7216_set_manager_od. Six uint16_t
// arguments stand in a row, so an exchanged pair compiles; check the forward against the signature
// position by position.
MH_API uint16_t q7216_set_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                  uint16_t valuelength, int32_t value) {
    return models::q7216_set_node_od(card_no, port, nodenum, index, subindex, valuelength, value);
}
MH_API uint16_t q9623_set_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                  uint16_t valuelength, int32_t value) {
    return models::q9623_set_node_od(card_no, port, nodenum, index, subindex, valuelength, value);
}
MH_API uint16_t q7216_get_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                  uint16_t valuelength, int32_t* value) {
    return models::q7216_get_node_od(card_no, port, nodenum, index, subindex, valuelength, value);
}
// Keeps the int32_t* output of q7216_get_node_od, so one variable can serve both families here,
// unlike with the control word getters.
MH_API uint16_t q9623_get_node_od(uint16_t card_no, uint16_t port, uint16_t nodenum, uint16_t index, uint16_t subindex,
                                  uint16_t valuelength, int32_t* value) {
    return models::q9623_get_node_od(card_no, port, nodenum, index, subindex, valuelength, value);
}
MH_API uint16_t q7216_get_errcode(uint16_t card_no, uint16_t axis, uint16_t* code) {
    return models::q7216_get_errcode(card_no, axis, code);
}
// The second argument is a port, not an axis as in q9623_get_axis_errcode. Both are uint16_t, so
// an axis number passed by mistake would simply be taken as a port.
MH_API uint16_t q9623_get_errcode_fieldbus(uint16_t card_no, uint16_t port, uint16_t* code) {
    return models::q9623_get_errcode_fieldbus(card_no, port, code);
}
MH_API uint16_t q9623_get_axis_errcode(uint16_t card_no, uint16_t axis, uint16_t* code) {
    return models::q9623_get_axis_errcode(card_no, axis, code);
}
// Takes neither port nor axis, so the request covers a card as selected by card_no. The outputs
// code, first and second are separate from the returned code.
MH_API uint16_t q7216_get_can_errcode_extern(uint16_t card_no, uint16_t* code, uint16_t* first, uint16_t* second) {
    return models::q7216_get_can_errcode_extern(card_no, code, first, second);
}
MH_API uint16_t q7216_clear_errcode(uint16_t card_no, uint16_t axis) {
    return models::q7216_clear_errcode(card_no, axis);
}
MH_API uint16_t q9623_clear_axis_errcode(uint16_t card_no, uint16_t axis) {
    return models::q9623_clear_axis_errcode(card_no, axis);
}
// Selects by port like q9623_get_errcode_fieldbus, while q9623_clear_axis_errcode selects by axis.
// Calling one does not trigger the other at this layer.
MH_API uint16_t q9623_clear_errcode_fieldbus(uint16_t card_no, uint16_t port) {
    return models::q9623_clear_errcode_fieldbus(card_no, port);
}
// block has no size beside it and there is no axis argument, so length and layout are an agreement
// between caller and back-end that must be kept in step on both sides.
MH_API uint16_t q7216_enable_axis(uint16_t card_no, const uint8_t* block) {
    return models::q7216_enable_axis(card_no, block);
}
MH_API uint16_t q7216_get_total_ionum(uint16_t card_no, uint16_t* first, uint16_t* second) {
    return models::q7216_get_total_ionum(card_no, first, second);
}
// count is a pointer and no capacity is given by value, so nothing here limits how many entries go
// into nodes. The caller must size the array for the most the back-end can deliver.
MH_API uint16_t q7216_get_LostHeartbeat_Nodes(uint16_t card_no, uint16_t port, uint16_t* nodes, uint16_t* count) {
    return models::q7216_get_LostHeartbeat_Nodes(card_no, port, nodes, count);
}
// codes has 32-bit entries, unlike the 16-bit nodes of q7216_get_LostHeartbeat_Nodes: ten entries
// take 40 bytes here and 20 there, so a shared buffer must be sized for this call.
MH_API uint16_t q7216_get_EmergeneyMessege_Nodes(uint16_t card_no, uint16_t port, uint32_t* codes, uint16_t* count) {
    return models::q7216_get_EmergeneyMessege_Nodes(card_no, port, codes, count);
}
// The three bytes are told apart by position alone, and larger numbers wrap: 0x101 arrives as
// 0x01.
MH_API uint16_t q7216_SendNmtCommand(uint16_t card_no, uint8_t first, uint8_t second, uint8_t third) {
    return models::q7216_SendNmtCommand(card_no, first, second, third);
}
// n is the single count for axes, dist and modes. A shorter array among the three is not detected
// here, so the caller must keep them equally long.
MH_API uint16_t q7216_syn_move(uint16_t card_no, uint16_t n, const uint16_t* axes, const int32_t* dist,
                               const uint16_t* modes) {
    return models::q7216_syn_move(card_no, n, axes, dist, modes);
}
// dist holds doubles, where q7216_syn_move takes int32_t, so switching family means converting the
// distances as well as changing the name.
MH_API uint16_t q9623_syn_move_unit(uint16_t card_no, uint16_t n, const uint16_t* axes, const double* dist,
                                    const uint16_t* modes) {
    return models::q9623_syn_move_unit(card_no, n, axes, dist, modes);
}
MH_API uint16_t q7216_fex_write_outbit(uint16_t card_no, uint16_t node, uint16_t bit, uint16_t level) {
    return models::q7216_fex_write_outbit(card_no, node, bit, level);
}
// The level arrives through the pointer, and the return value is the code of the call. Testing the
// return as if it were the level would confuse the two.
MH_API uint16_t q7216_fex_read_outbit(uint16_t card_no, uint16_t node, uint16_t bit, uint8_t* level) {
    return models::q7216_fex_read_outbit(card_no, node, bit, level);
}
// Has the same signature as q7216_fex_read_outbit, so reading an output in place of an input is a
// mistake the compiler cannot catch.
MH_API uint16_t q7216_fex_read_inbit(uint16_t card_no, uint16_t node, uint16_t bit, uint8_t* level) {
    return models::q7216_fex_read_inbit(card_no, node, bit, level);
}
// value is signed and is not clamped to a channel's range here; a negative or very large number
// goes down as given.
MH_API uint16_t q7216_fex_set_da_output(uint16_t card_no, uint16_t node, uint16_t channel, int32_t value) {
    return models::q7216_fex_set_da_output(card_no, node, channel, value);
}
MH_API uint16_t q7216_fex_get_da_output(uint16_t card_no, uint16_t node, uint16_t channel, int32_t* value) {
    return models::q7216_fex_get_da_output(card_no, node, channel, value);
}
MH_API uint16_t q7216_fex_get_ad_input(uint16_t card_no, uint16_t node, uint16_t channel, int32_t* value) {
    return models::q7216_fex_get_ad_input(card_no, node, channel, value);
}
// enable is not reduced to 0 or 1 on the way: a 2 goes down as 2, and the back-end decides what it
// means.
MH_API uint16_t q7216_set_alias_address_enable(uint16_t card_no, uint16_t enable) {
    return models::q7216_set_alias_address_enable(card_no, enable);
}
