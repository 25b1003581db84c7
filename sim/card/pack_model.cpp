/*
 * Splits the block of a pack request into records, keeps a copy of each one it accepts, and turns
 * line and centre-arc records into the requests the list model takes. The request reaches pack()
 * through the handler that attach() registers; pack() sizes each record from kSizes, and that size
 * alone decides where the next record starts. Records, the fault flag and the calls into the list
 * model share one mutex, so records reach the list in stream order.
 */
#include "card/pack_model.h"

#include <cstring>

namespace mh::sim {
namespace {

constexpr uint16_t kCmdPack = 799;
constexpr uint16_t kCmdLine = 174, kCmdArc = 175;
constexpr uint16_t kOpLine = 268, kOpCentreArc = 269;
constexpr int32_t kStatusBadRecord = 2;

// Record sizes of the firmware's table: fixed bytes and bytes per axis (opcode included).
struct Size {
    uint16_t opcode;
    uint16_t base;
    uint16_t per_axis;
};
constexpr Size kSizes[] = {
    {256, 12, 0},  {257, 20, 0},  {258, 26, 0},  {259, 24, 0},  {260, 26, 0}, {261, 28, 0},  {262, 16, 0},
    {263, 8, 0},   {264, 14, 0},  {265, 16, 0},  {266, 14, 0},  {267, 16, 0}, {268, 12, 10}, {269, 18, 18},
    {270, 26, 10}, {271, 16, 18}, {272, 22, 0},  {273, 22, 0},  {274, 32, 0}, {275, 26, 0},  {277, 26, 0},
    {278, 16, 0},  {279, 14, 0},  {280, 12, 0},  {281, 54, 0},  {283, 16, 0}, {284, 20, 0},  {285, 8, 0},
    {286, 10, 2},  {287, 24, 0},  {288, 28, 0},  {289, 18, 0},  {290, 26, 0}, {291, 24, 0},  {292, 26, 0},
    {293, 42, 10}, {294, 46, 18}, {295, 54, 10}, {296, 44, 18}, {297, 28, 0}, {298, 28, 0},  {299, 28, 0},
    {300, 26, 0},  {301, 28, 0},  {302, 18, 0},  {303, 10, 0},  {304, 6, 0},  {305, 6, 0},   {306, 4, 0},
    {307, 18, 18}, {308, 16, 18}, {309, 12, 0},  {311, 44, 0},  {317, 44, 0}, {318, 14, 0},  {319, 60, 0},
    {321, 10, 0},  {322, 16, 0},  {323, 62, 0},
};
// Where the axis count stands in the records that carry one.
size_t count_offset(uint16_t opcode) { return opcode == 286 ? 6 : 4; }

// A field that would run past the end reads as zero, so callers can load first and judge the size
// afterwards. The memcpy is needed because fields are not aligned: the block length, for one, sits
// at the odd offset 7.
template <class T>
T load(std::span<const uint8_t> b, size_t off) {
    T v{};
    if (off + sizeof v <= b.size()) std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}
// Grows the buffer when the field lies past its end. The two request builders size their buffers
// first, so their stores stay within them.
template <class T>
void store(std::vector<uint8_t>& b, size_t off, T v) {
    if (off + sizeof v > b.size()) b.resize(off + sizeof v);
    std::memcpy(b.data() + off, &v, sizeof v);
}

// The f64 axis-list line (174) of a line record: crd, posi_mode, n, axes at 9, mark at 28, values at 36.
std::vector<uint8_t> line_request(std::span<const uint8_t> rec) {
    const auto n = load<uint16_t>(rec, 4);
    // With n = 2 the axes take bytes 6 to 9, the values 10 to 25 and the tail starts at 26; its
    // u16 and i32 end at 32, which is the 12 + 10 * 2 of kSizes.
    const size_t values = 6 + 2 * static_cast<size_t>(n);
    const size_t tail = values + 8 * static_cast<size_t>(n);
    // Zero-filled, so the bytes not set below go out as 0. Two axes give a request of 36 + 16 = 52
    // bytes.
    std::vector<uint8_t> r(36 + 8 * static_cast<size_t>(n), 0);
    store<uint16_t>(r, 0, static_cast<uint16_t>(r.size()));
    store<uint16_t>(r, 2, kCmdLine);
    // The record holds these fields as 16-bit words while the request has one byte for each, so
    // only the low byte is carried over.
    r[6] = static_cast<uint8_t>(load<uint16_t>(rec, 2));
    r[7] = static_cast<uint8_t>(load<uint16_t>(rec, tail));
    r[8] = static_cast<uint8_t>(n);
    for (uint16_t i = 0; i < n; ++i) {
        r[9 + i] = static_cast<uint8_t>(load<uint16_t>(rec, 6 + 2 * static_cast<size_t>(i)));
        store<double>(r, 36 + 8 * static_cast<size_t>(i), load<double>(rec, values + 8 * static_cast<size_t>(i)));
    }
    store<int32_t>(r, 28, load<int32_t>(rec, tail + 2));
    return r;
}

// The f64 axis-list arc (175) of a centre-arc record: crd, n, axes at 8, mark 24, type 28, dir
// 29, posi_mode 30, turns 44, ends from 48, then the centres.
std::vector<uint8_t> arc_request(std::span<const uint8_t> rec) {
    const auto n = load<uint16_t>(rec, 4);
    // With n = 2 the ends start at 10, the centres at 26 and the tail at 42; the tail's 12 bytes
    // end at 54, which is 18 + 18 * 2 in kSizes.
    const size_t ends = 6 + 2 * static_cast<size_t>(n);
    const size_t centres = ends + 8 * static_cast<size_t>(n);
    const size_t tail = centres + 8 * static_cast<size_t>(n);
    std::vector<uint8_t> r(48 + 16 * static_cast<size_t>(n), 0);
    store<uint16_t>(r, 0, static_cast<uint16_t>(r.size()));
    store<uint16_t>(r, 2, kCmdArc);
    r[6] = static_cast<uint8_t>(load<uint16_t>(rec, 2));
    r[7] = static_cast<uint8_t>(n);
    for (uint16_t i = 0; i < n; ++i) {
        r[8 + i] = static_cast<uint8_t>(load<uint16_t>(rec, 6 + 2 * static_cast<size_t>(i)));
        store<double>(r, 48 + 8 * static_cast<size_t>(i), load<double>(rec, ends + 8 * static_cast<size_t>(i)));
        // The centres follow all the ends, so their index is shifted by n: for two axes the ends
        // are at 48 and 56 and the centres at 64 and 72.
        store<double>(r, 48 + 8 * static_cast<size_t>(n + i), load<double>(rec, centres + 8 * static_cast<size_t>(i)));
    }
    r[29] = static_cast<uint8_t>(load<uint16_t>(rec, tail));
    store<int32_t>(r, 44, load<int32_t>(rec, tail + 2));
    r[30] = static_cast<uint8_t>(load<uint16_t>(rec, tail + 6));
    store<int32_t>(r, 24, load<int32_t>(rec, tail + 8));
    r[31] = 3;
    return r;
}

}  // namespace

std::optional<size_t> PackModel::record_bytes(uint16_t opcode, uint16_t n) {
    // Opcode 268 with three axes gives 12 + 10 * 3 = 42 bytes. Opcodes without a per-axis part
    // ignore n.
    for (const Size& s : kSizes)
        if (s.opcode == opcode) return s.base + static_cast<size_t>(s.per_axis) * n;
    return std::nullopt;
}

void PackModel::attach(CardFirmwareModel& firmware) {
    firmware.on_command(kCmdPack, [this](std::span<const uint8_t> r) { return pack(r); });
}

std::vector<PackRecord> PackModel::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

bool PackModel::fault() const {
    std::lock_guard lock(mutex_);
    return fault_;
}

CardAnswer PackModel::pack(std::span<const uint8_t> request) {
    // The length word stands behind the flag byte at 6, and the records start at 9. A request
    // shorter than 9 bytes fails the next check even when its length reads as 0.
    const size_t length = load<uint16_t>(request, 7);
    // This refusal comes before any record is looked at and leaves the fault flag alone.
    if (9 + length > request.size()) return CardAnswer{kStatusBadRecord, {}};
    const std::span<const uint8_t> block = request.subspan(9, length);
    std::lock_guard lock(mutex_);
    size_t at = 0;
    while (at < block.size()) {
        const auto opcode = load<uint16_t>(block, at);
        const std::span<const uint8_t> rest = block.subspan(at);
        // A record carries an axis count exactly when one axis more changes its size. For an
        // unknown opcode both calls give nullopt and compare equal, so n stays 0 and the lookup
        // below reports the opcode.
        const bool counted = record_bytes(opcode, 1) != record_bytes(opcode, 0);
        const uint16_t n = counted ? load<uint16_t>(rest, count_offset(opcode)) : 0;
        const std::optional<size_t> bytes = record_bytes(opcode, n);
        // A single stray byte at the end of the block also stops here: its opcode loads as 0,
        // which the table does not have. The smallest table size is 4, so an accepted record moves
        // the loop forward.
        if (!bytes || at + *bytes > block.size()) {
            // Records decoded before the bad one stay stored and applied; nothing is rolled back.
            // The flag is not cleared by a later good block.
            fault_ = true;
            return CardAnswer{kStatusBadRecord, {}};
        }
        const std::span<const uint8_t> rec = rest.first(*bytes);
        records_.push_back(PackRecord{opcode, std::vector<uint8_t>(rec.begin(), rec.end())});
        // Called with mutex_ held, so the list model must not call back into this object.
        if (list_ != nullptr && opcode == kOpLine) list_->item(line_request(rec));
        if (list_ != nullptr && opcode == kOpCentreArc) list_->item(arc_request(rec));
        at += *bytes;
    }
    return {};
}

}  // namespace mh::sim
