#!/usr/bin/env python3
"""Every reply is read through decode.

A reply is read in one way only: `decode` (src/wire/bytes.h, and its card and controller forms)
hands a FieldReader to a reader that returns what it read, and gives 18 when a field or an
announced count passed the reply. This check fails on a reply read past that path anywhere below
src/ outside src/wire/: a byte reader made by hand, a count clamped to what the reply carries, a
copy that fills what is missing with zeros, or a raw load from a buffer outside the few places
that read a frame's own header.
"""
import pathlib
import re
import sys

from source_files import source_files

FORBIDDEN = [
    (re.compile(r"\bByteReader\b"), "a byte reader made outside decode"),
    (re.compile(r"\bWireReader\b"), "a byte reader made outside decode"),
    (re.compile(r"\bReplyReader\b"), "a reply reader made outside decode"),
    (re.compile(r"\.reader\(\)"), "a reply read outside decode"),
    (re.compile(r"\bclamp_count\b"), "a count cut to what the reply carries"),
    (re.compile(r"\bcopy_some\b"), "a copy that fills what the reply lacks with zeros"),
    (re.compile(r"\bcopy_exact\b|\bran_short\b"), "a short flag read outside decode"),
]
RAW_LOAD = re.compile(r"\bload<")
# The frame headers read before any reader runs: the request writer's own fields, the reply's
# length word and the link's frame parsing.
RAW_LOAD_ALLOWED = {
    "card_access/packet_codec.h",
    "controller_commands/net_frame.cpp",
}


def main(src: pathlib.Path) -> int:
    faults = []
    for rel, text in source_files(src):
        if rel.startswith("wire/") or rel.startswith("platform/"):
            continue
        for n, line in enumerate(text.splitlines(), 1):
            code = line.split("//", 1)[0]
            for pattern, why in FORBIDDEN:
                if pattern.search(code):
                    faults.append(f"{rel}:{n}: {why}: {line.strip()}")
            if RAW_LOAD.search(code) and rel not in RAW_LOAD_ALLOWED and not rel.startswith("link/"):
                faults.append(f"{rel}:{n}: a raw load outside decode: {line.strip()}")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
