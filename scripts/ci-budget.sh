#!/usr/bin/env bash
# Runs the whole of .ci/run as CI does, on a fresh clone of the committed HEAD, pinned to two
# cores (ctest and the builds take the visible cores), and fails when it takes longer than the
# budget: CI_BUDGET_MINUTES, 40 by default. CI_BUDGET_CORES picks other cores (default 0,1).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
budget=${CI_BUDGET_MINUTES:-40}
cores=${CI_BUDGET_CORES:-0,1}
clone=$(mktemp -d /tmp/motionhost-ci-budget-XXXXXX)
trap 'rm -rf "$clone"' EXIT
git clone -q "$here" "$clone"
echo "fresh clone of $(git -C "$here" rev-parse --short HEAD) in $clone, pinned to cores $cores"
started=$(date +%s)
taskset -c "$cores" "$clone/.ci/run"
took=$(( $(date +%s) - started ))
printf 'CI on cores %s: %d min %02d s (budget %d min)\n' "$cores" $(( took / 60 )) $(( took % 60 )) "$budget"
if [ "$took" -gt $(( budget * 60 )) ]; then
  echo "over the budget" >&2
  exit 1
fi
