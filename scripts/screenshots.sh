#!/usr/bin/env bash
# Makes the screenshots under docs/ again: the main window at its default
# size with the virtual panel's values (11250 ppm, 1013.2 hPa: the widest a
# panel usually shows), and the port dialog as it opens. Runs the real
# program on a virtual X server (xvfb-run) against koral-panel-sim.
#   BUILD_DIR=folder   use an existing build instead of build-shots/
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-shots}
if [[ -z ${BUILD_DIR:-} ]]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target koral koral-panel-sim koral_translation
fi
build=$(cd "$build" && pwd)
bin=$build/bin
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$bin/koral" "$work/"
mkdir -p "$work/ports"

"$build/bin/koral-panel-sim" --ports-dir "$work/ports" --com 3 >"$work/sim.log" 2>&1 &
for _ in $(seq 100); do grep -q '^Registered as COM3' "$work/sim.log" && break; sleep 0.1; done

# shot NAME CONFIG SECONDS: starts the program with CONFIG and takes the
# picture of the whole virtual screen after SECONDS. The configurations turn
# the start-up promotion off, so it never covers what a picture shows.
shot() {
  local name=$1 config=$2 wait=$3
  printf '%b' "$config" >"$work/koralcfg.ini"
  # A session bus, so the data interface starts as on a desktop.
  local bus=()
  command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
  xvfb-run -a -s "-screen 0 800x560x24" "${bus[@]}" bash -c "
    KORAL_PORTS_DIR='$work/ports' '$work/koral' & program=\$!
    sleep $wait
    import -window root '$work/$name.png'
    kill \$program; wait \$program 2>/dev/null || true"
  cp "$work/$name.png" "docs/$name.png"
  echo "docs/$name.png"
}

# The main window, 600 x 400 at the screen's corner, after the settle period.
shot koral-live-values \
  '[GENERAL]\nLANGUAGE=pl\nSHOW_ADV=0\nPORT_TYPE=0\nPORT_NR=3\nWINDOW_LEFT=0\nWINDOW_TOP=0\nWINDOW_RIGHT=600\nWINDOW_BOTTOM=400\n' 18
# No port chosen yet: the port dialog opens by itself.
shot koral-port-dialog '[GENERAL]\nLANGUAGE=pl\nSHOW_ADV=0\nPORT_TYPE=0\nPORT_NR=0\n' 6
