#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/pci/virtual_bus_system.h"

namespace mh::platform::pci {

struct CardPort::UioLine {};  // Windows has no uio: never made

namespace os {

// Pagefile-backed sections: the card's view and every host's registration map the same pages.
bool make_pages(const char* name, uint64_t size, Pages& out) {
    // Unnamed: only this process reaches the card.
    HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                        static_cast<DWORD>(size), nullptr);
    if (section == nullptr) return false;
    void* p = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
    if (p == nullptr) {
        CloseHandle(section);
        return false;
    }
    out = Pages{reinterpret_cast<intptr_t>(section), static_cast<uint8_t*>(p), size};
    return true;
}

void free_pages(Pages& pages) {
    if (pages.base) UnmapViewOfFile(pages.base);
    if (pages.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(pages.handle));
    pages = Pages{};
}

uint8_t* map_again(const Pages& pages) {
    return static_cast<uint8_t*>(
        MapViewOfFile(reinterpret_cast<HANDLE>(pages.handle), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, pages.size));
}

void unmap(uint8_t* base, uint64_t size) { UnmapViewOfFile(base); }

// No process inherits a card here (there is no fork), so every waiter is a thread of this
// process: one condition variable serves all cards, each waiter checking its own word.
// Built on first use: loading the library runs no initialiser.
namespace {
struct Waiters {
    std::mutex mutex;
    std::condition_variable changed;
};
Waiters& waiters() {
    static Waiters w;
    return w;
}
}  // namespace

void wait_while(std::atomic<uint32_t>* word, uint32_t expected, uint32_t timeout_ms) {
    Waiters& w = waiters();
    std::unique_lock lock(w.mutex);
    w.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                       [&] { return word->load(std::memory_order_acquire) != expected; });
}

void wake_all(std::atomic<uint32_t>* word) {
    Waiters& w = waiters();
    // The word changed before this; taking the lock orders the change before a waiter's check.
    { std::lock_guard lock(w.mutex); }
    w.changed.notify_all();
}

// The cards of a Windows PC are reached through the driver kit alone.
std::unique_ptr<NativeBus> open_native_bus() { return nullptr; }

const char* refusal_text(uint32_t refusal) { return refusal == 0 ? "no refusal" : "refused"; }

void interrupt_raised(CardPort& card, uint32_t count) {}

void bus_changed() {}

}  // namespace os

uint32_t CardPort::uio_unmasks() { return 0; }

bool write_sysfs_tree(const std::string& root) { return false; }

}  // namespace mh::platform::pci
