#include "controller_commands/net_frame.h"

#include <cstring>

#include "link/connect.h"
#include "link/modbus_master.h"

namespace mh::ctrlcmd {

static_assert(kNetBufferSize >= sizeof(link::NetCommand), "a request buffer holds a whole NetCommand");
static_assert(kNetBufferSize == sizeof(link::NetReply), "a reply buffer is one whole NetReply");
static_assert(kMaxNetPayload == link::kNetCommandMax);

NetRequest::NetRequest(uint16_t cmd_id) : cmd_id_(cmd_id), writer_(buf_, sizeof buf_, kNetHeaderSize) {
    writer_.bytes_writer().u16(2, cmd_id);
}

const uint8_t* NetRequest::seal() {
    writer_.bytes_writer().u16(0, writer_.size());
    return buf_;
}

void NetReplyBuffer::clear() { std::memset(buf_, 0, sizeof buf_); }

size_t NetReplyBuffer::length() const {
    const size_t n = wire::load<uint16_t>(buf_);
    return n < sizeof buf_ ? n : sizeof buf_;
}

int32_t NetReplyBuffer::result() const { return wire::load<int32_t>(buf_ + 6); }

int32_t record_checks(uint16_t connect_no) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    const link::ModbusMConnect& record = link::g_aModbusMConnect[connect_no];
    if (!record.IsOpen()) return kNotOpen;
    if (record.m_nTcpPort.load(std::memory_order_relaxed) != kControllerPort) return kNotControllerLink;
    return kOk;
}

namespace {

// The template around one link transaction: `exchange(record, reply)` runs once the checks
// passed, and its status is read as every encoder reads it.
template <class Exchange>
int32_t run_transact(uint16_t connect_no, NetRequest& request, NetReplyBuffer& reply, Exchange&& exchange) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // A request that did not fit its buffer is refused before anything is sent.
    if (!request.fits()) return kBadArgument;
    if (const int32_t checks = record_checks(connect_no); checks != kOk) return checks;
    link::ModbusMConnect& record = link::g_aModbusMConnect[connect_no];

    reply.clear();
    const int32_t status = exchange(record, reinterpret_cast<link::NetReply*>(reply.bytes()));
    // The transport's status wins over the controller's result.
    if (status != kOk) return status;
    if (reply.length() < kNetReplyHeaderSize) return kBadReplyLength;
    return reply.result();
}

}  // namespace

int32_t transact(uint16_t connect_no, NetRequest& request, NetReplyBuffer& reply) {
    return run_transact(connect_no, request, reply, [&](link::ModbusMConnect& record, link::NetReply* net_reply) {
        const auto* command = reinterpret_cast<const link::NetCommand*>(request.seal());
        return link::ModbusMConnect_Transact(&record, command, net_reply);
    });
}

int32_t transact_with_block(uint16_t connect_no, NetRequest& request, const uint8_t* block, size_t length) {
    NetReplyBuffer reply;
    return run_transact(connect_no, request, reply, [&](link::ModbusMConnect& record, link::NetReply* net_reply) {
        const uint8_t* head = request.seal();
        const size_t head_length = request.length();
        // A total past the link's limit keeps a length word the link refuses (501).
        const size_t total = head_length + length;
        request.args().bytes_writer().u16(0, std::min<size_t>(total, 0xFFFF));
        return link::ModbusMConnect_TransactParts(&record, head, static_cast<uint32_t>(head_length), block,
                                                  static_cast<uint32_t>(length), net_reply);
    });
}

int32_t transact(uint16_t connect_no, NetRequest& request) {
    NetReplyBuffer reply;
    return transact(connect_no, request, reply);
}

int32_t transact_past_link_limit(uint16_t connect_no, uint16_t cmd_id, size_t length) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (length <= kMaxNetPayload) return kBadArgument;
    if (const int32_t checks = record_checks(connect_no); checks != kOk) return checks;
    link::ModbusMConnect& record = link::g_aModbusMConnect[connect_no];
    // Only the header is built: the link reads the length word first and refuses it there.
    NetRequest request(cmd_id);
    request.seal();
    request.args().bytes_writer().u16(0, std::min<size_t>(length, 0xFFFF));
    NetReplyBuffer reply;
    const auto* command = reinterpret_cast<const link::NetCommand*>(request.args().bytes_writer().data());
    auto* net_reply = reinterpret_cast<link::NetReply*>(reply.bytes());
    const int32_t status = link::ModbusMConnect_Transact(&record, command, net_reply);
    // The link never sends such a request; should it answer otherwise, the request still did not go.
    return status != kOk ? status : kRequestTooLong;
}

uint8_t link_type(uint16_t connect_no) {
    if (!connect_no_valid(connect_no)) return 0;
    const link::ModbusMConnect& record = link::g_aModbusMConnect[connect_no];
    if (!record.IsOpen()) return 0;
    return record.m_ctx.m_byLinkType;
}

void set_transfer_progress(uint16_t connect_no, float fraction) {
    if (!connect_no_valid(connect_no)) return;
    link::g_aModbusMConnect[connect_no].m_fTransferProgress.store(fraction, std::memory_order_relaxed);
}

}  // namespace mh::ctrlcmd
