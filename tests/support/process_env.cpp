#include "process_env.h"

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/process.h"

namespace mh::test {

void set_env(const std::string& name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name.c_str(), value.c_str());
#else
    setenv(name.c_str(), value.c_str(), 1);
#endif
}

void unset_env(const std::string& name) {
#if defined(_WIN32)
    _putenv_s(name.c_str(), "");  // an empty value removes the variable
#else
    unsetenv(name.c_str());
#endif
}

std::string make_temp_dir(const std::string& prefix) {
    namespace fs = std::filesystem;
    static std::atomic<uint32_t> serial{0};
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec)
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path dir = base / (prefix + std::to_string(platform::current_process_id()) + "-" +
                                     std::to_string(serial.fetch_add(1)));
        if (fs::create_directory(dir, ec)) {
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
            return dir.string();
        }
    }
    return {};
}

}  // namespace mh::test
