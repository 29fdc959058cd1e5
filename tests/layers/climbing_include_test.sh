#!/usr/bin/env bash
# Every library's include root, as the build gives it to the compiler, against the layers as
# they are meant to stand: a header of the library's own folder or of a layer beneath it is
# found, and one of any other folder is not, so an include that climbs a layer fails the build.
#   climbing_include_test.sh CXX SOURCE_DIR TARGET=DIR:DIR... ...
set -uo pipefail
cxx=$1 source=$2
shift 2

declare -A sees=(
  [korvanel_errors]="errors"
  [korvanel_platform]="platform errors"
  [korvanel_files]="files platform errors"
  [korvanel_inputs]="inputs files platform errors"
  [korvanel_doordb]="doordb files platform errors"
  [korvanel_menu]="menu inputs doordb files platform errors"
  [korvanel_run]="run menu inputs doordb files platform errors"
  [korvanel_setup_lib]="menu inputs doordb files platform errors"
  [korvanel_view_lib]="view inputs doordb files platform errors"
)
folders="errors platform files inputs doordb menu run view"

# A header each folder holds, as the code includes it.
header_of() {
  local dir=$source/src/$1
  [ "$1" = view ] && dir=$source/tools/view
  local first
  first=$(cd "$dir" && ls -- *.h | head -n 1)
  echo "$1/$first"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bad=0
for arg in "$@"; do
  target=${arg%%=*}
  roots=()
  IFS=: read -ra dirs <<< "${arg#*=}"
  for dir in "${dirs[@]}"; do roots+=("-I$dir"); done
  [ -n "${sees[$target]+set}" ] || { echo "no row for $target"; bad=1; continue; }
  for folder in $folders; do
    header=$(header_of "$folder")
    printf '#include "%s"\n' "$header" > "$work/probe.cpp"
    expect=refused
    case " ${sees[$target]} " in *" $folder "*) expect=found ;; esac
    if "$cxx" -std=c++20 -E "${roots[@]}" "$work/probe.cpp" -o /dev/null 2> "$work/err"; then
      got=found
    elif grep -q "$header" "$work/err" && grep -qi "no such file" "$work/err"; then
      got=refused
    else
      got="an error of another kind: $(head -n 3 "$work/err")"
    fi
    if [ "$got" != "$expect" ]; then
      echo "$target including \"$header\": $got, not $expect"
      bad=1
    fi
  done
done
[ $# -gt 0 ] || { echo "no include roots given"; bad=1; }
[ $bad = 0 ] && echo "every include root shows the layers beneath it and no other"
exit $bad
