// The stream semaphore shared by the command lock and the card attach.
#pragma once

#include <atomic>

#include "platform/ipc.h"

namespace mh::card {

// Opened by the first open_cards and kept for the life of the process; null before.
extern std::atomic<platform::NamedSemaphore*> g_hStreamSemaphore;

}  // namespace mh::card
