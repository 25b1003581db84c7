// Digital IO of the bus nodes: single bits and 32-bit ports in the plain form (bits inverted on
// the wire; ports complemented on the older command set only), the _extern form with a bus
// channel (never inverted), the _ex form that first reads the CANopen connection state, and the
// timed reversal of an output bit.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_api/fieldbus/connection_state.h"
#include "card_commands/node_io.h"

using mh::cardapi::after_connection_state;

namespace {

// Plain ports: the older command set keeps them complemented.
uint32_t port_to_wire(const CardContext& c, int32_t value) {
    // The cast keeps the bit pattern, so negative values pass through unharmed. On the older
    // command set 5 goes out as 0xFFFFFFFA and -1 as 0; on the newer set both go out as they are.
    const auto v = static_cast<uint32_t>(value);
    return newer_set(c) ? v : ~v;
}

// A plain port read: the value reaches the caller only when the read succeeded.
template <class Read>
uint16_t read_plain_port(CardContext& c, uint16_t NoteID, uint16_t portno, int32_t* outport_val, Read read) {
    // The reply lands in a local first, so a failed read leaves the caller's variable as it was
    // and the raw, still complemented word never shows in it.
    uint32_t v = 0;
    const uint16_t status = read(&c, NoteID, portno, &v);
    // This undoes port_to_wire: on the older set a wire word of 0xFFFFFFFA comes back as 5, so a
    // port reads back in the same sense it was written. The two must change together.
    if (status == kOk) *outport_val = static_cast<int32_t>(newer_set(c) ? v : ~v);
    return status;
}

}  // namespace

// ---- plain bits ----

uint16_t fex_write_outbit(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint16_t IoValue) {
    // A bad card number returns here, ahead of KAR_LOG, so the log macro sees just the calls that
    // reached the model function.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_fex_write_outbit(CardNo, NoteID, IoBit, IoValue);
    KAR_LOG(status, "fex_write_outbit:CardNo:%d,NoteID:%d,IoBit:%d,IoValue:%d", CardNo, NoteID, IoBit, IoValue);
    return status;
}

uint16_t fex_read_outbit(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue) {
    // Nothing is tested or logged at this level: the arguments go on as given and the model
    // function's status comes back unchanged.
    return models::q7216_fex_read_outbit(CardNo, NoteID, IoBit, IoValue);
}

uint16_t fex_read_inbit(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue) {
    return models::q7216_fex_read_inbit(CardNo, NoteID, IoBit, IoValue);
}

// ---- extern bits ----

uint16_t fex_write_outbit_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit, uint16_t IoValue) {
    CardContext* c = card_ctx(CardNo);
    // The card number has to become a context first, because the cardcmd functions take the
    // context and not the number.
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::Io_WriteNodeOutbitExtern(c, Channel, NoteID, IoBit, IoValue);
    KAR_LOG(status, "fex_write_outbit_extern:CardNo:%d,Channel:%d,NoteID:%d,IoBit:%d,IoValue:%d", CardNo, Channel,
            NoteID, IoBit, IoValue);
    return status;
}

uint16_t fex_read_outbit_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The bit is written through the caller's pointer by the command itself; no inversion is
    // applied to it here.
    return cardcmd::Io_ReadNodeOutbitExtern(c, Channel, NoteID, IoBit, IoValue);
}

uint16_t fex_read_inbit_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Io_ReadNodeInbitExtern(c, Channel, NoteID, IoBit, IoValue);
}

// ---- plain ports ----

uint16_t fex_write_outport(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t outport_val) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The command takes the wire form, so the conversion happens in the argument; outport_val
    // itself stays in the caller's sense for the log line below.
    const uint16_t status = cardcmd::Io_WriteNodeOutport(c, NoteID, portno, port_to_wire(*c, outport_val));
    // The log line belongs to the older command set alone. It shows the caller's value, not the
    // complemented word that was sent.
    if (!newer_set(*c))
        KAR_LOG(status, "fex_write_outport:CardNo:%d,NoteID:%d,portno:%d,outport_val:%d", CardNo, NoteID, portno,
                outport_val);
    return status;
}

namespace {
// Body shared by fex_read_outport and fex_read_outport_ex, so both apply the same checks and the
// same complement.
uint16_t read_outport(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The pointer is tested after the card, so a call with both wrong reports kBadCard. The test
    // must stay ahead of read_plain_port, which writes through the pointer without looking at it.
    if (!all_given(outport_val)) return kBadArgument;
    return read_plain_port(*c, NoteID, portno, outport_val, cardcmd::Io_ReadNodeOutport);
}

// Twin of read_outport for the inputs: the checks and their order are the same, and the command
// handed to read_plain_port is the difference.
uint16_t read_inport(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(outport_val)) return kBadArgument;
    return read_plain_port(*c, NoteID, portno, outport_val, cardcmd::Io_ReadNodeInport);
}
}  // namespace

uint16_t fex_read_outport(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val) {
    return read_outport(CardNo, NoteID, portno, outport_val);
}

uint16_t fex_read_inport(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val) {
    return read_inport(CardNo, NoteID, portno, outport_val);
}

// ---- extern ports (timed in their own categories) ----

uint16_t fex_write_outport_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                  int32_t outport_val) {
    // The timer starts before the card lookup, but the bad-card return leaves without reaching
    // timer.record().
    const CallTimer timer(mh::card::TimedCall::kFexWriteOutportExtern);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The cast changes the type and not the bits, on either command set: 5 is sent as 5, where the
    // plain form would send 0xFFFFFFFA on the older set.
    const uint16_t status =
        cardcmd::Io_WriteNodeOutportExtern(c, Channel, NoteID, portno, static_cast<uint32_t>(outport_val));
    KAR_LOG(status, "fex_write_outport_extern:CardNo:%d,Channel:%d,NoteID:%d,portno:%d,outport_val:%d", CardNo, Channel,
            NoteID, portno, outport_val);
    // The call is recorded whatever the status, so a failed exchange counts as well as a good one.
    timer.record();
    return status;
}

namespace {
// Common body of the two extern port reads: the caller picks the timing category and the command,
// which must belong together.
template <class Read>
uint16_t read_extern_port(mh::card::TimedCall call, uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                          int32_t* outport_val, Read read) {
    const CallTimer timer(call);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The command writes straight into the caller's variable, with no local copy as in
    // read_plain_port, since there is no complement to apply. Signed and unsigned forms of one
    // integer type may alias, so the cast is allowed; a word of 0xFFFFFFFF reads as -1.
    const uint16_t status = read(c, Channel, NoteID, portno, reinterpret_cast<uint32_t*>(outport_val));
    timer.record();
    return status;
}
}  // namespace

uint16_t fex_read_outport_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                 int32_t* outport_val) {
    return read_extern_port(mh::card::TimedCall::kFexReadOutportExtern, CardNo, Channel, NoteID, portno, outport_val,
                            cardcmd::Io_ReadNodeOutportExtern);
}

uint16_t fex_read_inport_extern(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t portno,
                                int32_t* outport_val) {
    return read_extern_port(mh::card::TimedCall::kFexReadInportExtern, CardNo, Channel, NoteID, portno, outport_val,
                            cardcmd::Io_ReadNodeInportExtern);
}

uint16_t fex_reverse_outbit(uint16_t CardNo, uint16_t Channel, uint16_t NoteID, uint16_t IoBit, double reverse_time) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // NaN and the infinities are refused before the command sees them. Zero and negative times
        // pass this test and are left to the command.
        if (!std::isfinite(reverse_time)) return kBadArgument;
        return cardcmd::Io_ReverseNodeOutbit(&c, Channel, NoteID, IoBit, reverse_time);
    });
    // Logging stands outside the lambda, so it is reached for every status, a refused time
    // included.
    KAR_LOG(status, "fex_reverse_outbit:CardNo:%d,Channel:%d,NoteID:%d,IoBit:%d,reverse_time:%f", CardNo, Channel,
            NoteID, IoBit, reverse_time);
    return status;
}

// ---- the _ex forms: the connection state first, then the plain form ----

uint16_t fex_write_outbit_ex(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint16_t IoValue, uint16_t* state) {
    // Tested ahead of the state read so that a bad card number returns without touching state and
    // without reaching the log line.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The all_bytes test is worked out before the helper runs, while the write waits in the lambda
    // until the helper calls it. NoteID and IoBit are tested, IoValue is not.
    const uint16_t status = after_connection_state(CardNo, state, all_bytes({NoteID, IoBit}), [&] {
        return models::q7216_fex_write_outbit(CardNo, NoteID, IoBit, IoValue);
    });
    // state is read for the log after the call, so the line shows it as the call left it.
    KAR_LOG(status, "fex_write_outbit_ex:CardNo:%d,NoteID:%d,IoBit:%d,IoValue:%d,state=%d", CardNo, NoteID, IoBit,
            IoValue, log_out(state));
    return status;
}

uint16_t fex_read_outbit_ex(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue, uint16_t* state) {
    // A null IoValue joins the argument test here, so it is judged together with the numbers and
    // not by the read in the lambda.
    return after_connection_state(CardNo, state, all_bytes({NoteID, IoBit}) && all_given(IoValue),
                                  [&] { return models::q7216_fex_read_outbit(CardNo, NoteID, IoBit, IoValue); });
}

uint16_t fex_read_inbit_ex(uint16_t CardNo, uint16_t NoteID, uint16_t IoBit, uint8_t* IoValue, uint16_t* state) {
    return after_connection_state(CardNo, state, all_bytes({NoteID, IoBit}) && all_given(IoValue),
                                  [&] { return models::q7216_fex_read_inbit(CardNo, NoteID, IoBit, IoValue); });
}

uint16_t fex_write_outport_ex(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t outport_val, uint16_t* state) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The lambda uses the context found above, which is why the null test must come first. Only
    // NoteID goes into the byte test; portno is passed on as it is.
    const uint16_t status = after_connection_state(CardNo, state, all_bytes({NoteID}), [&] {
        return cardcmd::Io_WriteNodeOutport(c, NoteID, portno, port_to_wire(*c, outport_val));
    });
    // Same rule as fex_write_outport: logged on the older command set only, with the value as the
    // caller gave it.
    if (!newer_set(*c))
        KAR_LOG(status, "fex_write_outport_ex:CardNo:%d,NoteID:%d,portno:%d,outport_val:%d,state=%d", CardNo, NoteID,
                portno, outport_val, log_out(state));
    return status;
}

uint16_t fex_read_outport_ex(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val, uint16_t* state) {
    // read_outport looks the card up again and repeats the pointer test, because this function
    // holds no context to hand over.
    return after_connection_state(CardNo, state, all_bytes({NoteID}) && all_given(outport_val),
                                  [&] { return read_outport(CardNo, NoteID, portno, outport_val); });
}

uint16_t fex_read_inport_ex(uint16_t CardNo, uint16_t NoteID, uint16_t portno, int32_t* outport_val, uint16_t* state) {
    return after_connection_state(CardNo, state, all_bytes({NoteID}) && all_given(outport_val),
                                  [&] { return read_inport(CardNo, NoteID, portno, outport_val); });
}
