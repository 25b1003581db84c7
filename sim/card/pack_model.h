// The card's side of the list pack stream (command 799): the block {u8 flag, u16 length,
// records} is split record by record by the card's own opcode table; line and centre-arc
// records are applied to the list model as the list commands they stand for (174 and 175 in
// their f64 axis-list forms), every record is kept for the tests. An unknown opcode, or a record
// that runs past the block, stops the decoding and is answered with status 2.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "card/firmware_model.h"
#include "card/list_model.h"

namespace mh::sim {

struct PackRecord {
    uint16_t opcode = 0;
    std::vector<uint8_t> bytes;  // the whole record, opcode included
};

class PackModel {
public:
    explicit PackModel(ListModel* list = nullptr) : list_(list) {}
    void attach(CardFirmwareModel& firmware);

    // Record bytes of an opcode for n axes; nullopt for an opcode the card does not know.
    static std::optional<size_t> record_bytes(uint16_t opcode, uint16_t n);

    std::vector<PackRecord> records() const;
    // Set when a block held an unknown opcode or a record past its end.
    bool fault() const;
    CardAnswer pack(std::span<const uint8_t> request);

private:
    ListModel* list_;
    mutable std::mutex mutex_;
    std::vector<PackRecord> records_;
    bool fault_ = false;
};

}  // namespace mh::sim
