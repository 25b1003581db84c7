// The PCI device layer: counts the cards with a vendor and device id, opens one card by its
// enumeration index into a device object (resources registered with the driver, address spaces
// located), reads and writes words and blocks in the card's spaces, and runs the card's
// interrupt with a callback thread. Only the driver's 64-bit interface exists here.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/pci/virtual_bus.h"

namespace mh::card {

struct CardDevice;
using CardIntCallback = void (*)(CardDevice* device);

// Base address registers of a card: 0 mailbox and status window, 1 control registers,
// 2 IO and register window.
inline constexpr uint32_t kSpaceMailbox = 0;
inline constexpr uint32_t kSpaceControl = 1;
inline constexpr uint32_t kSpaceRegisters = 2;

// Mailbox window sizes of the family. A card with no item of these sizes reports the size field
// of its last resource item slot instead (0 when it has fewer items), which selects the smallest
// mailbox and register layout.
inline constexpr uint32_t kWindow1K = 0x400;
inline constexpr uint32_t kWindow2K = 0x800;
inline constexpr uint32_t kWindow4K = 0x1000;
inline constexpr uint32_t kWindow16K = 0x4000;
inline constexpr uint32_t kWindow4M = 0x400000;

struct AddressSpace {
    uint32_t item;   // index of the resource item
    uint8_t memory;  // 1 memory (mapped), 0 IO ports (transfers)
    uint8_t active;
};

struct CardDevice {
    uint32_t index;                // enumeration index; the card number once interrupts are set up
    platform::pci::Driver driver;  // private driver handle
    uint32_t interrupt;            // interrupt handle from the card's interrupt item
    platform::pci::PciSlot slot;
    platform::pci::CardInfo card;  // resource items as registered (memory items mapped)
    uint32_t card_handle;          // 0 while not registered
    AddressSpace spaces[platform::pci::kMaxBars];
    uint32_t interrupt_thread;  // 0 while interrupts are off
    CardIntCallback callback;
    uint64_t last_interrupt_ns;  // accepted-interrupt stamp, per card
};

// 64 after the first count; the only interface variant kept.
extern int32_t g_nDriverBits;
// Seconds between the last two interrupts seen by card_int_callback (any card).
extern std::atomic<double> g_dfMinus;

int32_t card_dev_driver_bits();
// Cards with this vendor and device id; 0 on any failure (old driver, failed scan).
uint32_t card_dev_count(uint32_t vendor, uint32_t device);
// 1 with a new device object and its mailbox window size (the first resource item of one of the
// sizes above, else the size field of item 19), or 0 with nothing left allocated.
int32_t card_dev_open(uint32_t index, uint32_t vendor, uint32_t device, CardDevice** out_device,
                      uint32_t* out_window_size);
// Disables the interrupt, unregisters the card, closes the driver handle, frees the object.
void card_dev_close(CardDevice* device);

// Word, qword and block accesses. Memory spaces go straight through the user-space mapping;
// IO spaces through one string transfer each. An access outside the space is not carried out:
// reads give zero. The block operations say whether they were carried out.
uint32_t card_dev_read_dword(CardDevice* device, uint32_t space, uint32_t offset);
void card_dev_write_dword(CardDevice* device, uint32_t space, uint32_t offset, uint32_t value);
// The 64-bit value at offset, taken as a double (memory spaces only; 0 elsewhere).
double card_dev_read_qword(CardDevice* device, uint32_t space, uint32_t offset);
bool card_dev_block_read(CardDevice* device, uint32_t space, uint32_t offset, uint32_t bytes, void* buffer);
bool card_dev_block_write(CardDevice* device, uint32_t space, uint32_t offset, uint32_t bytes, const void* buffer);
// Whole 32-bit words between a buffer and a space, as the card's windows are meant to be
// accessed: a write stores the words that hold `bytes` (the bytes of the last word beyond
// `bytes` as zero), a read loads them and hands back exactly `bytes`, a check compares them with
// the buffer. On a memory space every word is one access of its own through the mapping (never
// merged, split or left out, as device memory needs); a write ends with a release fence, so the
// words are in place before a doorbell written after it, and a read or check begins with an
// acquire fence. An IO space takes one string transfer. False when not carried out (outside the
// space); a check also when the words differ.
bool card_dev_write_words(CardDevice* device, uint32_t space, uint32_t offset, const void* buffer, uint32_t bytes);
bool card_dev_read_words(CardDevice* device, uint32_t space, uint32_t offset, void* buffer, uint32_t bytes);
bool card_dev_words_equal(CardDevice* device, uint32_t space, uint32_t offset, const void* buffer, uint32_t bytes);
// Size of an active space in bytes, 0 when the card has no such space.
uint64_t card_dev_space_size(const CardDevice* device, uint32_t space);

// 1 enabled; 0 when already enabled (the first callback stays) or when refused.
int32_t card_dev_int_enable(CardDevice* device, CardIntCallback callback);
void card_dev_int_disable(CardDevice* device);
int32_t card_dev_int_enabled(const CardDevice* device);
void card_dev_set_index(CardDevice* device, uint32_t number);

// The callback the card layer passes to card_dev_int_enable: prints "g_dfMinus = <seconds since
// the card's last accepted interrupt>" on standard output, then drops an interrupt that comes
// within 1 ms of the card's last accepted one, else calls the card's user handler.
void card_int_callback(CardDevice* device);
// Its body, at a given performance-counter time in ns.
void card_int_dispatch(CardDevice* device, uint64_t now_ns);

}  // namespace mh::card
