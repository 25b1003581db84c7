// Trace, diagnosis, card services, interrupt slots, RTCP model reads and the compensation reads
// against replies laid out by hand from their tables: each field distinct and non-zero, pads the
// readers must not take, 16-bit cuts and sign, values above i32 and u32, counts above a reader's
// capacity; each case checks the one request sent and what the export hands its caller.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "card_api/reply_golden.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::golden::Case;
using mh::test::golden::Image;
using mh::test::golden::list;
using mh::test::golden::Req;
using mh::test::golden::show;

// Each case names the command set it runs under. The same export can expect different results
// under each: a release version reply of 20 bytes is refused with 100 on the newer set, while the
// older set takes whatever text the reply length gives.
constexpr auto kOlder = mh::test::golden::Set::kOlder;
constexpr auto kNewer = mh::test::golden::Set::kNewer;

// The suite has no state of its own. run(), ctx() and firmware() used below come from the golden
// base fixture.
class ServiceReplies : public mh::test::golden::GoldenCardTest {};

// ---- trace objects, message buffers, PID adjust and the run mode ----

TEST_F(ServiceReplies, TraceAndDiagnosisReaders) {
    // A case reads in this order: title, command set, command number, scripted reply, expected
    // request, the call, expected status, expected text. Req takes the request length and the
    // command number, so Req(6, n) is a header with no arguments. Reply fields are laid out from
    // offset 12.
    const std::vector<Case> cases = {
        {"consumed time of the last point move: three signed words", kOlder, 1088,
         Image().i16(12, -1).i16(14, 0x7FFF).i16(16, -32768).u16(18, 0x4444), Req(6, 1088),
         [](std::string& o) {
             // The three values are the two extremes of int16_t and -1, so a reader that took them
             // as unsigned would print 65535 or 32768. The 0x4444 at 18 lies just past the third
             // word and must not appear.
             int16_t a = 0, b = 0, c = 0;
             const uint16_t s = kar_get_pmove_consumed_time(0, &a, &b, &c);
             o = show(a, b, c);
             return s;
         },
         0, "-1,32767,-32768"},
        {"trace configuration: five values cut to 16 bits, then the mask", kNewer, 731,
         Image().u32(12, 6).i32(16, 0x00018000).i32(20, -2).i32(24, 3).i32(28, 0x7FFF0004).i32(32, 5).i32(36, -6),
         Req(6, 731),
         [](std::string& o) {
             // The five short outputs keep the low 16 bits of their i32: 0x00018000 becomes
             // 0x8000, which is -32768, and 0x7FFF0004 becomes 4. The mask is the sixth value and
             // stays 32 bits wide.
             int16_t a = 0, b = 0, c = 0, d = 0, e = 0;
             int32_t m = 0;
             const uint16_t s = kar_trace_get_config(0, &a, &b, &c, &d, &e, &m);
             o = show(a, b, c, d, e, m);
             return s;
         },
         0, "-32768,-2,3,4,5,-6"},
        {"trace configuration: nine values for eight places", kNewer, 731, Image().u32(12, 9).fill(16, 36, 1),
         Req(6, 731),
         [](std::string& o) {
             // Starting at 7 shows that nothing is stored when the count is too large: nine values
             // end in status 2 and every output keeps its 7.
             int16_t a = 7, b = 7, c = 7, d = 7, e = 7;
             int32_t m = 7;
             const uint16_t s = kar_trace_get_config(0, &a, &b, &c, &d, &e, &m);
             o = show(a, b, c, d, e, m);
             return s;
         },
         2, "7,7,7,7,7,7"},
        {"trace object: the index as an i32 at 8", kNewer, 734,
         Image().u32(12, 5).i32(16, 0x00010001).i32(20, -70000).i32(24, 0x7FFFFFFF).i32(28, 0x00028003).i32(32, 6),
         Req(12, 734).i32(8, 2),
         [](std::string& o) {
             // Type, slave and bytes are cut to 16 bits, so 0x00028003 becomes 0x8003, or -32765.
             // Index and sub keep 32 bits, which -70000 and 2147483647 prove. The requested object
             // 2 sits at 8, leaving bytes 6 and 7 of the request unset.
             int16_t type = 0, slave = 0, bytes = 0;
             int32_t index = 0, sub = 0;
             const uint16_t s = kar_trace_get_config_object(0, 2, &type, &index, &sub, &slave, &bytes);
             o = show(type, index, sub, slave, bytes);
             return s;
         },
         0, "1,-70000,2147483647,-32765,6"},
        {"trace flags", kNewer, 737, Image().u32(12, 3).i32(16, 1).i32(20, 0x00010000).i32(24, -1), Req(6, 737),
         [](std::string& o) {
             // 0x00010000 has no bits in its low half, so the second flag must come out as 0. The
             // preset of 7 tells that 0 apart from an output that was never written.
             int16_t a = 7, b = 7, c = 7;
             const uint16_t s = kar_trace_get_flag(0, &a, &b, &c);
             o = show(a, b, c);
             return s;
         },
         0, "1,0,-1"},
        {"trace state", kNewer, 738, Image().u32(12, 4).i32(16, 11).i32(20, -12).i32(24, 0x40000000).i32(28, 14),
         Req(6, 738),
         [](std::string& o) {
             // These outputs are full 32-bit values: 0x40000000 must arrive as 1073741824, where a
             // 16-bit cut would give 0.
             int32_t a = 0, b = 0, c = 0, d = 0;
             const uint16_t s = kar_trace_get_state(0, &a, &b, &c, &d);
             o = show(a, b, c, d);
             return s;
         },
         0, "11,-12,1073741824,14"},
        {"trace data: reply length - 15 bytes", kNewer, 739,
         Image().u8(12, 0xD1).u8(13, 0xD2).u8(14, 0xD3).fill(15, 3, 0x44), Req(8, 739).u16(6, 8),
         [](std::string& o) {
             // The reply is 12 + 3 + 3 = 18 bytes long, and 18 - 15 gives 3 data bytes. The reply
             // length sets the count, not the 8 asked for, so five places are enough here; a
             // longer reply image needs a larger array.
             uint8_t d[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             int32_t n = -1;
             const uint16_t s = kar_trace_get_data(0, 8, d, &n);
             o = show(n) + "|" + list(d, 5);
             return s;
         },
         0, "3|209 210 211 238 238"},
        {"message buffer: index and size as i32, reply length - 15 bytes", kNewer, 747,
         Image().u8(12, 0x41).u8(13, 0x42).u8(14, 0x43).u8(15, 0x0A).fill(16, 3, 0x44),
         Req(16, 747).i32(8, 5).i32(12, 10),
         [](std::string& o) {
             // The reply is 12 + 4 + 3 = 19 bytes, so 19 - 15 = 4 bytes are copied and reported.
             // The last two places keep 0xEE, printed as 238.
             uint8_t d[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             uint16_t n = 0;
             const uint16_t s = kar_message_buffer_get_data(0, 5, 10, d, &n);
             o = show(n) + "|" + list(d, 6);
             return s;
         },
         0, "4|65 66 67 10 238 238"},
        {"PID adjust mode: the second value in thousandths", kOlder, 148,
         Image().u32(12, 3).i32(16, -7).i32(20, 12345).i32(24, 9), Req(6, 148),
         [](std::string& o) {
             // The expected text is built with show() from 12345 / 1000.0, so both sides format
             // the double in the same way.
             int32_t a = 0, c = 0;
             double b = 0;
             const uint16_t s = kar_get_pid_adjust_mode(0, &a, &b, &c);
             o = show(a, b, c);
             return s;
         },
         0, show(-7, 12345 / 1000.0, 9)},
        {"PID adjust state: byte 1 is running", kOlder, 147, Image().u8(12, 1).u8(13, 0x66), Req(6, 147),
         [](std::string& o) {
             // This export returns the state itself and has no status, so the call hands the
             // runner a fixed 0 and the result is checked through the text. The 0x66 after the
             // state byte must have no effect.
             o = show(kar_pid_adjust_state(0));
             return uint16_t{0};
         },
         0, "1"},
        {"PID adjust state: another byte is not", kOlder, 147, Image().u8(12, 2), Req(6, 147),
         [](std::string& o) {
             // A byte of 2 gives 0, which shows the test is for equality with 1 and not for any
             // non-zero value.
             o = show(kar_pid_adjust_state(0));
             return uint16_t{0};
         },
         0, "0"},
        {"run mode of an axis", kOlder, 190, Image().u8(12, 0xFE).u8(13, 0x01), Req(8, 190).u8(6, 3),
         [](std::string& o) {
             // The mode is one unsigned byte widened to 16 bits: 0xFE gives 254, not -2. Taking
             // the following 0x01 as well would give 510.
             int16_t v = 0;
             const uint16_t s = kar_get_axis_run_mode(0, 3, &v);
             o = show(v);
             return s;
         },
         0, "254"},
        {"run mode of an axis: a reply with no byte is short", kNewer, 190, Image(), Req(8, 190).u8(6, 5),
         [](std::string& o) {
             // With no byte after the header the call returns 18 and must leave the caller's -5 in
             // place.
             int16_t v = -5;
             const uint16_t s = kar_get_axis_run_mode(0, 5, &v);
             o = show(v);
             return s;
         },
         18, "-5"},
    };
    run(cases);
}

// The trace samples: the fields both command sets' tables agree on (the older count, info word
// and first values; the newer count and each record's value at +4).
TEST_F(ServiceReplies, TraceSamplesOfBothCommandSets) {
    // The count of 3 limits what is copied, although the reply carries filler on to offset 140.
    // The filler bytes 0x01 and 0x02 would show up as odd numbers if the reader went past the
    // count.
    Image older = Image().i32(12, 3).i32(16, -9).i32(20, -100).i32(24, 0x7FFFFFFF).i32(28, 300).fill(32, 28, 0x01);
    older.fill(60, 80, 0x02);
    Image newer = Image().i32(12, 5);
    // Records are 16 bytes apart: a u32 at +0, the f32 value at +4 and eight filler bytes. Record
    // 0 has its value -0.5 at 20 and record 1 has -1.5 at 36. These values are exact in binary, so
    // the printed text is exact too.
    for (size_t i = 0; i < 5; ++i)
        newer.u32(16 + 16 * i, 0x01010101u).f32(20 + 16 * i, -0.5f - static_cast<float>(i)).fill(24 + 16 * i, 8, 0x03);
    run({
        {"older: count at 12, info at 16, first values from 20", kOlder, 191, older, Req(8, 191).u8(6, 1).u8(7, 2),
         [](std::string& o) {
             // Three values are stored and the fourth place keeps its 9. The second array is
             // passed but not compared, because the check covers just the count, the info word and
             // the first values.
             int32_t count = 0, info = 0;
             double first[4] = {9, 9, 9, 9}, second[10] = {};
             const uint16_t s = kar_read_trace_data(0, 1, 2, &count, first, second, &info);
             o = show(count, info) + "|" + list(first, 4);
             return s;
         },
         0, "3,-9|-100 2147483647 300 9"},
        {"newer: the count to the info, each record's value at +4, capacity records", kNewer, 191, newer,
         Req(12, 191).u8(6, 2).u32(7, 3),
         [](std::string& o) {
             // Here count goes in as the capacity, 3, and is sent as a u32 at the unaligned offset
             // 7. The card answers five records: the 5 goes to info, three values are stored and
             // the fourth place stays 9.
             int32_t count = 3, info = 0;
             double first[4] = {9, 9, 9, 9}, second[4] = {9, 9, 9, 9};
             const uint16_t s = kar_read_trace_data(0, 2, 0, &count, first, second, &info);
             o = show(info) + "|" + list(second, 4) + "|" + show(first[3]);
             return s;
         },
         0, "5|-0.5 -1.5 -2.5 9|9"},
    });
}

// The debug record is the reply from its first byte: the fields at the offsets of its table.
TEST_F(ServiceReplies, AxisDebugRecordFromTheReplysFirstByte) {
    // The reply is 132 bytes and the record 120, so the last 12 reply bytes have no place in it.
    // Because the copy starts at the reply's first byte, a field at offset 32 here is also at
    // offset 32 in the caller's record.
    Image reply(132);
    reply.u16(12, 0x0101)
        .u16(28, 0x0909)
        .i32(32, -100000)
        .i32(44, 0x0A0B0C0D)
        .i32(56, -56)
        .u32(76, 0xF0000076u)
        .i16(104, -104)
        .u16(114, 0xB114)
        .u8(116, 0xC1)
        .u8(117, 0xC2)
        .u8(118, 0xF6)
        .u8(119, 0x80);
    run({{"record of axis 3", kOlder, 557, reply, Req(8, 557).u8(6, 3),
          [](std::string& o) {
              uint8_t r[120];
              // The 0xEE preset exposes fields that were not written: a missed 16-bit field would
              // print as 61166.
              std::memset(r, 0xEE, sizeof r);
              const uint16_t s = kar_get_axis_debug_state(0, 3, r);
              // The second argument only chooses the type; its value is overwritten by the copy.
              // Using memcpy avoids misaligned reads from a byte array. The type also decides the
              // sign: 0xF6 at 118 read as int8_t is -10, while 0xC1 at 116 read as uint8_t is 193.
              const auto at = [&](size_t off, auto v) {
                  std::memcpy(&v, r + off, sizeof v);
                  return v;
              };
              o = show(at(12, uint16_t{}), at(28, uint16_t{}), at(32, int32_t{}), at(44, int32_t{}), at(56, int32_t{}),
                       at(76, uint32_t{}), at(104, int16_t{}), at(114, uint16_t{}), at(116, uint8_t{}),
                       at(117, uint8_t{}), at(118, int8_t{}), at(119, int8_t{}));
              return s;
          },
          0, "257,2313,-100000,168496141,-56,4026531958,-104,45332,193,194,-10,-128"}});
}

// The outputs are written also after a failed read: a failing status (with or without values in
// the reply) or more values than its three places (2) give 0, 0.0 and 0; fewer values than
// three (18, the values may follow the count) leave them as they were.
TEST_F(ServiceReplies, PidAdjustModeWrittenAfterAFailedRead) {
    // This local Case hides the golden one inside the test. These answers need a status and a
    // reply together, so they are scripted straight into the firmware instead of going through
    // run().
    struct Case {
        const char* what;
        mh::sim::CardAnswer answer;
        uint16_t status;
        std::string outputs;
    };
    // The count word decides the outcome, not the bytes present. The last case has a third value
    // in the reply but a count of 2, so it ends in 18 with the outputs left at 7. A count of 4
    // ends in 2 with the outputs zeroed.
    const Case cases[] = {
        {"failing status", mh::sim::CardAnswer{5, {}}, 5, show(0, 0.0, 0)},
        {"failing status with values", mh::sim::CardAnswer{3, Image().u32(12, 3).i32(16, -7).i32(20, 12345).data()}, 3,
         show(0, 0.0, 0)},
        {"four values", mh::sim::CardAnswer{0, Image().u32(12, 4).fill(16, 16, 0x21).data()}, 2, show(0, 0.0, 0)},
        {"two values", mh::sim::CardAnswer{0, Image().u32(12, 2).i32(16, -7).i32(20, 12345).i32(24, 9).data()}, 18,
         "7,7,7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The answer is scripted once per case, and both exports below are expected to give the
        // same status and outputs from it.
        firmware().script(148, k.answer);
        int32_t a = 7, c = 7;
        double b = 7;
        EXPECT_EQ(kar_get_pid_adjust_mode(0, &a, &b, &c), k.status);
        EXPECT_EQ(show(a, b, c), k.outputs);
        // The outputs go back to 7 before the second export is called. Otherwise the zeros left by
        // the first call would satisfy the check even if the second wrote nothing.
        a = 7, b = 7, c = 7;
        EXPECT_EQ(q7216_get_pid_adjust_mode(0, &a, &b, &c), k.status);
        EXPECT_EQ(show(a, b, c), k.outputs);
    }
}

// A capture sample: the block number at 12, then eight i32 from 16; the three thousandths
// fields divided by 1000 into the record.
TEST_F(ServiceReplies, CaptureSampleIntoTheRecord) {
    // The capture count is put into the context by hand, since this test starts no capture before
    // reading.
    ctx().m_nCaptureCount = 100;
    run({{"the last sample", kOlder, 145,
          Image()
              .u16(12, 0xFFFF)
              .u16(14, 0x1414)
              .i32(16, 0x01000001)
              .i32(20, -2000000000)
              .i32(24, 1234567)
              .i32(28, -4)
              .i32(32, 5)
              .i32(36, -6500)
              .i32(40, 0x7FFFFFFF)
              .i32(44, -1),
          Req(6, 145),
          [](std::string& o) {
              // Room for two records is offered but the reply holds one sample, so the second
              // record's Time must still be 77 afterwards.
              kar_motion_sample_record r[2] = {};
              r[1].Time = 77;
              const uint16_t s = kar_get_data_to_buffer(0, 2, r);
              // Time is 16777217, one more than a float can hold exactly at that size, so a detour
              // through float would print 16777216. The divided fields are CommandVel at 24,
              // FpgaVel at 36 and ErrorPos at 44; -6500 becomes -6.5.
              o = show(r[0].Time, r[0].CommandPos, r[0].CommandVel, r[0].CommandAcc, r[0].FpgaPos, r[0].FpgaVel,
                       r[0].EncoderPos, r[0].ErrorPos, r[1].Time);
              return s;
          },
          0, show(16777217, -2000000000, 1234567 / 1000.0, -4, 5, -6.5, 2147483647, -1 / 1000.0, 77)}});
}

// ---- card services ----

TEST_F(ServiceReplies, CardServiceReaders) {
    const std::vector<Case> cases = {
        {"persistent bytes: start and length as i32, reply length - 15 bytes", kOlder, 381,
         Image().u8(12, 0x91).u8(13, 0x92).u8(14, 0x93).u8(15, 0x94).u8(16, 0x95).u8(17, 0x96).fill(18, 3, 0x44),
         Req(16, 381).i32(8, 0x10).i32(12, 6),
         [](std::string& o) {
             // The reply is 12 + 6 + 3 = 21 bytes, and 21 - 15 = 6 matches the length asked for.
             // The seventh place checks that the copy ends there.
             uint8_t d[7] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = kar_get_persistent_reg(0, 0x10, 6, d);
             o = list(d, 7);
             return s;
         },
         0, "145 146 147 148 149 150 238"},
        {"persistent bytes: more than asked", kOlder, 381, Image(12 + 7 + 3).fill(12, 10, 0x31),
         Req(16, 381).i32(8, 0x10).i32(12, 6),
         [](std::string& o) {
             // A reply of 22 bytes yields 22 - 15 = 7 data bytes where 6 were asked for. The call
             // must refuse it with 100 before copying, so even the first six places keep 0xEE.
             uint8_t d[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = kar_get_persistent_reg(0, 0x10, 6, d);
             o = list(d, 8);
             return s;
         },
         100, "238 238 238 238 238 238 238 238"},
        {"persistent integers 1000 and 1001 at 0x4FA0", kOlder, 381,
         Image().i32(12, -1).i32(16, 0x7FFFFFFF).fill(20, 3, 0x44), Req(16, 381).i32(8, 0x4FA0).i32(12, 8),
         [](std::string& o) {
             // Integer registers are four bytes each and start at 0x4000: register 1000 is at
             // 0x4000 + 4000 = 0x4FA0. Two registers make a length of 8 bytes.
             int32_t v[3] = {5, 5, 5};
             const uint16_t s = kar_get_persistent_reg_int(0, 1000, 2, v);
             o = list(v, 3);
             return s;
         },
         0, "-1 2147483647 5"},
        {"persistent float 3 at 0x600C", kOlder, 381, Image().f32(12, -1.5f).fill(16, 3, 0x44),
         Req(16, 381).i32(8, 0x600C).i32(12, 4),
         [](std::string& o) {
             // Float registers start at 0x6000, so register 3 is at 0x6000 + 3 * 4 = 0x600C. One
             // register asks for 4 bytes.
             float v[2] = {9, 9};
             const uint16_t s = kar_get_persistent_reg_float(0, 3, 1, v);
             o = list(v, 2);
             return s;
         },
         0, "-1.5 9"},
        {"persistent setting of an axis: one i32, reply length - 19 bytes", kOlder, 379,
         Image().i32(12, -379).fill(16, 7, 0x44), Req(12, 379).i32(8, 4),
         [](std::string& o) {
             // The tail here is seven bytes, not three: the reply is 12 + 4 + 7 = 23 bytes, and 23
             // - 19 leaves the four bytes of the value.
             int32_t v = 0;
             const uint16_t s = kar_get_persistent_param_config(0, 4, &v);
             o = show(v);
             return s;
         },
         0, "-379"},
        {"EtherCAT engineering version above i32", kOlder, 1199, Image().u32(12, 0xFEDCBA98u), Req(6, 1199),
         [](std::string& o) {
             // 0xFEDCBA98 is above the i32 range; passing through a signed type would print
             // -19088744 instead of 4275878552.
             uint32_t v = 0;
             const uint16_t s = kar_get_ec_engineer_version(0, &v);
             o = show(v);
             return s;
         },
         0, "4275878552"},
        {"boot type", kOlder, 366, Image().u16(12, 0x8002), Req(6, 366),
         [](std::string& o) {
             uint16_t v = 0;
             const uint16_t s = kar_get_firmware_boot_type(0, &v);
             o = show(v);
             return s;
         },
         0, "32770"},
        {"CRC support: the reply byte", kOlder, 267, Image().u8(12, 0x05).u8(13, 0x77), Req(6, 267),
         [](std::string& o) {
             // The byte is handed back as it is, so 5 stays 5 and is not reduced to 1. The return
             // value is not a status, hence the fixed 0 for the runner.
             o = show(kar_check_if_crc_support(0));
             return uint16_t{0};
         },
         0, "5"},
        {"encoder speed of one axis: an f64", kNewer, 1202, Image().f64(12, -1234.5).f64(20, 99.0),
         Req(8, 1202).u16(6, 2),
         [](std::string& o) {
             // A second f64, 99.0, follows the answer; reading one slot too far would return it.
             double v = 0;
             const uint16_t s = kar_get_encoder_speed(0, 2, &v);
             o = show(v);
             return s;
         },
         0, "-1234.5"},
        {"interrupt slot: mode at 13, two words, level at 18", kOlder, 564,
         Image().u8(12, 0x11).u8(13, 0xA3).u16(14, 0x8001).u16(16, 0x0203).u8(18, 0xB4).u8(19, 0x22),
         Req(8, 564).u8(6, 7),
         [](std::string& o) {
             // Mode and level are single bytes widened without sign: 0xA3 gives 163 and 0xB4 gives
             // 180. The bytes at 12 and 19 belong to no output, so a mode read from 12 would print
             // 17.
             uint16_t m = 0, a = 0, b = 0, l = 0;
             const uint16_t s = kar_get_intmode_config(0, 7, &m, &a, &b, &l);
             o = show(m, a, b, l);
             return s;
         },
         0, "163,32769,515,180"},
    };
    run(cases);
}

// Texts are laid out byte by byte: the reader takes the text and its terminating zero.
TEST_F(ServiceReplies, TextsUpToTheirTerminator) {
    const char ip[] = "192.168.5.11";
    // The text takes 13 bytes with its zero, and two filler bytes follow. The reply is 27 bytes,
    // and 27 - 14 = 13 is exactly the text and its terminator.
    Image ip_reply = Image().fill(12, sizeof ip, 0).fill(12 + sizeof ip, 2, 0x7A);
    // The loop leaves out the terminator, which the zero fill has already put in place.
    for (size_t i = 0; i + 1 < sizeof ip; ++i) ip_reply.u8(12 + i, static_cast<uint8_t>(ip[i]));
    // A version export's buffer, 'x' before the call: the text up to its terminator and the byte
    // after the block's last character.
    const auto version_call = [](uint16_t (*fn)(uint16_t, char*)) {
        // The inner lambda captures the function pointer by value, so it stays valid after
        // version_call has returned and the case runs later.
        return [fn](std::string& o) {
            char t[101];
            std::memset(t, 'x', sizeof t);
            const uint16_t s = fn(0, t);
            // strnlen stops at 99, so a buffer left without a terminator is still read within
            // bounds. The character at index 99 is printed apart, as a number, to show whether the
            // block's last byte was copied.
            o = std::string(t, strnlen(t, 99)) + "|" + show(static_cast<int>(t[99]));
            return s;
        };
    };
    // An untouched buffer gives 99 times 'x' and then 120, the code of 'x'.
    const std::string kUntouched = std::string(99, 'x') + "|120";
    // The block fills offsets 12 to 111. Its last byte would land at index 99 of the caller's
    // buffer, where 57 in place of 120 would show that it had been copied.
    Image algorithm_reply = Image().fill(12, 100, 0).u8(12, 'T').u8(13, 'R').u8(14, 'A').u8(15, 'J').u8(16, '-');
    algorithm_reply.u8(17, '9').u8(111, 0x39);  // the block's last byte is not part of the text
    const char version[] = "V7.1_P_2026";
    Image version_reply = Image().fill(12, sizeof version, 0).fill(12 + sizeof version, 2, 0x7A);
    for (size_t i = 0; i + 1 < sizeof version; ++i) version_reply.u8(12 + i, static_cast<uint8_t>(version[i]));
    run({
        {"IP address, older: reply length - 14 bytes of text", kOlder, 502, ip_reply, Req(6, 502),
         [](std::string& o) {
             // Index 13 is the first place after the text's terminator and must still hold 'x'.
             char t[16];
             std::memset(t, 'x', sizeof t);
             const uint16_t s = kar_get_ipaddr(0, t);
             o = std::string(t, strnlen(t, sizeof t)) + "|" + show(static_cast<int>(t[13]));
             return s;
         },
         0, "192.168.5.11|120"},
        {"release version, older", kOlder, 210, version_reply, Req(6, 210),
         [](std::string& o) {
             // The version text has 11 characters and a zero, so index 12 is the first place the
             // copy must not reach.
             char t[100];
             std::memset(t, 'x', sizeof t);
             const uint16_t s = kar_get_release_version(0, t);
             o = std::string(t, strnlen(t, sizeof t)) + "|" + show(static_cast<int>(t[12]));
             return s;
         },
         0, "V7.1_P_2026|120"},
        {"algorithm version, newer: the whole 100-byte block", kNewer, 958, algorithm_reply, Req(6, 958),
         version_call(kar_get_traj_algorithm_version), 0, "TRAJ-9|120"},
        // A reply with no text is short: 18, the caller's buffer as it was. A newer card's text
        // shorter than the block is refused with 100, the buffer as it was too.
        {"release version, older: no text", kOlder, 210, Image(), Req(6, 210), version_call(kar_get_release_version),
         18, kUntouched},
        {"release version, newer: no text", kNewer, 210, Image(), Req(6, 210), version_call(kar_get_release_version),
         18, kUntouched},
        {"system version, newer: no text", kNewer, 1103, Image(), Req(6, 1103), version_call(kar_get_system_version),
         18, kUntouched},
        {"system version, older: no text", kOlder, 1103, Image().u16(12, 0x5A5A), Req(6, 1103),
         version_call(kar_get_system_version), 18, kUntouched},
        {"algorithm version, newer: no text", kNewer, 958, Image(), Req(6, 958),
         version_call(kar_get_traj_algorithm_version), 18, kUntouched},
        {"release version, newer: 20 bytes of a 100-byte block", kNewer, 210, Image().fill(12, 20, 0x41), Req(6, 210),
         version_call(kar_get_release_version), 100, kUntouched},
    });
}

// ---- RTCP model reads: the coordinate system at 6, the answer from 12 ----

TEST_F(ServiceReplies, RtcpModelReaders) {
    const std::vector<Case> cases = {
        {"kinematic type", kNewer, 2101, Image().u16(12, 0x8002).fill(14, 2, 0x44), Req(8, 2101).u16(6, 3),
         [](std::string& o) {
             // 0x8002 must print as 32770; a signed read would give -32766, and a 32-bit read
             // would pull in the 0x44 filler.
             uint16_t v = 0;
             const uint16_t s = kar_rtcp_get_kinematic_type(0, 3, &v);
             o = show(v);
             return s;
         },
         0, "32770"},
        {"vector a: three f64", kNewer, 2105, Image().f64(12, -1.25).f64(20, 2.5e10).f64(28, 0.125).fill(36, 2, 0x44),
         Req(8, 2105).u16(6, 1),
         [](std::string& o) {
             // 2.5e10 is too large for 32 bits, and the fourth place shows that the read ends
             // after three values.
             double v[4] = {9, 9, 9, 9};
             const uint16_t s = kar_rtcp_get_vector_a(0, 1, v);
             o = list(v, 4);
             return s;
         },
         0, "-1.25 25000000000 0.125 9"},
        {"tool length", kNewer, 2115, Image().f64(12, 123.0625).fill(20, 2, 0x44), Req(8, 2115).u16(6, 2),
         [](std::string& o) {
             double v = 0;
             const uint16_t s = kar_rtcp_get_tool_length(0, 2, &v);
             o = show(v);
             return s;
         },
         0, "123.0625"},
        {"workpiece mode: two words", kNewer, 2125, Image().u16(12, 0x0101).u16(14, 0x0202).fill(16, 2, 0x44),
         Req(8, 2125).u16(6, 4),
         [](std::string& o) {
             // The first word goes to the first output and the second to the next; the different
             // values 257 and 514 would reveal a swap.
             uint16_t e = 0, i = 0;
             const uint16_t s = kar_rtcp_get_workpiece_mode(0, 4, &e, &i);
             o = show(e, i);
             return s;
         },
         0, "257,514"},
        {"joint directions: counted i32 with the system as a byte", kNewer, 2113,
         Image().u32(12, 5).i32(16, 1).i32(20, -1).i32(24, 1).i32(28, -1).i32(32, 0x7FFFFFFF), Req(8, 2113).u8(6, 2),
         [](std::string& o) {
             // Unlike the other readers in this table, this reply starts with a count, so the
             // values begin at 16. The system number takes one byte of the request, and byte 7
             // stays unset. 0x7FFFFFFF shows the values are passed on unchanged.
             int32_t d[6] = {3, 3, 3, 3, 3, 3};
             const uint16_t s = kar_rtcp_get_joints_direction(0, 2, d);
             o = list(d, 6);
             return s;
         },
         0, "1 -1 1 -1 2147483647 3"},
    };
    run(cases);
}

// The transforms: the system and five f64 as words from 6, five f64 back from 12.
TEST_F(ServiceReplies, RtcpTransformsAndWorkpieceOffsets) {
    // Both transforms share this reply because their answers have the same layout. The five values
    // end at offset 52.
    Image five = Image().f64(12, -1.5).f64(20, 2.25).f64(28, 1e12).f64(36, -0.0625).f64(44, 360.5);
    Image seven = Image();
    // The values run from -100.5 at 12 to -94.5 at 60, each one apart, so a skipped or repeated
    // slot shows at once.
    for (size_t i = 0; i < 7; ++i) seven.f64(12 + 8 * i, -100.5 + static_cast<double>(i));
    run({
        {"forward transform", kNewer, 2120, five,
         Req(48, 2120).u16(6, 2).f64(8, 10.5).f64(16, -20.25).f64(24, 30.125).f64(32, 45.0).f64(40, -90.0),
         [](std::string& o) {
             // The request is 8 + 5 * 8 = 48 bytes: the system at 6, then the joints from 8 in
             // array order. The signs differ and the values are exact, so a changed order or a
             // lost sign fails the comparison.
             const double joints[5] = {10.5, -20.25, 30.125, 45.0, -90.0};
             double out[6] = {9, 9, 9, 9, 9, 9};
             const uint16_t s = kar_rtcp_kinematics_forward(0, 2, joints, out);
             o = list(out, 6);
             return s;
         },
         0, "-1.5 2.25 1000000000000 -0.0625 360.5 9"},
        {"inverse transform", kNewer, 2121, five,
         Req(48, 2121).u16(6, 1).f64(8, 1.0).f64(16, 2.0).f64(24, 3.0).f64(32, 4.0).f64(40, 5.0),
         [](std::string& o) {
             const double pos[5] = {1.0, 2.0, 3.0, 4.0, 5.0};
             double out[5] = {};
             const uint16_t s = kar_rtcp_kinematics_inverse(0, 1, pos, out);
             o = list(out, 5);
             return s;
         },
         0, "-1.5 2.25 1000000000000 -0.0625 360.5"},
        {"workpiece offset: system and index as words, seven f64", kNewer, 2127, seven,
         Req(10, 2127).u16(6, 3).u16(8, 0x0102),
         [](std::string& o) {
             // The index 0x0102 has two different bytes, so sending it as one byte or in the wrong
             // byte order changes the request.
             double out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
             const uint16_t s = kar_rtcp_get_workpiece_offset(0, 3, 0x0102, out);
             o = list(out, 8);
             return s;
         },
         0, "-100.5 -99.5 -98.5 -97.5 -96.5 -95.5 -94.5 9"},
    });
}

// ---- compensation reads ----

TEST_F(ServiceReplies, CompensationReaders) {
    const std::vector<Case> cases = {
        {"datasheet enable: the axis as an i32 at 8, the flag's low 16 bits", kOlder, 633,
         Image().u32(12, 2).i32(16, 0x00010005).i32(20, 0x00012345), Req(12, 633).i32(8, 3),
         [](std::string& o) {
             // Only the flag is cut: 0x00010005 becomes 5, while the second value keeps its full
             // 0x12345, or 74565.
             uint16_t e = 0;
             int32_t n = 0;
             const uint16_t s = kar_get_leadscrew_comp_datasheet_enable(0, 3, &e, &n);
             o = show(e, n);
             return s;
         },
         0, "5,74565"},
        {"datasheet enable: three values for two places", kOlder, 633, Image().u32(12, 3).fill(16, 12, 1),
         Req(12, 633).i32(8, 3),
         [](std::string& o) {
             // Too many values give status 2 here as in the trace configuration, but the outputs
             // are set to 0 instead of keeping their 7. Callers of the two exports see different
             // results for the same status.
             uint16_t e = 7;
             int32_t n = 7;
             const uint16_t s = kar_get_leadscrew_comp_datasheet_enable(0, 3, &e, &n);
             o = show(e, n);
             return s;
         },
         2, "0,0"},
        {"position calibration: settle time, enable, then the f64 band", kOlder, 635,
         Image().u32(12, 4).i32(16, 0x00010007).i32(20, 0x00020001).f64(24, -0.125), Req(12, 635).i32(8, 2),
         [](std::string& o) {
             // The reply carries the enable before the band, while the export takes the band
             // before the enable. The count is 4 because the f64 fills two 4-byte places after the
             // two integers. Time and enable keep their low 16 bits, 7 and 1.
             uint16_t t = 0, e = 0;
             double b = 0;
             const uint16_t s = kar_get_pos_calibrate_config(0, 2, &t, &b, &e);
             o = show(t, b, e);
             return s;
         },
         0, "7,-0.125,1"},
        {"2-D enable: mode at 12, enable at 14", kOlder, 897, Image().u16(12, 0x0302).u16(14, 0x0001),
         Req(8, 897).u16(6, 5),
         [](std::string& o) {
             uint16_t m = 0, e = 0;
             const uint16_t s = kar_get_leadscrew_comp_2D_enable(0, 5, &m, &e);
             o = show(m, e);
             return s;
         },
         0, "770,1"},
        {"2-D enable of a table", kOlder, 939, Image().u16(12, 0x0405).u16(14, 0x0607), Req(8, 939).u16(6, 9),
         [](std::string& o) {
             // The table form has the same reply layout as the form above but its own command,
             // 939. Here both words have a non-zero high byte, so a read of single bytes would
             // fail.
             uint16_t m = 0, e = 0;
             const uint16_t s = kar_get_leadscrew_comp_2D_enable_ex(0, 9, &m, &e);
             o = show(m, e);
             return s;
         },
         0, "1029,1543"},
        {"2-D angle of a table: axis at 12, words at 14 and 16, angle at 20, pairs from 28", kOlder, 937,
         Image()
             .u16(12, 0x0C0C)
             .u16(14, 0x0E0E)
             .u16(16, 0x1010)
             .u16(18, 0x4444)
             .f64(20, 45.5)
             .f64(28, -1.5)
             .f64(36, 2.25)
             .f64(44, -3.125)
             .f64(52, 4.0625),
         Req(8, 937).u16(6, 6),
         [](std::string& o) {
             // The reply has the angle ahead of the pairs, while the export takes it last. The
             // word at 18 is padding before the f64 at 20. The first pair comes from 28 and 36,
             // the second from 44 and 52.
             uint16_t axis = 0, two[2] = {};
             double a[2] = {}, b[2] = {}, angle = 0;
             const uint16_t s = kar_get_leadscrew_comp_2D_angle_unit_ex(0, 6, &axis, two, a, b, &angle);
             o = show(axis, two[0], two[1], angle, a[0], a[1], b[0], b[1]);
             return s;
         },
         0, "3084,3598,4112,45.5,-1.5,2.25,-3.125,4.0625"},
        {"index value of the older correction: the i32 at 16 over 1000, toward zero", kOlder, 188,
         Image().i32(12, 0x11111111).i32(16, -12345), Req(20, 188).u8(12, 2).i32(16, 7),
         [](std::string& o) {
             // -12345 / 1000 is -12.345 and must be cut to -12; rounding down would give -13. The
             // value at 12 is a decoy that the reader must skip. The request's arguments also
             // start later than usual, at 12 and 16.
             int32_t v = 0;
             const uint16_t s = kar_get_lsc_index_value(0, 2, 7, &v);
             o = show(v);
             return s;
         },
         0, "-12"},
    };
    run(cases);
}

}  // namespace MH_TEST_UNIT
}  // namespace
