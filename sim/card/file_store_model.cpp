/*
 * Answers the card's file commands from maps in memory. A download gathers numbered chunks in one
 * Incoming record per command and stores them only when the last chunk brings the size to the
 * announced total; an upload copies a stored file into an Outgoing record on header 0 and hands it
 * out chunk by chunk. The FoE handlers copy between the card's files and the slave's. Public
 * accessors and command handlers take mutex_ themselves, while has_room_for and store rely on
 * their caller holding it.
 */
#include "card/file_store_model.h"

#include <algorithm>
#include <cstring>

#include "card/pci_card.h"
#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids as the card knows them.
constexpr uint16_t kCmdFirmwareChunks = 79;
constexpr uint16_t kCmdConfigDownload = 99;
constexpr uint16_t kCmdConfigUpload = 100;
constexpr uint16_t kCmdFirmwareId = 268;
constexpr uint16_t kCmdFileDownload = 302;
constexpr uint16_t kCmdFileUpload = 306;
constexpr uint16_t kCmdFoeDownload = 1123;
constexpr uint16_t kCmdFoeUpload = 1125;

constexpr int32_t kRefused = 2;
constexpr int32_t kBadCrc = 12;
// Stands in for the number of the final chunk, so a download has 1 to 0xFFFE for the chunks before
// it.
constexpr uint16_t kLast = 0xFFFF;
constexpr uint8_t kTypeFoe = 209;
constexpr uint8_t kTypeSlotted = 202;

// A zero-terminated name from `off`, at most `max` characters, inside the request.
std::string name_at(std::span<const uint8_t> b, size_t off, size_t max) {
    // An offset past the end of the request gives an empty name; a name without its zero stops at
    // `max` or at the last byte.
    std::string s;
    for (size_t i = off; i < b.size() && s.size() < max && b[i] != 0; ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}

}  // namespace

void FileStoreModel::attach(CardFirmwareModel& firmware) {
    using Handler = CardAnswer (FileStoreModel::*)(std::span<const uint8_t>);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdFileDownload, &FileStoreModel::file_download},
        {kCmdFirmwareChunks, &FileStoreModel::firmware_download},
        {kCmdConfigDownload, &FileStoreModel::config_download},
        {kCmdConfigUpload, &FileStoreModel::config_upload},
        {kCmdFileUpload, &FileStoreModel::file_upload},
        {kCmdFirmwareId, &FileStoreModel::announce},
        {kCmdFoeDownload, &FileStoreModel::foe_download},
        {kCmdFoeUpload, &FileStoreModel::foe_upload},
    };
    // The firmware keeps one handler per command id, so a repeated id could not reach both of its
    // methods.
    static_assert(command_ids_unique(kCommands));
    // Holds a bare pointer to this model, which must therefore live as long as the firmware may
    // call it.
    auto invoke = [this](Handler h, std::span<const uint8_t> request) { return (this->*h)(request); };
    register_commands(firmware, kCommands, invoke);
}

// Replaces a file of the same key and skips the room check, so a test can go past kCardFilesRoom.
void FileStoreModel::put_file(uint8_t type, const std::string& name, std::vector<uint8_t> data) {
    std::lock_guard lock(mutex_);
    files_[{type, name}] = std::move(data);
}

// Returns a copy taken under the lock; nullopt means not stored, while a stored empty file gives
// an empty vector.
std::optional<std::vector<uint8_t>> FileStoreModel::file(uint8_t type, const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto f = files_.find({type, name});
    if (f == files_.end()) return std::nullopt;
    return f->second;
}

std::vector<uint8_t> FileStoreModel::firmware_image() const {
    std::lock_guard lock(mutex_);
    return firmware_;
}

void FileStoreModel::put_config(const std::string& name, std::vector<uint8_t> data) {
    std::lock_guard lock(mutex_);
    configs_[name] = std::move(data);
}

std::optional<std::vector<uint8_t>> FileStoreModel::config(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto f = configs_.find(name);
    if (f == configs_.end()) return std::nullopt;
    return f->second;
}

void FileStoreModel::put_slave_file(const std::string& name, std::vector<uint8_t> data) {
    std::lock_guard lock(mutex_);
    slave_[name] = std::move(data);
}

std::optional<std::vector<uint8_t>> FileStoreModel::slave_file(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto f = slave_.find(name);
    if (f == slave_.end()) return std::nullopt;
    return f->second;
}

std::vector<int32_t> FileStoreModel::announced() const {
    std::lock_guard lock(mutex_);
    return announced_;
}

int32_t FileStoreModel::last_slot() const {
    std::lock_guard lock(mutex_);
    return last_slot_;
}

// Zero becomes 1, because empty chunks would never bring a non-empty upload to its end.
void FileStoreModel::set_upload_chunk(size_t bytes) {
    std::lock_guard lock(mutex_);
    upload_chunk_ = std::max<size_t>(bytes, 1);
}

// Replaces an earlier fault of the same command; a count of 0 switches it off. Header 0 neither
// fails nor uses up the count.
void FileStoreModel::fail_chunks(uint16_t command, int32_t count, int32_t status) {
    std::lock_guard lock(mutex_);
    chunk_faults_[command] = {count, status};
}

int32_t FileStoreModel::refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

// A known name passes even in a full store, since replacing it adds no entry. With 1024 files
// held, a new name is turned away and an old one is taken.
bool FileStoreModel::has_room_for(uint16_t command, const Incoming& in) const {
    if (command == kCmdFirmwareChunks) return true;
    if (command == kCmdConfigDownload) return configs_.count(in.name) != 0 || configs_.size() < kCardFilesRoom;
    return files_.count({in.type, in.name}) != 0 || files_.size() < kCardFilesRoom;
}

// Clears the transfer after storing, so the next data chunk needs a new header first.
void FileStoreModel::store(uint16_t command, Incoming& in) {
    if (command == kCmdFirmwareChunks) firmware_ = in.data;
    else if (command == kCmdConfigDownload) configs_[in.name] = in.data;
    else files_[{in.type, in.name}] = in.data;
    in = Incoming{};
}

// Number 0 opens a transfer and drops a running one of the same command; other numbers add data. A
// `type_at` of 0 in the form means the command carries no file type.
CardAnswer FileStoreModel::download(uint16_t command, const DownloadForm& form, std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    Incoming& in = incoming_[command];
    const uint16_t length = load_at<uint16_t>(request, 0);
    const uint16_t number = load_at<uint16_t>(request, form.number_at);
    // Each refusal is counted and drops the transfer, so even after a bad CRC the host has to
    // begin again with header 0.
    auto refuse = [&](int32_t status) {
        ++refused_;
        in = Incoming{};
        return CardAnswer{status, {}};
    };
    if (number == 0) {
        const uint16_t name_field = load_at<uint16_t>(request, form.number_at + 2);
        // The field counts the 4 bytes of the total, the name and its zero, hence at least 5. For
        // "abc" it is 8, the packet length is 20 and the name limit is 3.
        if (name_field < 5 || length != name_field + 12) return refuse(kRefused);
        in = Incoming{};
        in.open = true;
        in.type = form.type_at ? load_at<uint8_t>(request, form.type_at) : 0;
        in.name = name_at(request, 16, name_field - 5);
        in.total = load_at<uint32_t>(request, 12);
        // Type and name must be filled in before this, as has_room_for looks them up.
        if (in.total > kCardFileRoom || !has_room_for(command, in)) return refuse(kRefused);
        return {};
    }
    // Comes before the order checks and leaves the transfer and refused_ alone. With a count of 2,
    // chunk 3 fails twice and is taken when sent a third time.
    if (auto f = chunk_faults_.find(command); f != chunk_faults_.end() && f->second.first > 0) {
        --f->second.first;
        return {f->second.second, {}};
    }
    // The last chunk does not tell its own position, so a chunk missing just before it shows only
    // in the size check at the end.
    if (!in.open || (number != kLast && number != in.next)) return refuse(kRefused);
    const uint16_t n = load_at<uint16_t>(request, form.number_at + 2);
    // The overhead is `data_at` plus 1, so 100 data bytes of a file download need a length of 113.
    // The size test keeps the reads below inside the request.
    if (n == 0 || n > form.max_chunk || length != n + form.overhead || request.size() < form.data_at + n)
        return refuse(kRefused);
    const uint8_t* data = request.data() + form.data_at;
    if (form.crc && card_side_crc(data, n) != load_at<uint16_t>(request, 10)) return refuse(kBadCrc);
    if (form.type_at && load_at<uint8_t>(request, form.type_at) != in.type) return refuse(kRefused);
    // Stops an overrun at once, which keeps the buffer within the total accepted on the header.
    if (in.data.size() + n > in.total) return refuse(kRefused);
    in.data.insert(in.data.end(), data, data + n);
    ++in.next;
    if (number == kLast) {
        // With a total of 5000, chunk 1 of 4096 bytes must be followed by a last one of 904; a
        // last chunk sent alone is refused here.
        if (in.data.size() != in.total) return refuse(kRefused);
        store(command, in);
    }
    return {};
}

CardAnswer FileStoreModel::file_download(std::span<const uint8_t> request) {
    return download(kCmdFileDownload, {6, 8, 12, 13, 4096, false}, request);
}

CardAnswer FileStoreModel::firmware_download(std::span<const uint8_t> request) {
    // No type position, as there is one firmware image; of the three forms only this one checks a
    // CRC.
    return download(kCmdFirmwareChunks, {0, 6, 12, 13, 256, true}, request);
}

CardAnswer FileStoreModel::config_download(std::span<const uint8_t> request) {
    return download(kCmdConfigDownload, {0, 6, 10, 11, 100, false}, request);
}

// Header 0 looks up the file, later numbers must follow in order. Unlike in download, a wrong
// number leaves the transfer open and refused_ unchanged.
CardAnswer FileStoreModel::upload(uint16_t command, std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    const bool long_form = command == kCmdFileUpload;
    const uint16_t length = load_at<uint16_t>(request, 0);
    const uint16_t number = load_at<uint16_t>(request, long_form ? 8 : 6);
    Outgoing& out = outgoing_[command];
    if (number == 0) {
        // Dropping the old upload first means a header that finds no file leaves nothing open.
        out = Outgoing{};
        const size_t name_at_ = long_form ? 10 : 8;
        // Asks for at least one name byte, which also keeps the length subtractions below from
        // going under zero.
        if (length < name_at_ + 1) return {kRefused, {}};
        std::string name = name_at(request, name_at_, length - name_at_);
        std::optional<std::vector<uint8_t>> data;
        if (long_form) {
            const uint8_t type = load_at<uint8_t>(request, 6);
            // The slot byte is read apart from the name because a slot of 0 would end name_at at
            // once. It stays the first character of the key.
            if (type == kTypeSlotted) {
                last_slot_ = load_at<uint8_t>(request, 10);
                name = std::string(1, static_cast<char>(last_slot_)) + name_at(request, 11, length - 11);
            }
            if (const auto f = files_.find({type, name}); f != files_.end()) data = f->second;
        } else if (const auto f = configs_.find(name); f != configs_.end()) {
            data = f->second;
        }
        if (!data) return {kRefused, {}};
        out.open = true;
        // The transfer owns its copy, so replacing the file meanwhile does not change the chunks
        // still to come.
        out.data = std::move(*data);
        // These four bytes fill offsets 12 to 15 of the reply, which puts the size at 16.
        std::vector<uint8_t> reply(4, 0);
        append<uint32_t>(reply, static_cast<uint32_t>(out.data.size()));
        return {0, reply};
    }
    if (number == kLast) {  // the host ends the transfer
        out = Outgoing{};
        return {};
    }
    if (!out.open || number != out.next) return {kRefused, {}};
    // With 500 bytes per chunk, a 1200-byte file leaves as 500, 500 and 200, numbered 1, 2 and
    // 0xFFFF. An empty file gives one last chunk with n = 0.
    const size_t n = std::min(upload_chunk_, out.data.size() - out.sent);
    const bool last = out.sent + n >= out.data.size();
    std::vector<uint8_t> reply;
    append<uint16_t>(reply, last ? kLast : number);
    append<uint16_t>(reply, static_cast<uint16_t>(n));
    reply.insert(reply.end(), out.data.begin() + static_cast<std::ptrdiff_t>(out.sent),
                 out.data.begin() + static_cast<std::ptrdiff_t>(out.sent + n));
    out.sent += n;
    ++out.next;
    if (last) out = Outgoing{};
    return {0, reply};
}

CardAnswer FileStoreModel::config_upload(std::span<const uint8_t> request) { return upload(kCmdConfigUpload, request); }

CardAnswer FileStoreModel::file_upload(std::span<const uint8_t> request) { return upload(kCmdFileUpload, request); }

CardAnswer FileStoreModel::announce(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    announced_.push_back(load_at<int32_t>(request, 8));
    return {};
}

CardAnswer FileStoreModel::foe_download(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    // 80 is the 16 bytes before the name plus its fixed field of 64.
    if (load_at<uint16_t>(request, 0) != 80) return {kRefused, {}};
    const auto f = files_.find({kTypeFoe, "foe"});
    if (f == files_.end()) return {kRefused, {}};
    slave_[name_at(request, 16, 64)] = f->second;
    return {};
}

// The reverse of foe_download: the fetched file replaces the card's "foe" file, from where a file
// upload of type 209 can read it.
CardAnswer FileStoreModel::foe_upload(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    if (load_at<uint16_t>(request, 0) != 80) return {kRefused, {}};
    const std::string name = name_at(request, 16, 64);
    const auto f = slave_.find(name);
    if (f == slave_.end()) return {kRefused, {}};
    files_[{kTypeFoe, "foe"}] = f->second;  // the card's FoE file, whatever the slave's name
    return {};
}

}  // namespace mh::sim
