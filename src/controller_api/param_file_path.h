// Where the controller interface looks for the parameter and map files its exports name.
#pragma once

#include <string>

namespace mh::ctrlapi {

// A name with a backslash anywhere is a full system path and is used unchanged; any other name
// (forward slashes included) is taken from the directory of the host executable.
std::string resolve_parameter_file_path(const char* name);

}  // namespace mh::ctrlapi
