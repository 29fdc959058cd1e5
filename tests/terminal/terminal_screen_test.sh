#!/usr/bin/env bash
# Runs korvanel in a real 80x25 terminal (tmux) on a small board and compares the final
# screen, text and colours, with the one a sysop should see.
set -euo pipefail
korvanel=$1
expected=$2
for tool in tmux python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

board=$(mktemp -d /tmp/kvterm-XXXXXX)
socket=kvterm-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"; rm -rf "$board"' EXIT

printf 'PCB\r\nDOORS.MNU\r\n\r\n@X09\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0F\r\n@X0B\r\n@X0A\r\n@X0D\r\n@X0C\r\n@X0C\r\n' >"$board/KORVANEL.CFG"
python3 - "$board" <<'PY'
import struct, sys
board = sys.argv[1]
def slot(text): return struct.pack('<H', len(text)) + text + b'\0' * (54 - len(text))
data = slot(bytes([0, 6]) + b'KORVANEL.DAT')
for door in range(1, 6):
    data += slot(('Door %d' % door).ljust(25).encode() + b' ' * 22 + bytes(7))
open(board + '/KORVANEL.DAT', 'wb').write(data)
caller = bytearray(144); caller[84:106] = b'JOHN SMITH'.ljust(22)
open(board + '/PCBOARD.SYS', 'wb').write(caller)
PY

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s screen \
  "cd '$board' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$korvanel' 3 '$board' '$board/PCBOARD.SYS'; s=\$?; printf 'prompt\$ '; echo \$s >'$board/status'; sleep 30"
for _ in $(seq 1 100); do
  [ -s "$board/status" ] && break
  sleep 0.1
done
[ "$(cat "$board/status")" = 0 ] || { echo "korvanel exited with $(cat "$board/status")"; exit 1; }
tmux -L "$socket" capture-pane -e -p -t screen >"$board/pane"
head -n 13 "$board/pane" >"$board/screen"
if ! diff -u "$expected" "$board/screen"; then
  echo "FAIL: the terminal screen differs from $expected"
  exit 1
fi
# What the shell prints after the run comes in the terminal's own colours, not Korvanel's.
# (Captured alone, the line shows its attributes from the default, not from the line above.)
prompt=$(tmux -L "$socket" capture-pane -e -p -S 13 -E 13 -t screen)
if [ "$prompt" != 'prompt$' ]; then
  echo "FAIL: the line after the run is $(printf '%q' "$prompt"), not the shell's plain 'prompt\$'"
  exit 1
fi
echo "terminal screen matches"
