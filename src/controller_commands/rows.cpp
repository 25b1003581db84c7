#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

int32_t run_row_as(uint16_t connect_no, const wire::Row& row, uint16_t command, std::span<const wire::Value> args,
                   std::span<const wire::OutRef> outs) {
    NetRequest request(command);
    // The row's length reserves its fields; the fields are written at their own offsets.
    request.args().skip(row.length - kNetHeaderSize);
    wire::ByteWriter& bytes = request.args().bytes_writer();
    wire::ByteWriter fields(bytes.data(), row.length);
    wire::pack_fields(fields, row, args);
    // A row that cannot be packed voids the request: the template refuses it before sending.
    if (!fields.ok()) bytes.fail();
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk || outs.empty()) return status;
    return wire::unpack_fields(reply.bytes(), reply.length(), row, outs);
}

int32_t run_row(uint16_t connect_no, const wire::Row& row, std::span<const wire::Value> args,
                std::span<const wire::OutRef> outs) {
    return run_row_as(connect_no, row, row.command, args, outs);
}

}  // namespace mh::ctrlcmd
