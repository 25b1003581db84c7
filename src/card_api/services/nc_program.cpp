// G-code program files run on a card by the library's runner thread; the file name is resolved
// like every host file of the card interface.
#include <string>

#include "card_api/export_prelude.h"
#include "card_commands/file_transfers.h"

MH_API uint16_t kar_nc_program(uint16_t CardNo, const char* FileName) {
    // A null name, or one that maps to no host path or to one too long, gives 2 like a card
    // number above 15 does.
    std::string path;
    if (FileName == nullptr || !cardcmd::card_host_path(FileName, &path)) return kBadArgument;
    return models::q7216_nc_program(CardNo, path.c_str());
}
