// The chunked file transfers against the simulated controller's file store: the request plans
// of downloads, the package and type-222 checks, uploads from a controller that lies, the
// progress fraction seen from another thread and the G-code lookups.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "controller/file_store.h"
#include "controller_commands/file_transfer.h"
#include "controller_commands/generic.h"
#include "controller_fixture.h"
#include "support/wire_bytes.h"

namespace ctrltest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using namespace mh::ctrlcmd;
namespace fs = std::filesystem;

// Byte i is seed + 7 * i cut to eight bits: seed 1 gives 1, 8, 15. Because 7 is odd the run
// repeats only after 256 bytes, and no chunk size used here (200, 1000, 2000) is a multiple of
// 256, so swapped or repeated chunks show up in a comparison.
Bytes pattern(size_t n, uint8_t seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the transfer
// that follows reads a complete file. Opening for output also empties an existing file, which the
// table loops need when they reuse one name.
void write_bytes(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Stream buffer iterators take each byte as it is, whitespace included, and binary mode keeps line
// ends unchanged on Windows. A file that cannot be opened reads as empty.
Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A fixture that works in a fresh temporary directory, so bare names are local files there.
class FileTransferTest : public ControllerTest {
protected:
    // The base comes first because the handlers below are installed on its simulator. The current
    // directory belongs to the whole process, so two tests of this fixture must not run at once in
    // the same process.
    void SetUp() override {
        ControllerTest::SetUp();
        dir_ = mh::test::make_temp_dir("mh_files_");
        ASSERT_FALSE(dir_.empty());
        old_ = fs::current_path();
        fs::current_path(dir_);
        // The handler looks at the two atomics on each request, so a test changes the answer by
        // assigning to them and needs no new handler. A non-zero type_status_ wins over the word.
        sim.on_command(73, [this](const mh::sim::Request&) {
            return type_status_ != 0 ? mh::sim::Reply::status(type_status_)
                                     : mh::sim::Reply::ok(le32(static_cast<uint32_t>(type_word_.load())));
        });
        // Command 74 gets one fixed answer, a u32 of 0, in all the tests of this fixture.
        sim.on_command(74, [](const mh::sim::Request&) { return mh::sim::Reply::ok(le32(0)); });
    }
    // The old directory is restored before the temporary one is removed, since Windows refuses to
    // delete a directory that is some process's current one.
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
        ControllerTest::TearDown();
    }

    // Taken from the request's own fields: bytes is the length the packet states, not a count of
    // the data behind it.
    struct Packet {
        uint16_t number;
        size_t bytes;
    };
    // The chunks of the last transfer with this command: packet number and data bytes.
    std::vector<Packet> chunks(uint16_t cmd) const {
        // Nothing here tells one transfer from the next: every recorded request of the command is
        // walked, so a caller that wants a single transfer clears the requests before starting it.
        std::vector<Packet> out;
        for (const auto& r : sim.requests_for(cmd)) {
            const auto a = r.args();
            // Argument byte 0 is the file type, bytes 1 and 2 the packet number and bytes 3 and 4
            // the length, low byte first. The shift binds tighter than the or, so FF FF gives
            // 0xFFFF, the number of the last chunk.
            const uint16_t number = static_cast<uint16_t>(a[1] | a[2] << 8);
            // Packet 0 is the header with the total and the name, not a chunk of data.
            if (number != 0) out.push_back({number, static_cast<size_t>(a[3] | a[4] << 8)});
        }
        return out;
    }

    // Attached to the base fixture's simulator, which is already built because base classes are
    // constructed before members.
    mh::sim::FileStore files{sim};
    fs::path dir_, old_;
    // 0x955 is 2389 in decimal, the same number as the id text "2389" of the packages below, so by
    // default the type check passes.
    std::atomic<int32_t> type_word_{0x955};
    // 0 means that command 73 answers with type_word_; any other value is returned as its failing
    // status.
    std::atomic<int32_t> type_status_{0};
};

// --- download plans -------------------------------------------------------------------------------

TEST_F(FileTransferTest, DownloadPlansChunkByLinkType) {
    // The plan lists the expected chunks in order as packet number and length, without the header
    // packet.
    struct Case {
        const char* what;
        bool serial;
        size_t size;
        std::vector<std::pair<uint16_t, size_t>> plan;
    };
    std::vector<std::pair<uint16_t, size_t>> serial_plan;
    // 4500 bytes in serial chunks of 200 make 22 full ones (4400 bytes) and a rest of 100. The
    // rest takes the number 0xFFFF in place of 23.
    for (uint16_t k = 1; k <= 22; ++k) serial_plan.push_back({k, 200});
    serial_plan.push_back({0xFFFF, 100});
    // TCP chunks hold 2000 bytes, so 4500 splits into 2000, 2000 and 500. A file of exactly 2000
    // is one chunk that is already the last, with no empty chunk after it.
    const Case cases[] = {
        {"4500 on TCP", false, 4500, {{1, 2000}, {2, 2000}, {0xFFFF, 500}}},
        {"4500 on the pty", true, 4500, serial_plan},
        {"2000 on TCP", false, 2000, {{0xFFFF, 2000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint16_t conn = c.serial ? 9 : kConn;
        // Only this row is passed over without pseudo terminals; GTEST_SKIP would also drop the
        // TCP row that follows.
        if (c.serial && !mh::test::have_pseudo_terminals()) continue;
        if (c.serial) open_serial(conn);
        // Needed so that chunks() sees this row's transfer and not the packets of the row before.
        sim.clear_requests();
        const Bytes data = pattern(c.size);
        write_bytes("f.bin", data);
        ASSERT_EQ(QXTOB_File_Download(conn, "f.bin", "f.bin", 7, 3), 0);
        // Packet has no equality operator, so its fields are copied into pairs that EXPECT_EQ can
        // compare.
        std::vector<std::pair<uint16_t, size_t>> got;
        for (const auto& p : chunks(cmd::kFileToStore)) got.push_back({p.number, p.bytes});
        EXPECT_EQ(got, c.plan);
        // The plan covers only numbers and lengths; this shows that the right bytes arrived in the
        // right order.
        EXPECT_EQ(files.file(7, "f.bin"), data);
    }
}

TEST_F(FileTransferTest, MemoryFileGoldenHeaderAndChunk) {
    const Bytes data = pattern(10);
    ASSERT_EQ(QXTOB_File_SendFile(kConn, 302, data.data(), 10, "a.bas", 1), 0);
    const auto rs = sim.requests_for(302);
    ASSERT_EQ(rs.size(), 2u);
    // The first 0x15 is the payload length: 6 bytes of head, 5 of type, packet number and length,
    // 4 of total, and 6 of name with its zero make 21. The first 0x0A counts what follows it in
    // the header (4 + 6); the second is the u32 total, which is also 10 only because the data has
    // ten bytes.
    EXPECT_EQ(payload_without_seq(rs[0]), (Bytes{0x15, 0x00, 0x2E, 0x01, 0,   0,   0x01, 0x00, 0x00, 0x0A, 0x00,
                                                 0x0A, 0x00, 0x00, 0x00, 'a', '.', 'b',  'a',  's',  0x00}));
    // Ten bytes fit in one chunk, so the first chunk is also the last and carries 0xFFFF instead
    // of 1. The length is again 21: 6 + 5 + 10.
    EXPECT_EQ(payload_without_seq(rs[1]), cat({{0x15, 0x00, 0x2E, 0x01, 0, 0, 0x01, 0xFF, 0xFF, 0x0A, 0x00}, data}));
    EXPECT_EQ(files.file(1, "a.bas"), data);
}

TEST_F(FileTransferTest, NameLimitsAndChunkCount) {
    const Bytes data = pattern(5);
    const std::string ok_name(1024, 'n');
    ASSERT_EQ(QXTOB_File_SendChunked(kConn, 302, data.data(), 5, ok_name.c_str(), 1), 0);
    ASSERT_FALSE(sim.requests_for(302).empty());
    // The longest accepted name still goes out whole in one header: 6 + 5 + 4 + 1024 + 1 for the
    // closing zero is 1040.
    EXPECT_EQ(sim.requests_for(302)[0].payload().size(), 1040u);
    sim.clear_requests();
    const std::string long_name(1025, 'n');
    EXPECT_EQ(QXTOB_File_SendChunked(kConn, 302, data.data(), 5, long_name.c_str(), 1), kNameTooLong);
    // The size output is required, so a null pointer is refused as a bad argument.
    EXPECT_EQ(QXTOB_File_UploadBegin(kConn, nullptr, "x", 1), kBadArgument);
    uint32_t size = 0;
    EXPECT_EQ(QXTOB_File_UploadBegin(kConn, &size, long_name.c_str(), 1), kNameTooLong);
    // The name checks above need only TCP and have run by now; everything below is skipped along
    // with the serial case.
    if (!mh::test::have_pseudo_terminals()) GTEST_SKIP() << "no pseudo terminal for the simulator's serial line";
    // One byte beyond 65535 serial chunks of 200 bytes.
    open_serial(9);
    sim.clear_requests();
    // 13,107,001 bytes need 65536 chunks of 200, one more than a 16-bit packet number can count.
    // The same data would fit easily in the 2000-byte chunks of TCP, which is why this case needs
    // the serial connection.
    const Bytes big(size_t{65535} * 200 + 1);
    EXPECT_EQ(QXTOB_File_SendChunked(9, 302, big.data(), static_cast<uint32_t>(big.size()), "big", 1), kBadArgument);
    EXPECT_EQ(QXTOB_File_SendChunked(kConn, 302, nullptr, 5, "x", 1), kBadArgument);
    EXPECT_EQ(QXTOB_File_SendChunked(kConn, 302, data.data(), 0, "x", 1), kBadArgument);
    // Connection 40 is not opened by this test, and with valid arguments that is what the status
    // reports.
    EXPECT_EQ(QXTOB_File_SendChunked(40, 302, data.data(), 5, "x", 1), kNotOpen);
    // Looks at commands of every number, so none of the five refused calls since the last clear
    // has sent even a header.
    EXPECT_TRUE(commands(sim).empty());
}

// The simulated store checks what a transfer sends: packets in order after a header, and a
// total that matches what came.
TEST_F(FileTransferTest, SimulatedStoreRefusesBrokenTransfers) {
    // Builds the arguments of one chunk: type 7, then number and length with the low byte first,
    // then the data. The length always matches the data, so a refusal comes from the order or the
    // total.
    auto packet = [](uint16_t number, const Bytes& data) {
        return cat({{7, static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                     static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)},
                    data});
    };
    // The 6 is the length of what follows it: four bytes of total, the letter and the closing
    // zero.
    const Bytes header = {7, 0, 0, 6, 0, 4, 0, 0, 0, 'x', 0};  // total 4, name "x"
    // The packets go out through the raw byte encoder because the chunked sender numbers its
    // packets itself and could not produce these sequences.
    auto send = [this](const Bytes& b) {
        return QXTOB_System_SendCmdBytes(kConn, 302, b.data(), static_cast<uint32_t>(b.size()));
    };
    EXPECT_EQ(send(packet(1, {1, 2})), mh::sim::kTransferRefused);  // no header
    ASSERT_EQ(send(header), 0);
    EXPECT_EQ(send(packet(2, {1, 2})), mh::sim::kTransferRefused);  // packet 1 skipped
    // A new header is accepted after a refused packet, so each attempt starts over from packet 1.
    ASSERT_EQ(send(header), 0);
    ASSERT_EQ(send(packet(1, {1, 2})), 0);
    EXPECT_EQ(send(packet(0xFFFF, {3})), mh::sim::kTransferRefused);  // 3 of 4 bytes
    // The refused final packet must not leave a partial file under the name.
    EXPECT_FALSE(files.file(7, "x"));
    // The same header with packets in order and 2 + 2 bytes completes, which shows that the
    // refusals above came from the order and the total.
    ASSERT_EQ(send(header), 0);
    ASSERT_EQ(send(packet(1, {1, 2})), 0);
    ASSERT_EQ(send(packet(0xFFFF, {3, 4})), 0);
    EXPECT_EQ(files.file(7, "x"), (Bytes{1, 2, 3, 4}));
}

TEST_F(FileTransferTest, RamDownloadHasNoNameAndMissingFileGivesTwo) {
    const Bytes data = pattern(300);
    write_bytes("r.bin", data);
    ASSERT_EQ(QXTOB_File_DownloadToRam(kConn, "r.bin", 4), 0);
    EXPECT_EQ(files.ram(4), data);
    // Head 6, packet fields 5 and total 4 leave a single byte, the closing zero of an empty name.
    EXPECT_EQ(payload_without_seq(sim.requests_for(301)[0]).size(), 16u);
    sim.clear_requests();
    EXPECT_EQ(QXTOB_File_DownloadToRam(kConn, "missing.bin", 4), kBadArgument);
    EXPECT_EQ(QXTOB_File_Download(kConn, nullptr, "x", 4, 3), kBadArgument);
    // Both calls fail while the local file is looked up, before the connection is used.
    EXPECT_TRUE(commands(sim).empty());
}

TEST_F(FileTransferTest, FailingChunkStopsAndClearsProgress) {
    const Bytes data = pattern(4500);
    // Scripted replies are used up in order: the header passes and the first chunk fails with 7.
    sim.script(302, mh::sim::Reply::ok());
    sim.script(302, mh::sim::Reply::status(7));
    EXPECT_EQ(QXTOB_File_SendChunked(kConn, 302, data.data(), 4500, "x", 1), 7);
    // On TCP 4500 bytes would take a header and three chunks. Two requests mean that nothing
    // followed the failed chunk, neither a retry nor the remaining data.
    EXPECT_EQ(sim.count_for(302), 2u);
    // A failed transfer must set the fraction back to 0, or a watcher would go on seeing a
    // transfer under way.
    EXPECT_EQ(mh::link::g_aModbusMConnect[kConn].m_fTransferProgress.load(), 0.0f);
}

// Progress seen from a second thread: the simulator's connection thread samples it as each
// request arrives (the fraction is set before each chunk goes out). A run is a rise from 0.
class ProgressWatch {
public:
    // The hook keeps a pointer to this object and runs on the simulator's thread. It therefore has
    // to be removed before the object goes away, and samples_ may be touched only under the lock.
    ProgressWatch(mh::sim::ControllerSim& sim, uint16_t conn) : sim_(sim) {
        sim.on_request([this, conn](const mh::sim::Request&) {
            const float p = mh::link::g_aModbusMConnect[conn].m_fTransferProgress.load();
            std::lock_guard lock(mutex_);
            samples_.push_back(p);
        });
    }
    // Covers a test that leaves early through a failed ASSERT without having called finish().
    ~ProgressWatch() { finish(); }
    // Clearing the hook twice does no harm, so an explicit call may be followed by the one in the
    // destructor.
    void finish() { sim_.on_request(nullptr); }
    // A run begins at a positive sample that is the first one or follows an exact 0: the samples
    // 0, 0.4, 0.9, 0, 0.5 give 2. Two transfers with no 0 seen between them would count as one.
    int runs() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (size_t i = 0; i < samples_.size(); ++i)
            if (samples_[i] > 0.0f && (i == 0 || samples_[i - 1] == 0.0f)) ++n;
        return n;
    }
    // True when a run ever went down without returning to 0.
    bool fell() const {
        // A drop to exactly 0 is the end of a run and is allowed; 0.9 followed by 0.5 is a fall.
        std::lock_guard lock(mutex_);
        for (size_t i = 1; i < samples_.size(); ++i)
            if (samples_[i] != 0.0f && samples_[i] < samples_[i - 1]) return true;
        return false;
    }

private:
    mh::sim::ControllerSim& sim_;
    // Mutable so that the const readers can take the lock too.
    mutable std::mutex mutex_;
    std::vector<float> samples_;
};

// --- firmware packages --------------------------------------------------------------------------------

Bytes package(const std::string& id, const Bytes& first, const Bytes& second, bool trailer) {
    // The id fills a field of exactly six bytes, padded with zeros. The length of the first part
    // follows in bytes 6 to 9, low byte first, so the first part starts at byte 10.
    Bytes b(id.begin(), id.end());
    b.resize(6, 0);
    const uint32_t l = static_cast<uint32_t>(first.size());
    b.insert(b.end(), {static_cast<uint8_t>(l), static_cast<uint8_t>(l >> 8), static_cast<uint8_t>(l >> 16),
                       static_cast<uint8_t>(l >> 24)});
    b.insert(b.end(), first.begin(), first.end());
    // The second part has no length of its own; it runs to the trailer, or to the end of the file
    // when there is none.
    b.insert(b.end(), second.begin(), second.end());
    if (trailer) {
        // Computed before the trailer is appended, so it covers the id, the length and both parts
        // but not the four marker bytes. The CRC itself is stored low byte first.
        const uint16_t crc = QXTOB_File_Crc16Xmodem(b.data(), b.size());
        b.insert(b.end(), {0x0F, 0x0E, 0x0F, 0x0E, static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)});
    }
    return b;
}

TEST(FileCrc, Xmodem) {
    const char* check = "123456789";
    // 0x31C3 is the published check value of CRC-16/XMODEM for these nine digits.
    EXPECT_EQ(QXTOB_File_Crc16Xmodem(reinterpret_cast<const uint8_t*>(check), 9), 0x31C3);
    // With no bytes the CRC stays at its start value 0, and the null pointer is not read.
    EXPECT_EQ(QXTOB_File_Crc16Xmodem(nullptr, 0), 0);
}

TEST(PackageVersion, ParsesTheNameAsTheControllerExpects) {
    // The rows fix the exact reading: a middle number of 10 comes out as 0, "V1.2" without a
    // second dot gives 1, 0, 0, and a name without a version gives zeros. A "v9" in the directory
    // part does not count, only the file name's version does.
    struct Case {
        const char* text;
        int32_t major, minor, patch;
    } cases[] = {
        {"pkg_V1.2.3.bin", 1, 2, 3}, {"V2.10.4.bin", 2, 0, 4},           {"V1.2.3", 1, 2, 3}, {"V1.2", 1, 0, 0},
        {"package.bin", 0, 0, 0},    {"dir_v9/pkg_V1.2.3.bin", 1, 2, 3}, {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PackageVersion v = parse_package_version(c.text);
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        EXPECT_EQ(v.patch, c.patch);
    }
}

TEST(LeadingNumber, StaysInsideItsField) {
    // The leading space is skipped, the sign taken and reading stops at the x, so the 9 behind it
    // is not joined to the number.
    const uint8_t a[] = {' ', '-', '1', '2', 'x', '9'};
    EXPECT_EQ(leading_number(a, 6), -12);
    // The field is six bytes wide and has no terminator, so the seventh digit must stay unread
    // although it would continue the number.
    const uint8_t b[] = {'1', '2', '3', '4', '5', '6', '7'};
    EXPECT_EQ(leading_number(b, 6), 123456);
    // Twelve nines do not fit in an int32_t; the result stops at the largest value instead of
    // wrapping.
    const uint8_t c[] = {'9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'};
    EXPECT_EQ(leading_number(c, 12), 2147483647);
}

TEST_F(FileTransferTest, PackageChecks) {
    // Different seeds and lengths make swapped parts visible. Both parts exceed 2000 bytes, so
    // each takes two chunks on TCP and its progress can be followed over several requests.
    const Bytes first = pattern(2500, 3), second = pattern(2700, 9);
    struct Case {
        const char* what;
        Bytes file;
        int32_t type_word;       // answer to 73 (or the failing status below)
        int32_t query_status;    // 73 fails with this when non-zero
        int32_t version_result;  // 189 answer
        int32_t bus_kind;
        int32_t status;
        const char* first_name;  // nullptr: nothing of the package sent
    };
    // Byte 20 lies in the first part, ten bytes behind its start, so flipping a bit there leaves
    // the id and the length intact and only the CRC disagrees.
    Bytes bad_crc = package("2389", first, second, true);
    bad_crc[20] ^= 1;
    Bytes past = package("2389", first, second, false);
    // The low two length bytes become FF FF, so the first part claims 65535 bytes in a file of 10
    // + 2500 + 2700 = 5210.
    past[6] = 0xFF;
    past[7] = 0xFF;
    // The bus kind selects the name under which the first part is stored. A package without a
    // trailer is accepted, and an answer of 24 to command 189 lets the download go on, while 5
    // ends it and becomes the result.
    const Case cases[] = {
        {"good trailer, EtherCAT", package("2389", first, second, true), 0x955, 0, 0, 1, 0, "tob_etc_control"},
        {"good trailer, RTEX", package("2389", first, second, true), 0x955, 0, 0, 2, 0, "tob_rtex_control"},
        {"no trailer, no bus", package("2389", first, second, false), 0x955, 0, 0, 3, 0, "tob_control"},
        {"negative id rule", package("1246", first, second, true), static_cast<int32_t>(0xFFF1004D), 0, 0, 3, 0,
         "tob_control"},
        {"CRC mismatch", bad_crc, 0x955, 0, 0, 3, kBadPackage, nullptr},
        {"type id mismatch", package("2390", first, second, true), 0x955, 0, 0, 3, kWrongHardware, nullptr},
        {"189 answers 24", package("2389", first, second, true), 0x955, 0, 24, 3, 0, "tob_control"},
        {"189 answers 5", package("2389", first, second, true), 0x955, 0, 5, 3, 5, nullptr},
        {"73 fails", package("2389", first, second, true), 0, 8, 0, 3, 8, nullptr},
        {"size 9", Bytes(9, '1'), 0x955, 0, 0, 3, kBadPackage, nullptr},
        {"L past the end", past, 0x955, 0, 0, 3, kBadPackage, nullptr},
        {"empty second part", package("2389", first, {}, true), 0x955, 0, 0, 3, kBadArgument, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clear_requests();
        // The local name matters: the version sent with command 189 is parsed from it, V1.2.3
        // giving 1, 2, 3. The remote name "ignored" is not used, since the two parts are stored
        // under names of their own.
        write_bytes("pkg_V1.2.3.bin", c.file);
        files.set_version_result(c.version_result);
        type_word_ = c.type_word;
        type_status_ = c.query_status;
        // A new watch for each row, so the samples of one download never mix with those of
        // another.
        ProgressWatch watch(sim, kConn);
        EXPECT_EQ(QXTOB_File_Download(kConn, "pkg_V1.2.3.bin", "ignored", 3, c.bus_kind), c.status);
        watch.finish();
        if (c.first_name == nullptr) {
            // A refused package must not have sent even the header of its first part.
            EXPECT_EQ(sim.count_for(302), 0u);
            continue;
        }
        EXPECT_EQ(files.last_version(), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(files.file(3, c.first_name), first);
        EXPECT_EQ(files.file(3, "libbasic.so"), second);
        // One run for each part: the fraction returns to 0 between them and does not go backwards
        // within either.
        EXPECT_EQ(watch.runs(), 2);
        EXPECT_FALSE(watch.fell());
    }
    // The version check goes out before the CRC trailer is looked at, and the type id is asked
    // only after it: a refused check gives its own status even for a package with a bad CRC.
    struct Order {
        const char* what;
        int32_t version_result;
        int32_t status;
        std::vector<uint16_t> sent;
    };
    // An answer of 17 is treated like a pass and the CRC then decides, whereas 5 is returned
    // before the trailer matters. In all three rows 189 is the only command sent, so 73 was not
    // asked.
    for (const Order& o :
         {Order{"bad CRC after a passing check", 0, kBadPackage, {189}}, Order{"bad CRC, check refused", 5, 5, {189}},
          Order{"bad CRC, check not known", 17, kBadPackage, {189}}}) {
        SCOPED_TRACE(o.what);
        sim.clear_requests();
        write_bytes("pkg_V1.2.3.bin", bad_crc);
        files.set_version_result(o.version_result);
        // Command 73 would answer with a matching type, so the type check cannot be what refuses
        // these packages.
        type_word_ = 0x955;
        type_status_ = 0;
        EXPECT_EQ(QXTOB_File_Download(kConn, "pkg_V1.2.3.bin", "x", 3, 3), o.status);
        std::vector<uint16_t> sent;
        for (const auto& r : commands(sim)) sent.push_back(r.cmd_id());
        // Compares the whole list in order, so any extra command before the refusal fails the
        // test.
        EXPECT_EQ(sent, o.sent);
    }
    files.set_version_result(0);
    sim.clear_requests();
    // Checked locally first: a bad package on a closed connection still gives its own status.
    write_bytes("short.bin", Bytes(9, '1'));
    EXPECT_EQ(QXTOB_File_Download(40, "short.bin", "x", 3, 3), kBadPackage);
}

TEST_F(FileTransferTest, HardwareBoundFileChecks) {
    // Lays out a type-222 file: 18 bytes of hardware id padded with zeros, a CRC with the low byte
    // first, the text, its closing zero and the body. The CRC covers the text alone, without the
    // zero.
    auto bound = [](const std::string& hw, const std::string& text, const Bytes& body, bool bad_crc) {
        Bytes b(hw.begin(), hw.end());
        b.resize(18, 0);
        uint16_t crc = QXTOB_File_Crc16Xmodem(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // One flipped bit is enough to make the CRC wrong while the rest of the file stays well
        // formed.
        if (bad_crc) crc ^= 1;
        b.push_back(static_cast<uint8_t>(crc));
        b.push_back(static_cast<uint8_t>(crc >> 8));
        b.insert(b.end(), text.begin(), text.end());
        b.push_back(0);
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    // With an empty body the closing zero is the last byte, so removing it leaves a text with no
    // end but a matching CRC.
    Bytes no_zero = bound("0", "abc", {}, false);
    no_zero.pop_back();
    // Laid by hand: "123456789" has the CRC's check value 0x31C3; with its zero it would be 0xE572,
    // which a card once took (one file serves both families).
    auto by_hand = [](uint16_t crc) { return mh::test::checked_head_file("0", crc, "123456789", {0x00, 0xB1, 0xB2}); };
    // Twenty bytes are the head alone, with no text behind it. The row for other hardware has a
    // correct CRC, so its status can only come from the id.
    struct Case {
        const char* what;
        Bytes file;
        int32_t status;
    } cases[] = {
        {"20 bytes", Bytes(20, '0'), kBadPackage},
        {"bad CRC", bound("0", "cfg", pattern(30), true), kBadPackage},
        {"no terminator", no_zero, kBadPackage},
        {"other hardware", bound("7", "cfg", pattern(30), false), kWrongHardware},
        {"good", bound("0", "cfg", pattern(30), false), 0},
        {"the text's CRC, laid by hand", by_hand(0x31C3), 0},
        {"a CRC that takes the zero in", by_hand(0xE572), kBadPackage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clear_requests();
        EXPECT_EQ(QXTOB_File_SendFile(kConn, 302, c.file.data(), static_cast<uint32_t>(c.file.size()), "hw", 222),
                  c.status);
        if (c.status == 0) {
            // The 20-byte head is checked and then cut off: what is stored starts with the text,
            // followed by its zero and the body.
            EXPECT_EQ(files.file(222, "hw"), Bytes(c.file.begin() + 20, c.file.end()));
        } else {
            EXPECT_EQ(sim.count_for(302), 0u);
        }
    }
}

// --- uploads ----------------------------------------------------------------------------------------------

TEST_F(FileTransferTest, UploadFromALyingController) {
    using mh::sim::UploadLies;
    const Bytes content = pattern(4000, 5);
    const Bytes old = {'o', 'l', 'd'};
    // The last two fields are what the row leaves behind: the content of the local file and the
    // number of aborts the store has seen.
    struct Case {
        const char* what;
        UploadLies lies;
        Bytes stored;
        int32_t status;
        Bytes local;  // the local file afterwards
        size_t aborts;
    };
    // A size of 0 or a cut header fails before there is an upload to end, so no abort is expected.
    // Every failure after a non-zero size was received sends exactly one.
    const Case cases[] = {
        {"honest", {}, content, 0, content, 0},
        {"size 0", {}, {}, kBadArgument, old, 0},
        {"one byte more", UploadLies{-1}, content, kNoRoom, old, 1},
        {"n beyond the reply", UploadLies{0, false, false, true}, content, kBadReplyLength, old, 1},
        {"n 0 without marker", UploadLies{0, false, false, false, true}, content, kBadReplyLength, old, 1},
        {"early marker", UploadLies{500}, content, 0, content, 0},
        {"above the cap", UploadLies{int64_t{kMaxUploadSize}}, content, kNoMemory, old, 1},
        {"short header", UploadLies{0, true}, content, kBadReplyLength, old, 0},
        {"short chunk", UploadLies{0, false, true}, content, kBadReplyLength, old, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target holds old bytes beforehand, so a failed upload that had already emptied or
        // overwritten it would be noticed.
        write_bytes("up.bin", old);
        files.put(5, "prog", c.stored);
        files.set_upload_lies(c.lies);
        // The store keeps a running total of aborts, so each row compares against the count taken
        // just before it.
        const size_t aborts = files.aborts();
        EXPECT_EQ(QXTOB_File_Upload(kConn, "up.bin", "prog", 5), c.status);
        EXPECT_EQ(read_bytes("up.bin"), c.local);
        EXPECT_EQ(files.aborts() - aborts, c.aborts);
        EXPECT_EQ(mh::link::g_aModbusMConnect[kConn].m_fTransferProgress.load(), 0.0f);
    }
    files.set_upload_lies({});
    files.put(5, "prog", content);
    // The controller is honest again here, so the status comes from the local path, whose missing
    // directory is not created either.
    EXPECT_EQ(QXTOB_File_Upload(kConn, "no_such_dir/up.bin", "prog", 5), kBadArgument);
    EXPECT_FALSE(fs::exists("no_such_dir"));
}

TEST_F(FileTransferTest, UploadThatNeverEndsIsAbortedBeforePacketFFFF) {
    if (mh::test::under_wine()) GTEST_SKIP() << "65 534 exchanges take a minute under Wine; the Linux builds walk them";
    files.put(5, "prog", pattern(10));
    // The announced size has to be larger than what 65 534 replies deliver; otherwise the full
    // buffer would end the loop before the packet number does.
    files.set_upload_lies(mh::sim::UploadLies{200000, false, false, false, false, true});
    uint32_t size = 0;
    ASSERT_EQ(QXTOB_File_UploadBegin(kConn, &size, "prog", 5), 0);
    Bytes buffer(size);
    uint32_t got = 0;
    EXPECT_EQ(QXTOB_File_UploadChunks(kConn, buffer.data(), size, &got, 5), kBadReplyLength);
    const auto rs = sim.requests_for(306);
    ASSERT_GE(rs.size(), 2u);
    EXPECT_EQ(rs.back().args()[1], 0xFF);  // the abort
    // 0xFFFE is the last number an ordinary chunk request may use, because 0xFFFF in a request
    // means abort. The request just before the abort must therefore carry 0xFFFE.
    EXPECT_EQ(rs[rs.size() - 2].args()[1] | rs[rs.size() - 2].args()[2] << 8, 0xFFFE);
    EXPECT_EQ(files.aborts(), 1u);
}

TEST_F(FileTransferTest, UploadIntoMemoryStoresTheCountOnlyAtTheEnd) {
    const Bytes content = pattern(3100);
    files.put(5, "m", content);
    // 3100 bytes then arrive as three replies of 1000 and one of 100.
    files.set_upload_chunk(1000);
    uint32_t size = 0;
    ASSERT_EQ(QXTOB_File_UploadBegin(kConn, &size, "m", 5), 0);
    EXPECT_EQ(size, 3100u);
    const auto header = sim.requests_for(306)[0];
    // An upload header has no length or total: type 5, packet 0 and the name with its zero, 6 + 3
    // + 2 = 11 bytes.
    EXPECT_EQ(payload_without_seq(header), (Bytes{0x0B, 0, 0x32, 0x01, 0, 0, 5, 0, 0, 'm', 0}));
    Bytes buffer(size);
    uint32_t got = 0;
    ProgressWatch watch(sim, kConn);
    ASSERT_EQ(QXTOB_File_UploadChunks(kConn, buffer.data(), size, &got, 5), 0);
    watch.finish();
    EXPECT_EQ(got, 3100u);
    EXPECT_EQ(buffer, content);
    EXPECT_EQ(watch.runs(), 1);
    EXPECT_FALSE(watch.fell());
    // Request 0 was the header, so this is the first chunk request: type and packet number 1 with
    // nothing behind them, 9 bytes in all.
    EXPECT_EQ(payload_without_seq(sim.requests_for(306)[1]), (Bytes{9, 0, 0x32, 0x01, 0, 0, 5, 1, 0}));
    EXPECT_EQ(QXTOB_File_UploadChunks(kConn, nullptr, 5, &got, 5), kBadArgument);
    EXPECT_EQ(QXTOB_File_UploadChunks(kConn, buffer.data(), 0, &got, 5), kBadArgument);
}

// --- G-code lookups and deletion ---------------------------------------------------------------------------

TEST_F(FileTransferTest, GcodeLookupAndListing) {
    // 9 is a value the lookup does not produce, so an output that was left alone can be told from
    // one set to 0 or 1.
    uint8_t exists = 9;
    int32_t id = 0;
    // An answer of -1 means that there is no such file: the call still succeeds, with exists set
    // to 0.
    sim.script(311, mh::sim::Reply::ok(le32(0xFFFFFFFF)));
    ASSERT_EQ(QXTOB_Gcode_CheckFile(kConn, "a.nc", &exists, &id), 0);
    EXPECT_EQ(exists, 0);
    // Here the name goes out without a closing zero; the payload length alone marks its end, 6 + 4
    // = 10.
    EXPECT_EQ(payload_without_seq(sim.requests_for(311)[0]), (Bytes{10, 0, 0x37, 0x01, 0, 0, 'a', '.', 'n', 'c'}));
    sim.script(311, mh::sim::Reply::ok(le32(12)));
    ASSERT_EQ(QXTOB_Gcode_CheckFile(kConn, "a.nc", &exists, &id), 0);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(id, 12);
    // More than the four bytes: 100, neither output touched.
    sim.script(311, mh::sim::Reply::ok(cat({le32(0x01020304), Bytes{0xEE}})));
    EXPECT_EQ(QXTOB_Gcode_CheckFile(kConn, "a.nc", &exists, &id), kReplyTooLong);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(id, 12);
    exists = 9;
    // The first four bytes alone would read as "no such file", yet exists keeps its 9: the length
    // is judged before the answer.
    sim.script(311, mh::sim::Reply::ok(cat({le32(0xFFFFFFFF), Bytes(100, 0xEE)})));
    EXPECT_EQ(QXTOB_Gcode_CheckFile(kConn, "a.nc", &exists, &id), kReplyTooLong);
    EXPECT_EQ(exists, 9);
    EXPECT_EQ(QXTOB_Gcode_CheckFile(kConn, "a.nc", nullptr, &id), kBadArgument);
    // With the 6 bytes of head this name would make a payload of 2047, more than the 2044 the link
    // takes.
    const std::string long_name(2041, 'g');
    EXPECT_EQ(QXTOB_Gcode_CheckFile(kConn, long_name.c_str(), &exists, &id), kBadArgument);

    char name[kGcodeNameSize];
    int32_t number = 0;
    // The reply is the u32 number followed by the name without a zero, so the call has to add the
    // terminator itself.
    sim.script(312, mh::sim::Reply::ok(cat({le32(4), Bytes{'p', '.', 'n', 'c'}})));
    ASSERT_EQ(QXTOB_Gcode_GetFileName(kConn, 0xFFFE, name, &number), 0);
    EXPECT_STREQ(name, "p.nc");
    EXPECT_EQ(number, 4);
    EXPECT_EQ(payload_without_seq(sim.requests_for(312).back()), (Bytes{8, 0, 0x38, 0x01, 0, 0, 0xFE, 0xFF}));
    // A name the buffer cannot take: 100, and neither the name nor the number is touched.
    sim.script(312, mh::sim::Reply::ok(cat({le32(9), Bytes(256, 'x')})));
    EXPECT_EQ(QXTOB_Gcode_GetFileName(kConn, 0, name, &number), kReplyTooLong);
    EXPECT_STREQ(name, "p.nc");
    EXPECT_EQ(number, 4);
    // 255 characters and the terminator are the most the buffer takes, one less than the name
    // refused above.
    sim.script(312, mh::sim::Reply::ok(cat({le32(4), Bytes(255, 'x')})));
    EXPECT_EQ(QXTOB_Gcode_GetFileName(kConn, 0, name, &number), 0);
    EXPECT_EQ(std::string(name).size(), 255u);
    // A reply of the number alone carries an empty name.
    sim.script(312, mh::sim::Reply::ok(le32(0x0A0B0C0D)));
    ASSERT_EQ(QXTOB_Gcode_GetFileName(kConn, 0, name, &number), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(number, 0x0A0B0C0D);
    // A reply short of the number: 18, neither the name nor the number touched.
    std::memset(name, 'q', sizeof name);
    // Two bytes are only half of the number, so nothing in the reply can be used.
    sim.script(312, mh::sim::Reply::ok({1, 0}));
    EXPECT_EQ(QXTOB_Gcode_GetFileName(kConn, 0, name, &number), 18);
    EXPECT_EQ(name[0], 'q');
    EXPECT_EQ(number, 0x0A0B0C0D);
}

// The lookup's answer is an i32 only when the reply carries all four bytes: a shorter reply is
// short (18) and touches neither output.
TEST_F(FileTransferTest, GcodeLookupShortAnswerIsShort) {
    // Three bytes of FF are the risky row: widened to four with their sign they would read as -1
    // and turn into a successful "no such file".
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"three bytes of FF", {0xFF, 0xFF, 0xFF}},
        {"two bytes", {0x34, 0x12}},
        {"one byte", {0x7F}},
        {"no data", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t exists = 9;
        // -5 is none of the answers these bytes could be mistaken for, so any write to the output
        // shows.
        int32_t id = -5;
        sim.script(311, mh::sim::Reply::ok(c.data));
        ASSERT_EQ(QXTOB_Gcode_CheckFile(kConn, "b.nc", &exists, &id), 18);
        EXPECT_EQ(exists, 9);
        EXPECT_EQ(id, -5);
    }
    // Four bytes are the answer itself, whatever their sign.
    uint8_t exists = 9;
    int32_t id = 0;
    // Low byte first this is -2. Only -1 means absent, so another negative number is an existing
    // file with that id.
    sim.script(311, mh::sim::Reply::ok({0xFE, 0xFF, 0xFF, 0xFF}));
    ASSERT_EQ(QXTOB_Gcode_CheckFile(kConn, "b.nc", &exists, &id), 0);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(id, -2);
}

// An upload against replies laid out by hand: the header's size is the u32 at reply byte 14
// (bytes 10 to 13 are not read), each chunk reply a u16 marker, a u16 count and the bytes.
TEST_F(FileTransferTest, UploadRepliesLaidOutByHand) {
    // Reply data begins at byte 10, so the first word fills the bytes that are not read. Its large
    // value would show at once if it were taken for the size.
    sim.script(306, mh::sim::Reply::ok(cat({le32(0xA1B2C3D4), le32(5)})));
    uint32_t size = 0;
    ASSERT_EQ(QXTOB_File_UploadBegin(kConn, &size, "up", 0xE7), 0);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(payload_without_seq(sim.requests_for(306).back()),
              (Bytes{12, 0, 0x32, 0x01, 0, 0, 0xE7, 0, 0, 'u', 'p', 0}));

    // Two chunks, the second marked last: the count is stored, the buffer filled in order.
    sim.clear_requests();
    sim.script(306, mh::sim::Reply::ok({0x01, 0x00, 0x02, 0x00, 0x11, 0x22}));
    sim.script(306, mh::sim::Reply::ok({0xFF, 0xFF, 0x03, 0x00, 0x33, 0x44, 0x55}));
    Bytes buffer(5, 0xEE);
    // 99 is neither the capacity nor a partial count, so a stored count can be told from one left
    // alone.
    uint32_t got = 99;
    ASSERT_EQ(QXTOB_File_UploadChunks(kConn, buffer.data(), 5, &got, 0xE7), 0);
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(buffer, (Bytes{0x11, 0x22, 0x33, 0x44, 0x55}));
    auto rs = sim.requests_for(306);
    ASSERT_EQ(rs.size(), 2u);
    // Each chunk is asked for by number, counting from 1, whatever marker the reply before it
    // carried.
    EXPECT_EQ(payload_without_seq(rs[0]), (Bytes{9, 0, 0x32, 0x01, 0, 0, 0xE7, 1, 0}));
    EXPECT_EQ(payload_without_seq(rs[1]), (Bytes{9, 0, 0x32, 0x01, 0, 0, 0xE7, 2, 0}));

    // The capacity reached without the marker: 0, and the count is not stored.
    sim.clear_requests();
    sim.script(306, mh::sim::Reply::ok({0x01, 0x00, 0x05, 0x00, 1, 2, 3, 4, 5}));
    got = 99;
    ASSERT_EQ(QXTOB_File_UploadChunks(kConn, buffer.data(), 5, &got, 0xE7), 0);
    EXPECT_EQ(got, 99u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4, 5}));
    // A full buffer ends the upload after one request: no further chunk is asked for and no abort
    // is sent.
    EXPECT_EQ(sim.count_for(306), 1u);

    // One byte more than the buffer: filled to its capacity, the count is the capacity, the
    // upload is aborted with packet 0xFFFF, 15.
    sim.clear_requests();
    sim.script(306, mh::sim::Reply::ok({0x01, 0x00, 0x02, 0x00, 0x61, 0x62}));
    // Two of the five places are taken, so three of these four bytes are copied and 0x66 is
    // dropped, even though the reply is marked as the last.
    sim.script(306, mh::sim::Reply::ok({0xFF, 0xFF, 0x04, 0x00, 0x63, 0x64, 0x65, 0x66}));
    got = 99;
    EXPECT_EQ(QXTOB_File_UploadChunks(kConn, buffer.data(), 5, &got, 0xE7), kNoRoom);
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(buffer, (Bytes{0x61, 0x62, 0x63, 0x64, 0x65}));
    rs = sim.requests_for(306);
    // Two chunk requests and the abort.
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_EQ(payload_without_seq(rs[2]), (Bytes{9, 0, 0x32, 0x01, 0, 0, 0xE7, 0xFF, 0xFF}));
    EXPECT_EQ(mh::link::g_aModbusMConnect[kConn].m_fTransferProgress.load(), 0.0f);

    // A header whose reply stops before the size: 18, the size untouched.
    sim.script(306, mh::sim::Reply::ok(cat({le32(1), Bytes{7, 7, 7}})));
    // Seven data bytes hold the first word and only three of the size's four bytes. The 42 shows
    // that no partial size is stored.
    size = 42;
    EXPECT_EQ(QXTOB_File_UploadBegin(kConn, &size, "up", 1), kBadReplyLength);
    EXPECT_EQ(size, 42u);
}

TEST_F(FileTransferTest, DeleteByTypeAndVersionCheckRows) {
    files.put(5, "a", {1});
    ASSERT_EQ(QXTOB_File_Delete(kConn, 5), 0);
    EXPECT_FALSE(files.file(5, "a"));
    // The request carries no name, only the type as a u16, so deletion works on the type and not
    // on one file.
    EXPECT_EQ(payload_without_seq(sim.requests_for(323)[0]), (Bytes{8, 0, 0x43, 0x01, 0, 0, 5, 0}));
    ASSERT_EQ(QXTOB_File_SendVersionCheck(kConn, 1, -2, 3), 0);
    // Three i32 values behind the head make 6 + 12 = 18 bytes; the negative one goes out in two's
    // complement, low byte first.
    EXPECT_EQ(payload_without_seq(sim.requests_for(189)[0]),
              cat({{18, 0, 189, 0, 0, 0}, le32(1), le32(0xFFFFFFFE), le32(3)}));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace ctrltest
