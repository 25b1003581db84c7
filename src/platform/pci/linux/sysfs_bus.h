// PCI cards through the kernel's own interfaces, with no driver kit: the devices of
// /sys/bus/pci/devices (vendor, device, resource, irq, enable and the resourceN files of the
// base address registers) and the interrupt of a card bound to uio_pci_generic (/dev/uioN).
//
// Memory windows are mmaps of resourceN (a BAR that does not start on a page boundary gets its
// offset in the page added), so the mailbox is polled with plain loads. IO windows are 32-bit
// reads and writes at an offset of the IO BAR's resourceN. The interrupt thread waits in poll()
// on /dev/uioN and on an eventfd that stops it: no read is ever left blocked at close. After
// the handler has acknowledged the card, a 4-byte write of 1 unmasks the interrupt line again.
//
// Every path lies under the folder MOTIONHOST_PCI_ROOT names (default: the root), so a test
// serves a tree of regular files of its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pci/virtual_bus.h"

namespace mh::platform::pci::sysfs {

// Why Linux refused a card (the last refusal of a driver handle).
enum class Refusal : uint32_t {
    kNone = 0,
    kNoDevice,     // no such device folder, or a file of it missing
    kMalformed,    // vendor, device, resource or irq not as the kernel writes them
    kPermission,   // a file may not be opened: run as root, or add the udev rule
    kLockdown,     // the kernel's lockdown forbids mapping or IO access to the card
    kDisabled,     // the device is disabled and could not be enabled
    kNoBar,        // a window the card announces has no resource file
    kNoInterrupt,  // no uio device is bound to the card
};
const char* refusal_text(Refusal r);

// One base address register as the resource file gives it.
struct Bar {
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t flags = 0;  // 0x200 memory, 0x100 IO
};
inline constexpr uint64_t kFlagIo = 0x100;
inline constexpr uint64_t kFlagMemory = 0x200;

// Parses a resource file: one line "0x<start> 0x<end> 0x<flags>" per resource, the first six
// the BARs. False when a line is not of that form or fewer than six lines are given.
bool parse_resource(std::string_view text, std::array<Bar, kMaxBars>& bars);

// The mapping of a memory BAR: resourceN is mapped from the page holding the BAR's start.
struct MapPlan {
    uint64_t offset_in_page;  // where the BAR's first byte lies in the mapping
    uint64_t length;          // bytes to map: whole pages
};
MapPlan map_plan(uint64_t bar_start, uint64_t bar_size, uint64_t page_size);

// The folder that stands for "/" (MOTIONHOST_PCI_ROOT, default empty).
std::string root();

// The driver over sysfs; the operations of Driver with the same contracts.
class SysfsDriver {
public:
    SysfsDriver();
    ~SysfsDriver();
    SysfsDriver(const SysfsDriver&) = delete;
    SysfsDriver& operator=(const SysfsDriver&) = delete;

    bool scan(uint32_t vendor, uint32_t device, ScanResult& out);
    bool card_info(const PciSlot& slot, CardInfo& out);
    bool register_card(CardInfo& info, uint32_t& card_handle);
    void unregister_card(uint32_t card_handle);
    bool transfer(uint32_t card_handle, uint32_t item, uint64_t offset, void* buffer, uint32_t bytes, bool write);
    uint32_t interrupt_enable(uint32_t card_handle, uint32_t interrupt, Driver::InterruptHandler handler,
                              void* context);
    void interrupt_disable(uint32_t thread_handle);
    void close();

    Refusal last_refusal() const { return refusal_; }

private:
    struct Registration;
    struct InterruptThread;
    Registration* registration(uint32_t card_handle) const;
    bool refuse(Refusal r);

    std::string root_;
    Refusal refusal_ = Refusal::kNone;
    std::vector<std::unique_ptr<Registration>> registrations_;
    std::vector<std::unique_ptr<InterruptThread>> interrupts_;
};

}  // namespace mh::platform::pci::sysfs
