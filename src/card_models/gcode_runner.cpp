// The G-code runner: q7216_nc_program starts it in the card's worker slot and returns; the
// worker sends the program's steps to list 0 of the card as the list frees room.
//
// Every wait for room asks the worker's stop token each millisecond and ends the run when a
// stop was requested or when the list stopped (run state 4): a list that never runs again would
// otherwise hold the worker for ever. A room query that fails or answers short counts as no room
// (without asking the run state), and a run-state query that does so as a list still running:
// the worker asks again a millisecond later, so a passing fault on the link does not cut the
// program short. The retries
// of an arc whose radius is too short for its chord (61) ask the token too.
#include <cstring>
#include <string>
#include <vector>

#include "card_commands/interp_older.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/gcode_program.h"
#include "card_models/list_room.h"
#include "card_models/models.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace mh::models {
namespace {

constexpr uint16_t kList = 0;
constexpr uint16_t kAxisCount = 3;
constexpr uint16_t kArcAxisCount = 2;  // arcs by radius use the first two axes
const uint16_t kAxes[kAxisCount] = {0, 1, 2};
constexpr double kStartSTime = 0.005;  // s
constexpr double kSpeedRamp = 0.01;    // s, acceleration and deceleration after an F word
constexpr double kRadiusStep = 0.001;  // user units added to a radius too short for its chord
constexpr uint16_t kRadiusTooShort = 61;
constexpr uint16_t kStopped = 0xFFFF;
constexpr size_t kProgramPathMax = 255;  // characters of the program's path

// Waits until list 0 has room for one more segment. A failed room query reads as no room (the
// run state is asked only after the card said it has none), a failed run-state query as a list
// still running.
uint16_t wait_room(card::CardContext* c, uint16_t mapped, const StopToken& token) {
    for (;;) {
        if (token.stop_requested()) return kStopped;
        uint32_t room = 0;
        if (cardcmd::Conti_QueryRemainSpace(c, mapped, &room) == kStatusOk) {
            if (room > 0) return kStatusOk;
            uint8_t state = 0;
            if (cardcmd::Conti_QueryRunState(c, mapped, &state) == kStatusOk && state == kRunStateStopped)
                return kStatusListStopped;
        }
        if (!token.sleep_ms(1)) return kStopped;
    }
}

// Sends one step; false ends the run.
class Sender {
public:
    Sender(uint16_t card_no, card::CardContext* c, uint16_t mapped, const StopToken& token)
        : card_no_(card_no), c_(c), mapped_(mapped), token_(token) {}

    bool operator()(NcStep& step) {
        switch (step.kind) {
            case NcStepKind::kSpeed:
                if (!room()) return false;
                models::q7216_conti_set_profile(card_no_, kList, 0.0, step.speed, kSpeedRamp, kSpeedRamp, 0.0);
                return true;
            case NcStepKind::kRapid:
                // The rapid line goes out twice, each after two waits.
                return room() && room() && line(step) && room() && room() && line(step);
            case NcStepKind::kLine: return room() && line(step);
            case NcStepKind::kArcCentre:
                return room() && models::q7216_conti_arc_move_center_unit(card_no_, kList, kAxisCount, kAxes,
                                                                          step.target, step.centre, step.direction, 0,
                                                                          kAbsolute, step.mark) == kStatusOk;
            case NcStepKind::kArcRadius: return room() && radius_arc(step);
        }
        return false;
    }

private:
    bool room() const { return wait_room(c_, mapped_, token_) == kStatusOk; }
    bool line(const NcStep& step) const {
        return models::q7216_conti_line_unit(card_no_, kList, kAxisCount, kAxes, step.target, kAbsolute, step.mark) ==
               kStatusOk;
    }
    // A radius too short for the chord grows by 0.001 in magnitude until the card takes it.
    bool radius_arc(NcStep& step) const {
        for (;;) {
            const uint16_t s =
                models::q7216_conti_arc_move_radius_unit(card_no_, kList, kArcAxisCount, kAxes, step.target,
                                                         step.radius, step.direction, 0, kAbsolute, step.mark);
            if (s != kRadiusTooShort) return s == kStatusOk;
            if (token_.stop_requested()) return false;
            step.radius += step.radius >= 0.0 ? kRadiusStep : -kRadiusStep;
        }
    }

    uint16_t card_no_;
    card::CardContext* c_;
    uint16_t mapped_;
    const StopToken& token_;
};

}  // namespace

void run_nc_program(uint16_t card_no, const std::string& path, const StopToken& token) {
    card::CardContext* c = card_of(card_no);
    uint16_t mapped = 0;
    if (c == nullptr || !mapped_list_crd(*c, kList, &mapped)) return;
    // A file that cannot be opened, read whole or held ends the run before anything is sent.
    const std::string host_path = platform::map_path(path);
    std::vector<uint8_t> text;
    if (host_path.empty() || !platform::read_file(host_path, text, kNcProgramMaxBytes)) return;
    models::q7216_ImdStop_multicoor_Continue(card_no, kList);
    models::q7216_conti_open_list_extern(card_no, kList, kAxisCount, kAxes);
    models::q7216_conti_start_list_extern(card_no, kList);
    models::q7216_conti_set_s_profile(card_no, kList, 0, kStartSTime);
    Sender send(card_no, c, mapped, token);
    const std::string_view program(reinterpret_cast<const char*>(text.data()), text.size());
    if (scan_nc_program(program, [&](NcStep& step) { return send(step); }))
        models::q7216_conti_close_list_extern(card_no, kList);
}

}  // namespace mh::models

MH_API uint16_t mh::models::q7216_nc_program(uint16_t card_no, const char* path) {
    if (!card::card_no_valid(card_no) || path == nullptr) return models::kStatusBadArgument;
    // The worker keeps its own copy of the path, of at most 255 characters.
    const size_t length = strnlen(path, models::kProgramPathMax + 1);
    if (length > models::kProgramPathMax) return models::kStatusBadArgument;
    std::string copy(path, length);
    switch (models::start_card_worker(card_no, [card_no, copy = std::move(copy)](const models::StopToken& token) {
        models::run_nc_program(card_no, copy, token);
    })) {
        case models::WorkerStart::kStarted:
        case models::WorkerStart::kBusy: return models::kStatusOk;  // one runner per card
        case models::WorkerStart::kFailed: break;
    }
    return models::kStopped;
}
