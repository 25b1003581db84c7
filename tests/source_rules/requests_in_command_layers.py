#!/usr/bin/env python3
"""Requests are built and replies read in the layers below the exports only.

The command layers (src/card_commands, src/controller_commands) hold every wire fact; the
transport below them (src/card_access, src/link, src/wire) moves what they built. Above them,
the export layers and the card back-ends name commands through the encoders and receive values,
never bytes. This check refuses there:
  - a request or reply made by hand: `Request<`, `Reply<`, `NetRequest`, `NetReplyBuffer`,
  - an exchange run by hand: `transact(`, `card_transact(`, a reply's `.bytes()`,
  - the headers that make them possible: packet_codec.h, card_transact.h, net_frame.h.
In the layers that receive the encoders' values (card_api, card_models, controller_api) it also
refuses a value re-typed by hand, `bit_cast` or `memcpy`: an encoder hands up an f64, an f32 or a
big-endian u32 already typed. A true exception (a caller's value on its way out as its bits, a
text or a record copied whole into the caller's buffer) carries `// not a reply: <why>` on its
line or the line above.
Comments and string literals are not read. This check fails with the places that break the rule.
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import code_only, report, source_files  # noqa: E402

BELOW_THE_EXPORTS = ("card_commands", "controller_commands", "card_access", "link", "wire", "platform")

RULES = [
    (re.compile(r"\bRequest\s*<"), "a request made by hand"),
    (re.compile(r"\bReply\s*<"), "a reply made by hand"),
    (re.compile(r"\bNetRequest\b"), "a request made by hand"),
    (re.compile(r"\bNetReplyBuffer\b"), "a reply made by hand"),
    (re.compile(r"\b(?:card_)?transact\s*\("), "an exchange run by hand"),
    (re.compile(r"\.bytes\s*\(\s*\)"), "a reply's bytes read by hand"),
]
RECEIVING_LAYERS = ("card_api", "card_models", "controller_api")
RETYPED = re.compile(r"\b(?:bit_cast|memcpy)\b")
NOT_A_REPLY = re.compile(r"//\s*not a reply:\s*\S")
INCLUDE = re.compile(r'#\s*include\s*"[^"]*/(packet_codec|card_transact|net_frame)\.h"')


def main(src: pathlib.Path) -> int:
    faults = []
    for rel, raw in source_files(src):
        if rel.split("/")[0] in BELOW_THE_EXPORTS:
            continue
        lines = raw.splitlines()
        for n, line in enumerate(lines, 1):
            if INCLUDE.search(line):
                faults.append(f"{rel}:{n}: a header of the command layers' exchange: {line.strip()}")
        text = code_only(raw)
        for pattern, what in RULES:
            for m in pattern.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{line}: {what}: {lines[line - 1].strip()}")
        if rel.split("/")[0] in RECEIVING_LAYERS:
            for n, code in enumerate(text.splitlines(), 1):
                marked = NOT_A_REPLY.search(lines[n - 1]) or (n > 1 and NOT_A_REPLY.search(lines[n - 2]))
                if RETYPED.search(code) and not marked:
                    faults.append(f"{rel}:{n}: a reply word re-typed above the encoders: {lines[n - 1].strip()}")
    return report(faults)


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
