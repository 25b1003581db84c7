// The Modbus-RTU master engine over a fake transport: request bytes per function, size limits,
// the receive state machine fed from byte streams (each also split in two at every point and
// delivered partly from another thread), and the reply hand-over between threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "link/crc.h"
#include "link/modbus_master.h"
#include "link/status.h"
#include "platform/debug_output.h"

namespace mh::link {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kGenerous = 10000;  // a reply that must come
constexpr uint32_t kShort = 30;        // a reply that must not come

// Appends the link CRC (FF FF past 128 checked bytes) to a frame body.
Bytes with_crc(Bytes body) {
    const uint16_t crc = crc16_modbus(body.data(), body.size());
    body.push_back(static_cast<uint8_t>(crc));
    body.push_back(static_cast<uint8_t>(crc >> 8));
    return body;
}

// The same, but with the true CRC even past 128 bytes.
Bytes with_full_crc(Bytes body) {
    const uint16_t crc = crc16_modbus_full(body.data(), body.size());
    body.push_back(static_cast<uint8_t>(crc));
    body.push_back(static_cast<uint8_t>(crc >> 8));
    return body;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A function-70 reply frame: header (length, command id, sequence), result, data.
Bytes net_reply(uint16_t cmd, int32_t result, const Bytes& data, uint16_t seq = 0) {
    const uint16_t length = static_cast<uint16_t>(10 + data.size());
    Bytes body = {8,
                  modbus::kCommand,
                  static_cast<uint8_t>(length),
                  static_cast<uint8_t>(length >> 8),
                  static_cast<uint8_t>(cmd),
                  static_cast<uint8_t>(cmd >> 8),
                  static_cast<uint8_t>(seq),
                  static_cast<uint8_t>(seq >> 8)};
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(static_cast<uint32_t>(result) >> (8 * i)));
    return body + data;
}

NetCommand make_command(uint16_t cmd, const Bytes& args) {
    NetCommand c{};
    c.m_wNetLength = static_cast<uint16_t>(kNetHeaderLength + args.size());
    c.m_wNetCmdId = cmd;
    c.m_wNetSeq = 0xEEEE;
    std::copy(args.begin(), args.end(), c.m_abyNetArgs);
    return c;
}

// The link side of a master: records every frame sent and can answer from the send callback,
// the way a peer's reply comes in while the requester waits.
class FakeLink {
public:
    FakeLink() { ModbusM_Init(ctx, kLinkTypeTcp, &FakeLink::send, &FakeLink::upload, this); }
    ~FakeLink() { join_feeder(); }

    ModbusMContext ctx;
    std::vector<Bytes> sent;
    std::vector<Bytes> uploads;
    uint16_t send_status = status::kOk;
    std::function<void(FakeLink&)> on_send;

    // Delivers `stream` on the next send: the bytes before `split` at once, the rest from a
    // second thread while the requester waits.
    void answer_split(Bytes stream, size_t split) {
        on_send = [stream = std::move(stream), split](FakeLink& link) {
            ModbusM_ParseBytes(link.ctx, stream.data(), split);
            link.feeder_ = std::thread(
                [&link, stream, split] { ModbusM_ParseBytes(link.ctx, stream.data() + split, stream.size() - split); });
        };
    }
    void answer(Bytes stream) {
        on_send = [stream = std::move(stream)](FakeLink& link) {
            ModbusM_ParseBytes(link.ctx, stream.data(), stream.size());
        };
    }
    void join_feeder() {
        if (feeder_.joinable()) feeder_.join();
    }

private:
    static uint16_t send(ModbusMContext& ctx, const uint8_t* frame, uint32_t length) {
        auto& self = *static_cast<FakeLink*>(ctx.m_pConnect);
        self.sent.emplace_back(frame, frame + length);
        if (self.on_send) self.on_send(self);
        return self.send_status;
    }
    static uint16_t upload(ModbusMContext& ctx, const uint8_t* payload, uint32_t length) {
        static_cast<FakeLink*>(ctx.m_pConnect)->uploads.emplace_back(payload, payload + length);
        return 0;
    }

    std::thread feeder_;
};

// ---------------------------------------------------------------------------------------------
// Request frames

TEST(ModbusFrames, KnownVectors) {
    FakeLink link;
    link.ctx.m_bySlaveId = 1;
    link.send_status = status::kNoPort;  // stop after the send: only the bytes matter here
    int16_t regs[10];
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 10, regs, kShort), status::kNoPort);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}));

    FakeLink hb;
    ModbusM_BuildHeartbeat(hb.ctx);
    EXPECT_EQ(Bytes(hb.ctx.m_abyTxFrame, hb.ctx.m_abyTxFrame + hb.ctx.m_dwTxLength),
              (Bytes{0x08, 0x46, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0x0F}));
}

struct FrameCase {
    const char* name;
    std::function<uint16_t(ModbusMContext&)> call;
    Bytes body;  // expected frame without its CRC
};

TEST(ModbusFrames, BytesPerFunction) {
    const uint8_t coil_on[] = {0x01};
    const uint8_t coil_off[] = {0xFE};
    const uint8_t ten_coils[] = {0xCD, 0x01};
    const uint16_t one_reg[] = {0xABCD};
    const uint16_t two_regs[] = {0x000A, 0x0102};
    uint8_t bits[2];
    int16_t regs[3];
    const std::vector<FrameCase> cases = {
        {"read coils",
         [&](auto& c) { return ModbusM_ReadCoils(c, 0x0013, 10, bits, kShort); },
         {8, 1, 0x00, 0x13, 0x00, 0x0A}},
        {"read registers",
         [&](auto& c) { return ModbusM_ReadRegisters(c, 0x006B, 3, regs, kShort); },
         {8, 3, 0x00, 0x6B, 0x00, 0x03}},
        {"one coil on",
         [&](auto& c) { return ModbusM_WriteCoils(c, 0x00AC, 1, coil_on, kShort); },
         {8, 5, 0x00, 0xAC, 0xFF, 0x00}},
        {"one coil off",
         [&](auto& c) { return ModbusM_WriteCoils(c, 0x00AC, 1, coil_off, kShort); },
         {8, 5, 0x00, 0xAC, 0x00, 0x00}},
        {"one register",
         [&](auto& c) { return ModbusM_WriteRegisters(c, 0x0001, 1, one_reg, kShort); },
         {8, 6, 0x00, 0x01, 0xAB, 0xCD}},
        {"ten coils",
         [&](auto& c) { return ModbusM_WriteCoils(c, 0x0013, 10, ten_coils, kShort); },
         {8, 15, 0x00, 0x13, 0x00, 0x0A, 0x02, 0xCD, 0x01}},
        {"two registers",
         [&](auto& c) { return ModbusM_WriteRegisters(c, 0x0001, 2, two_regs, kShort); },
         {8, 16, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeLink link;
        link.send_status = status::kSendFailed;
        EXPECT_EQ(tc.call(link.ctx), status::kSendFailed);
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(link.sent[0], with_crc(tc.body));
    }
}

TEST(ModbusFrames, CommandCarriesTheSequenceCounter) {
    FakeLink link;
    link.send_status = status::kNoPort;
    NetReply reply;
    const NetCommand cmd = make_command(0x1234, {0xAB, 0xCD});

    g_wNetSeq = 0x0102;
    EXPECT_EQ(ModbusM_SendCommand(link.ctx, &cmd, &reply, kShort), status::kNoPort);
    g_wNetSeq = 0xFFFF;
    EXPECT_EQ(ModbusM_SendCommand(link.ctx, &cmd, &reply, kShort), status::kNoPort);

    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], with_crc({8, 70, 0x08, 0x00, 0x34, 0x12, 0x02, 0x01, 0xAB, 0xCD}));
    EXPECT_EQ(link.sent[1], with_crc({8, 70, 0x08, 0x00, 0x34, 0x12, 0xFF, 0xFF, 0xAB, 0xCD}));
    EXPECT_EQ(g_wNetSeq.load(), 0);              // wrapped
    EXPECT_EQ(uint16_t{cmd.m_wNetSeq}, 0xEEEE);  // the caller's command is not written
}

TEST(ModbusFrames, CrcBecomesFFFFPast128CheckedBytes) {
    // Payload lengths 124..127 give checked parts of 126..129 bytes.
    for (uint16_t length : {124, 126, 127, 2044}) {
        SCOPED_TRACE(length);
        FakeLink link;
        link.send_status = status::kNoPort;
        NetReply reply;
        const NetCommand cmd = make_command(7, Bytes(length - kNetHeaderLength, 0x5A));
        ModbusM_SendCommand(link.ctx, &cmd, &reply, kShort);
        ASSERT_EQ(link.sent.size(), 1u);
        const Bytes& f = link.sent[0];
        ASSERT_EQ(f.size(), length + 4u);
        const bool long_frame = length + 2u > 128u;
        const uint16_t tail = static_cast<uint16_t>(f[f.size() - 2] | (f[f.size() - 1] << 8));
        EXPECT_EQ(tail, long_frame ? 0xFFFF : crc16_modbus_full(f.data(), f.size() - 2));
    }
}

struct LimitCase {
    const char* name;
    std::function<uint16_t(ModbusMContext&)> call;
    uint16_t status;
    size_t frame_length;  // 0: nothing may be sent
};

TEST(ModbusFrames, SizeLimits) {
    static uint8_t coils[300];
    static uint16_t regs[130];
    static NetReply reply;
    const auto command = [](uint16_t length) {
        return [length](ModbusMContext& c) {
            NetCommand cmd{};
            cmd.m_wNetLength = length;
            return ModbusM_SendCommand(c, &cmd, &reply, kShort);
        };
    };
    const std::vector<LimitCase> cases = {
        {"command of 2044", command(2044), status::kNoPort, 2048},
        {"command of 2045", command(2045), status::kRequestTooLong, 0},
        {"command shorter than its header", command(5), status::kRequestTooLong, 0},
        {"command without reply buffer",
         [](auto& c) {
             NetCommand cmd{};
             cmd.m_wNetLength = 6;
             return ModbusM_SendCommand(c, &cmd, nullptr, kShort);
         },
         status::kRequestTooLong, 0},
        {"1968 coils", [](auto& c) { return ModbusM_WriteCoils(c, 0, 1968, coils, kShort); }, status::kNoPort, 255},
        {"1969 coils", [](auto& c) { return ModbusM_WriteCoils(c, 0, 1969, coils, kShort); }, status::kRequestTooLong,
         0},
        {"123 registers", [](auto& c) { return ModbusM_WriteRegisters(c, 0, 123, regs, kShort); }, status::kNoPort,
         255},
        {"124 registers", [](auto& c) { return ModbusM_WriteRegisters(c, 0, 124, regs, kShort); },
         status::kRequestTooLong, 0},
        {"0 coils written", [](auto& c) { return ModbusM_WriteCoils(c, 0, 0, coils, kShort); }, status::kOk, 0},
        {"0 registers written", [](auto& c) { return ModbusM_WriteRegisters(c, 0, 0, regs, kShort); }, status::kOk, 0},
        {"0 coils read", [](auto& c) { return ModbusM_ReadCoils(c, 0, 0, coils, kShort); }, status::kOk, 0},
        {"0 registers read",
         [](auto& c) { return ModbusM_ReadRegisters(c, 0, 0, reinterpret_cast<int16_t*>(regs), kShort); }, status::kOk,
         0},
        {"coils without buffer", [](auto& c) { return ModbusM_WriteCoils(c, 0, 2, nullptr, kShort); },
         status::kBadArgument, 0},
        {"registers without buffer", [](auto& c) { return ModbusM_ReadRegisters(c, 0, 2, nullptr, kShort); },
         status::kBadArgument, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeLink link;
        link.send_status = status::kNoPort;
        EXPECT_EQ(tc.call(link.ctx), tc.status);
        if (tc.frame_length == 0) {
            EXPECT_TRUE(link.sent.empty());
        } else {
            ASSERT_EQ(link.sent.size(), 1u);
            EXPECT_EQ(link.sent[0].size(), tc.frame_length);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Receiving

enum class Request { ReadCoils10, ReadRegisters2, Command31 };

struct Outcome {
    uint16_t status;
    std::vector<int> values;  // coil bytes, registers, or the reply payload bytes
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "status " << o.status << " values {";
    for (int v : o.values) *os << v << ' ';
    *os << '}';
}

Outcome run(FakeLink& link, Request request, uint32_t timeout_ms) {
    Outcome out{};
    switch (request) {
        case Request::ReadCoils10: {
            uint8_t bits[2] = {0xEE, 0xEE};
            out.status = ModbusM_ReadCoils(link.ctx, 0, 10, bits, timeout_ms);
            out.values.assign(bits, bits + 2);
            break;
        }
        case Request::ReadRegisters2: {
            int16_t regs[2] = {-1, -1};
            out.status = ModbusM_ReadRegisters(link.ctx, 0, 2, regs, timeout_ms);
            out.values.assign(regs, regs + 2);
            break;
        }
        case Request::Command31: {
            const NetCommand cmd = make_command(0x31, {1, 2});
            NetReply reply;
            std::memset(&reply, 0xEE, sizeof reply);
            out.status = ModbusM_SendCommand(link.ctx, &cmd, &reply, timeout_ms);
            if (out.status == status::kOk)
                out.values.assign(reinterpret_cast<uint8_t*>(&reply),
                                  reinterpret_cast<uint8_t*>(&reply) + reply.m_wNetReplyLength);
            break;
        }
    }
    link.join_feeder();
    return out;
}

// The payload of a function-70 frame (between function code and CRC).
std::vector<int> payload_of(const Bytes& frame) { return {frame.begin() + 2, frame.end() - 2}; }

struct RxCase {
    const char* name;
    Request request;
    Bytes stream;
    Outcome expected;
    size_t uploads = 0;
};

std::vector<RxCase> rx_cases() {
    const Bytes regs_reply = with_crc({8, 3, 4, 0x00, 0x01, 0xFF, 0xFE});
    const Outcome regs_ok{status::kOk, {1, -2}};
    const Bytes short_reply = with_crc(net_reply(0x31, -5, {0xA1, 0xA2}));
    const Outcome short_ok{status::kOk, payload_of(short_reply)};
    Bytes long_data(186);
    for (size_t i = 0; i < long_data.size(); ++i) long_data[i] = static_cast<uint8_t>(i * 7);
    const Bytes long_body = net_reply(0x31, 0, long_data);  // 198 bytes + 2 = a 200-byte frame
    const Bytes long_ffff = long_body + Bytes{0xFF, 0xFF};
    Bytes bad_crc = regs_reply;
    bad_crc.back() ^= 0x01;
    const Bytes upload = with_crc({8, 71, 8, 0, 0x55, 0, 0, 0, 0xC1, 0xC2});

    return {
        {"foreign bytes before a frame", Request::ReadRegisters2, Bytes{0x01, 0x02, 0xFF, 0x46} + regs_reply, regs_ok},
        {"frame of another slave id", Request::ReadRegisters2, with_crc({7, 3, 4, 0, 1, 0, 2}) + regs_reply, regs_ok},
        {"bad crc, then the reply", Request::ReadRegisters2, bad_crc + regs_reply, regs_ok},
        {"unsupported function, then the reply", Request::ReadRegisters2, with_crc({8, 0x2B, 0x0E}) + regs_reply,
         regs_ok},
        {"reply of another function, then the reply", Request::ReadRegisters2,
         with_crc({8, 6, 0, 1, 0, 3}) + with_crc({8, 2, 1, 0x00}) + regs_reply, regs_ok},
        {"registers: a reply short of a register gives 18 and stores nothing",
         Request::ReadRegisters2,
         with_crc({8, 3, 2, 0x12, 0x34}),
         {status::kBadReplyLength, {-1, -1}}},
        {"exception to a register read",
         Request::ReadRegisters2,
         with_crc({8, 0x83, 0x02}),
         {status::kExceptionBase + 2, {-1, -1}}},
        {"long frame with FF FF", Request::Command31, long_ffff, {status::kOk, payload_of(long_ffff)}},
        {"long frame with a real CRC, then the reply", Request::Command31, with_full_crc(long_body) + short_reply,
         short_ok},
        {"another command id, then the reply", Request::Command31, with_crc(net_reply(0x32, 0, {0xB1})) + short_reply,
         short_ok},
        {"length word 2045, then the reply", Request::Command31, Bytes{8, 70, 0xFD, 0x07} + short_reply, short_ok},
        {"length word below the header, then the reply", Request::Command31,
         Bytes{8, 70, 0x05, 0x00} + Bytes{8, 70, 0x00, 0x00} + short_reply, short_ok},
        {"unsolicited frame, then the reply", Request::Command31, upload + short_reply, short_ok, 1},
        // An exception frame echoes no command id: it is no reply to a function-70 request.
        {"exception to a command, then the reply", Request::Command31,
         Bytes{0x08, 0xC6, 0x04, 0xA2, 0x61} + short_reply, short_ok},
        {"coil byte count that does not fit",
         Request::ReadCoils10,
         with_crc({8, 1, 1, 0xFF}),
         {status::kReplyMismatch, {0xEE, 0xEE}}},
        {"bits beyond the count cleared",
         Request::ReadCoils10,
         with_crc({8, 1, 2, 0xFF, 0xFF}),
         {status::kOk, {0xFF, 0x03}}},
        {"exception to a coil read",
         Request::ReadCoils10,
         with_crc({8, 0x81, 0x01}),
         {status::kExceptionBase + 1, {0xEE, 0xEE}}},
    };
}

TEST(ModbusReceiver, StreamsWholeAndSplitAtEveryPoint) {
    for (const auto& tc : rx_cases()) {
        SCOPED_TRACE(tc.name);
        for (size_t split = 0; split <= tc.stream.size(); ++split) {
            FakeLink link;
            link.answer_split(tc.stream, split);
            const Outcome got = run(link, tc.request, kGenerous);
            ASSERT_EQ(got, tc.expected) << "split at " << split;
            ASSERT_EQ(link.uploads.size(), tc.uploads) << "split at " << split;
            ASSERT_EQ(link.ctx.m_dwRxPos, 0u) << "split at " << split;
        }
    }
}

TEST(ModbusReceiver, DroppedReplyEndsWithTimeout) {
    const std::vector<std::pair<const char*, Bytes>> streams = {
        {"another command id", with_crc(net_reply(0x32, 0, {}))},
        {"bad crc", Bytes{8, 0x83, 0x02, 0x00, 0x00}},
        {"long frame with its real crc", with_full_crc(net_reply(0x31, 0, Bytes(190, 1)))},
    };
    for (const auto& [name, stream] : streams) {
        SCOPED_TRACE(name);
        FakeLink link;
        link.answer(stream);
        EXPECT_EQ(run(link, Request::Command31, kShort).status, status::kNoReply);
    }
}

TEST(ModbusReceiver, UnsolicitedFrameGoesToItsHandler) {
    FakeLink link;
    const Bytes frame = with_crc({8, 71, 8, 0, 0x55, 0, 0, 0, 0xC1, 0xC2});
    ModbusM_ParseBytes(link.ctx, frame.data(), frame.size());
    ASSERT_EQ(link.uploads.size(), 1u);
    EXPECT_EQ(link.uploads[0], (Bytes{8, 0, 0x55, 0, 0, 0, 0xC1, 0xC2}));
}

TEST(ModbusReceiver, ReplyWithoutAWaitingRequestIsDropped) {
    FakeLink link;
    const Bytes reply = with_crc({8, 3, 2, 0x12, 0x34});
    ModbusM_ParseBytes(link.ctx, reply.data(), reply.size());
    EXPECT_EQ(link.ctx.m_bReplyReady, 0);
    EXPECT_EQ(link.ctx.m_dwRxLength, 0u);
}

struct DiagCase {
    const char* name;
    bool waiting;  // a function-3 request is armed
    Bytes stream;
    std::vector<std::string> lines;
};

TEST(ModbusReceiver, DroppedFramesAreLoggedToTheDiagnosticLog) {
    const Bytes crc_err = {8, 0x83, 0x02, 0x34, 0x12};
    const uint16_t computed = crc16_modbus(crc_err.data(), 3);
    char computed_line[64];
    std::snprintf(computed_line, sizeof computed_line, "crc calculate :0x%x!\n", computed);
    const std::vector<DiagCase> cases = {
        {"foreign slave id", false, {0x01}, {"Receive err id:1!\n"}},
        {"unsupported function", false, {8, 0x2B}, {"Receive not support id!\n"}},
        {"bad crc", true, crc_err, {"Receive package crc err!\n", "crc receive :0x1234!\n", computed_line}},
        {"length word 2045", false, {8, 70, 0xFD, 0x07}, {"message too long!\n"}},
        {"length word 2044 is taken", false, {8, 70, 0xFC, 0x07}, {}},
        {"unmatched reply", true, with_crc({8, 6, 0, 1, 0, 3}), {"receive unmatch message funid:6\n"}},
        {"reply while nothing waits", false, with_crc({8, 3, 2, 0, 1}), {}},
    };
    std::vector<std::string> seen;
    std::mutex m;
    platform::set_debug_output_capture([&](std::string_view text) {
        std::lock_guard lock(m);
        seen.emplace_back(text);
    });
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeLink link;
        ModbusM_BuildRead(link.ctx, modbus::kReadHoldingRegisters, 0, 1);
        if (tc.waiting) ModbusM_ArmReply(link.ctx);
        seen.clear();
        ModbusM_ParseBytes(link.ctx, tc.stream.data(), tc.stream.size());
        EXPECT_EQ(seen, tc.lines);
    }
    platform::set_debug_output_capture({});
}

// ---------------------------------------------------------------------------------------------
// The wait and the hand-over between threads

TEST(ModbusWait, SendStatusIsReturnedAndNothingWaits) {
    FakeLink link;
    link.send_status = status::kSendFailed;
    int16_t regs[2];
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 2, regs, kGenerous), status::kSendFailed);
    EXPECT_EQ(link.ctx.m_bWaiting, 0);
}

TEST(ModbusWait, LinkClosedWhileWaitingGives502) {
    // The close comes from the send itself, as when a TCP send error closes the record, and
    // from another thread while the request waits.
    const uint8_t coils[] = {0xFF, 0xFF};
    {
        FakeLink link;
        link.on_send = [](FakeLink& l) { ModbusM_Abort(l.ctx); };
        EXPECT_EQ(ModbusM_WriteCoils(link.ctx, 0, 16, coils, kGenerous), status::kWaitAborted);
        EXPECT_EQ(ModbusM_WriteCoils(link.ctx, 0, 1, coils, kGenerous), status::kWaitAborted);
    }
    {
        FakeLink link;
        std::thread closer;
        link.on_send = [&closer](FakeLink& l) {
            closer = std::thread([&l] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ModbusM_Abort(l.ctx);
            });
        };
        NetReply reply;
        const NetCommand cmd = make_command(1, {});
        EXPECT_EQ(ModbusM_SendCommand(link.ctx, &cmd, &reply, kGenerous), status::kWaitAborted);
        closer.join();
    }
}

TEST(ModbusWait, AbortWithoutAWaitingRequestChangesNothing) {
    FakeLink link;
    ModbusM_Abort(link.ctx);
    link.answer(with_crc({8, 3, 2, 0x12, 0x34}));
    int16_t reg = 0;
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 1, &reg, kGenerous), status::kOk);
    EXPECT_EQ(reg, 0x1234);
}

TEST(ModbusWait, LateReplyIsNotTakenByTheNextRequest) {
    FakeLink link;
    int16_t reg = 0;
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 1, &reg, kShort), status::kNoReply);
    // The first request's reply arrives after its wait ended: nobody takes it.
    const Bytes late = with_crc({8, 3, 2, 0x0B, 0xAD});
    ModbusM_ParseBytes(link.ctx, late.data(), late.size());
    link.answer(with_crc({8, 3, 2, 0x60, 0x0D}));
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 1, &reg, kGenerous), status::kOk);
    EXPECT_EQ(reg, 0x600D);
}

TEST(ModbusWait, RepliesRacingTheirTimeOutNeverCrossRequests) {
    // A peer that answers each command after a random delay around the time-out. Whatever
    // arrives late must never be taken as a later request's reply: every success carries the
    // command id and data of its own request.
    FakeLink link;
    std::mutex m;
    std::condition_variable cv;
    std::vector<uint16_t> queue;
    bool stop = false;
    std::thread peer([&] {
        std::mt19937 rng(12345);
        std::unique_lock lock(m);
        while (true) {
            cv.wait(lock, [&] { return stop || !queue.empty(); });
            if (queue.empty()) return;
            const uint16_t cmd = queue.front();
            queue.erase(queue.begin());
            lock.unlock();
            // Half answer well in time, half around or after the 2 ms time-out.
            const uint32_t delay_us = rng() % 2 ? rng() % 500 : 1500 + rng() % 2000;
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
            const Bytes reply = with_crc(net_reply(cmd, cmd, {static_cast<uint8_t>(cmd)}));
            ModbusM_ParseBytes(link.ctx, reply.data(), reply.size());
            lock.lock();
        }
    });
    struct StopPeer {
        std::function<void()> stop;
        ~StopPeer() { stop(); }
    } stop_peer{[&] {
        {
            std::lock_guard lock(m);
            stop = true;
            queue.clear();
        }
        cv.notify_one();
        peer.join();
    }};
    link.on_send = [&](FakeLink& l) {
        const uint16_t cmd = static_cast<uint16_t>(l.sent.back()[4] | (l.sent.back()[5] << 8));
        std::lock_guard lock(m);
        queue.push_back(cmd);
        cv.notify_one();
    };
    int answered = 0;
    for (uint16_t i = 1; i <= 300; ++i) {
        const NetCommand cmd = make_command(i, {});
        NetReply reply{};
        const uint16_t st = ModbusM_SendCommand(link.ctx, &cmd, &reply, 2);
        ASSERT_TRUE(st == status::kOk || st == status::kNoReply) << st;
        if (st == status::kOk) {
            ++answered;
            ASSERT_EQ(uint16_t{reply.m_wNetReplyCmdId}, i);
            ASSERT_EQ(int32_t{reply.m_nNetResult}, i);
            ASSERT_EQ(reply.m_abyNetReplyData[0], static_cast<uint8_t>(i));
        }
    }
    RecordProperty("answered", answered);
}

// A link whose requester reads for itself: what the peer has sent waits on a fake wire, one
// chunk per read; an empty wire is a read that times out, a missing chunk a peer that closed.
class ReadingLink : public FakeLink {
public:
    ReadingLink() { ctx.m_pfnReceive = &ReadingLink::receive; }

    std::vector<std::optional<Bytes>> wire;  // taken from the front
    int reads = 0;

private:
    static int32_t receive(ModbusMContext& ctx, uint32_t ms) {
        auto& self = *static_cast<ReadingLink*>(ctx.m_pConnect);
        ++self.reads;
        if (self.wire.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 2)));
            return 0;
        }
        const std::optional<Bytes> chunk = self.wire.front();
        self.wire.erase(self.wire.begin());
        if (!chunk) return -1;
        ModbusM_ParseBytes(ctx, chunk->data(), chunk->size());
        return static_cast<int32_t>(chunk->size());
    }
};

TEST(ModbusRead, RequesterReadsItsOwnReply) {
    const Bytes reply = with_crc({8, 3, 4, 0x12, 0x34, 0x56, 0x78});
    const Bytes other = with_crc({8, 6, 0x00, 0x01, 0xAB, 0xCD});  // another function's reply
    struct Case {
        const char* what;
        std::vector<std::optional<Bytes>> wire;
        uint16_t expect;
        std::vector<int16_t> registers;
        int reads;  // reads the request made: none after the reply came or the peer went
    };
    const Case cases[] = {
        {"in one read", {reply}, status::kOk, {0x1234, 0x5678}, 1},
        {"in pieces, a read without bytes between",
         {Bytes(reply.begin(), reply.begin() + 3), Bytes{}, Bytes(reply.begin() + 3, reply.end())},
         status::kOk,
         {0x1234, 0x5678},
         3},
        {"behind a frame that is not its reply", {other + reply}, status::kOk, {0x1234, 0x5678}, 1},
        {"peer closes before the reply",
         {Bytes(reply.begin(), reply.begin() + 3), std::nullopt, reply},
         status::kNoReply,
         {-1, -1},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingLink link;
        link.on_send = [&c](FakeLink& l) { static_cast<ReadingLink&>(l).wire = c.wire; };
        int16_t regs[2] = {-1, -1};
        EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 2, regs, kGenerous), c.expect);
        if (c.expect == status::kOk) {
            EXPECT_EQ(std::vector<int16_t>(regs, regs + 2), c.registers);
        }
        EXPECT_EQ(link.reads, c.reads);
    }
}

TEST(ModbusRead, LateReplyOnTheWireIsDroppedBeforeTheNextRequestGoesOut) {
    // Both requests ask the same thing, so only the order tells the replies apart: the late one
    // is already on the wire when the second request goes out, and must not be taken for its
    // reply.
    ReadingLink link;
    int16_t reg = 0;
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 1, &reg, kShort), status::kNoReply);
    link.wire.push_back(with_crc({8, 3, 2, 0x0B, 0xAD}));
    link.on_send = [](FakeLink& l) { static_cast<ReadingLink&>(l).wire.push_back(with_crc({8, 3, 2, 0x60, 0x0D})); };
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 1, &reg, kGenerous), status::kOk);
    EXPECT_EQ(reg, 0x600D);
    // Once a reply came, nothing is drained: a request's reply that is there at once is its own.
    link.on_send = nullptr;
    link.wire.push_back(with_crc({8, 3, 2, 0x0A, 0x11}));
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 1, &reg, kGenerous), status::kOk);
    EXPECT_EQ(reg, 0x0A11);
}

// A peer that answers each command in turn, one late: the late reply comes only after the next
// request of the same command went out, right ahead of that request's own reply. Both replies
// carry the command id asked, so only the echoed sequence number tells them apart. Requests
// time out with the sequence numbers 0x1230, 0x1231, ... (all of command 312); a late reply
// carries data byte 0xBA, an answer in time the request's position in the case (1, 2, ...).
TEST(ModbusWait, LateReplyArrivingAfterTheNextRequestWentOutIsNotTakenForItsReply) {
    constexpr uint16_t kFirstSeq = 0x1230;
    constexpr uint8_t kLate = 0xBA;
    struct Step {
        uint16_t cmd;
        std::vector<uint16_t> late_seqs;  // late replies on the wire ahead of this request's own
        uint16_t own_seq_offset;          // the own reply echoes kFirstSeq + this, or 0 (no echo)
        bool answered;                    // false: the request times out
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    constexpr uint16_t kNoEcho = 0xFFFF;
    const Case cases[] = {
        {"a late reply, then the next request's own",
         {{312, {}, 0, false}, {312, {kFirstSeq}, 1, true}, {312, {}, 2, true}}},
        {"two requests time out, both late replies ahead of the third's own",
         {{312, {}, 0, false}, {312, {}, 1, false}, {312, {kFirstSeq, kFirstSeq + 1}, 2, true}}},
        {"the late reply comes while another command waits; the same command later gets its own",
         {{312, {}, 0, false}, {313, {kFirstSeq}, 1, true}, {312, {}, 2, true}}},
        // A peer that echoes no sequence number: its replies are still taken by command id.
        {"replies without the sequence echoed after a time-out",
         {{312, {}, 0, false}, {312, {}, kNoEcho, true}, {312, {}, kNoEcho, true}}},
    };
    for (const bool reads_itself : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reads_itself ? ", requester reads" : ", receive path feeds"));
            ReadingLink link;
            if (!reads_itself) link.ctx.m_pfnReceive = nullptr;
            g_wNetSeq = kFirstSeq;
            uint8_t position = 0;
            for (const Step& s : c.steps) {
                ++position;
                Bytes stream;
                for (uint16_t seq : s.late_seqs) stream = stream + with_crc(net_reply(312, 0, {kLate}, seq));
                if (s.answered) {
                    const uint16_t echo =
                        s.own_seq_offset == kNoEcho ? 0 : static_cast<uint16_t>(kFirstSeq + s.own_seq_offset);
                    stream = stream + with_crc(net_reply(s.cmd, 0, {position}, echo));
                }
                link.on_send = [stream, reads_itself](FakeLink& l) {
                    if (reads_itself) static_cast<ReadingLink&>(l).wire.push_back(stream);
                    else if (!stream.empty()) ModbusM_ParseBytes(l.ctx, stream.data(), stream.size());
                };
                const NetCommand cmd = make_command(s.cmd, {});
                NetReply reply{};
                const uint16_t st = ModbusM_SendCommand(link.ctx, &cmd, &reply, s.answered ? kGenerous : kShort);
                SCOPED_TRACE(position);
                if (!s.answered) {
                    EXPECT_EQ(st, status::kNoReply);
                    continue;
                }
                ASSERT_EQ(st, status::kOk);
                EXPECT_EQ(uint16_t{reply.m_wNetReplyCmdId}, s.cmd);
                EXPECT_EQ(reply.m_abyNetReplyData[0], position);
            }
        }
    }
}

TEST(ModbusRead, CommandInTwoPiecesGoesOutAsOnePayload) {
    ReadingLink link;
    link.send_status = status::kNoPort;  // only the frame matters
    const Bytes block = {0xB0, 0xB1, 0xB2};
    const uint8_t head[] = {0x0A, 0x00, 0x34, 0x12, 0xEE, 0xEE, 0xA0};  // length word 10 = 7 + 3
    NetReply reply;
    g_wNetSeq = 0x0102;
    EXPECT_EQ(ModbusM_SendCommandParts(link.ctx, head, sizeof head, block.data(), 3, &reply, kShort), status::kNoPort);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], with_crc({8, 70, 0x0A, 0x00, 0x34, 0x12, 0x02, 0x01, 0xA0, 0xB0, 0xB1, 0xB2}));
    // A length word that does not count both pieces, or a header cut short, sends nothing.
    EXPECT_EQ(ModbusM_SendCommandParts(link.ctx, head, sizeof head, block.data(), 2, &reply, kShort),
              status::kRequestTooLong);
    EXPECT_EQ(ModbusM_SendCommandParts(link.ctx, head, 5, nullptr, 0, &reply, kShort), status::kRequestTooLong);
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST(ModbusWait, RegisterReplyIsConvertedFromBigEndian) {
    FakeLink link;
    link.answer(with_crc({8, 3, 6, 0x80, 0x00, 0x7F, 0xFF, 0x00, 0x10}));
    int16_t regs[4] = {9, 9, 9, 9};
    EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 3, regs, kGenerous), status::kOk);
    EXPECT_EQ(regs[0], -32768);
    EXPECT_EQ(regs[1], 32767);
    EXPECT_EQ(regs[2], 16);
    EXPECT_EQ(regs[3], 9);  // not asked for
}

TEST(ModbusWait, ARegisterReplyWhoseByteCountMissesARegisterGives18AndStoresNothing) {
    // Three registers asked for: golden byte count 6 with distinct values, then each byte count
    // that leaves a register out (an odd count leaves the last one half there), and a count of 0.
    const Bytes golden = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    {
        FakeLink link;
        link.answer(with_crc(Bytes{8, 3, 6} + golden));
        int16_t regs[3] = {};
        ASSERT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 3, regs, kGenerous), status::kOk);
        EXPECT_EQ(static_cast<uint16_t>(regs[0]), 0x1234);
        EXPECT_EQ(static_cast<uint16_t>(regs[1]), 0x5678);
        EXPECT_EQ(static_cast<uint16_t>(regs[2]), 0x9ABC);
    }
    for (uint8_t count = 0; count < 6; ++count) {
        SCOPED_TRACE(count);
        FakeLink link;
        link.answer(with_crc(Bytes{8, 3, count} + Bytes(golden.begin(), golden.begin() + count)));
        int16_t regs[3] = {0x5A5A, 0x5A5A, 0x5A5A};
        EXPECT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 3, regs, kGenerous), status::kBadReplyLength);
        EXPECT_EQ(regs[0], 0x5A5A);
        EXPECT_EQ(regs[1], 0x5A5A);
        EXPECT_EQ(regs[2], 0x5A5A);
    }
    // A byte count above what was asked is read as far as the registers asked.
    FakeLink link;
    link.answer(with_crc(Bytes{8, 3, 8} + golden + Bytes{0xDE, 0xF0}));
    int16_t regs[3] = {};
    ASSERT_EQ(ModbusM_ReadRegisters(link.ctx, 0, 3, regs, kGenerous), status::kOk);
    EXPECT_EQ(static_cast<uint16_t>(regs[2]), 0x9ABC);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::link
