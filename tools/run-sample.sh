#!/usr/bin/env bash
# Starts the suite in a fresh working directory: a copy of sample/ as the root
# of drive C:, the suite's own directory C:\STOCKS as the working directory,
# an empty stock database as drive B:, and the printer's lines going to a
# file. sample/ itself is never changed. When the suite has ended, says
# where each of them is, and ends with the suite's exit status.
#
#   tools/run-sample.sh PREFIX WORK_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tools/run-sample.sh PREFIX WORK_DIR" >&2
  exit 2
fi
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
# A stock database without entries: the directory file's label and its count.
printf 'ALTERNATE DATABASE, 0 \r\n' > "$work/b/STOCK.DIR"

first=BVLTITLE
[ -x "$prefix/bin/$first" ] || first=BVLHOME
export BVL_DRIVE_C="$work/c"
export BVL_DRIVE_B="$work/b"
export BVL_PRINTER="${BVL_PRINTER:-$work/printer.txt}"
status=0
(cd "$start" && "$prefix/bin/$first") || status=$?
rel="${start#"$work/c"}"
rel="${rel#/}"
echo "The suite ran in C:\\${rel//\//\\} ($start)."
echo "Drive C: $BVL_DRIVE_C   drive B: $BVL_DRIVE_B   printer: $BVL_PRINTER"
exit $status
