#include "platform/pci/virtual_bus.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pci/linux/sysfs_bus.h"
#include "platform/sync.h"

namespace mh::platform::pci {

namespace {

constexpr uint64_t kPage = 4096;

uint64_t round_to_pages(uint64_t size) { return (size + kPage - 1) / kPage * kPage; }

// A zero-filled shared memory object of `size` bytes and its mapping in this process.
bool make_shared_memory(const char* name, uint64_t size, int& fd, uint8_t*& base) {
    fd = static_cast<int>(syscall(SYS_memfd_create, name, MFD_CLOEXEC));
    if (fd < 0)
        return false;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        fd = -1;
        return false;
    }
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        fd = -1;
        return false;
    }
    base = static_cast<uint8_t*>(p);
    return true;
}

// Shared futex (not PRIVATE): the waiters may be in a forked process.
void futex_wait(std::atomic<uint32_t>* word, uint32_t expected, uint32_t timeout_ms) {
    timespec ts{static_cast<time_t>(timeout_ms / 1000), static_cast<long>(timeout_ms % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT, expected, &ts, nullptr, 0);
}

void futex_wake_all(std::atomic<uint32_t>* word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<CardPort>> cards;  // in bus order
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
    const char* v = std::getenv("MOTIONHOST_PCI_BUS");
    if (v && std::strcmp(v, "virtual") == 0)
        return true;
    if (v && std::strcmp(v, "sysfs") == 0)
        return false;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return reg.simulator_used;
}

bool resources_valid(std::span<const CardResource> resources) {
    if (resources.size() > kMaxItems)
        return false;
    for (const CardResource& r : resources) {
        switch (r.type) {
        case kItemMemory:
        case kItemIo:
            if (r.bar >= kMaxBars || r.size == 0 || r.size > (uint64_t{1} << 32))
                return false;
            break;
        case kItemInterrupt:
            break;
        default:
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- card side ----

struct CardPort::Space {
    uint32_t bar;
    uint32_t type;
    uint64_t size;
    uint64_t mapped;
    int fd;
    uint8_t* base;
};

// The interrupt line, in shared memory so that a forked host waits on the same words.
struct CardPort::IrqPage {
    std::atomic<uint32_t> raised;     // interrupts raised so far
    std::atomic<uint32_t> sequence;   // bumped by every raise and every stop request: the futex word
    std::atomic<uint32_t> listeners;  // interrupt threads enabled
};

CardPort::~CardPort() {
    for (Space& s : spaces_) {
        munmap(s.base, s.mapped);
        ::close(s.fd);
    }
    if (irq_)
        munmap(irq_, kPage);
    if (irq_fd_ >= 0)
        ::close(irq_fd_);
    if (uio_master_ >= 0)
        ::close(uio_master_);
    if (uio_slave_ >= 0)
        ::close(uio_slave_);
}

const CardPort::Space* CardPort::find_space(uint32_t bar) const {
    for (const Space& s : spaces_)
        if (s.bar == bar)
            return &s;
    return nullptr;
}

uint8_t* CardPort::space(uint32_t bar) const {
    const Space* s = find_space(bar);
    return s ? s->base : nullptr;
}

uint64_t CardPort::space_size(uint32_t bar) const {
    const Space* s = find_space(bar);
    return s ? s->size : 0;
}

void CardPort::raise_interrupt() {
    const uint32_t count = irq_->raised.fetch_add(1, std::memory_order_acq_rel) + 1;
    irq_->sequence.fetch_add(1, std::memory_order_acq_rel);
    futex_wake_all(&irq_->sequence);
    if (uio_master_ >= 0) {
        // What a read of /dev/uioK gives: the count of interrupts so far. A host that does not
        // read loses it, as the line stays masked until the host unmasks it.
        [[maybe_unused]] const ssize_t n = ::write(uio_master_, &count, sizeof count);
    }
}

uint32_t CardPort::uio_unmasks() {
    if (uio_master_ < 0)
        return 0;
    uint8_t buffer[256];
    ssize_t n;
    while ((n = ::read(uio_master_, buffer, sizeof buffer)) > 0)
        uio_bytes_ += static_cast<uint64_t>(n);
    return static_cast<uint32_t>(uio_bytes_ / 4);
}

uint32_t CardPort::interrupts_raised() const { return irq_->raised.load(std::memory_order_acquire); }

uint32_t CardPort::interrupt_listeners() const { return irq_->listeners.load(std::memory_order_acquire); }

void CardPort::set_io_hook(IoHook hook) {
    std::lock_guard lock(hook_mutex_);
    hook_ = std::move(hook);
}

bool CardPort::io_access(uint32_t bar, uint64_t offset, uint32_t* units, uint32_t count, bool write) {
    IoHook hook;
    {
        std::lock_guard lock(hook_mutex_);
        hook = hook_;
    }
    if (hook && hook(bar, offset, units, count, write))
        return true;
    const Space* s = find_space(bar);
    if (!s)
        return false;
    uint8_t* p = s->base + offset;
    if (write) {
        std::memcpy(p, units, count * 4u);
        std::atomic_thread_fence(std::memory_order_release);
    } else {
        std::atomic_thread_fence(std::memory_order_acquire);
        std::memcpy(units, p, count * 4u);
    }
    return true;
}

namespace {
void mirror_bus();
}

std::shared_ptr<CardPort> plug_card(uint32_t vendor, uint32_t device, std::span<const CardResource> resources) {
    if (!resources_valid(resources))
        return nullptr;
    std::shared_ptr<CardPort> card(new CardPort());
    card->vendor_ = vendor;
    card->device_ = device;
    card->resources_.assign(resources.begin(), resources.end());
    for (const CardResource& r : resources) {
        if (r.type != kItemMemory && r.type != kItemIo)
            continue;
        if (card->find_space(r.bar))
            return nullptr;  // one item per BAR
        CardPort::Space s{r.bar, r.type, r.size, round_to_pages(r.size), -1, nullptr};
        if (!make_shared_memory("motionhost-pci-bar", s.mapped, s.fd, s.base))
            return nullptr;
        card->spaces_.push_back(s);
    }
    uint8_t* page = nullptr;
    if (!make_shared_memory("motionhost-pci-irq", kPage, card->irq_fd_, page))
        return nullptr;
    card->irq_ = new (page) CardPort::IrqPage{};

    Registry& reg = registry();
    {
        std::lock_guard lock(reg.mutex);
        reg.simulator_used = true;
        card->slot_ = PciSlot{1, reg.next_slot++, 0};
        reg.cards.push_back(card);
    }
    mirror_bus();
    return card;
}

void unplug_card(const std::shared_ptr<CardPort>& card) {
    Registry& reg = registry();
    {
        std::lock_guard lock(reg.mutex);
        std::erase(reg.cards, card);
    }
    mirror_bus();
}

uint32_t plugged_count() {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    return static_cast<uint32_t>(reg.cards.size());
}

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
        for (auto& [p, len] : mappings)
            munmap(p, len);
    }
};

struct Driver::InterruptThread {
    uint32_t handle = 0;
    std::shared_ptr<CardPort> card;
    Thread thread;
};

Driver::Driver() = default;
Driver::~Driver() { close(); }

bool Driver::open() {
    if (open_)
        return true;
    if (!virtual_bus_chosen()) {
        sysfs_ = std::make_unique<sysfs::SysfsDriver>();
        open_ = true;
        return true;
    }
    if (faults().driver_open_fails)
        return false;
    open_ = true;
    return true;
}

void Driver::close() {
    if (sysfs_) {
        sysfs_->close();
        sysfs_.reset();
        open_ = false;
        return;
    }
    std::vector<uint32_t> handles;
    for (const auto& t : interrupts_)
        handles.push_back(t->handle);
    for (uint32_t h : handles)
        interrupt_disable(h);
    registrations_.clear();
    open_ = false;
}

uint32_t Driver::version() const {
    if (!open_)
        return 0;
    return sysfs_ ? kDriverVersion : faults().driver_version;
}

uint32_t Driver::last_refusal() const { return sysfs_ ? static_cast<uint32_t>(sysfs_->last_refusal()) : 0; }

const char* Driver::last_refusal_text() const {
    return sysfs::refusal_text(sysfs_ ? sysfs_->last_refusal() : sysfs::Refusal::kNone);
}

bool Driver::scan(uint32_t vendor, uint32_t device, ScanResult& out) const {
    std::memset(&out, 0, sizeof out);
    if (!open_)
        return false;
    if (sysfs_)
        return sysfs_->scan(vendor, device, out);
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (reg.faults.scan_fails)
        return false;
    for (const auto& card : reg.cards) {
        if (out.count == kMaxScanCards)
            break;
        if (card->vendor_ == vendor && card->device_ == device)
            out.slots[out.count++] = card->slot_;
    }
    return true;
}

namespace {
std::shared_ptr<CardPort> find_card(const PciSlot& slot) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (const auto& card : reg.cards) {
        const PciSlot s = card->slot();
        if (s.bus == slot.bus && s.slot == slot.slot && s.function == slot.function)
            return card;
    }
    return nullptr;
}
}  // namespace

bool Driver::card_info(const PciSlot& slot, CardInfo& out) const {
    std::memset(&out, 0, sizeof out);
    if (!open_)
        return false;
    if (sysfs_)
        return sysfs_->card_info(slot, out);
    std::shared_ptr<CardPort> card = find_card(slot);
    if (!card)
        return false;
    out.slot = slot;
    out.item_count = static_cast<uint32_t>(card->resources_.size());
    for (uint32_t i = 0; i < out.item_count; ++i) {
        const CardResource& r = card->resources_[i];
        out.items[i].type = r.type;
        out.items[i].bar = r.bar;
        out.items[i].size = r.type == kItemInterrupt ? 0 : r.size;
        out.items[i].interrupt = r.type == kItemInterrupt ? i + 1 : 0;
    }
    return true;
}

bool Driver::register_card(CardInfo& info, uint32_t& card_handle) {
    card_handle = 0;
    if (sysfs_)
        return sysfs_->register_card(info, card_handle);
    if (!open_ || faults().registration_refused || info.item_count > kMaxItems)
        return false;
    std::shared_ptr<CardPort> card = find_card(info.slot);
    if (!card || info.item_count != card->resources_.size())
        return false;
    auto reg = std::make_unique<Registration>();
    reg->card = card;
    for (uint32_t i = 0; i < info.item_count; ++i) {
        ResourceItem& item = info.items[i];
        const CardResource& r = card->resources_[i];
        if (item.type != r.type || (r.type != kItemInterrupt && (item.bar != r.bar || item.size != r.size)))
            return false;
        item.user_address = nullptr;
        if (r.type != kItemMemory)
            continue;
        const CardPort::Space* s = card->find_space(r.bar);
        void* p = mmap(nullptr, s->mapped, PROT_READ | PROT_WRITE, MAP_SHARED, s->fd, 0);
        if (p == MAP_FAILED)
            return false;  // the registration's destructor unmaps what was mapped
        reg->mappings.emplace_back(static_cast<uint8_t*>(p), s->mapped);
        item.user_address = static_cast<uint8_t*>(p);
    }
    reg->info = info;
    registrations_.push_back(std::move(reg));
    card_handle = static_cast<uint32_t>(registrations_.size());
    return true;
}

Driver::Registration* Driver::registration(uint32_t card_handle) const {
    if (card_handle == 0 || card_handle > registrations_.size())
        return nullptr;
    return registrations_[card_handle - 1].get();
}

void Driver::unregister_card(uint32_t card_handle) {
    if (sysfs_)
        return sysfs_->unregister_card(card_handle);
    Registration* reg = registration(card_handle);
    if (!reg)
        return;
    std::vector<uint32_t> handles;
    for (const auto& t : interrupts_)
        if (t->card == reg->card)
            handles.push_back(t->handle);
    for (uint32_t h : handles)
        interrupt_disable(h);
    registrations_[card_handle - 1].reset();  // handles stay stable; the slot stays empty
}

bool Driver::transfer(uint32_t card_handle, uint32_t item, uint64_t offset, void* buffer, uint32_t bytes,
                      bool write) {
    if (sysfs_)
        return sysfs_->transfer(card_handle, item, offset, buffer, bytes, write);
    const uint32_t units = (bytes + 3) / 4;
    auto fail = [&] {
        if (!write && buffer)
            std::memset(buffer, 0, bytes);
        return false;
    };
    Registration* reg = registration(card_handle);
    if (!reg || !buffer || item >= reg->info.item_count || reg->info.items[item].type != kItemIo)
        return fail();
    const ResourceItem& it = reg->info.items[item];
    if (offset > it.size || uint64_t{units} * 4 > it.size - offset)
        return fail();
    if (units == 0)
        return true;
    uint32_t local[64];
    std::vector<uint32_t> heap;
    uint32_t* u = local;
    if (units > 64) {
        heap.resize(units);
        u = heap.data();
    }
    if (write) {
        u[units - 1] = 0;  // the partial last unit goes out zero-padded
        std::memcpy(u, buffer, bytes);
    }
    if (!reg->card->io_access(it.bar, offset, u, units, write))
        return fail();
    if (!write)
        std::memcpy(buffer, u, bytes);
    return true;
}

uint32_t Driver::interrupt_enable(uint32_t card_handle, uint32_t interrupt, InterruptHandler handler,
                                  void* context) {
    if (sysfs_)
        return sysfs_->interrupt_enable(card_handle, interrupt, handler, context);
    Registration* reg = registration(card_handle);
    if (!reg || !handler || faults().interrupt_refused)
        return 0;
    bool found = false;
    for (uint32_t i = 0; i < reg->info.item_count; ++i)
        found |= reg->info.items[i].type == kItemInterrupt && reg->info.items[i].interrupt == interrupt;
    if (!found)
        return 0;
    auto t = std::make_unique<InterruptThread>();
    t->card = reg->card;
    static std::atomic<uint32_t> next_handle{0};
    t->handle = next_handle.fetch_add(1) + 1;
    CardPort::IrqPage* page = reg->card->irq_;
    // Interrupts raised from here on are delivered, even before the thread first runs.
    const uint32_t seen_at_enable = page->raised.load(std::memory_order_acquire);
    page->listeners.fetch_add(1, std::memory_order_acq_rel);
    const bool started = t->thread.start([page, handler, context, seen_at_enable](Thread& self) {
        uint32_t seen = seen_at_enable;
        while (!self.stop_requested()) {
            const uint32_t seq = page->sequence.load(std::memory_order_acquire);
            if (self.stop_requested())
                break;
            const uint32_t now = page->raised.load(std::memory_order_acquire);
            if (now != seen) {
                seen = now;  // interrupts that came while the last handler ran are lost
                handler(context);
                continue;
            }
            futex_wait(&page->sequence, seq, 200);
        }
    });
    if (!started) {
        page->listeners.fetch_sub(1, std::memory_order_acq_rel);
        return 0;
    }
    const uint32_t handle = t->handle;
    interrupts_.push_back(std::move(t));
    return handle;
}

void Driver::interrupt_disable(uint32_t thread_handle) {
    if (sysfs_)
        return sysfs_->interrupt_disable(thread_handle);
    auto it = std::find_if(interrupts_.begin(), interrupts_.end(),
                           [&](const auto& t) { return t->handle == thread_handle; });
    if (it == interrupts_.end())
        return;
    InterruptThread& t = **it;
    CardPort::IrqPage* page = t.card->irq_;
    t.thread.request_stop();
    page->sequence.fetch_add(1, std::memory_order_acq_rel);
    futex_wake_all(&page->sequence);
    if (t.thread.is_current())
        return;  // asked from its own handler: it ends after the handler returns; a later close joins it
    t.thread.join();
    page->listeners.fetch_sub(1, std::memory_order_acq_rel);
    interrupts_.erase(it);
}

// ---- the bus as the kernel shows it ----

namespace {

bool make_dirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        if (::mkdir(path.substr(0, i).c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Removes a file, a link or a folder with everything in it (links are not followed).
void remove_tree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = ::opendir(path.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            ::closedir(d);
            for (const std::string& n : names)
                remove_tree(path + "/" + n);
        }
        ::rmdir(path.c_str());
        return;
    }
    ::unlink(path.c_str());
}

bool write_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

bool link_to(const std::string& target, const std::string& path) {
    ::unlink(path.c_str());
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

// A pseudo-terminal in raw mode, so 4-byte counts and unmask words pass unchanged both ways.
bool make_uio_terminal(int& master, int& slave, std::string& slave_path) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    termios tio{};
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0)
        return false;
    slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    if (::tcsetattr(slave, TCSANOW, &tio) != 0 || ::fcntl(master, F_SETFL, O_NONBLOCK) != 0)
        return false;
    slave_path = name;
    return true;
}

std::string hex_line(uint64_t start, uint64_t end, uint64_t flags) {
    char line[80];
    std::snprintf(line, sizeof line, "0x%016llx 0x%016llx 0x%016llx\n", static_cast<unsigned long long>(start),
                  static_cast<unsigned long long>(end), static_cast<unsigned long long>(flags));
    return line;
}

}  // namespace

bool write_sysfs_tree(const std::string& root) {
    std::vector<std::shared_ptr<CardPort>> cards;
    {
        Registry& reg = registry();
        std::lock_guard lock(reg.mutex);
        cards = reg.cards;
    }
    const std::string devices = root + "/sys/bus/pci/devices";
    if (!make_dirs(devices) || !make_dirs(root + "/dev"))
        return false;
    const std::string own_fds = "/proc/" + std::to_string(::getpid()) + "/fd/";
    uint32_t next_uio = 0;
    for (const auto& card : cards) {
        const PciSlot slot = card->slot();
        char name[32];
        std::snprintf(name, sizeof name, "0000:%02x:%02x.%x", slot.bus & 0xFF, slot.slot & 0xFF, slot.function & 7);
        const std::string dir = devices + "/" + name;
        if (!make_dirs(dir))
            return false;
        // Addresses of the card's own: 128 MiB a slot, 8 MiB a BAR, page-aligned.
        std::string resource;
        for (uint32_t bar = 0; bar < 17; ++bar) {  // the kernel lists 17 resources, the BARs first
            const CardPort::Space* s = bar < kMaxBars ? card->find_space(bar) : nullptr;
            if (!s) {
                resource += hex_line(0, 0, 0);
                continue;
            }
            const uint64_t start = 0x80000000ull + uint64_t{slot.slot} * 0x08000000ull + uint64_t{bar} * 0x00800000ull;
            resource += hex_line(start, start + s->size - 1, s->type == kItemMemory ? 0x40200 : 0x40101);
        }
        uint32_t interrupts = 0;
        for (const CardResource& r : card->resources_)
            interrupts += r.type == kItemInterrupt;
        char text[32];
        bool ok = true;
        std::snprintf(text, sizeof text, "0x%04x\n", card->vendor());
        ok &= write_file(dir + "/vendor", text);
        std::snprintf(text, sizeof text, "0x%04x\n", card->device());
        ok &= write_file(dir + "/device", text);
        std::snprintf(text, sizeof text, "%u\n", interrupts != 0 ? 16 + slot.slot : 0);
        ok &= write_file(dir + "/irq", text);
        ok &= write_file(dir + "/enable", "1\n");
        ok &= write_file(dir + "/resource", resource);
        for (const CardPort::Space& s : card->spaces_)
            ok &= link_to(own_fds + std::to_string(s.fd), dir + "/resource" + std::to_string(s.bar));
        if (!ok)
            return false;
        if (interrupts != 1)
            continue;
        std::string terminal;
        if (card->uio_master_ < 0 && !make_uio_terminal(card->uio_master_, card->uio_slave_, terminal))
            return false;
        if (terminal.empty()) {
            char pts[128];
            if (::ptsname_r(card->uio_master_, pts, sizeof pts) != 0)
                return false;
            terminal = pts;
        }
        const std::string uio = "uio" + std::to_string(next_uio++);
        if (!make_dirs(dir + "/uio/" + uio) || !link_to(terminal, root + "/dev/" + uio))
            return false;
    }
    return true;
}

namespace {
// With MOTIONHOST_PCI_MIRROR=1 the tree under MOTIONHOST_PCI_ROOT follows the bus: every plug and
// unplug writes it again, so a host on the sysfs back-end sees the cards as they are.
void mirror_bus() {
    const char* v = std::getenv("MOTIONHOST_PCI_MIRROR");
    if (!v || std::strcmp(v, "1") != 0)
        return;
    const std::string root = sysfs::root();
    if (root.empty())
        return;  // never the machine's own /sys
    for (const std::string& dir : {root + "/sys/bus/pci/devices", root + "/dev"}) {
        if (DIR* d = ::opendir(dir.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.')
                    names.emplace_back(e->d_name);
            ::closedir(d);
            for (const std::string& n : names)
                remove_tree(dir + "/" + n);
        }
    }
    write_sysfs_tree(root);
}
}  // namespace

void spin_pause() { platform::spin_pause(); }

void yield_processor() { platform::yield_processor(); }

}  // namespace mh::platform::pci
