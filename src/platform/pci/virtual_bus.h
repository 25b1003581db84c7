// The virtual PCI bus: in place of the kernel driver kit, it offers exactly what the PCI device
// layer needs of the kit (version query, scan by vendor and device id, card information with up
// to 20 resource items, registration with a user-space mapping of every memory item, 32-bit
// string transfers on IO items, an interrupt thread per card) and lets simulated cards plug in.
//
// Memory and IO spaces are real shared memory (Linux: memfd + mmap; Windows: pagefile-backed
// sections): a host mapping and the card's own view are two mappings of the same pages, so the
// host's mailbox polling is a plain load as on hardware, and on Linux a forked process that
// opens the card sees the same card. The card registry itself belongs to the process (and is
// inherited by fork); without a simulator the bus is empty and no card is found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace mh::platform::pci {

// Interface version of the driver (12.30, the 64-bit kernel interface).
inline constexpr uint32_t kDriverVersion = 1230;
inline constexpr uint32_t kMaxItems = 20;      // resource items per card
inline constexpr uint32_t kMaxScanCards = 32;  // cards one scan reports
inline constexpr uint32_t kMaxBars = 6;

enum ItemType : uint32_t {
    kItemNone = 0,
    kItemMemory = 1,
    kItemIo = 2,
    kItemInterrupt = 3,
};

struct PciSlot {
    uint32_t bus;
    uint32_t slot;
    uint32_t function;
};

struct ResourceItem {
    uint32_t type;          // ItemType
    uint32_t bar;           // base address register of a memory or IO item
    uint64_t size;          // bytes of a memory or IO item
    uint8_t* user_address;  // set by registration for memory items: the user-space mapping
    uint32_t interrupt;     // interrupt items: the interrupt handle
};

struct CardInfo {
    PciSlot slot;
    uint32_t item_count;
    ResourceItem items[kMaxItems];
};

struct ScanResult {
    uint32_t count;
    PciSlot slots[kMaxScanCards];
};

// Fault switches of the bus, process-wide. Missing or doubled interrupt items are a matter of
// the card's own resource list (see plug_card).
struct BusFaults {
    uint32_t driver_version = kDriverVersion;  // what the version query answers
    bool driver_open_fails = false;
    bool scan_fails = false;
    bool registration_refused = false;
    bool interrupt_refused = false;  // interrupt_enable answers 0
};
void set_faults(const BusFaults& faults);
BusFaults faults();

class CardPort;
namespace os {  // the system's side of the bus (virtual_bus_system.h)
class NativeBus;
void interrupt_raised(CardPort& card, uint32_t count);
}  // namespace os

// One open handle of the driver: the kernel's own PCI interfaces (Linux: sysfs, uio), or the
// virtual bus once a simulator has plugged a card in or set a fault in this process;
// MOTIONHOST_PCI_BUS ("sysfs" or "virtual") chooses for the process. Windows reaches its cards
// only through the driver kit, which is not part of this build: there the driver opens only on
// the virtual bus. Card registrations and interrupt threads belong to the handle that made
// them; close() releases what is left.
class Driver {
public:
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool open();
    void close();
    bool is_open() const { return open_; }
    // True when this handle reaches the cards through sysfs.
    bool uses_sysfs() const { return native_ != nullptr; }
    // Why sysfs refused the last card (its text for the log); 0 on the virtual bus.
    uint32_t last_refusal() const;
    const char* last_refusal_text() const;

    uint32_t version() const;
    // Cards with this vendor and device id, in bus order; false when the scan fails.
    bool scan(uint32_t vendor, uint32_t device, ScanResult& out) const;
    // Slot and resource items of the card in `slot`; false when there is none.
    bool card_info(const PciSlot& slot, CardInfo& out) const;
    // Registers the card with every item of `info`, maps each memory item into user space
    // (info.items[i].user_address) and hands out a card handle (never 0).
    bool register_card(CardInfo& info, uint32_t& card_handle);
    void unregister_card(uint32_t card_handle);
    // String transfer of 32-bit units with auto-increment on IO item `item`, starting at byte
    // `offset`; a trailing partial unit is written zero-padded. False (nothing moved, a read
    // buffer zeroed) when the handle, item or range is not valid.
    bool transfer(uint32_t card_handle, uint32_t item, uint64_t offset, void* buffer, uint32_t bytes, bool write);

    using InterruptHandler = void (*)(void* context);
    // Starts the interrupt thread of the card's interrupt; it calls handler(context) once per
    // wake-up (interrupts raised while the handler runs are counted as lost). Returns a thread
    // handle (never 0), or 0 when refused.
    uint32_t interrupt_enable(uint32_t card_handle, uint32_t interrupt, InterruptHandler handler, void* context);
    // Stops the thread and waits for it to end.
    void interrupt_disable(uint32_t thread_handle);

private:
    struct Registration;
    struct InterruptThread;
    Registration* registration(uint32_t card_handle) const;

    bool open_ = false;
    std::unique_ptr<os::NativeBus> native_;
    std::vector<std::unique_ptr<Registration>> registrations_;
    std::vector<std::unique_ptr<InterruptThread>> interrupts_;
};

// ---- The card side: what a simulated card plugs into the bus. ----

struct CardResource {
    uint32_t type;  // ItemType
    uint32_t bar;
    uint64_t size;  // memory and IO items; rounded up to whole pages in the backing store
};

// Called on every host transfer to an IO item of the card, in the host's thread, before the
// bus touches the backing store. `units` holds the 32-bit units (written values on a write;
// on a read the hook may fill them). Returns true when it has handled the access itself.
using IoHook = std::function<bool(uint32_t bar, uint64_t offset, uint32_t* units, uint32_t count, bool write)>;

// A card on the bus. The card's view of a space and the host's mapping are the same memory.
class CardPort {
public:
    ~CardPort();
    CardPort(const CardPort&) = delete;
    CardPort& operator=(const CardPort&) = delete;

    uint32_t vendor() const { return vendor_; }
    uint32_t device() const { return device_; }
    PciSlot slot() const { return slot_; }
    // The card's own view of a memory or IO space; null when the card has no such BAR.
    uint8_t* space(uint32_t bar) const;
    uint64_t space_size(uint32_t bar) const;

    // Raises the card's interrupt: every interrupt thread waiting on it wakes up.
    void raise_interrupt();
    uint32_t interrupts_raised() const;
    // Host interrupt threads currently enabled on this card (any process).
    uint32_t interrupt_listeners() const;

    void set_io_hook(IoHook hook);

    // Unmask writes of a host on the card's uio device (write_sysfs_tree) so far; 0 on a
    // system with no uio.
    uint32_t uio_unmasks();

    struct Space;
    struct UioLine;  // the stand-in of the card's uio device (Linux)

private:
    friend class Driver;
    friend std::shared_ptr<CardPort> plug_card(uint32_t, uint32_t, std::span<const CardResource>);
    struct IrqPage;
    CardPort();
    const Space* find_space(uint32_t bar) const;
    bool io_access(uint32_t bar, uint64_t offset, uint32_t* units, uint32_t count, bool write);

    uint32_t vendor_ = 0;
    uint32_t device_ = 0;
    PciSlot slot_{};
    std::vector<CardResource> resources_;
    std::vector<Space> spaces_;
    std::unique_ptr<Space> irq_space_;  // the page that holds the interrupt line
    IrqPage* irq_ = nullptr;
    std::shared_ptr<UioLine> uio_;
    friend bool write_sysfs_tree(const std::string&);
    friend void os::interrupt_raised(CardPort&, uint32_t);
    std::mutex hook_mutex_;
    IoHook hook_;
};

// Plugs a card with these resources (at most 20 items) into the next free slot. Returns null
// when the resources are not valid or the shared memory cannot be made.
std::shared_ptr<CardPort> plug_card(uint32_t vendor, uint32_t device, std::span<const CardResource> resources);
// Takes the card off the bus. Hosts that registered it keep their mappings until they
// unregister; new scans no longer find it.
void unplug_card(const std::shared_ptr<CardPort>& card);
// Cards on the bus now.
uint32_t plugged_count();

// Linux: writes the bus as the kernel would show it, under `root` (a folder standing for "/", as
// MOTIONHOST_PCI_ROOT names it): sys/bus/pci/devices/0000:01:ss.0/ with vendor, device,
// resource, irq, enable, resourceN (links to the cards' own spaces, so a host that maps them
// shares the card's memory) and uio/uioK, and dev/uioK (a pseudo-terminal: the card writes its
// interrupt count there, the host's unmask writes come back). Only cards with one interrupt
// get a uio device. False when a file could not be made, and on a system with no sysfs.
bool write_sysfs_tree(const std::string& root);

// Pacing of busy polls on a card's memory: a pause for the first rounds, then giving the
// processor away, so a long wait does not starve the card's own thread.
void spin_pause();
void yield_processor();

}  // namespace mh::platform::pci
