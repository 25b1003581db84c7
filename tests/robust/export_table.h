// The exported interface as the generator read it from the public headers: one row per export
// with its parameters, their argument classes and the buffer each pointer gets.
#pragma once

#include <cstdint>
#include <vector>

namespace mh::robust {

// One argument slot; the invoker casts it to the parameter's type.
union Arg {
    int64_t i;
    double d;
    void* p;
};

enum class ArgClass { kCard, kConn, kAxis, kCount, kInt, kReal, kText, kTexts, kOuttexts, kIn, kOut };

// How the buffer of a pointer parameter is sized.
enum class Capacity {
    kNone,     // not a pointer
    kFixed,    // `value` entries
    kExpr,     // as many entries as `capacity_of` computes from the integer arguments
    kInput,    // an input without a stated size
    kUnsized,  // an array out-parameter whose capacity the header does not state
};

struct ParamInfo {
    const char* name;
    const char* type;
    ArgClass cls;
    uint32_t elem_size;  // bytes of one element (of the value itself for scalars)
    bool is_signed;
    bool is_real;
    Capacity capacity;
    int64_t value;
    uint32_t unit_bytes;  // bytes of one stated entry
    int64_t (*capacity_of)(const Arg* args);
    uint64_t sized_by;      // bit i: the stated capacity is computed from integer argument i
    bool passes_nonfinite;  // the header says a NaN or an infinity is taken as it is
};

struct ExportInfo {
    const char* name;
    const char* header;
    const char* ret;
    const ParamInfo* params;
    uint32_t param_count;
    bool variadic;
    int64_t (*invoke)(const Arg* args);  // the result, widened; 0 where the export returns none
    const char* problems;  // why the generator could not size a buffer or read a sentence; empty when it could
    bool returns_integer;  // the result is an integer (a status or a value)
    const char* comment;   // the words of the header comment that speaks for the export (empty when none)
};

const std::vector<ExportInfo>& exports();

// The words of every comment of a public header (named as ExportInfo::header names it).
const char* header_comments(const char* header);

}  // namespace mh::robust
