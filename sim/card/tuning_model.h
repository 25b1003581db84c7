// The card's PID auto-adjust capture and trace samples.
//
// 146 arms a capture of n samples (the third i32 of the request, from byte 16); 145 then answers
// one block per request, numbered 0, 1, ... up to n - 1, and 0xFFFF once all were sent (and for
// any request after that). A block's values are derived from its number, so a test can check
// every field: Time = 10b, CommandPos = 100b, CommandVel = 1000b + 500, CommandAcc = -b,
// FpgaPos = 100b + 1, FpgaVel = 2000b, EncoderPos = 100b + 2, ErrorPos = 250b (thousandths).
// Switches make the card send a block out of order (the given number at the given position) or
// keep numbering past n. 147 answers 1 while armed; 148 answers three i32 (count 3 at 12, values
// from 16). 191 answers trace samples in the older form (length 8) or the newer one (length 12).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include "card/firmware_model.h"

namespace mh::sim {

class TuningModel {
public:
    void attach(CardFirmwareModel& firmware);

    // The block at position `position` of the read carries `number` instead.
    void misnumber(uint32_t position, uint16_t number);
    // The card keeps numbering past the armed count and never sends 0xFFFF.
    void run_past_count(bool on);
    void set_adjust_mode(int32_t first, int32_t second, int32_t third);
    // Samples the trace answers (at most 10 in the older form).
    void set_trace_samples(uint32_t count);
    // The five values of the last 146 request.
    std::array<int32_t, 5> adjust_request() const;

private:
    CardAnswer start(std::span<const uint8_t> request);
    CardAnswer block(std::span<const uint8_t> request);
    CardAnswer state(std::span<const uint8_t> request);
    CardAnswer mode(std::span<const uint8_t> request);
    CardAnswer trace(std::span<const uint8_t> request);

    mutable std::mutex mutex_;
    std::array<int32_t, 5> adjust_{};
    uint32_t armed_ = 0;
    uint32_t sent_ = 0;
    bool active_ = false;
    bool past_count_ = false;
    std::optional<std::pair<uint32_t, uint16_t>> misnumbered_;
    std::array<int32_t, 3> mode_{};
    uint32_t trace_samples_ = 0;
};

}  // namespace mh::sim
