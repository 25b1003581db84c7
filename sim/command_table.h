// The table a simulator model answers its commands from: one row per command id, each with its
// own handler. A model declares its rows next to its handlers and registers them on the
// simulator's registry (CardFirmwareModel::on_command, ControllerSim::on_command), which finds
// the handler by id; an id no model registers keeps the simulator's unknown-command answer.
//
// The ids are the simulator's own constants, named in the model file, so a fault in the
// library's ids shows up as a wrong request instead of being mirrored by the peer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::sim {

template <class Handler>
struct CommandRow {
    uint16_t id;
    Handler handler;
};

// True when no id appears twice in `rows` (a second row would silently replace the first).
template <class Handler, size_t N>
constexpr bool command_ids_unique(const CommandRow<Handler> (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (rows[i].id == rows[j].id) return false;
    return true;
}

// Registers every row on `registry`: a request with the row's id is answered by
// `invoke(row.handler, request)`.
template <class Registry, class Handler, size_t N, class Invoke>
void register_commands(Registry& registry, const CommandRow<Handler> (&rows)[N], Invoke invoke) {
    for (const CommandRow<Handler>& row : rows)
        registry.on_command(row.id,
                            [invoke, handler = row.handler](const auto& request) { return invoke(handler, request); });
}

}  // namespace mh::sim
