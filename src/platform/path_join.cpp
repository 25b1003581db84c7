/*
 * Joins path text: join_below_root gathers the accepted components in a list and appends them to
 * the root only after the last one has passed, so a refusal leaves the root as it was.
 * map_unrooted serves paths that start at neither a drive nor a root.
 */
#include "platform/path_join.h"

#include <vector>

#include "platform/paths.h"

namespace mh::platform::detail {

bool join_below_root(std::string& root, std::string_view rest, char separator,
                     bool (*acceptable)(std::string_view part)) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && is_path_separator(rest[i])) ++i;
        size_t j = i;
        while (j < rest.size() && !is_path_separator(rest[j])) ++j;
        const std::string_view part = rest.substr(i, j - i);
        i = j;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." takes back the component before it: "a\..\b" leaves "b", while "a\..\..\b"
            // finds the list empty and is refused.
            if (parts.empty()) return false;
            parts.pop_back();
            continue;
        }
        if (acceptable != nullptr && !acceptable(part)) return false;
        parts.push_back(part);
    }
    for (const std::string_view part : parts) {
        // A root that already ends in the separator gets no second one.
        if (root.empty() || root.back() != separator) root += separator;
        root.append(part);
    }
    if (!rest.empty() && is_path_separator(rest.back()) && root.back() != separator) root += separator;
    return true;
}

std::string map_unrooted(std::string_view p, char separator) {
    if (p.find_first_of("\\/") == std::string_view::npos) {
        if (p == "." || p == "..") return {};
        const std::string dir = executable_dir();
        if (dir.empty()) return {};
        return dir + std::string(p);
    }
    std::string out(p);
    for (char& c : out)
        if (is_path_separator(c)) c = separator;
    return out;
}

}  // namespace mh::platform::detail
