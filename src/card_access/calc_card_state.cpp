/*
 * Gives the calculators copies of a few card-record fields, and hands out the process-wide rotary
 * tables together with the one lock that guards them all.
 */
#include "card_access/calc_card_state.h"

#include "card_access/card_context.h"

namespace mh::card {
namespace {

calc::RotaryCompTable g_aRotaryComp[MH_CALC_ROTARY_TABLES];
platform::CriticalSection g_csRotaryComp;

}  // namespace

std::optional<double> recorded_arc_radius_change(uint16_t card_no) {
    if (!card_no_valid(card_no)) return std::nullopt;
    return g_aCardMain[card_no].m_dfArcRadiusDelta;
}

std::optional<StoredVectorProfile> stored_vector_profile(uint16_t card_no) {
    if (!card_no_valid(card_no)) return std::nullopt;
    const CardContext& c = g_aCardMain[card_no];
    // The five values are copied, so later changes to the record do not reach the caller.
    return StoredVectorProfile{c.m_dVecMinVel, c.m_dVecMaxVel, c.m_dVecStopVel, c.m_dVecTacc, c.m_dVecTdec};
}

namespace rotary_comp_detail {

calc::RotaryCompTable* table(int16_t number) {
    // The number is signed, so negatives need their own test before indexing.
    if (number < 0 || number >= MH_CALC_ROTARY_TABLES) return nullptr;
    return &g_aRotaryComp[number];
}

platform::CriticalSection& lock() { return g_csRotaryComp; }

}  // namespace rotary_comp_detail
}  // namespace mh::card
