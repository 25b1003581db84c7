// The card's leadscrew table store (datasheet): whether it is on for an axis and how many points a
// table may have, and both tables written in blocks of 300 values and read back in blocks of 100.
// The values travel as the caller's pulses. The caller holds the card mutex around a transfer, so
// that no other process interleaves requests between blocks.
#include <algorithm>
#include <utility>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/leadscrew_comp.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"

namespace mh::models {
namespace {

using card::CardContext;
namespace cmd = cardcmd;

uint16_t write_table(CardContext* c, cmd::LeadscrewSide side, uint16_t axis, uint16_t n, int32_t startpos,
                     int32_t lenpos, const int32_t* values) {
    // Full blocks while more than one block remains, then the rest (an empty block for n 0).
    uint32_t sent = 0;
    for (uint16_t block = 0;; ++block) {
        const uint32_t count = std::min<uint32_t>(n - sent, cmd::kDatasheetWriteBlock);
        const uint16_t status =
            cmd::Comp_WriteLeadscrewDatasheetBlock(c, side, axis, n, block, count, startpos, lenpos, values + sent);
        sent += count;
        if (status != card::kCardOk || sent >= n) return status;
    }
}

// One table as read: the total, startpos and lenpos of block 0, the values by position (block k's
// from 100 k on) and the count each block carried.
struct Table {
    uint16_t total = 0;
    int32_t startpos = 0;
    int32_t lenpos = 0;
    std::vector<int32_t> values;
    std::vector<uint16_t> carried;
};

// Reads one table: block 0 gives the total, startpos and lenpos; blocks 1, 2, ... follow while
// fewer values than the total were counted, until one of them is empty (an empty block 0 ends
// nothing: the blocks after it are asked all the same). Block k's values belong from
// 100 k on, whatever the blocks before it carried; a block that claims more values than its
// slots or than the total leaves from 100 k, states another total, or answers another block
// index gives 18 (so no block reaches past the total, and the read ends by block total / 100 + 1;
// an empty block may start past the total, and ends the read).
uint16_t read_table(CardContext* c, cmd::LeadscrewSide side, uint16_t axis, Table* table) {
    int32_t words[cmd::kDatasheetHeadWords + cmd::kDatasheetReadBlock] = {};
    Table t;
    uint32_t counted = 0;
    for (uint16_t block = 0;; ++block) {
        uint32_t carried = 0;
        const uint16_t status = cmd::Comp_ReadLeadscrewDatasheetBlock(c, side, axis, block, words, &carried);
        if (status != card::kCardOk) return status;
        if (carried < cmd::kDatasheetHeadWords) return card::kCardBadReplyLength;
        const uint32_t stated = static_cast<uint16_t>(words[1]);  // not sent: the reply's count
        if (block == 0) {
            t.total = static_cast<uint16_t>(stated);  // not sent: as above
            t.startpos = words[4];
            t.lenpos = words[5];
        } else if (stated != t.total) {
            return card::kCardBadReplyLength;
        }
        const uint32_t first = static_cast<uint32_t>(block) * cmd::kDatasheetReadBlock;
        const int64_t count = words[3];
        // An empty block ends the read wherever it starts: after a short block the count stays
        // below the total, so the block asked next may start past it.
        if (words[2] != block || count < 0 || count > cmd::kDatasheetReadBlock ||
            count > carried - cmd::kDatasheetHeadWords || (count > 0 && count > int64_t{t.total} - first))
            return card::kCardBadReplyLength;
        const auto n = static_cast<uint32_t>(count);
        if (n > 0 && t.values.size() < first + n) t.values.resize(first + n);
        std::copy_n(words + cmd::kDatasheetHeadWords, n, t.values.begin() + first);
        t.carried.push_back(static_cast<uint16_t>(n));  // not sent: at most a block
        counted += n;
        if ((n == 0 && block != 0) || counted >= t.total) {
            *table = std::move(t);
            return card::kCardOk;
        }
    }
}

}  // namespace

MH_API uint16_t q7216_get_leadscrew_comp_datasheet_enable(uint16_t card_no, uint16_t axis, int16_t* enable,
                                                          int32_t* capacity) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!all_given(enable, capacity)) return kStatusBadArgument;
    *enable = 0;
    *capacity = 0;
    cmd::LeadscrewDatasheetEnable v;
    const uint16_t status = cmd::Comp_GetLeadscrewDatasheetEnable(c, axis, &v);
    if (status != card::kCardOk) return status;
    *enable = static_cast<int16_t>(v.enable);  // not sent: read back
    *capacity = v.point_num;
    return status;
}

MH_API uint16_t q7216_set_leadscrew_comp_config_buffer(uint16_t card_no, uint16_t axis, uint16_t n, int32_t startpos,
                                                       int32_t lenpos, const int32_t* positive,
                                                       const int32_t* negative) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (n != 0 && (positive == nullptr || negative == nullptr)) return kStatusBadArgument;
    const uint16_t status = write_table(c, cmd::LeadscrewSide::kPositive, axis, n, startpos, lenpos, positive);
    if (status != card::kCardOk) return status;
    return write_table(c, cmd::LeadscrewSide::kNegative, axis, n, startpos, lenpos, negative);
}

MH_API uint16_t q7216_get_leadscrew_comp_config_buffer(uint16_t card_no, uint16_t axis, uint16_t* n, int32_t* startpos,
                                                       int32_t* lenpos, int32_t* positive, int32_t* negative) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!all_given(n, startpos, lenpos, positive, negative)) return kStatusBadArgument;
    *n = 0;
    *startpos = 0;
    *lenpos = 0;
    // Both tables are read before anything reaches the caller: a failure of either leaves the
    // tables (and the scalars past their preset) as they were.
    Table pos;
    Table neg;
    uint16_t status = read_table(c, cmd::LeadscrewSide::kPositive, axis, &pos);
    if (status == card::kCardOk) status = read_table(c, cmd::LeadscrewSide::kNegative, axis, &neg);
    if (status != card::kCardOk) return status;
    *n = pos.total;
    *startpos = pos.startpos;
    *lenpos = pos.lenpos;
    cmd::copy_carried(pos.values.data(), pos.carried, cmd::kDatasheetReadBlock, positive);
    cmd::copy_carried(neg.values.data(), neg.carried, cmd::kDatasheetReadBlock, negative);
    return status;
}

}  // namespace mh::models
