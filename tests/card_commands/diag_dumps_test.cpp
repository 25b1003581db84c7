// The diagnosis records of the card and their text dumps: exact request bytes, the printed text of
// each record kind (the writer's time stamp is not part of the captured debugger output), and the
// print rules on failure.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "card/diag_model.h"
#include "card_access/svc_sim_card.h"
#include "card_commands/diag_records.h"
#include "platform/debug_output.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::test::le16;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class DiagDumps : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        SimCardTest::SetUp();
        diag_.attach(firmware());
        mh::platform::set_debug_output_capture([this](std::string_view t) { printed_.emplace_back(t); });
    }
    void TearDown() override {
        mh::platform::set_debug_output_capture({});
        SimCardTest::TearDown();
    }
    std::string text() const {
        std::string all;
        for (const auto& p : printed_) all += p;
        return all;
    }
    std::vector<uint8_t> request_bytes() { return last_request().bytes; }

    mh::sim::DiagModel diag_;
    std::vector<std::string> printed_;
};

const char kDebugState3[] =
    "\r\nrunning=301;\r\n prepare_to_run=302;\r\n axis_in_use=303;\r\n mode=304;\r\n plan_done=305;\r\n"
    "motion_enable=306;\r\n start=307;\r\n done=308;\r\n running_phase=309;\r\n running_times=310;\r\n"
    " vp_init=311;\r\n change_done=312;\r\n pos_change_flag=313;\r\n vel_latch=314;\r\n pos=315;\r\n vel=316;\r\n"
    " param1_32=317;\r\n param2_32=318;\r\n param3_32=319;\r\n param4_32=320;\r\n param5_32=321;\r\n"
    " param1_u32=322;\r\n param2_u32=323;\r\n param3_u32=324;\r\n param4_u32=325;\r\n param5_u32=326;\r\n"
    " param1_16=327;\r\n param2_16=328;\r\n param3_16=329;\r\n param4_16=330;\r\n param5_16=331;\r\n"
    " param1_u16=332;\r\n param2_u16=333;\r\n param3_u16=334;\r\n param4_u16=335;\r\n param5_u16=336;\r\n"
    " param1_8=-39;\r\n param2_8=-40;\r\n param1_u8=37;\r\n param2_u8=38;\r\n";

const char kListRecord[] =
    "\r\n after m_start=0;\r\n m_done=%d;\r\n m_runcycle=10;\r\n m_active_index=20;\r\n m_seg_state=30;\r\n"
    " m_type=40;\r\n m_reqvel=50;\r\n m_tartet=60;\r\n aborting=70;\r\n progress=80;\r\n stopreason=90;\r\n"
    " list_state=100;\r\n has_paused=110;\r\n pausing=120;\r\n list_speed=130;\r\n Dvalid_flag=140;\r\n"
    " Dcount=150;\r\n Dtype=160;\r\n";

const char kCamRecord[] =
    "\r\n  m_camp_finished=11;\r\n m_cam_action=12;\r\n m_cam_rev=13;\r\n m_cam_pos_1=14;\r\n"
    " m_cam_pos_2=15;\r\n m_cam_pos_3=16;\r\n m_cam_pos_4=17;\r\n m_cam_pos_5=18;\r\n";

std::string list_record(int done) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, kListRecord, done);
    return buf;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(DiagDumps, AxisDebugStatePrintedAndCopiedFromTheFirstByte) {
    std::array<uint8_t, kAxisDebugRecordBytes + 4> record{};
    record.fill(0xEE);
    ASSERT_EQ(Diag_GetAxisDebugState(card(), 3, record.data()), 0);
    EXPECT_EQ(request_bytes(), (std::vector<uint8_t>{8, 0, 0x2D, 0x02, request_bytes()[4], request_bytes()[5], 3, 0}));
    EXPECT_EQ(text(), kDebugState3);
    EXPECT_EQ(le16({record.begin(), record.end()}, 2), kCmdAxisDebugState);  // header copied too
    EXPECT_EQ(le16({record.begin(), record.end()}, 12), 301);
    EXPECT_EQ(static_cast<int8_t>(record[119]), -40);
    EXPECT_EQ(record[kAxisDebugRecordBytes], 0xEE);  // nothing past the record
}

TEST_F(DiagDumps, AxisDebugStateNotPrintedOnFailureAndNeedsARecord) {
    const size_t before = firmware().request_count();
    EXPECT_EQ(Diag_GetAxisDebugState(card(), 0, nullptr), 2);
    EXPECT_EQ(firmware().request_count(), before);
    firmware().script_once(kCmdAxisDebugState, {7, {}});
    uint8_t record[kAxisDebugRecordBytes] = {};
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
        diag_.set_list_done(c.done);
        EXPECT_EQ(c.list ? Diag_ReadListDiagnoseData(card()) : Diag_ReadCamDiagnoseData(card()), c.status);
        EXPECT_EQ(le16(request_bytes(), 0), c.list ? 60 : 44);
        EXPECT_EQ(le16(request_bytes(), 2), kCmdDiagnoseData);
        EXPECT_EQ(text(), c.expected);
    }
    printed_.clear();
    firmware().script_once(kCmdDiagnoseData, {5, {}});
    EXPECT_EQ(Diag_ReadCamDiagnoseData(card()), 5);
    EXPECT_EQ(text(),
              "\r\n  m_camp_finished=0;\r\n m_cam_action=0;\r\n m_cam_rev=0;\r\n m_cam_pos_1=0;\r\n"
              " m_cam_pos_2=0;\r\n m_cam_pos_3=0;\r\n m_cam_pos_4=0;\r\n m_cam_pos_5=0;\r\n"
              "COMMAND_ID_Get_diagnoseData id: 208,  return err:5");
}

TEST_F(DiagDumps, PlannedMoveRecordToTheDiagnosisLog) {
    ASSERT_EQ(MSetting_Get_Diagnosis_Record_Data(card(), 2), 0);
    const std::vector<uint8_t> req = request_bytes();
    EXPECT_EQ(req.size(), 10u);
    EXPECT_EQ(le16(req, 2), kCmdDiagnosisRecord);
    EXPECT_EQ(le16(req, 6), 2);
    EXPECT_EQ(le16(req, 8), 2);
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
    diag_.fail_record(4, 6);
    EXPECT_EQ(MSetting_Get_Diagnosis_Record_Data(card(), 4), 6);
    EXPECT_EQ(text(), "MSetting_Get_Diagnosis_Record_Data, para id: 4, return err:6\r\n");
}

TEST_F(DiagDumps, SegmentLogCountAndRecords) {
    diag_.set_segment_count(2);
    int32_t count = -1;
    ASSERT_EQ(Diag_GetDiagnosisLogCount(card(), kCmdDiagnosisLog, 1, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(request_bytes()[6], 1);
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
    EXPECT_EQ(Diag_PrintDiagnosisLogRecord(card(), kCmdDiagnosisLog, 1, 3), 1);
    diag_.fail_record(0, 8);
    EXPECT_EQ(Diag_GetDiagnosisLogCount(card(), kCmdDiagnosisLog, 1, &count), 8);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(text(), "");
}
}  // namespace MH_TEST_UNIT
}  // namespace
