/*
 * Generates one function per card parameter, and a table of the same parameters, from the list in
 * param_accessors.def. The list is included twice with different meanings of MH_PARAM: first each
 * entry becomes a getter or setter that checks its index, converts the value and calls MSetting_*,
 * then it becomes a row of kParamAccessors. The table's lambdas give those functions one common
 * signature with double values, so a table call passes through the same checks as a direct one.
 * Speeds and path errors also depend on the card, whose generation is looked up on each write.
 */
#include "card_commands/param_accessors.h"

#include <bit>

#include "card_access/card_status.h"
#include "card_access/command_set.h"
#include "card_commands/param_ids.h"

namespace mh::card {
namespace {

// The watchdog is fed by writing this value to its parameter.
constexpr uint8_t kWatchdogFeed = 254;

// A speed or rate parameter written with a value it cannot carry: 2, nothing sent.
uint16_t set_u32_param(CardContext* ctx, uint16_t id, uint16_t index, bool fits, uint32_t wire) {
    if (!fits) return kCardBadArgument;
    return MSetting_SetParam(ctx, id, index, wire);
}

uint16_t set_path_error(CardContext* ctx, uint16_t id, uint16_t index, double v, double scale) {
    // Newer cards get the value as a float with no scaling and no range check here; older ones get
    // it scaled and truncated into an int32_t. The choice has to come first, since a value too
    // large for the integer form may still be sent as a float.
    if (card_newer_by_type_or_info(*ctx)) return MSetting_SetParamF32(ctx, id, index, v);
    int32_t wire = 0;
    // beyond the i32 field, or NaN
    if (!platform::checked_scaled(v, scale, platform::ScaleRounding::kTruncate, &wire)) return kCardBadArgument;
    return MSetting_SetParamI32(ctx, id, index, wire);
}

}  // namespace

// Speeds and rates are unsigned 32-bit values on the card (4,000,000 in thousandths needs all 32
// bits): truncated toward zero, and refused when that is negative, not a number or beyond 32 bits.
bool rate_param_wire(double v, uint32_t* wire) { return platform::checked_trunc<uint32_t>(v, wire); }

// Older-set cards take speeds in thousandths, newer cards the value itself.
bool speed_param_wire(const CardContext& c, double v, uint32_t* wire) {
    // The factor is applied before truncation: 12.3456 becomes 12345 on an older card and 12 on a
    // newer one. The limit moves with it: 5,000,000 fits a newer card, but as 5,000,000,000
    // thousandths it exceeds 4,294,967,295 and is refused on an older one.
    return rate_param_wire(card_newer_by_type_or_info(c) ? v : v * 1000.0, wire);
}

// The index kind of an entry is pasted onto these names. VALUE is what MSetting_* receives, and 0
// stands in when the parameter has no index of its own.
#define MH_PARAM_IDX_VALUE_AXIS8 index
#define MH_PARAM_IDX_VALUE_WIDE16 index
#define MH_PARAM_IDX_VALUE_INDEX16 index
#define MH_PARAM_IDX_VALUE_ZERO 0
// The comma belongs to the macro so that a ZERO entry, whose function has no index argument,
// expands to name(c) without a stray comma.
#define MH_PARAM_IDX_ARG_AXIS8 , index
#define MH_PARAM_IDX_ARG_WIDE16 , index
#define MH_PARAM_IDX_ARG_INDEX16 , index
#define MH_PARAM_IDX_ARG_ZERO

// An AXIS8 index is an axis byte of the card: a caller's index beyond a byte is refused before
// anything is sent (a getter hands back its failure value, a setter gives 2), so an axis 300
// never reads or sets axis 44.
#define MH_PARAM_GUARD_AXIS8(fail) \
    if (index > UINT8_MAX) return fail;
// These kinds pass a full 16-bit index on, or have none, so there is nothing to refuse and the
// guard expands to nothing.
#define MH_PARAM_GUARD_WIDE16(fail)
#define MH_PARAM_GUARD_INDEX16(fail)
#define MH_PARAM_GUARD_ZERO(fail)
#define MH_GUARD(idx, fail) MH_PARAM_GUARD_##idx(fail)

// __VA_OPT__ adds the comma only when a value parameter follows, so getters and setters can share
// this signature.
#define MH_PARAM_HEAD(ret, name, idx, ...) \
    ret name(CardContext* ctx MH_PARAM_IDX_PARAM_##idx __VA_OPT__(, ) __VA_ARGS__)
#define MH_IDX(idx) MH_PARAM_IDX_VALUE_##idx

#define MH_PARAM_DEF_GET_U8(name, id, idx, scale) \
    MH_PARAM_HEAD(uint8_t, name, idx) { MH_GUARD(idx, kParamFailU8) return MSetting_GetParamU8(ctx, id, MH_IDX(idx)); }
// Takes a uint16_t and hands it on unnarrowed. The table's setter for this kind is stricter: it
// refuses a value outside uint8_t, such as 256, before calling this function.
#define MH_PARAM_DEF_SET_U8(name, id, idx, scale)                                                \
    MH_PARAM_HEAD(uint16_t, name, idx, uint16_t value) {                                         \
        MH_GUARD(idx, kCardBadArgument) return MSetting_SetParamU8(ctx, id, MH_IDX(idx), value); \
    }
#define MH_PARAM_DEF_GET_U16(name, id, idx, scale)                                      \
    MH_PARAM_HEAD(uint16_t, name, idx) {                                                \
        MH_GUARD(idx, kParamFailU16) return MSetting_GetParamU16(ctx, id, MH_IDX(idx)); \
    }
#define MH_PARAM_DEF_SET_U16(name, id, idx, scale)                                                \
    MH_PARAM_HEAD(uint16_t, name, idx, uint16_t value) {                                          \
        MH_GUARD(idx, kCardBadArgument) return MSetting_SetParamU16(ctx, id, MH_IDX(idx), value); \
    }
// Returns an int32_t, with the int32_t failure value for a refused index, although the parameter
// itself is read as a U16.
#define MH_PARAM_DEF_GET_U16_OR_1954(name, id, idx, scale)                                    \
    MH_PARAM_HEAD(int32_t, name, idx) {                                                       \
        MH_GUARD(idx, kParamFailI32) return MSetting_GetParamU16Or1954(ctx, id, MH_IDX(idx)); \
    }
#define MH_PARAM_DEF_GET_I32(name, id, idx, scale)                                      \
    MH_PARAM_HEAD(int32_t, name, idx) {                                                 \
        MH_GUARD(idx, kParamFailI32) return MSetting_GetParamI32(ctx, id, MH_IDX(idx)); \
    }
// The value arrives as an int32_t, and the cast to uint32_t must come before the one to double:
// 4,000,000,000 arrives as -294,967,296 and would otherwise read as a negative number. With a
// scale of 1000 it gives 4,000,000. The failure value for a refused index takes the same path, so
// it is kParamFailI32 as unsigned, divided by the scale.
#define MH_PARAM_DEF_GET_U32_SCALED(name, id, idx, scale)                                                        \
    MH_PARAM_HEAD(double, name, idx) {                                                                           \
        MH_GUARD(idx, static_cast<double>(static_cast<uint32_t>(kParamFailI32)) / (scale))                       \
        return static_cast<double>(static_cast<uint32_t>(MSetting_GetParamI32(ctx, id, MH_IDX(idx)))) / (scale); \
    }
#define MH_PARAM_DEF_SET_I32(name, id, idx, scale)                                                \
    MH_PARAM_HEAD(uint16_t, name, idx, int32_t value) {                                           \
        MH_GUARD(idx, kCardBadArgument) return MSetting_SetParamI32(ctx, id, MH_IDX(idx), value); \
    }
// Also defines name##Fits, which tells whether a value can be carried without sending anything.
// Both bodies must keep the same conversion, or a value reported as fitting could be refused by
// the setter.
#define MH_PARAM_DEF_SET_I32_SCALED(name, id, idx, scale)                                         \
    bool name##Fits(double value) {                                                               \
        int32_t wire = 0;                                                                         \
        return platform::checked_scaled(value, scale, platform::ScaleRounding::kTruncate, &wire); \
    }                                                                                             \
    MH_PARAM_HEAD(uint16_t, name, idx, double value) {                                            \
        MH_GUARD(idx, kCardBadArgument)                                                           \
        int32_t wire = 0;                                                                         \
        if (!platform::checked_scaled(value, scale, platform::ScaleRounding::kTruncate, &wire))   \
            return kCardBadArgument;                                                              \
        return MSetting_SetParamI32(ctx, id, MH_IDX(idx), wire);                                  \
    }
// The conversion stands in its own statement because the arguments of a call are evaluated in no
// fixed order: placed inside the set_u32_param call, wire could be read before it was filled. ctx
// is dereferenced here and must not be null.
#define MH_PARAM_DEF_SET_SPEED_UNIT(name, id, idx, scale)       \
    MH_PARAM_HEAD(uint16_t, name, idx, double value) {          \
        MH_GUARD(idx, kCardBadArgument)                         \
        uint32_t wire = 0;                                      \
        const bool fits = speed_param_wire(*ctx, value, &wire); \
        return set_u32_param(ctx, id, MH_IDX(idx), fits, wire); \
    }
// Like the speed setter but without the factor for older cards: the number is sent truncated, the
// same for both generations.
#define MH_PARAM_DEF_SET_U32(name, id, idx, scale)              \
    MH_PARAM_HEAD(uint16_t, name, idx, double value) {          \
        MH_GUARD(idx, kCardBadArgument)                         \
        uint32_t wire = 0;                                      \
        const bool fits = rate_param_wire(value, &wire);        \
        return set_u32_param(ctx, id, MH_IDX(idx), fits, wire); \
    }
#define MH_PARAM_DEF_GET_F32(name, id, idx, scale) \
    MH_PARAM_HEAD(double, name, idx) { MH_GUARD(idx, kParamFailF32) return MSetting_GetParamF32(ctx, id, MH_IDX(idx)); }
#define MH_PARAM_DEF_SET_F32(name, id, idx, scale)                                                \
    MH_PARAM_HEAD(uint16_t, name, idx, double value) {                                            \
        MH_GUARD(idx, kCardBadArgument) return MSetting_SetParamF32(ctx, id, MH_IDX(idx), value); \
    }
// Returns a status and delivers the value through the pointer, unlike GET_F32. With a refused
// index *value is left untouched.
#define MH_PARAM_DEF_READ_F32(name, id, idx, scale)                                                \
    MH_PARAM_HEAD(uint16_t, name, idx, double* value) {                                            \
        MH_GUARD(idx, kCardBadArgument) return MSetting_ReadParamF32(ctx, id, MH_IDX(idx), value); \
    }
// The cast keeps the bit pattern, so a negative value is sent as its two's complement: -1 goes out
// with all 64 bits set.
#define MH_PARAM_DEF_SET_64(name, id, idx, scale)                                       \
    MH_PARAM_HEAD(uint16_t, name, idx, int64_t value) {                                 \
        MH_GUARD(idx, kCardBadArgument)                                                 \
        return MSetting_SetParam64(ctx, id, MH_IDX(idx), static_cast<uint64_t>(value)); \
    }
#define MH_PARAM_DEF_CALL_WATCHDOG(name, id, idx, scale)                                                 \
    MH_PARAM_HEAD(uint16_t, name, idx) {                                                                 \
        MH_GUARD(idx, kCardBadArgument) return MSetting_SetParamU8(ctx, id, MH_IDX(idx), kWatchdogFeed); \
    }
#define MH_PARAM_DEF_SET_PATH_ERROR(name, id, idx, scale)                                          \
    MH_PARAM_HEAD(uint16_t, name, idx, double value) {                                             \
        MH_GUARD(idx, kCardBadArgument) return set_path_error(ctx, id, MH_IDX(idx), value, scale); \
    }

// A new kind needs an MH_PARAM_DEF_ macro here, an MH_FNS_ macro below and a ParamKind enumerator,
// since its name is pasted into all three.
#define MH_PARAM(kind, name, id, idx, scale) MH_PARAM_DEF_##kind(name, cardcmd::param::id, idx, scale)
#include "card_commands/param_accessors.def"
#undef MH_PARAM

// ---- the table ----

#define MH_GETTER(name, idx)                                        \
    [](CardContext* c, uint16_t index) -> double {                  \
        (void)index;                                                \
        return static_cast<double>(name(c MH_PARAM_IDX_ARG_##idx)); \
    }
// A table setter of an integer parameter: the value truncated toward zero must fit the
// parameter's width (T), else 2 and nothing is sent.
#define MH_SETTER(name, idx, T)                                           \
    [](CardContext* c, uint16_t index, double v) -> uint16_t {            \
        (void)index;                                                      \
        T value{};                                                        \
        if (!platform::checked_trunc(v, &value)) return kCardBadArgument; \
        return name(c MH_PARAM_IDX_ARG_##idx, value);                     \
    }
// For setters that take a double themselves. Scaling and range checks are left to the called
// function, so the value must not be truncated on the way.
#define MH_SETTER_D(name, idx)                                 \
    [](CardContext* c, uint16_t index, double v) -> uint16_t { \
        (void)index;                                           \
        return name(c MH_PARAM_IDX_ARG_##idx, v);              \
    }

// Each MH_FNS_ macro expands to two initializers, getter then setter, with nullptr for the one the
// kind lacks. A user of the table has to test the pointer before calling it.
#define MH_FNS_GET_U8(name, idx) MH_GETTER(name, idx), nullptr
#define MH_FNS_GET_U16(name, idx) MH_GETTER(name, idx), nullptr
#define MH_FNS_GET_U16_OR_1954(name, idx) MH_GETTER(name, idx), nullptr
#define MH_FNS_GET_I32(name, idx) MH_GETTER(name, idx), nullptr
#define MH_FNS_GET_U32_SCALED(name, idx) MH_GETTER(name, idx), nullptr
#define MH_FNS_GET_F32(name, idx) MH_GETTER(name, idx), nullptr
// The status is dropped and v starts at 0, so a refused index reads as 0 through the table, not as
// a failure value.
#define MH_FNS_READ_F32(name, idx)                 \
    [](CardContext* c, uint16_t index) -> double { \
        (void)index;                               \
        double v = 0;                              \
        name(c MH_PARAM_IDX_ARG_##idx, &v);        \
        return v;                                  \
    },                                             \
        nullptr
#define MH_FNS_SET_U8(name, idx) nullptr, MH_SETTER(name, idx, uint8_t)
#define MH_FNS_SET_U16(name, idx) nullptr, MH_SETTER(name, idx, uint16_t)
#define MH_FNS_SET_I32(name, idx) nullptr, MH_SETTER(name, idx, int32_t)
// The value comes as a double, which is exact for whole numbers only up to 2^53; larger ones may
// be rounded before they arrive here. The direct function takes an int64_t and has no such limit.
#define MH_FNS_SET_64(name, idx) nullptr, MH_SETTER(name, idx, int64_t)
#define MH_FNS_SET_I32_SCALED(name, idx) nullptr, MH_SETTER_D(name, idx)
#define MH_FNS_SET_SPEED_UNIT(name, idx) nullptr, MH_SETTER_D(name, idx)
#define MH_FNS_SET_U32(name, idx) nullptr, MH_SETTER_D(name, idx)
#define MH_FNS_SET_PATH_ERROR(name, idx) nullptr, MH_SETTER_D(name, idx)
#define MH_FNS_SET_F32(name, idx)                                       \
    nullptr, [](CardContext* c, uint16_t index, double v) -> uint16_t { \
        (void)index;                                                    \
        return name(c MH_PARAM_IDX_ARG_##idx, v);                       \
    }
// The value argument has no name because it is ignored: whatever number is given, the function
// writes kWatchdogFeed.
#define MH_FNS_CALL_WATCHDOG(name, idx)                               \
    nullptr, [](CardContext* c, uint16_t index, double) -> uint16_t { \
        (void)index;                                                  \
        return name(c MH_PARAM_IDX_ARG_##idx);                        \
    }

namespace {
// Rows stand in the order of the list, with the function's name as text in front. The lambdas
// capture nothing and so convert to plain function pointers, which lets the whole table be built
// at compile time.
constexpr ParamAccessor kParamAccessors[] = {
#define MH_PARAM(kind, name, id, idx, scale) \
    {#name, cardcmd::param::id, ParamKind::kind, ParamIndex::idx, scale, MH_FNS_##kind(name, idx)},
#include "card_commands/param_accessors.def"
#undef MH_PARAM
};
}  // namespace

// The view refers to the constant table, so it stays valid for the life of the program and can be
// kept by the caller.
std::span<const ParamAccessor> param_accessors() { return kParamAccessors; }

}  // namespace mh::card
