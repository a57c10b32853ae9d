#!/usr/bin/env bash
# Regenerates the sample database.
#
#   tools/make-sample.sh BUILD_DIR OUT_DIR
#
# OUT_DIR is the root of drive C:; the suite's files go to OUT_DIR/STOCKS,
# the directory the programs run in. LOGO.DAT is added there when its
# generator has been built. The CSV files of quotes for bvl prn go to OUT_DIR/csv.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tools/make-sample.sh BUILD_DIR OUT_DIR" >&2
  exit 2
fi
build=$1
out=$2
generator="$build/tools/sample/make_sample"
logo="$build/tools/logo/make_logo"

if [ ! -x "$generator" ]; then
  echo "make-sample: $generator is not built" >&2
  exit 1
fi
# Start from nothing, so that no datablock of an earlier sample stays behind.
rm -rf "$out/STOCKS" "$out/csv"
"$generator" "$out"
if [ -x "$logo" ]; then
  "$logo" "$out/STOCKS/LOGO.DAT"
else
  echo "make-sample: $logo is not built; the sample has no LOGO.DAT"
fi
