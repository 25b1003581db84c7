#include "controller_api/param_file_path.h"

#include <cstring>
#include <string_view>

#include "platform/paths.h"

namespace mh::ctrlapi {

bool parameter_file_name_fits(const char* name, size_t longest) {
    return name != nullptr && strnlen(name, longest + 1) <= longest;
}

std::string resolve_parameter_file_path(const char* name) {
    if (name == nullptr) return {};
    const std::string_view text(name, strnlen(name, kParameterFileNameMax));
    // An absolute host path of this system, or a full system path (a backslash anywhere).
    if (platform::is_absolute_path(text) || text.find('\\') != std::string_view::npos) return std::string(text);
    return platform::executable_dir() + std::string(text);
}

}  // namespace mh::ctrlapi
