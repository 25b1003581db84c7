#!/usr/bin/env python3
"""No export calls another export by its C name.

Every function a public header declares with MH_API is an export, and the card back-ends of
src/card_models are exports themselves. A call written with the plain C name reads as a call into
the interface from outside: an interface export (`kar_*`, `fex_*`, `tob_*`, ...) that calls
another one runs that call's checks, call log line and timing a second time, and the reader of a
back-end call cannot tell it from such a call. So inside the library:
  - a card back-end (a name of motionhost/card_models.h) is called as `models::q7216_x(...)`
    (or `mh::models::...`), the name card_models/models.h declares in the back-ends' namespace;
  - any other export is never called by its name: the shared work lives in an internal function
    that both exports call.
A declaration or definition (a return type before the name) is not a call, nor is a name
qualified by another namespace (an internal function of its own). A layer that declares an
internal function under an export's name in one of its headers (the hardware-free calculators
of src/calc) calls that function by the bare name inside its own folder; a back-end's name has no
such twin. Comments and string literals are not read. This check fails with the places that break
the rule.

Usage: exports_not_called_by_name.py <include/motionhost> <src>
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import code_only, source_files  # noqa: E402

BACKEND_HEADER = "card_models.h"
_DECLARED = re.compile(r"\bMH_API\b[^;{}()]*?[\s*](\w+)\s*\(")
_NAME_LIST = re.compile(r"^[ \t]*#[ \t]*define[ \t]+MH_\w+_NAMES\(X\)((?:[^\n]*\\\n)*[^\n]*)", re.M)
_DEFINE = re.compile(r"^[ \t]*#[ \t]*define\b(?:[^\n]*\\\n)*[^\n]*", re.M)
# What may stand before the name on its line when the name is being declared or defined: an
# optional MH_API and specifiers, then the return type (a qualified name, pointers, references).
_DECLARATION_HEAD = re.compile(r"^\s*(?:MH_API\s+)?(?:(?:static|inline|constexpr|const)\s+)*"
                               r"[A-Za-z_][\w:<>]*(?:\s*[*&]+)*\s*(?:const\s*[*&]*\s*)?$")
_NOT_A_TYPE = {"return", "else", "case", "throw", "co_return", "delete", "new", "do", "sizeof"}


def declared_exports(include: pathlib.Path) -> tuple[set[str], set[str]]:
    """(every exported name, the card back-ends' names) of the public headers."""
    every: set[str] = set()
    backends: set[str] = set()
    for header in sorted(include.glob("*.h")):
        text = code_only(header.read_text(encoding="utf-8"))
        names = set()
        for m in _NAME_LIST.finditer(text):
            names |= set(re.findall(r"\bX\((\w+)\)", m.group(1)))
        names |= set(_DECLARED.findall(_DEFINE.sub("", text)))
        every |= names
        if header.name == BACKEND_HEADER:
            backends |= names
    return every, backends


def declaration_at(code: str, start: int) -> bool:
    """Whether the name at `start` is being declared or defined (a return type before it on its
    line)."""
    before = code[code.rfind("\n", 0, start) + 1:start]
    words = re.findall(r"\w+", before)
    return bool(_DECLARATION_HEAD.match(before)) and bool(words) and words[-1] not in _NOT_A_TYPE


def internal_twins(src: pathlib.Path, backends: set[str], call: re.Pattern) -> set[tuple[str, str]]:
    """(folder, name) of each internal function a folder's header declares under an export's name."""
    twins = set()
    for rel, text in source_files(src):
        if not rel.endswith(".h"):
            continue
        code = code_only(text)
        for m in call.finditer(code):
            line = code[code.rfind("\n", 0, m.start()) + 1:m.start()]
            if not m.group(1) and m.group(2) not in backends and "MH_API" not in line and declaration_at(code, m.start(2)):
                twins.add((rel.split("/")[0], m.group(2)))
    return twins


def calls_by_name(rel: str, text: str, backends: set[str], twins: set[tuple[str, str]],
                  call: re.Pattern) -> list[tuple[int, str]]:
    """(offset, name) of each call in the file that names an export by its C name."""
    code = code_only(text)
    found = []
    for m in call.finditer(code):
        qualifier, name = re.sub(r"\s", "", m.group(1) or ""), m.group(2)
        if re.search(r"(?:^|[^:\w])(?:mh::)?models::$", qualifier):
            if name in backends:
                continue
        elif qualifier and qualifier != "::":
            continue  # a function of its own in another namespace
        elif declaration_at(code, m.start(2)) or (rel.split("/")[0], name) in twins:
            continue
        found.append((m.start(2), name))
    return found


def call_pattern(every: set[str]) -> re.Pattern:
    """A use of an exported name before its argument list: (qualifier, name)."""
    names = "|".join(sorted(every, key=len, reverse=True))
    return re.compile(r"((?:\b[A-Za-z_]\w*)?(?:::\s*[A-Za-z_]\w*)*\s*::\s*)?\b(%s)\s*\(" % names)


def main(include: pathlib.Path, src: pathlib.Path) -> int:
    every, backends = declared_exports(include)
    if not every or not backends:
        print(f"no MH_API declaration found under {include}")
        return 1
    call = call_pattern(every)
    twins = internal_twins(src, backends, call)
    faults = 0
    for rel, text in source_files(src):
        lines = text.splitlines()
        for offset, name in calls_by_name(rel, text, backends, twins, call):
            line = text.count("\n", 0, offset) + 1
            how = "models::" + name if name in backends else "an internal function both exports call"
            print(f"{rel}:{line}: export {name} called by its C name (write {how}): {lines[line - 1].strip()}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])))
