// Arrays of one entry each, on the heap (a read past one is seen by the sanitizer builds), for
// calls that claim a count larger than their arrays: such a count must be refused before any
// entry is read. A row names the call and the status it must give.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace mh::test {

// The count an application passes without checking it.
inline constexpr uint16_t kOverstatedCount = 65535;

struct OneEntryArrays {
    std::unique_ptr<uint16_t[]> words_ = std::make_unique<uint16_t[]>(1);
    std::unique_ptr<double[]> values_ = std::make_unique<double[]>(1);
    std::unique_ptr<int32_t[]> marks_ = std::make_unique<int32_t[]>(1);
    std::unique_ptr<uint8_t[]> bytes_ = std::make_unique<uint8_t[]>(1);
    const uint16_t* words() const { return words_.get(); }
    const double* values() const { return values_.get(); }
    const int32_t* marks() const { return marks_.get(); }
    const uint8_t* bytes() const { return bytes_.get(); }
};

struct RefusedCountRow {
    const char* name;
    std::function<uint16_t()> call;
    uint16_t status;
};

}  // namespace mh::test
