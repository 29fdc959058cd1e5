#!/bin/sh
# Runs a Windows program of the build under Wine: headless, quiet, in a prefix of its own
# (made on first use, by one process while the others wait).
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/korvanel-wine-$(id -u)}"
# Debian's 64-bit Wine without its 32-bit loader "runs" an i686 program by printing nothing
# and ending with status 0, so a test could pass without anything having run.
if [ -f "$1" ] && [ -x /usr/lib/wine/wine64 ] && [ ! -x /usr/lib/wine/wine ]; then
  pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  if [ -n "$pe" ] && [ "$(od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' ')" = 014c ]; then
    echo "wine-run.sh: $1 is a 32-bit program, and this Wine has no 32-bit loader (install wine32:i386)" >&2
    exit 1
  fi
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  flock -o "$WINEPREFIX/.making" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1'
fi
# A wineserver started under faketime hangs: under faketime (FAKETIME set) the caller has
# started one on the real clock already. It stays a minute, so runs do not each start one.
if [ -z "${FAKETIME:-}" ]; then
  wineserver -p60 </dev/null >/dev/null 2>&1 || true
fi
# Wine starts its services on the first run of a server, and they keep every descriptor
# of that run open until the server ends: a caller reading the program's output through a
# pipe would wait for them. The program writes into files instead, copied out when it ends.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# Under faketime the processes share one clock through a semaphore laid out for the 64-bit
# C library, and a 32-bit Wine loader that is handed one waits on it for ever. Debian's wine
# is a shell script that would make one and hand it on: where the 32-bit loader is there, it
# is started here, without the semaphore, and makes its own (the clock is in FAKETIME).
wine=wine
if [ -n "${FAKETIME_SHARED:-}" ] && [ -x /usr/lib/wine/wine ]; then
  unset FAKETIME_SHARED
  wine=/usr/lib/wine/wine
fi
"$wine" "$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
exit $status
