// Fieldbus master encoders: golden request bytes, replies unpacked, and every count the
// controller sends held to what its reply carries and to the caller's capacity.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "controller_commands/bus.h"
#include "controller_commands/pdo_buffer.h"
#include "controller_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;
using namespace mh::ctrlcmd;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A payload: length, command id, zero sequence, then the arguments.
Bytes payload(uint16_t cmd, Bytes args) {
    // The length counts the six head bytes as well as the arguments, so a command without
    // arguments, such as 1018, has length 6, and the 200-byte array write with its 15 bytes of
    // other fields has 221.
    const size_t len = 6 + args.size();
    Bytes p{static_cast<uint8_t>(len),
            static_cast<uint8_t>(len >> 8),
            static_cast<uint8_t>(cmd),
            static_cast<uint8_t>(cmd >> 8),
            0,
            0};
    for (uint8_t b : args) p.push_back(b);
    return p;
}
// Low byte first: 0x6064 becomes 0x64, 0x60.
Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// The float's bit pattern is sent unchanged rather than converted to an integer: 1.5f is
// 0x3FC00000 and goes out as 00 00 C0 3F.
Bytes f32le(float v) { return le32(std::bit_cast<uint32_t>(v)); }

// Gives the tests a view of what the simulator received, with the sequence left out of the
// comparison, so expected bytes can be written without knowing how many commands went before.
class BusEncoderTest : public ControllerTest {
protected:
    // Returns the newest request, or empty bytes when nothing was sent. An expected payload has at
    // least its six head bytes, so a call that sends nothing fails the comparison instead of
    // reading past an empty list.
    Bytes last() const {
        const auto rs = commands(sim);
        return rs.empty() ? Bytes{} : payload_without_seq(rs.back());
    }
    std::vector<Bytes> all() const {
        std::vector<Bytes> out;
        for (const auto& r : commands(sim)) out.push_back(payload_without_seq(r));
        return out;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Runs one call per row and compares the complete request with bytes built by hand from the
// helpers. Field widths differ between similar commands and the rows pin them: the node is 16 bits
// wide in 103 and 104 but 32 bits in the byte array commands 1075 and 1076.
TEST_F(BusEncoderTest, GoldenRequests) {
    uint32_t u32v = 0;
    uint16_t u16v = 0;
    int32_t i32v = 0;
    uint64_t u64v = 0;
    double dv = 0;
    // The three arrays are sent interleaved, one group per axis: axis byte, mode byte, then the
    // target narrowed from double to a 32-bit float. The two axes give 0, 1, 1.5f and then 3, 0,
    // -2.0f, after a leading count of 2. Unequal modes and a gap in the axis numbers make swapped
    // fields visible.
    const uint16_t axes[2] = {0, 3};
    const uint16_t modes[2] = {1, 0};
    const double targets[2] = {1.5, -2.0};
    // Trace items go out in pairs, one word from each array in turn: 0x6064, 0x20, 0x606C, 0x120.
    // Sending one array after the other would fail the row.
    const uint16_t item1[2] = {0x6064, 0x606C};
    const uint16_t item2[2] = {0x0020, 0x0120};
    uint8_t od[200];
    // Gives the 200 bytes distinct values, 0 to 199, so a shifted, repeated or dropped byte
    // changes the comparison.
    for (size_t i = 0; i < sizeof od; ++i) od[i] = static_cast<uint8_t>(i);
    // An odd number of register bytes is filled up with one zero on the wire while the count field
    // still says 3, so the expected row ends in A1 A2 A3 00.
    const uint8_t reg[3] = {0xA1, 0xA2, 0xA3};
    // Rows worth knowing before editing: offsets are sent in thousandths, rounded and not cut, so
    // 1.2345 becomes 1235 and -1.2345 becomes -1235. The extra PDO write carries a 16-bit value
    // for a count of 0 or 1 and a 32-bit value for 3. The PDO buffer write packs its word count
    // above the first argument, so 3 and 2 words give 0x00020003.
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        Bytes expected;
    } cases[] = {
        {"set manager od", [&] { return QXTOB_Bus_SetManagerOd(kConn, 1, 0x6060, 2, 8, 0x11223344); },
         payload(101, {1, 0x60, 0x60, 2, 8, 0x44, 0x33, 0x22, 0x11})},
        {"get manager od", [&] { return QXTOB_Bus_GetManagerOd(kConn, 1, 0x6061, 0, 8, &u32v); },
         payload(102, {1, 0x61, 0x60, 0, 8})},
        {"set node od", [&] { return QXTOB_Bus_SetNodeOd(kConn, 2, 1001, 0x6040, 0, 16, 0x80); },
         payload(103, cat({{2}, le16(1001), le16(0x6040), {0, 16}, le32(0x80)}))},
        {"get node od", [&] { return QXTOB_Bus_GetNodeOd(kConn, 2, 1001, 0x6041, 0, 16, &u32v); },
         payload(104, cat({{2}, le16(1001), le16(0x6041), {0, 16}}))},
        {"byte array of 200", [&] { return QXTOB_Bus_SetNodeOdBytes(kConn, 2, 1002, 0x2000, 1, od, 200); },
         payload(1075, cat({{2}, le32(1002), le16(0x2000), {1, 0, 0, 0}, le32(200), Bytes(od, od + 200)}))},
        {"byte array read", [&] { return QXTOB_Bus_GetNodeOdBytes(kConn, 2, 1002, 0x2000, 1, od, 4); },
         payload(1076, cat({{2}, le32(1002), le16(0x2000), {1, 0, 0, 0}, le32(4)}))},
        {"syn move of none", [&] { return QXTOB_Bus_SynMove(kConn, 0, nullptr, nullptr, nullptr); }, payload(113, {0})},
        {"syn move of two", [&] { return QXTOB_Bus_SynMove(kConn, 2, axes, targets, modes); },
         payload(113, cat({{2, 0, 1}, f32le(1.5f), {3, 0}, f32le(-2.0f)}))},
        {"nmt", [&] { return QXTOB_Bus_SendNmt(kConn, 1, 5, 0x81); }, payload(110, {1, 5, 0x81})},
        {"master settings", [&] { return QXTOB_Bus_SetMasterPara(kConn, 1, 7, 0x1234, 9); },
         payload(220, {1, 7, 0x34, 0x12, 9})},
        {"master settings read", [&] { return QXTOB_Bus_GetMasterPara(kConn, 1, &u16v, &u32v, &u16v); },
         payload(221, {1, 0})},
        {"port write", [&] { return QXTOB_Bus_WriteExternOut(kConn, 0x81, 1003, 2, 0xDEADBEEF); },
         payload(222, cat({{0x81}, le16(1003), le16(2), le32(0xDEADBEEF)}))},
        {"bit read", [&] { return QXTOB_Bus_ReadExternIn(kConn, 1, 1003, 17, &u32v); },
         payload(224, cat({{1}, le16(1003), le16(17)}))},
        {"da output", [&] { return QXTOB_Bus_SetDaOutput(kConn, 1, 1004, 3, 4000); },
         payload(225, cat({{1}, le16(1004), {3}, le32(4000)}))},
        {"ad input", [&] { return QXTOB_Bus_GetAdInput(kConn, 1, 1004, 3, &u16v); },
         payload(227, cat({{1}, le16(1004), {3}}))},
        {"axis io out", [&] { return QXTOB_Bus_SetAxisIoOut(kConn, 4, 0x55); }, payload(1024, cat({le32(4), le32(0x55)}))},
        {"consume time", [&] { return QXTOB_Bus_GetConsumeTime(kConn, &i32v, &i32v, &u64v); }, payload(1018, {})},
        {"per line time", [&] { return QXTOB_Bus_GetPerLineTime(kConn, 2, &i32v, &i32v, &u64v); },
         payload(1030, le16(2))},
        {"pdo extra one word", [&] { return QXTOB_Bus_WriteRxPdoExtra(kConn, 2, 0x10, 1, 0xCCDD); },
         payload(1034, cat({{2}, le32(0x10), le16(1), le16(0xCCDD)}))},
        {"pdo extra no word", [&] { return QXTOB_Bus_WriteRxPdoExtra(kConn, 2, 0x10, 0, 0xFFFF); },
         payload(1034, cat({{2}, le32(0x10), le16(0), le16(0xFFFF)}))},
        {"pdo extra three words", [&] { return QXTOB_Bus_WriteRxPdoExtra(kConn, 2, 0x10, 3, 0xAABBCCDD); },
         payload(1034, cat({{2}, le32(0x10), le16(3), le32(0xAABBCCDD)}))},
        {"pdo extra read", [&] { return QXTOB_Bus_ReadTxPdoExtra(kConn, 2, 0x20, 0, nullptr); },
         payload(1036, cat({{2}, le32(0x20), le16(0)}))},
        {"scan", [&] { return QXTOB_Bus_StartConnect(kConn, 2, nullptr, nullptr); }, payload(1037, le16(2))},
        {"parameter attributes", [&] { return QXTOB_Bus_ReadParameter.as(1046, kConn, 1, 2, 3, &i32v); },
         payload(1046, cat({le16(1), le16(2), le16(3)}))},
        {"drive parameter write", [&] { return QXTOB_Bus_WriteParameter(kConn, 1, 2, 3, -5); },
         payload(1044, cat({le16(1), le16(2), le16(3), le32(static_cast<uint32_t>(-5)), Bytes(10, 0)}))},
        {"log", [&] { return QXTOB_Bus_GetLog(kConn, 4, 5, nullptr, nullptr, nullptr, nullptr); },
         payload(1050, cat({le16(4), le16(5), {0, 0}}))},
        {"auto log", [&] { return QXTOB_Bus_ConfigAutoLog(kConn, 1, 2, 3, 4, 5, 0x01020304); },
         payload(1048, cat({le16(1), le16(2), le16(3), le16(4), le16(5), le32(0x01020304)}))},
        {"offset up", [&] { return QXTOB_Bus_SetOffsetPos(kConn, 1.2345, 3); }, payload(1056, cat({le64(1235), {3}}))},
        {"offset down", [&] { return QXTOB_Bus_SetOffsetPos(kConn, -1.2345, 3); },
         payload(1056, cat({le64(static_cast<uint64_t>(-1235)), {3}}))},
        {"offset read", [&] { return QXTOB_Bus_GetOffsetPos(kConn, 3, &dv); }, payload(1057, le16(3))},
        {"current state", [&] { return QXTOB_Bus_GetCurrentStateInfo(kConn, 1, &u16v, &u16v, &u16v, &i32v); },
         payload(1059, {1})},
        {"trace start", [&] { return QXTOB_Bus_StartPdoTrace(kConn, 2, 1001, 2, 0x0F, item1, item2); },
         payload(1061, cat({{2}, le16(1001), le16(2), le32(0x0F), le16(0x6064), le16(0x20), le16(0x606C),
                            le16(0x120)}))},
        {"trace trigger", [&] { return QXTOB_Bus_SetPdoTraceTrigPara(kConn, 2, 1001, 1, 2, 3, 4); },
         payload(1063, cat({{2}, le16(1001), le16(1), le16(2), le32(3), {4}}))},
        {"trace count", [&] { return QXTOB_Bus_GetPdoTraceNum(kConn, 2, 1001, &i32v, &i32v); },
         payload(1068, cat({{2}, le16(1001)}))},
        {"error switch", [&] { return QXTOB_Bus_GetErrorSwitch(kConn, 1, &u16v); }, payload(1071, le16(1))},
        {"el stop mode", [&] { return QXTOB_Bus_SetElStopMode(kConn, 1, 2, 0.5, -1); },
         payload(1084, cat({le32(1), le32(2), le64(std::bit_cast<uint64_t>(0.5)), le32(0xFFFFFFFF)}))},
        {"bit offset", [&] { return QXTOB_Bus_GetPdoBitOffset(kConn, 2, 1001, 0x7000, 1, 1, &u32v); },
         payload(1080, cat({le16(2), le16(1001), le16(0x7000), le16(1), le16(1)}))},
        {"register write of 3", [&] { return QXTOB_Bus_WriteSlaveRegister(kConn, 1001, 0x120, 3, reg); },
         payload(1097, cat({le16(1001), le16(0x120), le16(3), {0xA1, 0xA2, 0xA3, 0}}))},
        {"register read", [&] { return QXTOB_Bus_ReadSlaveRegister(kConn, 1001, 0x130, 0, nullptr); },
         payload(1096, cat({le16(1001), le16(0x130), le16(0)}))},
        {"pdo buffer add", [&] { const int32_t w[2] = {7, 8}; return QXTOB_PdoBuffer_AddData(kConn, 3, 2, w); },
         payload(721, cat({le32(0x00020003), le32(7), le32(8)}))},
        {"pdo buffer add multi",
         [&] { const int32_t w[1] = {9}; return QXTOB_PdoBuffer_AddDataMulti(kConn, 0x7, 1, w); },
         payload(722, cat({le64(0x7), le32(1), le32(9)}))},
    };
    // The lambdas capture the locals above by reference, so the calls have to run while this scope
    // is alive.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a call that sent nothing would be compared with the previous row's
        // request, and the failure would show misleading bytes.
        sim.clear_requests();
        // The bytes sent are the point here; the bare simulator answers readers without data.
        (void)c.call();
        EXPECT_EQ(last(), c.expected);
    }
}

// Each row breaks one rule and expects status 2 with no request sent. Several sit just past a size
// that is accepted elsewhere: 200 array bytes pass in GoldenRequests and 201 are refused here.
TEST_F(BusEncoderTest, RefusedBeforeSending) {
    // The two equal axes stand at the first and last place, so a check that compared only
    // neighbours would miss them.
    const uint16_t repeated[3] = {0, 1, 0};
    const uint16_t modes[3] = {};
    const double targets[3] = {1, 2, 3};
    // One valid axis goes with this target, which leaves the NaN as the sole reason for refusal.
    const double nan_target[1] = {std::nan("")};
    const uint16_t one[1] = {0};
    // These buffers are larger than the refused counts need: 507 words take 2028 of the 4096
    // bytes, and 1020 words fit in 1100. The refusal therefore has to come from the call's own
    // limit, and a call that wrongly went ahead would still stay inside the array.
    uint8_t buf[4096] = {};
    uint16_t words[1100];
    // Holds more than the 508 items asked for, for the same reason.
    const uint16_t items[600] = {};
    struct Case {
        const char* name;
        std::function<int32_t()> call;
    } cases[] = {
        {"repeated axis", [&] { return QXTOB_Bus_SynMove(kConn, 3, repeated, targets, modes); }},
        {"target not finite", [&] { return QXTOB_Bus_SynMove(kConn, 1, one, nan_target, modes); }},
        {"byte array of 201", [&] { return QXTOB_Bus_SetNodeOdBytes(kConn, 2, 1, 0x2000, 0, buf, 201); }},
        {"byte array read of 201", [&] { return QXTOB_Bus_GetNodeOdBytes(kConn, 2, 1, 0x2000, 0, buf, 201); }},
        {"pdo extra of 1020 words", [&] { return QXTOB_Bus_ReadRxPdoExtra(kConn, 2, 0, 1020, words); }},
        {"pdo extra word past 16 bits", [&] { return QXTOB_Bus_WriteRxPdoExtra(kConn, 2, 0x10, 1, 0x10000); }},
        {"pdo extra no word past 16 bits", [&] { return QXTOB_Bus_WriteRxPdoExtra(kConn, 2, 0x10, 0, 0xAABBCCDD); }},
        {"trace of 508 items", [&] { return QXTOB_Bus_StartPdoTrace(kConn, 2, 1, 508, 0, items, items); }},
        {"trace items missing", [&] { return QXTOB_Bus_StartPdoTrace(kConn, 2, 1, 1, 0, nullptr, items); }},
        {"register read of 2039", [&] { return QXTOB_Bus_ReadSlaveRegister(kConn, 1, 0, 2039, buf); }},
        {"register write of 501", [&] { return QXTOB_Bus_WriteSlaveRegister(kConn, 1, 0, 501, buf); }},
        {"register bytes missing", [&] { return QXTOB_Bus_WriteSlaveRegister(kConn, 1, 0, 2, nullptr); }},
        {"pdo buffer of 257 words",
         [&] { return QXTOB_PdoBuffer_AddData(kConn, 0, 257, reinterpret_cast<int32_t*>(buf)); }},
        {"pdo buffer multi of 507 words",
         [&] { return QXTOB_PdoBuffer_AddDataMulti(kConn, 1, 507, reinterpret_cast<int32_t*>(buf)); }},
        {"trace record above 107 bytes", [&] { return QXTOB_Bus_ReadPdoTraceChunk(kConn, 2, 1, 0, 1, 108, buf); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 2);
    }
    // Requests are not cleared between rows, so this one check covers the whole table: a single
    // row that reached the simulator makes it fail.
    EXPECT_TRUE(commands(sim).empty());
}

// Feeds each call one scripted reply and checks the status alone; the contents written are checked
// by the later tests. Expected statuses are 0 for a complete reply, 18 for one shorter than it
// claims or than was asked, 100 for more than the caller can take, and 2 for the run state that
// announces five values.
TEST_F(BusEncoderTest, RepliesUnpackedAndHeldToWhatTheyCarry) {
    uint8_t buf[kBusScanExRecordsMax * kBusScanRecordBytes] = {};
    uint16_t count = 0;
    uint32_t codes[kBusErrcodesMax] = {};
    uint32_t n32 = 0;
    // The short-reply row asks for two words and is answered with one, so eight places are ample.
    uint16_t w[8] = {};
    int32_t total = 0;
    uint16_t a[kBusStateRecordsMax], b[kBusStateRecordsMax], c[kBusStateRecordsMax];
    int32_t d[kBusStateRecordsMax];
    int32_t option = 0;
    uint16_t i1[kBusPdoTraceItemsReadMax], i2[kBusPdoTraceItemsReadMax];
    // When a count breaks both limits, the status shows which is tested first, and it differs by
    // command. 509 axis codes with none attached give 100, so capacity comes first there. 204
    // error records or 509 trace items with none attached give 18, so the reply's length comes
    // first. The trace chunk row asks for 2 records of 12 bytes, 24 in all, and receives 23.
    struct Case {
        const char* name;
        uint16_t cmd;
        Bytes data;
        std::function<int32_t()> call;
        int32_t status;
    } cases[] = {
        {"scan of two records", 1037, cat({le16(2), Bytes(48, 0x5A)}),
         [&] { return QXTOB_Bus_StartConnect(kConn, 2, buf, &count); }, 0},
        {"scan head cut", 1037, {2}, [&] { return QXTOB_Bus_StartConnect(kConn, 2, buf, &count); }, 18},
        {"vendor head missing", 1039, {}, [&] { return QXTOB_Bus_GetVendorInfo(kConn, 2, buf, &count); }, 18},
        {"slave name of one byte", 1041, {7}, [&] { return QXTOB_Bus_GetSlaveNameInfo(kConn, 2, buf, &count); }, 18},
        {"axis codes", 1031, cat({le32(2), le32(0x10), le32(0x20)}),
         [&] { return QXTOB_Bus_GetAxisErrcode(kConn, 1031, 1, codes, kBusErrcodesMax, &n32); }, 0},
        {"axis codes past the reply", 1031, cat({le32(3), le32(0x10), le32(0x20)}),
         [&] { return QXTOB_Bus_GetAxisErrcode(kConn, 1031, 1, codes, kBusErrcodesMax, &n32); }, 18},
        // The count is tested against the capacity before the codes: too many, whatever came.
        {"axis codes past the capacity and the reply", 1031, cat({le32(509)}),
         [&] { return QXTOB_Bus_GetAxisErrcode(kConn, 1031, 1, codes, kBusErrcodesMax, &n32); }, 100},
        {"axis codes past a smaller capacity", 1031, cat({le32(2), le32(0x10), le32(0x20)}),
         [&] { return QXTOB_Bus_GetAxisErrcode(kConn, 1031, 1, codes, 1, &n32); }, 100},
        {"pdo extra answered short", 1035, le16(1), [&] { return QXTOB_Bus_ReadRxPdoExtra(kConn, 2, 0, 2, w); }, 18},
        {"register answered short", 1096, {1, 2}, [&] { return QXTOB_Bus_ReadSlaveRegister(kConn, 1, 0, 3, buf); }, 18},
        {"error records past the capacity and the reply", 1060, cat({le32(1), le32(204)}),
         [&] { return QXTOB_Bus_GetDetailStateInfo(kConn, 1, 0, &total, &n32, a, b, c, d, kBusStateRecordsMax); }, 18},
        {"error records past the reply", 1060, cat({le32(1), le32(2), Bytes(10, 1)}),
         [&] { return QXTOB_Bus_GetDetailStateInfo(kConn, 1, 0, &total, &n32, a, b, c, d, kBusStateRecordsMax); }, 18},
        {"trace items past the capacity and the reply", 1062, cat({le16(509), le32(0)}),
         [&] { return QXTOB_Bus_GetPdoTrace(kConn, 2, 1, &count, &option, i1, i2, kBusPdoTraceItemsReadMax); }, 18},
        {"trace items past the reply", 1062, cat({le16(2), le32(0), le32(1)}),
         [&] { return QXTOB_Bus_GetPdoTrace(kConn, 2, 1, &count, &option, i1, i2, kBusPdoTraceItemsReadMax); }, 18},
        {"trace chunk short", 1067, cat({le32(24), Bytes(23, 1)}),
         [&] { return QXTOB_Bus_ReadPdoTraceChunk(kConn, 2, 1, 0, 2, 12, buf); }, 18},
        // Beyond the 1024 places the packets that fill them are read: none here, so short.
        {"extended scan beyond 1024, no packets", 1089, le16(1025),
         [&] { return QXTOB_Bus_StartConnectEx(kConn, 2, buf, &n32); }, 18},
        {"run state of five", 717, cat({le32(5), Bytes(20, 0)}),
         [&] {
             // Four places, while the reply announces five values and really carries their 20
             // bytes. The reply is complete, so the refusal with 2 is about the count and not
             // about missing data.
             uint32_t s[4];
             return QXTOB_PdoBuffer_RunState(kConn, 0, s, nullptr);
         },
         2},
        {"multi reply of nine bytes", 718, Bytes(9, 0xFF),
         [&] {
             // The result is one 64-bit mask, eight bytes; the nine bytes scripted are one too
             // many, and the call reports 100 rather than dropping the last.
             uint64_t m = 1;
             return QXTOB_PdoBuffer_Control(kConn, 718, 1, &m);
         },
         100},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The reply has to be in place before the call, since the simulator answers during it. An
        // unscripted command is answered without data, which is what makes the extended scan row
        // run short after its first reply.
        sim.script(k.cmd, Reply::ok(k.data));
        // Several rows share this variable, so it is reset to keep one row's count out of the
        // next.
        count = 0;
        EXPECT_EQ(k.call(), k.status);
    }
}

TEST_F(BusEncoderTest, ScanRecordsCopiedAsTheyCome) {
    uint8_t buf[kBusInfoBytesMax];
    // 0xEE marks bytes the call did not touch; zero would not do, because the call itself writes
    // zeros in the empty case.
    std::fill(std::begin(buf), std::end(buf), uint8_t{0xEE});
    // Starts at a value neither scan returns, so a call that leaves the count alone is noticed.
    uint16_t count = 9;
    sim.script(1037, Reply::ok(cat({le16(2), Bytes(48, 0x5A)})));
    ASSERT_EQ(QXTOB_Bus_StartConnect(kConn, 2, buf, &count), 0);
    EXPECT_EQ(count, 2);
    // Two records of 24 bytes fill 48 places, and the 49th must still hold the marker: the copy
    // ends with the records and adds no terminator.
    EXPECT_EQ(Bytes(buf, buf + 49), cat({Bytes(48, 0x5A), {0xEE}}));
    // No data: count 0 and a zero first word.
    sim.script(1037, Reply::ok());
    ASSERT_EQ(QXTOB_Bus_StartConnect(kConn, 2, buf, &count), 0);
    EXPECT_EQ(count, 0);
    // The buffer is deliberately not refilled after the first scan. The third byte is still 0x5A
    // from it, which shows that an empty reply clears two bytes and leaves older records behind
    // them; callers have to go by the count.
    EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{0, 0, 0x5A}));
}

// A reply with no data, or with a text that is too long, is not an error for these calls: they
// succeed with count 0 and the text "0". A one-byte reply is different, since it cuts the count
// field, and gives 18 in the table above.
TEST_F(BusEncoderTest, SlaveTextsOutsideTheirLengthsAreTheTextZero) {
    uint8_t buf[kBusSlaveTextBytesMax] = {};
    uint16_t count = 9;
    // The second reply is 1001 bytes: a two-byte count and 999 of text. Its count of 1 must be
    // discarded along with the text.
    for (const Bytes& data : {Bytes{}, cat({le16(1), Bytes(999, 'x')})}) {
        SCOPED_TRACE(data.size());
        std::fill(std::begin(buf), std::end(buf), uint8_t{0xEE});
        sim.script(1041, Reply::ok(data));
        ASSERT_EQ(QXTOB_Bus_GetSlaveNameInfo(kConn, 2, buf, &count), 0);
        EXPECT_EQ(count, 0);
        // The character '0' and its terminator are written, and the byte after them keeps the
        // marker.
        EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{'0', 0, 0xEE}));
    }
    // One text byte fewer than the refused reply, 998 after the count, is taken as it stands.
    sim.script(1042, Reply::ok(cat({le16(3), Bytes(998, 'v')})));
    ASSERT_EQ(QXTOB_Bus_GetSlaveVersionInfo(kConn, 2, buf, &count), 0);
    EXPECT_EQ(count, 3);
    // Index 997 is the last of the 998 text bytes, so the copy was not cut short.
    EXPECT_EQ(buf[997], 'v');
}

// The scan first asks for packet 0, which answers with the total alone, then for packets 1 onward
// until the total is reached: 70 records arrive as 32, 32 and 6.
TEST_F(BusEncoderTest, ExtendedScanInPacketsOf32) {
    std::vector<Reply> replies = {Reply::ok(le16(70))};
    for (uint16_t k = 1; k <= 3; ++k) {
        const uint16_t n = k < 3 ? 32 : 6;
        // A packet has a four-byte head, its record count and two zero bytes, before the 24-byte
        // records. Each record is filled with its packet number, so the buffer later tells which
        // packet a byte came from.
        replies.push_back(Reply::ok(cat({le16(n), {0, 0}, Bytes(n * 24u, static_cast<uint8_t>(k))})));
    }
    // Replies to the same command are handed out in the order they were scripted, so the total has
    // to go in first.
    for (auto& r : replies) sim.script(1089, r);
    std::vector<uint8_t> buf(kBusScanExRecordsMax * kBusScanRecordBytes, 0);
    uint32_t count = 0;
    ASSERT_EQ(QXTOB_Bus_StartConnectEx(kConn, 2, buf.data(), &count), 0);
    EXPECT_EQ(count, 70u);
    // Each request: u16 port, u16 packet and two zero bytes, 12 bytes in all.
    std::vector<Bytes> asked;
    for (const auto& r : commands(sim)) asked.push_back(Bytes(r.args().begin(), r.args().end()));
    // Four requests and no fifth: the scan stops once 70 records are in, without asking for an
    // empty packet.
    EXPECT_EQ(asked,
              (std::vector<Bytes>{{2, 0, 0, 0, 0, 0}, {2, 0, 1, 0, 0, 0}, {2, 0, 2, 0, 0, 0}, {2, 0, 3, 0, 0, 0}}));
    // The next checks probe the seams: record 0 is from packet 1, record 32 from packet 2, and
    // byte 1679, the last of record 69, from packet 3. Byte 1680 is past the total and stays 0, so
    // the packet heads were not copied in.
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[32 * 24], 2);
    EXPECT_EQ(buf[70 * 24 - 1], 3);
    EXPECT_EQ(buf[70 * 24], 0);
    // A packet carrying more than the total announced: 18, nothing past the total written.
    sim.clear_requests();
    sim.script(1089, Reply::ok(le16(1)));
    // The packet's own count of 1 agrees with the total; it is the 48 bytes behind it, two
    // records, that do not. The size of the data is therefore checked and not just the count
    // field.
    sim.script(1089, Reply::ok(cat({le16(1), {0, 0}, Bytes(48, 9)})));
    // Wipes the records of the first scan, whose leading 1 would otherwise fail the check that
    // nothing was written.
    std::fill(buf.begin(), buf.end(), uint8_t{0});
    EXPECT_EQ(QXTOB_Bus_StartConnectEx(kConn, 2, buf.data(), &count), 18);
    // Not even the one record that would have fitted is stored; the packet is refused as a whole.
    EXPECT_EQ(buf[0], 0);
    // No slaves: one request, count 0.
    sim.clear_requests();
    sim.script(1089, Reply::ok(le16(0)));
    ASSERT_EQ(QXTOB_Bus_StartConnectEx(kConn, 2, buf.data(), &count), 0);
    EXPECT_EQ(count, 0u);
    // A total of 0 ends the scan at once, with no request for packet 1.
    EXPECT_EQ(commands(sim).size(), 1u);
}

TEST_F(BusEncoderTest, ByteArrayReadTakesTheAskedLength) {
    uint8_t buf[8];
    std::fill(std::begin(buf), std::end(buf), uint8_t{0xEE});
    // Seven bytes answer a request for six. The surplus is ignored, and the caller's buffer is
    // written only up to the length asked.
    sim.script(1076, Reply::ok({1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(QXTOB_Bus_GetNodeOdBytes(kConn, 2, 1, 0x2000, 0, buf, 6), 0);
    EXPECT_EQ(Bytes(buf, buf + 8), (Bytes{1, 2, 3, 4, 5, 6, 0xEE, 0xEE}));
    // Fewer bytes than asked: 18, nothing written.
    std::fill(std::begin(buf), std::end(buf), uint8_t{0xEE});
    sim.script(1076, Reply::ok({1, 2, 3}));
    EXPECT_EQ(QXTOB_Bus_GetNodeOdBytes(kConn, 2, 1, 0x2000, 0, buf, 6), 18);
    EXPECT_EQ(buf[0], 0xEE);
    std::fill(std::begin(buf), std::end(buf), uint8_t{0xEE});
    // Surplus is tolerated only up to a point: 201 bytes, one more than the largest array these
    // calls accept, give 100 although just six were asked for, and the buffer stays untouched.
    sim.script(1076, Reply::ok(Bytes(201, 1)));
    EXPECT_EQ(QXTOB_Bus_GetNodeOdBytes(kConn, 2, 1, 0x2000, 0, buf, 6), 100);
    EXPECT_EQ(buf[0], 0xEE);
}

TEST_F(BusEncoderTest, OffsetsAndLogsReadBack) {
    // Reads back in thousandths, the reverse of the write: -1235 becomes -1.235. The cast keeps
    // the two's complement bits, so the sign must survive the unsigned trip.
    sim.script(1057, Reply::ok(le64(static_cast<uint64_t>(-1235))));
    double offset = 0;
    ASSERT_EQ(QXTOB_Bus_GetOffsetPos(kConn, 1, &offset), 0);
    EXPECT_DOUBLE_EQ(offset, -1.235);
    // The fourth value needs 40 bits, so reading it through a 32-bit variable would lose its top
    // byte.
    sim.script(1050, Reply::ok(cat({le64(1), le64(2), le64(3), le64(0xFFFFFFFFFFull)})));
    uint64_t r[4] = {};
    ASSERT_EQ(QXTOB_Bus_GetLog(kConn, 1, 2, &r[0], &r[1], &r[2], &r[3]), 0);
    EXPECT_EQ(r[3], 0xFFFFFFFFFFull);
    // The reply has three 32-bit fields, but the call returns the last two. The first is set to
    // all ones so that an output taken from the wrong place stands out from 100 and 12.
    sim.script(1068, Reply::ok(cat({le32(0xFFFFFFFF), le32(100), le32(12)})));
    int32_t records = 0, size = 0;
    ASSERT_EQ(QXTOB_Bus_GetPdoTraceNum(kConn, 2, 1, &records, &size), 0);
    EXPECT_EQ(records, 100);
    EXPECT_EQ(size, 12);
    // The leading 0xAA is skipped. Then come one byte, a 16-bit word and one byte, widened into
    // outputs of 16, 32 and 16 bits: 5, 0x1234 and 7. Reading by the width of the outputs instead
    // would run past these five bytes.
    sim.script(221, Reply::ok({0xAA, 5, 0x34, 0x12, 7}));
    uint16_t s1 = 0, s3 = 0;
    uint32_t s2 = 0;
    ASSERT_EQ(QXTOB_Bus_GetMasterPara(kConn, 1, &s1, &s2, &s3), 0);
    EXPECT_EQ(s1, 5);
    EXPECT_EQ(s2, 0x1234u);
    EXPECT_EQ(s3, 7);
}
}  // namespace MH_TEST_UNIT
}  // namespace
