#!/usr/bin/env python3
"""A NaN or an infinity reaches the wire only where the export's header says it passes.

The float writers refuse a NaN and an infinity; a value the device only stores as it is given
travels through wire::passing_nonfinite(x), made in the export itself. This check ties the two
sides together:
  - every passing_nonfinite(x) lies in the body of an export whose header comment (the comment
    right above its declaration in include/motionhost) says "`x` passes NaN and infinities",
    and x is a parameter that sentence names;
  - every export whose header says so uses passing_nonfinite on each parameter it names, unless
    the comment says the value never travels ("not sent", "not read", "only logged", "logged
    only", "Sends nothing"), and then it does not use it.
Comments and string literals of the sources are not read. This check fails with the places that
break the rule.
"""
import bisect
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import code_only, report, source_files  # noqa: E402

NAME = r"`?[A-Za-z_]\w*`?"
PASSES = re.compile(r"(?<![\w`])((?:%s, )*%s(?:,? and %s)?) (passes|pass) NaN and infinities\b" % (NAME, NAME, NAME))
NOT_SENT = re.compile(r"\b(?:not sent|not read|only logged|logged only|Sends nothing)\b")
COMMENT = re.compile(r"/\*.*?\*/", re.S)
DECLARATION = re.compile(r"\bMH_API\s+[^;{}()]*?\b([A-Za-z_]\w*)\s*\(")
DEFINITION = re.compile(r"^[A-Za-z_][\w:<>,\s*&]*?\b([A-Za-z_]\w*)\s*\(", re.M)
USE = re.compile(r"\bpassing_nonfinite\s*\(")
DEFINED_IN = "wire/bytes.h"  # where passing_nonfinite itself is defined


def comment_words(comment: str) -> str:
    """The comment's words, its markers and line starts removed, so sentences read across lines."""
    body = comment[2:-2]
    return " ".join(" ".join(re.sub(r"^\s*\*+", "", l) for l in body.splitlines()).split())


def passing_exports(include: pathlib.Path) -> dict:
    """{export: (names that pass, the comment's words, header)} for each export whose comment says so."""
    out = {}
    for header in sorted(include.glob("*.h")):
        text = header.read_text(encoding="utf-8", errors="replace")
        comments = list(COMMENT.finditer(text))
        ends = [c.end() for c in comments]
        for d in DECLARATION.finditer(text):
            k = bisect.bisect_right(ends, d.start()) - 1  # the last comment that ends before it
            if k < 0 or text[ends[k] : d.start()].strip() != "":
                continue
            words = comment_words(comments[k].group(0))
            names = set()
            for m in PASSES.finditer(words):
                listed = [n.strip("`") for n in re.split(r",? and |, ", m.group(1))]
                if (m.group(2) == "passes") == (len(listed) == 1):
                    names.update(listed)
            if names:
                out[d.group(1)] = (names, words, header.name)
    return out


def closing(text: str, at: int, open_ch: str, close_ch: str) -> int:
    """The index just past the bracket that closes the one at `at`, or -1."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] == open_ch:
            depth += 1
        elif text[i] == close_ch:
            depth -= 1
            if depth == 0:
                return i + 1
    return -1


def definitions(text: str):
    """(name, parameter text, body start, body end) of each function defined at the file's top level."""
    for m in DEFINITION.finditer(text):
        params_end = closing(text, m.end() - 1, "(", ")")
        if params_end < 0:
            continue
        rest = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?\{", text[params_end:])
        if not rest:
            continue
        body = params_end + rest.end() - 1
        end = closing(text, body, "{", "}")
        if end > 0:
            yield m.group(1), text[m.end() : params_end - 1], body, end


def main(root: pathlib.Path) -> int:
    passing = passing_exports(root / "include" / "motionhost")
    faults = []
    uses = {}  # export -> arguments handed to passing_nonfinite in its body
    for rel, raw in source_files(root / "src"):
        if rel == DEFINED_IN:
            continue
        text = code_only(raw)
        defs = list(definitions(text))
        for m in USE.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            where = f"src/{rel}:{line}"
            inside = [d for d in defs if d[2] < m.start() < d[3]]
            end = closing(text, m.end() - 1, "(", ")")
            arg = " ".join(text[m.end() : end - 1].split()) if end > 0 else ""
            if not inside:
                faults.append(f"{where}: passing_nonfinite outside a function body")
                continue
            name = inside[-1][0]
            if name not in passing:
                faults.append(f"{where}: passing_nonfinite({arg}) in {name}, whose header does not say "
                              "it passes NaN and infinities")
                continue
            if arg not in passing[name][0]:
                faults.append(f"{where}: passing_nonfinite({arg}) in {name}, whose header says "
                              f"{', '.join(sorted(passing[name][0]))} pass(es), not {arg}")
            uses.setdefault(name, set()).add(arg)
    for name, (names, words, header) in sorted(passing.items()):
        used = uses.get(name, set())
        if NOT_SENT.search(words):
            if used:
                faults.append(f"{header}: {name} says its value is not sent, yet hands "
                              f"{', '.join(sorted(used))} to passing_nonfinite")
            continue
        for missing in sorted(names - used):
            faults.append(f"{header}: {name} says {missing} passes NaN and infinities, but its body does not "
                          f"hand {missing} to passing_nonfinite (the float writers refuse it)")
    return report(faults)


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
