#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Skips the
# package manager entirely when everything is already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang-14 libclang-rt-14-dev clang-format-14
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev qt6-charts-dev
  dbus xdg-utils
  dpkg-dev file lintian devscripts help2man appstream desktop-file-utils libglib2.0-bin systemd
  man-db bsdextrautils
  pkg-config libmosquitto-dev mosquitto openssl libcli11-dev nlohmann-json3-dev libmodbus-dev mbpoll
  python3
  locales xvfb xauth imagemagick
  at-spi2-core python3-pyatspi
  fonts-dejavu-core fonts-liberation2 qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
