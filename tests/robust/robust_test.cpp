// Every export, called as a careless application would call it: each argument in turn replaced
// by a hostile value (a card or connection number that is not open or out of range, axis 255 or
// 65535, a count of 0 or 65535 and the type's extremes, NaN, infinities, 1e300, a null pointer,
// an empty or very long text, a text one character longer than the size its header states and
// without a terminator; on request a count of 65535 whose arrays hold one entry each, see
// overstated_counts), and once with every pointer null. The rows come from the public
// headers through gen_invokers.py, so the test grows with the interface.
//
// The calls run in child processes, each of which first sets up one of the states (nothing
// open; a controller opened with tob_board_init against the controller simulator; a card on the
// virtual PCI bus; a card attached over Ethernet), with short link time-outs, and then makes
// call after call in it. A child is replaced when a call changed its state (closed the
// controller or the card) or took long, and after a failure. A call fails the test when its
// child crashes, when the call hangs (see kStuckSec), prints a sanitizer report, touches memory
// past a buffer's stated size (every buffer ends at an inaccessible page) or writes into an input
// buffer (inputs are mapped read-only); a call that failed after others is made again alone in a
// fresh child, and that verdict counts, so no call is blamed for what an earlier one left behind.
//
// Non-finite values: a call that returns an integer and answers 0 to a NaN or an infinity in a
// floating-point argument fails, unless the comment above its prototype says that argument
// passes them ("`value` passes NaN and infinities.": a float store that takes the value as it is,
// or an argument that is not read). Everything else that takes a double converts it or computes
// with it and must give a status.
//
// Test entries: one per family (public header), state and share of about kCallsPerEntry calls;
// a failure names the export and its arguments, and each entry prints where its time went.
//
// Buffers: an output holds what the comment above its prototype states ("x holds 1024
// entries."), else what `T x[N]` declares, else one value; an array out-parameter without a
// stated capacity (see gen_invokers.py for what reads as one) fails its export's test and gets
// 64 KiB meanwhile. Inputs are read-only; one without a stated size gets one value, so a call
// that reads an array the header does not size fails. An array of text buffers gets 256 bytes
// per text. Only the end of a buffer is guarded.
//
// Sampling: the product of all hostile values is not tried; each hostile value goes in one
// argument at a time, the others benign (about 110,000 calls in all). MOTIONHOST_ROBUST_SAMPLE=<k>
// (k >= 1) keeps, per export and state, the benign call, the all-null call and every k-th hostile
// call (rotated by a hash of the export's name, so different exports try different values).
#include <execinfo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "motionhost/kar.h"
#include "motionhost/tob.h"
#include "platform/ipc.h"
#include "robust/benign_values.h"
#include "robust/call_states.h"
#include "robust/export_table.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::robust;

// A call hangs when the thread that made it has not run for kStuckSec (it waits for something
// that does not come), or when it runs longer than kCallLimitSec whatever it does. Calls wait
// out at most a few short link time-outs; some work through a count they accept (thousands of
// segments), which takes seconds on a slow machine but never leaves the calling thread idle,
// so the verdict does not depend on the machine's speed.
constexpr int kStuckSec = 30;
constexpr int kCallLimitSec = 600;
constexpr int kHangsBeforeGivingUp = 2;  // per export: each hang costs the time it took to see it
constexpr int kSlowCallMs = 1000;        // a call this slow ends its child: the next starts afresh
constexpr size_t kCallsPerEntry = 1500;  // calls per test entry, about
constexpr int kSetupFailed = 90;         // child exit code: the state could not be set up
constexpr int kGuardHit = 91;            // child exit code: a buffer's guard page or read-only input touched
constexpr int kStackShown = 92;          // child exit code: it showed its stack on the parent's request
constexpr int kReplace = 93;             // child exit code: the state changed, go on in a fresh child
constexpr size_t kInputEntries = 1;      // inputs without a stated size: one value, so an unstated array fails
constexpr size_t kUnsizedBytes = 65536;  // array outputs whose capacity the header does not state
constexpr size_t kMaxMappedBytes = 64u << 20;
constexpr size_t kFilledBytes = 1u << 20;  // the start of a buffer that holds ascending values
constexpr size_t kTextBuffers = 64;        // entries of an array of text buffers without a stated count
constexpr size_t kTextBufferBytes = 256;

// ---- values ---------------------------------------------------------------------------------

// kUnterminated: a text whose header states its size, handed over as one character more than
// it may hold and no terminator: the call must find it too long without reading further.
enum class TextKind { kBenign, kEmpty, kLong, kHuge, kUnterminated };
enum class TextsKind { kBenign, kNullEntries, kLongEntries };

struct Value {
    enum Kind { kInt, kReal, kNull, kText, kTexts, kOutTextsNullEntries, kBuffer } kind = kBuffer;
    int64_t i = 0;
    double d = 0;
    TextKind text = TextKind::kBenign;
    TextsKind texts = TextsKind::kBenign;
};

int64_t int_max(const ParamInfo& p) {
    const int bits = static_cast<int>(p.elem_size * 8);
    if (bits == 64) return p.is_signed ? std::numeric_limits<int64_t>::max() : -1;  // all ones
    return p.is_signed ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
}
int64_t int_min(const ParamInfo& p) {
    const int bits = static_cast<int>(p.elem_size * 8);
    return bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (bits - 1));
}
bool fits(const ParamInfo& p, int64_t v) {
    if (p.elem_size == 8) return true;
    return v >= (p.is_signed ? int_min(p) : 0) && v <= int_max(p);
}

Value int_value(int64_t v) {
    Value out;
    out.kind = Value::kInt;
    out.i = v;
    return out;
}
Value real_value(double v) {
    Value out;
    out.kind = Value::kReal;
    out.d = v;
    return out;
}
Value null_value() {
    Value out;
    out.kind = Value::kNull;
    return out;
}

Value benign(const ParamInfo& p, State s) {
    switch (p.cls) {
        case ArgClass::kCard: return int_value(card_number(s));
        case ArgClass::kConn: return int_value(kConn);
        case ArgClass::kAxis: return int_value(kBenignAxis);
        case ArgClass::kCount: return int_value(kBenignCount);
        case ArgClass::kInt: return int_value(benign_int(p));
        case ArgClass::kReal: return real_value(benign_real(p));
        case ArgClass::kText: {
            Value v;
            v.kind = Value::kText;
            return v;
        }
        case ArgClass::kTexts: {
            Value v;
            v.kind = Value::kTexts;
            return v;
        }
        default: return Value{};  // a buffer sized as stated
    }
}

std::vector<Value> hostile(const ParamInfo& p) {
    std::vector<Value> out;
    auto add_int = [&](int64_t v) {
        if (fits(p, v)) out.push_back(int_value(v));
    };
    switch (p.cls) {
        case ArgClass::kCard:
            for (int64_t v : {7, 16, 255, 65535}) add_int(v);  // 7: a valid number with no card on it
            break;
        case ArgClass::kConn:
            for (int64_t v : {200, 255, 65535}) add_int(v);  // 200: a valid number, not open
            break;
        case ArgClass::kAxis:
            for (int64_t v : {255, 65535}) add_int(v);
            break;
        case ArgClass::kCount:
            add_int(0);
            add_int(65535);
            if (int_max(p) != 65535) add_int(int_max(p));
            if (p.is_signed) {
                add_int(-1);
                add_int(int_min(p));
            }
            break;
        case ArgClass::kInt:
            if (int_max(p) != 65535) add_int(65535);
            add_int(int_max(p));
            if (p.is_signed) {
                add_int(-1);
                add_int(int_min(p));
            }
            break;
        case ArgClass::kReal:
            for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300})
                out.push_back(real_value(v));
            break;
        case ArgClass::kText:
            out.push_back(null_value());
            for (TextKind k : {TextKind::kEmpty, TextKind::kLong, TextKind::kHuge, TextKind::kUnterminated}) {
                if (k == TextKind::kUnterminated && p.capacity != Capacity::kFixed && p.capacity != Capacity::kExpr)
                    continue;
                Value v;
                v.kind = Value::kText;
                v.text = k;
                out.push_back(v);
            }
            break;
        case ArgClass::kTexts:
            out.push_back(null_value());
            for (TextsKind k : {TextsKind::kNullEntries, TextsKind::kLongEntries}) {
                Value v;
                v.kind = Value::kTexts;
                v.texts = k;
                out.push_back(v);
            }
            break;
        case ArgClass::kOuttexts: {
            out.push_back(null_value());
            Value v;
            v.kind = Value::kOutTextsNullEntries;
            out.push_back(v);
            break;
        }
        case ArgClass::kIn:
        case ArgClass::kOut: out.push_back(null_value()); break;
    }
    return out;
}

struct Case {
    std::vector<Value> values;
    std::string what;  // which argument is hostile
    // A count larger than the arrays it sizes: the buffers are built as for a count of 1, so a
    // call that reads or writes them before it refuses the count touches a guard page.
    int32_t overstated_count = -1;
    // The argument that holds a NaN or an infinity, -1 when none does.
    int32_t nonfinite_arg = -1;
};

uint32_t name_hash(const char* s) {
    uint32_t h = 2166136261u;
    for (; *s; ++s) h = (h ^ static_cast<uint8_t>(*s)) * 16777619u;
    return h;
}

uint32_t sample_step() {
    const char* s = std::getenv("MOTIONHOST_ROBUST_SAMPLE");
    const long k = s ? std::strtol(s, nullptr, 10) : 1;
    return k >= 1 ? static_cast<uint32_t>(k) : 1;
}

// MOTIONHOST_ROBUST_OVERSTATED_COUNTS=1 adds the calls with a count larger than its arrays.
bool overstated_counts() {
    const char* s = std::getenv("MOTIONHOST_ROBUST_OVERSTATED_COUNTS");
    return s != nullptr && std::strcmp(s, "1") == 0;
}

std::vector<Case> cases_for(const ExportInfo& e, State s) {
    std::vector<Value> base;
    for (uint32_t i = 0; i < e.param_count; ++i) base.push_back(benign(e.params[i], s));
    std::vector<Case> out{{base, "benign arguments"}};
    const uint32_t step = sample_step();
    uint32_t n = name_hash(e.name);
    bool any_pointer = false;
    for (uint32_t i = 0; i < e.param_count; ++i) {
        const ParamInfo& p = e.params[i];
        any_pointer = any_pointer || std::strchr(p.type, '*') != nullptr;
        for (const Value& v : hostile(p)) {
            if (n++ % step != 0) continue;
            Case c{base, std::string("hostile ") + p.name};
            c.values[i] = v;
            if (v.kind == Value::kReal && !std::isfinite(v.d)) c.nonfinite_arg = static_cast<int32_t>(i);
            out.push_back(c);
        }
    }
    // A count whose arrays hold one entry each: 65535 (or the type's largest), as an application
    // would pass a count it never checked. A finder, on request only: where 65535 is within a
    // count's limit the call may read all of it, so each report is judged against that limit.
    for (uint32_t i = 0; i < e.param_count && overstated_counts(); ++i) {
        const ParamInfo& p = e.params[i];
        bool sizes = false;
        for (uint32_t j = 0; j < e.param_count && i < 64; ++j) sizes = sizes || (e.params[j].sized_by >> i & 1) != 0;
        if (!sizes || n++ % step != 0) continue;
        Case c{base, std::string("count ") + p.name + " above what its arrays hold"};
        c.values[i] = int_value(fits(p, 65535) ? 65535 : int_max(p));
        c.overstated_count = static_cast<int32_t>(i);
        out.push_back(c);
    }
    if (any_pointer) {
        Case c{base, "every pointer null"};
        for (uint32_t i = 0; i < e.param_count; ++i)
            if (std::strchr(e.params[i].type, '*') != nullptr) c.values[i] = null_value();
        out.push_back(c);
    }
    return out;
}

std::string describe_value(const ParamInfo& p, const Value& v) {
    char buf[96];
    switch (v.kind) {
        case Value::kInt:
            if (p.is_signed) std::snprintf(buf, sizeof buf, "%" PRId64, v.i);
            else
                std::snprintf(buf, sizeof buf, "%" PRIu64,
                              static_cast<uint64_t>(v.i) &
                                  (p.elem_size == 8 ? ~uint64_t{0} : (uint64_t{1} << (p.elem_size * 8)) - 1));
            return buf;
        case Value::kReal: std::snprintf(buf, sizeof buf, "%g", v.d); return buf;
        case Value::kNull: return "NULL";
        case Value::kText:
            switch (v.text) {
                case TextKind::kBenign: return "\"<benign text>\"";
                case TextKind::kEmpty: return "\"\"";
                case TextKind::kLong: return "\"<300 characters>\"";
                case TextKind::kHuge: return "\"<5000 characters>\"";
                case TextKind::kUnterminated: return "<its stated characters and one more, no terminator>";
            }
            return "?";
        case Value::kTexts:
            return v.texts == TextsKind::kBenign        ? "{texts}"
                   : v.texts == TextsKind::kNullEntries ? "{NULL, NULL, ...}"
                                                        : "{<5000 characters>, ...}";
        case Value::kOutTextsNullEntries: return "{NULL buffers}";
        case Value::kBuffer: break;
    }
    return "<buffer>";
}

std::string describe_call(const ExportInfo& e, const Case& c) {
    std::string out = std::string(e.name) + "(";
    for (uint32_t i = 0; i < e.param_count; ++i) {
        if (i) out += ", ";
        out += std::string(e.params[i].name) + "=" + describe_value(e.params[i], c.values[i]);
    }
    return out + (e.variadic ? ", ...)" : ")");
}

// ---- the child: buffers ending at an inaccessible page --------------------------------------

struct Region {
    uintptr_t begin = 0;  // the whole mapping
    uintptr_t guard = 0;  // the inaccessible page after the buffer
    uintptr_t data = 0;   // the buffer
    size_t bytes = 0;
    bool read_only = false;
    const char* param = "";
};

Region g_regions[256];
size_t g_region_count = 0;
struct sigaction g_previous_segv;
struct sigaction g_previous_bus;

size_t page() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// A buffer of `bytes` whose last byte is followed by an inaccessible page.
void* guarded(size_t bytes, const char* param, bool* exact = nullptr) {
    if (exact) *exact = bytes <= kMaxMappedBytes;
    if (bytes > kMaxMappedBytes) bytes = kMaxMappedBytes;
    const size_t pg = page();
    const size_t span = (bytes + pg - 1) / pg * pg;
    void* m = mmap(nullptr, span + pg, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) _exit(kSetupFailed);
    const uintptr_t base = reinterpret_cast<uintptr_t>(m);
    mprotect(reinterpret_cast<void*>(base + span), pg, PROT_NONE);
    Region r;
    r.begin = base;
    r.guard = base + span;
    r.data = base + span - bytes;
    r.bytes = bytes;
    r.param = param;
    if (g_region_count < std::size(g_regions)) g_regions[g_region_count++] = r;
    return reinterpret_cast<void*>(r.data);
}

void make_read_only(void* data) {
    for (size_t i = 0; i < g_region_count; ++i) {
        Region& r = g_regions[i];
        if (r.data != reinterpret_cast<uintptr_t>(data)) continue;
        if (r.guard > r.begin) mprotect(reinterpret_cast<void*>(r.begin), r.guard - r.begin, PROT_READ);
        r.read_only = true;
    }
}

void write_text(const char* s) { (void)!write(2, s, std::strlen(s)); }

void on_fault(int sig, siginfo_t* info, void*) {
    const uintptr_t addr = reinterpret_cast<uintptr_t>(info->si_addr);
    bool guard = false;
    for (size_t i = 0; i < g_region_count && !guard; ++i) {
        const Region& r = g_regions[i];
        const bool past = addr >= r.guard && addr < r.guard + page();
        const bool into_input = r.read_only && addr >= r.begin && addr < r.guard;
        if (!past && !into_input) continue;
        char msg[256];
        if (past)
            std::snprintf(msg, sizeof msg, "ROBUST-GUARD: touched byte %zu of '%s', which holds %zu bytes\n",
                          static_cast<size_t>(addr - r.data), r.param, r.bytes);
        else std::snprintf(msg, sizeof msg, "ROBUST-GUARD: wrote into the read-only input '%s'\n", r.param);
        write_text(msg);
        guard = true;
    }
    // The sanitizer's handler, where there is one, reports with a symbolised stack: it takes
    // over when the faulting instruction runs again. Without it, the raw frames go out here.
    const struct sigaction& prev = sig == SIGBUS ? g_previous_bus : g_previous_segv;
    const bool default_action = prev.sa_handler == SIG_DFL || prev.sa_handler == SIG_IGN;
    if (default_action) {
        void* frames[48];
        const int n = backtrace(frames, 48);
        backtrace_symbols_fd(frames, n, 2);
        if (guard) _exit(kGuardHit);
    }
    sigaction(sig, &prev, nullptr);
}

// A call that does not return is asked for its stack (SIGUSR2) before it is killed.
void on_stack_request(int) {
    write_text("ROBUST-HANG: the call was still running here\n");
    void* frames[48];
    const int n = backtrace(frames, 48);
    backtrace_symbols_fd(frames, n, 2);
    _exit(kStackShown);
}

void install_fault_handler() {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, not inside a signal handler
    static char stack[1 << 16];
    stack_t ss{};
    ss.ss_sp = stack;
    ss.ss_size = sizeof stack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = on_fault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, &g_previous_segv);
    sigaction(SIGBUS, &sa, &g_previous_bus);
    struct sigaction hang {};
    hang.sa_handler = on_stack_request;
    hang.sa_flags = SA_ONSTACK;
    sigemptyset(&hang.sa_mask);
    sigaction(SIGUSR2, &hang, nullptr);
}

const char* text_of(TextKind k, const char* name) {
    std::string t;
    switch (k) {
        case TextKind::kBenign: {
            // An address for the calls that want one (nothing listens there but the simulators),
            // else a file on the test's drive c:.
            std::string low(name);
            for (char& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            t = low.find("ip") != std::string::npos || low.find("connect") != std::string::npos
                    ? mh::test::loopback_ip()
                    : std::string("c:\\robust.txt");
            break;
        }
        case TextKind::kEmpty: break;
        case TextKind::kLong: t.assign(300, 'a'); break;
        case TextKind::kHuge: t.assign(5000, 'b'); break;
        case TextKind::kUnterminated: break;  // see unterminated_text
    }
    char* buf = static_cast<char*>(guarded(t.size() + 1, name));
    std::memcpy(buf, t.c_str(), t.size() + 1);
    make_read_only(buf);
    return buf;
}

// `characters` characters and one more, with no terminator, ending at the guard page.
const char* unterminated_text(size_t characters, const char* name) {
    const size_t bytes = std::min(characters + 1, kFilledBytes);
    char* buf = static_cast<char*>(guarded(bytes, name));
    std::memset(buf, 'c', bytes);
    make_read_only(buf);
    return buf;
}

// Builds the argument slots of a case; buffers are mapped here, in the child.
std::vector<Arg> build_args(const ExportInfo& e, const Case& c) {
    std::vector<Arg> args(e.param_count + 1);
    for (uint32_t i = 0; i < e.param_count; ++i) {  // the numbers first: capacities are stated over them
        if (c.values[i].kind == Value::kInt) args[i].i = c.values[i].i;
        if (c.values[i].kind == Value::kReal) args[i].d = c.values[i].d;
    }
    // Entries as stated; an overstated count sizes the buffers as a count of 1.
    const auto stated = [&](const ParamInfo& p, size_t unstated) {
        if (c.overstated_count < 0) return stated_entries(p, args.data(), unstated);
        Arg& count = args[static_cast<size_t>(c.overstated_count)];
        const int64_t given = count.i;
        count.i = 1;
        const size_t n = stated_entries(p, args.data(), unstated);
        count.i = given;
        return n;
    };
    uint32_t pointer_ordinal = 0;
    for (uint32_t i = 0; i < e.param_count; ++i) {
        if (std::strchr(e.params[i].type, '*') != nullptr) ++pointer_ordinal;
        const ParamInfo& p = e.params[i];
        const Value& v = c.values[i];
        Arg& a = args[i];
        switch (v.kind) {
            case Value::kInt: a.i = v.i; continue;
            case Value::kReal: a.d = v.d; continue;
            case Value::kNull: a.p = nullptr; continue;
            case Value::kText:
                a.p = const_cast<char*>(v.text == TextKind::kUnterminated ? unterminated_text(stated(p, 0), p.name)
                                                                          : text_of(v.text, p.name));
                continue;
            case Value::kTexts: {
                const char* entry = v.texts == TextsKind::kNullEntries   ? nullptr
                                    : v.texts == TextsKind::kLongEntries ? text_of(TextKind::kHuge, p.name)
                                                                         : text_of(TextKind::kBenign, p.name);
                const size_t n = std::min(stated(p, kInputEntries), size_t{65536});
                auto** list = static_cast<const char**>(guarded(n * sizeof(char*), p.name));
                for (size_t k = 0; k < n; ++k) list[k] = entry;
                make_read_only(list);
                a.p = list;
                continue;
            }
            default: break;
        }
        // A buffer sized as the header states.
        size_t unit = p.capacity == Capacity::kInput ? p.elem_size : p.unit_bytes;
        size_t entries = stated(p, kInputEntries);
        if (p.capacity == Capacity::kUnsized)
            entries = p.cls == ArgClass::kOuttexts ? kTextBuffers : kUnsizedBytes / p.elem_size;
        if (p.cls == ArgClass::kOuttexts) {
            const size_t n = entries > 4096 ? 4096 : entries;
            auto** list = static_cast<char**>(guarded(n * sizeof(char*), p.name));
            for (size_t k = 0; k < n; ++k)
                list[k] = v.kind == Value::kOutTextsNullEntries || k >= kTextBuffers
                              ? nullptr
                              : static_cast<char*>(guarded(kTextBufferBytes, p.name));
            make_read_only(list);
            a.p = list;
            continue;
        }
        const size_t bytes = entries > kMaxMappedBytes / (unit ? unit : 1) ? kMaxMappedBytes : entries * unit;
        a.p = guarded(bytes, p.name);
        // The values a call can reasonably read; past them a buffer reads as zeros (filling a
        // buffer sized by a hostile count would cost more than the call).
        fill_elements(p, a.p, std::min(bytes, kFilledBytes), pointer_ordinal);
        if (p.cls == ArgClass::kIn) make_read_only(a.p);
    }
    return args;
}

void release_buffers() {
    for (size_t i = 0; i < g_region_count; ++i) {
        const Region& r = g_regions[i];
        munmap(reinterpret_cast<void*>(r.begin), r.guard - r.begin + page());
    }
    g_region_count = 0;
}

// ---- batches: many calls in one child -------------------------------------------------------

// One call to make: an export, the state it is made in, its arguments.
struct Item {
    uint32_t export_index;
    State state;
    Case c;
};

// What the child saw of one call.
struct CallRecord {
    std::atomic<uint32_t> us;        // how long it took
    std::atomic<uint32_t> returned;  // 1 once it returned
    std::atomic<int64_t> result;     // what it returned, widened
};

// What a child tells its parent while it runs, in memory both share.
struct Progress {
    std::atomic<int32_t> running;  // the item being called, -1 between calls
    std::atomic<int32_t> next;     // every item before it has returned
    std::atomic<int64_t> cpu_ns;   // CPU time of the calling thread, as a watcher last saw it
    CallRecord calls[1];           // per item (sized at mapping)
};

// Runs items[from, to) in the child, all in one state set up once. Leaves early (kReplace) after
// a call that changed the state or took long, so the rest starts afresh.
[[noreturn]] void run_child(const std::vector<Item>& items, size_t from, size_t to, Progress* progress, int out_fd,
                            unsigned serial) {
    dup2(out_fd, 1);
    dup2(out_fd, 2);
    // Named objects of this child apart from every other child's; the parent's clean-up at exit
    // removes whatever a crashed child left, as they share its prefix.
    const char* parent_prefix = std::getenv("MOTIONHOST_IPC_PREFIX");
    const std::string prefix =
        std::string(parent_prefix ? parent_prefix : "mhrobust_") + "c" + std::to_string(serial) + "_";
    setenv("MOTIONHOST_IPC_PREFIX", prefix.c_str(), 1);
    // The host socket server waits without limit for a client; a local address that cannot be
    // bound makes it give up at once.
    setenv("MOTIONHOST_ETH_SERVER_ADDR", "0.0.0.0.0", 1);
    if (chdir(mh::test::scratch_dir().c_str()) != 0) _exit(kSetupFailed);
    const State s = items[from].state;
    Peers peers;
    if (!set_up(s, peers)) {
        write_text("ROBUST-SETUP: the state could not be set up\n");
        _exit(kSetupFailed);
    }
    install_fault_handler();
    // The parent sees that a long call still works by its thread's CPU time.
    clockid_t cpu_clock;
    if (pthread_getcpuclockid(pthread_self(), &cpu_clock) != 0) _exit(kSetupFailed);
    std::thread([progress, cpu_clock] {
        for (;;) {
            timespec t{};
            clock_gettime(cpu_clock, &t);
            progress->cpu_ns.store(int64_t{t.tv_sec} * 1000000000 + t.tv_nsec);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }).detach();
    for (size_t i = from; i < to; ++i) {
        const ExportInfo& e = exports()[items[i].export_index];
        const auto start = std::chrono::steady_clock::now();
        progress->running.store(static_cast<int32_t>(i));
        std::vector<Arg> args = build_args(e, items[i].c);
        if (e.variadic) args.push_back(Arg{});  // room for what a variadic call reads
        const int64_t result = e.invoke(args.data());
        release_buffers();
        const auto took = std::chrono::steady_clock::now() - start;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
        progress->calls[i].us.store(static_cast<uint32_t>(std::min<int64_t>(us, UINT32_MAX)));
        progress->calls[i].result.store(result);
        progress->calls[i].returned.store(1);
        progress->next.store(static_cast<int32_t>(i + 1));
        progress->running.store(-1);
        if (i + 1 < to && (took > std::chrono::milliseconds(kSlowCallMs) || !state_intact(s))) {
            mh::platform::remove_named_objects_with_prefix();
            _exit(kReplace);
        }
        restore_settings(s);
    }
    mh::platform::remove_named_objects_with_prefix();
    _exit(0);  // the simulators' threads go with the process
}

// ---- the parent ----------------------------------------------------------------------------

std::string read_all(int fd) {
    std::string out;
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 && out.size() < (64u << 10)) out.append(buf, static_cast<size_t>(n));
    return out;
}

// The raw frames "binary(+0x...)" of a child without a sanitizer, as function and line.
std::string symbolise(const std::string& text) {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return text;
    exe[n] = '\0';
    std::string offsets;
    for (size_t at = text.find("(+0x"); at != std::string::npos; at = text.find("(+0x", at + 1)) {
        const size_t line_start = text.rfind('\n', at) + 1;
        if (text.compare(line_start, 2, "./") != 0 && text.compare(line_start, 1, "/") != 0) continue;
        if (text.find("libc.so", line_start) < at) continue;
        const size_t end = text.find(')', at);
        if (end != std::string::npos) offsets += " " + text.substr(at + 2, end - at - 2);
    }
    if (offsets.empty()) return text;
    const std::string cmd = std::string("addr2line -f -C -i -e '") + exe + "'" + offsets + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return text;
    std::string out, fn;
    char line[1024];
    for (bool name = true; std::fgets(line, sizeof line, p); name = !name) {
        std::string l(line);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        if (name) fn = l;
        else if (fn.find("testing::") != std::string::npos || fn == "main" || fn == "RUN_ALL_TESTS()")
            break;  // the test harness from here on
        else if (l.find("robust_test.cpp") == std::string::npos && l.find("robust_invokers") == std::string::npos)
            out += "  at " + fn + " " + l + "\n";
    }
    pclose(p);
    std::string kept;  // every line but the raw frames
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string l = text.substr(at, end - at);
        if (l.find("(+0x") == std::string::npos && l.find("libc.so") == std::string::npos) kept += l + "\n";
        at = end + 1;
    }
    return kept + out;
}

std::string excerpt(const std::string& text, size_t max_lines = 40) {
    std::string out;
    size_t lines = 0, at = 0;
    while (at < text.size() && lines < max_lines) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out += "    | " + text.substr(at, end - at) + "\n";
        at = end + 1;
        ++lines;
    }
    return out;
}

// How one child ended.
struct ChildEnd {
    enum Kind { kAllReturned, kReplaced, kSetupFailed, kFailed } kind = kAllReturned;
    bool hang = false;
    int32_t failed_item = -1;  // the call running (or last returned) when it failed
    std::string why;           // for kFailed and kSetupFailed, with the child's output
};

std::string why_it_ended(int status, const std::string& text) {
    if (text.find("ROBUST-GUARD") != std::string::npos)
        return "touched memory past a stated size or wrote into an input";
    if (text.find("Sanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos)
        return "sanitizer report";
    if (WIFSIGNALED(status))
        return std::string("crashed with signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "the process ended with exit code " + std::to_string(WEXITSTATUS(status));
}

class ChildRunner {
public:
    explicit ChildRunner(size_t items) {
        bytes_ = sizeof(Progress) + items * sizeof(CallRecord);
        void* m = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        progress_ = m == MAP_FAILED ? nullptr : new (m) Progress{};
    }
    ~ChildRunner() {
        if (progress_) munmap(progress_, bytes_);
    }
    ChildRunner(const ChildRunner&) = delete;
    ChildRunner& operator=(const ChildRunner&) = delete;

    uint32_t call_us(size_t i) const { return progress_->calls[i].us.load(); }
    // What the call of item i returned, when it did.
    bool returned(size_t i, int64_t* result) const {
        if (progress_->calls[i].returned.load() == 0) return false;
        *result = progress_->calls[i].result.load();
        return true;
    }

    // Runs items[from, to) in one child and says how it ended.
    ChildEnd run(const std::vector<Item>& items, size_t from, size_t to) {
        ChildEnd end;
        char path[] = "/tmp/motionhost-robust-XXXXXX";
        const int fd = mkstemp(path);
        if (!progress_ || fd < 0) {
            if (fd >= 0) close(fd);
            return {ChildEnd::kFailed, false, -1, "cannot set up the child's shared memory or output file"};
        }
        unlink(path);
        progress_->running.store(-1);
        progress_->next.store(static_cast<int32_t>(from));
        progress_->cpu_ns.store(-1);
        std::fflush(nullptr);
        const unsigned serial = ++serial_;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fd);
            return {ChildEnd::kFailed, false, -1, "fork failed"};
        }
        if (pid == 0) run_child(items, from, to, progress_, fd, serial);

        // Progress is a call returning or the calling thread running; see kStuckSec.
        int status = 0;
        bool exited = false;
        int32_t seen_running = -2, seen_next = -2;
        int64_t seen_cpu = -1;
        auto last_change = std::chrono::steady_clock::now(), call_start = last_change;
        for (auto pause = std::chrono::microseconds(50);;
             pause = std::min(pause * 2, std::chrono::microseconds(2000))) {
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                exited = true;
                break;
            }
            if (r < 0) {
                close(fd);
                return {ChildEnd::kFailed, false, progress_->running.load(),
                        std::string("waiting for the child failed: ") + std::strerror(errno)};
            }
            const int32_t running = progress_->running.load(), next = progress_->next.load();
            const int64_t cpu = progress_->cpu_ns.load();
            const auto now = std::chrono::steady_clock::now();
            if (running != seen_running || next != seen_next) {
                seen_running = running;
                seen_next = next;
                call_start = now;
                last_change = now;
                pause = std::chrono::microseconds(50);
            } else if (cpu != seen_cpu) {
                seen_cpu = cpu;
                last_change = now;
            }
            if (now - last_change > std::chrono::seconds(kStuckSec) ||
                now - call_start > std::chrono::seconds(kCallLimitSec))
                break;
            std::this_thread::sleep_for(pause);
        }
        const int32_t running = progress_->running.load();
        const int32_t next = progress_->next.load();
        if (!exited) {
            kill(pid, SIGUSR2);
            const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (waitpid(pid, &status, WNOHANG) != pid) {
                if (std::chrono::steady_clock::now() > grace) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        const std::string text =
            exited && WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kReplace) ? std::string()
                                                                                                         : read_all(fd);
        close(fd);
        if (exited && WIFEXITED(status) && WEXITSTATUS(status) == 0 && next == static_cast<int32_t>(to)) return end;
        if (exited && WIFEXITED(status) && WEXITSTATUS(status) == kReplace) {
            end.kind = ChildEnd::kReplaced;
            return end;
        }
        if (exited && WIFEXITED(status) && WEXITSTATUS(status) == kSetupFailed && running < 0 &&
            next == static_cast<int32_t>(from)) {
            end.kind = ChildEnd::kSetupFailed;
            end.why = "the state could not be set up\n" + excerpt(symbolise(text));
            return end;
        }
        end.kind = ChildEnd::kFailed;
        end.failed_item = running >= 0 ? running : std::max<int32_t>(next - 1, static_cast<int32_t>(from));
        end.hang = !exited;
        end.why = !exited ? "did not return: its thread stood still for " + std::to_string(kStuckSec) +
                                " s, or it ran for " + std::to_string(kCallLimitSec) + " s"
                          : why_it_ended(status, text);
        if (running < 0 && exited) end.why += " (after the call had returned)";
        end.why += "\n" + excerpt(symbolise(text));
        return end;
    }

    size_t next_item() const { return static_cast<size_t>(progress_->next.load()); }

private:
    Progress* progress_ = nullptr;
    size_t bytes_ = 0;
    static inline unsigned serial_ = 0;
};

// ---- the test entries: one per family, state and share of the calls ------------------------

struct Group {
    std::string name;
    State state;
    std::vector<uint32_t> exports;
};

// Exports of one family (public header) called in one state, cut into shares of about
// kCallsPerEntry calls, so the entries run side by side and none runs for long.
const std::vector<Group>& groups() {
    static const std::vector<Group> all = [] {
        std::vector<std::string> headers;
        for (const ExportInfo& e : exports())
            if (std::find(headers.begin(), headers.end(), e.header) == headers.end()) headers.push_back(e.header);
        std::vector<Group> out;
        for (State s : kAllStates) {
            for (const std::string& h : headers) {
                std::string family = h.substr(0, h.find('.'));
                size_t calls = 0, share = 0;
                for (uint32_t i = 0; i < exports().size(); ++i) {
                    const ExportInfo& e = exports()[i];
                    if (h != e.header) continue;
                    const auto st = states_for(e);
                    if (std::find(st.begin(), st.end(), s) == st.end()) continue;
                    if (out.empty() || out.back().state != s || calls >= kCallsPerEntry ||
                        out.back().name.rfind(family + "_", 0) != 0) {
                        out.push_back({family + "_" + state_tag(s) + "_" + std::to_string(++share), s, {}});
                        calls = 0;
                    }
                    out.back().exports.push_back(i);
                    calls += cases_for(e, s).size();
                }
            }
        }
        return out;
    }();
    return all;
}

struct Tally {
    int failures = 0;
    int hangs = 0;
    int skipped = 0;
};

class Robust : public testing::TestWithParam<size_t> {};

TEST_P(Robust, HostileArgumentsGiveAStatus) {
    const Group& g = groups()[GetParam()];
    std::vector<Item> items;
    for (uint32_t x : g.exports) {
        const ExportInfo& e = exports()[x];
        if (g.state == State::kNothingOpen && e.problems[0] != '\0')
            ADD_FAILURE() << e.name << " (" << e.header
                          << "): the generator cannot read its prototype's comment: " << e.problems
                          << ".\nRule: a non-const pointer is one value unless the comment above the prototype "
                             "says '<param> holds <N> entries|characters|bytes.' or it reads as an array (a char*, "
                             "a plural or collection name); an array needs its capacity stated.";
        for (Case& c : cases_for(e, g.state)) items.push_back({x, g.state, std::move(c)});
    }
    ChildRunner runner(items.size());
    std::map<uint32_t, Tally> tally;
    auto report = [&](size_t i, const ChildEnd& end) {
        const ExportInfo& e = exports()[items[i].export_index];
        Tally& t = tally[items[i].export_index];
        t.hangs += end.hang ? 1 : 0;
        if (++t.failures <= 12)
            ADD_FAILURE() << "[" << state_name(g.state) << "] " << describe_call(e, items[i].c) << " -- "
                          << items[i].c.what << ": " << end.why;
    };
    const auto started = std::chrono::steady_clock::now();
    int children = 0;
    size_t pos = 0;
    while (pos < items.size()) {
        // An export that hung twice is given up (each hang costs the whole time limit).
        if (tally[items[pos].export_index].hangs >= kHangsBeforeGivingUp) {
            ++tally[items[pos++].export_index].skipped;
            continue;
        }
        size_t to = pos;
        while (to < items.size() && tally[items[to].export_index].hangs < kHangsBeforeGivingUp) ++to;
        ++children;
        const ChildEnd end = runner.run(items, pos, to);
        switch (end.kind) {
            case ChildEnd::kAllReturned: pos = to; continue;
            case ChildEnd::kReplaced: pos = runner.next_item(); continue;
            case ChildEnd::kSetupFailed: FAIL() << "[" << state_name(g.state) << "] " << end.why;
            case ChildEnd::kFailed: break;
        }
        const size_t f = static_cast<size_t>(end.failed_item);
        // A call that failed after others in the same child is tried again alone: the verdict is
        // the call's own, not that of whatever ran before it.
        if (f != pos || to - pos > 1) {
            ++children;
            const ChildEnd alone = runner.run(items, f, f + 1);
            if (alone.kind != ChildEnd::kFailed) {
                pos = f + 1;
                continue;
            }
            report(f, alone);
        } else {
            report(f, end);
        }
        pos = f + 1;
    }
    // A NaN or an infinity answered with 0, where the header does not say the argument passes it.
    for (size_t i = 0; i < items.size(); ++i) {
        const Case& c = items[i].c;
        const ExportInfo& e = exports()[items[i].export_index];
        int64_t result = -1;
        if (c.nonfinite_arg < 0 || !e.returns_integer || e.params[c.nonfinite_arg].passes_nonfinite ||
            !runner.returned(i, &result) || result != 0)
            continue;
        if (++tally[items[i].export_index].failures <= 12)
            ADD_FAILURE() << "[" << state_name(g.state) << "] " << describe_call(e, c) << " -- " << c.what
                          << ": answered 0 to a value that is not finite; refuse it with a status, or say in the "
                             "header '"
                          << e.params[c.nonfinite_arg].name
                          << " passes NaN and infinities.' where the value goes as it is to a float store";
    }
    for (const auto& [x, t] : tally) {
        const ExportInfo& e = exports()[x];
        if (t.failures > 12) ADD_FAILURE() << e.name << ": " << t.failures - 12 << " more failing calls not shown";
        if (t.skipped > 0)
            ADD_FAILURE() << e.name << ": " << t.skipped << " calls skipped after " << t.hangs << " calls that hung";
    }
    // Where the time went: the slowest calls of this entry.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const size_t shown = std::min<size_t>(3, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                      [&](size_t a, size_t b) { return runner.call_us(a) > runner.call_us(b); });
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu calls of %zu exports in %.1f s, %d children; slowest:", items.size(), g.exports.size(), secs,
                children);
    for (size_t k = 0; k < shown; ++k)
        std::printf("\n  %.1f ms %.200s", runner.call_us(order[k]) / 1000.0,
                    describe_call(exports()[items[order[k]].export_index], items[order[k]].c).c_str());
    std::printf("\n");
    std::fflush(stdout);
}

std::string group_name(const testing::TestParamInfo<size_t>& info) { return groups()[info.param].name; }

std::vector<size_t> group_indexes() {
    std::vector<size_t> out;
    for (size_t i = 0; i < groups().size(); ++i) out.push_back(i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Exports, Robust, testing::ValuesIn(group_indexes()), group_name);

// The generator saw the interface: the families are there and every row is callable.
TEST(RobustTable, ListsEveryFamily) {
    bool seen[4] = {};
    for (const ExportInfo& e : exports()) {
        ASSERT_NE(e.invoke, nullptr) << e.name;
        seen[0] = seen[0] || header_is(e, "kar.h");
        seen[1] = seen[1] || header_is(e, "tob.h");
        seen[2] = seen[2] || header_is(e, "calc.h");
        seen[3] = seen[3] || header_is(e, "card_models.h");
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

}  // namespace MH_TEST_UNIT
}  // namespace
