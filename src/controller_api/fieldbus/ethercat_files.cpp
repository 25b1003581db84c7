// The EtherCAT configuration files written from a live scan of port 2: the network information
// file (ENI, XML) and the mapping file (INI) that places the logical axes, digital IO and analog
// channels of the controller and of every known slave. Slaves are known by the device table,
// which the first generation of a connection fills from the application's description file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/fieldbus/device_table.h"
#include "controller_api/internal_calls.h"
#include "controller_commands/bus.h"
#include "controller_commands/file_transfer.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "motionhost/fexs.h"
#include "motionhost/tob.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"

namespace mh::ctrlapi {

namespace {

constexpr uint16_t kScanPort = 2;
constexpr uint32_t kScanSlavesMax = 128;
constexpr uint16_t kNoEniFile = 0xFFFF;
constexpr uint16_t kCannotWrite = 0xFFFE;
constexpr uint16_t kDownloadFileType = 200;
constexpr uint16_t kPdoOutputs = 1;
constexpr uint16_t kPdoInputs = 0;
constexpr int32_t kOwnMap = 3;   // "ft" of the controller's own maps
constexpr int32_t kBusMap = 1;   // "ft" of a bus slave's maps
constexpr int32_t kBusPort = 2;  // "fc" of a bus slave's maps

bool path_ok(const char* path) { return ctrlcmd::local_path_fits(path); }

// One slave of the scan: the fields the generators read of its 24-byte record.
struct Slave {
    uint32_t vendor;
    uint32_t product;
    uint32_t revision;
    int32_t station;  // the address both files name the slave by
};

// The scan of port 2: at most 128 slaves (a scan short of the slaves it counts gives 18).
uint16_t scan(uint16_t ConnectNo, std::vector<Slave>& slaves, uint16_t* announced) {
    ctrlcmd::BusScanSlave records[kScanSlavesMax] = {};
    uint32_t n = 0;
    const uint16_t status =
        to_status(ctrlcmd::QXTOB_Bus_ScanSlaves(ConnectNo, kScanPort, records, kScanSlavesMax, &n, announced));
    if (status != kOk) return status;
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t raw = records[i].station;
        // Station addresses count from 1000.
        const int32_t station = raw < 1001 ? raw + 1000 : raw;
        slaves.push_back({records[i].vendor, records[i].product, records[i].revision, station});
    }
    return kOk;
}

// The description file once per connection, under the table's lock held by the caller. No file
// (null) loads nothing, like a file that cannot be read, and still counts as the load.
void load_table_once(const char* DeviceFile) {
    if (g_bDeviceTableLoaded.load() != 0) return;
    if (DeviceFile != nullptr) load_device_file(platform::local_absolute_path(DeviceFile).c_str());
    g_bDeviceTableLoaded.store(1);
}

std::string xml_escaped(const char* text) {
    std::string out;
    for (const char* p = text; *p != 0; ++p) {
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += *p;
        }
    }
    return out;
}

template <class... A>
void append_format(std::string& out, const char* fmt, A... args) {
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    if (n <= 0) return;
    std::string piece(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(piece.data(), piece.size(), fmt, args...);
    piece.resize(static_cast<size_t>(n));
    out += piece;
}

constexpr char kEniHead[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r"
    "<Config>\r"
    "  <Info>\r"
    "    <EniFileName>ENI/eni.xml</EniFileName>\r"
    "    <FileFormatVersion>1.1</FileFormatVersion>\r"
    "  </Info>\r"
    "  <Master Name=\"Class-A Master\">\r"
    "    <CycleTime>1000</CycleTime>\r"
    "    <Dc Mode=\"BusShift\" SyncWindowMonitoring=\"1\" SystemTime64Bit=\"0\" />\r"
    "  </Master> \r"
    "  <Slaves>\r";

std::string eni_text(const std::vector<Slave>& slaves) {
    std::string out = kEniHead;
    for (const Slave& s : slaves) {
        const DeviceTableEntry* device = find_device(static_cast<int32_t>(s.vendor), static_cast<int32_t>(s.product));
        const std::string name = xml_escaped(device != nullptr ? device->m_szName : "UnKnown");
        append_format(out, "\t<Slave Name=\"Slave_%d [%s]\" PhysAddr=\"%d\">\r", s.station, name.c_str(), s.station);
        append_format(out,
                      "      <Description>\r        <VendorId>%d</VendorId>\r        <ProductCode>#x%x</ProductCode>\r"
                      "        <RevisionNo>#x%x</RevisionNo>\r      </Description>\r",
                      static_cast<int>(s.vendor), s.product, s.revision);
        if (s.station > 1001)
            append_format(out,
                          "\t  <PreviousPort>\r        <PhysAddr>%d</PhysAddr>\r        <Port>B</Port>\r"
                          "\t  </PreviousPort>\r",
                          s.station - 1);
        out += "    </Slave>\r";
    }
    out += "\t</Slaves>\r</Config>";
    return out;
}

// The keys of the mapping file, gathered in write order and written at the end (also after a
// failure part-way, so the sections before it stay).
class MapWriter {
public:
    void put(const std::string& section, const char* key, int32_t value) {
        entries_.push_back({section, key, std::to_string(value)});
    }
    bool flush(const char* path) const {
        if (entries_.empty()) return true;
        const std::string host = platform::local_absolute_path(path);
        return !host.empty() && platform::ini::write_strings(host, entries_);
    }

private:
    std::vector<platform::ini::KeyValue> entries_;
};

constexpr char kEtcMap[] = "STRUCT_ETC_MAP";
constexpr char kAxisMap[] = "STRUCT_BUS_AXIS_MAP";
constexpr char kOutMap[] = "STRUCT_BUS_OUTIO_MAP";
constexpr char kInMap[] = "STRUCT_BUS_INIO_MAP";
constexpr char kDacMap[] = "STRUCT_BUS_DAC_MAP";
constexpr char kAdcMap[] = "STRUCT_BUS_ADC_MAP";

// One IO or analog map n: its number, the map kind ("ft"), the port ("fc"), input or output, the
// station ("sa") and the bit offset ("o").
void io_map(MapWriter& w, const char* kind, int32_t n, const char* number_key, const char* input_key, int32_t input,
            int32_t ft, int32_t fc, int32_t station, int32_t offset) {
    const std::string s = numbered(kind, n);
    w.put(s, number_key, n);
    w.put(s, "ft", ft);
    w.put(s, "fc", fc);
    w.put(s, input_key, input);
    w.put(s, "sa", station);
    w.put(s, "o", offset);
}

// A map of the controller's own IO or analog channel i.
void own_io(MapWriter& w, const char* kind, int32_t i, int32_t input) {
    io_map(w, kind, i, "iib", "it", input, kOwnMap, 0, 0, i);
}

// The running numbers of the slaves' maps (16-bit, as the controller reads them).
struct Counters {
    int32_t axes, ad, da, outputs, inputs;
};

// Adds one slave's counts; false when a number would pass 65535.
bool advance(Counters& c, const DeviceTableEntry& d) {
    const auto add = [](int32_t& n, int32_t by) {
        const int64_t next = int64_t{n} + (by > 0 ? by : 0);
        if (next > 0xFFFF) return false;
        n = static_cast<int32_t>(next);
        return true;
    };
    return add(c.axes, d.m_nMaxAxisNum) && add(c.ad, d.m_nMaxADInput) && add(c.da, d.m_nMaxDAOutput) &&
           add(c.outputs, d.m_nMaxOutput) && add(c.inputs, d.m_nMaxInput);
}

uint16_t bit_offset(uint16_t ConnectNo, int32_t station, int32_t map, uint16_t type, int32_t* offset) {
    return bus_get_pdo_bitoffset(ConnectNo, kScanPort, mh::wire::low_bits<16>(station), map_index(map),
                                 map_sub_index(map), type, offset);
}

// A bit offset the controller answered, plus the channel, in 32-bit arithmetic that wraps (an
// offset near the top of the range is no overflow).
int32_t offset_plus(int32_t off, int32_t channel) {
    return static_cast<int32_t>(static_cast<uint32_t>(off) + static_cast<uint32_t>(channel));
}

// The maps of one known slave at station a.
uint16_t slave_maps(MapWriter& w, uint16_t ConnectNo, const DeviceTableEntry& d, int32_t a, const Counters& before) {
    for (int32_t j = 0; j < d.m_nMaxAxisNum; ++j) {
        const int32_t n = before.axes + j;
        const std::string s = numbered(kAxisMap, n);
        w.put(s, "aib", n);
        w.put(s, "ft", kBusMap);
        w.put(s, "fc", kBusPort);
        w.put(s, "sa", a);
        w.put(s, "ssa", j);
    }
    const auto digital = [&](const char* kind, int32_t count, int32_t first, int32_t map, uint16_t type,
                             int32_t input) -> uint16_t {
        if (count <= 0) return kOk;
        int32_t off = 0;
        const uint16_t status = bit_offset(ConnectNo, a, map, type, &off);
        if (status != kOk) return status;
        for (int32_t j = 0; j < count; ++j)
            io_map(w, kind, first + j, "iib", "it", input, kBusMap, kBusPort, a, offset_plus(off, j));
        return kOk;
    };
    const auto analog = [&](const char* kind, int32_t count, int32_t first, const int32_t* maps, uint16_t type,
                            int32_t input) -> uint16_t {
        for (int32_t k = 0; k < std::min(count, kDeviceMaps); ++k) {
            int32_t off = 0;
            const uint16_t status = bit_offset(ConnectNo, a, maps[k], type, &off);
            if (status != kOk) return status;
            io_map(w, kind, first + k, "aib", "at", input, kBusMap, kBusPort, a, offset_plus(off, k));
        }
        return kOk;
    };
    uint16_t status = digital(kOutMap, d.m_nMaxOutput, before.outputs, d.m_anOutputMap[0], kPdoOutputs, 0);
    if (status == kOk) status = digital(kInMap, d.m_nMaxInput, before.inputs, d.m_anInputMap[0], kPdoInputs, 1);
    if (status == kOk) status = analog(kDacMap, d.m_nMaxDAOutput, before.da, d.m_anDAOutputMap, kPdoOutputs, 0);
    if (status == kOk) status = analog(kAdcMap, d.m_nMaxADInput, before.ad, d.m_anADInputMap, kPdoInputs, 1);
    return status;
}

uint16_t mapping(MapWriter& w, uint16_t ConnectNo, const char* DeviceFile, const char* DownloadFile) {
    std::vector<Slave> slaves;
    uint16_t announced = 0;
    uint16_t status = scan(ConnectNo, slaves, &announced);
    if (status != kOk) return status;
    if (DownloadFile != nullptr) {
        status = download_file(ConnectNo, DownloadFile, "", kDownloadFileType);
        if (status != kOk) return status;
    }
    int32_t probe = 0;
    status = bus_get_pdo_bitoffset(ConnectNo, kScanPort, 0, 0, 0, 0, &probe);
    if (status != kOk) return status;
    load_table_once(DeviceFile);

    w.put(kEtcMap, "fw", 0);
    w.put(kEtcMap, "ts", announced);
    w.put(kEtcMap, "tri", 0);
    w.put(kEtcMap, "tro", 0);

    int32_t a0 = 0;
    status = get_total_axes(ConnectNo, &a0);
    if (status != kOk) return status;
    for (int32_t i = 0; i < a0; ++i) {
        const std::string s = numbered(kAxisMap, i);
        w.put(s, "aib", i);
        w.put(s, "ft", kOwnMap);
        w.put(s, "fc", 0);
        w.put(s, "sa", 0);
        w.put(s, "ssa", 0);
    }
    uint32_t i0 = 0, o0 = 0;
    status = to_status(ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kInputCount, 0, &i0));
    if (status == kOk) status = to_status(ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kOutputCount, 0, &o0));
    if (status != kOk) return status;
    // not sent: a value read from the reply, handed to the caller
    const int32_t inputs = static_cast<uint16_t>(i0);
    // not sent: a value read from the reply, handed to the caller
    const int32_t outputs = static_cast<uint16_t>(o0);
    for (int32_t i = 0; i < outputs; ++i) own_io(w, kOutMap, i, 0);
    for (int32_t i = 0; i < inputs; ++i) own_io(w, kInMap, i, 1);
    uint16_t analog[2] = {};
    status = to_status(ctrlcmd::QXTOB_Bus_GetAnalogCounts(ConnectNo, 0, &analog[0], &analog[1]));
    if (status != kOk) return status;
    for (int32_t i = 0; i < analog[1]; ++i) own_io(w, kDacMap, i, 0);
    for (int32_t i = 0; i < analog[0]; ++i) own_io(w, kAdcMap, i, 1);

    // Each kind of map continues after the controller's own: the slaves' output sections after the
    // O0 own output sections, their input sections after the I0 own input sections, so no slave map
    // overwrites one of the controller's.
    Counters c{a0, analog[0], analog[1], outputs, inputs};
    for (const Slave& s : slaves) {
        const DeviceTableEntry* d = find_device(static_cast<int32_t>(s.vendor), static_cast<int32_t>(s.product));
        if (d == nullptr) continue;
        const Counters before = c;
        if (!advance(c, *d)) return kBadArgument;
        w.put(kEtcMap, "ta", c.axes);
        // "ti" is written twice, the input-section counter and then the output-section counter:
        // the controller reads the value that stays, and there is no key "to".
        w.put(kEtcMap, "ti", c.inputs);
        w.put(kEtcMap, "ti", c.outputs);
        w.put(kEtcMap, "tai", c.ad);
        w.put(kEtcMap, "tao", c.da);
        status = slave_maps(w, ConnectNo, *d, s.station, before);
        if (status != kOk) return status;
    }
    return kOk;
}

}  // namespace

MH_API uint16_t fexs_load_device_info_list(const char* DeviceFile) {
    if (!path_ok(DeviceFile)) return kBadArgument;
    std::lock_guard lock(device_table_mutex());
    load_device_file(platform::local_absolute_path(DeviceFile).c_str());
    return kOk;
}

MH_API uint16_t fexs_generate_eni_config_file(uint16_t ConnectNo, const char* DeviceFile, const char* EniFile) {
    if (!path_ok(DeviceFile)) return kBadArgument;
    if (EniFile == nullptr) return kNoEniFile;
    if (!path_ok(EniFile)) return kBadArgument;
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    std::vector<Slave> slaves;
    uint16_t announced = 0;
    const uint16_t status = scan(ConnectNo, slaves, &announced);
    if (status != kOk) return status;
    std::string text;
    {
        std::lock_guard lock(device_table_mutex());
        load_table_once(DeviceFile);
        text = eni_text(slaves);
    }
    return platform::write_local_file(EniFile, text.data(), text.size()) == platform::LocalFile::kOk ? kOk
                                                                                                     : kCannotWrite;
}

MH_API uint16_t fexs_generate_ecat_config_file(uint16_t ConnectNo, const char* DeviceFile, const char* DownloadFile,
                                               const char* MapFile) {
    // The description file is read only by the first generation of a connection, so it may be null.
    if ((DeviceFile != nullptr && !path_ok(DeviceFile)) || !path_ok(MapFile) ||
        (DownloadFile != nullptr && !path_ok(DownloadFile)))
        return kBadArgument;
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    MapWriter w;
    uint16_t status;
    {
        std::lock_guard lock(device_table_mutex());
        status = mapping(w, ConnectNo, DeviceFile, DownloadFile);
    }
    const bool written = w.flush(MapFile);
    if (status != kOk) return status;
    return written ? kOk : kCannotWrite;
}

uint16_t bus_get_pdo_bitoffset(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeId, uint16_t Index, uint16_t SubIndex,
                               uint16_t PdoType, int32_t* BitOffset) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        // Refused, and logged like any failure; the offset is left as it was.
        status = kNotOpen;
    } else {
        uint32_t offset = 0;
        status = to_status(
            ctrlcmd::QXTOB_Bus_GetPdoBitOffset(ConnectNo, PortNum, NodeId, Index, SubIndex, PdoType, &offset));
        if (status == kOk && BitOffset != nullptr) *BitOffset = static_cast<int32_t>(offset);
    }
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,PortNum:%d, NodeId:%d, Index:%d, SubIndex:%d, PdoType:%d, BitOffset:%d",
                 "fexs_get_pdo_bitoffset", ConnectNo, PortNum, NodeId, Index, SubIndex, PdoType,
                 BitOffset != nullptr ? *BitOffset : 0);
    return status;
}

MH_API uint16_t fexs_get_pdo_bitoffset(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeId, uint16_t Index,
                                       uint16_t SubIndex, uint16_t PdoType, int32_t* BitOffset) {
    return bus_get_pdo_bitoffset(ConnectNo, PortNum, NodeId, Index, SubIndex, PdoType, BitOffset);
}

}  // namespace mh::ctrlapi
