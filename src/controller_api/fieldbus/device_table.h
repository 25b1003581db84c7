// The EtherCAT device table: which slaves (by vendor id and product code) the configuration
// generators know, with their axes, digital IO and analog channels and the process-data objects
// that locate them. Rows come from a device description file (INI) that the application names;
// the table lives for the process.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace mh::ctrlapi {

// An INI key with its number appended ("Key" and 3 give "Key3").
inline std::string numbered(const char* key, int32_t k) { return key + std::to_string(k); }

inline constexpr int32_t kDeviceMaps = 10;
inline constexpr size_t kDeviceTableRows = 1024;
inline constexpr size_t kDeviceNameSize = 256;

// One known device. A map word names one object of the slave's process data:
// (index << 16) | (sub-index << 8) | bit length.
struct DeviceTableEntry {
    char m_szName[kDeviceNameSize];
    int32_t m_nVendorId;
    int32_t m_nProductCode;
    int32_t m_nMaxAxisNum;
    int32_t m_nMaxInput;
    int32_t m_nMaxOutput;
    int32_t m_nMaxADInput;
    int32_t m_nMaxDAOutput;
    int32_t m_anInputMap[kDeviceMaps];   // only entry 0 is used
    int32_t m_anOutputMap[kDeviceMaps];  // only entry 0 is used
    int32_t m_anADInputMap[kDeviceMaps];
    int32_t m_anDAOutputMap[kDeviceMaps];
};
static_assert(sizeof(DeviceTableEntry) == 444);

inline uint16_t map_index(int32_t map) { return wire::low_bits<16>(static_cast<uint32_t>(map) >> 16); }
inline uint16_t map_sub_index(int32_t map) { return wire::low_bits<8>(static_cast<uint32_t>(map) >> 8); }

// Zeroed at load: no device is built in; they come from the description file. A row is empty
// when its vendor id and product code are both 0.
extern DeviceTableEntry g_DeviceTable[kDeviceTableRows];
// Held by the loader and by every generator while it reads the table.
std::mutex& device_table_mutex();

// Adds the devices of a description file to the table (the caller holds the table's lock):
// [Device0] DeviceNum = N (1 to 1024, else nothing), then [Device1] to [DeviceN]. A device whose
// pair is already in the table, a missing section and a full table change nothing.
void load_device_file(const char* path);
// The first row with this pair (the search stops at the first empty row), or null.
const DeviceTableEntry* find_device(int32_t vendor_id, int32_t product_code);

}  // namespace mh::ctrlapi
