// Every export that takes an integer argument, called with each such argument at the ends of its
// type against peers that take everything (as in the field-fit test: the card answers each
// request with status 0 and a reply long enough for any reader, the controller likewise): 0, the
// type's maximum and the four values below it, and for a signed type -1 and its minimum; the
// other arguments benign. The arguments are those the field-fit test varies (not a card or
// connection number, not a count that sizes a buffer, which the robustness test gives its
// extremes with buffers to match) and the counts that size none. The scenes are the field-fit
// test's: the controller, the newer command set on the virtual PCI bus (with its fast reads and
// without), and cards of both command sets over Ethernet.
//
// A call fails when it does not return (its child gives no sign for kStuckSec), or when it makes
// more requests than its baseline: the most that the export makes with benign arguments and
// with the argument at 1, 2 and 3. A value at the end of its type selects no more than an
// ordinary one does (one axis, one group, one entry, one mode) or is refused; a counter that
// wraps before such a bound runs on, and shows as a request storm or a hang. The rows of
// kAllowed give a call the requests its header allows beyond that (the checks that poll for a
// time, the host FIFO's batch); where a header says that a call grows with the argument (the rows
// of slow_by_design.h), the argument gets the low end of its type only.
//
// A call that gives 2 has sent nothing (unless the benign call, too, gave 2 after as many
// requests, or its header names the requests it makes first), and has left the host state and,
// in the scene with the host FIFO on and one record held, that record as they were
// (robust/refused_calls.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "card_models/host_threads.h"
#include "platform/ipc.h"
#include "platform/process.h"
#include "robust/array_entries.h"
#include "robust/benign_values.h"
#include "robust/call_builder.h"
#include "robust/call_states.h"
#include "robust/child_batches.h"
#include "robust/export_table.h"
#include "robust/header_words.h"
#include "robust/refused_calls.h"
#include "robust/slow_by_design.h"
#include "support/child_process.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::robust;

// ---- the calls the header lets make more ------------------------------------------------------

// Calls whose requests depend on something else than their arguments, by the header's words:
// checks that read until a condition holds or their time is up (how many reads they make follows
// the peer's pace; they must return, their requests are not compared), and records the host
// collects and sends in batches (the call that completes a batch sends it: one request more).
constexpr size_t kByTheClock = SIZE_MAX;

struct AllowedRow {
    const char* name;
    size_t more;        // requests beyond the baseline, or kByTheClock
    const char* words;  // the header's words
};

constexpr const char* kCardInPosition =
    "1 when the position (mode 1: the encoder times the axis's factor) comes within the axis's error band of its "
    "target inside 100 ms (or timeout_ms)";
constexpr const char* kModelInPosition =
    "1 when the position (mode 1: the encoder times the axis's factor) comes within the axis's error band of the "
    "target inside 100 ms (or timeout_ms)";
constexpr const char* kModelSuccess =
    "Each gives 1 when the position (_encoder: the encoder times the axis's factor) comes within the axis's error "
    "band of the target inside 100 ms (or timeout_ms)";
constexpr const char* kControllerInPosition =
    "1 when, within 100 ms, the command position (mode 0) or the encoder position times the factor (mode 1) comes "
    "within the error band of the target";
constexpr const char* kHostFifoBatch = "the call that queues the 50th sends the batch";

constexpr AllowedRow kAllowed[] = {
    {"kar_check_done_pos", kByTheClock, kCardInPosition},
    {"kar_check_success_pulse", kByTheClock, kCardInPosition},
    {"kar_check_success_encoder", kByTheClock, kCardInPosition},
    {"kar_check_success_pulse_ex", kByTheClock, kCardInPosition},
    {"kar_check_success_encoder_ex", kByTheClock, kCardInPosition},
    {"q7216_check_done_pos", kByTheClock, kModelInPosition},
    {"q9623_check_done_pos", kByTheClock, kModelInPosition},
    {"q9623_check_done_pos_ex", kByTheClock, kModelInPosition},
    {"q7216_check_success_pulse", kByTheClock, kModelSuccess},
    {"q7216_check_success_encoder", kByTheClock, kModelSuccess},
    {"q9623_check_success_pulse", kByTheClock, kModelSuccess},
    {"q9623_check_success_encoder", kByTheClock, kModelSuccess},
    {"q9623_check_success_pulse_ex", kByTheClock, kModelSuccess},
    {"q9623_check_success_encoder_ex", kByTheClock, kModelSuccess},
    {"tob_check_done_pos", kByTheClock, kControllerInPosition},
    {"tob_check_success_pulse", kByTheClock, kControllerInPosition},
    {"tob_check_success_encoder", kByTheClock, kControllerInPosition},
    {"tob_conti_line_unit_fifo", 1, kHostFifoBatch},
    {"tob_conti_add_io_action", 1, kHostFifoBatch},
    {"tob_conti_gear_unit_fifo", 1, kHostFifoBatch},
    {"tob_set_vector_profile_unit_fifo", 1, kHostFifoBatch},
};

const AllowedRow* allowed(const char* name) {
    for (const AllowedRow& r : kAllowed)
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

// ---- the scenes and the calls --------------------------------------------------------------------

struct Scene {
    State state;
    const char* tag;
    bool fifo_held = false;  // the host FIFO on with one record held before each call
};
const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = [] {
        std::vector<Scene> out;
        for (State s : {State::kController, State::kPciCard, State::kPciCardByCommand, State::kEthernetCard,
                        State::kEthernetOlderCard})
            out.push_back({s, state_tag(s)});
        out.push_back({State::kController, "ControllerFifoHeld", true});
        return out;
    }();
    return all;
}

// An integer argument the test gives its type's ends: not a card or connection number, not a
// count of the entries of a buffer.
bool at_extremes(const ExportInfo& e, uint32_t i) {
    const ArgClass c = e.params[i].cls;
    if (c != ArgClass::kInt && c != ArgClass::kAxis && c != ArgClass::kCount) return false;
    for (uint32_t k = 0; k < e.param_count; ++k)
        if ((e.params[k].sized_by >> i) & 1u) return false;
    return true;
}

// The ends of the argument's type, as the bits the invoker casts to it: 0, the maximum and the
// four values below it, then -1 and the minimum of a signed type. An argument whose call grows
// with it by its header gets the low end only.
std::vector<int64_t> extremes_of(const ExportInfo& e, const ParamInfo& p) {
    const unsigned bits = 8 * p.elem_size;
    const uint64_t top = p.is_signed  ? (uint64_t{1} << (bits - 1)) - 1
                         : bits == 64 ? ~uint64_t{0}
                                      : (uint64_t{1} << bits) - 1;
    std::vector<int64_t> out{0};
    if (slow_by_design(e.name, p.name) == nullptr)
        for (uint64_t below = 0; below <= 4; ++below) out.push_back(static_cast<int64_t>(top - below));
    if (p.is_signed) {
        out.push_back(-1);
        out.push_back(-static_cast<int64_t>(top) - 1);
    }
    return out;
}

// The value as the export's parameter takes it.
std::string value_text(const ParamInfo& p, int64_t v) {
    if (p.is_signed || v >= 0) return std::to_string(v);
    return std::to_string(static_cast<uint64_t>(v));
}

// The ordinary values an argument is also given, for its baseline: small numbers, as an axis,
// an entry, a mode or a distance of a working application.
constexpr int64_t kOrdinary[] = {1, 2, 3};

struct Variant {
    uint32_t item;  // index into the scene's exports
    int32_t param;  // -1 for the benign call
    int64_t value;
    bool ordinary;       // a baseline call: the argument at one of kOrdinary
    int32_t entry = -1;  // the entry of an input array that takes the value, -1 for a scalar
};

// An input array of integers whose entries the test gives their type's ends (array_entries.h).
bool integer_array(const ParamInfo& p) { return numeric_array(p) && !p.is_real; }

// The calls of the integer arrays of one export: the first and the last entry of each, at the
// ordinary values and at the ends of the entry's type. An array the call grows with by its header
// (slow_by_design.h: a path drawn through its points, a grid sized by its counts) gets none: the
// low end of a signed entry is as far from its ordinary values as the top.
void array_variants_of(const ExportInfo& e, uint32_t item, std::vector<Variant>& out) {
    for (uint32_t k = 0; k < e.param_count; ++k) {
        if (!integer_array(e.params[k]) || slow_by_design(e.name, e.params[k].name) != nullptr) continue;
        const auto param = static_cast<int32_t>(k);
        for (size_t at : varied_entries(e, k)) {
            const auto entry = static_cast<int32_t>(at);
            for (int64_t v : kOrdinary) out.push_back({item, param, v, true, entry});
            for (int64_t v : extremes_of(e, e.params[k])) out.push_back({item, param, v, false, entry});
        }
    }
}

std::vector<uint32_t> exports_in(const Scene& sc) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < exports().size(); ++i) {
        const ExportInfo& e = exports()[i];
        const auto st = states_for(e);
        bool any = false;
        for (uint32_t k = 0; k < e.param_count; ++k) any = any || at_extremes(e, k) || integer_array(e.params[k]);
        if (any && e.problems[0] == '\0' && e.returns_integer && slow_by_design(e.name, "") == nullptr &&
            std::find(st.begin(), st.end(), sc.state) != st.end())
            out.push_back(i);
    }
    return out;
}

// The calls of exports [from, to) of the scene: each export's benign call, then for each of its
// arguments the ordinary calls and the extreme ones.
std::vector<Variant> variants_in(const Scene& sc, size_t from, size_t to) {
    const std::vector<uint32_t> items = exports_in(sc);
    std::vector<Variant> out;
    for (size_t i = from; i < to && i < items.size(); ++i) {
        const ExportInfo& e = exports()[items[i]];
        const auto item = static_cast<uint32_t>(i);
        out.push_back({item, -1, 0, false});
        for (uint32_t k = 0; k < e.param_count; ++k) {
            if (!at_extremes(e, k)) continue;
            const auto param = static_cast<int32_t>(k);
            for (int64_t v : kOrdinary) out.push_back({item, param, v, true});
            for (int64_t v : extremes_of(e, e.params[k])) out.push_back({item, param, v, false});
        }
        array_variants_of(e, item, out);
    }
    return out;
}

// ---- the child ---------------------------------------------------------------------------------

constexpr const char* kBatchVariable = "MOTIONHOST_EXTREMES_BATCH";
constexpr int kSlowCallMs = 1000;  // a call this slow ends its child: the next starts afresh

// MOTIONHOST_EXTREMES_BATCH="<scene> <from export> <to export> <first call> <result file>".
// Lines: "start <call>" as a call begins, "done <call> <result> <requests> <ms>" when it returned.
MH_TEST_CHILD_ROLE(extremes_batch) {
    std::istringstream spec(mh::platform::environment_value(kBatchVariable));
    size_t scene = 0, from = 0, to = 0, first = 0;
    std::string path;
    if (!(spec >> scene >> from >> to >> first) || !std::getline(spec >> std::ws, path) || scene >= scenes().size())
        return kBatchSetupFailed;
    FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return kBatchSetupFailed;
    mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", "0.0.0.0.0");
    const State s = scenes()[scene].state;
    Peers peers;
    if (!set_up(s, peers)) return kBatchSetupFailed;
    accept_all(s, peers);
    const std::vector<uint32_t> items = exports_in(scenes()[scene]);
    const std::vector<Variant> calls = variants_in(scenes()[scene], from, to);
    // The file every text argument names, on the parent's drive c: (the library's mapping).
    const std::string named_file = mh::platform::environment_value("MOTIONHOST_DRIVE_C") + "/hollow.txt";
    for (size_t k = first; k < calls.size(); ++k) {
        const Variant& v = calls[k];
        const ExportInfo& e = exports()[items[v.item]];
        std::fprintf(out, "start %zu\n", k);
        std::fflush(out);
        // Each call finds the file its text arguments name as the first did, a few bytes: what an
        // earlier call wrote there (an upload of all the card announced) would make it another call.
        if (has_class(e, ArgClass::kText)) {
            std::ofstream f(named_file, std::ios::binary | std::ios::trunc);
            f << "motionhost\n";
        }
        Call c;
        build_call(e, s, kBenignAxis, c);
        if (v.entry >= 0) set_entry(e, c, static_cast<uint32_t>(v.param), static_cast<size_t>(v.entry), v.value);
        else if (v.param >= 0) c.args[static_cast<size_t>(v.param)].i = v.value;
        // A host thread an earlier call left running would send its own requests into this
        // call's count: it is stopped and joined first.
        if (s != State::kController) mh::models::stop_all_host_threads();
        const RefusalWatch watch(s, scenes()[scene].fifo_held, peers);
        clear_requests(s, peers);
        const auto start = std::chrono::steady_clock::now();
        const int64_t result = e.invoke(c.args.data());
        const auto took = std::chrono::steady_clock::now() - start;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
        const size_t requests = requests_recorded(s, peers);
        std::fprintf(out, "done %zu %" PRId64 " %zu %lld %s\n", k, result, requests, static_cast<long long>(ms),
                     watch.after(result, peers).c_str());
        std::fflush(out);
        // A slow call, or one that changed the state, ends the child: the next starts afresh.
        if (k + 1 < calls.size() && (took > std::chrono::milliseconds(kSlowCallMs) || !state_intact(s)))
            return end_of_child(out, kBatchReplace);
        restore_settings(s);
    }
    return end_of_child(out, 0);
}

// ---- the parent ---------------------------------------------------------------------------------

constexpr int kStuckSec = 10;  // a call that gives no sign of returning for this long hangs
constexpr size_t kExportsPerEntry = 120;

struct Outcome {
    bool returned = false;  // the call's line came
    std::string why;        // why it did not
    int64_t result = 0, ms = 0;
    size_t requests = 0;
    RefusalTrace refusal;
};

// Reads the child's lines into `outcomes`; the call it started last and did not finish, or -1.
int64_t take_lines(const std::string& path, std::vector<Outcome>& outcomes, size_t* lines_read) {
    std::ifstream in(path);
    int64_t open = -1;
    size_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        size_t k = 0;
        long long result = 0, ms = 0;
        size_t requests = 0;
        if (std::sscanf(line.c_str(), "start %zu", &k) == 1) {
            open = static_cast<int64_t>(k);
        } else if (std::sscanf(line.c_str(), "done %zu %lld %zu %lld", &k, &result, &requests, &ms) == 4 &&
                   k < outcomes.size()) {
            outcomes[k] = Outcome{true, "", result, ms, requests, {}};
            std::istringstream words(line);
            std::string skip;
            for (int w = 0; w < 5; ++w) words >> skip;
            outcomes[k].refusal = read_refusal_trace(words);
            if (open == static_cast<int64_t>(k)) open = -1;
        }
    }
    *lines_read = lines;
    return open;
}

const std::vector<BatchEntry>& entries() {
    static const std::vector<BatchEntry> all =
        batch_entries(scenes(), kExportsPerEntry, [](const Scene& sc) { return exports_in(sc).size(); });
    return all;
}

class Extremes : public testing::TestWithParam<size_t> {};

TEST_P(Extremes, EachIntegerAtTheEndsOfItsTypeEndsWithinTheBenignRequests) {
    const BatchEntry& en = entries()[GetParam()];
    const Scene& sc = scenes()[en.scene];
    const char* scene_name = sc.fifo_held ? "controller open, host FIFO on with one record held" : state_name(sc.state);
    const std::vector<uint32_t> items = exports_in(sc);
    const std::vector<Variant> calls = variants_in(sc, en.from, en.to);
    std::vector<Outcome> outcomes(calls.size());
    const std::string path = mh::test::scratch_dir() + "/extremes_" + en.name + ".txt";
    int children = 0;
    const auto started = std::chrono::steady_clock::now();
    run_in_children(
        outcomes, 0, calls.size(), path, "extremes_batch", scene_name, kStuckSec, &children,
        [&](size_t pos) {
            std::ostringstream spec;
            spec << en.scene << ' ' << en.from << ' ' << en.to << ' ' << pos << ' ' << path;
            mh::test::set_env(kBatchVariable, spec.str());
        },
        [&](std::vector<Outcome>& o, size_t* lines) { return take_lines(path, o, lines); });
    std::string slowest = "none";
    int64_t slowest_ms = -1;
    size_t benign = 0;  // the benign call's requests for the current export
    int64_t benign_result = 0;
    size_t baseline = 0;  // the most of the benign and ordinary calls for the current argument
    int32_t param = -1;
    int32_t entry = -1;
    for (size_t k = 0; k < calls.size(); ++k) {
        const Variant& v = calls[k];
        const ExportInfo& e = exports()[items[v.item]];
        const Outcome& o = outcomes[k];
        const std::string what = "[" + std::string(scene_name) + "] " + e.name +
                                 (v.param < 0 ? std::string(" (benign)")
                                              : std::string(" with ") +
                                                    (v.entry >= 0 ? array_entry_text(e.params[v.param], v.entry)
                                                                  : std::string(e.params[v.param].name)) +
                                                    " " + value_text(e.params[v.param], v.value));
        if (!o.returned) {
            ADD_FAILURE() << what << ": " << o.why;
            continue;
        }
        if (o.ms > slowest_ms) {
            slowest_ms = o.ms;
            slowest = what + " (" + std::to_string(o.ms) + " ms)";
        }
        if (v.param < 0) {
            benign = o.requests;
            benign_result = o.result;
        }
        if (v.param != param || v.entry != entry) baseline = benign;
        param = v.param;
        entry = v.entry;
        if (v.param < 0 || v.ordinary) {
            baseline = std::max(baseline, o.requests);
            continue;
        }
        // A refused call sent nothing (unless the benign call, too, was refused after as many
        // requests: the 2 is then the peer's answer's, not the argument's), and left the host
        // state and the held FIFO record as they were.
        if (o.result == kRefusedStatus && o.requests > 0 && !(benign_result == o.result && benign == o.requests) &&
            refused_after_requests(e.name) == nullptr)
            ADD_FAILURE() << what << " gave 2 after " << o.requests << " request(s): a refused value sends nothing";
        for (const std::string& fault : refusal_faults(e.name, o.result, o.refusal))
            ADD_FAILURE() << what << ": " << fault;
        const AllowedRow* row = allowed(e.name);
        const size_t more = row == nullptr ? 0 : row->more;
        if (more == kByTheClock || o.requests <= baseline + more) continue;
        ADD_FAILURE() << what << " gave " << o.result << " after " << o.requests << " request(s) in " << o.ms
                      << " ms; with benign arguments and with " << e.params[v.param].name
                      << " at 1, 2 and 3 it makes at most " << baseline
                      << (more > 0 ? " (its header allows " + std::to_string(more) + " more)" : std::string());
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu exports, %zu calls, in %.1f s, %d children; the slowest: %s\n", en.to - en.from, calls.size(),
                secs, children, slowest.c_str());
}

// Every export allowed a refusal after its first requests quotes its header's words for it.
TEST(ExtremesTable, RefusalsAfterRequestsQuoteTheirHeaders) {
    for (const NamedChange& r : kRefusedAfterRequests) {
        const ExportInfo* e = export_named(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_TRUE(says(e->comment, r.words)) << r.name << ": its comment does not say \"" << r.words << "\"";
    }
}

// Every row names an export and quotes its header: the comment that speaks for it or, said once
// for many exports, another comment of its header.
TEST(ExtremesTable, RowsQuoteTheirHeaders) {
    for (const AllowedRow& r : kAllowed) {
        const ExportInfo* e = export_named(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_TRUE(says(e->comment, r.words) || says(header_comments(e->header), r.words))
            << r.name << ": " << e->header << " does not say \"" << r.words << "\"";
    }
}

std::string entry_name(const testing::TestParamInfo<size_t>& info) { return entries()[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Exports, Extremes, testing::ValuesIn(batch_indexes(entries().size())), entry_name);

}  // namespace MH_TEST_UNIT
}  // namespace
