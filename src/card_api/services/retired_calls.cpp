// Card calls kept only as names: applications written against older releases still link, and
// the call does nothing and reports success, whatever its arguments.
#include "motionhost/card_models.h"

namespace {
constexpr uint16_t kNothingDone = 0;
}  // namespace

#define MH_CARD_DEFINE_RETIRED(name) \
    MH_API uint16_t name(uint16_t, ...) { return kNothingDone; }
MH_CARD_RETIRED_NAMES(MH_CARD_DEFINE_RETIRED)
