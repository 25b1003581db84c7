// The card's persistent register space and its service texts.
//
// 380 writes the bytes from byte 16 at the byte address of the i32 at 8 (length at 12) into a
// 32 KB space; 381 answers `length` bytes from the address, followed by the three bytes the card
// sends after data. 210, 1103 and 958 answer version texts in a 100-byte block, 502 the IP address
// last set by 501 in a 16-byte block (each block followed by two spare bytes). 378 and 379 keep
// one persistent setting per axis (379 answers it followed by seven spare bytes), 1199 and 366
// answer the engineering version 0x20240517 and boot type 2; 11000-11003 are the user library:
// the name, parameter blocks by type (11002 answers the block followed by three spare bytes) and
// an axis stop.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

class ServiceModel {
public:
    ServiceModel();
    void attach(CardFirmwareModel& firmware);
    void set_release_text(std::string text);
    std::vector<uint8_t> persistent(size_t at, size_t n) const;
    // The user library last loaded (11000) and the parameter blocks by type (11001/11002).
    std::string user_library() const;
    void set_user_parameter(int32_t type, std::vector<uint8_t> bytes);

private:
    CardAnswer write(std::span<const uint8_t> request);
    CardAnswer read(std::span<const uint8_t> request);
    CardAnswer release(std::span<const uint8_t> request);
    CardAnswer system(std::span<const uint8_t> request);
    CardAnswer algorithm(std::span<const uint8_t> request);
    CardAnswer set_ip(std::span<const uint8_t> request);
    CardAnswer get_ip(std::span<const uint8_t> request);
    CardAnswer param_config_set(std::span<const uint8_t> request);
    CardAnswer param_config_get(std::span<const uint8_t> request);
    CardAnswer engineer_version(std::span<const uint8_t> request);
    CardAnswer boot_type(std::span<const uint8_t> request);
    CardAnswer userlib_load(std::span<const uint8_t> request);
    CardAnswer userlib_set(std::span<const uint8_t> request);
    CardAnswer userlib_get(std::span<const uint8_t> request);
    CardAnswer userlib_stop(std::span<const uint8_t> request);

    mutable std::mutex mutex_;
    std::vector<uint8_t> space_;
    std::string release_ = "R1.2.3_P_7339";
    std::string ip_ = "192.168.0.9";
    std::map<int32_t, int32_t> param_config_;
    std::string library_;
    std::map<int32_t, std::vector<uint8_t>> user_params_;
};

}  // namespace mh::sim
