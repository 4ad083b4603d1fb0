#!/usr/bin/env bash
# Makes the screenshots of the user guide: builds a demo database from the
# delivered one, runs the real travio on it under Xvfb and captures its
# windows into docs/images/.
# Usage: docs/make-screenshots.sh [directory of the built travio, default build/bin]
#        [directory for the pictures, default docs/images]
# Needs: xvfb, xdotool, imagemagick, sqlcipher, x11-utils (scripts/install-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
out=${2:-$root/docs/images}
password=Lemk

work=$(mktemp -d)
xvfb_pid=
travio_pid=
cleanup() {
  [ -z "$travio_pid" ] || kill "$travio_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- the demo database: a card vehicle with completed and waiting trips, a manual vehicle ---
cp "$bin/travio.mdb" "$bin/travio-cf.dat" "$work/"
sqlcipher "$work/travio.mdb" >/dev/null <<SQL
PRAGMA key = '$password';
PRAGMA cipher_page_size = 4096;
INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES ('Anna Berger', 'Außendienst'), ('Jonas Keller', '');
INSERT INTO T_Orte (Bezeichnung) VALUES ('Büro München'), ('Kunde Augsburg'), ('Lager Freising'), ('Wohnung');
INSERT INTO T_Zweck (Bezeichnung) VALUES ('Kundenbesuch'), ('Warenlieferung'), ('Arbeitsweg');
INSERT INTO T_Kategorie (Bezeichnung) VALUES ('Vertrieb');
INSERT INTO T_KFZ (ID, KZuFzg, AnfKM, InspKM, InspDat, Eingabeart, KFZID, Abgeschlossen)
  VALUES (2, 'M-TR 4711, Firmenwagen', 48200, 60000, '2027-03-31 00:00:00', 1, 7, 0),
         (3, 'M-AB 123, Kombi', 91500, 91900, '2027-01-15 00:00:00', 0, 0, 0);
INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, Zweck, Kategorie, Fahrer, Bemerkung)
  VALUES (2, '2026-11-02 07:00:00', '2026-11-02 07:00:00', 48200, 48200, 1, 1, 99, 1, 1, 1, ''),
         (2, '2026-11-03 08:05:00', '2026-11-03 09:10:00', 48200, 48262, 2, 3, 4, 2, 2, 2, ''),
         (2, '2026-11-03 16:30:00', '2026-11-03 17:40:00', 48262, 48324, 3, 2, 4, 2, 2, 2, ''),
         (2, '2026-11-04 07:45:00', '2026-11-04 08:20:00', 48324, 48349, 2, 4, 4, 3, 2, 3, 'Paletten'),
         (3, '2026-10-01 00:00:00', '2026-10-01 00:00:00', 91500, 91500, 1, 1, 99, 1, 1, 1, ''),
         (3, '2026-11-05 07:15:00', '2026-11-05 07:50:00', 91500, 91521, 5, 2, 3, 4, 1, 3, '');
INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, Zielzeit, Zielkm, KFZid, CF, Art, Ort, Grund, Kat, bearbeitet)
  VALUES ('305419896', '2026-11-10 12:00:00', '2026-11-03 08:05:00', 48200, '2026-11-03 09:10:00', 48262, '7 - M-TR 4711, Firmenwagen', 0, 'D', 'Kunde Augsburg', 'Kundenbesuch', 'Vertrieb', -1),
         ('305419896', '2026-11-10 12:00:00', '2026-11-05 07:40:00', 48349, '2026-11-05 08:15:00', 48372, '7 - M-TR 4711, Firmenwagen', 0, 'D', 'Kunde Augsburg', 'Kundenbesuch', 'Vertrieb', 0),
         ('305419896', '2026-11-10 12:00:00', '2026-11-05 13:05:00', 48372, '2026-11-05 13:42:00', 48395, '7 - M-TR 4711, Firmenwagen', 0, 'D', 'Büro München', '', 'Vertrieb', 0),
         ('305419896', '2026-11-10 12:00:00', '2026-11-06 17:20:00', 48395, '2026-11-06 17:48:00', 48415, '7 - M-TR 4711, Firmenwagen', 0, 'P', 'Wohnung', '', '', 0);
INSERT INTO T_CF (CF, Fahrer) VALUES ('305419896', 2);
UPDATE T_Optionen SET KFZ = 2;
SQL

# --- a virtual screen and the program ---
# The display number is drawn at random from a high range: on a build machine
# another X server may hold :0 behind a /tmp this script does not see (its
# abstract socket is shared, its lock file is not), and a client would then
# knock at that server's door. The screen counts as started only once a client
# has talked to it; otherwise another number is tried and what Xvfb said is shown.
start_xvfb() {
  local attempt display
  for attempt in 1 2 3 4 5; do
    display=$((RANDOM % 800 + 100))
    Xvfb ":$display" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 150); do
      # A server that was already there answers too, while this one gives up
      # on its lock file: only a server that is still running is ours.
      if xdpyinfo -display ":$display" >/dev/null 2>&1; then
        sleep 0.2
        if kill -0 "$xvfb_pid" 2>/dev/null; then
          export DISPLAY=":$display"
          return 0
        fi
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    echo "make-screenshots: Xvfb did not start on :$display (try $attempt of 5):" >&2
    cat "$work/xvfb.log" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  return 1
}
start_xvfb
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=Europe/Berlin
# The program's list of logbooks lives in the user's settings: this run keeps
# its own, so the demo folder opens alone and the user's list stays untouched.
export XDG_CONFIG_HOME="$work/config"
(cd "$work" && exec "$bin/travio") &
travio_pid=$!

# Waits for a visible window whose title matches and prints its id; the
# second argument is the number of tries of 0.2 s.
wait_window() {
  local id
  for _ in $(seq "${2:-150}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1) || true
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    if ! kill -0 "$travio_pid" 2>/dev/null; then
      echo "make-screenshots: travio ended before \"$1\" appeared; Xvfb said:" >&2
      cat "$work/xvfb.log" >&2
      return 1
    fi
    sleep 0.2
  done
  echo "make-screenshots: window \"$1\" did not appear" >&2
  return 1
}
# Captures a window once it has painted (more than a few colours).
capture() {
  xdotool windowraise "$1"
  for _ in $(seq 20); do
    sleep 0.5
    import -window "$1" "$out/$2"
    [ "$(identify -format '%k' "$out/$2")" -lt 16 ] || break
  done
  echo "$out/$2"
}
# Keys go to the main window; there is no window manager to route them.
keys() {
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  xdotool key --delay 150 "$@"
}

mkdir -p "$out"
main=$(wait_window '^Travio Fahrtenbuchsoftware$')
sleep 3.5 # the splash closes after three seconds
capture "$main" hauptfenster.png

keys alt+v s
capture "$(wait_window '^Verwaltung Speicherkarten$')" speicherkarten.png

# Windows whose menu entry is disabled in this build are left out.
optional() {
  local id
  keys "${@:3}"
  if id=$(wait_window "$1" 15 2>/dev/null); then
    capture "$id" "$2"
  else
    echo "make-screenshots: no window \"$1\", $2 left as it is" >&2
    keys Escape Escape # the menu with the disabled entry is still open
  fi
}
optional '^Fahrzeugverwaltung$' fahrzeuge.png alt+v z
optional '^Fahrerverwaltung$' fahrer.png alt+v f
optional '^Fahrtenauswertung$' auswertung.png alt+u f

keys alt+r Return
capture "$(wait_window '^Fahrtenbuch für')" fahrten-erfassen.png

# Last: the backup window disables the main window while it is open.
optional '^Datensicherung$' datensicherung.png alt+p d
