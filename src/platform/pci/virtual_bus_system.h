// What the virtual bus needs of the operating system, behind one small interface: shared pages,
// a wait on a word of them, the system's own PCI bus where it has one, and the views of the
// bus that the system keeps (Linux: the sysfs mirror and the uio stand-ins). One source per
// system: pci/linux/virtual_bus_system.cpp, pci/windows/virtual_bus_system.cpp. Internal to
// the bus; virtual_bus.cpp keeps everything that is the same on every system.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pci/virtual_bus.h"

namespace mh::platform::pci {

namespace os {

// Memory that a card and its hosts share: whole pages, zero-filled when made, mapped in this
// process at `base`.
struct Pages {
    intptr_t handle = -1;  // the system's handle of the memory
    uint8_t* base = nullptr;
    uint64_t size = 0;
};
bool make_pages(const char* name, uint64_t size, Pages& out);
// Unmaps and releases; the memory lives on while another mapping of it is left.
void free_pages(Pages& pages);
// Another mapping of the same memory (a host's registration); null when none can be made.
uint8_t* map_again(const Pages& pages);
void unmap(uint8_t* base, uint64_t size);

// Sleeps while *word holds `expected`, at most timeout_ms (it may return early); wake_all
// wakes every sleeper on the word. The waiters may be in another process where the system
// lets one inherit a card (fork).
void wait_while(std::atomic<uint32_t>* word, uint32_t expected, uint32_t timeout_ms);
void wake_all(std::atomic<uint32_t>* word);

// The system's own PCI bus, reached with no driver kit; the operations of Driver with the
// same contracts.
class NativeBus {
public:
    virtual ~NativeBus() = default;
    virtual bool scan(uint32_t vendor, uint32_t device, ScanResult& out) = 0;
    virtual bool card_info(const PciSlot& slot, CardInfo& out) = 0;
    virtual bool register_card(CardInfo& info, uint32_t& card_handle) = 0;
    virtual void unregister_card(uint32_t card_handle) = 0;
    virtual bool transfer(uint32_t card_handle, uint32_t item, uint64_t offset, void* buffer, uint32_t bytes,
                          bool write) = 0;
    virtual uint32_t interrupt_enable(uint32_t card_handle, uint32_t interrupt, Driver::InterruptHandler handler,
                                      void* context) = 0;
    virtual void interrupt_disable(uint32_t thread_handle) = 0;
    virtual void close() = 0;
    virtual uint32_t last_refusal() const = 0;
};
// Null where the system offers none here (Windows: its cards need the driver kit).
std::unique_ptr<NativeBus> open_native_bus();
// What a refusal of the native bus means, for the log; also for 0 (none).
const char* refusal_text(uint32_t refusal);

// The card's interrupt was raised for the count-th time.
void interrupt_raised(CardPort& card, uint32_t count);
// A card was plugged in or taken off.
void bus_changed();

}  // namespace os

// The cards on the bus now, in bus order.
std::vector<std::shared_ptr<CardPort>> plugged_cards();

// A memory or IO space of a card: pages shared with every host that maps it.
struct CardPort::Space {
    uint32_t bar;
    uint32_t type;
    uint64_t size;
    os::Pages pages;  // size rounded up to whole pages
};

}  // namespace mh::platform::pci
