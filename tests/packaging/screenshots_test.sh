#!/usr/bin/env bash
# Runs the screenshot script of the user guide into a scratch directory and
# checks that it captured the windows the guide shows, at a plausible size and
# not blank.
# Usage: screenshots_test.sh <source dir> <directory of the built travio>
set -euo pipefail
src=$1
bin=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$src/docs/make-screenshots.sh" "$bin" "$out" >/dev/null
failures=0
while read -r picture; do
  file=$out/$(basename "$picture")
  if [ ! -f "$file" ]; then
    echo "FAIL: the script made no $(basename "$picture")" >&2
    failures=$((failures + 1))
    continue
  fi
  read -r width height colours < <(identify -format '%w %h %k\n' "$file")
  if [ "$width" -lt 300 ] || [ "$height" -lt 100 ] || [ "$colours" -lt 16 ]; then
    echo "FAIL: $(basename "$picture") is ${width}x${height} with $colours colours" >&2
    failures=$((failures + 1))
  fi
done < <(grep -o 'images/[a-z-]*\.png' "$src/docs/handbuch.md" | sort -u)
[ "$failures" -eq 0 ] || exit 1
echo "screenshots: all pictures of the guide made"
