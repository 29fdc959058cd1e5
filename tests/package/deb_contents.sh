#!/bin/sh
# The Debian package of a release tree holds the three programs, stripped, their three man
# pages, gzipped, and Debian's copyright, changelog and lintian overrides, under /usr, and
# nothing else; its version is the programs' own, and lintian finds no error in it. A plain
# `cmake --install` of the same tree puts only the programs and man pages under its prefix.
set -eu
tree=$1
for tool in cpack dpkg-deb readelf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
out=$(mktemp -d /tmp/kvdeb-XXXXXX)
trap 'rm -rf "$out"' EXIT
(cd "$tree" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$out/files"
printf '%s\n' ./usr/bin/korvanel ./usr/bin/korvanel-setup ./usr/bin/korvanel-view \
  ./usr/share/man/man1/korvanel-setup.1.gz ./usr/share/man/man1/korvanel-view.1.gz \
  ./usr/share/man/man1/korvanel.1.gz ./usr/share/doc/korvanel/copyright ./usr/share/doc/korvanel/changelog.gz \
  ./usr/share/lintian/overrides/korvanel \
  | sort >"$out/expected"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
diff -u "$out/expected" "$out/files" || fail "$deb holds other files than the programs, their man pages and Debian's files"

cmake --install "$tree" --prefix "$out/prefix" >"$out/install.log" 2>&1 || { cat "$out/install.log"; exit 1; }
(cd "$out/prefix" && find . ! -type d | sort) >"$out/installed"
sed -n -e 's,^\./usr/bin/,./bin/,p' -e 's,^\./usr/share/man/,./share/man/,p' "$out/expected" | diff -u - "$out/installed" ||
  fail "cmake --install puts other files than the programs and their man pages under its prefix"

dpkg-deb -x "$deb" "$out/root"
version=$(dpkg-deb -f "$deb" Version)
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case $maintainer in *localhost*|"") fail "the Maintainer field is \"$maintainer\"" ;; esac
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "the package has no long description"
for program in korvanel korvanel-setup korvanel-view; do
  binary=$out/root/usr/bin/$program
  if readelf -S "$binary" | grep -q '\.symtab\|\.debug_'; then fail "$program is not stripped"; fi
  page=$out/root/usr/share/man/man1/$program.1.gz
  gzip -t "$page" || fail "$program.1.gz is not gzip"
  gzip -dc "$page" | head -1 | grep -q "\"Korvanel $version\"" || fail "$program.1.gz does not name version $version"
done
# The programs in it run and say the package's version.
"$out/root/usr/bin/korvanel-setup" --help >/dev/null || fail "korvanel-setup --help"
"$out/root/usr/bin/korvanel-view" --help >/dev/null || fail "korvanel-view --help"
for tool in korvanel-setup korvanel-view; do
  said=$("$out/root/usr/bin/$tool" --version)
  [ "$said" = "$tool $version" ] || fail "$tool --version says \"$said\", the package is $version"
done
[ "$failures" = 0 ] || exit 1

if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed, so the package was not checked for Debian's errors"
  exit 77
fi
# Root is told that lintian would rather not run as root; that is no finding.
lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1 || { grep -v 'root privileges' "$out/lintian.log"; exit 1; }
grep -v 'root privileges' "$out/lintian.log" || true
echo "$(basename "$deb"): the three programs, their man pages and Debian's files; lintian finds no error"
