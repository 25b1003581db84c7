/*
 * Keeps four independent maps of path settings and answers each get command with the bytes or
 * words its set command stored. The follow list has a variable length and its own pair of
 * handlers, while tool, normal and gap records have fixed sizes and share two handler templates.
 * Requests reach them through a command table, and each handler takes the mutex itself. The direct
 * methods work on the same maps, so a test can plant a follow reply or inspect a gap record.
 */
#include "controller/path_comp_model.h"

#include <map>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr uint16_t kCmdSetFollow = 590;
constexpr uint16_t kCmdGetFollow = 591;
constexpr uint16_t kCmdSetTool = 592;
constexpr uint16_t kCmdGetTool = 593;
constexpr uint16_t kCmdSetNormal = 594;
constexpr uint16_t kCmdGetNormal = 595;
constexpr uint16_t kCmdSetGap = 596;
constexpr uint16_t kCmdGetGap = 597;
constexpr size_t kGapArgs = 40;
}  // namespace

struct ControllerPathCompModel::State {
    mutable std::mutex mutex;
    std::map<uint16_t, std::vector<uint16_t>> follow;  // count word first
    std::map<uint16_t, std::vector<uint8_t>> tool;     // the f64 bytes
    std::map<uint16_t, std::vector<uint8_t>> normal;   // axis and mode words
    std::map<uint16_t, std::vector<uint8_t>> gap;      // the record after crd

    Reply set_follow(const Request& req) {
        ArgReader in(req.args());
        const uint16_t crd = in.u16();
        const uint16_t n = in.u16();
        // The count is stored in front of the axes so that a read can send the list as it is: a
        // count of 2 with axes 0 and 1 is kept as 2, 0, 1.
        std::vector<uint16_t> words{n};
        for (uint16_t i = 0; i < n; ++i) words.push_back(in.u16());
        // Tested after the loop, so one check turns down both a list shorter than its count and
        // bytes left over, before the map is touched.
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        follow[crd] = std::move(words);
        return Reply::ok();
    }
    Reply get_follow(const Request& req) {
        ArgReader in(req.args());
        const uint16_t crd = in.u16();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        std::vector<uint8_t> data;
        // A coordinate system without a list answers a single zero word, a count of no axes.
        for (uint16_t w : follow.count(crd) ? follow[crd] : std::vector<uint16_t>{0}) put_le(data, w, 2);
        return Reply::ok(std::move(data));
    }
    template <std::map<uint16_t, std::vector<uint8_t>> State::*Store, size_t Bytes>
    Reply set_keyed(const Request& req) {
        ArgReader in(req.args());
        const uint16_t key = in.u16();
        // Bytes is the length after the u16 key. For the gap record that is 40 - 2 = 38.
        const auto rest = in.bytes(Bytes);
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        (this->*Store)[key].assign(rest.begin(), rest.end());
        return Reply::ok();
    }
    template <std::map<uint16_t, std::vector<uint8_t>> State::*Store, size_t Bytes>
    Reply get_keyed(const Request& req) {
        ArgReader in(req.args());
        const uint16_t key = in.u16();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        auto it = (this->*Store).find(key);
        // A key never set answers zeros of the full record length, so the reply size does not
        // depend on whether a set came first.
        return Reply::ok(it == (this->*Store).end() ? std::vector<uint8_t>(Bytes, 0) : it->second);
    }
};

ControllerPathCompModel::ControllerPathCompModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetFollow, &State::set_follow},
        {kCmdGetFollow, &State::get_follow},
        {kCmdSetTool, &State::set_keyed<&State::tool, 8>},
        {kCmdGetTool, &State::get_keyed<&State::tool, 8>},
        {kCmdSetNormal, &State::set_keyed<&State::normal, 4>},
        {kCmdGetNormal, &State::get_keyed<&State::normal, 4>},
        {kCmdSetGap, &State::set_keyed<&State::gap, kGapArgs - 2>},
        {kCmdGetGap, &State::get_keyed<&State::gap, kGapArgs - 2>},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

void ControllerPathCompModel::set_follow_reply(uint16_t crd, std::vector<uint16_t> words) {
    std::lock_guard lock(state_->mutex);
    state_->follow[crd] = std::move(words);
}

std::vector<uint8_t> ControllerPathCompModel::gap_record(uint16_t crd) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->gap.find(crd);
    // Unlike the get command, which answers 38 zero bytes, this returns an empty vector when no
    // gap was set.
    return it == state_->gap.end() ? std::vector<uint8_t>{} : it->second;
}

}  // namespace mh::sim
