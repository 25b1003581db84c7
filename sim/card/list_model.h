// The card's continuous-interpolation lists as a running model: coordinate-system axis lists
// (140, 141), opening a list with its axes (43 for lists 0 and 1, 161, and 261 when the card
// knows it), the items appended to it decoded field by field, the free room shrinking per item
// (or a scripted value), start, pause, close, reset and the stops, and a run that advances one
// item per run-state query until the list runs out (state 4). It answers the room, mark and
// run-state queries (167, 168, 48/169, 185) itself, so attach it after ListStateCommands.
// The newer command set's segments (174/175 with their own axis lists in f32 or f64, rapid 813
// and 814, changeable 645, sections 198 and 199, the ellipse 437) are decoded into the item's
// axes and values in units; the safe pause (787), forced positions (790), mark clearing (589),
// remaining-distance record (878), wait flag (669/670) and coordinate-system state (682) are
// kept per list.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

// One appended item: its command, the fields every item has, and its values decoded as integers
// (positions, ends and centres in request order; the speed of 57; the delay of 171).
struct ListItem {
    uint16_t command = 0;
    int32_t mark = 0;
    uint8_t kind = 0;  // arc type (175), action type (172/159), posi_mode of a line
    std::vector<int64_t> values;
    std::vector<uint8_t> bytes;
    // The axis-list forms (newer command set): the segment's own axes and its values in units
    // (ends, then the centre or middle slots of an arc).
    std::vector<uint8_t> axes;
    std::vector<double> reals;
};

struct ListRecord {
    bool open = false;
    bool closed = false;
    bool absolute = false;  // opened with 261
    uint16_t open_command = 0;
    std::vector<uint8_t> axes;
    std::vector<ListItem> items;
    size_t next = 0;        // the next item the run takes
    uint8_t run_state = 4;  // 1 running, 2 paused, 4 stopped
    int32_t current_mark = 0;
    std::optional<uint32_t> room;  // scripted free room
    float total_length = 0;
    float remain_length = 0;
    // The last safe pause (787) and forced positions (790) as the card took them.
    std::vector<uint8_t> safe_pause;
    std::vector<uint8_t> forced_positions;
    int32_t wait_mark = 0;
    uint16_t wait_flag = 0;
    uint16_t state = 0;  // the coordinate-system state word of 682
    int32_t stop_reason = 0;
    // Smoothed contours: the samples (four values each) of the curves the list took, in order,
    // and those of a curve whose last frame has not come yet.
    std::vector<std::vector<double>> contours;
    std::vector<double> contour_pending;
};

struct ListModelConfig {
    bool knows_261 = true;
    uint32_t capacity = 5000;
};

class ListModel {
public:
    static constexpr size_t kListCount = 16;

    explicit ListModel(ListModelConfig config = {}) : config_(config) {}
    void attach(CardFirmwareModel& firmware);

    ListRecord list(uint8_t crd) const;
    std::vector<uint8_t> crd_axes(uint8_t crd) const;
    // Scripts the free room of a list (nullopt: the capacity less the queued items).
    void set_room(uint8_t crd, std::optional<uint32_t> room);
    void set_lengths(uint8_t crd, float total, float remain);
    void set_crd_axes(uint8_t crd, std::vector<uint8_t> axes);
    // Sets a list's run state now (4: the list stops, as after a stop from the panel).
    void set_run_state(uint8_t crd, uint8_t state);
    // A running list takes this many items per room query as well (0: none), so a host that
    // waits for room sees the list drain at a scripted rate.
    void set_consume_per_room_query(uint32_t items);

    CardAnswer open(std::span<const uint8_t> r);
    CardAnswer open_ex(std::span<const uint8_t> r);
    CardAnswer start(std::span<const uint8_t> r);
    CardAnswer pause(std::span<const uint8_t> r);
    CardAnswer close(std::span<const uint8_t> r);
    CardAnswer reset(std::span<const uint8_t> r);
    CardAnswer stop(std::span<const uint8_t> r);
    CardAnswer run_state(std::span<const uint8_t> r);
    CardAnswer room(std::span<const uint8_t> r);
    CardAnswer mark(std::span<const uint8_t> r);
    CardAnswer set_crd(std::span<const uint8_t> r);
    CardAnswer get_crd(std::span<const uint8_t> r);
    CardAnswer total_length(std::span<const uint8_t> r);
    CardAnswer remain_length(std::span<const uint8_t> r);
    CardAnswer item(std::span<const uint8_t> r);
    CardAnswer clear_io_table(std::span<const uint8_t> r);
    CardAnswer contour_frame(std::span<const uint8_t> r);
    CardAnswer pause_mode(std::span<const uint8_t> r);
    CardAnswer safe_pause(std::span<const uint8_t> r);
    CardAnswer force_position(std::span<const uint8_t> r);
    CardAnswer clear_mark(std::span<const uint8_t> r);
    CardAnswer remaining(std::span<const uint8_t> r);
    CardAnswer set_wait_flag(std::span<const uint8_t> r);
    CardAnswer get_wait_flag(std::span<const uint8_t> r);
    CardAnswer crd_state(std::span<const uint8_t> r);
    // The 682 answer of a list.
    void set_crd_state(uint8_t crd, uint16_t state, int32_t stop_reason);

    // 525: the last follow-speed setting (524) of a DA output in the list, zeros when none.
    CardAnswer da_follow_speed(std::span<const uint8_t> r);

private:
    uint32_t room_of(const ListRecord& l) const;

    // Takes up to `count` items of a running list; it stops once it ran out.
    static void consume(ListRecord& l, uint32_t count);

    ListModelConfig config_;
    uint32_t consume_per_room_query_ = 0;
    mutable std::mutex mutex_;
    std::array<ListRecord, kListCount> lists_{};
    std::array<std::vector<uint8_t>, kListCount> crd_axes_{};
};

}  // namespace mh::sim
