// G-code program files run on a card by the library's runner thread; the file name is resolved
// like every host file of the card interface.
#include <cstring>
#include <string>

#include "card_api/export_prelude.h"
#include "card_commands/file_transfers.h"

namespace {
// The longest name the runner takes, read no further (a name without its terminator is refused).
constexpr size_t kProgramNameMax = 256;
}  // namespace

MH_API uint16_t kar_nc_program(uint16_t CardNo, const char* FileName) {
    // A null name, one longer than the runner takes, or one that maps to no host path or to one
    // too long, gives 2 like a card number above 15 does.
    std::string path;
    if (FileName == nullptr || strnlen(FileName, kProgramNameMax + 1) > kProgramNameMax ||
        !cardcmd::card_host_path(FileName, &path))
        return kBadArgument;
    return models::q7216_nc_program(CardNo, path.c_str());
}
