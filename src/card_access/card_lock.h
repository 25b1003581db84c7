// The command lock around every card transaction: the cross-process stream semaphore
// "Global\P6P8_StreamSemaphore" (waited for at most 3000 ms) and then the process-wide critical
// section g_csCardCommand; released in reverse order. Multi-packet operations take the card
// mutex outside it.
#pragma once

#include <cstdint>

#include "platform/sync.h"

namespace mh::card {

extern constinit platform::CriticalSection g_csCardCommand;

inline constexpr uint32_t kStreamSemaphoreWaitMs = 3000;

void card_cmd_lock();
void card_cmd_unlock();

// Scoped command lock.
class CardCommandLock {
public:
    CardCommandLock() { card_cmd_lock(); }
    ~CardCommandLock() { card_cmd_unlock(); }
    CardCommandLock(const CardCommandLock&) = delete;
    CardCommandLock& operator=(const CardCommandLock&) = delete;
};

}  // namespace mh::card
