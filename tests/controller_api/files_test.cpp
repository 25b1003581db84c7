// Files on the controller through the exported calls: transfers end to end over TCP and the
// pty, the progress call, the upload into memory, deletion and the USB storage calls.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "road_fixture.h"
#include "support/process_env.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

namespace fs = std::filesystem;
using mh::sim::Reply;

// Byte i is (13 * i + 1) mod 256, so the block starts 1, 14, 27 and i = 20 wraps to 5. Since 13 is
// odd, the values repeat only after 256 bytes, and a lost or shifted byte in a transfer shows up
// as a mismatch.
Bytes pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + 1);
    return b;
}

// Runs each test inside a fresh temporary directory, so bare names such as "prog.bas" in the calls
// and in the helpers mean the same local file and leave nothing behind.
class FilesTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        dir_ = mh::test::make_temp_dir("mh_api_files_");
        ASSERT_FALSE(dir_.empty());
        // The old directory has to be read before the switch; TearDown needs it to get back.
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leave the directory before deleting it: some platforms refuse to remove a process's
        // current directory.
        fs::current_path(old_);
        fs::remove_all(dir_);
        RoadTest::TearDown();
    }
    static void write_bytes(const std::string& path, const Bytes& b) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the call under test opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // A file that can't be opened reads as an empty block, so a missing result fails the
    // comparison with the expected data rather than throwing.
    static Bytes read_bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Connection `no` over the simulator's pty as COM<com>.
    void open_serial(uint16_t no, int com = 8) {
        const std::string path = ctl.sim.open_pty();
        ASSERT_FALSE(path.empty());
        // The pty's path is only known at run time, so it is handed over through the environment:
        // with com = 8, MOTIONHOST_COM8 holds the path and the init below asks for "COM8". The
        // variable must be set before that init.
        mh::test::set_env("MOTIONHOST_COM" + std::to_string(com), path);
        ASSERT_EQ(tob_board_init(no, 0x81, ("COM" + std::to_string(com)).c_str(), 115200), 0);
    }

    fs::path dir_, old_;
};

TEST_F(FilesTest, DownloadAndUploadBackOverTcpAndPty) {
    if (!mh::test::have_pseudo_terminals()) GTEST_SKIP() << "no pseudo terminal for the simulator's serial line";
    open();
    open_serial(6);
    // The same round trip runs on both links: kConn was opened by open(), number 6 by
    // open_serial().
    for (uint16_t conn : {kConn, uint16_t{6}}) {
        SCOPED_TRACE(conn);
        const Bytes data = pattern(4500);
        write_bytes("prog.bas", data);
        ASSERT_EQ(tob_download_file(conn, "prog.bas", "prog.bas", 1), 0);
        EXPECT_EQ(ctl.files.file(1, "prog.bas"), data);
        // The local name comes first and the controller's name second, as in the download.
        // Uploading to a different local name keeps the source file from passing as the result.
        ASSERT_EQ(tob_upload_file(conn, "back.bas", "prog.bas", 1), 0);
        EXPECT_EQ(read_bytes("back.bas"), data);
        // Preset to a value other than 0, so that the 0 expected below must have been stored by
        // the call.
        float progress = 1.0f;
        EXPECT_EQ(tob_get_progress(conn, &progress), 0);
        EXPECT_EQ(progress, 0.0f);
        // Without this the second round could pass on the file left by the first.
        fs::remove("back.bas");
    }
    // Memory blocks both ways, and into RAM.
    const Bytes block = pattern(2100);
    ASSERT_EQ(tob_download_memfile(kConn, reinterpret_cast<const char*>(block.data()), 2100, "m.bin", 9), 0);
    Bytes buffer(4000);
    uint32_t size = 0;
    ASSERT_EQ(tob_upload_memfile(kConn, reinterpret_cast<char*>(buffer.data()), 4000, "m.bin", &size, 9), 0);
    EXPECT_EQ(size, 2100u);
    // The buffer is larger than the file; only the first 2100 of its 4000 bytes belong to the
    // upload.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 2100), block);
    // The RAM calls take no controller file name: the simulator's RAM content is looked up by the
    // file type alone.
    ASSERT_EQ(tob_download_memfile_to_ram(kConn, reinterpret_cast<const char*>(block.data()), 2100, 9), 0);
    EXPECT_EQ(ctl.files.ram(9), block);
    write_bytes("r.bin", block);
    // Type 8 rather than 9, so the block stored under 9 just above can't satisfy this check.
    ASSERT_EQ(tob_download_file_to_ram(kConn, "r.bin", 8), 0);
    EXPECT_EQ(ctl.files.ram(8), block);
}

TEST_F(FilesTest, UploadIntoASmallBufferAndStatuses) {
    open();
    const Bytes content = pattern(3000);
    // Placed straight in the simulator's store, so the test depends on no download.
    ctl.files.put(9, "big", content);
    Bytes buffer(1000);
    uint32_t size = 0;
    // A 3000-byte file against a 1000-byte buffer: the call returns 15, still reports the full
    // size of 3000, fills the buffer with the first 1000 bytes and aborts the transfer once. A
    // caller can use the reported size to allocate a large enough buffer.
    EXPECT_EQ(tob_upload_memfile(kConn, reinterpret_cast<char*>(buffer.data()), 1000, "big", &size, 9), 15);
    EXPECT_EQ(size, 3000u);
    EXPECT_EQ(buffer, Bytes(content.begin(), content.begin() + 1000));
    EXPECT_EQ(ctl.files.aborts(), 1u);
    // A missing size pointer is an argument error, 2, even though the buffer itself is valid.
    EXPECT_EQ(tob_upload_memfile(kConn, reinterpret_cast<char*>(buffer.data()), 1000, "big", nullptr, 9), 2);
    EXPECT_EQ(tob_upload_memfile(300, reinterpret_cast<char*>(buffer.data()), 1000, "big", &size, 9), 9);
    // A null block with a length and a valid block with length 0 are both refused with 2.
    EXPECT_EQ(tob_download_memfile(kConn, nullptr, 5, "x", 9), 2);
    EXPECT_EQ(tob_download_memfile(kConn, "abc", 0, "x", 9), 2);
    EXPECT_EQ(tob_download_memfile(255, "abc", 3, "x", 9), 9);
}

TEST_F(FilesTest, ProgressOfClosedAndBadConnections) {
    float progress = 0.5f;
    // Number 17 is in range but was not opened here: that is no error, and the progress reads 0. A
    // null pointer is accepted too, while 255 is out of range and gives 9.
    EXPECT_EQ(tob_get_progress(17, &progress), 0);
    EXPECT_EQ(progress, 0.0f);
    EXPECT_EQ(tob_get_progress(17, nullptr), 0);
    EXPECT_EQ(tob_get_progress(255, &progress), 9);
}

TEST_F(FilesTest, TransferLogLines) {
    open();
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 0;
    EXPECT_EQ(tob_download_file(kConn, "missing.bin", "x", 1), 2);
    // With "p" present on the controller, the 2 from the upload comes from the local path, whose
    // directory doesn't exist.
    ctl.files.put(1, "p", pattern(10));
    EXPECT_EQ(tob_upload_file(kConn, "missing_dir/p", "p", 1), 2);
    // Deletion takes a file type and no name. This successful call must leave no line in the log
    // compared below.
    EXPECT_EQ(tob_delete_file(kConn, 1), 0);
    // The scripted status 7 for command 323 has to come back unchanged as the return value and
    // appear in the log line.
    ctl.sim.script(323, Reply::status(7));
    EXPECT_EQ(tob_delete_file(kConn, 1), 7);
    // Four calls fail or succeed above, and only the three failures are listed, in call order. The
    // download line carries no return code; the other two do.
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_download_file: ConnectNo:5,pfilename:missing.bin\r\n",
                               "tob_upload_file: ConnectNo:5,pfilename:missing_dir/p,pfilenameinControl:p,iret:2\r\n",
                               "tob_delete_file:CardNo:5,FileType:1,return:7\r\n"}));
    // The failed upload must not create the missing directory as a side effect.
    EXPECT_FALSE(fs::exists("missing_dir"));
    EXPECT_FALSE(ctl.files.file(1, "p"));
}

// A connection number above 254 is refused with 9 before anything else, and the logged calls log
// it as any failure: a line in modes 0 and 1, none in mode 2. The memory-block download to the
// store writes no line at all.
TEST_F(FilesTest, RefusedConnectionNumbersAreLogged) {
    open();
    char buffer[16] = {};
    uint32_t size = 0;
    // The lambdas capture nothing so that they convert to plain function pointers; the buffer and
    // the size therefore arrive as parameters, and rows that don't need them ignore them.
    const struct {
        const char* what;
        uint16_t (*call)(uint16_t no, char* buffer, uint32_t* size);
        const char* line;  // for number 255; nullptr: the call writes none
    } cases[] = {
        {"download", [](uint16_t no, char*, uint32_t*) { return tob_download_file(no, "x.bin", "p", 1); },
         "tob_download_file: ConnectNo:255,pfilename:x.bin\r\n"},
        {"download to RAM", [](uint16_t no, char*, uint32_t*) { return tob_download_file_to_ram(no, "x.bin", 1); },
         "tob_download_file_to_ram: ConnectNo:255,pfilename:x.bin\r\n"},
        {"memory block to RAM",
         [](uint16_t no, char* b, uint32_t*) { return tob_download_memfile_to_ram(no, b, 4, 1); },
         "tob_download_memfile_to_ram: ConnectNo:255\r\n"},
        {"upload", [](uint16_t no, char*, uint32_t*) { return tob_upload_file(no, "x.bin", "p", 1); },
         "tob_upload_file: ConnectNo:255,pfilename:x.bin,pfilenameinControl:p,iret:9\r\n"},
        {"upload to memory", [](uint16_t no, char* b, uint32_t* n) { return tob_upload_memfile(no, b, 16, "p", n, 1); },
         "tob_upload_memfile: ConnectNo:255,pfilenameinControl:p,iret:9\r\n"},
        {"delete", [](uint16_t no, char*, uint32_t*) { return tob_delete_file(no, 1); },
         "tob_delete_file:CardNo:255,FileType:1,return:9\r\n"},
        {"memory block to the store",
         [](uint16_t no, char* b, uint32_t*) { return tob_download_memfile(no, b, 4, "p", 1); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const uint32_t mode : {0u, 1u, 2u}) {
            SCOPED_TRACE(mode);
            // A new capture for each mode keeps the lines of one mode out of the next comparison.
            DebugCapture log;
            mh::link::g_nCtrlLogMode = mode;
            // Requests from opening the connection and from earlier rounds are dropped, so the
            // empty trace below proves that the refused call sent nothing.
            ctl.sim.clear_requests();
            EXPECT_EQ(c.call(255, buffer, &size), 9);
            EXPECT_TRUE(trace(ctl.sim).empty());
            const std::vector<std::string> expected =
                c.line != nullptr && mode != 2 ? std::vector<std::string>{c.line} : std::vector<std::string>{};
            EXPECT_EQ(log.calls(), expected);
        }
    }
    // The mode is a global that outlives this test, and the loop leaves it at 2.
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
}

TEST_F(FilesTest, UsbStorage) {
    open();
    // The 3 is the state read back below; each file carries a name and the two values that its
    // listing returns.
    ctl.files.set_usb(3, {{"a.txt", 10, 1}, {"b.txt", 20, 2}});
    uint16_t state = 0;
    ASSERT_EQ(tob_udisk_get_state(kConn, &state), 0);
    EXPECT_EQ(state, 3);

    // A listing reply holds two 4-byte values and then the name, 100 bytes at most. That leaves 92
    // for the name, so 100 characters also have room for the terminator.
    char name[100];
    int32_t first = 0, second = 0;
    ASSERT_EQ(tob_udisk_get_first_file(kConn, name, &first, &second, 2), 0);
    EXPECT_STREQ(name, "a.txt");
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 1);
    // The request carries only the last argument, as a single byte.
    EXPECT_EQ(last_args(ctl.sim, 5401), (Bytes{0x02}));
    ASSERT_EQ(tob_udisk_get_next_file(kConn, name, &first, &second, 2), 0);
    EXPECT_STREQ(name, "b.txt");
    // Past the end the controller refuses: the failure reads 0, 0 and an empty name.
    EXPECT_NE(tob_udisk_get_next_file(kConn, name, &first, &second, 2), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    // A name without a terminator is cut at the reply's end.
    ctl.sim.script(5401, Reply::ok(cat({le(1, 4), le(2, 4), Bytes(92, 'n')})));
    // Both value pointers may be null; the name is still delivered.
    ASSERT_EQ(tob_udisk_get_first_file(kConn, name, nullptr, nullptr, 2), 0);
    EXPECT_EQ(std::string(name), std::string(92, 'n'));
    // A listing that fails reads two values of 0 and an empty name: past the end the controller
    // refuses; more than 100 bytes give 100; a reply short of the two values 18.
    const struct {
        const char* what;
        bool next;
        Reply reply;
        int32_t status;
    } failed_listings[] = {
        {"refused", true, Reply::status(41), 41},
        {"101 bytes", false, Reply::ok(cat({le(1, 4), le(2, 4), Bytes(93, 'x')})), 100},
        {"7 bytes", false, Reply::ok({1, 2, 3, 4, 5, 6, 7}), 18},
    };
    for (const auto& c : failed_listings) {
        SCOPED_TRACE(c.what);
        // The name and both values are filled with other data first, so the zeros expected below
        // must have been written by the failing call.
        std::memset(name, 'n', sizeof name);
        first = 9;
        second = 9;
        // The reply must be scripted for the command that the row will send: 5402 for the next
        // file, 5401 for the first.
        ctl.sim.script(c.next ? 5402 : 5401, c.reply);
        EXPECT_EQ(c.next ? tob_udisk_get_next_file(kConn, name, &first, &second, 2)
                         : tob_udisk_get_first_file(kConn, name, &first, &second, 2),
                  c.status);
        EXPECT_EQ(name[0], 0);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 0);
    }
    // A connection number above 254 touches nothing.
    std::memset(name, 'n', sizeof name);
    first = 9;
    EXPECT_EQ(tob_udisk_get_first_file(255, name, &first, &second, 2), 9);
    EXPECT_EQ(name[0], 'n');
    EXPECT_EQ(first, 9);

    ASSERT_EQ(tob_udisk_copy_file(kConn, "a.txt", "b.txt", 1, 2), 0);
    const auto copy = ctl.sim.requests_for(5403).back();
    // 6 bytes of request header, the two numbers, and "a.txt>b.txt" with its terminator: 6 + 2 +
    // 12 = 20.
    EXPECT_EQ(copy.payload().size(), 20u);
    EXPECT_EQ(last_args(ctl.sim, 5403),
              cat({{0x01, 0x02}, Bytes{'a', '.', 't', 'x', 't', '>', 'b', '.', 't', 'x', 't', 0}}));

    int32_t result = -1;
    // The reply is little-endian: 34 12 56 78 reads as 0x78561234.
    ctl.sim.script(5400, Reply::ok({0x34, 0x12, 0x56, 0x78}));
    ASSERT_EQ(tob_udisk_check_file(kConn, "a.txt", &result, 4), 0);
    EXPECT_EQ(result, 0x78561234);
    EXPECT_EQ(last_args(ctl.sim, 5400), (Bytes{4, 'a', '.', 't', 'x', 't', 0}));
    // Fewer than four bytes are the low bytes of the value, the others 0; more than four give 100
    // and, like every failure, store 0.
    const struct {
        // Short replies are not sign-extended: a lone 0x80 gives 128, not -128. Only a fourth byte
        // reaches the sign bit, as in 01 00 00 80, which gives INT32_MIN + 1.
        const char* what;
        Reply reply;
        int32_t status;
        int32_t value;
    } checks[] = {
        {"two bytes", Reply::ok({0x34, 0x12}), 0, 0x1234},
        {"three bytes", Reply::ok({0xFF, 0xFF, 0xFF}), 0, 0x00FFFFFF},
        {"one byte", Reply::ok({0x80}), 0, 0x80},
        {"no data", Reply::ok(), 0, 0},
        {"four bytes", Reply::ok({0x01, 0x00, 0x00, 0x80}), 0, INT32_MIN + 1},
        {"five bytes", Reply::ok(Bytes(5, 1)), 100, 0},
        {"refused", Reply::status(33), 33, 0},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.what);
        // No row expects -9, so a call that left the result untouched would be noticed.
        result = -9;
        ctl.sim.script(5400, c.reply);
        EXPECT_EQ(tob_udisk_check_file(kConn, "a.txt", &result, 4), c.status);
        EXPECT_EQ(result, c.value);
    }
    // Unlike a failure on an open connection, which stores 0, a refused connection number leaves
    // the caller's result as it was.
    result = -9;
    EXPECT_EQ(tob_udisk_check_file(255, "a.txt", &result, 4), 9);
    EXPECT_EQ(result, -9);

    ctl.sim.clear_requests();
    // These two names sit on either side of the limit: a check accepts 98 characters and refuses
    // 99.
    const std::string n98(98, 'q'), n99(99, 'q');
    EXPECT_EQ(tob_udisk_check_file(kConn, n99.c_str(), &result, 4), 2);
    // The copy joins both names with '>': 49 + 1 + 50 = 100 characters is one too many, while the
    // 48 + 1 + 50 = 99 used further down passes.
    EXPECT_EQ(tob_udisk_copy_file(kConn, std::string(49, 'a').c_str(), std::string(50, 'b').c_str(), 1, 1), 2);
    EXPECT_EQ(tob_udisk_copy_file(kConn, nullptr, "b", 1, 1), 2);
    EXPECT_EQ(tob_udisk_check_file(kConn, nullptr, &result, 4), 2);
    // Must stand before the two accepted calls below, which do send requests; up to here every
    // call was refused on the host.
    EXPECT_TRUE(trace(ctl.sim).empty());
    EXPECT_EQ(tob_udisk_check_file(kConn, n98.c_str(), &result, 4), 0);
    EXPECT_EQ(tob_udisk_copy_file(kConn, std::string(48, 'a').c_str(), std::string(50, 'b').c_str(), 1, 1), 0);
    // The longest copy request: 6 header bytes, 2 numbers, 99 characters and the terminator make
    // 108.
    EXPECT_EQ(ctl.sim.requests_for(5403).back().payload().size(), 108u);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
