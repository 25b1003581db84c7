// Controller calls kept only as names: applications written against older releases still link,
// and the call does nothing and reports success, whatever its arguments.
#include "controller_api/export_prelude.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {
constexpr uint16_t kNothingDone = 0;
}  // namespace

#define MH_TOB_DEFINE_RETIRED(name) \
    MH_API uint16_t name(uint16_t, ...) { return kNothingDone; }
MH_TOB_RETIRED_NAMES(MH_TOB_DEFINE_RETIRED)

}  // namespace mh::ctrlapi
