"""The source files the rules read: every header, source and .def file below src, in path order."""
import pathlib
import re
from typing import Iterator, Tuple


def source_files(src: pathlib.Path) -> Iterator[Tuple[str, str]]:
    """(path relative to src with forward slashes, file text) of each .h, .cpp and .def file."""
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".def"):
            continue
        yield path.relative_to(src).as_posix(), path.read_text(encoding="utf-8", errors="replace")


COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_only(text: str) -> str:
    """The text with every comment and string literal turned into spaces, its line breaks kept,
    so that line numbers hold."""
    return COMMENT_OR_STRING.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def marked_not_sent(lines, line: int) -> bool:
    """True when line (1-based) of `lines`, or the line above, carries the comment
    `// not sent: <why>`: the value on it never travels in a request."""
    marker = "// not sent:"
    here = lines[line - 1]
    above = lines[line - 2] if line >= 2 else ""
    return marker in here or above.strip().startswith(marker)


def report(faults) -> int:
    """Prints each fault once, in order; the exit status: 1 when there is any."""
    for fault in sorted(set(faults)):
        print(fault)
    return 1 if faults else 0


def chosen_layers(argv, default):
    """The layers named in argv[2] (comma-separated), or `default`."""
    return tuple(argv[2].split(",")) if len(argv) > 2 else default
