// Firmware download of the older model family: the package is checked against the card and
// sent in chunks (see card_commands/file_transfers.h).
#include "card_commands/file_transfers.h"
#include "card_models/axis_common.h"
#include "link/log.h"
#include "motionhost/card_models.h"

namespace mh::models {

MH_API uint16_t q7216_download_firmware(uint16_t card_no, const char* file_name) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (file_name == nullptr) {
        link::write_diag_log("filename null\n");
        return kStatusBadArgument;
    }
    return cardcmd::card_download_firmware(c, file_name);
}

}  // namespace mh::models
