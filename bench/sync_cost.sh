#!/usr/bin/env bash
# What the syncs cost a run (the used slot before the menu pass, the new menu before its
# rename, the menu's directory after it), on tmpfs and on a disk file system.
#
#   bench/sync_cost.sh [BUILD_DIR]
#
# For each file system it makes a PCBoard board of BENCH_SYNC_DOORS doors (1000) and times,
# with hyperfine, korvanel and the floor program (bench/floor.cpp) with and without its
# syncs: the floor's difference is what the syncs cost any program that makes a run's writes
# durable; strace -c -w gives the wall time korvanel itself spends in fdatasync and fsync. The disk
# file systems: a loop-mounted XFS image where root may mount one, and the file system of
# ${BENCH_SYNC_DISK:-/var/tmp}. Writes the table to bench/SYNC_COST.md.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
doors=${BENCH_SYNC_DOORS:-1000}
runs=${BENCH_RUNS:-60}
warmup=${BENCH_WARMUP:-5}

source "$here/common.sh"
for tool in hyperfine strace python3 g++ jq; do
  command -v "$tool" >/dev/null 2>&1 || die "missing tool: $tool"
done

bench_programs "$@"
bench_need "$korvanel"

work=$(mktemp -d "${TMPDIR:-/tmp}/korvanel-sync.XXXXXX")
floor=$work/floor
bench_floor "$floor"

mounted=()
cleanup() {
  for point in "${mounted[@]}"; do umount "$point" 2>/dev/null || true; done
}
trap cleanup EXIT

# --- the two file systems ----------------------------------------------------------------
mkdir -p "$work/tmpfs"
tmpfs_name="tmpfs"
if [[ $(id -u) -eq 0 ]] && mount -t tmpfs -o size=256m tmpfs "$work/tmpfs" 2>/dev/null; then
  mounted+=("$work/tmpfs")
else
  rmdir "$work/tmpfs"
  mkdir -p /dev/shm/korvanel-sync.$$
  ln -s /dev/shm/korvanel-sync.$$ "$work/tmpfs"
  tmpfs_name="tmpfs (/dev/shm)"
fi
# A loop-mounted XFS image where root may mount one, and the file system of
# ${BENCH_SYNC_DISK:-/var/tmp} (unless that is tmpfs).
places=(tmpfs)
names=("$tmpfs_name")
if [[ $(id -u) -eq 0 ]] && command -v mkfs.xfs >/dev/null 2>&1; then
  truncate -s 512M "$work/disk.img"
  mkdir -p "$work/xfs"
  if mkfs.xfs -q "$work/disk.img" && mount -o loop "$work/disk.img" "$work/xfs" 2>/dev/null; then
    mounted+=("$work/xfs")
    places+=(xfs)
    names+=("XFS on a loop image (backed by $(df --output=fstype "$work" | tail -1 | tr -d ' ') at ${TMPDIR:-/tmp})")
  fi
fi
base=$(mktemp -d "${BENCH_SYNC_DISK:-/var/tmp}/korvanel-sync.XXXXXX")
host_type=$(df --output=fstype "$base" | tail -1 | tr -d ' ')
if [[ $host_type != tmpfs ]]; then
  ln -s "$base" "$work/host"
  places+=(host)
  names+=("$host_type at ${BENCH_SYNC_DISK:-/var/tmp}")
fi
((${#places[@]} > 1)) || die "no disk file system to measure on: set BENCH_SYNC_DISK to a directory on a disk"

# --- the figures ---------------------------------------------------------------------------
table="| file system | korvanel | time in fdatasync + fsync (strace) | floor with syncs | floor without | the syncs cost |
|---|---|---|---|---|---|"
for i in "${!places[@]}"; do
  where=${places[$i]}
  board=$work/$where/B
  python3 "$here/helper.py" board "$board" "$doors" >/dev/null
  (cd "$work/$where" && "$korvanel" 1 B B/PCBOARD.SYS >/dev/null) || die "korvanel failed on $where"
  bytes=$(stat -c %s "$board/DOORS.MNU")
  floor_run="$floor $board/KORVANEL.CFG $board/PCBOARD.SYS $board/KORVANEL.DAT 2 $board/DOORS.MNU $bytes"
  say "$where: hyperfine"
  (cd "$work/$where" && hyperfine -N --style none --warmup "$warmup" --runs "$runs" \
    --export-json "$work/$where.json" -n korvanel "$korvanel 1 B B/PCBOARD.SYS" \
    -n floor "$floor_run" -n nosync "$floor_run nosync" >/dev/null)
  mean() { jq -r ".results[] | select(.command == \"$1\") | .median * 1000" "$work/$where.json"; }
  k=$(mean korvanel) f=$(mean floor) n=$(mean nosync)
  say "$where: strace"
  (cd "$work/$where" && for _ in $(seq 20); do
    strace -f -c -w -e trace=fdatasync,fsync -o "$work/$where.strace.$_" \
      "$korvanel" 1 B B/PCBOARD.SYS >/dev/null
  done)
  s=$(cat "$work/$where".strace.* | awk '$NF ~ /^(fdatasync|fsync)$/ { t += $2 } END { printf "%.3f", t * 1000 / 20 }')
  table+=$(printf '\n| %s | %.2f ms | %s ms | %.2f ms | %.2f ms | %.2f ms |' "${names[$i]}" "$k" "$s" "$f" "$n" \
    "$(echo "$f - $n" | bc -l)")
done

{
  echo "# What the syncs cost a run"
  echo
  echo "$(date '+%Y-%m-%d %H:%M'), $(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)," \
    "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), Linux $(uname -r);" \
    "a board of $doors doors, medians of $runs runs (bench/sync_cost.sh); the machine is shared, so a difference under a millisecond is noise."
  echo
  echo "$table"
  echo
  echo "korvanel makes three syncs a run: fdatasync of KORVANEL.DAT after the used slot is written,"
  echo "fdatasync of the temporary menu before its rename, fsync of the menu's directory after it;"
  echo "the floor makes the same three. On tmpfs a sync has nothing to write; on a disk it waits for"
  echo "the device."
} >"$here/SYNC_COST.md"
cat "$here/SYNC_COST.md"
