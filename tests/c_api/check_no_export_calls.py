#!/usr/bin/env python3
"""No call inside the library goes through an export's dynamic symbol.

A call from inside the library to an exported name that goes through the dynamic symbol (the PLT)
would let an application or a preloaded library that defines the same name receive the library's
own internal calls. The library is linked with -Bsymbolic-functions, so its calls of its own
exports (card_api's and card_models' calls of the card back-ends, which are exports) bind inside
it. The same holds for an exported function's address taken inside the library (a function
pointer): it must not be loaded through a dynamic relocation against the exported name. This
check lists the exported names the library's code reaches through the PLT and the dynamic
relocations, other than the PLT's own slots, that name an export. That no export calls another by
its C name is a rule over the sources (tests/source_rules/exports_not_called_by_name.py).
"""
import re
import subprocess
import sys


def main(objdump: str, nm: str, library: str) -> int:
    exported = set()
    for line in subprocess.run([nm, "-D", "--defined-only", library], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TW":
            exported.add(parts[2])
    calls = {}
    caller = "?"
    for line in subprocess.run([objdump, "-d", "-C", "--no-show-raw-insn", library], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        m = re.match(r"^[0-9a-f]+ <(.+)>:$", line)
        if m:
            caller = m.group(1)
            continue
        m = re.search(r"\b(call|jmp)\s+[0-9a-f]+ <([A-Za-z_][A-Za-z0-9_]*)@plt>", line)
        if m and m.group(2) in exported:
            calls.setdefault(m.group(2), set()).add(caller)
    referenced = set()
    for line in subprocess.run([objdump, "-R", library], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1].startswith("R_") and not parts[1].endswith("JUMP_SLOT"):
            name = re.split(r"[@+]", parts[2])[0]
            if name in exported:
                referenced.add(name)
    for callee, callers in sorted(calls.items()):
        print(f"{callee} is called by its exported name from {', '.join(sorted(callers))}")
    for name in sorted(referenced):
        print(f"{name} is reached by its exported name through a relocation (an address taken in the library)")
    return 1 if calls or referenced else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
