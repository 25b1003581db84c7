// Runs calls on a second thread while a third holds the card mutex: calls that do not take the
// mutex complete; one that takes it would wait, and the check gives up after ten seconds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "card_access/card_attach.h"

namespace mh::test {

// True when `calls` finished while the mutex was held and returned true.
inline bool completes_while_card_mutex_held(const std::function<bool()>& calls) {
    if (card::g_hCardMutex == 0) card::g_hCardMutex = card::card_mutex_open();
    if (card::g_hCardMutex == 0) return false;
    std::promise<void> taken, release;
    std::thread holder([&] {
        card::card_mutex_lock(card::g_hCardMutex);
        taken.set_value();
        release.get_future().wait();
        card::card_mutex_unlock(card::g_hCardMutex);
    });
    taken.get_future().wait();
    auto done = std::async(std::launch::async, calls);
    const bool in_time = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    holder.join();
    return in_time && done.get();
}

}  // namespace mh::test
