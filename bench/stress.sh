#!/usr/bin/env bash
# The stress tests for longer than their two seconds in the test run:
#   bench/stress.sh [seconds] [build dir] [gtest filter]
# e.g. bench/stress.sh 600 build/tsan to run them for ten minutes each under ThreadSanitizer.
# Each test prints its calls, the ones that succeeded and what the faults did.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build/ci}
filter=${3:-*}
supp="$(pwd)/tests/tsan.supp"
MOTIONHOST_STRESS_SECONDS=$seconds TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:suppressions=$supp} \
  "$build/tests/stress/test_stress" --gtest_filter="$filter"
