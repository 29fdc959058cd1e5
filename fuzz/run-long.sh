#!/bin/sh
# Runs every fuzz target at once for SECONDS each (default 600), each on a corpus of its own
# seeded from fuzz/corpus/<target>, then prints how many inputs each one ran and what it found.
#
#   fuzz/run-long.sh [SECONDS]
#
# The targets are built first (clang, in build/fuzz, or in $KORVANEL_FUZZ_BUILD). Corpora,
# logs and findings stay under <build>/long/<target>/; a second run goes on from the corpus
# the first one left. Exits 1 when any target found something.
set -eu

seconds=${1:-600}
case $seconds in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$fuzz_dir")
build=${KORVANEL_FUZZ_BUILD:-$root/build/fuzz}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVANEL_FUZZ=ON -DKORVANEL_TESTS=OFF -DKORVANEL_TOOLS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

targets=
for binary in "$build"/fuzz/fuzz_*; do
  [ -x "$binary" ] || continue
  targets="$targets ${binary##*/fuzz_}"
done
[ -n "$targets" ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 2; }

echo "running$targets for $seconds s each"
for target in $targets; do
  work=$build/long/$target
  mkdir -p "$work/corpus" "$work/findings"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/findings/" \
    "$work/corpus" "$fuzz_dir/corpus/$target" >"$work/log" 2>&1 &
done
wait

found=0
printf '%-14s %14s %8s  %s\n' target executions corpus findings
for target in $targets; do
  work=$build/long/$target
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  units=$(find "$work/corpus" -type f | wc -l)
  findings=$(find "$work/findings" -type f | wc -l)
  [ "$findings" -eq 0 ] || found=1
  printf '%-14s %14s %8s  %s\n' "$target" "${runs:-?}" "$units" \
    "$( [ "$findings" -eq 0 ] && echo none || echo "$findings in $work/findings (log: $work/log)")"
done
exit $found
