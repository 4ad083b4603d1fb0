#!/usr/bin/env bash
# Builds the Debian package from the already built tree, unpacks it into a
# scratch root and checks its files, its declared dependencies, the desktop
# entries and the AppStream metainfo.
# Usage: package_test.sh <build dir> <version> <1 when kompaktor is built>
set -euo pipefail
build=$1
version=$2
with_kompaktor=${3:-0}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

cd "$build"
cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
deb=$scratch/out/travio_${version}_amd64.deb
[ -f "$deb" ] || { ls "$scratch/out"; echo "FAIL: $deb not made" >&2; exit 1; }

root=$scratch/root
dpkg-deb -x "$deb" "$root"

expect=(
  usr/bin/travio usr/bin/travio-start
  usr/share/travio/travio.mdb usr/share/travio/travio-cf.dat
  usr/share/travio/help/handbuch.html
  usr/share/applications/de.travio.travio.desktop
  usr/share/metainfo/de.travio.travio.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/travio.svg
  usr/share/icons/hicolor/48x48/apps/travio.png
  usr/share/icons/hicolor/256x256/apps/travio.png
)
if [ "$with_kompaktor" = 1 ]; then
  expect+=(usr/bin/kompaktor usr/share/applications/de.travio.kompaktor.desktop
           usr/share/icons/hicolor/scalable/apps/kompaktor.svg
           usr/share/icons/hicolor/48x48/apps/kompaktor.png)
fi
for f in "${expect[@]}"; do
  [ -f "$root/$f" ] || fail "missing /$f"
done
for f in usr/bin/travio usr/bin/travio-start; do
  [ -x "$root/$f" ] || fail "/$f is not executable"
done
cmp -s "$root/usr/share/travio/travio.mdb" "$build/bin/travio.mdb" || fail "travio.mdb differs from the built one"
cmp -s "$root/usr/share/travio/travio-cf.dat" "$build/bin/travio-cf.dat" ||
  fail "travio-cf.dat differs from the built one"

# Every picture the guide shows is packaged beside it.
guide=$root/usr/share/travio/help/handbuch.html
if [ -f "$guide" ]; then
  grep -q '<h1' "$guide" || fail "handbuch.html has no heading"
  while read -r src; do
    [ -f "$root/usr/share/travio/help/$src" ] || fail "guide image $src not packaged"
  done < <(grep -o 'src="[^"]*"' "$guide" | sed 's/^src="//; s/"$//')
fi

# The PNG icons have the size their directory names.
for png in "$root"/usr/share/icons/hicolor/*x*/apps/*.png; do
  dir=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(identify -format '%wx%h' "$png")" = "$dir" ] || fail "$png is not $dir"
done

# The installed start script finds the delivered files of the package: a
# stand-in travio reports where it was started.
printf '#!/bin/sh\npwd > "$HOME/ran"\n' >"$root/usr/bin/travio"
HOME=$scratch/home XDG_DATA_HOME= "$root/usr/bin/travio-start" || fail "installed travio-start failed"
[ "$(cat "$scratch/home/ran" 2>/dev/null)" = "$scratch/home/.local/share/travio" ] ||
  fail "installed travio-start did not start travio in the data directory"
cmp -s "$scratch/home/.local/share/travio/travio.mdb" "$build/bin/travio.mdb" ||
  fail "installed travio-start did not copy the delivered database"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q "Fahrtenbucheintrag ergänzen" <<<"$(dpkg-deb -f "$deb" Description)" ||
  fail "package description lost"
for dep in libqt6widgets6 libqt6printsupport6 libsqlcipher0 qt6-translations-l10n fonts-liberation; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "architecture is not amd64"

for desktop in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$desktop" || fail "$(basename "$desktop") does not validate"
  exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$root/usr/bin/$exec_cmd" ] || fail "$(basename "$desktop") runs $exec_cmd, which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon not installed"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/de.travio.travio.metainfo.xml" ||
  fail "metainfo does not validate"

[ "$failures" -eq 0 ] || exit 1
echo "package: all checks passed"
