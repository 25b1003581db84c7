/* Loads motionhost.dll at run time, as an application without its import library does: every
 * name of motionhost.def (beside the program) resolves with GetProcAddress, and calls that need
 * no card or controller answer through the resolved addresses. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "consumer/hardware_free_calls.h"

/* The file beside this program: its own path with the last component replaced. */
static int beside_program(const char* name, char* out, DWORD size) {
    const DWORD n = GetModuleFileNameA(NULL, out, size);
    if (n == 0 || n >= size) return 0;
    char* slash = strrchr(out, '\\');
    char* cut = slash != NULL ? slash + 1 : out;
    if ((size_t)(cut - out) + strlen(name) + 1 > size) return 0;
    strcpy(cut, name);
    return 1;
}

/* GetProcAddress of every EXPORTS line; returns the number of names that did not resolve. */
static int resolve_def_names(HMODULE dll, FILE* def, int* names) {
    char line[512];
    int in_exports = 0;
    int missing = 0;
    while (fgets(line, sizeof line, def) != NULL) {
        char name[512];
        if (sscanf(line, " %511s", name) != 1 || name[0] == ';') continue;
        if (!in_exports) {
            in_exports = strcmp(name, "EXPORTS") == 0;
            continue;
        }
        ++*names;
        if (GetProcAddress(dll, name) == NULL) {
            fprintf(stderr, "not resolved: %s\n", name);
            ++missing;
        }
    }
    return missing;
}

int main(void) {
    HMODULE dll = LoadLibraryA("motionhost.dll");
    if (dll == NULL) {
        fprintf(stderr, "LoadLibraryA(motionhost.dll) failed: %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    char path[MAX_PATH];
    FILE* def = beside_program("motionhost.def", path, sizeof path) ? fopen(path, "r") : NULL;
    if (def == NULL) {
        fprintf(stderr, "motionhost.def not found beside the program\n");
        return 1;
    }
    int names = 0;
    const int missing = resolve_def_names(dll, def, &names);
    fclose(def);
    if (names == 0 || missing != 0) {
        fprintf(stderr, "%d of %d names of motionhost.def not resolved\n", missing, names);
        return 1;
    }

    /* Through void (*)(void): FARPROC converts to any function pointer type that way. */
    const int failed = hardware_free_calls(
        (mh_lib_version_fn)(void (*)(void))GetProcAddress(dll, "kar_get_card_lib_version"),
        (mh_taccdec_fn)(void (*)(void))GetProcAddress(dll, "GetTaccdec"));
    printf("%d names of motionhost.def resolved\n", names);
    FreeLibrary(dll);
    return failed;
}
