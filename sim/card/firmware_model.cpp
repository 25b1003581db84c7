/*
 * Turns each request packet into a reply packet and keeps a log of what came in. A request is
 * recorded first, then the test switches are tried, and only if none applies does answer_for look
 * for a queued answer, a handler or a standing one. build_reply wraps whatever was chosen in the
 * 12-byte header. One mutex guards all state, but handlers run without it.
 */
#include "card/firmware_model.h"
#include "card/reply_bytes.h"

#include <chrono>
#include <cstring>

namespace mh::sim {

namespace {

// Command and sequence are echoed so the host can match the reply; bytes 6 and 7 stay zero.
std::vector<uint8_t> build_reply(std::span<const uint8_t> request, const CardAnswer& answer) {
    std::vector<uint8_t> r(12 + answer.data.size(), 0);
    // The length field has 16 bits, so longer answers are cut: 65530 data bytes would make 65542,
    // and only 65523 of them are sent.
    const size_t length = std::min<size_t>(r.size(), 0xFFFF);
    r.resize(length);
    r[0] = static_cast<uint8_t>(length);
    r[1] = static_cast<uint8_t>(length >> 8);
    const uint16_t command = u16_at(request, 2);
    const uint16_t sequence = u16_at(request, 4);
    r[2] = static_cast<uint8_t>(command);
    r[3] = static_cast<uint8_t>(command >> 8);
    r[4] = static_cast<uint8_t>(sequence);
    r[5] = static_cast<uint8_t>(sequence >> 8);
    // Goes out low byte first, so status 24 puts 24 in byte 8 and zeros in 9 to 11.
    const uint32_t status = static_cast<uint32_t>(answer.status);
    for (int i = 0; i < 4; ++i) r[8 + i] = static_cast<uint8_t>(status >> (8 * i));
    if (length > 12) std::memcpy(r.data() + 12, answer.data.data(), length - 12);
    return r;
}

}  // namespace

// Has no effect while a handler is set for the command, since answer_for tries handlers first.
void CardFirmwareModel::script(uint16_t command, CardAnswer answer) {
    std::lock_guard lock(mutex_);
    standing_[command] = std::move(answer);
}

void CardFirmwareModel::script_once(uint16_t command, CardAnswer answer) {
    std::lock_guard lock(mutex_);
    queued_[command].push_back(std::move(answer));
}

void CardFirmwareModel::on_command(uint16_t command, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[command] = std::move(handler);
}

// Also removes the handlers of attached models, whose commands then answer 24. Switches and
// recorded requests stay.
void CardFirmwareModel::clear_scripts() {
    std::lock_guard lock(mutex_);
    standing_.clear();
    queued_.clear();
    handlers_.clear();
}

// With recording off nothing is added or signalled, so wait_requests sees no new requests.
void CardFirmwareModel::record(std::span<const uint8_t> request) {
    {
        std::lock_guard lock(mutex_);
        if (!recording_) return;
        requests_.push_back({u16_at(request, 2), u16_at(request, 4), {request.begin(), request.end()}});
    }
    recorded_.notify_all();
}

void CardFirmwareModel::set_recording(bool on) {
    std::lock_guard lock(mutex_);
    recording_ = on;
}

CardAnswer CardFirmwareModel::answer_for(uint16_t command, std::span<const uint8_t> request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // A used-up queue stays in the map, hence the test for empty as well.
        if (auto q = queued_.find(command); q != queued_.end() && !q->second.empty()) {
            CardAnswer a = std::move(q->second.front());
            q->second.pop_front();
            return a;
        }
        // Copied under the lock, so on_command may replace the handler while this copy runs.
        if (auto h = handlers_.find(command); h != handlers_.end()) handler = h->second;
        else if (auto s = standing_.find(command); s != standing_.end()) return s->second;
        else return CardAnswer{kCardStatusUnknownCommand, {}};
    }
    return handler(request);  // outside the lock: a handler may script or read the recorder
}

void CardFirmwareModel::set_hollow(bool on) {
    std::lock_guard lock(mutex_);
    hollow_ = on;
}

void CardFirmwareModel::set_accept_all(bool on, size_t data_bytes) {
    std::lock_guard lock(mutex_);
    accept_all_ = on;
    accept_all_data_ = data_bytes;
}

void CardFirmwareModel::fail_request(size_t k, StepFault how) {
    std::lock_guard lock(mutex_);
    step_fault_.arm(k, how);
}

size_t CardFirmwareModel::step_failed() const {
    std::lock_guard lock(mutex_);
    return step_fault_.failed();
}

std::vector<uint8_t> CardFirmwareModel::handle(std::span<const uint8_t> request) {
    record(request);
    // Too short to hold command and sequence; it is recorded but does not count towards
    // fail_request.
    if (request.size() < 6) return status_reply(request, kCardStatusBadRequest);
    bool hollow = false;
    bool accept_all = false;
    size_t accept_all_data = 0;
    bool fail = false;
    StepFault how = StepFault::kStatus;
    {
        // Reads all switches in one go and lets go of the lock, which answer_for takes again.
        std::lock_guard lock(mutex_);
        hollow = hollow_;
        accept_all = accept_all_;
        accept_all_data = accept_all_data_;
        fail = step_fault_.fails_next();
        how = step_fault_.how();
    }
    // The order sets which switch wins. Queued answers are not used up by a request that a switch
    // answers.
    if (fail) return status_reply(request, how == StepFault::kStatus ? kStepFailureStatus : 0);
    if (hollow) return status_reply(request, 0);
    if (accept_all) return build_reply(request, CardAnswer{0, std::vector<uint8_t>(accept_all_data, kAcceptAllByte)});
    return build_reply(request, answer_for(u16_at(request, 2), request));
}

// Heartbeats return before handle, so they are neither recorded nor counted. Packets under 4 bytes
// go on and get status 2.
std::optional<std::vector<uint8_t>> CardFirmwareModel::handle_relayed(std::span<const uint8_t> request) {
    if (request.size() >= 4 && u16_at(request, 2) == 0) return std::nullopt;
    return handle(request);
}

std::vector<uint8_t> CardFirmwareModel::status_reply(std::span<const uint8_t> request, int32_t status) {
    return build_reply(request, CardAnswer{status, {}});
}

std::vector<CardRequestRecord> CardFirmwareModel::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t CardFirmwareModel::request_count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void CardFirmwareModel::clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Returns at once if n requests are already held; clear_requests starts the count again from zero.
bool CardFirmwareModel::wait_requests(size_t n, uint32_t timeout_ms) const {
    std::unique_lock lock(mutex_);
    return recorded_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return requests_.size() >= n; });
}

}  // namespace mh::sim
