// Two rows registered from a header that two translation units include, so the registry walk
// must give each once.
#pragma once

#include "wire/row.h"

namespace wire_test {

inline constexpr mh::wire::Frame kTestFrame{6, 12, 1256, 1252};
inline constexpr mh::wire::Field kOneField[] = {mh::wire::in(6, mh::wire::Wire::kU8, 0)};
inline constexpr mh::wire::Row kRegisteredA{"RegisteredA", 1, 8, kTestFrame, kOneField};
MH_WIRE_REGISTER_ROW(mh_wire_test_rows, mh::wire::Row, kRegisteredA);
inline constexpr mh::wire::Row kRegisteredB{"RegisteredB", 2, 8, kTestFrame, kOneField};
MH_WIRE_REGISTER_ROW(mh_wire_test_rows, mh::wire::Row, kRegisteredB);

MH_WIRE_ROW_TABLE(mh_wire_test_rows, mh::wire::Row, test_rows)

// Defined in the second translation unit.
size_t rows_seen_elsewhere();

}  // namespace wire_test
