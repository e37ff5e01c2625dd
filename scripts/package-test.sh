#!/usr/bin/env bash
# Builds the Debian package in its own folder, runs lintian on it, installs
# it, checks the installed programs (hardening), the AppStream metainfo, the
# desktop entries, the chart file type and the service units, runs the
# installed koral offscreen against the virtual panel as an ordinary user and
# finds its settings in that user's configuration folder, and removes the
# package.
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
# Errors and warnings fail the check; every tag is shown, informational and
# pedantic ones too. Tags about what the package must get right (hardening,
# data files, documentation, AppStream, menu entries, manual pages, units)
# fail it whatever their level.
lintian_out=$(lintian -I --pedantic --tag-display-limit 0 "$deb" 2>&1) || true
[[ -n $lintian_out ]] && echo "$lintian_out"
if grep -E '^[EW]: ' <<<"$lintian_out" >/dev/null; then fail "lintian reports errors or warnings"; fi
if grep -E '^[IPX]: .* (hardening-|image-file-in-usr-lib|package-contains-documentation-outside-usr-share-doc|appstream-|desktop-entry-|desktop-command-|binary-without-manpage|manpage-|systemd-|udev-|executable-in-usr-lib|spelling-error-in-(manpage|description)|description-|possible-documentation-but-no-doc-base)' <<<"$lintian_out"; then
  fail "lintian names one of the package's own items"
fi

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
  [[ -f /usr/bin/$program && ! -L /usr/bin/$program ]] || fail "/usr/bin/$program is not the program itself"
done
/usr/bin/koral --version
/usr/bin/koral-cli --help | tail -n 1
/usr/bin/koral-cli --help | tail -n 1 | grep -q '^Settings file: /usr/' && fail "koral-cli would keep its settings in its installed folder"
/usr/bin/trendo --version
[[ $(/usr/bin/koral --version) == "koral $(dpkg-deb --field "$deb" Version)" ]] || fail "koral's version is not the package's"
dpkg-deb --field "$deb" Recommends | grep -q 'qt6-translations-l10n' || fail "qt6-translations-l10n is not recommended"
dpkg-deb --field "$deb" Description | grep -q 'D2XX library (libftd2xx) is optional' || fail "the description does not say that the D2XX library is optional"
for file in /usr/share/applications/koral.desktop /usr/share/applications/trendo.desktop \
            /usr/share/mime/packages/koral-trd.xml /usr/lib/udev/rules.d/60-koral.rules \
            /usr/share/icons/hicolor/48x48/apps/koral.png /usr/share/icons/hicolor/48x48/mimetypes/application-x-koral-trd.png \
            /usr/share/icons/hicolor/scalable/mimetypes/application-x-koral-trd.svg \
            /usr/share/koral/koral_en.qm /usr/share/koral/koral-pl.html /usr/share/koral/koral-en.html \
            /usr/share/koral/manual-pictures/main-window-pl.png /usr/share/help/koral/koral-pl.html \
            /usr/share/metainfo/example.metrona.koral.metainfo.xml /usr/share/metainfo/example.metrona.trendo.metainfo.xml \
            /usr/lib/systemd/system/koral-cli@.service /usr/lib/systemd/system/koral-cli.service \
            /usr/share/doc/koral/examples/koral-cli.default; do
  [[ -e $file ]] || fail "$file is missing"
done
[[ ! -e /usr/lib/koral ]] || fail "/usr/lib/koral is still installed"

step "hardening of the installed programs"
# Stack protector, fortified functions, read-only relocations bound at start
# and PIE, as Debian 12 builds its packages (its build flags have no
# control-flow protection, which hardening-check asks for unless told not to).
for program in koral koral-cli koral-panel-sim koral-trd koral-dde trendo; do
  hardening-check --nocfprotection "/usr/bin/$program" || fail "/usr/bin/$program is not hardened"
done

step "manual pages"
build_dir=$(realpath "$build")
for program in koral koral-cli koral-panel-sim koral-trd koral-dde trendo; do
  page=/usr/share/man/man1/$program.1.gz
  [[ -f $page ]] || fail "$page is missing"
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
  source=$(zcat "$page" | sed 's/\\-/-/g')
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' FILES; do
    grep -qE "^$section" <<<"$text" || fail "$program(1) has no $section section"
  done
  # Every option of --help is on the page.
  for option in $(QT_QPA_PLATFORM=offscreen "/usr/bin/$program" --help | grep -oE '(^|[ [|])--[a-z][a-z0-9-]*' | tr -d ' [|' | sort -u); do
    grep -q -- "$option" <<<"$source" || fail "$program(1) lacks $option"
  done
  if grep -q -- "$build_dir" <<<"$source"; then fail "$program(1) names the build folder"; fi
done

step "AppStream, desktop entries and the chart file type"
appstreamcli validate --no-net /usr/share/metainfo/example.metrona.koral.metainfo.xml \
  /usr/share/metainfo/example.metrona.trendo.metainfo.xml || fail "the AppStream metainfo is not valid"
desktop-file-validate /usr/share/applications/koral.desktop /usr/share/applications/trendo.desktop \
  || fail "a desktop entry is not valid"
for entry in koral trendo; do
  categories=$(grep '^Categories=' "/usr/share/applications/$entry.desktop")
  main=$(tr ';=' '\n\n' <<<"$categories" | grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
  [[ $main == 1 ]] || fail "$entry.desktop has $main main categories: $categories"
done
grep -q '^Keywords=' /usr/share/applications/trendo.desktop || fail "trendo.desktop has no Keywords"
# A chart file recognised by its first bytes alone (a name without .trd): a
# record's time stamp and "$", scrambled as the program writes them.
printf '\xf5\x83\xf5\x4e\x4e\x11\x4e\x4e\x83\x45\x4e\xf5\x83\x83\x23' >"$work/recording"
type=$(gio info -a standard::content-type "$work/recording" | sed -n 's/.*standard::content-type: //p')
[[ $type == application/x-koral-trd ]] || fail "the chart file's magic is not recognised (got $type)"

step "service units"
(cd /usr/lib/systemd/system && systemd-analyze verify koral-cli.service koral-cli@ttyUSB0.service) \
  || fail "systemd-analyze verify fails on the units"
for unit in koral-cli.service koral-cli@.service; do
  systemd-analyze security --offline=yes --no-pager "/usr/lib/systemd/system/$unit" | tail -n 1
  systemd-analyze security --offline=yes --no-pager --threshold=15 "/usr/lib/systemd/system/$unit" >/dev/null \
    || fail "$unit is exposed above 1.5"
done
grep -q 'ENV{SYSTEMD_WANTS}+="koral-cli@%k.service"' /usr/lib/udev/rules.d/60-koral.rules \
  || fail "the udev rule does not start koral-cli@"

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
[[ ! -e /usr/bin/koralcfg.ini && ! -e /usr/share/koral/koralcfg.ini ]] || fail "koral wrote into its installed folders"
grep -q '^row TEMP1: [-0-9]' "$work/koral.out" || fail "no value from the virtual panel"
# English texts: the translation was found in /usr/share/koral.
grep -q '^status: Measurement' "$work/koral.out" || fail "the installed koral did not load its English translation"
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true; sim_pid=

step "remove"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y --purge koral >/dev/null
for path in /usr/bin/koral /usr/share/koral /usr/share/help/koral /usr/share/applications/koral.desktop /usr/lib/udev/rules.d/60-koral.rules \
            /usr/lib/systemd/system/koral-cli@.service /usr/share/metainfo/example.metrona.koral.metainfo.xml; do
  [[ ! -e $path && ! -L $path ]] || fail "$path is left after removing the package"
done
echo "package-test: passed"
