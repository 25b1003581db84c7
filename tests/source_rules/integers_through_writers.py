#!/usr/bin/env python3
"""A caller's integer reaches a narrower wire field only through the checked writers.

The byte writers take an integer at the caller's width and fail the request (2, nothing sent)
when it does not fit the field; the row packer does the same for row fields. A value cut to its
low bits before it reaches them would drive another node, axis, list or profile than the caller
named. In the layers that build or hand on requests, this check refuses:
  - `static_cast` to an 8- or 16-bit integer type, and the functional form (`uint8_t(x)`),
  - the retired `low8`, and a mask with 0xFF or 0xFFFF,
  - a row or encoder parameter list that narrows is found by the tests, not here.
Bits the host composes itself (a flag in a high byte, a packed word) go through
`wire::low_bits<N>(x)`, which this check lets through. A line whose value never travels (a
reply read into host state, a log argument) carries the comment `// not sent: <why>` on the line
itself or the line above, and is let through.
Comments and string literals are not read. This check fails with the places that break the rule.
The layers to read may be given as a comma-separated second argument (the test names the layers
that keep the rule today: the controller family's).
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import chosen_layers, code_only, marked_not_sent, report, source_files  # noqa: E402

LAYERS = ("controller_commands", "controller_api", "card_commands", "card_models", "card_api")

NARROW = r"(?:std::)?u?int(?:8|16)_t"
RULES = [
    (re.compile(r"\bstatic_cast\s*<\s*" + NARROW + r"\s*>"), "narrowing cast"),
    (re.compile(r"(?<![\w:<,])" + NARROW + r"\s*\((?!\s*[&*])"), "narrowing cast"),
    (re.compile(r"\blow8\s*\("), "low byte of a caller's number"),
    (re.compile(r"&\s*0[xX](?:[fF]{2}|[fF]{4})\b"), "mask to the low bits"),
]


def main(src: pathlib.Path, layers) -> int:
    faults = []
    for rel, raw in source_files(src):
        if rel.split("/")[0] not in layers:
            continue
        text = code_only(raw)
        lines = raw.splitlines()
        for pattern, what in RULES:
            for m in pattern.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                if not marked_not_sent(lines, line):
                    faults.append(f"{rel}:{line}: {what}: {lines[line - 1].strip()}")
    return report(faults)


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), chosen_layers(sys.argv, LAYERS)))
