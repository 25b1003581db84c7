#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test (warnings are errors), and
# prints the wall time of each step.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
. scripts/step.sh
step "install packages" scripts/install-deps.sh
step "configure" cmake --preset ci
step "build" cmake --build --preset ci -j "$jobs"
step "tests" ctest --preset ci -j "$jobs"
# The card tests again with the cards reached through the sysfs back-end: the virtual bus
# mirrors itself into a tree of files, as the kernel would show real cards.
step "card tests through sysfs" env MOTIONHOST_TEST_PCI_BUS=sysfs \
  ctest --preset ci -j "$jobs" -L "card_access|card_api|card_models"
