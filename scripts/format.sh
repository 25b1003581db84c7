#!/usr/bin/env bash
# Lays out every C++ file below src/, sim/ and tests/ as the repository's .clang-format says,
# with clang-format 14 (the version the format check uses). Golden tables laid out by hand sit
# between `// clang-format off` and `// clang-format on`.
set -euo pipefail
cd "$(dirname "$0")/.."
find src sim tests -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 -P "$(nproc)" -n 40 clang-format-14 -i --style=file
