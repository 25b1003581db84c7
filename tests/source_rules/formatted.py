#!/usr/bin/env python3
"""Every C++ file below src/, sim/ and tests/ is written as clang-format writes it.

The style is the repository's .clang-format, applied by clang-format 14 (the version Debian 12
ships; another version lays some lines out differently): scripts/format.sh applies it. Golden
tables laid out by hand sit between `// clang-format off` and `// clang-format on`. This check
fails with the files clang-format would change.
"""
import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys

TOOL = "clang-format-14"
FOLDERS = ("src", "sim", "tests")
SUFFIXES = (".h", ".cpp")


def files(root: pathlib.Path):
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SUFFIXES and path.is_file():
                yield path


def unformatted(batch):
    # --dry-run -Werror exits non-zero and names the file when it would change it.
    run = subprocess.run([TOOL, "--dry-run", "-Werror", "--style=file", *map(str, batch)],
                         capture_output=True, text=True)
    if run.returncode == 0:
        return []
    return sorted({line.split(":", 1)[0] for line in run.stderr.splitlines() if ": error:" in line})


def main(root: pathlib.Path) -> int:
    if shutil.which(TOOL) is None:
        print(f"{TOOL} is not installed (scripts/install-deps.sh installs it)")
        return 1
    paths = list(files(root))
    batches = [paths[i:i + 40] for i in range(0, len(paths), 40)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        faults = sorted(f for found in pool.map(unformatted, batches) for f in found)
    for fault in faults:
        print(f"{os.path.relpath(fault, root)}: not as clang-format writes it (scripts/format.sh)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
