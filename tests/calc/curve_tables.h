// Point tables of the curve calculators for tests: sized as the callers size them and filled
// with a marker, so entries past the count show whether anything was written there.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "motionhost/calc.h"

namespace mh::test {

inline constexpr int32_t kUnwritten = -123456789;

struct Tables {
    std::vector<int32_t> t, x, y, z;
    int32_t count = kUnwritten;

    explicit Tables(size_t n = MH_CALC_CURVE_TABLE_SIZE)
        : t(n, kUnwritten), x(n, kUnwritten), y(n, kUnwritten), z(n, kUnwritten) {}

    bool untouched() const {
        if (count != kUnwritten) return false;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != kUnwritten || x[i] != kUnwritten || y[i] != kUnwritten || z[i] != kUnwritten) return false;
        }
        return true;
    }
    // Times start at 0 and rise.
    bool times_rise() const {
        if (count < 1 || t[0] != 0) return false;
        for (int32_t i = 1; i < count; ++i) {
            if (t[i] <= t[i - 1]) return false;
        }
        return true;
    }
};

inline double dist2(double x, double y) { return std::sqrt(x * x + y * y); }
inline double dist3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace mh::test
