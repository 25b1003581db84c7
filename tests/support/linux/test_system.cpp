#include "support/test_system.h"

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace mh::test::sys {

std::string make_scratch_dir() {
    char tmpl[] = "/tmp/motionhost-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? dir : "";
}

// Drive c: is mapped onto a folder ($MOTIONHOST_DRIVE_C), one of this process's own.
std::string drive_c_folder(const std::string& scratch) { return scratch + "/c"; }

// The drive is this process's own, so the test's name goes at its root.
std::string test_file(const std::string&, std::string_view name) { return "c:\\" + std::string(name); }

// ctest starts each program in its own build folder: relative paths stay there.
void enter_scratch_dir(const std::string&) {}

namespace {
size_t guarded_span(size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page + page;
}
}  // namespace

char* map_guarded(size_t bytes) {
    const size_t span = guarded_span(bytes);
    void* base = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    char* guard = static_cast<char*>(base) + span - page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        munmap(base, span);
        return nullptr;
    }
    return guard - bytes;
}

void release_guarded(char* data, size_t bytes) {
    if (data == nullptr) return;
    const size_t span = guarded_span(bytes);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    munmap(data + bytes + page - span, span);
}

}  // namespace mh::test::sys
