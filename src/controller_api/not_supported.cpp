// Exports that exist only as names: applications written against older releases still link
// and learn at run time that the call is not supported. They touch no connection and log
// nothing, whatever their arguments.
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {
constexpr double kNotSupportedValue = 24.0;
}  // namespace

#define MH_TOB_DEFINE_NOT_SUPPORTED(name) \
    MH_API uint16_t name(uint16_t, ...) { return kNotSupported; }
#define MH_TOB_DEFINE_NOT_SUPPORTED_F64(name) \
    MH_API double name(uint16_t, ...) { return kNotSupportedValue; }

MH_TOB_NOT_SUPPORTED_NAMES(MH_TOB_DEFINE_NOT_SUPPORTED)
MH_TOB_NOT_SUPPORTED_F64_NAMES(MH_TOB_DEFINE_NOT_SUPPORTED_F64)

}  // namespace mh::ctrlapi
