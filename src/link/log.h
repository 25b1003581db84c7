// Text logs of the link and the layers above it. Each line is the local time stamp
// "dd/mm/yyyy  hh:mm:ss:mmm" followed by the message as given (callers end it with "\r\n" or
// "\n"). The message also goes to the debugger output before the file is touched. A message is
// cut to 40959 characters. Lines of concurrent writers never interleave.
#pragma once

#include <cstddef>

namespace mh::link {

// Longest formatted message, terminating zero included.
inline constexpr size_t kLogMessageMax = 40960;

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
