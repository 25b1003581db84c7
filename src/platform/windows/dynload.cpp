#include "platform/dynload.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/paths.h"

namespace mh::platform {

void* load_library(std::string_view name) {
    // A bare file name only: no directory, drive or stream part.
    if (name.empty() || name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos ||
        name.find_first_not_of('.') == std::string_view::npos)
        return nullptr;
    const std::string dir = executable_dir();
    if (dir.empty()) return nullptr;
    std::string path = dir + std::string(name);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return nullptr;
    // The loader adds ".dll" to a name without an extension; a trailing dot keeps the name.
    if (name.find('.') == std::string_view::npos) path += '.';
    // A full path, and the libraries it needs are looked up from its own directory first; no
    // error box is shown for a file that is no library.
    DWORD previous_mode = 0;
    const bool mode_set = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_mode);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (mode_set) SetThreadErrorMode(previous_mode, nullptr);
    return reinterpret_cast<void*>(module);
}

void* find_symbol(void* library, const char* symbol) {
    if (library == nullptr || symbol == nullptr) return nullptr;
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(library), symbol);
    // A function address handed on as a plain pointer, as dlsym gives it.
    void* out = nullptr;
    static_assert(sizeof out == sizeof address);
    std::memcpy(&out, &address, sizeof out);
    return out;
}

void unload_library(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace mh::platform
