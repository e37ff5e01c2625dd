#!/usr/bin/env bash
# Measures koral-cli recording 1, 4 and 8 virtual panels at once (one
# process, `record` with a --port per panel, CSV and chart files every 10 s),
# each panel a koral-panel-sim paced at 9600 baud:
#   - CPU per panel (koral-cli's user + system time over the window, divided
#     by the panels), aim under 0.15 % of one core,
#   - wake-ups per second per panel (context switches of koral-cli's
#     threads), aim under 30, split into the poll loop (the main thread:
#     posted bytes and timers) and the ports' reader threads,
#   - resident memory.
# Then, unless BENCH_CLI_ONLY=1, the windowed program's figures from
# scripts/bench-koral.sh for one panel. Prints figures and asserts nothing.
#   BENCH_SECONDS (default 60) the measuring window, BENCH_PANELS (default
#   "1 4 8") the panel counts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${BENCH_SECONDS:-60}
counts=${BENCH_PANELS:-"1 4 8"}
settle=16

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target koral-cli koral-panel-sim >/dev/null
sim=build-bench/bin/koral-panel-sim
cli=build-bench/bin/koral-cli

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

# Context switches of one thread (voluntary + involuntary).
switches() { awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s + 0}' "$1/status" 2>/dev/null || echo 0; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
loop_switches() { switches "/proc/$1/task/$1"; }
all_switches() {
  local total=0
  for task in /proc/"$1"/task/*; do total=$((total + $(switches "$task"))); done
  echo "$total"
}

printf '%-7s %-16s %-22s %-14s %-14s %-10s %s\n' panels "CPU per panel" "wake-ups/s per panel" "of them: loop" "readers" "RSS MB" "CSV lines"
for n in $counts; do
  rm -rf "$work/run" && mkdir -p "$work/run/ports"
  ports=()
  for i in $(seq 1 "$n"); do
    "$sim" --ports-dir "$work/run/ports" --com "$i" --serial "$((1000 + i))" --temp1 '21.5!' --rh '45!' \
      >"$work/run/sim$i.log" 2>&1 &
    ports+=(--port "COM$i")
  done
  for i in $(seq 1 "$n"); do
    for _ in $(seq 100); do [[ -e $work/run/ports/COM$i ]] && break; sleep 0.1; done
  done
  KORAL_PORTS_DIR="$work/run/ports" "$cli" record "${ports[@]}" --csv "$work/run/{port}.csv" \
    --trd "$work/run/{port}.trd" --interval 10s >"$work/run/cli.out" 2>"$work/run/cli.err" &
  pid=$!
  sleep "$settle"
  t0=$(ticks "$pid"); w0=$(all_switches "$pid"); l0=$(loop_switches "$pid")
  sleep "$seconds"
  t1=$(ticks "$pid"); w1=$(all_switches "$pid"); l1=$(loop_switches "$pid")
  rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" || true
  for job in $(jobs -p); do kill "$job" 2>/dev/null || true; done
  wait 2>/dev/null || true
  lines=$(cat "$work"/run/*.csv | grep -c . || true)
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" -v n="$n" -v w0="$w0" -v w1="$w1" -v l0="$l0" -v l1="$l1" \
    -v rss="$rss_kb" -v lines="$lines" 'BEGIN {
      cpu = (b - a) / hz / s * 100 / n
      wake = (w1 - w0) / s / n; loop = (l1 - l0) / s / n; readers = wake - loop
      printf "%-7d %6.3f %% (<0.15) %8.1f (<30)          %-14.1f %-14.1f %-10.1f %d\n", n, cpu, wake, loop, readers, rss / 1024, lines
    }'
done

[[ ${BENCH_CLI_ONLY:-0} == 1 ]] && exit 0
echo "the program with one panel (scripts/bench-koral.sh):"
BENCH_SECONDS="$seconds" bash scripts/bench-koral.sh | sed 's/^/  /'
