/*
 * Builds controller profiles and makes a set of models answer as one of them. The presets start
 * from the stand-alone profile, directly or through another preset, and override what differs.
 * Profile data then travels two ways: the handlers installed here look it up in the shared state
 * on each request, while apply() pushes the rest into the parameter, BASIC, identity, axis, home
 * and output models. A new profile field therefore needs either a handler that reads it or a line
 * in apply().
 */
#include "controller/personas.h"

#include <mutex>
#include <vector>

#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

constexpr int32_t kUnknownCommand = 17;
constexpr uint16_t kParamInputs = 70;
constexpr uint16_t kParamOutputs = 71;
constexpr uint16_t kLocalIndex = 0;
constexpr uint16_t kExtraIndex = 255;
constexpr double kFixedOne = 4294967296.0;  // BASIC values are 32.32 fixed point
constexpr int32_t kFeaturePresent = 0x1001;
constexpr uint16_t kParamHomeMode = 154;
constexpr int32_t kOldHomeModeAnswer = 21510;

std::vector<uint8_t> le32(uint32_t v) {
    std::vector<uint8_t> out;
    put_le(out, v, 4);
    return out;
}

// Scales by 2^32 and drops what is left of the fraction, so 1.5 becomes 6442450944. The result is
// a one-element vector because variables are set as arrays.
std::vector<int64_t> fixed(double v) { return {static_cast<int64_t>(v * kFixedOne)}; }

}  // namespace

// For the EtherCAT preset the parts are 0x957, bus kind 1 shifted to 0x10000, and the top bit,
// giving 0x80010957, which is negative when read as an i32. Without bus_in_type_word the bus kind
// stays out of the word.
uint32_t type_word(const ControllerProfile& profile) {
    uint32_t word = profile.persona.type_id;
    if (profile.busy_retry) word |= 0x1000;
    if (profile.bus_in_type_word) word |= 0x80000000u | (static_cast<uint32_t>(profile.persona.bus_kind & 0xF) << 16);
    return word;
}

namespace personas {

ControllerProfile standalone() {
    ControllerProfile s;
    s.persona.type_id = 0x955;
    s.persona.bus_kind = 3;
    s.persona.firmware_date = 20221117;
    s.persona.hardware_version = 0x0102;
    s.persona.axis_count = 4;
    s.persona.extra_axis_count = 0;
    s.persona.input_count = 24;
    s.persona.output_count = 18;
    s.persona.coord_count = 4;
    s.persona.feature_levels.fill(kFeaturePresent);
    return s;
}

ControllerProfile ethercat() {
    // Changes to the stand-alone preset carry over to this one and, through it, to rtex(), which
    // also inherits bus_in_type_word from here.
    ControllerProfile s = standalone();
    s.persona.type_id = 0x957;
    s.persona.bus_kind = 1;
    s.bus_in_type_word = true;
    s.persona.input_count = 16;
    s.persona.output_count = 12;
    s.bus_axes = 2;
    s.bus_inputs = 32;
    s.bus_outputs = 16;
    s.net_axes = 1;
    return s;
}

ControllerProfile rtex() {
    ControllerProfile s = ethercat();
    s.persona.type_id = 0x955;
    s.persona.bus_kind = 2;
    s.bus_axes = 3;
    s.net_axes = 0;
    s.bus_inputs = 8;
    s.bus_outputs = 8;
    return s;
}

ControllerProfile model_253(uint32_t firmware_date) {
    ControllerProfile s = standalone();
    s.persona.type_id = 0x253;
    s.persona.firmware_date = firmware_date;
    s.persona.input_count = 20;
    s.persona.output_count = 20;
    s.persona.coord_count = 2;
    s.persona.feature_levels.fill(0);
    s.var_version = 20150101;
    s.release_text = "V1.3.7";
    return s;
}

ControllerProfile without_info() {
    ControllerProfile s = standalone();
    s.info_form = ControllerInfoForm::kUnsupported;
    s.persona.feature_levels.fill(0);
    return s;
}

ControllerProfile old_home_mode() {
    ControllerProfile p = standalone();
    p.old_home_mode = true;
    return p;
}

}  // namespace personas

struct SimulatedController::State {
    mutable std::mutex mutex;
    ControllerProfile profile;

    // Returns a copy taken under the lock, so a handler answers from one consistent profile even
    // if apply() runs meanwhile.
    ControllerProfile get() const {
        std::lock_guard lock(mutex);
        return profile;
    }
};

SimulatedController::SimulatedController(const ControllerProfile& profile) : state_(std::make_shared<State>()) {
    auto s = state_;
    // Wraps a field picker into a handler that replies with four little-endian bytes. The pickers
    // must capture nothing, since they are passed as plain function pointers; the profile is
    // fetched anew for each request.
    const auto i32_reply = [s](int32_t (*pick)(const ControllerProfile&)) {
        return [s, pick](const Request&) { return Reply::ok(le32(static_cast<uint32_t>(pick(s->get())))); };
    };
    sim.on_command(kCmdTypeWord,
                   i32_reply([](const ControllerProfile& p) { return static_cast<int32_t>(type_word(p)); }));
    sim.on_command(kCmdHardwareVersion,
                   i32_reply([](const ControllerProfile& p) { return p.persona.hardware_version; }));
    sim.on_command(kCmdFirmwareDate,
                   i32_reply([](const ControllerProfile& p) { return static_cast<int32_t>(p.persona.firmware_date); }));
    sim.on_command(kCmdTotalLiners,
                   [s](const Request&) { return Reply::ok({static_cast<uint8_t>(s->get().persona.coord_count)}); });
    sim.on_command(kCmdBusAxes, [s](const Request&) {
        const ControllerProfile p = s->get();
        if (!p.knows_bus_counts) return Reply::status(kUnknownCommand);
        std::vector<uint8_t> data;
        put_le(data, p.bus_axes, 2);
        return Reply::ok(std::move(data));
    });
    sim.on_command(kCmdBusIo, [s](const Request&) {
        const ControllerProfile p = s->get();
        if (!p.knows_bus_counts) return Reply::status(kUnknownCommand);
        std::vector<uint8_t> data;
        put_le(data, p.bus_inputs, 2);
        put_le(data, p.bus_outputs, 2);
        return Reply::ok(std::move(data));
    });
    // The models are members and already exist when this body runs, so apply() can fill them here.
    apply(profile);
}

void SimulatedController::apply(const ControllerProfile& profile) {
    {
        // The lock covers just the profile copy and is released before the models are called.
        std::lock_guard lock(state_->mutex);
        state_->profile = profile;
    }
    sim.set_persona(profile.persona);
    params.set_value(kParamInputs, kLocalIndex, le32(profile.persona.input_count));
    params.set_value(kParamOutputs, kLocalIndex, le32(profile.persona.output_count));
    params.set_value(kParamInputs, kExtraIndex, le32(profile.extra_inputs));
    params.set_value(kParamOutputs, kExtraIndex, le32(profile.extra_outputs));
    basic.set_variable("g_Version", fixed(profile.var_version));
    basic.set_variable("g_AxisNumNet", fixed(profile.net_axes));
    basic.set_variable("g_InputNumNet", fixed(profile.net_inputs));
    basic.set_variable("g_OutputNumNet", fixed(profile.net_outputs));
    // Reads the identity, changes some fields and stores it again, so its other fields survive a
    // change of persona.
    Identity id = identity.get();
    id.release_text = profile.release_text;
    id.info_form = profile.info_form;
    id.info_words[0] = 4;
    identity.set(id);
    // Bus and network axes count only for bus kinds 1 and 2. The EtherCAT preset gives 4 + 0 + 2 +
    // 1 = 7, the stand-alone one (bus kind 3) stays at 4.
    const auto all_axes = static_cast<uint16_t>(profile.persona.axis_count + profile.persona.extra_axis_count +
                                                (profile.persona.bus_kind == 1 || profile.persona.bus_kind == 2
                                                     ? profile.bus_axes + static_cast<uint16_t>(profile.net_axes)
                                                     : 0));
    axes.set_value_count(all_axes);
    home.set_value_count(all_axes);
    // Passing 0 lifts the refusal that an earlier persona may have left behind.
    params.refuse(kParamHomeMode, profile.old_home_mode ? kOldHomeModeAnswer : 0);
    outputs.set_da_reply_u16(profile.da_reply_u16);
}

ControllerProfile SimulatedController::profile() const { return state_->get(); }

}  // namespace mh::sim
