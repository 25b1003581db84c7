// What the library knows of each connected controller: one ControllerInfo per connection number,
// filled when the connection opens and read by every export to check ranges and to choose the
// command form the controller understands.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "controller_commands/system.h"
#include "platform/ipc.h"

namespace mh::ctrlapi {

inline constexpr size_t kControllerCount = 255;
// The per-axis host arrays hold this many axes; a controller reporting more is cut to it.
inline constexpr uint16_t kMaxAxes = 64;
inline constexpr size_t kMaxCoords = 16;
// Axis number of the readers that mean "every axis".
inline constexpr uint16_t kAllAxes = 255;

struct ControllerInfo {
    uint8_t m_byConnectType;     // link type of an open connection (1 serial, 2 TCP); 0 closed
    int32_t m_nTypeId;           // low 16 bits of the type word (command 73)
    uint8_t m_bBusyRetry;        // bit 12 of the type word
    int32_t m_nBusKind;          // 1 EtherCAT master, 2 RTEX master, 3 no bus
    int32_t m_nVarVersion;       // controller variable "g_Version", -1 when unreadable
    int32_t m_nHardwareVersion;  // command 74
    uint16_t m_wTotalAxes;       // local + bus axes, at most kMaxAxes; beyond: extension axes
    uint16_t m_wTotalInputs;
    uint16_t m_wTotalOutputs;
    uint16_t m_wInputPorts;  // ports of 32 bits
    uint16_t m_wOutputPorts;
    uint16_t m_wCoordCount;
    uint32_t m_dwFirmwareDate;  // yyyymmdd (command 75)
    uint16_t m_wLocalAxes;
    uint16_t m_wNetAxes;
    uint16_t m_wNetInputs;
    uint16_t m_wNetOutputs;
    double m_adFactor[kMaxAxes];
    double m_adErrorBand[kMaxAxes];
    uint8_t m_abCheckPosBusy[kMaxAxes];
    int32_t m_anInfoWords[11];  // controller-information words 0 to 10 (command 1043)
    int32_t m_nIoMapLevel;      // feature levels: information words 11 to 18 in this order
    int32_t m_nProfileLevel;
    int32_t m_nExtraEncoderLevel;
    int32_t m_nTableLevel;
    int32_t m_nContiIoLevel;
    int32_t m_nSpareLevel;
    int32_t m_nSegmentLevel;
    int32_t m_nUnitLevel;
    uint8_t m_abFifoList[kMaxCoords];
    double m_adListPos[kMaxCoords][kMaxAxes];
    int32_t m_anFirmwareVersion[3];  // major, minor, patch of the release text
};

// Zero at load; index by a connection number already checked to be at most 254.
extern ControllerInfo g_aControllerInfo[kControllerCount];

// Set by the EtherCAT file generators once they hold a device description; every probe clears
// it, so the next generation loads the file again.
extern std::atomic<uint8_t> g_bDeviceTableLoaded;
// Open connections; kept by open and close, recounted by tob_get_CardInfList.
extern std::atomic<int32_t> g_nCtrlOpenCount;
// "QXTOB_MUTEX", opened (or created) at every successful open and never closed.
platform::NamedMutex& ctrl_mutex();

inline constexpr char kCtrlMutexName[] = "QXTOB_MUTEX";

inline ControllerInfo& controller_info(uint16_t connect_no) { return g_aControllerInfo[connect_no]; }

// Stores the axis total, cut to what the host arrays hold.
inline void set_total_axes(ControllerInfo& info, uint32_t total) {
    // not sent: host state kept for this connection
    info.m_wTotalAxes = static_cast<uint16_t>(total > kMaxAxes ? kMaxAxes : total);
}

// The 19-word controller-information record (command 1043) into its fields, and out of them.
void store_info_record(ControllerInfo& info, const int32_t (&record)[ctrlcmd::kControllerInfoWords]);
void load_info_record(const ControllerInfo& info, int32_t (&record)[ctrlcmd::kControllerInfoWords]);

// The bus kind a type word announces: a negative word carries it in bits 16-19; otherwise the
// EtherCAT controller models are 1 and everything else has no bus (3).
int32_t bus_kind_of(int32_t type_word);

// Counts a controller model has before it is asked for them.
struct TypeDefaults {
    uint16_t axes;
    uint16_t inputs;
    uint16_t input_ports;
    uint16_t outputs;
    uint16_t output_ports;
    uint16_t coords;
};
TypeDefaults type_defaults(int32_t type_id, int32_t hardware_version);

}  // namespace mh::ctrlapi
