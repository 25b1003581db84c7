// The IO model's stores that answer a get with what the set wrote: each field comes back at the
// reply offset the card's layout gives it, and the flag and error-code requests.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card/firmware_model.h"
#include "card/io_model.h"
#include "support/wire_bytes.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

// A request of `length` bytes with id `id`; `fill` writes its fields.
template <class Fill>
Bytes request(uint16_t id, size_t length, Fill fill) {
    // Zero-filled, so bytes 4 and 5 and any field `fill` leaves out go to the card as zeros.
    Bytes r(length, 0);
    // Length and id are split low byte first: 528 (0x0210) becomes 0x10, 0x02, and id 835 (0x0343)
    // becomes 0x43, 0x03.
    r[0] = static_cast<uint8_t>(length);
    r[1] = static_cast<uint8_t>(length >> 8);
    r[2] = static_cast<uint8_t>(id);
    r[3] = static_cast<uint8_t>(id >> 8);
    fill(r);
    return r;
}
// T decides how many bytes are written: 0.1 takes eight and 0.25f four, while integer fields name
// their type because a bare literal would write a four-byte int. The offset is not checked, so
// `off + sizeof v` must stay within the request's length.
template <class T>
void put(Bytes& b, size_t off, T v) {
    std::memcpy(b.data() + off, &v, sizeof v);
}
using mh::test::at;

// Each test gets a fresh fixture, so no setting carries over from one test to the next; the cases
// inside one test do share the stores.
class IoModelStores : public testing::Test {
protected:
    void SetUp() override { io.attach(firmware); }
    CardFirmwareModel firmware;
    IoModel io;
};

TEST_F(IoModelStores, SettingsComeBackAtTheirReplyOffsets) {
    // Offsets count from the reply's first byte: the status is at 8 and the answer's fields start
    // at 12. An empty list checks nothing for that width.
    struct Case {
        const char* name;
        Bytes set;
        Bytes get;
        std::vector<std::pair<size_t, double>> f64_at;  // reply offset, value
        std::vector<std::pair<size_t, float>> f32_at;
        std::vector<std::pair<size_t, uint16_t>> u16_at;
    };
    const std::vector<Case> cases = {
        {"on/off duty, f64",
         request(154, 28,
                 [](Bytes& r) {
                     // The same id carries both widths, told apart by length: 12 + 2 * 8 = 28 here
                     // and 12 + 2 * 4 = 20 in the next case. The reply's count at 12 follows the
                     // width, 4 for two f64 and 2 for two f32.
                     put<int32_t>(r, 8, 2);
                     put(r, 12, 0.1);
                     put(r, 20, 0.7);
                 }),
         request(155, 12, [](Bytes& r) { put<int32_t>(r, 8, 2); }),
         {{16, 0.1}, {24, 0.7}},
         {},
         {{12, 4}}},
        {"on/off duty, f32",
         request(154, 20,
                 [](Bytes& r) {
                     put<int32_t>(r, 8, 3);
                     put(r, 12, 0.25f);
                     put(r, 16, 0.75f);
                 }),
         request(155, 12, [](Bytes& r) { put<int32_t>(r, 8, 3); }),
         {},
         {{16, 0.25f}, {20, 0.75f}},
         {{12, 2}}},
        {"node DA follow table: the speeds first",
         request(835, 528,
                 [](Bytes& r) {
                     put<uint16_t>(r, 6, 5);
                     put<uint16_t>(r, 8, 1);
                     put<uint16_t>(r, 14, 2);
                     // Two f32 arrays of 256 bytes each, 16 to 271 and 272 to 527, fill the 528
                     // bytes. Only the first entry of each is set; both come back 4 bytes further
                     // on, at 20 and 276.
                     put(r, 16, 10.0f);
                     put(r, 272, 0.5f);
                 }),
         request(836, 10,
                 [](Bytes& r) {
                     put<uint16_t>(r, 6, 5);
                     put<uint16_t>(r, 8, 1);
                 }),
         {},
         {{20, 10.0f}, {276, 0.5f}},
         {{16, 2}}},
        {"axis PWM follow",
         request(780, 56,
                 [](Bytes& r) {
                     put<uint16_t>(r, 6, 1);
                     put<uint16_t>(r, 8, 4);
                     put<uint16_t>(r, 10, 2);
                     put<uint16_t>(r, 12, 1);
                     // All fields after the axis return 4 bytes later: the words 8, 10, 12 at 12,
                     // 14, 16 and the doubles 16, 48 at 20, 52.
                     put(r, 16, 0.9);
                     put(r, 48, 0.1);
                 }),
         request(781, 8, [](Bytes& r) { put<uint16_t>(r, 6, 1); }),
         {{20, 0.9}, {52, 0.1}},
         {},
         {{12, 4}, {14, 2}, {16, 1}}},
        {"axis DA follow",
         request(788, 52,
                 [](Bytes& r) {
                     put<uint16_t>(r, 6, 2);
                     put<uint16_t>(r, 8, 5);
                     put<uint16_t>(r, 10, 1);
                     // With one word fewer than the PWM record, the doubles start at 12 instead of
                     // 16.
                     put(r, 12, 9.5);
                     put(r, 44, 0.25);
                 }),
         request(789, 8, [](Bytes& r) { put<uint16_t>(r, 6, 2); }),
         {{16, 9.5}, {48, 0.25}},
         {},
         {{12, 5}, {14, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused set ends the test here, so the get below is never compared against a value
        // that was not stored.
        ASSERT_EQ(at<int32_t>(firmware.handle(c.set), 8), 0);
        const Bytes reply = firmware.handle(c.get);
        for (auto [off, v] : c.f64_at) EXPECT_EQ(at<double>(reply, off), v) << off;
        for (auto [off, v] : c.f32_at) EXPECT_EQ(at<float>(reply, off), v) << off;
        for (auto [off, v] : c.u16_at) EXPECT_EQ(at<uint16_t>(reply, off), v) << off;
    }
    // A channel never set reads as zeros.
    const Bytes none = firmware.handle(request(789, 8, [](Bytes& r) { put<uint16_t>(r, 6, 3); }));
    // Axis 2 was set by the last case above, so zeros for axis 3 also show that the record is kept
    // per axis.
    EXPECT_EQ(at<double>(none, 16), 0.0);
    EXPECT_EQ(at<uint16_t>(none, 12), 0);
}

TEST_F(IoModelStores, FlagsErrorCodesAndAppendedAd) {
    io.set_ad_append(1, 2.5f);
    EXPECT_EQ(at<float>(firmware.handle(request(905, 8, [](Bytes& r) { put<uint16_t>(r, 6, 1); })), 12), 2.5f);
    io.set_counter_flag(3, 1);
    // Captures the axis by value, since the inner lambda outlives the call that made it.
    const auto axis = [](uint8_t a) { return [a](Bytes& r) { r[6] = a; }; };
    EXPECT_EQ(firmware.handle(request(97, 8, axis(3))).at(12), 1);
    firmware.handle(request(98, 8, axis(3)));
    EXPECT_EQ(io.counter_flag(3), 0);
    // Checked before the request as well, so the later true can only come from 96.
    EXPECT_FALSE(io.clear_flag_reset(4));
    firmware.handle(request(96, 8, axis(4)));
    EXPECT_TRUE(io.clear_flag_reset(4));
    io.set_errcode(255, {0x1234, 5, 6});
    const Bytes e = firmware.handle(request(106, 8, axis(255)));
    EXPECT_EQ(at<uint16_t>(e, 12), 0x1234);
    EXPECT_EQ(e.at(14), 5);
    EXPECT_EQ(e.at(15), 6);
    // 12 header bytes, 4 of error codes and 2 * 8 make 32.
    EXPECT_GE(e.size(), 32u);  // the two 8-byte blocks follow
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
