/*
 * Answers the file commands of a simulated controller from memory: chunked downloads and uploads,
 * deletion by type, a version check and a USB directory listing. The constructor registers a
 * command table whose handlers work on one State, and the public methods let the surrounding code
 * seed that State, distort its replies and read back what arrived. A transfer opens with packet 0,
 * which names the file, and then counts packets from 1, so the handlers depend on the order of
 * requests. One mutex covers both the handlers and the public methods.
 */
#include "controller/file_store.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
// Packet number that ends a transfer in both directions: it marks the final data packet of a
// download and the final chunk of an upload reply. In an upload request it means abort instead.
constexpr uint16_t kLast = 0xFFFF;

// A download in progress. Bytes gather here and reach the files or the RAM area only after the
// closing packet, so a broken transfer leaves an older file of the same name untouched.
struct Incoming {
    bool open = false;
    uint8_t type = 0;
    std::string name;
    uint32_t total = 0;
    uint16_t next = 1;
    std::vector<uint8_t> bytes;
};
}  // namespace

struct FileStore::State {
    mutable std::mutex mutex;
    std::map<std::pair<uint8_t, std::string>, std::vector<uint8_t>> files;
    std::map<uint8_t, std::vector<uint8_t>> ram_area;
    std::vector<std::string> done;
    // Keyed by command so that a RAM download and a store download can interleave without
    // disturbing each other's packet count.
    std::map<uint16_t, Incoming> incoming;  // by command (301, 302)
    size_t upload_chunk = 1500;
    UploadLies lies;
    // The one upload in progress; a successful packet 0 replaces it.
    struct {
        bool open = false;
        std::vector<uint8_t> bytes;
        size_t pos = 0;
        uint16_t next = 1;
    } outgoing;
    size_t aborted = 0;
    int32_t version_result = 0;
    std::vector<int32_t> version;
    uint8_t usb_state = 0;
    std::vector<UsbEntry> usb;
    size_t usb_pos = 0;
    std::vector<std::string> copies;

    // ---- command handlers (the table in the constructor names their ids); the lock is held ----

    Reply download(const Request& req) {
        Incoming& in = incoming[req.cmd_id()];
        ArgReader a(req.args());
        const uint8_t type = a.u8();
        const uint16_t packet = a.u16();
        const uint16_t n = a.u16();
        if (packet == 0) {
            const uint32_t total = static_cast<uint32_t>(a.le(4));
            std::string name = a.text();
            // The length field must cover the 4-byte total, the name and its terminating zero: for
            // "a.b" that is 4 + 3 + 1 = 8.
            if (!a.ok() || n != 4 + name.size() + 1 || a.remaining() != 0) return Reply::status(kTransferRefused);
            // Overwriting a stored file adds no entry, so it is still accepted when the store is
            // full; RAM downloads don't count against the number of files.
            const bool new_file = req.cmd_id() != kCmdDownloadToRam && files.count({type, name}) == 0;
            if (total > kFileRoom || (new_file && files.size() >= kFilesRoom)) {
                in.open = false;
                return Reply::status(kTransferRefused);
            }
            in = Incoming{true, type, std::move(name), total, 1, {}};
            return Reply::ok();
        }
        const auto data = a.bytes(n);
        // Data packets must arrive in sequence with the type given at opening, though the closing
        // packet may come in place of any number. A violation closes the transfer, and the sender
        // has to start again from packet 0.
        if (!in.open || !a.ok() || a.remaining() != 0 || type != in.type || (packet != kLast && packet != in.next)) {
            in.open = false;
            return Reply::status(kTransferRefused);
        }
        in.bytes.insert(in.bytes.end(), data.begin(), data.end());
        ++in.next;
        // Too many bytes fail at once, too few only at the closing packet. With a total of 5,
        // packet 1 with 3 bytes and a closing packet with 2 succeed; a closing packet with 1 is
        // refused.
        if (in.bytes.size() > in.total || (packet == kLast && in.bytes.size() != in.total)) {
            in.open = false;
            return Reply::status(kTransferRefused);
        }
        if (packet == kLast) {
            in.open = false;
            if (req.cmd_id() == kCmdDownloadToRam) {
                ram_area[in.type] = std::move(in.bytes);
            } else {
                files[{in.type, in.name}] = std::move(in.bytes);
                // Names are appended in order of completion, so a file downloaded twice appears
                // twice.
                done.push_back(in.name);
            }
        }
        return Reply::ok();
    }

    Reply upload(const Request& req) {
        ArgReader a(req.args());
        const uint8_t type = a.u8();
        const uint16_t packet = a.u16();
        if (packet == 0) {
            const std::string name = a.text();
            auto it = files.find({type, name});
            if (it == files.end()) return Reply::status(kTransferRefused);
            outgoing.open = true;
            // The upload works on a copy, so replacing or deleting the stored file midway doesn't
            // change the chunks still to come.
            outgoing.bytes = it->second;
            outgoing.pos = 0;
            outgoing.next = 1;
            std::vector<uint8_t> data;
            put_le(data, 0, 4);
            if (lies.short_header) return Reply::ok(std::move(data));
            // The announced size can be shifted away from the real one; the clamp keeps a negative
            // shift from wrapping to a huge unsigned value.
            const int64_t size =
                std::max<int64_t>(0, static_cast<int64_t>(outgoing.bytes.size()) + lies.announce_delta);
            put_le(data, static_cast<uint64_t>(size), 4);
            return Reply::ok(std::move(data));
        }
        if (packet == kLast) {
            // Counted even when no upload is open.
            ++aborted;
            outgoing.open = false;
            return Reply::ok();
        }
        if (!outgoing.open || packet != outgoing.next) return Reply::status(kTransferRefused);
        ++outgoing.next;
        std::vector<uint8_t> data;
        // The distorted replies below return before the read position moves, and the first one set
        // wins. The packet number has already advanced, so the requester still has to count on.
        if (lies.short_chunk) return Reply::ok({0xFF});
        if (lies.zero_without_marker) {
            put_le(data, packet, 2);
            put_le(data, 0, 2);
            return Reply::ok(std::move(data));
        }
        if (lies.never_ends) {
            put_le(data, packet, 2);
            put_le(data, 1, 2);
            data.push_back(0x5A);
            return Reply::ok(std::move(data));
        }
        const size_t n = std::min(upload_chunk, outgoing.bytes.size() - outgoing.pos);
        // With chunks of 1500, a file of 3200 bytes goes out as 1500, 1500 and a marked 200. One
        // of exactly 3000 has its second chunk marked, with no empty chunk after it, and an empty
        // file gives a marked chunk of length 0.
        const bool last = outgoing.pos + n == outgoing.bytes.size();
        put_le(data, last ? kLast : packet, 2);
        put_le(data, lies.n_beyond_reply ? n + 10 : n, 2);
        data.insert(data.end(), outgoing.bytes.begin() + static_cast<std::ptrdiff_t>(outgoing.pos),
                    outgoing.bytes.begin() + static_cast<std::ptrdiff_t>(outgoing.pos + n));
        outgoing.pos += n;
        if (last) outgoing.open = false;
        return Reply::ok(std::move(data));
    }

    Reply version_check(const Request& req) {
        ArgReader a(req.args());
        // Braced initialisation evaluates left to right, which keeps the three values in the order
        // of the request.
        version = {a.i32(), a.i32(), a.i32()};
        return Reply::status(version_result);
    }

    Reply delete_by_type(const Request& req) {
        ArgReader a(req.args());
        const uint16_t type = a.u16();
        // The 16-bit type is compared with 8-bit keys, so a value above 255 removes nothing. The
        // RAM area and the list of completed names stay as they are.
        std::erase_if(files, [type](const auto& f) { return f.first.first == type; });
        return Reply::ok();
    }

    Reply usb_check(const Request& req) {
        ArgReader a(req.args());
        a.u8();
        const std::string name = a.text();
        const bool found = std::any_of(usb.begin(), usb.end(), [&](const UsbEntry& e) { return e.name == name; });
        // The answer is an i32.
        return Reply::ok({static_cast<uint8_t>(found ? 1 : 0), 0, 0, 0});
    }

    // Replies with two 4-byte values and the zero-terminated name. An index past the end is
    // refused, which is how a listing ends.
    Reply usb_entry(size_t index) {
        if (index >= usb.size()) return Reply::status(kTransferRefused);
        std::vector<uint8_t> data;
        put_le(data, static_cast<uint32_t>(usb[index].first), 4);
        put_le(data, static_cast<uint32_t>(usb[index].second), 4);
        data.insert(data.end(), usb[index].name.begin(), usb[index].name.end());
        data.push_back(0);
        return Reply::ok(std::move(data));
    }
    Reply usb_first(const Request&) {
        usb_pos = 0;
        return usb_entry(usb_pos);
    }
    // Advances before reading, so a listing has to begin with usb_first, which resets the
    // position.
    Reply usb_next(const Request&) { return usb_entry(++usb_pos); }

    // Only records the requested name; no bytes move into the files.
    Reply usb_copy(const Request& req) {
        ArgReader a(req.args());
        a.u8();
        a.u8();
        copies.push_back(a.text());
        return a.ok() ? Reply::ok() : Reply::status(kTransferRefused);
    }

    Reply usb_state_reply(const Request&) { return Reply::ok({usb_state}); }
};

FileStore::FileStore(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdVersionCheck, &State::version_check},  {kCmdDownloadToRam, &State::download},
        {kCmdDownloadToStore, &State::download},    {kCmdUpload, &State::upload},
        {kCmdDeleteByType, &State::delete_by_type}, {kCmdUdiskCheckFile, &State::usb_check},
        {kCmdUdiskFirstFile, &State::usb_first},    {kCmdUdiskNextFile, &State::usb_next},
        {kCmdUdiskCopy, &State::usb_copy},          {kCmdUdiskState, &State::usb_state_reply},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    // The lambda holds its own shared pointer, so the State outlives this object for as long as
    // the handlers stay registered. Handlers run with the mutex held and must not call the public
    // methods, which would lock it again.
    register_commands(sim, kCommands, [s](Handler h, const Request& r) {
        std::lock_guard lock(s->mutex);
        return ((*s).*h)(r);
    });
}

void FileStore::put(uint8_t type, const std::string& name, std::vector<uint8_t> bytes) {
    std::lock_guard lock(state_->mutex);
    state_->files[{type, name}] = std::move(bytes);
}

std::optional<std::vector<uint8_t>> FileStore::file(uint8_t type, const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->files.find({type, name});
    if (it == state_->files.end()) return std::nullopt;
    return it->second;
}

// Empty until a RAM download of this type has completed; each later one replaces the content,
// whatever its name.
std::optional<std::vector<uint8_t>> FileStore::ram(uint8_t type) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->ram_area.find(type);
    if (it == state_->ram_area.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> FileStore::completed() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

void FileStore::set_upload_chunk(size_t bytes) {
    std::lock_guard lock(state_->mutex);
    // A chunk of 0 would never advance through a non-empty file, hence the lower bound of 1.
    state_->upload_chunk = std::clamp<size_t>(bytes, 1, 2030);
}

void FileStore::set_upload_lies(const UploadLies& lies) {
    std::lock_guard lock(state_->mutex);
    state_->lies = lies;
}

size_t FileStore::aborts() const {
    std::lock_guard lock(state_->mutex);
    return state_->aborted;
}

void FileStore::set_version_result(int32_t result) {
    std::lock_guard lock(state_->mutex);
    state_->version_result = result;
}

std::vector<int32_t> FileStore::last_version() const {
    std::lock_guard lock(state_->mutex);
    return state_->version;
}

// Leaves the listing position and the recorded copies alone.
void FileStore::set_usb(uint8_t state, std::vector<UsbEntry> entries) {
    std::lock_guard lock(state_->mutex);
    state_->usb_state = state;
    state_->usb = std::move(entries);
}

std::vector<std::string> FileStore::usb_copies() const {
    std::lock_guard lock(state_->mutex);
    return state_->copies;
}

}  // namespace mh::sim
