#!/usr/bin/env bash
# The same whole-run figures as bench/run.sh, for a board of every menu dialect: the
# PCBoard board of run.sh, and that board turned into an ANSI, a Mystic, a Synchronet and a
# WWIV one by korvanel-setup config (the colour lines in the board's own codes; PCBOARD.SYS is
# read by its name on every board). Each against the floor writing a menu of its size.
#
#   bench/dialects.sh [BUILD_DIR]
#
# Writes bench/DIALECTS.md. Settings (environment): BENCH_SIZES ("1 9999"), BENCH_ROUNDS (6
# alternating blocks), BENCH_RUNS (20 runs per block), BENCH_WARMUP (5), BENCH_WORK.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
sizes=${BENCH_SIZES:-"1 9999"}
rounds=${BENCH_ROUNDS:-6}
runs=${BENCH_RUNS:-20}
warmup=${BENCH_WARMUP:-5}
dialects="pcb ansi mystic synchronet wwiv"
source "$here/common.sh"
for tool in python3 g++ hyperfine strace valgrind; do
  command -v "$tool" >/dev/null || die "needs $tool"
done

bench_programs "$@"
bench_need "$korvanel" "$setup"
work=${BENCH_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/korvanel-dialects.XXXXXX")}
mkdir -p "$work"
work=$(realpath "$work")
cd "$work"
floor=$work/floor
bench_floor "$floor"
revision=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)

results=$work/results.tsv
: >"$results"
for n in $sizes; do
  for dialect in $dialects; do
    d=B${n}${dialect^^}
    say "$n doors, $dialect"
    python3 "$here/helper.py" board "$d" "$n"
    [[ $dialect == pcb ]] || "$setup" config "$d" --board "$dialect" >/dev/null
    cp "$d/KORVANEL.DAT" "$d/pristine.dat"
    run=("$korvanel" 1 "$d" "$d/PCBOARD.SYS")
    "${run[@]}" >/dev/null
    [[ ! -e $d/ERROR.LOG ]] || { cat "$d/ERROR.LOG" >&2; die "the run on $d failed"; }
    bytes=$(stat -c %s "$d/DOORS.MNU")
    frun=("$floor" "$d/KORVANEL.CFG" "$d/PCBOARD.SYS" "$d/KORVANEL.DAT" 2 "$work/$d/DOORS.MNU" "$bytes")
    cp "$d/pristine.dat" "$d/KORVANEL.DAT"
    strace -f -c -o "$d/k.strace" "${run[@]}" >/dev/null 2>&1
    cp "$d/pristine.dat" "$d/KORVANEL.DAT"
    strace -f -c -o "$d/f.strace" "${frun[@]}" >/dev/null 2>&1
    cp "$d/pristine.dat" "$d/KORVANEL.DAT"
    valgrind --tool=callgrind --callgrind-out-file="$d/callgrind.out" "${run[@]}" >/dev/null 2>&1
    cp "$d/pristine.dat" "$d/KORVANEL.DAT"
    /usr/bin/time -v -o "$d/time.txt" "${run[@]}" >/dev/null 2>&1
    args=()
    for ((r = 0; r < rounds; r++)); do
      if ((r % 2 == 0)); then
        args+=(-n "k" "${run[*]}" -n "f" "${frun[*]}")
      else
        args+=(-n "f" "${frun[*]}" -n "k" "${run[*]}")
      fi
    done
    hyperfine -N --style none --warmup "$warmup" --runs "$runs" --prepare "cp $d/pristine.dat $d/KORVANEL.DAT" \
      --export-json "$d/hyperfine.json" "${args[@]}" >/dev/null 2>&1 || die "hyperfine failed on $d"
    k_calls=$(python3 "$here/helper.py" strace "$d/k.strace")
    f_calls=$(python3 "$here/helper.py" strace "$d/f.strace")
    ir=$(python3 "$here/helper.py" callgrind "$d/callgrind.out")
    rss=$(python3 "$here/helper.py" rss "$d/time.txt")
    python3 - "$d/hyperfine.json" "$n" "$dialect" "$bytes" "$k_calls" "$f_calls" "$ir" "$rss" >>"$results" <<'PY'
import json, statistics, sys
path, *fields = sys.argv[1:]
times = {'k': [], 'f': []}
for result in json.load(open(path))['results']:
    times[result['command']] += result['times']
k, f = statistics.median(times['k']), statistics.median(times['f'])
print('\t'.join(fields + ['%.2f' % (k * 1000), '%.2f' % (f * 1000), '%.2f' % (k / f)]))
PY
  done
done

python3 - "$results" "$here/DIALECTS.md" "$revision" "$(date '+%Y-%m-%d %H:%M')" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import sys
results, out, revision, date, load = sys.argv[1:]
rows = [line.rstrip('\n').split('\t') for line in open(results) if line.strip()]
names = {'pcb': 'PCBoard', 'ansi': 'ANSI', 'mystic': 'Mystic', 'synchronet': 'Synchronet', 'wwiv': 'WWIV'}
sizes = sorted({int(r[0]) for r in rows})
lines = ['# Benchmark: every menu dialect', '',
         'Written by `bench/dialects.sh` on %s, repository at %s; load average at the end %s. '
         'The PCBoard board of `bench/run.sh` (12 colour lines, PCBOARD.SYS), and the same board made an '
         'ANSI, Mystic, Synchronet and WWIV one by `korvanel-setup config --board`; each run is `korvanel 1 DIR '
         'DIR/PCBOARD.SYS`, the console redirected, against the floor writing a menu of the same size.' %
         (date, revision, load), '',
         '| doors (C) | board | menu bytes | syscalls | floor syscalls | instructions (Ir) | max RSS KiB | '
         'wall (median) | floor wall | wall ratio |',
         '|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|']
for r in rows:
    lines.append('| %s | %s | %s | %s | %s | %s | %s | %s ms | %s ms | %s× |' % (
        r[0], names[r[1]], format(int(r[2]), ','), r[3], r[4], format(int(r[5]), ','), r[6], r[7], r[8], r[9]))
lines += ['', '## Goals (those of bench/RESULTS.md), per board', '',
          '| board | wall against the floor (at most 1.25×) | system calls over the floor\'s (at most +30) | '
          'instructions of a 1-door run (at most 300,000) | per door (under 600) | peak memory (under 4 MiB) |',
          '|---|---|---|---|---|---|']
for dialect in names:
    mine = {int(r[0]): r for r in rows if r[1] == dialect}
    wall = max(float(r[9]) for r in mine.values())
    extra = max(int(r[3]) - int(r[4]) for r in mine.values())
    ir1 = int(mine[min(sizes)][5])
    per = (int(mine[max(sizes)][5]) - ir1) / (max(sizes) - min(sizes)) if len(sizes) > 1 else 0
    rss = max(int(r[6]) for r in mine.values())
    ok = lambda good: 'met' if good else 'NOT met'
    lines.append('| %s | %.2f× %s | +%d %s | %s %s | %.0f %s | %.2f MiB %s |' % (
        names[dialect], wall, ok(wall <= 1.25), extra, ok(extra <= 30), format(ir1, ','), ok(ir1 <= 300000),
        per, ok(per < 600), rss / 1024, ok(rss < 4096)))
open(out, 'w').write('\n'.join(lines) + '\n')
print('\n'.join(lines))
PY
