// The controller command frame and the encoder template.
//
// A request is a NetCommand payload (u16 length, u16 command id, u16 sequence, arguments from
// byte 6) built in a zeroed 2048-byte buffer; the reply is a NetReply (u16 length, u16 command
// id, u16 sequence, i32 result at byte 6, data from byte 10) received into another zeroed
// 2048-byte buffer. `transact` runs the template every encoder follows: connection number,
// a request that fits, record open (9), controller link (19), one link transaction, transport
// status first, a reply at least as long as its header (18), then the controller's result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "controller_commands/frame_limits.h"
#include "controller_commands/status.h"
#include "controller_commands/wire.h"

namespace mh::ctrlcmd {

// One request payload under construction. Arguments are appended from byte 6 through `args()`;
// a field that would pass the 2048-byte buffer voids the request (the template then gives 2).
class NetRequest {
public:
    explicit NetRequest(uint16_t cmd_id);
    NetRequest(const NetRequest&) = delete;
    NetRequest& operator=(const NetRequest&) = delete;

    WireWriter& args() { return writer_; }
    bool fits() const { return writer_.ok(); }
    uint16_t cmd_id() const { return cmd_id_; }
    // Payload length so far, header included.
    size_t length() const { return writer_.size(); }
    // Writes the length word; the bytes are then the payload to send.
    const uint8_t* seal();

private:
    alignas(8) uint8_t buf_[kNetBufferSize] = {};
    uint16_t cmd_id_;
    WireWriter writer_;
};

// The reply buffer of one exchange, zeroed before every exchange.
class NetReplyBuffer {
public:
    NetReplyBuffer() = default;
    NetReplyBuffer(const NetReplyBuffer&) = delete;
    NetReplyBuffer& operator=(const NetReplyBuffer&) = delete;

    void clear();
    uint8_t* bytes() { return buf_; }
    const uint8_t* bytes() const { return buf_; }
    // The reply's own length word, clamped to the buffer.
    size_t length() const;
    int32_t result() const;
    size_t data_size() const { return length() > kNetReplyHeaderSize ? length() - kNetReplyHeaderSize : 0; }

private:
    alignas(8) uint8_t buf_[kNetBufferSize] = {};
};

// The reader of a controller reply's data (offsets from the data's start, reply byte 10).
using Fields = wire::FieldReader;

// The one way to read a controller reply: runs `read(const Fields&)` over the reply data (from
// byte 10 to the reply's own length) and gives wire::Decoded{status, value}, status 18 when a
// field or a count passed the data. The caller writes its outputs from the value only when the
// status is 0.
template <class F>
auto decode(const NetReplyBuffer& reply, F&& read) {
    return wire::decode(reply.bytes() + kNetReplyHeaderSize, reply.data_size(), std::forward<F>(read));
}
// The same over a block the caller holds (reply data gathered from several exchanges).
template <class F>
auto decode(const uint8_t* data, size_t length, F&& read) {
    return wire::decode(data, length, std::forward<F>(read));
}

// The record checks of the encoder template alone: 9 (number out of range or record not open),
// 19 (card relay), else 0.
int32_t record_checks(uint16_t connect_no);
// The encoder template: one transaction of `request` on connection `connect_no`. Returns 0 with
// the reply in `reply`, or the first failure: 9, 2 (request did not fit), 9 (record not open),
// 19 (card relay), the link's status, 18 (reply shorter than 10 bytes), the controller's result.
int32_t transact(uint16_t connect_no, NetRequest& request, NetReplyBuffer& reply);
// The same for a command whose reply carries nothing the caller needs: the status alone.
int32_t transact(uint16_t connect_no, NetRequest& request);
// The same for a request whose arguments end in a block of bytes: the block goes out behind
// the request's arguments (the length word counts it), copied once, into the link's frame.
int32_t transact_with_block(uint16_t connect_no, NetRequest& request, const uint8_t* block, size_t length);
// A request whose arguments its encoder accepted but whose payload, `length` bytes, passes what
// the link carries (a byte block of up to 2044 bytes behind its header): the record checks (9,
// 19), then the link, which refuses the length word (501, with its diagnostic line) before
// anything is sent.
int32_t transact_past_link_limit(uint16_t connect_no, uint16_t cmd_id, size_t length);

// The link type of an open record (1 serial, 2 TCP); 0 when the number is out of range or the
// record is closed.
uint8_t link_type(uint16_t connect_no);

// Progress fraction of a transfer on this connection (read by the progress export).
void set_transfer_progress(uint16_t connect_no, float fraction);

}  // namespace mh::ctrlcmd
