/*
 * Fills a fixed, process-wide table of known slaves from an INI description file and looks rows up
 * by vendor id and product code. The loader puts each new pair in the first empty row and nothing
 * here removes one, so the used rows stay contiguous from the start; the lookup depends on that.
 * Neither function takes the lock itself: the caller holds device_table_mutex() around a load, and
 * around a lookup for as long as it uses the returned row.
 */
#include "controller_api/fieldbus/device_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ini.h"

namespace mh::ctrlapi {

DeviceTableEntry g_DeviceTable[kDeviceTableRows] = {};

// A function-local static is built on the first call, thread-safely, so the lock is ready even for
// code that runs during static initialisation.
std::mutex& device_table_mutex() {
    static std::mutex m;
    return m;
}

namespace {

bool empty(const DeviceTableEntry& row) { return row.m_nVendorId == 0 && row.m_nProductCode == 0; }

std::string device_section(int32_t i) { return "Device" + std::to_string(i); }

}  // namespace

void load_device_file(const char* path) {
    namespace ini = platform::ini;
    const int32_t n = ini::get_int(path, "Device0", "DeviceNum", 0);
    if (n < 1 || n > static_cast<int32_t>(kDeviceTableRows)) return;
    for (int32_t i = 0; i < n; ++i) {
        const std::string section = device_section(i + 1);  // sections Device1 .. DeviceN
        const auto get = [&](const std::string& key) { return ini::get_int(path, section, key, 0); };
        const int32_t vendor = get("VendorId");
        const int32_t product = get("ProductCode");
        // Known devices, and missing sections (pair 0, 0), change nothing.
        const bool known = std::any_of(std::begin(g_DeviceTable), std::end(g_DeviceTable), [&](const auto& r) {
            return r.m_nVendorId == vendor && r.m_nProductCode == product;
        });
        // A missing section reads as pair 0, 0, which equals any row still empty, so it counts as
        // known without a test of its own.
        if (known) continue;
        DeviceTableEntry* const slot = std::find_if(std::begin(g_DeviceTable), std::end(g_DeviceTable), empty);
        if (slot == std::end(g_DeviceTable)) continue;
        // The row is completed in a local and copied in one step, so a slot gets its pair and its
        // maps together.
        DeviceTableEntry row{};
        ini::get_string(path, section, "DeviceName", "UnKnown", row.m_szName, kDeviceNameSize);
        row.m_nVendorId = vendor;
        row.m_nProductCode = product;
        row.m_nMaxAxisNum = get("MaxAxisNum");
        row.m_nMaxInput = get("MaxInput");
        row.m_nMaxOutput = get("MaxOutput");
        row.m_nMaxADInput = get("MaxADInput");
        row.m_nMaxDAOutput = get("MaxDAOutput");
        row.m_anInputMap[0] = get("InputMap0");
        row.m_anOutputMap[0] = get("OutputMap0");
        // Only the maps read are capped, the count keeps the file's value: MaxADInput 12 reads
        // ADInputMap0 to ADInputMap9 and stays 12.
        for (int32_t k = 0; k < std::min(row.m_nMaxADInput, kDeviceMaps); ++k)
            row.m_anADInputMap[k] = get(numbered("ADInputMap", k));
        for (int32_t k = 0; k < std::min(row.m_nMaxDAOutput, kDeviceMaps); ++k)
            row.m_anDAOutputMap[k] = get(numbered("DAOutputMap", k));
        *slot = row;
    }
}

const DeviceTableEntry* find_device(int32_t vendor_id, int32_t product_code) {
    for (const DeviceTableEntry& row : g_DeviceTable) {
        if (empty(row)) return nullptr;
        if (row.m_nVendorId == vendor_id && row.m_nProductCode == product_code) return &row;
    }
    return nullptr;
}

}  // namespace mh::ctrlapi
