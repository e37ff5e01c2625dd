#!/usr/bin/env bash
# Runs AccessibilityBusTest.py in a private session bus; the script starts
# its own virtual X server. Exit 77 (skipped) where the bus, the X server or
# the bus's Python bindings are missing.
# Arguments: the koral program, its English translation, koral-panel-sim.
set -u
here=$(cd "$(dirname "$0")" && pwd)
for tool in dbus-run-session Xvfb /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
# The Debian Python: the bus's bindings are installed for it.
exec dbus-run-session -- /usr/bin/python3 "$here/AccessibilityBusTest.py" "$@"
