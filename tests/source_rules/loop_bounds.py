#!/usr/bin/env python3
"""No `for` loop in src/ has a variable that cannot reach its bound.

A loop variable narrower than the bound it is compared with wraps before it gets there, and the
loop runs on for ever: a `uint16_t` counter from 65532 to `first + 4` (an `unsigned int`) passes
65535, starts again at 0 and writes to every axis in turn. The same holds for `i <= n` when n may
be the largest value of i's type. The compiler sees the types, so this check asks it: clang-query
(clang-tools 14) reads every translation unit of the library as the build compiles it (the
compile commands of the build folder, the unity batches among them) and prints each `for` loop's
condition, its initialisation and its increment with their types. For every comparison of a loop
variable (declared in the initialisation or stepped by the increment) with another value, that
value's range is worked out from its types (a named constant counts by its value, a literal by
its own, arithmetic as the types make it; a call, a field or a variable by its type) and must fit
the variable's:
  - `i < b` and `b > i`: b at most the largest value of i's type;
  - `i <= b` and `b >= i`: b below it;
  - `i > b` and `b < i`: b at least the smallest value; `i >= b`, `b <= i`: above it;
  - `i != b`: b within the type.
clang-tidy's bugprone-too-small-loop-variable asks the same question but leaves out bounds that
hold a constant (`first + kGroup` among them) and conditions joined with `&&`, so it is not used.
Arguments: the build folder (its compile_commands.json), the source folder, and the number of
translation units read at once (at most, and by default, the processors this process may use).
This check fails with the places that break the rule.
"""
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from typing import Dict, List, Optional, Tuple

QUERY = "clang-query-14"

# Canonical integer types: bits and whether signed (x86-64 and the 64-bit Windows ABI both give
# long long 64 bits; a `long` is read as 64 bits, the wider of the two, as the library uses none).
INTEGER_TYPES = {
    "char": (8, True), "signed char": (8, True), "unsigned char": (8, False), "char8_t": (8, False),
    "short": (16, True), "unsigned short": (16, False), "char16_t": (16, False),
    "wchar_t": (32, True), "int": (32, True), "unsigned int": (32, False), "char32_t": (32, False),
    "long": (64, True), "unsigned long": (64, False), "long long": (64, True), "unsigned long long": (64, False),
    "__int128": (128, True), "unsigned __int128": (128, False),
}
TYPE_RANGES: Dict[str, Tuple[int, int]] = {
    name: ((-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1))
    for name, (bits, signed) in INTEGER_TYPES.items()
}
TYPE_RANGES["bool"] = (0, 1)
UNBOUNDED = (-(2**200), 2**200)  # a floating value or a type this check does not know

NODE = re.compile(r"^(?P<indent>[ |`-]*)(?P<kind>[A-Za-z]+)(?: 0x[0-9a-f]+)?(?P<rest>.*)$")


class Node:
    def __init__(self, kind: str, rest: str, line: str):
        self.kind = kind
        self.rest = rest
        self.line = line
        self.children: List["Node"] = []

    def type_name(self) -> str:
        """The canonical type of the expression (the one after ':' when the dump gives both)."""
        m = re.search(r"> '([^']*)'(?::'([^']*)')?", self.rest)
        if not m:
            return ""
        name = m.group(2) or m.group(1)
        return re.sub(r"\b(const|volatile)\s+", "", name).strip()

    def referenced(self) -> Optional[str]:
        """For a DeclRefExpr to a variable: the variable's address."""
        m = re.search(r"\b(?:Var|ParmVar) (0x[0-9a-f]+) ", self.rest)
        return m.group(1) if m else None

    def declared(self) -> Optional[str]:
        """For a declaration: its own address, which the references to it name."""
        m = re.match(r"\s*(0x[0-9a-f]+)", self.line.split(self.kind, 1)[1])
        return m.group(1) if m else None

    def operator(self) -> str:
        quoted = re.findall(r"'([^']*)'", self.rest)
        return quoted[-1] if quoted else ""


def parse_dump(lines: List[str]) -> Optional[Node]:
    """The tree of one node dump (indent marks: '|-', '`-', '| ', '  ')."""
    root: Optional[Node] = None
    stack: List[Tuple[int, Node]] = []
    for line in lines:
        # A constant's evaluated value stands on a line of its own below its declaration.
        if line.lstrip(" |`-").startswith("value: "):
            if line.lstrip(" |`-").startswith("value: Int ") and stack:
                stack[-1][1].rest += " value: " + line.split("value: Int ", 1)[1].strip()
            continue
        m = NODE.match(line)
        if not m:
            continue
        depth = len(m.group("indent"))
        node = Node(m.group("kind"), m.group("rest"), line)
        while stack and stack[-1][0] >= depth:
            stack.pop()
        if stack:
            stack[-1][1].children.append(node)
        else:
            root = node
        stack.append((depth, node))
    return root


def type_range(name: str) -> Tuple[int, int]:
    return TYPE_RANGES.get(name, UNBOUNDED)


def fit(r: Tuple[int, int], name: str) -> Tuple[int, int]:
    """A value of range r converted to type `name`: kept when it fits, else the whole type."""
    t = TYPE_RANGES.get(name)
    if t is None:
        return r
    return r if t[0] <= r[0] and r[1] <= t[1] else t


CASTS = (
    "ImplicitCastExpr",
    "CStyleCastExpr",
    "CXXStaticCastExpr",
    "CXXFunctionalCastExpr",
    "CXXReinterpretCastExpr",
    "CXXConstCastExpr",
)
PASS_THROUGH = ("ParenExpr", "ConstantExpr", "MaterializeTemporaryExpr", "ExprWithCleanups", "FullExpr")


def value_range(n: Node, constants: Dict[str, int]) -> Tuple[int, int]:
    """The range of values an expression may take, from its types and constants."""
    kind = n.kind
    own = type_range(n.type_name())
    if kind in PASS_THROUGH and n.children:
        return value_range(n.children[-1], constants)
    if kind in CASTS and n.children:
        return fit(value_range(n.children[-1], constants), n.type_name())
    if kind == "IntegerLiteral":
        return (int(n.rest.split()[-1]),) * 2
    if kind == "CharacterLiteral":
        v = int(n.rest.split()[-1])
        return (v, v)
    if kind == "CXXBoolLiteralExpr":
        return (1, 1) if n.rest.rstrip().endswith("true") else (0, 0)
    if kind == "DeclRefExpr":
        ref = n.referenced()
        if ref is not None and ref in constants:
            return (constants[ref],) * 2
        return own
    if kind == "UnaryOperator" and n.children:
        op = n.operator()
        inner = value_range(n.children[0], constants)
        if op == "-":
            return fit((-inner[1], -inner[0]), n.type_name())
        if op == "+":
            return fit(inner, n.type_name())
        if op == "!":
            return (0, 1)
        return own
    if kind == "BinaryOperator" and len(n.children) == 2:
        op = n.operator()
        if op in ("<", "<=", ">", ">=", "==", "!=", "&&", "||"):
            return (0, 1)
        a = value_range(n.children[0], constants)
        b = value_range(n.children[1], constants)
        r = arithmetic(op, a, b)
        return own if r is None else fit(r, n.type_name())
    if kind == "ConditionalOperator" and len(n.children) == 3:
        a = value_range(n.children[1], constants)
        b = value_range(n.children[2], constants)
        return (min(a[0], b[0]), max(a[1], b[1]))
    return own


def arithmetic(op: str, a: Tuple[int, int], b: Tuple[int, int]) -> Optional[Tuple[int, int]]:
    """The range of `a op b` before it is cut to its type; None where this check does not follow it."""
    if UNBOUNDED in (a, b):
        return None
    if op == "+":
        return (a[0] + b[0], a[1] + b[1])
    if op == "-":
        return (a[0] - b[1], a[1] - b[0])
    if op == "*":
        p = [x * y for x in a for y in b]
        return (min(p), max(p))
    if op == "/" and b[0] > 0 and a[0] >= 0:
        return (a[0] // b[1], a[1] // b[0])
    if op == "%" and b[0] > 0 and a[0] >= 0:
        return (0, min(a[1], b[1] - 1))
    if op == ">>" and a[0] >= 0 and b[0] >= 0:
        return (a[0] >> b[1], a[1] >> b[0])
    if op == "<<" and a[0] >= 0 and 0 <= b[0] and b[1] < 128:
        return (a[0] << b[0], a[1] << b[1])
    if op == "&":  # at most any operand that cannot be negative
        tops = [r[1] for r in (a, b) if r[0] >= 0]
        return (0, min(tops)) if tops else None
    if op in ("|", "^") and a[0] >= 0 and b[0] >= 0:
        return (0, (1 << max(a[1], b[1]).bit_length()) - 1)
    return None


def strip(n: Node) -> Node:
    while n.kind in CASTS + PASS_THROUGH and n.children:
        n = n.children[-1]
    return n


def verdict(n: Node, variables: Dict[str, str], constants: Dict[str, int]) -> Tuple[Optional[bool], List[str]]:
    """Whether the condition ends the loop before its variable wraps: True when it does, False
    (with the reasons) when it may not, None when it compares no loop variable. A condition
    joined with && ends when any of its parts does; one joined with || only when all do."""
    n = strip(n)
    op = n.operator() if n.kind == "BinaryOperator" and len(n.children) == 2 else ""
    if op in ("&&", "||"):
        parts = [verdict(c, variables, constants) for c in n.children]
        states = [p[0] for p in parts]
        reasons = [r for p in parts for r in p[1]]
        if op == "&&":
            return (True, []) if True in states else ((False, reasons) if False in states else (None, []))
        return (False, reasons) if False in states else ((True, []) if True in states else (None, []))
    if n.kind == "UnaryOperator" and n.operator() == "!" and n.children:
        return verdict(n.children[0], variables, constants)
    if op not in ("<", "<=", ">", ">=", "!="):
        return (None, [])
    state: Optional[bool] = None
    reasons: List[str] = []
    for side, other, on_left in ((n.children[0], n.children[1], True), (n.children[1], n.children[0], False)):
        side = strip(side)
        if side.kind != "DeclRefExpr" or side.referenced() not in variables:
            continue
        vtype = variables[side.referenced()]
        why = judge(op, on_left, type_range(vtype), value_range(other, constants))
        if why:
            state = False
            reasons.append(f"{vtype} compared by {why}")
        elif state is None:
            state = True
    return state, reasons


def loop_variables(init: Optional[Node], inc: Optional[Node]) -> Dict[str, str]:
    """address -> canonical type of each integer variable the loop declares or steps."""
    out: Dict[str, str] = {}

    def walk(n: Node, declared: bool):
        if declared and n.kind == "VarDecl":
            addr = n.declared()
            m = re.search(r" '([^']*)'(?::'([^']*)')?(?: cinit| callinit| listinit|$)", n.rest)
            if addr and m:
                out[addr] = re.sub(r"\b(const|volatile)\s+", "", m.group(2) or m.group(1)).strip()
        if not declared and n.kind == "DeclRefExpr" and n.referenced():
            out.setdefault(n.referenced(), n.type_name())
        for c in n.children:
            walk(c, declared)

    if init is not None:
        walk(init, True)
    if inc is not None:
        step = strip(inc)
        if step.kind in ("UnaryOperator", "CompoundAssignOperator", "BinaryOperator") and step.children:
            walk(strip(step.children[0]), False)
    return {a: t for a, t in out.items() if t in TYPE_RANGES and t != "bool"}


def judge(op: str, var_on_left: bool, var: Tuple[int, int], bound: Tuple[int, int]) -> Optional[str]:
    """Why the variable may pass its bound (wrap before it gets there), or None."""
    if not var_on_left:
        op = {"<": ">", "<=": ">=", ">": "<", ">=": "<=", "!=": "!="}[op]
    lo, hi = var
    past_top = (op == "<" and bound[1] > hi) or (op == "<=" and bound[1] >= hi)
    past_bottom = (op == ">" and bound[0] < lo) or (op == ">=" and bound[0] <= lo)
    outside = op == "!=" and (bound[1] > hi or bound[0] < lo)
    if not (past_top or past_bottom or outside):
        return None
    if bound == UNBOUNDED:
        return f"'{op}' with a bound that is no integer, the variable's values {lo} to {hi}"
    return f"'{op}' with a bound from {bound[0]} to {bound[1]}, the variable's values {lo} to {hi}"


def compile_commands(build: pathlib.Path, src: pathlib.Path) -> List[dict]:
    """The library's translation units, without the precompiled header (the compiler's own)."""
    entries = json.loads((build / "compile_commands.json").read_text())
    units = {}
    for e in entries:
        f = pathlib.Path(e["file"])
        in_src = str(f).startswith(str(src) + os.sep)
        library_batch = "motionhost_obj.dir" in f.parts and "Unity" in f.parts
        if not (in_src or library_batch) or str(f) in units:
            continue
        args = e.get("arguments") or shlex.split(e["command"])
        kept, skip = [], False
        for i, a in enumerate(args):
            if skip:
                skip = False
            elif a == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
                skip = True
            elif a.startswith("-include") and a.endswith("cmake_pch.hxx"):
                pass
            elif a != "-Winvalid-pch":
                kept.append(a)
        units[str(f)] = {"directory": e["directory"], "arguments": kept, "file": str(f)}
    return list(units.values())


def query(db_dir: pathlib.Path, unit: str, src: pathlib.Path) -> str:
    here = re.escape(str(src) + "/")
    loops = (
        f'forStmt(isExpansionInFileMatching("^{here}"), hasCondition(expr().bind("cond")), '
        'optionally(hasLoopInit(stmt().bind("init"))), optionally(hasIncrement(expr().bind("inc"))))'
    )
    constants = (
        'varDecl(hasType(isInteger()), anyOf(isConstexpr(), hasType(isConstQualified())), '
        f'isExpansionInFileMatching("^{re.escape(str(src.parent))}/(src|include)/"))'
    )
    run = subprocess.run(
        [QUERY, "-p", str(db_dir), "-c", "set bind-root true", "-c", "set output dump", "-c", f"match {constants}",
         "-c", "set bind-root false", "-c", "set output diag", "-c", "enable output dump", "-c", f"match {loops}",
         unit],
        capture_output=True, text=True)
    if run.returncode != 0 or "Error while processing" in run.stderr:
        raise RuntimeError(f"{QUERY} failed on {unit}:\n{run.stderr[-4000:]}")
    return run.stdout


BINDING = re.compile(r'^Binding for "(\w+)":$')
PLACE = re.compile(r'^(?P<place>/\S+:\d+:\d+): note: "cond" binds here$')


def findings(output: str) -> List[str]:
    """The faults of one translation unit's query output."""
    constants: Dict[str, int] = {}
    faults = []
    for match in re.split(r"\nMatch #\d+:\n", output)[1:]:
        lines = match.splitlines()
        place = next((PLACE.match(l).group("place") for l in lines if PLACE.match(l)), None)
        source = ""
        bound: Dict[str, Node] = {}
        name, chunk = None, []
        for i, l in enumerate(lines + [""]):
            b = BINDING.match(l)
            if b or (name and (l == "" or l.endswith(" binds here"))):
                if name and chunk:
                    node = parse_dump(chunk)
                    if node is not None:
                        bound[name] = node
                name, chunk = (b.group(1), []) if b else (None, [])
                continue
            if name:
                chunk.append(l)
            elif place and l.startswith(" ") and not source and not l.strip().startswith("^"):
                source = l.strip()
        if "root" in bound:
            root = bound["root"]
            m = re.search(r"value: (-?\d+)", root.rest)
            addr = root.declared()
            if m and addr:
                constants[addr] = int(m.group(1))
            continue
        if "cond" not in bound or place is None:
            continue
        state, reasons = verdict(bound["cond"], loop_variables(bound.get("init"), bound.get("inc")), constants)
        if state is False:
            faults.append(f"{place}: a loop variable that may wrap before its bound ({'; '.join(reasons)}): {source}")
    return faults


def faults_of(units: List[dict], db_dir: pathlib.Path, src: pathlib.Path, jobs: int) -> List[str]:
    """The faults of the units (compile command entries), read `jobs` at a time."""
    db_dir.mkdir(parents=True, exist_ok=True)
    (db_dir / "compile_commands.json").write_text(json.dumps(units))
    # The longest units first, so that the last to finish is a short one.
    units = sorted(units, key=lambda u: -os.path.getsize(u["file"]))
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        outputs = list(pool.map(lambda u: query(db_dir, u["file"], src), units))
    return sorted(set(f.replace(str(src.parent) + "/", "") for out in outputs for f in findings(out)))


def main(build: pathlib.Path, src: pathlib.Path, jobs: int) -> int:
    if shutil.which(QUERY) is None:
        print(f"{QUERY} is missing (Debian package clang-tools-14; scripts/install-deps.sh installs it)")
        return 1
    units = compile_commands(build, src)
    if not units:
        print(f"no translation unit of {src} in {build / 'compile_commands.json'}")
        return 1
    faults = faults_of(units, build / "loop_bounds", src, jobs)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 1)
    asked = int(sys.argv[3]) if len(sys.argv) > 3 else cores
    sys.exit(main(pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve(), min(asked, cores)))
