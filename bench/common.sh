# What the benchmarks share, sourced by run.sh, dialects.sh and sync_cost.sh once they have
# set `here` (this folder) and `repo`: messages, the release programs and the floor program.

say() { printf '== %s\n' "$*" >&2; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }

# The build tree given (the script's first argument, if any), or build/bench built here with
# every program the benchmarks run, so that any of them can be given a tree another one made.
# Sets build, korvanel, setup and view.
bench_programs() {
  if [[ $# -ge 1 ]]; then
    build=$(realpath "$1")
  else
    build=$repo/build/bench
    say "building release programs into build/bench"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANEL_TESTS=OFF >/dev/null
    cmake --build "$build" -j8 --target korvanel korvanel-setup korvanel-view >/dev/null
  fi
  korvanel=$build/korvanel
  setup=$build/tools/setup/korvanel-setup
  view=$build/tools/view/korvanel-view
}

# Each program named must be there to run.
bench_need() {
  local program
  for program in "$@"; do
    [[ -x $program ]] || die "not an executable: $program"
  done
}

# The floor program at $1, linked statically like the release programs (loading shared
# libraries is not I/O a run needs); without a static C library, dynamically. Sets floor_link.
bench_floor() {
  floor_link=static
  g++ -std=c++20 -O2 -Wall -Wextra -static -o "$1" "$here/floor.cpp" 2>/dev/null || {
    floor_link=dynamic
    g++ -std=c++20 -O2 -Wall -Wextra -o "$1" "$here/floor.cpp"
  }
}
