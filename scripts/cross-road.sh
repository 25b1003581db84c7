#!/usr/bin/env bash
# The roads across the systems: the Windows build under Wine against Linux peers.
#   - the Windows demo drives the Linux motionhost-sim over TCP (127.0.0.1:502) and over COM3,
#     a COM port of the Wine prefix mapped to the simulator's pseudo terminal, and the serial
#     link test opens, probes and transacts over that COM3;
#   - the Windows serial port tests run on a COM port looped back by socat;
#   - the Windows build's PC-side Modbus slave answers libmodbus and mbpoll masters on Linux;
#   - the Windows card demo starts a simulated card and moves it.
# Runs in the Wine prefix of scripts/test-windows.sh (build/windows/wineprefix, its wineserver
# kept running by the caller) after the Windows build; the Linux peers come from build/ci and
# are built there when missing. The TCP road needs port 502, so root; without it that road is
# reported and left out.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
win=build/windows
linux=build/ci
export WINEPREFIX=${WINEPREFIX:-$PWD/$win/wineprefix} WINEDEBUG=-all

sim=$linux/sim/motionhost-sim
masters=$linux/tests/modbus_slave/test_modbus_slave
if [ ! -x "$sim" ] || [ ! -x "$masters" ]; then
  echo "building the Linux peers in $linux"
  cmake --preset ci > "$win/road-linux-build.log" 2>&1
  cmake --build --preset ci -j "$jobs" --target motionhost-sim test_modbus_slave >> "$win/road-linux-build.log" 2>&1
fi

work=$(mktemp -d /tmp/motionhost-road-XXXXXX)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -f "$WINEPREFIX/dosdevices/com3"
  rm -rf "$work"
}
trap cleanup EXIT

# A line of the simulator's output matching a pattern, waited for up to 10 s.
sim_says() {
  for _ in $(seq 100); do
    grep -E "$1" "$work/sim.log" && return 0
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/sim.log" >&2
  return 1
}

echo "-- the Windows demo against the Linux simulator"
sim_args=(--pty)
tcp=0
if [ "$(id -u)" = 0 ]; then
  sim_args+=(--tcp 127.0.0.1:502)
  tcp=1
else
  echo "TCP road left out: the simulator needs root for port 502"
fi
"$sim" "${sim_args[@]}" > "$work/sim.log" 2>&1 &
sim_pid=$!
pty=$(sim_says 'serial line on ' | sed 's/.*serial line on //')
[ "$tcp" = 0 ] || sim_says 'listening on 127.0.0.1:502' > /dev/null
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$pty" "$WINEPREFIX/dosdevices/com3"
if [ "$tcp" = 1 ]; then
  (cd "$win/examples" && wine demo.exe 127.0.0.1)
fi
(cd "$win/examples" && wine demo.exe COM3)
MOTIONHOST_TEST_COM_LOOP=COM3 wine "$win/tests/link_connect/test_link_connect.exe" \
  --gtest_filter='SerialLinkToAnotherProcess.*' --gtest_brief=1
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
sim_pid=
rm -f "$WINEPREFIX/dosdevices/com3"

echo "-- the Windows serial port on a looped-back COM port"
scripts/wine-com-loop.sh --com 9 wine "$win/tests/platform/test_platform.exe" --gtest_filter='SerialLoop.*' \
  --gtest_brief=1

echo "-- the Windows Modbus slave answering Linux masters"
port=$(( 30000 + $$ % 20000 ))
MOTIONHOST_TEST_SERVE_SLAVE=$port wine "$win/tests/modbus_slave/test_modbus_slave.exe" \
  --gtest_filter='SlaveTest.ServesTheMastersOfAnotherProcess' > "$work/slave.log" 2>&1 &
slave_pid=$!
masters_ok=0
MOTIONHOST_TEST_REMOTE_SLAVE=$port "$masters" --gtest_filter='PeerMasters.*' --gtest_brief=1 || masters_ok=$?
slave_ok=0
wait "$slave_pid" || slave_ok=$?
cat "$work/slave.log"
grep -q 'SKIPPED' "$work/slave.log" && { echo "the Windows slave did not serve"; exit 1; }
[ "$masters_ok" = 0 ] && [ "$slave_ok" = 0 ] || exit 1

echo "-- the Windows card demo on its simulated card"
(cd "$win/examples" && wine card_demo.exe)
echo "-- every road across the systems passed"
