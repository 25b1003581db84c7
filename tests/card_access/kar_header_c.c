/* The card interface header must compile as C. */
#include "motionhost/kar.h"

int kar_header_compiles_as_c(void);

int kar_header_compiles_as_c(void) {
    uint16_t (*write_register)(uint16_t, uint16_t, uint32_t) = write_dword_pci_register;
    uint32_t (*read_register)(uint16_t, uint16_t) = read_dword_pci_register;
    return write_register != 0 && read_register != 0;
}
