#!/usr/bin/env bash
# Checks a verno7 Debian package as a player gets it: unpacks it with dpkg -x into a temporary
# root and runs the programs from there, with no build folder or source tree in reach: the
# version and the dependencies, a headless run of a simulated minute, areatool check on the
# installed area, the installed area moved away (the program must say where it looked, not fall
# back to a source tree), and, when xvfb-run is there, the desktop entry's Exec line opening the
# window on a virtual display and ending at the settings panel.
#     tests/package/check-deb.sh build/release/verno7_3.33_amd64.deb
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 DEB" >&2; exit 2; }
deb=$(realpath "$1")
root=$(mktemp -d "${TMPDIR:-/tmp}/verno7-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "check-deb: $*" >&2; exit 1; }

dpkg -x "$deb" "$root"
usr=$root/usr
for f in bin/verno7 bin/areatool lib/verno7/verno7_window.so share/verno7/area/Q7/topoQ7.dat \
  share/verno7/fonts/spec8.bdf share/verno7/sounds/zv2.wav share/applications/verno7.desktop \
  share/metainfo/org.verno7.verno7.metainfo.xml share/icons/hicolor/48x48/apps/verno7.png \
  share/icons/hicolor/256x256/apps/verno7.png share/man/man6/verno7.6.gz share/man/man1/areatool.1.gz; do
  [ -e "$usr/$f" ] || fail "the package lacks /usr/$f"
done

# The libraries the programs link and the version, from the one project version.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6multimedia6 libfreetype6 libjpeg62-turbo zlib1g; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
version=$(dpkg-deb -f "$deb" Version)
[ "$("$usr/bin/verno7" --version)" = "verno7 V. $version" ] || fail "verno7 --version is not $version"
[ "$("$usr/bin/areatool" --version)" = "areatool V. $version" ] || fail "areatool --version is not $version"

# Every run file goes to the work folder below the temporary root.
home=$root/home
mkdir -p "$home"
run() { (cd "$home" && HOME="$home" XDG_DATA_HOME="$home/data" "$@"); }

run "$usr/bin/verno7" --headless --minutes 1 || fail "the headless run ended with status $?"
journal=$home/data/verno7/denik.txt
grep -q "KONEC PROGRAMU" "$journal" || fail "the headless run wrote no end banner in $journal"
grep -q "Verze programu V. $version" "$journal" || fail "the journal does not name version $version"
run "$usr/bin/areatool" check "$usr/share/verno7/area/Q7" >"$root/check.txt" ||
  fail "areatool check found problems in the installed area: $(cat "$root/check.txt")"

# Without the installed area the program stops and names the installed place.
mv "$usr/share/verno7/area" "$root/area-away"
status=0
run "$usr/bin/verno7" --headless --minutes 1 2>"$root/stderr.txt" || status=$?
[ "$status" -eq 1 ] || fail "without its area verno7 ended with status $status, not 1"
grep -q "$usr/share/verno7/area/Q7" "$root/stderr.txt" ||
  fail "without its area verno7 did not name $usr/share/verno7/area/Q7: $(cat "$root/stderr.txt")"
mv "$root/area-away" "$usr/share/verno7/area"

# The menu entry's command, on a virtual display: the window opens, the data-file check passes,
# and the settings panel's "Ukončení programu" ends the program.
if command -v xvfb-run >/dev/null 2>&1; then
  exec_line=$(sed -n 's/^Exec=//p' "$usr/share/applications/verno7.desktop")
  printf 'check key Space\nstart panel Ukončení programu\n' >"$home/quit.txt"
  run env PATH="$usr/bin:$PATH" timeout 300 xvfb-run -a $exec_line --script "$home/quit.txt" \
    --screenshot "$home/window.png" || fail "the desktop entry's '$exec_line' under Xvfb ended with status $?"
  [ -s "$home/window.png" ] || fail "the window's run wrote no screenshot"
fi
echo "check-deb: $(basename "$deb") unpacked and run from $root: all checks passed"
