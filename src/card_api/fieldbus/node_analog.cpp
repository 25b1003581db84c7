// Analog channels of the bus nodes (DA output and AD input in thousandths of a volt, within
// +-30 V), the DA and AD mode objects, the IO words of a bus drive, the node input counters and
// the compare unit of a node, driven through its object dictionary.
#include <cmath>
#include <optional>

#include "card_api/export_prelude.h"
#include "card_api/fieldbus/connection_state.h"
#include "card_api/fieldbus/node_od.h"
#include "card_commands/bus_control.h"
#include "card_commands/fieldbus.h"

using mh::cardapi::after_connection_state;
using mh::cardapi::kBits32;
using mh::cardapi::node_od_get;
using mh::cardapi::node_od_sendable;
using mh::cardapi::node_od_set;

namespace {

constexpr double kDaVoltsMax = 30.0;
constexpr uint16_t kAdChannelMax = 3;
constexpr uint16_t kDaChannelMax = 1;
constexpr uint16_t kModePort = 0;
constexpr uint16_t kObjAdMode = 0x2002;
constexpr uint16_t kObjDaMode = 0x2006;
constexpr uint16_t kSubAnalogMode = 1;
constexpr uint16_t kBits8 = 8;

// The compare unit of a node: configuration object 0x6400 + unit, state object 0x6500 + unit.
constexpr uint16_t kObjCompare = 0x6400;
constexpr uint16_t kObjCompareState = 0x6500;
enum CompareSub : uint16_t {
    kSubClear = 1,
    kSubMode = 2,
    kSubChannel = 3,
    kSubLogic = 4,
    kSubTime = 5,
    kSubAddPoint = 6,
    kSubLinerCount = 7,
    kSubLinerIncrement = 8,
};
enum CompareStateSub : uint16_t { kSubRemained = 2, kSubRunned = 3, kSubCurrent = 4 };
// Every compare output reports the one source the node has.
constexpr uint16_t kCompareSource = 1;

// The object of compare unit `hcmp` (base + unit) when it fits the 16-bit index field; a unit
// whose object would wrap is refused (2) before anything is sent.
std::optional<uint16_t> compare_object(uint16_t base, uint16_t hcmp) {
    return checked_field<uint16_t>(uint32_t{base} + hcmp);
}

// A value of a compare object read through node_od_get.
uint16_t read_compare(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t object, uint16_t sub, uint16_t bits,
                      int32_t* value) {
    return node_od_get(CardNo, PortNum, nodenum, object, sub, bits, value);
}

// Several values of a compare object: every read is sent, each into a local, and the status is
// that of the last read. With status 0 each value whose own read succeeded reaches the caller (an
// output whose earlier read failed keeps its value); with a failure none does.
template <size_t N>
struct CompareValues {
    int32_t value[N] = {};
    bool read[N] = {};
    uint16_t status = kOk;

    // A call refused before any read: 2, nothing written.
    static CompareValues refused() {
        CompareValues v;
        v.status = kBadArgument;
        return v;
    }

    template <class T>
    void put(size_t i, T* out) const {
        if (status == kOk && read[i] && out != nullptr) *out = static_cast<T>(value[i]);
    }
};

template <size_t N>
CompareValues<N> read_compare_values(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t object,
                                     const uint16_t (&subs)[N], const uint16_t (&bits)[N]) {
    CompareValues<N> v;
    for (size_t i = 0; i < N; ++i) {
        v.status = read_compare(CardNo, PortNum, nodenum, object, subs[i], bits[i], &v.value[i]);
        v.read[i] = v.status == kOk;
    }
    return v;
}

}  // namespace

// ---- DA and AD ----

namespace {

uint16_t set_da_output(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double Value) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    ToIntegers to;
    const int32_t millivolts = to.thousandths(Value);
    if (!(Value >= -kDaVoltsMax && Value <= kDaVoltsMax) || !to.ok()) return kBadArgument;
    return models::q7216_fex_set_da_output(CardNo, NoteID, Channel, millivolts);
}

template <class Read>
uint16_t read_volts(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value, Read read) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(Value)) return kBadArgument;
    int32_t thousandths = 0;
    const uint16_t status = read(CardNo, NoteID, Channel, &thousandths);
    if (status == kOk) *Value = static_cast<double>(thousandths) / 1000.0;
    return status;
}

uint16_t get_da_output(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value) {
    return read_volts(CardNo, NoteID, Channel, Value, models::q7216_fex_get_da_output);
}

uint16_t get_ad_input(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value) {
    return read_volts(CardNo, NoteID, Channel, Value, models::q7216_fex_get_ad_input);
}

uint16_t set_ad_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (Channel > kAdChannelMax) return kBadArgument;
    return node_od_set(CardNo, kModePort, NodeNum, kObjAdMode + Channel, kSubAnalogMode, kBits32, Mode);
}

uint16_t get_ad_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (Channel > kAdChannelMax || !all_given(Mode)) return kBadArgument;
    int32_t v = 0;
    const uint16_t status = node_od_get(CardNo, kModePort, NodeNum, kObjAdMode + Channel, kSubAnalogMode, kBits32, &v);
    // not sent: an output handed to the caller
    if (status == kOk) *Mode = static_cast<int16_t>(v);
    return status;
}

uint16_t set_da_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (Channel > kDaChannelMax) return kBadArgument;
    return node_od_set(CardNo, kModePort, NodeNum, kObjDaMode + Channel, kSubAnalogMode, kBits32, Mode);
}

uint16_t get_da_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (Channel > kDaChannelMax || !all_given(Mode)) return kBadArgument;
    int32_t v = 0;
    const uint16_t status = node_od_get(CardNo, kModePort, NodeNum, kObjDaMode + Channel, kSubAnalogMode, kBits32, &v);
    // not sent: an output handed to the caller
    if (status == kOk) *Mode = static_cast<int16_t>(v);
    return status;
}

}  // namespace

uint16_t fex_set_da_output(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double Value) {
    return set_da_output(CardNo, NoteID, Channel, Value);
}

uint16_t fex_get_da_output(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value) {
    return get_da_output(CardNo, NoteID, Channel, Value);
}

uint16_t fex_get_ad_input(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value) {
    return get_ad_input(CardNo, NoteID, Channel, Value);
}

// One function under two names: the _ex name takes no state.
uint16_t fex_get_ad_input_ex(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value) {
    return get_ad_input(CardNo, NoteID, Channel, Value);
}

uint16_t fex_set_ad_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode) {
    return set_ad_mode(CardNo, NodeNum, Channel, Mode);
}

uint16_t fex_get_ad_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode) {
    return get_ad_mode(CardNo, NodeNum, Channel, Mode);
}

uint16_t fex_set_da_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode) {
    return set_da_mode(CardNo, NodeNum, Channel, Mode);
}

uint16_t fex_get_da_mode(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode) {
    return get_da_mode(CardNo, NodeNum, Channel, Mode);
}

// ---- the _ex analog forms ----
// What does not fit its field (a node or channel byte, the thousandths of a DA value, a mode
// object's index), a mode channel above the ones named or a null pointer gives 2 before the state
// is read, so nothing is sent; DA volts beyond +-30 that still fit the request are refused after
// the state read.

namespace {

bool da_value_sendable(double Value) {
    ToIntegers to;
    (void)to.thousandths(Value);
    return to.ok();
}

// A mode channel the node has (the highest named by `max`): its object fits the 16-bit index
// field. Nothing needs to be read to know it, so it is checked before the state read.
bool mode_object_sendable(uint16_t object, uint16_t Channel, uint16_t max) {
    return Channel <= max && mh::wire::fits_field<uint16_t>(uint32_t{object} + Channel);
}

}  // namespace

uint16_t fex_set_da_output_ex(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double Value, uint16_t* state) {
    const bool sendable = all_bytes({NoteID, Channel}) && da_value_sendable(Value);
    return after_connection_state(CardNo, state, sendable,
                                  [&] { return set_da_output(CardNo, NoteID, Channel, Value); });
}

uint16_t fex_get_da_output_ex(uint16_t CardNo, uint16_t NoteID, uint16_t Channel, double* Value, uint16_t* state) {
    return after_connection_state(CardNo, state, all_bytes({NoteID, Channel}) && all_given(Value),
                                  [&] { return get_da_output(CardNo, NoteID, Channel, Value); });
}

uint16_t fex_set_ad_mode_ex(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode, uint16_t /*unused*/,
                            uint16_t* state) {
    return after_connection_state(
        CardNo, state, node_od_sendable(CardNo, NodeNum) && mode_object_sendable(kObjAdMode, Channel, kAdChannelMax),
        [&] { return set_ad_mode(CardNo, NodeNum, Channel, Mode); });
}

uint16_t fex_get_ad_mode_ex(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode, uint16_t /*unused*/,
                            uint16_t* state) {
    return after_connection_state(CardNo, state,
                                  node_od_sendable(CardNo, NodeNum) &&
                                      mode_object_sendable(kObjAdMode, Channel, kAdChannelMax) && all_given(Mode),
                                  [&] { return get_ad_mode(CardNo, NodeNum, Channel, Mode); });
}

uint16_t fex_set_da_mode_ex(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, uint16_t Mode, uint16_t /*unused*/,
                            uint16_t* state) {
    return after_connection_state(
        CardNo, state, node_od_sendable(CardNo, NodeNum) && mode_object_sendable(kObjDaMode, Channel, kDaChannelMax),
        [&] { return set_da_mode(CardNo, NodeNum, Channel, Mode); });
}

uint16_t fex_get_da_mode_ex(uint16_t CardNo, uint16_t NodeNum, uint16_t Channel, int16_t* Mode, uint16_t /*unused*/,
                            uint16_t* state) {
    return after_connection_state(CardNo, state,
                                  node_od_sendable(CardNo, NodeNum) &&
                                      mode_object_sendable(kObjDaMode, Channel, kDaChannelMax) && all_given(Mode),
                                  [&] { return get_da_mode(CardNo, NodeNum, Channel, Mode); });
}

// ---- IO words of a bus drive ----

uint16_t fex_set_axis_io_out(uint16_t CardNo, uint16_t axis, int32_t Value) {
    CardContext* c = card_ctx(CardNo);
    return c != nullptr ? cardcmd::Bus_SetAxisIoOut(c, axis, Value) : kBadCard;
}

// These return the IO word itself (9 for a bad card number); a failed read gives 0.
uint16_t fex_get_axis_io_out(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint32_t v = 0;
    (void)cardcmd::Bus_GetAxisIoOut(c, axis, &v);
    return static_cast<uint16_t>(v);  // not sent: the IO word read back, as the export returns it
}

uint16_t fex_get_axis_io_in(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint32_t v = 0;
    (void)cardcmd::Bus_GetAxisIoIn(c, axis, &v);
    return static_cast<uint16_t>(v);  // not sent: the IO word read back, as the export returns it
}

// ---- input counters of a node ----

uint16_t fex_set_io_count_mode(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t BitNo, uint16_t Mode,
                               uint16_t FilterTime) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_SetNodeIoCountMode(&c, PortNum, NodeID, BitNo, Mode, FilterTime);
    });
    KAR_LOG(status, "fex_set_io_count_mode:CardNo:%d,PortNum:%d,NodeID:%d,BitNo:%d,Mode:%d,FilterTime:%d", CardNo,
            PortNum, NodeID, BitNo, Mode, FilterTime);
    return status;
}

uint16_t fex_get_io_count_mode(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t BitNo, uint16_t* Mode,
                               uint16_t* FilterTime) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Mode, FilterTime)) return kBadArgument;
        return cardcmd::Bus_GetNodeIoCountMode(&c, PortNum, NodeID, BitNo, Mode, FilterTime);
    });
    KAR_LOG(status, "fex_get_io_count_mode:CardNo:%d,PortNum:%d,NodeID:%d,BitNo:%d,Mode:%d,FilterTime:%d", CardNo,
            PortNum, NodeID, BitNo, log_out(Mode), log_out(FilterTime));
    return status;
}

uint16_t fex_set_io_count_value(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t BitNo,
                                uint16_t CountValue) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_SetNodeIoCountValue(&c, PortNum, NodeID, BitNo, CountValue);
    });
    KAR_LOG(status, "fex_set_io_count_value:CardNo:%d,PortNum:%d,NodeID:%d,BitNo:%d,CountValue:%d", CardNo, PortNum,
            NodeID, BitNo, CountValue);
    return status;
}

// Its line names the mode reader, as the card log always has.
uint16_t fex_get_io_count_value(uint16_t CardNo, uint16_t PortNum, uint16_t NodeID, uint16_t BitNo,
                                int16_t* CountValue) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(CountValue)) return kBadArgument;
        return cardcmd::Bus_GetNodeIoCountValue(&c, PortNum, NodeID, BitNo, reinterpret_cast<uint16_t*>(CountValue));
    });
    KAR_LOG(status, "fex_get_io_count_mode:CardNo:%d,PortNum:%d,NodeID:%d,BitNo:%d,CountValue:%d", CardNo, PortNum,
            NodeID, BitNo, log_out(CountValue));
    return status;
}

// ---- compare unit of a node ----
// Calls made of several object accesses carry on after a failed one and report the last.

uint16_t fex_hcmp_set_mode(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, uint16_t cmp_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const std::optional<uint16_t> object = compare_object(kObjCompare, hcmp);
    const uint16_t status =
        object ? node_od_set(CardNo, PortNum, nodenum, *object, kSubMode, kBits8, cmp_mode) : kBadArgument;
    KAR_LOG(status, "fex_hcmp_set_mode:CardNo:%d,PortNum:%d,nodenum:%d,hcmp:%d,cmp_mode:%d", CardNo, PortNum, nodenum,
            hcmp, cmp_mode);
    return status;
}

uint16_t fex_hcmp_get_mode(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, uint16_t* cmp_mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(cmp_mode)) return kBadArgument;
    const std::optional<uint16_t> object = compare_object(kObjCompare, hcmp);
    int32_t v = 0;
    const uint16_t status =
        object ? read_compare(CardNo, PortNum, nodenum, *object, kSubMode, kBits8, &v) : kBadArgument;
    // not sent: an output handed to the caller
    if (status == kOk && cmp_mode != nullptr) *cmp_mode = static_cast<uint16_t>(v);
    KAR_LOG(status, "fex_hcmp_get_mode:CardNo:%d,PortNum:%d,nodenum:%d,hcmp:%d,cmp_mode:%d", CardNo, PortNum, nodenum,
            hcmp, log_out(cmp_mode));
    return status;
}

// The node has one compare source: cmp_source is not sent.
uint16_t fex_hcmp_set_config(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, uint16_t channel,
                             uint16_t cmp_source, uint16_t cmp_logic, int32_t time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const std::optional<uint16_t> object = compare_object(kObjCompare, hcmp);
    uint16_t status = kBadArgument;
    if (object) {
        (void)node_od_set(CardNo, PortNum, nodenum, *object, kSubChannel, kBits8, channel);
        (void)node_od_set(CardNo, PortNum, nodenum, *object, kSubLogic, kBits8, cmp_logic);
        status = node_od_set(CardNo, PortNum, nodenum, *object, kSubTime, kBits32, time);
    }
    KAR_LOG(status,
            "fex_hcmp_set_config:CardNo:%d,PortNum:%d,nodenum:%d,hcmp:%d,channel:%d,cmp_source:%d,cmp_logic:%d,time:%d",
            CardNo, PortNum, nodenum, hcmp, channel, cmp_source, cmp_logic, time);
    return status;
}

uint16_t fex_hcmp_get_config(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, uint16_t* channel,
                             uint16_t* cmp_source, uint16_t* cmp_logic, int32_t* time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(channel, cmp_source, cmp_logic, time)) return kBadArgument;
    const std::optional<uint16_t> object = compare_object(kObjCompare, hcmp);
    const auto v = object ? read_compare_values(CardNo, PortNum, nodenum, *object, {kSubChannel, kSubLogic, kSubTime},
                                                {kBits8, kBits8, kBits32})
                          : CompareValues<3>::refused();
    const uint16_t status = v.status;
    v.put(0, channel);
    if (status == kOk && cmp_source != nullptr) *cmp_source = kCompareSource;
    v.put(1, cmp_logic);
    v.put(2, time);
    KAR_LOG(status,
            "fex_hcmp_get_config:CardNo:%d,PortNum:%d,nodenum:%d,hcmp:%d,channel:%d,cmp_source:%d,cmp_logic:%d,time:%d",
            CardNo, PortNum, nodenum, hcmp, log_out(channel), log_out(cmp_source), log_out(cmp_logic), log_out(time));
    return status;
}

uint16_t fex_hcmp_clear_points(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const std::optional<uint16_t> object = compare_object(kObjCompare, hcmp);
    const uint16_t status =
        object ? node_od_set(CardNo, PortNum, nodenum, *object, kSubClear, kBits8, enable) : kBadArgument;
    KAR_LOG(status, "fex_hcmp_clear_points:CardNo:%d,PortNum:%d,nodenum:%d,hcmp:%d,enable:%d", CardNo, PortNum, nodenum,
            hcmp, enable);
    return status;
}

uint16_t fex_hcmp_add_point(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, int32_t cmp_pos) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const std::optional<uint16_t> object = compare_object(kObjCompare, hcmp);
    const uint16_t status =
        object ? node_od_set(CardNo, PortNum, nodenum, *object, kSubAddPoint, kBits32, cmp_pos) : kBadArgument;
    KAR_LOG(status, "fex_hcmp_add_point:CardNo:%d,PortNum:%d,nodenum:%d,hcmp:%d,cmp_pos:%d", CardNo, PortNum, nodenum,
            hcmp, cmp_pos);
    return status;
}

uint16_t fex_hcmp_set_liner(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, int32_t Increment,
                            int32_t Count) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const std::optional<uint16_t> object = compare_object(kObjCompare, hcmp);
    uint16_t status = kBadArgument;
    if (object) {
        (void)node_od_set(CardNo, PortNum, nodenum, *object, kSubLinerIncrement, kBits32, Increment);
        status = node_od_set(CardNo, PortNum, nodenum, *object, kSubLinerCount, kBits32, Count);
    }
    KAR_LOG(status, "fex_hcmp_set_liner:CardNo:%d,PortNum:%d,nodenum:%d,hcmp:%d,Increment:%d,Count:%d", CardNo, PortNum,
            nodenum, hcmp, Increment, Count);
    return status;
}

uint16_t fex_hcmp_get_liner(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp, int32_t* Increment,
                            int32_t* Count) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(Increment, Count)) return kBadArgument;
    const std::optional<uint16_t> object = compare_object(kObjCompare, hcmp);
    const auto v = object ? read_compare_values(CardNo, PortNum, nodenum, *object, {kSubLinerIncrement, kSubLinerCount},
                                                {kBits32, kBits32})
                          : CompareValues<2>::refused();
    const uint16_t status = v.status;
    v.put(0, Increment);
    v.put(1, Count);
    KAR_LOG(status, "fex_hcmp_get_liner:CardNo:%d,PortNum:%d,nodenum:%d,hcmp:%d,Increment:%d,Count:%d", CardNo, PortNum,
            nodenum, hcmp, log_out(Increment), log_out(Count));
    return status;
}

uint16_t fex_hcmp_get_current_state(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t hcmp,
                                    int32_t* remained_points, int32_t* current_point, int32_t* runned_points) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(remained_points, current_point, runned_points)) return kBadArgument;
    const std::optional<uint16_t> object = compare_object(kObjCompareState, hcmp);
    if (!object) return kBadArgument;
    const auto v = read_compare_values(CardNo, PortNum, nodenum, *object, {kSubRemained, kSubCurrent, kSubRunned},
                                       {kBits32, kBits32, kBits32});
    v.put(0, remained_points);
    v.put(1, current_point);
    v.put(2, runned_points);
    return v.status;
}
