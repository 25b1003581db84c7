// Controller model: the recorders and guards of the controller's services.
// - Scope trace: 5300 starts (u16 1, u16 count, the sources) or stops (u8 0) it, 5301 sets a
//   source; 191 {u8 channel, i32 count} hands out the records queued on that channel (at most
//   127 at a time, the count the controller has first, whatever the host asked for).
// - Object trace: 730 stores the configuration words (731 answers eight), 732 clears and 733
//   adds objects (734 answers one object's five words, 2 for an index past the list), 735/736
//   set the start flag, 737 answers the flags, 738 the state (valid and free records, the
//   objects' total bytes and number), 739 the recorded bytes, 740 clears the lost flag, 741 the
//   data.
// - Watchdogs: 438/439 the main one's period and enable, 418/419 the indexed ones'.
// - IO check: 440 stores the ten setting bytes, 441 answers them.
// - Acquisition: 3000 and 3001 answer the queued acquisition bytes whole (the host checks them
//   against the size it sent).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdScopeTraceSetup = 5300;
inline constexpr uint16_t kCmdScopeTraceSource = 5301;
inline constexpr uint16_t kCmdScopeTraceRead = 191;

struct TraceRecord {
    uint32_t time = 0;
    float value1 = 0;
    float value2 = 0;
    float value3 = 0;
};

struct ObjectTraceConfig {
    int32_t words[6] = {};  // cycle, lost handle, type, trigger object, trigger type, mask
    int64_t condition = 0;
};

// The key of the main watchdog among the indexed ones.
inline constexpr uint32_t kMainWatchdogIndex = 0x10000;

struct WatchdogSetting {
    double period = 0;
    uint8_t enable = 0;
};

class ControllerServiceModel {
public:
    explicit ControllerServiceModel(ControllerSim& sim);

    // Scope trace.
    bool trace_running() const;
    std::vector<uint16_t> trace_sources() const;
    uint8_t trace_source() const;
    void queue_trace_records(uint8_t channel, std::vector<TraceRecord> records);

    // Object trace.
    ObjectTraceConfig object_trace_config() const;
    std::vector<std::vector<int32_t>> object_trace_objects() const;
    void set_object_trace_flags(bool triggered, bool lost);
    bool object_trace_started() const;
    void set_object_trace_data(std::vector<uint8_t> data);
    void set_object_trace_records(int32_t valid, int32_t free);

    // Watchdogs (kMainWatchdogIndex: the main one) and the IO check.
    WatchdogSetting watchdog(uint32_t index) const;
    std::vector<uint8_t> io_check() const;

    // Acquisition bytes and the size the last read asked for.
    void set_acquisition_data(std::vector<uint8_t> data);
    uint16_t last_acquisition_size() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
