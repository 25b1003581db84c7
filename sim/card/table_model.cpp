/*
 * Answers the host's table, cam and block commands from memory. attach binds command ids to
 * handlers, which read fields at fixed request offsets and return a status with reply data. A
 * begin command clears one axis's table, chunks append points in number order, and a start command
 * hands the last point to the mover. Cam tables and blocks live in their own maps. Test settings
 * and handlers share one mutex, so the two may run on different threads.
 */
#include "card/table_model.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "command_table.h"

namespace mh::sim {
namespace {

// The card sums a PT table's steps in 32 bits and wraps as its registers do.
int32_t pt_step_sum(int32_t a, int32_t b) {
    // The sum goes through uint32_t because signed overflow is undefined behaviour; 2147483647 + 1
    // comes out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Command ids as the card knows them.
constexpr uint16_t kCmdBeginPt = 120;
constexpr uint16_t kCmdPtChunk = 121;
constexpr uint16_t kCmdUsedPoints = 123;
constexpr uint16_t kCmdBeginPvt = 124;
constexpr uint16_t kCmdPvtChunk = 125;
constexpr uint16_t kCmdPtsChunk = 126;
constexpr uint16_t kCmdPvtsChunk = 127;
constexpr uint16_t kCmdTableStart = 128;
constexpr uint16_t kCmdGearStart = 132;
constexpr uint16_t kCmdGearFollowSet = 192;
constexpr uint16_t kCmdGearFollowGet = 193;
constexpr uint16_t kCmdCamTableBegin = 385;
constexpr uint16_t kCmdCamTableChunk = 386;
constexpr uint16_t kCmdContinuousChunk = 559;
constexpr uint16_t kCmdContinuousCalc = 560;
constexpr uint16_t kCmdContinuousStart = 561;
constexpr uint16_t kCmdBeginContinuous = 562;
constexpr uint16_t kCmdRunIndex = 646;
constexpr uint16_t kCmdCamPointsWrite = 672;
constexpr uint16_t kCmdCamPointsRead = 673;

constexpr int32_t kRefused = 2;
// Stands in place of the running number on the final chunk, which may be partly filled but not
// empty.
constexpr uint16_t kLast = 0xFFFF;

// Little-endian reads inside the request; zero past its end.
template <class T>
T rd(std::span<const uint8_t> b, size_t off) {
    // A field only partly inside also reads as zero: an i32 at offset 10 of a 12-byte request
    // would need 14 bytes. The memcpy allows unaligned offsets.
    T v{};
    if (off + sizeof v <= b.size()) std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}
template <class T>
void wr(std::vector<uint8_t>& d, size_t off, T v) {
    // Bytes skipped over become zero. The resize must come before data() is taken, since growing
    // may move the buffer.
    if (off + sizeof v > d.size()) d.resize(off + sizeof v);
    std::memcpy(d.data() + off, &v, sizeof v);
}

// One request layout. A command has several, so chunk picks the row by command and length
// together; the offsets count from the start of the request.
struct ChunkForm {
    uint16_t command, length, per_chunk;
    bool unit;                  // number at 6, axis 8, count 9
    bool wide;                  // f64 positions
    bool delta;                 // PT deltas of the older command set
    uint16_t pos, time, extra;  // extra: per-point f64, or the two velocities (pvts), or 0
    bool pvts;
};
// Offsets follow from the slots per chunk: in the 812-byte rows, 50 i32 positions from 12 end at
// 212, 50 i32 times end at 412 and 50 f64 extras end at 812. Each command and length pair must
// stay unique.
constexpr ChunkForm kForms[] = {
    {kCmdPvtChunk, 808, 50, false, false, false, 8, 208, 408, false},
    {kCmdPvtChunk, 88, 5, false, false, false, 8, 28, 48, false},
    {kCmdPvtChunk, 812, 50, true, false, false, 12, 212, 412, false},
    {kCmdPvtChunk, 1012, 50, true, true, false, 12, 412, 612, false},
    {kCmdPtsChunk, 808, 50, false, false, false, 8, 208, 408, false},
    {kCmdPtsChunk, 88, 5, false, false, false, 8, 28, 48, false},
    {kCmdPtsChunk, 812, 50, true, false, false, 12, 212, 412, false},
    {kCmdPtsChunk, 1012, 50, true, true, false, 12, 412, 612, false},
    {kCmdPvtsChunk, 424, 50, false, false, false, 8, 208, 408, true},
    {kCmdPvtsChunk, 104, 10, false, false, false, 8, 48, 88, true},
    {kCmdPvtsChunk, 428, 50, true, false, false, 12, 212, 412, true},
    {kCmdPvtsChunk, 628, 50, true, true, false, 12, 412, 612, true},
    {kCmdPtChunk, 408, 50, false, false, true, 8, 208, 0, false},
    {kCmdPtChunk, 88, 10, false, false, true, 8, 48, 0, false},
    {kCmdPtChunk, 412, 50, true, false, false, 12, 212, 0, false},
    {kCmdPtChunk, 612, 50, true, true, false, 12, 412, 0, false},
    {kCmdContinuousChunk, 1212, 25, true, true, false, 12, 0, 0, false},
};

// Block commands: setters stored by key, getters and status readers answered.
constexpr uint16_t kBlockSetters[] = {130, 541, 543, 544, 548, 607, 610, 613, 626, 695, 698, 284, 286, 589,
                                      627, 628, 675, 750, 753, 755, 758, 760, 771, 775, 990, 992, 993};
// read_block has no field layout for these ids, so they get status 0 and zeros.
constexpr uint16_t kBlockGetters[] = {131, 285, 542, 545, 546, 547, 551, 608, 611, 751, 756, 762,
                                      763, 764, 765, 766, 768, 769, 770, 772, 774, 777, 991, 1087};
// Status bytes are copied to the start of the reply, the i32 error id to error_at. The offset
// cannot be derived from the byte count: 754 and 776 both have four bytes, but their errors sit at
// 4 and 8.
struct StatusReader {
    uint16_t command;
    uint8_t bytes;
    uint8_t error_at;  // from the reply data
};
constexpr StatusReader kStatusReaders[] = {{609, 3, 4}, {612, 3, 4}, {614, 3, 4}, {752, 5, 8}, {754, 4, 4},
                                           {757, 5, 8}, {759, 6, 8}, {761, 4, 4}, {773, 6, 8}, {776, 4, 8}};
constexpr size_t kBlockReplyBytes = 120;

}  // namespace

// Chunks before the last must be full and in sequence: with 50 per chunk, 120 points arrive as 0
// and 1 with 50 each, then 0xFFFF with 20. A refused chunk leaves next as it was, so the same
// number can be sent again. Going back to 0 is left to the callers.
bool TableModel::chunk_in_order(uint16_t number, uint16_t count, uint16_t per_chunk, uint16_t& next) {
    if (count > per_chunk) return false;
    if (number == kLast) return count >= 1;
    if (number != next || count != per_chunk) return false;
    ++next;
    return true;
}

// The callbacks capture this, so the model must stay alive and in place for as long as the
// firmware can call them.
void TableModel::attach(CardFirmwareModel& firmware) {
    using Handler = CardAnswer (TableModel::*)(std::span<const uint8_t>);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdBeginPt, &TableModel::begin},
        {kCmdBeginPvt, &TableModel::begin},
        {kCmdBeginContinuous, &TableModel::begin},
        {kCmdPtChunk, &TableModel::chunk},
        {kCmdPvtChunk, &TableModel::chunk},
        {kCmdPtsChunk, &TableModel::chunk},
        {kCmdPvtsChunk, &TableModel::chunk},
        {kCmdContinuousChunk, &TableModel::chunk},
        {kCmdUsedPoints, &TableModel::used},
        {kCmdTableStart, &TableModel::start},
        {kCmdGearStart, &TableModel::gear_start},
        {kCmdContinuousCalc, &TableModel::calc},
        {kCmdContinuousStart, &TableModel::continuous_start},
        {kCmdRunIndex, &TableModel::run_index},
        {kCmdCamTableBegin, &TableModel::cam_table_begin},
        {kCmdCamTableChunk, &TableModel::cam_table_chunk},
        {kCmdCamPointsWrite, &TableModel::cam_points_write},
        {kCmdCamPointsRead, &TableModel::cam_points_read},
        {kCmdGearFollowSet, &TableModel::store_block},
        {kCmdGearFollowGet, &TableModel::read_block},
    };
    // Covers kCommands only; the block ids registered below are not part of this check.
    static_assert(command_ids_unique(kCommands));
    auto invoke = [this](Handler h, std::span<const uint8_t> request) { return (this->*h)(request); };
    register_commands(firmware, kCommands, invoke);
    for (uint16_t id : kBlockSetters)
        firmware.on_command(id, [this](std::span<const uint8_t> r) { return store_block(r); });
    for (uint16_t id : kBlockGetters)
        firmware.on_command(id, [this](std::span<const uint8_t> r) { return read_block(r); });
    for (const StatusReader& s : kStatusReaders)
        firmware.on_command(s.command, [this](std::span<const uint8_t> r) { return read_block(r); });
}

void TableModel::set_mover(Mover mover) {
    std::lock_guard lock(mutex_);
    mover_ = std::move(mover);
}
// Returns a copy taken under the lock, so the caller can inspect it while commands go on arriving.
AxisTable TableModel::table(uint32_t axis) const {
    std::lock_guard lock(mutex_);
    return axis < kAxes ? axes_[axis] : AxisTable{};
}
void TableModel::set_used_override(int32_t used) {
    std::lock_guard lock(mutex_);
    used_override_ = used;
}
void TableModel::set_calc_announce(int32_t announced) {
    std::lock_guard lock(mutex_);
    calc_announce_ = announced;
}
void TableModel::set_cam_faults(const CamPacketFaults& faults) {
    std::lock_guard lock(mutex_);
    cam_faults_ = faults;
}
size_t TableModel::cam_points(uint16_t table) const {
    std::lock_guard lock(mutex_);
    const auto it = cams_.find(table);
    return it == cams_.end() ? 0 : it->second.points.size();
}
std::vector<float> TableModel::cam_table_first(uint16_t slave) const {
    std::lock_guard lock(mutex_);
    const auto it = bulk_cams_.find(slave);
    return it == bulk_cams_.end() ? std::vector<float>{} : it->second.first;
}
// Gives the whole request, header included, or an empty vector when nothing was stored under that
// pair.
std::vector<uint8_t> TableModel::block(uint16_t command, uint16_t key) const {
    std::lock_guard lock(mutex_);
    const auto it = blocks_.find({command, key});
    return it == blocks_.end() ? std::vector<uint8_t>{} : it->second;
}
void TableModel::set_block_status(std::vector<uint8_t> status_bytes, int32_t error_id) {
    std::lock_guard lock(mutex_);
    block_status_ = std::move(status_bytes);
    block_error_ = error_id;
}
// Drops what the host loaded. The mover, the count overrides, the cam faults and the block status
// stay, so a test has to set those back itself.
void TableModel::reset() {
    std::lock_guard lock(mutex_);
    for (AxisTable& t : axes_) t = AxisTable{};
    std::fill(std::begin(pt_last_position_), std::end(pt_last_position_), 0);
    std::fill(std::begin(pt_last_time_), std::end(pt_last_time_), 0);
    cams_.clear();
    bulk_cams_.clear();
    blocks_.clear();
}

CardAnswer TableModel::begin(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint8_t axis = rd<uint8_t>(r, 6);
    AxisTable& t = axes_[axis];
    // This also puts next_chunk back to 0, so the first chunk must be number 0 or the final one.
    t = AxisTable{};
    t.kind = rd<uint16_t>(r, 2);
    t.announced = rd<uint32_t>(r, 8);
    // Deltas of a new PT table count from zero, not from the end of the table it replaces.
    pt_last_position_[axis] = 0;
    pt_last_time_[axis] = 0;
    return {};
}

CardAnswer TableModel::chunk(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t length = rd<uint16_t>(r, 0);
    const uint16_t command = rd<uint16_t>(r, 2);
    const ChunkForm* form = nullptr;
    // The match uses the length stated in the request; the size test below then makes sure that
    // many bytes are really there.
    for (const ChunkForm& f : kForms)
        if (f.command == command && f.length == length) form = &f;
    if (form == nullptr || r.size() < length) return {kRefused, {}};
    const uint16_t number = rd<uint16_t>(r, form->unit ? 6 : 4);
    const uint8_t axis = rd<uint8_t>(r, form->unit ? 8 : 6);
    const uint8_t count = rd<uint8_t>(r, form->unit ? 9 : 7);
    AxisTable& t = axes_[axis];
    // A run of chunks after a finished table, or without a begin command, extends the table.
    if (t.complete || t.kind == 0) {
        // Numbering begins again while the points and the last PT position stay, so the new points
        // append to the old ones.
        t.complete = false;
        t.next_chunk = 0;
    }
    const size_t held = command == kCmdContinuousChunk ? t.continuous.size() : t.points.size();
    // Room is tested first because chunk_in_order advances next_chunk when it accepts; the other
    // way round, a chunk refused for room would use up its number. With 65500 points held, 50 more
    // would make 65550 and are refused.
    if (held + count > kCardTableRoom || !chunk_in_order(number, count, form->per_chunk, t.next_chunk)) {
        ++t.faults;
        return {kRefused, {}};
    }
    t.form = !form->unit ? TableForm::kPulses : (form->wide ? TableForm::kUnits : TableForm::kThousandths);
    for (uint16_t k = 0; k < count; ++k) {
        if (command == kCmdContinuousChunk) {
            std::vector<double> v(6);
            // Values are stored by column, 25 f64 or 200 bytes each: value 2 of point 3 lies at 12
            // + 400 + 24 = 436.
            for (size_t c = 0; c < 6; ++c) v[c] = rd<double>(r, 12 + 200 * c + 8u * k);
            t.continuous.push_back(v);
            continue;
        }
        TablePoint p;
        const int32_t time = rd<int32_t>(r, form->time + 4u * k);
        const double pos = form->wide ? rd<double>(r, form->pos + 8u * k) : rd<int32_t>(r, form->pos + 4u * k);
        // Running sums turn deltas into absolute values: after a last position of 100, deltas 20
        // and 30 store 120 and 150. The sums outlive the chunk, so the next one carries on from
        // them.
        if (form->delta) {
            pt_last_position_[axis] = pt_step_sum(pt_last_position_[axis], static_cast<int32_t>(pos));
            pt_last_time_[axis] = pt_step_sum(pt_last_time_[axis], time);
            p.position = pt_last_position_[axis];
            p.time = pt_last_time_[axis];
        } else {
            p.position = pos;
            p.time = time;
            // Absolute pulse points also move the running sums, so a later delta chunk on this
            // axis continues from here. Unit forms leave them alone.
            if (!form->unit) {
                pt_last_position_[axis] = static_cast<int32_t>(pos);
                pt_last_time_[axis] = time;
            }
        }
        // In the pvts layouts this offset holds two velocities for the whole table, so there is no
        // per-point value to read.
        if (form->extra != 0 && !form->pvts) p.extra = rd<double>(r, form->extra + 8u * k);
        t.points.push_back(p);
    }
    // Every accepted pvts chunk overwrites both velocities; those of the latest one stand.
    if (form->pvts) {
        t.vel_begin = rd<double>(r, form->extra);
        t.vel_end = rd<double>(r, form->extra + 8);
    }
    if (number == kLast) t.complete = true;
    return {};
}

CardAnswer TableModel::used(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const AxisTable& t = axes_[rd<uint8_t>(r, 6)];
    // A negative override means the real count. Continuous points are kept in a separate list and
    // are not counted here.
    const auto n = static_cast<uint16_t>(used_override_ >= 0 ? used_override_ : static_cast<int32_t>(t.points.size()));
    std::vector<uint8_t> d;
    wr<uint16_t>(d, 0, n);
    return {0, d};
}

CardAnswer TableModel::start(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint8_t n = rd<uint8_t>(r, 6);
    for (uint8_t i = 0; i < n; ++i) {
        const uint8_t axis = rd<uint8_t>(r, 7u + i);
        AxisTable& t = axes_[axis];
        // An axis without points is passed over, and the command still succeeds for the others.
        if (t.points.empty()) continue;
        t.started = true;
        // The mover runs with the lock held and must not call back into this model, because
        // std::mutex is not recursive.
        if (mover_) mover_(axis, t.points.back().position, t.form);
    }
    return {};
}

// Acknowledged without changing any state.
CardAnswer TableModel::gear_start(std::span<const uint8_t>) { return {}; }

CardAnswer TableModel::continuous_start(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t n = rd<uint16_t>(r, 6);
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t axis = rd<uint16_t>(r, 8u + 2u * i);
        // Axis numbers are 16 bits wide here, so they need a range check that the one-byte axis of
        // start does not.
        if (axis >= kAxes || axes_[axis].continuous.empty()) continue;
        axes_[axis].started = true;
        // The first of the six values serves as the position. The lock is held here too.
        if (mover_) mover_(axis, axes_[axis].continuous.back()[0], TableForm::kUnits);
    }
    return {};
}

// The computed times of a continuous table: 10 ms a point.
CardAnswer TableModel::calc(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const AxisTable& t = axes_[rd<uint8_t>(r, 6)];
    const uint16_t from = rd<uint16_t>(r, 8);
    const uint16_t most = rd<uint16_t>(r, 10);
    const size_t total = t.continuous.size();
    // The comparison keeps the unsigned subtraction from wrapping when the host asks for a page
    // past the end; such a page carries no values.
    const size_t left = from < total ? total - from : 0;
    // With 400 points, from 300 and most 200, left is 100 and 100 values are sent.
    const size_t carried = std::min<size_t>({left, most, 150});
    // The override changes the stated count alone; the values that follow are still the carried
    // ones.
    const auto stated = static_cast<uint16_t>(calc_announce_ >= 0 ? calc_announce_ : static_cast<int32_t>(carried));
    std::vector<uint8_t> d;
    wr<uint16_t>(d, 0, stated);
    wr<uint16_t>(d, 2, 0);
    // Values start at byte 4, after the count and two zero bytes. A page from 300 begins with 3.0.
    for (size_t i = 0; i < carried; ++i) wr<double>(d, 4 + 8 * i, 0.01 * static_cast<double>(from + i));
    return {0, d};
}

CardAnswer TableModel::run_index(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t axis = rd<uint16_t>(r, 6);
    std::vector<uint8_t> d;
    // Gives the index of the last point, as if the table had run through: 119 for 120 points. An
    // empty table or an axis out of range gives 0.
    const size_t n = axis < kAxes ? axes_[axis].points.size() : 0;
    wr<uint32_t>(d, 0, n == 0 ? 0u : static_cast<uint32_t>(n - 1));
    return {0, d};
}

CardAnswer TableModel::cam_table_begin(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    BulkCam& cam = bulk_cams_[rd<uint16_t>(r, 8)];
    cam = BulkCam{};
    cam.announced = rd<uint32_t>(r, 12);
    return {};
}

CardAnswer TableModel::cam_table_chunk(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // The single layout has 30 f32 from 12 to 132 and 30 more up to 252.
    if (rd<uint16_t>(r, 0) != 252 || r.size() < 252) return {kRefused, {}};
    BulkCam& cam = bulk_cams_[rd<uint16_t>(r, 8)];
    const uint8_t count = rd<uint8_t>(r, 10);
    // The final chunk does not restart the numbering here; a new begin command does.
    if (!chunk_in_order(rd<uint16_t>(r, 6), count, 30, cam.next_chunk)) return {kRefused, {}};
    for (uint8_t k = 0; k < count; ++k) {
        cam.first.push_back(rd<float>(r, 12 + 4u * k));
        cam.second.push_back(rd<float>(r, 132 + 4u * k));
    }
    return {};
}

CardAnswer TableModel::cam_points_write(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    if (rd<uint16_t>(r, 0) != 452 || r.size() < 452) return {kRefused, {}};
    const uint16_t number = rd<uint16_t>(r, 10);
    const uint16_t count = rd<uint16_t>(r, 12);
    CamTable& cam = cams_[rd<uint16_t>(r, 6)];
    // There is no begin command for these packets: number 0 starts the table afresh, and so does a
    // final packet with no run under way. For 25 points, packets 0 and 1 bring next_chunk to 2, so
    // the final five are appended.
    if (number == 0 || (number == kLast && cam.next_chunk == 0)) cam = CamTable{};
    // The stated total must cover the points held plus this packet: with 20 held and a total of
    // 25, five more pass and six are refused.
    if (!chunk_in_order(number, count, 10, cam.next_chunk) || rd<uint16_t>(r, 8) < cam.points.size() + count)
        return {kRefused, {}};
    cam.total = rd<uint16_t>(r, 8);
    cam.first = rd<double>(r, 16);
    cam.second = rd<double>(r, 24);
    for (uint16_t k = 0; k < count; ++k) {
        std::array<double, 5> p{};
        // Five columns of ten f64, 80 bytes each, run from 32 to 432; ten u16 types fill the rest
        // up to 452.
        for (size_t a = 0; a < 5; ++a) p[a] = rd<double>(r, 32 + 80 * a + 8u * k);
        cam.points.push_back(p);
        cam.types.push_back(rd<uint16_t>(r, 432 + 2u * k));
    }
    // Closes the run, so that a later lone final packet replaces this table and does not extend
    // it.
    if (number == kLast) cam.next_chunk = 0;
    return {};
}

CardAnswer TableModel::cam_points_read(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const auto it = cams_.find(rd<uint16_t>(r, 6));
    if (it == cams_.end()) return {kRefused, {}};
    const CamTable& cam = it->second;
    const uint16_t packet = rd<uint16_t>(r, 8);
    const size_t from = 10u * packet;
    // Packets hold ten points: of 25, packet 2 carries five. Packet 3 carries none but is still
    // answered with status 0.
    size_t k = from < cam.points.size() ? std::min<size_t>(10, cam.points.size() - from) : 0;
    std::vector<uint8_t> d(444, 0);  // reply bytes 12 .. 455
    uint16_t total = cam.total;
    // The first packet keeps the true total: 25 with a change of 1 reads 25 on packet 0 and 26
    // afterwards.
    if (packet > 0) total = static_cast<uint16_t>(total + cam_faults_.total_change);
    wr<uint16_t>(d, 2, total);
    // Only the stated count is overridden; the loop below still writes the k real points.
    const size_t stated = cam_faults_.count_override >= 0 ? static_cast<size_t>(cam_faults_.count_override) : k;
    wr<uint16_t>(d, 6, static_cast<uint16_t>(stated));
    wr<double>(d, 8, cam.first);
    wr<double>(d, 16, cam.second);
    for (size_t i = 0; i < k; ++i) {
        for (size_t a = 0; a < 5; ++a) wr<double>(d, 24 + 80 * a + 8 * i, cam.points[from + i][a]);
        wr<uint16_t>(d, 424 + 2 * i, cam.types[from + i]);
    }
    return {0, d};
}

CardAnswer TableModel::store_block(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t command = rd<uint16_t>(r, 2);
    // Gear follow is kept by its axis (byte 13, or the u16 at 14 in the 20-byte form).
    const uint16_t key = command == kCmdGearFollowSet
                             ? (rd<uint16_t>(r, 0) == 20 ? rd<uint16_t>(r, 14) : rd<uint8_t>(r, 13))
                             : rd<uint16_t>(r, 6);
    // A later request with the same command and key replaces this one. It is kept whole, so
    // read_block can use request offsets on it.
    blocks_[{command, key}] = std::vector<uint8_t>(r.begin(), r.end());
    return {};
}

CardAnswer TableModel::read_block(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t command = rd<uint16_t>(r, 2);
    std::vector<uint8_t> d(kBlockReplyBytes, 0);
    if (command == kCmdGearFollowGet) {
        const bool wide = rd<uint16_t>(r, 0) == 20;
        const uint16_t axis = wide ? rd<uint16_t>(r, 14) : rd<uint8_t>(r, 13);
        // Looked up under the setter's id, since store_block files it there. An axis never set
        // answers zeros.
        const auto it = blocks_.find({kCmdGearFollowSet, axis});
        if (it != blocks_.end()) {
            const std::span<const uint8_t> s(it->second);
            if (wide) {
                wr<uint16_t>(d, 0, rd<uint16_t>(s, 12));
                wr<uint16_t>(d, 2, axis);
                d[4] = rd<uint8_t>(s, 16);
            } else {
                d[0] = rd<uint8_t>(s, 12);
                d[1] = static_cast<uint8_t>(axis);
                d[2] = rd<uint8_t>(s, 14);
            }
        }
        // Gear follow replies are shorter than the general block reply: 8 bytes in the wide form,
        // 4 otherwise.
        d.resize(wide ? 8 : 4);
        return {0, d};
    }
    for (const StatusReader& s : kStatusReaders) {
        if (s.command != command) continue;
        // Bounded by both sizes, so a shorter block_status_ leaves the remaining status bytes
        // zero.
        for (size_t i = 0; i < s.bytes && i < block_status_.size(); ++i) d[i] = block_status_[i];
        wr<int32_t>(d, s.error_at, block_error_);
    }
    return {0, d};
}

}  // namespace mh::sim
