#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (the Windows cross build among them),
# when run as root; otherwise only reports what is missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config python3 libgtest-dev libgmock-dev libbenchmark-dev libmodbus-dev mbpoll socat clang clang-format-14 clang-tools-14
  # The Windows build (posix-threads mingw-w64 compilers) and Wine to run it: wine is the
  # launcher, wine64 the 64-bit loader it needs (named, so that it is there whichever of its
  # alternatives apt would pick).
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "missing packages (run as root to install): ${missing[*]}" >&2
fi
