// A card model's answer as a test reads it: the status word and the reply data from byte 12,
// with bounds-checked little-endian reads (zero past the data).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "card/firmware_model.h"
#include "support/wire_bytes.h"

namespace mh::sim {

struct Answer {
    int32_t status;
    std::vector<uint8_t> data;
    template <class T>
    T at(size_t off) const {
        T v{};
        if (off + sizeof v <= data.size()) std::memcpy(&v, data.data() + off, sizeof v);
        return v;
    }
};

// Hands the request to the firmware model and splits its reply.
inline Answer answer_of(CardFirmwareModel& firmware, const test::Packet& p) {
    const std::vector<uint8_t> reply = firmware.handle(p.bytes());
    Answer a{};
    std::memcpy(&a.status, reply.data() + 8, 4);
    a.data.assign(reply.begin() + 12, reply.end());
    return a;
}

}  // namespace mh::sim
