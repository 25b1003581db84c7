// A failure in the middle of a call: both simulators can answer the k-th request from the moment
// a test sets the switch with a failure, and every other request as ever, so a test sees what a
// call does when one of its requests fails and what it sends after it.
#pragma once

#include <cstdint>

namespace mh::sim {

enum class StepFault {
    kStatus,  // a failure status (the card) or result (the controller), kStepFailureStatus, and no data
    kShort,   // a reply short of anything a reader asks for (the bare header, status 0, no data)
};

inline constexpr int32_t kStepFailureStatus = 77;

}  // namespace mh::sim
