#!/usr/bin/env bash
# Measures koral-cli recording against a virtual panel paced at 9600 baud
# (CSV and binary files every 10 s), next to the windowed program:
#   - CPU use of koral-cli over one minute of polling and recording,
#   - its resident memory (now and at its peak),
#   - then the program's own figures from scripts/bench-koral.sh (unless
#     BENCH_CLI_ONLY=1), and the ratio of the two CPU figures.
# Prints figures and asserts nothing. Aims: a tenth of the program's CPU,
# under 10 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${BENCH_SECONDS:-60}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target koral-cli koral-panel-sim >/dev/null

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/ports"
build-bench/bin/koral-panel-sim --ports-dir "$work/ports" --com 1 --temp1 '21.5!' --rh '45!' \
  >"$work/sim.log" 2>&1 &
for _ in $(seq 100); do [[ -e $work/ports/COM1 ]] && break; sleep 0.1; done

KORAL_PORTS_DIR="$work/ports" build-bench/bin/koral-cli record --port COM1 --csv "$work/log.csv" \
  --trd "$work/log.trd" --interval 10s >"$work/cli.out" 2>"$work/cli.err" &
pid=$!

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
settle=15
sleep "$settle"
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
hwm_kb=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid" || true
cycles=$(grep -c . "$work/log.csv" || true)

cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.3f", (b - a) / hz / s * 100}')
echo "koral-cli record, ${seconds} s at 9600 baud (after the ${settle} s settle period):"
echo "  CPU:              ${cpu} % of one core"
echo "  resident memory:  $((rss_kb / 1024)).$(((rss_kb % 1024) * 10 / 1024)) MB now, peak $((hwm_kb / 1024)).$(((hwm_kb % 1024) * 10 / 1024)) MB (aim < 10 MB)"
echo "  CSV lines:        ${cycles}"

[[ ${BENCH_CLI_ONLY:-0} == 1 ]] && exit 0
echo "the program (scripts/bench-koral.sh):"
program=$(BENCH_SECONDS="$seconds" bash scripts/bench-koral.sh)
echo "$program" | sed 's/^/  /'
program_cpu=$(echo "$program" | sed -n 's/^CPU over .*: *\([0-9.]*\) % .*/\1/p')
if [[ -n $program_cpu ]]; then
  awk -v c="$cpu" -v p="$program_cpu" 'BEGIN {
    if (p > 0) printf "koral-cli uses %.3f of the program'"'"'s CPU (aim < 0.1)\n", c / p
  }'
fi
