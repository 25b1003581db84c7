/*
 * Reads, writes and replaces disk files through Win32 handles. Most operations turn a system path
 * into a host path with map_path() and open it through helpers that check the opened handle, not
 * the name, for being a regular file; the local-file pair takes its path as given. Writers open
 * without truncating and empty the file only after those checks. A scoped handle closes on each
 * way out, and writers that report success close it explicitly first, so that an error from the
 * close reaches the caller.
 */
#include "platform/files.h"

#include <windows.h>

#include <string>

#include "platform/paths.h"

namespace mh::platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kChunk = 1u << 20;

// Holds a handle and closes it.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { reset(); }
    // The source is left without a handle, so only one object closes it.
    Handle(Handle&& other) noexcept : h_(other.release()) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }
    // Closes the handle; false when the close reported an error.
    bool reset() {
        // An empty holder counts as a success, so a second reset() or the destructor after one
        // does no harm.
        const bool ok = !valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

HANDLE to_handle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// A file on a disk that is neither a directory nor (when `refuse_link`) a reparse point: a
// device name ("NUL", "COM1"), a pipe or a link planted at the path does not count.
bool is_regular(HANDLE h, bool refuse_link, BY_HANDLE_FILE_INFORMATION* info_out = nullptr) {
    if (GetFileType(h) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    if (refuse_link && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return false;
    if (info_out) *info_out = info;
    return true;
}

// Opens (creating when missing) a regular file for writing without following a reparse point.
Handle open_host_for_writing(const std::string& host, DWORD access) {
    // OPEN_ALWAYS keeps the content of an existing file, which leaves truncation to the caller.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of its target, so that is_regular()
    // can see the attribute and refuse it; the added FILE_READ_ATTRIBUTES right lets that query
    // work on a handle opened for writing.
    Handle h(CreateFileA(host.c_str(), access | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (h.valid() && !is_regular(h.get(), true)) h.reset();
    return h;
}

// Opens a file the library writes: parents created, no reparse point followed.
Handle open_for_writing(std::string_view system_path, DWORD access) {
    const std::string host = map_path(system_path);
    if (host.empty() || !ensure_parent_dirs(host)) return Handle();
    return open_host_for_writing(host, access);
}

Handle open_host_for_reading(const std::string& host) {
    // No reparse flag here: reading follows a link, and the check then applies to its target.
    Handle h(
        CreateFileA(host.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.valid() && !is_regular(h.get(), false)) h.reset();
    return h;
}

Handle open_regular_for_reading(std::string_view system_path) {
    const std::string host = map_path(system_path);
    return host.empty() ? Handle() : open_host_for_reading(host);
}

int64_t size_of(HANDLE h) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(h, &size) ? static_cast<int64_t>(size.QuadPart) : -1;
}

// SetEndOfFile cuts at the current position, hence the move to the start first. The position stays
// at 0, where the next ordinary write begins.
bool truncate_to_zero(HANDLE h) {
    LARGE_INTEGER zero{};
    return SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

// Writes all n bytes; with `at_end` each piece goes to the end of the file, whatever else
// writes to it.
bool write_all(HANDLE h, const void* data, size_t n, bool at_end = false) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        // At most 1 MiB goes out per call, which also keeps a 64-bit n within a DWORD: 2.5 MiB is
        // written as 1 MiB, 1 MiB and 512 KiB.
        const DWORD piece = n > kChunk ? kChunk : static_cast<DWORD>(n);
        OVERLAPPED end{};
        // An offset of all ones in both halves tells WriteFile to append at the current end of the
        // file.
        end.Offset = 0xFFFFFFFFu;
        end.OffsetHigh = 0xFFFFFFFFu;
        DWORD written = 0;
        // A successful call that wrote nothing counts as a failure, since the loop would otherwise
        // make no progress.
        if (!WriteFile(h, p, piece, &written, at_end ? &end : nullptr) || written == 0) return false;
        p += written;
        n -= written;
    }
    return true;
}

// Reads a handle to its end, handing each chunk to `sink`: false on a read error or when the
// sink refuses a chunk.
template <class Sink>
bool read_chunks(HANDLE h, Sink&& sink) {
    std::string buf(65536, '\0');
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &n, nullptr)) return false;
        if (n == 0) return true;
        if (!sink(reinterpret_cast<const uint8_t*>(buf.data()), static_cast<size_t>(n))) return false;
    }
}

// Reads a whole open file of at most max_bytes into out; kTooLarge reads nothing.
LocalFile read_capped(HANDLE h, std::vector<uint8_t>& out, size_t max_bytes) {
    // The size is tested before anything is read, so a file known to be too large costs no memory.
    // A file that grows past the limit during the read ends as kIoError instead of kTooLarge.
    const int64_t size = size_of(h);
    if (size < 0) return LocalFile::kIoError;
    if (static_cast<uint64_t>(size) > max_bytes) return LocalFile::kTooLarge;
    out.reserve(static_cast<size_t>(size));
    const bool ok = read_chunks(h, [&out, max_bytes](const uint8_t* chunk, size_t n) {
        if (out.size() + n > max_bytes) return false;  // grew past the limit while being read
        out.insert(out.end(), chunk, chunk + n);
        return true;
    });
    if (!ok) {
        // Drops the chunks already taken, so a failed read leaves no partial content in out.
        out.clear();
        return LocalFile::kIoError;
    }
    return LocalFile::kOk;
}

// Volume serial number and file index together identify an open file, so two different paths to
// one file still match. A failed query counts as different.
bool same_file(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

// Creates a new file beside `host` under a name nobody uses yet.
Handle create_temporary_beside(const std::string& host, std::string& temp) {
    static LONG counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The counter gives threads of this process different inputs, and the tick count and
        // process id vary them between processes. A clash is still possible and is settled by
        // CREATE_NEW below.
        const uint32_t salt = static_cast<uint32_t>(InterlockedIncrement(&counter)) * 2654435761u ^
                              static_cast<uint32_t>(GetTickCount()) ^ static_cast<uint32_t>(GetCurrentProcessId());
        char suffix[16];
        // Shifts of 0 to 25 bits give six characters, each reduced to an index of 0 to 35 in the
        // alphabet.
        for (int i = 0; i < 6; ++i) suffix[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[(salt >> (i * 5)) % 36];
        suffix[6] = '\0';
        temp = host + "." + suffix;
        // CREATE_NEW fails if the name exists, so another file is not overwritten, and share mode
        // 0 keeps others from opening this one until it is closed.
        Handle h(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Only a name already in use is worth another attempt; other errors return the invalid
        // handle at once.
        if (h.valid() || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return Handle();
}

}  // namespace

bool AppendFile::open(std::string_view system_path) {
    close();
    // FILE_WRITE_DATA is there for truncate(); every write still goes to the end of the file.
    Handle h = open_for_writing(system_path, FILE_APPEND_DATA | FILE_WRITE_DATA | SYNCHRONIZE);
    // release() passes ownership to handle_; otherwise the local holder would close the handle on
    // return.
    if (h.valid()) handle_ = reinterpret_cast<intptr_t>(h.release());
    return is_open();
}

int64_t AppendFile::size() const { return is_open() ? size_of(to_handle(handle_)) : -1; }

bool AppendFile::write(const void* data, size_t n) {
    // A null pointer is accepted only with n == 0, which succeeds without touching the file.
    return is_open() && (n == 0 || (data != nullptr && write_all(to_handle(handle_), data, n, true)));
}

bool AppendFile::truncate() { return is_open() && truncate_to_zero(to_handle(handle_)); }

void AppendFile::close() {
    if (is_open()) {
        CloseHandle(to_handle(handle_));
        handle_ = kClosed;
    }
}

bool copy_file(std::string_view from, std::string_view to) {
    const Handle in = open_regular_for_reading(from);
    if (!in.valid()) return false;
    // Opened without truncation first: copying a file onto itself must not empty it.
    Handle out = open_for_writing(to, GENERIC_WRITE);
    // The order matters: the identity test must pass before the target is emptied, because source
    // and target may be one file. Copying a file onto itself therefore returns false and leaves it
    // as it was.
    bool ok = out.valid() && !same_file(in.get(), out.get()) && truncate_to_zero(out.get());
    ok = ok && read_chunks(in.get(), [&out](const uint8_t* chunk, size_t n) { return write_all(out.get(), chunk, n); });
    // The close runs even after a failed copy, and its own error turns a success into false.
    if (!out.reset()) ok = false;
    return ok;
}

bool delete_file(std::string_view path) {
    const std::string host = map_path(path);
    return !host.empty() && DeleteFileA(host.c_str());
}

// An empty file has size 0 and exists; a directory or device gives -1 and does not.
bool file_exists(std::string_view path) { return file_size(path) >= 0; }

int64_t file_size(std::string_view path) {
    const std::string host = map_path(path);
    if (host.empty()) return -1;
    const Handle h(CreateFileA(host.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid() || !is_regular(h.get(), false)) return -1;
    return size_of(h.get());
}

bool read_file(std::string_view path, std::vector<uint8_t>& out, size_t max_bytes) {
    out.clear();
    const Handle h = open_regular_for_reading(path);
    return h.valid() && read_capped(h.get(), out, max_bytes) == LocalFile::kOk;
}

bool write_file(std::string_view path, const void* data, size_t n) {
    Handle h = open_for_writing(path, GENERIC_WRITE);
    if (!h.valid()) return false;
    bool ok = truncate_to_zero(h.get()) && (n == 0 || (data != nullptr && write_all(h.get(), data, n)));
    if (!h.reset()) ok = false;
    return ok;
}

// Writes the new content to a temporary file and then moves it over the target, so a failure while
// writing leaves the old file in place. The temporary file lies in the same directory because
// MoveFileExA, without its copy flag, does not move a file to another volume.
bool replace_file(std::string_view path, const void* data, size_t n) {
    const std::string host = map_path(path);
    if (host.empty() || !ensure_parent_dirs(host) || (n > 0 && data == nullptr)) return false;
    std::string temp;
    Handle h = create_temporary_beside(host, temp);
    if (!h.valid()) return false;
    bool ok = n == 0 || write_all(h.get(), data, n);
    // Must come before the move: the temporary file was opened without sharing, and an open handle
    // would block its renaming.
    if (!h.reset()) ok = false;
    ok = ok && MoveFileExA(temp.c_str(), host.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!ok) DeleteFileA(temp.c_str());
    return ok;
}

// Creates the file and its parent directories when missing and writes no data, so existing content
// stays. The temporary holder closes the handle at the end of the statement.
bool touch_file(std::string_view path) { return open_for_writing(path, FILE_APPEND_DATA).valid(); }

LocalFile read_local_file(std::string_view path, std::vector<uint8_t>& out, size_t max_bytes) {
    out.clear();
    // An embedded NUL would cut the path short at c_str() and open a different file.
    if (path.empty() || path.find('\0') != std::string_view::npos) return LocalFile::kCannotOpen;
    const Handle h = open_host_for_reading(std::string(path));
    if (!h.valid()) return LocalFile::kCannotOpen;
    return read_capped(h.get(), out, max_bytes);
}

LocalFile write_local_file(std::string_view path, const void* data, size_t n) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return LocalFile::kCannotOpen;
    const std::string host(path);
    // Unlike open_for_writing(), this creates no parent directories and follows a link to its
    // target.
    Handle h(CreateFileA(host.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid() || !is_regular(h.get(), false)) return LocalFile::kCannotOpen;
    bool ok = truncate_to_zero(h.get()) && (n == 0 || (data != nullptr && write_all(h.get(), data, n)));
    if (!h.reset()) ok = false;
    return ok ? LocalFile::kOk : LocalFile::kIoError;
}

}  // namespace mh::platform
