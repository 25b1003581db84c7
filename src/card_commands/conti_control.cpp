/*
 * Sends the control steps of a coordinate system's list and reads single values back from the
 * card. A control step first picks one of two command ids from the context, then sends it over one
 * shared row and returns the status. The value getters drop the status, so their 0 can be a real
 * reading or a failed exchange. Picking an id dereferences ctx, so it must not be null there.
 */
#include "card_commands/conti_control.h"

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"
#include "card_commands/interp_older.h"

namespace mh::cardcmd {
namespace {

// The id argument takes the place of the row's own 162; the empty last list means no reply value
// is read.
uint16_t control(card::CardContext* ctx, uint16_t id, uint16_t crd) {
    const Value values[] = {crd};
    return run_layout_as(ctx, Conti_ControlRow_layout, id, values, {});
}

// T appears only in the result, so callers have to name it. A failed query gives 0 even if it had
// already written to v.
template <class T, class Query>
T value_or_zero(Query query) {
    T v = 0;
    return query(&v) == card::kCardOk ? v : T{0};
}

}  // namespace

uint16_t Conti_StartList(card::CardContext* ctx, uint16_t crd) {
    return control(ctx, card::card_list_command(*ctx, crd, kCmdContiStart, kCmdContiStartExt), crd);
}
uint16_t Conti_PauseList(card::CardContext* ctx, uint16_t crd) {
    return control(ctx, card::card_list_command(*ctx, crd, kCmdContiPause, kCmdContiPauseExt), crd);
}
uint16_t Conti_CloseList(card::CardContext* ctx, uint16_t crd) {
    return control(ctx, card::card_list_command(*ctx, crd, kCmdContiClose, kCmdContiCloseExt), crd);
}
// The stops choose their id by a different rule from start, pause and close.
uint16_t Conti_DecelStopList(card::CardContext* ctx, uint16_t crd) {
    return control(ctx, card::card_stop_list_command(*ctx, crd, kCmdContiDecelStop, kCmdContiDecelStopExt), crd);
}
uint16_t Conti_ImdStopList(card::CardContext* ctx, uint16_t crd) {
    return control(ctx, card::card_stop_list_command(*ctx, crd, kCmdContiImdStop, kCmdContiImdStopExt), crd);
}

uint8_t Conti_RunState(card::CardContext* ctx, uint16_t crd) {
    return value_or_zero<uint8_t>([&](uint8_t* v) { return Conti_QueryRunState(ctx, crd, v); });
}
// Builds its exchange by hand because its id varies between 49 and 170.
uint8_t Crd_CheckDone(card::CardContext* ctx, uint16_t crd) {
    return value_or_zero<uint8_t>([&](uint8_t* v) {
        const Value values[] = {crd};
        const OutRef outs[] = {OutRef(v)};
        const uint16_t id = card::card_stop_list_command(*ctx, crd, kCmdCrdCheckDone, kCmdCrdCheckDoneExt);
        return run_layout_as(ctx, Crd_CheckDoneRow_layout, id, values, outs);
    });
}
// A failed read looks like a full list.
uint32_t Conti_RemainSpace(card::CardContext* ctx, uint16_t crd) {
    return value_or_zero<uint32_t>([&](uint32_t* v) { return Conti_QueryRemainSpace(ctx, crd, v); });
}
uint32_t Conti_CurrentMark(card::CardContext* ctx, uint16_t crd) {
    return value_or_zero<uint32_t>([&](uint32_t* v) { return Conti_QueryCurrentMark(ctx, crd, v); });
}
uint32_t Conti_ProcessedRemainSpace(card::CardContext* ctx, uint16_t crd) {
    return value_or_zero<uint32_t>([&](uint32_t* v) { return Conti_QueryProcessedRemainSpace(ctx, crd, v); });
}
uint32_t Crd_VectorSpeed(card::CardContext* ctx, uint16_t crd) {
    return value_or_zero<uint32_t>([&](uint32_t* v) { return Crd_QueryVectorSpeed(ctx, crd, v); });
}

// Keeps the status, so a failure can be told from a length of 0.
uint16_t Conti_TotalLength(card::CardContext* ctx, double* out) {
    if (out == nullptr) return card::kCardBadArgument;
    return Conti_QueryTotalLength(ctx, out);
}

}  // namespace mh::cardcmd
