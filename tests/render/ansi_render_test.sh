#!/usr/bin/env bash
# The ANSI menu, and WWIV's (the ANSI menu without its SAUCE record), show the same colours
# as the PCBoard menu of the same board, cell for cell: the example boards run at one frozen
# clock, then
#  - ansilove (an ANSI art renderer that reads SAUCE and PCBoard's @X codes) draws each
#    menu, and every character cell of the credit lines and the tables is compared;
#  - tmux shows the ANSI file as a terminal does and korvanel-view the PCBoard menu, and
#    every cell's character and colours are compared.
#   ansi_render_test.sh KORVANEL KORVANEL-VIEW SOURCE_DIR
set -euo pipefail
korvanel=$(realpath "$1")
view=$(realpath "$2")
source=$3
here=$(dirname "$0")
for tool in ansilove tmux python3 faketime; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/kvrender-XXXXXX)
socket=kvrender-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$source/examples/pcboard" "$work/pcb"
cp -r "$source/examples/ansi" "$work/ansi"
cp -r "$source/examples/wwiv" "$work/wwiv"
# A sanitized build must let the preloaded libfaketime come before its runtime.
export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
(cd "$work/pcb" && TZ=UTC faketime '1994-03-15 10:20:00' "$korvanel" 7 . PCBOARD.SYS >/dev/null)
(cd "$work/ansi" && TZ=UTC faketime '1994-03-15 10:20:00' "$korvanel" 7 . door32.sys >/dev/null)
(cd "$work/wwiv" && TZ=UTC faketime '1994-03-15 10:20:00' "$korvanel" 7 . chain.txt >/dev/null)
cp "$work/pcb/DOORS.MNU" "$work/menu.pcb"
cp "$work/ansi/DOORS.ANS" "$work/menu.ans"
cp "$work/wwiv/DOORS.ANS" "$work/menu.wwiv"
if grep -q $'\x1a' "$work/menu.wwiv"; then fail "the WWIV menu holds a 0x1A, which WWIV would show with what follows"; fi

# Page 1: credit lines, then the table (top to bottom, 20 lines); page 2 likewise, its
# table 6 lines. The PCBoard menu has its @MORE@ line between the pages, and ansilove
# shows the four letters of @POFF@ before each credit line, so those lines are shifted.
sauce=$(ansilove -o "$work/ansi.png" "$work/menu.ans")
ansilove -o "$work/pcb.png" "$work/menu.pcb" >/dev/null
grep -q "Id: SAUCE v00" <<<"$sauce" || fail "ansilove finds no SAUCE record in the ANSI menu"
grep -q "Title: Doors" <<<"$sauce" || fail "ansilove reads no title Doors from the SAUCE record"
grep -q "Tinfo2: 30" <<<"$sauce" || fail "the SAUCE record does not give the menu's 30 lines"
python3 "$here/compare_cells.py" "$work/ansi.png" "$work/pcb.png" 0:0:2:4 2:2:20 22:23:2:4 24:25:6 ||
  fail "ansilove draws the ANSI menu in other colours than the PCBoard menu"
# Without a SAUCE record ansilove takes the file as 80 columns wide, as WWIV's callers see it.
ansilove -o "$work/wwiv.png" "$work/menu.wwiv" >/dev/null
python3 "$here/compare_cells.py" "$work/wwiv.png" "$work/pcb.png" 0:0:2:4 2:2:20 22:23:2:4 24:25:6 ||
  fail "ansilove draws the WWIV menu in other colours than the PCBoard menu"

# The terminal: the ANSI file as the board sends it (up to its 0x1A, code page 437 as
# UTF-8 for tmux), the PCBoard menu through korvanel-view, each in a pane of 80x40.
to_utf8() {
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "w").write(d.split(b"\x1a")[0].decode("cp437"))' \
    "$1" "$2"
}
to_utf8 "$work/menu.ans" "$work/menu.utf8"
to_utf8 "$work/menu.wwiv" "$work/wwiv.utf8"
show() {  # NAME COMMAND: runs COMMAND in a new pane and captures its screen with colours
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 40 -s "$1" \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 $2; touch '$work/$1.done'; sleep 30"
  for _ in $(seq 1 100); do
    [ -e "$work/$1.done" ] && break
    sleep 0.1
  done
  tmux -L "$socket" capture-pane -e -p -t "$1" >"$work/$1.screen"
}
show ansi "cat '$work/menu.utf8'"
show wwiv "cat '$work/wwiv.utf8'"
show pcb "'$view' '$work/menu.pcb'"
# korvanel-view drops @POFF@ and shows one separator line between the pages.
python3 "$here/screen_cells.py" "$work/ansi.screen" 0:22 22:8 >"$work/ansi.cells"
python3 "$here/screen_cells.py" "$work/wwiv.screen" 0:22 22:8 >"$work/wwiv.cells"
python3 "$here/screen_cells.py" "$work/pcb.screen" 0:22 23:8 >"$work/pcb.cells"
if ! diff "$work/ansi.cells" "$work/pcb.cells" >"$work/cells.diff"; then
  fail "tmux shows the ANSI menu in other colours than korvanel-view the PCBoard menu:"
  head -c 2000 "$work/cells.diff"
fi
grep -q "Korvanel v2.3" "$work/ansi.screen" || fail "tmux shows no credit line of the ANSI menu"
if ! diff "$work/wwiv.cells" "$work/pcb.cells" >"$work/wwiv-cells.diff"; then
  fail "tmux shows the WWIV menu in other colours than korvanel-view the PCBoard menu:"
  head -c 2000 "$work/wwiv-cells.diff"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok: the ANSI and WWIV menus' cells match the PCBoard menu's in ansilove and in tmux"
