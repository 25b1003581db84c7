// The keys of the axis parameter file, in the order an upload writes them: [ParaAxis<n>] per axis
// and [ParaLiner<n>] per coordinate system. A key's row gives its text form, the value a download
// takes when the key is missing, the value an upload writes when the controller was not asked
// (or left the value as it was), whether it is written for the controller's own axes only, and
// the step base of the setting it belongs to (a failing step returns base + status).
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::ctrlapi::parafile {

enum class KeyForm : uint8_t { kInt, kReal };  // "%d" / "%.3f"

struct KeyRow {
    const char* key;
    KeyForm form;
    double download_default;
    double upload_preset;
    bool local_only;
    uint16_t base;
};

// Index of each key in kAxisKeys; the enumerators follow the table's order.
enum AxisKey : uint8_t {
    kPulseMode,
    kPulseUnit,
    kBackLash,
    kEncoderCountMode,
    kEncoderCountReverse,
    kStartVel,
    kRunVel,
    kStopVel,
    kTacc,
    kTdec,
    kTspara,
    kPlanMode,
    kHomeVelLow,
    kHomeVelHigh,
    kHomeTacc,
    kHomeMode,
    kHomeDir,
    kHomeHighValid,
    kHomeFinishMode,
    kHomeOffsetPos,
    kHomingLatchSrc,
    kEzHighValid,
    kSlValid,
    kSlSource,
    kSlStopMode,
    kSlPlimitValue,
    kSlNlimitValue,
    kElValid,
    kElStopMode,
    kElHighValid,
    kEMGValid,
    kEMGHighValid,
    kAlmValid,
    kAlmHighValid,
    kInpValid,
    kInpHighValid,
    kDstpValid,
    kDstpHighValid,
    kDstpTime,
    kPelMapType,
    kPelMapIndex,
    kPelMapFilter,
    kNelMapType,
    kNelMapIndex,
    kNelMapFilter,
    kOrgMapType,
    kOrgMapIndex,
    kOrgMapFilter,
    kEmgMapType,
    kEmgMapIndex,
    kEmgMapFilter,
    kDstpMapType,
    kDstpMapIndex,
    kDstpMapFilter,
    kAlmMapType,
    kAlmMapIndex,
    kAlmMapFilter,
    kInpMapType,
    kInpMapIndex,
    kInpMapFilter,
    kAxisKeyCount
};

inline constexpr KeyForm kI = KeyForm::kInt;
inline constexpr KeyForm kR = KeyForm::kReal;
inline constexpr bool kLocal = true;
inline constexpr bool kAny = false;

inline constexpr KeyRow kAxisKeys[kAxisKeyCount] = {
    {"PulseMode", kI, 0, 0, kLocal, 14000},
    {"PulseUnit", kR, 1.0, 1.0, kAny, 15000},
    {"BackLash", kR, 0, 0, kLocal, 16000},
    {"EncoderCountMode", kI, 1, 1, kLocal, 17000},
    {"EncoderCountReverse", kI, 0, 0, kLocal, 18000},
    {"StartVel", kR, 0, 0, kAny, 19000},
    {"RunVel", kR, 100, 100, kAny, 19000},
    {"StopVel", kR, 0, 0, kAny, 19000},
    {"Tacc", kR, 0.001, 0.010, kAny, 19000},
    {"Tdec", kR, 0.001, 0.010, kAny, 19000},
    {"Tspara", kR, 0, 0, kAny, 20000},
    {"PlanMode", kI, 0, 0, kAny, 40000},
    {"HomeVelLow", kR, 100, 0, kAny, 21000},
    {"HomeVelHigh", kR, 1000, 0, kAny, 21000},
    {"HomeTacc", kR, 1.0, 0, kAny, 21000},
    {"HomeMode", kI, 0, 0, kAny, 22000},
    {"HomeDir", kI, 0, 0, kAny, 22000},
    {"HomeHighValid", kI, 0, 0, kLocal, 23000},
    {"HomeFinishMode", kI, 0, 0, kLocal, 24000},
    {"HomeOffsetPos", kR, 0, 0, kLocal, 24000},
    {"HomingLatchSrc", kI, 0, 0, kLocal, 22000},
    {"EzHighValid", kI, 0, 0, kLocal, 25000},
    {"SlValid", kI, 0, 0, kAny, 26000},
    {"SlSource", kI, 0, 0, kAny, 26000},
    {"SlStopMode", kI, 0, 0, kAny, 26000},
    {"SlPlimitValue", kR, 1000, 0, kAny, 26000},
    {"SlNlimitValue", kR, -1000, 0, kAny, 26000},
    {"ElValid", kI, 1, 1, kLocal, 29000},
    {"ElStopMode", kI, 0, 0, kLocal, 29000},
    {"ElHighValid", kI, 0, 0, kLocal, 29000},
    {"EMGValid", kI, 0, 0, kAny, 30000},
    {"EMGHighValid", kI, 0, 0, kAny, 30000},
    {"AlmValid", kI, 1, 1, kLocal, 31000},
    {"AlmHighValid", kI, 0, 0, kLocal, 31000},
    {"InpValid", kI, 0, 0, kLocal, 39000},
    {"InpHighValid", kI, 0, 0, kLocal, 39000},
    {"DstpValid", kI, 0, 0, kAny, 27000},
    {"DstpHighValid", kI, 0, 0, kAny, 27000},
    {"DstpTime", kR, 1.0, 1.0, kAny, 28000},
    {"PelMsgMapIoType", kI, 0, 0, kLocal, 32000},
    {"PelMsgMapIoIndex", kI, 0, 0, kLocal, 32000},
    {"PelMsgMapIoFilter", kR, 0, 0, kLocal, 32000},
    // The one integer filter: a file value "0.010" reads as 0, an upload writes 2.5 as 2.
    {"NelMsgMapIoType", kI, 1, 1, kLocal, 33000},
    {"NelMsgMapIoIndex", kI, 0, 0, kLocal, 33000},
    {"NelMsgMapIoFilter", kI, 0, 0, kLocal, 33000},
    {"OrgMsgMapIoType", kI, 2, 2, kLocal, 34000},
    {"OrgMsgMapIoIndex", kI, 0, 0, kLocal, 34000},
    {"OrgMsgMapIoFilter", kR, 0, 0, kLocal, 34000},
    {"EmgMsgMapIoType", kI, 6, 6, kAny, 35000},
    {"EmgMsgMapIoIndex", kI, 0, 0, kAny, 35000},
    {"EmgMsgMapIoFilter", kR, 0, 0, kAny, 35000},
    {"DstpMsgMapIoType", kI, 6, 6, kAny, 36000},
    {"DstpMsgMapIoIndex", kI, 0, 0, kAny, 36000},
    {"DstpMsgMapIoFilter", kR, 0, 0, kAny, 36000},
    {"AlmMsgMapIoType", kI, 3, 3, kLocal, 37000},
    {"AlmMsgMapIoIndex", kI, 0, 0, kLocal, 37000},
    {"AlmMsgMapIoFilter", kR, 0, 0, kLocal, 37000},
    {"InpMsgMapIoType", kI, 5, 5, kLocal, 38000},
    {"InpMsgMapIoIndex", kI, 0, 0, kLocal, 38000},
    {"InpMsgMapIoFilter", kR, 0, 0, kLocal, 38000},
};

enum LinerKey : uint8_t {
    kLinerStartVel,
    kLinerRunVel,
    kLinerStopVel,
    kLinerTacc,
    kLinerTdec,
    kLinerTspara,
    kLinerKeyCount
};

inline constexpr KeyRow kLinerKeys[kLinerKeyCount] = {
    {"StartVel", kR, 0, 0, kAny, 50000},     {"RunVel", kR, 1000, 100, kAny, 50000},
    {"StopVel", kR, 0, 0, kAny, 50000},      {"Tacc", kR, 0.002, 0.010, kAny, 50000},
    {"Tdec", kR, 0.002, 0.010, kAny, 50000}, {"Tspara", kR, 0, 0, kAny, 51000},
};

// The section [CardInf] and the value of FileValid that marks a complete upload.
inline constexpr char kInfoSection[] = "CardInf";
inline constexpr char kFileValidKey[] = "FileValid";
inline constexpr int32_t kFileValid = 65278;

}  // namespace mh::ctrlapi::parafile
