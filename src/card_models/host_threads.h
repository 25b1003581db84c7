// The library's own host threads of the card back-ends: one arc monitor for the whole process
// and one worker slot per card. One registry owns them, so a card close can stop and join
// exactly the threads that touch the closed cards, and the library's unload stops them all.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

namespace mh::platform {
class Thread;
}

namespace mh::models {

// What a host thread's loops ask between steps. A default token belongs to a caller's own
// thread: it is never stopped and its sleeps are plain sleeps.
class StopToken {
public:
    StopToken() = default;
    explicit StopToken(platform::Thread& thread) : thread_(&thread) {}

    bool stop_requested() const;
    // Sleeps up to `ms`; false when a stop request ended (or came before) the sleep.
    bool sleep_ms(uint32_t ms) const;

private:
    platform::Thread* thread_ = nullptr;
};

using HostThreadBody = std::function<void(const StopToken&)>;

enum class WorkerStart : uint8_t { kStarted, kBusy, kFailed };

// Starts `body` in the card's worker slot. kBusy when the slot's previous worker still runs
// (of two racing starts one wins), kFailed for a card number above 15 or when no thread could
// be made. The slot is free again once the body returns.
WorkerStart start_card_worker(uint16_t card, HostThreadBody body);
bool card_worker_active(uint16_t card);
// Stops and joins the workers of the listed cards (no lock held while joining). A worker that
// asks for its own card's stop is only told to stop: a thread never joins itself.
void stop_card_workers(std::span<const uint16_t> cards);

// The lock shared by an arc request marking its pair busy, the monitor's start and the
// monitor's decision to end, so no busy pair is left without a monitor.
std::unique_lock<std::mutex> lock_host_arcs();
// With lock_host_arcs() held: starts the monitor with `body` unless it is running. The body
// loops until it ends itself through end_arc_monitor_locked() or its token is stopped. False
// when the thread could not be made.
bool start_arc_monitor_locked(HostThreadBody body);
// With lock_host_arcs() held, from the monitor's body: the monitor ends now (its body returns
// right after releasing the lock).
void end_arc_monitor_locked();
bool arc_monitor_running();
// Joins the threads that ended or were replaced; call it with no lock held.
void reap_host_threads();

// The closes' first step: stops and joins the monitor and the listed cards' workers, holding no
// lock while joining, then clears the listed cards' host-arc pairs. The monitor is started
// again when a card that stays open still has a busy pair.
void stop_host_threads(std::span<const uint16_t> cards);
// Every card: the full close and the library's unload.
void stop_all_host_threads();

}  // namespace mh::models
