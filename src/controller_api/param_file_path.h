// Where the controller interface looks for the parameter and map files its exports name.
#pragma once

#include <cstddef>
#include <string>

namespace mh::ctrlapi {

// Longest parameter or map file name the exports take, in characters.
inline constexpr size_t kParameterFileNameMax = 255;

// The extension's register-map file name: 255 bytes are read, so 254 characters and the terminator.
inline constexpr size_t kRegisterMapNameMax = 254;

// True when `name` ends within `longest` characters (only they and the terminator are read).
bool parameter_file_name_fits(const char* name, size_t longest = kParameterFileNameMax);

// An absolute host path ("/dir/a.ini"; on Windows also "c:/dir/a.ini") or a name that holds a
// backslash anywhere (a full system path) is used unchanged; any other name (forward slashes
// included) is taken from the directory of the host executable.
std::string resolve_parameter_file_path(const char* name);

}  // namespace mh::ctrlapi
