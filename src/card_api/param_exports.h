// Exports that only write or read one 16-bit card parameter (an enable, a link) share one body:
// the card-number check, the parameter accessor and the call-log line, which names the export,
// its index argument and its value argument as the caller gives them.
#pragma once

#include <cstdint>

#include "card_commands/card_params.h"
#include "card_api/call_log.h"
#include "card_api/frame.h"

namespace mh::cardapi {

// Log names of one parameter export: the export, its index argument, its value argument.
struct ParamLogNames {
    const char* name;
    const char* index;
    const char* value;
};

inline uint16_t param_u16_set_export(const ParamLogNames& n, uint16_t id, uint16_t CardNo, uint16_t index,
                                     uint16_t value) {
    card::CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = card::MSetting_SetParamU16(c, id, index, value);
    KAR_LOG(status, "%s:CardNo:%d,%s:%d,%s:%d", n.name, CardNo, n.index, index, n.value, value);
    return status;
}

// The reader's value is the card's on success, the accessor's failure value otherwise; a null
// out-value gives `null_status` and sends nothing.
inline uint16_t param_u16_get_export(const ParamLogNames& n, uint16_t id, uint16_t null_status, uint16_t CardNo,
                                     uint16_t index, uint16_t* value) {
    card::CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (value == nullptr) return null_status;
    const uint16_t status = card::MSetting_ReadParamU16(c, id, index, value);
    KAR_LOG(status, "%s:CardNo:%d,%s:%d,%s:%d", n.name, CardNo, n.index, index, n.value, *value);
    return status;
}

// The readers that return 0 always: the value, or 0xFFFF when the read failed; logged only when
// OutputEnable is on.
inline uint16_t param_u16_enable_or_unknown_export(const char* name, uint16_t id, uint16_t CardNo, uint16_t index,
                                                   uint16_t* enable) {
    card::CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (enable == nullptr) return kBadArgument;
    *enable = card::MSetting_GetParamU16(c, id, index);
    KAR_LOG_WHEN_ENABLED(kOk, "%s:CardNo:%d,axis:%d,enable:%d", name, CardNo, index, *enable);
    return kOk;
}

}  // namespace mh::cardapi
