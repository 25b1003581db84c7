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

#include <cstdint>
#include <cstring>
#include <istream>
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

// The exports that answer from host tables alone, by family. Each is called with benign
// arguments; a table test checks that none of them makes a request.
inline constexpr const char* kCardHostReaders[] = {"kar_get_equiv", "q7216_get_equiv", "q9623_get_equiv",
                                                   "kar_get_debug_mode"};
inline constexpr const char* kControllerHostReaders[] = {"tob_get_equiv", "tob_get_debug_mode"};

inline std::vector<const char*> host_readers(State s) {
    std::vector<const char*> out;
    if (s == State::kController)
        for (const char* n : kControllerHostReaders) out.push_back(n);
    else if (pci_card(s) || ethernet_card(s))
        for (const char* n : kCardHostReaders) out.push_back(n);
    return out;
}

// The host state as its readers give it: each reader's status and output bytes, one after another.
inline std::vector<uint8_t> host_state(State s) {
    std::vector<uint8_t> out;
    for (const char* name : host_readers(s)) {
        const ExportInfo* e = export_named(name);
        if (e == nullptr) continue;
        Call c;
        build_call(*e, s, kBenignAxis, c);
        const int64_t status = e->invoke(c.args.data());
        for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(status >> (8 * k)));
        for (const Output& o : c.outputs) out.insert(out.end(), o.bytes.begin(), o.bytes.end());
    }
    return out;
}

// The state set away from its defaults before a call: the benign axis's pulse equivalent 0.0 on
// a card (a host value the older command set repairs to 1.0 where a call scales by it).
inline void set_state_away(State s) {
    if (pci_card(s) || ethernet_card(s)) {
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

// Sends what the FIFO holds and tells whether that was the one record queued: a single command
// 279 of one record (the requests recorded before are cleared).
inline bool record_still_held(Peers& peers) {
    peers.controller->sim.clear_requests();
    if (tob_conti_send_list_fifo(kConn, kHeldCrd) != 0) return false;
    size_t batches = 0;
    bool one_record = false;
    for (const auto& r : peers.controller->sim.requests()) {
        if (r.function() != 70 || r.cmd_id() == mh::sim::kCmdHeartbeat) continue;
        ++batches;
        one_record = r.cmd_id() == kFifoBatchCommand && r.args().size() == kFifoRecordBytes;
    }
    return batches == 1 && one_record;
}

// ---- one call watched ----

// Set up before a call (the state away from its defaults, the FIFO record held) and asked after
// it: the words "<host state kept> <FIFO record kept>" of the call's result line, each 1 or 0
// (1 for a call that was not refused, or where there is nothing to keep).
class RefusalWatch {
public:
    RefusalWatch(State s, bool fifo_held) : s_(s), fifo_held_(fifo_held) {
        set_state_away(s);
        if (fifo_held) held_ = hold_one_record();
        before_ = host_state(s);
    }
    std::string after(int64_t result, Peers& peers) const {
        if (result != kRefusedStatus) return "1 1";
        const bool kept = host_state(s_) == before_;
        const bool held = !fifo_held_ || !held_ || record_still_held(peers);
        return std::string(kept ? "1" : "0") + (held ? " 1" : " 0");
    }

private:
    State s_;
    bool fifo_held_;
    bool held_ = false;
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

// What a refused call did that it must not.
inline std::vector<std::string> refusal_faults(int64_t result, const RefusalTrace& t) {
    std::vector<std::string> out;
    if (result != kRefusedStatus) return out;
    if (!t.state_kept)
        out.push_back("a refused call changed host state a caller reads without a request (pulse equivalent, debug "
                      "settings)");
    if (!t.record_kept) out.push_back("a refused call did not leave the held host FIFO record for the next send");
    return out;
}

}  // namespace mh::robust
