// The axis parameter file: an INI file with one section "ParaAxis<n>" per axis, applied to a
// card through the ordinary axis setters. The exports are in axis_param_file.cpp; the pieces a
// test reaches directly are declared here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mh::cardapi {

// True for a plain decimal number: an optional leading '-' followed by a digit, digits with at
// most one '.', neither first nor last. "12", "-0.5" and "3.25" pass; "", ".5", "5.", "-.5",
// "+5", "1e3", " 5" and "1.2.3" do not. Independent of the locale.
bool is_numeric_text(std::string_view text);

// A text key of an INI file read into a 100-byte buffer that holds a plain decimal number
// (is_numeric_text): true and the value. A missing key reads as `fallback`, which is no number.
bool ini_number(const std::string& path, std::string_view section, std::string_view key, std::string_view fallback,
                double* out);

// The host path of a parameter file name through the platform path mapping (a bare name lands in
// the executable's directory); false for a null name or a mapped path longer than 260
// characters. A name that maps nowhere gives an empty path, which reads like a missing file.
bool parameter_file_path(const char* name, std::string* path);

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
