#!/usr/bin/env python3
"""Probes of loop_bounds.py: loops it must refuse and loops it must let through.

One source of probe functions is read as the check reads the library; each `for` line that ends
with `// wraps` must be reported, and no other. The check fails with the lines whose finding
differs.
"""
import pathlib
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache beside the sources
from loop_bounds import QUERY, faults_of  # noqa: E402

PROBES = r"""
#include <cstddef>
#include <cstdint>
#include <vector>

void use(uint32_t);
uint32_t count32();
constexpr uint32_t kGroup = 4;
constexpr uint32_t kSmall = 100;
constexpr uint32_t kLarge = 300;

void group_of_four(uint16_t axis) {
    const uint16_t first = static_cast<uint16_t>(axis / kGroup * kGroup);
    for (uint16_t j = first; j < first + kGroup; ++j) use(j);  // wraps
    for (uint32_t j = first; j < first + kGroup; ++j) use(j);
    for (uint16_t k = 0; k < kGroup; ++k) use(k);
}

void widths(uint16_t n16, uint32_t n32, uint8_t n8) {
    for (uint16_t i = 0; i < n32; ++i) use(i);  // wraps
    for (uint16_t i = 0; i < n16; ++i) use(i);
    for (uint16_t i = 0; i < n8; ++i) use(i);
    for (int16_t i = 0; i < n16; ++i) use(1);  // wraps
    for (uint16_t i = 0; i < count32(); ++i) use(i);  // wraps
    for (uint16_t i = 0; i < n16 - 1; ++i) use(i);
    for (uint16_t i = 0; i < n16 + 1; ++i) use(i);  // wraps
    for (uint16_t i = 0; i < n32 / 65536; ++i) use(i);
    for (uint16_t i = 0; i < static_cast<uint16_t>(n32); ++i) use(i);
    uint16_t outside = 0;
    for (; outside < n32; ++outside) use(outside);  // wraps
}

void constants(uint32_t n32) {
    for (uint8_t i = 0; i < 255; ++i) use(i);
    for (uint8_t i = 0; i <= 255; ++i) use(i);  // wraps
    for (uint8_t i = 0; i < 256; ++i) use(i);  // wraps
    for (uint8_t i = 0; i < kSmall; ++i) use(i);
    for (uint8_t i = 0; i < kLarge; ++i) use(i);  // wraps
    for (uint8_t c = 0; c < n32 && c < kSmall; ++c) use(c);
    for (uint8_t c = 0; c < n32 || c < 4; ++c) use(c);  // wraps
    for (uint8_t c = 0; c < n32 && n32 != 7; ++c) use(c);  // wraps
}

void inclusive(uint16_t n16, uint32_t n32, const std::vector<int>& v) {
    for (uint16_t i = 1; i <= n16; ++i) use(i);  // wraps
    for (uint32_t i = 1; i <= n16; ++i) use(i);
    for (size_t i = 1; i <= v.size(); ++i) use(1);  // wraps
    for (size_t i = 0; i < v.size(); ++i) use(1);
    for (uint16_t id = 1; id != 0 && id <= n32; ++id) use(id);
}

void downwards(uint16_t n16, int32_t m) {
    for (uint16_t i = n16; i > 0; --i) use(i);
    for (int16_t i = 100; i > m; --i) use(1);  // wraps
    for (int32_t i = 100; i > m; --i) use(1);
}

void not_integers(double n) {
    for (int32_t d = 0; d < n; ++d) use(1);  // wraps
}
"""


def main() -> int:
    if shutil.which(QUERY) is None:
        print(f"{QUERY} is missing (Debian package clang-tools-14; scripts/install-deps.sh installs it)")
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp).resolve()
        src = root / "src"
        src.mkdir()
        probe = src / "probe.cpp"
        probe.write_text(PROBES)
        unit = {"directory": str(root), "arguments": ["clang++", "-std=c++20", "-c", str(probe)], "file": str(probe)}
        found = {int(f.split(":")[1]) for f in faults_of([unit], root / "db", src, 1)}
    lines = PROBES.splitlines()
    expected = {i + 1 for i, l in enumerate(lines) if re.search(r"\bfor \(.*// wraps$", l)}
    failed = 0
    for line in sorted(found ^ expected):
        what = "not reported" if line in expected else "reported"
        print(f"line {line} {what}: {lines[line - 1].strip()}")
        failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
