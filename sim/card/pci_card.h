// A simulated card in a PCI slot of the virtual bus, with the resources of a real one: BAR0 the
// mailbox window (0x400, 0x800, 0x1000, 0x4000 or 0x400000 bytes), BAR1 the control registers,
// BAR2 the register window, and one interrupt. Its firmware thread runs the mailbox from the
// card's side: it sees the doorbell, acknowledges it by writing 0, checks the request's CRC (or
// takes the request as the host verified it), asks the command side for the answer, writes the
// reply and only then sets the reply flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "card/firmware_model.h"
#include "platform/pci/virtual_bus.h"

namespace mh::sim {

inline constexpr uint32_t kCardVendor = 0x1234;
inline constexpr uint32_t kCardDevice = 0xB64C;
inline constexpr uint32_t kDoorbellSet = 0xFEFE;

// The mailbox as the card lays it out in BAR0, by window size.
struct MailboxLayout {
    uint32_t request_offset;  // request packet; the doorbell is the word at 0
    uint32_t request_limit;   // longest request (length word)
    uint32_t reply_flag;      // reply flag word R; the reply packet follows at R + 4
};
MailboxLayout mailbox_layout(uint32_t window_size);

// CRC-16/XMODEM as the card reckons it (request CRCs, chunk CRCs of file transfers).
uint16_t card_side_crc(const uint8_t* data, size_t length);

struct SimPciCardConfig {
    uint32_t vendor = kCardVendor;
    uint32_t device = kCardDevice;
    uint32_t window_size = 0x800;
    bool crc_mode = false;  // requests carry a CRC-16/XMODEM instead of being read back
    // The card turns CRC checking on once it has answered the information query (1043), as newer
    // firmware does. A plain information query is taken in either mode: it is how a host that
    // does not know the card's mode yet finds out.
    bool crc_after_info = false;
    bool mailbox_io = false;  // BAR0 as IO ports instead of memory (the access faults need it)
    bool control_io = true;   // BAR1 as IO ports
    uint32_t control_size = 0x80;
    uint32_t register_size = 0x10000;
    uint32_t interrupt_items = 1;  // 0 or 2 make a card the device layer must refuse
    bool run_firmware = true;
};

// Faults of the mailbox side. Counts apply to the next requests and run down; flags stay.
struct MailboxFaults {
    uint32_t no_reply = 0;          // acknowledged, never answered
    uint32_t reply_delay_ms = 0;    // every reply comes this late
    bool busy = false;              // the doorbell is never acknowledged
    bool doorbell_stuck = false;    // a written 0xFEFE does not latch (reads 0xDEAD); IO mailbox only
    bool instant_ack = false;       // the doorbell reads 0 right after it is rung; IO mailbox only
    bool readback_corrupt = false;  // reads of the request area come back altered; IO mailbox only
    uint32_t reply_length = 0;      // non-zero: the reply length word says this, whatever was written
    uint32_t crc_error = 0;         // the request's CRC is taken as wrong
    bool control_stuck = false;     // writes to the control registers do not latch; IO control only
};

class SimPciCard {
public:
    explicit SimPciCard(const SimPciCardConfig& config = {});
    ~SimPciCard();
    SimPciCard(const SimPciCard&) = delete;
    SimPciCard& operator=(const SimPciCard&) = delete;

    // False when the bus refused the card (its resources were not valid).
    bool plugged() const { return port_ != nullptr; }
    void unplug();
    const SimPciCardConfig& config() const { return config_; }
    CardFirmwareModel& firmware() { return firmware_; }
    const std::shared_ptr<platform::pci::CardPort>& port() const { return port_; }

    void set_faults(const MailboxFaults& faults);
    MailboxFaults faults() const;

    // The card's side of its windows.
    uint32_t mailbox_word(uint32_t offset) const;
    void set_mailbox_word(uint32_t offset, uint32_t value);
    uint8_t* mailbox() const;
    uint8_t* registers() const;
    uint32_t control_word(uint32_t offset) const;
    // Host writes to the control registers (BAR1 as IO ports), in order: (offset, value).
    std::vector<std::pair<uint32_t, uint32_t>> control_writes() const;
    // The register window (BAR2) and 64-bit values in the mailbox window, as the card's own
    // firmware would keep them.
    uint32_t register_word(uint32_t offset) const;
    void set_register_word(uint32_t offset, uint32_t value);
    void set_mailbox_double(uint32_t offset, double value);
    // Requests taken from the mailbox so far (including refused ones), and those of them that
    // carried a valid CRC.
    uint64_t requests_taken() const { return taken_.load(); }
    uint64_t crc_requests() const { return crc_taken_.load(); }
    // Whether requests must carry a CRC now.
    bool crc_mode() const { return crc_mode_.load(); }
    void set_crc_mode(bool on) { crc_mode_ = on; }

    // Held while the card writes a reply into its mailbox window: the models that mirror
    // registers into the free part of window 0 take it too, so they never write into a reply.
    std::shared_ptr<std::mutex> window_mutex() const { return window_mutex_; }

    void raise_interrupt();

    void start_firmware();
    void stop_firmware();

private:
    void firmware_loop();
    void serve_one();
    bool io_hook(uint32_t bar, uint64_t offset, uint32_t* units, uint32_t count, bool write);

    SimPciCardConfig config_;
    MailboxLayout layout_;
    std::shared_ptr<platform::pci::CardPort> port_;
    CardFirmwareModel firmware_;
    mutable std::mutex faults_mutex_;
    std::shared_ptr<std::mutex> window_mutex_ = std::make_shared<std::mutex>();
    MailboxFaults faults_;
    mutable std::mutex control_mutex_;
    std::vector<std::pair<uint32_t, uint32_t>> control_writes_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> rung_{false};  // doorbell taken by an instant acknowledge
    std::atomic<uint64_t> taken_{0};
    std::atomic<uint64_t> crc_taken_{0};
    std::atomic<bool> crc_mode_{false};
    std::thread thread_;
};

}  // namespace mh::sim
