// The axis IO map: an axis signal (IoType) taken from another input, named by its kind
// (MapIoType, translated to the controller's map code and back) and number, with a filter time
// in seconds that travels as thousandths. The map index is one byte wide on controllers below
// the IO-map feature level, 16 bits from it on.
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_commands/axis_config.h"
#include "controller_commands/io_map_codes.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

using namespace mh::ctrlapi;
namespace ctrlcmd = mh::ctrlcmd;

MH_API uint16_t tob_set_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType,
                                    uint16_t MapIoIndex, double Filter) {
    uint16_t status;
    uint32_t filter = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (MapIoType > ctrlcmd::kMaxMapIoType) {
        return kBadArgument;
    } else if (!mh::platform::checked_trunc<uint32_t>(Filter * 1000.0, &filter)) {
        status = kBadArgument;
    } else {
        const uint8_t code = ctrlcmd::kMapCodeOfType[MapIoType];
        const auto a = static_cast<uint8_t>(axis);
        const auto t = static_cast<uint8_t>(IoType);
        const auto f = static_cast<int32_t>(filter);
        status = to_status(feature_present(controller_info(ConnectNo).m_nIoMapLevel)
                               ? ctrlcmd::QXTOB_Io_SetAxisIoMapWide(ConnectNo, a, t, code, MapIoIndex, f)
                               : ctrlcmd::QXTOB_Io_SetAxisIoMap(ConnectNo, a, t, code,
                                                                static_cast<uint8_t>(MapIoIndex), f));
    }
    TOB_CALL_LOG(status, "tob_set_axis_io_map:ConnectNo:%d,axis:%d,IoType:%d,MapIoType:%d,MapIoIndex:%d,Filter:%f",
                 ConnectNo, axis, IoType, MapIoType, MapIoIndex, Filter);
    return status;
}

MH_API uint16_t tob_get_axis_io_map(uint16_t ConnectNo, uint16_t axis, uint16_t IoType, uint16_t* MapIoType,
                                    uint16_t* MapIoIndex, double* Filter) {
    uint16_t status;
    uint16_t type = 0, index = 0;
    double seconds = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        uint8_t code = 0;
        int32_t filter = 0;
        const bool wide = feature_present(controller_info(ConnectNo).m_nIoMapLevel);
        status = to_status(ctrlcmd::QXTOB_Io_GetAxisIoMap(ConnectNo, static_cast<uint8_t>(axis),
                                                           static_cast<uint8_t>(IoType), wide, &code, &index, &filter));
        if (status == kOk) {
            type = ctrlcmd::map_io_type_of(code, IoType, MapIoType != nullptr ? *MapIoType : 0);
            seconds = static_cast<double>(static_cast<uint32_t>(filter)) / 1000.0;
        } else {
            index = 0;  // a failed read gives zeros
        }
        if (MapIoType != nullptr) *MapIoType = type;
        if (MapIoIndex != nullptr) *MapIoIndex = index;
        if (Filter != nullptr) *Filter = seconds;
    }
    TOB_CALL_LOG(status, "tob_get_axis_io_map:ConnectNo:%d,axis:%d,IoType:%d,MapIoType:%d,MapIoIndex:%d,Filter:%f",
                 ConnectNo, axis, IoType, type, index, seconds);
    return status;
}

