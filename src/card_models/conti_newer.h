// Continuous lists of the newer command set, shared by its back-ends and the single-segment
// moves: the crd check, the open with its resends, the crd stops and done test, and the
// segments as list items or as one command.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::models {

// crd below 16 on a card of at most 16 coordinate systems.
bool newer_crd_ok(const card::CardContext& c, uint16_t crd);
// 161 with the crd as given, sent again (1 ms apart) while the card answers 10000, at most 20
// sends; the axes must be distinct and below the card's axis count, else 2.
uint16_t newer_open_list(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list);
// Mode 0: 4, mode 1: 5, for crd | 0x80; another mode gives 2 and sends nothing.
uint16_t newer_stop_crd(uint16_t card_no, uint16_t crd, uint16_t stop_mode);
// 1 when command 3 for crd | 0x80 answers 1, else 0 (also on any failure).
uint8_t newer_crd_done(uint16_t card_no, uint16_t crd);

// A line: one command (59) or a list item (174 in f64 on the 0x7339 platform, else f32).
uint16_t newer_line(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list, const double* pos,
                    uint16_t posi_mode, int32_t mark, bool one_command);
// The checks of the list item form of newer_line, without sending: 0 when it would send the line
// (or send nothing for no axes), else the status it would give.
uint16_t newer_line_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                           const double* pos, uint16_t posi_mode);

struct NewerArc {
    uint16_t crd;
    uint16_t n;
    const uint16_t* axes;
    int32_t mark;
    uint8_t arc_type;
    uint16_t arc_dir;
    uint16_t posi_mode;
    double radius;
    int32_t turns;
    const double* ends;
    const double* centres;
};
// An arc: one command (60) or a list item (175 in f64 on the 0x7339 platform, else f32).
uint16_t newer_arc(uint16_t card_no, const NewerArc& a, bool one_command);
// The ellipse (437): inside a list with the mark when `mark` is given, else the single move.
// crd check; more than three axes give 2.
uint16_t newer_ellipse(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                       const double* target, const double* centre, double a_len, double b_len, uint16_t dir,
                       uint16_t posi_mode, const int32_t* mark);

}  // namespace mh::models
