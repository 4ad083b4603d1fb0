#!/bin/sh
# Tests the start script in a scratch installation: an installed layout with
# stand-in programs that report their working directory.
# Usage: start_script_test.sh <path of travio-start>
set -eu
script=$1
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

prefix=$scratch/usr
mkdir -p "$prefix/bin" "$prefix/share/travio"
cp "$script" "$prefix/bin/travio-start"
chmod +x "$prefix/bin/travio-start"
printf 'delivered' >"$prefix/share/travio/travio.mdb"
printf 'template' >"$prefix/share/travio/travio-cf.dat"
for program in travio kompaktor; do
    printf '#!/bin/sh\npwd > "$HOME/%s.ran"\necho "$*" >> "$HOME/%s.ran"\n' "$program" "$program" \
        >"$prefix/bin/$program"
    chmod +x "$prefix/bin/$program"
done
start() { "$prefix/bin/travio-start" "$@"; }

# First start: default data directory made, delivered files copied, program run there.
export HOME=$scratch/home
mkdir -p "$HOME"
unset XDG_DATA_HOME
data=$HOME/.local/share/travio
start || fail "first start exits with $?"
[ "$(cat "$data/travio.mdb" 2>/dev/null)" = delivered ] || fail "delivered database not copied"
[ "$(cat "$data/travio-cf.dat" 2>/dev/null)" = template ] || fail "card template not copied"
[ "$(head -n1 "$HOME/travio.ran" 2>/dev/null)" = "$data" ] || fail "travio not started in $data"
[ -z "$(find "$data" -name '*.neu.*' -o -name '.travio-start.*')" ] || fail "temporary files left"

# Later starts keep the user's database; kompaktor gets its arguments.
printf 'user data' >"$data/travio.mdb"
start kompaktor -x || fail "kompaktor start exits with $?"
start || fail "second start exits with $?"
[ "$(cat "$data/travio.mdb")" = "user data" ] || fail "existing database overwritten"
[ "$(sed -n 2p "$HOME/kompaktor.ran" 2>/dev/null)" = "-x" ] || fail "kompaktor arguments lost"

# XDG_DATA_HOME is honoured when absolute and ignored when relative.
XDG_DATA_HOME=$scratch/xdg start || fail "start with XDG_DATA_HOME exits with $?"
[ -f "$scratch/xdg/travio/travio.mdb" ] || fail "XDG_DATA_HOME not used"
rm -rf "$data"
XDG_DATA_HOME=relative/dir start || fail "start with relative XDG_DATA_HOME exits with $?"
[ -f "$data/travio.mdb" ] || fail "relative XDG_DATA_HOME not ignored"

# kompaktor without a database starts nothing and says why.
rm -rf "$scratch/fresh"
if XDG_DATA_HOME=$scratch/fresh start kompaktor 2>"$scratch/err"; then
    fail "kompaktor started without a database"
fi
grep -q "keine Datenbank" "$scratch/err" || fail "no message for kompaktor without database"
[ ! -e "$scratch/fresh/travio/travio.mdb" ] || fail "kompaktor start created a database"

# A data directory that cannot be made or written: German message, nothing started.
printf 'x' >"$scratch/plainfile"
rm -f "$HOME/travio.ran"
if XDG_DATA_HOME=$scratch/plainfile start 2>"$scratch/err"; then fail "start under a file succeeded"; fi
grep -q "Das Datenverzeichnis .* kann nicht angelegt werden" "$scratch/err" ||
    fail "no message when the data directory cannot be made: $(cat "$scratch/err")"
[ ! -e "$HOME/travio.ran" ] || fail "program started without a data directory"
if [ "$(id -u)" -ne 0 ]; then
    mkdir -p "$scratch/ro/travio"
    chmod a-w "$scratch/ro/travio"
    if XDG_DATA_HOME=$scratch/ro start 2>"$scratch/err"; then fail "start in read-only directory succeeded"; fi
    grep -q "ist nicht beschreibbar" "$scratch/err" || fail "no message for a read-only data directory"
fi

# An unknown program name is refused.
if start bash 2>/dev/null; then fail "unknown program accepted"; fi

[ "$failures" -eq 0 ] || exit 1
echo "start script: all checks passed"
