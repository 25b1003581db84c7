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

// Processor time this process has used so far (all threads, user and system), in milliseconds.
double process_cpu_ms();

// True where the controller simulator can serve a serial line in this process (a pseudo
// terminal, Linux). Elsewhere the serial roads are tested against a simulator on another system.
bool have_pseudo_terminals();

// True when this Windows program runs under Wine, where each socket or file call costs a
// round trip to the Wine server: a test of tens of thousands of exchanges whose logic the Linux
// builds check the same way may skip there.
bool under_wine();

}  // namespace mh::test
