// The card's file store, as the host fills and reads it in numbered chunks.
//
// Downloads: 302 (file type at 6, number at 8, n at 10, data from 12), 79 (firmware: number at
// 6, n at 8 at most 256, CRC-16/XMODEM of the data at 10, data from 12) and 99 (configuration:
// number at 6, n at 8 at most 100, data from 10). Each starts with header 0 (name from 16, total
// at 12); the chunks must come numbered 1, 2, ... with the last one 0xFFFF, carry the length
// their count implies, and add up to the total. A file is stored by (type, name) once its last
// chunk arrived; anything out of order is refused with 2 and the transfer dropped.
//
// Uploads: 100 (configuration: number at 6, name from 8) and 306 (type at 6, number at 8, name
// from 10; type 202 names its slot in the first name byte) answer the size at 16 on header 0 and
// then chunks of the configured size (number at 12, 0xFFFF on the last, n at 14, data from 16).
//
// 268 records the announced firmware id. FoE: 1123 hands the store's "foe" file (type 209) to
// the slave under the name at 16; 1125 fetches the slave file named at 16 into the store as
// the card's "foe" file (type 209).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

// The room of the store: bytes of one file (as many chunks of the largest form as the chunk
// numbers allow) and files of each kind (files, configuration files). A header announcing more,
// or a new name in a full store, is refused with 2 and nothing is stored.
inline constexpr uint32_t kCardFileRoom = 0xFFFF * 4096u;
inline constexpr size_t kCardFilesRoom = 1024;

class FileStoreModel {
public:
    void attach(CardFirmwareModel& firmware);

    void put_file(uint8_t type, const std::string& name, std::vector<uint8_t> data);
    std::optional<std::vector<uint8_t>> file(uint8_t type, const std::string& name) const;
    // The last firmware image the card took (79), and the configuration files (99 / 100).
    std::vector<uint8_t> firmware_image() const;
    void put_config(const std::string& name, std::vector<uint8_t> data);
    std::optional<std::vector<uint8_t>> config(const std::string& name) const;
    void put_slave_file(const std::string& name, std::vector<uint8_t> data);
    std::optional<std::vector<uint8_t>> slave_file(const std::string& name) const;
    std::vector<int32_t> announced() const;
    // The slot a type-202 upload named.
    int32_t last_slot() const;
    // Data bytes per upload chunk.
    void set_upload_chunk(size_t bytes);
    // Download chunks refused (out of order, wrong length, CRC).
    int32_t refused() const;
    // The next `count` data chunks of a download command fail with `status`; the transfer stays
    // where it was, so a resent chunk continues it.
    void fail_chunks(uint16_t command, int32_t count, int32_t status);

private:
    struct Incoming {
        bool open = false;
        uint8_t type = 0;
        std::string name;
        uint32_t total = 0;
        uint16_t next = 1;
        std::vector<uint8_t> data;
    };
    struct Outgoing {
        bool open = false;
        std::vector<uint8_t> data;
        size_t sent = 0;
        uint16_t next = 1;
    };
    struct DownloadForm {
        size_t type_at, number_at, data_at, overhead, max_chunk;
        bool crc;
    };

    CardAnswer download(uint16_t command, const DownloadForm& form, std::span<const uint8_t> request);
    CardAnswer upload(uint16_t command, std::span<const uint8_t> request);
    CardAnswer file_download(std::span<const uint8_t> request);
    CardAnswer firmware_download(std::span<const uint8_t> request);
    CardAnswer config_download(std::span<const uint8_t> request);
    CardAnswer config_upload(std::span<const uint8_t> request);
    CardAnswer file_upload(std::span<const uint8_t> request);
    CardAnswer announce(std::span<const uint8_t> request);
    CardAnswer foe_download(std::span<const uint8_t> request);
    CardAnswer foe_upload(std::span<const uint8_t> request);
    void store(uint16_t command, Incoming& in);
    // True when the file is stored already or its kind has room for one more (the lock is held).
    bool has_room_for(uint16_t command, const Incoming& in) const;

    mutable std::mutex mutex_;
    std::map<std::pair<uint8_t, std::string>, std::vector<uint8_t>> files_;
    std::map<std::string, std::vector<uint8_t>> configs_;
    std::map<std::string, std::vector<uint8_t>> slave_;
    std::vector<uint8_t> firmware_;
    std::map<uint16_t, Incoming> incoming_;
    std::map<uint16_t, Outgoing> outgoing_;
    std::vector<int32_t> announced_;
    int32_t last_slot_ = -1;
    size_t upload_chunk_ = 500;
    int32_t refused_ = 0;
    std::map<uint16_t, std::pair<int32_t, int32_t>> chunk_faults_;
};

}  // namespace mh::sim
