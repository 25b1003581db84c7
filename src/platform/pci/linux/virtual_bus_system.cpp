/*
 * Gives the virtual PCI bus its Linux side: shared memory and futex waits, a NativeBus that passes
 * its calls on to SysfsDriver, and a folder tree that shows the plugged cards as sysfs would. The
 * tree's resourceN entries lead to the cards' memory and its dev/uioN entries to pseudo-terminals.
 * interrupt_raised writes a count into such a terminal, the host answers with an unmask word, and
 * uio_unmasks counts those words. When mirroring is on, bus_changed clears the tree and has
 * write_sysfs_tree build it anew.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pci/linux/sysfs_bus.h"
#include "platform/pci/virtual_bus_system.h"

namespace mh::platform::pci {

// The pseudo-terminal that stands for the card's /dev/uioK.
struct CardPort::UioLine {
    int master = -1;
    int slave = -1;      // kept open, so the terminal stays set up between hosts
    uint64_t bytes = 0;  // bytes the hosts wrote there
    UioLine() = default;
    UioLine(const UioLine&) = delete;
    UioLine& operator=(const UioLine&) = delete;
    ~UioLine() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
};

namespace os {

bool make_pages(const char* name, uint64_t size, Pages& out) {
    // The memory has a descriptor of its own, so map_again can map the same pages a second time
    // and write_sysfs_tree can link to them.
    const int fd = static_cast<int>(syscall(SYS_memfd_create, name, MFD_CLOEXEC));
    if (fd < 0) return false;
    // A new memfd has length 0, and touching a mapping past the end of its file raises SIGBUS, so
    // the size is set before mapping. The pages start as zeros.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return false;
    }
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    out = Pages{fd, static_cast<uint8_t*>(p), size};
    return true;
}

void free_pages(Pages& pages) {
    if (pages.base) munmap(pages.base, pages.size);
    if (pages.handle >= 0) ::close(static_cast<int>(pages.handle));
    pages = Pages{};
}

// Both mappings show the same bytes, as they share the memfd. The new one is released with unmap,
// which leaves the handle open.
uint8_t* map_again(const Pages& pages) {
    void* p = mmap(nullptr, pages.size, PROT_READ | PROT_WRITE, MAP_SHARED, static_cast<int>(pages.handle), 0);
    return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

void unmap(uint8_t* base, uint64_t size) { munmap(base, size); }

// Shared futex (not PRIVATE): the waiters may be in a forked process.
void wait_while(std::atomic<uint32_t>* word, uint32_t expected, uint32_t timeout_ms) {
    // The kernel compares the word with expected before it sleeps, so a change made just before
    // the call is not missed. The wait also ends on a timeout or a signal, so the caller must look
    // at the word again. 1500 ms become 1 s and 500000000 ns.
    timespec ts{static_cast<time_t>(timeout_ms / 1000), static_cast<long>(timeout_ms % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT, expected, &ts, nullptr, 0);
}

void wake_all(std::atomic<uint32_t>* word) {
    // The word has to be changed before this call, or a woken waiter finds the old value and
    // sleeps again.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

namespace {

// The kernel's own interfaces: sysfs and uio.
class SysfsBus final : public NativeBus {
public:
    bool scan(uint32_t vendor, uint32_t device, ScanResult& out) override { return driver_.scan(vendor, device, out); }
    bool card_info(const PciSlot& slot, CardInfo& out) override { return driver_.card_info(slot, out); }
    bool register_card(CardInfo& info, uint32_t& card_handle) override {
        return driver_.register_card(info, card_handle);
    }
    void unregister_card(uint32_t card_handle) override { driver_.unregister_card(card_handle); }
    bool transfer(uint32_t card_handle, uint32_t item, uint64_t offset, void* buffer, uint32_t bytes,
                  bool write) override {
        return driver_.transfer(card_handle, item, offset, buffer, bytes, write);
    }
    uint32_t interrupt_enable(uint32_t card_handle, uint32_t interrupt, Driver::InterruptHandler handler,
                              void* context) override {
        return driver_.interrupt_enable(card_handle, interrupt, handler, context);
    }
    void interrupt_disable(uint32_t thread_handle) override { driver_.interrupt_disable(thread_handle); }
    void close() override { driver_.close(); }
    uint32_t last_refusal() const override { return static_cast<uint32_t>(driver_.last_refusal()); }

private:
    sysfs::SysfsDriver driver_;
};

}  // namespace

std::unique_ptr<NativeBus> open_native_bus() { return std::make_unique<SysfsBus>(); }

const char* refusal_text(uint32_t refusal) { return sysfs::refusal_text(static_cast<sysfs::Refusal>(refusal)); }

void interrupt_raised(CardPort& card, uint32_t count) {
    // Cards for which write_sysfs_tree made no terminal have nothing to write to. The master is
    // non-blocking, so a full terminal does not hold up the card.
    if (card.uio_) {
        // What a read of /dev/uioK gives: the count of interrupts so far. A host that does not
        // read loses it, as the line stays masked until the host unmasks it.
        [[maybe_unused]] const ssize_t n = ::write(card.uio_->master, &count, sizeof count);
    }
}

}  // namespace os

uint32_t CardPort::uio_unmasks() {
    if (!uio_) return 0;
    // The master is non-blocking, so the loop drains what is there and stops. Bytes add up over
    // calls: after 6 bytes the result is 1, and 2 more make it 2.
    uint8_t buffer[256];
    ssize_t n;
    while ((n = ::read(uio_->master, buffer, sizeof buffer)) > 0) uio_->bytes += static_cast<uint64_t>(n);
    return static_cast<uint32_t>(uio_->bytes / 4);
}

// ---- the bus as the kernel shows it ----

namespace {

bool make_dirs(const std::string& path) {
    const auto make = [](const std::string& dir) { return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST; };
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/' && !make(path.substr(0, i))) return false;
    return path.empty() || make(path);
}

// Removes a file, a link or a folder with everything in it (links are not followed).
void remove_tree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = ::opendir(path.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            ::closedir(d);
            for (const std::string& n : names) remove_tree(path + "/" + n);
        }
        ::rmdir(path.c_str());
        return;
    }
    ::unlink(path.c_str());
}

bool write_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is called first so that the file is closed after a short write too, and its result
    // counts because buffered text may fail to reach the file only then.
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
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    // Without raw mode the terminal would echo each count back to the master, where uio_unmasks
    // would take it for words of the host.
    if (::tcsetattr(slave, TCSANOW, &tio) != 0 || ::fcntl(master, F_SETFL, O_NONBLOCK) != 0) return false;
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
    const std::vector<std::shared_ptr<CardPort>> cards = plugged_cards();
    const std::string devices = root + "/sys/bus/pci/devices";
    if (!make_dirs(devices) || !make_dirs(root + "/dev")) return false;
    // Links through /proc let another process open the card's memory, as long as this process runs
    // and keeps the handles open.
    const std::string own_fds = "/proc/" + std::to_string(::getpid()) + "/fd/";
    uint32_t next_uio = 0;
    for (const auto& card : cards) {
        const PciSlot slot = card->slot();
        char name[32];
        std::snprintf(name, sizeof name, "0000:%02x:%02x.%x", slot.bus & 0xFF, slot.slot & 0xFF, slot.function & 7);
        const std::string dir = devices + "/" + name;
        if (!make_dirs(dir)) return false;
        // Addresses of the card's own: 128 MiB a slot, 8 MiB a BAR, page-aligned.
        std::string resource;
        for (uint32_t bar = 0; bar < 17; ++bar) {  // the kernel lists 17 resources, the BARs first
            const CardPort::Space* s = bar < kMaxBars ? card->find_space(bar) : nullptr;
            if (!s) {
                resource += hex_line(0, 0, 0);
                continue;
            }
            // Slot 2, BAR 1 gives 0x80000000 + 0x10000000 + 0x00800000 = 0x90800000.
            const uint64_t start = 0x80000000ull + uint64_t{slot.slot} * 0x08000000ull + uint64_t{bar} * 0x00800000ull;
            // The end is inclusive, and the flags hold the kFlagMemory or kFlagIo bit that
            // card_info tests.
            resource += hex_line(start, start + s->size - 1, s->type == kItemMemory ? 0x40200 : 0x40101);
        }
        uint32_t interrupts = 0;
        for (const CardResource& r : card->resources_) interrupts += r.type == kItemInterrupt;
        char text[32];
        bool ok = true;
        std::snprintf(text, sizeof text, "0x%04x\n", card->vendor());
        ok &= write_file(dir + "/vendor", text);
        std::snprintf(text, sizeof text, "0x%04x\n", card->device());
        ok &= write_file(dir + "/device", text);
        // 0 tells card_info that the card has no interrupt; slot 3 with one gives 19.
        std::snprintf(text, sizeof text, "%u\n", interrupts != 0 ? 16 + slot.slot : 0);
        ok &= write_file(dir + "/irq", text);
        ok &= write_file(dir + "/enable", "1\n");
        ok &= write_file(dir + "/resource", resource);
        for (const CardPort::Space& s : card->spaces_)
            ok &= link_to(own_fds + std::to_string(s.pages.handle), dir + "/resource" + std::to_string(s.bar));
        if (!ok) return false;
        // A card without exactly one interrupt gets no uio folder, and interrupt_enable then finds
        // no device for it.
        if (interrupts != 1) continue;
        std::string terminal;
        // The terminal outlives a rewrite of the tree, so a host that has it open keeps its line
        // and the byte count goes on.
        if (!card->uio_) {
            auto line = std::make_shared<CardPort::UioLine>();
            if (!make_uio_terminal(line->master, line->slave, terminal)) return false;
            card->uio_ = line;
        }
        if (terminal.empty()) {
            char pts[128];
            if (::ptsname_r(card->uio_->master, pts, sizeof pts) != 0) return false;
            terminal = pts;
        }
        // Numbers start at 0 on each call and count just the cards with a terminal, so a card's
        // uioN can change when another is unplugged.
        const std::string uio = "uio" + std::to_string(next_uio++);
        if (!make_dirs(dir + "/uio/" + uio) || !link_to(terminal, root + "/dev/" + uio)) return false;
    }
    return true;
}

namespace os {

// With MOTIONHOST_PCI_MIRROR=1 the tree under MOTIONHOST_PCI_ROOT follows the bus: every plug and
// unplug writes it again, so a host on the sysfs back-end sees the cards as they are.
void bus_changed() {
    const char* v = std::getenv("MOTIONHOST_PCI_MIRROR");
    if (!v || std::strcmp(v, "1") != 0) return;
    // root() strips trailing slashes, so "/" comes back empty as well and ends at the next test.
    const std::string root = sysfs::root();
    if (root.empty()) return;  // never the machine's own /sys
    // Old entries go first, since write_sysfs_tree adds and overwrites but does not remove the
    // folder of an unplugged card.
    for (const std::string& dir : {root + "/sys/bus/pci/devices", root + "/dev"}) {
        if (DIR* d = ::opendir(dir.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') names.emplace_back(e->d_name);
            ::closedir(d);
            for (const std::string& n : names) remove_tree(dir + "/" + n);
        }
    }
    write_sysfs_tree(root);
}

}  // namespace os

}  // namespace mh::platform::pci
