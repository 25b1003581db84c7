#include "support/test_system.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "support/process_env.h"

namespace mh::test::sys {

std::string make_scratch_dir() {
    const std::string dir = make_temp_dir("motionhost-test-");
    return dir.empty() ? std::string(".") : std::filesystem::path(dir).generic_string();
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

}  // namespace mh::test::sys
