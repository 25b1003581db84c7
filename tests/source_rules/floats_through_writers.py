#!/usr/bin/env python3
"""A double reaches a 32-bit float field of a request only through the checked forms.

The byte writers' f32 takes the double itself and fails the request (2, nothing sent) when its
nearest f32 would be an infinity; wire::checked_f32 does the same for a field no writer lays
(register images, bit patterns). A double narrowed to float before it reaches them would travel
as an infinity. In the command layers, where requests are laid out, this check refuses:
  - `static_cast<float>(...)` and a float made by a functional cast (`float(x)`),
  - the unchecked narrowing helper `narrow_to_f32`,
  - a function parameter of type float (a double argument would narrow on the call).
A line that names one of HOST_ONLY (a float the host keeps and never sends) is let through.
Comments and string literals are not read. This check fails with the places that break the rule.
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import code_only, report, source_files  # noqa: E402

COMMAND_LAYERS = ("card_commands", "controller_commands")
# Lines that make a float the host keeps and never sends, each with its reason.
HOST_ONLY = {
    "set_transfer_progress": "the progress fraction of a file transfer, read back by the application",
}

RULES = [
    (re.compile(r"\bstatic_cast\s*<\s*float\s*>"), "double narrowed to float"),
    (re.compile(r"(?<![\w:<])float\s*\((?!\s*&)"), "double narrowed to float"),
    (re.compile(r"\bnarrow_to_f32\b"), "unchecked narrowing"),
    (re.compile(r"[(,]\s*(?:const\s+)?float\s+\w+\s*(?=[,)=])"), "float parameter"),
]

def main(src: pathlib.Path) -> int:
    faults = []
    for rel, raw in source_files(src):
        if rel.split("/")[0] not in COMMAND_LAYERS:
            continue
        text = code_only(raw)
        lines = raw.splitlines()
        for pattern, what in RULES:
            for m in pattern.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                if any(name in lines[line - 1] for name in HOST_ONLY):
                    continue
                faults.append(f"{rel}:{line}: {what}: {lines[line - 1].strip()}")
    return report(faults)


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
