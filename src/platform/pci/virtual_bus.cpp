/*
 * Runs a PCI bus inside the process, with simulated cards on one side and the host's driver handle
 * on the other. Plugged cards and fault switches sit in one mutex-guarded registry; cards are held
 * by shared pointer, so registrations and interrupt threads keep a card's memory alive after it is
 * unplugged. A host opens the driver, scans, reads the card's items, registers that same list, and
 * only then transfers data or enables interrupts. The choice between system bus and registry is
 * made when the driver opens, and later calls go to the native bus whenever that handle has one.
 * Interrupts travel through two counters in a shared page that host threads wait on.
 */
#include "platform/pci/virtual_bus.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pci/virtual_bus_system.h"
#include "platform/sync.h"

namespace mh::platform::pci {

namespace {

constexpr uint64_t kPage = 4096;

// Rounds up to whole pages: 1 gives 4096, 4096 stays 4096, 4097 gives 8192. The addition cannot
// wrap for card sizes, because resources_valid() caps them at 4 GiB.
uint64_t round_to_pages(uint64_t size) { return (size + kPage - 1) / kPage * kPage; }

// The mutex guards every other field and is not recursive, so code that holds it must read
// `faults` directly instead of calling faults().
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<CardPort>> cards;  // in bus order
    // Only counts up, so a card plugged in after another was removed gets a new slot number, not
    // the old one.
    uint32_t next_slot = 0;
    BusFaults faults;
    bool simulator_used = false;  // a card was plugged or a fault set in this process
};

// Built on first use: loading the library runs no initialiser.
Registry& registry() {
    static Registry r;
    return r;
}

// The virtual bus serves a process whose simulator has used it, or one the setting sends there.
bool virtual_bus_chosen() {
    // The setting wins over the simulator flag; any other value is treated as if it were unset.
    // The flag is never cleared, so unplugging the last card does not send later opens back to the
    // system's bus.
    const char* v = std::getenv("MOTIONHOST_PCI_BUS");
    if (v && std::strcmp(v, "virtual") == 0) return true;
    if (v && std::strcmp(v, "sysfs") == 0) return false;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return reg.simulator_used;
}

// Accepts BAR numbers 0 to 5 and sizes from 1 byte up to and including 4 GiB. An interrupt item's
// bar and size are ignored. The item limit is what lets card_info() fill its fixed array without a
// bounds check; a repeated BAR is caught later, in plug_card().
bool resources_valid(std::span<const CardResource> resources) {
    if (resources.size() > kMaxItems) return false;
    for (const CardResource& r : resources) {
        switch (r.type) {
            case kItemMemory:
            case kItemIo:
                if (r.bar >= kMaxBars || r.size == 0 || r.size > (uint64_t{1} << 32)) return false;
                break;
            case kItemInterrupt: break;
            default: return false;
        }
    }
    return true;
}

}  // namespace

// ---- card side ----

// The interrupt line, in shared memory so that a forked host waits on the same words.
struct CardPort::IrqPage {
    std::atomic<uint32_t> raised;     // interrupts raised so far
    std::atomic<uint32_t> sequence;   // bumped by every raise and every stop request: the word waited on
    std::atomic<uint32_t> listeners;  // interrupt threads enabled
};

CardPort::CardPort() = default;

// Runs when the last shared pointer goes, which may be long after unplug_card(), since
// registrations and interrupt threads hold one too. The interrupt page needs no destructor call,
// as it holds only atomics.
CardPort::~CardPort() {
    for (Space& s : spaces_) os::free_pages(s.pages);
    if (irq_space_) os::free_pages(irq_space_->pages);
}

const CardPort::Space* CardPort::find_space(uint32_t bar) const {
    for (const Space& s : spaces_)
        if (s.bar == bar) return &s;
    return nullptr;
}

uint8_t* CardPort::space(uint32_t bar) const {
    const Space* s = find_space(bar);
    return s ? s->pages.base : nullptr;
}

uint64_t CardPort::space_size(uint32_t bar) const {
    const Space* s = find_space(bar);
    return s ? s->size : 0;
}

void CardPort::raise_interrupt() {
    // The count goes up before the sequence: a waiter that sees the new sequence must also find
    // the new count, or it would go back to sleep with an interrupt pending. fetch_add returns the
    // old value, hence the + 1.
    const uint32_t count = irq_->raised.fetch_add(1, std::memory_order_acq_rel) + 1;
    irq_->sequence.fetch_add(1, std::memory_order_acq_rel);
    os::wake_all(&irq_->sequence);
    os::interrupt_raised(*this, count);
}

uint32_t CardPort::interrupts_raised() const { return irq_->raised.load(std::memory_order_acquire); }

uint32_t CardPort::interrupt_listeners() const { return irq_->listeners.load(std::memory_order_acquire); }

void CardPort::set_io_hook(IoHook hook) {
    std::lock_guard lock(hook_mutex_);
    hook_ = std::move(hook);
}

// Does not check offset and count against the space; transfer() does that before calling. A hook
// that returns false lets the access go on to the backing store, which then overwrites whatever
// the hook put into `units` on a read.
bool CardPort::io_access(uint32_t bar, uint64_t offset, uint32_t* units, uint32_t count, bool write) {
    IoHook hook;
    {
        // The hook is copied and then called without the lock, so it may itself call set_io_hook()
        // without deadlock. A hook that was just replaced can therefore still finish a call.
        std::lock_guard lock(hook_mutex_);
        hook = hook_;
    }
    if (hook && hook(bar, offset, units, count, write)) return true;
    const Space* s = find_space(bar);
    if (!s) return false;
    uint8_t* p = s->pages.base + offset;
    // An IO transfer moves whole 32-bit units, each one access as on the bus: the card's
    // firmware reads and writes the same words atomically, so an aligned unit is an atomic
    // access here too (a plain copy of a word the card loads at the same time is a data race).
    if ((reinterpret_cast<uintptr_t>(p) & 3) == 0) {
        auto* word = reinterpret_cast<uint32_t*>(p);
        for (uint32_t i = 0; i < count; ++i) {
            if (write) __atomic_store_n(word + i, units[i], __ATOMIC_RELEASE);
            else units[i] = __atomic_load_n(word + i, __ATOMIC_ACQUIRE);
        }
    } else if (write) {
        std::memcpy(p, units, count * 4u);
        std::atomic_thread_fence(std::memory_order_release);
    } else {
        std::atomic_thread_fence(std::memory_order_acquire);
        std::memcpy(units, p, count * 4u);
    }
    return true;
}

std::shared_ptr<CardPort> plug_card(uint32_t vendor, uint32_t device, std::span<const CardResource> resources) {
    if (!resources_valid(resources)) return nullptr;
    // The constructor is private and open to this function as a friend; std::make_shared could not
    // reach it.
    std::shared_ptr<CardPort> card(new CardPort());
    card->vendor_ = vendor;
    card->device_ = device;
    card->resources_.assign(resources.begin(), resources.end());
    for (const CardResource& r : resources) {
        if (r.type != kItemMemory && r.type != kItemIo) continue;
        // Returning early drops the only reference, so the destructor frees the spaces made so
        // far. The card is not in the registry yet and no host can have seen it.
        if (card->find_space(r.bar)) return nullptr;  // one item per BAR
        CardPort::Space s{r.bar, r.type, r.size, {}};
        if (!os::make_pages("motionhost-pci-bar", round_to_pages(r.size), s.pages)) return nullptr;
        card->spaces_.push_back(s);
    }
    card->irq_space_ = std::make_unique<CardPort::Space>(CardPort::Space{0, kItemNone, kPage, {}});
    if (!os::make_pages("motionhost-pci-irq", kPage, card->irq_space_->pages)) return nullptr;
    card->irq_ = new (card->irq_space_->pages.base) CardPort::IrqPage{};

    Registry& reg = registry();
    {
        std::lock_guard lock(reg.mutex);
        reg.simulator_used = true;
        // Slot number and list position are assigned under one lock, which keeps the list in slot
        // order when several threads plug cards.
        card->slot_ = PciSlot{1, reg.next_slot++, 0};
        reg.cards.push_back(card);
    }
    // Called after the lock is released, so that code reacting to the change can take the mutex
    // again, for example through plugged_cards().
    os::bus_changed();
    return card;
}

void unplug_card(const std::shared_ptr<CardPort>& card) {
    Registry& reg = registry();
    {
        std::lock_guard lock(reg.mutex);
        std::erase(reg.cards, card);
    }
    os::bus_changed();
}

std::vector<std::shared_ptr<CardPort>> plugged_cards() {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return reg.cards;
}

uint32_t plugged_count() {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return static_cast<uint32_t>(reg.cards.size());
}

// Replaces the whole set: a switch left at its default in `f` is turned off, even if an earlier
// call had set it.
void set_faults(const BusFaults& f) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.faults = f;
    reg.simulator_used = true;
}

BusFaults faults() {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return reg.faults;
}

// ---- driver side ----

struct Driver::Registration {
    std::shared_ptr<CardPort> card;
    CardInfo info;
    std::vector<std::pair<uint8_t*, uint64_t>> mappings;

    ~Registration() {
        for (auto& [p, len] : mappings) os::unmap(p, len);
    }
};

// The card reference keeps the interrupt page valid for as long as the thread may touch it.
// `thread` is declared last so that it is destroyed before that reference.
struct Driver::InterruptThread {
    uint32_t handle = 0;
    std::shared_ptr<CardPort> card;
    Thread thread;
};

Driver::Driver() = default;
Driver::~Driver() { close(); }

bool Driver::open() {
    // An open handle keeps the bus it chose; plugging in a simulated card later changes nothing
    // until close() and a new open().
    if (open_) return true;
    if (!virtual_bus_chosen()) {
        native_ = os::open_native_bus();
        open_ = native_ != nullptr;
        return open_;
    }
    if (faults().driver_open_fails) return false;
    open_ = true;
    return true;
}

void Driver::close() {
    if (native_) {
        native_->close();
        native_.reset();
        open_ = false;
        return;
    }
    // Handles are collected first because interrupt_disable() erases from `interrupts_`, which
    // would invalidate a running loop. Threads are stopped before the registrations go, since a
    // handler may use the mappings that these unmap.
    std::vector<uint32_t> handles;
    for (const auto& t : interrupts_) handles.push_back(t->handle);
    for (uint32_t h : handles) interrupt_disable(h);
    registrations_.clear();
    open_ = false;
}

uint32_t Driver::version() const {
    if (!open_) return 0;
    return native_ ? kDriverVersion : faults().driver_version;
}

uint32_t Driver::last_refusal() const { return native_ ? native_->last_refusal() : 0; }

const char* Driver::last_refusal_text() const { return os::refusal_text(last_refusal()); }

bool Driver::scan(uint32_t vendor, uint32_t device, ScanResult& out) const {
    // Cleared before any check, so a failed scan leaves a count of 0.
    std::memset(&out, 0, sizeof out);
    if (!open_) return false;
    if (native_) return native_->scan(vendor, device, out);
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (reg.faults.scan_fails) return false;
    for (const auto& card : reg.cards) {
        // Matches beyond the 32nd are left out and the scan still succeeds.
        if (out.count == kMaxScanCards) break;
        if (card->vendor_ == vendor && card->device_ == device) out.slots[out.count++] = card->slot_;
    }
    return true;
}

namespace {
// Returns an owning pointer, so the card stays valid for the caller even if it is unplugged once
// the lock is released.
std::shared_ptr<CardPort> find_card(const PciSlot& slot) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (const auto& card : reg.cards) {
        const PciSlot s = card->slot();
        if (s.bus == slot.bus && s.slot == slot.slot && s.function == slot.function) return card;
    }
    return nullptr;
}
}  // namespace

bool Driver::card_info(const PciSlot& slot, CardInfo& out) const {
    std::memset(&out, 0, sizeof out);
    if (!open_) return false;
    if (native_) return native_->card_info(slot, out);
    std::shared_ptr<CardPort> card = find_card(slot);
    if (!card) return false;
    out.slot = slot;
    out.item_count = static_cast<uint32_t>(card->resources_.size());
    for (uint32_t i = 0; i < out.item_count; ++i) {
        const CardResource& r = card->resources_[i];
        out.items[i].type = r.type;
        out.items[i].bar = r.bar;
        out.items[i].size = r.type == kItemInterrupt ? 0 : r.size;
        // The interrupt handle is the item's index plus one, so 0 can mean "none": an interrupt at
        // index 2 gets handle 3.
        out.items[i].interrupt = r.type == kItemInterrupt ? i + 1 : 0;
    }
    return true;
}

// The items must match the card's own list in number, order, type, BAR and size, so callers pass
// on what card_info() gave them. Only memory items get a mapping; IO items are reached through
// transfer().
bool Driver::register_card(CardInfo& info, uint32_t& card_handle) {
    card_handle = 0;
    if (native_) return native_->register_card(info, card_handle);
    if (!open_ || faults().registration_refused || info.item_count > kMaxItems) return false;
    std::shared_ptr<CardPort> card = find_card(info.slot);
    if (!card || info.item_count != card->resources_.size()) return false;
    auto reg = std::make_unique<Registration>();
    reg->card = card;
    for (uint32_t i = 0; i < info.item_count; ++i) {
        ResourceItem& item = info.items[i];
        const CardResource& r = card->resources_[i];
        if (item.type != r.type || (r.type != kItemInterrupt && (item.bar != r.bar || item.size != r.size)))
            return false;
        item.user_address = nullptr;
        if (r.type != kItemMemory) continue;
        const CardPort::Space* s = card->find_space(r.bar);
        uint8_t* p = os::map_again(s->pages);
        if (p == nullptr) return false;  // the registration's destructor unmaps what was mapped
        // Recorded with the page-rounded size, the length that has to be unmapped later, not the
        // item's own size.
        reg->mappings.emplace_back(p, s->pages.size);
        item.user_address = p;
    }
    reg->info = info;
    registrations_.push_back(std::move(reg));
    // The handle is the position plus one: the first registration gets 1, stored at index 0.
    card_handle = static_cast<uint32_t>(registrations_.size());
    return true;
}

// Null for 0, for a handle beyond the list, and for one already unregistered, whose slot is empty.
Driver::Registration* Driver::registration(uint32_t card_handle) const {
    if (card_handle == 0 || card_handle > registrations_.size()) return nullptr;
    return registrations_[card_handle - 1].get();
}

void Driver::unregister_card(uint32_t card_handle) {
    if (native_) return native_->unregister_card(card_handle);
    Registration* reg = registration(card_handle);
    if (!reg) return;
    std::vector<uint32_t> handles;
    for (const auto& t : interrupts_)
        if (t->card == reg->card) handles.push_back(t->handle);
    for (uint32_t h : handles) interrupt_disable(h);
    registrations_[card_handle - 1].reset();  // handles stay stable; the slot stays empty
}

bool Driver::transfer(uint32_t card_handle, uint32_t item, uint64_t offset, void* buffer, uint32_t bytes, bool write) {
    if (native_) return native_->transfer(card_handle, item, offset, buffer, bytes, write);
    const uint32_t units = (bytes + 3) / 4;
    auto fail = [&] {
        if (!write && buffer) std::memset(buffer, 0, bytes);
        return false;
    };
    Registration* reg = registration(card_handle);
    if (!reg || !buffer || item >= reg->info.item_count || reg->info.items[item].type != kItemIo) return fail();
    const ResourceItem& it = reg->info.items[item];
    // Testing the offset first keeps the subtraction from wrapping. Whole units must fit: in a
    // 256-byte item, 5 bytes at offset 252 need 2 units, and 8 is more than the 4 bytes left, so
    // the call fails.
    if (offset > it.size || uint64_t{units} * 4 > it.size - offset) return fail();
    // Must come before the write branch, where units - 1 would wrap for an empty transfer.
    if (units == 0) return true;
    uint32_t local[64];
    std::vector<uint32_t> heap;
    uint32_t* u = local;
    if (units > 64) {
        heap.resize(units);
        u = heap.data();
    }
    if (write) {
        // For 10 bytes there are 3 units; the copy fills two and a half of them, and this store
        // makes the last two bytes zero. A read copies back only the 10 bytes asked for.
        u[units - 1] = 0;  // the partial last unit goes out zero-padded
        std::memcpy(u, buffer, bytes);
    }
    if (!reg->card->io_access(it.bar, offset, u, units, write)) return fail();
    if (!write) std::memcpy(buffer, u, bytes);
    return true;
}

uint32_t Driver::interrupt_enable(uint32_t card_handle, uint32_t interrupt, InterruptHandler handler, void* context) {
    if (native_) return native_->interrupt_enable(card_handle, interrupt, handler, context);
    Registration* reg = registration(card_handle);
    if (!reg || !handler || faults().interrupt_refused) return 0;
    bool found = false;
    for (uint32_t i = 0; i < reg->info.item_count; ++i)
        found |= reg->info.items[i].type == kItemInterrupt && reg->info.items[i].interrupt == interrupt;
    if (!found) return 0;
    auto t = std::make_unique<InterruptThread>();
    t->card = reg->card;
    // Shared by all drivers in the process, so thread handles of two drivers do not collide.
    static std::atomic<uint32_t> next_handle{0};
    t->handle = next_handle.fetch_add(1) + 1;
    CardPort::IrqPage* page = reg->card->irq_;
    // Interrupts raised from here on are delivered, even before the thread first runs.
    const uint32_t seen_at_enable = page->raised.load(std::memory_order_acquire);
    // Counted only after the starting count is read: a card that waits for a listener and then
    // raises is sure to be noticed.
    page->listeners.fetch_add(1, std::memory_order_acq_rel);
    const bool started = t->thread.start([page, handler, context, seen_at_enable](Thread& self) {
        uint32_t seen = seen_at_enable;
        while (!self.stop_requested()) {
            // The sequence is read before the stop flag and the count. Anything that changes after
            // this point also moves the sequence, so wait_while() does not sleep on the old value
            // and no wake-up is missed.
            const uint32_t seq = page->sequence.load(std::memory_order_acquire);
            if (self.stop_requested()) break;
            const uint32_t now = page->raised.load(std::memory_order_acquire);
            // Compares for difference only: if the count went from 5 to 8, the handler runs once
            // and 8 becomes the new mark.
            if (now != seen) {
                seen = now;  // interrupts that came while the last handler ran are lost
                handler(context);
                continue;
            }
            os::wait_while(&page->sequence, seq, 200);
        }
    });
    if (!started) {
        // Takes back the listener counted above, since no thread will run.
        page->listeners.fetch_sub(1, std::memory_order_acq_rel);
        return 0;
    }
    const uint32_t handle = t->handle;
    interrupts_.push_back(std::move(t));
    return handle;
}

void Driver::interrupt_disable(uint32_t thread_handle) {
    if (native_) return native_->interrupt_disable(thread_handle);
    auto it =
        std::find_if(interrupts_.begin(), interrupts_.end(), [&](const auto& t) { return t->handle == thread_handle; });
    if (it == interrupts_.end()) return;
    InterruptThread& t = **it;
    CardPort::IrqPage* page = t.card->irq_;
    // The stop flag is set before the sequence is bumped, so a thread woken by the bump finds the
    // request instead of waiting again.
    t.thread.request_stop();
    page->sequence.fetch_add(1, std::memory_order_acq_rel);
    os::wake_all(&page->sequence);
    // Joining here would make the thread wait for itself. The entry stays in the list and still
    // counts as a listener until that later join.
    if (t.thread.is_current())
        return;  // asked from its own handler: it ends after the handler returns; a later close joins it
    t.thread.join();
    page->listeners.fetch_sub(1, std::memory_order_acq_rel);
    interrupts_.erase(it);
}

// The qualified name matters: a plain spin_pause() would find this function and recurse. The same
// holds for yield_processor().
void spin_pause() { platform::spin_pause(); }

void yield_processor() { platform::yield_processor(); }

}  // namespace mh::platform::pci
