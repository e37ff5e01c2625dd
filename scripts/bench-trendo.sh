#!/usr/bin/env bash
# bench-trendo.sh [BUILD] [RECORDS]: trendo's benchmark, then trendo and Kst
# (Debian's kst, installed here when missing; the normal set-up does not
# install it) each opening the same records and drawing them into a PNG,
# side by side with the aims. BUILD is a release build (default
# build-release, with the bench_trend and trendo targets built); RECORDS
# defaults to a year at 30 s (1,051,200).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
count=${2:-1051200}
if ! command -v kst2 >/dev/null; then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y kst
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export TREND_BENCH_DIR=$dir
"$build/bench/trend/bench_trend" "$count" 2>/dev/null | tee "$dir/bench.txt"

# Wall seconds and peak memory (MB) of a command under its own X server.
measure() {
  /usr/bin/time -f "%e %M" -o "$dir/time.txt" xvfb-run -a -s "-screen 0 1400x900x24" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%.2f %.0f\n", $1, $2 / 1024 }' "$dir/time.txt"
}
# Kst reads the same records as plain numbers: time and four columns.
read -r kst_wall kst_mb < <(measure kst2 "$dir/year.dat" -x 1 -y 2 -y 3 -y 4 -y 5 --png "$dir/kst.png")
# trendo from start to its picture (it waits 0.3 s before drawing it).
read -r csv_wall csv_mb < <(measure "$build/bin/trendo" --screenshot "$dir/csv.png" "$dir/year.csv")
read -r trd_wall trd_mb < <(measure "$build/bin/trendo" --screenshot "$dir/trd.png" "$dir/year.trd")
echo
echo "open to picture, $count records, wall seconds (peak MB), same run:"
printf '  %-22s %6s s (%4s MB)\n' "Kst (plain numbers)" "$kst_wall" "$kst_mb"
for row in "trendo CSV:$csv_wall:$csv_mb" "trendo .trd:$trd_wall:$trd_mb"; do
  IFS=: read -r name wall mb <<<"$row"
  awk -v n="$name" -v w="$wall" -v m="$mb" -v k="$kst_wall" -v c="$count" 'BEGIN {
    aim = c > 5000000 ? 0.4 : 0.5
    printf "  %-22s %6.2f s (%4d MB)   %.2f x Kst   (aim <= %.1f x Kst%s)%s\n", n, w, m, w / k, aim,
           c > 5000000 ? ", < 500 MB" : "", (w / k <= aim && (c <= 5000000 || m < 500)) ? "" : "   ** over the aim **"
  }'
done
