// Input filters, the maps of axis signals and virtual inputs onto physical inputs (user codes 0
// to 6 <-> the card's codes 0, 1, 2, 5, 6, 7, 9; the wide request where feature word 11 says so),
// the exact-stop inputs, the output state on re-power, and the IO of CAN expansion nodes.
#include <optional>

#include "card_api/export_prelude.h"
#include "card_api/io/io_map.h"
#include "card_api/io/older_bit.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/io.h"
#include "card_commands/param_ids.h"
#include "platform/numeric.h"

using mh::cardapi::param_set;
using mh::cardapi::param_set_as;
using mh::cardapi::set_axis_io_map;

namespace {

namespace io = mh::cardcmd;

constexpr uint16_t kMaxIoType = 7;
constexpr uint16_t kCanErrcodeIndex = 255;

// User MapIoType -> card code.
constexpr uint8_t kMapCodes[] = {0, 1, 2, 5, 6, 7, 9};

bool map_code(uint16_t map_type, uint8_t* code) {
    if (map_type >= std::size(kMapCodes)) return false;
    *code = kMapCodes[map_type];
    return true;
}
// Card code -> user MapIoType, or -1 for a code without one.
int user_map_type(uint16_t code) {
    for (size_t i = 0; i < std::size(kMapCodes); ++i)
        if (kMapCodes[i] == code) return static_cast<int>(i);
    return -1;
}
// The axis maps: an unknown code reads as the signal's usual source when IoType is an axis
// signal, else as the card gave it.
uint16_t axis_map_type(uint16_t code, uint16_t io_type) {
    static constexpr uint16_t kDefaultByIoType[] = {0, 1, 2, 6, 6, 4, 5, 6};
    const int t = user_map_type(code);
    if (t >= 0) return static_cast<uint16_t>(t);  // not sent: a map type read back, index of a 7-entry table
    return io_type <= kMaxIoType ? kDefaultByIoType[io_type] : code;
}
// The virtual maps: an unknown code (and code 0) reads 0.
uint16_t virtual_map_type(uint16_t code) {
    const int t = user_map_type(code);
    return t > 0 ? static_cast<uint16_t>(t) : 0;  // not sent: a map type read back, index of a 7-entry table
}

bool wide_map(const CardContext& c) { return feature_newer(c, mh::card::kFeatureWordIoMap); }

// Seconds to the card's ms, truncated; false for NaN or a value that does not fit.
bool filter_ms(double seconds, int32_t* ms) { return mh::platform::checked_trunc<int32_t>(seconds * 1000.0, ms); }

// The axis map in the card's unit, by the route of the card.
uint16_t set_axis_map(uint16_t card_no, CardContext& c, uint16_t axis, uint16_t io_type, uint16_t map_type,
                      uint16_t map_index, int32_t filter) {
    uint8_t code = 0;
    if (!map_code(map_type, &code) || axis > UINT8_MAX || io_type > UINT8_MAX) return kBadArgument;
    if (wide_map(c)) return io::Io_SetAxisIoMapWide(&c, axis, io_type, code, map_index, filter);
    return models::q7216_set_AxisIoMap(card_no, axis, 0, io_type, code, map_index, filter);
}

// The filter as the card's form answers it: signed 32 bits in the older request, unsigned in the
// wide one.
uint16_t get_axis_map(uint16_t card_no, CardContext& c, uint16_t axis, uint16_t io_type, uint16_t* map_type,
                      uint16_t* map_index, int64_t* filter) {
    if (axis > UINT8_MAX || io_type > UINT8_MAX) return kBadArgument;
    uint16_t code = 0, index = 0;
    int64_t f = 0;
    uint16_t status = kOk;
    if (wide_map(c)) {
        uint8_t code8 = 0;
        uint32_t fu = 0;
        status = io::Io_GetAxisIoMapWide(&c, axis, io_type, &code8, &index, &fu);
        code = code8;
        f = fu;
    } else {
        int32_t fi = 0;
        status = models::q7216_get_AxisIoMap(card_no, axis, 0, io_type, &code, &index, &fi);
        f = fi;
    }
    if (status != kOk) return status;
    if (map_type != nullptr) *map_type = axis_map_type(code, io_type);
    if (map_index != nullptr) *map_index = index;
    if (filter != nullptr) *filter = f;
    return kOk;
}

}  // namespace

// ---- input filters ----

uint16_t kar_set_IoFilter(uint16_t CardNo, uint16_t bitno, double filter) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    int32_t ms = 0;
    const std::optional<uint16_t> bit = mh::cardapi::older_card_bit(bitno);
    if (!bit || !filter_ms(filter, &ms)) return kBadArgument;
    const uint16_t card_bit = *bit;
    const uint16_t status = models::q7216_set_IoFilter(CardNo, card_bit, ms);
    KAR_LOG_ITEM_IF(log_rule_enabled(), "q7216_set_IoFiltert:CardNo:%d,bitno:%d,filter:%f", CardNo, card_bit, filter);
    return status;
}

uint16_t kar_get_IoFilter(uint16_t CardNo, uint16_t bitno, double* filter) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const std::optional<uint16_t> bit = mh::cardapi::older_card_bit(bitno);
    if (filter == nullptr || !bit) return kBadArgument;
    const uint16_t card_bit = *bit;
    int32_t ms = 0;
    const uint16_t status = models::q7216_get_IoFilter(CardNo, card_bit, &ms);
    if (status == kOk) *filter = ms / 1000.0;  // a failed read leaves the caller's value
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_get_IoFilter:CardNo:%d,bitno:%d,filter:%f", CardNo, card_bit,
                    *filter);
    return status;
}

uint16_t kar_set_input_filter(uint16_t CardNo, int32_t filter) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_set_input_filter(CardNo, filter);
}

uint16_t kar_set_special_input_filter(uint16_t CardNo, double filter) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    int32_t ms = 0;
    if (!filter_ms(filter, &ms)) return kBadArgument;
    return models::q7216_set_input_filter(CardNo, ms);
}

// ---- axis signal maps ----

uint16_t kar_set_AxisIoMap(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType, uint16_t MapIoIndex,
                           int32_t Filter) {
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return set_axis_map(CardNo, c, axis, IoType, MapIoType, MapIoIndex, Filter); });
    KAR_LOG(status, "kar_set_AxisIoMap:CardNo:%d,axis:%d,IoType:%d,MapIoType:%d,MapIoIndex:%d,Filter:%d", CardNo, axis,
            IoType, MapIoType, MapIoIndex, Filter);
    return status;
}

namespace mh::cardapi {
// The IO map of an axis as written; the home signal selection of the home search calls it too.
uint16_t set_axis_io_map(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType, uint16_t MapIoIndex,
                         double Filter) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int32_t ms = 0;
        if (!filter_ms(Filter, &ms)) return kBadArgument;
        return set_axis_map(CardNo, c, axis, IoType, MapIoType, MapIoIndex, ms);
    });
    KAR_LOG(status, "kar_set_axis_io_map:CardNo:%d,axis:%d,IoType:%d,MapIoType:%d,MapIoIndex:%d,Filter:%f", CardNo,
            axis, IoType, MapIoType, MapIoIndex, Filter);
    return status;
}
}  // namespace mh::cardapi
uint16_t kar_set_axis_io_map(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType, uint16_t MapIoIndex,
                             double Filter) {
    return set_axis_io_map(CardNo, axis, IoType, MapIoType, MapIoIndex, Filter);
}

uint16_t kar_get_AxisIoMap(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType, uint16_t* MapIoIndex,
                           uint32_t* Filter) {
    int64_t f = 0;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(MapIoType, MapIoIndex, Filter)) return kBadArgument;
        return get_axis_map(CardNo, c, axis, IoType, MapIoType, MapIoIndex, &f);
    });
    if (status == kOk && Filter != nullptr) *Filter = static_cast<uint32_t>(f);
    KAR_LOG(status, "kar_get_AxisIoMap:CardNo:%d,axis:%d,IoType:%d,MapIoType:%d,MapIoIndex:%d,Filter:%d", CardNo, axis,
            IoType, log_out(MapIoType), log_out(MapIoIndex), log_out(Filter));
    return status;
}

uint16_t kar_get_axis_io_map(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType, uint16_t* MapIoIndex,
                             double* Filter) {
    int64_t f = 0;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(MapIoType, MapIoIndex, Filter)) return kBadArgument;
        return get_axis_map(CardNo, c, axis, IoType, MapIoType, MapIoIndex, &f);
    });
    if (status == kOk && Filter != nullptr) *Filter = static_cast<double>(f) / 1000.0;
    KAR_LOG(status, "kar_get_axis_io_map:CardNo:%d,axis:%d,IoType:%d,MapIoType:%d,MapIoIndex:%d,Filter:%f", CardNo,
            axis, IoType, log_out(MapIoType), log_out(MapIoIndex), log_out(Filter));
    return status;
}

// ---- virtual input maps ----

uint16_t kar_set_io_map_virtual(uint16_t CardNo, uint16_t bitno, uint16_t MapIoType, uint16_t MapIoIndex,
                                double Filter) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        uint8_t code = 0;
        int32_t ms = 0;
        if (!map_code(MapIoType, &code) || !filter_ms(Filter, &ms)) return kBadArgument;
        if (wide_map(c)) {
            if (bitno > UINT8_MAX) return kBadArgument;
            return io::Io_SetAxisIoMapWide(&c, io::kVirtualInputAxisWide, bitno, code, MapIoIndex, ms);
        }
        return models::q7216_set_VirtualIoMap(CardNo, bitno, code, MapIoIndex, ms);
    });
    KAR_LOG(status, "kar_set_io_map_virtual:CardNo:%d,bitno:%d,MapIoType:%d,MapIoIndex:%d,Filter:%f", CardNo, bitno,
            MapIoType, MapIoIndex, Filter);
    return status;
}

uint16_t kar_get_io_map_virtual(uint16_t CardNo, uint16_t bitno, uint16_t* MapIoType, uint16_t* MapIoIndex,
                                double* Filter) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (MapIoType == nullptr) return kBadArgument;
    uint16_t code = 0, index = 0;
    int64_t f = 0;  // signed in the older request, unsigned in the wide one
    uint16_t status = kOk;
    if (wide_map(*c)) {
        if (bitno > UINT8_MAX) return kBadArgument;
        uint8_t code8 = 0;
        uint32_t fu = 0;
        status = io::Io_GetAxisIoMapWide(c, io::kVirtualInputAxisWide, bitno, &code8, &index, &fu);
        code = code8;
        f = fu;
    } else {
        int32_t fi = 0;
        status = models::q7216_get_VirtualIoMap(CardNo, bitno, &code, &index, &fi);
        f = fi;
    }
    if (status != kOk) return status;
    *MapIoType = virtual_map_type(code);
    if (MapIoIndex != nullptr) *MapIoIndex = index;
    if (Filter != nullptr) *Filter = static_cast<double>(f) / 1000.0;
    return kOk;
}

// ---- other IO settings ----

// Entries above 255 do not fit the card's byte list and give 2.
uint16_t kar_set_io_exactstop(uint16_t CardNo, uint16_t axis, uint16_t ioNum, const uint16_t* ioList, uint16_t enable,
                              uint16_t valid_logic, uint16_t action, uint16_t move_dir) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (ioNum > io::kExactStopIoMax || axis > UINT8_MAX) return kBadArgument;
    if (ioNum == 0) return kOk;
    if (ioList == nullptr) return kBadArgument;
    uint8_t inputs[io::kExactStopIoMax] = {};
    for (uint16_t i = 0; i < ioNum; ++i) {
        const std::optional<uint8_t> input = mh::wire::checked_field<uint8_t>(ioList[i]);
        if (!input) return kBadArgument;
        inputs[i] = *input;
    }
    return io::Io_SetIoExactStop(c, axis, ioNum, inputs, enable, valid_logic, action, move_dir);
}

uint16_t kar_set_output_status_repower(uint16_t CardNo, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (enable > 1) return kBadArgument;
        return param_set_as<uint8_t>(c, cardcmd::param::kOutputRepower, 0, enable);
    });
    KAR_LOG(status, "kar_set_output_status_repower:CardNo:%d,enable:%d", CardNo, enable);
    return status;
}

// ---- CAN expansion nodes (forwarders; the card number is checked here first) ----

uint16_t kar_set_can_state(uint16_t CardNo, uint16_t NodeNum, uint16_t state, uint16_t baud) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_set_can_state(CardNo, NodeNum, state, baud);
}
uint16_t kar_get_can_state(uint16_t CardNo, uint16_t* NodeNum, uint16_t* state) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(NodeNum, state)) return kBadArgument;
    int16_t nodes = 0;  // never negative: a faulted bus reports 0 nodes
    const uint16_t status = models::q7216_get_can_state(CardNo, &nodes, state);
    // not sent: an output handed to the caller
    if (status == 0) *NodeNum = static_cast<uint16_t>(nodes);
    return status;
}
uint16_t kar_write_can_outbit(uint16_t CardNo, uint16_t NodeNum, uint16_t bitno, uint16_t on_off) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_write_can_outbit(CardNo, NodeNum, bitno, on_off);
}
uint16_t kar_read_can_outbit(uint16_t CardNo, uint16_t NodeNum, uint16_t bitno) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_read_can_outbit(CardNo, NodeNum, bitno);
}
uint16_t kar_read_can_inbit(uint16_t CardNo, uint16_t NodeNum, uint16_t bitno) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_read_can_inbit(CardNo, NodeNum, bitno);
}
uint16_t kar_write_can_outport(uint16_t CardNo, uint16_t NodeNum, uint16_t portno, uint32_t outport_val) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_write_can_outport(CardNo, NodeNum, portno, outport_val);
}
uint32_t kar_read_can_outport(uint16_t CardNo, uint16_t NodeNum) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_read_can_outport(CardNo, NodeNum);
}
uint32_t kar_read_can_inport(uint16_t CardNo, uint16_t NodeNum) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_read_can_inport(CardNo, NodeNum);
}
// The CAN error code through the axis error query with the bus's own index 255.
uint16_t kar_get_can_errcode(uint16_t CardNo, uint16_t* Errcode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_errcode(CardNo, kCanErrcodeIndex, Errcode);
}
uint16_t kar_get_can_errcode_extern(uint16_t CardNo, uint16_t* Errcode, uint16_t* ErrData1, uint16_t* ErrData2) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_can_errcode_extern(CardNo, Errcode, ErrData1, ErrData2);
}

// ---- speaker and the card-wide flags (forwarders) ----

uint16_t kar_set_speaker_logic(uint16_t CardNo, uint16_t speaker_logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_set_speaker_logic(CardNo, speaker_logic);
}
uint16_t kar_get_speaker_logic(uint16_t CardNo, uint16_t* speaker_logic) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_speaker_logic(CardNo, speaker_logic);
}
uint32_t kar_get_counter_flag(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_counter_flag(CardNo);
}
uint16_t kar_reset_counter_flag(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_reset_counter_flag(CardNo);
}
uint16_t kar_reset_clear_flag(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_reset_clear_flag(CardNo);
}
