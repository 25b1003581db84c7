#!/usr/bin/env bash
# Runs a command with a looped-back COM port under Wine: socat makes a pty that echoes what is
# written to it, $WINEPREFIX/dosdevices/com<n> points at it, and MOTIONHOST_TEST_COM_LOOP=COM<n>
# tells the Windows serial tests to use it. Stops socat and removes the link afterwards.
#   WINEPREFIX=... scripts/wine-com-loop.sh [--com N] wine build/windows/tests/platform/test_platform.exe
set -euo pipefail
com=9
if [ "${1:-}" = "--com" ]; then
  com=$2
  shift 2
fi
: "${WINEPREFIX:?set WINEPREFIX to the Wine prefix the command runs in}"
dir=$(mktemp -d /tmp/motionhost-com-loop-XXXXXX)
link="$WINEPREFIX/dosdevices/com$com"
socat pty,raw,echo=0,link="$dir/loop" PIPE &
socat_pid=$!
trap 'kill "$socat_pid" 2>/dev/null || true; wait "$socat_pid" 2>/dev/null || true; rm -f "$link"; rm -rf "$dir"' EXIT
for _ in $(seq 50); do
  [ -e "$dir/loop" ] && break
  sleep 0.1
done
[ -e "$dir/loop" ] || { echo "socat made no pty" >&2; exit 1; }
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$dir/loop" "$link"
MOTIONHOST_TEST_COM_LOOP="COM$com" "$@"
