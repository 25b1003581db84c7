// Joining the components of a system path below a drive's root, shared by both systems' path
// mapping.
#pragma once

#include <string>
#include <string_view>

namespace mh::platform::detail {

inline bool is_path_separator(char c) { return c == '\\' || c == '/'; }

// Appends the components of `rest` (split at '\' and '/') below `root`, each after one
// `separator`, dropping empty ones and "." and resolving ".." within the root; a trailing
// separator of `rest` is kept. False when ".." would leave the root or `acceptable` (when
// given) refuses a component.
bool join_below_root(std::string& root, std::string_view rest, char separator,
                     bool (*acceptable)(std::string_view part) = nullptr);

// A path with neither a drive nor a leading separator: a bare name (no '\', no '/') beside the
// executable, anything else relative to the current directory with its separators written as
// `separator`. Empty for "." and ".." and when the executable's directory is unknown.
std::string map_unrooted(std::string_view path, char separator);

}  // namespace mh::platform::detail
