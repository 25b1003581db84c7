// Chunked transfers: a run of items (bytes of a file, points of a table) sent as numbered
// requests of one command. The request is zeroed and its header rebuilt before every send, so
// no chunk carries a byte of the one before it; the first non-zero status ends the transfer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "card_access/packet_codec.h"

namespace mh::card {

struct ChunkPlan {
    uint16_t command_id = 0;
    // Number of the first chunk: 0 for tables, 1 for the data chunks after a file header.
    uint16_t first_number = 0;
    size_t total_items = 0;
    size_t items_per_chunk = 1;
    // How the run ends. false: the last chunk carries the last items (an empty run still sends one
    // empty chunk). true: the end chunk is the first with fewer items than a full one, so a run
    // that fills its chunks exactly ends with an empty chunk.
    bool end_below_full = false;
};

struct ChunkInfo {
    size_t index;       // 0, 1, 2, ... in sending order
    uint16_t number;    // the chunk number on the wire (0xFFFF on the last one)
    size_t first_item;  // first item this chunk carries
    size_t item_count;  // items this chunk carries
    bool last;
};

// Walks the chunks of a plan in sending order: `each(info)` sends one and returns its status;
// the first non-zero status, or the last chunk, ends the walk. 2 when a chunk holds no items or
// when the numbers of the chunks before the last would reach the end mark.
template <class Each>
uint16_t for_each_chunk(const ChunkPlan& plan, Each&& each) {
    if (plan.items_per_chunk == 0) return kCardBadArgument;
    const size_t full = plan.total_items / plan.items_per_chunk;
    const size_t chunks = plan.end_below_full ? full + 1
                          : plan.total_items == 0
                              ? 1
                              : (plan.total_items + plan.items_per_chunk - 1) / plan.items_per_chunk;
    if (plan.first_number + chunks - 1 > kLastChunk) return kCardBadArgument;
    size_t sent = 0;
    for (size_t index = 0;; ++index) {
        const bool last = index + 1 == chunks;
        const size_t count = std::min(plan.items_per_chunk, plan.total_items - sent);
        const uint16_t number = last ? kLastChunk : static_cast<uint16_t>(plan.first_number + index);
        const uint16_t status = each(ChunkInfo{index, number, sent, count, last});
        if (status != kCardOk || last) return status;
        sent += count;
    }
}

// Sends the items in chunks of at most plan.items_per_chunk. For each chunk the request is
// reset (zeroed, command id written, length 6) and numbered, then `fill(writer, info)` writes
// its length and payload. `exchange(request, reply)` sends it.
template <ExchangeVariant V, class ExchangeFn, class Fill>
uint16_t send_chunks(ExchangeFn&& exchange, const ChunkPlan& plan, Request<V>& request, Reply<V>& reply, Fill&& fill) {
    return for_each_chunk(plan, [&](const ChunkInfo& info) -> uint16_t {
        request.reset(plan.command_id, kRequestHeaderBytes);
        request.chunk(info.number);
        fill(static_cast<PacketWriter&>(request), info);
        return transact_with(exchange, request, reply);
    });
}

}  // namespace mh::card
