/*
 * Models a card's inputs, outputs, counters, analog values and profiles as maps in memory and
 * answers the IO commands from them. A request goes through the command table in attach to one
 * handler, which runs under mutex_, reads its fields at fixed byte offsets and returns a status
 * with reply data. Settings that are only stored and read back are kept as raw request bytes and
 * copied field by field into the reply. Test code reaches the same maps through accessors that
 * take the lock themselves. Once mirror_registers is called, a thread also keeps the output and
 * input ports in step with the card's register window.
 */
#include "card/io_model.h"
#include "card/reply_bytes.h"

#include <chrono>
#include <cstring>

#include "card/pci_card.h"
#include "command_table.h"
#include "platform/pci/virtual_bus.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdWriteOutbit = 63;
constexpr uint16_t kCmdReadOutbit = 64;
constexpr uint16_t kCmdReadOutport = 65;
constexpr uint16_t kCmdReadInbit = 66;
constexpr uint16_t kCmdReadInport = 67;
constexpr uint16_t kCmdWriteOutport = 68;
constexpr uint16_t kCmdSetMapOrFilter = 133;
constexpr uint16_t kCmdGetMapOrFilter = 134;
constexpr uint16_t kCmdTurnOutDelay = 136;
constexpr uint16_t kCmdSetCounter = 137;
constexpr uint16_t kCmdReadCounter = 138;
constexpr uint16_t kCmdSetPwm = 180;
constexpr uint16_t kCmdGetPwm = 181;
constexpr uint16_t kCmdWriteNodeOutbit = 222;
constexpr uint16_t kCmdReadNodeOutbit = 223;
constexpr uint16_t kCmdReadNodeInbit = 224;
constexpr uint16_t kCmdWriteNodeOutport = 270;
constexpr uint16_t kCmdReadNodeOutport = 271;
constexpr uint16_t kCmdReadNodeInport = 272;
constexpr uint16_t kCmdGetAd = 349;
constexpr uint16_t kCmdGetAdAll = 483;
constexpr uint16_t kCmdPinSignal = 506;
constexpr uint16_t kCmdWritePinSignal = 505;
constexpr uint16_t kCmdReadInportAppend = 535;
constexpr uint16_t kCmdReadOutportAppend = 536;
constexpr uint16_t kCmdWriteOutportAppend = 537;
constexpr uint16_t kCmdReadInbitAppend = 538;
constexpr uint16_t kCmdWriteOutbitAppend = 539;
constexpr uint16_t kCmdReadOutbitAppend = 540;
constexpr uint16_t kCmdPresetCounter = 807;
constexpr uint16_t kCmdReadCounterNewer = 808;
constexpr uint16_t kCmdSetProfile = 2000;
constexpr uint16_t kCmdGetProfile = 2001;
constexpr uint16_t kCmdProfileEnable = 2002;
constexpr uint16_t kCmdProfileClear = 2003;
constexpr uint16_t kCmdProfileCount = 2004;
constexpr uint16_t kCmdSetAdMonitor = 493;
constexpr uint16_t kCmdGetAdMonitor = 494;
constexpr uint16_t kCmdGetAdMonitorResult = 495;
constexpr uint16_t kCmdClearAdMonitorResult = 496;
constexpr uint16_t kCmdSetDaMv = 515;
constexpr uint16_t kCmdGetDaMv = 516;
constexpr uint16_t kCmdSetFollowTable = 791;
constexpr uint16_t kCmdGetFollowTable = 792;
constexpr uint16_t kCmdSetNodeFollowTable = 835;
constexpr uint16_t kCmdGetNodeFollowTable = 836;
constexpr uint16_t kCmdSetDaCurve = 837;
constexpr uint16_t kCmdGetDaCurve = 839;
constexpr uint16_t kCmdSetPwmCurve = 840;
constexpr uint16_t kCmdGetPwmCurve = 841;
constexpr uint16_t kCmdSetPwmOnOff = 154;
constexpr uint16_t kCmdGetPwmOnOff = 155;
constexpr uint16_t kCmdPwmPulseTrain = 674;
constexpr uint16_t kCmdSetAxisPwmFollow = 780;
constexpr uint16_t kCmdGetAxisPwmFollow = 781;
constexpr uint16_t kCmdSetAxisDaFollow = 788;
constexpr uint16_t kCmdGetAxisDaFollow = 789;
constexpr uint16_t kCmdGetAdAppend = 905;
constexpr uint16_t kCmdNodeDaTimed = 942;
constexpr uint16_t kCmdNodeDaConfigure = 943;
constexpr uint16_t kCmdNodeDaEnable = 944;
constexpr uint16_t kCmdNodeDaStop = 945;
constexpr uint16_t kCmdNodeDaMode = 946;
constexpr uint16_t kCmdResetClearFlag = 96;
constexpr uint16_t kCmdCounterFlag = 97;
constexpr uint16_t kCmdResetCounterFlag = 98;
constexpr uint16_t kCmdErrcode = 106;
// Length of the 154 request that carries its duties as f64: two 8-byte values from offset 12 end
// at 28. Another stored length is answered as two f32 values.
constexpr size_t kPwmOnOffWideLength = 28;
// Both the least size command 2000 accepts and the number of bytes kept. The 2001 reply has the
// same total length, so its data part is 164 - 12 = 152 bytes.
constexpr size_t kProfileRequestBytes = 164;
constexpr size_t kProfileListBytes = 128;  // the reply's room: 64 values

// A second name for port 0: port_key folds this number onto 0, so lookups and writes that go
// through it reach the same word for either number.
constexpr uint32_t kShadowPort0 = 0xFFFFFFFF;
// Pin kind that command 506 looks up in the virtual input bits instead of in pins_.
constexpr uint8_t kVirtualSignal = 255;
constexpr uint16_t kFilterLength = 20;  // 133/134 of one input's filter
constexpr uint16_t kMapSetLength = 24;
// Despite the name, this length selects the 64-bit form of commands 136 and 137; commands 807 and
// 808 do not test it.
constexpr uint16_t kCounterNewerLength = 20;
// The node lengths tell the form with a 16-bit node number from the short form with a one-byte
// node at 6. The fields sit at different offsets in the two, so the length has to be tested before
// any of them is read.
constexpr uint16_t kNodeBitExternLength = 14;
constexpr uint16_t kNodePortExternLength = 20;
constexpr uint16_t kNodePortReadExternLength = 12;
constexpr uint32_t kAdChannels = 8;

// Reads a field at a byte offset. A field that does not fit whole in the request reads as zero, so
// handlers can take a short request without a check of their own: a u32 at 8 in a 10-byte request
// gives 0, not the two bytes present. The memcpy allows offsets that are not aligned for T.
template <class T>
T at(std::span<const uint8_t> b, size_t off) {
    T v{};
    if (off + sizeof v <= b.size()) std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}
// Appends the raw bytes of the value with no padding, so the order and the exact types of the
// calls define the reply layout. Changing the type of a field passed here moves whatever follows
// it.
template <class T>
void put(std::vector<uint8_t>& d, T v) {
    const size_t n = d.size();
    d.resize(n + sizeof v);
    std::memcpy(d.data() + n, &v, sizeof v);
}
CardAnswer ok() { return CardAnswer{0, {}}; }
CardAnswer byte_answer(bool v) { return CardAnswer{0, {static_cast<uint8_t>(v ? 1 : 0)}}; }
// The value kept for a key, or the value-initialised one when there is none.
template <class Map>
typename Map::mapped_type found_or_none(const Map& m, const typename Map::key_type& key) {
    const auto it = m.find(key);
    return it == m.end() ? typename Map::mapped_type{} : it->second;
}
// A four-byte reply. Signed values are cast to uint32_t by the callers and keep their bit pattern,
// so -1 goes out as 0xFFFFFFFF.
CardAnswer word_answer(uint32_t v) {
    CardAnswer a{0, {}};
    put(a.data, v);
    return a;
}

}  // namespace

// The registered callback holds a pointer to this model, so the model has to stay alive for as
// long as the firmware may call it.
void IoModel::attach(CardFirmwareModel& firmware) {
    // Several set commands share store_request, which tells them apart by the command id in the
    // request. A matching get command needs a handler of its own, because each reply places the
    // fields differently.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdWriteOutbit, &IoModel::write_outbit},
        {kCmdReadOutbit, &IoModel::read_outbit},
        {kCmdReadOutport, &IoModel::read_outport},
        {kCmdReadInbit, &IoModel::read_inbit},
        {kCmdReadInport, &IoModel::read_inport},
        {kCmdWriteOutport, &IoModel::write_outport},
        {kCmdSetMapOrFilter, &IoModel::set_map_or_filter},
        {kCmdGetMapOrFilter, &IoModel::get_map_or_filter},
        {kCmdTurnOutDelay, &IoModel::set_turn_out_delay},
        {kCmdSetCounter, &IoModel::set_counter_value},
        {kCmdReadCounter, &IoModel::read_counter},
        {kCmdSetPwm, &IoModel::set_pwm},
        {kCmdGetPwm, &IoModel::get_pwm},
        {kCmdWriteNodeOutbit, &IoModel::write_node_outbit},
        {kCmdReadNodeOutbit, &IoModel::read_node_outbit},
        {kCmdReadNodeInbit, &IoModel::read_node_inbit},
        {kCmdWriteNodeOutport, &IoModel::write_node_outport},
        {kCmdReadNodeOutport, &IoModel::read_node_outport},
        {kCmdReadNodeInport, &IoModel::read_node_inport},
        {kCmdGetAd, &IoModel::get_ad},
        {kCmdGetAdAll, &IoModel::get_ad_all},
        {kCmdPinSignal, &IoModel::read_pin_signal},
        {kCmdWritePinSignal, &IoModel::write_pin_signal},
        {kCmdReadInportAppend, &IoModel::read_inport_append},
        {kCmdReadOutportAppend, &IoModel::read_outport_append},
        {kCmdWriteOutportAppend, &IoModel::write_outport_append},
        {kCmdReadInbitAppend, &IoModel::read_inbit_append},
        {kCmdWriteOutbitAppend, &IoModel::write_outbit_append},
        {kCmdReadOutbitAppend, &IoModel::read_outbit_append},
        {kCmdPresetCounter, &IoModel::preset_counter},
        {kCmdReadCounterNewer, &IoModel::read_counter_newer},
        {kCmdSetProfile, &IoModel::set_profile_cmd},
        {kCmdGetProfile, &IoModel::get_profile},
        {kCmdProfileEnable, &IoModel::set_profile_enable},
        {kCmdProfileClear, &IoModel::clear_profile_count},
        {kCmdProfileCount, &IoModel::get_profile_count},
        {kCmdSetAdMonitor, &IoModel::store_request},
        {kCmdGetAdMonitor, &IoModel::get_ad_monitor_config},
        {kCmdGetAdMonitorResult, &IoModel::get_ad_monitor_result},
        {kCmdClearAdMonitorResult, &IoModel::clear_ad_monitor_result},
        {kCmdSetDaMv, &IoModel::set_da_mv},
        {kCmdGetDaMv, &IoModel::get_da_mv},
        {kCmdSetFollowTable, &IoModel::store_request},
        {kCmdGetFollowTable, &IoModel::get_follow_table},
        {kCmdSetNodeFollowTable, &IoModel::store_request},
        {kCmdGetNodeFollowTable, &IoModel::get_node_follow_table},
        {kCmdSetDaCurve, &IoModel::store_request},
        {kCmdGetDaCurve, &IoModel::get_da_curve},
        {kCmdSetPwmCurve, &IoModel::store_request},
        {kCmdGetPwmCurve, &IoModel::get_pwm_curve},
        {kCmdSetPwmOnOff, &IoModel::store_request},
        {kCmdGetPwmOnOff, &IoModel::get_pwm_onoff},
        {kCmdPwmPulseTrain, &IoModel::store_request},
        {kCmdSetAxisPwmFollow, &IoModel::store_request},
        {kCmdGetAxisPwmFollow, &IoModel::get_axis_pwm_follow},
        {kCmdSetAxisDaFollow, &IoModel::store_request},
        {kCmdGetAxisDaFollow, &IoModel::get_axis_da_follow},
        {kCmdGetAdAppend, &IoModel::get_ad_append},
        {kCmdNodeDaTimed, &IoModel::store_request},
        {kCmdNodeDaConfigure, &IoModel::store_request},
        {kCmdNodeDaEnable, &IoModel::store_request},
        {kCmdNodeDaStop, &IoModel::store_request},
        {kCmdNodeDaMode, &IoModel::store_request},
        {kCmdResetClearFlag, &IoModel::reset_clear_flag},
        {kCmdCounterFlag, &IoModel::get_counter_flag},
        {kCmdResetCounterFlag, &IoModel::reset_counter_flag},
        {kCmdErrcode, &IoModel::get_errcode},
    };
    // Stops the build when two rows carry the same id, which is easy to cause when adding a
    // command to a table this long.
    static_assert(command_ids_unique(kCommands));
    // The lock is taken here once for the whole handler, so a handler sees and changes the maps as
    // one step. Handlers therefore use the maps directly, or helpers such as stored_locked, and
    // not the public accessors, which lock mutex_ again.
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

IoModel::~IoModel() {
    {
        // The flag is set under the lock because the mirror thread tests it under the same lock.
        // The scope ends before the join: the thread needs mutex_ to wake and leave its loop, so
        // joining with the lock held would never finish.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (mirror_.joinable()) mirror_.join();
}

// Binds the model to the card's register window and starts the mirror thread. A later call
// replaces the port and the map but keeps the running thread, which uses the new ones on its next
// pass. The thread uses the port outside this call, so what card.port() returns has to remain
// valid.
void IoModel::mirror_registers(SimPciCard& card, IoRegisterMap map) {
    std::lock_guard lock(mutex_);
    port_ = card.port();
    window_mutex_ = card.window_mutex();
    map_ = map;
    // Starting from zero decides the first pass: a register that is already non-zero counts as a
    // host write and replaces the image, while a zero register receives an output image that
    // commands have set before.
    last_written_.assign(map.ports, 0);
    if (port_ && !mirror_.joinable())
        mirror_ = std::thread([this] {
            // The new thread waits here until mirror_registers has released the mutex, so it
            // starts with the port and map complete.
            std::unique_lock lock(mutex_);
            while (!stopping_) {
                sync_locked();
                // Waiting releases mutex_, which is what lets commands and accessors in between
                // two passes. The pass repeats after about a millisecond, or sooner when the
                // destructor notifies.
                wake_.wait_for(lock, std::chrono::milliseconds(1));
            }
        });
}

// Runs one pass at once, so a caller need not wait for the thread to carry a change between the
// image and the registers.
void IoModel::sync_registers() {
    std::lock_guard lock(mutex_);
    sync_locked();
}

// Merges two writers of each output port, the host through the register and commands through
// outputs_. last_written_ holds the value both agreed on after the previous pass, and whichever
// side differs from it has changed. The caller must hold mutex_.
void IoModel::sync_locked() {
    if (!port_) return;
    uint8_t* w = port_->space(map_.space);
    const uint64_t size = port_->space_size(map_.space);
    if (w == nullptr) return;
    std::unique_lock<std::mutex> window;
    // The window lock is optional and is taken after mutex_. Other code that needs both has to
    // keep this order, or the two threads could wait for each other.
    if (window_mutex_) window = std::unique_lock(*window_mutex_);
    // Register offsets come from the map, so each access is checked against the size of the space:
    // a word outside reads as 0, and a write outside is dropped by set_word.
    auto word = [&](uint64_t off) {
        uint32_t v = 0;
        if (off + 4 <= size) std::memcpy(&v, w + off, 4);
        return v;
    };
    auto set_word = [&](uint64_t off, uint32_t v) {
        if (off + 4 <= size) std::memcpy(w + off, &v, 4);
    };
    for (uint32_t p = 0; p < map_.ports; ++p) {
        const uint64_t write_at = map_.output_write + 4ull * p;
        const uint32_t in_register = word(write_at);
        // The index stays in range because mirror_registers sizes last_written_ to the port count
        // of the same map. The two must change together.
        uint32_t& last = last_written_[p];
        uint32_t& image = outputs_[p];
        // The host's value is tested first and so wins when both sides changed between passes. For
        // example, with last 0, a host write of 5 makes image and last 5; a command that then sets
        // bit 1 makes the image 7, the register still reads 5, and the next branch writes 7.
        if (in_register != last) {
            image = in_register;  // the host wrote the register
            last = in_register;
        } else if (image != last) {
            set_word(write_at, image);  // a command changed the port
            // Without this update the next pass would take the model's own write for a new host
            // write.
            last = image;
        }
        // The read-back register is refreshed on each pass, whichever side changed, so the host
        // reads the merged output state.
        set_word(map_.output_read + 4ull * p, image);
        // When the map gives inputs and output read-back the same address, the output value stays
        // there and the input image is not written.
        if (map_.input != map_.output_read) set_word(map_.input + 4ull * p, port_of(inputs_, p));
    }
}

// The register binding, last_written_ and the mirror thread stay as they are. That matters for the
// outputs: if a register still holds 7 and last is 7, the emptied image reads 0, differs from
// last, and the next pass writes 0 to the register.
void IoModel::reset() {
    std::lock_guard lock(mutex_);
    for (auto* m : {&inputs_, &outputs_, &append_inputs_, &append_outputs_, &virtual_inputs_}) m->clear();
    counters_.clear();
    delays_.clear();
    maps_.clear();
    filters_.clear();
    ad_.clear();
    pwm_.clear();
    node_outputs_.clear();
    node_inputs_.clear();
    // The starting state after a reset is that commands 807 and 808 are known; a test that wants
    // them refused has to call set_newer_counters(false) again.
    newer_counters_ = true;
    wide_counters_.clear();
    profiles_.clear();
    profile_counts_.clear();
    profile_enable_.clear();
    da_mv_.clear();
    stored_.clear();
    ad_results_.clear();
    ad_append_.clear();
    counter_flags_.clear();
    clear_flags_.clear();
    errcodes_.clear();
}

// ---- helpers (lock held) ----

uint32_t IoModel::port_key(uint32_t port) { return port == kShadowPort0 ? 0 : port; }
// A port that was never set reads as 0, and the lookup adds no entry to the map.
uint32_t IoModel::port_of(const std::map<uint32_t, uint32_t>& ports, uint32_t port) {
    const auto it = ports.find(port_key(port));
    return it == ports.end() ? 0 : it->second;
}
// Bits are numbered through all ports, 32 to a port: bit 37 is bit 5 of port 1, since 37 / 32 = 1
// and 37 % 32 = 5.
bool IoModel::bit_of(const std::map<uint32_t, uint32_t>& ports, uint32_t bit) {
    return ((port_of(ports, bit / 32) >> (bit % 32)) & 1u) != 0;
}
// Changes one bit and keeps the other 31. A port not yet in the map is created as 0 first, so
// setting bit 37 in an empty map leaves port 1 at 0x20.
void IoModel::put_bit(std::map<uint32_t, uint32_t>& ports, uint32_t bit, bool on) {
    uint32_t& p = ports[bit / 32];
    p = on ? (p | (1u << (bit % 32))) : (p & ~(1u << (bit % 32)));
}

// ---- test control ----

void IoModel::set_input_port(uint32_t port, uint32_t value) {
    std::lock_guard lock(mutex_);
    inputs_[port] = value;
}
// Writes into the same words as set_input_port, so the two can be mixed; the later call decides
// the bits it covers.
void IoModel::set_input_bit(uint32_t bit, bool on) {
    std::lock_guard lock(mutex_);
    put_bit(inputs_, bit, on);
}
uint32_t IoModel::output_port(uint32_t port) const {
    std::lock_guard lock(mutex_);
    return port_of(outputs_, port);
}
void IoModel::set_output_port(uint32_t port, uint32_t value) {
    std::lock_guard lock(mutex_);
    outputs_[port_key(port)] = value;
}
void IoModel::set_append_input_port(uint32_t port, uint32_t value) {
    std::lock_guard lock(mutex_);
    append_inputs_[port] = value;
}
uint32_t IoModel::append_output_port(uint32_t port) const {
    std::lock_guard lock(mutex_);
    return port_of(append_outputs_, port);
}
void IoModel::set_virtual_input(uint32_t bit, bool on) {
    std::lock_guard lock(mutex_);
    put_bit(virtual_inputs_, bit, on);
}
// With false, commands 807 and 808 answer the unknown-command status, which lets a test act as a
// card without them. The stored counter values are not touched.
void IoModel::set_newer_counters(bool known) {
    std::lock_guard lock(mutex_);
    newer_counters_ = known;
}
std::vector<uint8_t> IoModel::profile(uint16_t channel) const {
    std::lock_guard lock(mutex_);
    const auto it = profiles_.find(channel);
    return it == profiles_.end() ? std::vector<uint8_t>{} : it->second;
}
void IoModel::set_profile(uint16_t channel, std::vector<uint8_t> request) {
    std::lock_guard lock(mutex_);
    profiles_[channel] = std::move(request);
}
void IoModel::set_profile_count(uint16_t channel, int32_t value) {
    store_locked_value(profile_counts_, channel, value);
}
void IoModel::set_counter(uint8_t bit, int64_t value) { store_locked_value(counters_, bit, value); }
int64_t IoModel::counter(uint8_t bit) const { return load_locked_value(counters_, bit); }
int64_t IoModel::turn_out_delay(uint8_t bit) const { return load_locked_value(delays_, bit); }
// A pair that was never mapped gives a default Map, the same fallback command 134 uses in its
// reply.
IoModel::Map IoModel::map(uint8_t axis, uint8_t type_or_bit) const {
    std::lock_guard lock(mutex_);
    const auto it = maps_.find({axis, type_or_bit});
    return it == maps_.end() ? Map{} : it->second;
}
void IoModel::set_map(uint8_t axis, uint8_t type_or_bit, Map m) {
    std::lock_guard lock(mutex_);
    maps_[{axis, type_or_bit}] = m;
}
int32_t IoModel::filter(uint8_t bit) const {
    std::lock_guard lock(mutex_);
    const auto it = filters_.find(bit);
    return it == filters_.end() ? 0 : it->second;
}
void IoModel::set_ad(uint8_t channel, int32_t value) {
    std::lock_guard lock(mutex_);
    ad_[channel] = value;
}
int32_t IoModel::da_millivolts(uint16_t channel) const {
    std::lock_guard lock(mutex_);
    const auto it = da_mv_.find(channel);
    return it == da_mv_.end() ? 0 : it->second;
}
// Replaces the whole result kept for this crd. Command 495 derives the count in its reply from the
// number of positions given here.
void IoModel::set_ad_monitor_result(uint16_t crd, uint16_t ch, double ad, std::vector<double> positions) {
    std::lock_guard lock(mutex_);
    ad_results_[crd] = AdResult{ch, ad, std::move(positions)};
}
// The key has to be built as store_key builds it for the command. For 835 that is the word at 6 in
// the high half and the word at 8 in the low half, so 1 and 2 give 0x00010002. The result is empty
// when nothing was stored.
std::vector<uint8_t> IoModel::stored(uint16_t command, uint32_t key) const {
    std::lock_guard lock(mutex_);
    return stored_locked(command, key);
}
// For callers that already hold mutex_, such as the get handlers. It returns a copy, and an empty
// one for a missing entry, which echo turns into a reply of zeros.
std::vector<uint8_t> IoModel::stored_locked(uint16_t command, uint32_t key) const {
    const auto it = stored_.find({command, key});
    return it == stored_.end() ? std::vector<uint8_t>{} : it->second;
}
IoModel::Pwm IoModel::pwm(uint8_t channel) const {
    std::lock_guard lock(mutex_);
    const auto it = pwm_.find(channel);
    return it == pwm_.end() ? Pwm{} : it->second;
}
uint32_t IoModel::node_output_port(uint16_t node, uint16_t port) const {
    std::lock_guard lock(mutex_);
    const auto it = node_outputs_.find({node, port});
    return it == node_outputs_.end() ? 0 : it->second;
}
void IoModel::set_node_input_port(uint16_t node, uint16_t port, uint32_t value) {
    std::lock_guard lock(mutex_);
    node_inputs_[{node, port}] = value;
}

// ---- local IO ----

CardAnswer IoModel::write_outbit(std::span<const uint8_t> r) {
    // The bit number is the word at 6 and the level the byte at 8, where any non-zero value means
    // on. Only the image changes here; a mirrored register follows on the next pass.
    put_bit(outputs_, at<uint16_t>(r, 6), at<uint8_t>(r, 8) != 0);
    return ok();
}
CardAnswer IoModel::read_outbit(std::span<const uint8_t> r) {
    return byte_answer(bit_of(outputs_, at<uint16_t>(r, 6)));
}
CardAnswer IoModel::read_outport(std::span<const uint8_t> r) {
    return word_answer(port_of(outputs_, at<uint32_t>(r, 8)));
}
CardAnswer IoModel::read_inbit(std::span<const uint8_t> r) { return byte_answer(bit_of(inputs_, at<uint16_t>(r, 6))); }
CardAnswer IoModel::read_inport(std::span<const uint8_t> r) {
    return word_answer(port_of(inputs_, at<uint32_t>(r, 8)));
}
// Replaces all 32 bits of the port, unlike the bit command, which keeps the others. Port
// 0xFFFFFFFF is written as port 0.
CardAnswer IoModel::write_outport(std::span<const uint8_t> r) {
    outputs_[port_key(at<uint32_t>(r, 8))] = at<uint32_t>(r, 12);
    return ok();
}
// The append commands repeat the local ones on maps of their own, so append port 0 and local port
// 0 are different words. The register mirror does not carry the append ports.
CardAnswer IoModel::read_inport_append(std::span<const uint8_t> r) {
    return word_answer(port_of(append_inputs_, at<uint32_t>(r, 8)));
}
CardAnswer IoModel::read_outport_append(std::span<const uint8_t> r) {
    return word_answer(port_of(append_outputs_, at<uint32_t>(r, 8)));
}
CardAnswer IoModel::write_outport_append(std::span<const uint8_t> r) {
    append_outputs_[port_key(at<uint32_t>(r, 8))] = at<uint32_t>(r, 12);
    return ok();
}
CardAnswer IoModel::read_inbit_append(std::span<const uint8_t> r) {
    return byte_answer(bit_of(append_inputs_, at<uint16_t>(r, 6)));
}
CardAnswer IoModel::write_outbit_append(std::span<const uint8_t> r) {
    put_bit(append_outputs_, at<uint16_t>(r, 6), at<uint8_t>(r, 8) != 0);
    return ok();
}
CardAnswer IoModel::read_outbit_append(std::span<const uint8_t> r) {
    return byte_answer(bit_of(append_outputs_, at<uint16_t>(r, 6)));
}
CardAnswer IoModel::read_pin_signal(std::span<const uint8_t> r) {
    const uint8_t kind = at<uint8_t>(r, 6);
    // Ordinary pins are kept per kind and axis, and a stored level other than 0 is answered as 1.
    // For the virtual kind the byte at 7 is a bit number in virtual_inputs_ instead, so levels
    // that 505 stores under kind 255 do not show here.
    if (kind != kVirtualSignal) {
        const auto it = pins_.find({kind, at<uint8_t>(r, 7)});
        return byte_answer(it != pins_.end() && it->second != 0);
    }
    return byte_answer(bit_of(virtual_inputs_, at<uint8_t>(r, 7)));
}
CardAnswer IoModel::write_pin_signal(std::span<const uint8_t> r) {
    pins_[{at<uint8_t>(r, 6), at<uint8_t>(r, 7)}] = at<uint8_t>(r, 8);
    return ok();
}

// ---- maps, filters, pulses and counters ----

CardAnswer IoModel::set_map_or_filter(std::span<const uint8_t> r) {
    // One command id serves two settings, told apart by the request length alone: 20 bytes set the
    // filter of one input, 24 bytes set an axis map. Another length is refused before anything is
    // stored.
    if (length_of(r) == kFilterLength) {
        filters_[at<uint8_t>(r, 12)] = at<int32_t>(r, 16);
        return ok();
    }
    if (length_of(r) != kMapSetLength) return CardAnswer{kCardStatusBadRequest, {}};
    // The bytes at 12 and 14 form the key; the target type at 15, the index at 16 and the filter
    // at 20 form the value. get_map_or_filter must build the same key to find it again.
    maps_[{at<uint8_t>(r, 12), at<uint8_t>(r, 14)}] = Map{at<uint8_t>(r, 15), at<uint16_t>(r, 16), at<int32_t>(r, 20)};
    return ok();
}
CardAnswer IoModel::get_map_or_filter(std::span<const uint8_t> r) {
    // Reply data begins at offset 12, so index 4 here is reply offset 16. The filter value and the
    // map fields thus come back at the offsets where the set request carried them.
    CardAnswer a{0, std::vector<uint8_t>(12, 0)};
    if (length_of(r) == kFilterLength) {
        const auto it = filters_.find(at<uint8_t>(r, 12));
        const int32_t f = it == filters_.end() ? 0 : it->second;
        std::memcpy(a.data.data() + 4, &f, sizeof f);
        return a;
    }
    // A query of any length other than 20 is taken as a map query. With nothing stored, the fields
    // of a default Map are answered with status 0.
    const auto it = maps_.find({at<uint8_t>(r, 12), at<uint8_t>(r, 14)});
    const Map m = it == maps_.end() ? Map{} : it->second;
    a.data[3] = m.type;
    std::memcpy(a.data.data() + 4, &m.index, sizeof m.index);
    std::memcpy(a.data.data() + 8, &m.filter, sizeof m.filter);
    return a;
}
CardAnswer IoModel::set_turn_out_delay(std::span<const uint8_t> r) {
    // The value starts at 8 in both forms, but its width moves the bit number: after an i64 it is
    // at 16, after an i32 at 12. set_counter_value uses the same two layouts.
    if (length_of(r) == kCounterNewerLength) delays_[at<uint8_t>(r, 16)] = at<int64_t>(r, 8);
    else delays_[at<uint8_t>(r, 12)] = at<int32_t>(r, 8);
    return ok();
}
CardAnswer IoModel::set_counter_value(std::span<const uint8_t> r) {
    if (length_of(r) == kCounterNewerLength) counters_[at<uint8_t>(r, 16)] = at<int64_t>(r, 8);
    else counters_[at<uint8_t>(r, 12)] = at<int32_t>(r, 8);
    return ok();
}
// Counters are held as 64 bits but answered as the low 32, so a stored 4294967301 (2^32 + 5) reads
// as 5.
CardAnswer IoModel::read_counter(std::span<const uint8_t> r) {
    const auto it = counters_.find(at<uint8_t>(r, 6));
    return word_answer(static_cast<uint32_t>(it == counters_.end() ? 0 : it->second));
}

// ---- node IO: bits of node n are bits of its ports ----

CardAnswer IoModel::write_node_outbit(std::span<const uint8_t> r) {
    // The long form has 16-bit node and bit numbers at 10 and 12, the short one single bytes at 6
    // and 7. The level is at 8 in both.
    const bool ext = length_of(r) == kNodeBitExternLength;
    const uint16_t node = ext ? at<uint16_t>(r, 10) : at<uint8_t>(r, 6);
    const uint16_t bit = ext ? at<uint16_t>(r, 12) : at<uint8_t>(r, 7);
    // The bit is stored in the word of its port, so bit and port commands see the same state: bit
    // 40 is bit 8 of port 1, and command 271 for port 1 then shows 0x100.
    uint32_t& p = node_outputs_[{node, bit / 32u}];
    const uint32_t mask = 1u << (bit % 32);
    p = at<uint8_t>(r, 8) != 0 ? (p | mask) : (p & ~mask);
    return ok();
}
namespace {
// Shared by the input and output queries, which differ only in the map passed. It uses find, so
// asking for a node that was never written gives 0 and creates no entry.
CardAnswer node_bit(const std::map<std::pair<uint16_t, uint32_t>, uint32_t>& ports, std::span<const uint8_t> r) {
    const bool ext = at<uint16_t>(r, 0) == kNodeBitExternLength;
    const uint16_t node = ext ? at<uint16_t>(r, 10) : at<uint8_t>(r, 6);
    const uint16_t bit = ext ? at<uint16_t>(r, 12) : at<uint8_t>(r, 7);
    const auto it = ports.find({node, bit / 32u});
    return byte_answer(it != ports.end() && ((it->second >> (bit % 32)) & 1u) != 0);
}
CardAnswer node_port(const std::map<std::pair<uint16_t, uint32_t>, uint32_t>& ports, std::span<const uint8_t> r) {
    // The extended read puts the port at 6 and the node at 10; the short one puts the node byte at
    // 6 and the port at 8. Reading with the wrong form would take one number for the other.
    const bool ext = at<uint16_t>(r, 0) == kNodePortReadExternLength;
    const uint16_t node = ext ? at<uint16_t>(r, 10) : at<uint8_t>(r, 6);
    const uint16_t port = ext ? at<uint16_t>(r, 6) : at<uint16_t>(r, 8);
    const auto it = ports.find({node, port});
    return word_answer(it == ports.end() ? 0 : it->second);
}
}  // namespace
CardAnswer IoModel::read_node_outbit(std::span<const uint8_t> r) { return node_bit(node_outputs_, r); }
CardAnswer IoModel::read_node_inbit(std::span<const uint8_t> r) { return node_bit(node_inputs_, r); }
// The extended form has its node at 16, behind the value, and not at 10 as in the read request.
// The value stays at 12 in both forms.
CardAnswer IoModel::write_node_outport(std::span<const uint8_t> r) {
    const bool ext = length_of(r) == kNodePortExternLength;
    const uint16_t node = ext ? at<uint16_t>(r, 16) : at<uint8_t>(r, 6);
    const uint16_t port = ext ? at<uint16_t>(r, 6) : at<uint16_t>(r, 8);
    node_outputs_[{node, port}] = at<uint32_t>(r, 12);
    return ok();
}
CardAnswer IoModel::read_node_outport(std::span<const uint8_t> r) { return node_port(node_outputs_, r); }
CardAnswer IoModel::read_node_inport(std::span<const uint8_t> r) { return node_port(node_inputs_, r); }

// ---- AD and PWM ----

CardAnswer IoModel::get_ad(std::span<const uint8_t> r) {
    const auto it = ad_.find(at<uint8_t>(r, 6));
    return word_answer(static_cast<uint32_t>(it == ad_.end() ? 0 : it->second));
}
CardAnswer IoModel::get_ad_all(std::span<const uint8_t>) {
    CardAnswer a{0, {}};
    // The reply has no channel numbers, so position is the only key: eight 16-bit values, 16
    // bytes, with 0 for a channel that was not set. Only the low 16 bits are sent, so 70000 goes
    // out as 4464.
    for (uint32_t ch = 0; ch < kAdChannels; ++ch) {
        const auto it = ad_.find(static_cast<uint8_t>(ch));
        put(a.data, static_cast<uint16_t>(it == ad_.end() ? 0 : it->second));
    }
    return a;
}
CardAnswer IoModel::set_pwm(std::span<const uint8_t> r) {
    // The channel is at 13 in the set request but at 6 in the query; the key must be the same
    // number for get_pwm to find the entry.
    pwm_[at<uint8_t>(r, 13)] = Pwm{at<float>(r, 16), static_cast<uint32_t>(at<int32_t>(r, 20))};
    return ok();
}
CardAnswer IoModel::get_pwm(std::span<const uint8_t> r) {
    const auto it = pwm_.find(at<uint8_t>(r, 6));
    const Pwm p = it == pwm_.end() ? Pwm{} : it->second;
    // The four zero bytes move the duty to reply offset 16, the offset where the set request
    // carries it.
    CardAnswer a{0, std::vector<uint8_t>(4, 0)};
    put(a.data, p.duty);
    put(a.data, p.frequency_milli);
    return a;
}

// ---- DA millivolts, stored requests (curves, follow tables, AD monitor) ----

CardAnswer IoModel::set_da_mv(std::span<const uint8_t> r) {
    da_mv_[at<uint16_t>(r, 6)] = at<int32_t>(r, 8);
    return ok();
}
CardAnswer IoModel::get_da_mv(std::span<const uint8_t> r) {
    const auto it = da_mv_.find(at<uint16_t>(r, 6));
    return word_answer(static_cast<uint32_t>(it == da_mv_.end() ? 0 : it->second));
}
// What names a stored setting: the channel (791, 493), node and channel (835), crd and curve.
uint32_t IoModel::store_key(uint16_t command, std::span<const uint8_t> r) {
    // A set command and its get command must fall into the same case, because the get handler
    // looks up the stored request with a key made from its own bytes. The first group joins two
    // words, so 3 at offset 6 and 2 at offset 8 give 0x00030002.
    switch (command) {
        case kCmdSetNodeFollowTable:
        case kCmdGetNodeFollowTable:
        case kCmdSetDaCurve:
        case kCmdGetDaCurve:
        case kCmdSetPwmCurve:
        case kCmdGetPwmCurve:
        case kCmdNodeDaTimed:
        case kCmdNodeDaConfigure:
        case kCmdNodeDaEnable:
        case kCmdNodeDaStop: return static_cast<uint32_t>(at<uint16_t>(r, 6)) << 16 | at<uint16_t>(r, 8);
        case kCmdSetPwmOnOff:
        case kCmdGetPwmOnOff: return static_cast<uint32_t>(at<int32_t>(r, 8));
        // The remaining stored commands are keyed by the word at 6 alone. A new command with a
        // second key field needs a case above, or requests that differ only in that field would
        // replace each other.
        default: return at<uint16_t>(r, 6);
    }
}
// Keeps the whole request, with header, so the get handlers can use request offsets unchanged. The
// command id is part of the key, which keeps equal channel numbers of different commands apart; a
// repeated set replaces the earlier one.
CardAnswer IoModel::store_request(std::span<const uint8_t> r) {
    const uint16_t command = at<uint16_t>(r, 2);
    stored_[{command, store_key(command, r)}] = std::vector<uint8_t>(r.begin(), r.end());
    return ok();
}
namespace {
// A reply of `bytes` data bytes (from 12) with `fields` copied as (reply offset, request offset, n).
struct Copy {
    // Both offsets count from the start of the whole message, header included; echo subtracts the
    // 12 header bytes from the reply side.
    size_t to, from, n;
};
// A field is copied whole or not at all: if it would run past the request or the reply, its place
// stays zero. An empty request, which is what a lookup gives when nothing was stored, therefore
// yields zeros of the full length.
CardAnswer echo(std::span<const uint8_t> req, size_t bytes, std::initializer_list<Copy> fields) {
    CardAnswer a{0, std::vector<uint8_t>(bytes, 0)};
    for (const Copy& c : fields)
        if (c.from + c.n <= req.size() && c.to - 12 + c.n <= bytes)
            std::memcpy(a.data.data() + c.to - 12, req.data() + c.from, c.n);
    return a;
}
}  // namespace
// 792 answers the stored second table (the values) first, then the first (the speeds); 836
// answers them in the order they were set, the speeds first.
CardAnswer IoModel::get_follow_table(std::span<const uint8_t> r) {
    const std::vector<uint8_t> s = stored_locked(kCmdSetFollowTable, store_key(kCmdGetFollowTable, r));
    // The data part is 528 - 12 + 4 = 520 bytes, and the last table ends exactly there: 276 - 12 +
    // 256 = 520. The copy from 272 needs a stored request of at least 528 bytes, otherwise that
    // table stays zero.
    return echo(s, 528 - 12 + 4, {{12, 8, 2}, {14, 10, 2}, {16, 12, 2}, {20, 272, 256}, {276, 16, 256}});
}
CardAnswer IoModel::get_node_follow_table(std::span<const uint8_t> r) {
    const std::vector<uint8_t> s = stored_locked(kCmdSetNodeFollowTable, store_key(kCmdGetNodeFollowTable, r));
    // The fields start two bytes later in the request than for 792, since the words at 6 and 8 are
    // both part of the key here.
    return echo(s, 528 - 12 + 4, {{12, 10, 2}, {14, 12, 2}, {16, 14, 2}, {20, 16, 256}, {276, 272, 256}});
}
CardAnswer IoModel::get_da_curve(std::span<const uint8_t> r) {
    const std::vector<uint8_t> s = stored_locked(kCmdSetDaCurve, store_key(kCmdGetDaCurve, r));
    // The reply length follows the stored request: 16 bytes before the points and 4 after them are
    // not counted. A stored request of 84 bytes gives 64 bytes of points and 68 of data. The
    // comparison keeps the unsigned subtraction from wrapping when nothing is stored.
    const size_t points = s.size() > 20 ? s.size() - 20 : 0;
    return echo(s, 4 + points, {{12, 10, 2}, {14, 12, 2}, {16, 16, points}});
}
CardAnswer IoModel::get_pwm_curve(std::span<const uint8_t> r) {
    const std::vector<uint8_t> s = stored_locked(kCmdSetPwmCurve, store_key(kCmdGetPwmCurve, r));
    // Same rule as for the DA curve with a longer head: 24 bytes before the points and 4 after, so
    // 92 stored bytes give 64 bytes of points and 76 of data.
    const size_t points = s.size() > 28 ? s.size() - 28 : 0;
    return echo(s, 12 + points, {{14, 12, 2}, {20, 20, 2}, {24, 24, points}});
}
CardAnswer IoModel::get_ad_monitor_config(std::span<const uint8_t> r) {
    const std::vector<uint8_t> s = stored_locked(kCmdSetAdMonitor, store_key(kCmdGetAdMonitor, r));
    // The first two data bytes stay zero, because the first field goes to 14. The last one ends at
    // 28 - 12 + 8 = 24, the full data length.
    return echo(s, 24, {{14, 8, 2}, {16, 10, 2}, {18, 12, 2}, {20, 16, 8}, {28, 24, 8}});
}
CardAnswer IoModel::get_ad_monitor_result(std::span<const uint8_t> r) {
    const auto it = ad_results_.find(at<uint16_t>(r, 6));
    CardAnswer a{0, {}};
    const AdResult res = it == ad_results_.end() ? AdResult{} : it->second;
    put(a.data, res.ch);
    // The count goes out before the ad value and the positions, so a reader knows how many doubles
    // follow. With no result for this crd the count is 0 and the list is empty.
    put(a.data, static_cast<uint16_t>(res.positions.size()));
    put(a.data, res.ad);
    for (double p : res.positions) put(a.data, p);
    return a;
}
CardAnswer IoModel::clear_ad_monitor_result(std::span<const uint8_t> r) {
    ad_results_.erase(at<uint8_t>(r, 6));
    return ok();
}
// 155 answers the duties in the form they were set (f64 from the 28-byte request, else f32) as
// a counted reply: the number of 32-bit words at 12, the words from 16.
CardAnswer IoModel::get_pwm_onoff(std::span<const uint8_t> r) {
    const std::vector<uint8_t> s = stored_locked(kCmdSetPwmOnOff, store_key(kCmdGetPwmOnOff, r));
    // The form is known only from the length of the stored request. 28 bytes mean two f64, or four
    // words and 20 bytes of data; otherwise two f32, or two words and 12 bytes. Nothing stored
    // gives a count of 2 with zero duties.
    const uint32_t words = s.size() == kPwmOnOffWideLength ? 4u : 2u;
    CardAnswer a = echo(s, 4 + 4 * words, {{16, 12, 4 * words}});
    // Written after echo, which starts the duties at 16 and leaves these first four bytes zero.
    std::memcpy(a.data.data(), &words, sizeof words);
    return a;
}
// 781 and 789 answer the setting from the axis on, each field 4 bytes further on than it came.
CardAnswer IoModel::get_axis_pwm_follow(std::span<const uint8_t> r) {
    // The setting is copied as one block from 8, so the stored request must reach 8 + 48 = 56
    // bytes; a shorter one is answered as zeros throughout. The DA variant needs 52.
    return echo(stored_locked(kCmdSetAxisPwmFollow, store_key(kCmdGetAxisPwmFollow, r)), 48, {{12, 8, 48}});
}
CardAnswer IoModel::get_axis_da_follow(std::span<const uint8_t> r) {
    return echo(stored_locked(kCmdSetAxisDaFollow, store_key(kCmdGetAxisDaFollow, r)), 44, {{12, 8, 44}});
}
CardAnswer IoModel::get_ad_append(std::span<const uint8_t> r) {
    CardAnswer a{0, {}};
    put(a.data, found_or_none(ad_append_, at<uint16_t>(r, 6)));
    return a;
}

// ---- counter and clear flags, error codes ----

CardAnswer IoModel::get_counter_flag(std::span<const uint8_t> r) {
    // A single data byte, 0 for an axis whose flag was not set.
    return CardAnswer{0, {found_or_none(counter_flags_, at<uint8_t>(r, 6))}};
}
CardAnswer IoModel::reset_counter_flag(std::span<const uint8_t> r) {
    // Erasing is the same as setting 0 to a reader, since a missing entry reads as 0.
    counter_flags_.erase(at<uint8_t>(r, 6));
    return ok();
}
CardAnswer IoModel::reset_clear_flag(std::span<const uint8_t> r) {
    // Records that the command came for this axis, so that a test can ask for it through
    // clear_flag_reset.
    clear_flags_[at<uint8_t>(r, 6)] = true;
    return ok();
}
// 106: the error record of the index at 6 (255 the CAN bus): code, two data bytes, 16 bytes more.
CardAnswer IoModel::get_errcode(std::span<const uint8_t> r) {
    // An index without a record answers a value-initialised one, so the reply keeps its full
    // length with status 0.
    const ErrorRecord e = found_or_none(errcodes_, at<uint8_t>(r, 6));
    CardAnswer a{0, {}};
    put(a.data, e.code);
    put(a.data, e.data1);
    put(a.data, e.data2);
    // The last 16 bytes are zeros; the model keeps no content for them.
    a.data.resize(a.data.size() + 16, 0);
    return a;
}

// ---- newer counters (one image with the older ones for bits 0..255) and profiles ----

CardAnswer IoModel::preset_counter(std::span<const uint8_t> r) {
    // Tested before the bit is read, so a refused command leaves the counters unchanged.
    if (!newer_counters_) return CardAnswer{kCardStatusUnknownCommand, {}};
    const uint16_t bit = at<uint16_t>(r, 12);
    // Bits up to 255 go to the map that commands 137 and 138 use, so a preset of bit 5 here is
    // what 138 reads for bit 5. Higher bits do not fit that map's 8-bit key: without the split,
    // bit 300 would be cut to 44 and overwrite another counter.
    if (bit <= 0xFF) counters_[static_cast<uint8_t>(bit)] = at<int32_t>(r, 8);
    else wide_counters_[bit] = at<int32_t>(r, 8);
    return ok();
}
CardAnswer IoModel::read_counter_newer(std::span<const uint8_t> r) {
    if (!newer_counters_) return CardAnswer{kCardStatusUnknownCommand, {}};
    const uint16_t bit = at<uint16_t>(r, 6);
    int64_t v = 0;
    // Must split at the same bit as preset_counter, or a preset value would be looked up in the
    // wrong map.
    if (bit <= 0xFF) {
        const auto it = counters_.find(static_cast<uint8_t>(bit));
        v = it == counters_.end() ? 0 : it->second;
    } else {
        const auto it = wide_counters_.find(bit);
        v = it == wide_counters_.end() ? 0 : it->second;
    }
    return word_answer(static_cast<uint32_t>(v));
}
CardAnswer IoModel::set_profile_cmd(std::span<const uint8_t> r) {
    // Refuses a short request and leaves the earlier profile in place. Keeping the full 164 bytes
    // matters to get_profile, which copies from the stored bytes up to offset 159 by raw pointer.
    if (r.size() < kProfileRequestBytes) return CardAnswer{kCardStatusBadRequest, {}};
    profiles_[at<uint16_t>(r, 6)] = std::vector<uint8_t>(r.begin(), r.begin() + kProfileRequestBytes);
    return ok();
}
// The stored request's fields at their reply places: the count at 14, the list from 16 (64
// values at most), word 144, i64 148, flag 156, byte 157, u32 160.
CardAnswer IoModel::get_profile(std::span<const uint8_t> r) {
    CardAnswer a{0, std::vector<uint8_t>(kProfileRequestBytes - 12, 0)};
    const auto it = profiles_.find(at<uint16_t>(r, 6));
    // A channel without a profile gets the full-length reply of zeros, so its count reads 0.
    if (it == profiles_.end()) return a;
    const std::span<const uint8_t> p(it->second);
    // Takes whole-message reply offsets and subtracts the header, so the numbers below can be
    // compared with the layout above. The last field ends at 160 - 12 + 4 = 152, exactly the size
    // of the data.
    auto put_at = [&](size_t reply_off, const void* src, size_t n) {
        std::memcpy(a.data.data() + reply_off - 12, src, n);
    };
    const uint16_t n = at<uint16_t>(p, 8);
    put_at(14, &n, 2);
    // All 64 places are copied whatever the count says. The list starts at 10 in the request and
    // at 16 in the reply, which is why the message cannot be copied in one piece.
    put_at(16, p.data() + 10, kProfileListBytes);
    // The request holds this field as 32 bits and the reply has room for 16, so the upper half is
    // dropped: 0x00010002 is answered as 2.
    const uint16_t word = static_cast<uint16_t>(at<uint32_t>(p, 140));
    put_at(144, &word, 2);
    put_at(148, p.data() + 144, 8);
    put_at(156, p.data() + 152, 1);
    put_at(157, p.data() + 153, 1);
    put_at(160, p.data() + 156, 4);
    return a;
}
CardAnswer IoModel::set_profile_enable(std::span<const uint8_t> r) {
    profile_enable_[at<uint16_t>(r, 6)] = at<uint16_t>(r, 8);
    return ok();
}
CardAnswer IoModel::clear_profile_count(std::span<const uint8_t> r) {
    // Stores 0 for the channel, so a count given earlier by set_profile_count reads as 0 from here
    // on.
    profile_counts_[at<uint16_t>(r, 6)] = 0;
    return ok();
}
CardAnswer IoModel::get_profile_count(std::span<const uint8_t> r) {
    return word_answer(static_cast<uint32_t>(found_or_none(profile_counts_, at<uint16_t>(r, 6))));
}

void IoModel::set_ad_append(uint16_t channel, float volts) { store_locked_value(ad_append_, channel, volts); }
void IoModel::set_counter_flag(uint8_t axis, uint8_t flag) { store_locked_value(counter_flags_, axis, flag); }
// Kind and axis form the same key that commands 505 and 506 use, in this order; swapping them
// would address another pin.
void IoModel::set_pin(uint8_t kind, uint8_t axis, uint8_t level) {
    store_locked_value(pins_, std::make_pair(kind, axis), level);
}
uint8_t IoModel::pin(uint8_t kind, uint8_t axis) const { return load_locked_value(pins_, std::make_pair(kind, axis)); }
uint8_t IoModel::counter_flag(uint8_t axis) const { return load_locked_value(counter_flags_, axis); }
bool IoModel::clear_flag_reset(uint8_t axis) const { return load_locked_value(clear_flags_, axis); }
void IoModel::set_errcode(uint8_t index, ErrorRecord e) { store_locked_value(errcodes_, index, e); }

}  // namespace mh::sim
