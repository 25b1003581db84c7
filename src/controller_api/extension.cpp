// The export that loads the extension's register map; the register protocol is in
// controller_commands/extension.h.
#include "controller_api/extension.h"
#include "controller_api/export_prelude.h"

#include <string>

#include "controller_api/call_template.h"
#include "controller_api/param_file_path.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

MH_API uint16_t tob_config_can_profile(uint16_t ConnectNo, const char* pFileName, const char* pFileName2) {
    // The second file is accepted for compatibility and not read.
    (void)pFileName2;
    if (!parameter_file_name_fits(pFileName, kRegisterMapNameMax)) return kBadArgument;
    const std::string path = resolve_parameter_file_path(pFileName);
    return ctrlcmd::ext_load_register_map(ConnectNo, path.c_str());
}

}  // namespace mh::ctrlapi
