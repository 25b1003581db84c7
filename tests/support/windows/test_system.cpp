#include "support/test_system.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "support/process_env.h"

namespace mh::test::sys {

std::string make_scratch_dir() {
    const std::string dir = make_temp_dir("motionhost-test-");
    return dir.empty() ? std::string() : std::filesystem::path(dir).generic_string();
}

// Drive letters are the machine's own: c: is the drive itself, shared by every process.
std::string drive_c_folder(const std::string&) { return "c:/"; }

// The drive is shared, so the test's files go into this process's scratch folder (on the
// system drive, under the folder for temporary files).
std::string test_file(const std::string& scratch, std::string_view name) {
    std::string out = scratch + "\\" + std::string(name);
    for (char& ch : out)
        if (ch == '/') ch = '\\';
    return out;
}

// Programs started by hand from one folder would share it.
void enter_scratch_dir(const std::string& scratch) {
    std::error_code ec;
    std::filesystem::current_path(scratch, ec);
}

namespace {
size_t page_size() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwPageSize;
}
size_t guarded_span(size_t bytes) {
    const size_t page = page_size();
    return (bytes + page - 1) / page * page + page;
}
}  // namespace

char* map_guarded(size_t bytes) {
    const size_t span = guarded_span(bytes);
    void* base = VirtualAlloc(nullptr, span, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (base == nullptr) return nullptr;
    char* guard = static_cast<char*>(base) + span - page_size();
    DWORD old = 0;
    if (!VirtualProtect(guard, page_size(), PAGE_NOACCESS, &old)) {
        VirtualFree(base, 0, MEM_RELEASE);
        return nullptr;
    }
    return guard - bytes;
}

void release_guarded(char* data, size_t bytes) {
    if (data == nullptr) return;
    VirtualFree(data + bytes + page_size() - guarded_span(bytes), 0, MEM_RELEASE);
}

}  // namespace mh::test::sys
