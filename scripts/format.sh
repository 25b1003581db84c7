#!/usr/bin/env bash
# Lays out every C++ file the format check reads (the folders listed in
# tests/source_rules/formatted.py) as the repository's .clang-format says, with clang-format 14
# (the version the format check uses). Golden tables laid out by hand sit between
# `// clang-format off` and `// clang-format on`.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(mktemp)
trap 'rm -f "$files"' EXIT
python3 tests/source_rules/formatted.py . --list >"$files"
xargs -0 -P "$(nproc)" -n 40 clang-format-14 -i --style=file <"$files"
