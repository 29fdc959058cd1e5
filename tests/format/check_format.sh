#!/bin/sh
# The C++ sources as clang-format writes them by .clang-format; what it would change is shown
# (clang-format -i FILE mends it). Exit 0 formatted, 1 not, 77 without clang-format.
#   check_format.sh SOURCE-DIR
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "SKIP: clang-format is not installed"; exit 77; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find src tools tests fuzz bench -name '*.cpp' -o -name '*.h')
fi
# shellcheck disable=SC2086 # one word a file: the sources' names hold no blanks
clang-format --dry-run --Werror $files 2>&1 | head -n 40
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files >/dev/null 2>&1
