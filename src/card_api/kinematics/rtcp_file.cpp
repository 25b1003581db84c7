// The RTCP parameter file: an INI file whose "Overall" and "AxisSet" sections give the coordinate
// system, the axes and their pulse equivalents, the machine type, enable, tool length and rotary
// joint offsets, and whose sections "Point0" to "Point13" give the measured points of the set-up.
// Every value must be a plain decimal number (integers also fitting their field), else the load
// ends with 88. The equivalents and the scalar settings are written before the points are read,
// so a file failing on a point leaves them applied.
#include "card_api/export_prelude.h"
#include "card_api/kinematics/kinematics_calls.h"
#include "card_api/motion/motion_calls.h"

#include <string>

#include "card_api/services/axis_param_file.h"
#include "platform/numeric.h"

using mh::cardapi::rtcp_configure_by_points;
using mh::cardapi::rtcp_set_enable;
using mh::cardapi::rtcp_set_kinematic_type;
using mh::cardapi::rtcp_set_rotate_joint_offset;
using mh::cardapi::rtcp_set_tool_length;
using mh::cardapi::set_equiv;

namespace {

constexpr uint16_t kBadValue = 88;

class RtcpFile {
public:
    explicit RtcpFile(std::string path) : path_(std::move(path)) {}

    bool number(const std::string& section, const std::string& key, double* out) const {
        return mh::cardapi::ini_number(path_, section, key, "fault", out);
    }
    // A number truncated into a 16-bit field; false when it does not fit.
    bool word(const std::string& section, const std::string& key, uint16_t* out) const {
        double v = 0;
        return number(section, key, &v) && mh::platform::checked_trunc(v, out);
    }

private:
    std::string path_;
};

// The RTCP parameter-file load behind q7216_download_rtcp_parafile and kar_rtcp_download_configfile.
uint16_t download_rtcp_parafile(uint16_t card_no, const char* file_name) {
    if (!card_ctx(card_no)) return kBadCard;
    std::string path;
    if (!mh::cardapi::parameter_file_path(file_name, &path)) return kBadArgument;
    const RtcpFile f(path);
    uint16_t crd = 0;
    if (!f.word("Overall", "List_Index", &crd)) return kBadValue;
    for (const char letter : {'X', 'Y', 'Z', 'A', 'B', 'C'}) {
        uint16_t axis = 0;
        double equiv = 0;
        if (!f.word("AxisSet", std::string("Axis") + letter, &axis)) return kBadValue;
        if (!f.number("AxisSet", std::string("Equiv") + letter, &equiv)) return kBadValue;
        if (const uint16_t st = set_equiv(card_no, axis, equiv); st != kOk) return st;
    }
    uint16_t type = 0, enable = 0;
    double tool = 0, offset[3] = {};
    if (!f.word("Overall", "MACHINE_TYPE", &type)) return kBadValue;
    if (const uint16_t st = rtcp_set_kinematic_type(card_no, crd, type); st != kOk) return st;
    if (!f.word("Overall", "Rtcp_Enable", &enable)) return kBadValue;
    if (const uint16_t st = rtcp_set_enable(card_no, crd, enable); st != kOk) return st;
    if (!f.number("Overall", "ToolLength", &tool)) return kBadValue;
    if (const uint16_t st = rtcp_set_tool_length(card_no, crd, tool); st != kOk) return st;
    for (int i = 0; i < 3; ++i)
        if (!f.number("Overall", std::string("RotateJointOffset_") + static_cast<char>('A' + i), &offset[i]))
            return kBadValue;
    if (const uint16_t st = rtcp_set_rotate_joint_offset(card_no, crd, offset[0], offset[1], offset[2]); st != kOk)
        return st;
    // Points 0 to 7 into P, 8 to 10 into A, 11 to 13 into C.
    double points[14 * 5] = {};
    for (int point = 0; point < 14; ++point)
        for (int k = 0; k < 5; ++k)
            if (!f.number("Point" + std::to_string(point), "pos" + std::to_string(k), &points[5 * point + k]))
                return kBadValue;
    return rtcp_configure_by_points(card_no, crd, points, points + 40, points + 55);
}

}  // namespace

MH_API uint16_t q7216_download_rtcp_parafile(uint16_t card_no, const char* file_name) {
    return download_rtcp_parafile(card_no, file_name);
}

MH_API uint16_t kar_rtcp_download_configfile(uint16_t CardNo, const char* FileName) {
    return download_rtcp_parafile(CardNo, FileName);
}
