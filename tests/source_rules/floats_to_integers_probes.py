#!/usr/bin/env python3
"""Probes of floats_to_integers.py: snippets it must refuse and snippets it must let through.

Each row is a piece of a command-layer source and the faults the rule must report for it (by
kind); the check fails with the rows whose findings differ.
"""
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from floats_to_integers import faults_in  # noqa: E402

SAT = "saturating conversion"
CAST = "double cast to an integer"

PROBES = [
    # The saturating helpers, whatever they are applied to.
    ("saturating_trunc", "void f(double v) {\n    w.i32(8, platform::saturating_trunc<int32_t>(v));\n}\n", [SAT]),
    ("truncate_to_i64", "void f(const double* d) {\n    w.i64(8, card::truncate_to_i64(d[0] * 1000.0));\n}\n", [SAT]),
    ("round_half_away_to_i32", "void f(double v) {\n    w.i32(8, round_half_away_to_i32(v));\n}\n", [SAT]),
    ("round_half_up", "void f(double v) {\n    w.i32(8, round_half_up<int32_t>(v));\n}\n", [SAT]),
    # Casts of floating expressions.
    ("cast of a double parameter", "void f(uint16_t a, double v) {\n    w.i32(8, static_cast<int32_t>(v));\n}\n",
     [CAST]),
    ("cast of a scaled local", "void f() {\n    const double x = g();\n    w.u32(8, static_cast<uint32_t>(x * k));\n}\n",
     [CAST]),
    ("cast with a floating literal", "void f(int32_t* p) {\n    w.i64(8, static_cast<int64_t>(p[0] * 1e3));\n}\n",
     [CAST]),
    ("cast of a rounding call", "void f(Foo v) {\n    w.i32(8, static_cast<int>(std::lround(v.x)));\n}\n", [CAST]),
    ("cast over two lines",
     "void f(float r) {\n    w.i32(8, static_cast<int32_t>(\n                 r));\n}\n", [CAST]),
    ("cast in a macro body", "#define SET(v) \\\n    f(static_cast<int32_t>((v) * 1000.0))\n", [CAST]),
    # Let through.
    ("checked conversion",
     "void f(double v) {\n    int32_t x = 0;\n    if (!platform::checked_scaled(v, 1000.0, kTruncate, &x)) return;\n}\n", []),
    ("checked_round_half_away", "void f(double v, int32_t* x) {\n    checked_round_half_away(v * 1000.0, x);\n}\n", []),
    ("integer cast", "void f(uint64_t c) {\n    w.i32(8, static_cast<int32_t>(static_cast<uint32_t>(c)));\n}\n", []),
    ("cast to double", "void f(int32_t n) {\n    w.f64(8, static_cast<double>(n) / 1000.0);\n}\n", []),
    ("double of another function",
     "void g(double v) {\n    use(v);\n}\nvoid f(int32_t v) {\n    w.i32(8, static_cast<uint32_t>(v));\n}\n", []),
    ("member of the same name", "void f(double n, Rec r) {\n    w.u16(8, static_cast<uint16_t>(r.n));\n}\n", []),
    ("marker above", "void f(double v) {\n    // not sent: a number of the log line\n    log(static_cast<int>(v));\n}\n", []),
    ("marker on the line", "int f(double v) { return saturating_trunc<int>(v); }  // not sent: host state\n", []),
    ("in a comment", "void f(double v) {\n    // static_cast<int32_t>(v) and saturating_trunc are gone\n}\n", []),
]


def kinds(found):
    return sorted(f.split(": ")[1] for f in found)


def main() -> int:
    failed = 0
    for name, snippet, expected in PROBES:
        got = kinds(faults_in("card_commands/probe.cpp", snippet))
        if got != sorted(expected):
            print(f"{name}: expected {sorted(expected)}, found {got}")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
