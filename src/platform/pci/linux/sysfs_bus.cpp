/*
 * Drives PCI cards through files under root_ + "/sys" and "/dev": scan finds device folders by
 * their ids, card_info turns a folder's resource and irq files into a list of windows, and
 * register_card opens or maps those windows and hands out a card handle. transfer and
 * interrupt_enable need that handle. Registrations and interrupt threads belong to the driver
 * object, and close() stops the threads before it drops the windows. scan, card_info and
 * register_card store the reason for a refusal in refusal_, while transfer just returns false.
 */
#include "platform/pci/linux/sysfs_bus.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/sync.h"

namespace mh::platform::pci::sysfs {

namespace {

constexpr size_t kMaxSysfsText = 4096;  // a resource file holds 17 lines of 57 characters

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Hands the descriptor to the caller, who must close it; the destructor then sees -1 and does
    // nothing.
    int release() { return std::exchange(fd, -1); }
};

Refusal refusal_of(int err) {
    switch (err) {
        case EACCES: return Refusal::kPermission;
        case EPERM: return Refusal::kLockdown;  // what lockdown answers to root; an unprivileged user gets EACCES
        default: return Refusal::kNoDevice;
    }
}

// Reads a small sysfs file whole; the error is errno of the failed call.
bool read_text(const std::string& path, std::string& out, int& err) {
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) {
        err = errno;
        return false;
    }
    // The buffer starts at full size and is cut to the bytes received at the end. read may return
    // less than asked, so the loop goes on until it returns 0 or the buffer is full.
    out.assign(kMaxSysfsText, '\0');
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Taken before the return, because closing the descriptor in the destructor may change
            // errno.
            err = errno;
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// "0x1234" as sysfs writes ids and addresses; the whole text must be the number.
bool parse_hex(std::string_view s, uint64_t& value) {
    s = trim(s);
    // Fewer than three characters cannot hold "0x" and a digit. from_chars takes no prefix itself,
    // so it starts at the third character; a number past 64 bits or text left over fails the last
    // test.
    if (s.size() < 3 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    const auto r = std::from_chars(s.data() + 2, s.data() + s.size(), value, 16);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

bool parse_dec(std::string_view s, uint64_t& value) {
    s = trim(s);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    return !s.empty() && r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// "dddd:bb:ss.f", the name of a device folder; bus carries the domain above its low 8 bits.
bool parse_address(const char* name, PciSlot& slot) {
    unsigned domain = 0, bus = 0, dev = 0, fn = 0;
    int used = 0;
    // %n stores how many characters were used, so text after the function digit is refused. The
    // length test also turns down short forms such as "0:0:0.0", which sscanf alone would take.
    if (std::sscanf(name, "%4x:%2x:%2x.%1x%n", &domain, &bus, &dev, &fn, &used) != 4 || name[used] != '\0' ||
        std::strlen(name) != 12)
        return false;
    // Domain 1 and bus 0x02 give 0x102; address_of splits it again into "0001:02".
    slot = PciSlot{domain << 8 | bus, dev, fn};
    return true;
}

std::string address_of(const PciSlot& slot) {
    char name[32];
    std::snprintf(name, sizeof name, "%04x:%02x:%02x.%x", slot.bus >> 8, slot.bus & 0xFF, slot.slot & 0xFF,
                  slot.function & 0x7);
    return name;
}

bool slot_less(const PciSlot& a, const PciSlot& b) {
    if (a.bus != b.bus) return a.bus < b.bus;
    if (a.slot != b.slot) return a.slot < b.slot;
    return a.function < b.function;
}

// The first "uioN" entry of a device's uio folder; empty when none is bound.
std::string uio_name(const std::string& device_dir) {
    DIR* d = ::opendir((device_dir + "/uio").c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, "uio", 3) == 0 && e->d_name[3] >= '0' && e->d_name[3] <= '9') {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

uint64_t page_size() {
    const long p = ::sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<uint64_t>(p) : 4096;
}

}  // namespace

const char* refusal_text(Refusal r) {
    switch (r) {
        case Refusal::kNone: return "no refusal";
        case Refusal::kNoDevice: return "no such device or file";
        case Refusal::kMalformed: return "malformed device files";
        case Refusal::kPermission: return "permission denied (run as root or add the udev rule)";
        case Refusal::kLockdown: return "refused by the kernel (lockdown)";
        case Refusal::kDisabled: return "device disabled and cannot be enabled";
        case Refusal::kNoBar: return "a window has no resource file";
        case Refusal::kNoInterrupt: return "no uio device bound (load uio_pci_generic)";
    }
    return "unknown";
}

// Works line by line, taking three numbers from each. Lines after the sixth are checked too but
// not stored, and an empty line fails because it has no number. On false, bars may already hold
// the lines read before the bad one.
bool parse_resource(std::string_view text, std::array<Bar, kMaxBars>& bars) {
    bars = {};
    size_t lines = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        Bar b;
        std::string_view rest = line;
        uint64_t* fields[3] = {&b.start, &b.end, &b.flags};
        for (uint64_t* f : fields) {
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            const size_t sp = rest.find(' ');
            if (!parse_hex(rest.substr(0, sp), *f)) return false;
            rest.remove_prefix(sp == std::string_view::npos ? rest.size() : sp);
        }
        // A fourth field fails here. The end is inclusive, so start equal to end is a one-byte
        // window, and an unused line of three zeros passes.
        if (!trim(rest).empty() || b.end < b.start) return false;
        if (lines < kMaxBars) bars[lines] = b;
        ++lines;
    }
    return lines >= kMaxBars;
}

MapPlan map_plan(uint64_t bar_start, uint64_t bar_size, uint64_t page) {
    // A window can cross a page edge: start 0x1F00, size 0x200 and page 0x1000 give offset 0xF00,
    // and 0xF00 + 0x200 = 0x1100 rounds up to a length of 0x2000. page must not be 0.
    const uint64_t offset = bar_start % page;
    return MapPlan{offset, (offset + bar_size + page - 1) / page * page};
}

std::string root() {
    const char* v = std::getenv("MOTIONHOST_PCI_ROOT");
    std::string r = v ? v : "";
    while (!r.empty() && r.back() == '/') r.pop_back();
    return r;
}

// ---- driver ----

struct SysfsDriver::Registration {
    std::string device_dir;
    CardInfo info{};
    std::vector<std::pair<uint8_t*, uint64_t>> mappings;
    int io_fds[kMaxBars] = {-1, -1, -1, -1, -1, -1};

    // Also runs when register_card returns early, and so undoes the windows it had opened up to
    // that point.
    ~Registration() {
        for (auto& [p, len] : mappings) ::munmap(p, len);
        for (int fd : io_fds)
            if (fd >= 0) ::close(fd);
    }
};

struct SysfsDriver::InterruptThread {
    uint32_t handle = 0;
    uint32_t card_handle = 0;
    int uio_fd = -1;
    int stop_fd = -1;
    Thread thread;

    ~InterruptThread() {
        if (uio_fd >= 0) ::close(uio_fd);
        if (stop_fd >= 0) ::close(stop_fd);
    }
};

SysfsDriver::SysfsDriver() : root_(root()) {}
SysfsDriver::~SysfsDriver() { close(); }

bool SysfsDriver::refuse(Refusal r) {
    refusal_ = r;
    return false;
}

void SysfsDriver::close() {
    // The handles are copied because interrupt_disable erases from interrupts_, which would break
    // a loop over it. Threads go first, as a handler may still use the windows that the cleared
    // registrations unmap.
    std::vector<uint32_t> handles;
    for (const auto& t : interrupts_) handles.push_back(t->handle);
    for (uint32_t h : handles) interrupt_disable(h);
    registrations_.clear();
}

bool SysfsDriver::scan(uint32_t vendor, uint32_t device, ScanResult& out) {
    std::memset(&out, 0, sizeof out);
    const std::string devices = root_ + "/sys/bus/pci/devices";
    DIR* d = ::opendir(devices.c_str());
    if (!d) return refuse(Refusal::kNoDevice);
    std::vector<PciSlot> found;
    while (dirent* e = ::readdir(d)) {
        PciSlot slot;
        if (!parse_address(e->d_name, slot)) continue;
        const std::string dir = devices + "/" + e->d_name;
        std::string v, dv;
        uint64_t vid = 0, did = 0;
        int err = 0;
        if (!read_text(dir + "/vendor", v, err) || !read_text(dir + "/device", dv, err) || !parse_hex(v, vid) ||
            !parse_hex(dv, did))
            continue;  // not a device we can identify; never touched further
        if (vid == vendor && did == device) found.push_back(slot);
    }
    ::closedir(d);
    // readdir gives no fixed order; sorting decides which cards remain when more than
    // kMaxScanCards match. No match still returns true, with a count of 0.
    std::sort(found.begin(), found.end(), slot_less);
    for (const PciSlot& s : found) {
        if (out.count == kMaxScanCards) break;
        out.slots[out.count++] = s;
    }
    return true;
}

// Windows are listed in BAR order and the interrupt last; register_card compares two such lists by
// position and relies on that order. On a refusal out stays zeroed.
bool SysfsDriver::card_info(const PciSlot& slot, CardInfo& out) {
    std::memset(&out, 0, sizeof out);
    const std::string dir = root_ + "/sys/bus/pci/devices/" + address_of(slot);
    std::string text;
    int err = 0;
    if (!read_text(dir + "/resource", text, err)) return refuse(refusal_of(err));
    std::array<Bar, kMaxBars> bars;
    if (!parse_resource(text, bars)) return refuse(Refusal::kMalformed);
    std::string irq_text;
    uint64_t irq = 0;
    if (!read_text(dir + "/irq", irq_text, err)) return refuse(refusal_of(err));
    if (!parse_dec(irq_text, irq)) return refuse(Refusal::kMalformed);

    out.slot = slot;
    for (uint32_t bar = 0; bar < kMaxBars; ++bar) {
        const Bar& b = bars[bar];
        const bool memory = b.flags & kFlagMemory;
        const bool io = b.flags & kFlagIo;
        if (b.end == 0 || (!memory && !io)) continue;
        ResourceItem& item = out.items[out.item_count++];
        item.type = memory ? kItemMemory : kItemIo;
        item.bar = bar;
        // The end address is inclusive: 0xFE000000 to 0xFE000FFF gives 0x1000 bytes.
        item.size = b.end - b.start + 1;
    }
    if (irq != 0) {
        ResourceItem& item = out.items[out.item_count++];
        item.type = kItemInterrupt;
        item.interrupt = 1;
    }
    return true;
}

bool SysfsDriver::register_card(CardInfo& info, uint32_t& card_handle) {
    card_handle = 0;
    CardInfo now;
    if (info.item_count > kMaxItems || !card_info(info.slot, now) || now.item_count != info.item_count)
        return refuse(refusal_ == Refusal::kNone ? Refusal::kNoDevice : refusal_);
    for (uint32_t i = 0; i < info.item_count; ++i) {
        // The caller's list must match what the card shows now, or it could describe another
        // layout. For a window, a match also bounds item.bar below kMaxBars, as card_info set it,
        // so the loop further down may use it as an index.
        const ResourceItem& a = info.items[i];
        const ResourceItem& b = now.items[i];
        if (a.type != b.type || (a.type != kItemInterrupt && (a.bar != b.bar || a.size != b.size)))
            return refuse(Refusal::kNoDevice);
    }
    auto reg = std::make_unique<Registration>();
    reg->device_dir = root_ + "/sys/bus/pci/devices/" + address_of(info.slot);

    // A disabled device answers nothing on its BARs: enable it first.
    std::string enabled;
    int err = 0;
    if (read_text(reg->device_dir + "/enable", enabled, err) && trim(enabled) == "0") {
        Fd f(::open((reg->device_dir + "/enable").c_str(), O_WRONLY | O_CLOEXEC));
        if (f.fd < 0) return refuse(errno == EACCES ? Refusal::kPermission : Refusal::kDisabled);
        if (::write(f.fd, "1", 1) != 1) return refuse(Refusal::kDisabled);
    }

    std::string text;
    std::array<Bar, kMaxBars> bars;
    // Read again because the items carry sizes but no start address, which map_plan needs.
    if (!read_text(reg->device_dir + "/resource", text, err) || !parse_resource(text, bars))
        return refuse(Refusal::kMalformed);
    const uint64_t page = page_size();
    for (uint32_t i = 0; i < info.item_count; ++i) {
        ResourceItem& item = info.items[i];
        item.user_address = nullptr;
        if (item.type == kItemInterrupt) continue;
        const std::string file = reg->device_dir + "/resource" + std::to_string(item.bar);
        Fd f(::open(file.c_str(), O_RDWR | O_CLOEXEC | (item.type == kItemMemory ? O_SYNC : 0)));
        if (f.fd < 0) return refuse(errno == ENOENT ? Refusal::kNoBar : refusal_of(errno));  // the registration unmaps
        if (item.type == kItemIo) {
            reg->io_fds[item.bar] = f.release();
            continue;
        }
        const MapPlan plan = map_plan(bars[item.bar].start, item.size, page);
        // The mapping stays valid after f closes the file, so just the address and length are kept
        // for munmap.
        void* p = ::mmap(nullptr, plan.length, PROT_READ | PROT_WRITE, MAP_SHARED, f.fd, 0);
        if (p == MAP_FAILED) return refuse(errno == EPERM ? Refusal::kLockdown : refusal_of(errno));
        reg->mappings.emplace_back(static_cast<uint8_t*>(p), plan.length);
        item.user_address = static_cast<uint8_t*>(p) + plan.offset_in_page;
    }
    reg->info = info;
    registrations_.push_back(std::move(reg));
    // The handle is the index plus 1, the first card getting 1, which leaves 0 for no card.
    card_handle = static_cast<uint32_t>(registrations_.size());
    refusal_ = Refusal::kNone;
    return true;
}

SysfsDriver::Registration* SysfsDriver::registration(uint32_t card_handle) const {
    if (card_handle == 0 || card_handle > registrations_.size()) return nullptr;
    return registrations_[card_handle - 1].get();
}

void SysfsDriver::unregister_card(uint32_t card_handle) {
    if (!registration(card_handle)) return;
    std::vector<uint32_t> handles;
    for (const auto& t : interrupts_)
        if (t->card_handle == card_handle) handles.push_back(t->handle);
    for (uint32_t h : handles) interrupt_disable(h);
    registrations_[card_handle - 1].reset();  // handles stay stable; the slot stays empty
}

bool SysfsDriver::transfer(uint32_t card_handle, uint32_t item, uint64_t offset, void* buffer, uint32_t bytes,
                           bool write) {
    const uint32_t units = (bytes + 3) / 4;
    // A failed read leaves the whole buffer zeroed, including units that had already arrived;
    // after a failed write the units sent before it remain sent.
    auto fail = [&] {
        if (!write && buffer) std::memset(buffer, 0, bytes);
        return false;
    };
    Registration* reg = registration(card_handle);
    if (!reg || !buffer || item >= reg->info.item_count || reg->info.items[item].type != kItemIo) return fail();
    const ResourceItem& it = reg->info.items[item];
    // offset is compared first so the subtraction cannot wrap. Whole units must fit: 6 bytes make
    // 2 units and need 8 bytes of window.
    if (offset > it.size || uint64_t{units} * 4 > it.size - offset || reg->io_fds[it.bar] < 0) return fail();
    // The kernel moves IO ports one access at a time: 4 bytes per call.
    auto* bytes_of = static_cast<uint8_t*>(buffer);
    for (uint32_t u = 0; u < units; ++u) {
        const uint32_t here = std::min<uint32_t>(4, bytes - u * 4);
        uint32_t value = 0;
        const off_t at = static_cast<off_t>(offset + uint64_t{u} * 4);
        if (write) {
            std::memcpy(&value, bytes_of + u * 4, here);  // the partial last unit goes out zero-padded
            if (::pwrite(reg->io_fds[it.bar], &value, 4, at) != 4) return fail();
        } else {
            if (::pread(reg->io_fds[it.bar], &value, 4, at) != 4) return fail();
            std::memcpy(bytes_of + u * 4, &value, here);
        }
    }
    return true;
}

uint32_t SysfsDriver::interrupt_enable(uint32_t card_handle, uint32_t interrupt, Driver::InterruptHandler handler,
                                       void* context) {
    Registration* reg = registration(card_handle);
    if (!reg || !handler) return 0;
    bool found = false;
    for (uint32_t i = 0; i < reg->info.item_count; ++i)
        found |= reg->info.items[i].type == kItemInterrupt && reg->info.items[i].interrupt == interrupt;
    if (!found) return 0;
    const std::string uio = uio_name(reg->device_dir);
    if (uio.empty()) {
        refusal_ = Refusal::kNoInterrupt;
        return 0;
    }
    // Until it moves into interrupts_, t owns both descriptors, so an early return closes them.
    auto t = std::make_unique<InterruptThread>();
    t->card_handle = card_handle;
    t->uio_fd = ::open((root_ + "/dev/" + uio).c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (t->uio_fd < 0) {
        refusal_ = refusal_of(errno);
        return 0;
    }
    t->stop_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (t->stop_fd < 0) return 0;
    // The line starts unmasked; interrupts raised from here on are delivered.
    const uint32_t unmask = 1;
    if (::write(t->uio_fd, &unmask, 4) != 4) {
        refusal_ = refusal_of(errno);
        return 0;
    }
    // Shared by the driver objects of the process, so two of them do not hand out the same number;
    // the first is 1, as 0 reports failure.
    static std::atomic<uint32_t> next_handle{0};
    t->handle = next_handle.fetch_add(1) + 1;
    const int uio_fd = t->uio_fd;
    const int stop_fd = t->stop_fd;
    const bool started = t->thread.start([uio_fd, stop_fd, handler, context](Thread& self) {
        uint8_t count[4];
        size_t have = 0;  // a count may arrive in pieces
        while (!self.stop_requested()) {
            // There is no timeout: the thread sleeps until an interrupt or a write to stop_fd
            // wakes it.
            pollfd fds[2] = {{uio_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // Stop is looked at before the count, so no further handler call starts once it is
            // seen.
            if (fds[1].revents != 0 || self.stop_requested()) break;
            if (fds[0].revents & (POLLERR | POLLNVAL)) break;
            if (!(fds[0].revents & POLLIN)) {
                if (fds[0].revents & POLLHUP) break;
                continue;
            }
            const ssize_t n = ::read(uio_fd, count + have, sizeof count - have);
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                break;
            }
            have += static_cast<size_t>(n);
            // Three bytes followed by one make a single handler call. The value of the count is
            // not used, so several interrupts in one count give one call.
            if (have < sizeof count) continue;
            have = 0;
            handler(context);  // acknowledges the card
            // This follows the handler because a PCI line is level-triggered: unmasked before the
            // card is acknowledged, it would fire again at once.
            const uint32_t again = 1;
            if (::write(uio_fd, &again, 4) != 4 && errno != EAGAIN) break;
        }
    });
    if (!started) return 0;
    const uint32_t handle = t->handle;
    interrupts_.push_back(std::move(t));
    return handle;
}

void SysfsDriver::interrupt_disable(uint32_t thread_handle) {
    auto it =
        std::find_if(interrupts_.begin(), interrupts_.end(), [&](const auto& t) { return t->handle == thread_handle; });
    if (it == interrupts_.end()) return;
    InterruptThread& t = **it;
    // The flag is set before the wake-up, and the eventfd is never read, so it stays readable and
    // a thread still in its handler finds the stop when it comes back to the loop.
    t.thread.request_stop();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(t.stop_fd, &one, sizeof one);
    // A thread that joined itself would wait forever. The entry stays in interrupts_ with its
    // descriptors open, since the loop still uses them.
    if (t.thread.is_current())
        return;  // asked from its own handler: it ends after the handler returns; a later close joins it
    t.thread.join();
    // Erasing closes both descriptors, so it has to follow the join.
    interrupts_.erase(it);
}

}  // namespace mh::platform::pci::sysfs
