// Libraries loaded at run time. A library is looked up in the executable's directory only
// (never the current directory or the search path), so a file planted elsewhere is not run.
#pragma once

#include <string_view>

namespace mh::platform {

// Loads a library by file name (no directory part). A system name ending in ".dll" stands for
// "lib<stem>.so" (else "<stem>.so") beside the executable; other names are taken as they
// are. On Windows every name is taken as it is, loaded by its full path beside the executable.
// nullptr when it cannot be loaded.
void* load_library(std::string_view name);
// Address of an exported symbol; nullptr when the library has none.
void* find_symbol(void* library, const char* symbol);
void unload_library(void* library);

}  // namespace mh::platform
