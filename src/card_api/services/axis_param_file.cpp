// The axis parameter file loader. Each axis has a section "ParaAxis<n>"; loading it applies the
// settings through the bodies of the ordinary setter exports, one axis after another, in two steps: the basic
// keys (load_axis_parameters) and the advanced keys (load_axis_parameters_adv). The first failing
// key or setter ends the load with a numbered code and sets the process-wide last-error values
// that kar_get_config_error_info reads back; what was applied before stays in force.
//
// Codes: a key that is missing or not a number gives the key's code (300 to 316, 65535 in the
// advanced step), a setter failure the setter's base plus its status (1702 for a pulse mode
// refused with 2). The file name goes through the platform path mapping: a bare name is read from
// the executable's directory; a mapped path longer than 260 characters gives 2 before anything
// is read. A missing file reads like a file without sections.
#include "card_api/services/axis_param_file.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "card_api/export_prelude.h"
#include "card_api/fieldbus/bus_axes.h"
#include "card_api/homing/home_mode.h"
#include "card_api/homing/homing_calls.h"
#include "card_api/io/io_calls.h"
#include "card_api/io/io_map.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/file_transfers.h"
#include "platform/ini.h"
#include "platform/paths.h"

using mh::cardapi::bus_axis_type;
using mh::cardapi::get_encoder;
using mh::cardapi::get_encoder_unit;
using mh::cardapi::parameter_file_path;
using mh::cardapi::set_alm_mode;
using mh::cardapi::set_axis_io_map;
using mh::cardapi::set_counter_inmode;
using mh::cardapi::set_dec_stop_time;
using mh::cardapi::set_el_mode;
using mh::cardapi::set_emg_mode;
using mh::cardapi::set_encoder;
using mh::cardapi::set_encoder_dir;
using mh::cardapi::set_encoder_unit;
using mh::cardapi::set_equiv;
using mh::cardapi::set_ez_mode;
using mh::cardapi::set_home_el_return;
using mh::cardapi::set_home_pin_logic;
using mh::cardapi::set_home_position_unit;
using mh::cardapi::set_home_profile_unit;
using mh::cardapi::set_homemode;
using mh::cardapi::set_inp_mode;
using mh::cardapi::set_io_dstp_mode;
using mh::cardapi::set_profile;
using mh::cardapi::set_profile_unit;
using mh::cardapi::set_pulse_outmode;
using mh::cardapi::set_s_profile;
using mh::cardapi::set_softlimit;
using mh::cardapi::set_softlimit_unit;

namespace mh::cardapi {

bool is_numeric_text(std::string_view text) {
    if (text.empty()) return false;
    if (text.size() >= 2 && text[0] == '-' && !(text[1] >= '0' && text[1] <= '9')) return false;
    if (text.front() == '.' || text.back() == '.') return false;
    int points = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.') {
            ++points;
        } else if (!(ch >= '0' && ch <= '9') && !(ch == '-' && i == 0)) {
            return false;
        }
    }
    if (points > 1) return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

namespace {

std::mutex g_config_error_lock;
ConfigError g_config_error;  // g_nConfigErrAxis, g_nConfigErrStep, g_nConfigErrCode

}  // namespace

void record_config_error(const ConfigError& error) {
    std::lock_guard lock(g_config_error_lock);
    g_config_error = error;
}

void clear_config_error_step() {
    std::lock_guard lock(g_config_error_lock);
    g_config_error.step = 0;
}

ConfigError last_config_error() {
    std::lock_guard lock(g_config_error_lock);
    return g_config_error;
}

bool ini_number(const std::string& path, std::string_view section, std::string_view key, std::string_view fallback,
                double* out) {
    char text[100] = {};
    platform::ini::get_string(path, section, key, fallback, text, sizeof text);
    const std::string_view view(text);
    if (!is_numeric_text(view)) return false;
    std::from_chars(view.data(), view.data() + view.size(), *out);
    return true;
}

bool parameter_file_path(const char* name, std::string* path) {
    // Read no further than a path may run (a name without its terminator there is refused).
    if (name == nullptr || strnlen(name, cardcmd::kHostPathMax + 1) > cardcmd::kHostPathMax) return false;
    *path = platform::map_path(name);
    return path->size() <= cardcmd::kHostPathMax;
}

void reset_config_error() {
    std::lock_guard lock(g_config_error_lock);
    g_config_error = {};
}

}  // namespace mh::cardapi

namespace {

using mh::cardapi::ConfigError;
namespace ini = mh::platform::ini;

constexpr int32_t kMissing = -1;
constexpr int32_t kAdvancedMissing = -10;
constexpr int32_t kCodeKey = -1;
constexpr int32_t kCodeAxisType = -24;
constexpr uint16_t kCountMismatch = 317;
constexpr uint16_t kAdvancedKeyFails = 65535;
constexpr uint16_t kMaxAxis = 254;

// A file value handed to a setter that takes 16 bits: fit16 first, and a value beyond them fails
// that setter's step with 2, as a setter refuses a caller's number beyond its field.
bool fit16(std::initializer_list<int32_t> values) {
    for (const int32_t v : values)
        if (!mh::wire::fits_field<uint16_t>(v)) return false;
    return true;
}
uint16_t u16(int32_t v) { return mh::wire::low_bits<16>(v); }  // after fit16: no bit is lost

// One axis's section of the file, with the failure bookkeeping of the load.
class AxisSection {
public:
    AxisSection(uint16_t card_no, uint16_t axis, const std::string& path)
        : card_(card_no), axis_(axis), path_(path), name_("ParaAxis" + std::to_string(axis)) {}

    uint16_t card() const { return card_; }
    uint16_t axis() const { return axis_; }

    int32_t integer(const char* key, int32_t default_value = kMissing) const {
        return ini::get_int(path_, name_, key, default_value);
    }
    // Reads every key; true when none of them is missing.
    template <size_t N>
    bool integers(const std::array<const char*, N>& keys, std::array<int32_t, N>& out,
                  int32_t default_value = kMissing) const {
        bool all = true;
        for (size_t i = 0; i < N; ++i) {
            out[i] = integer(keys[i], default_value);
            if (out[i] == default_value) all = false;
        }
        return all;
    }
    // A text key that holds a plain decimal number.
    bool number(const char* key, double* out) const {
        return mh::cardapi::ini_number(path_, name_, key, "errorvalue", out);
    }

    // Records a failed step: the code the load returns.
    uint16_t fail(int32_t step, int32_t error_code, uint32_t result) const {
        mh::cardapi::record_config_error({axis_, step, error_code});
        return static_cast<uint16_t>(result);  // not sent: the load's status
    }
    uint16_t key_fails(int32_t step, uint16_t code) const { return fail(step, kCodeKey, code); }
    uint16_t setter_fails(int32_t step, uint16_t base, uint16_t status) const {
        // not sent: the step's error code as the load records it
        return fail(step, static_cast<int16_t>(status), static_cast<uint32_t>(base) + status);
    }

private:
    uint16_t card_;
    uint16_t axis_;
    const std::string& path_;
    std::string name_;
};

}  // namespace

namespace {

// The card facts the steps branch on.
struct CardKind {
    uint32_t type;
    bool x;         // the 0x80017E51 card: fewer keys
    bool platform;  // the 0x7339 platform
    bool newer;     // the newer command set
};

CardKind kind_of(const CardContext& c) {
    return {c.m_dwCardType, c.m_dwCardType == mh::card::kCardType80017E51, on_platform_7339(c), newer_set(c)};
}

// Path N of the basic step: newer command set. The encoder position is kept across the step.
uint16_t load_home_newer(const AxisSection& s, int32_t home_export) {
    double position = 0;
    get_encoder_unit(s.card(), s.axis(), &position);
    set_encoder_unit(s.card(), s.axis(), position);
    if (home_export == 0) return kOk;
    const char* const keys[] = {"HOMELOWSPEED", "HOMEHIGHSPEED", "HOMEACC", "HOMEDEC"};
    double v[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!s.number(keys[i], &v[i])) return s.key_fails(2 + i, 301);
    if (const uint16_t st = set_home_profile_unit(s.card(), s.axis(), v[0], v[1], v[2], v[3]); st != kOk)
        return s.setter_fails(6, 2500, st);
    const int32_t mode = s.integer("HomeMode");
    if (mode == kMissing) return s.key_fails(7, 302);
    if (!fit16({mode})) return s.setter_fails(7, 1800, kBadArgument);
    if (const uint16_t st = set_homemode(s.card(), s.axis(), 0, 0.0, u16(mode), 0); st != kOk)
        return s.setter_fails(7, 1800, st);
    return kOk;
}

// The pulse output mode (step 9) and the limit switches (step 11); `base` is added to a setter's
// status (0 in the advanced step).
uint16_t load_pulse_mode(const AxisSection& s, uint16_t base) {
    const int32_t pulse_mode = s.integer("PulseMode");
    if (pulse_mode == kMissing) return s.key_fails(9, 304);
    if (!fit16({pulse_mode})) return s.setter_fails(9, base, kBadArgument);
    const uint16_t st = set_pulse_outmode(s.card(), s.axis(), u16(pulse_mode));
    return st == kOk ? kOk : s.setter_fails(9, base, st);
}

uint16_t load_limit_switches(const AxisSection& s, uint16_t base) {
    std::array<int32_t, 3> el{};
    if (!s.integers(std::array{"ElValid", "ElHighValid", "ElStopMode"}, el)) return s.key_fails(11, 306);
    if (!fit16({el[0], el[1], el[2]})) return s.setter_fails(11, base, kBadArgument);
    const uint16_t st = set_el_mode(s.card(), s.axis(), u16(el[0]), u16(el[1]), u16(el[2]));
    return st == kOk ? kOk : s.setter_fails(11, base, st);
}

// Path A of the basic step: the older command set and the X card, signal by signal.
uint16_t load_signals_older(const AxisSection& s, const CardKind& k, int32_t home_export, int32_t el_export) {
    const uint16_t card = s.card(), axis = s.axis();
    if (const uint16_t st = load_pulse_mode(s, 1700); st != kOk) return st;
    if (!k.x) {
        const int32_t inp_high = s.integer("InpHighValid");
        if (inp_high == kMissing) return s.key_fails(10, 305);
        if (!fit16({inp_high})) return s.setter_fails(10, 2100, kBadArgument);
        if (const uint16_t st = set_inp_mode(card, axis, 0, u16(inp_high)); st != kOk)
            return s.setter_fails(10, 2100, st);
        std::array<int32_t, 2> inp{};
        if (!s.integers(std::array{"InpValid", "InpHighValid"}, inp)) return s.key_fails(10, 305);
        if (!fit16({inp[0], inp[1]})) return s.setter_fails(10, 2100, kBadArgument);
        if (const uint16_t st = set_inp_mode(card, axis, u16(inp[0]), u16(inp[1])); st != kOk)
            return s.setter_fails(10, 2100, st);
    }
    if (home_export != 0) {
        std::array<int32_t, 3> home{};
        if (!s.integers(std::array{"HomeVelMode", "HomeMode", "HomeDir"}, home)) return s.key_fails(7, 302);
        if (!fit16({home[2], home[1]})) return s.setter_fails(7, 1800, kBadArgument);
        if (const uint16_t st = set_homemode(card, axis, u16(home[2]), home[0], u16(home[1]), 0); st != kOk)
            return s.setter_fails(7, 1800, st);
        const int32_t org_logic = s.integer("HomeHighValid");
        if (org_logic == kMissing) return s.key_fails(8, 303);
        if (!fit16({org_logic})) return s.setter_fails(8, 1900, kBadArgument);
        if (const uint16_t st = set_home_pin_logic(card, axis, u16(org_logic), 0.0); st != kOk)
            return s.setter_fails(8, 1900, st);
    }
    if (el_export != 0)
        if (const uint16_t st = load_limit_switches(s, 1200); st != kOk) return st;
    // The counter mode may clear the count: the position is read before and written back after.
    double unit_position = 0;
    int32_t pulse_position = 0;
    if (k.platform) get_encoder_unit(card, axis, &unit_position);
    else pulse_position = get_encoder(card, axis);
    if (!k.x) {
        const int32_t count_mode = s.integer("EncoderCountMode");
        if (count_mode == kMissing) return s.key_fails(12, 307);
        if (!fit16({count_mode})) return s.setter_fails(12, 1600, kBadArgument);
        if (const uint16_t st = set_counter_inmode(card, axis, u16(count_mode)); st != kOk)
            return s.setter_fails(12, 1600, st);
    }
    if (k.platform) set_encoder_unit(card, axis, unit_position);
    else set_encoder(card, axis, pulse_position);
    if (!k.x) {
        const int32_t ez_logic = s.integer("EzCountHighValid");
        if (ez_logic == kMissing) return s.key_fails(13, 308);
        if (!fit16({ez_logic})) return s.setter_fails(13, 1500, kBadArgument);
        if (const uint16_t st = set_ez_mode(card, axis, u16(ez_logic), 0, 0.0); st != kOk)
            return s.setter_fails(13, 1500, st);
        std::array<int32_t, 2> alm{};
        if (!s.integers(std::array{"AlmValid", "AlmHighValid"}, alm)) return s.key_fails(14, 309);
        if (!fit16({alm[0], alm[1]})) return s.setter_fails(14, 2000, kBadArgument);
        if (const uint16_t st = set_alm_mode(card, axis, u16(alm[0]), u16(alm[1]), 0); st != kOk)
            return s.setter_fails(14, 2000, st);
    }
    return kOk;
}

uint16_t load_soft_limits(const AxisSection& s, const CardKind& k) {
    std::array<int32_t, 2> sl{};
    if (!s.integers(std::array{"SlValid", "SlStopMode"}, sl)) return s.key_fails(17, 310);
    if (!fit16({sl[0], sl[1]})) return s.setter_fails(17, 1100, kBadArgument);
    uint16_t st = kOk;
    if (k.platform) {
        double n = 0, p = 0;
        if (!s.number("SlNlimitValue", &n)) return s.key_fails(15, 310);
        if (!s.number("SlPlimitValue", &p)) return s.key_fails(16, 310);
        st = set_softlimit_unit(s.card(), s.axis(), u16(sl[0]), 0, u16(sl[1]), n, p);
    } else {
        st = set_softlimit(s.card(), s.axis(), u16(sl[0]), 0, u16(sl[1]), s.integer("SlNlimitValue", 0),
                           s.integer("SlPlimitValue", 0));
    }
    return st == kOk ? kOk : s.setter_fails(17, 1100, st);
}

// The axis signals onto general inputs, Rdy (6) left out.
uint16_t load_signal_map(const AxisSection& s, const CardKind& k) {
    struct Signal {
        const char* prefix;
        uint16_t number;
    };
    static constexpr Signal kSignals[] = {{"Pel", 0},  {"Nel", 1}, {"Org", 2}, {"Emg", 3},
                                          {"Dstp", 4}, {"Alm", 5}, {"Inp", 7}};
    for (const Signal& sig : kSignals) {
        const std::string prefix = sig.prefix;
        const int32_t type = s.integer((prefix + "MsgMapIoType").c_str());
        const int32_t index = s.integer((prefix + "MsgMapIoIndex").c_str());
        double filter = 0;
        if (!s.number((prefix + "MsgMapIoFilter").c_str(), &filter)) {
            if (!k.newer) return s.key_fails(21, 314);
            continue;
        }
        if (type == kMissing || index == kMissing) continue;
        if (!fit16({type, index})) return s.setter_fails(21, 1000, kBadArgument);
        if (const uint16_t st = set_axis_io_map(s.card(), s.axis(), sig.number, u16(type), u16(index), filter);
            st != kOk)
            return s.setter_fails(21, 1000, st);
    }
    return kOk;
}

uint16_t load_common_tail(const AxisSection& s, const CardKind& k, int32_t sl_export) {
    const uint16_t card = s.card(), axis = s.axis();
    if (sl_export != 0 && !k.x)
        if (const uint16_t st = load_soft_limits(s, k); st != kOk) return st;
    if (!k.x) {
        std::array<int32_t, 2> dstp{};
        if (!s.integers(std::array{"DstpValid", "DstpHighValid"}, dstp)) return s.key_fails(18, 311);
        if (!fit16({dstp[0], dstp[1]})) return s.setter_fails(18, 1400, kBadArgument);
        if (const uint16_t st = set_io_dstp_mode(card, axis, u16(dstp[0]), u16(dstp[1])); st != kOk)
            return s.setter_fails(18, 1400, st);
    }
    double dstp_time = 0;
    if (!s.number("DstpTime", &dstp_time)) return s.key_fails(19, 312);
    if (const uint16_t st = set_dec_stop_time(card, axis, dstp_time); st != kOk) return s.setter_fails(19, 2200, st);
    if (!k.x) {
        std::array<int32_t, 2> emg{};
        if (!s.integers(std::array{"EMGValid", "EMGHighValid"}, emg)) return s.key_fails(20, 313);
        if (!fit16({emg[0], emg[1]})) return s.setter_fails(20, 1300, kBadArgument);
        if (const uint16_t st = set_emg_mode(card, axis, u16(emg[0]), u16(emg[1])); st != kOk)
            return s.setter_fails(20, 1300, st);
    }
    const bool map_skipped = k.platform ? k.x : mh::card::card_type_in_group_k(k.type);
    if (!map_skipped)
        if (const uint16_t st = load_signal_map(s, k); st != kOk) return st;
    const char* const keys[] = {"StartSpeed", "Speed", "TAcc", "TDec", "EndSpeed"};
    double v[5] = {};
    for (int i = 0; i < 5; ++i)
        if (!s.number(keys[i], &v[i])) return s.key_fails(22 + i, 315);
    const uint16_t profile = k.platform || mh::card::card_type_crd_unit_family(k.type)
                                 ? set_profile_unit(card, axis, v[0], v[1], v[2], v[3], v[4])
                                 : set_profile(card, axis, v[0], v[1], v[2], v[3], v[4]);
    if (profile != kOk) return s.setter_fails(27, 2500, profile);
    double s_curve = 0;
    if (!s.number("SCurve", &s_curve)) return s.key_fails(28, 316);
    if (const uint16_t st = set_s_profile(card, axis, 1, s_curve); st != kOk) return s.setter_fails(28, 2400, st);
    return kOk;
}

// The basic step of one axis.
uint16_t load_axis_parameters(const CardContext& c, uint16_t card, uint16_t axis, const std::string& path) {
    const AxisSection s(card, axis, path);
    const CardKind k = kind_of(c);
    // Of the group switches only these four select anything.
    const int32_t basic_export = s.integer("basic_export", 1);
    const int32_t home_export = s.integer("home_export", 1);
    const int32_t el_export = s.integer("el_export", 1);
    const int32_t sl_export = s.integer("sl_export", 1);

    const bool takes_equiv = k.platform ? !k.x : (k.newer || mh::card::card_type_crd_unit_family(k.type));
    if (basic_export != 0 && takes_equiv) {
        double equiv = 0;
        if (!s.number("PulseUnit", &equiv)) return s.key_fails(1, 300);
        if (const uint16_t st = set_equiv(card, axis, equiv); st != kOk) return s.setter_fails(1, 2300, st);
    }
    const uint16_t st =
        k.newer && !k.x ? load_home_newer(s, home_export) : load_signals_older(s, k, home_export, el_export);
    if (st != kOk) return st;
    return load_common_tail(s, k, sl_export);
}

// Advanced setters succeed with 0, and also with 24 or 1954 from a card without the setting.
bool advanced_ok(uint16_t status) { return status == kOk || status == 24 || status == 1954; }

// The advanced step of one axis.
uint16_t load_axis_parameters_adv(const CardContext& c, uint16_t card, uint16_t axis, const std::string& path) {
    const AxisSection s(card, axis, path);
    const CardKind k = kind_of(c);
    const int32_t adv_export = s.integer("adv_export", 0);
    const int32_t el_export = s.integer("el_export", 0);
    mh::cardapi::clear_config_error_step();

    if (adv_export != 0 && !k.newer) {
        const int32_t dir = s.integer("EncoderDir", kAdvancedMissing);
        if (dir == kAdvancedMissing) return s.key_fails(29, kAdvancedKeyFails);
        if (!fit16({dir})) return s.setter_fails(29, 0, kBadArgument);
        if (const uint16_t st = set_encoder_dir(card, axis, u16(dir)); !advanced_ok(st))
            return s.setter_fails(29, 0, st);
    }
    if (!k.newer) {
        const int32_t el_return = s.integer("HomeElReturn", kAdvancedMissing);
        if (el_return == kAdvancedMissing) return s.key_fails(30, kAdvancedKeyFails);
        if (!fit16({el_return})) return s.setter_fails(30, 0, kBadArgument);
        if (const uint16_t st = set_home_el_return(card, axis, u16(el_return)); !advanced_ok(st))
            return s.setter_fails(30, 0, st);
        return kOk;
    }
    if (!k.x) {
        double home_pos = 0;
        if (!s.number("HOMEPOS", &home_pos)) return s.key_fails(31, kAdvancedKeyFails);
        if (const uint16_t st = set_home_position_unit(card, axis, 1, home_pos); !advanced_ok(st))
            return s.setter_fails(31, 0, st);
    }
    int16_t axis_type[128] = {};
    if (bus_axis_type(card, axis, axis_type) != kOk) {
        s.fail(32, kCodeAxisType, kOk);
        return kOk;
    }
    if (axis_type[0] != 3 && axis_type[0] != 11 && axis_type[0] != 12) return kOk;
    if (const uint16_t st = load_pulse_mode(s, 0); st != kOk) return st;
    return el_export != 0 ? load_limit_switches(s, 0) : kOk;
}

bool section_exists(const std::string& path, uint16_t axis) {
    return !ini::keys(path, "ParaAxis" + std::to_string(axis)).empty();
}

using Step = uint16_t (*)(const CardContext&, uint16_t, uint16_t, const std::string&);

// The axis-driven forms: every axis of the card, the first failure ends the load.
uint16_t load_every_axis(uint16_t card_no, const char* file_name, Step step) {
    CardContext* c = card_ctx(card_no);
    if (!c) return kBadCard;
    std::string path;
    if (!parameter_file_path(file_name, &path)) return kBadArgument;
    for (uint16_t axis = 0; axis < c->m_byAxisNum && axis <= kMaxAxis; ++axis)
        if (const uint16_t st = step(*c, card_no, axis, path); st != kOk) return st;
    return kOk;
}

// The section-driven forms: the axes whose section exists, counted against the card's axis map.
uint16_t load_sections(uint16_t card_no, const char* file_name, Step first, Step second) {
    CardContext* c = card_ctx(card_no);
    if (!c) return kBadCard;
    std::string path;
    if (!parameter_file_path(file_name, &path)) return kBadArgument;
    uint32_t loaded = 0;
    for (uint16_t axis = 0; axis < c->m_byAxisNum && axis <= kMaxAxis; ++axis) {
        if (!section_exists(path, axis)) continue;
        if (const uint16_t st = first(*c, card_no, axis, path); st != kOk) return st;
        if (second != nullptr)
            if (const uint16_t st = second(*c, card_no, axis, path); st != kOk) return st;
        ++loaded;
    }
    return loaded == c->m_byAxisMapCount ? kOk : kCountMismatch;
}

// The parameter-file loads behind the q7216_download_parafile* and kar_download_configfile* names:
// by section name on a card in bus-axis mode, else axis by axis.
uint16_t download(uint16_t card_no, const char* file_name, Step step) {
    CardContext* c = card_ctx(card_no);
    if (!c) return kBadCard;
    if (c->m_byBusAxisMode == 1) return load_sections(card_no, file_name, step, nullptr);
    return load_every_axis(card_no, file_name, step);
}

}  // namespace

MH_API uint16_t q7216_download_parafile_alias(uint16_t card_no, const char* file_name) {
    return load_sections(card_no, file_name, load_axis_parameters, nullptr);
}

MH_API uint16_t q7216_download_parafile_alias_ex(uint16_t card_no, const char* file_name) {
    return load_sections(card_no, file_name, load_axis_parameters_adv, nullptr);
}

MH_API uint16_t q7216_download_parafile_address(uint16_t card_no, const char* file_name) {
    return load_sections(card_no, file_name, load_axis_parameters, load_axis_parameters_adv);
}

MH_API uint16_t q7216_download_parafile(uint16_t card_no, const char* file_name) {
    return download(card_no, file_name, load_axis_parameters);
}

MH_API uint16_t q7216_download_parafile_ex(uint16_t card_no, const char* file_name) {
    return download(card_no, file_name, load_axis_parameters_adv);
}

MH_API uint16_t kar_download_configfile(uint16_t CardNo, const char* FileName) {
    return download(CardNo, FileName, load_axis_parameters);
}

MH_API uint16_t kar_download_configfile_ex(uint16_t CardNo, const char* FileName) {
    return download(CardNo, FileName, load_axis_parameters_adv);
}

MH_API uint16_t kar_download_configfile_address(uint16_t CardNo, const char* FileName) {
    return load_sections(CardNo, FileName, load_axis_parameters, load_axis_parameters_adv);
}

MH_API uint16_t kar_get_config_error_info(uint16_t CardNo, int32_t* ErrAxis, int32_t* ErrReserved, int32_t* ErrStep,
                                          int32_t* ErrCode) {
    (void)CardNo;
    if (!all_given(ErrAxis, ErrReserved, ErrStep, ErrCode)) return kBadArgument;
    const ConfigError e = mh::cardapi::last_config_error();
    const bool failed = e.code != 0;
    *ErrAxis = failed ? e.axis : 0;
    *ErrReserved = 0;
    *ErrStep = failed ? e.step : 0;
    *ErrCode = failed ? e.code : 0;
    return kOk;
}
