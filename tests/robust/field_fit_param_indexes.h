// The field-fit test's case of parameter indexes, included by field_fit_test.cpp after its case of
// parameter widths (it uses that file's scenes, peers and batches).
//
// Each card parameter an export reads or writes at an index taken from one of its integer
// arguments (an axis, a coordinate system, a compare unit, an input bit), called with the index one
// past the index the card keeps (card_commands/param_widths.h: 256 for most parameters, 65,536 for
// the few with a 16-bit index), gives 2 with nothing sent on every card scene; the largest index
// the parameter keeps goes out as it is. Which argument reaches which index is found on the wire,
// as the width case finds its rows: an export whose benign call reads or writes a parameter is
// called again with each integer argument one and two above its benign value, and an index that
// follows it one for one (the export may add a constant, as a second value's 0x80) comes from that
// argument.
#pragma once

#include <tuple>

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

namespace param = mh::cardcmd::param;

constexpr const char* kIndexBatchVariable = "MOTIONHOST_PARAM_INDEX_BATCH";

// One parameter request: a read (command 1) or a write (command 0, 2 on a card over Ethernet).
struct ParamAccess {
    bool write;
    uint16_t id;
    uint16_t index;
};

std::vector<ParamAccess> param_accesses(State s, const std::vector<std::vector<uint8_t>>& requests) {
    const uint16_t set_command = ethernet_card(s) ? 2 : 0;
    std::vector<ParamAccess> out;
    for (const auto& r : requests) {
        if (r.size() < 10 || mh::test::le16(r, 0) != r.size()) continue;
        const uint16_t command = mh::test::le16(r, 2);
        const bool read = command == 1 && (r.size() == 10 || r.size() == 16 || r.size() == 20);
        const bool write = command == set_command && (r.size() == 16 || r.size() == 20);
        if (read || write) out.push_back({write, mh::test::le16(r, 6), mh::test::le16(r, 8)});
    }
    return out;
}

// The n-th access of the same kind to parameter `id`, or null.
const ParamAccess* nth_access(const std::vector<ParamAccess>& all, const ParamAccess& like, size_t n) {
    for (const ParamAccess& a : all)
        if (a.write == like.write && a.id == like.id && n-- == 0) return &a;
    return nullptr;
}

// One argument found reaching one parameter's index, and what the calls at the index's edge gave.
struct IndexRow {
    uint32_t param = 0;
    uint16_t id = 0;
    bool write = false;
    int64_t offset = 0;  // the index minus the argument
    int64_t max_result = kNotCalled;
    int64_t max_index = -1;  // the index the call with the largest one sent there (-1: none)
    int64_t over_result = kNotCalled;
    size_t over_requests = 0;
    int64_t over_index = -1;  // the index the call one past it sent there (-1: none)
    // An argument the export adds a constant to only below some value (a coordinate system the
    // older command set renumbers) is also called at the first value beyond the index itself.
    int64_t raw_result = kNotCalled;
    size_t raw_requests = 0;
    int64_t raw_index = -1;
};

MH_TEST_CHILD_ROLE(param_index_batch) {
    WidthBatch batch;
    FILE* out = width_batch(&batch, kIndexBatchVariable) ? std::fopen(batch.path.c_str(), "ab") : nullptr;
    if (out == nullptr) return kSetupFailed;
    mh::test::set_env("MOTIONHOST_ETH_SERVER_ADDR", "0.0.0.0.0");  // no card server on the network
    const State s = kScenes[batch.scene].state;
    Peers peers;
    if (!set_up(s, peers)) return end_width_batch(out, kSetupFailed);
    accept_all(s, peers);
    const std::vector<uint32_t> items = exports_in(kScenes[batch.scene]);
    // One call with argument `param` (-1: none) at `value`: its result, its requests, its accesses.
    const auto call = [&](const ExportInfo& e, int64_t param, int64_t value, size_t* requests = nullptr) {
        return width_call(s, peers, e, param, value, requests,
                          [](State st, const auto& sent_now) { return param_accesses(st, sent_now); });
    };
    for (size_t k = batch.first; k < items.size(); ++k) {
        const ExportInfo& e = exports()[items[k]];
        std::fprintf(out, "start %zu\n", k);
        std::fflush(out);
        const std::vector<ParamAccess> benign = call(e, -1, 0).second;
        for (uint32_t i = 0; i < e.param_count && !benign.empty(); ++i) {
            if (!feeds_parameters(e, i)) continue;
            Call b;
            build_call(e, s, kBenignAxis, b);
            const int64_t base = b.args[i].i;
            const auto one = call(e, i, base + 1).second;
            const auto two = call(e, i, base + 2).second;
            std::vector<std::pair<bool, uint16_t>> seen;
            std::vector<std::tuple<bool, uint16_t, int64_t>> found;
            for (const ParamAccess& a : benign) {
                const size_t n = static_cast<size_t>(std::count(seen.begin(), seen.end(), std::pair{a.write, a.id}));
                seen.emplace_back(a.write, a.id);
                const ParamAccess* a1 = nth_access(one, a, n);
                const ParamAccess* a2 = nth_access(two, a, n);
                if (a1 == nullptr || a2 == nullptr || a1->index != a.index + 1 || a2->index != a.index + 2) continue;
                const int64_t offset = int64_t{a.index} - base;
                // The same parameter at the same offset again (a read, then a write back) is one row.
                if (std::find(found.begin(), found.end(), std::tuple{a.write, a.id, offset}) != found.end()) continue;
                found.emplace_back(a.write, a.id, offset);
                IndexRow r;
                r.param = i;
                r.id = a.id;
                r.write = a.write;
                r.offset = offset;
                const int64_t top = int64_t{param::max_index(a.id)} - r.offset;
                if (holds(e.params[i], top)) {
                    const auto [result, accesses] = call(e, i, top);
                    r.max_result = result;
                    const ParamAccess* m = nth_access(accesses, a, n);
                    r.max_index = m != nullptr ? int64_t{m->index} : -1;
                }
                // The index the n-th access of a call sent, -1 when it made none.
                const auto index_of = [&](const std::vector<ParamAccess>& accesses) {
                    const ParamAccess* m = nth_access(accesses, a, n);
                    return m != nullptr ? int64_t{m->index} : int64_t{-1};
                };
                if (holds(e.params[i], top + 1)) {
                    const auto [result, accesses] = call(e, i, top + 1, &r.over_requests);
                    r.over_result = result;
                    r.over_index = index_of(accesses);
                }
                const int64_t raw = int64_t{param::max_index(a.id)} + 1;
                if (r.offset != 0 && holds(e.params[i], raw)) {
                    const auto [result, accesses] = call(e, i, raw, &r.raw_requests);
                    r.raw_result = result;
                    r.raw_index = index_of(accesses);
                }
                std::fprintf(out, "row %zu %u %u %d %lld %lld %lld %lld %zu %lld %lld %zu %lld\n", k, r.param, r.id,
                             r.write ? 1 : 0, static_cast<long long>(r.offset), static_cast<long long>(r.max_result),
                             static_cast<long long>(r.max_index), static_cast<long long>(r.over_result),
                             r.over_requests, static_cast<long long>(r.over_index),
                             static_cast<long long>(r.raw_result), r.raw_requests, static_cast<long long>(r.raw_index));
            }
        }
        std::fprintf(out, "done %zu\n", k);
        std::fflush(out);
        // A call that changed the state ends the child: a fresh one goes on with the next export.
        if (k + 1 < items.size() && !state_intact(s)) return end_width_batch(out, kReplace);
    }
    return end_width_batch(out, 0);
}

using IndexOutcome = BatchOutcome<IndexRow>;

int64_t read_index_lines(const std::string& path, std::vector<IndexOutcome>& outcomes, size_t* lines_read) {
    return read_batch_lines(path, outcomes, lines_read, [](std::istringstream& l, IndexRow& r) {
        int write = 0;
        long long offset = 0, max_result = 0, max_index = 0, over_result = 0, over_index = 0, raw_result = 0,
                  raw_index = 0;
        if (!(l >> r.param >> r.id >> write >> offset >> max_result >> max_index >> over_result >> r.over_requests >>
              over_index >> raw_result >> r.raw_requests >> raw_index))
            return false;
        r.over_index = over_index;
        r.raw_result = raw_result;
        r.raw_index = raw_index;
        r.write = write != 0;
        r.offset = offset;
        r.max_result = max_result;
        r.max_index = max_index;
        r.over_result = over_result;
        return true;
    });
}

// Exports whose header lets the index case go otherwise, with the header's words: one that answers
// the value it read or names the status of any failure (that value, not 2, tells the refusal),
// one that goes on past a setting the largest index does not reach.
struct IndexRule {
    const char* name;
    const char* words;
};
constexpr IndexRule kIndexAnswersAValue[] = {
    {"kar_get_arc_zone_limit_axis_status", "kar_get_arc_zone_limit_axis_status answers the axis's state"},
    {"kar_conti_get_encoder_da_follow_enable", "Any failure gives 0xFFFF"},
    {"kar_get_home_shift_param", "the reader gives 0xFFFF for any failure"},
};
constexpr IndexRule kGoesOnPastTheSetting[] = {
    {"fex_set_home_profile_acc", "The _acc form sets the drive's homing objects, and goes on when the mode is refused"},
};
template <size_t N>
bool rule_lists(const IndexRule (&rules)[N], const ExportInfo& e) {
    return std::any_of(std::begin(rules), std::end(rules),
                       [&](const IndexRule& r) { return std::strcmp(r.name, e.name) == 0; });
}

// Whether the export hands back a status (0 on success), not a value it read.
bool returns_status(const ExportInfo& e) {
    return std::strcmp(e.ret, "uint16_t") == 0 && !rule_lists(kIndexAnswersAValue, e);
}

class FieldFitParamIndexes : public testing::TestWithParam<size_t> {};

TEST_P(FieldFitParamIndexes, OnePastTheIndexGives2WithNothingSent) {
    const Scene& sc = kScenes[GetParam()];
    const std::vector<uint32_t> items = exports_in(sc);
    std::vector<IndexOutcome> outcomes(items.size());
    const std::string path = mh::test::scratch_dir() + "/param_index_" + sc.tag + ".txt";
    int children = 0;
    run_in_children(
        outcomes, 0, items.size(), path, "param_index_batch", sc.name, kStuckSec, &children,
        [&](size_t pos) {
            mh::test::set_env(kIndexBatchVariable, std::to_string(GetParam()) + " " + std::to_string(pos) + " " + path);
        },
        [&](std::vector<IndexOutcome>& o, size_t* lines) { return read_index_lines(path, o, lines); });
    size_t rows = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const ExportInfo& e = exports()[items[k]];
        if (!outcomes[k].returned) {
            ADD_FAILURE() << "[" << sc.name << "] " << e.name << ": " << outcomes[k].why;
            continue;
        }
        for (const IndexRow& r : outcomes[k].rows) {
            ++rows;
            const int64_t max = param::max_index(r.id);
            const int64_t top = max - r.offset;
            const std::string what = "[" + std::string(sc.name) + "] " + e.name + " with " + e.params[r.param].name;
            const std::string of = " (parameter " + std::to_string(r.id) + (r.write ? " written" : " read") +
                                   ", index up to " + std::to_string(max) + ")";
            // An argument that reaches the index one for one up to the largest index goes out
            // there as it is; one past it is refused before anything is sent (2 from a call that
            // returns a status). An export that refuses the largest on its own (an axis beyond the
            // card's), or maps the argument otherwise up there, may go on where what it sends
            // fits the index.
            if (r.max_result == 0 && r.max_index < 0 && !rule_lists(kGoesOnPastTheSetting, e))
                ADD_FAILURE() << what << " " << top << of << ": the largest index reached no request";
            const bool follows_to_the_top = r.max_result == 0 && r.max_index == max;
            // A call that refuses the largest index already, for a rule of its own (an axis the
            // card does not have), with nothing sent, may refuse the next with the same status.
            const bool own_rule = r.max_result != 0 && r.max_result != kNotCalled && r.max_index < 0;
            const auto judge = [&](int64_t value, int64_t result, size_t requests, int64_t index) {
                const bool refused =
                    requests == 0 && (result == kRefused || !returns_status(e) || (own_rule && result == r.max_result));
                const bool fits = !follows_to_the_top && index >= 0 && index <= max;
                if (result != kNotCalled && !refused && !fits)
                    ADD_FAILURE() << what << " " << value << of << " gave " << result << " after " << requests
                                  << " request(s) (index " << index
                                  << "): one past the index gives 2 with nothing sent";
            };
            judge(top + 1, r.over_result, r.over_requests, r.over_index);
            judge(max + 1, r.raw_result, r.raw_requests, r.raw_index);
        }
    }
    std::printf("%zu exports, %zu index arguments, %d children\n", items.size(), rows, children);
}

INSTANTIATE_TEST_SUITE_P(CardScenes, FieldFitParamIndexes, testing::ValuesIn(card_scenes()),
                         [](const testing::TestParamInfo<size_t>& info) { return kScenes[info.param].tag; });

// Every row of the index rules names an export and quotes its header.
TEST(FieldFitParamIndexRules, RowsQuoteTheirHeaders) {
    const auto check = [](const IndexRule& r) {
        const ExportInfo* e = export_named(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_TRUE(says(e->comment, r.words) || says(header_comments(e->header), r.words))
            << r.name << ": " << e->header << " does not say \"" << r.words << "\"";
    };
    for (const IndexRule& r : kIndexAnswersAValue) check(r);
    for (const IndexRule& r : kGoesOnPastTheSetting) check(r);
}

}  // namespace MH_TEST_UNIT
}  // namespace
