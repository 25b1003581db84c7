// The axis parameter file: an INI file with one section "ParaAxis<n>" per axis, applied to a
// card through the ordinary axis setters. The exports are in axis_param_file.cpp; the pieces a
// test reaches directly are declared here.
#pragma once

#include <cstdint>
#include <string_view>

namespace mh::cardapi {

// True for a plain decimal number: an optional leading '-' followed by a digit, digits with at
// most one '.', neither first nor last. "12", "-0.5" and "3.25" pass; "", ".5", "5.", "-.5",
// "+5", "1e3", " 5" and "1.2.3" do not. Independent of the locale.
bool is_numeric_text(std::string_view text);

// The last failure of a parameter-file load, process-wide (one set for every card).
struct ConfigError {
    int32_t axis = 0;
    int32_t step = 0;
    int32_t code = 0;  // -1 key missing or not a number, -24 axis type unreadable, else a setter status
};
ConfigError last_config_error();
void record_config_error(const ConfigError& error);
// The advanced step clears the step number when it starts on an axis.
void clear_config_error_step();
// Back to the state before any failure (for tests).
void reset_config_error();

}  // namespace mh::cardapi
