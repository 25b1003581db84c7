#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "card/file_store_model.h"
#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/guarded_text.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read_text(const std::string& path) {
    std::vector<uint8_t> b;
    platform::read_file(path, b, 1 << 20);
    return {b.begin(), b.end()};
}

// Runs the body with the scratch directory as the current directory.
template <class Body>
void in_scratch_dir(Body body) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    fs::current_path(scratch_dir());
    body();
    fs::current_path(old);
}

class FileExports : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        store_.attach(firmware());
    }
    sim::FileStoreModel store_;
};

TEST_F(FileExports, ConfigurationDownloadTakesABareNameFromTheProgramsDirectory) {
    const std::string name = "cfg_" + std::to_string(platform::current_process_id()) + ".xml";
    const std::string path = platform::executable_dir() + name;
    write_text(path, "<bus/>");
    EXPECT_EQ(fex_download_configfile(0, 5, name.c_str()), 0);
    platform::delete_file(path);
    const auto stored = store_.file(200, "");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(std::string(stored->begin(), stored->end()), "<bus/>");
    EXPECT_EQ(fex_download_configfile(16, 5, name.c_str()), 9);
}

TEST_F(FileExports, MappingFileReReadsTheBusOnlyOnNewerCards) {
    const uint8_t data[] = {1, 2, 3, 4};
    // Older card (information word 0 is 3): only the download.
    EXPECT_EQ(kar_download_memfile(0, data, sizeof data, "map", 201), 0);
    for (const auto& r : requests()) EXPECT_EQ(r.command, 302);
    // Newer card: the bus configuration is read again after the download.
    firmware().clear_requests();
    ctx().m_info[0] = 0;
    EXPECT_EQ(kar_download_memfile(0, data, sizeof data, "map", 201), 0);
    const auto all = requests();
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all.back().command, 302);
    EXPECT_EQ(store_.file(201, "map"), std::vector<uint8_t>(data, data + 4));
}

TEST_F(FileExports, FoeSlaveNameTooLongSendsNothing) {
    const std::string in = scratch_dir() + "/foe.bin";
    write_text(in, "foe data");
    const std::string name(65, 's');
    EXPECT_EQ(fex_foe_download_file(0, 1, 2, 3, in.c_str(), name.c_str()), 13);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(fex_foe_download_file(0, 1, 2, 3, in.c_str(), "drive.bin"), 0);
    EXPECT_TRUE(store_.slave_file("drive.bin").has_value());
}

// The FoE requests as the card reads them: length 80, the port at 6, the node and the third
// value at 8 and 12 as they are, the slave's file name with its zero from 16; the upload then
// reads back the card's FoE file "foe" (type 209), not a file under the slave's name.
TEST_F(FileExports, FoeRequestsAndTheReadBackOfTheCardsFoeFile) {
    const std::string in = scratch_dir() + "/foe_in.bin";
    const std::string out = scratch_dir() + "/foe_out.bin";
    write_text(in, "to slave");
    const auto foe_request = [](uint16_t id) {
        std::vector<uint8_t> r = Packet(80, id).u16(6, 0x0102).i32(8, 0x03040506).i32(12, -2);
        const char name[] = "drv.bin";
        std::memcpy(r.data() + 16, name, sizeof name);
        return r;
    };
    ASSERT_EQ(fex_foe_download_file(0, 0x0102, 0x03040506, -2, in.c_str(), "drv.bin"), 0);
    ASSERT_FALSE(requests().empty());
    auto last = requests().back().bytes;
    last[4] = last[5] = 0;  // the sequence number
    EXPECT_EQ(last, foe_request(1123));
    EXPECT_EQ(store_.file(209, "foe"), std::vector<uint8_t>({'t', 'o', ' ', 's', 'l', 'a', 'v', 'e'}));

    store_.put_slave_file("drv.bin", {'f', 'r', 'o', 'm'});
    store_.put_file(209, "drv.bin", {'s', 't', 'a', 'l', 'e'});
    firmware().clear_requests();
    ASSERT_EQ(fex_foe_upload_file(0, 0x0102, 0x03040506, -2, out.c_str(), "drv.bin"), 0);
    const auto all = requests();
    ASSERT_GE(all.size(), 2u);
    auto first = all[0].bytes;
    first[4] = first[5] = 0;
    EXPECT_EQ(first, foe_request(1125));
    EXPECT_EQ(all[1].bytes.at(6), 209);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(all[1].bytes.data()) + 10, 3), "foe");
    EXPECT_EQ(read_text(out), "from");
}

// Texts handed over without a terminator in a buffer that ends exactly at the room their header
// states (an inaccessible page follows): refused with the call's status, nothing read past the
// room and nothing sent; the same room with a terminator in its last byte is taken.
TEST_F(FileExports, UnterminatedTextsAreRefusedWithinTheirRoom) {
    const std::string host = scratch_dir() + "/room.bin";
    write_text(host, "room");
    static const uint8_t kData[] = {5, 6, 7, 8};
    constexpr int kAnyStatus = -1;
    struct Case {
        const char* what;
        size_t room;
        std::function<int32_t(const char*)> call;
        int32_t refused;
        int32_t fits;
    } cases[] = {
        {"kar_download_memfile CardFile", 17,
         [](const char* t) { return kar_download_memfile(0, kData, sizeof kData, t, 1); }, 13, 0},
        {"kar_download_file CardFile", 17, [&](const char* t) { return kar_download_file(0, host.c_str(), t, 1); }, 13,
         0},
        // An address that does not parse fails the connect, not the room.
        {"kar_board_init_eth ip_address", 1023, [](const char* t) { return kar_board_init_eth(7, t); }, 2, kAnyStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        GuardedText text(c.room, 'n');
        ASSERT_NE(text.get(), nullptr);
        EXPECT_EQ(c.call(text.get()), c.refused);
        EXPECT_TRUE(requests().empty());
        text.terminate_at(c.room - 1);
        const int32_t fits = c.call(text.get());
        if (c.fits == kAnyStatus) {
            EXPECT_NE(fits, c.refused);
            continue;
        }
        EXPECT_EQ(fits, c.fits);
        EXPECT_TRUE(store_.file(1, std::string(c.room - 1, 'n')).has_value());
    }
}

TEST_F(FileExports, ConfigurationUploadNamesTheCardFileByPortType) {
    store_.put_config("EhterCAT_1", {'e', 't', 'c'});
    store_.put_config("CANBUS_1", {'c', 'a', 'n'});
    const std::string out = scratch_dir() + "/cfg_up.bin";
    EXPECT_EQ(q7216_upload_configfile(0, 5, out.c_str()), 0);
    EXPECT_EQ(read_text(out), "etc");
    EXPECT_EQ(q7216_upload_configfile(0, 1, out.c_str()), 0);
    EXPECT_EQ(read_text(out), "can");
    EXPECT_EQ(q7216_upload_configfile(16, 1, out.c_str()), 9);
}

TEST_F(FileExports, ProgressReadsZeroWhenIdleAndSkipsANullPointer) {
    float p = 0.5f;
    EXPECT_EQ(kar_get_progress(0, &p), 0);
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(kar_get_progress(0, nullptr), 0);
    EXPECT_EQ(kar_get_progress(16, &p), 9);
}

// The transfers report their result on the diagnostic log (when OutputEnable is on) and not on
// the call log; the memory download also writes its line to the card log in every case, and the
// FoE upload reports under the download's name. The firmware download and the progress read
// write nothing.
// Packages (types 3 and 204) go under their own names and do not use CardFile: a null one is
// taken and the pieces land under those names. The files are laid out by hand: the decimal id of
// the card's type word 0x1234 ("4660") in 6 bytes, a u32 length at 6 (the first part, or the
// boot image), then the pieces (the boot image's 32-byte MD5 text at 10, the image at 42).
TEST_F(FileExports, PackagesTakeANullCardFile) {
    const std::vector<uint8_t> id = {'4', '6', '6', '0', ' ', ' '};
    std::vector<uint8_t> two_part = id;
    two_part.insert(two_part.end(), {3, 0, 0, 0, 0xD1, 0xD2, 0xD3, 0xE1, 0xE2});
    std::vector<uint8_t> md5(32);
    for (size_t i = 0; i < md5.size(); ++i) md5[i] = static_cast<uint8_t>('a' + i % 26);
    std::vector<uint8_t> boot = id;
    boot.insert(boot.end(), {4, 0, 0, 0});
    boot.insert(boot.end(), md5.begin(), md5.end());
    boot.insert(boot.end(), {0xB1, 0xB2, 0xB3, 0xB4});
    struct Piece {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint16_t type;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"two-part package", two_part, 3, {{"tob_etc_control", {0xD1, 0xD2, 0xD3}}, {"libbasic.so", {0xE1, 0xE2}}}},
        {"boot image", boot, 204, {{"Boot_MD5_Code", md5}, {"BOOT.bin", {0xB1, 0xB2, 0xB3, 0xB4}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string host = scratch_dir() + "/null_name_" + std::to_string(c.type) + ".bin";
        write_text(host, std::string(c.file.begin(), c.file.end()));
        firmware().script_once(73, sim::CardAnswer{0, {0x34, 0x12, 0, 0}});     // the type word
        if (c.type == 3) firmware().script_once(210, sim::CardAnswer{24, {}});  // no release text: no tag
        EXPECT_EQ(kar_download_file(0, host.c_str(), nullptr, c.type), 0);
        for (const Piece& p : c.pieces) EXPECT_EQ(store_.file(static_cast<uint8_t>(c.type), p.name), p.bytes) << p.name;
        platform::delete_file(host);
    }
}

TEST_F(FileExports, TransfersReportTheirResultOnTheDiagnosticLog) {
    const std::string host = scratch_dir() + "/logged.bin";
    write_text(host, "logged");
    const std::string back = scratch_dir() + "/logged_back.bin";
    store_.put_file(1, "up", {'u', 'p'});
    const uint8_t data[] = {9, 8, 7};
    uint8_t buffer[16];
    uint32_t size = 0;
    float progress = 0;
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t status;
        std::vector<std::string> enabled;   // lines with OutputEnable 1
        std::vector<std::string> disabled;  // lines with OutputEnable absent
    };
    const std::vector<Case> cases = {
        {"kar_download_file",
         [&] { return kar_download_file(0, host.c_str(), "f", 1); },
         0,
         {"kar_download_file iret=0\r\n"},
         {}},
        {"kar_download_file, no host file",
         [&] { return kar_download_file(0, (host + "x").c_str(), "f", 1); },
         2,
         {"kar_download_file iret=2\r\n"},
         {}},
        {"kar_download_file, no card file name",
         [&] { return kar_download_file(0, host.c_str(), nullptr, 1); },
         2,
         {"kar_download_file iret=2\r\n"},
         {}},
        {"kar_download_memfile, no card file name",
         [&] { return kar_download_memfile(0, data, sizeof data, nullptr, 1); },
         2,
         {"kar_download_memfile iret=2\r\n", "kar_download_memfile iret=2\r\n"},
         {"kar_download_memfile iret=2\r\n"}},
        {"kar_download_memfile",
         [&] { return kar_download_memfile(0, data, sizeof data, "m", 1); },
         0,
         {"kar_download_memfile iret=0\r\n", "kar_download_memfile iret=0\r\n"},
         {"kar_download_memfile iret=0\r\n"}},
        {"kar_upload_file",
         [&] { return kar_upload_file(0, back.c_str(), "up", 1); },
         0,
         {"kar_upload_file iret=0\r\n"},
         {}},
        {"kar_upload_memfile",
         [&] { return kar_upload_memfile(0, buffer, sizeof buffer, "up", &size, 1); },
         0,
         {"kar_upload_memfile iret=0\r\n"},
         {}},
        {"kar_upload_file, no card file name",
         [&] { return kar_upload_file(0, back.c_str(), nullptr, 1); },
         2,
         {"kar_upload_file iret=2\r\n"},
         {}},
        {"kar_upload_memfile, no card file name",
         [&] { return kar_upload_memfile(0, buffer, sizeof buffer, nullptr, &size, 1); },
         2,
         {"kar_upload_memfile iret=2\r\n"},
         {}},
        {"fex_foe_download_file",
         [&] { return fex_foe_download_file(0, 1, 2, 3, host.c_str(), "drive.bin"); },
         0,
         {"fex_foe_download_file iret=0\r\n"},
         {}},
        {"fex_foe_upload_file",
         [&] { return fex_foe_upload_file(0, 1, 2, 3, back.c_str(), "drive.bin"); },
         0,
         {"fex_foe_download_file iret=0\r\n"},
         {}},
        {"kar_get_progress", [&] { return kar_get_progress(0, &progress); }, 0, {}, {}},
        {"kar_download_file, card 16", [&] { return kar_download_file(16, host.c_str(), "f", 1); }, 9, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool enabled : {true, false}) {
            set_output_enable(enabled ? OutputEnable::kOne : OutputEnable::kAbsent);
            output_.clear();
            EXPECT_EQ(c.call(), c.status);
            EXPECT_EQ(output_.lines(), enabled ? c.enabled : c.disabled) << enabled;
        }
    }
    EXPECT_EQ(read_text(back), "logged");  // the slave's file as the FoE download above left it
}

TEST(ErrorDescription, FileKeyAndDefault) {
    const std::string kDefault = "\xce\xb4\xd5\xd2\xb5\xbd\xb4\xed\xce\xf3\xc2\xeb\xc3\xe8\xca\xf6";
    in_scratch_dir([&] {
        char text[2000];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(kar_get_error_description(12, text), 0);
        EXPECT_EQ(std::string(text), kDefault);
        write_text("kar_errorcode.ini", "[DESCRIPTION]\r\n12=axis busy\r\n");
        EXPECT_EQ(kar_get_error_description(13, text), 0);
        EXPECT_EQ(std::string(text), kDefault);
        EXPECT_EQ(kar_get_error_description(12, text), 0);
        EXPECT_EQ(std::string(text), "axis busy");
        write_text("kar_errorcode.ini", "[DESCRIPTION]\r\n12=" + std::string(3000, 'y') + "\r\n");
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(kar_get_error_description(12, text), 0);
        EXPECT_EQ(std::strlen(text), 1999u);
        platform::delete_file("kar_errorcode.ini");
    });
}

TEST(BusMapFile, SlaveIdsRewrittenWhereTheyMatch) {
    const std::string fixture =
        "[STRUCT_ETC_MAP]\r\nta=2\r\nti=1\r\nto=0\r\n"
        "[STRUCT_BUS_AXIS_MAP0]\r\nsa=3\r\naib=1\r\n"
        "[STRUCT_BUS_AXIS_MAP1]\r\nsa=2\r\naib=1\r\n"
        "[STRUCT_BUS_INIO_MAP0]\r\nft=53\r\nsa=1\r\n";
    const std::string path = scratch_dir() + "/busmap.ini";
    write_text(path, fixture);
    EXPECT_EQ(fex_modify_slaveid(0, 4, 1, 7, path.c_str()), 65535);
    EXPECT_EQ(read_text(path), fixture);
    EXPECT_EQ(fex_modify_slaveid(0, 3, 1, 7, path.c_str()), 0);
    EXPECT_EQ(read_text(path),
              "[STRUCT_ETC_MAP]\r\nta=2\r\nti=1\r\nto=0\r\n"
              "[STRUCT_BUS_AXIS_MAP0]\r\nsa=3\r\naib=7\r\n"
              "[STRUCT_BUS_AXIS_MAP1]\r\nsa=2\r\naib=1\r\n"
              "[STRUCT_BUS_INIO_MAP0]\r\nft=53\r\nsa=7\r\n");
    EXPECT_EQ(fex_modify_slaveid(0, 3, 1, 7, (scratch_dir() + "/missing.ini").c_str()), 65535);
}

// An axis map's port ("sa") is compared with PortNum as the whole number the file holds; only the
// slave id is compared as a signed 16-bit value (aib 65537 is slave 1).
TEST(BusMapFile, AxisMapPortComparedWhole) {
    struct Case {
        const char* what;
        const char* sa;
        int32_t port;
        uint16_t status;
    };
    const Case cases[] = {
        {"sa 65539 is not port 3", "65539", 3, 65535},
        {"sa 65535 is port 65535", "65535", 65535, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string head =
            "[STRUCT_ETC_MAP]\r\nta=1\r\nti=0\r\n[STRUCT_BUS_AXIS_MAP0]\r\nsa=" + std::string(c.sa);
        const std::string fixture = head + "\r\naib=65537\r\n";
        const std::string path = scratch_dir() + "/busmap_port.ini";
        write_text(path, fixture);
        EXPECT_EQ(fex_modify_slaveid(0, c.port, 1, 9, path.c_str()), c.status);
        EXPECT_EQ(read_text(path), c.status == 0 ? head + "\r\naib=9\r\n" : fixture);
        platform::delete_file(path);
    }
}

TEST(FirmwareUpdater, RunsOnlyTheProgramBesideTheExecutable) {
#ifdef _WIN32
    GTEST_SKIP() << "the stand-in updater is a shell script";
#endif
    constexpr auto kOwnerAll = std::filesystem::perms::owner_all;
    const std::string marker = scratch_dir() + "/updater_ran";
    const std::string script = "#!/bin/sh\ntouch '" + marker + "'\n";
    const std::string beside = platform::executable_dir() + "DUVezuVureredoZozozi.exe";
    unset_env("MOTIONHOST_UPDATER");
    write_text(beside, script);
    std::filesystem::permissions(beside, kOwnerAll);
    EXPECT_EQ(kar_firmware_auto_update(), 0);
    EXPECT_TRUE(platform::file_exists(marker));
    platform::delete_file(beside);
    platform::delete_file(marker);

    // One planted in the current directory is not run.
    in_scratch_dir([&] {
        write_text("DUVezuVureredoZozozi.exe", script);
        std::filesystem::permissions("DUVezuVureredoZozozi.exe", kOwnerAll);
        EXPECT_EQ(kar_firmware_auto_update(), 2);
        EXPECT_FALSE(platform::file_exists(marker));
        platform::delete_file("DUVezuVureredoZozozi.exe");
    });
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
