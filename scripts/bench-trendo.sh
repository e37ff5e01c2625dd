#!/usr/bin/env bash
# bench-trendo.sh [BUILD] [RECORDS...]: trendo's benchmark (reading, the
# first paint, zoom and pan steps, following a growing file), then trendo
# and Kst (Debian's kst, installed here when missing; the normal set-up does
# not install it) each opening the same records and drawing them into a
# PNG, side by side with the aims, for each number of records. BUILD is a
# release build (default build-release, with the bench_trend and trendo
# targets built); RECORDS defaults to a year at 30 s (1,051,200) and ten
# million. Each program is timed five times on one X server; the median
# counts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(1051200 10000000)
if ! command -v kst2 >/dev/null; then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y kst
fi
dir=$(mktemp -d)
# One X server for every run, as on a desktop: its start-up (half a second
# of xvfb-run's) is no part of either program's opening.
display=73
while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$dir"' EXIT
export DISPLAY=:$display
for _ in $(seq 100); do [[ -S /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
export TREND_BENCH_DIR=$dir

# Wall seconds and peak memory (MB) of a command: the median wall time of
# five runs, and the largest peak.
measure() {
  local runs=()
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f "%e %M" -o "$dir/time.txt" "$@" >/dev/null 2>&1 || true
    runs+=("$(cat "$dir/time.txt")")
  done
  printf '%s\n' "${runs[@]}" | sort -n | awk '{ wall[NR] = $1; if ($2 > mb) mb = $2 } END { printf "%.2f %.0f\n", wall[3], mb / 1024 }'
}

summary=()
for count in "${counts[@]}"; do
  echo "== $count records"
  if [[ $count -le 5000000 ]]; then
    "$build/bench/trend/bench_trend" "$count" 2>/dev/null
  else
    # Only the files: the steps above are measured on the year.
    TREND_BENCH_FILES_ONLY=1 "$build/bench/trend/bench_trend" "$count" 2>/dev/null
  fi
  # Kst reads the same records as plain numbers: time and four columns.
  read -r kst_wall kst_mb < <(measure kst2 "$dir/year.dat" -x 1 -y 2 -y 3 -y 4 -y 5 --png "$dir/kst.png")
  read -r csv_wall csv_mb < <(measure "$build/bin/trendo" --screenshot "$dir/csv.png" "$dir/year.csv")
  read -r trd_wall trd_mb < <(measure "$build/bin/trendo" --screenshot "$dir/trd.png" "$dir/year.trd")
  summary+=("$count $kst_wall $kst_mb $csv_wall $csv_mb $trd_wall $trd_mb")
  echo "measured: ${summary[-1]}"
  rm -f "$dir"/year.* "$dir"/live.csv
done

echo
echo "open to picture, wall seconds (peak MB), same run, median of five:"
for row in "${summary[@]}"; do
  read -r count kst_wall kst_mb csv_wall csv_mb trd_wall trd_mb <<<"$row"
  echo "  $count records:"
  printf '    %-22s %6s s (%4s MB)\n' "Kst (plain numbers)" "$kst_wall" "$kst_mb"
  for line in "trendo CSV:$csv_wall:$csv_mb" "trendo .trd:$trd_wall:$trd_mb"; do
    IFS=: read -r name wall mb <<<"$line"
    awk -v n="$name" -v w="$wall" -v m="$mb" -v k="$kst_wall" -v c="$count" 'BEGIN {
      aim = (c > 5000000) ? 0.4 : 0.5
      memory = (c > 5000000) ? ", < 500 MB" : ""
      over = (w / k <= aim && (c <= 5000000 || m < 500)) ? "" : "   ** over the aim **"
      printf("    %-22s %6.2f s (%4d MB)   %.2f x Kst   (aim <= %.1f x Kst%s)%s\n", n, w, m, w / k, aim, memory, over)
    }'
  done
  awk -v t="$trd_wall" -v c="$csv_wall" 'BEGIN {
    over = (t <= c) ? "" : "   ** over the aim **"
    printf("    .trd / CSV              %6.2f     (aim <= 1)%s\n", t / c, over)
  }'
done
