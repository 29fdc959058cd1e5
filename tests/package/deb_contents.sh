#!/bin/sh
# The Debian package of a release tree holds the three programs and their three man pages,
# under /usr, and nothing else.
set -eu
tree=$1
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
out=$(mktemp -d /tmp/kvdeb-XXXXXX)
trap 'rm -rf "$out"' EXIT
(cd "$tree" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$out/files"
printf '%s\n' ./usr/bin/korvanel ./usr/bin/korvanel-setup ./usr/bin/korvanel-view \
  ./usr/share/man/man1/korvanel-setup.1 ./usr/share/man/man1/korvanel-view.1 ./usr/share/man/man1/korvanel.1 \
  | sort >"$out/expected"
if ! diff -u "$out/expected" "$out/files"; then
  echo "FAIL: $deb holds other files than the programs and their man pages"
  exit 1
fi
# The programs in it run.
dpkg-deb -x "$deb" "$out/root"
"$out/root/usr/bin/korvanel-setup" --help >/dev/null
"$out/root/usr/bin/korvanel-view" --help >/dev/null
echo "$(basename "$deb"): the three programs and their man pages"
