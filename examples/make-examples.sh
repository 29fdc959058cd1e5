#!/usr/bin/env bash
# Regenerates the example boards of examples/boards.txt: each database is made by
# korvanel-setup, then a fixed list of calls is played through korvanel under faketime, so
# last users, popularity and access stamps come out the same on every run.
#
#   examples/make-examples.sh [BUILD_DIR]     (default: build/examples)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build/examples}

command -v faketime >/dev/null || { echo "make-examples.sh: needs faketime (apt-get install faketime)" >&2; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANEL_TESTS=OFF -DKORVANEL_STATIC=OFF >/dev/null
cmake --build "$build" --target korvanel korvanel-setup -j4 >/dev/null
setup=$build/tools/setup/korvanel-setup
korvanel=$build/korvanel
export TZ=UTC

doors=(
  "Dragon Hollow" "Star Merchants 2200" "Tower of Embers" "Solitaire Café" "Quick Trivia Night"
  "Galaxy Freight" "Ye Olde Tavern" "Chess by Modem" "Midnight Poker" "Fishing Hole Deluxe"
  "Word Hunt ░▒▓" "Half-Pint Racing ½" "Mail Bag Reader" "File Finder" "Oracle of the Dunes"
  "Sea Battle" "Daily Horoscope" "Crossword Corner" "Gold Rush Saloon" "Sysop's Ω Lab"
)
deleted=(5 13)

# DOOR TIMES NAME WHEN: the caller NAME opens DOOR TIMES times at WHEN.
calls=(
  "1 42 ALICE MARTINS|1994-03-14 21:05:00"
  "2 17 BOB KOWALSKI|1994-03-13 18:40:00"
  "3 9 CAROL NGUYEN|1994-03-12 23:59:00"
  "4 3 DAVE OKAFOR|1994-02-28 07:15:00"
  "7 120 ERIN LINDQVIST|1994-03-14 22:30:00"
  "8 5 FRANK DELACROIX|1994-01-02 12:00:00"
  "9 28 GRETA HOLM|1994-03-11 01:12:00"
  "11 2 HENRY ABERNATHY-WILKES|1993-12-31 23:45:00"
  "15 11 IRIS BELLAMY|1994-03-10 16:20:00"
  "16 1 JONAS FREI|1994-03-09 09:05:00"
  "19 64 ALICE MARTINS|1994-03-14 20:50:00"
)

# The caller-information file of each board: PCBOARD.SYS holds the name at offset 84 in 22
# bytes filled with blanks, in a record of 144; Wildcat's USERINFO.DAT has it as line 1.
# ENiGMA (the ANSI board) writes door32.sys with CR LF, Mystic DOOR32.SYS: the real name on
# line 6, the handle on line 7. Synchronet on Linux writes DOOR.SYS with LF alone: 31 lines,
# the full name on line 10, and 21 blank ones.
caller_file() {  # BOARD NAME FILE
  case $1 in
    pcb) printf '%-84s%-22.22s%-38s' '' "$2" '' >"$3" ;;
    wildcat) printf '%s\r\n' "$2" >"$3" ;;
    ansi) printf '%s\r\n' 2 5 38400 'ENiGMA 0.0.14-beta' 1 "$2" "$2" 30 546 1 1 >"$3" ;;
    mystic) printf '%s\r\n' 2 5 38400 'Mystic 1.12 A48' 1 "$2" "$2" 30 546 1 1 >"$3" ;;
    # WWIV writes chain.txt with LF line ends: user number, alias, real name, callsign, age,
    # sex, gold, last call, columns, lines, security level, sysop, co-sysop, ANSI, remote,
    # seconds left, gfiles and data directories, log, speed, port, BBS and sysop names, ...
    wwiv) printf '%s\n' 1 "$2" "$2" '' 30 M 0.00 03/01/94 80 25 50 0 0 1 1 3600 /wwiv/gfiles/ /wwiv/data/ \
            XX.XX 38400 1 'Korvanel Example' SYSOP 0 0 0 0 0 0 0 >"$3" ;;
    synchronet)
      { printf '%s\n' COM1: 38400 8 1 38400 Y N Y Y "$2" 'Hometown, ST' 555-1212 555-1212 '' 50 12 03/01/94 \
          3600 60 GR 24 Y 1 1 12/31/99 1 Y 0 0 0 999999
        for _ in $(seq 21); do printf '\n'; done; } >"$3" ;;
  esac
}

make_board() {  # BOARD MENU CALLERFILE DESTINATION
  local board=$1 menu=$2 caller=$3 destination=$4 work
  work=$(mktemp -d)
  "$setup" init "$work" --board "$board" --menu "$work/$menu" >/dev/null
  # The example boards keep a relative menu path, so a copy anywhere gets its menu beside
  # it when Korvanel runs in it; init itself always writes an absolute one.
  sed -i "2s|.*|$menu\r|" "$work/KORVANEL.CFG"
  for description in "${doors[@]}"; do "$setup" add "$work" "$description" >/dev/null; done
  for door in "${deleted[@]}"; do "$setup" delete -q "$work" "$door"; done
  for call in "${calls[@]}"; do
    read -r door times name <<<"${call%%|*}"
    for _ in $(seq "$times"); do
      caller_file "$board" "$name" "$work/$caller"
      (cd "$work" && faketime "${call#*|}" "$korvanel" "$door" "$work" "$work/$caller" >/dev/null)
    done
  done
  [ ! -e "$work/ERROR.LOG" ] || { cat "$work/ERROR.LOG" >&2; exit 1; }
  "$setup" check "$work" 2> >(grep -v ": warning: line 2: " >&2) >/dev/null
  caller_file "$board" "SYSOP" "$work/$caller"
  mkdir -p "$destination"
  rm -f "$destination"/*
  cp "$work/KORVANEL.CFG" "$work/KORVANEL.DAT" "$work/$caller" "$destination/"
  rm -rf "$work"
}

while read -r board directory _ caller menu <&3; do
  make_board "$board" "$menu" "$caller" "$here/$directory"
done 3< <(grep -v '^#' "$here/boards.txt" | grep .)
echo "the example boards of examples/boards.txt regenerated"
