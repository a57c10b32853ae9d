#!/usr/bin/env bash
# The crash test of the installed `bvl update`: the Friday update (10 July
# 1987) of a copy of the sample database, killed by strace at the N-th call of
# each system call that writes (write, pwrite64, ftruncate, fsync, rename,
# unlink), for every N until a run gets through without being killed. After
# each kill the database must hold together as the next program finds it
# (tests/crash/crash_check rolls back what the journal records), and a second,
# complete run must leave it byte for byte as one clean run does.
#
#   tools/crash-test-update.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build. The programs are installed into
# BUILD_DIR/install first. Needs strace.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
check="$build/tests/crash/crash_check"
[ -x "$check" ] || { echo "build $build first (crash_check)"; exit 2; }
command -v strace > /dev/null || { echo "strace not found (install strace)"; exit 2; }

cmake --install "$build" --prefix "$build/install" > /dev/null
bvl="$build/install/bin/bvl"
work="$(mktemp -d "$build/crash-update.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The history of changes and the undo store of the runs stay in the test's folder.
export XDG_STATE_HOME="$work/state"

fresh() {
  rm -rf "$1"
  cp -R "$here/sample/STOCKS" "$1"
}
# The database's files, without temporary files that a kill left (a later
# replace in the folder takes them away).
same() { diff -rq -x '.*' "$1" "$2" > /dev/null 2>&1; }
update() { "$bvl" update --date 870710 "$1" > /dev/null 2>&1; }

fresh "$work/reference"
update "$work/reference" || { echo "a clean run fails"; exit 1; }
"$check" "$work/reference" > /dev/null || { echo "a clean run does not give a sound database"; exit 1; }
same "$work/reference" "$here/sample/STOCKS" && { echo "a clean run changed nothing"; exit 1; }

kills=0 untouched=0 rolledback=0 complete=0 failures=0
for call in write pwrite64 ftruncate fsync rename unlink; do
  for ((n = 1; ; n++)); do
    fresh "$work/db"
    # The status through a shell of its own, which keeps its word on the kill
    # to itself; 137 is SIGKILL (strace ends by the signal its tracee got).
    status="$(sh -c '"$@" > /dev/null 2>&1; echo $?' sh \
      strace -f -o /dev/null -e trace="$call" -e inject="$call":signal=SIGKILL:when="$n" \
      "$bvl" update --date 870710 "$work/db" 2> /dev/null)"
    [ "$status" -eq 0 ] && break
    if [ "$status" -ne 137 ]; then
      echo "$call #$n: status $status"
      failures=$((failures + 1))
      break
    fi
    kills=$((kills + 1))
    if ! report="$("$check" "$work/db")"; then
      echo "$call #$n: $report"
      failures=$((failures + 1))
      continue
    fi
    grep -q "rolled back" <<< "$report" && rolledback=$((rolledback + 1))
    if same "$work/db" "$here/sample/STOCKS"; then
      untouched=$((untouched + 1))
      update "$work/db" || true
    elif same "$work/db" "$work/reference"; then
      complete=$((complete + 1))
    else
      echo "$call #$n: the database is neither as before nor as after the update"
      failures=$((failures + 1))
      continue
    fi
    if ! "$check" "$work/db" > /dev/null || ! same "$work/db" "$work/reference"; then
      echo "$call #$n: the second run does not give the clean run's database"
      diff -rq -x '.*' "$work/reference" "$work/db" || true
      failures=$((failures + 1))
    fi
  done
done

echo "kills: $kills (as before: $untouched, of them rolled back: $rolledback; after the update: $complete);" \
  "failures: $failures"
[ "$failures" -eq 0 ]
