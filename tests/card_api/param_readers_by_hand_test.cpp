// Fieldbus, service, sorting, interrupt and kinematics readers that go through card parameters,
// against parameter answers laid out by hand. A parameter read is command 1 (length 10: u16 id at
// +6, u16 index at +8) answered with the u32 value at +12; each reader keeps a byte, a 16-bit word
// or the signed 32-bit value of it, as the export documents, with its own value or status for an
// unreadable parameter.
#include <algorithm>
#include <map>
#include <utility>

#include "card_api/reply_golden.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

namespace mh::test::golden {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Key = std::pair<uint16_t, uint16_t>;  // parameter id, index
using Answers = std::map<Key, sim::CardAnswer>;

constexpr uint16_t kCmdGetParam = 1;
constexpr uint16_t kCard = 0;  // the fixture's card

// The value as the card answers it: a u32 at +12.
sim::CardAnswer value(uint32_t v) { return {0, Image().u32(12, v).data()}; }
sim::CardAnswer refused(int32_t status) { return {status, {}}; }
// Status 0 with three of the value's four bytes: short of what every reader reads.
sim::CardAnswer short_value() { return {0, Image().u16(12, 0x8001).u8(14, 0xA5).data()}; }

// A reader of one value, called with 99 in it: its status, and the value afterwards as text.
template <class T, class Read>
std::function<uint16_t(std::string&)> one_value(Read read) {
    return [read](std::string& o) {
        T v = 99;
        const uint16_t r = read(&v);
        o = show(v);
        return r;
    };
}
const auto u16_out = [](auto read) { return one_value<uint16_t>(read); };
const auto f64_out = [](auto read) { return one_value<double>(read); };

struct ParamCase {
    const char* name;
    Set set;
    Answers answers;  // a read of any other pair is refused with 24
    std::function<uint16_t(std::string&)> call;
    uint16_t status;
    std::string outputs;
};

class ParamReadersByHand : public GoldenCardTest {
protected:
    void run_params(const std::vector<ParamCase>& cases) {
        for (const ParamCase& k : cases) {
            SCOPED_TRACE(k.name);
            if (k.set == Set::kNewer) make_newer();
            else make_older();
            firmware().clear_scripts();
            firmware().on_command(kCmdGetParam, [answers = k.answers](std::span<const uint8_t> req) {
                if (req.size() < 10) return sim::CardAnswer{2, {}};
                const Key key{static_cast<uint16_t>(req[6] | req[7] << 8), static_cast<uint16_t>(req[8] | req[9] << 8)};
                const auto it = answers.find(key);
                return it == answers.end() ? sim::CardAnswer{24, {}} : it->second;
            });
            firmware().clear_requests();
            std::string out;
            EXPECT_EQ(k.call(out), k.status);
            EXPECT_EQ(out, k.outputs);
            // Each listed parameter read once with the exact request, and nothing else sent.
            std::vector<Key> asked;
            for (const auto& r : requests()) {
                ASSERT_EQ(r.command, kCmdGetParam);
                const Key key{static_cast<uint16_t>(r.bytes.at(6) | r.bytes.at(7) << 8),
                              static_cast<uint16_t>(r.bytes.at(8) | r.bytes.at(9) << 8)};
                EXPECT_EQ(r.bytes, std::vector<uint8_t>(Req(10, kCmdGetParam).u16(6, key.first).u16(8, key.second)));
                asked.push_back(key);
            }
            std::sort(asked.begin(), asked.end());
            std::vector<Key> listed;
            for (const auto& a : k.answers) listed.push_back(a.first);
            EXPECT_EQ(asked, listed);
        }
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test::golden

namespace mh::test::golden {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fieldbus manager and master settings, DC mode, data offset, output retain, the connection
// state and the drive control words kept in card parameters.
TEST_F(ParamReadersByHand, FieldbusSettings) {
    const auto connect_state = [](std::string& o) {
        int16_t nodes = 99;
        uint16_t state = 99;
        const uint16_t r = fex_get_connect_state(kCard, &nodes, &state);
        o = show(nodes, state);
        return r;
    };
    const auto manager = [](std::string& o) {
        int32_t value = 99;
        int16_t mode = 99;
        const uint16_t r = fex_get_manager_para(kCard, 3, &value, &mode);
        o = show(value, mode);
        return r;
    };
    const auto dc_mode = [](std::string& o) {
        uint16_t mode = 99;
        const uint16_t r = fex_get_dc_mode(kCard, 2, &mode);
        o = show(mode);
        return r;
    };
    const auto offset = [](std::string& o) {
        int32_t us = 99;
        const uint16_t r = fex_get_data_offset_time(kCard, &us);
        o = show(us);
        return r;
    };
    const auto retain = [](std::string& o) {
        int16_t v = 99;
        const uint16_t r = fex_get_slave_output_retain(kCard, &v);
        o = show(v);
        return r;
    };
    const auto clear_on_reset = [](std::string& o) {
        uint16_t v = 99;
        const uint16_t r = fex_get_clear_fieldbus_state_on_soft_reset(kCard, &v);
        o = show(v);
        return r;
    };
    const auto control_word = [](std::string& o) {
        int32_t v = 99;
        const uint16_t r = fex_get_axis_contrlword(kCard, 2, &v);
        o = show(v);
        return r;
    };
    const auto control_mode = [](uint16_t axis) {
        return [axis](std::string& o) {
            int32_t v = 99;
            const uint16_t r = fex_get_axis_contrlmode(kCard, axis, &v);
            o = show(v);
            return r;
        };
    };
    run_params({
        // Parameter 132, index 0, as a signed byte: above 0 the node count (state 1), 0 not
        // connected, below 0 or unreadable state 2 with no nodes.
        {"connection: 127 nodes", Set::kOlder, {{{132, 0}, value(0x8081827Fu)}}, connect_state, 0, "127,1"},
        {"connection: none", Set::kNewer, {{{132, 0}, value(0xFFFFFF00u)}}, connect_state, 0, "0,0"},
        {"connection: a negative byte", Set::kOlder, {{{132, 0}, value(0x00000080u)}}, connect_state, 0, "0,2"},
        {"connection: unreadable", Set::kOlder, {{{132, 0}, refused(5)}}, connect_state, 0, "0,2"},
        // Manager parameters of a port: 65 a signed word, 66 a byte (not sign-extended).
        {"manager value and mode",
         Set::kOlder,
         {{{65, 3}, value(0x80000001u)}, {{66, 3}, value(0xA5A5A5FEu)}},
         manager,
         0,
         "-2147483647,254"},
        {"manager value unreadable: -1, status 0",
         Set::kNewer,
         {{{65, 3}, refused(7)}, {{66, 3}, value(0x80808001u)}},
         manager,
         0,
         "-1,1"},
        {"manager mode unreadable",
         Set::kNewer,
         {{{65, 3}, value(0x7FFFFFFEu)}, {{66, 3}, refused(7)}},
         manager,
         0,
         "2147483646,255"},
        // DC mode of a port: parameter 511 as a byte; unreadable, the card's status and the mode as it was.
        {"DC mode", Set::kNewer, {{{511, 2}, value(0x123456C3u)}}, dc_mode, 0, "195"},
        {"DC mode unreadable: the mode as it was", Set::kNewer, {{{511, 2}, refused(24)}}, dc_mode, 24, "99"},
        // Data offset: parameter 512, index 0, a signed 32-bit word.
        {"data offset negative", Set::kNewer, {{{512, 0}, value(0xFFFFFFF6u)}}, offset, 0, "-10"},
        {"data offset above i16", Set::kOlder, {{{512, 0}, value(0x7FFF8001u)}}, offset, 0, "2147450881"},
        {"data offset unreadable: the offset as it was", Set::kNewer, {{{512, 0}, refused(3)}}, offset, 3, "99"},
        // Output retain: parameter 500 as a byte into an i16 (129 stays 129), 255 when unreadable.
        {"output retain", Set::kNewer, {{{500, 0}, value(0x7F7F7F81u)}}, retain, 0, "129"},
        {"output retain unreadable", Set::kNewer, {{{500, 0}, refused(3)}}, retain, 0, "255"},
        {"clear on soft reset", Set::kNewer, {{{254, 0}, value(0xABCDEF01u)}}, clear_on_reset, 0, "1"},
        {"clear on soft reset unreadable", Set::kNewer, {{{254, 0}, refused(3)}}, clear_on_reset, 0, "255"},
        // The older control word is parameter 67 (signed word, -1 unreadable, status 0); the
        // control mode is parameter 68 on every command set.
        {"control word, older", Set::kOlder, {{{67, 2}, value(0xFEDCBA98u)}}, control_word, 0, "-19088744"},
        {"control word, older, unreadable", Set::kOlder, {{{67, 2}, refused(9)}}, control_word, 0, "-1"},
        {"control mode, older", Set::kOlder, {{{68, 5}, value(0x80000000u)}}, control_mode(5), 0, "-2147483648"},
        {"control mode, newer", Set::kNewer, {{{68, 1}, value(0x00010008u)}}, control_mode(1), 0, "65544"},
        {"control mode unreadable", Set::kNewer, {{{68, 1}, refused(9)}}, control_mode(1), 0, "-1"},
    });
}

// The recorder switches, the trace and diagnosis switches, the rotation-axis transform, the
// camera/blow error code, the function switches, the encoder speed and the interrupt slots.
TEST_F(ParamReadersByHand, ServiceSwitchesAndWords) {
    const auto record_stop = u16_out([](uint16_t* v) { return fex_fieldbus_state_get_record_stop(kCard, v); });
    const auto record_mode = u16_out([](uint16_t* v) { return fex_fieldbus_state_get_record_mode(kCard, v); });
    const auto diag_log = u16_out([](uint16_t* v) { return kar_get_diagnosis_log_enable(kCard, 3, v); });
    const auto rotation = u16_out([](uint16_t* v) { return kar_rtcp_get_rotation_axis_transform_enable(kCard, 4, v); });
    const auto blow_code = u16_out([](uint16_t* v) { return kar_get_camerablow_errorcode(kCard, v); });
    const auto func = u16_out([](uint16_t* v) { return kar_get_func_enable(kCard, 6, v); });
    const auto intmode = u16_out([](uint16_t* v) { return kar_get_intmode_enable(kCard, 31, v); });
    const auto trace = [](std::string& o) {
        int16_t v = 99;
        const uint16_t r = kar_get_trace(kCard, 2, &v);
        o = show(v);
        return r;
    };
    const auto speed = [](std::string& o) {
        double v = 99;
        const uint16_t r = kar_read_encoder_speed(kCard, 7, &v);
        o = show(v);
        return r;
    };
    run_params({
        // Record stop and mode: parameters 256 and 257, index 0, the low byte; cleared and the
        // card's status when unreadable.
        {"record stop", Set::kNewer, {{{256, 0}, value(0x010203F0u)}}, record_stop, 0, "240"},
        {"record stop unreadable", Set::kNewer, {{{256, 0}, refused(4)}}, record_stop, 4, "0"},
        {"record mode", Set::kNewer, {{{257, 0}, value(0xFFFF0102u)}}, record_mode, 0, "2"},
        // Diagnosis log switch of a coordinate system: parameter 20002, a byte, 255 unreadable.
        {"diagnosis log switch", Set::kNewer, {{{20002, 3}, value(0x5A5A5A01u)}}, diag_log, 0, "1"},
        {"diagnosis log switch unreadable", Set::kNewer, {{{20002, 3}, refused(6)}}, diag_log, 0, "255"},
        // Older trace switch: parameter 123 of the axis, a byte into an i16, 255 unreadable.
        {"trace switch", Set::kOlder, {{{123, 2}, value(0x000001FFu)}}, trace, 0, "255"},
        {"trace switch high bytes", Set::kOlder, {{{123, 2}, value(0xFFFFFF80u)}}, trace, 0, "128"},
        {"trace switch unreadable", Set::kOlder, {{{123, 2}, refused(6)}}, trace, 0, "255"},
        {"trace switch, newer: not supported", Set::kNewer, {}, trace, 24, "99"},
        // Rotation-axis transform: parameter 515 of the axis, the low 16 bits; unreadable or
        // short: the status, the caller's value left as it was.
        {"rotation transform", Set::kNewer, {{{515, 4}, value(0xA5A58001u)}}, rotation, 0, "32769"},
        {"rotation transform unreadable", Set::kNewer, {{{515, 4}, refused(8)}}, rotation, 8, "99"},
        {"rotation transform short", Set::kNewer, {{{515, 4}, short_value()}}, rotation, 18, "99"},
        // Camera/blow error code: parameter 226, index 0, the low byte; 255 and 0 unreadable.
        {"camera/blow code", Set::kOlder, {{{226, 0}, value(0x11223344u)}}, blow_code, 0, "68"},
        {"camera/blow code unreadable", Set::kOlder, {{{226, 0}, refused(8)}}, blow_code, 0, "255"},
        // Function switch of a mode: parameter 521, the low 16 bits; unreadable: the status, the
        // caller's value left as it was.
        {"function switch", Set::kNewer, {{{521, 6}, value(0x0001FFFEu)}}, func, 0, "65534"},
        {"function switch unreadable", Set::kNewer, {{{521, 6}, refused(11)}}, func, 11, "99"},
        // Interrupt slot enable: parameter 260 of the slot, the low 16 bits, 65535 unreadable.
        {"interrupt slot 31", Set::kNewer, {{{260, 31}, value(0xFEDC1234u)}}, intmode, 0, "4660"},
        {"interrupt slot unreadable", Set::kNewer, {{{260, 31}, refused(11)}}, intmode, 0, "65535"},
        {"interrupt slot 32 refused",
         Set::kNewer,
         {},
         u16_out([](uint16_t* v) { return kar_get_intmode_enable(kCard, 32, v); }),
         2,
         "99"},
        // Encoder speed: parameter 230 of the axis, a signed word as a double; unreadable: the
        // status, the caller's value left as it was.
        {"encoder speed negative", Set::kNewer, {{{230, 7}, value(0x80000000u)}}, speed, 0, "-2147483648"},
        {"encoder speed", Set::kOlder, {{{230, 7}, value(0x7FFFFFFFu)}}, speed, 0, "2147483647"},
        {"encoder speed unreadable", Set::kNewer, {{{230, 7}, refused(12)}}, speed, 12, "99"},
    });
}

// Path settings kept in card parameters: the axis link, the input shaper compensation and
// synchronous motion switches (the low 16 bits), the gear-follow ratio and the splicing error
// (an f32). A refused or short read gives its status and leaves the caller's value as it was;
// the splicing error is set to 0 before the exchange and keeps it.
TEST_F(ParamReadersByHand, PathSettingWords) {
    const auto link = u16_out([](uint16_t* v) { return kar_get_axes_link_params(kCard, 5, v); });
    const auto shaper = u16_out([](uint16_t* v) { return kar_get_input_shaper_compesation_enable(kCard, 6, v); });
    const auto sync = u16_out([](uint16_t* v) { return kar_syncmotion_get_enable(kCard, 7, v); });
    const auto ratio = f64_out([](double* v) { return kar_get_gear_follow_ratio(kCard, 2, v); });
    const auto splicing = f64_out([](double* v) { return kar_get_trajectory_splicing_error(kCard, 3, v); });
    run_params({
        {"axes link", Set::kNewer, {{{318, 5}, value(0xFFFE0203u)}}, link, 0, "515"},
        {"axes link unreadable", Set::kNewer, {{{318, 5}, refused(4)}}, link, 4, "99"},
        {"axes link short", Set::kOlder, {{{318, 5}, short_value()}}, link, 18, "99"},
        {"shaper compensation", Set::kNewer, {{{530, 6}, value(0x1234FFFEu)}}, shaper, 0, "65534"},
        {"shaper compensation unreadable", Set::kNewer, {{{530, 6}, refused(24)}}, shaper, 24, "99"},
        {"shaper compensation short", Set::kNewer, {{{530, 6}, short_value()}}, shaper, 18, "99"},
        {"synchronous motion", Set::kNewer, {{{517, 7}, value(0x80000001u)}}, sync, 0, "1"},
        {"synchronous motion unreadable", Set::kOlder, {{{517, 7}, refused(5)}}, sync, 5, "99"},
        {"synchronous motion short", Set::kNewer, {{{517, 7}, short_value()}}, sync, 18, "99"},
        // 0x40490FDB is pi as an f32, 0xBDCCCCCD -0.1.
        {"gear-follow ratio", Set::kNewer, {{{405, 2}, value(0x40490FDBu)}}, ratio, 0, "3.1415927410125732"},
        {"gear-follow ratio unreadable", Set::kNewer, {{{405, 2}, refused(6)}}, ratio, 6, "99"},
        {"gear-follow ratio short", Set::kOlder, {{{405, 2}, short_value()}}, ratio, 18, "99"},
        {"splicing error", Set::kNewer, {{{180, 3}, value(0xBDCCCCCDu)}}, splicing, 0, "-0.10000000149011612"},
        {"splicing error unreadable: 0", Set::kNewer, {{{180, 3}, refused(6)}}, splicing, 6, "0"},
        {"splicing error short: 0", Set::kNewer, {{{180, 3}, short_value()}}, splicing, 18, "0"},
    });
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test::golden
