// Steps shared by the axis exports: the check-done gate, the extension redirect and the choice
// between the integer-thousandths and the f64 position forms.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_commands/convert.h"
#include "controller_commands/motion.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

// Values that are not finite are refused with 2 before anything is sent.
using platform::all_finite;

// The extension-axis number of `axis` on this connection, when it is beyond the controller's own.
inline std::optional<uint16_t> extension_axis_of(uint16_t connect_no, uint16_t axis) {
    return extension_axis(axis, controller_info(connect_no).m_wTotalAxes);
}

// An extension axis takes its values in f32 registers: false when `axis` is one and a value
// is beyond the f32 range (the export gives 2 before its gate asks anything).
inline bool ext_values_fit(uint16_t connect_no, uint16_t axis, std::initializer_list<double> values) {
    return !extension_axis_of(connect_no, axis) || ctrlcmd::all_fit_f32(values);
}

// Refuses a setting while the axis moves: the query's failure, `busy_status` (4 or 22), or 0.
uint16_t check_done_gate(uint16_t connect_no, uint16_t axis, uint16_t busy_status);

// Positions travel as f64 once the controller's unit feature is present, else as thousandths.
bool unit_form_double(uint16_t connect_no);

// The form positions travel in on this connection.
ctrlcmd::PositionForm position_form(uint16_t connect_no);

// Whether pos can travel in the connection's form: finite, and within 64-bit thousandths where
// positions travel as thousandths. Asked before any request of a setter.
bool position_value_fits(uint16_t connect_no, double pos);

// Sets a position of `kind` in the connection's form (thousandths truncated toward zero, or f64).
uint16_t set_position_value(uint16_t connect_no, uint16_t axis, double pos, ctrlcmd::PositionKind kind);

// A parameter's low byte, 255 when it cannot be read (the getters' failure mark).
inline constexpr uint8_t kUnreadByte = 255;
uint8_t param_low_byte(uint16_t connect_no, uint16_t id, uint16_t index);
// Writes a 4-byte parameter value (a byte setting sits in the low byte, the rest zero).
int32_t set_param_u32(uint16_t connect_no, uint16_t id, uint16_t index, uint32_t value);
// Writes a byte setting as its 4-byte parameter value; a value beyond the byte gives 2 and
// nothing is sent.
int32_t set_param_byte(uint16_t connect_no, uint16_t id, uint16_t index, uint32_t value);
// Whether every byte setting a call will write fits its byte (checked before the first write).
inline bool bytes_fit(std::initializer_list<uint32_t> values) {
    for (uint32_t v : values)
        if (!wire::fits_field<uint8_t>(v)) return false;
    return true;
}

}  // namespace mh::ctrlapi
