/*
 * Copies a log line in one pass, masking its numbered fields.
 */
#include "debug_capture.h"

namespace mh::test {

std::string without_line_number(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        if (line.compare(i, 3, ",L:") == 0) {
            size_t j = i + 3;
            while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
            // Needs a digit and the closing comma: ",L:42,x" becomes ",L:#,x", while ",L:,x" or a
            // trailing ",L:42" is copied unchanged.
            if (j > i + 3 && j < line.size() && line[j] == ',') {
                out += ",L:#,";
                i = j + 1;
                continue;
            }
        }
        out += line[i++];
    }
    return out;
}

}  // namespace mh::test
