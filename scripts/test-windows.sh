#!/usr/bin/env bash
# Builds motionhost.dll and the test programs for 64-bit Windows (mingw-w64, the `windows`
# preset) and runs the tests under Wine, one process per test program or shard: a fresh Wine
# prefix under the build folder, one wineserver kept running for the whole run (a program then
# starts in a fraction of a second) and stopped at the end.
#
# Every program must build. MOTIONHOST_WINDOWS_STRICT=0 reports a test program or demo that does
# not compile for Windows and leaves it out, with its tests, instead of failing the run (only the
# DLL and the C interface checks must build then). Last come the roads across the systems
# (scripts/cross-road.sh): the Windows build under Wine against Linux peers.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
build=build/windows
export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all

. scripts/step.sh

build_rest() {
  if cmake --build --preset windows -j "$jobs" -- -k 0 > "$build/build-rest.log" 2>&1; then
    return 0
  fi
  echo "not built for Windows (see $build/build-rest.log):"
  grep -E '^FAILED: ' "$build/build-rest.log" | sed 's/^FAILED: /  /' || true
  [ "${MOTIONHOST_WINDOWS_STRICT:-1}" = 1 ] && return 1
  return 0
}

# Labels of the test programs that were not built, as one ctest label regex (empty: none).
missing_labels() {
  local label program missing=()
  while read -r label program; do
    [ -n "$label" ] && [ ! -f "$program" ] && missing+=("$label")
  done < "$build/test_programs.txt"
  [ ${#missing[@]} -eq 0 ] && return 0
  local IFS='|'
  echo "^(${missing[*]})\$"
}

start_wine() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i
}

stop_wine() {
  wineserver -k 2>/dev/null || true
}

# The robustness test makes every MOTIONHOST_ROBUST_SAMPLE-th hostile call, the step test every
# MOTIONHOST_STEP_SAMPLE-th failed call (4 and 16 by default: under Wine a call costs more; the Linux stage made them all).
run_tests() {
  local exclude
  exclude=$(missing_labels)
  export MOTIONHOST_ROBUST_SAMPLE=${MOTIONHOST_ROBUST_SAMPLE:-4}
  export MOTIONHOST_STEP_SAMPLE=${MOTIONHOST_STEP_SAMPLE:-16}
  if [ -n "$exclude" ]; then
    echo "left out (not built): ${exclude}"
    ctest --preset windows -j "$jobs" -LE "$exclude"
  else
    ctest --preset windows -j "$jobs"
  fi
}

# The prefix is made while the build runs (wineboot mostly waits).
trap stop_wine EXIT
mkdir -p "$build"
start_wine > "$build/wineboot.log" 2>&1 &
wine_started=$!
step "configure" cmake --preset windows
step "build the DLL and the C interface checks" \
  cmake --build --preset windows -j "$jobs" --target motionhost c_api_headers test_dll_loaded test_tob_c_program
step "build the rest" build_rest
step "Wine prefix ready" wait "$wine_started"
step "tests under Wine" run_tests
step "roads across the systems" env JOBS="$jobs" scripts/cross-road.sh
