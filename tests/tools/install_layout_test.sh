#!/usr/bin/env bash
# What an install puts where: `cmake --install --strip` with DESTDIR and the
# prefix /usr (as make install and the Debian package do) gives GNU's
# folders, each manual page once and gzipped, bvl's completion, the
# documentation, and programs without symbols or debug information.
#
#   install_layout_test.sh BUILD_DIR
set -uo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$dest" cmake --install "$build" --prefix /usr --strip > "$dest.log" 2>&1 ||
  { cat "$dest.log"; rm -f "$dest.log"; echo "FAIL: the install failed"; exit 1; }
rm -f "$dest.log"

expected="usr/bin/BVLHOME
usr/bin/BVLQT
usr/bin/BVLTITLE
usr/bin/BVLXFER
usr/bin/BVLXPT
usr/bin/bvl
usr/share/bash-completion/completions/bvl
usr/share/doc/brandoval-utilities/README.md
usr/share/doc/brandoval-utilities/changelog.gz
usr/share/doc/brandoval-utilities/copyright
usr/share/man/man1/BVLHOME.1.gz
usr/share/man/man1/BVLQT.1.gz
usr/share/man/man1/BVLTITLE.1.gz
usr/share/man/man1/BVLXFER.1.gz
usr/share/man/man1/BVLXPT.1.gz
usr/share/man/man1/bvl.1.gz"
got=$(cd "$dest" && find . -type f -printf '%P\n' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "the installed files:
$(diff <(echo "$expected") <(echo "$got"))"

for program in BVLHOME BVLQT BVLTITLE BVLXFER BVLXPT bvl; do
  sections=$(readelf -S -W "$dest/usr/bin/$program" 2>/dev/null) || { fail "$program: not an ELF file"; continue; }
  case $sections in
    *.symtab* | *.debug_*) fail "$program is not stripped" ;;
  esac
done
for page in "$dest"/usr/share/man/man1/*.1.gz; do
  gzip -t "$page" || fail "$page: not gzip"
  zcat "$page" | head -1 | grep -q '"Brandoval utilities [0-9]' || fail "$page: no version in its footer"
done
zcat "$dest/usr/share/doc/brandoval-utilities/changelog.gz" | head -1 |
  grep -q '^brandoval-utilities (' || fail "the changelog does not open with the package"

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the install's layout: every case passed"
