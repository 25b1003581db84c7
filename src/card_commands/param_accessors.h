// The one-line parameter accessors of the card, generated from param_accessors.def: each binds a
// typed wrapper of card_params.h to one parameter id, index rule and scaling. Getters return the
// wrapper's value (its failure value on failure), setters the status.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "card_access/card_context.h"
#include "card_commands/card_params.h"

namespace mh::card {

// The index of the vector form of parameters 89, 111, 112, 117 and 118: the coordinate system
// counted after the card's axes. Every caller checks crd against the card's coordinate systems
// first, so the sum stays far inside the 16-bit index.
inline uint16_t param_vector_index(const CardContext& c, uint16_t crd) {
    return wire::low_bits<16>(c.m_byAxisNum + crd);
}

// The wire value of the speed parameters 45, 5 and 62 (thousandths on older-set cards, the value
// itself on the others) and of the rate parameters 3 and 4 (unscaled): truncated toward zero and
// sent as unsigned 32 bits; false, with *wire untouched, when that is negative, not a number or
// beyond 32 bits. The setters of those parameters then give 2 and send nothing.
bool speed_param_wire(const CardContext& c, double v, uint32_t* wire);
bool rate_param_wire(double v, uint32_t* wire);

#define MH_PARAM_IDX_PARAM_AXIS8 , uint16_t index
#define MH_PARAM_IDX_PARAM_WIDE16 , uint16_t index
#define MH_PARAM_IDX_PARAM_INDEX16 , uint16_t index
#define MH_PARAM_IDX_PARAM_ZERO

#define MH_PARAM_DECL_GET_U8(name, idx) uint8_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx);
#define MH_PARAM_DECL_SET_U8(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, uint16_t value);
#define MH_PARAM_DECL_GET_U16(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx);
#define MH_PARAM_DECL_SET_U16(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, uint16_t value);
#define MH_PARAM_DECL_GET_U16_OR_1954(name, idx) int32_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx);
#define MH_PARAM_DECL_GET_I32(name, idx) int32_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx);
#define MH_PARAM_DECL_GET_U32_SCALED(name, idx) double name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx);
#define MH_PARAM_DECL_SET_I32(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, int32_t value);
// A scaled 32-bit setter has a twin `<name>Fits(value)`: whether the value, scaled and truncated,
// fits the field (the setter gives 2 and sends nothing otherwise), for calls that check every
// value before their first request.
#define MH_PARAM_DECL_SET_I32_SCALED(name, idx)                             \
    uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, double value); \
    bool name##Fits(double value);
#define MH_PARAM_DECL_SET_SPEED_UNIT(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, double value);
#define MH_PARAM_DECL_SET_U32(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, double value);
#define MH_PARAM_DECL_GET_F32(name, idx) double name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx);
#define MH_PARAM_DECL_SET_F32(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, double value);
#define MH_PARAM_DECL_READ_F32(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, double* value);
#define MH_PARAM_DECL_SET_64(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, int64_t value);
#define MH_PARAM_DECL_CALL_WATCHDOG(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx);
#define MH_PARAM_DECL_SET_PATH_ERROR(name, idx) uint16_t name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx, double value);

#define MH_PARAM(kind, name, id, idx, scale) MH_PARAM_DECL_##kind(name, idx)
#include "card_commands/param_accessors.def"
#undef MH_PARAM
#undef MH_PARAM_DECL_GET_U8
#undef MH_PARAM_DECL_SET_U8
#undef MH_PARAM_DECL_GET_U16
#undef MH_PARAM_DECL_SET_U16
#undef MH_PARAM_DECL_GET_U16_OR_1954
#undef MH_PARAM_DECL_GET_I32
#undef MH_PARAM_DECL_GET_U32_SCALED
#undef MH_PARAM_DECL_SET_I32
#undef MH_PARAM_DECL_SET_I32_SCALED
#undef MH_PARAM_DECL_SET_SPEED_UNIT
#undef MH_PARAM_DECL_SET_U32
#undef MH_PARAM_DECL_GET_F32
#undef MH_PARAM_DECL_SET_F32
#undef MH_PARAM_DECL_READ_F32
#undef MH_PARAM_DECL_SET_64
#undef MH_PARAM_DECL_CALL_WATCHDOG
#undef MH_PARAM_DECL_SET_PATH_ERROR

// The rows as data, for the table test and for tools that walk the vocabulary.
enum class ParamKind : uint8_t {
    GET_U8,
    SET_U8,
    GET_U16,
    SET_U16,
    GET_U16_OR_1954,
    GET_I32,
    GET_U32_SCALED,
    SET_I32,
    SET_I32_SCALED,
    SET_SPEED_UNIT,
    SET_U32,
    GET_F32,
    SET_F32,
    READ_F32,
    SET_64,
    CALL_WATCHDOG,
    SET_PATH_ERROR,
};
enum class ParamIndex : uint8_t { AXIS8, WIDE16, INDEX16, ZERO };

struct ParamAccessor {
    std::string_view name;
    uint16_t id;
    ParamKind kind;
    ParamIndex index;
    double scale;
    // Exactly one of the two is set; both take the value as a double (ignored where the
    // accessor has none) and the index (ignored by ZERO rows).
    double (*get)(CardContext* ctx, uint16_t index);
    uint16_t (*set)(CardContext* ctx, uint16_t index, double value);
};

std::span<const ParamAccessor> param_accessors();

}  // namespace mh::card
