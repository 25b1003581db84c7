// The link on the wire against a controller written by hand (hand_peer.h): the exact bytes of
// every request, and what a request returns for each reply a peer may send, good or bad. Every
// reply byte, CRC included, is laid out here by hand.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "hand_peer.h"
#include "link_fixture.h"
#include "motionhost/tob.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace linktest;
using namespace mh::link;
using Answer = HandPeer::Answer;

class Wire : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.listening());
        log_start = diag_log().size();
    }
    void TearDown() override {
        for (uint16_t no = 0; no < kMaxConnections; ++no) ModbusMConnect_CloseByNo(no);
    }
    // Opens connection kNo without the probe, with a short reply time-out.
    void open(int32_t reply_timeout_ms = 300) {
        ASSERT_EQ(ModbusMConnect_OpenController(0x82, mh::test::loopback_ip().c_str(), 0, 0, 0, 0, kNo), st::kOk);
        ASSERT_EQ(tob_set_timeout(kNo, reply_timeout_ms), st::kOk);
    }
    // What the diagnostic log got since the test began.
    std::string new_log() const { return diag_log().substr(log_start); }
    // The request frames but the heartbeats.
    std::vector<Bytes> requests() const {
        std::vector<Bytes> out;
        for (Bytes& f : peer.frames())
            if (!HandPeer::is_heartbeat(f)) out.push_back(std::move(f));
        return out;
    }

    static constexpr uint16_t kNo = 21;
    HandPeer peer;
    size_t log_start = 0;
};

// The request of command 300 (0x012C) with arguments 1 2 3 4, sent with sequence 0x1234.
const Bytes kRequest300 = {0x08, 0x46, 0x0A, 0x00, 0x2C, 0x01, 0x34, 0x12, 0x01, 0x02, 0x03, 0x04, 0xE1, 0x41};
// Its reply: length 14, command 300, sequence 0 (replies are not checked against it), result -5,
// data DE AD BE EF.
const Bytes kReply300 = {0x08, 0x46, 0x0E, 0x00, 0x2C, 0x01, 0x00, 0x00, 0xFB,
                         0xFF, 0xFF, 0xFF, 0xDE, 0xAD, 0xBE, 0xEF, 0x3F, 0x9F};

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes first(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }
Bytes from(const Bytes& b, size_t n) { return Bytes(b.begin() + static_cast<std::ptrdiff_t>(n), b.end()); }

uint16_t send300(NetReply& reply) {
    g_wNetSeq = 0x1234;
    const NetCommand c = command(300, {1, 2, 3, 4});
    return ModbusMConnect_Transact(&record(21), &c, &reply);
}

// Function 70: each reply a peer may send, and what the request then returns and logs.
TEST_F(Wire, CommandRepliesTable) {
    struct Case {
        const char* name;
        Answer answer;
        uint16_t status;
        std::vector<std::string> log;  // lines the diagnostic log gets (each after its time stamp)
    };
    const Case cases[] = {
        {"whole reply", {{kReply300}}, st::kOk, {}},
        {"reply in three pieces",
         {{first(kReply300, 1)}, {from(first(kReply300, 7), 1), 60}, {from(kReply300, 7), 60}},
         st::kOk,
         {}},
        {"bytes of other slave ids first",
         {{Bytes{0x00, 0x07, 0x09} + kReply300}},
         st::kOk,
         {"Receive err id:0!\n", "Receive err id:7!\n", "Receive err id:9!\n"}},
        {"unknown function first", {{Bytes{0x08, 0x07} + kReply300}}, st::kOk, {"Receive not support id!\n"}},
        {"payload length 2045 first", {{Bytes{0x08, 0x46, 0xFD, 0x07} + kReply300}}, st::kOk, {"message too long!\n"}},
        {"wrong CRC",
         {{first(kReply300, 17) + Bytes{0x9E}}},
         st::kNoReply,
         {"Receive package crc err!\n", "crc receive :0x9e3f!\n", "crc calculate :0x9f3f!\n", "start timer err!\n"}},
        {"another command id",
         {{{0x08, 0x46, 0x0E, 0x00, 0x2D, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF, 0x83,
            0xBF}}},
         st::kNoReply,
         {"receive unmatch message funid:70\n", "start timer err!\n"}},
        {"another function",
         {{{0x08, 0x03, 0x04, 0x12, 0x34, 0xFE, 0xDC, 0x66, 0x7C}}},
         st::kNoReply,
         {"receive unmatch message funid:3\n", "start timer err!\n"}},
        // An exception frame has no command id to match: it is dropped like any frame that
        // does not echo the request's command.
        {"exception reply",
         {{{0x08, 0xC6, 0x04, 0xA2, 0x61}}},
         st::kNoReply,
         {"receive unmatch message funid:198\n", "start timer err!\n"}},
        {"cut short", {{first(kReply300, 9)}}, st::kNoReply, {"start timer err!\n"}},
        {"silence", {}, st::kNoReply, {"start timer err!\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        const size_t log_before = diag_log().size();
        if (!c.answer.empty()) peer.answer(c.answer);
        NetReply reply{};
        std::memset(&reply, 0xEE, sizeof reply);
        EXPECT_EQ(send300(reply), c.status);
        const std::vector<Bytes> sent = requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), kRequest300);
        if (c.status == st::kOk) {
            EXPECT_EQ(+reply.m_wNetReplyLength, 14);
            EXPECT_EQ(+reply.m_wNetReplyCmdId, 300);
            EXPECT_EQ(reply.m_nNetResult, -5);
            EXPECT_EQ(Bytes(reply.m_abyNetReplyData, reply.m_abyNetReplyData + 5), (Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0}));
        } else {
            const auto* raw = reinterpret_cast<const uint8_t*>(&reply);
            EXPECT_EQ(std::count(raw, raw + sizeof reply, 0xEE), static_cast<std::ptrdiff_t>(sizeof reply))
                << "reply buffer touched";
        }
        const std::string log = diag_log().substr(log_before);
        size_t at = 0;
        for (const std::string& line : c.log) {
            const size_t found = log.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << " in\n" << log;
            at = found == std::string::npos ? at : found + line.size();
        }
        if (c.log.empty()) {
            EXPECT_EQ(log, "");
        }
        // A late byte of this case must not reach the next one.
        ModbusMConnect_CloseByNo(kNo);
    }
}

// The probe after opening: command 76 with one argument byte 0; the first reply data byte is
// the controller's axis count. An exception frame ahead of the reply is no reply to it.
TEST_F(Wire, OpenProbesWithCommand76) {
    peer.answer(Bytes{0x08, 0xC6, 0x04, 0xA2, 0x61} +
                Bytes{0x08, 0x46, 0x0B, 0x00, 0x4C, 0x00, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x05, 0xE2, 0xC1});
    g_wNetSeq = 0x1234;
    ASSERT_EQ(ModbusMConnect_OpenController(2, mh::test::loopback_ip().c_str(), 0, 0, 0, 0, kNo), st::kOk);
    EXPECT_EQ(+record(kNo).m_byCtrlAxisNum, 5);
    EXPECT_EQ(+g_wNetSeq, 0x1235);
    const std::vector<Bytes> sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x08, 0x46, 0x07, 0x00, 0x4C, 0x00, 0x34, 0x12, 0x00, 0xC3, 0x4A}));
}

// The CRC covers at most 128 bytes: a longer frame carries FF FF in its place, both ways.
TEST_F(Wire, LongFramesCarryFFFF) {
    open();
    // Requests: 128 checked bytes take the CRC, 129 take FF FF.
    NetCommand c = command(300);
    for (uint8_t i = 0; i < 121; ++i) c.m_abyNetArgs[i] = static_cast<uint8_t>(0x80 + i);
    c.m_wNetLength = 126;
    NetReply reply{};
    g_wNetSeq = 0x1234;
    EXPECT_EQ(ModbusMConnect_Transact(&record(kNo), &c, &reply), st::kNoReply);
    c.m_wNetLength = 127;
    g_wNetSeq = 0x1234;
    EXPECT_EQ(ModbusMConnect_Transact(&record(kNo), &c, &reply), st::kNoReply);
    std::vector<Bytes> sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].size(), 130u);
    EXPECT_EQ(sent[0][128], 0xD2);
    EXPECT_EQ(sent[0][129], 0x43);
    ASSERT_EQ(sent[1].size(), 131u);
    EXPECT_EQ(sent[1][129], 0xFF);
    EXPECT_EQ(sent[1][130], 0xFF);
    EXPECT_EQ(sent[1][128], 0x80 + 120);

    // Replies: payload 126 (128 checked bytes) with its CRC 7E FF is taken; a 200-byte reply is
    // taken with FF FF and dropped with its true CRC.
    Bytes reply128 = {0x08, 0x46, 0x7E, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (uint8_t i = 0; i < 116; ++i) reply128.push_back(static_cast<uint8_t>(0x30 + i));
    Bytes reply200 = {0x08, 0x46, 0xC4, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
    for (uint8_t i = 0; i < 186; ++i) reply200.push_back(static_cast<uint8_t>(i * 7));
    struct Case {
        const char* name;
        Bytes answer;
        uint16_t status;
        int32_t result;
    };
    const Case cases[] = {
        {"128 checked bytes, CRC", reply128 + Bytes{0x7E, 0xFF}, st::kOk, 0},
        {"128 checked bytes, FF FF", reply128 + Bytes{0xFF, 0xFF}, st::kNoReply, 0},
        {"198 checked bytes, FF FF", reply200 + Bytes{0xFF, 0xFF}, st::kOk, 7},
        {"198 checked bytes, true CRC", reply200 + Bytes{0xE2, 0x04}, st::kNoReply, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        peer.answer(k.answer);
        NetReply r{};
        EXPECT_EQ(send300(r), k.status);
        if (k.status == st::kOk) {
            EXPECT_EQ(+r.m_wNetReplyLength, k.answer.size() - 4);
            EXPECT_EQ(r.m_nNetResult, k.result);
            EXPECT_EQ(r.m_abyNetReplyData[k.answer.size() - 15], k.answer[k.answer.size() - 3]);
        }
    }
}

// The largest command fills a 2048-byte frame; one byte more is refused before anything is sent.
TEST_F(Wire, CommandLengthLimit) {
    open();
    NetCommand c = command(300);
    c.m_wNetLength = 2044;
    NetReply r{};
    EXPECT_EQ(ModbusMConnect_Transact(&record(kNo), &c, &r), st::kNoReply);
    ASSERT_TRUE(peer.wait_frames(1));
    EXPECT_EQ(requests().at(0).size(), 2048u);
    c.m_wNetLength = 2045;
    const size_t log_before = diag_log().size();
    EXPECT_EQ(ModbusMConnect_Transact(&record(kNo), &c, &r), st::kRequestTooLong);
    EXPECT_NE(diag_log().find("length too long or para err\n", log_before), std::string::npos);
    EXPECT_EQ(requests().size(), 1u);
}

// The raw Modbus requests (functions 1, 3, 5, 6, 15, 16): the exact request, and what each reply
// leaves in the caller's buffer.
TEST_F(Wire, RawRequestsTable) {
    open();
    struct Case {
        const char* name;
        std::function<uint16_t(ModbusMConnect*, std::vector<int>&)> call;
        Bytes request;
        Bytes answer;  // empty: none
        uint16_t status;
        std::vector<int> out;  // the caller's buffer afterwards
    };
    const auto read_regs = [](ModbusMConnect* rec, std::vector<int>& out) {
        int16_t v[3] = {-1, -1, -1};
        const uint16_t s = ModbusMConnect_ReadRegisters(rec, 0x0102, 3, v);
        out.assign(v, v + 3);
        return s;
    };
    const auto read_coils = [](ModbusMConnect* rec, std::vector<int>& out) {
        uint8_t v[2] = {0xEE, 0xEE};
        const uint16_t s = ModbusMConnect_ReadCoils(rec, 0x0010, 10, v);
        out.assign(v, v + 2);
        return s;
    };
    const auto write_coil = [](ModbusMConnect* rec, std::vector<int>&) {
        const uint8_t on = 0xA5;
        return ModbusMConnect_WriteCoils(rec, 7, 1, &on);
    };
    const auto write_coils = [](ModbusMConnect* rec, std::vector<int>&) {
        const uint8_t bits[2] = {0xA5, 0x03};
        return ModbusMConnect_WriteCoils(rec, 7, 10, bits);
    };
    const auto write_reg = [](ModbusMConnect* rec, std::vector<int>&) {
        const uint16_t v = 0xBEEF;
        return ModbusMConnect_WriteRegisters(rec, 9, 1, &v);
    };
    const auto write_regs = [](ModbusMConnect* rec, std::vector<int>&) {
        const uint16_t v[3] = {0x1234, 0xFEDC, 0x0001};
        return ModbusMConnect_WriteRegisters(rec, 9, 3, v);
    };
    const Bytes kReadRegs = {0x08, 0x03, 0x01, 0x02, 0x00, 0x03, 0xA5, 0x6E};
    const Bytes kReadCoils = {0x08, 0x01, 0x00, 0x10, 0x00, 0x0A, 0xBD, 0x51};
    const Bytes kWriteCoil = {0x08, 0x05, 0x00, 0x07, 0xFF, 0x00, 0x3D, 0x62};
    const Bytes kWriteCoils = {0x08, 0x0F, 0x00, 0x07, 0x00, 0x0A, 0x02, 0xA5, 0x03, 0xB5, 0x8E};
    const Bytes kWriteReg = {0x08, 0x06, 0x00, 0x09, 0xBE, 0xEF, 0x69, 0x7D};
    const Bytes kWriteRegs = {0x08, 0x10, 0x00, 0x09, 0x00, 0x03, 0x06, 0x12, 0x34, 0xFE, 0xDC, 0x00, 0x01, 0xA8, 0x02};
    const Case cases[] = {
        {"registers",
         read_regs,
         kReadRegs,
         {0x08, 0x03, 0x06, 0x12, 0x34, 0xFE, 0xDC, 0x00, 0x01, 0xC8, 0x41},
         st::kOk,
         {0x1234, -292, 1}},
        {"registers, fewer than asked",
         read_regs,
         kReadRegs,
         {0x08, 0x03, 0x04, 0x12, 0x34, 0xFE, 0xDC, 0x66, 0x7C},
         st::kBadReplyLength,
         {-1, -1, -1}},
        {"registers, more than asked",
         read_regs,
         kReadRegs,
         {0x08, 0x03, 0x0A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xDB, 0x37},
         st::kOk,
         {0x1122, 0x3344, 0x5566}},
        {"registers, exception", read_regs, kReadRegs, {0x08, 0x83, 0x02, 0x10, 0xF3}, st::exception(2), {-1, -1, -1}},
        {"registers, no reply", read_regs, kReadRegs, {}, st::kNoReply, {-1, -1, -1}},
        {"coils", read_coils, kReadCoils, {0x08, 0x01, 0x02, 0xFF, 0xFF, 0x64, 0x4D}, st::kOk, {0xFF, 0x03}},
        {"coils, byte count 1",
         read_coils,
         kReadCoils,
         {0x08, 0x01, 0x01, 0xFF, 0x12, 0x54},
         st::kReplyMismatch,
         {0xEE, 0xEE}},
        {"coils, exception", read_coils, kReadCoils, {0x08, 0x81, 0x04, 0x91, 0x91}, st::exception(4), {0xEE, 0xEE}},
        {"one coil", write_coil, kWriteCoil, kWriteCoil, st::kOk, {}},
        {"one coil, exception", write_coil, kWriteCoil, {0x08, 0x85, 0x03, 0xD2, 0x93}, st::exception(3), {}},
        {"coils written", write_coils, kWriteCoils, {0x08, 0x0F, 0x00, 0x07, 0x00, 0x0A, 0x64, 0x94}, st::kOk, {}},
        {"coils written, exception", write_coils, kWriteCoils, {0x08, 0x8F, 0x02, 0x15, 0xF3}, st::exception(2), {}},
        {"one register", write_reg, kWriteReg, kWriteReg, st::kOk, {}},
        {"one register, exception", write_reg, kWriteReg, {0x08, 0x86, 0x01, 0x53, 0xA2}, st::exception(1), {}},
        {"registers written", write_regs, kWriteRegs, {0x08, 0x10, 0x00, 0x09, 0x00, 0x03, 0x50, 0x93}, st::kOk, {}},
        {"registers written, exception", write_regs, kWriteRegs, {0x08, 0x90, 0x0B, 0xDD, 0xC5}, st::exception(11), {}},
        {"registers written, echo of a read",
         write_regs,
         kWriteRegs,
         {0x08, 0x03, 0x04, 0x12, 0x34, 0xFE, 0xDC, 0x66, 0x7C},
         st::kNoReply,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.answer.empty()) peer.answer(c.answer);
        const size_t before = requests().size();
        std::vector<int> out;
        EXPECT_EQ(c.call(&record(kNo), out), c.status);
        const std::vector<Bytes> sent = requests();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), c.request);
        EXPECT_EQ(out, c.out);
        if (c.status == st::kNoReply)  // let a late answer be dropped
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Nothing to write or read sends nothing.
    const size_t before = requests().size();
    EXPECT_EQ(ModbusMConnect_WriteCoils(&record(kNo), 0, 0, nullptr), st::kOk);
    EXPECT_EQ(ModbusMConnect_WriteRegisters(&record(kNo), 0, 0, nullptr), st::kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(requests().size(), before);
}

// Two idle seconds on a TCP link bring the heartbeat, 08 46 06 00 00 00 00 00 66 0F, and it
// awaits no reply.
TEST_F(Wire, HeartbeatBytes) {
    open();
    ASSERT_TRUE(peer.wait_frames(1, 3500));
    EXPECT_EQ(peer.frames().at(0), (Bytes{0x08, 0x46, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0x0F}));
    // Its reply is dropped; the next request gets its own.
    peer.answer(kReply300);
    NetReply r{};
    EXPECT_EQ(send300(r), st::kOk);
    EXPECT_EQ(r.m_nNetResult, -5);
}

// A peer that closes: the request in flight gets no reply; a later send fails with 10, which
// closes the record, and later requests give 9.
TEST_F(Wire, PeerThatClosesEndsTheLink) {
    open();
    peer.close_at_next_request();
    NetReply r{};
    EXPECT_EQ(send300(r), st::kNoReply);
    uint16_t result = st::kOk;
    for (int i = 0; i < 5 && result != st::kSendFailed; ++i) result = send300(r);
    EXPECT_EQ(result, st::kSendFailed);
    EXPECT_FALSE(record(kNo).IsOpen());
    EXPECT_NE(new_log().find("ModbusMConnect_Send eth send err:-1\n"), std::string::npos);
    EXPECT_EQ(send300(r), st::kNotOpen);
}

}  // namespace MH_TEST_UNIT
}  // namespace
