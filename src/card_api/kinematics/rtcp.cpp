// RTCP kinematics of a five-axis coordinate system: the card's model (machine type, enable,
// position type, vectors a, b and c, rotary joint offsets, joint directions, tool length, rotary
// limits, workpiece mode and offsets), its forward and inverse transforms, positions read through
// the forward transform, the rod length and switch of a rotation axis, and the set-up of the
// model from measured points. The set-up writes to the card only after every joint direction
// and both rotation centres were found, so a failed set-up leaves the card's model as it was.
#include "card_api/export_prelude.h"
#include "card_api/kinematics/kinematics_calls.h"
#include "card_api/motion/motion_calls.h"
#include "card_api/param_exports.h"

#include <cmath>

#include "calc/calculators.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_commands/rtcp.h"
#include "card_models/axis_common.h"
#include "link/log.h"
#include "platform/numeric.h"

using mh::cardapi::get_encoder_unit;
using mh::cardapi::get_position_unit;
using mh::cardapi::rtcp_configure_by_points;
using mh::cardapi::rtcp_get_enable;
using mh::cardapi::rtcp_get_kinematic_type;
using mh::cardapi::rtcp_get_position_type;
using mh::cardapi::rtcp_kinematics_forward;
using mh::cardapi::rtcp_set_enable;
using mh::cardapi::rtcp_set_joints_direction;
using mh::cardapi::rtcp_set_kinematic_type;
using mh::cardapi::rtcp_set_position_type;
using mh::cardapi::rtcp_set_rotate_joint_offset;
using mh::cardapi::rtcp_set_tool_length;
using mh::cardapi::rtcp_set_vector_a;
using mh::cardapi::rtcp_set_vector_b;
using mh::cardapi::rtcp_set_vector_c;

namespace {

using mh::cardcmd::kRtcpJoints;
using mh::cardcmd::Rtcp_Forward;
using mh::cardcmd::Rtcp_ForwardEx;
using mh::cardcmd::Rtcp_GetEnable;
using mh::cardcmd::Rtcp_GetJointsDirection;
using mh::cardcmd::Rtcp_GetKinematicType;
using mh::cardcmd::Rtcp_GetMaxRotateParam;
using mh::cardcmd::Rtcp_GetPositionType;
using mh::cardcmd::Rtcp_GetRotateJointOffset;
using mh::cardcmd::Rtcp_GetRotationAxisRod;
using mh::cardcmd::Rtcp_GetToolLength;
using mh::cardcmd::Rtcp_GetVectorA;
using mh::cardcmd::Rtcp_GetVectorB;
using mh::cardcmd::Rtcp_GetVectorC;
using mh::cardcmd::Rtcp_GetWorkpieceMode;
using mh::cardcmd::Rtcp_GetWorkpieceOffset;
using mh::cardcmd::Rtcp_Inverse;
using mh::cardcmd::Rtcp_SetEnable;
using mh::cardcmd::Rtcp_SetJointsDirection;
using mh::cardcmd::Rtcp_SetKinematicType;
using mh::cardcmd::Rtcp_SetMaxRotateParam;
using mh::cardcmd::Rtcp_SetPositionType;
using mh::cardcmd::Rtcp_SetRotateJointOffset;
using mh::cardcmd::Rtcp_SetRotationAxisRod;
using mh::cardcmd::Rtcp_SetToolLength;
using mh::cardcmd::Rtcp_SetVectorA;
using mh::cardcmd::Rtcp_SetVectorB;
using mh::cardcmd::Rtcp_SetVectorC;
using mh::cardcmd::Rtcp_SetWorkpieceMode;
using mh::cardcmd::Rtcp_SetWorkpieceOffset;

// Reads and writes the RTCP model of a coordinate system, runs positions through the card's
// transforms and derives a model from measured points. Plain accesses go through with_card to one
// command and are logged. The point-driven calls take a longer path: check_points validates,
// joint_directions and calc_set_up fill local results, and these are either copied to the caller
// or sent with the setters defined here. The machine type steers that path, so it has to be on the
// card before the set-up runs. Position reads collect joints axis by axis and end in the forward
// transform. No model data is cached between calls.
constexpr int32_t kPointCrds = 8;
// Entries of the measured point sets: P eight points, A and C three, five coordinates each.
constexpr size_t kPEntries = 40;
constexpr size_t kTurnEntries = 15;
// This type decides two things in the set-up: vector1 gets its x component instead of y, and it is
// written to vector b instead of vector a.
constexpr uint16_t kMachineTypeB = 2;  // the first rotary axis is b
// Axis 255 makes the position readers fill one value per axis.
constexpr size_t kAllAxesValues = 128;
// Joint x cannot answer its index 0, since joint_directions returns 0 for success. Joints y and z
// do answer their index, 1 and 2.
constexpr uint16_t kJointXFails = 4;

// Reads one 16-bit word for the getters made by MH_RTCP_WORD_EXPORTS; `read` is the Rtcp_Get
// command of that word.
template <class Read>
uint16_t get_word(CardContext& c, const Read& read, uint16_t crd, uint16_t* out) {
    // The null test comes first, so a missing output costs no request to the card.
    return out == nullptr ? kBadArgument : read(&c, crd, out);
}

// `read` fills one value per out-value (at most three).
template <class Read>
uint16_t get_doubles(CardContext& c, const Read& read, uint16_t crd, std::initializer_list<double*> outs) {
    // All outputs are tested before the read, so a call with one null pointer neither reads from
    // the card nor fills the others.
    for (double* p : outs)
        if (p == nullptr) return kBadArgument;
    // Three slots are the limit for `outs`; a longer list would make the copy loop read past the
    // array. The callers pass one, two or three pointers, and unused slots are ignored.
    double values[3] = {};
    const uint16_t status = read(&c, crd, values);
    // The read went into a local array, so on failure the caller's variables keep their old
    // values.
    if (status != kOk) return status;
    size_t i = 0;
    // Outputs are filled in list order: with {A, B, C}, A gets values[0], B gets values[1] and C
    // gets values[2].
    for (double* p : outs) *p = values[i++];
    return kOk;
}

// ---- set-up from points ----
// P: eight points, A and C: three points each; five coordinates per point.
struct Points {
    // The three pointers are borrowed from the caller of the export and never freed or copied, so
    // a Points must not outlive that call.
    const double* p;
    const double* a;
    const double* c;
    // Points lie one after another without gaps. Point 6, axis 2 of P is entry 5 * 6 + 2 = 32, and
    // point 2, axis 4 of C is entry 14, the last of its 15.
    double coord(const double* set, int point, int axis) const { return set[5 * point + axis]; }
};

// +1, -1 or 0 (undecided) from the two comparisons of a joint.
int32_t direction(bool plus_first, bool plus_second, bool minus_first, bool minus_second) {
    // Two independent comparisons must agree before a sign is given, so a single pair of points
    // cannot settle a direction alone.
    if (plus_first && plus_second) return 1;
    if (minus_first && minus_second) return -1;
    // Reached when the comparisons contradict each other or when the second pair is equal. A NaN
    // would also end here, as every comparison with it is false.
    return 0;
}

// The five joint directions; 0 or the failing joint's status with its diagnostic line.
uint16_t joint_directions(const Points& pts, int32_t dir[5]) {
    auto P = [&](int point, int axis) { return pts.coord(pts.p, point, axis); };
    // A is read at coordinate 3 and C at coordinate 4, the two rotary entries of a point; P is
    // read at coordinates 0 to 2.
    auto A = [&](int point) { return pts.coord(pts.a, point, 3); };
    auto C = [&](int point) { return pts.coord(pts.c, point, 4); };
    // Pairs each decision with what to report if it is undecided, so the loop below needs no
    // knowledge of the single joints.
    struct Joint {
        int32_t dir;
        const char* line;
        uint16_t status;
    };
    // With P0 = (0, 0), P1 = (10, 0), P2 = (10, 5) and P3 = (0, 5) in x and y, joint x sees 10 > 0
    // twice and joint y sees 5 > 0 twice, so both are +1. Joint z compares points 4 with 0 and 6
    // with 2. For the rotary joints, turns of 0, -30, -60 give -1, while 0, 30, -30 give 0.
    // Equality counts towards minus in the first comparison but leaves the second undecided.
    const Joint joints[5] = {
        {direction(P(2, 0) > P(0, 0), P(1, 0) > P(3, 0), P(2, 0) <= P(0, 0), P(3, 0) > P(1, 0)),
         "dir error in joint x\r\n", kJointXFails},
        {direction(P(2, 1) > P(0, 1), P(3, 1) > P(1, 1), P(2, 1) <= P(0, 1), P(1, 1) > P(3, 1)),
         "dir error in joint y\r\n", 1},
        {direction(P(4, 2) > P(0, 2), P(6, 2) > P(2, 2), P(4, 2) <= P(0, 2), P(2, 2) > P(6, 2)),
         "dir error in joint z\r\n", 2},
        {direction(A(1) > A(0), A(2) > A(0), A(1) <= A(0), A(0) > A(2)), "dir error in joint a\r\n", 3},
        {direction(C(1) > C(0), C(2) > C(0), C(1) <= C(0), C(0) > C(2)), "dir error in joint c\r\n", 3},
    };
    for (int i = 0; i < 5; ++i) {
        // The first undecided joint in the order x, y, z, a, c ends the search. Joints a and c
        // share status 3, so only the diagnostic line tells them apart.
        if (joints[i].dir == 0) {
            mh::link::write_diag_log("%s", joints[i].line);
            return joints[i].status;
        }
        // Entries before a failing joint are already written at that time: if y is undecided,
        // dir[0] is set and the rest is not. The array may therefore be used only after kOk.
        dir[i] = joints[i].dir;
    }
    return kOk;
}

// The centre of the circle through the first three coordinates of three points.
uint16_t arc_center_3points(const double* set, double centre[3]) {
    // The steps of 5 and 10 skip whole points, and the calculator gets the x, y and z at the start
    // of each. The two rotary coordinates play no part in the centre.
    return mh::calc::Arc_Calculate_ArcCenter(set, set + 5, set + 10, centre);
}

// The kinematic type, 0 when it cannot be read; *status gets the read's status.
uint16_t machine_type(uint16_t card_no, uint16_t crd, uint16_t* status) {
    uint16_t type = 0;
    *status = rtcp_get_kinematic_type(card_no, crd, &type);
    // A failed read gives 0, which differs from kMachineTypeB, so callers then take the branch for
    // the other types. They must look at *status to tell that case from a type that was really
    // read.
    return *status == kOk ? type : 0;
}

// Collects the whole result in memory before anything leaves the calculation. The zero start
// values matter: calc_set_up sets just one component of vector1 and relies on the other two being
// 0.
struct SetUp {
    int32_t dir[5] = {};
    double vector1[3] = {};
    double vector2[3] = {};
};

// Directions, centres and vectors; nothing is written to the card. The vectors follow the
// kinematic type, 0 when it cannot be read; *type_status gets that read's status.
uint16_t calc_set_up(uint16_t card_no, uint16_t crd, const Points& pts, SetUp* out, uint16_t* type_status) {
    // The directions are tested first, so an undecided joint ends the calculation before any
    // centre is computed and before the card is asked for its type. In that case *type_status is
    // not written, which is why callers start it at kOk.
    if (const uint16_t st = joint_directions(pts, out->dir); st != kOk) return st;
    double centre1[3] = {}, centre2[3] = {};
    if (const uint16_t st = arc_center_3points(pts.a, centre1); st != kOk) return st;
    if (const uint16_t st = arc_center_3points(pts.c, centre2); st != kOk) return st;
    // Only the distance between the two centres along one axis is kept. With centre1 = (10, 20,
    // 30) and centre2 = (4, 5, 6), type 2 gives vector1 = (6, 0, 0) and any other type gives (0,
    // 15, 0). A failed type read does not end the function, because the two callers treat it
    // differently.
    if (machine_type(card_no, crd, type_status) == kMachineTypeB) {
        out->vector1[0] = centre1[0] - centre2[0];
    } else {
        out->vector1[1] = centre1[1] - centre2[1];
    }
    // vector2 mixes both centres: x and y come from the circle through C, z from the circle
    // through A. The centres of the example above give (4, 5, 30).
    out->vector2[0] = centre2[0];
    out->vector2[1] = centre2[1];
    out->vector2[2] = centre1[2];
    return kOk;
}

// Writes one diagnostic line per joint, numbered 0 to 4 in the order x, y, z, a, c.
void log_directions(const int32_t dir[5]) {
    mh::link::write_diag_log("dir show below:\r\n");
    for (int i = 0; i < 5; ++i) mh::link::write_diag_log("%d: dir %d\r\n", i, dir[i]);
}

// The checks of the point-driven exports: the card, the three point sets (present, every entry
// finite) and Crd 0 to 7; *crd_out gets the system when 0. They run before the directions are
// tested, so a non-finite point never passes for a wrong joint direction.
uint16_t check_points(uint16_t card_no, int32_t crd, const double* p, const double* a, const double* c,
                      uint16_t* crd_out) {
    // The card is tested before the arguments, so an unknown card number answers kBadCard even
    // when the points are wrong as well.
    if (!card_ctx(card_no)) return kBadCard;
    // crd is 32 bits wide here, and a plain cast would turn 65536 into system 0. The narrowing
    // therefore goes through an optional, and the next test looks at !known before it uses *known,
    // since an empty optional must not be dereferenced.
    const std::optional<uint16_t> known = checked_field<uint16_t>(crd);
    if (p == nullptr || a == nullptr || c == nullptr || !known || *known >= kPointCrds) return kBadArgument;
    // These tests read 40, 15 and 15 doubles through the pointers, so they must stay after the
    // null test. Points 5 and 7 of P are never compared for a direction, yet they have to be
    // finite too.
    if (!mh::platform::all_finite(p, kPEntries) || !mh::platform::all_finite(a, kTurnEntries) ||
        !mh::platform::all_finite(c, kTurnEntries))
        return kBadArgument;
    *crd_out = *known;
    return kOk;
}

// The joints of the listed axes by `read` (the others 0) through the forward transform.
template <class Read>
uint16_t positions_forward(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list, double* out,
                           Read read) {
    if (!card_ctx(card_no)) return kBadCard;
    // The upper limit protects the joints array below, which has kRtcpJoints entries and is
    // indexed by the position in the list.
    if (axis_num < 1 || axis_num > kRtcpJoints || axis_list == nullptr || out == nullptr) return kBadArgument;
    double joints[kRtcpJoints] = {};
    for (uint16_t i = 0; i < axis_num; ++i) {
        // Only values[0] is used, but the buffer has to be this large because the axis number
        // comes from the caller and may be 255. A single double would then be overrun by the
        // reader.
        double values[kAllAxesValues] = {};
        // A failed read of any listed axis ends the call before the transform, so no position is
        // computed from a partly filled set of joints.
        if (const uint16_t st = read(card_no, axis_list[i], values); st != kOk) return st;
        // The slot follows the place in the list, not the axis number: for axis_list {4, 2}, axis
        // 4 becomes joint 0 and axis 2 becomes joint 1. The caller must therefore list the axes in
        // joint order.
        joints[i] = values[0];
    }
    return rtcp_kinematics_forward(card_no, crd, joints, out);
}

}  // namespace

// ---- model words ----
// Machine type, enable and position type: one 16-bit value each, logged under its own name.
#define MH_RTCP_WORD_EXPORTS(name, Name, value)                                                                    \
    uint16_t mh::cardapi::rtcp_set_##name(uint16_t CardNo, uint16_t Crd, uint16_t value) {                         \
        const uint16_t status = with_card(CardNo, [&](CardContext& c) { return Rtcp_Set##Name(&c, Crd, value); }); \
        KAR_LOG(status, "kar_rtcp_set_" #name ":CardNo:%d,Crd:%d," #value ":%d", CardNo, Crd, value);              \
        return status;                                                                                             \
    }                                                                                                              \
    MH_API uint16_t kar_rtcp_set_##name(uint16_t CardNo, uint16_t Crd, uint16_t value) {                           \
        return rtcp_set_##name(CardNo, Crd, value);                                                                \
    }                                                                                                              \
    uint16_t mh::cardapi::rtcp_get_##name(uint16_t CardNo, uint16_t Crd, uint16_t* value) {                        \
        const uint16_t status =                                                                                    \
            with_card(CardNo, [&](CardContext& c) { return get_word(c, Rtcp_Get##Name, Crd, value); });            \
        KAR_LOG(status, "kar_rtcp_get_" #name ":CardNo:%d,Crd:%d," #value ":%d", CardNo, Crd, log_out(value));     \
        return status;                                                                                             \
    }                                                                                                              \
    MH_API uint16_t kar_rtcp_get_##name(uint16_t CardNo, uint16_t Crd, uint16_t* value) {                          \
        return rtcp_get_##name(CardNo, Crd, value);                                                                \
    }

// Each use defines a setter and a getter body in mh::cardapi and an export over each. The third
// argument is both the parameter name and the key in the log line, so renaming it changes the
// logged text: this use logs machine_type under kar_rtcp_set_kinematic_type.
MH_RTCP_WORD_EXPORTS(kinematic_type, KinematicType, machine_type)
MH_RTCP_WORD_EXPORTS(enable, Enable, enable)
MH_RTCP_WORD_EXPORTS(position_type, PositionType, position_type)

// ---- vectors ----
// Vectors a, b and c: three doubles each, set and read whole; every line names the values
// a_offset, as the card's tools expect.
#define MH_RTCP_VECTOR_EXPORTS(letter, Letter)                                                                     \
    uint16_t mh::cardapi::rtcp_set_vector_##letter(uint16_t CardNo, uint16_t Crd, const double* letter##_offset) { \
        const uint16_t status =                                                                                    \
            with_card(CardNo, [&](CardContext& c) { return Rtcp_SetVector##Letter(&c, Crd, letter##_offset); });   \
        KAR_LOG(status, "kar_rtcp_set_vector_" #letter ":CardNo:%d,Crd:%d,a_offset:%f,%f,%f", CardNo, Crd,         \
                log_elem(letter##_offset, 0), log_elem(letter##_offset, 1), log_elem(letter##_offset, 2));         \
        return status;                                                                                             \
    }                                                                                                              \
    MH_API uint16_t kar_rtcp_set_vector_##letter(uint16_t CardNo, uint16_t Crd, const double* letter##_offset) {   \
        return rtcp_set_vector_##letter(CardNo, Crd, letter##_offset);                                             \
    }                                                                                                              \
    MH_API uint16_t kar_rtcp_get_vector_##letter(uint16_t CardNo, uint16_t Crd, double* letter##_offset) {         \
        const uint16_t status =                                                                                    \
            with_card(CardNo, [&](CardContext& c) { return Rtcp_GetVector##Letter(&c, Crd, letter##_offset); });   \
        KAR_LOG(status, "kar_rtcp_get_vector_" #letter ":CardNo:%d,Crd:%d,a_offset:%f,%f,%f", CardNo, Crd,         \
                log_elem(letter##_offset, 0), log_elem(letter##_offset, 1), log_elem(letter##_offset, 2));         \
        return status;                                                                                             \
    }

MH_RTCP_VECTOR_EXPORTS(a, A)
MH_RTCP_VECTOR_EXPORTS(b, B)
MH_RTCP_VECTOR_EXPORTS(c, C)

// ---- offsets, directions, tool, limits ----
uint16_t mh::cardapi::rtcp_set_rotate_joint_offset(uint16_t CardNo, uint16_t Crd, double A, double B, double C) {
    // Three separate doubles go straight to the command; the getter receives them as one array and
    // spreads them with get_doubles.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Rtcp_SetRotateJointOffset(&c, Crd, A, B, C); });
    KAR_LOG(status, "kar_rtcp_set_rotate_joint_offset:CardNo:%d,Crd:%d,A:%f,B:%f,C:%f", CardNo, Crd, A, B, C);
    return status;
}

MH_API uint16_t kar_rtcp_set_rotate_joint_offset(uint16_t CardNo, uint16_t Crd, double A, double B, double C) {
    return rtcp_set_rotate_joint_offset(CardNo, Crd, A, B, C);
}

MH_API uint16_t kar_rtcp_get_rotate_joint_offset(uint16_t CardNo, uint16_t Crd, double* A, double* B, double* C) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The list order must match the order in which the command fills its values, otherwise the
        // offsets would be handed to the wrong outputs.
        return get_doubles(c, Rtcp_GetRotateJointOffset, Crd, {A, B, C});
    });
    KAR_LOG(status, "kar_rtcp_get_rotate_joint_offset:CardNo:%d,Crd:%d,A:%f,B:%f,C:%f", CardNo, Crd, log_out(A),
            log_out(B), log_out(C));
    return status;
}

// Used by the export below and by both point-driven configuration calls, which pass an array of
// five directions.
uint16_t mh::cardapi::rtcp_set_joints_direction(uint16_t CardNo, uint16_t Crd, const int32_t* dir) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return Rtcp_SetJointsDirection(&c, Crd, dir); });
    // Just the first direction appears in the line. The configuration calls write all five to the
    // diagnostic log beforehand.
    KAR_LOG(status, "kar_rtcp_set_joints_direction:CardNo:%d,Crd:%d,dir:%d", CardNo, Crd, log_elem(dir, 0));
    return status;
}

MH_API uint16_t kar_rtcp_set_joints_direction(uint16_t CardNo, uint16_t Crd, const int32_t* dir) {
    return rtcp_set_joints_direction(CardNo, Crd, dir);
}

MH_API uint16_t kar_rtcp_get_joints_direction(uint16_t CardNo, uint16_t Crd, int32_t* dir) {
    // dir goes directly to the command without get_doubles, so there is no local copy here that
    // would hold the values back on a failure.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return Rtcp_GetJointsDirection(&c, Crd, dir); });
    KAR_LOG(status, "kar_rtcp_get_joints_direction:CardNo:%d,Crd:%d,dir:%d", CardNo, Crd, log_elem(dir, 0));
    return status;
}

// The tool length is a value of its own in the model: the set-up from points neither computes nor
// writes it.
uint16_t mh::cardapi::rtcp_set_tool_length(uint16_t CardNo, uint16_t Crd, double tool) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return Rtcp_SetToolLength(&c, Crd, tool); });
    KAR_LOG(status, "kar_rtcp_set_tool_length:CardNo:%d,Crd:%d,tool:%f", CardNo, Crd, tool);
    return status;
}

MH_API uint16_t kar_rtcp_set_tool_length(uint16_t CardNo, uint16_t Crd, double tool) {
    return rtcp_set_tool_length(CardNo, Crd, tool);
}

MH_API uint16_t kar_rtcp_get_tool_length(uint16_t CardNo, uint16_t Crd, double* tool) {
    // A list of one pointer uses just the first of the three slots in get_doubles, and a null
    // `tool` is refused there before the read.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return get_doubles(c, Rtcp_GetToolLength, Crd, {tool}); });
    KAR_LOG(status, "kar_rtcp_get_tool_length:CardNo:%d,Crd:%d,tool:%f", CardNo, Crd, log_out(tool));
    return status;
}

MH_API uint16_t kar_rtcp_set_max_rotate_param(uint16_t CardNo, uint16_t Crd, double rotate_speed, double rotate_acc) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Rtcp_SetMaxRotateParam(&c, Crd, rotate_speed, rotate_acc); });
    KAR_LOG(status, "kar_rtcp_set_max_rotate_param:CardNo:%d,Crd:%d,rotate_speed:%f,rotate_acc:%f", CardNo, Crd,
            rotate_speed, rotate_acc);
    return status;
}

MH_API uint16_t kar_rtcp_get_max_rotate_param(uint16_t CardNo, uint16_t Crd, double* rotate_speed, double* rotate_acc) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // Speed is the first value and acceleration the second, the same order in which the setter
        // passes them.
        return get_doubles(c, Rtcp_GetMaxRotateParam, Crd, {rotate_speed, rotate_acc});
    });
    KAR_LOG(status, "kar_rtcp_get_max_rotate_param:CardNo:%d,Crd:%d,rotate_speed:%f,rotate_acc:%f", CardNo, Crd,
            log_out(rotate_speed), log_out(rotate_acc));
    return status;
}

// ---- workpiece ----
MH_API uint16_t kar_rtcp_set_workpiece_offset(uint16_t CardNo, uint16_t Crd, uint16_t workpiece_index,
                                              const double* offset) {
    // workpiece_index picks which stored offset is written. Selecting an offset for use is a
    // separate call, kar_rtcp_set_workpiece_mode, which takes the same index.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Rtcp_SetWorkpieceOffset(&c, Crd, workpiece_index, offset); });
    KAR_LOG(status, "kar_rtcp_set_workpiece_offset:CardNo:%d,Crd:%d,workpiece_index:%d,offset:%f,%f,%f", CardNo, Crd,
            workpiece_index, log_elem(offset, 0), log_elem(offset, 1), log_elem(offset, 2));
    return status;
}

MH_API uint16_t kar_rtcp_get_workpiece_offset(uint16_t CardNo, uint16_t Crd, uint16_t workpiece_index, double* offset) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Rtcp_GetWorkpieceOffset(&c, Crd, workpiece_index, offset); });
    // Logged after the read, so elements 0 to 2 show what the command placed in offset.
    KAR_LOG(status, "kar_rtcp_get_workpiece_offset:CardNo:%d,Crd:%d,workpiece_index:%d,offset:%f,%f,%f", CardNo, Crd,
            workpiece_index, log_elem(offset, 0), log_elem(offset, 1), log_elem(offset, 2));
    return status;
}

// The enable word and the index are sent together in one command, so a caller who wants to change
// only one of them has to supply the current value of the other as well.
MH_API uint16_t kar_rtcp_set_workpiece_mode(uint16_t CardNo, uint16_t Crd, uint16_t enable, uint16_t workpiece_index) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Rtcp_SetWorkpieceMode(&c, Crd, enable, workpiece_index); });
    KAR_LOG(status, "kar_rtcp_set_workpiece_mode:CardNo:%d,Crd:%d,enable:%d,workpiece_index:%d", CardNo, Crd, enable,
            workpiece_index);
    return status;
}

MH_API uint16_t kar_rtcp_get_workpiece_mode(uint16_t CardNo, uint16_t Crd, uint16_t* enable,
                                            uint16_t* workpiece_index) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Both outputs are required; a caller interested in only one of them still has to pass a
        // valid pointer for the other.
        if (enable == nullptr || workpiece_index == nullptr) return kBadArgument;
        // The command fills two words, the enable first and the index second. They are held here
        // so that the caller's variables change together and only after a successful read.
        uint16_t words[2] = {};
        const uint16_t st = Rtcp_GetWorkpieceMode(&c, Crd, words);
        if (st == kOk) {
            *enable = words[0];
            *workpiece_index = words[1];
        }
        return st;
    });
    KAR_LOG(status, "kar_rtcp_get_workpiece_mode:CardNo:%d,Crd:%d,enable:%d,workpiece_index:%d", CardNo, Crd,
            log_out(enable), log_out(workpiece_index));
    return status;
}

// ---- transforms ----
namespace {
// Common path of the three transforms: `encoder` is the card command to run, and `in` and `out`
// reach it unchanged. Neither pointer is tested here. The status comes back unlogged, so an export
// that wants a log line writes it itself.
template <class Transform>
uint16_t transform(const Transform& encoder, uint16_t card_no, uint16_t crd, const double* in, double* out) {
    return with_card(card_no, [&](CardContext& c) { return encoder(&c, crd, in, out); });
}
}  // namespace

// Writes no log line of its own. positions_forward ends here as well, so the position reads use
// the same transform as the export.
uint16_t mh::cardapi::rtcp_kinematics_forward(uint16_t CardNo, uint16_t Crd, const double* joint_pos, double* out) {
    return transform(Rtcp_Forward, CardNo, Crd, joint_pos, out);
}

MH_API uint16_t kar_rtcp_kinematics_forward(uint16_t CardNo, uint16_t Crd, const double* joint_pos, double* out) {
    return rtcp_kinematics_forward(CardNo, Crd, joint_pos, out);
}

MH_API uint16_t kar_rtcp_kinematics_forward_ex(uint16_t CardNo, uint16_t Crd, const double* joint_pos, double* out) {
    // Takes the same arguments as the plain forward call but runs Rtcp_ForwardEx, and unlike that
    // call it logs the first three inputs.
    const uint16_t status = transform(Rtcp_ForwardEx, CardNo, Crd, joint_pos, out);
    KAR_LOG(status, "kar_rtcp_kinematics_forward_ex:CardNo:%d,Crd:%d,joint_pos:%f,%f,%f", CardNo, Crd,
            log_elem(joint_pos, 0), log_elem(joint_pos, 1), log_elem(joint_pos, 2));
    return status;
}

// Runs in the opposite direction, from axis positions to joints. The line logs the first three
// inputs, not the result in out.
MH_API uint16_t kar_rtcp_kinematics_inverse(uint16_t CardNo, uint16_t Crd, const double* axis_pos, double* out) {
    const uint16_t status = transform(Rtcp_Inverse, CardNo, Crd, axis_pos, out);
    KAR_LOG(status, "kar_rtcp_kinematics_inverse:CardNo:%d,Crd:%d,axis_pos:%f,%f,%f", CardNo, Crd,
            log_elem(axis_pos, 0), log_elem(axis_pos, 1), log_elem(axis_pos, 2));
    return status;
}

MH_API uint16_t kar_rtcp_get_actual_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        double* actual_pos) {
    // The two position reads differ only in the reader they pass: get_encoder_unit here,
    // get_position_unit for the command position. Checks, joint order and transform are shared, so
    // a change to positions_forward affects both.
    return positions_forward(ConnectNo, Crd, AxisNum, AxisList, actual_pos, get_encoder_unit);
}

MH_API uint16_t kar_rtcp_get_command_pos(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         double* command_pos) {
    return positions_forward(ConnectNo, Crd, AxisNum, AxisList, command_pos, get_position_unit);
}

// ---- rotation axis ----
MH_API uint16_t kar_rtcp_rotation_axis_transform_param(uint16_t CardNo, uint16_t axis, double rod_len) {
    // The rotation-axis calls address one axis and not a coordinate system, so no Crd is involved.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Rtcp_SetRotationAxisRod(&c, axis, rod_len); });
    KAR_LOG_WHEN_ENABLED(status, "kar_rtcp_rotation_axis_transform_param:CardNo:%d,axis:%d,rod_len:%f", CardNo, axis,
                         rod_len);
    return status;
}

MH_API uint16_t kar_rtcp_get_rotation_axis_transform_param(uint16_t CardNo, uint16_t axis, double* rod_len) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return get_doubles(c, Rtcp_GetRotationAxisRod, axis, {rod_len}); });
    KAR_LOG_WHEN_ENABLED(status, "kar_rtcp_get_rotation_axis_transform_param:CardNo:%d,axis:%d,rod_len:%f", CardNo,
                         axis, log_out(rod_len));
    return status;
}

MH_API uint16_t kar_rtcp_rotation_axis_transform_enable(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The switch is an ordinary per-axis card parameter and not an Rtcp_ command. The getter
        // below has to use the same parameter id, or it would report another setting.
        return mh::card::MSetting_SetParamU16(&c, cardcmd::param::kRotationAxisTransform, axis, enable);
    });
    KAR_LOG(status, "kar_rtcp_rotation_aixs_transform_enable:CardNo:%d,axis:%d,enable:%d", CardNo, axis, enable);
    return status;
}

MH_API uint16_t kar_rtcp_get_rotation_axis_transform_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    // Reads through the shared parameter helper, so the output pointer goes there directly and is
    // not tested in this function.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        return mh::cardapi::param_get<uint16_t>(c, cardcmd::param::kRotationAxisTransform, axis, enable);
    });
    KAR_LOG(status, "kar_rtcp_get_rotation_aixs_transform_enable:CardNo:%d,axis:%d,enable:%d", CardNo, axis,
            log_out(enable));
    return status;
}

// ---- set-up from points ----
MH_API uint16_t kar_rtcp_calc_by_points(uint16_t CardNo, int32_t Crd, const double* P, const double* A, const double* C,
                                        int32_t* dir, double* vector1, double* vector2) {
    uint16_t crd = 0;
    // check_points also narrows the system number; from here on only crd is used, not the wider
    // Crd.
    if (const uint16_t st = check_points(CardNo, Crd, P, A, C, &crd); st != kOk) return st;
    // Checked before the calculation, so a missing output costs no work and no request for the
    // machine type.
    if (dir == nullptr || vector1 == nullptr || vector2 == nullptr) return kBadArgument;
    SetUp s;
    uint16_t type_status = kOk;
    if (const uint16_t st = calc_set_up(CardNo, crd, {P, A, C}, &s, &type_status); st != kOk) return st;
    // Vectors made for a type that could not be read are not handed out.
    if (type_status != kOk) return type_status;
    // The outputs are filled only after every step has succeeded, so a failed call leaves all
    // three arrays as they were. dir needs room for five entries and each vector for three.
    std::copy(s.dir, s.dir + 5, dir);
    std::copy(s.vector1, s.vector1 + 3, vector1);
    std::copy(s.vector2, s.vector2 + 3, vector2);
    return kOk;
}

// Sets the directions alone: no centre is computed, the machine type is not asked for and the
// vectors on the card stay as they are. All three point sets are still required, because A and C
// decide the two rotary joints.
MH_API uint16_t kar_rtcp_configure_dir_by_points(uint16_t CardNo, int32_t Crd, const double* P, const double* A,
                                                 const double* C) {
    uint16_t crd = 0;
    if (const uint16_t st = check_points(CardNo, Crd, P, A, C, &crd); st != kOk) return st;
    int32_t dir[5] = {};
    // An undecided joint returns here, before anything is sent, so a partly filled dir never
    // reaches the card.
    if (const uint16_t st = joint_directions({P, A, C}, dir); st != kOk) return st;
    log_directions(dir);
    return rtcp_set_joints_direction(CardNo, crd, dir);
}

uint16_t mh::cardapi::rtcp_configure_by_points(uint16_t CardNo, int32_t Crd, const double* P, const double* A,
                                               const double* C) {
    uint16_t crd = 0;
    if (const uint16_t st = check_points(CardNo, Crd, P, A, C, &crd); st != kOk) return st;
    SetUp s;
    uint16_t type_status = kOk;
    // The last point at which the call can stop without having changed the card. An unreadable
    // type passes through, as it is reported in type_status and not in the result.
    if (const uint16_t st = calc_set_up(CardNo, crd, {P, A, C}, &s, &type_status); st != kOk) return st;
    mh::link::write_diag_log("calc center show below:\r\n");
    // The two columns show vector1 and vector2 as calc_set_up derived them, including the
    // components that stayed 0.
    for (int i = 0; i < 3; ++i)
        mh::link::write_diag_log("%d:center1 %lf center2 %lf\r\n", i, s.vector1[i], s.vector2[i]);
    log_directions(s.dir);
    // Every write is sent whatever the earlier requests answered (a type that cannot be read
    // counts as 0); the first failure is the result.
    mh::models::FirstFailure first;
    // Taken first, so a failed type read outranks any later write error. If it succeeded and the
    // directions fail while both vectors are accepted, the directions' status is returned although
    // the vectors are already on the card.
    first.take(type_status);
    first.take(rtcp_set_joints_direction(CardNo, crd, s.dir));
    uint16_t read_again = kOk;
    // The type is read a second time, after the directions were written, and this answer chooses
    // the destination of vector1. A failure counts as another type, which selects vector a.
    const bool type_b = machine_type(CardNo, crd, &read_again) == kMachineTypeB;
    first.take(read_again);
    // Just one of the two setters runs, so the other vector keeps the value the card had before.
    first.take(type_b ? rtcp_set_vector_b(CardNo, crd, s.vector1) : rtcp_set_vector_a(CardNo, crd, s.vector1));
    // vector2 goes to vector c for every machine type; only the destination of vector1 varies.
    first.take(rtcp_set_vector_c(CardNo, crd, s.vector2));
    return first.status;
}

MH_API uint16_t kar_rtcp_configure_by_points(uint16_t CardNo, int32_t Crd, const double* P, const double* A,
                                             const double* C) {
    return rtcp_configure_by_points(CardNo, Crd, P, A, C);
}
