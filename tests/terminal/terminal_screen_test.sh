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

bash "$(dirname "$0")/make_screen_board.sh" "$board"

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
