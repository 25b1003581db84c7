/*
 * Runs the host side of the card's file transfers against a simulated card and checks both what
 * went over the wire and what arrived. A test plugs a card, lets a file store model answer its
 * firmware, calls a transfer and then compares the returned status, the recorded requests and the
 * bytes in the store, the caller's buffer or a host file. Where the model is too well behaved,
 * replies are scripted one by one ahead of the call, and they are used up in the order they were
 * queued. Recorded requests pile up within a test, so a test with several cases clears them or
 * plugs a new card before it counts. The last block checks the exported firmware download on its
 * own, with no card plugged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "card/ethernet_card.h"
#include "card/file_store_model.h"
#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "card_access/card_transfers.h"
#include "card_commands/file_transfers.h"
#include "link/connect.h"
#include "motionhost/card_models.h"
#include "platform/files.h"
#include "support/card_fixture.h"
#include "support/debug_capture.h"
#include "support/test_env.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using card::CardContext;
namespace cc = mh::cardcmd;

// The packet number of a closing chunk in place of its running number. An upload that is broken
// off also asks for this number as its end request.
constexpr uint16_t kLast = 0xFFFF;

// Each byte is 7 more than the one before, modulo 256, so a lost or doubled byte shifts everything
// after it and shows in a compare. With seed 1 it runs 1, 8, 15; as 7 is odd, all 256 values come
// up before it repeats.
std::vector<uint8_t> pattern(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

std::string write_scratch(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = scratch_dir() + "/" + name;
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before the path is handed to a transfer. An older file of the same name is cut to nothing
    // first.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<uint8_t> read_scratch(const std::string& path) {
    std::vector<uint8_t> out;
    // The outcome of the read is dropped; a caller learns of a failure only from comparing the
    // bytes it gets back.
    platform::read_file(path, out, 1 << 26);
    return out;
}

// A firmware package: decimal id, padding to 6 bytes, image, optional trailer.
std::vector<uint8_t> firmware_package(uint32_t id, const std::vector<uint8_t>& image, bool trailer,
                                      bool bad_crc = false) {
    std::string text = std::to_string(id);
    // 0x9647 is 38471 in decimal, five digits and one space. An id of more than six digits would
    // be cut here, so the tests keep below 1000000.
    text.resize(6, ' ');
    std::vector<uint8_t> f(text.begin(), text.end());
    f.insert(f.end(), image.begin(), image.end());
    if (trailer) {
        // The CRC covers the id field as well as the image. Flipping its lowest bit gives a value
        // that is sure to differ from the right one.
        const uint16_t crc = static_cast<uint16_t>(card::card_crc16(f.data(), f.size()) ^ (bad_crc ? 1 : 0));
        // Six bytes: the mark 0F 0E 0F 0E, then the CRC with its low byte first.
        f.insert(f.end(), {0x0F, 0x0E, 0x0F, 0x0E, static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)});
    }
    return f;
}

class FileTransferTest : public SimCardTest {
protected:
    // Replaces the card of the running test. The order matters: the store has to be attached to
    // the firmware of the card just plugged, and the switch to a newer card works on that same
    // card.
    void plug_card(uint32_t window, bool newer, bool crc = false) {
        sim::SimPciCardConfig config;
        config.window_size = window;
        config.crc_mode = crc;
        plug(config);
        store_.attach(firmware());
        if (newer) make_newer();
    }
    // Each test starts on an older card with a 2 KB window; one that needs another card calls
    // plug_card again.
    void SetUp() override { plug_card(0x800, false); }

    // The card's type word (73) and release text (210; null: the card does not know 210).
    void set_identity(uint32_t type, const char* release) {
        sim::CardIdentity id;
        id.type_word = type;
        if (release) id.release_text = release;
        identity_.set_identity(id);
        // Status 24 without data, for one query only. A second 210 in the same test would be
        // answered from the identity again, so a test that needs the refusal several times has to
        // call this before each.
        if (!release) firmware().script_once(210, {24, {}});
    }

    // (number, data count) of each request of a command after the header.
    std::vector<std::pair<uint16_t, uint16_t>> chunks(uint16_t command, size_t number_at) {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        // number_at is where the packet number lies: 8 in the long form, where the file type sits
        // at 6, and 6 in the short form and for firmware. The count follows two bytes on. The
        // header carries number 0 and is left out by that.
        for (const auto& r : requests())
            if (r.command == command && le16(r.bytes, number_at) != 0)
                out.emplace_back(le16(r.bytes, number_at), le16(r.bytes, number_at + 2));
        return out;
    }

    // One store for the whole test, attached anew to each card that is plugged.
    sim::FileStoreModel store_;
};

// One card setup and file length, with the (number, count) pairs its download has to produce.
struct ChunkCase {
    const char* what;
    uint32_t window;
    bool newer;
    bool crc;
    size_t length;
    std::vector<std::pair<uint16_t, uint16_t>> expected;
};

// Chunks are numbered from 1 and the closing one carries 0xFFFF, so a file that fits in one chunk
// goes out as 0xFFFF alone. The counts have to add up to the length: 1239 + 1239 + 522 = 3000. CRC
// mode takes two bytes from each full chunk, so 1237 + 1237 leaves 526 for the last.
TEST_F(FileTransferTest, DownloadsSplitIntoTheCardsChunks) {
    const ChunkCase cases[] = {
        {"older, one chunk", 0x800, false, false, 100, {{kLast, 100}}},
        {"older, one byte over", 0x800, false, false, 101, {{1, 100}, {kLast, 1}}},
        {"newer, 16 KB window", 0x4000, true, false, 3000, {{1, 2950}, {kLast, 50}}},
        {"newer, 4 KB window: the largest that fits", 0x1000, true, false, 3000, {{1, 1239}, {2, 1239}, {kLast, 522}}},
        {"newer, 4 KB window, CRC mode", 0x1000, true, true, 3000, {{1, 1237}, {2, 1237}, {kLast, 526}}},
    };
    for (const ChunkCase& k : cases) {
        SCOPED_TRACE(k.what);
        // A new card for each case starts with no recorded requests; without it chunks() would
        // also return those of the cases before.
        plug_card(k.window, k.newer, k.crc);
        const auto data = pattern(k.length);
        ASSERT_EQ(card::card_send_file_chunks(card(), cc::kCmdFileDownload, data.data(), data.size(), "a.bin", 7), 0);
        EXPECT_EQ(chunks(cc::kCmdFileDownload, 8), k.expected);
        EXPECT_EQ(store_.file(7, "a.bin"), data);
        // Progress is back at zero once the transfer is over, not left at its final value.
        EXPECT_EQ(card::card_progress(card()), 0.0f);
    }
}

// The same download over TCP, where a chunk holds 1024 bytes: 3000 splits into 1024, 1024 and 952.
// It builds its own context and simulator instead of using the fixture, which plugs a PCI card.
TEST(EthernetFileTransfer, ChunksOf1024Bytes) {
    static CardContext ctx;
    constexpr uint16_t kCard = 4;
    // The context is static and would keep its values if the test were repeated in the same
    // process, so it is cleared before the fields are set.
    std::memset(&ctx, 0, sizeof ctx);
    ctx.m_byConnectType = card::kConnectEthernet;
    ctx.m_wCardNo = kCard;
    ctx.m_dwCardType = card::kCardType9647;
    sim::SimEthernetCard sim_card;
    // The simulator has to be listening, and the port set, before the link is opened. The card
    // number is what ties the context to that link: the context, the open and the close all use 4.
    ASSERT_TRUE(sim_card.listen(loopback_ip().c_str()));
    sim::FileStoreModel store;
    store.attach(sim_card.firmware());
    link::ModbusMConnect_SetCardPort(502);
    ASSERT_EQ(link::ModbusMConnect_OpenForCard(kCard, 0x82, loopback_ip().c_str(), 0, 0, 0, 0), 0);
    const auto data = pattern(3000);
    EXPECT_EQ(card::card_send_file_chunks(&ctx, cc::kCmdFileDownload, data.data(), data.size(), "e.bin", 7), 0);
    std::vector<std::pair<uint16_t, uint16_t>> sent;
    // The same filter as the fixture's chunks() for the long form: number at 8, count at 10,
    // header with number 0 skipped.
    for (const auto& r : sim_card.firmware().requests())
        if (r.command == cc::kCmdFileDownload && le16(r.bytes, 8) != 0)
            sent.emplace_back(le16(r.bytes, 8), le16(r.bytes, 10));
    EXPECT_EQ(sent, (std::vector<std::pair<uint16_t, uint16_t>>{{1, 1024}, {2, 1024}, {kLast, 952}}));
    EXPECT_EQ(store.file(7, "e.bin"), data);
    // The checks since the open are EXPECTs, so a failed one still gets here and the link does not
    // stay open for later tests.
    link::ModbusMConnect_CloseByNo(kCard);
}

// Pins the layout of both messages: own length at 0, command 302 (0x012E) at 2, file type at 6,
// packet number at 8, count at 10, low bytes first. The header's count of 7 is the four size bytes
// plus "ab" with its zero. The chunk's count is 3 although a zero follows the data and brings the
// message to 16 bytes.
TEST_F(FileTransferTest, HeaderAndChunkBytes) {
    const std::vector<uint8_t> data = {0xA1, 0xA2, 0xA3};
    ASSERT_EQ(card::card_send_file_chunks(card(), cc::kCmdFileDownload, data.data(), 3, "ab", 201), 0);
    const auto r = requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].bytes, (std::vector<uint8_t>{19, 0, 0x2E, 1, 0, 0, 201, 0, 0, 0, 7, 0, 3, 0, 0, 0, 'a', 'b', 0}));
    EXPECT_EQ(r[1].bytes, (std::vector<uint8_t>{16, 0, 0x2E, 1, 0, 0, 201, 0, 0xFF, 0xFF, 3, 0, 0xA1, 0xA2, 0xA3, 0}));
}

// A name of 17 characters, a null buffer, a zero length and a null size pointer are each turned
// down before the card is spoken to, which is why one look at the requests after all four calls is
// enough.
TEST_F(FileTransferTest, BadArgumentsSendNothing) {
    const auto data = pattern(10);
    EXPECT_EQ(card::card_send_file_chunks(card(), cc::kCmdFileDownload, data.data(), 10, "12345678901234567", 7),
              card::kTransferNameTooLong);
    EXPECT_EQ(card::card_send_file_chunks(card(), cc::kCmdFileDownload, nullptr, 10, "a", 7), 2);
    EXPECT_EQ(card::card_send_file_chunks(card(), cc::kCmdFileDownload, data.data(), 0, "a", 7), 2);
    EXPECT_EQ(card::card_upload_begin(card(), cc::kCmdConfigUpload, nullptr, "a"), 2);
    EXPECT_TRUE(requests().empty());
}

// 250 bytes would need three chunks of 100, 100 and 50. The card refuses the first with 33, and
// that status comes back unchanged, with no retry and no further chunk. Firmware chunks behave
// differently, as the next two tests show.
TEST_F(FileTransferTest, FailedChunkEndsTheDownloadAndResetsProgress) {
    store_.fail_chunks(cc::kCmdFileDownload, 1, 33);
    const auto data = pattern(250);
    EXPECT_EQ(card::card_send_file_chunks(card(), cc::kCmdFileDownload, data.data(), 250, "a", 7), 33);
    EXPECT_EQ(chunks(cc::kCmdFileDownload, 8).size(), 1u);  // not resent
    EXPECT_EQ(card::card_progress(card()), 0.0f);
}

// The card refuses chunk 1 twice, so it goes out three times before the last chunk follows: 256
// bytes and then the remaining 44. A retry must repeat the same number, count and CRC.
TEST_F(FileTransferTest, FirmwareChunkRetriedByteIdentical) {
    store_.fail_chunks(cc::kCmdFirmwareDownload, 2, 5);
    const auto image = pattern(300);
    ASSERT_EQ(card::card_send_firmware_chunks(card(), cc::kCmdFirmwareDownload, image.data(), 300, nullptr), 0);
    std::vector<std::vector<uint8_t>> sent;
    // Firmware requests have their packet number at 6, the count at 8 and a CRC of the chunk's
    // data at 10.
    for (const auto& r : requests())
        if (r.command == cc::kCmdFirmwareDownload && le16(r.bytes, 6) != 0) sent.push_back(r.bytes);
    ASSERT_EQ(sent.size(), 4u);  // chunk 1 three times, then the last
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(sent[1], sent[2]);
    EXPECT_EQ(le16(sent[0], 8), 256);
    EXPECT_EQ(le16(sent[0], 10), card::card_crc16(image.data(), 256));
    EXPECT_EQ(store_.firmware_image(), image);
}

TEST_F(FileTransferTest, FirmwareChunkGivesUpAfterTenTries) {
    // Twenty refusals are more than the sender has tries, so none gets through and a sender that
    // went past ten would be seen in the count. The card's own status 5 is what the caller gets.
    store_.fail_chunks(cc::kCmdFirmwareDownload, 20, 5);
    const auto image = pattern(10);
    EXPECT_EQ(card::card_send_firmware_chunks(card(), cc::kCmdFirmwareDownload, image.data(), 10, nullptr), 5);
    EXPECT_EQ(chunks(cc::kCmdFirmwareDownload, 6).size(), 10u);
}

// Sends a host file to the card and fetches it back into another, first as a typed file and then
// as the configuration file. The seed differs from the default so that the content is not that of
// the other tests.
TEST_F(FileTransferTest, RoundTripThroughHostFiles) {
    plug_card(0x4000, true);
    // 5000 bytes come back as seven chunks of 700 and one of 100, so the upload has to join many
    // pieces, cut differently from the way they were sent.
    store_.set_upload_chunk(700);
    const auto data = pattern(5000, 9);
    const std::string in = write_scratch("round_in.bin", data);
    const std::string out = scratch_dir() + "/round_out.bin";
    ASSERT_EQ(cc::card_download_file(card(), in.c_str(), "data.bin", 7), 0);
    ASSERT_EQ(cc::card_upload_file(card(), out.c_str(), "data.bin", 7), 0);
    EXPECT_EQ(read_scratch(out), data);

    // The configuration file, short form, over the standard exchange.
    ASSERT_EQ(cc::card_download_configfile(card(), in.c_str(), "CANBUS_0"), 0);
    // Chunks of 100 here even on a newer card with a 16 KB window: the configuration file does not
    // use the large chunks.
    EXPECT_EQ(chunks(cc::kCmdConfigDownload, 6).front().second, 100);
    const std::string cfg = scratch_dir() + "/cfg_out.bin";
    ASSERT_EQ(cc::card_upload_configfile(card(), cfg.c_str(), "CANBUS_0"), 0);
    EXPECT_EQ(read_scratch(cfg), data);
}

// An upload into a host file whose folder is missing makes no folder: 2 once the transfer is
// done, nothing written. At the root of drive c: the file is made (the drive's folder stands for
// the drive).
TEST_F(FileTransferTest, UploadIntoAMissingFolderGives2AfterTheTransfer) {
    const auto data = pattern(300, 5);
    store_.put_file(7, "data.bin", data);
    store_.put_config("CANBUS_0", data);
    const std::string missing = scratch_dir() + "/no_such_folder";
    std::error_code ec;
    // Clears what an earlier run may have left, or the checks for a missing folder would fail for
    // the wrong reason. With the error code the call does not throw when there is nothing to
    // remove.
    std::filesystem::remove_all(missing, ec);
    const std::string drive_c_missing = drive_c() + "/no_such_folder";
    std::filesystem::remove_all(drive_c_missing, ec);
    // The command says which requests to count for this case, as files and the configuration file
    // are uploaded with different ones.
    struct Case {
        const char* what;
        std::string host;
        uint16_t command;
        std::function<uint16_t(const char*)> upload;
    };
    const std::vector<Case> cases = {
        {"file, absolute path", missing + "/x.bin", cc::kCmdFileUpload,
         [&](const char* h) { return cc::card_upload_file(card(), h, "data.bin", 7); }},
        {"file, drive c:", "c:\\no_such_folder\\x.bin", cc::kCmdFileUpload,
         [&](const char* h) { return cc::card_upload_file(card(), h, "data.bin", 7); }},
        {"configuration file", missing + "/cfg.bin", cc::kCmdConfigUpload,
         [&](const char* h) { return cc::card_upload_configfile(card(), h, "CANBUS_0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        // The host path is only found to be unusable when the bytes are to be written, after the
        // card has delivered them.
        EXPECT_EQ(c.upload(c.host.c_str()), 2);
        // The whole file came over first: the header and the chunks up to the last one.
        size_t sent = 0;
        for (const auto& r : requests()) sent += r.command == c.command ? 1 : 0;
        EXPECT_GE(sent, 2u);
        EXPECT_FALSE(std::filesystem::exists(missing));
        EXPECT_FALSE(std::filesystem::exists(drive_c_missing));
    }
    const std::string at_root = drive_c() + "/upload_at_root.bin";
    // Removed beforehand so that the compare below cannot be met by a copy from an earlier run.
    std::filesystem::remove(at_root, ec);
    ASSERT_EQ(cc::card_upload_file(card(), "c:\\upload_at_root.bin", "data.bin", 7), 0);
    EXPECT_EQ(read_scratch(at_root), data);
    std::filesystem::remove(at_root, ec);
}

// Unlike a missing folder, a host path that is too long (265 characters here) is refused before
// anything is sent, for uploads as well as downloads. A host file that cannot be read also stops
// the download before its header.
TEST_F(FileTransferTest, MissingHostFileAndOverlongPath) {
    EXPECT_EQ(cc::card_download_file(card(), (scratch_dir() + "/missing.bin").c_str(), "a", 7), 2);
    const std::string long_path = "/tmp/" + std::string(260, 'x');
    EXPECT_EQ(cc::card_download_file(card(), long_path.c_str(), "a", 7), 2);
    EXPECT_EQ(cc::card_upload_file(card(), long_path.c_str(), "a", 7), 2);
    EXPECT_TRUE(requests().empty());
}

// The store sends 200 and then 100 bytes into a buffer of 250. The first chunk fits whole, the
// second gives its first 50, and the caller gets the filled buffer and a count of 250 along with
// the overflow status. The end request still goes out so that the card does not wait for more.
TEST_F(FileTransferTest, UploadOverflowEndsWithTheLastChunkRequest) {
    store_.put_file(7, "big", pattern(300));
    store_.set_upload_chunk(200);
    uint8_t buffer[250] = {};
    uint32_t got = 0;
    EXPECT_EQ(cc::card_upload_memfile(card(), buffer, sizeof buffer, "big", &got, 7), card::kTransferOverflow);
    EXPECT_EQ(got, 250u);
    EXPECT_EQ(le16(last_request().bytes, 8), kLast);
    const auto expect = pattern(300);
    EXPECT_TRUE(std::equal(buffer, buffer + 250, expect.begin()));
}

// Upload replies laid out by hand: the header reply's size at 16 (byte 12 holds something else),
// each chunk reply's packet at 12, n at 14 and the n data bytes from 16.
TEST_F(FileTransferTest, HandLaidUploadReplies) {
    // Reply data starts at byte 12, so the four A bytes fill 12 to 15 and the size 7 lies at 16.
    // Reading the size at 12 would give a huge number.
    const std::vector<uint8_t> header = {0xA1, 0xA2, 0xA3, 0xA4, 7, 0, 0, 0};
    // Says 4 but carries 5 bytes. Only the count decides: if 0xEE were taken as data, the next
    // chunk would land one byte too far on.
    const std::vector<uint8_t> chunk1 = {1, 0, 4, 0, 0xB1, 0xB2, 0xB3, 0xB4, 0xEE};  // one byte beyond n
    const std::vector<uint8_t> last = {0xFF, 0xFF, 3, 0, 0xC1, 0xC2, 0xC3};
    // The short form (configuration file, command 100).
    firmware().script_once(cc::kCmdConfigUpload, {0, header});
    firmware().script_once(cc::kCmdConfigUpload, {0, chunk1});
    firmware().script_once(cc::kCmdConfigUpload, {0, last});
    uint32_t size = 0;
    ASSERT_EQ(card::card_upload_begin(card(), cc::kCmdConfigUpload, &size, "cfg"), 0);
    EXPECT_EQ(size, 7u);
    // One byte longer than the announced 7 and filled with 0x5A, so a write past the end shows in
    // the eighth byte.
    std::vector<uint8_t> buffer(8, 0x5A);
    ASSERT_EQ(card::card_upload_chunks(card(), cc::kCmdConfigUpload, buffer.data(), 7), 0);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0xB1, 0xB2, 0xB3, 0xB4, 0xC1, 0xC2, 0xC3, 0x5A}));
    auto r = requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].bytes, (std::vector<uint8_t>{12, 0, 100, 0, 0, 0, 0, 0, 'c', 'f', 'g', 0}));
    EXPECT_EQ(r[1].bytes, (std::vector<uint8_t>{8, 0, 100, 0, 0, 0, 1, 0}));
    // The second chunk is asked for by its running number, 2, because the host learns from the
    // reply's 0xFFFF that it was the last. After a normal end no further request follows.
    EXPECT_EQ(r[2].bytes, (std::vector<uint8_t>{8, 0, 100, 0, 0, 0, 2, 0}));

    // The long form (files, command 306): the file type at 6, the numbers at 8.
    firmware().clear_requests();
    firmware().script_once(cc::kCmdFileUpload, {0, header});
    firmware().script_once(cc::kCmdFileUpload, {0, chunk1});
    firmware().script_once(cc::kCmdFileUpload, {0, last});
    size = 0;
    // Same replies, other request layout. The header request has number 0 at 8 and the name from
    // 10; the chunk requests stop after their number.
    ASSERT_EQ(card::card_upload_begin_long(card(), cc::kCmdFileUpload, &size, "ab", 9, 0), 0);
    EXPECT_EQ(size, 7u);
    std::fill(buffer.begin(), buffer.end(), 0x5A);
    uint32_t received = 0;
    ASSERT_EQ(card::card_upload_chunks_long(card(), cc::kCmdFileUpload, buffer.data(), 7, &received, 9), 0);
    EXPECT_EQ(received, 7u);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0xB1, 0xB2, 0xB3, 0xB4, 0xC1, 0xC2, 0xC3, 0x5A}));
    r = requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].bytes, (std::vector<uint8_t>{13, 0, 0x32, 1, 0, 0, 9, 0, 0, 0, 'a', 'b', 0}));
    EXPECT_EQ(r[1].bytes, (std::vector<uint8_t>{10, 0, 0x32, 1, 0, 0, 9, 0, 1, 0}));
    EXPECT_EQ(r[2].bytes, (std::vector<uint8_t>{10, 0, 0x32, 1, 0, 0, 9, 0, 2, 0}));
    EXPECT_EQ(card::card_progress(card()), 0.0f);
}

// A header reply too short to hold the size at 16: 18, and the short form leaves the size alone.
TEST_F(FileTransferTest, UploadHeaderWithoutItsSizeIsAShortReply) {
    // Seven data bytes reach from 12 to 18, while the size needs 16 to 19. The second script below
    // stops even earlier, right before the size.
    const std::vector<uint8_t> no_size = {0xA1, 0xA2, 0xA3, 0xA4, 0x07, 0x00, 0x00};  // 3 of the 4 size bytes
    firmware().script_once(cc::kCmdConfigUpload, {0, no_size});
    // A value no reply here contains, so an untouched size can be told from one set to zero or to
    // part of the reply.
    uint32_t size = 0x5A5A5A5A;
    EXPECT_EQ(card::card_upload_begin(card(), cc::kCmdConfigUpload, &size, "cfg"), card::kCardBadReplyLength);
    EXPECT_EQ(size, 0x5A5A5A5Au);
    firmware().script_once(cc::kCmdFileUpload, {0, {0xA1, 0xA2, 0xA3, 0xA4}});
    EXPECT_EQ(card::card_upload_begin_long(card(), cc::kCmdFileUpload, &size, "ab", 9, 0), card::kCardBadReplyLength);
    EXPECT_EQ(size, 0x5A5A5A5Au);
    // The memory-file upload stops there: no chunk is asked for.
    firmware().clear_requests();
    firmware().script_once(cc::kCmdFileUpload, {0, {0xA1, 0xA2, 0xA3, 0xA4}});
    uint8_t buffer[8] = {};
    uint32_t got = 77;
    EXPECT_EQ(cc::card_upload_memfile(card(), buffer, sizeof buffer, "ab", &got, 9), card::kCardBadReplyLength);
    // Just the header request: as no chunk was asked for, no end request is sent either.
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(got, 77u);
}

// A chunk that stops short after good ones: 18 after the end request, and the caller's buffer and
// received count stay as they were (the chunks read before it included).
TEST_F(FileTransferTest, ShortChunkAfterGoodOnesWritesNothing) {
    const std::vector<uint8_t> header = {0xA1, 0xA2, 0xA3, 0xA4, 8, 0, 0, 0};
    const std::vector<uint8_t> chunk1 = {1, 0, 4, 0, 0xB1, 0xB2, 0xB3, 0xB4};
    // The first reply says 4 data bytes and brings 3; the second ends in the middle of its count
    // word.
    const struct {
        const char* what;
        std::vector<uint8_t> second;
    } cases[] = {
        {"count one above what it carries", {2, 0, 4, 0, 0xC1, 0xC2, 0xC3}},
        {"no count", {2, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        firmware().script_once(cc::kCmdFileUpload, {0, header});
        firmware().script_once(cc::kCmdFileUpload, {0, chunk1});
        firmware().script_once(cc::kCmdFileUpload, {0, c.second});
        uint8_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), 0x5A);
        uint32_t got = 77;
        EXPECT_EQ(cc::card_upload_memfile(card(), buffer, sizeof buffer, "ab", &got, 9), card::kCardBadReplyLength);
        EXPECT_EQ(got, 77u);
        for (uint8_t b : buffer) EXPECT_EQ(b, 0x5A);
        // The failure is found in the middle of a transfer, so the card is told that it is over.
        EXPECT_EQ(le16(last_request().bytes, 8), kLast);
    }
}

// A card whose replies contradict themselves, and the status the host has to end with.
struct LyingCase {
    const char* what;
    std::vector<uint8_t> chunk_reply;  // data of every chunk reply
    uint32_t announced;
    uint16_t status;
};

// The host must not trust the announced size or the counts: 0xFFFFFFFF bytes cannot be allocated
// for, 0x03E8 claims 1000 bytes where 3 arrive, and chunks with a count of 0 would never complete
// the 100 announced.
TEST_F(FileTransferTest, LyingCardCannotOverrunOrHangTheUpload) {
    const LyingCase cases[] = {
        {"4 GB announced", {}, 0xFFFFFFFFu, card::kTransferNoMemory},
        {"count past the reply", {1, 0, 0xE8, 0x03, 1, 2, 3}, 100, card::kCardBadReplyLength},
        {"empty chunks for ever", {1, 0, 0, 0}, 100, card::kCardBadReplyLength},
    };
    for (const LyingCase& k : cases) {
        SCOPED_TRACE(k.what);
        // An upload that stops early leaves scripted replies unused. A new card gets rid of them;
        // otherwise the next case would be given one in place of its header.
        plug_card(0x800, false);
        std::vector<uint8_t> header(8, 0);
        // The size goes in low byte first at 4 of the data, which is 16 of the reply: 100 becomes
        // 64 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(k.announced >> (8 * i));
        firmware().script_once(cc::kCmdFileUpload, {0, header});
        // Twelve replies are more than the ten requests allowed below, so a host that kept asking
        // would be caught by the count.
        for (int i = 0; i < 12; ++i) firmware().script_once(cc::kCmdFileUpload, {0, k.chunk_reply});
        const std::string out = scratch_dir() + "/lying.bin";
        EXPECT_EQ(cc::card_upload_file(card(), out.c_str(), "x", 7), k.status);
        EXPECT_FALSE(platform::file_exists(out));
        // The end request is checked only where a chunk reply was at fault; the 4 GB case fails on
        // the size alone.
        if (k.status == card::kCardBadReplyLength) {
            EXPECT_EQ(le16(last_request().bytes, 8), kLast);
        }
        EXPECT_LT(requests().size(), 10u);
    }
}

// For type 202 the host looks at words in the mailbox to find a filled slot. It reads them
// directly, so probing adds no request. With no slot filled both uploads succeed with nothing: the
// count is set to 0 and no host file is made.
TEST_F(FileTransferTest, SlottedUploadProbesTheSlotWords) {
    plug_card(0x4000, true);
    uint8_t buffer[64] = {};
    uint32_t got = 7;
    // Every slot empty: nothing is transferred.
    EXPECT_EQ(cc::card_upload_memfile(card(), buffer, sizeof buffer, "m", &got, 202), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(requests().empty());
    const std::string out = scratch_dir() + "/slot.bin";
    EXPECT_EQ(cc::card_upload_file(card(), out.c_str(), "f", 202), 0);
    EXPECT_FALSE(platform::file_exists(out));
    EXPECT_TRUE(requests().empty());

    sim_->set_mailbox_word(7404, 1);  // memory-file slot 2
    // The store holds a slot's file under a name of one character whose code is the slot number,
    // here 2. The name "m" given to the upload does not choose the file.
    store_.put_file(202, std::string(1, '\x02'), pattern(40));
    EXPECT_EQ(cc::card_upload_memfile(card(), buffer, sizeof buffer, "m", &got, 202), 0);
    EXPECT_EQ(got, 40u);
    EXPECT_EQ(store_.last_slot(), 2);
}

// 20000 bytes on the older card make 200 chunks of 100, enough exchanges for a second thread to
// catch the progress on its way. The highest value seen has to be past the middle but below 1.
TEST_F(FileTransferTest, ProgressRisesWhileADownloadRuns) {
    const auto data = pattern(20000);
    std::atomic<bool> done{false};
    std::atomic<float> seen{0.0f};
    std::thread watcher([&] {
        while (!done) {
            // Load and store are two steps, which is fine because only this thread writes the
            // value; the test reads it after the join.
            seen = std::max(seen.load(), card::card_progress(card()));
            std::this_thread::yield();
        }
    });
    // An EXPECT on purpose: leaving the test here would destroy a thread that was not joined, and
    // that ends the whole process.
    EXPECT_EQ(card::card_send_file_chunks(card(), cc::kCmdFileDownload, data.data(), data.size(), "p", 7), 0);
    done = true;
    watcher.join();
    EXPECT_GT(seen.load(), 0.5f);
    EXPECT_LT(seen.load(), 1.0f);
    EXPECT_EQ(card::card_progress(card()), 0.0f);
}

// ---- packages ----

// A memory file of type 222 with its 20-byte head: the decimal hardware id, the CRC-16/XMODEM at
// byte 18 of the text from byte 20 up to, not including, its zero ("123456789" gives 0x31C3, the
// CRC's check value), as a controller takes the same file. The card gets what follows the head.
TEST_F(FileTransferTest, CheckedHeadMemfile) {
    sim::CardIdentity id;
    id.hardware_id = 1234;
    identity_.set_identity(id);
    constexpr std::string_view kText = "123456789";
    // The zero that ends the text and three data bytes after it. The data is outside the CRC but
    // still goes to the card.
    const std::initializer_list<uint8_t> kZeroAndData = {0x00, 0xB1, 0xB2, 0xB3};
    // Each refused file is wrong in one respect. The one for other hardware has the right CRC, so
    // only its id can be the reason; the one without a zero has the right CRC for its text and is
    // refused all the same.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint16_t status;
    } cases[] = {
        {"the text's CRC", checked_head_file("1234", 0x31C3, kText, kZeroAndData), 0},
        {"a CRC that takes the zero in", checked_head_file("1234", 0xE572, kText, kZeroAndData), card::kTransferCrc},
        {"no zero within the file", checked_head_file("1234", 0x31C3, kText, {}), card::kTransferCrc},
        {"other hardware", checked_head_file("1235", 0x31C3, kText, kZeroAndData), card::kTransferIdMismatch},
        {"head only", std::vector<uint8_t>(20, '1'), card::kTransferCrc},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        firmware().clear_requests();
        EXPECT_EQ(cc::card_download_memfile(card(), k.file.data(), k.file.size(), "m", 222), k.status);
        if (k.status == 0) {
            // The stored file begins at byte 20: the text, its zero and the data.
            EXPECT_EQ(store_.file(222, "m"), std::vector<uint8_t>(k.file.begin() + 20, k.file.end()));
        } else {
            EXPECT_TRUE(sent(cc::kCmdFileDownload).empty());
        }
    }
}

// The checks go from the file to the card: length and trailer CRC need only the file, the id is
// then compared with the card's type word, and the announcement comes last. Only the first case
// can look for an empty request list, since the later ones may have asked the card for its
// identity.
TEST_F(FileTransferTest, FirmwarePackageChecks) {
    plug_card(0x4000, true);
    set_identity(0x9647, "V1");
    const auto image = pattern(600);
    // Wrong trailer CRC: nothing is sent.
    const std::string bad = write_scratch("bad.fw", firmware_package(0x9647, image, true, true));
    EXPECT_EQ(cc::card_download_firmware(card(), bad.c_str()), card::kTransferCrc);
    EXPECT_TRUE(requests().empty());
    // Made for another card.
    const std::string other = write_scratch("other.fw", firmware_package(0x9648, image, true));
    EXPECT_EQ(cc::card_download_firmware(card(), other.c_str()), card::kTransferIdMismatch);
    // Too short to hold its id.
    const std::string tiny = write_scratch("tiny.fw", {'1', '2'});
    EXPECT_EQ(cc::card_download_firmware(card(), tiny.c_str()), card::kTransferCrc);
    // Good: announced, then the image.
    const std::string good = write_scratch("good.fw", firmware_package(0x9647, image, true));
    EXPECT_EQ(cc::card_download_firmware(card(), good.c_str()), 0);
    EXPECT_EQ(store_.announced(), std::vector<int32_t>{0x9647});
    // The id field and the trailer are taken off; the card receives the image alone.
    EXPECT_EQ(store_.firmware_image(), image);
    // The card refuses the announcement.
    firmware().script_once(cc::kCmdFirmwareAnnounce, {7, {}});
    EXPECT_EQ(cc::card_download_firmware(card(), good.c_str()), card::kTransferRefused);
}

// What the card says about itself and the id in the package; together they decide between 0 and
// the refusal 14.
struct ReleaseCase {
    const char* what;
    uint32_t info1;
    const char* release;  // null: the card does not know the release query
    uint32_t id;          // before the type
    uint16_t status;
};

// The card's type is 0x1234. A release with RP at position 8 or at its end needs a marked id, and
// one without RP needs the plain id. The mark is a 1 in front (0x11234), or an F behind (0x1234F)
// when the info word is 3. In "V1.0.0-xRP2025" the R is at index 8, counted from 0. A card that
// does not know the query is treated as one without RP.
TEST_F(FileTransferTest, OlderFirmwareIdRules) {
    const ReleaseCase cases[] = {
        {"plain release, plain id", 0, "V1.0.0_20250101", 0x1234, 0},
        {"plain release, tagged id", 0, "V1.0.0_20250101", 0x11234, 14},
        {"RP at 8, tagged id", 0, "V1.0.0-xRP2025", 0x11234, 0},
        {"RP at the end, plain id", 0, "V1.0.0_2025RP", 0x1234, 14},
        {"no release query, tagged id", 0, nullptr, 0x11234, 14},
        {"no release query, plain id", 0, nullptr, 0x1234, 0},
        {"both kinds 3, RP needs F", 3, "V1.0.0_RP", 0x1234F, 0},
        {"both kinds 3, plain refuses F", 3, "V1.0.0_2025", 0x1234F, 14},
        {"other type", 0, "V1.0.0", 0x1235, 14},
    };
    for (const ReleaseCase& k : cases) {
        SCOPED_TRACE(k.what);
        plug_card(0x800, false);
        ctx().m_info[1] = k.info1;
        set_identity(0x1234, k.release);
        // No trailer: on this older card the package is taken without one, so the id alone
        // decides.
        const std::string path = write_scratch("older.fw", firmware_package(k.id, pattern(50), false));
        EXPECT_EQ(cc::card_download_firmware(card(), path.c_str()), k.status);
    }
}

// A package holds the padded id ("4660" is 0x1234), the length of the first part as four bytes at
// 6, both parts and the trailer. The second part has no length of its own and runs up to the
// trailer. Both are stored under fixed names, whatever card name the caller gives.
TEST_F(FileTransferTest, TwoPartPackage) {
    set_identity(0x1234, "V1.0.0");
    const auto part1 = pattern(30), part2 = pattern(20, 5);
    std::vector<uint8_t> f = {'4', '6', '6', '0', ' ', ' ', 30, 0, 0, 0};
    f.insert(f.end(), part1.begin(), part1.end());
    f.insert(f.end(), part2.begin(), part2.end());
    const uint16_t crc = card::card_crc16(f.data(), f.size());
    f.insert(f.end(), {0x0F, 0x0E, 0x0F, 0x0E, static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)});
    const std::string path = write_scratch("pkg.bin", f);
    ASSERT_EQ(cc::card_download_file(card(), path.c_str(), "ignored", 3), 0);
    EXPECT_EQ(store_.file(3, "tob_etc_control"), part1);
    EXPECT_EQ(store_.file(3, "libbasic.so"), part2);

    // A part length past the end: 12, nothing sent.
    plug_card(0x800, false);
    // 200 is more than the 50 bytes the parts have. The trailer is cut off below because its CRC
    // no longer matches, and the refusal has to come from the length.
    f[6] = 200;
    const std::string broken = write_scratch("pkg_broken.bin", std::vector<uint8_t>(f.begin(), f.end() - 6));
    EXPECT_EQ(cc::card_download_file(card(), broken.c_str(), "x", 3), card::kTransferCrc);
    EXPECT_TRUE(requests().empty());
}

// The card name is measured only where the file goes under it: a missing host file gives 2
// first, and a package (stored under its own names) takes any card name.
TEST_F(FileTransferTest, CardNameCheckedOnlyWhereItIsUsed) {
    set_identity(0x1234, "V1.0.0");
    const std::string name17 = "abcdefghijklmnopq";
    // The first part has 3 bytes and the second takes the remaining 2. There is no trailer, which
    // a package may lack.
    std::vector<uint8_t> f = {'4', '6', '6', '0', ' ', ' ', 3, 0, 0, 0, 0xD1, 0xD2, 0xD3, 0xE1, 0xE2};
    const std::string package = write_scratch("pkg_name17.bin", f);
    const std::string plain = write_scratch("plain_name17.bin", {0xC1, 0xC2, 0xC3});
    struct Case {
        const char* what;
        std::string host;
        uint8_t type;
        uint16_t status;
        // How many requests the call may cause. The refused cases must stay at 0, so their errors
        // have to be found on the host alone.
        size_t requests;
    };
    const Case cases[] = {
        {"missing host file", scratch_dir() + "/missing17.bin", 7, card::kCardBadArgument, 0},
        {"plain file", plain, 7, card::kTransferNameTooLong, 0},
        {"two-part package", package, 3, card::kCardOk, 6},  // type word, release text, 2 x (header, chunk)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        EXPECT_EQ(cc::card_download_file(card(), c.host.c_str(), name17.c_str(), c.type), c.status);
        EXPECT_EQ(requests().size(), c.requests);
    }
    EXPECT_EQ(store_.file(3, "tob_etc_control"), (std::vector<uint8_t>{0xD1, 0xD2, 0xD3}));
    EXPECT_EQ(store_.file(3, "libbasic.so"), (std::vector<uint8_t>{0xE1, 0xE2}));
}

// ---- FoE ----

TEST_F(FileTransferTest, FoeHandsFilesToAndFromTheSlave) {
    const auto data = pattern(150);
    const std::string in = write_scratch("foe_in.bin", data);
    ASSERT_EQ(cc::card_download_foe(card(), 1, 2, 3, in.c_str(), "slave.bin"), 0);
    EXPECT_EQ(store_.slave_file("slave.bin"), data);
    const auto foe = last_request();
    ASSERT_EQ(foe.command, cc::kCmdFoeDownload);
    // 16 bytes of fixed fields and 64 for the slave's file name, so the 65 characters tried below
    // do not fit. The three numbers of the call lie at 6 in two bytes and at 8 and 12 in four
    // each.
    EXPECT_EQ(foe.bytes.size(), 80u);
    EXPECT_EQ(le16(foe.bytes, 6), 1);
    EXPECT_EQ(le32(foe.bytes, 8), 2u);
    EXPECT_EQ(le32(foe.bytes, 12), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(foe.bytes.data() + 16)), "slave.bin");

    store_.put_slave_file("log.txt", pattern(90, 3));
    const std::string out = scratch_dir() + "/foe_out.bin";
    ASSERT_EQ(cc::card_upload_foe(card(), 4, 5, 6, out.c_str(), "log.txt"), 0);
    EXPECT_EQ(read_scratch(out), pattern(90, 3));

    // From here on the requests are counted for the three refusals together.
    firmware().clear_requests();
    const std::string name65(65, 'n');
    EXPECT_EQ(cc::card_download_foe(card(), 1, 2, 3, in.c_str(), name65.c_str()), card::kTransferNameTooLong);
    EXPECT_EQ(cc::card_upload_foe(card(), 1, 2, 3, out.c_str(), name65.c_str()), card::kTransferNameTooLong);
    // The download reads its host file first: a missing one gives 2 whatever the slave name.
    const std::string missing = scratch_dir() + "/missing_foe.bin";
    EXPECT_EQ(cc::card_download_foe(card(), 1, 2, 3, missing.c_str(), name65.c_str()), card::kCardBadArgument);
    EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// The card number is checked before the name and the name before the package is opened, so none of
// these cases needs a card.
TEST(FirmwareExport, CardNumberAndNameChecked) {
    // Each refusal and the text it leaves in the diagnostic log, byte for byte (the null name's
    // text ends with its newline, the unopened package's does not).
    const std::string missing = scratch_dir() + "/missing_firmware.bin";
    struct Case {
        const char* what;
        uint16_t card;
        const char* name;
        uint16_t status;
        // Empty when the refusal is to leave nothing in the log, as for the card number.
        std::vector<std::string> diag;
    };
    const Case cases[] = {
        {"card above 15", 16, "fw.bin", 9, {}},
        {"no name", 0, nullptr, 2, {"filename null\n"}},
        {"package that cannot be opened", 0, missing.c_str(), 2, {"open fail"}},
    };
    for (const Case& c : cases) {
        // Made inside the loop so that the lines compared are those of this case alone.
        DebugCapture capture;
        EXPECT_EQ(q7216_download_firmware(c.card, c.name), c.status) << c.what;
        EXPECT_EQ(capture.lines(), c.diag) << c.what;
    }
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
