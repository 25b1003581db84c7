// The request and reply builders moved to tests/support; this name stays for the files that
// still include it.
#pragma once

#include "support/wire_bytes.h"
