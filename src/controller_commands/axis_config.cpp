/*
 * Builds the configuration requests sent to a motion controller and reads its replies. Fixed
 * layouts are table rows that state each argument's byte offset; counted lists, commands with an
 * f32 and an f64 form, and replies that need conversion are written as functions. Those functions
 * fill a `NetRequest`, send it through `transact` or one of the word-record helpers, and copy
 * results to the caller once the reply has been decoded. Profile, limit, home-profile and modulo
 * replies arrive as 32-bit words and are turned into doubles by shared helpers. The choice between
 * forms (`f64`, `wide`, `thousandths`) comes from the caller and is not checked here against the
 * controller.
 */
#include "controller_commands/axis_config.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>

#include "controller_commands/convert.h"
#include "controller_commands/generic.h"
#include "controller_commands/motion.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {

namespace {

// Words of a profile reply in its two forms.
constexpr uint32_t kProfileWordsF64 = 10;
// The same five values as above at one word each; an f64 takes two. The reply's word count must
// match the form that was asked for.
constexpr uint32_t kProfileWordsF32 = 5;
// Words of the limit reply (three f64) and of the modulo reply (i32 enable, f64 speed).
constexpr uint32_t kLimitWords = 6;
constexpr uint32_t kModuloWords = 3;
// Reply offsets of the leadscrew table within the reply data.
constexpr size_t kLeadscrewCountAt = 2;
// The fields lie back to back: the 16-bit count at 2 to 3, the start at 4 to 11, the length at 12
// to 19, then the f32 values from 20. Value i is therefore at 20 + 4i, so value 3 is at byte 32.
constexpr size_t kLeadscrewStartAt = 4;
constexpr size_t kLeadscrewLenAt = 12;
constexpr size_t kLeadscrewValuesAt = 20;

// A fixed record of `n` words behind its word count, asked for with one byte (an axis, a
// coordinate system or a profile index).
int32_t word_record_by_u8(uint16_t connect_no, uint16_t command, uint16_t arg, uint32_t* words, uint32_t n) {
    // `ask_word_record` wants exactly `n` words, so `words` needs room for `n` and a caller must
    // pass the count of the right form. The limit and modulo reads use `ask_counted_words` instead
    // because they accept shorter records.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(command);
    request.args().u8(arg);
    return ask_word_record(connect_no, request, words, n);
}

// Two 32-bit words, low first, as the f64 they carry.
double f64_of_words(const uint32_t* w) {
    // Both halves are widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Example: w[0] = 0 and w[1] = 0x3FF00000 give the bits 0x3FF0000000000000, which is 1.0.
    const uint64_t bits = static_cast<uint64_t>(w[0]) | static_cast<uint64_t>(w[1]) << 32;
    return std::bit_cast<double>(bits);
}

// Value i of a record of f64 (word pairs) or f32 values, as a double.
double value_of_words(const uint32_t* w, size_t i, bool f64) {
    // In the f64 form value 2 comes from words 4 and 5, in the f32 form from word 2 alone. The f32
    // word is reinterpreted, not converted as a number: 0x3F800000 reads as 1.0.
    return f64 ? f64_of_words(&w[2 * i]) : static_cast<double>(std::bit_cast<float>(w[i]));
}

}  // namespace

// --- speeds --------------------------------------------------------------------------------------

int32_t QXTOB_Motion_ReadCurrentSpeed(uint16_t connect_no, uint16_t axis, uint32_t* values) {
    // `values` must have room for one entry, or for up to kMaxAxisValues entries when `axis` is
    // kAllAxesByte. Whether the words are thousandths or f32 is left open;
    // QXTOB_Motion_ReadCurrentSpeedValues settles that.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (values == nullptr) return kBadArgument;
    NetRequest request(cmd::kReadCurrentSpeed);
    request.args().u8(axis);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // One value per axis the link counted (at most 64); a reply without them all is short.
    const size_t count = axis != kAllAxesByte ? 1 : link_axis_count(connect_no);
    // The words are gathered in a local array first, so a reply that ends early leaves the
    // caller's `values` untouched. Value i sits at byte 4i of the reply data.
    const auto [read, v] = decode(reply, [count](const Fields& r) {
        std::array<uint32_t, kMaxAxisValues> got{};
        for (size_t i = 0; i < count; ++i) got[i] = r.u32(4 * i);
        return got;
    });
    if (read != kOk) return read;
    std::copy_n(v.begin(), count, values);
    return kOk;
}

// The null check comes before the connection check made by the inner read, so a null `speeds`
// gives kBadArgument even on a connection that is not open.
int32_t QXTOB_Motion_ReadCurrentSpeedValues(uint16_t connect_no, uint16_t axis, bool thousandths, double* speeds) {
    if (speeds == nullptr) return kBadArgument;
    // Zeroed because the loop below converts all kMaxAxisValues entries, however few were read. A
    // zero word becomes 0.0 in both forms, so the unused entries of `speeds` end up as 0.
    uint32_t words[kMaxAxisValues] = {};
    const int32_t status = QXTOB_Motion_ReadCurrentSpeed(connect_no, axis, words);
    if (status != kOk) return status;
    // The same speed of 12.5 arrives as the integer 12500 in thousandths or as the bits 0x41480000
    // in f32. The integer is unsigned, so a word with its top bit set gives a large positive
    // speed, not a negative one.
    for (size_t i = 0; i < kMaxAxisValues; ++i)
        speeds[i] = thousandths ? words[i] / 1000.0 : static_cast<double>(std::bit_cast<float>(words[i]));
    return kOk;
}

// In a row, the number after the command id is the request length, and `in` or `out` gives a byte
// offset, a wire type and an argument index that does not count the connection number. Arguments
// begin at byte 6 of the request, so one u8 there makes a length of 7.
MH_CTRL_ROW(QXTOB_Motion_ReadVectorSpeed, cmd::kReadVectorSpeed, 7, in(6, Wire::kU8, 0), out(10, Wire::kF64, 0));
// The 16-bit axis at 6 and the two f64 at 8 and 16 end at byte 24, which is the request length.
// Changing a wire type means moving the later offsets and the length too.
MH_CTRL_ROW(QXTOB_Motion_ChangeSpeedUnit, cmd::kChangeSpeed, 24, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2));
// Target reset and target update share one layout and differ in the command id alone, so a layout
// change to one row does not reach the other.
MH_CTRL_ROW(QXTOB_Motion_ResetTargetUnit, cmd::kResetTargetUnit, 16, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1));
MH_CTRL_ROW(QXTOB_Motion_UpdateTargetUnit, cmd::kUpdateTargetUnit, 16, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1));

// --- profiles ------------------------------------------------------------------------------------

int32_t QXTOB_Axis_SetProfile(uint16_t connect_no, uint16_t command, int32_t index,
                              const double (&values)[kProfileValues], bool f64) {
    // After the six leading bytes come a 4-byte index and five values, giving 50 bytes in the f64
    // form and 30 in the f32 form. The command id is the same for both, so `f64` has to fit what
    // the controller expects.
    NetRequest request(command);
    WireWriter& w = request.args();
    w.i32(index);
    for (double v : values) {
        if (f64) w.f64(v);
        else w.f32(v);
    }
    return transact(connect_no, request);
}

// The index goes out as one byte here, while the setter sends it as an i32.
int32_t QXTOB_Axis_GetProfile(uint16_t connect_no, uint16_t command, uint16_t index, double (&values)[kProfileValues],
                              bool f64) {
    // Sized for the larger form; an f32 reply fills the first five words and `value_of_words`
    // reads no further than those.
    uint32_t words[kProfileWordsF64] = {};
    const int32_t status =
        word_record_by_u8(connect_no, command, index, words, f64 ? kProfileWordsF64 : kProfileWordsF32);
    if (status != kOk) return status;
    for (size_t i = 0; i < kProfileValues; ++i) values[i] = value_of_words(words, i, f64);
    return kOk;
}

// A 4-byte index at 6 and three f64 at 10, 18 and 26 make 34 bytes. The row for coordinate systems
// below repeats this layout under its own id.
MH_CTRL_ROW(QXTOB_Axis_SetProfileLimit, cmd::kSetProfileLimit, 34, in(6, Wire::kI32, 0), in(10, Wire::kF64, 1),
            in(18, Wire::kF64, 2), in(26, Wire::kF64, 3));
MH_CTRL_ROW(QXTOB_Axis_SetVectorProfileLimit, cmd::kSetVectorProfileLimit, 34, in(6, Wire::kI32, 0),
            in(10, Wire::kF64, 1), in(18, Wire::kF64, 2), in(26, Wire::kF64, 3));

int32_t QXTOB_Axis_GetProfileLimit(uint16_t connect_no, uint16_t command, uint16_t index, double (&values)[3]) {
    // The words the reply counts (more than six give 2), zeros for those a smaller count leaves out.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(command);
    request.args().u8(index);
    // The zeros matter: a reply may count fewer than six words, and what it leaves out keeps these
    // values. With a count of 4, speed and acceleration are read and the even time comes out as
    // 0.0.
    uint32_t words[kLimitWords] = {};
    const int32_t status = ask_counted_words(connect_no, request, words, kLimitWords, RecordCount::kUpTo);
    if (status != kOk) return status;
    for (size_t i = 0; i < 3; ++i) values[i] = f64_of_words(&words[2 * i]);
    return kOk;
}

// The enable flag takes a full i32 on the wire, which puts the speed at byte 14 and the end at 22.
MH_CTRL_ROW(QXTOB_Axis_SetModuloProfile, cmd::kSetModuloProfile, 22, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1),
            in(14, Wire::kF64, 2));

// The axis is sent as an i32 here, not as the single byte used by the profile reads. Either output
// may be null and is then skipped.
int32_t QXTOB_Axis_GetModuloProfile(uint16_t connect_no, int32_t axis, int32_t* enable, double* Modulo_Vel) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(cmd::kGetModuloProfile);
    request.args().i32(axis);
    uint32_t words[kModuloWords] = {};
    // A shorter record is the controller's own: the words it leaves out read 0.
    const int32_t status = ask_counted_words(connect_no, request, words, kModuloWords, RecordCount::kUpTo);
    if (status != kOk) return status;
    if (enable != nullptr) *enable = static_cast<int32_t>(words[0]);
    // The enable flag fills word 0, so the speed is in words 1 and 2. A reply that counts one word
    // gives the flag and a speed of 0.0.
    if (Modulo_Vel != nullptr) *Modulo_Vel = f64_of_words(&words[1]);
    return kOk;
}

// --- axis IO map, exact stop and pins ------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Io_SetAxisIoMap, cmd::kSetAxisIoMap, 19, in(10, Wire::kU8, 0), in(12, Wire::kU8, 1),
            in(13, Wire::kU8, 2), in(14, Wire::kU8, 3), in(15, Wire::kI32, 4));

// The wide form shares its command id with the row above.
int32_t QXTOB_Io_SetAxisIoMapWide(uint16_t connect_no, uint16_t axis, uint16_t IoType, uint16_t map_code,
                                  uint16_t map_index, int32_t filter) {
    // The skip puts the axis at request byte 10, as in the row above, followed by a zero byte, the
    // IO type at 12 and the map code at 13. The index then takes bytes 14 and 15, which moves the
    // filter from 15 to 16 and makes 20 bytes instead of 19.
    NetRequest request(cmd::kSetAxisIoMap);
    request.args().skip(4).u8(axis).u8(0).u8(IoType).u8(map_code).u16(map_index).i32(filter);
    return transact(connect_no, request);
}

int32_t QXTOB_Io_GetAxisIoMap(uint16_t connect_no, uint16_t axis, uint16_t IoType, bool wide, uint8_t* map_code,
                              uint16_t* map_index, int32_t* filter) {
    // The request is the same for both forms; `wide` affects only how the reply is read.
    NetRequest request(cmd::kGetAxisIoMap);
    request.args().skip(4).u8(axis).u8(0).u8(IoType);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // Data bytes 0 to 2 precede the map: the map code is byte 3, then the index and the filter.
    struct Map {
        uint8_t code;
        uint16_t index;
        int32_t filter;
    };
    // With a one-byte index at 4 the filter starts at 5; with a 16-bit index at 4 to 5 it starts
    // at 6. A `wide` that does not match the controller's form would take the index and filter
    // from the wrong bytes. All three fields are decoded before any output is written.
    const auto [read, v] = decode(reply, [wide](const Fields& r) {
        return Map{r.u8(3), wide ? r.u16(4) : uint16_t{r.u8(4)}, r.i32(wide ? 6 : 5)};
    });
    if (read != kOk) return read;
    // Each output is optional, so a caller can ask for the map code alone and pass null for the
    // rest.
    if (map_code != nullptr) *map_code = v.code;
    if (map_index != nullptr) *map_index = v.index;
    if (filter != nullptr) *filter = v.filter;
    return kOk;
}

int32_t QXTOB_Io_SetExactStop(uint16_t connect_no, uint16_t axis, uint16_t n, uint16_t enable, uint16_t valid_logic,
                              uint16_t action, uint16_t move_dir, const uint8_t* inputs) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // `inputs` may be null when `n` is 0. The upper bound also ensures that `n` fits the single
    // byte that carries it.
    if (n > kMaxExactStopInputs || (n != 0 && inputs == nullptr)) return kBadArgument;
    NetRequest request(cmd::kSetExactStop);
    // The list has no padding, so the request grows with `n`: 12 bytes for no inputs, 15 for three
    // and 44 for the full 32.
    request.args().u8(axis).u8(n).u8(enable).u8(valid_logic).u8(action).u8(move_dir).bytes(inputs, n);
    return transact(connect_no, request);
}

int32_t QXTOB_Io_SetExactStopEx(uint16_t connect_no, uint16_t axis, uint16_t n, uint16_t enable, uint16_t action,
                                uint16_t move_dir, const uint8_t* inputs, const uint8_t* types, const uint8_t* logics) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The three lists run in parallel, entry i of each describing the same input, so all of them
    // are needed as soon as `n` is not 0.
    if (n > kMaxExactStopInputs || (n != 0 && (inputs == nullptr || types == nullptr || logics == nullptr)))
        return kBadArgument;
    NetRequest request(cmd::kSetExactStopEx);
    WireWriter& w = request.args();
    w.u8(axis).u8(n).u8(enable).u8(action).u8(move_dir);
    // Each list takes 32 slots whatever `n` is, which keeps the later lists at fixed places:
    // inputs at request byte 11, types at 43 and logics at 75, ending at 107. The order in the
    // braces is the wire order.
    for (const uint8_t* list : {inputs, types, logics}) w.slots<uint8_t>(list, n, kMaxExactStopInputs);
    return transact(connect_no, request);
}

MH_CTRL_ROW(QXTOB_Io_ReadAxisPin, cmd::kReadAxisPin, 8, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Io_WriteAxisPin, cmd::kWriteAxisPin, 9, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kU8, 2));
// Five 16-bit fields from byte 6 make 16 bytes. The reading row below sends just the axis and gets
// the other four back in the same order.
MH_CTRL_ROW(QXTOB_Io_SetEzMapInput, cmd::kSetEzMapInput, 16, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4));
MH_CTRL_ROW(QXTOB_Io_GetEzMapInput, cmd::kGetEzMapInput, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0),
            out(12, Wire::kU16, 1), out(14, Wire::kU16, 2), out(16, Wire::kU16, 3));
MH_CTRL_ROW(QXTOB_Io_SetOutbitDelayReverse, cmd::kOutbitDelayReverse, 38, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1),
            in(14, Wire::kI32, 2), in(18, Wire::kI32, 3), in(22, Wire::kI32, 4), in(26, Wire::kI32, 5),
            in(30, Wire::kI32, 6), in(34, Wire::kI32, 7));

// --- encoder checks and extra encoder ------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Axis_CheckEncoderCountError, cmd::kCheckEncoderCountError, 30, in(10, Wire::kU16, 0),
            out(12, Wire::kU16, 0), out(14, Wire::kF64, 1), out(22, Wire::kF64, 2));
MH_CTRL_ROW(QXTOB_Axis_SetEncoderCountErrorAction, cmd::kSetEncoderCountErrorAction, 8, in(6, Wire::kU8, 0),
            in(7, Wire::kU8, 1));
// There is no `in` entry: the request carries no axis or other argument, and the setter above
// takes none for an axis either.
MH_CTRL_ROW(QXTOB_Axis_GetEncoderCountErrorAction, cmd::kGetEncoderCountErrorAction, 12, out(10, Wire::kU8, 0),
            out(11, Wire::kU8, 1));
// The 64-bit value comes first and the axis last, both in the argument list and on the wire. The
// reading row below takes the axis first.
MH_CTRL_ROW(QXTOB_Axis_SetExtraEncoder, cmd::kSetExtraEncoder, 15, in(6, Wire::kI64, 0), in(14, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Axis_GetExtraEncoder, cmd::kGetExtraEncoder, 7, in(6, Wire::kU8, 0), out(10, Wire::kI64, 0));
MH_CTRL_ROW(QXTOB_Axis_GetPositionExUnit, cmd::kGetPositionExUnit, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0));
MH_CTRL_ROW(QXTOB_Axis_GetEncoderExUnit, cmd::kGetEncoderExUnit, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0));

// --- leadscrew tables ----------------------------------------------------------------------------

int32_t QXTOB_Axis_SetLeadscrewComp(uint16_t connect_no, uint16_t command, uint16_t axis, uint16_t n, double startpos,
                                    double lenpos, const double* values) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // 4n + 26 must stay a payload the link carries (and a 16-bit length).
    if (n > kMaxLeadscrewValues || (n != 0 && values == nullptr)) return kBadArgument;
    NetRequest request(command);
    WireWriter& w = request.args();
    // These four fields take 20 bytes after the six leading ones, hence the 26 in the size rule.
    // 504 values give 4 x 504 + 26 = 2042 bytes, within the 2044-byte payload; 505 would give
    // 2046.
    w.u16(axis).u16(n).f64(startpos).f64(lenpos);
    w.list<float>(values, n);
    return transact(connect_no, request);
}

int32_t QXTOB_Axis_GetLeadscrewComp(uint16_t connect_no, uint16_t command, uint16_t axis, uint16_t* n, double* startpos,
                                    double* lenpos, double* values, uint32_t capacity) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // `values` may be null when `capacity` is 0. Such a call still obtains the count, start and
    // length, with kReplyTooLong as its status if the table is not empty.
    if (n == nullptr || startpos == nullptr || lenpos == nullptr || (capacity != 0 && values == nullptr))
        return kBadArgument;
    NetRequest request(command);
    request.args().u16(axis);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // This hides the namespace constant of the same name, which limits what a request can carry.
    // Here the bound is how many f32 values fit in the largest reply after the 20 leading bytes,
    // and it sizes the local array.
    static constexpr size_t kMaxLeadscrewValues = (kMaxReplyData - kLeadscrewValuesAt) / 4;
    struct Table {
        uint16_t count;
        double start;
        double length;
        std::array<float, kMaxLeadscrewValues> values;
    };
    const auto [read, v] = decode(reply, [](const Fields& r) {
        Table got{};
        got.count = r.u16(kLeadscrewCountAt);
        got.start = r.f64(kLeadscrewStartAt);
        got.length = r.f64(kLeadscrewLenAt);
        // `r.count` checks the announced count against the bytes the reply carries, at 4 bytes a
        // value from offset 20; a count beyond them fails the decode. The minimum keeps the loop
        // inside the local array.
        const size_t n = std::min<size_t>(r.count(got.count, kLeadscrewValuesAt, 4), kMaxLeadscrewValues);
        for (size_t i = 0; i < n; ++i) got.values[i] = r.f32(kLeadscrewValuesAt + 4 * i);
        return got;
    });
    if (read != kOk) return read;
    // More values than the caller holds: its places filled, the controller's count handed back.
    const size_t stored = std::min<size_t>(v.count, capacity);
    // The values are widened from f32 to double as they are copied.
    std::copy_n(v.values.begin(), stored, values);
    *n = v.count;
    *startpos = v.start;
    *lenpos = v.length;
    // kReplyTooLong comes with outputs already written. If the controller reports 12 values and
    // `capacity` is 10, ten are stored and `*n` is 12, so a caller must not use `*n` as the number
    // of valid entries on that status.
    return v.count > capacity ? kReplyTooLong : kOk;
}

// --- settings of single commands -----------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Motion_PmoveExternSoftStart, cmd::kPmoveExternSoftStart, 96, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kF64, 2), in(16, Wire::kF64, 3), in(24, Wire::kF64, 4), in(32, Wire::kF64, 5),
            in(40, Wire::kF64, 6), in(48, Wire::kF64, 7), in(56, Wire::kF64, 8), in(64, Wire::kF64, 9),
            in(72, Wire::kF64, 10), in(80, Wire::kF64, 11), in(88, Wire::kF64, 12));
MH_CTRL_ROW(QXTOB_Home_GetResult, cmd::kHomeGetResult, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Home_Move, cmd::kHomeMove, 7, in(6, Wire::kU8, 0));
// An i32 axis and four f64 make 42 bytes. This row also serves as the f64 branch of
// QXTOB_Home_SetProfile, so its argument order must stay that of the `values` array there.
MH_CTRL_ROW(QXTOB_Home_SetProfileF64, cmd::kSetHomeProfile, 42, in(6, Wire::kI32, 0), in(10, Wire::kF64, 1),
            in(18, Wire::kF64, 2), in(26, Wire::kF64, 3), in(34, Wire::kF64, 4));

// Both forms send the same command id. The f32 form narrows each value and takes 26 bytes in place
// of 42.
int32_t QXTOB_Home_SetProfile(uint16_t connect_no, int32_t axis, const double (&values)[4], bool f64) {
    if (f64) return QXTOB_Home_SetProfileF64(connect_no, axis, values[0], values[1], values[2], values[3]);
    NetRequest request(cmd::kSetHomeProfile);
    request.args().i32(axis);
    request.args().list<float>(values, std::size(values));
    return transact(connect_no, request);
}

MH_CTRL_ROW(QXTOB_Home_SetPosition, cmd::kSetHomePosition, 16, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kF64, 2));
// The position follows the one-byte enable directly, at the unaligned offset 11. In the setter it
// starts at 8, after two single bytes.
MH_CTRL_ROW(QXTOB_Home_GetPosition, cmd::kGetHomePosition, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0),
            out(11, Wire::kF64, 1));
MH_CTRL_ROW(QXTOB_Home_SetFinishMap, cmd::kSetHomeFinishMap, 20, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kU16, 5),
            in(18, Wire::kU16, 6));
// The reply holds the setter's six fields after the axis, in the same order, two bytes each.
MH_CTRL_ROW(QXTOB_Home_GetFinishMap, cmd::kGetHomeFinishMap, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0),
            out(12, Wire::kU16, 1), out(14, Wire::kU16, 2), out(16, Wire::kU16, 3), out(18, Wire::kU16, 4),
            out(20, Wire::kU16, 5));
MH_CTRL_ROW(QXTOB_Motion_SetTangentFollow, cmd::kSetTangentFollow, 18, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kU8, 2), in(9, Wire::kU8, 3), in(10, Wire::kF64, 4));
// The coordinate system is not sent back, so three bytes precede the f64 and it lies at 13,
// whereas the setter has four bytes before it. The request length equals the setter's although one
// byte of argument is given.
MH_CTRL_ROW(QXTOB_Motion_GetTangentFollow, cmd::kGetTangentFollow, 18, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0),
            out(11, Wire::kU8, 1), out(12, Wire::kU8, 2), out(13, Wire::kF64, 3));
MH_CTRL_ROW(QXTOB_Motion_DisableFollowMove, cmd::kDisableFollowMove, 8, in(6, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Axis_SetElRetDeviation, cmd::kSetElRetDeviation, 16, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(8, Wire::kF64, 2));
// The enable byte is read at 11 and the deviation at 12, one byte later than in the home position
// reply, where enable is at 10.
MH_CTRL_ROW(QXTOB_Axis_GetElRetDeviation, cmd::kGetElRetDeviation, 16, in(6, Wire::kU8, 0), out(11, Wire::kU8, 0),
            out(12, Wire::kF64, 1));
MH_CTRL_ROW(QXTOB_Axis_SetSinpParam, cmd::kSetSinpParam, 26, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kF64, 2), in(18, Wire::kF64, 3));
MH_CTRL_ROW(QXTOB_Axis_GetSinpParam, cmd::kGetSinpParam, 8, in(6, Wire::kU16, 0), out(10, Wire::kU16, 0),
            out(12, Wire::kF64, 1), out(20, Wire::kF64, 2));
// The f64 band sits between two 16-bit fields, so the cycle count comes last at 16; in the reply,
// which leaves out the axis, the band is at 10 and the cycle count at 18.
MH_CTRL_ROW(QXTOB_Axis_SetErrBand, cmd::kSetAxisErrBand, 18, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kU16, 2));
MH_CTRL_ROW(QXTOB_Axis_GetErrBand, cmd::kGetAxisErrBand, 8, in(6, Wire::kU16, 0), out(10, Wire::kF64, 0),
            out(18, Wire::kU16, 1));

// --- named forms of the shared layouts -------------------------------------------------------------

namespace {

// Keeps the write and read ids of one profile together, so that both directions are picked by a
// single choice in `commands_of`.
struct SpeedProfileCommands {
    uint16_t set;
    uint16_t get;
};

SpeedProfileCommands commands_of(SpeedProfile profile) {
    switch (profile) {
        case SpeedProfile::kAxisTimes: return {cmd::kSetProfile, cmd::kGetProfile};
        case SpeedProfile::kAxisAcc: return {cmd::kSetProfileAcc, cmd::kGetProfileAcc};
        case SpeedProfile::kVectorTimes: return {cmd::kSetVectorProfile, cmd::kGetVectorProfile};
        // The last profile leaves the switch and shares the return below, so a value outside the
        // enumeration also gets the vector acceleration commands. Without a default label a
        // compiler can warn when a new enumerator has no case.
        case SpeedProfile::kVectorAcc: break;
    }
    return {cmd::kSetVectorProfileAcc, cmd::kGetVectorProfileAcc};
}

}  // namespace

int32_t QXTOB_Axis_SetSpeedProfile(uint16_t connect_no, SpeedProfile profile, int32_t index,
                                   const double (&values)[kProfileValues], bool f64) {
    return QXTOB_Axis_SetProfile(connect_no, commands_of(profile).set, index, values, f64);
}

int32_t QXTOB_Axis_GetSpeedProfile(uint16_t connect_no, SpeedProfile profile, uint16_t index,
                                   double (&values)[kProfileValues], bool f64) {
    return QXTOB_Axis_GetProfile(connect_no, commands_of(profile).get, index, values, f64);
}

int32_t QXTOB_Axis_GetAxisProfileLimit(uint16_t connect_no, uint16_t axis, double (&values)[3]) {
    return QXTOB_Axis_GetProfileLimit(connect_no, cmd::kGetProfileLimit, axis, values);
}

int32_t QXTOB_Axis_GetVectorProfileLimit(uint16_t connect_no, uint16_t crd, double (&values)[3]) {
    return QXTOB_Axis_GetProfileLimit(connect_no, cmd::kGetVectorProfileLimit, crd, values);
}

int32_t QXTOB_Axis_GetHomeProfile(uint16_t connect_no, uint16_t axis, bool f64, double (&values)[kHomeProfileValues]) {
    constexpr uint32_t kWordsF64 = 2 * kHomeProfileValues;
    constexpr uint32_t kWordsF32 = kHomeProfileValues;
    // Large enough for the f64 form, 8 words; the f32 form fills the first 4. `values` is written
    // after the status check, so a failed read leaves it as it was.
    uint32_t w[kWordsF64] = {};
    const int32_t status = word_record_by_u8(connect_no, cmd::kGetHomeProfile, axis, w, f64 ? kWordsF64 : kWordsF32);
    if (status != kOk) return status;
    for (size_t i = 0; i < kHomeProfileValues; ++i) values[i] = value_of_words(w, i, f64);
    return kOk;
}

int32_t QXTOB_Axis_SetLeadscrewPositive(uint16_t connect_no, uint16_t axis, uint16_t n, double startpos, double lenpos,
                                        const double* values) {
    return QXTOB_Axis_SetLeadscrewComp(connect_no, cmd::kSetLeadscrewPositive, axis, n, startpos, lenpos, values);
}

int32_t QXTOB_Axis_SetLeadscrewNegative(uint16_t connect_no, uint16_t axis, uint16_t n, double startpos, double lenpos,
                                        const double* values) {
    return QXTOB_Axis_SetLeadscrewComp(connect_no, cmd::kSetLeadscrewNegative, axis, n, startpos, lenpos, values);
}

int32_t QXTOB_Axis_GetLeadscrewPositive(uint16_t connect_no, uint16_t axis, uint16_t* n, double* startpos,
                                        double* lenpos, double* values) {
    // The capacity passed is the namespace constant, 504, so `values` must have room for that many
    // doubles even if a shorter table is expected.
    return QXTOB_Axis_GetLeadscrewComp(connect_no, cmd::kGetLeadscrewPositive, axis, n, startpos, lenpos, values,
                                       kMaxLeadscrewValues);
}

int32_t QXTOB_Axis_GetLeadscrewNegative(uint16_t connect_no, uint16_t axis, uint16_t* n, double* startpos,
                                        double* lenpos, double* values) {
    return QXTOB_Axis_GetLeadscrewComp(connect_no, cmd::kGetLeadscrewNegative, axis, n, startpos, lenpos, values,
                                       kMaxLeadscrewValues);
}
}  // namespace mh::ctrlcmd
