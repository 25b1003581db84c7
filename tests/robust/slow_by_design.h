// The exports whose calls grow with an argument by their header's words, shared by the tests
// that call every export against peers that take everything.
#pragma once

#include <cstring>

namespace mh::robust {

// Calls whose length grows with an argument (or with what a peer that takes everything
// announces: a count of records, a grid whose size only the card knows, so no buffer can be
// handed over for it), by the header's words. The tests over every export against such peers
// leave the export out, or do not give the argument a large value (the field-fit test's
// + 65,536, the extremes test's top of the type).
struct SlowRow {
    const char* name;
    const char* param;  // "" for every call of the export
    const char* words;  // the header's words
};

// The card's file uploads.
inline constexpr const char* kCardUploadChunks =
    "The file comes chunk by chunk, one request each, until the card marks a chunk the last; a card that never does "
    "is given up after 65534 chunks (18).";

inline constexpr SlowRow kSlowByDesign[] = {
    {"tob_upload_file", "",
     "The file comes chunk by chunk, one request each, until the size the controller announced has come or a chunk "
     "is marked the last; a controller that sends neither is given up after 65534 chunks."},
    {"tob_conti_helix_move_unit", "Circle",
     "Each half circle is one list segment sent in turn and the call never waits for room: a large Circle makes as "
     "many requests"},
    {"qxtob_conti_helix_move_unit", "turns",
     "Each half circle is one list segment sent in turn: a large turns makes as many requests."},
    {"tob_conti_nurbs_move_unit", "InsertNum", "as InsertNum straight segments per span plus one to the last point"},
    {"kar_conti_helix_move_unit", "Circle",
     "Each half circle is one list segment sent in turn: a large Circle makes as many requests."},
    {"fex_foe_upload_file", "", kCardUploadChunks},
    {"fex_upload_configfile", "", kCardUploadChunks},
    {"kar_get_diagnosis_log_data", "",
     "the dump of every logged segment into the diagnosis log (one request per segment the card announces, at most "
     "65535)"},
    {"kar_get_leadscrew_comp_2D_config_unit", "",
     "The grid is read in blocks of 50 values ... the grid fills its first counts[0] x counts[1] entries."},
    {"kar_upload_file", "", kCardUploadChunks},
    {"q7216_upload_configfile", "",
     "The upload comes chunk by chunk, one request each, until the card marks a chunk the last; a card that never "
     "does is given up after 65534 chunks (18)."},
    // Arrays whose entries the call grows with (array_entries.h).
    {"helix_move", "end", "as straight lines on the single list whose chord deviates 0.01 pulse from the arc"},
    {"helix_move", "centre", "as straight lines on the single list whose chord deviates 0.01 pulse from the arc"},
    {"kar_set_leadscrew_comp_2D_config_unit", "counts",
     "The grid goes in blocks of 128 values under the card mutex ... grid holds counts[0] * counts[1] entries."},
    {"kar_set_leadscrew_comp_2D_config_unit_ex", "counts",
     "The grid goes in blocks of 490 values under the card mutex ... grid holds counts[0] * counts[1] entries."},
    {"kar_check_success_pulse_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of its target inside 100 ms (or timeout_ms)"},
    {"kar_check_success_encoder_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of its target inside 100 ms (or timeout_ms)"},
    {"q9623_check_done_pos_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of the target inside 100 ms (or timeout_ms)"},
    {"q9623_check_success_pulse_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of the target inside 100 ms (or timeout_ms)"},
    {"q9623_check_success_encoder_ex", "timeout_ms",
     "1 when the position ... comes within the axis's error band of the target inside 100 ms (or timeout_ms)"},
};

inline const SlowRow* slow_by_design(const char* name, const char* param) {
    for (const SlowRow& r : kSlowByDesign)
        if (std::strcmp(r.name, name) == 0 && std::strcmp(r.param, param) == 0) return &r;
    return nullptr;
}

}  // namespace mh::robust
