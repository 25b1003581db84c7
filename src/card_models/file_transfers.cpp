// File back-ends of the older model family: the firmware download, the fieldbus configuration
// files (checked and sent by card_commands/file_transfers.h) and the host-side edit of a bus map
// file.
#include <string>

#include "card_commands/file_transfers.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "link/log.h"
#include "platform/ini.h"

namespace mh::models {
namespace {

constexpr uint16_t kNoEntryMatched = 0xFFFF;

// Card file name of a bus configuration, by port type.
const char* config_name(uint16_t port_type) {
    switch (port_type) {
        case 0: return "CANBUS_0";
        case 1: return "CANBUS_1";
        case 2: return "EhterCAT_0";
        default: return "EhterCAT_1";
    }
}

int32_t map_int(const std::string& path, const std::string& section, const char* key) {
    return platform::ini::get_int(path, section, key, 0);
}

}  // namespace

MH_API uint16_t q7216_download_firmware(uint16_t card_no, const char* file_name) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (file_name == nullptr) {
        link::write_diag_log("filename null\n");
        return kStatusBadArgument;
    }
    return cardcmd::card_download_firmware(c, file_name);
}

MH_API uint16_t q7216_upload_configfile(uint16_t card_no, uint16_t port_type, const char* host_file) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return cardcmd::card_upload_configfile(c, host_file, config_name(port_type));
}

MH_API uint16_t q7216_download_configfile(uint16_t card_no, uint16_t port_type, const char* host_file) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return cardcmd::card_download_configfile(c, host_file, config_name(port_type));
}

// The card number is not read: the file lives on the host.
MH_API uint16_t q7216_modify_slaveid(uint16_t card_no, int32_t port_num, int32_t old_id, uint16_t new_id,
                                     const char* file_name) {
    (void)card_no;
    if (file_name == nullptr) return kStatusBadArgument;
    std::string path;
    if (!cardcmd::card_host_path(file_name, &path)) return kNoEntryMatched;
    const std::string head = "STRUCT_ETC_MAP";
    const int32_t axis_maps = map_int(path, head, "ta");
    const int32_t io_maps = map_int(path, head, "ti");
    const std::string value = std::to_string(new_id);
    const auto old16 = static_cast<int16_t>(old_id);  // not sent: compared with the map file's entries
    bool written = false;
    for (int32_t i = 0; i < axis_maps; ++i) {
        const std::string section = "STRUCT_BUS_AXIS_MAP" + std::to_string(i);
        // The port is compared whole; only the slave id is compared as a signed 16-bit value.
        if (map_int(path, section, "sa") == port_num &&
            // not sent: the map file's entry compared on the host
            static_cast<int16_t>(map_int(path, section, "aib")) == old16)
            written |= platform::ini::write_string(path, section, "aib", value);
    }
    for (int32_t i = 0; i < io_maps; ++i) {
        const std::string section = "STRUCT_BUS_INIO_MAP" + std::to_string(i);
        // not sent: the map file's entries compared on the host
        if ((static_cast<uint16_t>(map_int(path, section, "ft")) >> 4) == port_num &&
            // not sent: as above
            static_cast<int16_t>(map_int(path, section, "sa")) == old16)
            written |= platform::ini::write_string(path, section, "sa", value);
    }
    return written ? 0 : kNoEntryMatched;
}

}  // namespace mh::models
