#!/usr/bin/env bash
# The README's test command: the four test workflows (plain; ASan+UBSan with the fuzz
# targets; the 64- and 32-bit Windows programs under Wine), each building its own tree, all at
# once. Each one's output goes to build/<workflow>.log; as each ends its result, wall time and
# processor time are printed, and the failed tests of one that failed. Exits non-zero if any failed.
#   tests/run-all.sh [workflow...]      (default: test sanitize windows windows-i686)
set -u
cd "$(dirname "$0")/.."
workflows=("$@")
[ ${#workflows[@]} -gt 0 ] || workflows=(test sanitize windows windows-i686)
mkdir -p build

seconds() { date +%s.%N; }
# Minutes and seconds of a number of seconds.
minutes() { awk -v s="$1" 'BEGIN { printf "%dm%04.1fs", s / 60, s - 60 * int(s / 60) }'; }

# Prints the workflow's result, its wall time and its processor time (user + system: on a
# shared machine it tells the workflow's own cost apart from its wait for processors).
run() {
  local workflow=$1 log=build/$1.log result times
  TIMEFORMAT='%R %U %S'
  if { time cmake --workflow --preset "$workflow" >"$log" 2>&1; } 2>"$log.time"; then result=passed; else result=FAILED; fi
  read -r -a times <"$log.time"
  rm -f "$log.time"
  printf '%-13s %s in %s, processor time %s  (%s)\n' "$workflow" "$result" "$(minutes "${times[0]}")" \
    "$(minutes "$(awk -v u="${times[1]}" -v s="${times[2]}" 'BEGIN { print u + s }')")" "$log"
  [ $result = passed ] && return 0
  # CTest's (last) list of failed tests, or else the end of the log (a build or configure error).
  if grep -q 'The following tests FAILED' "$log"; then
    tac "$log" | sed '/The following tests FAILED/q' | tac | sed 's/^/    /'
  else
    tail -n 30 "$log" | sed 's/^/    /'
  fi
  return 1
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
wall=$(minutes "$(awk -v a="$started" -v b="$(seconds)" 'BEGIN { print b - a }')")
if [ $status -eq 0 ]; then echo "all passed in $wall"; else echo "FAILED after $wall"; fi
exit $status
