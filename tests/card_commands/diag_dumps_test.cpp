// The diagnosis records of the card and their text dumps: exact request bytes, the printed text of
// each record kind (the writer's time stamp is not part of the captured debugger output), and the
// print rules on failure.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "card/diag_model.h"
#include "card_commands/diag_records.h"
#include "platform/debug_output.h"
#include "support/card_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::test::le16;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture for the dump tests. The simulated firmware answers from diag_ unless a test scripts a
// reply of its own, and the debug output is gathered in printed_. A test makes a call, then
// compares request_bytes() and text() with what it expects.
class DiagDumps : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        // The base goes first, because the next line attaches the model to the firmware that the
        // base provides.
        SimCardTest::SetUp();
        diag_.attach(firmware());
        // The lambda keeps a pointer to this fixture, so the capture must not outlive the test;
        // TearDown replaces it.
        mh::platform::set_debug_output_capture([this](std::string_view t) { printed_.emplace_back(t); });
    }
    void TearDown() override {
        // An empty function takes the place of the lambda before the fixture and its printed_ are
        // destroyed.
        mh::platform::set_debug_output_capture({});
        SimCardTest::TearDown();
    }
    // Joins the captured pieces with nothing between them, so the expected strings do not depend
    // on how many output calls a dump is split into. It covers everything since the last
    // printed_.clear(), which is why tests with several dumps clear in between.
    std::string text() const {
        std::string all;
        for (const auto& p : printed_) all += p;
        return all;
    }
    // Returns a copy of the latest request. The expected vectors below take bytes 4 and 5 from the
    // request itself, so those two bytes are not checked.
    std::vector<uint8_t> request_bytes() { return last_request().bytes; }

    mh::sim::DiagModel diag_;
    std::vector<std::string> printed_;
};

// Reply data laid out by hand: `at` is the byte offset in the reply (data starts at 12), as in
// the record tables; unlisted bytes hold 0x5A so a reader that strays shows it.
class HandReply {
public:
    // reply_length counts the 12 header bytes and must be at least 12, or the subtraction wraps.
    explicit HandReply(size_t reply_length) : data_(reply_length - 12, 0x5A) {}
    // Copies v in host byte order, with its width set by T, so callers name T to match the field.
    // There is no range check: `at` must be 12 or more and `at + sizeof v` must not pass the reply
    // length. Returns *this so that puts can be chained.
    template <class T>
    HandReply& put(size_t at, T v) {
        std::memcpy(data_.data() + (at - 12), &v, sizeof v);
        return *this;
    }
    // Lets a HandReply stand where script_once wants its data bytes. It gives a copy, so a test
    // may change the object afterwards and script it again.
    operator std::vector<uint8_t>() const { return data_; }  // NOLINT(google-explicit-constructor)

private:
    std::vector<uint8_t> data_;
};

// Expected dump for axis 3: the fields count up from 301 in record order, so a swapped pair shows
// at once. The last four break the pattern: they run 37, 38, -39, -40 in byte order, but the text
// prints the signed bytes before the unsigned ones. The missing spaces before running and
// motion_enable belong to the text.
const char kDebugState3[] =
    "\r\nrunning=301;\r\n prepare_to_run=302;\r\n axis_in_use=303;\r\n mode=304;\r\n plan_done=305;\r\n"
    "motion_enable=306;\r\n start=307;\r\n done=308;\r\n running_phase=309;\r\n running_times=310;\r\n"
    " vp_init=311;\r\n change_done=312;\r\n pos_change_flag=313;\r\n vel_latch=314;\r\n pos=315;\r\n vel=316;\r\n"
    " param1_32=317;\r\n param2_32=318;\r\n param3_32=319;\r\n param4_32=320;\r\n param5_32=321;\r\n"
    " param1_u32=322;\r\n param2_u32=323;\r\n param3_u32=324;\r\n param4_u32=325;\r\n param5_u32=326;\r\n"
    " param1_16=327;\r\n param2_16=328;\r\n param3_16=329;\r\n param4_16=330;\r\n param5_16=331;\r\n"
    " param1_u16=332;\r\n param2_u16=333;\r\n param3_u16=334;\r\n param4_u16=335;\r\n param5_u16=336;\r\n"
    " param1_8=-39;\r\n param2_8=-40;\r\n param1_u8=37;\r\n param2_u8=38;\r\n";

// A format string with one placeholder, m_done, the only value that the tests vary. Spelling and
// spacing are compared byte for byte with the output.
const char kListRecord[] =
    "\r\n after m_start=0;\r\n m_done=%d;\r\n m_runcycle=10;\r\n m_active_index=20;\r\n m_seg_state=30;\r\n"
    " m_type=40;\r\n m_reqvel=50;\r\n m_tartet=60;\r\n aborting=70;\r\n progress=80;\r\n stopreason=90;\r\n"
    " list_state=100;\r\n has_paused=110;\r\n pausing=120;\r\n list_speed=130;\r\n Dvalid_flag=140;\r\n"
    " Dcount=150;\r\n Dtype=160;\r\n";

const char kCamRecord[] =
    "\r\n  m_camp_finished=11;\r\n m_cam_action=12;\r\n m_cam_rev=13;\r\n m_cam_pos_1=14;\r\n"
    " m_cam_pos_2=15;\r\n m_cam_pos_3=16;\r\n m_cam_pos_4=17;\r\n m_cam_pos_5=18;\r\n";

// Fills m_done into kListRecord. The buffer is well above the length of the text; snprintf would
// cut a longer one and the comparison would then fail.
std::string list_record(int done) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, kListRecord, done);
    return buf;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(DiagDumps, AxisDebugStatePrintedAndCopiedAtItsOwnPlaces) {
    // Four spare bytes behind the record serve as a guard against writing too far.
    std::array<uint8_t, kAxisDebugRecordBytes + 4> record{};
    // With 0xEE everywhere, bytes the call leaves alone can be told from copied ones, both in the
    // header part and behind the record.
    record.fill(0xEE);
    ASSERT_EQ(Diag_GetAxisDebugState(card(), 3, record.data()), 0);
    // Length 8, then command 0x022D with its low byte first, and axis 3 at byte 6.
    EXPECT_EQ(request_bytes(), (std::vector<uint8_t>{8, 0, 0x2D, 0x02, request_bytes()[4], request_bytes()[5], 3, 0}));
    EXPECT_EQ(text(), kDebugState3);
    EXPECT_EQ(le16({record.begin(), record.end()}, 2), 0xEEEE);  // the reply's header is not copied
    EXPECT_EQ(le16({record.begin(), record.end()}, 12), 301);
    // Byte 119 is the second signed byte. Without the cast, -40 (0xD8) would compare as 216.
    EXPECT_EQ(static_cast<int8_t>(record[119]), -40);
    EXPECT_EQ(record[kAxisDebugRecordBytes], 0xEE);  // nothing past the record
}

TEST_F(DiagDumps, HandLaidMotionDataBlock) {
    // 48 bytes are the header, a u16 at 12, two bytes of padding and eight i32 fields from 16 to
    // 47. The padding keeps 0x5A, so a block number read as four bytes would come out wrong. Each
    // field has its own value, and the signs and the i32 extremes show any loss of width.
    HandReply reply(48);
    reply.put<uint16_t>(12, 0xFFFF)
        .put<int32_t>(16, 1001)
        .put<int32_t>(20, -2002)
        .put<int32_t>(24, 3003000)
        .put<int32_t>(28, -4004)
        .put<int32_t>(32, 0x7FFFFFFF)
        .put<int32_t>(36, -6006)
        .put<int32_t>(40, 7007)
        .put<int32_t>(44, INT32_MIN);
    // Status 0 with the hand-laid bytes; this scripted answer takes the place of the model's for
    // the next such request.
    firmware().script_once(kCmdMotionDataRecord, {0, reply});
    MotionDataBlock block{};
    ASSERT_EQ(Diag_GetMotionDataRecord(card(), &block), 0);
    // The request is the bare six-byte header: the command takes no arguments.
    EXPECT_EQ(request_bytes(), (std::vector<uint8_t>{6, 0, 145, 0, request_bytes()[4], request_bytes()[5]}));
    // 0xFFFF in the reply is the mark of the last block.
    EXPECT_EQ(block.block_num, kLastMotionBlock);
    EXPECT_EQ(block.time, 1001);
    EXPECT_EQ(block.command_pos, -2002);
    EXPECT_EQ(block.command_vel, 3003000);
    EXPECT_EQ(block.command_acc, -4004);
    EXPECT_EQ(block.fpga_pos, 0x7FFFFFFF);
    EXPECT_EQ(block.fpga_vel, -6006);
    EXPECT_EQ(block.encoder_pos, 7007);
    EXPECT_EQ(block.error_pos, INT32_MIN);
    // A reply that ends inside ErrorPos is refused and the block left as it was.
    firmware().script_once(kCmdMotionDataRecord, {0, std::vector<uint8_t>(34, 1)});
    // 34 data bytes make a reply of 46, two short of the 48 needed. The bytes are all 1, so a
    // partly filled block would show time as 0x01010101 and not 1001.
    EXPECT_EQ(Diag_GetMotionDataRecord(card(), &block), mh::card::kCardBadReplyLength);
    EXPECT_EQ(block.time, 1001);
}

TEST_F(DiagDumps, HandLaidTraceSamples) {
    // Older form: count at 12, the extra i32 at 16, first values from 20, second values from 60.
    HandReply older(100);
    older.put<int32_t>(12, 3).put<int32_t>(16, -77);
    // Ten values each: the first series fills 20 to 59 and the second 60 to 99, the end of the
    // reply. The reply holds all ten even when its count is lower, so the reader has to go by the
    // count.
    for (int32_t i = 0; i < 10; ++i) older.put<int32_t>(20 + 4 * i, -1000 - i).put<int32_t>(60 + 4 * i, 2000 + i);
    firmware().script_once(kCmdTraceData, {0, older});
    double first[10], second[10];
    // 0.5 cannot come from an integer sample, so a slot that still holds it was not written.
    std::fill(std::begin(first), std::end(first), 0.5);
    std::fill(std::begin(second), std::end(second), 0.5);
    int32_t count = 0, extra = 0;
    ASSERT_EQ(Diag_ReadTraceData(card(), 4, 9, &count, first, second, &extra), 0);
    // The two arguments, 4 and 9, travel as single bytes at 6 and 7.
    EXPECT_EQ(request_bytes(), (std::vector<uint8_t>{8, 0, 191, 0, request_bytes()[4], request_bytes()[5], 4, 9}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(extra, -77);
    EXPECT_EQ(first[0], -1000.0);
    EXPECT_EQ(first[2], -1002.0);
    // The reply does hold -1003 here, but the count of 3 ends the copy before it.
    EXPECT_EQ(first[3], 0.5);
    EXPECT_EQ(second[2], 2002.0);
    EXPECT_EQ(second[3], 0.5);
    // A count above ten copies ten; either array may be absent.
    older.put<int32_t>(12, 12);
    // The earlier reply was a copy, so raising the count in `older` affects only this second one.
    firmware().script_once(kCmdTraceData, {0, older});
    ASSERT_EQ(Diag_ReadTraceData(card(), 4, 9, &count, nullptr, second, &extra), 0);
    // Here the returned count is itself cut to ten, unlike the newer form below, which hands back
    // the card's own count.
    EXPECT_EQ(count, 10);
    EXPECT_EQ(second[9], 2009.0);

    // Newer form: request +6 u8, +7 u32 capacity; reply count at 12, 16-byte records from 16.
    HandReply newer(16 + 16 * 5);
    newer.put<int32_t>(12, 5);
    for (uint32_t i = 0; i < 5; ++i) {
        // The top bit is set on purpose: read as signed, the first value would be -268435456 and
        // not 4026531840. The three floats that follow are exact in binary, so the results can be
        // compared with plain equality.
        newer.put<uint32_t>(16 + 16 * i, 0xF0000000u + i)
            .put<float>(20 + 16 * i, -1.25f * static_cast<float>(i + 1))
            .put<float>(24 + 16 * i, 2.5f + static_cast<float>(i))
            .put<float>(28 + 16 * i, 0.125f * static_cast<float>(i + 1));
    }
    firmware().script_once(kCmdTraceData, {0, newer});
    // One slot more than the capacity of 3 passed below, so index 3 of each array acts as a guard.
    double w[4], a[4], b[4], c[4];
    for (double* arr : {w, a, b, c}) std::fill(arr, arr + 4, 0.5);
    count = 0;
    ASSERT_EQ(Diag_ReadTraceDataFloat(card(), 2, 3, w, a, b, c, &count), 0);
    // The u32 capacity starts at the odd offset 7, directly behind the byte 2, and fills bytes 7
    // to 10; byte 11 stays zero.
    EXPECT_EQ(request_bytes(),
              (std::vector<uint8_t>{12, 0, 191, 0, request_bytes()[4], request_bytes()[5], 2, 3, 0, 0, 0, 0}));
    EXPECT_EQ(count, 5);  // the card's count, though three were copied
    EXPECT_EQ(w[0], 4026531840.0);
    EXPECT_EQ(w[2], 4026531842.0);
    EXPECT_EQ(a[2], -3.75);
    EXPECT_EQ(b[1], 3.5);
    EXPECT_EQ(c[2], 0.375);
    EXPECT_EQ(w[3], 0.5);
    EXPECT_EQ(c[3], 0.5);
}

TEST_F(DiagDumps, HandLaidAxisDebugStateSignsAndWidths) {
    HandReply reply(120);
    // Nine u16 fields from 12 to 28, each holding 0x8000 plus its own offset. The value names the
    // place it was read from, and a signed read would turn it negative: running at 12 is 0x800C,
    // printed as 32780.
    for (size_t at = 12; at < 30; at += 2) reply.put<uint16_t>(at, static_cast<uint16_t>(0x8000 + at));
    // Bytes 30 and 31 are skipped and keep 0x5A, so running_times must be read from 32 and not
    // straight after running_phase. The same gap comes at 42, before vel_latch at 44.
    reply.put<int32_t>(32, -100000).put<uint16_t>(36, 36).put<uint16_t>(38, 38).put<uint16_t>(40, 40);
    reply.put<int32_t>(44, -44).put<int32_t>(48, 480000).put<int32_t>(52, -52);
    // Five parameters in each of four kinds, with k as the index within a kind. The dump prints
    // the u32 kind with a sign, so 0xFFFFFFF0 appears as -16, while the u16 kind stays unsigned
    // and 0xF000 appears as 61440.
    for (size_t k = 0; k < 5; ++k) {
        reply.put<int32_t>(56 + 4 * k, -static_cast<int32_t>(560 + k));
        reply.put<uint32_t>(76 + 4 * k, 0xFFFFFFF0u + static_cast<uint32_t>(k));
        reply.put<int16_t>(96 + 2 * k, static_cast<int16_t>(-960 - static_cast<int>(k)));
        reply.put<uint16_t>(106 + 2 * k, static_cast<uint16_t>(0xF000 + k));
    }
    // The unsigned pair lies at 116 and 117 and the signed pair at 118 and 119. 0xFE must print as
    // 254 and -128 must keep its sign.
    reply.put<uint8_t>(116, 0xFE).put<uint8_t>(117, 0x7F).put<int8_t>(118, -128).put<int8_t>(119, 1);
    firmware().script_once(kCmdAxisDebugState, {0, reply});
    std::array<uint8_t, kAxisDebugRecordBytes> record{};
    ASSERT_EQ(Diag_GetAxisDebugState(card(), 6, record.data()), 0);
    const std::string t = text();
    // For most of the parameter groups the first and last members stand for the rest. The leading
    // space keeps " done=" from matching inside plan_done, and the closing semicolon keeps a value
    // such as 1 from matching the start of a longer number.
    for (const char* field :
         {"\r\nrunning=32780;", " done=32794;",         " running_phase=32796;", " running_times=-100000;",
          " vp_init=36;",       " pos_change_flag=40;", " vel_latch=-44;",       " pos=480000;",
          " vel=-52;",          " param1_32=-560;",     " param5_32=-564;",      " param1_u32=-16;",
          " param5_u32=-12;",   " param1_16=-960;",     " param5_16=-964;",      " param1_u16=61440;",
          " param5_u16=61444;", " param1_8=-128;",      " param2_8=1;",          " param1_u8=254;",
          " param2_u8=127;"}) {
        EXPECT_NE(t.find(field), std::string::npos) << field;
    }
    // The whole data part is compared, padding included: the copy is raw, and reply offset 12
    // lands at record offset 12.
    const std::vector<uint8_t> data = reply;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), record.begin() + 12));
}

TEST_F(DiagDumps, HandLaidPlannedMoveAndSegmentRecords) {
    // The last field, twelve u16 from 356, ends exactly at 380.
    HandReply plan(380);
    // Byte order differs from print order: the 8 at 14 is planState, printed last, while 9 and 10
    // at 16 and 18 are Crd_ID and axis_num.
    plan.put<uint16_t>(12, 7).put<uint16_t>(14, 8).put<uint16_t>(16, 9).put<uint16_t>(18, 10);
    plan.put<int32_t>(20, -20).put<int32_t>(24, 24).put<int32_t>(28, 28).put<int32_t>(32, 32);
    plan.put<int32_t>(36, 36).put<int32_t>(40, 40).put<int32_t>(44, -44);
    // Three arrays of twelve: positions to reach from 48, start positions from 144 and the axis
    // map from 356, far behind the other two.
    for (size_t i = 0; i < 12; ++i) {
        plan.put<double>(48 + 8 * i, 0.25 + static_cast<double>(i));
        plan.put<double>(144 + 8 * i, -0.5 - static_cast<double>(i));
        plan.put<uint16_t>(356 + 2 * i, static_cast<uint16_t>(40 + i));
    }
    // Fourteen doubles, each holding its own offset plus 0.125, so the text shows where a value
    // came from: Start_Vel=240.125 was read at 240.
    for (size_t at = 240; at < 352; at += 8) plan.put<double>(at, static_cast<double>(at) + 0.125);
    plan.put<int32_t>(352, -352);
    firmware().script_once(kCmdDiagnosisRecord, {0, plan});
    ASSERT_EQ(MSetting_Get_Diagnosis_Record_Data(card(), 3), 0);
    // axis_num is 10, yet all twelve entries of each array are printed; the count does not shorten
    // the lists.
    EXPECT_EQ(text(),
              " data     3\r\n "
              " InpolMode=7 ,Mark=-20\r\n"
              " command_set_params:\r\n"
              " Crd_ID=9 ,axis_num=10,axisnum_map=40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51\r\n"
              " Aim_position=0.250000, 1.250000, 2.250000, 3.250000, 4.250000, 5.250000, 6.250000, 7.250000, "
              "8.250000, 9.250000, 10.250000, 11.250000\r\n"
              " Start_Position=-0.500000, -1.500000, -2.500000, -3.500000, -4.500000, -5.500000, -6.500000, "
              "-7.500000, -8.500000, -9.500000, -10.500000, -11.500000\r\n"
              " Start_Vel=240.125000, Steady_Vel=248.125000, End_Vel=256.125000, Acc_Time=28, Dec_Time=32\r\n"
              " plan_params:\r\n"
              " real_acc=264.125000, real_dec=272.125000, acc_num=36, dec_num=40, con_num=-44\r\n"
              " start_vel=280.125000, end_vel=288.125000, target_vel=296.125000, length_acc=304.125000, "
              "length_dec=312.125000, length_total=320.125000\r\n"
              " cur_run_params:\r\n"
              " CurAcc=328.125000, CurVel=336.125000, CurCnt=-352, Runing_Mark=24, CurLength=344.125000, "
              "planState=8\r\n");

    printed_.clear();
    HandReply count(20);
    // The count is at 16 and not at 12, where the filler stays. Four different bytes reveal a
    // wrong byte order or a narrower read.
    count.put<int32_t>(16, 0x01020304);
    firmware().script_once(kCmdDiagnosisLog, {0, count});
    int32_t n = 0;
    // Count and records share one command. The word at request offset 8 tells them apart: 0 asks
    // for the count, a higher number for that record.
    ASSERT_EQ(Diag_GetDiagnosisLogCount(card(), kCmdDiagnosisLog, 2, &n), 0);
    EXPECT_EQ(n, 0x01020304);
    EXPECT_EQ(request_bytes(),
              (std::vector<uint8_t>{10, 0, 0x2A, 0x23, request_bytes()[4], request_bytes()[5], 2, 0, 0, 0}));

    HandReply seg(168);
    seg.put<int32_t>(12, -12);
    // Each double is a quarter of its offset, from 4.0 at 16 to 30.0 at 120, so a shifted read
    // gives a different number in the text.
    for (size_t at = 16; at < 128; at += 8) seg.put<double>(at, static_cast<double>(at) / 4.0);
    seg.put<int32_t>(128, 128).put<int32_t>(132, -132).put<int32_t>(136, 136).put<int32_t>(140, -140);
    // The i16 at 144 is followed by two bytes of padding, which puts the double at 148, not a
    // multiple of eight. The i16 at 160 has the same padding before the i32 at 164.
    seg.put<int16_t>(144, -144).put<double>(148, -1.5).put<int32_t>(156, 156).put<int16_t>(160, -160);
    seg.put<int32_t>(164, 164);
    firmware().script_once(kCmdDiagnosisLog, {0, seg});
    ASSERT_EQ(Diag_PrintDiagnosisLogRecord(card(), kCmdDiagnosisLog, 2, 5), 0);
    // printed_ was last cleared before the count was read, so this match also shows that reading
    // the count prints nothing.
    EXPECT_EQ(text(),
              " crd = 2\r\n "
              " dataId = 5, line_type = -12\r\n "
              " vs=4.000000, feedrate=6.000000, ve=8.000000, acc_time=10.000000, dec_time=12.000000, "
              "length=14.000000\r\n"
              " act_vs=16.000000, act_feedrate=18.000000, act_ve=20.000000\r\n"
              " act_acc=22.000000, act_dec=24.000000, act_length=26.000000\r\n"
              " remain_length=28.000000, cut_length=30.000000\r\n"
              " t1=128, t2=-132, t3=136, sum=-140\r\n"
              " io_mode=-144, io_val=-1.500000, out_port=156, out_level=-160, reverse_time=164\r\n");
}

TEST_F(DiagDumps, AxisDebugStateNotPrintedOnFailureAndNeedsARecord) {
    // Taken before the call with a null record, to show that it is refused with 2 before anything
    // is sent.
    const size_t before = firmware().request_count();
    EXPECT_EQ(Diag_GetAxisDebugState(card(), 0, nullptr), 2);
    EXPECT_EQ(firmware().request_count(), before);
    firmware().script_once(kCmdAxisDebugState, {7, {}});
    uint8_t record[kAxisDebugRecordBytes] = {};
    // The card's status comes back unchanged, even though the reply has no data.
    EXPECT_EQ(Diag_GetAxisDebugState(card(), 0, record), 7);
    EXPECT_EQ(text(), "");
}

TEST_F(DiagDumps, ListAndCamRecordsPrintedWhateverTheStatus) {
    struct Case {
        bool list;
        int16_t done;
        uint16_t status;
        std::string expected;
    };
    // This line has no line break at its end, so in the second case the output stops right after
    // the status.
    const std::string error_line = "COMMAND_ID_Get_diagnoseData id: 208,  return err:1";
    const Case cases[] = {
        {true, 0, 0, list_record(0)},
        // m_done shares its bytes with the reply's status: a finished list reads as status 1.
        {true, 1, 1, list_record(1) + error_line},
        {false, 0, 0, kCamRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list ? "list" : "cam");
        printed_.clear();
        // Set for the cam case too, where it puts the model back to 0 after the finished list.
        diag_.set_list_done(c.done);
        EXPECT_EQ(c.list ? Diag_ReadListDiagnoseData(card()) : Diag_ReadCamDiagnoseData(card()), c.status);
        // Both records are asked for with the same command; the length word of the request
        // differs, 60 for the list and 44 for the cam.
        EXPECT_EQ(le16(request_bytes(), 0), c.list ? 60 : 44);
        EXPECT_EQ(le16(request_bytes(), 2), kCmdDiagnoseData);
        EXPECT_EQ(text(), c.expected);
    }
    // A reply without the record prints no record (nothing to print), only the error line; a
    // status-0 reply short of it fails with 18.
    struct Short {
        bool list;
        // What the card answers, while `status` below is what the call must return.
        uint16_t card_status;
        size_t data_bytes;
        uint16_t status;
    };
    // A card error is returned as it is, even with no data: 5 and 7 are not turned into 18. With
    // status 0 the length decides: 31 data bytes plus the header make 43, one below the 44 in the
    // cam request's length word.
    const Short shorts[] = {
        {false, 5, 0, 5}, {false, 0, 0, 18}, {false, 0, 31, 18}, {true, 0, 45, 18}, {true, 7, 0, 7},
    };
    for (const Short& c : shorts) {
        SCOPED_TRACE(c.data_bytes);
        printed_.clear();
        firmware().script_once(kCmdDiagnoseData, {c.card_status, std::vector<uint8_t>(c.data_bytes, 0x11)});
        EXPECT_EQ(c.list ? Diag_ReadListDiagnoseData(card()) : Diag_ReadCamDiagnoseData(card()), c.status);
        EXPECT_EQ(text(), "COMMAND_ID_Get_diagnoseData id: 208,  return err:" + std::to_string(c.status));
    }
}

TEST_F(DiagDumps, PlannedMoveRecordToTheDiagnosisLog) {
    ASSERT_EQ(MSetting_Get_Diagnosis_Record_Data(card(), 2), 0);
    const std::vector<uint8_t> req = request_bytes();
    EXPECT_EQ(req.size(), 10u);
    EXPECT_EQ(le16(req, 2), kCmdDiagnosisRecord);
    EXPECT_EQ(le16(req, 6), 2);
    EXPECT_EQ(le16(req, 8), 2);
    // These values come from the model, not from a hand-laid reply. The first start position
    // prints as -0.000000 because printf keeps the sign of a negative zero, so the minus belongs
    // to the expected text.
    EXPECT_EQ(text(),
              " data     2\r\n "
              " InpolMode=3 ,Mark=21\r\n"
              " command_set_params:\r\n"
              " Crd_ID=5 ,axis_num=6,axisnum_map=0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11\r\n"
              " Aim_position=2.000000, 2.500000, 3.000000, 3.500000, 4.000000, 4.500000, 5.000000, 5.500000, "
              "6.000000, 6.500000, 7.000000, 7.500000\r\n"
              " Start_Position=-0.000000, -0.250000, -0.500000, -0.750000, -1.000000, -1.250000, -1.500000, "
              "-1.750000, -2.000000, -2.250000, -2.500000, -2.750000\r\n"
              " Start_Vel=1.500000, Steady_Vel=2.500000, End_Vel=3.500000, Acc_Time=23, Dec_Time=24\r\n"
              " plan_params:\r\n"
              " real_acc=4.500000, real_dec=5.500000, acc_num=25, dec_num=26, con_num=27\r\n"
              " start_vel=6.500000, end_vel=7.500000, target_vel=8.500000, length_acc=9.500000, "
              "length_dec=10.500000, length_total=11.500000\r\n"
              " cur_run_params:\r\n"
              " CurAcc=12.500000, CurVel=13.500000, CurCnt=14, Runing_Mark=22, CurLength=14.500000, planState=4\r\n");

    printed_.clear();
    // Makes the model answer record 4 with status 6. The error line then stands in place of the
    // whole dump and, unlike the one for the list and cam records, ends with a line break.
    diag_.fail_record(4, 6);
    EXPECT_EQ(MSetting_Get_Diagnosis_Record_Data(card(), 4), 6);
    EXPECT_EQ(text(), "MSetting_Get_Diagnosis_Record_Data, para id: 4, return err:6\r\n");
}

TEST_F(DiagDumps, SegmentLogCountAndRecords) {
    diag_.set_segment_count(2);
    // Starts at a value the model does not return, so the check shows that the count was written.
    int32_t count = -1;
    ASSERT_EQ(Diag_GetDiagnosisLogCount(card(), kCmdDiagnosisLog, 1, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(request_bytes()[6], 1);
    // Record number 0 is the request for the count; the read of record 2 below puts 2 in the same
    // word.
    EXPECT_EQ(le16(request_bytes(), 8), 0);

    ASSERT_EQ(Diag_PrintDiagnosisLogRecord(card(), kCmdDiagnosisLog, 1, 2), 0);
    EXPECT_EQ(le16(request_bytes(), 0), 10);
    EXPECT_EQ(le16(request_bytes(), 8), 2);
    EXPECT_EQ(text(),
              " crd = 1\r\n "
              " dataId = 2, line_type = 12\r\n "
              " vs=2.000000, feedrate=2.125000, ve=2.250000, acc_time=2.375000, dec_time=2.500000, length=2.625000\r\n"
              " act_vs=2.750000, act_feedrate=2.875000, act_ve=3.000000\r\n"
              " act_acc=3.125000, act_dec=3.250000, act_length=3.375000\r\n"
              " remain_length=3.500000, cut_length=3.625000\r\n"
              " t1=200, t2=201, t3=202, sum=203\r\n"
              " io_mode=3, io_val=2.500000, out_port=12, out_level=1, reverse_time=40\r\n");

    // A failed segment read prints nothing; the count is left alone on failure.
    printed_.clear();
    // The model holds two segments, so record 3 fails with status 1.
    EXPECT_EQ(Diag_PrintDiagnosisLogRecord(card(), kCmdDiagnosisLog, 1, 3), 1);
    // Record 0 is the count request, so this makes the count itself fail with 8.
    diag_.fail_record(0, 8);
    EXPECT_EQ(Diag_GetDiagnosisLogCount(card(), kCmdDiagnosisLog, 1, &count), 8);
    EXPECT_EQ(count, 2);
    // Holds for both failed calls: neither writes an error line, unlike the planned move record.
    EXPECT_EQ(text(), "");
}
}  // namespace MH_TEST_UNIT
}  // namespace
