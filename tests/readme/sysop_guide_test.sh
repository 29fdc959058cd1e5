#!/usr/bin/env bash
# The README's sysop's guide, followed as written: the setup block, the test caller and the
# `korvanel 7 ...` line run as they stand, with /srv moved into a temporary directory, the
# board's user `bbs` (--owner, --as) the user running the test, and
# the built programs on the PATH, from a working directory of their own. Every command
# must succeed, Korvanel must log nothing, and check must find nothing to say.
set -euo pipefail
readme=$1
korvanel=$2
setup=$3
view=$4

root=$(mktemp -d /tmp/kvreadme-XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/srv" "$root/bin" "$root/home"
ln -s "$korvanel" "$root/bin/korvanel"
ln -s "$setup" "$root/bin/korvanel-setup"
ln -s "$view" "$root/bin/korvanel-view"
export PATH="$root/bin:$PATH"

# The fenced block after a "<!-- readme-test: NAME -->" line; for "run", the code on the
# line after it.
block() {
  awk -v name="$1" '
    $0 == "<!-- readme-test: " name " -->" || $0 ~ "^ *<!-- readme-test: " name " -->$" { found = 1; next }
    found && name == "run" { sub(/^ *`/, ""); sub(/`$/, ""); print; exit }
    found && /^```sh$/ { inside = 1; next }
    found && inside && /^```$/ { exit }
    inside { print }
  ' "$readme" | sed -e "s|/srv/|$root/srv/|g" -e "s/--owner bbs/--owner $(id -un)/" -e "s/--as bbs/--as $(id -un)/"
}

for name in setup caller run; do
  [ -n "$(block "$name")" ] || { echo "FAIL: no readme-test block '$name' in $readme"; exit 1; }
done

cd "$root/home"
echo "--- setup block"
bash -euo pipefail -c "$(block setup)" >"$root/setup.out" 2>"$root/setup.err" || {
  echo "FAIL: the setup block failed"; cat "$root/setup.out" "$root/setup.err"; exit 1; }
cat "$root/setup.out"
echo "--- test caller"
bash -euo pipefail -c "$(block caller)"
echo "--- $(block run)"
bash -euo pipefail -c "$(block run)" >"$root/run.out" || { echo "FAIL: korvanel exited with $?"; exit 1; }

board=$root/srv/bbs
fail=0
if [ -e "$board/kv/ERROR.LOG" ]; then
  echo "FAIL: Korvanel logged a failure:"; cat "$board/kv/ERROR.LOG"; fail=1
fi
if [ -s "$root/setup.err" ]; then
  echo "FAIL: the setup block wrote to standard error:"; cat "$root/setup.err"; fail=1
fi
if ! korvanel-setup check "$board/kv" >"$root/check.out" 2>"$root/check.err" || [ -s "$root/check.err" ]; then
  echo "FAIL: check after the run:"; cat "$root/check.out" "$root/check.err"; fail=1
fi
korvanel-setup list "$board/kv" --csv >"$root/list.csv"
if ! grep -qx '7,Ye Olde Tavern,JOHN SMITH,1,.*,no' "$root/list.csv"; then
  echo "FAIL: door 7 does not show JOHN SMITH's use:"; cat "$root/list.csv"; fail=1
fi
if [ "$(wc -l <"$root/list.csv")" != 8 ]; then
  echo "FAIL: the board should have seven doors:"; cat "$root/list.csv"; fail=1
fi
menu=$board/DOORS.MNU
if ! grep -q 'JOHN SMITH' "$menu" || ! grep -q 'Ye Olde Tavern' "$menu"; then
  echo "FAIL: the menu $menu does not show the run"; fail=1
fi
korvanel-view "$menu" >/dev/null || { echo "FAIL: korvanel-view cannot show $menu"; fail=1; }
[ "$fail" = 0 ] && echo "the sysop's guide works as written"
exit "$fail"
