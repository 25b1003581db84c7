// The test process's own environment and scratch folders, the same way on every system.
#pragma once

#include <string>

namespace mh::test {

// Sets a variable of this process's environment (replacing its value), as the library reads it.
void set_env(const std::string& name, const std::string& value);
// Removes a variable of this process's environment.
void unset_env(const std::string& name);

// A new, empty folder (owner access only) under the system's folder for temporary files, its
// name starting with `prefix`; the caller removes it. Empty when none could be made.
std::string make_temp_dir(const std::string& prefix);

}  // namespace mh::test
