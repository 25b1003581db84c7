/*
 * Gives tests one set of calls for environment variables, temporary folders, processor time and
 * host checks, with the system chosen at compile time. Only make_temp_dir keeps state between
 * calls, a serial number shared by all threads.
 */
#include "process_env.h"

#include <stdlib.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#endif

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
    // Together with the process id this keeps names apart: threads of one process draw different
    // serials, and processes running side by side have different ids.
    static std::atomic<uint32_t> serial{0};
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path dir = base / (prefix + std::to_string(platform::current_process_id()) + "-" +
                                     std::to_string(serial.fetch_add(1)));
        // create_directory returns false for a folder that already exists, so a leftover from an
        // earlier process with the same id is passed over and the next serial tried.
        if (fs::create_directory(dir, ec)) {
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
            return dir.string();
        }
    }
    return {};
}

double process_cpu_ms() {
#if defined(_WIN32)
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    const auto ms = [](const FILETIME& t) {
        // FILETIME counts units of 100 ns in two 32-bit halves, so 10000 units make one
        // millisecond.
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
#else
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are scaled apart: 2 s and 500000 us give 2000 + 500 = 2500 ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
#endif
}

bool have_pseudo_terminals() {
#if defined(_WIN32)
    return false;
#else
    return true;
#endif
}

bool under_wine() {
#if defined(_WIN32)
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // Wine's own ntdll exports this function and the Windows one does not.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace mh::test
