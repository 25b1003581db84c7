// The card firmware's command side, independent of the transport: it takes one request packet
// (u16 length, u16 command id, u16 sequence, parameters), records it, and answers with a reply
// packet (u16 length, command id and sequence echoed, i32 status at byte 8, data from byte 12).
// Commands answer what a test scripts for them, or what a handler computes; a command nobody
// scripted is answered 24 (unknown command). The same object serves a card in a PCI slot
// (through its mailbox) and a card attached over Ethernet (behind the link framing).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "step_fault.h"

namespace mh::sim {

inline constexpr int32_t kCardStatusUnknownCommand = 24;
inline constexpr int32_t kCardStatusBadRequest = 2;   // request shorter than its header
inline constexpr int32_t kCardStatusRequestCrc = 12;  // CRC-16 of a request did not match

struct CardAnswer {
    int32_t status = 0;
    std::vector<uint8_t> data;  // reply bytes from offset 12
};

struct CardRequestRecord {
    uint16_t command = 0;
    uint16_t sequence = 0;
    std::vector<uint8_t> bytes;  // the packet as the card took it (no CRC bytes)
};

class CardFirmwareModel {
public:
    using Handler = std::function<CardAnswer(std::span<const uint8_t> request)>;

    // Every later request with this command id gets `answer`.
    void script(uint16_t command, CardAnswer answer);
    // The next request with this id gets `answer` (queued answers come before the standing one).
    void script_once(uint16_t command, CardAnswer answer);
    // A handler computes the answer (after the queued answers, before the standing one).
    void on_command(uint16_t command, Handler handler);
    void clear_scripts();

    // One request packet in, one reply packet out.
    std::vector<uint8_t> handle(std::span<const uint8_t> request);
    // A packet relayed over the link: command 0 is the link heartbeat and gets no answer.
    std::optional<std::vector<uint8_t>> handle_relayed(std::span<const uint8_t> request);
    // A reply packet with this status and no data, for a request the card refuses whole.
    static std::vector<uint8_t> status_reply(std::span<const uint8_t> request, int32_t status);

    std::vector<CardRequestRecord> requests() const;
    size_t request_count() const;
    void clear_requests();
    // Waits until at least n requests are recorded; false after timeout_ms.
    bool wait_requests(size_t n, uint32_t timeout_ms) const;
    // Records a request that the transport refused before the command side saw it.
    void record(std::span<const uint8_t> request);
    // Off: requests are no longer kept (a long-running card would grow without bound).
    void set_recording(bool on);
    // On: every later request is answered with the bare 12-byte header, status 0 and no data,
    // whatever scripts and handlers say (a card whose replies carry nothing a reader asks for).
    void set_hollow(bool on);
    // On: every later request is answered with status 0 and kAcceptAllData bytes of data, each
    // kAcceptAllByte, whatever scripts and handlers say: a card that takes everything and answers
    // any reader in full, so a call runs to its last request (every word reads non-zero, so a
    // wait for room or for a flag ends at once). Hollow wins when both are on. `data_bytes` makes
    // the replies shorter (a card window whose reply area also holds registers).
    void set_accept_all(bool on, size_t data_bytes = kAcceptAllData);
    // The k-th request from now (1: the next one) is answered as `how` says (kStatus: status
    // kStepFailureStatus and no data; kShort: the bare 12-byte header, status 0), whatever the
    // other switches, scripts and handlers say; every other request is answered as ever. 0 turns
    // it off. step_failed() counts the requests answered so.
    void fail_request(size_t k, StepFault how);
    size_t step_failed() const;
    static constexpr size_t kAcceptAllData = 1240;  // the longest standard reply less its header
    static constexpr uint8_t kAcceptAllByte = 1;

private:
    CardAnswer answer_for(uint16_t command, std::span<const uint8_t> request);

    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    std::map<uint16_t, CardAnswer> standing_;
    std::map<uint16_t, std::deque<CardAnswer>> queued_;
    std::map<uint16_t, Handler> handlers_;
    std::vector<CardRequestRecord> requests_;
    bool recording_ = true;
    bool hollow_ = false;
    bool accept_all_ = false;
    size_t accept_all_data_ = kAcceptAllData;
    StepFaultSwitch step_fault_;
};

}  // namespace mh::sim
