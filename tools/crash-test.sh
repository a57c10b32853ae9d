#!/usr/bin/env bash
# The crash test of the installed BVLQT: its Friday update (10 July 1987) of a
# copy of the sample database, killed by strace at the N-th call of each
# system call that writes (write, pwrite64, ftruncate, fsync, rename, unlink),
# for every N until a run gets through without being killed. After each kill
# the database must hold together as the next program finds it
# (tests/convert/crash_check rolls back what the journal records), and a second,
# complete run must leave it byte for byte as one clean run does.
#
#   tools/crash-test.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build. The programs are installed into
# BUILD_DIR/install first. Needs strace and faketime.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
run="$build/tests/convert/crash_run"
check="$build/tests/convert/crash_check"
[ -x "$run" ] && [ -x "$check" ] || { echo "build $build first (crash_run, crash_check)"; exit 2; }
command -v strace > /dev/null || { echo "strace not found (install strace)"; exit 2; }

cmake --install "$build" --prefix "$build/install" > /dev/null
fakelib="$(find /usr/lib /usr/local/lib /usr/lib64 -name libfaketime.so.1 2>/dev/null | head -n 1)"
[ -n "$fakelib" ] || { echo "libfaketime not found (install faketime)"; exit 2; }

work="$(mktemp -d "$build/crash.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The history of changes and the undo store of the runs stay in the test's folder.
export XDG_STATE_HOME="$work/state"
# BVLQT alone in its program folder: its return to the main menu then ends
# the run instead of starting BVLHOME.
mkdir "$work/bin"
cp "$build/install/bin/BVLQT" "$work/bin/"
program="$work/bin/BVLQT"

update() { "$run" "$program" "$1" --faketime "$fakelib" > /dev/null; }
# The same update again: on a database the update has reached, its gap
# warning is answered N.
rerun() { update "$1"; }
# shellcheck source=tools/crash-judge.sh
. "$here/tools/crash-judge.sh"

fresh "$work/reference"
update "$work/reference"
"$check" "$work/reference" > /dev/null || { echo "a clean run does not give a sound database"; exit 1; }
same "$work/reference" "$here/sample/STOCKS" && { echo "a clean run changed nothing"; exit 1; }

for call in write pwrite64 ftruncate fsync rename unlink; do
  for ((n = 1; ; n++)); do
    printf '#!/bin/sh\nexec strace -f -o /dev/null -e trace=%s -e inject=%s:signal=SIGKILL:when=%d %s\n' \
      "$call" "$call" "$n" "$program" > "$work/wrap.sh"
    chmod +x "$work/wrap.sh"
    fresh "$work/db"
    outcome="$("$run" "$work/wrap.sh" "$work/db" --faketime "$fakelib")" || {
      echo "$call #$n: the run did not get on"; failures=$((failures + 1)); break; }
    [ "${outcome%% *}" = killed ] || break
    judge_kill "$call" "$n"
  done
done

report_kills
