#!/bin/sh
# Runs a Windows program of the build under Wine: headless, quiet, in a prefix of its own
# (made on first use, by one process while the others wait).
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/korvanel-wine-$(id -u)}"
# Wine takes only a prefix of the user's own: a run as another user (a test's unprivileged
# run) gets one of its own beside it.
if [ -d "$WINEPREFIX" ] && [ ! -O "$WINEPREFIX" ]; then
  export WINEPREFIX="${TMPDIR:-/tmp}/korvanel-wine-$(id -u)"
fi
# The loader for the program's machine. Debian's wine script takes the 32-bit loader whenever
# it is installed, and that one starts a 64-bit program as a process of its own (start.exe):
# a signal to the run would no longer reach the program. So each program gets its own loader,
# in place. Without the 32-bit loader, Debian's Wine "runs" an i686 program by printing
# nothing and ending with status 0, so that is refused.
wine=wine
if [ -f "$1" ]; then
  pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  machine=$([ -n "$pe" ] && od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' ')
  if [ "$machine" = 8664 ] && [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
    export WINELOADER=/usr/lib/wine/wine64
  elif [ "$machine" = 014c ]; then
    if [ ! -x /usr/lib/wine/wine ]; then
      echo "wine-run.sh: $1 is a 32-bit program, and this Wine has no 32-bit loader (install wine32:i386)" >&2
      exit 1
    fi
    wine=/usr/lib/wine/wine
  fi
fi
mkdir -p "$WINEPREFIX"
# A wineserver started under faketime hangs, so the server, and the prefix when it is new, are
# made here on the real clock, out of faketime's reach. The server stays a minute, so runs do
# not each start one.
env -u LD_PRELOAD -u FAKETIME wineserver -p60 </dev/null >/dev/null 2>&1 || true
# The prefix is ready only once its first program has ended: Wine writes system.reg while it
# is still being made.
if [ ! -f "$WINEPREFIX/.ready" ]; then
  env -u LD_PRELOAD -u FAKETIME flock -o "$WINEPREFIX/.making" sh -c \
    '[ -f "$WINEPREFIX/.ready" ] || { wine cmd /c exit </dev/null >/dev/null 2>&1 && touch "$WINEPREFIX/.ready"; }'
fi
# Under faketime the processes share one clock through a semaphore laid out for the 64-bit
# C library, and the 32-bit loader waits on it for ever: it starts without the semaphore and
# makes its own (the clock itself is in FAKETIME).
if [ "$wine" = /usr/lib/wine/wine ]; then
  unset FAKETIME_SHARED
fi
# Now and then, with many programs starting at once, Wine fails to map the shared user data
# at its fixed address ("failed to map the shared user data: c0000018") and ends with 1: the
# address space is laid out at random, and the place is sometimes taken. Laid out without
# randomness, it is free.
fixed_layout=""
if command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_layout="setarch $(uname -m) -R"
fi
# Wine starts its services on the first run of a server, and they keep every descriptor
# of that run open until the server ends: a caller reading the program's output through a
# pipe would wait for them. Through a pipe, the program writes into files instead, copied out
# when it ends; a file, a device or a closed descriptor it is given as it is.
if [ ! -p /dev/stdout ] && [ ! -p /dev/stderr ]; then
  exec $fixed_layout "$wine" "$@"
fi
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
$fixed_layout "$wine" "$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
exit $status
