// Opening and closing a controller connection, the probe that learns the controller's identity
// and counts, and the identity, count, reset and network-setting exports.
#include <cstring>
#include <optional>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/extension.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_api/log_text.h"
#include "controller_commands/identity.h"
#include "link/connect.h"
#include "link/settings.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

constexpr uint32_t kQuickOpen = 0x8000;
constexpr uint32_t kLibraryVersion = 20221117;
constexpr int32_t kFormatFlashTimeoutMs = 20000;
// Parameter index of the local IO counts, and of the IO beyond them.
constexpr uint16_t kLocalIndex = 0;
constexpr uint16_t kExtraIndex = 255;
constexpr uint16_t kUnreadCount = 0xFFFF;
// Most values a variable read delivers.
constexpr uint32_t kMaxVarValues = 1024;
// Serial settings of tob_board_init: 8 data bits, even parity, one stop bit.
constexpr int32_t kDefaultByteSize = 8;
constexpr int32_t kDefaultParity = 2;
constexpr int32_t kOneStopBit = 0;
constexpr int32_t kTwoStopBits = 2;

link::ModbusMConnect& record_of(uint16_t connect_no) { return link::g_aModbusMConnect[connect_no]; }

// "QXTOB_MUTEX": opened or created once, kept for the life of the process.
void open_ctrl_mutex() {
    static std::mutex once;
    std::lock_guard lock(once);
    platform::NamedMutex& mutex = ctrl_mutex();
    if (!mutex.is_open()) mutex.open_or_create(kCtrlMutexName);
}

// A controller variable's read status and its first value, when it read with between 1 and
// `max_count` values.
struct FirstVar {
    uint16_t status;
    std::optional<double> value;
};
FirstVar first_var(uint16_t connect_no, const char* name, int32_t max_count = 1024) {
    double values[kMaxVarValues] = {};
    uint32_t count = 0;
    const uint16_t status = read_var_ex(connect_no, name, values, &count);
    if (status != kOk || count < 1 || count > static_cast<uint32_t>(max_count)) return {status, std::nullopt};
    return {status, values[0]};
}

// The first value of a controller variable, when it reads with between 1 and `max_count` values.
bool read_first_var(uint16_t connect_no, const char* name, double* value, int32_t max_count = 1024) {
    const FirstVar got = first_var(connect_no, name, max_count);
    if (!got.value) return false;
    *value = *got.value;
    return true;
}

// A count parameter (70 inputs, 71 outputs) at an index: its low 16 bits, 0xFFFF unread.
uint16_t read_count_param(uint16_t connect_no, uint16_t id, uint16_t index) {
    uint32_t value = 0;
    if (ctrlcmd::QXTOB_Param_Get32(connect_no, id, index, &value) != kOk) return kUnreadCount;
    // not sent: a value read from the reply, handed to the caller
    return static_cast<uint16_t>(value);
}

// A count read from a controller variable into host state (NaN 0, beyond the count's range its
// least or greatest value).
// not sent: a controller variable kept as a count of this connection
uint16_t to_u16_count(double v) { return platform::saturating_trunc<uint16_t>(v); }

// Learns the controller's identity and counts; the first failure of the identity commands
// ends it with the counts left at their defaults.
int32_t probe_controller_info(uint16_t connect_no) {
    ControllerInfo& info = controller_info(connect_no);
    g_bDeviceTableLoaded = 0;

    info.m_wLocalAxes = 6;
    set_total_axes(info, 6);
    info.m_wTotalInputs = 64;
    info.m_wInputPorts = 2;
    info.m_wTotalOutputs = 48;
    info.m_wOutputPorts = 2;
    info.m_wCoordCount = 4;

    int32_t status = ctrlcmd::QXTOB_System_GetHardwareVersion(connect_no, &info.m_nHardwareVersion);
    if (status != kOk) return status;
    int32_t type_word = 0;
    status = ctrlcmd::QXTOB_System_GetTypeWord(connect_no, &type_word);
    if (status != kOk) return status;
    // not sent: host state kept for this connection
    info.m_nTypeId = type_word & 0xFFFF;
    info.m_bBusyRetry = (type_word & 0x1000) != 0 ? 1 : 0;
    info.m_nBusKind = bus_kind_of(type_word);
    int32_t date = 0;
    status = ctrlcmd::QXTOB_System_GetFirmwareDate(connect_no, &date);
    if (status != kOk) return status;
    info.m_dwFirmwareDate = static_cast<uint32_t>(date);

    info.m_nVarVersion = -1;
    if (double v = 0; read_first_var(connect_no, "g_Version", &v))
        // not sent: the controller's variable version, kept in host state
        info.m_nVarVersion = platform::saturating_trunc<int32_t>(v);

    const TypeDefaults d = type_defaults(info.m_nTypeId, info.m_nHardwareVersion);
    info.m_wLocalAxes = d.axes;
    set_total_axes(info, d.axes);
    info.m_wTotalInputs = d.inputs;
    info.m_wInputPorts = d.input_ports;
    info.m_wTotalOutputs = d.outputs;
    info.m_wOutputPorts = d.output_ports;
    info.m_wCoordCount = d.coords;

    const bool fieldbus = info.m_nBusKind == 1 || info.m_nBusKind == 2;
    if (int32_t own = 0; get_total_axes(connect_no, &own) == kOk) {
        uint32_t total = static_cast<uint32_t>(own);
        // not sent: host state kept for this connection
        info.m_wLocalAxes = static_cast<uint16_t>(own);
        if (fieldbus) {
            int32_t bus = 0;
            bus_get_total_axes(connect_no, &bus);
            total += static_cast<uint32_t>(bus > 0 ? bus : 0);
        } else {
            info.m_wNetAxes = 0;
            if (uint8_t extra = 0; ctrlcmd::QXTOB_System_GetAxisCount(connect_no, ctrlcmd::kExtraAxes, &extra) == kOk)
                total += extra;
        }
        set_total_axes(info, total);
    }

    const uint16_t local_in = read_count_param(connect_no, param::kInputCount, kLocalIndex);
    const uint16_t local_out = read_count_param(connect_no, param::kOutputCount, kLocalIndex);
    if (fieldbus) {
        uint16_t bus_in = 0;
        uint16_t bus_out = 0;
        bus_get_total_ionum(connect_no, &bus_in, &bus_out);
        // not sent: host state kept for this connection
        info.m_wTotalInputs = static_cast<uint16_t>(local_in + bus_in);
        // not sent: host state kept for this connection
        info.m_wTotalOutputs = static_cast<uint16_t>(local_out + bus_out);
    } else {
        info.m_wTotalInputs = local_in;
        info.m_wTotalOutputs = local_out;
        const uint16_t extra_in = read_count_param(connect_no, param::kInputCount, kExtraIndex);
        const uint16_t extra_out = read_count_param(connect_no, param::kOutputCount, kExtraIndex);
        if (extra_in != kUnreadCount && extra_out != kUnreadCount) {
            // not sent: host state kept for this connection
            info.m_wTotalInputs = static_cast<uint16_t>(info.m_wTotalInputs + extra_in);
            // not sent: host state kept for this connection
            info.m_wTotalOutputs = static_cast<uint16_t>(info.m_wTotalOutputs + extra_out);
        }
        if (ctrlcmd::firmware_has_net_io(info.m_nVarVersion)) {
            double v = 0;
            if (read_first_var(connect_no, "g_AxisNumNet", &v)) info.m_wNetAxes = to_u16_count(v);
            info.m_wNetInputs = 0;
            info.m_wNetOutputs = 0;
            if (read_first_var(connect_no, "g_InputNumNet", &v)) info.m_wNetInputs = to_u16_count(v);
            if (read_first_var(connect_no, "g_OutputNumNet", &v)) info.m_wNetOutputs = to_u16_count(v);
        }
        // Asked for its side effects on the controller only; the counts above stand.
        uint16_t unused_in = 0;
        uint16_t unused_out = 0;
        bus_get_total_ionum(connect_no, &unused_in, &unused_out);
    }
    // not sent: host state kept for this connection
    info.m_wInputPorts = static_cast<uint16_t>((info.m_wTotalInputs + 31) / 32);
    // not sent: host state kept for this connection
    info.m_wOutputPorts = static_cast<uint16_t>((info.m_wTotalOutputs + 31) / 32);

    // The reader changes only what its answer gives: a controller without the command marks
    // word 0 and clears the levels, any other failure keeps the record as it was.
    int32_t record[ctrlcmd::kControllerInfoWords] = {};
    load_info_record(info, record);
    ctrlcmd::QXTOB_System_GetControllerInfo(connect_no, record);
    store_info_record(info, record);
    return kOk;
}

void store_firmware_version(uint16_t connect_no) {
    const ctrlcmd::VersionTriple v = ctrlcmd::QXTOB_System_ReadVersionTriple(connect_no);
    ControllerInfo& info = controller_info(connect_no);
    info.m_anFirmwareVersion[0] = v.major;
    info.m_anFirmwareVersion[1] = v.minor;
    info.m_anFirmwareVersion[2] = v.patch;
}

// The quick open: the axis count and the type id only. 0, or the type query's failure.
uint16_t quick_open(uint16_t connect_no) {
    ControllerInfo& info = controller_info(connect_no);
    info.m_wCoordCount = 0;
    // A failed count query leaves the count the link learnt when it opened.
    int32_t axes = record_of(connect_no).m_byCtrlAxisNum.load(std::memory_order_relaxed);
    get_total_axes(connect_no, &axes);
    set_total_axes(info, static_cast<uint32_t>(axes));
    // not sent: host state kept for this connection
    info.m_wLocalAxes = static_cast<uint16_t>(axes);
    info.m_wNetAxes = 0;
    int32_t type_word = 0;
    const int32_t status = ctrlcmd::QXTOB_System_GetTypeWord(connect_no, &type_word);
    if (status != kOk) return to_status(status);
    // not sent: host state kept for this connection
    info.m_nTypeId = type_word & 0xFFFF;
    info.m_bBusyRetry = 0;
    info.m_dwFirmwareDate = 0;
    info.m_wTotalInputs = 64;
    info.m_wTotalOutputs = 64;
    info.m_wInputPorts = 2;
    info.m_wOutputPorts = 2;
    return kOk;
}

// The placeholders of a full open before the probe replaces them.
void set_open_defaults(ControllerInfo& info) {
    info.m_wCoordCount = 8;
    set_total_axes(info, 6);
    info.m_nTypeId = 0x955;
    info.m_bBusyRetry = 0;
    info.m_dwFirmwareDate = 0;
}

enum class InitForm { kPlain, kEx };

// The open sequence shared by both init exports. `quick_failure` tells the caller that the quick
// open failed after the link opened (that failure is returned without a log line).
uint16_t open_controller(InitForm form, uint16_t connect_no, uint32_t flags, const char* link_text, uint32_t baud_rate,
                         int32_t byte_size, int32_t parity, int32_t stop_bits, bool* quick_failure) {
    const uint16_t status = link::ModbusMConnect_OpenController(flags, link_text, static_cast<int32_t>(baud_rate),
                                                                byte_size, parity, stop_bits, connect_no);
    if (status != kOk) return status;

    open_ctrl_mutex();
    if (form == InitForm::kEx) ctrlcmd::ext_probe(connect_no);
    ControllerInfo& info = controller_info(connect_no);
    // A connection whose link failed still counts until it is closed; opening it again does not
    // count it twice.
    if (info.m_byConnectType == 0) ++g_nCtrlOpenCount;
    // not sent: host state kept for this connection
    info.m_byConnectType = static_cast<uint8_t>(flags & link::kOpenLinkTypeMask);
    // Pack entries and FIFO records queued for the controller that had this number before; also
    // when a quick open then fails, since its link stays open.
    reset_list_state(connect_no);

    if (form == InitForm::kPlain && (flags & kQuickOpen) != 0) {
        const uint16_t quick = quick_open(connect_no);
        if (quick != kOk) {
            *quick_failure = true;
            return quick;
        }
    } else {
        set_open_defaults(info);
        if ((flags & link::kOpenNoProbe) == 0) {
            if (form == InitForm::kPlain) ctrlcmd::ext_probe(connect_no);
            probe_controller_info(connect_no);
            // The summary of what the probe learnt goes only to a log that records every call.
            if (call_log_wanted(kOk)) {
                if (form == InitForm::kPlain)
                    link::write_controller_log(
                        "%s,L:%u,tob_board_init:ConnectNo:%d,TotalAxisNum:%d, TotalInNum:%d, TotalInPortNum:%d,"
                        "TotalOutNum:%d,TotalOutPortNum:%d,TotalAxisNumNet:%d,TotalLinerNum:%d\r\n",
                        kCallLogSource, static_cast<unsigned>(__LINE__), connect_no, info.m_wTotalAxes,
                        info.m_wTotalInputs, info.m_wInputPorts, info.m_wTotalOutputs, info.m_wOutputPorts,
                        info.m_wNetAxes, info.m_wCoordCount);
                else
                    link::write_controller_log(
                        "%s,L:%u,tob_board_init_ex:ConnectNo:%d,TotalAxisNum:%d, TotalInNum:%d, TotalInPortNum:%d,"
                        "TotalOutNum:%d,TotalOutPortNum:%d,TotalLinerNum:%d\r\n",
                        kCallLogSource, static_cast<unsigned>(__LINE__), connect_no, info.m_wTotalAxes,
                        info.m_wTotalInputs, info.m_wInputPorts, info.m_wTotalOutputs, info.m_wOutputPorts,
                        info.m_wCoordCount);
            }
        }
    }
    store_firmware_version(connect_no);
    return kOk;
}

// A restart command: the controller drops the link, so the connection is closed after it
// whatever it answered.
template <class Restart>
uint16_t restart_and_close(uint16_t connect_no, const Restart& restart) {
    const uint16_t status = to_status(restart(connect_no));
    board_close(connect_no);
    return status;
}

}  // namespace

// --- open and close ------------------------------------------------------------------------------

MH_API uint16_t tob_board_init(uint16_t ConnectNo, uint16_t type, const char* pconnectstring, uint32_t dwBaudRate) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    mh::link::ctrl_log_load_config();
    bool quick_failure = false;
    const uint16_t status = open_controller(InitForm::kPlain, ConnectNo, type, pconnectstring, dwBaudRate,
                                            kDefaultByteSize, kDefaultParity, kOneStopBit, &quick_failure);
    if (quick_failure) return status;
    const std::string text = log_text(pconnectstring, mh::link::kLinkTextBytes);
    TOB_CALL_LOG(status, "tob_board_init:ConnectNo:%d,type:%d, pconnectstring:%s,dwBaudRate:%d", ConnectNo, type,
                 text.c_str(), static_cast<int32_t>(dwBaudRate));
    return status;
}

MH_API uint16_t tob_board_init_ex(uint16_t ConnectNo, uint16_t type, const char* pconnectstring, uint32_t dwBaudRate,
                                  uint32_t dwByteSize, uint32_t dwParity, uint32_t dwStopBits) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    mh::link::ctrl_log_load_config();
    bool quick_failure = false;
    const int32_t stop_bits = dwStopBits == 2 ? kTwoStopBits : kOneStopBit;
    const uint16_t status =
        open_controller(InitForm::kEx, ConnectNo, type, pconnectstring, dwBaudRate, static_cast<int32_t>(dwByteSize),
                        static_cast<int32_t>(dwParity), stop_bits, &quick_failure);
    const std::string text = log_text(pconnectstring, mh::link::kLinkTextBytes);
    TOB_CALL_LOG(status,
                 "tob_board_init_ex:ConnectNo:%d,type:%d, pconnectstring:%s,dwBaudRate:%d,dwByteSize:%d,"
                 "dwParity:%d,dwStopBits:%d",
                 ConnectNo, type, text.c_str(), static_cast<int32_t>(dwBaudRate), static_cast<int32_t>(dwByteSize),
                 static_cast<int32_t>(dwParity), static_cast<int32_t>(dwStopBits));
    return status;
}

uint16_t board_close(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) {
        // Refused, and logged like any failure.
        TOB_CALL_LOG(kNotOpen, "tob_board_close:ConnectNo:%d", ConnectNo);
        return kNotOpen;
    }
    uint16_t status = kNotOpen;
    mh::link::ModbusMConnect& record = mh::link::g_aModbusMConnect[ConnectNo];
    if (record.IsOpen()) status = kOk;
    // Also when the link closed itself: a link thread that closed its record after a send error
    // could not join itself, and is joined here (the close of a closed record sends nothing).
    mh::link::ModbusMConnect_Close(&record);
    // A link that failed has closed its record already; the connection still counts as open
    // here until the application closes it.
    ControllerInfo& info = controller_info(ConnectNo);
    if (info.m_byConnectType != 0) {
        info.m_byConnectType = 0;
        --g_nCtrlOpenCount;
    }
    TOB_CALL_LOG(status, "tob_board_close:ConnectNo:%d", ConnectNo);
    return kOk;
}

MH_API uint16_t tob_board_close(uint16_t ConnectNo) { return board_close(ConnectNo); }

MH_API uint16_t tob_board_reset(uint16_t ConnectNo) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? restart_and_close(ConnectNo, ctrlcmd::QXTOB_System_BoardReset) : kNotOpen;
    TOB_CALL_LOG(status, "tob_board_reset:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_soft_reset(uint16_t ConnectNo) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? restart_and_close(ConnectNo, ctrlcmd::QXTOB_System_SoftReset) : kNotOpen;
    TOB_CALL_LOG(status, "tob_soft_reset:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t fexs_reset_canopen(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    int32_t status = ctrlcmd::QXTOB_Fieldbus_Reset(ConnectNo, ctrlcmd::kBusCanopen);
    // Controllers without the bus reset restart as a whole.
    if (status == ctrlcmd::kUnknownCommand) status = ctrlcmd::QXTOB_System_SoftReset(ConnectNo);
    return to_status(status);
}

MH_API uint16_t fexs_reset_etc(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Fieldbus_Reset(ConnectNo, ctrlcmd::kBusEthercat));
}

MH_API uint16_t fexs_reset_rtex(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Fieldbus_Reset(ConnectNo, ctrlcmd::kBusRtex));
}

MH_API uint16_t tob_get_connect_status(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) return 0;
    mh::link::ModbusMConnect& record = mh::link::g_aModbusMConnect[ConnectNo];
    if (record.IsOpen() && record.m_nTcpPort.load(std::memory_order_relaxed) == mh::link::kControllerTcpPort) {
        // A link that has gone finds out here: a failed send closes the record.
        uint8_t axes = 0;
        ctrlcmd::QXTOB_System_GetAxisCount(ConnectNo, ctrlcmd::kOwnAxes, &axes);
    }
    return record.IsOpen() ? 1 : 0;
}

MH_API uint16_t tob_set_connect_debug_time(uint16_t ConnectNo, uint32_t time) {
    // The controller does not answer the keep-alive.
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_System_SendKeepAlive(ConnectNo, time)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_set_connect_debug_time:ConnectNo:%d,time:%d", ConnectNo, static_cast<int32_t>(time));
    return status;
}

// --- identity and counts ---------------------------------------------------------------------------

MH_API uint16_t tob_get_CardInfList(int16_t* count, uint32_t* CardIdList, uint16_t* ConnectTypeList) {
    if (count == nullptr || CardIdList == nullptr || ConnectTypeList == nullptr) return kBadArgument;
    int32_t found = 0;
    for (uint16_t no = 0; no < kControllerCount; ++no) {
        const ControllerInfo& info = controller_info(no);
        if (info.m_byConnectType == 0) continue;
        // not sent: the card list handed back to the caller
        CardIdList[found] = static_cast<uint32_t>(info.m_nTypeId & 0xFFFF) | static_cast<uint32_t>(info.m_nBusKind)
                                                                                 << 16;
        ConnectTypeList[found] = info.m_byConnectType;
        ++found;
    }
    g_nCtrlOpenCount = found;
    // not sent: a count handed back to the caller
    *count = static_cast<int16_t>(found);
    return kOk;
}

MH_API uint16_t tob_get_card_version(uint16_t ConnectNo, int32_t* version) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (version == nullptr) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_System_GetHardwareVersion(ConnectNo, version));
    TOB_CALL_LOG(status, "tob_get_card_version:ConnectNo:%d,version:%d", ConnectNo, version != nullptr ? *version : 0);
    return status;
}

MH_API uint16_t tob_get_card_soft_version(uint16_t ConnectNo, int32_t* FirmID, int32_t* SubFirmID) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (FirmID == nullptr || SubFirmID == nullptr) {
        status = kBadArgument;
    } else {
        // The firmware date's own failure is not reported; the type query decides.
        ctrlcmd::QXTOB_System_GetFirmwareDate(ConnectNo, SubFirmID);
        int32_t t = 0;
        status = to_status(ctrlcmd::QXTOB_System_GetTypeWord(ConnectNo, &t));
        if (status == kOk) *FirmID = ctrlcmd::firmware_id_of(t);
    }
    TOB_CALL_LOG(status, "tob_get_card_soft_version:ConnectNo:%d,FirmID:0x%x,SubFirmID=%d", ConnectNo,
                 FirmID != nullptr ? static_cast<uint32_t>(*FirmID) : 0u, SubFirmID != nullptr ? *SubFirmID : 0);
    return status;
}

MH_API uint16_t tob_get_release_version(uint16_t ConnectNo, char* ReleaseVersion) {
    uint16_t status;
    std::string shown;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (ReleaseVersion == nullptr) {
        status = kBadArgument;
    } else {
        char text[ctrlcmd::kReleaseTextSize] = {};
        status = to_status(ctrlcmd::QXTOB_System_GetReleaseText(ConnectNo, reinterpret_cast<uint8_t*>(text)));
        if (status != kOk) std::memset(text, 0, sizeof text);
        // A text that fills all 100 bytes keeps 99 characters and its terminator.
        text[ctrlcmd::kReleaseTextSize - 1] = 0;
        // Only the text and its terminator: a caller's buffer sized for a short text is not overrun.
        // not a reply: a text copied to the caller
        std::memcpy(ReleaseVersion, text, std::strlen(text) + 1);
        shown = log_text(text, ctrlcmd::kReleaseTextSize);
    }
    TOB_CALL_LOG(status, "tob_get_release_version:ConnectNo:%d,ReleaseVersion:%s", ConnectNo, shown.c_str());
    return status;
}

MH_API uint16_t tob_get_card_lib_version(uint32_t* version) {
    if (version == nullptr) return kBadArgument;
    *version = kLibraryVersion;
    return kOk;
}

MH_API uint16_t tob_get_total_liners(uint16_t ConnectNo, int32_t* count) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (count == nullptr) {
        status = kBadArgument;
    } else {
        uint8_t liners = 0;
        // A controller that cannot be asked counts as having two coordinate systems.
        *count = ctrlcmd::QXTOB_System_GetTotalLiners(ConnectNo, &liners) == kOk ? liners : 2;
        status = kOk;
    }
    TOB_CALL_LOG(status, "tob_get_total_liners:ConnectNo:%d,count:%d", ConnectNo, count != nullptr ? *count : 0);
    return status;
}

uint16_t get_total_axes(uint16_t ConnectNo, int32_t* count) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (count == nullptr) return kBadArgument;
    uint8_t axes = 0;
    const int32_t status = ctrlcmd::QXTOB_System_GetAxisCount(ConnectNo, ctrlcmd::kOwnAxes, &axes);
    if (status == kOk) *count = axes;
    return to_status(status);
}

MH_API uint16_t tob_get_total_axes(uint16_t ConnectNo, int32_t* count) { return get_total_axes(ConnectNo, count); }

namespace {

// The bus axes: command 1000; on older firmware, which does not know it (17), the axes beyond
// the controller's own (command 76). A count that cannot be read ends the call with its status,
// `count` left alone: the net variable alone is no count of the bus. The net axes variable is
// added when it reads with 1 to 31 values, and its read's status is the result: a controller
// without the variable still gets the command's count. A reply short of what it carries gives 18
// with `count` left alone.
uint16_t bus_axis_count(uint16_t ConnectNo, int32_t* count) {
    uint16_t bus_axes = 0;
    const uint16_t bus_status = to_status(ctrlcmd::QXTOB_Fieldbus_GetAxisCount(ConnectNo, &bus_axes));
    int32_t axes = 0;
    if (bus_status == kOk) {
        axes = bus_axes;
    } else if (bus_status == ctrlcmd::kUnknownCommand) {
        uint8_t extra = 0;
        const uint16_t older = to_status(ctrlcmd::QXTOB_System_GetAxisCount(ConnectNo, ctrlcmd::kExtraAxes, &extra));
        if (older != kOk) return older;
        axes = extra;
    } else {
        return bus_status;
    }
    const FirstVar net = first_var(ConnectNo, "g_AxisNumNet", 31);
    if (net.status == kShortReply) return net.status;
    // not sent: a count read from the controller, handed to the caller
    if (net.value) axes = platform::saturating_trunc<int32_t>(axes + *net.value);
    *count = axes;
    return net.status;
}

// The bus IO counts: command 1002 (both 0 when it fails); on older firmware (17) the count
// parameters beyond the controller's own IO, which make the call succeed once the output count
// read. Each given count then gets its net variable added when that reads with 1 to 1023
// values. A reply short of what it carries gives 18 with both counts left alone.
uint16_t bus_io_counts(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut) {
    uint16_t bus_counts[2] = {};
    uint16_t status = to_status(ctrlcmd::QXTOB_Fieldbus_GetIoCounts(ConnectNo, &bus_counts[0], &bus_counts[1]));
    if (status == kShortReply) return status;
    const bool unknown = status == ctrlcmd::kUnknownCommand;
    const struct {
        uint16_t* out;
        uint16_t param;
        const char* variable;
        uint16_t bus;
    } sides[2] = {{TotalIn, param::kInputCount, "g_InputNumNet", bus_counts[0]},
                  {TotalOut, param::kOutputCount, "g_OutputNumNet", bus_counts[1]}};
    uint16_t counts[2] = {};
    for (size_t i = 0; i < 2; ++i) {
        const auto& side = sides[i];
        if (side.out == nullptr) continue;
        // Older firmware keeps the bus IO counts as the parameters beyond its own IO.
        uint16_t value = unknown ? read_count_param(ConnectNo, side.param, kExtraIndex) : side.bus;
        // The fallback's count is an answer: the call succeeds once it is readable.
        if (unknown && side.out == TotalOut && value != kUnreadCount) status = kOk;
        if (value == kUnreadCount) value = 0;
        const FirstVar net = first_var(ConnectNo, side.variable, 1023);
        if (net.status == kShortReply) return net.status;
        // not sent: a count read from the controller, handed to the caller
        if (net.value) value = platform::saturating_trunc<uint16_t>(value + *net.value);
        counts[i] = value;
    }
    for (size_t i = 0; i < 2; ++i)
        if (sides[i].out != nullptr) *sides[i].out = counts[i];
    return status;
}

}  // namespace

uint16_t bus_get_total_axes(uint16_t ConnectNo, int32_t* count) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (count == nullptr) {
        status = kBadArgument;
    } else {
        status = bus_axis_count(ConnectNo, count);
    }
    TOB_CALL_LOG(status, "fexs_get_total_axes:ConnectNo:%d,count:%d", ConnectNo, count != nullptr ? *count : 0);
    return status;
}

MH_API uint16_t fexs_get_total_axes(uint16_t ConnectNo, int32_t* count) { return bus_get_total_axes(ConnectNo, count); }

uint16_t bus_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut) {
    const uint16_t status = connect_no_valid(ConnectNo) ? bus_io_counts(ConnectNo, TotalIn, TotalOut) : kNotOpen;
    TOB_CALL_LOG(status, "fexs_get_total_ionum:ConnectNo:%d,TotalIn:%d,TotalOut:%d", ConnectNo,
                 TotalIn != nullptr ? *TotalIn : 0, TotalOut != nullptr ? *TotalOut : 0);
    return status;
}

MH_API uint16_t fexs_get_total_ionum(uint16_t ConnectNo, uint16_t* TotalIn, uint16_t* TotalOut) {
    if (connect_no_valid(ConnectNo) && !all_given(TotalIn, TotalOut)) return kBadArgument;
    return bus_get_total_ionum(ConnectNo, TotalIn, TotalOut);
}

// --- the controller's own network and serial settings ---------------------------------------------

MH_API uint16_t tob_set_ipaddr(uint16_t ConnectNo, const char* ipaddr) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        // A missing text, or one longer than a request holds, is refused with 2.
        status = to_status(ctrlcmd::QXTOB_System_SetIpAddr(ConnectNo, ipaddr));
    }
    const std::string shown = log_text(ipaddr, 64);
    TOB_CALL_LOG(status, "tob_set_ipaddr:ConnectNo:%d,ipaddr:%s", ConnectNo, shown.c_str());
    return status;
}

MH_API uint16_t tob_get_ipaddr(uint16_t ConnectNo, char* ipaddr) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (ipaddr == nullptr) {
        status = kBadArgument;
    } else {
        uint8_t text[ctrlcmd::kIpAddrSize] = {};
        status = to_status(ctrlcmd::QXTOB_System_GetIpAddr(ConnectNo, text));
        if (status == kOk) {
            text[ctrlcmd::kIpAddrSize - 1] = 0;
            // not a reply: a text copied to the caller
            std::memcpy(ipaddr, text, sizeof text);
        }
    }
    const std::string shown = status == kOk ? log_text(ipaddr, ctrlcmd::kIpAddrSize) : "";
    TOB_CALL_LOG(status, "tob_get_ipaddr:ConnectNo:%d,ipaddr:%s", ConnectNo, shown.c_str());
    return status;
}

MH_API uint16_t tob_set_com(uint16_t ConnectNo, uint16_t com, uint32_t baudrate, uint16_t data_bits, uint16_t parity,
                            uint16_t stop_bits) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        status = to_status(ctrlcmd::QXTOB_System_SetCom(ConnectNo, com, baudrate, data_bits, parity, stop_bits));
    }
    TOB_CALL_LOG(status, "tob_set_com:ConnectNo:%d,com:%d,baudrate:%d,data_bits:%d,parity:%d,stop_bits:%d", ConnectNo,
                 com, static_cast<int32_t>(baudrate), data_bits, parity, stop_bits);
    return status;
}

MH_API uint16_t tob_get_com(uint16_t ConnectNo, uint16_t com, int32_t* baudrate, uint16_t* data_bits, uint16_t* parity,
                            uint16_t* stop_bits) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (baudrate == nullptr || data_bits == nullptr || parity == nullptr || stop_bits == nullptr) {
        status = kBadArgument;
    } else {
        uint32_t values[4] = {};
        uint32_t n = 0;
        status = to_status(ctrlcmd::QXTOB_System_GetCom(ConnectNo, com, values, &n));
        // All four settings or none: a list that carries fewer is short.
        if (status == kOk && n < 4) status = to_status(ctrlcmd::kBadReplyLength);
        if (status == kOk) {
            *baudrate = static_cast<int32_t>(values[0]);
            // not sent: a value read from the reply, handed to the caller
            *data_bits = static_cast<uint16_t>(values[1]);
            // not sent: a value read from the reply, handed to the caller
            *parity = static_cast<uint16_t>(values[2]);
            // not sent: a value read from the reply, handed to the caller
            *stop_bits = static_cast<uint16_t>(values[3]);
        }
    }
    TOB_CALL_LOG(status, "tob_get_com:ConnectNo:%d,com:%d,baudrate:%d,data_bits:%d,parity:%d,stop_bits:%d", ConnectNo,
                 com, baudrate != nullptr ? *baudrate : 0, data_bits != nullptr ? *data_bits : 0,
                 parity != nullptr ? *parity : 0, stop_bits != nullptr ? *stop_bits : 0);
    return status;
}

MH_API uint16_t tob_format_flash(uint16_t ConnectNo) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        // Formatting takes the controller a while: this one command may take 20 s.
        mh::link::ModbusMConnect& record = mh::link::g_aModbusMConnect[ConnectNo];
        const int32_t saved = record.m_nReplyTimeoutMs.exchange(kFormatFlashTimeoutMs);
        status = to_status(ctrlcmd::QXTOB_System_FormatFlash(ConnectNo));
        record.m_nReplyTimeoutMs = saved;
    }
    TOB_CALL_LOG(status, "tob_format_flash:ConnectNo:%d", ConnectNo);
    return status;
}

}  // namespace mh::ctrlapi
