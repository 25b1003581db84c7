// The truncation sweep shared by the card and controller reader tables: a reader's golden reply
// broken every way a peer can cut it short, and the caller's outputs as a sentinel-filled arena
// that a failed call must leave byte for byte as it was.
//   Outputs        the arena a row's call carves its outputs from (`o.at<int32_t>(16)`);
//   CountField     where a counted reply carries its count (offset in the reply data, width,
//                  element size), so the sweep can announce one entry more than it carries;
//   broken_replies every prefix of the golden data from none to one byte short (or to the
//                  shortest whole reply), the count bumped by one over the whole golden data
//                  (unless the golden count is the reader's most), and for a fixed count one
//                  element fewer, counted so;
//   SweepLog       the rows that failed, each a test failure;
//   sweep_row      the same over a command row's own unpacker: a reply holding every out field
//                  of the row, cut short at every length down to its header.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "wire/row.h"

namespace mh::test {

class Outputs {
public:
    static constexpr size_t kBytes = 8192;

    Outputs() { fill(); }
    // A pattern no reader produces by chance: no zero byte, no run of one value.
    static uint8_t sentinel(size_t i) { return static_cast<uint8_t>(0xA5 ^ ((i * 29u + 7u) & 0x7F)) | 0x01; }
    void fill() {
        for (size_t i = 0; i < kBytes; ++i) bytes_[i] = sentinel(i);
    }
    // The first byte a call changed, or none.
    std::optional<size_t> first_changed() const {
        for (size_t i = 0; i < kBytes; ++i)
            if (bytes_[i] != sentinel(i)) return i;
        return std::nullopt;
    }
    template <class T>
    T* at(size_t off) {
        return reinterpret_cast<T*>(bytes_.data() + off);
    }
    template <class T>
    T get(size_t off) const {
        T v;
        std::memcpy(&v, bytes_.data() + off, sizeof v);
        return v;
    }

private:
    alignas(16) std::array<uint8_t, kBytes> bytes_{};
};

// A count field of a counted reply: its offset in the reply data and width (1, 2 or 4 bytes),
// and the size of one of the elements it counts.
struct CountField {
    size_t at = 0;
    size_t width = 2;
    size_t elem = 0;
    // The reader needs exactly the golden count (a fixed record over a counted reply, whose
    // places end there: one more is the caller's capacity, not a short reply); a reply that
    // counts one element fewer, and carries just those, is short too.
    bool fixed = false;
    // The golden count is already the most the reader takes: one more is above its capacity,
    // which the reader refuses (2) before it looks at the entries, so it is not a short reply.
    bool full = false;
};

struct BrokenReply {
    std::string what;
    std::vector<uint8_t> data;
};

// A cut with at least eight zero bytes on either side lies in a stretch the layout leaves empty
// (a fixed table's unused places): it reads like the cut at the stretch's start, and is left out
// so that a long fixed reply stays quick to sweep (under Wine too). Every cut through a field is
// kept, as the fields hold distinct non-zero values.
inline bool inside_empty_stretch(const std::vector<uint8_t>& golden, size_t n) {
    constexpr size_t kStretch = 8;
    if (n < kStretch || n + kStretch > golden.size()) return false;
    for (size_t i = n - kStretch; i < n + kStretch; ++i)
        if (golden[i] != 0) return false;
    return true;
}

// `complete_from`: the shortest data a reader takes whole, where the reply's own length tells
// an optional tail (a text, a block the reply length counts); prefixes from there on are not
// broken.
inline std::vector<BrokenReply> broken_replies(const std::vector<uint8_t>& golden, std::optional<CountField> count,
                                               size_t complete_from = SIZE_MAX) {
    std::vector<BrokenReply> out;
    for (size_t n = 0; n < std::min(golden.size(), complete_from); ++n)
        if (!inside_empty_stretch(golden, n))
            out.push_back({std::to_string(n) + " of " + std::to_string(golden.size()) + " data bytes",
                           std::vector<uint8_t>(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(n))});
    if (count && !count->fixed && !count->full && count->at + count->width <= golden.size()) {
        std::vector<uint8_t> bumped = golden;
        uint64_t v = 0;
        std::memcpy(&v, bumped.data() + count->at, count->width);  // little-endian host
        ++v;
        std::memcpy(bumped.data() + count->at, &v, count->width);
        out.push_back({"count " + std::to_string(v) + " at data byte " + std::to_string(count->at) +
                           ", one more than the reply carries",
                       std::move(bumped)});
    }
    if (count && count->fixed && count->at + count->width <= golden.size() && golden.size() >= count->elem) {
        std::vector<uint8_t> fewer(golden.begin(), golden.end() - static_cast<std::ptrdiff_t>(count->elem));
        uint64_t v = 0;
        std::memcpy(&v, fewer.data() + count->at, count->width);
        --v;
        std::memcpy(fewer.data() + count->at, &v, count->width);
        out.push_back({"count " + std::to_string(v) + " at data byte " + std::to_string(count->at) +
                           " with as many elements, one fewer than the reader needs",
                       std::move(fewer)});
    }
    return out;
}

// What the rows gave: every failing row is a test failure (its first failure only), and the
// number of rows swept is printed at the end. There is no list of rows allowed to fail.
class SweepLog {
public:
    void failed(const std::string& row, const std::string& why) {
        if (failing_.insert(row).second) ADD_FAILURE() << row << ": " << why;
    }
    void finish(size_t rows) { std::printf("%zu readers swept, %zu failed\n", rows, failing_.size()); }

private:
    std::set<std::string> failing_;
};

// A command row through its unpacker (the one the row's named function runs after its
// exchange): the whole reply `data_at + fields` bytes long, its out fields holding distinct
// non-zero values, gives 0 and each value; every shorter reply down to `data_at` bytes gives
// 18 with the out-values untouched. Rows without out fields are skipped (false).
inline bool sweep_row(const wire::Row& row, SweepLog& log) {
    size_t end = 0;
    size_t outs = 0;
    for (const wire::Field& f : row.fields) {
        if (f.dir != wire::Dir::kOut) continue;
        end = std::max(end, size_t{f.offset} + wire::wire_size(f.wire));
        outs = std::max(outs, size_t{f.slot} + 1);
    }
    if (outs == 0) return false;
    const std::string name(row.name);
    std::vector<uint8_t> reply(end, 0);
    std::vector<int64_t> want_int(outs, 0);
    std::vector<double> want_float(outs, 0);
    std::vector<bool> is_float(outs, false);
    for (size_t k = 0; k < row.fields.size(); ++k) {
        const wire::Field& f = row.fields[k];
        if (f.dir != wire::Dir::kOut) continue;
        const size_t n = wire::wire_size(f.wire);
        uint8_t* at = reply.data() + f.offset;
        if (f.wire == wire::Wire::kF32) {
            const float v = 1.5f * static_cast<float>(k + 1);
            std::memcpy(at, &v, n);
            want_float[f.slot] = v;
            is_float[f.slot] = true;
            continue;
        }
        if (f.wire == wire::Wire::kF64) {
            const double v = -2.25 * static_cast<double>(k + 1);
            std::memcpy(at, &v, n);
            want_float[f.slot] = v;
            is_float[f.slot] = true;
            continue;
        }
        // Distinct non-zero bytes, the top one below 0x80 so signed and unsigned read alike.
        uint64_t v = 0;
        for (size_t j = 0; j < n; ++j) v |= uint64_t{static_cast<uint8_t>(((k * 8 + j) % 0x7E) + 1)} << (8 * j);
        std::memcpy(at, &v, n);
        if (f.conv == wire::Conv::kDiv1000) {
            want_float[f.slot] = static_cast<double>(v) / 1000.0;
            is_float[f.slot] = true;
        } else {
            want_int[f.slot] = static_cast<int64_t>(v);
        }
    }
    Outputs o;
    std::vector<wire::OutRef> refs;
    for (size_t s = 0; s < outs; ++s) {
        if (is_float[s]) refs.emplace_back(o.at<double>(8 * s));
        else refs.emplace_back(o.at<int64_t>(8 * s));
    }
    for (size_t len = row.frame.reply_data; len < end; ++len) {
        o.fill();
        const uint16_t status = wire::unpack_fields(reply.data(), len, row, refs);
        if (status != wire::kShortReply) {
            log.failed(name, std::to_string(len) + " of " + std::to_string(end) + " reply bytes gave " +
                                 std::to_string(status));
            return true;
        }
        if (const auto changed = o.first_changed()) {
            log.failed(name, std::to_string(len) + " of " + std::to_string(end) +
                                 " reply bytes gave 18 but wrote output byte " + std::to_string(*changed));
            return true;
        }
    }
    o.fill();
    const uint16_t status = wire::unpack_fields(reply.data(), end, row, refs);
    EXPECT_EQ(status, 0) << name << ": the whole reply";
    if (status != 0) return true;
    for (size_t s = 0; s < outs; ++s) {
        if (is_float[s]) EXPECT_EQ(o.get<double>(8 * s), want_float[s]) << name << " out-value " << s;
        else EXPECT_EQ(o.get<int64_t>(8 * s), want_int[s]) << name << " out-value " << s;
    }
    return true;
}

}  // namespace mh::test
