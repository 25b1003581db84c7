#include "controller_api/param_file_path.h"

#include <cstring>

#include "platform/paths.h"

namespace mh::ctrlapi {

std::string resolve_parameter_file_path(const char* name) {
    if (name == nullptr) return {};
    if (std::strchr(name, '\\') != nullptr) return name;
    return platform::executable_dir() + name;
}

}  // namespace mh::ctrlapi
