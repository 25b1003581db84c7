#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/linux/descriptor_io.h"
#include "platform/paths.h"

namespace mh::platform {

namespace {

using detail::write_all;

constexpr mode_t kFileMode = 0600;

// Opens a file the library writes: parents created 0700, no symbolic link followed.
int open_for_writing(std::string_view system_path, int extra_flags) {
    const std::string host = map_path(system_path);
    if (host.empty() || !ensure_parent_dirs(host)) return -1;
    // O_NONBLOCK keeps a FIFO planted at the path from blocking; only regular files are kept.
    int fd;
    do {
        fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | extra_flags, kFileMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int open_regular_for_reading(std::string_view system_path) {
    const std::string host = map_path(system_path);
    if (host.empty()) return -1;
    // O_NONBLOCK keeps a FIFO planted at the path from blocking the open.
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads a descriptor to its end, handing each chunk to `sink`: false on a read error or when
// the sink refuses a chunk.
template <class Sink>
bool read_chunks(int fd, Sink&& sink) {
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        if (n == 0) return true;
        if (!sink(buf, static_cast<size_t>(n))) return false;
    }
}

}  // namespace

bool AppendFile::open(std::string_view system_path) {
    close();
    const int fd = open_for_writing(system_path, O_APPEND);
    if (fd >= 0) handle_ = fd;
    return fd >= 0;
}

int64_t AppendFile::size() const {
    if (!is_open()) return -1;
    struct stat st {};
    if (fstat(static_cast<int>(handle_), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool AppendFile::write(const void* data, size_t n) {
    return is_open() && write_all(static_cast<int>(handle_), data, n);
}

bool AppendFile::truncate() { return is_open() && ftruncate(static_cast<int>(handle_), 0) == 0; }

void AppendFile::close() {
    if (is_open()) {
        ::close(static_cast<int>(handle_));
        handle_ = kClosed;
    }
}

bool copy_file(std::string_view from, std::string_view to) {
    const int in = open_regular_for_reading(from);
    if (in < 0) return false;
    // Opened without truncation first: copying a file onto itself must not empty it.
    const int out = open_for_writing(to, 0);
    bool ok = out >= 0;
    if (ok) {
        struct stat si {
        }, so{};
        ok = fstat(in, &si) == 0 && fstat(out, &so) == 0 && !(si.st_dev == so.st_dev && si.st_ino == so.st_ino) &&
             ftruncate(out, 0) == 0;
    }
    ok = ok && read_chunks(in, [out](const uint8_t* chunk, size_t n) { return write_all(out, chunk, n); });
    if (out >= 0 && ::close(out) != 0) ok = false;
    ::close(in);
    return ok;
}

bool delete_file(std::string_view path) {
    const std::string host = map_path(path);
    return !host.empty() && ::unlink(host.c_str()) == 0;
}

bool file_exists(std::string_view path) { return file_size(path) >= 0; }

int64_t file_size(std::string_view path) {
    const std::string host = map_path(path);
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool read_file(std::string_view path, std::vector<uint8_t>& out, size_t max_bytes) {
    out.clear();
    const int fd = open_regular_for_reading(path);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) <= max_bytes;
    if (ok) out.reserve(static_cast<size_t>(st.st_size));
    ok = ok && read_chunks(fd, [&out, max_bytes](const uint8_t* chunk, size_t n) {
             if (out.size() + n > max_bytes) return false;  // grew past the limit while being read
             out.insert(out.end(), chunk, chunk + n);
             return true;
         });
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

bool write_file(std::string_view path, const void* data, size_t n) {
    const int fd = open_for_writing(path, O_TRUNC);
    if (fd < 0) return false;
    bool ok = n == 0 || (data != nullptr && write_all(fd, data, n));
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool replace_file(std::string_view path, const void* data, size_t n) {
    const std::string host = map_path(path);
    if (host.empty() || !ensure_parent_dirs(host) || (n > 0 && data == nullptr)) return false;
    std::string temp = host + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = true;
    if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ok = fchmod(fd, st.st_mode & 07777) == 0;
    ok = ok && write_all(fd, data, n);
    if (::close(fd) != 0) ok = false;
    ok = ok && ::rename(temp.c_str(), host.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool touch_file(std::string_view path) {
    const int fd = open_for_writing(path, O_APPEND);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

LocalFile read_local_file(std::string_view path, std::vector<uint8_t>& out, size_t max_bytes) {
    out.clear();
    const std::string host(path);
    if (host.empty()) return LocalFile::kCannotOpen;
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return LocalFile::kCannotOpen;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return LocalFile::kCannotOpen;
    }
    if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return LocalFile::kTooLarge;
    }
    out.reserve(static_cast<size_t>(st.st_size));
    const bool ok = read_chunks(fd, [&out, max_bytes](const uint8_t* chunk, size_t n) {
        if (out.size() + n > max_bytes) return false;
        out.insert(out.end(), chunk, chunk + n);
        return true;
    });
    ::close(fd);
    if (!ok) {
        out.clear();
        return LocalFile::kIoError;
    }
    return LocalFile::kOk;
}

LocalFile write_local_file(std::string_view path, const void* data, size_t n) {
    const std::string host(path);
    if (host.empty()) return LocalFile::kCannotOpen;
    int fd;
    do {
        // The mode of a file an application writes itself (the umask applies).
        fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return LocalFile::kCannotOpen;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return LocalFile::kCannotOpen;
    }
    bool ok = n == 0 || (data != nullptr && write_all(fd, data, n));
    if (::close(fd) != 0) ok = false;
    return ok ? LocalFile::kOk : LocalFile::kIoError;
}

}  // namespace mh::platform
