#!/usr/bin/env bash
# Makes the pictures of the manual again (docs/manual/manual-pictures/): the
# main window over the virtual panel after the settle period, the port
# dialog, the dialogs of the colours, the fonts, the recording and the
# logger settings, and the about box, in Polish and in English. They are drawn offscreen by
# koral-manual-pictures (tests/gui/ManualPictures.cpp), so no screen is needed.
#   BUILD_DIR=folder   use an existing build instead of build-pictures/
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-pictures}
if [[ -z ${BUILD_DIR:-} ]]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target koral-manual-pictures
tool=$(find "$build" -type f -name koral-manual-pictures -perm -u+x | head -n 1)

out=docs/manual/manual-pictures
mkdir -p "$out"
for language in pl en; do
  QT_QPA_PLATFORM=offscreen "$tool" "$language" "$out"
done
