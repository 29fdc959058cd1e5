#!/usr/bin/env bash
# The README's test command: the four test workflows (plain; ASan+UBSan with the fuzz
# targets; the 64- and 32-bit Windows programs under Wine), each building its own tree, all at
# once. Each one's output goes to build/<workflow>.log; as each ends its result and wall time
# are printed, and the failed tests of one that failed. Exits non-zero if any failed.
#   tests/run-all.sh [workflow...]      (default: test sanitize windows windows-i686)
set -u
cd "$(dirname "$0")/.."
workflows=("$@")
[ ${#workflows[@]} -gt 0 ] || workflows=(test sanitize windows windows-i686)
mkdir -p build

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(seconds)" 'BEGIN { s = b - a; printf "%dm%04.1fs", s / 60, s - 60 * int(s / 60) }'; }

run() {
  local workflow=$1 log=build/$1.log started
  started=$(seconds)
  if cmake --workflow --preset "$workflow" >"$log" 2>&1; then
    printf '%-13s passed in %s  (%s)\n' "$workflow" "$(elapsed "$started")" "$log"
  else
    printf '%-13s FAILED after %s  (%s)\n' "$workflow" "$(elapsed "$started")" "$log"
    # CTest's list of failed tests, or else the end of the log (a build or configure error).
    if grep -q 'The following tests FAILED' "$log"; then
      sed -n '/The following tests FAILED/,$p' "$log" | sed 's/^/    /'
    else
      tail -n 30 "$log" | sed 's/^/    /'
    fi
    return 1
  fi
}

started=$(seconds)
pids=()
for workflow in "${workflows[@]}"; do
  run "$workflow" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
if [ $status -eq 0 ]; then
  echo "all passed in $(elapsed "$started")"
else
  echo "FAILED after $(elapsed "$started")"
fi
exit $status
