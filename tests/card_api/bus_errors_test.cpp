// Fieldbus errors and state against the simulated bus card: the paged state records, the error
// words by port, card and axis (from memory or by request), the node lists, the bus log, the
// UDP pass-through and the capability questions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "card/bus_error_model.h"
#include "card_access/card_registers.h"
#include "front_fixture.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;
using mh::test::field;
using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kStateRecords = 971;

class BusErrors : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        mh::sim::SimPciCardConfig config;
        config.window_size = 0x1000;  // room for a whole page of state records
        plug(config);
        bus_.attach(firmware());
        firmware().clear_requests();
    }
    std::vector<std::vector<uint8_t>> requests_of(uint16_t id) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : requests())
            if (r.command == id) out.push_back(r.bytes);
        return out;
    }
    mh::sim::BusErrorModel bus_;
};

struct RecordArrays {
    explicit RecordArrays(size_t n)
        : time(n, 0),
          index(n, -1),
          slave(n, 0xFFFF),
          type(n, -1),
          code(n, -1),
          info0(n),
          info1(n),
          info2(n),
          info3(n, -1) {}
    std::vector<uint64_t> time;
    std::vector<int32_t> index;
    std::vector<uint16_t> slave;
    std::vector<int32_t> type, code, info0, info1, info2, info3;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(BusErrors, StateRecordsInPages) {
    struct Case {
        const char* name;
        uint32_t held;    // records on the card
        uint32_t excess;  // the card sends this many more than asked
        int32_t read_num;
        int32_t read_index;
        std::vector<int32_t> asked;  // count of each request
        uint16_t returned;
    };
    const Case cases[] = {
        {"120 in three pages", 300, 0, 120, 10, {50, 50, 20}, 120},
        {"a first page of 30 ends the read", 30, 0, 120, 0, {50}, 30},
        {"nothing asked", 300, 0, 0, 0, {0}, 0},
        {"a card sending more than asked", 300, 7, 60, 0, {50, 10}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus_.set_records(c.held);
        bus_.set_page_excess(c.excess);
        firmware().clear_requests();
        const size_t room = static_cast<size_t>(std::max(c.read_num, 1));
        RecordArrays a(room + 1);
        int32_t total = -1;
        uint16_t returned = 0xEEEE;
        ASSERT_EQ(
            fex_fieldbus_state_get_record_info(kCard, 1, c.read_num, c.read_index, &total, &returned, a.time.data(),
                                               a.index.data(), a.slave.data(), a.type.data(), a.code.data(),
                                               a.info0.data(), a.info1.data(), a.info2.data(), a.info3.data()),
            0);
        const auto sent = requests_of(kStateRecords);
        ASSERT_EQ(sent.size(), c.asked.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].size(), 20u);
            EXPECT_EQ(field<int32_t>(sent[i], 8), 1);
            EXPECT_EQ(field<int32_t>(sent[i], 12), c.asked[i]);
            EXPECT_EQ(field<int32_t>(sent[i], 16), c.read_index + 50 * static_cast<int32_t>(i));
        }
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(total, static_cast<int32_t>(c.held));
        if (c.returned > 0) {
            const uint32_t last = c.returned - 1;
            const int32_t k = c.read_index + static_cast<int32_t>(last);
            EXPECT_EQ(a.time[last], 1000u + static_cast<uint32_t>(k));
            EXPECT_EQ(a.index[last], k);
            EXPECT_EQ(a.slave[last], k % 7);
            EXPECT_EQ(a.code[last], 0x100 + k);
            EXPECT_EQ(a.info3[last], 3 * k);
        }
        EXPECT_EQ(a.info3[c.returned], -1);  // nothing past the records delivered
    }
    bus_.set_page_excess(0);

    // A failing second page: its status, the first page and its total kept, the count left alone.
    bus_.set_records(300);
    RecordArrays a(121);
    uint16_t returned = 0xEEEE;
    int32_t total = 0;
    std::vector<uint8_t> page(8 + 40 * 50, 0);
    page[0] = 0x34;  // the card's total, 0x1234
    page[1] = 0x12;
    page[4] = 50;      // records in the page
    page[8 + 8] = 42;  // ErrIndex of the first record
    firmware().script_once(kStateRecords, CardAnswer{0, page});
    firmware().script_once(kStateRecords, CardAnswer{5, {}});
    EXPECT_EQ(fex_fieldbus_state_get_record_info(kCard, 1, 120, 0, &total, &returned, a.time.data(), a.index.data(),
                                                 a.slave.data(), a.type.data(), a.code.data(), a.info0.data(),
                                                 a.info1.data(), a.info2.data(), a.info3.data()),
              5);
    EXPECT_EQ(returned, 0xEEEE);
    EXPECT_EQ(total, 0x1234);
    EXPECT_EQ(a.index[0], 42);
    EXPECT_EQ(fex_fieldbus_state_get_record_info(16, 1, 1, 0, &total, &returned, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr),
              9);
}

// A record count below 0 or above 65535 (what ReturnErrNum can count) is refused: 2, no request,
// the arrays and both counts as they were. 4294967295 arrives as -1.
TEST_F(BusErrors, StateRecordCountsBeyondTheRead) {
    bus_.set_records(300);
    for (const int32_t read_num : {-1, INT32_MIN, 65536, INT32_MAX}) {
        SCOPED_TRACE(read_num);
        firmware().clear_requests();
        RecordArrays a(4);
        int32_t total = -7;
        uint16_t returned = 0xEEEE;
        EXPECT_EQ(fex_fieldbus_state_get_record_info(kCard, 1, read_num, 0, &total, &returned, a.time.data(),
                                                     a.index.data(), a.slave.data(), a.type.data(), a.code.data(),
                                                     a.info0.data(), a.info1.data(), a.info2.data(), a.info3.data()),
                  2);
        EXPECT_TRUE(requests().empty());
        EXPECT_EQ(total, -7);
        EXPECT_EQ(returned, 0xEEEE);
        const RecordArrays untouched(4);
        EXPECT_EQ(a.time, untouched.time);
        EXPECT_EQ(a.index, untouched.index);
        EXPECT_EQ(a.slave, untouched.slave);
        EXPECT_EQ(a.info3, untouched.info3);
    }
    // 65535 is read: full pages while the card has records, the first short page ends it.
    firmware().clear_requests();
    RecordArrays a(65535);
    int32_t total = -7;
    uint16_t returned = 0xEEEE;
    ASSERT_EQ(fex_fieldbus_state_get_record_info(kCard, 1, 65535, 200, &total, &returned, a.time.data(), a.index.data(),
                                                 a.slave.data(), a.type.data(), a.code.data(), a.info0.data(),
                                                 a.info1.data(), a.info2.data(), a.info3.data()),
              0);
    const auto sent = requests_of(kStateRecords);
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(field<int32_t>(sent[i], 12), 50);
        EXPECT_EQ(field<int32_t>(sent[i], 16), 200 + 50 * static_cast<int32_t>(i));
    }
    EXPECT_EQ(returned, 100);
    EXPECT_EQ(total, 300);
    EXPECT_EQ(a.index[99], 299);
    EXPECT_EQ(a.index[100], -1);
}

TEST_F(BusErrors, CurrentAndDetailedState) {
    uint16_t axis = 0, type = 0, slave = 0;
    int32_t code = 0;
    ASSERT_EQ(fex_get_current_fieldbus_state_info(kCard, 2, &axis, &type, &slave, &code), 0);
    EXPECT_EQ(axis, 5);
    EXPECT_EQ(type, 7);
    EXPECT_EQ(slave, 1001);
    EXPECT_EQ(code, -0x7000);
    firmware().clear_requests();
    EXPECT_EQ(fex_get_current_fieldbus_state_info(kCard, 2, &axis, nullptr, &slave, &code), 2);
    EXPECT_TRUE(requests().empty());

    // A count beyond what the reply carries is a short reply: 18, nothing written.
    bus_.set_detail(100, 500);
    int32_t value = 0;
    uint32_t count = 0;
    std::vector<int16_t> f0(103, 0x5555), f1(103), f2(103);
    std::vector<int32_t> f3(103, -1);
    ASSERT_EQ(
        fex_get_detail_fieldbus_state_info(kCard, 1, 3, &value, &count, f0.data(), f1.data(), f2.data(), f3.data()),
        18);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(f0[0], 0x5555);
    EXPECT_EQ(f3[0], -1);
    bus_.set_detail(0, 5);
    std::fill(f3.begin(), f3.end(), -1);
    ASSERT_EQ(
        fex_get_detail_fieldbus_state_info(kCard, 1, 0, &value, &count, f0.data(), f1.data(), f2.data(), f3.data()), 0);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(f3[4], 1004);
    EXPECT_EQ(f3[5], -1);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 8), 0);
    EXPECT_EQ(fex_get_detail_fieldbus_state_info(kCard, 1, 3, &value, &count, f0.data(), nullptr, f2.data(), f3.data()),
              2);
}

TEST_F(BusErrors, ErrorWords) {
    make_newer();
    ctx().m_byBar2BusErrcode = 1;
    const auto bus_at = mh::card::card_register_address(ctx(), mh::card::CardRegister::kBusErrcode);
    sim_->set_register_word(static_cast<uint32_t>(bus_at.offset), 0x8123);
    bus_.set_port_error(1, 0x44);

    // Port 2 from memory without a request, port 1 by request.
    int16_t code = 0;
    ASSERT_EQ(fex_get_errcode(kCard, 2, &code), 0);
    EXPECT_EQ(static_cast<uint16_t>(code), 0x8123);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(fex_get_errcode(kCard, 1, &code), 0);
    EXPECT_EQ(code, 0x44);
    EXPECT_EQ(last_request().command, 1010);
    EXPECT_EQ(last_request().bytes[6], 1);
    firmware().clear_requests();
    EXPECT_EQ(fex_get_errcode(kCard, 1, nullptr), 0);
    EXPECT_TRUE(requests().empty());
    bus_.set_port_error(255, 0x99);
    ASSERT_EQ(fex_get_card_errcode(kCard, &code), 0);
    EXPECT_EQ(code, 0x99);

    // Axis 255 from memory: one word per bus axis, never more than 128.
    ctx().m_byBar2AxisErrcode = 1;
    ctx().m_byAxisMapCount = 200;
    for (uint32_t i = 0; i < 128; ++i) {
        const auto at = mh::card::card_register_address(ctx(), mh::card::CardRegister::kAxisErrcode, i);
        sim_->set_register_word(static_cast<uint32_t>(at.offset), 0x100 + i);
    }
    firmware().clear_requests();
    std::vector<int16_t> codes(130, -1);
    ASSERT_EQ(fex_get_axis_errcode(kCard, 255, codes.data()), 0);
    EXPECT_EQ(codes[0], 0x100);
    EXPECT_EQ(codes[127], 0x17F);
    EXPECT_EQ(codes[128], -1);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(fex_get_axis_errcode(kCard, 3, &code), 0);
    EXPECT_EQ(code, 0x103);

    // By request on the newer set; the clears go by the command set too.
    ctx().m_byBar2AxisErrcode = 0;
    bus_.set_axis_error(3, 0x66);
    ASSERT_EQ(fex_get_axis_errcode(kCard, 3, &code), 0);
    EXPECT_EQ(code, 0x66);
    ASSERT_EQ(fex_clear_card_errcode(kCard), 0);
    EXPECT_EQ(last_request().command, 1032);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 255);
    ASSERT_EQ(fex_clear_errcode(kCard, 1), 0);
    EXPECT_EQ(last_request().command, 1011);
    make_older();
    firmware().script(107, CardAnswer{0, {}});
    ASSERT_EQ(fex_clear_card_errcode(kCard), 0);
    EXPECT_EQ(last_request().command, 107);
    EXPECT_EQ(last_request().bytes[6], 255);
    ASSERT_EQ(fex_clear_axis_errcode(kCard, 4), 0);
    EXPECT_EQ(last_request().command, 107);
    EXPECT_EQ(fex_get_errcode(16, 1, &code), 9);

    int32_t type = 5, err = 5;
    ASSERT_EQ(fex_get_errcode_ex(kCard, 3, &type, &err), 0);
    EXPECT_EQ(type, 13);
    EXPECT_EQ(err, -20);
    firmware().script_once(970, CardAnswer{0, {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}});
    EXPECT_EQ(fex_get_errcode_ex(kCard, 3, &type, &err), 2);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(err, 0);

    ASSERT_EQ(fex_set_fieldbus_error_switch(kCard, 9, 0xFFFE), 0);
    int16_t sw = 0;
    ASSERT_EQ(fex_get_fieldbus_error_switch(kCard, 9, &sw), 0);
    EXPECT_EQ(sw, -2);
}

TEST_F(BusErrors, NodeListsLogAndUdp) {
    // Emergency codes, the first byte most significant, as many as the byte query counts (the
    // reply length less 8: the last four bytes lie past the reply and read 0); a count that does
    // not fill a code is 100.
    std::vector<uint8_t> block(252, 0);
    block[0] = 0x12, block[1] = 0x34, block[2] = 0x56, block[3] = 0x78, block[251] = 0x9A;
    bus_.set_node_block(109, block);
    std::vector<uint32_t> msgs(65, 7);
    uint16_t n = 0;
    ASSERT_EQ(fex_get_EmergeneyMessege_Nodes(kCard, 1, msgs.data(), &n), 0);
    EXPECT_EQ(n, 64);
    EXPECT_EQ(msgs[0], 0x12345678u);
    EXPECT_EQ(msgs[62], 0x9Au);
    EXPECT_EQ(msgs[63], 0u);
    EXPECT_EQ(msgs[64], 7u);
    bus_.set_node_block(109, std::vector<uint8_t>(4, 1));
    ASSERT_EQ(fex_get_EmergeneyMessege_Nodes(kCard, 1, msgs.data(), &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(msgs[0], 0x01010101u);
    EXPECT_EQ(msgs[1], 0u);
    bus_.set_node_block(109, std::vector<uint8_t>(6, 1));
    EXPECT_EQ(fex_get_EmergeneyMessege_Nodes(kCard, 1, msgs.data(), &n), 100);
    bus_.set_node_block(108, block);
    std::vector<uint16_t> nodes(257, 0xEEEE);
    ASSERT_EQ(fex_get_LostHeartbeat_Nodes(kCard, 1, nodes.data(), &n), 0);
    EXPECT_EQ(n, 256);
    EXPECT_EQ(nodes[1], 0x34);
    EXPECT_EQ(nodes[251], 0x9A);
    EXPECT_EQ(nodes[255], 0);
    EXPECT_EQ(nodes[256], 0xEEEE);
    ASSERT_EQ(fex_SendNmtCommand(kCard, 1, 5, 0x81), 0);
    const auto nmt = last_request().bytes;
    ASSERT_GE(nmt.size(), 9u);
    EXPECT_EQ(std::vector<uint8_t>(nmt.begin() + 6, nmt.begin() + 9), (std::vector<uint8_t>{1, 5, 0x81}));

    ASSERT_EQ(fex_start_log(kCard, 1, 2, 3), 0);
    EXPECT_EQ(last_request().bytes.size(), 12u);
    ASSERT_EQ(fex_config_atuo_log(kCard, 1, 2, 3, 4, 5, 0x12345678), 0);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 16), 0x5678);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 18), 0x1234);
    uint64_t log[5] = {0, 0, 0, 0, 99};
    ASSERT_EQ(fex_get_log(kCard, 1, 2, log), 0);
    EXPECT_EQ(log[0] & 0xFF, 3u);
    EXPECT_EQ(log[3] >> 56, 34u);
    EXPECT_EQ(log[4], 99u);
    firmware().clear_requests();
    EXPECT_EQ(fex_get_log(kCard, 1, 2, nullptr), 2);
    EXPECT_TRUE(requests().empty());
    uint32_t state = 0;
    ASSERT_EQ(fex_get_log_state(kCard, 4, &state), 0);
    EXPECT_EQ(state, 0xA0000004u);

    // UDP: 3 words make a 16-byte request; the echo comes back.
    ASSERT_EQ(fex_udp_connect(kCard, 1), 0);
    const uint16_t out[] = {0x1111, 0x2222, 0x3333};
    uint16_t in[100];
    std::fill(std::begin(in), std::end(in), 0xEEEE);
    uint16_t got = 0;
    ASSERT_EQ(fex_udp_send_data(kCard, 1, 3, out, &got, in), 0);
    EXPECT_EQ(last_request().bytes.size(), 16u);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 1);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 8), 3);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(in[2], 0x3333);
    EXPECT_EQ(in[3], 0xEEEE);
    // A count the reply does not carry is a short reply (18, nothing written); a count above the
    // 99 words the caller's array holds fills them, hands the count back and gives 100.
    firmware().script_once(1094, CardAnswer{0, {50, 0, 1, 0, 2, 0}});
    ASSERT_EQ(fex_udp_send_data(kCard, 1, 0, nullptr, &got, in), 18);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(in[0], 0x1111);
    std::vector<uint8_t> long_reply(2 + 2 * 120, 1);
    long_reply[0] = 120;
    long_reply[1] = 0;
    firmware().script_once(1094, CardAnswer{0, long_reply});
    ASSERT_EQ(fex_udp_send_data(kCard, 1, 0, nullptr, &got, in), 100);
    EXPECT_EQ(got, 120);
    EXPECT_EQ(in[98], 0x0101);
    EXPECT_EQ(in[99], 0xEEEE);
    firmware().clear_requests();
    std::vector<uint16_t> many(1000, 1);
    EXPECT_EQ(fex_udp_send_data(kCard, 1, 1000, many.data(), &got, in), 2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(fex_udp_close(kCard, 1), 0);
}

// A reply short of what the reader takes from it is a failure (18) and the caller's outputs keep
// what they held: the log record, the record page's total and count, the UDP word count.
TEST_F(BusErrors, ShortRepliesAreFailures) {
    struct Case {
        const char* name;
        uint16_t command;
        std::vector<uint8_t> data;  // from byte 12
    };
    const Case cases[] = {
        {"log record, 31 of 32 bytes", 1050, std::vector<uint8_t>(31, 0x5A)},
        {"record page without its count", kStateRecords, {0x07, 0, 0, 0}},
        {"udp reply without its word count", 1094, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware().clear_requests();
        firmware().script_once(c.command, CardAnswer{0, c.data});
        uint64_t log[4] = {1, 2, 3, 4};
        int32_t total = -5;
        uint16_t returned = 0xBEEF;
        RecordArrays a(2);
        const uint16_t send[1] = {9};
        uint16_t recv_len = 0xBEEF;
        uint16_t recv[99] = {};
        uint16_t status = 0;
        switch (c.command) {
            case 1050: status = fex_get_log(kCard, 1, 2, log); break;
            case kStateRecords:
                status = fex_fieldbus_state_get_record_info(
                    kCard, 1, 2, 0, &total, &returned, a.time.data(), a.index.data(), a.slave.data(), a.type.data(),
                    a.code.data(), a.info0.data(), a.info1.data(), a.info2.data(), a.info3.data());
                break;
            default: status = fex_udp_send_data(kCard, 1, 1, send, &recv_len, recv); break;
        }
        EXPECT_EQ(status, 18);
        EXPECT_EQ((std::vector<uint64_t>(log, log + 4)), (std::vector<uint64_t>{1, 2, 3, 4}));
        EXPECT_EQ(total, -5);
        EXPECT_EQ(returned, 0xBEEF);
        EXPECT_EQ(recv_len, 0xBEEF);
        EXPECT_EQ(requests_of(c.command).size(), 1u);
    }
}

// A bad card number: 9 without a line from the state and error readers, a logged 9 from the
// record switches and the UDP calls.
TEST_F(BusErrors, BadCardNumberLines) {
    uint16_t u = 0;
    int32_t i = 0;
    RecordArrays a(1);
    expect_bad_card_lines({
        {"current state", [&] { return fex_get_current_fieldbus_state_info(16, 1, &u, &u, &u, &i); }, false},
        {"state records",
         [&] {
             return fex_fieldbus_state_get_record_info(16, 1, 1, 0, &i, &u, a.time.data(), a.index.data(),
                                                       a.slave.data(), a.type.data(), a.code.data(), a.info0.data(),
                                                       a.info1.data(), a.info2.data(), a.info3.data());
         },
         false},
        {"error pair", [&] { return fex_get_errcode_ex(16, 1, &i, &i); }, false},
        {"record stop", [] { return fex_fieldbus_state_set_record_stop(16, 1); }, true},
        {"udp connect", [] { return fex_udp_connect(16, 1); }, true},
    });
}

TEST_F(BusErrors, CapabilitiesAndRecordSettings) {
    struct Case {
        uint32_t type;
        uint16_t pwm, liner;
    };
    const Case cases[] = {{0x9862, 0, 0}, {0x9A1E, 0, 1}, {0x9E14, 1, 0}, {0x9A14, 1, 1}, {0x1234, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ctx().m_dwCardType = c.type;
        EXPECT_EQ(kar_pwm_valid(kCard), c.pwm);
        EXPECT_EQ(kar_can_io_valid(kCard), c.pwm);
        EXPECT_EQ(kar_home_latch_valid(kCard), c.pwm);
        EXPECT_EQ(kar_conti_liner_valid(kCard), c.liner);
    }
    EXPECT_EQ(kar_pwm_valid(16), 9);
    EXPECT_EQ(kar_conti_liner_valid(16), 9);

    // Any enable other than 0 is written as 1.
    make_older();
    auto stored = [&] {
        std::vector<uint32_t> v;
        for (uint16_t k = 0; k < 16; ++k) v.push_back(params_.get(144, k).first + params_.get(144, k).second);
        return v;
    };
    ASSERT_EQ(kar_conti_extendSpeed_valid(kCard, 0, 1), 0);
    const auto on = stored();
    ASSERT_EQ(kar_conti_extendSpeed_valid(kCard, 0, 0), 0);
    const auto off = stored();
    EXPECT_NE(on, off);
    ASSERT_EQ(kar_conti_extendSpeed_valid(kCard, 0, 5), 0);
    EXPECT_EQ(stored(), on);

    // The index is the mapped number in a byte, whatever the card's count; one past the byte
    // gives 2 and nothing is sent (0x1FF never reaches index 0xFF).
    struct Index {
        bool older;
        uint16_t crd;
        uint16_t index;
    };
    make_older();
    firmware().clear_requests();
    EXPECT_EQ(kar_conti_extendSpeed_valid(kCard, 0x1FF, 7), 2);
    EXPECT_TRUE(requests_of(0).empty());
    for (const Index& k :
         {Index{true, 0, 2}, Index{true, 129, 5}, Index{true, 9, 9}, Index{true, 0xFF, 0xFF}, Index{false, 1, 1}}) {
        SCOPED_TRACE(k.crd);
        if (k.older) make_older();
        else make_newer();
        firmware().clear_requests();
        ASSERT_EQ(kar_conti_extendSpeed_valid(kCard, k.crd, 7), 0);
        EXPECT_EQ(requests_of(0),
                  std::vector<std::vector<uint8_t>>{mh::test::Packet(16, 0).u16(6, 144).u16(8, k.index).u32(12, 1)});
    }
    EXPECT_EQ(kar_conti_extendSpeed_valid(16, 0, 1), 9);

    EXPECT_EQ(fex_fieldbus_state_set_record_stop(kCard, 0x101), 2);  // beyond its byte: nothing sent
    EXPECT_EQ(params_.get(256, 0).first, 0u);
    ASSERT_EQ(fex_fieldbus_state_set_record_stop(kCard, 1), 0);
    EXPECT_EQ(params_.get(256, 0).first, 1u);
    uint16_t v = 0xEEEE;
    ASSERT_EQ(fex_fieldbus_state_get_record_stop(kCard, &v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(fex_fieldbus_state_set_record_mode(kCard, 3), 0);
    ASSERT_EQ(fex_fieldbus_state_get_record_mode(kCard, &v), 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(fex_fieldbus_state_set_record_mode(16, 3), 9);
}
}  // namespace MH_TEST_UNIT
}  // namespace
