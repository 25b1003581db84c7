// The card's sorting line: configuring, starting and stopping a sorting module (the _ex calls
// address one of several modules), its trigger counts, camera and valve settings, pieces, phases
// and device counters, and the older single camera-and-blow unit with its error code.
#include "card_commands/sorting.h"
#include "card_api/export_prelude.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"

namespace {

using mh::cardcmd::kSortingCameras;
using mh::cardcmd::kSortingTrigCounts;
using mh::cardcmd::kSortingValves;
using mh::cardcmd::Sorting_Close;
using mh::cardcmd::Sorting_CloseEx;
using mh::cardcmd::Sorting_GetBlowCmdCount;
using mh::cardcmd::Sorting_GetBlowCmdErrCount;
using mh::cardcmd::Sorting_GetBlowConfig;
using mh::cardcmd::Sorting_GetBlowConfigEx;
using mh::cardcmd::Sorting_GetBlowStatus;
using mh::cardcmd::Sorting_GetBlowStatusEx;
using mh::cardcmd::Sorting_GetBlowTrigCount;
using mh::cardcmd::Sorting_GetBlowTrigCountEx;
using mh::cardcmd::Sorting_GetCameraConfig;
using mh::cardcmd::Sorting_GetCameraConfigEx;
using mh::cardcmd::Sorting_GetCameraTrigCount;
using mh::cardcmd::Sorting_GetCameraTrigCountEx;
using mh::cardcmd::Sorting_GetPieceStatus;
using mh::cardcmd::Sorting_GetPieceStatusEx;
using mh::cardcmd::Sorting_GetQueueStatus;
using mh::cardcmd::Sorting_SetBlowEnable;
using mh::cardcmd::Sorting_SetBlowEnableEx;
using mh::cardcmd::Sorting_SetBlowTrigCount;
using mh::cardcmd::Sorting_SetBlowTrigCountEx;
using mh::cardcmd::Sorting_SetCameraTrigCount;
using mh::cardcmd::Sorting_SetCameraTrigCountEx;
using mh::cardcmd::Sorting_SetInitConfig;
using mh::cardcmd::Sorting_SetInitConfigEx;
using mh::cardcmd::Sorting_SetPieceConfig;
using mh::cardcmd::Sorting_SetPieceConfigEx;
using mh::cardcmd::Sorting_Start;
using mh::cardcmd::Sorting_StartEx;
using mh::cardcmd::Sorting_TrigBlow;
using mh::cardcmd::Sorting_TrigBlowEx;
using mh::cardcmd::SortingLine;

// This is a status code, not a limit: it goes back to the caller when a count is over the bound
// tested beside it. Those tests come before the card lookup, so this status wins over kBadCard
// when both would apply.
constexpr uint16_t kTooMany = 18;
// The bound for reading blow counts through the call without a module number. It is inclusive: 14
// counts pass and 15 give kTooMany. The camera counts and the module form use kSortingTrigCounts
// instead.
constexpr uint32_t kBlowTrigCountsPlain = 14;

// A card number above 15 gives 9 before anything of the card is read. The logged calls test it
// themselves first, so that a bad number writes no line either.
template <class Body>
uint16_t on_card(uint16_t CardNo, Body&& body) {
    // The card is looked up once and the body runs at once, before on_card returns. The lambdas
    // below can therefore capture their arguments by reference, and they may use c without testing
    // it for null.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return body(c);
}

// Gathers the thirteen loose arguments of the two init exports into the one value that
// Sorting_SetInitConfig and Sorting_SetInitConfigEx take. The counts are not tested here, so both
// exports call line_too_large before they get this far.
SortingLine line_of(uint16_t cameraCount, const int32_t* pCameraPos, const uint16_t* pCamIONo, int32_t cameraTime,
                    uint16_t cameraTrigLevel, uint16_t blowCount, const int32_t* pBlowPos, const uint16_t* pBlowIONo,
                    int32_t blowTime, uint16_t blowTrigLevel, uint16_t axis, uint16_t dir, uint16_t checkMode) {
    // The values are matched to SortingLine by position alone. Several neighbours share a type,
    // such as axis, dir and checkMode, so swapping two of them would still compile and would
    // configure the line wrongly. Keep this order in step with the struct.
    return {cameraCount, pCameraPos,    pCamIONo, cameraTime, cameraTrigLevel, blowCount, pBlowPos, pBlowIONo,
            blowTime,    blowTrigLevel, axis,     dir,        checkMode};
}

// Tests the two counts of an init call without needing the card. One count over its bound is
// enough to refuse the whole configuration, and a count equal to its bound is accepted.
bool line_too_large(uint16_t cameraCount, uint16_t blowCount) {
    return cameraCount > kSortingCameras || blowCount > kSortingValves;
}

// A trigger phase is stored as a float as it is given: the exports pass it NaN and infinities.
uint16_t set_phase(uint16_t CardNo, uint16_t id, uint16_t blowNo, mh::wire::PassingNonFinite<double> coef) {
    // The id picks which phase is written, so the camera and blow exports share this path and
    // differ only in the constant they pass. The coefficient stays in its PassingNonFinite wrapper
    // all the way to the setter; unwrapping it here would lose the mark that lets NaN through.
    return on_card(CardNo, [&](CardContext* c) { return mh::card::MSetting_SetParamF32(c, id, blowNo, coef); });
}

// The module counterpart of set_phase: the same id, index and coefficient, with the module number
// sent along as a further byte.
uint16_t set_phase_ex(uint16_t CardNo, uint16_t id, uint16_t blowNo, mh::wire::PassingNonFinite<double> coef,
                      uint16_t sortModuleNo) {
    return on_card(CardNo, [&](CardContext* c) {
        // The module number travels in one byte, so a value that does not fit is refused instead
        // of being cut down. 255 passes, while 256 would otherwise turn into 0 and address another
        // module. The test sits inside on_card, so a bad card number is reported first.
        if (!mh::wire::fits_field<uint8_t>(sortModuleNo)) return kBadArgument;
        return mh::card::MSetting_SetParamF32U8(c, id, blowNo, coef, sortModuleNo);
    });
}

}  // namespace

// ---- the single module ----

MH_API uint16_t kar_sorting_start(uint16_t CardNo) {
    // The lookup is repeated here although on_card does it too, because KAR_LOG runs after on_card
    // whatever status came back. Without this early return a bad card number would reach the log.
    // The other logged calls follow the same pattern.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(CardNo, [](CardContext* c) { return Sorting_Start(c); });
    // The log text differs from the export's name, so a search of the log for this call has to
    // look for TOBSortingStart.
    KAR_LOG(status, "TOBSortingStart");
    return status;
}

// Closes without naming a module; kar_sorting_close_ex is the form that takes a module number. The
// status of Sorting_Close is both logged and returned unchanged.
MH_API uint16_t kar_sorting_close(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(CardNo, [](CardContext* c) { return Sorting_Close(c); });
    KAR_LOG(status, "kar_sorting_close");
    return status;
}

MH_API uint16_t kar_sorting_set_init_config(uint16_t CardNo, uint16_t cameraCount, const int32_t* pCameraPos,
                                            const uint16_t* pCamIONo, int32_t cameraTime, uint16_t cameraTrigLevel,
                                            uint16_t blowCount, const int32_t* pBlowPos, const uint16_t* pBlowIONo,
                                            int32_t blowTime, uint16_t blowTrigLevel, uint16_t axis, uint16_t dir,
                                            uint16_t checkMode) {
    // The size test comes first, so its status hides a bad card. Card 16 with too many cameras
    // gives 18, and card 16 with counts in range gives 9. Neither of these early returns writes a
    // log line.
    if (line_too_large(cameraCount, blowCount)) return kTooMany;
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        // The line is built inside the lambda and handed over in the same expression, so it is
        // made only once the card has been found.
        return Sorting_SetInitConfig(
            c, line_of(cameraCount, pCameraPos, pCamIONo, cameraTime, cameraTrigLevel, blowCount, pBlowPos, pBlowIONo,
                       blowTime, blowTrigLevel, axis, dir, checkMode));
    });
    // Only scalar arguments are logged, so writing this line never reads the caller's position and
    // output arrays.
    KAR_LOG(status, "kar_sorting_set_init_config:CardNo:%d,cameraCount:%d,cameraTime:%d,blowCount:%d", CardNo,
            cameraCount, cameraTime, blowCount);
    return status;
}

// This call and the other plain count calls write no log line, so on_card's own card test is
// enough. The _ex forms do log and therefore test the card beforehand.
MH_API uint16_t kar_sorting_set_camera_trig_count(uint16_t CardNo, uint16_t cameraNum, int32_t cameraTrigCnt) {
    return on_card(CardNo, [&](CardContext* c) { return Sorting_SetCameraTrigCount(c, cameraNum, cameraTrigCnt); });
}

MH_API uint16_t kar_sorting_get_camera_trig_count(uint16_t CardNo, uint16_t cameraNum, int32_t* pCameraTrigCnt,
                                                  uint16_t count) {
    // The count is bounded before the card is looked up, so an oversized count gives kTooMany even
    // for a card that does not exist.
    if (count > kSortingTrigCounts) return kTooMany;
    return on_card(CardNo,
                   [&](CardContext* c) { return Sorting_GetCameraTrigCount(c, cameraNum, count, pCameraTrigCnt); });
}

MH_API uint16_t kar_sorting_set_blow_trig_count(uint16_t CardNo, uint16_t blowNum, int32_t blowTrigCnt) {
    return on_card(CardNo, [&](CardContext* c) { return Sorting_SetBlowTrigCount(c, blowNum, blowTrigCnt); });
}

MH_API uint16_t kar_sorting_get_blow_trig_count(uint16_t CardNo, uint16_t blowNum, int32_t* pBlowTrigCnt,
                                                uint16_t count) {
    // The bound here is 14 and not kSortingTrigCounts as in the camera call above. A count of 15
    // is refused here but accepted by kar_sorting_get_blow_trig_count_ex.
    if (count > kBlowTrigCountsPlain) return kTooMany;
    return on_card(CardNo, [&](CardContext* c) { return Sorting_GetBlowTrigCount(c, blowNum, count, pBlowTrigCnt); });
}

MH_API uint16_t kar_sorting_get_camera_config(uint16_t CardNo, uint16_t index, int32_t* pos, int32_t* trigTime,
                                              uint8_t* ioNo, uint8_t* trigLevel) {
    return on_card(CardNo, [&](CardContext* c) {
        // All four results are required: one null pointer refuses the call before the card is
        // asked for anything. Because the test is inside on_card, a null pointer together with
        // card 16 gives kBadCard, not kBadArgument.
        if (!all_given(pos, trigTime, ioNo, trigLevel)) return kBadArgument;
        return Sorting_GetCameraConfig(c, index, pos, trigTime, ioNo, trigLevel);
    });
}

MH_API uint16_t kar_sorting_get_blow_config(uint16_t CardNo, uint16_t index, int32_t* pos, int32_t* trigTime,
                                            uint8_t* ioNo, uint8_t* trigLevel) {
    return on_card(CardNo, [&](CardContext* c) {
        // The same rule as for the camera settings: a caller who wants only one of the values
        // still has to supply room for all four.
        if (!all_given(pos, trigTime, ioNo, trigLevel)) return kBadArgument;
        return Sorting_GetBlowConfig(c, index, pos, trigTime, ioNo, trigLevel);
    });
}

MH_API uint16_t kar_sorting_get_blow_status(uint16_t CardNo, int32_t* trigCntAll, uint8_t* trigMore,
                                            uint8_t* trigLess) {
    return on_card(CardNo, [&](CardContext* c) {
        // The total and both flags must have somewhere to go, otherwise the call ends with
        // kBadArgument and none of the three is fetched.
        if (!all_given(trigCntAll, trigMore, trigLess)) return kBadArgument;
        return Sorting_GetBlowStatus(c, trigCntAll, trigMore, trigLess);
    });
}

MH_API uint16_t kar_sorting_trig_blow(uint16_t CardNo, uint16_t blowNum) {
    return on_card(CardNo, [&](CardContext* c) { return Sorting_TrigBlow(c, blowNum); });
}

MH_API uint16_t kar_sorting_set_blow_enable(uint16_t CardNo, uint16_t blowNum, uint16_t enable) {
    // The enable value is passed on as given; it is not reduced to 0 or 1 on the way.
    return on_card(CardNo, [&](CardContext* c) { return Sorting_SetBlowEnable(c, blowNum, enable); });
}

MH_API uint16_t kar_sorting_set_piece_config(uint16_t CardNo, int32_t maxWidth, int32_t minWidth, int32_t minDistance,
                                             int32_t minTimeIntervel) {
    return on_card(CardNo, [&](CardContext* c) {
        // Four values of the same type follow one another here, so the compiler cannot catch a
        // swap. The maximum width comes before the minimum width, as in the export's own parameter
        // list.
        return Sorting_SetPieceConfig(c, maxWidth, minWidth, minDistance, minTimeIntervel);
    });
}

MH_API uint16_t kar_sorting_get_piece_status(uint16_t CardNo, int32_t* pieceFind, int32_t* piecePassCam,
                                             int32_t* dist2next, int32_t* pieceWidth) {
    return on_card(CardNo, [&](CardContext* c) {
        if (!all_given(pieceFind, piecePassCam, dist2next, pieceWidth)) return kBadArgument;
        return Sorting_GetPieceStatus(c, pieceFind, piecePassCam, dist2next, pieceWidth);
    });
}

MH_API uint16_t kar_sorting_set_cam_trig_phase(uint16_t CardNo, uint16_t blowNo, double coef) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // passing_nonfinite wraps the caller's double at the export, which is the only form set_phase
    // accepts. The blow phase below takes the same route with a different parameter id.
    const uint16_t status = set_phase(CardNo, cardcmd::param::kCamTrigPhase, blowNo, mh::wire::passing_nonfinite(coef));
    // Unlike most calls here, the status goes through log_rule_standard to decide whether a line
    // is written. The line shows the double as the caller gave it, which can differ from the
    // stored float: 16777217 is logged in full, but the nearest float is 16777216.
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_sorting_set_cam_trig_phase:CardNo:%d,blowNo:%d,coef:%f", CardNo,
                    blowNo, coef);
    return status;
}

MH_API uint16_t kar_sorting_set_blow_trig_phase(uint16_t CardNo, uint16_t blowNo, double coef) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        set_phase(CardNo, cardcmd::param::kBlowTrigPhase, blowNo, mh::wire::passing_nonfinite(coef));
    // The same logging rule as for the camera phase, so the two plain phase calls behave alike in
    // the log; their _ex forms use KAR_LOG instead.
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_sorting_set_blow_trig_phase:CardNo:%d,blowNo:%d,coef:%f", CardNo,
                    blowNo, coef);
    return status;
}

MH_API uint16_t kar_get_sortdev_blow_cmd_cnt(uint16_t CardNo, uint16_t count, int32_t* counts) {
    // The last argument is null because this export has no parameter that could receive anything
    // further. The count is not bounded here but goes on to Sorting_GetBlowCmdCount as given.
    return on_card(CardNo, [&](CardContext* c) { return Sorting_GetBlowCmdCount(c, count, counts, nullptr); });
}

MH_API uint16_t kar_get_sortdev_blow_cmderr_cnt(uint16_t CardNo, uint16_t count, int32_t* counts) {
    return on_card(CardNo, [&](CardContext* c) { return Sorting_GetBlowCmdErrCount(c, count, counts, nullptr); });
}

MH_API uint16_t kar_get_sortqueue_status(uint16_t CardNo, uint16_t* QueueState, int32_t* QueueValue) {
    return on_card(CardNo, [&](CardContext* c) {
        // Both the state and the value have to be supplied; neither can be asked for alone.
        if (!all_given(QueueState, QueueValue)) return kBadArgument;
        return Sorting_GetQueueStatus(c, QueueState, QueueValue);
    });
}

// ---- one module of several ----

MH_API uint16_t kar_sorting_start_ex(uint16_t CardNo, uint16_t sortModuleNo) {
    // From here on each call takes a module number as its last parameter and logs its outcome, so
    // each tests the card before anything else that could lead to a log line.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) { return Sorting_StartEx(c, sortModuleNo); });
    KAR_LOG(status, "kar_sorting_start_ex:CardNo:%d,sortModuleNo:%d", CardNo, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_close_ex(uint16_t CardNo, uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The module number is handed over at its full 16 bits, with no range test at this level. Only
    // the phase calls check here that it fits a byte.
    const uint16_t status = on_card(CardNo, [&](CardContext* c) { return Sorting_CloseEx(c, sortModuleNo); });
    KAR_LOG(status, "kar_sorting_close_ex:CardNo:%d,sortModuleNo:%d", CardNo, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_set_init_config_ex(uint16_t CardNo, uint16_t cameraCount, const int32_t* pCameraPos,
                                               const uint16_t* pCamIONo, int32_t cameraTime, uint16_t cameraTrigLevel,
                                               uint16_t blowCount, const int32_t* pBlowPos, const uint16_t* pBlowIONo,
                                               int32_t blowTime, uint16_t blowTrigLevel, uint16_t axis, uint16_t dir,
                                               uint16_t checkMode, uint16_t sortModuleNo) {
    // The same bounds and the same order as the single-module form: a module gets no larger line,
    // and too many cameras or valves is reported ahead of a bad card.
    if (line_too_large(cameraCount, blowCount)) return kTooMany;
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        // line_of is shared with the plain form, and the module number stays outside the line as a
        // separate argument.
        return Sorting_SetInitConfigEx(
            c,
            line_of(cameraCount, pCameraPos, pCamIONo, cameraTime, cameraTrigLevel, blowCount, pBlowPos, pBlowIONo,
                    blowTime, blowTrigLevel, axis, dir, checkMode),
            sortModuleNo);
    });
    // Only the first element of each array is logged. When a count is 0 the array is replaced by
    // null, so a pointer that came with an empty list is not followed. With cameraCount 0 and
    // blowCount 2, both camera elements are withheld and pBlowPos[0] and pBlowIONo[0] are still
    // passed.
    KAR_LOG(status,
            "kar_sorting_set_init_config_ex:CardNo:%d,cameraCount:%d,pCameraPos[0]:%d,pCamIONo[0]:%d,cameraTime:%d,"
            "cameraTrigLevel:%d,blowCount:%d,pBlowPos[0]:%d,pBlowIONo[0]:%d,blowTime:%d,blowTrigLevel:%d,axis:%d,"
            "dir:%d,checkMode:%d,sortModuleNo:%d",
            CardNo, cameraCount, log_elem(cameraCount ? pCameraPos : nullptr, 0),
            log_elem(cameraCount ? pCamIONo : nullptr, 0), cameraTime, cameraTrigLevel, blowCount,
            log_elem(blowCount ? pBlowPos : nullptr, 0), log_elem(blowCount ? pBlowIONo : nullptr, 0), blowTime,
            blowTrigLevel, axis, dir, checkMode, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_set_camera_trig_count_ex(uint16_t CardNo, uint16_t cameraNum, int32_t cameraTrigCnt,
                                                     uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        return Sorting_SetCameraTrigCountEx(c, cameraNum, cameraTrigCnt, sortModuleNo);
    });
    KAR_LOG(status, "kar_sorting_set_camera_trig_count_ex:CardNo:%d,cameraNum:%d,cameraTrigCnt:%d,sortModuleNo:%d",
            CardNo, cameraNum, cameraTrigCnt, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_get_camera_trig_count_ex(uint16_t CardNo, uint16_t cameraNum, int32_t* pCameraTrigCnt,
                                                     uint16_t count, uint16_t sortModuleNo) {
    // An oversized count returns before the card test and before the log, so a refused read of
    // this kind leaves no line.
    if (count > kSortingTrigCounts) return kTooMany;
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The arguments change order on the way: the export has the buffer before the count, and
    // Sorting_GetCameraTrigCountEx takes the count before the buffer.
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        return Sorting_GetCameraTrigCountEx(c, cameraNum, count, pCameraTrigCnt, sortModuleNo);
    });
    KAR_LOG(status, "kar_sorting_get_camera_trig_count_ex:CardNo:%d,cameraNum:%d,count:%d,sortModuleNo:%d", CardNo,
            cameraNum, count, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_set_blow_trig_count_ex(uint16_t CardNo, uint16_t blowNum, int32_t blowTrigCnt,
                                                   uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(
        CardNo, [&](CardContext* c) { return Sorting_SetBlowTrigCountEx(c, blowNum, blowTrigCnt, sortModuleNo); });
    KAR_LOG(status, "kar_sorting_set_blow_trig_count_ex:CardNo:%d,blowNum:%d,blowTrigCnt:%d,sortModuleNo:%d", CardNo,
            blowNum, blowTrigCnt, sortModuleNo);
    return status;
}

// The module form takes up to 18 counts, as the card's module reads them.
MH_API uint16_t kar_sorting_get_blow_trig_count_ex(uint16_t CardNo, uint16_t blowNum, int32_t* pBlowTrigCnt,
                                                   uint16_t count, uint16_t sortModuleNo) {
    // The higher bound sets this apart from the plain blow read: 15 to 18 counts pass here and are
    // refused there.
    if (count > kSortingTrigCounts) return kTooMany;
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        return Sorting_GetBlowTrigCountEx(c, blowNum, count, pBlowTrigCnt, sortModuleNo);
    });
    KAR_LOG(status, "kar_sorting_get_blow_trig_count_ex:CardNo:%d,blowNum:%d,count:%d,sortModuleNo:%d", CardNo, blowNum,
            count, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_get_camera_config_ex(uint16_t CardNo, uint16_t index, int32_t* pos, int32_t* trigTime,
                                                 uint8_t* ioNo, uint8_t* trigLevel, uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The pointers are tested outside on_card, after the card, so the order of errors matches the
    // plain form. Returning here also skips the log line below, which would otherwise be given the
    // null pointers.
    if (!all_given(pos, trigTime, ioNo, trigLevel)) return kBadArgument;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        // The module number moves ahead of the result pointers in this call, although it is last
        // in the export. The other module reads of settings and status do the same.
        return Sorting_GetCameraConfigEx(c, index, sortModuleNo, pos, trigTime, ioNo, trigLevel);
    });
    // The results are logged through their pointers, so this has to stay after the read; moved
    // above it, the line would show whatever the caller's variables held before the call.
    KAR_LOG(status,
            "kar_sorting_get_camera_config_ex:CardNo:%d,index:%d,pos:%d,trigTime:%d,ioNo:%d,trigLevel:%d,"
            "sortModuleNo:%d",
            CardNo, index, log_out(pos), log_out(trigTime), log_out(ioNo), log_out(trigLevel), sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_get_blow_config_ex(uint16_t CardNo, uint16_t index, int32_t* pos, int32_t* trigTime,
                                               uint8_t* ioNo, uint8_t* trigLevel, uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Null results are refused before the read and before the log, as for the camera settings, so
    // the log_out arguments below are known to be non-null.
    if (!all_given(pos, trigTime, ioNo, trigLevel)) return kBadArgument;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        return Sorting_GetBlowConfigEx(c, index, sortModuleNo, pos, trigTime, ioNo, trigLevel);
    });
    KAR_LOG(status,
            "kar_sorting_get_blow_config_ex:CardNo:%d,index:%d,pos:%d,trigTime:%d,ioNo:%d,trigLevel:%d,sortModuleNo:%d",
            CardNo, index, log_out(pos), log_out(trigTime), log_out(ioNo), log_out(trigLevel), sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_get_blow_status_ex(uint16_t CardNo, int32_t* trigCntAll, uint8_t* trigMore,
                                               uint8_t* trigLess, uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(trigCntAll, trigMore, trigLess)) return kBadArgument;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        // Here the module number comes directly after the card, since this read takes no index.
        return Sorting_GetBlowStatusEx(c, sortModuleNo, trigCntAll, trigMore, trigLess);
    });
    KAR_LOG(status, "kar_sorting_get_blow_status_ex:CardNo:%d,trigCntAll:%d,trigMore:%d,trigLess:%d,sortModuleNo:%d",
            CardNo, log_out(trigCntAll), log_out(trigMore), log_out(trigLess), sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_trig_blow_ex(uint16_t CardNo, uint16_t blowNum, uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // In the trigger and enable calls the module number stays last, unlike in the settings and
    // status reads.
    const uint16_t status =
        on_card(CardNo, [&](CardContext* c) { return Sorting_TrigBlowEx(c, blowNum, sortModuleNo); });
    KAR_LOG(status, "kar_sorting_trig_blow_ex:CardNo:%d,blowNum:%d,sortModuleNo:%d", CardNo, blowNum, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_set_blow_enable_ex(uint16_t CardNo, uint16_t blowNum, uint16_t enable,
                                               uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        on_card(CardNo, [&](CardContext* c) { return Sorting_SetBlowEnableEx(c, blowNum, enable, sortModuleNo); });
    KAR_LOG(status, "kar_sorting_set_blow_enable_ex:CardNo:%d,blowNum:%d,enable:%d,sortModuleNo:%d", CardNo, blowNum,
            enable, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_set_piece_config_ex(uint16_t CardNo, int32_t maxWidth, int32_t minWidth,
                                                int32_t minDistance, int32_t minTimeIntervel, uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        // The four limits keep the order of the plain form and the module number follows them.
        return Sorting_SetPieceConfigEx(c, maxWidth, minWidth, minDistance, minTimeIntervel, sortModuleNo);
    });
    KAR_LOG(status,
            "kar_sorting_set_piece_config_ex:CardNo:%d,maxWidth:%d,minWidth:%d,minDistance:%d,minTimeIntervel:%d,"
            "sortModuleNo:%d",
            CardNo, maxWidth, minWidth, minDistance, minTimeIntervel, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_get_piece_status_ex(uint16_t CardNo, int32_t* pieceFind, int32_t* piecePassCam,
                                                int32_t* dist2next, int32_t* pieceWidth, uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Each of the four results is needed both by the read and by the log line after it, so one
    // missing pointer ends the call before either.
    if (!all_given(pieceFind, piecePassCam, dist2next, pieceWidth)) return kBadArgument;
    const uint16_t status = on_card(CardNo, [&](CardContext* c) {
        return Sorting_GetPieceStatusEx(c, sortModuleNo, pieceFind, piecePassCam, dist2next, pieceWidth);
    });
    KAR_LOG(status,
            "kar_sorting_get_piece_status_ex:CardNo:%d,pieceFind:%d,piecePassCam:%d,dist2next:%d,pieceWidth:%d,"
            "sortModuleNo:%d",
            CardNo, log_out(pieceFind), log_out(piecePassCam), log_out(dist2next), log_out(pieceWidth), sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_set_cam_trig_phase_ex(uint16_t CardNo, uint16_t blowNo, double coef,
                                                  uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // set_phase_ex does the byte test on the module number, after the card has been found. Module
    // 300 therefore gives kBadArgument, and that status still reaches KAR_LOG, unlike the
    // null-pointer refusals in the module reads, which return earlier.
    const uint16_t status =
        set_phase_ex(CardNo, cardcmd::param::kCamTrigPhase, blowNo, mh::wire::passing_nonfinite(coef), sortModuleNo);
    KAR_LOG(status, "kar_sorting_set_cam_trig_phase_ex:CardNo:%d,blowNo:%d,coef:%f,sortModuleNo:%d", CardNo, blowNo,
            coef, sortModuleNo);
    return status;
}

MH_API uint16_t kar_sorting_set_blow_trig_phase_ex(uint16_t CardNo, uint16_t blowNo, double coef,
                                                   uint16_t sortModuleNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Only the parameter id differs from the camera phase, so a change to how phases are stored
    // belongs in set_phase_ex, where it reaches both.
    const uint16_t status =
        set_phase_ex(CardNo, cardcmd::param::kBlowTrigPhase, blowNo, mh::wire::passing_nonfinite(coef), sortModuleNo);
    KAR_LOG(status, "kar_sorting_set_blow_trig_phase_ex:CardNo:%d,blowNo:%d,coef:%f,sortModuleNo:%d", CardNo, blowNo,
            coef, sortModuleNo);
    return status;
}

// ---- the single camera-and-blow unit ----

MH_API uint16_t kar_set_camerablow_config(uint16_t CardNo, uint8_t p1, int32_t p2, uint16_t p3, int32_t p4, uint8_t p5,
                                          int32_t p6) {
    // The calls of this unit bypass on_card and the log altogether. The card number and all values
    // go straight to the models functions, whose status is returned as it is.
    return models::set_camerablow_config(CardNo, p1, p2, p3, p4, p5, p6);
}

MH_API uint16_t kar_get_camerablow_config(uint16_t CardNo, uint8_t* p1, int32_t* p2, uint16_t* p3, int32_t* p4,
                                          uint8_t* p5, int32_t* p6) {
    // The six result pointers are passed on without a null test at this level, in the same order
    // and with the same widths as the values of the set call.
    return models::q7216_get_camerablow_config(CardNo, p1, p2, p3, p4, p5, p6);
}

MH_API uint16_t kar_clear_camerablow_errorcode(uint16_t CardNo) {
    return models::q7216_clear_camerablow_errorcode(CardNo);
}

// Returns 0 even when the code cannot be read; the code then reads 255.
MH_API uint16_t kar_get_camerablow_errorcode(uint16_t CardNo, uint16_t* errcode) {
    // Since the status does not reveal a failed read, a caller has to compare errcode with 255
    // before treating it as an error code of the unit.
    return models::q7216_get_camerablow_errorcode(CardNo, errcode);
}
