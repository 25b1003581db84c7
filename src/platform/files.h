// File helpers over system paths (mapped with map_path). Files the library creates get mode
// 0600 and their missing parent directories 0700; files written in place are opened without
// following symbolic links. On Windows they get the folder's default access, and a reparse
// point (symbolic link, junction) at the path of a file written in place is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mh::platform {

// A file opened for appending (created when missing), as the log writers use it.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;

    // Opens with O_APPEND|O_CREAT|O_NOFOLLOW, mode 0600; a symbolic link is refused. On
    // Windows: FILE_APPEND_DATA, a reparse point refused.
    bool open(std::string_view system_path);
    bool is_open() const { return handle_ != kClosed; }
    // Current size in bytes, -1 when not open.
    int64_t size() const;
    // Writes all n bytes at the end; false on any error.
    bool write(const void* data, size_t n);
    // Empties the file (the next write starts at offset 0).
    bool truncate();
    void close();

private:
    // The system's handle of the open file (a descriptor, or a Windows HANDLE): both systems'
    // invalid handle is -1.
    static constexpr intptr_t kClosed = -1;
    intptr_t handle_ = kClosed;
};

// Copies a file over `to` (replaced when present). False when `from` is missing, both name
// the same file, or anything fails.
bool copy_file(std::string_view from, std::string_view to);
// Removes a file; false when it does not exist or cannot be removed.
bool delete_file(std::string_view path);
// True when the path names a regular file.
bool file_exists(std::string_view path);
// Size of a regular file in bytes; -1 when missing.
int64_t file_size(std::string_view path);
// Reads a whole regular file into out. False (out emptied) when missing, unreadable or larger
// than max_bytes.
bool read_file(std::string_view path, std::vector<uint8_t>& out, size_t max_bytes);
// Creates or truncates the file in place and writes n bytes.
bool write_file(std::string_view path, const void* data, size_t n);
// Writes the whole file under a temporary name beside it and renames that over the target, so
// a reader sees the old or the new content, never a mix. An existing target keeps its mode.
bool replace_file(std::string_view path, const void* data, size_t n);
// Creates an empty file when missing (an existing file is left as it is).
bool touch_file(std::string_view path);

// Files an application names for a controller transfer: opened by the path exactly as given
// (relative to the current directory), without the drive mapping of the library's own files and
// without creating any directory.
enum class LocalFile { kOk, kCannotOpen, kTooLarge, kIoError };
// Reads a whole regular file; kTooLarge (nothing read) above max_bytes.
LocalFile read_local_file(std::string_view path, std::vector<uint8_t>& out, size_t max_bytes);
// Creates or truncates a regular file and writes all n bytes.
LocalFile write_local_file(std::string_view path, const void* data, size_t n);

}  // namespace mh::platform
