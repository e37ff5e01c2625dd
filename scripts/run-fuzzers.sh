#!/usr/bin/env bash
# run-fuzzers.sh <build-dir> <seconds>: runs every fuzz target of the build for
# a bounded time, starting from its committed seed corpus. Fails on any finding.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)

shopt -s nullglob
targets=("$build"/tests/fuzz/fuzz_*)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets built in $build" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  seeds="$root/tests/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  echo "-- $name for ${seconds}s (seeds: $seeds)"
  (cd "$work" && "$target" -max_total_time="$seconds" -max_len=1100 -print_final_stats=1 "$work" "$seeds")
  rm -rf "$work"
done
