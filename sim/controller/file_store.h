// Controller model: the file store and RAM area that downloads fill (commands 301 and 302, the
// packet numbering and the announced total checked), uploads in the model's own chunk size
// (command 306) with scripted lies, the firmware version check (189), file deletion by type
// (323) and the USB storage listing and copy (5400 to 5404). Memory only: no name a host sends
// ever reaches the simulator's file system.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdVersionCheck = 189;
inline constexpr uint16_t kCmdDownloadToRam = 301;
inline constexpr uint16_t kCmdDownloadToStore = 302;
inline constexpr uint16_t kCmdUpload = 306;
inline constexpr uint16_t kCmdDeleteByType = 323;
inline constexpr uint16_t kCmdUdiskCheckFile = 5400;
inline constexpr uint16_t kCmdUdiskFirstFile = 5401;
inline constexpr uint16_t kCmdUdiskNextFile = 5402;
inline constexpr uint16_t kCmdUdiskCopy = 5403;
inline constexpr uint16_t kCmdUdiskState = 5404;

// The answer to a transfer packet out of order, a total that does not match or a missing file.
inline constexpr int32_t kTransferRefused = 35;
// The room of the store: bytes of one file (as many full 2000-byte chunks as the packet numbers
// allow) and files in all. A header that announces more, or a new file in a full store, is
// refused with kTransferRefused and nothing is stored.
inline constexpr uint32_t kFileRoom = 0xFFFF * 2000u;
inline constexpr size_t kFilesRoom = 1024;

// How the next uploads depart from an honest one.
struct UploadLies {
    int64_t announce_delta = 0;        // header size = real size + this (clamped at 0)
    bool short_header = false;         // header reply of 4 data bytes
    bool short_chunk = false;          // chunk reply of 2 data bytes
    bool n_beyond_reply = false;       // first chunk announces 10 bytes more than it carries
    bool zero_without_marker = false;  // first chunk: n 0, no end marker
    bool never_ends = false;           // keeps sending one byte per chunk, never the marker
};

struct UsbEntry {
    std::string name;
    int32_t first = 0;
    int32_t second = 0;
};

class FileStore {
public:
    explicit FileStore(ControllerSim& sim);

    void put(uint8_t type, const std::string& name, std::vector<uint8_t> bytes);
    std::optional<std::vector<uint8_t>> file(uint8_t type, const std::string& name) const;
    // What the last complete download into RAM (301) held, by file type.
    std::optional<std::vector<uint8_t>> ram(uint8_t type) const;
    // Names of completed downloads into the store, in order of completion.
    std::vector<std::string> completed() const;
    void set_upload_chunk(size_t bytes);
    void set_upload_lies(const UploadLies& lies);
    // Upload aborts (packet 0xFFFF) received.
    size_t aborts() const;

    // Result of command 189 (0 unless changed) and the last version it was asked with.
    void set_version_result(int32_t result);
    std::vector<int32_t> last_version() const;

    void set_usb(uint8_t state, std::vector<UsbEntry> entries);
    // Copy texts (source>destination) received by command 5403.
    std::vector<std::string> usb_copies() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
