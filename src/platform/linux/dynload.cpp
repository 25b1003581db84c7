#include "platform/dynload.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/paths.h"

namespace mh::platform {

namespace {

bool ends_with_nocase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

void* load_library(std::string_view name) {
    if (name.empty() || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos || name == "." ||
        name == "..")
        return nullptr;
    const std::string dir = executable_dir();
    if (dir.empty()) return nullptr;
    std::vector<std::string> candidates;
    if (ends_with_nocase(name, ".dll")) {
        const std::string stem(name.substr(0, name.size() - 4));
        candidates.push_back("lib" + stem + ".so");
        candidates.push_back(stem + ".so");
    } else {
        candidates.emplace_back(name);
    }
    for (const std::string& file : candidates) {
        // A full path: the dynamic loader searches nothing else.
        const std::string path = dir + file;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
    return nullptr;
}

void* find_symbol(void* library, const char* symbol) {
    if (library == nullptr || symbol == nullptr) return nullptr;
    return dlsym(library, symbol);
}

void unload_library(void* library) {
    if (library) dlclose(library);
}

}  // namespace mh::platform
