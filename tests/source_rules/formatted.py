#!/usr/bin/env python3
"""Every C++ file below the folders of FOLDERS is written as clang-format writes it.

The style is the repository's .clang-format, applied by clang-format 14 (the version Debian 12
ships; another version lays some lines out differently): scripts/format.sh applies it to the same
files (it asks this script for them with --list). Golden tables laid out by hand sit between
`// clang-format off` and `// clang-format on`. This check fails with the files clang-format would
change, and when it finds no file at all (a moved tree or a wrong root would otherwise pass).

    formatted.py ROOT          check the files
    formatted.py ROOT --list   print the files, one a line, NUL-separated
"""
import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys

TOOL = "clang-format-14"
# The folders the house style covers; a folder joins the gate by its name here.
FOLDERS = "include src sim tests bench examples fuzz".split()
SUFFIXES = (".h", ".cpp")


def files(root: pathlib.Path, folder: str):
    return [p for p in sorted((root / folder).rglob("*")) if p.suffix in SUFFIXES and p.is_file()]


def unformatted(batch):
    # --dry-run -Werror exits non-zero and names the file when it would change it.
    run = subprocess.run([TOOL, "--dry-run", "-Werror", "--style=file", *map(str, batch)],
                         capture_output=True, text=True)
    if run.returncode == 0:
        return []
    return sorted({line.split(":", 1)[0] for line in run.stderr.splitlines() if ": error:" in line})


def main(root: pathlib.Path, list_only: bool) -> int:
    found = {folder: files(root, folder) for folder in FOLDERS}
    empty = [folder for folder, paths in found.items() if not paths]
    if empty:
        print(f"no C++ file found in: {' '.join(str(root / folder) for folder in empty)}")
        return 1
    paths = [path for folder in FOLDERS for path in found[folder]]
    if list_only:
        sys.stdout.write("".join(f"{p}\0" for p in paths))
        return 0
    if shutil.which(TOOL) is None:
        print(f"{TOOL} is not installed (scripts/install-deps.sh installs it)")
        return 1
    batches = [paths[i:i + 40] for i in range(0, len(paths), 40)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        faults = sorted(f for found in pool.map(unformatted, batches) for f in found)
    for fault in faults:
        print(f"{os.path.relpath(fault, root)}: not as clang-format writes it (scripts/format.sh)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), "--list" in sys.argv[2:]))
