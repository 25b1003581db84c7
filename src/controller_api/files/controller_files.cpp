// Files and firmware on the controller: local files and memory blocks into the controller's file
// store or RAM, controller files into local files or memory blocks, firmware packages, the
// transfer progress another thread watches, deletion by file type, and the USB storage device
// attached to the controller.
//
// Local paths are used exactly as the caller passes them (relative to the current directory);
// names the controller reports are only ever copied into the caller's buffers.
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/log_text.h"
#include "controller_commands/file_transfer.h"
#include "controller_commands/udisk.h"
#include "link/connect.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// The listing's status; a failed listing reads two values of 0 and an empty name.
uint16_t udisk_listed(int32_t result, char* filename, int32_t* filesize, int32_t* fileid) {
    // Runs after the listing command has returned, because the callers pass the command's result
    // as an argument. Anything a failed command left in the outputs is therefore overwritten
    // below.
    const uint16_t status = to_status(result);
    if (status == kOk) return status;
    // Only the first byte is cleared, which is enough for an empty C string; the rest of the
    // buffer keeps its old bytes. Each pointer is tested on its own, so a caller may leave out one
    // output and still have the others reset.
    if (filename != nullptr) filename[0] = 0;
    if (filesize != nullptr) *filesize = 0;
    if (fileid != nullptr) *fileid = 0;
    return status;
}

}  // namespace

// --- transfers ----------------------------------------------------------------------------------

// The transfers log a refused connection number like any other failure.
uint16_t download_file(uint16_t ConnectNo, const char* pfilename, const char* pfilenameinControl, uint16_t filetype) {
    // The conditional evaluates only the chosen branch, so controller_info is reached only with a
    // number that passed the check. Keep the check first if this is rearranged.
    const uint16_t status =
        connect_no_valid(ConnectNo)
            ? to_status(ctrlcmd::QXTOB_File_Download(ConnectNo, pfilename, pfilenameinControl, filetype,
                                                     controller_info(ConnectNo).m_nBusKind))
            : kNotOpen;
    // The named string keeps the characters behind c_str() alive while the log line is formatted.
    const std::string path = log_text(pfilename);
    TOB_CALL_LOG_ITEM(status, "tob_download_file: ConnectNo:%d,pfilename:%s", ConnectNo, path.c_str());
    return status;
}

MH_API uint16_t tob_download_file(uint16_t ConnectNo, const char* pfilename, const char* pfilenameinControl,
                                  uint16_t filetype) {
    // The log line is written inside download_file, already under the exported name, so adding one
    // here would log each call twice.
    return download_file(ConnectNo, pfilename, pfilenameinControl, filetype);
}

MH_API uint16_t tob_download_file_to_ram(uint16_t ConnectNo, const char* pfilename, uint16_t filetype) {
    // No controller-side name is taken for a RAM transfer; the file type is all that is passed on
    // to describe the target.
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_File_DownloadToRam(ConnectNo, pfilename, filetype))
                                : kNotOpen;
    const std::string path = log_text(pfilename);
    TOB_CALL_LOG_ITEM(status, "tob_download_file_to_ram: ConnectNo:%d,pfilename:%s", ConnectNo, path.c_str());
    return status;
}

MH_API uint16_t tob_download_memfile(uint16_t ConnectNo, const char* pbuffer, uint32_t buffsize,
                                     const char* pfilenameinControl, uint16_t filetype) {
    // The order of the checks decides the status: a bad number together with a missing name gives
    // kNotOpen, not kBadArgument. Unlike the RAM variant, this function writes no log line on any
    // path.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(pfilenameinControl)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_File_SendBlockToStore(ConnectNo, reinterpret_cast<const uint8_t*>(pbuffer),
                                                          buffsize, pfilenameinControl, filetype));
}

MH_API uint16_t tob_download_memfile_to_ram(uint16_t ConnectNo, const char* pbuffer, uint32_t buffsize,
                                            uint16_t filetype) {
    // The cast changes only the pointer type; the length travels separately as buffsize, so the
    // block is not handled here as a zero-terminated string.
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_File_SendBlockToRam(
                                      ConnectNo, reinterpret_cast<const uint8_t*>(pbuffer), buffsize, filetype))
                                : kNotOpen;
    TOB_CALL_LOG_ITEM(status, "tob_download_memfile_to_ram: ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_upload_file(uint16_t ConnectNo, const char* pfilename, const char* pfilenameinControl,
                                uint16_t filetype) {
    const uint16_t status =
        connect_no_valid(ConnectNo)
            ? to_status(ctrlcmd::QXTOB_File_Upload(ConnectNo, pfilename, pfilenameinControl, filetype))
            : kNotOpen;
    const std::string path = log_text(pfilename);
    const std::string name = log_text(pfilenameinControl);
    TOB_CALL_LOG_ITEM(status, "tob_upload_file: ConnectNo:%d,pfilename:%s,pfilenameinControl:%s,iret:%d", ConnectNo,
                      path.c_str(), name.c_str(), status);
    return status;
}

// The upload runs in two steps that share one status: UploadBegin names the file and is handed
// puifilesize, then UploadChunks is given the caller's buffer. A refused number, a missing
// argument or a failed begin skips the second step, and every outcome reaches the log line at the
// end.
MH_API uint16_t tob_upload_memfile(uint16_t ConnectNo, char* pbuffer, int32_t buffsize, const char* pfilenameinControl,
                                   uint32_t* puifilesize, uint16_t filetype) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo))
        status = all_given(pbuffer, pfilenameinControl)
                     ? to_status(ctrlcmd::QXTOB_File_UploadBegin(ConnectNo, puifilesize, pfilenameinControl, filetype))
                     : kBadArgument;
    if (status == kOk) {
        // The signed size is clamped before the conversion: 4096 stays 4096, while -1 becomes 0. A
        // plain cast would turn -1 into 4294967295 and announce far more room than the buffer has.
        const uint32_t capacity = buffsize > 0 ? static_cast<uint32_t>(buffsize) : 0;
        status = to_status(ctrlcmd::QXTOB_File_UploadChunks(ConnectNo, reinterpret_cast<uint8_t*>(pbuffer), capacity,
                                                            nullptr, filetype));
    }
    const std::string name = log_text(pfilenameinControl);
    TOB_CALL_LOG_ITEM(status, "tob_upload_memfile: ConnectNo:%d,pfilenameinControl:%s,iret:%d", ConnectNo, name.c_str(),
                      status);
    return status;
}

MH_API uint16_t tob_get_progress(uint16_t ConnectNo, float* process) {
    // The number is checked before the pointer, so a bad number gives kNotOpen even when process
    // is null. With a valid number, a null pointer counts as success and nothing is written.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (process == nullptr) return kOk;
    // The number indexes the connection array directly, which is why it has to be checked first. A
    // closed connection reads 0.0 with kOk, so the status does not tell it apart from a transfer
    // at its start. The relaxed load guarantees an untorn value but no ordering with other data of
    // the transfer.
    const link::ModbusMConnect& record = link::g_aModbusMConnect[ConnectNo];
    *process = record.IsOpen() ? record.m_fTransferProgress.load(std::memory_order_relaxed) : 0.0f;
    return kOk;
}

MH_API uint16_t tob_delete_file(uint16_t CardNo, uint16_t FileType) {
    // A bad number is refused before anything else, and logged like the transfers.
    const uint16_t status =
        connect_no_valid(CardNo) ? to_status(ctrlcmd::QXTOB_File_Delete(CardNo, FileType)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_delete_file:CardNo:%d,FileType:%d", CardNo, FileType);
    return status;
}

// --- USB storage ----------------------------------------------------------------------------------

MH_API uint16_t tob_udisk_get_state(uint16_t ConnectNo, uint16_t* state) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The command fills a single byte while the caller's variable has 16 bits. Going through a
    // local sets the whole variable, so a byte of 1 arrives as 1 whatever the upper half held
    // before.
    uint8_t value = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Udisk_GetState(ConnectNo, &value));
    // On failure *state keeps its previous value, unlike the file size in tob_udisk_check_file, so
    // callers must look at the status first.
    if (status == kOk && state != nullptr) *state = value;
    return status;
}

MH_API uint16_t tob_udisk_check_file(uint16_t ConnectNo, const char* filename, int32_t* filesize, uint16_t filetype) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The command takes the file type before the size pointer, the reverse of the exported
    // parameter order.
    const uint16_t status = to_status(ctrlcmd::QXTOB_Udisk_CheckFile(ConnectNo, filename, filetype, filesize));
    // A failed check reads 0.
    if (status != kOk && filesize != nullptr) *filesize = 0;
    return status;
}

MH_API uint16_t tob_udisk_get_first_file(uint16_t ConnectNo, char* filename, int32_t* filesize, int32_t* fileid,
                                         uint16_t filetype) {
    // A refused number returns before udisk_listed runs, so the outputs keep their old contents;
    // only a failed command clears them.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return udisk_listed(ctrlcmd::QXTOB_Udisk_GetFirstFile(ConnectNo, filetype, filename, filesize, fileid), filename,
                        filesize, fileid);
}

MH_API uint16_t tob_udisk_get_next_file(uint16_t ConnectNo, char* filename, int32_t* filesize, int32_t* fileid,
                                        uint16_t filetype) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // A failure here also empties the name and zeroes both values, so a loop over the files should
    // end on the status and not reuse the previous entry's outputs.
    return udisk_listed(ctrlcmd::QXTOB_Udisk_GetNextFile(ConnectNo, filetype, filename, filesize, fileid), filename,
                        filesize, fileid);
}

MH_API uint16_t tob_udisk_copy_file(uint16_t ConnectNo, const char* SrcFileName, const char* dstFileName,
                                    uint16_t filetype, uint8_t mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Udisk_CopyFile(ConnectNo, SrcFileName, dstFileName, filetype, mode));
}

}  // namespace mh::ctrlapi
