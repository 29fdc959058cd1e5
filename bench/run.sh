#!/usr/bin/env bash
# Whole-run benchmark of korvanel and its tools, every goal printed next to its figure.
#
#   bench/run.sh [BUILD_DIR]
#
# Without an argument it builds release programs into build/bench first; BUILD_DIR is a
# build tree that holds korvanel, tools/setup/korvanel-setup and tools/view/korvanel-view.
# For each size it makes a PCBoard board (KORVANEL.CFG with colour macros, PCBOARD.SYS,
# KORVANEL.DAT) in a program directory BENCH_DEPTH levels deep, spelled in capitals as on
# disk, and runs korvanel from the work directory with the console redirected to /dev/null:
#   system calls     strace -f -c (total), korvanel and floor, at every depth 1 to 8
#   instructions     valgrind --tool=callgrind (total Ir)
#   peak memory      /usr/bin/time -v (maximum resident set size)
#   wall time        hyperfine, korvanel and bench/floor.cpp alternating
# Then, on the largest board: korvanel on a terminal (tmux, 80x25) against redirected, the
# spinner as the terminal shows it during a run made to last past 100 ms (strace delays
# every disk read and write by 60 ms), korvanel-view and korvanel-setup list.
# It prints a table and the goals, and writes them as Markdown to bench/RESULTS.md.
#
# Settings (environment): BENCH_SIZES ("1 20 100 1000 9999"), BENCH_DEPTH (4),
# BENCH_DEPTHS ("1 2 3 4 5 6 7 8", for the system calls), BENCH_ROUNDS (10 alternating
# blocks per size), BENCH_RUNS (30 runs per block), BENCH_WARMUP (5 warm-up runs per block),
# BENCH_WORK (work directory; default: a new one under ${TMPDIR:-/tmp}, kept afterwards).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
sizes=${BENCH_SIZES:-"1 20 100 1000 9999"}
depth=${BENCH_DEPTH:-4}
depths=${BENCH_DEPTHS:-"1 2 3 4 5 6 7 8"}
rounds=${BENCH_ROUNDS:-10}
runs=${BENCH_RUNS:-30}
warmup=${BENCH_WARMUP:-5}
used_door=1  # the door every run records; it starts at popularity 0

source "$here/common.sh"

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
need tmux tmux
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
bench_programs "$@"
bench_need "$korvanel" "$setup" "$view"

work=${BENCH_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/korvanel-bench.XXXXXX")}
mkdir -p "$work"
work=$(realpath "$work")
# hyperfine takes each command as one line of words: no blanks in the paths.
[[ $work != *[[:space:]]* && $build != *[[:space:]]* ]] ||
  die "the work directory and the build directory must hold no blanks (set BENCH_WORK)"
say "work directory: $work"
# Every run starts in the work directory and names its program directory from there, so
# the path it gets (upper-cased, as every command line is) is spelled as on disk.
cd "$work"

# Without a static C library the floor is linked dynamically, and the results say so.
floor=$work/floor
bench_floor "$floor"

revision=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [[ $revision != unknown ]] && ! git -C "$repo" diff --quiet HEAD -- src tools 2>/dev/null; then
  revision="$revision with uncommitted changes in src/ or tools/"
fi
cpu=$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | cut -d: -f2- | sed 's/^ *//' || true)
{
  echo "sizes=$sizes"
  echo "depth=$depth"
  echo "depths=$depths"
  echo "rounds=$rounds"
  echo "runs=$runs"
  echo "warmup=$warmup"
  echo "build=$build"
  echo "revision=$revision"
  echo "date=$(date '+%Y-%m-%d %H:%M')"
  echo "cores=$(nproc)"
  echo "floor_link=$floor_link"
  echo "machine=${cpu:-unknown CPU}, $(nproc) cores, Linux $(uname -r)"
  echo "load_start=$(cut -d' ' -f1-3 /proc/loadavg)"
} >"$work/meta"

# --- boards ------------------------------------------------------------------------------
program_dir() {  # program_dir SIZE DEPTH: the program directory, relative to the work directory
  local path="B$1D$2" level
  for ((level = 2; level <= $2; level++)); do path+="/L$level"; done
  printf '%s' "$path"
}
restore() { cp "$1/pristine.dat" "$1/KORVANEL.DAT"; }
korvanel_args() { printf '%s\n' "$korvanel" "$used_door" "$1" "$1/PCBOARD.SYS"; }
floor_args() {  # floor_args DIR MENUBYTES
  printf '%s\n' "$floor" "$1/KORVANEL.CFG" "$1/PCBOARD.SYS" "$1/KORVANEL.DAT" "$((used_door + 1))" \
    "$work/$1/DOORS.MNU" "$2"
}

check_run() {  # check_run DIR [MENU]: one plain run that must succeed and write DIR/MENU (DOORS.MNU)
  local d=$1 menu=${2:-DOORS.MNU} status=0
  restore "$d"
  rm -f "$d/ERROR.LOG"
  "$korvanel" "$used_door" "$d" "$d/PCBOARD.SYS" >"$d/console.txt" 2>&1 || status=$?
  if [[ $status -ne 0 || -e $d/ERROR.LOG ]] || ! grep -q 'Done\.' "$d/console.txt" ||
     [[ $(head -c 5 "$d/$menu" 2>/dev/null) != "@CLS@" ]]; then
    cat "$d/console.txt" >&2
    [[ -e $d/ERROR.LOG ]] && cat "$d/ERROR.LOG" >&2
    die "korvanel did not complete a run on $d (exit status $status)"
  fi
}

syscalls() {  # syscalls OUTFILE COMMAND...: total system calls of one run
  local out=$1
  shift
  strace -f -c -o "$out.strace" "$@" >/dev/null 2>&1
  python3 "$here/helper.py" strace "$out.strace" >"$out"
}

for n in $sizes; do
  s=$work/s$n
  mkdir -p "$s"
  say "$n doors: boards at depths $depths"
  for k in $depths $depth; do
    d=$(program_dir "$n" "$k")
    [[ -e $d/pristine.dat ]] && continue
    python3 "$here/helper.py" board "$d" "$n"
    check_run "$d"
  done
  d=$(program_dir "$n" "$depth")
  cp "$d/listed" "$s/listed"
  stat -c %s "$d/DOORS.MNU" >"$s/menu_bytes"
  stat -c %s "$d/pristine.dat" >"$s/db_bytes"
  menu_bytes=$(<"$s/menu_bytes")
  mapfile -t run_k < <(korvanel_args "$d")
  mapfile -t run_f < <(floor_args "$d" "$menu_bytes")

  say "$n doors: strace at depths $depths"
  for k in $depths; do
    dk=$(program_dir "$n" "$k")
    restore "$dk"
    mapfile -t k_args < <(korvanel_args "$dk")
    syscalls "$s/syscalls-$k" "${k_args[@]}"
    restore "$dk"
    mapfile -t f_args < <(floor_args "$dk" "$menu_bytes")
    syscalls "$s/floor_syscalls-$k" "${f_args[@]}"
    check_run "$dk"
  done
  restore "$d"
  syscalls "$s/syscalls" "${run_k[@]}"
  restore "$d"
  syscalls "$s/floor_syscalls" "${run_f[@]}"
  check_run "$d"

  say "$n doors: callgrind"
  restore "$d"
  valgrind --tool=callgrind --callgrind-out-file="$s/callgrind.out" "${run_k[@]}" \
    >/dev/null 2>"$s/callgrind.log"
  python3 "$here/helper.py" callgrind "$s/callgrind.out" >"$s/ir"

  say "$n doors: peak memory"
  peak=0 floor_peak=0
  for _ in 1 2 3; do
    restore "$d"
    /usr/bin/time -v -o "$s/time.txt" "${run_k[@]}" >/dev/null 2>&1
    r=$(python3 "$here/helper.py" rss "$s/time.txt"); ((r > peak)) && peak=$r
    restore "$d"
    /usr/bin/time -v -o "$s/time-floor.txt" "${run_f[@]}" >/dev/null 2>&1
    r=$(python3 "$here/helper.py" rss "$s/time-floor.txt"); ((r > floor_peak)) && floor_peak=$r
  done
  echo "$peak" >"$s/rss_kib"
  echo "$floor_peak" >"$s/floor_rss_kib"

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
    --export-json "$s/hyperfine.json" "${args[@]}" >"$s/hyperfine.txt" 2>&1 ||
    { cat "$s/hyperfine.txt" >&2; die "hyperfine failed at $n doors"; }
  check_run "$d"
done

small=$(printf '%s\n' $sizes | sort -n | head -1)
big=$(printf '%s\n' $sizes | sort -n | tail -1)
d=$(program_dir "$big" "$depth")
mapfile -t run_k < <(korvanel_args "$d")

# --- a board spelled in lower case, as Linux boards are: DIR/srv/bbs/kv, its menu doors.mnu ----
lower=$work/srv/bbs/kv
say "a board in lower case on disk: $lower, its menu doors.mnu, $small door(s)"
if [[ ! -e $lower/pristine.dat ]]; then python3 "$here/helper.py" board "$lower" "$small" 1 doors.mnu; fi
check_run "$lower" doors.mnu
restore "$lower"
syscalls "$work/lower_syscalls" "$korvanel" "$used_door" "$lower" "$lower/PCBOARD.SYS"
restore "$lower"
syscalls "$work/lower_floor_syscalls" "$floor" "$lower/KORVANEL.CFG" "$lower/PCBOARD.SYS" "$lower/KORVANEL.DAT" \
  "$((used_door + 1))" "$lower/doors.mnu" "$(stat -c %s "$lower/doors.mnu")"
check_run "$lower" doors.mnu
echo "$lower" >"$work/lower_path"

# --- the database's second opening ---------------------------------------------------------
say "the database's second opening, $big doors"
restore "$d"
strace -f -o "$work/strace-full.txt" "${run_k[@]}" >/dev/null 2>&1
python3 "$here/helper.py" second-open "$work/strace-full.txt" >"$work/second_open.json"

# --- a terminal: tmux 80x25 --------------------------------------------------------------
term=$work/terminal
mkdir -p "$term"
socket=kvbench-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT
say "$big doors on a terminal (tmux 80x25) and redirected, alternating"
{
  echo "set -e"
  echo "cd '$work'"
  for ((r = 0; r < rounds; r++)); do
    for where in terminal redirected; do
      output=inherit
      [[ $where == redirected ]] && output=null
      echo "hyperfine -N --style none --output=$output --warmup $warmup --runs $runs" \
        "--prepare 'cp $d/pristine.dat $d/KORVANEL.DAT'" \
        "--export-json '$term/$where-$r.json' -n $where '${run_k[*]}' >/dev/null 2>>'$term/hyperfine.log'"
    done
  done
  echo "echo done >'$term/timing-status'"
} >"$term/timing.sh"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s bench \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 bash '$term/timing.sh' || echo failed >'$term/timing-status'; sleep 600"
for _ in $(seq 1 3000); do
  [[ -s $term/timing-status ]] && break
  sleep 0.2
done
[[ $(cat "$term/timing-status" 2>/dev/null) == done ]] ||
  { cat "$term/hyperfine.log" >&2 || true; die "the terminal timing runs did not finish"; }
tmux -L "$socket" kill-server 2>/dev/null || true

say "$big doors on a terminal, every disk read and write 60 ms late: the spinner as the screen shows it"
# A slow disk, played by strace: each pread and pwrite returns 60 ms late, so the run lasts
# well past 100 ms while the menu pass ticks at full speed between them.
restore "$d"
rm -f "$term/go" "$term/slow.json" "$term/bytes"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s watch \
  "cd '$work' && while [ ! -e '$term/go' ]; do sleep 0.01; done && env LANG=C.UTF-8 LC_ALL=C.UTF-8 \
   python3 '$here/helper.py' timed '$term/slow.json' strace -o /dev/null -e trace=pread64,pwrite64 \
   -e inject=pread64,pwrite64:delay_exit=60000 ${run_k[*]}; sleep 600"
tmux -L "$socket" pipe-pane -o -t watch "cat >>'$term/bytes'"
touch "$term/go"
python3 "$here/helper.py" spinner-watch "$socket" watch "$term/slow.json" >"$term/spinner.json"
tmux -L "$socket" kill-server 2>/dev/null || true
restore "$d"
"${run_k[@]}" >"$term/redirected-bytes"

# --- the tools -----------------------------------------------------------------------------
say "korvanel-view and korvanel-setup list, $big doors"
check_run "$d"
menu=$d/DOORS.MNU
hyperfine -N --style basic --warmup "$warmup" --runs "$((runs * 2))" \
  -n view "$view $menu" -n view-page-2 "$view $menu --page 2" -n setup-list "$setup list $d" \
  --export-json "$work/tools.json" >"$work/tools-hyperfine.txt" 2>&1 ||
  { cat "$work/tools-hyperfine.txt" >&2; die "hyperfine failed on the tools"; }
for tool in view view-page-2 setup-list; do
  peak=0
  case $tool in
    view) cmd=("$view" "$menu") ;;
    view-page-2) cmd=("$view" "$menu" --page 2) ;;
    setup-list) cmd=("$setup" list "$d") ;;
  esac
  for _ in 1 2 3; do
    /usr/bin/time -v -o "$work/time-$tool.txt" "${cmd[@]}" >/dev/null 2>&1
    r=$(python3 "$here/helper.py" rss "$work/time-$tool.txt"); ((r > peak)) && peak=$r
  done
  echo "$peak" >"$work/rss-$tool"
done

# --- where the instructions go -------------------------------------------------------------
python3 "$here/helper.py" strace-diff "$work/s$small/syscalls.strace" "$work/s$big/syscalls.strace" >"$work/strace-diff"
callgrind_annotate --inclusive=no "$work/s$big/callgrind.out" >"$work/annotate.txt" 2>/dev/null || true
callgrind_annotate --inclusive=yes "$work/s$big/callgrind.out" >"$work/annotate-inclusive.txt" 2>/dev/null || true
echo "load_end=$(cut -d' ' -f1-3 /proc/loadavg)" >>"$work/meta"

python3 "$here/helper.py" report "$work" "$here/RESULTS.md"
say "profiles: $work/s$big/callgrind.out (callgrind_annotate), raw outputs under $work"
