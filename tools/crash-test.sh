#!/usr/bin/env bash
# The crash test: the installed BVLQT is killed with SIGKILL at many points of
# the Friday update (10 July 1987) of a copy of the sample database. After
# each kill the database must hold together (tests/crash/crash_check), and a
# second, complete run must leave it byte for byte as one clean run does.
#
#   tools/crash-test.sh [BUILD_DIR] [POINTS]
#
# BUILD_DIR defaults to build-faults; POINTS (default 80) kill times are
# spread evenly over the time a clean update takes, from the moment 1 is
# typed on BVLQT's menu. The programs are installed into BUILD_DIR/install
# first. Work is done in a temporary folder below BUILD_DIR.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build-faults}" && pwd)"
points="${2:-80}"
run="$build/tests/crash/crash_run"
check="$build/tests/crash/crash_check"
[ -x "$run" ] && [ -x "$check" ] || { echo "build $build first (crash_run, crash_check)"; exit 2; }

cmake --install "$build" --prefix "$build/install" > /dev/null
fakelib="$(find /usr/lib /usr/local/lib /usr/lib64 -name libfaketime.so.1 2>/dev/null | head -n 1)"
[ -n "$fakelib" ] || { echo "libfaketime not found (install faketime)"; exit 2; }

work="$(mktemp -d "$build/crash.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# BVLQT alone in its program folder: its return to the main menu then ends
# the run instead of starting BVLHOME.
mkdir "$work/bin"
cp "$build/install/bin/BVLQT" "$work/bin/"
program="$work/bin/BVLQT"

fresh() {
  rm -rf "$1"
  cp -R "$here/sample/STOCKS" "$1"
}
same() { diff -rq "$1" "$2" > /dev/null 2>&1; }

fresh "$work/reference"
line="$("$run" "$program" "$work/reference" --faketime "$fakelib")"
duration="${line#finished }"
"$check" "$work/reference" > /dev/null || { echo "a clean run does not give a sound database"; exit 1; }
same "$work/reference" "$here/sample/STOCKS" && { echo "a clean run changed nothing"; exit 1; }
echo "clean update: ${duration} us; $points kill points"

untouched=0 partway=0 complete=0 failures=0 litter=0
for ((i = 0; i < points; i++)); do
  t=$((duration * i / points))
  fresh "$work/db"
  killed="$("$run" "$program" "$work/db" "$t" --faketime "$fakelib")"
  if ! report="$("$check" "$work/db" --after-kill)"; then
    echo "kill at $t us ($killed): $report"
    failures=$((failures + 1))
    continue
  fi
  grep -q "left behind" <<< "$report" && litter=$((litter + 1))
  if same "$work/db" "$here/sample/STOCKS"; then
    untouched=$((untouched + 1))
  elif same "$work/db" "$work/reference"; then
    complete=$((complete + 1))
  else
    partway=$((partway + 1))
  fi
  "$run" "$program" "$work/db" --faketime "$fakelib" > /dev/null
  if ! "$check" "$work/db" > /dev/null || ! same "$work/db" "$work/reference"; then
    echo "kill at $t us ($killed): the second run does not give the clean run's database"
    diff -rq "$work/reference" "$work/db" || true
    failures=$((failures + 1))
  fi
done

echo "killed before any write: $untouched, part-way: $partway, after the last write: $complete;" \
  "temporary files left behind: $litter; failures: $failures"
[ "$failures" -eq 0 ]
