// Whole files as text through the platform's file helpers, for the file tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace mh::test {

inline std::string read_text(const std::string& system_path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(mh::platform::read_file(system_path, bytes, 1 << 20)) << system_path;
    return std::string(bytes.begin(), bytes.end());
}

inline bool write_text(const std::string& system_path, const std::string& text) {
    return mh::platform::write_file(system_path, text.data(), text.size());
}

}  // namespace mh::test
