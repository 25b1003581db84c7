// Little-endian helpers for the controller models' argument parsing and reply building.
// Reads past the end give 0 and clear `ok`, so a model can answer a short request with a
// status instead of reading beyond it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mh::sim {

// The result a model answers a request it cannot carry out with: malformed arguments
// (kBadRequest) or a value or state it refuses (kRefused); the controller uses one code for both.
inline constexpr int32_t kBadRequest = 2;
inline constexpr int32_t kRefused = 2;

// A double from its eight little-endian bytes, read as one word.
inline double f64_of(uint64_t bits) { return std::bit_cast<double>(bits); }

class ArgReader {
public:
    explicit ArgReader(std::span<const uint8_t> args) : args_(args) {}

    uint64_t le(size_t n) {
        if (pos_ > args_.size() || n > args_.size() - pos_) {
            ok_ = false;
            pos_ = args_.size();
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(args_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    uint8_t u8() { return static_cast<uint8_t>(le(1)); }
    uint16_t u16() { return static_cast<uint16_t>(le(2)); }
    int32_t i32() { return static_cast<int32_t>(le(4)); }
    int64_t i64() { return static_cast<int64_t>(le(8)); }
    std::span<const uint8_t> bytes(size_t n) {
        if (pos_ > args_.size() || n > args_.size() - pos_) {
            ok_ = false;
            pos_ = args_.size();
            return {};
        }
        auto out = args_.subspan(pos_, n);
        pos_ += n;
        return out;
    }
    // A zero-terminated text; without a terminator the rest is taken and ok() turns false.
    std::string text() {
        std::string s;
        while (pos_ < args_.size() && args_[pos_] != 0) s.push_back(static_cast<char>(args_[pos_++]));
        if (pos_ < args_.size()) ++pos_;
        else ok_ = false;
        return s;
    }
    // The rest of the arguments as text (names sent without a terminator).
    std::string rest_text() {
        std::string s(args_.begin() + static_cast<std::ptrdiff_t>(pos_), args_.end());
        pos_ = args_.size();
        return s;
    }
    size_t remaining() const { return args_.size() - pos_; }
    bool ok() const { return ok_; }

private:
    std::span<const uint8_t> args_;
    size_t pos_ = 0;
    bool ok_ = true;
};

inline void put_le(std::vector<uint8_t>& out, uint64_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace mh::sim
