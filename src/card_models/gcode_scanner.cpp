// The G-code scanner: program text to list steps, with the modal state of the blocks.
#include <algorithm>
#include <charconv>
#include <string>

#include "card_models/gcode_program.h"

namespace mh::models {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The modal state the words build.
struct Modal {
    char letter = 0;  // the last G or M letter, its case kept
    int32_t code = 0;
    double target[3] = {};
    double centre[3] = {};
    double radius = 0.0;
    bool radius_mode = false;
    int32_t block = 0;
};

// A word's number text: digits, one '.', one '-' anywhere; the text of a longer word is cut to
// kNcNumberChars characters. `i` ends on the word's last character.
std::string number_of(std::string_view text, size_t* i) {
    std::string num;
    bool dot = false, minus = false;
    size_t j = *i + 1;
    for (; j < text.size(); ++j) {
        const char c = text[j];
        if (c == '.' && !dot) dot = true;
        else if (c == '-' && !minus) minus = true;
        else if (!is_digit(c)) break;
        if (num.size() < kNcNumberChars) num.push_back(c);
    }
    *i = j - 1;
    return num;
}

// The leading decimal number of the text, independent of the locale; 0 when there is none.
double real_of(const std::string& s) {
    double v = 0.0;
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc()) return 0.0;
    return v;
}
int32_t integer_of(const std::string& s) {
    int32_t v = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc()) return 0;
    return v;
}

// The block's step, when its letter makes one; false when the sink ended the scan.
bool execute(Modal& m, const std::function<bool(NcStep&)>& sink) {
    if (upper(m.letter) != 'G') return true;
    NcStep step;
    step.mark = m.block;
    std::copy(m.target, m.target + 3, step.target);
    switch (m.code) {
        case 0: step.kind = NcStepKind::kRapid; break;
        case 1: step.kind = NcStepKind::kLine; break;
        case 2:
        case 3:
            step.direction = static_cast<uint16_t>(m.code - 2);  // not sent: 0 or 1 from G2 or G3
            step.kind = m.radius_mode ? NcStepKind::kArcRadius : NcStepKind::kArcCentre;
            step.radius = m.radius;
            std::copy(m.centre, m.centre + 3, step.centre);
            break;
        default: return true;
    }
    if (!sink(step)) return false;
    if (step.kind == NcStepKind::kArcRadius) m.radius = step.radius;
    return true;
}

}  // namespace

bool scan_nc_program(std::string_view text, const std::function<bool(NcStep&)>& sink) {
    Modal m;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        bool block_end = false;
        if (text[i] == '(') {
            while (i < n && text[i] != ')') ++i;
            if (i >= n) break;  // a comment that is never closed runs to the end of the text
        } else if (is_letter(text[i])) {
            const char letter = text[i];
            const std::string num = number_of(text, &i);
            switch (upper(letter)) {
                case 'F': {
                    NcStep step;
                    step.kind = NcStepKind::kSpeed;
                    step.mark = m.block;
                    step.speed = real_of(num);
                    if (!sink(step)) return false;
                    break;
                }
                case 'G':
                case 'M':
                    m.letter = letter;
                    m.code = integer_of(num);
                    break;
                case 'X': m.target[0] = real_of(num); break;
                case 'Y': m.target[1] = real_of(num); break;
                case 'Z': m.target[2] = real_of(num); break;
                case 'I':
                    m.centre[0] = real_of(num);
                    m.radius_mode = false;
                    break;
                case 'J':
                    m.centre[1] = real_of(num);
                    m.radius_mode = false;
                    break;
                case 'K': m.centre[2] = real_of(num); break;
                case 'R':
                    m.radius = real_of(num);
                    m.radius_mode = true;
                    break;
                case 'N': block_end = true; break;
                default: break;  // read and ignored
            }
        }
        if (block_end || i == n - 1 || text[i] == '\r') {
            if (!execute(m, sink)) return false;
            ++m.block;
        }
    }
    return true;
}

}  // namespace mh::models
