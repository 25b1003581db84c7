/*
 * Lays out and sends ellipse moves, smoothed contours and two pause-mode commands. One function
 * lays out the ellipse for the single move, the list move and the dry check, so the check accepts
 * just what the list move would go on to send. The contour is cut into frames sent in order, each
 * repeating the full header, and the first failure ends the loop. The pause-mode commands have a
 * fixed shape and are plain rows.
 */
#include "controller_commands/path_moves.h"

#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {

namespace {

// Whole frame lengths, counting the 6 bytes ahead of the arguments. They feed the static_assert
// below and are not used when sending.
constexpr uint16_t kEllipseLength = 77;
constexpr uint16_t kEllipseMarkedLength = 81;
constexpr uint8_t kContourMarkMiddle = 0;
constexpr uint8_t kContourMarkLast = 0xFF;
constexpr uint8_t kContourSegmentKind = 3;

// Lays the ellipse out in `request`; false when the count, an array or a field does not take
// what it is given.
bool lay_ellipse(NetRequest& request, uint16_t crd, uint16_t posi_mode, uint16_t dir, uint16_t axis_num,
                 const uint16_t* axis_list, double a_len, double b_len, const double* center, const double* target,
                 const int32_t* mark) {
    // Tested before anything is written, since the frame has only three slots for axes, centers
    // and targets.
    if (axis_num > kMaxEllipseAxes) return false;
    if (axis_num != 0 && (axis_list == nullptr || center == nullptr || target == nullptr)) return false;
    WireWriter& a = request.args();
    a.u8(crd).u8(posi_mode).u8(dir);
    a.u8(axis_num);
    // The slots take the same room whatever `axis_num` is: two axes still occupy three. The length
    // must not vary with the axis count, because the controller tells the two ellipse forms apart
    // by it.
    a.slots<uint8_t>(axis_list, axis_num, kMaxEllipseAxes);
    a.f64(a_len).f64(b_len);
    a.slots<double>(center, axis_num, kMaxEllipseAxes);
    a.slots<double>(target, axis_num, kMaxEllipseAxes);
    // The presence of the pointer selects the form, not the value behind it: a mark of 0 still
    // adds its four bytes.
    if (mark != nullptr) a.i32(*mark);
    // crd, posi_mode, dir and the axes arrive as u16 but go into single bytes, so a value such as
    // 256 does not fit. One question at the end covers all the fields.
    return request.fits();
}

int32_t ellipse(uint16_t connect_no, uint16_t crd, uint16_t posi_mode, uint16_t dir, uint16_t axis_num,
                const uint16_t* axis_list, double a_len, double b_len, const double* center, const double* target,
                const int32_t* mark) {
    NetRequest request(cmd::kEllipse);
    if (!lay_ellipse(request, crd, posi_mode, dir, axis_num, axis_list, a_len, b_len, center, target, mark))
        return kBadArgument;
    return transact(connect_no, request);
}

}  // namespace

// After the 6 leading bytes come four u8 fields, three axis bytes, two f64 lengths (16) and six
// f64 coordinates (48), 77 in all; the i32 mark makes it 81. The sum is written by hand, so a
// field added to lay_ellipse has to be added here as well.
static_assert(6 + 4 + kMaxEllipseAxes + 16 + 48 == kEllipseLength && kEllipseLength + 4 == kEllipseMarkedLength);

int32_t QXTOB_Motion_Ellipse(uint16_t connect_no, uint16_t crd, uint16_t posi_mode, uint16_t dir, uint16_t axis_num,
                             const uint16_t* axis_list, double a_len, double b_len, const double* center,
                             const double* target) {
    return ellipse(connect_no, crd, posi_mode, dir, axis_num, axis_list, a_len, b_len, center, target, nullptr);
}

int32_t QXTOB_Conti_Ellipse(uint16_t connect_no, uint16_t crd, uint16_t posi_mode, uint16_t dir, uint16_t axis_num,
                            const uint16_t* axis_list, double a_len, double b_len, const double* center,
                            const double* target, int32_t mark) {
    return ellipse(connect_no, crd, posi_mode, dir, axis_num, axis_list, a_len, b_len, center, target, &mark);
}

bool conti_ellipse_fits(uint16_t crd, uint16_t posi_mode, uint16_t dir, uint16_t axis_num, const uint16_t* axis_list,
                        double a_len, double b_len, const double* center, const double* target) {
    NetRequest request(cmd::kEllipse);
    // Any value serves, as an i32 always fits its field; passing one makes the checked layout that
    // of the list form.
    const int32_t mark = 0;
    return lay_ellipse(request, crd, posi_mode, dir, axis_num, axis_list, a_len, b_len, center, target, &mark);
}

// `posi_mode` is parameter 8 but sits at byte 7, right behind the axis, so the indices do not
// follow byte order. The seven doubles fill bytes 8 to 63.
MH_CTRL_ROW(QXTOB_Conti_PmovePauseMode, cmd::kPmovePauseMode, 64, in(6, Wire::kU8, 0), in(7, Wire::kU8, 8),
            in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4),
            in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7));
MH_CTRL_ROW(QXTOB_Conti_ReturnPauseMode, cmd::kReturnPauseMode, 8, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));

int32_t QXTOB_Conti_SmoothContour(uint16_t connect_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                  int32_t mark, double contour_para, uint32_t count, const double* a, const double* b,
                                  const double* c, const double* d, double v1, double v2) {
    if (axis_num > kMaxContourAxes) return kBadArgument;
    if (axis_num != 0 && axis_list == nullptr) return kBadArgument;
    // The arrays may be null only for an empty contour, where the loop below never reads them.
    if (count != 0 && (a == nullptr || b == nullptr || c == nullptr || d == nullptr)) return kBadArgument;
    uint32_t first = 0;
    // An empty contour still sends its one (last) frame.
    do {
        // `first` never passes `count`, so the subtraction cannot wrap. 65 segments give frames of
        // 30, 30 and 5; 60 give two of 30, the second already marked last; 0 gives n = 0 and last
        // = true.
        const uint32_t n = count - first > kContourSegmentsPerFrame ? kContourSegmentsPerFrame : count - first;
        const bool last = first + n == count;
        NetRequest request(cmd::kSmoothContour);
        WireWriter& w = request.args();
        w.u8(last ? kContourMarkLast : kContourMarkMiddle).u8(crd);
        w.u8(axis_num);
        w.slots<uint8_t>(axis_list, axis_num, kMaxContourAxes);
        // `count` is the total for the contour and `n` the share of this frame. With the twelve
        // axis slots the header takes 52 bytes, and 30 segments of four doubles add 960.
        w.i32(mark).u8(kContourSegmentKind).u32(count).u32(n).f64(v1).f64(v2).f64(contour_para);
        // `k` runs over the whole contour, so the arrays are indexed from their start and not per
        // frame.
        for (uint32_t k = first; k < first + n; ++k) w.f64(a[k]).f64(b[k]).f64(c[k]).f64(d[k]);
        const int32_t status = transact(connect_no, request);
        // Frames sent before the failing one are not taken back, so the controller may then hold a
        // contour without its last frame.
        if (status != kOk) return status;
        first += n;
    } while (first < count);
    return kOk;
}

}  // namespace mh::ctrlcmd
