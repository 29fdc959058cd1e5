#!/usr/bin/env bash
# korvanel.exe under Wine against the Linux korvanel, each on its own copy of a board, at
# the same frozen clock: the same redirected standard output and the same files, byte for
# byte.
#   compare_boards.sh boards LINUX_KORVANEL KORVANEL_EXE WINE_RUN EXAMPLES_DIR WORK_DIR CLOCK_PROBE_EXE
#   compare_boards.sh nodes  LINUX_KORVANEL KORVANEL_EXE WINE_RUN EXAMPLES_DIR WORK_DIR CLOCK_PROBE_EXE
# "nodes" starts several korvanel.exe at once on one board: no use may be lost (the
# database ends as after the same runs one by one) and the menu must be one whole pass.
set -euo pipefail
mode=$1 linux=$2 exe=$3 wine_run=$4 examples=$5 work=$6 probe=$7
command -v faketime >/dev/null || { echo "SKIP: faketime is not installed"; exit 77; }
export TZ=UTC
export WINEPREFIX="${WINEPREFIX:-$work/wine}" WINEDEBUG=-all
clock='2024-03-05 14:07:09'
rm -rf "$work/$mode" && mkdir -p "$work/$mode"
cd "$work/$mode"
# The wineserver must run on the real clock before anything starts under faketime.
"$wine_run" cmd /c exit >/dev/null 2>&1 || true
wineserver -p60 </dev/null >/dev/null 2>&1 || true
# A faketime wrapper refuses to start where a killed one of the same process id left its
# semaphore behind: each run clears those of its own id first, then becomes the wrapper.
frozen() {
  sh -c 'rm -f /dev/shm/sem.faketime_sem_$$ /dev/shm/faketime_shm_$$; exec faketime -f "$0" "$@"' "$clock" "$@"
}

# The comparison needs the frozen clock inside the Windows program. libfaketime reaches the
# 64-bit Wine; Debian's 32-bit Wine reads the clock through the 64-bit-time_t entry points,
# which libfaketime does not replace, so an i686 build may run on the real clock.
expected=$(date -u -d "$clock" +%s)
seen=$(frozen "$wine_run" "$probe" | tr -d '\r')
if ! [[ $seen =~ ^[0-9]+$ ]]; then
  echo "FAIL: $(basename "$probe") under Wine and faketime printed no clock: '$seen'"; exit 1
fi
if [[ $seen != "$expected" ]]; then
  echo "SKIP: faketime does not reach the clock of $(basename "$probe") under Wine (it reads $seen, not $expected)"
  exit 77
fi

failures=0
same_tree() {  # $1 $2: two board copies, every file compared
  local a=$1 b=$2
  if ! diff <(cd "$a" && find . -type f | sort) <(cd "$b" && find . -type f | sort) >/dev/null; then
    echo "FAIL: $a and $b hold different files"; diff <(cd "$a" && find . | sort) <(cd "$b" && find . | sort) || true
    return 1
  fi
  local f status=0
  while read -r f; do
    cmp "$a/$f" "$b/$f" || status=1
  done < <(cd "$a" && find . -type f | sort)
  return $status
}

# One call on a board: "BOARD DOOR CALLERFILE", both programs, outputs and trees compared.
call() {
  local board=$1 door=$2 caller=$3 name=$1-$2-$3
  mkdir "$name"
  cp -r "$examples/$board" "$name/lin"
  cp -r "$examples/$board" "$name/win"
  local lin_status=0 win_status=0
  (cd "$name/lin" && frozen "$linux" "$door" . "$caller" >../lin.out 2>../lin.err) || lin_status=$?
  (cd "$name/win" && frozen "$wine_run" "$exe" "$door" . "$caller" >../win.out 2>../win.err) || win_status=$?
  if [[ $lin_status != "$win_status" ]]; then
    echo "FAIL: $name: exit status $lin_status on Linux, $win_status on Windows"; failures=$((failures + 1)); return
  fi
  if ! cmp "$name/lin.out" "$name/win.out"; then
    echo "FAIL: $name: standard output differs"; failures=$((failures + 1)); return
  fi
  if ! same_tree "$name/lin" "$name/win"; then
    echo "FAIL: $name: the board's files differ"; failures=$((failures + 1)); return
  fi
  echo "ok: $name (exit $lin_status, $(wc -c <"$name/lin.out") bytes of output)"
}

if [[ $mode == boards ]]; then
  # Every example board as its run-example target calls it (examples/boards.txt), then a few
  # other doors, the last of a page, and a failure.
  while read -r _ board door caller _; do
    call "$board" "$door" "$caller"
  done < <(grep -v '^#' "$examples/boards.txt")
  call pcboard 2 PCBOARD.SYS
  call wildcat 3 USERINFO.DAT
  call wildcat 1 USERINFO.DAT
  call ansi 3 door32.sys
  call synchronet 19 DOOR.SYS
  call wwiv 3 chain.txt
  call pcboard 7 NOSUCH.SYS  # a failure: ERROR.LOG and the failure screen
else
  nodes=6
  cp -r "$examples/pcboard" one-by-one
  declare -a menus=()
  for ((i = 1; i <= nodes; i++)); do
    (cd one-by-one && frozen "$linux" 7 . PCBOARD.SYS >/dev/null)
    cp one-by-one/DOORS.MNU "menu.$i"
  done
  cp -r "$examples/pcboard" together
  pids=()
  for ((i = 1; i <= nodes; i++)); do
    (cd together && frozen "$wine_run" "$exe" 7 . PCBOARD.SYS >"../node.$i.out" 2>&1) &
    pids+=($!)
  done
  for ((i = 1; i <= nodes; i++)); do
    status=0
    wait "${pids[i - 1]}" || status=$?
    if [[ $status != 0 ]]; then
      echo "FAIL: node $i ended with status $status:"; cat "node.$i.out"; failures=$((failures + 1))
    fi
  done
  if ! cmp one-by-one/KORVANEL.DAT together/KORVANEL.DAT; then
    echo "FAIL: the database of $nodes nodes at once differs from $nodes runs one by one: a use was lost"
    failures=$((failures + 1))
  fi
  whole=0
  for ((i = 1; i <= nodes; i++)); do cmp -s "menu.$i" together/DOORS.MNU && whole=1; done
  if [[ $whole != 1 ]]; then
    echo "FAIL: the menu is no whole pass of any of the runs"; failures=$((failures + 1))
  fi
  [[ ! -e together/DOORS.MNU.KVTMP ]] || { echo "FAIL: a temporary menu was left behind"; failures=$((failures + 1)); }
  echo "ok: $nodes nodes at once ($failures failures)"
fi
exit $((failures > 0))
