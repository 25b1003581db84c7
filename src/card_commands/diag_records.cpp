/*
 * Reads diagnostic data from the card and returns it through the caller's pointers, as log text,
 * or both. A reader sends one request, decodes the reply at fixed byte offsets into a local value,
 * and hands results out after the decode has reported that the reply was long enough. The larger
 * records are first copied out by copy_record and then printed from that copy, so a short reply is
 * found before the first line of text is written. The two forms of command 208 share
 * read_diagnose, and the count and record requests of the segment log share exchange_log_entry. No
 * state is kept here between calls.
 */
#include "card_commands/diag_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"
#include "link/log.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardOk;

namespace {

// Older trace reply: two columns of i32, one after the other. Ten samples from 20 fill bytes 20 to
// 59, which is why the second column starts at 60; it ends at 99.
constexpr size_t kTraceFirstAt = 20;
constexpr size_t kTraceSecondAt = 60;
// Newer trace reply: interleaved records instead of columns, starting right after the i32 count at
// 12.
constexpr size_t kTraceRecordsAt = 16;
// One u32 and three f32, 4 bytes each; also the stride from one record to the next.
constexpr size_t kTraceRecordBytes = 16;

}  // namespace

// `out` must not be null: it is written without a check. The block is built in a local value
// first, so a failed exchange or a short reply leaves the caller's block as it was.
uint16_t Diag_GetMotionDataRecord(CardContext* ctx, MotionDataBlock* out) {
    card::Reply<> reply;
    const uint16_t status = card::card_transact_id(ctx, kCmdMotionDataRecord, reply);
    if (status != kCardOk) return status;
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        // The initialisers follow the member order of MotionDataBlock, so reordering the struct
        // would silently move values between fields of the same type. Bytes 14 and 15, between the
        // u16 and the first i32, are not read.
        return MotionDataBlock{r.u16(12), r.i32(16), r.i32(20), r.i32(24), r.i32(28),
                               r.i32(32), r.i32(36), r.i32(40), r.i32(44)};
    });
    if (read != kCardOk) return read;
    *out = v;
    return kCardOk;
}

// Collects the samples in a local Got and copies them out after the decode has succeeded, so on
// failure none of the four outputs changes. `a` and `b` take one byte each in the request.
uint16_t Diag_ReadTraceData(CardContext* ctx, uint16_t a, uint16_t b, int32_t* count, double* first, double* second,
                            int32_t* extra) {
    card::Request<> request(kCmdTraceData, 8);
    request.u8(6, a).u8(7, b);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    struct Got {
        size_t n;
        int32_t extra;
        std::array<double, kTraceSamplesOlder> first, second;
    };
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        Got g{};
        const int32_t announced = r.i32(12);
        g.extra = r.i32(16);
        // The reply has room for ten samples; the samples it counts must all be there.
        g.n = announced > 0 ? std::min<size_t>(static_cast<size_t>(announced), kTraceSamplesOlder) : 0;
        // Checking the second column covers the first as well, since it ends later for the same
        // count. With 3 samples the first column ends at 32 and the second must reach 72.
        r.count(g.n, kTraceSecondAt, 4);
        for (size_t i = 0; i < g.n; ++i) {
            // An i32 fits a double exactly, so nothing is rounded; scaling, if wanted, is left to
            // the caller.
            g.first[i] = static_cast<double>(r.i32(kTraceFirstAt + 4 * i));
            g.second[i] = static_cast<double>(r.i32(kTraceSecondAt + 4 * i));
        }
        return g;
    });
    if (read != kCardOk) return read;
    for (size_t i = 0; i < v.n; ++i) {
        put(first, i, v.first[i]);
        put(second, i, v.second[i]);
    }
    // This is the number of samples copied, not the number announced: a reply announcing 25 gives
    // 10, and a negative count gives 0. Diag_ReadTraceDataFloat differs here.
    if (count != nullptr) *count = static_cast<int32_t>(v.n);
    if (extra != nullptr) *extra = v.extra;
    return kCardOk;
}

// Uses the same command number as Diag_ReadTraceData; the request length of 12 instead of 8 goes
// with the newer form. `capacity` is both sent to the card and used as the limit when copying, so
// it must not exceed the size of the smallest array passed.
uint16_t Diag_ReadTraceDataFloat(CardContext* ctx, uint16_t index, uint32_t capacity, double* word, double* first,
                                 double* second, double* third, int32_t* count) {
    card::Request<> request(kCmdTraceData, 12);
    // The u32 follows the one-byte index directly and so lies unaligned, in bytes 7 to 10.
    request.u8(6, index).u32(7, capacity);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    struct Got {
        int32_t announced;
        std::vector<std::array<double, 4>> records;
    };
    const auto [read, v] = card::decode(reply, [capacity](const card::Fields& r) {
        Got g{};
        g.announced = r.i32(12);
        // The card sends the records of its count as far as the capacity asked for.
        const size_t n = g.announced > 0 ? std::min<size_t>(static_cast<size_t>(g.announced), capacity) : 0;
        // With 50 announced and a capacity of 20, n is 20 and the reply must reach byte 16 + 20 *
        // 16 = 336. If it has room for 12 records, the vector below gets 12 entries, which keeps
        // the reads in bounds and the allocation tied to the reply rather than to the announced
        // count; the decode then fails and nothing is copied out.
        r.count(n, kTraceRecordsAt, kTraceRecordBytes);
        // As many as the reply has room for: a count it does not carry has marked it short.
        g.records.resize(std::min(n, r.room(kTraceRecordsAt) / kTraceRecordBytes));
        for (size_t i = 0; i < g.records.size(); ++i) {
            const size_t at = kTraceRecordsAt + kTraceRecordBytes * i;
            // Both u32 and f32 convert to double without loss, which lets one array type hold the
            // mixed record.
            g.records[i] = {static_cast<double>(r.u32(at)), static_cast<double>(r.f32(at + 4)),
                            static_cast<double>(r.f32(at + 8)), static_cast<double>(r.f32(at + 12))};
        }
        return g;
    });
    if (read != kCardOk) return read;
    for (size_t i = 0; i < v.records.size(); ++i) {
        put(word, i, v.records[i][0]);
        put(first, i, v.records[i][1]);
        put(second, i, v.records[i][2]);
        put(third, i, v.records[i][3]);
    }
    // The announced count goes out unclamped, so it can exceed the entries filled: 50 announced
    // with a capacity of 20 fills 20 and reports 50. A caller must limit its loop to its own
    // capacity.
    if (count != nullptr) *count = v.announced;
    return kCardOk;
}

namespace {

// Request lengths for command 208. read_diagnose sets no other field, so the length is what tells
// the list form from the cam form.
constexpr uint16_t kListDiagnoseLength = 60;
constexpr uint16_t kCamDiagnoseLength = 44;
// Where the list record (its Dtype runs to 58) and the cam record (eight i32 from 12) end.
constexpr size_t kListDiagnoseEnd = 58;
// Equal to kCamDiagnoseLength in value but not in meaning: this one counts reply bytes (12 + 8 *
// 4), the other is the request length.
constexpr size_t kCamDiagnoseEnd = 44;
// Shared by 9001 and 9002: in both requests the last field is a u16 at 8, ending at byte 10.
constexpr uint16_t kRecordRequestLength = 10;
// Fixes the layout of the planned-move record: twelve f64 take 96 bytes, so the aim positions fill
// 48 to 143 and the start positions 144 to 239; twelve u16 from 356 end at 380.
constexpr size_t kPlanAxes = 12;
// The ends of the planned-move record (its axis map runs to 380) and of a segment record (its
// reverse time runs to 168).
constexpr size_t kDiagnosisRecordEnd = 380;
constexpr size_t kSegmentRecordEnd = 168;

}  // namespace

namespace {

// A record copied whole out of a reply; `print` reads its fields from the copy (which is whole,
// so no field passes its end).
template <size_t N>
struct RecordCopy {
    // Starts at reply byte 0, header included, so an offset into the copy is the same as the
    // offset in the reply.
    std::array<uint8_t, N> bytes;
    template <class Print>
    void print(Print&& p) const {
        // The decode result is not looked at, which holds as long as N covers the highest byte `p`
        // reads. A printer that gains a field further on needs its end constant raised too.
        mh::wire::decode(bytes.data(), N, [&](const card::Fields& r) {
            p(r);
            return true;
        });
    }
};

// The first N bytes of the reply, or 18 when it is shorter.
template <size_t N>
mh::wire::Decoded<RecordCopy<N>> copy_record(const card::Reply<>& reply) {
    return card::decode(reply, [](const card::Fields& r) {
        RecordCopy<N> c{};
        r.copy(0, c.bytes.data(), N);
        return c;
    });
}

}  // namespace

uint16_t Diag_GetAxisDebugState(CardContext* ctx, uint16_t axis, uint8_t* record) {
    if (record == nullptr) return card::kCardBadArgument;
    card::Request<> request(kCmdAxisDebugState, 8);
    request.u8(6, axis);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    // A reply short of the record is a failure: nothing printed, the caller's record untouched.
    const auto [read, record_copy] = copy_record<kAxisDebugRecordBytes>(reply);
    if (read != kCardOk) return read;
    // Arguments must keep the order of the format text, which is not quite the order of the reply:
    // the two i8 at 118 and 119 are printed before the two u8 at 116 and 117.
    record_copy.print([](const card::Fields& r) {
        link::write_diag_log(
            "\r\nrunning=%d;\r\n prepare_to_run=%d;\r\n axis_in_use=%d;\r\n mode=%d;\r\n plan_done=%d;\r\n"
            "motion_enable=%d;\r\n start=%d;\r\n done=%d;\r\n running_phase=%d;\r\n running_times=%d;\r\n"
            " vp_init=%d;\r\n change_done=%d;\r\n pos_change_flag=%d;\r\n vel_latch=%d;\r\n pos=%d;\r\n vel=%d;\r\n"
            " param1_32=%d;\r\n param2_32=%d;\r\n param3_32=%d;\r\n param4_32=%d;\r\n param5_32=%d;\r\n"
            " param1_u32=%d;\r\n param2_u32=%d;\r\n param3_u32=%d;\r\n param4_u32=%d;\r\n param5_u32=%d;\r\n"
            " param1_16=%d;\r\n param2_16=%d;\r\n param3_16=%d;\r\n param4_16=%d;\r\n param5_16=%d;\r\n"
            " param1_u16=%d;\r\n param2_u16=%d;\r\n param3_u16=%d;\r\n param4_u16=%d;\r\n param5_u16=%d;\r\n"
            " param1_8=%d;\r\n param2_8=%d;\r\n param1_u8=%d;\r\n param2_u8=%d;\r\n",
            r.u16(12), r.u16(14), r.u16(16), r.u16(18), r.u16(20), r.u16(22), r.u16(24), r.u16(26), r.u16(28),
            r.i32(32), r.u16(36), r.u16(38), r.u16(40), r.i32(44), r.i32(48), r.i32(52), r.i32(56), r.i32(60),
            r.i32(64), r.i32(68), r.i32(72), r.i32(76), r.i32(80), r.i32(84), r.i32(88), r.i32(92), r.i16(96),
            r.i16(98), r.i16(100), r.i16(102), r.i16(104), r.u16(106), r.u16(108), r.u16(110), r.u16(112), r.u16(114),
            r.i8(118), r.i8(119), r.u8(116), r.u8(117));
    });
    // The record proper, bytes 12 to 119, at the same places; the caller's first 12 bytes (where
    // the reply keeps its header) stay as they were.
    std::memcpy(record + kAxisDebugRecordFrom, record_copy.bytes.data() + kAxisDebugRecordFrom,
                kAxisDebugRecordBytes - kAxisDebugRecordFrom);
    return kCardOk;
}

namespace {

// One read of command 208 in the form of `length`: the record is printed whatever the status,
// when the reply carries it (the card may have filled it even when the status is not 0), then
// the error line on failure. A status-0 reply short of the record fails with 18.
template <size_t End, class Print>
uint16_t read_diagnose(CardContext* ctx, uint16_t length, Print&& print) {
    card::Request<> request(kCmdDiagnoseData, length);
    card::Reply<> reply;
    uint16_t status = card::card_transact(ctx, request, reply);
    // Copied before the status is looked at, because the record is to be printed even when the
    // card reports an error.
    const auto [read, record] = copy_record<End>(reply);
    // The exchange's own error takes precedence over a short reply. A failed exchange with a short
    // reply keeps its status and prints no record; a status of 0 with a short reply becomes the
    // decode's status, so the caller cannot take it for success.
    if (read == kCardOk) {
        record.print(print);
    } else if (status == kCardOk) {
        status = read;
    }
    // Tested after the replacement above, so the logged code is the one returned.
    if (status != kCardOk)
        link::write_diag_log("COMMAND_ID_Get_diagnoseData id: %d,  return err:%d", kCmdDiagnoseData, status);
    return status;
}

}  // namespace

// Two of the fields lie below byte 12, inside the reply's header. Since m_done overlaps the
// status, it prints as 0 whenever the reply's status is 0.
uint16_t Diag_ReadListDiagnoseData(CardContext* ctx) {
    return read_diagnose<kListDiagnoseEnd>(ctx, kListDiagnoseLength, [](const card::Fields& r) {
        link::write_diag_log(
            "\r\n after m_start=%d;\r\n m_done=%d;\r\n m_runcycle=%d;\r\n m_active_index=%d;\r\n m_seg_state=%d;\r\n"
            " m_type=%d;\r\n m_reqvel=%d;\r\n m_tartet=%d;\r\n aborting=%d;\r\n progress=%d;\r\n stopreason=%d;\r\n"
            " list_state=%d;\r\n has_paused=%d;\r\n pausing=%d;\r\n list_speed=%d;\r\n Dvalid_flag=%d;\r\n"
            " Dcount=%d;\r\n Dtype=%d;\r\n",
            r.i16(6), r.i16(8), r.i32(12), r.i16(16), r.i16(18), r.i16(20), r.i32(24), r.i32(28), r.i16(32), r.i32(36),
            r.i16(40), r.i16(42), r.i16(44), r.i16(46), r.i32(48), r.i16(52), r.i16(54), r.i16(56));
    });
}

// Differs from the list form in lengths and printer alone; its fields start at 12, so none
// overlaps the header.
uint16_t Diag_ReadCamDiagnoseData(CardContext* ctx) {
    return read_diagnose<kCamDiagnoseEnd>(ctx, kCamDiagnoseLength, [](const card::Fields& r) {
        link::write_diag_log(
            "\r\n  m_camp_finished=%d;\r\n m_cam_action=%d;\r\n m_cam_rev=%d;\r\n m_cam_pos_1=%d;\r\n"
            " m_cam_pos_2=%d;\r\n m_cam_pos_3=%d;\r\n m_cam_pos_4=%d;\r\n m_cam_pos_5=%d;\r\n",
            r.i32(12), r.i32(16), r.i32(20), r.i32(24), r.i32(28), r.i32(32), r.i32(36), r.i32(40));
    });
}

uint16_t MSetting_Get_Diagnosis_Record_Data(CardContext* ctx, uint16_t record_id) {
    card::Request<> request(kCmdDiagnosisRecord, kRecordRequestLength);
    request.u16(6, record_id).u16(8, record_id);
    card::Reply<> reply;
    uint16_t status = card::card_transact(ctx, request, reply);
    // A reply short of the record fails like a failed exchange.
    const auto copied = copy_record<kDiagnosisRecordEnd>(reply);
    // An exchange error is kept; the copy's status counts when the exchange succeeded. Unlike
    // read_diagnose, a failed exchange prints no record even if the reply carries one.
    if (status == kCardOk) status = copied.status;
    if (status != kCardOk) {
        link::write_diag_log("MSetting_Get_Diagnosis_Record_Data, para id: %d, return err:%d\r\n", record_id, status);
        return status;
    }
    copied.value.print([record_id](const card::Fields& r) {
        // Reads one f64 per axis, 8 bytes apart: from 48 the last one starts at 136 and ends at
        // 144, where the next array begins.
        auto f64s = [&r](size_t off) {
            std::array<double, kPlanAxes> v{};
            for (size_t i = 0; i < kPlanAxes; ++i) v[i] = r.f64(off + 8 * i);
            return v;
        };
        const auto aim = f64s(48);
        const auto start = f64s(144);
        int32_t map[kPlanAxes]{};
        // Widened from u16 to int32_t to suit the %d conversions below.
        for (size_t i = 0; i < kPlanAxes; ++i) map[i] = r.u16(356 + 2 * i);
        link::write_diagnosis_log(" data     %d\r\n ", record_id);
        link::write_diagnosis_log(" InpolMode=%d ,Mark=%d\r\n", r.u16(12), r.i32(20));
        link::write_diagnosis_log(" command_set_params:\r\n");
        link::write_diagnosis_log(
            " Crd_ID=%d ,axis_num=%d,axisnum_map=%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d\r\n", r.u16(16),
            r.u16(18), map[0], map[1], map[2], map[3], map[4], map[5], map[6], map[7], map[8], map[9], map[10],
            map[11]);
        link::write_diagnosis_log(" Aim_position=%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f\r\n", aim[0], aim[1],
                                  aim[2], aim[3], aim[4], aim[5], aim[6], aim[7], aim[8], aim[9], aim[10], aim[11]);
        link::write_diagnosis_log(" Start_Position=%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f\r\n", start[0],
                                  start[1], start[2], start[3], start[4], start[5], start[6], start[7], start[8],
                                  start[9], start[10], start[11]);
        link::write_diagnosis_log(" Start_Vel=%f, Steady_Vel=%f, End_Vel=%f, Acc_Time=%d, Dec_Time=%d\r\n", r.f64(240),
                                  r.f64(248), r.f64(256), r.i32(28), r.i32(32));
        link::write_diagnosis_log(" plan_params:\r\n");
        link::write_diagnosis_log(" real_acc=%f, real_dec=%f, acc_num=%d, dec_num=%d, con_num=%d\r\n", r.f64(264),
                                  r.f64(272), r.i32(36), r.i32(40), r.i32(44));
        link::write_diagnosis_log(
            " start_vel=%f, end_vel=%f, target_vel=%f, length_acc=%f, length_dec=%f, length_total=%f\r\n", r.f64(280),
            r.f64(288), r.f64(296), r.f64(304), r.f64(312), r.f64(320));
        link::write_diagnosis_log(" cur_run_params:\r\n");
        // The fields are grouped by topic, not by offset: planState comes from byte 14 near the
        // start of the record, and Runing_Mark at 24 is a separate value from the Mark at 20
        // printed above.
        link::write_diagnosis_log(" CurAcc=%f, CurVel=%f, CurCnt=%d, Runing_Mark=%d, CurLength=%f, planState=%d\r\n",
                                  r.f64(328), r.f64(336), r.i32(352), r.i32(24), r.f64(344), r.u16(14));
    });
    return kCardOk;
}

namespace {

// Builds the request for both uses of the segment log: data id 0 asks for the count, other ids for
// a record. `crd` takes the single byte at 6, and the id starts at 8, leaving byte 7 unset here.
uint16_t exchange_log_entry(CardContext* ctx, uint16_t command, uint16_t crd, uint16_t data_id, card::Reply<>& reply) {
    card::Request<> request(command, kRecordRequestLength);
    request.u8(6, crd).u16(8, data_id);
    return card::card_transact(ctx, request, reply);
}

}  // namespace

uint16_t Diag_GetDiagnosisLogCount(CardContext* ctx, uint16_t command, uint16_t crd, int32_t* count) {
    card::Reply<> reply;
    const uint16_t status = exchange_log_entry(ctx, command, crd, 0, reply);
    if (status != kCardOk) return status;
    // Byte 16 holds the count only in the answer to data id 0; in a segment record the f64 printed
    // as vs starts there. The two replies must therefore not be decoded with each other's reader.
    const auto [read, n] = card::decode(reply, [](const card::Fields& r) { return r.i32(16); });
    if (read != kCardOk) return read;  // no count: short
    if (count != nullptr) *count = n;
    return kCardOk;
}

// `data_id` is sent without a range check. Get the count first and go from 1 up to it, since 0 is
// the count request and its reply is not a segment record.
uint16_t Diag_PrintDiagnosisLogRecord(CardContext* ctx, uint16_t command, uint16_t crd, uint16_t data_id) {
    card::Reply<> reply;
    const uint16_t status = exchange_log_entry(ctx, command, crd, data_id, reply);
    if (status != kCardOk) return status;
    const auto [read, record] = copy_record<kSegmentRecordEnd>(reply);
    if (read != kCardOk) return read;  // nothing printed
    // `crd` and `data_id` are printed from the arguments, not from the reply. Offsets are not
    // evenly packed: bytes 146, 147, 162 and 163 are skipped, and the f64 at 148 is not 8-byte
    // aligned, so the record cannot simply be overlaid with a naturally aligned struct.
    record.print([crd, data_id](const card::Fields& r) {
        link::write_diagnosis_log(" crd = %d\r\n ", crd);
        link::write_diagnosis_log(" dataId = %d, line_type = %d\r\n ", data_id, r.i32(12));
        link::write_diagnosis_log(" vs=%f, feedrate=%f, ve=%f, acc_time=%f, dec_time=%f, length=%f\r\n", r.f64(16),
                                  r.f64(24), r.f64(32), r.f64(40), r.f64(48), r.f64(56));
        link::write_diagnosis_log(" act_vs=%f, act_feedrate=%f, act_ve=%f\r\n", r.f64(64), r.f64(72), r.f64(80));
        link::write_diagnosis_log(" act_acc=%f, act_dec=%f, act_length=%f\r\n", r.f64(88), r.f64(96), r.f64(104));
        link::write_diagnosis_log(" remain_length=%f, cut_length=%f\r\n", r.f64(112), r.f64(120));
        link::write_diagnosis_log(" t1=%d, t2=%d, t3=%d, sum=%d\r\n", r.i32(128), r.i32(132), r.i32(136), r.i32(140));
        link::write_diagnosis_log(" io_mode=%d, io_val=%f, out_port=%d, out_level=%d, reverse_time=%d\r\n", r.i16(144),
                                  r.f64(148), r.i32(156), r.i16(160), r.i32(164));
    });
    return kCardOk;
}

}  // namespace mh::cardcmd
