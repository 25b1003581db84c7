// Raw 32-bit access to window 0 of a card. These exports address a card by its PCI enumeration
// index (the scan array), not by its card number.
#include "card_access/card_status.h"
#include "card_access/card_window.h"
#include "card_api/export_prelude.h"

namespace {

// The card at a PCI enumeration index, or null for an index above 15.
CardContext* scanned_card(uint16_t index) {
    return index < mh::card::kCardCount ? &mh::card::g_aCardScan[index] : nullptr;
}

}  // namespace

uint16_t write_dword_pci_register(uint16_t index, uint16_t offset, uint32_t value) {
    CardContext* c = scanned_card(index);
    if (c == nullptr) return mh::card::kCardNotOpen;
    return mh::card::card_reg_write_dword(c, offset, value);
}

uint32_t read_dword_pci_register(uint16_t index, uint16_t offset) {
    CardContext* c = scanned_card(index);
    if (c == nullptr) return 0;
    return mh::card::card_reg_read_dword(c, offset);
}
