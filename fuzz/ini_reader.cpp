// INI files as a user or another program may have left them: any bytes. Every section and key
// the reader reports is looked up again (integer and bounded string reads), then one key is
// written and must read back as written while the other sections stay listed.
//
// Input: byte 0 is the capacity of the string read, the rest the file.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ini.h"

namespace ini = mh::platform::ini;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/motionhost-fuzz-ini-XXXXXX";
    if (!mkdtemp(dir)) abort();
    g_path = std::string(dir) + "/fuzz.ini";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t capacity = data[0];
    {
        FILE* f = fopen(g_path.c_str(), "wb");
        if (!f) abort();
        fwrite(data + 1, 1, size - 1, f);
        fclose(f);
    }

    const std::vector<std::string> sections = ini::sections(g_path);
    for (const std::string& section : sections) {
        for (const std::string& key : ini::keys(g_path, section)) {
            (void)ini::get_int(g_path, section, key, -7);
            std::vector<char> out(capacity);
            const uint32_t n = ini::get_string(g_path, section, key, "dflt", out.data(), capacity);
            check(capacity == 0 ? n == 0 : n < capacity && out[n] == 0);
        }
    }

    // A write keeps every other section and reads back.
    if (ini::write_string(g_path, "fuzz", "key", "value 1")) {
        char back[16] = {};
        check(ini::get_string(g_path, "fuzz", "key", "", back, sizeof back) == 7 && std::strcmp(back, "value 1") == 0);
        const std::vector<std::string> after = ini::sections(g_path);
        check(after.size() >= sections.size());
    }
    unlink(g_path.c_str());
    return 0;
}
