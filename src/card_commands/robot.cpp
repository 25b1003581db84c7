/*
 * Packs and unpacks the fixed-offset messages for robot configuration, joint moves, pose reading,
 * calibration and coordinate frames. Most functions describe their f64 arrays as offset, pointer
 * and count; send_blocks packs such a list into a request and query_blocks fills one from a reply.
 * The configuration calls and the joint move build their messages themselves, because they also
 * carry a joint list. Array pointers are checked before a request is built, and reads are decoded
 * in full into local storage before the caller's memory is touched.
 */
#include "card_commands/robot.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "card_commands/array_fields.h"

namespace mh::cardcmd {
namespace {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

// An f64 array at a request or reply offset.
struct Block {
    size_t off;
    const double* v;
    uint32_t n;
};
struct OutBlock {
    size_t off;
    double* v;
    uint32_t n;
};

bool blocks_given(std::initializer_list<Block> blocks) {
    for (const Block& b : blocks)
        if (b.v == nullptr) return false;
    return true;
}
// The overloads differ only in the constness of the pointer. A braced list holding const double*
// can only form Block entries, so such calls resolve to the version above.
bool blocks_given(std::initializer_list<OutBlock> blocks) {
    for (const OutBlock& b : blocks)
        if (b.v == nullptr) return false;
    return true;
}

// A request of the coordinate system at 6, 16-bit values at 8, 10, ... and f64 arrays.
uint16_t send_blocks(CardContext* ctx, uint16_t id, size_t length, uint16_t crd, std::initializer_list<uint16_t> words,
                     std::initializer_list<Block> blocks) {
    // A null array is refused whatever its count, so no block may be passed as optional.
    if (!blocks_given(blocks)) return kCardBadArgument;
    card::Request<> request(id, length);
    request.u16(6, crd);
    // The words grow upward from 8 with no check against the blocks, so the first block must start
    // at or after 8 + 2 * words. Two words, as in set_frame, end exactly at 12.
    size_t off = 8;
    for (const uint16_t w : words) {
        request.u16(off, w);
        off += 2;
    }
    for (const Block& b : blocks) put_f64s(request, b.off, b.v, b.n);
    return send_request(ctx, request);
}

// A read of 16-bit values (optional, `word_outs` at their offsets) and f64 arrays; nothing is
// written unless the card answers 0 with a reply that carries every field (else 18).
struct WordOut {
    size_t off;
    uint16_t* v;
};
uint16_t query_blocks(CardContext* ctx, uint16_t id, size_t length, std::initializer_list<uint16_t> request_words,
                      std::initializer_list<WordOut> word_outs, std::initializer_list<OutBlock> blocks) {
    if (!blocks_given(blocks)) return kCardBadArgument;
    for (const WordOut& w : word_outs)
        if (w.v == nullptr) return kCardBadArgument;
    card::Request<> request(id, length);
    // Unlike send_blocks, this has no separate crd argument: the caller puts it first in
    // request_words so that it lands at 6. The length must cover the list, as 10 does for two
    // words.
    size_t off = 6;
    for (const uint16_t w : request_words) {
        request.u16(off, w);
        off += 2;
    }
    // Flat buffers for everything read. Filling them inside the decoder and copying out afterwards
    // keeps a short reply from leaving the caller with half a result.
    struct Read {
        std::vector<uint16_t> words;
        std::vector<double> values;
    };
    const auto [status, got] = card::card_transact_read(ctx, request, [&](const card::Fields& r) {
        Read g;
        for (const WordOut& w : word_outs) g.words.push_back(r.u16(w.off));
        for (const OutBlock& b : blocks)
            for (uint32_t i = 0; i < b.n; ++i) g.values.push_back(r.f64(b.off + 8 * i));
        return g;
    });
    if (status != kCardOk) return status;
    // The index k replays the order in which the decoder pushed the values, so both pairs of loops
    // must walk the lists alike. With four blocks of six values, the third block takes entries 12
    // to 17.
    size_t k = 0;
    for (const WordOut& w : word_outs) *w.v = got.words[k++];
    k = 0;
    for (const OutBlock& b : blocks)
        for (uint32_t i = 0; i < b.n; ++i) b.v[i] = got.values[k++];
    return kCardOk;
}

}  // namespace

using card::kCardBadArgument;
using card::kCardOk;

uint16_t Robot_SetConfig(CardContext* ctx, uint16_t crd, uint16_t robot_type, uint16_t elbow, uint16_t joint_num,
                         const uint16_t* joint_axes, RobotSets sets) {
    // The limit protects the joint slot: the u16 list starts at 14 and the first set at 28, which
    // leaves room for seven entries.
    if (joint_num > kRobotConfigJointsMax || (joint_num > 0 && joint_axes == nullptr)) return kCardBadArgument;
    // The sets are checked here because this function packs them with put_f64s directly and does
    // not pass through the check in send_blocks. The offsets are repeated in the packing below and
    // must be kept equal.
    if (!blocks_given({{28, sets.a, kRobotSetValues},
                       {76, sets.b, kRobotSetValues},
                       {124, sets.c, kRobotSetValues},
                       {172, sets.d, kRobotSetValues}}))
        return kCardBadArgument;
    card::Request<> request(kCmdRobotSetConfig, 220);
    request.u16(6, crd).u16(8, robot_type).u16(10, elbow).u16(12, joint_num);
    put_u16s(request, 14, joint_axes, joint_num);
    put_f64s(request, 28, sets.a, kRobotSetValues);
    put_f64s(request, 76, sets.b, kRobotSetValues);
    put_f64s(request, 124, sets.c, kRobotSetValues);
    put_f64s(request, 172, sets.d, kRobotSetValues);
    return send_request(ctx, request);
}

uint16_t Robot_GetConfig(CardContext* ctx, uint16_t crd, uint16_t* robot_type, uint16_t* elbow, uint16_t* joint_num,
                         uint16_t* joint_axes, RobotSetsOut sets) {
    // Every output is mandatory, so the copies after the read need no null checks.
    if (!robot_type || !elbow || !joint_num || !joint_axes || !sets.a || !sets.b || !sets.c || !sets.d)
        return kCardBadArgument;
    card::Request<> request(kCmdRobotGetConfig, 8);
    request.u16(6, crd);
    struct Config {
        uint16_t robot_type = 0;
        uint16_t elbow = 0;
        uint16_t joint_num = 0;
        std::array<uint16_t, kRobotConfigJointsMax> joints{};
        std::array<std::array<double, kRobotSetValues>, 4> sets{};
    };
    // Each set sits 4 bytes later than in the request of Robot_SetConfig (28, 76, 124, 172), so
    // the two offset lists cannot be shared.
    static constexpr size_t kSetsAt[] = {32, 80, 128, 176};
    // The reply's fields end with the fourth set (176 + 48); the joint list lies inside them.
    const auto [status, got] = card::card_transact_read(ctx, request, [](const card::Fields& r) {
        Config g;
        g.robot_type = r.u16(12);
        g.elbow = r.u16(14);
        g.joint_num = r.u16(16);
        // All joint slots are read whatever joint_num says, since that count comes from the card
        // and is bounded only when copying out.
        for (size_t i = 0; i < g.joints.size(); ++i) g.joints[i] = r.u16(18 + 2 * i);
        for (size_t s = 0; s < 4; ++s)
            for (size_t i = 0; i < kRobotSetValues; ++i) g.sets[s][i] = r.f64(kSetsAt[s] + 8 * i);
        return g;
    });
    if (status != kCardOk) return status;
    *robot_type = got.robot_type;
    *elbow = got.elbow;
    *joint_num = got.joint_num;
    // The clamp keeps the copy inside got.joints when the card reports a larger count. The caller
    // still receives the unclamped joint_num, so it must not use that number alone as the length
    // of joint_axes; entries past the copied ones stay unchanged.
    const uint16_t copied = got.joint_num < kRobotConfigJointsMax ? got.joint_num : kRobotConfigJointsMax;
    std::copy(got.joints.begin(), got.joints.begin() + copied, joint_axes);
    double* const outs[] = {sets.a, sets.b, sets.c, sets.d};
    for (size_t s = 0; s < 4; ++s) std::copy(got.sets[s].begin(), got.sets[s].end(), outs[s]);
    return kCardOk;
}

uint16_t Robot_PtpMove(CardContext* ctx, uint16_t crd, uint16_t joint_num, const uint16_t* joint_axes,
                       const double* targets) {
    // Axes and targets are parallel arrays of joint_num entries. The targets run from 24 to the
    // end of the request at 72, which is room for six f64, so the limit has to hold before
    // anything is packed.
    if (joint_num > kRobotMoveJointsMax || (joint_num > 0 && (joint_axes == nullptr || targets == nullptr)))
        return kCardBadArgument;
    card::Request<> request(kCmdRobotPtpMove, 72);
    request.u16(6, crd).u16(8, joint_num);
    put_u16s(request, 10, joint_axes, joint_num);
    put_f64s(request, 24, targets, joint_num);
    return send_request(ctx, request);
}

uint16_t Robot_GetPosition(CardContext* ctx, uint16_t crd, double* pose) {
    // The empty list means there are no 16-bit outputs; the pose starts right at byte 12 of the
    // reply.
    return query_blocks(ctx, kCmdRobotGetPosition, 8, {crd}, {}, {{12, pose, kRobotSetValues}});
}

uint16_t Robot_SetKinematicsCalib(CardContext* ctx, uint16_t crd, RobotSets sets) {
    // With no words after crd the first set can start at 8. Four sets of 48 bytes then end at 8 +
    // 192 = 200, the request length.
    return send_blocks(ctx, kCmdRobotSetKinematicsCalib, 200, crd, {},
                       {{8, sets.a, kRobotSetValues},
                        {56, sets.b, kRobotSetValues},
                        {104, sets.c, kRobotSetValues},
                        {152, sets.d, kRobotSetValues}});
}

uint16_t Robot_GetKinematicsCalib(CardContext* ctx, uint16_t crd, RobotSetsOut sets) {
    // The sets come back 4 bytes later than they are sent, from 12 instead of 8, and keep the same
    // order and 48-byte spacing.
    return query_blocks(ctx, kCmdRobotGetKinematicsCalib, 8, {crd}, {},
                        {{12, sets.a, kRobotSetValues},
                         {60, sets.b, kRobotSetValues},
                         {108, sets.c, kRobotSetValues},
                         {156, sets.d, kRobotSetValues}});
}

uint16_t Robot_KinematicsCalib(CardContext* ctx, uint16_t crd, const double* const poses[9],
                               const double* const sets[3]) {
    // Only the outer arrays are checked here, because building the list below already reads their
    // elements. Null entries such as poses[3] are then refused by send_blocks.
    if (poses == nullptr || sets == nullptr) return kCardBadArgument;
    // Nine poses of 48 bytes run from 8 to 440. The three sets follow 72 bytes apart, at 440, 512
    // and 584, and end at the length of 656.
    return send_blocks(ctx, kCmdRobotKinematicsCalib, 656, crd, {},
                       {{8, poses[0], 6},
                        {56, poses[1], 6},
                        {104, poses[2], 6},
                        {152, poses[3], 6},
                        {200, poses[4], 6},
                        {248, poses[5], 6},
                        {296, poses[6], 6},
                        {344, poses[7], 6},
                        {392, poses[8], 6},
                        {440, sets[0], kRobotCalibValues},
                        {512, sets[1], kRobotCalibValues},
                        {584, sets[2], kRobotCalibValues}});
}

uint16_t Robot_UserCoordinate(CardContext* ctx, uint16_t crd, uint16_t user_crd, const double* p1, const double* p2,
                              const double* p3) {
    // The word user_crd takes bytes 8 and 9, and the points follow from 12 at 24 bytes each,
    // ending at 84.
    return send_blocks(ctx, kCmdRobotUserCoordinate, 84, crd, {user_crd},
                       {{12, p1, kRobotPointValues}, {36, p2, kRobotPointValues}, {60, p3, kRobotPointValues}});
}

namespace {
uint16_t set_frame(CardContext* ctx, uint16_t id, uint16_t crd, uint16_t frame_no, uint16_t complete,
                   const double* frame) {
    // The frame fills bytes 12 to 140, the space of sixteen f64. The caller's array must hold
    // kRobotFrameValues entries, as only its pointer can be checked.
    return send_blocks(ctx, id, 140, crd, {frame_no, complete}, {{12, frame, kRobotFrameValues}});
}
uint16_t get_frame(CardContext* ctx, uint16_t id, uint16_t crd, uint16_t frame_no, uint16_t* complete, double* frame) {
    // Offsets 12 and 16 refer to the reply; the request itself carries just crd at 6 and frame_no
    // at 8.
    return query_blocks(ctx, id, 10, {crd, frame_no}, {{12, complete}}, {{16, frame, kRobotFrameValues}});
}
}  // namespace

// The user and tool frames share their layouts; only the command ids differ.
#define MH_ROBOT_FRAME_ENCODERS(Kind)                                                                           \
    uint16_t Robot_Set##Kind##Coordinate(CardContext* ctx, uint16_t crd, uint16_t frame_no, uint16_t complete,  \
                                         const double* frame) {                                                 \
        return set_frame(ctx, kCmdRobotSet##Kind##Coordinate, crd, frame_no, complete, frame);                  \
    }                                                                                                           \
    uint16_t Robot_Get##Kind##Coordinate(CardContext* ctx, uint16_t crd, uint16_t frame_no, uint16_t* complete, \
                                         double* frame) {                                                       \
        return get_frame(ctx, kCmdRobotGet##Kind##Coordinate, crd, frame_no, complete, frame);                  \
    }
// Each use defines a setter and a getter. The argument is pasted into the function names and into
// the command constants, so a new kind needs constants that follow the same naming.
MH_ROBOT_FRAME_ENCODERS(User)
MH_ROBOT_FRAME_ENCODERS(Tool)

uint16_t Robot_ToolCoordinate(CardContext* ctx, uint16_t crd, uint16_t tool_crd, const double* const poses[9]) {
    if (poses == nullptr) return kCardBadArgument;
    // The poses start at 12 rather than 8 because tool_crd occupies byte 8. Nine of them at 48
    // bytes each end at 12 + 432 = 444.
    return send_blocks(ctx, kCmdRobotToolCoordinate, 444, crd, {tool_crd},
                       {{12, poses[0], 6},
                        {60, poses[1], 6},
                        {108, poses[2], 6},
                        {156, poses[3], 6},
                        {204, poses[4], 6},
                        {252, poses[5], 6},
                        {300, poses[6], 6},
                        {348, poses[7], 6},
                        {396, poses[8], 6}});
}

uint16_t Robot_WorkspaceDetect(CardContext* ctx, uint16_t crd, const double* pose) {
    // The result is the status alone: no reply value is handed back, so any verdict on the pose
    // reaches the caller through the return code.
    return send_blocks(ctx, kCmdRobotWorkspaceDetect, 56, crd, {}, {{8, pose, kRobotSetValues}});
}

}  // namespace mh::cardcmd
