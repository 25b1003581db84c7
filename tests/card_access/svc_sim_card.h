// The card fixture and the wire readers moved to tests/support; this name stays for the files
// that still include it.
#pragma once

#include "support/card_fixture.h"
