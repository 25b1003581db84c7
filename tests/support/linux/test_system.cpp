#include "support/test_system.h"

#include <stdlib.h>

#include <string>

namespace mh::test::sys {

std::string make_scratch_dir() {
    char tmpl[] = "/tmp/motionhost-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? dir : "/tmp";
}

// Drive c: is mapped onto a folder ($MOTIONHOST_DRIVE_C), one of this process's own.
std::string drive_c_folder(const std::string& scratch) { return scratch + "/c"; }

// The drive is this process's own, so the test's name goes at its root.
std::string test_file(const std::string&, std::string_view name) { return "c:\\" + std::string(name); }

// ctest starts each program in its own build folder: relative paths stay there.
void enter_scratch_dir(const std::string&) {}

}  // namespace mh::test::sys
