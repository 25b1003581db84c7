// Whole files between host and card: card files and buffers, firmware packages, the fieldbus
// configuration and mapping files, FoE files of fieldbus slaves, the error description file,
// the firmware-update program and the bus map edit. The chunked transfers, their package checks
// and their progress are the card channel's (card_commands/file_transfers.h); these exports
// check the card number, pick the transfer and log.
#include <optional>

#include "card_api/export_prelude.h"

#include <string>

#include "card_access/debug_log.h"
#include "card_commands/file_transfers.h"
#include "card_models/card_interface.h"
#include "link/log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

constexpr uint16_t kNoCardFound = 65535;
constexpr uint32_t kFirmwareResetDelayMs = 100;
constexpr uint16_t kFileTypeConfig = 200;
constexpr uint16_t kFileTypeMap = 201;
constexpr uint32_t kDescriptionBytes = 2000;
constexpr char kUpdaterName[] = "DUVezuVureredoZozozi.exe";
constexpr char kUpdaterVariable[] = "MOTIONHOST_UPDATER";
constexpr char kErrorCodeFile[] = "kar_errorcode.ini";
// "No description for this error code", GBK.
constexpr char kNoDescription[] = "\xce\xb4\xd5\xd2\xb5\xbd\xb4\xed\xce\xf3\xc2\xeb\xc3\xe8\xca\xf6";

bool output_enabled() { return mh::card::g_nDebugOutputEnable.load(std::memory_order_relaxed) != 0; }

// The card's file type byte; a wider type cannot be sent (nullopt).
std::optional<uint8_t> file_type_byte(uint16_t type) { return mh::wire::checked_field<uint8_t>(type); }

// Both FoE directions: the card check, the transfer, the log line.
template <class Transfer>
uint16_t foe_transfer(Transfer transfer, uint16_t card_no, uint16_t port, int32_t node, int32_t param,
                      const char* host_file, const char* slave_file) {
    CardContext* c = card_ctx(card_no);
    if (!c) return kBadCard;
    const uint16_t status =
        transfer(c, port, static_cast<uint32_t>(node), static_cast<uint32_t>(param), host_file, slave_file);
    if (output_enabled()) mh::link::write_diag_log("fex_foe_download_file iret=%d\r\n", status);
    return status;
}

}  // namespace

namespace {

uint16_t download_file(uint16_t CardNo, const char* HostFile, const char* CardFile, uint16_t FileType) {
    CardContext* c = card_ctx(CardNo);
    if (!c) return kBadCard;
    const std::optional<uint8_t> type = file_type_byte(FileType);
    // A null CardFile is refused by the types stored under it; packages do not use it.
    const uint16_t status = type ? cardcmd::card_download_file(c, HostFile, CardFile, *type) : kBadArgument;
    if (output_enabled()) mh::link::write_diag_log("kar_download_file iret=%d\r\n", status);
    return status;
}

}  // namespace

MH_API uint16_t kar_download_file(uint16_t CardNo, const char* HostFile, const char* CardFile, uint16_t FileType) {
    return download_file(CardNo, HostFile, CardFile, FileType);
}

MH_API uint16_t kar_download_memfile(uint16_t CardNo, const uint8_t* Buffer, int32_t BufferSize, const char* CardFile,
                                     uint16_t FileType) {
    CardContext* c = card_ctx(CardNo);
    if (!c) return kBadCard;
    uint16_t status = kBadArgument;
    const std::optional<uint8_t> type = file_type_byte(FileType);
    if (BufferSize > 0 && type && all_given(CardFile))
        status = cardcmd::card_download_memfile(c, Buffer, static_cast<size_t>(BufferSize), CardFile, *type);
    // A new mapping file changes the bus the card drives: read its configuration again.
    if (status == kOk && FileType == kFileTypeMap && c->m_info[0] != mh::card::kInfoKindLegacy)
        mh::models::bus_board_init(CardNo);
    if (output_enabled()) mh::link::write_diag_log("kar_download_memfile iret=%d\r\n", status);
    mh::card::write_card_log("kar_download_memfile iret=%d\r\n", status);
    return status;
}

MH_API uint16_t kar_upload_file(uint16_t CardNo, const char* HostFile, const char* CardFile, uint16_t FileType) {
    CardContext* c = card_ctx(CardNo);
    if (!c) return kBadCard;
    // A missing card file name is refused (2) with the diagnostic line, as the download refuses it.
    const std::optional<uint8_t> type = file_type_byte(FileType);
    const uint16_t status =
        type && all_given(CardFile) ? cardcmd::card_upload_file(c, HostFile, CardFile, *type) : kBadArgument;
    if (output_enabled()) mh::link::write_diag_log("kar_upload_file iret=%d\r\n", status);
    return status;
}

MH_API uint16_t kar_upload_memfile(uint16_t CardNo, uint8_t* Buffer, int32_t BufferSize, const char* CardFile,
                                   uint32_t* FileSize, uint16_t FileType) {
    CardContext* c = card_ctx(CardNo);
    if (!c) return kBadCard;
    uint16_t status = kBadArgument;
    const std::optional<uint8_t> type = file_type_byte(FileType);
    // A missing card file name is refused (2) with the diagnostic line, as the download refuses it.
    if (BufferSize >= 0 && type && all_given(CardFile))
        status = cardcmd::card_upload_memfile(c, Buffer, static_cast<uint32_t>(BufferSize), CardFile, FileSize, *type);
    if (output_enabled()) mh::link::write_diag_log("kar_upload_memfile iret=%d\r\n", status);
    return status;
}

MH_API uint16_t kar_download_firmware(uint16_t CardNo, const char* FileName) {
    const uint16_t status = models::q7216_download_firmware(CardNo, FileName);
    if (status != kOk) return status;
    mh::platform::sleep_ms(kFirmwareResetDelayMs);
    return models::q7216_board_reset(CardNo);
}

MH_API uint16_t kar_get_progress(uint16_t CardNo, float* progress) {
    if (!card_ctx(CardNo)) return kBadCard;
    if (progress) *progress = models::q9623_GetProgress(CardNo);
    return kOk;
}

MH_API uint16_t kar_firmware_auto_update(void) {
    // Only the program beside this executable, or the absolute path the environment names: a
    // program found in the current directory or the search path would run whatever was put there.
    std::string path = mh::platform::environment_value(kUpdaterVariable);
    if (!mh::platform::is_absolute_path(path)) path = mh::platform::executable_dir() + kUpdaterName;
    if (!mh::platform::file_exists(path)) return kBadArgument;
    return mh::platform::run_process(path, {path}) < 0 ? kBadArgument : kOk;
}

MH_API uint16_t kar_get_error_description(int32_t ErrorCode, char* Description) {
    if (!all_given(Description)) return kBadArgument;
    const std::string path = mh::platform::local_absolute_path(kErrorCodeFile);
    mh::platform::ini::get_string(path, "DESCRIPTION", std::to_string(ErrorCode), kNoDescription, Description,
                                  kDescriptionBytes);
    return kOk;
}

MH_API uint16_t fex_upload_configfile(uint16_t CardNo, uint16_t PortType, const char* HostFile) {
    const uint16_t status = models::q7216_upload_configfile(CardNo, PortType, HostFile);
    if (status != kOk) return status;
    // The card takes its new configuration at start-up: every card is started again.
    mh::models::board_close();
    return mh::models::board_init() > 0 ? kOk : kNoCardFound;
}

MH_API uint16_t fex_download_configfile(uint16_t CardNo, uint16_t PortType, const char* HostFile) {
    (void)PortType;
    return download_file(CardNo, HostFile, "", kFileTypeConfig);
}

MH_API uint16_t fex_download_mapfile(uint16_t CardNo, const char* HostFile) {
    return download_file(CardNo, HostFile, "", kFileTypeMap);
}

MH_API uint16_t fex_foe_download_file(uint16_t CardNo, uint16_t PortNum, int32_t NodeNum, int32_t Param,
                                      const char* HostFile, const char* SlaveFile) {
    return foe_transfer(cardcmd::card_download_foe, CardNo, PortNum, NodeNum, Param, HostFile, SlaveFile);
}

// Logged under the download's name, as the system has always written it.
MH_API uint16_t fex_foe_upload_file(uint16_t CardNo, uint16_t PortNum, int32_t NodeNum, int32_t Param,
                                    const char* HostFile, const char* SlaveFile) {
    return foe_transfer(cardcmd::card_upload_foe, CardNo, PortNum, NodeNum, Param, HostFile, SlaveFile);
}

MH_API uint16_t fex_modify_slaveid(uint16_t CardNo, int32_t PortNum, int32_t OldId, uint16_t NewId,
                                   const char* FileName) {
    return models::q7216_modify_slaveid(CardNo, PortNum, OldId, NewId, FileName);
}
