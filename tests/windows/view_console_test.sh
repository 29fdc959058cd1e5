#!/usr/bin/env bash
# korvanel-view.exe in Wine's console, shown in a real terminal (tmux): the screen must be the
# one its own redirected bytes (UTF-8 and colour escapes, as on Linux) give on that terminal.
# A Windows console shows neither UTF-8 bytes nor escapes as such, so this is where the
# program's console text (code page glyphs, colours as console attributes) shows.
#   view_console_test.sh KORVANEL_EXE VIEW_EXE WINE_RUN EXAMPLES_DIR
set -euo pipefail
korvanel=$1 view=$2 wine_run=$3 examples=$4
. "$(dirname "$0")/console_panes.sh" kvview tmux wine wineserver
sockets=(kvview-$$-bytes kvview-$$-console)

cp -r "$examples/pcboard" "$work/board"
cp "$view" "$work/board/KORVANEL-VIEW.EXE"
cd "$work/board"
"$wine_run" "$korvanel" 7 . PCBOARD.SYS >/dev/null
"$wine_run" "$view" DOORS.MNU --page 1 >"$work/view.out"
printf '@echo off\r\nKORVANEL-VIEW.EXE DOORS.MNU --page 1\r\necho done\r\n' >RUN.BAT
wineserver -p60 </dev/null >/dev/null 2>&1 || true

tmux -L "${sockets[0]}" -f /dev/null new-session -d -x 100 -y 30 -s screen "cat '$work/view.out'; echo done; sleep 120"
tmux -L "${sockets[1]}" -f /dev/null new-session -d -x 100 -y 30 -s screen \
  "cd '$work/board' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 wine cmd /c RUN.BAT; sleep 120"
for socket in "${sockets[@]}"; do
  for _ in $(seq 1 600); do
    tmux -L "$socket" capture-pane -p -t screen | grep -qx done && break
    sleep 0.1
  done
  # Wine's console sends only the changes from the light grey on black it takes the terminal
  # to start in, so the viewer's explicit black background (and its return to the default
  # one) is the one difference.
  tmux -L "$socket" capture-pane -e -p -t screen | sed 's/;40m/m/g; s/\x1b\[40m//g; s/\x1b\[49m//g' >"$work/$socket.screen"
done
if ! grep -q $'\u2502' "$work/${sockets[0]}.screen"; then
  echo "FAIL: the redirected output shows no box line:"; cat "$work/${sockets[0]}.screen"; exit 1
fi
if ! diff -u "$work/${sockets[0]}.screen" "$work/${sockets[1]}.screen"; then
  echo "FAIL: korvanel-view.exe in Wine's console shows another screen than its own bytes on a terminal"
  exit 1
fi
echo "korvanel-view.exe's console screen matches"
