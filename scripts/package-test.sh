#!/usr/bin/env bash
# Builds the Debian package in its own folder, installs it, checks the
# installed programs, runs the installed koral offscreen against the virtual
# panel as an ordinary user and finds its settings in that user's
# configuration folder, removes the package and runs lintian on it.
# Needs root (apt-get). The package is built in build-package/ (Release,
# without the tests) unless KORAL_PACKAGE_BUILD names another folder; a
# folder that is already configured (CI's build-ci) is built as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KORAL_PACKAGE_BUILD:-build-package}
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

step() { printf '\n== %s\n' "$*"; }
fail() { echo "package-test: $*" >&2; exit 1; }

step "build the package"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/koral_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/koral_*_amd64.deb)
[[ -f ${debs[0]} ]] || fail "no koral_<version>_amd64.deb in $build"
deb=$(realpath "${debs[0]}")
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

step "lintian"
# Errors fail the check; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

step "install"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >/dev/null

# Removes the package and the test user's folder whatever happens below.
work=$(mktemp -d)
sim_pid=
cleanup() {
  [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y --purge koral >/dev/null 2>&1 || true
  "${sudo_cmd[@]}" rm -rf "$work"
}
trap cleanup EXIT

step "installed programs"
for program in koral koral-cli koral-panel-sim koral-trd koral-dde trendo; do
  [[ $(command -v "$program") == /usr/bin/$program ]] || fail "$program is not installed in /usr/bin"
done
/usr/bin/koral --version
/usr/bin/koral-cli --help | tail -n 1
/usr/bin/koral-cli --help | tail -n 1 | grep -q '^Settings file: /usr/' && fail "koral-cli would keep its settings in its installed folder"
/usr/bin/trendo --version
[[ $(/usr/bin/koral --version) == "koral $(dpkg-deb --field "$deb" Version)" ]] || fail "koral's version is not the package's"
for file in /usr/share/applications/koral.desktop /usr/share/applications/trendo.desktop \
            /usr/share/mime/packages/koral-trd.xml /usr/lib/udev/rules.d/60-koral.rules \
            /usr/share/icons/hicolor/48x48/apps/koral.png /usr/lib/koral/koral_en.qm \
            /usr/lib/koral/koral-pl.html /usr/share/man/man1/koral-cli.1.gz; do
  [[ -e $file ]] || fail "$file is missing"
done

step "the installed koral as an ordinary user, offscreen, against the virtual panel"
# "nobody" with a home of its own in the work folder.
home="$work/home"
mkdir -p "$home"
chown -R nobody:nogroup "$work"
as_user() { "${sudo_cmd[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups \
              env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
as_user /usr/bin/koral-panel-sim --com 5 --instant >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [[ -L $home/.config/koral/ports/COM5 ]] && break; sleep 0.1; done
[[ -L $home/.config/koral/ports/COM5 ]] || { cat "$work/sim.log"; fail "the virtual panel is not in ~/.config/koral/ports"; }
# The first start asks for the language unless one is set: set only that and
# the port, and let the program write the rest.
printf '[GENERAL]\r\nLANGUAGE=en\r\nPORT_TYPE=0\r\nPORT_NR=5\r\n' >"$home/.config/koral/koralcfg.ini"
chown nobody:nogroup "$home/.config/koral/koralcfg.ini"
# Its own session bus, so that serving the values to other programs works.
as_user dbus-run-session -- env QT_QPA_PLATFORM=offscreen KORAL_REPORT=1 KORAL_EXIT_AFTER_MS=16000 /usr/bin/koral \
  >"$work/koral.out" 2>"$work/koral.err" \
  || { cat "$work/koral.err"; fail "koral ended with an error"; }
cat "$work/koral.out"
config="$home/.config/koral/koralcfg.ini"
grep -q '^WINDOW_RIGHT=' "$config" || { cat "$config"; fail "koral did not save its settings to $config"; }
grep -q '^\[TEMP1\]' "$config" || fail "the saved settings lack the row sections"
[[ ! -e /usr/lib/koral/koralcfg.ini ]] || fail "koral wrote into its installed folder"
grep -q '^row TEMP1: [-0-9]' "$work/koral.out" || fail "no value from the virtual panel"
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true; sim_pid=

step "remove"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y --purge koral >/dev/null
for path in /usr/bin/koral /usr/lib/koral /usr/share/applications/koral.desktop /usr/lib/udev/rules.d/60-koral.rules; do
  [[ ! -e $path && ! -L $path ]] || fail "$path is left after removing the package"
done
echo "package-test: passed"
