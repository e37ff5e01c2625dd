#!/usr/bin/env bash
# trendo-screenshot.sh <build-dir> [out.png]: the chart program's screenshot
# for the README: a two-day recording with four quantities (written by the
# program's own export writer, with a humidity error now and then and two
# hours without values), limit lines at 22 °C and 55 %, under a virtual X
# server.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${2:-$root/docs/trendo.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/trend/make_sample_recording" "$work/hala3.trd" 2 60
LANG=en_US.UTF-8 xvfb-run -a -s "-screen 0 1400x900x24" \
  "$build/bin/trendo" --en --limit C=22 --limit %=55 --screenshot "$out" "$work/hala3.trd"
echo "written: $out"
