// Runs calls on a thread of their own while another thread holds the card mutex, for the exports
// that must not wait for it.
#pragma once

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "card_access/card_attach.h"
#include "card_access/card_context.h"

namespace mh::test {

// The calls' result, or nothing when they did not finish within ten seconds (they are then left
// to finish once the mutex is free again). Opens the card mutex when it is not open yet.
template <class Calls>
auto while_card_mutex_held(Calls calls) -> std::optional<decltype(calls())> {
    if (card::g_hCardMutex == 0) card::g_hCardMutex = card::card_mutex_open();
    std::promise<void> taken, release;
    std::thread holder([&] {
        card::card_mutex_lock(card::g_hCardMutex);
        taken.set_value();
        release.get_future().wait();
        card::card_mutex_unlock(card::g_hCardMutex);
    });
    taken.get_future().wait();
    auto result = std::async(std::launch::async, calls);
    const bool finished = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    holder.join();
    if (!finished) return std::nullopt;
    return result.get();
}

}  // namespace mh::test
