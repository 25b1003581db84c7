// The card's persistent register space and its service texts.
//
// 380 writes the bytes from byte 16 at the byte address of the i32 at 8 (length at 12) into a
// 32 KB space; 381 answers `length` bytes from the address, followed by the three bytes the card
// sends after data. 210, 1103 and 958 answer version texts in a 100-byte block, 502 the IP address
// last set by 501 in a 16-byte block (each block followed by two spare bytes).
#pragma once

#include <cstdint>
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

private:
    CardAnswer write(std::span<const uint8_t> request);
    CardAnswer read(std::span<const uint8_t> request);
    CardAnswer release(std::span<const uint8_t> request);
    CardAnswer system(std::span<const uint8_t> request);
    CardAnswer algorithm(std::span<const uint8_t> request);
    CardAnswer set_ip(std::span<const uint8_t> request);
    CardAnswer get_ip(std::span<const uint8_t> request);

    mutable std::mutex mutex_;
    std::vector<uint8_t> space_;
    std::string release_ = "R1.2.3_P_7339";
    std::string ip_ = "192.168.0.9";
};

}  // namespace mh::sim
