// The axis parameter file: every axis and coordinate-system setting of one connection saved to an
// INI file and applied again from it. The file has no command of its own: each setting goes
// through the exported setter or getter of its kind, which checks, chooses the command form and
// logs as it always does. One table of steps drives both directions; each step names the keys it
// covers (axis_param_rows.h), the axes it runs for, and its setter and getter.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/files/axis_param_rows.h"
#include "controller_api/internal_calls.h"
#include "controller_api/log_text.h"
#include "controller_api/param_file_path.h"
#include "link/log.h"
#include "motionhost/tob.h"
#include "platform/ini.h"
#include "platform/numeric.h"
#include "platform/paths.h"

namespace mh::ctrlapi {

namespace {

using enum parafile::AxisKey;
using enum parafile::LinerKey;
using parafile::AxisKey;
using parafile::kAxisKeys;
using parafile::KeyForm;
using parafile::KeyRow;
using parafile::kFileValid;
using parafile::kFileValidKey;
using parafile::kInfoSection;
using parafile::kLinerKeys;

constexpr uint16_t kFileNotValid = 2104;
// Statuses a setting may answer and still count as applied: the controller does not have it.
constexpr uint16_t kPassUnsupported = 17;
constexpr uint16_t kPassAccepted = 1010;
constexpr uint16_t kProfileBase = 50000;
constexpr uint16_t kSProfileBase = 51000;
// Longest text a floating-point key is read as.
constexpr uint32_t kRealTextMax = 49;

bool step_passes(uint16_t status) { return status == kOk || status == kPassUnsupported || status == kPassAccepted; }

// A failing step reports its base plus the status read as a signed 16-bit number.
uint16_t step_code(uint16_t base, uint16_t status) {
    // not sent: a status handed back to the caller
    return static_cast<uint16_t>(base + static_cast<int16_t>(status));
}

// When a step runs: for every axis, for the controller's own axes, unless the controller is
// the 0x253 model, or both.
enum When : uint8_t { kEveryAxis = 0, kOwnAxes = 1, kNot253 = 2, kOwnNot253 = 3 };

struct AxisContext {
    uint16_t c;
    uint16_t axis;
    bool own;
    bool model_253;
    bool runs(uint8_t when) const { return (!(when & kOwnAxes) || own) && (!(when & kNot253) || !model_253); }
};

using Values = double[kAxisKeyCount];

// An integer key as the 16-bit value the setters take. The file's values are whole 32-bit
// numbers; a download checks every one of them first (first_misfit), so none is cut here.
uint16_t word(const Values& v, AxisKey k) {
    uint16_t w = 0;
    platform::checked_trunc(v[k], &w);
    return w;
}

// The first integer key a setter takes as a 16-bit value whose file value does not fit it, or
// kAxisKeyCount. The one integer filter travels as a number of its own.
size_t first_misfit(const Values& v) {
    for (size_t i = 0; i < kAxisKeyCount; ++i) {
        uint16_t w = 0;
        if (kAxisKeys[i].form == KeyForm::kInt && i != kNelMapFilter && !platform::checked_trunc(v[i], &w)) return i;
    }
    return kAxisKeyCount;
}

// A 16-bit getter output that starts from the key's value, so a getter that leaves it untouched
// leaves the preset, and lands in the key when it goes out of scope.
class WordOut {
public:
    WordOut(Values& v, AxisKey k) : slot_(v[k]), word_(word(v, k)) {}
    ~WordOut() { slot_ = word_; }
    WordOut(const WordOut&) = delete;
    WordOut& operator=(const WordOut&) = delete;
    uint16_t* p() { return &word_; }

private:
    double& slot_;
    uint16_t word_;
};

using Apply = uint16_t (*)(const AxisContext&, const Values&);
using Save = uint16_t (*)(const AxisContext&, Values&);

struct Step {
    uint16_t base;
    uint8_t apply_when;
    Apply apply;
    uint8_t save_when;
    Save save;  // null: nothing to read back
};

template <uint16_t IoType, AxisKey Type, AxisKey Index, AxisKey Filter>
uint16_t apply_io_map(const AxisContext& x, const Values& v) {
    return set_axis_io_map(x.c, x.axis, IoType, word(v, Type), word(v, Index), v[Filter]);
}
template <uint16_t IoType, AxisKey Type, AxisKey Index, AxisKey Filter>
uint16_t save_io_map(const AxisContext& x, Values& v) {
    WordOut type(v, Type), index(v, Index);
    return get_axis_io_map(x.c, x.axis, IoType, type.p(), index.p(), &v[Filter]);
}
template <uint16_t IoType, AxisKey Type, AxisKey Index, AxisKey Filter, uint8_t When>
constexpr Step io_map_step(uint16_t base) {
    return {base, When, &apply_io_map<IoType, Type, Index, Filter>, When, &save_io_map<IoType, Type, Index, Filter>};
}

// Download order. Upload reads the same steps in kSaveOrder.
constexpr Step kSteps[] = {
    // The in-position check is switched off first and set from the file last.
    {39000, kOwnNot253, [](const AxisContext& x, const Values&) { return set_inp_mode(x.c, x.axis, 0, 0); }, kOwnNot253,
     nullptr},
    {14000, kOwnAxes,
     [](const AxisContext& x, const Values& v) { return set_pulse_outmode(x.c, x.axis, word(v, kPulseMode)); },
     kOwnAxes,
     [](const AxisContext& x, Values& v) {
         WordOut mode(v, kPulseMode);
         return get_pulse_outmode(x.c, x.axis, mode.p());
     }},
    {15000, kEveryAxis, [](const AxisContext& x, const Values& v) { return set_equiv(x.c, x.axis, v[kPulseUnit]); },
     kEveryAxis, [](const AxisContext& x, Values& v) { return get_equiv(x.c, x.axis, &v[kPulseUnit]); }},
    {16000, kOwnAxes,
     [](const AxisContext& x, const Values& v) { return set_backlash_unit(x.c, x.axis, v[kBackLash]); }, kOwnAxes,
     [](const AxisContext& x, Values& v) { return get_backlash_unit(x.c, x.axis, &v[kBackLash]); }},
    // The counter readers report a failed read through the value (255); they never fail the section.
    {17000, kOwnAxes,
     [](const AxisContext& x, const Values& v) { return set_counter_inmode(x.c, x.axis, word(v, kEncoderCountMode)); },
     kOwnAxes,
     [](const AxisContext& x, Values& v) {
         WordOut mode(v, kEncoderCountMode);
         get_counter_inmode(x.c, x.axis, mode.p());
         return kOk;
     }},
    {18000, kOwnNot253,
     [](const AxisContext& x, const Values& v) {
         return set_counter_reverse(x.c, x.axis, word(v, kEncoderCountReverse));
     },
     kOwnNot253,
     [](const AxisContext& x, Values& v) {
         WordOut reverse(v, kEncoderCountReverse);
         get_counter_reverse(x.c, x.axis, reverse.p());
         return kOk;
     }},
    {19000, kEveryAxis,
     [](const AxisContext& x, const Values& v) {
         return set_profile_unit(x.c, x.axis, v[kStartVel], v[kRunVel], v[kTacc], v[kTdec], v[kStopVel]);
     },
     kEveryAxis,
     [](const AxisContext& x, Values& v) {
         return get_profile_unit(x.c, x.axis, &v[kStartVel], &v[kRunVel], &v[kTacc], &v[kTdec], &v[kStopVel]);
     }},
    {20000, kEveryAxis, [](const AxisContext& x, const Values& v) { return set_s_profile(x.c, x.axis, 0, v[kTspara]); },
     kEveryAxis, [](const AxisContext& x, Values& v) { return get_s_profile(x.c, x.axis, 0, &v[kTspara]); }},
    {40000, kNot253,
     [](const AxisContext& x, const Values& v) { return set_plan_mode(x.c, x.axis, word(v, kPlanMode)); }, kNot253,
     [](const AxisContext& x, Values& v) {
         WordOut mode(v, kPlanMode);
         return get_plan_mode(x.c, x.axis, mode.p());
     }},
    // One file value serves as both the acceleration and the deceleration time of the search.
    {21000, kEveryAxis,
     [](const AxisContext& x, const Values& v) {
         return set_home_profile_unit(x.c, x.axis, v[kHomeVelLow], v[kHomeVelHigh], v[kHomeTacc], v[kHomeTacc]);
     },
     kEveryAxis,
     [](const AxisContext& x, Values& v) {
         return get_home_profile_unit(x.c, x.axis, &v[kHomeVelLow], &v[kHomeVelHigh], &v[kHomeTacc], &v[kHomeTacc]);
     }},
    {22000, kEveryAxis,
     [](const AxisContext& x, const Values& v) {
         return set_homemode(x.c, x.axis, word(v, kHomeDir), 0.0, word(v, kHomeMode), word(v, kHomingLatchSrc));
     },
     kEveryAxis,
     [](const AxisContext& x, Values& v) {
         WordOut dir(v, kHomeDir), mode(v, kHomeMode), source(v, kHomingLatchSrc);
         return get_homemode(x.c, x.axis, dir.p(), nullptr, mode.p(), source.p());
     }},
    {23000, kOwnAxes,
     [](const AxisContext& x, const Values& v) {
         return set_home_pin_logic(x.c, x.axis, word(v, kHomeHighValid), 0.0);
     },
     kOwnAxes,
     [](const AxisContext& x, Values& v) {
         WordOut logic(v, kHomeHighValid);
         return get_home_pin_logic(x.c, x.axis, logic.p(), nullptr);
     }},
    {24000, kOwnNot253,
     [](const AxisContext& x, const Values& v) {
         return set_home_position_unit(x.c, x.axis, word(v, kHomeFinishMode), v[kHomeOffsetPos]);
     },
     kOwnNot253,
     [](const AxisContext& x, Values& v) {
         WordOut enable(v, kHomeFinishMode);
         return get_home_position_unit(x.c, x.axis, enable.p(), &v[kHomeOffsetPos]);
     }},
    {25000, kOwnNot253,
     [](const AxisContext& x, const Values& v) { return set_ez_mode(x.c, x.axis, word(v, kEzHighValid), 0, 0.0); },
     kOwnNot253,
     [](const AxisContext& x, Values& v) {
         WordOut logic(v, kEzHighValid);
         return get_ez_mode(x.c, x.axis, logic.p(), nullptr, nullptr);
     }},
    {26000, kEveryAxis,
     [](const AxisContext& x, const Values& v) {
         return set_softlimit_unit(x.c, x.axis, word(v, kSlValid), word(v, kSlSource), word(v, kSlStopMode),
                                   v[kSlNlimitValue], v[kSlPlimitValue]);
     },
     kEveryAxis,
     [](const AxisContext& x, Values& v) {
         WordOut enable(v, kSlValid), source(v, kSlSource), action(v, kSlStopMode);
         return get_softlimit_unit(x.c, x.axis, enable.p(), source.p(), action.p(), &v[kSlNlimitValue],
                                   &v[kSlPlimitValue]);
     }},
    {27000, kNot253,
     [](const AxisContext& x, const Values& v) {
         return set_io_dstp_mode(x.c, x.axis, word(v, kDstpValid), word(v, kDstpHighValid));
     },
     kNot253,
     [](const AxisContext& x, Values& v) {
         WordOut enable(v, kDstpValid), logic(v, kDstpHighValid);
         return get_io_dstp_mode(x.c, x.axis, enable.p(), logic.p());
     }},
    {28000, kNot253, [](const AxisContext& x, const Values& v) { return set_dec_stop_time(x.c, x.axis, v[kDstpTime]); },
     kNot253, [](const AxisContext& x, Values& v) { return get_dec_stop_time(x.c, x.axis, &v[kDstpTime]); }},
    {29000, kOwnAxes,
     [](const AxisContext& x, const Values& v) {
         return set_el_mode(x.c, x.axis, word(v, kElValid), word(v, kElHighValid), word(v, kElStopMode));
     },
     kOwnAxes,
     [](const AxisContext& x, Values& v) {
         WordOut enable(v, kElValid), logic(v, kElHighValid), mode(v, kElStopMode);
         return get_el_mode(x.c, x.axis, enable.p(), logic.p(), mode.p());
     }},
    {30000, kEveryAxis,
     [](const AxisContext& x, const Values& v) {
         return set_emg_mode(x.c, x.axis, word(v, kEMGValid), word(v, kEMGHighValid));
     },
     kEveryAxis,
     [](const AxisContext& x, Values& v) {
         WordOut enable(v, kEMGValid), logic(v, kEMGHighValid);
         return get_emg_mode(x.c, x.axis, enable.p(), logic.p());
     }},
    // Read for every axis, though only the controller's own axes get the keys.
    {31000, kOwnAxes,
     [](const AxisContext& x, const Values& v) {
         return set_alm_mode(x.c, x.axis, word(v, kAlmValid), word(v, kAlmHighValid), 0);
     },
     kEveryAxis,
     [](const AxisContext& x, Values& v) {
         WordOut enable(v, kAlmValid), logic(v, kAlmHighValid);
         return get_alm_mode(x.c, x.axis, enable.p(), logic.p(), nullptr);
     }},
    io_map_step<0, kPelMapType, kPelMapIndex, kPelMapFilter, kOwnNot253>(32000),
    io_map_step<1, kNelMapType, kNelMapIndex, kNelMapFilter, kOwnNot253>(33000),
    io_map_step<2, kOrgMapType, kOrgMapIndex, kOrgMapFilter, kOwnNot253>(34000),
    io_map_step<3, kEmgMapType, kEmgMapIndex, kEmgMapFilter, kNot253>(35000),
    io_map_step<4, kDstpMapType, kDstpMapIndex, kDstpMapFilter, kNot253>(36000),
    io_map_step<5, kAlmMapType, kAlmMapIndex, kAlmMapFilter, kOwnNot253>(37000),
    io_map_step<7, kInpMapType, kInpMapIndex, kInpMapFilter, kOwnNot253>(38000),
    {39000, kOwnNot253,
     [](const AxisContext& x, const Values& v) {
         return set_inp_mode(x.c, x.axis, word(v, kInpValid), word(v, kInpHighValid));
     },
     kOwnNot253,
     [](const AxisContext& x, Values& v) {
         WordOut enable(v, kInpValid), logic(v, kInpHighValid);
         return get_inp_mode(x.c, x.axis, enable.p(), logic.p());
     }},
};
constexpr size_t kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);
constexpr uint8_t kPlanStep = 8;
constexpr uint8_t kInpStep = kStepCount - 1;
static_assert(kSteps[kPlanStep].base == 40000 && kSteps[kInpStep].base == 39000);

// Every key belongs to a step of the table.
constexpr bool keys_have_steps() {
    for (const KeyRow& row : kAxisKeys) {
        bool found = false;
        for (const Step& step : kSteps) found = found || step.base == row.base;
        if (!found) return false;
    }
    return true;
}
static_assert(keys_have_steps());

// The upload reads the plan mode and the in-position check after the signal maps.
constexpr auto kSaveOrder = [] {
    std::array<uint8_t, kStepCount - 1> order{};
    size_t n = 0;
    for (uint8_t i = 1; i < kStepCount; ++i)
        if (i != kPlanStep && i != kInpStep) order[n++] = i;
    order[n++] = kPlanStep;
    order[n++] = kInpStep;
    return order;
}();

AxisContext axis_context(uint16_t c, uint16_t axis) {
    const ControllerInfo& info = controller_info(c);
    return {c, axis, axis < info.m_wLocalAxes, info.m_nTypeId == kTypeIntegerForm};
}

std::string section_name(const char* prefix, uint16_t n) { return prefix + std::to_string(n); }

// --- reading and writing the keys -------------------------------------------------------------

void read_keys(const std::string& path, const std::string& section, std::span<const KeyRow> rows, double* values) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const KeyRow& row = rows[i];
        if (row.form == KeyForm::kInt) {
            values[i] = platform::ini::get_int(path, section, row.key, static_cast<int32_t>(row.download_default));
            continue;
        }
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "%.17g", row.download_default);
        char text[kRealTextMax + 1] = {};
        platform::ini::get_string(path, section, row.key, fallback, text, sizeof text);
        values[i] = std::strtod(text, nullptr);
    }
}

std::string key_text(KeyForm form, double value) {
    char text[512];  // "%.3f" of the largest double needs 313 characters
    // not sent: the value's text in the parameter file
    if (form == KeyForm::kInt) std::snprintf(text, sizeof text, "%d", platform::saturating_trunc<int32_t>(value));
    else std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// One replacement of the file per section; a key for the controller's own axes only is left out
// for the others. False when the file cannot be written.
bool write_keys(const std::string& path, const std::string& section, std::span<const KeyRow> rows, const double* values,
                bool own_axis) {
    std::vector<platform::ini::KeyValue> entries;
    entries.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].local_only || own_axis)
            entries.push_back({section, rows[i].key, key_text(rows[i].form, values[i])});
    return platform::ini::write_strings(path, entries);
}

// --- one section each ---------------------------------------------------------------------------

uint16_t apply_axis_parameters(uint16_t c, uint16_t axis, const std::string& path) {
    Values v{};
    read_keys(path, section_name("ParaAxis", axis), kAxisKeys, v);
    const AxisContext x = axis_context(c, axis);
    for (const Step& step : kSteps) {
        if (!x.runs(step.apply_when)) continue;
        const uint16_t status = step.apply(x, v);
        if (!step_passes(status)) return step_code(step.base, status);
    }
    return kOk;
}

uint16_t save_axis_parameters(uint16_t c, uint16_t axis, const std::string& path) {
    Values v{};
    for (size_t i = 0; i < kAxisKeyCount; ++i) v[i] = kAxisKeys[i].upload_preset;
    const AxisContext x = axis_context(c, axis);
    for (const uint8_t i : kSaveOrder) {
        const Step& step = kSteps[i];
        if (step.save == nullptr || !x.runs(step.save_when)) continue;
        const uint16_t status = step.save(x, v);
        if (!step_passes(status)) return step_code(step.base, status);
    }
    return write_keys(path, section_name("ParaAxis", axis), kAxisKeys, v, x.own) ? kOk : kBadArgument;
}

uint16_t apply_coordinate_parameters(uint16_t c, uint16_t crd, const std::string& path) {
    double v[kLinerKeyCount] = {};
    read_keys(path, section_name("ParaLiner", crd), kLinerKeys, v);
    uint16_t status = set_vector_profile_unit(c, crd, v[kLinerStartVel], v[kLinerRunVel], v[kLinerTacc], v[kLinerTdec],
                                              v[kLinerStopVel]);
    if (status != kOk) return step_code(kProfileBase, status);
    // The S parameter as the vector S-profile setter applies its s_mode 0: queued in pack mode,
    // else written as thousandths (a value beyond 32 bits is refused, nothing sent).
    status = set_vector_s_profile(c, crd, 0, v[kLinerTspara]);
    if (status != kOk) return step_code(kSProfileBase, status);
    return kOk;
}

uint16_t save_coordinate_parameters(uint16_t c, uint16_t crd, const std::string& path) {
    double v[kLinerKeyCount] = {};
    for (size_t i = 0; i < kLinerKeyCount; ++i) v[i] = kLinerKeys[i].upload_preset;
    const uint16_t status = get_vector_profile_unit(c, crd, &v[kLinerStartVel], &v[kLinerRunVel], &v[kLinerTacc],
                                                    &v[kLinerTdec], &v[kLinerStopVel]);
    if (status != kOk) return step_code(kProfileBase, status);
    // A failed read gives 4294967.295, which the file keeps.
    get_vector_s_profile(c, crd, 0, &v[kLinerTspara]);
    return write_keys(path, section_name("ParaLiner", crd), kLinerKeys, v, true) ? kOk : kBadArgument;
}

// --- the whole file ---------------------------------------------------------------------------

// The system path of the file, or empty when the name is too long or names no place on this host.
std::string parameter_file(const char* name) {
    if (!parameter_file_name_fits(name)) return {};
    std::string path = resolve_parameter_file_path(name);
    if (path.size() > kParameterFileNameMax || platform::map_path(path).empty()) return {};
    return path;
}

bool connection_open(uint16_t c) { return controller_info(c).m_byConnectType != 0; }

uint16_t download(uint16_t c, const char* name) {
    if (!connect_no_valid(c)) return kNotOpen;
    const std::string path = parameter_file(name);
    if (path.empty()) return kBadArgument;
    if (platform::ini::get_int(path, kInfoSection, kFileValidKey, 0) != kFileValid) return kFileNotValid;
    if (!connection_open(c)) return kNotOpen;
    const ControllerInfo& info = controller_info(c);
    // Every axis's integer keys are checked before the first setting is sent: a key beyond the
    // setter's 16 bits fails its step as the setter would (2).
    for (uint16_t axis = 0; axis < info.m_wTotalAxes; ++axis) {
        Values v{};
        read_keys(path, section_name("ParaAxis", axis), kAxisKeys, v);
        if (const size_t k = first_misfit(v); k < kAxisKeyCount) return step_code(kAxisKeys[k].base, kBadArgument);
    }
    for (uint16_t axis = 0; axis < info.m_wTotalAxes; ++axis)
        if (const uint16_t status = apply_axis_parameters(c, axis, path); status != kOk) return status;
    for (uint16_t crd = 0; crd < info.m_wCoordCount; ++crd)
        if (const uint16_t status = apply_coordinate_parameters(c, crd, path); status != kOk) return status;
    return kOk;
}

uint16_t upload(uint16_t c, const char* name) {
    if (!connect_no_valid(c)) return kNotOpen;
    const std::string path = parameter_file(name);
    // The file is made in a folder that is there, never in one the upload would have to create
    // (a mistyped folder is refused before anything is read).
    if (path.empty() || !platform::parent_folder_present(path)) return kBadArgument;
    if (!connection_open(c)) return kNotOpen;
    const ControllerInfo& info = controller_info(c);
    for (uint16_t axis = 0; axis < info.m_wTotalAxes; ++axis)
        if (const uint16_t status = save_axis_parameters(c, axis, path); status != kOk) return status;
    for (uint16_t crd = 0; crd < info.m_wCoordCount; ++crd)
        if (const uint16_t status = save_coordinate_parameters(c, crd, path); status != kOk) return status;
    // Written last: a file whose upload stopped part-way never becomes valid.
    // A file that cannot be written (no such folder, a full disk) gives 2, as a host file that
    // cannot be created does elsewhere.
    return platform::ini::write_string(path, kInfoSection, kFileValidKey, std::to_string(kFileValid)) ? kOk
                                                                                                      : kBadArgument;
}

// The failure line of the file calls goes out whatever the log mode.
void log_failure(const char* call, uint16_t c, const char* name, uint16_t status) {
    // The name as far as it is read at all: a longer one was refused without reading further.
    const std::string shown = name != nullptr ? log_text(name, kParameterFileNameMax + 1) : std::string("(null)");
    link::write_controller_log("%s(ConnectNo:%d,FileName:%s)=%d\n", call, c, shown.c_str(), status);
}

}  // namespace

namespace {

// Both names of each transfer log a failure under the short name.
uint16_t download_logged(uint16_t ConnectNo, const char* FileName) {
    const uint16_t status = download(ConnectNo, FileName);
    if (status != kOk && status != kFileNotValid) log_failure("tob_download_parafile", ConnectNo, FileName, status);
    return status;
}

uint16_t upload_logged(uint16_t ConnectNo, const char* FileName) {
    const uint16_t status = upload(ConnectNo, FileName);
    if (status != kOk) log_failure("tob_upload_parafile", ConnectNo, FileName, status);
    return status;
}

}  // namespace

MH_API uint16_t tob_download_parafile_ex(uint16_t ConnectNo, const char* FileName) {
    return download_logged(ConnectNo, FileName);
}

MH_API uint16_t tob_download_parafile(uint16_t ConnectNo, const char* FileName) {
    return download_logged(ConnectNo, FileName);
}

MH_API uint16_t tob_upload_parafile_ex(uint16_t ConnectNo, const char* FileName) {
    return upload_logged(ConnectNo, FileName);
}

MH_API uint16_t tob_upload_parafile(uint16_t ConnectNo, const char* FileName) {
    return upload_logged(ConnectNo, FileName);
}

}  // namespace mh::ctrlapi
