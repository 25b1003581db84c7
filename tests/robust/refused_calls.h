// What a refused call leaves behind, shared by the field-fit and extremes tests: a call that gives
// 2 has sent nothing (unless its header names the request it makes first) and has changed no
// host-side state a caller can read without a request.
//
// - The host state: the exports that answer from host tables alone (the pulse equivalents, the
//   debug settings, the host FIFO and pack-mode switches through their readers) are called with
//   benign arguments before and after each call, and their outputs compared. The state is set
//   away from its defaults before each call (the benign axis's pulse equivalent 0.0, which the
//   older command set repairs to 1.0 where a call needs it), so a call that repairs or stores
//   before its checks shows.
// - The controller scene with the host FIFO on and one record held: every list call meets a
//   flush. After a refused call the record is still held, and the next send carries it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <iterator>
#include <string>
#include <vector>

#include "card_access/card_context.h"
#include "motionhost/tob.h"
#include "robust/benign_values.h"
#include "robust/call_builder.h"
#include "robust/call_states.h"
#include "robust/export_table.h"

namespace mh::robust {

inline constexpr int64_t kRefusedStatus = 2;

// The exports that answer from host tables alone, by scene, each called with benign arguments:
// the debug settings everywhere, the pulse equivalents where the card of the older command set
// keeps them on the host (a newer card is asked for its equivalent, and the answer stored).
// The watch below reports a reader that made a request in its scene.
inline constexpr const char* kDebugReaders[] = {"kar_get_debug_mode", "tob_get_debug_mode"};
inline constexpr const char* kOlderCardHostReaders[] = {"kar_get_equiv", "q7216_get_equiv"};
inline std::vector<const char*> host_readers(State s) {
    std::vector<const char*> out(std::begin(kDebugReaders), std::end(kDebugReaders));
    if (s == State::kEthernetOlderCard)
        out.insert(out.end(), std::begin(kOlderCardHostReaders), std::end(kOlderCardHostReaders));
    return out;
}

// The readers' calls of a scene, built once per process (their buffers are reused: a reader
// writes the same bytes into them while the state is the same).
struct HostReader {
    const ExportInfo* e;
    Call call;
};
inline std::vector<HostReader>& host_reader_calls(State s) {
    static std::vector<HostReader> calls;
    static State built_for = State::kNothingOpen;
    static bool built = false;
    if (!built || built_for != s) {
        calls.clear();
        calls.reserve(host_readers(s).size());
        for (const char* name : host_readers(s)) {
            const ExportInfo* e = export_named(name);
            if (e == nullptr) continue;
            calls.push_back({e, {}});
            build_call(*e, s, kBenignAxis, calls.back().call);
        }
        built = true;
        built_for = s;
    }
    return calls;
}

// The host state as its readers give it: each reader's status and output bytes, one after another.
inline std::vector<uint8_t> host_state(State s) {
    std::vector<uint8_t> out;
    for (HostReader& r : host_reader_calls(s)) {
        const int64_t status = r.e->invoke(r.call.args.data());
        for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(status >> (8 * k)));
        for (const Output& o : r.call.outputs) out.insert(out.end(), o.bytes.begin(), o.bytes.begin() + o.stated);
    }
    return out;
}

// The state set away from its defaults before a call: the benign axis's pulse equivalent 0.0 on
// the card of the older command set (a host value it repairs to 1.0 where a call scales by it).
inline void set_state_away(State s) {
    if (s == State::kEthernetOlderCard) {
        const auto no = static_cast<size_t>(card_number(s));
        mh::card::g_aCardMain[no].m_dfEquiv[kBenignAxis] = 0.0;
    }
}

// ---- the host FIFO with one record held (controller) ----

inline constexpr uint16_t kHeldCrd = 0;  // the coordinate system the benign calls name
inline constexpr uint16_t kFifoBatchCommand = 279;
inline constexpr size_t kFifoRecordBytes = 34;

// Empties the FIFO of kHeldCrd, switches it on and queues one line record.
inline bool hold_one_record() {
    const uint16_t axes[2] = {0, 1};
    const double targets[2] = {1.5, 2.5};
    return tob_conti_reset_list_fifo(kConn, kHeldCrd) == 0 && tob_conti_fifo_list_enable(kConn, kHeldCrd, 1) == 0 &&
           tob_conti_line_unit_fifo(kConn, kHeldCrd, 2, axes, targets, 0) == 0;
}

// The function-70 batches (command 279) the controller recorded since the last clear, their
// argument bytes each; any other command makes the result empty.
inline std::vector<std::vector<uint8_t>> fifo_batches(Peers& peers) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : peers.controller->sim.requests()) {
        if (r.function() != 70 || r.cmd_id() == mh::sim::kCmdHeartbeat) continue;
        if (r.cmd_id() != kFifoBatchCommand) return {};
        out.emplace_back(r.args().begin(), r.args().end());
    }
    return out;
}

// Sends what the FIFO holds and tells whether it still began with the record queued (`record`,
// its bytes as the first send carried them): one command 279 whose first record it is. A call
// may have queued records of its own after it (the requests recorded before are cleared).
inline bool record_still_held(Peers& peers, const std::vector<uint8_t>& record) {
    peers.controller->sim.clear_requests();
    if (tob_conti_send_list_fifo(kConn, kHeldCrd) != 0) return false;
    const auto batches = fifo_batches(peers);
    return batches.size() == 1 && batches[0].size() >= record.size() &&
           std::equal(record.begin(), record.end(), batches[0].begin());
}

// The held record's bytes, as one send carries it alone (empty when it could not be sent).
inline std::vector<uint8_t> held_record_bytes(Peers& peers) {
    if (!hold_one_record()) return {};
    peers.controller->sim.clear_requests();
    if (tob_conti_send_list_fifo(kConn, kHeldCrd) != 0) return {};
    const auto batches = fifo_batches(peers);
    return batches.size() == 1 && batches[0].size() == kFifoRecordBytes ? batches[0] : std::vector<uint8_t>{};
}

// ---- one call watched ----

// Set up before a call (the state away from its defaults, the FIFO record held) and asked after
// it: the words "<host state kept> <FIFO record kept>" of the call's result line, each 1 or 0
// (1 for a call that was not refused, or where there is nothing to keep).
class RefusalWatch {
public:
    RefusalWatch(State s, bool fifo_held, Peers& peers) : s_(s), fifo_held_(fifo_held) {
        set_state_away(s);
        if (fifo_held) {
            static const std::vector<uint8_t> record = held_record_bytes(peers);
            record_ = &record;
            held_ = !record.empty() && hold_one_record();
        }
        const size_t sent_before = requests_recorded(s, peers);
        before_ = host_state(s);
        readers_sent_ = requests_recorded(s, peers) != sent_before;
    }
    std::string after(int64_t result, Peers& peers) const {
        if (readers_sent_) return "0 1";  // not host state: reported as changed
        if (result != kRefusedStatus) return "1 1";
        const bool kept = host_state(s_) == before_;
        const bool held = !fifo_held_ || !held_ || record_still_held(peers, *record_);
        return std::string(kept ? "1" : "0") + (held ? " 1" : " 0");
    }

private:
    State s_;
    bool fifo_held_;
    bool held_ = false;
    bool readers_sent_ = false;
    const std::vector<uint8_t>* record_ = nullptr;
    std::vector<uint8_t> before_;
};

struct RefusalTrace {
    bool state_kept = true;
    bool record_kept = true;
};

// Reads the words RefusalWatch::after gave (both 1 when the line has none).
inline RefusalTrace read_refusal_trace(std::istream& in) {
    RefusalTrace t;
    int kept = 1, held = 1;
    if (in >> kept >> held) {
        t.state_kept = kept != 0;
        t.record_kept = held != 0;
    }
    return t;
}

// Refused calls whose header names the host state they change, in its words.
struct NamedChange {
    const char* name;
    const char* words;
};
inline constexpr const char* kOpenEmptiesFifo = "an open that refuses its axes (2) has emptied it too";
inline constexpr NamedChange kNamedChanges[] = {
    {"tob_conti_open_list", kOpenEmptiesFifo},
    {"tob_conti_open_list_ex", kOpenEmptiesFifo},
};
inline const NamedChange* named_change(const char* name) {
    for (const NamedChange& r : kNamedChanges)
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

// Calls whose header names the requests they make before a refusal, in its words: a path sent
// piece by piece that ends at the first piece refused; positions read from the controller that
// its forward conversion refuses.
inline constexpr const char* kReadPositionRefused = "a position read that is not finite gives 2 after the reads";
inline constexpr NamedChange kRefusedAfterRequests[] = {
    {"helix_move", "the status of a refused line or failed query"},
    {"tob_rtcp_get_actual_pos", kReadPositionRefused},
    {"tob_rtcp_get_command_pos", kReadPositionRefused},
};
inline const NamedChange* refused_after_requests(const char* name) {
    for (const NamedChange& r : kRefusedAfterRequests)
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

// What a refused call did that it must not (nothing for an export whose header names it).
inline std::vector<std::string> refusal_faults(const char* name, int64_t result, const RefusalTrace& t) {
    std::vector<std::string> out;
    if (result != kRefusedStatus || named_change(name) != nullptr) return out;
    if (!t.state_kept)
        out.push_back(
            "a refused call changed host state a caller reads without a request (pulse equivalent, debug "
            "settings)");
    if (!t.record_kept) out.push_back("a refused call did not leave the held host FIFO record for the next send");
    return out;
}

}  // namespace mh::robust
