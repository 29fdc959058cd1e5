#!/usr/bin/env bash
# korvanel.exe in Wine's console, shown in a real 80x25 terminal (tmux) on a small board:
# the final screen, text and colours, must be the one the Linux program shows there, under
# the console code page Wine starts with and under others (the glyphs must not depend on it).
#   console_screen_test.sh KORVANEL_EXE WINE_RUN LINUX_EXPECTED_SCREEN
# Wine is started from the pane's shell with no display, so its console draws on the pane
# itself: console attributes become the terminal's colour escapes, cursor positions its
# cursor moves.
set -euo pipefail
exe=$1 wine_run=$2 expected_linux=$3
. "$(dirname "$0")/console_panes.sh" kvconsole tmux wine wineserver python3

# The prefix is made, and Wine's services started, here rather than in a pane: the first run
# of a prefix takes long, and the services would keep the pane's terminal open.
"$wine_run" cmd /c exit >/dev/null 2>&1 || { echo "FAIL: Wine does not run cmd in $WINEPREFIX"; exit 1; }
wineserver -p60 </dev/null >/dev/null 2>&1 || true

# Wine's console sends a terminal only the attribute changes from the light grey on black it
# takes the terminal to start in, so the black background Korvanel sets with its first colour
# stays the terminal's own: the Linux program's explicit "black background" escape is the one
# difference, outside Korvanel.
expected="$work/expected-screen.txt"
sed '0,/\x1b\[40m/s///' "$expected_linux" >"$expected"

make_board() {  # $1: the board directory
  local board=$1
  bash "$(dirname "$0")/../terminal/make_screen_board.sh" "$board"
  cp "$exe" "$board/KORVANEL.EXE"
}

failures=0
# One run in a fresh pane: $1 the console code page to set first, or "" for Wine's own.
screen_run() {
  local codepage=$1 name=cp-${1:-default}
  local board="$work/$name" socket="kvconsole-$$-$name"
  make_board "$board"
  # All in one console, through cmd: a screenful of numbers the clear at the start must wipe
  # (written by the console itself: Wine's console does not know what the terminal showed
  # before it, and redraws over it), then the run, then the line after it. That line is cmd's,
  # not the shell's: Wine's console resets the terminal's colours itself when it closes, so
  # only the console's own next output shows the colours the run left it in.
  {
    echo '@echo off'
    [[ -n $codepage ]] && echo "chcp $codepage >nul"
    echo 'for /l %%i in (1,1,40) do echo %%i'
    echo 'KORVANEL.EXE 3 . PCBOARD.SYS'
    echo 'if errorlevel 1 exit /b %errorlevel%'
    echo 'echo prompt'
  } | sed 's/$/\r/' >"$board/RUN.BAT"
  sockets+=("$socket")
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s screen \
    "cd '$board' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 wine cmd /c RUN.BAT; echo \$? >status; sleep 120"
  # Wine's console may still be writing to the pane when the status file is there: wait
  # for the line after the run too.
  local ended=""
  for _ in $(seq 1 600); do
    if [[ -s $board/status ]]; then
      [[ $(cat "$board/status") != 0 ]] && break
      [[ $(tmux -L "$socket" capture-pane -p -S 13 -E 13 -t screen) == prompt ]] && { ended=yes; break; }
    fi
    sleep 0.1
  done
  if [[ -s $board/status && $(cat "$board/status") != 0 ]]; then
    echo "FAIL: $name: korvanel.exe exited with $(cat "$board/status")"; failures=$((failures + 1)); return
  fi
  if [[ -z $ended ]]; then
    echo "FAIL: $name: korvanel.exe and the line after it did not come within 60 s; the pane:"
    tmux -L "$socket" capture-pane -p -t screen || true
    failures=$((failures + 1)); return
  fi
  tmux -L "$socket" capture-pane -e -p -t screen >"$board/pane"
  local prompt
  prompt=$(tmux -L "$socket" capture-pane -e -p -S 13 -E 13 -t screen)
  end_pane "$socket"
  # The rows below the line after the run stay blank.
  head -n 13 "$board/pane" >"$board/screen"
  tail -n +15 "$board/pane" | grep -v '^$' >>"$board/screen" || true
  if ! diff -u "$expected" "$board/screen"; then
    echo "FAIL: $name: the console screen differs from $expected_linux (less its black background escape)"
    failures=$((failures + 1)); return
  fi
  # What the console shows after the run comes in its own colours, not Korvanel's.
  # (Captured alone, the line shows its attributes from the default, not from the line above.)
  if [[ $prompt != prompt ]]; then
    echo "FAIL: $name: the line after the run is $(printf '%q' "$prompt"), not cmd's plain 'prompt'"
    failures=$((failures + 1)); return
  fi
  echo "ok: $name"
}

# Wine's own (437 here), a Western ANSI one whose bytes 0x80-0xFF are other letters, UTF-8.
for codepage in "" 1252 65001; do
  screen_run "$codepage"
done
if ((failures > 0)); then
  echo "FAIL: $failures of 3 console screens wrong"
  exit 1
fi
echo "console screens match"
