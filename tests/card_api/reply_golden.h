// Golden replies for the card exports: a reply laid out by hand at the offsets of its table, the
// exact request expected, and what the export hands its caller, written as text. One case runs
// one export against a simulated card that answers only the scripted command.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "card_api/front_fixture.h"
#include "support/wire_bytes.h"

namespace mh::test::golden {

// A card reply by absolute offset: the 12 header bytes stay zero (the card fills them), fields
// go where the table puts them, and the card answers bytes 12 to size() - 1. The bytes between
// fields hold `gap` (0 unless a test wants a field read from the wrong place to show).
class Image {
public:
    explicit Image(size_t size = 12, uint8_t gap = 0) : bytes_(size < 12 ? 12 : size, gap), gap_(gap) {
        std::memset(bytes_.data(), 0, 12);
    }
    Image& u8(size_t off, uint8_t v) { return put(off, v); }
    Image& u16(size_t off, uint16_t v) { return put(off, v); }
    Image& i16(size_t off, int16_t v) { return put(off, v); }
    Image& u32(size_t off, uint32_t v) { return put(off, v); }
    Image& i32(size_t off, int32_t v) { return put(off, v); }
    Image& u64(size_t off, uint64_t v) { return put(off, v); }
    Image& i64(size_t off, int64_t v) { return put(off, v); }
    Image& f32(size_t off, float v) { return put(off, v); }
    Image& f64(size_t off, double v) { return put(off, v); }
    // n bytes of `v` from `off` (a trailing pad the reader must not take, or a run of data).
    Image& fill(size_t off, size_t n, uint8_t v) {
        if (off + n > bytes_.size()) bytes_.resize(off + n, gap_);
        std::memset(bytes_.data() + off, v, n);
        return *this;
    }
    std::vector<uint8_t> data() const { return {bytes_.begin() + 12, bytes_.end()}; }
    operator std::vector<uint8_t>() const { return data(); }  // NOLINT(google-explicit-constructor)
    size_t size() const { return bytes_.size(); }

private:
    template <class T>
    Image& put(size_t off, T v) {
        if (off + sizeof v > bytes_.size()) bytes_.resize(off + sizeof v, gap_);
        std::memcpy(bytes_.data() + off, &v, sizeof v);
        return *this;
    }
    std::vector<uint8_t> bytes_;
    uint8_t gap_;
};

// An expected request: length at 0, command id at 2, fields at their offsets.
using Req = Packet;

// Values as text: integers in decimal (bytes as numbers), doubles with 17 digits, joined by ','.
template <class T>
void show_one(std::ostringstream& os, const T& v) {
    if constexpr (std::is_floating_point_v<T>) os << std::setprecision(17) << static_cast<double>(v);
    else if constexpr (std::is_integral_v<T>) os << +v;
    else os << v;
}
template <class... T>
std::string show(const T&... v) {
    std::ostringstream os;
    size_t i = 0;
    ((os << (i++ != 0 ? "," : ""), show_one(os, v)), ...);
    return os.str();
}
// n array entries joined by ' '.
template <class T>
std::string list(const T* p, size_t n) {
    std::ostringstream os;
    for (size_t i = 0; i < n; ++i) {
        if (i != 0) os << ' ';
        show_one(os, p[i]);
    }
    return os.str();
}

enum class Set { kOlder, kNewer };

struct Case {
    const char* name;
    Set set;
    uint16_t command;
    Image reply;
    std::vector<uint8_t> request;  // the one request sent with `command`
    std::function<uint16_t(std::string&)> call;
    uint16_t status;
    std::string outputs;
};

class GoldenCardTest : public FrontCardTest {
protected:
    void SetUp() override {
        card::reset_debug_log_state();
        card::timing_reset_for_tests();
        sim::SimPciCardConfig config;
        config.window_size = 0x4000;
        plug(config);
    }
    void run(const std::vector<Case>& cases) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            if (k.set == Set::kNewer) make_newer();
            else make_older();
            firmware().clear_scripts();
            firmware().clear_requests();
            firmware().script(k.command, sim::CardAnswer{0, k.reply.data()});
            std::string out;
            EXPECT_EQ(k.call(out), k.status);
            EXPECT_EQ(out, k.outputs);
            const auto all = requests();
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0].command, k.command);
            EXPECT_EQ(all[0].bytes, k.request);
        }
    }
};

}  // namespace mh::test::golden
