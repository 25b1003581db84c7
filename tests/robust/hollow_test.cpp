// Every export with an output, called once against a peer that answers every request with a
// hollow reply: after start-up the card answers each request with its bare 12-byte header,
// status 0 and no data, the controller with its bare 10-byte header, result 0 and no data, and
// register and coil reads with a byte count of 0. Such a reply carries none of the values a
// reader asks for, so an export that reads one fails with a status and leaves its outputs as the
// caller left them.
//
// The rows come from the public headers through gen_invokers.py, as for the robustness test.
// Each export is called with benign arguments (the robustness test's) in each state it belongs
// to (a controller opened with tob_board_init against the controller simulator, a card on the
// virtual PCI bus, a card attached over Ethernet), its outputs filled with a sentinel byte. A
// call that made no request of the peer is not judged (it answers from what the host holds).
// A call that made one and then changed an output fails, unless the export stands in
// kWrittenAfterHollowReply (written_after_failure.h) with the reason its behaviour defines:
//   - kFailureValue: it returns 0 and writes the failure value defined for a read that failed
//     (255, 0xFFFF, -1, or what the getter derives from it);
//   - kCountFromLength: it returns 0 and writes a count of 0, which the reply's own length word
//     gives (a reply with no entries);
//   - kPreset: it fails with a status and keeps the value its header says it presets before the
//     exchange, or writes the value its header names for a failed read.
// Each row carries the values written, and its export's header comment names each of them in a
// sentence about a failure (HeadersNameTheValuesWritten).
// A row whose export writes with another result than its reason names fails too; one whose
// export wrote nothing in a state is named in the entry's output. Writing past a buffer's stated size (into the
// sentinel tail) always fails.
//
// The calls run in child processes started from this program (no fork, so it runs under Wine
// too), one per test entry and state, replaced after a call that changed the state (closed the
// controller or the card), took long, or did not return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "controller_api/controller_info.h"
#include "platform/ipc.h"
#include "platform/process.h"
#include "robust/benign_values.h"
#include "robust/call_builder.h"
#include "robust/call_log_check.h"
#include "robust/call_states.h"
#include "robust/child_batches.h"
#include "robust/export_table.h"
#include "robust/written_after_failure.h"
#include "support/child_process.h"
#include "support/process_env.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::robust;

constexpr int kStuckSec = 20;      // a call that gives no sign of returning for this long hangs
constexpr int kSlowCallMs = 1000;  // a call this slow ends its child: the next starts afresh
constexpr size_t kExportsPerEntry = 160;
constexpr int kSetupFailed = kBatchSetupFailed;
constexpr int kReplace = kBatchReplace;
constexpr const char* kBatchVariable = "MOTIONHOST_HOLLOW_BATCH";

// ---- the calls --------------------------------------------------------------------------------

// Where the calls are made: a state, and for the controller the axis an axis argument names (one
// of the controller's own, or the first axis beyond them, which the extension serves through
// the holding registers).
struct Scene {
    State state;
    bool extension_axis;
    const char* tag;
    const char* name;
};
constexpr Scene kScenes[] = {
    {State::kController, false, "Controller", "controller open"},
    {State::kController, true, "ControllerExtensionAxis", "controller open, an extension axis"},
    {State::kPciCard, false, "PciCard", "PCI card open"},
    {State::kPciCardByCommand, false, "PciCardByCommand", "PCI card open, no fast reads"},
    {State::kEthernetCard, false, "EthernetCard", "Ethernet card open"},
    {State::kEthernetOlderCard, false, "EthernetOlderCard", "Ethernet card of the older command set open"},
};

bool has_output(const ExportInfo& e) {
    for (uint32_t i = 0; i < e.param_count; ++i)
        if (e.params[i].cls == ArgClass::kOut || e.params[i].cls == ArgClass::kOuttexts) return true;
    return false;
}

// The exports called in a scene, in table order (with an extension axis: those that name an axis).
std::vector<uint32_t> exports_in(const Scene& sc) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < exports().size(); ++i) {
        const ExportInfo& e = exports()[i];
        const auto st = states_for(e);
        if (has_output(e) && e.problems[0] == '\0' && std::find(st.begin(), st.end(), sc.state) != st.end() &&
            (!sc.extension_axis || has_class(e, ArgClass::kAxis)))
            out.push_back(i);
    }
    return out;
}

// ---- the child ----------------------------------------------------------------------------------

// Requests the peer took so far (the link heartbeats left out).
size_t peer_requests(State s, Peers& peers) {
    switch (s) {
        case State::kController:
            return peers.controller->sim.request_count() - peers.controller->sim.count_for(mh::sim::kCmdHeartbeat);
        case State::kNothingOpen: break;
        default: return card_firmware(s, peers)->request_count();
    }
    return 0;
}

void make_hollow(State s, Peers& peers) {
    switch (s) {
        case State::kController: peers.controller->sim.set_hollow(true); break;
        case State::kNothingOpen: break;
        default: card_firmware(s, peers)->set_hollow(true); break;
    }
}

// One line per call: "<item> <result> <requests> <outputs changed> {<param> <first changed value>}
// <overrun param or -1> <log line shown otherwise>"; "start <item>" before it.
std::string call_line(size_t item, int64_t result, size_t requests, const Call& c, const std::string& log) {
    std::ostringstream line;
    line << item << ' ' << result << ' ' << requests << ' ' << outputs_written(c) << ' ' << log << '\n';
    return line.str();
}

// MOTIONHOST_HOLLOW_BATCH="<scene> <from> <to> <result file>": the items [from, to) of the scene.
MH_TEST_CHILD_ROLE(hollow_batch) {
    enter_parent_drive_folder();
    std::istringstream spec(mh::platform::environment_value(kBatchVariable));
    size_t scene = 0, from = 0, to = 0;
    std::string path;
    if (!(spec >> scene >> from >> to) || !std::getline(spec >> std::ws, path) || scene >= std::size(kScenes))
        return kSetupFailed;
    FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return kSetupFailed;
    // The host socket server waits without limit for a client; a local address that cannot be
    // bound makes it give up at once.
    mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", "0.0.0.0.0");
    const Scene& sc = kScenes[scene];
    const State s = sc.state;
    Peers peers;
    if (!set_up(s, peers)) return kSetupFailed;
    const int64_t axis = sc.extension_axis ? mh::ctrlapi::controller_info(kConn).m_wTotalAxes : kBenignAxis;
    make_hollow(s, peers);
    CallLogWatch watch;
    const std::vector<uint32_t> items = exports_in(sc);
    for (size_t i = from; i < to && i < items.size(); ++i) {
        const ExportInfo& e = exports()[items[i]];
        std::fputs(("start " + std::to_string(i) + "\n").c_str(), out);
        std::fflush(out);
        Call c;
        build_call(e, s, axis, c);
        const size_t before = peer_requests(s, peers);
        watch.before_call();
        const auto start = std::chrono::steady_clock::now();
        const int64_t result = e.invoke(c.args.data());
        const auto took = std::chrono::steady_clock::now() - start;
        const std::string log = log_words(watch.check(e, c));
        std::fputs(call_line(i, result, peer_requests(s, peers) - before, c, log).c_str(), out);
        std::fflush(out);
        if (i + 1 < to && (took > std::chrono::milliseconds(kSlowCallMs) || !state_intact(s))) {
            std::fclose(out);
            mh::platform::remove_named_objects_with_prefix();
            return kReplace;
        }
        restore_settings(s);
    }
    std::fclose(out);
    mh::platform::remove_named_objects_with_prefix();
    return 0;
}

// ---- the parent ---------------------------------------------------------------------------------

struct Outcome {
    bool returned = false;
    std::string why;  // when it did not
    int64_t result = 0;
    size_t requests = 0;
    std::vector<Changed> changed;
    int32_t overrun = -1;
    std::vector<LogMismatch> log;  // outputs its log line shows otherwise than the caller holds them
};

// Reads the child's lines into `outcomes`; returns the item it started last and did not finish
// (-1 when none), and how many lines it has read so far.
int64_t read_lines(const std::string& path, std::vector<Outcome>& outcomes, size_t* lines_read) {
    std::ifstream in(path);
    std::string line;
    int64_t open = -1;
    size_t lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        std::istringstream l(line);
        if (line.rfind("start ", 0) == 0) {
            std::string word;
            l >> word >> open;
            continue;
        }
        size_t item = 0, requests = 0;
        int64_t result = 0;
        int n = 0;
        if (!(l >> item >> result >> requests >> n) || item >= outcomes.size()) continue;
        Outcome& o = outcomes[item];
        o.returned = true;
        o.result = result;
        o.requests = requests;
        read_written(l, n, o.changed, o.overrun);
        read_log_words(l, o.log);
        if (static_cast<int64_t>(item) == open) open = -1;
    }
    *lines_read = lines;
    return open;
}

using Entry = BatchEntry;

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all =
        batch_entries(kScenes, kExportsPerEntry, [](const Scene& sc) { return exports_in(sc).size(); });
    return all;
}

// Runs the entry's items in children until each returned or failed.
std::vector<Outcome> run_entry(const Entry& en, int* children) {
    std::vector<Outcome> outcomes(en.to);
    const std::string path = mh::test::scratch_dir() + "/hollow_" + en.name + ".txt";
    run_in_children(
        outcomes, en.from, en.to, path, "hollow_batch", kScenes[en.scene].name, kStuckSec, children,
        [&](size_t pos) {
            mh::test::set_env(kBatchVariable, std::to_string(en.scene) + " " + std::to_string(pos) + " " +
                                                  std::to_string(en.to) + " " + path);
        },
        [&](std::vector<Outcome>& o, size_t* lines) { return read_lines(path, o, lines); });
    return outcomes;
}

std::string describe(const ExportInfo& e, const Outcome& o) {
    std::string out = std::string(e.name) + " returned " + std::to_string(o.result) + " after " +
                      std::to_string(o.requests) + " request(s) and wrote";
    for (const Changed& c : o.changed) out += std::string(" ") + e.params[c.param].name + "=0x" + c.first;
    return out;
}

// A row holds when the call's result is the one its reason names (what it wrote is the row's).
bool fits_row(const Row& r, const Outcome& o) { return r.reason == Reason::kPreset ? o.result != 0 : o.result == 0; }

class Hollow : public testing::TestWithParam<size_t> {};

TEST_P(Hollow, AnExportWritesNothingItWasNotSent) {
    const Entry& en = entries()[GetParam()];
    const auto started = std::chrono::steady_clock::now();
    int children = 0;
    const std::vector<Outcome> outcomes = run_entry(en, &children);
    const Scene& sc = kScenes[en.scene];
    const std::vector<uint32_t> items = exports_in(sc);
    size_t judged = 0;
    std::string unneeded;  // rows whose export wrote nothing here (a row may hold in one state only)
    for (size_t i = en.from; i < en.to; ++i) {
        const ExportInfo& e = exports()[items[i]];
        const Outcome& o = outcomes[i];
        const Row* row = row_for(e.name, sc.tag);
        if (!o.returned) {
            ADD_FAILURE() << "[" << sc.name << "] " << e.name << ": " << o.why;
            continue;
        }
        if (o.overrun >= 0)
            ADD_FAILURE() << "[" << sc.name << "] " << e.name << " wrote past the stated size of "
                          << e.params[o.overrun].name;
        if (!o.log.empty())
            ADD_FAILURE() << "[" << sc.name << "] " << e.name << " returned " << o.result << ": "
                          << describe_log(e, o.log);
        if (o.requests == 0) continue;
        ++judged;
        if (o.changed.empty()) {
            if (row) unneeded += std::string(" ") + e.name;
            continue;
        }
        if (!row) {
            ADD_FAILURE() << "[" << sc.name << "] " << describe(e, o) << ": a hollow reply carries none of it";
        } else if (!fits_row(*row, o)) {
            ADD_FAILURE() << "[" << sc.name << "] " << describe(e, o) << ", but its row says it "
                          << reason_text(row->reason);
        } else if (o.result != 0 && !row_names_written(row, e, o.changed)) {
            ADD_FAILURE() << "[" << sc.name << "] " << describe(e, o)
                          << ": a failed call changed an output to a value its header names for no failure";
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s exports called, %s judged, in %.1f s, %d children\n", std::to_string(en.to - en.from).c_str(),
                std::to_string(judged).c_str(), secs, children);
    if (!unneeded.empty()) std::printf("rows not needed here (the export wrote nothing):%s\n", unneeded.c_str());
}

std::string entry_name(const testing::TestParamInfo<size_t>& info) { return entries()[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Exports, Hollow, testing::ValuesIn(batch_indexes(entries().size())), entry_name);

// ---- the header comments ----------------------------------------------------------------------

// Words that make a sentence of a header comment one about what a failure leaves.
constexpr std::string_view kFailureWords[] = {
    "fail",       "cannot",  "unless the card answer", "before the", "no entries", "no data", "not answer",
    "unreadable", "no such", "not connected"};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// The comment's sentences: split after ". ", "; " and ": ".
std::vector<std::string> sentences(std::string_view text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == '.' || text[i] == ';' || text[i] == ':') && text[i + 1] == ' ') {
            out.emplace_back(text.substr(from, i + 1 - from));
            from = i + 2;
        }
    }
    if (from < text.size()) out.emplace_back(text.substr(from));
    return out;
}

bool word_char(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_'; }

// `value` stands in `sentence` as a number of its own ("255", not "2550", "-255" or "255.5").
bool names_number(std::string_view sentence, std::string_view value) {
    for (size_t at = sentence.find(value); at != std::string_view::npos; at = sentence.find(value, at + 1)) {
        const size_t end = at + value.size();
        const bool starts = at == 0 || (!word_char(sentence[at - 1]) && sentence[at - 1] != '.' &&
                                        sentence[at - 1] != '-' && sentence[at - 1] != '+');
        const bool ends = end == sentence.size() ||
                          (!word_char(sentence[end]) && !(sentence[end] == '.' && end + 1 < sentence.size() &&
                                                          std::isdigit(static_cast<unsigned char>(sentence[end + 1]))));
        if (starts && ends) return true;
    }
    return false;
}

// Whether the comment names `value` in a sentence about a failure.
bool names_failure_value(std::string_view comment, std::string_view value) {
    for (const std::string& s : sentences(comment)) {
        const std::string low = lower(s);
        const bool about_failure = std::any_of(std::begin(kFailureWords), std::end(kFailureWords),
                                               [&](std::string_view w) { return low.find(w) != std::string::npos; });
        if (about_failure && names_number(s, value)) return true;
    }
    return false;
}

// A row's export writes what its header names: each of the row's values stands in a sentence of
// the export's comment about a failure (the family rule at the top of each header otherwise
// promises outputs left as they were).
TEST(HollowTable, HeadersNameTheValuesWritten) {
    for (const Row& r : kWrittenAfterHollowReply) {
        const auto e = std::find_if(exports().begin(), exports().end(),
                                    [&](const ExportInfo& x) { return std::strcmp(x.name, r.name) == 0; });
        if (e == exports().end()) continue;  // RowsNameExportsOnce reports it
        std::istringstream values(r.values);
        std::string value;
        size_t named = 0;
        while (values >> value) {
            ++named;
            EXPECT_TRUE(names_failure_value(e->comment, value))
                << r.name << " (" << e->header << "): its comment does not name " << value
                << " in a sentence about a failure: \"" << e->comment << "\"";
        }
        EXPECT_GT(named, 0u) << r.name << ": the row names no value";
    }
}

// The sentence reader itself, on hand-made comments.
TEST(HollowTable, FailureSentencesAreRead) {
    const struct {
        const char* comment;
        const char* value;
        bool named;
    } cases[] = {
        {"Returns 0 also after a failed read (the value is then 255).", "255", true},
        {"The mode; 255 when the card cannot answer.", "255", true},
        {"The mode is 0 to 255. A failed read leaves it as it was.", "255", false},  // not a failure sentence
        {"A failed read gives 2550.", "255", false},
        {"A failed read gives -1.", "1", false},
        {"A failed read gives 0.5.", "0", false},
        {"A failed read gives 0.0: the value is cleared first.", "0.0", true},
        {"The outputs read 0 after a failure.", "0", true},
        {"Values 0xFFFF and -1 when the read fails.", "-1", true},
        {"Values 0xFFFF and -1 when the read fails.", "0xFFFF", true},
    };
    for (const auto& c : cases) EXPECT_EQ(names_failure_value(c.comment, c.value), c.named) << c.comment;
}

// Every row names an export of the headers, once.
TEST(HollowTable, RowsNameExportsOnce) {
    for (const Row& r : kWrittenAfterHollowReply) {
        const auto same_scene = [](const char* a, const char* b) { return a == b || (a && b && !std::strcmp(a, b)); };
        EXPECT_EQ(
            std::count_if(std::begin(kWrittenAfterHollowReply), std::end(kWrittenAfterHollowReply),
                          [&](const Row& o) { return !std::strcmp(o.name, r.name) && same_scene(o.scene, r.scene); }),
            1)
            << r.name;
        EXPECT_TRUE(std::any_of(exports().begin(), exports().end(), [&](const ExportInfo& e) {
            return std::strcmp(e.name, r.name) == 0;
        })) << r.name;
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
