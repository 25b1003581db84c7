/*
 * Plugs a simulated card into the virtual bus and serves its mailbox from a thread of its own.
 * That thread polls the doorbell, copies the request out, checks it, passes it to the firmware
 * model and writes the reply before the reply flag. Host accesses to IO windows also go through
 * io_hook(), which records control writes and plays the access faults. Tests change faults and CRC
 * mode while the thread runs, so these sit behind a mutex or in atomics, and the thread must be
 * joined before the port is released.
 */
#include "card/pci_card.h"

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

namespace mh::sim {

namespace pci = mh::platform::pci;

namespace {

constexpr uint32_t kStuckDoorbell = 0xDEAD;
constexpr uint16_t kInfoQuery = 1043;
constexpr uint16_t kInfoQueryLength = 6;

// CRC-16/XMODEM as the card reckons it, independent of the host's code: a byte table built
// here from the bit-by-bit definition, so a long request costs the card little.
uint16_t crc_of_byte(uint8_t value) {
    // For value 1 the set bit reaches the top after seven shifts, and the eighth shifts it out and
    // leaves 0x1021, so entry 1 of the table is 0x1021.
    uint16_t crc = static_cast<uint16_t>(value << 8);
    for (int b = 0; b < 8; ++b)
        crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    return crc;
}

// Acquire here pairs with release in store_word: whoever sees a flag also sees the data written
// before it. The address must be aligned to four bytes.
uint32_t load_word(const uint8_t* p) { return __atomic_load_n(reinterpret_cast<const uint32_t*>(p), __ATOMIC_ACQUIRE); }
void store_word(uint8_t* p, uint32_t v) { __atomic_store_n(reinterpret_cast<uint32_t*>(p), v, __ATOMIC_RELEASE); }

}  // namespace

uint16_t card_side_crc(const uint8_t* data, size_t length) {
    // Built on the first call; the language makes initialisation of a local static safe across
    // threads.
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) t[i] = crc_of_byte(static_cast<uint8_t>(i));
        return t;
    }();
    // Starts from 0 with no final inversion, so empty data gives 0 and the ASCII digits 1 to 9
    // give 0x31C3.
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

// The reply flag lies beyond the longest request even with two CRC bytes added: for 0x800 the
// request ends at 4 + 1254 = 1258 and the flag is at 1500. Sizes not listed get the layout of the
// smallest window.
MailboxLayout mailbox_layout(uint32_t window_size) {
    switch (window_size) {
        case 0x800:
        case 0x1000: return {4, 1252, 1500};
        case 0x4000:
        case 0x400000: return {4, 3996, 8192};
        default: return {4, 446, 512};
    }
}

SimPciCard::SimPciCard(const SimPciCardConfig& config)
    : config_(config), layout_(mailbox_layout(config.window_size)), crc_mode_(config.crc_mode) {
    std::vector<pci::CardResource> resources;
    resources.push_back({config.mailbox_io ? pci::kItemIo : pci::kItemMemory, 0, config.window_size});
    resources.push_back({config.control_io ? pci::kItemIo : pci::kItemMemory, 1, config.control_size});
    resources.push_back({pci::kItemMemory, 2, config.register_size});
    for (uint32_t i = 0; i < config.interrupt_items; ++i) resources.push_back({pci::kItemInterrupt, 0, 0});
    port_ = pci::plug_card(config.vendor, config.device, resources);
    if (!port_) return;
    // The hook is in place before the firmware thread starts. It captures this, which is why
    // unplug() has to remove it.
    port_->set_io_hook([this](uint32_t bar, uint64_t offset, uint32_t* units, uint32_t count, bool write) {
        return io_hook(bar, offset, units, count, write);
    });
    if (config.run_firmware) start_firmware();
}

SimPciCard::~SimPciCard() { unplug(); }

// The order matters: the thread reads the mailbox through port_, so it is joined first; then the
// hook is removed, and only then is the port given up. A repeated call, as from the destructor,
// finds nothing left to do.
void SimPciCard::unplug() {
    stop_firmware();
    if (port_) {
        port_->set_io_hook(nullptr);
        pci::unplug_card(port_);
        port_.reset();
    }
}

void SimPciCard::set_faults(const MailboxFaults& faults) {
    std::lock_guard lock(faults_mutex_);
    faults_ = faults;
}

MailboxFaults SimPciCard::faults() const {
    std::lock_guard lock(faults_mutex_);
    return faults_;
}

uint8_t* SimPciCard::mailbox() const { return port_ ? port_->space(0) : nullptr; }
uint8_t* SimPciCard::registers() const { return port_ ? port_->space(2) : nullptr; }

// The word accessors do not test for a missing port, so the card must be plugged, and offsets must
// be multiples of four.
uint32_t SimPciCard::mailbox_word(uint32_t offset) const { return load_word(mailbox() + offset); }
void SimPciCard::set_mailbox_word(uint32_t offset, uint32_t value) { store_word(mailbox() + offset, value); }
uint32_t SimPciCard::control_word(uint32_t offset) const { return load_word(port_->space(1) + offset); }
std::vector<std::pair<uint32_t, uint32_t>> SimPciCard::control_writes() const {
    std::lock_guard lock(control_mutex_);
    return control_writes_;
}

uint32_t SimPciCard::register_word(uint32_t offset) const { return load_word(registers() + offset); }
void SimPciCard::set_register_word(uint32_t offset, uint32_t value) { store_word(registers() + offset, value); }
void SimPciCard::set_mailbox_double(uint32_t offset, double value) {
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(mailbox() + offset, &value, sizeof value);
}

void SimPciCard::raise_interrupt() {
    if (port_) port_->raise_interrupt();
}

void SimPciCard::start_firmware() {
    // A thread that is running or not yet joined is left alone, so a second start does nothing.
    // Resetting stop_ is what allows a start after a stop.
    if (thread_.joinable() || !port_) return;
    stop_ = false;
    thread_ = std::thread([this] { firmware_loop(); });
}

// Must not be called from a command handler: handlers run on the firmware thread, which would then
// be joining itself.
void SimPciCard::stop_firmware() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void SimPciCard::firmware_loop() {
    uint32_t idle = 0;
    while (!stop_.load(std::memory_order_acquire)) {
        // An instant acknowledge has already put 0 in the doorbell word, so that request is known
        // only from rung_. Otherwise the word itself is polled, and under the busy fault it stays
        // set until the fault is lifted and the request is served.
        const bool rung = rung_.exchange(false) || (mailbox_word(0) & 0xFFFF) == kDoorbellSet;
        if (rung && !faults().busy) {
            serve_one();
            idle = 0;
            continue;
        }
        // Spin a while after activity (a host sends request after request), then doze.
        if (++idle < 20000) pci::spin_pause();
        else std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void SimPciCard::serve_one() {
    MailboxFaults f;
    {
        std::lock_guard lock(faults_mutex_);
        // One snapshot governs the whole request. It is taken before the counts run down, so
        // no_reply = 1 silences this request and the next one is answered. The CRC error count
        // drops even for a request whose CRC is not checked.
        f = faults_;
        if (faults_.no_reply) --faults_.no_reply;
        if (faults_.crc_error) --faults_.crc_error;
    }
    ++taken_;
    uint8_t* m = mailbox();
    set_mailbox_word(0, 0);  // acknowledge: the mailbox is free for the host again

    const bool crc = crc_mode_.load();
    // The layout's limit excludes the CRC, so in CRC mode a 0x800 window takes a length word of up
    // to 1254.
    const uint32_t limit = layout_.request_limit + (crc ? 2 : 0);
    const uint16_t length = static_cast<uint16_t>(m[layout_.request_offset] | (m[layout_.request_offset + 1] << 8));
    const uint16_t command =
        static_cast<uint16_t>(m[layout_.request_offset + 2] | (m[layout_.request_offset + 3] << 8));
    // The copy is capped at the limit, so a length word of 65535 does not read beyond the request
    // area. Such a request is then refused below.
    std::vector<uint8_t> request(m + layout_.request_offset,
                                 m + layout_.request_offset + std::min<uint32_t>(length, limit));
    std::vector<uint8_t> reply;
    // A plain information query passes in CRC mode too: it is the host's first question.
    const bool checked = crc && !(length == kInfoQueryLength && command == kInfoQuery);
    // Six header bytes, plus two for the CRC. Past the range check the copy holds exactly length
    // bytes, which the CRC indexing relies on.
    const uint32_t minimum = checked ? 8 : 6;
    if (length < minimum || length > limit) {
        firmware_.record(request);
        reply = CardFirmwareModel::status_reply(request, kCardStatusBadRequest);
    } else if (checked) {
        // The CRC covers the packet with its length word still counting no CRC bytes.
        std::vector<uint8_t> packet(request.begin(), request.end() - 2);
        // A 10-byte request arrives with length 12 and is restored to 10. Handlers therefore see
        // the same length in both modes, which matters where they compare it exactly, as
        // ParamStore::handle_get does.
        packet[0] = static_cast<uint8_t>(length - 2);
        packet[1] = static_cast<uint8_t>((length - 2) >> 8);
        const uint16_t sent = static_cast<uint16_t>(request[length - 2] | (request[length - 1] << 8));
        if (f.crc_error || card_side_crc(packet.data(), packet.size()) != sent) {
            firmware_.record(packet);
            reply = CardFirmwareModel::status_reply(packet, kCardStatusRequestCrc);
        } else {
            ++crc_taken_;
            reply = firmware_.handle(packet);
        }
    } else {
        reply = firmware_.handle(request);
    }
    // Bytes 8 to 11 of the reply hold the status, and zero means success.
    const bool answered = reply.size() >= 12 && (reply[8] | reply[9] | reply[10] | reply[11]) == 0;
    // Switched before the reply is released, so a host that has seen the answer finds CRC checking
    // already on. It is switched on even when no_reply then drops the answer.
    if (config_.crc_after_info && command == kInfoQuery && answered) crc_mode_ = true;
    if (f.no_reply) return;
    // Waits in steps of 1 ms so that stopping the thread is not held up by a long delay. The reply
    // is still written after an early end, while the port is still there.
    for (uint32_t waited = 0; waited < f.reply_delay_ms && !stop_; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The reply must fit the window behind the flag word.
    const uint32_t room = config_.window_size - (layout_.reply_flag + 4);
    if (reply.size() > room) {
        reply.resize(room);
        reply[0] = static_cast<uint8_t>(room);
        reply[1] = static_cast<uint8_t>(room >> 8);
    }
    // Comes after the cut so that the forced length stands. Only the length word changes; the
    // resize gives an empty reply the two bytes it needs.
    if (f.reply_length) {
        reply.resize(std::max<size_t>(reply.size(), 2));
        reply[0] = static_cast<uint8_t>(f.reply_length);
        reply[1] = static_cast<uint8_t>(f.reply_length >> 8);
    }
    // Held until the flag is set, so models sharing this mutex cannot write between the reply and
    // its flag.
    std::lock_guard window(*window_mutex_);
    std::memcpy(m + layout_.reply_flag + 4, reply.data(), reply.size());
    set_mailbox_word(layout_.reply_flag, kDoorbellSet);  // only after the reply is in place
}

// Returning true means the access was dealt with here; false leaves it to take its normal course.
bool SimPciCard::io_hook(uint32_t bar, uint64_t offset, uint32_t* units, uint32_t count, bool write) {
    // An empty access has no units[0] for the tests below to read.
    if (count == 0) return false;
    const MailboxFaults f = faults();
    if (bar == 1) {
        if (write) {
            // Recorded before the stuck fault is considered, so tests also see writes that did not
            // latch. Units are four bytes apart.
            std::lock_guard lock(control_mutex_);
            for (uint32_t i = 0; i < count; ++i)
                control_writes_.emplace_back(static_cast<uint32_t>(offset + 4u * i), units[i]);
        }
        return write && f.control_stuck;  // a stuck register swallows the write
    }
    if (bar != 0) return false;
    uint8_t* m = mailbox();
    if (write && offset == 0 && (units[0] & 0xFFFF) == kDoorbellSet) {
        // Tested before instant_ack, so with both faults set the request is never rung.
        if (f.doorbell_stuck) {
            store_word(m, kStuckDoorbell);
            return true;
        }
        if (f.instant_ack) {
            store_word(m, 0);
            rung_ = true;
            return true;
        }
    }
    // Decided by where the read starts, from the request offset up to the reply flag, so reads of
    // the doorbell and of the reply stay unaltered.
    if (!write && f.readback_corrupt && offset >= layout_.request_offset && offset < layout_.reply_flag) {
        std::memcpy(units, m + offset, count * 4u);
        // Only the first unit changes: an information query's first word 0x04130006 reads back as
        // 0x04930006, a different command.
        units[0] ^= 0x00800000u;  // a bit of the request lost on the way back
        return true;
    }
    return false;
}

}  // namespace mh::sim
