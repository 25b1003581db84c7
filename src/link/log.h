// Text logs of the link and the layers above it. Each line is the local time stamp
// "dd/mm/yyyy  hh:mm:ss:mmm" followed by the message as given (callers end it with "\r\n" or
// "\n"). The message also goes to the debugger output before the file is touched. A message is
// cut to 40959 characters. Lines of concurrent writers never interleave.
#pragma once

#include <cstddef>
#include <string>

namespace mh::link {

// Longest formatted message, terminating zero included.
inline constexpr size_t kLogMessageMax = 40960;

// A text from a caller or a peer as it goes into a log line: line breaks become spaces, so that
// a call keeps to its one line and no text can pass for a line of its own; at most `max`
// characters are read (a null text reads as empty).
inline std::string one_line(const char* text, size_t max) {
    std::string out;
    if (text == nullptr) return out;
    for (size_t i = 0; i < max && text[i] != '\0'; ++i) out += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
    return out;
}

// The source path that every line of the controller call log names before its line number.
inline constexpr char kCallLogSource[] = "src\\tobxxx";

// The controller family's call log (g_szCtrlLogPath), copied to "<path>.bak" and started afresh
// once it has grown past g_nCtrlLogMaxSize.
void write_controller_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Diagnostic log of the link, the encoders and the card layers: "c:\KARxFEXx.txt", no size cap.
void write_diag_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Diagnosis dump log: "c:\KAR_disgnosis.txt", no size cap.
void write_diagnosis_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mh::link
