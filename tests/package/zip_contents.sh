#!/usr/bin/env bash
# The Windows zip of a Windows build tree holds the three programs, README.txt, the man pages
# as text and the example boards of examples/boards.txt, and nothing else; the documentation
# speaks Windows
# (CR LF, .exe and Windows paths in the examples); unpacked, the programs run on its boards.
#   zip_contents.sh WINDOWS_TREE WINE_RUN EXAMPLES_DIR
set -euo pipefail
tree=$1 wine_run=$2 examples=$3
boards=$(awk '!/^#/ && NF { print $2 }' "$examples/boards.txt")
command -v cpack >/dev/null || { echo "SKIP: cpack is not installed"; exit 77; }
if ! grep -q '^KORVANEL_GROFF:FILEPATH=/' "$tree/CMakeCache.txt"; then
  echo "SKIP: groff was not found when the tree was configured, so the zip has no man pages"; exit 77
fi
out=$(mktemp -d /tmp/kvzip-XXXXXX)
trap 'rm -rf "$out"' EXIT
(cd "$tree" && cpack -G ZIP -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
zip=$(ls "$out"/*.zip)
top=$(basename "$zip" .zip)

(cd "$out" && cmake -E tar tf "$zip") | grep -v '/$' | sort >"$out/files"
{
  for f in korvanel.exe korvanel-setup.exe korvanel-view.exe README.txt \
           docs/korvanel.txt docs/korvanel-setup.txt docs/korvanel-view.txt; do
    echo "$top/$f"
  done
  (cd "$examples" && find $boards -type f ! -name '.*') | sed "s|^|$top/examples/|"
} | sort >"$out/expected"
if ! diff -u "$out/expected" "$out/files"; then
  echo "FAIL: $(basename "$zip") holds other files than the programs, their man pages and the example boards"
  exit 1
fi

mkdir "$out/unpacked"
(cd "$out/unpacked" && cmake -E tar xf "$zip")
root=$out/unpacked/$top
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for board in $boards; do
  diff -r -x '.*' "$examples/$board" "$root/examples/$board" || fail "the $board example differs from examples/$board"
done
for page in korvanel korvanel-setup korvanel-view; do
  txt=$root/docs/$page.txt
  upper=$(echo "$page" | tr a-z A-Z)
  head -c 200 "$txt" | grep -q "^$upper(1)" || fail "docs/$page.txt does not start with the page's title"
  grep -q 'DESCRIPTION' "$txt" || fail "docs/$page.txt has no DESCRIPTION section"
  # Every line ends CR LF, and no overstriking or colour sequence is left in.
  if [[ $(tr -cd '\n' <"$txt" | wc -c) != $(grep -c $'\r$' "$txt") || $(tail -c 1 "$txt" | od -An -c | tr -d ' ') != '\n' ]]; then
    fail "docs/$page.txt has a line that does not end in CR LF"
  fi
  if grep -q $'\b\|\e' "$txt"; then fail "docs/$page.txt holds backspaces or escape sequences"; fi
done

# The examples are Windows ones: the programs with .exe, Windows paths, no Unix path.
for page in korvanel korvanel-setup korvanel-view; do
  examples=$(tr -d '\r' <"$root/docs/$page.txt" | sed -n '/^EXAMPLES/,/^[A-Z]/p')
  grep -q "$page.exe " <<<"$examples" || fail "docs/$page.txt: its examples do not run $page.exe"
  grep -q '/srv/\|/bbs/\|| less' <<<"$examples" && fail "docs/$page.txt: its examples keep a Unix path or pager"
done
# The board codes the pages quote are still in them.
grep -q '@MORE@.*@POFF@\|@POFF@.*@MORE@' <(tr -d '\r' <"$root/docs/korvanel-view.txt" | tr '\n' ' ') ||
  fail "docs/korvanel-view.txt has lost the board codes @MORE@ and @POFF@"
# README.txt: a Windows sysop's guide, every line CR LF: the steps that make a board, the
# example boards it holds, and nothing of the Linux build.
readme=$root/README.txt
head -1 "$readme" | grep -q "^Korvanel .* on Windows"$'\r'"\$" || fail "README.txt does not start with its title"
for step in 'korvanel-setup.exe init ' 'korvanel-setup.exe add ' 'korvanel-setup.exe check ' 'korvanel.exe ' \
            'korvanel-setup.exe wiring ' 'chcp 65001'; do
  grep -qF "$step" "$readme" || fail "README.txt has no \"$step\""
done
for board in "$root"/examples/*/; do
  board=$(basename "$board")
  grep -qw "$board" "$readme" || fail "README.txt does not name the example board $board"
done
grep -qiw 'wine\|mingw\|cross-built\|cmake' "$readme" && fail "README.txt speaks of building on Linux"
if [[ $(tr -cd '\n' <"$readme" | wc -c) != $(grep -c $'\r$' "$readme") ]]; then
  fail "README.txt has a line that does not end in CR LF"
fi

# The unpacked programs run: the tools answer --help, korvanel records a use on the zip's
# own PCBoard example and writes its menu.
export WINEDEBUG=-all
"$wine_run" "$root/korvanel-setup.exe" --help >"$out/setup.out" 2>&1 || fail "korvanel-setup.exe --help: $(cat "$out/setup.out")"
"$wine_run" "$root/korvanel-view.exe" --help >"$out/view.out" 2>&1 || fail "korvanel-view.exe --help: $(cat "$out/view.out")"
board=$root/examples/pcboard
(cd "$board" && "$wine_run" "$root/korvanel.exe" 7 . PCBOARD.SYS >"$out/run.out" 2>&1) || fail "korvanel.exe 7 on the example board: $(cat "$out/run.out")"
[[ -s $board/DOORS.MNU ]] || fail "korvanel.exe wrote no DOORS.MNU on the example board"
cmp -s "$examples/pcboard/KORVANEL.DAT" "$board/KORVANEL.DAT" && fail "korvanel.exe did not record the use in KORVANEL.DAT"

[[ $failures == 0 ]] || exit 1
echo "$(basename "$zip"): $(wc -l <"$out/files") files, the programs run on its example board"
