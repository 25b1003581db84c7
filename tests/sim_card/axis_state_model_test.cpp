// The simulated card's axis state words and the list model's newer segment forms and list state
// commands, request by request.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card/axis_state_model.h"
#include "card/firmware_model.h"
#include "card/list_model.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

// A request of `length` bytes with the id, its fields put by the caller.
struct Req {
    Bytes b;
    Req(uint16_t length, uint16_t id) : b(length, 0) {
        put<uint16_t>(0, length);
        put<uint16_t>(2, id);
    }
    template <class T>
    Req& put(size_t off, T v) {
        std::memcpy(b.data() + off, &v, sizeof v);
        return *this;
    }
};
int32_t status_of(const Bytes& reply) { return reply.size() >= 12 ? reply[8] : -1; }
template <class T>
T data_at(const Bytes& reply, size_t off) {
    T v{};
    if (12 + off + sizeof v <= reply.size()) std::memcpy(&v, reply.data() + 12 + off, sizeof v);
    return v;
}

TEST(AxisStateModel, WordsByAxis) {
    CardFirmwareModel firmware;
    AxisStateModel model;
    model.attach(firmware);
    model.set(
        5, AxisStateWords{.stop_reason = -3, .io_status = 0x81, .plan_state = 2, .fpga_busy = 1, .pulse_errors = 77});
    model.set_link_state(4);
    EXPECT_EQ(data_at<int32_t>(firmware.handle(Req(8, 8).put<uint8_t>(6, 5).b), 0), -3);
    EXPECT_EQ(status_of(firmware.handle(Req(8, 9).put<uint8_t>(6, 5).b)), 0);
    EXPECT_EQ(model.get(5).stop_reason, 0);
    EXPECT_EQ(data_at<uint32_t>(firmware.handle(Req(8, 812).put<uint16_t>(6, 5).b), 0), 0x81u);
    const Bytes advance = firmware.handle(Req(8, 488).put<uint8_t>(6, 5).b);
    EXPECT_EQ(data_at<uint8_t>(advance, 0), 2);
    EXPECT_EQ(data_at<uint8_t>(advance, 1), 1);
    EXPECT_EQ(data_at<int32_t>(advance, 4), 77);
    EXPECT_EQ(data_at<uint8_t>(firmware.handle(Req(6, 139).b), 0), 4);

    // An axis past the table, a cut request, and firmware without the status word.
    EXPECT_EQ(status_of(firmware.handle(Req(8, 8).put<uint8_t>(6, 200).b)), 2);
    EXPECT_EQ(status_of(firmware.handle(Req(6, 488).b)), 2);
    model.set_knows_status_word(false);
    EXPECT_EQ(status_of(firmware.handle(Req(8, 812).put<uint16_t>(6, 5).b)), 24);
}

TEST(ListModel, NewerSegmentFormsCarryTheirAxesAndUnits) {
    CardFirmwareModel firmware;
    ListModel lists;
    lists.attach(firmware);
    // 174 in f32 (36 + 4n) and 813 in f64 (36 + 8n): crd 1, axes 3 and 4, mark at 28.
    Req f32(36 + 8, 174);
    f32.put<uint8_t>(6, 1).put<uint8_t>(7, 1).put<uint8_t>(8, 2).put<uint8_t>(9, 3).put<uint8_t>(10, 4);
    f32.put<int32_t>(28, 11).put<float>(36, 1.5f).put<float>(40, -2.0f);
    Req g0(36 + 16, 813);
    g0.put<uint8_t>(6, 1).put<uint8_t>(8, 2).put<uint8_t>(9, 3).put<uint8_t>(10, 4).put<int32_t>(28, 12);
    g0.put<double>(36, 0.25).put<double>(44, 8.0);
    // 199, the arc section (72 + 16n): type 2, turns at 44, ends then centres from 72.
    Req sec(72 + 32, 199);
    sec.put<uint8_t>(6, 1).put<uint8_t>(7, 2).put<uint8_t>(8, 3).put<uint8_t>(9, 4).put<int32_t>(24, 13);
    sec.put<uint8_t>(28, 2).put<double>(32, 5.0).put<int32_t>(44, 1);
    sec.put<double>(72, 1.0).put<double>(80, 2.0).put<double>(88, 3.0).put<double>(96, 4.0);
    for (const Req* r : {&f32, &g0, &sec}) EXPECT_EQ(status_of(firmware.handle(r->b)), 0);
    const auto items = lists.list(1).items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].axes, (std::vector<uint8_t>{3, 4}));
    EXPECT_EQ(items[0].reals, (std::vector<double>{1.5, -2.0}));
    EXPECT_EQ(items[0].mark, 11);
    EXPECT_EQ(items[1].reals, (std::vector<double>{0.25, 8.0}));
    EXPECT_EQ(items[2].values, (std::vector<int64_t>{2, 0, 0, 1}));
    EXPECT_EQ(items[2].reals, (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0}));  // the radius last
    EXPECT_EQ(items[2].mark, 13);
}

TEST(ListModel, WaitFlagMarkAndCrdState) {
    CardFirmwareModel firmware;
    ListModel lists;
    lists.attach(firmware);
    // 669: three i32 from 8 (crd, mark, flag); 670 answers them counted.
    EXPECT_EQ(status_of(firmware.handle(Req(20, 669).put<int32_t>(8, 2).put<int32_t>(12, 9).put<int32_t>(16, 1).b)), 0);
    const Bytes flag = firmware.handle(Req(8, 670).put<uint16_t>(6, 2).b);
    EXPECT_EQ(data_at<uint32_t>(flag, 0), 2u);
    EXPECT_EQ(data_at<int32_t>(flag, 4), 9);
    EXPECT_EQ(data_at<int32_t>(flag, 8), 1);
    EXPECT_EQ(status_of(firmware.handle(Req(20, 669).put<int32_t>(8, 16).b)), 2);
    lists.set_crd_state(2, 5, -1);
    const Bytes state = firmware.handle(Req(8, 682).put<uint16_t>(6, 2).b);
    EXPECT_EQ(data_at<uint32_t>(state, 0), 18u);
    EXPECT_EQ(data_at<int32_t>(state, 4), 5);
    EXPECT_EQ(data_at<int32_t>(state, 8), -1);
    EXPECT_EQ(status_of(firmware.handle(Req(8, 589).put<uint8_t>(6, 2).b)), 0);
    EXPECT_EQ(status_of(firmware.handle(Req(312, 787).put<uint16_t>(6, 2).b)), 0);
    EXPECT_EQ(lists.list(2).safe_pause.size(), 312u);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
