#include "card_access/card_device.h"

#include <cstdio>
#include <cstring>

#include "card_access/card_interrupt.h"
#include "platform/clock.h"
#include "platform/debug_output.h"

namespace mh::card {

namespace pci = mh::platform::pci;

int32_t g_nDriverBits;
std::atomic<double> g_dfMinus{0.0};
CardIntHandler g_pfnCardIntHandler[kCardCount];
void* g_pCardIntUserData[kCardCount];

namespace {

constexpr uint64_t kPerfFrequency = 1000000000;  // the performance counter counts nanoseconds
constexpr uint64_t kInterruptGapNs = 1000000;    // interrupts closer than 1 ms are dropped

bool is_window_size(uint64_t size) {
    return size == kWindow1K || size == kWindow2K || size == kWindow4K || size == kWindow16K || size == kWindow4M;
}

// The resource item behind an active space, or null.
const pci::ResourceItem* space_item(const CardDevice* d, uint32_t space) {
    if (!d || space >= pci::kMaxBars || !d->spaces[space].active) return nullptr;
    return &d->card.items[d->spaces[space].item];
}

bool in_range(const pci::ResourceItem* item, uint64_t offset, uint64_t bytes) {
    return offset <= item->size && bytes <= item->size - offset;
}

// Says why Linux refused the card (a permission, lockdown, a malformed or missing file).
void log_refusal(const CardDevice* d, uint32_t index) {
    if (!d->driver.uses_sysfs() || d->driver.last_refusal() == 0) return;
    char line[160];
    const int n =
        std::snprintf(line, sizeof line, "motionhost: PCI card %u refused: %s\n", index, d->driver.last_refusal_text());
    platform::debug_output(std::string_view(line, n > 0 ? static_cast<size_t>(n) : 0));
}

void free_device(CardDevice* d) {
    if (d->card_handle != 0) d->driver.unregister_card(d->card_handle);
    d->driver.close();
    delete d;
}

}  // namespace

int32_t card_dev_driver_bits() { return 64; }

uint32_t card_dev_count(uint32_t vendor, uint32_t device) {
    g_nDriverBits = card_dev_driver_bits();
    pci::Driver driver;
    if (!driver.open()) return 0;
    if (driver.version() < pci::kDriverVersion) return 0;
    pci::ScanResult scan;
    if (!driver.scan(vendor, device, scan)) return 0;
    return scan.count;
}

int32_t card_dev_open(uint32_t index, uint32_t vendor, uint32_t device, CardDevice** out_device,
                      uint32_t* out_window_size) {
    if (out_device) *out_device = nullptr;
    if (!out_device || !out_window_size) return 0;
    CardDevice* d = new CardDevice{};
    if (!d->driver.open()) {
        delete d;
        return 0;
    }
    pci::ScanResult scan;
    if (d->driver.version() < pci::kDriverVersion || !d->driver.scan(vendor, device, scan) || scan.count == 0 ||
        index >= scan.count || !d->driver.card_info(scan.slots[index], d->card)) {
        log_refusal(d, index);
        free_device(d);
        return 0;
    }
    d->index = index;
    d->slot = d->card.slot;

    // The mailbox window is the first item of one of the family's sizes; when no item has one,
    // the size field of the last item slot is reported (the card then runs the smallest mailbox
    // layout).
    uint32_t window = 0;
    bool window_found = false;
    for (uint32_t i = 0; i < d->card.item_count && !window_found; ++i) {
        const pci::ResourceItem& item = d->card.items[i];
        window_found = item.type != pci::kItemInterrupt && is_window_size(item.size);
        if (window_found) window = static_cast<uint32_t>(item.size);
    }
    if (!window_found) window = static_cast<uint32_t>(d->card.items[pci::kMaxItems - 1].size);
    if (!d->driver.register_card(d->card, d->card_handle)) {
        log_refusal(d, index);
        free_device(d);
        return 0;
    }

    bool have_interrupt = false;
    bool have_space = false;
    for (uint32_t i = 0; i < d->card.item_count; ++i) {
        const pci::ResourceItem& item = d->card.items[i];
        if (item.type == pci::kItemInterrupt) {
            if (have_interrupt) {  // a card has one interrupt
                free_device(d);
                return 0;
            }
            have_interrupt = true;
            d->interrupt = item.interrupt;
        } else if ((item.type == pci::kItemMemory || item.type == pci::kItemIo) && item.bar < pci::kMaxBars) {
            d->spaces[item.bar] = AddressSpace{i, static_cast<uint8_t>(item.type == pci::kItemMemory), 1};
            have_space = true;
        }
    }
    if (!have_interrupt || !have_space) {
        free_device(d);
        return 0;
    }
    *out_device = d;
    *out_window_size = window;
    return 1;
}

void card_dev_close(CardDevice* device) {
    if (!device) return;
    card_dev_int_disable(device);
    free_device(device);
}

uint64_t card_dev_space_size(const CardDevice* device, uint32_t space) {
    const pci::ResourceItem* item = space_item(device, space);
    return item ? item->size : 0;
}

// Memory spaces: plain loads and stores on the mapping. Aligned words are single atomic
// accesses, so a word the card writes is seen whole and in order with what it wrote before.
uint32_t card_dev_read_dword(CardDevice* device, uint32_t space, uint32_t offset) {
    const pci::ResourceItem* item = space_item(device, space);
    if (!item || !in_range(item, offset, 4)) return 0;
    uint32_t value = 0;
    if (device->spaces[space].memory) {
        const uint8_t* p = item->user_address + offset;
        if ((reinterpret_cast<uintptr_t>(p) & 3) == 0) {
            value = __atomic_load_n(reinterpret_cast<const uint32_t*>(p), __ATOMIC_ACQUIRE);
        } else {
            std::memcpy(&value, p, 4);
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return value;
    }
    device->driver.transfer(device->card_handle, device->spaces[space].item, offset, &value, 4, false);
    return value;
}

void card_dev_write_dword(CardDevice* device, uint32_t space, uint32_t offset, uint32_t value) {
    const pci::ResourceItem* item = space_item(device, space);
    if (!item || !in_range(item, offset, 4)) return;
    if (device->spaces[space].memory) {
        uint8_t* p = item->user_address + offset;
        if ((reinterpret_cast<uintptr_t>(p) & 3) == 0) {
            __atomic_store_n(reinterpret_cast<uint32_t*>(p), value, __ATOMIC_RELEASE);
        } else {
            std::atomic_thread_fence(std::memory_order_release);
            std::memcpy(p, &value, 4);
        }
        return;
    }
    device->driver.transfer(device->card_handle, device->spaces[space].item, offset, &value, 4, true);
}

double card_dev_read_qword(CardDevice* device, uint32_t space, uint32_t offset) {
    const pci::ResourceItem* item = space_item(device, space);
    if (!item || !device->spaces[space].memory || !in_range(item, offset, 8)) return 0.0;
    double value;
    std::memcpy(&value, item->user_address + offset, 8);
    std::atomic_thread_fence(std::memory_order_acquire);
    return value;
}

bool card_dev_block_read(CardDevice* device, uint32_t space, uint32_t offset, uint32_t bytes, void* buffer) {
    const pci::ResourceItem* item = space_item(device, space);
    if (!item || !buffer || !in_range(item, offset, bytes)) return false;
    if (device->spaces[space].memory) {
        std::atomic_thread_fence(std::memory_order_acquire);
        std::memcpy(buffer, item->user_address + offset, bytes);
        return true;
    }
    return device->driver.transfer(device->card_handle, device->spaces[space].item, offset, buffer, bytes, false);
}

bool card_dev_block_write(CardDevice* device, uint32_t space, uint32_t offset, uint32_t bytes, const void* buffer) {
    const pci::ResourceItem* item = space_item(device, space);
    if (!item || !buffer || !in_range(item, offset, bytes)) return false;
    if (device->spaces[space].memory) {
        std::memcpy(item->user_address + offset, buffer, bytes);
        std::atomic_thread_fence(std::memory_order_release);
        return true;
    }
    // IO transfers move whole 32-bit units; the last one goes out zero-padded.
    if (!in_range(item, offset, (uint64_t{bytes} + 3) / 4 * 4)) return false;
    return device->driver.transfer(device->card_handle, device->spaces[space].item, offset, const_cast<void*>(buffer),
                                   bytes, true);
}

namespace {

uint64_t word_bytes(uint32_t bytes) { return (uint64_t{bytes} + 3) / 4 * 4; }

// The mapping of a memory space for a word access of `bytes` at offset, or null (an IO space,
// or outside the space).
uint8_t* mapped_words(CardDevice* d, uint32_t space, uint32_t offset, uint32_t bytes) {
    const pci::ResourceItem* item = space_item(d, space);
    if (!item || !in_range(item, offset, word_bytes(bytes)) || !d->spaces[space].memory) return nullptr;
    return item->user_address + offset;
}

bool io_words(CardDevice* d, uint32_t space, uint32_t offset, void* buffer, uint32_t bytes, bool write) {
    const pci::ResourceItem* item = space_item(d, space);
    if (!item || !in_range(item, offset, word_bytes(bytes))) return false;
    return d->driver.transfer(d->card_handle, d->spaces[space].item, offset, buffer, bytes, write);
}

// One word of device memory: volatile, so each is exactly one access of its width; relaxed
// atomic, so a word is never torn and a card thread on the same memory is no data race. An
// address off the word grid is taken bytewise.
uint32_t load_device_word(const uint8_t* p) {
    if ((reinterpret_cast<uintptr_t>(p) & 3) == 0)
        return __atomic_load_n(reinterpret_cast<const volatile uint32_t*>(p), __ATOMIC_RELAXED);
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
void store_device_word(uint8_t* p, uint32_t w) {
    if ((reinterpret_cast<uintptr_t>(p) & 3) == 0)
        __atomic_store_n(reinterpret_cast<volatile uint32_t*>(p), w, __ATOMIC_RELAXED);
    else std::memcpy(p, &w, 4);
}

// The word of a buffer at `at` (a fixed-size copy: no call), and the last `n` < 4 bytes of one,
// zero-padded.
uint32_t word_at(const uint8_t* bytes, uint32_t at) {
    uint32_t w;
    std::memcpy(&w, bytes + at, 4);
    return w;
}
uint32_t tail_word(const uint8_t* bytes, uint32_t at, uint32_t n) {
    uint32_t w = 0;
    std::memcpy(&w, bytes + at, n);
    return w;
}

}  // namespace

bool card_dev_write_words(CardDevice* device, uint32_t space, uint32_t offset, const void* buffer, uint32_t bytes) {
    if (!buffer) return false;
    if (bytes == 0) return space_item(device, space) != nullptr;
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (uint8_t* p = mapped_words(device, space, offset, bytes)) {
        uint32_t at = 0;
        for (; bytes - at >= 4; at += 4) store_device_word(p + at, word_at(in, at));
        if (at < bytes) store_device_word(p + at, tail_word(in, at, bytes - at));
        std::atomic_thread_fence(std::memory_order_release);
        return true;
    }
    return io_words(device, space, offset, const_cast<void*>(buffer), bytes, true);
}

bool card_dev_read_words(CardDevice* device, uint32_t space, uint32_t offset, void* buffer, uint32_t bytes) {
    if (!buffer) return false;
    if (bytes == 0) return space_item(device, space) != nullptr;
    auto* out = static_cast<uint8_t*>(buffer);
    if (const uint8_t* p = mapped_words(device, space, offset, bytes)) {
        std::atomic_thread_fence(std::memory_order_acquire);
        uint32_t at = 0;
        for (; bytes - at >= 4; at += 4) {
            const uint32_t w = load_device_word(p + at);
            std::memcpy(out + at, &w, 4);
        }
        if (at < bytes) {
            const uint32_t w = load_device_word(p + at);
            std::memcpy(out + at, &w, bytes - at);
        }
        return true;
    }
    return io_words(device, space, offset, buffer, bytes, false);
}

bool card_dev_words_equal(CardDevice* device, uint32_t space, uint32_t offset, const void* buffer, uint32_t bytes) {
    if (!buffer) return false;
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (const uint8_t* p = mapped_words(device, space, offset, bytes)) {
        std::atomic_thread_fence(std::memory_order_acquire);
        uint32_t at = 0;
        for (; bytes - at >= 4; at += 4)
            if (load_device_word(p + at) != word_at(in, at)) return false;
        if (at == bytes) return true;
        // Only the bytes asked for count in the last word (little-endian: the low ones).
        const uint32_t mask = 0xFFFFFFFFu >> (8 * (4 - (bytes - at)));
        return (load_device_word(p + at) & mask) == tail_word(in, at, bytes - at);
    }
    // An IO space: read in pieces and compare.
    uint8_t piece[256];
    for (uint32_t at = 0; at < bytes; at += sizeof piece) {
        const uint32_t n = bytes - at < sizeof piece ? bytes - at : static_cast<uint32_t>(sizeof piece);
        if (!io_words(device, space, offset + at, piece, n, false) || std::memcmp(piece, in + at, n) != 0) return false;
    }
    return space_item(device, space) != nullptr;
}

namespace {
// The driver's thread calls this with the device; it calls the stored callback.
void interrupt_trampoline(void* context) {
    CardDevice* d = static_cast<CardDevice*>(context);
    if (d->callback) d->callback(d);
}
}  // namespace

int32_t card_dev_int_enable(CardDevice* device, CardIntCallback callback) {
    if (!device || !callback || device->interrupt_thread != 0) return 0;
    device->callback = callback;
    device->interrupt_thread =
        device->driver.interrupt_enable(device->card_handle, device->interrupt, interrupt_trampoline, device);
    return device->interrupt_thread != 0 ? 1 : 0;
}

void card_dev_int_disable(CardDevice* device) {
    if (!device || device->interrupt_thread == 0) return;
    device->driver.interrupt_disable(device->interrupt_thread);
    device->interrupt_thread = 0;
}

int32_t card_dev_int_enabled(const CardDevice* device) { return device && device->interrupt_thread != 0 ? 1 : 0; }

void card_dev_set_index(CardDevice* device, uint32_t number) {
    if (device) device->index = number;
}

void card_int_dispatch(CardDevice* device, uint64_t now_ns) {
    if (!device) return;
    // The stamp is the card's own, so two cards interrupting within 1 ms both get through.
    const double minus = static_cast<double>(now_ns - device->last_interrupt_ns) / static_cast<double>(kPerfFrequency);
    g_dfMinus.store(minus, std::memory_order_relaxed);
    // The timing line goes to the process's standard output.
    std::printf("g_dfMinus = %f\n", minus);
    std::fflush(stdout);
    if (now_ns - device->last_interrupt_ns <= kInterruptGapNs) return;
    device->last_interrupt_ns = now_ns;
    const uint32_t card = device->index;
    if (!card_no_valid(card)) return;
    if (CardIntHandler handler = g_pfnCardIntHandler[card]) handler(g_pCardIntUserData[card]);
}

void card_int_callback(CardDevice* device) { card_int_dispatch(device, platform::perf_counter_ns()); }

}  // namespace mh::card
