/*
 * Answers the storage, version text, address and user-library commands of a simulated card. The
 * callback that attach registers does not lock, so each handler that uses shared state takes the
 * mutex itself, as do the public methods through which a test presets or inspects that state.
 * Writes land in a fixed byte space, strings or maps, and the matching reads answer a copy padded
 * with zero bytes.
 */
#include "card/service_model.h"

#include <algorithm>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdPersistentSet = 380;
constexpr uint16_t kCmdPersistentGet = 381;
constexpr uint16_t kCmdRelease = 210;
constexpr uint16_t kCmdSystem = 1103;
constexpr uint16_t kCmdAlgorithm = 958;
constexpr uint16_t kCmdSetIp = 501;
constexpr uint16_t kCmdGetIp = 502;
constexpr uint16_t kCmdBootType = 366;
constexpr uint16_t kCmdParamConfigSet = 378;
constexpr uint16_t kCmdParamConfigGet = 379;
constexpr uint16_t kCmdEngineerVersion = 1199;
constexpr uint16_t kCmdUserLibLoad = 11000;
constexpr uint16_t kCmdUserLibSet = 11001;
constexpr uint16_t kCmdUserLibGet = 11002;
constexpr uint16_t kCmdUserLibStop = 11003;
constexpr size_t kSpaceBytes = 0x8000;
constexpr size_t kTrailingBytes = 3;

using ServiceModelHandler = CardAnswer (ServiceModel::*)(std::span<const uint8_t>);

// Copies at most block - 1 characters, so a zero byte always ends the text inside the block: the
// 16-byte block holds 15 characters, enough for the longest dotted IPv4 address. The block must be
// at least 1, or the subtraction wraps.
CardAnswer text_block(const std::string& text, size_t block) {
    std::vector<uint8_t> d(block + 2, 0);
    std::copy_n(text.begin(), std::min(text.size(), block - 1), d.begin());
    return CardAnswer{0, d};
}

}  // namespace

// The space gets its full size here and no method resizes it; the range checks below compare
// against that size.
ServiceModel::ServiceModel() : space_(kSpaceBytes, 0) {}

void ServiceModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<ServiceModelHandler> kCommands[] = {
        {kCmdPersistentSet, &ServiceModel::write},
        {kCmdPersistentGet, &ServiceModel::read},
        {kCmdRelease, &ServiceModel::release},
        {kCmdSystem, &ServiceModel::system},
        {kCmdAlgorithm, &ServiceModel::algorithm},
        {kCmdSetIp, &ServiceModel::set_ip},
        {kCmdGetIp, &ServiceModel::get_ip},
        {kCmdParamConfigSet, &ServiceModel::param_config_set},
        {kCmdParamConfigGet, &ServiceModel::param_config_get},
        {kCmdEngineerVersion, &ServiceModel::engineer_version},
        {kCmdBootType, &ServiceModel::boot_type},
        {kCmdUserLibLoad, &ServiceModel::userlib_load},
        {kCmdUserLibSet, &ServiceModel::userlib_set},
        {kCmdUserLibGet, &ServiceModel::userlib_get},
        {kCmdUserLibStop, &ServiceModel::userlib_stop},
    };
    static_assert(command_ids_unique(kCommands));
    // A new handler that uses a member must lock for itself. Those that answer constants, such as
    // boot_type, do without.
    register_commands(firmware, kCommands,
                      [this](ServiceModelHandler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

void ServiceModel::set_release_text(std::string text) {
    std::lock_guard lock(mutex_);
    release_ = std::move(text);
}

std::vector<uint8_t> ServiceModel::persistent(size_t at, size_t n) const {
    std::lock_guard lock(mutex_);
    // Comes first so that the subtraction below cannot wrap. A range past the end is cut, not
    // refused: 10 bytes from 32766 give 2, whereas 381 refuses that range.
    if (at > space_.size()) return {};
    n = std::min(n, space_.size() - at);
    return {space_.begin() + static_cast<std::ptrdiff_t>(at), space_.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

CardAnswer ServiceModel::write(std::span<const uint8_t> request) {
    const int32_t at = load_at<int32_t>(request, 8);
    const int32_t n = load_at<int32_t>(request, 12);
    std::lock_guard lock(mutex_);
    // Negative values are ruled out before the casts, which would turn them into huge sizes. A
    // write may end exactly at the end of the space: 4 bytes at 32764 pass, at 32765 they do not.
    // The last test wants the payload present, so 4 bytes need a request of at least 20. A refusal
    // writes nothing.
    if (at < 0 || n < 0 || static_cast<size_t>(at) + static_cast<size_t>(n) > space_.size() ||
        16 + static_cast<size_t>(n) > request.size())
        return CardAnswer{kCardStatusBadRequest, {}};
    std::copy_n(request.begin() + 16, n, space_.begin() + at);
    return CardAnswer{0, {}};
}

CardAnswer ServiceModel::read(std::span<const uint8_t> request) {
    const int32_t at = load_at<int32_t>(request, 8);
    const int32_t n = load_at<int32_t>(request, 12);
    std::lock_guard lock(mutex_);
    if (at < 0 || n < 0 || static_cast<size_t>(at) + static_cast<size_t>(n) > space_.size())
        return CardAnswer{kCardStatusBadRequest, {}};
    std::vector<uint8_t> d(space_.begin() + at, space_.begin() + at + n);
    // The padding is not part of the asked length, so a read of 0 bytes still answers three.
    d.resize(d.size() + kTrailingBytes, 0);
    return CardAnswer{0, d};
}

CardAnswer ServiceModel::release(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    return text_block(release_, 100);
}

CardAnswer ServiceModel::system(std::span<const uint8_t>) { return text_block("SYS-4.1", 100); }

CardAnswer ServiceModel::algorithm(std::span<const uint8_t>) { return text_block("TRAJ-2", 100); }

CardAnswer ServiceModel::set_ip(std::span<const uint8_t> request) {
    std::string text;
    // The text ends at the first zero byte or at the end of the request, so the terminator is
    // optional.
    for (size_t i = 6; i < request.size() && request[i] != 0; ++i) text.push_back(static_cast<char>(request[i]));
    std::lock_guard lock(mutex_);
    ip_ = text;
    return CardAnswer{0, {}};
}

CardAnswer ServiceModel::get_ip(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    return text_block(ip_, 16);
}

std::string ServiceModel::user_library() const {
    std::lock_guard lock(mutex_);
    return library_;
}

// Fills the same map that 11001 writes, so 11002 answers this block until either one replaces it.
void ServiceModel::set_user_parameter(int32_t type, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    user_params_[type] = std::move(bytes);
}

CardAnswer ServiceModel::param_config_set(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    param_config_[load_at<int32_t>(request, 8)] = load_at<int32_t>(request, 12);
    return CardAnswer{0, {}};
}

CardAnswer ServiceModel::param_config_get(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> d(4 + 7, 0);
    // An axis never configured answers 0, and the lookup inserts that entry, so even this read
    // changes the map and needs the lock.
    const int32_t v = param_config_[load_at<int32_t>(request, 8)];
    std::copy_n(reinterpret_cast<const uint8_t*>(&v), 4, d.begin());
    return CardAnswer{0, d};
}

CardAnswer ServiceModel::engineer_version(std::span<const uint8_t>) {
    std::vector<uint8_t> d(4);
    const uint32_t v = 0x20240517;
    // Copied in the host's byte order, which is the wire order only on a little-endian host.
    std::copy_n(reinterpret_cast<const uint8_t*>(&v), 4, d.begin());
    return CardAnswer{0, d};
}

CardAnswer ServiceModel::boot_type(std::span<const uint8_t>) { return CardAnswer{0, {2, 0}}; }

CardAnswer ServiceModel::userlib_load(std::span<const uint8_t> request) {
    std::string name;
    for (size_t i = 6; i < request.size() && request[i] != 0; ++i) name.push_back(static_cast<char>(request[i]));
    std::lock_guard lock(mutex_);
    library_ = name;
    return CardAnswer{0, {}};
}

// 11001: the type at 6, the block from 10 up to the zero byte that ends the request.
CardAnswer ServiceModel::userlib_set(std::span<const uint8_t> request) {
    // Ten bytes before the block and the ending zero byte make 11, which stores an empty block.
    // With fewer, the range below would end before it starts.
    if (request.size() < 11) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    user_params_[load_at<int32_t>(request, 6)] = {request.begin() + 10, request.end() - 1};
    return CardAnswer{0, {}};
}

CardAnswer ServiceModel::userlib_get(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    // The type sits at 8 here but at 6 in 11001. This is a copy, so the padding does not grow the
    // stored block; a type never set answers three zero bytes.
    std::vector<uint8_t> d = user_params_[load_at<int32_t>(request, 8)];
    d.resize(d.size() + kTrailingBytes, 0);
    return CardAnswer{0, d};
}

// Accepts the request and changes no state; the loaded name and the parameter blocks remain.
CardAnswer ServiceModel::userlib_stop(std::span<const uint8_t>) { return CardAnswer{0, {}}; }

}  // namespace mh::sim
