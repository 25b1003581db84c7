#!/usr/bin/env python3
"""Lists every exported prototype of the public headers and writes one invoker per export.

Usage: gen_invokers.py <c-compiler> <include-dir> <output.cpp> <header>...

Each header is run through the C preprocessor (comments kept, MH_API turned into a marker), so
prototypes written through macros are seen as the compiler sees them. For every export the
output holds a row: name, header, return type, and each parameter with its argument class and,
for pointers, the size of the buffer the test hands over.

Argument classes, by type and name (the name checks ignore case):
  card     integer named card_no, cardno or index           (card numbers 0..15)
  conn     integer named connectno                          (connection numbers 0..254)
  axis     integer named axis
  count    integer whose name is n or contains count, num, len, intervals or steps
  int      any other integer
  real     double or float
  text     const char*                                      (a terminated input text)
  texts    const char* const* / const char**                (an input array of texts)
  outtexts char* const* / char**                            (an array of text buffers)
  in       any other pointer to const                       (an input buffer, mapped read-only)
  out      any other pointer                                (an output, or an input the call may rewrite)
  varargs  the "..." of a variadic export

Capacities. The comment directly above a prototype states them in sentences
    `<param> holds <N> entries.`   `<param> holds <N> characters.`   `<param> holds <N> bytes.`
where <N> is a decimal number, the name of another integer parameter of the same prototype, an
entry of an integer input array that comes before it (`counts[1]`), or an arithmetic expression of
those (+, -, *, /, parentheses), e.g. `out_x holds (n - 1) * steps + 1 entries.`; a sentence may
run over comment lines and go on after the unit ("pdata holds inum bytes (of which ...)"), and
several parameters of one size share one: `x, y and z hold n entries.` Names may stand in
backticks. A
parameter declared as `T name[N]` holds N entries. Without either, an output parameter is a
single value, unless it is an ARRAY OUT-PARAMETER by this rule:
    a char* (a text buffer), a char* const* (text buffers), or a name that reads as a plural or
    a collection: ending in "s" (but not "ss", "us", "is", a unit "_s"/"ms", or a name of three
    letters or fewer, "pos", "bits" or "axes", which name one value), or ending in list, table, array, buf, buffer or data.
An array out-parameter without a stated capacity cannot be sized; its row says so and the test
of that export fails.

The comment of an export is the one directly above its prototype or, for a prototype that
follows another with nothing but blank space between them, the comment of the first prototype of
that run: a comment above a run of prototypes speaks for each of them. The table keeps its words
(the failure values a caller reads are checked against them).

Non-finite values. A floating-point parameter whose NaN or infinity the call takes as it is (it
goes to a float store unchanged, or is not read) is named so in the comment above the prototype:
    `<param> passes NaN and infinities.`   `a and b pass NaN and infinities.`
Any other floating-point parameter must be refused when it is not finite: an export that returns
an integer status and answers 0 to it fails its test.
"""
import re
import subprocess
import sys

PRE_INCLUDE = "#define MOTIONHOST_EXPORT_H\n#define MH_API __MH_API__\n"

INT_TYPES = {
    "uint8_t": (1, False), "int8_t": (1, True), "uint16_t": (2, False), "int16_t": (2, True),
    "uint32_t": (4, False), "int32_t": (4, True), "uint64_t": (8, False), "int64_t": (8, True),
    "char": (1, True),
}
REAL_TYPES = {"double": 8, "float": 4}
UNIT_BYTES = {"entries": None, "entry": None, "characters": 1, "bytes": 1}

NAME = r"`?[A-Za-z_]\w*`?"
# "x holds N entries." or, for several parameters of one size, "x, y and z hold N entries."; names
# may stand in backticks.
CAPACITY_RE = re.compile(r"(?<![\w`])((?:%s, )*%s(?:,? and %s)?) (holds|hold) ([\w\s()+\-*/`\[\]]+?) (entries|entry|characters|bytes)\b"
                         % (NAME, NAME, NAME))
# "x passes NaN and infinities." or "x and y pass NaN and infinities."
PASSES_RE = re.compile(r"(?<![\w`])((?:%s, )*%s(?:,? and %s)?) (passes|pass) NaN and infinities\b" % (NAME, NAME, NAME))
TOKEN_RE = re.compile(r"\s*(\d+|[A-Za-z_]\w*\[\d+\]|[A-Za-z_]\w*|[()+\-*/])")
PROTO_RE = re.compile(r"__MH_API__\s+([^;{}()]*?)\s*\b([A-Za-z_]\w*)\s*\(([^;{}]*?)\)\s*;")
COMMENT_RE = re.compile(r"/\*.*?\*/", re.S)


def preprocess(cc, include_dir, header):
    cmd = [cc, "-E", "-C", "-P", "-ffreestanding", "-x", "c", "-I", include_dir, "-include", "/dev/stdin", header]
    return subprocess.run(cmd, input=PRE_INCLUDE, capture_output=True, text=True, check=True).stdout


def classify_int(name):
    low = name.lower()
    if low in ("card_no", "cardno", "index"):
        return "card"
    if low == "connectno":
        return "conn"
    if low == "axis":
        return "axis"
    if low == "n" or any(k in low for k in ("count", "num", "len", "intervals", "steps")):
        return "count"
    return "int"


def reads_as_array(name):
    low = name.lower()
    if any(low.endswith(s) for s in ("list", "table", "array", "buf", "buffer", "data")):
        return True
    if len(low) <= 3 or not low.endswith("s"):
        return False
    return not any(low.endswith(s) for s in ("ss", "us", "is", "_s", "ms", "pos", "bits", "axes"))


class Param:
    def __init__(self, text, index):
        self.text = " ".join(text.split())
        self.index = index
        self.dim = None
        m = re.match(r"^(.*?)\s*\[\s*(\d+)\s*\]$", self.text)
        decl = self.text
        if m:
            decl, self.dim = m.group(1), int(m.group(2))
        m = re.match(r"^(.*?)([A-Za-z_]\w*)$", decl)
        if not m or self.text == "...":
            raise ValueError(f"cannot read parameter '{self.text}'")
        self.type = " ".join(m.group(1).replace("*", " * ").split()).replace(" *", "*")
        self.name = m.group(2)
        if self.dim is not None:
            self.type += "*"
        stars = self.type.count("*")
        base_tokens = self.type.replace("*", " ").split()
        self.base = [t for t in base_tokens if t != "const"][0]
        head = self.type.split("*")[0]
        self.const_data = "const" in head.split()
        # const after the first star: char* const* (the array of pointers is not written)
        self.stars = stars
        if stars == 0 and self.base.endswith("_handler"):
            # A callback type: handed over as a pointer to data the runs choose, never a function
            # the library could call (no card of a run raises an interrupt).
            stars = self.stars = 1
            self.cls = "in"
        elif stars == 0:
            if self.base in INT_TYPES:
                self.cls = classify_int(self.name)
            elif self.base in REAL_TYPES:
                self.cls = "real"
            else:
                raise ValueError(f"unknown scalar type '{self.type}'")
        elif stars == 1:
            if self.base == "char":
                self.cls = "text" if self.const_data else "out"
            else:
                self.cls = "in" if self.const_data else "out"
        elif stars == 2 and self.base == "char":
            self.cls = "texts" if self.const_data else "outtexts"
        else:
            raise ValueError(f"unsupported pointer type '{self.type}'")
        if self.base in INT_TYPES:
            self.elem_size, self.signed = INT_TYPES[self.base]
            self.real = False
        elif self.base in REAL_TYPES:
            self.elem_size, self.signed, self.real = REAL_TYPES[self.base], True, True
        else:
            self.elem_size, self.signed, self.real = 1, False, False
        if stars == 2:
            self.elem_size, self.signed, self.real = 8, False, False
        # Entries of a structure type are as large as the compiler says.
        self.elem_expr = str(self.elem_size)
        if stars == 1 and self.base not in INT_TYPES and self.base not in REAL_TYPES and self.base not in ("char", "void"):
            self.elem_expr = f"static_cast<int>(sizeof({self.base}))"


def comment_text(comment):
    """The comment's words, its markers and line starts removed, so sentences read across lines."""
    body = (comment or "").strip()
    body = body[2:] if body.startswith("/*") else body
    body = body[:-2] if body.endswith("*/") else body
    lines = [re.sub(r"^\s*\*+", "", l) for l in body.splitlines()]
    return " ".join(" ".join(lines).split())


def capacity_expression(amount, by_name, before):
    """C++ expression of the capacity over the argument slots, or None when it is not one."""
    out = []
    pos = 0
    amount = amount.strip()
    while pos < len(amount):
        m = TOKEN_RE.match(amount, pos)
        if not m:
            return None
        tok = m.group(1)
        pos = m.end()
        if tok.isdigit():
            out.append(f"int64_t{{{tok}}}")
        elif tok.endswith("]"):
            # An entry of an integer input array that comes earlier in the argument list (its
            # buffer is built first); 0 when that array is null.
            name, index = tok[:-1].split("[")
            p = by_name.get(name)
            if p is None or p.stars != 1 or p.base not in INT_TYPES or not p.const_data or p.index >= before:
                return None
            out.append(f"(a[{p.index}].p ? static_cast<int64_t>(static_cast<const {p.base}*>(a[{p.index}].p)[{index}]) "
                       f": int64_t{{0}})")
        elif tok[0].isalpha() or tok[0] == "_":
            p = by_name.get(tok)
            if p is None or p.stars != 0 or p.cls == "real":
                return None
            out.append(f"static_cast<int64_t>(static_cast<{p.type}>(a[{p.index}].i))")
        else:
            out.append(tok)
    return " ".join(out)


def passing_params(params, comment):
    """Names of the floating-point parameters whose NaN and infinities pass, and the problems."""
    by_name = {p.name: p for p in params}
    names, problems = set(), []
    for m in PASSES_RE.finditer(comment_text(comment)):
        pnames = [n.strip("`") for n in re.split(r",? and |, ", m.group(1))]
        if (m.group(2) == "passes") != (len(pnames) == 1):
            continue
        for pname in pnames:
            p = by_name.get(pname)
            # A real, or an input array of them (a register image kept as its bits).
            real_array = p is not None and p.stars == 1 and p.const_data and p.base in ("float", "double")
            if p is None or not (real_array or (p.stars == 0 and p.cls == "real")):
                problems.append(f"'{pname} passes NaN and infinities' names no floating-point parameter")
            else:
                names.add(pname)
    return names, problems


def capacity_rows(proto_name, params, comment):
    """Returns, per parameter, (kind, value, unit bytes, expression) and the list of problems."""
    by_name = {p.name: p for p in params}
    stated = {}
    problems = []
    for m in CAPACITY_RE.finditer(comment_text(comment)):
        names, verb, amount, unit = m.groups()
        pnames = [n.strip("`") for n in re.split(r",? and |, ", names)]
        if (verb == "holds") != (len(pnames) == 1):
            continue  # "The tables hold ...": prose about something else
        if len(pnames) > 1 and not any(n in by_name for n in pnames):
            continue
        amount = amount.replace("`", "").strip()
        for pname in pnames:
            if pname not in by_name:
                problems.append(f"capacity sentence names '{pname}', which is not a parameter")
                continue
            if amount.isdigit():
                stated[pname] = ("fixed", int(amount), unit, None)
                continue
            expr = capacity_expression(amount, by_name, by_name[pname].index)
            if expr is None:
                problems.append(f"capacity of '{pname}' is '{amount}', which is neither a number nor an expression "
                                f"of integer parameters")
            else:
                stated[pname] = ("expr", 0, unit, expr)
    rows = []
    for p in params:
        if p.stars == 0:
            rows.append(("none", 0, 0, None))
            continue
        unit_bytes = p.elem_expr
        if p.name in stated:
            kind, value, unit, expr = stated[p.name]
            if p.cls == "text" and unit == "bytes":
                p.cls = "in"  # a byte block handed in as char, not a terminated text
            if UNIT_BYTES[unit] is not None and p.stars == 1:
                unit_bytes = str(UNIT_BYTES[unit])
            rows.append((kind, value, unit_bytes, expr))
        elif p.dim is not None:
            rows.append(("fixed", p.dim, unit_bytes, None))
        elif p.cls in ("out", "outtexts") and (p.base == "char" or p.cls == "outtexts" or reads_as_array(p.name)):
            unit = "characters" if p.base == "char" and p.stars == 1 else "entries"
            problems.append(f"array out-parameter '{p.name}' has no stated capacity "
                            f"(write '{p.name} holds <N> {unit}.' in the comment above the prototype)")
            rows.append(("unsized", 0, unit_bytes, None))
        elif p.cls == "out":
            rows.append(("fixed", 1, unit_bytes, None))
        else:
            rows.append(("input", 0, unit_bytes, None))
    return rows, problems


def parse(cc, include_dir, header):
    text = preprocess(cc, include_dir, header)
    comments = [(m.start(), m.end(), m.group(0)) for m in COMMENT_RE.finditer(text)]
    stripped = COMMENT_RE.sub(lambda m: " " * len(m.group(0)), text)
    exports = []
    run_comment, run_end = None, None  # the comment of the run of prototypes this one may continue
    for m in PROTO_RE.finditer(stripped):
        ret, name, plist = " ".join(m.group(1).split()), m.group(2), m.group(3).strip()
        comment = None
        for start, end, body in comments:
            if end <= m.start() and text[end:m.start()].strip() == "":
                comment = body
        if comment is not None or run_end is None or stripped[run_end:m.start()].strip() != "":
            run_comment = comment
        run_end = m.end()
        raw = [p.strip() for p in plist.split(",")] if plist and plist != "void" else []
        variadic = bool(raw) and raw[-1] == "..."
        if variadic:
            raw = raw[:-1]
        params = [Param(t, i) for i, t in enumerate(raw)]
        caps, problems = capacity_rows(name, params, comment)
        passing, pass_problems = passing_params(params, comment)
        problems += pass_problems
        for p in params:
            p.passes_nonfinite = p.name in passing
        exports.append(dict(name=name, ret=ret, params=params, caps=caps, problems=problems,
                            variadic=variadic, header=header.split("/")[-1], comment=comment_text(run_comment)))
    return exports


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def invoker(e):
    args = []
    for p, in_cast in ((p, p.type) for p in e["params"]):
        if p.stars:
            args.append(f"reinterpret_cast<{in_cast}>(a[{p.index}].p)")
        elif p.cls == "real":
            args.append(f"static_cast<{p.type}>(a[{p.index}].d)")
        else:
            args.append(f"static_cast<{p.type}>(a[{p.index}].i)")
    call = f"{e['name']}({', '.join(args)})"
    if e["ret"] in INT_TYPES:
        return f"static int64_t invoke_{e['name']}(const Arg* a) {{ (void)a; return static_cast<int64_t>({call}); }}"
    if e["ret"] == "void":
        return f"static int64_t invoke_{e['name']}(const Arg* a) {{ (void)a; {call}; return 0; }}"
    return f"static int64_t invoke_{e['name']}(const Arg* a) {{ (void)a; (void){call}; return 0; }}"


def main():
    cc, include_dir, out = sys.argv[1], sys.argv[2], sys.argv[3]
    headers = sorted(sys.argv[4:])
    exports = []
    for h in headers:
        if h.endswith("/export.h"):
            continue
        exports.extend(parse(cc, include_dir, h))
    seen = set()
    lines = ["// Generated by gen_invokers.py from the public headers: one invoker per export. Do not edit.",
             "#include <cstring>", "", '#include "robust/export_table.h"', ""]
    for h in headers:
        lines.append(f'#include "motionhost/{h.split("/")[-1]}"')
    lines += ["", "namespace mh::robust {", "namespace {", ""]
    for e in exports:
        if e["name"] in seen:
            continue
        seen.add(e["name"])
        lines.append(invoker(e))
    lines += ["", "}  // namespace", ""]
    seen.clear()
    for e in exports:
        if e["name"] in seen:
            continue
        seen.add(e["name"])
        rows = []
        for p, (kind, value, unit, expr) in zip(e["params"], e["caps"]):
            fn = "nullptr"
            if expr is not None:
                fn = f"capacity_{e['name']}_{p.name}"
                lines.append(f"static int64_t {fn}(const Arg* a) {{ return {expr}; }}")
            # The integer arguments a stated capacity is computed from.
            sized_by = sum(1 << int(i) for i in set(re.findall(r"a\[(\d+)\]\.i", expr or "")) if int(i) < 64)
            rows.append("{%s, %s, ArgClass::k%s, %s, %s, %s, Capacity::k%s, %d, %s, %s, UINT64_C(%d), %s}" % (
                c_string(p.name), c_string(p.type), p.cls.capitalize(), p.elem_expr,
                "true" if p.signed else "false", "true" if p.real else "false",
                kind.capitalize(), value, unit, fn, sized_by, "true" if p.passes_nonfinite else "false"))
        lines.append(f"static const ParamInfo params_{e['name']}[] = {{{', '.join(rows) or '{}'}}};")
    lines += ["", "const std::vector<ExportInfo>& exports() {", "    static const std::vector<ExportInfo> table = {"]
    seen.clear()
    for e in exports:
        if e["name"] in seen:
            continue
        seen.add(e["name"])
        lines.append("        {%s, %s, %s, params_%s, %d, %s, invoke_%s, %s, %s, %s}," % (
            c_string(e["name"]), c_string(e["header"]), c_string(e["ret"]), e["name"], len(e["params"]),
            "true" if e["variadic"] else "false", e["name"], c_string("; ".join(e["problems"])),
            "true" if e["ret"] in INT_TYPES else "false", c_string(e["comment"])))
    lines += ["    };", "    return table;", "}", ""]
    # Every comment of each header, for words a header says once for many exports.
    lines += ["const char* header_comments(const char* header) {"]
    for h in headers:
        if h.endswith("/export.h"):
            continue
        with open(h) as f:
            words = " ".join(comment_text(m.group(0)) for m in COMMENT_RE.finditer(f.read()))
        lines.append(f"    if (std::strcmp(header, {c_string(h.split('/')[-1])}) == 0) return {c_string(words)};")
    lines += ['    return "";', "}", "", "}  // namespace mh::robust", ""]
    text = "\n".join(lines)
    try:
        with open(out) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
