// The registry of the back-ends' host threads: the arc monitor and the per-card worker slots.
#include "card_models/host_threads.h"

#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "card_access/card_context.h"
#include "platform/clock.h"
#include "platform/sync.h"

namespace mh::models {

bool StopToken::stop_requested() const { return thread_ != nullptr && thread_->stop_requested(); }

bool StopToken::sleep_ms(uint32_t ms) const {
    if (thread_ == nullptr) {
        platform::sleep_ms(ms);
        return true;
    }
    return thread_->sleep_for(ms);
}

namespace {

using ThreadPtr = std::unique_ptr<platform::Thread>;
constexpr size_t kCards = static_cast<size_t>(card::kCardCount);

// A slot: its thread object and whether the body still runs.
struct Slot {
    ThreadPtr thread;
    bool active = false;
};

bool pair_busy(uint16_t card, int crd) {
    return card::shared_byte(card::g_aCardMain[card].m_abyCrdHostArcBusy[crd]) != 0;
}

void clear_pairs(uint16_t card) {
    for (int crd = 0; crd < 2; ++crd) {
        card::set_shared_byte(card::g_aCardMain[card].m_abyCrdHostArcBusy[crd], 0);
        card::set_shared_byte(card::g_aCardMain[card].m_abyCrdHostArcStarted[crd], 0);
    }
}

bool card_in_range(uint16_t card) { return card < kCards; }

// Threads are joined only with the mutex released: a body's last step takes the mutex.
class Registry {
public:
    ~Registry() {
        std::array<uint16_t, kCards> all{};
        for (uint16_t card = 0; card < kCards; ++card) all[card] = card;
        stop(all);
    }

    std::mutex mutex;
    Slot monitor;
    HostThreadBody monitor_body;  // kept for the restart after a one-card close
    std::array<Slot, kCards> workers;
    std::vector<ThreadPtr> finished;  // replaced or stopped threads, joined with the mutex free
    bool closing = false;             // a close is stopping the monitor: requests do not start it

    // Starts `body` in `slot` (mutex held).
    bool start_locked(Slot& slot, HostThreadBody body) {
        if (slot.thread) finished.push_back(std::move(slot.thread));
        auto thread = std::make_unique<platform::Thread>();
        Slot* const target = &slot;
        const bool started = thread->start([this, target, body = std::move(body)](platform::Thread& self) {
            body(StopToken(self));
            const std::lock_guard<std::mutex> hold(mutex);
            // The slot may hold a newer thread by now; only this thread's own mark is cleared.
            if (target->thread.get() == &self) target->active = false;
        });
        if (!started) return false;
        slot.thread = std::move(thread);
        slot.active = true;
        return true;
    }

    // Tells the slot's thread to stop and queues it for the join, unless it is the calling
    // thread, which stays in its slot and ends on its own.
    void stop_locked(Slot& slot) {
        if (!slot.thread) return;
        slot.thread->request_stop();
        if (slot.thread->is_current()) return;
        finished.push_back(std::move(slot.thread));
        slot.active = false;
    }

    // Joins the queued threads; the mutex must not be held.
    void join_finished() {
        std::vector<ThreadPtr> batch;
        {
            const std::lock_guard<std::mutex> hold(mutex);
            batch.swap(finished);
        }
        std::vector<ThreadPtr> own;
        for (ThreadPtr& t : batch) {
            if (t->is_current()) own.push_back(std::move(t));  // a thread never joins itself
            else t->join();
        }
        if (own.empty()) return;
        const std::lock_guard<std::mutex> hold(mutex);
        for (ThreadPtr& t : own) finished.push_back(std::move(t));
    }

    void stop(std::span<const uint16_t> cards) {
        {
            const std::lock_guard<std::mutex> hold(mutex);
            closing = true;
            stop_locked(monitor);
            card::g_nArcMonitorRun = 0;
            for (const uint16_t card : cards)
                if (card_in_range(card)) stop_locked(workers[card]);
        }
        join_finished();
        {
            const std::lock_guard<std::mutex> hold(mutex);
            closing = false;
            for (const uint16_t card : cards)
                if (card_in_range(card)) clear_pairs(card);
            bool busy_left = false;
            for (uint16_t card = 0; card < kCards && !busy_left; ++card)
                busy_left = pair_busy(card, 0) || pair_busy(card, 1);
            if (busy_left && monitor_body && !monitor.active && start_locked(monitor, monitor_body))
                card::g_nArcMonitorRun = 1;
        }
        join_finished();
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

WorkerStart start_card_worker(uint16_t card, HostThreadBody body) {
    if (!card_in_range(card)) return WorkerStart::kFailed;
    Registry& r = registry();
    WorkerStart result = WorkerStart::kBusy;
    {
        const std::lock_guard<std::mutex> hold(r.mutex);
        Slot& slot = r.workers[card];
        if (!slot.active) result = r.start_locked(slot, std::move(body)) ? WorkerStart::kStarted : WorkerStart::kFailed;
    }
    r.join_finished();
    return result;
}

bool card_worker_active(uint16_t card) {
    if (!card_in_range(card)) return false;
    Registry& r = registry();
    const std::lock_guard<std::mutex> hold(r.mutex);
    return r.workers[card].active;
}

void stop_card_workers(std::span<const uint16_t> cards) {
    Registry& r = registry();
    {
        const std::lock_guard<std::mutex> hold(r.mutex);
        for (const uint16_t card : cards)
            if (card_in_range(card)) r.stop_locked(r.workers[card]);
    }
    r.join_finished();
}

std::unique_lock<std::mutex> lock_host_arcs() { return std::unique_lock<std::mutex>(registry().mutex); }

bool start_arc_monitor_locked(HostThreadBody body) {
    Registry& r = registry();
    if (r.closing) {
        // The close starts the monitor again once it has cleared the closed cards' pairs.
        r.monitor_body = std::move(body);
        return true;
    }
    if (r.monitor.active) return true;
    r.monitor_body = body;
    const bool started = r.start_locked(r.monitor, std::move(body));
    card::g_nArcMonitorRun = started ? 1 : 0;
    return started;
}

void end_arc_monitor_locked() {
    registry().monitor.active = false;
    card::g_nArcMonitorRun = 0;
}

bool arc_monitor_running() {
    Registry& r = registry();
    const std::lock_guard<std::mutex> hold(r.mutex);
    return r.monitor.active;
}

void reap_host_threads() { registry().join_finished(); }

void stop_host_threads(std::span<const uint16_t> cards) { registry().stop(cards); }

void stop_all_host_threads() {
    std::array<uint16_t, kCards> all{};
    for (uint16_t card = 0; card < kCards; ++card) all[card] = card;
    stop_host_threads(all);
}

}  // namespace mh::models
