#!/usr/bin/env bash
# Builds the program and starts it against a virtual panel:
#   1. installs what is missing and builds (build-demo/, release);
#   2. starts koral-panel-sim on the lowest free COM number of the ports
#      folder beside the program (paced like a real panel at 9600 baud);
#   3. writes koralcfg.ini selecting that COM port when none exists yet;
#   4. starts koral, and stops the virtual panel when koral ends.
# Extra arguments go to koral-panel-sim (see koral-panel-sim --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-demo -j "$(nproc)" --target koral koral-panel-sim koral_translation

bin=$PWD/build-demo/bin
ports=$bin/ports
mkdir -p "$ports"
log=$(mktemp)
build-demo/bin/koral-panel-sim --ports-dir "$ports" --com auto "$@" >"$log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -f "$log"' EXIT

# The simulator prints its COM number once it is registered.
com=""
for _ in $(seq 100); do
  com=$(sed -n 's/^Registered as COM\([0-9]*\).*/\1/p' "$log")
  [[ -n $com ]] && break
  kill -0 "$sim" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[[ -n $com ]] || { echo "the virtual panel did not start" >&2; cat "$log" >&2; exit 1; }
cat "$log"

if [[ ! -f $bin/koralcfg.ini ]]; then
  printf '[GENERAL]\nLANGUAGE=\nPORT_TYPE=0\nPORT_NR=%s\n' "$com" >"$bin/koralcfg.ini"
else
  # Point an existing configuration at this run's COM port, keeping the rest.
  sed -i -e "s/^PORT_TYPE=.*/PORT_TYPE=0/" -e "s/^PORT_NR=.*/PORT_NR=$com/" "$bin/koralcfg.ini"
fi
echo "Starting koral on COM$com (first start: choose the language; the values appear after the 12 s settle period)."
"$bin/koral"
