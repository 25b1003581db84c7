/*
 * Turns RTCP calls into word requests and decodes the replies. Setters with double values meet in
 * send_words, which lays out the leading word, the 16-bit values and then the doubles; readers
 * fetch into a local buffer and copy to the caller only after the status, and where it is counted
 * the length, has passed. Joint directions travel as 32-bit integers instead, and the transform
 * and workpiece offset readers build their own requests because theirs hold more than one word.
 */
#include "card_commands/rtcp.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"

namespace mh::cardcmd {
namespace {

using card::kCardBadArgument;
using card::kCardBadReplyLength;
using card::kCardOk;

// The most words a reader takes from a reply.
constexpr uint32_t kMaxReplyWords = 64;

// Appends the IEEE bit pattern as four words, lowest first: 1.0 (0x3FF0000000000000) becomes 0, 0,
// 0, 0x3FF0.
void push_double(std::vector<uint16_t>& words, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 4; ++i) words.push_back(wire::low_bits<16>(bits >> (16 * i)));
}

// Inverse of push_double; reads exactly four words, which the caller must have available.
double double_at(const uint16_t* words) {
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint64_t>(words[i]) << (16 * i);
    return std::bit_cast<double>(bits);
}

uint16_t send_words(card::CardContext* ctx, uint16_t id, uint16_t first, std::initializer_list<uint16_t> words,
                    const double* values, uint32_t n) {
    std::vector<uint16_t> request{first};
    request.insert(request.end(), words.begin(), words.end());
    for (uint32_t i = 0; i < n; ++i) {
        // The request is still local here, so a bad value in the middle of the array drops it
        // whole and the card sees nothing.
        if (!std::isfinite(values[i])) return kCardBadArgument;
        push_double(request, values[i]);
    }
    return card::card_send_id_u16s(ctx, id, request.data(), static_cast<uint32_t>(request.size()));
}

}  // namespace

uint16_t Rtcp_SetValues(card::CardContext* ctx, uint16_t id, uint16_t first, std::initializer_list<uint16_t> words,
                        std::initializer_list<double> doubles) {
    return send_words(ctx, id, first, words, doubles.begin(), static_cast<uint32_t>(doubles.size()));
}

uint16_t Rtcp_SetArray(card::CardContext* ctx, uint16_t id, uint16_t first, std::initializer_list<uint16_t> words,
                       const double* values, uint32_t n) {
    // Checked here because send_words reads the values without a null test.
    if (values == nullptr) return kCardBadArgument;
    return send_words(ctx, id, first, words, values, n);
}

uint16_t Rtcp_GetValues(card::CardContext* ctx, uint16_t id, uint16_t first, uint16_t* words, uint32_t n_words,
                        double* doubles, uint32_t n_doubles) {
    if ((words == nullptr && n_words != 0) || (doubles == nullptr && n_doubles != 0)) return kCardBadArgument;
    uint16_t reply[kMaxReplyWords] = {};
    uint32_t count = 0;
    const uint16_t status = card::card_query_id_u16_words(ctx, id, first, reply, kMaxReplyWords, &count);
    if (status != kCardOk) return status;
    // Each double costs four words: three doubles need 12, so a reply of 11 is refused before any
    // output is touched.
    if (count < n_words + 4 * n_doubles) return kCardBadReplyLength;
    if (n_words != 0) std::memcpy(words, reply, 2 * size_t{n_words});
    for (uint32_t i = 0; i < n_doubles; ++i) doubles[i] = double_at(reply + n_words + 4 * i);
    return kCardOk;
}

// The input is encoded in full before the output is written, so both may be the same array.
uint16_t Rtcp_Transform(card::CardContext* ctx, uint16_t id, uint16_t crd, const double* in, double* out) {
    if (in == nullptr || out == nullptr) return kCardBadArgument;
    std::vector<uint16_t> request{crd};
    for (uint32_t i = 0; i < kRtcpJoints; ++i) {
        if (!std::isfinite(in[i])) return kCardBadArgument;
        push_double(request, in[i]);
    }
    uint16_t reply[4 * kRtcpJoints] = {};
    const uint16_t status = card::card_query_id_u16s_bytes(
        ctx, id, request.data(), static_cast<uint32_t>(request.size()), reply, 4 * kRtcpJoints, nullptr);
    if (status != kCardOk) return status;
    for (uint32_t i = 0; i < kRtcpJoints; ++i) out[i] = double_at(reply + 4 * i);
    return kCardOk;
}

uint16_t Rtcp_SetJointsDirection(card::CardContext* ctx, uint16_t crd, const int32_t* dir) {
    if (dir == nullptr) return kCardBadArgument;
    // The coordinate system is widened to 32 bits and leads the five directions, six values in
    // all.
    const int32_t values[1 + kRtcpJoints] = {crd, dir[0], dir[1], dir[2], dir[3], dir[4]};
    return card::card_send_id_i32s(ctx, kCmdRtcpSetJointsDirection, values, 1 + kRtcpJoints);
}

uint16_t Rtcp_GetJointsDirection(card::CardContext* ctx, uint16_t crd, int32_t* dir) {
    if (dir == nullptr) return kCardBadArgument;
    // Received locally so that a failed query leaves the caller's array unchanged.
    int32_t values[kRtcpJoints] = {};
    // Every joint or none: a reply counting fewer gives 18.
    const uint16_t status =
        card::card_query_id_u8_i32_record(ctx, kCmdRtcpGetJointsDirection, crd, values, kRtcpJoints);
    if (status == kCardOk) std::memcpy(dir, values, sizeof values);
    return status;
}

uint16_t Rtcp_GetWorkpieceOffset(card::CardContext* ctx, uint16_t crd, uint16_t workpiece_index, double* offset) {
    if (offset == nullptr) return kCardBadArgument;
    // The index must travel with the coordinate system, and Rtcp_GetValues sends only one word.
    const uint16_t request[] = {crd, workpiece_index};
    uint16_t reply[4 * kRtcpWorkpieceValues] = {};
    const uint16_t status = card::card_query_id_u16s_bytes(ctx, kCmdRtcpGetWorkpieceOffset, request, 2, reply,
                                                           4 * kRtcpWorkpieceValues, nullptr);
    if (status != kCardOk) return status;
    for (uint32_t i = 0; i < kRtcpWorkpieceValues; ++i) offset[i] = double_at(reply + 4 * i);
    return kCardOk;
}

}  // namespace mh::cardcmd
