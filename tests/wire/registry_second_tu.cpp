/*
 * Walks the shared header's rows from a second translation unit.
 */
#include "registry_rows.h"

namespace wire_test {
size_t rows_seen_elsewhere() { return test_rows().size(); }
}  // namespace wire_test
