#!/usr/bin/env bash
# PCBoard's door batch file, examples/wiring/pcboard-DOOR7.BAT, run by cmd under Wine as the
# board runs it: its paths moved from C:\PCB into a scratch tree, korvanel.exe in the program
# directory, a stand-in TAVERN.EXE and BOARD.BAT. The door runs once after Korvanel, the use of
# door 7 is counted once, and the batch goes back to the board. (What a PCBoard caller sees
# goes through the board's port, not this console, so there is no caller's side to check.)
#   pcboard_batch_test.sh KORVANEL.EXE KORVANEL-SETUP.EXE STAND-IN-DOOR.EXE WINE_RUN EXAMPLES_DIR
set -euo pipefail
korvanel=$(realpath "$1") setup=$(realpath "$2") door=$(realpath "$3") wine_run=$(realpath "$4") examples=$(realpath "$5")
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }

root=$(mktemp -d /tmp/kvpcb-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$root"' EXIT
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
pcb=$root/PCB
mkdir -p "$pcb/KV" "$pcb/DOORS/TAVERN"
cp "$korvanel" "$pcb/KV/korvanel.exe"
cp "$door" "$pcb/DOORS/TAVERN/TAVERN.EXE"
printf '@ECHO OFF\r\nECHO BACK AT THE BOARD\r\n' >"$pcb/BOARD.BAT"
printf '%-84s%-22.22s%-38s' '' 'JOHN SMITH' '' >"$pcb/PCBOARD.SYS"
"$wine_run" "$setup" init "$(windows "$pcb/KV")" --board pcb --menu "$(windows "$pcb/DOORS.MNU")" >/dev/null
for n in 1 2 3 4 5 6 7; do
  "$wine_run" "$setup" add "$(windows "$pcb/KV")" "Door $n" >/dev/null
done
# The example's C:\PCB is the scratch tree's PCB, on Wine's drive Z:.
pcb_windows=$(windows "$pcb")
sed "s|C:\\\\PCB|${pcb_windows//\\/\\\\}|g" "$examples/wiring/pcboard-DOOR7.BAT" >"$pcb/DOOR7.BAT"
export DOOR_RECORD=$(windows "$root/door-record.txt")
(cd "$pcb" && "$wine_run" cmd /c "$(windows "$pcb/DOOR7.BAT")" </dev/null >"$root/console.txt" 2>&1) || true

fail=0
if [ "$(tr -d '\r' <"$root/door-record.txt" 2>/dev/null)" != ran ]; then
  echo "FAIL: the door did not run once after Korvanel; it recorded:"; cat "$root/door-record.txt" 2>/dev/null; fail=1
fi
"$wine_run" "$setup" list "$(windows "$pcb/KV")" --csv | tr -d '\r' >"$root/list.csv"
if ! grep -qx '7,Door 7,JOHN SMITH,1,.*,no' "$root/list.csv" || [ "$(grep -c ',0,,no$' "$root/list.csv")" != 6 ]; then
  echo "FAIL: door 7's use was not counted once:"; cat "$root/list.csv"; fail=1
fi
grep -q 'BACK AT THE BOARD' "$root/console.txt" || { echo "FAIL: the batch did not go back to the board:"; cat "$root/console.txt"; fail=1; }
[ -e "$pcb/KV/ERROR.LOG" ] && { echo "FAIL: Korvanel logged a failure:"; cat "$pcb/KV/ERROR.LOG"; fail=1; }
[ "$fail" = 0 ] && echo "the PCBoard batch runs Korvanel, then the door, then the board"
exit "$fail"
