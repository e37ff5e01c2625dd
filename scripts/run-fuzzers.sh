#!/usr/bin/env bash
# run-fuzzers.sh [--merge] <build-dir> <seconds>: runs every fuzz target of the
# build for a bounded time, starting from its committed seed corpus. Fails on
# any finding.
#
# With --merge, what the run found is merged into the committed corpus: the
# inputs that add coverage to the seeds and to what earlier campaigns found
# join the latter in found/ (libFuzzer reads a corpus folder with its
# subfolders; the hand-made seeds stay as they are), so the
# short runs of CI start where the last long campaign ended:
#   bash scripts/run-fuzzers.sh --merge build-fuzz 600
set -euo pipefail
merge=0
if [[ ${1:-} == --merge ]]; then
  merge=1
  shift
fi
if (($# != 2)); then
  echo "usage: run-fuzzers.sh [--merge] <build-dir> <seconds>" >&2
  exit 2
fi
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
  mkdir -p "$seeds"
  work=$(mktemp -d)
  echo "-- $name for ${seconds}s (seeds: $seeds)"
  (cd "$work" && "$target" -max_total_time="$seconds" -max_len=1100 -print_final_stats=1 "$work" "$seeds")
  if ((merge)); then
    found="$seeds/found"
    mkdir -p "$found"
    before=$(find "$seeds" -type f | wc -l)
    # libFuzzer adds to the first folder what the others add to its coverage:
    # it starts as everything kept so far, and its new files (named by their
    # content's hash) go to found/.
    merged=$(mktemp -d)
    find "$seeds" -type f -exec cp {} "$merged/" \;
    log=$(mktemp)
    "$target" -merge=1 -max_len=1100 "$merged" "$work" > "$log" 2>&1 || {
      cat "$log" >&2
      exit 1
    }
    for input in "$merged"/*; do
      name=$(basename "$input")
      [[ -e $seeds/$name || -e $found/$name ]] || cp "$input" "$found/"
    done
    rm -rf "$merged" "$log"
    echo "   corpus $before -> $(find "$seeds" -type f | wc -l) inputs"
  fi
  rm -rf "$work"
done
