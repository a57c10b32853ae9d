#!/usr/bin/env bash
# The crash test of the installed `bvl update`: the Friday update (10 July
# 1987) of a copy of the sample database, killed by strace at the N-th call of
# each system call that writes (write, pwrite64, ftruncate, fsync, rename,
# unlink), for every N until a run gets through without being killed. After
# each kill the database must hold together as the next program finds it
# (tests/convert/crash_check rolls back what the journal records), and a second,
# complete run must leave it byte for byte as one clean run does.
#
#   tools/crash-test-update.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build. The programs are installed into
# BUILD_DIR/install first. Needs strace.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
check="$build/tests/convert/crash_check"
[ -x "$check" ] || { echo "build $build first (crash_check)"; exit 2; }
command -v strace > /dev/null || { echo "strace not found (install strace)"; exit 2; }

cmake --install "$build" --prefix "$build/install" > /dev/null
bvl="$build/install/bin/bvl"
work="$(mktemp -d "$build/crash-update.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The history of changes and the undo store of the runs stay in the test's folder.
export XDG_STATE_HOME="$work/state"

update() { "$bvl" update --date 870710 "$1" > /dev/null 2>&1; }
# The same update again: on a database the update has reached, its gap
# warning stops it without --yes.
rerun() { update "$1" || true; }
# shellcheck source=tools/crash-judge.sh
. "$here/tools/crash-judge.sh"

fresh "$work/reference"
update "$work/reference" || { echo "a clean run fails"; exit 1; }
"$check" "$work/reference" > /dev/null || { echo "a clean run does not give a sound database"; exit 1; }
same "$work/reference" "$here/sample/STOCKS" && { echo "a clean run changed nothing"; exit 1; }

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
    judge_kill "$call" "$n"
  done
done

report_kills
