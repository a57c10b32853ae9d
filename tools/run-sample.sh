#!/usr/bin/env bash
# Starts the suite in a fresh working directory: a copy of sample/ as the root
# of drive C:, the suite's own directory C:\STOCKS as the working directory,
# and an empty scratch directory as drive B:. sample/ itself is never changed.
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")/.." && pwd)

rm -rf "$work"
mkdir -p "$work/c" "$work/b"
if [ -f "$here/sample/STOCKS/CONFIG.DAT" ]; then
  cp -R "$here/sample/STOCKS" "$work/c/"
  start="$work/c/STOCKS"
else
  "$here/build/tools/make_config" "$work/c/CONFIG.DAT"
  start="$work/c"
fi

first=BVLTITLE
[ -x "$prefix/bin/$first" ] || first=BVLHOME
export BVL_DRIVE_C="$work/c"
export BVL_DRIVE_B="$work/b"
export BVL_PRINTER="${BVL_PRINTER:-$work/printer.txt}"
echo "Drive C: $BVL_DRIVE_C (working in ${start#"$work/c"})   drive B: $BVL_DRIVE_B   printer: $BVL_PRINTER"
cd "$start"
exec "$prefix/bin/$first"
