#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the demo: a simulated controller is
# opened, identified, one axis moved and the connection closed (examples/demo.cpp); then two
# simulated PCI cards are started, listed and closed (examples/card_demo.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  scripts/install-deps.sh
elif command -v sudo >/dev/null 2>&1; then
  sudo scripts/install-deps.sh
else
  scripts/install-deps.sh
fi

build=build/demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOTIONHOST_TESTS=OFF -DMOTIONHOST_BENCH=OFF >/dev/null
cmake --build "$build" --target demo card_demo

# The library's drive c: (configuration and logs) stays inside the build folder.
export MOTIONHOST_DRIVE_C="$PWD/$build/drive-c"
"$build/examples/demo"
echo
"$build/examples/card_demo"
