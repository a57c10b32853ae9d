#!/usr/bin/env bash
# Starts the suite in a fresh working directory: a copy of sample/ as drive C:
# and an empty scratch directory as drive B:. sample/ itself is never changed.
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")/.." && pwd)

rm -rf "$work"
mkdir -p "$work/c" "$work/b"
if [ -d "$here/sample" ] && [ -f "$here/sample/CONFIG.DAT" ]; then
  cp -R "$here/sample/." "$work/c/"
else
  "$here/build/tools/make_config" "$work/c/CONFIG.DAT"
fi

first=BVLTITLE
[ -x "$prefix/bin/$first" ] || first=BVLHOME
cd "$work/c"
export BVL_DRIVE_B="$work/b"
export BVL_PRINTER="${BVL_PRINTER:-$work/printer.txt}"
echo "Working directory: $work/c   drive B: $BVL_DRIVE_B   printer: $BVL_PRINTER"
exec "$prefix/bin/$first"
