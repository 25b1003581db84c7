// Argument checks shared by the calculator exports.
#pragma once

#include "wire/given.h"

namespace mh::calcapi {

// True when every pointer the caller passed is set: a calculator refuses a missing table or
// point before it reads or writes anything.
using wire::all_given;

}  // namespace mh::calcapi
