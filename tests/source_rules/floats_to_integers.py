#!/usr/bin/env python3
"""A double reaches an integer field of a request only through the one checked conversion.

A double that travels as an integer (thousandths, x10000, x256, whole milliseconds) goes through
platform::checked_scaled (or checked_trunc / checked_round_half_away): a NaN, an infinity or a
result beyond the field fails the request (2, nothing sent). A cast or a saturating helper would
send a cut or saturated number with status 0. In the layers that build or hand on requests, this
check refuses:
  - any use of the saturating helpers: saturating_trunc, round_half_away, round_half_up,
    truncate_to_*, round_half_away_to_*;
  - a static_cast to an integer type whose operand is, as far as a line-based reading can tell,
    floating: it holds a floating literal (1000.0, 1e3), a call of trunc, round, floor, ceil,
    lround, llround, rint or nearbyint, or a name declared double or float earlier in the same
    function (a function here is the text after the last line that holds only `}` at column 0,
    or after the last `#define`; its parameter list counts). Members, array elements of a struct and values returned by other
    functions are not followed.
A line whose value never travels (a reply read into host state, a log argument, a comparison on
the host) carries the comment `// not sent: <why>` on the line itself or the line above, and is
let through.
Comments and string literals are not read. This check fails with the places that break the rule.
The layers to read may be given as a comma-separated second argument.
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import chosen_layers, code_only, marked_not_sent, report, source_files  # noqa: E402

LAYERS = ("controller_commands", "controller_api", "card_commands", "card_models", "card_api")

SATURATING = re.compile(
    r"\b(?:saturating_trunc|round_half_away|round_half_up|truncate_to_\w+|round_half_away_to_\w+)\b")
INTEGER_TYPE = r"(?:std::)?(?:u?int(?:8|16|32|64)_t|size_t|int|unsigned(?:\s+int)?|long(?:\s+long)?|short)"
CAST = re.compile(r"\bstatic_cast\s*<\s*" + INTEGER_TYPE + r"\s*>\s*\(")
FLOAT_LITERAL = re.compile(r"(?<![\w.])(?:\d+\.\d*|\.\d+)(?:[eE][+-]?\d+)?[fF]?|(?<![\w.])\d+[eE][+-]?\d+[fF]?")
ROUNDING_CALL = re.compile(r"\b(?:trunc|round|floor|ceil|lround|llround|rint|nearbyint)\s*\(")
FLOAT_DECL = re.compile(r"\b(?:double|float)\b(?:\s+const\b)?\s*[*&]?\s*(?:const\s+)?(\w+)\s*(?=[,;=)\[{]|$)")
NAME = re.compile(r"(?<![\w.>:])([A-Za-z_]\w*)\b")


def operand(text: str, start: int) -> str:
    """The text between the parenthesis that opens at text[start - 1] and its partner."""
    depth = 1
    i = start
    while i < len(text) and depth:
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
        i += 1
    return text[start:i - 1]


def floating_names(text: str, end: int) -> set:
    """Names declared double or float in the function that holds text[end]."""
    begin = max(text.rfind("\n}\n", 0, end), text.rfind("\n#define", 0, end))
    scope = text[begin + 1 if begin >= 0 else 0:end]
    return {m.group(1) for m in FLOAT_DECL.finditer(scope)}


def floating(expr: str, names: set) -> bool:
    if FLOAT_LITERAL.search(expr) or ROUNDING_CALL.search(expr):
        return True
    return any(m.group(1) in names for m in NAME.finditer(expr))


def faults_in(rel: str, raw: str) -> list:
    text = code_only(raw)
    lines = raw.splitlines()
    found = []
    hits = [(m.start(), "saturating conversion") for m in SATURATING.finditer(text)]
    for m in CAST.finditer(text):
        if floating(operand(text, m.end()), floating_names(text, m.start())):
            hits.append((m.start(), "double cast to an integer"))
    for at, what in hits:
        line = text.count("\n", 0, at) + 1
        if not marked_not_sent(lines, line):
            found.append(f"{rel}:{line}: {what}: {lines[line - 1].strip()}")
    return found


def main(src: pathlib.Path, layers) -> int:
    faults = []
    for rel, raw in source_files(src):
        if rel.split("/")[0] in layers:
            faults += faults_in(rel, raw)
    return report(faults)


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), chosen_layers(sys.argv, LAYERS)))
