#!/usr/bin/env python3
"""No using-directive at file or namespace scope in the library's sources.

The library compiles in batches of one folder (a unity build): a `using namespace` at file scope
reaches every file after it in the batch, so a name may resolve one way in the batch and another
way (or not at all) when the file compiles alone. A file names what it uses with using-declarations
(`using mh::card::CardContext;`) or a namespace alias (`namespace cc = mh::ctrlcmd;`). A
using-directive inside a function body stays in that body and is allowed. This check fails with
the place of each using-directive outside a function body.
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import source_files  # noqa: E402

_TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'
                    r"'(?:\\.|[^'\\\n])*'|^[ \t]*#(?:[^\n]*\\\n)*[^\n]*",
                    re.S | re.M)
_DIRECTIVE = re.compile(r"\busing\s+namespace\b")
_NAMESPACE_OPEN = re.compile(r'(?:\bnamespace(?:\s+[A-Za-z_][\w:]*)?(?:\s*\[\[[^\]]*\]\])?|\bextern\s*"[^"\n]*")\s*$')


def _blank(match: re.Match) -> str:
    """The comment, literal or preprocessor line with its text blanked and its line breaks kept."""
    text = match.group(0)
    if text.startswith('"') or text.startswith("R\""):
        return '"' + re.sub(r"[^\n]", " ", text[1:-1]) + '"'
    if text.startswith("'"):
        return "' '"
    return re.sub(r"[^\n]", " ", text)


def directives_outside_functions(text: str) -> list[int]:
    """Line numbers of the using-directives that stand at file or namespace scope."""
    code = _TOKEN.sub(_blank, text)
    found = []
    stack: list[bool] = []  # per open brace: True when it opens a namespace (or extern "C")
    statement_start = 0
    pos = 0
    for m in re.finditer(r"[{};]|\busing\s+namespace\b", code):
        token = m.group(0)
        if token == "{":
            head = code[statement_start:m.start()]
            stack.append(bool(_NAMESPACE_OPEN.search(head)))
            statement_start = m.end()
        elif token == "}":
            if stack:
                stack.pop()
            statement_start = m.end()
        elif token == ";":
            statement_start = m.end()
        elif all(stack):
            found.append(code.count("\n", 0, m.start()) + 1)
        pos = m.end()
    return found


def main(src: pathlib.Path) -> int:
    places = []
    for rel, text in source_files(src):
        for line in directives_outside_functions(text):
            places.append(f"{rel}:{line}")
    for place in places:
        print(f"{place}: using-directive outside a function body; name what the file uses with "
              f"using-declarations or a namespace alias")
    return 1 if places else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
