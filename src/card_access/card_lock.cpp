#include "card_access/card_lock.h"

#include "card_access/card_lock_internal.h"

namespace mh::card {

constinit platform::CriticalSection g_csCardCommand;
std::atomic<platform::NamedSemaphore*> g_hStreamSemaphore{nullptr};

namespace {
// Depth of this thread's command lock: only the outermost entry waits for the semaphore, and
// the semaphore is released only when that wait took it.
thread_local uint32_t t_lockDepth = 0;
thread_local platform::NamedSemaphore* t_streamHeld = nullptr;
}  // namespace

void card_cmd_lock() {
    if (t_lockDepth++ == 0) {
        // A process that opened its cards one by one has no stream semaphore. After 3 s the
        // transaction goes on without the cross-process part.
        platform::NamedSemaphore* sem = g_hStreamSemaphore.load(std::memory_order_acquire);
        t_streamHeld = sem && sem->wait(kStreamSemaphoreWaitMs) == platform::kWaitSignalled ? sem : nullptr;
    }
    g_csCardCommand.lock();
}

void card_cmd_unlock() {
    g_csCardCommand.unlock();
    if (--t_lockDepth == 0 && t_streamHeld) {
        t_streamHeld->release();
        t_streamHeld = nullptr;
    }
}

}  // namespace mh::card
