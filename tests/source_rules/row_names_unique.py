#!/usr/bin/env python3
"""Every encoder row name is declared once in the source tree.

A row macro defines inline variables named after the row; two rows with one name in different
headers both compile, and the linker keeps one of them for every caller, so one command would be
packed with the other's layout. This check fails with the names and places of such twins.
"""
import pathlib
import re
import sys

ROW = re.compile(r"^\s*(MH_CARD_SETTER|MH_CARD_QUERY|MH_CARD_LAYOUT|MH_CTRL_ROW)\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*,",
                 re.M)


def main(root: pathlib.Path) -> int:
    seen: dict[str, list[str]] = {}
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in ROW.finditer(text):
            end = text.find("\n", m.start())
            if text[m.start():end].rstrip().endswith("\\"):
                continue  # inside a macro that declares rows from its own parameters
            line = text.count("\n", 0, m.start()) + 1
            seen.setdefault(m.group(2), []).append(f"{path.relative_to(root)}:{line}")
    twins = {name: places for name, places in seen.items() if len(places) > 1}
    for name, places in sorted(twins.items()):
        print(f"row {name} is declared {len(places)} times: {', '.join(places)}")
    return 1 if twins else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
