#!/usr/bin/env bash
# Screenshots of the default pressure and print options dialogs as they open
# on a 1920 x 1080 screen magnified twice (QT_SCALE_FACTOR=2), in Polish and
# in English: the whole screen, so that one sees where the focus stands and
# that the buttons are on the screen. Under Xvfb, into docs/dialog-screens/.
#   BUILD_DIR=folder   the build that holds koral-manual-pictures (default: build)
#   SCALE=factor       another scale factor
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
cmake --build "$build" --target koral-manual-pictures
tool=$(find "$build" -type f -name koral-manual-pictures -perm -u+x | head -n 1)
out=docs/dialog-screens
mkdir -p "$out"
for language in pl en; do
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=${SCALE:-2} \
    xvfb-run -a -s "-screen 0 1920x1080x24" "$tool" --screen "$language" "$out"
done
