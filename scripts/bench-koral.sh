#!/usr/bin/env bash
# Measures the running program against a virtual panel paced at 9600 baud,
# offscreen, with two rows blinking (temperature 1 and humidity in error):
#   - time from start to the first shown window (as koral reports it),
#   - resident memory after one minute of polling,
#   - CPU use of the program over one minute of polling.
# Prints figures and asserts nothing. Aims: start-up under 0.5 s, under
# 80 MB, under 1 % of one core.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${BENCH_SECONDS:-60}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target koral koral-panel-sim koral_translation >/dev/null

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
cp build-bench/bin/koral build-bench/bin/koral_en.qm "$work/"
mkdir -p "$work/ports"
build-bench/bin/koral-panel-sim --ports-dir "$work/ports" --com 1 --temp1 '21.5!' --rh '45!' \
  >"$work/sim.log" 2>&1 &
for _ in $(seq 100); do [[ -e $work/ports/COM1 ]] && break; sleep 0.1; done
printf '[GENERAL]\nLANGUAGE=pl\nPORT_TYPE=0\nPORT_NR=1\nSHOW_ADV=0\n' >"$work/koralcfg.ini"

settle=15
total=$((settle + seconds + 2))
# The program publishes the live values on the session bus; without one it
# would wait at its message box, so a run without a bus gets one of its own.
bus=()
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]] && command -v dbus-run-session >/dev/null; then
  bus=(dbus-run-session --)
fi
(cd "$work" && KORAL_PORTS_DIR="$work/ports" QT_QPA_PLATFORM=offscreen KORAL_REPORT=1 \
   KORAL_EXIT_AFTER_MS=$((total * 1000)) "${bus[@]}" ./koral >"$work/koral.out" 2>/dev/null) &
runner=$!
for _ in $(seq 100); do pid=$(pgrep -n -f "^./koral$" || true); [[ -n $pid ]] && break; sleep 0.05; done

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
sleep "$settle"
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
wait "$runner"

startup=$(sed -n 's/^window shown after \([0-9]*\) ms/\1/p' "$work/koral.out")
cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.2f", (b - a) / hz / s * 100}')
echo "start-up to first shown window: ${startup} ms (aim < 500 ms)"
echo "resident memory after polling:  $((rss_kb / 1024)) MB (aim < 80 MB)"
echo "CPU over ${seconds} s of polling:     ${cpu} % of one core (aim < 1 %)"
echo "rows at exit:"
sed -n 's/^row /  /p' "$work/koral.out"
