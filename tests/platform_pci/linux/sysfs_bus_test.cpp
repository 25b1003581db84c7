// The PCI device layer over the kernel's own interfaces, against trees of files standing for
// /sys and /dev: a tree written by hand (foreign devices, malformed files, permissions, BARs
// that do not start on a page) and the tree the virtual bus writes of its simulated cards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "card/axis_model.h"
#include "card/pci_card.h"
#include "card/personas.h"
#include "card_access/card_device.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "platform/debug_output.h"
#include "platform/pci/linux/sysfs_bus.h"
#include "platform/pci/virtual_bus.h"

namespace mh::platform::pci {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

namespace fs = std::filesystem;
using sysfs::Bar;
using sysfs::Refusal;

constexpr uint32_t kVendor = sim::kCardVendor;
constexpr uint32_t kDevice = sim::kCardDevice;

template <class F>
bool eventually(F done, int ms = 10000) {
    for (int i = 0; i < ms; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

std::string line(uint64_t start, uint64_t end, uint64_t flags) {
    char text[80];
    std::snprintf(text, sizeof text, "0x%016llx 0x%016llx 0x%016llx\n", static_cast<unsigned long long>(start),
                  static_cast<unsigned long long>(end), static_cast<unsigned long long>(flags));
    return text;
}

// A resource file as the kernel writes it: the given BARs, then zero lines up to 17.
std::string resource_file(std::initializer_list<std::string> bars) {
    std::string text;
    int n = 0;
    for (const std::string& b : bars) {
        text += b;
        ++n;
    }
    for (; n < 17; ++n) text += line(0, 0, 0);
    return text;
}

// ---- the resource file and the mapping arithmetic ----

TEST(SysfsResource, ReadsTheBarsOfAKernelResourceFile) {
    const std::string text = resource_file({line(0xfe800000, 0xfe8007ff, 0x40200), line(0xe000, 0xe07f, 0x40101),
                                            line(0, 0, 0), line(0xfd000800, 0xfd000bff, 0x140204)});
    std::array<Bar, kMaxBars> bars;
    ASSERT_TRUE(sysfs::parse_resource(text, bars));
    EXPECT_EQ(bars[0].start, 0xfe800000u);
    EXPECT_EQ(bars[0].end, 0xfe8007ffu);
    EXPECT_EQ(bars[0].flags, 0x40200u);
    EXPECT_EQ(bars[1].start, 0xe000u);
    EXPECT_EQ(bars[1].flags & sysfs::kFlagIo, sysfs::kFlagIo);
    EXPECT_EQ(bars[2].end, 0u);
    EXPECT_EQ(bars[3].start, 0xfd000800u);
}

TEST(SysfsResource, RefusesWhatTheKernelDoesNotWrite) {
    const std::string good = line(0xfe800000, 0xfe8007ff, 0x40200);
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"fewer than six lines", good + good + good},
        {"no 0x prefix", resource_file({"fe800000 0xfe8007ff 0x40200\n"})},
        {"a fourth field", resource_file({"0x1 0x2 0x3 0x4\n"})},
        {"two fields", resource_file({"0x1 0x2\n"})},
        {"not hex", resource_file({"0x1 0xZZ 0x200\n"})},
        {"end before start", resource_file({line(0x2000, 0x1000, 0x200)})},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::array<Bar, kMaxBars> bars;
        EXPECT_FALSE(sysfs::parse_resource(c.text, bars)) << c.why;
    }
}

TEST(SysfsResource, MapsWholePagesFromThePageHoldingTheBar) {
    const struct {
        uint64_t start, size, offset, length;
    } cases[] = {
        {0xfe800000, 0x800, 0, 0x1000},       // smaller than a page
        {0xfe800800, 0x400, 0x800, 0x1000},   // inside one page, not at its start
        {0xfe800c00, 0x800, 0xc00, 0x2000},   // across a page boundary
        {0xfe800000, 0x400000, 0, 0x400000},  // whole pages
        {0xfe800004, 0x400000, 4, 0x401000},
    };
    for (const auto& c : cases) {
        const sysfs::MapPlan plan = sysfs::map_plan(c.start, c.size, 0x1000);
        EXPECT_EQ(plan.offset_in_page, c.offset) << std::hex << c.start;
        EXPECT_EQ(plan.length, c.length) << std::hex << c.start;
    }
}

// ---- a tree written by hand ----

// A folder standing for "/", chosen for the process with the sysfs back-end.
class SysfsTree : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mh-sysfs-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        ::chmod(root_.c_str(), 0755);
        fs::create_directories(root_ + "/sys/bus/pci/devices");
        fs::create_directories(root_ + "/dev");
        ::setenv("MOTIONHOST_PCI_ROOT", root_.c_str(), 1);
        ::setenv("MOTIONHOST_PCI_BUS", "sysfs", 1);
    }
    void TearDown() override {
        ::unsetenv("MOTIONHOST_PCI_ROOT");
        ::unsetenv("MOTIONHOST_PCI_BUS");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string dir(const std::string& address) const { return root_ + "/sys/bus/pci/devices/" + address; }

    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static void sized(const std::string& path, uint64_t bytes) {
        std::ofstream(path, std::ios::binary).close();
        fs::resize_file(path, bytes);
    }
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static uint32_t word_at(const std::string& path, uint64_t offset) {
        uint32_t v = 0;
        const int fd = ::open(path.c_str(), O_RDONLY);
        EXPECT_EQ(::pread(fd, &v, 4, static_cast<off_t>(offset)), 4);
        ::close(fd);
        return v;
    }

    // A device folder with its identity, resources and BAR files (BAR0 a 2 KiB mailbox window,
    // BAR1 128 IO ports, BAR2 64 KiB of registers starting half-way into a page).
    void add_card(const std::string& address, uint32_t vendor = kVendor, uint32_t device = kDevice) {
        const std::string d = dir(address);
        fs::create_directories(d);
        char id[16];
        std::snprintf(id, sizeof id, "0x%04x\n", vendor);
        write(d + "/vendor", id);
        std::snprintf(id, sizeof id, "0x%04x\n", device);
        write(d + "/device", id);
        write(d + "/resource", resource_file({line(0xfe800000, 0xfe8007ff, 0x40200), line(0xe000, 0xe07f, 0x40101),
                                              line(0xfd000800, 0xfd0107ff, 0x40200)}));
        write(d + "/irq", "17\n");
        write(d + "/enable", "1\n");
        sized(d + "/resource0", 0x800);
        sized(d + "/resource1", 0x80);
        sized(d + "/resource2", 0x11000);
    }

    // The mappings of this process that name a file of the tree.
    std::string mappings_of_tree() const {
        std::string out;
        std::ifstream maps("/proc/self/maps");
        for (std::string l; std::getline(maps, l);)
            if (l.find(root_) != std::string::npos) out += l + "\n";
        return out;
    }

    std::string root_;
};

TEST_F(SysfsTree, ScanFindsTheFamilyInBusOrderAndRefusesAMalformedCard) {
    add_card("0000:05:00.0");
    add_card("0000:01:00.0", 0x8086, 0x1533);  // a foreign device
    add_card("0000:03:00.0");
    add_card("0000:02:00.1");
    write(dir("0000:02:00.1") + "/resource", "0x00000000fe800000 0x00000000fe8007ff\n");  // malformed
    fs::create_directories(dir("0000:04:00.0"));                                          // no files at all

    Driver driver;
    ASSERT_TRUE(driver.open());
    ASSERT_TRUE(driver.uses_sysfs());
    EXPECT_EQ(driver.version(), kDriverVersion);
    ScanResult scan;
    ASSERT_TRUE(driver.scan(kVendor, kDevice, scan));
    ASSERT_EQ(scan.count, 3u);
    EXPECT_EQ(scan.slots[0].bus, 2u);
    EXPECT_EQ(scan.slots[0].function, 1u);
    EXPECT_EQ(scan.slots[1].bus, 3u);
    EXPECT_EQ(scan.slots[2].bus, 5u);

    CardInfo info;
    EXPECT_FALSE(driver.card_info(scan.slots[0], info));
    EXPECT_EQ(driver.last_refusal(), static_cast<uint32_t>(Refusal::kMalformed));
    ASSERT_TRUE(driver.card_info(scan.slots[1], info));
    ASSERT_EQ(info.item_count, 4u);
    EXPECT_EQ(info.items[0].type, kItemMemory);
    EXPECT_EQ(info.items[0].size, 0x800u);
    EXPECT_EQ(info.items[1].type, kItemIo);
    EXPECT_EQ(info.items[1].bar, 1u);
    EXPECT_EQ(info.items[1].size, 0x80u);
    EXPECT_EQ(info.items[2].bar, 2u);
    EXPECT_EQ(info.items[2].size, 0x10000u);
    EXPECT_EQ(info.items[3].type, kItemInterrupt);

    // Through the device layer: three family cards, the malformed one refused with its reason.
    EXPECT_EQ(card::card_dev_count(kVendor, kDevice), 3u);
    std::string logged;
    set_debug_output_capture([&](std::string_view t) { logged += t; });
    card::CardDevice* d = nullptr;
    uint32_t window = 0;
    EXPECT_EQ(card::card_dev_open(0, kVendor, kDevice, &d, &window), 0);
    set_debug_output_capture({});
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(logged, "motionhost: PCI card 0 refused: malformed device files\n");
    EXPECT_EQ(mappings_of_tree(), "");
}

TEST_F(SysfsTree, MemoryWindowsAreTheResourceFilesAndIoGoesByOffset) {
    add_card("0000:03:00.0");
    write(dir("0000:03:00.0") + "/enable", "0\n");
    card::CardDevice* d = nullptr;
    uint32_t window = 0;
    ASSERT_EQ(card::card_dev_open(0, kVendor, kDevice, &d, &window), 1);
    EXPECT_EQ(window, 0x800u);
    EXPECT_EQ(read(dir("0000:03:00.0") + "/enable"), "1\n") << "a disabled device is enabled before its BARs are used";

    // BAR0: a plain store lands in the file; BAR2 starts 0x800 into its first page.
    card::card_dev_write_dword(d, 0, 0x7FC, 0xA1B2C3D4u);
    EXPECT_EQ(word_at(dir("0000:03:00.0") + "/resource0", 0x7FC), 0xA1B2C3D4u);
    card::card_dev_write_dword(d, 2, 0, 0x11223344u);
    EXPECT_EQ(word_at(dir("0000:03:00.0") + "/resource2", 0x800), 0x11223344u);
    EXPECT_EQ(card::card_dev_space_size(d, 2), 0x10000u);

    // BAR1: IO ports at their offset, 32 bits at a time; a partial unit goes out zero-padded.
    card::card_dev_write_dword(d, 1, 0x10, 0xCAFEF00Du);
    EXPECT_EQ(word_at(dir("0000:03:00.0") + "/resource1", 0x10), 0xCAFEF00Du);
    EXPECT_EQ(card::card_dev_read_dword(d, 1, 0x10), 0xCAFEF00Du);
    const uint8_t three[3] = {0x01, 0x02, 0x03};
    ASSERT_TRUE(card::card_dev_block_write(d, 1, 0x20, 3, three));
    EXPECT_EQ(word_at(dir("0000:03:00.0") + "/resource1", 0x20), 0x00030201u);
    // Past the end of the IO window nothing moves.
    uint8_t back[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(card::card_dev_block_read(d, 1, 0x7C, 8, back));
    EXPECT_EQ(back[0], 0xFF);

    EXPECT_NE(mappings_of_tree(), "");
    card::card_dev_close(d);
    EXPECT_EQ(mappings_of_tree(), "") << "close unmaps every window";
}

TEST_F(SysfsTree, AMissingBarFileLeavesNoMappingBehind) {
    add_card("0000:03:00.0");
    fs::remove(dir("0000:03:00.0") + "/resource2");  // BAR0 is mapped before BAR2 is found missing
    Driver driver;
    ASSERT_TRUE(driver.open());
    ScanResult scan;
    ASSERT_TRUE(driver.scan(kVendor, kDevice, scan));
    CardInfo info;
    ASSERT_TRUE(driver.card_info(scan.slots[0], info));
    uint32_t handle = 7;
    EXPECT_FALSE(driver.register_card(info, handle));
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(driver.last_refusal(), static_cast<uint32_t>(Refusal::kNoBar));
    EXPECT_EQ(mappings_of_tree(), "");
}

TEST_F(SysfsTree, FilesTheUserMayNotOpenGivePermissionAndNoMapping) {
    add_card("0000:03:00.0");
    ::chmod((dir("0000:03:00.0") + "/resource0").c_str(), 0600);
    ::chmod((dir("0000:03:00.0") + "/resource2").c_str(), 0600);
    // Root opens any file: the check runs as an unprivileged user in a child of its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) _exit(10);
        }
        Driver driver;
        ScanResult scan;
        CardInfo info;
        uint32_t handle = 0;
        if (!driver.open() || !driver.scan(kVendor, kDevice, scan) || scan.count != 1 ||
            !driver.card_info(scan.slots[0], info))
            _exit(11);
        if (driver.register_card(info, handle)) _exit(12);
        if (driver.last_refusal() != static_cast<uint32_t>(Refusal::kPermission)) _exit(13);
        _exit(mappings_of_tree().empty() ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ---- the tree of the virtual bus, served by the simulated card ----

class SimulatedTree : public SysfsTree {
protected:
    static sim::SimPciCardConfig quiet() {
        sim::SimPciCardConfig c;
        c.run_firmware = false;
        return c;
    }
};

TEST_F(SimulatedTree, InterruptsReachTheHandlerAndTheLineIsUnmaskedAgain) {
    sim::SimPciCard card(quiet());
    ASSERT_TRUE(card.plugged());
    ASSERT_TRUE(write_sysfs_tree(root_));

    Driver driver;
    ASSERT_TRUE(driver.open());
    ASSERT_TRUE(driver.uses_sysfs());
    ScanResult scan;
    ASSERT_TRUE(driver.scan(kVendor, kDevice, scan));
    ASSERT_EQ(scan.count, 1u);
    CardInfo info;
    ASSERT_TRUE(driver.card_info(scan.slots[0], info));
    uint32_t handle = 0;
    ASSERT_TRUE(driver.register_card(info, handle));
    // The host's mapping is the card's memory.
    card.set_mailbox_word(0x40, 0x5A5A1234u);
    uint32_t seen = 0;
    std::memcpy(&seen, info.items[0].user_address + 0x40, 4);
    EXPECT_EQ(seen, 0x5A5A1234u);

    static std::atomic<int> calls;
    calls = 0;
    uint32_t interrupt = 0;
    for (uint32_t i = 0; i < info.item_count; ++i)
        if (info.items[i].type == kItemInterrupt) interrupt = info.items[i].interrupt;
    const uint32_t thread = driver.interrupt_enable(
        handle, interrupt, [](void*) { ++calls; }, nullptr);
    ASSERT_NE(thread, 0u);
    EXPECT_TRUE(eventually([&] { return card.port()->uio_unmasks() >= 1; })) << "the line starts unmasked";
    card.port()->raise_interrupt();
    EXPECT_TRUE(eventually([&] { return calls == 1; }));
    EXPECT_TRUE(eventually([&] { return card.port()->uio_unmasks() >= 2; }));
    card.port()->raise_interrupt();
    EXPECT_TRUE(eventually([&] { return calls == 2; }));
    EXPECT_TRUE(eventually([&] { return card.port()->uio_unmasks() >= 3; }));

    // The thread waits in poll(): closing the driver ends it at once.
    const auto started = std::chrono::steady_clock::now();
    driver.close();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    card.port()->raise_interrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 2);
}

TEST_F(SimulatedTree, ACardStartsMovesAndClosesFromAnotherProcess) {
    sim::SimPersonaCard card(sim::older_set_persona(0));
    sim::AxisModelConfig config;
    config.width = sim::AxisWidth::kPulses32;
    config.done_style = sim::DoneWordStyle::kByte1;
    sim::AxisModel axes(config);
    axes.attach(card.firmware());
    axes.use_params(&card.model().params());
    axes.attach(card.pci());
    ASSERT_TRUE(write_sysfs_tree(root_));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reaches the card through the tree only.
        if (kar_board_init() != 1) _exit(1);
        const uint16_t moved = q7216_pmove_unit(0, 2, 12.0, 1);
        if (moved != 0) _exit(100 + moved);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (q7216_check_done(0, 2) != 1) {
            if (std::chrono::steady_clock::now() > limit) _exit(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (kar_board_close() != 0) _exit(3);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_DOUBLE_EQ(axes.position(2), 12.0);
    card.pci().unplug();  // the card's thread ends before the axis model goes
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::platform::pci
