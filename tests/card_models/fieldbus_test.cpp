// Fieldbus back-ends against the simulated card: parameter sequences, the axis check of the
// newer operation-mode setter, the CANopen node blocks, synchronous moves, node IO and the
// connection state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"

using mh::sim::CardAnswer;
using mh::test::AxisCardTest;
using mh::test::CardKind;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The fixture adds two helpers to AxisCardTest: one lists the parameter ids taken from the
// recorded set requests, the other builds counting reply blocks. The tests script a card answer or
// preset a parameter, call one back-end function, then compare its status and outputs as well as
// the exact request bytes the simulated card recorded.
class FieldbusBackends : public AxisCardTest {
protected:
    // Parameter writes and reads travel under these two shared commands, so a request's command
    // alone does not tell which parameter it touches; the id has to be taken from its bytes at +6.
    static constexpr uint16_t kParamSet = 0;
    static constexpr uint16_t kParamGet = 1;

    // The parameter ids of the recorded set requests, in order.
    std::vector<uint16_t> params_written() {
        std::vector<uint16_t> ids;
        // The id is little-endian, so bytes 0x42, 0x00 give 66. The size check keeps index 7 in
        // range; a shorter set request is left out of the list.
        for (const auto& r : firmware().requests())
            if (r.command == kParamSet && r.bytes.size() >= 8)
                ids.push_back(static_cast<uint16_t>(r.bytes[6] | r.bytes[7] << 8));
        return ids;
    }
    // Gives each position its own value, so a reader that starts at a wrong offset is noticed.
    // Values wrap at 256: block(252, 200)[100] is 300 & 0xFF = 44.
    Bytes block(size_t n, uint8_t start = 1) {
        Bytes b(n);
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(start + i);
        return b;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(FieldbusBackends, ManagerParametersInOrderAndStopAtTheFirstFailure) {
    // One call becomes two writes at index 2: 1000 to parameter 65, then 7 to parameter 66.
    EXPECT_EQ(q7216_set_manager_para(kCard, 2, 1000, 7), 0);
    EXPECT_EQ(params_written(), (std::vector<uint16_t>{65, 66}));
    EXPECT_EQ(params_.get(65, 2).first, 1000u);
    EXPECT_EQ(params_.get(66, 2).first, 7u);

    int32_t value = 0;
    uint16_t mode = 0;
    EXPECT_EQ(q7216_get_manager_para(kCard, 2, &value, &mode), 0);
    EXPECT_EQ(value, 1000);
    EXPECT_EQ(mode, 7);

    clear_requests();
    // The refusal is used up by the first write, so status 5 comes back from parameter 65 and
    // parameter 66 at index 3 must stay unwritten. Clearing the requests first keeps the ids of
    // the earlier call out of the comparison.
    firmware().script_once(kParamSet, CardAnswer{5, {}});
    EXPECT_EQ(q7216_set_manager_para(kCard, 3, 1, 2), 5);
    EXPECT_EQ(params_written(), (std::vector<uint16_t>{65}));
    EXPECT_FALSE(params_.has(66, 3));

    // A failed read is reported through the values only.
    params_.fail_with(5);
    // The call still returns 0 here, so a caller can recognise the failure only by -1 in the value
    // and 255, the low byte of -1, in the mode.
    EXPECT_EQ(q7216_get_manager_para(kCard, 2, &value, &mode), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(mode, 255);
}

TEST_F(FieldbusBackends, NewerOperationModeTakesTheAxisCountItself) {
    // Axis 8 is accepted and axis 9 is refused, so the limit is inclusive. The refusal must come
    // before anything is sent, and card number 16 gives the same status 9.
    plug(CardKind::kNewer, 8);
    EXPECT_EQ(q9623_set_axis_contrlmode(kCard, 8, 6), 0);
    EXPECT_EQ(params_.get(68, 8).first, 6u);
    clear_requests();
    EXPECT_EQ(q9623_set_axis_contrlmode(kCard, 9, 6), 9);
    EXPECT_TRUE(firmware().requests().empty());
    EXPECT_EQ(q9623_set_axis_contrlmode(16, 1, 6), 9);
}

TEST_F(FieldbusBackends, ControlWordAndModeGetters) {
    params_.set(67, 1, 0x0F);
    int32_t word = 0;
    EXPECT_EQ(q7216_get_axis_contrlword(kCard, 1, &word), 0);
    EXPECT_EQ(word, 0x0F);
    // The older getter reads parameter 67, while the newer one has a command of its own with a
    // little-endian u16 answer: 0x37, 0x12 is 0x1237. Its request carries 1012 as 0xF4, 0x03.
    firmware().script_once(1012, CardAnswer{0, {0x37, 0x12}});
    uint16_t w16 = 0;
    EXPECT_EQ(q9623_get_axis_contrlword(kCard, 1, &w16), 0);
    EXPECT_EQ(w16, 0x1237);
    EXPECT_EQ(request_of(1012), (Bytes{8, 0, 0xF4, 0x03, 0, 0, 1, 0}));
    // The failing status 3 does not reach the caller of the older mode getter: it returns 0 and
    // leaves -1 in the value.
    params_.fail_with(3);
    int32_t mode = 0;
    EXPECT_EQ(q7216_get_axis_contrlmode(kCard, 1, &mode), 0);
    EXPECT_EQ(mode, -1);
}

// The parameter and code readers against replies laid out by hand: 65 as i32 and the low byte
// of 66; 70 and 71 as u16; 106 a u16 at +12 (axis byte at +6); 1031 a u16 at +16 (axis u16 at
// +6); 1010 a u16 at +12 (port byte at +6), 0 when refused; 226 a u16 at +12, sign-extended.
TEST_F(FieldbusBackends, ReadersFromHandLaidReplies) {
    // Collects (parameter id, index) for each read request in sending order, so the tests can
    // check which parameters were asked for and in what sequence.
    auto param_reads = [&] {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        for (const auto& r : firmware().requests())
            if (r.command == kParamGet)
                out.emplace_back(mh::test::field_at<uint16_t>(r.bytes, 6), mh::test::field_at<uint16_t>(r.bytes, 8));
        return out;
    };
    using Reads = std::vector<std::pair<uint16_t, uint16_t>>;
    // Answers queued for the same command are used in order: the first serves parameter 65, the
    // second 66. The first is 0x80000001, which is INT32_MIN + 1 as a signed value; from the
    // second only the low byte 0xB9 may reach the output.
    firmware().script_once(kParamGet, CardAnswer{0, {0x01, 0x00, 0x00, 0x80}});
    firmware().script_once(kParamGet, CardAnswer{0, {0xB9, 0xA8, 0x97, 0x86}});
    int32_t value = 0;
    uint16_t value2 = 0;
    ASSERT_EQ(q7216_get_manager_para(kCard, 0xA2, &value, &value2), 0);
    EXPECT_EQ(value, INT32_MIN + 1);
    EXPECT_EQ(value2, 0xB9);
    EXPECT_EQ(param_reads(), (Reads{{65, 0xA2}, {66, 0xA2}}));

    clear_requests();
    // The bytes 0x11, 0x22 after the u16 must not leak into the first count. The second read
    // fails, yet the call returns 0 and keeps the count it could read.
    firmware().script_once(kParamGet, CardAnswer{0, {0x34, 0x92, 0x11, 0x22}});
    firmware().script_once(kParamGet, CardAnswer{3, {}});
    uint16_t first = 0, second = 0;
    ASSERT_EQ(q7216_get_total_ionum(kCard, &first, &second), 0);
    EXPECT_EQ(first, 0x9234);
    EXPECT_EQ(second, 0xFFFF);  // unreadable
    EXPECT_EQ(param_reads(), (Reads{{70, 0}, {71, 0}}));

    firmware().script_once(106, CardAnswer{0, {0xC5, 0xD6, 0xE7, 0xF8}});
    uint16_t code = 0;
    ASSERT_EQ(q7216_get_errcode(kCard, 0x2B, &code), 0);
    EXPECT_EQ(code, 0xD6C5);
    EXPECT_EQ(request_of(106), (Bytes{8, 0, 106, 0, 0, 0, 0x2B, 0}));

    // A scripted payload starts at +12 of the reply, so the u16 at +16 is its fifth and sixth
    // bytes, 0x7E and 0xEF. Axis 0x1C8 does not fit in one byte, which proves that the request
    // carries it as a u16.
    firmware().script_once(1031, CardAnswer{0, {0x11, 0x22, 0x33, 0x44, 0x7E, 0xEF, 0x55, 0x66}});
    ASSERT_EQ(q9623_get_axis_errcode(kCard, 0x1C8, &code), 0);
    EXPECT_EQ(code, 0xEF7E);
    EXPECT_EQ(request_of(1031), (Bytes{8, 0, 0x07, 0x04, 0, 0, 0xC8, 0x01}));

    firmware().script_once(1010, CardAnswer{0, {0x3C, 0xA5, 0x01, 0x02}});
    ASSERT_EQ(q9623_get_errcode_fieldbus(kCard, 3, &code), 0);
    EXPECT_EQ(code, 0xA53C);
    EXPECT_EQ(request_of(1010), (Bytes{8, 0, 0xF2, 0x03, 0, 0, 3, 0}));
    // A failed read, or a reply short of the u16 at +12: the status, code untouched.
    expect_failures_keep(1010, {{31, {}}, {0, {0x3C}}, {0, {}}}, uint16_t{0x5A5A},
                         [](uint16_t* out) { return q9623_get_errcode_fieldbus(kCard, 3, out); });

    // The trailing bytes tell a sign-extended u16 from an i32 read. 0x8000 must become -32768
    // despite the 0x7F bytes after it, and below 0x7FFF must stay 32767 although 0xFF bytes
    // follow.
    firmware().script_once(226, CardAnswer{0, {0x00, 0x80, 0x7F, 0x7F}});
    int32_t da = 0;
    ASSERT_EQ(q7216_fex_get_da_output(kCard, 5, 2, &da), 0);
    EXPECT_EQ(da, -32768);
    EXPECT_EQ(request_of(226), (Bytes{8, 0, 226, 0, 0, 0, 5, 2}));
    firmware().script_once(227, CardAnswer{0, {0xFF, 0x7F, 0xFF, 0xFF}});
    ASSERT_EQ(q7216_fex_get_ad_input(kCard, 5, 2, &da), 0);
    EXPECT_EQ(da, 32767);
}

// The object-dictionary and master-parameter readers: 102 (12 bytes: port +6, index u16 +8,
// subindex +10, length +11), 104 narrow (12 bytes: port +6, node +7, index +8, subindex +10,
// length +11) and wide (14 bytes: port +6, node u16 +8, index u16 +10, subindex +12, length
// +13) answer an i32 at +12; 221 (port at +6) answers bytes at +13 and +16 and a u16 at +14.
TEST_F(FieldbusBackends, DictionaryReadersFromHandLaidReplies) {
    // The top byte 0xF4 sets the sign bit, so the expected value is written as an unsigned
    // constant and cast.
    firmware().script_once(102, CardAnswer{0, {0x9A, 0x78, 0x56, 0xF4}});
    int32_t value = 0;
    ASSERT_EQ(q7216_get_manager_od(kCard, 2, 0x6041, 0x1C, 4, &value), 0);
    EXPECT_EQ(value, static_cast<int32_t>(0xF456789Au));
    EXPECT_EQ(request_of(102), (Bytes{12, 0, 102, 0, 0, 0, 2, 0, 0x41, 0x60, 0x1C, 4}));

    firmware().script_once(104, CardAnswer{0, {0x01, 0x00, 0x00, 0x80}});
    ASSERT_EQ(q7216_get_node_od(kCard, 1, 0x2D, 0x607A, 0x03, 2, &value), 0);
    EXPECT_EQ(value, INT32_MIN + 1);
    firmware().script_once(104, CardAnswer{0, {0x44, 0x33, 0x22, 0x11}});
    ASSERT_EQ(q9623_get_node_od(kCard, 3, 0x1F5, 0x6064, 0x07, 4, &value), 0);
    EXPECT_EQ(value, 0x11223344);
    // Both calls send command 104, so both requests are gathered to compare the layouts side by
    // side. Node 0x2D fits the narrow form's single byte; 0x1F5 needs the u16 of the wide form.
    std::vector<Bytes> od;
    for (const auto& r : firmware().requests())
        if (r.command == 104) od.push_back(r.bytes);
    ASSERT_EQ(od.size(), 2u);
    EXPECT_EQ(od[0], (Bytes{12, 0, 104, 0, 0, 0, 1, 0x2D, 0x7A, 0x60, 0x03, 2}));
    EXPECT_EQ(od[1], (Bytes{14, 0, 104, 0, 0, 0, 3, 0, 0xF5, 0x01, 0x64, 0x60, 0x07, 4}));
    // Unlike the parameter readers above, a refused dictionary read hands the card's status to the
    // caller.
    firmware().script_once(104, CardAnswer{17, {}});
    EXPECT_EQ(q7216_get_node_od(kCard, 1, 2, 0x6060, 0, 1, &value), 17);

    // The first payload byte, 0x10, sits at +12 and belongs to no output; the last, 0x20, lies
    // past the byte at +16. Neither may show up in the results.
    firmware().script_once(221, CardAnswer{0, {0x10, 0xA3, 0xCD, 0xAB, 0xB4, 0x20}});
    uint8_t para1 = 0, para2 = 0;
    uint16_t word = 0;
    ASSERT_EQ(q7216_get_master_para(kCard, 5, &para1, &word, &para2), 0);
    EXPECT_EQ(para1, 0xA3);
    EXPECT_EQ(word, 0xABCD);
    EXPECT_EQ(para2, 0xB4);
    EXPECT_EQ(request_of(221), (Bytes{8, 0, 221, 0, 0, 0, 5, 0}));
}

// The byte query counts the block as the reply length less 8: a reply carrying 252 bytes counts
// the full 256 (the last four past the reply read 0); one carrying 256 counts 260, and a short
// one less than 256: both 100.
TEST_F(FieldbusBackends, LostHeartbeatNeedsAFullBlock) {
    // A reply is 12 bytes longer than its payload, so the counted block is the payload plus 4: 252
    // gives 256, 256 gives 260 and 200 gives 204. Only exactly 256 is accepted.
    const struct {
        size_t bytes;
        uint16_t status;
    } cases[] = {{252, 0}, {256, 100}, {300, 100}, {200, 100}};
    for (const auto& k : cases) {
        firmware().script_once(108, CardAnswer{0, block(k.bytes, 200)});
        // The array has one entry more than the block, so nodes[256] keeps its filler only if the
        // function stops after 256. The filler in count shows that a refused reply leaves it
        // alone.
        std::vector<uint16_t> nodes(257, 0xAAAA);
        uint16_t count = 0xBEEF;
        EXPECT_EQ(q7216_get_LostHeartbeat_Nodes(kCard, 1, nodes.data(), &count), k.status) << k.bytes;
        if (k.status == 0) {
            EXPECT_EQ(count, 256);
            EXPECT_EQ(nodes[0], 200);
            EXPECT_EQ(nodes[100], 44);   // (200 + 100) & 0xFF, zero-extended
            EXPECT_EQ(nodes[251], 195);  // the last byte carried
            EXPECT_EQ(nodes[252], 0);
            EXPECT_EQ(nodes[255], 0);
            EXPECT_EQ(nodes[256], 0xAAAA);
        } else {
            EXPECT_EQ(count, 0xBEEF) << k.bytes;
        }
    }
    EXPECT_EQ(request_of(108), (Bytes{8, 0, 108, 0, 0, 0, 1, 0}));
}

TEST_F(FieldbusBackends, EmergencyCodesMostSignificantByteFirst) {
    // The 252 bytes count as 256, which makes 64 codes of four bytes. Code 62 takes payload bytes
    // 248 to 251, holding 0xF9 to 0xFC; code 63 has no bytes left and reads 0.
    firmware().script_once(109, CardAnswer{0, block(252)});
    std::vector<uint32_t> codes(64, 0xAAAA);
    uint16_t count = 0;
    EXPECT_EQ(q7216_get_EmergeneyMessege_Nodes(kCard, 0, codes.data(), &count), 0);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(codes[0], 0x01020304u);
    EXPECT_EQ(codes[1], 0x05060708u);
    EXPECT_EQ(codes[62], 0xF9FAFBFCu);
    EXPECT_EQ(codes[63], 0u);  // past the reply
    // One code more or one code less than the full block is refused with 100, while a status from
    // the card, 7 below, is passed on unchanged.
    firmware().script_once(109, CardAnswer{0, block(256)});
    EXPECT_EQ(q7216_get_EmergeneyMessege_Nodes(kCard, 0, codes.data(), &count), 100);
    firmware().script_once(109, CardAnswer{0, block(248)});
    EXPECT_EQ(q7216_get_EmergeneyMessege_Nodes(kCard, 0, codes.data(), &count), 100);
    firmware().script_once(109, CardAnswer{7, {}});
    EXPECT_EQ(q7216_get_EmergeneyMessege_Nodes(kCard, 0, codes.data(), &count), 7);
}

TEST_F(FieldbusBackends, SynchronousMovesRefuseRepeatsAndSendTheBlock) {
    const uint16_t repeated[3] = {1, 2, 1};
    const int32_t dist[3] = {10, -20, 30};
    const uint16_t modes[3] = {1, 0, 1};
    // Axis 1 appears twice, so the whole move is refused rather than sent in part.
    EXPECT_EQ(q7216_syn_move(kCard, 3, repeated, dist, modes), 2);
    std::vector<uint16_t> many(43);
    // These 43 axes are all different and fit in a byte, so neither the repeat rule nor the byte
    // rule explains the refusal; the count does.
    for (uint16_t i = 0; i < 43; ++i) many[i] = i;
    std::vector<int32_t> d(43, 1);
    EXPECT_EQ(q7216_syn_move(kCard, 43, many.data(), d.data(), many.data()), 2);
    EXPECT_FALSE(sent(113));

    // An axis or a mode past its byte: 2, nothing sent (0x101 never drives axis 1).
    const uint16_t wide_axes[2] = {0x101, 2};
    const uint16_t wide_modes[2] = {1, 0x100};
    const uint16_t plain_axes[2] = {1, 2};
    EXPECT_EQ(q7216_syn_move(kCard, 2, wide_axes, dist, modes), 2);
    EXPECT_EQ(q7216_syn_move(kCard, 2, plain_axes, dist, wide_modes), 2);
    EXPECT_FALSE(sent(113));

    firmware().script(113, CardAnswer{0, {}});
    const uint16_t axes[2] = {0xA1, 2};
    ASSERT_EQ(q7216_syn_move(kCard, 2, axes, dist, modes), 0);
    Bytes b = request_of(113);
    // After the 6-byte header come the count and then 6 bytes per axis: axis, mode and a 4-byte
    // distance. Two axes need 1 + 2 * 6 = 13 bytes.
    ASSERT_GE(b.size(), 6u + 13u);
    EXPECT_EQ(b[6], 2);
    EXPECT_EQ(b[7], 0xA1);
    EXPECT_EQ(b[8], 1);
    int32_t first = 0;
    // The distance starts at the odd offset 9, so it is copied out instead of being read through a
    // cast pointer.
    std::memcpy(&first, b.data() + 9, 4);
    EXPECT_EQ(first, 10);

    clear_requests();
    // The unit form keeps the same layout but narrows each double to a float. 1000.0 is exact in
    // both types, so an exact comparison holds.
    const double units[2] = {1000.0, -0.5};
    ASSERT_EQ(q9623_syn_move_unit(kCard, 2, axes, units, modes), 0);
    b = request_of(113);
    float f = 0;
    std::memcpy(&f, b.data() + 9, 4);
    EXPECT_EQ(f, 1000.0f);
    EXPECT_EQ(q9623_syn_move_unit(16, 2, axes, units, modes), 9);
}

TEST_F(FieldbusBackends, ErrorCodesAndClears) {
    // A null output is accepted with status 0, and no request goes out for it.
    EXPECT_EQ(q9623_get_errcode_fieldbus(kCard, 1, nullptr), 0);
    EXPECT_TRUE(firmware().requests().empty());
    // The code is the little-endian u16 0x8110, and the next two payload bytes are widened into
    // the two extra outputs. The request stays at 8 bytes.
    firmware().script(106, CardAnswer{0, {0x10, 0x81, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    uint16_t code = 0, first = 0, second = 0;
    EXPECT_EQ(q7216_get_can_errcode_extern(kCard, &code, &first, &second), 0);
    EXPECT_EQ(code, 0x8110);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 4);
    EXPECT_EQ(request_of(106).size(), 8u);
    firmware().script(1011, CardAnswer{0, {}});
    EXPECT_EQ(q9623_clear_errcode_fieldbus(kCard, 2), 0);
    EXPECT_EQ(request_of(1011), (Bytes{8, 0, 0xF3, 0x03, 0, 0, 2, 0}));
    firmware().script(110, CardAnswer{0, {}});
    EXPECT_EQ(q7216_SendNmtCommand(kCard, 1, 2, 3), 0);
    EXPECT_EQ(request_of(110), (Bytes{10, 0, 110, 0, 0, 0, 1, 2, 3, 0}));
    firmware().script(1101, CardAnswer{0, {}});
    EXPECT_EQ(q7216_set_alias_address_enable(kCard, 1), 0);
    EXPECT_EQ(request_of(1101), (Bytes{8, 0, 0x4D, 0x04, 0, 0, 1, 0}));
    // The older functions answer 2 for card number 16, where the newer ones tested above answer 9.
    EXPECT_EQ(q7216_get_total_ionum(16, &code, &first), 2);
}

TEST_F(FieldbusBackends, NodeIoThroughTheBackends) {
    firmware().script(222, CardAnswer{0, {}});
    EXPECT_EQ(q7216_fex_write_outbit(kCard, 3, 4, 0), 0);
    EXPECT_EQ(request_of(222), (Bytes{12, 0, 222, 0, 0, 0, 3, 4, 1, 0, 0, 0}));
    // 0xFC18 is 64536 unsigned and -1000 as a signed 16-bit value. The payload is only two bytes
    // long, so the reader must not demand more.
    firmware().script(227, CardAnswer{0, {0x18, 0xFC}});
    int32_t ad = 0;
    EXPECT_EQ(q7216_fex_get_ad_input(kCard, 3, 1, &ad), 0);
    EXPECT_EQ(ad, -1000);
}

TEST_F(FieldbusBackends, ConnectionStateFromTheSignedByte) {
    // The byte is read as signed: above zero it is the node count with state 1, zero gives state
    // 0, and 0xF0, which is -16, gives no nodes and state 2. A failed read looks the same as a
    // negative byte.
    const struct {
        const char* name;
        int32_t status;
        uint8_t byte;
        int16_t nodes;
        uint16_t state;
    } cases[] = {
        {"positive", 0, 5, 5, 1},
        {"zero", 0, 0, 0, 0},
        {"negative", 0, 0xF0, 0, 2},
        {"unread", 3, 0, 0, 2},
    };
    for (const auto& k : cases) {
        params_.set(132, 0, k.byte);
        if (k.status != 0) firmware().script_once(kParamGet, CardAnswer{k.status, {}});
        // Neither start value is an expected result, so a case passes only if both outputs were
        // written.
        int16_t nodes = -7;
        uint16_t state = 9;
        EXPECT_EQ(q7216_get_can_state(kCard, &nodes, &state), 0) << k.name;
        EXPECT_EQ(nodes, k.nodes) << k.name;
        EXPECT_EQ(state, k.state) << k.name;
    }
    EXPECT_EQ(q7216_get_can_state(kCard, nullptr, nullptr), 2);
    // Node count 11 and a last argument of 6 are each refused with 2. The accepted call packs its
    // last argument and the count into the parameter index, 2 << 8 | 3 = 0x203, and stores 1 as
    // the value.
    EXPECT_EQ(q7216_set_can_state(kCard, 11, 1, 0), 2);
    EXPECT_EQ(q7216_set_can_state(kCard, 3, 1, 6), 2);
    EXPECT_EQ(q7216_set_can_state(kCard, 3, 1, 2), 0);
    EXPECT_EQ(params_.get(132, 0x203).first, 1u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
