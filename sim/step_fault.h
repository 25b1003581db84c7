// A failure in the middle of a call: both simulators can answer the k-th request from the moment
// a test sets the switch with a failure, and every other request as ever, so a test sees what a
// call does when one of its requests fails and what it sends after it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::sim {

enum class StepFault {
    kStatus,  // a failure status (the card) or result (the controller), kStepFailureStatus, and no data
    kShort,   // a reply short of anything a reader asks for (the bare header, status 0, no data)
};

inline constexpr int32_t kStepFailureStatus = 77;

// The switch itself, kept by each simulator under its own lock: armed for the k-th counted
// request from now, it fails that one and counts the failures it made.
class StepFaultSwitch {
public:
    void arm(size_t k, StepFault how) {
        countdown_ = k;
        how_ = how;
    }
    // Counts one request; true when it is the one to fail (`how()` says how).
    bool fails_next() {
        const bool fail = countdown_ > 0 && --countdown_ == 0;
        if (fail) ++failed_;
        return fail;
    }
    StepFault how() const { return how_; }
    size_t failed() const { return failed_; }

private:
    size_t countdown_ = 0;
    StepFault how_ = StepFault::kStatus;
    size_t failed_ = 0;
};

}  // namespace mh::sim
