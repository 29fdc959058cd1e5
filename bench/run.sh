#!/usr/bin/env bash
# Whole-run benchmark of korvanel on door databases of 1, 100, 1000 and 9999 doors.
#
#   bench/run.sh [KORVANEL_BINARY]
#
# Without an argument it builds a release korvanel into build/bench first. For each size
# it makes a PCBoard board (KORVANEL.CFG with colour macros, PCBOARD.SYS, KORVANEL.DAT)
# and measures whole runs with the console redirected to /dev/null:
#   system calls     strace -f -c (total)
#   instructions     valgrind --tool=callgrind (total Ir)
#   peak memory      /usr/bin/time -v (maximum resident set size)
#   wall time        hyperfine, korvanel and bench/floor.cpp alternating
# It prints a table and writes it as Markdown to bench/RESULTS.md.
#
# Settings (environment): BENCH_SIZES ("1 100 1000 9999"), BENCH_ROUNDS (10 alternating
# blocks per size), BENCH_RUNS (30 runs per block), BENCH_WARMUP (5 warm-up runs per block),
# BENCH_WORK (work directory; default: a new one under ${TMPDIR:-/tmp}, kept afterwards).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
sizes=${BENCH_SIZES:-"1 100 1000 9999"}
rounds=${BENCH_ROUNDS:-10}
runs=${BENCH_RUNS:-30}
warmup=${BENCH_WARMUP:-5}
used_door=1  # the door every run records; it starts at popularity 0

say() { printf '== %s\n' "$*" >&2; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }

# --- tools -------------------------------------------------------------------------------
missing=()
need() {  # need COMMAND DEBIAN-PACKAGE
  command -v "$1" >/dev/null 2>&1 || missing+=("$1 (Debian package $2)")
}
need python3 python3
need g++ g++
need hyperfine hyperfine
need strace strace
need valgrind valgrind
need callgrind_annotate valgrind
if [[ ! -x /usr/bin/time ]] || ! /usr/bin/time -v true >/dev/null 2>&1; then
  missing+=("/usr/bin/time with -v (Debian package time)")
fi
if [[ $# -eq 0 ]]; then need cmake cmake; fi
if [[ ${#missing[@]} -gt 0 ]]; then
  printf 'bench: missing tools, install them and run again:\n' >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

# --- binaries ----------------------------------------------------------------------------
if [[ $# -ge 1 ]]; then
  korvanel=$(realpath "$1")
  [[ -x $korvanel ]] || die "not an executable: $1"
else
  say "building release korvanel into build/bench"
  cmake -S "$repo" -B "$repo/build/bench" -DCMAKE_BUILD_TYPE=Release -DKORVANEL_TESTS=OFF >/dev/null
  cmake --build "$repo/build/bench" -j8 --target korvanel >/dev/null
  korvanel=$repo/build/bench/korvanel
fi

work=${BENCH_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/korvanel-bench.XXXXXX")}
mkdir -p "$work"
work=$(realpath "$work")
# hyperfine takes each command as one line of words: no blanks in the paths.
[[ $work != *[[:space:]]* && $korvanel != *[[:space:]]* ]] ||
  die "the work directory and the korvanel path must hold no blanks (set BENCH_WORK)"
say "work directory: $work"

floor=$work/floor
g++ -std=c++20 -O2 -Wall -Wextra -o "$floor" "$here/floor.cpp"

revision=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [[ $revision != unknown ]] && ! git -C "$repo" diff --quiet HEAD -- src 2>/dev/null; then
  revision="$revision with uncommitted changes in src/"
fi
cpu=$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | cut -d: -f2- | sed 's/^ *//' || true)
{
  echo "sizes=$sizes"
  echo "rounds=$rounds"
  echo "runs=$runs"
  echo "warmup=$warmup"
  echo "binary=$korvanel"
  echo "revision=$revision"
  echo "date=$(date '+%Y-%m-%d %H:%M')"
  echo "machine=${cpu:-unknown CPU}, $(nproc) cores, Linux $(uname -r)"
} >"$work/meta"

# --- one run, checked --------------------------------------------------------------------
restore() { cp "$1/pristine.dat" "$1/KORVANEL.DAT"; }

check_run() {  # check_run DIR: one plain run that must succeed and write a menu
  local d=$1 status=0
  restore "$d"
  rm -f "$d/ERROR.LOG"
  "$korvanel" "$used_door" "$d" "$d/PCBOARD.SYS" >"$d/console.txt" 2>&1 || status=$?
  if [[ $status -ne 0 || -e $d/ERROR.LOG ]] || ! grep -q 'Done\.' "$d/console.txt" ||
     [[ $(head -c 5 "$d/DOORS.MNU" 2>/dev/null) != "@CLS@" ]]; then
    cat "$d/console.txt" >&2
    [[ -e $d/ERROR.LOG ]] && cat "$d/ERROR.LOG" >&2
    die "korvanel did not complete a run on $d (exit status $status)"
  fi
}

for n in $sizes; do
  d=$work/d$n
  say "$n doors: board"
  python3 "$here/helper.py" board "$d" "$n"
  check_run "$d"
  stat -c %s "$d/DOORS.MNU" >"$d/menu_bytes"
  stat -c %s "$d/pristine.dat" >"$d/db_bytes"
  menu_bytes=$(<"$d/menu_bytes")
  run_k=("$korvanel" "$used_door" "$d" "$d/PCBOARD.SYS")
  run_f=("$floor" "$d/KORVANEL.DAT" "$((used_door + 1))" "$d/DOORS.MNU" "$menu_bytes")

  say "$n doors: strace"
  restore "$d"
  strace -f -c -o "$d/strace.txt" "${run_k[@]}" >/dev/null 2>&1
  python3 "$here/helper.py" strace "$d/strace.txt" >"$d/syscalls"
  restore "$d"
  strace -f -c -o "$d/strace-floor.txt" "${run_f[@]}" >/dev/null 2>&1
  python3 "$here/helper.py" strace "$d/strace-floor.txt" >"$d/floor_syscalls"

  say "$n doors: callgrind"
  restore "$d"
  valgrind --tool=callgrind --callgrind-out-file="$d/callgrind.out" "${run_k[@]}" \
    >/dev/null 2>"$d/callgrind.log"
  python3 "$here/helper.py" callgrind "$d/callgrind.out" >"$d/ir"

  say "$n doors: peak memory"
  peak=0 floor_peak=0
  for _ in 1 2 3; do
    restore "$d"
    /usr/bin/time -v -o "$d/time.txt" "${run_k[@]}" >/dev/null 2>&1
    r=$(python3 "$here/helper.py" rss "$d/time.txt"); ((r > peak)) && peak=$r
    restore "$d"
    /usr/bin/time -v -o "$d/time-floor.txt" "${run_f[@]}" >/dev/null 2>&1
    r=$(python3 "$here/helper.py" rss "$d/time-floor.txt"); ((r > floor_peak)) && floor_peak=$r
  done
  echo "$peak" >"$d/rss_kib"
  echo "$floor_peak" >"$d/floor_rss_kib"

  say "$n doors: wall time, korvanel and floor alternating ($rounds blocks of $runs runs each)"
  # One hyperfine run holding both commands $rounds times, the order swapped every block;
  # every timing run starts from the same database.
  args=()
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then order=(k f); else order=(f k); fi
    for which in "${order[@]}"; do
      if [[ $which == k ]]; then
        args+=(-n "korvanel-$n" "${run_k[*]}")
      else
        args+=(-n "floor-$n" "${run_f[*]}")
      fi
    done
  done
  hyperfine -N --style basic --warmup "$warmup" --runs "$runs" \
    --prepare "cp $d/pristine.dat $d/KORVANEL.DAT" \
    --export-json "$work/hyperfine-$n.json" "${args[@]}" >"$d/hyperfine.txt" 2>&1 ||
    { cat "$d/hyperfine.txt" >&2; die "hyperfine failed at $n doors"; }
  restore "$d"
done

# --- where the instructions go, and which system calls grow ------------------------------
small=$(printf '%s\n' $sizes | sort -n | head -1)
big=$(printf '%s\n' $sizes | sort -n | tail -1)
python3 "$here/helper.py" strace-diff "$work/d$small/strace.txt" "$work/d$big/strace.txt" >"$work/strace-diff"
callgrind_annotate --inclusive=no "$work/d$big/callgrind.out" >"$work/annotate.txt" 2>/dev/null || true
callgrind_annotate --inclusive=yes "$work/d$big/callgrind.out" >"$work/annotate-inclusive.txt" 2>/dev/null || true

python3 "$here/helper.py" report "$work" "$here/RESULTS.md"
say "profiles: $work/d$big/callgrind.out (callgrind_annotate), raw outputs under $work"
