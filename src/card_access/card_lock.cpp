#include "card_access/card_lock.h"

namespace mh::card {

constinit platform::CriticalSection g_csCardCommand;

namespace {
// Depth of this thread's command lock: only the outermost entry waits for the semaphore.
thread_local uint32_t t_lockDepth = 0;
}  // namespace

void card_cmd_lock() {
    if (t_lockDepth++ == 0) {
        // cross-process part: with the named objects
    }
    g_csCardCommand.lock();
}

void card_cmd_unlock() {
    g_csCardCommand.unlock();
    --t_lockDepth;
}

}  // namespace mh::card
