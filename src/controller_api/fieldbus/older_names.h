// The older qxfex_* names of the fieldbus calls are the same entry points as their fexs_* calls:
// a second exported symbol on the one definition, written in the file that defines it.
#pragma once

#define MH_FEXS_SAME_ENTRY(older, newer) \
    extern "C" __attribute__((visibility("default"), alias(#newer))) decltype(newer) older;
