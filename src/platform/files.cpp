#include "platform/files.h"

namespace mh::platform {

// What AppendFile does with its handle alone; opening, writing and closing are the system's.
AppendFile::~AppendFile() { close(); }

AppendFile::AppendFile(AppendFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = kClosed;
    }
    return *this;
}

}  // namespace mh::platform
