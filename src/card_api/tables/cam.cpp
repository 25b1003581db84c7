// Cams: engage and disengage blocks with their readers, cam points one at a time, tappets, the
// bulk cam table in f32 chunks, and cam point packets under the card mutex.
#include <cmath>
#include <vector>

#include "card_api/export_prelude.h"
#include "card_api/tables/block_call.h"
#include "card_commands/gear_cam.h"
#include "card_commands/tables.h"
#include "wire/bytes.h"

using mh::cardapi::block_call;

namespace {

// Forwards cam requests to the card command layer. The block, cam set, point and tappet exports
// give block_call the card number, one command function and their arguments in order, and return
// its status. The bulk table load checks its own input, announces the table and only then writes
// the points. The two packet calls look up the card themselves and hold the card mutex around one
// command. Nothing is stored here between calls.
constexpr uint32_t kCamTableMinPoints = 2;
// Both bounds are inclusive: kar_cam_table_unit takes 2 and 1000 points and refuses 1 and 1001
// with kBadArgument.
constexpr uint32_t kCamTableMaxPoints = 1000;

// Every value finite and within the f32 range the table carries.
bool finite_f32(const double* a, uint32_t n) {
    // Stops at the first bad value, and an n of 0 gives true. The pointer is not tested, so the
    // caller must rule out null first. The call inside needs its mh::wire qualifier, because the
    // plain name would find this two-argument function instead.
    for (uint32_t i = 0; i < n; ++i)
        if (!mh::wire::finite_f32(a[i])) return false;
    return true;
}

}  // namespace

// ---- cam blocks (key: u16) ----

uint16_t kar_cam_in(uint16_t CardNo, uint16_t key, uint16_t a3, uint8_t a4, uint8_t a5, uint16_t a6, uint8_t a7,
                    uint8_t a8, uint8_t a9, double f10, double f11, double f12, double f13, double f14, double f15,
                    double f16, uint8_t a17, uint8_t a18, double f19, double f20, double f21, double f22, uint8_t a23,
                    uint8_t a24) {
    // Arguments are matched by position, and neighbours often share a type, so two swapped values
    // would still compile and land in the wrong field.
    return block_call(CardNo, cardcmd::Cam_CamIn, key, a3, a4, a5, a6, a7, a8, a9, f10, f11, f12, f13, f14, f15, f16,
                      a17, a18, f19, f20, f21, f22, a23, a24);
}
uint16_t kar_get_cam_in(uint16_t CardNo, uint16_t key, uint16_t* a3, uint16_t* a4, uint16_t* a5, uint16_t* a6,
                        uint16_t* a7, uint16_t* a8, uint16_t* a9, double* f10, double* f11, double* f12, double* f13,
                        double* f14, double* f15, double* f16, uint16_t* a17, uint16_t* a18, double* f19, double* f20,
                        double* f21, double* f22, uint16_t* a23, uint16_t* a24) {
    // Same order as kar_cam_in, but the values that call takes as uint8_t come back through
    // uint16_t pointers. The caller must provide 16-bit storage for each of them.
    return block_call(CardNo, cardcmd::Cam_GetCamIn, key, a3, a4, a5, a6, a7, a8, a9, f10, f11, f12, f13, f14, f15, f16,
                      a17, a18, f19, f20, f21, f22, a23, a24);
}
uint16_t kar_get_cam_in_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5, uint16_t* s6,
                               uint16_t* s7, uint16_t* s8, int32_t* error_id) {
    // The status words keep the order s3 to s8, and the signed 32-bit error id comes last.
    return block_call(CardNo, cardcmd::Cam_GetCamInStatus, key, s3, s4, s5, s6, s7, s8, error_id);
}
uint16_t kar_cam_out(uint16_t CardNo, uint16_t key, uint8_t a3) {
    return block_call(CardNo, cardcmd::Cam_CamOut, key, a3);
}
uint16_t kar_get_cam_out_status(uint16_t CardNo, uint16_t key, uint16_t* s3, uint16_t* s4, uint16_t* s5, uint16_t* s6,
                                int32_t* error_id) {
    // Two status words fewer than the cam-in status reader, so the two output lists are not
    // interchangeable.
    return block_call(CardNo, cardcmd::Cam_GetCamOutStatus, key, s3, s4, s5, s6, error_id);
}

// ---- cam points and tappets ----

uint16_t kar_cam_read_point(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint8_t cam_chg_point,
                            uint32_t cam_point_num, uint16_t* done, uint16_t* busy, uint16_t* error, int32_t* error_id,
                            double* master_pos, double* slave_pos, double* slave_vel, double* slave_acc,
                            double* slave_jerk, uint16_t* type) {
    // The card is tested before the outputs are touched, so an unknown card number leaves the
    // caller's values as they were.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Null outputs are skipped here. The four uint16_t results are cleared before the command
    // runs, so a call that fails before filling them shows 0 instead of values left from an
    // earlier poll.
    for (uint16_t* out : {done, busy, error, type})
        if (out != nullptr) *out = 0;
    const uint16_t status =
        block_call(CardNo, cardcmd::Cam_ReadPoint, execute, cam_table, cam_chg_point, cam_point_num, done, busy, error,
                   error_id, master_pos, slave_pos, slave_vel, slave_acc, slave_jerk, type);
    // Logged after the command so that the line shows what it wrote. The point number is cast
    // because %d expects an int; the 8-bit and 16-bit arguments are promoted to int on their own.
    KAR_LOG(status,
            "kar_cam_read_point:CardNo:%d,execute:%d,cam_table:%d,cam_chg_point:%d,cam_point_num:%d,done:%d,busy:%d,"
            "error:%d,error_id:%d,master_pos:%f,slave_pos:%f,slave_vel:%f,slave_acc:%f,slave_jerk:%f,type:%d",
            CardNo, execute, cam_table, cam_chg_point, static_cast<int>(cam_point_num), log_out(done), log_out(busy),
            log_out(error), log_out(error_id), log_out(master_pos), log_out(slave_pos), log_out(slave_vel),
            log_out(slave_acc), log_out(slave_jerk), log_out(type));
    return status;
}

uint16_t kar_cam_write_point(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint32_t cam_point_num,
                             double master_pos, double slave_pos, double slave_vel, double slave_acc, double slave_jerk,
                             uint16_t type, uint16_t* done, uint16_t* busy, uint16_t* error, int32_t* error_id) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // As in kar_cam_read_point, the flags start at 0 so that a failed call cannot leave an old
    // done or busy standing. There is no type output to clear here, since the point type is an
    // input.
    for (uint16_t* out : {done, busy, error})
        if (out != nullptr) *out = 0;
    const uint16_t status = block_call(CardNo, cardcmd::Cam_WritePoint, execute, cam_table, cam_point_num, master_pos,
                                       slave_pos, slave_vel, slave_acc, slave_jerk, type, done, busy, error, error_id);
    // Inputs are printed directly. The outputs go through log_out as pointers, because the caller
    // may have passed null for them.
    KAR_LOG(status,
            "kar_cam_write_point:CardNo:%d,execute:%d,cam_table:%d,cam_point_num:%d,master_pos:%f,slave_pos:%f,"
            "slave_vel:%f,slave_acc:%f,slave_jerk:%f,type:%d,done:%d,busy:%d,error:%d,error_id:%d",
            CardNo, execute, cam_table, static_cast<int>(cam_point_num), master_pos, slave_pos, slave_vel, slave_acc,
            slave_jerk, type, log_out(done), log_out(busy), log_out(error), log_out(error_id));
    return status;
}

uint16_t kar_cam_set(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint16_t* done, uint16_t* busy,
                     uint16_t* error, int32_t* error_id) {
    return block_call(CardNo, cardcmd::Cam_CamSet, execute, cam_table, done, busy, error, error_id);
}

uint16_t kar_cam_read_tappet_status(uint16_t CardNo, uint8_t execute, uint16_t cam_table, int32_t v1, int32_t v2,
                                    int32_t v3, int32_t v4, int32_t v5, int32_t v6, int32_t v7, int32_t v8,
                                    uint16_t* done, uint16_t* busy, uint16_t* error, int32_t* error_id, uint16_t* s1,
                                    uint16_t* s2, uint16_t* s3, uint16_t* s4, uint16_t* s5, uint16_t* s6, uint16_t* s7,
                                    uint16_t* s8) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Clears eleven outputs, the three flags and the eight tappet words, after the card test and
    // before the command. A word the command does not fill therefore reads 0.
    for (uint16_t* out : {done, busy, error, s1, s2, s3, s4, s5, s6, s7, s8})
        if (out != nullptr) *out = 0;
    // The eight inputs v1 to v8 come before the flags, and the eight results s1 to s8 come after
    // error_id.
    return block_call(CardNo, cardcmd::Cam_ReadTappetStatus, execute, cam_table, v1, v2, v3, v4, v5, v6, v7, v8, done,
                      busy, error, error_id, s1, s2, s3, s4, s5, s6, s7, s8);
}

uint16_t kar_cam_read_tappet_value(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint32_t tappet,
                                   uint16_t* done, uint16_t* busy, uint16_t* error, int32_t* error_id, double* value,
                                   uint16_t* a10, uint16_t* a11) {
    return block_call(CardNo, cardcmd::Cam_ReadTappetValue, execute, cam_table, tappet, done, busy, error, error_id,
                      value, a10, a11);
}

uint16_t kar_cam_write_tappet_value(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint32_t tappet, double value,
                                    uint8_t a6, uint8_t a7, uint16_t* done, uint16_t* busy, uint16_t* error,
                                    int32_t* error_id) {
    return block_call(CardNo, cardcmd::Cam_WriteTappetValue, execute, cam_table, tappet, value, a6, a7, done, busy,
                      error, error_id);
}

uint16_t kar_cam_add_tappet(uint16_t CardNo, uint8_t execute, uint16_t cam_table, double value, uint8_t a5, uint8_t a6,
                            uint16_t* done, uint16_t* busy, uint16_t* error, int32_t* error_id, int32_t* a11) {
    // Unlike the read and write calls, this one takes no tappet number. It has an extra int32_t
    // output, a11, which must stay last.
    return block_call(CardNo, cardcmd::Cam_AddTappet, execute, cam_table, value, a5, a6, done, busy, error, error_id,
                      a11);
}

uint16_t kar_cam_delete_tappet(uint16_t CardNo, uint8_t execute, uint16_t cam_table, uint16_t* done, uint16_t* busy,
                               uint16_t* error, int32_t* error_id) {
    // The request names a cam table and no tappet number, so a caller cannot pick a single tappet
    // through this export.
    return block_call(CardNo, cardcmd::Cam_DeleteTappet, execute, cam_table, done, busy, error, error_id);
}

// ---- cam tables ----

uint16_t kar_cam_table_unit(uint16_t CardNo, uint16_t MasterAxisNo, uint16_t SlaveAxisNo, uint32_t Count,
                            const double* first, const double* second, uint16_t SrcMode) {
    // The count is tested before the card number, so a bad count gives kBadArgument even for an
    // unknown card. This early return writes no log line.
    if (Count < kCamTableMinPoints || Count > kCamTableMaxPoints) return kBadArgument;
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kOk;
    // The null tests must stay to the left, because finite_f32 reads Count entries from each
    // array. The result goes into status instead of being returned at once, so that the refusal
    // reaches the log line below.
    if (first == nullptr || second == nullptr || !finite_f32(first, Count) || !finite_f32(second, Count))
        status = kBadArgument;
    // The table is announced with its point count before any point is sent. If this fails, the
    // points are not written and its status is the result. Count is at most 1000 here, so the cast
    // cannot overflow.
    if (status == kOk)
        status = cardcmd::Cam_SetTableUnit(c, MasterAxisNo, SlaveAxisNo, SrcMode, static_cast<int32_t>(Count));
    // The points are addressed by the slave axis alone; the master axis and SrcMode travel only in
    // the announcement.
    if (status == kOk) status = cardcmd::Cam_WriteTableChunk(c, SlaveAxisNo, Count, first, second);
    KAR_LOG(status, "kar_cam_table_unit:CardNo:%d,MasterAxisNo:%d,SlaveAxisNo:%d,Count:%d,SrcMode:%d", CardNo,
            MasterAxisNo, SlaveAxisNo, static_cast<int>(Count), SrcMode);
    return status;
}

uint16_t kar_cam_write_points_packet(uint16_t CardNo, uint16_t table, uint16_t count, double first, double second,
                                     const double* master_pos, const double* slave_pos, const double* slave_vel,
                                     const double* slave_acc, const double* slave_jerk, const uint16_t* type) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Gathers the five double arrays so that one loop can check them all. The type array holds
    // integers and needs only its null test.
    const double* const arrays[] = {master_pos, slave_pos, slave_vel, slave_acc, slave_jerk};
    if (type == nullptr || !std::isfinite(first) || !std::isfinite(second)) return kBadArgument;
    for (const double* a : arrays) {
        // A null array is refused even when count is 0. With valid arrays, a count of 0 passes the
        // checks and goes on to the command.
        if (a == nullptr) return kBadArgument;
        for (uint16_t i = 0; i < count; ++i)
            if (!std::isfinite(a[i])) return kBadArgument;
    }
    // Taken after all the checks, so a refused call never waits for the mutex. The named object
    // lives until the function returns and so covers the whole command; an unnamed temporary would
    // be gone at the end of this statement.
    const auto hold = hold_card_mutex();
    // The braces fill the point arrays by position. Five of them share a type, so their order must
    // be kept.
    return cardcmd::Cam_WritePointsPacket(c, table, count, first, second,
                                          {master_pos, slave_pos, slave_vel, slave_acc, slave_jerk, type});
}

uint16_t kar_cam_read_points_packet(uint16_t CardNo, uint16_t table, uint16_t* count, double* first, double* second,
                                    double* master_pos, double* slave_pos, double* slave_vel, double* slave_acc,
                                    double* slave_jerk, uint16_t* type) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Held until the return, so that the count, the two header values and the point arrays are all
    // read under one hold.
    const auto hold = hold_card_mutex();
    return cardcmd::Cam_ReadPointsPacket(c, table, count, first, second,
                                         {master_pos, slave_pos, slave_vel, slave_acc, slave_jerk, type});
}
